// Find and replace in the text window.  A pass searches line by line from a
// start position in one direction, wrapping round the end or the start of
// the file (asking first when pause-at-end is on), until it reaches the
// document's stop position; each line, or the part of it still to be
// searched, goes to the general library's text search.  The find text's own
// notation (* ? and caret escapes) is translated into the text search's
// expressions first.  A found text is selected, or only the caret placed,
// and brought into view.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_search.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "tedw/teds.h"
#include "tedw/win/tedc_more.h"

// Runs find and replace around a stop position kept in the document: a caller sets it,
// ted_c_find_search goes round the text until it gets there, and ted_c_find_replace_one shifts it
// when an edit moves the text around it. The dialogs' settings are stored in the document and read
// back by each pass, which lets find next and find previous repeat a search without a dialog. The
// find text is stored in the user's notation and converted again at each search, while the
// replacement is converted once and handed down. Lines and columns count from 1, and a match's end
// column is one past its last character.
#define TED_UNIT "tedcfind"

// Shows a result in one of two ways: a nonzero end_column selects the text from column up to it,
// and 0 only places the caret. Any earlier selection is removed first in both cases.
void ted_c_find_show_and_validate_anchor(HWND window, std::int32_t line, std::int32_t column,
                                         std::int32_t end_column) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const ted_doc_id db = r->db_id;
  const int mode = ted_b_get_insert_mode(db);
  if (mode == 1 || mode == 2)
    ted_c_text_remove_selection(window);
  else if (mode != 0)
    TED_MUST(0, TED_MUST_GENERAL);
  if (end_column != 0) {
    HideCaret(window);
    const ted_point a{column, line};
    ted_b_set_anchor_point(db, &a);
    ted_w_wgt_pos_paint(r->gadgets);
    ted_b_set_prev_free_point(db, &a);
    const ted_point f{end_column, line};
    ted_b_set_free_point(db, &f);
    ted_b_set_insert_mode(db, 1);
    ted_d_draw_paint(r->dsp_id, TED_PAINT_SEL_SHOWN);
    // Column 1 is scrolled to first and the match's end second, so the view returns to the left
    // margin unless the match lies too far right for that.
    ted_d_map_do_scroll(r->dsp_id, ted_point{1, line}, 1);
    ted_d_map_do_scroll(r->dsp_id, f, 1);
    ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
    return;
  }
  // A column beyond the line's end (its width with tabs expanded, plus one)
  // becomes 1.
  const char* text = ted_b_get_line(db, static_cast<std::uint32_t>(line));
  std::vector<char> expanded(static_cast<std::size_t>(4001 + 17 + 1));
  // A line without text has width 0, so any column above 1 becomes 1. On a line of width 10,
  // column 11 stays, being the cell just after the text, and 12 becomes 1.
  const int width = text != nullptr ? ted_d_map_tab_expand(r->dsp_id, text, expanded.data()) : 0;
  if (column > width + 1) column = 1;
  const ted_point a{column, line};
  ted_b_set_anchor_point(db, &a);
  ted_w_wgt_pos_paint(r->gadgets);
  ted_b_reset_free_point(db);
  ted_b_set_insert_mode(db, 0);
  ted_d_map_do_scroll(r->dsp_id, a, 1);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
  if (GetFocus() == window) ted_d_text_display_cursor(r->dsp_id);
}

// --- The find engine ---------------------------------------------------------------------------

