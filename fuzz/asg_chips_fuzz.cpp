// An assignment file through the loads of the chip dialogs: the file is read
// into a project's store (whatever the reader accepts), then the Device, the
// Pin/Location/Chip and both device options dialogs open on the window
// layer, load the chips, their devices, options and location assignments,
// and are cancelled.  Content they do not expect is reported and left out;
// no internal error, no end of the program, and Cancel changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "acf/acf.h"
#include "asgw/asg.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace {

int answer_box(HWND, LPCSTR text, LPCSTR, UINT) {
  if (text != nullptr && std::strncmp(text, "Internal Error", 14) == 0) {
    std::fprintf(stderr, "%s\n", text);
    std::abort();
  }
  return IDCANCEL;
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

// Stops on what may not happen, naming the check.
void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::abort();
}

void cancel_next() {
  MwInputKey(VK_F12, true);
  MwInputKey(VK_F12, false);
}

// The first chip of the store, for the per-chip options.
std::string first_chip(hrw_hnode_id node) {
  char chip[256] = "";
  hrw_asg_get_next_chip_group(nullptr, node, ACF_FILE_ACF, 0, nullptr, chip, sizeof chip);
  return chip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool set = [] {
    MwSetMessageBoxHook(answer_box);
    // The part table of the installed device data.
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
  acf_set_corrupt_flag(node, 0);
  hrw_get_acf_db(node)->acf_changed = false;
  asg_clear_selected_names(0);
  asg_add_selected_name("q");
  cancel_next();
  require(asg_pin_loc_chip_dlg_box(nullptr, nullptr) == 0, "Pin/Location/Chip changed nothing");
  require(!acf_get_changed_flag(node), "the store is unchanged after Pin/Location/Chip");
  // The Device dialog may tidy the automatic device list as it opens.
  cancel_next();
  asg_device_dlg_box(nullptr, 1, nullptr);
  hrw_get_acf_db(node)->acf_changed = false;
  cancel_next();
  require(asg_device_options_dlg_box(nullptr, 1, nullptr) == 0, "global options changed nothing");
  std::string chip = first_chip(node), family = "LOOM";
  asg_set_n_get_selected_chip(1, chip.data(), 0);
  for (const char* f : {"LOOM", "WEAVE", "SLATE"}) {
    family = f;
    asg_set_n_get_selected_family(1, family.data(), 0);
    cancel_next();
    require(asg_device_options_dlg_box(nullptr, 0, nullptr) == 0, "chip options changed nothing");
  }
  require(!acf_get_changed_flag(node), "the store is unchanged after the options");
  asg_clear_selected_names(0);
  hrw_stub_free_node(node);
  return 0;
}
