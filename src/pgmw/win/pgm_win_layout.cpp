// The Programmer window's layout and status display: the operation buttons
// at the left, the three or four progress boxes, the text lines of the
// file, part, checksum, counter and silicon ID, the handler statistics bar,
// the meter, Stop and Open SCF; their placing from the client size, their
// painting with their exact texts, and the calls that redraw one element.

#include <cstdio>
#include <cstring>
#include <string>

#include "clrw/clr.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "pgmw/win/pgm_win_internal.h"

// Places the programmer's controls and status areas from the client size and paints them from
// global state. pgm_calculate_positions fills the shared rectangles; the pgm_update_ functions
// invalidate one of them and force a paint; pgm_paint compares the update rectangle with the same
// globals to pick the element to draw, and repaints the whole display when none matches. Texts are
// built at paint time from the current tree, the counters and the silicon ID buffer.
pgm_box pgm_box_info[4];
int pgm_meter_value = 0, pgm_old_meter_value = 0, pgm_meter_state = 0;
RECT pgm_window_meter_rect{}, pgm_filename_rect{}, pgm_part_name_rect{}, pgm_checksum_rect{}, pgm_counter_rect{},
    pgm_silicon_id_rect{}, pgm_handler_info_rect{};
HWND pgm_program_button = nullptr, pgm_verify_button = nullptr, pgm_examine_button = nullptr,
     pgm_blank_check_button = nullptr, pgm_configure_button = nullptr, pgm_test_button = nullptr,
     pgm_stop_button = nullptr, pgm_open_scf_button = nullptr, pgm_security_checkbox = nullptr;

namespace {

constexpr COLORREF kBackground = 24;  // screen objects of clr_c_sys_get_color
constexpr int kBackgroundObject = 24;
constexpr int kTextObject = 22;

// The id travels in the menu parameter, which for a child window is its control identifier. The
// button stays at 0,0 until pgm_calculate_positions moves it.
HWND make_button(HWND window, const char* text, int id, DWORD style, int w, int h) {
  return CreateWindow("Button", text, WS_CHILD | WS_VISIBLE | style, 0, 0, w, h, window,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), pgm_current_instance, nullptr);
}

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Layout and painting both take their count from here, so a change of pgm_funct_test needs a new
// pgm_calculate_positions before the next paint, or the box widths still suit the old count.
int box_count() { return pgm_funct_test ? 4 : 3; }

bool chain_at_rest() { return pgm_multi_device_mode && !pgm_active; }

// UpdateWindow paints synchronously, so pgm_paint normally sees exactly this rectangle. Without
// it, several updates could merge into one larger rectangle and cause a full repaint. Before the
// window exists the call does nothing.
void invalidate(const RECT& r, bool erase) {
  if (pgm_child_window == nullptr) return;
  InvalidateRect(pgm_child_window, &r, erase ? TRUE : FALSE);
  UpdateWindow(pgm_child_window);
}

std::string name_and_ext(const std::string& path) {
  char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", out[PGM_TEXT_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, name, ext);
  ge_makepath(out, nullptr, nullptr, name, ext);
  ge_convert_path_case(out);
  return out;
}

// Borrows the shared brush if it exists, else makes a temporary one. Just the temporary one is
// deleted; deleting the shared brush would leave a dead handle in pgm_background_brush.
void fill_background(HDC dc, const RECT& r) {
  HBRUSH brush = pgm_background_brush != nullptr ? pgm_background_brush
                                                 : CreateSolidBrush(clr_c_sys_get_color(dc, kBackgroundObject));
  FillRect(dc, &r, brush);
  if (brush != pgm_background_brush) DeleteObject(brush);
}

