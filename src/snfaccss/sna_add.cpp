// Building a netlist by appending: hierarchy and symbol strings, nodes,
// devices and tag fields, and the numbered debug texts.  Everything goes at
// the end, so ids and offsets only grow and records never move; what a file
// cannot hold is refused with 1 before anything changes.

#include <cstring>

#include "snfaccss/sna_internal.h"

namespace {

std::vector<sna_debug_name> debug_names;
std::uint32_t debug_names_next_id = 0;

// Appends a string to the hierarchy (selector 0) or symbol pages.
sna_error_code add_string(sna_file_entry& e, int selector, const char* text, std::uint32_t* offset,
                          const char* operation) {
  const std::size_t length = std::strlen(text);
  if (length == 0) {
    // The empty string lies at offset 0 of both tables; a second one in the
    // middle of a page would read as the page's unused rest.
    *offset = 0;
    return SNA_OK;
  }
  const bool full = selector == 0 ? e.header->hierarchy_count == 0xFFFF : e.header->symbol_count == 0xFFFFFFFF;
  if (length > SNA_MAX_STRING || full) return sna_refuse(operation);
  std::uint32_t& used = selector == 0 ? e.hierarchy_length : e.symbol_length;
  const std::uint32_t last_page = used == 0 ? 0 : (used - 1) / SNA_PAGE_BYTES;
  const std::uint32_t in_page = used == 0 ? 0 : (used - 1) % SNA_PAGE_BYTES + 1;
  const std::uint32_t size = static_cast<std::uint32_t>(length) + 1;
  if (in_page + size > SNA_PAGE_BYTES) {
    if (sna_error_code code = sna_add_string_page(e, selector, operation); code != SNA_OK) return code;
    used = (last_page + 1) * SNA_PAGE_BYTES;
  }
  *offset = used;
  if (selector == 0)
    ++e.header->hierarchy_count;
  else
    ++e.header->symbol_count;
  std::memcpy(sna_string_at(e, used, selector), text, size);
  used += size;
  return SNA_OK;
}

// The words used in the last device block.
std::uint32_t last_block_words(sna_file_entry& e) {
  const snf_device_block& block = *e.device_blocks[e.header->device_block_count - 1];
  const snf_device* last = sna_device_at(e, e.header->device_count - 1);
  return static_cast<std::uint32_t>(last->words() - block.words) + last->word_count();
}

// Opens device block number device_block_count for a record of id first.
sna_error_code open_device_block(sna_file_entry& e, std::uint32_t first) {
  const std::uint32_t index = e.header->device_block_count;
  if (index == 0xFFFF) return sna_refuse("sna_add_device");
  if (index >= e.device_blocks.size()) {
    auto block = sna_new_block<snf_device_block>();
    if (!block) return SNA_NO_MEMORY;
    e.device_blocks.push_back(std::move(block));
  }
  e.device_blocks[index]->last = first - 1;
  e.device_blocks[index]->first = first;
  ++e.header->device_block_count;
  return SNA_OK;
}

snf_tag_field* appendable_tag(std::uint32_t tag, sna_handle handle, const char* operation) {
  if (!sna_valid_for_edit(handle, operation)) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.has_tag_table) {
    SNA_INCONSISTENT(operation);
    return nullptr;
  }
  if (tag == 0 || tag > e.tags.size()) {
    sna_internal_error(kSnaOutOfRange, operation);
    return nullptr;
  }
  return &e.tags[tag - 1];
}

// Grows the tag's buffer to a multiple of 1,024 bytes that holds its data
// and more bytes, and appends them.
sna_error_code append_to_tag(snf_tag_field& field, const void* bytes, std::uint32_t length, const char* operation) {
  if (length > 0xFFFFFFFFu - field.length) return sna_refuse(operation);
  const std::uint64_t needed = std::uint64_t{field.length} + length;
  if (field.allocated < needed) {
    const std::uint64_t size = (needed + SNA_TAG_STEP - 1) / SNA_TAG_STEP * SNA_TAG_STEP;
    if (size > 0xFFFFFFFFu) return sna_refuse(operation);
    void* grown = sna_realloc(field.data.get(), static_cast<std::size_t>(size));
    if (grown == nullptr) return SNA_NO_MEMORY;
    (void)field.data.release();
    field.data.reset(static_cast<std::uint8_t*>(grown));
    field.allocated = static_cast<std::uint32_t>(size);
  }
  if (length > 0) std::memcpy(field.data.get() + field.length, bytes, length);
  field.length += length;
  return SNA_OK;
}

}  // namespace

