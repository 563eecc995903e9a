// Reading a netlist through a handle: its counts and type, its records by
// id, its tag fields, and the handle's private per-node and per-device data.

#include <algorithm>
#include <cstring>

#include "snfaccss/sna_internal.h"

namespace {

// The tag field of a readable handle, or null after internal error 4 (bad
// number) or 2 (no tag table).
snf_tag_field* tag_of(std::uint32_t tag, sna_handle handle, const char* operation) {
  if (!sna_valid_for_read(handle, operation)) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.has_tag_table) {
    SNA_INCONSISTENT(operation);
    return nullptr;
  }
  // Tags are numbered from 1 while the table is indexed from 0: with three tags, 1 to 3 are valid
  // and tag 3 is tags[2].
  if (tag == 0 || tag > e.tags.size()) {
    sna_internal_error(kSnaOutOfRange, operation);
    return nullptr;
  }
  return &e.tags[tag - 1];
}

// Reads size bytes little-endian at offset: the offset after them, or -1.
long read_tag_value(std::uint32_t tag, std::uint32_t offset, unsigned size, std::uint32_t* value, sna_handle handle,
                    const char* operation) {
  snf_tag_field* field = tag_of(tag, handle, operation);
  if (field == nullptr) return -1;
  // The offset is compared first so that the unsigned subtraction cannot wrap. In a field of 10
  // bytes, offset 9 leaves 1 byte and a 2-byte read is refused; offset 12 is stopped before 10 -
  // 12 is computed.
  if (offset > field->length || field->length - offset < size) {
    SNA_INCONSISTENT(operation);
    return -1;
  }
  std::uint32_t v = 0;
  // Puts the value together byte by byte, so the host's byte order does not matter: bytes 0x34,
  // 0x12 give 0x1234.
  for (unsigned i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(field->data.get()[offset + i]) << (8 * i);
  *value = v;
  // The result can be passed in as the next offset, which lets callers read a field value by
  // value.
  return static_cast<long>(offset) + size;
}

void* data_record(sna_data_space& space, std::uint32_t id, const char* operation) {
  // A record size of 0 marks a space that was never sized. It must be tested first, because
  // records_per_block is set together with it and is used as a divisor.
  if (space.record_size == 0 || id / space.records_per_block >= space.blocks.size()) {
    SNA_INCONSISTENT(operation);
    return nullptr;
  }
  // With 100 records per block, id 250 is record 50 of block 2. A record never spans two blocks.
  return space.blocks[id / space.records_per_block].get() + (id % space.records_per_block) * space.record_size;
}


inline bool readable(sna_handle handle, const char* operation) { return sna_readable(handle, operation); }

}  // namespace

// --- Header and type ---------------------------------------------------------------------------

const snf_header* sna_get_header(sna_handle handle) {
  if (!sna_valid_for_read(handle, "sna_get_header")) return nullptr;
  return sna_entry_of(handle).header.get();
}

std::uint32_t sna_get_node_count(sna_handle handle) {
  // Tests the slot and the file row directly instead of calling sna_valid_for_read, so a handle
  // that is not open gives 0 without an error report.
  if (handle >= sna_handles.size() || sna_handles[handle].file_row >= sna_file_table.size()) return 0;
  const sna_file_entry& e = *sna_file_table[sna_handles[handle].file_row];
  // An entry may exist without a header; it counts as having no nodes.
  return e.header ? e.header->node_count : 0;
}

int sna_get_snf_type(sna_handle handle) {
  if (!sna_valid_for_read(handle, "sna_get_snf_type")) return 0;
  return sna_entry_of(handle).netlist_type;
}

sna_error_code sna_set_snf_type(int type, sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_set_snf_type")) return SNA_BAD_ARGUMENT;
  // Both ends of the range are accepted, and the types between them must stay consecutive for this
  // test to hold.
  if (type < SNF_TIMING_NETLIST || type > SNF_FUNCTIONAL_NETLIST) {
    SNA_INCONSISTENT("sna_set_snf_type");
    return SNA_BAD_ARGUMENT;
  }
  // The type is written to a tag field as a 16-bit word first. The cached netlist_type changes
  // only after both tag calls succeed, so sna_get_snf_type does not report a type whose tag could
  // not be written.
  std::uint32_t tag = 0;
  if (sna_error_code code = sna_add_tag_field(SNF_TAG_NETLIST_TYPE, &tag, handle); code != SNA_OK) return code;
  if (sna_error_code code = sna_append_tag_word(tag, static_cast<std::uint16_t>(type), handle); code != SNA_OK)
    return code;
  sna_entry_of(handle).netlist_type = type;
  return SNA_OK;
}

