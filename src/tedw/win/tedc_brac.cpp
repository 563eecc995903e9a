// Brace matching: the brace at the caret (or the selected brace) and its
// partner by the section delimiter pairs of the document's colour scheme,
// following nesting, comparing words without regard to case and skipping
// braces that stand in another colour state.  A start brace searches
// forward, an end brace backward; the end of a repeating pair followed by
// its start word again (END IF) is one brace.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "tedw/teds.h"
#include "tedw/win/tedc_more.h"

// Finds the brace at the caret or in the selection, then its partner, and moves the caret there. A
// start brace is matched by one forward scan with a stack of nested starts; an end brace by going
// up line by line, reading each line from left to right and balancing two stacks. The tokenizer is
// given the line once and then null to continue, so one scan of a line has to end before another
// begins. Stacks are opened with ted_s_brac_init_brace_stack, and each path out of a search frees
// them.
#define TED_UNIT "tedsbrac"

namespace {

constexpr int kNoMatch = 4, kNoBraceAtCaret = 5, kNoBraceInSelection = 6, kOutOfMemory = 44;
constexpr int kBusyAfter = 40;

bool delimiter(int c) { return c == TEDE_COMMENT_CLASS || c == TEDE_STRING_CLASS; }
// States 1 to 4 lie within a comment or string; the scans go back to 0, plain text, at the closing
// token.
bool inside(int state) { return state >= 1 && state <= 4; }
bool same(const char* a, const char* b) { return strncasecmp(a, b, TEDC_TOKEN_TEXT) == 0; }

// Can still be null when there is no default scheme either, so the callers test the result.
const ted_color_scheme* scheme_of(ted_doc_id db) {
  const ted_color_scheme* s = ted_b_get_color_scheme(db);
  return s != nullptr ? s : ted_s_schm_get_default_color_scheme();
}

bool repeating(const char* text, const ted_color_scheme* s) {
  return ted_s_schm_get_class_for_brace(text, s) == TEDE_REPEATING_BRACE_CLASS;
}

// The text is copied, so a stored token stays valid when the tokenizer moves on.
void fill(ted_brace_token* b, const char* text, std::int32_t line, std::int32_t column, int cls, int state) {
  if (b == nullptr) return ted_u_err_assert("brace_token != NULL", TED_UNIT, __LINE__);
  ge_strncpy(b->text, text, sizeof b->text);
  b->line = line;
  b->column = column;
  b->token_class = cls;
  b->color_state = static_cast<std::uint8_t>(state);
}

// Asks whether both are the very same token at the same place, so case counts here, unlike in
// same().
bool equal(const ted_brace_token& a, const ted_brace_token& b) {
  return std::strcmp(a.text, b.text) == 0 && a.line == b.line && a.column == b.column &&
         a.token_class == b.token_class && a.color_state == b.color_state;
}

// The busy cursor once a search has crossed 40 lines.
struct busy {
  int changes = 0;
  bool shown = false;
  void line_changed() {
    if (++changes >= kBusyAfter && !shown) {
      ge_set_hourglass();
      shown = true;
    }
  }
  // The destructor puts the cursor back on every way out of a search, and just if it was changed.
  ~busy() {
    if (shown) ge_unset_hourglass();
  }
};

// For a repeating start directly preceded by its end, that end is the brace.
void set_actual_brace_token(ted_brace_stack* stack, ted_brace_token* brace, const ted_color_scheme* s) {
  // With the caret on the IF of "END IF", the pops drop what follows IF and IF itself, skip the
  // space and reach END, which becomes the brace. In "ELSE IF" the word before is no end for IF,
  // so the brace stays as it is.
  if (!repeating(brace->text, s) || ted_s_schm_is_start_brace(brace->text, s) == 0) return;
  ted_brace_token t{};
  while (stack->top >= 0) {
    ted_s_brac_brace_stack_pop(stack, &t);
    if (equal(t, *brace)) break;
  }
  while (stack->top >= 0) {
    ted_s_brac_brace_stack_pop(stack, &t);
    if (t.token_class == TEDE_WHITE_SPACE_CLASS) continue;
    if (ted_s_schm_start_brace_matches_end_brace(brace->text, t.text, s) != 0) *brace = t;
    return;
  }
}

// Takes the last brace that starts at or before the caret on its line, or the first one after it
// if there is none. Other lines are not searched.
int find_brace_at_anchor(ted_dsp_id dsp, ted_brace_token* brace, const ted_color_scheme* s) {
  const ted_doc_id db = ted_d_draw_get_db_id(dsp);
  ted_point anchor{};
  ted_b_get_anchor_point(db, &anchor);
  const char* text = ted_b_get_line(db, static_cast<std::uint32_t>(anchor.line));
  if (text == nullptr) return 0;
  int state = ted_b_get_current_state_at_start_of_line(db, static_cast<std::uint32_t>(anchor.line));
  ted_brace_stack stack{};
  if (ted_s_brac_init_brace_stack(&stack) == 0) return 0;
  std::int32_t col = 1;
  bool found = false, pushed = true;
  int length = 0;
  for (const ted_token* t = ted_s_tkgn_get_next_token(text, s, &length); t->token_class != TEDE_END_CLASS;
       t = ted_s_tkgn_get_next_token(nullptr, s, &length)) {
    if (delimiter(t->token_class)) {
      if (col != anchor.col) state = ted_s_tkpr_next_state(state, *t, s);
    } else if (ted_s_schm_is_brace(t->text, s) != 0) {
      fill(brace, t->text, anchor.line, col, t->token_class, state);
      found = true;
    }
    // Every token is stacked, white space too, because set_actual_brace_token walks back over the
    // neighbours of the brace.
    if (ted_s_brac_brace_stack_push(&stack, t->text, anchor.line, col, t->token_class, state) == 0) {
      pushed = false;
      break;
    }
    col += length;
    // In "a ( b ) c" with the caret on b, column 5, the brace at 3 is found, the scan goes on
    // until it has passed b, and the one at 7 is never read.
    if (col > anchor.col && found) break;
  }
  if (found && pushed) set_actual_brace_token(&stack, brace, s);
  ted_s_brac_free_brace_stack(&stack);
  return found && pushed ? 1 : 0;
}

// The selected text just decides whether to search; place and colour state of the brace come from
// the line at the anchor.
int find_brace_in_selection(ted_dsp_id dsp, ted_brace_token* brace, const ted_color_scheme* s) {
  char text[129] = {};
  ted_b_get_sel_phrase_or_line(ted_d_draw_get_db_id(dsp), text);
  if (ted_s_schm_is_brace(text, s) == 0 && ted_s_brac_string_is_repeating_brace_end(text, s) == 0) return 0;
  return find_brace_at_anchor(dsp, brace, s);
}

// Each nested start is stacked and each end takes one off; the end that meets an empty stack is
// the partner. In "( a ( b ) c )" the first closing brace removes the inner start and the second
// one matches.
int find_matching_end_brace(ted_dsp_id dsp, const ted_brace_token& start, ted_brace_token* match,
                            const ted_color_scheme* s) {
  const ted_doc_id db = ted_d_draw_get_db_id(dsp);
  const char* end_text = ted_s_schm_get_end_brace_for_start_brace(start.text, s);
  if (end_text == nullptr) return 0;
  ted_brace_stack opens{};
  if (ted_s_brac_init_brace_stack(&opens) == 0) return 0;
  busy cursor;
  int state = start.color_state;
  bool just_closed = false;
  int result = 0;
  const std::int32_t lines = ted_b_get_max_lines(db);
  // The scan begins right after the start brace, so that it does not count itself; later lines
  // begin at column 1.
  std::int32_t first_col = start.column + static_cast<std::int32_t>(std::strlen(start.text));
  for (std::int32_t line = start.line; line <= lines && result == 0; ++line, first_col = 1) {
    if (line != start.line) cursor.line_changed();
    const char* text = ted_b_get_line(db, static_cast<std::uint32_t>(line));
    if (text == nullptr) break;
    // Keeps the start within the text when the line is shorter than the column.
    const std::size_t skip =
        std::min<std::size_t>(static_cast<std::size_t>(first_col - 1), std::strlen(text));
    std::int32_t col = first_col;
    bool stop = false;
    int length = 0;
    for (const ted_token* t = ted_s_tkgn_get_next_token(text + skip, s, &length);
         t->token_class != TEDE_END_CLASS;
         col += length, t = ted_s_tkgn_get_next_token(nullptr, s, &length)) {
      if (delimiter(t->token_class)) {
        if (inside(state)) {
          if (ted_s_schm_token_matches_start_token(state, t->text, s) != 0) {
            // The comment or string that holds the start brace ends here, and a partner outside it
            // would not count.
            if (state == start.color_state) {
              stop = true;
              break;
            }
            state = 0;
          }
        } else {
          state = ted_s_schm_is_start_token(t->text, s);
        }
        continue;
      }
      if (t->token_class == TEDE_WHITE_SPACE_CLASS || state != start.color_state) continue;
      if (ted_s_schm_start_brace_matches_end_brace(t->text, end_text, s) != 0) {
        // In "IF a IF b END IF END IF" the first END closes the inner IF, and the IF right after
        // it belongs to that END. Stacked as a new start, it would use up the second END and the
        // outer IF would find no partner.
        if (!(repeating(t->text, s) && just_closed) &&
            ted_s_brac_brace_stack_push(&opens, t->text, line, col, t->token_class, state) == 0) {
          stop = true;
          break;
        }
        just_closed = false;
      } else if (same(t->text, end_text)) {
        if (opens.top < 0) {
          fill(match, t->text, line, col, t->token_class, state);
          result = 1;
          break;
        }
        ted_s_brac_brace_stack_pop(&opens, nullptr);
        just_closed = true;
      } else {
        just_closed = false;
      }
    }
    if (stop || result != 0) break;
    // An end word as the last on its line does not claim a start word on the next line.
    just_closed = false;
    // Such a comment ends with its line, so the next line starts as plain text; a brace standing
    // in one is searched for on that line alone.
    if (state == TEDE_SINGLE_LINE_COMMENT_STATE) state = 0;
    if (start.color_state == TEDE_SINGLE_LINE_COMMENT_STATE) break;
  }
  ted_s_brac_free_brace_stack(&opens);
  return result;
}

// Stack a holds starts still open on the line being read, b the ends that found no start to their
// left. Ends left over from lower lines are set off against the starts of the lines above. A line
// that gives no match leaves a empty, so each line begins with just the ends still owed.
int find_matching_begin_brace(ted_dsp_id dsp, const ted_brace_token& end, ted_brace_token* match,
                              const ted_color_scheme* s) {
  const ted_doc_id db = ted_d_draw_get_db_id(dsp);
  ted_brace_stack a{}, b{};
  if (ted_s_brac_init_brace_stack(&a) == 0) return 0;
  if (ted_s_brac_init_brace_stack(&b) == 0) {
    // The first stack is already allocated and has to be given back here.
    ted_s_brac_free_brace_stack(&a);
    return 0;
  }
  busy cursor;
  bool popped_repeating = false, pushed_end = false;
  int pushed_here = 0;
  // Holds counts, not tops, so that 0 means an empty stack and -1 that no snapshot was taken.
  struct snapshot_t {
    int a, b;
    bool popped_repeating, pushed_end;
    int pushed_here;
  } snap{-1, -1, false, false, 0};
  int result = 0;
  bool failed = false;
  for (std::int32_t line = end.line; line >= 1 && result == 0 && !failed; --line) {
    if (line != end.line) cursor.line_changed();
    const char* text = ted_b_get_line(db, static_cast<std::uint32_t>(line));
    if (text == nullptr) break;
    // Going upward, the state cannot be carried over from the line just read, so it is fetched for
    // each line.
    int state = ted_b_get_current_state_at_start_of_line(db, static_cast<std::uint32_t>(line));
    bool last_line = false;
    std::int32_t col = 1;
    int length = 0;
    for (const ted_token* t = ted_s_tkgn_get_next_token(text, s, &length); t->token_class != TEDE_END_CLASS;
         col += length, t = ted_s_tkgn_get_next_token(nullptr, s, &length)) {
      // Just what stands to the left of the end brace can hold its partner.
      if (line == end.line && col >= end.column) break;
      if (delimiter(t->token_class)) {
        if (inside(state)) {
          if (ted_s_schm_token_matches_start_token(state, t->text, s) != 0) {
            if (inside(end.color_state)) {
              // The end brace stands in a comment or string that can begin only after this closing
              // token, so no line above needs reading.
              last_line = true;
              // Braces counted since the snapshot belong to a different comment or string of the
              // same kind, now closed, so stacks and flags go back to where they were before it.
              if (state == end.color_state && snap.a >= 0) {
                a.top = snap.a - 1;
                b.top = snap.b - 1;
                popped_repeating = snap.popped_repeating;
                pushed_end = snap.pushed_end;
                pushed_here = snap.pushed_here;
              }
            }
            state = 0;
          }
        } else {
          state = ted_s_schm_is_start_token(t->text, s);
          if (inside(end.color_state) && state == end.color_state)
            snap = {a.top + 1, b.top + 1, popped_repeating, pushed_end, pushed_here};
        }
        continue;
      }
      if (t->token_class == TEDE_WHITE_SPACE_CLASS || state != end.color_state) continue;
      if (same(t->text, end.text)) {
        // With no open start on this line, the end waits in b for a start from a line above.
        if (a.top < 0) {
          if (ted_s_brac_brace_stack_push(&b, t->text, line, col, t->token_class, state) == 0) {
            failed = true;
            break;
          }
          pushed_end = true;
          ++pushed_here;
        } else {
          ted_brace_token popped{};
          ted_s_brac_brace_stack_pop(&a, &popped);
          if (repeating(popped.text, s)) {
            popped_repeating = true;
            pushed_end = false;
          }
        }
      } else if (ted_s_schm_start_brace_matches_end_brace(t->text, end.text, s) != 0) {
        // The start word of "END IF" belongs to the end before it, whether that END closed a start
        // on this line or went to b, and must not open a new pair.
        if (repeating(t->text, s) && (popped_repeating || pushed_end)) {
          popped_repeating = false;
        } else if (ted_s_brac_brace_stack_push(&a, t->text, line, col, t->token_class, state) == 0) {
          failed = true;
          break;
        }
        pushed_end = false;
      } else {
        popped_repeating = false;
        pushed_end = false;
      }
    }
    if (failed) break;
    bool found = false;
    if (line == end.line) {
      found = a.top >= 0;
    } else {
      // Suppose "( (" stands above ") )" and the last brace is searched. Its own line leaves one
      // end in b; the line above puts two starts in a. One pair cancels, and the start left over,
      // the first, is the partner. Ends pushed on this line are kept out, since they stand to the
      // right of its open starts or wait for lines higher up.
      while (a.top >= 0 && b.top >= 0 && b.top + 1 > pushed_here) {
        ted_s_brac_brace_stack_pop(&a, nullptr);
        ted_s_brac_brace_stack_pop(&b, nullptr);
      }
      found = a.top >= 0 && b.top + 1 == pushed_here;
    }
    pushed_end = false;
    pushed_here = 0;
    if (found) {
      *match = a.stack[a.top];
      result = 1;
      break;
    }
    // Stops once the comment or string around the end brace cannot reach further up.
    if (last_line || (inside(end.color_state) && state != end.color_state) ||
        end.color_state == TEDE_SINGLE_LINE_COMMENT_STATE)
      break;
  }
  ted_s_brac_free_brace_stack(&a);
  ted_s_brac_free_brace_stack(&b);
  return result;
}

}  // namespace

