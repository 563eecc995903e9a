// Diagnostics of the guarded heap: the heap check, the heap dump, the usage
// figures and the free pattern.
#include <cstdio>
#include <cstring>

#include "genlib/ge_alloc_internal.h"

namespace {

// --- Heap check --------------------------------------------------------------

// What a walk over one section has seen so far.
struct section_walk {
  // Prefix passed on with each report of the walk; the string must outlive the walk, since only
  // the pointer is kept.
  const char* text;
  ge_section* section;
  // The free block the list says should come next. It starts at the list head and moves on at each
  // free block met, so one physical walk also checks the list.
  ge_block* expected_free;
  ge_block* previous = nullptr;
  ge_block* last_free = nullptr;
  // The sums are 64 bits wide, so adding up 32-bit sizes cannot wrap before they are compared with
  // the section's totals.
  std::uint64_t free_sum = 0;
  std::uint64_t total_sum = 0;
};

// The section's size leaves out its own header, so the end is counted from the first block; the
// address is one past the last block byte.
char* blocks_end(ge_section* s) { return reinterpret_cast<char*>(ge_section_first_block(s)) + s->size; }

void check_links(section_walk& w, ge_block* b) {
  ge_section* s = w.section;
  if (b->parent != s) ge_alloc_internal_error(GE_ERR_BAD_PARENT, w.text, ge_addr(s), ge_addr(b->parent), ge_addr(b));
  if (b->flags & GE_BLOCK_IS_FREE) {
    // With free A, used B and free C in address order, the list must name A, then C; a list that
    // skips A is reported when the walk reaches A.
    if (b != w.expected_free)
      ge_alloc_internal_error(GE_ERR_FREE_ORDER, w.text, ge_addr(b), ge_addr(w.expected_free), ge_addr(s));
    w.free_sum += b->size;
    w.last_free = b;
    // Continues from the block found, even after a mismatch, so that one wrong link is not
    // reported again at each later free block.
    w.expected_free = b->next_free_block;
  }
  if (b->prev_block != w.previous)
    ge_alloc_internal_error(GE_ERR_BAD_PREV, w.text, ge_addr(b->prev_block), ge_addr(w.previous), ge_addr(b),
                            ge_addr(s));
}

void check_guards(section_walk& w, ge_block* b) {
  if (b->begin_guard != GE_BEGIN_GUARD)
    ge_alloc_internal_error(GE_ERR_BEGIN_GUARD, w.text, b->begin_guard, GE_BEGIN_GUARD, ge_addr(b),
                            ge_addr(w.section));
  // The guard's place follows from the block's size, so a damaged size can also show up here as a
  // wrong guard.
  std::uint32_t end = *ge_block_end_guard(b);
  if (end != GE_END_GUARD)
    ge_alloc_internal_error(GE_ERR_END_GUARD, w.text, end, GE_END_GUARD, ge_addr(b), ge_addr(w.section));
}

// True when a block header and its end guard at b lie inside the section, so
// that a damaged size cannot lead the walk out of it.
bool inside(ge_section* s, ge_block* b) {
  char* end = blocks_end(s);
  auto* at = reinterpret_cast<char*>(b);
  // The order matters: the 48 bytes of header and guard slot must fit before the block's size is
  // used to find the end guard.
  return at >= reinterpret_cast<char*>(ge_section_first_block(s)) && at + GE_BLOCK_OVERHEAD <= end &&
         reinterpret_cast<char*>(ge_block_end_guard(b)) + 4 <= end;
}

void check_section(ge_section* s, const char* text) {
  section_walk w{text, s, s->first_free_block};
  ge_block* b = ge_section_first_block(s);
  // Ends after the last block or at the first one that does not fit the section; the comparisons
  // below run in both cases.
  while (b && inside(s, b)) {
    check_links(w, b);
    check_guards(w, b);
    // A block with 16 data bytes counts 64 here, but only 16 in the free sum.
    w.total_sum += b->size + GE_BLOCK_OVERHEAD;
    w.previous = b;
    b = ge_block_next(b);
  }
  // The list still names a block that the walk did not meet as free, or did not reach because it
  // stopped early.
  if (w.expected_free)
    ge_alloc_internal_error(GE_ERR_FREE_LIST_LONG, text, ge_addr(w.expected_free), ge_addr(w.last_free), ge_addr(s));
  if (w.free_sum != s->total_free)
    ge_alloc_internal_error(GE_ERR_SECTION_TOTAL, text, s->total_free, w.free_sum, ge_addr(w.last_free), ge_addr(s));
  // Shares its error code with the free-sum check above; the reported values tell them apart. A
  // walk cut short ends up here too.
  if (w.total_sum != s->size)
    ge_alloc_internal_error(GE_ERR_SECTION_TOTAL, text, s->size, w.total_sum, ge_addr(w.previous), ge_addr(s));
}

// --- Heap dump ---------------------------------------------------------------

unsigned long ul(const void* p) { return ge_addr(p); }

// The index counts 4-byte words and is not checked; the caller keeps it below size / 4.
std::uint32_t data_word(ge_block* b, std::uint32_t index) {
  return reinterpret_cast<std::uint32_t*>(ge_block_data(b))[index];
}

void dump_section(ge_section* s) {
  ge_alloc_debug_printf("\nSECTION AT         %08lx:\n", ul(s));
  ge_alloc_debug_printf("  next_section     = %08lx\n", ul(s->next_section));
  ge_alloc_debug_printf("  first_free_block = %08lx\n", ul(s->first_free_block));
  // Keeps only the low 32 bits of the address, to suit the %x and %u formats.
  auto handle = static_cast<unsigned>(ul(s->handle));
  ge_alloc_debug_printf("  handle           = %05x(%5u)\n", handle, handle);
  ge_alloc_debug_printf("  size             = %05x(%5u)\n", s->size, s->size);
  ge_alloc_debug_printf("  total_free       = %05x(%5u)\n", s->total_free, s->total_free);
}

void dump_block(ge_block* b) {
  ge_alloc_debug_printf("\nBLOCK AT           %08lx:\n", ul(b));
  ge_alloc_debug_printf("  parent           = %08lx\n", ul(b->parent));
  ge_alloc_debug_printf("  next_free_block  = %08lx\n", ul(b->next_free_block));
  ge_alloc_debug_printf("  prev_block       = %08lx\n", ul(b->prev_block));
  ge_alloc_debug_printf("  size             = %04x(%5u)\n", b->size, b->size);
  ge_alloc_debug_printf("  is_free          = %u\n", (b->flags & GE_BLOCK_IS_FREE) ? 1u : 0u);
  ge_alloc_debug_printf("  is_last          = %u\n", (b->flags & GE_BLOCK_IS_LAST) ? 1u : 0u);
  ge_alloc_debug_printf("  begin_guard      = %04x(%5u)\n", b->begin_guard, b->begin_guard);
  ge_alloc_debug_printf("  data[]           = %08lx\n", ul(ge_block_data(b)));
  std::uint32_t w0 = data_word(b, 0), w1 = data_word(b, 1);
  ge_alloc_debug_printf("  data[0,1]        = %04x(%5u) %04x(%5u)\n", w0, w0, w1, w1);
  // The last two data words: a 24-byte block gives 4 and 5. The subtraction is unsigned, so it
  // relies on a size of at least 8.
  std::uint32_t i = b->size / 4 - 2, j = b->size / 4 - 1;
  std::uint32_t wi = data_word(b, i), wj = data_word(b, j);
  ge_alloc_debug_printf("  data[%5u,%5u]= %04x(%5u) %04x(%5u)\n", i, j, wi, wi, wj, wj);
  std::uint32_t end = *ge_block_end_guard(b);
  ge_alloc_debug_printf("  end_guard        = %04x(%5u)\n", end, end);
}

// The format must take three longs: the value in decimal, again in hex, and in whole K rounded
// down (520000 prints as 507K).
void usage_line(const char* format, long value) { ge_alloc_debug_printf(format, value, value, value / 1024); }

// Clamps a pattern range to the block's data.
bool pattern_range(ge_block* block, std::size_t* offset, std::size_t* len) {
  if (!block) return false;
  // A sum that wraps around is taken as reaching the block's end. For a 64-byte block, offset 60
  // and length 10 are cut to length 4.
  std::size_t end = *offset + *len < *offset ? block->size : *offset + *len;
  if (end > block->size) end = block->size;
  if (*offset >= end) return false;
  *len = end - *offset;
  return true;
}

}  // namespace


