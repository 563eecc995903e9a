// LAB pair swapping: improves a legal placement by exchanging the columns
// of two LABs of one row, in Kernighan-Lin passes.  Each pass makes the best
// exchange available and locks its two positions, also when it makes things
// worse, and keeps only the prefix of exchanges with the highest total gain.
// The quantity lowered is 10 times the sum of squared column-line use plus
// the sum of squared row-driver use; every exchange kept leaves the whole
// placement legal.  Chained and user-fixed LABs never move.

#include <cstdint>
#include <vector>

#include "cmpw/cmp.h"
#include "genlib/ge_hash.h"
#include "mux/mux_labpl.h"

MUXS_SWAPPING_PAIR_INFO* mux_swapping_pairs = nullptr;
int mux_kernighan_lin_passes = 0;
int mux_kernighan_lin_full_checks = 0;
int mux_kernighan_lin_full_gain_updates = 0;
std::vector<MUXS_SWAPPING_PASS_TRACE>* mux_kernighan_lin_trace = nullptr;
void (*mux_kernighan_lin_before_gain_update)() = nullptr;

namespace {

constexpr const char* kUnit = "muxlabpl";

// The partner entries of all positions, one block.
MUXS_SWAPPING_PARTNER_INFO* swapping_gains = nullptr;

MUXS_SWAPPING_PAIR_INFO* position(int row, int column) {
  return &mux_swapping_pairs[row * mux_number_of_columns + column];
}

bool movable(const MUXS_VIRTUAL_LAB_INFO* lab) {
  return !lab->locked && lab->lender == nullptr && lab->borrower == nullptr;
}
bool chained(const MUXS_VIRTUAL_LAB_INFO* lab) { return lab->lender != nullptr || lab->borrower != nullptr; }

MUXS_SWAPPING_PARTNER_INFO& entry(MUXS_SWAPPING_PAIR_INFO* left, const MUXS_SWAPPING_PAIR_INFO* right) {
  const int j = right->column - left->column - 1;
  MUX_CHECK(j >= 0, kUnit);
  MUX_CHECK(left->row == right->row, kUnit);
  return left->gains[j];
}

void drop_entry(MUXS_SWAPPING_PARTNER_INFO& e) {
  e.partner = nullptr;
  e.gain = mux_worst_gain;
}

// The demand change of one LAB's lines in one column: x * (x + 2U).
long raise_of(int demand, int use) { return static_cast<long>(demand) * (demand + 2L * use); }

// A column's line and driver use as the gains read it: the column's own
// counters less the demand of `out`, a LAB of the column taken out of them
// in thought only (none: the counters as they stand).
struct ColumnUse {
  const MUXS_COLUMN_INFO* column;
  const MUXS_VIRTUAL_LAB_INFO* out;
  int gv(MUXT_COUNTING_METHOD m) const {
    return column->gv_lines_used[m] - (out != nullptr ? out->gv_lines[m] : 0);
  }
  int gh(int r, MUXT_COUNTING_METHOD m) const {
    return column->gh_drivers_used[r][m] - (out != nullptr ? out->gh_drivers[r][m] : 0);
  }
  int vertical_pins() const { return column->vertical_pins - (out != nullptr ? out->vertical_bidirs : 0); }
};

// Gain of moving a LAB with demand (gv, gh per row) from column `from` to
// column `to` alone: the raise it causes at `to` less the one it leaves at `from`.
// Only the rows in `rows` are summed: the others must add nothing (the LAB
// has no row drivers there).
long move_cost(const MUXS_VIRTUAL_LAB_INFO* lab, const ColumnUse& from, const ColumnUse& to,
               MUXT_COUNTING_METHOD m, unsigned rows) {
  long cost = 10 * raise_of(lab->gv_lines[m], to.gv(m)) - 10 * raise_of(lab->gv_lines[m], from.gv(m));
  for (int r = 0; r < mux_number_of_rows; ++r)
    if (rows & (1u << r))
      cost += raise_of(lab->gh_drivers[r][m], to.gh(r, m)) - raise_of(lab->gh_drivers[r][m], from.gh(r, m));
  return cost;
}

// The gain of exchanging a (in column_a) and b (in column_b), the columns'
// use counted without both; rows_a and rows_b hold at least the rows where
// a and b have row drivers.
int swapping_gain(const MUXS_VIRTUAL_LAB_INFO* a, const MUXS_VIRTUAL_LAB_INFO* b, const ColumnUse& column_a,
                  const ColumnUse& column_b, MUXT_COUNTING_METHOD m, unsigned rows_a, unsigned rows_b) {
  if (a->cells == 0 && b->cells == 0) return 0;
  if (a->cells == 0) return static_cast<int>(move_cost(b, column_a, column_b, m, rows_b));
  if (b->cells == 0) return static_cast<int>(move_cost(a, column_b, column_a, m, rows_a));
  // Both move: at b's column b's demand leaves and a's arrives, and back.
  const int ga = a->gv_lines[m], gb = b->gv_lines[m];
  long gain =
      10L * (gb - ga) * (gb + ga + 2L * column_b.gv(m)) + 10L * (ga - gb) * (ga + gb + 2L * column_a.gv(m));
  for (int r = 0; r < mux_number_of_rows; ++r) {
    if (!((rows_a | rows_b) & (1u << r))) continue;
    const int ar = a->gh_drivers[r][m], br = b->gh_drivers[r][m];
    if (ar == br) continue;  // the row's two terms cancel
    gain += static_cast<long>(br - ar) * (br + ar + 2L * column_b.gh(r, m)) +
            static_cast<long>(ar - br) * (ar + br + 2L * column_a.gh(r, m));
  }
  return static_cast<int>(gain);
}

constexpr unsigned kAllRows = ~0u;

// Lifts (unplaces) the movable-or-fixed unchained LABs of a row's free
// positions; with `skip_locked`, positions locked in this pass stay.
void lift_row(int row, MUXT_COUNTING_METHOD m, bool skip_locked) {
  for (int c = 0; c < mux_number_of_columns; ++c) {
    MUXS_SWAPPING_PAIR_INFO* x = position(row, c);
    MUXS_VIRTUAL_LAB_INFO* lab = x->virtual_lab;
    if (chained(lab) || (skip_locked && x->locked)) continue;
    mux_unplace_virtual_lab(lab, &mux_column_info[c], m, 0);
  }
}

void drop_row(int row, MUXT_COUNTING_METHOD m) {
  for (int c = 0; c < mux_number_of_columns; ++c) {
    MUXS_SWAPPING_PAIR_INFO* x = position(row, c);
    MUXS_VIRTUAL_LAB_INFO* lab = x->virtual_lab;
    if (chained(lab) || lab->physical_lab != MUX_NULL_LAB) continue;
    mux_place_virtual_lab(lab, &mux_column_info[c], m, 0);
  }
}

void take_if_better(MUXS_SWAPPING_PAIR_INFO* x, const MUXS_SWAPPING_PARTNER_INFO& e) {
  if (e.gain > x->best_gain) {
    x->best_partner = e.partner;
    x->best_gain = e.gain;
  }
}

MUXS_SWAPPING_PAIR_INFO* choose_step() {
  MUXS_SWAPPING_PAIR_INFO* chosen = nullptr;
  int best = mux_worst_gain;
  for (int i = 0; i < mux_number_of_labs; ++i) {
    MUXS_SWAPPING_PAIR_INFO* x = &mux_swapping_pairs[i];
    if (x->locked || x->best_partner == nullptr || x->best_partner->locked || x->best_gain <= best) continue;
    chosen = x;
    best = x->best_gain;
  }
  return chosen;
}

void check_all_placed() {
  if (!mux_all_virtual_labs_are_placed())
    mux_internal_error(MUX_I_CHECK, "mux_all_virtual_labs_are_placed()", __LINE__, kUnit);
}

// The rows a LAB has demand in under the search's method, one bit a row:
// `drives` where it has row or half-row drivers, `gh` where its row-driver
// count is not 0, `gh_positive` where it is above 0.  Demands stay as they
// are during a search.
static_assert(MUX_MAX_ROWS <= 32, "a row mask holds every row");
struct DemandRows {
  unsigned drives = 0, gh = 0, gh_positive = 0;
};
std::vector<DemandRows> demand_rows;  // by the virtual LAB's fitter LAB

void note_demand_rows(MUXT_COUNTING_METHOD m) {
  demand_rows.assign(static_cast<std::size_t>(mux_number_of_labs), DemandRows{});
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    MUX_CHECK(v->index >= 0, kUnit);
    MUX_CHECK(v->index < mux_number_of_labs, kUnit);
    DemandRows& d = demand_rows[static_cast<std::size_t>(v->index)];
    for (int r = 0; r < mux_number_of_rows; ++r) {
      if (v->gh_drivers[r][m] > 0 || v->hh_drivers[r][m] > 0) d.drives |= 1u << r;
      if (v->gh_drivers[r][m] != 0) d.gh |= 1u << r;
      if (v->gh_drivers[r][m] > 0) d.gh_positive |= 1u << r;
    }
  }
}

