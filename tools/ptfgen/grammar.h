// Grammar text for the parse-table compiler: its syntax tree and reader.
//
//   # comment to the end of the line
//   symbol NAME = 12;                  fixes the number of a mark symbol
//   rule = item item ... | item ... ;  a chain: a sequence or alternatives
//
// An item is "literal" (escapes \n \t \r \\ \" \xHH), a range set
// [a-zA-Z_] (escapes as in literals, \] for ]), EOF, a rule name, or a
// group ( ... ).  It may be prefixed by ! (not) or & (look-ahead) and
// followed by ? (optional), * (any number), {N} (exactly N) or {,N} (up to
// N), then by attributes in angle brackets:
//   <mark=NAME store nostore case nocase error="text" recover=N>
// mark alone marks a tree node; mark with store also stores its text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ptfgen {

struct Expr;

struct Item {
  enum class Kind { literal, ranges, eof, rule, group } kind = Kind::literal;
  std::string text;             // literal bytes, range pairs, or rule name
  std::shared_ptr<Expr> group;  // for Kind::group
  int repeat = 0;
  int count = 0;
  std::string mark;  // symbol name; empty when the item marks nothing
  bool store = false;
  bool nostore = false;
  int case_mode = 0;
  std::string error;
  int recover = 0;  // 0: default (quiet, or report-and-fail with an error text)
  int line = 0;
};

using Sequence = std::vector<Item>;

struct Expr {
  std::vector<Sequence> alternatives;
};

struct Rule {
  std::string name;
  Expr body;
  int line = 0;
};

struct Grammar {
  std::vector<Rule> rules;
  std::vector<std::pair<std::string, int>> symbols;  // declared, in order
};

// Reads a grammar text; throws std::runtime_error "file:line: message".
Grammar read_grammar(const std::string& text, const std::string& file_name);

}  // namespace ptfgen
