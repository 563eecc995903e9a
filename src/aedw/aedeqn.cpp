// The equations of a chip read back from the project's report file.
//
// The fitter ends each chip's report sections with a block per node:
//   -- Node name is 'n' ...
//   -- Equation name is 'e', location is L, type is output.
//   equation lines, up to an empty line
// The scanner below turns the report into tokens under start conditions
// (the longest match wins, the earlier rule on a tie); the parser is a
// table-driven LR automaton with an error token whose recovery skips a
// damaged node block (S 89 7 at the error and again at the skip) and goes
// on with the next one.  Equations of the display's chip go into one table
// per read; each node's name record learns the index of its equation.

#include "aedw/aed_eqn.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"

namespace {

// --- Tables ------------------------------------------------------------------------------

constexpr std::uint32_t kGrowth = 500;

struct eqn_entry {
  std::string name, equation;
};

struct eqn_table {
  std::int16_t id = AEDC_NULL_EQDB_ID;
  int owner = 0;
  std::uint32_t count = 0;
  std::vector<eqn_entry> entries;  // slot 0 unused; its size is the capacity
  std::unique_ptr<eqn_table> next;
};

std::unique_ptr<eqn_table> table_list;  // newest first
std::int16_t master_id = 0;

eqn_table* find_table(std::int16_t id) {
  for (eqn_table* t = table_list.get(); t != nullptr; t = t->next.get())
    if (t->id == id) return t;
  return nullptr;
}

// --- Debug output -------------------------------------------------------------------------

msg_handle debug_handle = 0;

int prepare_debug_msg() {
  if (debug_handle != 0) return 1;
  msg_handle h = 0;
  if (msg_init(nullptr, 89, "Floorplan Editor", &h) != 0 || h == 0) return 0;
  debug_handle = h;
  AED_ASSERT(msg_activate(debug_handle) == 0, "msg_activate(aed_eqn_yc_msg_handle) == MSG_OK", "aedeqn");
  return 1;
}

void debug_done() {
  AED_ASSERT(msg_done(debug_handle) == 0, "msg_done(aed_eqn_yc_msg_handle) == MSG_OK", "aedeqn");
}

int trace_switch = -1;  // read once per run

bool trace_on() {
  if (trace_switch < 0) {
    const char* v = ge_get_app_cfg("Floorplan Editor", "FLED_TEST_LEX");
    trace_switch = v != nullptr && strcasecmp(v, "ON") == 0 ? 1 : 0;
  }
  return trace_switch == 1;
}

// --- Scanner ---------------------------------------------------------------------------------

enum condition { INITIAL, NORMAL, CHIP_NAME, NODE_NAME, EQN_NAME_PREFIX, EQN_NAME, NODE_TYPE_PREFIX, NODE_TYPE,
                 EQUATIONS, EQN_COMMENT };

bool blank(char c) { return c == ' ' || c == '\t'; }

// The characters of a set as a table, made once per set (the sets are the
// scanner's own literals).
const bool* stop_table(const char* excluded) {
  struct entry {
    const char* set;
    bool stop[256];
  };
  static entry tables[12];
  static int used = 0;
  for (int k = 0; k < used; ++k)
    if (tables[k].set == excluded) return tables[k].stop;
  entry& e = tables[used < 12 ? used++ : 11];
  e.set = excluded;
  std::fill(std::begin(e.stop), std::end(e.stop), false);
  for (const char* c = excluded; *c != '\0'; ++c) e.stop[static_cast<unsigned char>(*c)] = true;
  return e.stop;
}

// A word with every byte c.
constexpr std::uint64_t every_byte(unsigned char c) { return 0x0101010101010101ull * c; }

// The high bit of each byte of w equal to the byte of pattern; the lowest
// set bit is exact (a borrow only marks bytes above a true match), which is
// all the searches below use.
inline std::uint64_t equal_bytes(std::uint64_t w, std::uint64_t pattern) {
  const std::uint64_t x = w ^ pattern;
  return (x - every_byte(1)) & ~x & every_byte(0x80);
}

struct scanner {
  const char* data = nullptr;
  std::size_t length = 0;
  std::size_t pos = 0;
  int line = 1;
  condition cond = INITIAL;
  bool at_line_start = true;
  std::string_view token;  // the text of the last text token, in the text read

  std::size_t size() const { return length; }
  char at(std::size_t i) const { return i < length ? data[i] : '\0'; }
  bool has(std::size_t i) const { return i < length; }