namespace {

constexpr int kRefused = 1, kBadEscape = 2, kNotFound = 34, kReplaced = 35, kEolNotLast = 36, kWrapDown = 37,
              kWrapUp = 38, kSelectionDone = 39, kNoLastEdit = 40, kOutOfMemory = 44;
constexpr int kYes = 8, kNo = 6;
// The text size given to ge_search_init; columns() keeps the pieces it hands out at least one
// character shorter.
constexpr int kTextLimit = 2048;

// Returns a copy, so the text stays usable after the document is edited; a line that cannot be had
// reads as empty.
std::string line_of(ted_doc_id db, std::int32_t line) {
  const char* t = ted_b_get_line(db, static_cast<std::uint32_t>(line));
  return t != nullptr ? t : "";
}

// Columns first .. last (from 1) of a line, clipped to it and to the limit.
std::string columns(const std::string& text, std::int32_t first, std::int32_t last) {
  if (first < 1) first = 1;
  const auto n = static_cast<std::int32_t>(text.size());
  if (last > n) last = n;
  // A caret beyond the text gives an empty piece: for column 7 of a 5-character line, substr(6)
  // would throw instead.
  if (first > last) return std::string();
  std::string out =
      text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  if (out.size() >= kTextLimit) out.resize(kTextLimit - 1);
  return out;
}

void repaint_all(HWND window) {
  const ted_window_record* r = ted_c_rec(window);
  if (r != nullptr) ted_d_draw_paint(r->dsp_id, TED_PAINT_SHARED);
}

// Ties the wait cursor to a scope, so that early returns take it down as well.
struct hourglass {
  hourglass() { ge_set_hourglass(); }
  ~hourglass() { ge_unset_hourglass(); }
};

// A selection made backwards has its anchor behind its free point. Copies of both are put in order
// here and the document's own points are not set; end may be null when only the start is wanted.
ted_point ordered_start(ted_doc_id db, ted_point* end) {
  ted_point a{}, f{};
  ted_b_get_anchor_point(db, &a);
  ted_b_get_free_point(db, &f);
  ted_b_calculate_endpoint(db, &a, &f);
  if (end != nullptr) *end = f;
  return a;
}

// The initial find text of a dialog: the selection's, or the stored one.
void initial_find_text(ted_doc_id db, char* text) {
  const int mode = ted_b_get_insert_mode(db);
  if (mode == 1 || mode == 2) {
    ted_b_get_sel_phrase_or_line(db, text);
    ted_c_find_convert_selected_string(text);
  } else {
    ge_strncpy(text, ted_b_get_find_str(db), 129);
  }
}

// One pass from the stop position with the stored settings; shows the match.
int pass_from_stop(HWND window, int forward) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const ted_doc_id db = r->db_id;
  // The search starts exactly on the stop position set here and is told to visit that line again,
  // so one pass covers the whole file and comes back to where it began.
  ted_c_set_stop_position(window, forward);
  const int down = ted_b_get_search_down(db) != 0 ? 1 : 0;
  // Find previous turns the stored direction round for this pass only; the stored setting stays as
  // the user chose it.
  const int effective_down = forward != 0 ? down : 1 - down;
  std::int32_t line = ted_b_get_stop_line(db), col = ted_b_get_stop_col(db), end = 0;
  int result = 0;
  {
    // This scope ends before a match is shown or the not-found message waits for an answer, so the
    // wait cursor is gone by then.
    hourglass busy;
    result = ted_c_find_search(window, &line, &col, &end, ted_b_get_find_str(db), effective_down == 0 ? 1 : 0,
                               ted_b_get_confirm_search(db), ted_b_get_whole_word(db),
                               ted_b_get_case_sensitive(db) == 0 ? 1 : 0, 1);
  }
  // A stopped search matches neither branch: the user has already answered a question or seen a
  // message, so the selection stays and nothing more is said.
  if (result == TED_FIND_FOUND) {
    ted_c_find_show_and_validate_anchor(window, line, col, end);
  } else if (result == TED_FIND_NOT_FOUND) {
    ted_c_text_remove_selection(window);
    ted_c_process_not_found(window, result);
  }
  return result;
}

}  // namespace

// Rewrites the text in place and can make it longer, since a tab becomes two characters; the
// buffer must hold 129 characters, including the terminating null.
void ted_c_find_convert_selected_string(char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    std::string piece(1, *p);
    if (static_cast<unsigned char>(*p) == TED_PAGE_BREAK) piece = "^l";
    if (*p == '\t') piece = "^t";
    // Stops before a piece that does not fit whole. With 127 characters written, a tab's two would
    // make 129, and cutting it in half would leave a lone caret at the end, which
    // ted_c_find_convert_expression refuses.
    if (out.size() + piece.size() > 128) break;
    out += piece;
  }
  ge_strncpy(text, out.c_str(), 129);
}

