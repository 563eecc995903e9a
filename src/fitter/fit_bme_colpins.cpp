// The pins of a two-row, two-column Basalt LAB placement, counted per row
// and column, and the repair that swaps cells between the two LABs of a
// row where the counts cannot hold the pins; where no such swap can (one
// row holds more pins than its row pins and the column pins reach), it
// moves cells between the rows.
//
// Each output pin comes from its driver's LAB: a row pin of the driver's
// row, or a column pin of its column, which takes the driver's own column
// line.  An input goes on a dedicated input, on a row pin of the one row
// that reads it, or on a column pin, which takes that pin's column line.
// A column's lines are shared by its cells read in the other row, its
// input pins and its outputs from cells that are not, so a column
// partition that counts no pins can leave one column all its lines and
// the other all its pins: an output then finds no pin although the part
// has free ones.  The counts here are those every routing of the placement
// needs (a relaxation of where each slot's pin meets which line), so a
// placement they refuse never routes, and until a routing has failed the
// repair changes no placement that can.  Counts that come out exactly
// full leave the router no room for the slots: after a failed routing
// the repair also goes on until column pins are left to spare.  A column
// line whose every position holds an enable driver that no cell reads,
// and that no pin meets, carries nothing: the counts take the lines that
// a column's enable drivers leave so (fit_bme_oelines.cpp) from its own.
// Where moves that lower the score are used up with the pins still short,
// a walk over moves that keep the score looks further.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "fitter/fit_bme_walk.h"
#include "fitter/fit_internal.h"

namespace w = fit_bme_walk;

