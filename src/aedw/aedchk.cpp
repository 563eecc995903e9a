// Assignment checks and the selection of the viewer: whether names from
// the unassigned-node list or the selection's assignments may be dropped on
// an object, the selection predicates, the objects that take the selected
// ones' places at a move's target, the repaint that ends every edit, the
// control panel's assignment field, and selecting, deselecting, clearing
// and band-selecting objects with the pin a logic cell drives.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "aedw/aed_db.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"

namespace {

constexpr const char* kUnit = "aedutil";
// What type_of returns for a null object, so that the move rules can switch on a type without
// testing the pointer first.
constexpr int kNoObject = 13;

HWND viewer_of(const aed_display* d) { return d->child_hwnd[AEDC_CHILD_VIEWER]; }

AEDS_OBJECT* first_selected(aed_display* d) { return aed_get_first_selected_rec_id(d->db_id); }

int type_of(const AEDS_OBJECT* o) { return o != nullptr ? o->base.type : kNoObject; }

int count_selected(aed_display* d) {
  int n = 0;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    ++n;
  return n;
}

// A bin and the cell type it contains count as one kind, in either order: LAB with logic cell, EAB
// with EC. A LAB and an EAB don't match each other.
bool paired(int a, int b) {
  return (a == AEDE_LAB_OBJECT && b == AEDE_LCELL_OBJECT) || (a == AEDE_LCELL_OBJECT && b == AEDE_LAB_OBJECT) ||
         (a == AEDE_EAB_OBJECT && b == AEDE_EC_OBJECT) || (a == AEDE_EC_OBJECT && b == AEDE_EAB_OBJECT);
}

// The total may start as a zeroed rectangle: the first area that isn't empty replaces it, so the
// origin is never drawn into the result.
void add_area(RECT* total, RECT r) {
  if (IsRectEmpty(&r)) return;
  if (IsRectEmpty(total))
    *total = r;
  else
    UnionRect(total, total, &r);
}

}  // namespace

// --- Drop and move rules ----------------------------------------------------------------------------

int aed_is_single_object_selected(aed_ddb* db, int) {
  if (db == nullptr) return 0;
  AEDS_OBJECT* o = aed_get_first_selected_rec_id(db);
  // The first call starts the walk and the second must find nothing. An empty selection gives 0,
  // not 1.
  return o != nullptr && aed_get_next_selected_rec_id(db) == nullptr ? 1 : 0;
}

// True for at most one name: no table and no selection also give 1. The search starts at -1, and a
// negative result means no further name; with only entry 4 selected, the search after 4 comes back
// negative.
int aed_is_single_name_selected(const aed_name_table* table) {
  if (table == nullptr) return 1;
  const std::int64_t first = aed_get_name_selection(table, -1);
  return first < 0 || aed_get_name_selection(table, first) < 0 ? 1 : 0;
}

int aed_assignments_selected(aed_ddb* db, int) {
  if (db == nullptr) return 0;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(db); o != nullptr; o = aed_get_next_selected_rec_id(db))
    if (aed_object_get_assignment_count(o) != 0) return 1;
  return 0;
}

int aed_is_valid_assignment(int dsp_id, AEDS_OBJECT* target) {
  aed_display* d = aed_get_display(dsp_id);
  // One name may be tried on any target, even a null one; the check here limits several names at
  // once to bins.
  if (aed_is_single_name_selected(d->name_table_id)) return 1;
  return target != nullptr && aed_obj_get_type(d->db_id, target) == AEDE_REC_BIN ? 1 : 0;
}

