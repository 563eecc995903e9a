// The top of LAB placement: the trials that choose a starting placement,
// the Kernighan-Lin search of pair exchanges inside each row, the write-back
// of the placement into the router cells and the fitter's chip record, and
// the search trace (dump.mux) and LAB dump (lab.dmp) of MUX_DUMP_LABS.

#include <cstdarg>
#include <vector>

#include "genlib/ge_path.h"
#include "olm/olm_labpl.h"

namespace {

// Set from MUX_DUMP_LABS at the start of each placement. It guards the trace writes, so mux_fp is
// touched only when it has been opened.
int olm_dump_labs = 0;
std::FILE* mux_fp = nullptr;
std::FILE* dmpfp = nullptr;

// One candidate exchange. A null `partner` marks it as closed, with `gain` then set to
// worst_gain().
struct olm_swapping_gain {
  struct olm_swapping_pair* partner;
  std::int32_t gain;
};
// One position of the device during the search. The position is fixed, while `virtual_lab` changes
// as LABs are exchanged. A pair is stored once, at its left position: with 4 columns, column 1
// holds entries for columns 2 and 3, and column 3 holds none.
struct olm_swapping_pair {
  std::int32_t row, column;
  olm_virtual_lab* virtual_lab;
  std::vector<olm_swapping_gain> gains;  // entry i: the position at column + 1 + i
  // Lies to the right of this position in the same row, because `gains` covers only higher
  // columns.
  olm_swapping_pair* best_partner;
  std::int32_t best_gain, locked;
};
// Names two positions, not two LABs, so applying the same record a second time undoes the
// exchange.
struct olm_swapping_record {
  olm_swapping_pair* first;
  olm_swapping_pair* second;
};

// Row-major, one element per position. Partners and log records point into it, so it must not be
// resized while a search is running.
std::vector<olm_swapping_pair> olm_swapping_pairs;

void print(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void print(std::FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
}

// The floor that marks "no usable exchange". Gains are compared with a strict `>`, so an entry
// holding this value is never chosen. With 10 column lines, 4 drivers and 3 rows it is -(1000 +
// 48) = -1048.
int worst_gain() {
  const int G = olm_number_of_gv_per_column, D = olm_gh_drivers_per_lab;
  return -(10 * G * G + olm_number_of_rows * D * D);
}

bool in_chain(const olm_virtual_lab* v) { return v->lender != nullptr || v->borrower != nullptr; }
// An empty virtual LAB passes as exchangeable even when it has a chain link; only a chain member
// with cells is held in place.
bool chained_and_full(const olm_virtual_lab* v) { return v->cells > 0 && in_chain(v); }
// Same numbering as olm_lab_info: with 8 columns, row 2 and column 3 give element 19.
olm_swapping_pair& position(int row, int column) {
  return olm_swapping_pairs[static_cast<std::size_t>(row * olm_number_of_columns + column)];
}
int gv_of(const olm_virtual_lab* v, int m) { return m ? v->max_gv_lines : v->min_gv_lines; }
int gh_of(const olm_virtual_lab* v, int r, int m) { return m ? v->max_gh_drivers[r] : v->min_gh_drivers[r]; }
int gv_use(const olm_column_entry* c, int m) { return m ? c->max_gv_lines_used : c->min_gv_lines_used; }
int gh_use(const olm_column_entry* c, int r, int m) { return m ? c->max_gh_drivers_used[r] : c->min_gh_drivers_used[r]; }

// The growth of a square when x is added to c.
int grow(int x, int c) { return x * (x + 2 * c); }

}  // namespace

// A positive result means the exchange lowers the cost. The use counts of `ca` and `cb` must
// already exclude both LABs, since their needs are added here.
int olm_compute_swapping_cost(const olm_virtual_lab* a, const olm_virtual_lab* b, const olm_column_entry* ca,
                              const olm_column_entry* cb, int m) {
  // The drop of 10 x (column lines)^2 + sum over rows of (row-line drivers)^2
  // in the two columns when a and b trade places; an empty virtual LAB adds nothing.
  auto part = [&](int ga, int gb, int ua, int ub) {
    // Works out to 2 * (ga - gb) * (ua - ub). With ga 3, gb 1, ua 5 and ub 2 it is 39 + 5 - 21 -
    // 11 = 12, matching the squares: 64 + 9 = 73 before, 36 + 25 = 61 after.
    return grow(ga, ua) + grow(gb, ub) - grow(ga, ub) - grow(gb, ua);
  };
  const bool fa = a != nullptr && a->cells > 0, fb = b != nullptr && b->cells > 0;
  int gain = 10 * part(fa ? gv_of(a, m) : 0, fb ? gv_of(b, m) : 0, gv_use(ca, m), gv_use(cb, m));
  // The sum runs over the whole device because a column keeps driver use for each row, and moving
  // a LAB shifts its needs in all of them.
  for (int r = 0; r < olm_number_of_rows; ++r)
    gain += part(fa ? gh_of(a, r, m) : 0, fb ? gh_of(b, r, m) : 0, gh_use(ca, r, m), gh_use(cb, r, m));
  return gain;
}

namespace {

// The gain entry of the positions at columns k < o of a row, by the candidate rules.
void modify_gain(olm_swapping_pair& left, olm_swapping_pair& right, int m) {
  // Needs left.column < right.column; columns 2 and 5 use entry 2. Callers order the arguments, as
  // the index would otherwise be negative.
  olm_swapping_gain& entry = left.gains[static_cast<std::size_t>(right.column - left.column - 1)];
  const olm_virtual_lab* a = left.virtual_lab;
  const olm_virtual_lab* b = right.virtual_lab;
  // Leaves the entry as the pass reset set it, closed, so a filled chain member is never offered
  // for exchange.
  if (chained_and_full(a) || chained_and_full(b)) return;
  // Closed first, so that each early return below also wipes a gain computed before the columns
  // changed.
  entry = {nullptr, worst_gain()};
  if (left.locked || right.locked) return;
  // Each LAB must fit the other's column. An empty one needs no test, which lets a filled LAB move
  // into an empty position.
  if (b->cells > 0 && !olm_virtual_lab_is_placeable(b, &olm_col_info[left.column], m)) return;
  if (a->cells > 0 && !olm_virtual_lab_is_placeable(a, &olm_col_info[right.column], m)) return;
  if (a->cells == 0 && b->cells == 0) return;
  entry = {&right, olm_compute_swapping_cost(a, b, &olm_col_info[left.column], &olm_col_info[right.column], m)};
}

// Rescans the position's candidates. On equal gains the nearest column wins, since a later one
// must be strictly better.
void best_for(olm_swapping_pair& p) {
  if (p.locked) return;
  p.best_partner = nullptr;
  p.best_gain = worst_gain();
  for (const olm_swapping_gain& g : p.gains)
    if (g.partner != nullptr && g.gain > p.best_gain && !g.partner->locked) {
      p.best_gain = g.gain;
      p.best_partner = g.partner;
    }
  // With no candidate left the position is locked until the next pass, which also takes it out of
  // reach as a partner for columns to its left.
  if (p.best_partner == nullptr) p.locked = 1;
}

// The movable virtual LABs of a row out of their columns (and back).
std::vector<olm_virtual_lab*> take_out_row(int row, bool only_unlocked) {
  std::vector<olm_virtual_lab*> out;
  for (int c = 0; c < olm_number_of_columns; ++c) {
    olm_swapping_pair& p = position(row, c);
    olm_virtual_lab* v = p.virtual_lab;
    // Chain members stay in their columns, so their lines remain in the use counts the gains are
    // measured against. Locked positions stay too when only unlocked ones are wanted, as they
    // cannot move again in this pass.
    if (in_chain(v) || (only_unlocked && p.locked)) continue;
    olm_unplace_virtual_lab(v, olm_column_of_lab(v->physical_lab), 0);
    out.push_back(v);
  }
  return out;
}

void put_back(std::vector<olm_virtual_lab*>& labs) {
  for (int row = 0; row < olm_number_of_rows; ++row)
    for (int c = 0; c < olm_number_of_columns; ++c) {
      olm_virtual_lab* v = position(row, c).virtual_lab;
      // Each LAB returns to the column of the position that holds it. The -1 test keeps a LAB that
      // is already back from being added to the column twice.
      for (olm_virtual_lab* x : labs)
        if (x == v && v->physical_lab == -1) olm_place_virtual_lab(v, &olm_col_info[c], 0);
    }
  labs.clear();
}

void create_swapping_pairs() {
  // Done once per search, before any gain entry or record holds a pointer into the table.
  olm_swapping_pairs.assign(static_cast<std::size_t>(olm_number_of_rows * olm_number_of_columns), {});
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int c = 0; c < olm_number_of_columns; ++c) {
      olm_swapping_pair& p = position(r, c);
      p.row = r;
      p.column = c;
      p.gains.assign(static_cast<std::size_t>(olm_number_of_columns - c - 1), {nullptr, worst_gain()});
    }
}

void initialize_swapping_pairs(int m) {
  // Reads the positions back from the LABs at each pass. This needs each virtual LAB to be placed,
  // because `physical_lab` is used as an index unchecked.
  for (int i = 0; i < olm_number_of_labs; ++i) {
    olm_virtual_lab* v = olm_virtual_lab_array[i];
    const olm_lab_entry& e = olm_lab_info[v->physical_lab];
    position(e.row, e.column).virtual_lab = v;
  }
  for (olm_swapping_pair& p : olm_swapping_pairs) {
    p.locked = 0;
    p.best_partner = nullptr;
    p.best_gain = worst_gain();
    for (olm_swapping_gain& g : p.gains) g = {nullptr, worst_gain()};
  }
  for (int r = 0; r < olm_number_of_rows; ++r) {
    // Taking out all movable LABs of the row at once lets every pair in it be measured without
    // removing and replacing two LABs each time.
    std::vector<olm_virtual_lab*> out = take_out_row(r, false);
    for (int k = 0; k < olm_number_of_columns; ++k) {
      olm_swapping_pair& left = position(r, k);
      if (chained_and_full(left.virtual_lab)) continue;
      for (int o = k + 1; o < olm_number_of_columns; ++o) {
        modify_gain(left, position(r, o), m);
        const olm_swapping_gain& g = left.gains[static_cast<std::size_t>(o - k - 1)];
        if (g.partner != nullptr && g.gain > left.best_gain) {
          left.best_gain = g.gain;
          left.best_partner = g.partner;
        }
      }
    }
    put_back(out);
  }
}

// An exchange changes the use of columns `l` and `rc`, which other rows share, so entries touching
// either column are refreshed in every row. Entries between two other columns stay valid. Here `l`
// < `rc`, as a partner always lies to the right.
void modify_all_gains(olm_swapping_pair& L, olm_swapping_pair& R, int m) {
  const int l = L.column, rc = R.column;
  for (int row = 0; row < olm_number_of_rows; ++row) {
    std::vector<olm_virtual_lab*> out = take_out_row(row, true);
    for (int k = 0; k < olm_number_of_columns; ++k) {
      // Covers each pair touching `l` or `rc` exactly once. With l 1, rc 3 and 5 columns: 0-1,
      // 0-3, 1-2, 2-3, 1-3, 1-4 and 3-4. The `k != l` test keeps 1-3 from being done twice.
      if (k < l) modify_gain(position(row, k), position(row, l), m);
      if (k > l) modify_gain(position(row, l), position(row, k), m);
      if (k < rc && k != l) modify_gain(position(row, k), position(row, rc), m);
      if (k > rc) modify_gain(position(row, rc), position(row, k), m);
    }
    for (int k = 0; k < l; ++k) {
      olm_swapping_pair& p = position(row, k);
      if (p.locked) continue;
      // The stored best was one of the refreshed entries and may have dropped, so the whole list
      // must be rescanned. Otherwise only the two new gains can beat it, and comparing those is
      // enough.
      if (p.best_partner == &position(row, l) || p.best_partner == &position(row, rc)) {
        best_for(p);
        continue;
      }
      for (const int target : {l, rc}) {
        const olm_swapping_gain& g = p.gains[static_cast<std::size_t>(target - k - 1)];
        if (g.partner != nullptr && g.gain > p.best_gain) {
          p.best_gain = g.gain;
          p.best_partner = g.partner;
        }
      }
    }
    // All entries of this position were refreshed, so no earlier best can be kept.
    best_for(position(row, l));
    for (int k = l + 1; k < rc; ++k) {
      olm_swapping_pair& p = position(row, k);
      if (p.locked) continue;
      if (p.best_partner == &position(row, rc)) {
        best_for(p);
        continue;
      }
      // Columns between the two have an entry for `rc` but none for `l`, which lies to their left.
      // Columns beyond `rc` hold neither, so their best stands.
      const olm_swapping_gain& g = p.gains[static_cast<std::size_t>(rc - k - 1)];
      if (g.partner != nullptr && g.gain > p.best_gain) {
        p.best_gain = g.gain;
        p.best_partner = g.partner;
      }
    }
    best_for(position(row, rc));
    put_back(out);
  }
}

// Exchanges the two positions of a swap record; 0 when the input-pin test refuses it.
int swap_one_pair(const olm_swapping_record& s) {
  olm_swapping_pair& a = *s.first;
  olm_swapping_pair& b = *s.second;
  olm_virtual_lab* va = a.virtual_lab;
  olm_virtual_lab* vb = b.virtual_lab;
  // Both come out before the test, so that neither is judged against a column still holding the
  // other.
  olm_unplace_virtual_lab(va, &olm_col_info[a.column], 0);
  olm_unplace_virtual_lab(vb, &olm_col_info[b.column], 0);
  if (olm_input_pins_violation(va, &olm_col_info[b.column]) || olm_input_pins_violation(vb, &olm_col_info[a.column])) {
    // A refusal restores both columns, leaving use counts and table as they were.
    olm_place_virtual_lab(va, &olm_col_info[a.column], 0);
    olm_place_virtual_lab(vb, &olm_col_info[b.column], 0);
    return 0;
  }
  olm_place_virtual_lab(va, &olm_col_info[b.column], 0);
  olm_place_virtual_lab(vb, &olm_col_info[a.column], 0);
  // Only the LABs change places; locks and gains belong to the positions and stay.
  a.virtual_lab = vb;
  b.virtual_lab = va;
  return 1;
}

void dump_gv_and_gh(std::FILE* f, int m) {
  for (int r = 0; r < olm_number_of_rows; ++r) {
    for (int c = 0; c < olm_number_of_columns; ++c)
      print(f, "%2d %2d %d  ", gh_use(&olm_col_info[c], r, m), gv_use(&olm_col_info[c], m),
            position(r, c).virtual_lab != nullptr ? position(r, c).virtual_lab->lab_locked : 0);
    print(f, "\n");
    for (int c = 0; c < olm_number_of_columns; ++c) {
      const olm_virtual_lab* v = position(r, c).virtual_lab;
      for (int row = 0; row < olm_number_of_rows; ++row) print(f, "%d", v != nullptr ? gh_of(v, row, m) : 0);
      print(f, "%2d ", v != nullptr ? gv_of(v, m) : 0);
      // Pads the row digits to a width of six on devices with fewer rows: 4 rows get two blanks.
      if (m && olm_number_of_rows < 6)
        for (int k = 0; k < 6 - olm_number_of_rows; ++k) print(f, " ");
    }
    print(f, "\n");
  }
  print(f, "\n%s\n\n", std::string(76, '*').c_str());
  std::fflush(f);
}

// 10 x the sum of the columns' squared column-line use plus the squared row-line driver use.
std::int64_t placement_cost(int m) {
  // Uses the same weights as olm_compute_swapping_cost, so a gain equals the drop in this sum.
  std::int64_t cost = 0;
  for (int c = 0; c < olm_number_of_columns; ++c) {
    const std::int64_t g = gv_use(&olm_col_info[c], m);
    cost += 10 * g * g;
    for (int r = 0; r < olm_number_of_rows; ++r) {
      const std::int64_t h = gh_use(&olm_col_info[c], r, m);
      cost += h * h;
    }
  }
  return cost;
}

}  // namespace

