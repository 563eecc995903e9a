// The guarded heap: large sections from malloc cut into blocks with a header
// and two guard words, an address-ordered free list per section with first
// fit, splitting and merging, and sections given back as soon as they are
// entirely free.  Small requests are passed to the fixed-size pools first.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "genlib/ge_alloc_internal.h"

ge_section* ge_root = nullptr;
ge_section* ge_tail = nullptr;
long ge_totmem = 0;
long ge_cummem = 0;
long ge_maxmem = 0;
long ge_cmp_maxmem = 0;
long ge_freemem = 0;
long ge_num_sect = 0;
long ge_num_block = 0;
long ge_num_free = 0;
int ge_debug_alloc = 0;
void* ge_stacktop = nullptr;

namespace {

// Set before the global pools are registered, which allocate themselves.
bool first_call_done = false;

constexpr std::size_t section_header = sizeof(ge_section);
// Bytes of a section that never hold data: its header and two overheads
// (the block of the section and the unused tail).
constexpr std::size_t section_cost = section_header + 2 * GE_BLOCK_OVERHEAD;
// A free block is split only when the remainder would hold more than 2 bytes.
constexpr std::uint32_t split_margin = GE_BLOCK_OVERHEAD + 2;
// The largest request a section can describe with 32-bit sizes.
constexpr std::size_t max_request = 0xFFFFFFFFu - section_cost - GE_ALIGN;

std::uint32_t round_request(std::size_t size) {
  return static_cast<std::uint32_t>((size + GE_ALIGN - 1) & ~std::size_t{GE_ALIGN - 1});
}

void write_guards(ge_block* b) {
  b->reserved = 0;
  b->begin_guard = GE_BEGIN_GUARD;
  *ge_block_end_guard(b) = GE_END_GUARD;
}

// Clears the data of a block just taken from byte `from` on.
void clear_data(ge_block* b, std::uint32_t from) {
  if (b->size > from) std::memset(ge_block_data(b) + from, 0, b->size - from);
}

// --- Free lists ----------------------------------------------------------------

// Makes `next` follow `before` in the section's free list (the head when
// `before` is null).
void list_set_next(ge_section* s, ge_block* before, ge_block* next) {
  if (before)
    before->next_free_block = next;
  else
    s->first_free_block = next;
}

ge_block* list_next(ge_section* s, ge_block* before) { return before ? before->next_free_block : s->first_free_block; }

// --- Sections ----------------------------------------------------------------

// Fills a fresh section of `bytes` bytes: one free block, marked last.
ge_section* init_section(void* memory, std::size_t bytes) {
  auto* s = static_cast<ge_section*>(memory);
  s->next_section = nullptr;
  s->handle = memory;
  s->size = static_cast<std::uint32_t>(bytes - section_header - GE_BLOCK_OVERHEAD);
  s->total_free = static_cast<std::uint32_t>(bytes - section_cost);
  ge_block* b = ge_section_first_block(s);
  b->parent = s;
  b->next_free_block = nullptr;
  b->prev_block = nullptr;
  b->size = s->total_free;
  b->flags = GE_BLOCK_IS_FREE | GE_BLOCK_IS_LAST;
  write_guards(b);
  s->first_free_block = b;
  ge_index_init(s, bytes);
  ge_index_insert(s, b);
  return s;
}

// Appends a section able to hold an r-byte block; null when malloc fails
// even for the smallest size that would do.  The section's index is
// allocated with it, after its bytes.
ge_section* grow_heap(std::uint32_t r) {
  std::size_t least = r + section_cost;
  std::size_t bytes = std::max<std::size_t>(GE_SECTION_SIZE, least);
  void* memory = std::malloc(bytes + ge_index_bytes(bytes));
  while (!memory) {
    bytes = (bytes / 2) & ~std::size_t{GE_ALIGN - 1};
    if (bytes <= least) return nullptr;
    memory = std::malloc(bytes + ge_index_bytes(bytes));
  }
  ge_section* s = init_section(memory, bytes);
  if (ge_tail)
    ge_tail->next_section = s;
  else
    ge_root = s;
  ge_tail = s;
  ge_index_section_added(s);
  ++ge_num_sect;
  ++ge_num_free;
  ge_freemem += s->total_free;
  return s;
}

// Unlinks an entirely free section and gives it back to the C library.
void release_section(ge_section* s) {
  ge_section* before = nullptr;
  ge_section* walk = ge_root;
  while (walk && walk != s) {
    before = walk;
    walk = walk->next_section;
  }
  if (!walk) {
    ge_alloc_stop_box("Section to free not on list");
  } else {
    if (before)
      before->next_section = s->next_section;
    else
      ge_root = s->next_section;
    if (ge_tail == s) ge_tail = before;
  }
  ge_index_section_removed(s);
  --ge_num_sect;
  --ge_num_free;
  ge_freemem -= s->total_free;
  if (ge_num_sect == 0 && ge_root) {
    ge_alloc_stop_box("Root not NULL with no sections\n");
    ge_root = nullptr;
    ge_tail = nullptr;
    ge_index_sections_cleared();
  }
  std::free(s->handle);
}

// --- Taking a block ----------------------------------------------------------

// Blocks are mostly taken one after another off the same large free block.
// The cursor remembers that block (the remainder of the last block split),
// the block before it in its section's free list (null when it heads the
// list), and the least request that found it: no free block before it, in
// the sections before or lower in its own, holds that many bytes.  Taking
// blocks keeps that true (it never makes a free block larger or a new one
// before the remainder), so a request of at least that size which the
// cursor's block holds is that block by first fit, with no search.  Every
// free (which may make or join free blocks anywhere) forgets the cursor.
struct carve_cursor {
  ge_block* block = nullptr;
  ge_block* before = nullptr;
  std::uint32_t least = 0;
};
carve_cursor cursor;

void forget_cursor() { cursor.block = nullptr; }

// First fit: the first section in list order that holds a free block of at
// least r bytes, and in it the lowest-addressed such block; null when none
// does.
ge_block* first_fit(std::uint32_t r) {
  while (ge_section* s = ge_index_first_section(r))
    if (ge_block* b = ge_index_first_fit(s, r)) return b;
  return nullptr;
}

// Cuts the end of the free block b beyond its first r bytes off as a new
// free block and returns it (not yet listed).
ge_block* split_block(ge_block* b, std::uint32_t r) {
  ge_section* s = b->parent;
  auto* rest = reinterpret_cast<ge_block*>(ge_block_data(b) + r + GE_END_GUARD_SLOT);
  rest->parent = s;
  rest->prev_block = b;
  rest->size = b->size - r - GE_BLOCK_OVERHEAD;
  rest->flags = GE_BLOCK_IS_FREE | (b->flags & GE_BLOCK_IS_LAST);
  if (ge_block* after = ge_block_next(b)) after->prev_block = rest;
  // The remainder ends where b ended: its end guard is already in place.
  rest->reserved = 0;
  rest->begin_guard = GE_BEGIN_GUARD;
  b->flags &= ~GE_BLOCK_IS_LAST;
  b->size = r;
  s->total_free += rest->size;
  ge_freemem += rest->size;
  return rest;
}

// Turns the free block b, which follows `before` in its section's free list
// (null: b heads it), into a used block of at least r bytes and returns its
// data, zero from byte `from` on (the caller fills the bytes before).  A
// remainder of more than 2 bytes stays free in b's place in the list and
// becomes the cursor's block, found by a request of `least` bytes.
void* take_block(ge_block* b, ge_block* before, std::uint32_t r, std::uint32_t least, std::uint32_t from) {
  ge_section* s = b->parent;
  ge_block* next = b->next_free_block;
  std::uint32_t size = b->size;
  s->total_free -= size;
  ge_freemem -= size;
  if (size > r + split_margin) {
    ge_block* rest = split_block(b, r);
    rest->next_free_block = next;
    list_set_next(s, before, rest);
    ge_index_replace(s, b, size, rest);
    cursor = carve_cursor{rest, before, least};
  } else {
    ge_index_remove(s, b);
    list_set_next(s, before, next);
    --ge_num_free;
    forget_cursor();
  }
  b->next_free_block = nullptr;
  b->flags &= ~GE_BLOCK_IS_FREE;
  write_guards(b);
  clear_data(b, from);
  return ge_block_data(b);
}

void count_taken(std::uint32_t size) {
  ge_totmem += size;
  ge_cummem += size;
  ge_maxmem = std::max(ge_maxmem, ge_totmem);
  ge_cmp_maxmem = std::max(ge_cmp_maxmem, ge_totmem);
  ++ge_num_block;
}

// A general block of at least `size` bytes, zero from byte `from` on.
void* heap_alloc(std::size_t size, std::uint32_t from) {
  if (size > max_request) {
    ge_alloc_out_of_memory();
    return nullptr;
  }
  std::uint32_t r = round_request(size);
  if (cursor.block && r >= cursor.least && cursor.block->size >= r) {
    void* data = take_block(cursor.block, cursor.before, r, cursor.least, from);
    count_taken(ge_block_of(data)->size);
    return data;
  }
  ge_block* found = first_fit(r);
  if (!found) {
    ge_section* s = grow_heap(r);
    if (!s) {
      ge_alloc_out_of_memory();
      return nullptr;
    }
    found = s->first_free_block;
  }
  ge_section* s = found->parent;
  ge_block* before = found == s->first_free_block ? nullptr : ge_index_free_before(s, found);
  void* data = take_block(found, before, r, r, from);
  count_taken(ge_block_of(data)->size);
  return data;
}

// --- Freeing a block ---------------------------------------------------------

// Joins the free block b into the free block a that physically precedes it;
// b's overhead becomes data.  Neither is indexed meanwhile, a keeps its place
// in the free list and takes over b's successor there.
void merge_blocks(ge_block* a, ge_block* b) {
  ge_section* s = a->parent;
  --ge_num_free;
  s->total_free += GE_BLOCK_OVERHEAD;
  ge_freemem += GE_BLOCK_OVERHEAD;
  ge_block* after = ge_block_next(b);
  a->size += b->size + GE_BLOCK_OVERHEAD;
  a->next_free_block = b->next_free_block;
  if (after)
    after->prev_block = a;
  else
    a->flags |= GE_BLOCK_IS_LAST;
  // a now ends where b ended, at b's end guard.
}

void heap_free(ge_block* b) {
  forget_cursor();
  ge_section* s = b->parent;
  ge_totmem -= b->size;
  --ge_num_block;
  ++ge_num_free;
  b->flags |= GE_BLOCK_IS_FREE;
  s->total_free += b->size;
  ge_freemem += b->size;
  // A free block right before b is the nearest one: no search (blocks
  // freed in address order, as a store that goes away frees its records,
  // mostly meet one).
  ge_block* const physical = b->prev_block;
  ge_block* before = physical && ge_index_is_free(s, physical) ? physical : ge_index_free_before(s, b);
  b->next_free_block = list_next(s, before);
  ge_block* after = ge_block_next(b);
  if (after && ge_index_is_free(s, after)) {
    ge_index_remove(s, after);
    merge_blocks(b, after);
  }
  if (before && before == b->prev_block) {
    merge_blocks(before, b);
    ge_index_grown(s, before);
  } else {
    list_set_next(s, before, b);
    ge_index_insert(s, b);
  }
  ge_block* first = ge_section_first_block(s);
  if ((first->flags & GE_BLOCK_IS_FREE) && (first->flags & GE_BLOCK_IS_LAST)) release_section(s);
}

// Sections come and go with the heap's use.  The C library would give a
// freed section's pages back to the system at once (and serve large ones by
// fresh mappings), so that the next section faults them in again, page by
// page: it is asked to keep freed memory for reuse instead.
void keep_freed_sections() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

void first_call() {
  if (first_call_done) return;
  first_call_done = true;
  keep_freed_sections();
  ge_register_global_pools();
}

}  // namespace

