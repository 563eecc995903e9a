// Tree generation: the object file (a POF, or a JEDEC file through a
// temporary POF) read into the record's packets with its checksum tested,
// the part's control file read into one device tree per block with its
// column records and initial masks, and the fuse buffer filled from the
// data packets and mapped into the trees.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "svf/svf_internal.h"

namespace {

constexpr const char* kSource = "svffile.cpp";
// The limit itself still passes: a file of 1048574 bytes is read and one of 1048575 is refused,
// before a buffer is sized for it.
constexpr long kLargestFile = 0xFFFFE;

enum FieldKind { kIgnored, kArray, kException, kSiliconId, kSecurity };

// The whole flag word is compared, not its single bits, so 0x201 is kIgnored although 0x001 and
// 0x200 are both array fields. A new flag combination has no effect on the trees until it is
// listed here.
FieldKind field_kind(std::uint16_t flags) {
  switch (flags) {
    case 0x000: case 0x001: case 0x040: case 0x041: case 0x200: case 0x240: return kArray;
    case 0x008: case 0x009: case 0x208: return kException;
    case 0x010: case 0x011: return kSiliconId;
    case 0x020: case 0x021: case 0x220: return kSecurity;
    default: return kIgnored;
  }
}

// A little-endian cursor over the object file's bytes that feeds every
// byte it takes to the checksum.
struct PofReader {
  const std::uint8_t* data;
  // pos never passes size, because take() is what advances it and it checks first. The subtraction
  // size - pos therefore cannot wrap.
  std::size_t size, pos;
  std::uint16_t* crc;

