// The waveform printing module: its entries, its string table, the checks
// of the print dialog's choices, the page and scale arithmetic and the
// print job, whose pages the editor draws through its services.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "cprw/wpr_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "prtw/prt.h"

namespace {

// qls-string-table: module=59
const MwStringEntry kWprStrings[] = {
    {0, "Waveform Printing"},
    {1, "WPR"},
    {2, "\1SWPR2\2The range to print must lie within the file, from %s to %s, and end after it starts"},
    {3, "\1SWPR3\2The number of pages across must be from %d to %d"},
    {4, "\1SWPR4\2The number of pages down must be from %d to %d"},
    {5, "\1SWPR5\2The number of copies must be from %d to %d"},
    {7, "\1SWPR7\2The printer does not tell the size of its page"},
    {9, "\1SWPR9\2The printer's settings can't be used: its default settings are used instead"},
    {10, "\1IWPR10\2A printed page would start after its end"},
    {12, "\1IWPR12\2The time of a printed page is beyond 48 bits"},
    {13, "\1SWPR13\2The name columns leave no room for the waveforms on a page: print fewer pages across or "
         "the names on the first page only"},
};

// Each id packs the severity letter, the module number and the string's number: 0x53 is 'S', 0x3B
// is 59 and the low word is the entry in kWprStrings. A renumbered string needs its id changed
// too.
constexpr msg_id kRangeOutside = 0x533B0002;   // S 59/2: file start, file end
constexpr msg_id kPagesAcross = 0x533B0003;    // S 59/3: 1, 200
constexpr msg_id kPagesDown = 0x533B0004;      // S 59/4: 1, 200
constexpr msg_id kCopies = 0x533B0005;         // S 59/5: 1, 50
constexpr msg_id kNoPageSize = 0x533B0007;     // S 59/7
constexpr msg_id kBadSettings = 0x533B0009;    // S 59/9
constexpr msg_id kPageReversed = 0x493B000A;   // I 59/10
constexpr msg_id kBeyond48Bits = 0x493B000C;   // I 59/12
constexpr msg_id kNoRoomForWaves = 0x533B000D;  // S 59/13

constexpr int kMaxCopies = 50;
constexpr int kMaxPages = 200;
constexpr sca_time kMax48 = (sca_time{1} << 48) - 1;

// Any of the pointers may be null, as all are until the editor installs its services, so each call
// tests its pointer first.
wpr_editor_services services{};

// Opens the current printer with its stored settings. If that fails, the user is told and the
// driver's defaults are tried; the result can still be null. The caller owns the context and must
// release it with DeleteDC.
HDC printer_dc() {
  DEVMODE devmode{};
  prt_get_current_printer_devmode(&devmode);
  HDC dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(),
                    &devmode);
  if (dc != nullptr) return dc;
  msg_msg(0, kBadSettings);
  return CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(),
                  nullptr);
}

HFONT make_font(int height) {
  return CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 0, 3, 2, 1, 0x22, "Arial");
}

// The text after the last '/', or the whole path when it has none.
std::string base_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

}  // namespace

// The state of the one job at a time, shared by the dialog and the print code. The file times in
// it must be filled by wpr_read_file_times before wpr_print runs for the whole file.
wpr_state wpr{};

void wpr_register_strings() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("wpr"), kWprStrings);
}

// Splits the time into three 16-bit words, lowest first, as time_of in the dialog joins them. Bits
// above the 48th are dropped.
std::string wpr_time_text(sca_time t) {
  const bm_word words[3] = {static_cast<bm_word>(t), static_cast<bm_word>(t >> 16), static_cast<bm_word>(t >> 32)};
  char text[32] = "";
  bm_48_to_time(text, words, 5);
  return text;
}

// --- Module -----------------------------------------------------------------------------------------

int wpr_DllEntry() { return 1; }

int wpr_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 59, 0x8000, 0x8000, "wpr");
  return 1;
}

int wpr_qls_init(HWND frame, HWND, HINSTANCE instance) {
  wpr.mdi_frame_window = frame;
  wpr.dlg_instance = instance;
  wpr_register_strings();
  return 1;
}