const DemandRows& rows_of(const MUXS_VIRTUAL_LAB_INFO* lab) {
  return demand_rows[static_cast<std::size_t>(lab->index)];
}

// The lowest row of a mask, taken out of it.
int next_row(unsigned& rows) {
  const int r = __builtin_ctz(rows);
  rows &= rows - 1;
  return r;
}

// Whether an exchange can be verified by testing only the LABs whose test
// may have changed: no half-row partners, shared extra row lines or
// neighbour columns (a LAB's test then reads only its own column's counters
// and the rows' input row-line counts), no fixed macrocells or chains (no
// element or LAB flags), and no surplus horizontal bidirs (lifting a LAB
// and putting it straight back then leaves every count as it was).
bool tests_read_local_counters() {
  if (MUX_DEVICE_HAS_TWO_HALVES() || mux_use_neighbor_column || mux_number_of_extra_gh_lines_per_row != 0)
    return false;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    if (v->fixed_mcells != 0 || chained(v) || v->horizontal_bidirs != 0) return false;
  }
  return true;
}

bool exchanges_checked_locally() { return !mux_kernighan_lin_full_checks && tests_read_local_counters(); }

// Set while exchanges are checked locally.  Every LAB passed its test when
// the rows' input row-line counts were `verified_input_gh`; since then only
// the columns marked in `changed_columns` have other LABs.
bool local_checks = false;
std::vector<int> verified_input_gh;
std::vector<char> changed_columns;

