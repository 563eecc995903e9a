// The drawing unit of the command layer: the current tool of the palette,
// the sticky state of the figure tools, the press-drag-release gesture that
// enters an orthogonal line, a diagonal line, an arc or a circle, and the
// connection dots.

#include "gedw/main/gedc_internal.h"
#include "tlmw/tlm.h"

namespace {

constexpr int kStickyCount = 4;
// Each row holds a palette button id and its sticky flag. An id outside the table reads as 0 and
// is ignored when set.
int sticky_table[kStickyCount][2] = {{0x4202, 0}, {0x4203, 0}, {0x4204, 0}, {0x4205, 0}};

// The palette button of each tool type.
constexpr int kToolButton[6] = {0x4200, 0x4202, 0x4203, 0x4201, 0x4204, 0x4205};

// The figure being entered (one for the program).
struct figure_state {
  // Stays 1 until a position has been accepted and drawn, so that the extra paint ahead of a new
  // position is left out while there is no earlier feedback.
  int first_redraw = 1;
  // Set as soon as can_cont accepts a position. ged_c_draw_end takes 0 as a plain click and then
  // looks for a line under the pointer.
  int pointer_moved = 0;
  // The press is kept for figures begun on a pin. restart_position hands it out and clears both
  // fields, so a press is replayed at most once.
  int prev_hit_pinstub = 0;
  LPARAM prev_msg_info2 = 0;
};
figure_state fig;

gio_point pointer() {
  gio_point p{0, 0};
  ged_d_map_get_pointer(ged_dsp_id_current, &p);
  return p;
}

// The object-editing family of one figure.
struct family {
  // can_cont tests a position and nonzero lets cont run, so cont is not called without a
  // successful test before it.
  int (*can_cont)(gio_point);
  void (*cont)();
  // Returns 0 when there is a result to merge and repaint; end_common skips both on any other
  // value.
  int (*end)();
  // Whether lines are merged and, in the graphic editor, text associations verified after the
  // figure ends. The circle is the one family that leaves this out.
  bool merge;
  UINT sticky_id;
};

// Fits the arc test to the one-argument pointer of the family. The right-button argument is fixed
// at 0 here; ged_c_draw_arc_cont passes the real button state itself.
int arc_can_cont(gio_point p) { return ged_o_arc_enter_can_cont(p, 0); }

const family kVhLine{ged_o_line_vh_enter_can_cont, ged_o_line_vh_enter_cont, ged_o_line_vh_enter_end, true, 0x4202};
const family kDLine{ged_o_line_dia_enter_can_cont, ged_o_line_dia_enter_cont, ged_o_line_dia_enter_end, true, 0x4203};
const family kArc{arc_can_cont, ged_o_arc_enter_cont, ged_o_arc_enter_end, true, 0x4204};
const family kCircle{ged_o_crc_enter_can_cont, ged_o_crc_enter_cont, ged_o_crc_enter_end, false, 0x4205};

// Resets the gesture state and at once tries the pointer's present position, since it may already
// allow a figure. In that case the gesture counts as moved even if no mouse move follows before
// the release.
void start_common(const family& f, gio_point) {
  fig.first_redraw = 1;
  fig.pointer_moved = 0;
  if (f.can_cont(pointer()) != 0) {
    f.cont();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    fig.pointer_moved = 1;
    fig.first_redraw = 0;
  }
}

// The figure must be begun before start_common, because that already tests and extends it. The
// capture taken here is held until ged_c_draw_end releases it, so each start needs its matching
// end.
void start_restartable(const family& f, gio_point point, int on_pin, LPARAM position, void (*begin)(gio_point)) {
  SetCapture(ged_main_hwnd);
  fig.prev_hit_pinstub = on_pin;
  fig.prev_msg_info2 = position;
  begin(point);
  start_common(f, point);
}

void cont_common(LPARAM position, int (*can_cont)(gio_point), void (*cont)()) {
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_DRAG);
  if (can_cont(pointer()) != 0) {
    fig.pointer_moved = 1;
    // From the second accepted position on, the changes are painted both before and after cont.
    // The first accepted position has no feedback to replace and is painted once, after cont. A
    // rejected position leaves figure and flags as they were.
    if (fig.first_redraw == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    else fig.first_redraw = 0;
    cont();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  }
}

// The restart of a figure begun on a pin: the saved press, once.
LPARAM restart_position() {
  // Zero means there is nothing to replay, and the caller goes on with the normal drag.
  if (fig.prev_hit_pinstub == 0) return 0;
  const LPARAM press = fig.prev_msg_info2;
  fig.prev_hit_pinstub = 0;
  fig.prev_msg_info2 = 0;
  return press;
}

// Returns 1 if the click landed on a line, the figure moved, or the tool is sticky. A click on an
// empty place with a tool that is not sticky gives 0.
int end_common(const family& f, bool erase_feedback) {
  if (erase_feedback && fig.first_redraw == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  const int nothing = f.end();
  if (nothing == 0) {
    if (f.merge) {
      ged_o_line_merge(0);
      if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
    }
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  }
  // Called whatever f.end() returned, because it also saves the command and releases the mouse
  // capture.
  const int on_line = ged_c_draw_end(fig.pointer_moved);
  return on_line != 0 || fig.pointer_moved != 0 || ged_c_draw_get_sticky_status(f.sticky_id) == 1 ? 1 : 0;
}

}  // namespace

void ged_c_draw_init() {
  // Sets the variable directly instead of calling ged_c_draw_set_tool_type, so palette, cursor and
  // selected area are not touched here.
  ged_tool_type = GED_TOOL_SELECT;
  ged_c_draw_sticky_btn_init();
}

void ged_c_draw_sticky_btn_init() {
  for (auto& row : sticky_table) row[1] = 0;
}

int ged_c_draw_get_sticky_status(UINT id) {
  for (const auto& row : sticky_table)
    if (static_cast<UINT>(row[0]) == id) return row[1];
  return 0;
}

void ged_c_draw_set_sticky_status(UINT id, int status) {
  for (auto& row : sticky_table)
    if (static_cast<UINT>(row[0]) == id) row[1] = status;
}

void ged_c_draw_set_tool_type(int tool) {
  ged_tool_type = tool;
  // Kind 5 is a selected area. It does not outlive the change to a drawing tool, while going back
  // to the select tool keeps it.
  if (ged_db_id != 0 && tool != GED_TOOL_SELECT && gio_db_get_ins_sel_point(ged_db_id, nullptr) == 5)
    ged_c_area_undefine(1);
  if (ged_main_hwnd != nullptr) ged_c_proc_set_cursor(ged_main_hwnd, 1);
  // The table is indexed by tool type and is not in button order: tool 3 lights 0x4201, and the
  // loop below switches the other five off. A type outside 0 to 5 lights 0x4200, though
  // ged_tool_type keeps the value given.
  const int shown = tool >= 0 && tool < 6 ? kToolButton[tool] : kToolButton[0];
  for (int button = 0x4200; button <= 0x4205; ++button)
    tlm_api_button_toggle(static_cast<std::uint16_t>(ged_module_id), button, button == shown ? 1 : 0);
  ged_c_edit_update_buttons();
}

int ged_c_draw_get_tool_type() { return ged_tool_type; }

// --- Orthogonal lines -----------------------------------------------------------------------------------

void ged_c_draw_vhline_start(gio_point point) {
  SetCapture(ged_main_hwnd);
  // The style stays 7 unless the pin stub test, made just with the select tool, writes another
  // one.
  int style = 7;
  if (ged_c_draw_get_tool_type() == GED_TOOL_SELECT) ged_c_obj_hit_pinstub(GED_TOOL_SELECT, &style);
  ged_o_line_vh_enter_start(point, style);
  start_common(kVhLine, point);
}

void ged_c_draw_vhline_cont(LPARAM position) { cont_common(position, kVhLine.can_cont, kVhLine.cont); }

int ged_c_draw_vhline_end() { return end_common(kVhLine, true); }

// --- Diagonal lines, arcs and circles ------------------------------------------------------------------

void ged_c_draw_dline_start(gio_point point, int on_pin, LPARAM position) {
  start_restartable(kDLine, point, on_pin, position, ged_o_line_dia_enter_start);
}

LPARAM ged_c_draw_dline_cont(LPARAM position) {
  // On the first move after a press on a pin, the saved press is returned and the new position is
  // not used. Later moves return 0 and extend the line.
  if (const LPARAM press = restart_position(); press != 0) return press;
  cont_common(position, kDLine.can_cont, kDLine.cont);
  return 0;
}

int ged_c_draw_dline_end() { return end_common(kDLine, false); }

void ged_c_draw_arc_start(gio_point point, int on_pin, LPARAM position) {
  start_restartable(kArc, point, on_pin, position, ged_o_arc_enter_start);
}

LPARAM ged_c_draw_arc_cont(WPARAM keys, LPARAM position) {
  if (const LPARAM press = restart_position(); press != 0) return press;
  ged_d_map_set_pointer(ged_dsp_id_current, position, GED_POINTER_DRAG);
  // The right button is read again on every move, so the arc test can change its answer within one
  // drag. This argument is why the arc does not go through cont_common.
  if (ged_o_arc_enter_can_cont(pointer(), (keys & MK_RBUTTON) != 0 ? 1 : 0) != 0) {
    fig.pointer_moved = 1;
    if (fig.first_redraw == 0) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
    else fig.first_redraw = 0;
    ged_o_arc_enter_cont();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  }
  return 0;
}

int ged_c_draw_arc_end() { return end_common(kArc, false); }

void ged_c_draw_crc_start(gio_point point, int on_pin, LPARAM position) {
  start_restartable(kCircle, point, on_pin, position, ged_o_crc_enter_start);
}

LPARAM ged_c_draw_crc_cont(LPARAM position) {
  if (const LPARAM press = restart_position(); press != 0) return press;
  cont_common(position, kCircle.can_cont, kCircle.cont);
  return 0;
}

int ged_c_draw_crc_end() { return end_common(kCircle, false); }

// --- Closing a figure and connection dots ---------------------------------------------------------------

int ged_c_draw_end(int moved) {
  int result = 0;
  if (moved == 0) {
    gio_record_type type = 0;
    const gio_record_id id = ged_c_obj_find_under_pointer(ged_c_draw_get_tool_type(), &type);
    // The range test relies on the line and arc record types being numbered without other types
    // between them.
    if (id != 0 && type >= GIO_HLINE && type <= GIO_ARC) {
      result = 1;
      ged_c_obj_set_ins_sel_point(6, 0);
      // The drawing keeps the line point; the graphic editor's kind 1 test
      // does not apply to a click.
      gio_point p{0, 0};
      ged_d_map_get_pointer(ged_dsp_id_current, &p);
      gio_db_set_ins_sel_point(ged_db_id, 6, p);
    } else {
      ged_c_obj_set_ins_sel_point(2, 0);
    }
  }
  ged_o_obj_save_last_command();
  // Runs after the click was handled, so a selection overrides kind 6 or 2 set above. The result
  // still tells that a line was hit.
  if (gio_rec_first(ged_db_id, GIO_SELECT) != 0) ged_c_obj_set_ins_sel_point(1, 0);
  ReleaseCapture();
  ged_c_edit_update_buttons();
  return result;
}

int ged_c_draw_toggle_cnt_dot(int at_pointer, int* removed) {
  gio_point p{0, 0};
  // Exactly 1 takes the mouse position; any other value takes the stored insertion point, which
  // need not be where the mouse is.
  if (at_pointer == 1) {
    ged_d_map_get_pointer(ged_dsp_id_current, &p);
  } else {
    gio_db_get_ins_sel_point(ged_db_id, &p);
  }
  int changed = 0;
  const int was_removed = ged_o_line_toggle_cnt_dot(p, &changed);
  if (removed != nullptr) *removed = was_removed;
  // Lines are merged just after a removal, since a dot that was added must not be followed by a
  // merge here.
  if (was_removed != 0) ged_o_line_merge(0);
  if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  ged_o_obj_save_last_command();
  return was_removed;
}

int ged_c_draw_can_toggle_dot() {
  gio_point p{0, 0};
  gio_db_get_ins_sel_point(ged_db_id, &p);
  gio_record_type type = 0;
  // Tests the stored insertion point, not the mouse, and with the select tool's rules whatever
  // tool is current.
  const gio_record_id id = ged_c_obj_find_under_point(GED_TOOL_SELECT, &type, nullptr, &p);
  return id != 0 && type >= GIO_HLINE && type <= GIO_ARC ? 1 : 0;
}
