// Printing the analysis: the print dialog (copies, a scale or a spread over
// several pages, page headers), printer fonts that let the matrix fit, and
// the pages drawn through the window's own painting code.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"
#include "tanw/tan_internal.h"

namespace {

// CheckRadioButton is given kScale to kSpread as a range, so these two ids must stay next to each
// other.
constexpr int kPrinter = 289, kCopies = 290, kScale = 291, kSpread = 292, kPercent = 293, kPages = 294, kHeader = 295;
constexpr int kPercentLabel = 296, kPagesLabel = 297, kOk2 = 271, kCancel2 = 272;
constexpr int kSnfFileType = 18;
// The 0 ends the list for the loop that fills the dialog. Index 3, 100 percent, is also the
// fallback that enable_print_dlg and dialog_ok rely on, so moving entries means changing both.
const int tan_percent_of_page[] = {25, 50, 75, 100, 0};
// Each choice is a square, because tan_print_dlg takes the root as the pages across and down: 9
// gives 3 by 3.
const int kPageChoices[] = {1, 4, 9, 16, 25};

struct print_settings {
  int copies = 1, percent = 100, pages = 1, page_header = 1;
};
print_settings settings;
// The dialog edits this copy, and settings takes it over only after OK, so Cancel leaves the last
// accepted choices as they were.
print_settings dialog_copy;

HFONT make_printer_font(int height, int weight) {
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, OEM_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DRAFT_QUALITY, VARIABLE_PITCH | FF_MODERN, "Modern");
}

// Makes the title and normal fonts, measures them on the printer and retries with a smaller size
// until the normal font is no taller than the first size asked for and no wider than width_limit.
// A width_limit of 0 means no width check. The results go into the same globals that the window's
// fonts use.
int tan_create_printer_fonts(HDC dc, int width_limit, int size) {
  const int limit = size;
  for (;;) {
    tan_delete_fonts();
    tan_title_font = make_printer_font(2 * size, 0);
    tan_normal_font = make_printer_font(size, 400);
    if (tan_title_font == nullptr || tan_normal_font == nullptr || size <= 0) {
      tan_message(TAN_S_NO_FONTS);
      return 0;
    }
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(dc, tan_normal_font);
    GetTextMetrics(dc, &tm);
    tan_normal_font_height = tm.tmHeight;
    tan_normal_font_width = std::max<int>(tm.tmAveCharWidth, 1);
    SelectObject(dc, tan_title_font);
    GetTextMetrics(dc, &tm);
    tan_title_font_height = tm.tmHeight;
    // The old font goes back into the device context before the next round, since a font must not
    // be deleted while it is selected.
    SelectObject(dc, old);
    const bool too_big = tan_normal_font_height > limit || (width_limit > 0 && tan_normal_font_width > width_limit);
    // Size 1 is accepted even when still too big, which ends the loop.
    if (!too_big || size <= 1) return 1;
    // Large sizes shrink by a sixteenth, such as 48 to 45, and sizes below 16 by one pixel, so the
    // loop needs few rounds yet does not skip small sizes.
    size -= size < 16 ? 1 : size / 16;
  }
}