  std::size_t skip_blanks(std::size_t i) const {
    while (has(i) && blank(at(i))) ++i;
    return i;
  }
  // Matches a literal at i: the position after it, or npos.
  std::size_t literal(std::size_t i, const char* word, bool ignore_case = false) const {
    for (; *word != '\0'; ++word, ++i) {
      if (!has(i)) return std::string::npos;
      const char c = at(i);
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      if ((ignore_case ? lower : c) != *word) return std::string::npos;
    }
    return i;
  }
  // [ \t]* ("%" | "--") [ \t]* w1 [ \t]* "name" [ \t]* "is" [ \t]* "'" "'"? [ \t]*
  std::size_t line_opening(std::size_t i, const char* first_word) const {
    i = skip_blanks(i);
    if (at(i) == '%' && has(i)) {
      ++i;
    } else if (at(i) == '-' && at(i + 1) == '-' && has(i + 1)) {
      i += 2;
    } else {
      return std::string::npos;
    }
    i = literal(skip_blanks(i), first_word);
    if (i == std::string::npos) return i;
    i = literal(skip_blanks(i), "name");
    if (i == std::string::npos) return i;
    i = literal(skip_blanks(i), "is");
    if (i == std::string::npos) return i;
    i = skip_blanks(i);
    if (!has(i) || at(i) != '\'') return std::string::npos;
    ++i;
    if (has(i) && at(i) == '\'') ++i;
    return skip_blanks(i);
  }
  // The end of the run from i of characters not in the set (of one to four
  // characters, the scanner's own literals): eight bytes at a time, the
  // tail of the text byte by byte.
  std::size_t run_not(std::size_t i, const char* excluded) const {
    const std::size_t n = length;
    if (excluded[1] == '\0') {
      const void* hit = i < n ? std::memchr(data + i, excluded[0], n - i) : nullptr;
      return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : n;
    }
    std::uint64_t pattern[4];
    int sets = 0;
    for (const char* c = excluded; *c != '\0'; ++c) pattern[sets++] = every_byte(static_cast<unsigned char>(*c));
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, data + i, 8);
      std::uint64_t hits = equal_bytes(w, pattern[0]) | equal_bytes(w, pattern[1]);
      if (sets > 2) hits |= equal_bytes(w, pattern[2]);
      if (sets > 3) hits |= equal_bytes(w, pattern[3]);
      if (hits != 0) return i + static_cast<std::size_t>(__builtin_ctzll(hits) >> 3);
    }
    const bool* stop = stop_table(excluded);
    while (i < n && !stop[static_cast<unsigned char>(data[i])]) ++i;
    return i;
  }
  std::size_t line_end(std::size_t i) const { return run_not(i, "\n"); }
};

scanner lex;

// What the parse of one read works with.
struct parse_context {
  aed_name_table* names = nullptr;
  std::int16_t* table_id = nullptr;
  int dsp_id = 0;
  bool table_created = false;
  int chip_match = 0;
};

parse_context ctx;

// Out of line: it runs only when tracing is asked for.
[[gnu::noinline, gnu::cold]] void trace(const char* label, const char* data, std::size_t from, std::size_t to,
                                        int line) {
  if (trace_switch == 0 || !trace_on() || !prepare_debug_msg()) return;
  char out[1001];
  std::snprintf(out, sizeof out, "While in state %s lexer saw: %.*s", label, static_cast<int>(to - from),
                data + from);
  aed_message_with_handle(debug_handle, AED_D_PARSER_TEXT, out, line);
  debug_done();
}

struct rule_match {
  int rule = 0;
  std::size_t end = 0;
};

