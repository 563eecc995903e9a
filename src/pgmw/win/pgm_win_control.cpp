// Which operation buttons, menu items and toolbar buttons are usable by the
// loaded data, the hardware and the running state; the default button that
// follows the last operation; double clicks on the status lines; and the
// services operations use while they work: the meter, the yield with the
// stop check and the stop notice.

#include <cstring>

#include "genlib/ge_ui.h"
#include "genlib/ge_path.h"
#include "phmw/phm.h"
#include "pgmw/pgm_comm.h"
#include "pgmw/win/pgm_win_internal.h"
#include "tlmw/tlm.h"

namespace {

// Decides which controls are usable and supplies the progress and stop services of running
// operations. compute_flags combines the loaded data with the driver's answer for the part, and
// pgm_enable_buttons applies the result to the windows; pgm_disable_buttons sets the opposite
// state for the time an operation runs. The menu has its own rules but shares the save-data test
// with the toolbar. Operations call pgm_update_meter and pgm_yield_check_for_abort between steps,
// and these work on the shared meter values, status boxes and pgm_abort.
bool hardware_accepts(const pgm_tree_info_rec& info) {
  if (pgm_driver.setup == nullptr) return false;
  return pgm_driver.setup(PGD_SETUP_PART_TYPE, info.part_type,
                          reinterpret_cast<void*>(static_cast<std::intptr_t>(info.current_tree))) != 0;
}

// The flag hardware gates the other five: they say what the data permits, and a button needs both.
struct button_flags {
  bool program = false, examine = false, blank = false, configure = false, test = false, hardware = false;
};

button_flags compute_flags() {
  button_flags f;
  // The driver is asked about a part only while no background task runs; otherwise hardware stays
  // false and the operation buttons are off.
  const bool idle_hardware = pgm_driver_handle != 0 && !pgm_background_active;
  if (!pgm_multi_device_mode) {
    const pgm_tree_info_rec& info = *pgm_tree_info;
    f.program = info.file_loaded && info.fuse_mapped;
    f.examine = info.pcf_loaded && info.fuse_mapped;
    f.blank = f.examine;
    f.configure = info.file_loaded && info.sram_part;
    f.test = info.file_loaded && pgm_scf_loaded && pgm_funct_test && !info.no_functional_test;
    if (idle_hardware) f.hardware = hardware_accepts(info);
    if (pgm_hardware_box == 13) {
      if (info.part_type == 87) f.hardware = false;
      if (info.part_type >= 113 && info.part_type <= 128 && !info.jtag_programmable) f.program = false;
    }
  } else {
    f.hardware = idle_hardware && pgm_hardware_box == 13;
    // Limited by both the count and the list's size, and empty slots are skipped.
    for (int k = 0; k < pgm_multi_tree_count && k < static_cast<int>(pgm_multi_tree_info.size()); ++k) {
      const pgm_tree_info_rec* d = pgm_multi_tree_info[k];
      if (d == nullptr) continue;
      // One suitable device in the chain is enough to offer an operation.
      if (d->file_loaded && d->fuse_mapped && d->jtag_programmable) f.program = f.blank = true;
      if (d->file_loaded && d->sram_part && d->jtag_configurable) f.configure = true;
      // A single refusal turns the hardware flag off for the whole chain, and the remaining
      // devices are not asked.
      if (f.hardware) f.hardware = hardware_accepts(*d);
    }
  }
  return f;
}

bool open_scf_usable() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  return info.file_loaded && pgm_scf_loaded && !info.no_functional_test && pgm_wed_available &&
         !pgm_multi_device_mode;
}

void enable(HWND control, bool on) {
  if (control != nullptr) EnableWindow(control, on ? TRUE : FALSE);
}

// Menu changes depend on this, since the frame's menu is shared by its child windows.
bool is_active_child() {
  if (pgm_mdi_client_window == nullptr || pgm_child_window == nullptr) return false;
  return reinterpret_cast<HWND>(SendMessage(pgm_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == pgm_child_window;
}

void menu_item(HMENU menu, int id, bool grayed) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
}

bool save_data_usable() {
  const pgm_tree_info_rec& info = *pgm_tree_info;
  return info.file_loaded && info.fuse_mapped && !pgm_active && !pgm_multi_device_mode;
}

}  // namespace

// Returns the address of the handle variable, so that a caller can also store a handle back. An id
// without a button gives null.
HWND* pgm_button_of(int id) {
  switch (id) {
    case PGM_CMD_PROGRAM: return &pgm_program_button;
    case PGM_CMD_VERIFY: return &pgm_verify_button;
    case PGM_CMD_EXAMINE: return &pgm_examine_button;
    case PGM_CMD_BLANK_CHECK: return &pgm_blank_check_button;
    case PGM_CMD_CONFIGURE: return &pgm_configure_button;
    case PGM_CMD_TEST: return &pgm_test_button;
    case PGM_CMD_STOP: return &pgm_stop_button;
    case PGM_CMD_OPEN_SCF: return &pgm_open_scf_button;
    case PGM_CMD_SECURITY_BIT: return &pgm_security_checkbox;
    default: return nullptr;
  }
}

