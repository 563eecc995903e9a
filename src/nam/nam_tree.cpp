// Name records and the balanced tree that orders them: the case-insensitive
// order of full names, insertion and removal with their rotations, the
// removal of a record with everything that refers to it, renumbering, and
// the freeing of records, trees and databases.
//
// A record keeps no full-name text: its full name is its hierarchy path in
// the symbol table followed by its leaf, compared piece by piece.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "nam/nam_internal.h"

namespace {

// The key of the node being inserted (one insertion at a time).
char nam_key_buffer[NAM_MAX_NAME + 1];

inline unsigned char fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

bool is_null_hpath(const char* path) { return path[0] == '&' && std::strcmp(path, NAM_NULL_HPATH) == 0; }

// A record's full name as two pieces: its path (empty for the null path) and its leaf.
struct full_name_pieces {
  std::string_view path;
  std::string_view leaf;
  std::size_t size() const { return std::min(path.size() + leaf.size(), NAM_MAX_NAME); }
  unsigned char at(std::size_t i) const { return fold(i < path.size() ? path[i] : leaf[i - path.size()]); }
};

full_name_pieces pieces_at(std::int32_t offset, std::string_view leaf, const nam_sym_table& table) {
  const char* path = table.text_at(offset);
  return {is_null_hpath(path) ? std::string_view() : std::string_view(path), leaf};
}

full_name_pieces pieces_of(const name_info* info, const nam_sym_table& table) {
  return {std::string_view(table.text_at(info->sym_table_index), info->path_size), info->name};
}

// Compares the first n characters of key with those of the record's full
// name; n at most the key's length plus one (the key's end counts as NUL).
int compare_pieces(std::string_view key, const full_name_pieces& name, std::size_t n) {
  const std::size_t size = name.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i < key.size() ? fold(key[i]) : 0;
    const int b = i < size ? name.at(i) : 0;
    if (a != b) return a - b;
    if (a == 0) return 0;
  }
  return 0;
}

nam_tree_node** slot_of(nam_tree_node* node) {
  nam_tree_node* parent = node->parent;
  return parent->left == node ? &parent->left : &parent->right;
}

// Gives the parent that pointed at old_child the new child instead.
void redirect_parent(nam_tree_node* parent, const nam_tree_node* old_child, nam_tree_node* new_child) {
  if (parent == nullptr) return;
  if (parent->left == old_child)
    parent->left = new_child;
  else if (parent->right == old_child)
    parent->right = new_child;
  else
    nam_internal_error_at();
}

void set_left(nam_tree_node* node, nam_tree_node* child) {
  node->left = child;
  if (child != nullptr) child->parent = node;
}

void set_right(nam_tree_node* node, nam_tree_node* child) {
  node->right = child;
  if (child != nullptr) child->parent = node;
}

// Takes record out of the list of the owner's array (the first slot naming
// it); frees the array when it empties.
void remove_from_list(std::vector<name_info*>& list, const name_info* record) {
  auto it = std::find(list.begin(), list.end(), record);
  nam_require(it != list.end(), "record in fan list");
  list.erase(it);
  if (list.empty()) std::vector<name_info*>().swap(list);
}

void unlink_fans(name_info* info, int fan_ins_computed) {
  for (name_info* source : info->fan_data().fan_ins) {
    remove_from_list(source->fan_data_to_change().fan_outs, info);
    if (source->fan_out_count() == 0) source->bit_field &= ~NAMC_CONTAINS_FAN_OUT;
    source->tidy_fans();
  }
  if (!fan_ins_computed) return;
  for (name_info* destination : info->fan_data().fan_outs) {
    if (destination == nullptr) continue;
    remove_from_list(destination->fan_data_to_change().fan_ins, info);
    destination->tidy_fans();
  }
}

void unlink_synonyms(name_info* info) {
  if (info->syn_parent == nullptr) {
    name_info* head = info->next_syn;
    if (head == nullptr) return;
    head->syn_parent = nullptr;
    head->bit_field &= ~NAMC_CONTAINS_SYN_PARENT;
    head->class_tail = nullptr;
    for (name_info* m = head->next_syn; m != nullptr; m = m->next_syn) m->syn_parent = head;
    return;
  }
  info->syn_parent->class_tail = nullptr;  // it may have been the last member
  name_info* current = info->syn_parent;
  while (current != nullptr && current->next_syn != info) current = current->next_syn;
  nam_require(current != nullptr, "current_syn");
  current->next_syn = info->next_syn;
  if (current->next_syn == nullptr) current->bit_field &= ~NAMC_CONTAINS_NEXT_SYN;
}

}  // namespace

