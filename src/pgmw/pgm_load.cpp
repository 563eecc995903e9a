// Programming-file loading and tree generation: a POF (a JEDEC file through
// a temporary POF, or an SRAM object file through the programming-file
// converter) read into the record's packets with its CRC checked, the
// part's control file read into the trees, the packets decoded into them;
// the selected tree, the trees kept equal through the fuse buffer, the
// release of everything, and the reload of a file that changed on disk.

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "genlib/ge_crc.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "l2p/l2p.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_internal.h"

// Loads a programming file into the record pgm_tree_info points to and builds the device trees
// from it. pgm_generate_tree drives the sequence: object file, control file, program data,
// selection of tree 0, then the copying of its data to the other trees; a failure at any step
// releases the whole record. The loader picks its path by file extension, and the POF path reads
// packets through a cursor that computes the CRC as it goes. The global pointers below are views
// into the selected tree: pgm_select_tree sets them and pgm_forget_tree_view must clear them
// before the trees are freed.
pgm_tree_info_rec pgm_single_tree_info;
pgm_tree_info_rec* pgm_tree_info = &pgm_single_tree_info;
device_tree* pgm_tree = nullptr;
pgm_bytes* pgm_jedbuf = nullptr;
device_tree* pgm_selected_tree = nullptr;
column_record* pgm_col = nullptr;
std::uint32_t pgm_max_column = 0;
const pcfhdr* pgm_header = nullptr;
const pcfdata* pgm_fields = nullptr;
const std::uint16_t* pgm_sid_values = nullptr;
const pgm_param_record* pgm_params = nullptr;
const jedec_map_entry* pgm_jedec_table = nullptr;
// These two move together: pgm_jedec_addr is the number of the first fuse covered by map entry
// pgm_jedec_ptr. Changing one without the other makes pgm_get_jedec_info locate fuses wrongly.
std::size_t pgm_jedec_ptr = 0;
std::uint32_t pgm_jedec_addr = 0;
int pgm_security_bit = 0;
int pgm_pof_has_vectors = 0;
unsigned pgm_pass_count = 0, pgm_fail_count = 0;
unsigned short pgm_crc_register = 0;
pgm_window_hooks pgm_window = {};

namespace {

// Files of 1048575 bytes or more are refused before they are loaded; the same figure bounds the
// data packet of an SRAM object file.
constexpr long kLargestFile = 0xFFFFF;

int fail(msg_id id, const std::string& path) {
  pgm_message(id, path.c_str());
  return 0;
}

void redraw(void (*hook)(), const pgm_tree_info_rec& info) {
  // The window shows the single-device record, so work on another record must not redraw it. A
  // hook may be null.
  if (hook != nullptr && &info == &pgm_single_tree_info) hook();
}

// A cursor over a POF image that feeds every byte it takes to the CRC.
struct Reader {
  const std::uint8_t* data;
  std::size_t size, pos;

