// The equation viewer's window side: the layout of its three lists, two
// step buttons and three captions, emptying it, a message wrapped into its
// equation list, the buttons and captions from what the lists hold, its
// frame, the View Equations command and the notifications of its controls.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "aedw/aed_eqn.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

// These are positions in a display's child_hwnd array. The child with index i has control id
// kFirstChildId + i, so the fan-in list is 16385 + 23 = 16408. Changing an index therefore also
// changes which WM_COMMAND id the handler matches.
constexpr int kFanIn = 23, kEquations = 24, kFanOut = 25, kBack = 26, kForward = 27;
constexpr int kFanInCaption = 28, kEquationsCaption = 29, kFanOutCaption = 30;
constexpr int kFirstChildId = 16385;

HWND child(const aed_display* d, int index) { return d->child_hwnd[index]; }

int text_width(HDC dc, const std::string& text) {
  SIZE s{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s.cx;
}

}  // namespace

// Splits the width into four units of k: one for each fan list and two for the equations, with
// 2-pixel gaps. A 414 x 208 client with line height 16 and character width 7 gives k = 100 and b =
// 56, so the lists span x 4-104, 106-306 and 308-408, and y 18-204. Above the equations sit back
// at 106-162, the caption at 162-250 and forward at 250-306.
aed_eqv_layout aed_eqv_layout_of(int client_width, int client_height, int line_height, int char_width) {
  const int w = client_width - 8, h = client_height - 8;
  const int k = (w - 6) / 4, b = 8 * char_width, l = h - line_height + 2;
  aed_eqv_layout out{};
  out.fan_in_caption = RECT{4, 2, 4 + k, 2 + line_height};
  out.fan_in = RECT{4, 2 + line_height, 4 + k, 2 + line_height + l};
  out.back = RECT{k + 6, 2, k + 6 + b, 2 + line_height};
  out.equations_caption = RECT{k + 6 + b, 2, k + 6 + b + 2 * (k - b), 2 + line_height};
  out.forward = RECT{3 * k + 6 - b, 2, 3 * k + 6, 2 + line_height};
  out.equations = RECT{k + 6, 2 + line_height, k + 6 + 2 * k, 2 + line_height + l};
  out.fan_out_caption = RECT{3 * k + 8, 2, 3 * k + 8 + k, 2 + line_height};
  out.fan_out = RECT{3 * k + 8, 2 + line_height, 3 * k + 8 + k, 2 + line_height + l};
  return out;
}

void aed_resize_eq_viewer_window(HWND eq_viewer) {
  const int id = aed_get_display_id_from_window(eq_viewer);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  if (!d->view_equation) return;
  RECT c{};
  GetClientRect(eq_viewer, &c);
  const aed_eqv_layout l = aed_eqv_layout_of(c.right - c.left, c.bottom - c.top, aed_line_height, aed_char_width);
  const std::pair<int, RECT> moves[] = {{kFanInCaption, l.fan_in_caption}, {kFanIn, l.fan_in},
                                        {kBack, l.back},                   {kEquationsCaption, l.equations_caption},
                                        {kForward, l.forward},             {kEquations, l.equations},
                                        {kFanOutCaption, l.fan_out_caption}, {kFanOut, l.fan_out}};
  // A client shorter than about one text line makes the list height negative, so it is clamped to
  // zero here rather than in the layout.
  for (const auto& [index, r] : moves)
    MoveWindow(child(d, index), r.left, r.top, r.right - r.left, std::max<LONG>(0, r.bottom - r.top), TRUE);
}