// --- General heap --------------------------------------------------------------

void* ge_alloc(std::size_t size) { return ge_new_alloc(size, 1); }

void* ge_new_alloc(std::size_t size, int use_pools) {
  first_call();
  if (size < 2) size = 2;
  if (use_pools && size <= ge_fixed_global_largest) {
    if (void* p = ge_fixed_alloc(ge_fixed_section_info, ge_fixed_section_info_num, size)) return p;
  }
  return heap_alloc(size, 0);
}

void* ge_alloc_copy(const void* bytes, std::size_t size) {
  first_call();
  // The route of ge_alloc: a pool's block comes cleared, a general block
  // is cleared after the copy's bytes only.
  const std::size_t asked = size < 2 ? 2 : size;
  void* p = nullptr;
  if (asked <= ge_fixed_global_largest)
    p = ge_fixed_alloc(ge_fixed_section_info, ge_fixed_section_info_num, asked);
  if (!p) p = heap_alloc(asked, asked > max_request ? 0 : static_cast<std::uint32_t>(size));
  if (p != nullptr && size != 0) std::memcpy(p, bytes, size);
  return p;
}

void* ge_alloc_uncleared(std::size_t size) {
  first_call();
  if (size < 2) size = 2;
  if (size > max_request) return heap_alloc(size, 0);  // refused there, as any request
  return heap_alloc(size, static_cast<std::uint32_t>(size));
}

