// Binding of built-in modules by their library path.

#include "mw/mw_lib.h"

#include <map>
#include <string>
#include <utility>

#include "mw/mw_resource.h"

namespace {

// The base name of a path: after the last separator, up to the last dot.
std::string module_name_of(const char* path) {
  std::string name(path);
  const std::size_t slash = name.find_last_of("/\\");
  // The folder part goes first, so that a dot in a folder name cannot cut the path:
  // "v1.2/tools.dll" gives "tools". A name such as ".dll" ends up empty, which MwCallLibMain
  // refuses.
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Exports by module and name.
std::map<std::pair<HMODULE, std::string>, FARPROC>& exports() {
  // Built on first use, so exports can be registered while other static objects are still being
  // constructed.
  static std::map<std::pair<HMODULE, std::string>, FARPROC> table;
  return table;
}

}  // namespace

HINSTANCE MwCallLibMain(LPCSTR path, MwLibEntryProc entry) {
  if (path == nullptr || entry == nullptr) return nullptr;
  const std::string name = module_name_of(path);
  if (name.empty()) return nullptr;
  HINSTANCE instance = MwModuleInstance(name.c_str());
  // The entry procedure runs only after an instance was found.
  if (instance == nullptr || entry() == 0) return nullptr;
  return instance;
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr && MwModuleName(module) != nullptr; }

void MwRegisterExport(HMODULE module, LPCSTR name, FARPROC proc) {
  if (module == nullptr || name == nullptr) return;
  // Registering a null procedure withdraws the export.
  if (proc == nullptr) {
    exports().erase({module, name});
    return;
  }
  exports()[{module, name}] = proc;
}

void MwUnregisterExports(HMODULE module) {
  std::erase_if(exports(), [module](const auto& entry) { return entry.first.first == module; });
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module == nullptr || name == nullptr) return nullptr;
  // Uses find, since operator[] would add an empty entry for each unknown name asked for.
  auto found = exports().find({module, name});
  return found == exports().end() ? nullptr : found->second;
}
