// Line-by-line reading of the old text files.

#include <cstdio>
#include <string>

#include "bak/bak_internal.h"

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
  if (line->empty()) return false;
  ++line_number_;
  if (!keep_end && line->back() == '\n') {
    line->pop_back();
    if (!line->empty() && line->back() == '\r') line->pop_back();
  }
  return true;
}
