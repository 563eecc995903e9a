// Small services of the text editor: the design name under the caret in a
// line of text design text, a node path in selected text, logical and
// screen columns both ways, tab expansion and a file's type.
//
// A logical column counts characters from 1; a screen column counts
// display cells, a tab moving on to the next multiple of the tab width.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_filetype.h"
#include "tedw/ted_internal.h"

// Finds names and paths by scanning a copy of the text, and converts columns by walking a line's
// characters. The name lookup blanks comments, steps left from the caret to the start of the run,
// reads forward with a state machine until a candidate covers the caret, and then builds the
// output. The column functions and the tab expansion share one rule for how far a character
// advances the screen, so they agree on where a tab ends. No state is kept between calls, and
// output buffers are passed without a size.
#define TED_UNIT "teduutil"

namespace {

constexpr int kNameLimit = 129;   // characters a name or port part may hold
constexpr int kBoundLimit = 4;    // digits of a bus bound
constexpr int kOutputLimit = 128; // characters of the built name
constexpr int kExpandLimit = 4000;

// Takes and returns the number of cells already filled, not a column. With tab width 8, a tab
// after 3 cells gives (3+8)/8*8 = 8, and after 8 cells gives 16. A width of zero or less makes a
// tab one cell and avoids dividing by zero.
int next_screen_count(int count, unsigned char c, int tab_width) {
  if (c == '\t' && tab_width > 0) return (count + tab_width) / tab_width * tab_width;
  return count + 1;
}

// Blanks the comments ("%" to "%") and tabs of a copy of the text, keeping
// the stretch between "%" characters that holds the position.
void convert_to_spaces(std::string& text, int position) {
  int percents = 0;
  // The character at the position is counted too. An odd count means the position lies after an
  // opening "%", so blanking starts switched on: "a%b%c" at index 2 keeps only "b", at index 0 it
  // keeps "a" and "c". Characters are replaced, not removed, so the position still fits the copy.
  for (int i = 0; i < static_cast<int>(text.size()) && i <= position; ++i)
    if (text[i] == '%') ++percents;
  bool blank = percents % 2 == 1;
  for (char& c : text) {
    if (!blank) {
      if (c == '\t') {
        c = ' ';
      } else if (c == '%') {
        c = ' ';
        blank = true;
      }
    } else {
      if (c == '%') blank = false;
      c = ' ';
    }
  }
}

// A space belongs to a run because names may be written with gaps, as in "a [ 3 ]". One run can
// therefore hold several names.
bool is_run_char(unsigned char c) {
  return std::isalnum(c) || c == '/' || c == '_' || c == '[' || c == ']' || c == '-' || c == '.' || c == ' ' ||
         c == '\'';
}

// Takes an unsigned char because std::isalnum is undefined for the negative values a plain char
// can have.
bool is_name_char(unsigned char c) { return std::isalnum(c) || c == '/' || c == '_'; }

// The first and second bounds stay as digit text, so leading zeros survive. Start and end are
// inclusive indexes, used to test whether the caret is on the name.
struct candidate {
  std::string name, first, second, port;
  int start = 0, end = 0;
};

// Builds the name of a complete candidate; the result code.
int convert_to_name(const candidate& c, int result, char* output) {
  std::string name = c.name;
  if (result == 2) {
    if (c.first.empty()) {
      name += "[]";
    } else if (c.second.empty()) {
      name += c.first;
      result = 1;
    } else if (std::atoi(c.first.c_str()) == std::atoi(c.second.c_str())) {
      // Equal bounds name one bit, and the shorter spelling wins: "a[07..7]" becomes "a7".
      name += c.first.size() < c.second.size() ? c.first : c.second;
      result = 1;
    } else {
      name += "[" + c.first + ".." + c.second + "]";
    }
  }
  if (!c.port.empty()) name += "." + c.port;
  // The check comes before the copy, so a name that is too long leaves the output untouched. The
  // buffer needs 129 bytes, the terminating null included.
  if (static_cast<int>(name.size()) > kOutputLimit) return 3;
  std::memcpy(output, name.c_str(), name.size() + 1);
  return result;
}

// A full part drops the character but the scan goes on, so the candidate's end still moves and the
// caret test stays right.
void append(std::string& part, char c, int limit, int& result) {
  if (static_cast<int>(part.size()) >= limit)
    result = 3;
  else
    part += c;
}

// The forward scan of the name extraction: the result and the candidate.
int scan_names(const std::string& t, int from, int caret, candidate& c) {
  const int n = static_cast<int>(t.size());
  int state = 0, result = 0, i = from;
  // Reading past the end yields 0, which fits none of the character classes, so the look-ahead for
  // ".." needs no check of its own.
  auto at = [&](int k) -> unsigned char { return k < n ? static_cast<unsigned char>(t[k]) : 0; };
  auto begin = [&] {
    result = 1;
    c = candidate{};
    c.start = c.end = i;
  };
  for (;;) {
    const unsigned char ch = at(i);
    const bool end_of_text = i >= n;
    switch (state) {
      case 0:
        result = 0;
        // Once the scan is past the caret between candidates, no later name can cover it.
        if (i > caret || end_of_text) return result;
        if (is_name_char(ch)) {
          begin();
          state = 1;
        } else if (ch == '"') {
          state = 13;
          ++i;
        } else if (ch == '\'') {
          begin();
          state = 14;
          ++i;
        } else {
          ++i;
        }
        break;
      case 13:
        if (end_of_text) state = 12;
        else if (ch == '"') { state = 0; ++i; }
        else ++i;
        break;
      case 1:
        if (!end_of_text && is_name_char(ch)) { append(c.name, static_cast<char>(ch), kNameLimit, result); c.end = i; ++i; }
        else if (ch == '"') state = 0;
        else state = 2;
        break;
      case 14:
        if (end_of_text) state = 12;
        else if (is_name_char(ch) || ch == '-') { append(c.name, static_cast<char>(ch), kNameLimit, result); c.end = i; ++i; }
        else if (ch == '\'') { c.end = i; state = 2; ++i; }
        else { result = 3; ++i; }
        break;
      case 2:
        // A result of 3 from an overlong name must not be lowered to 2 here.
        if (ch == '[') { c.end = i; if (result != 3) result = 2; state = 3; ++i; }
        else if (ch == '.') { c.end = i; state = 10; ++i; }
        else if (ch == ' ') ++i;
        else state = 12;
        break;
      case 3:
        if (ch == ']') { c.end = i; state = 9; ++i; }
        else if (std::isdigit(ch)) { c.end = i; state = 4; }
        else if (ch == ' ') ++i;
        else state = 15;
        break;
      case 4:
        if (std::isdigit(ch)) { append(c.first, static_cast<char>(ch), kBoundLimit, result); c.end = i; ++i; }
        else if (ch == ' ') { state = 5; ++i; }
        else if (ch == '.' && at(i + 1) == '.') { i += 2; c.end = i - 1; state = 6; }
        else if (ch == ']') { c.end = i; state = 9; ++i; }
        else state = 15;
        break;
      case 5:
        if (ch == ' ') ++i;
        else if (ch == '.' && at(i + 1) == '.') { i += 2; c.end = i - 1; state = 6; }
        else if (ch == ']') { c.end = i; state = 9; ++i; }
        else state = 15;
        break;
      case 6:
        if (std::isdigit(ch)) state = 7;
        else if (ch == ' ') ++i;
        else state = 15;
        break;
      case 7:
        if (std::isdigit(ch)) { append(c.second, static_cast<char>(ch), kBoundLimit, result); c.end = i; ++i; }
        else if (ch == ' ') { state = 8; ++i; }
        else if (ch == ']') { c.end = i; state = 9; ++i; }
        else state = 15;
        break;
      case 8:
        if (ch == ' ') ++i;
        else if (ch == ']') { c.end = i; state = 9; ++i; }
        else state = 15;
        break;
      case 9:
        if (ch == ' ') ++i;
        else if (ch == '.') { c.end = i; state = 10; ++i; }
        else state = 12;
        break;
      case 10:
        if (!end_of_text && is_name_char(ch)) state = 11;
        else if (ch == ' ') ++i;
        else state = 15;
        break;
      case 11:
        if (!end_of_text && is_name_char(ch)) { append(c.port, static_cast<char>(ch), kNameLimit, result); c.end = i; ++i; }
        else state = 12;
        break;
      case 12:
        // A complete candidate that misses the caret is dropped and the scan resumes where it
        // stopped. In "in out" with the caret at 4, "in" covers 0 to 1 and is passed over, then
        // "out" covers 3 to 5 and is returned.
        if (caret < c.start || caret > c.end) state = 0;
        else return result;
        break;
      // Malformed brackets or a missing port count as an error only when the caret is on them;
      // elsewhere they are skipped.
      case 15:
        if (caret < c.start || caret > c.end) state = 0;
        else return 3;
        break;
      default:
        ted_u_err_unexpected(TED_UNIT, __LINE__);
        return 0;
    }
  }
}

}  // namespace

