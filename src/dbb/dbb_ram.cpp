// Memories: every RAM record of the built database is checked against the
// target device, against the shape its slices must have and against the
// connections its kind needs; then the memories that start with contents
// get a RAM_CONTENT record filled from their memory initialisation file or
// Intel HEX file.  After smart recompilation reloaded a database, the
// contents are read again into the records it holds.

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_hex.h"
#include "genlib/ge_mif.h"
#include "genlib/ge_path.h"

namespace {

constexpr std::uint32_t kRamConfigBits[] = {0x01, 0x02, 0x04, 0x08};
constexpr std::uint32_t kRamRom = 0x02;
constexpr std::uint32_t kRamFromFile = 0x04;
constexpr std::uint32_t kRamInputRegisters = 0x10 | 0x20 | 0x40;
constexpr std::uint32_t kRamOutputRegister = 0x80;
constexpr int kSliceD = 0, kSliceClki = 1, kSliceClko = 2, kSliceWe = 3, kSliceBe = 4, kSliceA0 = 6;
constexpr int kAddressInputs = 11;
constexpr int kSectionChip = 2;
constexpr std::uint32_t kTraceMark = 0x1;

const std::uint32_t dbb_array_two_to_the[14] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};

// 2 to the n for any n a file may hold: 0 below 0, beyond every depth above 62.
std::uint64_t depth_of(std::int32_t n) {
  if (n < 0) return 0;
  return n > 62 ? UINT64_MAX : std::uint64_t{1} << n;
}

db_ram* ram_of(std::int32_t ram) {
  db_ram* rec = dbb_rec<db_ram>(ram, {DBRT_RAM});
  DBB_ASSERT(rec != nullptr);
  return rec;
}

// The slice entries of a memory: the first count - 1 words after the record,
// which must lie inside it.
std::vector<std::int32_t> slices_of(std::int32_t ram) {
  const db_ram* rec = ram_of(ram);
  const std::uint32_t size = db_record_size(ram);
  const std::int64_t room = size > sizeof(db_ram) ? (size - sizeof(db_ram)) / 4 : 0;
  const std::int64_t entries = static_cast<std::int64_t>(rec->count) - 1;
  if (entries < 0) return {};
  DBB_ASSERT(entries <= room);
  const std::int32_t* words = db_tail<std::int32_t>(rec);
  return std::vector<std::int32_t>(words, words + entries);
}

db_ram_slice* slice_of(std::int32_t id) {
  db_ram_slice* rec = dbb_rec<db_ram_slice>(id, {DBRT_RAM_SLICE});
  DBB_ASSERT(rec != nullptr);
  return rec;
}

std::string path_of(std::int32_t id) { return dbb_get_object_hpath_of_id(id); }

std::string port_name(int input) {
  const char* name = db_stub_name(DBRT_RAM_SLICE, input);
  return name != nullptr ? name : "";
}

// The deepest slice the device allows: the bits of a block over its narrowest word.
std::int64_t device_depth() {
  const int narrowest = dbb_ddf.ram_hdr.spare1[0] > 0 ? dbb_ddf.ram_hdr.spare1[0] : 1;
  return dbb_ddf.ram_hdr.max_bits / narrowest;
}

// The device's memory-block input BE may only be left open or tied to VCC.
bool device_forbids_byte_enable() {
  if (dbb_ddf.ec_ports == nullptr || dbb_ddf.ec_port_count <= kSliceBe) return false;
  const auto flags = static_cast<std::uint16_t>(dbb_ddf.ec_ports[kSliceBe].w[4]);
  return (flags & 0x1) == 0 && (flags & 0x2) != 0;
}

void slice_error(msg_id id, std::int32_t ram, std::int32_t slice, int input, const std::string& last) {
  db_locate(ram);
  db_locate(slice);
  dbb_check_error(id, path_of(slice).c_str(), port_name(input).c_str(), last.c_str());
}

