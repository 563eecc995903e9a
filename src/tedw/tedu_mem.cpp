// The text editor's memory service: the five growable record tables of the
// editor's instances, plain blocks, and the line store of each document.
//
// Every line lives in a slot of one of six size classes; slots are carved
// out of line blocks of about 5 KB, so that typing neither allocates nor
// frees memory for each keystroke.  Each class keeps its blocks in the
// order made and, beside them, a list of the blocks that have a free slot,
// so a line is had in constant time however many lines the document holds.
// All memory comes from the general library's allocator.

#include <algorithm>
#include <bit>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "tedw/ted_internal.h"

#define TED_UNIT "tedumem"

ted_mem_table_entry mem_table[TED_MEM_TABLES];
ted_mem_line_type mem_line_table[TED_LINE_TYPES + 1];

namespace {

constexpr std::uint32_t kClassSizes[TED_LINE_TYPES + 1] = {0, 64, 128, 256, 512, 1024, 2048};
constexpr std::uint32_t kSlotsPerBlock[TED_LINE_TYPES + 1] = {0, 78, 42, 22, 11, 5, 2};

ted_pool_info mem_pool;
long fail_after = -1;  // test seam: allocations left before they fail

void* get_block(std::size_t size) {
  if (fail_after == 0) return nullptr;
  if (fail_after > 0) --fail_after;
  return ge_alloc(size);
}

void* get_uncleared_block(std::size_t size) {
  if (fail_after == 0) return nullptr;
  if (fail_after > 0) --fail_after;
  return ge_alloc_uncleared(size);
}

void* grow_block(void* block, std::size_t size) {
  if (fail_after == 0) return nullptr;
  if (fail_after > 0) --fail_after;
  return ge_realloc(block, size);
}

ted_mem_instance* instance(ted_mem_id mem) {
  auto* rec = static_cast<ted_mem_instance*>(
      ted_u_pool_record(TED_MEM_TABLE_MEM, mem, offsetof(ted_mem_instance, live)));
  TED_MUST(rec != nullptr, TED_MUST_MEMORY);
  return rec;
}

ted_line_block* block_of_slot(ted_line_slot* slot, int type) {
  auto* at = reinterpret_cast<unsigned char*>(slot) - std::size_t{slot->index} * ted_u_mem_slot_stride(type);
  return reinterpret_cast<ted_line_block*>(at - sizeof(ted_line_block));
}

void push_open(ted_mem_instance& inst, int type, ted_line_block* block) {
  if (block->in_open_list != 0) return;
  block->next_open = inst.open[type];
  block->in_open_list = 1;
  inst.open[type] = block;
}

void free_blocks_of_type(ted_mem_instance& inst, int type) {
  for (ted_line_block* b = inst.heads[type]; b != nullptr;) {
    ted_line_block* next = b->next;
    ge_free_alloc_ptr(&b);
    b = next;
  }
  inst.heads[type] = inst.tails[type] = inst.open[type] = nullptr;
  inst.block_counts[type] = 0;
}

}  // namespace

// --- Pools -------------------------------------------------------------------------

std::uint16_t ted_u_pool_create(int table, ted_pool_info& info, std::size_t link_offset, std::size_t live_offset) {
  if (info.first_free == 0) {
    const std::uint32_t first_new = info.count == 0 ? 1 : info.count;
    const std::uint32_t grow = TED_BLOCK_ENTRY_STEP;
    if (info.count + grow > 0x10000) return 0;  // ids are 16-bit
    auto* records = static_cast<unsigned char*>(ted_u_mem_alloc(table, grow));
    if (records == nullptr) return 0;
    const std::uint32_t size = mem_table[table].element_size;
    info.count += grow;
    // The first new id goes to the caller, the others into the free list.
    for (std::uint32_t id = first_new + 1; id < info.count; ++id) {
      const std::uint32_t link = id + 1 < info.count ? id + 1 : 0;
      std::memcpy(records + std::size_t{id} * size + link_offset, &link, sizeof link);
    }
    info.first_free = first_new + 1 < info.count ? first_new + 1 : 0;
    unsigned char* rec = records + std::size_t{first_new} * size;
    std::memset(rec, 0, size);
    rec[live_offset] = 1;
    return static_cast<std::uint16_t>(first_new);
  }
  auto* records = static_cast<unsigned char*>(mem_table[table].table);
  const std::uint32_t size = mem_table[table].element_size;
  const std::uint32_t id = info.first_free;
  unsigned char* rec = records + std::size_t{id} * size;
  std::memcpy(&info.first_free, rec + link_offset, sizeof info.first_free);
  std::memset(rec, 0, size);
  rec[live_offset] = 1;
  return static_cast<std::uint16_t>(id);
}

void ted_u_pool_delete(int table, ted_pool_info& info, std::uint16_t id, std::size_t link_offset,
                       std::size_t live_offset) {
  auto* rec = static_cast<unsigned char*>(ted_u_pool_record(table, id, live_offset));
  if (rec == nullptr) return;
  rec[live_offset] = 0;
  std::memcpy(rec + link_offset, &info.first_free, sizeof info.first_free);
  info.first_free = id;
}


