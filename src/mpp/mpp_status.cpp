// The Fitter Status dialog that the Compiler window's Stop opens while the
// chips of a partitioned design are fitted: every chip with its pins,
// logic cells, memory bits and fit status, the chip being fitted and the
// attempt running, and the choices to continue, stop now, stop after the
// current attempt or stop after the report is written.  Also the two
// counts through which the fitter keeps a chip's logic cells current.

#include <cstdio>
#include <cstring>
#include <string>

#include "errhand/eh.h"
#include "fitter/fit.h"
#include "genlib/ge_ui.h"
#include "mpp/mpp_internal.h"
#include "mw/mw_windows.h"

int mpp_report_continue_compile = 0;
int mpp_fitter_status_fit_pass = 0;
const char* const mpp_fit_status_string[4] = {"Fitting Not Yet Attempted", "Attempting to Fit", "Fits",
                                              "Does Not Fit"};

namespace {

enum : int {
  kChipList = 127,
  kChipName = 131,
  kAttempt = 133,
  kStop = 134,
  kContinue = 135,
  kStopAfterReport = 136,
  kStopAfterAttempt = 137,
  kMode = 151
};
constexpr int kTabStops[5] = {48, 116, 166, 216, 266};

bool frame_visible() { return mpp_mdi_frame_window != nullptr && IsWindowVisible(mpp_mdi_frame_window); }

// Cuts a text at its end until it is narrower than `limit` pixels.
std::string fitted_text(HDC dc, const char* text, int limit) {
  std::string s = text != nullptr ? text : "";
  while (!s.empty()) {
    SIZE size{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
    if (size.cx < limit) break;
    s.pop_back();
  }
  return s;
}

void set_texts(HWND dialog) {
  const bool stopping = mpp_stop_and_gen_rpt || mpp_stop_after_current_pass;
  SetDlgItemText(dialog, kContinue, stopping ? "&Close" : "&Continue Compilation");
  const char* mode = mpp_stop_and_gen_rpt          ? "Stopping After Creating Report File"
                     : mpp_stop_after_current_pass ? "Stopping After Current Fitting Attempt"
                                                   : "Normal Compilation";
  SetDlgItemText(dialog, kMode, mode);
}

void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  EnableWindow(GetDlgItem(dialog, kStop), TRUE);
  EnableWindow(GetDlgItem(dialog, kContinue), TRUE);
  const bool ready = mpp_ok_to_report_status == 1;
  EnableWindow(GetDlgItem(dialog, kStopAfterAttempt),
               ready && !mpp_stop_and_gen_rpt && !mpp_stop_after_current_pass ? TRUE : FALSE);
  EnableWindow(GetDlgItem(dialog, kStopAfterReport), ready && !mpp_stop_and_gen_rpt ? TRUE : FALSE);
  set_texts(dialog);
  if (ready) {
    const int chip = mpp_next_chip_to_fit;
    SetDlgItemText(dialog, kChipName,
                   chip >= 1 && chip <= mpp_chips_used.count ? mpp_chip_of(chip)->pof_name : "");
    char attempt[16];
    SetDlgItemText(dialog, kAttempt, mpp_status_get_fit_attempt(attempt));
    mpp_status_init_chip_list(dialog);
  }
  SetFocus(GetDlgItem(dialog, kContinue));
}

std::intptr_t end_with(HWND dialog, int answer) {
  mpp_report_continue_compile = answer;
  EndDialog(dialog, answer);
  return TRUE;
}

}  // namespace

const char* mpp_status_fit_string(int chip) {
  const int status = mpp_chip_of(chip)->fit_status;
  return status >= 0 && status <= 3 ? mpp_fit_status_string[status] : "";
}

char* mpp_status_get_fit_attempt(char* buffer) {
  mpp_fitter_status_fit_pass = fit_get_current_fit_attempt();
  std::snprintf(buffer, 16, "%-3d", mpp_fitter_status_fit_pass);
  return buffer;
}