// A shape rule broken: the memory record is not what an extractor writes.
[[noreturn]] void broken_shape(std::int32_t id, const char* rule, int line) {
  dbb_trace_text(rule, path_of(id).c_str());
  dbb_internal_error(__FILE__, line);
}

// The source of an input seen through wires and inverters.
std::int32_t traced(const db_ram_slice* slice, int input) {
  return dbb_abs(dbb_trace_through_not_wires(slice->source[input]));
}

bool same_address(const db_ram_slice* a, const db_ram_slice* b) {
  for (int k = 0; k < kAddressInputs; ++k)
    if (traced(a, kSliceA0 + k) != traced(b, kSliceA0 + k)) return false;
  return true;
}

// One warning for the slices that differ from their reference slice.
template <class Differs>
void warn_if(std::int32_t ram, const std::vector<std::int32_t>& slices, msg_id id, Differs differs) {
  bool any = false;
  for (std::size_t k = 0; k < slices.size(); ++k) {
    if (!differs(k)) continue;
    db_locate(slices[k]);
    any = true;
  }
  if (!any) return;
  db_locate(ram);
  dbb_message(id);
}

bool is_mif(const char* ext) {
  return ext[0] == '.' && strcasecmp(ext + 1, ge_get_file_ext(GE_FT_MIF)) == 0;
}

bool is_hex(const char* ext) {
  return ext[0] == '.' && strcasecmp(ext + 1, ge_get_file_ext(GE_FT_HEX)) == 0;
}

// The memory file of a RAM record placed in the project's source directory.
struct ram_file {
  char path[GE_PATH_SIZE] = "";
  char drive[GE_DRIVE_SIZE] = "";
  char dir[GE_DIR_SIZE] = "";
  char name[GE_BASE_SIZE] = "";
  char ext[GE_EXT_SIZE] = "";
};

ram_file resolve_file(std::int32_t ram) {
  ram_file f;
  const std::string name = dbb_string(ram, ram_of(ram)->file_name);
  ge_get_src_path(f.path, name.c_str(), nullptr);
  ge_splitpath(f.path, f.drive, f.dir, f.name, f.ext);
  return f;
}

// Reads the file into the content bytes; false after the reader's errors.
// A file that cannot be opened fails here: the memory must not be used with
// contents it never got.
bool read_file(std::int32_t ram, const ram_file& f, unsigned char* content, unsigned bytes) {
  const int fd = ::open(f.path, O_RDONLY);
  if (fd < 0) return false;
  ::close(fd);
  const db_ram* rec = ram_of(ram);
  const auto words = static_cast<unsigned>(rec->num_words);
  const int width = rec->data_width;
  if (is_mif(f.ext))
    return ge_mif_read_file(f.path, words, width, bytes, dbb_ram_error, dbb_ram_locate_error, content) != 0;
  return ge_hex_read_file(f.path, words, width, bytes, dbb_ram_error, dbb_ram_locate_error, content) != 0;
}

// The content bytes of a memory: its words times the bytes of a word.
unsigned content_bytes(std::int32_t ram) {
  const db_ram* rec = ram_of(ram);
  if (rec->num_words < 0 || rec->data_width < 0) broken_shape(ram, "Memory has a negative size", __LINE__);
  const std::uint64_t bytes = std::uint64_t{ge_ram_get_bytes_per_word(rec->data_width)} *
                              static_cast<std::uint64_t>(rec->num_words);
  if (bytes > 0x7FFF0000u) broken_shape(ram, "Memory is larger than a database record", __LINE__);
  return static_cast<unsigned>(bytes);
}

// Smart recompilation notices a memory file changed since this compile.
void content_read(const ram_file& f) {
  cmp_log_ram_content_file_time(dbb_get_file_time(f.path));
  dbb_trace_text("Read memory contents from", f.path);
}

void content_not_read(std::int32_t ram, const ram_file& f) {
  db_locate(ram);
  dbb_check_error(kDbbRamFile, f.path);
}

