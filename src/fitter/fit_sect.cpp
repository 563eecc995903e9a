// Section partitioning: on parts whose rows are divided into column sections,
// every cell of a row gets one section of that row.  The cliques are settled
// first (pins with a fixed column decide, over-full sections split their user
// cliques), then one "Sections of Chip" problem with a chip per section and a
// slot per row is solved and read back.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fitter/fit_bme_walk.h"

namespace w = fit_bme_walk;

namespace {


// Loads per (row, section) of the clique load check.
struct load_table {
  int sections;
  // Flat storage with an unused row 0 and section 0, so both indexes can count from 1 as elsewhere
  // in the fitter.
  std::vector<long long> v;
  load_table(int rows, int sections_) : sections(sections_), v(static_cast<std::size_t>((rows + 1) * (sections_ + 1)), 0) {}
  // With two sections, at(3, 1) is element 3 * 3 + 1 = 10. There is no range check, so callers
  // must test row and section first.
  long long& at(int row, int section) { return v[static_cast<std::size_t>(row * (sections + 1) + section)]; }
};

// Tells which clique members add their own cells to the load. Members that already have a column
// are left out because the load check takes column use from the column records.
bool counted(const fit_cell* m) { return m->bme->col == 0 && !fit_bme_is_paired(m) && !fit_bme_is_ram_cell(m); }

}  // namespace

// Works out how many cells the solver may put in one section of a row: the largest of several
// needs, plus some extra room, but never more than an equal share of the row. With 200 cells per
// row, two sections, a demand of 150, a minimum of 50 and extra room of 10, the needs are 151 / 2
// = 75 and 200 * 50 / 200 = 50, so the limit is 75 + 10 = 85, below the cap of 100.
int fit_bme_soft_mc_per_row_section(int row, int section) {
  long long total = 1, in_s = 0;
  for (fit_cell* const* p = fit_bme_row_rec(row)->members.data(); *p != nullptr; ++p) {
    total += fit_bme_mc_demand(*p);
    if ((*p)->bme->section == section) in_s += fit_bme_mc_demand(*p);
  }
  const int sections = std::max(1, fit_bme_chip.max_section);
  long long limit = std::max(in_s, total / sections);
  // Dividing by 200 takes the percentage of half a row, not of the whole row.
  limit = std::max<long long>(limit, static_cast<long long>(fit_bme_cells_per_row) * fit_min_section_utilization / 200);
  // A clique that is spread or not split by row raises the limit to its member count, so that it
  // could go into the section whole. Its row is judged by its first member alone.
  w::cliques([&](fit_cell* q, int) {
    if (q->members == nullptr || q->members[0] == nullptr || q->members[0]->bme->row != row) return;
    if (q->bme->spread || !q->bme->row_split) limit = std::max<long long>(limit, q->member_count);
  });
  limit += static_cast<long long>(fit_bme_cells_per_row) * fit_min_extra_room_per_section / 200;
  return static_cast<int>(std::min<long long>(limit, fit_bme_cells_per_row / sections));
}

// Hands the sections already decided to the solver as fixed chips. Core cells without a section
// are left as they are for the solver to place; periphery cells that are not outputs with a row
// and a valid section go to chip 0. Must run after the cliques have passed their sections on to
// their members.
void fit_bme_get_section_assign(agp_instance* inst) {
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c)) return;
    agp_cell* a = c->bme->agp_section_cell;
    const int s = c->bme->section;
    if (w::is_periphery(c)) {
      if ((c->rdfbits & RDFOUT) != 0 && c->bme->row != 0 && s > 0 && s <= inst->nchips) {
        a->chip = inst->chips[s];
        a->flags |= AGP_FIXED;
      } else {
        a->chip = inst->chips[0];
      }
    } else if (fit_bme_is_ram_cell(c)) {
      // RAM cells are pinned to chip 1 whatever their section says.
      a->chip = inst->chips[1];
      a->flags |= AGP_FIXED | AGP_ALWAYS_EXTERNAL;
    } else if (s > 0 && s <= inst->nchips) {
      a->chip = inst->chips[s];
      a->flags |= AGP_FIXED;
    }
  });
}

