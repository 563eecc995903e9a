// Copying whole runs of records from one netlist into another (the linker's
// way of joining separately compiled subnets): node records, device records
// and symbol strings, each appended as they are, and a balanced, threaded
// name tree of a given size built in one pass for the caller to fill in
// name order.  Translating the ids inside the copies is the caller's work;
// the symbol copy reports how the symbol offsets moved.

#include <algorithm>
#include <cstring>
#include <new>

#include "snfaccss/sna_internal.h"

namespace {

bool both_valid(sna_handle source, sna_handle target, const char* operation) {
  return sna_valid_for_read(source, operation) && sna_valid_for_edit(target, operation);
}

void report_copy(const char* operation) { sna_internal_error(kSnaInconsistent, "snacopy", operation, __LINE__); }

char symbol_byte(sna_file_entry& e, std::uint32_t offset) { return *sna_string_at(e, offset, 1); }

// One more zero-filled symbol page in the target; the symbol length moves
// to its start.
sna_error_code sna_add_dest_symbol_block(sna_file_entry& t) {
  if (sna_error_code code = sna_add_string_page(t, 1, "sna_copy_symbol_block"); code != SNA_OK) return code;
  t.symbol_length = (t.header->symbol_block_count - 1u) * SNA_PAGE_BYTES;
  return SNA_OK;
}

// The run of whole strings of the source page of offset that starts there
// and fits room bytes (and the range that ends at end): its length, 0 when
// none; *cut when the room, not the page or the range, ended it.
std::uint32_t sna_get_source_symbol_block(sna_file_entry& s, std::uint32_t offset, std::uint32_t room,
                                          std::uint32_t end, bool* cut) {
  const std::uint32_t page_last = offset / SNA_PAGE_BYTES * SNA_PAGE_BYTES + SNA_PAGE_BYTES - 1;
  std::int64_t candidate = 0;
  if (offset % SNA_PAGE_BYTES + room - 1 >= SNA_PAGE_BYTES) {
    candidate = std::min<std::int64_t>(page_last, std::int64_t{end} - 1);
    *cut = false;
  } else if (std::int64_t{offset} + room - 1 >= end) {
    candidate = std::int64_t{end} - 1;
    *cut = false;
  } else {
    candidate = std::int64_t{offset} + room - 1;
    *cut = true;
    while (candidate >= offset && symbol_byte(s, static_cast<std::uint32_t>(candidate)) != '\0') --candidate;
  }
  while (candidate >= offset && symbol_byte(s, static_cast<std::uint32_t>(candidate)) == '\0') --candidate;
  if (candidate < offset) return 0;
  return static_cast<std::uint32_t>(candidate - offset + 2);
}

// The strings of a block: its NUL bytes up to the first empty string.
std::uint32_t sna_get_symbols_in_block(const char* block, std::uint32_t length) {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < length && block[i] != '\0'; i += static_cast<std::uint32_t>(std::strlen(block + i)) + 1)
    ++count;
  return count;
}

sna_error_code copy_symbols(sna_file_entry& s, sna_file_entry& t, std::uint32_t from, std::uint32_t end,
                            std::vector<sna_symbol_translation>& table) {
  std::uint32_t offset = from;
  while (offset < end && symbol_byte(s, offset) == '\0') ++offset;
  while (offset < end) {
    if (t.symbol_length / SNA_PAGE_BYTES >= t.header->symbol_block_count)
      if (sna_error_code code = sna_add_dest_symbol_block(t); code != SNA_OK) return code;
    const std::uint32_t position = t.symbol_length % SNA_PAGE_BYTES;
    bool cut = false;
    const std::uint32_t length = sna_get_source_symbol_block(s, offset, SNA_PAGE_BYTES - position, end, &cut);
    if (length == 0 && cut && position == 0) {
      report_copy("sna_copy_symbol_block");
      return SNA_BAD_ARGUMENT;
    }
    if (length == 0 && cut) {
      if (sna_error_code code = sna_add_dest_symbol_block(t); code != SNA_OK) return code;
      continue;
    }
    if (length == 0) {
      offset = (offset / SNA_PAGE_BYTES + 1) * SNA_PAGE_BYTES;
      continue;
    }
    const char* block = sna_string_at(s, offset, 1);
    std::memcpy(sna_string_at(t, t.symbol_length, 1), block, length);
    table.push_back({static_cast<std::int32_t>(offset), static_cast<std::int32_t>(t.symbol_length - offset)});
    t.symbol_length += length;
    t.header->symbol_count += sna_get_symbols_in_block(block, length);
    if (cut) {
      if (sna_error_code code = sna_add_dest_symbol_block(t); code != SNA_OK) return code;
      offset += length;
    } else {
      offset = (offset / SNA_PAGE_BYTES + 1) * SNA_PAGE_BYTES;
    }
  }
  table.push_back({static_cast<std::int32_t>(offset), 0});
  return SNA_OK;
}

}  // namespace

