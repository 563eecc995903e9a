// The waveform editor's small dialogs for one value: the state name, grid
// size, end time, repeat count, separator time, the new interval of Grow or
// Shrink, a time to go to, and the time range to show or to select.  Each
// has a wrapper for the commands, a dialog procedure and a check of what
// was typed; a refused text keeps the dialog open with the field selected.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "wedw/wed_wave.h"
#include "wedw/wedc_internal.h"

namespace {

// These ids must match the buttons of every template below, because the procedures act on the ids
// and not on the captions. kEscape is the standard Windows IDCANCEL, which the dialog manager
// sends for the Esc key, so cancelled() has to accept it beside the Cancel button.
constexpr int kOk = 256;
constexpr int kCancel = 257;
constexpr int kEscape = 2;
constexpr int kTimeChars = 32;

// The window whose dialog is open, and its document.
struct current_dialog {
  HWND window = nullptr;
  wed_db_id db_id = WED_NULL_INST;
  sca_handle scf_handle = WED_NULL_SCF;
  wed_dsp_inst* dsp_id = nullptr;
  // Nonzero makes typed times move to the grid of db_id. It is read once when the dialog opens,
  // and stays 0 for a window without a document.
  int snap = 0;
};
current_dialog current;

// Fills current for the lifetime of one modal dialog. The run functions and wrappers create it
// before ge_dialog_box_param, since the procedures take the document from current and not from
// their parameters. The destructor clears current instead of restoring an earlier value, so a
// second scope opened inside the first would leave the outer dialog without its document.
struct set_current {
  explicit set_current(HWND window) {
    current.window = window;
    current.db_id = wed_c_inst_get_db_id(window);
    current.scf_handle = wed_c_inst_get_scf_handle(window);
    current.dsp_id = wed_c_inst_get_dsp_id(window);
    current.snap = current.db_id != WED_NULL_INST ? wed_b_env_get_snap_grid(current.db_id) : 0;
  }
  ~set_current() { current = current_dialog{}; }
  set_current(const set_current&) = delete;
  set_current& operator=(const set_current&) = delete;
};

// Joins three 16-bit words, lowest first, into one time. Words {1, 2, 0} give 1 + 2 * 65536 =
// 131073. The casts to sca_time come before the shifts, as shifting a narrower type by 32 would
// lose the high word.
sca_time from_words(const bm_word* w) { return w[0] | (sca_time{w[1]} << 16) | (sca_time{w[2]} << 32); }

std::string time_text(sca_time t) {
  char text[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(t, text);
  return text;
}

// Reads at most size characters. GetDlgItemText counts the terminating null in its limit, hence
// the extra byte here and in the call. The string is then cut at the first null, so that empty()
// and find() see the typed text without padding. A field that allows more than kTimeChars must
// pass its own size, or its text is cut at 32.
std::string item_text(HWND dialog, int id, int size = kTimeChars) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

void show_time(HWND dialog, int id, sca_time t) { SetDlgItemText(dialog, id, time_text(t).c_str()); }

// The limit equals the default size of item_text, so what the user types into such a field is read
// back whole.
void open_time_field(HWND dialog, int id, sca_time t) {
  SendDlgItemMessage(dialog, id, EM_LIMITTEXT, kTimeChars, 0);
  show_time(dialog, id, t);
}

// Turns the hourglass on, and opened() turns it off again, so a WM_INITDIALOG handler has to call
// both, with the filling of its fields in between.
void opening(HWND dialog) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
}
// Sets the focus itself, which is why the WM_INITDIALOG handlers return 0 afterwards: a nonzero
// result would let the dialog manager move the focus to its own choice.
void opened(HWND dialog, int first) {
  ge_reset_hourglass();
  wed_c_dlg_select_and_set_focus(dialog, first);
}

// A refused field: the message, then the field selected again.
void refuse(HWND dialog, int id, int err_code, const std::string& text) {
  wed_u_err_ask_user(err_code, text.c_str());
  wed_c_dlg_select_and_set_focus(dialog, id);
}

// Ends the dialog with 0, which the callers take as no answer and so leave their output values
// alone. The procedures call it before any other command handling, so that leaving never depends
// on what stands in the fields.
bool cancelled(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam);
  if (id != kCancel && id != kEscape) return false;
  EndDialog(dialog, 0);
  return true;
}

