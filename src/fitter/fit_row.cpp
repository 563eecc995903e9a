// Row partitioning: the "Rows of Chip" problem with one partitioner chip per
// row, its per-row limits (cells, expanders, secondary signals, output
// sources) and their relaxation after a failure, the repartition of the
// existing problem around a failed row, the check that each row can hold its
// chains and reach its input pins, and clearing the row assignment.

#include <algorithm>
#include <climits>
#include <string>

#include "fitter/fit_bme_walk.h"
#include "mux/mux.h"
#include "tpr/tpr.h"

namespace w = fit_bme_walk;

// Two of these are percentages of a row's cells. fit_extra_room_per_row carries state between
// tries: fit_bme_partition_row adds 3 at its end, whether it succeeds or not, and
// fit_bme_soft_mc_per_row_will_change takes 8 off. The soft limits therefore depend on the order
// of those calls, not on the design alone.
int fit_extra_room_per_row = 2, fit_min_row_utilization = 15, fit_min_extra_mc_per_row = 1;
int fit_min_section_utilization = 25, fit_min_extra_room_per_section = 7;
// 0 lets fit_bme_soft_mc_per_row work out the limit by its percentages. Any other figure replaces
// that formula and acts as a floor under what the row uses, held to fit_bme_cells_per_row.
int fit_bme_user_soft_mc_per_row = 0;
// The current lower bound of each per-row limit, and its ceiling. fit_bme_reset_secondary_per_row
// must fill both first: while they are all zero, row_limit answers -1 for a row that uses even one
// clock.
agp_slot_limits fit_bme_secondary_per_row{}, fit_max_secondary_per_row{};

