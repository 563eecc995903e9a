// Cell moves between LABs: a macrocell that cannot be routed where the LAB
// placement put it is tried in every other LAB of its row, then of the other
// rows; after each move the cell and every cell whose inputs the move changed
// are routed again.  A move that does not lead to a complete reroute is taken
// back through the undo stack.

#include "mux/mux_route.h"

namespace {

constexpr const char* kUnit = "muxroute";

// Tries the LABs of `rows` (every column but `skip_column` in each) in order;
// 1 at the first LAB where everything reroutes.
template <class Rows>
int try_labs(MUX_CELL_CLASS* cell, Rows rows, int skip_column) {
  if (cell->cell_type != MUX_CELL_MCELL) cell->cell_check_failed("cell->is_mcell()", __LINE__, kUnit);
  if (cell->row < 0 || cell->row >= mux_number_of_rows)
    cell->cell_check_failed("row < mux_number_of_rows", __LINE__, kUnit);
  if (cell->column < 0 || cell->column >= mux_number_of_columns)
    cell->cell_check_failed("column < mux_number_of_columns", __LINE__, kUnit);
  const int start = mux_undo_stack->get_depth();
  const int old_lab = cell->lab;
  cell->remove_from_lab();
  int moved = 0, stop = 0;
  rows([&](int r) {
    for (int c = 0; c < mux_number_of_columns && !moved && !stop; ++c) {
      if (c == skip_column) continue;
      const int lab = r * mux_number_of_columns + c;
      if (!cell->can_be_moved_to_lab(lab)) continue;
      const int depth = mux_undo_stack->get_depth();
      cell->add_to_lab(lab);
      moved = mux_reroute_changed_cells(cell, old_lab, &stop);
      if (!moved) mux_undo_routing_element_stack(depth);
    }
    return moved || stop;
  });
  if (!moved) mux_undo_routing_element_stack(start);
  return moved;
}

}  // namespace

int mux_move_cell_within_row(MUX_CELL_CLASS* cell) {
  const int row = cell->row;
  return try_labs(
      cell, [row](auto&& each_row) { each_row(row); }, cell->column);
}

int mux_move_cell_to_other_row(MUX_CELL_CLASS* cell) {
  const int own_row = cell->row;
  return try_labs(
      cell,
      [own_row](auto&& each_row) {
        for (int r = 0; r < mux_number_of_rows; ++r)
          if (r != own_row && each_row(r)) return;
      },
      cell->column);
}

int mux_move_blocking_cell(MUX_CELL_CLASS* cell) {
  MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  const int row = cell->row, column = cell->column;
  MUX_CELL_CLASS* head = cell->get_first_cell_to_be_placed();
  if (ri.cell_move_total >= MUX_MAX_CELL_MOVES || ri.cell_move_depth >= 1 || mux_work_bound_reached()) return 0;
  ++ri.cell_move_total;
  ++ri.cell_move_depth;
  int moved = 0;
  if (head->can_be_moved_within_row()) moved = mux_move_cell_within_row(head);
  if (!moved && head->can_be_moved_across_rows()) moved = mux_move_cell_to_other_row(head);
  if (moved) {
    ++ri.cell_move_success;
    mux_debug_message("moved cell '%s' from R%02dC%02d to R%02dC%02d", head->fitter_cell->name, row, column,
                      head->row, head->column);
  }
  --ri.cell_move_depth;
  return moved;
}

int mux_reroute_changed_cells(MUX_CELL_CLASS* cell, int old_lab, int* stop) {
  *stop = 0;
  MUX_CELL_LIST_CLASS* changed = mux_cell_list_bank->get_free_item();
  for (int l = 0; l < mux_number_of_labs; ++l) mux_lab_info[l].dest_cell_id = -1;
  cell->update_all_destinations_in_group();
  int routed = mux_route_cell(cell);
  if (routed) {
    changed->reset();
    cell->get_changed_input_list(changed, old_lab);
  }
  for (int i = 0; routed && i < changed->size(); ++i) {
    MUX_CELL_CLASS* other = changed->array[i];
    if (other->being_routed) {
      routed = 0;
      break;
    }
    const bool had_route = other->routing_element != nullptr;
    if (had_route) other->unroute_group();
    other->update_all_destinations_in_group();
    if (mux_route_cell(other)) continue;
    if (had_route) other->mark_cell_group(1);
    routed = 0;
    // A cell left in the old LAB is no better off in any other LAB of the moved cell.
    if (other->cell_type == MUX_CELL_MCELL && other->lab == old_lab) *stop = 1;
  }
  mux_cell_list_bank->put_free_item(changed);
  return routed;
}
