// The index of a section's free blocks.  Block headers start on 8-byte
// granules counted from the section's first block; the index keeps one bit
// per granule, set where a free block starts.  64 granules (512 bytes) make a
// page, one word of bits, and 64 pages a group, with a word telling which of
// its pages hold free blocks.  A tree over the pages keeps in each leaf the
// largest free block starting in that page, and in every inner node a bound
// that no free block below it exceeds.  A block that grows raises the bounds
// above it at once; a block that shrinks or leaves lowers only its leaf, and
// a search that meets a bound too high lowers it on its way back.  So the
// common case, carving blocks one after another off a large free block, costs
// no walk up the tree, and the lowest-addressed free block of a given size
// is still found by one descent and a scan of one word of bits.  The free
// block nearest before a given block is found by scanning words of bits
// backwards, without walking blocks or the free list.
// The index lies in memory allocated right after the section's own bytes.
//
// A free block that grows as the blocks after it are freed (a store that
// goes away frees its records in address order, each joining the block
// before it) raises its bounds once, when the index is next used for
// anything but its bits: until then it is the one block whose leaf may be
// below its size (pending_growth).
//
// Across sections, a tree of the same kind over the sections in list order,
// whose leaves are the sections' own bounds, finds the first section able to
// serve a request in a few steps.
#include <algorithm>
#include <vector>

#include "genlib/ge_alloc_internal.h"

