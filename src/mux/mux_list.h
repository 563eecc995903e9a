// The router's containers: growable pointer lists with iterators, the
// fixed connection lists of routing elements, the circular queue, the
// priority queue of routing elements and the banks that lend scratch
// containers.  Every array comes from the router's counted allocation;
// broken invariants are router internal errors of the source units named
// in the checks.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "mux/mux_support.h"

// Geometric growth with a floor: 5 slots while small, then half the size.
inline int mux_growth(int array_size) { return std::max(5, array_size / 2); }

// A growable list of object pointers; `delete_objects` makes it own them.
template <class T>
class mux_list : public mux_object {
 public:
  // Slots 0 to list_size - 1 are in use and array_size counts those allocated; array stays null
  // until a capacity is asked for or the first append.
  int list_size = 0;
  int array_size = 0;
  // Decides what remove, reset and the destructor do with the objects. An owning list must hold an
  // object only once, because reset deletes slot by slot and would delete a duplicate twice.
  int delete_objects = 0;
  T** array = nullptr;

  explicit mux_list(int owns = 0) : delete_objects(owns) {}
  // Reserves room only: list_size stays 0, so the list starts empty. A capacity of 0 allocates
  // nothing and leaves the first append to grow the array.
  mux_list(int owns, int potential_list_size_arg) : delete_objects(owns) {
    MUX_CHECK(potential_list_size_arg >= 0, "muxlist");
    if (potential_list_size_arg > 0) array = static_cast<T**>(mux_alloc(sizeof(T*) * potential_list_size_arg));
    array_size = potential_list_size_arg;
  }
  // A list without an array never stored anything, so there is nothing to delete. Otherwise reset
  // must run first, since it reads the objects to delete from the array.
  ~mux_list() override {
    if (array != nullptr) {
      reset();
      mux_free(&array);
    }
  }
  // A copy would share the array, and both destructors would then free it and, when owning, delete
  // the same objects.
  mux_list(const mux_list&) = delete;
  mux_list& operator=(const mux_list&) = delete;

  void append(T* const& object) {
    if (list_size == array_size) {
      // Growth from empty gives 5 slots, then 10, then 15; at 15 half the size exceeds the floor
      // and the next step adds 7, giving 22.
      grow_array(mux_growth(array_size));
      MUX_CHECK(this->list_size < this->array_size, "muxlist");
    }
    array[list_size++] = object;
  }
  // Deletes the object if the list owns it, whereas make_orphan only unlinks it and leaves its
  // deletion to the caller. Both return 1 when the object was found and 0 when it was not.
  int remove(T* const& object) { return take_out(object, delete_objects != 0); }
  int make_orphan(T* const& object) { return take_out(object, false); }
  // As make_orphan for an object held once, searching from the end.
  int make_orphan_from_back(T* const& object) {
    // With duplicates this takes out the last copy, where make_orphan takes the first. Starting at
    // the end is quick for objects appended recently.
    for (int i = list_size - 1; i >= 0; --i)
      if (array[i] == object) {
        for (int k = i + 1; k < list_size; ++k) array[k - 1] = array[k];
        --list_size;
        return 1;
      }
    return 0;
  }
  // The argument is the number of slots to add, not the new size. The old array is freed, so a
  // pointer kept into it goes stale; list iterators hold the list and an index and carry on.
  void grow_array(int n) {
    T** bigger = static_cast<T**>(mux_alloc(sizeof(T*) * (array_size + n)));
    for (int i = 0; i < array_size; ++i) bigger[i] = array[i];
    if (array != nullptr) mux_free(&array);
    array = bigger;
    array_size += n;
  }
  // Keeps the array and its capacity, so a list that is refilled need not allocate again.
  void reset() {
    if (delete_objects)
      for (int i = 0; i < list_size; ++i)
        if (array[i] != nullptr) delete array[i];
    list_size = 0;
  }
  int is_object_in_list(T* const& object) const {
    for (int i = 0; i < list_size; ++i)
      if (array[i] == object) return 1;
    return 0;
  }
  void sort(int (*compare)(const void*, const void*)) {
    // The element size is that of a pointer, so the slots are reordered and the objects stay where
    // they are.
    if (list_size > 1) mux_qsort(array, list_size, sizeof(T*), compare);
  }
  int size() const { return list_size; }
  T* operator[](int index) const {
    MUX_CHECK(index >= 0, "muxlist");
    MUX_CHECK(index < this->list_size, "muxlist");
    return array[index];
  }

