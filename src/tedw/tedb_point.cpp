// Points and cursor motion: every caret move and every keyboard extension
// of a selection is one motion of the anchor (the caret) or of the free
// point (the moving end of a selection), by characters, words, lines,
// pages or to the file's ends.  Vertical motions follow a remembered screen
// column across short lines and tabs.
//
// Word motion sorts characters into white space (the line end among them),
// punctuation (printable ASCII that is no letter, digit or underscore), and
// word characters (everything else, bytes 128 to 255 included, so that
// UTF-8 text moves as words).

#include <cstring>

#include "tedw/ted_internal.h"

#define TED_UNIT "tedbpoin"

namespace {

// The defaults stand for a line that cannot be had: it reads as an empty line, so callers need no
// null test.
struct line_text {
  const char* text = "";
  std::int32_t length = 0;
};

// Numbers below 1 are turned away before the cast, which would make a huge unsigned line number of
// a negative one. The text is not copied, and the length counts bytes, so columns here are byte
// positions.
line_text text_of(ted_doc_id document, std::int32_t line) {
  const char* t = line >= 1 ? ted_b_get_line(document, static_cast<std::uint32_t>(line)) : nullptr;
  if (t == nullptr) return {};
  return {t, static_cast<std::int32_t>(std::strlen(t))};
}

std::int32_t last_line(ted_doc_id document) { return ted_b_get_max_lines(document); }

// The character at a column; the NUL at and past the line end.
int char_at(const line_text& t, std::int32_t col) {
  // Columns start at 1, so "abc" has its characters at 1 to 3 and its line end at 4. The unsigned
  // cast keeps bytes 128 to 255 positive; as negative values they could not be told by the ranges
  // the character tests use.
  return col >= 1 && col <= t.length ? static_cast<unsigned char>(t.text[col - 1]) : 0;
}

// The NUL that char_at gives at a line end counts as white space, so it is never a word character.
// The loops over words rely on that to stop without a bound of their own.
bool is_word(int c) { return ted_b_isspace(c) == 0 && ted_b_ispunct(c) == 0; }

// The comparisons are "at or beyond", since a free point may stand one column past the line end,
// as free_line_down places it on an empty line.
bool at_file_end(ted_doc_id document, std::int32_t line, std::int32_t col) {
  return line >= last_line(document) && col >= text_of(document, line).length + 1;
}

// One position forward (0) or back; 1 after the internal error of a step
// past the file's ends.
int adjust_forward(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  // The position just after the last character is a place of its own: on "abc" column 3 goes to 4,
  // and only from 4 does the step reach column 1 of the next line.
  if (*col <= text_of(document, *line).length) {
    ++*col;
  } else if (*line < last_line(document)) {
    ++*line;
    *col = 1;
  } else {
    TED_MUST(0, TED_MUST_DOC);
    return 1;
  }
  return 0;
}

// The results run opposite to those of the public motions: 0 means that the step was made, 1 that
// it was not.
int adjust_back(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  if (*col > 1) {
    --*col;
  } else if (*line > 1) {
    --*line;
    *col = text_of(document, *line).length + 1;
  } else {
    TED_MUST(0, TED_MUST_DOC);
    return 1;
  }
  return 0;
}

// Forward over white space, line ends and empty lines; 1 when it stopped at
// the end of the last line.
int skip_white_space(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  // The text is fetched again only when the line changes. An empty line has its NUL at column 1,
  // which is white, so the loop passes straight over it.
  for (line_text t = text_of(document, *line); ted_b_isspace(char_at(t, *col)) != 0;) {
    if (*col <= t.length) {
      ++*col;
    } else if (*line < last_line(document)) {
      ++*line;
      *col = 1;
      t = text_of(document, *line);
    } else {
      return 1;
    }
  }
  return 0;
}

// Forward to the first white-space or punctuation character (the line end at the latest).
int skip_char(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  // The walk stays on one line: the NUL at column length + 1 ends it at the latest.
  const line_text t = text_of(document, *line);
  while (is_word(char_at(t, *col))) ++*col;
  return at_file_end(document, *line, *col) ? 1 : 0;
}

// Back over white space; 1 when it stopped at the start of the file.
int backtrack_white_space(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  // Going up a line lands on that line's end, whose NUL is white as well, so the walk carries on
  // through trailing blanks and empty lines.
  for (line_text t = text_of(document, *line); ted_b_isspace(char_at(t, *col)) != 0;) {
    if (*col > 1) {
      --*col;
    } else if (*line > 1) {
      --*line;
      t = text_of(document, *line);
      *col = t.length + 1;
    } else {
      return 1;
    }
  }
  return 0;
}

// Back over word characters; 1 when it stopped on white space or punctuation.
int backtrack_char(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  // The walk ends one position before the word, and the result tells ted_b_word_left whether to
  // step forward again. In "ab cd" from column 5 it stops on the blank at 3 and gives 1, and the
  // step forward lands on the c at 4.
  const line_text t = text_of(document, *line);
  while (is_word(char_at(t, *col))) {
    if (*col > 1) {
      --*col;
    } else if (*line > 1) {
      --*line;
      *col = text_of(document, *line).length + 1;  // its line end ends the walk
      return 1;
    } else {
      // The word begins at the file's first character, so the position is already its start and a
      // step forward would leave it.
      return 0;
    }
  }
  return 1;
}

// The point on a line at the logical column that covers the screen column.
std::int32_t column_for_screen(ted_doc_id document, std::int32_t line, int tab_width, int screen) {
  return ted_u_util_calc_log_col(text_of(document, line).text, tab_width, screen, 0);
}

int screen_of(ted_doc_id document, std::int32_t line, std::int32_t col, int tab_width) {
  return ted_u_util_calc_screen_col(text_of(document, line).text, tab_width, col);
}

// Line down or page down from the last line: to its end.
int down_at_last_line(ted_doc_id document, std::int32_t line, std::int32_t* col, int tab_width) {
  // The remembered column is replaced by that of the line's end, so a following line up starts
  // from there and not from the column held before.
  const std::int32_t end = text_of(document, line).length + 1;
  if (*col == end) return 0;
  *col = end;
  ted_b_set_orig_col(document, screen_of(document, line, end, tab_width));
  return 1;
}

// Zero means that no column is remembered. The first of a run of vertical motions sets it and the
// later ones keep it: going down from column 10 through a 3-character line to a long one returns
// to column 10, tabs aside. ted_o_update_point clears it before other motions.
void remember_column(ted_doc_id document, std::int32_t line, std::int32_t col, int tab_width) {
  if (ted_b_get_orig_col(document) == 0) ted_b_set_orig_col(document, screen_of(document, line, col, tab_width));
}

// The caller must have called remember_column first and must pass a target within the file. The
// result is 1 even when the column stays the same.
int vertical_to(ted_doc_id document, std::int32_t* line, std::int32_t* col, int tab_width, std::int32_t target) {
  *line = target;
  *col = column_for_screen(document, target, tab_width, ted_b_get_orig_col(document));
  return 1;
}

// Only the line is checked. A column past the line's end gets through, and the motions cope with
// it.
bool line_valid(ted_doc_id document, std::int32_t line) {
  return TED_MUST(line >= 1 && line <= last_line(document), TED_MUST_DOC) != 0;
}

// A motion of the anchor or of the free point: the point is stored only
// when it moved.
template <class Motion>
int move_anchor(ted_doc_id document, Motion motion) {
  // The motion works on a local copy, so one that returns 0 leaves the document's caret as it was.
  ted_point p{};
  ted_b_get_anchor_point(document, &p);
  if (!line_valid(document, p.line)) return 0;
  const int moved = motion(&p.line, &p.col);
  if (moved != 0) ted_b_set_anchor_point(document, &p);
  return moved;
}

template <class Motion>
int move_free(ted_doc_id document, Motion motion) {
  // The same steps as move_anchor, on the free point; the anchor stays, and so the selection grows
  // or shrinks.
  ted_point p{};
  ted_b_get_free_point(document, &p);
  if (!line_valid(document, p.line)) return 0;
  const int moved = motion(&p.line, &p.col);
  if (moved != 0) ted_b_set_free_point(document, &p);
  return moved;
}

// The argument points to one number. Without it the tab width is 8.
int tab_of(void* argument) { return argument != nullptr ? *static_cast<const std::int32_t*>(argument) : 8; }

// The first number is the tab width and the second the lines of a page; without an argument a page
// is one line. The default is static because its address outlives the call.
const std::int32_t* page_of(void* argument) {
  static const std::int32_t kNoPage[2] = {8, 1};
  return argument != nullptr ? static_cast<const std::int32_t*>(argument) : kNoPage;
}

// These motions keep the remembered column. A new vertical code has to be added here too, or each
// of its steps would forget the column.
bool is_vertical(int code) {
  return code == TED_ANCHOR_LINE_UP || code == TED_ANCHOR_LINE_DOWN || code == TED_ANCHOR_PAGE_UP ||
         code == TED_ANCHOR_PAGE_DOWN || code == TED_FREE_LINE_UP || code == TED_FREE_LINE_DOWN ||
         code == TED_FREE_PAGE_UP || code == TED_FREE_PAGE_DOWN;
}

// The motions return 0 or 1, which leaves -1 to mean a code that has no case here. The lambdas fit
// the motions' differing parameters to the one form move_anchor calls.
int anchor_motion(ted_doc_id d, int code, void* arg) {
  switch (code) {
    case TED_ANCHOR_CHAR_RIGHT: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_char_right(d, l, c); });
    case TED_ANCHOR_CHAR_LEFT: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_char_left(d, l, c); });
    case TED_ANCHOR_WORD_RIGHT: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_word_right(d, l, c); });
    case TED_ANCHOR_WORD_LEFT: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_word_left(d, l, c); });
    case TED_ANCHOR_LINE_UP:
      return move_anchor(d, [&](auto* l, auto* c) { return ted_b_line_up(d, l, c, tab_of(arg)); });
    case TED_ANCHOR_LINE_DOWN:
      return move_anchor(d, [&](auto* l, auto* c) { return ted_b_line_down(d, l, c, tab_of(arg)); });
    case TED_ANCHOR_LINE_BEGIN: return move_anchor(d, [&](auto*, auto* c) { return ted_b_line_begin(c); });
    case TED_ANCHOR_LINE_END: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_line_end(d, *l, c); });
    case TED_ANCHOR_PAGE_UP:
      return move_anchor(d, [&](auto* l, auto* c) { return ted_b_page_up(d, l, c, page_of(arg)); });
    case TED_ANCHOR_PAGE_DOWN:
      return move_anchor(d, [&](auto* l, auto* c) { return ted_b_page_down(d, l, c, page_of(arg)); });
    case TED_ANCHOR_PAGE_RIGHT:
      // Here the number is the count of columns to move, not a tab width, so a missing argument
      // moves by 8.
      return move_anchor(d, [&](auto* l, auto* c) { return ted_b_page_right(d, *l, c, tab_of(arg)); });
    case TED_ANCHOR_PAGE_LEFT:
      return move_anchor(d, [&](auto* l, auto* c) { return ted_b_page_left(d, *l, c, tab_of(arg)); });
    case TED_ANCHOR_FILE_BEGIN: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_file_begin(l, c); });
    case TED_ANCHOR_FILE_END: return move_anchor(d, [&](auto* l, auto* c) { return ted_b_file_end(d, l, c); });
    default: return -1;
  }
}

