// Line-by-line reading of the old text files.

#include <cstdio>
#include <string>

#include "bak/bak_internal.h"

// Opens in binary mode so that line ends reach read unchanged; a failed open leaves file_ null,
// which is_open reports and read treats as the end.
bak_line_reader::bak_line_reader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

bak_line_reader::~bak_line_reader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool bak_line_reader::read(std::string* line, bool keep_end) {
  line->clear();
  if (file_ == nullptr) return false;
  int c = 0;
  while ((c = std::fgetc(file_)) != EOF) {
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  if (c == EOF && std::ferror(file_) != 0) {
    error_ = true;
    return false;
  }
  // The newline is still in the buffer here, so a blank line counts as a line and empty text means
  // the end. A last line without a newline is returned too.
  if (line->empty()) return false;
  ++line_number_;
  if (!keep_end && line->back() == '\n') {
    line->pop_back();
    if (!line->empty() && line->back() == '\r') line->pop_back();
  }
  return true;
}

bool bak_read_lines(const std::string& path, const std::function<bool(const std::string&, int)>& take) {
  bak_line_reader reader(path);
  if (!reader.is_open()) {
    bak_message(kBakSysCantOpen, path.c_str());
    return false;
  }
  std::string line;
  while (reader.read(&line))
    if (!take(line, reader.line_number())) return false;
  if (!reader.error()) return true;
  bak_message(kBakSysCantRead, path.c_str());
  return false;
}
