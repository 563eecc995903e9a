// The floorplan's containers, as templates over the type of what they hold:
//
//   aed_list        a singly linked list of data pointers with a count, new
//                   entries pushed at the head;
//   aed_d_array     a growable array of pointers with a start and a grow
//                   size, used as a set kept in ascending address order;
//   aed_table       a block table of copies of fixed-size items in blocks
//                   that never move, so that an item's address is its id for
//                   the life of the table, reachable by index too;
//   aed_text_table  append-only texts on blocks of bytes; a text's id is the
//                   address of its stored copy.
//
// The containers never own what their entries point to.  Counts, positions
// and indexes are 32 bits.  A failed check is the floorplan internal error
// (aed_msg.h); exhausted memory is one too, except in the dynamic array,
// which shows the out-of-memory statement and fails the operation.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "aedw/aed_msg.h"

inline constexpr const char* kAedUnitList = "aedllist";
inline constexpr const char* kAedUnitArray = "aeddarry";
inline constexpr const char* kAedUnitTable = "aedtable";
inline constexpr const char* kAedUnitText = "aedtext";
inline constexpr const char* kAedUnitMem = "aedmem";

// A new zero-initialised T; exhausted memory is the internal error "generic_ptr".
template <class T, class... Args>
T* aed_new(Args&&... args) {
  T* p = new (std::nothrow) T{std::forward<Args>(args)...};
  if (p == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  return p;
}

// ---- Linked list (aedllist) ----------------------------------------------------------

template <class T>
struct aed_list_node {
  T* data = nullptr;  // never none in a list
  aed_list_node* next = nullptr;
};

template <class T>
struct aed_list {
  std::uint32_t count = 0;
  aed_list_node<T>* head = nullptr;
};

template <class T>
aed_list_node<T>* aed_list_node_create(T* data, aed_list_node<T>* next) {
  AED_ASSERT(data != nullptr, "data != NULL", kAedUnitList);
  return aed_new<aed_list_node<T>>(data, next);
}

template <class T>
void aed_list_node_destroy(aed_list_node<T>** node) {
  AED_ASSERT(node != nullptr && *node != nullptr, "node != NULL && *node != NULL", kAedUnitList);
  delete *node;
  *node = nullptr;
}

template <class T>
T* aed_list_node_get_data(const aed_list_node<T>* node) {
  return node != nullptr ? node->data : nullptr;
}

template <class T>
aed_list_node<T>* aed_list_node_get_next(const aed_list_node<T>* node) {
  AED_ASSERT(node != nullptr, "node != NULL", kAedUnitList);
  return node->next;
}

template <class T>
aed_list_node<T>* aed_list_node_set_next(aed_list_node<T>* node, aed_list_node<T>* next) {
  AED_ASSERT(node != nullptr, "node != NULL", kAedUnitList);
  node->next = next;
  return node;
}

// The first node from `node` on holding data (address equality); *prev gets
// the node before it (none when it is the first or nothing was found).
template <class T>
aed_list_node<T>* aed_list_node_find_data(aed_list_node<T>* node, const T* data, aed_list_node<T>** prev) {
  AED_ASSERT(node != nullptr && data != nullptr, "node != NULL && data != NULL", kAedUnitList);
  aed_list_node<T>* before = nullptr;
  for (aed_list_node<T>* n = node; n != nullptr; before = n, n = n->next) {
    if (n->data == data) {
      if (prev != nullptr) *prev = before;
      return n;
    }
  }
  if (prev != nullptr) *prev = nullptr;
  return nullptr;
}

// The first node for which compare(data, key) is 0; *prev gets the node
// visited last before the stop: the node before the match, none when the
// first matched or the list is empty, the last node when nothing matched.
template <class T, class K, class Compare>
aed_list_node<T>* aed_list_node_find_data_indirect(aed_list_node<T>* node, const K* key, aed_list_node<T>** prev,
                                                   Compare compare) {
  AED_ASSERT(key != nullptr, "data != NULL", kAedUnitList);
  aed_list_node<T>* before = nullptr;
  aed_list_node<T>* n = node;
  for (; n != nullptr; before = n, n = n->next)
    if (compare(n->data, key) == 0) break;
  if (prev != nullptr) *prev = before;
  return n;
}

// Removes the node that compare finds for key (the first node without a
// compare function), storing its data in *data; returns the new first node.
template <class T, class K, class Compare>
aed_list_node<T>* aed_list_node_delete_indirect(aed_list_node<T>* node, const K* key, T** data, Compare compare) {
  AED_ASSERT(node != nullptr, "node != NULL", kAedUnitList);
  aed_list_node<T>* prev = nullptr;
  aed_list_node<T>* victim = node;
  if (compare != nullptr) {
    AED_ASSERT(key != nullptr, "data != NULL", kAedUnitList);
    victim = aed_list_node_find_data_indirect(node, key, &prev, compare);
  }
  if (victim == nullptr) return node;
  aed_list_node<T>* head = node;
  if (victim == node) {
    head = node->next;
  } else {
    AED_ASSERT(prev != nullptr && prev->next == victim, "prev_node != NULL && prev_node->next == delete_node",
               kAedUnitList);
    prev->next = victim->next;
  }
  if (data != nullptr) *data = victim->data;
  aed_list_node_destroy(&victim);
  return head;
}

template <class T>
aed_list_node<T>* aed_list_node_delete_first(aed_list_node<T>* node, T** data) {
  return aed_list_node_delete_indirect(node, static_cast<const int*>(nullptr), data,
                                       static_cast<int (*)(const T*, const int*)>(nullptr));
}

template <class T>
void aed_list_node_delete_all(aed_list_node<T>** head) {
  AED_ASSERT(head != nullptr, "node != NULL", kAedUnitList);
  while (*head != nullptr) {
    aed_list_node<T>* next = (*head)->next;
    delete *head;
    *head = next;
  }
}

template <class T>
aed_list<T>* aed_list_create() {
  return aed_new<aed_list<T>>();
}

template <class T>
aed_list<T>* aed_list_clear(aed_list<T>* list) {
  AED_ASSERT(list != nullptr, "list != NULL", kAedUnitList);
  if (list->count != 0 || list->head != nullptr) {
    aed_list_node_delete_all(&list->head);
    list->count = 0;
  }
  return list;
}

template <class T>
void aed_list_destroy(aed_list<T>** list) {
  AED_ASSERT(list != nullptr && *list != nullptr, "list != NULL && *list != NULL", kAedUnitList);
  aed_list_clear(*list);
  delete *list;
  *list = nullptr;
}

template <class T>
aed_list<T>* aed_list_add(aed_list<T>* list, T* data) {
  AED_ASSERT(list != nullptr && data != nullptr, "list != NULL && data != NULL", kAedUnitList);
  list->head = aed_list_node_create(data, list->head);
  ++list->count;
  return list;
}

// 1 when the first node holding data was removed, 0 when none holds it.
template <class T>
int aed_list_delete(aed_list<T>* list, const T* data) {
  AED_ASSERT(list != nullptr && data != nullptr, "list != NULL && data != NULL", kAedUnitList);
  AED_ASSERT(list->head != nullptr && data != nullptr, "node != NULL && data != NULL", kAedUnitList);
  aed_list_node<T>* prev = nullptr;
  aed_list_node<T>* found = aed_list_node_find_data(list->head, data, &prev);
  if (found == nullptr) return 0;
  if (prev == nullptr)
    list->head = found->next;
  else
    prev->next = found->next;
  aed_list_node_destroy(&found);
  --list->count;
  return 1;
}

template <class T>
aed_list_node<T>* aed_list_get_list(const aed_list<T>* list) {
  AED_ASSERT(list != nullptr, "list != NULL", kAedUnitList);
  return list->head;
}

template <class T>
std::uint32_t aed_list_get_count(const aed_list<T>* list) {
  AED_ASSERT(list != nullptr, "list != NULL", kAedUnitList);
  return list->count;
}

// ---- Dynamic array (aeddarry) -----------------------------------------------------------
// Elements are pointers (or small integers standing for ids); a sorted array
// holds each at most once, in ascending order of the value (a pointer's
// address compared as an unsigned number).

template <class T>
std::uintptr_t aed_d_array_key(T value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<std::uintptr_t>(value);
  else
    return static_cast<std::uintptr_t>(value);
}

template <class T>
struct aed_d_array {
  std::int32_t count = 0;       // elements in use
  std::int32_t capacity = 0;    // slots allocated (0 before the first add)
  std::int32_t start_size = 0;  // slots of the first allocation
  std::int32_t grow_size = 0;   // slots added by each growth
  T* array = nullptr;           // none until the first add
};

// A new empty array, or none when memory is exhausted.
template <class T>
aed_d_array<T>* aed_d_array_create(std::int32_t start_size, std::int32_t grow_size) {
  AED_ASSERT(start_size != 0 && grow_size != 0, "(start_size != 0) && (grow_size != 0)", kAedUnitArray);
  auto* a = new (std::nothrow) aed_d_array<T>{};
  if (a == nullptr) return nullptr;
  a->start_size = start_size;
  a->grow_size = grow_size;
  return a;
}

template <class T>
void aed_d_array_destroy(aed_d_array<T>* a) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  delete[] a->array;
  delete a;
}

