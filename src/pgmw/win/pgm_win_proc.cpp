// The Programmer window's procedure: window messages, the shell's
// supervisor messages and the commands of the menus, the toolbar and the
// buttons; the design-change and close queries, colour changes, context
// help and the background-task bracket of the operations.

#include <cstdio>
#include <cstring>
#include <string>

#include "clrw/clr.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "l2p/l2p.h"
#include "msgw/msg.h"
#include "svf/svf.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {

// The menu is fetched from the frame on each call, so the mark lands on whatever menu the frame
// has at that moment. With no menu nothing happens, and WM_MDIACTIVATE sets the marks again when
// this window becomes active.
void check_menu(int id, int on) {
  HMENU menu = GetMenu(pgm_mdi_frame_window);
  if (menu != nullptr) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The value goes straight to BM_SETCHECK, so 0 and 1 clear and set the box, while 2, which
// multi-device mode can produce, shows the greyed third state.
void show_security() {
  if (pgm_security_checkbox != nullptr) SendMessage(pgm_security_checkbox, BM_SETCHECK, pgm_security_bit, 0);
}

void repaint_all(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

// Nothing is logged for an unnamed or untitled project, because no real source path could be built
// from such a name.
void log_project() {
  if (!pgm_logfile_on || pgm_project_name[0] == '\0' || ge_is_untitled_name(pgm_project_name)) return;
  char path[PGM_TEXT_SIZE] = "";
  ge_get_src_path(path, pgm_project_name, "");
  ge_convert_path_case(path);
  pgm_log_printf(PGM_M_PROJECT, path);
}

// Any nonzero value in the tree becomes 1, so single-device mode does not take the mixed state 2
// from here.
void single_security() { pgm_security_bit = pgm_single_tree_info.security_bit ? 1 : 0; }

// Each case checks its preconditions before msg_reset, so a refused operation leaves the earlier
// messages on view. In single-device mode pgm_set_part_type must succeed first, and it is
// evaluated last in each condition so that it is not called for a file that lacks the needed data.
void run_operation(int id) {
  pgm_tree_info_rec& info = *pgm_tree_info;
  const bool multi = pgm_multi_device_mode != 0;
  switch (id) {
    case PGM_CMD_PROGRAM:
    case PGM_CMD_VERIFY:
    case PGM_CMD_BLANK_CHECK:
      if (multi) {
        if (!pgm_check_multi_device_hardware()) return;
        msg_reset(pgm_message_handle);
        if (id == PGM_CMD_PROGRAM) pgm_multi_device_program();
        else if (id == PGM_CMD_VERIFY) pgm_multi_device_verify();
        else pgm_multi_device_blank_check();
      } else if (info.fuse_mapped && pgm_set_part_type()) {
        msg_reset(pgm_message_handle);
        if (id == PGM_CMD_PROGRAM) pgm_program();
        else if (id == PGM_CMD_VERIFY) pgm_verify();
        else pgm_blank_check();
      }
      return;
    case PGM_CMD_CONFIGURE:
      if (multi) {
        if (!pgm_check_multi_device_hardware()) return;
        msg_reset(pgm_message_handle);
        pgm_multi_device_sram_configure();
      } else if (info.sram_part && pgm_set_part_type()) {
        msg_reset(pgm_message_handle);
        // With vectors loaded, functional and automatic test both on and fuse data present,
        // configuring goes through pgm_test(1). If one of the four is missing, the data is just
        // downloaded.
        if (pgm_scf_loaded && pgm_funct_test && pgm_auto_test && info.fuse_mapped) pgm_test(1);
        else pgm_download_sram_data();
      }
      return;
    case PGM_CMD_EXAMINE:
      if (pgm_set_part_type()) {
        msg_reset(pgm_message_handle);
        pgm_examine();
      }
      return;
    case PGM_CMD_TEST:
      if (pgm_set_part_type()) {
        msg_reset(pgm_message_handle);
        // The argument is 1 for an SRAM part without fuse data and 0 in the other cases, including
        // an SRAM part that does have fuse data.
        pgm_test(info.sram_part && !info.fuse_mapped ? 1 : 0);
      }
      return;
    default: return;
  }
}

// Notices that arrive while an operation runs wait until it has ended:
// they free or rebuild the trees and the hardware the operation uses.
bool operation_running = false;
// There is one slot for each kind of notice. A second notice of the same kind replaces the first
// path, so after an operation only the latest design or update path is acted on.
struct deferred_notices {
  bool design = false, l2p = false, hardware_gone = false;
  std::string design_path, l2p_path;
} deferred;

// Both flags are needed: operation_running covers the whole of run_operation, including the checks
// before the background bracket opens, and pgm_active covers the bracket itself.
bool must_wait() { return operation_running || pgm_active; }

void design_change(const char* path) {
  pgm_new_design(path);
  log_project();
  pgm_enable_buttons();
}

void hardware_gone() {
  pgm_shutdown_hardware();
  tst_cleanup(&pgm_test_info);
  pgm_enable_buttons();
}

// The queue is moved out and reset before any handler runs, so a notice queued by a handler is
// kept for later rather than wiped. The reset is explicit because a move merely copies the bools.
// Lost hardware is dealt with first, then the new design, then the update.
void run_deferred_notices() {
  deferred_notices d = std::move(deferred);
  deferred = deferred_notices{};
  if (d.hardware_gone) hardware_gone();
  // A null path was stored as an empty string, and here it is turned back into null for
  // pgm_new_design.
  if (d.design) design_change(d.design_path.empty() ? nullptr : d.design_path.c_str());
  if (d.l2p) pgm_l2p_update(d.l2p_path.c_str());
}

// Runs one operation from start to finish. The enabled state of the matching button is the
// permission, so menu, toolbar and repeated commands obey the same rules as a click. Disabling the
// buttons before the run also stops a second operation from starting through messages handled
// meanwhile.
void operation_command(HWND window, int id) {
  HWND* button = pgm_button_of(id);
  if (button == nullptr || *button == nullptr || !IsWindowEnabled(*button)) return;
  // run_operation has no multi-device branch for these two commands, so they are refused before
  // any state changes.
  if ((id == PGM_CMD_EXAMINE || id == PGM_CMD_TEST) && pgm_multi_device_mode) return;
  // Cleared here so that a close request left from an earlier run cannot close the window after
  // this one. PGM_QLSM_CLOSE sets it again if the user closes during the operation.
  pgm_closing = 0;
  pgm_set_default_action(id);
  pgm_disable_buttons();
  operation_running = true;
  // An aborted operation leaves by this exception, which is swallowed so that the clean-up below
  // still runs. The word struct is needed in the handler because pgm_abort is also the name of the
  // flag variable, which hides the type.
  try {
    run_operation(id);
  } catch (const struct pgm_abort&) {
  }
  operation_running = false;
  // An abort can skip the operation's own call that ends the bracket. It is closed here, before
  // the deferred notices rebuild trees and hardware.
  if (pgm_active) pgm_end_background_task();
  run_deferred_notices();
  pgm_enable_buttons();
  // The close is posted, not sent, so this function has returned before the window is destroyed.
  // By then pgm_active is 0 and the close is carried out instead of being put off again.
  if (pgm_closing) PostMessage(window, PGM_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
}

// This switches the mode, its menu mark, the saved setting and the security box, but loads no
// chain files. The caller, chain_command, does that next.
void multi_mode_on() {
  pgm_multi_device_mode = 1;
  check_menu(PGM_CMD_MULTI_DEVICE_JTAG, 1);
  ge_put_cfg("MULTI_DEVICE_JTAG", "ON");
  pgm_security_bit = pgm_get_multi_device_security();
  show_security();
  pgm_pass_count = pgm_fail_count = 0;
}

// Follows the chain setup and JCF restore dialogs, with changed nonzero when the chain was
// altered. The mode is tested a second time because the question just before may have switched it
// on.
void chain_command(HWND window, int changed) {
  if (changed) {
    if (!pgm_multi_device_mode && pgm_hardware_box == 13 && pgm_get_y_n_response(PGM_Y_MULTI_ON)) multi_mode_on();
    if (pgm_multi_device_mode) pgm_load_multi_jtag_pofs(0);
    repaint_all(window);
  }
  pgm_enable_buttons();
  pgm_set_menu_state();
}

// Gives the state after a click on the security box. In single-device mode it flips between 0 and
// 1. In multi-device mode it runs 2, 1, 0 and then back to 2 if the chain reports 2, otherwise to
// 1; a chain without mixed settings therefore just alternates 0 and 1.
int security_next(int value) {
  if (!pgm_multi_device_mode) return value == 1 ? 0 : 1;
  switch (value) {
    case 2: return 1;
    case 1: return 0;
    default: return pgm_get_multi_device_security() == 2 ? 2 : 1;
  }
}

void open_scf() {
  if (pgm_open_scf_button == nullptr || !IsWindowEnabled(pgm_open_scf_button)) return;
  if (!pgm_scf_loaded || !pgm_tree_info->file_loaded || pgm_scf_name[0] == '\0') return;
  const char* path = nullptr;
  // The loaded vector file may be of another type, such as a VEC file. In that case the temporary
  // file is tried, and if it has no scf extension either, the command does nothing.
  if (pgm_has_ext(pgm_scf_name, "scf")) path = pgm_scf_name;
  else if (!pgm_tmp_scf_name.empty() && pgm_has_ext(pgm_tmp_scf_name.c_str(), "scf")) path = pgm_tmp_scf_name.c_str();
  if (path == nullptr) return;
  struct load_record {
    std::int32_t reserved;
    std::intptr_t hierarchy_id;
    const char* path;
  } record{0, 0, path};
  // The record lives on the stack and is passed by address. That works because SendMessage returns
  // after the frame has handled it; a posted message would leave the frame with a dangling
  // pointer.
  SendMessage(pgm_mdi_frame_window, PGM_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&record));
}

// The same numbers serve as command ids and as child control ids, so help for a menu item and help
// for a button under the mouse share this table. Null means that the id has no topic of its own.
const char* help_topic_of_command(int id) {
  switch (id) {
    case 0x4600: return "pr_tool_program";
    case 0x4601: return "pr_tool_verify";
    case 0x4602: return "pr_tool_exam";
    case 0x4603: return "pr_tool_blank";
    case 0x4604: return "pr_tool_config";
    case 0x4605: return "pr_tool_test";
    case 0x4625: return "pr_tool_security";
    case 0x4626: return "pr_tool_openscf";
    case 0x4628: return "pr_tool_stopbut";
    default: return nullptr;
  }
}

}  // namespace

// Numbers from WM_USER upward go to the shell handler, which answers unknown ones with 0 and does
// not pass them to DefMDIChildProc.
LRESULT pgm_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message < WM_USER) return pgm_process_windows_message(window, message, wparam, lparam);
  return pgm_process_quellis_message(window, message, wparam, lparam);
}

