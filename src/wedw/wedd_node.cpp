// Node rows: handle, name, type word and the value at the reference cursor,
// and the waveform between two times: 1 high, 0 low, X a hatched band, Z a
// thick middle line, with the edges between them.  Changes closer than a
// pixel become one full-height block; the walk seeks past them instead of
// stepping through each, so a row costs what its pixels cost.  In compare
// mode the compare file's channel is drawn over the row.
//
// Every segment is drawn from its own start to its own end, mapped to
// columns as in the middle of the view, and cut to the columns of the
// times asked for: a column shows what the times it covers hold, whether
// it is the view's first column, a repaint's or one in the middle, so a
// scroll that moves pixels and a whole repaint of the window agree.  A
// window's repaint of some columns starts its walk where the whole walk is
// known to stand, so that the blocks of a dense stretch fall where the
// whole repaint puts them.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "wedw/wedd_internal.h"
#include "wedw/wed_wave.h"

using namespace wed_time;

namespace {

constexpr const char* kUnit = "weddnode";
constexpr const char kLevelChars[] = "01XZ";
// Sub-pixel transitions stepped one by one before the walk seeks past the rest.
constexpr int kStepsBeforeSeek = 8;
// Transitions a window's repaint steps back over, looking for where the
// window's whole walk is known to stand, before it starts from the view's
// start instead.
constexpr int kStepsBackForAnchor = 64;

bool dsp_ok(const wed_dsp_inst* d) { return WED_MUST(d != WED_NULL_INST, kUnit); }

char level_char(int level) { return level >= 0 && level <= 3 ? kLevelChars[level] : 'X'; }

// The columns a drawing from t1 to t2 touches, as find_x_coord maps the two
// times: lines stop before hi, blocks take it in.
struct cut_x {
  int lo, hi;
};
cut_x cut_of(wed_dsp_inst* d, sca_time t1, sca_time t2) {
  return {wed_d_map_find_x_coord(d, &t1), wed_d_map_find_x_coord(d, &t2)};
}

void cut_hline(wed_dsp_inst* d, const cut_x& c, int x1, int x2, int y, int pen) {
  const int from = std::max(x1, c.lo), to = std::min(x2, c.hi);
  if (from < to) wed_d_obj_draw_hline(d, from, to, y, R2_COPYPEN, pen);
}

void cut_vline(wed_dsp_inst* d, const cut_x& c, int x, int y1, int y2, int pen) {
  if (x >= c.lo && x <= c.hi) wed_d_obj_draw_vline(d, y1, y2, x, R2_COPYPEN, pen);
}

void cut_fill(wed_dsp_inst* d, const cut_x& c, int x1, int x2, int top, int bottom, int brush) {
  const int from = std::max(x1, c.lo), to = std::min(x2, c.hi);
  if (from <= to) wed_d_obj_draw_filled_rect(d, from, top, to, bottom, R2_COPYPEN, brush);
}

bool is01(int a, int b) { return (a == WED_LEVEL_0 && b == WED_LEVEL_1) || (a == WED_LEVEL_1 && b == WED_LEVEL_0); }
bool pair(int a, int b, int u, int v) { return (a == u && b == v) || (a == v && b == u); }

// The segment of one level from column x1 to x2 (the columns of its own
// start and end, which may lie outside the drawing), with the edge from
// prev at its start, within the columns c.
void draw_segment_at(wed_dsp_inst* d, const cut_x& c, int x1, int x2, const wed_row_band& band, int prev,
                     int level, int compare) {
  const int pen = compare ? WED_PEN_CMP : WED_PEN_NODE;
  if (x1 == x2 && prev != level) {
    cut_vline(d, c, x1, band.top, band.bottom, pen);
    return;
  }
  if (prev != -1 && prev != level) {
    if (is01(prev, level))
      cut_vline(d, c, x1, band.top, band.bottom, pen);
    else if (pair(prev, level, WED_LEVEL_1, WED_LEVEL_Z))
      cut_vline(d, c, x1, band.top, band.mid, pen);
    else if (pair(prev, level, WED_LEVEL_0, WED_LEVEL_Z))
      cut_vline(d, c, x1, band.mid, band.bottom, pen);
  }
  switch (level) {
    case WED_LEVEL_0: cut_hline(d, c, x1, x2, band.bottom, pen); break;
    case WED_LEVEL_1: cut_hline(d, c, x1, x2, band.top, pen); break;
    case WED_LEVEL_Z:
      // The inset line keeps two columns off the segment's own ends; too
      // short a segment has no room for it.
      if (x1 + 2 < x2 - 2) cut_hline(d, c, x1 + 2, x2 - 2, band.mid, compare ? WED_PEN_CMP_Z : WED_PEN_Z);
      break;
    default:
      // X, and a state value a channel file may hold in a plain node, show as unknown.
      cut_fill(d, c, x1, x2, band.top, band.bottom, compare ? WED_BRUSH_CMP_X : WED_BRUSH_X);
      cut_hline(d, c, x1, x2, band.top, pen);
      cut_hline(d, c, x1, x2, band.bottom, pen);
      break;
  }
}

// The segment of one level from a to b (its own start and end, which may
// lie outside the drawing), with the edge from prev at its start, within
// the columns c.
void draw_segment(wed_dsp_inst* d, const cut_x& c, sca_time a, sca_time b, int prev, int level, int row,
                  int compare) {
  draw_segment_at(d, c, wed_d_column(d, a), wed_d_column(d, b), wed_d_row_band(d, row), prev, level, compare);
}

// Whether a segment from x1 to x2 of level, drawn with the node pen, puts
// every pixel it draws inside a dense block from column lo to hi of the
// same row: a segment of 0, 1 or Z no wider than a column step draws at
// most edge lines in column x1 and a level line stopping before x2, all
// within the band the block fills, in the node colour the block has.
bool inside_dense(int x1, int x2, int level, int lo, int hi) {
  return (level == WED_LEVEL_0 || level == WED_LEVEL_1 || level == WED_LEVEL_Z) && x2 <= x1 + 1 && x1 >= lo &&
         x1 <= hi;
}

void draw_dense(wed_dsp_inst* d, const cut_x& c, int row, sca_time a, sca_time b) {
  const wed_row_band band = wed_d_row_band(d, row);
  cut_fill(d, c, wed_d_column(d, a), wed_d_column(d, b), band.top, band.bottom, WED_BRUSH_DENSE);
}


// The transition walk of one waveform: the current transition r ending at
// e, the level before it, and the time the row is drawn up to.
struct wave_walk {
  wed_dsp_inst* d;
  int row;
  int compare;
  sca_handle h;
  std::uint16_t id;
  sca_time t2;
  sca_time tpp;
  sca_trans_ref r;
  cut_x cut;
  // The walk stops once it has drawn past this time and the cut's last
  // column: nothing it would draw from there on falls inside the cut.
  sca_time stop = std::numeric_limits<sca_time>::max();
  sca_time e = 0;
  int prev = -1;
  sca_time drawn = 0;
  bool run = false;
  sca_time run_start = 0;
  sca_time run_end = 0;
  int dense_steps = 0;
  // Whether the last run ended by a seek (a row dense there is likely
  // dense on): the next run seeks at its first step, and the transitions
  // just after a segment are not read one by one.
  bool seeking = false;
  bool sought = false;
  bool broken = false;