// Exhausted memory: the statement S 13 17, and the array holds nothing.
template <class T>
int aed_d_array_out_of_memory(aed_d_array<T>* a) {
  aed_message(AED_S_OUT_OF_MEMORY);
  delete[] a->array;
  a->array = nullptr;
  a->count = 0;
  a->capacity = 0;
  return 0;
}

template <class T>
int aed_d_array_allocate(aed_d_array<T>* a) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  T* storage = new (std::nothrow) T[static_cast<std::size_t>(a->start_size)];
  if (storage == nullptr) return aed_d_array_out_of_memory(a);
  a->array = storage;
  a->capacity = a->start_size;
  return 1;
}

template <class T>
int aed_d_array_reallocate(aed_d_array<T>* a) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  const std::int64_t wanted = static_cast<std::int64_t>(a->capacity) + a->grow_size;
  if (wanted > INT32_MAX) return aed_d_array_out_of_memory(a);
  T* storage = new (std::nothrow) T[static_cast<std::size_t>(wanted)];
  if (storage == nullptr) return aed_d_array_out_of_memory(a);
  for (std::int32_t i = 0; i < a->count; ++i) storage[i] = a->array[i];
  delete[] a->array;
  a->array = storage;
  a->capacity = static_cast<std::int32_t>(wanted);
  return 1;
}