// Sets *expression as soon as the result holds anything that only reads correctly as a regular
// expression, including a backslash put before a literal character. So "a.b" gets an escaped dot
// and is searched as an expression, while "abc" or "a^tb" stays plain text. On a 0 return the user
// has been told and out may be partly filled.
int ted_c_find_convert_expression(const char* find, std::string* out, int* expression, int* page_break,
                                  int* end_of_line) {
  out->clear();
  *expression = *page_break = *end_of_line = 0;
  const std::size_t n = std::strlen(find);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = find[i];
    switch (c) {
      case '*':
        *out += ".*";
        *expression = 1;
        continue;
      case '?':
        *out += '.';
        *expression = 1;
        continue;
      // These characters are literal in the user's notation but operators in an expression, hence
      // the backslash.
      case '$':
      case '(':
      case ')':
      case '+':
      case '.':
      case '[':
      case ']':
      case '\\':
      case '|':
        *out += '\\';
        *out += c;
        *expression = 1;
        continue;
      case '^':
        break;
      default:
        *out += c;
        continue;
    }
    if (i + 1 >= n) {
      ted_u_err_ask_user(kBadEscape);
      return 0;
    }
    const char e = find[++i];
    switch (e) {
      case '*':
      case '?':
      case '^':
        *out += '\\';
        *out += e;
        *expression = 1;
        break;
      case 't':
      case 'T':
        *out += '\t';
        break;
      case 'l':
      case 'L':
        *out += static_cast<char>(TED_PAGE_BREAK);
        *page_break = 1;
        break;
      case 'n':
      case 'N':
        // The search sees one line at a time, without its line break, so nothing could match after
        // the end of line. In "ab^n" i is now 3 and n is 4, which passes; "^nab" is refused.
        if (i + 1 != n) {
          ted_u_err_ask_user(kEolNotLast);
          return 0;
        }
        *out += '$';
        *expression = 1;
        *end_of_line = 1;
        break;
      default:
        ted_u_err_ask_user(kBadEscape);
        return 0;
    }
  }
  return 1;
}

// Nothing is escaped here, because the replacement is inserted as it stands. Unlike in a find
// text, a caret at the very end or before an unknown character is kept: "^x" yields the caret, and
// the next turn of the loop adds the x.
int ted_c_find_convert_replace_string(const char* replace, std::string* out, int* line_break) {
  out->clear();
  *line_break = 0;
  const std::size_t n = std::strlen(replace);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = replace[i];
    if (c != '^' || i + 1 >= n) {
      *out += c;
      continue;
    }
    const char e = replace[i + 1];
    switch (e) {
      case '*':
      case '?':
      case '^':
        *out += e;
        ++i;
        break;
      case 't':
      case 'T':
        *out += '\t';
        ++i;
        break;
      case 'l':
      case 'L':
        *out += static_cast<char>(TED_PAGE_BREAK);
        ++i;
        break;
      case 'n':
      case 'N':
        // Here i still stands on the caret, so the last pair starts at n - 2.
        // ted_c_find_replace_one relies on this rule: it looks for a line break only at the
        // replacement's end.
        if (i + 2 != n) {
          ted_u_err_ask_user(kEolNotLast);
          return 0;
        }
        *out += '\n';
        *line_break = 1;
        ++i;
        break;
      // Any other character after a caret: the caret itself.
      default:
        *out += c;
        break;
    }
  }
  return 1;
}

// Tells whether a replacement would bring the find text back, as "cats" does for "cat".
// ted_c_find_replace then does not use the pass limited to the selection.
int ted_c_find_search_is_part_of_replace(const std::string& expression, const std::string& replacement) {
  return !expression.empty() && replacement.find(expression) != std::string::npos ? 1 : 0;
}

void ted_c_process_not_found(HWND window, int result) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  if (result == TED_FIND_NOT_FOUND)
    ted_u_err_ask_user(kNotFound, ted_b_get_find_str(r->db_id));
  else if (result != TED_FIND_STOPPED)
    TED_MUST(0, TED_MUST_GENERAL);
}

