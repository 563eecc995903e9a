// Memory contexts: the eight global tables of the program and, per drawing,
// one memory instance with a table per record class.  Tables only grow, by
// whole units, and are freed whole; none passes 524,288 bytes.  Text strings
// live outside the tables in buffers sized in powers of two.

#include <algorithm>
#include <cstring>

#include "gedw/ged_internal.h"
#include "genlib/ge_alloc.h"
#include "mw/mw_clip.h"

namespace {

struct mem_table {
  std::int32_t count = 0;     // units held
  HGLOBAL handle = nullptr;   // the clipboard block's handle (class 6)
  void* storage = nullptr;
};

constexpr int kInstanceTables = GED_MEM_CLASSES - GED_MEM_FIRST_RECORD_CLASS;

struct mem_inst {
  mem_table tables[kInstanceTables];
  ged_err_id err = 0;
  std::uint16_t link = 0;
};

mem_table glb_mem_table[GED_MEM_FIRST_RECORD_CLASS];
std::size_t mem_rec_size[GED_MEM_CLASSES];
ged_inst_table<mem_inst, GED_MEM_MEMORY_INST> inst_list;
long total_text_mem = 0;

mem_table& table_of(ged_mem_id id, int mem_class) {
  if (mem_class < GED_MEM_FIRST_RECORD_CLASS) return glb_mem_table[mem_class];
  return inst_list.at(id).tables[mem_class - GED_MEM_FIRST_RECORD_CLASS];
}

// The error instance a failure of the class is raised against: a global
// table belongs to no drawing, so its failures go to error instance 0, whose
// handler reports them and hands them to the nearest catch point.
ged_err_id err_of(ged_mem_id id, int mem_class) {
  if (mem_class < GED_MEM_FIRST_RECORD_CLASS || id == 0) return 0;
  return inst_list.at(id).err;
}

void free_table(mem_table& table, int mem_class) {
  if (table.storage == nullptr && table.handle == nullptr) return;
  if (mem_class == GED_MEM_CLIPBOARD) {
    GlobalUnlock(table.handle);
    GlobalFree(table.handle);
  } else {
    ge_free_alloc_ptr(&table.storage);
  }
  table = mem_table{};
}

// Resizes the clipboard block to `bytes`; false when global memory refuses.
bool grow_clipboard(mem_table& table, std::size_t bytes) {
  constexpr UINT kFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
  HGLOBAL handle = nullptr;
  if (table.handle != nullptr) {
    GlobalUnlock(table.handle);
    handle = GlobalReAlloc(table.handle, static_cast<DWORD>(bytes), kFlags);
    if (handle == nullptr) {
      table.storage = GlobalLock(table.handle);  // the old block stays as it was
      return false;
    }
  } else {
    handle = GlobalAlloc(kFlags, static_cast<DWORD>(bytes));
    if (handle == nullptr) return false;
  }
  table.handle = handle;
  table.storage = GlobalLock(handle);
  return true;
}

}  // namespace

void ged_u_mem_init() {
  inst_list.clear();
  for (mem_table& t : glb_mem_table) t = mem_table{};
  mem_rec_size[GED_MEM_CLIPBOARD] = 512;
  mem_rec_size[GED_MEM_TEMP] = 1;
  total_text_mem = 0;
}

void ged_u_mem_end() {
  // The record tables of the instances still open (a drawing left open at
  // the end) go first, while the table of instances still holds them.
  for (std::int32_t id = 1; id < inst_list.capacity(); ++id)
    for (int c = GED_MEM_FIRST_RECORD_CLASS; c < GED_MEM_CLASSES; ++c)
      free_table(inst_list.at(static_cast<ged_mem_id>(id)).tables[c - GED_MEM_FIRST_RECORD_CLASS], c);
  for (int c = GED_MEM_MEMORY_INST; c <= GED_MEM_COMMAND_INST; ++c) free_table(glb_mem_table[c], c);
  ged_u_mem_free_temp();
  inst_list.clear();
}

