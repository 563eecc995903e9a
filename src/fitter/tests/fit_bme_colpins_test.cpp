// The pins a LAB placement of a Basalt part of two rows and two columns
// cannot hold: the counts of outputs by LAB, of cells read in the other
// row by column and of inputs by the rows that read them, against each
// row's row pins, each column's pins and lines and the dedicated inputs.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fitter/fit_internal.h"

namespace {

struct Counts {
  int row_pins, column_pins, column_lines, dedicated;
  int outputs[2][2], crossing[2][2], crossers[2], row_inputs[2], both;
  // By column: enable drivers no cell reads, the enable positions of its
  // lines and the drivers those lines take before one is left empty.
  int enable_drivers[2], enable_positions[2], enable_room[2];
};

fit_basalt_pin_counts counts_of(const Counts& c) {
  fit_basalt_pin_counts k;
  k.row_pins = c.row_pins;
  k.column_pins = c.column_pins;
  k.column_lines = c.column_lines;
  k.dedicated_inputs = c.dedicated;
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 2; ++col) {
      k.outputs[r][col] = c.outputs[r][col];
      k.crossing_outputs[r][col] = c.crossing[r][col];
    }
  for (int i = 0; i < 2; ++i) {
    k.crossers[i] = c.crossers[i];
    k.row_inputs[i] = c.row_inputs[i];
    k.enable_drivers[i] = c.enable_drivers[i];
    k.enable_positions[i] = c.enable_positions[i];
    k.enable_room[i] = c.enable_room[i];
  }
  k.both_inputs = c.both;
  return k;
}

TEST(FitBasaltPins, WhatAPlacementsRowsAndColumnsCannotHold) {
  struct Row {
    const char* what;
    Counts counts;
    int shortfall, spare;
  };
  const Row rows[] = {
      {"the row pins hold every pin", {6, 6, 16, 4, {{3, 0}, {0, 3}}, {}, {4, 4}, {3, 3}, 0}, 0, 12},
      // Row B's 14 pins need 8 column pins: column 1's lines leave room
      // for 2, column 2's pins hold 6.
      {"column 1's lines and column 2's pins exactly full",
       {6, 6, 16, 3, {{2, 0}, {3, 4}}, {}, {14, 8}, {4, 7}, 3}, 0, 0},
      {"the same with a cell read across moved to column 2",
       {6, 6, 16, 3, {{2, 0}, {4, 3}}, {}, {13, 9}, {4, 7}, 3}, 0, 1},
      // Row A's 17 pins and 4 inputs read in both rows beyond the one
      // dedicated input need 15 column pins of 12.
      {"every pin read or driven in row A", {6, 6, 16, 1, {{4, 3}, {0, 0}}, {{2, 0}, {0, 0}}, {9, 8}, {10, 0}, 5}, 3,
       0},
      // Column 1's lines are taken by cells read across: an output goes
      // out on its driver's own line only where the other row reads it.
      {"an output of a cell read across on a full column",
       {6, 6, 16, 0, {{1, 0}, {0, 0}}, {{1, 0}, {0, 0}}, {16, 16}, {6, 0}, 0}, 0, 0},
      {"an output of a cell read in its row alone on a full column",
       {6, 6, 16, 0, {{1, 0}, {0, 0}}, {}, {16, 16}, {6, 0}, 0}, 1, 0},
      // The dedicated inputs go to the inputs both rows read: a row pin
      // serves only one row.
      {"dedicated inputs for inputs read in both rows",
       {6, 6, 16, 2, {}, {}, {15, 15}, {6, 6}, 2}, 0, 2},
      {"inputs read in both rows beyond the dedicated inputs",
       {6, 6, 16, 2, {}, {}, {15, 15}, {6, 6}, 5}, 1, 0},
      // Outputs of one LAB beyond its row's pins and its column's pins.
      {"a LAB's outputs beyond its row and column pins", {6, 6, 16, 4, {{13, 0}, {0, 0}}, {}, {0, 0}, {0, 0}, 0}, 1,
       0},
      // Column 2's three enable lines (two positions each, no pin) take
      // three enable drivers no cell reads, one a line; a fourth leaves a
      // line with a driver at both positions, carrying nothing.  Row B's
      // seventh input then finds no line in either column.
      {"three enable drivers beside a column exactly full",
       {6, 6, 16, 0, {}, {}, {16, 15}, {6, 7}, 0, {0, 3}, {0, 6}, {0, 3}}, 0, 0},
      {"a fourth enable driver leaves one of its lines empty",
       {6, 6, 16, 0, {}, {}, {16, 15}, {6, 7}, 0, {0, 4}, {0, 6}, {0, 3}}, 1, 0},
      {"the same with a line free in column 1", {6, 6, 16, 0, {}, {}, {15, 15}, {6, 7}, 0, {0, 4}, {0, 6}, {0, 3}}, 0,
       0},
      // Lines a pin meets take a driver at every enable position.
      {"enable drivers on lines a pin meets", {6, 6, 16, 0, {}, {}, {16, 15}, {6, 7}, 0, {0, 4}, {0, 6}, {0, 6}}, 0,
       0},
  };
  for (const Row& r : rows) {
    const fit_basalt_pin_counts k = counts_of(r.counts);
    EXPECT_EQ(fit_basalt_pin_shortfall(k), r.shortfall) << r.what;
    EXPECT_EQ(fit_basalt_pin_spare(k), r.shortfall == 0 ? r.spare : -1) << r.what;
  }
}