  bool take(std::size_t n, const std::uint8_t** p, bool feed = true) {
    // pos never passes size, so the subtraction cannot wrap, whereas pos + n could for a huge
    // length. A refused take moves nothing and feeds nothing to the CRC.
    if (n > size - pos) return false;
    *p = data + pos;
    if (feed) ge_crc_update(&pgm_crc_register, data + pos, n);
    pos += n;
    return true;
  }
  bool value(int n, std::uint32_t* v, bool feed = true) {
    const std::uint8_t* p;
    if (!take(static_cast<std::size_t>(n), &p, feed)) return false;
    *v = pgm_le(p, n);
    return true;
  }
  bool bytes(std::size_t n, pgm_bytes* out) {
    const std::uint8_t* p;
    if (!take(n, &p)) return false;
    out->assign(p, p + n);
    return true;
  }
};

// The leading fields of a packet's data by tag: their bytes (fixed-size
// tags hold exactly them).
std::size_t head_size(std::uint16_t tag) {
  // The sizes match what make_pof_structure reads: tag 6 has four 2-byte words, tag 7 six, and
  // tags 17 and 19 have 4 + 2 + 4 + 2 = 12 bytes. For other tags the whole packet goes to data.
  switch (tag) {
    case 4: case 5: case 8: case 18: return 2;
    case 9: return 2;
    case 10: return 4;
    case 6: return 8;
    case 7: return 12;
    case 17: case 19: return 12;
    default: return 0;
  }
}

// Tag 9 also leads with 2 bytes but is left out here, as more data may follow them.
bool fixed_size(std::uint16_t tag) { return tag == 4 || tag == 5 || tag == 8 || tag == 18; }

// Reads one packet; false for a packet shorter than its leading fields, a
// fixed-size packet of another length, or one that runs past the file.
bool make_pof_structure(Reader& in, pof_packet* p) {
  std::uint32_t tag;
  if (!in.value(2, &tag) || !in.value(4, &p->length)) return false;
  p->tag = static_cast<std::uint16_t>(tag);
  const std::size_t head = head_size(p->tag);
  // The length comes from the file, so it is checked against the bytes left before anything of
  // that size is allocated. Requiring at least head bytes keeps length - head below from wrapping.
  if (p->length > in.size - in.pos || p->length < head || (fixed_size(p->tag) && p->length != 2)) return false;
  std::uint32_t v = 0;
  switch (p->tag) {
    // The packet that stores the CRC keeps its value out of the computation, since a sum cannot
    // cover itself; its tag and length are still fed.
    case 8: if (!in.value(2, &p->value, false)) return false; break;
    case 4: case 5: case 18: case 9: if (!in.value(2, &p->value)) return false; break;
    case 10: if (!in.value(4, &p->value)) return false; break;
    case 6: case 7:
      for (std::size_t k = 0; k < head / 2; ++k) {
        if (!in.value(2, &v)) return false;
        p->head[k] = static_cast<std::uint16_t>(v);
      }
      break;
    case 17: case 19:
      if (!in.value(4, &p->start) || !in.value(2, &v)) return false;
      p->word = static_cast<std::uint16_t>(v);
      if (!in.value(4, &p->bits) || !in.value(2, &v)) return false;
      p->flags = static_cast<std::uint16_t>(v);
      break;
    default: break;
  }
  return in.bytes(p->length - head, &p->data);
}

// The part name of a device packet: its text up to the first zero byte,
// at most 35 characters.
std::string device_name_of(const pof_packet& p) {
  const char* text = reinterpret_cast<const char*>(p.data.data());
  return p.data.empty() ? std::string() : std::string(text, strnlen(text, std::min<std::size_t>(p.data.size(), 35)));
}

int read_packets(const std::uint8_t* data, std::size_t size, pgm_tree_info_rec* info) {
  const std::string& name = info->file_name;
  // The CRC register is global and every take adds to it, so it has to be reset before the first
  // byte. The 8 header bytes and the count are part of the sum.
  ge_crc_init(&pgm_crc_register);
  Reader in{data, size, 0};
  const std::uint8_t* header;
  std::uint32_t count = 0;
  if (!in.take(8, &header) || !in.value(4, &count) || count == 0 || count > 0x7FFF) return fail(PGM_S_BAD_FILE, name);
  info->packet_count = count;
  info->packets.assign(count, pof_packet{});
  for (pof_packet& p : info->packets)
    if (!make_pof_structure(in, &p)) return fail(PGM_S_BAD_FILE, name);
  return 1;
}

// Drops the record's programming file.
void drop_file(pgm_tree_info_rec& info) {
  pgm_vector<pof_packet>().swap(info.packets);
  info.file_name.clear();
  info.file_date = 0;
  info.packet_count = 0;
  info.file_loaded = 0;
}

void set_security(pgm_tree_info_rec& info) {
  // When several packets have tag 5, the last one decides.
  for (const pof_packet& p : info.packets) {
    if (p.tag != 5) continue;
    info.security_bit = p.value != 0;
    if (&info == &pgm_single_tree_info) {
      pgm_security_bit = info.security_bit;
      if (pgm_window.set_security_box) pgm_window.set_security_box(pgm_security_bit);
    }
  }
}

// Reads and examines the POF at `pof`; messages name `user` (the JEDEC
// file for a conversion).
int read_pof(const std::string& pof, const std::string& user, pgm_tree_info_rec& info) {
  const long size = ge_file_size(pof.c_str());
  if (size < 0) return fail(PGM_S_CANT_OPEN, user);
  // The size is tested before loading, so an oversized file never reaches memory.
  if (size >= kLargestFile) return fail(PGM_S_CANT_READ, user);
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(pof, bytes)) return fail(PGM_S_CANT_OPEN, user);
  int version = 0;
  switch (ge_check_header_bytes(bytes.data(), bytes.size(), GE_FT_POF, &version)) {
    case GE_HEADER_OK: break;
    case GE_HEADER_READ_ERROR: return fail(PGM_S_CANT_READ, user);
    case GE_HEADER_OTHER_TYPE: return fail(PGM_S_BAD_FILE, user);
    case GE_HEADER_BAD_VERSION: return fail(PGM_S_BAD_VERSION, user);
    default: pgm_internal_error("pgmfile", "pgm_load_object_file");
  }
  // Set before the examination, because pgm_examine_object_file takes the name for its messages
  // from the record.
  info.file_name = user;
  int has_vectors = 0;
  if (!pgm_examine_object_file(bytes.data(), bytes.size(), &info, &has_vectors)) return 0;
  // This can only raise the flag; pgm_load_object_file clears it at the start of each load.
  if (has_vectors && &info == &pgm_single_tree_info) pgm_pof_has_vectors = 1;
  return 1;
}

