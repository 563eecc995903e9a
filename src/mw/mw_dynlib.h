// The display libraries (Xlib and its extension library, cairo, FreeType,
// fontconfig, libpng) are opened when the layer first calls into one, not
// when the program starts: a batch run, which opens no window, draws no
// text and writes no picture, then loads none of them and their
// dependencies, nor pays for their relocations.
//
// Each library function the layer calls has a forwarder of the same type
// (mw_dynlib_x11.h and its siblings), and those headers rename the calls
// to it: the first call looks the function up in the library, opening the
// library if needed; later calls go straight to it.  Include a forwarding
// header after every header of its library (it includes them itself, so
// including them later does nothing).
#pragma once

#include <atomic>

namespace mw::dyn {

enum class Lib { X11, Xext, Cairo, Freetype, Fontconfig, Png, Count };

// The library's file name as the loader finds it (its SONAME).
const char* libName(Lib lib);
// Opens the library if it is not open yet; false (with the reason in
// lastError()) when it cannot be opened.
bool open(Lib lib);
// Whether the library has been opened.
bool isOpen(Lib lib);
// The reason the last open or lookup failed.
const char* lastError();
// The function's address in the library, opening the library if needed.
// A library or function that cannot be found is a broken installation:
// the reason is written to standard error and the program stops.
void* symbol(Lib lib, const char* name);

template <Lib L, const char* Name, class F>
struct Forward;

template <Lib L, const char* Name, class R, class... A>
struct Forward<L, Name, R(A...)> {
  static R call(A... a) {
    using Fn = R (*)(A...);
    static std::atomic<Fn> fn{nullptr};
    Fn f = fn.load(std::memory_order_acquire);
    if (f == nullptr) {
      f = reinterpret_cast<Fn>(symbol(L, Name));
      fn.store(f, std::memory_order_release);
    }
    return f(a...);
  }
};

template <Lib L, const char* Name, class R, class... A>
struct Forward<L, Name, R(A...) noexcept> : Forward<L, Name, R(A...)> {};

}  // namespace mw::dyn

// Declares the forwarder mw_dyn_<fn> of library function fn (of library
// mw::dyn::Lib::lib); a `#define fn mw_dyn_<fn>` beside it renames the calls.
#define MW_DYN_FORWARD(lib, fn)                                     \
  inline constexpr char mw_dyn_name_##fn[] = #fn;                   \
  inline constexpr auto* mw_dyn_##fn =                              \
      &mw::dyn::Forward<mw::dyn::Lib::lib, mw_dyn_name_##fn, decltype(::fn)>::call;
