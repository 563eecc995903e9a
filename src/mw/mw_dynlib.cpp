// Opening the display libraries when the layer first needs one
// (mw_dynlib.h).  Their file names are the SONAMEs of the libraries the
// build found (src/mw/CMakeLists.txt reads them), so that the program opens
// the same libraries it was compiled against.

#include "mw/mw_dynlib.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace mw::dyn {
namespace {

constexpr std::array<const char*, static_cast<std::size_t>(Lib::Count)> kNames = {
    MW_SONAME_X11, MW_SONAME_XEXT, MW_SONAME_CAIRO, MW_SONAME_FREETYPE, MW_SONAME_FONTCONFIG, MW_SONAME_PNG,
};

struct Handles {
  std::mutex lock;
  std::array<std::atomic<void*>, static_cast<std::size_t>(Lib::Count)> open{};
  std::string error;
};

// Never destroyed: the layer's exit handlers (fontconfig's, cairo's) may
// call into the libraries after static objects are gone.
Handles& handles() {
  static Handles* h = new Handles;
  return *h;
}

std::size_t index(Lib lib) { return static_cast<std::size_t>(lib); }

}  // namespace

const char* libName(Lib lib) { return kNames[index(lib)]; }

bool isOpen(Lib lib) { return handles().open[index(lib)].load(std::memory_order_acquire) != nullptr; }

bool open(Lib lib) {
  Handles& h = handles();
  if (isOpen(lib)) return true;
  std::lock_guard<std::mutex> guard(h.lock);
  if (isOpen(lib)) return true;
  // Kept open for the program's life: the layer holds the libraries'
  // objects (fonts, the connection) until exit.
  void* handle = dlopen(libName(lib), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    h.error = std::string(libName(lib)) + ": " + (why != nullptr ? why : "cannot be opened");
    return false;
  }
  h.open[index(lib)].store(handle, std::memory_order_release);
  return true;
}

const char* lastError() { return handles().error.c_str(); }

void* symbol(Lib lib, const char* name) {
  if (!open(lib)) {
    std::fprintf(stderr, "Quellis: the display library %s\n", lastError());
    std::abort();
  }
  void* f = dlsym(handles().open[index(lib)].load(std::memory_order_acquire), name);
  if (f == nullptr) {
    std::fprintf(stderr, "Quellis: the display library %s has no function %s\n", libName(lib), name);
    std::abort();
  }
  return f;
}

}  // namespace mw::dyn
