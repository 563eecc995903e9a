// The tool-instance registry (one record per open tool window, in blocks of
// 499 under a table of 132 block pointers; free records are reused) and the
// classification of a path by its extension.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ffdw/ffd.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "qlsw/qls.h"

namespace {

constexpr std::int32_t kIappBlockType = 4;
constexpr int kChannelFileType = 23;  // "scf"

struct iapp_block {
  std::int32_t block_type;
  std::int32_t reserved;
  iapp_rec records[QLS_IAPP_RECS_PER_BLOCK];
};

iapp_block** block_table = nullptr;
std::uint16_t next_iapp_id = 0;
std::uint16_t next_block = 1;
std::uint16_t records_left = 0;
std::uint16_t iapp_count = 0;

void out_of_resources() { qls_fatal_error("Out of %s system resources. Terminating...", "Quellis"); }

// Whether the block went into the table.  The errors below close the
// program, but with a frame they return here first: the caller must not go
// on with the block.
bool add_iapp_block(iapp_block* block) {
  if (block_table == nullptr) {
    qls_internal_error("Internal Error: Accessing NULL pointer in %s", "qls_add_iapp_block()");
    return false;
  }
  if (next_block >= QLS_IAPP_BLOCKS) {
    out_of_resources();
    return false;
  }
  if (block_table[next_block] != nullptr) {
    qls_internal_error("Internal Error: Memory loss in %s", "qls_add_iapp_block()");
    return false;
  }
  block_table[next_block++] = block;
  return true;
}

// A new record's id; 0 (no window) when none can be had, after the fatal
// error, which has closed the program.
std::uint16_t alloc_iapp_record() {
  if (records_left == 0) {
    auto* block = static_cast<iapp_block*>(qls_alloc(sizeof(iapp_block)));
    if (block == nullptr) {
      qls_fatal_error("Out of memory");
      return 0;
    }
    block->block_type = kIappBlockType;
    if (!add_iapp_block(block)) {
      qls_free_alloc_ptr(block);
      return 0;
    }
    records_left = QLS_IAPP_RECS_PER_BLOCK;
    if (next_iapp_id % QLS_IAPP_RECS_PER_BLOCK != 0)
      qls_internal_error("Internal Error: Out of synchronization in %s", "qls_alloc_iapp_record()");
  }
  if (next_iapp_id == 0xFFFF) {
    out_of_resources();
    return 0;
  }
  --records_left;
  return next_iapp_id++;
}

}  // namespace

void qls_initialize_iapps() {
  if (next_iapp_id != 0 || block_table != nullptr) {
    qls_internal_error("Internal Error: Initialization failure in %s", "qls_initialize_iapps()");
    return;
  }
  block_table = static_cast<iapp_block**>(qls_alloc(sizeof(iapp_block*) * QLS_IAPP_BLOCKS));
  if (block_table == nullptr) {
    qls_fatal_error("Out of memory");
    return;
  }
  alloc_iapp_record();  // id 0 names no window
}

void qls_release_iapps() {
  qls_free_block_table(block_table, next_block);
  next_iapp_id = 0;
  next_block = 1;
  records_left = 0;
  iapp_count = 0;
}

iapp_rec* qls_get_iapp_rec_ptr(std::uint16_t iapp_id) {
  if (iapp_id == 0 || iapp_id >= next_iapp_id || block_table == nullptr) return nullptr;
  iapp_block* block = block_table[iapp_id / QLS_IAPP_RECS_PER_BLOCK + 1];
  return block == nullptr ? nullptr : &block->records[iapp_id % QLS_IAPP_RECS_PER_BLOCK];
}

std::uint16_t qls_query_instance_app_id() { return next_iapp_id; }

// The lowest record whose window has closed, else a new one.  The records
// are walked block by block: every call walks those in use, as many as there
// are open windows.
std::uint16_t qls_find_free_instance() {
  const int end = next_iapp_id;
  for (int first = 0; block_table != nullptr && first < end; first += QLS_IAPP_RECS_PER_BLOCK) {
    iapp_block* block = block_table[first / QLS_IAPP_RECS_PER_BLOCK + 1];
    if (block == nullptr) continue;
    const int n = std::min(QLS_IAPP_RECS_PER_BLOCK, end - first);
    for (int k = first == 0 ? 1 : 0; k < n; ++k) {
      if (block->records[k].window == nullptr) {
        block->records[k] = iapp_rec{};
        return static_cast<std::uint16_t>(first + k);
      }
    }
  }
  return alloc_iapp_record();
}

// --- Record fields ----------------------------------------------------------------------------