namespace {

// The shortfall of a choice of column pins for the outputs, and where it
// is 0 the column pins and lines left beside the inputs.
struct fill {
  int shortfall = 1 << 20, spare = 0;
  bool better_than(const fill& o) const {
    return shortfall < o.shortfall || (shortfall == o.shortfall && spare > o.spare);
  }
};

// The lines of column c that its enable drivers no cell reads leave
// carrying nothing.
int lines_left_empty(const fit_basalt_pin_counts& k, int c) {
  return std::max(0, std::min(k.enable_drivers[c], k.enable_positions[c]) - k.enable_room[c]);
}

// The shortfall and spare room with b[r][c] outputs of LAB (r, c) on
// column pins.
fill fill_of(const fit_basalt_pin_counts& k, const std::array<std::array<int, 2>, 2>& b) {
  int shortfall = 0, cap[2] = {0, 0}, free_row_pins[2] = {0, 0};
  for (int r = 0; r < 2; ++r) {
    const int on_row = k.outputs[r][0] - b[r][0] + k.outputs[r][1] - b[r][1];
    shortfall += std::max(0, on_row - k.row_pins);
    free_row_pins[r] = std::max(0, k.row_pins - on_row);
  }
  for (int c = 0; c < 2; ++c) {
    int pins = 0, lines = k.crossers[c];
    for (int r = 0; r < 2; ++r) {
      pins += b[r][c];
      // Outputs of cells that leave their row anyway go out on the line
      // those take; the others take a line of their own.
      lines += std::max(0, b[r][c] - k.crossing_outputs[r][c]);
    }
    const int column_lines = k.column_lines - lines_left_empty(k, c);
    shortfall += std::max(0, pins - k.column_pins) + std::max(0, lines - column_lines);
    cap[c] = std::max(0, std::min(k.column_pins - pins, column_lines - lines));
  }
  // The dedicated inputs take the inputs read in both rows first: a row
  // pin serves only one row.
  const int both_left = std::max(0, k.both_inputs - k.dedicated_inputs);
  const int dedicated_left = std::max(0, k.dedicated_inputs - k.both_inputs);
  int row_over = 0;
  for (int r = 0; r < 2; ++r) row_over += std::max(0, k.row_inputs[r] - free_row_pins[r]);
  const int on_columns = both_left + std::max(0, row_over - dedicated_left);
  fill f;
  f.shortfall = shortfall + std::max(0, on_columns - cap[0] - cap[1]);
  f.spare = f.shortfall == 0 ? cap[0] + cap[1] - on_columns : 0;
  return f;
}

// The best fill over the choices for the LABs from `lab` on.
fill best_fill(const fit_basalt_pin_counts& k, std::array<std::array<int, 2>, 2>& b, int lab) {
  if (lab == 4) return fill_of(k, b);
  const int r = lab / 2, c = lab % 2;
  fill best;
  // More outputs of one LAB than a column has pins never fit there.
  for (int n = 0; n <= std::min(k.outputs[r][c], k.column_pins + 1); ++n) {
    b[r][c] = n;
    if (const fill f = best_fill(k, b, lab + 1); f.better_than(best)) best = f;
  }
  return best;
}

fill best_fill(const fit_basalt_pin_counts& k) {
  std::array<std::array<int, 2>, 2> b{};
  return best_fill(k, b, 0);
}

// What the repair lowers: the shortfall first, then the spare room up to
// `spare_wanted`.
int score(const fit_basalt_pin_counts& k, int spare_wanted) {
  const fill f = best_fill(k);
  return f.shortfall * 64 - std::min(f.spare, spare_wanted);
}

// ---- The chip's counts ------------------------------------------------------------------------------
// A cell's part in the counts: its LAB, whether the other row reads it, the
// output pins it drives.
struct cell_share {
  fit_cell* cell = nullptr;
  int row = 0, col = 0;  // 0-based
  bool crosses = false;
  int outputs = 0;
  bool unread_enable = false;  // drives an output enable, and no cell reads it
};

struct chip_counts {
  fit_basalt_pin_counts counts;
  std::vector<cell_share> cells;
};

void add_share(fit_basalt_pin_counts& k, const cell_share& s, int sign) {
  k.outputs[s.row][s.col] += sign * s.outputs;
  if (s.unread_enable) k.enable_drivers[s.col] += sign;
  if (s.crosses) {
    k.crossers[s.col] += sign;
    k.crossing_outputs[s.row][s.col] += sign * s.outputs;
  }
}

bool placed_in_part(const fit_cell* c) {
  return c->bme != nullptr && c->bme->row >= 1 && c->bme->row <= 2 && c->bme->col >= 1 && c->bme->col <= 2;
}

// The counts of a placement of the model's cells, rows and columns
// 0-based by cell.
bool count_places(const fit_basalt_line_model& m, const std::vector<int>& rows, const std::vector<int>& cols,
                  chip_counts* out) {
  fit_basalt_pin_counts& k = out->counts;
  k = fit_basalt_pin_counts{};
  k.row_pins = m.row_pins;
  k.column_pins = m.column_pins / 2;
  k.column_lines = fit_mux_hdr.gv_per_col;
  k.dedicated_inputs = m.dedicated_inputs;
  for (const fit_basalt_enable_line& l : m.enable_lines) {
    if (l.column < 0 || l.column > 1) continue;
    k.enable_positions[l.column] += l.enable_positions;
    k.enable_room[l.column] += l.pin ? l.enable_positions : std::min(l.enable_positions, l.positions - 1);
  }
  const int n = static_cast<int>(m.cells.size());
  std::uint64_t in_row[2] = {0, 0};
  for (int i = 0; i < n; ++i) in_row[rows[static_cast<std::size_t>(i)]] |= std::uint64_t{1} << i;
  out->cells.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    cell_share& s = out->cells[static_cast<std::size_t>(i)];
    s.cell = m.cells[static_cast<std::size_t>(i)];
    s.row = rows[static_cast<std::size_t>(i)];
    s.col = cols[static_cast<std::size_t>(i)];
    s.crosses = (m.readers[static_cast<std::size_t>(i)] & in_row[1 - s.row]) != 0;
    s.outputs = 0;
    s.unread_enable = std::find(m.enable_drivers.begin(), m.enable_drivers.end(), s.cell) != m.enable_drivers.end();
  }
  for (int d : m.output_drivers) ++out->cells[static_cast<std::size_t>(d)].outputs;
  for (int d : m.bidir_drivers) ++out->cells[static_cast<std::size_t>(d)].outputs;
  for (const cell_share& c : out->cells) add_share(k, c, 1);
  for (std::uint64_t r : m.input_readers) {
    const bool a = (r & in_row[0]) != 0, b = (r & in_row[1]) != 0;
    if (a && b)
      ++k.both_inputs;
    else if (a || b)
      ++k.row_inputs[a ? 0 : 1];
  }
  return true;
}

