// What the display layer's units share and no other module sees: the time
// arithmetic every mapping goes through, the geometry of a row, and the
// silent read lock that painting takes.
#pragma once

#include <cstdint>

#include "wedw/wed_dsp.h"
#include "wedw/wed_wave.h"
#include "wedw/wed_wnd.h"

// ---------------------------------------------------------------------------
// Time arithmetic.  Times are 48-bit counts of 0.1 ns; products are formed
// wide before dividing (the 96 bits of the multi-word arithmetic fit in 128)
// and quotients are truncated; a pixel count or a small factor enters as a
// 16-bit word (modulo 65536).  A divisor of 0 is taken as 1: no view of a
// degenerate file divides by zero.
// ---------------------------------------------------------------------------

namespace wed_time {

using wide = unsigned __int128;

inline sca_time t48(wide v) { return static_cast<sca_time>(v) & SCA_TIME_MAX; }
inline std::uint16_t w16(long long v) { return static_cast<std::uint16_t>(v); }
inline sca_time guard(sca_time d) { return d == 0 ? 1 : d; }

// (a * b) / c, truncated, low 48 bits.
inline sca_time mul_div(sca_time a, sca_time b, sca_time c) {
  return t48(static_cast<wide>(a) * b / guard(c));
}
// a + b, and whether it passed 48 bits.
inline sca_time add(sca_time a, sca_time b, bool* overflow = nullptr) {
  const wide s = static_cast<wide>(a) + b;
  if (overflow != nullptr) *overflow = s > SCA_TIME_MAX;
  return t48(s);
}
// a - b, and whether it went below zero (the result then wraps at 48 bits).
inline sca_time sub(sca_time a, sca_time b, bool* borrow = nullptr) {
  if (borrow != nullptr) *borrow = b > a;
  return (a - b) & SCA_TIME_MAX;
}
inline sca_time tmin(sca_time a, sca_time b) { return a < b ? a : b; }
inline sca_time tmax(sca_time a, sca_time b) { return a > b ? a : b; }

}  // namespace wed_time

// ---------------------------------------------------------------------------
// Shared helpers of the display units
// ---------------------------------------------------------------------------

// The level band of a row: level 1 at top, 0 at bottom, Z at mid (nodes) or
// the box middle (groups and state machines).
struct wed_row_band {
  int top;
  int bottom;
  int mid;
};
wed_row_band wed_d_row_band(wed_dsp_inst* dsp_id, int row);
wed_row_band wed_d_box_band(wed_dsp_inst* dsp_id, int row);

// The column of t as the middle of the view maps it: find_x_coord's, but
// not held at the area's left edge (the view's start and the first pixel's
// time fall in the column before it) and a few columns past either edge
// for far times.  Waveforms drawn from their segments' and boxes' own ends
// through it, cut to the area, draw each column as mid-view.
int wed_d_column(wed_dsp_inst* dsp_id, sca_time t);
// wed_d_column with the view's geometry read once: a walk that maps many
// times of one drawing (the layout does not change while it draws) takes
// the same columns without reading the layout again for each.
struct wed_column_map {
  int left = 0, right = 0;
  unsigned __int128 px = 0, scale = 1;
  sca_time start = 0, end = 0;
  explicit wed_column_map(wed_dsp_inst* dsp_id);
  int at(sca_time t) const;
};

// Read locks that painting, the marker search and the hit test take: they
// never show the busy box; a refused lock simply draws or finds nothing.
int wed_d_read_begin(wed_dsp_inst* dsp_id, sca_handle scf_handle);
void wed_d_read_end(wed_dsp_inst* dsp_id, sca_handle scf_handle);

// The compare file's handle while the document is compared, else 0.
sca_handle wed_d_cmp_handle(wed_dsp_inst* dsp_id);

// The boxes of separators and older markers straddle the waveform area's
// top edge, centred on their lines: the columns a box reaches either side
// of its line, the rows it spans, and whether a marker with a box lies in
// the view or so close to it that its box reaches in (1, else 0).
int wed_d_mark_box_reach(wed_dsp_inst* dsp_id);
void wed_d_mark_box_rows(wed_dsp_inst* dsp_id, int* top, int* bottom);
int wed_d_mark_boxes_near_view(wed_dsp_inst* dsp_id);

// The document's start and end times.
sca_time wed_d_doc_start(wed_dsp_inst* dsp_id);
sca_time wed_d_doc_end(wed_dsp_inst* dsp_id);

// The time at which the value column reads: the selected interval's start,
// else the reference cursor.
sca_time wed_d_value_time(wed_dsp_inst* dsp_id);

// Advances a member cursor of channel id to time t (binary search when t
// lies far ahead) and gives its level: what wed_u_gen_get_value_from_trans
// does for one member, without walking every transition in between.
std::int16_t wed_d_advance_cursor(sca_handle scf_handle, std::uint16_t id, wed_node_cursor* cursor, sca_time t);

// t as a time text with its unit chosen by size (0.0ns, 123.4ns, 1.5us);
// text holds WED_TIME_TEXT_SIZE characters.
inline constexpr int WED_TIME_TEXT_SIZE = 32;
void wed_d_time_text(sca_time t, char* text);

// Pen and brush numbers of the drawing-object tables.
enum wed_pen : int {
  WED_PEN_NULL = 0,
  WED_PEN_REF_CURSOR = 2,
  WED_PEN_MARK0_PRINT = 3,
  WED_PEN_MARK0 = 4,
  WED_PEN_PROGRESS = 5,
  WED_PEN_SEP_PRINT = 6,
  WED_PEN_SEP = 7,
  WED_PEN_MARK2_PRINT = 8,
  WED_PEN_MARK2 = 9,
  WED_PEN_BORDER = 10,
  WED_PEN_DRAG_OUTLINE = 11,
  WED_PEN_NODE = 12,
  WED_PEN_GROUP = 16,
  WED_PEN_Z = 18,
  WED_PEN_Z_PREVIEW = 19,
  WED_PEN_CMP = 22,
  WED_PEN_CMP_Z = 23,
  WED_PEN_GRID = 25,
  WED_PEN_PREVIOUS = 26,
};
enum wed_brush : int {
  WED_BRUSH_NULL = 0,
  WED_BRUSH_BACKGROUND = 1,
  WED_BRUSH_DENSE = 3,
  WED_BRUSH_X = 5,
  WED_BRUSH_MARK_BOX = 7,
  WED_BRUSH_MARK2_BOX = 9,
  WED_BRUSH_CMP_X = 11,
  WED_BRUSH_PREVIOUS = 13,
};
enum wed_text_color : int {
  WED_COLOR_NODE_NAME = 1,
  WED_COLOR_GROUP_NAME = 2,
  WED_COLOR_TYPE = 7,
  WED_COLOR_VALUE = 8,
  WED_COLOR_LABEL = 9,
  WED_COLOR_CMP_VALUE = 10,
};