namespace {

// Rounds up for a dividend of 0 or more: 10 over 4 is 13 / 4 = 3. A divisor of 0 or less gives 0
// instead of a division by zero.
int ceil_div(long long a, long long b) { return b <= 0 ? 0 : static_cast<int>((a + b - 1) / b); }
int clamp_int(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Row I/O pins per row and column I/O pins over all columns, shared out per row (rounded up).
int output_floor() {
  const int r = fit_bme_rows(), c = fit_bme_columns();
  // With 8 pins per row, 4 per column, 10 columns and 3 rows this is 8 + ceil(40 / 3) = 8 + 14 =
  // 22.
  return fit_mux_hdr.io_per_row + ceil_div(static_cast<long long>(fit_mux_hdr.io_per_col) * c, r);
}

// A per-row limit: what the row uses, raised to the current lower bound; -1 past the maximum.
int row_limit(int uses, int agp_slot_limits::*kind) {
  // With a lower bound of 6 and a maximum of 10, a use of 4 gives 6, a use of 8 gives 8, and a use
  // of 12 gives -1, which fit_bme_init_agp_row_chips turns into a failed set-up.
  const int v = std::max(uses, fit_bme_secondary_per_row.*kind);
  return v > fit_max_secondary_per_row.*kind ? -1 : v;
}

// Copies the row's members up to the null entry, so the row record must keep that entry even when
// the row is empty. The copy gets its own null end because it is handed on as a bare pointer with
// no length.
std::vector<fit_cell*> row_members(int row) {
  std::vector<fit_cell*> out;
  for (fit_cell* const* m = fit_bme_row_rec(row)->members.data(); *m != nullptr; ++m) out.push_back(*m);
  out.push_back(nullptr);
  return out;
}

// The member pointer lets one loop read the same kind from the diagnosis, the lower bounds and the
// maxima.
struct kind_row {
  int agp_slot_limits::*field;
  const char* word;  // "Increased %s per row" name
};
// Only the kinds listed here are raised after a failure. The macrocell limit is not among them; it
// moves through fit_extra_room_per_row and the row caps.
const kind_row kRaised[] = {
    {&agp_slot_limits::clock, "gl_clk"},     {&agp_slot_limits::clear_aload, "gl_clr_aload"},
    {&agp_slot_limits::aload, "gl_aload"},   {&agp_slot_limits::ce, "gl_ce"},
    {&agp_slot_limits::expanders, "expander"}, {&agp_slot_limits::output_source, "output sources"},
};

}  // namespace

// ---- Per-row limits -----------------------------------------------------------------------------------------------
int fit_bme_exp_per_row(int row) {
  const std::vector<fit_cell*> m = row_members(row);
  return row_limit(fit_expanders_in_cell_group(m.data()), &agp_slot_limits::expanders);
}
int fit_bme_gl_clk_per_row(int row) { return row_limit(fit_bme_clk_row_count(row), &agp_slot_limits::clock); }
int fit_bme_gl_aload_per_row(int row) { return row_limit(fit_bme_aload_row_count(row), &agp_slot_limits::aload); }
int fit_bme_gl_ce_per_row(int row) { return row_limit(fit_bme_ce_row_count(row), &agp_slot_limits::ce); }
int fit_bme_gl_clr_aload_per_row(int row) {
  return row_limit(fit_bme_clr_row_count(row), &agp_slot_limits::clear_aload);
}

// Takes the largest of four figures: the row's own output sources, output_floor, the needs of the
// largest clique that must stay in one row, and the current lower bound. Each row gets room for
// that clique, since any row may receive it. Unlike the limits made by row_limit, this one is not
// tested against the maximum and does not answer -1.
int fit_bme_output_per_row(int row) {
  int n = 0;
  for (fit_cell* const* m = fit_bme_row_rec(row)->members.data(); *m != nullptr; ++m) n += fit_bme_output_source(*m);
  n = std::max(n, output_floor());
  w::cliques([&](fit_cell* q, int) {
    if (q->bme == nullptr || q->bme->row_split) return;
    int k = 0;
    w::members(q, [&](fit_cell* m) { k += fit_bme_output_source(m); });
    n = std::max(n, k);
  });
  return std::max(n, fit_bme_secondary_per_row.output_source);
}

// Sets the ceilings from the part's size and then the starting lower bounds from the chip's signal
// counts. Answers 1, or 2 when some kind cannot fit even if spread evenly over the rows.
int fit_bme_reset_secondary_per_row() {
  const int r = fit_bme_rows(), c = fit_bme_columns();
  fit_bme_secondary_per_row = {};
  fit_max_secondary_per_row = {};
  agp_slot_limits& mx = fit_max_secondary_per_row;
  mx.clock = fit_bme_lab_clocks() * c;
  mx.aload = fit_bme_lab_aloads() * c;
  mx.ce = 2 * c;
  mx.clear_aload = (fit_bme_lab_clears() + fit_bme_lab_aloads()) * c;
  mx.expanders = fit_ddf.hdr.MaxExp * c;
  mx.output_source = fit_ddf.hdr.IONum;
  // The indexes of initialisation are the next free ones: the counts are one less.
  const int signals[4] = {fit_bme_clock_index - 1, fit_bme_aload_index - 1, fit_bme_ce_index - 1,
                          fit_bme_clr_aload_chip_count()};
  int agp_slot_limits::*const kinds[4] = {&agp_slot_limits::clock, &agp_slot_limits::aload, &agp_slot_limits::ce,
                                          &agp_slot_limits::clear_aload};
  int answer = 1;
  for (int k = 0; k < 4; ++k) {
    const int n = ceil_div(std::max(0, signals[k]), r);
    // A kind that is past its ceiling keeps a lower bound of 0 and the loop goes on, so the other
    // kinds still get theirs.
    if (n > mx.*kinds[k]) {
      answer = 2;
      continue;
    }
    // Starts one above the even share, or at half the columns if that is more: 10 clocks over 3
    // rows and 16 columns give n = 4, then max(5, 8) = 8, held to the ceiling.
    fit_bme_secondary_per_row.*kinds[k] = std::min(std::max(n + 1, c / 2), mx.*kinds[k]);
  }
  // Starts below the ceiling, which leaves fit_bme_set_secondary_per_row room to raise it.
  fit_bme_secondary_per_row.expanders = 3 * mx.expanders / 4;
  fit_bme_secondary_per_row.output_source = output_floor();
  return answer;
}

// Raises the lower bounds by what the failed partition lacked: row 0 asks the row partition, any
// other row asks that row's own column partition. With no such partition there is nothing to learn
// and the answer is 1. An answer of 2 means that a kind in excess already stood at its ceiling;
// other kinds may still have been raised.
int fit_bme_set_secondary_per_row(int row) {
  agp_instance* inst = row == 0 ? fit_bme_chip.row_agp : fit_bme_row_rec(row)->col_agp;
  if (inst == nullptr) return 1;
  agp_diagnosis d{};
  agp_diagnose_chips(inst, &d);
  const int r = fit_bme_rows();
  int answer = 1;
  for (const kind_row& k : kRaised) {
    const int excess = d.*k.field;
    if (excess <= 0) continue;
    const int old = fit_bme_secondary_per_row.*k.field;
    if (old >= fit_max_secondary_per_row.*k.field) {
      answer = 2;
      continue;
    }
    // The excess is shared over the rows, plus one: from 5, an excess of 4 over 3 rows gives 5 + 2
    // + 1 = 8. The sum is made in long long, then held to the ceiling.
    const int raised = std::min<long long>(static_cast<long long>(old) + ceil_div(excess, r) + 1,
                                           fit_max_secondary_per_row.*k.field);
    fit_bme_secondary_per_row.*k.field = raised;
    fit_vdebug("Increased %s per row from %d to %d\n", k.word, old, raised);
  }
  return answer;
}

namespace {

// Entry 0 is unused, as rows count from 1. The table stays empty until the first call of
// fit_bme_cap_row_for_lines that passes its argument checks.
std::vector<int> row_line_caps;  // by row; 0: no cap
// Caps are recorded first and obeyed later: until fit_bme_keep_to_row_line_caps sets this,
// fit_bme_row_line_cap answers 0 for each row.
bool row_line_caps_on = false;   // whether the row partitions keep to them

long long core_demand() {
  long long sum = 0;
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c) || w::is_periphery(c) || fit_bme_is_ram_cell(c)) return;
    sum += fit_bme_mc_demand(c);
  });
  return sum;
}

}  // namespace

