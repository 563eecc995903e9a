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

struct ge_section;
struct ge_block;
struct ge_fixed_section;
struct ge_module_mem;

// The module handle a module owns: null until its first module allocation or
// pool registration, null again after ge_module_free_all_memory.
using ge_module_handle = ge_module_mem*;

// ---------------------------------------------------------------------------
// General heap

// Zeroed memory of at least `size` bytes (pools allowed); null when memory is
// exhausted (after the "Out of memory or resources" box).
void* ge_alloc(std::size_t size);
// As ge_alloc; `use_pools` 0 bypasses the fixed-size pools.
void* ge_new_alloc(std::size_t size, int use_pools);
// Grows a block to at least `size` bytes keeping its contents (never shrinks);
// a null `ptr` allocates.  Null on failure, the old block then still valid.
void* ge_realloc(void* ptr, std::size_t size);
// As ge_realloc; `use_pools` 0 bypasses the fixed-size pools.
void* ge_new_realloc(void* ptr, std::size_t size, int use_pools);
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
