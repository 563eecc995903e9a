// The tokenizer and the colour states.  A line is split into tokens by its
// document's scheme: a token grows character by character while its text is
// listed or the characters join by the word rule, so a listed token is one
// whose whole text is listed when it ends.  Comment and string delimiters
// drive a small state (inside string 1 or 2, a multi-line or a single-line
// comment); every line stores the state at its start and, per possible start
// state, the state at its end, so that a change is carried down the file
// without reading text until a line's start state agrees again.

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tedw/ted_internal.h"
#include "tedw/teds.h"

#define TED_UNIT "tedstkgn"

namespace {

// Lower case as the C locale has it.
inline unsigned char lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

int plain_class(unsigned char u) {
  if (u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r')
    return TEDE_WHITE_SPACE_CLASS;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) return TEDE_TEXT_CLASS;
  if (u == 0) return TEDE_END_CLASS;
  return TEDE_ILLEGAL_CHARACTER_CLASS;
}

// What the tokenizer keeps of a scheme to find its listed tokens quickly:
// the class of every one-character text, and a trie of the listed texts in
// lower case, so that a token that is no longer the beginning of any listed
// text is not looked up again.  A text at a trie end is looked up in the
// scheme itself, which compares as the scheme says.
struct scheme_index {
  const ted_color_scheme* scheme = nullptr;
  std::uint32_t generation = 0;
  std::int32_t single[256] = {};
  struct node {
    std::vector<std::pair<unsigned char, int>> kids;
    bool terminal = false;
    // The listed class of a terminal text without letters, looked up once
    // (such a text compares the same with or without regard to case); -1
    // for a text the scheme is asked about each time.
    int known_class = -1;
    // For such a text of a comment or string class: the colour state after
    // it from each state 0 to 4, as a line's states step (-1: not known).
    std::int8_t step[5] = {-1, -1, -1, -1, -1};
  };
  std::vector<node> trie;
  std::int32_t first[256] = {};  // the root's children, -1 for none
  // Bytes a comment or string delimiter can begin with, and whether a
  // listed text holds a white-space byte (which could join a token across
  // white space).
  bool delimiter_first[256] = {};
  char stop_set[257] = {};  // the bytes of delimiter_first, for strcspn
#if defined(__SSE2__)
  // The same bytes each filling a vector, for up to kStopVectors of them
  // (stop_count -1: more, and strcspn looks for them).  The vectors past
  // the bytes hold NULs, which the search looks for anyway, so that it
  // compares with a fixed number of them: 4 when the bytes are that few.
  static constexpr int kStopVectors = 8;
  __m128i stop_vec[kStopVectors] = {};
  int stop_count = -1;
#endif
  bool white_space_listed = false;