void* ge_realloc(void* ptr, std::size_t size) { return ge_new_realloc(ptr, size, 1); }

void* ge_new_realloc(void* ptr, std::size_t size, int use_pools) {
  if (size < 2) size = 2;
  if (!ptr) return ge_new_alloc(size, use_pools);
  std::size_t old = ge_alloc_size(ptr);
  if (old >= size) return ptr;
  void* grown = nullptr;
  if (use_pools && ge_fixed_serves(ge_fixed_section_info, ge_fixed_section_info_num, size))
    grown = ge_fixed_alloc(ge_fixed_section_info, ge_fixed_section_info_num, size);
  if (!grown) {
    // The old bytes are copied over the new block's first bytes: only the
    // rest needs clearing.
    first_call();
    grown = heap_alloc(size, static_cast<std::uint32_t>(old));
  }
  if (!grown) return nullptr;
  std::memcpy(grown, ptr, old);
  ge_free_alloc_ptr(&ptr);
  return grown;
}

void* ge_realloc_uncleared(void* ptr, std::size_t size) {
  const std::size_t old = ge_alloc_size(ptr);
  if (ptr != nullptr && old >= size) return ptr;
  void* grown = ge_alloc_uncleared(size);
  if (!grown) return nullptr;
  if (ptr != nullptr) {
    std::memcpy(grown, ptr, old);
    ge_free_alloc_ptr(&ptr);
  }
  return grown;
}