// A field converted, snapped when snapping is on, shown again formatted (on losing the focus).
void reformat(HWND dialog, int id) {
  sca_time t = 0;
  // Text that can't be read stays as typed and raises no message here. The check on OK refuses it,
  // so the user can still move to Cancel or to another field.
  if (!wed_c_dlg_read_time(item_text(dialog, id).c_str(), &t)) return;
  if (current.snap) wed_b_util_snap_time_to_grid(current.db_id, &t);
  show_time(dialog, id, t);
}

// The high word of wparam carries the notification code and the low word the control id, so
// callers test the id separately.
bool lost_focus(WPARAM wparam) { return HIWORD(wparam) == EN_KILLFOCUS; }

// --- Templates ---------------------------------------------------------------------------------------

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kDefault = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// Registers a dialog with one label, one edit field, OK and Cancel. The id must be the one the
// dialog procedure uses for its field. The label has to stand directly before the field, because
// Windows gives the focus to the next control when the label's & key is pressed.
void one_field(const char* name, const char* caption, const char* label, int id) {
  MwRegisterDialog(wed_instance, name, {kModal, 0, 0, 180, 52, caption},
                   {{"STATIC", label, -1, SS_LEFT, 8, 10, 60, 10},
                    {"EDIT", "", id, kField, 70, 8, 100, 12},
                    {"BUTTON", "OK", kOk, kDefault, 66, 30, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 120, 30, 50, 14}});
}

// Both range dialogs use the field ids 107 and 108, which wed_c_dlg_check_time_range also returns
// in focus to say which field it refused.
void two_fields(const char* name, const char* caption) {
  MwRegisterDialog(wed_instance, name, {kModal, 0, 0, 180, 68, caption},
                   {{"STATIC", "&Start Time:", -1, SS_LEFT, 8, 10, 60, 10},
                    {"EDIT", "", 107, kField, 70, 8, 100, 12},
                    {"STATIC", "&End Time:", -1, SS_LEFT, 8, 26, 60, 10},
                    {"EDIT", "", 108, kField, 70, 24, 100, 12},
                    {"BUTTON", "OK", kOk, kDefault, 66, 46, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 120, 46, 50, 14}});
}

}  // namespace

void wed_c_dlg_register_templates() {
  // One template stands for the whole set: if WED_GOTO_TIME_DLG can be found, nothing more is
  // registered. This lets every wrapper call the function before opening its dialog. Without an
  // instance it does nothing.
  if (wed_instance == nullptr || FindResource(wed_instance, "WED_GOTO_TIME_DLG", RT_DIALOG) != nullptr) return;
  one_field("WED_GET_STATE_DLG", "Insert State Name", "&State Name:", 273);
  one_field("WED_GRID_SIZE_DLG", "Grid Size", "&Grid Size:", 258);
  one_field("WED_END_TIME_DLG", "End Time", "&End Time:", 274);
  one_field("WED_REPEAT_COUNT_DLG", "Repeat", "&Number of Times:", 277);
  one_field("WED_SEPARATOR_TIME_DLG", "Enter Separator", "Separator &Time:", 276);
  one_field("WED_GOTO_TIME_DLG", "Go To", "&Time:", 111);
  two_fields("WED_TIME_RANGE_DLG", "Time Range");
  two_fields("WED_SELECTION_TIME_DLG", "Edit Time Range");
  MwRegisterDialog(wed_instance, "WED_GET_GROUP_VALUE_DLG", {kModal, 0, 0, 200, 68, "Insert Group Value"},
                   {{"STATIC", "&Value:", -1, SS_LEFT, 8, 10, 40, 10},
                    {"EDIT", "", 273, kField, 50, 8, 140, 12},
                    {"STATIC", "Radix:", -1, SS_LEFT, 8, 26, 40, 10},
                    {"STATIC", "", 119, SS_LEFT, 50, 26, 100, 10},
                    {"BUTTON", "OK", kOk, kDefault, 86, 46, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 140, 46, 50, 14}});
  MwRegisterDialog(wed_instance, "WED_GROW_SHRINK_DLG", {kModal, 0, 0, 220, 84, "Grow or Shrink"},
                   {{"STATIC", "Current Start:", -1, SS_LEFT, 8, 10, 60, 10},
                    {"STATIC", "", 101, SS_LEFT, 70, 10, 80, 10},
                    {"STATIC", "Current End:", -1, SS_LEFT, 8, 22, 60, 10},
                    {"STATIC", "", 103, SS_LEFT, 70, 22, 80, 10},
                    {"STATIC", "New &Start:", -1, SS_LEFT, 8, 38, 60, 10},
                    {"EDIT", "", 105, kField, 70, 36, 100, 12},
                    {"STATIC", "New &End:", -1, SS_LEFT, 8, 54, 60, 10},
                    {"EDIT", "", 109, kField, 70, 52, 100, 12},
                    {"BUTTON", "OK", kOk, kDefault, 176, 36, 40, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 176, 54, 40, 14}});
}