void mark_verified() {
  verified_input_gh.resize(static_cast<std::size_t>(mux_number_of_rows));
  for (int r = 0; r < mux_number_of_rows; ++r)
    verified_input_gh[static_cast<std::size_t>(r)] = mux_row_info[r].input_gh_lines_used;
  changed_columns.assign(static_cast<std::size_t>(mux_number_of_columns), 0);
}

// The rows whose input row-line count differs from the verified one, one
// bit a row (none when the tests do not read the counts).
unsigned rows_off_verified(bool input_rows) {
  unsigned rows = 0;
  for (int r = 0; r < mux_number_of_rows && input_rows; ++r)
    if (mux_row_info[r].input_gh_lines_used != verified_input_gh[static_cast<std::size_t>(r)])
      rows |= 1u << r;
  return rows;
}

// A LAB whose test may differ from the verified one: its column has other
// LABs, or a row it drives (`off_rows`) has another input row-line count
// (these counts follow the order of booking, so lifting and putting back
// other LABs can move them).
bool test_may_have_changed(const MUXS_VIRTUAL_LAB_INFO* v, unsigned off_rows) {
  if (changed_columns[static_cast<std::size_t>(v->physical_lab % mux_number_of_columns)]) return true;
  return (rows_of(v).gh_positive & off_rows) != 0;
}

// The verdict mux_check_all_placeable would give now: the LABs whose test
// may have changed are tested in the array's order, each lifted out and put
// back; every other LAB would pass as it did.
int exchange_is_placeable(MUXT_COUNTING_METHOD m, int a, int b) {
  mux_clear_problem_totals(0);
  const bool input_rows = (mux_part_mask() & 0x53400000u) != 0;
  const char before_a = changed_columns[static_cast<std::size_t>(a)];
  const char before_b = changed_columns[static_cast<std::size_t>(b)];
  changed_columns[static_cast<std::size_t>(a)] = changed_columns[static_cast<std::size_t>(b)] = 1;
  unsigned off_rows = rows_off_verified(input_rows);
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    if (!test_may_have_changed(v, off_rows)) continue;
    mux_unplace_and_save_old_position(v, m);
    const int ok = mux_virtual_lab_is_placeable(v, v->old_column, m);
    mux_restore_old_position(v, m);
    if (!ok) {
      // The exchange is taken back.
      changed_columns[static_cast<std::size_t>(a)] = before_a;
      changed_columns[static_cast<std::size_t>(b)] = before_b;
      return 0;
    }
    off_rows = rows_off_verified(input_rows);  // putting the LAB back may move the counts
  }
  mark_verified();
  return 1;
}

int exchange_checked(MUXT_COUNTING_METHOD m, int a, int b) {
  return local_checks ? exchange_is_placeable(m, a, b) : mux_check_all_placeable(m, 0);
}

// ---- Gain updates on the counters of a lifted row ------------------------------------
// After an exchange every row's entries with the two columns are worked out
// again with the row's free LABs lifted out of their columns.  Where the
// conditions of exchanges_checked_locally hold (no half rows, neighbour
// columns, shared extra row lines, fixed macrocells, chains or surplus
// horizontal bidirs), a LAB's test reads only its column's counters and the
// rows' input row-line counts, so the row is not lifted and put back: a
// column's use is taken less its one LAB of the row, and the rows' counts are
// set as lifting the row in column order leaves them (a count that would
// fall below 0 kept at 0, as unbooking keeps it) and then raised by the same
// amounts, as putting the row back raises them.

// Set while mux_kernighan_lin updates gains on lifted counters (when
// tests_read_local_counters holds).
bool lifted_gain_updates = false;

// Per column and row, the macrocell positions whose main row line needs a
// driver (gh_driver_needed above 0); without fixed macrocells no placement
// changes them.
std::vector<int> needed_positions;

