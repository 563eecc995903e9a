// The display table: which tool each position of the toolbar (area 1) and
// the palette (area 3) shows for the active tool, and the geometry that
// turns positions into points and points back into positions.  Positions
// follow each other from the area's offset, each starting one pixel before
// the one before it ends, so neighbours share their border line.

#include <cstring>

#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

// Indexed directly by area number. Only the toolbar and palette rows are ever loaded here, so the
// other rows keep their default slots and read as holding no tool.
tlm_display_area tlm_display[TLM_AREAS];

namespace {

// Position 0 is refused because it marks a tool that is never shown, and slot 0 is unused. Areas 0
// and 2 pass the test, but their slots stay empty.
bool valid_slot(int area, int position) {
  return area >= 0 && area < TLM_AREAS && position >= 1 && position <= TLM_MAX_POSITION;
}

void clear_slot(tlm_slot* slot) { *slot = tlm_slot{}; }

// Hides the window of every combo box laid out in the area and clears the
// slots that do not hold the shell's buttons.
void tlm_d_dsp_unload_app_tools(int area) {
  // The combo boxes are hidden before any slot is cleared, since the slots are the only way from a
  // position to its window here.
  tlm_display_area& a = tlm_display[area];
  const int shell = tlm_b_map_mod_id_to_db_id(tlm_sup_mod_id);
  for (int p = 1; p <= a.last_pos_id && p <= TLM_MAX_POSITION; ++p) {
    const tlm_slot& s = a.slots[p];
    if (s.tool_id == -1 || (s.tool_type != TLM_TEXT_CBOX && s.tool_type != TLM_BITMAP_CBOX)) continue;
    const tlm_cbox_common* box = tlm_b_cbox(s.db_id, s.tool_type, s.tool_id, "tlm_d_dsp_unload_app_tools");
    if (box != nullptr && box->window != nullptr) ShowWindow(box->window, SW_HIDE);
  }
  for (int p = 1; p <= a.last_pos_id && p <= TLM_MAX_POSITION; ++p) {
    // With no shell entry every slot goes. Otherwise the shell's slots survive: if the shell ends
    // at position 6 and the module at 14, slots 7 to 14 are emptied and the last position falls
    // back to 6.
    if (a.slots[p].db_id != shell || shell == 0) clear_slot(&a.slots[p]);
  }
  a.last_pos_id = a.last_sup_pos_id;
}

// The size of a button from its bitmap: internal error 7 without one.
void button_size(int entry, int kind, int index, int* width, int* height, const char* caller) {
  // On failure the outputs are left untouched, so callers set them beforehand. The size adds room
  // for the frame and edges: a 20 by 17 bitmap gives 24 by 22, the size of a blank space.
  HBITMAP bitmap = tlm_b_map_get_bmap_handle(entry, kind, index);
  BITMAP info{};
  if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) {
    tlm_u_msgs_ierr(7, caller, index);
    return;
  }
  *width = info.bmWidth + 4;
  *height = info.bmHeight + 5;
}

void cbox_size(int entry, int kind, int index, int* width, int* height) {
  // Measures the live window, so the box must have been created before its position is measured.
  // The rectangle is in screen coordinates, but only its differences are used.
  const tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_d_dsp_get_tool_size");
  RECT r;
  if (box == nullptr || box->window == nullptr || !GetWindowRect(box->window, &r)) {
    tlm_u_msgs_ierr(3, "tlm_d_dsp_get_tool_size", index);
    return;
  }
  *width = r.right - r.left;
  *height = r.bottom - r.top;
}

// Returns 0 so that a caller can store the size and report "no tool here" in one statement.
int set_size(int* width, int* height, int w, int h) {
  *width = w;
  *height = h;
  return 0;
}

// Walks the positions of an area along one axis; the hit position, or 0.
// Along x for the toolbar, along y for the palette.
int walk_positions(int area, int along, int across) {
  const bool palette = area == TLM_AREA_PALETTE;
  // Must advance exactly as tlm_d_dsp_map_pos_id_to_point does, or clicks and drawing drift apart.
  // With two 24-pixel buttons on the toolbar, position 1 takes x 3 to 25 and position 2 starts at
  // 26, so the shared border column belongs to the later one.
  int run = palette ? tlm_d_dsp_get_y_offset(area) : tlm_d_dsp_get_x_offset(area);
  const int start = palette ? tlm_d_dsp_get_x_offset(area) : tlm_d_dsp_get_y_offset(area);
  for (int p = 1; p <= tlm_display[area].last_pos_id && p <= TLM_MAX_POSITION; ++p) {
    int w = 0, h = 0;
    const int occupied = palette ? tlm_d_pal_get_tool_size(area, p, &w, &h) : tlm_d_dsp_get_tool_size(area, p, &w, &h);
    const int length = palette ? h : w;
    const int breadth = palette ? w : h;
    if (along < run || along >= run + length - 1) {
      run += length - 1;
      continue;
    }
    // The first position spanning the point settles the result. Blank spaces, separators and empty
    // slots take up room but are never hit.
    return occupied == 1 && across >= start && across < start + breadth - 1 ? p : 0;
  }
  return 0;
}

}  // namespace

