// Append-only text storage: texts with their terminating zero in blocks of
// bytes that never move, so that a text's address is its id.

#include <algorithm>
#include <cstring>

#include "aedw/aed_containers.h"

namespace {

aed_text_block* new_block(std::uint32_t bytes) {
  auto* b = aed_new<aed_text_block>();
  // The nothrow form gives null when memory runs out, so the failure goes to aed_fail_assertion
  // instead of leaving as an exception.
  b->data.reset(new (std::nothrow) char[bytes]());
  if (b->data == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  b->block_size = bytes;
  return b;
}

}  // namespace

aed_text_table* aed_text_table_create(std::uint32_t size) {
  AED_ASSERT(size > 0, "size > 0", kAedUnitText);
  auto* t = aed_new<aed_text_table>();
  // Half the first block's size, but at least 1, since a factor of 0 would ask for empty blocks:
  // 100 gives 50, and 1 gives 1.
  t->grow_size = size / 2 > 0 ? size / 2 : 1;
  t->blocks = new_block(size);
  return t;
}

void aed_text_table_destroy(aed_text_table** table) {
  AED_ASSERT(table != nullptr && *table != nullptr, "table != NULL", kAedUnitText);
  for (aed_text_block* b = (*table)->blocks; b != nullptr;) {
    aed_text_block* next = b->next;
    delete b;
    b = next;
  }
  delete *table;
  *table = nullptr;
}

aed_text_id aed_text_table_add_text(aed_text_table* table, const char* text) {
  AED_ASSERT(table != nullptr && text != nullptr, "table != NULL && text != NULL", kAedUnitText);
  AED_ASSERT(table->count < UINT32_MAX, "table->count < AEDC_MAX_COUNT", kAedUnitText);
  const std::size_t length = std::strlen(text) + 1;
  aed_text_block* last = nullptr;
  aed_text_block* room = nullptr;
  // The walk runs to the end even after room is found. First fit lets short texts fill gaps in
  // older blocks, and last must reach the tail for the append below.
  for (aed_text_block* b = table->blocks; b != nullptr; b = b->next) {
    last = b;
    if (room == nullptr && b->block_size - b->used >= length) room = b;
  }
  if (room == nullptr) {
    // A new block holds grow_size texts of this length, as the table's
    // blocks grow by their item count.
    std::size_t bytes = length * table->grow_size;
    // With grow_size 50, a text of 10 characters asks for 11 * 50 = 550 bytes. Above 1 MiB the
    // block is cut to 1 MiB, unless the text alone is longer.
    if (bytes > 1u << 20) bytes = std::max<std::size_t>(length, 1u << 20);
    room = last->next = new_block(static_cast<std::uint32_t>(bytes));
  }
  char* copy = room->data.get() + room->used;
  std::memcpy(copy, text, length);
  room->used += static_cast<std::uint32_t>(length);
  ++table->count;
  // Equal texts are stored again under a new id. An id stays valid until the table is destroyed.
  return copy;
}

const char* aed_text_table_get_text(const aed_text_table* table, aed_text_id id) {
  AED_ASSERT(table != nullptr && id != AEDC_NULL_TEXT_ID, "table != NULL && id != AEDC_NULL_TEXT_ID", kAedUnitText);
  return id;
}

std::uint32_t aed_text_table_get_count(const aed_text_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kAedUnitText);
  return table->count;
}

int aed_text_table_compare_text(const aed_text_table* table, aed_text_id id, const char* text) {
  AED_ASSERT(table != nullptr && id != AEDC_NULL_TEXT_ID && text != nullptr,
             "table != NULL && id != AEDC_NULL_TEXT_ID && text != NULL", kAedUnitText);
  // Case counts here; 0 means equal, and the sign orders the stored text against the given one.
  return std::strcmp(id, text);
}
