// Converts the first line of the input as a find text and a replace text
// and searches the rest as a line, forwards and backwards with every option:
// a match lies within the line, and nothing reads outside the buffers.
#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_search.h"
#include "ted_fuzz_common.h"
#include "tedw/win/tedc_more.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ted_fuzz::start();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  std::string find = input.substr(0, nl == std::string::npos ? input.size() : nl);
  std::string line = nl == std::string::npos ? std::string() : input.substr(nl + 1);
  find = find.substr(0, std::strlen(find.c_str()));
  if (find.size() > 127) find.resize(127);
  line = line.substr(0, std::strlen(line.c_str()));
  if (line.size() > 2047) line.resize(2047);
  std::string replacement;
  int line_break = 0;
  ted_c_find_convert_replace_string(find.c_str(), &replacement, &line_break);
  if (replacement.size() > find.size()) std::abort();
  std::string expression;
  int is_expression = 0, page_break = 0, eol = 0;
  if (ted_c_find_convert_expression(find.c_str(), &expression, &is_expression, &page_break, &eol) == 0)
    return 0;
  if (ge_search_init(2048, static_cast<int>(expression.size())) == 0) return 0;
  for (int options = 0; options < 8; ++options) {
    const int flags = (options & 1 ? GE_SEARCH_IGNORE_CASE : 0) | (options & 2 ? GE_SEARCH_WHOLE_WORD : 0) |
                      (options & 4 ? GE_SEARCH_BACKWARD : GE_SEARCH_FORWARD) |
                      (is_expression != 0 ? GE_SEARCH_REGEXP : 0);
    int s = -1, e = -1;
    std::string pattern = expression;
    if (ge_search(line.c_str(), pattern.data(), flags, &s, &e) == GE_SEARCH_FOUND &&
        (s < 0 || e < s || static_cast<std::size_t>(e) > line.size()))
      std::abort();
  }
  ge_search_end();
  return 0;
}
