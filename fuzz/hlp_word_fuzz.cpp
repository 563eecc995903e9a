// Fuzz target of word help: any line, any position, any kind of text file.
// The first byte chooses the file type, the second the position; the rest is
// the line.  The topic is at most 100 characters and never read past the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hlpw/hlp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int type = data[0] % 104;  // every file-type index and a few beyond
  const int position = static_cast<int>(data[1]) - 8;
  const std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string topic = hlp_help_topic_for_text_file(type, line.c_str(), position);
  if (topic.size() > 100) std::abort();
  return 0;
}
