// The PLA reader of the minimiser benchmark (see pla_reader.h).

#include "pla_reader.h"

#include <fstream>
#include <sstream>

namespace pla {

namespace {

// Returns false in every case, so a caller can set the message and leave in one return statement.
bool fail(std::string* error, const std::string& name, int line, const std::string& what) {
  *error = name + ":" + std::to_string(line) + ": " + what;
  return false;
}

// Accepts 0 to 100000 and leaves *value alone on failure. The upper bound also keeps the sum of
// inputs and outputs well within an int.
bool read_count(std::istringstream& words, int* value) {
  long v = -1;
  if (!(words >> v) || v < 0 || v > 100000) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

// Clears *out first and fills it as the lines come, so after a failure it holds whatever was read
// up to the bad line.
bool parse(const std::string& text, const std::string& name, Function* out, std::string* error) {
  *out = Function{};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Cut before the line is split into words, so a line holding just a comment yields no word and
    // is skipped, though still counted for the messages.
    if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == ".i") {
      if (!read_count(words, &out->inputs)) return fail(error, name, number, "bad .i");
    } else if (first == ".o") {
      if (!read_count(words, &out->outputs) || out->outputs == 0) return fail(error, name, number, "bad .o");
      // One empty list per output, which makes the index j below valid; a cube that comes before
      // this line is refused.
      out->on_sets.assign(static_cast<std::size_t>(out->outputs), {});
    } else if (first == ".p") {
      if (!read_count(words, &out->declared_cubes)) return fail(error, name, number, "bad .p");
    } else if (first == ".e" || first == ".end") {
      break;
    } else if (first[0] == '.') {
      continue;  // .ilb, .ob, .type and the rest do not change the on-sets
    } else {
      if (out->inputs == 0 || out->outputs == 0) return fail(error, name, number, "cube before .i and .o");
      // Blanks inside a cube carry no meaning: with 3 inputs and 1 output, "1-0 1" is joined to
      // "1-01", the 4 characters expected.
      std::string cube = first, rest;
      while (words >> rest) cube += rest;
      if (cube.size() != static_cast<std::size_t>(out->inputs + out->outputs))
        return fail(error, name, number, "cube of " + std::to_string(cube.size()) + " characters, expected " +
                                             std::to_string(out->inputs + out->outputs));
      Cube c(static_cast<std::size_t>(out->inputs));
      for (int k = 0; k < out->inputs; ++k) {
        char ch = cube[static_cast<std::size_t>(k)];
        if (ch == '0') c[static_cast<std::size_t>(k)] = 0;
        else if (ch == '1') c[static_cast<std::size_t>(k)] = 1;
        else if (ch == '-' || ch == '2') c[static_cast<std::size_t>(k)] = 2;
        else return fail(error, name, number, std::string("bad input character '") + ch + "'");
      }
      for (int j = 0; j < out->outputs; ++j) {
        char ch = cube[static_cast<std::size_t>(out->inputs + j)];
        // With 2 inputs and 3 outputs, "1- 1-4" adds the cube {1, 2} to on-sets 0 and 2.
        // Duplicates are kept, in file order.
        if (ch == '1' || ch == '4') out->on_sets[static_cast<std::size_t>(j)].push_back(c);
        else if (ch != '0' && ch != '-' && ch != '2' && ch != '~' && ch != '3')
          return fail(error, name, number, std::string("bad output character '") + ch + "'");
      }
    }
  }
  // Repeated here for a text without any cube line, which never reaches the check in the loop.
  if (out->inputs == 0 || out->outputs == 0) return fail(error, name, number, "no .i or .o");
  return true;
}

bool read(const std::string& path, Function* out, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    *error = path + ": can't open";
    return false;
  }
  std::ostringstream text;
  text << f.rdbuf();
  return parse(text.str(), path, out, error);
}

}  // namespace pla
