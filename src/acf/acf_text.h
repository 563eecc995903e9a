// Text rules the assignment file's reader and writer share.
#pragma once

#include <strings.h>

#include <string_view>

// Whether a word is the keyword, ignoring the case of its letters.
inline bool acf_is_keyword(std::string_view word, std::string_view keyword) {
  return word.size() == keyword.size() && strncasecmp(word.data(), keyword.data(), word.size()) == 0;
}