// --- Brace stacks -----------------------------------------------------------------------------

int ted_s_brac_init_brace_stack(ted_brace_stack* stack) {
  // On failure the stack is left empty with a null block, and the user has been told, so callers
  // just return.
  stack->stack = static_cast<ted_brace_token*>(ted_u_mem_alloc_block(10 * sizeof(ted_brace_token)));
  stack->top = -1;
  if (stack->stack == nullptr) {
    stack->size = 0;
    ted_u_err_ask_user(kOutOfMemory);
    return 0;
  }
  stack->size = 10;
  return 1;
}

int ted_s_brac_brace_stack_push(ted_brace_stack* stack, const char* text, std::int32_t line,
                                std::int32_t column, int token_class, int state) {
  if (stack->stack == nullptr) {
    ted_u_err_assert("brace_stack->stack != NULL", TED_UNIT, __LINE__);
    return 0;
  }
  // Grows by ten: with ten entries top is 9, and the eleventh push makes room for twenty.
  if (stack->top + 1 >= stack->size) {
    void* grown = ted_u_mem_realloc_block(
        stack->stack, static_cast<std::size_t>(stack->size + 10) * sizeof(ted_brace_token));
    if (grown == nullptr) {
      // When growing fails, the entries already stacked are given up as well, so a caller that
      // gets 0 has to end its search and not pop.
      void* old = stack->stack;
      ted_u_mem_free_block(&old);
      stack->stack = nullptr;
      stack->size = 0;
      stack->top = -1;
      ted_u_err_ask_user(kOutOfMemory);
      return 0;
    }
    stack->stack = static_cast<ted_brace_token*>(grown);
    stack->size += 10;
  }
  ++stack->top;
  fill(&stack->stack[stack->top], text, line, column, token_class, state);
  return 1;
}

