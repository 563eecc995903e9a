// The JTAG chain list: the devices of the chain on the download cable in
// chain order, each with the programming file it receives; kept in the
// ini file's [system] section and exported to and imported from chain
// files (.jcf, text beginning "JCF001").  Also whether a programming file
// suits a chain device.

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "pgmw/pgm_internal.h"
#include "pgmw/pgm_jtag.h"

pgm_vector<pgm_jtag_chain_entry> pgm_jtag_chain_list;
int pgm_multi_device_mode = 0;

namespace {

int count_setting(const char* key, int* raw) {
  *raw = -1;
  const char* v = ge_get_cfg(key);
  if (v == nullptr || *v == '\0') return 0;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (*end != '\0') return 0;
  *raw = static_cast<int>(n);
  return n >= 1 && n <= 99 ? static_cast<int>(n) : 0;
}

// The generic part type of a chain device name; the two sections of the
// two-die Lattixlogic part (its name, "_0" or "_1") count as type 87.
int device_type(const std::string& device) {
  const int type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, device.c_str());
  if (type != 0) return type;
  char part[40];
  const bool two_die = pgm_part_name_of_part_type(87, part);
  for (const char* section : {"_0", "_1"})
    if ((two_die && device == std::string(part) + section) || device == std::string("LATTIXLOGIC_B") + section) return 87;
  return 0;
}

bool same_family_pair(int a, int b) {
  return ((a == 83 || a == 84) && (b == 83 || b == 84)) || ((a == 85 || a == 86) && (b == 85 || b == 86));
}

// Whether two names agree without letter case over the length of the
// shorter one.
bool prefix_match(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  return strncasecmp(a.c_str(), b.c_str(), n) == 0;
}

// The position of a chain-file file token, resolved against the chain
// file's directory.
std::string resolve(const std::string& token, const char* jcf) {
  if (token[0] == '/' || (token.size() > 1 && token[1] == ':')) return token;
  char drive[GE_PATH_SIZE + 8] = {}, dir[GE_PATH_SIZE + 8] = {};
  ge_splitpath(jcf, drive, dir, nullptr, nullptr);
  std::string out = std::string(drive) + dir;
  if (out.empty() || out.back() != '/') out += '/';
  return out + token;
}

// The file name and extension of a path.
std::string file_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_chain(std::FILE* f, int full_paths) {
  if (std::fputs("JCF001\n", f) < 0) return false;
  for (const pgm_jtag_chain_entry& e : pgm_jtag_chain_list) {
    int n;
    const char* name = e.device_name.c_str();
    if (e.has_file) {
      n = std::fprintf(f, "%s %s\n", name, (full_paths ? e.file_path : file_part(e.file_path)).c_str());
    } else if (const pgm_jtag_device* d = pgm_find_jtag_device(name); d != nullptr && d->ovanti_flag == 0) {
      n = std::fprintf(f, "%s (%u,%u,%X)\n", name, d->ir_length, d->aux_value, static_cast<unsigned>(d->id_code));
    } else {
      n = std::fprintf(f, "%s\n", name);
    }
    if (n < 0) return false;
  }
  return true;
}

// Checks a chain file's first line: 0, or the message of its fault.
msg_id header_fault(std::FILE* f) {
  char line[1030];
  if (std::fgets(line, sizeof line, f) == nullptr) return PGM_S_CANT_READ;
  if (strncasecmp(line, "JCF001", 6) == 0) return 0;
  return strncasecmp(line, "JCF", 3) == 0 ? PGM_S_BAD_VERSION : PGM_S_BAD_FILE;
}

// One line of a chain file: false when the position's file does not suit
// its device (reported; only when the files are checked).
bool read_position(const char* line, const char* path, pgm_vector<pgm_jtag_chain_entry>* chain, int* learned,
                   bool check_files) {
  std::string text = line;
  text = text.substr(0, text.find(';'));
  char name[1030] = {}, token[1030] = {};
  const int fields = std::sscanf(text.c_str(), "%1029s %1029s", name, token);
  if (fields < 1) return true;
  pgm_jtag_chain_entry e;
  e.device_name = name;
  const std::string file = fields == 2 ? token : "";
  if (!file.empty() && file[0] == '(') {
    *learned += pgm_add_new_device_info_from_jcf(name, file.c_str() + 1);
  } else if (!file.empty() && file != "<none>") {
    e.file_path = resolve(file, path);
    e.has_file = true;
    if (check_files && !pgm_jtag_check_file_and_device(e.file_path.c_str(), name)) {
      pgm_message(0x5308003A, name, e.file_path.c_str());
      return false;
    }
  }
  chain->push_back(std::move(e));
  return true;
}

}  // namespace

void pgm_free_jtag_chain_list() { pgm_vector<pgm_jtag_chain_entry>().swap(pgm_jtag_chain_list); }

