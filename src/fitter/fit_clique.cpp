// Cliques: cells placed together as one unit.  User cliques and
// lender/borrower chains join transitively into one group; on row/column
// parts an output cell that also feeds logic groups its source with the
// cells it feeds; a group can be split into one hardware clique per chain.

#include <cstring>

#include "fitter/fit_internal.h"

// Gathers cells into group records held in Clique_Cell_List; a grouped cell's clique field points
// to its group, while a cell whose clique is itself stands alone. fit_init_cliques drives the
// work: one pass over Single_Cell_List follows chains and user cliques, a second one, on
// row/column parts, joins drivers with their readers, and then each group sums up its members. The
// builders collect into the one shared vector, so only one group can be open at a time until
// close_group copies it out. fit_clique_index counts the closed groups and is also the slot of the
// next one. fit_init_create_hw_cliques works on a finished group and appends further ones.
int fit_clique_index = 0, fit_clique_cell_list_alloc_size = 0;

namespace {

// The members of the group being built; it grows with the design.
std::vector<fit_cell*> members;

// The bme part is allocated only under this mask, which is why other functions test g->bme before
// they use it.
fit_cell* new_group() {
  fit_cell* g = fit_new_cell_record();
  if (fit_mask_any(0x80000)) g->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
  return g;
}

void free_group(fit_cell** g) { fit_free_cell_record(g); }

void grow_clique_list(int entries) {
  auto* grown = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(entries) * sizeof(fit_cell*)));
  if (grown == nullptr) {
    fit_msg(FIT_F_NO_MEMORY, entries * static_cast<int>(sizeof(fit_cell*)));
    return;
  }
  // The old list is copied and released only once the new one exists, so a failed allocation
  // leaves list and size as they were. The copy takes the whole old size, so entries must not be
  // smaller than that.
  if (Clique_Cell_List != nullptr)
    std::memcpy(grown, Clique_Cell_List, static_cast<std::size_t>(fit_clique_cell_list_alloc_size) * sizeof(fit_cell*));
  fit_free(&Clique_Cell_List);
  Clique_Cell_List = grown;
  fit_clique_cell_list_alloc_size = entries;
}

// Only the shared vector changes here; the caller has to set m->clique itself.
void append_member(fit_cell* g, fit_cell* m) {
  (void)g;
  members.push_back(m);
}

void close_group(fit_cell* g) {
  g->members = fit_pool_copy(members);
  g->member_count = static_cast<int>(members.size());
  members.clear();
}

bool is_chain_head(const fit_cell* c) { return c->borrower != nullptr && c->lender == nullptr; }

// A chain walked from one end to the other and back must end where it began.
void check_chain(fit_cell* start, bool from_head) {
  fit_cell* c = start;
  // One counter bounds both walks, so links that form a ring end in a finite number of steps
  // instead of hanging.
  int guard = 0;
  while ((from_head ? c->borrower : c->lender) != nullptr && ++guard < 1000000) c = from_head ? c->borrower : c->lender;
  while ((from_head ? c->lender : c->borrower) != nullptr && ++guard < 2000000) c = from_head ? c->lender : c->borrower;
  if (c != start) {
    char text[64];
    std::snprintf(text, sizeof text, "lender/borrower set wrong for rdf %d", start->rdf_id);
    fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), text);
  }
}

// A grouped cell's mark lives on its group record, so marking one member marks them all.
fit_cell* mark_holder(const fit_cell* c) { return c->clique != c ? c->clique : const_cast<fit_cell*>(c); }

}  // namespace

// --- Marks ---------------------------------------------------------------------------------

void fit_bme_clique_clear_mark() {
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p) (*p)->mark = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) (*p)->mark = 0;
}

void fit_bme_clique_add_mark(fit_cell* c) { mark_holder(c)->mark = 1; }

int fit_bme_clique_cell_marked(const fit_cell* c) { return mark_holder(c)->mark; }

// A marked group counts with all its members, even if only one was marked: a marked group of three
// and two marked lone cells give 5.
int fit_bme_clique_count_mark() {
  int n = 0;
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p)
    if ((*p)->mark) n += (*p)->member_count;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->clique == *p && (*p)->mark) ++n;
  return n;
}

// Returns 1 when no lone cell is marked and at most one group is, which includes the case of no
// marks at all.
int fit_bme_clique_mark_in_1clique() {
  int groups = 0;
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p) groups += (*p)->mark != 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->clique == *p && (*p)->mark) return 0;
  return groups <= 1 ? 1 : 0;
}

// --- Building --------------------------------------------------------------------------------