void nam_dissolve_chain(name_info* info) {
  name_info* member = nullptr;
  if (info->bit_field & NAMC_CONTAINS_CHAIN_PARENT)
    member = info->chain_parent;
  else if (info->bit_field & NAMC_CONTAINS_NEXT_CHAIN)
    member = info;
  while (member != nullptr) {
    name_info* next = member->next_chain;
    member->bit_field &= ~(NAMC_CONTAINS_NEXT_CHAIN | NAMC_CONTAINS_CHAIN_PARENT);
    member->next_chain = nullptr;
    member->chain_parent = nullptr;
    member->chain_type = NAME_NULL_CHAIN;
    member = next;
  }
}

// --- The parts of a record ---------------------------------------------------------------

void nam_text::assign(std::string_view text) {
  if (text.empty()) {
    text_.reset();
    return;
  }
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  text_ = std::move(copy);
}

const name_info_fans& name_info::fan_data() const {
  static const name_info_fans none;
  return fans != nullptr ? *fans : none;
}

name_info_fans& name_info::fan_data_to_change() {
  if (fans == nullptr) fans = std::make_unique<name_info_fans>();
  return *fans;
}

// --- Texts and order ------------------------------------------------------------------------

std::string_view nam_name_view(const char* text) {
  if (text == nullptr) return {};
  return std::string_view(text, strnlen(text, NAM_MAX_NAME));
}

int nam_stricmp(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i])
      if (int d = fold(a[i]) - fold(b[i]); d != 0) return d;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int nam_compare_with_record(std::string_view key, const name_info* info, const nam_sym_table& table) {
  std::size_t common = 0;
  return nam_compare_with_record_from(key, info, table, 0, &common);
}

namespace {

// Passes over the characters of key, from *at on, that equal (but for the
// case of letters) those of a piece of a record's full name: the piece's
// text holds the name's characters from `start` to `end`.  Stops at the
// piece's end, the key's end or the first difference, at *at; the
// difference, 0 when none.  Equal bytes are passed over eight at a time
// and only the first that differ are folded.
inline int pass_equal(std::string_view key, const char* piece, std::size_t start, std::size_t end, std::size_t* at) {
  std::size_t i = *at;
  const std::size_t stop = std::min(end, key.size());
  while (i + 8 <= stop) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, key.data() + i, 8);
    std::memcpy(&y, piece + (i - start), 8);
    if (x != y) break;
    i += 8;
  }
  for (; i < stop; ++i) {
    const char c = piece[i - start];
    if (key[i] != c)
      if (const int d = fold(key[i]) - fold(c); d != 0) {
        *at = i;
        return d;
      }
  }
  *at = i;
  return 0;
}

}  // namespace

// The hot comparison of every search: the path's piece and then the
// leaf's, and a search that knows the first `from` characters equal
// starts behind them.
int nam_compare_with_record_from(std::string_view key, const name_info* info, const nam_sym_table& table,
                                 std::size_t from, std::size_t* common) {
  const char* path = table.text_at(info->sym_table_index);
  const std::size_t path_size = info->path_size;
  const std::string_view leaf = info->name;
  const std::size_t size = path_size + leaf.size();
  std::size_t i = from;
  if (i < path_size)
    if (const int d = pass_equal(key, path, 0, path_size, &i); d != 0) {
      *common = i;
      return d;
    }
  if (i >= path_size && i < size)
    if (const int d = pass_equal(key, leaf.data(), path_size, size, &i); d != 0) {
      *common = i;
      return d;
    }
  *common = i;
  // Short of the name's end the key has ended: a key of 1,024 characters
  // equals a longer name cut to that length.
  if (i < size) return key.size() >= NAM_MAX_NAME ? 0 : -1;
  return i < key.size() ? 1 : 0;
}