namespace {

constexpr std::uint32_t granule_shift = 3;  // block starts are multiples of 8 bytes
constexpr std::uint32_t page_bits = 64;     // granules a page (one word of bits)
constexpr std::uint32_t group_pages = 64;   // pages a group (one word of page bits)

static_assert(GE_ALIGN == 1u << granule_shift, "block starts lie on granules");

struct index_header {
  std::uint32_t pages;
  std::uint32_t groups;
  std::uint32_t leaves;  // leaves of the tree of maxima: pages rounded up to a power of two
  std::uint32_t slot;    // the section's place in the section table
};

index_header* header_of(ge_section* s) {
  return reinterpret_cast<index_header*>(reinterpret_cast<char*>(s + 1) + s->size + GE_BLOCK_OVERHEAD);
}
// Bit g of word g/64: a free block starts at granule g.
std::uint64_t* starts(index_header* h) { return reinterpret_cast<std::uint64_t*>(h + 1); }
// Bit p of word p/64: page p holds a free block start.
std::uint64_t* used_pages(index_header* h) { return starts(h) + h->pages; }
// The tree of bounds: node 1 the root, node n's children 2n and 2n + 1,
// page p's leaf at leaves + p.
std::uint32_t* tree(index_header* h) { return reinterpret_cast<std::uint32_t*>(used_pages(h) + h->groups); }
// No free block of the section is larger.
std::uint32_t bound(index_header* h) { return tree(h)[1]; }

std::uint32_t granules_for(std::size_t section_bytes) {
  return static_cast<std::uint32_t>((section_bytes - sizeof(ge_section)) >> granule_shift);
}
std::uint32_t pages_for(std::size_t section_bytes) { return (granules_for(section_bytes) + page_bits - 1) / page_bits; }
std::uint32_t groups_for(std::uint32_t pages) { return (pages + group_pages - 1) / group_pages; }
std::uint32_t leaves_for(std::uint32_t pages) {
  std::uint32_t n = 1;
  while (n < pages) n *= 2;
  return n;
}
std::uint32_t larger(std::uint32_t a, std::uint32_t b) { return a > b ? a : b; }

std::uint32_t granule_of(ge_section* s, const ge_block* b) {
  auto offset = reinterpret_cast<const char*>(b) - reinterpret_cast<const char*>(ge_section_first_block(s));
  return static_cast<std::uint32_t>(offset >> granule_shift);
}
ge_block* block_at(ge_section* s, std::uint32_t granule) {
  return reinterpret_cast<ge_block*>(reinterpret_cast<char*>(ge_section_first_block(s)) +
                                     (std::size_t{granule} << granule_shift));
}

std::uint64_t bit(std::uint32_t i) { return std::uint64_t{1} << (i % 64); }
std::uint64_t bits_below(std::uint32_t i) { return bit(i) - 1; }
std::uint32_t lowest(std::uint64_t w) { return static_cast<std::uint32_t>(__builtin_ctzll(w)); }
std::uint32_t highest(std::uint64_t w) { return 63 - static_cast<std::uint32_t>(__builtin_clzll(w)); }

// --- Trees of bounds ---------------------------------------------------------------------

// Sets leaf i of a tree of bounds with `leaves` leaves and raises the bounds
// above it as far as they are lower; true when the root changed.
bool bound_set(std::uint32_t* t, std::size_t leaves, std::size_t i, std::uint32_t value) {
  std::size_t node = leaves + i;
  t[node] = value;
  for (node /= 2; node >= 1 && t[node] < value; node /= 2) t[node] = value;
  return node == 0;
}

// The lowest leaf whose value is at least r, or -1.  Leaf values are taken
// as they are; an inner node whose children both turn out lower than r was
// too high and is lowered to the larger of them.
long bound_find(std::uint32_t* t, std::size_t leaves, std::uint32_t r) {
  std::size_t node = 1;
  if (t[1] < r) return -1;
  while (node < leaves) {
    std::size_t left = 2 * node;
    if (t[left] >= r) {
      node = left;
    } else if (t[left + 1] >= r) {
      node = left + 1;
    } else {
      t[node] = larger(t[left], t[left + 1]);
      if (node == 1) return -1;
      node /= 2;
    }
  }
  return static_cast<long>(node - leaves);
}

// --- Section table -------------------------------------------------------------------

// The heap's sections in list order and a tree of their largest free blocks:
// leaf i (at leaves + i) holds section i's, every inner node the larger of
// its two children.  Allocated once and never destroyed, so that frees made
// by other objects' destructors at exit still find it.
struct section_table {
  std::vector<ge_section*> sections;
  std::vector<std::uint32_t> tree;
  std::size_t leaves = 0;
};
section_table& table() {
  static section_table* t = new section_table;
  return *t;
}

// Rebuilds the tree from the sections' own bounds, with room for at least
// one more section.
void rebuild(section_table& t) {
  std::size_t n = t.sections.size();
  t.leaves = 1;
  while (t.leaves <= n) t.leaves *= 2;
  t.tree.assign(2 * t.leaves, 0);
  for (std::size_t i = 0; i < n; ++i) {
    index_header* h = header_of(t.sections[i]);
    h->slot = static_cast<std::uint32_t>(i);
    t.tree[t.leaves + i] = bound(h);
  }
  for (std::size_t node = t.leaves - 1; node >= 1; --node) t.tree[node] = larger(t.tree[2 * node], t.tree[2 * node + 1]);
}

// Tells the table that the section's bound changed.
void publish(ge_section* s, index_header* h) {
  section_table& t = table();
  if (h->slot < t.sections.size() && t.sections[h->slot] == s) bound_set(t.tree.data(), t.leaves, h->slot, bound(h));
}

// --- Maxima ------------------------------------------------------------------------------

// The largest free block starting in page p, from the blocks themselves.
std::uint32_t largest_in_page(ge_section* s, index_header* h, std::uint32_t p) {
  std::uint32_t m = 0;
  for (std::uint64_t w = starts(h)[p]; w; w &= w - 1) {
    std::uint32_t size = block_at(s, p * page_bits + lowest(w))->size;
    if (size > m) m = size;
  }
  return m;
}

// Sets page p's largest free block, raising the bounds above it as needed.
void set_page(ge_section* s, index_header* h, std::uint32_t p, std::uint32_t value) {
  if (bound_set(tree(h), h->leaves, p, value)) publish(s, h);
}

// Page p's largest free block after a block of `size` bytes left it
// (`added` bytes: the size of a block that joined it, or 0).
std::uint32_t page_after(ge_section* s, index_header* h, std::uint32_t p, std::uint32_t size, std::uint32_t added) {
  std::uint32_t old = tree(h)[h->leaves + p];
  return size < old ? larger(old, added) : largest_in_page(s, h, p);
}

void set_bit(index_header* h, std::uint32_t g) {
  std::uint32_t p = g / page_bits;
  starts(h)[p] |= bit(g);
  used_pages(h)[p / group_pages] |= bit(p);
}

void clear_bit(index_header* h, std::uint32_t g) {
  std::uint32_t p = g / page_bits;
  starts(h)[p] &= ~bit(g);
  if (starts(h)[p] == 0) used_pages(h)[p / group_pages] &= ~bit(p);
}

// The free block that has grown since its bounds were last raised, and its
// section; null when every leaf holds its page's largest free block.
struct pending_growth {
  ge_section* s = nullptr;
  ge_block* b = nullptr;
};
pending_growth pending;

// Raises the bounds of the block that grew, if any, to its size now.
inline void settle() {
  if (pending.b == nullptr) [[likely]]
    return;
  ge_section* const s = pending.s;
  ge_block* const b = pending.b;
  pending = {};
  index_header* h = header_of(s);
  std::uint32_t p = granule_of(s, b) / page_bits;
  set_page(s, h, p, larger(tree(h)[h->leaves + p], b->size));
}

}  // namespace

