// The View commands of the active editor window: zoom in and out, as far as
// allowed, normal size, go to a place, refresh; the scroll-bar messages, the
// window title and the wait cursor of the commands.

#include <algorithm>

#include "gedw/main/gedc_dlg.h"
#include "genlib/ge_ui.h"

namespace {

// True between ged_c_view_cursor_wait and ged_c_view_cursor_prev. It is a flag and not a count:
// after two waits, the first prev already ends the hourglass.
bool hourglass_flag = false;

// Adds half the extent to the near edge, rounding down: 10 and 21 give 10 + 5 = 15.
gio_point centre_of(const gio_rect& r) { return gio_point{r.x1 + ((r.x2 - r.x1) >> 1), r.y1 + ((r.y2 - r.y1) >> 1)}; }

// Centres the view on the point and repaints the window, the caret around it.
void end_view_change(const gio_point& point) {
  // The caret is destroyed before the paint and created again after it, so it is rebuilt for the
  // changed view.
  ged_d_map_center_view(ged_dsp_id_current, &point);
  ged_d_text_destroy_cursor(ged_dsp_id_current);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_VIEW);
  ged_d_text_create_cursor(ged_dsp_id_current);
}

void zoom_step(int out) {
  if (!ged_d_map_can_zoom(ged_dsp_id_current, out)) return;
  // The point is taken before zooming, because with no insertion point it is the centre of the
  // visible part, which the zoom changes.
  gio_point point{};
  ged_c_view_get_zoom_point(&point);
  if (ged_d_map_zoom(ged_dsp_id_current, out, point)) end_view_change(point);
}

void enable(HMENU menu, UINT id, bool on) {
  if (menu != nullptr) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

}  // namespace

gio_point* ged_c_view_get_zoom_point(gio_point* out) {
  const ged_dsp_id d = ged_dsp_id_current;
  // While a mouse button is down the pointer decides, whatever insertion point is stored.
  if (ged_d_map_get_button_status(d) != 0) {
    ged_d_map_get_pointer(d, out);
    return out;
  }
  gio_point stored{};
  const int kind = ged_c_obj_get_ins_sel_point(&stored);
  switch (kind) {
    case 0: {
      gio_rect visible{};
      ged_d_map_get_log_win_size(d, &visible);
      *out = centre_of(visible);
      break;
    }
    // Both kinds stand for a selection, so the centre of its border is used instead of the stored
    // point.
    case 1:
    case 4: {
      gio_rect border{};
      ged_o_brd_get_sel_border(&border);
      *out = centre_of(border);
      break;
    }
    case 5: {
      gio_rect area{};
      gio_db_get_area_rect(ged_db_id, &area);
      *out = centre_of(area);
      break;
    }
    case 2:
    case 3:
    case 6: *out = stored; break;
    // An unknown kind is reported and nothing is written to out.
    default:
      ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_view_get_zoom_point: no such kind");
  }
  return out;
}

void ged_c_view_zoom_in() { zoom_step(0); }
void ged_c_view_zoom_out() { zoom_step(1); }

void ged_c_view_max_zoom_in() {
  const ged_dsp_id d = ged_dsp_id_current;
  if (!ged_d_map_can_zoom(d, 0)) return;
  gio_point point{};
  ged_c_view_get_zoom_point(&point);
  // Steps until the map refuses, then centres and paints once for all steps.
  bool moved = false;
  while (ged_d_map_zoom(d, 0, point)) moved = true;
  if (moved) end_view_change(point);
}

void ged_c_view_normal_zoom() {
  const ged_dsp_id d = ged_dsp_id_current;
  if (ged_d_map_get_zoom_level(d) == GED_ZOOM_NORMAL) return;
  // With no zoom possible in either direction the level is left alone. ged_c_view_init_menu greys
  // the menu item by the same two conditions.
  if (!ged_d_map_can_zoom(d, 0) && !ged_d_map_can_zoom(d, 1)) return;
  gio_point point{};
  ged_c_view_get_zoom_point(&point);
  ged_d_map_set_zoom_level(d, GED_ZOOM_NORMAL);
  end_view_change(point);
}

void ged_c_view_max_zoom_out() {
  const ged_dsp_id d = ged_dsp_id_current;
  gio_point point{};
  ged_c_view_get_zoom_point(&point);
  // Level and origin are saved now because the search for the furthest level overwrites them, even
  // if it ends where it began.
  const int before = ged_d_map_get_zoom_level(d);
  const gio_point origin = ged_d_map_get_log_origin(d);
  ged_d_map_set_zoom_level(d, GED_ZOOM_LARGEST);
  while (ged_d_map_zoom(d, 1, point)) {
  }
  if (ged_d_map_get_zoom_level(d) != before) {
    end_view_change(point);
    return;
  }
  // Back at the level it started from, the view stays where it was.
  ged_d_map_set_translation(d, gio_point{-origin.x, -origin.y});
  // The translation was just set back by hand, as the negative of the saved origin, so the
  // transformation and both scroll bars must be brought into step with it.
  ged_d_map_set_model_trans(d);
  ged_d_scrl_set_hscroll_bar(d);
  ged_d_scrl_set_vscroll_bar(d);
}