  bool take(std::size_t n, const std::uint8_t** p, bool feed = true) {
    // Comparing with the bytes left, rather than testing pos + n against size, keeps a huge n from
    // overflowing the sum. On failure neither the position nor the checksum has moved.
    if (n > size - pos) return false;
    *p = data + pos;
    if (feed) ge_crc_update(crc, data + pos, n);
    pos += n;
    return true;
  }
  // With feed false the two bytes are taken without entering the checksum, which
  // make_pof_structure needs for the stored checksum itself.
  bool u16(std::uint32_t* v, bool feed = true) {
    const std::uint8_t* p;
    if (!take(2, &p, feed)) return false;
    *v = p[0] | p[1] << 8;
    return true;
  }
  bool u32(std::uint32_t* v) {
    const std::uint8_t* p;
    if (!take(4, &p)) return false;
    *v = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
    return true;
  }
};

// The head of a packet body by tag: the bytes of its leading fields.
std::size_t head_size(std::uint16_t tag) {
  // The sizes must agree with what make_pof_structure takes. Tags 17 and 19, for example, have 4 +
  // 2 + 4 + 2 = 12 bytes: start, word, bits and flags. A tag that returns 0 has its whole body
  // kept as data.
  switch (tag) {
    case 4: case 5: case 8: case 9: case 18: return 2;
    case 6: return 8;
    case 7: return 12;
    case 10: return 4;
    case 17: case 19: return 12;
    default: return 0;
  }
}

// Reads one packet; false for a packet shorter than its head or one that
// runs past the file.  An unknown tag is kept with its bytes, unread.
bool make_pof_structure(PofReader& in, pof_packet* p) {
  std::uint32_t tag;
  if (!in.u16(&tag) || !in.u32(&p->length)) return false;
  p->tag = static_cast<std::uint16_t>(tag);
  // The length is tested against the bytes left before the body is copied, so a false length
  // cannot cause a large allocation.
  if (p->length > in.size - in.pos) return false;
  const std::size_t head = head_size(p->tag);
  // Without this test the subtraction that gives rest below would wrap for a body shorter than its
  // head.
  if (p->length < head) return false;
  const std::uint8_t* b;
  // The stored checksum cannot be part of the sum it is compared with, so its value is read unfed.
  // The packet's tag and length have already been fed.
  if (p->tag == 8) {
    if (!in.u16(&p->value, false)) return false;
  } else if (p->tag == 17 || p->tag == 19) {
    std::uint32_t word, flags;
    if (!in.u32(&p->start) || !in.u16(&word) || !in.u32(&p->bits) || !in.u16(&flags)) return false;
    p->word = static_cast<std::uint16_t>(word);
    p->flags = static_cast<std::uint16_t>(flags);
  } else if (p->tag == 10) {
    if (!in.u32(&p->value)) return false;
  } else if (head >= 2) {
    // Two bytes go to value and the rest of the head opens data. For tag 7 that is 2 bytes in
    // value and 10 in data, and the bytes after the head are appended behind those 10.
    if (!in.u16(&p->value)) return false;
    if (!in.take(head - 2, &b)) return false;
    p->data.assign(b, b + head - 2);
  }
  const std::size_t rest = p->length - head;
  if (!in.take(rest, &b)) return false;
  p->data.insert(p->data.end(), b, b + rest);
  return true;
}

// The result is 0 so that callers can report and fail in one return statement.
int fail(msg_id id, const std::string& path) {
  svf_message(id, path.c_str());
  return 0;
}

// A drive letter with a colon is enough, so "C:name" counts as absolute even without a slash after
// the colon.
bool is_absolute(const char* path) {
  return path[0] == '/' || path[0] == '\\' || (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':');
}

std::string project_file(const char* path, int type) {
  char out[GE_PATH_SIZE + 8];
  ge_get_src_path(out, path, ge_get_file_ext(type));
  return ge_convert_path_case(out);
}

// Checks the program file header of an open file for a file type and
// reports a bad one; 1 when good.
int check_header(std::FILE* f, int type, const std::string& path, const char* function) {
  // Codes 1 to 3 are reported and give 0. Any other code is an internal error that leaves by
  // svf_abort instead of returning.
  switch (ge_fread_header(f, type)) {
    case 0: return 1;
    case 1: return fail(SVF_S_CANT_READ, path);
    case 2: return fail(SVF_S_BAD_FILE, path);
    case 3: return fail(SVF_S_BAD_VERSION, path);
    default: svf_internal_abort(kSource, function);
  }
}

// Reads a whole file of at most kLargestFile bytes after its header check.
int read_checked_file(const std::string& path, int type, msg_id too_large, msg_id cant_open, const char* function,
                      std::vector<std::uint8_t>* bytes) {
  const long size = ge_file_size(path.c_str());
  if (size < 0) return fail(SVF_S_CANT_OPEN, path);
  if (size > kLargestFile) return fail(too_large, path);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return fail(cant_open, path);
  int ok = check_header(f, type, path, function);
  if (ok) {
    bytes->resize(static_cast<std::size_t>(size));
    // The header check has moved the file position, and the caller wants the whole image with its
    // header, so reading starts again at byte 0.
    std::rewind(f);
    ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size() ? 1 : fail(SVF_S_CANT_READ, path);
  }
  std::fclose(f);
  return ok;
}

void set_security(svf_tree_info_rec* info) {
  for (const pof_packet& p : info->packets) {
    // Packets are taken in file order, so if several have tag 5 the last one decides. The global
    // bit follows only when the record is svf_single_tree_info.
    if (p.tag != 5) continue;
    info->security_bit = p.value != 0;
    if (info == &svf_single_tree_info) svf_security_bit = info->security_bit;
  }
}

bool all_ones_default(const svf_device_tree& t) {
  // Only the first parameter record is consulted. The result picks the starting value of the
  // program data and the fuse buffer, and also how svf_mask_data treats bits whose two masks
  // differ.
  if (!svf_tree_info->uses_trees || t.pcf.params.empty()) return false;
  const ge_pcf_param& p = t.pcf.params[0];
  return (p.flags218() & 0x80) != 0 || p.word216() == 1;
}

// Columns are indexed by column number, so the table reaches the highest column of an array or
// exception field. Columns that no field covers stay in it as records without arrays. Each covered
// column gets one block of rows spanning all its fields: fields at rows 0 to 9 and 20 to 29 give
// first_row 0 and 30 rows, though rows_declared is only 20.
void build_array_columns(svf_device_tree& t) {
  std::uint32_t count = 0;
  for (const ge_pcf_entry& f : t.pcf.data)
    if (field_kind(f.flags) == kArray || field_kind(f.flags) == kException)
      count = std::max<std::uint32_t>(count, std::uint32_t{f.col} + f.n_cols);
  t.columns.assign(count, svf_column_rec{});
  std::vector<std::uint32_t> last(count, 0);
  for (const ge_pcf_entry& f : t.pcf.data) {
    if (field_kind(f.flags) != kArray && field_kind(f.flags) != kException) continue;
    for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c) {
      svf_column_rec& rec = t.columns[c];
      // An empty field must not pull first_row down, and rows_declared must stay 0 for a column
      // that has nothing but empty fields.
      if (f.n_rows == 0) continue;
      // rows_declared still being 0 marks the first field seen in this column; later fields can
      // only lower first_row.
      rec.first_row = rec.rows_declared == 0 ? f.row : std::min<std::uint32_t>(rec.first_row, f.row);
      last[c] = std::max<std::uint32_t>(last[c], std::uint32_t{f.row} + f.n_rows);
      rec.rows_declared += f.n_rows;
    }
  }
  for (std::uint32_t c = 0; c < count; ++c) {
    svf_column_rec& rec = t.columns[c];
    if (rec.rows_declared == 0) continue;
    rec.allocate(last[c] - rec.first_row);
    if (t.all_ones) std::fill(rec.prg_dat(), rec.prg_dat() + rec.row_count, 0xFFFF);
  }
}

