// Removal by marking and garbage collection.  Editors mark nodes, devices,
// names, hierarchy strings and tag fields; the collection removes them all in
// one pass, packs every table so that ids stay dense, and renumbers every
// reference the netlist holds: device pins, the driving device and first
// name of nodes, the strings, node and next name of names, group members and
// memory slices.  A reference to a removed record becomes 0.
//
// Everything the collection needs is allocated before the first record
// moves; should it still stop midway, the netlist is marked damaged so that
// no tool reads, edits or writes tables that no longer agree.

#include <algorithm>
#include <cstring>
#include <new>

#include "snfaccss/sna_internal.h"

sna_file_entry* delete_file_table = nullptr;

namespace {

using id_set = std::set<std::uint32_t>;

// Everything one collection works with, allocated by sna_init_gc.
struct gc_tables {
  sna_transpose hierarchies;
  sna_transpose symbols;
  sna_transpose nodes;
  sna_transpose devices;
  sna_transpose names;
  std::vector<std::uint32_t> names_in_order;  // kept names, old ids, in tree order
  std::vector<std::uint32_t> heap_ids;        // the rebuilt tree by heap position
  bool any_record_moved = false;
};

// What a mark names: a record or string of the netlist below the kind's
// limit.  Id 0 (offset 0: the empty string) is never removed.
using limit_of = std::uint32_t (*)(const sna_file_entry&);

sna_error_code mark(sna_handle handle, const char* operation, std::uint32_t value, limit_of limit,
                    id_set sna_delete_lists::*list) {
  if (!sna_valid_for_edit(handle, operation)) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (value >= limit(e)) {
    return sna_refuse(operation);
  }
  if (value == 0) return SNA_OK;
  try {
    if (!e.delete_lists) e.delete_lists = std::make_unique<sna_delete_lists>();
    ((*e.delete_lists).*list).insert(value);
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  return SNA_OK;
}

// The offset table of a record kind: (0, 0), (d_k, k) for the removed ids,
// (count, 0).
void sna_init_table(sna_transpose& table, const id_set& removed, std::uint32_t count) {
  table.entries.reserve(removed.size() + 2);
  table.entries.push_back({0, 0, false});
  std::uint32_t k = 0;
  for (std::uint32_t id : removed) table.entries.push_back({id, ++k, true});
  table.entries.push_back({count, 0, false});
}

// --- Strings -----------------------------------------------------------------------------------

// The end of the strings of hierarchy page p.
std::uint32_t page_limit(const sna_file_entry& e, std::uint32_t p) {
  const std::uint32_t last = (e.hierarchy_length - 1) / SNA_PAGE_BYTES;
  return p < last ? SNA_PAGE_BYTES : (e.hierarchy_length - 1) % SNA_PAGE_BYTES + 1;
}

// Repacks the hierarchy pages without the marked strings; a string that no
// longer fits the rest of a page starts the next one.
void sna_compress_hierarchies(sna_file_entry& e, const id_set& removed, sna_transpose& table) {
  if (removed.empty()) {
    table.entries = {{0, 0, false}, {e.hierarchy_length, 0, false}};
    return;
  }
  table.entries.push_back({0, 0, false});
  std::uint32_t target = 1, dropped = 0, delta = 0;
  for (std::uint32_t p = 0; p < e.header->hierarchy_block_count; ++p) {
    char* page = e.hierarchy_pages[p]->data();
    const std::uint32_t limit = page_limit(e, p);
    for (std::uint32_t pos = p == 0 ? 1 : 0; pos < limit && page[pos] != '\0';) {
      const std::uint32_t old_offset = p * SNA_PAGE_BYTES + pos;
      const std::uint32_t size = static_cast<std::uint32_t>(std::strlen(page + pos)) + 1;
      if (removed.count(old_offset) != 0) {
        table.entries.push_back({old_offset, delta, true});
        ++dropped;
      } else {
        if (target % SNA_PAGE_BYTES + size > SNA_PAGE_BYTES) {
          char* full = e.hierarchy_pages[target / SNA_PAGE_BYTES]->data();
          std::memset(full + target % SNA_PAGE_BYTES, 0, SNA_PAGE_BYTES - target % SNA_PAGE_BYTES);
          target = (target / SNA_PAGE_BYTES + 1) * SNA_PAGE_BYTES;
        }
        if (old_offset - target != delta) {
          delta = old_offset - target;
          table.entries.push_back({old_offset, delta, false});
        }
        std::memmove(sna_string_at(e, target, 0), page + pos, size);
        target += size;
      }
      pos += size;
    }
  }
  table.entries.push_back({e.hierarchy_length, 0, false});
  char* last = e.hierarchy_pages[target / SNA_PAGE_BYTES]->data();
  std::memset(last + target % SNA_PAGE_BYTES, 0, SNA_PAGE_BYTES - target % SNA_PAGE_BYTES);
  e.hierarchy_length = target;
  e.header->hierarchy_block_count = static_cast<std::uint16_t>((target - 1) / SNA_PAGE_BYTES + 1);
  e.hierarchy_pages.resize(e.header->hierarchy_block_count);
  e.header->hierarchy_count = static_cast<std::uint16_t>(e.header->hierarchy_count - dropped);
}

// --- Tag fields ----------------------------------------------------------------------------------

void sna_compress_tag_fields(sna_file_entry& e, const id_set& removed) {
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) e.tags.erase(e.tags.begin() + (*it - 1));
}

// --- Fixed-size records --------------------------------------------------------------------------

// Moves the kept records down over the removed ones; records before the
// first removed id keep their places.
template <class Record, class At>
void pack_records(sna_file_entry& e, const id_set& removed, std::uint32_t& count, At at) {
  if (removed.empty()) return;
  auto next_removed = removed.begin();
  std::uint32_t target = *next_removed;
  for (std::uint32_t i = target; i < count; ++i) {
    if (next_removed != removed.end() && *next_removed == i) {
      ++next_removed;
      continue;
    }
    *at(e, target++) = *static_cast<Record*>(at(e, i));
  }
  count -= static_cast<std::uint32_t>(removed.size());
}

void sna_compress_nodes(sna_file_entry& e, const id_set& removed) {
  pack_records<snf_node>(e, removed, e.header->node_count, sna_node_at);
}

void sna_compress_names(sna_file_entry& e, const id_set& removed) {
  pack_records<snf_name>(e, removed, e.header->name_count, sna_name_at);
}

// --- Devices -------------------------------------------------------------------------------------

// The first block holding device d.
std::int64_t sna_find_page(const sna_file_entry& e, std::uint32_t d) {
  for (std::uint32_t b = 0; b < e.header->device_block_count; ++b)
    if (e.device_blocks[b]->first <= d && d <= e.device_blocks[b]->last) return b;
  return -1;
}

void sna_reset_device_ptr(sna_file_entry& e, std::uint32_t id, std::uint32_t* record) {
  sna_device_slot(e, id) = reinterpret_cast<snf_device*>(record);
}

// Packs the device records of the blocks over the removed ones, block by
// block; a record that does not fit the rest of a block starts the next.
bool sna_compress_devices(sna_handle handle, sna_file_entry& e, const id_set& removed) {
  if (removed.empty()) return true;
  const std::uint32_t first = *removed.begin();
  const std::int64_t found = sna_find_page(e, first);
  if (found < 0) {
    SNA_INCONSISTENT("sna_compress_devices");
    return false;
  }
  std::uint32_t source_block = static_cast<std::uint32_t>(found), target_block = source_block;
  std::uint32_t target_pos =
      static_cast<std::uint32_t>(sna_device_at(e, first)->words() - e.device_blocks[target_block]->words);
  std::uint32_t new_id = first;
  auto next_removed = removed.begin();
  for (std::uint32_t k = first; k < e.header->device_count; ++k) {
    while (k > e.device_blocks[source_block]->last) ++source_block;
    snf_device* record = sna_device_at(e, k);
    if (next_removed != removed.end() && *next_removed == k) {
      ++next_removed;
      if (record->type == SNF_RAM && e.ram_table) sna_remap_ram_device_id(handle, k, 0);
      continue;
    }
    const std::uint32_t size = record->word_count();
    if (target_pos + size > SNA_DEVICE_BLOCK_WORDS) {
      e.device_blocks[target_block]->last = new_id - 1;
      e.device_blocks[++target_block]->first = new_id;
      target_pos = 0;
    }
    if (record->type == SNF_RAM) sna_remap_ram_device_id(handle, k, new_id);
    std::uint32_t* destination = e.device_blocks[target_block]->words + target_pos;
    std::memmove(destination, record, size * 4);
    sna_reset_device_ptr(e, new_id++, destination);
    target_pos += size;
  }
  e.device_blocks[target_block]->last = new_id - 1;
  e.header->device_block_count = static_cast<std::uint16_t>(target_block + (target_pos > 0 ? 1 : 0));
  e.header->device_count = new_id;
  return true;
}

// --- Renumbering ---------------------------------------------------------------------------------

void sna_renumber_devices(sna_file_entry& e, sna_transpose& nodes) {
  nodes.cursor = 1;
  for (std::uint32_t d = 0; d < e.header->device_count; ++d) {
    snf_device* device = sna_device_at(e, d);
    std::uint32_t* pins = device->pins();
    for (std::uint32_t p = 0; p < device->pin_count(); ++p) pins[p] = sna_map_reference(nodes, pins[p]);
  }
}

void sna_renumber_nodes(sna_file_entry& e, sna_transpose& devices, sna_transpose& names) {
  devices.cursor = 1;
  names.cursor = 1;
  for (std::uint32_t n = 1; n < e.header->node_count; ++n) {
    snf_node* node = sna_node_at(e, n);
    node->device = sna_map_reference(devices, node->device);
    if (node->first_name != 0) node->first_name = sna_map_reference(names, node->first_name);
  }
}

void sna_renumber_names(sna_file_entry& e, gc_tables& t) {
  for (sna_transpose* table : {&t.hierarchies, &t.symbols, &t.nodes, &t.names}) table->cursor = 1;
  for (std::uint32_t n = 1; n < e.header->name_count; ++n) {
    snf_name* name = sna_name_at(e, n);
    name->hier = sna_map_reference(t.hierarchies, name->hier);
    name->sym = sna_map_reference(t.symbols, name->sym);
    name->node = sna_map_reference(t.nodes, name->node);
    if (name->next != 0) name->next = sna_map_reference(t.names, name->next);
  }
}

// Links the kept names as a balanced tree in the order of their texts, which
// removed hierarchy strings may have changed.
void rebuild_name_tree(sna_file_entry& e, gc_tables& t) {
  std::vector<std::uint32_t>& names = t.names_in_order;
  for (std::uint32_t n = 1; n < e.header->name_count; ++n) names.push_back(n);
  std::sort(names.begin(), names.end(), [&](std::uint32_t a, std::uint32_t b) {
    return sna_compare_parts(sna_name_parts_of(e, *sna_name_at(e, a)), sna_name_parts_of(e, *sna_name_at(e, b))) < 0;
  });
  sna_place_in_heap(names, t.heap_ids);
  sna_link_heap_tree(e, t.heap_ids);
}

// Takes the names to be removed out of their nodes' chains: a node's first
// name, or a name's next, that is removed is replaced by the first kept name
// after it.
void unchain_removed_names(sna_file_entry& e, const id_set& removed) {
  auto first_kept = [&](std::uint32_t name) {
    while (name != 0 && removed.count(name) != 0) name = sna_name_at(e, name)->next;
    return name;
  };
  for (std::uint32_t n = 1; n < e.header->node_count; ++n) {
    snf_node& node = *sna_node_at(e, n);
    node.first_name = first_kept(node.first_name);
  }
  for (std::uint32_t n = 1; n < e.header->name_count; ++n) {
    snf_name& name = *sna_name_at(e, n);
    name.next = first_kept(name.next);
  }
}

// --- Set-up --------------------------------------------------------------------------------------

sna_error_code sna_init_gc(sna_file_entry& e, const sna_delete_lists& lists, gc_tables& t) {
  try {
    sna_init_table(t.nodes, lists.nodes, e.header->node_count);
    sna_init_table(t.devices, lists.devices, e.header->device_count);
    sna_init_table(t.names, lists.names, e.header->name_count);
    t.symbols.entries = {{0, 0, false}, {e.symbol_length, 0, false}};
    t.hierarchies.entries.reserve(2 * lists.hierarchies.size() + 2 * e.header->hierarchy_block_count + 2);
    if (!lists.names.empty() || !lists.hierarchies.empty()) {
      const std::size_t kept = e.header->name_count - lists.names.size();
      t.names_in_order.reserve(kept);
      t.heap_ids.assign(kept, 0);
    }
  } catch (const std::bad_alloc&) {
    return sna_out_of_memory();
  }
  t.any_record_moved = !lists.nodes.empty() || !lists.devices.empty() || !lists.names.empty() ||
                       !lists.hierarchies.empty();
  return SNA_OK;
}

}  // namespace

