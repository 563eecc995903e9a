// Editing in the Fit Editor: whether a cell may move to a position, whether
// two positions may exchange their cells (with the engine's LAB check), the
// exchange itself in the model, the engine and the router, and rerouting the
// LABs that hold unrouted cells.  Every change goes through the engine's
// placement operations, so that the window shows the fitter's real state.

#include <string>

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_ui.h"
#include "mux/mux.h"

// When nonzero, each successful exchange reroutes at once through fed_after_edit. When zero, the
// edit only raises fed_needs_reroute and leaves fit_return_status at 2 until a later reroute.
int fed_reroute_on_edit = 0;
// Optional hook. fed_swap_cells calls it after the legality check has passed and before the model
// changes, so it still sees the old contents.
void (*fed_swap_animation)(int, int, int, int, int, int, int, int) = nullptr;

namespace {

// The rdfbits that a target position's mask must offer.
constexpr std::uint32_t kPlacementBits = 0xce1a88ffu;

// The router on the current placement, with its design information built
// anew.
int fed_mux_reroute() {
  // The old design information has to go first, because the router must see the placement as it
  // stands after the edit. Any nonzero router result becomes 1.
  mux_free_design_info();
  mux_init_design_info(fed_single_cell_list, const_cast<fit_bme_chip_rec*>(fed_lattix_chip));
  return mux_route_design(0, 0, 0) != 0 ? 1 : 0;
}

void fed_report_cant_place(const char* cell, const char* position, const char* reason) {
  msg_msg(0, FED_S_CANT_PLACE, cell, position, reason);
}

bool fed_ask_reroute_labs() { return msg_msg(0, FED_Y_REROUTE_LABS) == MSG_ANSWER_YES; }

void fed_report_labs_failed() { msg_msg(0, FED_S_LABS_FAILED); }

std::string fed_position_text(int row, int col, int vpin) {
  if (fed_class_from_row_col(row, col) == FED_MACROCELL) return fed_location_text(vpin);
  return fed_pin_position_text(row, col, vpin, false);
}

// Takes the editor's row, column and index and turns them into the text the user sees. An unnamed
// cell is shown as "?".
void fed_cant_place_msg(const fit_cell* cell, int row, int col, int index, const char* reason) {
  const std::string position = fed_position_text(row, col, fed_vpin_from_params(row, col, index));
  fed_engine.cant_place(cell->name != nullptr ? cell->name : "?", position.c_str(), reason);
}

bool fed_is_mc_position(int row, int col) { return fed_class_from_row_col(row, col) == FED_MACROCELL; }

// Takes a placed cell out of its position (clearing its pin) or a parked one
// out of its parking place; the vpin the position had.
int fed_vacate(int view, int row, int col, int index, fit_cell* cell) {
  // A parked cell has no engine placement to undo, and an empty position has no cell to ask, so in
  // both cases the vpin comes from the coordinates.
  if (view == 1 || cell == nullptr) {
    if (cell != nullptr) cell->fed_unplaced_pin = 0;
    return fed_vpin_from_params(row, col, index);
  }
  // Read before the fields are cleared, since the caller needs this vpin to seat the other cell.
  const int vpin = cell->fed_pin;
  fed_engine.unplace_cell(cell, 1);
  cell->pin = 0;
  cell->fed_pin = 0;
  return vpin;
}

void fed_occupy(int view, int vpin, fit_cell* cell) {
  if (cell == nullptr) return;
  // Each cell put down counts, parked ones included: an exchange of two cells adds 2, a move into
  // an empty position adds 1. fed_after_edit tests this count.
  ++fed_num_unrouted_cells;
  if (view == 1) {
    cell->fed_unplaced_pin = vpin;
    return;
  }
  fed_engine.place_and_assign_pin(cell, vpin);
  // The editor copies the pin the engine recorded instead of assuming it equals the requested
  // vpin.
  cell->fed_pin = cell->pin;
}

int fed_reroute_now() {
  ge_set_hourglass();
  fed_needs_reroute = 0;
  const int failed = fed_engine.reroute();
  ge_unset_hourglass();
  return failed;
}

// Sets fit_return_status to 1 after a successful route and to 2 after a failed or postponed one.
// fed_init_chip_data follows the router so that the editor's model is refreshed from the new
// result. If the user agrees after a failure, fed_mux_reroute_bad_labs tries again and sets the
// status itself.
void fed_after_edit() {
  if (fed_reroute_on_edit) {
    const int failed = fed_reroute_now();
    fed_init_chip_data(0);
    fit_return_status = failed ? 2 : 1;
    if (failed && fed_engine.ask_reroute_labs()) fed_mux_reroute_bad_labs();
  } else if (fed_num_unrouted_cells > 0) {
    fed_init_chip_data(0);
    fit_return_status = 2;
    fed_needs_reroute = 1;
  }
}

}  // namespace

