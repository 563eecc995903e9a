// Fixed-size pools: arrays of equal blocks, each behind a tag word, in
// sections of 1,024-block groups with occupancy bitmaps.  A group's summary
// word marks its full occupancy words so that a search skips 32 used blocks
// per bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_alloc_internal.h"

ge_fixed_mem_mgr* ge_fixed_section_info = nullptr;
std::uint32_t ge_fixed_section_info_num = 0;
int ge_fixed_alloc_quanta = 24;
std::uint32_t ge_fixed_global_largest = 0;

namespace {

constexpr std::uint32_t words_per_group = 33;  // the summary and 32 occupancy words
constexpr std::uint32_t table_step = 6;        // pool tables grow by this many entries

bool switch_read = false;
bool pools_disabled = false;

// The section each pool's last block came from, when every section before it
// in the pool's list was full then: a search for a free block starts there
// instead of at the pool's first section (a pool of a million blocks has a
// thousand sections, and walking them made each allocation a thousand steps).
// A block returned to another section of the pool, a change to the pool's
// sections or a table that moves forgets it; the block found is the one the
// search from the first section finds.
struct open_section {
  const ge_fixed_mem_mgr* entry;
  ge_fixed_section* section;
};
constexpr std::size_t open_slots = 64;
open_section open_sections[open_slots];

open_section& open_for(const ge_fixed_mem_mgr& e) {
  return open_sections[reinterpret_cast<std::uintptr_t>(&e) / sizeof(ge_fixed_mem_mgr) % open_slots];
}

void forget_open(const ge_fixed_mem_mgr& e) {
  open_section& o = open_for(e);
  if (o.entry == &e) o = {};
}

// Every live section of every pool table in address order, with the entry
// whose list holds it: a freed block's section is then a binary search away
// instead of a walk over every section of the table (a pool of a million
// blocks has a thousand).  The index lives in plain malloc memory so that it
// never recurses into the pools it describes nor shows in the heap's counts.
struct section_record {
  ge_fixed_section* section;
  ge_fixed_mem_mgr* entry;
};
section_record* section_index = nullptr;
std::size_t indexed = 0;
std::size_t index_room = 0;

// The position of the first record whose section starts after address a.
std::size_t records_after(const void* a) {
  std::size_t lo = 0, hi = indexed;
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (static_cast<const void*>(section_index[mid].section) <= a)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Records section s of entry e; false when there is no memory for it.
bool index_section(ge_fixed_section* s, ge_fixed_mem_mgr* e) {
  if (indexed == index_room) {
    std::size_t room = index_room ? index_room * 2 : 64;
    auto* grown = static_cast<section_record*>(std::realloc(section_index, room * sizeof(section_record)));
    if (!grown) return false;
    section_index = grown;
    index_room = room;
  }
  std::size_t at = records_after(s);
  std::memmove(section_index + at + 1, section_index + at, (indexed - at) * sizeof(section_record));
  section_index[at] = {s, e};
  ++indexed;
  return true;
}

void unindex_section(const ge_fixed_section* s) {
  std::size_t at = records_after(s);
  if (at == 0 || section_index[at - 1].section != s) return;
  --at;
  std::memmove(section_index + at, section_index + at + 1, (indexed - at - 1) * sizeof(section_record));
  --indexed;
}

// The table's entries moved from `old_table` to `table`: their records follow.
void entries_moved(std::uintptr_t old_table, std::uint32_t entries, ge_fixed_mem_mgr* table) {
  std::uintptr_t old_end = old_table + std::uintptr_t{entries} * sizeof(ge_fixed_mem_mgr);
  for (std::size_t i = 0; i < indexed; ++i) {
    auto at = reinterpret_cast<std::uintptr_t>(section_index[i].entry);
    if (at >= old_table && at < old_end)
      section_index[i].entry = table + (at - old_table) / sizeof(ge_fixed_mem_mgr);
  }
}

// The record of the section whose start is nearest at or before address a,
// or null.
const section_record* record_before(const void* a) {
  std::size_t at = records_after(a);
  return at == 0 ? nullptr : &section_index[at - 1];
}

// --- Section layout ----------------------------------------------------------

std::uint32_t round_up(std::uint32_t n, std::uint32_t step) { return (n + step - 1) / step * step; }

std::uint32_t* bitmaps(ge_fixed_section* s) { return reinterpret_cast<std::uint32_t*>(s + 1); }

// Offset of the block area from the section's start; kept aligned so that
// every block's data is.
std::size_t area_offset(std::uint32_t groups) {
  return round_up(sizeof(ge_fixed_section) + 4 * words_per_group * groups, GE_ALIGN);
}

// Each block: padding, its tag word, then its data.
std::uint32_t slot_size(std::uint32_t block_size) { return block_size + GE_ALIGN; }

char* area_start(ge_fixed_section* s) { return reinterpret_cast<char*>(s) + area_offset(s->groups); }

char* block_data(ge_fixed_section* s, std::uint32_t i) {
  return area_start(s) + std::size_t{i} * slot_size(s->block_size) + GE_ALIGN;
}

std::uint32_t blocks_in(const ge_fixed_section* s) { return s->groups * GE_POOL_GROUP; }

std::uint32_t tag_for(std::uint32_t block_size) { return GE_POOL_TAG | ((block_size / 4) << 8); }

bool all_free(const ge_fixed_section* s) { return s->free_bytes == s->block_size * blocks_in(s); }

void free_section(ge_fixed_section* s) {
  unindex_section(s);
  ge_free_alloc_ptr(&s);
}

// A new section of `count` blocks (rounded up to whole groups) for entry e,
// number `index` of its table; null when the heap has no room for it.
ge_fixed_section* create_section(ge_fixed_mem_mgr& e, std::uint32_t index, std::uint32_t count) {
  std::uint32_t block_size = e.block_size;
  std::uint32_t groups = (count + GE_POOL_GROUP - 1) / GE_POOL_GROUP;
  if (groups == 0) return nullptr;
  std::uint64_t blocks = std::uint64_t{groups} * GE_POOL_GROUP;
  std::uint64_t bytes = area_offset(groups) + blocks * slot_size(block_size);
  if (bytes > 0xF0000000u) return nullptr;
  auto* s = static_cast<ge_fixed_section*>(ge_new_alloc(bytes, 0));
  if (!s) return nullptr;
  if (!index_section(s, &e)) {
    ge_free_alloc_ptr(&s);
    return nullptr;
  }
  s->index = index;
  s->block_size = block_size;
  s->free_bytes = static_cast<std::uint32_t>(block_size * blocks);
  s->groups = groups;
  std::uint32_t tag = tag_for(block_size);
  for (std::uint32_t i = 0; i < blocks; ++i) reinterpret_cast<std::uint32_t*>(block_data(s, i))[-1] = tag;
  return s;
}

// --- Taking and returning blocks ---------------------------------------------

// Marks the lowest free block of the section used; its number, or -1.
long claim_lowest(ge_fixed_section* s) {
  for (std::uint32_t g = 0; g < s->groups; ++g) {
    std::uint32_t* map = bitmaps(s) + g * words_per_group;
    if (map[0] == 0xFFFFFFFFu) continue;
    // The lowest occupancy word that is not full, then its lowest clear bit.
    auto k = static_cast<std::uint32_t>(__builtin_ctz(~map[0]));
    std::uint32_t& word = map[1 + k];
    auto j = static_cast<std::uint32_t>(__builtin_ctz(~word));
    word |= 1u << j;
    if (word == 0xFFFFFFFFu) map[0] |= 1u << k;
    return static_cast<long>(g * GE_POOL_GROUP + k * 32 + j);
  }
  return -1;
}

// A zeroed block of the section, or null when it is full.
void* take_from(ge_fixed_section* s) {
  while (s->free_bytes >= s->block_size) {
    long i = claim_lowest(s);
    if (i < 0) return nullptr;
    char* data = block_data(s, static_cast<std::uint32_t>(i));
    std::uint32_t tag = reinterpret_cast<std::uint32_t*>(data)[-1];
    s->free_bytes -= s->block_size;
    if (tag != tag_for(s->block_size)) {
      // A damaged tag: the block stays marked in use and is never handed out.
      ge_alloc_internal_error(GE_ERR_NOT_OURS, "ge_fixed_alloc", ge_addr(data), tag);
      continue;
    }
    std::memset(data, 0, s->block_size);
    return data;
  }
  return nullptr;
}

// A block of entry e's pool; creates sections as the growth count allows.
void* take_from_pool(ge_fixed_mem_mgr& e, std::uint32_t index) {
  if (!e.first) e.first = create_section(e, index, e.grow);
  open_section& open = open_for(e);
  ge_fixed_section* s = open.entry == &e && open.section ? open.section : e.first;
  for (; s; s = s->next) {
    if (void* p = take_from(s)) {
      open = {&e, s};
      return p;
    }
    if (!s->next && e.grow > 0) s->next = create_section(e, index, e.grow);
  }
  return nullptr;
}

bool serves(const ge_fixed_mem_mgr& e, std::size_t b) {
  return e.block_size != 0 && b <= e.block_size && e.block_size < b + static_cast<std::size_t>(ge_fixed_alloc_quanta);
}

bool holds(ge_fixed_section* s, const void* tag_word) {
  auto* t = static_cast<const char*>(tag_word);
  char* start = area_start(s);
  return t >= start && t < start + std::size_t{blocks_in(s)} * slot_size(s->block_size);
}

// Releases the pool's entirely free sections, all but the first when the
// pool keeps one for the whole run.
void tidy_pool(ge_fixed_mem_mgr& e) {
  forget_open(e);
  ge_fixed_section** link = &e.first;
  bool keep_first = e.initial > 0;
  while (ge_fixed_section* s = *link) {
    if (all_free(s) && !(keep_first && s == e.first)) {
      *link = s->next;
      free_section(s);
    } else {
      link = &s->next;
    }
  }
}

// Returns block p of section s; reports a damaged tag, a stray address and a
// block freed twice instead of touching the bitmaps.
void return_block(ge_fixed_mem_mgr& e, ge_fixed_section* s, void* p) {
  std::uint32_t tag = ge_word_before(p);
  std::ptrdiff_t offset = static_cast<char*>(p) - area_start(s) - GE_ALIGN;
  std::uint32_t slot = slot_size(s->block_size);
  if (tag != tag_for(s->block_size) || offset < 0 || offset % slot != 0) {
    ge_alloc_internal_error(GE_ERR_NOT_OURS, "ge_fixed_free", ge_addr(p), tag);
    return;
  }
  std::uint32_t i = static_cast<std::uint32_t>(offset / slot);
  std::uint32_t* map = bitmaps(s) + (i / GE_POOL_GROUP) * words_per_group;
  std::uint32_t k = (i % GE_POOL_GROUP) / 32;
  std::uint32_t bit = 1u << (i % 32);
  if (!(map[1 + k] & bit)) {
    // Freed twice.
    ge_alloc_internal_error(GE_ERR_NOT_OURS, "ge_fixed_free", ge_addr(p), tag);
    return;
  }
  map[1 + k] &= ~bit;
  map[0] &= ~(1u << k);
  s->free_bytes += s->block_size;
  if (open_for(e).section != s) forget_open(e);
  if (all_free(s)) tidy_pool(e);
}

// --- Tables ------------------------------------------------------------------

// The first unused entry of the table, growing it when none is left.
ge_fixed_mem_mgr* free_entry(ge_fixed_mem_mgr** table, std::uint32_t* entries) {
  for (std::uint32_t i = 0; i < *entries; ++i)
    if ((*table)[i].block_size == 0) return &(*table)[i];
  std::uint32_t n = *entries + table_step;
  auto old_table = reinterpret_cast<std::uintptr_t>(*table);
  auto* grown = static_cast<ge_fixed_mem_mgr*>(ge_new_realloc(*table, n * sizeof(ge_fixed_mem_mgr), 0));
  if (!grown) return nullptr;
  ge_fixed_forget_open_sections();
  if (old_table) entries_moved(old_table, *entries, grown);
  std::memset(grown + *entries, 0, table_step * sizeof(ge_fixed_mem_mgr));
  *table = grown;
  std::uint32_t first_new = *entries;
  *entries = n;
  return &grown[first_new];
}

int register_pool(ge_fixed_mem_mgr** table, std::uint32_t* entries, std::size_t size, long initial, long grow) {
  if (size == 0 || size > GE_POOL_MAX_BLOCK || initial < 0 || grow < 0) return 1;
  std::uint32_t block_size = round_up(static_cast<std::uint32_t>(size), GE_ALIGN);
  for (std::uint32_t i = 0; i < *entries; ++i)
    if ((*table)[i].block_size == block_size) return 0;
  ge_fixed_mem_mgr* e = free_entry(table, entries);
  if (!e) return 1;
  e->block_size = block_size;
  e->initial = static_cast<std::uint32_t>(initial);
  e->grow = static_cast<std::uint32_t>(grow);
  if (initial > 0) {
    std::uint32_t index = static_cast<std::uint32_t>(e - *table);
    e->first = create_section(*e, index, e->initial);
  }
  return 0;
}

ge_module_mem* module_record(ge_module_handle* handle) {
  if (!*handle) *handle = static_cast<ge_module_mem*>(ge_alloc(sizeof(ge_module_mem)));
  return *handle;
}

}  // namespace

// --- Between the heap and its pools ------------------------------------------

void ge_register_global_pools() {
  ge_fixed_alloc_quanta = 24;
  ge_create_fixed_mem_mgr(16, 0, 1024);
  ge_create_fixed_mem_mgr(32, 0, 1024);
  ge_create_fixed_mem_mgr(48, 0, 1024);
}

bool ge_fixed_serves(const ge_fixed_mem_mgr* table, std::uint32_t entries, std::size_t b) {
  for (std::uint32_t i = 0; i < entries; ++i)
    if (serves(table[i], b)) return true;
  return false;
}

void* ge_fixed_alloc(ge_fixed_mem_mgr* table, std::uint32_t entries, std::size_t b) {
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (!serves(table[i], b)) continue;
    if (void* p = take_from_pool(table[i], i)) return p;
  }
  return nullptr;
}

