// Guarded allocator: first working form on top of the C library, so that
// the rest of the program can link against it.
#include "genlib/ge_alloc.h"

#include <cstdlib>
#include <cstring>

namespace {

struct head {
  std::size_t size;
  std::uint32_t pad;
  std::uint32_t guard;
};
constexpr std::uint32_t begin_guard = 0x00005AA5;

long totmem, maxmem, cmp_maxmem, cummem, num_block;
int debug_alloc;
ge_alloc_error_hook error_hook;

head* head_of(const void* p) { return reinterpret_cast<head*>(const_cast<char*>(static_cast<const char*>(p)) - sizeof(head)); }

}  // namespace

struct ge_module_mem {
  struct link* newest;
};
struct link {
  link* newer;
  link* older;
};

void* ge_alloc(std::size_t size) { return ge_new_alloc(size, 1); }

void* ge_new_alloc(std::size_t size, int) {
  if (size < 2) size = 2;
  size = (size + 7) & ~std::size_t{7};
  auto* h = static_cast<head*>(std::calloc(1, sizeof(head) + size));
  if (!h) return nullptr;
  h->size = size;
  h->guard = begin_guard;
  totmem += long(size);
  cummem += long(size);
  if (totmem > maxmem) maxmem = totmem;
  if (totmem > cmp_maxmem) cmp_maxmem = totmem;
  ++num_block;
  return h + 1;
}

void* ge_realloc(void* ptr, std::size_t size) { return ge_new_realloc(ptr, size, 1); }

void* ge_new_realloc(void* ptr, std::size_t size, int use_pools) {
  if (!ptr) return ge_new_alloc(size, use_pools);
  std::size_t old = ge_alloc_size(ptr);
  if (old >= size) return ptr;
  void* n = ge_new_alloc(size, use_pools);
  if (!n) return nullptr;
  std::memcpy(n, ptr, old);
  ge_free_alloc_ptr(&ptr);
  return n;
}

std::size_t ge_alloc_size(const void* ptr) { return ptr ? head_of(ptr)->size : 0; }

int ge_free_alloc_ptr(void** pptr) {
  if (!*pptr) return 0;
  head* h = head_of(*pptr);
  totmem -= long(h->size);
  --num_block;
  std::free(h);
  *pptr = nullptr;
  return 0;
}

long ge_maxalloc(long n) { return n == 0 ? 0 : 519872 / n; }
int ge_alloc_free_all_memory() { return 0; }
const char* ge_check_heap(const char* label) { return label; }
int ge_dump_heap(const char*) { return 0; }
int ge_mem_usage() { return 0; }
int ge_set_free_pattern(ge_block*, std::size_t, std::size_t) { return 0; }
int ge_verify_free_pattern(ge_block*, std::size_t, std::size_t, const char*) { return 1; }
const char* ge_report_mem(const char* label) { return label; }
long ge_get_totmem() { return totmem; }
long ge_get_maxmem() { return maxmem; }
long ge_get_cmp_maxmem() { return cmp_maxmem; }
long ge_get_cummem() { return cummem; }
long ge_get_freemem() { return 0; }
long ge_get_num_sect() { return 0; }
long ge_get_num_block() { return num_block; }
long ge_get_num_free() { return 0; }
int ge_reset_cmp_maxmem(int x) {
  cmp_maxmem = totmem;
  return x;
}
int ge_get_debug_alloc() { return debug_alloc; }
int ge_set_debug_alloc(int flag) { return debug_alloc = flag; }
int ge_set_stacktop(void*) { return 0; }

void* ge_module_alloc(ge_module_handle* handle, std::size_t size) {
  if (!*handle) *handle = static_cast<ge_module_mem*>(ge_alloc(sizeof(ge_module_mem)));
  if (!*handle) return nullptr;
  auto* l = static_cast<link*>(ge_alloc(size + sizeof(link)));
  if (!l) return nullptr;
  l->older = (*handle)->newest;
  if (l->older) l->older->newer = l;
  (*handle)->newest = l;
  return l + 1;
}

void* ge_module_realloc(ge_module_handle* handle, void* ptr, std::size_t size) {
  if (!ptr) return ge_module_alloc(handle, size);
  std::size_t old = ge_module_alloc_size(ptr);
  if (old >= size) return ptr;
  void* n = ge_module_alloc(handle, size);
  if (!n) return nullptr;
  std::memcpy(n, ptr, old);
  ge_module_free_alloc_ptr(handle, &ptr);
  return n;
}

int ge_module_free_alloc_ptr(ge_module_handle* handle, void** pptr) {
  if (!*pptr) return 0;
  link* l = static_cast<link*>(*pptr) - 1;
  if (l->newer) l->newer->older = l->older;
  else if (*handle) (*handle)->newest = l->older;
  if (l->older) l->older->newer = l->newer;
  ge_free_alloc_ptr(&l);
  *pptr = nullptr;
  return 0;
}

int ge_module_free_all_memory(ge_module_handle* handle) {
  if (!*handle) return 0;
  for (link* l = (*handle)->newest; l;) {
    link* o = l->older;
    ge_free_alloc_ptr(&l);
    l = o;
  }
  ge_free_alloc_ptr(handle);
  return 0;
}

std::size_t ge_module_alloc_size(const void* ptr) {
  return ptr ? ge_alloc_size(static_cast<const link*>(ptr) - 1) - sizeof(link) : 0;
}
long ge_module_maxalloc(long n) { return n == 0 ? 0 : 519856 / n; }
int ge_create_fixed_mem_mgr(std::size_t, long, long) { return 0; }
int ge_module_create_fixed_mem_mgr(ge_module_handle*, std::size_t, long, long) { return 0; }
int ge_set_fixed_alloc_quanta(int q) { return q; }
ge_alloc_error_hook ge_set_alloc_error_hook(ge_alloc_error_hook hook) {
  ge_alloc_error_hook old = error_hook;
  error_hook = hook;
  return old;
}