// Room for one more element: the first allocation, or one linear growth.
template <class T>
int aed_d_array_setup_for_add(aed_d_array<T>* a) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  if (a->array == nullptr || a->capacity == 0) return aed_d_array_allocate(a);
  if (a->count == a->capacity) return aed_d_array_reallocate(a);
  return 1;
}

template <class T>
int aed_d_array_add_element(aed_d_array<T>* a, T element, std::int32_t position) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  AED_ASSERT(position <= a->count && position >= 0, "(position <= dynamic_array->count) && (position >= 0)",
             kAedUnitArray);
  if (!aed_d_array_setup_for_add(a)) return 0;
  for (std::int32_t i = a->count; i > position; --i) a->array[i] = a->array[i - 1];
  a->array[position] = element;
  ++a->count;
  return 1;
}

// Binary search by value: 1 with *position at the element, else 0 with
// *position where it would go.
template <class T>
int aed_d_array_find_position_for_element(const aed_d_array<T>* a, T element, std::int32_t* position) {
  const std::uintptr_t key = aed_d_array_key(element);
  std::int32_t low = 0, high = a->count - 1;
  while (low <= high) {
    const std::int32_t mid = low + (high - low) / 2;
    const std::uintptr_t cur = aed_d_array_key(a->array[mid]);
    if (cur == key) {
      *position = mid;
      return 1;
    }
    if (cur < key)
      low = mid + 1;
    else
      high = mid - 1;
  }
  *position = low;
  return 0;
}

// 1 when the element is present or was added at its place, 0 out of memory.
template <class T>
int aed_d_array_add_sorted_element(aed_d_array<T>* a, T element) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  std::int32_t position = 0;
  if (aed_d_array_find_position_for_element(a, element, &position)) return 1;
  return aed_d_array_add_element(a, element, position);
}

template <class T>
T aed_d_array_delete_element(aed_d_array<T>* a, std::int32_t position) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  AED_ASSERT(position < a->count && position >= 0, "(position < dynamic_array->count) && (position >= 0)",
             kAedUnitArray);
  T removed = a->array[position];
  for (std::int32_t i = position; i + 1 < a->count; ++i) a->array[i] = a->array[i + 1];
  --a->count;
  return removed;
}

template <class T>
aed_d_array<T>* aed_d_array_clear(aed_d_array<T>* a) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  a->count = 0;
  return a;
}

template <class T>
std::int32_t aed_d_array_get_count(const aed_d_array<T>* a) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  return a->count;
}

template <class T>
T aed_d_array_get_element(const aed_d_array<T>* a, std::int32_t position) {
  AED_ASSERT(a != nullptr, "dynamic_array != NULL", kAedUnitArray);
  AED_ASSERT(a->array != nullptr, "dynamic_array->array != NULL", kAedUnitArray);
  AED_ASSERT(position >= 0 && position < a->count, "(position >=0) && (position < dynamic_array->count)",
             kAedUnitArray);
  return a->array[position];
}

// ---- Block table (aedtable) ------------------------------------------------------------

template <class T>
struct aed_table_block {
  std::uint32_t block_size = 0;  // items the block holds
  std::uint32_t used = 0;        // items filled
  std::unique_ptr<T[]> data;
  aed_table_block* next = nullptr;
};

