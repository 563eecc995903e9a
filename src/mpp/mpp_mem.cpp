// The partitioner's memory: a zero-filling allocator that keeps a running
// total of what it holds, and nine typed pools from which the many small
// objects of the model (list nodes, cell lists, names, cliques, assignment
// arrays) are carved.  A pool is a table of up to 500 blocks of 8,000
// bytes (or one request's size when larger); nothing carved from a pool is
// freed alone: each pool goes in one call when the stage ends.

#include <cstring>

#include "genlib/ge_alloc.h"
#include "mpp/mpp_internal.h"

long mpp_totmem = 0;
long mpp_tot_alloc_calls = 0;
long mpp_max_alloc = 0;

namespace {

constexpr const char* kUnit = "mppmem";

struct pool_state {
  void** buf = nullptr;  // MPP_POOL_BLOCKS block pointers
  int buf_ptr = 0;       // current block
  int index = 0;         // elements handed out from the current block
};

pool_state pools[MPP_POOL_COUNT];

constexpr int kElementSize[MPP_POOL_COUNT] = {
    static_cast<int>(sizeof(mpp_int_node)), static_cast<int>(sizeof(int)),        1,
    static_cast<int>(sizeof(mpp_clique)),   static_cast<int>(sizeof(int)),        static_cast<int>(sizeof(int)),
    static_cast<int>(sizeof(at_struct)),    static_cast<int>(sizeof(int)),        static_cast<int>(sizeof(void*))};

// The order in which the pools are set up.
constexpr int kInitOrder[MPP_POOL_COUNT] = {MPP_POOL_MPPID, MPP_POOL_CHAR, MPP_POOL_CLIQUE, MPP_POOL_ATTRIB,
                                            MPP_POOL_LIST,  MPP_POOL_DBID, MPP_POOL_VPIN,  MPP_POOL_INT,
                                            MPP_POOL_VOID};

bool known(int type) { return type >= 0 && type < MPP_POOL_COUNT; }

int per_block(int type) { return MPP_POOL_BLOCK_BYTES / kElementSize[type]; }

}  // namespace

void* mpp_calloc(long count, long size) {
  if (count > ge_maxalloc(size)) {
    mpp_internal(MPP_I_ALLOC_SIZE, kUnit, static_cast<int>(count), static_cast<int>(size));
    return nullptr;
  }
  // A zero-size request holds nothing and so counts nothing: it needs no
  // free, and the leak check at the end of the stage stays exact.
  if (count <= 0 || size <= 0) return nullptr;
  void* block = ge_alloc(static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  if (block == nullptr) {
    mpp_fatal(MPP_F_NO_MEMORY);
    return nullptr;
  }
  mpp_totmem += static_cast<long>(ge_alloc_size(block));
  ++mpp_tot_alloc_calls;
  if (mpp_totmem > mpp_max_alloc) mpp_max_alloc = mpp_totmem;
  return block;
}

void mpp_free_func(void** pointer) {
  if (pointer == nullptr || *pointer == nullptr) return;
  mpp_totmem -= static_cast<long>(ge_alloc_size(*pointer));
  --mpp_tot_alloc_calls;
  ge_free_alloc_ptr(pointer);
}

void* mpp_alloc_type(int type, int count) {
  if (!known(type) || pools[type].buf == nullptr) {
    mpp_internal(MPP_I_POOL_TYPE, kUnit, type);
    return nullptr;
  }
  pool_state& p = pools[type];
  const int size = kElementSize[type];
  if (static_cast<unsigned>(p.index + count) >= static_cast<unsigned>(per_block(type))) {
    if (p.buf_ptr + 1 >= MPP_POOL_BLOCKS) {
      mpp_internal(MPP_I_POOL_FULL, kUnit, type);
      return nullptr;
    }
    const long bytes = static_cast<long>(count) * size;
    ++p.buf_ptr;
    p.index = 0;
    p.buf[p.buf_ptr] = mpp_calloc(1, bytes > MPP_POOL_BLOCK_BYTES ? bytes : MPP_POOL_BLOCK_BYTES);
  }
  char* block = static_cast<char*>(p.buf[p.buf_ptr]);
  if (block == nullptr) return nullptr;
  void* room = block + static_cast<std::size_t>(p.index) * static_cast<std::size_t>(size);
  p.index += count;
  return room;
}

void mpp_free_alloc_type(int type) {
  if (!known(type)) {
    mpp_internal(MPP_I_POOL_TYPE, kUnit, type);
    return;
  }
  pool_state& p = pools[type];
  if (p.buf == nullptr) return;
  for (int k = 0; k < MPP_POOL_BLOCKS && p.buf[k] != nullptr; ++k) mpp_free_func(&p.buf[k]);
  mpp_free_func(&p.buf);
  p.buf_ptr = 0;
  p.index = 0;
}

void mpp_alloc_type_init() {
  for (const pool_state& p : pools) {
    if (p.buf != nullptr) mpp_internal(MPP_I_POOL_ARRAY, kUnit);
    if (p.buf_ptr != 0) mpp_internal(MPP_I_POOL_BLOCK, kUnit);
    if (p.index != 0) mpp_internal(MPP_I_POOL_INDEX, kUnit);
  }
  for (int type : kInitOrder)
    if (pools[type].buf == nullptr) pools[type].buf = mpp_calloc_of<void*>(MPP_POOL_BLOCKS);
  for (int type : kInitOrder)
    if (pools[type].buf != nullptr && pools[type].buf[0] == nullptr) pools[type].buf[0] = mpp_calloc(1, MPP_POOL_BLOCK_BYTES);
}

void mpp_free_all_alloc_types() {
  for (int type = 0; type < MPP_POOL_COUNT; ++type) mpp_free_alloc_type(type);
}

void mpp_realloc_cell_list(mpp_cell_list* list, int extra) {
  list->capacity += extra;
  int* items = mpp_alloc_of<int>(MPP_POOL_MPPID, list->capacity);
  if (items == nullptr) return;
  if (list->count > 0 && list->items != nullptr)
    std::memcpy(items, list->items, static_cast<std::size_t>(list->count) * sizeof(int));
  list->items = items;
}

mpp_pool_state mpp_pool(int type) {
  if (!known(type)) return {};
  return {pools[type].buf, pools[type].buf_ptr, pools[type].index};
}
