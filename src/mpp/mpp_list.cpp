// Small sets of cell numbers and record ids as sorted singly linked lists
// without duplicates, their nodes drawn from a free list kept for the whole
// stage (so building and dropping sets allocates nothing once it is
// stocked), and their conversion into cell lists and into the packing-cost
// record register packing compares candidate groups with.

#include "mpp/mpp_internal.h"

// Nodes on this list belong to blocks of MPP_POOL_LIST, so the head must not be used after
// mpp_free_alloc_type has released that pool.
mpp_int_node* mpp_free_list_list = nullptr;
int mpp_free_list_count = 0;

namespace {

constexpr const char* kUnit = "mpplist";

// Reuses the head of the free list before asking the pool for a new node. Returns null when the
// pool has none, and the callers then leave their list as it was.
mpp_int_node* take_node(int value) {
  mpp_int_node* node = mpp_free_list_list;
  if (node != nullptr) {
    mpp_free_list_list = node->next;
    --mpp_free_list_count;
  } else {
    node = mpp_alloc_of<mpp_int_node>(MPP_POOL_LIST, 1);
    if (node == nullptr) return nullptr;
  }
  node->value = value;
  // A recycled node still points into the free list, so the link is cut here.
  node->next = nullptr;
  return node;
}

void give_back(mpp_int_node* node) {
  node->next = mpp_free_list_list;
  mpp_free_list_list = node;
  ++mpp_free_list_count;
}

void place_all(mpp_int_node** set, const mpp_cell_list& values) {
  for (int k = 0; k < values.count; ++k) mpp_place_int(set, values.items[k]);
}

// The distinct expanders of every member of a clique.
int clique_expanders(const mpp_clique* clique, mpp_int_node** scratch) {
  for (int k = 0; k < clique->members.count; ++k) place_all(scratch, mpp_cell[clique->members.items[k]]->exp_inputs);
  const int n = mpp_count_int_list(*scratch);
  mpp_free_int_list(scratch);
  return n;
}

}  // namespace

void mpp_place_int(mpp_int_node** list, int value) {
  mpp_int_node* node = take_node(value);
  if (node == nullptr) return;
  if (*list == nullptr || (*list)->value > value) {
    node->next = *list;
    *list = node;
    return;
  }
  mpp_int_node* at = *list;
  while (at->next != nullptr && at->next->value < value) at = at->next;
  // The walk stops before the first larger or equal value, so a duplicate is either the head or
  // the next node. In 3, 7, 9 placing 7 stops at 3 and is dropped; placing 8 stops at 7 and links
  // in before 9.
  if (at->value == value || (at->next != nullptr && at->next->value == value)) {
    give_back(node);
    return;
  }
  node->next = at->next;
  at->next = node;
}

// Pushes to the front without sorting or looking for duplicates, so the result need not have the
// order mpp_place_int relies on.
void mpp_add_item_to_list(mpp_int_node** list, int value) {
  mpp_int_node* node = take_node(value);
  if (node == nullptr) return;
  node->next = *list;
  *list = node;
}

void mpp_free_int_list(mpp_int_node** list) {
  if (*list == nullptr) return;
  int n = 1;
  mpp_int_node* last = *list;
  for (; last->next != nullptr; last = last->next) ++n;
  // Splices the whole chain onto the free list after one walk to its tail; the tail must be linked
  // before the head moves.
  last->next = mpp_free_list_list;
  mpp_free_list_list = *list;
  mpp_free_list_count += n;
  *list = nullptr;
}

