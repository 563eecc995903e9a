// The display instance record and the list that holds them, shared by the
// display layer's sources and its tests.
#pragma once

#include <cstdint>
#include <vector>

#include "mw/mw_windows.h"
#include "tedw/dsp/tedd.h"
#include "tedw/ted_internal.h"

struct ted_dsp_inst {
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  HWND scroll_timer_wnd = nullptr;
  int ok_to_draw = 0;
  HWND hscroll_wnd = nullptr;
  HWND vscroll_wnd = nullptr;
  HWND pos_wnd = nullptr;
  HWND gap_wnd = nullptr;
  HWND margin_wnd = nullptr;
  HWND insert_wnd = nullptr;
  ted_point log_win_size{1, 1};  // {columns, lines} of whole cells
  ted_point log_win_ref{1, 1};   // {left screen column, top line}
  ted_point pointer{1, 1};
  POINT phy_win_size{0, 0};  // right and bottom of the text area
  POINT view_pointer{0, 0};
  int syntax_timer_on = 0;
  int syntax_coloring = 0;
  // One row per window line and one more, TED_COLOR_COLUMNS bytes each.
  // The rows are counted in 32 bits: a window may be taller than 254 lines.
  std::int32_t color_rows = 0;
  std::int32_t color_columns = 0;
  std::vector<unsigned char> color_table;
  int cursor_state = 1;
  int scroll = 0;
  int tab_space = 4;
  HFONT font_handle = nullptr;
  char font_name[32] = {};
  int font_size = 10;
  int font_type = 1;
  int char_width = 8;
  int char_height = 16;
  ted_doc_id db_id = 0;
  ted_err_id err_id = 0;
  std::uint32_t full_paints = 0;
  bool live = false;
  std::uint16_t next = 0;
};

// Slot 0 is never used; ids index the list.
ted_dsp_inst* ted_d_dsp(ted_dsp_id dsp);  // null (reported) for no live display
// Walks the live displays showing the document, in creation order.
std::vector<ted_dsp_id> ted_d_shared(ted_dsp_id dsp);
std::int32_t ted_d_lines(const ted_dsp_inst& d);
std::int32_t ted_d_max_col(const ted_dsp_inst& d);

// The face table's steps, for the tests: the enumeration's callback and
// the end of the table ("Fixedsys" and "Courier" added, the menu order).
int ted_d_text_save_avail_fonts(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data);
void ted_d_text_finish_face_table();