// Starts at *line and *column and writes the three positions only when it finds a match; the stop
// position must be set beforehand. Downwards the start column is included, upwards only the
// columns before it are searched. The again flag matters when the start is on the stop line: 1
// searches that line once more, in full, after going round, and 0 ends the pass on reaching it.
int ted_c_find_search(HWND window, std::int32_t* line, std::int32_t* column, std::int32_t* end_column,
                      const char* find, int up, int pause, int whole_word, int ignore_case, int again) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return TED_FIND_STOPPED;
  const ted_doc_id db = r->db_id;
  const std::int32_t lines = ted_b_get_max_lines(db);
  const std::int32_t stop_line = ted_b_get_stop_line(db), stop_col = ted_b_get_stop_col(db);
  std::int32_t l = *line;
  const std::int32_t c = *column;
  std::string expression;
  int is_expression = 0, page_break = 0, end_of_line = 0;
  if (ted_c_find_convert_expression(find, &expression, &is_expression, &page_break, &end_of_line) == 0)
    return TED_FIND_STOPPED;
  // From here on ge_search_end has to run, which is why the loop below is left by break and not by
  // return.
  if (ge_search_init(kTextLimit, static_cast<int>(expression.size())) == 0) {
    ted_u_err_ask_user(kOutOfMemory);
    return TED_FIND_NOT_FOUND;
  }
  const int flags =
      (ignore_case != 0 ? GE_SEARCH_IGNORE_CASE : 0) | (whole_word != 0 ? GE_SEARCH_WHOLE_WORD : 0) |
      (up != 0 ? GE_SEARCH_BACKWARD : GE_SEARCH_FORWARD) | (is_expression != 0 ? GE_SEARCH_REGEXP : 0);
  bool ahead = false;
  std::int32_t begin = 1;
  std::string text = line_of(db, l);
  std::string taken;
  if (up == 0) {
    begin = c;
    // Starting before the stop on its own line leaves just the columns between them: start 3 and
    // stop 9 search columns 3 to 8.
    if (l == stop_line && c < stop_col) {
      taken = columns(text, c, stop_col - 1);
      ahead = true;
    } else {
      taken = columns(text, c, static_cast<std::int32_t>(text.size()));
      ahead = l < stop_line;
    }
  } else if (l == stop_line && c > stop_col) {
    begin = stop_col;
    taken = columns(text, stop_col, c - 1);
    ahead = true;
  } else {
    taken = columns(text, 1, c - 1);
    ahead = l > stop_line;
  }
  const bool started_on_stop = l == stop_line;
  int result = TED_FIND_NOT_FOUND;
  std::string pattern = expression;
  for (;;) {
    int s = 0, e = 0;
    const int rc = ge_search(taken.c_str(), pattern.data(), flags, &s, &e);
    // Offsets in the piece become columns by adding begin: in a piece taken from column 5, offsets
    // 2 to 5 give column 7 and end column 10. A match on the end of line ends one further, so that
    // the range takes in the line break.
    if (rc == GE_SEARCH_FOUND) {
      *line = l;
      *column = begin + s;
      *end_column = begin + e + (end_of_line != 0 ? 1 : 0);
      result = TED_FIND_FOUND;
      break;
    }
    if (rc != GE_SEARCH_NOT_FOUND) {
      if (rc == 6 || rc == 7) {
        ted_u_err_ask_user(kRefused);
        result = TED_FIND_STOPPED;
      } else if (rc == 3) {
        ted_u_err_ask_user(kOutOfMemory);
      } else if (rc <= 15) {
        TED_MUST(0, TED_MUST_GENERAL);
      }
      break;
    }
    l += up != 0 ? -1 : 1;
    if (ahead && (up == 0 ? l > stop_line : l < stop_line)) break;
    if (l > lines || l < 1) {
      l = l > lines ? 1 : lines;
      ahead = true;
      if (pause != 0) {
        repaint_all(window);
        // Any answer but yes counts as stopped rather than not found, which keeps the callers from
        // adding a message of their own.
        if (ted_u_err_ask_user(up == 0 ? kWrapDown : kWrapUp) != kYes) {
          result = TED_FIND_STOPPED;
          break;
        }
      }
      if (ahead && (up == 0 ? l > stop_line : l < stop_line)) break;
    }
    if (l == stop_line && started_on_stop && again == 0) break;
    text = line_of(db, l);
    begin = 1;
    if (l == stop_line && !started_on_stop) {
      if (up == 0) {
        taken = columns(text, 1, stop_col - 1);
      } else {
        begin = stop_col;
        taken = columns(text, stop_col, static_cast<std::int32_t>(text.size()));
      }
    } else {
      taken = columns(text, 1, static_cast<std::int32_t>(text.size()));
    }
  }
  ge_search_end();
  return result;
}

