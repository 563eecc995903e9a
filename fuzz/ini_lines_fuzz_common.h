// The "key=value" lines of a fuzz input, as settings targets apply them: at
// most `max` lines; a line without '=', with an empty key or with a NUL byte
// is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, std::string>> ini_lines_of(const std::uint8_t* data, std::size_t size,
                                                                     std::size_t max) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start < text.size() && lines.size() < max) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t equal = line.find('=');
    if (equal != std::string::npos && equal > 0 && line.find('\0') == std::string::npos)
      lines.emplace_back(line.substr(0, equal), line.substr(equal + 1));
    start = end + 1;
  }
  return lines;
}
