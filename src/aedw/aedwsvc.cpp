// Small services of the Floorplan Editor's windows, free of windows: the
// settings of the ini section "Floorplan Editor", the title's state text,
// the layouts of the editor window and its control panel, which colour
// legend entries show, and the row letters of a pin grid.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "aedw/aed_view.h"
#include "genlib/ge_cfg.h"

namespace {

// Reading and writing the settings both take the section name from here, so an entry that is
// written is found again under the same key.
constexpr const char* kSection = "Floorplan Editor";

// Ignores case. A null value matches no word, so a caller that wants null to mean a default has to
// test for it first.
bool same(const char* value, const char* word) { return value != nullptr && strcasecmp(value, word) == 0; }

}  // namespace

// Null and unknown text are not the same. A null current_view selects the LAB view and a null
// current_floorplan the last compilation, but other unrecognised text selects the device view and
// the current assignments.
aed_settings aed_parse_settings(const char* current_view, const char* moved_cell_gray, const char* show_routing,
                                const char* view_equation, const char* current_floorplan, const char* full_screen) {
  aed_settings s;
  s.view_type = current_view == nullptr || same(current_view, "LAB_VIEW") ? AEDC_DSP_LAB_VIEW : AEDC_DSP_DEVICE_VIEW;
  s.moved_cell_gray = same(moved_cell_gray, "ON") ? 1 : 0;
  // There is no final else: null or unknown text leaves the value that aed_settings starts with.
  // The numbers are bits: 1 for fan-in, 2 for fan-out, 3 for both, 8 for the path.
  if (same(show_routing, "FAN_IN"))
    s.show_routing = 1;
  else if (same(show_routing, "FAN_OUT"))
    s.show_routing = 2;
  else if (same(show_routing, "BOTH"))
    s.show_routing = 3;
  else if (same(show_routing, "PATH"))
    s.show_routing = 8;
  s.view_equation = same(view_equation, "ON") ? 1 : 0;
  s.keep_last_compilation = current_floorplan == nullptr || same(current_floorplan, "LAST_COMPILATION") ? 1 : 0;
  s.full_screen = same(full_screen, "ON") ? 1 : 0;
  return s;
}

// Reverses the mapping of aed_parse_settings, and the order of the tests matters. Bit 8 outranks
// the others, so 9 gives PATH; 3 is tested as a whole before its single bits, or BOTH would come
// out as FAN_IN.
const char* aed_show_routing_text(std::uint8_t show_routing) {
  if ((show_routing & 8) != 0) return "PATH";
  if ((show_routing & 3) == 3) return "BOTH";
  if ((show_routing & 1) != 0) return "FAN_IN";
  if ((show_routing & 2) != 0) return "FAN_OUT";
  return "";
}

aed_settings aed_read_settings() {
  return aed_parse_settings(ge_get_app_cfg(kSection, "CURRENT_VIEW"), ge_get_app_cfg(kSection, "MOVED_CELL_GRAY"),
                            ge_get_app_cfg(kSection, "SHOW_ROUTING"), ge_get_app_cfg(kSection, "VIEW_EQUATION"),
                            ge_get_app_cfg(kSection, "CURRENT_FLOORPLAN"), ge_get_app_cfg(kSection, "FULLSCREEN_MODE"));
}

// Each word has to suit aed_parse_settings. DEVICE_VIEW and CURRENT_ASSIGNMENT are compared
// nowhere there; they work because they differ from LAB_VIEW and LAST_COMPILATION. A null display
// writes nothing.
void aed_write_settings(const aed_display* d) {
  if (d == nullptr) return;
  ge_put_app_cfg(kSection, "FULLSCREEN_MODE", d->full_screen ? "ON" : "OFF");
  ge_put_app_cfg(kSection, "CURRENT_VIEW", d->view_type == AEDC_DSP_LAB_VIEW ? "LAB_VIEW" : "DEVICE_VIEW");
  ge_put_app_cfg(kSection, "CURRENT_FLOORPLAN", d->last_compilation ? "LAST_COMPILATION" : "CURRENT_ASSIGNMENT");
  ge_put_app_cfg(kSection, "MOVED_CELL_GRAY", d->moved_cell_gray ? "ON" : "OFF");
  ge_put_app_cfg(kSection, "VIEW_EQUATION", d->view_equation ? "ON" : "OFF");
  ge_put_app_cfg(kSection, "SHOW_ROUTING", aed_show_routing_text(d->show_routing));
}