void fit_bme_clear_row_line_caps() {
  row_line_caps.clear();
  row_line_caps_on = false;
}

// Answers true just once after a clear, at the moment recorded caps come into force. A caller can
// take true as a sign that the row limits may now differ; with no cap recorded, or with caps
// already in force, it answers false.
bool fit_bme_keep_to_row_line_caps() {
  if (row_line_caps_on || std::none_of(row_line_caps.begin(), row_line_caps.end(), [](int c) { return c > 0; }))
    return false;
  row_line_caps_on = true;
  return true;
}

void fit_bme_cap_row_for_lines(int row, int excess) {
  const int rows = fit_bme_rows();
  if (row < 1 || row > rows || excess <= 0) return;
  if (row_line_caps.size() <= static_cast<std::size_t>(rows))
    row_line_caps.resize(static_cast<std::size_t>(rows) + 1, 0);
  // Each signal over the lines is a cell's output at most: half the excess
  // in cells (at least one) leaves the partition room to put the other
  // readers of those signals beside them.  The other rows must still hold
  // every other cell, or the row partition has no answer at all: the cap
  // goes no lower than they leave, and is no cap where that is all the
  // row has.
  const int had = fit_bme_row_rec(row)->mcell_count;
  long long others = 0;
  for (int r = 1; r <= rows; ++r) {
    if (r == row) continue;
    const int c = row_line_caps[static_cast<std::size_t>(r)];
    others += c > 0 ? c : fit_bme_cells_per_row;
  }
  // Take a row of 70 cells, an excess of 9 and two uncapped rows of 80. A demand of 215 gives
  // max(70 - 5, 215 - 160) = 65, which becomes the cap. A demand of 230 gives 70, no lower than
  // the row has, so no cap is set.
  const int lowered = clamp_int(std::max<long long>(had - std::max(1, (excess + 1) / 2), core_demand() - others));
  int& cap = row_line_caps[static_cast<std::size_t>(row)];
  const int old = cap;
  // A cap only gets tighter: a new figure that equals or exceeds the present one is dropped, so
  // repeated failures cannot loosen a row.
  if (lowered <= 0 || lowered >= had || (cap > 0 && cap <= lowered)) return;
  cap = lowered;
  fit_vdebug("Row %c:  at most %d cells from now on (its signals needed %d row lines more than it has; before %d)",
             w::row_letter(row), cap, excess, old);
}

int fit_bme_row_line_cap(int row) {
  if (!row_line_caps_on || row < 1 || static_cast<std::size_t>(row) >= row_line_caps.size()) return 0;
  return row_line_caps[static_cast<std::size_t>(row)];
}