// The position is an index from 0. The output is written only for results 1 and 2.
int ted_u_util_extract_tdf_name(const char* text, int position, char* output) {
  if (text == nullptr || position < 0) return 0;
  std::string t(text);
  convert_to_spaces(t, position);
  const int n = static_cast<int>(t.size());
  if (position >= n || !is_run_char(static_cast<unsigned char>(t[position]))) return 0;
  int from = position;
  while (from > 0 && is_run_char(static_cast<unsigned char>(t[from - 1]))) --from;
  candidate c;
  int result = scan_names(t, from, position, c);
  if (result == 1 || result == 2) result = convert_to_name(c, result, output);
  return result;
}

// The output has no limit of its own and may need the length of the text plus one. A path cannot
// start with "/", "." or a bracket: "/a/b[1] x" gives "a/b[1]". Without a starting character the
// result is empty.
void ted_u_util_extract_path(const char* text, char* output) {
  output[0] = '\0';
  if (text == nullptr) return;
  std::string t(text);
  convert_to_spaces(t, 0);
  auto starts = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == ':' || c == '|' || c == '~'; };
  auto runs = [](unsigned char c) {
    return std::isalnum(c) || c == ':' || c == '|' || c == '_' || c == '[' || c == ']' || c == '.' || c == '~' ||
           c == '/';
  };
  std::size_t i = 0;
  while (i < t.size() && !starts(static_cast<unsigned char>(t[i]))) ++i;
  std::size_t j = i;
  while (j < t.size() && runs(static_cast<unsigned char>(t[j]))) ++j;
  std::memcpy(output, t.data() + i, j - i);
  output[j - i] = '\0';
}