// The longest match among the rules of the current condition (the earlier
// rule on a tie); rule 0 when none matches (only a newline can be unmatched).
rule_match best_match(const scanner& sc) {
  const std::size_t p = sc.pos;
  const bool bol = sc.at_line_start;
  rule_match best;
  auto offer = [&](int rule, std::size_t end) {
    if (end == std::string::npos || end <= p) return;
    if (best.rule == 0 || end > best.end) best = {rule, end};
  };
  const std::size_t npos = std::string::npos;
  switch (sc.cond) {
    case INITIAL: break;
    case NORMAL:
      if (bol) {
        std::size_t e = sc.literal(p, "Device-Specific Information");
        if (e != npos) {
          e = sc.line_end(e);
          offer(1, sc.has(e) ? e + 1 : npos);
        }
        offer(3, sc.line_opening(p, "Node"));
        offer(22, sc.run_not(p, "%\n-"));
      }
      if (sc.at(p) != '\n') offer(23, p + 1);
      if (sc.at(p) == '\n') offer(24, p + 1);
      break;
    case CHIP_NAME:
      if (bol) offer(2, sc.run_not(p, " \t\n"));
      break;
    case NODE_NAME: offer(4, sc.run_not(p, " \t\n'")); break;
    case EQN_NAME_PREFIX: {
      const std::size_t e = sc.line_end(p);
      if (sc.has(e)) offer(5, sc.line_opening(e + 1, "Equation"));
      break;
    }
    case EQN_NAME: offer(6, sc.run_not(p, "'")); break;
    case NODE_TYPE_PREFIX: {
      // Through the last "type" [ \t]* "is" [ \t]* of the line.
      const std::size_t e = sc.line_end(p);
      std::size_t best_end = npos;
      const std::string_view line(sc.data + p, e - p);
      for (std::size_t at = line.find("type"); at != std::string_view::npos; at = line.find("type", at + 1)) {
        std::size_t j = p + at + 4;
        j = sc.literal(sc.skip_blanks(j), "is");
        if (j == npos || j > e) continue;
        j = sc.skip_blanks(j);
        if (best_end == npos || j > best_end) best_end = j;
      }
      offer(7, best_end);
      break;
    }
    case NODE_TYPE: {
      static constexpr const char* words[] = {"input", "output", "bidir", "buried", "memory"};
      for (int k = 0; k < 5; ++k) offer(8 + k, sc.literal(p, words[k], true));
      std::size_t i = sc.skip_blanks(p);
      if (sc.at(i) == '.' && sc.has(i)) i = sc.skip_blanks(i + 1);
      if (sc.at(i) == '%' && sc.has(i)) i = sc.skip_blanks(i + 1);
      if (sc.has(i) && sc.at(i) == '\n') offer(13, i + 1);
      break;
    }
    case EQUATIONS: {
      const char c = sc.at(p);
      if (sc.has(p) && c != '%' && c != '-' && c != '\n') offer(14, sc.run_not(p, "%\n-"));
      if (c == '-' && sc.has(p)) {
        const std::size_t e = sc.run_not(p + 1, "\n-");
        if (e > p + 1) offer(14, e);
        if (sc.at(p + 1) == '-' && sc.has(p + 1)) offer(15, sc.line_end(p + 2));
      }
      if (bol) {
        const std::size_t i = sc.skip_blanks(p);
        if (sc.has(i) && sc.at(i) == '\n') offer(16, i + 1);
      }
      if (c == '\n' && sc.has(p)) offer(17, p + 1);
      if (c == '%' && sc.has(p)) offer(18, p + 1);
      break;
    }
    case EQN_COMMENT: {
      const char c = sc.at(p);
      if (sc.has(p) && c != '%' && c != '\n') offer(19, sc.run_not(p, "%\n"));
      if (c == '\n' && sc.has(p)) offer(20, p + 1);
      if (c == '%' && sc.has(p)) offer(21, sc.skip_blanks(p + 1));
      break;
    }
  }
  if (sc.has(p) && sc.at(p) != '\n') offer(25, p + 1);
  return best;
}

const char* label_of(int rule) {
  static const char* const labels[] = {"",
                                       "<NORMAL>^{chip_name_header}",
                                       "<CHIP_NAME>^.*",
                                       "<NORMAL>equation_header",
                                       "<NODE_NAME>{node_name}",
                                       "<EQN_NAME_PREFIX>{eqn_name_prefix}",
                                       "<EQN_NAME>{equation_name}",
                                       "<NODE_TYPE_PREFIX>{node_type_prefix}",
                                       "<NODE_TYPE>{input}",
                                       "<NODE_TYPE>{output}",
                                       "<NODE_TYPE>{bidir}",
                                       "<NODE_TYPE>{buried}",
                                       "<NODE_TYPE>{memory}",
                                       "<NODE_TYPE>{node_type_suffix}",
                                       "<EQUATIONS>([^%\\n-]+)|(\"-\"[^\\n-]+)",
                                       "<EQUATIONS>\"--\"[^\\n]*",
                                       "<EQUATIONS>^{spaces_tabs}\\n",
                                       "<EQUATIONS>\\n",
                                       "<EQUATIONS>%",
                                       "<EQN_COMMENT>[^%]+",
                                       "<EQN_COMMENT>\\n",
                                       "<EQN_COMMENT>%{spaces_tabs}",
                                       "<NORMAL>^[^%\\n-]*",
                                       "<NORMAL>.",
                                       "<NORMAL>\\n",
                                       "."};
  return labels[rule];
}