// Builds the soft cell limit in steps whose order matters: the computed limit, then the row-line
// caps, then the cells the row already holds, and last the largest unsplit clique. The later steps
// only raise the figure, so a row can end above its cap.
int fit_bme_soft_mc_per_row(int row, long long total, int tpr_on) {
  const long long p = fit_bme_cells_per_row, r = std::max(1, fit_bme_rows());
  long long used = 0;
  for (fit_cell* const* m = fit_bme_row_rec(row)->members.data(); *m != nullptr; ++m) used += fit_bme_mc_demand(*m);
  used = std::min(std::max<long long>(used, fit_bme_user_soft_mc_per_row), p);
  long long limit = 0;
  if (fit_bme_user_soft_mc_per_row == 0) {
    // The average share plus a margin that grows with fit_current_attempt. With p = 100, 3 rows, a
    // total of 120 and 2 percent extra room, the limit without tpr_on is max(40, 15) + 2 = 42 and
    // this floor is 41 on attempt 0, so 42 stands; on attempt 4 the floor is 45 and wins. With
    // tpr_on the limit is 98, and there more extra room lowers it.
    const long long floor = total / r + fit_min_extra_mc_per_row + fit_current_attempt;
    if (tpr_on)
      limit = p * (100 - fit_extra_room_per_row) / 100;
    else
      limit = std::max(total / r, p * fit_min_row_utilization / 100) + p * fit_extra_room_per_row / 100;
    limit = std::min(std::max(limit, floor), p);
  }
  // A row capped for its row lines keeps below the cap, and the rows
  // without a cap share out what the capped ones give up (the caps leave
  // the rows room for every cell).
  if (const int cap = fit_bme_row_line_cap(row); cap > 0) {
    limit = std::min<long long>(limit, cap);
  } else {
    long long capped = 0, open = 0;
    for (int k = 1; k <= r; ++k) {
      const int c = fit_bme_row_line_cap(k);
      // A cap looser than the limit gives nothing up, so the row counts with its limit instead.
      capped += c > 0 ? std::min<long long>(c, limit) : 0;
      open += c > 0 ? 0 : 1;
    }
    // With a total of 240, 3 rows, a limit of 82 and one row capped at 60, the two open rows must
    // take 180, so their limit rises to 90 + 1 = 91, if the row has that many cells.
    if (open < r && open > 0) limit = std::min(std::max<long long>(limit, ceil_div(total - capped, open) + 1), p);
  }
  long long result = std::max(used, limit);
  w::cliques([&](fit_cell* q, int) {
    if (q->bme != nullptr && !q->bme->row_split) result = std::max<long long>(result, q->member_count);
  });
  return clamp_int(result);
}

namespace {

// The output-enable sources a row takes: one a LAB (a LAB's first or last
// macrocell feeds the periphery); on Basalt, whose peripheral signals are
// fed by single macrocells of the row, the macrocells of the row that reach
// a peripheral output enable (the router's destination bit 0x10).
int oe_sources_per_row(int row) {
  if (!fit_is_basalt()) return fit_bme_columns();
  int n = 0;
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    const ddf_vp& p = fit_vp(v);
    if ((p.mask & 0x10u) && p.cell_row + 1 == row && (mux_mcell_feeds_periphery(v) & 0x10)) ++n;
  }
  // Peripheral enable k is fed by a macrocell of row k mod rows, and the
  // first ones by the global output-enable pins too: an enable a global
  // pin carries leaves its row's macrocell no line.
  const int rows = std::max(1, fit_bme_rows());
  const int global_pins = fit_basalt_global_enable_pins_in_use();
  // With 3 rows and 4 global pins the enables fall to rows 1, 2, 3 and 1: row 1 loses two sources,
  // the others one each. The result is held at 0, since the pins can outnumber the macrocells
  // counted.
  for (int k = 0; k < global_pins; ++k)
    if (k % rows + 1 == row) --n;
  return std::max(0, n);
}

}  // namespace

// Not a plain query: it lowers the extra room by 8 first, even when there is no row partition, and
// then compares the limits this would give with those in the partition's chips.
int fit_bme_soft_mc_per_row_will_change(int tpr_on) {
  const long long sum = core_demand();
  fit_extra_room_per_row -= 8;
  agp_instance* inst = fit_bme_chip.row_agp;
  if (inst == nullptr) return 0;
  for (int r = 1; r <= fit_bme_rows() && r <= inst->nchips; ++r)
    if (inst->chips[r]->limits[1].mcells != fit_bme_soft_mc_per_row(r, sum, tpr_on)) return 1;
  return 0;
}

