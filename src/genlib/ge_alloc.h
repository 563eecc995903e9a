// Guarded allocator, fixed-size pools and module allocation lists.
//
// Every module takes its dynamic memory from here, never from the C library.
// Memory handed out is always zeroed; blocks never shrink; freeing takes the
// address of the caller's pointer and clears it.  Small requests come from
// fixed-size pools; a module may keep its own allocation list (a pointer
// variable of its own, null at start) and free all of it in one call.
// Single-threaded, like the whole program.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Records

struct ge_section;
struct ge_block;
struct ge_fixed_section;
struct ge_module_link;

// A heap section: one malloc result, its header followed by its blocks.
struct ge_section {
  ge_section* next_section;    // next in creation order; null for the last
  ge_block* first_free_block;  // lowest-addressed free block, or null
  void* handle;                // what malloc returned; given to free
  std::uint32_t size;          // bytes covered by the blocks, overhead included
  std::uint32_t total_free;    // sum of the data sizes of the free blocks
};

// A guarded block of a section: this header, `size` data bytes, then the end
// guard.  The caller's pointer addresses the first data byte, which directly
// follows the begin guard.
struct ge_block {
  ge_section* parent;          // the section that holds the block
  ge_block* next_free_block;   // next free block in address order, or null
  ge_block* prev_block;        // physically preceding block, or null
  std::uint32_t size;          // data size in bytes
  std::uint32_t flags;         // GE_BLOCK_IS_FREE, GE_BLOCK_IS_LAST
  std::uint32_t reserved;      // zero; keeps the data 8-byte aligned
  std::uint32_t begin_guard;   // always GE_BEGIN_GUARD
};

static_assert(sizeof(ge_section) == 32);
static_assert(offsetof(ge_section, total_free) == 28);
static_assert(sizeof(ge_block) == 40);
static_assert(offsetof(ge_block, begin_guard) == 36, "the begin guard is the word before the data");

inline constexpr std::uint32_t GE_BLOCK_IS_FREE = 0x80000000u;
inline constexpr std::uint32_t GE_BLOCK_IS_LAST = 0x40000000u;
inline constexpr std::uint32_t GE_BEGIN_GUARD = 0x00005AA5u;
inline constexpr std::uint32_t GE_END_GUARD = 0x000055AAu;
// Data addresses and sizes of this host are multiples of this.
inline constexpr std::uint32_t GE_ALIGN = 8;
// The end guard's slot after the data (the guard and padding to GE_ALIGN).
inline constexpr std::uint32_t GE_END_GUARD_SLOT = 8;
// Overhead of one general block: header and end-guard slot.
inline constexpr std::uint32_t GE_BLOCK_OVERHEAD = sizeof(ge_block) + GE_END_GUARD_SLOT;
// Default section size in bytes.
inline constexpr std::uint32_t GE_SECTION_SIZE = 520000;

// One fixed-size pool, an entry of a pool table (block size 0: unused).
struct ge_fixed_mem_mgr {
  ge_fixed_section* first;         // first fixed section, or null
  std::uint32_t block_size;        // bytes a block; 0 marks an unused entry
  std::uint32_t initial;           // blocks made when the pool is registered
  std::uint32_t grow;              // blocks per further section
};

// A fixed section: one general block holding groups of 1,024 equal blocks.
// After this header come 33 bitmap words per group (word 0 the summary, words
// 1 to 32 the occupancy), then the blocks, each a tag word right before its
// data.
struct ge_fixed_section {
  ge_fixed_section* next;      // next section of the same pool
  std::uint32_t index;         // the pool's entry in its table
  std::uint32_t block_size;    // rounded up to GE_ALIGN
  std::uint32_t free_bytes;    // block size x free blocks
  std::uint32_t groups;        // groups of 1,024 blocks
};

static_assert(sizeof(ge_fixed_mem_mgr) == 24);
static_assert(sizeof(ge_fixed_section) == 24);