template <class T>
struct aed_table {
  std::uint32_t grow_count = 0;  // items each further block is sized for
  std::uint32_t count = 0;       // items added
  aed_table_block<T>* blocks = nullptr;
  aed_table_block<T>* last = nullptr;
};

template <class T>
aed_table_block<T>* aed_table_block_create(std::uint32_t items) {
  auto* b = aed_new<aed_table_block<T>>();
  b->data.reset(new (std::nothrow) T[items]());
  if (b->data == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  b->block_size = items;
  return b;
}

template <class T>
void aed_table_block_destroy(aed_table_block<T>** block) {
  delete *block;
  *block = nullptr;
}

template <class T>
aed_table<T>* aed_table_create(std::uint32_t start_count, std::uint32_t grow_count) {
  auto* t = aed_new<aed_table<T>>();
  t->grow_count = grow_count;
  t->blocks = t->last = aed_table_block_create<T>(start_count > 0 ? start_count : 1);
  return t;
}

template <class T>
void aed_table_destroy(aed_table<T>** table) {
  AED_ASSERT(table != nullptr && *table != nullptr, "table != NULL && *table != NULL", kAedUnitTable);
  for (aed_table_block<T>* b = (*table)->blocks; b != nullptr;) {
    aed_table_block<T>* next = b->next;
    aed_table_block_destroy(&b);
    b = next;
  }
  delete *table;
  *table = nullptr;
}

// Copies the item into the first block with room (a new block at the end
// when none has); returns the address of the stored copy, which never moves.
template <class T>
T* aed_table_add_item(aed_table<T>* table, const T& item) {
  AED_ASSERT(table != nullptr, "table != NULL && item != NULL", kAedUnitTable);
  AED_ASSERT(table->count < UINT32_MAX, "table->count < AEDC_MAX_COUNT", kAedUnitTable);
  aed_table_block<T>* b = table->last;
  if (b->used == b->block_size) {
    AED_ASSERT(table->grow_count > 0, "add_size > 0", kAedUnitTable);
    b->next = aed_table_block_create<T>(table->grow_count);
    b = table->last = b->next;
  }
  T* slot = &b->data[b->used++];
  *slot = item;
  ++table->count;
  return slot;
}

template <class T>
T* aed_table_get_item_from_index(const aed_table<T>* table, std::uint32_t index) {
  AED_ASSERT(table != nullptr && index < table->count, "table != NULL && table->item_size != 0 && index < table->count",
             kAedUnitTable);
  for (aed_table_block<T>* b = table->blocks; b != nullptr; b = b->next) {
    if (index < b->used) return &b->data[index];
    index -= b->used;
  }
  aed_fail_assertion("ptr != NULL", kAedUnitTable, __LINE__);
}

template <class T>
std::uint32_t aed_table_get_count(const aed_table<T>* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kAedUnitTable);
  return table->count;
}

// Calls f(item) for every item in the order of addition.
template <class T, class F>
void aed_table_for_each(const aed_table<T>* table, F f) {
  for (aed_table_block<T>* b = table->blocks; b != nullptr; b = b->next)
    for (std::uint32_t i = 0; i < b->used; ++i) f(&b->data[i]);
}

// ---- Text table (aedtext.cpp) -----------------------------------------------------------

struct aed_text_block {
  std::uint32_t block_size = 0;  // bytes
  std::uint32_t used = 0;
  std::unique_ptr<char[]> data;
  aed_text_block* next = nullptr;
};

struct aed_text_table {
  std::uint32_t count = 0;     // texts added
  std::uint32_t grow_size = 0;  // bytes each further block is sized for (at least)
  aed_text_block* blocks = nullptr;
};

using aed_text_id = const char*;
inline constexpr aed_text_id AEDC_NULL_TEXT_ID = nullptr;

aed_text_table* aed_text_table_create(std::uint32_t size);
void aed_text_table_destroy(aed_text_table** table);
// Stores the text with its terminating zero; its id, the stored copy.
aed_text_id aed_text_table_add_text(aed_text_table* table, const char* text);
const char* aed_text_table_get_text(const aed_text_table* table, aed_text_id id);
std::uint32_t aed_text_table_get_count(const aed_text_table* table);
int aed_text_table_compare_text(const aed_text_table* table, aed_text_id id, const char* text);

// ---- Memory wrappers (aedmem.cpp) ----------------------------------------------------------

// Zero-filled; exhausted memory is the internal error "generic_ptr".
void* aed_mem_alloc(std::size_t bytes);
void* aed_mem_realloc(void* block, std::size_t bytes);
char* aed_mem_strdup(const char* text);
// Frees a block of aed_mem_alloc and clears the pointer.
void aed_free_alloc_ptr(void* address_of_pointer);