void ted_c_set_stop_position(HWND window, int forward) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const ted_doc_id db = r->db_id;
  const int down = ted_b_get_search_down(db) != 0 ? 1 : 0;
  const int effective_down = forward != 0 ? down : 1 - down;
  ted_point stop{};
  const int mode = ted_b_get_insert_mode(db);
  // With a match still selected, the stop goes to the edge that faces the search, so a repeated
  // find moves on. For a match from column 3 to 6, searching down starts at 6, and searching up
  // looks at columns 1 and 2.
  if (mode == 1 || mode == 2) {
    ted_point later{};
    const ted_point earlier = ordered_start(db, &later);
    stop = effective_down != 0 ? later : earlier;
  } else {
    ted_b_get_anchor_point(db, &stop);
  }
  ted_b_set_stop_line(db, stop.line);
  ted_b_set_stop_col(db, stop.col);
}

int ted_c_find_text_okay(HWND window) {
  const ted_window_record* r = ted_c_rec(window);
  return r != nullptr && ted_b_get_find_str(r->db_id)[0] != '\0' ? 1 : 0;
}

int ted_c_find_text(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const ted_doc_id db = r->db_id;
  char find[129] = {};
  initial_find_text(db, find);
  int match_case = ted_b_get_case_sensitive(db), whole = ted_b_get_whole_word(db),
      down = ted_b_get_search_down(db), pause = ted_b_get_confirm_search(db);
  r->dialog_active = 1;
  const int ok = ted_dialogs.find(window, find, &match_case, &whole, &down, &pause);
  r->dialog_active = 0;
  // The dialog worked on local copies, so a cancel leaves the stored settings alone. After an OK
  // they must be stored before the pass, which reads them from the document.
  if (ok == 0) return 0;
  ted_b_set_find_str(db, find);
  ted_b_set_case_sensitive(db, match_case);
  ted_b_set_whole_word(db, whole);
  ted_b_set_search_down(db, down);
  ted_b_set_confirm_search(db, pause);
  return pass_from_stop(window, 1);
}

int ted_c_find_next(HWND window) { return pass_from_stop(window, 1); }
int ted_c_find_prev(HWND window) { return pass_from_stop(window, 0); }

// Replaces one match and leaves *line and *column where the next search should start. The stop
// position is moved along with the text, otherwise a pass would end too early or run past its
// limit.
int ted_c_find_replace_one(ted_doc_id db, std::int32_t* line, std::int32_t* column, std::int32_t end_column,
                           const std::string& replacement, int downward) {
  const std::int32_t l = *line, c = *column;
  ted_point a{c, l}, e{end_column, l};
  int kind = 0;
  if (ted_b_del_region(db, &a, &e, &kind) == 0) return 0;
  // This kind of deletion is treated as having joined the next line to this one, so a stop further
  // down moves up by one line.
  if (kind == 2 && ted_b_get_stop_line(db) > l) ted_b_set_stop_line(db, ted_b_get_stop_line(db) - 1);
  ted_point at{c, l};
  if (!replacement.empty() &&
      ted_b_insert_at_position(db, &at, replacement.size(), replacement.c_str(), 0) == 0)
    return 0;
  const bool line_break = !replacement.empty() && replacement.back() == '\n';
  // The text behind the match now begins line l + 1, and the search goes on from there. A stop on
  // line l or below moves down with it.
  if (line_break) {
    if (ted_b_get_stop_line(db) >= l) ted_b_set_stop_line(db, ted_b_get_stop_line(db) + 1);
    *line = l + 1;
    *column = 1;
  } else {
    // Only a match in front of the stop on the same line shifts its column. Replacing columns 3 to
    // 6, three characters, by five moves a stop at 20 to 22.
    if (l == ted_b_get_stop_line(db) && c < ted_b_get_stop_col(db))
      ted_b_set_stop_col(
          db, ted_b_get_stop_col(db) + static_cast<std::int32_t>(replacement.size()) - (end_column - c));
    // Searching down resumes behind the inserted text, so a replacement is not searched itself.
    // Searching up keeps the column, since only what lies before it is looked at next.
    if (downward != 0) *column = c + static_cast<std::int32_t>(replacement.size());
  }
  ted_b_define_last_edit(db);
  ted_b_set_modified_flag(db, 1);
  return 1;
}

