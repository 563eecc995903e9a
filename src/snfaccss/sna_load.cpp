// Loading SNF files of versions 2 to 10 into the pages of a file-table row.
//
// The file is read once, front to back, through a 16 KB buffer; the CRC of
// the covered bytes is computed on the way, so the closing CRC tag is checked
// without a second pass.  Node, device and name records are parsed where they
// lie in the buffer and each is checked as it is read.  Older versions are converted on the way in: names
// of versions below 7 come from the symbol offsets of the node records and
// are inserted into a fresh name tree, node attributes of versions below 5
// are derived, and the DFF and TRI devices of version 2 get their current
// structure.  Before anything is built on it, every id and offset the file
// holds is checked; a file that fails any check is refused with 5 and leaves
// nothing in memory.

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_filetype.h"
#include "snfaccss/sna_internal.h"

// Header fields and flag of an old-form file (versions 1 to 3) while it loads.
struct sna_old_snf_header {
  std::uint16_t words[7];
  std::uint32_t dwords[3];
};
sna_old_snf_header sna_old_header{};
int sna_old_snf = 0;

namespace {

// A file read front to back through a 16 KB buffer, feeding the CRC with the
// bytes read while covering is on.
class snf_reader {
 public:
  explicit snf_reader(std::FILE* file) : file_(file) {
    struct stat status {};
    if (fstat(fileno(file), &status) == 0) size_ = static_cast<std::uint64_t>(status.st_size);
  }

  bool bytes(void* out, std::size_t count) {
    auto* target = static_cast<std::uint8_t*>(out);
    while (count > 0) {
      if (position_ == filled_ && !refill()) return false;
      const std::size_t take = std::min(count, filled_ - position_);
      std::memcpy(target, buffer_ + position_, take);
      position_ += take;
      consumed_ += take;
      target += take;
      count -= take;
    }
    return true;
  }
  // Words and dwords are read straight from the buffer when they lie
  // whole in it (a device record is a run of them), else through bytes().
  bool word(std::uint32_t* value) {
    if (filled_ - position_ >= 2) {
      const std::uint8_t* b = buffer_ + position_;
      *value = b[0] | (b[1] << 8u);
      position_ += 2;
      consumed_ += 2;
      return true;
    }
    std::uint8_t b[2];
    if (!bytes(b, 2)) return false;
    *value = b[0] | (b[1] << 8u);
    return true;
  }
  bool dword(std::uint32_t* value) {
    if (filled_ - position_ >= 4) {
      const std::uint8_t* b = buffer_ + position_;
      *value = b[0] | (b[1] << 8u) | (b[2] << 16u) | (static_cast<std::uint32_t>(b[3]) << 24u);
      position_ += 4;
      consumed_ += 4;
      return true;
    }
    std::uint8_t b[4];
    if (!bytes(b, 4)) return false;
    *value = b[0] | (b[1] << 8u) | (b[2] << 16u) | (static_cast<std::uint32_t>(b[3]) << 24u);
    return true;
  }
  // A word or a dword by width.
  bool number(int width, std::uint32_t* value) { return width == 2 ? word(value) : dword(value); }

  // The bytes in the buffer from the reading position on, which a caller
  // parses in place and then passes with skip().
  const std::uint8_t* here() const { return buffer_ + position_; }
  std::size_t available() const { return filled_ - position_; }
  void skip(std::size_t count) {
    position_ += count;
    consumed_ += count;
  }
  // The next count bytes (at most the buffer) in one piece in the buffer:
  // what is left moves to the front and the file is read on behind it.
  // Null when the file ends first.
  const std::uint8_t* view(std::size_t count) {
    if (filled_ - position_ >= count) return buffer_ + position_;
    take_crc();
    const std::size_t left = filled_ - position_;
    std::memmove(buffer_, buffer_ + position_, left);
    filled_ = left;
    position_ = 0;
    covered_from_ = 0;
    while (filled_ < count) {
      const std::size_t got = std::fread(buffer_ + filled_, 1, sizeof buffer_ - filled_, file_);
      if (got == 0) break;
      filled_ += got;
    }
    return filled_ >= count ? buffer_ : nullptr;
  }
  // At least count more bytes remain in the file.
  bool holds(std::uint64_t count) const { return size_ >= consumed_ && size_ - consumed_ >= count; }
  bool at_end() {
    if (position_ < filled_) return false;
    return !refill();
  }

  // The CRC takes the bytes read while covering is on, a run at a time.
  void cover(bool on) {
    if (on == covering_) return;
    take_crc();
    covering_ = on;
  }
  std::uint16_t crc() {
    take_crc();
    return crc_;
  }