// One memory's new content record, filled from its file when it names one.
void read_one_content(std::int32_t ram) {
  const unsigned bytes = content_bytes(ram);
  const std::int32_t content = db_malloc_record(DBRT_RAM_CONTENT, sizeof(db_symbols) + bytes + 2);
  if (content == 0) dbb_fatal(kSyOutOfMemory);
  ++dbb_last_record;
  db_rec<db_symbols>(content)->length = static_cast<std::int32_t>(bytes + 1);
  ram_of(ram)->initial_content = content;
  if (ram_of(ram)->file_name == 0) {
    db_locate(ram);
    dbb_message(kDbbRamNoFile, path_of(ram).c_str());
    return;
  }
  const ram_file f = resolve_file(ram);
  if (!is_mif(f.ext) && !dbb_hex_file_name_ok(ram, f.path, f.drive, f.dir, f.name, f.ext)) return;
  if (read_file(ram, f, db_tail<unsigned char>(db_rec<db_symbols>(content)), bytes)) {
    content_read(f);
  } else {
    content_not_read(ram, f);
  }
}

}  // namespace

std::uint32_t dbb_next_power_of_two(std::uint32_t n) {
  std::uint32_t value = 2;
  while (value < n) {
    if (value == 0x80000000u) dbb_assertion_failed("count <= 32", __FILE__, __LINE__);
    value *= 2;
  }
  return value;
}

std::uint32_t dbb_two_to_the(int n) {
  if (n < 0 || n > 31) dbb_assertion_failed("n <= 31", __FILE__, __LINE__);
  if (n < 14) return dbb_array_two_to_the[n];
  return dbb_array_two_to_the[13] << (n - 13);
}

std::int32_t dbb_trace_through_not_wires(std::int32_t id) {
  std::vector<std::int32_t> marked;
  std::int32_t at = id;
  while (true) {
    const std::int32_t type = dbb_type(at);
    if (type != DBRT_WIRE && type != DBRT_NOT) break;
    db_record* rec = db_ptr(dbb_abs(at));
    if (rec->flags & kTraceMark) break;
    rec->flags |= kTraceMark;
    marked.push_back(dbb_abs(at));
    at = *db_source(rec, 0);
  }
  for (std::int32_t m : marked) db_ptr(m)->flags &= ~kTraceMark;
  return at;
}

int dbb_check_ram_records() {
  dbb_trace("dbb_check_ram_records()");
  int result = 1;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t ram = db_find_next_record(0, DBRT_RAM); ram != 0 && ram < end;
       ram = db_find_next_record(ram, DBRT_RAM)) {
    dbb_tick();
    if (!dbb_ram_check_device(ram) || !dbb_check_if_valid_ram(ram)) {
      result = 0;
      continue;
    }
    const std::uint32_t bits = ram_of(ram)->ram_bits;
    if ((bits & kRamRom) && !(bits & kRamFromFile)) {
      db_locate(ram);
      dbb_check_error(kDbbRomNoContent, path_of(ram).c_str());
      result = 0;
      continue;
    }
    if (!dbb_check_ram_connections(ram)) result = 0;
    dbb_check_ram_for_warnings(ram);
  }
  return result;
}

int dbb_ram_check_device(std::int32_t ram) {
  if (!dbb_device_has_ram) {
    db_locate(ram);
    dbb_check_error(kDbbNoRamBlocks, dbb_device_family);
    return 0;
  }
  for (std::uint32_t bit : kRamConfigBits) {
    if (!(ram_of(ram)->ram_bits & bit) || (dbb_ddf.ram_hdr.config_flags & bit)) continue;
    db_locate(ram);
    dbb_check_error(kDbbRamConfiguration, path_of(ram).c_str(), dbb_device_family);
    return 0;
  }
  int result = 1;
  const std::int64_t deepest = device_depth();
  for (std::int32_t s : slices_of(ram)) {
    const db_ram_slice* slice = dbb_rec<db_ram_slice>(s, {DBRT_RAM_SLICE});
    if (slice == nullptr) continue;  // the shape check reports it
    if (depth_of(slice->address_width) > static_cast<std::uint64_t>(deepest)) {
      db_locate(s);
      dbb_check_error(kDbbRamTooDeep, path_of(s).c_str(), static_cast<int>(deepest));
      result = 0;
    }
    const std::int32_t be = slice->source[kSliceBe];
    if (device_forbids_byte_enable() && be != 0 && be != DB_VCC_ID) {
      db_locate(ram);
      db_locate(s);
      dbb_check_error(kDbbRamDeviceInput, path_of(s).c_str(), port_name(kSliceBe).c_str(), dbb_device_family);
      result = 0;
    }
  }
  return result;
}