// The next token (0 at the end of the text); a text token's text is in lex.token.
int next_token() {
  // The scanner's state worked on in a local copy (kept in registers, not
  // reloaded from memory after every call), stored back on the way out.
  scanner sc = lex;
  struct store_back {
    const scanner& sc;
    ~store_back() { lex = sc; }
  } on_return{sc};
  while (sc.pos < sc.size()) {
    // Inside a line of the normal condition every character but the
    // newline is skipped one by one (rule 23, which nothing outmatches
    // there): without tracing the rest of the line goes at once.
    if (sc.cond == NORMAL && !sc.at_line_start && !trace_on() && sc.at(sc.pos) != '\n') {
      sc.pos = sc.line_end(sc.pos);
      continue;
    }
    const rule_match m = best_match(sc);
    const std::size_t from = sc.pos;
    if (m.rule == 0) {  // an unmatched newline: dropped, the condition stays
      ++sc.pos;
      sc.at_line_start = true;
      continue;
    }
    sc.pos = m.end;
    sc.at_line_start = sc.at(m.end - 1) == '\n';
    if (trace_switch != 0) trace(label_of(m.rule), sc.data, from, m.end, sc.line);
    auto text_token = [&](int token) {
      if (m.end - from > static_cast<std::size_t>(AEDC_MAX_TOKEN_LENGTH)) {
        aed_message(AED_S_EQUATION_TEXT_TOO_LONG, sc.line, AEDC_MAX_TOKEN_LENGTH);
        return AEDC_TOKEN_TOO_LONG;
      }
      // Texts of another chip's blocks are never stored: not copied either.
      if (token == AEDC_CHIP_NAME || ctx.chip_match)
        sc.token = std::string_view(sc.data + from, m.end - from);
      else
        sc.token = std::string_view();
      return token;
    };
    switch (m.rule) {
      case 1: sc.cond = CHIP_NAME; ++sc.line; return AEDC_CHIP_NAME_HEADER;
      case 2: sc.cond = NORMAL; return text_token(AEDC_CHIP_NAME);
      case 3: sc.cond = NODE_NAME; return AEDC_NODE_NAME_HEADER;
      case 4: sc.cond = EQN_NAME_PREFIX; return text_token(AEDC_NODE_NAME);
      case 5: sc.cond = EQN_NAME; ++sc.line; return AEDC_EQN_NAME_PREFIX;
      case 6: sc.cond = NODE_TYPE_PREFIX; return text_token(AEDC_EQN_NAME);
      case 7: sc.cond = NODE_TYPE; return AEDC_NODE_TYPE_PREFIX;
      case 8: return AEDC_INPUT;
      case 9: return AEDC_OUTPUT;
      case 10: return AEDC_BIDIR;
      case 11: return AEDC_BURIED;
      case 12: return AEDC_MEMORY;
      case 13: sc.cond = EQUATIONS; ++sc.line; return AEDC_NODE_TYPE_SUFFIX;
      case 14: return text_token(AEDC_EQUATION);
      case 16: sc.cond = NORMAL; ++sc.line; break;
      case 17:
      case 20:
      case 24: ++sc.line; break;
      case 18: sc.cond = EQN_COMMENT; break;
      case 21: sc.cond = EQUATIONS; break;
      case 25: sc.cond = NORMAL; break;
      default: break;  // 15, 19, 22, 23: skipped
    }
  }
  return 0;
}

// Every read starts the scanner afresh, at a line start in the normal
// condition, so that a report's first character counts like any other.
void reset_scanner(std::string_view text) {
  lex = scanner{};
  lex.data = text.data();
  lex.length = text.size();
  lex.cond = NORMAL;
}

// --- Parser ------------------------------------------------------------------------------------

constexpr int kError = 256;  // the error token

// Nonterminals.
enum nonterminal { N_CHIP_LIST, N_CHIP_SECTION, N_CHIP_NAME, N_CURRENT_CHIP_NAME, N_NODE_EQUATIONS_LIST,
                   N_NODE_EQUATIONS, N_NODE_NAME, N_EQUATION_NAME, N_SUB_EQUATION_LIST, N_NON_EMPTY, N_NODE_TYPE };