 private:
  void take_crc() {
    if (covering_) sna_crc_update(&crc_, buffer_ + covered_from_, position_ - covered_from_);
    covered_from_ = position_;
  }
  bool refill() {
    take_crc();
    filled_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    position_ = 0;
    covered_from_ = 0;
    return filled_ > 0;
  }

  std::FILE* file_;
  std::uint8_t buffer_[SNA_PAGE_BYTES];
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::size_t covered_from_ = 0;
  std::uint64_t consumed_ = 0;
  std::uint64_t size_ = 0;
  bool covering_ = false;
  std::uint16_t crc_ = 0xFFFF;
};

// The layout of one version.
struct snf_layout {
  int version;
  bool old_header;  // versions 1 to 3
  int node_size;    // 0: no node layout
  int pin_width;    // 2 or 4 bytes
  bool names;       // name records (version 7 on)
};

snf_layout layout_of(int version) {
  snf_layout l{version, version <= 3, 0, version <= 3 ? 2 : 4, version >= 7};
  if (version == 2 || version == 3) l.node_size = 16;
  if (version == 4 || version == 5) l.node_size = 22;
  if (version == 6) l.node_size = 26;
  if (version == 7 || version == 8) l.node_size = 16;
  if (version >= 9) l.node_size = 18;
  return l;
}

struct load_state {
  sna_file_entry& e;
  sna_handle handle;
  snf_reader& in;
  snf_layout layout;
  sna_checked_on_read checked;  // the records checked while read
};

// Node and name records of version 9 on, read in place from the buffer on a
// little-endian machine: the first 18 bytes of a node and the first 24 of a
// name in memory are their file record's (the layouts checked where the
// records are declared).
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// --- Headers ---------------------------------------------------------------------------------

sna_error_code sna_load_headers(snf_reader& in, snf_header& h, int* version) {
  std::uint8_t program_header[8];
  if (!in.bytes(program_header, sizeof program_header)) return SNA_BAD_FORMAT;
  const int check = ge_check_header_bytes(program_header, sizeof program_header, GE_FT_SNF, version);
  if (check == GE_HEADER_BAD_VERSION) return SNA_BAD_VERSION;
  if (check != GE_HEADER_OK) return SNA_BAD_FORMAT;
  in.cover(true);
  std::uint32_t v[9] = {};
  if (*version <= 3) {
    sna_old_snf = 1;
    for (std::uint16_t& w : sna_old_header.words) {
      if (!in.word(&v[0])) return SNA_BAD_FORMAT;
      w = static_cast<std::uint16_t>(v[0]);
    }
    for (std::uint32_t& d : sna_old_header.dwords)
      if (!in.dword(&d)) return SNA_BAD_FORMAT;
    const auto* w = sna_old_header.words;
    h = snf_header{w[0], 1, w[1], 1, w[2], w[3], w[4], 1, 0};
    return SNA_OK;
  }
  sna_old_snf = 0;
  const bool long_symbols = *version >= 8, names = *version >= 7;
  const bool ok = in.word(&v[0]) && in.word(&v[1]) && in.number(long_symbols ? 4 : 2, &v[2]) && in.word(&v[3]) &&
                  in.dword(&v[4]) && in.dword(&v[5]) && in.word(&v[6]) && (!names || (in.dword(&v[7]) && in.dword(&v[8])));
  if (!ok) return SNA_BAD_FORMAT;
  h = snf_header{static_cast<std::uint16_t>(v[0]), static_cast<std::uint16_t>(v[1]), v[2],
                 static_cast<std::uint16_t>(v[3]), v[4], v[5], static_cast<std::uint16_t>(v[6]), names ? v[7] : 1,
                 names ? v[8] : 0};
  return SNA_OK;
}

sna_error_code sna_prepare_names(sna_file_entry& e) {
  e.header->name_count = 1;
  e.header->names_root = 0;
  e.name_pages.push_back(sna_new_block<snf_name_page>());
  return e.name_pages[0] ? SNA_OK : SNA_NO_MEMORY;
}

// --- Strings -----------------------------------------------------------------------------------

// Reads the blocks of one string table; every block holds whole strings and
// block 0 begins with the empty string.
sna_error_code load_strings(load_state& s, int selector) {
  const std::uint32_t blocks = selector == 0 ? s.e.header->hierarchy_block_count : s.e.header->symbol_block_count;
  auto& pages = selector == 0 ? s.e.hierarchy_pages : s.e.symbol_pages;
  if (blocks == 0) return SNA_BAD_FORMAT;
  std::uint32_t length = 0;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    s.in.cover(false);
    const bool got_length = s.in.word(&length);
    s.in.cover(true);
    if (!got_length || length > SNA_PAGE_BYTES || !s.in.holds(length)) return SNA_BAD_FORMAT;
    pages.push_back(sna_new_block<snf_string_page>());
    if (!pages.back()) return SNA_NO_MEMORY;
    char* page = pages.back()->data();
    if (!s.in.bytes(page, length)) return SNA_BAD_FORMAT;
    if (length > 0 && page[length - 1] != '\0') return SNA_BAD_FORMAT;
    if (b == 0 && (length == 0 || page[0] != '\0')) return SNA_BAD_FORMAT;
  }
  (selector == 0 ? s.e.hierarchy_length : s.e.symbol_length) = (blocks - 1) * SNA_PAGE_BYTES + length;
  return SNA_OK;
}