// --- One section ------------------------------------------------------------------------

std::size_t ge_index_bytes(std::size_t section_bytes) {
  std::uint32_t pages = pages_for(section_bytes);
  std::uint32_t groups = groups_for(pages);
  return sizeof(index_header) + 8 * (pages + groups) + 4 * 2 * std::size_t{leaves_for(pages)};
}

void ge_index_init(ge_section* s, std::size_t section_bytes) {
  index_header* h = header_of(s);
  h->pages = pages_for(section_bytes);
  h->groups = groups_for(h->pages);
  h->leaves = leaves_for(h->pages);
  h->slot = ~0u;
  std::fill_n(starts(h), h->pages, 0);
  std::fill_n(used_pages(h), h->groups, 0);
  std::fill_n(tree(h), 2 * std::size_t{h->leaves}, 0);
}

void ge_index_insert(ge_section* s, ge_block* b) {
  settle();
  index_header* h = header_of(s);
  std::uint32_t g = granule_of(s, b);
  set_bit(h, g);
  std::uint32_t p = g / page_bits;
  set_page(s, h, p, larger(tree(h)[h->leaves + p], b->size));
}

void ge_index_grown(ge_section* s, ge_block* b) {
  // The same block growing again: its bounds are raised once, later.
  if (pending.b == b) return;
  settle();
  pending = {s, b};
}

void ge_index_remove(ge_section* s, ge_block* b) {
  settle();
  index_header* h = header_of(s);
  std::uint32_t g = granule_of(s, b);
  clear_bit(h, g);
  std::uint32_t p = g / page_bits;
  set_page(s, h, p, page_after(s, h, p, b->size, 0));
}

void ge_index_replace(ge_section* s, ge_block* b, std::uint32_t size, ge_block* rest) {
  settle();
  index_header* h = header_of(s);
  std::uint32_t g = granule_of(s, b), gr = granule_of(s, rest);
  std::uint32_t p = g / page_bits, pr = gr / page_bits;
  if (p == pr) {
    // Mostly a block carved off the front of the one free block of its
    // page: the remainder, in the same page, is then the page's largest,
    // and the page keeps a free block.
    std::uint64_t& word = starts(h)[p];
    word = (word & ~bit(g)) | bit(gr);
    if (word == bit(gr)) {
      tree(h)[h->leaves + p] = rest->size;  // lower: the bounds above hold
      return;
    }
    set_page(s, h, p, page_after(s, h, p, size, rest->size));
    return;
  }
  clear_bit(h, g);
  set_bit(h, gr);
  set_page(s, h, pr, larger(tree(h)[h->leaves + pr], rest->size));
  set_page(s, h, p, page_after(s, h, p, size, 0));
}

bool ge_index_is_free(ge_section* s, const ge_block* b) {
  index_header* h = header_of(s);
  std::uint32_t g = granule_of(s, b);
  return (starts(h)[g / page_bits] & bit(g)) != 0;
}

ge_block* ge_index_free_before(ge_section* s, const ge_block* b) {
  index_header* h = header_of(s);
  std::uint32_t g = granule_of(s, b);
  std::uint32_t p = g / page_bits;
  if (std::uint64_t w = starts(h)[p] & bits_below(g)) return block_at(s, p * page_bits + highest(w));
  // The nearest page before p holding a free block: first in p's group, then
  // in the groups before it.
  std::uint32_t gi = p / group_pages;
  std::uint64_t pages = used_pages(h)[gi] & bits_below(p);
  while (!pages) {
    if (gi == 0) return nullptr;
    pages = used_pages(h)[--gi];
  }
  std::uint32_t q = gi * group_pages + highest(pages);
  return block_at(s, q * page_bits + highest(starts(h)[q]));
}