bool ge_fixed_free(ge_fixed_mem_mgr* table, std::uint32_t entries, void* p) {
  const void* tag_word = static_cast<const std::uint32_t*>(p) - 1;
  std::uint32_t size = ge_pool_tag_size(ge_word_before(p));
  // Sections never overlap, so only the one starting nearest before the tag
  // word can hold it; it counts when an entry of this table owns it and the
  // tag's size (when readable) is that entry's.
  const section_record* r = record_before(tag_word);
  if (!r || !holds(r->section, tag_word)) return false;
  ge_fixed_mem_mgr* e = r->entry;
  if (e < table || e >= table + entries) return false;
  if (e->block_size == 0 || (size != 0 && e->block_size != size)) return false;
  return_block(*e, r->section, p);
  return true;
}

void ge_fixed_release_all(ge_fixed_mem_mgr* table, std::uint32_t entries) {
  ge_fixed_forget_open_sections();
  for (std::uint32_t i = 0; i < entries; ++i) {
    for (ge_fixed_section* s = table[i].first; s;) {
      ge_fixed_section* next = s->next;
      free_section(s);
      s = next;
    }
    table[i].first = nullptr;
  }
}

void ge_fixed_forget_open_sections() {
  for (open_section& o : open_sections) o = {};
}

void ge_fixed_sections_gone() {
  ge_fixed_forget_open_sections();
  indexed = 0;
}

// --- Registration ---------------------------------------------------------------

int ge_create_fixed_mem_mgr(std::size_t size, long initial, long grow) {
  return ge_module_create_fixed_mem_mgr(nullptr, size, initial, grow);
}

int ge_module_create_fixed_mem_mgr(ge_module_handle* handle, std::size_t size, long initial, long grow) {
  if (!switch_read) {
    switch_read = true;
    pools_disabled = ge_alloc_pools_disabled_by_cfg();
  }
  if (pools_disabled) return 0;
  if (!handle) {
    int r = register_pool(&ge_fixed_section_info, &ge_fixed_section_info_num, size, initial, grow);
    for (std::uint32_t i = 0; i < ge_fixed_section_info_num; ++i)
      if (ge_fixed_section_info[i].block_size > ge_fixed_global_largest)
        ge_fixed_global_largest = ge_fixed_section_info[i].block_size;
    return r;
  }
  ge_module_mem* m = module_record(handle);
  if (!m) return 1;
  return register_pool(&m->pools, &m->num_entries, size, initial, grow);
}

int ge_set_fixed_alloc_quanta(int quanta) {
  int old = ge_fixed_alloc_quanta;
  ge_fixed_alloc_quanta = quanta;
  return old;
}