sna_error_code sna_load_hierarchies(load_state& s) { return load_strings(s, 0); }
sna_error_code sna_load_symbols(load_state& s) { return load_strings(s, 1); }

// --- Nodes -------------------------------------------------------------------------------------

std::uint32_t le(const std::uint8_t* p, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}
inline std::uint32_t le16(const std::uint8_t* p) { return p[0] | (p[1] << 8u); }

// Adds the name (h, s) of node i read from an old node record.  A name the
// tree holds already is left out; an input node then shares the names of the
// node before it (the two halves of a bidirectional pin).
sna_error_code add_old_name(load_state& s, std::uint32_t i, std::uint32_t h, std::uint32_t sym, bool* duplicate) {
  sna_file_entry& e = s.e;
  if (!sna_is_string_start(e, 0, h) || !sna_is_string_start(e, 1, sym)) return SNA_BAD_FORMAT;
  if (std::strlen(sna_string_at(e, h, 0)) + std::strlen(sna_string_at(e, sym, 1)) > SNA_MAX_NAME) return SNA_BAD_FORMAT;
  const sna_error_code code = sna_add_name(i, h, sym, s.handle);
  *duplicate = code == SNA_NAME_EXISTS;
  return *duplicate ? SNA_OK : code;
}

sna_error_code sna_translate_node_names(load_state& s, std::uint32_t i, std::uint32_t h, std::uint32_t s1,
                                        std::uint32_t s2) {
  bool duplicate = false;
  sna_error_code code = SNA_OK;
  if (s1 != 0) code = add_old_name(s, i, h, s1, &duplicate);
  if (code == SNA_OK && !duplicate && s2 != 0) code = add_old_name(s, i, h, s2, &duplicate);
  if (code != SNA_OK) return code;
  snf_node& node = *sna_node_at(s.e, i);
  if (duplicate && node.node_type == SNF_NODE_INPUT && i > 0) node.first_name = sna_node_at(s.e, i - 1)->first_name;
  return SNA_OK;
}

// Fills node i from its record in the file's layout.
sna_error_code read_node(load_state& s, std::uint32_t i, const std::uint8_t* r) {
  snf_node& n = *sna_node_at(s.e, i);
  switch (s.layout.node_size == 16 && s.layout.names ? 7 : s.layout.version) {
    case 2: case 3:  // sna_load_dos_snf_nodes
      n.net_id = static_cast<std::uint16_t>(le(r + 8, 2));
      n.node_type = r[10];
      n.node_attribute = SNF_ATTR_NONE;
      n.device = le(r + 12, 2);
      return sna_translate_node_names(s, i, le(r + 4, 2), le(r + 6, 2), le(r + 2, 2));
    case 4: case 5: case 6:  // sna_load_no_lc_snf_nodes, sna_load_lc_snf_nodes
      n.net_id = static_cast<std::uint16_t>(le(r + 14, 2));
      n.node_type = r[16];
      n.node_attribute = r[17];
      n.device = le(r + 18, 4);
      if (s.layout.version == 6) {
        n.line = le(r + 22, 2);
        n.column = static_cast<std::uint16_t>(le(r + 24, 2));
      }
      return sna_translate_node_names(s, i, le(r + 6, 4), le(r + 10, 4), le(r + 2, 4));
    case 7:  // sna_load_short_line_snf_nodes
      n = snf_node{le(r, 4), static_cast<std::uint16_t>(le(r + 4, 2)), r[6], r[7], le(r + 8, 4), le(r + 12, 2),
                   static_cast<std::uint16_t>(le(r + 14, 2))};
      return SNA_OK;
    default:  // sna_load_snf_nodes
      n = snf_node{le(r, 4), static_cast<std::uint16_t>(le(r + 4, 2)), r[6], r[7], le(r + 8, 4), le(r + 12, 4),
                   static_cast<std::uint16_t>(le(r + 16, 2))};
      return SNA_OK;
  }
}