// The rows and columns of the model's cells as placed; false where a cell
// has no LAB (nothing to count yet).
bool places_of_chip(const fit_basalt_line_model& m, std::vector<int>* rows, std::vector<int>* cols) {
  rows->clear();
  cols->clear();
  for (const fit_cell* c : m.cells) {
    if (!placed_in_part(c)) return false;
    rows->push_back(c->bme->row - 1);
    cols->push_back(c->bme->col - 1);
  }
  return true;
}

// The counts of the placement as it stands.
bool count_chip(const fit_basalt_line_model& m, chip_counts* out) {
  std::vector<int> rows, cols;
  return places_of_chip(m, &rows, &cols) && count_places(m, rows, cols, out);
}

// A cell the repair may move to the other LAB of its row.
bool movable(const fit_cell* c) {
  const fit_bme_cell& b = *c->bme;
  return w::is_core(c) && !w::has_user_lab(c) && !w::in_clique(c) && b.user_row == 0 && b.user_col == 0 &&
         c->pin == 0 && c->userpin == 0 &&
         c->lender == nullptr && c->borrower == nullptr && fit_bme_section_of_col(1) == fit_bme_section_of_col(2);
}

// Moves x to the other LAB of its row and y (if any) to x's; keeps the
// move where both LABs stay legal, else puts the cells back.
bool try_swap(fit_cell* x, fit_cell* y) {
  const int row = x->bme->row, cx = x->bme->col, cy = 3 - cx;
  const fit_bme_col* target = fit_bme_col_rec(row, cy);
  if (y == nullptr && target->mcell_count >= fit_bme_max_mc()) return false;
  // Both leave before either enters: a full LAB takes a cell only after
  // giving one up.
  auto exchange = [&](int x_to, int y_to) {
    fit_bme_unplace_cell(x, 0);
    if (y != nullptr) fit_bme_unplace_cell(y, 0);
    fit_bme_place_cell(x, row, x_to);
    if (y != nullptr) fit_bme_place_cell(y, row, y_to);
  };
  auto legal = [&](fit_cell* c, int col) { return c->bme->legal_cols == nullptr || c->bme->legal_cols[col] != 0; };
  if (!legal(x, cy) || (y != nullptr && !legal(y, cx))) return false;
  exchange(cy, cx);
  if (fit_bme_check_lab(row, 1) == 0 && fit_bme_check_lab(row, 2) == 0 &&
      fit_bme_lab_would_be_legal(row, 1, row, 1) == 1 && fit_bme_lab_would_be_legal(row, 2, row, 2) == 1)
    return true;
  exchange(cx, cy);
  return false;
}

struct candidate {
  int shortfall;
  int x, y;  // indexes in the counts' cells; y -1: a move alone
};