sna_error_code sna_copy_node_block(std::uint32_t first, std::uint32_t count, sna_handle source, sna_handle target) {
  if (!both_valid(source, target, "sna_copy_node_block")) return SNA_BAD_ARGUMENT;
  sna_file_entry& s = sna_entry_of(source);
  sna_file_entry& t = sna_entry_of(target);
  const std::uint32_t available = first < s.header->node_count ? s.header->node_count - first : 0;
  const std::uint32_t copied = std::min(count, available);
  if (copied > 0xFFFFFFFFu - t.header->node_count) {
    return sna_refuse("sna_copy_node_block");
  }
  const std::uint32_t end = t.header->node_count + copied;
  while (t.node_pages.size() < (end + SNA_RECORDS_PER_PAGE - 1) / SNA_RECORDS_PER_PAGE) {
    t.node_pages.push_back(sna_new_block<snf_node_page>());
    if (!t.node_pages.back()) {
      t.node_pages.pop_back();
      return SNA_NO_MEMORY;
    }
  }
  for (std::uint32_t from = first; t.header->node_count < end;) {
    const std::uint32_t to = t.header->node_count;
    const std::uint32_t run = std::min({SNA_RECORDS_PER_PAGE - from % SNA_RECORDS_PER_PAGE,
                                        SNA_RECORDS_PER_PAGE - to % SNA_RECORDS_PER_PAGE, end - to});
    t.header->node_count += run;
    std::memcpy(sna_node_at(t, to), sna_node_at(s, from), run * sizeof(snf_node));
    from += run;
  }
  return sna_resize_tables(true, t.header->node_count, sna_row_of(target));
}

sna_error_code sna_copy_device_block(std::uint32_t first, std::uint32_t count, sna_handle source,
                                     sna_handle target) {
  if (!both_valid(source, target, "sna_copy_device_block")) return SNA_BAD_ARGUMENT;
  // The handles' device spaces grow once, after the records (and after the
  // records copied before a failure).
  sna_error_code code = SNA_OK;
  for (std::uint64_t d = first; code == SNA_OK && d < std::uint64_t{first} + count; ++d) {
    const snf_device* device = sna_map_device(static_cast<std::uint32_t>(d), source);
    if (device == nullptr) {
      report_copy("sna_copy_device_block");
      code = SNA_BAD_ARGUMENT;
      break;
    }
    std::uint32_t id = 0;
    code = sna_insert_device_record(device->type, device->delay_count, device->delays(), device->pin_count(),
                                    device->pins(), &id, target, false);
  }
  const sna_error_code grown = sna_resize_tables(false, sna_entry_of(target).header->device_count, sna_row_of(target));
  return code != SNA_OK ? code : grown;
}

sna_error_code sna_copy_symbol_block(std::uint32_t first, std::uint32_t length, sna_handle source,
                                     sna_handle target, std::vector<sna_symbol_translation>* table) {
  if (!both_valid(source, target, "sna_copy_symbol_block")) return SNA_BAD_ARGUMENT;
  sna_file_entry& s = sna_entry_of(source);
  const std::uint32_t whole = s.symbol_length;
  const std::uint32_t end =
      first == 1 && length == 0 ? whole : static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{first} + length, whole));
  std::vector<sna_symbol_translation> entries;
  try {
    entries.push_back({0, 0});
    const sna_error_code code = copy_symbols(s, sna_entry_of(target), first, end, entries);
    if (code != SNA_OK) return code;
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  *table = std::move(entries);
  return SNA_OK;
}

std::uint32_t sna_translate_symbol(const std::vector<sna_symbol_translation>& table, std::uint32_t offset) {
  auto after = std::upper_bound(table.begin(), table.end(), offset,
                                [](std::uint32_t v, const sna_symbol_translation& e) {
                                  return v < static_cast<std::uint32_t>(e.source_offset);
                                });
  if (after == table.begin()) return offset;
  return offset + static_cast<std::uint32_t>((after - 1)->delta);
}

sna_error_code sna_create_search_tree(std::uint32_t count, sna_handle target) {
  if (!sna_valid_for_edit(target, "sna_create_search_tree")) return SNA_BAD_ARGUMENT;
  sna_file_entry& t = sna_entry_of(target);
  if (t.header->name_count != 1 || count == 0) {
    report_copy("sna_create_search_tree");
    return SNA_BAD_ARGUMENT;
  }
  const std::uint32_t pages = (count - 1) / SNA_RECORDS_PER_PAGE + 1;
  const std::size_t had = t.name_pages.size();
  while (t.name_pages.size() < pages) {
    t.name_pages.push_back(sna_new_block<snf_name_page>());
    if (!t.name_pages.back()) {
      t.name_pages.resize(had);
      return SNA_NO_MEMORY;
    }
  }
  std::vector<std::uint32_t> ids;
  try {
    ids.resize(count);
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  t.header->name_count = count;
  for (std::uint32_t n = 1; n < count; ++n) {
    *sna_name_at(t, n) = snf_name{};
    ids[n] = n;
  }
  sna_link_heap_tree(t, ids);
  return SNA_OK;
}