// Every pin placed on its own: each output on its driver's row pins or
// column pins, each input on a dedicated input, a row pin of the row that
// reads it alone or either column's pins.
struct Pin {
  bool output;
  int row, col;   // an output's driver's LAB; an input's row (-1: both rows)
  bool crossing;  // an output whose driver the other row reads
};

bool fits_pin_by_pin(const fit_basalt_pin_counts& k, const std::vector<Pin>& pins, std::size_t at, int dedicated,
                     int row_pins[2], int column_pins[2], int lines[2]) {
  if (at == pins.size()) return true;
  const Pin& p = pins[at];
  auto go = [&](int* count, int most, int* line) {
    if (*count >= most || (line != nullptr && *line >= k.column_lines)) return false;
    ++*count;
    if (line != nullptr) ++*line;
    const bool ok = fits_pin_by_pin(k, pins, at + 1, dedicated, row_pins, column_pins, lines);
    --*count;
    if (line != nullptr) --*line;
    return ok;
  };
  if (p.output) {
    if (go(&row_pins[p.row], k.row_pins, nullptr)) return true;
    return go(&column_pins[p.col], k.column_pins, p.crossing ? nullptr : &lines[p.col]);
  }
  if (dedicated > 0 && fits_pin_by_pin(k, pins, at + 1, dedicated - 1, row_pins, column_pins, lines)) return true;
  if (p.row >= 0 && go(&row_pins[p.row], k.row_pins, nullptr)) return true;
  for (int c = 0; c < 2; ++c)
    if (go(&column_pins[c], k.column_pins, &lines[c])) return true;
  return false;
}

TEST(FitBasaltPins, TheCountsHoldThePinsExactlyWhereEachPinFindsAPlace) {
  std::mt19937 random(140);
  auto draw = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
  int fitting = 0, short_of = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    fit_basalt_pin_counts k;
    k.row_pins = 1 + draw(1);
    k.column_pins = 1 + draw(1);
    k.column_lines = 1 + draw(3);
    k.dedicated_inputs = draw(2);
    std::vector<Pin> pins;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) {
        k.outputs[r][c] = draw(1) * draw(2);
        k.crossing_outputs[r][c] = draw(k.outputs[r][c]);
        for (int o = 0; o < k.outputs[r][c]; ++o) pins.push_back({true, r, c, o < k.crossing_outputs[r][c]});
      }
    for (int i = 0; i < 2; ++i) {
      k.crossers[i] = draw(k.column_lines);
      k.row_inputs[i] = draw(2);
      for (int n = 0; n < k.row_inputs[i]; ++n) pins.push_back({false, i, 0, false});
    }
    k.both_inputs = draw(2);
    for (int n = 0; n < k.both_inputs; ++n) pins.push_back({false, -1, 0, false});
    // Cells read across count in their column's lines whatever their pins.
    bool crossers_fit = true;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) crossers_fit = crossers_fit && k.crossing_outputs[r][c] <= k.crossers[c];
    if (!crossers_fit) continue;
    int row_pins[2] = {0, 0}, column_pins[2] = {0, 0}, lines[2] = {k.crossers[0], k.crossers[1]};
    const bool fits = fits_pin_by_pin(k, pins, 0, k.dedicated_inputs, row_pins, column_pins, lines);
    EXPECT_EQ(fit_basalt_pin_shortfall(k) == 0, fits) << "trial " << trial;
    (fits ? fitting : short_of) += 1;
  }
  // Both answers come up often enough to mean something.
  EXPECT_GT(fitting, 300);
  EXPECT_GT(short_of, 300);
}

}  // namespace