int fit_init_clique_borrower(fit_cell* c, fit_cell* g) {
  if (c->lender == nullptr && c->borrower == nullptr) return 0;
  fit_cell* head = c;
  // Starting from the head takes in the whole chain, whichever member was passed.
  for (int guard = 0; head->lender != nullptr && guard < 1000000; ++guard) head = head->lender;
  int added = 0;
  for (fit_cell* m = head; m != nullptr; m = m->borrower) {
    // Skipping cells that already have a group also ends the mutual recursion with
    // fit_init_clique_user.
    if (m->clique != m) continue;
    m->clique = g;
    append_member(g, m);
    added = 1;
    // This makes the grouping transitive: if A lends to B, and B shares a user clique with C, then
    // A, B, C and the rest of C's chain all land in g.
    fit_init_clique_user(m, g);
  }
  return added;
}

int fit_init_clique_user(fit_cell* c, fit_cell* g) {
  // A cell already in g may go on, because the chain walk assigns the group before it calls here;
  // a cell of another group is refused.
  if (c->clique_id == 0 || (c->clique != c && c->clique != g)) return 0;
  if (!fit_is_record(c->clique_id, DBRT_CLIQUE)) return 0;
  const auto* q = db_rec<db_clique>(c->clique_id);
  const std::int32_t* ids = db_tail<std::int32_t>(q);
  int added = 0;
  for (int k = 0; k < q->cnt && ids[k] != 0; ++k) {
    fit_cell* m = fit_cell_of_rdf(ids[k]);
    if (m == nullptr || m->clique != m) continue;
    // A packed cell with a dual is not listed as a member here, though its clique is set to g for
    // now; fit_init_cliques later points it back to itself.
    if (!(fit_is_packed(m) && m->packed_dual != nullptr)) {
      append_member(g, m);
      added = 1;
    }
    m->clique = g;
    fit_init_clique_borrower(m, g);
  }
  return added;
}

void fit_init_add_to_bidir_clique(fit_cell* g, fit_cell* x) {
  fit_cell* h = x->clique;
  if (h != x && h != g) {
    if (h->bme != nullptr) {
      // The old group keeps its member list although its cells move to g. With row_split and
      // col_split both set, the closing check in fit_init_cliques passes over it.
      h->bme->col_split = h->bme->row_split = h->bme->section_split = 1;
      h->bme->hw_split_done = 1;
    }
    for (fit_cell** m = h->members; m != nullptr && *m != nullptr; ++m) {
      // Pin cells stay where they are, and a mark means the cell or its group was already handled.
      if (fit_is_pin_cell(*m) || fit_bme_clique_cell_marked(*m)) continue;
      (*m)->clique = g;
      append_member(g, *m);
    }
  } else if (h == x && !fit_is_pin_cell(x) && !fit_bme_clique_cell_marked(x)) {
    x->clique = g;
    append_member(g, x);
  }
  fit_bme_clique_add_mark(x);
}

// The smaller of two LABs' worth of macrocells and a quarter of a row. With MaxMC 8, ten columns
// give min(16, 80/4) = 16, and six columns give min(16, 48/4) = 12.
int fit_bidir_clique_limit() {
  const int product = fit_ddf.aux_hdr.columns * fit_hdr().MaxMC;
  return 2 * fit_hdr().MaxMC < product / 4 ? 2 * fit_hdr().MaxMC : product / 4;
}

int fit_init_bidir_clique(fit_cell* c, fit_cell* g) {
  // A Basalt pin's read-back reaches no other row: readers left without a
  // relay (fit_lcell_basalt_bidir) stay in the driver's row, as many as it holds.
  const int limit =
      fit_is_basalt() ? fit_ddf.aux_hdr.columns * fit_hdr().MaxMC + 1 : fit_bidir_clique_limit();
  fit_cell* s = c->ilist[0];
  fit_bme_clique_clear_mark();
  fit_bme_clique_add_mark(s);
  for (fit_cell** o = c->olist; *o != nullptr; ++o) fit_bme_clique_add_mark(*o);
  // A trial count before anything changes: whole groups are counted because joining one brings in
  // its members. The cell is turned down if the total reaches the limit, if there is nothing to
  // join, or if one group holds everything already.
  const int marked = fit_bme_clique_count_mark();
  if (marked >= limit || marked <= 1 || fit_bme_clique_mark_in_1clique()) return 0;
  // The trial marks must go, since fit_init_add_to_bidir_clique would take them as cells already
  // handled and add none.
  fit_bme_clique_clear_mark();
  for (fit_cell** o = c->olist; *o != nullptr; ++o) {
    if (g->bme != nullptr) g->bme->col_split = 1;
    fit_init_add_to_bidir_clique(g, *o);
  }
  fit_init_add_to_bidir_clique(g, s);
  return 1;
}

