// Module instance handles and per-module string tables.
#include "mw/mw_resource.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// One module: its name and string table.  The handle is the object's
// address, so it stays valid and distinct for the whole run.
struct Module {
  std::string name;
  std::unordered_map<UINT, std::string> strings;
};

struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

std::map<std::string, std::unique_ptr<Module>, CaseLess>& modules() {
  static std::map<std::string, std::unique_ptr<Module>, CaseLess> all;
  return all;
}

HINSTANCE handle_of(Module* m) { return reinterpret_cast<HINSTANCE>(m); }

// Handles handed out, for telling ours from foreign ones.
std::unordered_map<HINSTANCE, Module*>& handles() {
  static std::unordered_map<HINSTANCE, Module*> all;
  return all;
}

// The module behind a handle, or null when the handle is none of ours.
Module* module_of(HINSTANCE instance) {
  auto it = handles().find(instance);
  return it == handles().end() ? nullptr : it->second;
}

constexpr const char* kProgramModule = "quellis";

}  // namespace

// --- Module instances -------------------------------------------------------------

HINSTANCE MwModuleInstance(const char* name) {
  if (!name || !*name) return nullptr;
  auto& all = modules();
  auto it = all.find(name);
  if (it == all.end()) {
    it = all.emplace(name, std::make_unique<Module>(Module{name, {}})).first;
    handles()[handle_of(it->second.get())] = it->second.get();
  }
  return handle_of(it->second.get());
}

const char* MwModuleName(HINSTANCE instance) {
  Module* m = module_of(instance);
  return m ? m->name.c_str() : nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return MwModuleInstance(kProgramModule);
  auto& all = modules();
  auto it = all.find(name);
  return it == all.end() ? nullptr : handle_of(it->second.get());
}

// --- String tables ---------------------------------------------------------------------

std::size_t MwRegisterStringTable(HINSTANCE instance, const MwStringEntry* entries, std::size_t count) {
  Module* m = module_of(instance);
  if (!m || !entries) return 0;
  std::size_t added = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries[i].text) continue;
    m->strings[entries[i].id] = entries[i].text;
    ++added;
  }
  return added;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  Module* m = module_of(instance);
  if (!m) return 0;
  auto it = m->strings.find(id);
  if (it == m->strings.end()) return 0;
  std::size_t n = std::min(it->second.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