int aed_check_selections(int dsp_id, int row_or_column, int row_and_column) {
  aed_display* d = aed_get_display(dsp_id);
  AEDS_OBJECT* first = first_selected(d);
  // Callers must have something selected: an empty selection is reported as a failed assertion and
  // answered with 0.
  if (first == nullptr) {
    aed_report_assertion_failed("node != NULL", kUnit, __LINE__);
    return 0;
  }
  const aed_object_table* t = d->db_id->object_table;
  const auto row = static_cast<std::uint16_t>(aed_object_table_get_row_number_for_object(t, first));
  const auto column = static_cast<std::uint16_t>(aed_object_table_get_column_number_for_object(t, first));
  const int type = first->base.type;
  // Each further object is compared with the first, not with its neighbour. A selection of one
  // object passes without entering the loop.
  for (AEDS_OBJECT* o = aed_get_next_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id)) {
    const auto r = static_cast<std::uint16_t>(aed_object_table_get_row_number_for_object(t, o));
    const auto c = static_cast<std::uint16_t>(aed_object_table_get_column_number_for_object(t, o));
    bool pass = false;
    // row_and_column outranks row_or_column, and types are compared only when both are 0. With the
    // first object in row 2, column 5, another in row 2, column 7 passes the "or" test and fails
    // the "and" test.
    if (row_and_column)
      pass = r == row && c == column;
    else if (row_or_column)
      pass = r == row || c == column;
    else
      pass = o->base.type == type || paired(o->base.type, type);
    if (!pass) return 0;
  }
  return 1;
}

int aed_is_valid_move(int dsp_id, AEDS_OBJECT* target) {
  aed_display* d = aed_get_display(dsp_id);
  char chosen[AEDC_NODE_NAME_SIZE] = "";
  // When the field names one assignment, only that one will move, so the selection's total isn't
  // counted and the move is allowed below.
  const bool single = !aed_all_assignments_selected(d, chosen, sizeof chosen);
  const int first = type_of(first_selected(d));
  std::uint16_t total = 0;
  int count = 0;
  // This walk must be finished before aed_check_selections is called, because that function starts
  // the selection walk again from the beginning.
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id)) {
    if (!single) total = static_cast<std::uint16_t>(total + aed_object_get_assignment_count(o));
    ++count;
  }
  if (single || total <= 1) return 1;
  // A range test on the enumeration, so it relies on the small object types lying together from
  // AEDE_PIN_OBJECT to AEDE_EC_OBJECT.
  const bool small_first = first >= AEDE_PIN_OBJECT && first <= AEDE_EC_OBJECT;
  switch (type_of(target)) {
    case AEDE_PIN_OBJECT:
    case AEDE_IOC_OBJECT:
    case AEDE_LCELL_OBJECT:
    // More than one name may go to a pin or cell only if they all come from a single object that
    // is itself this small.
    case AEDE_EC_OBJECT: return count <= 1 && small_first ? 1 : 0;
    case AEDE_LAB_OBJECT:
    case AEDE_EAB_OBJECT:
      // Several sources fit one LAB or EAB only if they share row and column and the first isn't a
      // pin or an I/O cell. A single source must be a small object or a LAB.
      if (count > 1)
        return first != AEDE_PIN_OBJECT && first != AEDE_IOC_OBJECT && aed_check_selections(dsp_id, 0, 1) ? 1 : 0;
      return small_first || first == AEDE_LAB_OBJECT ? 1 : 0;
    case AEDE_COLUMN_OBJECT:
    case AEDE_ROW_OBJECT:
    case AEDE_ANY_COLUMN_OBJECT:
    // Several sources need only agree with the first in row or in column; a single source always
    // passes.
    case AEDE_ANY_ROW_OBJECT: return count <= 1 || aed_check_selections(dsp_id, 1, 0) ? 1 : 0;
    case AEDE_CHIP_OBJECT: return 1;
    default: return 0;
  }
}

// --- The objects at a move's target --------------------------------------------------------------------

std::string aed_corresponding_cell_name(const std::string& selected, const std::string& selected_lab,
                                        const std::string& target_lab, int cells_per_lab) {
  std::string name = selected.substr(0, 8);
  const std::size_t underscore = name.find('_');
  // Names with an underscore keep their part up to it and take the target's label: "LC3_A12" moved
  // to "B4" gives "LC3_B4". The selected LAB isn't needed here.
  if (underscore != std::string::npos) return name.substr(0, underscore + 1) + target_lab;
  if (name.size() < 3 || selected_lab.empty() || target_lab.empty()) return "";
  const int n = std::atoi(name.c_str() + 2);
  const int s = selected_lab[0] - 'A', t = target_lab[0] - 'A';
  // Numbers run on through the LABs, so the cell keeps its offset within its own. "LC19" in "B"
  // with 16 cells per LAB has offset 19 - 16 = 3; in "D" it becomes 3 * 16 + 3 = 51, hence "LC51".
  // Only the first letter of each label counts.
  return name.substr(0, 2) + std::to_string(t * cells_per_lab + (n - s * cells_per_lab));
}

