// Which of a macrocell's candidate positions come last on a part whose
// column lines are shared (Basalt).  Position j of both rows' LABs in a column
// drives column line j; a cell that another row reads takes the line of
// its position, a column pin takes the line of its slot, and a line that
// no pin meets serves the cells read across alone.  Where both positions
// of such a line hold cells that no other row reads, the line carries
// nothing.  The router fills those positions as it goes and moves a cell
// that blocks another, so that is no loss while one of the two may still
// give its position to a cell read across; but a cell bound to its place
// (fixed there, or feeding an output enable, clock or clear line that only
// a few positions reach) does not give way, and a column whose lines are
// all needed is then one short for good.  On Basalt the output-enable
// positions are the same few indices of a column's LABs, so two enable
// drivers of one column taking the same index lose that line although
// each had another.  A cell no other row reads therefore tries the
// positions whose line it would leave idle beside such a cell (or, where
// it is such a cell itself, beside any cell no other row reads) only where
// none of its other positions routes (mux_try_each_source).

#include "mux/mux_route.h"

namespace {

constexpr std::uint32_t kSharedColumnLines = 0x1000000u;  // the Basalt family's part flag

// The column line a macrocell position drives; null for none.
const MUX_ROUTING_ELEMENT_CLASS* column_line(const MUX_ROUTING_ELEMENT_CLASS* position) {
  for (const MUX_ROUTING_ELEMENT_CLASS* d : position->dests)
    if (d->is_type(DB_MT_GV)) return d;
  return nullptr;
}

// Whether a column pin meets the line, as an input driving it or an output
// it drives.
bool meets_pin(const MUX_ROUTING_ELEMENT_CLASS* line) {
  for (const MUX_ROUTING_ELEMENT_CLASS* d : line->dests)
    if (d->is_type(DB_MT_VIO)) return true;
  for (const MUX_ROUTING_ELEMENT_CLASS* s : line->sources)
    if (s->is_type(DB_MT_VIO)) return true;
  return false;
}

// Whether a LAB of another row reads the cell.
bool read_across(const MUX_CELL_CLASS* cell) {
  for (int i = 0; i < cell->dests.size(); ++i) {
    const int row = cell->dests.array[i]->get_row();
    if (row >= 0 && row != cell->row) return true;
  }
  return false;
}

// Whether the cell keeps its position: fixed there, or feeding a signal
// that only some positions reach.
bool bound_to_place(const MUX_CELL_CLASS* cell) {
  if (cell->in_fixed_position()) return true;
  for (int i = 0; i < cell->dests.size(); ++i)
    if (cell->dests.array[i]->is_peripheral_signal() || cell->dests.array[i]->is_single_pin_signal()) return true;
  return false;
}

}  // namespace

int mux_position_leaves_line_idle(const MUX_CELL_CLASS* cell, const MUX_ROUTING_ELEMENT_CLASS* position) {
  if (mux_positions_tried_by_column_line(cell) == 0 || !position->is_mcell()) return 0;
  const MUX_ROUTING_ELEMENT_CLASS* line = column_line(position);
  // A line something holds, or one a pin may take, is not lost here.
  if (line == nullptr || line->is_used() || meets_pin(line)) return 0;
  const bool bound = bound_to_place(cell);
  for (const MUX_ROUTING_ELEMENT_CLASS* other : line->sources) {
    if (other == position || !other->is_mcell()) continue;
    const MUX_CELL_CLASS* p = other->assigned_cell();
    if (p != nullptr && p != cell && !read_across(p) && (bound || bound_to_place(p))) return 1;
  }
  return 0;
}

int mux_positions_tried_by_column_line(const MUX_CELL_CLASS* cell) {
  if ((mux_part_mask() & kSharedColumnLines) == 0 || cell->cell_type != MUX_CELL_MCELL || read_across(cell)) return 0;
  // A chain's positions follow from its head's; the chain checks choose them.
  return cell->lender == nullptr && cell->borrower == nullptr ? 1 : 0;
}
