// The edit operations the window layer issues for keys and menu commands:
// the three phases of typing, Delete and Backspace, Copy, Cut, Paste,
// Delete, drag and drop, template insertion and the indent commands.  Each
// looks at the kind of selection and goes to the text-selection or the
// column-block primitives; each that changes text opens one undo step, so
// a command (or one run of typing) is undone as a whole.

#include <cstring>

#include "tedw/ted_internal.h"

#define TED_UNIT "tedoedit"

namespace {

enum insert_kind : int { kNone = 0, kText = 1, kArea = 2 };

struct ordered {
  ted_point a, f;  // anchor and free point as they stand
  ted_point s, e;  // the two in document order
};

ordered points_of(ted_doc_id document) {
  ordered o{};
  ted_b_get_anchor_point(document, &o.a);
  ted_b_get_free_point(document, &o.f);
  o.s = o.a;
  o.e = o.f;
  ted_b_calculate_endpoint(document, &o.s, &o.e);
  return o;
}

// After a block deletion that changed something, the stale colour states
// run from the block's first line to its last or the old region end.
void mark_block_region(ted_doc_id document, const ordered& o, int region_end, int deleted, int kind) {
  if (deleted == 0 || kind == 0) return;
  ted_b_set_color_state_region_start(document, o.s.line);
  ted_b_set_color_state_region_end(document, o.e.line > region_end ? o.e.line : region_end);
}

// Deletes the selection of either kind; the change kind, -1 when it failed
// before changing anything.  A deletion that failed part of the way (a
// join too long for a line) still reports its kind: the text changed and
// the selection no longer stands.
int delete_selection(ted_doc_id document, int mode, const ordered& o, int region_end, int tab_width) {
  int kind = 0, ok = 1;
  if (mode == kText) {
    ok = ted_b_del_selected_area(document, &kind);
  } else if (mode == kArea) {
    ok = ted_b_blok_del(document, tab_width, &kind);
    mark_block_region(document, o, region_end, 1, kind);
  }
  if (ok == 0 && kind == 0) return -1;
  // The selection is gone, also one that held nothing (its ends on the two
  // sides of one line break): no stale end stays behind for later edits.
  if (mode == kText || mode == kArea) {
    ted_b_set_insert_mode(document, kNone);
    ted_b_reset_free_point(document);
  }
  return kind;
}

const char* text_of(ted_doc_id document, std::int32_t line) {
  const char* t = ted_b_get_line(document, static_cast<std::uint32_t>(line));
  return t != nullptr ? t : "";
}

// The logical column, on a line, of the area selection's first screen column.
std::int32_t area_column(ted_doc_id document, const ordered& o, std::int32_t line, int tab_width) {
  int start = 0, end = 0;
  ted_u_util_calc_selected_area_screen_start_end_col(document, tab_width, o.a, o.f, &start, &end);
  int col = 0, unused = 0;
  ted_u_util_calc_logical_start_end_col(text_of(document, line), tab_width, start, start, &col, &unused);
  return col;
}

void shift_points(ted_doc_id document, ordered& o, int mode, std::int32_t line, int delta) {
  if (o.a.line == line) o.a.col = o.a.col + delta > 1 ? o.a.col + delta : 1;
  if (mode != kNone && o.f.line == line) o.f.col = o.f.col + delta > 1 ? o.f.col + delta : 1;
  (void)document;
}

}  // namespace

int ted_o_text_enter_start(ted_doc_id document, int tab_width) {
  ted_b_prepare_undo(document);
  const int mode = ted_b_get_insert_mode(document);
  const ordered o = points_of(document);
  const int kind = delete_selection(document, mode, o, ted_b_get_color_state_region_end(document), tab_width);
  return kind < 0 ? 0 : kind;
}

int ted_o_text_enter_cont(ted_doc_id document, int character, int auto_indent, int overwrite) {
  const auto c = static_cast<char>(character);
  if (overwrite != 0 && c != '\r') {
    ted_point a{};
    ted_b_get_anchor_point(document, &a);
    if (a.col < static_cast<std::int32_t>(std::strlen(text_of(document, a.line))) + 1) {
      int kind = 0;
      ted_b_delete_char(document, &kind);
    }
  }
  return ted_b_insert_at_anchor(document, 1, &c, auto_indent);
}

