// The first-fit index of a section.  The section's blocks are seen in pages
// of GE_INDEX_PAGE bytes; for every page the index keeps the lowest-addressed
// free block that starts in it and the largest such block, and for every run
// of GE_INDEX_GROUP pages the largest of those.  The lowest-addressed free
// block of a given size is then found by scanning a few small arrays and
// walking the free list within one page, instead of walking it from its head.
// The index lies in memory allocated right after the section's own bytes.
//
// Across sections, a table in section order keeps each section's largest
// free block, so that the first section able to serve a request is found by
// scanning one small array rather than visiting every section's header.
#include <vector>

#include "genlib/ge_alloc_internal.h"

namespace {

constexpr std::uint32_t page_shift = 12;
constexpr std::uint32_t group_pages = 16;

struct index_header {
  std::uint32_t pages;
  std::uint32_t groups;
  std::uint32_t slot;  // the section's place in the section table
  std::uint32_t unused;
};

// The heap's sections in list order and the largest free block of each.
// Allocated once and never destroyed, so that frees made by other objects'
// destructors at exit still find it.
struct section_table {
  std::vector<ge_section*> sections;
  std::vector<std::uint32_t> largest;
};
section_table& table() {
  static section_table* t = new section_table;
  return *t;
}

std::uint32_t pages_for(std::size_t section_bytes) {
  return static_cast<std::uint32_t>((section_bytes + (1u << page_shift) - 1) >> page_shift);
}
std::uint32_t groups_for(std::uint32_t pages) { return (pages + group_pages - 1) / group_pages; }

index_header* header_of(ge_section* s) {
  return reinterpret_cast<index_header*>(reinterpret_cast<char*>(s + 1) + s->size + GE_BLOCK_OVERHEAD);
}
ge_block** firsts(index_header* h) { return reinterpret_cast<ge_block**>(h + 1); }
std::uint32_t* page_max(index_header* h) { return reinterpret_cast<std::uint32_t*>(firsts(h) + h->pages); }
std::uint32_t* group_max(index_header* h) { return page_max(h) + h->pages; }

std::uint32_t page_of(ge_section* s, const ge_block* b) {
  auto offset = reinterpret_cast<const char*>(b) - reinterpret_cast<const char*>(ge_section_first_block(s));
  return static_cast<std::uint32_t>(offset >> page_shift);
}

void refresh_group(index_header* h, std::uint32_t page) {
  std::uint32_t g = page / group_pages;
  std::uint32_t end = (g + 1) * group_pages < h->pages ? (g + 1) * group_pages : h->pages;
  std::uint32_t m = 0;
  for (std::uint32_t p = g * group_pages; p < end; ++p)
    if (page_max(h)[p] > m) m = page_max(h)[p];
  group_max(h)[g] = m;
}

// The largest free block starting in the page.
std::uint32_t largest_in_page(ge_section* s, index_header* h, std::uint32_t page) {
  std::uint32_t m = 0;
  for (ge_block* b = firsts(h)[page]; b && page_of(s, b) == page; b = b->next_free_block)
    if (b->size > m) m = b->size;
  return m;
}

// The largest free block of the section, from its group maxima.
std::uint32_t section_largest(ge_section* s) {
  index_header* h = header_of(s);
  std::uint32_t m = 0;
  for (std::uint32_t g = 0; g < h->groups; ++g)
    if (group_max(h)[g] > m) m = group_max(h)[g];
  return m;
}

}  // namespace

std::size_t ge_index_bytes(std::size_t section_bytes) {
  std::uint32_t pages = pages_for(section_bytes);
  return sizeof(index_header) + pages * (sizeof(ge_block*) + 4) + groups_for(pages) * 4;
}

void ge_index_init(ge_section* s, std::size_t section_bytes) {
  index_header* h = header_of(s);
  h->pages = pages_for(section_bytes);
  h->groups = groups_for(h->pages);
  for (std::uint32_t p = 0; p < h->pages; ++p) {
    firsts(h)[p] = nullptr;
    page_max(h)[p] = 0;
  }
  for (std::uint32_t g = 0; g < h->groups; ++g) group_max(h)[g] = 0;
}