int fit_clique_contains_packed_reg(const fit_cell* g) {
  if (g == nullptr) return 0;
  for (fit_cell** m = g->members; m != nullptr && *m != nullptr; ++m)
    if ((*m)->packed_dual != nullptr) return 1;
  return 0;
}

int fit_cell_feeds_packed_reg_clique(const fit_cell* c) {
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
    if ((*o)->packed_dual != nullptr || ((*o)->clique != *o && fit_clique_contains_packed_reg((*o)->clique))) return 1;
  return 0;
}

// Merges the members' input lists into one without duplicates, for example 2,5 and 2,7 into 2,5,7.
// This needs each list to be in ascending secondary_index order.
void fit_init_clique_member_ilist(fit_cell* g) {
  std::vector<fit_cell**> heads;
  for (fit_cell** m = g->members; *m != nullptr; ++m)
    if ((*m)->ilist != nullptr && *(*m)->ilist != nullptr) heads.push_back((*m)->ilist);
  std::vector<fit_cell*> merged;
  for (;;) {
    fit_cell* smallest = nullptr;
    for (fit_cell** h : heads)
      if (*h != nullptr && (smallest == nullptr || (*h)->secondary_index < smallest->secondary_index)) smallest = *h;
    if (smallest == nullptr) break;
    merged.push_back(smallest);
    // Each list standing at the chosen cell moves on, so a shared input enters once; only the
    // local pointers advance, not the members' own lists.
    for (fit_cell**& h : heads)
      while (*h != nullptr && *h == smallest) ++h;
  }
  g->ilist = fit_pool_copy(merged);
  g->ilist_count = static_cast<int>(merged.size());
}

void fit_init_clique_member_shrlst(fit_cell* g) {
  std::vector<std::int32_t> numbers;
  for (fit_cell** m = g->members; *m != nullptr; ++m)
    for (std::int32_t* e = (*m)->shared_exps; e != nullptr && *e != 0; ++e) {
      bool seen = false;
      for (std::int32_t n : numbers) seen = seen || n == *e;
      if (!seen) numbers.push_back(*e);
    }
  g->shared_exps = fit_pool_copy(numbers);
  g->shared_exp_count = static_cast<int>(numbers.size());
}

void fit_init_clique_member(int k) {
  fit_cell* g = Clique_Cell_List[k];
  // The sums add onto the group's fields, so this must run only once per record.
  for (fit_cell** m = g->members; *m != nullptr; ++m) {
    g->pins_needed += (*m)->pins_needed;
    g->mcells_needed += (*m)->mcells_needed;
    g->inputs_needed += (*m)->inputs_needed;
    g->min_opin += (*m)->min_opin;
    g->max_opin += (*m)->max_opin;
    g->exp_count += (*m)->exp_count;
    g->rdfbits |= (*m)->rdfbits & (RDFSYN | RDFASY);
  }
  // The index ties the group to its list slot, and fit_init_cliques checks members against it.
  g->secondary_index = k;
  fit_init_clique_member_ilist(g);
  fit_init_clique_member_shrlst(g);
}

namespace {

// Estimates the groups needed, to size the list; cliques and chains that join make the real number
// smaller. Chains are checked from both ends on the way.
int count_groups() {
  int n = 0;
  for (std::int32_t q = db_find_next_clique(0, fit_part_record_id); q != 0; q = db_find_next_clique(q, fit_part_record_id)) ++n;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (is_chain_head(c) && c->clique_id == 0) ++n;
    if (fit_is_row_col() && (c->rdfbits & (RDFOUT | FIT_RDF_IOREG)) && c->olist_count > 0 && c->ilist_count > 0) ++n;
    if (is_chain_head(c)) check_chain(c, true);
    if (c->lender != nullptr && c->borrower == nullptr) check_chain(c, false);
  }
  return n;
}

fit_cell* open_group() {
  fit_cell* g = new_group();
  Clique_Cell_List[fit_clique_index] = g;
  members.clear();
  return g;
}

bool bidir_candidate(fit_cell* c) {
  if (!(c->rdfbits & (RDFOUT | FIT_RDF_IOREG)) || c->olist == nullptr || c->olist[0] == nullptr) return false;
  if (c->ilist == nullptr || c->ilist[0] == nullptr) return false;
  // Cells the user has fixed to a row or column are not drawn into such a group.
  if (c->bme != nullptr && (c->bme->user_row > 0 || c->bme->user_col > 0)) return false;
  fit_cell* s = c->ilist[0];
  return !fit_clique_contains_packed_reg(s->clique != s ? s->clique : nullptr) && !fit_cell_feeds_packed_reg_clique(c);
}

}  // namespace