namespace {

// Compares two full names shorter than NAM_MAX_NAME in place, as
// nam_stricmp would compare their texts: the bytes both share are passed
// over eight at a time, and only the first that differ are folded.
int compare_short_names(const full_name_pieces& a, const full_name_pieces& b) {
  const std::size_t a_size = a.path.size() + a.leaf.size();
  const std::size_t b_size = b.path.size() + b.leaf.size();
  const std::size_t n = std::min(a_size, b_size);
  std::size_t i = 0;
  // Word steps within both paths, then within both leaves when the paths
  // are of one length (names of one depth), then byte by byte.
  const std::size_t in_paths = std::min(a.path.size(), b.path.size());
  while (i + 8 <= in_paths && std::memcmp(a.path.data() + i, b.path.data() + i, 8) == 0) i += 8;
  for (; i < n; ++i) {
    const char x = i < a.path.size() ? a.path[i] : a.leaf[i - a.path.size()];
    const char y = i < b.path.size() ? b.path[i] : b.leaf[i - b.path.size()];
    if (x != y)
      if (const int d = fold(x) - fold(y); d != 0) return d;
  }
  return a_size < b_size ? -1 : a_size > b_size ? 1 : 0;
}

}  // namespace

int nam_compare_records(const name_info* a, const name_info* b, const nam_sym_table& table) {
  if (a->sym_table_index == b->sym_table_index && a->path_size + std::max(a->name.size(), b->name.size()) < NAM_MAX_NAME)
    return nam_stricmp(a->name, b->name);
  if (a->path_size + a->name.size() < NAM_MAX_NAME && b->path_size + b->name.size() < NAM_MAX_NAME)
    return compare_short_names(pieces_of(a, table), pieces_of(b, table));
  char text[NAM_MAX_NAME + 1];
  return nam_compare_with_record(nam_get_full_source_name(a, table, text, sizeof text), b, table);
}

int nam_compare_prefix_with_record(std::string_view prefix, std::size_t n, const name_info* info,
                                   const nam_sym_table& table) {
  return compare_pieces(prefix, pieces_of(info, table), n);
}

namespace {

char* write_full_name(const full_name_pieces& name, char* buffer, std::size_t size) {
  if (size == 0) return buffer;
  const std::size_t limit = std::min(size - 1, NAM_MAX_NAME);
  const std::size_t from_path = std::min(name.path.size(), limit);
  const std::size_t from_leaf = std::min(name.leaf.size(), limit - from_path);
  if (from_path > 0) std::memcpy(buffer, name.path.data(), from_path);
  if (from_leaf > 0) std::memcpy(buffer + from_path, name.leaf.data(), from_leaf);
  buffer[from_path + from_leaf] = '\0';
  return buffer;
}

}  // namespace

char* nam_get_full_source_name(const name_info* info, const nam_sym_table& table, char* buffer, std::size_t size) {
  return write_full_name(pieces_of(info, table), buffer, size);
}

char* nam_get_full_text(std::int32_t offset, std::string_view leaf, const nam_sym_table& table, char* buffer,
                        std::size_t size) {
  return write_full_name(pieces_at(offset, leaf, table), buffer, size);
}

namespace {

// The two pieces put together directly and appended to text, as
// nam_get_full_source_name spells them (at most NAM_MAX_NAME characters,
// ended by the first NUL).
void append_full_name(const full_name_pieces& name, std::string* text) {
  const std::size_t from_path = std::min(name.path.size(), NAM_MAX_NAME);
  const std::size_t from_leaf = std::min(name.leaf.size(), NAM_MAX_NAME - from_path);
  const std::size_t start = text->size();
  text->append(name.path.data(), from_path);
  text->append(name.leaf.data(), from_leaf);
  if (const std::size_t nul = text->find('\0', start); nul != std::string::npos) text->resize(nul);
}

}  // namespace

// A list of every name spells each once.
std::string nam_full_name(const name_info* info, const nam_sym_table& table) {
  const full_name_pieces name = pieces_of(info, table);
  std::string out;
  out.reserve(std::min(name.path.size() + name.leaf.size(), NAM_MAX_NAME));
  append_full_name(name, &out);
  return out;
}