// Pool tags: GE_POOL_TAG with the block size / 4 in bits 8 to 15.
inline constexpr std::uint32_t GE_POOL_TAG = 0x5AA500A5u;
inline constexpr std::uint32_t GE_POOL_GROUP = 1024;
inline constexpr std::uint32_t GE_POOL_MAX_BLOCK = 1016;

// The record a module handle points to.
struct ge_module_mem {
  std::uint32_t num_entries;       // entries of the module's pool table
  ge_fixed_mem_mgr* pools;         // the module's pool table
  ge_module_link* newest;          // head of the module's block list
};

static_assert(sizeof(ge_module_mem) == 24);

// The link in front of every listed module block.
struct ge_module_link {
  ge_module_link* newer;  // toward the head; null for the head
  ge_module_link* older;  // null for the oldest
};
static_assert(sizeof(ge_module_link) == 16);

// The module handle a module owns: null until its first module allocation or
// pool registration, null again after ge_module_free_all_memory.
using ge_module_handle = ge_module_mem*;

// ---------------------------------------------------------------------------
// Heap state (read through the getters below)

extern ge_section* ge_root;  // first section
extern ge_section* ge_tail;  // last section
extern long ge_totmem, ge_cummem, ge_maxmem, ge_cmp_maxmem, ge_freemem;
extern long ge_num_sect, ge_num_block, ge_num_free;
extern int ge_debug_alloc;
extern void* ge_stacktop;
extern ge_fixed_mem_mgr* ge_fixed_section_info;  // the global pool table
extern std::uint32_t ge_fixed_section_info_num;  // its entries
extern int ge_fixed_alloc_quanta;

// ---------------------------------------------------------------------------
// General heap

// Zeroed memory of at least `size` bytes (pools allowed); null when memory is
// exhausted (after the "Out of memory or resources" box).
void* ge_alloc(std::size_t size);
// As ge_alloc; `use_pools` 0 bypasses the fixed-size pools.
void* ge_new_alloc(std::size_t size, int use_pools);
// The block ge_alloc(size) would give, holding a copy of the `size` bytes
// at `bytes` (zero after them): a block of the general heap is not cleared
// first where the copy goes.  Null when memory is exhausted.
void* ge_alloc_copy(const void* bytes, std::size_t size);
// A general-heap block of at least `size` bytes whose first `size` bytes
// are not cleared (the caller writes them before reading them; the rounding
// after them is zero), for large blocks filled piece by piece; null when
// memory is exhausted.
void* ge_alloc_uncleared(std::size_t size);
// Grows a block to at least `size` bytes keeping its contents (never shrinks);
// a null `ptr` allocates.  Null on failure, the old block then still valid.
void* ge_realloc(void* ptr, std::size_t size);
// As ge_realloc; `use_pools` 0 bypasses the fixed-size pools.
void* ge_new_realloc(void* ptr, std::size_t size, int use_pools);
// As ge_realloc, but the bytes past the old block's come uncleared: for a
// caller that clears what it hands out itself, so that storage reserved
// ahead costs no clearing until it is used.  Never from the fixed pools.
void* ge_realloc_uncleared(void* ptr, std::size_t size);
// Usable size of a block (general or pool block); 0 for null.
std::size_t ge_alloc_size(const void* ptr);
// Frees the block *pptr points to and sets *pptr to null; null is accepted.
// Returns 0.
int ge_free_alloc_ptr(void** pptr);
template <class T>
inline int ge_free_alloc_ptr(T** pptr) {
  void* p = const_cast<void*>(static_cast<const void*>(*pptr));
  int r = ge_free_alloc_ptr(&p);
  *pptr = nullptr;
  return r;
}
// The number of n-byte elements that fit in one block of a default section;
// 0 for n = 0.
long ge_maxalloc(long n);
// Program end: reports the outstanding use to the debug file and gives every
// section back to the C library.  Nothing may be allocated after it.
int ge_alloc_free_all_memory();