// Reads the solver's chips back into the cells. Paired cells were not given to the solver, so a
// carry partner or packed dual takes its section from the cell that was.
void fit_bme_get_section_result_from_agp(agp_instance* inst) {
  for (int k = 1; k <= inst->ncells; ++k) {
    const agp_cell* a = inst->cells[k];
    if (a->chip == nullptr) continue;
    fit_cell* c = Single_Cell_List[a->fitter_id];
    c->bme->section = a->chip->id;
    if (c->carry_partner != nullptr && c->carry_partner->bme != nullptr) c->carry_partner->bme->section = a->chip->id;
    if (c->packed_dual != nullptr && c->packed_dual->bme != nullptr) c->packed_dual->bme->section = a->chip->id;
  }
  // This recount serves only the debug lines, which set the cells in each row against the soft
  // limit. Rows beyond the slot table show a limit of 0.
  const int rows = fit_bme_rows(), sections = fit_bme_chip.max_section;
  load_table count(rows, sections);
  w::cells([&](fit_cell* c) {
    if (!w::is_core(c)) return;
    const int r = c->bme->row, s = c->bme->section;
    if (r > 0 && r <= rows && s > 0 && s <= sections) ++count.at(r, s);
  });
  for (int s = 1; s <= sections && s <= inst->nchips; ++s) {
    std::string text;
    for (int r = 1; r <= rows; ++r) {
      char item[32];
      const int limit = r < inst->slot_capacity ? inst->chips[s]->limits[r].mcells : 0;
      std::snprintf(item, sizeof item, " %3lld/%-3d", count.at(r, s), limit);
      text += item;
    }
    fit_vdebug("Section %d soft mc:%s", s, text.c_str());
  }
}

// Gives each cell without a section the section of the first periphery cell it feeds that has a
// user column; later ones are not looked at. The mark records that the section came from a pin,
// which lets the clique steps give it up again.
int fit_bme_assign_cells_section() {
  w::cells([](fit_cell* c) {
    mdp_AdvanceClock();
    if (c->bme->section != 0) return;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_cell* p = *o;
      if (!w::is_periphery(p) || p->bme == nullptr || p->bme->user_col <= 0) continue;
      c->bme->section = fit_bme_section_of_col(p->bme->user_col);
      c->mark = 1;
      return;
    }
  });
  return 1;
}

// Tests whether a null-terminated member list could sit in a single section: no two members with
// different sections, and enough cells, clocks and control lines. Sections 1, 0, 2 fail, since 0
// means undecided and 1 and 2 disagree.
int fit_bme_clique_legal_in_section(fit_cell* const* members) {
  int s = 0;
  long long demand = 0;
  for (fit_cell* const* p = members; *p != nullptr; ++p) {
    demand += fit_bme_mc_demand(*p);
    const int ms = (*p)->bme->section;
    if (ms <= 0) continue;
    if (s != 0 && ms != s) return 0;
    s = ms;
  }
  // Without a section from the members, the column count of section 1 stands in for the others.
  if (s == 0) s = 1;
  const int cols = fit_bme_cols_per_section(s);
  if (static_cast<long long>(cols) * fit_bme_max_mc() < demand) return 0;
  // A clique kept in one section brings all its registers' clocks, clears
  // and loads to that section's LABs: one with more than they have cannot
  // be placed whole (a bidirectional pin's readers each cleared by its own
  // signal), so it is split, as one with too many cells is.
  std::set<int> clocks;
  std::vector<fit_bme_controls> controls;
  for (fit_cell* const* p = members; *p != nullptr; ++p) {
    const fit_bme_cell& b = *(*p)->bme;
    if (b.clk_index != 0) clocks.insert(b.clk_index);
    controls.push_back({fit_bme_clr_aload_value(*p), b.aload_index});
  }
  // Clocks are counted once per distinct index, and index 0 is not counted. Two clocks per LAB and
  // four columns allow eight; a part reporting no LAB clocks skips this test.
  if (fit_bme_lab_clocks() > 0 && static_cast<int>(clocks.size()) > fit_bme_lab_clocks() * cols) return 0;
  const int lines = fit_bme_lab_clears() + fit_bme_lab_aloads();
  if (lines > 0 && !fit_bme_controls_fit_labs(controls, cols, lines, fit_bme_lab_aloads())) return 0;
  return 1;
}

