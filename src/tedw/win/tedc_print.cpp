// Printing a text window's document, or its text selection, on the current
// printer: the Print dialog (copies, quality, text size, page header,
// selection) and the print run, one job per copy, lines wrapped at word
// boundaries, pages broken when full and at page-break marks, an optional
// header line on every page.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_print.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"
#include "tedw/win/tedc_internal.h"

namespace {

// Prints a document by wrapping its lines onto pages of a printer device context, one job per
// copy. The dialog edits ted_print_info; OK, or the run without a dialog, brings ted_print_options
// into line before print() starts. print() finds its window through ted_main_hwnd, which the entry
// function sets first, and calls print_copy per copy. print_copy hands a page_run to print_all or
// print_selected, which feed print_line and call new_page when it reports a full page. Switches
// and copy count are read again from the configuration at each use, so a change has to be written
// there to last.
constexpr const char* kSection = "Text Editor";
// Differs from kDraw only by DT_CALCRECT, which makes DrawText compute the rectangle without
// drawing. The other flags have to stay equal, or the measured wrapping would no longer match the
// drawn one.
constexpr UINT kMeasure = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXTERNALLEADING | DT_NOCLIP;
constexpr UINT kDraw = DT_WORDBREAK | DT_NOPREFIX | DT_EXTERNALLEADING | DT_NOCLIP;

struct print_options {
  std::uint16_t copies = 1;
  std::int16_t text_size = 0;
  int page_header = 0;
  int selected_text = 0;
  int proof_quality = 1;
};
// The first holds the dialog's working values, the second those that print_copy and select_font
// read for size, quality and selection. OK copies the first over the second; Cancel copies the
// second back.
print_options ted_print_info, ted_print_options;

// height is negative, in device units, which makes CreateFont match the character height rather
// than the cell height. width 0 lets it choose a width by the font's aspect ratio.
struct print_size {
  std::int16_t height, width, points;
};
std::vector<print_size> ted_print_text_size;
HWND ted_main_hwnd = nullptr;

// An "ON"/"OFF" key read into a flag; anything else leaves it.
void read_switch(const char* key, int* flag) {
  // An absent key keeps the flag's current value, so the default in memory holds until something
  // is configured.
  const char* value = ge_get_app_cfg(kSection, key);
  if (value == nullptr) return;
  if (strcasecmp(value, "ON") == 0)
    *flag = 1;
  else if (strcasecmp(value, "OFF") == 0)
    *flag = 0;
}

int page_header_flag() {
  read_switch("TED_PRINT_PAGE_HEADER", &ted_print_info.page_header);
  return ted_print_info.page_header;
}
int proof_quality_flag() {
  read_switch("TED_PRINT_QUALITY", &ted_print_info.proof_quality);
  return ted_print_info.proof_quality;
}
// Writes both places, because proof_quality_flag puts the configured value over the one in memory.
void set_proof_quality(int flag) {
  ted_print_info.proof_quality = flag;
  ge_put_app_cfg(kSection, "TED_PRINT_QUALITY", flag != 0 ? "ON" : "OFF");
}
// A missing or unreadable entry keeps the count in memory. Counts out of range become 1, so "1000"
// and "-3" both give 1, while "0" stays 0 and makes print() run no copy.
std::uint16_t copies() {
  if (const char* value = ge_get_app_cfg(kSection, "TED_PRINT_COPIES")) {
    int n = 0;
    if (std::sscanf(value, "%d", &n) == 1)
      ted_print_info.copies = n > 999 || n < 0 ? 1 : static_cast<std::uint16_t>(n);
  }
  return ted_print_info.copies;
}
void set_copies(unsigned n) {
  // Narrowed to 16 bits before it is written, so memory and configuration hold the same number.
  // The limit of 999 is applied later, when copies() reads it back.
  ted_print_info.copies = static_cast<std::uint16_t>(n);
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(ted_print_info.copies));
  ge_put_app_cfg(kSection, "TED_PRINT_COPIES", text);
}
int wanted_text_size() {
  // -1 marks an absent or unreadable entry. It fails the range check as 101 does, and the size
  // then comes from the window's own font, or is 10 when the window has no record.
  int n = -1;
  if (const char* value = ge_get_app_cfg(kSection, "TED_PRINT_TEXT_SIZE")) std::sscanf(value, "%d", &n);
  if (n < 0 || n > 100) {
    const ted_window_record* r = ted_c_rec(ted_main_hwnd);
    n = r != nullptr ? ted_d_text_get_font_size(r->dsp_id) : 10;
  }
  return n;
}

const ted_window_record* printed() { return ted_c_rec(ted_main_hwnd); }

