// The keyed array of the dialogs' working lists: elements of a key the array
// copies and owns and a data pointer the caller gives, kept in the order of
// addition (normal mode, linear look-up) or in name order of the keys after
// every change (sorted mode, binary look-up).  Keys compare as names: case
// ignored, digit runs by value.

#include <cstring>

#include "asgw/asg_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"

namespace {

// Stores elements behind an array of slot pointers, so sorting and deleting move pointers while
// the elements stay where they are. usable() reports a null array through asg_internal_error and
// lets the call end with a failure value. Changes to a key or to the set of elements finish in
// resort(), which acts just in sorted mode; a position obtained before such a change may then name
// another element. Keys belong to the array, while data is freed only by the calls that destroy
// it.
constexpr const char* kUnit = "asgsarry";

bool usable(const ASGS_ARRAY* array, const char* function) {
  if (array != nullptr) return true;
  asg_internal_error(kUnit, function);
  return false;
}

bool usable(const ASGS_ARRAY* array, const char* key, const char* function) {
  if (array != nullptr && key != nullptr) return true;
  asg_internal_error(kUnit, function);
  return false;
}

char* copy_key(const char* key) {
  const std::size_t n = std::strlen(key) + 1;
  auto* copy = static_cast<char*>(ge_alloc(n));
  if (copy != nullptr) std::memcpy(copy, key, n);
  return copy;
}

void sort_slots(ASGS_ARRAY* array) {
  // ge_sort hands the comparer the elements themselves, not the addresses of slots as qsort would,
  // which is why asg_array_compare casts its arguments straight to ASGS_ARRAY_ELEMENT.
  ge_sort(reinterpret_cast<void**>(array->slots), array->count, asg_array_compare);
}

void resort(ASGS_ARRAY* array) {
  if (array->sorted) sort_slots(array);
}

}  // namespace

int asg_array_compare(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const ASGS_ARRAY_ELEMENT*>(a)->key, static_cast<const ASGS_ARRAY_ELEMENT*>(b)->key);
}

// Both sizes must be at least 1, since a growth of 0 would leave a full array without room for the
// next element. With initial 4 and growth 2, the fifth addition raises the capacity to 6. Null on
// bad sizes or when memory runs out.
ASGS_ARRAY* asg_array_create(int initial, int growth, int sorted) {
  if (initial < 1 || growth < 1) {
    asg_internal_error(kUnit, "asg_array_create");
    return nullptr;
  }
  auto* array = static_cast<ASGS_ARRAY*>(ge_alloc(sizeof(ASGS_ARRAY)));
  if (array == nullptr) return nullptr;
  array->slots = static_cast<ASGS_ARRAY_ELEMENT**>(ge_alloc(sizeof(ASGS_ARRAY_ELEMENT*) * static_cast<std::size_t>(initial)));
  if (array->slots == nullptr) {
    ge_free_alloc_ptr(&array);
    return nullptr;
  }
  array->sorted = sorted ? 1 : 0;
  array->capacity = initial;
  array->growth = growth;
  array->count = 0;
  return array;
}

// Frees the slots and the array but not the elements and keys still in it; empty_and_destroy
// removes those first.
void asg_array_destroy(ASGS_ARRAY* array) {
  if (array == nullptr) return;
  ge_free_alloc_ptr(&array->slots);
  ge_free_alloc_ptr(&array);
}

namespace {

void empty_and_destroy(ASGS_ARRAY* array, bool with_data) {
  if (array == nullptr) return;
  // Normal mode spares a re-sort after each deletion. Position 0 stays valid until the array is
  // empty, because each deletion moves the last element into the gap.
  asg_array_convert_sorted_to_normal(array);
  while (array->count > 0) {
    if (with_data) asg_array_destroy_element(array, 0);
    else asg_array_delete_element(array, 0);
  }
  asg_array_destroy(array);
}

}  // namespace

void asg_array_destroy_all_keys_and_array(ASGS_ARRAY* array) { empty_and_destroy(array, false); }

void asg_array_destroy_all_keys_all_data_and_array(ASGS_ARRAY* array) { empty_and_destroy(array, true); }

int asg_array_add_element(ASGS_ARRAY* array, const char* key, void* data) {
  if (!usable(array, key, "asg_array_add_element")) return 0;
  if (array->count == array->capacity) {
    const std::size_t grown = static_cast<std::size_t>(array->capacity + array->growth);
    void* slots = ge_realloc(array->slots, sizeof(ASGS_ARRAY_ELEMENT*) * grown);
    if (slots == nullptr) return 0;
    array->slots = static_cast<ASGS_ARRAY_ELEMENT**>(slots);
    array->capacity += array->growth;
  }
  auto* element = static_cast<ASGS_ARRAY_ELEMENT*>(ge_alloc(sizeof(ASGS_ARRAY_ELEMENT)));
  if (element == nullptr) return 0;
  // The element enters a slot only once its key is copied, so a failed allocation leaves count and
  // the stored elements as they were.
  element->key = copy_key(key);
  if (element->key == nullptr) {
    ge_free_alloc_ptr(&element);
    return 0;
  }
  element->data = data;
  array->slots[array->count++] = element;
  resort(array);
  return 1;
}