  int child(int at, unsigned char c) const {
    if (at < 0) return -1;
    if (at == 0 && !trie.empty()) return first[c];
    for (const auto& k : trie[static_cast<std::size_t>(at)].kids)
      if (k.first == c) return k.second;
    return -1;
  }
  void build(const ted_color_scheme* s) {
    scheme = s;
    generation = ted_s_schm_generation;
    trie.assign(1, node{});
    for (std::int32_t& f : first) f = -1;
    for (const ted_token* head : s->token_table)
      for (const ted_token* t = head; t != nullptr; t = t->next) {
        int at = 0;
        for (const char* p = t->text; *p != '\0'; ++p) {
          const unsigned char c = lower(static_cast<unsigned char>(*p));
          int next = child(at, c);
          if (next < 0) {
            next = static_cast<int>(trie.size());
            trie[static_cast<std::size_t>(at)].kids.emplace_back(c, next);
            if (at == 0) first[c] = next;
            trie.emplace_back();
          }
          at = next;
        }
        trie[static_cast<std::size_t>(at)].terminal = true;
        if (t->token_class == TEDE_COMMENT_CLASS || t->token_class == TEDE_STRING_CLASS) {
          const auto f = static_cast<unsigned char>(t->text[0]);
          delimiter_first[f] = true;
          delimiter_first[lower(f)] = true;
          if (f >= 'a' && f <= 'z') delimiter_first[f - 32] = true;
        }
        for (const char* p = t->text; *p != '\0'; ++p)
          if (plain_class(static_cast<unsigned char>(*p)) == TEDE_WHITE_SPACE_CLASS)
            white_space_listed = true;
      }
    for (const ted_token* head : s->token_table)
      for (const ted_token* t = head; t != nullptr; t = t->next) {
        int at = 0;
        bool letters = false;
        for (const char* p = t->text; *p != '\0' && at >= 0; ++p) {
          const auto c = static_cast<unsigned char>(*p);
          letters = letters || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
          at = child(at, lower(c));
        }
        if (at <= 0 || letters) continue;
        node& known = trie[static_cast<std::size_t>(at)];
        known.known_class = ted_s_schm_determine_existing_token_class(t->text, s);
        if (known.known_class != TEDE_COMMENT_CLASS && known.known_class != TEDE_STRING_CLASS) continue;
        ted_token token{};
        std::memcpy(token.text, t->text, std::min<std::size_t>(std::strlen(t->text), 99));
        token.token_class = static_cast<TEDT_TOKEN_CLASS>(known.known_class);
        for (int state = 0; state < 5; ++state) {
          const int next = ted_s_tkpr_next_state(state, token, s);
          known.step[state] = static_cast<std::int8_t>(next == TEDE_NO_START_STATE ? 0 : next);
        }
      }
    int stops = 0;
    for (int c = 0; c < 256; ++c) {
      if (c != 0 && delimiter_first[c]) stop_set[stops++] = static_cast<char>(c);
    }
    stop_set[stops] = '\0';
#if defined(__SSE2__)
    stop_count = stops <= 4 ? 4 : stops <= kStopVectors ? kStopVectors : -1;
    for (int k = 0; k < kStopVectors; ++k) stop_vec[k] = _mm_set1_epi8(k < stops ? stop_set[k] : '\0');
#endif
    char text[2] = {0, 0};
    single[0] = 0;
    for (int c = 1; c < 256; ++c) {
      text[0] = static_cast<char>(c);
      single[c] = trie[0].kids.empty() ? 0 : ted_s_schm_determine_existing_token_class(text, s);
    }
  }
};

// The offset of the first byte at or after `from` that ends the text (its
// NUL) or can begin a delimiter, as strcspn finds it.  The text's NUL lies
// within the `room` bytes from `text`, which may all be read: the search
// looks at 16 bytes a step while a step stays inside them (most lines are
// searched in two or three steps), then byte by byte.
std::size_t first_stop(const scheme_index* idx, const char* text, std::size_t from, std::size_t room) {
#if defined(__SSE2__)
  if (idx->stop_count >= 0) {
    std::size_t at = from;
    if (idx->stop_count == 4) {
      const __m128i s0 = idx->stop_vec[0], s1 = idx->stop_vec[1], s2 = idx->stop_vec[2], s3 = idx->stop_vec[3];
      for (; at + 16 <= room; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, s0)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s1), _mm_cmpeq_epi8(v, s2)), _mm_cmpeq_epi8(v, s3)));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
      }
    }
    for (; at + 16 <= room; at += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      __m128i hit = _mm_cmpeq_epi8(v, _mm_setzero_si128());
      for (int k = 0; k < idx->stop_count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, idx->stop_vec[k]));
      const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
      if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    for (;; ++at) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c == 0 || idx->delimiter_first[c]) return at;
    }
  }
#endif
  return from + std::strcspn(text + from, idx->stop_set);
}