 private:
  int take_out(T* const& object, bool destroy) {
    // Only the first match goes; later duplicates stay. The slots behind it move down one, which
    // keeps the order of the rest.
    for (int i = 0; i < list_size; ++i)
      if (array[i] == object) {
        if (destroy && array[i] != nullptr) delete array[i];
        for (int k = i + 1; k < list_size; ++k) array[k - 1] = array[k];
        --list_size;
        return 1;
      }
    return 0;
  }
};

// Forward and backward walk of a list; the size is read at every step.
template <class L, class T>
class mux_list_iterator : public mux_object {
 public:
  // The walk uses nothing but list_size and array, so it also serves the connection lists, which
  // share no base class with mux_list.
  const L* list;
  // Lies between two elements: next returns the one at this index, previous the one before it.
  // After next has returned an object, previous returns the same one again.
  int position = 0;
  explicit mux_list_iterator(const L* list_arg) : list(list_arg) { MUX_CHECK(list_arg != NULL, "muxlist.h"); }
  // At the end it returns 0 and leaves object untouched. Taking the object just returned out of
  // the list moves its successor below position, so the following next skips that successor; a
  // walk with previous has no such gap.
  int next(T*& object) {
    if (position >= list->list_size) return 0;
    object = list->array[position++];
    return 1;
  }
  // Prepares a backward walk: with 3 elements position becomes 3, and previous then yields slots
  // 2, 1 and 0 before it returns 0.
  void go_to_end() { position = list->list_size; }
  int previous(T*& object) {
    if (position <= 0) return 0;
    object = list->array[--position];
    return 1;
  }
};

class MUX_ROUTING_ELEMENT_CLASS;
class MUX_ELEMENT_TYPE_CLASS;
class MUX_CELL_CLASS;
class MUX_CELL_DESTINATION_CLASS;

// The connection lists inside routing elements: fixed capacity, storage
// from a memory manager, never owning, never growing.
class MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS {
 public:
  int list_size = 0;
  int array_size = 0;
  MUX_ROUTING_ELEMENT_CLASS** array = nullptr;

  MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS() = default;
  MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS(MUX_MEMORY_MANAGER_CLASS& manager, int capacity);
  void append(MUX_ROUTING_ELEMENT_CLASS* object) {
    // The capacity is fixed at construction, so a full list is an error here and not a reason to
    // grow.
    MUX_CHECK(this->list_size < this->array_size, "muxlist");
    array[list_size++] = object;
  }
  int remove(MUX_ROUTING_ELEMENT_CLASS* object) { return make_orphan(object); }
  // The order of the remaining connections is kept, and the freed slot can be used by a later
  // append.
  int make_orphan(MUX_ROUTING_ELEMENT_CLASS* object) {
    for (int i = 0; i < list_size; ++i)
      if (array[i] == object) {
        for (int k = i + 1; k < list_size; ++k) array[k - 1] = array[k];
        --list_size;
        return 1;
      }
    return 0;
  }
  void reset() { list_size = 0; }
  int is_object_in_list(const MUX_ROUTING_ELEMENT_CLASS* object) const {
    for (int i = 0; i < list_size; ++i)
      if (array[i] == object) return 1;
    return 0;
  }
  void sort(int (*compare)(const void*, const void*)) {
    if (list_size > 1) mux_qsort(array, list_size, sizeof(MUX_ROUTING_ELEMENT_CLASS*), compare);
  }
  int size() const { return list_size; }
  MUX_ROUTING_ELEMENT_CLASS* operator[](int index) const {
    MUX_CHECK(index >= 0, "muxlist");
    MUX_CHECK(index < this->list_size, "muxlist");
    return array[index];
  }
  // With end this allows range-based for loops over sources and dests. Adding or removing
  // connections inside such a loop shifts what it visits.
  MUX_ROUTING_ELEMENT_CLASS** begin() const { return array; }
  MUX_ROUTING_ELEMENT_CLASS** end() const { return array + list_size; }
};

