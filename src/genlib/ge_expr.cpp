// Constant-expression evaluator: a scanner, a precedence parser over the
// expression grammar and the operations on expression values.
#include "genlib/ge_expr.h"

#include <bit>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Thrown to abandon an evaluation; caught in ge_expression_eval.
struct EvalFailure {};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// "/" and "~" belong to names, so 8/2 without blanks is scanned as one name; a division needs its
// slash apart, as in 8 / 2.
bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '/' || c == '~'; }
bool is_blank_or_control(char c) {
  // Without the cast, bytes above 127 would be negative where char is signed and would pass as
  // blanks.
  const auto u = static_cast<unsigned char>(c);
  return u <= ' ' || u == 127;
}
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct Keyword {
  const char* text;
  int token;
};

// Whole upper-cased token texts that are operators or function names.
constexpr Keyword ge_keyword_table[] = {
    {"&", AND_TOK},      {"/", DIV_TOK},     {"DIV", DIV_TOK}, {"LOG2", LOG2_TOK}, {"MOD", MOD_TOK},
    {"!&", NAND_TOK},    {"!#", NOR_TOK},    {"!", NOT_TOK},   {"#", OR_TOK},      {"$", XOR_TOK},
    {"!$", XNOR_TOK},    {"CEIL", CIEL_TOK}, {"FLOOR", FLOOR_TOK},
};

// Binding level of a binary operator token; 0 for anything else.
int binary_level(int token) {
  // A higher level binds tighter. The closing parenthesis and the end token get 0, which stops the
  // loop in expression().
  switch (token) {
    case OR_TOK:
    case NOR_TOK:
      return 1;
    case XOR_TOK:
    case XNOR_TOK:
      return 2;
    case AND_TOK:
    case NAND_TOK:
      return 3;
    case '+':
    case '-':
      return 4;
    case '*':
    case DIV_TOK:
    case MOD_TOK:
      return 5;
    case '^':
      return 6;
    default:
      return 0;
  }
}

// Kind NONE makes CEIL and FLOOR return the value unchanged.
ge_expr_value plain(std::int32_t v) { return ge_expr_value{GE_EXPR_KIND_NONE, v, 0, 0}; }

// One evaluation: the text, the scanner's position and the current token.
class Evaluator {
 public:
  Evaluator(const char* text, ge_expr_query query) : text_(text), query_(query) {}

  std::int32_t run() {
    // The parser expects the current token to be loaded already, so the first one is fetched here.
    // A token left over after the expression, as in "1 2", is a failure.
    advance();
    const ge_expr_value v = expression(1);
    if (token_ != GE_END_TOK) throw EvalFailure{};
    return v.value;
  }

 private:
  // --- Scanner --------------------------------------------------------------------
  char peek(std::size_t offset = 0) const {
    // Past the end this yields a null character, which matches no character class, so lookahead
    // needs no length checks. take() has no such guard and must follow a successful peek.
    return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
  }
  void take() { word_ += upper(text_[pos_++]); }

  void scan_name() {
    while (is_name_char(peek())) take();
    token_ = IDENTIFIER_TOK;
  }

  // Only the shape is checked here; the radix letter and digit ranges are left to
  // ge_constant_value. Underscores are skipped, so B"10_01" becomes B"1001".
  void scan_quoted() {
    take();  // radix letter
    take();  // opening quote
    std::size_t digits = 0;
    while (is_letter(peek()) || is_digit(peek()) || peek() == '_') {
      if (peek() == '_') {
        ++pos_;
        continue;
      }
      take();
      ++digits;
    }
    if (peek() != '"' || digits == 0) throw EvalFailure{};
    take();
    token_ = VALUE_TOK;
  }

  void scan_number() {
    while (is_digit(peek())) take();
    // The digits taken so far stay in word_, and scan_name appends to them.
    if (is_letter(peek()) || peek() == '_' || peek() == '/' || peek() == '~')
      scan_name();  // 8BIT is a name
    else
      token_ = VALUE_TOK;
  }

