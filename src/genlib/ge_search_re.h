// The regular expressions of the text search: compiled to a small program
// run by a backtracking matcher that remembers the states it has tried, so
// that the first alternative leading to a match wins, repetitions are
// greedy, and no pattern takes more than (program size x line length) steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ge_search_detail {

// Error codes of compiling and matching.
enum : int {
  RE_OK = 0,
  RE_INTERNAL = 2,
  RE_NO_MEMORY = 3,
  RE_NO_PATTERN = 5,
  RE_TOO_BIG = 7,
  RE_EMPTY_REPEAT = 8,
  RE_TOO_MANY_GROUPS = 9,
  RE_UNMATCHED_PAREN = 10,
  RE_UNMATCHED_BRACKET = 11,
  RE_BAD_RANGE = 12,
  RE_NESTED_REPEAT = 13,
  RE_NOTHING_TO_REPEAT = 14,
  RE_TRAILING_BACKSLASH = 15,
};

struct Inst {
  enum Op : std::uint8_t { CHAR, ANY, CLASS, BOL, EOL, SPLIT, JMP, MATCH } op;
  unsigned char c = 0;
  int x = 0;  // CLASS: class index; SPLIT, JMP: first target
  int y = 0;  // SPLIT: second target
};

struct Program {
  std::vector<Inst> code;
  std::vector<std::vector<bool>> classes;  // 256 entries each
  std::string must;  // longest literal on the top-level sequence (empty: none)
};

// Compiles pattern; RE_OK with the program, or an error code.
int compile(std::string_view pattern, Program* program);

// Leftmost-first match in text; true with [*start, *end) of the match.
class Matcher {
 public:
  bool find(const Program& p, std::string_view text, int* start, int* end);

 private:
  std::vector<std::uint64_t> visited_;
  std::vector<std::pair<int, int>> stack_;
  bool run(const Program& p, std::string_view text, int from, int* end);
};

}  // namespace ge_search_detail