// --- Records -----------------------------------------------------------------------------------

snf_node* sna_map_node(std::uint32_t node, sna_handle handle) {
  if (!readable(handle, "sna_map_node")) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  // The handle check comes first because the count is read through the entry's header. Id 0
  // passes, as it does for names and devices.
  if (node >= e.header->node_count) {
    sna_internal_error(kSnaOutOfRange, "sna_map_node");
    return nullptr;
  }
  // Gives the address of the stored record, not a copy, so a caller's change to it is a change to
  // the netlist in memory.
  return sna_node_at(e, node);
}

snf_name* sna_map_name(std::uint32_t name, sna_handle handle) {
  if (!readable(handle, "sna_map_name")) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  if (name >= e.header->name_count) {
    sna_internal_error(kSnaOutOfRange, "sna_map_name");
    return nullptr;
  }
  return sna_name_at(e, name);
}

snf_device* sna_map_device(std::uint32_t device, sna_handle handle) {
  if (!readable(handle, "sna_map_device")) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  if (device >= e.header->device_count) {
    sna_internal_error(kSnaOutOfRange, "sna_map_device");
    return nullptr;
  }
  return sna_device_at(e, device);
}

char* sna_map_symbol(std::uint32_t offset, int selector, sna_handle handle) {
  if (!readable(handle, "sna_map_symbol")) return nullptr;
  sna_file_entry& e = sna_entry_of(handle);
  // The selector picks the string table: names keep their hierarchy strings in 0 and their symbol
  // strings in 1. The limit is that table's own length.
  if (offset >= sna_string_length(e, selector)) {
    sna_internal_error(kSnaOutOfRange, "sna_map_symbol");
    return nullptr;
  }
  return sna_string_at(e, offset, selector);
}

std::uint8_t* sna_map_tag_field(std::uint32_t tag, std::uint32_t offset, sna_handle handle) {
  snf_tag_field* field = tag_of(tag, handle, "sna_map_tag_field");
  if (field == nullptr) return nullptr;
  // The offset must name an existing byte, so an offset equal to the length is refused and an
  // empty field has no valid offset.
  if (offset >= field->length) {
    SNA_INCONSISTENT("sna_map_tag_field");
    return nullptr;
  }
  return field->data.get() + offset;
}

// --- Tag fields --------------------------------------------------------------------------------

std::uint16_t sna_tag_count(sna_handle handle) {
  if (!sna_valid_for_read(handle, "sna_tag_count")) return 0;
  return static_cast<std::uint16_t>(sna_entry_of(handle).tags.size());
}

std::uint32_t sna_get_tag_type(std::uint32_t tag, sna_handle handle) {
  snf_tag_field* field = tag_of(tag, handle, "sna_get_tag_type");
  // 0 is also the answer after a failed lookup, which tag_of has already reported.
  return field != nullptr ? field->type : 0;
}

std::uint32_t sna_get_tag_length(std::uint32_t tag, sna_handle handle) {
  snf_tag_field* field = tag_of(tag, handle, "sna_get_tag_length");
  // 0 can mean an empty field or a failed lookup; only the error report tells them apart.
  return field != nullptr ? field->length : 0;
}

long sna_read_tag_word(std::uint32_t tag, std::uint32_t offset, std::uint16_t* value, sna_handle handle) {
  std::uint32_t v = 0;
  const long next = read_tag_value(tag, offset, 2, &v, handle, "sna_read_tag_word");
  // On failure the caller's value keeps what it held. The dword version behaves the same way,
  // since read_tag_value writes only on success.
  if (next >= 0) *value = static_cast<std::uint16_t>(v);
  return next;
}

long sna_read_tag_dword(std::uint32_t tag, std::uint32_t offset, std::uint32_t* value, sna_handle handle) {
  return read_tag_value(tag, offset, 4, value, handle, "sna_read_tag_dword");
}

long sna_read_tag_buffer(std::uint32_t tag, std::uint32_t offset, void* buffer, std::uint32_t count,
                         sna_handle handle) {
  snf_tag_field* field = tag_of(tag, handle, "sna_read_tag_buffer");
  if (field == nullptr) return -1;
  // Clears all count bytes first, so whatever lies past the end of the field reads as zero.
  std::memset(buffer, 0, count);
  // Reading at or past the end is not an error here: the result is the field's length, and -1 is
  // left for a bad handle or tag.
  if (offset >= field->length) return field->length;
  // In a field of 10 bytes, offset 8 with count 4 copies 2 bytes, leaves 2 zeros and returns 10.
  const std::uint32_t copied = std::min(count, field->length - offset);
  std::memcpy(buffer, field->data.get() + offset, copied);
  return static_cast<long>(offset) + copied;
}

