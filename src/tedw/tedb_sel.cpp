// Mouse selection: while the button is held the free point follows the
// mouse and the selection grows by the document's select mode (characters,
// words, lines or a column block), keeping the word or line on which it
// began inside it whichever way the mouse goes.  Also the columns of a line
// inside the text selection and the selected text as a short phrase.

#include <cstring>

#include "tedw/ted_internal.h"

// Mouse movement goes through ted_b_mouse_selection, which picks a helper by select mode. The
// helper adjusts a copy of the mouse point and compares it with stored state; a nonzero result
// makes the caller store that copy as the new free point. Word and line modes may also move the
// anchor just before that. Columns count from 1 and the end of a range is exclusive, so length + 1
// lies just past the text and length + 2 takes in that cell too. The two queries at the end read
// the same points and change nothing.
#define TED_UNIT "tedbsel"

namespace {

constexpr int kPhraseLimit = 128;

std::int32_t length_of(ted_doc_id document, std::int32_t line) {
  const char* t = ted_b_get_line(document, static_cast<std::uint32_t>(line));
  return t != nullptr ? static_cast<std::int32_t>(std::strlen(t)) : 0;
}

void limit_line(ted_doc_id document, ted_point* p) {
  const std::int32_t last = ted_b_get_max_lines(document);
  if (p->line < 1) p->line = 1;
  if (p->line > last) p->line = last;
}

ted_point free_point(ted_doc_id document) {
  ted_point f{};
  ted_b_get_free_point(document, &f);
  return f;
}

bool after(const ted_point& p, const ted_point& q) { return p.line > q.line || (p.line == q.line && p.col > q.col); }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0; }

}  // namespace

int ted_b_sel_snap_cell(ted_doc_id document, ted_point* cell) {
  limit_line(document, cell);
  const std::int32_t length = length_of(document, cell->line);
  if (cell->col < 1) cell->col = 1;
  if (cell->col > length + 2) cell->col = length + 2;
  return *cell == free_point(document) ? 0 : 1;
}

// A word move that leaves the line is cut back to the end of this one, length + 1, so a word
// selection never spills over a line break.
std::int32_t ted_b_sel_word_right(ted_doc_id document, std::int32_t line, std::int32_t col) {
  std::int32_t l = line, c = col;
  ted_b_word_right(document, &l, &c);
  return l == line ? c : length_of(document, line) + 1;
}

std::int32_t ted_b_sel_word_left(ted_doc_id document, std::int32_t line, std::int32_t col) {
  std::int32_t l = line, c = col;
  ted_b_word_left(document, &l, &c);
  return l == line ? c : 1;
}

// The free point and the word column are the two edges of the word last reached. With edges 5 and
// 9, a mouse at column 7 of that line changes nothing. Beyond them the point goes to the far edge
// of the word under the mouse, and the word column takes the near edge. This must read the old
// free point, so the caller stores the new one afterwards.
int ted_b_sel_snap_word(ted_doc_id document, ted_point* point) {
  ted_b_sel_snap_cell(document, point);
  const std::int32_t length = length_of(document, point->line);
  if (point->col > length + 1) point->col = length + 1;
  const ted_point f = free_point(document);
  const std::int32_t word_col = ted_b_get_word_col(document);
  const std::int32_t lo = f.col < word_col ? f.col : word_col;
  const std::int32_t hi = f.col < word_col ? word_col : f.col;
  if (point->line == f.line && point->col >= lo && point->col <= hi) return 0;
  if (after(*point, f)) {
    const std::int32_t end = ted_b_sel_word_right(document, point->line, point->col);
    // The edge is already the free point, so the word column stays as it is too.
    if (ted_point{end, point->line} == f) return 0;
    point->col = end;
    ted_b_set_word_col(document, ted_b_sel_word_left(document, point->line, end));
    return 1;
  }
  if (after(f, *point)) {
    const std::int32_t start = ted_b_sel_word_left(document, point->line, point->col);
    if (ted_point{start, point->line} == f) return 0;
    point->col = start;
    ted_b_set_word_col(document, ted_b_sel_word_right(document, point->line, start));
    return 1;
  }
  return 0;
}

int ted_b_mouse_sel_snap_cell(ted_doc_id document, ted_point* point) {
  limit_line(document, point);
  // Steps past the cell under the mouse so that the exclusive end includes it. On a line of 5
  // characters column 6 becomes 7, while 7 stays.
  if (point->col <= length_of(document, point->line) + 1) ++point->col;
  return *point == free_point(document) ? 0 : 1;
}

int ted_b_sel_select_line(ted_doc_id document, ted_point* point) {
  ted_point f = free_point(document);
  if (point->line == f.line) return 0;
  f.line = point->line;
  const std::int32_t last = ted_b_get_max_lines(document);
  const std::int32_t length = length_of(document, f.line);
  // The sole empty line has nothing to select: both free points go to its start, and the 0
  // returned keeps the caller from storing its own point over them.
  if (last == 1 && length == 0) {
    const ted_point home{1, 1};
    ted_b_set_free_point(document, &home);
    ted_b_set_prev_free_point(document, &home);
    return 0;
  }
  // The last line ends at length + 1; earlier lines also take the cell past their text.
  f.col = f.line == last ? length + 1 : length + 2;
  ted_b_set_free_point(document, &f);
  *point = f;
  return 1;
}