// The swaps and moves within a row that lower the shortfall, best first;
// of cells alike in the counts only the first pair is tried.
std::vector<candidate> candidates(const chip_counts& k, int now, int spare_wanted) {
  std::vector<candidate> out;
  std::vector<std::array<int, 6>> tried;
  const int n = static_cast<int>(k.cells.size());
  auto key = [&](int i) {
    const cell_share& s = k.cells[static_cast<std::size_t>(i)];
    return std::array<int, 3>{s.row * 2 + s.col, (s.crosses ? 1 : 0) + (s.unread_enable ? 2 : 0), s.outputs};
  };
  for (int x = 0; x < n; ++x) {
    const cell_share& sx = k.cells[static_cast<std::size_t>(x)];
    if (!movable(sx.cell)) continue;
    // A cell of the second column moves alone; one of the first also
    // swaps with each of the second.
    for (int y = -1; y < (sx.col == 0 ? n : 0); ++y) {
      if (y >= 0) {
        const cell_share& sy = k.cells[static_cast<std::size_t>(y)];
        if (sy.row != sx.row || sy.col != 1 || !movable(sy.cell)) continue;
      }
      const std::array<int, 3> kx = key(x), ky = y >= 0 ? key(y) : std::array<int, 3>{-1, -1, -1};
      const std::array<int, 6> pair{kx[0], kx[1], kx[2], ky[0], ky[1], ky[2]};
      if (std::find(tried.begin(), tried.end(), pair) != tried.end()) continue;
      tried.push_back(pair);
      fit_basalt_pin_counts after = k.counts;
      cell_share moved_x = sx;
      add_share(after, moved_x, -1);
      moved_x.col = 1 - sx.col;
      add_share(after, moved_x, 1);
      if (y >= 0) {
        cell_share moved_y = k.cells[static_cast<std::size_t>(y)];
        add_share(after, moved_y, -1);
        moved_y.col = 0;
        add_share(after, moved_y, 1);
      }
      const int s = score(after, spare_wanted);
      if (s < now) out.push_back({s, x, y});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const candidate& a, const candidate& b) { return a.shortfall < b.shortfall; });
  return out;
}

// Every pair alike in the counts to the candidate's, in cell order: the
// first that the LABs take is the move made.
bool make_move(const chip_counts& k, const candidate& c) {
  auto alike = [&](int a, int b) {
    const cell_share &p = k.cells[static_cast<std::size_t>(a)], &q = k.cells[static_cast<std::size_t>(b)];
    return p.row == q.row && p.col == q.col && p.crosses == q.crosses && p.outputs == q.outputs &&
           p.unread_enable == q.unread_enable;
  };
  const int n = static_cast<int>(k.cells.size());
  for (int x = 0; x < n; ++x) {
    if (!alike(x, c.x) || !movable(k.cells[static_cast<std::size_t>(x)].cell)) continue;
    if (c.y < 0) {
      if (try_swap(k.cells[static_cast<std::size_t>(x)].cell, nullptr)) return true;
      continue;
    }
    for (int y = 0; y < n; ++y)
      if (alike(y, c.y) && movable(k.cells[static_cast<std::size_t>(y)].cell) &&
          try_swap(k.cells[static_cast<std::size_t>(x)].cell, k.cells[static_cast<std::size_t>(y)].cell))
        return true;
  }
  return false;
}

// ---- Moves between the rows -------------------------------------------------------------------------
// A cell the repair may move to the other row: none that a read-back
// keeps in its driver's row, whose pin the counts take for an output.
bool movable_between_rows(const fit_basalt_line_model& m, int i) {
  if (!movable(m.cells[static_cast<std::size_t>(i)])) return false;
  for (const std::vector<int>& g : m.together)
    if (std::find(g.begin(), g.end(), i) != g.end()) return false;
  return true;
}

