// The Inputs/Outputs dialog: the simulation's input file (a channel file, or
// a vector file converted into the channel file of the same name), and the
// history and log files with their on/off and new-file switches.  One
// directory list, drive list and file list serve whichever of the three
// file boxes is the target.  OK switches the log and history at once and
// makes the input file the simulator's input.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "simw/sim.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_dlg_items.h"
#include "simw/sim_internal.h"
#include "simw/sim_resources.h"
#include "simw/sim_window_ui.h"

// Runs a modal dialog over a set of paths that lives from sim_io_initdialog to close_dialog; a
// null sim_io_paths means there is no dialog to serve. Control notifications reach
// sim_io_dialog_procedure, which passes focus changes to sim_io_set_focus and button clicks to
// sim_io_use_button. Those two decide which box is the target, and the lists then write into that
// box. On OK the focused box is left first, then sim_io_ok_for_ok checks the three files, and
// sim_io_dlg_ok applies them. After the dialog ends, sim_input_outputs converts an input that is
// not a channel file and hands the name to the simulator.
sim_io_path_set* sim_io_paths = nullptr;
// The target box's id, or 0 before one is chosen. It keeps its value when the focus moves to a
// list or button, so a file picked there still has a box to go to.
int sim_io_edit_box = 0;
// The id last given to sim_io_set_focus, buttons and lists included; 0 right after the dialog is
// set up.
int sim_io_current_focus = 0;
// Whether the directory and file lists were last enabled, kept so that sim_io_dir_file_enable acts
// on a change only.
int sim_io_dir_file_enable_state = 0;

