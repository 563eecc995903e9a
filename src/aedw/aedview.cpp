// The viewer's pointer services: the object under a window point (with the
// pinned selector strips put back where they would lie unpinned), the
// tool-tip bubble with the names of the object under the pointer and its
// timer, the double click that opens the routing statistics or switches
// between the device and the LAB view, and the context help of the viewer
// and the control panel.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "hlpw/hlp.h"
#include "mw/mw_windows.h"

namespace {

// Help requests belong to the window module.
constexpr const char* kUnit = "aedroot";
constexpr int kBubbleTimer = 1;
// The limit leaves out the terminating zero, so buffers for this text are one byte larger.
constexpr int kBubbleTextSize = 1024;

// The tool-tip text of the module, read by the bubble's painting.
std::string bubble_text;

// The object the previous mouse move found under the pointer.
AEDS_OBJECT* last_pointed = nullptr;

// Id 0 means the window belongs to no display; callers get null and must stop there.
aed_display* display_of(HWND window) {
  const int id = aed_get_display_id_from_window(window);
  return id != 0 ? aed_get_display(id) : nullptr;
}

// Relies on the enum keeping the four selector types next to each other, from column to any-row.
bool is_selector(int type) { return type >= AEDE_COLUMN_OBJECT && type <= AEDE_ANY_ROW_OBJECT; }

std::string object_suffix(aed_ddb* db, AEDS_OBJECT* object) {
  // Must start out empty, as aed_append_object_name adds to the text already there.
  char text[kBubbleTextSize + 1] = "";
  aed_append_object_name(db, object, text, sizeof text);
  return text;
}

// Measures one line only: GetTextExtentPoint32 gives line breaks no meaning, so callers take them
// off first.
SIZE text_extent(HDC dc, const std::string& text) {
  SIZE s{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s;
}

}  // namespace

// --- Hit test -------------------------------------------------------------------------------------

AEDS_OBJECT* aed_object_at_window_point(aed_display* d, POINT point) {
  if (d == nullptr || d->db_id == nullptr) return nullptr;
  const RECT& c = d->client_rect;
  // The window's edge never hits: with right at 400, only x from 1 to 394 goes on.
  if (point.x <= 0 || point.y <= 0 || point.x >= c.right - 5 || point.y >= c.bottom - 5) return nullptr;
  aed_object_table* table = d->db_id->object_table;
  RECT b{};
  aed_object_table_get_bounding_rect(table, &b);
  aed_map_logical_to_physical_rect(d, 0, &b);
  // Brings the bounds of the whole floorplan into window coordinates; its top and left edges may
  // then lengthen the strip bands below.
  OffsetRect(&b, d->view_org.x, d->view_org.y);
  POINT p = point;
  int clamps = 0;
  const RECT row_band{0, 0, d->left_strip_width, std::max(d->left_strip_bottom, d->left_strip_bottom + b.top + 1)};
  const bool in_rows = PtInRect(&row_band, point) != 0;
  if (in_rows) {
    // The row strip doesn't scroll sideways, so adding view_org.x here cancels the subtraction
    // further down. With view_org.x at -200, a click at 10 in the strip gives -190 and then 10
    // again; outside the strip it would give 210.
    p.x += d->view_org.x;
    clamps |= AED_CLAMP_X;
  }
  const RECT column_band{0, 0, std::max(d->top_strip_right, d->top_strip_right + b.left + 1), d->top_strip_height};
  const bool in_columns = PtInRect(&column_band, point) != 0;
  // The bands overlap in the top left corner, where a point gets both corrections and both clamps.
  if (in_columns) {
    p.y += d->view_org.y;
    clamps |= AED_CLAMP_Y;
  }
  POINT l{p.x - d->view_org.x, p.y - d->view_org.y};
  aed_map_physical_to_logical_pt(d, clamps, &l);
  AEDS_OBJECT* hit = aed_object_table_get_hit_object(table, l);
  // When the table's own hit test finds nothing in the column band, the corner objects are looked
  // up by text and tested by rectangle. AoD also needs the point to be in the row band and is
  // tried before Any Col.
  if (hit == nullptr && in_columns) {
    auto inside = [&](AEDS_OBJECT* o) {
      // The lookup may find no such object, so null counts as not inside.
      if (o == nullptr) return false;
      RECT r{};
      aed_object_table_get_object_rect(table, o, &r);
      return PtInRect(&r, l) != 0;
    };
    if (in_rows) {
      AEDS_OBJECT* chip = aed_object_table_hash_table_lookup_by_text(table, "AoD", AEDE_CHIP_OBJECT);
      if (inside(chip)) hit = chip;
    }
    if (hit == nullptr) {
      AEDS_OBJECT* any = aed_object_table_hash_table_lookup_by_text(table, "Any Col", AEDE_ANY_COLUMN_OBJECT);
      if (inside(any)) hit = any;
    }
  }
  if (hit != nullptr && is_selector(hit->base.type)) {
    // The selector as it is drawn: its level-3 size centred on its place.
    const int type = hit->base.type;
    const int type_clamps = aed_map_clamps_of_type(type);
    RECT h{};
    aed_object_table_get_object_hit_rect(table, hit, &h);
    // The size is taken before h is mapped and then mapped as a point of its own, so it can differ
    // from the mapped rectangle's size.
    POINT s{h.right - h.left, h.bottom - h.top};
    aed_map_logical_to_physical_rect(d, type_clamps, &h);
    aed_map_logical_to_physical_pt(d, type_clamps, &s);
    if (type == AEDE_COLUMN_OBJECT || type == AEDE_ANY_COLUMN_OBJECT) {
      // Only the width is replaced, around the same centre: left 100 and right 140 with width 20
      // become 110 and 130. Row selectors do the same with their height.
      const int centre = h.left + (h.right - h.left) / 2;
      h.left = centre - s.x / 2;
      h.right = h.left + s.x;
    } else if (type == AEDE_ROW_OBJECT || type == AEDE_ANY_ROW_OBJECT) {
      const int centre = h.top + (h.bottom - h.top) / 2;
      h.top = centre - s.y / 2;
      h.bottom = h.top + s.y;
    }
    OffsetRect(&h, d->view_org.x, d->view_org.y);
    // Tests p, not the original point: p carries the strip correction and so lies in the same
    // unpinned coordinates as h. A miss here drops the hit altogether.
    if (!PtInRect(&h, p)) hit = nullptr;
  }
  return hit;
}

AEDS_OBJECT* aed_viewer_object_under_pointer(HWND viewer, POINT point) {
  aed_display* d = display_of(viewer);
  if (d == nullptr) return nullptr;
  // Refreshes the stored client area first, because the hit test reads its limits from there.
  GetClientRect(viewer, &d->client_rect);
  return aed_object_at_window_point(d, point);
}

// --- Connected pin ---------------------------------------------------------------------------------

aed_name* aed_has_assignments_by_connection(aed_ddb* db, AEDS_OBJECT* object) {
  if (db == nullptr || object == nullptr) return nullptr;
  AEDS_OBJECT* pin = aed_obj_get_connected_rec_id(db, object);
  // Only a connected pin can supply a name; other connected objects are ignored.
  if (pin == nullptr || pin->base.type != AEDE_PIN_OBJECT) return nullptr;
  for (aed_name* n = aed_object_get_next_assignment(pin, nullptr); n != nullptr;
       n = aed_object_get_next_assignment(pin, n)) {
    const std::int32_t type = aed_name_get_type(n);
    // Returns the first output or bidirectional name on the pin; its other names don't count.
    if (type == AEDE_OUTPUT_NAME || type == AEDE_BIDIR_NAME) return n;
  }
  return nullptr;
}

// --- Tool tip ---------------------------------------------------------------------------------------

std::vector<std::string> aed_bubble_lines(aed_ddb* db, AEDS_OBJECT* object, int* names) {
  std::vector<std::string> lines;
  *names = 0;
  // No object gives no lines, which aed_set_bubble_text takes as an empty bubble of size zero.
  if (object == nullptr) return lines;
  const std::string at = object_suffix(db, object);
  const std::uint32_t count = aed_object_get_assignment_count(object);
  *names = static_cast<int>(count);
  if (count <= 1) {
    aed_name* n = aed_object_get_next_assignment(object, nullptr);
    // An object without a name of its own shows the name from its connected pin, if there is one.
    // The names count still comes from the object itself, so it can be 0 here.
    if (n == nullptr) n = aed_has_assignments_by_connection(db, object);
    lines.push_back(std::string(n != nullptr ? aed_name_get_text(n) : "<none>") + at);
    return lines;
  }
  aed_name* n = aed_object_get_next_assignment(object, nullptr);
  // At most two names are listed, and more are summed up as etc.: five names give three lines.
  for (int i = 0; i < 2 && n != nullptr; ++i, n = aed_object_get_next_assignment(object, n))
    lines.push_back(std::string(aed_name_get_text(n)) + at + "\r\n");
  if (count > 2) lines.push_back("etc.");
  return lines;
}

void aed_set_bubble_text(aed_ddb* db, AEDS_OBJECT* object, SIZE* size) {
  *size = SIZE{0, 0};
  bubble_text.clear();
  int names = 0;
  const std::vector<std::string> lines = aed_bubble_lines(db, object, &names);
  if (lines.empty()) return;
  // The sizes are needed before the bubble is shown, so a screen DC is used, with the same font
  // the painting selects.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, aed_control_window_font);
  // Only name lines set the width; the etc. line is added to the text without being measured.
  const int measured = names <= 1 ? 1 : 2;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    bubble_text += lines[static_cast<std::size_t>(i)];
    if (i < measured) {
      std::string line = lines[static_cast<std::size_t>(i)];
      if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
      size->cx = std::max<LONG>(size->cx, text_extent(dc, line).cx);
    }
  }
  // Keeps the text within the fixed buffers that aed_get_bubble_text fills.
  if (bubble_text.size() > kBubbleTextSize) bubble_text.resize(kBubbleTextSize);
  // Counts lines from names: 0 or 1 gives one line, 2 gives two, and 5 gives three, the last being
  // etc.
  size->cy = std::min(names <= 1 ? 1 : names, 3) * aed_line_height;
  // The old font goes back in before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

// The caller's buffer must hold kBubbleTextSize + 1 bytes, 1025 in all, as the terminating zero
// comes after the text.
void aed_get_bubble_text(char* buffer) {
  const std::size_t n = std::min<std::size_t>(bubble_text.size(), kBubbleTextSize);
  std::memcpy(buffer, bubble_text.data(), n);
  buffer[n] = '\0';
}

void aed_paint_bubble_window(HWND bubble, HDC dc) {
  char text[kBubbleTextSize + 1] = "";
  aed_get_bubble_text(text);
  RECT r{};
  GetClientRect(bubble, &r);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // With the null brush, Rectangle draws only the border and leaves the background as it is.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  HGDIOBJ old_font = SelectObject(dc, aed_control_window_font);
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  // Moves the text in from the border just drawn; the painting relies on the extra width and
  // height that aed_track_bubble adds to the measured size.
  InflateRect(&r, -2, -2);
  DrawText(dc, text, -1, &r, DT_WORDBREAK);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_font);
}