// Moves x to LAB (row, col), 1-based, and y (if any) to x's LAB; keeps the
// move where the rows have room and both LABs stay legal, else puts the
// cells back.
bool try_move_between_rows(fit_cell* x, fit_cell* y, int row, int col) {
  const int rx = x->bme->row, cx = x->bme->col;
  if (y == nullptr && (fit_bme_col_rec(row, col)->mcell_count >= fit_bme_max_mc() ||
                       fit_bme_row_rec(row)->mcell_count >= fit_bme_cells_per_row))
    return false;
  auto legal = [&](fit_cell* c, int k) { return c->bme->legal_cols == nullptr || c->bme->legal_cols[k] != 0; };
  if (!legal(x, col) || (y != nullptr && !legal(y, cx))) return false;
  auto exchange = [&](int x_row, int x_col, int y_row, int y_col) {
    fit_bme_unplace_cell(x, 1);
    if (y != nullptr) fit_bme_unplace_cell(y, 1);
    fit_bme_place_cell(x, x_row, x_col);
    if (y != nullptr) fit_bme_place_cell(y, y_row, y_col);
  };
  exchange(row, col, rx, cx);
  if (fit_bme_check_lab(row, col) == 0 && fit_bme_check_lab(rx, cx) == 0 &&
      fit_bme_lab_would_be_legal(row, col, row, col) == 1 && fit_bme_lab_would_be_legal(rx, cx, rx, cx) == 1)
    return true;
  exchange(rx, cx, row, col);
  return false;
}

struct row_move {
  int score;
  int x, y, row, col;  // cells by index, y -1: a move alone; the LAB 0-based
};

// The moves and swaps between the rows that lower the score, best first.
std::vector<row_move> row_moves(const fit_basalt_line_model& m, const std::vector<int>& rows,
                                const std::vector<int>& cols, int now, int spare_wanted) {
  std::vector<row_move> out;
  const int n = static_cast<int>(m.cells.size());
  std::vector<bool> can(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) can[static_cast<std::size_t>(i)] = movable_between_rows(m, i);
  std::vector<int> r2 = rows, c2 = cols;
  chip_counts k;
  for (int x = 0; x < n; ++x) {
    if (!can[static_cast<std::size_t>(x)]) continue;
    const int to_row = 1 - rows[static_cast<std::size_t>(x)];
    for (int to_col = 0; to_col < 2; ++to_col)
      for (int y = -1; y < n; ++y) {
        if (y >= 0 && (!can[static_cast<std::size_t>(y)] || rows[static_cast<std::size_t>(y)] != to_row ||
                       cols[static_cast<std::size_t>(y)] != to_col))
          continue;
        r2[static_cast<std::size_t>(x)] = to_row;
        c2[static_cast<std::size_t>(x)] = to_col;
        if (y >= 0) {
          r2[static_cast<std::size_t>(y)] = rows[static_cast<std::size_t>(x)];
          c2[static_cast<std::size_t>(y)] = cols[static_cast<std::size_t>(x)];
        }
        count_places(m, r2, c2, &k);
        if (const int s = score(k.counts, spare_wanted); s < now) out.push_back({s, x, y, to_row, to_col});
        r2[static_cast<std::size_t>(x)] = rows[static_cast<std::size_t>(x)];
        c2[static_cast<std::size_t>(x)] = cols[static_cast<std::size_t>(x)];
        if (y >= 0) {
          r2[static_cast<std::size_t>(y)] = rows[static_cast<std::size_t>(y)];
          c2[static_cast<std::size_t>(y)] = cols[static_cast<std::size_t>(y)];
        }
      }
  }
  std::stable_sort(out.begin(), out.end(), [](const row_move& a, const row_move& b) { return a.score < b.score; });
  return out;
}

// ---- A walk over the LAB placements ---------------------------------------------------------------
// Where single moves that lower the score are used up, the counts often
// sit in a hollow: a filling that holds the pins is reached only over
// moves that leave the score as it is or raise it for a while (a cell
// that reads the inputs of the other row's cells moves there one at a
// time, say).  The walk tries moves and swaps between any two LABs in a
// fixed pseudo-random order and keeps those that leave both LABs legal and
// raise the score by no more than a bound that starts at two pins short
// and falls to nothing; it stops once the pins have their room or after
// its tries, and goes back to the best placement it passed.
struct walk_rng {
  std::uint64_t state = 0x9e3779b97f4a7c15ull;
  int below(int n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int>(state % static_cast<std::uint64_t>(n));
  }
};

