// Regular expressions of the text search: parser, literal extraction, code
// generation and the memoising backtracking matcher.
#include "genlib/ge_search_re.h"

#include <memory>

namespace ge_search_detail {
namespace {

// Turns a pattern into a small instruction program and runs it over a text. Parser builds a tree
// of alternatives, branches and pieces; longest_literal reads from that tree a string that each
// match must contain, and Emitter flattens the tree into instructions linked by index. compile
// drives these steps and turns their exceptions into codes. Matcher::find then tries the program
// at each start position, sharing one table of visited states among the tries.
struct Piece;
using Branch = std::vector<Piece>;
using Alternatives = std::vector<Branch>;

struct Atom {
  // ESCAPED emits the same instruction as CHAR but stays separate because longest_literal treats
  // it as a run of its own. c belongs to these two kinds, cls indexes Program::classes, and group
  // is set for GROUP.
  enum Kind { CHAR, ESCAPED, ANY, BOL, EOL, CLASS, GROUP } kind = CHAR;
  unsigned char c = 0;
  int cls = 0;
  std::shared_ptr<Alternatives> group;
};

struct Piece {
  Atom atom;
  char op = 0;  // 0, '*', '+' or '?'
};

// Thrown from any depth of the parser and caught in compile, so it does not reach callers.
struct Error {
  int code;
};

bool is_repeat(char c) { return c == '*' || c == '+' || c == '?'; }

// Recursive descent with one method per level: expression splits at "|", branch collects pieces,
// piece adds a repetition, atom reads one unit. peek and atom do not test for the end, so done()
// has to be checked before them.
class Parser {
 public:
  Parser(std::string_view s, Program* p) : s_(s), prog_(p) {}

  Alternatives parse() {
    Alternatives a = expression();
    if (p_ < s_.size()) throw Error{RE_UNMATCHED_PAREN};  // a ")" without "("
    return a;
  }

 private:
  std::string_view s_;
  Program* prog_;
  std::size_t p_ = 0;
  int groups_ = 0;

  bool done() const { return p_ >= s_.size(); }
  char peek() const { return s_[p_]; }

  Alternatives expression() {
    Alternatives a;
    a.push_back(branch());
    while (!done() && peek() == '|') {
      ++p_;
      a.push_back(branch());
    }
    return a;
  }
  // May return an empty branch, as for "a|" or "()"; such a branch matches the empty string.
  Branch branch() {
    Branch b;
    while (!done() && peek() != '|' && peek() != ')') b.push_back(piece());
    return b;
  }
  Piece piece() {
    Piece pc;
    pc.atom = atom();
    if (!done() && is_repeat(peek())) {
      pc.op = s_[p_++];
      if (!done() && is_repeat(peek())) throw Error{RE_NESTED_REPEAT};
      // Repeating something that can match nothing could loop without consuming text, so "(a?)*"
      // and "^*" are refused. "?" adds no loop and is allowed.
      if (pc.op != '?' && nullable(pc.atom)) throw Error{RE_EMPTY_REPEAT};
    }
    return pc;
  }
  Atom atom() {
    Atom a;
    char c = s_[p_++];
    switch (c) {
      case '(': return group();
      case '*': case '+': case '?': throw Error{RE_NOTHING_TO_REPEAT};
      case '.': a.kind = Atom::ANY; return a;
      case '^': a.kind = Atom::BOL; return a;
      case '$': a.kind = Atom::EOL; return a;
      case '[': return bracket();
      case '\\':
        if (done()) throw Error{RE_TRAILING_BACKSLASH};
        a.kind = Atom::ESCAPED;
        a.c = static_cast<unsigned char>(s_[p_++]);
        return a;
      default:
        a.c = static_cast<unsigned char>(c);
        return a;
    }
  }
  Atom group() {
    // The tenth group fails. The search compiles the pattern with "(.)*" in front too, which uses
    // up one of the nine.
    if (++groups_ > 9) throw Error{RE_TOO_MANY_GROUPS};
    Atom a;
    a.kind = Atom::GROUP;
    a.group = std::make_shared<Alternatives>(expression());
    // expression stops at a ")" or at the end of the pattern; the latter means the group was left
    // open.
    if (done() || peek() != ')') throw Error{RE_UNMATCHED_PAREN};
    ++p_;
    return a;
  }
  // "[...]" or "[^...]": "]" or "-" first and "-" last are members.
  Atom bracket() {
    std::vector<bool> set(256, false);
    bool negate = !done() && peek() == '^';
    if (negate) ++p_;
    bool first = true;
    for (;; first = false) {
      if (done()) throw Error{RE_UNMATCHED_BRACKET};
      auto lo = static_cast<unsigned char>(s_[p_++]);
      if (lo == ']' && !first) break;
      unsigned char hi = lo;
      // A "-" makes a range unless "]" follows: "[a-c]" sets a, b and c, while in "[a-]" the "-"
      // is read as a member on the next round.
      if (!done() && peek() == '-' && p_ + 1 < s_.size() && s_[p_ + 1] != ']') {
        hi = static_cast<unsigned char>(s_[p_ + 1]);
        p_ += 2;
        if (hi < lo) throw Error{RE_BAD_RANGE};
      }
      for (unsigned v = lo; v <= hi; ++v) set[v] = true;
    }
    if (negate)
      for (unsigned v = 1; v < 256; ++v) set[v] = !set[v];
    // Character 0 is in no class, negated or not.
    set[0] = false;
    Atom a;
    a.kind = Atom::CLASS;
    // The index is taken before the push, so it names the set added next.
    a.cls = static_cast<int>(prog_->classes.size());
    prog_->classes.push_back(std::move(set));
    return a;
  }