// --- Checks --------------------------------------------------------------------------------------------

void wed_add_default_unit(char* text) {
  // Appends "ns" when the last character is a digit: "25" becomes "25ns" and "1.5" becomes
  // "1.5ns", while "25us" and an empty text stay as they are. The limit of 30 keeps the result
  // within 32 characters, and the caller's buffer must have room for those and the terminating
  // null.
  const std::size_t n = std::strlen(text);
  if (n >= 1 && n <= 30 && text[n - 1] >= '0' && text[n - 1] <= '9') std::strcat(text, "ns");
}

// Works on a copy, because the default unit is appended in place and the caller's text is needed
// unchanged for the error message. Returns 1 on success. On failure it returns 0 and leaves *t
// untouched.
int wed_c_dlg_read_time(const char* text, sca_time* t) {
  char buffer[kTimeChars + 8] = "";
  std::snprintf(buffer, sizeof buffer, "%s", text);
  wed_add_default_unit(buffer);
  bm_word words[BM_TIME_WORDS] = {};
  if (!bm_time_to_48(buffer, words)) return 0;
  *t = from_words(words);
  return 1;
}

// Accepts 1 to 10000 inclusive: "0" and "10001" give WED_ERR_BAD_REPEAT. *count is written only on
// success, so repeat_proc can pass its result field directly.
int wed_c_dlg_check_repeat_count(const char* text, long* count) {
  long n = 0;
  if (std::sscanf(text, "%ld", &n) != 1 || n < 1 || n > 10000) return WED_ERR_BAD_REPEAT;
  *count = n;
  return 0;
}

// A grid size must be above zero and may equal the end time but not exceed it. With an end time of
// 5000, a value of 5000 passes and 5001 is refused. The value is never snapped, since it defines
// the grid itself.
int wed_c_dlg_check_grid_size(const char* text, sca_time end_time, sca_time* grid) {
  sca_time t = 0;
  if (!wed_c_dlg_read_time(text, &t) || t == 0 || t > end_time) return WED_ERR_BAD_TIME;
  *grid = t;
  return 0;
}

// The end time must be greater than a tenth of the wave width, by integer division. A width of 805
// gives 80, so a time of 80 is refused and 81 accepted. Zero is refused for any width that isn't
// negative.
int wed_c_dlg_check_end_time(const char* text, int wave_width, sca_time* end_time) {
  sca_time t = 0;
  if (!wed_c_dlg_read_time(text, &t) || t <= static_cast<sca_time>(wave_width / 10)) return WED_ERR_BAD_TIME;
  *end_time = t;
  return 0;
}

// Returns 0 and writes the new interval, or returns an error code with the field to select in
// *focus and its text in *named. new_start and new_end are written only on success, while focus
// and named are set only on an error. The start is read first, so it is the one reported when
// neither text can be read.
int wed_c_dlg_check_grow_shrink(wed_db_id db_id, int snap, sca_time start, sca_time end, const char* new_start_text,
                                const char* new_end_text, sca_time* new_start, sca_time* new_end, int* focus,
                                std::string* named) {
  sca_time s = 0, e = 0;
  if (!wed_c_dlg_read_time(new_start_text, &s)) {
    *focus = 105;
    *named = new_start_text;
    return WED_ERR_BAD_TIME;
  }
  if (!wed_c_dlg_read_time(new_end_text, &e)) {
    *focus = 109;
    *named = new_end_text;
    return WED_ERR_BAD_TIME;
  }
  // Compares the times as typed, before snapping. That separates two equal entries from two
  // different ones that only the grid brings together, which get WED_ERR_BAD_GROW further down.
  if (s == e) {
    *focus = 109;
    *named = new_end_text;
    return WED_ERR_SAME_LENGTH;
  }
  if (snap) {
    wed_b_util_snap_time_to_grid(db_id, &s);
    wed_b_util_snap_time_to_grid(db_id, &e);
  }
  // The new interval must overlap or touch the old one. With an old interval of 100 to 200, a new
  // one of 200 to 300 passes because 200 > 200 is false, but 201 to 300 is refused at the start
  // field.
  if (s < e) {
    if (e < start || s > end) {
      *focus = 105;
      *named = new_start_text;
      return WED_ERR_UNUSED_32;
    }
    *new_start = s;
    *new_end = e;
    return 0;
  }
  // Equality at this point can only come from snapping, as equal typed times have already
  // returned. Two times within one grid step can land on the same grid point.
  if (snap && s == e) {
    *focus = 109;
    *named = new_end_text;
    return WED_ERR_BAD_GROW;
  }
  *focus = 105;
  *named = new_start_text;
  return WED_ERR_SAME_LENGTH;
}