struct production {
  nonterminal lhs;
  int length;
};
// Numbered as the parser numbers its reductions (0 unused).
const production kProductions[] = {
    {N_CHIP_LIST, 0},
    {N_CHIP_LIST, 2},           {N_CHIP_LIST, 0},          {N_CHIP_SECTION, 2},     {N_CHIP_SECTION, 1},
    {N_CHIP_NAME, 2},           {N_CURRENT_CHIP_NAME, 1},  {N_CURRENT_CHIP_NAME, 1}, {N_NODE_EQUATIONS_LIST, 2},
    {N_NODE_EQUATIONS_LIST, 1}, {N_NODE_EQUATIONS, 8},     {N_NODE_EQUATIONS, 1},   {N_NODE_NAME, 1},
    {N_NODE_NAME, 1},           {N_EQUATION_NAME, 1},      {N_EQUATION_NAME, 1},    {N_SUB_EQUATION_LIST, 1},
    {N_SUB_EQUATION_LIST, 0},   {N_NON_EMPTY, 2},          {N_NON_EMPTY, 1},        {N_NODE_TYPE, 1},
    {N_NODE_TYPE, 1},           {N_NODE_TYPE, 1},          {N_NODE_TYPE, 1},        {N_NODE_TYPE, 1},
};

// An action: > 0 shift to that state, < 0 reduce by that production,
// kAccept, or kFail.
constexpr int kAccept = 1000, kFail = 0;

// The reduction a state makes without looking at the next token (0 none).
int consistent_reduction(int state) {
  switch (state) {
    case 0: return 2;
    case 4: return 1;
    case 6: return 6;
    case 7: return 7;
    case 8: return 5;
    case 10: return 11;
    case 12: return 9;
    case 13: return 8;
    case 14: return 12;
    case 15: return 13;
    case 18: return 14;
    case 19: return 15;
    case 22: return 20;
    case 23: return 21;
    case 24: return 22;
    case 25: return 23;
    case 26: return 24;
    case 29: return 19;
    case 30: return 10;
    case 32: return 18;
    default: return 0;
  }
}

int action(int state, int token) {
  switch (state) {
    case 1:
      if (token == 0) return kAccept;
      if (token == AEDC_CHIP_NAME_HEADER) return 3;
      return kFail;
    case 3:
      if (token == AEDC_CHIP_NAME) return 6;
      if (token == AEDC_OUT_OF_MEMORY) return 7;
      return kFail;
    case 5:
      if (token == AEDC_NODE_NAME_HEADER) return 9;
      if (token == kError) return 10;
      return -4;  // default reduction
    case 11:
      if (token == AEDC_NODE_NAME_HEADER) return 9;
      if (token == kError) return 10;
      return -3;
    case 9:
      if (token == AEDC_NODE_NAME) return 14;
      if (token == AEDC_OUT_OF_MEMORY) return 15;
      return kFail;
    case 16: return token == AEDC_EQN_NAME_PREFIX ? 17 : kFail;
    case 17:
      if (token == AEDC_EQN_NAME) return 18;
      if (token == AEDC_OUT_OF_MEMORY) return 19;
      return kFail;
    case 20: return token == AEDC_NODE_TYPE_PREFIX ? 21 : kFail;
    case 21:
      switch (token) {
        case AEDC_INPUT: return 22;
        case AEDC_OUTPUT: return 23;
        case AEDC_BIDIR: return 24;
        case AEDC_BURIED: return 25;
        case AEDC_MEMORY: return 26;
        default: return kFail;
      }
    case 27: return token == AEDC_NODE_TYPE_SUFFIX ? 28 : kFail;
    case 28: return token == AEDC_EQUATION ? 29 : -17;
    case 31: return token == AEDC_EQUATION ? 32 : -16;
    default: return kFail;
  }
}

// Whether a state shifts the error token (only inside a chip section).
bool accepts_error(int state) { return state == 5 || state == 11; }

int goto_state(int state, nonterminal n) {
  switch (n) {
    case N_CHIP_LIST: return 1;
    case N_CHIP_SECTION: return 4;
    case N_CHIP_NAME: return 5;
    case N_CURRENT_CHIP_NAME: return 8;
    case N_NODE_EQUATIONS_LIST: return 11;
    case N_NODE_EQUATIONS: return state == 11 ? 13 : 12;
    case N_NODE_NAME: return 16;
    case N_EQUATION_NAME: return 20;
    case N_SUB_EQUATION_LIST: return 30;
    case N_NON_EMPTY: return 31;
    case N_NODE_TYPE: return 27;
  }
  return 0;
}

// A symbol's value.  Its text is a piece of the text read, or the parse's
// joined text for an equation of several pieces (the one list of pieces
// open at a time); values are plain copies, none owns memory.
struct value {
  std::string_view text;  // empty for a symbol without text
  std::int32_t type = 0;
};