void pgm_enable_buttons() {
  const button_flags f = compute_flags();
  enable(pgm_program_button, f.hardware && f.program);
  enable(pgm_verify_button, f.hardware && f.program);
  enable(pgm_examine_button, f.hardware && f.examine);
  enable(pgm_blank_check_button, f.hardware && f.blank);
  enable(pgm_configure_button, f.hardware && f.configure);
  enable(pgm_test_button, f.hardware && f.test);
  enable(pgm_stop_button, false);
  enable(pgm_open_scf_button, open_scf_usable());
  // Stays true when no operation has been chosen yet; otherwise it follows the data flag of the
  // last operation.
  bool default_possible = true;
  switch (pgm_last_command) {
    case PGM_CMD_PROGRAM: case PGM_CMD_VERIFY: default_possible = f.program; break;
    case PGM_CMD_EXAMINE: default_possible = f.examine; break;
    case PGM_CMD_BLANK_CHECK: default_possible = f.blank; break;
    case PGM_CMD_CONFIGURE: default_possible = f.configure; break;
    case PGM_CMD_TEST: default_possible = f.test; break;
    default: break;
  }
  // A base programming unit that is idle for this window may be handed back.
  if (pgm_driver_handle != 0 && !pgm_background_active && pgm_driver.setup != nullptr &&
      pgm_driver.setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, &pgm_attributes) != 0 &&
      pgm_attributes.unit_type == 7 &&
      (pgm_attributes.owner == reinterpret_cast<std::intptr_t>(pgm_child_window) || pgm_attributes.owner == 0)) {
    // Repeating is switched off when the last operation cannot run with the present data or
    // hardware.
    if (!default_possible || !f.hardware) {
      pgm_driver.setup(PGD_SETUP_DISABLE_REPEAT, reinterpret_cast<std::intptr_t>(pgm_child_window), nullptr);
    } else if (pgm_request_hardware(0)) {
      pgm_release_hardware();
    }
  }
  tlm_api_button_enable(PGM_MODULE_ID, PGM_CMD_SAVE_DATA, save_data_usable() ? 1 : 0);
}

// Only Stop is turned on, and the channel file button keeps its own rule. pgm_enable_buttons must
// follow when the work ends, as it does in pgm_convert_vec_to_scf.
void pgm_disable_buttons() {
  for (HWND b : {pgm_program_button, pgm_verify_button, pgm_examine_button, pgm_blank_check_button,
                 pgm_configure_button, pgm_test_button})
    enable(b, false);
  enable(pgm_stop_button, true);
  enable(pgm_open_scf_button, open_scf_usable());
  tlm_api_button_enable(PGM_MODULE_ID, PGM_CMD_SAVE_DATA, 0);
}