// Start and end are snapped before they are compared, so the limits apply to the values that will
// be returned. The start is judged first, and *focus names the first field that fails. *start and
// *end are written together after both have passed, so a refusal never leaves half a new range.
int wed_c_dlg_check_time_range(wed_db_id db_id, int snap, const char* start_text, const char* end_text,
                               sca_time* start, sca_time* end, int* focus) {
  sca_time doc_start = 0, doc_end = 0;
  wed_b_inst_get_start_time(db_id, &doc_start);
  wed_b_inst_get_end_time(db_id, &doc_end);
  sca_time s = 0, e = 0;
  const bool start_ok = wed_c_dlg_read_time(start_text, &s) != 0;
  if (start_ok && snap) wed_b_util_snap_time_to_grid(db_id, &s);
  if (!start_ok || s < doc_start) {
    *focus = 107;
    return WED_ERR_BAD_TIME;
  }
  const bool end_ok = wed_c_dlg_read_time(end_text, &e) != 0;
  if (end_ok && snap) wed_b_util_snap_time_to_grid(db_id, &e);
  // The end may equal the document's end but must lie after the start, so a range that snapping
  // reduces to nothing is refused here. A start beyond the document's end fails here too, with the
  // end field selected, because no end can then meet both conditions.
  if (!end_ok || e > doc_end || e <= s) {
    *focus = 108;
    return WED_ERR_BAD_TIME;
  }
  *start = s;
  *end = e;
  return 0;
}

// --- Dialogs ------------------------------------------------------------------------------------------

namespace {

// Carries the time into goto_proc and back out. The field id also tells the procedure which of its
// dialogs it is serving.
struct time_param {
  sca_time time;
  int field;
};

// Serves the go-to, end time, separator and grid size dialogs, told apart by p->field: 111, 274,
// 276 and 258. Text that can't be read is refused for all four before the checks that belong to
// one field.
std::intptr_t goto_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* p = reinterpret_cast<time_param*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      // The pointer is stored before any field is filled, because setting the text of an edit
      // control sends a WM_COMMAND back to this procedure, which then reads p from the window.
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      p = reinterpret_cast<time_param*>(lparam);
      opening(dialog);
      open_time_field(dialog, p->field, p->time);
      opened(dialog, p->field);
      return 0;
    case WM_COMMAND: {
      if (cancelled(dialog, wparam)) return 1;
      const int id = LOWORD(wparam);
      // Only the go-to field is rewritten when it loses the focus. The other three keep the text
      // as typed until OK.
      if (id == p->field && lost_focus(wparam) && p->field == 111) {
        reformat(dialog, id);
        return 1;
      }
      if (id != kOk) return 0;
      const std::string text = item_text(dialog, p->field);
      sca_time t = 0;
      if (!wed_c_dlg_read_time(text.c_str(), &t)) {
        refuse(dialog, p->field, WED_ERR_BAD_TIME, text);
        return 1;
      }
      // Snapped again on OK, since pressing Enter closes the dialog without the field having lost
      // the focus first.
      if (p->field == 111 && current.snap) wed_b_util_snap_time_to_grid(current.db_id, &t);
      // Only the verdict of the check is used. Its result comes from the same text as t, so end
      // needn't be copied.
      if (p->field == 274) {
        sca_time end = 0;
        if (wed_c_dlg_check_end_time(text.c_str(), wed_d_map_get_wave_width(current.dsp_id), &end) != 0) {
          refuse(dialog, p->field, WED_ERR_BAD_TIME, text);
          return 1;
        }
      }
      // The grid size is applied here, while the dialog is still open, and not by the caller: it
      // is set, saved with the window's settings, and the selection is cleared. This must stay
      // behind the check, so that a refused value changes nothing in the document.
      if (p->field == 258) {
        sca_time end = 0, grid = 0;
        wed_b_inst_get_end_time(current.db_id, &end);
        if (wed_c_dlg_check_grid_size(text.c_str(), end, &grid) != 0) {
          refuse(dialog, p->field, WED_ERR_BAD_TIME, text);
          return 1;
        }
        wed_b_env_set_grid_size(current.db_id, grid);
        wed_b_util_save_dsptab_envtab(current.db_id, current.scf_handle);
        wed_b_sel_clear_selection(current.db_id);
        t = grid;
      }
      p->time = t;
      EndDialog(dialog, 1);
      return 1;
    }
    default: return 0;
  }
}

