// Reader of the grammar text (see grammar.h for its syntax).
#include "grammar.h"

#include <cctype>
#include <stdexcept>

namespace ptfgen {
namespace {

// Turns grammar text into a Grammar by recursive descent over a single cursor, working on
// characters directly with no separate token pass. Statements are read in a loop until the text
// ends; a rule body goes down from alternatives to sequences to items, and a parenthesised group
// starts again at the top. The helpers share the position and the line count, so each must be
// called with the cursor exactly where its construct begins. The first error throws and ends the
// reading, so no partial Grammar is returned.
class Reader {
 public:
  Reader(const std::string& text, const std::string& file) : s_(text), file_(file) {}

  Grammar read() {
    Grammar g;
    // Skipping before the end test lets trailing blanks and comments end the file cleanly instead
    // of failing in identifier().
    for (skip(); !done(); skip()) {
      std::string word = identifier();
      if (word == "symbol") read_symbol(&g);
      else read_rule(&g, word);
    }
    return g;
  }

 private:
  // Held by reference, so the text must outlive the Reader.
  const std::string& s_;
  std::string file_;
  std::size_t p_ = 0;
  int line_ = 1;

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(file_ + ":" + std::to_string(line_) + ": " + what);
  }
  bool done() const { return p_ >= s_.size(); }
  // The '\0' at the end matches no syntax character, so callers can look ahead without a bounds
  // check.
  char peek() const { return done() ? '\0' : s_[p_]; }

  // Skips white space and comments.
  void skip() {
    while (!done()) {
      char c = s_[p_];
      if (c == '\n') ++line_;
      if (c == '#') {
        while (!done() && s_[p_] != '\n') ++p_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++p_;
      } else {
        return;
      }
    }
  }
  // Blanks are skipped even when the answer is false. Nothing is skipped after a match, which
  // keeps leading spaces inside a literal.
  bool accept(char c) {
    skip();
    if (peek() != c) return false;
    ++p_;
    return true;
  }
  void expect(char c) {
    if (!accept(c)) fail(std::string("expected '") + c + "'");
  }
  static bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
  std::string identifier() {
    skip();
    std::size_t b = p_;
    while (!done() && is_name_char(s_[p_])) ++p_;
    if (b == p_) fail("expected a name");
    return s_.substr(b, p_ - b);
  }
  int number() {
    skip();
    if (!std::isdigit(static_cast<unsigned char>(peek()))) fail("expected a number");
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      v = v * 10 + (s_[p_++] - '0');
      if (v > 0x7fffffff) fail("number too big");
    }
    return static_cast<int>(v);
  }
  int hex_digit(char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fail("bad hexadecimal escape");
  }
  // One character of a literal or range set, escapes resolved.
  char quoted_char() {
    if (done() || peek() == '\n') fail("unterminated text");
    char c = s_[p_++];
    if (c != '\\') return c;
    if (done()) fail("unterminated text");
    c = s_[p_++];
    switch (c) {
      case 'n': return '\n';
      case 't': return '\t';
      case 'r': return '\r';
      case 'x': {
        if (p_ + 2 > s_.size()) fail("bad hexadecimal escape");
        int v = hex_digit(s_[p_]) * 16 + hex_digit(s_[p_ + 1]);
        p_ += 2;
        return static_cast<char>(v);
      }
      // Any other escaped character stands for itself, so \" does not close a literal, and [a\-z]
      // is three single characters rather than a range.
      default: return c;
    }
  }
  std::string literal() {
    // At the end of the text peek() is not a quote, so quoted_char() runs and reports the
    // unterminated literal.
    std::string out;
    while (peek() != '"') out += quoted_char();
    ++p_;
    return out;
  }
  // The result is a flat string of low and high pairs, a single character being its own pair:
  // [a-z_] gives "az__".
  std::string ranges() {
    std::string out;
    while (peek() != ']') {
      char lo = quoted_char();
      char hi = lo;
      // A '-' right before the closing bracket is an ordinary character: [a-] gives "aa--".
      if (peek() == '-' && p_ + 1 < s_.size() && s_[p_ + 1] != ']') {
        ++p_;
        hi = quoted_char();
      }
      out += lo;
      out += hi;
    }
    ++p_;
    if (out.empty()) fail("empty range set");
    return out;
  }