// Tries the printer with its current settings first, then with the driver's defaults. With report
// nonzero the user gets message 46 before the second try and 45 when that fails too. The result
// may be null; otherwise the caller owns the context and must delete it.
HDC printer_dc(int report) {
  DEVMODE devmode{};
  prt_get_current_printer_devmode(&devmode);
  HDC dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(),
                    prt_get_current_printer_port(), &devmode);
  if (dc != nullptr) return dc;
  if (report != 0) ted_u_err_ask_user(46);
  dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(),
                prt_get_current_printer_port(), nullptr);
  if (dc == nullptr && report != 0) ted_u_err_ask_user(45);
  return dc;
}

void setup_text_sizes() {
  ted_print_text_size.clear();
  const ted_window_record* r = printed();
  HDC dc = printer_dc(0);
  if (dc != nullptr && r != nullptr) {
    SetMapMode(dc, MM_TEXT);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    char size[16];
    while (ted_d_text_get_next_font_size(r->dsp_id, size) != 0) {
      // Entries beyond 30 are skipped rather than ending the loop, so the enumeration still runs
      // until it returns 0.
      if (ted_print_text_size.size() >= 30) continue;
      const int points = std::atoi(size);
      // A point is 1/72 inch: 10 points at 300 dots per inch give 10 * 300 / 72 = 41, stored as
      // -41.
      ted_print_text_size.push_back(
          print_size{static_cast<std::int16_t>(-(points * dpi / 72)), 0, static_cast<std::int16_t>(points)});
    }
  }
  if (dc != nullptr) DeleteDC(dc);
  // Without sizes the run falls back to the device's default font, and the configuration has to
  // say so too, or the next read would turn proof quality on again.
  if (ted_print_text_size.empty()) set_proof_quality(0);
  int chosen = 0;
  if (!ted_print_text_size.empty()) {
    const int wanted = wanted_text_size();
    int best = -1;
    // Takes the nearest listed size; on a tie the earlier entry stays. Wanting 11 from 8, 10 and
    // 12 gives 10, since 12 is no closer.
    for (const print_size& s : ted_print_text_size) {
      const int distance = std::abs(s.points - wanted);
      if (best < 0 || distance < best) best = distance, chosen = s.points;
    }
  }
  ted_print_info.text_size = static_cast<std::int16_t>(chosen);
  ted_print_options.text_size = static_cast<std::int16_t>(chosen);
}

// One copy's page state.
struct page_run {
  HDC dc = nullptr;
  HFONT font = nullptr;
  int width = 0, height = 0;
  // The column and row steps in device units, set by select_font; margins and page limits are
  // multiples of them.
  int w = 0, h = 0;
  int y = 0;
  std::uint16_t page = 1;
  // Goes false when a page could not be ejected. print_all stops on it, and print_copy then aborts
  // the job.
  bool ejected_ok = true;
  // Whether the current page has had a line, so that the end of the run ejects a partly filled
  // page but no blank one.
  bool has_output = false;
  bool header = false;  // the header flag as the copy began
  std::string file_name;
};

// Called before the first line and again after each ejected page, since a new page can reset what
// is selected into the context.
void select_font(page_run& run) {
  if (ted_print_options.proof_quality != 0 && run.font != nullptr) {
    SetMapMode(run.dc, MM_TEXT);
    SelectObject(run.dc, run.font);
  } else {
    SelectObject(run.dc, GetStockObject(DEVICE_DEFAULT_FONT));
  }
  // Zeroed, so that w and h both come out as 1 if GetTextMetrics fails. With a height of 40 and no
  // external leading, h is 40 + 4 = 44.
  TEXTMETRIC tm{};
  GetTextMetrics(run.dc, &tm);
  run.w = tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 1;
  // A font without external leading would set an underscore on the last
  // row of its line right above the next line's accents: lines keep at
  // least a tenth of the font's height (and a pixel) between them.
  run.h = tm.tmHeight + std::max<int>(tm.tmExternalLeading, std::max<int>(1, tm.tmHeight / 10));
  if (run.h <= 0) run.h = 1;
}

// Leaves y at 3 * h, the row where a page without a header begins too, so switching the header on
// does not move the text.
void draw_header(page_run& run) {
  run.y = run.h;
  prt_draw_page_header(run.dc, 2 * run.w, run.y, run.file_name.c_str(), run.page);
  run.y += 2 * run.h;
}

bool new_page(page_run& run) {
  const int result = Escape(run.dc, NEWFRAME, 0, nullptr, nullptr);
  if (result < 0) {
    prt_process_print_errors(result, 0);
    run.ejected_ok = false;
    return false;
  }
  ++run.page;
  run.has_output = false;
  select_font(run);
  return true;
}