// Picks a font size from the part of the matrix in use, then reports how many rows and columns one
// page holds with that font.
int tan_set_printer_fonts(HDC dc, int percent, int across, int header, int* rows_per_page, int* cols_per_page) {
  const int h = GetDeviceCaps(dc, HORZRES), v = GetDeviceCaps(dc, VERTRES);
  const int lines = header ? 6 : 4;
  const int twelve = tan_pixels_from_point(dc, 12);
  int width_limit = 0, size = 0;
  if (tan_analysis_mode == REGISTERED_PERFORMANCE) {
    size = twelve;
  } else if (tan_analysis_mode == DELAY_MATRIX || tan_analysis_mode == SETUP_HOLD_MATRIX) {
    const int w = std::max(tan_matrix_get_col_width(), 1);
    const int r = std::max(tan_matrix_row_extent_used, 1), c = std::max(tan_matrix_col_extent_used, 1);
    // Shares the scaled page width among the columns of one page plus three spare, then among the
    // characters of a column. With 2400 pixels, 50 percent, 11 columns, one page across and width
    // 8, that is 1200 / 13 = 92, then 92 / 8 = 11 pixels a character.
    width_limit = ((h * percent / 100) / ((c - 1) / across + 3)) / w;
    size = (v * percent / 100) / ((r - 1) / across + lines + 2);
    // Only two thirds of the row's share goes to the text, matching the row pitch of one and a
    // half text heights used for rows_per_page below.
    size = 2 * size / 3;
    // A small matrix on a single page is held to 12 points instead of being blown up, provided the
    // width limit is more than half that size.
    if (across == 1 && size > twelve && 2 * width_limit > twelve) size = twelve;
  } else {
    tan_internal_error(TAN_I_BAD_MODE);
    return 0;
  }
  // Must succeed before the page capacity is worked out, because that uses the measured font, not
  // the size requested. With 3000 pixels, six lines kept free and a height of 40, (3000 - 240) /
  // 60 gives 46 rows.
  if (!tan_create_printer_fonts(dc, width_limit, std::max(size, 1))) return 0;
  *rows_per_page = (v - lines * tan_normal_font_height) / std::max(3 * tan_normal_font_height / 2, 1);
  *cols_per_page = (h - 5 * tan_normal_font_width) / std::max(tan_normal_font_width * std::max(tan_matrix_get_col_width(), 1), 1);
  return 1;
}

// If the stored printer settings are refused, the user is told and the driver's defaults are
// tried. The result can still be null, and the caller must delete it.
HDC printer_dc() {
  DEVMODE devmode{};
  prt_get_current_printer_devmode(&devmode);
  HDC dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(), &devmode);
  if (dc != nullptr) return dc;
  tan_message(TAN_S_PRINTER_SETTINGS);
  return CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(), nullptr);
}

std::string netlist_path() {
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", ge_get_file_ext(kSnfFileType));
  return path;
}

// Prints one page with its header; a page that cannot be ended is reported and the job goes on.
void print_page(HDC dc, int page, int header) {
  // Saves the drawing state so that the origin shift below lasts for this page only; RestoreDC
  // with -1 undoes it.
  SaveDC(dc);
  int top = 0;
  if (header) {
    HGDIOBJ old = SelectObject(dc, tan_normal_font);
    prt_draw_page_header(dc, 0, 0, netlist_path().c_str(), page);
    SelectObject(dc, old);
    top = 2 * tan_normal_font_height;
    // Moves the origin below the header, so the painting code can go on drawing from 0. With a
    // text height of 40 the page body starts at 80.
    SetViewportOrgEx(dc, 0, top, nullptr);
  }
  const int bottom = tan_analysis_mode == REGISTERED_PERFORMANCE ? 15 * tan_normal_font_height
                                                                  : GetDeviceCaps(dc, VERTRES) - 2 * tan_normal_font_height + 2;
  // Overwrites the rectangle the window uses; tan_print saves it beforehand and puts it back.
  tan_analysis_rect = RECT{0, 0, GetDeviceCaps(dc, HORZRES), bottom};
  tan_paint(dc, nullptr);
  RestoreDC(dc, -1);
  const int ended = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  if (ended < 0) prt_process_print_errors(ended, 0);
}

void print_pages(HDC dc, int copies, int across, int header, int rows_per_page, int cols_per_page) {
  // Each copy is printed whole before the next, with page numbers starting again at 1. The abort
  // status is checked before each copy and each page.
  for (int copy = 0; copy < copies && !prt_get_print_abort_status(); ++copy) {
    int page = 1;
    for (int j = 0; j < across; ++j)
      for (int k = 0; k < across; ++k) {
        // Pages of a spread that would start beyond the used cells are skipped. With 10 columns a
        // page and 15 in use, the pages at 0 and 10 are printed and the one at 20 is not.
        const bool wanted = tan_analysis_mode == REGISTERED_PERFORMANCE ||
                            (k * cols_per_page < tan_matrix_col_extent_used && j * rows_per_page < tan_matrix_row_extent_used);
        if (!wanted || prt_get_print_abort_status()) continue;
        // Scrolls the matrix to the first cell of this page, which is how the shared painting code
        // comes to draw a different part each time.
        tan_matrix_set_origin(j * rows_per_page, k * cols_per_page);
        print_page(dc, page++, header);
      }
  }
}