void fit_init_cliques() {
  fit_clique_index = 0;
  const int clique_count = count_groups();
  fit_free(&Clique_Cell_List);
  fit_clique_cell_list_alloc_size = clique_count + 2;
  Clique_Cell_List = static_cast<fit_cell**>(fit_alloc(static_cast<std::size_t>(clique_count + 2) * sizeof(fit_cell*)));
  fit_cell* g = nullptr;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    // A group that gained nothing stays open and is reused for the next cell.
    if (g == nullptr) g = open_group();
    int added = is_chain_head(c) ? fit_init_clique_borrower(c, g) : 0;
    if (!added) added = fit_init_clique_user(c, g);
    if (!added) continue;
    ++fit_clique_index;
    FIT_ASSERT(fit_clique_index <= clique_count);
    close_group(g);
    g = nullptr;
  }
  if (fit_is_row_col()) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      fit_cell* c = *p;
      if (!bidir_candidate(c)) continue;
      if (g == nullptr) {
        // Keeps one slot free behind the new group for the null that ends the list.
        if (fit_clique_index + 1 >= fit_clique_cell_list_alloc_size) grow_clique_list(fit_clique_cell_list_alloc_size + 30);
        g = open_group();
      }
      if (!fit_init_bidir_clique(c, g)) {
        members.clear();
        continue;
      }
      ++fit_clique_index;
      close_group(g);
      g = nullptr;
    }
  }
  // The last open group stayed empty, so its slot becomes the end of the list.
  if (g != nullptr) {
    free_group(&g);
    Clique_Cell_List[fit_clique_index] = nullptr;
  }
  // This has to precede the next loop, which gives each cell that is its own clique a member list
  // of one.
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (fit_is_packed(*p) && (*p)->packed_dual != nullptr) (*p)->clique = *p;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->clique != c) continue;
    c->members = static_cast<fit_cell**>(fit_mem_alloc(2 * sizeof(fit_cell*)));
    c->members[0] = c;
    c->member_count = 1;
  }
  for (int k = 0; k < fit_clique_index; ++k) fit_init_clique_member(k);
  for (int k = 0; k < fit_clique_index; ++k) {
    fit_cell* q = Clique_Cell_List[k];
    if (fit_is_row_col() && q->bme != nullptr && q->bme->row_split && q->bme->col_split) continue;
    for (fit_cell** m = q->members; *m != nullptr; ++m)
      if ((*m)->clique->secondary_index != k)
        fit_internal(FIT_I_ASSERT, "cell->clique->secondary_index == i", __LINE__, fit_source_name(__FILE__));
  }
}

void fit_init_create_hw_cliques(fit_cell* g, int drop_row, int drop_section, int drop_col) {
  if (g->bme == nullptr) return;
  g->bme->hw_split_done = 1;
  // The new chain groups get the opposite flags: drop_row 1 with the others 0 gives g 1,0,0 and
  // each chain group 0,1,1, so at each level just one of the two is split.
  g->bme->row_split = drop_row;
  g->bme->section_split = drop_section;
  g->bme->col_split = drop_col;
  int chains = 0;
  bool outside = false;
  for (fit_cell** m = g->members; *m != nullptr; ++m) {
    if (is_chain_head(*m)) ++chains;
    if ((*m)->lender == nullptr && (*m)->borrower == nullptr) outside = true;
  }
  // A group that is just one chain needs no further cliques; one chain plus an unchained cell
  // does.
  if (chains < 2 && !outside) return;
  // Makes room for all chains and the closing null before the loop writes any.
  if (fit_clique_index + chains + 1 >= fit_clique_cell_list_alloc_size)
    grow_clique_list(fit_clique_index + chains + 30);
  for (fit_cell** m = g->members; *m != nullptr; ++m) {
    if (!is_chain_head(*m)) continue;
    fit_cell* h = new_group();
    h->bme->row_split = !drop_row;
    h->bme->section_split = !drop_section;
    h->bme->col_split = !drop_col;
    h->bme->hw_clique = 1;
    members.clear();
    for (fit_cell* c = *m; c != nullptr; c = c->borrower) {
      members.push_back(c);
      // The cell's clique still points to g, so it belongs to both groups from here on.
      c->hw_clique = h;
    }
    close_group(h);
    Clique_Cell_List[fit_clique_index] = h;
    fit_init_clique_member(fit_clique_index);
    ++fit_clique_index;
    Clique_Cell_List[fit_clique_index] = nullptr;
  }
}