int free_line_down(ted_doc_id d, std::int32_t* l, std::int32_t* c, int tab_width) {
  // Read before the motion, which may fill it in. On the first vertical step it is 0, so that step
  // passes the test below even when it starts in column 1; later steps with column 1 remembered do
  // not.
  const int orig_before = ted_b_get_orig_col(d);
  // On the last line the motion changes at most the column. Comparing lines keeps the adjustment
  // below from applying there.
  const std::int32_t from = *l;
  const int moved = ted_b_line_down(d, l, c, tab_width);
  // Onto an empty line the free point stands after its break, so that the
  // line joins the selection.
  if (*l != from && *c == 1 && orig_before != 1 && text_of(d, *l).length == 0) {
    *c = 2;
    return 1;
  }
  return moved;
}

int free_motion(ted_doc_id d, int code, void* arg) {
  switch (code) {
    case TED_FREE_CHAR_RIGHT: return move_free(d, [&](auto* l, auto* c) { return ted_b_char_right(d, l, c); });
    case TED_FREE_CHAR_LEFT: return move_free(d, [&](auto* l, auto* c) { return ted_b_char_left(d, l, c); });
    case TED_FREE_WORD_RIGHT: return move_free(d, [&](auto* l, auto* c) { return ted_b_word_right(d, l, c); });
    case TED_FREE_WORD_LEFT: return move_free(d, [&](auto* l, auto* c) { return ted_b_word_left(d, l, c); });
    case TED_FREE_LINE_UP:
      return move_free(d, [&](auto* l, auto* c) { return ted_b_line_up(d, l, c, tab_of(arg)); });
    case TED_FREE_LINE_DOWN:
      return move_free(d, [&](auto* l, auto* c) { return free_line_down(d, l, c, tab_of(arg)); });
    case TED_FREE_LINE_BEGIN: return move_free(d, [&](auto*, auto* c) { return ted_b_line_begin(c); });
    case TED_FREE_LINE_END: return move_free(d, [&](auto* l, auto* c) { return ted_b_line_end(d, *l, c); });
    case TED_FREE_PAGE_UP:
      return move_free(d, [&](auto* l, auto* c) { return ted_b_page_up(d, l, c, page_of(arg)); });
    case TED_FREE_PAGE_DOWN:
      return move_free(d, [&](auto* l, auto* c) { return ted_b_page_down(d, l, c, page_of(arg)); });
    case TED_FREE_FILE_BEGIN: return move_free(d, [&](auto* l, auto* c) { return ted_b_file_begin(l, c); });
    case TED_FREE_FILE_END: return move_free(d, [&](auto* l, auto* c) { return ted_b_file_end(d, l, c); });
    // The four mouse codes are handled alike and bypass move_free: the argument is the point under
    // the mouse, and without one nothing happens.
    case TED_MOUSE_TEXT:
    case TED_MOUSE_TEXT_BACK:
    case TED_MOUSE_BLOCK:
    case TED_MOUSE_BLOCK_BACK:
      return arg != nullptr ? ted_b_mouse_selection(d, *static_cast<const ted_point*>(arg)) : 0;
    default: return -1;
  }
}

}  // namespace