// The offset of the text's NUL at or after `from`, looked for as above.
std::size_t nul_at(const char* text, std::size_t from, std::size_t room) {
  std::size_t at = from;
#if defined(__SSE2__)
  for (; at + 16 <= room; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  while (text[at] != '\0') ++at;
  return at;
}

// The index of a scheme, made again when the scheme's tokens changed.
const scheme_index* index_of(const ted_color_scheme* s) {
  if (s == nullptr) return nullptr;
  static scheme_index cache[8];
  static int next = 0;
  static scheme_index* last = nullptr;
  if (last != nullptr && last->scheme == s && last->generation == ted_s_schm_generation) return last;
  for (scheme_index& i : cache)
    if (i.scheme == s && i.generation == ted_s_schm_generation) return last = &i;
  for (scheme_index& i : cache)
    if (i.scheme == s) {
      i.build(s);
      return last = &i;
    }
  scheme_index& i = cache[next];
  next = (next + 1) % 8;
  i.build(s);
  return last = &i;
}

// The class of a character alone, by the index.
int char_class(unsigned char u, const scheme_index* idx) {
  const int listed = idx != nullptr ? idx->single[u] : 0;
  return listed != 0 ? listed : plain_class(u);
}

bool word_class(int c) {
  return c == TEDE_LEGAL_CHARACTER_CLASS || (c >= 5 && c <= 8) || (c >= 10 && c <= 18);
}

// Extends a token as ted_s_tkgn_combine_char_with_token does, following the
// trie node of the token's text (-1: no listed text begins with it).
int combine(int c, const ted_color_scheme* scheme, const scheme_index* idx, ted_token* token, int p,
            int* node) {
  if (p >= TEDC_TOKEN_TEXT || p < 0) return 0;
  const auto u = static_cast<unsigned char>(c);
  token->text[p] = static_cast<char>(u);
  token->text[p + 1] = '\0';
  const int before = *node;
  if (idx != nullptr) {
    *node = idx->child(*node, lower(u));
    if (*node >= 0 && idx->trie[static_cast<std::size_t>(*node)].terminal) {
      const int known = idx->trie[static_cast<std::size_t>(*node)].known_class;
      const int listed = known >= 0 ? known : ted_s_schm_determine_existing_token_class(token->text, scheme);
      if (listed != 0) {
        token->token_class = static_cast<TEDT_TOKEN_CLASS>(listed);
        return 1;
      }
    }
  }
  const int t = char_class(u, idx);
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
  if (yes == 0) {
    // The token ends without the byte: its node is that of its text.
    token->text[p] = '\0';
    *node = before;
  }
  return yes;
}

void start_token(unsigned char u, const scheme_index* idx, ted_token* token, int* node) {
  token->text[0] = static_cast<char>(u);
  token->text[1] = '\0';
  token->next = nullptr;
  token->token_class = static_cast<TEDT_TOKEN_CLASS>(char_class(u, idx));
  *node = idx != nullptr ? idx->child(0, lower(u)) : -1;
}

struct tokenizer {
  char line[TEDC_TOKENIZER_LINE + 1] = {};
  int pos = 0;
  bool under_way = false;
  ted_token token{};  // the token under way
  int length = 0;
  ted_token result{};
  const scheme_index* index = nullptr;
  int node = -1;
  int result_node = -1;  // the trie node of the result's text
};
tokenizer tk;

bool delimiter(int c) { return c == TEDE_COMMENT_CLASS || c == TEDE_STRING_CLASS; }

bool inside(int state) { return state >= TEDE_STRING_1_STATE && state <= TEDE_SINGLE_LINE_COMMENT_STATE; }

int line_count(ted_doc_id document) { return ted_b_get_max_lines(document); }

// The terminal condition: the line's stored start state is what the line
// above hands it.
bool terminal(ted_doc_id document, std::int32_t line) {
  if (line <= 1) return ted_b_get_current_state_at_start_of_line(document, 1) == 0;
  const int prev_start =
      ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(line - 1));
  return ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(line)) ==
         ted_b_get_state_at_end_of_line(document, static_cast<std::uint32_t>(line - 1), prev_start);
}

// Sequential access to a document's stored lines: the next line of the
// block chain without searching the chain again.
class line_walk {
 public:
  explicit line_walk(ted_doc_id document) : doc_(document) {}
  ted_line* at(std::int32_t n) {
    if (!ted_b_doc_live(doc_)) return nullptr;
    ted_line_table& t = ted_db_inst_table[doc_].info;
    if (n < 1 || static_cast<std::uint32_t>(n) > t.line_count) return nullptr;
    if (block_ != 0 && n == line_ + 1) {
      const ted_lineblock& b = t.blocks[block_];
      if (slot_ < b.count) {
        ++slot_;
        line_ = n;
        return b.lines[slot_];
      }
      if (b.next != 0 && t.blocks[b.next].count >= 1) {
        block_ = b.next;
        slot_ = 1;
        line_ = n;
        return t.blocks[block_].lines[1];
      }
    }
    std::uint32_t block = 0, slot = 0;
    if (ted_b_find_line(&t, &ted_db_inst_table[doc_].info_uselist, static_cast<std::uint32_t>(n), &block,
                        &slot) == 0 ||
        block == 0)
      return nullptr;
    const ted_lineblock& b = t.blocks[block];
    if (slot == 0 || slot > b.count) return nullptr;
    block_ = block;
    slot_ = slot;
    line_ = n;
    return b.lines[slot];
  }

 private:
  ted_doc_id doc_;
  std::uint32_t block_ = 0, slot_ = 0;
  std::int32_t line_ = 0;
};