void ged_u_mem_set_unit_size(int mem_class, std::size_t size) { mem_rec_size[mem_class] = size; }
std::size_t ged_u_mem_get_unit_size(int mem_class) { return mem_rec_size[mem_class]; }

ged_mem_id ged_u_mem_create_inst(ged_err_id err) {
  ged_mem_id id = inst_list.create();
  inst_list.at(id).err = err;
  return id;
}

void ged_u_mem_delete_inst(ged_mem_id id) {
  for (int c = GED_MEM_FIRST_RECORD_CLASS; c < GED_MEM_CLASSES; ++c) free_table(table_of(id, c), c);
  inst_list.release(id);
}

namespace {

void* grow_table(ged_mem_id id, int mem_class, std::int32_t count, bool cleared) {
  ged_err_id err = err_of(id, mem_class);
  ged_u_err_must(err, mem_rec_size[mem_class] > 0, GED_ST_INTERNAL_UTIL, "ged_u_mem_alloc: class without a unit size");
  mem_table& table = table_of(id, mem_class);
  std::size_t bytes = static_cast<std::size_t>(table.count + count) * mem_rec_size[mem_class];
  ged_u_err_haveto(err, bytes <= GED_MEM_TABLE_LIMIT, GED_ST_OUT_OF_MEMORY);
  if (mem_class == GED_MEM_CLIPBOARD) {
    ged_u_err_haveto(err, grow_clipboard(table, bytes), GED_ST_OUT_OF_MEMORY);
  } else {
    // Storage is reserved ahead (up to the limit) so that a table grown block
    // by block moves only now and then: it is doubled only when the records
    // no longer fit what it holds, never while they still do (doubling on
    // every call moved and cleared each table up to the limit within a few
    // blocks).
    //
    // Storage past the units a table holds is left uncleared (reserved or
    // doubled ahead, it may never be used): the units are cleared here, as
    // they are handed out, and not again and again with every move (or left
    // to a caller that sets each unit itself).
    const std::size_t held = ge_alloc_size(table.storage);
    if (table.storage == nullptr || bytes > held) {
      std::size_t reserve = std::max(bytes, std::min(GED_MEM_TABLE_LIMIT, 2 * held));
      void* grown = ge_realloc_uncleared(table.storage, reserve);
      if (grown == nullptr && reserve > bytes) grown = ge_realloc_uncleared(table.storage, bytes);
      ged_u_err_haveto(err, grown != nullptr, GED_ST_OUT_OF_MEMORY);
      table.storage = grown;
    }
    // A negative count gives units back (a pool taken again by a drawing of
    // fewer records): nothing is handed out, so nothing is cleared.
    const std::size_t from = static_cast<std::size_t>(table.count) * mem_rec_size[mem_class];
    if (cleared && bytes > from) std::memset(static_cast<unsigned char*>(table.storage) + from, 0, bytes - from);
  }
  table.count += count;
  return table.storage;
}

}  // namespace

void* ged_u_mem_alloc(ged_mem_id id, int mem_class, std::int32_t count) {
  return grow_table(id, mem_class, count, true);
}

void* ged_u_mem_alloc_uncleared(ged_mem_id id, int mem_class, std::int32_t count) {
  return grow_table(id, mem_class, count, false);
}

void* ged_u_mem_reserve(ged_mem_id id, int mem_class, std::int32_t count) {
  mem_table& table = table_of(id, mem_class);
  if (mem_class == GED_MEM_CLIPBOARD || count <= 0) return table.storage;
  const std::size_t bytes = std::min(GED_MEM_TABLE_LIMIT, static_cast<std::size_t>(count) * mem_rec_size[mem_class]);
  if (table.storage != nullptr && bytes <= ge_alloc_size(table.storage)) return table.storage;
  if (void* grown = ge_realloc_uncleared(table.storage, bytes)) table.storage = grown;
  return table.storage;
}

void* ged_u_mem_grow_global_to(int mem_class, std::int32_t capacity) {
  std::int32_t held = glb_mem_table[mem_class].count;
  if (capacity <= held) return glb_mem_table[mem_class].storage;
  return ged_u_mem_alloc(0, mem_class, capacity - held);
}