// The shared path of the four one-time dialogs. p lives on this stack frame, which is enough
// because the call returns only after the dialog has closed. Any result but 1 counts as no answer
// and leaves *time as it was.
int run_time_dialog(HWND window, const char* name, int field, sca_time* time) {
  wed_c_dlg_register_templates();
  const set_current scope(window);
  time_param p{*time, field};
  if (ge_dialog_box_param(wed_instance, name, window, goto_proc, reinterpret_cast<LPARAM>(&p)) != 1) return 0;
  *time = p.time;
  return 1;
}

struct range_param {
  sca_time start;
  sca_time end;
};

// Serves both range dialogs, which differ in template and caption but share their field ids and
// check.
std::intptr_t range_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* p = reinterpret_cast<range_param*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      p = reinterpret_cast<range_param*>(lparam);
      opening(dialog);
      open_time_field(dialog, 107, p->start);
      open_time_field(dialog, 108, p->end);
      opened(dialog, 107);
      return 0;
    case WM_COMMAND: {
      if (cancelled(dialog, wparam)) return 1;
      const int id = LOWORD(wparam);
      // Shows the user the snapped value before OK. The two fields are formatted separately and
      // aren't compared with each other until OK, so they can be edited in either order.
      if ((id == 107 || id == 108) && lost_focus(wparam)) {
        reformat(dialog, id);
        return 1;
      }
      if (id != kOk) return 0;
      const std::string s = item_text(dialog, 107), e = item_text(dialog, 108);
      int focus = 0;
      // The check may write straight into p, since it does so only when both times pass. After a
      // refusal p still holds the earlier range.
      if (wed_c_dlg_check_time_range(current.db_id, current.snap, s.c_str(), e.c_str(), &p->start, &p->end, &focus) !=
          0) {
        refuse(dialog, focus, WED_ERR_BAD_TIME, focus == 107 ? s : e);
        return 1;
      }
      EndDialog(dialog, 1);
      return 1;
    }
    default: return 0;
  }
}

int run_range_dialog(HWND window, const char* name, sca_time* start, sca_time* end) {
  wed_c_dlg_register_templates();
  const set_current scope(window);
  range_param p{*start, *end};
  if (ge_dialog_box_param(wed_instance, name, window, range_proc, reinterpret_cast<LPARAM>(&p)) != 1) return 0;
  *start = p.start;
  *end = p.end;
  return 1;
}

struct count_param {
  long count;
};

// On OK the check stores the count in p itself. A refused text leaves p->count unchanged and the
// dialog open.
std::intptr_t repeat_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* p = reinterpret_cast<count_param*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      p = reinterpret_cast<count_param*>(lparam);
      opening(dialog);
      char text[32];
      std::snprintf(text, sizeof text, "%ld", p->count);
      SendDlgItemMessage(dialog, 277, EM_LIMITTEXT, kTimeChars, 0);
      SetDlgItemText(dialog, 277, text);
      opened(dialog, 277);
      return 0;
    }
    case WM_COMMAND: {
      if (cancelled(dialog, wparam)) return 1;
      if (LOWORD(wparam) != kOk) return 0;
      const std::string text = item_text(dialog, 277);
      if (wed_c_dlg_check_repeat_count(text.c_str(), &p->count) != 0) {
        refuse(dialog, 277, WED_ERR_BAD_REPEAT, text);
        return 1;
      }
      EndDialog(dialog, 1);
      return 1;
    }
    default: return 0;
  }
}