void mpp_status_chip_data_string(int chip, char* line, std::size_t size, HWND dialog) {
  if (mpp_ok_to_report_status == 0 || chip < 1 || chip > mpp_chips_used.count) return;
  const mpp_chip* c = mpp_chip_of(chip);
  const int w = static_cast<int>(GetDialogBaseUnits() & 0xFFFF);
  HWND list = GetDlgItem(dialog, kChipList);
  HDC dc = GetDC(list);
  const std::string name = fitted_text(dc, c->pof_name, (kTabStops[0] - 1) * w / 4);
  const std::string part = fitted_text(dc, c->part_name, (kTabStops[1] - kTabStops[0] - 1) * w / 4);
  ReleaseDC(list, dc);
  const int pins = mpp_input_count(chip) + mpp_output_count(chip) + mpp_bidir_count(chip);
  const int pins_available = c->cap.dedicated_inputs + c->cap.io_pins;
  const int cells = c->mcells_used + mpp_extra_mcell_count(chip) + c->fitter_added_cells + c->allocation_added_cells;
  const ddf* d = c->device;
  long bits_available = 0;
  if (d != nullptr && (d->hdr.flags & 0x4000000u))
    bits_available = static_cast<long>(d->ram_hdr.ram_columns) * d->ram_hdr.ram_rows * d->ram_hdr.max_bits;
  std::snprintf(line, size, "%-8s\t%-s\t%-4d/%4d\t%-4d/%4d\t%-4d/%4d\t%s", name.c_str(), part.c_str(), pins,
                pins_available, cells, c->cap.mcells, mpp_rpt_membits_count(chip), static_cast<int>(bits_available),
                mpp_status_fit_string(chip));
}

void mpp_status_init_chip_list(HWND dialog) {
  HWND list = GetDlgItem(dialog, kChipList);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SendMessage(list, LB_SETTABSTOPS, 5, reinterpret_cast<LPARAM>(kTabStops));
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    char line[1200] = "";
    mpp_status_chip_data_string(chip, line, sizeof line, dialog);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
}

std::intptr_t mpp_fitter_status_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_dialog(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK:
    case IDCANCEL:
    case kContinue:
      return end_with(dialog, 1);
    case kStop:
      return end_with(dialog, 0);
    case kStopAfterReport:
      fit_set_stop_and_gen_rpt();
      mpp_set_mpp_gen_report();
      eh_log_msg(1, MPP_M_STOP_AFTER_REPORT);
      return end_with(dialog, 1);
    case kStopAfterAttempt:
      fit_set_stop_after_current_attempt();
      mpp_stop_after_current_pass = 1;
      eh_log_msg(1, MPP_M_STOP_AFTER_ATTEMPT);
      return end_with(dialog, 1);
    default:
      return FALSE;
  }
}

int mpp_fitter_status_dialog(HWND) {
  if (!frame_visible()) return mpp_report_continue_compile;
  cmp_pause_timer(1);
  ge_dialog_box(mpp_instance, "FITTER_STATUS", mpp_mdi_frame_window, mpp_fitter_status_dlg_proc);
  cmp_pause_timer(0);
  return mpp_report_continue_compile;
}

void mpp_fit_add_auto_lcell(int n) {
  if (mpp_next_chip_to_fit > 0 && mpp_next_chip_to_fit <= mpp_chips_used.count)
    mpp_chip_of(mpp_next_chip_to_fit)->fitter_added_cells += n;
}

void mpp_update_pt_alloc_lc_count(int n) {
  if (mpp_next_chip_to_fit <= 0 || mpp_next_chip_to_fit > mpp_chips_used.count) return;
  mpp_chip* c = mpp_chip_of(mpp_next_chip_to_fit);
  const int extra = n - c->mcells_used - c->fitter_added_cells;
  c->allocation_added_cells = n >= 1 && extra > 0 ? extra : 0;
}

void mpp_register_status_dialog(HINSTANCE instance) {
  const DWORD modal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  MwRegisterDialog(
      instance, "FITTER_STATUS", {modal, 0, 0, 400, 186, "Fitter Status"},
      {{"STATIC", "Chip/POF", -1, 0, 10, 6, 46, 10},
       {"STATIC", "Device", -1, 0, 58, 6, 66, 10},
       {"STATIC", "Pins", -1, 0, 126, 6, 48, 10},
       {"STATIC", "LCs", -1, 0, 176, 6, 48, 10},
       {"STATIC", "Memory", -1, 0, 226, 6, 48, 10},
       {"STATIC", "Status", -1, 0, 276, 6, 110, 10},
       {"LISTBOX", "", kChipList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT, 8,
        18, 384, 72},
       {"STATIC", "Fitting chip:", -1, 0, 8, 96, 60, 10},
       {"STATIC", "", kChipName, 0, 70, 96, 120, 10},
       {"STATIC", "Fitting attempt:", -1, 0, 8, 108, 60, 10},
       {"STATIC", "", kAttempt, 0, 70, 108, 40, 10},
       {"STATIC", "", kMode, 0, 8, 120, 300, 10},
       {"BUTTON", "&Continue Compilation", kContinue, WS_TABSTOP | BS_DEFPUSHBUTTON, 8, 136, 96, 14},
       {"BUTTON", "&Stop Compilation", kStop, WS_TABSTOP, 110, 136, 96, 14},
       {"BUTTON", "Stop After &Report File", kStopAfterReport, WS_TABSTOP, 8, 158, 148, 14},
       {"BUTTON", "Stop After Current &Attempt", kStopAfterAttempt, WS_TABSTOP, 164, 158, 148, 14}});
}