// Codes 9 to 13 are tab to carriage return. Zero belongs here because char_at gives it for the
// line end, which word motion must cross like a blank.
int ted_b_isspace(int c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0 ? 1 : 0; }

// The range is that of printable ASCII without the blank; bytes from 128 up fail it and so count
// as word characters.
int ted_b_ispunct(int c) {
  if (c < 33 || c > 126 || c == '_') return 0;
  const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return alnum ? 0 : 1;
}

// The order matters: the remembered column is dropped and the old free point saved before the
// motion runs, as the motion uses the one and overwrites the other. Returns 1 for a move, 0 for
// none and -1 for an unknown code.
int ted_o_update_point(ted_doc_id document, int code, void* argument) {
  if (!is_vertical(code)) ted_b_clear_orig_col(document);
  // The range tests here and below need the free and mouse codes to be numbered without a gap for
  // others, from the first to the last one named.
  if (code >= TED_FREE_CHAR_RIGHT && code <= TED_MOUSE_BLOCK_BACK) {
    ted_point free{};
    ted_b_get_free_point(document, &free);
    ted_b_set_prev_free_point(document, &free);
  }
  int result = -1;
  if (code >= TED_ANCHOR_CHAR_RIGHT && code <= TED_ANCHOR_FILE_END)
    result = anchor_motion(document, code, argument);
  else if (code >= TED_FREE_CHAR_RIGHT && code <= TED_MOUSE_BLOCK_BACK)
    result = free_motion(document, code, argument);
  if (result == -1) TED_MUST(0, TED_MUST_DOC);
  return result;
}

