// Parses arbitrary text as a list of routing names; every parsed name is
// written back and parsed again to the same resource.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "genlib/app/ge_maf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first NUL, as the callers pass it
  ge_routing_struct r{};
  int steps = 0;
  for (int pos = ge_get_next_routing_struct(0, text.c_str(), &r); pos && r.type;
       pos = ge_get_next_routing_struct(pos, text.c_str(), &r)) {
    std::string name = ge_get_routing_string(&r);
    ge_routing_struct back{0, 0, 0, 0, r.unit};
    if (!name.empty() && ge_get_next_routing_struct(0, name.c_str(), &back) &&
        (back.type != r.type || back.index != r.index))
      std::abort();
    if (++steps > static_cast<int>(size) + 1) std::abort();  // every name moves the position on
  }
  return 0;
}
