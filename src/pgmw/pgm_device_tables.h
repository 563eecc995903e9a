// Device tables of the programmer's checks that the control files do not
// carry: the compatibility-mode bits of the Slate parts.
#pragma once

#include <cstdint>
#include <vector>

// One row of a compatibility-bit table: `count` words from (col, row) that
// must carry every bit of `mask`; kind 0 down the column, 2 across columns,
// 4 every second row (the ninth one row earlier).
struct pgm_comp_bits_row {
  std::uint16_t col, row, count, mask;
  std::uint32_t kind;
};

// The rows that apply to device tree `tree` of a part type (empty when none).
const std::vector<pgm_comp_bits_row>& pgm_comp_bits_table(int part_type, int tree);