// Prints one line; true when the page is full.
bool print_line(page_run& run, const std::string& text, bool new_page_flag) {
  // The text keeps two columns free on each side and three rows at the bottom. A true result only
  // reports the full page: the caller has to eject it and pass new_page_flag with the next line.
  const int x = 2 * run.w, usable = run.width - 4 * run.w;
  const int bottom = run.height - 3 * run.h;
  if (new_page_flag) {
    run.y = 3 * run.h;
    if (run.header) draw_header(run);
  }
  run.has_output = true;
  const long wide = static_cast<long>(text.size()) * run.w;
  if (usable > 0 && wide > usable) {
    // Rounded up: 200 characters of 10 units are 2000, and with 900 usable that is (2000 + 899) /
    // 900 = 3 rows. y later advances by these rows, not by the measured height.
    const int rows = static_cast<int>((wide + usable - 1) / usable);
    RECT measured{x, run.y, x + usable, run.y + rows * run.h};
    DrawText(run.dc, text.c_str(), static_cast<int>(text.size()), &measured, kMeasure);
    // A wrapped line that would reach the bottom goes to the next page as a whole, which is why it
    // is measured before it is drawn.
    if (run.y + (measured.bottom - measured.top) >= bottom) {
      if (new_page(run)) {
        run.y = 3 * run.h;
        if (run.header) draw_header(run);
        run.has_output = true;
      }
    }
    RECT box{x, run.y, x + usable, run.y + rows * run.h};
    DrawText(run.dc, text.c_str(), static_cast<int>(text.size()), &box, kDraw);
    run.y += rows * run.h;
  } else {
    TextOut(run.dc, x, run.y, text.c_str(), static_cast<int>(text.size()));
    run.y += run.h;
  }
  if (run.y >= bottom) {
    run.y = 3 * run.h;
    return true;
  }
  return false;
}

std::string expanded(const ted_window_record& r, const char* line) {
  std::vector<char> buffer(4001 + 17 + 16);
  ted_d_map_tab_expand(r.dsp_id, line, buffer.data());
  return buffer.data();
}

void print_all(page_run& run, const ted_window_record& r) {
  bool fresh = true;
  const std::int32_t lines = ted_b_get_max_lines(r.db_id);
  for (std::int32_t n = 1; n <= lines && run.ejected_ok; ++n) {
    const char* line = ted_b_get_line(r.db_id, static_cast<std::uint32_t>(n));
    if (line == nullptr) {
      ted_u_err_ask_user(51);
      continue;
    }
    std::string rest = line;
    for (;;) {
      // Either byte ends the page where it stands: "ab", 0x0C, "cd" prints "ab", ejects the page
      // and prints "cd" at the top of the next one.
      const std::size_t mark = rest.find_first_of(std::string("\x0C\xA7", 2));
      const std::string part = rest.substr(0, mark);
      bool full = print_line(run, expanded(r, part.c_str()), fresh);
      fresh = false;
      if (mark != std::string::npos) full = true;
      if (full) {
        // The failed ejection has cleared ejected_ok, so leaving this loop ends the outer one as
        // well.
        if (!new_page(run)) break;
        fresh = true;
      }
      if (mark == std::string::npos) break;
      rest = rest.substr(mark + 1);
    }
  }
  if (run.ejected_ok && run.has_output) new_page(run);
}

void print_selected(page_run& run, const ted_window_record& r) {
  ted_point a{}, f{};
  ted_b_get_anchor_point(r.db_id, &a);
  ted_b_get_free_point(r.db_id, &f);
  // The free point lies before the anchor when the selection was made backwards; the loop needs a
  // as the earlier point.
  if (f.line < a.line || (f.line == a.line && f.col < a.col)) std::swap(a, f);
  bool fresh = true;
  for (std::int32_t n = a.line; n <= f.line; ++n) {
    const char* line = ted_b_get_line(r.db_id, static_cast<std::uint32_t>(n));
    if (line == nullptr) {
      ted_u_err_ask_user(51);
      continue;
    }
    std::string text = line;
    // Characters outside the selection become spaces so that the rest keeps its columns; tabs stay
    // because the expansion depends on them. The end column is exclusive: a at 3 and f at 6 on one
    // line leave columns 3, 4 and 5.
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto col = static_cast<std::int32_t>(i) + 1;
      const bool before = n == a.line && col < a.col, after = n == f.line && col >= f.col;
      if ((before || after) && text[i] != '\t') text[i] = ' ';
    }
    if (print_line(run, expanded(r, text.c_str()), fresh)) {
      new_page(run);
      fresh = true;
    } else {
      fresh = false;
    }
  }
  if (run.has_output) new_page(run);
}