// --- Start-up and shutdown --------------------------------------------------------------------------------

void tlm_d_dsp_init() {
  tlm_display[TLM_AREA_TOOLBAR] = tlm_display_area{};
  // Releases whatever an earlier start left before the font and drawing resources are made again.
  // A failure of tlm_d_btn_init does not stop start-up; tlm_d_btn_draw then returns 0 without
  // drawing.
  tlm_d_dsp_end();
  tlm_d_cbox_init_font();
  tlm_d_btn_init();
}

void tlm_d_dsp_end() {
  tlm_d_cbox_end_font();
  tlm_d_btn_end();
}

// --- Layouts ----------------------------------------------------------------------------------------------

std::string tlm_c_proc_active_prefix() {
  char prefix[TLM_PREFIX_SIZE] = "";
  ge_send_message(tlm_frame_hwnd, TLM_QLSM_GET_ACTIVE_PREFIX, 0, reinterpret_cast<LPARAM>(prefix));
  // Forces a terminator, so at most three characters are read whatever the frame wrote.
  prefix[TLM_PREFIX_SIZE - 1] = '\0';
  return prefix;
}

void tlm_d_dsp_set_toolbar() {
  if (tlm_tool_hwnd == nullptr) return;
  // The order matters: the old module's tools leave first, then the shell's buttons load and their
  // last position is recorded, and only then do the module's tools follow. Recording it later
  // would make the next unload keep the module's positions in the row's length.
  tlm_d_dsp_unload_app_tools(TLM_AREA_TOOLBAR);
  const int shell = tlm_b_map_mod_id_to_db_id(tlm_sup_mod_id);
  if (shell != 0) {
    tlm_d_dsp_load_tools(shell, TLM_AREA_TOOLBAR, TLM_TOOLBAR_BUTTON);
    tlm_display[TLM_AREA_TOOLBAR].last_sup_pos_id = tlm_display[TLM_AREA_TOOLBAR].last_pos_id;
  }
  const int entry = tlm_b_map_prefix_to_db_id(tlm_c_proc_active_prefix().c_str());
  // When the shell itself is the active tool, its buttons are already in place.
  if (entry == 0 || entry == shell) return;
  for (int kind : {TLM_TOOLBAR_BUTTON, TLM_TEXT_CBOX, TLM_BITMAP_CBOX}) tlm_d_dsp_load_tools(entry, TLM_AREA_TOOLBAR, kind);
}

void tlm_d_pal_set_palette() {
  if (tlm_palette_hwnd == nullptr) return;
  // The palette holds neither shell buttons nor combo boxes, so it can be reset whole with no
  // windows to hide.
  tlm_display[TLM_AREA_PALETTE] = tlm_display_area{};
  const int entry = tlm_b_map_prefix_to_db_id(tlm_c_proc_active_prefix().c_str());
  if (entry != 0) tlm_d_dsp_load_tools(entry, TLM_AREA_PALETTE, TLM_PALETTE_BUTTON);
}

void tlm_d_dsp_load_tools(int entry, int area, int kind) {
  tlm_display_area& a = tlm_display[area];
  const int n = tlm_b_map_get_num_tools(entry, kind);
  for (int index = 0; index < n; ++index) {
    const int position = tlm_b_map_get_pos_id(entry, kind, index);
    if (position == 0) continue;
    if (!valid_slot(area, position)) {
      tlm_u_msgs_ierr(3, "tlm_d_dsp_load_tools", index);
      continue;
    }
    // The last position only grows here, and gaps count: tools at 2 and 5 make it 5, while 1, 3
    // and 4 still take up space as empty or blank positions.
    if (position > a.last_pos_id) a.last_pos_id = position;
    // A tool loaded later replaces an earlier one at the same position.
    a.slots[position] = tlm_slot{entry, kind, index};
    if (kind == TLM_TEXT_CBOX || kind == TLM_BITMAP_CBOX) tlm_d_cbox_load_all(area, position, entry, kind, index);
  }
}

// --- Geometry ---------------------------------------------------------------------------------------------

int tlm_d_dsp_get_x_offset(int area) { return area >= 1 && area <= 3 ? 3 : -1; }
int tlm_d_dsp_get_y_offset(int area) { return area == TLM_AREA_PALETTE ? 3 : 2; }
int tlm_d_dsp_calc_toolbar_height() { return TLM_TOOLBAR_HEIGHT; }
int tlm_d_dsp_get_app_toolbar_area() { return TLM_AREA_TOOLBAR; }
// The shell's and the module's tools share one row, so both queries name the same area.
int tlm_d_dsp_get_sup_toolbar_area() { return TLM_AREA_TOOLBAR; }