void note_needed_positions() {
  needed_positions.assign(static_cast<std::size_t>(mux_number_of_columns * mux_number_of_rows), 0);
  for (int c = 0; c < mux_number_of_columns; ++c)
    for (int r = 0; r < mux_number_of_rows; ++r)
      for (int i = 0; i < mux_mcells_per_lab && i < MUX_MAX_MCELLS_PER_LAB; ++i)
        needed_positions[static_cast<std::size_t>(c * mux_number_of_rows + r)] +=
            mux_column_info[c].gh_driver_needed[r][i] > 0 ? 1 : 0;
}

// The limits a LAB's test compares with, read once an update.
struct LiftedLimits {
  MUXT_COUNTING_METHOD m;
  int drivers, gv_per_column, vio_per_column, input_gh_per_row;
  bool input_rows;
};

// The LAB's demand booked in its column: none for a LAB without cells.
const MUXS_VIRTUAL_LAB_INFO* booked(const MUXS_VIRTUAL_LAB_INFO* lab) {
  return lab->cells > 0 ? lab : nullptr;
}

int positive_part(int v) { return v > 0 ? v : 0; }

// The input row lines of row r that placing `lab` in the column takes, the
// column's drivers counted as `use` gives them (mux_input_gh_lines_to_be_used
// without fixed macrocells).
int input_lines_taken(const LiftedLimits& k, const MUXS_VIRTUAL_LAB_INFO* lab, const ColumnUse& use, int r) {
  const int p = lab->row * mux_number_of_columns + use.column->column;
  MUX_CHECK(p >= 0, kUnit);
  MUX_CHECK(p < mux_number_of_labs, kUnit);
  const int k_needed =
      needed_positions[static_cast<std::size_t>(use.column->column * mux_number_of_rows + r)];
  const int a = mux_lab_info[p].input_gh;
  const int used = use.gh(r, k.m);
  const int f0 = positive_part(k.drivers - used);
  const int f1 = positive_part(k.drivers - (lab->gh_drivers[r][k.m] + used));
  const int before = k_needed + positive_part((a - k_needed) - f0);
  const int shared = a - k_needed;
  MUX_CHECK(shared >= 0, kUnit);
  const int after = k_needed + positive_part(shared - f1);
  MUX_CHECK(after - before >= 0, kUnit);
  return after - before;
}

// mux_virtual_lab_is_placeable for a lifted LAB and a lifted position of
// its row, under the conditions above: the same tests in the same order.
int lifted_is_placeable(const LiftedLimits& k, const MUXS_VIRTUAL_LAB_INFO* lab, const ColumnUse& use) {
  const MUXS_COLUMN_INFO* column = use.column;
  const MUXT_COUNTING_METHOD m = k.m;
  if (lab->locked && lab->fitter_lab % mux_number_of_columns != column->column) return 0;
  if (lab->section != column->section) return 0;
  if (lab->cells == 0) return 1;
  if (lab->illegal_mcells[column->column] != 0) return 0;
  if (lab->vertical_bidirs > 0 && use.vertical_pins() + lab->vertical_bidirs - k.vio_per_column > 0) return 0;
  if (lab->gv_lines[m] > 0 && use.gv(m) + lab->gv_lines[m] - k.gv_per_column > 0) return 0;
  const DemandRows& d = rows_of(lab);
  for (unsigned rows = d.drives; rows != 0;) {
    const int r = next_row(rows);
    if (lab->gh_drivers[r][m] + use.gh(r, m) - k.drivers > 0) return 0;
  }
  if (k.input_rows)
    for (unsigned rows = d.gh; rows != 0;) {
      const int r = next_row(rows);
      const int n = input_lines_taken(k, lab, use, r);
      if (n > 0 && n + mux_row_info[r].input_gh_lines_used - k.input_gh_per_row > 0) return 0;
    }
  return 1;
}

// mux_swapping_modify_gains with the row lifted.
void lifted_modify_gains(const LiftedLimits& k, MUXS_SWAPPING_PAIR_INFO* left,
                         MUXS_SWAPPING_PAIR_INFO* right) {
  MUXS_SWAPPING_PARTNER_INFO& e = entry(left, right);
  if (left->locked || right->locked) return drop_entry(e);
  const MUXS_VIRTUAL_LAB_INFO* a = left->virtual_lab;
  const MUXS_VIRTUAL_LAB_INFO* b = right->virtual_lab;
  if (!movable(a) || !movable(b)) return;
  const ColumnUse ca{&mux_column_info[left->column], booked(a)};
  const ColumnUse cb{&mux_column_info[right->column], booked(b)};
  if (!lifted_is_placeable(k, a, cb) || !lifted_is_placeable(k, b, ca)) return drop_entry(e);
  e.partner = right;
  e.gain = a->cells > 0 || b->cells > 0 ? swapping_gain(a, b, ca, cb, k.m, rows_of(a).gh, rows_of(b).gh)
                                        : mux_worst_gain;
}

