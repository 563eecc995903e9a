// The JTAG device table: every device type that may stand in a JTAG chain,
// read from the device information file (jtaginfo.crf beside the program,
// or the file the [system] key JTAGINFO names) and merged with the user's
// devices of the ini file; written back whole when it changes.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "pgmw/pgm_internal.h"
#include "pgmw/pgm_jtag.h"

// Holds the device table in one list that lookups search from the front, so the first match wins.
// A read empties the list, fills it from the device information file, then adds ini devices whose
// names are still free; if any were added, the table is saved at once. A save writes every entry
// to the file and then the entries with flag 0 to the ini file. Lookups hand out pointers into the
// list, so they hold only until the list next grows or is freed.
pgm_vector<pgm_jtag_device> pgm_jtag_device_info_list;

namespace {

constexpr std::size_t kNameMax = 32;

// A count key of the ini file: its value when it is a decimal number of 1
// to 99, else 0.
int count_setting(const char* key, int* raw) {
  *raw = -1;
  const char* v = ge_get_cfg(key);
  if (v == nullptr || *v == '\0') return 0;
  char* end = nullptr;
  // *raw takes any wholly decimal value, also one outside 1 to 99: "150" gives *raw 150 and result
  // 0, while "12x" leaves *raw at -1. The save needs the raw count to find old keys.
  const long n = std::strtol(v, &end, 10);
  if (*end != '\0') return 0;
  *raw = static_cast<int>(n);
  return n >= 1 && n <= 99 ? static_cast<int>(n) : 0;
}

// A line of the device information file: name, flag, IR length, auxiliary
// value and ID code; false for a line that does not hold all five.
bool parse_device_line(const char* line, pgm_jtag_device* out) {
  char text[256];
  std::snprintf(text, sizeof text, "%s", line);
  // The comment is cut before scanning, so a line holding nothing but a comment yields no fields
  // and is rejected like a blank one.
  if (char* comment = std::strchr(text, ';')) *comment = '\0';
  char name[256];
  int flag, ir, aux;
  unsigned id;
  if (std::sscanf(text, "%255s %d %d %d %x", name, &flag, &ir, &aux, &id) != 5) return false;
  if (std::strlen(name) > kNameMax) return false;
  *out = {name, flag, static_cast<unsigned>(ir), static_cast<unsigned>(aux), id};
  return true;
}

// The field order and the hexadecimal ID code must stay in step with parse_device_line, which
// reads these lines back.
bool write_table(std::FILE* f) {
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list)
    if (std::fprintf(f, "%s %u %u %u %X\n", d.name.c_str(), static_cast<unsigned>(d.ovanti_flag), d.ir_length, d.aux_value,
                     static_cast<unsigned>(d.id_code)) < 0)
      return false;
  return true;
}

}  // namespace

const pgm_jtag_device* pgm_find_jtag_device(const char* name) {
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list)
    if (strcasecmp(d.name.c_str(), name) == 0) return &d;
  return nullptr;
}

int pgm_get_jtag_device_filename(char* out) {
  const char* key = ge_get_cfg("JTAGINFO");
  if (key != nullptr) {
    std::snprintf(out, 1025, "%.1024s", key);
    ge_convert_path_case(out);
    // The path is filled in even when the result says the file is missing;
    // pgm_jtag_attr_save_changes relies on that to create the file.
    return access(out, F_OK) == 0 ? 0 : 1;
  }
  const int missing = ge_get_exe_path(out, "jtaginfo", ge_get_file_ext(GE_FT_CRF));
  ge_convert_path_case(out);
  return missing;
}

void pgm_free_jtag_device_info() { pgm_vector<pgm_jtag_device>().swap(pgm_jtag_device_info_list); }

int pgm_read_jtag_device_info() {
  pgm_free_jtag_device_info();
  char path[1100];
  if (pgm_get_jtag_device_filename(path) != 0) return 0;
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return 0;
  bool failed = false;
  char line[256];
  try {
    while (std::fgets(line, sizeof line, f) != nullptr) {
      pgm_jtag_device d;
      if (parse_device_line(line, &d)) pgm_jtag_device_info_list.push_back(std::move(d));
    }
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    failed = true;
  }
  std::fclose(f);
  if (failed) {
    pgm_free_jtag_device_info();
    return 0;
  }
  // Taken before the ini devices are merged, so a table holding nothing but the user's devices
  // still counts as not read.
  const bool any = !pgm_jtag_device_info_list.empty();
  pgm_get_user_device_info_from_qls2_ini();
  return any ? 1 : 0;
}