void nam_append_full_name(const name_info* info, const nam_sym_table& table, std::string* text) {
  append_full_name(pieces_of(info, table), text);
}

// --- Searching ----------------------------------------------------------------------------

// Every name below a node lies between the nearest ancestors where the
// search went right and left, so it shares with the key at least the
// shorter of the key's common prefixes with those two: comparisons start
// behind it.
nam_place nam_find_place(std::string_view key, nam_tree_node* root, const nam_sym_table& table) {
  nam_place place{nullptr, nullptr, false};
  std::size_t low = 0, high = 0;
  for (nam_tree_node* node = root; node != nullptr;) {
    // While the record is compared, the memory is asked for the next two
    // levels: the children's records and the grandchildren.  The children
    // themselves were asked for one level up, so reading their links
    // mostly finds them at hand.
    for (const nam_tree_node* child : {node->left, node->right}) {
      if (child == nullptr) continue;
      __builtin_prefetch(child->info);
      __builtin_prefetch(child->left);
      __builtin_prefetch(child->right);
    }
    std::size_t common = 0;
    const int c = nam_compare_with_record_from(key, node->info, table, std::min(low, high), &common);
    if (c == 0) {
      place.found = node;
      return place;
    }
    (c < 0 ? high : low) = common;
    place.parent = node;
    place.go_left = c < 0;
    node = c < 0 ? node->left : node->right;
  }
  return place;
}

// --- Insertion ----------------------------------------------------------------------------

int nam_link_and_rebalance(nam_tree_node* node, nam_tree_node* parent, bool go_left, nam_tree_node** slot) {
  if (parent == nullptr) {
    *slot = node;
    return 1;
  }
  nam_tree_node* top = *slot;
  if (go_left)
    set_left(parent, node);
  else
    set_right(parent, node);
  nam_tree_node* child = node;
  for (nam_tree_node* p = parent;; child = p, p = p->parent) {
    p->balance += (p->left == child) ? -1 : 1;
    if (p->balance == 0) return 0;
    if (p->balance == 2 || p->balance == -2) {
      nam_tree_node** at = (p == top) ? slot : slot_of(p);
      if (p->balance < 0)
        nam_rotate_tree_right(at);
      else
        nam_rotate_tree_left(at);
      return 0;
    }
    if (p == top) return 1;
  }
}

int nam_attach_node_to_tree(nam_tree_node* node, nam_tree_node** slot, const nam_sym_table& table, int key,
                            int name_known) {
  nam_require(node != nullptr, "new_node != NULL");
  nam_require(slot != nullptr && *slot != nullptr, "*tree != NULL");
  nam_require(node->left == nullptr && node->right == nullptr && node->parent == nullptr,
              "new_node->left == NULL && new_node->right == NULL && new_node->parent == NULL");
  nam_require(node->balance == 0, "new_node->balance == 0");
  if (key != NAME_NAME_KEY) nam_internal_error_at();
  if (!name_known) nam_get_full_source_name(node->info, table, nam_key_buffer, sizeof nam_key_buffer);
  const nam_place place = nam_find_place(nam_key_buffer, *slot, table);
  nam_require(place.found == nullptr, "name not in tree");
  return nam_link_and_rebalance(node, place.parent, place.go_left, slot);
}

// --- Rotations ----------------------------------------------------------------------------

int nam_rotate_tree_left(nam_tree_node** slot) {
  nam_tree_node* t1 = *slot;
  nam_require(t1 != nullptr && t1->balance == 2 && t1->right != nullptr, "IS_RIGHT_HEAVY_AND_UNBALANCED(t1)");
  nam_tree_node* t2 = t1->right;
  nam_tree_node* parent = t1->parent;
  nam_tree_node* root = t2;
  int result = -1;
  if (t2->balance == 1 || t2->balance == 0) {
    set_right(t1, t2->left);
    set_left(t2, t1);
    if (t2->balance == 1) {
      t1->balance = t2->balance = 0;
    } else {
      t1->balance = 1;
      t2->balance = -1;
      result = 0;
    }
  } else if (t2->balance == -1) {
    nam_tree_node* t3 = t2->left;
    nam_require(t3 != nullptr, "t3 != NULL");
    set_right(t1, t3->left);
    set_left(t2, t3->right);
    set_left(t3, t1);
    set_right(t3, t2);
    t1->balance = t3->balance == 1 ? -1 : 0;
    t2->balance = t3->balance == -1 ? 1 : 0;
    t3->balance = 0;
    root = t3;
  } else {
    nam_internal_error_at();
  }
  root->parent = parent;
  redirect_parent(parent, t1, root);
  *slot = root;
  return result;
}