// Copies the table, so the caller's struct need not live on. Null clears all the services; pages
// then come out with no more than their header.
void wpr_set_editor_services(const wpr_editor_services* s) { services = s != nullptr ? *s : wpr_editor_services{}; }

void wpr_setup_printer(HWND window) { prt_setup_printer(window); }

// --- Checks ---------------------------------------------------------------------------------------------

int wpr_check_entry(const wpr_dialogue_entry& e, sca_time file_start, sca_time file_end) {
  // The first failed check decides the answer, so an entry with several bad values is refused for
  // one at a time.
  if (e.copies < 1 || e.copies > kMaxCopies) return 5;
  const sca_time start = e.range_chosen ? e.from : file_start;
  const sca_time end = e.range_chosen ? e.to : file_end;
  // The end must lie strictly after the start, so an empty range is refused, and so is Entire File
  // for a file without length. For a file from 0 to 1000, 200 to 1000 passes and 200 to 1001 gives
  // 2.
  if (!(start < end) || start < file_start || end > file_end) return 2;
  if (e.pages_down < 1 || e.pages_down > kMaxPages) return 4;
  if (e.pages_across < 1 || e.pages_across > kMaxPages) return 3;
  return 0;
}

void wpr_report_check(int refused, sca_time file_start, sca_time file_end) {
  switch (refused) {
    case 5: msg_msg(0, kCopies, 1, kMaxCopies); break;
    case 2: msg_msg(0, kRangeOutside, wpr_time_text(file_start).c_str(), wpr_time_text(file_end).c_str()); break;
    case 4: msg_msg(0, kPagesDown, 1, kMaxPages); break;
    case 3: msg_msg(0, kPagesAcross, 1, kMaxPages); break;
    default: break;
  }
}

// With 10 rows on 3 pages down it gives 3 + 1 = 4, so the pages start at rows 1, 5 and 9 and the
// last has space left. A page count below 1 puts all rows on one page instead of dividing by zero.
int wpr_rows_per_page(int display_rows, int pages_down) {
  if (pages_down < 1) return display_rows;
  return display_rows / pages_down + (display_rows % pages_down != 0 ? 1 : 0);
}

// --- The job --------------------------------------------------------------------------------------------