// One try: cell x to a LAB other than its own, alone where that LAB has
// room, else swapped with one of its cells; true where it was made.
bool walk_step(const fit_basalt_line_model& m, const std::vector<bool>& can, std::vector<int>& rows,
               std::vector<int>& cols, int* now, int rise, int spare_wanted, walk_rng& rng) {
  const int n = static_cast<int>(m.cells.size());
  const int x = rng.below(n);
  if (!can[static_cast<std::size_t>(x)]) return false;
  const int lab = (rows[static_cast<std::size_t>(x)] * 2 + cols[static_cast<std::size_t>(x)] + 1 + rng.below(3)) % 4;
  const int to_row = lab / 2, to_col = lab % 2;
  const bool other_row = to_row != rows[static_cast<std::size_t>(x)];
  int y = -1;
  if (fit_bme_col_rec(to_row + 1, to_col + 1)->mcell_count >= fit_bme_max_mc() ||
      (other_row && fit_bme_row_rec(to_row + 1)->mcell_count >= fit_bme_cells_per_row)) {
    std::vector<int> there;
    for (int i = 0; i < n; ++i)
      if (can[static_cast<std::size_t>(i)] && rows[static_cast<std::size_t>(i)] == to_row &&
          cols[static_cast<std::size_t>(i)] == to_col)
        there.push_back(i);
    if (there.empty()) return false;
    y = there[static_cast<std::size_t>(rng.below(static_cast<int>(there.size())))];
  }
  std::vector<int> r2 = rows, c2 = cols;
  r2[static_cast<std::size_t>(x)] = to_row;
  c2[static_cast<std::size_t>(x)] = to_col;
  if (y >= 0) {
    r2[static_cast<std::size_t>(y)] = rows[static_cast<std::size_t>(x)];
    c2[static_cast<std::size_t>(y)] = cols[static_cast<std::size_t>(x)];
  }
  chip_counts k;
  count_places(m, r2, c2, &k);
  const int s = score(k.counts, spare_wanted);
  if (s > *now + rise) return false;
  fit_cell* cy = y >= 0 ? m.cells[static_cast<std::size_t>(y)] : nullptr;
  fit_cell* cx = m.cells[static_cast<std::size_t>(x)];
  if (!(other_row ? try_move_between_rows(cx, cy, to_row + 1, to_col + 1) : try_swap(cx, cy))) return false;
  rows = r2;
  cols = c2;
  *now = s;
  return true;
}

// Puts the cells placed at (rows, cols) back where (to_rows, to_cols), a
// placement the walk passed with every LAB legal, had them: all that move
// leave before any enters.
void place_again(const fit_basalt_line_model& m, const std::vector<int>& rows, const std::vector<int>& cols,
                 const std::vector<int>& to_rows, const std::vector<int>& to_cols) {
  const std::size_t n = m.cells.size();
  auto moves = [&](std::size_t i) { return rows[i] != to_rows[i] || cols[i] != to_cols[i]; };
  for (std::size_t i = 0; i < n; ++i)
    if (moves(i)) fit_bme_unplace_cell(m.cells[i], 1);
  for (std::size_t i = 0; i < n; ++i)
    if (moves(i)) fit_bme_place_cell(m.cells[i], to_rows[i] + 1, to_cols[i] + 1);
}