void aed_hide_bubble(aed_display* d) {
  if (d == nullptr) return;
  HWND bubble = d->child_hwnd[31];
  if (bubble != nullptr && IsWindowVisible(bubble)) ShowWindow(bubble, SW_HIDE);
  // A timer is known by its window and id, so this works only because the viewer that started it
  // is child 1. Clearing bubble_timer records that none is running.
  if (d->bubble_timer != 0) KillTimer(d->child_hwnd[1], kBubbleTimer);
  d->bubble_timer = 0;
}

void aed_track_bubble(HWND viewer, AEDS_OBJECT* object, POINT point) {
  aed_display* d = display_of(viewer);
  if (d == nullptr) return;
  HWND bubble = d->child_hwnd[31];
  if (object == nullptr) {
    aed_hide_bubble(d);
  } else if (object != last_pointed || bubble == nullptr || !IsWindowVisible(bubble)) {
    if (bubble != nullptr && IsWindowVisible(bubble)) ShowWindow(bubble, SW_HIDE);
    SIZE s{};
    aed_set_bubble_text(d->db_id, object, &s);
    const aed_bubble_place place = aed_place_bubble(point, s, d->client_rect);
    if (bubble != nullptr) {
      MoveWindow(bubble, place.x, place.y, s.cx + 10, s.cy + 6, FALSE);
      // Shows the bubble without activating it, so the keyboard focus stays where it was.
      ShowWindow(bubble, SW_SHOWNA);
      // The window may be reused with new text, so it is fully erased and then painted at once,
      // not when the queue next runs dry.
      InvalidateRect(bubble, nullptr, TRUE);
      UpdateWindow(bubble);
    }
    if (d->bubble_timer != 0) KillTimer(viewer, kBubbleTimer);
    // Starts a check every 500 ms, which hides the bubble once the pointer has left the viewer
    // without a further mouse move arriving there.
    d->bubble_timer = static_cast<int>(SetTimer(viewer, kBubbleTimer, 500, nullptr));
  }
  // Null is stored as well, so coming back to the same object counts as a change.
  last_pointed = object;
}