// The SOF's configuration checksum: the data bytes of `bits` bits, the
// last one cut to its bits.
std::int32_t sof_checksum(const std::vector<std::uint8_t>& data, std::uint32_t bits) {
  std::int32_t sum = 0;
  // The first 12 bytes are the packet's leading fields, so configuration data starts at index 12.
  // The count is cut to the data present, and a packet of 12 bytes or fewer sums to 0.
  const std::size_t whole = std::min<std::size_t>(bits / 8, data.size() > 12 ? data.size() - 12 : 0);
  for (std::size_t k = 0; k < whole; ++k) sum += data[12 + k];
  const unsigned r = bits % 8;
  // With 20 bits, two whole bytes are summed, r is 4 and the mask 0x0F takes the low four bits of
  // the third. If the whole bytes were cut short, there is no partial byte to add.
  if (r != 0 && 12 + whole < data.size() && whole == bits / 8) sum += data[12 + whole] & (0xFFu >> (8 - r));
  return sum;
}

// Copies the converter's chain of buffers into the record's SRAM data.
int take_bitstream(l2p_chunk* first, std::uint32_t bits, pgm_tree_info_rec& info) {
  if (bits == 0) pgm_internal_error("pgmfile2", "pgm_load_sram_data");
  try {
    // A last partial byte gets a byte of its own: 20 bits take 3 bytes.
    info.sram_data.assign(bits / 8 + (bits % 8 ? 1 : 0), 0);
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  info.sram_bits = bits;
  std::size_t at = 0;
  for (l2p_chunk* c = first; c != nullptr && at < info.sram_data.size(); c = c->next) {
    // The last buffer may hold more than is needed, so the copy is cut to the room left.
    const std::size_t n = std::min<std::size_t>(c->size, info.sram_data.size() - at);
    std::memcpy(info.sram_data.data() + at, c->data, n);
    at += n;
  }
  if (at < info.sram_data.size()) pgm_internal_error("pgmfile2", "pgm_load_sram_data");
  return 1;
}

}  // namespace

bool pgm_is_absolute(const char* name) { return name != nullptr && name[0] == '/'; }

std::string pgm_project_file(const char* name, int type) {
  char base[GE_PATH_SIZE + 8];
  // Only the base name is kept: a directory or extension in name is dropped and replaced.
  // pgm_path_with_ext keeps the directory instead.
  ge_splitpath(name, nullptr, nullptr, base, nullptr);
  char out[GE_PATH_SIZE + 8];
  ge_get_src_path(out, base, ge_get_file_ext(type));
  return ge_convert_path_case(out);
}

std::string pgm_path_with_ext(const std::string& path, int type) {
  char out[GE_PATH_SIZE + 8];
  std::snprintf(out, sizeof out, "%s", path.c_str());
  ge_add_ext(out, ge_get_file_ext(type));
  return ge_convert_path_case(out);
}

std::int64_t pgm_file_date(const char* path) {
  struct stat st {};
  // A date of 0 is never later than a recorded one, so the reload checks treat a file that has
  // vanished as unchanged.
  if (path == nullptr || *path == '\0' || ge_stat(path, &st) != 0) return 0;
  return st.st_mtime;
}

int pgm_compare_ext(const char* path, const char* ext) {
  char own[GE_EXT_SIZE + 2];
  ge_splitpath(path, nullptr, nullptr, nullptr, own);
  const char* a = own[0] == '.' ? own + 1 : own;
  const char* b = ext[0] == '.' ? ext + 1 : ext;
  return ge_strcmp_paths(a, b);
}