// These columns are kept in lists, one record for each column of each field, so the record carries
// its own column number and two fields on one column give two records. Security columns get their
// mask as data, which sets every masked bit; silicon-ID columns get only the mask here.
void build_special_columns(svf_device_tree& t) {
  for (const ge_pcf_entry& f : t.pcf.data) {
    const FieldKind kind = field_kind(f.flags);
    if (kind != kSiliconId && kind != kSecurity) continue;
    for (std::uint32_t j = 0; j < f.n_cols; ++j) {
      svf_column_rec rec;
      rec.column = f.col + j;
      rec.first_row = f.row;
      rec.allocate(f.n_rows);
      std::fill(rec.prg_msk(), rec.prg_msk() + f.n_rows, f.mask);
      if (kind == kSecurity) std::fill(rec.prg_dat(), rec.prg_dat() + f.n_rows, f.mask);
      (kind == kSecurity ? t.security_columns : t.sid_columns).push_back(std::move(rec));
    }
  }
}

// The masks of one word under an exception field or entry.
void exception_rule(svf_device_tree& t, std::uint32_t column, std::int64_t row, std::uint16_t mask, bool program) {
  // Exceptions may name places outside the tree, and these are ignored.
  if (column >= t.columns.size()) return;
  svf_column_rec& c = t.columns[column];
  const std::int64_t k = row - c.first_row;
  if (!c.has_arrays() || k < 0 || k >= c.row_count) return;
  std::uint16_t &p = c.prg_msk()[k], &b = c.bck_msk()[k];
  // The two masks are left different for these bits, and svf_mask_data turns that into the
  // programmed value: 1 in a tree that starts at zeros, 0 in one that starts at ones.
  if (program) {
    p |= mask;
    b = static_cast<std::uint16_t>(b & ~mask);
  } else if (t.all_ones) {
    p |= mask;
    b |= mask;
  } else {
    p = static_cast<std::uint16_t>(p & ~mask);
    b = static_cast<std::uint16_t>(b & ~mask);
  }
}

// The part name of a device packet: its text up to the first NUL, at most
// 35 characters; a packet without data names nothing.
std::string device_name_of(const pof_packet& p) {
  if (p.data.empty()) return {};
  const char* text = reinterpret_cast<const char*>(p.data.data());
  return std::string(text, strnlen(text, std::min<std::size_t>(p.data.size(), 35)));
}

}  // namespace

// A null or empty path and a failed status call all give 0, so 0 means that no date is known.
std::time_t svf_file_date(const char* path) {
  struct stat st {};
  if (path == nullptr || *path == '\0' || ge_stat(path, &st) != 0) return 0;
  return st.st_mtime;
}

