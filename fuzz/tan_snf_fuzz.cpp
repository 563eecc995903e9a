// Arbitrary bytes as a project's timing netlist, analysed in the three
// modes of the timing analyzer with their default sources and destinations
// (the delay matrix also with a delay window, which takes the pruned
// search).  Every run must end without a crash, a leak or an internal error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "tanw/tan_internal.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
LRESULT quiet_shell(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  tan_internal_error_count = 0;
  for (int run = 0; run < 4; ++run) {
    if (!tan_begin()) std::abort();
    tan_set_analysis_mode(run % 3);
    tan_use_min_delay = run == 3;
    tan_min_delay = 10;
    tan_perform_analysis();
    tan_use_min_delay = 0;
    tan_end();
  }
  if (tan_internal_error_count != 0) std::abort();
  sna_cleanup();
  return 0;
}
