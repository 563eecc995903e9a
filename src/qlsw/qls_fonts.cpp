// The start-up font check of the windowed program: the X server must know
// the program's font families, else the user is told that text may not
// display correctly (the program runs on either way).
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_x11.h"

void qls_check_fonts();

namespace {

constexpr int kMaxNames = 10;

// True when the server lists at least one font for the pattern.
bool server_has_fonts(const char* pattern) {
  std::vector<std::string> names;
  return MwListServerFonts(pattern, kMaxNames, &names) > 0;
}

}  // namespace

void qls_check_fonts() {
  if (server_has_fonts("*-ms sans serif-*") && server_has_fonts("*-quellis-*")) return;
  MessageBoxA(nullptr,
              "Fonts required for Quellis are not available on this X server. Quellis will run, "
              "but text may not be displayed correctly. See the read.me file for information on "
              "adding new fonts.",
              "Quellis", MB_ICONEXCLAMATION | MB_OK);
}
