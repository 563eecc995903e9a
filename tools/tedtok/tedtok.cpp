// tedtok: writes the text editor's token file tedsdflt.tok from a readable
// description, so that the words the editor colours as OHDL keywords are
// always the compiler's own.
//   tedtok DESCRIPTION OUT
// The description is a token file in which lines starting with "##" are
// comments and a line "@OHDL_KEYWORDS" stands for the compiler's keywords,
// one per line.  A paired section holding an odd number of words, or a word
// longer than a token keeps (100 characters), stops the build (exit 1) with
// the description's file name and line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tdf2cnf/mdl_lexer.h"

namespace {

bool is_paired_header(const std::string& w) {
  return w == "[MULTI_LINE_COMMENTS]" || w == "[MULTI_LINE_STRINGS]" ||
         w == "[NON_REPEATING_SECTION_DELIMITERS]" || w == "[REPEATING_SECTION_DELIMITERS]";
}
bool is_header(const std::string& w) { return w.size() > 2 && w.front() == '[' && w.back() == ']'; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tedtok DESCRIPTION OUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::string out;
  std::string line;
  int number = 0;
  bool paired = false;
  int paired_words = 0;
  int paired_line = 0;
  auto end_section = [&]() {
    if (paired && paired_words % 2 != 0) {
      std::fprintf(stderr, "%s, line %d: a paired section holds an odd number of words\n", argv[1],
                   paired_line);
      return false;
    }
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("##", 0) == 0) continue;
    if (line == "@OHDL_KEYWORDS") {
      for (const mdl_keyword& k : mdl_keyword_table) out += std::string(k.spelling) + "\n";
      continue;
    }
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      if (is_header(w)) {
        if (!end_section()) return 1;
        paired = is_paired_header(w);
        paired_words = 0;
        paired_line = number;
      } else if (paired) {
        ++paired_words;
      }
      if (w.size() > 100) {
        std::fprintf(stderr, "%s, line %d: the word %.20s... is longer than 100 characters\n", argv[1],
                     number, w.c_str());
        return 1;
      }
    }
    out += line + "\n";
  }
  if (!end_section()) return 1;
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary);
    f << out;
    if (!f.flush()) {
      std::fprintf(stderr, "%s: cannot be written\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