sna_error_code sna_load_nodes(load_state& s) {
  const std::uint32_t count = s.e.header->node_count;
  const int size = s.layout.node_size;
  if (size == 0 || count == 0 || !s.in.holds(std::uint64_t{count} * size)) return SNA_BAD_FORMAT;
  const std::uint32_t pages = (count - 1) / SNA_RECORDS_PER_PAGE + 1;
  for (std::uint32_t p = 0; p < pages; ++p) {
    s.e.node_pages.push_back(sna_new_block<snf_node_page>());
    if (!s.e.node_pages.back()) return SNA_NO_MEMORY;
  }
  // With name records the counts the links must stay below are the
  // header's: each node is checked as it is read.
  const snf_header& h = *s.e.header;
  s.checked.nodes = s.layout.names;
  std::uint8_t record[32];
  for (std::uint32_t i = 0; i < count;) {
    if (kLittleEndian && s.layout.version >= 9) {
      // The whole records in the buffer, a page at a time.
      std::uint32_t run = std::min<std::uint32_t>(
          {count - i, static_cast<std::uint32_t>(s.in.available() / 18), SNA_RECORDS_PER_PAGE - i % SNA_RECORDS_PER_PAGE});
      if (run > 0) {
        const std::uint8_t* r = s.in.here();
        snf_node* n = sna_node_at(s.e, i);
        std::uint32_t bad = 0;
        for (std::uint32_t k = 0; k < run; ++k, r += 18, ++n) {
          std::memcpy(n, r, 18);
          bad |= (n->first_name >= h.name_count) | (n->device >= h.device_count);
        }
        if (bad != 0) return SNA_BAD_FORMAT;
        s.in.skip(std::size_t{run} * 18);
        i += run;
        continue;
      }
    }
    if (!s.in.bytes(record, static_cast<std::size_t>(size))) return SNA_BAD_FORMAT;
    if (sna_error_code code = read_node(s, i, record); code != SNA_OK) return code;
    if (s.checked.nodes && sna_node_problem(h, *sna_node_at(s.e, i)) != nullptr) return SNA_BAD_FORMAT;
    ++i;
  }
  return SNA_OK;
}

// --- Devices -----------------------------------------------------------------------------------

// Reads one device record into words (at most 256): its length on disk in
// *bytes, or 5.
sna_error_code sna_read_device_record(load_state& s, std::uint32_t* words, std::uint32_t* bytes) {
  std::uint32_t delay_count = 0, pin_count = 0;
  if (!s.in.word(&words[0]) || !s.in.word(&delay_count) || delay_count + 3 > SNA_MAX_DEVICE_WORDS)
    return SNA_BAD_FORMAT;
  words[1] = delay_count;
  for (std::uint32_t d = 0; d < delay_count; ++d)
    if (!s.in.word(&words[2 + d])) return SNA_BAD_FORMAT;
  if (!s.in.word(&pin_count) || delay_count + pin_count + 3 > SNA_MAX_DEVICE_WORDS) return SNA_BAD_FORMAT;
  words[2 + delay_count] = pin_count;
  for (std::uint32_t p = 0; p < pin_count; ++p)
    if (!s.in.number(s.layout.pin_width, &words[3 + delay_count + p])) return SNA_BAD_FORMAT;
  *bytes = 6 + 2 * delay_count + static_cast<std::uint32_t>(s.layout.pin_width) * pin_count;
  return SNA_OK;
}

// Opens the next in-memory block for device first.
sna_error_code sna_next_device_block(sna_file_entry& e, std::uint32_t* block, std::uint32_t first) {
  e.device_blocks[*block]->last = first - 1;
  if (++*block == 0xFFFF) return SNA_BAD_FORMAT;
  e.device_blocks.push_back(sna_new_block<snf_device_block>());
  if (!e.device_blocks.back()) return SNA_NO_MEMORY;
  e.device_blocks.back()->first = first;
  return SNA_OK;
}

// The most bytes a device record takes in a file: D + P + 3 words at most,
// the pins dwords.
constexpr std::size_t kDeviceRecordRoom = 6 + 4 * (SNA_MAX_DEVICE_WORDS - 3);