// --- Offset lookup -------------------------------------------------------------------------------

std::uint32_t sna_find_offset(sna_transpose& table, std::uint32_t value) {
  auto& entries = table.entries;
  std::size_t c = table.cursor < entries.size() ? table.cursor : entries.size() - 1;
  if (entries[c].key <= value) {
    while (c + 1 < entries.size() && entries[c + 1].key <= value) ++c;
  } else {
    while (c > 0 && entries[c].key > value) --c;
  }
  table.cursor = c;
  return entries[c].offset;
}

std::uint32_t sna_map_reference(sna_transpose& table, std::uint32_t value) {
  const std::uint32_t offset = sna_find_offset(table, value);
  const sna_transpose_entry& entry = table.entries[table.cursor];
  if (entry.removed && entry.key == value) return 0;
  return value - offset;
}

// --- Marking -------------------------------------------------------------------------------------

sna_error_code sna_delete_node(std::uint32_t node, sna_handle handle) {
  return mark(handle, "sna_delete_node", node, [](const sna_file_entry& e) { return e.header->node_count; },
              &sna_delete_lists::nodes);
}

sna_error_code sna_delete_device(std::uint32_t device, sna_handle handle) {
  return mark(handle, "sna_delete_device", device, [](const sna_file_entry& e) { return e.header->device_count; },
              &sna_delete_lists::devices);
}