using MUX_CELL_LIST_CLASS = mux_list<MUX_CELL_CLASS>;
using MUX_CELL_DESTINATION_LIST_CLASS = mux_list<MUX_CELL_DESTINATION_CLASS>;
using MUX_ELEMENT_TYPE_LIST_CLASS = mux_list<MUX_ELEMENT_TYPE_CLASS>;
using MUX_ROUTING_ELEMENT_LIST_CLASS = mux_list<MUX_ROUTING_ELEMENT_CLASS>;
using MUX_CELL_LIST_ITERATOR_CLASS = mux_list_iterator<MUX_CELL_LIST_CLASS, MUX_CELL_CLASS>;
using MUX_CELL_DESTINATION_LIST_ITERATOR_CLASS =
    mux_list_iterator<MUX_CELL_DESTINATION_LIST_CLASS, MUX_CELL_DESTINATION_CLASS>;
using MUX_ELEMENT_TYPE_LIST_ITERATOR_CLASS = mux_list_iterator<MUX_ELEMENT_TYPE_LIST_CLASS, MUX_ELEMENT_TYPE_CLASS>;
using MUX_ROUTING_ELEMENT_LIST_ITERATOR_CLASS =
    mux_list_iterator<MUX_ROUTING_ELEMENT_LIST_CLASS, MUX_ROUTING_ELEMENT_CLASS>;
using MUX_ROUTING_ELEMENT_CONNECT_LIST_ITERATOR_CLASS =
    mux_list_iterator<MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS, MUX_ROUTING_ELEMENT_CLASS>;

// First-in first-out queue of routing elements; one slot always stays free.
class MUX_ROUTING_ELEMENT_QUEUE_CLASS : public mux_object {
 public:
  int queue_size = 0;
  int array_size = 0;
  int head_pos = 0;
  int tail_pos = 0;
  MUX_ROUTING_ELEMENT_CLASS** array = nullptr;

  MUX_ROUTING_ELEMENT_QUEUE_CLASS() = default;
  explicit MUX_ROUTING_ELEMENT_QUEUE_CLASS(int size);
  ~MUX_ROUTING_ELEMENT_QUEUE_CLASS() override;
  void push(MUX_ROUTING_ELEMENT_CLASS* object);
  MUX_ROUTING_ELEMENT_CLASS* pop();
  void grow_array(int n);
  // An action, not a test: it forgets the contents but keeps the array, so a queue lent again has
  // its earlier capacity.
  void empty() { queue_size = head_pos = tail_pos = 0; }
};

// Binary max-heap of routing elements; each element knows its slot.
class MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS : public mux_object {
 public:
  // The priority is stored beside the pointer, so the heap compares entries without asking the
  // element.
  struct entry {
    MUX_ROUTING_ELEMENT_CLASS* object;
    int priority;
  };
  int queue_size = 0;
  int array_size = 0;
  entry* array = nullptr;

  MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS() = default;
  explicit MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS(int size);
  ~MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS() override;
  void push(MUX_ROUTING_ELEMENT_CLASS* element, int priority);
  MUX_ROUTING_ELEMENT_CLASS* pop(int& priority);
  void grow_array(int n);

 private:
  void swap_slots(int a, int b);
};

class MUX_UNDO_STACK_CLASS;

// How a bank creates, sizes and empties the items it lends.
template <class Item>
struct mux_bank_item;
// The general template has no body, so a bank compiles only for item types with a specialisation.
// This one covers every mux_list, and its L is the type of the listed objects.
template <class L>
struct mux_bank_item<mux_list<L>> {
  // Lent lists never own their objects, so emptying or deleting one leaves the routing elements or
  // cells alone.
  static mux_list<L>* make(int size) { return size > 0 ? new mux_list<L>(0, size) : new mux_list<L>(0); }
  static int capacity(const mux_list<L>* l) { return l->array_size; }
  static void empty(mux_list<L>* l) { l->reset(); }
};
template <>
struct mux_bank_item<MUX_ROUTING_ELEMENT_QUEUE_CLASS> {
  static MUX_ROUTING_ELEMENT_QUEUE_CLASS* make(int size) {
    return size > 0 ? new MUX_ROUTING_ELEMENT_QUEUE_CLASS(size) : new MUX_ROUTING_ELEMENT_QUEUE_CLASS();
  }
  static int capacity(const MUX_ROUTING_ELEMENT_QUEUE_CLASS* q) { return q->array_size; }
  static void empty(MUX_ROUTING_ELEMENT_QUEUE_CLASS* q) { q->empty(); }
};
// The undo stack is only declared at this point, so these functions cannot be defined inline here;
// their bodies need the full class.
template <>
struct mux_bank_item<MUX_UNDO_STACK_CLASS> {
  static MUX_UNDO_STACK_CLASS* make(int size);
  static int capacity(const MUX_UNDO_STACK_CLASS* s);
  static void empty(MUX_UNDO_STACK_CLASS* s);
};

