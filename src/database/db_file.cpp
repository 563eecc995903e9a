// Database files (.db1, .db2, .dbf): the whole store as id, length and
// record image entries after the program file header.

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "database/db_internal.h"
#include "database/db_length.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_hpath.h"

// Null means that no file is open. The code below clears each handle when it gives the file up, so
// db_close_open_files can run at any moment, even after an interrupted read or write.
std::FILE* db_write_file = nullptr;
std::FILE* db_read_file = nullptr;

namespace {

constexpr unsigned kDbfVersion = 64;

bool has_extension(const std::string& path, const char* ext) {
  std::size_t dot = path.find_last_of('.');
  std::size_t slash = path.find_last_of('/');
  // A dot counts only after the last slash, so "a.db1/x" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return strcasecmp(path.c_str() + dot + 1, ext) == 0;
}

// The file name to use and whether failures stay quiet (.db1 and .db2).
std::string choose_name(const char* path, bool* quiet) {
  std::string p = path;
  *quiet = has_extension(p, "db1") || has_extension(p, "db2");
  if (*quiet) return p;
  std::size_t dot = p.find_last_of('.');
  std::size_t slash = p.find_last_of('/');
  // Only an extension in the last path component is replaced: "out.d/chip.tdf" becomes
  // "out.d/chip.dbf", while "out.d/chip" just gains ".dbf".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p + ".dbf";
}

void close_file(std::FILE** file) {
  if (*file != nullptr) std::fclose(*file);
  *file = nullptr;
}

// Reads exactly n bytes; false at the end of the file or a read error.
bool read_exact(void* out, std::size_t n) { return std::fread(out, 1, n, db_read_file) == n; }

// Reads the entries after the header; false with the reason at the first fault.
bool read_entries(long file_size, const char** reason, long* offset) {
  std::int32_t id;
  // Running out of bytes here ends the loop normally; running out later in an entry is a fault.
  while (read_exact(&id, sizeof id)) {
    *offset = std::ftell(db_read_file) - 4;
    // Ids must strictly rise, which also rules out duplicates: after id 7 the next id is 8, so a
    // second 7 is refused. The tests come before the id is used as an index.
    if (id < DB_FIRST_ID || id / DB_RECORD_BLOCK >= DB_MAX_BLOCKS || id < db_next_record_id) {
      *reason = db_length_reason(DB_LEN_BAD_ID);  // out of range, repeated or out of order
      return false;
    }
    db_alloc_db_record_ptr(id / DB_RECORD_BLOCK);
    // If the block still isn't there after the call, reading stops and the caller's default reason
    // stands.
    if (id / DB_RECORD_BLOCK >= db_number_of_record_ptr_blocks) return false;
    // Ids that the file skips get null slots: with next id 5 and id 8 read, slots 5 to 8 are
    // cleared and the next id becomes 9. Slot 8 stays null until its image has passed the checks.
    for (std::int32_t n = db_next_record_id; n <= id; ++n) db_record_ptr[n] = nullptr;
    db_next_record_id = id + 1;
    std::uint32_t length;
    if (!read_exact(&length, sizeof length)) {
      *reason = db_length_reason(DB_LEN_SHORT);
      return false;
    }
    long left = file_size - std::ftell(db_read_file);
    // Tested before allocating, so that a damaged length can't ask for more memory than the rest
    // of the file could fill.
    if (length < sizeof(db_record) || static_cast<long long>(length) > left) {
      *reason = length < sizeof(db_record) ? db_length_reason(DB_LEN_TOO_SHORT) : db_length_reason(DB_LEN_SHORT);
      return false;
    }
    void* block = db_malloc(length);
    if (block == nullptr) {
      // Closing the file leaves db_read_file null, which tells db_read_database that this failure
      // has already been reported.
      close_file(&db_read_file);
      db_fatal_error(kSyOutOfMemory);
      return false;
    }
    if (!read_exact(block, length)) {
      ge_free_alloc_ptr(&block);
      *reason = db_length_reason(DB_LEN_SHORT);
      return false;
    }
    db_length_result r = db_image_length(block, length, false);
    // The stored length may exceed what the type and counts need but not fall short of it: if they
    // need 44 bytes, 40 is refused and 48 passes.
    if (r.status == DB_LEN_OK && r.length > static_cast<long long>(length)) r.status = DB_LEN_TOO_SHORT;
    if (r.status != DB_LEN_OK) {
      ge_free_alloc_ptr(&block);
      *reason = db_length_reason(r.status);
      return false;
    }
    // The record table owns the block from here on. The pointer must be in place before the type
    // update, which is given only the id.
    db_record_ptr[id] = static_cast<db_record*>(block);
    db_update_record_type(id);
  }
  return true;
}

}  // namespace

void db_close_open_files() {
  close_file(&db_write_file);
  close_file(&db_read_file);
  close_file(&db_cnf_file);
}