AEDS_OBJECT* aed_get_corresponding_obj_rec_id(int dsp_id, AEDS_OBJECT* selected, AEDS_OBJECT* target) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr || selected == nullptr || target == nullptr) return nullptr;
  const AEDS_OBJECT* parent = aed_object_get_parent_object_id(target);
  // The label is that of the bin holding the target, not of the target itself. A target without a
  // parent leaves it empty.
  const std::string target_lab = parent != nullptr ? std::string(aed_object_get_text(parent)).substr(0, 10) : "";
  const int view = d->view_type == AEDC_DSP_DEVICE_VIEW ? AEDC_DEVICE_VIEW : AEDC_LAB_VIEW;
  // A selected bin has no cell name to translate, so its counterpart is simply the bin around the
  // target.
  if (aed_obj_get_type(d->db_id, selected) == AEDE_REC_BIN)
    return aed_get_bin_rec_id(d->db_id, view, target_lab.c_str(), 0);
  const AEDS_OBJECT* own = aed_object_get_parent_object_id(selected);
  const std::string name = aed_corresponding_cell_name(aed_object_get_text(selected),
                                                       own != nullptr ? aed_object_get_text(own) : "", target_lab,
                                                       static_cast<int>(d->db_id->info.lcells_per_lab));
  // An empty name means that no counterpart could be worked out, and one longer than 8 characters
  // isn't looked up.
  if (name.empty() || name.size() > 8) return nullptr;
  return aed_get_lcell_rec_id(d->db_id, view, name.c_str());
}

void aed_update_source_window(int dsp_id, AEDS_OBJECT* object) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  // The object as it is drawn selected or not: its selection frame reaches
  // past its outline, so the area is the one a selection covers.
  RECT area{};
  aed_get_selections_bounding_rect(d, object, &area);
  // Chains are added in the LAB view only, and the resources below only in the route information
  // mode. Both are clipped before they are joined, so that they don't enlarge the area past what
  // can be drawn.
  if (d->view_type == AEDC_DSP_LAB_VIEW) {
    RECT chains{};
    aed_get_selected_chains_bounding_rect(d, &chains);
    aed_util_clip_update_rect(d, &chains);
    add_area(&area, chains);
  }
  if (aed_object_table_is_route_info_view_mode(d->db_id->object_table)) {
    RECT resources{};
    aed_get_resource_bounding_rect(dsp_id, &resources);
    aed_util_clip_update_rect(d, &resources);
    add_area(&area, resources);
  }
  if (!IsRectEmpty(&area) && viewer_of(d) != nullptr) {
    InvalidateRect(viewer_of(d), &area, TRUE);
    // UpdateWindow paints at once instead of waiting for the message queue, so the window is
    // current when the function returns.
    UpdateWindow(viewer_of(d));
  }
}

void aed_update_area_move(int dsp_id, AEDS_OBJECT* target) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  std::vector<AEDS_OBJECT*> selected;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    selected.push_back(o);
  for (AEDS_OBJECT* o : selected) aed_update_source_window(dsp_id, aed_get_corresponding_obj_rec_id(dsp_id, o, target));
}

// --- The assignment field --------------------------------------------------------------------------------

namespace {

// The names the field shows for the objects of one selection.
std::uint16_t field_count = 0;

}  // namespace

