// Writing a netlist as an SNF file of version 10.
//
// The netlist is collected first, so the pages hold exactly what the file
// will hold and ids in the file equal ids in memory; the group and memory
// tables go into fresh tags 20 and 22.  The file is written front to back
// through a 256 KB buffer into a temporary file beside the target, its CRC
// computed on the way and appended as the closing tag, and the temporary file
// then renamed over the target: a failed write leaves any old file as it was.
// The records are checked as they are written (a netlist the loader would
// refuse is not written).

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "snfaccss/sna_internal.h"

namespace {

// A stream written through a 256 KB buffer straight to the file (whose own
// buffer is off: each full buffer is one write); the bytes written while
// covering is on go into the CRC.
class snf_writer {
 public:
  explicit snf_writer(std::FILE* file) : file_(file), buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kSize)) {}

  void bytes(const void* data, std::size_t count) {
    const auto* source = static_cast<const std::uint8_t*>(data);
    while (count > 0) {
      if (used_ == kSize) flush();
      const std::size_t take = std::min(count, kSize - used_);
      std::memcpy(buffer_.get() + used_, source, take);
      used_ += take;
      source += take;
      count -= take;
    }
  }
  // Room for count more bytes (at most the buffer) in one piece.
  std::uint8_t* room(std::size_t count) {
    if (kSize - used_ < count) flush();
    std::uint8_t* at = buffer_.get() + used_;
    used_ += count;
    return at;
  }
  // Room for count more bytes in the buffer without a flush.
  void reserve(std::size_t count) {
    if (kSize - used_ < count) flush();
  }
  void word(std::uint32_t v) { put_word(room(2), v); }
  void dword(std::uint32_t v) { put_dword(room(4), v); }
  static std::uint8_t* put_word(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    return at + 2;
  }
  static std::uint8_t* put_dword(std::uint8_t* at, std::uint32_t v) {
    return put_word(put_word(at, v & 0xFFFF), v >> 16);
  }
  void cover(bool on) {
    if (on == covering_) return;
    if (covering_) sna_crc_update(&crc_, buffer_.get() + covered_from_, used_ - covered_from_);
    covering_ = on;
    covered_from_ = used_;
  }
  void flush() {
    ++flushes_;
    if (covering_) sna_crc_update(&crc_, buffer_.get() + covered_from_, used_ - covered_from_);
    covered_from_ = 0;
    if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) failed_ = true;
    used_ = 0;
  }
  std::uint16_t crc() {
    cover(false);
    return static_cast<std::uint16_t>(crc_ ^ 0xFFFF);
  }
  bool failed() const { return failed_; }
  void fail() { failed_ = true; }
  std::size_t flushes() const { return flushes_; }

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  static_assert(kSize >= SNA_PAGE_BYTES, "room() hands out up to a page");
  std::FILE* file_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
  std::size_t covered_from_ = 0;
  bool covering_ = false;
  bool failed_ = false;
  std::size_t flushes_ = 0;
  std::uint16_t crc_ = 0xFFFF;
};

void sna_write_headers(snf_writer& out, const snf_header& h) {
  out.cover(true);
  out.word(h.hierarchy_count);
  out.word(h.hierarchy_block_count);
  out.dword(h.symbol_count);
  out.word(h.symbol_block_count);
  out.dword(h.node_count);
  out.dword(h.device_count);
  out.word(h.device_block_count);
  out.dword(h.name_count);
  out.dword(h.names_root);
}

// Each page up to the end of its last string: the rest of a page that a
// string did not fit is not stored.  (A page whose strings an empty string
// or a short count seems to end early is still written whole, so that no
// string a name uses is lost.)
void write_strings(snf_writer& out, sna_file_entry& e, int selector) {
  const std::uint32_t blocks = selector == 0 ? e.header->hierarchy_block_count : e.header->symbol_block_count;
  const std::uint32_t total = sna_string_length(e, selector);
  for (std::uint32_t k = 0; k < blocks; ++k) {
    const char* page = sna_string_at(e, k * SNA_PAGE_BYTES, selector);
    std::uint32_t length = total > k * SNA_PAGE_BYTES ? std::min(total - k * SNA_PAGE_BYTES, SNA_PAGE_BYTES) : 0;
    while (length > 0 && page[length - 1] == '\0' && (length == 1 || page[length - 2] == '\0')) --length;
    if (k == 0 && length == 0) length = 1;  // the empty string at offset 0
    out.cover(false);
    out.word(length);
    out.cover(true);
    out.bytes(page, length);
  }
}

