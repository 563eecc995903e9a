// The texts of the viewer: the status line, the short and long descriptions
// of the selected position with the remarks on its cell, the rules of the
// label strips, and the picture state of the toolbar buttons.  Every text is
// built in a bounded buffer; a long name is cut rather than overrunning it.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"
#include "mw/mw_ctl.h"

// Composes the viewer's strings from the selection, mode and fit state held in the globals below.
// fed_status_text starts with the multiplexer message or the routing state, then
// fed_selected_mc_name_string adds the selected cell, its user assignment and the remarks of
// fed_other_cell_info. A short_form flag serves both the status line and the long description,
// whose remarks start on new lines. The pieces pass through fed_text::add, which does the cutting.
const fit_bme_chip_rec* fed_lattix_chip = nullptr;
int fit_return_status = 1;
int fed_needs_reroute = 0;
int fed_num_unplaced_cells = 0, fed_num_unrouted_cells = 0;
int fed_btn_mode = FED_MODE_NONE;
int fed_mux_connections = 0;
int fed_unplaced_visible = 0;
int fed_selected = 0;
int fed_selected_view = 0;
int fed_selected_row = 0, fed_selected_col = 0, fed_selected_mc_pin = 0, fed_selected_is_mc = 0;

void fed_text::add(const char* format, ...) {
  // The text stays at or below FED_TEXT_MAX - 1 characters, so this subtraction cannot wrap below
  // zero.
  const std::size_t room = FED_TEXT_MAX - 1 - text_.size();
  if (room == 0) return;
  char buffer[FED_TEXT_MAX];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, room + 1, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had. With room for 5 characters and a
  // result of 9 it returns 9, and 5 are appended.
  if (n > 0) text_.append(buffer, std::min(static_cast<std::size_t>(n), room));
}

namespace {

// Null means that no multiplexer display is active and the routing state is shown instead; the
// empty string means it is active but the position has no message.
const char* fed_mux_display_text() {
  if (!fed_selected || !fed_mux_connections) return nullptr;
  if (fed_btn_mode != FED_MODE_SOURCES && fed_btn_mode != FED_MODE_DESTS) return nullptr;
  const bool sources = fed_btn_mode == FED_MODE_SOURCES;
  switch (fed_class_from_row_col(fed_selected_row, fed_selected_col)) {
    case FED_MACROCELL:
      return sources ? " Showing IOs that share lines with LE:" : " Showing IOs that can be outputs of LE:";
    case FED_ROW_PIN:
    case FED_COL_PIN:
      return sources ? " Showing LEs that can be outputs to IO:" : " Showing LEs that share lines with IO:";
    default:
      return "";
  }
}

void fed_routing_state_text(fed_text& text) {
  if (fit_return_status == 1 && !fed_needs_reroute && fed_num_unplaced_cells == 0 && fed_num_unrouted_cells == 0) {
    text.add(" Routing OK: ");
  } else if (fed_needs_reroute) {
    text.add(" Needs REROUTE: ");
  } else {
    text.add(" Routing FAILED: ");
    if (fed_num_unplaced_cells != 0) text.add("%d Unplaced: ", fed_num_unplaced_cells);
    if (fed_num_unrouted_cells != 0) text.add("%d Unrouted: ", fed_num_unrouted_cells);
  }
}


void fed_pin_description(fed_text& text, int vpin, const char* name) {
  const std::string head = fed_pin_position_text(fed_selected_row, fed_selected_col, vpin, true);
  text.add(" %s\"%s\"", head.c_str(), name);
}

void fed_periphery_remarks(const fit_cell* cell, fed_text& text, int short_form) {
  static const char* const kinds[4] = {" OE", " Clock", " Clear", " Clock Enable"};
  bool first = true;
  for (int k = 0; k < 4; ++k) {
    // The lead-in appears once and later kinds are joined with "and": two clocks and one clear
    // give " - Peripheral Clock and Clock and Clear" in the short form.
    for (int n = fed_periph_source_count(cell, k); n > 0; --n) {
      text.add("%s", first ? (short_form ? " - Peripheral" : "\n Generates Peripheral") : " and");
      text.add("%s", kinds[k]);
      first = false;
    }
  }
}

}  // namespace

std::string fed_pin_name(int vpin) {
  if (fed_ddf == nullptr || fed_ddf->vp == nullptr || vpin <= 0 || vpin > fed_ddf->hdr.VPNum) return {};
  const char* name = fed_ddf->vp[vpin].pin_name;
  // The name field may be filled to its last byte without a terminator, so its length is bounded
  // by the field size.
  return std::string(name, strnlen(name, sizeof fed_ddf->vp[vpin].pin_name));
}

