// The Enter Symbol field on any text: the path its OK works on is absolute,
// bounded and ends in a name or a pattern, whatever was typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gedw/main/gedc_dlg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  const std::string path = ged_w_dlg_resolve_entry(text.c_str());
  if (path.empty() || path[0] != '/' || path.size() > 2100) std::abort();
  const std::string base = ged_w_dlg_initial_entry(text.c_str());
  if (base.empty() || base.find('/') != std::string::npos) std::abort();
  return 0;
}
