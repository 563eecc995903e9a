// Constant-expression evaluator: integer expressions over numbers and named
// parameters, such as the bus range in a[WIDTH-1..0].
//
// Operators, loosest first (all binary ones left-associative):
//   # !#   |   $ !$   |   & !&   |   + -   |   * DIV / MOD   |   ^   |   prefix - + !
// Functions LOG2(x) (ceiling of log2), CEIL(x) and FLOOR(x); constants are
// decimal or based (B"101", O"17", Q"17", H"FF", X"FF").  Names are resolved
// by the caller's query callback.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int GE_EXPR_TEXT_SIZE = 256;  // at most 255 characters

// Token codes of the scanner (single characters stand for themselves).
enum ge_expr_token : int {
  GE_END_TOK = 0,
  AND_TOK = 257,
  DIV_TOK = 258,
  LOG2_TOK = 259,
  MOD_TOK = 260,
  NAND_TOK = 261,
  NOR_TOK = 262,
  NOT_TOK = 263,
  OR_TOK = 264,
  XNOR_TOK = 265,
  XOR_TOK = 266,
  IDENTIFIER_TOK = 267,
  CIEL_TOK = 268,
  FLOOR_TOK = 269,
  VALUE_TOK = 270,
  ERROR_TOK = 271,
  UNARY_MINUS = 272,
  UNARY_PLUS = 273,
};

// Operator kinds an expression value remembers (for CEIL and FLOOR).
inline constexpr std::int32_t GE_EXPR_KIND_NONE = 0;
inline constexpr std::int32_t GE_EXPR_KIND_DIV = 3;
inline constexpr std::int32_t GE_EXPR_KIND_LOG2 = 12;

// An expression value: its value and how it was computed.
struct ge_expr_value {
  std::int32_t kind;     // GE_EXPR_KIND_DIV after a division, _LOG2 after LOG2
  std::int32_t value;
  std::int32_t operand1; // the dividend, or LOG2's argument
  std::int32_t operand2; // the divisor
};
static_assert(sizeof(ge_expr_value) == 16);
static_assert(offsetof(ge_expr_value, value) == 4);
static_assert(offsetof(ge_expr_value, operand2) == 12);

// Name callback: receives an upper-cased name and a GE_EXPR_TEXT_SIZE-byte
// buffer; writes the name's value as a constant text and returns nonzero,
// or returns 0 when it does not know the name.
using ge_expr_query = int (*)(const char* name, char* out);

// --- Evaluation -------------------------------------------------------------------------

// The value of text; *ok := 1 on success, else 0 with value 0.  Syntax
// errors, unknown names, bad constants, division or MOD by 0, LOG2 of a
// value below 1 and any result outside signed 32 bits fail.  query may be
// null (every name then fails).
int ge_expression_eval(const char* text, ge_expr_query query, int* ok);
// The callback used when none is given: an empty text, answer 1.
int ge_null_query(const char* name, char* out);

// --- Constants -------------------------------------------------------------------------

// Radix of a based constant's letter: 2, 8 or 16; 0 for another letter.
int ge_radix(char letter);
// 1 when text is a decimal or based constant whose value fits 0..2^31-1.
int ge_constant_is_ok(const char* text);
// Value of a constant text; -1 when it is not a valid constant.
std::int32_t ge_constant_value(const char* text);

// --- Operations -------------------------------------------------------------------------

// One operation of the grammar on expression values (the operator is a token
// code; UNARY_MINUS, UNARY_PLUS, NOT_TOK, LOG2_TOK, CIEL_TOK and FLOOR_TOK use
// only a).  Returns 0 when the operation fails.
int ge_exp_eval(int op, const ge_expr_value& a, const ge_expr_value& b, ge_expr_value* result);
// base to the power exponent (1 for an exponent of 0 or less); 0 on overflow.
int ge_exponentiate(std::int32_t base, std::int32_t exponent, std::int32_t* result);