int ted_find_replace(HWND window, const std::string& replacement) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const ted_doc_id db = r->db_id;
  ted_point anchor{};
  ted_b_get_anchor_point(db, &anchor);
  // Start and stop are both column 1 of the caret's line, so the round takes in whole lines
  // wherever the caret stands.
  ted_b_set_stop_line(db, anchor.line);
  ted_b_set_stop_col(db, 1);
  const int up = ted_b_get_search_down(db) != 0 ? 0 : 1;
  const int pause = ted_b_get_confirm_search(db), whole = ted_b_get_whole_word(db);
  const int ignore = ted_b_get_case_sensitive(db) == 0 ? 1 : 0;
  int confirm = ted_b_get_confirm(db);
  std::int32_t line = anchor.line, col = 1;
  int found = 0, replaced = 0, result = TED_FIND_NOT_FOUND;
  const std::string find = ted_b_get_find_str(db);
  for (;;) {
    std::int32_t end = 0;
    // Passing up as the again flag fits the start at column 1. Downwards the first line is
    // searched in full at once and need not be visited again; upwards there is nothing before
    // column 1, so that line is covered only on the way back.
    result = ted_c_find_search(window, &line, &col, &end, find.c_str(), up, pause, whole, ignore, up);
    if (result != TED_FIND_FOUND) break;
    ++found;
    if (confirm == 0) {
      if (ted_c_find_replace_one(db, &line, &col, end, replacement, 1 - up) == 0) {
        ted_u_err_ask_user(kOutOfMemory);
        break;
      }
      ++replaced;
      continue;
    }
    ted_c_find_show_and_validate_anchor(window, line, col, end);
    const int answer = ted_dialogs.confirm(window);
    // Answer 0 replaces this match, 1 skips it, 2 replaces it and all later ones without asking,
    // and anything else stops the command.
    if (answer == 0 || answer == 2) {
      if (answer == 2) confirm = 0;
      if (ted_c_find_replace_one(db, &line, &col, end, replacement, 1 - up) == 0) {
        ted_u_err_ask_user(kOutOfMemory);
        break;
      }
      ++replaced;
      if (answer == 0) {
        ted_d_draw_paint(r->dsp_id, TED_PAINT_PASTE);
        ted_c_text_remove_selection(window);
      }
    } else if (answer == 1) {
      ted_c_text_remove_selection(window);
      // Searching down has to step over the skipped match or it would be found again; searching up
      // already continues before it.
      if (up == 0) col = end;
    } else {
      ted_c_text_remove_selection(window);
      result = TED_FIND_STOPPED;
      break;
    }
  }
  // Replacements made without asking are not painted one by one, so the window is brought up to
  // date here.
  if (confirm == 0 && replaced > 0) ted_d_draw_paint(r->dsp_id, TED_PAINT_REPLACE_ALL);
  if (result != TED_FIND_STOPPED) {
    if (found > 0) {
      // Replacing may have shortened the text, so the old caret position is checked before the
      // caret returns to it.
      ted_b_check_valid_value(db, anchor.line, &anchor.line, &anchor.col);
      ted_c_find_show_and_validate_anchor(window, anchor.line, anchor.col, 0);
      ted_u_err_ask_user(kReplaced);
    } else {
      ted_c_process_not_found(window, result);
    }
  }
  return replaced;
}