  void read_symbol(Grammar* g) {
    std::string name = identifier();
    expect('=');
    int value = number();
    expect(';');
    g->symbols.emplace_back(name, value);
  }
  void read_rule(Grammar* g, const std::string& name) {
    Rule r;
    r.name = name;
    // Taken before expect() can skip to a later line, so it is the line of the rule's name.
    r.line = line_;
    expect('=');
    r.body = expr();
    expect(';');
    g->rules.push_back(std::move(r));
  }

  Expr expr() {
    Expr e;
    e.alternatives.push_back(sequence());
    while (accept('|')) e.alternatives.push_back(sequence());
    return e;
  }
  bool starts_item() {
    skip();
    char c = peek();
    return c == '"' || c == '[' || c == '(' || c == '!' || c == '&' || is_name_char(c);
  }
  Sequence sequence() {
    Sequence seq;
    while (starts_item()) seq.push_back(item());
    // An empty alternative, as in "a | ;", is rejected here.
    if (seq.empty()) fail("expected an item");
    return seq;
  }

  Item item() {
    Item it;
    it.line = line_;
    // Repeat codes: 0 none, 1 '?', 2 '!', 3 '&', 4 '*', 5 {n}, 6 {,n}. The prefix is stored first
    // so that suffix() can refuse a second mode, as in !a*.
    if (accept('!')) it.repeat = 2;
    else if (accept('&')) it.repeat = 3;
    primary(&it);
    suffix(&it);
    if (accept('<')) attributes(&it);
    return it;
  }
  void primary(Item* it) {
    skip();
    if (accept('"')) {
      it->kind = Item::Kind::literal;
      it->text = literal();
    } else if (accept('[')) {
      it->kind = Item::Kind::ranges;
      it->text = ranges();
    } else if (accept('(')) {
      it->kind = Item::Kind::group;
      it->group = std::make_shared<Expr>(expr());
      expect(')');
    } else {
      it->text = identifier();
      it->kind = it->text == "EOF" ? Item::Kind::eof : Item::Kind::rule;
    }
  }
  void suffix(Item* it) {
    int mode = 0;
    if (accept('?')) mode = 1;
    else if (accept('*')) mode = 4;
    else if (accept('{')) {
      // {3} gives mode 5 and {,3} gives mode 6, both with count 3.
      mode = accept(',') ? 6 : 5;
      it->count = number();
      expect('}');
    }
    if (mode == 0) return;
    if (it->repeat != 0) fail("an item takes one repeat mode only");
    it->repeat = mode;
  }
  void attributes(Item* it) {
    while (!accept('>')) {
      // The result is ignored because commas between attributes are optional.
      accept(',');
      std::string key = identifier();
      if (key == "mark") {
        expect('=');
        it->mark = identifier();
      } else if (key == "store") {
        it->store = true;
      } else if (key == "nostore") {
        it->nostore = true;
      } else if (key == "case") {
        it->case_mode = 1;
      } else if (key == "nocase") {
        it->case_mode = 2;
      } else if (key == "error") {
        expect('=');
        expect('"');
        it->error = literal();
      } else if (key == "recover") {
        expect('=');
        it->recover = number();
        if (it->recover < 1 || it->recover > 5) fail("recover takes 1 to 5");
      } else {
        fail("unknown attribute " + key);
      }
    }
    // Checked after the whole list, so the order of the two does not matter.
    if (it->store && it->nostore) fail("store and nostore together");
  }
};

}  // namespace

// Syntax errors leave as std::runtime_error with the text "file:line: message"; file_name serves
// only for that prefix.
Grammar read_grammar(const std::string& text, const std::string& file_name) {
  return Reader(text, file_name).read();
}

}  // namespace ptfgen