  void scan() {
    word_.clear();
    while (pos_ < text_.size() && is_blank_or_control(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) {
      token_ = GE_END_TOK;
      return;
    }
    const char c = peek();
    if (is_letter(c) && peek(1) == '"') {
      scan_quoted();
    } else if (is_letter(c)) {
      scan_name();
    } else if (is_digit(c)) {
      scan_number();
    } else if (c == '/' && !is_blank_or_control(peek(1)) && peek(1) != '\0') {
      scan_name();  // /X is a name
    } else if (c == '!' && (peek(1) == '&' || peek(1) == '#' || peek(1) == '$')) {
      take();
      take();
      token_ = ERROR_TOK;  // replaced by the keyword table
    } else {
      take();
      // Single characters stay below 256 and so cannot collide with the named token codes, which
      // start at 257.
      token_ = static_cast<unsigned char>(c);
    }
  }

  // The next token, with keywords, names and constants resolved.
  void advance() {
    scan();
    value_ = plain(0);
    if (token_ == GE_END_TOK) return;
    // The whole word must match, so MODE stays a name while MOD becomes an operator. This runs
    // before name lookup, so the query is never asked about a keyword.
    for (const Keyword& k : ge_keyword_table)
      if (word_ == k.text) token_ = k.token;
    if (token_ == IDENTIFIER_TOK) resolve_name();
    if (token_ == VALUE_TOK) {
      const std::int32_t v = ge_constant_value(word_.c_str());
      // Catches constants of the right shape but a bad value, such as B"2" or a decimal above
      // 2147483647.
      if (v < 0) throw EvalFailure{};
      value_ = plain(v);
    }
  }

  // Replaces the name by the constant text the query supplies, which advance() then converts like
  // a literal. The answer must be a single constant: "-1" or "A+1" fails, and underscores are not
  // removed from it.
  void resolve_name() {
    char answer[GE_EXPR_TEXT_SIZE] = {};
    if (!query_(word_.c_str(), answer)) throw EvalFailure{};
    // Keeps the text terminated even when the callback fills the whole buffer.
    answer[GE_EXPR_TEXT_SIZE - 1] = '\0';
    if (!ge_constant_is_ok(answer)) throw EvalFailure{};
    word_ = answer;
    token_ = VALUE_TOK;
  }

  void expect(int token) {
    if (token_ != token) throw EvalFailure{};
    advance();
  }

  // --- Parser -----------------------------------------------------------------------
  static ge_expr_value apply(int op, const ge_expr_value& a, const ge_expr_value& b = plain(0)) {
    ge_expr_value r{};
    if (!ge_exp_eval(op, a, b, &r)) throw EvalFailure{};
    return r;
  }

  // Binary operators of level min_level and tighter, left to right.
  ge_expr_value expression(int min_level) {
    // Precedence climbing: the right operand takes only operators tighter than the current one. In
    // 2+3*4 it becomes 12, giving 14; in 8-3-2 it stops at 3, so the result is (8-3)-2 = 3. The
    // same rule makes 2^3^2 equal 64.
    ge_expr_value left = prefixed();
    for (int level = binary_level(token_); level != 0 && level >= min_level; level = binary_level(token_)) {
      const int op = token_;
      advance();
      const ge_expr_value right = expression(level + 1);
      left = apply(op, left, right);
    }
    return left;
  }

  // Prefix operators bind tighter than every binary operator.
  ge_expr_value prefixed() {
    // The operand is another prefixed value, not a full expression, so -2^2 is (-2)^2 = 4.
    if (token_ == '-') {
      advance();
      return apply(UNARY_MINUS, prefixed());
    }
    if (token_ == '+') {
      advance();
      return prefixed();  // kind and remembered operands are kept
    }
    if (token_ == NOT_TOK) {
      advance();
      return apply(NOT_TOK, prefixed());
    }
    return primary();
  }

  ge_expr_value primary() {
    const int token = token_;
    if (token == VALUE_TOK) {
      // Copied first because advance() overwrites value_.
      const ge_expr_value v = value_;
      advance();
      return v;
    }
    if (token == '(') {
      advance();
      const ge_expr_value inner = expression(1);
      expect(')');
      // The kind survives parentheses, so CEIL((7 / 2)) still rounds up to 4.
      return inner;
    }
    if (token == LOG2_TOK || token == CIEL_TOK || token == FLOOR_TOK) {
      advance();
      expect('(');
      const ge_expr_value arg = expression(1);
      expect(')');
      return apply(token, arg);
    }
    // Reached when an operand is missing, for instance at the end of the text or at a binary
    // operator.
    throw EvalFailure{};
  }

  std::string text_;
  ge_expr_query query_;
  std::size_t pos_ = 0;
  std::string word_;  // current token text, upper-cased
  int token_ = GE_END_TOK;
  ge_expr_value value_{};
};

// Value of the digits of a based constant; -1 when a digit is out of range
// or the value leaves 0..2^31-1.
std::int32_t based_value(const char* digits, std::size_t count, int radix) {
  // Bits per digit, so that shifting replaces multiplication by the radix.
  const int shift = radix == 2 ? 1 : radix == 8 ? 3 : 4;
  std::int64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = upper(digits[i]);
    int d = -1;
    // An X digit in a binary constant counts as 0: B"1X1" is 5.
    if (radix == 2 && c == 'X') d = 0;
    else if (is_digit(c)) d = c - '0';
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= radix) return -1;
    value = (value << shift) | d;
    // Testing after each digit keeps the 64-bit accumulator from overflowing, however long the
    // text is.
    if (value > INT32_MAX) return -1;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

// --- Constants ---------------------------------------------------------------------------

int ge_radix(char letter) {
  switch (upper(letter)) {
    case 'B':
      return 2;
    case 'O':
    case 'Q':
      return 8;
    case 'H':
    case 'X':
      return 16;
    default:
      return 0;
  }
}

std::int32_t ge_constant_value(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  const std::size_t len = std::strlen(text);
  if (is_digit(text[0])) {
    std::int64_t value = 0;
    for (std::size_t i = 0; i < len; ++i) {
      if (!is_digit(text[i])) return -1;
      value = value * 10 + (text[i] - '0');
      if (value > INT32_MAX) return -1;
    }
    return static_cast<std::int32_t>(value);
  }
  const int radix = ge_radix(text[0]);
  // The shortest based constant has four characters: letter, quote, one digit, quote. For B"101"
  // the length is 6, so len - 3 passes the three digits.
  if (radix == 0 || len < 4 || text[1] != '"' || text[len - 1] != '"') return -1;
  return based_value(text + 2, len - 3, radix);
}

int ge_constant_is_ok(const char* text) { return ge_constant_value(text) >= 0 ? 1 : 0; }

// --- Operations ----------------------------------------------------------------------------

int ge_exponentiate(std::int32_t base, std::int32_t exponent, std::int32_t* result) {
  // Square-and-multiply: r times base to the remaining exponent stays equal to the wanted power.
  // For 3^5, r becomes 3, base goes to 9 and then 81, and r ends as 243. On overflow, result is
  // left unwritten.
  std::int32_t r = 1;
  while (exponent > 0) {
    // The outer test keeps zero out of this loop, where it would never end.
    while (exponent % 2 == 0) {
      if (__builtin_mul_overflow(base, base, &base)) return 0;
      exponent /= 2;
    }
    if (__builtin_mul_overflow(r, base, &r)) return 0;
    --exponent;
  }
  *result = r;
  return 1;
}

namespace {

// Requires a positive argument. n is the rounded-down logarithm: 8 gives 3 exactly, while 9 also
// has n = 3 and returns 4.
std::int32_t ceiling_log2(std::int32_t a) {
  const auto u = static_cast<std::uint32_t>(a);
  const int n = std::bit_width(u) - 1;
  return (std::uint32_t{1} << n) == u ? n : n + 1;
}

// CEIL of a value: a quotient straight from a division rounds up.
std::int32_t ceiling_of(const ge_expr_value& x) {
  // Integer division truncates toward zero, so only an inexact positive quotient needs one added:
  // 7 / 2 goes from 3 to 4, while -7 / 2 is already -3.
  if (x.kind != GE_EXPR_KIND_DIV || x.operand2 == 0) return x.value;
  const bool inexact = x.operand1 % x.operand2 != 0;
  const bool positive = (x.operand1 < 0) == (x.operand2 < 0);
  return inexact && positive ? x.value + 1 : x.value;
}

// FLOOR of a value: LOG2 of a number that is no power of two rounds down.
std::int32_t floor_of(const ge_expr_value& x) {
  if (x.kind != GE_EXPR_KIND_LOG2) return x.value;
  // LOG2 has already rounded up, so an inexact one is lowered again: for 9 the value is 4, 16
  // differs from 9, and the result is 3. The shift is 64-bit because the value can reach 31.
  return (std::int64_t{1} << x.value) != x.operand1 ? x.value - 1 : x.value;
}

}  // namespace

int ge_exp_eval(int op, const ge_expr_value& a, const ge_expr_value& b, ge_expr_value* result) {
  // The result is built in a local and stored only on success, so a failure leaves the caller's
  // value alone and result may be the same object as a or b.
  ge_expr_value r{GE_EXPR_KIND_NONE, 0, 0, 0};
  const std::int32_t x = a.value, y = b.value;
  bool ok = true;
  switch (op) {
    case UNARY_PLUS: r = a; break;
    case UNARY_MINUS: ok = !__builtin_sub_overflow(0, x, &r.value); break;
    case '+': ok = !__builtin_add_overflow(x, y, &r.value); break;
    case '-': ok = !__builtin_sub_overflow(x, y, &r.value); break;
    case '*': ok = !__builtin_mul_overflow(x, y, &r.value); break;
    case '^': ok = ge_exponentiate(x, y, &r.value) != 0; break;
    case MOD_TOK:
      ok = y != 0;
      // The remainder by -1 is always 0; computing INT32_MIN % -1 would overflow.
      if (ok) r.value = y == -1 ? 0 : x % y;
      break;
    case DIV_TOK:
      // INT32_MIN / -1 is the one quotient that does not fit 32 bits.
      ok = y != 0 && !(x == INT32_MIN && y == -1);
      // The operands are kept for a CEIL applied directly. Further arithmetic drops them, so
      // CEIL(7 / 2 + 0) is 3.
      if (ok) r = ge_expr_value{GE_EXPR_KIND_DIV, x / y, x, y};
      break;
    case LOG2_TOK:
      ok = x > 0;
      if (ok) r = ge_expr_value{GE_EXPR_KIND_LOG2, ceiling_log2(x), x, 0};
      break;
    case CIEL_TOK: r.value = ceiling_of(a); break;
    case FLOOR_TOK: r.value = floor_of(a); break;
    case NOT_TOK: r.value = ~x; break;
    case OR_TOK: r.value = x | y; break;
    case NOR_TOK: r.value = ~(x | y); break;
    case AND_TOK: r.value = x & y; break;
    case NAND_TOK: r.value = ~(x & y); break;
    case XOR_TOK: r.value = x ^ y; break;
    case XNOR_TOK: r.value = ~(x ^ y); break;
    default: ok = false; break;
  }
  if (!ok) return 0;
  *result = r;
  return 1;
}

// --- Evaluation -----------------------------------------------------------------------------

int ge_null_query(const char* /*name*/, char* out) {
  // The empty text is no valid constant, so resolve_name fails despite the answer 1.
  out[0] = '\0';
  return 1;
}

int ge_expression_eval(const char* text, ge_expr_query query, int* ok) {
  *ok = 0;
  // The length limit also bounds the names handed to the query, since a name is never longer than
  // the text.
  if (text == nullptr || std::strlen(text) >= GE_EXPR_TEXT_SIZE) return 0;
  try {
    Evaluator evaluator(text, query != nullptr ? query : ge_null_query);
    const std::int32_t value = evaluator.run();
    *ok = 1;
    return value;
  } catch (const EvalFailure&) {
    // ok still holds the 0 set at the start, because it becomes 1 only after run() has returned.
    return 0;
  }
}