// For an area or position out of range, this and the next two getters return what an empty slot
// holds, so callers can ask without checking first.
int tlm_d_dsp_get_db_id(int area, int position) {
  return valid_slot(area, position) ? tlm_display[area].slots[position].db_id : 0;
}
int tlm_d_dsp_get_tool_type(int area, int position) {
  return valid_slot(area, position) ? tlm_display[area].slots[position].tool_type : TLM_NO_TOOL;
}
int tlm_d_dsp_get_tool_id(int area, int position) {
  return valid_slot(area, position) ? tlm_display[area].slots[position].tool_id : -1;
}
int tlm_d_dsp_get_last_pos_id(int area) { return area >= 0 && area < TLM_AREAS ? tlm_display[area].last_pos_id : 0; }

int tlm_d_dsp_get_tool_size(int area, int position, int* width, int* height) {
  // A tool in the slot takes precedence over a blank space marked in the layout. The result is 1
  // for a tool even when its size could not be found.
  const tlm_slot s = valid_slot(area, position) ? tlm_display[area].slots[position] : tlm_slot{};
  if (s.tool_type == TLM_TOOLBAR_BUTTON || s.tool_type == TLM_PALETTE_BUTTON) {
    button_size(s.db_id, s.tool_type, s.tool_id, width, height, "tlm_d_dsp_get_tool_size");
    return 1;
  }
  if (s.tool_type == TLM_TEXT_CBOX || s.tool_type == TLM_BITMAP_CBOX) {
    cbox_size(s.db_id, s.tool_type, s.tool_id, width, height);
    return 1;
  }
  if (tlm_b_obj_is_null_button(area, position)) return set_size(width, height, TLM_BLANK_WIDTH, TLM_BLANK_HEIGHT);
  return set_size(width, height, TLM_EMPTY_SIZE, TLM_EMPTY_SIZE);
}

int tlm_d_pal_get_tool_size(int area, int position, int* width, int* height) {
  const tlm_slot s = valid_slot(area, position) ? tlm_display[area].slots[position] : tlm_slot{};
  // Unlike the toolbar version, only palette buttons count as tools here, and a separator has its
  // own size.
  if (s.tool_type == TLM_PALETTE_BUTTON) {
    button_size(s.db_id, s.tool_type, s.tool_id, width, height, "tlm_d_pal_get_tool_size");
    return 1;
  }
  if (tlm_b_pal_is_null_button(area, position)) return set_size(width, height, TLM_BLANK_WIDTH, TLM_BLANK_HEIGHT);
  if (tlm_b_pal_is_separator(area, position)) {
    return set_size(width, height, TLM_SEPARATOR_WIDTH, TLM_SEPARATOR_HEIGHT);
  }
  return set_size(width, height, TLM_EMPTY_SIZE, TLM_EMPTY_SIZE);
}

bool tlm_d_dsp_map_pos_id_to_point(int area, int position, POINT* point) {
  if (!valid_slot(area, position)) {
    tlm_u_msgs_ierr(3, "tlm_d_dsp_map_pos_id_to_point", position);
    return false;
  }
  point->x = tlm_d_dsp_get_x_offset(area);
  point->y = tlm_d_dsp_get_y_offset(area);
  // Sums the sizes of all earlier positions, empty ones included, less one shared pixel each.
  // Palette position 3 after two buttons 22 high lies at y = 3 + 21 + 21 = 45, with x still 3.
  for (int p = 1; p < position; ++p) {
    int w = 0, h = 0;
    if (area == TLM_AREA_PALETTE) {
      tlm_d_pal_get_tool_size(area, p, &w, &h);
      point->y += h - 1;
    } else {
      tlm_d_dsp_get_tool_size(area, p, &w, &h);
      point->x += w - 1;
    }
  }
  return true;
}

void tlm_d_dsp_map_point_to_pos_id(HWND window, POINT point, int* area, int* position) {
  int a = TLM_AREA_NONE;
  // The null test keeps a null window from matching a palette that has not been created. Any other
  // window counts as the toolbar while y is within its height.
  if (window != nullptr && window == tlm_palette_hwnd) a = TLM_AREA_PALETTE;
  else if (point.y >= 0 && point.y < TLM_TOOLBAR_HEIGHT) a = TLM_AREA_TOOLBAR;
  int p = 0;
  if (a == TLM_AREA_TOOLBAR) p = walk_positions(a, point.x, point.y);
  // The palette runs downwards, so y is passed as the running axis and x as the crossing one.
  if (a == TLM_AREA_PALETTE) p = walk_positions(a, point.y, point.x);
  *area = p != 0 ? a : TLM_AREA_NONE;
  *position = p;
}