int ted_u_util_get_file_type(const char* path) {
  if (path == nullptr) return ge_get_file_type("");
  // The directory is cut off first, so a dot in a directory name, as in "a.b/c", is not taken for
  // an extension.
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return ge_get_file_type(dot != nullptr ? dot + 1 : "");
}

int ted_u_util_calc_screen_col(const char* line, int tab_width, int column) {
  if (column <= 0) return column;
  int count = 0, walked = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(line != nullptr ? line : "");
  for (; walked < column - 1 && p[walked] != '\0'; ++walked) count = next_screen_count(count, p[walked], tab_width);
  // Columns past the line's end count one cell each. For "a\tb" with tab width 8, column 3 has 8
  // cells before it and gives 9.
  return count + (column - 1 - walked) + 1;
}

// A screen column inside a tab goes to the character after it: in "a\tb" with width 8, screen
// column 5 gives 3. Past the line's end the result is one after the last character, unless beyond
// is exactly 1, which counts on through the empty cells.
int ted_u_util_calc_log_col_right(const char* line, int tab_width, int screen_column, int beyond) {
  int count = 0, walked = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(line != nullptr ? line : "");
  while (count < screen_column - 1 && p[walked] != '\0') count = next_screen_count(count, p[walked++], tab_width);
  if (beyond == 1 && p[walked] == '\0' && count < screen_column - 1) return walked + screen_column - count;
  return walked + 1;
}

// The "<=" also steps over the character covering the cell, so a column inside a tab gives the tab
// itself: 2 where the right variant gives 3. Past the end with beyond 0 it gives the last
// character, and 0 for an empty line.
int ted_u_util_calc_log_col_left(const char* line, int tab_width, int screen_column, int beyond) {
  int count = 0, walked = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(line != nullptr ? line : "");
  while (count <= screen_column - 1 && p[walked] != '\0') count = next_screen_count(count, p[walked++], tab_width);
  if (beyond != 0 && p[walked] == '\0' && count <= screen_column - 1) return screen_column + walked - count;
  return walked;
}

int ted_u_util_calc_log_col(const char* line, int tab_width, int screen_column, int beyond) {
  return ted_u_util_calc_log_col_right(line, tab_width, screen_column, beyond);
}

int ted_u_util_tab_expand(const char* line, char* output, int tab_width) {
  int out = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(line != nullptr ? line : "");
  // The limit is tested once per character, so a final tab may run past it. With a positive tab
  // width the output needs room for 4000 plus that width.
  for (; *p != '\0' && out < kExpandLimit; ++p) {
    const int next = next_screen_count(out, *p, tab_width);
    if (*p == '\t') {
      while (out < next) output[out++] = ' ';
    } else {
      output[out++] = static_cast<char>(*p);
    }
  }
  output[out] = '\0';
  return out;
}

void ted_u_util_calc_selected_area_screen_start_end_col(ted_doc_id document, int tab_width, ted_point a,
                                                         ted_point b, int* start, int* end) {
  // Each end is measured on its own line, since tabs may place equal logical columns at different
  // screen columns.
  const char* la = ted_b_get_line(document, static_cast<std::uint32_t>(a.line));
  const char* lb = ted_b_get_line(document, static_cast<std::uint32_t>(b.line));
  const int sa = ted_u_util_calc_screen_col(la, tab_width, a.col);
  const int sb = ted_u_util_calc_screen_col(lb, tab_width, b.col);
  *start = sa < sb ? sa : sb;
  *end = sa < sb ? sb : sa;
}

void ted_u_util_calc_logical_start_end_col(const char* line, int tab_width, int screen_start, int screen_end,
                                           int* start, int* end) {
  // With beyond 0 both ends stop one past the text, so a line too short for the block gives equal
  // columns: "ab" with 5 and 9 gives 3 and 3.
  const int a = ted_u_util_calc_log_col_right(line, tab_width, screen_start, 0);
  const int b = ted_u_util_calc_log_col_right(line, tab_width, screen_end, 0);
  *start = a < b ? a : b;
  *end = a < b ? b : a;
}