int nam_rotate_tree_right(nam_tree_node** slot) {
  nam_tree_node* t1 = *slot;
  nam_require(t1 != nullptr && t1->balance == -2 && t1->left != nullptr, "IS_LEFT_HEAVY_AND_UNBALANCED(t1)");
  nam_tree_node* t2 = t1->left;
  nam_tree_node* parent = t1->parent;
  nam_tree_node* root = t2;
  int result = -1;
  if (t2->balance == -1 || t2->balance == 0) {
    set_left(t1, t2->right);
    set_right(t2, t1);
    if (t2->balance == -1) {
      t1->balance = t2->balance = 0;
    } else {
      t1->balance = -1;
      t2->balance = 1;
      result = 0;
    }
  } else if (t2->balance == 1) {
    nam_tree_node* t3 = t2->right;
    nam_require(t3 != nullptr, "t3 != NULL");
    set_left(t1, t3->right);
    set_right(t2, t3->left);
    set_left(t3, t2);
    set_right(t3, t1);
    t1->balance = t3->balance == -1 ? 1 : 0;
    t2->balance = t3->balance == 1 ? -1 : 0;
    t3->balance = 0;
    root = t3;
  } else {
    nam_internal_error_at();
  }
  root->parent = parent;
  redirect_parent(parent, t1, root);
  *slot = root;
  return result;
}

// --- Removal ------------------------------------------------------------------------------

int nam_remove_node_from_tree(std::string_view full_name, nam_tree_node** slot, const nam_sym_table& table, int key,
                              int fan_ins_computed) {
  nam_tree_node* tree = *slot;
  nam_require(tree != nullptr && tree->info != nullptr, "tree != NULL && tree->info != NULL");
  if (key != NAME_NAME_KEY) nam_internal_error_at();
  int left_change = 0, right_change = 0;
  const int c = nam_compare_with_record(full_name, tree->info, table);
  if (c < 0) {
    nam_require(tree->left != nullptr, "tree->left");
    left_change = nam_remove_node_from_tree(full_name, &tree->left, table, key, fan_ins_computed);
  } else if (c > 0) {
    nam_require(tree->right != nullptr, "tree->right");
    right_change = nam_remove_node_from_tree(full_name, &tree->right, table, key, fan_ins_computed);
  } else {
    nam_delete_name_info(&tree->info, fan_ins_computed);
    if (tree->left == nullptr || tree->right == nullptr) {
      nam_tree_node* child = tree->left != nullptr ? tree->left : tree->right;
      if (child != nullptr) child->parent = tree->parent;
      *slot = child;
      nam_release_tree_node(&tree);
      return -1;
    }
    // Two children: the in-order predecessor's record moves here, and a
    // bogus copy with its name takes its place to be removed below.
    nam_tree_node* predecessor = tree->left;
    while (predecessor->right != nullptr) predecessor = predecessor->right;
    const std::string predecessor_name = nam_full_name(predecessor->info, table);
    tree->info = predecessor->info;
    predecessor->info = nam_init_bogus_name_info(tree->info);
    nam_require(predecessor->info != nullptr, "bogus_name_info != NULL");
    left_change = nam_remove_node_from_tree(predecessor_name, &tree->left, table, key, fan_ins_computed);
  }
  const int before = tree->balance;
  if (right_change < 0) {
    tree->balance -= 1;
    if (before == 1 && tree->balance == 0) return -1;
    if (tree->balance == -2) return nam_rotate_tree_right(slot);
  } else if (left_change < 0) {
    tree->balance += 1;
    if (before == -1 && tree->balance == 0) return -1;
    if (tree->balance == 2) return nam_rotate_tree_left(slot);
  }
  return 0;
}

