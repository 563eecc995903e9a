// Node-type masks and synonym classes.  The names of one node form a class
// ordered by precedence (primitive and default name first, then primitive,
// then default, then the others); its head stands for the node.

#include <cstring>

#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

namespace {

int precedence(const name_info* info) {
  const bool primitive = info->bit_field & NAMC_IS_PRIMITIVE_NAME;
  const bool default_name = info->bit_field & NAMC_IS_DEFAULT_NAME;
  return primitive && default_name ? 0 : primitive ? 1 : default_name ? 2 : 3;
}

// Gives every member of the list starting at first its head and its bits.
void relink_class(name_info* first) {
  first->syn_parent = nullptr;
  first->bit_field &= ~NAMC_CONTAINS_SYN_PARENT;
  for (name_info* m = first; m != nullptr; m = m->next_syn) {
    if (m != first) {
      m->syn_parent = first;
      m->bit_field |= NAMC_CONTAINS_SYN_PARENT;
    }
    if (m->next_syn != nullptr)
      m->bit_field |= NAMC_CONTAINS_NEXT_SYN;
    else
      m->bit_field &= ~NAMC_CONTAINS_NEXT_SYN;
  }
}

// Puts every member of a class back in precedence order.
void resort_class(name_info* info) {
  name_info* head = nam_class_head(info);
  name_info* rest = head->next_syn;
  head->next_syn = nullptr;
  nam_insertion_sort_merge_lists(head, rest);
}

// The member of a class that holds its default name: the head or the one after it.
name_info* default_member(name_info* head) {
  if (head->bit_field & NAMC_IS_DEFAULT_NAME) return head;
  if (head->next_syn != nullptr && (head->next_syn->bit_field & NAMC_IS_DEFAULT_NAME)) return head->next_syn;
  return nullptr;
}

bool is_tied(const name_info* info) {
  return (info->bit_field & (NAMC_IS_PRIMITIVE_NAME | NAMC_USER_ENTERED | NAMC_GROUP_NAME)) != 0 ||
         (info->syn_parent != nullptr && (info->syn_parent->bit_field & NAMC_IS_PRIMITIVE_NAME));
}

void require_user_bits(std::uint32_t mask) {
  nam_require((mask & NAM_NON_USER_ATTRIBUTES) == 0, "0 == (mask & NAM_NON_USER_ATTRIBUTES)");
}

}  // namespace

// --- Masks of one name ----------------------------------------------------------------------

int nam_perform_action_on_mask_for_name(nam_db_id id, const char* name, std::uint32_t mask, int whole_class,
                                        int action) {
  nam_db* db = nam_find_locked_db(id);
  require_user_bits(mask);
  if (action < NAM_CLEAR_MASK || action > NAM_REPLACE_MASK) nam_internal_error_at();
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) {
    if (action == NAM_REPLACE_MASK) return NAME_NOT_FOUND;
    nam_internal_error("info");
  }
  auto apply = [mask, action](name_info* m) {
    if (action == NAM_CLEAR_MASK)
      m->bit_field &= ~mask;
    else if (action == NAM_SET_MASK)
      m->bit_field |= mask;
    else  // the NAMC_CONTAINS_ bits still announce the record's contents
      m->bit_field = mask | (m->bit_field & NAM_NON_USER_ATTRIBUTES);
  };
  if (whole_class) {
    for (name_info* m = nam_class_head(info); m != nullptr; m = m->next_syn) apply(m);
  } else {
    apply(info);
  }
  resort_class(info);
  db->modified = true;
  return NAME_OK;
}

void nam_set_mask_for_name(nam_db_id id, const char* name, int whole_class, std::uint32_t mask) {
  require_user_bits(mask);
  nam_perform_action_on_mask_for_name(id, name, mask, whole_class, NAM_SET_MASK);
}

void nam_clear_mask_for_name(nam_db_id id, const char* name, int whole_class, std::uint32_t mask) {
  require_user_bits(mask);
  nam_perform_action_on_mask_for_name(id, name, mask, whole_class, NAM_CLEAR_MASK);
}

int nam_replace_mask_for_name(nam_db_id id, const char* name, int whole_class, std::uint32_t mask) {
  require_user_bits(mask);
  return nam_perform_action_on_mask_for_name(id, name, mask, whole_class, NAM_REPLACE_MASK);
}

int nam_test_mask_for_name(nam_db_id id, const char* name, std::uint32_t bits) {
  const name_info* info = nam_lookup(nam_find_locked_db(id), name);
  nam_require(info != nullptr, "info");
  return (info->bit_field & bits) != 0 ? 1 : 0;
}

int nam_get_mask_for_name(nam_db_id id, const char* name, std::uint32_t* bits) {
  const name_info* info = nam_lookup(nam_find_locked_db(id), name);
  if (info == nullptr) return NAME_NOT_FOUND;
  *bits = info->bit_field;
  return NAME_OK;
}

// --- Masks of all names ----------------------------------------------------------------------