void syntax_error(const char* text) {
  aed_message(AED_S_EQUATIONS_UNREADABLE, lex.line);
  if (prepare_debug_msg()) {
    aed_message_with_handle(debug_handle, AED_D_PARSER_TEXT, text, lex.line);
    debug_done();
  }
}

// A stored equation's text: runs of blanks become one, every statement
// ends a line, line ends are dropped.
std::string format_equation(std::string_view text) {
  // At most two bytes out for one in (a semicolon gains its line end),
  // written through a pointer into a buffer kept for the next equation;
  // the result is its copy at its own length.
  static std::string buffer;
  if (buffer.size() < text.size() * 2) buffer.resize(text.size() * 2);
  char* const start = buffer.data();
  char* o = start;
  bool in_run = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!in_run) *o++ = ' ';
      in_run = true;
    } else if (c == ';') {
      *o++ = ';';
      *o++ = '\n';
      in_run = false;
    } else if (c != '\n') {
      *o++ = c;
      in_run = false;
    }
  }
  return std::string(start, static_cast<std::size_t>(o - start));
}

int add_to_table(std::int16_t table_id, std::string&& name, std::string&& equation, std::uint32_t* index);

// Stores one node's equation (production 10); false stops the parse.
bool store(const value& node_name, const value& eqn_name, std::int32_t type, const value& text) {
  if (text.text.empty() || !ctx.chip_match) return true;
  // Both texts end at a zero byte, as they would as C strings; an equation
  // that leaves nothing is stored nowhere, and makes no table.
  std::string formatted = format_equation(text.text);
  formatted.resize(std::strlen(formatted.c_str()));
  if (formatted.empty()) return true;
  if (!ctx.table_created) {
    *ctx.table_id = aed_eqn_create_table(ctx.dsp_id);
    ctx.table_created = true;
  }
  if (*ctx.table_id == AEDC_NULL_EQDB_ID) {
    aed_message(AED_S_OUT_OF_MEMORY);
    return false;
  }
  std::uint32_t index = 0;
  std::string name(eqn_name.text);
  name.resize(std::strlen(name.c_str()));
  if (!add_to_table(*ctx.table_id, std::move(name), std::move(formatted), &index)) {
    aed_message(AED_S_OUT_OF_MEMORY);
    return false;
  }
  const std::string node = std::string(node_name.text);
  if (ctx.names != nullptr && !aed_name_table_add_eqn_index(ctx.names, *ctx.table_id, node.c_str(), type, index) &&
      prepare_debug_msg()) {
    aed_message_with_handle(debug_handle, AED_D_EQUATION_WITHOUT_NAME, node.c_str(),
                            aed_eqn_name_type_to_string(type));
    debug_done();
  }
  return true;
}

// 0 parsed to the end, 1 stopped early.
int parse() {
  std::vector<int> states{0};
  std::vector<value> values{value{}};
  int lookahead = -1;  // none read
  std::string_view lookahead_text;  // kept apart from the stack's records
  int errstatus = 0;
  std::string joined;
  auto read = [&] {
    if (lookahead >= 0) return;
    lookahead = next_token();
    lookahead_text = std::string_view();
    if (lookahead == AEDC_CHIP_NAME || lookahead == AEDC_NODE_NAME || lookahead == AEDC_EQN_NAME ||
        lookahead == AEDC_EQUATION) {
      lookahead_text = lex.token;
    }
  };
  while (true) {
    const int state = states.back();
    int act = consistent_reduction(state) != 0 ? -consistent_reduction(state) : kFail;
    if (act == kFail) {
      read();
      if (lookahead == AEDC_TOKEN_TOO_LONG) return 1;
      act = action(state, lookahead);
    }
    if (act == kAccept) return 0;
    if (act > 0 && act != kAccept) {
      states.push_back(act);
      values.push_back(value{lookahead_text, 0});
      lookahead_text = std::string_view();
      lookahead = -1;
      if (errstatus > 0) --errstatus;
      continue;
    }
    if (act < 0) {
      const int rule = -act;
      const production& pr = kProductions[rule];
      const std::size_t base = values.size() - static_cast<std::size_t>(pr.length);
      auto arg = [&](int k) -> value& { return values[base + static_cast<std::size_t>(k)]; };
      value result;
      switch (rule) {
        case 6: aed_eqn_current_chip_name(ctx.dsp_id, std::string(arg(0).text).c_str()); break;
        case 7:
        case 13:
        case 15: return 1;
        case 10:
          if (!store(arg(1), arg(3), arg(5).type, arg(7))) return 1;
          break;
        case 11: aed_message(AED_S_EQUATIONS_UNREADABLE, lex.line); break;
        case 12:
        case 14:
        case 16: result = std::move(arg(0)); break;
        case 18:
          // The pieces so far are the joined text, unless this is the
          // list's second piece.
          result = arg(0);
          if (result.text.data() != joined.data() || result.text.size() != joined.size()) joined.assign(result.text);
          joined.append(arg(1).text);
          result.text = joined;
          break;
        case 19: result = std::move(arg(0)); break;
        case 20: result.type = AEDE_INPUT_NAME; break;
        case 21: result.type = AEDE_OUTPUT_NAME; break;
        case 22: result.type = AEDE_BIDIR_NAME; break;
        case 23: result.type = AEDE_BURIED_NAME; break;
        case 24: result.type = AEDE_MEMORY_NAME; break;
        default: break;
      }
      states.resize(states.size() - static_cast<std::size_t>(pr.length));
      values.resize(base);
      states.push_back(goto_state(states.back(), pr.lhs));
      values.push_back(std::move(result));
      continue;
    }
    // A syntax error.
    if (errstatus == 0) {
      syntax_error("syntax error");
    } else if (errstatus == 3) {
      if (lookahead == 0) return 1;
      lookahead = -1;  // discarded
    }
    errstatus = 3;
    while (!accepts_error(states.back())) {
      states.pop_back();
      values.pop_back();
      if (states.empty()) return 1;
    }
    states.push_back(action(states.back(), kError));
    values.push_back(value{});
  }
}

}  // namespace