std::size_t ge_alloc_size(const void* ptr) {
  if (!ptr) return 0;
  std::uint32_t w = ge_word_before(ptr);
  if (w == GE_BEGIN_GUARD) return ge_block_of(ptr)->size;
  if (!ge_is_pool_tag(w)) ge_alloc_internal_error(GE_ERR_NOT_OURS, "ge_alloc_size", ge_addr(ptr), w);
  return ge_pool_tag_size(w);
}

int ge_free_alloc_ptr(void** pptr) {
  void* p = *pptr;
  if (!p) return 0;
  *pptr = nullptr;
  if (ge_word_before(p) != GE_BEGIN_GUARD) {
    if (!ge_fixed_free(ge_fixed_section_info, ge_fixed_section_info_num, p))
      ge_alloc_internal_error(GE_ERR_NOT_OURS, "ge_free_alloc_ptr", ge_addr(p));
    return 0;
  }
  ge_block* b = ge_block_of(p);
  if (b->flags & GE_BLOCK_IS_FREE) {
    // Freed twice: linking it in again would tie the free list in a loop.
    ge_alloc_internal_error(GE_ERR_NOT_OURS, "ge_free_alloc_ptr", ge_addr(p));
    return 0;
  }
  if (*ge_block_end_guard(b) != GE_END_GUARD)
    ge_alloc_internal_error(GE_ERR_FREE_END_GUARD, "ge_free_alloc_ptr", ge_addr(p), *ge_block_end_guard(b));
  heap_free(b);
  return 0;
}

long ge_maxalloc(long n) {
  return n == 0 ? 0 : static_cast<long>(GE_SECTION_SIZE - section_cost) / n;
}

int ge_alloc_free_all_memory() {
  ge_alloc_debug_printf("ON exit, gealloc had %ld bytes allocated in %ld blocks in %d sections\n",
                        ge_totmem, ge_num_block, static_cast<int>(ge_num_sect));
  for (ge_section* s = ge_root; s;) {
    ge_section* next = s->next_section;
    std::free(s->handle);
    s = next;
  }
  ge_root = nullptr;
  ge_tail = nullptr;
  forget_cursor();
  ge_index_sections_cleared();
  ge_totmem = ge_freemem = ge_num_sect = ge_num_block = ge_num_free = 0;
  // The global pool table lived in a section: forget it, so that a stray
  // allocation after this starts afresh instead of using freed memory.
  ge_fixed_section_info = nullptr;
  ge_fixed_section_info_num = 0;
  ge_fixed_global_largest = 0;
  ge_fixed_sections_gone();
  first_call_done = false;
  return 0;
}

// --- Counters ------------------------------------------------------------------

long ge_get_totmem() { return ge_totmem; }
long ge_get_maxmem() { return ge_maxmem; }
long ge_get_cmp_maxmem() { return ge_cmp_maxmem; }
long ge_get_cummem() { return ge_cummem; }
long ge_get_freemem() { return ge_freemem; }
long ge_get_num_sect() { return ge_num_sect; }
long ge_get_num_block() { return ge_num_block; }
long ge_get_num_free() { return ge_num_free; }

int ge_reset_cmp_maxmem(int x) {
  ge_cmp_maxmem = ge_totmem;
  return x;
}

int ge_get_debug_alloc() { return ge_debug_alloc; }
int ge_set_debug_alloc(int flag) { return ge_debug_alloc = flag; }

int ge_set_stacktop(void* address) {
  std::uintptr_t top = (reinterpret_cast<std::uintptr_t>(address) + 4095) & ~std::uintptr_t{4095};
  std::uint32_t version = ge_alloc_platform_version();
  bool old_platform = (version & 0x80000000u) && ((version >> 16) & 0x7FFF) < 141;
  top -= old_platform ? 0x20000 : 1024000;
  ge_stacktop = reinterpret_cast<void*>(top);
  return 0;
}