int dbb_check_if_valid_ram(std::int32_t ram) {
  const db_ram* rec = ram_of(ram);
  if (depth_of(rec->address_width) < static_cast<std::uint32_t>(rec->num_words))
    broken_shape(ram, "wrong address space", __LINE__);
  if (rec->data_width < 1 || rec->slices_per_bit < 1 ||
      static_cast<std::int64_t>(rec->count) != std::int64_t{rec->data_width} * rec->slices_per_bit + 1)
    broken_shape(ram, "wrong slice count", __LINE__);
  const std::vector<std::int32_t> slices = slices_of(ram);
  const std::uint32_t words = static_cast<std::uint32_t>(rec->num_words);
  const std::uint64_t depth =
      dbb_next_power_of_two((words + static_cast<std::uint32_t>(rec->slices_per_bit) - 1) /
                            static_cast<std::uint32_t>(rec->slices_per_bit));
  std::size_t entry = 0;
  for (std::int32_t r = rec->slices_per_bit - 1; r >= 0; --r) {
    for (std::int32_t b = rec->data_width - 1; b >= 0; --b) {
      const std::int32_t s = slices[entry++];
      const db_ram_slice* slice = slice_of(s);
      const auto first = static_cast<std::uint32_t>(slice->first_address);
      const auto last = static_cast<std::uint32_t>(slice->last_address);
      if (depth_of(slice->address_width) < depth) broken_shape(s, "slice too shallow", __LINE__);
      if (first != depth * static_cast<std::uint64_t>(r)) broken_shape(s, "wrong first address", __LINE__);
      if (last >= depth * (static_cast<std::uint64_t>(r) + 1) || last >= words)
        broken_shape(s, "wrong last address", __LINE__);
      if (slice->bit_number != b) broken_shape(s, "wrong bit number", __LINE__);
    }
  }
  return 1;
}

int dbb_check_ram_connections(std::int32_t ram) {
  const std::uint32_t bits = ram_of(ram)->ram_bits;
  const std::string memory = path_of(ram);
  const bool input_registers = (bits & kRamInputRegisters) != 0;
  const bool half_registered = ((bits & 0x20) != 0) != ((bits & 0x40) != 0);
  int result = 1;
  for (std::int32_t s : slices_of(ram)) {
    const db_ram_slice* slice = slice_of(s);
    auto must_be_open = [&](int input) {
      if (slice->source[input] == 0) return;
      slice_error(kDbbRamMustBeOpen, ram, s, input, memory);
      result = 0;
    };
    auto must_be_connected = [&](int input) {
      if (slice->source[input] != 0) return;
      slice_error(kDbbRamMustConnect, ram, s, input, memory);
      result = 0;
    };
    if (bits & kRamRom) {
      must_be_open(kSliceD);
      must_be_open(kSliceWe);
    }
    if (input_registers) {
      must_be_connected(kSliceClki);
    } else {
      must_be_open(kSliceClki);
    }
    if (half_registered) {
      db_locate(ram);
      db_locate(s);
      dbb_check_error(kDbbRamHalfRegistered, memory.c_str());
      result = 0;
    }
    if (bits & kRamOutputRegister) {
      must_be_connected(kSliceClko);
    } else {
      must_be_open(kSliceClko);
    }
  }
  return result;
}