// Builds what aed_chosen_name_of_line takes apart: the name, then " (UNROUTED)" if it applies,
// then the object. The two must be changed together.
std::string aed_assignment_line(aed_ddb* db, aed_name* name, AEDS_OBJECT* object) {
  std::string line = std::string(aed_name_get_text(name)).substr(0, 1024);
  if (aed_name_is_unrouted(name)) line += " (UNROUTED)";
  char at[AEDC_NODE_NAME_SIZE] = "";
  aed_append_object_name(db, object, at, sizeof at);
  return line + at;
}

std::string aed_chosen_name_of_line(const std::string& line) {
  if (line == "<Multiple items>") return "";
  // The UNROUTED mark stands before the object, so it is looked for first: "clk (UNROUTED) @..."
  // and "clk @..." both give "clk". A line with neither is returned whole, since the cut stays at
  // npos.
  std::size_t cut = line.find(" (UNROUTED)");
  if (cut == std::string::npos) cut = line.find(" @");
  return line.substr(0, cut);
}

// Called once per selected object, with first set for the first one. The count and the list grow
// over these calls: two objects with one name each show the single form after the first call and
// the multiple form after the second.
void aed_display_selected_assignments(int dsp_id, AEDS_OBJECT* object, int first, const char* chosen) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  HWND empty = d->child_hwnd[6], single = d->child_hwnd[7], multiple = d->child_hwnd[8];
  if (object == nullptr) {
    SetWindowText(single, "<none>");
    field_count = 0;
  } else {
    if (first) {
      field_count = 0;
      SendMessage(multiple, CB_RESETCONTENT, 0, 0);
      SendMessage(multiple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<Multiple items>"));
    }
    std::string last;
    for (aed_name* n = aed_object_get_next_assignment(object, nullptr); n != nullptr;
         n = aed_object_get_next_assignment(object, n)) {
      ++field_count;
      last = aed_assignment_line(d->db_id, n, object);
      SendMessage(multiple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(last.c_str()));
    }
    if (!last.empty()) SetWindowText(single, last.c_str());
    LRESULT at = -1;
    if (chosen != nullptr && chosen[0] != '\0')
      at = SendMessage(multiple, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(chosen));
    SendMessage(multiple, CB_SETCURSEL, static_cast<WPARAM>(at >= 0 ? at : 0), 0);
    if (field_count == 0) {
      std::string none = "<none>";
      if (first) {
        char at_text[AEDC_NODE_NAME_SIZE] = "";
        aed_append_object_name(d->db_id, object, at_text, sizeof at_text);
        none += at_text;
      }
      SetWindowText(single, none.c_str());
    }
  }
  // The three tests exclude each other, so exactly one of the controls is shown: several names,
  // one name or none.
  ShowWindow(multiple, field_count >= 2 ? SW_SHOW : SW_HIDE);
  ShowWindow(single, field_count == 1 ? SW_SHOW : SW_HIDE);
  ShowWindow(empty, field_count == 0 ? SW_SHOW : SW_HIDE);
  // The chosen name of the multiple form is what edits and searches take.
  char line[AEDC_NODE_NAME_SIZE + 40] = "";
  const LRESULT sel = SendMessage(multiple, CB_GETCURSEL, 0, 0);
  // Entry 0 is "<Multiple items>" and is left out, so line stays empty and the field is set to an
  // empty text, as it is with fewer than two names.
  if (field_count >= 2 && sel > 0) SendMessage(multiple, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(line));
  aed_set_assignment_field(dsp_id, field_count >= 2 ? aed_chosen_name_of_line(line).c_str() : "");
}

void aed_assignment_field_changed(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  HWND multiple = d->child_hwnd[8];
  char line[AEDC_NODE_NAME_SIZE + 40] = "";
  const LRESULT sel = SendMessage(multiple, CB_GETCURSEL, 0, 0);
  if (sel >= 0) SendMessage(multiple, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(line));
  // Choosing "<Multiple items>" empties the field, because aed_chosen_name_of_line turns that line
  // into an empty text. The field is set before aed_eqv_update runs.
  aed_set_assignment_field(dsp_id, aed_chosen_name_of_line(line).c_str());
  aed_eqv_update(dsp_id);
}

