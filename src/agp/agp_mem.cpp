// Memory of the partitioner: every block comes from the general allocator
// and is accounted in the current instance (bytes and blocks held now and
// ever, the peak), so that agp_cleanup can tell what was left over.  Small
// arrays (edge lists, member lists, given outputs) come from the instance's
// block pool instead, freed as a whole.

#include <cstring>
#include <new>

#include "agp/agp_internal.h"
#include "genlib/ge_alloc.h"

namespace {

constexpr long long kBlockWords = 1000;  // 8000 bytes of 8-byte words
constexpr int kFirstTableSize = 500;

agp_instance* accounted() { return agp_global_handle != nullptr ? agp_global_handle : &agp_tmp_handle; }

// Makes the block table hold one more block (it grows instead of refusing).
void grow_block_table(agp_instance* inst) {
  if (inst->pool_block + 1 < inst->pool_table_size) return;
  const int size = inst->pool_table_size * 2;
  void** table = agp_new_array<void*>(size);
  std::memcpy(table, inst->pool_blocks, sizeof(void*) * static_cast<std::size_t>(inst->pool_table_size));
  agp_free(&inst->pool_blocks);
  inst->pool_blocks = table;
  inst->pool_table_size = size;
}

}  // namespace

void* agp_calloc(long long count, long long size) {
  if (count <= 0 || size <= 0) return nullptr;
  void* block = ge_alloc(static_cast<std::size_t>(count * size));
  if (block == nullptr) {
    agp_fatal(AGP_F_NO_MEMORY);
    throw std::bad_alloc();
  }
  agp_instance* inst = accounted();
  const long long bytes = static_cast<long long>(ge_alloc_size(block));
  inst->mem_bytes += bytes;
  inst->mem_total_bytes += bytes;
  inst->mem_blocks += 1;
  inst->mem_total_blocks += 1;
  if (inst->mem_bytes > inst->mem_peak_bytes) inst->mem_peak_bytes = inst->mem_bytes;
  return block;
}

void agp_free_ptr(void** pointer) {
  if (*pointer == nullptr) return;
  agp_instance* inst = accounted();
  inst->mem_bytes -= static_cast<long long>(ge_alloc_size(*pointer));
  inst->mem_blocks -= 1;
  ge_free_alloc_ptr(pointer);
}

void agp_alloc_type_init() {
  agp_instance* inst = agp_cur();
  if (inst->pool_blocks != nullptr) agp_internal(AGP_I_POOL_TABLE, "agpmem");
  if (inst->pool_block != 0) agp_internal(AGP_I_POOL_INDEX, "agpmem", inst->pool_block);
  if (inst->pool_used != 0) agp_internal(AGP_I_POOL_USED, "agpmem", inst->pool_used);
  if (inst->pool_blocks != nullptr) return;
  inst->pool_table_size = kFirstTableSize;
  inst->pool_blocks = agp_new_array<void*>(kFirstTableSize);
  inst->pool_blocks[0] = agp_calloc(kBlockWords, 8);
  inst->pool_block = 0;
  inst->pool_block_words = static_cast<int>(kBlockWords);
  inst->pool_used = 0;
}

void* agp_alloc_type(int kind, long long words) {
  if (kind < 0 || kind > 2) {
    agp_internal(AGP_I_BAD_POOL_KIND, "agpmem", kind);
    return nullptr;
  }
  if (words <= 0) words = 1;
  agp_instance* inst = agp_cur();
  if (inst->pool_blocks == nullptr) agp_alloc_type_init();
  if (inst->pool_used + words >= inst->pool_block_words) {
    grow_block_table(inst);
    const long long size = words > kBlockWords ? words : kBlockWords;
    inst->pool_block += 1;
    inst->pool_blocks[inst->pool_block] = agp_calloc(size, 8);
    inst->pool_block_words = static_cast<int>(size);
    inst->pool_used = 0;
  }
  auto* base = static_cast<std::uint64_t*>(inst->pool_blocks[inst->pool_block]);
  void* result = base + inst->pool_used;
  inst->pool_used += static_cast<int>(words);
  return result;
}

agp_cell** agp_pool_cells(int count) { return static_cast<agp_cell**>(agp_alloc_type(0, count)); }

int* agp_pool_ints(int count) { return static_cast<int*>(agp_alloc_type(2, (count + 1) / 2)); }

void agp_free_alloc_type(int kind) {
  if (kind < 0 || kind > 2) {
    agp_internal(AGP_I_BAD_POOL_KIND, "agpmem", kind);
    return;
  }
  agp_instance* inst = agp_cur();
  if (inst->pool_blocks != nullptr) {
    for (int b = 0; b <= inst->pool_block && b < inst->pool_table_size; ++b) agp_free(&inst->pool_blocks[b]);
    agp_free(&inst->pool_blocks);
  }
  inst->pool_block = 0;
  inst->pool_used = 0;
  inst->pool_table_size = 0;
  inst->pool_block_words = 0;
}

void agp_free_all_alloc_types() { agp_free_alloc_type(1); }