// Parses the device record at r (kDeviceRecordRoom bytes in the buffer)
// into words: its length on disk in *bytes, or 5.  The same checks as
// sna_read_device_record.
sna_error_code parse_device_record(const std::uint8_t* r, int pin_width, std::uint32_t* words, std::uint32_t* bytes) {
  const std::uint32_t delay_count = le16(r + 2);
  if (delay_count + 3 > SNA_MAX_DEVICE_WORDS) return SNA_BAD_FORMAT;
  const std::uint32_t pin_count = le16(r + 4 + 2 * delay_count);
  if (delay_count + pin_count + 3 > SNA_MAX_DEVICE_WORDS) return SNA_BAD_FORMAT;
  words[0] = le16(r);
  words[1] = delay_count;
  for (std::uint32_t d = 0; d < delay_count; ++d) words[2 + d] = le16(r + 4 + 2 * d);
  words[2 + delay_count] = pin_count;
  const std::uint8_t* pins = r + 6 + 2 * delay_count;
  std::uint32_t* to = words + 3 + delay_count;
  if (kLittleEndian && pin_width == 4)
    std::memcpy(to, pins, 4 * std::size_t{pin_count});
  else
    for (std::uint32_t p = 0; p < pin_count; ++p) to[p] = le(pins + p * pin_width, pin_width);
  *bytes = 6 + 2 * delay_count + static_cast<std::uint32_t>(pin_width) * pin_count;
  return SNA_OK;
}

// Reads the device records into blocks of words, each record straight
// into its place; the pointer table is laid out for all devices first (its
// size bounded by the file's), and every pin is checked as it is read.
sna_error_code sna_load_devices(load_state& s) {
  sna_file_entry& e = s.e;
  const snf_header& h = *e.header;
  const std::uint32_t count = h.device_count;
  const std::uint32_t file_blocks = h.device_block_count == 0 ? 1 : h.device_block_count;
  if (count == 0 || !s.in.holds(std::uint64_t{count} * 6)) return SNA_BAD_FORMAT;
  e.device_blocks.push_back(sna_new_block<snf_device_block>());
  if (!e.device_blocks.back()) return SNA_NO_MEMORY;
  for (std::uint32_t p = 0, pages = (count - 1) / SNA_DEVICES_PER_POINTER_PAGE + 1; p < pages; ++p) {
    e.device_pointer_pages.push_back(sna_new_block<snf_device_pointer_page>());
    if (!e.device_pointer_pages.back()) return SNA_NO_MEMORY;
  }
  s.checked.devices = true;
  std::uint32_t block = 0, used = 0, placed = 0;
  std::uint32_t words[SNA_MAX_DEVICE_WORDS];
  // The place for a record of size words: the next words of the current
  // block, or the first of a new one when they do not fit.
  const auto place_for = [&](std::uint32_t size, std::uint32_t** at) {
    if (used + size > SNA_DEVICE_BLOCK_WORDS) {
      if (sna_error_code code = sna_next_device_block(e, &block, placed); code != SNA_OK) return code;
      used = 0;
    }
    *at = e.device_blocks[block]->words + used;
    return SNA_OK;
  };
  for (std::uint32_t b = 0; b < file_blocks; ++b) {
    std::uint32_t length = 0, read = 0;
    s.in.cover(false);
    const bool got_length = s.in.word(&length);
    s.in.cover(true);
    if (!got_length || length == 0) return SNA_BAD_FORMAT;
    while (read < length) {
      // A record read in place when the buffer holds the most one can
      // take, else word by word (near the end of the file).
      std::uint32_t bytes = 0;
      const std::uint8_t* r = s.in.view(kDeviceRecordRoom);
      std::uint32_t* target = words;
      bool in_place = false;
      if (r != nullptr) {
        const std::uint32_t delay_count = le16(r + 2);
        const std::uint32_t size =
            delay_count + 3 > SNA_MAX_DEVICE_WORDS ? 0 : delay_count + le16(r + 4 + 2 * delay_count) + 3;
        if (size != 0 && size <= SNA_MAX_DEVICE_WORDS && placed < count) {
          if (sna_error_code code = place_for(size, &target); code != SNA_OK) return code;
          in_place = true;
        }
        if (sna_error_code code = parse_device_record(r, s.layout.pin_width, target, &bytes); code != SNA_OK)
          return code;
        s.in.skip(bytes);
      } else if (sna_error_code code = sna_read_device_record(s, words, &bytes); code != SNA_OK) {
        return code;
      }
      read += bytes;
      if (placed == count) return SNA_BAD_FORMAT;
      const std::uint32_t size = target[1] + target[2 + target[1]] + 3;
      if (!in_place) {
        if (sna_error_code code = place_for(size, &target); code != SNA_OK) return code;
        std::memcpy(target, words, size * 4);
      }
      auto* device = reinterpret_cast<snf_device*>(target);
      if (!sna_pins_ok(h, *device)) return SNA_BAD_FORMAT;
      sna_device_slot(e, placed) = device;
      used += size;
      ++placed;
    }
  }
  if (placed != count) return SNA_BAD_FORMAT;
  e.header->device_block_count = static_cast<std::uint16_t>(block + 1);
  e.device_blocks[block]->last = count - 1;
  return SNA_OK;
}