namespace {

bool null_record(const iapp_rec* r, const char* accessor) {
  if (r != nullptr) return false;
  qls_internal_error("Internal Error: Accessing NULL pointer in %s", accessor);
  return true;
}

}  // namespace

iapp_rec* qls_set_iapp_window(iapp_rec* r, HWND window) {
  if (!null_record(r, "qls_set_iapp_window()")) r->window = window;
  return r;
}
HWND qls_get_iapp_window(const iapp_rec* r) { return null_record(r, "qls_get_iapp_window()") ? nullptr : r->window; }

iapp_rec* qls_set_iapp_pathname_string_id(iapp_rec* r, qls_string_id id) {
  if (!null_record(r, "qls_set_iapp_pathname_string_id()")) r->pathname_string_id = id;
  return r;
}
qls_string_id qls_get_iapp_pathname_string_id(const iapp_rec* r) {
  return null_record(r, "qls_get_iapp_pathname_string_id()") ? 0 : r->pathname_string_id;
}

iapp_rec* qls_set_iapp_mapp_id(iapp_rec* r, std::uint16_t mapp_id) {
  if (!null_record(r, "qls_set_iapp_mapp_id()")) r->mapp_id = mapp_id;
  return r;
}
std::uint16_t qls_get_iapp_mapp_id(const iapp_rec* r) {
  return null_record(r, "qls_get_iapp_mapp_id()") ? 0 : r->mapp_id;
}

// The project commands that apply follow the hierarchy of the active
// editor: the shell's tools are enabled again.
iapp_rec* qls_set_iapp_hierarchy_id(iapp_rec* r, std::intptr_t hierarchy_id) {
  if (!null_record(r, "qls_set_iapp_hierarchy_id()")) r->hierarchy_id = hierarchy_id;
  qls_enable_system_tools();
  return r;
}
std::intptr_t qls_get_iapp_hierarchy_id(const iapp_rec* r) {
  return null_record(r, "qls_get_iapp_hierarchy_id()") ? 0 : r->hierarchy_id;
}

iapp_rec* qls_set_iapp_is_file_loaded(iapp_rec* r, std::int32_t loaded) {
  if (!null_record(r, "qls_set_iapp_is_file_loaded()")) r->is_file_loaded = loaded;
  return r;
}
std::int32_t qls_get_iapp_is_file_loaded(const iapp_rec* r) {
  return null_record(r, "qls_get_iapp_is_file_loaded()") ? 0 : r->is_file_loaded;
}

// --- Lookups -----------------------------------------------------------------------------------

namespace {

// The module type of an open window's record, 0 for a free record.
std::int32_t window_module_type(const iapp_rec* r) {
  if (r == nullptr || r->window == nullptr) return 0;
  mapp_rec* m = qls_get_mapp_rec_ptr(r->mapp_id);
  return m != nullptr ? m->attributes.mapp_type : 0;
}

}  // namespace

std::uint16_t qls_mapp_type_to_iapp_id(int module_type) {
  if (!qls_is_background_application(module_type) && module_type != MAPP_TYPE_FLOORPLAN_EDITOR) {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_mapp_type_to_iapp_id", module_type);
    return 0;
  }
  for (std::uint16_t id = 1; id < qls_query_instance_app_id(); ++id)
    if (window_module_type(qls_get_iapp_rec_ptr(id)) == module_type) return id;
  return 0;
}

std::uint16_t qls_hid_to_editor_iapp_id(std::intptr_t hierarchy_id) {
  if (hierarchy_id == 0) return 0;
  for (std::uint16_t id = 1; id < qls_query_instance_app_id(); ++id) {
    const iapp_rec* r = qls_get_iapp_rec_ptr(id);
    if (window_module_type(r) == MAPP_TYPE_EDITOR && r->hierarchy_id == hierarchy_id) return id;
  }
  return 0;
}

void qls_set_iapp_count(std::uint16_t count) { iapp_count = count; }
std::uint16_t qls_get_iapp_count() { return iapp_count; }

std::uint16_t qls_instance_to_mapp_id(HINSTANCE instance) {
  for (std::uint16_t id = 1; id < qls_query_master_app_id(); ++id) {
    mapp_rec* r = qls_get_mapp_rec_ptr(id);
    if (r != nullptr && r->handle == instance) return id;
  }
  return 0;
}

int qls_get_file_type(const char* path) { return ffd_to_qlsw_file_type(path); }

int qls_file_is_temp_scf(const char* path) {
  if (path == nullptr) return 0;
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  char base[GE_BASE_SIZE];
  ge_splitpath(path, nullptr, nullptr, base, nullptr);
  const std::string expected = dir + base + "." + ge_get_file_ext(kChannelFileType);
  return ge_strcmp_paths(expected.c_str(), path) == 0 ? 1 : 0;
}