int ted_c_find_replace_in_selection(HWND window, const std::string& replacement) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const ted_doc_id db = r->db_id;
  const int whole = ted_b_get_whole_word(db), ignore = ted_b_get_case_sensitive(db) == 0 ? 1 : 0;
  const std::string find = ted_b_get_find_str(db);
  const int mode = ted_b_get_insert_mode(db);
  int count = 0;
  // Replaces from a start up to the stop position, which ted_c_find_replace_one keeps at the
  // selection's end as the text grows or shrinks.
  auto run = [&](std::int32_t line, std::int32_t col, bool columns_only) {
    for (;;) {
      // Must be tested before searching: a start at or behind the stop on its line means a full
      // round to ted_c_find_search, which would then replace text outside the selection.
      if (line == ted_b_get_stop_line(db) && col >= ted_b_get_stop_col(db)) return;
      std::int32_t l = line, c = col, end = 0;
      if (ted_c_find_search(window, &l, &c, &end, find.c_str(), 0, 0, whole, ignore, 0) != TED_FIND_FOUND)
        return;
      if (ted_c_find_replace_one(db, &l, &c, end, replacement, 1) == 0) return;
      ++count;
      line = l;
      col = c;
      if (columns_only && line != ted_b_get_stop_line(db)) return;
    }
  };
  ted_point anchor{};
  ted_b_get_anchor_point(db, &anchor);
  if (mode == 1) {
    ted_point later{};
    const ted_point earlier = ordered_start(db, &later);
    ted_b_set_stop_line(db, later.line);
    ted_b_set_stop_col(db, later.col);
    run(earlier.line, earlier.col, false);
  } else if (mode == 2) {
    ted_point a{}, f{};
    ted_b_get_anchor_point(db, &a);
    ted_b_get_free_point(db, &f);
    const int tab = ted_d_map_get_tab_space(r->dsp_id);
    int left = 0, right = 0;
    // The rectangle's edges are taken once, before the first replacement, because an edit on one
    // of its corner lines could change the screen columns they are computed from.
    ted_u_util_calc_selected_area_screen_start_end_col(db, tab, a, f, &left, &right);
    const std::int32_t first = std::min(a.line, f.line), last = std::max(a.line, f.line);
    for (std::int32_t line = first; line <= last; ++line) {
      int s = 0, e = 0;
      // Tabs make the same screen edges fall on different text columns, so each line gets its own
      // start and stop. A line with nothing between them is skipped.
      ted_u_util_calc_logical_start_end_col(line_of(db, line).c_str(), tab, left, right, &s, &e);
      if (s == e) continue;
      ted_b_set_stop_line(db, line);
      ted_b_set_stop_col(db, e);
      run(line, s, true);
    }
  } else {
    TED_MUST(0, TED_MUST_GENERAL);
    return 0;
  }
  ted_d_draw_paint(r->dsp_id, TED_PAINT_REPLACE_ALL);
  ted_c_text_remove_selection(window);
  const int answer = ted_u_err_ask_user(kSelectionDone, count);
  // Yes goes on with a pass over the whole file, whose replacements are not part of the returned
  // count; no puts the caret back where the selection's anchor was.
  if (answer == kYes) {
    ted_find_replace(window, replacement);
  } else if (answer == kNo) {
    ted_b_check_valid_value(db, anchor.line, &anchor.line, &anchor.col);
    ted_c_find_show_and_validate_anchor(window, anchor.line, anchor.col, 0);
  } else {
    ted_u_err_must(0, TED_MUST_DOC, TED_UNIT, __LINE__);
  }
  return count;
}