int pgm_examine_object_file(const std::uint8_t* data, std::size_t size, pgm_tree_info_rec* info, int* has_vectors) {
  const std::string name = info->file_name;
  try {
    if (!read_packets(data, size, info)) return 0;
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  const std::uint16_t computed = ge_crc_get_value(&pgm_crc_register);
  int tags[20] = {};
  const pof_packet* device = nullptr;
  std::uint32_t stored = 0;
  for (const pof_packet& p : info->packets) {
    // Tags come from the file and may exceed the array, so larger ones are not counted.
    if (p.tag < 20) ++tags[p.tag];
    if (p.tag == 2) device = &p;
    if (p.tag == 8) stored = p.value;
  }
  // A stored value of 0 turns the comparison off. In debug mode a mismatch is reported and loading
  // goes on, unless the caller has checks_crc_always set.
  if (stored != 0 && stored != computed) {
    if (!pgm_in_debug_mode() || pgm_caller_in_use().checks_crc_always) return fail(PGM_S_BAD_FILE, name);
    pgm_message(PGM_D_CRC, static_cast<unsigned>(stored), static_cast<unsigned>(computed));
  }
  // Exactly one packet each of tags 1, 2 and 8 is required, and at least one of tags 6, 7 or 17.
  // This also ensures device is not null below.
  if (tags[1] != 1 || tags[2] != 1 || tags[8] != 1 || tags[6] + tags[7] + tags[17] == 0) return fail(PGM_S_BAD_FILE, name);
  const std::string part = device_name_of(*device);
  if (part.empty()) return fail(PGM_S_BAD_FILE, name);
  if (ge_mode_generic_part_name(GE_ALL_PARTS_MODE, part.c_str()) == nullptr) {
    pgm_message(PGM_S_UNKNOWN_PART, part.c_str());
    return 0;
  }
  std::snprintf(info->part_name, sizeof info->part_name, "%s", part.c_str());
  if (has_vectors != nullptr) *has_vectors = tags[9] == 1 && tags[10] == 1;
  return 1;
}

int pgm_load_object_file(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  pgm_tree_info_rec& info = *pgm_tree_info;
  // The old file goes first, so a failed load never leaves its packets beside a new name.
  drop_file(info);
  if (&info == &pgm_single_tree_info) pgm_pof_has_vectors = 0;
  std::string user, pof, temporary;
  if (pgm_compare_ext(name, ge_get_file_ext(GE_FT_JED)) == 0) {
    // user stays the JEDEC file while the temporary POF is read, so messages, the recorded date
    // and later reloads follow the file the user knows.
    user = pgm_is_absolute(name) ? std::string(name) : pgm_project_file(name, GE_FT_JED);
    if (!pgm_convert_jedec_to_pof(user.c_str(), &temporary)) return 0;
    pof = temporary;
  } else if (pgm_compare_ext(name, ge_get_file_ext(GE_FT_SOF)) == 0) {
    return pgm_caller_in_use().loads_sram_files ? pgm_load_sram_data(name) : 0;
  } else {
    pof = pgm_is_absolute(name) ? pgm_path_with_ext(name, GE_FT_POF) : pgm_project_file(name, GE_FT_POF);
    user = pof;
  }
  const int ok = read_pof(pof, user, info);
  // Runs whether or not the read succeeded, so ok is tested only afterwards; an earlier return
  // would leave the temporary file behind.
  if (!temporary.empty()) {
    pgm_debug_message("Deleting temporary file: %s", temporary.c_str());
    std::remove(temporary.c_str());
    pgm_release_temp_name(temporary);
  }
  if (!ok) return 0;
  info.file_date = pgm_file_date(info.file_name.c_str());
  info.file_loaded = 1;
  set_security(info);
  redraw(pgm_window.update_filename, info);
  return 1;
}

int pgm_get_sof_part_name(const char* name) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  const std::string path = pgm_project_file(name, GE_FT_SOF);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string part;
  bool part_found = false, data_found = false;
  std::int32_t checksum = 0;
  if (f != nullptr && ge_fread_header(f, GE_FT_SOF) == 0) {
    std::uint8_t word[6];
    std::uint32_t count = std::fread(word, 1, 4, f) == 4 ? pgm_le(word, 4) : 0;
    // Walks the packets without loading the whole file and stops once both the part name and the
    // configuration data have been seen, in either order.
    for (std::uint32_t k = 0; k < count && !(part_found && data_found); ++k) {
      if (std::fread(word, 1, 6, f) != 6) break;
      const unsigned tag = pgm_le(word, 2);
      const std::uint32_t length = pgm_le(word + 2, 4);
      if (tag == 2) {
        // With at most 32 characters read into 33 zeroed bytes, the text is always terminated.
        if (length > 32) break;
        char text[33] = {};
        if (std::fread(text, 1, length, f) != length) break;
        part = text;
        info.part_type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, text);
        part_found = info.part_type != 0;
      } else if (tag == 17 && !data_found) {
        // Marked at the first data packet, so a later one falls through to the seek below and the
        // checksum comes from the first alone.
        data_found = true;
        if (length > static_cast<std::uint32_t>(kLargestFile)) break;
        std::vector<std::uint8_t> data(length);
        // The bit count lies at offset 6, after the 4-byte start and a 2-byte word.
        if (std::fread(data.data(), 1, length, f) == length && length >= 12) checksum = sof_checksum(data, pgm_le(&data[6], 4));
      } else if (std::fseek(f, static_cast<long>(length), SEEK_CUR) != 0) {
        break;
      }
    }
  }
  if (f != nullptr) std::fclose(f);
  if (part_found && data_found) {
    if (checksum != 0) info.checksum = checksum;
    std::snprintf(info.part_name, sizeof info.part_name, "%s", part.c_str());
    return 1;
  }
  info.part_name[0] = '\0';
  info.part_type = 0;
  return 0;
}

