// An assignment file through the load of every assignment dialog: the file
// is read into a project's store (whatever the reader accepts), then each
// dialog opens on the window layer, fills its lists from the store and is
// cancelled.  Content a dialog does not expect is reported and left out; no
// internal error, no end of the program, and Cancel changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acf/acf.h"
#include "asgw/asg.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace {

int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) std::abort();
  return IDOK;
}

LRESULT shell(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Each dialog is cancelled as soon as its message loop runs.
LRESULT CALLBACK cancel_at_once(int, WPARAM, LPARAM lparam) {
  auto* msg = reinterpret_cast<MSG*>(lparam);
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F12) {
    SendMessage(GetActiveWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 1;
  }
  return msg->message == WM_KEYUP && msg->wParam == VK_F12 ? 1 : 0;
}

using Entry = int (*)(void*, HWND);
constexpr Entry kEntries[] = {asg_timing_specs_dlg_box,          asg_global_prj_parameters_dlg_box,
                              asg_gtime_dlg_box,                 asg_probe_dlg_box,
                              asg_cpins_dlg_box,                 asg_clique_dlg_box,
                              asg_ignore_assignments_dlg_box,    asg_logic_options_dlg_box,
                              asg_define_synthesis_style_dlg_box, asg_individual_logic_options_dlg_box,
                              asg_global_logic_synthesis_dlg_box};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(answer_box);
    // The style dialogs name the family classes from the installed part table.
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    ge_register_supervisor_callback(shell);
    MwRegisterControls();
    SetWindowsHookEx(WH_MSGFILTER, cancel_at_once, nullptr, 0);
    return true;
  }();
  (void)set;
  const std::string design = qls_scratch::scratch_dir() + "/f.tdf";
  hrw_hnode_id node = hrw_stub_create_project(design.c_str());
  hrw_stub_set_project(node);
  acf_parse_text(node, ACF_FILE_ACF, "fuzz.acf", std::string(reinterpret_cast<const char*>(data), size));
  // The dialogs refuse a store marked corrupt; what it holds is loaded all the same.
  acf_set_corrupt_flag(node, 0);
  hrw_get_acf_db(node)->acf_changed = false;
  for (Entry entry : kEntries) {
    asg_clear_selected_names(0);
    asg_add_selected_name("q");
    MwInputKey(VK_F12, true);
    MwInputKey(VK_F12, false);
    if (entry(nullptr, nullptr) != 0) std::abort();
    if (acf_get_changed_flag(node)) std::abort();
  }
  asg_clear_selected_names(0);
  hrw_stub_free_node(node);
  return 0;
}