int print_copy(HDC dc, const ted_window_record& r) {
  page_run run;
  run.dc = dc;
  run.header = page_header_flag() != 0;
  const char* name = ted_b_get_filename(r.db_id);
  const char* slash = name != nullptr ? std::strrchr(name, '/') : nullptr;
  run.file_name = slash != nullptr ? slash + 1 : (name != nullptr ? name : "");
  std::int16_t height = 0, width = 0;
  // When no entry matches, height stays 0 and CreateFont uses its default height.
  for (const print_size& s : ted_print_text_size)
    if (s.points == ted_print_options.text_size) {
      height = s.height, width = s.width;
      break;
    }
  const char* face = ted_d_text_get_font_name(r.dsp_id);
  run.font = CreateFont(height, width, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0x31, face != nullptr ? face : "");
  prt_setup_abort_print(dc);
  prt_display_print_abort_dlg(ted_main_hwnd, run.file_name.c_str());
  const int started =
      Escape(dc, STARTDOC, static_cast<int>(run.file_name.size() + 1), run.file_name.c_str(), nullptr);
  int result = 0;
  if (started < 0) {
    prt_process_print_errors(started, 1);
    prt_end_abort_print(ted_main_hwnd, dc, 0);
  } else {
    // Comes before y is set, because 3 * h needs the row height that select_font computes.
    select_font(run);
    SetMapMode(dc, MM_TEXT);
    run.width = GetDeviceCaps(dc, HORZRES);
    run.height = GetDeviceCaps(dc, VERTRES);
    run.y = 3 * run.h;
    // The selected-text choice of an earlier dialog prints the whole text
    // when nothing is selected now.
    if (ted_print_options.selected_text != 0 && ted_b_get_insert_mode(r.db_id) == 1)
      print_selected(run, r);
    else
      print_all(run, r);
    result = run.ejected_ok ? 1 : 0;
    // The job is completed only if its pages were ejected and the print was not aborted; otherwise
    // ABORTDOC ends it.
    if (result == 1 && prt_get_print_abort_status() == 0)
      Escape(dc, ENDDOC, 0, nullptr, nullptr);
    else
      Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    prt_end_abort_print(ted_main_hwnd, dc, result);
  }
  // A font must not be deleted while it is selected into a context, and this context still serves
  // the next copy, so a stock font takes its place first.
  SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  if (run.font != nullptr) DeleteObject(run.font);
  return result;
}

int print() {
  const ted_window_record* r = printed();
  if (r == nullptr) return 0;
  const unsigned count = copies();
  HDC dc = printer_dc(1);
  if (dc == nullptr) return 1;
  int result = 1;
  // The copies share one device context; a copy that returns 0 ends the series.
  for (unsigned i = 0; i < count && result == 1; ++i) result = print_copy(dc, *r);
  DeleteDC(dc);
  return result;
}

bool text_selected() {
  const ted_window_record* r = printed();
  return r != nullptr && ted_b_get_insert_mode(r->db_id) == 1;
}

void select_size(HWND dialog) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", ted_print_info.text_size);
  // The search starts before the first entry and compares whole texts, so "1" cannot match "10".
  // With no match the first entry is selected.
  LRESULT index = SendDlgItemMessage(dialog, 385, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(dialog, 385, CB_SETCURSEL, index >= 0 ? static_cast<WPARAM>(index) : 0, 0);
}