// The initializers are positional, so their order must match the members of fed_engine_services.
fed_engine_services fed_engine{mux_get_maf_device_data_ptrs, fit_bme_unplace_cell, fit_place_and_assign_pin,
                               fit_bme_place_cell,          fit_bme_cell_would_be_legal, fed_mux_reroute,
                               fed_report_cant_place,       fed_ask_reroute_labs,      fed_report_labs_failed};

// A null cell is legal anywhere, which lets a swap with an empty position act as a plain move. The
// first failing test supplies the only message. The vpin is tested for 0 before it is used to
// index fed_ddf->vp.
int fed_is_legal_move(fit_cell* cell, int row, int col, int index) {
  if (cell == nullptr) return 1;
  const int vpin = fed_vpin_from_params(row, col, index);
  const char* reason = nullptr;
  if (vpin == 0) {
    reason = "- Pin not bounded out in this device";
  } else if (cell->reserved_pin != 0) {
    // Every rdfbits bit that lies within kPlacementBits must also be in the position's mask. With
    // rdfbits 0x88 and mask 0x08, 0x80 is left over and the move is refused. Bit 0x100 is outside
    // kPlacementBits and is ignored.
    reason = "- Reserved pins cannot be moved or unplaced";
  } else if ((cell->rdfbits & kPlacementBits & ~fed_ddf->vp[vpin].mask) != 0) {
    reason = "- Incompatible I/O pin types";
  }
  if (reason == nullptr) return 1;
  fed_cant_place_msg(cell, row, col, index, reason);
  return 0;
}

int fed_is_legal_swap(int in_unplaced_1, fit_cell* cell_1, int row_1, int col_1, int index_1, int in_unplaced_2,
                      fit_cell* cell_2, int row_2, int col_2, int index_2) {
  // The cells are tested crosswise, each against the other's position. The LAB check below applies
  // only when both positions are macrocells.
  if (!fed_is_legal_move(cell_1, row_2, col_2, index_2) || !fed_is_legal_move(cell_2, row_1, col_1, index_1)) return 0;
  if (!fed_is_mc_position(row_1, col_1) || !fed_is_mc_position(row_2, col_2)) return 1;
  const bool out_1 = cell_1 != nullptr && !in_unplaced_1, out_2 = cell_2 != nullptr && !in_unplaced_2;
  // Both placed cells leave the engine before either is tested, so that a cell about to move away
  // does not count against the one arriving.
  if (out_1) fed_engine.unplace_cell(cell_1, 1);
  if (out_2) fed_engine.unplace_cell(cell_2, 1);
  int legal = 1;
  // A parking place belongs to no LAB, so only a placed target is tested. The editor counts rows
  // and columns from 0 and the engine from 1: editor row 0, column 2 is engine row 1, column 3.
  if (!in_unplaced_2 && cell_1 != nullptr && !fed_engine.cell_would_be_legal(cell_1, row_2 + 1, col_2 + 1)) {
    fed_cant_place_msg(cell_1, row_2, col_2, index_2, "- Lab would be illegal");
    legal = 0;
  }
  if (!in_unplaced_1 && cell_2 != nullptr && !fed_engine.cell_would_be_legal(cell_2, row_1 + 1, col_1 + 1)) {
    fed_cant_place_msg(cell_2, row_1, col_1, index_1, "- Lab would be illegal");
    legal = 0;
  }
  // The cells go back whatever the verdict, because this function only answers a question. The
  // exchange itself is left to fed_swap_cells.
  if (out_1) fed_engine.place_cell(cell_1, row_1 + 1, col_1 + 1);
  if (out_2) fed_engine.place_cell(cell_2, row_2 + 1, col_2 + 1);
  return legal;
}