// A text line: right-aligned and centred vertically in its rectangle.
void draw_line(HDC dc, const RECT& r, const std::string& text) {
  if (text.empty()) return;
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // In a rectangle from 104 to 312, a text 60 wide starts at 252. A text wider than the rectangle
  // starts left of it, and ETO_CLIPPED cuts its beginning while the end stays visible.
  const int x = r.right - size.cx;
  const int y = r.top + (r.bottom - r.top) / 2 - size.cy / 2;
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old = SetTextColor(dc, clr_c_sys_get_color(dc, kTextObject));
  ExtTextOut(dc, x, y, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  SetTextColor(dc, old);
  SetBkMode(dc, old_mode);
}

const char* count_word(int command) {
  switch (command) {
    case PGM_CMD_PROGRAM: return "Programmed";
    case PGM_CMD_VERIFY: return "Verified";
    case PGM_CMD_EXAMINE: return "Examined";
    case PGM_CMD_BLANK_CHECK: return "Blank checked";
    case PGM_CMD_CONFIGURE: return "Configured";
    case PGM_CMD_TEST: return "Tested";
    default: return nullptr;
  }
}

// The percentage must lie in 0 to 100, or an internal message appears and the box stays unpainted.
// drawn_percent tells the drawing calls what the screen already shows, with -1 standing for
// nothing.
void draw_box(HDC dc, pgm_box& box) {
  if (box.percent < 0 || box.percent > 100 || box.drawn_percent > 100) {
    pgm_message(PGM_I_INTERNAL, "pgmroot", "pgm_draw_box");
    return;
  }
  ge_draw_percent_rect(dc, 1, box.state, &box.inner_rect, box.percent, box.drawn_percent);
  // The border is needed at the start of a bar or after a reset to -1; later steps leave it alone.
  if (box.drawn_percent < 1) ge_draw_3d_border(dc, &box.inner_rect);
  SIZE size{};
  GetTextExtentPoint(dc, box.label, static_cast<int>(std::strlen(box.label)), &size);
  const RECT& r = box.inner_rect;
  int x = r.left, y = r.top;
  if (size.cx < r.right - r.left) x = (r.left + r.right) / 2 - size.cx / 2;
  if (size.cy < r.bottom - r.top) y = (r.top + r.bottom) / 2 - size.cy / 2;
  ge_draw_percent_rect_string(dc, box.state, &r, box.percent, box.drawn_percent, x, y, box.label);
  if (box.state == 1) box.drawn_percent = box.percent;
}

void draw_handler_line(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, clr_c_sys_get_color(dc, kTextObject));
  HBRUSH brush = CreateSolidBrush(clr_c_sys_get_color(dc, kBackgroundObject));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  const COLORREF old_text = SetTextColor(dc, clr_c_sys_get_color(dc, kTextObject));
  const RECT& r = pgm_handler_info_rect;
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  const std::string text = pgm_handler_info_text();
  SIZE size{};
  GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  ExtTextOut(dc, (r.left + r.right) / 2 - size.cx / 2, r.top + (r.bottom - r.top) / 2 - size.cy / 2, ETO_CLIPPED,
             &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_text);
  // GDI objects must not be deleted while selected into a DC, so the old pen and brush go back
  // first.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void draw_silicon_id(HDC dc) {
  if (chain_at_rest()) fill_background(dc, pgm_silicon_id_rect);
  else draw_line(dc, pgm_silicon_id_rect, pgm_silicon_id_text());
}

void draw_checksum(HDC dc) {
  if (chain_at_rest()) fill_background(dc, pgm_checksum_rect);
  else draw_line(dc, pgm_checksum_rect, pgm_checksum_text());
}

}  // namespace

// ---- Texts --------------------------------------------------------------------------------------

std::string pgm_filename_text() {
  // An idle chain with trees shows a fixed title. Otherwise the current tree's file is named, so
  // pgm_tree_info must then point to a record.
  if (pgm_multi_device_mode && pgm_multi_tree_count > 0 && !pgm_active) return "Multi-Device JTAG Chain";
  const pgm_tree_info_rec& info = *pgm_tree_info;
  if (info.file_loaded && !info.file_name.empty()) return "File: " + name_and_ext(info.file_name);
  return {};
}

std::string pgm_part_name_text() {
  // Outside an idle chain the current tree's part is shown. An idle chain gives its file count,
  // such as (3 Programming Files), and nothing for zero.
  if (!pgm_multi_device_mode || pgm_active) {
    if (pgm_tree_info->part_name[0] != '\0') return std::string("Device: ") + pgm_tree_info->part_name;
    return {};
  }
  char text[64];
  if (pgm_multi_tree_count == 1) std::snprintf(text, sizeof text, "(%d Programming File)", pgm_multi_tree_count);
  else if (pgm_multi_tree_count > 1) std::snprintf(text, sizeof text, "(%d Programming Files)", pgm_multi_tree_count);
  else return {};
  return text;
}