int fit_bme_init_agp_row_chips(long long total, int tpr_on) {
  agp_instance* inst = fit_bme_chip.row_agp;
  const int rows = fit_bme_rows();
  for (int r = 1; r <= rows; ++r) {
    agp_slot_limits& l = inst->chips[r]->limits[1];
    l.hard_mcells = fit_bme_cells_per_row;
    // The soft limit steers the spread of cells and may lie well below hard_mcells, which is the
    // whole row.
    l.mcells = fit_bme_soft_mc_per_row(r, total, tpr_on);
    l.expanders = fit_bme_exp_per_row(r);
    l.inputs = fit_bme_row_input_lines();
    l.output_source = fit_bme_output_per_row(r);
    l.oe_source = oe_sources_per_row(r);
    l.cell_capacity = fit_bme_cells_per_row;
    l.clock = fit_bme_gl_clk_per_row(r);
    l.preset = 0;
    l.aload = fit_bme_gl_aload_per_row(r);
    l.clear_aload = fit_bme_gl_clr_aload_per_row(r);
    l.ce = fit_bme_gl_ce_per_row(r);
    l.pterms = 0;
    l.exp_chain = 0;
    l.ram_bits = fit_ddf.ram_hdr.max_bits;
    l.ram_input = fit_ddf.ram_hdr.ram_columns;
  }
  // Checked in a second pass after all limits are filled, so the debug output names each row and
  // kind that is over, not just the first.
  int answer = 1;
  for (int r = 1; r <= rows; ++r) {
    const agp_slot_limits& l = inst->chips[r]->limits[1];
    const std::pair<int, const char*> checks[] = {{l.expanders, "expanders"},
                                                  {l.clock, "clocks"},
                                                  {l.aload, "async. loads"},
                                                  {l.ce, "clock enables"},
                                                  {l.clear_aload, "clears+async loads"}};
    for (const auto& [value, word] : checks)
      if (value == -1) {
        fit_vdebug("row %d has too many %s", r, word);
        answer = 2;
      }
  }
  return answer;
}

// ---- The row problem -------------------------------------------------------------------------------------------
void fit_bme_get_row_assign(agp_instance* inst) {
  fit_bme_unlock_all_labs();
  const bool weave = fit_is_weave();
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c)) return;
    agp_cell* a = c->bme->agp_row_cell;
    const int row = c->bme->row;
    if (w::is_periphery(c) && !(weave && row > 0)) {
      a->chip = inst->chips[0];
    } else if (row > 0) {
      a->chip = inst->chips[row];
      a->flags |= AGP_FIXED;
      fit_bme_lock_row(row);
    }
  });
}

// Marks cells that are bound for one column with that column as their group, so the partitioner
// can limit how many of them meet in a row. The threshold is one LAB's macrocells, as a row has
// one LAB in each column.
void fit_bme_set_agp_row_cell_group(agp_instance* inst) {
  const int max_mc = fit_bme_max_mc();
  inst->options.group_threshold = max_mc;
  auto set_group = [&](fit_cell* c, int g) {
    agp_cell* a = c->bme->agp_row_cell;
    a->group = g;
    a->has_globals = 1;
    if (w::in_clique(c) && c->clique->bme != nullptr && !c->clique->bme->row_split) {
      if (c->clique->bme->agp_row_clique == nullptr) {
        fit_internal(FIT_I_ASSERT_CELL, "cell->clique->bme->agp_row_clique != NULL", __LINE__,
                     fit_source_name(__FILE__), c->name);
        return;
      }
      c->clique->bme->agp_row_clique->has_globals = 1;
    }
  };
  auto group_of = [](const fit_cell* c) { return c->bme->agp_row_cell != nullptr ? c->bme->agp_row_cell->group : 0; };
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c) || fit_bme_is_ram_cell(c) || w::is_periphery(c)) return;
    // The cell's own user column comes first; failing that, the column of the first periphery cell
    // it feeds that has one.
    int g = c->bme->user_col;
    for (fit_cell** o = c->olist; g <= 0 && o != nullptr && *o != nullptr; ++o)
      if (w::is_periphery(*o) && (*o)->bme != nullptr && (*o)->bme->user_col > 0) g = (*o)->bme->user_col;
    if (g > 0) set_group(c, g);
  });
  // Chains: a member with a group starts a run that the next MaxMC - 1 members without one join.
  auto walk = [&](fit_cell* start, fit_cell* fit_cell::*next) {
    // With 8 macrocells a LAB and a group on member 10 of a chain numbered 0 to 12, the forward
    // walk marks 11 and 12. The walk back from the tail counts 12, 11 and 10 as part of the run
    // and marks 9 to 5, which makes 8 in all.
    int g = 0, left = 0;
    for (fit_cell* m = start; m != nullptr; m = m->*next) {
      if (fit_bme_is_paired(m) || m->bme->agp_row_cell == nullptr) continue;
      const int own = group_of(m);
      if (own != 0) {
        if (own != g) {
          g = own;
          left = max_mc - 1;
        } else if (left > 0) {
          --left;  // a member of the same group is part of the run
        }
      } else if (g != 0 && left > 0) {
        set_group(m, g);
        --left;
      }
    }
  };
  w::cells([&](fit_cell* c) {
    if (!fit_bme_is_chain_head(c) || fit_bme_is_paired(c)) return;
    walk(c, &fit_cell::borrower);
    // The second walk starts from the tail so that members ahead of a grouped one are reached too.
    fit_cell* tail = c;
    while (tail->borrower != nullptr) tail = tail->borrower;
    walk(tail, &fit_cell::lender);
  });
}