void clear_lab_problems(MUXS_VIRTUAL_LAB_INFO* lab) {
  lab->vertical_pin_problem = lab->horizontal_bidir_problem = lab->gv_line_problem = 0;
  lab->gh_driver_problem = lab->legal_mcells_problem = lab->input_gh_line_problem = 0;
  lab->input_pin_problem = lab->lab_chain_problem = 0;
}

// What lifting a row in thought did: the columns whose LAB it lifted (the
// free positions of the moment: a position the update locks later in the
// row is still put back) and the input row lines booking them again adds.
static_assert(MUX_MAX_COLUMNS <= 64, "a column mask holds every column");
struct LiftedRow {
  std::uint64_t columns = 0;
  int added[MUX_MAX_ROWS] = {};
};

// Row `row`'s free LABs lifted in thought: the rows' input row-line counts
// are lowered as unbooking them in column order lowers them.
LiftedRow lift_row_counts(const LiftedLimits& k, int row) {
  LiftedRow lifted;
  for (int c = 0; c < mux_number_of_columns; ++c) {
    const MUXS_SWAPPING_PAIR_INFO* x = position(row, c);
    const MUXS_VIRTUAL_LAB_INFO* lab = x->virtual_lab;
    if (chained(lab) || x->locked) continue;
    lifted.columns |= std::uint64_t{1} << c;
    if (lab->cells == 0) continue;  // books nothing
    const ColumnUse use{&mux_column_info[c], lab};
    for (unsigned rows = rows_of(lab).gh; rows != 0;) {  // no input row lines taken elsewhere
      const int r = next_row(rows);
      const int n = input_lines_taken(k, lab, use, r);
      int& used = mux_row_info[r].input_gh_lines_used;
      if (n > used) {
        mux_debug_message("row %d: input gh lines used %d, %d to take away; kept at 0", r, used, n);
        used = 0;
      } else {
        used -= n;
      }
      lifted.added[r] += n;
    }
  }
  return lifted;
}

// The row put back: the counts raised again, and the problems of each
// lifted LAB cleared as placing it clears them.
void drop_row_counts(int row, const LiftedRow& lifted) {
  for (int r = 0; r < mux_number_of_rows; ++r) mux_row_info[r].input_gh_lines_used += lifted.added[r];
  for (int c = 0; c < mux_number_of_columns; ++c)
    if (lifted.columns & (std::uint64_t{1} << c)) clear_lab_problems(position(row, c)->virtual_lab);
}

void lifted_modify_all_gains(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right,
                             MUXT_COUNTING_METHOD m) {
  const LiftedLimits k{m,
                       mux_gh_drivers_per_lab,
                       mux_device_info.get_gv_per_column(),
                       mux_device_info.get_vio_per_column(),
                       mux_input_gh_lines_per_row,
                       (mux_part_mask() & 0x53400000u) != 0};
  const int pc = left->column, qc = right->column;
  for (int i = 0; i < mux_number_of_rows; ++i) {
    MUXS_SWAPPING_PAIR_INFO* pi = position(i, pc);
    MUXS_SWAPPING_PAIR_INFO* qi = position(i, qc);
    const LiftedRow lifted = lift_row_counts(k, i);
    for (int c = 0; c < pc; ++c) lifted_modify_gains(k, position(i, c), pi);
    for (int c = pc + 1; c < mux_number_of_columns; ++c) lifted_modify_gains(k, pi, position(i, c));
    for (int c = 0; c < qc; ++c)
      if (c != pc) lifted_modify_gains(k, position(i, c), qi);
    for (int c = qc + 1; c < mux_number_of_columns; ++c) lifted_modify_gains(k, qi, position(i, c));
    for (int c = 0; c < pc; ++c) mux_best_before_left(pi, qi, i, c);
    mux_best_for(pi);
    for (int c = pc + 1; c < qc; ++c) mux_between_left_right(qi, i, c);
    mux_best_for(qi);
    drop_row_counts(i, lifted);
  }
}

}  // namespace

long mux_swapping_objective(MUXT_COUNTING_METHOD m) {
  long total = 0;
  for (int c = 0; c < mux_number_of_columns; ++c) {
    const MUXS_COLUMN_INFO& column = mux_column_info[c];
    total += 10L * column.gv_lines_used[m] * column.gv_lines_used[m];
    for (int r = 0; r < mux_number_of_rows; ++r)
      total += static_cast<long>(column.gh_drivers_used[r][m]) * column.gh_drivers_used[r][m];
  }
  return total;
}

void mux_free_swapping_pairs() {
  if (mux_swapping_pairs != nullptr) mux_free(&mux_swapping_pairs);
  if (swapping_gains != nullptr) mux_free(&swapping_gains);
}