sna_error_code sna_add_string_page(sna_file_entry& e, int selector, const char* operation) {
  std::uint16_t& blocks = selector == 0 ? e.header->hierarchy_block_count : e.header->symbol_block_count;
  auto& pages = selector == 0 ? e.hierarchy_pages : e.symbol_pages;
  if (blocks == 0xFFFF) return sna_refuse(operation);
  if (blocks >= pages.size()) {
    auto page = sna_new_block<snf_string_page>();
    if (!page) return SNA_NO_MEMORY;
    pages.push_back(std::move(page));
  }
  ++blocks;
  return SNA_OK;
}

// --- Strings -----------------------------------------------------------------------------------

sna_error_code sna_add_hierarchy(const char* text, std::uint16_t* index, std::uint32_t* offset, sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_add_hierarchy")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  const std::uint16_t count = e.header->hierarchy_count;
  sna_error_code code = add_string(e, 0, text, offset, "sna_add_hierarchy");
  if (code == SNA_OK) *index = *offset == 0 ? 0 : count;
  return code;
}

sna_error_code sna_add_symbol(const char* text, std::uint32_t* offset, sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_add_symbol")) return SNA_BAD_ARGUMENT;
  return add_string(sna_entry_of(handle), 1, text, offset, "sna_add_symbol");
}

// --- Nodes -------------------------------------------------------------------------------------

sna_error_code sna_add_node(std::uint32_t* node, std::uint8_t node_type, std::uint8_t node_attribute,
                            std::uint32_t device, sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_add_node")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  const std::uint32_t id = e.header->node_count;
  if (id == 0xFFFFFFFF) return sna_refuse("sna_add_node");
  if (id / SNA_RECORDS_PER_PAGE >= e.node_pages.size()) {
    auto page = sna_new_block<snf_node_page>();
    if (!page) return SNA_NO_MEMORY;
    e.node_pages.push_back(std::move(page));
  }
  if (sna_error_code code = sna_resize_tables(true, id + 1, sna_row_of(handle)); code != SNA_OK) return code;
  snf_node* record = sna_node_at(e, id);
  *record = snf_node{};
  record->node_type = node_type;
  record->node_attribute = node_attribute;
  record->device = device;
  ++e.header->node_count;
  *node = id;
  return SNA_OK;
}

// --- Devices -----------------------------------------------------------------------------------

sna_error_code sna_add_device_pointer(sna_file_entry& e, std::uint32_t id, snf_device* record) {
  if (id / SNA_DEVICES_PER_POINTER_PAGE >= e.device_pointer_pages.size()) {
    auto page = sna_new_block<snf_device_pointer_page>();
    if (!page) return SNA_NO_MEMORY;
    e.device_pointer_pages.push_back(std::move(page));
  }
  sna_device_slot(e, id) = record;
  return SNA_OK;
}