  // True when the atom can match without consuming a character. For a group, one branch whose
  // pieces can all be skipped is enough.
  static bool nullable(const Atom& a) {
    if (a.kind == Atom::BOL || a.kind == Atom::EOL) return true;
    if (a.kind != Atom::GROUP) return false;
    for (const Branch& b : *a.group) {
      bool all = true;
      for (const Piece& pc : b) all = all && (pc.op == '*' || pc.op == '?' || nullable(pc.atom));
      if (all) return true;
    }
    return false;
  }
};

// The longest literal run on the single top-level branch, the last of
// equal length; a character that a repetition applies to is no part of it.
std::string longest_literal(const Alternatives& top) {
  // With several alternatives no single branch has to match, so nothing is returned.
  if (top.size() != 1) return {};
  std::string best, run;
  auto close = [&] {
    // ">=" lets a later run win a tie: "ab.cd" gives "cd".
    if (!run.empty() && run.size() >= best.size()) best = run;
    run.clear();
  };
  for (const Piece& pc : top[0]) {
    if (pc.op == 0 && pc.atom.kind == Atom::CHAR) {
      run += static_cast<char>(pc.atom.c);
    } else if (pc.op == 0 && pc.atom.kind == Atom::ESCAPED) {
      close();
      run += static_cast<char>(pc.atom.c);
      close();
    } else {
      close();
    }
  }
  close();
  return best;
}

// Jump targets are indices, not pointers, since the vector may move as it grows. Forward targets
// are patched once the position is known.
class Emitter {
 public:
  explicit Emitter(Program* p) : code_(p->code) {}
  void expression(const Alternatives& alts) {
    std::vector<int> to_end;
    for (std::size_t i = 0; i < alts.size(); ++i) {
      int split = -1;
      // Each alternative but the last gets a SPLIT and a closing JMP. "a|b" becomes 0 SPLIT 1,3; 1
      // CHAR a; 2 JMP 4; 3 CHAR b, with 4 whatever follows.
      if (i + 1 < alts.size()) split = emit({Inst::SPLIT});
      if (split >= 0) code_[split].x = here();
      for (const Piece& pc : alts[i]) piece(pc);
      if (split >= 0) {
        to_end.push_back(emit({Inst::JMP}));
        code_[split].y = here();
      }
    }
    for (int j : to_end) code_[j].x = here();
  }
  int here() const { return static_cast<int>(code_.size()); }
  int emit(Inst i) {
    code_.push_back(i);
    return here() - 1;
  }

 private:
  std::vector<Inst>& code_;