void aed_update_selected_asgn_display(aed_display* d) {
  int id = 0;
  // The functions below take a display id, so the table is searched for this pointer. Id 0 means
  // it wasn't found, and nothing is shown.
  for (int i = AED_FIRST_MEMBER; i < AED_MAX_DISPLAY_INSTANCES && id == 0; ++i)
    if (aed_get_display(i) == d) id = i;
  if (id == 0) return;
  if (d->db_id == nullptr || first_selected(d) == nullptr) {
    aed_display_selected_assignments(id, nullptr, 1, nullptr);
    return;
  }
  std::vector<AEDS_OBJECT*> selected;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    selected.push_back(o);
  bool first = true;
  for (AEDS_OBJECT* o : selected) {
    // Only the first object resets the count and the list; the rest add to them.
    aed_display_selected_assignments(id, o, first ? 1 : 0, nullptr);
    first = false;
  }
}

// --- Selection in the viewer ----------------------------------------------------------------------------

namespace {

int view_of(const aed_display* d) { return d->view_type == AEDC_DSP_DEVICE_VIEW ? AEDC_DEVICE_VIEW : AEDC_LAB_VIEW; }

AEDS_OBJECT* connected_pin(aed_display* d, AEDS_OBJECT* object) {
  // Only a logic cell has a driven pin to follow, and only on devices without rows and columns.
  if (object->base.type != AEDE_LCELL_OBJECT || aed_db_device_has_row_col(d->db_id)) return nullptr;
  aed_name* n = aed_has_assignments_by_connection(d->db_id, object);
  return n != nullptr ? aed_name_get_associated_object_id(n) : nullptr;
}

}  // namespace

AEDS_OBJECT* aed_select_object(int dsp_id, AEDS_OBJECT* object) {
  aed_display* d = aed_get_display(dsp_id);
  if (object == nullptr || d->db_id == nullptr) return nullptr;
  aed_add_to_selected_lists(d->db_id, view_of(d), object);
  AEDS_OBJECT* pin = connected_pin(d, object);
  if (pin != nullptr && !aed_object_is_selected(pin)) aed_add_to_selected_lists(d->db_id, view_of(d), pin);
  // A pin already selected isn't added a second time, but it is returned either way.
  return pin;
}

AEDS_OBJECT* aed_deselect_object(int dsp_id, AEDS_OBJECT* object) {
  aed_display* d = aed_get_display(dsp_id);
  if (object == nullptr || d->db_id == nullptr) return nullptr;
  aed_delete_from_selected_lists(d->db_id, view_of(d), object);
  AEDS_OBJECT* pin = connected_pin(d, object);
  // The mirror of aed_select_object: the driven pin leaves the selection with its cell, however it
  // came to be selected.
  if (pin != nullptr && aed_object_is_selected(pin)) aed_delete_from_selected_lists(d->db_id, view_of(d), pin);
  return pin;
}

void aed_clear_selection_in_viewer(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  RECT r{};
  // Measured while the objects are still selected; after the loop there would be no frames left to
  // measure, and the old ones would stay visible.
  aed_get_selections_bounding_rect(d, nullptr, &r);
  HWND viewer = viewer_of(d);
  std::vector<AEDS_OBJECT*> selected;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    selected.push_back(o);
  // The states are switched off before the repaint, so the objects are drawn without frames. The
  // lists themselves are emptied last.
  for (AEDS_OBJECT* o : selected) {
    aed_obj_set_selected_state(d->db_id, o, 0);
    aed_update_rout_lines_for_object(viewer, o, 0);
  }
  if (!IsRectEmpty(&r) && viewer != nullptr) {
    InvalidateRect(viewer, &r, TRUE);
    UpdateWindow(viewer);
  }
  d->anchor_pt = d->band_pt = POINT{0, 0};
  aed_clear_selected_lists(d->db_id);
}