  // The row's columns and band, read once for the walk.
  wed_column_map cols{d};
  wed_row_band band = wed_d_row_band(d, row);
  // Dense blocks of a window's plain rows are gathered: consecutive blocks
  // (the walk makes one a pixel column where many changes fall) are drawn
  // as one, and a segment between them that only draws node-coloured
  // pixels inside the block before it is not drawn at all.  The pixels are
  // the same: the block's brush and the node pen have the node colour on
  // a window's surface, and nothing else is drawn in between.  Printed and
  // copied views, and a view under another mapping, draw every call.
  bool gather = !compare && d->kind == WED_DSP_WINDOW && d->brush[WED_BRUSH_DENSE] != nullptr &&
                GetMapMode(d->hdc) == MM_TEXT;
  bool pending = false;
  int pending_lo = 0, pending_hi = 0;

  int level() const { return sca_trans_at(r).level; }

  void flush() {
    if (!pending) return;
    pending = false;
    cut_fill(d, cut, pending_lo, pending_hi, band.top, band.bottom, WED_BRUSH_DENSE);
  }

  void dense(sca_time a, sca_time b) {
    const int lo = cols.at(a), hi = cols.at(b);
    if (pending && lo >= pending_lo && lo <= pending_hi + 1) {
      pending_hi = std::max(pending_hi, hi);
      return;
    }
    flush();
    if (gather && lo <= hi) {
      pending = true;
      pending_lo = lo;
      pending_hi = hi;
      return;
    }
    cut_fill(d, cut, lo, hi, band.top, band.bottom, WED_BRUSH_DENSE);
  }

  void next() {
    r = sca_next_transition(r);
    if (!r) return;
    bool overflow = false;
    e = add(e, sca_trans_at(r).duration(), &overflow);
    // A channel longer than 48 bits of time is not drawn further.
    if (overflow) broken = true;
  }

  void segment(sca_time a, sca_time b, int p, int v) {
    const int x1 = cols.at(a), x2 = cols.at(b);
    if (pending && inside_dense(x1, x2, v, pending_lo, pending_hi)) return;
    flush();
    draw_segment_at(d, cut, x1, x2, band, p, v, compare);
  }