void ted_o_text_enter_end(ted_doc_id) {}

int ted_o_text_char_delete(ted_doc_id document, int backspace) {
  int kind = 0;
  const int ok = backspace != 0 ? ted_b_backspace(document, &kind) : ted_b_delete_char(document, &kind);
  return ok != 0 ? kind : 0;
}

int ted_o_edit_copy(ted_doc_id document, int tab_width) {
  switch (ted_b_get_insert_mode(document)) {
    case kText: return ted_b_copy_to_clipboard(document);
    case kArea: return ted_b_blok_copy_to_clipboard(document, tab_width);
    default: return 1;
  }
}

int ted_o_edit_cut(ted_doc_id document, int tab_width) {
  const int mode = ted_b_get_insert_mode(document);
  if (mode == kText) {
    ted_b_prepare_undo(document);
    return ted_b_cut_to_clipboard(document);
  }
  if (mode == kArea) {
    const ordered o = points_of(document);
    const int region_end = ted_b_get_color_state_region_end(document);
    ted_b_prepare_undo(document);
    const int ok = ted_b_blok_cut_to_clipboard(document, tab_width);
    mark_block_region(document, o, region_end, ok, ok);
    return ok;
  }
  return 1;
}

int ted_o_edit_paste(ted_doc_id document, int tab_width) {
  ted_b_prepare_undo(document);
  const ordered o = points_of(document);
  const int mode = ted_b_get_insert_mode(document);
  const int kind = delete_selection(document, mode, o, ted_b_get_color_state_region_end(document), tab_width);
  ted_b_paste_from_clipboard(document);
  ted_b_blok_paste_from_clipboard(document, tab_width);
  return kind > 0 ? 1 : 0;
}

int ted_o_edit_delete(ted_doc_id document, int tab_width) {
  const int mode = ted_b_get_insert_mode(document);
  if (mode != kText && mode != kArea) return 0;
  const ordered o = points_of(document);
  const int region_end = ted_b_get_color_state_region_end(document);
  ted_b_prepare_undo(document);
  return delete_selection(document, mode, o, region_end, tab_width) > 0 ? 1 : 0;
}

int ted_o_edit_drag_drop(ted_doc_id document, ted_point drop, int tab_width, int copy) {
  ted_b_prepare_undo(document);
  const ordered o = points_of(document);
  int rs = ted_b_get_color_state_region_start(document);
  int re = ted_b_get_color_state_region_end(document);
  const int mode = ted_b_get_insert_mode(document);
  ted_point q = drop;
  int done = 0;
  if (mode == kText)
    done = ted_b_clp_drag_drop_text(document, &q, copy);
  else if (mode == kArea)
    done = ted_b_blok_drag_drop_area(document, &q, tab_width, copy);
  else
    TED_MUST(0, TED_MUST_DOC);
  if (done != 1) {
    // A drop that failed part of the way (a line too long for what came)
    // leaves what it inserted and the caret after it; the old selection's
    // points no longer name the text, so the selection goes.
    if (mode == kText || mode == kArea) {
      ted_b_set_insert_mode(document, kNone);
      ted_b_reset_free_point(document);
      ted_point a{};
      ted_b_get_anchor_point(document, &a);
      ted_b_check_valid_value(document, a.line, &a.line, &a.col);
      ted_b_set_anchor_point(document, &a);
    }
    return 0;
  }
  if (copy == 0) {
    rs = o.s.line < rs ? o.s.line : rs;
    re = o.e.line > re ? o.e.line : re;
  }
  const std::int32_t span = o.e.line - o.s.line;
  rs = q.line < rs ? q.line : rs;
  re = q.line + span + 1 > re ? q.line + span + 1 : re;
  ted_b_set_color_state_region_start(document, rs);
  ted_b_set_color_state_region_end(document, re);
  ted_b_set_color_states_are_valid_flag(document, 0);
  ted_point pasted_end{};
  ted_b_get_anchor_point(document, &pasted_end);
  ted_b_set_anchor_point(document, &q);
  const std::int32_t width = o.s.col > o.e.col ? o.s.col - o.e.col : o.e.col - o.s.col;
  ted_point f{};
  if (span == 0)
    f = {q.col + width, q.line};
  else
    f = {mode == kText ? o.e.col : q.col + width, q.line + span};
  // A selection that held less than its ends say (nothing but a line
  // break's far side, say) ends where the stream paste ended.
  const std::int32_t lines = ted_b_get_max_lines(document);
  if (mode == kText && (f.line > lines || f.col > static_cast<std::int32_t>(std::strlen(text_of(document, f.line))) + 2))
    f = pasted_end;
  if (f.line > lines) f.line = lines;
  ted_b_set_free_point(document, &f);
  // A block dropped beyond a short line's end keeps its column for its
  // rows, but the anchor, the selection's caret end, stays on the line.
  ted_point a = q;
  ted_b_check_valid_value(document, a.line, &a.line, &a.col);
  if (!(a == q)) ted_b_set_anchor_point(document, &a);
  return 1;
}