// Lets only one of scale and spread be in force: the controls of the other are disabled and set
// back to a neutral value, 1 page or 100 percent. Registered performance allows neither.
void enable_print_dlg(HWND dialog) {
  const bool perf = tan_analysis_mode == REGISTERED_PERFORMANCE;
  const bool scale = IsDlgButtonChecked(dialog, kScale) == BST_CHECKED;
  for (int id : {kScale, kSpread}) EnableWindow(GetDlgItem(dialog, id), !perf);
  EnableWindow(GetDlgItem(dialog, kPercent), !perf && scale);
  EnableWindow(GetDlgItem(dialog, kPercentLabel), !perf && scale);
  EnableWindow(GetDlgItem(dialog, kPages), !perf && !scale);
  EnableWindow(GetDlgItem(dialog, kPagesLabel), !perf && !scale);
  if (perf || scale) SendDlgItemMessage(dialog, kPages, CB_SETCURSEL, 0, 0);
  if (perf || !scale) SendDlgItemMessage(dialog, kPercent, CB_SETCURSEL, 3, 0);
}

int choice_index(const int* choices, int count, int value) {
  for (int i = 0; i < count; ++i)
    if (choices[i] == value) return i;
  return 0;
}

bool dialog_ok(HWND dialog) {
  char text[130] = "";
  GetDlgItemText(dialog, kCopies, text, sizeof text);
  int copies = 0;
  char rest = 0;
  // The extra %c catches anything after the number: "3 " gives one conversion and passes, "3x"
  // gives two and is refused. Empty text converts nothing and is refused too.
  if (std::sscanf(text, "%d %c", &copies, &rest) != 1 || copies < 1 || copies > 99) {
    tan_message(TAN_S_BAD_COPIES, 1, 99);
    tan_select_and_set_focus(dialog, kCopies);
    return false;
  }
  dialog_copy.copies = copies;
  const auto percent = SendDlgItemMessage(dialog, kPercent, CB_GETCURSEL, 0, 0);
  const auto pages = SendDlgItemMessage(dialog, kPages, CB_GETCURSEL, 0, 0);
  // With nothing selected the combo box answers a negative index, which falls back to 100 percent
  // here and to one page below.
  dialog_copy.percent = tan_percent_of_page[percent >= 0 && percent < 4 ? percent : 3];
  dialog_copy.pages = kPageChoices[pages >= 0 && pages < 5 ? pages : 0];
  dialog_copy.page_header = IsDlgButtonChecked(dialog, kHeader) == BST_CHECKED ? 1 : 0;
  return true;
}