int pgm_load_sram_data(const char* name) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  pgm_bytes().swap(info.sram_data);
  info.sram_bits = 0;
  // All flags are cleared first and file_loaded is set again only at the end, so a failure on the
  // way leaves the record marked as not loaded.
  info.file_loaded = info.pcf_loaded = info.fuse_mapped = info.sram_part = info.no_functional_test = 0;
  const std::string path = pgm_project_file(name, GE_FT_SOF);
  if (ge_file_size(path.c_str()) < 0) return fail(PGM_S_CANT_OPEN, path);
  const char* names[1] = {path.c_str()};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0, spare = 0;
  if (l2p_generate_bitstream(names, 1, &first, &bits, &spare) != 0) return 0;
  int ok = 0;
  try {
    ok = take_bitstream(first, bits, info);
  } catch (...) {
    l2p_free_bitstream(&first);
    throw;
  }
  l2p_free_bitstream(&first);
  if (!ok) return 0;
  if (!pgm_get_sof_part_name(name)) return fail(PGM_S_CANT_READ, path);
  info.file_loaded = info.sram_part = 1;
  info.file_name = path;
  info.file_date = pgm_file_date(path.c_str());
  redraw(pgm_window.update_filename, info);
  return 1;
}

int pgm_select_tree(int n) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  // The casts turn a negative n into a huge number, which these tests refuse as well.
  if (info.trees.empty() || static_cast<std::uint32_t>(n) >= info.tree_count ||
      static_cast<std::size_t>(n) >= info.trees.size())
    return 0;
  device_tree& t = info.trees[static_cast<std::size_t>(n)];
  pgm_tree = info.trees.data();
  pgm_jedbuf = &info.fuse_buffer;
  pgm_selected_tree = &t;
  // The views point into the tree's own vectors, so the tree must be selected again after any of
  // them is resized.
  pgm_col = t.columns.data();
  pgm_max_column = static_cast<std::uint32_t>(t.columns.size());
  pgm_header = &t.header;
  pgm_fields = t.data_blocks.data();
  pgm_sid_values = t.sid_values.data();
  pgm_params = t.params.empty() ? nullptr : t.params.data();
  pgm_jedec_table = t.jedec_map.empty() ? nullptr : t.jedec_map.data();
  // The fuse cursor refers to the map of the tree selected before, so it starts over with the new
  // map.
  pgm_jedec_ptr = 0;
  pgm_jedec_addr = 0;
  return 1;
}

void pgm_forget_tree_view(const pgm_tree_info_rec* info) {
  // If another record is current, the views belong to its trees and must stay.
  if (info != pgm_tree_info) return;
  pgm_tree = nullptr;
  pgm_jedbuf = nullptr;
  pgm_selected_tree = nullptr;
  pgm_col = nullptr;
  pgm_max_column = 0;
  pgm_header = nullptr;
  pgm_fields = nullptr;
  pgm_sid_values = nullptr;
  pgm_params = nullptr;
  pgm_jedec_table = nullptr;
  pgm_jedec_ptr = 0;
  pgm_jedec_addr = 0;
}

