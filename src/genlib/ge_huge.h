// Memory on whole huge pages, for large tables read in scattered order: a
// mapping of its own, its length rounded up to whole 2 MiB, starting on a
// 2 MiB boundary and offered to the kernel for huge pages (a hint: without
// them the memory still works), so that it costs a page fault per 2 MiB
// instead of one per 4 KiB.
#pragma once

#include <cstddef>

inline constexpr std::size_t GE_HUGE_PAGE = std::size_t{2} << 20;

// bytes rounded up to whole huge pages.
constexpr std::size_t ge_huge_length(std::size_t bytes) {
  return (bytes + GE_HUGE_PAGE - 1) / GE_HUGE_PAGE * GE_HUGE_PAGE;
}
// A zero-filled mapping of ge_huge_length(bytes) bytes (bytes above 0);
// null when the system gives none.
void* ge_map_huge(std::size_t bytes);
// Gives back a mapping of ge_map_huge by the size it was asked for.
void ge_unmap_huge(void* memory, std::size_t bytes);