  void close_run() {
    seeking = sought;
    sought = false;
    dense(run_start, run_end);
    drawn = run_end;
    run = false;
    dense_steps = 0;
  }

  // Skips every transition that ends before the pixel after `drawn` (or
  // past t2) at once; the result is the same as stepping through them.
  void seek_past_dense() {
    sought = true;
    const sca_time limit = tmin(add(drawn, tpp), add(t2, 1));
    sca_trans_ref ref;
    sca_time start = 0;
    if (limit == 0 || sca_goto_transition(h, id, limit - 1, &ref, &start) != SCA_OK) {
      next();
      return;
    }
    sca_trans_ref before = ref ? sca_previous_transition(ref) : sca_trans_ref{};
    if (!ref) {
      sca_time last_start = 0;
      if (start == 0 || sca_goto_transition(h, id, start - 1, &before, &last_start) != SCA_OK) {
        next();
        return;
      }
    }
    if (!before) {
      next();
      return;
    }
    run_end = start;
    prev = sca_trans_at(before).level;
    r = ref;
    e = ref ? add(start, sca_trans_at(ref).duration()) : start;
  }

  void walk() {
    while (r && !broken && e <= t2) {
      if (drawn > stop && cols.at(drawn) > cut.hi) {
        // Every block and segment from here on starts right of the cut.
        flush();
        return;
      }
      if (e < add(drawn, tpp)) {
        if (compare) {
          segment(drawn, drawn, prev, prev);
          prev = level();
          next();
          continue;
        }
        if (!run) {
          run = true;
          run_start = drawn;
        }
        run_end = e;
        prev = level();
        if (++dense_steps > (seeking ? 0 : kStepsBeforeSeek))
          seek_past_dense();
        else
          next();
        continue;
      }
      if (run) close_run();
      segment(drawn, e, prev, level());
      drawn = e;
      prev = level();
      dense_steps = 0;
      next();
    }
    if (run) {
      if (e > t2 && e < add(drawn, tpp)) run_end = t2;
      close_run();
    }
    if (broken || drawn > t2) {
      flush();
      return;
    }
    // The segment t2 cuts is drawn to its own end (its Z line as mid-view), within the cut.
    segment(drawn, r ? e : t2, prev, r ? level() : WED_LEVEL_X);
    flush();
  }
};

// A window's repaint of part of the view draws exactly what the whole
// repaint draws over its columns, so that what a scroll moves or a partly
// uncovered window keeps matches what is drawn beside it.  Where changes
// are closer than a pixel, the walk draws blocks in hops from the point it
// started at, so a repaint cannot start from the transition in force at its
// own first time.  It starts where the whole walk (from the transition in
// force at the view's start, to the time of the view's last column) is
// known to stand: at a transition that follows one of at least a pixel's
// time, which the whole walk draws as a segment of its own and leaves with
// nothing pending, or at the whole walk's own first transition.  The
// transition must start left of the cut, since what the walk leaves out
// before it (that segment, an X band's fill into the column it ends in)
// reaches the column it starts in.  The walk then runs to the whole walk's
// end time, drawing only within the cut, and stops once it has passed the
// cut.  A whole repaint starts and ends where it did.
void window_walk_from_anchor(wed_dsp_inst* d, sca_handle h, std::uint16_t id, wave_walk* w,
                             wed_node_cursor* c) {
  sca_time whole_end = d->start_time;
  wed_d_map_find_time_in_window(d, wed_d_map_get_wdsp_right(d), &whole_end, 0);
  if (whole_end > w->t2) {
    w->stop = w->t2;
    w->t2 = whole_end;
  }
  wed_node_cursor at = *c;
  for (int step = 0; at.start > d->start_time; ++step) {
    const sca_trans_ref before = sca_previous_transition(at.ref);
    if (!before) break;
    const sca_time length = sca_trans_at(before).duration();
    if (length >= w->tpp && w->cols.at(at.start) < w->cut.lo) break;
    if (step == kStepsBackForAnchor || length > at.start) {
      // A long run of short transitions: start where the whole walk does.
      wed_node_cursor first;
      if (wed_b_node_get_trans_at_time(d->db_id, h, id, d->start_time, &first) && first.ref) at = first;
      break;
    }
    at.ref = before;
    at.start -= length;
  }
  *c = at;
  w->r = at.ref;
}

}  // namespace

void wed_d_node_draw_level(wed_dsp_inst* d, const sca_time* t1, const sca_time* t2, int prev, int level, int row,
                           int compare) {
  draw_segment(d, cut_of(d, *t1, *t2), *t1, *t2, prev, level, row, compare);
}

void wed_d_node_draw_solid_level(wed_dsp_inst* d, int row, const sca_time* t1, const sca_time* t2) {
  draw_dense(d, cut_of(d, *t1, *t2), row, *t1, *t2);
}