sna_error_code sna_insert_device_record(std::uint32_t type, std::uint32_t delay_count, const std::uint32_t* delays,
                                        std::uint32_t pin_count, const std::uint32_t* pins,
                                        std::uint32_t* device, sna_handle handle, bool grow_tables) {
  const std::uint64_t words = std::uint64_t{delay_count} + pin_count + 3;
  if (words > SNA_MAX_DEVICE_WORDS) return sna_refuse("sna_add_device");
  sna_file_entry& e = sna_entry_of(handle);
  const std::uint32_t id = e.header->device_count;
  if (id == 0xFFFFFFFF) return sna_refuse("sna_add_device");
  std::uint32_t used = last_block_words(e);
  bool opened = false;
  if (used + words > SNA_DEVICE_BLOCK_WORDS) {
    if (sna_error_code code = open_device_block(e, id); code != SNA_OK) return code;
    used = 0;
    opened = true;
  }
  snf_device_block& block = *e.device_blocks[e.header->device_block_count - 1];
  auto* record = reinterpret_cast<snf_device*>(block.words + used);
  if (sna_add_device_pointer(e, id, record) != SNA_OK) {
    if (opened) --e.header->device_block_count;
    return SNA_NO_MEMORY;
  }
  block.last = id;
  ++e.header->device_count;
  std::uint32_t* w = record->words();
  w[0] = type;
  w[1] = delay_count;
  if (delay_count > 0) std::memcpy(w + 2, delays, delay_count * 4);
  w[2 + delay_count] = pin_count;
  if (pin_count > 0) std::memcpy(w + 3 + delay_count, pins, pin_count * 4);
  *device = id;
  return grow_tables ? sna_resize_tables(false, id + 1, sna_row_of(handle)) : SNA_OK;
}

sna_error_code sna_add_device(std::uint32_t type, std::uint32_t delay_count, const std::uint32_t* delays,
                              std::uint32_t pin_count, const std::uint32_t* pins, std::uint32_t* device,
                              sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_add_device")) return SNA_BAD_ARGUMENT;
  return sna_insert_device_record(type, delay_count, delays, pin_count, pins, device, handle);
}

// --- Tag fields --------------------------------------------------------------------------------

sna_error_code sna_add_tag_field(std::uint32_t type, std::uint32_t* tag, sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_add_tag_field")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (e.tags.size() >= SNA_MAX_TAGS) return sna_refuse("sna_add_tag_field");
  snf_tag_field field;
  field.data = sna_new_block<std::uint8_t>(SNA_TAG_STEP);
  if (!field.data) return SNA_NO_MEMORY;
  field.allocated = SNA_TAG_STEP;
  field.type = type;
  e.tags.push_back(std::move(field));
  e.has_tag_table = true;
  *tag = static_cast<std::uint32_t>(e.tags.size());
  return SNA_OK;
}

sna_error_code sna_append_tag_word(std::uint32_t tag, std::uint16_t value, sna_handle handle) {
  snf_tag_field* field = appendable_tag(tag, handle, "sna_append_tag_word");
  if (field == nullptr) return SNA_BAD_ARGUMENT;
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  return append_to_tag(*field, bytes, 2, "sna_append_tag_word");
}

sna_error_code sna_append_tag_dword(std::uint32_t tag, std::uint32_t value, sna_handle handle) {
  snf_tag_field* field = appendable_tag(tag, handle, "sna_append_tag_dword");
  if (field == nullptr) return SNA_BAD_ARGUMENT;
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return append_to_tag(*field, bytes, 4, "sna_append_tag_dword");
}

sna_error_code sna_append_tag_buffer(std::uint32_t tag, const void* bytes, std::uint32_t length, sna_handle handle) {
  snf_tag_field* field = appendable_tag(tag, handle, "sna_append_tag_buffer");
  if (field == nullptr) return SNA_BAD_ARGUMENT;
  return append_to_tag(*field, bytes, length, "sna_append_tag_buffer");
}

// --- Debug names -------------------------------------------------------------------------------

void sna_initialize_debug_names() {
  debug_names.clear();
  debug_names_next_id = 0;
}

std::uint32_t sna_create_debug_name(const char* text) {
  debug_names.push_back({debug_names_next_id + 1, text});
  return ++debug_names_next_id;
}

int sna_add_to_debug_name(std::uint32_t id, const char* text) {
  sna_debug_name* entry = nullptr;
  if (!debug_names.empty() && id == debug_names_next_id && debug_names.back().id == id) {
    entry = &debug_names.back();
  } else {
    for (sna_debug_name& n : debug_names)
      if (n.id == id) entry = &n;
  }
  if (entry == nullptr) return 0;
  entry->text += "+";
  entry->text += text;
  return 1;
}

const char* sna_get_debug_name(std::uint32_t id) {
  for (const sna_debug_name& n : debug_names)
    if (n.id == id) return n.text.c_str();
  return nullptr;
}

void sna_kill_debug_name_list() { debug_names.clear(); }
