// The percentage fields of the global device options dialogs: an edit field
// with a pair of owner-drawn arrow buttons for the reserved I/O pins (306,
// arrows 307 and 308) and for the reserved logic cells (304, arrows 309 and
// 310).  Holding an arrow repeats it: the drawing of a pressed arrow sets
// timer 1 to 500 ms, and each tick while the arrow stays pushed steps once
// and sets the timer to 50 ms; the release is the button's own click.

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "hrw/hrw_asg_style.h"

namespace {

// Keeps two percentage fields within 0 to 99 while the user clicks or holds their arrows. The
// dialog procedure routes drawing, clicks and ticks here, and a tick sends the same WM_COMMAND as
// a click, so both step the field through asg_spin_button_change. One timer and one remembered
// button serve both fields. The bitmaps must be loaded before the arrows are drawn and released
// when the dialog goes. Stepping clamps a value, whereas the final readers check the typed text
// and refuse it.
constexpr UINT kTimer = 1;
constexpr int kArrowWidth = 13;
constexpr int kArrowHeight = 10;

// Up, down, pressed up, pressed down.
HBITMAP arrows[4] = {};
// The arrow last drawn pressed. It stays recorded after the release, so the timer has to ask the
// button for its state.
int timer_button_id = 0;
HWND timer_button_handle = nullptr;

int clamp(int value) { return value < 0 ? 0 : value > 99 ? 99 : value; }

// An empty or unreadable field counts as 0, so the up arrow then gives 1 and the down arrow leaves
// 0.
int field_value(HWND dialog, int field) {
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(dialog, field, &ok, TRUE));
  return ok ? value : 0;
}

}  // namespace

void asg_spin_init_controls(HWND dialog) {
  const HINSTANCE instance = asg_dialog_instance();
  // This order fixes the indexes that asg_spin_draw_buttons computes.
  const char* const names[4] = {"UP_BUTTON", "DOWN_BUTTON", "SELECTED_UP_BUTTON", "SELECTED_DOWN_BUTTON"};
  for (int i = 0; i < 4; ++i) {
    // Bitmaps of an earlier call are deleted first, so that initialising again does not lose their
    // handles.
    if (arrows[i] != nullptr) DeleteObject(arrows[i]);
    arrows[i] = LoadBitmap(instance, names[i]);
  }
  timer_button_id = 0;
  timer_button_handle = nullptr;
  SetTimer(dialog, kTimer, 500, nullptr);
}

void asg_spin_destroy_controls(HWND dialog) {
  for (HBITMAP& b : arrows) {
    if (b != nullptr) DeleteObject(b);
    b = nullptr;
  }
  KillTimer(dialog, kTimer);
  timer_button_id = 0;
  timer_button_handle = nullptr;
}

// Out-of-range values are clamped and not refused: 150 shows as 99 and -5 as 0.
void asg_spin_set_current_percent(HWND dialog, int field, int value) {
  SetDlgItemInt(dialog, field, static_cast<UINT>(clamp(value)), TRUE);
}

void asg_spin_set_current_percentages(HWND dialog, int io_pins, int logic_cells) {
  asg_spin_set_current_percent(dialog, ASG_SP_IO_PINS, io_pins);
  asg_spin_set_current_percent(dialog, ASG_SP_LOGIC_CELLS, logic_cells);
}

void asg_spin_init_values_from_acf(HWND dialog, hrw_hnode_id node) {
  char pins[64] = "", cells[64] = "";
  hrw_acf_get_variable(node, ACF_FILE_ACF, 0, 106, nullptr, pins, sizeof pins);
  hrw_acf_get_variable(node, ACF_FILE_ACF, 0, 105, nullptr, cells, sizeof cells);
  // atoi gives 0 for a text without a leading number, so an empty value shows as 0.
  asg_spin_set_current_percentages(dialog, std::atoi(pins), std::atoi(cells));
}

void asg_spin_get_current_percentages(HWND dialog, int* io_pins, int* logic_cells) {
  *io_pins = static_cast<int>(GetDlgItemInt(dialog, ASG_SP_IO_PINS, nullptr, TRUE));
  *logic_cells = static_cast<int>(GetDlgItemInt(dialog, ASG_SP_LOGIC_CELLS, nullptr, TRUE));
}

void asg_spin_button_change(HWND dialog, int field, int step) {
  asg_spin_set_current_percent(dialog, field, field_value(dialog, field) + step);
}