// The walk; the moves it made.
int walk_placements(const fit_basalt_line_model& m, int spare_wanted) {
  std::vector<int> rows, cols;
  chip_counts k;
  if (!places_of_chip(m, &rows, &cols) || !count_places(m, rows, cols, &k)) return 0;
  int now = score(k.counts, spare_wanted);
  const int n = static_cast<int>(m.cells.size());
  std::vector<bool> can(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) can[static_cast<std::size_t>(i)] = movable_between_rows(m, i);
  walk_rng rng;
  int moves = 0;
  std::vector<int> best_rows = rows, best_cols = cols;
  int best = now;
  const int tries = 8000;
  for (int t = 0; t < tries && best > -spare_wanted; ++t) {
    // Early on a move may raise the score by up to two pins short; the
    // room shrinks to nothing over the first three quarters.
    const int room = std::max(0, 128 - 128 * t / (tries * 3 / 4));
    const int rise = room > 0 ? rng.below(room + 1) : 0;
    if (!walk_step(m, can, rows, cols, &now, rise, spare_wanted, rng)) continue;
    ++moves;
    if (now < best) {
      best = now;
      best_rows = rows;
      best_cols = cols;
    }
  }
  if (best < now) place_again(m, rows, cols, best_rows, best_cols);
  return moves;
}

// Where no swap within the rows gives the pins their room (the rows hold
// more pins than their pins and the columns' reach), moves between the
// rows while that lowers the shortfall, or raises the spare room up to
// `spare_wanted`; the moves made.
int balance_rows(const fit_basalt_line_model& m, int spare_wanted) {
  int moves = 0;
  for (int step = 0; step < 16; ++step) {
    std::vector<int> rows, cols;
    chip_counts k;
    if (!places_of_chip(m, &rows, &cols) || !count_places(m, rows, cols, &k)) break;
    const int now = score(k.counts, spare_wanted);
    if (now <= -spare_wanted) break;
    bool moved = false;
    for (const row_move& mv : row_moves(m, rows, cols, now, spare_wanted)) {
      fit_cell* y = mv.y >= 0 ? m.cells[static_cast<std::size_t>(mv.y)] : nullptr;
      if ((moved = try_move_between_rows(m.cells[static_cast<std::size_t>(mv.x)], y, mv.row + 1, mv.col + 1))) break;
    }
    if (!moved) break;
    ++moves;
  }
  return moves;
}

}  // namespace

int fit_basalt_pin_shortfall(const fit_basalt_pin_counts& k) { return best_fill(k).shortfall; }

int fit_basalt_pin_spare(const fit_basalt_pin_counts& k) {
  const fill f = best_fill(k);
  return f.shortfall == 0 ? f.spare : -1;
}

int fit_bme_balance_column_pins(int spare_wanted) {
  if (!fit_is_basalt() || fit_bme_rows() != 2 || fit_bme_columns() != 2) return 0;
  const fit_basalt_line_model m = fit_basalt_line_model_of_chip();
  if (m.rows != 2 || m.row_pins <= 0 || m.column_pins <= 0) return 0;
  int moves = 0;
  for (int step = 0; step < 16; ++step) {
    chip_counts k;
    if (!count_chip(m, &k)) break;
    const int now = score(k.counts, spare_wanted);
    if (now <= -spare_wanted) break;
    bool moved = false;
    for (const candidate& c : candidates(k, now, spare_wanted))
      if ((moved = make_move(k, c))) break;
    if (!moved) break;
    ++moves;
  }
  if (moves > 0) fit_vdebug("Column pins: %d cells swapped between the LABs of a row", moves);
  // Only where the rows themselves are short (or, after a failed
  // routing, leave no pin to spare): a placement whose rows hold their
  // pins keeps its rows.
  chip_counts k;
  if (count_chip(m, &k) && score(k.counts, spare_wanted) > -spare_wanted) {
    const int between = balance_rows(m, spare_wanted);
    if (between > 0) fit_vdebug("Column pins: %d cells moved between the rows", between);
    moves += between;
  }
  if (count_chip(m, &k) && best_fill(k.counts).shortfall > 0) {
    const int walked = walk_placements(m, spare_wanted);
    if (walked > 0) fit_vdebug("Column pins: %d cells moved on a walk over the LABs", walked);
    moves += walked;
  }
  return moves;
}