// A leading dot is dropped on both sides, so "jed" and ".jed" compare as equal. Callers test for 0
// as a match.
int svf_compare_ext(const char* path, const char* ext) {
  char own[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, own);
  const char* a = own[0] == '.' ? own + 1 : own;
  const char* b = ext[0] == '.' ? ext + 1 : ext;
  return ge_strcmp_paths(a, b);
}

// The image is 8 header bytes, a packet count from 1 to 32767, then the packets. All are parsed
// before any is judged, because the computed checksum is complete only after the last packet. The
// record's object_name must already be set, since every file message quotes it.
int svf_examine_object_image(const std::uint8_t* data, std::size_t size, svf_tree_info_rec* info) {
  const std::string& name = info->object_name;
  ge_crc_init(&svf_crc_register);
  PofReader in{data, size, 0, &svf_crc_register};
  const std::uint8_t* header;
  std::uint32_t count = 0;
  if (!in.take(8, &header) || !in.u32(&count) || count == 0 || count >= 0x8000) return fail(SVF_S_BAD_FILE, name);
  info->packet_count = count;
  info->packets.assign(count, pof_packet{});
  for (pof_packet& p : info->packets)
    if (!make_pof_structure(in, &p)) return fail(SVF_S_BAD_FILE, name);
  const std::uint16_t computed = ge_crc_get_value(&svf_crc_register);
  int tags[20] = {};
  for (const pof_packet& p : info->packets) {
    // Tags of 20 and above are kept in the record but not counted, which keeps the index inside
    // the array.
    if (p.tag < 20) ++tags[p.tag];
    // A stored checksum of 0 is accepted without comparison.
    if (p.tag == 8 && p.value != 0 && p.value != computed) return fail(SVF_S_BAD_FILE, name);
  }
  // The file must hold exactly one packet each of tags 1, 2 and 8, and at least one of tags 6, 7
  // or 17.
  if (tags[1] != 1 || tags[2] != 1 || tags[8] != 1 || tags[6] + tags[7] + tags[17] == 0)
    return fail(SVF_S_BAD_FILE, name);
  for (const pof_packet& p : info->packets) {
    if (p.tag != 2) continue;
    const std::string device = device_name_of(p);
    if (device.empty()) return fail(SVF_S_BAD_FILE, name);
    if (ge_mode_generic_part_name(GE_ALL_PARTS_MODE, device.c_str()) == nullptr)
      return svf_message(SVF_S_UNKNOWN_DEVICE, device.c_str()), 0;
    std::snprintf(info->device_name, sizeof info->device_name, "%s", device.c_str());
  }
  return 1;
}

// A JEDEC file is first converted to a temporary POF and a SOF is refused without a message. For
// an absolute path of any other type the extension is replaced by the POF one. Messages,
// object_name and object_date all use the user's own file and never the temporary one.
int svf_load_object_file(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  svf_tree_info_rec* info = svf_tree_info;
  char own[GE_PATH_SIZE + 8];
  std::snprintf(own, sizeof own, "%s", path);
  ge_convert_path_case(own);
  info->packets.clear();
  info->object_name.clear();
  info->object_date = 0;
  info->packet_count = 0;
  info->object_loaded = 0;
  std::string user, pof, temporary;
  if (svf_compare_ext(own, "jed") == 0) {
    user = is_absolute(own) ? std::string(own) : project_file(own, GE_FT_JED);
    if (!svf_convert_jedec_to_pof(user.c_str(), &temporary)) return 0;
    pof = temporary;
  } else if (svf_compare_ext(own, "sof") == 0) {
    return 0;
  } else {
    pof = is_absolute(own) ? svf_path_with_ext(own, GE_FT_POF) : project_file(own, GE_FT_POF);
    user = pof;
  }
  std::vector<std::uint8_t> bytes;
  int ok = 0;
  const long size = ge_file_size(pof.c_str());
  if (size > kLargestFile) {
    fail(SVF_S_CANT_READ, user);
  } else if (size < 0) {
    fail(SVF_S_CANT_OPEN, user);
  } else if (std::FILE* f = std::fopen(pof.c_str(), "rb"); f == nullptr) {
    fail(SVF_S_CANT_OPEN, user);
  } else {
    ok = check_header(f, GE_FT_POF, user, "svf_load_object_file");
    if (ok) {
      bytes.resize(static_cast<std::size_t>(size));
      std::rewind(f);
      ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size() ? 1 : fail(SVF_S_CANT_READ, user);
    }
    std::fclose(f);
    if (ok) {
      // The name is set before the examination, which holds a reference to it for its messages.
      info->object_name = user;
      ok = svf_examine_object_image(bytes.data(), bytes.size(), info);
    }
  }
  // The temporary file goes whether the read succeeded or not, before the failure return below.
  if (!temporary.empty()) {
    if (svf_debug_mode) svf_debug_message("Deleting temporary file: %s", temporary.c_str());
    std::remove(temporary.c_str());
    svf_release_temp_names();
  }
  if (!ok) return 0;
  info->object_date = svf_file_date(user.c_str());
  info->object_loaded = 1;
  set_security(info);
  return 1;
}