// --- Names -------------------------------------------------------------------------------------

// A name whose string is empty names offset 0: an empty string elsewhere
// lies in the unused rest of a page, which the writer does not store.
void canonical_empty_strings(sna_file_entry& e, snf_name& name) {
  if (name.hier < e.hierarchy_length && *sna_string_at(e, name.hier, 0) == '\0') name.hier = 0;
  if (name.sym < e.symbol_length && *sna_string_at(e, name.sym, 1) == '\0') name.sym = 0;
}

void canonical_empty_strings(sna_file_entry& e) {
  for (std::uint32_t n = 1; n < e.header->name_count; ++n) canonical_empty_strings(e, *sna_name_at(e, n));
}

sna_error_code sna_load_names(load_state& s) {
  const std::uint32_t count = s.e.header->name_count;
  if (count == 0 || !s.in.holds(std::uint64_t{count} * 28)) return SNA_BAD_FORMAT;
  const std::uint32_t pages = (count - 1) / SNA_RECORDS_PER_PAGE + 1;
  for (std::uint32_t p = 0; p < pages; ++p) {
    s.e.name_pages.push_back(sna_new_block<snf_name_page>());
    if (!s.e.name_pages.back()) return SNA_NO_MEMORY;
  }
  // The strings are in: each name but name 0 gets its empty strings at
  // offset 0 and is checked as it is read.
  s.checked.names = true;
  std::uint8_t record[28];
  for (std::uint32_t i = 0; i < count;) {
    std::uint32_t run = std::min<std::uint32_t>(
        {count - i, static_cast<std::uint32_t>(s.in.available() / 28), SNA_RECORDS_PER_PAGE - i % SNA_RECORDS_PER_PAGE});
    const std::uint8_t* r = s.in.here();
    if (run == 0) {
      if (!s.in.bytes(record, sizeof record)) return SNA_BAD_FORMAT;
      r = record;
      run = 1;
    } else {
      s.in.skip(std::size_t{run} * 28);
    }
    snf_name* name = sna_name_at(s.e, i);
    for (std::uint32_t k = 0; k < run; ++k, r += 28, ++name, ++i) {
      if (kLittleEndian) {
        std::memcpy(name, r, 24);
        name->dir = le16(r + 24);
        name->thread = le16(r + 26);
      } else {
        *name = snf_name{le(r, 4), le(r + 4, 4), le(r + 8, 4), le(r + 12, 4), le(r + 16, 4), le(r + 20, 4),
                         le(r + 24, 2), le(r + 26, 2)};
      }
      if (i == 0) continue;
      canonical_empty_strings(s.e, *name);
      if (sna_name_problem(s.e, *name) != nullptr) return SNA_BAD_FORMAT;
    }
  }
  return SNA_OK;
}

// --- Tag fields and the CRC -----------------------------------------------------------------------

// Reads the tag fields to the end of the file (or a type word 0).  The first
// CRC tag must close the file, after at least one other tag field; its CRC
// is compared with that of the bytes before it, and it is not kept.
sna_error_code sna_load_tag_fields(load_state& s) {
  bool crc_seen = false;
  std::uint16_t crc_computed = 0;
  std::uint32_t crc_stored = 0;
  std::vector<std::uint8_t> piece(SNA_PAGE_BYTES);
  for (;;) {
    s.in.cover(false);
    std::uint32_t type = 0, length = 0;
    if (s.in.at_end() || !s.in.word(&type) || type == 0) break;
    if (crc_seen) return SNA_BAD_FORMAT;  // the CRC tag is not the last
    if (!s.in.dword(&length) || !s.in.holds(length)) return SNA_BAD_FORMAT;
    if (type == SNF_TAG_CRC) {
      crc_seen = true;
      crc_computed = static_cast<std::uint16_t>(s.in.crc() ^ 0xFFFF);
      if (s.e.tags.empty() || length < 2 || !s.in.word(&crc_stored)) return SNA_BAD_FORMAT;
      for (std::uint32_t left = length - 2; left > 0;) {
        const std::uint32_t take = std::min<std::uint32_t>(left, SNA_PAGE_BYTES);
        if (!s.in.bytes(piece.data(), take)) return SNA_BAD_FORMAT;
        left -= take;
      }
      continue;
    }
    if (s.e.tags.size() >= SNA_MAX_TAGS) return SNA_BAD_FORMAT;
    if (type == SNF_TAG_FUNCTIONAL) s.e.netlist_type = SNF_FUNCTIONAL_NETLIST;
    std::uint32_t tag = 0;
    if (sna_error_code code = sna_add_tag_field(type, &tag, s.handle); code != SNA_OK) return code;
    s.in.cover(true);
    for (std::uint32_t left = length; left > 0;) {
      const std::uint32_t take = std::min<std::uint32_t>(left, SNA_PAGE_BYTES);
      if (!s.in.bytes(piece.data(), take)) return SNA_BAD_FORMAT;
      if (sna_error_code code = sna_append_tag_buffer(tag, piece.data(), take, s.handle); code != SNA_OK) return code;
      left -= take;
    }
    if (type == SNF_TAG_NETLIST_TYPE && length > 0) s.e.netlist_type = s.e.tags.back().data.get()[0];
  }
  if (crc_seen && crc_stored != crc_computed) return SNA_BAD_FORMAT;
  return SNA_OK;
}