int mpp_count_int_list(const mpp_int_node* list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

int mpp_in_list(const mpp_int_node* list, int value) {
  for (; list != nullptr; list = list->next)
    if (list->value == value) return 1;
  return 0;
}

int mpp_in_cell_list(const mpp_cell_list* list, int value) {
  for (int k = 0; k < list->count; ++k)
    if (list->items[k] == value) return 1;
  return 0;
}

// Zero both starts the walk and reports its end, so a list walked this way cannot hold 0 as a
// value. A value not found also gives 0.
int mpp_get_next_item_in_list(const mpp_int_node* list, int value) {
  if (value == 0) return list != nullptr ? list->value : 0;
  for (; list != nullptr; list = list->next)
    if (list->value == value) return list->next != nullptr ? list->next->value : 0;
  return 0;
}

void mpp_int_list_to_cell_list(mpp_cell_list* out, const mpp_int_node* list, int skip) {
  const int length = mpp_count_int_list(list);
  // The extra element keeps the request above zero for an empty list, so null here means a failed
  // allocation.
  out->items = mpp_alloc_of<int>(MPP_POOL_MPPID, length + 1);
  out->capacity = length + 1;
  out->count = 0;
  if (out->items == nullptr) return;
  for (; list != nullptr; list = list->next)
    if (list->value != skip) out->items[out->count++] = list->value;
}

void mpp_int_list_to_cell_size_list(mpp_cell_size_list* out, const mpp_int_node* list, int skip) {
  const int length = mpp_count_int_list(list);
  out->items = mpp_alloc_of<int>(MPP_POOL_MPPID, length + 1);
  out->capacity = length + 1;
  out->count = 0;
  if (out->items == nullptr) return;
  mpp_int_node* expanders = nullptr;
  for (; list != nullptr; list = list->next) {
    if (list->value == skip) continue;
    out->items[out->count++] = list->value;
    const mpp_cell_t* cell = mpp_cell[list->value];
    out->mcells += cell->mcells;
    // Collected as a set, so an expander shared by two cells counts once in second.
    place_all(&expanders, cell->exp_inputs);
  }
  out->second = mpp_count_int_list(expanders);
  mpp_free_int_list(&expanders);
}

void mpp_int_list_to_packing_cost(mpp_packing_cost* cost, const mpp_int_node* group, int local, int partner) {
  if (cost == nullptr) {
    mpp_internal(MPP_I_TEXT, kUnit, "NULL packing cost structure");
    return;
  }
  mpp_int_node *e = nullptr, *in = nullptr, *x = nullptr, *j = nullptr;
  *cost = mpp_packing_cost{};
  cost->count = mpp_count_int_list(group);
  cost->cells = mpp_alloc_of<int>(MPP_POOL_INT, cost->count > 0 ? cost->count : 1);
  int mcells = 0, n = 0;
  for (const mpp_int_node* g = group; g != nullptr; g = g->next, ++n) {
    const mpp_cell_t* cell = mpp_cell[g->value];
    // If the array could not be had, the totals are still worked out.
    if (cost->cells != nullptr) cost->cells[n] = g->value;
    mcells += cell->mcells;
    place_all(&e, cell->exp_inputs);
    place_all(&in, cell->inputs);
  }
  cost->extra_mcells = mcells - 1;
  const mpp_cell_t* l = mpp_cell[local];
  // A local cell in a clique is measured as the whole clique, otherwise by its own lists; its
  // local_cells are added in both cases.
  if (l->clique != nullptr) {
    for (int k = 0; k < l->clique->members.count; ++k) place_all(&x, mpp_cell[l->clique->members.items[k]]->exp_inputs);
    place_all(&j, l->clique->in);
  } else {
    place_all(&x, l->exp_inputs);
    place_all(&j, l->inputs);
  }
  for (int k = 0; k < l->local_cells.count; ++k) {
    place_all(&x, mpp_cell[l->local_cells.items[k]]->exp_inputs);
    place_all(&j, mpp_cell[l->local_cells.items[k]]->inputs);
  }
  const mpp_cell_t* p = mpp_cell[partner];
  if (e != nullptr) {
    cost->exps = mpp_count_int_list(e);
    // Emptied because clique_expanders reuses e as its scratch set.
    mpp_free_int_list(&e);
    const int local_exps = mpp_count_int_list(x);
    cost->exps_over_local = cost->exps - local_exps;
    const int partner_exps = p->clique != nullptr ? clique_expanders(p->clique, &e) : p->exp_inputs.count;
    // With 4 local, 3 partner and 5 distinct expanders in the group, 1 is over local and 4 + 3 - 5
    // = 2 are saved.
    cost->exps_saved = local_exps + partner_exps - cost->exps;
  }
  cost->inputs = mpp_count_int_list(in);
  const int local_inputs = mpp_count_int_list(j);
  cost->inputs_over_local = cost->inputs - local_inputs;
  const int partner_inputs = p->clique != nullptr ? p->clique->in.count : p->inputs.count;
  cost->inputs_saved = local_inputs + partner_inputs - cost->inputs;
  // Does nothing if e was already emptied above.
  mpp_free_int_list(&e);
  mpp_free_int_list(&in);
  mpp_free_int_list(&x);
  mpp_free_int_list(&j);
}