// --- Motions of a position ---------------------------------------------------------------

int ted_b_char_right(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  // Unlike adjust_forward, reaching the file's end is an ordinary result here: 0, with no error
  // raised.
  if (*col <= text_of(document, *line).length) {
    ++*col;
    return 1;
  }
  if (*line >= last_line(document)) return 0;
  ++*line;
  *col = 1;
  return 1;
}

int ted_b_char_left(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  if (*col > 1) {
    --*col;
    return 1;
  }
  if (*line <= 1) return 0;
  --*line;
  *col = text_of(document, *line).length + 1;
  return 1;
}

// Each punctuation character is a stop of its own, while a word is passed whole, and the white
// space after either is skipped. In "foo, bar" the stops from column 1 are 4, the comma, then 6,
// the b, then 9, the line end if it is the last line.
int ted_b_word_right(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  if (at_file_end(document, *line, *col)) return 0;
  const int c = char_at(text_of(document, *line), *col);
  if (ted_b_ispunct(c) != 0) {
    if (adjust_forward(document, line, col) != 0) return 1;
  } else if (ted_b_isspace(c) == 0) {
    // The result is not needed: at the end of the file skip_white_space stops at once and leaves
    // the position there.
    skip_char(document, line, col);
  }
  skip_white_space(document, line, col);
  return 1;
}