// --- Conversions -------------------------------------------------------------------------------

bool sna_node_is_bidir(sna_file_entry& e, std::uint32_t n) {
  const snf_device& wand = *sna_device_at(e, sna_node_at(e, n)->device);
  if (wand.type != SNF_WAND || wand.pin_count() != 3) return false;
  const snf_device& tri = *sna_device_at(e, sna_node_at(e, wand.pins()[2])->device);
  if (tri.type != SNF_TRI || tri.pin_count() < 3) return false;
  const snf_device& gate = *sna_device_at(e, sna_node_at(e, tri.pins()[2])->device);
  if (gate.type != SNF_AND) return false;
  return !(gate.pin_count() == 2 && gate.pins()[1] == 1);
}

// Derives the attributes that files before version 5 do not carry.
void sna_convert_node_types(sna_file_entry& e) {
  const std::uint32_t count = e.header->node_count;
  for (std::uint32_t i = 0; i < count; ++i) {
    snf_node& node = *sna_node_at(e, i);
    switch (node.node_type) {
      case SNF_NODE_NONE:
      case SNF_NODE_INTERNAL: node.node_attribute = SNF_ATTR_BURIED; break;
      case SNF_NODE_INPUT: node.node_attribute = SNF_ATTR_BIDIR; break;
      case SNF_NODE_INOUT: node.node_attribute = SNF_ATTR_INPUT; break;
      case SNF_NODE_OUTPUT: {
        node.node_attribute = SNF_ATTR_BURIED;
        if (i + 1 >= count) break;
        snf_node& pin = *sna_node_at(e, i + 1);
        if (pin.device != 0 || pin.first_name == 0 || pin.node_type != SNF_NODE_INPUT) break;
        if (sna_node_is_bidir(e, i)) {
          node.node_attribute = SNF_ATTR_BIDIR;
        } else {
          node.node_attribute = SNF_ATTR_OUTPUT;
          pin.node_attribute = SNF_ATTR_NONE;
          ++i;
        }
        break;
      }
      default: break;
    }
  }
}

// Replaces a version-2 DFF (5 delays, 5 pins) or TRI (3 and 3) by its
// current form: the least of the given delays moves into a new last delay,
// and new internal nodes complete the pins.
sna_error_code convert_device(load_state& s, std::uint32_t d, const std::uint32_t* shared, std::uint32_t added) {
  sna_file_entry& e = s.e;
  const snf_device& old = *sna_device_at(e, d);
  const std::uint32_t delays = old.delay_count, pins = old.pin_count();
  std::uint32_t words[16] = {};
  std::uint32_t least = 0xFFFFFFFF;
  for (const std::uint32_t* k = shared; *k != 0xFF; ++k) least = std::min(least, old.delays()[*k]);
  std::memcpy(words, old.delays(), delays * 4);
  for (const std::uint32_t* k = shared; *k != 0xFF; ++k) words[*k] -= least;
  words[delays] = least;
  std::uint32_t pin_words[16] = {};
  std::memcpy(pin_words, old.pins(), pins * 4);
  const std::uint32_t type = old.type;
  for (std::uint32_t k = 0; k < added; ++k)
    if (sna_error_code code = sna_add_node(&pin_words[pins + k], SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, s.handle);
        code != SNA_OK)
      return code;
  std::uint32_t id = 0;
  if (sna_error_code code = sna_add_device(type, delays + 1, words, pins + added, pin_words, &id, s.handle);
      code != SNA_OK)
    return code;
  if (sna_error_code code = sna_delete_device(d, s.handle); code != SNA_OK) return code;
  for (std::uint32_t k = 0; k < added; ++k) sna_node_at(e, pin_words[pins + k])->device = id;
  sna_node_at(e, pin_words[0])->device = id;
  return SNA_OK;
}

