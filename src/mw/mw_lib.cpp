// Binding of built-in modules by their library path.

#include "mw/mw_lib.h"

#include <string>

#include "mw/mw_resource.h"

namespace {

// The base name of a path: after the last separator, up to the last dot.
std::string module_name_of(const char* path) {
  std::string name(path);
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

HINSTANCE MwCallLibMain(LPCSTR path, MwLibEntryProc entry) {
  if (path == nullptr || entry == nullptr) return nullptr;
  const std::string name = module_name_of(path);
  if (name.empty()) return nullptr;
  HINSTANCE instance = MwModuleInstance(name.c_str());
  if (instance == nullptr || entry() == 0) return nullptr;
  return instance;
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr && MwModuleName(module) != nullptr; }
