// Memory wrappers of the floorplan over the general allocator: a block that
// cannot be had is an internal error, as the containers treat it.

#include <cstring>

#include "aedw/aed_containers.h"
#include "genlib/ge_alloc.h"

void* aed_mem_alloc(std::size_t bytes) {
  void* p = ge_alloc(bytes);
  if (p == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  std::memset(p, 0, bytes);
  return p;
}

void* aed_mem_realloc(void* block, std::size_t bytes) {
  void* p = ge_realloc(block, bytes);
  if (p == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  return p;
}

char* aed_mem_strdup(const char* text) {
  AED_ASSERT(text != nullptr, "text", kAedUnitMem);
  const std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(aed_mem_alloc(n));
  std::memcpy(copy, text, n);
  return copy;
}

void aed_free_alloc_ptr(void* address_of_pointer) { ge_free_alloc_ptr(static_cast<void**>(address_of_pointer)); }