namespace {

enum : int {
  kDirList = 107, kFileList = 112, kDirText = 113, kInput = 120, kLogOn = 122, kScfName = 126, kLog = 127,
  kLogTarget = 130, kInputTarget = 131, kHistoryTarget = 132, kFilter = 133, kNewLog = 173, kHistoryOn = 174,
  kHistory = 175, kNewHistory = 176, kDriveList = 204,
};
constexpr int kLogType = 16, kHistoryType = 17;
constexpr msg_id kConverted = 0x48190057;  // H-25-87: vector file


// The path a file box edits, and its file type.
char* path_of(int box) {
  if (sim_io_paths == nullptr) return nullptr;
  switch (box) {
    case kInput: return sim_io_paths->input;
    case kHistory: return sim_io_paths->history;
    case kLog: return sim_io_paths->log;
    default: return nullptr;
  }
}
int type_of(int box) { return box == kInput ? SIM_FT_SCF : box == kHistory ? kHistoryType : kLogType; }

std::string directory_of(const char* path) {
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "";
  ge_splitpath(path, drive, dir, nullptr, nullptr);
  return std::string(drive) + dir;
}

// The result keeps its leading dot, so "a.vec" gives ".vec" and "*" can be put straight in front
// of it.
std::string extension_of(const char* path) {
  char ext[GE_PATH_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  return ext;
}

std::string with_scf(const std::string& shown) {
  char name[GE_PATH_SIZE] = "", dir[GE_DIR_SIZE] = "", drive[GE_DRIVE_SIZE] = "";
  ge_splitpath(shown.c_str(), drive, dir, name, nullptr);
  std::string result = std::string(drive) + dir + name + "." + ge_get_file_ext(SIM_FT_SCF);
  ge_convert_path_case(result.data());
  return result;
}

// Shows path in its box: by name alone when it lies in the listed directory.
void show_in_box(HWND d, int box, const char* path) {
  const std::string listed = directory_of(sim_io_paths->listed);
  const std::string own = directory_of(path);
  if (ge_strcmp_paths(listed.c_str(), own.c_str()) == 0) {
    char name[GE_PATH_SIZE] = "", ext[GE_PATH_SIZE] = "";
    ge_splitpath(path, nullptr, nullptr, name, ext);
    SetDlgItemText(d, box, (std::string(name) + ext).c_str());
  } else {
    SetDlgItemText(d, box, path);
  }
}

// Works from the box's text, not the stored path, so the box must be filled before this is called.
void show_scf_name(HWND d) { SetDlgItemText(d, kScfName, with_scf(sim_dlg_item_text(d, kInput)).c_str()); }

// The set is freed and cleared before EndDialog, so that a notification arriving while the dialog
// goes down is dropped by the procedure's null test. The result reaches sim_input_outputs, where 0
// means that nothing is to be done.
void close_dialog(HWND d, int result) {
  delete sim_io_paths;
  sim_io_paths = nullptr;
  EndDialog(d, result);
}

}  // namespace

// Completes a partial path in place: a missing name becomes the design's, a missing extension the
// type's, and a path with neither drive nor directory goes through ge_get_src_path. The buffer
// must hold SIM_PATH_SIZE characters. With a design "adder", an empty path becomes "adder" plus
// the type's extension; "run.txt" keeps both its parts.
void sim_io_setup_path(char* path, int type) {
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "", name[GE_PATH_SIZE] = "", ext[GE_PATH_SIZE] = "";
  ge_splitpath(path, drive, dir, name, ext);
  if (name[0] == '\0') {
    const char* design = ge_get_design_name();
    ge_strncpy(name, design != nullptr ? design : "", sizeof name);
  }
  // The dot is skipped here because it is put back when the full name is joined.
  std::string extension = ext[0] != '\0' ? std::string(ext + 1) : std::string(ge_get_file_ext(type));
  char full[SIM_PATH_SIZE] = "";
  if (drive[0] != '\0' || dir[0] != '\0') {
    ge_strncpy(full, (std::string(drive) + dir + name + "." + extension).c_str(), sizeof full);
  } else {
    ge_get_src_path(full, name, extension.c_str());
  }
  ge_convert_path_case(full);
  ge_strncpy(path, full, SIM_PATH_SIZE);
}

void sim_io_display_current_path(HWND d, const char* path) {
  if (sim_io_paths == nullptr) return;
  // The caller may pass one of the set's own paths, so the case conversion below works on a copy
  // and leaves that path alone.
  char listed[SIM_PATH_SIZE] = "";
  ge_strncpy(listed, path, sizeof listed);
  // Must come before the boxes are filled: show_in_box compares each path with this directory to
  // choose between the bare name and the full path.
  ge_strncpy(sim_io_paths->listed, listed, sizeof sim_io_paths->listed);
  show_in_box(d, kInput, sim_io_paths->input);
  show_in_box(d, kHistory, sim_io_paths->history);
  show_in_box(d, kLog, sim_io_paths->log);
  show_scf_name(d);
  ge_convert_path_case(listed);
  // The shown file's extension becomes the filter: a path ending in "a.vec" lists "*.vec" in its
  // directory, and one without an extension lists "*".
  const std::string filter = "*" + extension_of(listed);
  const std::string pattern = directory_of(listed) + filter;
  ge_DlgDirDriveList(d, pattern.c_str(), kDirList, kDriveList);
  ge_DlgDirList(d, pattern.c_str(), kFileList, kDirText, GE_LIST_RW_FILES);
  SetDlgItemText(d, kFilter, filter.c_str());
}

void sim_io_focus_change(HWND d, int id, int gaining) {
  if (id == kDirList || id == kFileList) {
    // Index -1 clears the selection, so a list left behind shows no chosen entry.
    if (!gaining) SendDlgItemMessage(d, id, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  char* path = path_of(id);
  if (path == nullptr) return;
  if (gaining) {
    const int button = id == kInput ? kInputTarget : id == kHistory ? kHistoryTarget : kLogTarget;
    sim_io_edit_box = id;
    for (int b : {kInputTarget, kHistoryTarget, kLogTarget}) sim_dlg_check(d, b, b == button);
    // Moves the lists to this file's directory and rewrites all three boxes, so a box being left
    // must have its path stored before another gains the focus.
    sim_io_display_current_path(d, path);
  } else {
    ge_construct_dlg_path(d, path, id, ge_get_file_ext(type_of(id)));
  }
}

void sim_io_dir_file_enable(HWND d) {
  const int on = sim_io_edit_box != 0 &&
                 (sim_dlg_checked(d, kInputTarget) || sim_dlg_checked(d, kHistoryTarget) || sim_dlg_checked(d, kLogTarget));
  // The lists are usable while a target button is checked. Setup starts the state at 1, so a first
  // call without a target does disable them.
  if (on == sim_io_dir_file_enable_state) return;
  for (int id : {int{kDirList}, int{kFileList}, 172, 180, int{kDirText}, 170, int{kFilter}}) sim_dlg_enable(d, id, on != 0);
  sim_io_dir_file_enable_state = on;
}

void sim_io_set_focus(HWND d, int id, int select_all) {
  // SetFocus below makes the box send EN_SETFOCUS, which leads back here with the same id; this
  // test ends that second pass. It works because the current id is stored before SetFocus is
  // called.
  if (id == sim_io_current_focus) return;
  const int previous = sim_io_current_focus;
  sim_io_current_focus = id;
  // Losing comes before gaining: the old box's text has to reach its path before the new box's
  // directory listing overwrites the boxes.
  if (previous != 0) sim_io_focus_change(d, previous, 0);
  sim_io_focus_change(d, id, 1);
  sim_io_dir_file_enable(d);
  HWND item = GetDlgItem(d, id);
  if (item != nullptr && IsWindowEnabled(item) && GetFocus() != item) {
    SetFocus(item);
    if (select_all) SendMessage(item, EM_SETSEL, 0, -1);
  }
}

// Handles a click on a switch, new-file or target button by its file's group of controls. The
// switch's state is read, not flipped, so setup can call this too, just to bring the other
// controls into line. Returns 1 when the click was handled.
int sim_io_use_button(HWND d, int id, int notification) {
  if (notification != BN_CLICKED && notification != BN_DOUBLECLICKED) return 0;
  int switch_id = 0, new_id = 0, button = 0, box = 0;
  switch (id) {
    case kInputTarget: button = kInputTarget; box = kInput; break;
    case kLogOn: case kNewLog: case kLogTarget: switch_id = kLogOn; new_id = kNewLog; button = kLogTarget; box = kLog; break;
    case kHistoryOn: case kNewHistory: case kHistoryTarget:
      switch_id = kHistoryOn; new_id = kNewHistory; button = kHistoryTarget; box = kHistory; break;
    default: return 0;
  }
  // Asking for a new file switches the file on; switching it off drops the request.
  if (id == new_id && sim_dlg_checked(d, new_id)) sim_dlg_check(d, switch_id, true);
  // The input file has no switch and counts as on.
  const bool on = switch_id == 0 || sim_dlg_checked(d, switch_id);
  if (!on) sim_dlg_check(d, new_id, false);
  if (!on) SendDlgItemMessage(d, box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  sim_dlg_enable(d, box, on);
  if (on) {
    sim_io_set_focus(d, box, 1);
    // Set again by hand because sim_io_set_focus returns early when the box already is the current
    // one, and then leaves the buttons untouched. Switching the log off and on again without
    // leaving its box is such a case.
    for (int b : {kHistoryTarget, kLogTarget, kInputTarget}) sim_dlg_check(d, b, false);
  }
  sim_dlg_check(d, button, on);
  sim_dlg_enable(d, button, on);
  // Comes last because it reads the target buttons: switching off the target file leaves none
  // checked, and the lists go grey.
  sim_io_dir_file_enable(d);
  return 1;
}

// Changes the text first and then has the path rebuilt from the box, the same way as when the user
// leaves it.
void sim_io_set_edit_text(HWND d, const char* text) {
  char* path = path_of(sim_io_edit_box);
  if (path == nullptr) return;
  SetDlgItemText(d, sim_io_edit_box, text);
  ge_construct_dlg_path(d, path, sim_io_edit_box, ge_get_file_ext(type_of(sim_io_edit_box)));
  if (sim_io_edit_box == kInput) show_scf_name(d);
}

int sim_io_file_list(HWND d, int notification) {
  if (sim_io_edit_box == 0) return 0;
  if (notification == LBN_SELCHANGE) {
    const auto index = SendDlgItemMessage(d, kFileList, LB_GETCURSEL, 0, 0);
    // No selection gives a negative index. The length excludes the closing null, so a name of
    // SIM_PATH_SIZE characters would already be too long for the buffer.
    if (index < 0 || SendDlgItemMessage(d, kFileList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= SIM_PATH_SIZE)
      return 1;
    char name[SIM_PATH_SIZE] = "";
    SendDlgItemMessage(d, kFileList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
    sim_io_set_edit_text(d, name);
    return 1;
  }
  if (notification == LBN_DBLCLK) {
    // A double click follows a selection change, which has already stored the name, so it only has
    // to press OK. Posting lets the list finish its own notification before the dialog may close.
    PostMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
    return 1;
  }
  return 0;
}

namespace {

void target(HWND d, int button, int box) {
  sim_io_use_button(d, button, BN_CLICKED);
  sim_io_set_focus(d, box, 1);
}

// The checks of a history or log file before OK: 0, or the dialog's answer.
int file_ok(HWND d, const char* path, int on_id, int new_id, int button, int box, bool new_when_missing) {
  // A file that is switched off is not checked and cannot hold up OK.
  if (!sim_dlg_checked(d, on_id)) return 0;
  // Asked for the history only: a missing one is treated as new, so that it is created with its
  // header. A missing log is merely opened for appending, without one.
  if (new_when_missing && access(path, F_OK) != 0) sim_dlg_check(d, new_id, true);
  const int answer = ge_ok_to_save_file(path, 1);
  if (answer != GE_SAVE_GO_AHEAD) {
    target(d, button, box);
    // The answer goes back unchanged, since the dialog procedure closes on 2 and stays open on
    // other nonzero values.
    return answer;
  }
  if (sim_dlg_checked(d, new_id)) {
    // Proves that the file can be created while the dialog can still report it. This already
    // empties the file; switching it on after OK creates it again and writes the header.
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
      sim_error(SIM_S_CANT_OPEN, path);
      target(d, button, box);
      return 1;
    }
    std::fclose(file);
  }
  return 0;
}

}  // namespace

// Returns 0 to go ahead, 2 to close as if cancelled, and another value to stay open. The first
// file that fails ends the checks and gets the focus.
int sim_io_ok_for_ok(HWND d) {
  const char* input = sim_io_paths->input;
  // A pattern such as "*.vec" may be left in the box, and it names no single file.
  if (std::strpbrk(input, "*?") != nullptr) {
    target(d, kInputTarget, kInput);
    return 1;
  }
  // An input that cannot be read is still accepted when it is the simulator's present one, so the
  // log and history can be changed without touching it.
  if (access(input, R_OK) != 0 && ge_strcmp_paths(input, sim_scf_file) != 0) {
    sim_error(SIM_S_CANT_OPEN, input);
    target(d, kInputTarget, kInput);
    return 1;
  }
  const int history = file_ok(d, sim_io_paths->history, kHistoryOn, kNewHistory, kHistoryTarget, kHistory, true);
  if (history != 0) return history;
  return file_ok(d, sim_io_paths->log, kLogOn, kNewLog, kLogTarget, kLog, false);
}

void sim_io_dlg_ok(HWND d) {
  // The log goes first, so a history created next is recorded in the log if that is now on.
  sim_set_log(sim_dlg_checked(d, kLogOn), sim_dlg_checked(d, kNewLog), sim_io_paths->log);
  sim_set_history(sim_dlg_checked(d, kHistoryOn), sim_dlg_checked(d, kNewHistory), sim_io_paths->history);
  // The copy must be made before close_dialog frees the set.
  ge_strncpy(sim_scf_file, sim_io_paths->input, 1025);
  sim_newest_input_file = 0;
  sim_display_input_file(sim_scf_file);
  close_dialog(d, 1);
}

int sim_io_initdialog(HWND d) {
  // A failed allocation gives null instead of throwing, and the dialog then closes with result 0.
  sim_io_paths = new (std::nothrow) sim_io_path_set{};
  HINSTANCE instance = sim_current_instance != nullptr ? sim_current_instance : ge_current_instance;
  ge_load_file_dir_bitmaps(instance);
  ge_fillin_DriveList(d, kDriveList);
  if (sim_io_paths == nullptr) {
    close_dialog(d, 0);
    return 0;
  }
  sim_io_dir_file_enable_state = 1;
  int type = SIM_FT_SCF, history_on = 0, log_on = 0;
  sim_pick_io_input_file(sim_io_paths->input, &type);
  sim_get_history(&history_on, sim_io_paths->history);
  sim_get_log(&log_on, sim_io_paths->log);
  sim_io_setup_path(sim_io_paths->input, type == SIM_FT_VEC ? SIM_FT_VEC : SIM_FT_SCF);
  sim_io_setup_path(sim_io_paths->history, kHistoryType);
  sim_io_setup_path(sim_io_paths->log, kLogType);
  char all[SIM_PATH_SIZE] = "";
  ge_get_src_path(all, "*", "*");
  // Needs the three completed paths, because it shows them as well as the list of all source
  // files.
  sim_io_display_current_path(d, all);
  sim_dlg_check(d, kHistoryOn, history_on != 0);
  sim_dlg_check(d, kLogOn, log_on != 0);
  sim_dlg_enable(d, kHistory, history_on != 0);
  sim_dlg_enable(d, kLog, log_on != 0);
  // These globals outlast the dialog; an id left from an earlier one would be taken for the
  // control now being left.
  sim_io_current_focus = 0;
  sim_io_edit_box = 0;
  for (int b : {kInputTarget, kHistoryTarget, kLogTarget}) sim_dlg_check(d, b, false);
  if (sim_state == SIM_STATE_STOPPED) {
    sim_io_set_focus(d, kInput, 1);
  } else {
    // The input can be changed only while the simulation is stopped; otherwise its controls are
    // disabled and the dialog starts at the history switch.
    for (int id : {int{kInput}, int{kScfName}, int{kInputTarget}, 177, 179, 178}) sim_dlg_enable(d, id, false);
    sim_io_set_focus(d, kHistoryOn, 1);
    // With the history on, this moves on to its box and makes it the target; with it off, the
    // focus stays on the switch.
    sim_io_use_button(d, kHistoryOn, BN_CLICKED);
  }
  return 1;
}

std::intptr_t sim_io_dialog_procedure(HWND d, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(d);
      sim_io_initdialog(d);
      // FALSE tells Windows not to set its default focus, which would undo the one chosen in
      // setup.
      return FALSE;
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(d, kDirList, draw);
      ge_process_ownerdraw_drive_list(d, kDriveList, draw);
      return TRUE;
    }
    case WM_COMMAND: break;
    default: return FALSE;
  }
  if (sim_io_paths == nullptr) return FALSE;
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      // Enter can press OK without moving the focus, so the box being edited is left here by hand
      // and its text stored before the checks read the paths.
      sim_io_set_focus(d, IDOK, 0);
      switch (sim_io_ok_for_ok(d)) {
        case 0: sim_io_dlg_ok(d); break;
        case 2: close_dialog(d, 0); break;
        default: break;
      }
      return TRUE;
    case IDCANCEL:
      sim_io_set_focus(d, IDCANCEL, 0);
      close_dialog(d, 0);
      return TRUE;
    case kDirList:
    case kDriveList: {
      char filter[6] = "";
      GetDlgItemText(d, kFilter, filter, sizeof filter);
      if (id == kDirList)
        ge_process_dir_list(d, kDirList, kFileList, kDriveList, kDirText, code, filter);
      else
        ge_process_drive_list(d, kDirList, kFileList, kDriveList, kDirText, filter, code);
      return TRUE;
    }
    case kFileList:
      // Taking the focus stores the edited box's path but leaves that box as the target for the
      // selection that follows.
      if (code == LBN_SETFOCUS) sim_io_set_focus(d, kFileList, 0);
      return sim_io_file_list(d, code);
    case kInput: case kLog: case kHistory:
      if (code == EN_SETFOCUS) sim_io_set_focus(d, id, 1);
      return FALSE;
    case kLogOn: case kLogTarget: case kInputTarget: case kHistoryTarget: case kNewLog: case kHistoryOn:
    case kNewHistory:
      return sim_io_use_button(d, id, code);
    default: return FALSE;
  }
}

void sim_input_outputs(HWND window) {
  HINSTANCE instance = sim_current_instance != nullptr ? sim_current_instance : ge_current_instance;
  sim_register_resources(instance);
  const std::intptr_t result = ge_dialog_box(instance, "SIM_INPUT_OUTPUTS_DLG", window, sim_io_dialog_procedure);
  if (result == 0 || sim_state != SIM_STATE_STOPPED) return;
  char name[SIM_PATH_SIZE] = "";
  ge_strncpy(name, sim_scf_file, sizeof name);
  if (sim_get_file_type(name) != SIM_FT_SCF) {
    sim_file_msg_rec record{0, 0, name};
    // With no frame window there is nobody to ask, and the conversion goes ahead.
    const bool save = sim_mdi_frame_window == nullptr ||
                      SendMessage(sim_mdi_frame_window, SIM_QLSM_QUERY_FILE_SAVE, 0,
                                  reinterpret_cast<LPARAM>(&record)) != 0;
    if (save) {
      ge_rt_begin_background(SIM_BACKGROUND_TASK);
      msg_reset(sim_msg_handle);
      if (sim_vec_to_scf(name)) sim_info(kConverted, name);
      if (sim_msg_handle != 0) msg_done(sim_msg_handle);
      ge_rt_end_background(SIM_BACKGROUND_TASK);
    }
  }
  // Reached whether or not a conversion was made, so a refused one still sets the input name.
  sim_set_input_filename(name, 1);
}
