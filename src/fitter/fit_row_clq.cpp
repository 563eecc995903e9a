// What forces a row before the row partitioner runs: cells next to pins fixed
// to a row, the members of a chain (one row per chain), and the cliques,
// each given a row as a whole or split into its hardware cliques; over-full
// rows are relieved by splitting their largest user cliques.  The cliques
// kept whole become the partitioner cliques of the row problem.

#include <algorithm>
#include <cstdlib>

#include "fitter/fit_bme_walk.h"
#include "genlib/ge_sort.h"
#include "mux/mux.h"

namespace w = fit_bme_walk;

namespace {

bool row_full(int row) { return fit_bme_row_rec(row)->mcell_count >= fit_bme_cells_per_row; }

// Places a cell in a row (column 0) when it has room.
bool place_in_row(fit_cell* c, int row) {
  if (row_full(row)) return false;
  fit_bme_place_cell(c, row, 0);
  return true;
}

// Follows the lender links back to the cell that has none. The guard bounds the walk, so links
// that form a loop still end it, at whichever cell was reached by then.
fit_cell* chain_head(fit_cell* c) {
  fit_cell* h = c;
  for (int guard = 0; h->lender != nullptr && guard < 1000000; ++guard) h = h->lender;
  return h;
}

// Places the unplaced members of c's chain in c's row, or records why not.
bool pull_chain(fit_cell* c) {
  // The caller must have given c a row above 0, since that row is what the other members are
  // measured against. A failure does not end the walk: each member that conflicts or finds no room
  // gets its own error, and members already placed stay placed.
  bool ok = true;
  fit_cell* head = chain_head(c);
  const int row = c->bme->row;
  for (fit_cell* m = head; m != nullptr; m = m->borrower) {
    if (m == c || fit_bme_is_paired(m)) continue;
    if (m->bme->row == 0) {
      if (!place_in_row(m, row)) {
        w::add_error(1008, m, head);
        ok = false;
      }
    } else if (m->bme->row != row) {
      w::add_error(1007, m, head);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

// Returns 1 when no conflict was met, else 2; an error does not stop the walk, so later cells are
// still checked. Rows forced by input pins come first, then chains spread the rows found so far,
// and output pins get only the cells still without a row.
int fit_bme_assign_cells_row() {
  int answer = 1;
  const bool feed_all = mux_horizontals_feed_every_row() != 0;
  if (!feed_all) {
    w::cells([&](fit_cell* c) {
      mdp_AdvanceClock();
      if (w::is_periphery(c) || fit_bme_is_paired(c)) return;
      for (fit_cell** f = c->ilist; f != nullptr && *f != nullptr; ++f) {
        const fit_cell* pin = *f;
        if (!w::is_periphery(pin) || pin->bme == nullptr || pin->bme->user_row <= 0) continue;
        const int r = pin->bme->user_row;
        // The first fixed input pin with room decides the row, and later pins can only agree or
        // conflict. With pins fixed to rows 2 and 3, the cell goes into row 2 and the second pin
        // records 1006. If row 2 is full, 1005 is recorded and row 3 may still take the cell, but
        // the answer stays 2.
        if (c->bme->row == 0) {
          if (place_in_row(c, r)) {
            fit_bme_lock_row(r);
          } else {
            w::add_error(1005, c, const_cast<fit_cell*>(pin));
            answer = 2;
          }
        } else if (c->bme->row != r) {
          w::add_error(1006, c, const_cast<fit_cell*>(pin));
          answer = 2;
        }
      }
    });
  }
  w::cells([&](fit_cell* head) {
    mdp_AdvanceClock();
    if (!fit_bme_is_chain_head(head)) return;
    int row = 0;
    for (fit_cell* m = head; m != nullptr; m = m->borrower) {
      if (m->bme->row <= 0) continue;
      if (row == 0) {
        row = m->bme->row;
      } else if (m->bme->row != row) {
        w::add_error(1007, m, head);
        answer = 2;
      }
    }
    // The answer is shared with the pass above and with the chains already seen, so after one
    // error no further chain is filled, though each is still checked for members in different
    // rows.
    if (answer != 1 || row == 0) return;
    for (fit_cell* m = head; m != nullptr; m = m->borrower)
      if (m->bme->row == 0 && !fit_bme_is_paired(m) && !place_in_row(m, row)) {
        w::add_error(1008, m, head);
        answer = 2;
      }
  });
  w::cells([&](fit_cell* c) {
    mdp_AdvanceClock();
    if (c->bme->row != 0 || w::is_periphery(c) || fit_bme_is_paired(c)) return;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_cell* pin = *o;
      if (!w::is_periphery(pin) || pin->bme == nullptr || pin->bme->user_row <= 0) continue;
      // The mark tells a row taken from an output pin apart from one forced by inputs or a chain;
      // fit_bme_assign_clique_to_row gives way on marked cells first. A full row is no error here:
      // the next output pin is tried, and the cell may stay unplaced.
      if (c->bme->row == 0 && place_in_row(c, pin->bme->user_row)) c->mark = 1;
      if (c->bme->row > 0 && (c->lender != nullptr || c->borrower != nullptr) && !pull_chain(c)) answer = 2;
      if (c->bme->row > 0) break;
    }
  });
  return answer;
}

// Takes a null-terminated list and returns 1 when one row could hold all of it: the RAM cells
// agree on ram_input, the rows already set agree, and the summed demand and RAM bits stay within a
// row's limits.
int fit_bme_clique_legal_in_row(fit_cell* const* members) {
  const bool feed_all = mux_horizontals_feed_every_row() != 0;
  int ram_input = -1, row = 0;
  long long demand = 0, bits = 0;
  bool conflict = false;
  for (fit_cell* const* p = members; *p != nullptr && !conflict; ++p) {
    const fit_cell* m = *p;
    demand += fit_bme_mc_demand(m);
    if (fit_bme_is_ram_cell(m) && m->bme->agp_row_cell != nullptr) {
      const agp_cell* a = m->bme->agp_row_cell;
      if (ram_input >= 0 && a->ram_input != ram_input) conflict = true;
      ram_input = a->ram_input;
      bits += a->size.ram_bits;
    }
    if (m->bme->row > 0) {
      if (row != 0 && m->bme->row != row) conflict = true;
      row = m->bme->row;
    }
    // When the horizontals do not feed every row, a placed input pin binds its reader to the pin's
    // row. An unplaced member reading a pin in row 2 thus conflicts with another member already in
    // row 3.
    if (!feed_all)
      for (fit_cell** f = m->ilist; f != nullptr && *f != nullptr; ++f) {
        const fit_cell* pin = *f;
        if ((pin->rdfbits & RDFINP) == 0 || pin->bme == nullptr || pin->bme->row <= 0) continue;
        if (row != 0 && pin->bme->row != row) conflict = true;
        if (row == 0) row = pin->bme->row;
      }
  }
  return !conflict && demand <= fit_bme_cells_per_row && bits <= fit_ddf.ram_hdr.max_bits ? 1 : 0;
}

// Orders by falling member count: for 8 against 3 members the result is 3 - 8 = -5, which puts the
// larger clique first.
int fit_bme_cmp_cliques(const void* a, const void* b) {
  const fit_cell* x = *static_cast<fit_cell* const*>(a);
  const fit_cell* y = *static_cast<fit_cell* const*>(b);
  return y->member_count - x->member_count;
}

void fit_bme_sort_cliques() {
  int n = 0;
  while (Clique_Cell_List != nullptr && Clique_Cell_List[n] != nullptr) ++n;
  if (n > 1) ge_qsort(Clique_Cell_List, static_cast<std::size_t>(n), sizeof(fit_cell*), fit_bme_cmp_cliques);
}

int fit_bme_assign_clique_to_row() {
  int answer = 1;
  w::cliques([&](fit_cell* q, int) {
    mdp_AdvanceClock();
    fit_bme_clique& b = *q->bme;
    // The row is worked out afresh on each call, because fit_bme_init_row_cliques calls this again
    // after cliques have been split.
    b.row = 0;
    if (b.row_split) return;
    int pin_row = 0, logic_row = 0;
    bool pin_conflict = false, logic_conflict = false;
    w::members(q, [&](fit_cell* m) {
      if (m->bme->row <= 0) return;
      // Rows from output pins and rows from logic are gathered apart, so a clash can be settled in
      // favour of the logic.
      int& r = m->mark ? pin_row : logic_row;
      bool& conflict = m->mark ? pin_conflict : logic_conflict;
      if (r != 0 && r != m->bme->row) conflict = true;
      if (r == 0) r = m->bme->row;
    });
    if (!pin_conflict && !logic_conflict && (pin_row == 0 || logic_row == 0 || pin_row == logic_row)) {
      if (logic_row != 0) {
        b.row = logic_row;
      } else if (pin_row != 0) {
        b.row = pin_row;
        q->mark = 1;
      }
      return;
    }
    if (fit_bme_user_clique(q)) {
      fit_init_create_hw_cliques(q, 1, 1, 1);
    } else if (logic_conflict) {
      b.assign_error = 1;
      answer = 2;
    } else {
      // Only pin-derived placements clash with the rest here, so those cells are taken out again.
      // With marked members in row 2 and unmarked ones in row 3, the clique gets row 3; with no
      // unmarked member placed, it is left with row 0, free for the partitioner.
      w::members(q, [](fit_cell* m) {
        if (m->mark && m->bme->row > 0) fit_bme_unplace_cell(m, 1);
      });
      b.row = logic_row;
    }
  });
  return answer;
}

// Returns 0 when every row fits, 1 when a clique was split and the rows must be assigned again,
// and 2 when a row is still over its limit. A row's load is its placed cells plus the unplaced
// members of the unsplit cliques bound to it.
int fit_bme_clique_legal_row() {
  const int rows = fit_bme_rows();
  const int cap = fit_bme_cells_per_row;
  for (int r = 1; r <= rows; ++r) fit_bme_row_rec(r)->clique_mcell_count = fit_bme_row_rec(r)->mcell_count;
  auto unplaced_count = [](fit_cell* q) {
    int n = 0;
    w::members(q, [&](fit_cell* m) { n += m->bme->row == 0 && !fit_bme_is_paired(m) && !fit_bme_is_ram_cell(m); });
    return n;
  };
  w::cliques([&](fit_cell* q, int) {
    if (q->bme->row_split || q->bme->row <= 0) return;
    fit_bme_row_rec(q->bme->row)->clique_mcell_count += unplaced_count(q);
  });
  int answer = 0;
  for (int r = 1; r <= rows; ++r) {
    int& load = fit_bme_row_rec(r)->clique_mcell_count;
    while (load > cap) {
      fit_cell* best = nullptr;
      w::cliques([&](fit_cell* q, int) {
        if (q->bme->row_split || q->bme->row != r || !fit_bme_user_clique(q)) return;
        // The strict comparison keeps the first of equals: of user cliques with 5, 7 and 7
        // members, the earlier 7 is split.
        if (best == nullptr || q->member_count > best->member_count) best = q;
      });
      if (best == nullptr) break;
      fit_init_create_hw_cliques(best, 1, 1, 1);
      load -= best->member_count;
      answer = 1;
    }
    w::cliques([&](fit_cell* q, int) {
      if (load <= cap || q->bme->row_split || q->bme->row != r || !q->mark || !fit_bme_user_clique(q)) return;
      q->bme->row = 0;
      w::members(q, [](fit_cell* m) {
        if (m->bme->row > 0 && !fit_bme_is_paired(m) && m->userpin == 0) fit_bme_unplace_cell(m, 1);
        m->mark = 0;
      });
      fit_init_create_hw_cliques(q, 1, 1, 1);
      load -= q->member_count;
      answer = 1;
    });
  }
  // Checked last, so a row still over the limit outweighs a split and returns 2, which ends the
  // caller's loop.
  for (int r = 1; r <= rows; ++r)
    if (fit_bme_row_rec(r)->clique_mcell_count > cap) return 2;
  return answer;
}

// Does not test for room itself, so it must follow a fit_bme_clique_legal_row that returned 0.
void fit_bme_assign_clq_members_row() {
  w::cliques([](fit_cell* q, int) {
    mdp_AdvanceClock();
    if (q->bme->row_split || q->bme->row <= 0) return;
    w::members(q, [&](fit_cell* m) {
      if (m->bme->row == 0 && !fit_bme_is_paired(m)) fit_bme_place_cell(m, q->bme->row, 0);
    });
  });
}

int fit_bme_init_row_cliques() {
  w::cells([](fit_cell* c) { c->mark = 0; });
  w::cliques([](fit_cell* q, int) { q->mark = 0; });
  int result = fit_bme_assign_cells_row();
  if (result == 1)
    w::cliques([&](fit_cell* q, int) {
      mdp_AdvanceClock();
      const bool carry = w::is_carry_clique(q);
      if (!carry && fit_bme_clique_legal_in_row(q->members)) return;
      // Carry cliques are split without being a failure, and a user clique that cannot share a row
      // is split too. Any other clique cannot be given up, so its failure makes the result 2.
      q->bme->row_split = q->bme->col_split = 1;
      if (!carry && !fit_bme_user_clique(q)) result = 2;
    });
  if (result == 1)
    w::cliques([](fit_cell* q, int) {
      const bool carry = w::is_carry_clique(q);
      if (q->bme->row_split && !carry && !q->bme->hw_split_done && fit_bme_user_clique(q))
        fit_init_create_hw_cliques(q, 1, 1, 1);
    });
  if (result == 1) fit_bme_sort_cliques();
  if (result == 1) {
    // A split changes which cliques bind cells to a row, so assignment and load check repeat until
    // nothing more is split or one of them fails.
    for (;;) {
      if (fit_bme_assign_clique_to_row() != 1) {
        result = 2;
        break;
      }
      const int legal = fit_bme_clique_legal_row();
      if (legal == 2) result = 2;
      if (legal != 1) break;
    }
  }
  if (result == 1) fit_bme_assign_clq_members_row();
  return result;
}

void fit_bme_init_agp_row_cliques(agp_instance* instance) {
  w::init_agp_cliques(
      instance, 1, [](fit_cell* q) { return !q->bme->row_split; },
      [](fit_cell* q) -> agp_clique*& { return q->bme->agp_row_clique; });
}