// Derives each clique's section from its members, keeping sections that came from pins apart from
// the rest. Returns 2 if a clique that is not a user clique has members with conflicting logic
// sections; a user clique in that state is split instead.
int fit_bme_assign_clique_to_section() {
  int answer = 1;
  const int max_section = fit_bme_chip.max_section;
  w::cliques([&](fit_cell* q, int) {
    mdp_AdvanceClock();
    fit_bme_clique& b = *q->bme;
    b.section = 0;
    if (b.section_split) return;
    int pin_s = 0, logic_s = 0;
    bool pin_conflict = false, logic_conflict = false;
    w::members(q, [&](fit_cell* m) {
      const int s = m->bme->section;
      if (s <= 0) return;
      if (s > max_section) {
        fit_internal(FIT_I_ASSERT_CELL, "cell->bme->section <= max_section", __LINE__, fit_source_name(__FILE__),
                     m->name);
        return;
      }
      int& target = m->mark ? pin_s : logic_s;
      bool& conflict = m->mark ? pin_conflict : logic_conflict;
      if (target != 0 && target != s) conflict = true;
      if (target == 0) target = s;
    });
    if (logic_conflict) {
      if (fit_bme_user_clique(q)) {
        fit_init_create_hw_cliques(q, 0, 1, 1);
      } else {
        b.assign_error = 1;
        answer = 2;
      }
      return;
    }
    // Logic wins over pins: when pins disagree with each other or with the logic, the marked
    // members lose their section and the clique takes the logic's, which may be 0. Pins in
    // sections 1 and 2 with no logic section leave the clique free.
    if (pin_conflict || (pin_s != 0 && logic_s != 0 && pin_s != logic_s)) {
      w::members(q, [](fit_cell* m) {
        if (m->mark) {
          m->bme->section = 0;
          m->mark = 0;
        }
      });
      b.section = logic_s;
    } else if (logic_s == 0 && pin_s != 0) {
      b.section = pin_s;
      // Marks the clique as placed by pins alone, so that the second relief pass may release it.
      q->mark = 1;
    } else {
      b.section = logic_s;
    }
  });
  return answer;
}

// Checks the load of every row and section and releases cliques where it is too high. Returns 0 if
// all fit untouched, 1 if something was released and the sections must be derived again, and 2 if
// a section is still too full.
int fit_bme_clique_legal_section() {
  const int rows = fit_bme_rows(), sections = std::max(1, fit_bme_chip.max_section);
  const long long cap = fit_bme_cells_per_row / sections;
  load_table load(rows, sections);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= fit_bme_columns(); ++c) {
      const int s = fit_bme_section_of_col(c);
      if (s >= 1 && s <= sections) load.at(r, s) += fit_bme_col_rec(r, c)->mcell_count;
    }
  w::cliques([&](fit_cell* q, int) {
    const int s = q->bme->section;
    if (q->bme->section_split || s <= 0 || s > sections) return;
    w::members(q, [&](fit_cell* m) {
      if (counted(m) && m->bme->row > 0 && m->bme->row <= rows) load.at(m->bme->row, s) += m->mcells_needed;
    });
  });
  int answer = 0;
  // Releases the clique with the largest share in this row and section until the load fits. With a
  // cap of 50, a load of 70 and shares of 12 and 25, the 25 goes first and leaves 45. A clique
  // must have a share above 0 to be chosen, so every round lowers the load and the loop ends.
  auto relieve = [&](int r, int s, bool pin_pass) {
    while (load.at(r, s) > cap) {
      fit_cell* best = nullptr;
      long long best_sum = 0;
      w::cliques([&](fit_cell* q, int) {
        if (q->bme->section_split || q->bme->section != s) return;
        if (pin_pass ? !q->mark : !fit_bme_user_clique(q)) return;
        long long sum = 0;
        w::members(q, [&](fit_cell* m) { sum += counted(m) && m->bme->row == r ? m->mcells_needed : 0; });
        if (sum > best_sum) {
          best = q;
          best_sum = sum;
        }
      });
      if (best == nullptr) return;
      fit_init_create_hw_cliques(best, 0, 1, 1);
      best->bme->section = 0;
      if (pin_pass) best->mark = 0;
      answer = 1;
      // A clique can reach over several rows, so its load is taken off each of them. Clearing the
      // members' sections as well keeps the next round from deriving the same section again.
      w::members(best, [&](fit_cell* m) {
        if (pin_pass) m->mark = 0;
        if (!counted(m)) return;
        if (m->bme->row > 0 && m->bme->row <= rows) load.at(m->bme->row, s) -= m->mcells_needed;
        m->bme->section = 0;
      });
    }
  };
  // User cliques are split in all rows first; pin-placed cliques are released only for the
  // overload that remains.
  for (int r = 1; r <= rows; ++r)
    for (int s = 1; s <= sections; ++s) relieve(r, s, false);
  for (int r = 1; r <= rows; ++r)
    for (int s = 1; s <= sections; ++s) relieve(r, s, true);
  for (int r = 1; r <= rows; ++r)
    for (int s = 1; s <= sections; ++s)
      if (load.at(r, s) > cap) return 2;
  return answer;
}

void fit_bme_assign_clq_members_section() {
  w::cliques([](fit_cell* q, int) {
    if (q->bme->section_split || q->bme->section <= 0) return;
    w::members(q, [&](fit_cell* m) { m->bme->section = q->bme->section; });
  });
}

