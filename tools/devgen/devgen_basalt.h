// devgen: the routing rule of the Basalt family (data/devices/README.md,
// "Basalt routing"): the row lines, column lines and LAB inputs a part of
// R rows of C LABs of M macrocells, with its row pins, column pins and
// dedicated inputs, has; a description that states other figures is
// refused, naming the part.
#pragma once

#include "devgen_model.h"

namespace devgen {

struct BasaltLines {
  int cell_lines = 0;    // C x M: one row line for every macrocell of the row
  int pin_lines = 0;     // one for every row pin slot of the row
  int input_lines = 0;   // one for every dedicated input
  int column_lines = 0;  // V = M a column: line i of every row's macrocell i
  int landing_lines = 0; // C x V: one row line for every column line of the row's columns
  int row_lines = 0;     // G, the sum of the five above but V
  int lab_inputs = 0;    // P = G: a LAB takes every row line of its row

  // The row line of row pin slot position s, of dedicated input k, and the
  // one column line j of column c lands on in every row.
  int pin_line(int s) const { return cell_lines + s; }
  int input_line(int k) const { return cell_lines + pin_lines + k; }
  int landing_line(int c, int j) const { return cell_lines + pin_lines + input_lines + c * column_lines + j; }
};

bool is_basalt(const Device& d);
BasaltLines basalt_lines(const Device& d);
// Refuses a Basalt row/column description whose route, MaxLABIn, pins or
// skew tables break the rule; nothing for other parts.
void check_basalt_routing(const Device& d);
// Refuses a Basalt description whose product-term chains (PTAllocNum, grp)
// or shareable expanders (MaxExp, type 15, its record) the fitter and the
// assembler cannot use.
void check_basalt_groups_and_expanders(const Device& d);

}  // namespace devgen