// Lends scratch containers and takes them back; owns all it created.
template <class Item>
class mux_bank : public mux_object {
 public:
  // Slots below items_used are lent, those from there up to items are free, and those beyond hold
  // nothing yet. Thus items_used <= items <= array_size must hold after each call.
  Item** array = nullptr;
  int array_size = 0;
  int items = 0;
  int items_used = 0;

  // Deletes lent items as well as free ones, so no borrower may use its item after the bank is
  // gone.
  ~mux_bank() override {
    for (int i = 0; i < items; ++i) delete array[i];
    if (array != nullptr) mux_free(&array);
  }
  Item* get_free_item() {
    if (array == nullptr || items_used >= array_size) {
      grow_array();
      MUX_CHECK(this->items_used < this->array_size, "muxbank");
    }
    // No free item is left, so one is made at the boundary. It starts without capacity and grows
    // as it is filled.
    if (items_used >= items) {
      MUX_CHECK(this->items_used == this->items, "muxbank");
      array[items++] = mux_bank_item<Item>::make(0);
    }
    Item* item = array[items_used++];
    MUX_CHECK(item != NULL, "muxbank");
    // Items are emptied when lent, not when returned, so a returned item keeps its old contents
    // until its next use.
    mux_bank_item<Item>::empty(item);
    return item;
  }
  Item* get_free_item_with_size(int size) {
    // Tests items and not items_used, because a new item may be needed while free but too small
    // ones remain, and it takes a further slot.
    if (array == nullptr || items >= array_size) {
      grow_array();
      MUX_CHECK(this->items_used < this->array_size, "muxbank");
    }
    int found = -1;
    for (int i = items_used; i < items && found < 0; ++i)
      if (mux_bank_item<Item>::capacity(array[i]) >= size) found = i;
    if (found >= 0) {
      // Brings the fitting item to the boundary, so that raising items_used lends exactly this
      // one.
      std::swap(array[found], array[items_used]);
    } else {
      // The first free item moves to the end to make room at the boundary. With 3 items, 1 lent
      // and both free ones too small, the item in slot 1 goes to slot 3 and the new one takes slot
      // 1; then 4 items exist and 2 are lent.
      array[items] = array[items_used];
      array[items_used] = mux_bank_item<Item>::make(size);
      ++items;
    }
    Item* item = array[items_used++];
    mux_bank_item<Item>::empty(item);
    return item;
  }
  // Items may come back in any order: the returned one trades places with the last lent one. With
  // A, B and C lent, returning A leaves C, B, A with two lent, and A is the next that
  // get_free_item hands out. An item that is not on loan, or is returned twice, fails the check.
  void put_free_item(Item* item) {
    int found = 0;
    for (int i = 0; i < items_used && !found; ++i)
      if (array[i] == item) {
        found = 1;
        std::swap(array[i], array[items_used - 1]);
      }
    MUX_CHECK(found, "muxbank");
    --items_used;
  }
  // Only the pointer array moves; the items stay at their addresses, so borrowers are not
  // disturbed.
  void grow_array() {
    Item** bigger = static_cast<Item**>(mux_alloc(sizeof(Item*) * (array_size + 5)));
    for (int i = 0; i < array_size; ++i) bigger[i] = array[i];
    if (array != nullptr) mux_free(&array);
    array = bigger;
    array_size += 5;
  }
};

using MUX_CELL_LIST_BANK_CLASS = mux_bank<MUX_CELL_LIST_CLASS>;
using MUX_ROUTING_ELEMENT_LIST_BANK_CLASS = mux_bank<MUX_ROUTING_ELEMENT_LIST_CLASS>;
using MUX_ROUTING_ELEMENT_QUEUE_BANK_CLASS = mux_bank<MUX_ROUTING_ELEMENT_QUEUE_CLASS>;
using MUX_UNDO_STACK_BANK_CLASS = mux_bank<MUX_UNDO_STACK_CLASS>;

// Router cells and their destinations: mux/mux_cell.h.