// On a little-endian machine a node's first 18 bytes in memory are its
// record in the file (the layout checked where snf_node is declared), a
// name's first 24 bytes its six dwords.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The records are written page by page, each checked on the way: false at
// the first one that is not sound.
bool sna_write_nodes(snf_writer& out, sna_file_entry& e, sna_record_checker& check) {
  const std::uint32_t count = e.header->node_count;
  for (std::uint32_t i = 0; i < count;) {
    const std::uint32_t run = std::min(count - i, SNA_RECORDS_PER_PAGE - i % SNA_RECORDS_PER_PAGE);
    const snf_node* n = sna_node_at(e, i);
    std::uint8_t* at = out.room(18 * std::size_t{run});
    for (const std::uint32_t end = i + run; i < end; ++i, ++n, at += 18) {
      if (!check.node(i, *n)) return false;
      if constexpr (kLittleEndian) {
        std::memcpy(at, n, 18);
        continue;
      }
      std::uint8_t* to = snf_writer::put_word(snf_writer::put_dword(at, n->first_name), n->net_id);
      *to++ = n->node_type;
      *to++ = n->node_attribute;
      snf_writer::put_word(snf_writer::put_dword(snf_writer::put_dword(to, n->device), n->line), n->column);
    }
  }
  return true;
}

// Delays are words on disk: a larger one is written as 65,535 and counted.
// Each memory block is one block of the file, its length word filled in
// behind its records (a block's records take at most the block's bytes on
// disk, so the buffer holds them whole).
bool sna_write_devices(snf_writer& out, sna_file_entry& e, sna_record_checker& check, std::uint32_t* clamped) {
  for (std::uint32_t b = 0; b < e.header->device_block_count; ++b) {
    const snf_device_block& block = *e.device_blocks[b];
    out.reserve(2 + sizeof block.words);
    out.cover(false);
    std::uint8_t* length_at = out.room(2);
    out.cover(true);
    const std::size_t flushes = out.flushes();
    std::uint32_t length = 0;
    for (std::uint32_t d = block.first; d <= block.last; ++d) {
      const snf_device& device = *sna_device_at(e, d);
      if (!check.device(device)) return false;
      const std::uint32_t delay_count = device.delay_count, pin_count = device.pin_count();
      const std::uint32_t bytes = 6 + 2 * delay_count + 4 * pin_count;
      length += bytes;
      std::uint8_t* at = out.room(bytes);
      at = snf_writer::put_word(snf_writer::put_word(at, device.type), delay_count);
      const std::uint32_t* delays = device.delays();
      for (std::uint32_t k = 0; k < delay_count; ++k) {
        const std::uint32_t delay = delays[k];
        if (delay > 0xFFFF) ++*clamped;
        at = snf_writer::put_word(at, delay > 0xFFFF ? 0xFFFF : delay);
      }
      at = snf_writer::put_word(at, pin_count);
      if constexpr (kLittleEndian) {
        std::memcpy(at, device.pins(), 4 * std::size_t{pin_count});
        continue;
      }
      for (std::uint32_t p = 0; p < pin_count; ++p) at = snf_writer::put_dword(at, device.pins()[p]);
    }
    if (out.flushes() != flushes) {
      // More records than the block holds: the length word is gone.
      SNA_INCONSISTENT("sna_write_snf");
      out.fail();
      return true;
    }
    snf_writer::put_word(length_at, length);
  }
  return true;
}

bool sna_write_names(snf_writer& out, sna_file_entry& e, sna_record_checker& check) {
  const std::uint32_t count = e.header->name_count;
  for (std::uint32_t i = 0; i < count;) {
    const std::uint32_t run = std::min(count - i, SNA_RECORDS_PER_PAGE - i % SNA_RECORDS_PER_PAGE);
    const snf_name* n = sna_name_at(e, i);
    std::uint8_t* at = out.room(28 * std::size_t{run});
    for (const std::uint32_t end = i + run; i < end; ++i, ++n) {
      if (!check.name(i, *n)) return false;
      if constexpr (kLittleEndian) {
        static_assert(offsetof(snf_name, next) == 20);
        std::memcpy(at, n, 24);
        at += 24;
      } else {
        for (std::uint32_t v : {n->hier, n->sym, n->node, n->left, n->right, n->next}) at = snf_writer::put_dword(at, v);
      }
      at = snf_writer::put_word(snf_writer::put_word(at, n->dir), n->thread);
    }
  }
  return check.finish();
}

