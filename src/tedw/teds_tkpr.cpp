// The tokenizer and the colour states.  A line is split into tokens by its
// document's scheme: a token grows character by character while its text is
// listed or the characters join by the word rule, so a listed token is one
// whose whole text is listed when it ends.  Comment and string delimiters
// drive a small state (inside string 1 or 2, a multi-line or a single-line
// comment); every line stores the state at its start and, per possible start
// state, the state at its end, so that a change is carried down the file
// without reading text until a line's start state agrees again.

#include <algorithm>
#include <cstring>
#include <string>

#include "tedw/ted_internal.h"
#include "tedw/teds.h"

#define TED_UNIT "tedstkgn"

namespace {

struct tokenizer {
  char line[TEDC_TOKENIZER_LINE + 1] = {};
  int pos = 0;
  bool under_way = false;
  ted_token token{};  // the token under way
  int length = 0;
  ted_token result{};
};
tokenizer tk;

bool word_class(int c) { return c == TEDE_LEGAL_CHARACTER_CLASS || (c >= 5 && c <= 8) || (c >= 10 && c <= 18); }

bool delimiter(int c) { return c == TEDE_COMMENT_CLASS || c == TEDE_STRING_CLASS; }

bool inside(int state) { return state >= TEDE_STRING_1_STATE && state <= TEDE_SINGLE_LINE_COMMENT_STATE; }

int line_count(ted_doc_id document) { return ted_b_get_max_lines(document); }

// The terminal condition: the line's stored start state is what the line
// above hands it.
bool terminal(ted_doc_id document, std::int32_t line) {
  if (line <= 1) return ted_b_get_current_state_at_start_of_line(document, 1) == 0;
  const int prev_start = ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(line - 1));
  return ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(line)) ==
         ted_b_get_state_at_end_of_line(document, static_cast<std::uint32_t>(line - 1), prev_start);
}

}  // namespace

// --- Tokenizer ---------------------------------------------------------------------------------