// Each pass makes exchanges one after another, taking the best available even when it raises the
// cost, and locks both positions after each. It then keeps only the leading run with the highest
// total gain. Going through worse steps this way can reach placements that no single improving
// exchange would.
void olm_kernighan_lin(int m) {
  if (olm_dump_labs && mux_fp == nullptr) mux_fp = olm_open_file("dump.mux", "w");
  create_swapping_pairs();
  // Every kept pass lowers the cost by at least one; no more passes than it can drop.
  const std::int64_t pass_cap = placement_cost(m) + 1;
  std::vector<olm_swapping_record> log;
  std::vector<int> cumulative;
  for (int pass = 0;; ++pass) {
    initialize_swapping_pairs(m);
    if (olm_dump_labs) {
      print(mux_fp, "pass no. = %d\n", pass);
      dump_gv_and_gh(mux_fp, m);
    }
    log.clear();
    cumulative.clear();
    // Starting from 0 means a run counts only if it strictly lowers the cost; a pass that merely
    // breaks even is undone.
    int best = 0, best_step = -1;
    for (;;) {
      olm_swapping_pair* selected = nullptr;
      int highest = worst_gain();
      // Looks across all rows; equal gains go to the first position in row-major order.
      for (olm_swapping_pair& p : olm_swapping_pairs)
        if (!p.locked && p.best_partner != nullptr && !p.best_partner->locked && p.best_gain > highest) {
          highest = p.best_gain;
          selected = &p;
        }
      if (selected == nullptr) break;
      const olm_swapping_record record{selected, selected->best_partner};
      if (!swap_one_pair(record)) {
        // Closing the refused entry stops the same pair from being selected again at once. The
        // position then gets its next best partner, or is locked if it has none.
        olm_swapping_gain& g = selected->gains[static_cast<std::size_t>(record.second->column - selected->column - 1)];
        g = {nullptr, worst_gain()};
        best_for(*selected);
        continue;
      }
      // Must come before the refresh: modify_gain closes entries of locked positions, and
      // take_out_row leaves their LABs in the columns.
      record.first->locked = record.second->locked = 1;
      modify_all_gains(*record.first, *record.second, m);
      // Gains of 12, -4, 10 and -6 give sums of 12, 8, 18 and 12. The best is 18 at step 2, so
      // three exchanges are kept and the fourth is undone.
      const int sum = (cumulative.empty() ? 0 : cumulative.back()) + highest;
      log.push_back(record);
      cumulative.push_back(sum);
      if (sum > best) {
        best = sum;
        best_step = static_cast<int>(log.size()) - 1;
      }
    }
    const int keep = best > 0 ? best_step + 1 : 0;
    // Undone from the last backwards, because a later exchange may have moved LABs within columns
    // whose state depends on the earlier ones.
    for (int s = static_cast<int>(log.size()) - 1; s >= keep; --s) swap_one_pair(log[static_cast<std::size_t>(s)]);
    if (best <= 0 || pass + 1 >= pass_cap) {
      if (olm_dump_labs) {
        print(mux_fp, "pass no. = %d\n", pass);
        dump_gv_and_gh(mux_fp, m);
        print(mux_fp, "%s\n", std::string(68, '=').c_str());
        std::fflush(mux_fp);
      }
      break;
    }
  }
  // The swap table serves one search only.
  olm_swapping_pairs.clear();
  olm_swapping_pairs.shrink_to_fit();
}

