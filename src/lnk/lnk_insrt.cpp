// Inserting one subdesign netlist into the linked netlist: its hierarchy
// strings under the instance prefix, its symbols, nodes and devices
// appended and renumbered, its names placed into the next run of the
// pre-built name tree in sorted order, its device models and look-up-table
// data, and its groups.  The subdesign netlist is only read (another
// instance or tool may share it): the linked id of each of its names is
// kept in a private table.  After all subdesigns, the interconnect step
// builds the pins and traces the top level, and each port node gets a stub
// name.

#include <algorithm>
#include <cstring>
#include <string>

#include "cmpw/cmp.h"
#include "lnk/lnk_internal.h"

lnk_checked_order lnk_checked_names;

namespace {

// State of one insertion.
sna_handle lnk_subnet_handle = SNA_NO_HANDLE;
snf_header lnk_stored_header{};
std::vector<std::pair<std::uint32_t, std::uint32_t>> lnk_hierarchy_trans;
std::vector<sna_symbol_translation> lnk_symbol_trans;
std::vector<std::uint32_t> lnk_name_sorting_array;
// The sort key of each subdesign name being placed: its full text under the
// instance prefix, folded to lower case, in one block of text (a name's key
// starts at lnk_name_sorting_at[name] and ends with a null).
std::vector<char> lnk_name_sorting_text;
std::vector<std::uint32_t> lnk_name_sorting_at;
std::vector<std::uint8_t> lnk_name_sorting_root;  // 1: the subdesign name is at its root (no hierarchy string)
std::vector<std::uint32_t> lnk_name_map;  // subdesign name id -> linked name id
// Each linked record of an instance's names with its subdesign name's next
// name, and each name's linked symbol, in the order placed.
std::vector<std::pair<snf_name*, std::uint32_t>> lnk_chained_names;
std::vector<std::uint32_t> lnk_linked_symbols;

// The sorted order of the last subdesign's names, kept for the next
// instance of the same netlist (the handle handed on, not loaded again):
// every key of one instance begins with the instance prefix less its last
// character, so the order depends only on the subdesign's names and that
// last character, folded.
// Each name in that order keeps what its linked record is made from: the
// fields of its subdesign record, its hierarchy string as the place of the
// string in lnk_hierarchy_trans (the same places for every instance).
struct placed_name {
  std::uint32_t name;
  std::uint32_t hier;  // lnk_hierarchy_trans index, past the end for none
  std::uint32_t sym;
  std::uint32_t node;
  std::uint32_t next;
};
struct sorted_names_memo {
  int subnet = -1;
  sna_handle handle = SNA_NO_HANDLE;
  char last = 0;
  std::vector<placed_name> order;
  std::vector<std::uint32_t> by_symbol;  // places in order, by symbol offset
  // The order was checked on the linked texts of the first instance: every
  // text of an instance begins with the same prefix (the instance prefix
  // less its last character), so the check holds for each instance.
  bool in_order = false;
};
sorted_names_memo lnk_sorted_memo;

// What is kept of the subdesign netlist inserted last for the next instance
// of the same netlist: its pin nodes from node 3 on and what the
// interconnect reads of its devices.
struct subnet_image {
  sna_handle handle = SNA_NO_HANDLE;
  std::vector<lnk_pin_node> pins;
  std::shared_ptr<const lnk_device_stamp> devices;
};
subnet_image lnk_image;

constexpr std::size_t kTagPiece = 1024;

// Appends text folded to lower case.
void append_folded(std::vector<char>& to, const char* text) {
  const std::size_t length = std::strlen(text), at = to.size();
  to.resize(at + length);
  char* out = to.data() + at;
  for (std::size_t k = 0; k < length; ++k) {
    const char c = text[k];
    out[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
}

std::uint32_t renumbered_node(std::uint32_t node) {
  return node < 3 ? node : node + lnk_stored_header.node_count - 3;
}

const lnk_subnet_entry& entry_of(int subnet) { return lnk_subnets[static_cast<std::size_t>(subnet)]; }


// A text of the subdesign as a name of the linked netlist: under the
// instance prefix, without doubling a leading '|'.
std::string linked_name(int subnet, const char* text) {
  return entry_of(subnet).net_name + (text[0] == '|' ? text + 1 : text);
}

bool sna_ok(int code, int entry) {
  if (code == SNA_OK) return true;
  lnk_report_sna_error(code, entry);
  return false;
}

// The device pins the interconnect reads and the wired-ANDs of the
// subdesign's devices, whose output or bidirectional pins from node 3 on
// are marked in output; null when a device cannot be read.
std::shared_ptr<const lnk_device_stamp> stamp_devices(const std::vector<std::uint8_t>& output) {
  auto stamp = std::make_shared<lnk_device_stamp>();
  const std::uint32_t devices = sna_get_header(lnk_subnet_handle)->device_count;
  for (std::uint32_t d = 1; d < devices; ++d) {
    const snf_device* device = sna_map_device(d, lnk_subnet_handle);
    if (device == nullptr) return nullptr;
    const std::uint32_t pins = device->pin_count();
    const std::uint32_t* pin = device->pins();
    for (std::uint32_t k = 1; k < pins; ++k)
      if (pin[k] < 3 || (pin[k] < output.size() && output[pin[k]] != 0)) stamp->readers.push_back({d, pin[k]});
    if (device->type == SNF_WAND && pins > 3) stamp->wands.push_back(d);
  }
  return stamp;
}

// The image of the subdesign netlist being inserted, made for its first
// instance; false when a device of it cannot be read.
bool image_the_subnet() {
  subnet_image& image = lnk_image;
  if (image.handle == lnk_subnet_handle && image.devices) return true;
  image = subnet_image{};
  const std::uint32_t nodes = sna_get_node_count(lnk_subnet_handle);
  image.pins = lnk_list_pin_nodes(lnk_subnet_handle, 3, nodes);
  std::vector<std::uint8_t> output(nodes, 0);
  for (const lnk_pin_node& p : image.pins) output[p.node] = p.input ? 0 : 1;
  image.devices = stamp_devices(output);
  if (!image.devices) return false;
  image.handle = lnk_subnet_handle;
  return true;
}

// The subdesign's pins renumbered into the linked netlist's pin list, once
// its nodes were appended after node_base.  A list that does not end at
// node_base is left as it is: the interconnect then asks every node.
void add_linked_pins(std::uint32_t node_base) {
  lnk_pin_list& list = lnk_linked_pins;
  if (list.end != node_base) return;
  for (const lnk_pin_node& p : lnk_image.pins) list.pins.push_back({p.node + node_base - 3, p.input});
  list.end = lnk_linked_header()->node_count;
}

// The instance's devices in the linked netlist's device list, once they
// were appended after device_base; a list that does not end there is left
// as it is (the interconnect then reads every device).
void add_linked_devices(int subnet, std::uint32_t device_base) {
  lnk_pin_list& list = lnk_linked_pins;
  lnk_subnet_entry& e = lnk_subnets[static_cast<std::size_t>(subnet)];
  e.device_base = device_base;
  e.devices = lnk_image.devices;
  if (list.device_end == device_base) list.device_end = lnk_linked_header()->device_count;
}

}  // namespace

// --- One subdesign ----------------------------------------------------------------------------

int lnk_add_netlist(int subnet) {
  if (subnet >= lnk_subnet_count) {
    LNK_REFUSED("subnet < lnk_subnet_count");
    return 0;
  }
  lnk_subnet_handle = entry_of(subnet).snf_handle;
  const snf_header* sub = sna_get_header(lnk_subnet_handle);
  const snf_header* linked = lnk_linked_header();
  if (sub == nullptr || linked == nullptr) {
    LNK_REFUSED("snf_header != NULL");
    return 0;
  }
  lnk_stored_header = *linked;
  lnk_subnets[static_cast<std::size_t>(subnet)].node_base = linked->node_count;
  const std::uint32_t nodes = sub->node_count, devices = sub->device_count;
  bool ok = lnk_add_net_hierarchies(subnet) != 0;
  ok = ok && sna_ok(sna_copy_symbol_block(1, 0, lnk_subnet_handle, lnk_linked_handle, &lnk_symbol_trans), subnet);
  // Without an image the lists lose count (no instance starts at id 0),
  // and the interconnect reads every node and device instead.
  if (ok && !image_the_subnet()) lnk_linked_pins.end = lnk_linked_pins.device_end = 0;
  ok = ok && (nodes <= 3 || sna_ok(sna_copy_node_block(3, nodes - 3, lnk_subnet_handle, lnk_linked_handle), subnet));
  if (ok) add_linked_pins(lnk_stored_header.node_count);
  ok = ok && (devices <= 1 || sna_ok(sna_copy_device_block(1, devices - 1, lnk_subnet_handle, lnk_linked_handle), subnet));
  if (ok) add_linked_devices(subnet, lnk_stored_header.device_count);
  ok = ok && lnk_copy_name_tree(subnet) != 0;
  if (ok) lnk_renumber_devices();
  ok = ok && lnk_copy_tag_fields(subnet) != 0;
  lnk_cleanup_netlist_add();
  return ok ? 1 : 0;
}

int lnk_add_net_hierarchies(int subnet) {
  mdp_AdvanceClock();
  if (!lnk_hierarchy_trans.empty()) {
    LNK_REFUSED("lnk_hierarchy_trans == NULL");
    return 0;
  }
  const lnk_subnet_entry& e = entry_of(subnet);
  const std::uint32_t count = sna_get_header(lnk_subnet_handle)->hierarchy_count;
  if (count >= LNK_MAX_HIERARCHIES) {
    db_locate(e.sub_net_id);
    lnk_message(LNK_E_TOO_MANY_HIERARCHIES, e.net_name.c_str());
    return 0;
  }
  std::uint16_t index = 0;
  std::uint32_t offset = 0;
  if (!sna_ok(sna_add_hierarchy(e.net_name.c_str(), &index, &offset, lnk_linked_handle), subnet)) return 0;
  lnk_hierarchy_trans.emplace_back(0, offset);
  const std::string working = e.net_name.substr(0, e.net_name.size() - 1);
  std::uint32_t at = 1;
  for (std::uint32_t k = 1; k < count; ++k) {
    const char* text = sna_map_symbol(at, 0, lnk_subnet_handle);
    // A string that did not fit the rest of its block starts the next one.
    while (text != nullptr && text[0] == '\0') text = sna_map_symbol(++at, 0, lnk_subnet_handle);
    if (text == nullptr) {
      LNK_IMPOSSIBLE();
      return 0;
    }
    const std::string full = working + text;
    if (!sna_ok(sna_add_hierarchy(full.c_str(), &index, &offset, lnk_linked_handle), subnet)) return 0;
    lnk_hierarchy_trans.emplace_back(at, offset);
    at += static_cast<std::uint32_t>(std::strlen(text)) + 1;
  }
  return 1;
}

std::uint32_t lnk_translate_hierarchy(std::uint32_t offset) {
  auto at = std::lower_bound(lnk_hierarchy_trans.begin(), lnk_hierarchy_trans.end(), offset,
                             [](const std::pair<std::uint32_t, std::uint32_t>& p, std::uint32_t v) { return p.first < v; });
  return at != lnk_hierarchy_trans.end() ? at->second : 0;
}

std::uint32_t lnk_translate_symbol(std::uint32_t offset) {
  return offset == 0 ? 0 : sna_translate_symbol(lnk_symbol_trans, offset);
}

void lnk_name_text(std::uint32_t name, sna_handle handle, std::string* text) {
  text->clear();
  const snf_name* n = sna_map_name(name, handle);
  if (n == nullptr) return;
  const char* hier = sna_map_symbol(n->hier, 0, handle);
  const char* sym = n->sym != 0 ? sna_map_symbol(n->sym, 1, handle) : "";
  text->append(hier != nullptr ? hier : "").append(sym != nullptr ? sym : "");
}

std::uint32_t lnk_first_name(sna_handle handle) {
  const snf_header* h = sna_get_header(handle);
  std::uint32_t at = h != nullptr ? h->names_root : 0;
  while (at != 0) {
    const snf_name* n = sna_map_name(at, handle);
    if (n == nullptr || n->left == 0) break;
    at = n->left;
  }
  return at;
}

std::uint32_t lnk_next_inorder_after(const snf_name* n, sna_handle handle) {
  std::uint32_t at = n->right;
  if (n->thread || at == 0) return at;
  for (const snf_name* m = sna_map_name(at, handle); m != nullptr && m->left != 0; m = sna_map_name(at, handle))
    at = m->left;
  return at;
}

std::uint32_t lnk_next_inorder_mapped(const snf_name* n, sna_handle handle, bool* mapped, snf_name** record) {
  std::uint32_t at = n->right;
  *mapped = false;
  if (n->thread || at == 0) return at;
  snf_name* m = sna_map_name(at, handle);
  for (; m != nullptr && m->left != 0; m = sna_map_name(at, handle)) at = m->left;
  *mapped = true;
  *record = m;
  return at;
}

std::uint32_t lnk_get_next_inorder_name(std::uint32_t name, sna_handle handle) {
  const snf_name* n = sna_map_name(name, handle);
  if (n == nullptr) return 0;
  return lnk_next_inorder_after(n, handle);
}

int lnk_create_sort_array(std::uint32_t first_name, int) {
  const std::uint32_t count = sna_get_header(lnk_subnet_handle)->name_count;
  lnk_name_sorting_array.clear();
  lnk_name_sorting_text.clear();
  lnk_name_sorting_at.assign(count, 0);
  lnk_name_sorting_root.assign(count, 0);
  // Names in order come in runs on one hierarchy string: the run's first
  // key has the string's folded text, which the others copy.
  bool in_run = false;
  std::uint32_t run_hier = 0;
  std::size_t run_at = 0, run_length = 0;
  std::vector<char>& keys = lnk_name_sorting_text;
  for (std::uint32_t s = first_name; s != 0;) {
    if (s >= count || lnk_name_sorting_array.size() + 1 >= count) break;
    const snf_name* n = sna_map_name(s, lnk_subnet_handle);
    if (n == nullptr) break;
    lnk_name_sorting_root[s] = n->hier == 0 ? 1 : 0;
    const std::size_t at = keys.size();
    lnk_name_sorting_at[s] = static_cast<std::uint32_t>(at);
    if (in_run && n->hier == run_hier) {
      keys.resize(at + run_length);
      std::memcpy(keys.data() + at, keys.data() + run_at, run_length);
    } else {
      const char* hier = sna_map_symbol(lnk_translate_hierarchy(n->hier), 0, lnk_linked_handle);
      append_folded(keys, hier != nullptr ? hier : "");
      in_run = true;
      run_hier = n->hier;
      run_at = at;
      run_length = keys.size() - at;
    }
    const char* sym = n->sym != 0 ? sna_map_symbol(lnk_translate_symbol(n->sym), 1, lnk_linked_handle) : "";
    append_folded(keys, sym != nullptr ? sym : "");
    lnk_name_sorting_text.push_back('\0');
    lnk_name_sorting_array.push_back(s);
    s = lnk_next_inorder_after(n, lnk_subnet_handle);
  }
  return 1;
}

int lnk_compare_names(std::uint32_t a, std::uint32_t b) {
  const char* text = lnk_name_sorting_text.data();
  return std::strcmp(text + lnk_name_sorting_at[a], text + lnk_name_sorting_at[b]);
}

void lnk_sort_names() {
  long comparisons = 0;
  const auto before = [&](std::uint32_t a, std::uint32_t b) {
    if (++comparisons % 100 == 0) mdp_AdvanceClock();
    return lnk_compare_names(a, b) < 0;
  };
  // Under the instance prefix, the names at the subdesign's root and the
  // names below it each keep their order; only the two runs interleave
  // anew.  Merging them is enough, unless a hierarchy string of unusual
  // form (not beginning with "|") moved a name: then the names are sorted.
  auto& ids = lnk_name_sorting_array;
  const auto below = std::stable_partition(ids.begin(), ids.end(),
                                           [](std::uint32_t n) { return lnk_name_sorting_root[n] != 0; });
  std::inplace_merge(ids.begin(), below, ids.end(), before);
  if (!std::is_sorted(ids.begin(), ids.end(), before)) std::sort(ids.begin(), ids.end(), before);
  lnk_name_sorting_text.clear();
  lnk_name_sorting_at.clear();
  lnk_name_sorting_root.clear();
}

char lnk_folded_last_prefix_char(int subnet) {
  const std::string& prefix = entry_of(subnet).net_name;
  if (prefix.empty()) return 0;
  const char c = prefix.back();
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

void lnk_forget_sorted_names() {
  lnk_sorted_memo.subnet = -1;
  lnk_sorted_memo.handle = SNA_NO_HANDLE;
  std::vector<placed_name>().swap(lnk_sorted_memo.order);
  std::vector<std::pair<snf_name*, std::uint32_t>>().swap(lnk_chained_names);
  std::vector<std::uint32_t>().swap(lnk_linked_symbols);
  std::vector<std::uint32_t>().swap(lnk_sorted_memo.by_symbol);
  lnk_sorted_memo.in_order = false;
  lnk_image = subnet_image{};
}

namespace {

// The subdesign's names in sorted order as placed records; false when a
// name cannot be read.
bool place_sorted_names(std::vector<placed_name>* placed) {
  placed->clear();
  placed->reserve(lnk_name_sorting_array.size());
  for (std::uint32_t s : lnk_name_sorting_array) {
    const snf_name* sub = sna_map_name(s, lnk_subnet_handle);
    if (sub == nullptr) return false;
    const auto at = std::lower_bound(lnk_hierarchy_trans.begin(), lnk_hierarchy_trans.end(), sub->hier,
                                     [](const std::pair<std::uint32_t, std::uint32_t>& p, std::uint32_t v) { return p.first < v; });
    placed->push_back({s, static_cast<std::uint32_t>(at - lnk_hierarchy_trans.begin()), sub->sym, sub->node, sub->next});
  }
  return true;
}

// The places of order by their symbol offsets.
std::vector<std::uint32_t> places_by_symbol(const std::vector<placed_name>& order) {
  std::vector<std::uint32_t> places(order.size());
  for (std::uint32_t k = 0; k < places.size(); ++k) places[k] = k;
  std::stable_sort(places.begin(), places.end(),
                   [&order](std::uint32_t a, std::uint32_t b) { return order[a].sym < order[b].sym; });
  return places;
}

// The linked symbol of each place of order (as lnk_translate_symbol gives
// it), the symbols taken in offset order along the translation table.
void translate_symbols(const std::vector<placed_name>& order, const std::vector<std::uint32_t>& by_symbol,
                       std::vector<std::uint32_t>* linked) {
  const std::vector<sna_symbol_translation>& table = lnk_symbol_trans;
  linked->assign(order.size(), 0);
  std::size_t after = 0;  // the table entries at or before the symbol
  for (std::uint32_t k : by_symbol) {
    const std::uint32_t sym = order[k].sym;
    if (sym == 0) continue;
    while (after < table.size() && static_cast<std::uint32_t>(table[after].source_offset) <= sym) ++after;
    (*linked)[k] = after == 0 ? sym : sym + static_cast<std::uint32_t>(table[after - 1].delta);
  }
}

const char* text_at(std::uint32_t offset, int selector) {
  const char* text = sna_map_symbol(offset, selector, lnk_linked_handle);
  return text != nullptr ? text : "";
}

// True when each linked record follows the one before in name order (as
// the name tree check compares them).
bool placed_in_order(const std::vector<std::pair<snf_name*, std::uint32_t>>& chained) {
  std::string a, b;
  for (std::size_t k = 1; k < chained.size(); ++k) {
    const snf_name* p = chained[k - 1].first;
    const snf_name* q = chained[k].first;
    const char* p_sym = p->sym != 0 ? text_at(p->sym, 1) : "";
    const char* q_sym = q->sym != 0 ? text_at(q->sym, 1) : "";
    int order = 0;
    if (p->hier == q->hier) {
      order = sna_text_compare(p_sym, q_sym);
    } else {
      a.assign(text_at(p->hier, 0)).append(p_sym);
      b.assign(text_at(q->hier, 0)).append(q_sym);
      order = sna_text_compare(a.c_str(), b.c_str());
    }
    if (order > 0) return false;
  }
  return true;
}

// The instance's names, in the order placed, given their places in the
// checked runs, and a gap left after them.
void mark_checked_run(const std::vector<placed_name>& order) {
  lnk_checked_order& checked = lnk_checked_names;
  if (checked.handle != lnk_linked_handle) return;
  for (const placed_name& p : order) {
    const std::uint32_t id = lnk_name_map[p.name];
    if (id < checked.place.size()) checked.place[id] = checked.next;
    ++checked.next;
  }
  ++checked.next;
}

}  // namespace

int lnk_copy_name_tree(int subnet) {
  const std::uint32_t count = sna_get_header(lnk_subnet_handle)->name_count;
  sorted_names_memo& memo = lnk_sorted_memo;
  const char last = lnk_folded_last_prefix_char(subnet);
  const bool fresh = !(memo.subnet >= 0 && memo.subnet == subnet - 1 && memo.handle == lnk_subnet_handle && memo.last == last);
  if (fresh) {
    memo = sorted_names_memo{};
    lnk_create_sort_array(lnk_first_name(lnk_subnet_handle), subnet);
    lnk_sort_names();
    if (!place_sorted_names(&memo.order)) {
      memo.order.clear();
      LNK_IMPOSSIBLE();
      return 0;
    }
    lnk_name_sorting_array.clear();
    memo.by_symbol = places_by_symbol(memo.order);
  }
  memo.subnet = subnet;
  memo.handle = lnk_subnet_handle;
  memo.last = last;
  // The linked id of each subdesign name, kept here: the subdesign's
  // netlist, which other instances and tools may share, is only read.
  lnk_name_map.assign(count, 0);
  std::uint32_t r = lnk_current_name;
  // Each linked record with its subdesign name's next name, for the chains
  // linked once every name has its id (the buffers are kept from one
  // instance to the next).
  std::vector<std::pair<snf_name*, std::uint32_t>>& chained = lnk_chained_names;
  chained.clear();
  chained.reserve(memo.order.size());
  std::vector<std::uint32_t>& symbols = lnk_linked_symbols;
  translate_symbols(memo.order, memo.by_symbol, &symbols);
  bool mapped = false;
  snf_name* record = nullptr;
  for (std::size_t k = 0; k < memo.order.size(); ++k) {
    const placed_name& p = memo.order[k];
    snf_name* linked = r == 0 ? nullptr : mapped ? record : sna_map_name(r, lnk_linked_handle);
    if (linked == nullptr) {
      LNK_IMPOSSIBLE();
      return 0;
    }
    linked->hier = p.hier < lnk_hierarchy_trans.size() ? lnk_hierarchy_trans[p.hier].second : 0;
    linked->sym = symbols[k];
    linked->node = renumbered_node(p.node);
    lnk_name_map[p.name] = r;
    chained.emplace_back(linked, p.next);
    r = lnk_next_inorder_mapped(linked, lnk_linked_handle, &mapped, &record);
  }
  for (const auto& [linked, next] : chained)
    if (next != 0 && next < count) linked->next = lnk_name_map[next];
  // (A name on no hierarchy string of the instance would not begin with its
  // prefix: its run is not trusted.)
  if (fresh)
    memo.in_order = std::all_of(memo.order.begin(), memo.order.end(),
                                [](const placed_name& p) { return p.hier < lnk_hierarchy_trans.size(); }) &&
                    placed_in_order(chained);
  if (memo.in_order) mark_checked_run(memo.order);
  lnk_renumber_nodes();
  lnk_current_name = r;
  return 1;
}

void lnk_renumber_devices() {
  // The counts are read once: the pins written could alias them.
  const std::uint32_t end = lnk_linked_header()->device_count;
  const std::uint32_t node_base = lnk_stored_header.node_count;
  for (std::uint32_t d = lnk_stored_header.device_count; d < end; ++d) {
    snf_device* device = lnk_device(d);
    if (device == nullptr) continue;
    std::uint32_t* pins = device->pins();
    const std::uint32_t count = device->pin_count();
    for (std::uint32_t k = 0; k < count; ++k)
      if (pins[k] >= 3) pins[k] += node_base - 3;
  }
}

void lnk_renumber_nodes() {
  const std::uint32_t end = lnk_linked_header()->node_count;
  const std::uint32_t device_base = lnk_stored_header.device_count - 1;
  const std::uint32_t* map = lnk_name_map.data();
  const std::size_t names = lnk_name_map.size();
  for (std::uint32_t k = lnk_stored_header.node_count; k < end; ++k) {
    snf_node* n = lnk_node(k);
    if (n == nullptr) continue;
    if (n->device != 0) n->device += device_base;
    n->first_name = n->first_name < names ? map[n->first_name] : 0;
  }
}

int lnk_copy_tag_fields(int subnet) {
  bool groups_read = false;
  const std::uint32_t tags = sna_tag_count(lnk_subnet_handle);
  for (std::uint32_t tag = 1; tag <= tags; ++tag) {
    mdp_AdvanceClock();
    const std::uint32_t type = sna_get_tag_type(tag, lnk_subnet_handle);
    if (type == SNF_TAG_DEVICE_MODEL || type == SNF_TAG_LUT_DATA) {
      if (!lnk_copy_subnet_tag_field(tag)) return 0;
    } else if ((type == SNF_TAG_GROUP_STATE_OLD || type == SNF_TAG_GROUP_STATE_VALUES || type == SNF_TAG_GROUP_STATE) &&
               !groups_read) {
      groups_read = true;
      if (!lnk_read_group_state_tag(lnk_subnet_handle, subnet)) return 0;
    }
  }
  return 1;
}

int lnk_copy_subnet_tag_field(std::uint32_t tag) {
  std::uint32_t fresh = 0;
  const std::uint32_t length = sna_get_tag_length(tag, lnk_subnet_handle);
  if (!sna_ok(sna_add_tag_field(sna_get_tag_type(tag, lnk_subnet_handle), &fresh, lnk_linked_handle), 0)) return 0;
  for (std::uint32_t at = 0; at < length;) {
    const std::uint32_t piece = std::min<std::uint32_t>(static_cast<std::uint32_t>(kTagPiece), length - at);
    const std::uint8_t* bytes = sna_map_tag_field(tag, at, lnk_subnet_handle);
    if (bytes == nullptr) return 0;
    if (!sna_ok(sna_append_tag_buffer(fresh, bytes, piece, lnk_linked_handle), 0)) return 0;
    at += piece;
  }
  return 1;
}

int lnk_read_group_members(sna_handle handle, int subnet, std::uint32_t group, std::uint32_t count) {
  lnk_group_entry& entry = lnk_group_table.back();
  std::vector<std::uint32_t> ids(count + 1, 0);
  if (sna_get_group_members(handle, group, ids.data()) != SNA_OK) return 0;
  for (std::uint32_t m = 0; m < count; ++m) {
    char member[SNA_MAX_NAME + 1] = "";
    if (!sna_node_name(ids[m], member, handle)) return 0;
    lnk_group_member slot;
    slot.name = linked_name(subnet, member);
    // The names of later subdesigns are not in the tree yet: the member's
    // node is found through the subdesign's own numbering.
    slot.node = slot.name.size() < SNA_MAX_NAME ? renumbered_node(ids[m]) : 0;
    if (slot.node < 3) {
      lnk_message(LNK_W_GROUP_LEFT_OUT, slot.name.c_str());
      return 0;
    }
    entry.members.push_back(std::move(slot));
  }
  return 1;
}

int lnk_read_states(sna_handle handle, int subnet, std::uint32_t group, std::uint32_t count) {
  lnk_group_entry& entry = lnk_group_table.back();
  for (std::uint32_t s = 0; s < count; ++s) {
    char state[SNA_MAX_NAME + 1] = "";
    lnk_group_state slot;
    slot.values.assign(entry.members.size() + 1, 0);
    if (sna_get_state_name(handle, group, s, state) != SNA_OK ||
        sna_get_state_value(handle, group, s, slot.values.data()) != SNA_OK)
      return 0;
    slot.values.resize(entry.members.size());
    slot.name = linked_name(subnet, state);
    if (slot.name.size() >= SNA_MAX_NAME) {
      lnk_message(LNK_W_GROUP_LEFT_OUT, slot.name.c_str());
      return 0;
    }
    entry.states.push_back(std::move(slot));
  }
  return 1;
}

int lnk_read_groups(sna_handle handle, int subnet, std::uint32_t count) {
  for (std::uint32_t g = 0; g < count; ++g) {
    char name[SNA_MAX_NAME + 1] = "";
    std::uint32_t members = 0, states = 0;
    if (sna_get_group_info(handle, g, &members, &states, name) != SNA_OK) return 0;
    lnk_group_entry entry;
    entry.name = linked_name(subnet, name);
    if (entry.name.size() >= SNA_MAX_NAME) {
      lnk_message(LNK_W_GROUP_LEFT_OUT, entry.name.c_str());
      return 0;
    }
    // A group wider than the netlist's groups may be is left out.
    if (members > LNK_MAX_GROUP_MEMBERS) {
      lnk_message(LNK_W_GROUP_LEFT_OUT, entry.name.c_str());
      continue;
    }
    lnk_group_table.push_back(std::move(entry));
    lnk_group_count = static_cast<int>(lnk_group_table.size());
    if (!lnk_read_group_members(handle, subnet, g, members) || !lnk_read_states(handle, subnet, g, states)) return 0;
  }
  return 1;
}

int lnk_read_group_state_tag(sna_handle handle, int subnet) {
  const lnk_subnet_entry& e = entry_of(subnet);
  std::uint32_t groups = 0;
  bool ok = sna_get_group_count(handle, &groups) == SNA_OK;
  if (ok && groups + static_cast<std::uint32_t>(lnk_group_count) >= LNK_MAX_GROUPS) {
    db_locate(e.sub_net_id);
    lnk_message(LNK_W_GROUP_TABLE_FULL, e.net_name.c_str());
    ok = false;
  }
  if (ok && lnk_read_groups(handle, subnet, groups)) return 1;
  db_locate(e.sub_net_id);
  lnk_message(LNK_S_BAD_GROUPS, e.snf_path.c_str());
  return 0;
}

void lnk_cleanup_netlist_add() {
  lnk_stored_header = snf_header{};
  lnk_subnet_handle = SNA_NO_HANDLE;
  lnk_hierarchy_trans.clear();
  lnk_symbol_trans.clear();
  lnk_name_sorting_array.clear();
  std::vector<char>().swap(lnk_name_sorting_text);
  std::vector<std::uint32_t>().swap(lnk_name_sorting_at);
  std::vector<std::uint8_t>().swap(lnk_name_sorting_root);
  lnk_name_map.clear();
}

// --- Ports, interconnect and stub names ---------------------------------------------------------

void lnk_mark_netlist_ids(int subnet) {
  const lnk_subnet_entry& e = entry_of(subnet);
  const sna_handle sub = e.snf_handle;
  const std::uint32_t nodes = sna_get_node_count(sub);
  for (std::int32_t id = db_next_record(e.sub_net_id); id != 0 && lnk_is_port_record(id); id = db_next_record(id)) {
    mdp_AdvanceClock();
    const std::string port = lnk_db_string(id, db_rec<db_port>(id)->port_name);
    if (port.empty()) {
      LNK_IMPOSSIBLE();
      continue;
    }
    // The linked name tree still holds the empty places of the subdesigns
    // to come: the pin is found in the subdesign's netlist and renumbered.
    const std::uint32_t name = sna_find_name(0, port.c_str(), sub);
    const snf_name* n = name != 0 ? sna_map_name(name, sub) : nullptr;
    std::uint32_t node = n != nullptr ? n->node : 0;
    // An input port of a bidirectional pin reads its input half.
    const std::int32_t type = db_ptr(id)->type;
    if (node != 0 && (type == DBRT_IPORT || type == DBRT_MACHINE_IPORT) && !sna_input_pin(node, sub) &&
        node + 1 < nodes && sna_input_pin(node + 1, sub))
      ++node;
    // A port that found no pin stays unconnected.
    db_rec<db_port>(id)->n.rdf_id = static_cast<std::int32_t>(node < 3 ? 0 : node + e.node_base - 3);
  }
}

int lnk_build_interconnect() {
  const int ok = lnk_create_output_structures();
  if (!ok) return 0;
  for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
    mdp_AdvanceClock();
    lnk_trace_record(id, 1);
  }
  return ok;
}

void lnk_create_stub_names() {
  for (int subnet = 0; subnet < lnk_subnet_count; ++subnet) {
    const lnk_subnet_entry& e = entry_of(subnet);
    for (std::int32_t id = db_next_record(e.sub_net_id); id != 0 && lnk_is_port_record(id); id = db_next_record(id)) {
      mdp_AdvanceClock();
      const std::string port = lnk_db_string(id, db_rec<db_port>(id)->port_name);
      if (port.empty()) {
        LNK_IMPOSSIBLE();
        continue;
      }
      if (const std::uint32_t node = lnk_node_named(e.net_name + port); node != 0)
        lnk_add_stub_name(subnet, node, port.c_str());
    }
  }
}

void lnk_add_stub_name(int subnet, std::uint32_t node, const char* port_name) {
  const std::string& prefix = entry_of(subnet).net_name;
  const std::string stub = prefix.substr(0, prefix.size() - 1) + "." + port_name;
  std::uint32_t offset = 0;
  int code = sna_add_symbol(stub.c_str(), &offset, lnk_linked_handle);
  if (code == SNA_OK) code = sna_add_name(node, 0, offset, lnk_linked_handle);
  if (code == SNA_NAME_EXISTS) code = sna_delete_symbol(offset, lnk_linked_handle);
  if (code != SNA_OK) lnk_report_sna_error(code, 0);
}