void nam_delete_name_info(name_info** info, int fan_ins_computed) {
  name_info* record = *info;
  nam_dissolve_chain(record);
  unlink_fans(record, fan_ins_computed);
  unlink_synonyms(record);
  nam_release_name_info(info);
}

name_info* nam_init_bogus_name_info(const name_info* info) {
  name_info* bogus = nam_new_name_info();
  if (bogus == nullptr) return nullptr;
  try {
    bogus->name = info->name;
  } catch (const std::bad_alloc&) {
    nam_release_name_info(&bogus);
    return nullptr;
  }
  bogus->sym_table_index = info->sym_table_index;
  bogus->path_size = info->path_size;
  bogus->insertion_order = info->insertion_order;
  bogus->bit_field = info->bit_field;
  return bogus;
}

// --- Freeing ------------------------------------------------------------------------------

void nam_free_tree(nam_tree_node* node, int free_records) {
  if (node == nullptr) return;
  nam_free_tree(node->left, free_records);
  nam_free_tree(node->right, free_records);
  if (free_records) nam_release_name_info(&node->info);
  nam_release_tree_node(&node);
}

void nam_free_all_trees(nam_db* db, int free_records) {
  for (int key = 0; key < NAME_MAX_KEY; ++key) {
    nam_free_tree(db->root[key], free_records);
    db->root[key] = nullptr;
  }
}

void nam_free_sym_table_data(nam_sym_table* table) {
  table->lookup.clear();
  table->last_found = -1;
  std::vector<char>().swap(table->hpaths);
  std::vector<std::uint32_t>().swap(table->indices);
}

void nam_free_id_list(std::vector<nam_db_id>* ids) { std::vector<nam_db_id>().swap(*ids); }

void nam_free_db(nam_db** db) {
  nam_require(db != nullptr && *db != nullptr, "db_ptr != NULL");
  nam_db* record = *db;
  const bool through_table = !record->name_infos.empty();
  for (name_info*& info : record->name_infos) nam_release_name_info(&info);
  record->name_infos.clear();
  nam_free_all_trees(record, through_table ? 0 : 1);
  nam_free_sym_table_data(&record->sym_table);
  nam_free_id_list(&record->ids);
  delete record;
  *db = nullptr;
}

// --- Filling records and renumbering -----------------------------------------------------

int nam_initialize_name_info(nam_info_table& table, std::uint32_t order, nam_name_info_fields& fields) {
  nam_require(order < table.size() && table[order] != nullptr, "name_infos[index] != NULL");
  name_info* info = table[order];
  auto link = [&table](std::uint32_t at) { return at != 0 && at < table.size() ? table[at] : nullptr; };
  info->insertion_order = order;
  info->next_syn = link(fields.next_syn);
  info->syn_parent = link(fields.syn_parent);
  info->next_chain = link(fields.next_chain);
  info->chain_parent = link(fields.chain_parent);
  nam_copy_plain_fields(info, fields);
  nam_require(fields.chain_type >= NAME_NULL_CHAIN, "chain_type >= NAME_NULL_CHAIN");
  nam_require(fields.chain_type < NAME_MAX_CHAIN, "chain_type < NAME_MAX_CHAIN");
  info->chain_type = fields.chain_type;
  try {
    info->name.assign(fields.name);
    info->original_name.assign(fields.original_name);
    info->fans.reset();
    nam_move_fans(info, fields);
  } catch (const std::bad_alloc&) {
    nam_drop_filled(info);
    return 0;
  }
  info->database_id = fields.database_id;
  info->ram_cells = fields.ram_cells;
  return 1;
}

void nam_reset_insertion_orders(nam_db* db) {
  const std::uint32_t last = nam_recursively_reset_insertion_orders(db->root[NAME_NAME_KEY], 1);
  nam_require(last == db->num_name_infos, "last_insertion_order == db_ptr->num_name_infos");
}

std::uint32_t nam_recursively_reset_insertion_orders(nam_tree_node* subtree, std::uint32_t first) {
  if (subtree == nullptr) return first - 1;
  const std::uint32_t order = nam_recursively_reset_insertion_orders(subtree->left, first) + 1;
  subtree->info->insertion_order = order;
  subtree->info->insertion_order_text[0] = '\0';
  return nam_recursively_reset_insertion_orders(subtree->right, order + 1);
}