void mux_create_swapping_pairs() {
  mux_free_swapping_pairs();
  const int columns = mux_number_of_columns;
  mux_swapping_pairs =
      static_cast<MUXS_SWAPPING_PAIR_INFO*>(mux_alloc(sizeof(MUXS_SWAPPING_PAIR_INFO) * mux_number_of_labs));
  const int per_row = columns * (columns - 1) / 2;
  swapping_gains = static_cast<MUXS_SWAPPING_PARTNER_INFO*>(
      mux_alloc(sizeof(MUXS_SWAPPING_PARTNER_INFO) * (per_row * mux_number_of_rows + 1)));
  MUXS_SWAPPING_PARTNER_INFO* next = swapping_gains;
  for (int r = 0; r < mux_number_of_rows; ++r)
    for (int c = 0; c < columns; ++c) {
      MUXS_SWAPPING_PAIR_INFO* x = position(r, c);
      *x = MUXS_SWAPPING_PAIR_INFO{r, c, nullptr, next, nullptr, 0, 0};
      for (int j = 0; j < columns - c - 1; ++j) drop_entry(next[j]);
      next += columns - c - 1;
    }
}

int mux_compute_swapping_cost(MUXS_VIRTUAL_LAB_INFO* a, MUXS_VIRTUAL_LAB_INFO* b, MUXS_COLUMN_INFO* column_a,
                              MUXS_COLUMN_INFO* column_b, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(a != NULL, kUnit);
  MUX_CHECK(b != NULL, kUnit);
  MUX_CHECK(column_a != NULL, kUnit);
  MUX_CHECK(column_b != NULL, kUnit);
  return swapping_gain(a, b, ColumnUse{column_a, nullptr}, ColumnUse{column_b, nullptr}, m, kAllRows,
                       kAllRows);
}

void mux_initialize_swapping_pairs(MUXT_COUNTING_METHOD m) {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
    const int p = lab->physical_lab;
    MUX_CHECK(p >= 0, kUnit);
    MUX_CHECK(p < mux_number_of_labs, kUnit);
    mux_swapping_pairs[p].virtual_lab = lab;
  }
  for (int r = 0; r < mux_number_of_rows; ++r) {
    lift_row(r, m, false);
    for (int k = 0; k < mux_number_of_columns; ++k) {
      MUXS_SWAPPING_PAIR_INFO* x = position(r, k);
      MUXS_VIRTUAL_LAB_INFO* p = x->virtual_lab;
      if (!movable(p)) continue;
      x->best_gain = mux_worst_gain;
      for (int e = k + 1; e < mux_number_of_columns; ++e) {
        MUXS_SWAPPING_PAIR_INFO* y = position(r, e);
        MUXS_VIRTUAL_LAB_INFO* q = y->virtual_lab;
        // A gain of an earlier pass no longer holds: the entry starts empty.
        drop_entry(entry(x, y));
        if (!movable(q) || !mux_virtual_lab_is_placeable(q, &mux_column_info[k], m) ||
            !mux_virtual_lab_is_placeable(p, &mux_column_info[e], m))
          continue;
        int g = mux_worst_gain - 1;
        if (p->cells > 0 || q->cells > 0) {
          g = mux_compute_swapping_cost(p, q, &mux_column_info[k], &mux_column_info[e], m);
          entry(x, y) = MUXS_SWAPPING_PARTNER_INFO{y, g};
        }
        if (g > x->best_gain) {
          x->best_partner = y;
          x->best_gain = g;
        }
      }
      x->locked = 0;
    }
    drop_row(r, m);
  }
}

void mux_swapping_modify_gains(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right,
                               MUXT_COUNTING_METHOD m) {
  MUX_CHECK(left != NULL, kUnit);
  MUX_CHECK(right != NULL, kUnit);
  MUXS_SWAPPING_PARTNER_INFO& e = entry(left, right);
  if (left->locked || right->locked) return drop_entry(e);
  MUXS_VIRTUAL_LAB_INFO* a = left->virtual_lab;
  MUXS_VIRTUAL_LAB_INFO* b = right->virtual_lab;
  if (!movable(a) || !movable(b)) return;
  MUXS_COLUMN_INFO* ca = &mux_column_info[left->column];
  MUXS_COLUMN_INFO* cb = &mux_column_info[right->column];
  if (!mux_virtual_lab_is_placeable(a, cb, m) || !mux_virtual_lab_is_placeable(b, ca, m))
    return drop_entry(e);
  e.partner = right;
  e.gain = a->cells > 0 || b->cells > 0 ? mux_compute_swapping_cost(a, b, ca, cb, m) : mux_worst_gain;
}