void ged_u_mem_free(ged_mem_id id, int mem_class) { free_table(table_of(id, mem_class), mem_class); }

std::size_t ged_u_mem_get_size(ged_mem_id id, int mem_class) {
  return static_cast<std::size_t>(table_of(id, mem_class).count) * mem_rec_size[mem_class];
}

std::int32_t ged_u_mem_get_count(ged_mem_id id, int mem_class) { return table_of(id, mem_class).count; }
void* ged_u_mem_get_storage(ged_mem_id id, int mem_class) { return table_of(id, mem_class).storage; }

HGLOBAL ged_u_mem_get_handle(ged_mem_id id, int mem_class) {
  ged_u_err_must(err_of(id, GED_MEM_FIRST_RECORD_CLASS), mem_class == GED_MEM_CLIPBOARD, GED_ST_INTERNAL_UTIL,
                 "ged_u_mem_get_handle");
  return glb_mem_table[GED_MEM_CLIPBOARD].handle;
}

void* ged_u_mem_set_handle(ged_mem_id id, int mem_class, HGLOBAL handle) {
  ged_u_err_must(err_of(id, GED_MEM_FIRST_RECORD_CLASS), mem_class == GED_MEM_CLIPBOARD, GED_ST_INTERNAL_UTIL,
                 "ged_u_mem_set_handle");
  mem_table& table = glb_mem_table[GED_MEM_CLIPBOARD];
  table.handle = handle;
  table.storage = GlobalLock(handle);
  table.count = static_cast<std::int32_t>(GlobalSize(handle) / mem_rec_size[GED_MEM_CLIPBOARD]);
  return table.storage;
}

void ged_u_mem_clear_handle(ged_mem_id id, int mem_class) {
  ged_u_err_must(err_of(id, GED_MEM_FIRST_RECORD_CLASS), mem_class == GED_MEM_CLIPBOARD, GED_ST_INTERNAL_UTIL,
                 "ged_u_mem_clear_handle");
  mem_table& table = glb_mem_table[GED_MEM_CLIPBOARD];
  if (table.handle != nullptr) GlobalUnlock(table.handle);
  table = mem_table{};
}

void* ged_u_mem_alloc_temp(ged_mem_id id, std::size_t size) {
  ged_err_id err = err_of(id, GED_MEM_FIRST_RECORD_CLASS);
  ged_u_err_haveto(err, size <= GED_MEM_TABLE_LIMIT, GED_ST_OUT_OF_MEMORY);
  mem_table& table = glb_mem_table[GED_MEM_TEMP];
  if (static_cast<std::size_t>(table.count) < size) {
    void* grown = ge_realloc(table.storage, size);
    ged_u_err_haveto(err, grown != nullptr, GED_ST_OUT_OF_MEMORY);
    table.storage = grown;
    table.count = static_cast<std::int32_t>(size);
  }
  return table.storage;
}

void ged_u_mem_free_temp() { free_table(glb_mem_table[GED_MEM_TEMP], GED_MEM_TEMP); }

void ged_u_mem_alloc_text(ged_mem_id id, char** buffer, std::uint16_t* capacity) {
  std::size_t size = 8;
  while (size <= *capacity) size <<= 1;
  void* grown = ge_realloc(*buffer, size);
  ged_u_err_haveto(err_of(id, GED_MEM_FIRST_RECORD_CLASS), grown != nullptr, GED_ST_OUT_OF_MEMORY);
  *buffer = static_cast<char*>(grown);
  *capacity = static_cast<std::uint16_t>(size - 1);
  total_text_mem += static_cast<long>(size);
}

void ged_u_mem_free_text(char** buffer, std::uint16_t* capacity) {
  if (*buffer != nullptr) total_text_mem -= static_cast<long>(*capacity) + 1;
  ge_free_alloc_ptr(buffer);
  *capacity = 0;
}

void ged_u_mem_count_text(long bytes) { total_text_mem += bytes; }

long ged_u_mem_total_text_mem() { return total_text_mem; }