// The blocks are moved into the trees, one tree for each. Within a tree the order counts: all_ones
// is worked out from the moved-in parameters, and build_array_columns then fills the data by it.
// The masks are set last, when every column has its rows.
int svf_build_trees(std::vector<ge_pcf_image> blocks, const std::string& path) {
  svf_tree_info_rec* info = svf_tree_info;
  (void)path;
  info->tree_count = static_cast<std::uint32_t>(blocks.size());
  info->trees.assign(blocks.size(), svf_device_tree{});
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    svf_device_tree& t = info->trees[i];
    t.pcf = std::move(blocks[i]);
    t.all_ones = all_ones_default(t);
    build_array_columns(t);
    build_special_columns(t);
    // Only the first block's JEDEC map sizes the fuse buffer, which all trees of the record share.
    if (i != 0) continue;
    std::uint64_t fuses = 0;
    for (std::size_t k = 0; k < t.map_entries(); ++k) fuses += t.pcf.jedec_map[k].count;
    info->fuse_count = static_cast<std::uint32_t>(fuses);
    if (fuses == 0) continue;
    // The count is rounded up with room to spare: 16 fuses give 16 / 8 + 1 = 3 bytes and so do 17.
    info->fuse_bytes = info->fuse_count / 8 + 1;
    info->fuse_buffer.assign(info->fuse_bytes, t.all_ones ? 0xFF : 0x00);
  }
  svf_init_trees();
  return 1;
}

void svf_init_trees() {
  const char* v = ge_get_cfg("PROGRAMMER_PROG_EXCEP_BITS");
  // Exception bits are programmed unless the setting is "off" in any case; a missing setting
  // counts as on.
  const bool program = v == nullptr || strcasecmp(v, "off") != 0;
  for (svf_device_tree& t : svf_tree_info->trees) {
    for (const ge_pcf_entry& f : t.pcf.data) {
      const FieldKind kind = field_kind(f.flags);
      if (kind != kArray && kind != kException) continue;
      for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c)
        for (std::uint32_t r = f.row; r < std::uint32_t{f.row} + f.n_rows; ++r) {
          if (kind == kException) {
            exception_rule(t, c, r, f.mask, program);
            continue;
          }
          svf_column_rec& rec = t.columns[c];
          // The index stays in range because build_array_columns sized this column to span every
          // array field on it.
          rec.prg_msk()[r - rec.first_row] |= f.mask;
          rec.bck_msk()[r - rec.first_row] |= f.mask;
        }
    }
    // The separate exception entries come after all fields, so where they overlap a field they
    // have the last word.
    for (const ge_pcf_except& x : t.pcf.except) exception_rule(t, x.col, x.row, x.mask, program);
  }
}