std::intptr_t print_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      ge_dlg_center_window(dialog);
      // The limit of 128 characters fits the 130-byte buffer in dialog_ok with its terminator.
      SendDlgItemMessage(dialog, kCopies, EM_LIMITTEXT, 128, 0);
      const std::string printer = std::string(prt_get_current_printer_type()) + " on " + prt_get_current_printer_port();
      SetDlgItemText(dialog, kPrinter, printer.c_str());
      SetDlgItemText(dialog, kCopies, std::to_string(dialog_copy.copies).c_str());
      CheckDlgButton(dialog, kHeader, dialog_copy.page_header ? BST_CHECKED : BST_UNCHECKED);
      // dialog_ok uses the selected index to look up the same array, so the items must stand in
      // array order. SendDlgItemMessage returns only when the message is handled, so the temporary
      // string lives long enough.
      for (int pages : kPageChoices)
        SendDlgItemMessage(dialog, kPages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(pages).c_str()));
      for (const int* p = tan_percent_of_page; *p != 0; ++p)
        SendDlgItemMessage(dialog, kPercent, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(*p).c_str()));
      SendDlgItemMessage(dialog, kPercent, CB_SETCURSEL, choice_index(tan_percent_of_page, 4, dialog_copy.percent), 0);
      SendDlgItemMessage(dialog, kPages, CB_SETCURSEL, choice_index(kPageChoices, 5, dialog_copy.pages), 0);
      CheckRadioButton(dialog, kScale, kSpread, dialog_copy.pages == 1 ? kScale : kSpread);
      // Has to follow the radio button and the selections, because it reads the one and may reset
      // the others.
      enable_print_dlg(dialog);
      tan_select_and_set_focus(dialog, kCopies);
      // FALSE tells Windows to leave the focus where it was just set by hand.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDOK || id == kOk2) {
        // A refused entry keeps the dialog open. The value 1 is what tan_print_dlg takes as
        // consent to print.
        if (dialog_ok(dialog)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (id == IDCANCEL || id == kCancel2) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kScale || id == kSpread) {
        enable_print_dlg(dialog);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

int tan_print_dlg(HWND parent) {
  if (!prt_is_printer_available()) return 0;
  dialog_copy = settings;
  if (ge_dialog_box(tan_current_instance, "TAN_PRINT_DLG", parent, print_dlg_proc) != 1) return 0;
  settings = dialog_copy;
  tan_print(settings.copies, settings.percent, static_cast<int>(std::lround(std::sqrt(settings.pages))), settings.page_header);
  return 1;
}

// Borrows the window's fonts, rectangle and matrix origin for the printer and gives them back at
// the end, whether or not the job succeeded. Each path returns copies, so the result does not tell
// whether anything was printed.
int tan_print(int copies, int percent, int pages_across, int page_header) {
  if (!prt_is_printer_available()) return copies;
  tan_printing = 1;
  const RECT saved_rect = tan_analysis_rect;
  int row_origin = 0, col_origin = 0;
  tan_matrix_get_origin(&row_origin, &col_origin);
  // The window fonts must go first, since the printer fonts are about to take the same globals;
  // tan_create_fonts rebuilds them below.
  tan_delete_fonts();
  HDC dc = printer_dc();
  if (dc != nullptr) {
    int rows = 0, cols = 0;
    if (tan_set_printer_fonts(dc, percent, pages_across, page_header, &rows, &cols)) {
      // The floor of 1 keeps the pages of a spread at different origins; with 0, j * rows would be
      // 0 for each j.
      rows = std::max(rows - 1, 1);
      cols = std::max(cols - 1, 1);
      prt_setup_abort_print(dc);
      prt_display_print_abort_dlg(tan_window, "Timing Analysis");
      char document[64];
      std::snprintf(document, sizeof document, "%s - %s", "Quellis", "Timing Analyzer");
      const int started = Escape(dc, STARTDOC, static_cast<int>(std::strlen(document) + 1), document, nullptr);
      if (started < 0) {
        prt_process_print_errors(started, 1);
        prt_end_abort_print(tan_window, dc, 0);
      } else {
        print_pages(dc, copies, pages_across, page_header, rows, cols);
        if (!prt_get_print_abort_status()) {
          Escape(dc, ENDDOC, 0, nullptr, nullptr);
          prt_end_abort_print(tan_window, dc, 1);
        } else {
          Escape(dc, ABORTDOC, 0, nullptr, nullptr);
        }
      }
    }
    DeleteDC(dc);
    tan_delete_fonts();
  }
  tan_analysis_rect = saved_rect;
  tan_matrix_set_origin(row_origin, col_origin);
  tan_create_fonts(tan_window);
  tan_printing = 0;
  if (tan_window != nullptr) InvalidateRect(tan_window, nullptr, TRUE);
  return copies;
}