void ge_index_insert(ge_section* s, ge_block* b) {
  index_header* h = header_of(s);
  std::uint32_t p = page_of(s, b);
  if (!firsts(h)[p] || b < firsts(h)[p]) firsts(h)[p] = b;
  if (b->size > page_max(h)[p]) {
    page_max(h)[p] = b->size;
    std::uint32_t& g = group_max(h)[p / group_pages];
    if (b->size > g) g = b->size;
  }
}

void ge_index_remove(ge_section* s, ge_block* b) {
  index_header* h = header_of(s);
  std::uint32_t p = page_of(s, b);
  if (firsts(h)[p] == b) {
    ge_block* next = b->next_free_block;
    firsts(h)[p] = next && page_of(s, next) == p ? next : nullptr;
  }
  if (b->size < page_max(h)[p]) return;
  page_max(h)[p] = largest_in_page(s, h, p);
  refresh_group(h, p);
}

ge_block* ge_index_first_fit(ge_section* s, std::uint32_t r) {
  index_header* h = header_of(s);
  for (std::uint32_t g = 0; g < h->groups; ++g) {
    if (group_max(h)[g] < r) continue;
    std::uint32_t p = g * group_pages;
    while (page_max(h)[p] < r) ++p;
    ge_block* b = firsts(h)[p];
    while (b->size < r) b = b->next_free_block;
    return b;
  }
  return nullptr;
}

void ge_index_section_added(ge_section* s) {
  section_table& t = table();
  header_of(s)->slot = static_cast<std::uint32_t>(t.sections.size());
  t.sections.push_back(s);
  t.largest.push_back(section_largest(s));
}

void ge_index_section_removed(ge_section* s) {
  section_table& t = table();
  std::uint32_t slot = header_of(s)->slot;
  if (slot >= t.sections.size() || t.sections[slot] != s) return;
  t.sections.erase(t.sections.begin() + slot);
  t.largest.erase(t.largest.begin() + slot);
  for (std::uint32_t i = slot; i < t.sections.size(); ++i) header_of(t.sections[i])->slot = i;
}

void ge_index_section_changed(ge_section* s) {
  section_table& t = table();
  std::uint32_t slot = header_of(s)->slot;
  if (slot < t.largest.size() && t.sections[slot] == s) t.largest[slot] = section_largest(s);
}

void ge_index_sections_cleared() {
  table().sections.clear();
  table().largest.clear();
}

ge_section* ge_index_first_section(std::uint32_t r) {
  const section_table& t = table();
  for (std::size_t i = 0; i < t.largest.size(); ++i)
    if (t.largest[i] >= r) return t.sections[i];
  return nullptr;
}

bool ge_alloc_verify_index() {
  const section_table& t = table();
  std::size_t slot = 0;
  for (ge_section* s = ge_root; s; s = s->next_section, ++slot) {
    index_header* h = header_of(s);
    if (slot >= t.sections.size() || t.sections[slot] != s || h->slot != slot) return false;
    if (t.largest[slot] != section_largest(s)) return false;
    std::vector<ge_block*> first(h->pages, nullptr);
    std::vector<std::uint32_t> largest(h->pages, 0);
    ge_block* prev = nullptr;
    for (ge_block* b = s->first_free_block; b; b = b->next_free_block) {
      if (ge_free_links(b)->prev_free != prev) return false;
      std::uint32_t p = page_of(s, b);
      if (p >= h->pages) return false;
      if (!first[p]) first[p] = b;
      if (b->size > largest[p]) largest[p] = b->size;
      prev = b;
    }
    for (std::uint32_t p = 0; p < h->pages; ++p)
      if (firsts(h)[p] != first[p] || page_max(h)[p] != largest[p]) return false;
    for (std::uint32_t g = 0; g < h->groups; ++g) {
      std::uint32_t m = 0;
      for (std::uint32_t p = g * group_pages; p < h->pages && p < (g + 1) * group_pages; ++p)
        if (largest[p] > m) m = largest[p];
      if (group_max(h)[g] != m) return false;
    }
  }
  return slot == t.sections.size();
}
