// Reads arbitrary bytes as a template file: at most 255 names of at most 255
// characters, and for each name a body of at most 255 lines of at most 255
// characters, every line but perhaps the file's last ending in a line feed.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/qls_scratch.h"
#include "ted_fuzz_common.h"
#include "tedw/win/tedc_more.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ted_fuzz::start();
  const std::string path = qls_scratch::scratch_dir() + "/fuzz.tpl";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<std::string> names, body;
  ted_c_lang_get_tpl_items(path.c_str(), &names);
  if (names.size() > 255) std::abort();
  for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
    if (names[i].size() > 255) std::abort();
    ted_c_lang_get_tpl_body(path.c_str(), names[i].c_str(), &body);
    if (body.size() > 255) std::abort();
    for (const std::string& l : body)
      if (l.empty() || l.size() > 255) std::abort();
  }
  return 0;
}