void pgm_get_user_device_info_from_qls2_ini() {
  int raw;
  const int count = count_setting("PGM_JTAG_DEV_COUNT", &raw);
  int added = 0;
  for (int i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "PGM_JTAG_DEV_%02d", i);
    const char* v = ge_get_cfg(key);
    if (v == nullptr) continue;
    const std::string value = std::string(v).substr(0, 1023);
    const std::size_t semi = value.find(';');
    if (semi == std::string::npos) continue;
    const std::string name = value.substr(0, semi);
    // A name already in the table is passed over, so the entry of the device information file wins
    // over the ini file's.
    if (name.empty() || name.size() > kNameMax || pgm_find_jtag_device(name.c_str()) != nullptr) continue;
    int ir, aux;
    unsigned id;
    // For "ABC;10;32;1A2B" the name is ABC, the IR length 10, the auxiliary value 32 and the ID
    // code hexadecimal 1A2B.
    if (std::sscanf(value.c_str() + semi + 1, "%d;%d;%x", &ir, &aux, &id) != 3) continue;
    pgm_jtag_device_info_list.push_back({name, 0, static_cast<unsigned>(ir), static_cast<unsigned>(aux), id});
    pgm_debug_message("Adding new JTAG device '%s' from QUELLIS.INI", name.c_str());
    ++added;
  }
  // Once saved, the added devices stand in the file too, so the next read finds their names taken
  // and does not write again.
  if (added > 0) pgm_jtag_attr_save_changes();
}

void pgm_save_user_device_info_in_qls2_ini() {
  int count = 0;
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list) count += d.ovanti_flag == 0;
  int old;
  count_setting("PGM_JTAG_DEV_COUNT", &old);
  char key[32], value[1100];
  // Keys past the new count would otherwise stay behind: with 5 recorded and 3 devices now, 04 and
  // 05 are cleared. A missing count is -1 and skips this.
  if (old >= 0 && count < old && old < 100)
    for (int i = count + 1; i <= old; ++i) {
      std::snprintf(key, sizeof key, "PGM_JTAG_DEV_%02d", i);
      if (ge_get_cfg(key) != nullptr) ge_put_cfg(key, nullptr);
    }
  std::snprintf(value, sizeof value, "%d", count);
  ge_put_cfg("PGM_JTAG_DEV_COUNT", value);
  int k = 0;
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list) {
    if (d.ovanti_flag != 0) continue;
    std::snprintf(key, sizeof key, "PGM_JTAG_DEV_%02d", ++k);
    std::snprintf(value, sizeof value, "%s;%u;%u;%X", d.name.c_str(), d.ir_length, d.aux_value,
                  static_cast<unsigned>(d.id_code));
    ge_put_cfg(key, value);
  }
}

int pgm_jtag_attr_save_changes() {
  char path[1100];
  pgm_get_jtag_device_filename(path);
  // The temporary file lies in the target's directory, so the rename stays within one file system
  // and the old table survives a failed write.
  std::string temporary = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) close(fd), unlink(temporary.c_str());
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  // mkstemp makes a file private to its owner; the usual mode is restored from the umask, which
  // can be read only by setting it.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const bool written = write_table(f);
  // Closed even after a failed write, and its result is checked because buffered output may fail
  // only here.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || ge_rename(temporary.c_str(), path) != 0) {
    unlink(temporary.c_str());
    pgm_message(PGM_S_CANT_WRITE, path);
    return 0;
  }
  pgm_save_user_device_info_in_qls2_ini();
  return 1;
}

int pgm_add_new_device_info_from_jcf(const char* name, const char* text) {
  if (pgm_find_jtag_device(name) != nullptr || std::strlen(name) > kNameMax) return 0;
  int ir, aux;
  unsigned id;
  if (std::sscanf(text, "%d,%d,%x", &ir, &aux, &id) != 3) return 0;
  try {
    // Flag 0 makes this one of the user's devices. It is added in memory alone; a later save
    // writes it out.
    pgm_jtag_device_info_list.push_back({name, 0, static_cast<unsigned>(ir), static_cast<unsigned>(aux), id});
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    return 0;
  }
  pgm_debug_message("Adding new JTAG device '%s' from JCF file", name);
  return 1;
}

const char* pgm_jtag_device_name_of_id_code(std::uint32_t id) {
  for (const pgm_jtag_device& d : pgm_jtag_device_info_list)
    if (d.id_code == id) return d.name.c_str();
  return nullptr;
}

int pgm_jtag_attr_get_ovanti_flag(const char* name) {
  // A null name, an unknown name and a user's device all give 0, so the result cannot tell them
  // apart.
  const pgm_jtag_device* d = name != nullptr ? pgm_find_jtag_device(name) : nullptr;
  return d != nullptr ? d->ovanti_flag : 0;
}