// Copies the partitioner's answer into the cells' placement. Cells without a row chip and
// periphery cells are passed over, and a cell already in its row is left alone, which keeps any
// column it has. A moved cell leaves its old row before it enters the new one.
void fit_bme_get_row_result_from_agp(agp_instance* inst) {
  const int c = fit_bme_columns();
  for (int k = 1; k <= inst->ncells; ++k) {
    const agp_cell* a = inst->cells[k];
    if (a->chip == nullptr || a->chip->id <= 0) continue;
    fit_cell* cell = Single_Cell_List[a->fitter_id];
    if (w::is_periphery(cell)) continue;
    if (cell->bme->row == a->chip->id) continue;
    if (cell->bme->row > 0) fit_bme_unplace_cell(cell, 1);
    // RAM cells go to the column after the last LAB column; the others get column 0, as this step
    // chooses only the row.
    fit_bme_place_cell(cell, a->chip->id, fit_bme_is_ram_cell(cell) ? c + 1 : 0);
  }
  std::string text;
  for (int r = 1; r <= fit_bme_rows(); ++r) {
    char item[32];
    std::snprintf(item, sizeof item, " %3d/%-3d", fit_bme_row_rec(r)->mcell_count,
                  r <= inst->nchips ? inst->chips[r]->limits[1].mcells : 0);
    text += item;
  }
  fit_vdebug("Row soft mc:%s", text.c_str());
}

// Reads the excesses from the row partition itself, so it must run before fit_bme_clear_row_info
// drops that partition.
void fit_bme_report_row_errors() {
  if (fit_bme_chip.row_agp == nullptr) return;
  agp_diagnosis d{};
  agp_diagnose_chips(fit_bme_chip.row_agp, &d);
  for (int k = 0; k < w::kRowReportedResources; ++k) {
    const w::resource_word& r = w::kReportedResources[k];
    if (d.*r.field > 0) fit_msg(FIT_D_ROW_EXCESS, d.*r.field, r.word);
  }
}