// --- Tables ------------------------------------------------------------------------------------

std::int16_t aed_eqn_create_table(int owner_dsp_id) {
  try {
    auto t = std::make_unique<eqn_table>();
    t->entries.resize(kGrowth);
    // Ids grow over the run; past the 16-bit range they start again at 1.
    master_id = static_cast<std::int16_t>(master_id >= 32767 ? 1 : master_id + 1);
    t->id = master_id;
    t->owner = owner_dsp_id;
    t->next = std::move(table_list);
    table_list = std::move(t);
    return master_id;
  } catch (const std::bad_alloc&) {
    aed_message(AED_S_OUT_OF_MEMORY);
    return AEDC_NULL_EQDB_ID;
  }
}

namespace {

// The entry made from the two texts, taken over as they are.
int add_to_table(std::int16_t table_id, std::string&& name, std::string&& equation, std::uint32_t* index) {
  *index = 0;
  if (equation.empty()) return 1;
  eqn_table* t = find_table(table_id);
  if (t == nullptr) return 0;
  try {
    if (t->count + 1 == t->entries.size()) t->entries.resize(t->entries.size() + kGrowth);
    eqn_entry& e = t->entries[t->count + 1];
    e.name = std::move(name);
    e.equation = std::move(equation);
  } catch (const std::bad_alloc&) {
    aed_message(AED_S_OUT_OF_MEMORY);
    return 0;
  }
  *index = ++t->count;
  return 1;
}

}  // namespace

int aed_eqn_add_eqn_to_table(std::int16_t table_id, const char* name, const char* equation, std::uint32_t* index) {
  *index = 0;
  if (equation == nullptr || equation[0] == '\0') return 1;
  try {
    return add_to_table(table_id, name != nullptr ? name : "", equation, index);
  } catch (const std::bad_alloc&) {
    aed_message(AED_S_OUT_OF_MEMORY);
    return 0;
  }
}

const char* aed_eqn_get_equation(std::int16_t table_id, std::uint32_t index) {
  const eqn_table* t = find_table(table_id);
  if (t == nullptr || index == 0 || index > t->count) return nullptr;
  return t->entries[index].equation.c_str();
}

const char* aed_eqn_get_equation_name(std::int16_t table_id, std::uint32_t index) {
  const eqn_table* t = find_table(table_id);
  if (t == nullptr || index == 0 || index > t->count) return nullptr;
  return t->entries[index].name.c_str();
}

std::uint32_t aed_eqn_table_count(std::int16_t table_id) {
  const eqn_table* t = find_table(table_id);
  return t != nullptr ? t->count : 0;
}

std::uint32_t aed_eqn_table_capacity(std::int16_t table_id) {
  const eqn_table* t = find_table(table_id);
  return t != nullptr ? static_cast<std::uint32_t>(t->entries.size()) : 0;
}

void aed_eqn_delete_table(std::int16_t table_id) {
  for (std::unique_ptr<eqn_table>* link = &table_list; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id == table_id) {
      std::unique_ptr<eqn_table> gone = std::move(*link);
      *link = std::move(gone->next);
      return;
    }
  }
}