int fit_bme_init_section_cliques(int split_all) {
  // The marks must start at 0, because from here on a set mark means that the section came from a
  // pin.
  w::cells([](fit_cell* c) { c->mark = 0; });
  w::cliques([](fit_cell* q, int) { q->mark = 0; });
  int result = fit_bme_assign_cells_section();
  w::cliques([&](fit_cell* q, int) {
    // Runs after the cells have their pin sections, since the legality test compares the members'
    // sections.
    if (q->bme->section_split || q->bme->hw_split_done || !fit_bme_user_clique(q)) return;
    if (split_all || !fit_bme_clique_legal_in_section(q->members)) fit_init_create_hw_cliques(q, 0, 1, 1);
  });
  fit_bme_sort_cliques();
  // Each release changes what the cliques derive from their members, so both steps repeat until a
  // check releases nothing or fails.
  for (;;) {
    if (fit_bme_assign_clique_to_section() != 1) {
      result = 2;
      break;
    }
    const int legal = fit_bme_clique_legal_section();
    if (legal == 2) result = 2;
    if (legal != 1) break;
  }
  if (result == 1) fit_bme_assign_clq_members_section();
  return result;
}

void fit_bme_init_agp_section_cliques(agp_instance* instance) {
  w::init_agp_cliques(
      instance, 2, [](fit_cell* q) { return !q->bme->section_split; },
      [](fit_cell* q) -> agp_clique*& { return q->bme->agp_section_clique; });
}

// Returns 1 on success, 2 if the solver finds no assignment and 3 if the cliques could not be
// settled. In the last case the problem is still set up and cleaned up, but not solved.
int fit_bme_partition_sections(int tpr_on) {
  int n = 0;
  w::cells([&](fit_cell* c) { n += !fit_bme_is_paired(c); });
  const int rows = fit_bme_rows(), sections = fit_bme_chip.max_section, max_mc = fit_bme_max_mc();
  agp_instance* inst = agp_init(n, fit_bme_count_max_cliques(), sections,
                                max_mc * fit_bme_cols_per_section(1) * rows, 0, "Sections of Chip");
  fit_bme_chip.section_agp = inst;
  fit_bme_set_agp_options(2, inst, tpr_on);
  fit_bme_init_agp_cells(2, inst, tpr_on);
  fit_bme_agp_problem(inst, 'S', 0);
  fit_bme_set_secondary_signals(2);
  fit_bme_set_ram_inputs(2);
  int result = fit_bme_init_section_cliques(0) == 1 ? 1 : 3;
  fit_bme_get_section_assign(inst);
  fit_bme_init_agp_section_cliques(inst);
  for (int k = 1; k <= sections; ++k) {
    const int cols = fit_bme_cols_per_section(k);
    // Slots beyond the instance's table hold no cell: only the slots it has get limits.
    for (int h = 1; h <= rows && h < inst->slot_capacity; ++h) {
      agp_slot_limits& l = inst->chips[k]->limits[h];
      l.hard_mcells = max_mc * cols;
      // Reads the sections of the row's cells, so the cliques must be settled before the limits
      // are filled in.
      l.mcells = fit_bme_soft_mc_per_row_section(h, k);
      l.expanders = fit_ddf.hdr.MaxExp * cols;
      l.inputs = fit_ddf.hdr.MaxLABIn * cols;
      l.bidir_source = 0;
      l.oe_source = 0;
      l.cell_capacity = max_mc * cols;
      l.clock = fit_bme_lab_clocks() * cols;
      l.preset = 0;
      l.aload = fit_bme_lab_aloads() * cols;
      // Clears and loads share one combined limit beside the separate one for loads. With two
      // clears and one load per LAB and four columns, this is 12 and aload is 4.
      l.clear_aload = (fit_bme_lab_clears() + fit_bme_lab_aloads()) * cols;
      l.ce = 0;
      l.pterms = 500;
      l.exp_chain = 0;
      l.ram_bits = fit_ddf.ram_hdr.max_bits;
      l.ram_input = fit_ddf.ram_hdr.ram_columns;
    }
  }
  mdp_AdvanceClock();
  agp_final_init(inst, 0);
  if (result == 1 && agp_assign_all_cells(inst, nullptr) == 0) result = 2;
  if (result == 1) {
    fit_bme_get_section_result_from_agp(inst);
    fit_bme_share_section_controls();
  }
  // The result has to be read before this point. Afterwards the instance pointer and the cells'
  // links to it are dropped, so nothing refers to a finished problem.
  agp_cleanup(inst);
  fit_bme_chip.section_agp = nullptr;
  w::forget_agp(2);
  if (result == 1) fit_bme_check_lender_borrower("section", 1);
  return result;
}

// With at most one section there is nothing to solve: every cell gets section 1 and the call
// reports success.
int fit_bme_partition_sections_main(int tpr_on) {
  if (fit_bme_chip.max_section <= 1) {
    w::cells([](fit_cell* c) { c->bme->section = 1; });
    return 1;
  }
  return fit_bme_partition_sections(tpr_on);
}