void dbb_check_ram_for_warnings(std::int32_t ram) {
  const db_ram* rec = ram_of(ram);
  const std::vector<std::int32_t> slices = slices_of(ram);
  if (slices.empty()) return;
  const auto width = static_cast<std::size_t>(rec->data_width);
  for (std::int32_t s : slices) slice_of(s);
  const db_ram_slice* first = slice_of(slices[0]);
  warn_if(ram, slices, kDbbRamAddress, [&](std::size_t k) { return !same_address(slice_of(slices[k]), first); });
  warn_if(ram, slices, kDbbRamWriteEnable, [&](std::size_t k) {
    return traced(slice_of(slices[k]), kSliceWe) != traced(slice_of(slices[k - k % width]), kSliceWe);
  });
  warn_if(ram, slices, kDbbRamData, [&](std::size_t k) {
    return traced(slice_of(slices[k]), kSliceD) != traced(slice_of(slices[k % width]), kSliceD);
  });
}

void dbb_read_ram_content(std::int32_t after) {
  dbb_trace("dbb_read_ram_content()");
  const std::int32_t end = db_get_last_record();
  for (std::int32_t ram = db_find_next_record(after, DBRT_RAM); ram != 0 && ram < end;
       ram = db_find_next_record(ram, DBRT_RAM)) {
    dbb_tick();
    const db_ram* rec = ram_of(ram);
    if ((rec->ram_bits & kRamFromFile) && rec->initial_content == 0) read_one_content(ram);
  }
}

int dbb_smart_read_ram_content() {
  dbb_trace("dbb_smart_read_ram_content()");
  int result = 0;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t ram = db_find_next_record(0, DBRT_RAM); ram != 0 && ram < end;
       ram = db_find_next_record(ram, DBRT_RAM)) {
    dbb_tick();
    const db_ram* rec = ram_of(ram);
    if (!(rec->ram_bits & kRamFromFile)) continue;
    if (rec->file_name == 0) broken_shape(ram, "Memory without a file name", __LINE__);
    if (rec->initial_content == 0) broken_shape(ram, "Memory without contents", __LINE__);
    const unsigned bytes = content_bytes(ram);
    auto* content = dbb_rec<db_symbols>(rec->initial_content, {DBRT_RAM_CONTENT});
    DBB_ASSERT(content != nullptr && content->length == static_cast<std::int32_t>(bytes + 1));
    const ram_file f = resolve_file(ram);
    result = read_file(ram, f, db_tail<unsigned char>(content), bytes) ? 1 : 0;
    if (result) {
      content_read(f);
    } else {
      content_not_read(ram, f);
    }
  }
  return result;
}

int dbb_hex_file_name_ok(std::int32_t ram, const char* path, const char* drive, const char* dir, const char* name,
                         const char* ext) {
  if (!is_hex(ext)) return 1;
  char project_drive[GE_DRIVE_SIZE] = "", project_dir[GE_DIR_SIZE] = "", project_name[GE_BASE_SIZE] = "";
  ge_splitpath(dbb_project_path.c_str(), project_drive, project_dir, project_name, nullptr);
  if (std::strcmp(name, project_name) == 0) {
    if (dir[0] != '\0' && (std::strcmp(drive, project_drive) != 0 || std::strcmp(dir, project_dir) != 0)) return 1;
    db_locate(ram);
    dbb_check_error(kDbbHexName, path, project_dir, project_name);
    return 0;
  }
  int usable = 1;
  acf_assignment_info query{};
  query.file_types = ACF_FILE_COMPILER;
  query.section_type = kSectionChip;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  while (node != nullptr && acf_get_next_group_record(node, &query) != nullptr) {
    dbb_tick();
    acf_assignment_info info{};
    if (!acf_get_record_info(query.record, &info) || info.section_id == nullptr) continue;
    if (strcasecmp(info.section_id, name) != 0) continue;
    db_locate(ram);
    dbb_locate_str_in_acf(info.section_id, kDbbHexName, path, dir, info.section_id);
    dbb_non_fatal_errors_detected = 1;
    usable = 0;
  }
  return usable;
}