namespace {

int try_placing_virtual_labs() {
  struct Trial {
    int neighbour;  // -1 unchanged
    int algorithm, m;
    bool check;
  };
  const bool hr = olm_has_half_rows();
  int best_algorithm = -1, best_m = 1, best_pair = 0, best_count = 0, best_neighbour = 0;
  std::int64_t best_quality = -1;
  bool passed = false;
  auto run = [&](const Trial& t) {
    // A trial with -1 runs under the flag left by the one before it, so the order in the lists
    // below matters.
    if (t.neighbour >= 0) olm_use_neighbor_column = t.neighbour;
    int pair = -1, count = -1;
    std::int64_t quality = -1;
    olm_try_placement_algorithm(t.algorithm, t.m, &pair, &count, &quality, 0);
    // Stays set once a trial passes, and serves only to skip the fallback trials. The placement
    // kept is chosen by quality alone.
    if (t.check && olm_check_all_placeable(t.m)) passed = true;
    if (best_algorithm == -1 || quality < best_quality) {
      best_algorithm = t.algorithm;
      best_m = t.m;
      best_pair = pair;
      best_count = count;
      best_quality = quality;
      best_neighbour = olm_use_neighbor_column;
    }
  };
  // These trials use the max figures, the more demanding side of each pair.
  for (const Trial& t : {Trial{0, 0, 1, true}, Trial{-1, 1, 1, true}, Trial{-1, 2, 1, true}}) run(t);
  if (hr)
    for (const Trial& t : {Trial{1, 0, 1, true}, Trial{-1, 1, 1, true}, Trial{-1, 2, 1, true}}) run(t);
  // Falls back to the min figures only if no trial passed. Their quality is compared with that of
  // the earlier trials, so either side can still win.
  if (!passed) {
    for (const Trial& t : {Trial{-1, 0, 0, false}, Trial{-1, 1, 0, false}, Trial{-1, 2, 0, false}}) run(t);
    if (hr)
      for (const Trial& t : {Trial{1, 0, 0, false}, Trial{-1, 1, 0, false}, Trial{-1, 2, 0, false}}) run(t);
  }
  // The best is rebuilt under the flag it was found with.
  olm_use_neighbor_column = best_neighbour;
  // Later trials have replaced the winner's placement, so it is built again before the exchanges
  // start from it.
  olm_try_placement_algorithm(best_algorithm, best_m, &best_pair, &best_count, &best_quality, 1);
  const std::uint32_t start = olm_ticks();
  olm_kernighan_lin(best_m);
  // Checked after the exchanges, so the result describes the final placement and not the trial it
  // came from.
  const int result = olm_check_all_placeable(best_m);
  // Unsigned subtraction keeps the elapsed time right across one wrap of the 32-bit count. In
  // milliseconds, 3725000 gives 1 hour, 2 minutes and 5 seconds.
  const std::uint32_t t = olm_ticks() - start;
  const std::uint32_t hours = t / 3600000, minutes = (t - hours * 3600000) / 60000,
                      seconds = (t - hours * 3600000 - minutes * 60000) / 1000;
  olm_debug_message("Kernighan-Lin took %d hours %d minutes %d seconds", static_cast<int>(hours),
                    static_cast<int>(minutes), static_cast<int>(seconds));
  return result;
}

void assign_cells_to_labs() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    if (cell->lab >= 0) {
      // Replaces the fitter LAB number with the physical one in place, so this may run only once
      // per placement: a second run would look up physical numbers as fitter numbers. Row and
      // column are read afterwards, from the new number.
      cell->lab = olm_virtual_lab_of_fitter_lab(cell->lab)->physical_lab;
      cell->row = olm_lab_info[cell->lab].row;
      cell->column = olm_lab_info[cell->lab].column;
    }
    // The list ends at a negative entry, and a null list has nothing to translate. Its numbers
    // change meaning in the same way as `lab`.
    for (std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l) *l = olm_virtual_lab_of_fitter_lab(*l)->physical_lab;
  }
}