sna_error_code sna_delete_name(std::uint32_t name, sna_handle handle) {
  return mark(handle, "sna_delete_name", name, [](const sna_file_entry& e) { return e.header->name_count; },
              &sna_delete_lists::names);
}

sna_error_code sna_delete_hierarchy(std::uint32_t offset, sna_handle handle) {
  return mark(handle, "sna_delete_hierarchy", offset, [](const sna_file_entry& e) { return e.hierarchy_length; },
              &sna_delete_lists::hierarchies);
}

// Tag numbers run from 1.
sna_error_code sna_delete_tag_field(std::uint32_t tag, sna_handle handle) {
  return mark(handle, "sna_delete_tag_field", tag == 0 ? 0xFFFFFFFF : tag,
              [](const sna_file_entry& e) { return static_cast<std::uint32_t>(e.tags.size()) + 1; },
              &sna_delete_lists::tags);
}

sna_error_code sna_delete_symbol(std::uint32_t offset, sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_delete_symbol")) return SNA_BAD_ARGUMENT;
  if (offset >= sna_entry_of(handle).symbol_length) {
    return sna_refuse("sna_delete_symbol");
  }
  return SNA_OK;
}

sna_error_code sna_free_delete_lists(std::uint32_t row) {
  if (sna_file_table.empty() || row >= sna_file_table.size()) {
    SNA_INCONSISTENT("sna_free_delete_lists");
    return SNA_BAD_ARGUMENT;
  }
  sna_file_table[row]->delete_lists.reset();
  return SNA_OK;
}