void pgm_read_jtag_chain_list() {
  pgm_free_jtag_chain_list();
  int raw;
  const int count = count_setting("PGM_JTAG_COUNT", &raw);
  for (int i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "PGM_JTAG_%02d", i);
    const char* v = ge_get_cfg(key);
    if (v == nullptr) continue;
    const std::string value = std::string(v).substr(0, 1023);
    const std::size_t semi = value.find(';');
    pgm_jtag_chain_entry e;
    e.device_name = value.substr(0, semi);
    if (semi != std::string::npos) {
      const std::string file = value.substr(semi + 1);
      if (pgm_jtag_check_file_and_device(file.c_str(), e.device_name.c_str())) {
        e.has_file = true;
        e.file_path = file;
      } else if (pgm_multi_device_mode) {
        pgm_message(0x5308003A, e.device_name.c_str(), file.c_str());
      } else {
        pgm_debug_message("Device '%s' is not compatible with programming file '%s'", e.device_name.c_str(), file.c_str());
      }
    }
    try {
      pgm_jtag_chain_list.push_back(std::move(e));
    } catch (const std::bad_alloc&) {
      pgm_message(PGM_S_NO_MEMORY);
    }
  }
}

void pgm_save_jtag_chain_list() {
  const int count = static_cast<int>(pgm_jtag_chain_list.size());
  int old;
  count_setting("PGM_JTAG_COUNT", &old);
  char key[32], value[2100];
  if (old >= 0 && count < old && old < 100)
    for (int i = count + 1; i <= old; ++i) {
      std::snprintf(key, sizeof key, "PGM_JTAG_%02d", i);
      if (ge_get_cfg(key) != nullptr) ge_put_cfg(key, nullptr);
    }
  std::snprintf(value, sizeof value, "%d", count);
  ge_put_cfg("PGM_JTAG_COUNT", value);
  for (int i = 0; i < count; ++i) {
    const pgm_jtag_chain_entry& e = pgm_jtag_chain_list[static_cast<std::size_t>(i)];
    std::snprintf(key, sizeof key, "PGM_JTAG_%02d", i + 1);
    if (e.has_file) std::snprintf(value, sizeof value, "%s;%s", e.device_name.c_str(), e.file_path.c_str());
    else std::snprintf(value, sizeof value, "%s", e.device_name.c_str());
    ge_put_cfg(key, value);
  }
}

int pgm_write_jcf(const char* path, int full_paths) {
  pgm_debug_message("Writing JCF file: '%s'", path);
  std::string temporary = std::string(path) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  std::FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) close(fd), unlink(temporary.c_str());
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const bool written = write_chain(f, full_paths);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || ge_rename(temporary.c_str(), path) != 0) {
    unlink(temporary.c_str());
    pgm_message(PGM_S_CANT_WRITE, path);
    return 0;
  }
  return 1;
}

int pgm_read_jcf(const char* path, pgm_vector<pgm_jtag_chain_entry>* chain, int* learned, int check_files) {
  *learned = 0;
  chain->clear();
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) return pgm_message(PGM_S_CANT_OPEN, path), 0;
  if (const msg_id fault = header_fault(f)) {
    std::fclose(f);
    return pgm_message(fault, path), 0;
  }
  bool ok = true;
  char line[1030];
  try {
    while (ok && std::fgets(line, sizeof line, f) != nullptr) ok = read_position(line, path, chain, learned, check_files != 0);
  } catch (const std::bad_alloc&) {
    pgm_message(PGM_S_NO_MEMORY);
    ok = false;
  }
  std::fclose(f);
  if (!ok) chain->clear();
  return ok ? 1 : 0;
}

int pgm_jtag_restore_jcf_file(const char* path) {
  pgm_vector<pgm_jtag_chain_entry> chain;
  int learned = 0;
  const int ok = pgm_read_jcf(path, &chain, &learned);
  if (ok) {
    pgm_jtag_chain_list.swap(chain);
    pgm_save_jtag_chain_list();
  }
  if (learned > 0) {
    pgm_jtag_attr_save_changes();
    pgm_read_jtag_device_info();
  }
  return ok;
}

int pgm_jtag_get_file_device_name(const char* path, char* out) {
  char name[40] = {};
  int ok;
  if (pgm_compare_ext(path, ge_get_file_ext(GE_FT_JED)) == 0) ok = pgm_get_jed_part_name(path, name);
  else ok = pgm_get_pof_part_name(path, pgm_compare_ext(path, ge_get_file_ext(GE_FT_SOF)) == 0 ? GE_FT_SOF : GE_FT_POF, name);
  if (!ok) return 0;
  std::snprintf(out, 33, "%.32s", name);
  return 1;
}

int pgm_jtag_check_file_and_device(const char* path, const char* device) {
  char part[40];
  if (!pgm_jtag_get_file_device_name(path, part)) return 1;
  const int file_type = ge_mode_generic_part_type(GE_ALL_PARTS_MODE, part);
  const int device_type_ = device_type(device);
  if (file_type != 0 && file_type == device_type_) return 1;
  if (prefix_match(device, part)) return 1;
  return same_family_pair(device_type_, file_type) ? 1 : 0;
}