void update_fitter_labs() {
  const mux_fitter_services& fitter = mux_get_fitter_services();
  // Without a chip record there is nothing to update; with one, the service has to be present.
  if (olm_fitter_bme_chip == nullptr) return;
  if (fitter.set_physical_lab == nullptr) olm_unbuilt("fit_bme_row_p_of_v");
  for (int i = 0; i < olm_number_of_labs; ++i) {
    const olm_virtual_lab* v = olm_virtual_lab_array[i];
    const olm_lab_entry& f = olm_lab_info[v->fitter_lab];
    const olm_lab_entry& p = olm_lab_info[v->physical_lab];
    // The service is given rows and columns counted from 1, so row 0, column 0 is passed as 1, 1.
    fitter.set_physical_lab(olm_fitter_bme_chip, f.row + 1, f.column + 1, p.row + 1, p.column + 1);
  }
}

void dump_physical_labs() {
  if (dmpfp == nullptr) {
    char path[GE_PATH_SIZE];
    ge_get_src_path(path, "lab", ".dmp");
    dmpfp = olm_open_file(path, "w");
  }
  std::FILE* f = dmpfp;
  const bool hr = olm_has_half_rows();
  for (int c = 0; c < olm_number_of_columns; ++c) {
    print(f, "Column %2d\n", c);
    print(f, "---------\n");
    for (int lab = 0; lab < olm_number_of_labs; ++lab) {
      if (olm_lab_info[lab].column != c) continue;
      int index = -1;
      // Finds the virtual LAB sitting at this physical LAB. There are as many of one as of the
      // other, so a position without one means the placement is inconsistent.
      for (int i = 0; i < olm_number_of_labs && index == -1; ++i)
        if (olm_virtual_lab_array[i]->physical_lab == lab) index = i;
      if (index == -1) olm_check_failed("virtual_lab != NULL", 5850, OLM_LABPL);
      const olm_virtual_lab* v = olm_virtual_lab_array[index];
      print(f, "%3d(%3d)", lab, index);
      print(f, "%s", v->lab_locked ? "L " : "  ");
      print(f, "%d (%3d)  ", v->column_class, v->fitter_lab);
      if (v->borrower != nullptr)
        print(f, "%3d ", v->borrower->physical_lab);
      else
        print(f, "    ");
      if (v->lender != nullptr)
        print(f, "%3d  ", v->lender->physical_lab);
      else
        print(f, "     ");
      print(f, "%2d %2d   %2d %2d %2d %2d  %-4d ", v->min_gv_lines, v->max_gv_lines, v->output_pins, v->vertical_pins,
            v->chain_cells, v->horizontal_bidirs, v->unplaceable_columns);
      for (int r = 0; r < olm_number_of_rows; ++r) {
        // With half rows each figure is printed as an hh/gh pair, min before max; otherwise only
        // the gh figures appear.
        if (hr) {
          print(f, "   %2d/%2d", v->min_hh_drivers[r], v->min_gh_drivers[r]);
          print(f, " %2d/%2d", v->max_hh_drivers[r], v->max_gh_drivers[r]);
        } else {
          print(f, "   %2d", v->min_gh_drivers[r]);
          print(f, " %2d", v->max_gh_drivers[r]);
        }
      }
      print(f, "\n");
    }
    // The column's own totals go below its LABs, in the same layout, so the two can be compared by
    // eye.
    const olm_column_entry& e = olm_col_info[c];
    print(f, "\n%s", std::string(23, ' ').c_str());
    print(f, "%2d %2d   %2d %2d %2d          ", e.min_gv_lines_used, e.max_gv_lines_used, e.output_pins,
          e.vertical_pins, e.chain_cells);
    for (int r = 0; r < olm_number_of_rows; ++r) {
      if (hr) {
        print(f, "   %2d/%2d", e.min_hh_drivers_used[r], e.min_gh_drivers_used[r]);
        print(f, " %2d/%2d", e.max_hh_drivers_used[r], e.max_gh_drivers_used[r]);
      } else {
        print(f, "   %2d", e.min_gh_drivers_used[r]);
        print(f, " %2d", e.max_gh_drivers_used[r]);
      }
    }
    print(f, "\n\n\n");
  }
  std::fflush(f);
}

}  // namespace