// start and end are the current interval, shown as plain text and used for the overlap test.
// new_start and new_end fill the two edit fields and take the answer.
struct grow_param {
  sca_time start, end, new_start, new_end;
};

std::intptr_t grow_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* p = reinterpret_cast<grow_param*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      p = reinterpret_cast<grow_param*>(lparam);
      opening(dialog);
      show_time(dialog, 101, p->start);
      show_time(dialog, 103, p->end);
      open_time_field(dialog, 105, p->new_start);
      open_time_field(dialog, 109, p->new_end);
      opened(dialog, 105);
      return 0;
    case WM_COMMAND: {
      if (cancelled(dialog, wparam)) return 1;
      const int id = LOWORD(wparam);
      if (id == 105 && lost_focus(wparam)) {
        reformat(dialog, id);
        return 1;
      }
      if (id != kOk) return 0;
      const std::string s = item_text(dialog, 105), e = item_text(dialog, 109);
      int focus = 0;
      std::string named;
      const int err = wed_c_dlg_check_grow_shrink(current.db_id, current.snap, p->start, p->end, s.c_str(), e.c_str(),
                                                  &p->new_start, &p->new_end, &focus, &named);
      // This message also shows the grid point where both times met. The check doesn't return it,
      // so the end text is read and snapped once more. The result of the reading can be ignored,
      // because the check got this far only with a readable end.
      if (err == WED_ERR_BAD_GROW) {
        sca_time snapped = 0;
        wed_c_dlg_read_time(e.c_str(), &snapped);
        wed_b_util_snap_time_to_grid(current.db_id, &snapped);
        wed_u_err_ask_user(err, named.c_str(), time_text(snapped).c_str());
        wed_c_dlg_select_and_set_focus(dialog, focus);
        return 1;
      }
      if (err != 0) {
        refuse(dialog, focus, err, named);
        return 1;
      }
      EndDialog(dialog, 1);
      return 1;
    }
    default: return 0;
  }
}

struct state_param {
  // Holds 1024 characters and the terminating null, matching the limit set on the field and the
  // size passed to item_text.
  char name[1025];
  int overwrite;
};

std::intptr_t state_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* p = reinterpret_cast<state_param*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      p = reinterpret_cast<state_param*>(lparam);
      opening(dialog);
      if (p->overwrite) SetWindowText(dialog, "Overwrite State Name");
      SendDlgItemMessage(dialog, 273, EM_LIMITTEXT, 1024, 0);
      SetDlgItemText(dialog, 273, p->name);
      // OK starts disabled for an empty name, and the EN_CHANGE branch below keeps it in step with
      // each edit.
      EnableWindow(GetDlgItem(dialog, kOk), p->name[0] != '\0');
      opened(dialog, 273);
      return 0;
    case WM_COMMAND: {
      if (cancelled(dialog, wparam)) return 1;
      const int id = LOWORD(wparam);
      if (id == 273 && HIWORD(wparam) == EN_CHANGE) {
        EnableWindow(GetDlgItem(dialog, kOk), !item_text(dialog, 273, 1024).empty());
        return 1;
      }
      if (id != kOk) return 0;
      // The size must be given, as the default would cut a long state name to 32 characters
      // without a message.
      const std::string text = item_text(dialog, 273, 1024);
      if (!wed_c_dlg_state_name_ok(text.c_str())) {
        refuse(dialog, 273, WED_ERR_BAD_NODE_VALUE, text);
        return 1;
      }
      std::snprintf(p->name, sizeof p->name, "%s", text.c_str());
      EndDialog(dialog, 1);
      return 1;
    }
    default: return 0;
  }
}

// info.members points at the members array of the same object, so a copy of this struct would
// still refer to the original's array. It has to be passed by pointer and kept in place while the
// dialog is open.
struct group_param {
  std::uint16_t id;
  scf_group_info info;
  std::uint16_t members[256];
  std::int16_t levels[256];
  int overwrite;
};

// The hierarchy prefix of a name: its leading "a|b|" part, empty when none.
std::string hierarchy_prefix(const char* name) {
  // The last bar counts and is kept in the result: for "a|b|c" it stands at index 3, so the first
  // four characters, "a|b|", are returned. A name without a bar gives an empty string.
  const char* bar = std::strrchr(name, '|');
  return bar != nullptr ? std::string(name, static_cast<std::size_t>(bar - name + 1)) : std::string();
}