void mux_best_for(MUXS_SWAPPING_PAIR_INFO* x) {
  MUX_CHECK(x != NULL, kUnit);
  if (x->locked) return;
  x->best_partner = nullptr;
  x->best_gain = mux_worst_gain;
  for (int j = 0; j < mux_number_of_columns - x->column - 1; ++j) {
    const MUXS_SWAPPING_PARTNER_INFO& e = x->gains[j];
    if (e.partner != nullptr && !e.partner->locked) take_if_better(x, e);
  }
  if (x->best_partner == nullptr) x->locked = 1;
}

void mux_best_before_left(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right, int row,
                          int column) {
  MUXS_SWAPPING_PAIR_INFO* x = position(row, column);
  if (x->locked) return;
  if (x->best_partner == left || x->best_partner == right) return mux_best_for(x);
  take_if_better(x, entry(x, left));
  take_if_better(x, entry(x, right));
}

void mux_between_left_right(MUXS_SWAPPING_PAIR_INFO* right, int row, int column) {
  MUXS_SWAPPING_PAIR_INFO* x = position(row, column);
  if (x->locked) return;
  if (x->best_partner == right) return mux_best_for(x);
  take_if_better(x, entry(x, right));
}

void mux_swapping_modify_all_gains(MUXS_SWAPPING_PAIR_INFO* left, MUXS_SWAPPING_PAIR_INFO* right,
                                   MUXT_COUNTING_METHOD m) {
  MUX_CHECK(left != NULL, kUnit);
  MUX_CHECK(right != NULL, kUnit);
  MUX_CHECK(left->column < right->column, kUnit);
  if (lifted_gain_updates) return lifted_modify_all_gains(left, right, m);
  const int pc = left->column, qc = right->column;
  for (int i = 0; i < mux_number_of_rows; ++i) {
    MUXS_SWAPPING_PAIR_INFO* pi = position(i, pc);
    MUXS_SWAPPING_PAIR_INFO* qi = position(i, qc);
    lift_row(i, m, true);
    for (int k = 0; k < pc; ++k) mux_swapping_modify_gains(position(i, k), pi, m);
    for (int k = pc + 1; k < mux_number_of_columns; ++k) mux_swapping_modify_gains(pi, position(i, k), m);
    for (int k = 0; k < qc; ++k)
      if (k != pc) mux_swapping_modify_gains(position(i, k), qi, m);
    for (int k = qc + 1; k < mux_number_of_columns; ++k) mux_swapping_modify_gains(qi, position(i, k), m);
    for (int k = 0; k < pc; ++k) mux_best_before_left(pi, qi, i, k);
    mux_best_for(pi);
    for (int k = pc + 1; k < qc; ++k) mux_between_left_right(qi, i, k);
    mux_best_for(qi);
    drop_row(i, m);
  }
}

// Moves virtual LAB a from column ca to cb and b from cb to ca.
static void exchange_columns(MUXS_VIRTUAL_LAB_INFO* a, MUXS_COLUMN_INFO* ca, MUXS_VIRTUAL_LAB_INFO* b,
                             MUXS_COLUMN_INFO* cb, MUXT_COUNTING_METHOD m) {
  mux_unplace_virtual_lab(a, ca, m, 0);
  mux_unplace_virtual_lab(b, cb, m, 0);
  mux_place_virtual_lab(a, cb, m, 0);
  mux_place_virtual_lab(b, ca, m, 0);
}

int mux_swapping_one_pair(MUXS_SWAPPING_RECORD* records, int index, MUXT_COUNTING_METHOD m) {
  MUX_CHECK(records != NULL, kUnit);
  MUXS_SWAPPING_PAIR_INFO* p = records[index].pair;
  MUXS_SWAPPING_PAIR_INFO* q = records[index].partner;
  MUX_CHECK(p != NULL, kUnit);
  MUX_CHECK(q != NULL, kUnit);
  MUXS_VIRTUAL_LAB_INFO* a = p->virtual_lab;
  MUXS_VIRTUAL_LAB_INFO* b = q->virtual_lab;
  MUXS_COLUMN_INFO* ca = &mux_column_info[p->column];
  MUXS_COLUMN_INFO* cb = &mux_column_info[q->column];
  exchange_columns(a, ca, b, cb, m);
  if (exchange_checked(m, p->column, q->column)) {
    p->virtual_lab = b;
    q->virtual_lab = a;
    return 1;
  }
  exchange_columns(a, cb, b, ca, m);
  drop_entry(entry(p, q));
  mux_best_for(p);
  return 0;
}

