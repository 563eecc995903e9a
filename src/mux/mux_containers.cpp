// The router's queues and the connection lists' storage.

#include "mux/mux_internal.h"

// Gives the router its working storage: list arrays taken from a memory manager, a first-in
// first-out ring of elements, and a heap that yields the highest priority first. Both queues grow
// on push, return null from pop when empty, and free their arrays but not the elements in them.
// The heap also keeps a queued element's slot in the element's priority_queue_index, with -1 for
// not queued, so an element can be in one such heap at a time and is found there without a search.
MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS::MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS(MUX_MEMORY_MANAGER_CLASS& manager,
                                                                               int capacity)
    : array_size(capacity) {
  if (capacity > 0)
    array = static_cast<MUX_ROUTING_ELEMENT_CLASS**>(manager.alloc(sizeof(MUX_ROUTING_ELEMENT_CLASS*) * capacity));
}

// ---- Circular queue --------------------------------------------------------------------
MUX_ROUTING_ELEMENT_QUEUE_CLASS::MUX_ROUTING_ELEMENT_QUEUE_CLASS(int size) : array_size(size) {
  if (size > 0) array = static_cast<MUX_ROUTING_ELEMENT_CLASS**>(mux_alloc(sizeof(MUX_ROUTING_ELEMENT_CLASS*) * size));
}

MUX_ROUTING_ELEMENT_QUEUE_CLASS::~MUX_ROUTING_ELEMENT_QUEUE_CLASS() {
  if (array != nullptr) mux_free(&array);
}

void MUX_ROUTING_ELEMENT_QUEUE_CLASS::push(MUX_ROUTING_ELEMENT_CLASS* object) {
  // Growing one entry early keeps a slot free, so head_pos equals tail_pos only in an empty queue;
  // grow_array relies on that to tell a wrapped run from a straight one. With array_size 4, the
  // fourth push finds 3 + 1 >= 4 and grows first. A queue made with size 0 also grows here, before
  // the modulo below.
  if (queue_size + 1 >= array_size) {
    grow_array(mux_growth(array_size));
    MUX_CHECK((this->queue_size + 1) < this->array_size, "muxqueue");
  }
  array[tail_pos] = object;
  tail_pos = (tail_pos + 1) % array_size;
  ++queue_size;
}

MUX_ROUTING_ELEMENT_CLASS* MUX_ROUTING_ELEMENT_QUEUE_CLASS::pop() {
  if (queue_size == 0) return nullptr;
  MUX_ROUTING_ELEMENT_CLASS* object = array[head_pos];
  --queue_size;
  head_pos = (head_pos + 1) % array_size;
  return object;
}

void MUX_ROUTING_ELEMENT_QUEUE_CLASS::grow_array(int n) {
  auto** bigger = static_cast<MUX_ROUTING_ELEMENT_CLASS**>(mux_alloc(sizeof(MUX_ROUTING_ELEMENT_CLASS*) * (array_size + n)));
  if (queue_size > 0) {
    if (head_pos < tail_pos) {
      for (int i = 0; i < queue_size; ++i) bigger[i] = array[head_pos + i];
    } else {
      MUX_CHECK(this->head_pos > this->tail_pos, "muxqueue");
      // With array_size 8, head_pos 6 and five elements, first is 2: slots 6 and 7 go to 0 and 1,
      // and old slots 0 to 2 follow at 2 to 4. The oldest element lands at 0, where head_pos is
      // reset.
      const int first = array_size - head_pos;
      for (int i = 0; i < first; ++i) bigger[i] = array[head_pos + i];
      for (int i = 0; i < queue_size - first; ++i) bigger[first + i] = array[i];
    }
  }
  if (array != nullptr) mux_free(&array);
  array = bigger;
  array_size += n;
  head_pos = 0;
  tail_pos = queue_size;
}

// ---- Priority queue --------------------------------------------------------------------
MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS::MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS(int size) : array_size(size) {
  if (size > 0) array = static_cast<entry*>(mux_alloc(sizeof(entry) * size));
}

MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS::~MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS() {
  if (array != nullptr) mux_free(&array);
}

void MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS::grow_array(int n) {
  auto* bigger = static_cast<entry*>(mux_alloc(sizeof(entry) * (array_size + n)));
  for (int i = 0; i < queue_size; ++i) bigger[i] = array[i];
  if (array != nullptr) mux_free(&array);
  array = bigger;
  array_size += n;
}

void MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS::swap_slots(int a, int b) {
  std::swap(array[a], array[b]);
  array[a].object->priority_queue_index = a;
  array[b].object->priority_queue_index = b;
}

void MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS::push(MUX_ROUTING_ELEMENT_CLASS* element, int priority) {
  if (queue_size >= array_size) {
    grow_array(mux_growth(array_size));
    MUX_CHECK(this->queue_size < this->array_size, "muxpqueu");
  }
  int slot = element->priority_queue_index;
  // An element already queued is not added twice: its entry keeps the higher of the two
  // priorities. In both cases the entry can only need to move up, so the loop below serves both.
  if (slot == -1) {
    slot = queue_size++;
    array[slot] = {element, priority};
    element->priority_queue_index = slot;
  } else {
    MUX_ROUTING_ELEMENT_CLASS* object = element;
    const int index = slot;
    MUX_CHECK(object == this->array[index].object, "muxpqueu");
    if (priority > array[slot].priority) array[slot].priority = priority;
  }
  while (slot > 0) {
    // Slots count from 0, so slots 3 and 4 both give parent 1.
    const int parent = (slot + 1) / 2 - 1;
    if (array[parent].priority >= array[slot].priority) break;
    swap_slots(parent, slot);
    slot = parent;
  }
}

MUX_ROUTING_ELEMENT_CLASS* MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS::pop(int& priority) {
  if (queue_size < 1) return nullptr;
  MUX_ROUTING_ELEMENT_CLASS* top = array[0].object;
  priority = array[0].priority;
  top->priority_queue_index = -1;
  --queue_size;
  // This return must come before the move below: array[0] is still the popped entry here, and its
  // index would go from -1 back to 0.
  if (queue_size == 0) return top;
  array[0] = array[queue_size];
  array[0].object->priority_queue_index = 0;
  int p = 0;
  for (;;) {
    const int left = 2 * p + 1;
    if (left >= queue_size) break;
    int child = left;
    if (left + 1 < queue_size && array[left + 1].priority > array[left].priority) child = left + 1;
    if (array[p].priority >= array[child].priority) break;
    swap_slots(p, child);
    p = child;
  }
  return top;
}