// --- Module ------------------------------------------------------------------------

void ted_u_mem_init() {
  for (ted_mem_table_entry& t : mem_table) t = {0, 0, nullptr};
  mem_table[TED_MEM_TABLE_MEM].element_size = sizeof(ted_mem_instance);
  mem_table[TED_MEM_TABLE_DOC].element_size = sizeof(ted_doc);
  mem_table[TED_MEM_TABLE_IO].element_size = sizeof(ted_io_instance);
  mem_table[TED_MEM_TABLE_ERR].element_size = sizeof(ted_err_instance);
  mem_pool = {};
  for (int type = 1; type <= TED_LINE_TYPES; ++type) {
    ted_mem_line_type& t = mem_line_table[type];
    t.line_size = kClassSizes[type];
    t.slot_bytes = type == TED_LINE_TYPES ? TED_TOP_SLOT_BYTES : kClassSizes[type];
    t.slots = kSlotsPerBlock[type];
    t.block_bytes = sizeof(ted_line_block) + t.slots * (sizeof(ted_line_slot) + t.slot_bytes);
  }
}

void ted_u_mem_end() {
  if (mem_table[TED_MEM_TABLE_MEM].table != nullptr) {
    for (std::uint32_t id = 1; id < mem_pool.count; ++id) {
      auto* inst = static_cast<ted_mem_instance*>(
          ted_u_pool_record(TED_MEM_TABLE_MEM, static_cast<std::uint16_t>(id), offsetof(ted_mem_instance, live)));
      if (inst == nullptr) continue;
      for (int type = 1; type <= TED_LINE_TYPES; ++type) free_blocks_of_type(*inst, type);
    }
  }
  ted_u_mem_free(TED_MEM_TABLE_MEM);
  ted_u_mem_init();
}

ted_mem_id ted_u_mem_create_inst(ted_err_id owner) {
  const std::uint16_t id =
      ted_u_pool_create(TED_MEM_TABLE_MEM, mem_pool, offsetof(ted_mem_instance, free_link),
                        offsetof(ted_mem_instance, live));
  if (id == 0) return 0;
  instance(id)->owner = owner;
  return id;
}

void ted_u_mem_delete_inst(ted_mem_id mem) {
  ted_mem_instance* inst = instance(mem);
  if (inst == nullptr) return;
  for (int type = 1; type <= TED_LINE_TYPES; ++type) free_blocks_of_type(*inst, type);
  ted_u_pool_delete(TED_MEM_TABLE_MEM, mem_pool, mem, offsetof(ted_mem_instance, free_link),
                    offsetof(ted_mem_instance, live));
}

void ted_u_mem_set_element_size(int table, std::uint32_t size) {
  if (TED_MUST(table >= 0 && table < TED_MEM_TABLES && mem_table[table].table == nullptr, TED_MUST_MEMORY))
    mem_table[table].element_size = size;
}

std::uint32_t ted_u_mem_get_count(int table) {
  return table >= 0 && table < TED_MEM_TABLES ? mem_table[table].element_count : 0;
}

void ted_u_mem_set_fail_after(long allowed) { fail_after = allowed; }

// --- Tables and blocks ---------------------------------------------------------------

void* ted_u_mem_alloc(int table, std::uint32_t count) {
  if (!TED_MUST(table >= 0 && table < TED_MEM_TABLES, TED_MUST_MEMORY)) return nullptr;
  ted_mem_table_entry& t = mem_table[table];
  const std::size_t old_size = std::size_t{t.element_count} * t.element_size;
  const std::size_t new_size = old_size + std::size_t{count} * t.element_size;
  void* grown = t.table == nullptr ? get_block(new_size) : grow_block(t.table, new_size);
  // A table that cannot grow stays as it was.
  if (grown == nullptr) return nullptr;
  // The allocator zero-fills what it adds; a block it hands back larger than
  // asked keeps zeros beyond the old records too.
  std::memset(static_cast<unsigned char*>(grown) + old_size, 0, new_size - old_size);
  t.table = grown;
  t.element_count += count;
  return grown;
}

void ted_u_mem_free(int table) {
  if (!TED_MUST(table >= 0 && table < TED_MEM_TABLES, TED_MUST_MEMORY)) return;
  ted_mem_table_entry& t = mem_table[table];
  if (t.table != nullptr) ge_free_alloc_ptr(&t.table);
  t.element_count = 0;
}

void* ted_u_mem_alloc_block(std::size_t size) { return get_block(size); }

void* ted_u_mem_realloc_block(void* block, std::size_t size) {
  if (block == nullptr) return get_block(size);
  return grow_block(block, size);
}

void ted_u_mem_free_block(void** block) {
  if (block != nullptr && *block != nullptr) ge_free_alloc_ptr(block);
}

// --- Line store ----------------------------------------------------------------------

std::uint32_t ted_u_mem_get_mem_line_size(std::uint32_t length) {
  return kClassSizes[ted_u_mem_type_of_length(length)];
}