// The end states of a stored line, for each start state 0 to 3.
void read_line(ted_line* l, const ted_color_scheme* scheme);

// The start state a line takes from the line above (none: line 1).
int start_from(const ted_line* prev) { return prev != nullptr ? prev->end_state[prev->start_state & 3] : 0; }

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

namespace {

// Starts the tokenizer on the first n bytes of a text (n at most a line's).
void tokenizer_begin(const char* line, std::size_t n) {
  std::memcpy(tk.line, line, n);
  tk.line[n] = '\0';
  tk.pos = 0;
  tk.under_way = false;
}

// The token under way, `done` characters long, as the result (which keeps
// at most 99 of them).
const ted_token* token_result(int done) {
  const auto k = static_cast<std::size_t>(std::min(done, 99));
  std::memcpy(tk.result.text, tk.token.text, k);
  tk.result.text[k] = '\0';
  tk.result.token_class = tk.token.token_class;
  tk.result.next = nullptr;
  tk.result_node = done <= 99 ? tk.node : -1;
  return &tk.result;
}

}  // namespace

const ted_token* ted_s_tkgn_get_next_token(const char* line, const ted_color_scheme* scheme, int* length) {
  if (line != nullptr) {
    std::size_t n = 0;
    while (n < TEDC_TOKENIZER_LINE && line[n] != '\0') ++n;
    tokenizer_begin(line, n);
  }
  if (tk.index == nullptr || tk.index->scheme != scheme || tk.index->generation != ted_s_schm_generation)
    tk.index = index_of(scheme);
  while (tk.line[tk.pos] != '\0') {
    const int c = static_cast<unsigned char>(tk.line[tk.pos]);
    if (!tk.under_way) {
      start_token(static_cast<unsigned char>(c), tk.index, &tk.token, &tk.node);
      tk.under_way = true;
      tk.length = 1;
      ++tk.pos;
      continue;
    }
    if (combine(c, scheme, tk.index, &tk.token, tk.length, &tk.node) != 0) {
      ++tk.length;
      ++tk.pos;
      continue;
    }
    const int done = tk.length;
    token_result(done);
    start_token(static_cast<unsigned char>(c), tk.index, &tk.token, &tk.node);
    tk.length = 1;
    ++tk.pos;
    if (length != nullptr) *length = done;
    return &tk.result;
  }
  if (tk.under_way) {
    tk.under_way = false;
    if (length != nullptr) *length = tk.length;
    return token_result(tk.length);
  }
  tk.result.text[0] = '\0';
  tk.result.next = nullptr;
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

namespace {

// After a delimiter, the tokens up to the next byte that can begin one
// move no state.  Returns false when no such byte is left from the start of
// the token under way (the line's states are complete); otherwise, unless a
// listed text holds white space, moves the tokenizer on to the token that
// begins after the last white space before that byte, as the tokens from
// there are those of the whole line.
bool skip_to_next_delimiter(const scheme_index* idx) {
  const auto from = static_cast<std::size_t>(tk.under_way ? tk.pos - tk.length : tk.pos);
  const std::size_t stop = first_stop(idx, tk.line, from, sizeof tk.line);
  if (tk.line[stop] == '\0') return false;
  if (idx->white_space_listed) return true;
  std::size_t k = stop;
  while (k > from && plain_class(static_cast<unsigned char>(tk.line[k - 1])) != TEDE_WHITE_SPACE_CLASS) --k;
  if (k > from) {
    tk.pos = static_cast<int>(k);
    tk.under_way = false;
  }
  return true;
}

// Steps the states by the tokens of a stored line from `pos` to its NUL,
// tokenized where the line lies, as ted_s_tkgn_get_next_token tokenizes the
// same bytes and read_line below skips between delimiters (`room`: the
// bytes of the record from `text` that may be read).  No copy of the line
// or of a token is made, except a delimiter's text for the scheme's own
// state step when its trie node has no table.
void step_in_place(const char* text, std::size_t pos, std::size_t room, const scheme_index* idx,
                   const ted_color_scheme* scheme, int* states) {
  const auto* u = reinterpret_cast<const unsigned char*>(text);
  static ted_token token;  // the token under way
  int node = -1, length = 0;
  bool under_way = false;
  for (;;) {
    // The next token: it ends before a byte it does not take, or at the NUL.
    bool ended = false;
    while (u[pos] != 0) {
      if (!under_way) {
        start_token(u[pos], idx, &token, &node);
        under_way = true;
        length = 1;
        ++pos;
      } else if (combine(u[pos], scheme, idx, &token, length, &node) != 0) {
        ++length;
        ++pos;
      } else {
        ended = true;
        break;
      }
    }
    if (!ended && !under_way) return;
    under_way = false;
    if (!delimiter(token.token_class)) continue;
    const int result_node = length <= 99 ? node : -1;
    const scheme_index::node* at =
        result_node > 0 ? &idx->trie[static_cast<std::size_t>(result_node)] : nullptr;
    if (at != nullptr && at->step[0] >= 0 && at->known_class == token.token_class) {
      for (int i = 0; i < 4; ++i) states[i] = at->step[states[i]];
    } else {
      ted_token result{};
      const auto k = static_cast<std::size_t>(std::min(length, 99));
      std::memcpy(result.text, token.text, k);
      result.text[k] = '\0';
      result.token_class = token.token_class;
      for (int i = 0; i < 4; ++i) {
        states[i] = ted_s_tkpr_next_state(states[i], result, scheme);
        if (states[i] == TEDE_NO_START_STATE) states[i] = 0;
      }
    }
    // On to the token that begins after the last white space before the
    // next byte that can begin a delimiter; none left: the states are done.
    const std::size_t from = pos;
    const std::size_t stop = first_stop(idx, text, from, room);
    if (u[stop] == 0) return;
    std::size_t k = stop;
    while (k > from && plain_class(u[k - 1]) != TEDE_WHITE_SPACE_CLASS) --k;
    pos = k;
  }
}

// Stores a line's end states, one for each start state: a single-line
// comment ends with its line.
void store_end_states(ted_line* l, const int* states) {
  for (int start = 0; start < 4; ++start) {
    int s = states[start];
    if (s == TEDE_SINGLE_LINE_COMMENT_STATE || s == TEDE_NO_START_STATE) s = 0;
    l->end_state[start] = static_cast<std::uint8_t>(s);
  }
}

void read_line(ted_line* l, const ted_color_scheme* scheme) {
  int states[4] = {0, 1, 2, 3};
  int length = 0;
  // Only delimiters move the states.  Unless a listed text holds white
  // space, a token begins afresh after white space, so the tokens from the
  // last white space before the first byte that can begin a delimiter are
  // those of the whole line; a line without such a byte keeps its states.
  const char* text = l->text();
  const scheme_index* idx = index_of(scheme);
  const ted_token* t = nullptr;
  if (idx != nullptr && !idx->white_space_listed) {
    // One pass to the first byte that ends the text or can begin a
    // delimiter, within the bytes a line is tokenized by.
    // The record's own bytes may be read to the end of its room.
    const auto* u = reinterpret_cast<const unsigned char*>(text);
    const std::size_t room = l->alloc_size > TED_LINE_HEAD ? l->alloc_size - TED_LINE_HEAD : 0;
    std::size_t i = first_stop(idx, text, 0, room);
    if (u[i] == '\0' || i >= static_cast<std::size_t>(TEDC_TOKENIZER_LINE)) {
      for (int start = 0; start < 4; ++start) l->end_state[start] = static_cast<std::uint8_t>(start);
      return;
    }
    // A record whose room is no longer than the tokenizer's line holds its
    // NUL before that: the line is tokenized in place without looking for it.
    const std::size_t end = room <= static_cast<std::size_t>(TEDC_TOKENIZER_LINE) ? 0 : nul_at(text, i, room);
    const std::size_t n = std::min(end, static_cast<std::size_t>(TEDC_TOKENIZER_LINE));
    while (i > 0 && plain_class(u[i - 1]) != TEDE_WHITE_SPACE_CLASS) --i;
    if (end < static_cast<std::size_t>(TEDC_TOKENIZER_LINE)) {
      // The whole line is what the tokenizer would take: tokenized in place.
      step_in_place(text, i, room, idx, scheme, states);
      store_end_states(l, states);
      return;
    }
    tokenizer_begin(text + i, n - i);
    t = ted_s_tkgn_get_next_token(nullptr, scheme, &length);
  } else {
    t = ted_s_tkgn_get_next_token(text, scheme, &length);
  }
  for (;
       t->token_class != TEDE_END_CLASS; t = ted_s_tkgn_get_next_token(nullptr, scheme, &length)) {
    if (!delimiter(t->token_class)) continue;
    // A listed delimiter without letters steps by its node's table, which
    // holds what the steps below give for its text.
    const scheme_index::node* at =
        idx != nullptr && tk.result_node > 0 ? &idx->trie[static_cast<std::size_t>(tk.result_node)] : nullptr;
    if (at != nullptr && at->step[0] >= 0 && at->known_class == t->token_class) {
      for (int& s : states) s = at->step[s];
      if (!skip_to_next_delimiter(idx)) break;
      continue;
    }
    for (int& s : states) {
      s = ted_s_tkpr_next_state(s, *t, scheme);
      if (s == TEDE_NO_START_STATE) s = 0;
    }
    if (idx != nullptr && !skip_to_next_delimiter(idx)) break;
  }
  store_end_states(l, states);
}

}  // namespace

void ted_s_tkpr_set_next_states_for_line(ted_doc_id document, const ted_color_scheme* scheme,
                                         std::int32_t line) {
  ted_line* l = ted_b_get_memline(document, static_cast<std::uint32_t>(line));
  if (l != nullptr) read_line(l, scheme);
}

void ted_s_tkpr_set_current_color_state_for_line(ted_doc_id document, std::int32_t line) {
  int state = 0;
  if (line > 1) {
    const auto prev = static_cast<std::uint32_t>(line - 1);
    state = ted_b_get_state_at_end_of_line(document, prev,
                                           ted_b_get_current_state_at_start_of_line(document, prev));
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
  line_walk walk(document);
  ted_line* prev = s > 1 ? walk.at(s - 1) : nullptr;
  std::int32_t line = s;
  // The next line's record is asked for while this one is read: the
  // records lie apart, and the read of one hides the fetch of the next.
  ted_line* l = line <= e && line <= last ? walk.at(line) : nullptr;
  while (line <= e && line <= last) {
    if (l == nullptr) break;
    ted_line* next = line + 1 <= e && line + 1 <= last ? walk.at(line + 1) : nullptr;
    if (next != nullptr) __builtin_prefetch(next, 1);
    read_line(l, scheme);
    l->start_state = static_cast<std::uint8_t>(start_from(prev));
    prev = l;
    l = next;
    ++line;
  }
  if (line > e) ted_b_set_color_state_region_end(document, 1);
  while (line <= last) {
    ted_line* l = walk.at(line);
    if (l == nullptr) break;
    // The terminal condition: the stored start state is what the line above
    // hands down, so every later line is consistent.
    if (line > 1 && l->start_state == start_from(prev)) {
      line = n + 1;
      break;
    }
    l->start_state = static_cast<std::uint8_t>(start_from(prev));
    prev = l;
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
  for (; line >= 1 && line <= n && line < rs; ++line)
    ted_s_tkpr_set_current_color_state_for_line(document, line);
}

int ted_s_tkpr_color_states_are_valid(ted_doc_id document) {
  return ted_b_get_color_states_are_valid_flag(document);
}

// --- Colour rows ----------------------------------------------------------------------------------

void ted_s_tkpr_fill_rows(ted_doc_id document, int syntax, int tab_width, std::int32_t first,
                          std::int32_t last, unsigned char* row, int columns) {
  if (first > last) return ted_u_err_assert("start_line <= end_line", TED_UNIT, __LINE__);
  if (last > ted_b_get_max_lines(document))
    return ted_u_err_assert("end_line <= ted_b_get_max_lines(dsp->db_id)", TED_UNIT, __LINE__);
  const ted_color_scheme* scheme = syntax != 0 ? ted_b_get_color_scheme(document) : nullptr;
  std::string expanded;
  expanded.resize(static_cast<std::size_t>(4001 + tab_width + 1));
  const int limit = columns - 1;  // coloured columns before the end mark
  int state = scheme != nullptr
                  ? ted_b_get_current_state_at_start_of_line(document, static_cast<std::uint32_t>(first))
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
      if (n > 0)
        std::memset(row + col, ted_s_schm_get_tedt_color_for_class(colour), static_cast<std::size_t>(n));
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
       t->token_class != TEDE_END_CLASS && offset < point.col;
       t = ted_s_tkgn_get_next_token(nullptr, scheme, &length)) {
    state = ted_s_tkpr_next_state(state, *t, scheme);
    offset += length;
  }
  return state == TEDE_MULTI_LINE_COMMENT_STATE || state == TEDE_SINGLE_LINE_COMMENT_STATE ? 1 : 0;
}