// ---------------------------------------------------------------------------
// Diagnostics and statistics

// Checks every section and block; findings are internal errors.  Returns label.
const char* ge_check_heap(const char* label);
// Writes every section and block to the debug file.
int ge_dump_heap(const char* title);
// Writes the usage figures to the debug file.
int ge_mem_usage();
// Fills `len` data bytes of the block whose header is at `block`, from data
// byte `offset` on, with 0xA5.
int ge_set_free_pattern(ge_block* block, std::size_t offset, std::size_t len);
// Checks that the same range holds only 0xA5; reports the first byte that
// does not.  Returns 1 when the range is intact, else 0.
int ge_verify_free_pattern(ge_block* block, std::size_t offset, std::size_t len, const char* label);
// Does nothing; returns label.
const char* ge_report_mem(const char* label);

// Counters of the general heap.
long ge_get_totmem();     // bytes in general blocks now in use
long ge_get_maxmem();     // peak of ge_totmem since start
long ge_get_cmp_maxmem(); // peak of ge_totmem since ge_reset_cmp_maxmem
long ge_get_cummem();     // bytes ever handed out in general blocks
long ge_get_freemem();    // free data bytes over all sections
long ge_get_num_sect();   // number of sections
long ge_get_num_block();  // general blocks in use
long ge_get_num_free();   // free blocks
// Starts a new compile peak at the current use; returns x.
int ge_reset_cmp_maxmem(int x);
// The allocation debug flag (0 at start); the setter returns the new value.
int ge_get_debug_alloc();
int ge_set_debug_alloc(int flag);
// Called once at start-up with an address near the top of the main stack.
int ge_set_stacktop(void* address);

// ---------------------------------------------------------------------------
// Module allocation lists (the first argument is the address of the handle)

// Zeroed module memory of at least `size` bytes (from the module's own pools
// when one fits); null on failure.
void* ge_module_alloc(ge_module_handle* handle, std::size_t size);
// Grows a module block keeping its contents; null on failure (old block kept).
void* ge_module_realloc(ge_module_handle* handle, void* ptr, std::size_t size);
// Frees one module block and sets *pptr to null; returns 0.
int ge_module_free_alloc_ptr(ge_module_handle* handle, void** pptr);
template <class T>
inline int ge_module_free_alloc_ptr(ge_module_handle* handle, T** pptr) {
  void* p = const_cast<void*>(static_cast<const void*>(*pptr));
  int r = ge_module_free_alloc_ptr(handle, &p);
  *pptr = nullptr;
  return r;
}
// Frees everything the module allocated and its pools; sets *handle to null.
int ge_module_free_all_memory(ge_module_handle* handle);
// Usable size of a module block; 0 for null.
std::size_t ge_module_alloc_size(const void* ptr);
// The number of n-byte module elements that fit in one default section.
long ge_module_maxalloc(long n);

// ---------------------------------------------------------------------------
// Fixed-size pools

// Registers a global pool of `size`-byte blocks with `initial` blocks made
// now and `grow` blocks per further section.
int ge_create_fixed_mem_mgr(std::size_t size, long initial, long grow);
// Registers a pool in the module's table, or with a null handle address in
// the global table.
int ge_module_create_fixed_mem_mgr(ge_module_handle* handle, std::size_t size, long initial, long grow);
// Sets the pool quanta (a pool of block size s serves b when b <= s < b + q);
// returns the previous value.
int ge_set_fixed_alloc_quanta(int quanta);

// ---------------------------------------------------------------------------
// Error reporting seam

// Receiver of the allocator's internal-error reports (kind I, module 42).
// With none set (the default) reports go to ge_internal_error.  Returns the
// previous receiver.  Tests use it to see what the heap check finds.
using ge_alloc_error_hook = void (*)(unsigned long id);
ge_alloc_error_hook ge_set_alloc_error_hook(ge_alloc_error_hook hook);