// View 0 holds placed cells and view 1 parked ones, and the view also indexes fed_cell::cell.
// Returns false, with the model unchanged, for identical positions, two empty positions or an
// illegal exchange.
bool fed_swap_cells(int view_1, int row_1, int col_1, int index_1, int view_2, int row_2, int col_2, int index_2) {
  if (view_1 == view_2 && row_1 == row_2 && col_1 == col_2 && index_1 == index_2) return false;
  fed_cell* p1 = fed_get_fed_cell(row_1, col_1, index_1);
  fed_cell* p2 = fed_get_fed_cell(row_2, col_2, index_2);
  if (p1 == nullptr || p2 == nullptr) return false;
  fit_cell* cell_1 = p1->cell[view_1];
  fit_cell* cell_2 = p2->cell[view_2];
  if (cell_1 == nullptr && cell_2 == nullptr) return false;  // nothing to move
  if (!fed_is_legal_swap(view_1, cell_1, row_1, col_1, index_1, view_2, cell_2, row_2, col_2, index_2)) return false;
  if (fed_swap_animation != nullptr) fed_swap_animation(view_1, row_1, col_1, index_1, view_2, row_2, col_2, index_2);
  p2->cell[view_2] = cell_1;
  p1->cell[view_1] = cell_2;
  // Both positions are vacated before either is filled, since each vpin is still held by the other
  // cell. With cell_1 on vpin 12 and cell_2 on vpin 30, the calls return 12 and 30, then cell_2
  // goes to 12 and cell_1 to 30.
  const int vpin_1 = fed_vacate(view_1, row_1, col_1, index_1, cell_1);
  const int vpin_2 = fed_vacate(view_2, row_2, col_2, index_2, cell_2);
  fed_occupy(view_1, vpin_1, cell_2);
  fed_occupy(view_2, vpin_2, cell_1);
  fed_after_edit();
  fed_check_database();
  return true;
}

void fed_mux_reroute_bad_labs() {
  for (int r = 0; r < fed_num_rows; ++r) {
    for (int c = 0; c < fed_num_cols; ++c) {
      auto& cells = fed_data.rows[static_cast<std::size_t>(r)].labs[static_cast<std::size_t>(c)].mcells;
      bool bad = false;
      // One placed cell of type FED_TYPE_UNROUTED is enough to have the whole LAB redone.
      for (const fed_cell& p : cells) bad |= p.cell[0] != nullptr && p.type == FED_TYPE_UNROUTED;
      if (!bad) continue;
      for (fed_cell& p : cells) {
        if (p.cell[0] == nullptr || p.cell[0]->reserved_pin != 0) continue;
        // Placing by row and column instead of by pin keeps the cell in its LAB but leaves the
        // macrocell open to the router. Reserved cells keep their places.
        fed_engine.unplace_cell(p.cell[0], 0);
        fed_engine.place_cell(p.cell[0], r + 1, c + 1);
      }
    }
  }
  const int failed = fed_reroute_now();
  fit_return_status = failed ? 2 : 1;
  // A second failure is only reported. Asking again here could send the user round the same loop.
  if (failed) fed_engine.labs_reroute_failed();
  fed_init_chip_data(0);
}

// Verifies that model and cells agree: a cell is never both placed and parked, and the position it
// names must point back to it in the matching view. Group cells and cells without a position are
// skipped.
void fed_check_database() {
  for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* cell = *p;
    if (fed_is_group_cell(cell)) continue;
    if (cell->fed_pin != 0 && cell->fed_unplaced_pin != 0) fed_model_fault("fededit", __LINE__);
    const fed_cell* position = fed_cell_from_cell(cell);
    if (position == nullptr) continue;
    if (cell->fed_pin != 0 && position->cell[0] != cell) fed_model_fault("fededit", __LINE__);
    if (cell->fed_pin == 0 && cell->fed_unplaced_pin != 0 && position->cell[1] != cell)
      fed_model_fault("fededit", __LINE__);
  }
}

// Returns true only if cells were exchanged. A macrocell and a pin position never exchange; such a
// drop selects the position where the drag began.
bool fed_drag_drop(const fed_position& down, const fed_position& current) {
  const bool down_mc = fed_is_mc_position(down.row, down.col);
  const bool current_mc = fed_is_mc_position(current.row, current.col);
  if (down_mc == current_mc &&
      fed_swap_cells(current.view, current.row, current.col, current.index, down.view, down.row, down.col, down.index))
    return true;
  if (down_mc != current_mc) fed_select_position(down);
  return false;
}

void fed_select_position(const fed_position& p) {
  fed_selected = 1;
  fed_selected_view = p.view;
  fed_selected_row = p.row;
  fed_selected_col = p.col;
  fed_selected_mc_pin = p.index;
  fed_selected_is_mc = fed_is_mc_position(p.row, p.col) ? 1 : 0;
}

// Read by fed_do_full_reroute. The rip flags choose which kinds of cell are freed, and the keep
// flags spare those with a nonzero userpin. The defaults free both kinds, user assignments
// included.
int fed_rip_pins = 1, fed_keep_user_pins = 0, fed_rip_burieds = 1, fed_keep_user_burieds = 0;

