// Reads arbitrary bytes as a profile (ini) file: lists its sections and keys,
// looks every key up, then rewrites one value; nothing may crash, and the
// written value must read back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_profile.h"
#include "support/qls_scratch.h"

namespace {

const std::string& profile_path() {
  static const std::string path = qls_scratch::scratch_dir() + "/fuzz.ini";
  return path;
}

std::vector<std::string> list(const char* section, const char* file) {
  std::vector<char> buffer(4096);
  GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()), file);
  std::vector<std::string> names;
  for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) names.emplace_back(p);
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* file = profile_path().c_str();
  std::FILE* out = std::fopen(file, "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  char value[64];
  for (const std::string& section : list(nullptr, file)) {
    for (const std::string& key : list(section.c_str(), file)) {
      GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, file);
      GetPrivateProfileInt(section.c_str(), key.c_str(), 0, file);
    }
  }
  if (WritePrivateProfileString("fuzz", "key", "value", file)) {
    GetPrivateProfileString("fuzz", "key", "", value, sizeof value, file);
    if (std::strcmp(value, "value") != 0) std::abort();
  }
  return 0;
}