void ged_c_view_goto() {
  gio_point location{};
  if (ged_w_dlg_get_goto_loc(&location) == 0) return;
  ged_size sheet{};
  gio_db_get_sheet_size(ged_db_id, &sheet);
  std::int32_t x = location.x, y = location.y;
  if (ged_editor == GED_SYMBOL) {
    // The symbol editor shows a margin of 10 grid units around the sheet.
    x -= 10;
    y -= 10;
    sheet.width += 20;
    sheet.height += 20;
  }
  // A typed grid unit is 8 drawing units, and the result is held within the sheet: on a sheet 200
  // wide, 30 becomes 240 and is cut to 200, while a negative value becomes 0.
  x = std::max(std::min(x * 8, sheet.width), 0);
  y = std::max(std::min(y * 8, sheet.height), 0);
  // The typed y is subtracted from the sheet height: with a height of 800, a typed 25 becomes 200
  // and then 600.
  end_view_change(gio_point{x, sheet.height - y});
}

void ged_c_view_refresh() {
  // A minimized window has nothing to repaint.
  if (ged_main_hwnd != nullptr && !IsIconic(ged_main_hwnd)) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_VIEW);
}

void ged_c_view_init_menu() {
  HMENU menu = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  const ged_dsp_id d = ged_dsp_id_current;
  if (menu == nullptr || d == 0) return;
  const bool in = ged_d_map_can_zoom(d, 0) != 0, out = ged_d_map_can_zoom(d, 1) != 0;
  enable(menu, GED_CMD_ZOOM_IN, in);
  enable(menu, GED_CMD_LARGEST, in);
  enable(menu, GED_CMD_ZOOM_OUT, out);
  enable(menu, GED_CMD_NORMAL, ged_d_map_get_zoom_level(d) != GED_ZOOM_NORMAL && (in || out));
}

void ged_c_view_hscroll(WPARAM code_and_position) {
  const int code = static_cast<int>(code_and_position & 0xFFFF);
  // The high word is a signed 16-bit value, so 0xFFFF becomes -1 and not 65535. It is used for the
  // thumb position alone.
  const auto position = static_cast<std::int32_t>(static_cast<std::int16_t>((code_and_position >> 16) & 0xFFFF));
  const ged_dsp_id d = ged_dsp_id_current;
  switch (code) {
    case SB_LINELEFT: ged_d_scrl_generic(d, 2, 1); break;
    case SB_LINERIGHT: ged_d_scrl_generic(d, 3, 1); break;
    case SB_PAGELEFT: ged_d_scrl_generic(d, 6, 1); break;
    case SB_PAGERIGHT: ged_d_scrl_generic(d, 7, 1); break;
    // The view follows the thumb when it is released. SB_THUMBTRACK, sent during the drag, falls
    // to the default and does nothing.
    case SB_THUMBPOSITION: ged_d_scrl_hor_slider_moved(d, position); break;
    case SB_LEFT: ged_d_scrl_generic(d, 10, 1); break;
    case SB_RIGHT: ged_d_scrl_generic(d, 11, 1); break;
    default: break;
  }
}

void ged_c_view_vscroll(WPARAM code_and_position) {
  const int code = static_cast<int>(code_and_position & 0xFFFF);
  const auto position = static_cast<std::int32_t>(static_cast<std::int16_t>((code_and_position >> 16) & 0xFFFF));
  const ged_dsp_id d = ged_dsp_id_current;
  switch (code) {
    // The codes share one numbering with ged_c_view_hscroll, so those of one direction must not be
    // reused for the other.
    case SB_LINEUP: ged_d_scrl_generic(d, 0, 1); break;
    case SB_LINEDOWN: ged_d_scrl_generic(d, 1, 1); break;
    case SB_PAGEUP: ged_d_scrl_generic(d, 4, 1); break;
    case SB_PAGEDOWN: ged_d_scrl_generic(d, 5, 1); break;
    case SB_THUMBPOSITION: ged_d_scrl_ver_slider_moved(d, position); break;
    case SB_TOP: ged_d_scrl_generic(d, 12, 1); break;
    case SB_BOTTOM: ged_d_scrl_generic(d, 13, 1); break;
    default: break;
  }
}

void ged_c_view_set_title() {
  const char* name = gio_db_get_drawing_fname(ged_db_id);
  // The mask keeps the index at 0 or 1. A drawing with no name, or an empty one, passes null
  // instead of a name.
  ge_set_editor_window_text(ged_main_hwnd, ged_title[ged_editor & 1], name != nullptr && name[0] != '\0' ? name : nullptr);
}

void ged_c_view_cursor_wait() {
  if (hourglass_flag) return;
  ge_set_hourglass();
  hourglass_flag = true;
}

void ged_c_view_cursor_prev() {
  if (!hourglass_flag) return;
  ge_unset_hourglass();
  hourglass_flag = false;
}