int ted_b_sel_select_block(ted_doc_id document, ted_point* point) {
  limit_line(document, point);
  ++point->col;
  return *point == free_point(document) ? 0 : 1;
}

// Keeps the starting word or line selected by anchoring at its side away from the mouse. If it
// spans columns 5 to 9, a point at 12 anchors at 5 and a point at 2 anchors at 9. A zero in either
// stored edge means there is no such span, and the anchor stays.
void ted_b_sel_word_update_anchor(ted_doc_id document, ted_point point) {
  ted_point s{}, e{}, a{};
  ted_b_get_sel_anchor_start(document, &s);
  ted_b_get_sel_anchor_end(document, &e);
  if (s.line == 0 || s.col == 0 || e.line == 0 || e.col == 0) return;
  ted_point chosen{};
  if (after(point, s))
    chosen = s;
  else if (point.line < e.line || (point.line == e.line && point.col <= e.col))
    chosen = e;
  else
    return;
  ted_b_get_anchor_point(document, &a);
  // Storing an equal anchor would still overwrite the previous anchor, so it is skipped.
  if (!(a == chosen)) ted_b_set_anchor_point(document, &chosen);
}

int ted_b_mouse_selection(ted_doc_id document, ted_point point) {
  int changed = 0;
  switch (ted_b_get_select_mode(document)) {
    case 0:
      changed = ted_b_sel_snap_word(document, &point);
      if (changed != 0) ted_b_sel_word_update_anchor(document, point);
      break;
    case 1: changed = ted_b_mouse_sel_snap_cell(document, &point); break;
    case 2: {
      ted_point a{};
      ted_b_get_anchor_point(document, &a);
      limit_line(document, &point);
      // On or above the anchor line the selection runs back to column 1, and this always counts as
      // a change.
      if (point.line <= a.line) {
        point.col = 1;
        changed = 1;
      } else {
        changed = ted_b_sel_select_line(document, &point);
      }
      if (changed != 0) ted_b_sel_word_update_anchor(document, point);
      break;
    }
    case 3: changed = ted_b_sel_select_block(document, &point); break;
    default: TED_MUST(0, TED_MUST_DOC); return 0;
  }
  if (changed != 0) ted_b_set_free_point(document, &point);
  return changed;
}

// The columns count only when 1 is returned. If both points share the line, start is the anchor
// column and end the free column, unsorted.
int ted_b_line_selected(ted_doc_id document, ted_point point, std::int32_t* start, std::int32_t* end) {
  *start = 1;
  *end = 1;
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  const ted_point f = free_point(document);
  const std::int32_t l = point.line;
  if (l < 1 || l > ted_b_get_max_lines(document) || f.line == 0) return 0;
  const std::int32_t n = length_of(document, l);
  int selected = 0;
  *end = n + 2;
  if (l == a.line) {
    *start = a.col;
    selected = 1;
  }
  if (l == f.line) {
    *end = f.col;
    selected = 1;
  }
  if (l == f.line && f.line < a.line) {
    *start = f.col;
    *end = n + 2;
  }
  // With the free point above, the anchor line is the bottom one and is selected from column 1 up
  // to the anchor.
  if (l == a.line && f.line < a.line) {
    *start = 1;
    *end = a.col;
  }
  const std::int32_t top = a.line < f.line ? a.line : f.line;
  const std::int32_t bottom = a.line < f.line ? f.line : a.line;
  if (l > top && l < bottom) {
    *start = 1;
    *end = n + 2;
    selected = 1;
  }
  return selected;
}

// The output needs room for 129 bytes: 128 characters and the terminator.
void ted_b_get_sel_phrase_or_line(ted_doc_id document, char* output) {
  output[0] = '\0';
  ted_point s{}, e = free_point(document);
  ted_b_get_anchor_point(document, &s);
  ted_b_calculate_endpoint(document, &s, &e);
  const char* text = ted_b_get_line(document, static_cast<std::uint32_t>(s.line));
  if (text == nullptr || s.col < 1) return;
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  // Across lines just the rest of the first line is taken, except in insert mode 2, where the
  // column difference gives the width; if that is zero or negative the phrase stays empty.
  std::int32_t count = s.line == e.line || ted_b_get_insert_mode(document) == 2 ? e.col - s.col : length - s.col + 1;
  if (count > kPhraseLimit) count = kPhraseLimit;
  if (count <= 0 || s.col > length) return;
  // The end may lie past the text: columns 3 to 7 on a 5-character line ask for 4 characters but
  // get 3.
  if (count > length - s.col + 1) count = length - s.col + 1;
  std::memcpy(output, text + s.col - 1, static_cast<std::size_t>(count));
  output[count] = '\0';
  std::int32_t kept = count;
  while (kept > 0 && is_blank(output[kept - 1])) --kept;
  // A phrase made up wholly of blanks is left untrimmed.
  if (kept > 0) output[kept] = '\0';
}