int ted_b_word_left(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  if (*line <= 1 && *col <= 1) return 0;
  // Stepping back first lets a caret at the start of a word leave it for the one before. In "foo,
  // bar" column 6 steps to the blank at 5, then back to the comma at 4 and stops; from 4 it goes
  // to 3 and on to the word's start at 1.
  if (adjust_back(document, line, col) != 0) return 1;
  int c = char_at(text_of(document, *line), *col);
  if (ted_b_ispunct(c) != 0) return 1;
  if (ted_b_isspace(c) != 0) {
    // Only white space lay before the caret, so it now stands at the start of the file, which
    // still counts as a move.
    if (backtrack_white_space(document, line, col) != 0) return 1;
    c = char_at(text_of(document, *line), *col);
    if (ted_b_ispunct(c) != 0) return 1;
  }
  // A result of 1 means the walk overshot by one position. If it crossed to the end of the line
  // above, the step forward brings it back to column 1 of the word's line.
  if (backtrack_char(document, line, col) != 0) adjust_forward(document, line, col);
  return 1;
}

int ted_b_line_down(ted_doc_id document, std::int32_t* line, std::int32_t* col, int tab_width) {
  remember_column(document, *line, *col, tab_width);
  if (*line >= last_line(document)) return down_at_last_line(document, *line, col, tab_width);
  return vertical_to(document, line, col, tab_width, *line + 1);
}

int ted_b_line_up(ted_doc_id document, std::int32_t* line, std::int32_t* col, int tab_width) {
  remember_column(document, *line, *col, tab_width);
  // On the first line the caret keeps its column, whereas a page up there goes to column 1.
  if (*line <= 1) return 0;
  return vertical_to(document, line, col, tab_width, *line - 1);
}

int ted_b_page_down(ted_doc_id document, std::int32_t* line, std::int32_t* col, const std::int32_t* page) {
  const int tab_width = page[0];
  remember_column(document, *line, *col, tab_width);
  const std::int32_t last = last_line(document);
  if (*line >= last) return down_at_last_line(document, *line, col, tab_width);
  const std::int32_t target = *line + page[1] < last ? *line + page[1] : last;
  return vertical_to(document, line, col, tab_width, target);
}

int ted_b_page_up(ted_doc_id document, std::int32_t* line, std::int32_t* col, const std::int32_t* page) {
  const int tab_width = page[0];
  remember_column(document, *line, *col, tab_width);
  if (*line <= 1) {
    if (*col == 1) return 0;
    *col = 1;
    // Without this the next line down would jump back to the column remembered before.
    ted_b_set_orig_col(document, 1);
    return 1;
  }
  const std::int32_t target = *line - page[1] > 1 ? *line - page[1] : 1;
  return vertical_to(document, line, col, tab_width, target);
}

