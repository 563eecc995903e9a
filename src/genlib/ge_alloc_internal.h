// What the guarded heap and its fixed-size pools share inside the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "genlib/ge_alloc.h"

// Internal-error numbers of the allocator (kind I, module 42).
inline constexpr unsigned GE_ERR_FREE_PATTERN = 51;
inline constexpr unsigned GE_ERR_BAD_PARENT = 53;
inline constexpr unsigned GE_ERR_FREE_ORDER = 54;
inline constexpr unsigned GE_ERR_BAD_PREV = 55;
inline constexpr unsigned GE_ERR_BEGIN_GUARD = 56;
inline constexpr unsigned GE_ERR_END_GUARD = 57;
inline constexpr unsigned GE_ERR_FREE_LIST_LONG = 59;
inline constexpr unsigned GE_ERR_SECTION_TOTAL = 60;
inline constexpr unsigned GE_ERR_NOT_OURS = 61;
inline constexpr unsigned GE_ERR_FREE_END_GUARD = 62;

// The message id of allocator internal error `number`.
constexpr unsigned long ge_alloc_error_id(unsigned number) { return 0x492A0000ul | number; }

// --- Reporting (ge_alloc_services.cpp) ---------------------------------------

// Reports internal error `number`; its text takes `text` and up to four
// numbers (values or addresses).
void ge_alloc_internal_error(unsigned number, const char* text, unsigned long a = 0,
                             unsigned long b = 0, unsigned long c = 0, unsigned long d = 0);
// An address as a message argument.
inline unsigned long ge_addr(const void* p) { return reinterpret_cast<unsigned long>(p); }
// The out-of-memory box.
void ge_alloc_out_of_memory();
// A stop box titled "Quellis" (printed in batch mode).
void ge_alloc_stop_box(const char* text);
// Debug file brackets and output (nothing happens while debug output is off).
// ge_alloc_debug_open returns 0 only when the file is wanted but cannot be
// opened.
int ge_alloc_debug_open();
void ge_alloc_debug_close();
void ge_alloc_debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The platform's version word (GetVersion).
std::uint32_t ge_alloc_platform_version();
// True when the [system] key DISABLE_FIXED_SIZE_MEMORY is "on".
bool ge_alloc_pools_disabled_by_cfg();

// --- Block helpers (ge_alloc.cpp) --------------------------------------------

inline ge_block* ge_block_of(const void* data) {
  return reinterpret_cast<ge_block*>(const_cast<char*>(static_cast<const char*>(data)) - sizeof(ge_block));
}
inline char* ge_block_data(ge_block* b) { return reinterpret_cast<char*>(b + 1); }
inline std::uint32_t* ge_block_end_guard(ge_block* b) {
  return reinterpret_cast<std::uint32_t*>(ge_block_data(b) + (b->size & ~3u));
}
// The block physically after b, or null when b is the last of its section.
inline ge_block* ge_block_next(ge_block* b) {
  if (b->flags & GE_BLOCK_IS_LAST) return nullptr;
  return reinterpret_cast<ge_block*>(ge_block_data(b) + b->size + GE_END_GUARD_SLOT);
}
inline ge_block* ge_section_first_block(ge_section* s) { return reinterpret_cast<ge_block*>(s + 1); }
// The word right before a data address: the begin guard or a pool tag.
inline std::uint32_t ge_word_before(const void* data) {
  return reinterpret_cast<const std::uint32_t*>(data)[-1];
}

// --- Free-block index (ge_alloc_index.cpp) ---------------------------------

// Bytes of index kept after a section of `section_bytes` bytes.
std::size_t ge_index_bytes(std::size_t section_bytes);
// Clears the index of a fresh section.
void ge_index_init(ge_section* s, std::size_t section_bytes);
// A free block b joins the index.
void ge_index_insert(ge_section* s, ge_block* b);
// The indexed free block b has grown (its bounds are raised at the next
// use of the index other than ge_index_is_free and ge_index_free_before).
void ge_index_grown(ge_section* s, ge_block* b);
// The free block b leaves the index (its size still the indexed one).
void ge_index_remove(ge_section* s, ge_block* b);
// The free block b of `size` bytes leaves the index and its remainder `rest`
// (already filled in) joins it.
void ge_index_replace(ge_section* s, ge_block* b, std::uint32_t size, ge_block* rest);
// True when a free block of the index starts at b.
bool ge_index_is_free(ge_section* s, const ge_block* b);
// The indexed free block nearest before b in the section, or null: the
// block b follows in the address-ordered free list.
ge_block* ge_index_free_before(ge_section* s, const ge_block* b);
// The lowest-addressed free block of at least r bytes, or null (then the
// section no longer tells the table it might have one).
ge_block* ge_index_first_fit(ge_section* s, std::uint32_t r);
// Section table: a section joins at the end of the list, leaves it, or all
// sections are gone.
void ge_index_section_added(ge_section* s);
void ge_index_section_removed(ge_section* s);
void ge_index_sections_cleared();
// The first section in list order that may hold a free block of at least r
// bytes, or null.
ge_section* ge_index_first_section(std::uint32_t r);
// True when every section's index agrees with its free list, and the section
// table with the list of sections.
bool ge_alloc_verify_index();

// --- Pools (ge_pool.cpp) -----------------------------------------------------

inline bool ge_is_pool_tag(std::uint32_t w) { return (w & GE_POOL_TAG) == GE_POOL_TAG; }
inline std::uint32_t ge_pool_tag_size(std::uint32_t w) { return ((w >> 8) & 0xFF) * 4; }

// The largest block size of the global pools (0 without pools): larger
// requests need not look at them.
extern std::uint32_t ge_fixed_global_largest;
// Registers the global pools of 16, 32 and 48 bytes (first allocation).
void ge_register_global_pools();
// A zeroed block of a pool of `table` that serves a b-byte request, or null.
void* ge_fixed_alloc(ge_fixed_mem_mgr* table, std::uint32_t entries, std::size_t b);
// Forgets where each pool's search for a free block starts (the sections of
// every pool are about to go).
void ge_fixed_forget_open_sections();
// Forgets every pool section at once (the heap that held them is gone).
void ge_fixed_sections_gone();
// True when a pool of `table` serves a b-byte request.
bool ge_fixed_serves(const ge_fixed_mem_mgr* table, std::uint32_t entries, std::size_t b);
// Frees p into the pool of `table` that holds it; false when none does.
bool ge_fixed_free(ge_fixed_mem_mgr* table, std::uint32_t entries, void* p);
// Releases every section of every pool of `table`.
void ge_fixed_release_all(ge_fixed_mem_mgr* table, std::uint32_t entries);
