// Inside the drawing utilities: the shape shared by the instance tables of
// the error, memory, io and drawing modules.
#pragma once

#include <cstdint>

#include "gedw/ged.h"

// Header of an instance table (`list_info`): capacity (one more than the
// instances its storage holds, since id 0 is never handed out) and the head
// of the free list, which is last-in first-out.
struct ged_list_info {
  std::int32_t capacity = 1;
  std::uint16_t free_head = 0;
};

// An instance table in a global memory class.  T has a 16-bit `link` field
// that chains free instances.
template <class T, int Class>
class ged_inst_table {
 public:
  void clear() {
    info_ = ged_list_info{};
    storage_ = nullptr;
  }
  T& at(std::uint16_t id) { return storage_[id]; }
  std::int32_t capacity() const { return info_.capacity; }

  // A cleared instance: the free-list head, or else the table grows by 10,
  // the old capacity is handed out and the other new ids are chained upward.
  std::uint16_t create() {
    std::uint16_t id = info_.free_head;
    if (id != 0) {
      info_.free_head = at(id).link;
    } else {
      std::int32_t old = info_.capacity;
      ged_u_mem_set_unit_size(Class, sizeof(T));
      storage_ = static_cast<T*>(ged_u_mem_grow_global_to(Class, old + 10));
      info_.capacity = old + 10;
      id = static_cast<std::uint16_t>(old);
      for (std::int32_t next = old + 1; next < info_.capacity; ++next)
        at(static_cast<std::uint16_t>(next)).link = next + 1 < info_.capacity ? static_cast<std::uint16_t>(next + 1) : 0;
      info_.free_head = static_cast<std::uint16_t>(old + 1);
    }
    at(id) = T{};
    return id;
  }

  void release(std::uint16_t id) {
    at(id).link = info_.free_head;
    info_.free_head = id;
  }

 private:
  ged_list_info info_;
  T* storage_ = nullptr;  // the table's storage, refreshed when it grows
};