void asg_spin_draw_buttons(HWND dialog, int control, const DRAWITEMSTRUCT* draw) {
  const bool down = control == ASG_SP_IO_DOWN || control == ASG_SP_LC_DOWN;
  const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
  // Pressed adds 2 and down adds 1, so the pressed down arrow is 2 + 1 = 3.
  HBITMAP bitmap = arrows[(pressed ? 2 : 0) + (down ? 1 : 0)];
  HDC memory = CreateCompatibleDC(draw->hDC);
  if (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT& r = draw->rcItem;
    StretchBlt(draw->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, kArrowWidth,
               kArrowHeight, SRCCOPY);
    // The bitmap is kept for later drawings and must be out of the memory context before that is
    // deleted.
    SelectObject(memory, old);
  }
  if (memory != nullptr) DeleteDC(memory);
  if (pressed) {
    timer_button_id = control;
    timer_button_handle = draw->hwndItem;
    // Setting a timer that already runs restarts it, so a new press waits the full 500 ms even
    // after a fast repeat.
    SetTimer(dialog, kTimer, 500, nullptr);
  }
}

void asg_spin_timer(HWND dialog) {
  if (timer_button_handle == nullptr || !IsWindow(timer_button_handle)) return;
  // After the release the timer goes on running, but its ticks end here until an arrow is pressed
  // again.
  if ((SendMessage(timer_button_handle, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(timer_button_id, BN_CLICKED),
              reinterpret_cast<LPARAM>(timer_button_handle));
  SetTimer(dialog, kTimer, 50, nullptr);
}

// Empty text is a valid 0 and "007" gives 7. A sign or a blank is refused like a letter, with a
// message and -1.
int asg_spin_check_final_percent(const char* text) {
  for (const char* p = text; *p != '\0'; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      asg_msg(kAsgPercentNotDigits);
      return -1;
    }
  if (text[0] == '\0') return 0;
  long value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    value = value * 10 + (*p - '0');
    // Stopping here keeps a long row of digits from overflowing: "123456" ends at 123, already out
    // of range.
    if (value > 99) break;
  }
  if (value > 99) {
    asg_msg(kAsgPercentRange, 0, 99);
    return -1;
  }
  return static_cast<int>(value);
}

int asg_spin_get_final_percent(HWND dialog, int field) {
  char text[11] = "";
  GetDlgItemText(dialog, field, text, sizeof text);
  const int value = asg_spin_check_final_percent(text);
  if (value < 0) {
    // The whole text is selected and focused, so that typing replaces the refused entry.
    SendDlgItemMessage(dialog, field, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, field));
  }
  return value;
}

// The outputs receive values only when both fields pass, and otherwise both stay -1. The second
// field is not checked after the first fails, so one call shows one message at most.
int asg_spin_get_final_percentages(HWND dialog, int* io_pins, int* logic_cells) {
  *io_pins = *logic_cells = -1;
  const int pins = asg_spin_get_final_percent(dialog, ASG_SP_IO_PINS);
  if (pins < 0) return 0;
  const int cells = asg_spin_get_final_percent(dialog, ASG_SP_LOGIC_CELLS);
  if (cells < 0) return 0;
  *io_pins = pins;
  *logic_cells = cells;
  return 1;
}

std::intptr_t asg_spin_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // A dialog whose template lacks these arrows gets FALSE for everything, so its own procedure
  // carries on.
  if (GetDlgItem(dialog, ASG_SP_IO_UP) == nullptr) return FALSE;
  switch (message) {
    case WM_DRAWITEM:
      asg_spin_draw_buttons(dialog, static_cast<int>(wparam), reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case ASG_SP_IO_UP: asg_spin_button_change(dialog, ASG_SP_IO_PINS, 1); return TRUE;
        case ASG_SP_IO_DOWN: asg_spin_button_change(dialog, ASG_SP_IO_PINS, -1); return TRUE;
        case ASG_SP_LC_UP: asg_spin_button_change(dialog, ASG_SP_LOGIC_CELLS, 1); return TRUE;
        case ASG_SP_LC_DOWN: asg_spin_button_change(dialog, ASG_SP_LOGIC_CELLS, -1); return TRUE;
        default: return FALSE;
      }
    case WM_TIMER: asg_spin_timer(dialog); return TRUE;
    default: return FALSE;
  }
}