int svf_load_control_file() {
  svf_tree_info_rec* info = svf_tree_info;
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, info->device_name);
  if (generic == nullptr) return 0;
  char path_buffer[GE_PATH_SIZE + 8];
  const bool exists = ge_get_exe_path(path_buffer, generic, ge_get_file_ext(GE_FT_PCF)) == 0;
  const std::string path = path_buffer;
  if (!exists) return fail(SVF_S_CANT_OPEN, path);
  // The old trees go before the new file is read, and part_type stays 0 until that read has
  // succeeded, so a failure leaves no mix of two parts.
  svf_free_all_trees(info, 0);
  info->part_type = 0;
  std::vector<std::uint8_t> bytes;
  if (!read_checked_file(path, GE_FT_PCF, SVF_S_CANT_OPEN, SVF_S_CANT_READ, "svf_load_control_file", &bytes)) return 0;
  info->part_type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, info->device_name);
  svf_set_device_programming_flags();
  std::vector<ge_pcf_image> blocks;
  if (ge_pcf_decode_blocks(bytes.data(), bytes.size(), &blocks) != GE_PCF_OK) {
    info->part_type = 0;
    return fail(SVF_S_CANT_READ, path);
  }
  svf_build_trees(std::move(blocks), path);
  info->control_name = path;
  for (char* c = info->device_name; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  info->control_date = svf_file_date(path.c_str());
  info->control_size = static_cast<int>(bytes.size());
  return 1;
}

// Tag 17 packets are copied over the default fuses and then mapped into tree 0 only. The other
// trees get their data from svf_update_tree.
int svf_init_prog_data() {
  svf_tree_info_rec* info = svf_tree_info;
  if (info->packet_count < 1 || info->packet_count > 0x7FFF) svf_internal_abort(kSource, "svf_init_prog_data");
  for (const pof_packet& p : info->packets) {
    if (p.tag != 17) continue;
    // A data packet that says it carries no data is a damaged file.
    if ((p.flags & 1) == 0) return fail(SVF_S_BAD_FILE, info->object_name);
    // A packet without bits would make the last-byte calculation below subtract 1 from its start.
    if (p.bits == 0) continue;
    // Whole bytes are copied, from the one that holds the first bit to the one that holds the
    // last. With start 16 and 20 bits, from is 2 and to is (16 + 20 - 1) / 8 = 4, so three bytes
    // go in. The 64-bit sum cannot wrap.
    const std::size_t from = p.start / 8, to = (std::uint64_t{p.start} + p.bits - 1) / 8;
    for (std::size_t b = from, k = 0; b <= to && b < info->fuse_buffer.size() && k < p.data.size(); ++b, ++k)
      info->fuse_buffer[b] = p.data[k];
  }
  if (!info->trees.empty()) svf_map_jed_to_tree(0);
  return 1;
}

// The globals set here point into the record's trees and go stale when those are rebuilt. svf_tree
// must be set first, or the call returns 0. The map cursor returns to fuse 0, because
// svf_get_jedec_info continues from where it last stopped.
int svf_select_tree(int n) {
  svf_tree_info_rec* info = svf_tree_info;
  if (svf_tree == nullptr || n < 0 || static_cast<std::uint32_t>(n) >= info->tree_count) return 0;
  svf_selected = &info->trees[static_cast<std::size_t>(n)];
  svf_col = svf_selected->columns.data();
  svf_max_column = static_cast<int>(svf_selected->columns.size());
  svf_jedec_index = 0;
  svf_jedec_addr = 0;
  return 1;
}

// The order is fixed: the object file names the device, the device picks the control file, and its
// trees must exist before fuses can be mapped. Parts without trees skip the fuse step. Any failure
// clears the names and frees the trees, so no half-built state stays in the record.
int svf_generate_tree(const char* path) {
  svf_tree_info_rec* info = svf_tree_info;
  int ok = svf_load_object_file(path);
  if (ok) ok = svf_load_control_file();
  if (ok && info->uses_trees) ok = svf_init_prog_data();
  if (!ok) {
    info->object_loaded = 0;
    info->object_name.clear();
    info->device_name[0] = '\0';
    svf_free_all_trees(info, 1);
    return 0;
  }
  svf_tree = info->trees.data();
  svf_jedbuf = &info->fuse_buffer;
  info->current_tree = 0;
  if (!svf_select_tree(0)) svf_internal_abort(kSource, "svf_generate_tree");
  // Tree 0 already holds the design. This applies its masks, writes the result back to the fuse
  // buffer and fills the other trees from there.
  svf_update_tree(0);
  if (svf_debug_mode && svf_cfg_on("PROGRAMMER_DUMP_TREE")) svf_dump_tree(0);
  return 1;
}
