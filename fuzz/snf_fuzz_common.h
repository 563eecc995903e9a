// The project of the fuzz targets that read arbitrary bytes as a project's
// netlist: a quiet shell (no boxes, no supervisor), an empty design in the
// scratch directory as the project, and each input written as its
// fuzz.snf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"

namespace snf_fuzz {

inline int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
inline LRESULT quiet_shell(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Sets the project up at the first call; writes the input as the project's netlist.
inline void write_netlist(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    msg_suppress_internal = 1;
    MwSetMessageBoxHook(quiet_box);
    ge_register_supervisor_callback(quiet_shell);
    static const std::uint8_t kDesign[] = "SUBDESIGN fuzz ( ) BEGIN END;\n";
    const std::string project = qls_scratch::write_input_file("fuzz.tdf", kDesign, sizeof kDesign - 1);
    ge_set_src_path(project.c_str());
    return true;
  }();
  (void)ready;
  qls_scratch::write_input_file("fuzz.snf", data, size);
}

}  // namespace snf_fuzz