void ted_s_tkgn_tokenize_char(int c, const ted_color_scheme* scheme, ted_token* token) {
  const auto u = static_cast<unsigned char>(c);
  token->text[0] = static_cast<char>(u);
  token->text[1] = '\0';
  token->next = nullptr;
  int cls = scheme != nullptr && u != 0 ? ted_s_schm_determine_existing_token_class(token->text, scheme) : 0;
  if (cls == 0) {
    if (u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r')
      cls = TEDE_WHITE_SPACE_CLASS;
    else if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
      cls = TEDE_TEXT_CLASS;
    else if (u == 0)
      cls = TEDE_END_CLASS;
    else
      cls = TEDE_ILLEGAL_CHARACTER_CLASS;
  }
  token->token_class = static_cast<TEDT_TOKEN_CLASS>(cls);
}

int ted_s_tkgn_combine_char_with_token(int c, const ted_color_scheme* scheme, ted_token* token, int p) {
  if (p >= TEDC_TOKEN_TEXT || p < 0) return 0;
  token->text[p] = static_cast<char>(c);
  token->text[p + 1] = '\0';
  if (scheme != nullptr) {
    const int listed = ted_s_schm_determine_existing_token_class(token->text, scheme);
    if (listed != 0) {
      token->token_class = static_cast<TEDT_TOKEN_CLASS>(listed);
      return 1;
    }
  }
  ted_token alone{};
  ted_s_tkgn_tokenize_char(c, scheme, &alone);
  const int t = alone.token_class;
  int yes = 0;
  if (t == TEDE_COMMENT_CLASS || t == TEDE_STRING_CLASS || t == TEDE_ILLEGAL_CHARACTER_CLASS ||
      t == TEDE_SYMBOL_CLASS) {
    yes = 0;
  } else if (t == TEDE_WHITE_SPACE_CLASS) {
    yes = token->token_class == TEDE_WHITE_SPACE_CLASS ? 1 : 0;
  } else if (word_class(t)) {
    if (word_class(token->token_class)) {
      token->token_class = TEDE_TEXT_CLASS;
      yes = 1;
    }
  } else {
    ted_u_err_unexpected(TED_UNIT, __LINE__);
  }
  if (yes == 0) token->text[p] = '\0';
  return yes;
}

const ted_token* ted_s_tkgn_get_next_token(const char* line, const ted_color_scheme* scheme, int* length) {
  if (line != nullptr) {
    std::size_t n = 0;
    while (n < TEDC_TOKENIZER_LINE && line[n] != '\0') ++n;
    std::memcpy(tk.line, line, n);
    tk.line[n] = '\0';
    tk.pos = 0;
    tk.under_way = false;
  }
  while (tk.line[tk.pos] != '\0') {
    const int c = static_cast<unsigned char>(tk.line[tk.pos]);
    if (!tk.under_way) {
      ted_s_tkgn_tokenize_char(c, scheme, &tk.token);
      tk.under_way = true;
      tk.length = 1;
      ++tk.pos;
      continue;
    }
    if (ted_s_tkgn_combine_char_with_token(c, scheme, &tk.token, tk.length) != 0) {
      ++tk.length;
      ++tk.pos;
      continue;
    }
    const int done = tk.length;
    std::memcpy(tk.result.text, tk.token.text, 99);
    tk.result.text[99] = '\0';
    tk.result.token_class = tk.token.token_class;
    tk.result.next = nullptr;
    ted_s_tkgn_tokenize_char(c, scheme, &tk.token);
    tk.length = 1;
    ++tk.pos;
    if (length != nullptr) *length = done;
    return &tk.result;
  }
  if (tk.under_way) {
    tk.under_way = false;
    std::memcpy(tk.result.text, tk.token.text, 99);
    tk.result.text[99] = '\0';
    tk.result.token_class = tk.token.token_class;
    tk.result.next = nullptr;
    if (length != nullptr) *length = tk.length;
    return &tk.result;
  }
  tk.result = ted_token{};
  tk.result.token_class = TEDE_END_CLASS;
  if (length != nullptr) *length = 0;
  return &tk.result;
}

// --- The state step -------------------------------------------------------------------------------

#undef TED_UNIT
#define TED_UNIT "tedstkpr"

int ted_s_tkpr_next_state(int state, const ted_token& token, const ted_color_scheme* scheme) {
  if (!delimiter(token.token_class)) return state;
  if (inside(state)) return ted_s_schm_token_matches_start_token(state, token.text, scheme) != 0 ? 0 : state;
  return ted_s_schm_is_start_token(token.text, scheme);
}

void ted_s_tkpr_set_next_states_for_line(ted_doc_id document, const ted_color_scheme* scheme, std::int32_t line) {
  const char* text = ted_b_get_line(document, static_cast<std::uint32_t>(line));
  if (text == nullptr) return;
  int states[4] = {0, 1, 2, 3};
  int length = 0;
  for (const ted_token* t = ted_s_tkgn_get_next_token(text, scheme, &length); t->token_class != TEDE_END_CLASS;
       t = ted_s_tkgn_get_next_token(nullptr, scheme, &length)) {
    if (!delimiter(t->token_class)) continue;
    for (int& s : states) {
      s = ted_s_tkpr_next_state(s, *t, scheme);
      if (s == TEDE_NO_START_STATE) s = 0;
    }
  }
  for (int start = 0; start < 4; ++start) {
    int s = states[start];
    if (s == TEDE_SINGLE_LINE_COMMENT_STATE || s == TEDE_NO_START_STATE) s = 0;
    ted_b_set_state_at_end_of_line(document, static_cast<std::uint32_t>(line), start, s);
  }
}

void ted_s_tkpr_set_current_color_state_for_line(ted_doc_id document, std::int32_t line) {
  int state = 0;
  if (line > 1) {
    const auto prev = static_cast<std::uint32_t>(line - 1);
    state = ted_b_get_state_at_end_of_line(document, prev, ted_b_get_current_state_at_start_of_line(document, prev));
  }
  ted_b_set_current_state_at_start_of_line(document, static_cast<std::uint32_t>(line), state);
}

std::int32_t ted_s_tkpr_set_color_states(ted_doc_id document, std::int32_t last) {
  const ted_color_scheme* scheme = ted_b_get_color_scheme(document);
  const std::int32_t n = line_count(document);
  if (scheme == nullptr) {
    ted_b_set_color_states_are_valid_flag(document, 1);
    return n;
  }
  const std::int32_t s = std::max(1, ted_b_get_color_state_region_start(document));
  const std::int32_t e = ted_b_get_color_state_region_end(document);
  last = std::min(last, n);
  if (s <= last) ted_b_set_color_states_are_valid_flag(document, 0);
  std::int32_t line = s;
  while (line <= e && line <= last) {
    ted_s_tkpr_set_next_states_for_line(document, scheme, line);
    ted_s_tkpr_set_current_color_state_for_line(document, line);
    ++line;
  }
  if (line > e) ted_b_set_color_state_region_end(document, 1);
  while (line <= last) {
    if (line > 1 && terminal(document, line)) {
      line = n + 1;
      break;
    }
    ted_s_tkpr_set_current_color_state_for_line(document, line);
    ++line;
  }
  if (line > n) ted_b_set_color_states_are_valid_flag(document, 1);
  ted_b_set_color_state_region_start(document, std::min(line, n));
  return line;
}

std::int32_t ted_s_tkpr_set_color_states_on_edit(ted_doc_id document, std::int32_t first, std::int32_t last,
                                                 std::int32_t visible) {
  const ted_color_scheme* scheme = ted_b_get_color_scheme(document);
  if (scheme == nullptr) {
    ted_b_set_color_states_are_valid_flag(document, 1);
    return last;
  }
  const std::int32_t n = line_count(document);
  visible = std::min(visible, n);
  last = std::min(last, n);
  first = std::max(1, std::min(first, n));
  const std::int32_t rs = ted_b_get_color_state_region_start(document);
  if (last >= visible || rs <= last) {
    ted_b_set_color_state_region_start(document, std::min(rs, first));
    ted_b_set_color_state_region_end(document, std::max(ted_b_get_color_state_region_end(document), last));
    return ted_s_tkpr_set_color_states(document, visible);
  }
  for (std::int32_t line = first; line <= last; ++line) {
    ted_s_tkpr_set_next_states_for_line(document, scheme, line);
    ted_s_tkpr_set_current_color_state_for_line(document, line);
  }
  std::int32_t line = last + 1;
  bool met = false;
  while (line <= visible) {
    if (terminal(document, line)) {
      met = true;
      break;
    }
    ted_s_tkpr_set_current_color_state_for_line(document, line);
    ++line;
  }
  if (!met && line > visible) {
    ted_b_set_color_state_region_start(document, std::min(line, n));
    ted_b_set_color_states_are_valid_flag(document, 0);
  }
  return line;
}

void ted_s_tkpr_update_current_color_states(ted_doc_id document, std::int32_t line) {
  const std::int32_t rs = ted_b_get_color_state_region_start(document);
  if (line > rs) {
    ted_u_err_assert("start_line <= color_state_region_start", TED_UNIT, __LINE__);
    return;
  }
  const std::int32_t n = line_count(document);
  for (; line >= 1 && line <= n && line < rs; ++line) ted_s_tkpr_set_current_color_state_for_line(document, line);
}

int ted_s_tkpr_color_states_are_valid(ted_doc_id document) {
  return ted_b_get_color_states_are_valid_flag(document);
}

// --- Colour rows ----------------------------------------------------------------------------------

void ted_s_tkpr_fill_rows(ted_doc_id document, int syntax, int tab_width, std::int32_t first, std::int32_t last,
                          unsigned char* row, int columns) {
  if (first > last) return ted_u_err_assert("start_line <= end_line", TED_UNIT, __LINE__);
  if (last > ted_b_get_max_lines(document))
    return ted_u_err_assert("end_line <= ted_b_get_max_lines(dsp->db_id)", TED_UNIT, __LINE__);
  const ted_color_scheme* scheme = syntax != 0 ? ted_b_get_color_scheme(document) : nullptr;
  std::string expanded;
  expanded.resize(static_cast<std::size_t>(4001 + tab_width + 1));
  const int limit = columns - 1;  // coloured columns before the end mark
  int state = scheme != nullptr ? ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(first))
                                : 0;
  int colour = inside(state) ? ted_s_schm_get_class_for_comment_or_string(state, scheme) : TEDE_TEXT_CLASS;
  for (std::int32_t line = first; line <= last; ++line, row += columns) {
    const char* text = ted_b_get_line(document, static_cast<std::uint32_t>(line));
    if (text == nullptr) {
      row[0] = 255;
      continue;
    }
    const int width = ted_u_util_tab_expand(text, expanded.data(), tab_width);
    if (scheme == nullptr) {
      const int n = std::min(width, limit);
      std::memset(row, TEDE_TEXT_CLASS, static_cast<std::size_t>(n));
      row[n] = 255;
      continue;
    }
    int col = 0;
    int length = 0;
    for (const ted_token* t = ted_s_tkgn_get_next_token(expanded.c_str(), scheme, &length);
         t->token_class != TEDE_END_CLASS; t = ted_s_tkgn_get_next_token(nullptr, scheme, &length)) {
      if (delimiter(t->token_class)) {
        if (inside(state)) {
          if (ted_s_schm_token_matches_start_token(state, t->text, scheme) != 0) state = 0;
        } else {
          state = ted_s_schm_is_start_token(t->text, scheme);
          colour = t->token_class;
        }
      } else if (!inside(state)) {
        colour = t->token_class;
      }
      const int n = std::min(length, limit - col);
      if (n > 0) std::memset(row + col, ted_s_schm_get_tedt_color_for_class(colour), static_cast<std::size_t>(n));
      col += n > 0 ? n : 0;
    }
    row[col] = 255;
    if (state == TEDE_SINGLE_LINE_COMMENT_STATE) state = 0;
    if (!inside(state)) colour = TEDE_TEXT_CLASS;
  }
}

int ted_s_tkpr_cell_is_in_comment(ted_doc_id document, ted_point point) {
  const ted_color_scheme* scheme = ted_b_get_color_scheme(document);
  if (scheme == nullptr) return 0;
  const char* text = ted_b_get_line(document, static_cast<std::uint32_t>(point.line));
  if (text == nullptr) return 0;
  int state = ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(point.line));
  int offset = 0;
  int length = 0;
  for (const ted_token* t = ted_s_tkgn_get_next_token(text, scheme, &length);
       t->token_class != TEDE_END_CLASS && offset < point.col; t = ted_s_tkgn_get_next_token(nullptr, scheme, &length)) {
    state = ted_s_tkpr_next_state(state, *t, scheme);
    offset += length;
  }
  return state == TEDE_MULTI_LINE_COMMENT_STATE || state == TEDE_SINGLE_LINE_COMMENT_STATE ? 1 : 0;
}