// Builds the row problem anew and solves it; 1 is success, 2 failure. The cells must be in the
// instance before rows, cliques and groups are attached to them, and the limits come last because
// they depend on what the rows already hold.
int fit_bme_partition_row(int tpr_on) {
  mdp_AdvanceMeter(35);
  int n = 0;
  long long total = 0;
  w::cells([&](fit_cell* c) {
    if (fit_bme_is_paired(c)) return;
    ++n;
    if (!w::is_periphery(c)) total += fit_bme_mc_demand(c);
  });
  const int rows = fit_bme_rows(), cols = fit_bme_columns();
  const long long per_chip = static_cast<long long>(cols) * fit_bme_max_mc() + fit_ddf.hdr.IONum / std::max(1, rows) +
                             static_cast<long long>(fit_bme_ram_columns()) * fit_ddf.ram_hdr.max_width;
  fit_bme_clear_slot_plan();
  if (fit_bme_chip.row_agp != nullptr) agp_cleanup(fit_bme_chip.row_agp);
  agp_instance* inst =
      agp_init(n, fit_bme_count_max_cliques(), rows, clamp_int(per_chip), 0, "Rows of Chip");
  fit_bme_chip.row_agp = inst;
  if (tpr_on) tpr_guide(0);
  fit_bme_set_agp_options(1, inst, tpr_on);
  fit_bme_init_agp_cells(1, inst, tpr_on);
  fit_bme_agp_problem(inst, 'R', 0);
  fit_bme_set_secondary_signals(1);
  fit_bme_set_ram_inputs(1);
  int result = fit_bme_init_row_cliques();
  if (result != 1) {
    result = 2;
    // Cliques that cannot be placed are marked as an error not to be recovered from, unlike a
    // failed assignment, which leaves the flag as it is.
    error_recoverable = 0;
    fit_vdebug("Failed at placing cliques into rows");
  } else {
    fit_bme_get_row_assign(inst);
    fit_bme_init_agp_row_cliques(inst);
    fit_bme_set_agp_row_cell_group(inst);
    result = fit_bme_init_agp_row_chips(total, tpr_on);
  }
  agp_final_init(inst, 0);
  // Taken before the assignment, so that fit_bme_keep_slot_readers_apart is given the limits as
  // they were set.
  const std::vector<agp_slot_limits> initial = fit_bme_chip_limits(inst);
  if (result == 1 && agp_assign_all_cells(inst, nullptr) == 0) result = 2;
  if (result == 1) {
    fit_bme_keep_slot_readers_apart(inst, &initial);
    fit_bme_get_row_result_from_agp(inst);
    fit_bme_check_lender_borrower("row", 0);
    if (tpr_on) tpr_guide(4);
  }
  fit_extra_room_per_row += 3;
  if (result != 1) fit_bme_report_row_errors();
  return result;
}

// ---- Repartition after a failure --------------------------------------------------------------------------------
void fit_bme_use_hw_cliques_in_row(fit_cell* clique) {
  w::members(clique, [](fit_cell* m) {
    if (m->hw_clique != nullptr && m->hw_clique->bme != nullptr) m->hw_clique->bme->row_split = 0;
  });
}

// Gives up user cliques too large for the tightest row: with soft limits of 40 and 42, a clique of
// 41 is split although one row could hold it. The hardware cliques of its members then take its
// place. Answers 1 if any clique was split.
int fit_bme_ignore_some_row_cliques() {
  agp_instance* inst = fit_bme_chip.row_agp;
  if (inst == nullptr) return 0;
  int m = INT_MAX;
  for (int r = 1; r <= inst->nchips; ++r) m = std::min(m, inst->chips[r]->limits[1].mcells);
  int split = 0;
  w::cliques([&](fit_cell* q, int) {
    if (q->bme == nullptr || q->bme->row_split || !fit_bme_user_clique(q) || q->member_count <= m) return;
    if (q->bme->hw_split_done)
      fit_bme_use_hw_cliques_in_row(q);
    else
      fit_init_create_hw_cliques(q, 1, 1, 1);
    q->bme->row_split = q->bme->section_split = q->bme->col_split = 1;
    split = 1;
  });
  return split;
}

// Tries the existing problem again after a row's columns failed. Cells without a user pin or LAB
// are taken out first, and those with a user row go straight back to it. That happens before any
// test, so an answer of 2 leaves the other cells without a place.
int fit_bme_partition_row_col_fail(int failed_row, int tpr_on) {
  w::cells([](fit_cell* c) {
    if (fit_bme_is_paired(c) || c->userpin != 0 || w::has_user_lab(c)) return;
    fit_bme_unplace_cell(c, 1);
    if (c->bme->user_row > 0) fit_bme_place_cell(c, c->bme->user_row, c->bme->col);
  });
  agp_instance* inst = fit_bme_chip.row_agp;
  if (inst == nullptr) return 2;
  w::cells([](fit_cell* c) {
    // The demand of a cell may have changed since the instance was built, and the partitioner
    // works from its own copy of the size.
    if (!fit_bme_is_paired(c) && c->bme->agp_row_cell != nullptr) c->bme->agp_row_cell->size.mcells = fit_bme_mc_demand(c);
  });
  // Split cliques change the problem itself, so the old instance is dropped and a new one is
  // built.
  if (fit_bme_ignore_some_row_cliques()) {
    fit_bme_clear_row_info();
    return fit_bme_partition_row(tpr_on);
  }
  if (agp_cells_fit_in_limits(inst) == 0) return 2;
  // A valid row number shrinks that row and moves cells out of it; 0 or a number out of range
  // repartitions for the new cell sizes alone.
  const int ok = failed_row > 0 && failed_row <= inst->nchips ? agp_reduce_and_repartition(inst, inst->chips[failed_row])
                                                              : agp_repartition_size_change(inst);
  if (ok == 0) return 2;
  fit_bme_keep_slot_readers_apart(inst, nullptr);
  fit_bme_get_row_result_from_agp(inst);
  return 1;
}

