// The simulator's module entry: the attributes the shell reads and the
// start-up of the simulator (message handle, options, netlist and default
// input file), which the window runs when it is created and the batch entry
// runs without a window.

#include <cstdio>
#include <cstring>

#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "h/tlm_tools.h"
#include "mw/mw_winconst.h"
#include "simw/sim_internal.h"

namespace {

// The Simulator's toolbar button: Initialize Nodes.
const tlm_tool_desc sim_toolbar_buttons[] = {
    {0x4104, "opt_init", "SIM Options Initialize...", 0, WM_COMMAND, 0x4104, 0},
    {0, "", "", 0, 0, 0, 0},
};

}  // namespace

int sim_DllEntry() {
  sim_register_string_table();
  return 1;
}

int sim_qls_attributes(mapp_attrib_rec* record) {
  std::memset(record, 0, sizeof *record);
  record->module_id = 25;
  record->version = 1;
  record->module_type = MAPP_TYPE_SIMULATOR;
  record->several_copies = 0;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  std::snprintf(record->menu_text, sizeof record->menu_text, "%s", "&Simulator");
  std::snprintf(record->prefix, sizeof record->prefix, "%s", "SIM");
  std::snprintf(record->bitmap_name, sizeof record->bitmap_name, "%s", "SIM");
  record->toolbar_buttons = sim_toolbar_buttons;
  return 1;
}

void sim_init(void* owner) {
  sim_register_string_table();
  ge_set_hourglass();
  msg_init(static_cast<HWND>(owner), 25, "Simulator", &sim_msg_handle);
  sim_init_options();
  sim_change_netlists(1);
  sim_set_default_channel();
  sim_meter_state = 0;
  if (sim_state != SIM_STATE_DISABLED)
    sim_state = sim_globals.netlist_loaded ? SIM_STATE_STOPPED : SIM_STATE_DISABLED;
  sim_enable_simulator_window();
  ge_unset_hourglass();
}