// A null out just discards the entry. Popping an empty stack is reported as an error, so callers
// look at top first.
void ted_s_brac_brace_stack_pop(ted_brace_stack* stack, ted_brace_token* out) {
  if (stack->stack == nullptr || stack->top < 0)
    return ted_u_err_assert("brace_stack->top >= 0", TED_UNIT, __LINE__);
  if (out != nullptr) *out = stack->stack[stack->top];
  --stack->top;
}

void ted_s_brac_free_brace_stack(ted_brace_stack* stack) {
  if (stack->stack != nullptr) {
    void* block = stack->stack;
    ted_u_mem_free_block(&block);
  }
  // Resetting the fields makes a second call harmless, also after a push that failed and freed the
  // block.
  stack->stack = nullptr;
  stack->size = 0;
  stack->top = -1;
}

// --- Finding braces ---------------------------------------------------------------------------

int ted_s_brac_string_is_repeating_brace_end(const char* text, const ted_color_scheme* s) {
  int length = 0;
  const ted_token* t = ted_s_tkgn_get_next_token(text, s, &length);
  if (t->token_class == TEDE_END_CLASS) return 1;
  if (ted_s_schm_is_end_brace(t->text, s) == 0) return 0;
  // The end word is copied because t moves on to the tokens after it, which are compared with it.
  char first[TEDC_TOKEN_TEXT + 1];
  ge_strncpy(first, t->text, sizeof first);
  for (t = ted_s_tkgn_get_next_token(nullptr, s, &length); t->token_class != TEDE_END_CLASS;
       t = ted_s_tkgn_get_next_token(nullptr, s, &length)) {
    if (t->token_class == TEDE_WHITE_SPACE_CLASS) continue;
    // "END IF" passes and "END x" does not; an end word alone passes, as the loop then finds
    // nothing to object to.
    if (ted_s_schm_start_brace_matches_end_brace(t->text, first, s) == 0 || !repeating(t->text, s)) return 0;
  }
  return 1;
}