int ted_u_mem_get_line_type(ted_mem_id, std::uint32_t size) {
  for (int type = 1; type <= TED_LINE_TYPES; ++type)
    if (size == kClassSizes[type]) return type;
  TED_MUST(0, TED_MUST_MEMORY);
  return 0;
}

void* ted_u_mem_get_first_line_block(ted_mem_id mem, int type) {
  ted_mem_instance* inst = instance(mem);
  if (inst == nullptr || !TED_MUST(type >= 1 && type <= TED_LINE_TYPES, TED_MUST_MEMORY)) return nullptr;
  return inst->heads[type];
}

ted_line_block* ted_u_mem_get_first_open_block(ted_mem_id mem, int type) {
  ted_mem_instance* inst = instance(mem);
  if (inst == nullptr || !TED_MUST(type >= 1 && type <= TED_LINE_TYPES, TED_MUST_MEMORY)) return nullptr;
  return inst->open[type];
}

void* ted_u_mem_get_line_ptr(ted_mem_id, int type, void* block, std::uint32_t slot) {
  if (!TED_MUST(type >= 1 && type <= TED_LINE_TYPES && block != nullptr, TED_MUST_MEMORY)) return nullptr;
  return ted_u_mem_slot_at(static_cast<ted_line_block*>(block), type, slot);
}

void* ted_u_mem_alloc_line_block(ted_mem_id mem, int type) {
  ted_mem_instance* inst = instance(mem);
  if (inst == nullptr || !TED_MUST(type >= 1 && type <= TED_LINE_TYPES, TED_MUST_MEMORY)) return nullptr;
  const ted_mem_line_type& t = mem_line_table[type];
  // The block comes uncleared: its header and every slot's header are set
  // below, and a slot's line bytes are written by whoever takes the slot
  // before anything reads them (a line's head and text up to its NUL).
  // Clearing 5 KB per block first would cost a pass over memory as large
  // as the lines themselves when a large file is read.
  auto* block = static_cast<ted_line_block*>(get_uncleared_block(t.block_bytes));
  if (block == nullptr) return nullptr;
  block->in_open_list = 0;
  block->next = nullptr;
  block->next_open = nullptr;
  const std::uint32_t k = inst->block_counts[type];
  if (inst->tails[type] == nullptr)
    inst->heads[type] = block;
  else
    inst->tails[type]->next = block;
  inst->tails[type] = block;
  ++inst->block_counts[type];
  // Slot 0 is never handed out: index 0 ends the free chain.  The other
  // slots get their headers as they are handed out, so that a new block
  // costs no pass over its memory ahead of the lines that fill it.
  block->first_free = 0;
  block->unused = 1;
  block->number = k;
  *ted_u_mem_slot_at(block, type, 0) = ted_line_slot{0, k, 0};
  push_open(*inst, type, block);
  return block;
}

void* ted_u_mem_alloc_line(ted_mem_id mem, std::uint32_t length, std::uint32_t* size) {
  const int type = ted_u_mem_type_of_length(length);
  if (size != nullptr) *size = kClassSizes[type];
  if (instance(mem) == nullptr) return nullptr;
  if (void* line = ted_u_mem_take_open_line(mem, type)) return line;
  if (ted_u_mem_alloc_line_block(mem, type) == nullptr) return nullptr;
  return ted_u_mem_take_open_line(mem, type);
}

ted_line_slot* ted_u_mem_slot_of(void* line) { return static_cast<ted_line_slot*>(line) - 1; }

void ted_u_mem_free_line(ted_mem_id mem, void* line, std::uint32_t size) {
  if (line == nullptr) return;
  const int type = ted_u_mem_get_line_type(mem, size);
  ted_mem_instance* inst = instance(mem);
  if (inst == nullptr || type == 0) return;
  ted_line_slot* s = ted_u_mem_slot_of(line);
  ted_line_block* block = block_of_slot(s, type);
  s->next_free = block->first_free;
  block->first_free = s->index;
  push_open(*inst, type, block);
}

void* ted_u_mem_realloc_line(ted_mem_id mem, void* line, std::uint32_t length, std::uint32_t* size) {
  const std::uint32_t old_size = size != nullptr ? *size : 0;
  if (line == nullptr) return ted_u_mem_alloc_line(mem, length, size);
  const std::uint32_t new_size = ted_u_mem_get_mem_line_size(length);
  if (new_size == old_size) return line;
  // The new record first, so that a failure leaves the old one as it was.
  std::uint32_t granted = 0;
  void* fresh = ted_u_mem_alloc_line(mem, length, &granted);
  if (fresh == nullptr) return nullptr;
  const int old_type = ted_u_mem_get_line_type(mem, old_size);
  const int new_type = ted_u_mem_get_line_type(mem, granted);
  if (old_type == 0 || new_type == 0) return nullptr;
  const std::uint32_t bytes = std::min(mem_line_table[old_type].slot_bytes, mem_line_table[new_type].slot_bytes);
  std::memcpy(fresh, line, bytes);
  ted_u_mem_free_line(mem, line, old_size);
  *size = granted;
  return fresh;
}