int ted_c_find_replace(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const ted_doc_id db = r->db_id;
  char find[129] = {}, replace[129] = {};
  initial_find_text(db, find);
  ge_strncpy(replace, ted_b_get_replace_str(db), sizeof replace);
  int match_case = ted_b_get_case_sensitive(db), whole = ted_b_get_whole_word(db),
      confirm = ted_b_get_confirm(db), down = ted_b_get_search_down(db), pause = ted_b_get_confirm_search(db);
  r->dialog_active = 1;
  const int ok = ted_dialogs.replace(window, find, replace, &match_case, &whole, &confirm, &down, &pause);
  r->dialog_active = 0;
  if (ok == 0) return 0;
  ted_b_set_find_str(db, find);
  ted_b_set_replace_str(db, replace);
  ted_b_set_case_sensitive(db, match_case);
  ted_b_set_whole_word(db, whole);
  ted_b_set_confirm(db, confirm);
  ted_b_set_search_down(db, down);
  ted_b_set_confirm_search(db, pause);
  ted_b_set_command_type(db, 30);
  std::string expression, replacement;
  int is_expression = 0, page_break = 0, find_eol = 0, replace_eol = 0;
  // Both texts are converted before the undo is prepared and the selection touched, so a mistake
  // in the notation leaves the document's text as it was. The converted find text serves only for
  // the checks below.
  if (ted_c_find_convert_expression(ted_b_get_find_str(db), &expression, &is_expression, &page_break,
                                    &find_eol) == 0 ||
      ted_c_find_convert_replace_string(ted_b_get_replace_str(db), &replacement, &replace_eol) == 0)
    return 0;
  hourglass busy;
  ted_b_prepare_undo(db);
  // Only a selection replaced without asking, with no line ends involved and a replacement that
  // does not contain the find text, stays within its limits. Otherwise the selection is dropped
  // and the whole file is gone through.
  const int mode = ted_b_get_insert_mode(db);
  if (ted_b_get_confirm(db) == 0 && find_eol == 0 && replace_eol == 0 &&
      ted_c_find_search_is_part_of_replace(expression, replacement) == 0 && (mode == 1 || mode == 2))
    return ted_c_find_replace_in_selection(window, replacement);
  ted_c_text_remove_selection(window);
  return ted_find_replace(window, replacement);
}

int ted_c_find_last_edit(HWND window) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  ted_point p{};
  ted_b_get_last_edit(r->db_id, &p);
  // A zero line or column means that no edit has been recorded, as real positions start at 1.
  if (p.line == 0 || p.col == 0) {
    ted_u_err_ask_user(kNoLastEdit);
    return 0;
  }
  // The text may have become shorter since that edit, so the position is checked before it is
  // used.
  ted_b_check_valid_value(r->db_id, p.line, &p.line, &p.col);
  ted_c_find_show_and_validate_anchor(window, p.line, p.col, 0);
  return 1;
}

// Looks for a name as a whole word in any letter case, downwards from the given position and round
// the file, preferring a match outside comments. Without a name it only places the caret. It
// answers 0 when there is no match at all, or no window record.
int ted_c_find_node(HWND window, std::int32_t line, std::int32_t column, const char* node_name) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const ted_doc_id db = r->db_id;
  hourglass busy;
  if (column < 1 || column > ted_b_get_max_col(db)) column = 1;
  if (line < 1 || line > ted_b_get_max_lines(db)) line = 1;
  if (node_name == nullptr || node_name[0] == '\0') {
    ted_c_text_remove_selection(window);
    ted_c_find_show_and_validate_anchor(window, line, column, 0);
    return 1;
  }
  ted_b_set_stop_line(db, line);
  ted_b_set_stop_col(db, column);
  std::int32_t l = line, c = column, end = 0;
  int result = ted_c_find_search(window, &l, &c, &end, node_name, 0, 0, 1, 1, 1);
  if (result != TED_FIND_FOUND) {
    ted_c_find_show_and_validate_anchor(window, line, column, 0);
    return 0;
  }
  // The first match is kept in case every one lies in a comment: the caret then goes there and the
  // answer is still 1. It also becomes the new stop, so that the loop ends after one round instead
  // of circling through the same commented matches.
  const ted_point fallback{c, l};
  ted_b_set_stop_line(db, l);
  ted_b_set_stop_col(db, c);
  // The comment states of a match's line are brought up to date first: the
  // stored ones may lie below the part of the file computed so far.
  for (;;) {
    ted_s_tkpr_set_color_states(db, l);
    if (ted_s_tkpr_cell_is_in_comment(db, ted_point{c, l}) == 0) break;
    // Continues behind the rejected match; starting at its own column would find it again.
    c = end;
    if (ted_c_find_search(window, &l, &c, &end, node_name, 0, 0, 1, 1, 0) != TED_FIND_FOUND) {
      ted_c_text_remove_selection(window);
      ted_c_find_show_and_validate_anchor(window, fallback.line, fallback.col, 0);
      return 1;
    }
  }
  ted_c_find_show_and_validate_anchor(window, l, c, end);
  return 1;
}