namespace {

// Without the editor's service the height is two thirds of the pitch: a pitch of 66 gives 44.
int char_height(int pitch) {
  return services.get_char_height != nullptr ? services.get_char_height(pitch)
                                             : static_cast<std::int16_t>(2 * pitch / 3);
}

// The pages of every copy; 1 when no page failed.
int print_pages(HDC dc, HWND window, const wpr_dialogue_entry& e, sca_time start, sca_time end, int rows_per_page,
                int names_width, int width, const RECT& body, HFONT font, sca_time time_per_width, sca_time pixels) {
  const sca_time length = end - start;
  int page_number = 0;
  for (int copy = 0; copy < e.copies; ++copy) {
    // Each copy starts again at the range's start, while page_number runs on: with 2 pages across
    // and 3 down, the second copy begins at page 7.
    sca_time page_start = start, page_end = start;
    for (int j = 1; j <= e.pages_across; ++j) {
      const bool names = e.names_every_page || j == 1;
      for (int k = 1; k <= e.pages_down; ++k) {
        // A user's abort also answers 1, as it is no failure. The caller must ask for the abort
        // status again before it ends the document.
        if (prt_get_print_abort_status()) return 1;
        ++page_number;
        // The time range is worked out once per page across and kept for all the pages below it,
        // so that the rows of one column of pages line up in time.
        if (k == 1) {
          // A page with names shows less time at the same scale. With width 1000, names 100 wide
          // on the first page only, 2 pages across and a length of 3800, pixels is 1900: page one
          // shows 900 * 3800 / 1900 = 1800 and page two 2000.
          const int p = width - (names ? names_width : 0);
          if (j > 1) page_start = page_end;
          // The product is formed in 128 bits so it can't wrap before the division. p must be
          // positive, which wpr_print ensures by refusing a page narrower than its names.
          const unsigned __int128 wide = static_cast<unsigned __int128>(p) * length / (pixels == 0 ? 1 : pixels);
          // wide is tested by itself first, so the cast and the addition after it work on a value
          // that fits in 48 bits.
          if (wide > kMax48 || page_start + static_cast<sca_time>(wide) > kMax48) {
            msg_msg(0, kBeyond48Bits);
            return 0;
          }
          page_end = std::min(page_start + static_cast<sca_time>(wide), end);
          if (page_start > page_end) {
            msg_msg(0, kPageReversed);
            return 0;
          }
        }
        // Rows count from 1: with 4 rows per page, the third page down starts at row 9.
        const int first_row = 1 + (k - 1) * rows_per_page;
        wpr.frame = wpr_page_frame{page_start, page_end, first_row, rows_per_page};
        if (services.init_print_settings != nullptr)
          services.init_print_settings(window, dc, &body, &time_per_width, width);
        // The editor's service has just had the context, so the map mode and font are set again,
        // to paint in pixels and with the font the layout was measured with.
        SetMapMode(dc, MM_TEXT);
        SelectObject(dc, font);
        const int saved = SaveDC(dc);
        if (services.print_page != nullptr)
          services.print_page(window, dc, wpr.scf_handle, names ? 1 : 0, first_row, rows_per_page, &page_start,
                              &page_end);
        RestoreDC(dc, saved);
        // Removes any clip region still set on the context, which could otherwise cut off the
        // header above the body.
        SelectClipRgn(dc, nullptr);
        // The header goes on last, over whatever the page's painting left above its body.
        if (e.header) {
          SetMapMode(dc, MM_TEXT);
          SelectObject(dc, font);
          prt_draw_page_header(dc, body.left, 2, base_name(wpr.scf_filename.c_str()).c_str(), page_number);
        }
        const int ended = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        if (ended < 0) {
          prt_process_print_errors(ended, 0);
          return 0;
        }
        SetMapMode(dc, MM_TEXT);
        SelectObject(dc, font);
      }
    }
  }
  return 1;
}

}  // namespace