// A case that ends in break still reaches DefMDIChildProc. WM_SIZE, WM_CHILDACTIVATE and
// WM_GETMINMAXINFO must do so, because the MDI default handling depends on seeing them.
LRESULT pgm_process_windows_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      // Stored before SendMessage, which runs the frame's handler before it returns.
      pgm_child_window = window;
      SendMessage(pgm_mdi_frame_window, PGM_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(pgm_current_instance),
                  reinterpret_cast<LPARAM>(window));
      pgm_create_controls(window);
      // The window may open while another task is already running, so the state is asked for once
      // here and then kept current by the task messages. It must be known before
      // pgm_enable_buttons decides what to enable.
      pgm_background_active = static_cast<int>(SendMessage(pgm_mdi_frame_window, PGM_QLSM_IS_TASK_RUNNING, 1, 0)) != 0;
      pgm_enable_buttons();
      return 0;
    case WM_DESTROY:
      SendMessage(pgm_mdi_frame_window, PGM_QLSM_MDI_CHILD_DESTROY, reinterpret_cast<WPARAM>(pgm_current_instance),
                  reinterpret_cast<LPARAM>(window));
      pgm_child_window = nullptr;
      return 0;
    case WM_SIZE:
      pgm_calculate_positions(LOWORD(lparam), HIWORD(lparam));
      break;
    case WM_PAINT: pgm_paint(window); return 1;
    case WM_CLOSE: SendMessage(pgm_mdi_frame_window, PGM_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window)); return 0;
    case WM_ERASEBKGND: return pgm_erase_background(window, reinterpret_cast<HDC>(wparam));
    case WM_CHILDACTIVATE: pgm_restore_maximized_window(window); break;
    case WM_GETMINMAXINFO: pgm_calculate_min_max(reinterpret_cast<MINMAXINFO*>(lparam)); break;
    case WM_COMMAND: return pgm_process_command_message(window, wparam, lparam);
    // The brush is made on first use and kept for later messages. Windows does not delete a brush
    // returned from this message, so pgm_color_change frees it when the colours change.
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      if (pgm_background_brush == nullptr) pgm_background_brush = CreateSolidBrush(clr_c_sys_get_color(dc, 24));
      SelectObject(dc, pgm_background_brush);
      SetBkColor(dc, clr_c_sys_get_color(dc, 24));
      SetTextColor(dc, clr_c_sys_get_color(dc, 22));
      return reinterpret_cast<LRESULT>(pgm_background_brush);
    }
    case WM_LBUTTONDBLCLK:
      if (pgm_double_click(window, lparam)) return 0;
      break;
    case WM_MDIACTIVATE: {
      // For an MDI child, lparam holds the window being activated and wparam the one losing
      // activation, so equality means that this window is coming to the front.
      const bool active = reinterpret_cast<HWND>(lparam) == window;
      SendMessage(pgm_mdi_frame_window, PGM_QLSM_MDI_CHILD_ACTIVATE, active ? 1 : 0, reinterpret_cast<LPARAM>(window));
      if (active) {
        show_security();
        check_menu(PGM_CMD_SOUND, pgm_sound);
        check_menu(PGM_CMD_MULTI_DEVICE_JTAG, pgm_multi_device_mode);
        pgm_set_menu_state();
      }
      return 0;
    }
    default: break;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}

