// A reader of two-level functions in the Berkeley PLA format, for the
// minimiser benchmark only: ".i n", ".o m", ".p k" (optional), ".type f" /
// "fd" / "fr" / "fdr", ".ilb", ".ob", ".e", comments after '#', and one cube
// per line: n input characters (0, 1, -) and m output characters (1 or 4 on,
// 0 off, - or 2 don't care, ~ not in the function).  Each output becomes the
// list of input cubes of its on-set.
#pragma once

#include <string>
#include <vector>

namespace pla {

// One input cube: per input 0 (complemented), 1 (true) or 2 (absent).
using Cube = std::vector<unsigned char>;

struct Function {
  int inputs = 0;
  int outputs = 0;
  int declared_cubes = -1;   // .p, -1 when absent
  std::vector<std::vector<Cube>> on_sets;  // one per output
};

// Reads `path`; on failure returns false and puts "file:line: what" in error.
bool read(const std::string& path, Function* out, std::string* error);
bool parse(const std::string& text, const std::string& name, Function* out, std::string* error);

}  // namespace pla
