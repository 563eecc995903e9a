// Module instance handles and per-module string tables.
#include "mw/mw_resource.h"

#include <link.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The program's own read-only memory (its segments loaded without write
// permission): a text there stays as it is for the whole run.  Found once,
// at the first registration.
class ReadOnlyRanges {
 public:
  ReadOnlyRanges() { dl_iterate_phdr(&ReadOnlyRanges::note_object, this); }
  bool holds(const char* text) const {
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    for (const Range& r : ranges_)
      if (at >= r.begin && at < r.end) return true;
    return false;
  }

 private:
  struct Range {
    std::uintptr_t begin, end;
  };
  // Only the first object, the program itself: a shared object could be
  // unloaded while its texts are still looked up.
  static int note_object(dl_phdr_info* info, std::size_t, void* data) {
    auto* self = static_cast<ReadOnlyRanges*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
      const ElfW(Phdr)& ph = info->dlpi_phdr[i];
      if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0 || ph.p_memsz == 0) continue;
      const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
      self->ranges_.push_back(Range{begin, begin + ph.p_memsz});
    }
    return 1;
  }
  std::vector<Range> ranges_;
};

const ReadOnlyRanges& read_only() {
  static const ReadOnlyRanges ranges;
  return ranges;
}

// A module's string table.  Every module registers its table at start,
// thousands of texts of which a run reads a few.  A text in the program's
// read-only memory (a module's compiled-in table) is kept where it is; any
// other is copied, since the caller's array and texts may go.  Notes of
// each text are kept in the order of their ids (a table written in that
// order is taken as it is; otherwise the notes are sorted, the one
// registered last of an id kept).
class StringTable {
 public:
  void add(const MwStringEntry* entries, std::size_t count, std::size_t& added) {
    const ReadOnlyRanges& fixed = read_only();
    notes_.reserve(notes_.size() + count);
    bool in_order = true;
    for (std::size_t i = 0; i < count; ++i) {
      const char* text = entries[i].text;
      if (!text) continue;
      if (!notes_.empty() && notes_.back().id >= entries[i].id) in_order = false;
      if (!fixed.holds(text)) {
        copies_.push_back(std::make_unique<char[]>(std::strlen(text) + 1));
        std::strcpy(copies_.back().get(), text);
        text = copies_.back().get();
      }
      notes_.push_back(Note{entries[i].id, notes_.size(), text});
      ++added;
    }
    if (!in_order) sort();
  }
  // The text of id (its length in `size`), or null.
  const char* find(UINT id, std::size_t& size) const {
    auto it = std::lower_bound(notes_.begin(), notes_.end(), id, [](const Note& n, UINT v) { return n.id < v; });
    if (it == notes_.end() || it->id != id) return nullptr;
    size = std::strlen(it->text);
    return it->text;
  }

 private:
  struct Note {
    UINT id;
    std::size_t order;  // registration order, for the last of an id to win
    const char* text;   // in read-only memory or in copies_
  };
  void sort() {
    std::sort(notes_.begin(), notes_.end(),
              [](const Note& a, const Note& b) { return a.id != b.id ? a.id < b.id : a.order > b.order; });
    notes_.erase(std::unique(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.id == b.id; }),
                 notes_.end());
    for (std::size_t i = 0; i < notes_.size(); ++i) notes_[i].order = i;
  }
  std::vector<Note> notes_;
  std::vector<std::unique_ptr<char[]>> copies_;
};

// One module: its name and string table.  The handle is the object's
// address, so it stays valid and distinct for the whole run.
struct Module {
  std::string name;
  StringTable strings;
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
  m->strings.add(entries, count, added);
  return added;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  Module* m = module_of(instance);
  if (!m) return 0;
  std::size_t length = 0;
  const char* text = m->strings.find(id, length);
  if (!text) return 0;
  std::size_t n = std::min(length, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