std::uint32_t sna_read_tag(std::uint32_t tag, std::uint32_t offset, void* buffer, std::uint32_t count,
                           sna_handle handle) {
  snf_tag_field* field = tag_of(tag, handle, "sna_read_tag");
  // Unlike sna_read_tag_buffer, this returns the number of bytes copied and leaves the rest of the
  // buffer alone. 0 covers both a failed lookup and the end of the field.
  if (field == nullptr || offset >= field->length) return 0;
  const std::uint32_t copied = std::min(count, field->length - offset);
  std::memcpy(buffer, field->data.get() + offset, copied);
  return copied;
}

// --- Private data ------------------------------------------------------------------------------

void* sna_get_node_data(std::uint32_t node, sna_handle handle) {
  // Private data hangs on the handle slot, not on the file, so two handles on one file have
  // separate records. Only an open slot is needed here.
  if (handle >= sna_handles.size() || sna_handles[handle].file_row == SNA_NO_HANDLE) {
    sna_internal_error(kSnaBadHandle, "sna_get_node_data");
    return nullptr;
  }
  return data_record(sna_handles[handle].node_data, node, "sna_get_node_data");
}

void* sna_get_device_data(std::uint32_t device, sna_handle handle) {
  if (handle >= sna_handles.size() || sna_handles[handle].file_row == SNA_NO_HANDLE) {
    sna_internal_error(kSnaBadHandle, "sna_get_device_data");
    return nullptr;
  }
  return data_record(sna_handles[handle].device_data, device, "sna_get_device_data");
}

sna_error_code sna_size_data_space(sna_data_space& space, std::uint32_t size, std::uint32_t count) {
  // Size 0 means the handle wants no private data; the space stays as it was.
  if (size == 0) return SNA_OK;
  space.record_size = size;
  // The size must not exceed a page, or this gives 0 and the next line divides by it;
  // sna_establish_data_spaces refuses larger sizes beforehand.
  space.records_per_block = SNA_PAGE_BYTES / size;
  // Rounds up to whole blocks: 250 records at 100 per block give 249 / 100 + 1 = 3. A count of 0
  // is treated as 1, so there is at least one block.
  const std::uint32_t blocks = (std::max(count, 1u) - 1) / space.records_per_block + 1;
  // Only adds blocks. With an unchanged record size, existing records keep their block and
  // position, and a smaller count releases nothing.
  while (space.blocks.size() < blocks) {
    space.blocks.push_back(sna_new_block<std::uint8_t>(SNA_PAGE_BYTES));
    if (!space.blocks.back()) {
      // The empty entry is removed because data_record takes blocks.size() as the number of usable
      // blocks.
      space.blocks.pop_back();
      return SNA_NO_MEMORY;
    }
  }
  return SNA_OK;
}

sna_error_code sna_establish_data_spaces(sna_handle handle, std::uint16_t node_size, std::uint16_t device_size) {
  // A handle that is not open is not an error here; there is simply nothing to size.
  if (handle >= sna_handles.size() || sna_handles[handle].file_row == SNA_NO_HANDLE) return SNA_OK;
  if (node_size > SNA_PAGE_BYTES || device_size > SNA_PAGE_BYTES) {
    return sna_refuse("sna_establish_data_spaces");
  }
  sna_handle_slot& slot = sna_handles[handle];
  const sna_file_entry& e = *sna_file_table[slot.file_row];
  // Without a header there are no counts yet, so each space gets room for one record, which means
  // one block.
  const std::uint32_t nodes = e.header ? e.header->node_count : 1;
  const std::uint32_t devices = e.header ? e.header->device_count : 1;
  sna_error_code code = sna_size_data_space(slot.node_data, node_size, nodes);
  // The device space is sized even if the node space failed. A device failure replaces the node
  // result; otherwise the node result stands.
  if (sna_error_code d = sna_size_data_space(slot.device_data, device_size, devices); d != SNA_OK) code = d;
  return code;
}

sna_error_code sna_resize_tables(bool nodes, std::uint32_t count, std::uint32_t row) {
  sna_error_code code = SNA_OK;
  sna_for_each_handle_on(row, [&](sna_handle, sna_handle_slot& slot) {
    sna_data_space& space = nodes ? slot.node_data : slot.device_data;
    // Handles without private data are passed over, and after the first failure the remaining
    // handles are not resized.
    if (code == SNA_OK && space.record_size != 0) code = sna_size_data_space(space, space.record_size, count);
  });
  return code;
}