void sna_write_tag_fields(snf_writer& out, sna_file_entry& e) {
  for (const snf_tag_field& tag : e.tags) {
    out.cover(false);
    out.word(tag.type);
    out.dword(tag.length);
    out.cover(true);
    out.bytes(tag.data.get(), tag.length);
  }
}

void sna_write_crc_tag(snf_writer& out) {
  const std::uint16_t crc = out.crc();
  out.word(SNF_TAG_CRC);
  out.dword(2);
  out.word(crc);
}

// Steps 6 and 7: the group and memory tables as fresh tags.  A netlist
// without any tag field gets its netlist type as one: the closing CRC tag
// must follow another tag, or the loader refuses the file.
sna_error_code transfer_tables(sna_handle handle, sna_file_entry& e) {
  if (e.group_table && !e.group_table->groups.empty()) {
    std::uint32_t tag = 0;
    if (sna_error_code code = sna_add_tag_field(SNF_TAG_GROUP_STATE, &tag, handle); code != SNA_OK) return code;
    if (sna_error_code code = sna_transfer_gs_to_tag(tag, handle); code != SNA_OK) return code;
  }
  if (e.ram_table)
    if (sna_error_code code = sna_transfer_ram_to_tag(handle); code != SNA_OK) return code;
  if (!e.tags.empty()) return SNA_OK;
  const int type = e.netlist_type >= SNF_TIMING_NETLIST && e.netlist_type <= SNF_FUNCTIONAL_NETLIST
                       ? e.netlist_type
                       : SNF_TIMING_NETLIST;
  return sna_set_snf_type(type, handle);
}

}  // namespace

// Marks every group-and-state tag: the table is written anew, and a stale
// tag left before it would be the one read back.
sna_error_code sna_delete_gs_tag(sna_handle handle) {
  sna_file_entry& e = sna_entry_of(handle);
  for (std::uint32_t t = 0; t < e.tags.size(); ++t) {
    const std::uint32_t type = e.tags[t].type;
    if (type == SNF_TAG_GROUP_STATE_VALUES || type == SNF_TAG_GROUP_STATE_OLD || type == SNF_TAG_GROUP_STATE)
      if (sna_error_code code = sna_delete_tag_field(t + 1, handle); code != SNA_OK) return code;
  }
  return SNA_OK;
}

sna_error_code sna_write_snf(const char* path, sna_handle handle, std::uint32_t* clamped) {
  if (!sna_valid_for_edit(handle, "sna_write_snf")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  write_file_table = &e;
  std::uint32_t clamped_delays = 0;
  sna_error_code code = sna_delete_gs_tag(handle);
  if (code == SNA_OK) code = sna_garbage_collect(handle);
  // The netlist is checked (sna_check_netlist's checks) as its records are
  // written: a netlist the loader would refuse is refused before its group
  // and memory tables become tags, and its temporary file is removed.
  const auto refuse = [&] {
    sna_internal_error(kSnaOutOfRange, "sna_write_snf");
    code = SNA_BAD_ARGUMENT;
    clamped_delays = 0;
    return false;
  };
  if (code == SNA_OK) {
    bool opened = false;
    const int error = ge_write_file_whole(path, "wb", [&](std::FILE* file) {
      opened = true;
      sna_record_checker check(e);
      std::setvbuf(file, nullptr, _IONBF, 0);
      if (ge_fwrite_header(file, GE_FT_SNF) != 0) {
        if (sna_check_netlist(e, nullptr) != SNA_OK) refuse();
        return false;
      }
      snf_writer out(file);
      sna_write_headers(out, *e.header);
      write_strings(out, e, 0);
      write_strings(out, e, 1);
      if (!sna_write_nodes(out, e, check) || !sna_write_devices(out, e, check, &clamped_delays) ||
          !sna_write_names(out, e, check))
        return refuse();
      code = transfer_tables(handle, e);
      if (code != SNA_OK) return false;
      sna_write_tag_fields(out, e);
      sna_write_crc_tag(out);
      out.flush();
      return !out.failed();
    });
    // A file that cannot be made still gets the netlist checked first.
    if (!opened && sna_check_netlist(e, nullptr) != SNA_OK) refuse();
    if (error != 0 && code == SNA_OK) code = opened ? SNA_BAD_FORMAT : SNA_CANT_CREATE;
  }
  if (clamped != nullptr) *clamped = clamped_delays;
  write_file_table = nullptr;
  return code;
}