// Normally places the bubble 9 right of and 19 below the point. With right at 400, x 350 and width
// 60, 359 + 60 + 10 passes the edge, so x becomes 350 - 60 - 10 = 280. The bottom is handled
// likewise, putting the bubble above the point.
aed_bubble_place aed_place_bubble(POINT point, SIZE size, const RECT& client) {
  aed_bubble_place p{point.x + 9, point.y + 19};
  if (p.x + size.cx + 10 > client.right) p.x = point.x - size.cx - 10;
  if (p.y + size.cy > client.bottom) p.y = point.y - size.cy;
  return p;
}

// The module only compares this pointer and never follows it. After the reset, the next object
// pointed at gets a fresh bubble, even if it has the address of the earlier one.
void aed_forget_pointed_object() { last_pointed = nullptr; }

// --- Timers -----------------------------------------------------------------------------------------

namespace {

bool covered_by(HWND start, POINT screen, bool visible_only) {
  // GW_HWNDPREV steps to the windows above start in the stacking order, so start itself is not
  // tested.
  for (HWND w = GetWindow(start, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
    if (visible_only && !IsWindowVisible(w)) continue;
    RECT r{};
    GetWindowRect(w, &r);
    if (PtInRect(&r, screen)) return true;
  }
  return false;
}

}  // namespace

void aed_process_timer_message(HWND viewer, int timer_id) {
  aed_display* d = display_of(viewer);
  if (d == nullptr) return;
  POINT p{};
  GetCursorPos(&p);
  // Kept aside because ScreenToClient overwrites p, while covered_by compares against window
  // rectangles in screen coordinates.
  const POINT screen = p;
  ScreenToClient(viewer, &p);
  if (timer_id == kBubbleTimer) {
    HWND bubble = d->child_hwnd[31];
    if (bubble == nullptr || !IsWindowVisible(bubble)) return;
    const RECT& c = d->client_rect;
    const bool inside = c.left < p.x && p.x < c.right && c.top < p.y && p.y < c.bottom;
    // Hides the bubble when the pointer is outside the client area or another window lies over it.
    // Windows above main_hwnd count even when not visible; those above the frame only when they
    // are.
    if (!inside || covered_by(d->main_hwnd, screen, false) || covered_by(aed_mdi_frame_window, screen, true))
      aed_hide_bubble(d);
    return;
  }
  // Timers with another id are answered with a mouse move at the current pointer position, so the
  // viewer acts as if the mouse had just moved there.
  SendMessage(viewer, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// --- Double click -------------------------------------------------------------------------------------

int aed_show_routing_statistics_by_dblclk(HWND viewer, POINT point) {
  const int id = aed_get_display_id_from_window(viewer);
  aed_display* d = id != 0 ? aed_get_display(id) : nullptr;
  if (d == nullptr || d->db_id == nullptr) return 0;
  AEDS_OBJECT* t = aed_viewer_object_under_pointer(viewer, point);
  if (t == nullptr) return 0;
  // In the device view only pins open the statistics; other objects return 0, which leaves the
  // double click free to change the view.
  if (d->view_type == AEDC_DSP_DEVICE_VIEW && t->base.type != AEDE_PIN_OBJECT) return 0;
  // An object already selected keeps the whole selection as it is; otherwise it becomes the only
  // one selected.
  if (!aed_object_is_selected(t)) {
    aed_clear_selection_in_viewer(id);
    aed_select_object_in_viewer(id, t, 1, nullptr);
    aed_update_selected_asgn_display(d);
    aed_set_menus(d);
  }
  POINT l = point;
  aed_window_to_logical_point(d, &l);
  // Anchor and band start at the same logical point with the button marked as down, the state of a
  // press with no drag yet.
  d->anchor_pt = d->band_pt = l;
  d->button_down = 1;
  return 1;
}

int aed_change_view_by_dblclk(HWND viewer, POINT point) {
  aed_display* d = display_of(viewer);
  if (d == nullptr) return 0;
  if (d->view_type == AEDC_DSP_DEVICE_VIEW) {
    if (d->db_id == nullptr) return 0;
    AEDS_OBJECT* chip = aed_get_first_rec_id(d->db_id, AEDC_DEVICE_VIEW, AEDE_REC_CHIP);
    if (chip == nullptr) return 0;
    RECT r{};
    aed_get_physical_bounding_rect(d, chip, &r);
    // In the device view, a double click on the chip switches the view; in the LAB view it is one
    // that hits no object.
    return PtInRect(&r, point) ? 1 : 0;
  }
  if (d->view_type == AEDC_DSP_LAB_VIEW)
    return d->db_id == nullptr || aed_viewer_object_under_pointer(viewer, point) == nullptr ? 1 : 0;
  return 0;
}

void aed_process_lbtn_dblclk_message(HWND viewer, WPARAM, LPARAM lparam) {
  aed_display* d = display_of(viewer);
  if (d == nullptr) return;
  const POINT p{LOWORD(lparam), HIWORD(lparam)};
  // The statistics come first, and the view change is tried only when they decline, so one double
  // click never does both.
  if (aed_show_routing_statistics_by_dblclk(viewer, p)) {
    SendMessage(aed_mdi_frame_window, WM_COMMAND, AED_CMD_ROUTING_STATISTICS, 0);
  } else if (aed_change_view_by_dblclk(viewer, p)) {
    aed_process_command(aed_get_display_id_from_window(viewer),
                        d->view_type == AEDC_DSP_DEVICE_VIEW ? AED_CMD_LAB_VIEW : AED_CMD_DEVICE_VIEW);
  }
}

// --- Context help -------------------------------------------------------------------------------------

const char* aed_control_help_topic(int control_id) {
  if (control_id == 16387 || control_id == 16388) return "fe_tool_chipname";
  if (control_id == 16389 || control_id == 16394) return "fe_tool_unassignnode";
  if (control_id >= 16390 && control_id <= 16393) return "fe_tool_selectnode";
  if (control_id >= 16395 && control_id <= 16406) return "fe_tool_color";
  // Null means the control has no topic of its own, and the caller goes on searching.
  return nullptr;
}

const char* aed_view_help_topic(int view_type) {
  return view_type == AEDC_DSP_DEVICE_VIEW ? "fe_tool_devdisplay" : "fe_tool_labdisplay";
}

void aed_cs_help_in_control_panel(int dsp_id, POINT screen) {
  aed_display* d = aed_get_display(dsp_id);
  const char* topic = nullptr;
  // Stops short of index 31, the bubble window. A visible child under the pointer without a topic
  // doesn't end the search, so one lying inside it can still answer.
  for (int i = 0; i < 31 && topic == nullptr; ++i) {
    HWND w = d->child_hwnd[i];
    if (w == nullptr || !IsWindowVisible(w)) continue;
    RECT r{};
    GetWindowRect(w, &r);
    // Control ids follow the child index: child 2 is 16387, which gives fe_tool_chipname.
    if (PtInRect(&r, screen)) topic = aed_control_help_topic(16385 + i);
  }
  if (topic == nullptr) {
    POINT p = screen;
    ScreenToClient(d->child_hwnd[0], &p);
    // No control matched, so the legend area, in coordinates of child 0, is tried before the topic
    // of the current view.
    const RECT legend{10, 40, 320, 145};
    topic = PtInRect(&legend, p) ? "fe_tool_color" : aed_view_help_topic(d->view_type);
  }
  hlp_display_help_topic(topic);
}

void aed_cs_help_in_viewer(int dsp_id, POINT screen) {
  aed_display* d = aed_get_display(dsp_id);
  HWND viewer = d->child_hwnd[1];
  POINT p = screen;
  ScreenToClient(viewer, &p);
  AEDS_OBJECT* o = d->db_id != nullptr ? aed_viewer_object_under_pointer(viewer, p) : nullptr;
  // Only a bin has its own topic; other objects and empty spots get that of the view. The null
  // test also guards db_id, since o is null whenever there is no database.
  hlp_display_help_topic(o != nullptr && aed_obj_get_type(d->db_id, o) == AEDE_REC_BIN ? "fe_tool_bin"
                                                                                       : aed_view_help_topic(d->view_type));
}

void aed_context_sensitive_help(HWND window, int kind, POINT point) {
  const int id = aed_get_display_id_from_window(window);
  if (id == 0) return;
  if (kind == 1) {
    for (int i = 0; i < 4; ++i) MessageBeep(0);
    return;
  }
  if (kind != 2) {
    aed_report_internal_error(kUnit, __LINE__);
    return;
  }
  // Decided while point is still in window coordinates; the conversion on the next line would make
  // the comparison with 150 meaningless.
  const bool viewer = point.y > 150;
  ClientToScreen(window, &point);
  if (viewer)
    aed_cs_help_in_viewer(id, point);
  else
    aed_cs_help_in_control_panel(id, point);
}