int pgm_update_tree(int n) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  // Without fuse mapping there is no fuse buffer to carry data between trees, so nothing is to be
  // done.
  if (!info.fuse_mapped) return 1;
  pgm_mask_data(n);
  // Tree n is the source: its data fills the fuse buffer, from which the loop then rewrites every
  // other tree. Tree n itself is skipped.
  int fits = pgm_map_tree_to_jed(n);
  for (std::size_t i = 0; i < info.trees.size(); ++i) {
    if (static_cast<int>(i) == n) continue;
    // The call stands before fits on purpose: with fits first, one failure would short-circuit the
    // rest and leave the remaining trees with old data.
    fits = pgm_map_jed_to_tree(static_cast<int>(i)) && fits;
    pgm_mask_data(static_cast<int>(i));
  }
  return fits;
}

pgm_tree_info_rec* pgm_free_all_trees(pgm_tree_info_rec* info, int all) {
  pgm_forget_tree_view(info);
  pgm_vector<device_tree>().swap(info->trees);
  info->pcf_name.clear();
  info->pcf_date = info->pcf_size = 0;
  pgm_bytes().swap(info->fuse_buffer);
  info->fuse_count = info->fuse_bytes = 0;
  info->tree_count = 0;
  // Without all, the loaded file stays: packets, names and SRAM data are kept and just the trees
  // and the fuse buffer go.
  if (!all) return info;
  pgm_bytes().swap(info->sram_data);
  info->sram_bits = 0;
  pgm_vector<pof_packet>().swap(info->packets);
  info->file_name.clear();
  info->part_name[0] = '\0';
  info->file_date = 0;
  info->packet_count = 0;
  return info;
}

int pgm_generate_tree(const char* name, int load) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  int result = 1;
  if (load) {
    result = pgm_load_object_file(name);
    pgm_pass_count = pgm_fail_count = 0;
    if (pgm_window.update_counter) pgm_window.update_counter();
  } else {
    // Without load, name is a part name rather than a file, and the trees are built with no
    // programming file behind them.
    std::snprintf(info.part_name, sizeof info.part_name, "%s", name != nullptr ? name : "");
  }
  if (result == 1) {
    if (!load) {
      drop_file(info);
      redraw(pgm_window.update_filename, info);
    }
    result = pgm_load_control_file();
  }
  // Packets are decoded into the trees only after the control file has built them, and only for a
  // loaded file of a fuse-mapped part.
  if (result == 1 && info.file_loaded && info.fuse_mapped) result = pgm_init_prog_data();
  if (result == 1) {
    info.current_tree = 0;
    if (!pgm_select_tree(0)) pgm_internal_error("pgmfile", "pgm_generate_tree");
    if (!pgm_update_tree(0)) {
      pgm_message(PGM_S_BAD_FILE, (info.file_name.empty() ? info.pcf_name : info.file_name).c_str());
      result = 0;
    }
  }
  if (result == 1) {
    pgm_compute_checksum();
    if (pgm_in_debug_mode()) pgm_caller_in_use().dump_tree();
    return 1;
  }
  // pgm_free_all_trees does not touch these flags, so they are cleared here; otherwise the emptied
  // record would still count as loaded.
  info.file_loaded = info.pcf_loaded = 0;
  info.checksum = 0;
  pgm_free_all_trees(&info, 1);
  redraw(pgm_window.update_filename, info);
  redraw(pgm_window.update_part_name, info);
  redraw(pgm_window.update_checksum, info);
  return 0;
}

int pgm_check_reload_pof() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (!info.file_loaded || pgm_file_date(info.file_name.c_str()) <= info.file_date) return 0;
  // A copy is needed because loading clears info.file_name, and a pointer into it would no longer
  // be valid while the name is still in use.
  const std::string name = info.file_name;
  pgm_debug_message("Reloading file: %s", name.c_str());
  return pgm_generate_tree(name.c_str(), 1);
}

int pgm_check_reload_sof() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (!info.file_loaded || pgm_file_date(info.file_name.c_str()) <= info.file_date) return 0;
  const std::string name = info.file_name;
  pgm_debug_message("Reloading file: %s", name.c_str());
  // This loads the bitstream and part name again but does not rebuild the trees, unlike
  // pgm_check_reload_pof.
  return pgm_load_sram_data(name.c_str());
}

void pgm_l2p_update(const char* path) {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  // With no file loaded, the design's own POF is the one waited for; a path that matches neither
  // is ignored.
  const std::string target = info.file_loaded ? info.file_name : pgm_project_file(ge_get_design_name(), GE_FT_POF);
  if (ge_strcmp_paths(path, target.c_str()) != 0) return;
  if (pgm_generate_tree(path, 1)) pgm_debug_message("Loaded new file generated by L2P: %s", path);
}