int asg_array_find_normal_element(ASGS_ARRAY* array, const char* key) {
  if (key == nullptr) return -1;
  if (!usable(array, "asg_array_find_normal_element")) return -1;
  for (int i = 0; i < array->count; ++i)
    if (ge_lexicmp(array->slots[i]->key, key) == 0) return i;
  return -1;
}

// Relies on the slots being in key order. Among equal keys it returns whichever the halving meets
// first. With five elements it tries position 2, then 0 or 3.
int asg_array_find_sorted_element(ASGS_ARRAY* array, const char* key) {
  if (key == nullptr) return -1;
  if (!usable(array, "asg_array_find_sorted_element")) return -1;
  int low = 0, high = array->count - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = ge_lexicmp(array->slots[middle]->key, key);
    if (c == 0) return middle;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

int asg_array_find_element(ASGS_ARRAY* array, const char* key) {
  // A null key is an ordinary miss and is answered before usable(), so it is not reported; a null
  // array is.
  if (key == nullptr) return -1;
  if (!usable(array, "asg_array_find_element")) return -1;
  return array->sorted ? asg_array_find_sorted_element(array, key) : asg_array_find_normal_element(array, key);
}

// Null means either that the key is missing or that the element holds null data;
// asg_array_find_element tells the two apart.
void* asg_array_find_element_and_get_data(ASGS_ARRAY* array, const char* key) {
  const int at = asg_array_find_element(array, key);
  return at < 0 ? nullptr : asg_array_get_data(array, at);
}

void* asg_array_find_and_delete_element(ASGS_ARRAY* array, const char* key) {
  const int at = asg_array_find_element(array, key);
  return at < 0 ? nullptr : asg_array_delete_element(array, at);
}

void* asg_array_delete_element(ASGS_ARRAY* array, int position) {
  if (!usable(array, "asg_array_delete_element") || !asg_array_is_valid_position(array, position)) return nullptr;
  ASGS_ARRAY_ELEMENT* element = array->slots[position];
  void* data = element->data;
  ge_free_alloc_ptr(&element->key);
  ge_free_alloc_ptr(&element);
  --array->count;
  // The last element fills the gap, so nothing is shifted: deleting position 1 of A B C D leaves A
  // D C. Sorted mode restores the order in resort(); in normal mode a loop that deletes while
  // walking must look at the same position again.
  array->slots[position] = array->slots[array->count];
  array->slots[array->count] = nullptr;
  resort(array);
  return data;
}

// For data that ge_free_alloc_ptr can release; with other data use asg_array_delete_element, which
// hands the pointer back.
void asg_array_destroy_element(ASGS_ARRAY* array, int position) {
  void* data = asg_array_delete_element(array, position);
  if (data != nullptr) ge_free_alloc_ptr(&data);
}

int asg_array_number_of_elements(ASGS_ARRAY* array) {
  return usable(array, "asg_array_number_of_elements") ? array->count : 0;
}

int asg_array_is_valid_position(ASGS_ARRAY* array, int position) {
  return usable(array, "asg_array_is_valid_position") && position >= 0 && position < array->count ? 1 : 0;
}

// The key still belongs to the array: the pointer dies when this element is deleted or given a new
// key.
const char* asg_array_get_key(ASGS_ARRAY* array, int position) {
  return asg_array_is_valid_position(array, position) ? array->slots[position]->key : nullptr;
}

void* asg_array_get_data(ASGS_ARRAY* array, int position) {
  return asg_array_is_valid_position(array, position) ? array->slots[position]->data : nullptr;
}

int asg_array_set_key(ASGS_ARRAY* array, const char* key, int position) {
  if (!usable(array, key, "asg_array_set_key") || !asg_array_is_valid_position(array, position)) return 0;
  // Copying before the old key is freed lets key point at the element's own current key, and a
  // failed copy leaves that key in place.
  char* copy = copy_key(key);
  if (copy == nullptr) return 0;
  ge_free_alloc_ptr(&array->slots[position]->key);
  array->slots[position]->key = copy;
  resort(array);
  return 1;
}

void asg_array_set_data(ASGS_ARRAY* array, void* data, int position) {
  if (usable(array, "asg_array_set_data")) array->slots[position]->data = data;
}

int asg_array_set_element(ASGS_ARRAY* array, const char* key, void* data, int position) {
  if (!usable(array, key, "asg_array_set_element")) return 0;
  if (position == array->count) return asg_array_add_element(array, key, data);
  if (!asg_array_is_valid_position(array, position)) return 0;
  // The data goes in first, because setting the key may re-sort the slots and position could then
  // name another element.
  asg_array_set_data(array, data, position);
  return asg_array_set_key(array, key, position);
}

void asg_array_convert_sorted_to_normal(ASGS_ARRAY* array) {
  if (usable(array, "asg_array_convert_sorted_to_normal")) array->sorted = 0;
}

void asg_array_convert_normal_to_sorted(ASGS_ARRAY* array) {
  if (!usable(array, "asg_array_convert_normal_to_sorted") || array->sorted) return;
  array->sorted = 1;
  sort_slots(array);
}

// Sorts once and stays in normal mode: later additions go to the end and look-ups remain linear.
void asg_array_sort_normal_array(ASGS_ARRAY* array) {
  if (usable(array, "asg_array_sort_normal_array") && !array->sorted) sort_slots(array);
}

// Makes a heap copy that can serve as element data for the calls that free data; a null text
// becomes an empty string.
char* asg_array_text(const char* text) { return copy_key(text != nullptr ? text : ""); }