std::intptr_t group_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* p = reinterpret_cast<group_param*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWL_USER, lparam);
      p = reinterpret_cast<group_param*>(lparam);
      opening(dialog);
      if (p->overwrite) SetWindowText(dialog, "Overwrite Group Value");
      SendDlgItemMessage(dialog, 273, EM_LIMITTEXT, 256, 0);
      // Radix and value are filled in only while sca_locked_for_read succeeds. Otherwise, or when
      // the value can't be turned into text, the field stays empty and OK starts disabled.
      if (sca_locked_for_read(current.scf_handle)) {
        SetDlgItemText(dialog, 119, wed_u_gen_radix_to_string(p->info.display));
        char text[1100] = "";
        if (wed_b_grp_value_to_string(current.db_id, current.scf_handle, p->id, p->levels, text, 0)) SetDlgItemText(dialog, 273, text);
      }
      EnableWindow(GetDlgItem(dialog, kOk), !item_text(dialog, 273, 256).empty());
      opened(dialog, 273);
      return 0;
    }
    case WM_COMMAND: {
      if (cancelled(dialog, wparam)) return 1;
      const int id = LOWORD(wparam);
      if (id == 273 && HIWORD(wparam) == EN_CHANGE) {
        EnableWindow(GetDlgItem(dialog, kOk), !item_text(dialog, 273, 256).empty());
        return 1;
      }
      if (id != kOk) return 0;
      // The condition is tested again on OK, as the conversion below works on the same handle. If
      // it fails, the dialog ends like a cancel and the caller's levels stay unchanged.
      if (!sca_locked_for_read(current.scf_handle)) {
        EndDialog(dialog, 0);
        return 1;
      }
      const std::string text = item_text(dialog, 273, 256);
      if (!text.empty()) {
        // A state name typed without its hierarchy is tried with the group's first.
        const std::string prefix = hierarchy_prefix(p->info.name);
        const bool typed_prefix = text.find('|') != std::string::npos;
        // The conversion writes to a local array, so a failed attempt leaves p->levels as they
        // were.
        std::int16_t levels[256] = {};
        bool converted = false;
        // For a group "top|bus", the text "IDLE" is tried as "top|IDLE" and then, if that fails,
        // as "IDLE". A text that already contains a bar is tried once, exactly as typed.
        if (!typed_prefix && !prefix.empty())
          converted = wed_b_grp_string_to_value(current.db_id, current.scf_handle, p->id, (prefix + text).c_str(),
                                                &p->info, levels) == 1;
        if (!converted)
          converted = wed_b_grp_string_to_value(current.db_id, current.scf_handle, p->id, text.c_str(), &p->info,
                                                levels) == 1;
        if (!converted) {
          refuse(dialog, 273, WED_ERR_BAD_GROUP_VALUE, text);
          return 1;
        }
        std::memcpy(p->levels, levels, sizeof(std::int16_t) * p->info.member_count);
      }
      EndDialog(dialog, 1);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

// A level, a known alias or a new name the operations can create: a
// non-empty name without blanks or control characters.
int wed_c_dlg_state_name_ok(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  // The cast matters where char is signed: characters above 127 would be negative there and be
  // refused as if they were control characters.
  for (const char* c = text; *c != '\0'; ++c)
    if (static_cast<unsigned char>(*c) <= ' ') return 0;
  return 1;
}

// *time supplies the text shown at first and receives the answer, snapped when snapping is on. It
// changes only when 1 is returned, as with the two wrappers that follow.
int wed_c_dlg_goto_time(HWND window, sca_time* time) {
  return run_time_dialog(window, "WED_GOTO_TIME_DLG", 111, time);
}

int wed_c_dlg_end_time(HWND window, sca_time* time) {
  return run_time_dialog(window, "WED_END_TIME_DLG", 274, time);
}

int wed_c_dlg_enter_separator(HWND window, sca_time* time) {
  return run_time_dialog(window, "WED_SEPARATOR_TIME_DLG", 276, time);
}

// Returns 1 when a new grid size has been set, and goto_proc has by then stored it in the
// document, so the caller has nothing to apply. The document is looked up here because current
// isn't filled until run_time_dialog.
int wed_c_dlg_grid_size(HWND window) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  sca_time grid = 0, end = 0;
  wed_b_env_get_grid_size(db, &grid);
  wed_b_inst_get_end_time(db, &end);
  // A stored size of zero, or one beyond the end time, would be refused by the check on OK, so the
  // dialog proposes 1000 instead.
  if (grid == 0 || grid > end) grid = 1000;
  return run_time_dialog(window, "WED_GRID_SIZE_DLG", 258, &grid);
}