std::string pgm_checksum_text() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  if (!info.file_loaded) return {};
  char text[64];
  // The cast keeps the value within eight hex digits. For 0x0001A2B3 a jed file shows the low 16
  // bits, A2B3, and other files show 0001A2B3.
  const unsigned long sum = static_cast<std::uint32_t>(info.checksum);
  if (pgm_has_ext(info.file_name.c_str(), "jed")) std::snprintf(text, sizeof text, "Checksum: %04lX", sum & 0xFFFF);
  else std::snprintf(text, sizeof text, "Checksum: %08lX", sum);
  return text;
}

std::string pgm_counter_text() {
  // The zero test precedes the command lookup, so a counter that has counted nothing stays blank
  // instead of raising the internal message for a command without a word.
  if (!pgm_tree_info->file_loaded || pgm_pass_count + pgm_fail_count == 0) return {};
  const char* word = count_word(pgm_last_command);
  if (word == nullptr) {
    pgm_message(PGM_I_INTERNAL, "pgmroot", "pgm_draw_count_box");
    return {};
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s %u of %u", word, pgm_pass_count, pgm_pass_count + pgm_fail_count);
  return text;
}

std::string pgm_silicon_id_text() {
  if (pgm_siid_buffer[0] == '\0') return {};
  return std::string("Copyright: ") + pgm_siid_buffer;
}

std::string pgm_handler_info_text() {
  char text[96];
  std::snprintf(text, sizeof text, "Passes = %u, Fails = %u, Total = %u", pgm_pass_count, pgm_fail_count,
                pgm_pass_count + pgm_fail_count);
  return text;
}

// ---- Controls and layout -------------------------------------------------------------------

void pgm_create_controls(HWND window) {
  // These sizes are final for the push buttons, because the layout moves them with SWP_NOSIZE. Its
  // constants assume 100 by 24, so both places must change together.
  pgm_program_button = make_button(window, "&Program", PGM_CMD_PROGRAM, BS_DEFPUSHBUTTON, 100, 24);
  pgm_verify_button = make_button(window, "&Verify", PGM_CMD_VERIFY, BS_PUSHBUTTON, 100, 24);
  pgm_examine_button = make_button(window, "E&xamine", PGM_CMD_EXAMINE, BS_PUSHBUTTON, 100, 24);
  pgm_blank_check_button = make_button(window, "&Blank-Check", PGM_CMD_BLANK_CHECK, BS_PUSHBUTTON, 100, 24);
  pgm_configure_button = make_button(window, "&Configure", PGM_CMD_CONFIGURE, BS_PUSHBUTTON, 100, 24);
  pgm_test_button = make_button(window, "T&est", PGM_CMD_TEST, BS_PUSHBUTTON, 100, 24);
  pgm_stop_button = make_button(window, "S&top", PGM_CMD_STOP, BS_PUSHBUTTON, 100, 24);
  pgm_open_scf_button = make_button(window, "Ope&n SCF", PGM_CMD_OPEN_SCF, BS_PUSHBUTTON, 100, 24);
  pgm_security_checkbox = make_button(window, "&Security Bit", PGM_CMD_SECURITY_BIT, BS_3STATE, 96, 20);
}

// Splits the spare height into equal gaps down the button column. The fixed parts take 256: 44 for
// the boxes, 144 for six buttons, 40 for the meter and 28 for the bottom row. The handler bar adds
// 20 and a ninth gap. A height of 336 without it gives 80 / 8 = 10.
int pgm_layout_gap(int h) { return pgm_handler ? (h - 276) / 9 : (h - 256) / 8; }

void pgm_calculate_positions(int w, int h) {
  const int n = box_count();
  const int g = pgm_layout_gap(h);
  // The right-hand column has its own gap. With h = 336, no handler and g = 10, s is 94 / 7 = 13:
  // the file line runs from 90 to 110 and the silicon ID line from 222 to 242, above the meter at
  // 258.
  const int s = pgm_handler ? (h - (g + 252)) / 8 : (h - (g + 232)) / 7;
  pgm_window_meter_rect = RECT{4, h - g - 68, w - 4, h - g - 28};
  pgm_filename_rect = RECT{104, 2 * s + 64, w - 4, 2 * s + 84};
  pgm_part_name_rect = RECT{104, 3 * s + 84, w - 4, 3 * s + 104};
  pgm_checksum_rect = RECT{104, 4 * s + 104, w - 4, 4 * s + 124};
  pgm_counter_rect = RECT{104, 5 * s + 124, w - 4, 5 * s + 144};
  pgm_silicon_id_rect = RECT{104, 6 * s + 144, w - 4, 6 * s + 164};
  if (pgm_handler) pgm_handler_info_rect = RECT{4, h - 2 * g - 88, w - 4, h - 2 * g - 68};
  // With w = 316 and three boxes the width is 300 / 3 = 100, so the boxes span 4 to 104, 108 to
  // 208 and 212 to 312.
  const int bw = static_cast<int>(static_cast<unsigned>(w - 4 * (n + 1)) / static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    pgm_box& b = pgm_box_info[i];
    b.rect = RECT{i * bw + 4 * (i + 1), 4, (i + 1) * (bw + 4), 44};
    b.inner_rect = RECT{b.rect.left + 3, b.rect.top + 3, b.rect.right - 3, b.rect.bottom - 3};
  }
  HWND* buttons[6] = {&pgm_program_button, &pgm_verify_button,    &pgm_examine_button,
                      &pgm_blank_check_button, &pgm_configure_button, &pgm_test_button};
  for (int i = 0; i < 6; ++i)
    if (*buttons[i] != nullptr)
      SetWindowPos(*buttons[i], nullptr, 4, 24 * i + (i + 1) * g + 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const int side = w > 108 ? (w - 208) / 3 : 0;
  if (pgm_stop_button != nullptr) SetWindowPos(pgm_stop_button, nullptr, side + 4, h - 28, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (pgm_open_scf_button != nullptr)
    SetWindowPos(pgm_open_scf_button, nullptr, w - side - 104, h - 28, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  int extra = 0;
  HDC dc = pgm_child_window != nullptr ? GetDC(pgm_child_window) : nullptr;
  if (dc != nullptr) {
    SIZE size{};
    GetTextExtentPoint(dc, "Security Bit", 12, &size);
    // The checkbox widens when its caption needs more than 75 pixels. A caption 90 wide gives
    // extra = 15: the left edge moves to w - 115 while the right edge stays at w - 4.
    if (size.cx - 75 > 0) extra = size.cx - 75;
    ReleaseDC(pgm_child_window, dc);
  }
  if (pgm_security_checkbox != nullptr)
    SetWindowPos(pgm_security_checkbox, nullptr, w - 100 - extra, s + 44, 96 + extra, 20, SWP_NOZORDER);
}

// The limits apply to the outer window, so frame, border and caption are added to the client size.
// A client width of 212 leaves side = 1 between the two 100-wide bottom buttons, with 2 pixels
// from rounding.
void pgm_calculate_min_max(MINMAXINFO* info) {
  if (info == nullptr) return;
  info->ptMinTrackSize.x = 2 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXBORDER) + 212;
  info->ptMinTrackSize.y = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) +
                           2 * GetSystemMetrics(SM_CYBORDER) + 264;
}

// ---- Painting -----------------------------------------------------------------------------------

void pgm_paint(HWND window) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  // Exits after this one must pass EndPaint, which completes the paint that BeginPaint started and
  // releases its DC.
  if (dc == nullptr) return;
  if (IsIconic(window)) {
    if (!pgm_active) {
      ge_draw_pict(pgm_icon_info, dc);
    } else if (ge_it_is_time_for_next(pgm_icon_info)) {
      ge_draw_next_pict_percent_bar(pgm_icon_info, dc, pgm_meter_value);
      pgm_old_meter_value = pgm_meter_value;
    }
    EndPaint(window, &ps);
    return;
  }
  const RECT& p = ps.rcPaint;
  const int meter = ge_check_meter(dc, pgm_meter_state, &pgm_window_meter_rect, pgm_meter_value, pgm_old_meter_value, &p);
  if ((meter & 1) != 0) {
    EndPaint(window, &ps);
    return;
  }
  const int n = box_count();
  bool done = true;
  // An exact match means one element was invalidated, and drawing it is enough. An area uncovered
  // by another window normally matches no rectangle and leads to the full repaint.
  if (same(p, pgm_filename_rect)) draw_line(dc, pgm_filename_rect, pgm_filename_text());
  else if (same(p, pgm_part_name_rect)) draw_line(dc, pgm_part_name_rect, pgm_part_name_text());
  else if (same(p, pgm_checksum_rect)) draw_checksum(dc);
  else if (same(p, pgm_silicon_id_rect)) draw_silicon_id(dc);
  else if (same(p, pgm_counter_rect)) draw_line(dc, pgm_counter_rect, pgm_counter_text());
  else if (pgm_handler && same(p, pgm_handler_info_rect)) draw_handler_line(dc);
  else {
    done = false;
    for (int i = 0; i < n && !done; ++i)
      if (same(p, pgm_box_info[i].rect)) {
        draw_box(dc, pgm_box_info[i]);
        done = true;
      }
  }
  if (!done) {
    draw_line(dc, pgm_filename_rect, pgm_filename_text());
    draw_line(dc, pgm_part_name_rect, pgm_part_name_text());
    draw_checksum(dc);
    draw_silicon_id(dc);
    draw_line(dc, pgm_counter_rect, pgm_counter_text());
    if (pgm_handler) draw_handler_line(dc);
    ge_draw_meter(dc, pgm_meter_state, &pgm_window_meter_rect, pgm_meter_value);
    for (int i = 0; i < n; ++i) {
      if (pgm_box_info[i].state == 1 || pgm_box_info[i].state == 2) pgm_box_info[i].drawn_percent = -1;
      draw_box(dc, pgm_box_info[i]);
    }
  }
  EndPaint(window, &ps);
}

int pgm_erase_background(HWND window, HDC dc) {
  int result = 0;
  if (!IsIconic(window)) {
    if (pgm_background_brush == nullptr) pgm_background_brush = CreateSolidBrush(clr_c_sys_get_color(dc, kBackgroundObject));
    RECT c{};
    GetClientRect(window, &c);
    FillRect(dc, &c, pgm_background_brush);
    result = 1;
  }
  // The fill may have wiped a bar, so -1 makes the next draw_box start again with the border.
  // State 0 needs no reset, as its drawn_percent is already 0.
  for (pgm_box& b : pgm_box_info)
    if (b.state == 1 || b.state == 2) b.drawn_percent = -1;
  return result;
}

void pgm_update_filename() { invalidate(pgm_filename_rect, true); }
void pgm_update_part_name() { invalidate(pgm_part_name_rect, true); }
void pgm_update_silicon_id() { invalidate(pgm_silicon_id_rect, true); }
void pgm_update_checksum() { invalidate(pgm_checksum_rect, true); }
void pgm_update_counter() {
  invalidate(pgm_counter_rect, true);
  if (pgm_handler) pgm_update_handler_info();
}
void pgm_update_handler_info() { invalidate(pgm_handler_info_rect, true); }

// State 0 resets the box to 0 percent, state 2 sets 100, and state 1 keeps the percentage already
// stored. An unknown state or box number leaves the box unchanged.
void pgm_update_box(int state, int box) {
  if (box < 0 || box > 3) return;
  pgm_box& b = pgm_box_info[box];
  bool erase = false;
  switch (state) {
    case 0:
      erase = b.state != 0;
      b.percent = b.drawn_percent = 0;
      break;
    case 1: break;
    case 2: b.percent = b.drawn_percent = 100; break;
    default: pgm_message(PGM_I_INTERNAL, "pgmroot", "pgm_update_box"); return;
  }
  b.state = state;
  invalidate(b.rect, erase);
}

void pgm_restore_maximized_window(HWND window) {
  // In MDI a maximized child passes that state on to the next child activated, so another
  // maximized child is restored first. If window itself is active, nothing changes.
  HWND active = reinterpret_cast<HWND>(SendMessage(pgm_mdi_client_window, WM_MDIGETACTIVE, 0, 0));
  if (active != nullptr && active != window && IsZoomed(active))
    SendMessage(pgm_mdi_client_window, WM_MDIRESTORE, reinterpret_cast<WPARAM>(active), 0);
}

void pgm_resize_window(HWND window, int x, int y, int width, int height) {
  SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}
