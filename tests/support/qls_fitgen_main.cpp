// qls_fitgen <kind> <path>: writes a standard fit (ridge, slate, barrow) or
// an unplaced row/column design (loom, weave, loom_clocks, weave_clocks) or
// the placed row/column designs (loom_placed, basalt_placed, weave_placed) as a database file, for the ladder rungs that start from a database.
#include <cstdio>
#include <exception>
#include <string>

#include "genlib/ge_path.h"
#include "qls_fitgen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qls_fitgen <ridge|slate|barrow|loom|weave|loom_clocks|weave_clocks|loom_placed|basalt_placed|weave_placed> <path>\n");
    return 2;
  }
  try {
    ge_set_exe_path(argv[0]);  // the placed fits read their part's pins from the program directory
    db_begin();
    qls_fit::standard_fit(argv[1]);
    const int written = db_write_database(argv[2]);
    db_end();
    if (!written) {
      std::fprintf(stderr, "qls_fitgen: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qls_fitgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