// Undoes the row partition but keeps what the user fixed: cells with a user pin or LAB stay, and a
// periphery cell leaves only if it has no user pin, row or column. The instance pointer is cleared
// because other functions here test it for null.
void fit_bme_clear_row_info() {
  fit_bme_clear_slot_plan();
  if (fit_bme_chip.row_agp != nullptr) agp_cleanup(fit_bme_chip.row_agp);
  fit_bme_chip.row_agp = nullptr;
  w::forget_agp(1);
  fit_bme_clear_non_user_pins();
  w::cells([](fit_cell* c) {
    fit_bme_cell& b = *c->bme;
    if (w::is_periphery(c)) {
      if (c->userpin == 0 && b.user_row == 0 && b.user_col == 0 && b.row != 0) fit_bme_unplace_cell(c, 1);
      return;
    }
    if (fit_bme_is_paired(c) || c->userpin != 0 || w::has_user_lab(c)) return;
    if (b.row == 0) return;
    fit_bme_unplace_cell(c, b.user_row > 0 ? 0 : 1);
  });
}

// ---- Checks after the rows ---------------------------------------------------------------------------------------
int fit_bme_inputs_avail_to_row(int row) {
  int n = 0;
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    const ddf_vp& p = fit_vp(v);
    if ((p.mask & 1u) == 0) continue;
    // Rows in the pin table count from 0, hence the + 1; a row of -1 marks an input that counts
    // for every row.
    if (p.row + 1 == row || p.row == -1) ++n;
  }
  return n;
}

// Answers 0 when all rows pass, otherwise the number of the last row that fails, since the loop
// does not stop at the first.
int fit_bme_row_precheck() {
  const int max_mc = std::max(1, fit_bme_max_mc());
  int answer = 0;
  for (int r = 1; r <= fit_bme_rows(); ++r) {
    // The marks are cleared for each row, so an input that feeds several cells of the row counts
    // once and one marked by an earlier row does not carry over.
    w::cells([](fit_cell* c) { c->mark = 0; });
    long long labs = 0;
    std::vector<int> remainders(static_cast<std::size_t>(max_mc) + 1, 0);
    for (fit_cell* const* p = fit_bme_row_rec(r)->members.data(); *p != nullptr; ++p) {
      fit_cell* m = *p;
      if (fit_bme_is_chain_head(m)) {
        int len = 0;
        for (const fit_cell* x = m; x != nullptr && len < INT_MAX; x = x->borrower) ++len;
        // A chain of 19 with 8 macrocells a LAB fills 2 LABs and leaves a remainder of 3.
        labs += len / max_mc;
        ++remainders[static_cast<std::size_t>(len % max_mc)];
      }
      for (fit_cell** f = m->ilist; f != nullptr && *f != nullptr; ++f) (*f)->mark = 1;
    }
    // Remainders of equal length share LABs: two of 3 fit in 8, so five of them add 5 / 2 = 2. The
    // division rounds down, so this is a low estimate that need not catch each row that is too
    // full.
    for (int k = 1; k < max_mc; ++k) labs += remainders[static_cast<std::size_t>(k)] / (max_mc / k);
    int inputs = 0;
    w::cells([&](fit_cell* c) { inputs += c->mark && (c->rdfbits & RDFINP) != 0; });
    if (labs > fit_bme_columns() || inputs > fit_bme_inputs_avail_to_row(r)) answer = r;
  }
  return answer;
}

// Counts only readers in the same row but another column; a cell read just within its own LAB
// answers 0.
int fit_bme_cell_feeds_own_row(const fit_cell* cell) {
  for (fit_cell** o = cell->olist; o != nullptr && *o != nullptr; ++o) {
    const fit_cell* d = *o;
    if (d->bme == nullptr || !w::is_core(d)) continue;
    if (d->bme->row == cell->bme->row && d->bme->col != cell->bme->col) return 1;
  }
  return 0;
}
