// Node-type masks and synonym classes.  The names of one node form a class
// ordered by precedence (primitive and default name first, then primitive,
// then default, then the others); its head stands for the node.

#include <algorithm>
#include <cstring>
#include <vector>

#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

namespace {

constexpr int kLastPrecedence = 3;  // plain synonyms

int precedence(const name_info* info) {
  const bool primitive = info->bit_field & NAMC_IS_PRIMITIVE_NAME;
  const bool default_name = info->bit_field & NAMC_IS_DEFAULT_NAME;
  return primitive && default_name ? 0 : primitive ? 1 : default_name ? 2 : kLastPrecedence;
}

// Links m to next, with the bit that announces it.
void set_next(name_info* m, name_info* next) {
  m->next_syn = next;
  if (next != nullptr)
    m->bit_field |= NAMC_CONTAINS_NEXT_SYN;
  else
    m->bit_field &= ~NAMC_CONTAINS_NEXT_SYN;
}

// Makes m a member of the class headed by head (or the head itself).
void set_head(name_info* m, name_info* head) {
  if (m == head) {
    m->syn_parent = nullptr;
    m->bit_field &= ~NAMC_CONTAINS_SYN_PARENT;
  } else {
    m->syn_parent = head;
    m->bit_field |= NAMC_CONTAINS_SYN_PARENT;
    m->class_tail = nullptr;  // only a head remembers its tail
  }
}

// The last member of head's class: the one the head remembers while it
// still is (the only member without a next, and of this class), else found
// by a walk and remembered.
name_info* class_tail(name_info* head) {
  name_info* tail = head->class_tail;
  if (tail != nullptr && tail->next_syn == nullptr && nam_class_head(tail) == head) return tail;
  for (tail = head; tail->next_syn != nullptr;) tail = tail->next_syn;
  head->class_tail = tail;
  return tail;
}

// Links the members, in the given order, into one class headed by the first.
void relink_all(const std::vector<name_info*>& members) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    set_head(members[i], members.front());
    set_next(members[i], i + 1 < members.size() ? members[i + 1] : nullptr);
  }
  members.front()->class_tail = members.back();
}

std::vector<name_info*> members_of(name_info* head) {
  std::vector<name_info*> members;
  for (name_info* m = head; m != nullptr; m = m->next_syn) members.push_back(m);
  return members;
}

// Puts a class whose members' precedences may all have changed back in
// order: a stable sort, so members of equal precedence keep their order.
void sort_class(name_info* head) {
  std::vector<name_info*> members = members_of(head);
  std::stable_sort(members.begin(), members.end(),
                   [](const name_info* a, const name_info* b) { return precedence(a) < precedence(b); });
  relink_all(members);
}

// Puts a member whose precedence changed from `before` back in order, as a
// stable sort of the class would: a member that comes before others now
// goes behind the members of its new precedence, one that comes after them
// goes before them.  Nothing moves while the order still holds.
void move_member(name_info* info, int before) {
  const int now = precedence(info);
  if (now == before) return;
  name_info* head = nam_class_head(info);
  name_info* previous = nullptr;
  for (name_info* m = head; m != info; m = m->next_syn) previous = m;
  const bool in_order = (previous == nullptr || precedence(previous) <= now) &&
                        (info->next_syn == nullptr || now <= precedence(info->next_syn));
  if (in_order) return;
  std::vector<name_info*> members = members_of(head);
  members.erase(std::find(members.begin(), members.end(), info));
  auto place = now < before ? std::find_if(members.begin(), members.end(),
                                           [now](const name_info* m) { return precedence(m) > now; })
                            : std::find_if(members.begin(), members.end(),
                                           [now](const name_info* m) { return precedence(m) >= now; });
  members.insert(place, info);
  relink_all(members);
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
    sort_class(nam_class_head(info));
  } else {
    const int before = precedence(info);
    apply(info);
    move_member(info, before);
  }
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

// Merges two classes, each in order of precedence, into one: members of
// equal precedence keep their order, those of head's class first.  The
// members of the last precedence, which most classes are made of, are
// joined as two runs, not member by member; only the members of the class
// that loses its head are relinked to the new one.
name_info* nam_insertion_sort_merge_lists(name_info* head, name_info* other) {
  nam_require(head != nullptr, "result != NULL");
  if (other == nullptr) return head;
  name_info* const tails[2] = {class_tail(head), class_tail(other)};
  name_info* rest[2] = {head, other};
  std::vector<name_info*> taken[2];  // members placed one by one, by class
  name_info* first = nullptr;
  name_info* last = nullptr;
  auto append = [&](name_info* from, name_info* to) {
    if (last != nullptr)
      set_next(last, from);
    else
      first = from;
    last = to;
  };
  while (rest[0] != nullptr && rest[1] != nullptr &&
         (precedence(rest[0]) < kLastPrecedence || precedence(rest[1]) < kLastPrecedence)) {
    const int side = precedence(rest[1]) < precedence(rest[0]) ? 1 : 0;
    name_info* m = rest[side];
    rest[side] = m->next_syn;
    taken[side].push_back(m);
    append(m, m);
  }
  // What is left of each class follows whole: head's class first.
  name_info* const run_start[2] = {rest[0], rest[1]};
  for (int side = 0; side < 2; ++side)
    if (rest[side] != nullptr) append(rest[side], tails[side]);
  set_next(last, nullptr);
  first->class_tail = last;
  // The class whose head lost relinks its members to the new head.
  const int loser = first == head ? 1 : 0;
  set_head(first, first);
  for (name_info* m : taken[loser]) set_head(m, first);
  if (name_info* m = run_start[loser]) {
    for (;; m = m->next_syn) {
      set_head(m, first);
      if (m == tails[loser]) break;
    }
  }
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