int olm_place_all_virtual_labs() {
  olm_dump_labs = olm_cfg_variable_is_on("MUX_DUMP_LABS", "OFF");
  olm_init_miscellaneous();
  olm_create_virtual_labs();
  olm_update_virtual_labs();
  olm_connect_virtual_labs();
  const int placed = try_placing_virtual_labs();
  if (placed) {
    olm_error(OLM_D_PLACED);
    // An independent check of the finished positions; failing it stops here, before anything is
    // written back.
    const int post_check_okay = olm_check_lab_positions();
    if (!post_check_okay) olm_check_failed("post_check_okay", 6014, OLM_LABPL);
  } else {
    olm_error(OLM_D_NOT_PLACED);
    olm_debug_message("LPF: too many vertical pins required %d", olm_total_problem[OLM_VERTICAL_PIN_PROBLEM]);
    olm_debug_message("LPF: too many horizontal bidirs required %d", olm_total_problem[OLM_HORIZONTAL_BIDIR_PROBLEM]);
    olm_debug_message("LPF: too many gv lines required %d", olm_total_problem[OLM_GV_LINE_PROBLEM]);
    olm_debug_message("LPF: too many gh drivers required %d", olm_total_problem[OLM_GH_DRIVER_PROBLEM]);
    olm_debug_message("LPF: could not satisfy legal_mcells %d", olm_total_problem[OLM_LEGAL_MCELLS_PROBLEM]);
    olm_debug_message("LPF: too many input gh lines required %d", olm_total_problem[OLM_INPUT_GH_LINE_PROBLEM]);
    olm_debug_message("LPF: could not place lab chain in order %d", olm_total_problem[OLM_LAB_CHAIN_PROBLEM]);
    olm_debug_message("%s", "");
  }
  // Runs after a failed placement too, so cells and fitter record then carry the best placement
  // found. The LAB dump comes last and shows that same state.
  assign_cells_to_labs();
  update_fitter_labs();
  if (olm_dump_labs) dump_physical_labs();
  // The sense is reversed for the caller: 0 means placed, 1 means not placed.
  return placed ? 0 : 1;
}

void olm_free_virtual_lab_info() {
  // Makes the call harmless when no virtual LABs were created.
  if (olm_virtual_lab_array == nullptr) return;
  // Entries go first, since their addresses are held only in the array freed next. The count must
  // still be the one used when they were created.
  for (int i = 0; i < olm_number_of_labs; ++i) olm_free(&olm_virtual_lab_array[i]);
  olm_free(&olm_virtual_lab_array);
}
