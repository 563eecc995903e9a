// The environment of the editors' display benchmarks: a system section in
// a scratch quellis.ini, the program directory of the build for the
// built-in face's fonts, a screen a margin larger than the view, and the
// colour, utility, drawing and display modules started.  Message boxes
// answer with their default.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clrw/clr.h"
#include "gedw/dsp/gedd.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace ged_bench {

inline int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

// The build's program directory (QLS_BENCH_BIN_DIR, else $QLS_BIN_DIR, else ".").
inline const char* program_dir() {
#ifdef QLS_BENCH_BIN_DIR
  return QLS_BENCH_BIN_DIR;
#else
  const char* dir = std::getenv("QLS_BIN_DIR");
  return dir != nullptr ? dir : ".";
#endif
}

// Starts the modules for a view of `view_x` x `view_y` pixels on a screen
// 100 pixels larger each way; the scratch folder, which holds quellis.ini.
inline std::string start_display(int view_x, int view_y) {
  MwSetMessageBoxHook(quiet_box);
  const std::string dir = qls_scratch::scratch_dir();
  if (std::FILE* ini = std::fopen((dir + "/quellis.ini").c_str(), "w")) {
    std::fputs("[system]\n", ini);
    std::fclose(ini);
  }
  setenv("QUELLIS_INI", dir.c_str(), 1);
  ge_set_exe_path((std::string(program_dir()) + "/quellis").c_str());
  MwSetScreenSize(view_x + 100, view_y + 100);
  clr_qls_init(nullptr, nullptr, MwModuleInstance("clr"));
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  ged_d_draw_init(MwModuleInstance("geddsp"));
  return dir;
}

}  // namespace ged_bench