// Takes the choices as they are, without calling wpr_check_entry. Each exit after printer_dc has
// given a context must delete it, and once the font is made, the single path at the end releases
// everything.
int wpr_print(HWND window, sca_handle scf_handle, const char* file_name, int display_rows,
              const wpr_dialogue_entry& e) {
  wpr_register_strings();
  wpr.hwnd = window;
  wpr.scf_handle = scf_handle;
  wpr.scf_filename = file_name != nullptr ? file_name : "";
  wpr.display_lines = display_rows;
  wpr.entry = e;
  const sca_time start = e.range_chosen ? e.from : wpr.file_start;
  const sca_time end = e.range_chosen ? e.to : wpr.file_end;
  if (!prt_is_printer_available()) return 0;
  HDC dc = printer_dc();
  if (dc == nullptr) return 0;
  POINT size{}, offset{};
  // An answer of zero or less means the driver can't do the escape; without the page size and
  // offset no layout is possible.
  if (Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size) <= 0 || Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset) <= 0) {
    msg_msg(0, kNoPageSize);
    DeleteDC(dc);
    return 0;
  }
  // The unprintable offset is taken off on both sides: 2550 pixels with an offset of 75 leave
  // 2400.
  const int width = size.x - 2 * offset.x, height = size.y - 2 * offset.y;
  SetMapMode(dc, MM_TEXT);
  // At least one row, so that the divisions below hold even for a document with no rows.
  int rows_per_page = std::max(wpr_rows_per_page(display_rows, e.pages_down), 1);
  // The page is divided into five pitches more than its rows. A height of 3000 with 25 rows gives
  // a pitch of 100, a font height of 66 by the fallback rule.
  int font_height = char_height(height / (rows_per_page + 5));
  // With one page down, few rows would make a huge font, so its height is capped at that of 45
  // pitches per page. In the example above the cap is 44, and the page is then given 3000 / 44 - 5
  // = 63 rows.
  if (e.pages_down == 1) {
    const int limit = char_height(height / 45);
    if (font_height > limit) {
      font_height = std::max(limit, 1);
      rows_per_page = std::max(height / font_height - 5, 1);
    }
  }
  HFONT font = make_font(std::max(font_height, 1));
  // The font must be selected before the metrics are read, as they describe the context's current
  // font.
  HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int label = 0, name = 0, type = 0;
  if (services.get_dsp_width != nullptr) services.get_dsp_width(window, &label, &name, &type);
  // The name columns in pixels, from the average character width: 10 pixels with 20 name and 6
  // type characters give 10 * 30 + 4 = 304.
  const int names_width = tm.tmAveCharWidth * (4 + name + type) + 4;
  const long long pixels =
      static_cast<long long>(width) * e.pages_across - static_cast<long long>(names_width) * (e.names_every_page ? e.pages_across : 1);
  int ok = 0;
  // The total alone isn't enough: 3 pages 300 wide with 304 pixels of names on the first leave 596
  // in total, yet the first page has no room.
  if (pixels <= 0 || width - names_width <= 0) {
    // A page must keep room for waveforms beside the names.
    msg_msg(0, kNoRoomForWaves);
  } else if (end < start) {
    msg_msg(0, kBeyond48Bits);
  } else {
    const sca_time length = end - start;
    // The time a full page width would cover at the job's scale, names area included: 3800 * 1000
    // / 1900 = 2000. It is passed to the editor's services; print_pages works out each page's own
    // span from pixels.
    const sca_time time_per_width =
        static_cast<sca_time>(static_cast<unsigned __int128>(length) * static_cast<unsigned>(width) / static_cast<unsigned long long>(pixels));
    wpr.scale = wpr_scale{static_cast<sca_time>(pixels), length, time_per_width, width};
    const std::string document = base_name(wpr.scf_filename.c_str());
    prt_setup_abort_print(dc);
    prt_display_print_abort_dlg(window, document.c_str());
    // The length passed counts the terminating null of the document name.
    const int started = Escape(dc, STARTDOC, static_cast<int>(document.size() + 1), document.c_str(), nullptr);
    if (started < 0) {
      prt_process_print_errors(started, 1);
      prt_end_abort_print(window, dc, 0);
    } else {
      const int text_height = tm.tmHeight;
      RECT body{0, 0, width, height};
      // Leaves a strip of one and a half text heights above the body for the header: 60 pixels for
      // a text height of 40.
      body.top += text_height * 3 / 2;
      ok = print_pages(dc, window, e, start, end, rows_per_page, names_width, width, body, font, time_per_width,
                       static_cast<sca_time>(pixels));
      if (ok && !prt_get_print_abort_status()) {
        Escape(dc, ENDDOC, 0, nullptr, nullptr);
        prt_end_abort_print(window, dc, 1);
      } else if (!ok) {
        // A failed page discards the document instead of ending it.
        Escape(dc, ABORTDOC, 0, nullptr, nullptr);
        prt_end_abort_print(window, dc, 0);
      }
    }
  }
  // The old font goes back first, because a font can't be deleted while it is selected into a
  // context.
  SelectObject(dc, old_font);
  DeleteObject(font);
  DeleteDC(dc);
  return ok;
}

// Each begun read is ended whether or not the information could be fetched. The stored times
// change only on success.
int wpr_read_file_times(sca_handle scf_handle) {
  scf_info info{};
  if (sca_begin_read(scf_handle) != SCA_OK) return 0;
  const bool read = sca_get_scf_info(scf_handle, &info) == SCA_OK;
  sca_end_read(scf_handle);
  if (!read) return 0;
  wpr.file_start = info.start_time;
  wpr.file_end = info.end_time;
  return 1;
}

// Ignores the given start and end: a default entry means the whole file, whose times must
// therefore be read first.
int wpr_no_dlg_print(HWND window, sca_handle scf_handle, const char* file_name, int display_rows, const sca_time*,
                     const sca_time*) {
  if (!wpr_read_file_times(scf_handle)) return 0;
  return wpr_print(window, scf_handle, file_name, display_rows, wpr_dialogue_entry{});
}