namespace {

// Takes back exchange `index` of a pass: the placement it returns to was
// accepted before, so it is not checked again (the rows' input row-line
// counts, which follow the order of booking, could make it look illegal).
void undo_exchange(MUXS_SWAPPING_RECORD* records, int index, MUXT_COUNTING_METHOD m) {
  MUXS_SWAPPING_PAIR_INFO* p = records[index].pair;
  MUXS_SWAPPING_PAIR_INFO* q = records[index].partner;
  MUXS_VIRTUAL_LAB_INFO* a = p->virtual_lab;
  MUXS_VIRTUAL_LAB_INFO* b = q->virtual_lab;
  MUXS_COLUMN_INFO* ca = &mux_column_info[p->column];
  MUXS_COLUMN_INFO* cb = &mux_column_info[q->column];
  exchange_columns(a, ca, b, cb, m);
  p->virtual_lab = b;
  q->virtual_lab = a;
  if (local_checks)
    changed_columns[static_cast<std::size_t>(p->column)] =
        changed_columns[static_cast<std::size_t>(q->column)] = 1;
}

// The hash of the swapping state a trace keeps after each gain update.
unsigned long swapping_state_hash() {
  GeFnv64 h;
  auto mix = [&h](long v) { h.mix(static_cast<std::uint64_t>(v)); };
  auto index_of = [](const MUXS_SWAPPING_PAIR_INFO* x) {
    return x != nullptr ? x - mux_swapping_pairs : -1L;
  };
  for (int i = 0; i < mux_number_of_labs; ++i) {
    const MUXS_SWAPPING_PAIR_INFO* x = &mux_swapping_pairs[i];
    for (int j = 0; j < mux_number_of_columns - x->column - 1; ++j) {
      mix(index_of(x->gains[j].partner));
      mix(x->gains[j].gain);
    }
    mix(index_of(x->best_partner));
    mix(x->best_gain);
    mix(x->locked);
  }
  for (int r = 0; r < mux_number_of_rows; ++r) mix(mux_row_info[r].input_gh_lines_used);
  return h.value;
}

}  // namespace

void mux_kernighan_lin(MUXT_COUNTING_METHOD m) {
  check_all_placed();
  mux_create_swapping_pairs();
  // The two shortcuts hold for this search only, also when it stops early.
  struct Shortcuts {
    ~Shortcuts() { local_checks = lifted_gain_updates = false; }
  } const shortcuts;
  local_checks = exchanges_checked_locally() && mux_check_all_placeable(m, 0);
  if (local_checks) mark_verified();
  lifted_gain_updates = !mux_kernighan_lin_full_gain_updates && tests_read_local_counters();
  if (local_checks || lifted_gain_updates) note_demand_rows(m);
  if (lifted_gain_updates) note_needed_positions();
  // Every kept pass lowers the objective by at least 1: more passes than it
  // can fall mean a gain was wrong, and the search stops there.
  const long max_passes = mux_swapping_objective(m) + 1;
  const int room = mux_number_of_labs / 2 + 1;
  std::vector<MUXS_SWAPPING_RECORD> records(static_cast<std::size_t>(room));
  std::vector<int> totals(static_cast<std::size_t>(room));
  mux_kernighan_lin_passes = 0;
  while (mux_kernighan_lin_passes < max_passes) {
    ++mux_kernighan_lin_passes;
    const long objective_before = mux_kernighan_lin_trace != nullptr ? mux_swapping_objective(m) : 0;
    std::vector<unsigned long> states;
    mux_initialize_swapping_pairs(m);
    check_all_placed();
    int best_total = 0, best_step = -1, s = 0;
    while (true) {
      mdp_AdvanceClock();
      MUXS_SWAPPING_PAIR_INFO* x = choose_step();
      check_all_placed();
      if (x == nullptr) break;
      MUX_CHECK(s < room, kUnit);
      records[static_cast<std::size_t>(s)] = MUXS_SWAPPING_RECORD{x, x->best_partner};
      totals[static_cast<std::size_t>(s)] = x->best_gain;
      if (!mux_swapping_one_pair(records.data(), s, m)) continue;
      MUXS_SWAPPING_PAIR_INFO* partner = records[static_cast<std::size_t>(s)].partner;
      x->locked = partner->locked = 1;
      if (mux_kernighan_lin_before_gain_update != nullptr) mux_kernighan_lin_before_gain_update();
      mux_swapping_modify_all_gains(x, partner, m);
      if (mux_kernighan_lin_trace != nullptr) states.push_back(swapping_state_hash());
      if (s > 0) totals[static_cast<std::size_t>(s)] += totals[static_cast<std::size_t>(s - 1)];
      if (totals[static_cast<std::size_t>(s)] > best_total) {
        best_total = totals[static_cast<std::size_t>(s)];
        best_step = s;
      }
      ++s;
    }
    check_all_placed();
    for (int undo = s - 1; undo > best_step; --undo) undo_exchange(records.data(), undo, m);
    if (mux_kernighan_lin_trace != nullptr)
      mux_kernighan_lin_trace->push_back({objective_before, mux_swapping_objective(m),
                                          std::vector<int>(totals.begin(), totals.begin() + s), best_step,
                                          std::move(states)});
    if (best_total <= 0) break;
  }
}