std::intptr_t print_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    char text[300];
    std::snprintf(text, sizeof text, "%s on %s", prt_get_current_printer_type(),
                  prt_get_current_printer_port());
    SetDlgItemText(dialog, 381, text);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(copies()));
    SetDlgItemText(dialog, 383, text);
    // Has to run before the quality is read below, because an empty size list turns proof quality
    // off.
    setup_text_sizes();
    for (const print_size& s : ted_print_text_size) {
      std::snprintf(text, sizeof text, "%d", s.points);
      SendDlgItemMessage(dialog, 385, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    const bool proof = proof_quality_flag() != 0;
    CheckDlgButton(dialog, 391, proof ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 390, proof ? BST_UNCHECKED : BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, 384), proof ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, 385), proof ? TRUE : FALSE);
    if (proof) select_size(dialog);
    if (ted_print_text_size.empty()) EnableWindow(GetDlgItem(dialog, 391), FALSE);
    CheckDlgButton(dialog, 387, page_header_flag() != 0 ? BST_CHECKED : BST_UNCHECKED);
    const bool selected = text_selected();
    CheckDlgButton(dialog, 388, selected ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, 389, selected ? BST_UNCHECKED : BST_CHECKED);
    if (!selected) EnableWindow(GetDlgItem(dialog, 388), FALSE);
    ted_print_info.selected_text = selected ? 1 : 0;
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wparam);
  switch (id) {
    case 383:
      if (HIWORD(wparam) == EN_KILLFOCUS) {
        char text[16] = "";
        GetDlgItemText(dialog, 383, text, sizeof text);
        set_copies(static_cast<unsigned>(std::strtoul(text, nullptr, 10)));
      }
      return 1;
    case 385:
      if (HIWORD(wparam) == CBN_SELCHANGE) {
        char text[8] = "";
        const LRESULT index = SendDlgItemMessage(dialog, 385, CB_GETCURSEL, 0, 0);
        if (index >= 0)
          SendDlgItemMessage(dialog, 385, CB_GETLBTEXT, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(text));
        ted_print_info.text_size = static_cast<std::int16_t>(std::atoi(text));
        ge_put_app_cfg(kSection, "TED_PRINT_TEXT_SIZE", text);
      }
      return 1;
    case 387:
      // Flips the configured value and writes the result back at once; page_header_flag would
      // otherwise put the old value back on its next call.
      ted_print_info.page_header = page_header_flag() != 0 ? 0 : 1;
      ge_put_app_cfg(kSection, "TED_PRINT_PAGE_HEADER", ted_print_info.page_header != 0 ? "ON" : "OFF");
      CheckDlgButton(dialog, 387, ted_print_info.page_header != 0 ? BST_CHECKED : BST_UNCHECKED);
      return 1;
    case 388:
    case 389:
      ted_print_info.selected_text = id == 388 ? 1 : 0;
      CheckDlgButton(dialog, 388, id == 388 ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, 389, id == 389 ? BST_CHECKED : BST_UNCHECKED);
      return 1;
    case 390:
    case 391: {
      const bool proof = id == 391;
      // Choosing the quality already set changes nothing, so the size selection is not reset.
      if ((proof_quality_flag() != 0) == proof) return 1;
      set_proof_quality(proof ? 1 : 0);
      CheckDlgButton(dialog, 390, proof ? BST_UNCHECKED : BST_CHECKED);
      CheckDlgButton(dialog, 391, proof ? BST_CHECKED : BST_UNCHECKED);
      EnableWindow(GetDlgItem(dialog, 384), proof ? TRUE : FALSE);
      EnableWindow(GetDlgItem(dialog, 385), proof ? TRUE : FALSE);
      if (proof)
        select_size(dialog);
      else
        SendDlgItemMessage(dialog, 385, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      return 1;
    }
    case IDOK: {
      char text[16] = "";
      // Read here again, because OK by the Enter key leaves the focus in the field and sends no
      // EN_KILLFOCUS.
      GetDlgItemText(dialog, 383, text, sizeof text);
      set_copies(static_cast<unsigned>(std::strtoul(text, nullptr, 10)));
      ted_print_options = ted_print_info;
      EndDialog(dialog, 1);
      // Runs before the dialog procedure returns, so dialog_active stays 1 during the print and
      // on_char takes no typing meanwhile.
      print();
      return 1;
    }
    case IDCANCEL:
      ted_print_info = ted_print_options;
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void ted_c_file_print(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  r->dialog_active = 1;
  ted_main_hwnd = window;
  if (prt_is_printer_available() != 0)
    ge_dialog_box(ted_current_instance, "TED_DLG_PRINT",
                  ted_mdi_frame_window != nullptr ? ted_mdi_frame_window : window, print_dlg_proc);
  // Looked up afresh, since messages handled during the dialog can have destroyed the window and
  // its record.
  if (ted_window_record* after = ted_c_rec(window)) after->dialog_active = 0;
}

void ted_c_file_no_dlg_print(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || prt_is_printer_available() == 0) return;
  r->dialog_active = 1;
  ted_main_hwnd = window;
  // Both calls are made for their side effect of loading the configured switches into
  // ted_print_info.
  page_header_flag();
  proof_quality_flag();
  ted_print_options.page_header = ted_print_info.page_header;
  ted_print_options.proof_quality = ted_print_info.proof_quality;
  setup_text_sizes();
  // Copied a second time, because setup_text_sizes turns the quality off when it finds no sizes.
  ted_print_options.proof_quality = ted_print_info.proof_quality;
  print();
  if (ted_window_record* after = ted_c_rec(window)) after->dialog_active = 0;
}