// --- Collection ----------------------------------------------------------------------------------

sna_error_code sna_garbage_collect(sna_handle handle) {
  if (!sna_valid_for_edit(handle, "sna_garbage_collect")) return SNA_BAD_ARGUMENT;
  sna_file_entry& e = sna_entry_of(handle);
  if (!e.delete_lists) return SNA_OK;
  delete_file_table = &e;
  const std::unique_ptr<sna_delete_lists> lists = std::move(e.delete_lists);
  gc_tables t;
  sna_error_code code = sna_init_gc(e, *lists, t);
  if (code == SNA_OK) {
    sna_compress_hierarchies(e, lists->hierarchies, t.hierarchies);
    sna_compress_tag_fields(e, lists->tags);
    sna_compress_nodes(e, lists->nodes);
    if (!sna_compress_devices(handle, e, lists->devices)) {
      e.damaged = true;
      code = SNA_BAD_ARGUMENT;
    }
  }
  if (code == SNA_OK && t.any_record_moved) {
    if (!lists->names.empty()) unchain_removed_names(e, lists->names);
    sna_compress_names(e, lists->names);
    if (!lists->nodes.empty()) sna_renumber_devices(e, t.nodes);
    sna_renumber_nodes(e, t.devices, t.names);
    sna_renumber_names(e, t);
    if (!lists->names.empty() || !lists->hierarchies.empty()) rebuild_name_tree(e, t);
    if (!lists->nodes.empty()) sna_remap_gs_member_ids(handle, t.nodes);
  }
  delete_file_table = nullptr;
  return code;
}
