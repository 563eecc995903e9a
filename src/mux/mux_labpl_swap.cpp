// LAB pair swapping: improves a legal placement by exchanging the columns
// of two LABs of one row, in Kernighan-Lin passes.  Each pass makes the best
// exchange available and locks its two positions, also when it makes things
// worse, and keeps only the prefix of exchanges with the highest total gain.
// The quantity lowered is 10 times the sum of squared column-line use plus
// the sum of squared row-driver use; every exchange kept leaves the whole
// placement legal.  Chained and user-fixed LABs never move.

#include <vector>

#include "cmpw/cmp.h"
#include "mux/mux_labpl.h"

MUXS_SWAPPING_PAIR_INFO* mux_swapping_pairs = nullptr;
int mux_kernighan_lin_passes = 0;
int mux_kernighan_lin_full_checks = 0;
std::vector<MUXS_SWAPPING_PASS_TRACE>* mux_kernighan_lin_trace = nullptr;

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

// Gain of moving a LAB with demand (gv, gh per row) from column `from` to
// column `to` alone: the raise it causes at `to` less the one it leaves at `from`.
long move_cost(const MUXS_VIRTUAL_LAB_INFO* lab, const MUXS_COLUMN_INFO* from, const MUXS_COLUMN_INFO* to,
               MUXT_COUNTING_METHOD m) {
  long cost = 10 * raise_of(lab->gv_lines[m], to->gv_lines_used[m]) -
              10 * raise_of(lab->gv_lines[m], from->gv_lines_used[m]);
  for (int r = 0; r < mux_number_of_rows; ++r)
    cost += raise_of(lab->gh_drivers[r][m], to->gh_drivers_used[r][m]) -
            raise_of(lab->gh_drivers[r][m], from->gh_drivers_used[r][m]);
  return cost;
}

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

// Whether an exchange can be verified by testing only the LABs whose test
// may have changed: no half-row partners, shared extra row lines or
// neighbour columns (a LAB's test then reads only its own column's counters
// and the rows' input row-line counts), no fixed macrocells or chains (no
// element or LAB flags), and no surplus horizontal bidirs (lifting a LAB
// and putting it straight back then leaves every count as it was).
bool exchanges_checked_locally() {
  if (mux_kernighan_lin_full_checks || MUX_DEVICE_HAS_TWO_HALVES() || mux_use_neighbor_column ||
      mux_number_of_extra_gh_lines_per_row != 0)
    return false;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    if (v->fixed_mcells != 0 || chained(v) || v->horizontal_bidirs != 0) return false;
  }
  return true;
}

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

// A LAB whose test may differ from the verified one: its column has other
// LABs, or a row it drives has another input row-line count (these counts
// follow the order of booking, so lifting and putting back other LABs can
// move them).
bool test_may_have_changed(const MUXS_VIRTUAL_LAB_INFO* v, MUXT_COUNTING_METHOD m, bool input_rows) {
  if (changed_columns[static_cast<std::size_t>(v->physical_lab % mux_number_of_columns)]) return true;
  for (int r = 0; r < mux_number_of_rows && input_rows; ++r)
    if (v->gh_drivers[r][m] > 0 &&
        mux_row_info[r].input_gh_lines_used != verified_input_gh[static_cast<std::size_t>(r)])
      return true;
  return false;
}

// The verdict mux_check_all_placeable would give now: the LABs whose test
// may have changed are tested in the array's order, each lifted out and put
// back; every other LAB would pass as it did.
int exchange_is_placeable(MUXT_COUNTING_METHOD m, int a, int b) {
  mux_clear_problem_totals(0);
  const bool input_rows = (mux_part_mask() & 0x53400000u) != 0;
  std::vector<char> before = changed_columns;
  changed_columns[static_cast<std::size_t>(a)] = changed_columns[static_cast<std::size_t>(b)] = 1;
  for (int l = 0; l < mux_number_of_labs; ++l) {
    MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    if (!test_may_have_changed(v, m, input_rows)) continue;
    mux_unplace_and_save_old_position(v, m);
    const int ok = mux_virtual_lab_is_placeable(v, v->old_column, m);
    mux_restore_old_position(v, m);
    if (!ok) {
      changed_columns = std::move(before);  // the exchange is taken back
      return 0;
    }
  }
  mark_verified();
  return 1;
}

int exchange_checked(MUXT_COUNTING_METHOD m, int a, int b) {
  return local_checks ? exchange_is_placeable(m, a, b) : mux_check_all_placeable(m, 0);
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
  if (a->cells == 0 && b->cells == 0) return 0;
  if (a->cells == 0) return static_cast<int>(move_cost(b, column_a, column_b, m));
  if (b->cells == 0) return static_cast<int>(move_cost(a, column_b, column_a, m));
  // Both move: at b's column b's demand leaves and a's arrives, and back.
  const int ga = a->gv_lines[m], gb = b->gv_lines[m];
  long gain = 10L * (gb - ga) * (gb + ga + 2L * column_b->gv_lines_used[m]) +
              10L * (ga - gb) * (ga + gb + 2L * column_a->gv_lines_used[m]);
  for (int r = 0; r < mux_number_of_rows; ++r) {
    const int ar = a->gh_drivers[r][m], br = b->gh_drivers[r][m];
    gain += static_cast<long>(br - ar) * (br + ar + 2L * column_b->gh_drivers_used[r][m]) +
            static_cast<long>(ar - br) * (ar + br + 2L * column_a->gh_drivers_used[r][m]);
  }
  return static_cast<int>(gain);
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

}  // namespace

void mux_kernighan_lin(MUXT_COUNTING_METHOD m) {
  check_all_placed();
  mux_create_swapping_pairs();
  local_checks = exchanges_checked_locally() && mux_check_all_placeable(m, 0);
  if (local_checks) mark_verified();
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
      mux_swapping_modify_all_gains(x, partner, m);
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
                                          std::vector<int>(totals.begin(), totals.begin() + s), best_step});
    if (best_total <= 0) break;
  }
  local_checks = false;
}