// Empties the lists and disables both buttons, but leaves the captions as they were; those change
// in aed_eqv_setup_buttons.
void aed_eqv_reset(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  for (int i : {kFanIn, kEquations, kFanOut}) SendMessage(child(d, i), LB_RESETCONTENT, 0, 0);
  SendMessage(child(d, kFanIn), LB_SETHORIZONTALEXTENT, 0, 0);
  SendMessage(child(d, kFanOut), LB_SETHORIZONTALEXTENT, 0, 0);
  RECT c{};
  GetClientRect(child(d, kEquations), &c);
  // The equation list's extent doubles as the wrap width: aed_eqv_display_message reads it back,
  // so it must be the visible width before a message is added.
  SendMessage(child(d, kEquations), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(c.right - c.left), 0);
  EnableWindow(child(d, kBack), FALSE);
  EnableWindow(child(d, kForward), FALSE);
  aed_eqv_eqn_count = 0;
  aed_eqv_clear_visited_list();
}

// Measures through a callback, so it needs no window. With one unit per character and width 10,
// "alpha beta gamma" gives "alpha beta" and " gamma", and widest is 10. Joined together, the
// pieces give back the text exactly, and an empty text gives one empty piece.
std::vector<std::string> aed_eqv_wrap(const std::string& text, int width, const std::function<int(const std::string&)>& measure,
                                      int* widest) {
  std::vector<std::string> pieces;
  *widest = 0;
  std::string rest = text;
  while (true) {
    std::size_t cut = std::string::npos;
    int piece_width = measure(rest);
    if (piece_width > width) {
      // Shorten at blanks until the piece fits; a word wider than the list stays whole.
      std::size_t end = rest.size();
      while (true) {
        const std::size_t blank = rest.rfind(' ', end == 0 ? 0 : end - 1);
        // A blank at position 0 is the one left by the previous cut. Cutting there would give an
        // empty piece and leave rest unchanged, so the outer loop would never end.
        if (blank == std::string::npos || blank == 0) break;
        // Recorded before the fit is known, so if nothing fits, the cut stays at the leftmost
        // usable blank and the overlong word gets a piece of its own.
        cut = blank;
        end = blank;
        piece_width = measure(rest.substr(0, blank));
        if (piece_width <= width) break;
      }
    }
    // Reached when the rest fits or has no usable blank; either way it is the last piece, even if
    // too wide.
    if (cut == std::string::npos) {
      *widest = std::max(*widest, measure(rest));
      pieces.push_back(rest);
      return pieces;
    }
    *widest = std::max(*widest, piece_width);
    pieces.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);  // the next piece starts with the blank
  }
}

// Appends to what the equation list already holds, so a caller that wants the message alone runs
// aed_eqv_reset first.
void aed_eqv_display_message(int dsp_id, const char* text) {
  aed_display* d = aed_get_display(dsp_id);
  HWND list = child(d, kEquations);
  const int extent = static_cast<int>(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0));
  HDC dc = GetDC(list);
  // Text must be measured in the list's own font, or the breaks would not match what is drawn. The
  // previous font goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
  int widest = 0;
  const std::vector<std::string> pieces =
      aed_eqv_wrap(text, extent, [dc](const std::string& s) { return text_width(dc, s); }, &widest);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  for (const std::string& p : pieces) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
  // Only an unbreakable word gets here; the wider extent lets the user scroll to its end.
  if (widest > extent) SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

void aed_eqv_setup_buttons(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  const int in = static_cast<int>(SendMessage(child(d, kFanIn), LB_GETCOUNT, 0, 0));
  const int out = static_cast<int>(SendMessage(child(d, kFanOut), LB_GETCOUNT, 0, 0));
  // The buttons depend on whether the lists hold entries, not on a selection.
  EnableWindow(child(d, kBack), in > 0);
  EnableWindow(child(d, kForward), out > 0);
  char text[40];
  std::snprintf(text, sizeof text, "Fan-In (%d)", in);
  SetWindowText(child(d, kFanInCaption), text);
  std::snprintf(text, sizeof text, "Fan-Out (%d)", out);
  SetWindowText(child(d, kFanOutCaption), text);
  // Uses the equation counter, not the list's row count, because one text can wrap over several
  // rows.
  std::snprintf(text, sizeof text, "Equations (%d)", aed_eqv_eqn_count);
  SetWindowText(child(d, kEquationsCaption), text);
}