// A freed buried cell goes back into the engine's row and column it had, so
// that the router chooses its macrocell within that LAB.  A freed pin goes
// back to the periphery as a whole (the engine takes a pin cell only with its
// row or its column on the periphery, and a dedicated input or a global pin
// has neither): the router gives it a pin.
void fed_do_full_reroute() {
  for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
    fit_cell* cell = *p;
    if (cell->pin == 0 || fed_is_group_cell(cell) || cell->reserved_pin != 0) continue;
    const bool is_pin = fed_is_periphery(cell);
    const bool keep_user = cell->userpin != 0 && (is_pin ? fed_keep_user_pins : fed_keep_user_burieds);
    if (!(is_pin ? fed_rip_pins : fed_rip_burieds) || keep_user) continue;
    // Must be read before unplace_cell, as the buried cell is put back with these values. They are
    // already the engine's own numbers, so no 1 is added.
    const int row = cell->bme != nullptr ? cell->bme->row : 0, col = cell->bme != nullptr ? cell->bme->col : 0;
    fed_engine.unplace_cell(cell, 0);
    if (is_pin)
      fed_engine.place_cell(cell, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);
    else
      fed_engine.place_cell(cell, row, col);
  }
  fit_return_status = fed_reroute_now() ? 2 : 1;
  fed_init_chip_data(0);
}

// Returns true if old marks were cleared or new ones set, so a caller learns of a change even when
// nothing is selected any more.
bool fed_do_sources_dests(int mode) {
  const bool marked_before = fed_clear_routing_flags();
  if (!fed_selected) return marked_before;
  if (fed_mux_connections) {
    fed_do_mux_connections(mode, fed_selected_row, fed_selected_col, fed_selected_mc_pin);
    return true;
  }
  fit_cell* cell = fed_get_cell(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin);
  if (cell == nullptr) return marked_before;
  fed_cell* selection = fed_get_fed_cell(fed_selected_row, fed_selected_col, fed_selected_mc_pin);
  bool marked = false;
  if (mode == FED_MODE_DESTS) {
    for (fit_cell** d = cell->olist; d != nullptr && *d != nullptr; ++d) {
      selection->on_route = 1;
      marked |= fed_set_route_out(cell, *d);
    }
    // Runs even when olist is empty, so a cell without destinations can still be marked.
    marked |= fed_set_route_out(cell, nullptr);
  } else if (mode == FED_MODE_SOURCES) {
    for (fit_cell** s = cell->ilist; s != nullptr && *s != nullptr; ++s) {
      selection->is_dest = 1;
      // The arguments are reversed compared with the destinations case: the listed cell is the
      // source and the selected cell the destination.
      marked |= fed_set_route_out(*s, cell);
    }
  }
  return marked || marked_before;
}

// The result tells whether the view was scrolled, not whether the cell was selected: a cell
// already in sight is selected and gives false. A cell without a position leaves the selection as
// it was.
bool fed_select_cell(const fit_cell* cell, const RECT& client) {
  int row = 0, col = 0, index = 0;
  const int cls = fed_class_row_col_ind_from_cell(cell, &row, &col, &index);
  if (cls == FED_NO_POSITION) return false;
  const int view = cell->fed_pin != 0 ? 0 : 1;
  fed_selected = 1;
  fed_selected_view = view;
  fed_selected_row = row;
  fed_selected_col = col;
  fed_selected_mc_pin = index;
  fed_selected_is_mc = cls == FED_MACROCELL ? 1 : 0;
  RECT r{};
  fed_get_selected_rect(view, row, col, index, cls == FED_MACROCELL, &r);
  // True only when the rectangle lies wholly beyond an edge, so a partly visible cell does not
  // scroll the view.
  const bool outside = r.right <= client.left || r.left >= client.right || r.bottom <= client.top || r.top >= client.bottom;
  if (outside) {
    // Moves the origin by the distance between the two centres, converted by 2 / fed_scale. With a
    // client centre of 400, a cell centre of 1020 and a scale of 4, the difference is -620, giving
    // -310, so the origin grows by 310.
    fed_x0[view] -= static_cast<int>((client.left + client.right) / 2 - (r.left + r.right) / 2) * 2 / fed_scale;
    fed_y0[view] -= static_cast<int>((client.top + client.bottom) / 2 - (r.top + r.bottom) / 2) * 2 / fed_scale;
    fed_clamp_origin(view);
  }
  return outside;
}