// The fit file matters only after the success test has failed, where it separates an unsuccessful
// compilation from one that is not available.
std::string aed_title_state(int last_compilation, int project_fits, int chip_unsuccessful, int fit_file_exists) {
  if (!last_compilation) return "(Current Assignments)";
  if (project_fits && !chip_unsuccessful) return "(Last Compilation [Successful])";
  return fit_file_exists ? "(Last Compilation [Unsuccessful])" : "(Last Compilation [Not available])";
}

// Stacks panel, viewer and equation viewer without gaps. Height 600 with panel and equations gives
// a panel to 150, a viewer from 150 to 480 and equations from 480 to 600.
aed_editor_layout aed_layout_editor(int width, int height, int full_screen, int view_equation) {
  aed_editor_layout l{};
  l.panel_height = full_screen ? 0 : 150;
  // Without the clamp a height of 100 would leave -50, and the viewer's bottom would lie above its
  // top.
  int remaining = std::max(height - l.panel_height, 0);
  int eq_height = 0;
  if (view_equation) {
    eq_height = std::min(remaining / 2, 120);
    remaining -= eq_height;
  }
  l.viewer = RECT{0, l.panel_height, width, l.panel_height + remaining};
  l.eq_viewer = RECT{0, l.panel_height + remaining, width, l.panel_height + remaining + eq_height};
  return l;
}

// At width 441 the list starts at 341 and is 100 wide; at 440 it starts at 0 and takes the full
// width.
aed_panel_layout aed_layout_control_panel(int width) {
  aed_panel_layout l{};
  l.wide = width >= 441;
  l.x0 = l.wide ? 341 : 0;
  const int x0 = l.x0;
  l.list = RECT{x0, 18, width, 98};
  l.list_caption = RECT{x0, 2, x0 + 150, 17};
  l.selection_caption = RECT{x0, 103, x0 + 200, 118};
  const int field_width = width - x0 - 20;
  l.field[0] = RECT{x0, 120, x0 + field_width, 145};
  l.field[1] = RECT{x0, 120, x0 + field_width, 145};
  l.field[2] = RECT{x0, 120, x0 + field_width, 320};
  return l;
}

aed_legend_state aed_legend_entries(int view_type, int has_model, int has_row_col, int chain_part, int moved_cell_gray,
                                    int wide) {
  aed_legend_state s;
  if (!wide) return s;
  const bool lab = view_type == AEDC_DSP_LAB_VIEW;
  // has_row_col counts only when there is a model; without one, entry 20 shows in place of 17, 18
  // and 21.
  const bool row_col = has_model && has_row_col;
  s.shown[10] = s.shown[11] = s.shown[12] = true;
  s.shown[13] = moved_cell_gray != 0;
  s.shown[14] = !lab;
  s.shown[15] = lab && chain_part;
  s.shown[16] = lab && !chain_part;
  s.shown[17] = s.shown[18] = s.shown[21] = row_col;
  s.shown[19] = lab;
  s.shown[20] = !row_col;
  return s;
}

std::vector<std::string> aed_pga_row_labels(int rows) {
  std::vector<std::string> labels;
  std::string label = "A";
  for (int j = 0; j < rows; ++j) {
    labels.push_back(label);
    char& last = label.back();
    ++last;
    // One extra step is enough, because no two skipped letters are neighbours: H goes to J and W
    // to Y. Z is left to the wrap below, so a round has 20 letters and the 21st row is AA.
    if (std::strchr("IOQSX", last) != nullptr) ++last;
    if (last == 'Z') {
      // Written before push_back, which may move the characters and leave the reference dangling.
      last = 'A';
      label.front() = 'A';
      label.push_back('A');  // "AA" after "Y"
    }
  }
  return labels;
}