int db_write_database(const char* path) {
  bool quiet;
  std::string name = choose_name(path, &quiet);
  bool opened = false;
  const int error = ge_write_file_whole(name, "wb", [&opened](std::FILE* f) {
    opened = true;
    db_write_file = f;
    bool ok = db_write_file_header(f, "DBF", kDbfVersion);
    // Null slots are skipped, so the ids are written in rising order with gaps, as read_entries
    // demands.
    for (std::int32_t id = DB_FIRST_ID; ok && id < db_next_record_id; ++id) {
      if (db_record_ptr[id] == nullptr) continue;
      std::uint32_t length = db_record_size(id);
      ok = std::fwrite(&id, sizeof id, 1, f) == 1 && std::fwrite(&length, sizeof length, 1, f) == 1 &&
           std::fwrite(db_record_ptr[id], 1, length, f) == length;
    }
    // The handle is only lent to this function; clearing the global keeps db_close_open_files from
    // closing it too.
    db_write_file = nullptr;
    return ok;
  });
  if (error == 0) return 1;
  if (!quiet && !opened) db_fatal_error(kSyOpenFailed, name.c_str());
  if (!quiet && opened) db_fatal_error(kDbWriteFailed, name.c_str(), std::strerror(error));
  return 0;
}

int db_read_database(const char* path) {
  bool quiet;
  std::string name = choose_name(path, &quiet);
  db_read_file = std::fopen(name.c_str(), "rb");
  if (db_read_file == nullptr) {
    if (!quiet) db_fatal_error(kSyOpenFailed, name.c_str());
    return 0;
  }
  std::fseek(db_read_file, 0, SEEK_END);
  long file_size = std::ftell(db_read_file);
  std::fseek(db_read_file, 0, SEEK_SET);
  unsigned char header[8];
  if (!read_exact(header, sizeof header) || !db_check_file_header(header, "DBF", kDbfVersion)) {
    close_file(&db_read_file);
    if (!quiet) db_fatal_error(kSyBadHeader, name.c_str());
    return 0;
  }
  // The old store is dropped only after the header has passed, so a missing or foreign file leaves
  // it intact. From here on it is gone, even if reading then fails.
  db_reset();
  const char* reason = "the file can't be read";
  long offset = 8;
  bool ok = read_entries(file_size, &reason, &offset);
  if (db_read_file == nullptr) return 0;  // out of memory, reported
  // read_entries takes a failed read of an id for the end of the file, so ferror has to decide,
  // and it must be asked before the file is closed.
  ok = ok && !std::ferror(db_read_file);
  close_file(&db_read_file);
  if (!ok) {
    if (!quiet) db_fatal_error(kDbReadFailed, name.c_str(), reason, offset);
    return 0;
  }
  if (db_check_database() != 0) {
    db_internal_error(kDbHierarchyLost, "checking the database");
    return 0;
  }
  db_fixup_hierarchy_ids();
  return 1;
}

int db_read_and_check_header(const char* path, int fd, int file_type) {
  int r = ge_read_header(fd, file_type);
  if (r == GE_HEADER_OK) return 1;
  db_fatal_error(r == 1 ? kSyShortHeader : kSyBadHeader, path);
  return 0;
}

// For design "/p/top.tdf" the result is "/tmp/top.swp" with SWAP_DIR "/tmp", and "/p/top.swp" when
// SWAP_DIR is unset or empty.
int db_get_swap_filename(char* buffer) {
  const char* design = ge_get_design_name();
  std::string d = design ? design : "untitled";
  std::size_t slash = d.find_last_of('/');
  std::string base = slash == std::string::npos ? d : d.substr(slash + 1);
  std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.erase(dot);
  const char* swap = ge_get_cfg("SWAP_DIR");
  std::string out;
  if (swap != nullptr && *swap != '\0') {
    out = swap;
    if (out.back() != '/') out += '/';
    out += base;
  } else {
    out = (slash == std::string::npos ? std::string() : d.substr(0, slash + 1)) + base;
  }
  out += ".swp";
  std::strcpy(buffer, out.c_str());
  return 1;
}

// Recomputes each hierarchy_id by turning the chain of net names into a path and looking that up
// in the compiler tree. The first path that the tree doesn't know ends the work, leaving later
// descriptors as they were.
void db_fixup_hierarchy_ids() {
  for (std::int32_t n = db_find_next_record(0, DBRT_NET_DESC); n != 0; n = db_find_next_record(n, DBRT_NET_DESC)) {
    std::string path;
    std::int32_t c = n;
    for (int guard = 0; db_has_record(c) && db_ptr(c)->type == DBRT_NET_DESC && guard < 10000; ++guard) {
      auto* nd = db_rec<db_net_desc>(c);
      if (nd->instance == 0) break;
      char level[300];
      std::snprintf(level, sizeof level, "|%.256s:%d", nd->net_name, nd->net_id);
      // The climb goes from the inside out, so each level goes in front: "|b:5" becomes
      // "|a:3|b:5".
      path.insert(0, level);
      c = nd->up_netlist;
    }
    hrw_location location{};
    std::snprintf(location.hierarchy_path, sizeof location.hierarchy_path, "%s", path.c_str());
    if (hrw_hpath_to_hid(hrw_get_compiler_tree_id(), &location)) {
      db_rec<db_net_desc>(n)->hierarchy_id = hrw_hid_number(static_cast<hdb_hid>(location.hierarchy_node));
    } else {
      db_internal_error(kDbHierarchyLost, db_sprintf(kDbArgFixing, "fixing hierarchy ids"));
      return;
    }
  }
}