int ted_b_page_right(ted_doc_id document, std::int32_t line, std::int32_t* col, int width) {
  const std::int32_t end = text_of(document, line).length + 1;
  // The move never leaves the line: with 30 characters and a width of 8, column 28 goes to 31, the
  // line end. Widths count characters, so a tab is one column here.
  const std::int32_t target = *col + width < end ? *col + width : end;
  if (target == *col) return 0;
  *col = target;
  return 1;
}

int ted_b_page_left(ted_doc_id, std::int32_t, std::int32_t* col, int width) {
  const std::int32_t target = *col - width > 1 ? *col - width : 1;
  if (target == *col) return 0;
  *col = target;
  return 1;
}

int ted_b_line_begin(std::int32_t* col) {
  if (*col == 1) return 0;
  *col = 1;
  return 1;
}

int ted_b_line_end(ted_doc_id document, std::int32_t line, std::int32_t* col) {
  const std::int32_t end = text_of(document, line).length + 1;
  if (*col == end) return 0;
  *col = end;
  return 1;
}

int ted_b_file_begin(std::int32_t* line, std::int32_t* col) {
  if (*line == 1 && *col == 1) return 0;
  *line = 1;
  *col = 1;
  return 1;
}

int ted_b_file_end(ted_doc_id document, std::int32_t* line, std::int32_t* col) {
  const std::int32_t last = last_line(document);
  // The end is the position after the last character, so an empty last line gives column 1.
  const std::int32_t end = text_of(document, last).length + 1;
  if (*line == last && *col == end) return 0;
  *line = last;
  *col = end;
  return 1;
}

// --- Selections -----------------------------------------------------------------------

int ted_o_selection_start(ted_doc_id document) {
  ted_point a{};
  ted_b_get_anchor_point(document, &a);
  // Mode 0 selects by word and 2 by line; other values, among them the 1 a new document starts
  // with, select by character.
  const int mode = ted_b_get_select_mode(document);
  if (mode == 0) {
    const std::int32_t length = text_of(document, a.line).length;
    // The word's end is found first, and its start is then sought leftward from that end, not from
    // the caret. A caret at or past the line end takes the line end itself.
    std::int32_t c = a.col < length + 1 ? ted_b_sel_word_right(document, a.line, a.col) : length + 1;
    // A ted_point holds the column first, then the line.
    const ted_point end{c, a.line};
    ted_b_set_free_point(document, &end);
    ted_b_set_sel_anchor_end(document, &end);
    // At column 1 there is nothing to the left to search, as on an empty line, where start and end
    // coincide and the result is still 1.
    c = c > 1 ? ted_b_sel_word_left(document, a.line, c) : 1;
    const ted_point start{c, a.line};
    ted_b_set_anchor_point(document, &start);
    ted_b_set_sel_anchor_start(document, &start);
    ted_b_set_prev_free_point(document, &start);
    ted_b_set_word_col(document, c);
    return 1;
  }
  if (mode == 2) {
    // The end is worked out in a copy, since the caret's line is still needed for the start below.
    ted_point e = a;
    ted_b_sel_select_line(document, &e);
    ted_b_set_sel_anchor_end(document, &e);
    const ted_point start{1, a.line};
    ted_b_set_anchor_point(document, &start);
    ted_b_set_sel_anchor_start(document, &start);
    ted_b_set_prev_free_point(document, &start);
    // Zero tells the caller that start and end are the same point, so nothing is selected yet.
    return e == start ? 0 : 1;
  }
  // By character the selection starts out empty: both ends, the saved free point and the
  // selection's anchors are the caret itself, and later motions of the free point open it.
  ted_b_set_prev_free_point(document, &a);
  ted_b_set_free_point(document, &a);
  ted_b_set_sel_anchor_end(document, &a);
  ted_b_set_sel_anchor_start(document, &a);
  return 0;
}

void ted_o_selection_end(ted_doc_id document) {
  // Only a word selection drops its anchors at the end; line and character selections keep theirs.
  if (ted_b_get_select_mode(document) != 0) return;
  // Lines and columns count from 1, so 0, 0 cannot be a real position.
  const ted_point none{0, 0};
  ted_b_set_sel_anchor_start(document, &none);
  ted_b_set_sel_anchor_end(document, &none);
}