std::string fed_pin_position_text(int row, int col, int vpin, bool status_form) {
  const std::string pin = fed_pin_name(vpin);
  char text[64];
  // The column is tested first, so a pin above or below the grid shows its column. Numbers are
  // shown from 1: column 0 appears as 1.
  if (col >= 0 && col < fed_num_cols) {
    std::snprintf(text, sizeof text, status_form ? "Pin %s (Col %2d) = " : "Pin %s (Col %2d)", pin.c_str(), col + 1);
  } else if (row < 0 || row >= fed_num_rows) {
    std::snprintf(text, sizeof text, status_form ? "Pin %s     = " : "Pin %s", pin.c_str());
  } else {
    std::snprintf(text, sizeof text, status_form ? "Pin %s (Row %d)  = " : "Pin %s (Row %d)", pin.c_str(), row + 1);
  }
  return text;
}

void fed_other_cell_info(const fit_cell* cell, fed_text& text, int short_form) {
  fed_periphery_remarks(cell, text, short_form);
  const fit_cell* prev = cell->lender;
  const fit_cell* next = cell->borrower;
  if (cell->cell_flags & FIT_CELL_CARRY) text.add("%s", short_form ? " - Carry" : "\n Uses Carry");
  // Cascade is also reported when the lending cell has the flag, even if this cell does not.
  if ((cell->cell_flags & FIT_CELL_CASCADE) || (prev != nullptr && (prev->cell_flags & FIT_CELL_CASCADE)))
    text.add("%s", short_form ? " - Cascade" : "\n Uses Cascade");
  if ((prev != nullptr || next != nullptr) && (fed_part_mask & GE_DDF_BASALT))
    text.add("%s", short_form ? " - Parallel Expanders" : "\n Uses Parallel Expanders");
  // A cell that both borrows and lends ends in " In & Out"; one that just lends ends in " Out".
  if (prev != nullptr) text.add(" In");
  if (next != nullptr) text.add("%s Out", prev != nullptr ? " &" : "");
  if (cell->packed_dual != nullptr) {
    text.add(" - Packed Register with = %s", cell->packed_dual->name != nullptr ? cell->packed_dual->name : "?");
  }
}

void fed_selected_mc_name_string(fed_text& text, int short_form) {
  if (!fed_selected) {
    text.add(" No current selection");
    return;
  }
  const fit_cell* cell = fed_get_cell(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin);
  const char* name = cell != nullptr && cell->name != nullptr ? cell->name : "?";
  const int vpin = fed_vpin_from_params(fed_selected_row, fed_selected_col, fed_selected_mc_pin);
  if (fed_selected_is_mc) {
    text.add(" %s = %s", fed_location_text(vpin).c_str(), name);
  } else {
    fed_pin_description(text, vpin, name);
  }
  // The position and a "?" are already written for an empty place; the remarks below need a cell.
  if (cell == nullptr) return;
  if (cell->userpin != 0) {
    const char* lead = short_form ? "" : "\n";
    if (fed_selected_is_mc) {
      text.add("%s (User assigned to %s)", lead, fed_location_text(cell->userpin).c_str());
    } else {
      text.add("%s (User assigned to %s)", lead, fed_pin_name(cell->userpin).c_str());
    }
  }
  fed_other_cell_info(cell, text, short_form);
}

std::string fed_status_text() {
  fed_text text;
  const char* mux = fed_mux_display_text();
  if (mux != nullptr) {
    text.add("%s", mux);
  } else {
    fed_routing_state_text(text);
  }
  fed_selected_mc_name_string(text, 1);
  return text.str();
}

// At scale 1 every second label is left out, starting with the second.
bool fed_col_label_shown(int col) { return fed_scale != 1 || col % 2 == 0; }

// One repeat below scale 8, then one more for each doubling: 8 gives 2 and 16 gives 3.
int fed_row_label_repeats(int scale) {
  int m = 1;
  for (int s = scale / 8; s > 0; s /= 2) ++m;
  return m;
}

int fed_button_picture_state(int id, unsigned item_state) {
  if (id < FED_ID_FIRST_BUTTON || id > FED_ID_LAST_BUTTON) return -1;
  // Disabled wins over pressed. The source and destination modes have the values of their buttons'
  // ids, so the id can be compared with the mode directly.
  if (item_state & ODS_DISABLED) return 2;
  if (id == fed_btn_mode || (id == FED_ID_UNPLACE && fed_unplaced_visible) ||
      (id == FED_ID_MUXES && fed_mux_connections))
    return 1;
  return (item_state & ODS_SELECTED) ? 1 : 0;
}
