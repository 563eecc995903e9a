// An allocator for buffers that are written before they are read: elements
// made without a value are left as they are (default-initialised) instead
// of cleared, so that making a large buffer neither clears nor faults in
// memory that is then overwritten.
#pragma once

#include <memory>
#include <new>
#include <utility>

template <class T>
struct ge_uncleared_allocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = ge_uncleared_allocator<U>;
  };
  ge_uncleared_allocator() = default;
  template <class U>
  ge_uncleared_allocator(const ge_uncleared_allocator<U>&) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