HWND pgm_modify_button(HWND button, int id, int is_default) {
  // The button keeps its window: a click may be running inside it, so the
  // default highlight moves by its style alone.
  if (button == nullptr) return button;
  SendMessage(button, BM_SETSTYLE, static_cast<WPARAM>(is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
  if (pgm_child_window != nullptr) {
    RECT c{};
    GetClientRect(pgm_child_window, &c);
    const int g = pgm_layout_gap(c.bottom - c.top);
    const int i = id - PGM_CMD_PROGRAM;
    // Buttons are stacked by their distance from the Program command, each 24 high with a gap
    // before it. With a gap of 6, the third one (i = 2) lies at 48 + 18 + 44 = 110.
    SetWindowPos(button, nullptr, 4, 24 * i + (i + 1) * g + 44, 100, 24, SWP_NOZORDER);
  }
  return button;
}

// Choosing the same operation again returns early and so keeps the pass and fail counts. A first
// choice, with pgm_last_command still 0, is recorded without moving any highlight.
int pgm_set_default_action(int id) {
  if (id == pgm_last_command) return id;
  const auto valid = [](int c) { return c >= PGM_CMD_PROGRAM && c <= PGM_CMD_TEST; };
  if (pgm_last_command != 0) {
    if (!valid(pgm_last_command) || !valid(id)) {
      pgm_message(PGM_I_INTERNAL, "pgmroot", "pgm_set_default_action");
      return id;
    }
    HWND* old_button = pgm_button_of(pgm_last_command);
    *old_button = pgm_modify_button(*old_button, pgm_last_command, 0);
    HWND* new_button = pgm_button_of(id);
    *new_button = pgm_modify_button(*new_button, id, 1);
  }
  pgm_last_command = id;
  // The counts belong to one operation and start over with a new one.
  pgm_pass_count = pgm_fail_count = 0;
  pgm_update_counter();
  return id;
}

void pgm_set_menu_state() {
  if (!is_active_child()) return;
  HMENU menu = GetMenu(pgm_mdi_frame_window);
  if (menu == nullptr) return;
  const pgm_tree_info_rec& info = *pgm_tree_info;
  const bool chain = !pgm_jtag_chain_list.empty();
  // The last argument of menu_item means grayed, the reverse of the argument of enable; a constant
  // false leaves the item usable at all times.
  menu_item(menu, PGM_CMD_SELECT_FILE, pgm_active);
  menu_item(menu, PGM_CMD_SAVE_DATA, !save_data_usable());
  menu_item(menu, PGM_CMD_FILE_INFO,
            !info.file_loaded || info.file_name.empty() || ge_is_untitled_name(info.file_name.c_str()));
  menu_item(menu, PGM_CMD_INPUTS_OUTPUTS, pgm_active);
  menu_item(menu, PGM_CMD_SELECT_DEVICE, pgm_active);
  menu_item(menu, PGM_CMD_HARDWARE_SETUP, pgm_active || phm_is_hardware_active());
  menu_item(menu, PGM_CMD_COMBINE_FILES, false);
  menu_item(menu, PGM_CMD_ARCHIVE_JTAG, !chain);
  menu_item(menu, PGM_CMD_SOUND, false);
  menu_item(menu, PGM_CMD_MULTI_DEVICE_JTAG, pgm_active || pgm_hardware_box != 13);
  menu_item(menu, PGM_CMD_JTAG_SETUP, pgm_active);
  menu_item(menu, PGM_CMD_SAVE_JCF, pgm_active || !chain);
  menu_item(menu, PGM_CMD_RESTORE_JCF, pgm_active);
  menu_item(menu, PGM_CMD_OPTIONAL_VERIFY, false);
}

int pgm_double_click(HWND window, LPARAM lparam) {
  if (pgm_active || pgm_background_active || IsIconic(window)) return 0;
  // The casts to short keep negative coordinates negative.
  POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  int command = 0;
  if (PtInRect(&pgm_filename_rect, p)) command = pgm_multi_device_mode ? PGM_CMD_JTAG_SETUP : PGM_CMD_SELECT_FILE;
  else if (PtInRect(&pgm_part_name_rect, p)) command = pgm_multi_device_mode ? PGM_CMD_JTAG_SETUP : PGM_CMD_SELECT_DEVICE;
  if (command == 0) return 0;
  // Posting lets the double click finish before the command opens anything.
  PostMessage(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
  return 1;
}

// Limits the value to 0 to 100 and repaints only what changed, so frequent calls with the same
// value cost little.
void pgm_update_meter(int value) {
  if (value > 100) value = 100;
  if (value < 0) value = 0;
  pgm_meter_state = value == 0 ? 0 : value == 100 ? 2 : 1;
  if (value != pgm_meter_value) {
    pgm_old_meter_value = pgm_meter_value;
    pgm_meter_value = value;
    if (pgm_child_window != nullptr) {
      if (IsIconic(pgm_child_window)) ge_update_icon(pgm_child_window);
      else ge_update_meter(pgm_child_window, &pgm_window_meter_rect);
    }
  }
  int sum = 0;
  for (int i = 0; i < 4; ++i) {
    pgm_box& b = pgm_box_info[i];
    if (b.state == 1) {
      // A box covers its share of the meter, starting where the shares before it end. With shares
      // of 20 and 80, a meter value of 60 puts the second box at (60 - 20) * 100 / 80 = 50
      // percent. A share of 0 counts as complete, which also avoids a division by zero.
      int percent = b.meter_share != 0 ? (value - sum) * 100 / b.meter_share : 100;
      if (percent < 0) percent = 0;
      if (percent > 100) percent = 100;
      if (percent != b.percent) {
        b.percent = percent;
        if (pgm_child_window != nullptr) InvalidateRect(pgm_child_window, &b.rect, FALSE);
      }
    }
    // Boxes that are not running still add their share, or later boxes would start too early.
    sum += b.meter_share;
  }
}

// Returns 0 once a stop is requested. The flag is read again after the frame has handled the yield
// message, so a stop set during that message takes effect in the same call.
int pgm_yield_check_for_abort() {
  if (!pgm_abort && pgm_hardware_box == 13) pgm_abort = pgm_get_user_abort();
  if (!pgm_abort && pgm_mdi_frame_window != nullptr) SendMessage(pgm_mdi_frame_window, PGM_QLSM_YIELD, 0, 0);
  return pgm_abort ? 0 : 1;
}

// The wording follows pgm_last_command, so the operation must have been set as the default action
// before it can be stopped.
void pgm_abort_message() {
  const char* word = "";
  switch (pgm_last_command) {
    case PGM_CMD_PROGRAM: word = "programming"; break;
    case PGM_CMD_VERIFY: word = "verification"; break;
    case PGM_CMD_EXAMINE: word = "examination"; break;
    case PGM_CMD_BLANK_CHECK: word = "blank-check"; break;
    case PGM_CMD_CONFIGURE: word = "configuration"; break;
    case PGM_CMD_TEST: word = "testing"; break;
    default: pgm_message(PGM_I_INTERNAL, "pgmroot", "pgm_abort_message");
  }
  pgm_message(PGM_S_ABORTED, word);
}