// --- Diagnostics -----------------------------------------------------------------

// A failed open still counts as a bracket, so it is closed again: otherwise
// the debug file would never open again for the rest of the run.
const char* ge_check_heap(const char* label) {
  if (!ge_alloc_debug_open()) {
    ge_alloc_debug_close();
    return label;
  }
  // The 12-character prefix, at most 115 characters of the label and the terminator fill the 128
  // bytes exactly.
  char text[128];
  std::snprintf(text, sizeof text, "Check Heap: %.115s", label ? label : "");
  for (ge_section* s = ge_root; s; s = s->next_section) check_section(s, text);
  ge_alloc_debug_close();
  return label;
}

int ge_dump_heap(const char* title) {
  if (!ge_alloc_debug_open()) {
    ge_alloc_debug_close();
    return 0;
  }
  ge_alloc_debug_printf("\nGE_HEAP_DUMP %s\n", title ? title : "");
  for (ge_section* s = ge_root; s; s = s->next_section) {
    dump_section(s);
    // The same bounds test as in the heap check: a damaged size ends this section's dump, and the
    // next section follows.
    for (ge_block* b = ge_section_first_block(s); b && inside(s, b); b = ge_block_next(b)) dump_block(b);
  }
  ge_alloc_debug_close();
  return 0;
}