// Tells the user itself when it finds no brace, with a message for the caret or for the selection,
// so callers stay silent on 0.
int ted_s_brac_find_brace(ted_dsp_id dsp, ted_brace_token* brace) {
  const ted_doc_id db = ted_d_draw_get_db_id(dsp);
  const ted_color_scheme* s = scheme_of(db);
  if (s == nullptr) return 0;
  const int mode = ted_b_get_insert_mode(db);
  if (mode == 0) {
    if (find_brace_at_anchor(dsp, brace, s) != 0) return 1;
    ted_u_err_ask_user(kNoBraceAtCaret);
    return 0;
  }
  if (mode == 1 || mode == 2) {
    if (find_brace_in_selection(dsp, brace, s) != 0) return 1;
    ted_u_err_ask_user(kNoBraceInSelection);
    return 0;
  }
  TED_MUST(0, TED_MUST_DISPLAY);
  return 0;
}

int ted_s_brac_find_matching_brace(ted_dsp_id dsp, const ted_brace_token* brace, ted_brace_token* match) {
  const ted_color_scheme* s = scheme_of(ted_d_draw_get_db_id(dsp));
  if (s == nullptr) {
    ted_u_err_assert("color_scheme != NULL", TED_UNIT, __LINE__);
    return 0;
  }
  // Whatever is not a start brace is searched for backward, which includes the END that took the
  // place of the IF in "END IF".
  if (ted_s_schm_is_start_brace(brace->text, s) != 0) return find_matching_end_brace(dsp, *brace, match, s);
  return find_matching_begin_brace(dsp, *brace, match, s);
}

void ted_s_brac_do_brace_matching(ted_dsp_id dsp) {
  ted_brace_token brace{}, match{};
  if (ted_s_brac_find_brace(dsp, &brace) == 0) return;
  if (ted_s_brac_find_matching_brace(dsp, &brace, &match) == 0) {
    ted_u_err_ask_user(kNoMatch);
    return;
  }
  // The last argument is the column after the match: a single brace at column 7 gives 7 and 8.
  ted_c_find_show_and_validate_anchor(ted_d_draw_get_hwnd(dsp), match.line, match.column,
                                      match.column + static_cast<std::int32_t>(std::strlen(match.text)));
}