void aed_eqn_delete_tables() {
  // Unlinked one by one, so that a long list frees without deep recursion.
  while (table_list != nullptr) table_list = std::move(table_list->next);
}

// --- Texts -------------------------------------------------------------------------------------

int aed_eqn_current_chip_name(int dsp_id, const char* chip) {
  if (chip == nullptr) return ctx.chip_match;
  char current[AEDC_CHIP_NAME_SIZE] = "";
  ctx.chip_match = 0;
  if (aed_get_current_chip_name(dsp_id, current, sizeof current)) {
    if (char* suffix = std::strstr(current, " (")) *suffix = '\0';
    ctx.chip_match = strcasecmp(current, chip) == 0 ? 1 : 0;
  }
  return ctx.chip_match;
}

std::string aed_eqn_format(const std::string& text) { return format_equation(text); }

const char* aed_eqn_name_type_to_string(std::int32_t type) {
  switch (type) {
    case AEDE_INPUT_NAME: return "input";
    case AEDE_OUTPUT_NAME: return "output";
    case AEDE_BIDIR_NAME: return "bidir";
    case AEDE_BURIED_NAME: return "buried";
    case AEDE_MEMORY_NAME: return "memory";
    default: aed_fail_internal("aedeqn", __LINE__);
  }
}

// --- Reading ----------------------------------------------------------------------------------

std::string aed_eqn_report_path() {
  hrw_hnode_id tree = hrw_get_project_tree_id();
  if (tree == nullptr) return "";
  char path[1025] = "";
  hrw_get_full_path_name(tree, path, sizeof path);
  if (path[0] == '\0') return "";
  // The report lies beside the top design file and bears its name.
  std::string report = path;
  const std::size_t slash = report.rfind('/');
  const std::size_t dot = report.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) report.resize(dot);
  return report + "." + ge_get_file_ext(8);
}

namespace {

int read_equations(int dsp_id, std::string_view text) {
  std::int16_t result = AEDC_NULL_EQDB_ID;
  reset_scanner(text);
  ctx = parse_context{};
  ctx.names = aed_get_display(dsp_id)->name_table_id;
  ctx.table_id = &result;
  ctx.dsp_id = dsp_id;
  try {
    parse();
  } catch (const std::bad_alloc&) {
    aed_message(AED_S_OUT_OF_MEMORY);
  }
  lex.data = nullptr;
  lex.length = 0;
  return result;
}

}  // namespace

int aed_eqn_read_equations_from_text(int dsp_id, const std::string& text) { return read_equations(dsp_id, text); }

int aed_eqn_read_equations_from_file(int dsp_id, const std::string& path) {
  // The whole file in one buffer, read straight into it (not cleared first:
  // every byte parsed is one the read gave).
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return AEDC_NULL_EQDB_ID;
  struct stat st {};
  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    const std::size_t capacity = static_cast<std::size_t>(st.st_size);
    text.reset(new (std::nothrow) char[capacity]);
    if (text == nullptr) {
      close(fd);
      aed_message(AED_S_OUT_OF_MEMORY);
      return AEDC_NULL_EQDB_ID;
    }
    while (size < capacity) {
      const ssize_t got = read(fd, text.get() + size, capacity - size);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      size += static_cast<std::size_t>(got);
    }
  }
  close(fd);
  return read_equations(dsp_id, std::string_view(text.get(), size));
}

int aed_eqn_read_equations(int dsp_id) {
  const std::string path = aed_eqn_report_path();
  if (path.empty() || access(path.c_str(), R_OK) != 0) return AEDC_NULL_EQDB_ID;
  int writing = 0;
  ge_rpt_file_semaphore(0, &writing);
  if (writing != 0) return AEDC_NULL_EQDB_ID;
  return aed_eqn_read_equations_from_file(dsp_id, path);
}

std::string aed_eqn_scan_for_test(const std::string& text) {
  reset_scanner(text);
  ctx = parse_context{};
  ctx.chip_match = 1;  // every text shown
  std::string out;
  while (true) {
    const int t = next_token();
    out += std::to_string(t);
    if (t == AEDC_CHIP_NAME || t == AEDC_NODE_NAME || t == AEDC_EQN_NAME || t == AEDC_EQUATION) {
      out += ':';
      out += lex.token;
    }
    if (t == 0 || t == AEDC_TOKEN_TOO_LONG) break;
    out += ' ';
  }
  lex.data = nullptr;
  lex.length = 0;
  return out;
}
