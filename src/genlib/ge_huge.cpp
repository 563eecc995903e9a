// Mappings on huge-page boundaries (ge_huge.h).

#include "genlib/ge_huge.h"

#include <sys/mman.h>

#include <cstdint>

void* ge_map_huge(std::size_t bytes) {
  const std::size_t length = ge_huge_length(bytes);
  void* area = ::mmap(nullptr, length + GE_HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  // The mapping is one huge page longer than needed: the start moves up to
  // a boundary, and what lies before and after is given back.
  auto* start = static_cast<std::byte*>(area);
  const std::size_t lead = (GE_HUGE_PAGE - reinterpret_cast<std::uintptr_t>(start) % GE_HUGE_PAGE) % GE_HUGE_PAGE;
  if (lead != 0) ::munmap(start, lead);
  ::munmap(start + lead + length, GE_HUGE_PAGE - lead);
#ifdef MADV_HUGEPAGE
  ::madvise(start + lead, length, MADV_HUGEPAGE);
#endif
  return start + lead;
}

void ge_unmap_huge(void* memory, std::size_t bytes) {
  if (memory != nullptr) ::munmap(memory, ge_huge_length(bytes));
}