void nam_set_n_clear_mask_for_all_names_in_tree(int set, nam_tree_node* tree, std::uint32_t mask) {
  for (nam_tree_node* node = tree; node != nullptr; node = node->right) {
    nam_set_n_clear_mask_for_all_names_in_tree(set, node->left, mask);
    if (set)
      node->info->bit_field |= mask;
    else
      node->info->bit_field &= ~mask;
  }
}

void nam_set_n_clear_mask_for_all_names(int set, nam_db_id id, std::uint32_t mask) {
  nam_db* db = nam_find_locked_db(id);
  require_user_bits(mask);
  nam_set_n_clear_mask_for_all_names_in_tree(set, db->root[NAME_NAME_KEY], mask);
  db->modified = true;
}

void nam_set_mask_for_all_names(nam_db_id id, std::uint32_t mask) {
  require_user_bits(mask);
  nam_set_n_clear_mask_for_all_names(1, id, mask);
}

void nam_clear_mask_for_all_names(nam_db_id id, std::uint32_t mask) {
  require_user_bits(mask);
  nam_set_n_clear_mask_for_all_names(0, id, mask);
}

// --- Synonym classes -----------------------------------------------------------------------

name_info* nam_insertion_sort_merge_lists(name_info* head, name_info* other) {
  nam_require(head != nullptr, "result != NULL");
  name_info* first = head;
  for (name_info* m = other; m != nullptr;) {
    name_info* next = m->next_syn;
    const int rank = precedence(m);
    name_info** link = &first;
    while (*link != nullptr && precedence(*link) < rank) link = &(*link)->next_syn;
    m->next_syn = *link;
    *link = m;
    m = next;
  }
  relink_class(first);
  return first;
}

int nam_make_name_infos_equivalent(name_info* first, name_info* second, const nam_sym_table& table) {
  name_info* a = nam_class_head(first);
  name_info* b = nam_class_head(second);
  if (a == b) return NAME_OK;
  // Two primitives driving one node is a fault of the design: report it
  // and leave both classes as they are.
  if ((a->bit_field & NAMC_IS_PRIMITIVE_NAME) && (b->bit_field & NAMC_IS_PRIMITIVE_NAME)) {
    nam_design_error(kNamTwoPrimitives, nam_full_name(a, table).c_str(), nam_full_name(b, table).c_str());
    return NAME_CONFLICT;
  }
  if (default_member(a) != nullptr) {
    if (name_info* loser = default_member(b)) {
      loser->bit_field &= ~NAMC_IS_DEFAULT_NAME;
      if (!(loser->bit_field & NAMC_IS_PRIMITIVE_NAME)) loser->bit_field |= NAMC_IS_SYNONYM;
    }
  }
  nam_insertion_sort_merge_lists(a, b);
  return NAME_OK;
}

int nam_make_names_equivalent(nam_db_id id, const char* first, const char* second) {
  nam_db* db = nam_find_locked_db(id);
  name_info* a = nam_lookup(db, first);
  name_info* b = nam_lookup(db, second);
  nam_require(a != nullptr && b != nullptr, "name_1 && name_2");
  const int result = nam_make_name_infos_equivalent(a, b, db->sym_table);
  if (result == NAME_OK) db->modified = true;
  return result;
}

int nam_find_default_name(nam_db_id id, const char* name, char* buffer, int size) {
  const nam_db* db = nam_find_db(id);
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) return NAME_NOT_FOUND;
  const name_info* found = default_member(nam_class_head(info));
  if (found == nullptr) {
    if (size > 0) buffer[0] = '\0';
    return NAME_NO_DEFAULT_NAME;
  }
  if (size > 0) nam_get_full_source_name(found, db->sym_table, buffer, static_cast<std::size_t>(size));
  return NAME_OK;
}

int nam_get_primitive_name(nam_db_id id, const char* name, char* buffer, int size) {
  const nam_db* db = nam_find_db(id);
  name_info* info = nam_lookup(db, name);
  if (info == nullptr) return NAME_NOT_FOUND;
  if (size > 0) nam_get_full_source_name(nam_class_head(info), db->sym_table, buffer, static_cast<std::size_t>(size));
  return NAME_OK;
}

int nam_test_primitive_equivalence_for_tree(nam_tree_node* tree, char* buffer, std::size_t size,
                                            const nam_sym_table& table) {
  for (nam_tree_node* node = tree; node != nullptr; node = node->right) {
    if (!nam_test_primitive_equivalence_for_tree(node->left, buffer, size, table)) return 0;
    if (!is_tied(node->info)) {
      nam_get_full_source_name(node->info, table, buffer, size);
      return 0;
    }
  }
  return 1;
}

int nam_are_all_names_equivalent_to_primitive(nam_db_id id) {
  const nam_db* db = nam_find_locked_db(id);
  char untied[NAM_MAX_NAME + 1] = "";
  if (nam_test_primitive_equivalence_for_tree(db->root[NAME_NAME_KEY], untied, sizeof untied, db->sym_table))
    return 1;
  nam_debug_message(kNamNotTied, untied);
  return 0;
}