// On entry *start and *end are the range to propose. Both are replaced together on OK and left
// alone on cancel.
int wed_c_dlg_time_range(HWND window, sca_time* start, sca_time* end) {
  return run_range_dialog(window, "WED_TIME_RANGE_DLG", start, end);
}

int wed_c_dlg_select_range(HWND window, sca_time* start, sca_time* end) {
  return run_range_dialog(window, "WED_SELECTION_TIME_DLG", start, end);
}

int wed_c_dlg_repeat_count(HWND window, long* count) {
  wed_c_dlg_register_templates();
  const set_current scope(window);
  count_param p{*count};
  if (ge_dialog_box_param(wed_instance, "WED_REPEAT_COUNT_DLG", window, repeat_proc, reinterpret_cast<LPARAM>(&p)) != 1)
    return 0;
  *count = p.count;
  return 1;
}

// The edit fields begin with the current interval, so the user has to change at least one of them:
// equal start and end aside, the proposal itself would pass the check and return the old interval.
int wed_c_dlg_grow_shrink(HWND window, const sca_time* start, const sca_time* end, sca_time* new_start,
                          sca_time* new_end) {
  wed_c_dlg_register_templates();
  const set_current scope(window);
  grow_param p{*start, *end, *start, *end};
  if (ge_dialog_box_param(wed_instance, "WED_GROW_SHRINK_DLG", window, grow_proc, reinterpret_cast<LPARAM>(&p)) != 1)
    return 0;
  *new_start = p.new_start;
  *new_end = p.new_end;
  return 1;
}

// name is both the proposed text and the result, and its buffer must hold 1025 bytes, since the
// answer can have up to 1024 characters. overwrite changes only the dialog's caption. On cancel
// name is untouched.
int wed_c_dlg_query_mach_value(HWND window, char* name, int overwrite) {
  wed_c_dlg_register_templates();
  const set_current scope(window);
  state_param p{};
  std::snprintf(p.name, sizeof p.name, "%s", name);
  p.overwrite = overwrite;
  if (ge_dialog_box_param(wed_instance, "WED_GET_STATE_DLG", window, state_proc, reinterpret_cast<LPARAM>(&p)) != 1)
    return 0;
  std::strcpy(name, p.name);
  return 1;
}

// levels holds one entry for each member of the group, at most 256, and is both the value shown at
// first and the result. It is rewritten only when the dialog ends with OK. A failed allocation, an
// unknown group and a cancel all return 0.
int wed_c_dlg_query_group_value(HWND window, std::uint16_t group_id, std::int16_t* levels, int overwrite) {
  wed_c_dlg_register_templates();
  const set_current scope(window);
  auto* p = static_cast<group_param*>(wed_u_mem_alloc(sizeof(group_param)));
  if (p == nullptr) return 0;
  p->id = group_id;
  p->overwrite = overwrite;
  // The member array must be attached before sca_get_group_info is called, which is given its
  // capacity of 256.
  p->info.members = p->members;
  int found = 0;
  int answer = 0;
  if (sca_get_group_info(current.scf_handle, group_id, 256, &p->info, &found) == SCA_OK && found) {
    // The bound keeps both copies, into p->levels and back to the caller, within the 256 entries
    // of the array.
    const int n = std::min<int>(p->info.member_count, 256);
    std::memcpy(p->levels, levels, sizeof(std::int16_t) * static_cast<std::size_t>(n));
    if (ge_dialog_box_param(wed_instance, "WED_GET_GROUP_VALUE_DLG", window, group_proc, reinterpret_cast<LPARAM>(p)) ==
        1) {
      std::memcpy(levels, p->levels, sizeof(std::int16_t) * static_cast<std::size_t>(n));
      answer = 1;
    }
  }
  // Every path after the allocation comes through here, so the block is freed whether the group
  // was missing, the dialog cancelled or the value accepted.
  wed_u_mem_free(&p);
  return answer;
}