LRESULT pgm_process_quellis_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PGM_QLSM_CLOSE:
      // During an operation the close is just noted, and operation_command posts it again at the
      // end. Otherwise pgm_exit runs first, while the window still exists, and the MDI client then
      // destroys it.
      if (pgm_active) {
        pgm_closing = 1;
      } else {
        pgm_exit(0);
        SendMessage(pgm_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
      }
      return 1;
    case PGM_QLSM_DESIGN_CHANGE: {
      // The flag is set even when the notice has to wait, so that a running operation stops early.
      // The path is copied into a string because the sender's buffer need not outlive the message.
      pgm_abort = 1;
      const char* path = reinterpret_cast<const char*>(lparam);
      if (must_wait()) {
        deferred.design = true;
        deferred.design_path = path != nullptr ? path : "";
      } else {
        design_change(path);
      }
      return 1;
    }
    case PGM_QLSM_QUERY_DESIGN_CHANGE: return pgm_design_change_query();
    case PGM_QLSM_HELP: return pgm_process_help_message(static_cast<int>(wparam), lparam);
    case PGM_QLSM_FILE_CHANGED: {
      // The change is just remembered here; pgm_check_reload_scf acts on it later. The block in
      // lparam is owned by the receiver and is freed whatever the kind of file.
      if (wparam == 23) pgm_reload_scf = 1;
      void* block = reinterpret_cast<void*>(lparam);
      ge_free_alloc_ptr(&block);
      return 0;
    }
    case PGM_QLSM_START: pgm_entry(window); return 0;
    case PGM_QLSM_SYSCOLORCHANGE: pgm_color_change(window); return 0;
    case PGM_QLSM_CLOSE_QUERY: return pgm_process_close_query();
    case PGM_QLSM_IS_TASK_RUNNING: return pgm_active;
    case PGM_QLSM_BUTTON:
      // Sending IDOK first dismisses an open success dialog. The command is then posted, so it is
      // handled after the dialog has had the chance to unwind.
      if (pgm_success_dialog != nullptr) SendMessage(pgm_success_dialog, WM_COMMAND, IDOK, 0);
      PostMessage(window, WM_COMMAND, static_cast<WPARAM>(pgm_last_command), 0);
      return 0;
    case PGM_QLSM_GET_VERSION: {
      // The buffer is static because its address is returned to the sender. The next request
      // overwrites it, and text longer than 127 characters is cut.
      static char version[128];
      // The release text follows FULL_VERSION itself.
      std::snprintf(version, sizeof version, "%s", ge_pof_release_text());
      return reinterpret_cast<LRESULT>(version);
    }
    case PGM_QLSM_TASK_BEGIN:
      if (wparam != 6) {
        pgm_background_active = 1;
        pgm_enable_buttons();
      }
      return 0;
    case PGM_QLSM_TASK_END:
      if (wparam != 6) {
        pgm_background_active = 0;
        if (wparam == 4) {
          // The flags are read before pgm_new_design, which may change them, so that vectors in
          // use before the task are checked for reloading afterwards.
          const bool vectors = pgm_scf_loaded || pgm_vec_loaded || pgm_pof_vectors_loaded;
          pgm_new_design(ge_get_design_name());
          if (vectors) pgm_check_reload_scf();
        }
        pgm_enable_buttons();
      }
      return 0;
    case PGM_QLSM_HARDWARE:
      switch (wparam) {
        case 1:
          if (must_wait()) deferred.hardware_gone = true;
          else hardware_gone();
          break;
        case 2:
          pgm_initialize_hardware();
          if (pgm_funct_test && pgm_tree_info->file_loaded && !pgm_tree_info->no_functional_test &&
              pgm_scf_name[0] != '\0')
            pgm_setup_for_test();
          pgm_enable_buttons();
          break;
        case 3:
        case 4:
          // The frame's menu belongs to the active child, so the item is touched only while this
          // window is that child.
          if (reinterpret_cast<HWND>(SendMessage(pgm_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == window) {
            HMENU menu = GetMenu(pgm_mdi_frame_window);
            if (menu != nullptr)
              EnableMenuItem(menu, PGM_CMD_HARDWARE_SETUP, MF_BYCOMMAND | (wparam == 3 ? MF_ENABLED : MF_GRAYED));
          }
          break;
        default: break;
      }
      return 0;
    // Unlike a design change, this does not set pgm_abort: a running operation is left to finish
    // and the update follows it.
    case PGM_QLSM_L2P_UPDATE: {
      const char* path = reinterpret_cast<const char*>(lparam);
      if (must_wait()) {
        deferred.l2p = true;
        deferred.l2p_path = path != nullptr ? path : "";
      } else {
        pgm_l2p_update(path);
      }
      return 0;
    }
    case PGM_QLSM_FILE_INFO: PostMessage(window, WM_COMMAND, PGM_CMD_FILE_INFO, 0); return 0;
    default: return 0;
  }
}

LRESULT pgm_process_command_message(HWND window, WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  switch (id) {
    case PGM_CMD_PROGRAM:
    case PGM_CMD_VERIFY:
    case PGM_CMD_EXAMINE:
    case PGM_CMD_BLANK_CHECK:
    case PGM_CMD_CONFIGURE:
    case PGM_CMD_TEST:
      operation_command(window, id);
      return 1;
    case PGM_CMD_SELECT_FILE:
      // The question is asked only if a file was really chosen while in multi-device mode.
      // Answering no keeps the chain and its mode.
      if (pgm_select_pof() && pgm_multi_device_mode && pgm_get_y_n_response(PGM_Y_MULTI_OFF)) {
        pgm_multi_device_mode = 0;
        check_menu(PGM_CMD_MULTI_DEVICE_JTAG, 0);
        ge_put_cfg("MULTI_DEVICE_JTAG", "OFF");
        single_security();
        show_security();
        pgm_free_multi_tree_info(0);
        pgm_pass_count = pgm_fail_count = 0;
        repaint_all(window);
      }
      pgm_enable_buttons();
      pgm_set_menu_state();
      return 1;
    case PGM_CMD_SAVE_DATA:
      pgm_save_pof(window);
      pgm_set_menu_state();
      return 1;
    case PGM_CMD_INPUTS_OUTPUTS:
    case PGM_CMD_COMBINE_FILES:
    case PGM_CMD_ARCHIVE_JTAG:
    case PGM_CMD_GENERATE_SVF:
    case PGM_CMD_SELECT_DEVICE:
    case PGM_CMD_SAVE_JCF:
      if (id == PGM_CMD_INPUTS_OUTPUTS) pgm_inputs_outputs();
      else if (id == PGM_CMD_COMBINE_FILES) l2p_combine_programming_files(window);
      else if (id == PGM_CMD_ARCHIVE_JTAG) pgm_jtag_archive(window);
      else if (id == PGM_CMD_GENERATE_SVF) svf_generate_file_dialog(window);
      else if (id == PGM_CMD_SELECT_DEVICE) pgm_select_epld();
      else pgm_jtag_save_jcf(window);
      pgm_enable_buttons();
      pgm_set_menu_state();
      return 1;
    case PGM_CMD_FILE_INFO: pgm_show_file_info(pgm_child_window, pgm_tree_info->file_name.c_str()); return 1;
    case PGM_CMD_HARDWARE_SETUP:
      pgm_hardware_setup();
      pgm_set_device_programming_flags();
      pgm_enable_buttons();
      return 1;
    case PGM_CMD_SOUND:
      pgm_sound = !pgm_sound;
      check_menu(PGM_CMD_SOUND, pgm_sound);
      ge_put_cfg("PROGRAMMER_SOUND", pgm_sound ? "ON" : "OFF");
      return 1;
    case PGM_CMD_OPTIONAL_VERIFY:
      pgm_set_optional_verify();
      // During an operation the buttons must stay disabled, since an enabled button is what lets
      // operation_command start another run.
      if (!pgm_active) pgm_enable_buttons();
      pgm_set_menu_state();
      return 1;
    case PGM_CMD_MULTI_DEVICE_JTAG:
      pgm_multi_device_mode = !pgm_multi_device_mode;
      check_menu(PGM_CMD_MULTI_DEVICE_JTAG, pgm_multi_device_mode);
      ge_put_cfg("MULTI_DEVICE_JTAG", pgm_multi_device_mode ? "ON" : "OFF");
      if (pgm_multi_device_mode) pgm_security_bit = pgm_get_multi_device_security();
      else single_security();
      show_security();
      if (pgm_multi_device_mode) pgm_load_multi_jtag_pofs(0);
      else pgm_free_multi_tree_info(0);
      pgm_enable_buttons();
      pgm_pass_count = pgm_fail_count = 0;
      repaint_all(window);
      return 1;
    case PGM_CMD_JTAG_SETUP: chain_command(window, pgm_jtag_setup(window)); return 1;
    case PGM_CMD_RESTORE_JCF: chain_command(window, pgm_jtag_restore_jcf(window)); return 1;
    case PGM_CMD_REPEAT: SendMessage(window, WM_COMMAND, static_cast<WPARAM>(pgm_last_command), 0); return 1;
    case PGM_CMD_SECURITY_BIT:
      pgm_security_bit = security_next(pgm_security_bit);
      show_security();
      return 1;
    case PGM_CMD_OPEN_SCF: open_scf(); return 1;
    case PGM_CMD_STOP:
      // This stops nothing by itself: the running operation has to notice the flag.
      if (pgm_stop_button != nullptr && IsWindowEnabled(pgm_stop_button)) pgm_abort = 1;
      return 1;
    default: return DefMDIChildProc(window, WM_COMMAND, wparam, lparam);
  }
}

// Returns 1 to let the change or close go ahead and 0 to refuse it. After a yes the operation may
// still be winding down, which is why the notices that follow can be deferred.
int pgm_design_change_query() {
  if (!pgm_active) return 1;
  const int answer = msg_msg(0, PGM_C_STOP_OPERATION);
  if (answer == MSG_ANSWER_OK || answer == MSG_ANSWER_YES) {
    pgm_abort = 1;
    return 1;
  }
  return 0;
}

int pgm_process_close_query() { return pgm_design_change_query(); }

int pgm_process_help_message(int kind, LPARAM value) {
  const char* topic = nullptr;
  if (kind == 1) {
    topic = help_topic_of_command(LOWORD(value));
  } else if (kind == 2 && pgm_child_window != nullptr) {
    // The coordinates are signed 16-bit values, so a point left of or above the window stays
    // negative: 0xFFF6 becomes -10, not 65526.
    POINT p{static_cast<short>(LOWORD(value)), static_cast<short>(HIWORD(value))};
    HWND child = ChildWindowFromPoint(pgm_child_window, p);
    // ChildWindowFromPoint gives the parent itself when no child lies under the point, and that
    // case must fall through to the painted areas below.
    if (child != nullptr && child != pgm_child_window) topic = help_topic_of_command(GetDlgCtrlID(child));
    if (topic == nullptr) {
      struct area {
        const RECT* rect;
        const char* topic;
        bool shown;
      };
      const area areas[] = {
          {&pgm_box_info[0].rect, "pr_tool_exbox", true},   {&pgm_box_info[1].rect, "pr_tool_probox", true},
          {&pgm_box_info[2].rect, "pr_tool_verbox", true},  {&pgm_box_info[3].rect, "pr_tool_testbox", pgm_funct_test != 0},
          {&pgm_filename_rect, "pr_tool_poffield", true},   {&pgm_part_name_rect, "pr_tool_devfield", true},
          {&pgm_checksum_rect, "pr_tool_checksum", true},   {&pgm_silicon_id_rect, "pr_tool_copyright", true},
          {&pgm_counter_rect, "pr_tool_counter", true},     {&pgm_window_meter_rect, "pr_tool_meter", true},
      };
      for (const area& a : areas)
        if (a.shown && PtInRect(a.rect, p)) {
          topic = a.topic;
          break;
        }
    }
  }
  if (topic == nullptr) {
    // The general topic is still shown when nothing matched; the 0 tells the caller that no
    // specific one was found.
    hlp_display_help_topic("PGM context");
    return 0;
  }
  hlp_display_help_topic(topic);
  return 1;
}

// The old brush must be deleted before its handle is overwritten, or it would leak. The repaint
// then picks up the new colours.
void pgm_color_change(HWND window) {
  if (pgm_background_brush != nullptr) DeleteObject(pgm_background_brush);
  HDC dc = GetDC(window);
  pgm_background_brush = CreateSolidBrush(clr_c_sys_get_color(dc, 24));
  if (dc != nullptr) ReleaseDC(window, dc);
  repaint_all(window);
}

// Pairs with pgm_end_background_task, and both must pass the same number. pgm_active changes
// before the menu is refreshed so that the menu shows the new state.
void pgm_begin_background_task() {
  ge_rt_begin_background(4);
  pgm_active = 1;
  pgm_set_menu_state();
}

void pgm_end_background_task() {
  ge_rt_end_background(4);
  pgm_active = 0;
  pgm_set_menu_state();
}

// Reloads the test vectors if their source has changed and returns 1 if it did. The reload flag is
// decisive; otherwise a newer FIT file counts, and after that a newer vector file when one is
// loaded.
int pgm_check_reload_scf() {
  bool changed = pgm_reload_scf != 0;
  if (!changed) {
    char fit[PGM_TEXT_SIZE] = "";
    ge_get_src_path(fit, pgm_project_name, ge_get_file_ext(40));
    const std::int64_t fit_date = pgm_file_date(fit);
    // A date of 0 does not count as a change, so a FIT file without a date triggers no reload.
    if (fit_date != 0 && fit_date > pgm_fit_date) {
      pgm_debug_message("FIT file changed: %s", fit);
      changed = true;
    } else if (pgm_vec_loaded && pgm_file_date(pgm_scf_name) > pgm_vec_date) {
      pgm_debug_message("VEC file changed: %s", pgm_scf_name);
      changed = true;
    }
  }
  if (!changed) return 0;
  // Cleared before the reload, so a change reported while pgm_setup_for_test runs is kept for the
  // next check.
  pgm_reload_scf = 0;
  pgm_debug_message("Reloading file: %s", pgm_scf_name);
  pgm_setup_for_test();
  return 1;
}