sna_error_code sna_convert_snf(load_state& s) {
  static constexpr std::uint32_t kDffShared[] = {0, 3, 4, 0xFF};
  static constexpr std::uint32_t kTriShared[] = {0, 1, 2, 0xFF};
  const std::uint32_t count = s.e.header->device_count;
  for (std::uint32_t d = 1; d < count; ++d) {
    const snf_device& device = *sna_device_at(s.e, d);
    sna_error_code code = SNA_OK;
    if (device.type == SNF_DFF && device.delay_count == 5 && device.pin_count() == 5)
      code = convert_device(s, d, kDffShared, 4);
    else if (device.type == SNF_TRI && device.delay_count == 3 && device.pin_count() == 3)
      code = convert_device(s, d, kTriShared, 2);
    if (code != SNA_OK) return code;
  }
  return sna_garbage_collect(s.handle);
}

// --- Reading a file into a row -------------------------------------------------------------------

sna_error_code read_sections(load_state& s) {
  sna_error_code code = SNA_OK;
  if (!s.layout.names && (code = sna_prepare_names(s.e)) != SNA_OK) return code;
  if ((code = sna_load_hierarchies(s)) != SNA_OK) return code;
  if ((code = sna_load_symbols(s)) != SNA_OK) return code;
  if ((code = sna_load_nodes(s)) != SNA_OK) return code;
  if ((code = sna_load_devices(s)) != SNA_OK) return code;
  if (s.layout.names && (code = sna_load_names(s)) != SNA_OK) return code;
  if ((code = sna_load_tag_fields(s)) != SNA_OK) return code;
  if (!s.checked.names) canonical_empty_strings(s.e);
  return sna_check_netlist(s.e, nullptr, s.checked);
}

sna_error_code convert_and_build(load_state& s) {
  if (s.layout.version < 5) sna_convert_node_types(s.e);
  if (s.layout.version < 3)
    if (sna_error_code code = sna_convert_snf(s); code != SNA_OK) return code;
  if (sna_error_code code = sna_init_gs_tag(s.handle); code != SNA_OK) return code;
  return sna_init_ram_from_tag(s.handle);
}

}  // namespace

sna_error_code sna_read_netlist(const char* path, std::uint32_t row, sna_handle handle) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return SNA_NO_FILE;
  sna_file_entry& e = *sna_file_table[row];
  read_file_table = &e;
  ++e.reader_count;
  e.edit_flag = 1;
  e.editing_handle = handle;
  sna_handles[handle].read_flag = 1;
  sna_handles[handle].edit_flag = 1;
  sna_error_code code = SNA_OK;
  {
    snf_reader in(file);
    int version = 0;
    code = sna_load_headers(in, *e.header, &version);
    if (code == SNA_OK) {
      load_state s{e, handle, in, layout_of(version), {}};
      code = read_sections(s);
      if (code == SNA_OK) {
        e.path = std::string(path).substr(0, SNA_PATH_SIZE - 1);
        code = convert_and_build(s);
      }
    }
  }
  --e.reader_count;
  e.edit_flag = 0;
  e.editing_handle = SNA_NO_HANDLE;
  sna_handles[handle].read_flag = 0;
  sna_handles[handle].edit_flag = 0;
  read_file_table = nullptr;
  sna_old_header = sna_old_snf_header{};
  sna_old_snf = 0;
  std::fclose(file);
  return code;
}

sna_error_code sna_load_snf(const char* path, std::uint16_t node_size, std::uint16_t device_size,
                            sna_handle* handle, HWND window) {
  *handle = SNA_NO_HANDLE;
  std::uint32_t row = 0;
  if (sna_find_file(path, &row)) {
    if (sna_error_code code = sna_create_handle(row, handle, window); code != SNA_OK) return code;
    ++sna_file_table[row]->use_count;
    return sna_establish_data_spaces(*handle, node_size, device_size);
  }
  if (access(path, F_OK) != 0) return SNA_NO_FILE;
  if (sna_error_code code = sna_get_file_table_entry(&row); code != SNA_OK) return code;
  sna_file_entry& e = *sna_file_table[row];
  e.header = std::make_unique<snf_header>();
  e.has_tag_table = true;
  e.use_count = 1;  // holds the row while its handle is taken
  if (sna_error_code code = sna_create_handle(row, handle, window); code != SNA_OK) {
    sna_release_new_row(row, SNA_NO_HANDLE);
    return code;
  }
  if (sna_error_code code = sna_read_netlist(path, row, *handle); code != SNA_OK) {
    sna_release_new_row(row, *handle);
    *handle = SNA_NO_HANDLE;
    return code;
  }
  return sna_establish_data_spaces(*handle, node_size, device_size);
}