ge_block* ge_index_first_fit(ge_section* s, std::uint32_t r) {
  settle();
  index_header* h = header_of(s);
  std::uint32_t before = bound(h);
  long p = bound_find(tree(h), h->leaves, r);
  if (p < 0) {
    // The section's bound was too high: the table learns the lower one.
    if (bound(h) != before) publish(s, h);
    return nullptr;
  }
  for (std::uint64_t w = starts(h)[p];; w &= w - 1) {
    ge_block* b = block_at(s, static_cast<std::uint32_t>(p) * page_bits + lowest(w));
    if (b->size >= r) return b;
  }
}

// --- Section table ----------------------------------------------------------------------

void ge_index_section_added(ge_section* s) {
  settle();
  section_table& t = table();
  index_header* h = header_of(s);
  h->slot = static_cast<std::uint32_t>(t.sections.size());
  t.sections.push_back(s);
  if (t.sections.size() >= t.leaves)
    rebuild(t);
  else
    bound_set(t.tree.data(), t.leaves, h->slot, bound(h));
}

void ge_index_section_removed(ge_section* s) {
  // A block of the section going away needs no bounds.
  if (pending.s == s)
    pending = {};
  else
    settle();
  section_table& t = table();
  std::uint32_t slot = header_of(s)->slot;
  if (slot >= t.sections.size() || t.sections[slot] != s) return;
  t.sections.erase(t.sections.begin() + slot);
  rebuild(t);
}

void ge_index_sections_cleared() {
  // The sections' memory may be gone already.
  pending = {};
  section_table& t = table();
  t.sections.clear();
  rebuild(t);
}

ge_section* ge_index_first_section(std::uint32_t r) {
  settle();
  section_table& t = table();
  if (t.tree.empty()) return nullptr;
  long i = bound_find(t.tree.data(), t.leaves, r);
  return i < 0 ? nullptr : t.sections[static_cast<std::size_t>(i)];
}

// --- Self-check -------------------------------------------------------------------------

namespace {

// True when every inner node of a tree of bounds is at least its children.
bool bounds_hold(const std::uint32_t* t, std::size_t leaves) {
  for (std::size_t node = 1; node < leaves; ++node)
    if (t[node] < t[2 * node] || t[node] < t[2 * node + 1]) return false;
  return true;
}

// The section's index against its free list, from scratch: the bits, the
// exact leaves and bounds that hold.
bool section_index_agrees(ge_section* s, index_header* h) {
  std::vector<std::uint64_t> bits(h->pages, 0);
  std::vector<std::uint32_t> largest(h->pages, 0);
  for (ge_block* b = s->first_free_block; b; b = b->next_free_block) {
    std::uint32_t g = granule_of(s, b);
    if (g / page_bits >= h->pages || (b->next_free_block && b->next_free_block <= b)) return false;
    bits[g / page_bits] |= bit(g);
    largest[g / page_bits] = larger(largest[g / page_bits], b->size);
  }
  const std::uint32_t* t = tree(h);
  for (std::uint32_t p = 0; p < h->leaves; ++p)
    if (t[h->leaves + p] != (p < h->pages ? largest[p] : 0)) return false;
  if (!bounds_hold(t, h->leaves)) return false;
  for (std::uint32_t gi = 0; gi < h->groups; ++gi) {
    std::uint64_t used = 0;
    for (std::uint32_t p = gi * group_pages; p < h->pages && p < (gi + 1) * group_pages; ++p) {
      if (starts(h)[p] != bits[p]) return false;
      if (bits[p]) used |= bit(p);
    }
    if (used_pages(h)[gi] != used) return false;
  }
  return true;
}

}  // namespace

bool ge_alloc_verify_index() {
  // The index as every search sees it.
  settle();
  const section_table& t = table();
  std::size_t slot = 0;
  for (ge_section* s = ge_root; s; s = s->next_section, ++slot) {
    index_header* h = header_of(s);
    if (slot >= t.sections.size() || t.sections[slot] != s || h->slot != slot) return false;
    if (t.tree[t.leaves + slot] != bound(h)) return false;
    if (!section_index_agrees(s, h)) return false;
  }
  if (slot != t.sections.size()) return false;
  for (std::size_t i = slot; i < t.leaves; ++i)
    if (t.tree[t.leaves + i] != 0) return false;
  return bounds_hold(t.tree.data(), t.leaves);
}