void aed_paint_eq_viewer(HWND eq_viewer, HDC dc) {
  RECT r{};
  GetClientRect(eq_viewer, &r);
  InflateRect(&r, -1, -1);
  aed_draw_bump(dc, r);
}

// Toggles the viewer. The table is read on the first showing and kept while hidden; a failed read
// leaves the null id, so the next showing tries again.
void aed_view_equations(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  d->view_equation = d->view_equation ? 0 : 1;
  if (d->view_equation && d->eqn_table_id == AEDC_NULL_EQDB_ID) {
    ge_set_hourglass();
    d->eqn_table_id = static_cast<std::int16_t>(aed_eqn_read_equations(dsp_id));
    ge_unset_hourglass();
  }
  ShowWindow(child(d, 22), d->view_equation ? SW_SHOW : SW_HIDE);
  RECT c{};
  GetClientRect(d->main_hwnd, &c);
  // Passes the main window's current size to lay its contents out again after the show or hide.
  aed_resize_editor_window(d->main_hwnd, c.right, c.bottom);
  aed_eqv_update(dsp_id);
  if (d->view_equation && d->eqn_table_id == AEDC_NULL_EQDB_ID) {
    // Comes after aed_eqv_update so that the message replaces whatever the lists then hold.
    aed_eqv_reset(dsp_id);
    aed_eqv_display_message(dsp_id, "Cannot view equations because the report file is incomplete.");
  }
}

// Setting the null id makes the next showing read the equations again. The viewer's lists are not
// touched here.
void aed_eqv_drop_equations(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_hist_delete(dsp_id);
  if (d->eqn_table_id != AEDC_NULL_EQDB_ID) aed_eqn_delete_table(d->eqn_table_id);
  d->eqn_table_id = AEDC_NULL_EQDB_ID;
}

void aed_eqv_reload(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (!d->view_equation) return;
  // Marked as hidden so that the toggle turns it on again. The equations are reread only if the
  // table id is null, as after aed_eqv_drop_equations.
  d->view_equation = 0;
  aed_view_equations(dsp_id);
}

LRESULT aed_eq_viewer_command(HWND eq_viewer, WPARAM wparam, LPARAM lparam) {
  const int id = aed_get_display_id_from_window(eq_viewer);
  if (id == 0) return DefWindowProc(eq_viewer, WM_COMMAND, wparam, lparam);
  aed_display* d = aed_get_display(id);
  const int control = LOWORD(wparam) - kFirstChildId;
  const int code = HIWORD(wparam);
  switch (control) {
    case kFanIn:
    case kFanOut:
      if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) {
        // Each fan list clears its own bit: with flags 3, a fan-in change leaves 1 and a fan-out
        // change leaves 2.
        d->eqv_flags = static_cast<std::uint8_t>(d->eqv_flags & ~(control == kFanIn ? 2 : 1));
        aed_eqv_setup_buttons(id);
        return 0;
      }
      if (code == LBN_DBLCLK) {
        // Acts as a click on the matching button: the high word is 0, which is BN_CLICKED, and the
        // message comes back through this function.
        SendMessage(eq_viewer, WM_COMMAND, static_cast<WPARAM>(kFirstChildId + (control == kFanIn ? kBack : kForward)), 0);
        return 0;
      }
      return DefWindowProc(eq_viewer, WM_COMMAND, wparam, lparam);
    case kEquations:
      // Codes 1 to 3 are LBN_SELCHANGE, LBN_DBLCLK and LBN_SELCANCEL. The selection is removed at
      // once and focus goes to the viewer, so equation rows never stay selected.
      if (code >= 1 && code <= 3) {
        SendMessage(child(d, kEquations), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SetFocus(eq_viewer);
      }
      return 0;
    case kBack:
    case kForward:
      ge_set_hourglass();
      // Direction 0 steps to the fan-in side and 1 to the fan-out side.
      aed_eqv_advance_path(id, control == kBack ? 0 : 1);
      ge_unset_hourglass();
      return 0;
    default: return DefWindowProc(eq_viewer, WM_COMMAND, wparam, lparam);
  }
}