void wed_d_node_draw_wave(wed_dsp_inst* d, int row, std::uint16_t id, int compare, const sca_time* from,
                          const sca_time* to) {
  if (!dsp_ok(d) || !WED_MUST(d->scf_handle != SCA_NULL_ID, kUnit)) return;
  const sca_handle h = compare ? wed_d_cmp_handle(d) : d->scf_handle;
  const sca_time t1 = tmax(*from, d->start_time);
  const sca_time t2 = *to;
  wed_node_cursor c;
  if (h == WED_NULL_SCF || !wed_b_node_get_trans_at_time(d->db_id, h, id, t1, &c) || !c.ref) {
    wed_d_node_draw_level(d, &t1, &t2, -1, WED_LEVEL_X, row, compare);
    return;
  }
  wave_walk w{d, row, compare, h, id, t2, 0, c.ref, cut_of(d, t1, t2)};
  wed_d_map_find_time_per_pixel(d, &w.tpp);
  if (d->kind == WED_DSP_WINDOW) window_walk_from_anchor(d, h, id, &w, &c);
  // The walk begins with the transition c, from its own start: the segment
  // a repaint (or the view) cuts is drawn as mid-view.
  const sca_trans_ref before = sca_previous_transition(c.ref);
  w.prev = before ? sca_trans_at(before).level : sca_trans_at(c.ref).level;
  w.drawn = c.start;
  w.e = add(c.start, sca_trans_at(c.ref).duration());
  w.walk();
}

void wed_d_node_draw_node(wed_dsp_inst* d, int row, const sca_time* t1, const sca_time* t2) {
  if (!dsp_ok(d) || !WED_MUST(d->db_id != WED_NULL_INST, kUnit)) return;
  const std::uint16_t id = wed_b_dsp_get_id(d->db_id, row);
  wed_d_node_draw_wave(d, row, id, 0, t1, t2);
  if (!wed_b_inst_get_cmp_mode(d->db_id)) return;
  if (const std::uint16_t partner = wed_b_cmp_map_scf_id(d->db_id, id); partner != 0)
    wed_d_node_draw_wave(d, row, partner, 1, t1, t2);
}

int wed_d_node_value_text(wed_dsp_inst* d, std::uint16_t id, char* text, int size) {
  if (!dsp_ok(d) || !WED_MUST(d->db_id != WED_NULL_INST, kUnit) || size < 8) return 0;
  if (wed_b_env_get_value_len(d->db_id) <= 0) return 0;
  const sca_time t = wed_d_value_time(d);
  std::int16_t level = 0;
  if (wed_b_node_get_level_at_time(d->db_id, d->scf_handle, id, t, &level) != 1) return 0;
  std::snprintf(text, static_cast<std::size_t>(size), "%c", level_char(level));
  const sca_handle cmp = wed_d_cmp_handle(d);
  const std::uint16_t partner = cmp != WED_NULL_SCF ? wed_b_cmp_map_scf_id(d->db_id, id) : 0;
  if (partner != 0 && wed_d_read_begin(d, cmp)) {
    std::int16_t other = 0;
    if (wed_b_node_get_level_at_time(d->db_id, cmp, partner, t, &other) == 1)
      std::snprintf(text, static_cast<std::size_t>(size), "%c (%c)", level_char(level), level_char(other));
    wed_d_read_end(d, cmp);
  }
  return 1;
}

void wed_d_node_draw_value(wed_dsp_inst* d, std::uint16_t id, int row) {
  char text[16] = "";
  if (wed_d_node_value_text(d, id, text, sizeof text)) wed_d_obj_draw_value(d, row, text, WED_COLOR_VALUE);
}

void wed_d_node_draw_type(wed_dsp_inst* d, std::uint16_t id, int row) {
  scf_node_info info{};
  if (d->scf_handle != WED_NULL_SCF && sca_get_node_info(d->scf_handle, id, &info) == SCA_OK)
    wed_d_obj_draw_node_type(d, row, info.attributes);
}

void wed_d_node_draw_info(wed_dsp_inst* d, std::uint16_t id, int row, int names, int types, int values) {
  if (!dsp_ok(d) || !WED_MUST(d->db_id != WED_NULL_INST, kUnit)) return;
  scf_node_info info{};
  if (d->scf_handle == WED_NULL_SCF || sca_get_node_info(d->scf_handle, id, &info) != SCA_OK) return;
  if (names) {
    wed_d_obj_draw_node_handle(d, row, info.iob_type, 0);
    wed_d_obj_draw_name(d, row, info.name, WED_COLOR_NODE_NAME);
  }
  if (types) wed_d_obj_draw_node_type(d, row, info.attributes);
  if (values) wed_d_node_draw_value(d, id, row);
}