void aed_select_objects_in_area(HWND viewer) {
  const int id = aed_get_display_id_from_window(viewer);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  if (d->db_id == nullptr) return;
  // The band may have been dragged in any direction, so the corners are sorted: anchor (50, 80)
  // and band (10, 20) give left 10, top 20, right 50, bottom 80.
  const RECT l{std::min(d->anchor_pt.x, d->band_pt.x), std::min(d->anchor_pt.y, d->band_pt.y),
               std::max(d->anchor_pt.x, d->band_pt.x), std::max(d->anchor_pt.y, d->band_pt.y)};
  aed_find_objects_in_area(d->db_id, view_of(d), &l, 1);
  int added = 0;
  std::vector<AEDS_OBJECT*> objects;
  for (AEDS_OBJECT* o = aed_get_first_found_rec_id(d->db_id, view_of(d)); o != nullptr; o = aed_get_next_found_rec_id(d->db_id))
    objects.push_back(o);
  // The found objects have been copied, so the find list can be emptied before the selection
  // changes.
  aed_clear_find_list(d->db_id);
  for (AEDS_OBJECT* o : objects) {
    aed_select_object(id, o);
    if (d->show_routing != 0) aed_update_rout_lines_for_object(viewer, o, d->show_routing);
    ++added;
  }
  // Objects and names from the list aren't kept selected together: once the band has caught
  // something, a selection in the name list is dropped.
  if (added > 0 && d->name_table_id != nullptr && aed_get_name_selection(d->name_table_id, -1) >= 0)
    aed_list_deselect_all(id);
  aed_update_source_window(id, nullptr);
}

void aed_select_object_in_viewer(int dsp_id, AEDS_OBJECT* object, int first, const char* name) {
  aed_display* d = aed_get_display(dsp_id);
  if (object == nullptr || d->db_id == nullptr) return;
  aed_select_object(dsp_id, object);
  HWND viewer = viewer_of(d);
  if (d->show_routing != 0) aed_update_rout_lines_for_object(viewer, object, d->show_routing);
  aed_display_selected_assignments(dsp_id, object, first, name);
  RECT p{};
  aed_get_physical_bounding_rect(d, object, &p);
  const RECT& c = d->client_rect;
  // The object must lie wholly inside the area that the left and top strips leave free; touching
  // an edge counts as outside. Otherwise the view is repositioned, and since that can move
  // everything, the whole viewer is repainted.
  if (p.left > d->left_strip_width && p.right < c.right && p.top > d->top_strip_height && p.bottom < c.bottom) {
    aed_update_source_window(dsp_id, object);
  } else {
    aed_position_view(dsp_id);
    if (viewer != nullptr) {
      InvalidateRect(viewer, nullptr, TRUE);
      UpdateWindow(viewer);
    }
  }
}

void aed_set_menus(aed_display* d) {
  // The menu state is kept by display id, so the pointer is matched against each one.
  for (int i = AED_FIRST_MEMBER; i < AED_MAX_DISPLAY_INSTANCES; ++i)
    if (aed_get_display(i) == d) aed_set_menu_state(i);
}


// --- Repaints the model asks for -------------------------------------------------------------------------

void aed_invalidate_viewer_rect(aed_display* d, const RECT* rect, int erase) {
  HWND viewer = d != nullptr ? viewer_of(d) : nullptr;
  // Only marks the area; painting waits for the next paint message. A null rectangle stands for
  // the whole client area.
  if (viewer != nullptr) InvalidateRect(viewer, rect, erase ? TRUE : FALSE);
}

void aed_invalidate_src_objects_rect(aed_display* d, aed_name* name) {
  if (d == nullptr || name == nullptr || d->db_id == nullptr) return;
  HWND viewer = viewer_of(d);
  if (viewer == nullptr) return;
  // The objects whose names feed this one: their fill shows where their fan-out goes.
  for (aed_line* l = aed_name_get_dest_line(name, 0); l != nullptr; l = aed_line_get_next_dest_line(l, 0)) {
    aed_name* source = aed_line_get_line_src(l);
    AEDS_OBJECT* o = source != nullptr ? aed_name_get_associated_object_id(source) : nullptr;
    if (o == nullptr) continue;
    RECT r{};
    aed_get_physical_bounding_rect(d, o, &r);
    if (!IsRectEmpty(&r)) InvalidateRect(viewer, &r, TRUE);
  }
}
