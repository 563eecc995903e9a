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

// A block of ge_map_huge that gives itself back; empty (null data, size 0)
// when the system gives none.
class ge_huge_block {
 public:
  ge_huge_block() = default;
  explicit ge_huge_block(std::size_t bytes);
  ~ge_huge_block();
  ge_huge_block(ge_huge_block&& other) noexcept;
  ge_huge_block& operator=(ge_huge_block&& other) noexcept;
  ge_huge_block(const ge_huge_block&) = delete;
  ge_huge_block& operator=(const ge_huge_block&) = delete;

  std::byte* data() const { return data_; }
  // ge_huge_length of the bytes asked for, 0 for an empty block.
  std::size_t size() const { return size_; }

 private:
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};
