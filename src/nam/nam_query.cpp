// The machinery under the name lists: pattern and mask tests, the
// consistency test of a bit field, the subtree that a wildcard's literal
// prefix narrows a search to, and the in-order walks that build a list.
//
// A list grows at its front while the tree is walked in ascending order, so
// it ends in descending name order; a block grows at its back and stays in
// ascending order.  NAMC_IN_LIST marks what a list or a block already
// covers.

#include <cstring>
#include <new>

#include "genlib/ge_string.h"
#include "nam/nam_internal.h"

namespace {

// Whether exactly one bit of a role or kind group is set (the bit count
// without a call: a name list tests every name of the tree).
bool one_bit_set(std::uint32_t bits, std::uint32_t group) {
  const std::uint32_t set = bits & group;
  return set != 0 && (set & (set - 1)) == 0;
}

// A pattern of stars alone, which every name matches: the names need not
// be spelled out to be tested.
bool matches_everything(const char* pattern) {
  if (*pattern == '\0') return false;
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

void mark_class(name_info* info) {
  for (name_info* m = nam_class_head(info); m != nullptr; m = m->next_syn) m->bit_field |= NAMC_IN_LIST;
}

// The checks every candidate passes before it is listed.
bool candidate_matches(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                       std::uint32_t any_of, const name_info* info, const nam_sym_table& table) {
  nam_require(nam_verify_node_type_mask(info->bit_field), "nam_verify_node_type_mask(info->bit_field)");
  if (!nam_do_masks_match(info->bit_field, must_have, must_not_have, any_of)) return false;
  if (matches_everything(pattern)) return true;
  char name[NAM_MAX_NAME + 1];
  return nam_wildcard_text_compare(pattern, nam_get_full_source_name(info, table, name, sizeof name));
}

// The synonyms-mode walk of one record and of a subtree in ascending order,
// each name that passes given to add (which returns 0 when it failed).
template <class Add>
int list_one_for_syns(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have, std::uint32_t any_of,
                      int synonyms, name_info* info, const nam_sym_table& table, Add& add) {
  if (info->bit_field & NAMC_IN_LIST) return 1;
  if (!synonyms && info->syn_parent != nullptr) return 1;
  if (!candidate_matches(pattern, must_have, must_not_have, any_of, info, table)) return 1;
  const int added = add(info);
  mark_class(info);
  return added;
}

template <class Add>
int list_subtree_for_syns(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                          std::uint32_t any_of, int synonyms, nam_tree_node* subtree, const nam_sym_table& table,
                          Add& add) {
  for (nam_tree_node* node = subtree; node != nullptr; node = node->right) {
    if (!list_subtree_for_syns(pattern, must_have, must_not_have, any_of, synonyms, node->left, table, add)) return 0;
    if (!list_one_for_syns(pattern, must_have, must_not_have, any_of, synonyms, node->info, table, add)) return 0;
  }
  return 1;
}

}  // namespace

int nam_wildcard_text_compare(const char* pattern, const char* name) {
  nam_require(pattern != nullptr, "name_1 != NULL");
  nam_require(name != nullptr, "name_2 != NULL");
  if (ge_wildcard_text_compare(pattern, name)) return 1;
  const bool pattern_bar = pattern[0] == '|', name_bar = name[0] == '|';
  if (pattern_bar == name_bar) return 0;
  return ge_wildcard_text_compare(pattern_bar ? pattern + 1 : pattern, name_bar ? name + 1 : name) ? 1 : 0;
}

int nam_do_masks_match(std::uint32_t bits, std::uint32_t must_have, std::uint32_t must_not_have,
                       std::uint32_t any_of) {
  return (bits & must_have) == must_have && (bits & must_not_have) == 0 && (any_of == 0 || (bits & any_of) != 0);
}

int nam_verify_node_type_mask(std::uint32_t bits) {
  if (!one_bit_set(bits, NAMC_USER_ENTERED | NAMC_COMPILER_ENTERED)) return 0;
  if (bits & NAMC_USER_ENTERED) return 1;
  if (bits & NAMC_BURIED_NODE) {
    if (!one_bit_set(bits, NAMC_REGISTERED_NODE | NAMC_COMBINATORIAL_NODE | NAMC_RAM_NODE)) return 0;
  } else {
    nam_require(!(bits & (NAMC_REGISTERED_NODE | NAMC_COMBINATORIAL_NODE)), "mask & NAMC_BURIED_NODE");
  }
  const bool synonym = bits & NAMC_IS_SYNONYM;
  const bool named = bits & (NAMC_IS_DEFAULT_NAME | NAMC_IS_PRIMITIVE_NAME);
  if (synonym) return named ? 0 : 1;
  if (named) return 1;
  return (bits & NAMC_GROUP_NAME) ? 1 : 0;
}

nam_tree_node* nam_find_wc_subtree(const char* pattern, nam_tree_node* root, const nam_sym_table& table) {
  const std::size_t n = std::strcspn(pattern, "*?");
  if (n == 0) return root;
  const std::string_view prefix(pattern, n);
  for (nam_tree_node* node = root; node != nullptr;) {
    const int c = nam_compare_prefix_with_record(prefix, n, node->info, table);
    if (c == 0) return node;
    node = c < 0 ? node->left : node->right;
  }
  return nullptr;
}

int nam_add_name_info_to_list(nam_names_list** list, name_info* info, const nam_sym_table& table, int synonyms) {
  if (synonyms && info->syn_parent != nullptr) {
    info = info->syn_parent;
    nam_require(info->syn_parent == nullptr, "info->syn_parent == NULL");
  }
  try {
    auto* entry = new nam_names_list;
    entry->next = *list;
    *list = entry;
    entry->name = nam_full_name(info, table);
    entry->bit_field = info->bit_field;
    entry->row = info->row;
    entry->column = info->column;
    entry->database_id = info->database_id;
    if (!synonyms) return 1;
    nam_names_list_syn** tail = &entry->synonyms;
    for (const name_info* m = info->next_syn; m != nullptr; m = m->next_syn) {
      *tail = new nam_names_list_syn{nam_full_name(m, table), m->bit_field, m->database_id, nullptr};
      tail = &(*tail)->next;
    }
  } catch (const std::bad_alloc&) {
    nam_out_of_memory();
    nam_free_names_list(list);
    return 0;
  }
  return 1;
}

int nam_process_one_name_info_for_syns(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                       std::uint32_t any_of, int synonyms, name_info* info,
                                       const nam_sym_table& table, nam_names_list** list) {
  auto add = [&](name_info* found) { return nam_add_name_info_to_list(list, found, table, synonyms); };
  return list_one_for_syns(pattern, must_have, must_not_have, any_of, synonyms, info, table, add);
}

int nam_process_subtree_for_syns(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                 std::uint32_t any_of, int synonyms, nam_tree_node* subtree,
                                 const nam_sym_table& table, nam_names_list** list) {
  auto add = [&](name_info* found) { return nam_add_name_info_to_list(list, found, table, synonyms); };
  return list_subtree_for_syns(pattern, must_have, must_not_have, any_of, synonyms, subtree, table, add);
}

void nam_add_name_info_to_block(nam_names_block* block, name_info* info, const nam_sym_table& table, int synonyms) {
  if (synonyms && info->syn_parent != nullptr) {
    info = info->syn_parent;
    nam_require(info->syn_parent == nullptr, "info->syn_parent == NULL");
  }
  // The block's offsets and counts take 32 bits: a listing past them is
  // refused as one that memory could not hold.
  auto append = [block, &table](const name_info* record) {
    const std::size_t start = block->text.size();
    nam_append_full_name(record, table, &block->text);
    const std::size_t end = block->text.size();
    block->text.push_back('\0');
    if (end >= 0xFFFFFFFFu) throw std::bad_alloc();
    return nam_names_block::name{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
  };
  nam_names_block::entry entry;
  entry.full = append(info);
  entry.synonyms_begin = static_cast<std::uint32_t>(block->synonyms.size());
  if (synonyms)
    for (const name_info* m = info->next_syn; m != nullptr; m = m->next_syn) block->synonyms.push_back(append(m));
  if (block->synonyms.size() >= 0xFFFFFFFFu) throw std::bad_alloc();
  entry.synonyms_end = static_cast<std::uint32_t>(block->synonyms.size());
  block->entries.push_back(entry);
}

void nam_process_one_name_info_for_block(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                         std::uint32_t any_of, int synonyms, name_info* info,
                                         const nam_sym_table& table, nam_names_block* block) {
  auto add = [&](name_info* found) { return nam_add_name_info_to_block(block, found, table, synonyms), 1; };
  list_one_for_syns(pattern, must_have, must_not_have, any_of, synonyms, info, table, add);
}

void nam_process_subtree_for_block(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                   std::uint32_t any_of, int synonyms, nam_tree_node* subtree,
                                   const nam_sym_table& table, nam_names_block* block) {
  auto add = [&](name_info* found) { return nam_add_name_info_to_block(block, found, table, synonyms), 1; };
  list_subtree_for_syns(pattern, must_have, must_not_have, any_of, synonyms, subtree, table, add);
}

int nam_process_one_name_info(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                              std::uint32_t any_of, name_info* info, const nam_sym_table& table,
                              nam_names_list** list) {
  if (info->bit_field & NAMC_IN_LIST) return 1;
  if (!candidate_matches(pattern, must_have, must_not_have, any_of, info, table)) return 1;
  const int added = nam_add_name_info_to_list(list, info, table, 0);
  info->bit_field |= NAMC_IN_LIST;
  return added;
}

int nam_process_subtree(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                        std::uint32_t any_of, nam_tree_node* subtree, const nam_sym_table& table,
                        nam_names_list** list) {
  for (nam_tree_node* node = subtree; node != nullptr; node = node->right) {
    if (!nam_process_subtree(pattern, must_have, must_not_have, any_of, node->left, table, list)) return 0;
    if (!nam_process_one_name_info(pattern, must_have, must_not_have, any_of, node->info, table, list)) return 0;
  }
  return 1;
}

void nam_free_names_list(nam_names_list** list) {
  while (*list != nullptr) {
    nam_names_list* entry = *list;
    *list = entry->next;
    while (entry->synonyms != nullptr) {
      nam_names_list_syn* synonym = entry->synonyms;
      entry->synonyms = synonym->next;
      delete synonym;
    }
    delete entry;
  }
}
