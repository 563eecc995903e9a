// The Combine Programming Files dialog's record, control ids and handlers
// (internal to the module; its tests use them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "l2p/l2p_internal.h"
#include "mw/mw_types.h"

// Controls of the template L2P_COMB_PROG_FILES, and command ids without a
// control (135, 136, 137).
enum : int {
  L2P_ID_INPUT = 103, L2P_ID_ADD = 104, L2P_ID_DELETE = 105, L2P_ID_NEW_CONFIG = 106, L2P_ID_FILES = 108,
  L2P_ID_ADDRESS = 110, L2P_ID_ASCENDING = 112, L2P_ID_DESCENDING = 113, L2P_ID_UP = 115, L2P_ID_DOWN = 116,
  L2P_ID_OUTPUT = 119, L2P_ID_FORMAT = 121, L2P_ID_EPROM_LABEL = 122, L2P_ID_EPROM = 123,
  L2P_ID_FILTER_LABEL = 124, L2P_ID_DIR_TEXT = 125, L2P_ID_FILTER = 127, L2P_ID_DIR_FILES = 128,
  L2P_ID_DIRS = 130, L2P_ID_DRIVES = 132, L2P_ID_UNUSED = 133, L2P_ID_PROJECT_ONLY = 134,
  L2P_ID_OK_TYPING = 135, L2P_ID_CANCEL_TYPING = 136, L2P_ID_LIST_TYPED = 137,
};

// The supervisor message sent to the frame window after a successful
// combination (long parameter: the output path).
inline constexpr unsigned L2P_QLSM_L2P_UPDATE = 0x0400 + 60;

struct l2p_dialog_record {
  char input_path[1025] = "";
  char output_path[1025] = "";
  char current_path[1025] = "";
  char design_name[257] = "";
  std::int32_t format = 0;
  std::int32_t ready = 0;         // 0 while the dialog sets its own controls
  std::int32_t project_only = 0;  // the project-files-only box is checked
  bool created_output = false;    // the check before OK created the output (empty)
};

extern l2p_converter l2p_instance_info;
extern l2p_dialog_record* l2p_dialog_info;
extern int l2p_current_focus;
extern int l2p_edit_box;
extern int l2p_allow_daisy_chain;

// The dialog procedure and its handlers.
std::intptr_t l2p_comb_prog_files_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void l2p_initdialog(HWND dialog);
void l2p_close_dialog(HWND dialog, int result);
int l2p_ok_for_ok(HWND dialog);
void l2p_dlg_ok(HWND dialog);
void l2p_add_file(HWND dialog);
void l2p_delete_file(HWND dialog);
void l2p_new_configuration(HWND dialog, int notification);
void l2p_change_file_order(HWND dialog, int id);
void l2p_change_file_format(HWND dialog, int notification);
void l2p_do_address(HWND dialog, int notification);
void l2p_set_start_address(HWND dialog, int id);
void l2p_show_project_only(HWND dialog);
void l2p_file_list(HWND dialog, int notification);
int l2p_enable_buttons(HWND dialog, int id, int notification);
void l2p_focus_change(HWND dialog, int id, int gaining);
void l2p_set_focus(HWND dialog, int id, int select_all);
void l2p_display_current_path(HWND dialog, const char* path);
void l2p_set_edit_text(HWND dialog, int id, const char* text);

// The file type of a format's output; l2p_setup_path completes a path with
// the design name, the type's extension and the project directory.
int l2p_get_file_ext(int format);
void l2p_setup_path(char* path, int file_type);
// Nonzero for "0" to "9" and "A" to "F".
int l2p_ok_hex_char(int c);
// The entries the converter receives for a list (false after a refusal).
bool l2p_entries_to_pass(const std::vector<std::string>& entries, int format, int family,
                         std::vector<std::string>* out);
// Registers the dialog template under the module's instance (once).
void l2p_register_dialog();