int ted_o_edit_insert_template(ted_doc_id document, int tab_width, const char* const* lines) {
  ted_b_prepare_undo(document);
  const ordered o = points_of(document);
  const int mode = ted_b_get_insert_mode(document);
  const int kind = delete_selection(document, mode, o, ted_b_get_color_state_region_end(document), tab_width);
  if (!TED_MUST(kind >= 0, TED_MUST_DOC)) return 0;
  ted_b_insert_template(document, lines);
  return mode == kNone ? 1 : 0;
}

int ted_o_edit_increase_indent(ted_doc_id document, int auto_indent, int tab_width) {
  ted_b_prepare_undo(document);
  const int mode = ted_b_get_insert_mode(document);
  ordered o = points_of(document);
  const std::int32_t first = mode == kNone ? o.a.line : o.s.line;
  const std::int32_t last = mode == kNone ? o.a.line : o.e.line;
  int inserted = 0;
  for (std::int32_t l = first; l <= last; ++l) {
    ted_point at{mode == kArea ? area_column(document, o, l, tab_width) : 1, l};
    if (ted_b_insert_at_position(document, &at, 1, "\t", auto_indent) == 0) return 0;
    ++inserted;
  }
  if (inserted == 0) return 1;
  ++o.a.col;
  ted_b_set_anchor_point(document, &o.a);
  if (mode != kNone) {
    ++o.f.col;
    ted_b_set_free_point(document, &o.f);
  }
  return 1;
}

int ted_o_edit_decrease_indent(ted_doc_id document, int tab_width) {
  ted_b_prepare_undo(document);
  const int mode = ted_b_get_insert_mode(document);
  ordered o = points_of(document);
  const std::int32_t first = mode == kNone ? o.a.line : o.s.line;
  const std::int32_t last = mode == kNone ? o.a.line : o.e.line;
  int deleted = 0;
  for (std::int32_t l = first; l <= last; ++l) {
    const char* t = text_of(document, l);
    std::int32_t col = 0;
    if (mode == kArea) {
      const std::int32_t c = area_column(document, o, l, tab_width);
      const auto length = static_cast<std::int32_t>(std::strlen(t));
      if (c <= length && t[c - 1] == '\t')
        col = c;
      else if (c >= 2 && c - 1 <= length && t[c - 2] == '\t')
        col = c - 1;
    } else if (t[0] == '\t') {
      col = 1;
    }
    if (col == 0) continue;
    if (ted_b_del_phrase(document, l, col, 1) == 0) return 0;
    shift_points(document, o, mode, l, -1);
    ++deleted;
  }
  if (deleted == 0) return 1;
  ted_b_set_anchor_point(document, &o.a);
  if (mode != kNone) ted_b_set_free_point(document, &o.f);
  return 1;
}