int ge_mem_usage() {
  usage_line("\nMaximum dynamic memory used   = %8ld = 0x%08lx = %ldK\n", ge_maxmem);
  usage_line("Cumulative memory allocated   = %8ld = 0x%08lx = %ldK\n", ge_cummem);
  usage_line("Net memory used (should==0)   = %8ld = 0x%08lx = %ldK\n", ge_totmem);
  usage_line("Memory available from windows = %8ld = 0x%08lx = %ldK\n", 0);
  usage_line("Memory fragments allocatable  = %8ld = 0x%08lx = %ldK \n", ge_freemem);
  ge_alloc_debug_printf("Used %ld sections with %ld blocks used and %ld blocks free\n", ge_num_sect, ge_num_block,
                        ge_num_free);
  return 0;
}


int ge_set_free_pattern(ge_block* block, std::size_t offset, std::size_t len) {
  if (pattern_range(block, &offset, &len)) std::memset(ge_block_data(block) + offset, 0xA5, len);
  return 0;
}

int ge_verify_free_pattern(ge_block* block, std::size_t offset, std::size_t len, const char* label) {
  // A null block or an empty range has nothing to contradict the pattern, so it counts as intact.
  if (!pattern_range(block, &offset, &len)) return 1;
  auto* data = reinterpret_cast<unsigned char*>(ge_block_data(block)) + offset;
  for (std::size_t i = 0; i < len; ++i) {
    if (data[i] == 0xA5) continue;
    // The position is counted from 1 within the block's data, not within the range: offset 16 and
    // i = 3 report 20.
    ge_alloc_internal_error(GE_ERR_FREE_PATTERN, label ? label : "", data[i], offset + i + 1, ge_addr(block),
                            ge_addr(block->parent));
    return 0;
  }
  return 1;
}

const char* ge_report_mem(const char* label) { return label; }
