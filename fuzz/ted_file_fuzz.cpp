// Reads arbitrary bytes as a text file into a document, writes it, and reads
// the written file again: the written bytes are the document's lines each
// with a line feed, and the second document equals the first.  No input may
// fail to read, report an internal error or break the store.
#include <cstdio>

#include "ted_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ted_fuzz::start();
  // An empty input is an empty file.
  const std::string in = qls_scratch::scratch_dir() + "/in.tdf";
  std::FILE* input = std::fopen(in.c_str(), "wb");
  if (input == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, input);
  std::fclose(input);
  const std::string out = qls_scratch::scratch_dir() + "/out.tdf";
  ted_test::Window first = ted_test::Window::open();
  if (ted_b_read_file(first.doc, in.c_str()) != 1) std::abort();
  ted_fuzz::check(first.doc);
  const std::string text = ted_test::doc_text(first.doc);
  if (ted_b_write_file(first.doc, out.c_str()) != 1) std::abort();
  ted_test::Window second = ted_test::Window::open();
  if (ted_b_read_file(second.doc, out.c_str()) != 1) std::abort();
  ted_fuzz::check(second.doc);
  if (ted_test::doc_text(second.doc) != text) std::abort();
  std::FILE* f = std::fopen(out.c_str(), "rb");
  std::string written;
  for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) written += static_cast<char>(c);
  if (f != nullptr) std::fclose(f);
  std::string expected;
  for (char c : text) expected += c == '\n' && ted_b_doc(first.doc).crlf != 0 ? std::string("\r\n") : std::string(1, c);
  if (written != expected) std::abort();
  first.close();
  second.close();
  return 0;
}
