// Module allocation lists: a module allocates through a handle of its own
// and frees everything it got, with its own pools, in one call.
#include <cstdint>
#include <cstring>

#include "genlib/ge_alloc_internal.h"

namespace {

// Hands out memory tied to a module's handle and takes it back singly or all at once. A request
// tries the module's own pools first; otherwise it becomes a ge_alloc block with a ge_module_link
// in front, chained from newest to oldest. The caller gets the address behind that link, so
// freeing and sizing step back over it.
ge_module_link* link_of(void* p) { return static_cast<ge_module_link*>(p) - 1; }

ge_module_mem* module_record(ge_module_handle* handle) {
  if (!*handle) *handle = static_cast<ge_module_mem*>(ge_alloc(sizeof(ge_module_mem)));
  return *handle;
}

// A block of the module's own pools, or null when none serves or yields.
void* from_module_pools(ge_module_mem* m, std::size_t size) {
  if (m->num_entries == 0) return nullptr;
  return ge_fixed_alloc(m->pools, m->num_entries, size < 2 ? 2 : size);
}

// Raises size to 2 exactly as from_module_pools does, so both judge the same request. A handle
// without a record yields false.
bool module_pools_serve(ge_module_mem* m, std::size_t size) {
  return m && ge_fixed_serves(m->pools, m->num_entries, size < 2 ? 2 : size);
}

void unlink_block(ge_module_mem* m, ge_module_link* l) {
  // No newer neighbour means the block heads the list, so the record's newest must move on.
  if (l->newer)
    l->newer->older = l->older;
  else if (m)
    m->newest = l->older;
  if (l->older) l->older->newer = l->newer;
}

}  // namespace

void* ge_module_alloc(ge_module_handle* handle, std::size_t size) {
  ge_module_mem* m = module_record(handle);
  if (!m) return nullptr;
  if (void* p = from_module_pools(m, size)) return p;
  if (size > SIZE_MAX - sizeof(ge_module_link)) {
    // Would wrap around to a small block.
    ge_alloc_out_of_memory();
    return nullptr;
  }
  auto* l = static_cast<ge_module_link*>(ge_alloc(size + sizeof(ge_module_link)));
  if (!l) return nullptr;
  l->older = m->newest;
  if (l->older) l->older->newer = l;
  m->newest = l;
  return l + 1;
}

void* ge_module_realloc(ge_module_handle* handle, void* ptr, std::size_t size) {
  if (!ptr) return ge_module_alloc(handle, size);
  std::size_t old = ge_module_alloc_size(ptr);
  if (old >= size) return ptr;
  void* grown = nullptr;
  if (module_pools_serve(*handle, size)) grown = from_module_pools(*handle, size);
  if (!grown) grown = ge_module_alloc(handle, size);
  // On failure the old block is still allocated and its contents are intact.
  if (!grown) return nullptr;
  std::memcpy(grown, ptr, old);
  ge_module_free_alloc_ptr(handle, &ptr);
  return grown;
}

int ge_module_free_alloc_ptr(ge_module_handle* handle, void** pptr) {
  void* p = *pptr;
  if (!p) return 0;
  *pptr = nullptr;
  ge_module_mem* m = *handle;
  if (m && ge_is_pool_tag(ge_word_before(p)) && ge_fixed_free(m->pools, m->num_entries, p)) return 0;
  ge_module_link* l = link_of(p);
  unlink_block(m, l);
  ge_free_alloc_ptr(&l);
  return 0;
}

int ge_module_free_all_memory(ge_module_handle* handle) {
  if (!handle || !*handle) return 0;
  ge_module_mem* m = *handle;
  for (ge_module_link* l = m->newest; l;) {
    // Read before the free, because the link lives inside the block being freed.
    ge_module_link* older = l->older;
    ge_free_alloc_ptr(&l);
    l = older;
  }
  // The pools go before their array, and the record last, since both calls read its fields.
  ge_fixed_release_all(m->pools, m->num_entries);
  ge_free_alloc_ptr(&m->pools);
  ge_free_alloc_ptr(handle);
  return 0;
}

std::size_t ge_module_alloc_size(const void* ptr) {
  if (!ptr) return 0;
  std::uint32_t w = ge_word_before(ptr);
  if (ge_is_pool_tag(w)) return ge_pool_tag_size(w);
  return ge_alloc_size(static_cast<const ge_module_link*>(ptr) - 1) - sizeof(ge_module_link);
}

long ge_module_maxalloc(long n) {
  // One link is taken off the largest block before dividing: with 1000 bytes, a 16-byte link and n
  // = 10, the result is 98.
  return n == 0 ? 0 : (ge_maxalloc(1) - static_cast<long>(sizeof(ge_module_link))) / n;
}