  void piece(const Piece& pc) {
    if (pc.op == 0) return atom(pc.atom);
    if (pc.op == '+') {
      int loop = here();
      atom(pc.atom);
      // here() is evaluated before the push, so here() + 1 is the instruction after this SPLIT.
      // For "a+" that is 0 CHAR a; 1 SPLIT 0,2.
      emit({Inst::SPLIT, 0, loop, here() + 1});
      return;
    }
    int split = emit({Inst::SPLIT});
    code_[split].x = here();
    atom(pc.atom);
    // The jump back to the SPLIT is all that separates "*" from "?".
    if (pc.op == '*') emit({Inst::JMP, 0, split});
    code_[split].y = here();
  }
  void atom(const Atom& a) {
    switch (a.kind) {
      case Atom::CHAR:
      case Atom::ESCAPED: emit({Inst::CHAR, a.c}); return;
      case Atom::ANY: emit({Inst::ANY}); return;
      case Atom::BOL: emit({Inst::BOL}); return;
      case Atom::EOL: emit({Inst::EOL}); return;
      case Atom::CLASS: emit({Inst::CLASS, 0, a.cls}); return;
      case Atom::GROUP: expression(*a.group); return;
    }
  }
};

// The size the compiled expression takes, counted as the nodes of a
// classic compiled regular expression (3 bytes a node and its operand).
std::size_t program_bytes(const Program& p) {
  std::size_t n = 0;
  for (const Inst& i : p.code) n += 3 + (i.op == Inst::CHAR ? 2 : i.op == Inst::CLASS ? 33 : 0);
  return n;
}

}  // namespace

int compile(std::string_view pattern, Program* program) {
  *program = Program{};
  if (pattern.empty()) return RE_NO_PATTERN;
  try {
    Alternatives top = Parser(pattern, program).parse();
    program->must = longest_literal(top);
    Emitter e(program);
    e.expression(top);
    // Patched targets may point just past the last piece, so an instruction has to stand there.
    e.emit({Inst::MATCH});
  } catch (const Error& err) {
    *program = Program{};
    return err.code;
  } catch (const std::bad_alloc&) {
    *program = Program{};
    return RE_NO_MEMORY;
  }
  if (program_bytes(*program) >= 32767) {
    *program = Program{};
    return RE_TOO_BIG;
  }
  return RE_OK;
}

// Depth-first search with an explicit stack. It relies on visited_ having been sized by find for
// this program and text.
bool Matcher::run(const Program& p, std::string_view t, int from, int* end) {
  const std::size_t width = t.size() + 1;
  const int n = static_cast<int>(t.size());
  stack_.clear();
  stack_.emplace_back(0, from);
  while (!stack_.empty()) {
    auto [pc, pos] = stack_.back();
    stack_.pop_back();
    for (;;) {
      // One bit per pair of instruction and position; positions run to n inclusive, hence the
      // width. With 4 characters, instruction 2 at position 3 is bit 2 * 5 + 3 = 13.
      std::size_t bit = static_cast<std::size_t>(pc) * width + static_cast<std::size_t>(pos);
      std::uint64_t& word = visited_[bit / 64];
      std::uint64_t mask = std::uint64_t{1} << (bit % 64);
      if (word & mask) break;  // tried before from here: it failed
      word |= mask;
      const Inst& i = p.code[static_cast<std::size_t>(pc)];
      bool ok = true;
      switch (i.op) {
        case Inst::CHAR: ok = pos < n && static_cast<unsigned char>(t[pos]) == i.c; ++pos; ++pc; break;
        case Inst::ANY: ok = pos < n; ++pos; ++pc; break;
        case Inst::CLASS: ok = pos < n && p.classes[i.x][static_cast<unsigned char>(t[pos])]; ++pos; ++pc; break;
        case Inst::BOL: ok = pos == 0; ++pc; break;
        case Inst::EOL: ok = pos == n; ++pc; break;
        // x is followed at once and y waits on the stack, so repetitions take as much as they can
        // and earlier alternatives come first.
        case Inst::SPLIT: stack_.emplace_back(i.y, pos); pc = i.x; break;
        case Inst::JMP: pc = i.x; break;
        case Inst::MATCH: *end = pos; return true;
      }
      // Leaves before a position pushed past the end could index the table.
      if (!ok) break;
    }
  }
  return false;
}

bool Matcher::find(const Program& p, std::string_view text, int* start, int* end) {
  std::size_t bits = p.code.size() * (text.size() + 1);
  // Cleared once for all starts: whether a state leads to a match does not depend on where the try
  // began, so failures carry over.
  visited_.assign((bits + 63) / 64, 0);
  // Includes the position after the last character, where "$" or an empty match can succeed.
  for (int s = 0; s <= static_cast<int>(text.size()); ++s) {
    if (run(p, text, s, end)) {
      *start = s;
      return true;
    }
  }
  return false;
}

}  // namespace ge_search_detail
