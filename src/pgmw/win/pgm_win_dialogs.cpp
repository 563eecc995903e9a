// The Programmer's smaller dialogs: the test-vector and log inputs and
// outputs, the hardware setup, the success notice, the report information,
// the save-as dialog and the optional verifies.

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "msgw/msg.h"
#include "pgmw/win/pgm_win_internal.h"

// Set when the success notice initialises and cleared when OK or Cancel closes it, so a value
// other than null means the notice is up.
HWND pgm_success_dialog = nullptr;

namespace {

// Text longer than size - 1 characters is cut by GetDlgItemText; the resize then drops the unused
// zeros behind the text.
std::string text_of(HWND dialog, int id, int size = PGM_TEXT_SIZE) {
  std::string s(static_cast<std::size_t>(size), '\0');
  GetDlgItemText(dialog, id, s.data(), size);
  s.resize(std::strlen(s.c_str()));
  return s;
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
bool wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void select_all(HWND dialog, int id) {
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, id));
}

// ---- Inputs and outputs -------------------------------------------------------------------

// The dialog's working copies of the test-vector path and the log path
// (the log path's buffer is the save-as dialog's path; the two dialogs are
// modal and never open together), the name box the directory and file
// lists serve (17930, 17931 or 0), the control that had the focus last and
// whether the lists are enabled.
char pgm_channel_path[PGM_TEXT_SIZE] = "";
char pgm_dialog_file[PGM_TEXT_SIZE] = "";
int pgm_dialog_edit = 0;
int pgm_dialog_focus = 0;
// Has to agree with the real state of the controls, because io_dir_file_enable does nothing when
// the wanted state equals this one.
bool pgm_listboxes_enabled = false;

// These numbers have to match the control ids in the PGM_INPUTS_OUTPUTS dialog template.
constexpr int kVectorBox = 17930, kLogBox = 17931, kFileList = 17932, kDirList = 17933;
constexpr int kDirText = 17928, kPatternText = 17929;
constexpr int kServeVectors = 17936, kServeLog = 17937;
constexpr int kFromScf = 17938, kFromVec = 17939, kFromPof = 17956;
constexpr int kLogAnew = 17940, kUseVectors = 17941, kWriteLog = 17942;
// File type numbers for ge_get_file_ext, not control ids.
constexpr int kScfType = 23, kVecType = 22, kLogType = 13;
// The questions before the log goes into a file that is not a log.
constexpr msg_id kReplaceOtherFile = 0x590800A0;   // Y/8/160, path
constexpr msg_id kAppendToOtherFile = 0x590800A1;  // Y/8/161, path

// Any id but the vector box gives the log path, 0 included, so callers holding pgm_dialog_edit
// test it for 0 first.
char* io_path_of(int box) { return box == kVectorBox ? pgm_channel_path : pgm_dialog_file; }
const char* io_ext_of(int box) { return ge_get_file_ext(box == kVectorBox ? kScfType : kLogType); }

// Fills in what a path lacks: the design's name, the extension of the type, and the project
// directory when neither drive nor directory is given. An empty path thus becomes the design's own
// file of that type, while a path with a directory stays where it is.
void io_setup_path(char* path, int type) {
  char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "", name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "";
  ge_splitpath(path, drive, dir, name, ext);
  if (name[0] == '\0') ge_strncpy(name, ge_get_design_name(), sizeof name);
  if (ext[0] == '\0') ge_strncpy(ext, ge_get_file_ext(type), sizeof ext);
  char out[PGM_TEXT_SIZE] = "";
  if (drive[0] != '\0' || dir[0] != '\0') {
    ge_makepath(out, drive, dir, name, ext);
  } else {
    char base[PGM_TEXT_SIZE] = "";
    ge_makepath(base, nullptr, nullptr, name, nullptr);
    // ge_get_src_path is given extensions without their dot, whereas ge_splitpath may deliver one
    // with it. The result is not tested, because the path is wanted even when no such file exists
    // yet.
    ge_get_src_path(out, base, ext[0] == '.' ? ext + 1 : ext);
  }
  ge_convert_path_case(out);
  ge_strncpy(path, out, PGM_TEXT_SIZE);
}

// The lists (and their texts) are enabled while a name box that can be
// edited is served and one of the two serving buttons is checked.
void io_dir_file_enable(HWND dialog) {
  const bool on = pgm_dialog_edit != 0 && IsWindowEnabled(GetDlgItem(dialog, pgm_dialog_edit)) &&
                  (checked(dialog, kServeVectors) || checked(dialog, kServeLog));
  if (on == pgm_listboxes_enabled) return;
  pgm_listboxes_enabled = on;
  for (int id : {kDirList, kFileList, PGM_ID_DRIVES, kDirText, kPatternText}) enable(dialog, id, on);
}

// A name box shows its path as name and extension when the path lies in
// the directory the lists show, else in full.
void io_show_box(HWND dialog, int box, const char* own, const char* listed) {
  char odrive[PGM_TEXT_SIZE] = "", odir[PGM_TEXT_SIZE] = "", name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "";
  char ldrive[PGM_TEXT_SIZE] = "", ldir[PGM_TEXT_SIZE] = "";
  ge_splitpath(own, odrive, odir, name, ext);
  ge_splitpath(listed, ldrive, ldir, nullptr, nullptr);
  // The extension from ge_splitpath is appended as it stands, with no dot added between.
  if (ge_strcmp_paths(odrive, ldrive) == 0 && ge_strcmp_paths(odir, ldir) == 0)
    SetDlgItemText(dialog, box, (std::string(name) + ext).c_str());
  else
    SetDlgItemText(dialog, box, own);
}

// Both boxes are redrawn, because a new directory in the lists changes which of them can show its
// short form.
void io_display_current_path(HWND dialog, const char* path) {
  char listed[PGM_TEXT_SIZE] = "";
  // The caller may pass one of the two working paths itself; the copy keeps whatever
  // ge_display_dlg_path does to its buffer away from that path.
  ge_strncpy(listed, path, PGM_TEXT_SIZE);
  io_show_box(dialog, kVectorBox, pgm_channel_path, listed);
  io_show_box(dialog, kLogBox, pgm_dialog_file, listed);
  ge_display_dlg_path(dialog, listed, pgm_dialog_edit, kDirText, kDirList, kFileList, kPatternText);
}

// A name box that gains the focus becomes the served one; one that loses it has its typed text
// read into its path. The lists leave pgm_dialog_edit alone, so the box used before stays served
// while the user picks a directory or file.
void io_focus_change(HWND dialog, int id, bool gaining) {
  switch (id) {
    case kVectorBox:
    case kLogBox:
      if (gaining) {
        pgm_dialog_edit = id;
        check(dialog, kServeVectors, id == kVectorBox);
        check(dialog, kServeLog, id == kLogBox);
        io_display_current_path(dialog, io_path_of(id));
      } else {
        ge_construct_dlg_path(dialog, io_path_of(id), id, io_ext_of(id));
      }
      return;
    case kFileList:
    case kDirList:
      if (!gaining) SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      return;
    default: return;
  }
}

// A missing or disabled control is left alone, so the focus cannot land on a box that is switched
// off.
void io_select_text(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr || !IsWindowEnabled(control)) return;
  if (GetFocus() != control) SetFocus(control);
  SendMessage(control, EM_SETSEL, 0, -1);
}

// Keeps the dialog's own record of the focus, which can also name a button: passing IDOK or
// IDCANCEL makes the box being left store its text, even when Enter was pressed and the real focus
// did not move.
void io_set_focus(HWND dialog, int id, bool select) {
  if (id == pgm_dialog_focus) return;
  const int previous = pgm_dialog_focus;
  // Recorded before SetFocus below, which sends EN_SETFOCUS back into io_dialog and from there
  // into this method; the test at the top then ends that inner call at once.
  pgm_dialog_focus = id;
  // Leaving has to come before gaining: it stores the text typed in the old box, which gaining
  // would overwrite when io_display_current_path redraws both boxes.
  io_focus_change(dialog, previous, false);
  io_focus_change(dialog, id, true);
  io_dir_file_enable(dialog);
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr && IsWindowEnabled(control) && GetFocus() != control) {
    SetFocus(control);
    if (select) SendMessage(control, EM_SETSEL, 0, -1);
  }
}

// The served box takes the focus (as the focus state) with its text selected.
void io_focus_served(HWND dialog, int box) {
  io_set_focus(dialog, box, true);
  io_select_text(dialog, box);
}

// The vector source buttons: a path of another kind becomes the design's
// file of this kind in the project directory, or the project directory's
// pattern of it when there is none.
void io_vector_source(int type) {
  const char* ext = ge_get_file_ext(type);
  // A path that already has the right extension stays, so clicking the same source again does not
  // lose a file the user typed.
  if (!pgm_has_ext(pgm_channel_path, ext)) {
    char path[PGM_TEXT_SIZE] = "";
    ge_get_src_path(path, ge_get_design_name(), ext);
    // The pattern is a starting point for the file list and not a usable name: io_ok_for_ok
    // refuses a path with wildcards.
    if (access(path, F_OK) != 0) ge_get_src_path(path, "*", ext);
    ge_convert_path_case(path);
    ge_strncpy(pgm_channel_path, path, PGM_TEXT_SIZE);
  }
}

// The switch works out which name box and serving button a control belongs to and whether that box
// is to be on; the code after it applies this. Returns 1 for a click it handled and 0 for other
// ids and notifications.
int io_use_button(HWND dialog, int id, int notification) {
  // A double click counts as one more click, so a quick second click toggles the box back.
  const bool click = notification == BN_CLICKED || notification == BN_DOUBLECLICKED;
  const auto toggle = [&](int button) { check(dialog, button, !checked(dialog, button)); };
  int box = kVectorBox, radio = kServeVectors;
  bool on = false;
  bool show_vectors = false;
  switch (id) {
    case kUseVectors:
      if (click) toggle(kUseVectors);
      on = checked(dialog, kUseVectors);
      break;
    case kWriteLog:
      if (click) toggle(kWriteLog);
      // Starting the log anew makes sense only with a log: switching the log off clears that box
      // too, and checking that box, below, switches the log on.
      if (!checked(dialog, kWriteLog)) check(dialog, kLogAnew, false);
      box = kLogBox, radio = kServeLog, on = checked(dialog, kWriteLog);
      break;
    case kLogAnew:
      if (click) toggle(kLogAnew);
      if (checked(dialog, kLogAnew)) check(dialog, kWriteLog, true);
      [[fallthrough]];
    case kServeLog:
      if (!checked(dialog, kWriteLog)) check(dialog, kLogAnew, false);
      box = kLogBox, radio = kServeLog, on = checked(dialog, kWriteLog);
      break;
    case kFromPof: {
      char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", base[PGM_TEXT_SIZE] = "";
      ge_splitpath(pgm_tree_info->file_name.c_str(), nullptr, nullptr, name, ext);
      ge_makepath(base, nullptr, nullptr, name, nullptr);
      // The vector path becomes the programming file's name in the project directory, for vectors
      // held in that file itself.
      ge_get_src_path(pgm_channel_path, base, ext[0] == '.' ? ext + 1 : ext);
      ge_convert_path_case(pgm_channel_path);
      show_vectors = true;
      on = checked(dialog, kUseVectors);
      break;
    }
    case kFromScf:
    case kFromVec:
      io_vector_source(id == kFromScf ? kScfType : kVecType);
      show_vectors = true;
      [[fallthrough]];
    case kServeVectors: on = checked(dialog, kUseVectors); break;
    default: return 0;
  }
  // The new path is put into the box before the focus moves. Leaving a box reads its text back
  // into the path, so an old text still on display would undo the source just picked.
  if (show_vectors) {
    pgm_dialog_edit = kVectorBox;
    io_display_current_path(dialog, pgm_channel_path);
    io_focus_served(dialog, kVectorBox);
  }
  if (!click) return 0;
  // Removes the selection before the box is disabled, so no marked text stays in a grey box.
  if (!on) SendDlgItemMessage(dialog, box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  // Enabling has to come before io_focus_served, which passes over disabled boxes.
  enable(dialog, box, on);
  if (on) io_focus_served(dialog, box);
  if (on) {
    check(dialog, kServeVectors, false);
    check(dialog, kServeLog, false);
  }
  check(dialog, radio, true);
  enable(dialog, radio, on);
  // Runs after the box and the serving buttons are settled, since it reads both to decide on the
  // lists.
  io_dir_file_enable(dialog);
  return 1;
}

void io_initdialog(HWND dialog) {
  // Starts as true so that the first call of io_dir_file_enable that wants the lists off really
  // disables them; with false it would take them as off already.
  pgm_listboxes_enabled = true;
  pgm_dialog_edit = 0;
  pgm_dialog_focus = 0;
  ge_load_file_dir_bitmaps(pgm_current_instance);
  ge_fillin_DriveList(dialog, PGM_ID_DRIVES);
  // The dialog works on copies, so Cancel leaves the vector and log settings in force untouched.
  ge_strncpy(pgm_channel_path, pgm_scf_name, PGM_TEXT_SIZE);
  ge_strncpy(pgm_dialog_file, pgm_logfile_name, PGM_TEXT_SIZE);
  io_setup_path(pgm_channel_path, kScfType);
  io_setup_path(pgm_dialog_file, kLogType);
  char project[PGM_TEXT_SIZE] = "";
  // The lists open on the project directory, and no box is served yet while pgm_dialog_edit is 0.
  ge_get_src_path(project, "*", "*");
  io_display_current_path(dialog, project);
  check(dialog, kUseVectors, pgm_scf_loaded != 0);
  enable(dialog, kVectorBox, pgm_scf_loaded != 0);
  enable(dialog, kFromPof, pgm_pof_has_vectors != 0);
  int source = kFromScf;
  // Without loaded vectors the programming file is the source if it holds some, else type 23. With
  // loaded vectors the extension decides; the programming file counts only when its own vectors
  // are loaded and the name has the extension of type 14 or 55. Whatever fits nowhere falls back
  // to type 23.
  if (!pgm_scf_loaded || pgm_scf_name[0] == '\0') {
    source = pgm_pof_has_vectors ? kFromPof : kFromScf;
  } else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(kScfType))) {
    source = kFromScf;
  } else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(kVecType))) {
    source = kFromVec;
    io_setup_path(pgm_channel_path, kVecType);
  } else if (!pgm_pof_has_vectors || !pgm_pof_vectors_loaded) {
    source = kFromScf;
  } else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(14))) {
    source = kFromPof;
  } else if (!pgm_has_ext(pgm_scf_name, ge_get_file_ext(55))) {
    source = kFromScf;
  } else {
    source = kFromPof;
  }
  for (int id : {kFromScf, kFromVec, kFromPof}) check(dialog, id, id == source);
  check(dialog, kWriteLog, pgm_logfile_on != 0);
  enable(dialog, kLogBox, pgm_logfile_on != 0);
  check(dialog, kServeVectors, false);
  check(dialog, kServeLog, false);
  io_set_focus(dialog, kVectorBox, false);
  // Gaining the focus checked this button regardless, so it is set again to follow the vector
  // check box, and the lists are then brought into line.
  check(dialog, kServeVectors, checked(dialog, kUseVectors));
  io_dir_file_enable(dialog);
}

// The checks of OK: 0 accepts, 1 keeps the dialog open, 2 ends it unchanged.
int io_ok_for_ok(HWND dialog) {
  // The vectors are tested before the log is touched, so a vector file that does not open leaves
  // an existing log as it was.
  if (checked(dialog, kUseVectors)) {
    // Opened just to prove that it can be read. A name with wildcards is refused without a
    // message; the focus goes back to the box.
    std::FILE* f = wildcard(pgm_channel_path) ? nullptr : std::fopen(pgm_channel_path, "rb");
    if (f == nullptr) {
      if (!wildcard(pgm_channel_path)) pgm_message(PGM_S_CANT_OPEN, pgm_channel_path);
      io_focus_served(dialog, kVectorBox);
      return 1;
    }
    std::fclose(f);
  }
  if (checked(dialog, kWriteLog)) {
    // Any answer but GE_SAVE_GO_AHEAD is handed on as the return value, which is how a 2 can reach
    // io_dialog and close the dialog.
    int answer = ge_ok_to_save_file(pgm_dialog_file, 1);
    // A file that is there and is not a log of ours is the user's: it is
    // replaced, or written into, only when the user says so.
    const bool anew = checked(dialog, kLogAnew);
    if (answer == GE_SAVE_GO_AHEAD && !wildcard(pgm_dialog_file) && !pgm_is_logfile(pgm_dialog_file) &&
        !pgm_get_y_n_response(anew ? kReplaceOtherFile : kAppendToOtherFile, pgm_dialog_file))
      answer = 1;
    if (answer == GE_SAVE_GO_AHEAD && anew) {
      // Empties the file here, after all questions are answered, while a failure can still keep
      // the dialog open for another name.
      std::FILE* f = std::fopen(pgm_dialog_file, "w+");
      if (f == nullptr) {
        pgm_message(PGM_S_CANT_OPEN, pgm_dialog_file);
        answer = 1;
      } else {
        std::fclose(f);
      }
    }
    if (answer != GE_SAVE_GO_AHEAD) {
      io_focus_served(dialog, kLogBox);
      return answer;
    }
  }
  return 0;
}

// Carries out what io_ok_for_ok accepted. The check boxes are read first, then the dialog is ended
// before the vectors are set up and the log is opened.
void io_dlg_ok(HWND dialog) {
  const bool use_vectors = checked(dialog, kUseVectors);
  const bool log = checked(dialog, kWriteLog);
  const bool anew = checked(dialog, kLogAnew);
  EndDialog(dialog, 1);
  if (!use_vectors) {
    // Only the flag is dropped; the name stays in pgm_scf_name and is offered again when the
    // dialog next opens.
    pgm_scf_loaded = 0;
  } else if (!pgm_scf_loaded || ge_strcmp_paths(pgm_channel_path, pgm_scf_name) != 0) {
    ge_strncpy(pgm_scf_name, pgm_channel_path, PGM_TEXT_SIZE);
    pgm_setup_for_test();
  }
  if (log) {
    pgm_open_logfile(pgm_dialog_file, anew ? 1 : 0);
    ge_convert_path_case(pgm_dialog_file);
    ge_put_cfg("PROGRAMMER_LOG", pgm_dialog_file);
  } else if (pgm_logfile_on) {
    pgm_logfile_on = 0;
    ge_put_cfg("PROGRAMMER_LOG", "OFF");
  }
  pgm_enable_buttons();
}

// The served box's text read into its path, as a file is picked in the list.
void io_set_edit_text(HWND dialog, const char* name) {
  if (pgm_dialog_edit == 0) return;
  SetDlgItemText(dialog, pgm_dialog_edit, name);
  ge_construct_dlg_path(dialog, io_path_of(pgm_dialog_edit), pgm_dialog_edit, io_ext_of(pgm_dialog_edit));
}

// A change of directory or drive is handled by the library calls, which take the pattern on
// display so that the file list keeps its filter.
void io_dir_list(HWND dialog, int id, int code) {
  char pattern[PGM_TEXT_SIZE + 1] = "";
  GetDlgItemText(dialog, kPatternText, pattern, sizeof pattern);
  if (id == kDirList) ge_process_dir_list(dialog, kDirList, kFileList, PGM_ID_DRIVES, kDirText, code, pattern);
  else ge_process_drive_list(dialog, kDirList, kFileList, PGM_ID_DRIVES, kDirText, pattern, code);
  // After a double click the served box's path is rebuilt against the new directory, and both
  // boxes are redrawn because their short forms may have changed.
  if (id == kDirList && code == LBN_DBLCLK && pgm_dialog_edit != 0) {
    char* path = io_path_of(pgm_dialog_edit);
    ge_construct_dlg_path(dialog, path, pgm_dialog_edit, io_ext_of(pgm_dialog_edit));
    io_display_current_path(dialog, path);
    io_select_text(dialog, pgm_dialog_edit);
  }
}

// A single click copies the name into the served box. A double click needs no copy of its own,
// since its first click already selected the file, and goes straight to OK.
void io_file_list(HWND dialog, int code) {
  if (code == LBN_SELCHANGE) {
    char name[PGM_TEXT_SIZE] = "";
    ge_DlgDirSelectEx(dialog, name, PGM_TEXT_SIZE, kFileList);
    io_set_edit_text(dialog, name);
  } else if (code == LBN_DBLCLK) {
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  } else if (code == LBN_SETFOCUS) {
    io_set_focus(dialog, kFileList, false);
  }
}

std::intptr_t io_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      pgm_center_window(dialog);
      io_initdialog(dialog);
      return FALSE;  // the focus is set
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (wparam == kDirList) ge_process_ownerdraw_directory_list(dialog, kDirList, draw);
      else if (wparam == PGM_ID_DRIVES) ge_process_ownerdraw_drive_list(dialog, PGM_ID_DRIVES, draw);
      return TRUE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
  }
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDOK: {
      // Makes the name box that was in use store its typed text first; io_ok_for_ok tests the
      // paths and not the boxes.
      io_set_focus(dialog, IDOK, false);
      const int r = io_ok_for_ok(dialog);
      // On 1 nothing is ended: io_ok_for_ok has put the focus back on the box to correct.
      if (r == 0) io_dlg_ok(dialog);
      else if (r == 2) EndDialog(dialog, 0);
      return TRUE;
    }
    case IDCANCEL:
      io_set_focus(dialog, IDCANCEL, false);
      EndDialog(dialog, 0);
      return TRUE;
    case kVectorBox:
    case kLogBox:
      if (code == EN_SETFOCUS) io_set_focus(dialog, id, true);
      return TRUE;
    case PGM_ID_DRIVES:
    case kDirList: io_dir_list(dialog, id, code); return TRUE;
    case kFileList: io_file_list(dialog, code); return TRUE;
    default: return io_use_button(dialog, id, code) != 0 ? TRUE : FALSE;
  }
}

// ---- Success notice -------------------------------------------------------------------------

std::intptr_t success_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      pgm_center_window(dialog);
      char title[64];
      std::snprintf(title, sizeof title, "%s - %s", "Quellis", "Programmer");
      SetWindowText(dialog, title);
      SetDlgItemText(dialog, PGM_ID_SUCCESS_TEXT, pgm_text_buffer);
      pgm_success_dialog = dialog;
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      // BeginPaint and EndPaint run even if no icon can be drawn; without them the window stays
      // invalid and WM_PAINT keeps coming.
      HDC dc = BeginPaint(dialog, &ps);
      if (dc != nullptr) DrawIcon(dc, 15, 15, LoadIcon(nullptr, IDI_ASTERISK));
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 1);
        pgm_success_dialog = nullptr;
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// ---- Report information -------------------------------------------------------------------

struct report_field {
  int id;
  const char* key;
};
// One table serves both filling and storing, so a new field needs a line here and a control in the
// template.
const report_field kReportFields[] = {{PGM_ID_RPT_OPERATOR, "PGM_RPT_OPERATOR"},
                                      {PGM_ID_RPT_LOT, "PGM_RPT_LOT_NUMBER"},
                                      {PGM_ID_RPT_STATION, "PGM_RPT_STATION"},
                                      {PGM_ID_RPT_CUSTOMER, "PGM_RPT_CUSTOMER"},
                                      {PGM_ID_RPT_COMMENT, "PGM_RPT_COMMENT"}};

std::intptr_t report_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    pgm_center_window(dialog);
    for (const report_field& f : kReportFields) {
      // A key that is not set leaves the template's own text in the box.
      const char* v = ge_get_cfg(f.key);
      if (v != nullptr) SetDlgItemText(dialog, f.id, v);
    }
    select_all(dialog, PGM_ID_RPT_OPERATOR);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    // Each field is stored on OK, empty ones included, cut to 1023 characters.
    for (const report_field& f : kReportFields) ge_put_cfg(f.key, text_of(dialog, f.id, 1024).c_str());
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

// ---- Optional verifies -------------------------------------------------------------------------

std::intptr_t optional_verify_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    pgm_center_window(dialog);
    check(dialog, PGM_ID_OV_BLANK, !pgm_skip_blank_check);
    check(dialog, PGM_ID_OV_CHALLENGE, !pgm_skip_challenge_verify);
    check(dialog, PGM_ID_OV_FINAL, !pgm_skip_final_verify);
    check(dialog, PGM_ID_OV_TEST, pgm_auto_test != 0);
    // While the Programmer is active the settings can be looked at but not changed: OK is disabled
    // as well, and Cancel remains.
    if (pgm_active)
      for (int id : {PGM_ID_OV_BLANK, PGM_ID_OV_CHALLENGE, PGM_ID_OV_FINAL, PGM_ID_OV_TEST, IDOK}) enable(dialog, id, false);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    struct sw {
      int id;
      int* global;
      const char* key;
      bool skip;  // the global says the step is left out
    };
    const sw switches[] = {{PGM_ID_OV_BLANK, &pgm_skip_blank_check, "PGM_SKIP_BLANK_CHECK", true},
                           {PGM_ID_OV_CHALLENGE, &pgm_skip_challenge_verify, "PGM_SKIP_CHALLENGE_VERIFY", true},
                           {PGM_ID_OV_FINAL, &pgm_skip_final_verify, "PGM_SKIP_FINAL_VERIFY", true},
                           {PGM_ID_OV_TEST, &pgm_auto_test, "PROGRAMMER_TESTING", false}};
    for (const sw& s : switches) {
      // Clearing the blank check box gives !0 = 1, so pgm_skip_blank_check becomes 1 and its key
      // ON; checking the test box gives 1 directly.
      const int value = s.skip ? !checked(dialog, s.id) : checked(dialog, s.id);
      // Compared as on or off, so a switch the user did not change writes no setting.
      if (value != (*s.global != 0)) {
        *s.global = value;
        ge_put_cfg(s.key, value ? "ON" : "OFF");
      }
    }
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

// ---- Save as ---------------------------------------------------------------------------------

char pgm_dialog_ext[8] = "";

std::string filter_text() {
  const char* e = pgm_dialog_ext[0] == '.' ? pgm_dialog_ext + 1 : pgm_dialog_ext;
  return std::string("*.") + e;
}

// Takes the directory from pgm_dialog_file and ignores its name, so that path may hold a pattern
// at this point.
void list_files(HWND dialog) {
  char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "", pattern[PGM_TEXT_SIZE] = "";
  ge_splitpath(pgm_dialog_file, drive, dir, nullptr, nullptr);
  ge_makepath(pattern, drive, dir, "*", pgm_dialog_ext);
  ge_DlgDirList(dialog, pattern, PGM_ID_SA_FILES, PGM_ID_SA_DIR_TEXT, GE_LIST_FILES);
  SetDlgItemText(dialog, PGM_ID_SA_FILTER, filter_text().c_str());
}

// Proposes the loaded file's name in the project directory, not in the directory it came from.
// Without a loaded name the project's name is used, and type 14's extension when there is none.
void save_as_init(HWND dialog) {
  ge_load_file_dir_bitmaps(pgm_current_instance);
  ge_fillin_DriveList(dialog, PGM_ID_DRIVES);
  char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "";
  ge_splitpath(pgm_tree_info->file_name.c_str(), nullptr, nullptr, name, ext);
  if (name[0] == '\0') ge_strncpy(name, pgm_project_name, 256);
  if (ext[0] == '\0') ge_strncpy(ext, ge_get_file_ext(14), 6);
  ge_get_src_path(pgm_dialog_file, name, ext[0] == '.' ? ext + 1 : ext);
  ge_convert_path_case(pgm_dialog_file);
  ge_strncpy(pgm_dialog_ext, ge_get_file_ext(14), sizeof pgm_dialog_ext);
  // Type 14 is added first, so selection 0 agrees with pgm_dialog_ext as long as the template's
  // combo box does not sort.
  for (int type : {14, 55}) {
    const std::string entry = std::string(".") + ge_get_file_ext(type);
    SendDlgItemMessage(dialog, PGM_ID_SA_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  SendDlgItemMessage(dialog, PGM_ID_SA_TYPE, CB_SETCURSEL, 0, 0);
  // The vector controls are of use only with loaded vectors and are disabled otherwise. A vector
  // file whose directory equals the project's is shown by name and extension, any other with its
  // full path.
  if (pgm_scf_loaded) {
    char project[PGM_TEXT_SIZE] = "", scf_dir[PGM_TEXT_SIZE] = "", scf_name[PGM_TEXT_SIZE] = "", scf_ext[64] = "";
    ge_get_src_path(project, "", "");
    char pdrive[8] = "", pdir[PGM_TEXT_SIZE] = "", sdrive[8] = "";
    ge_splitpath(project, pdrive, pdir, nullptr, nullptr);
    ge_splitpath(pgm_scf_name, sdrive, scf_dir, scf_name, scf_ext);
    std::string shown = pgm_scf_name;
    if (strncasecmp(pdir, scf_dir, 1024) == 0) shown = std::string(scf_name) + scf_ext;
    SetDlgItemText(dialog, PGM_ID_SA_SCF, shown.c_str());
  } else {
    for (int id : {PGM_ID_SA_GROUP2, PGM_ID_SA_VECTORS, PGM_ID_SA_GROUP1, PGM_ID_SA_SCF}) enable(dialog, id, false);
  }
  SetDlgItemText(dialog, PGM_ID_SA_NAME, pgm_dialog_file);
  // Reads the box back into pgm_dialog_file, so the path already has the form that save_as_ok will
  // give it.
  ge_construct_dlg_path(dialog, pgm_dialog_file, PGM_ID_SA_NAME, pgm_dialog_ext);
  char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "", dirpath[PGM_TEXT_SIZE] = "";
  ge_splitpath(pgm_dialog_file, drive, dir, nullptr, nullptr);
  ge_makepath(dirpath, drive, dir, nullptr, nullptr);
  ge_DlgDirDriveList(dialog, dirpath, PGM_ID_SA_DIRS, PGM_ID_DRIVES);
  // Comes after the path is settled, since list_files takes its directory from there.
  list_files(dialog);
  select_all(dialog, PGM_ID_SA_NAME);
}

// Returns false to keep the dialog open when the file may not be written. An abort during writing
// still returns true, so the dialog closes in that case too.
bool save_as_ok(HWND dialog) {
  // The name box is what counts: the path is rebuilt from it here, whatever the lists or the type
  // box left in pgm_dialog_file.
  ge_construct_dlg_path(dialog, pgm_dialog_file, PGM_ID_SA_NAME, pgm_dialog_ext);
  ge_display_dlg_path(dialog, pgm_dialog_file, PGM_ID_SA_NAME, PGM_ID_SA_DIR_TEXT, PGM_ID_SA_DIRS, PGM_ID_SA_FILES,
                      PGM_ID_SA_FILTER);
  if (ge_ok_to_save_file(pgm_dialog_file, 0) != GE_SAVE_GO_AHEAD) {
    select_all(dialog, PGM_ID_SA_NAME);
    return false;
  }
  try {
    pgm_write_object_file(pgm_dialog_file, checked(dialog, PGM_ID_SA_VECTORS) ? 1 : 0);
  } catch (const struct pgm_abort&) {
  }
  return true;
}

std::intptr_t save_as_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      pgm_center_window(dialog);
      save_as_init(dialog);
      // FALSE keeps the dialog manager from moving the focus that select_all has just set.
      return FALSE;
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (wparam == PGM_ID_SA_DIRS) ge_process_ownerdraw_directory_list(dialog, PGM_ID_SA_DIRS, draw);
      else if (wparam == PGM_ID_DRIVES) ge_process_ownerdraw_drive_list(dialog, PGM_ID_DRIVES, draw);
      return FALSE;
    }
    case WM_COMMAND: break;
    default: return FALSE;
  }
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      if (save_as_ok(dialog)) EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case PGM_ID_DRIVES:
    case PGM_ID_SA_DIRS: {
      const std::string filter = text_of(dialog, PGM_ID_SA_FILTER);
      // The two library calls take the filter and the notification code in opposite order.
      if (id == PGM_ID_DRIVES)
        ge_process_drive_list(dialog, PGM_ID_SA_DIRS, PGM_ID_SA_FILES, PGM_ID_DRIVES, PGM_ID_SA_DIR_TEXT, filter.c_str(), code);
      else
        ge_process_dir_list(dialog, PGM_ID_SA_DIRS, PGM_ID_SA_FILES, PGM_ID_DRIVES, PGM_ID_SA_DIR_TEXT, code, filter.c_str());
      return FALSE;
    }
    case PGM_ID_SA_FILES:
      // Only the name box changes; the full path follows when OK rebuilds it.
      if (code == LBN_SELCHANGE) {
        char name[PGM_TEXT_SIZE] = "";
        ge_DlgDirSelectEx(dialog, name, PGM_TEXT_SIZE, PGM_ID_SA_FILES);
        SetDlgItemText(dialog, PGM_ID_SA_NAME, name);
        return TRUE;
      }
      if (code == LBN_DBLCLK) {
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
      }
      // The mark goes when the list loses the focus, so a later click on the same file counts as a
      // change again.
      if (code == LBN_KILLFOCUS) {
        SendDlgItemMessage(dialog, PGM_ID_SA_FILES, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return TRUE;
      }
      return FALSE;
    case PGM_ID_SA_TYPE:
      if (code == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessage(dialog, PGM_ID_SA_TYPE, CB_GETCURSEL, 0, 0);
        char entry[16] = "";
        if (index >= 0) SendDlgItemMessage(dialog, PGM_ID_SA_TYPE, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry));
        // The entry brings its leading dot along.
        ge_strncpy(pgm_dialog_ext, entry, sizeof pgm_dialog_ext);
        char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "";
        ge_splitpath(pgm_dialog_file, drive, dir, nullptr, nullptr);
        // The name becomes a pattern for listing the new type's files. The name box keeps its
        // text, from which OK makes the path again.
        ge_makepath(pgm_dialog_file, drive, dir, "*", pgm_dialog_ext);
        ge_convert_path_case(pgm_dialog_file);
        list_files(dialog);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void pgm_inputs_outputs() { ge_dialog_box(pgm_current_instance, "PGM_INPUTS_OUTPUTS", pgm_child_window, io_dialog); }

void pgm_hardware_setup() {
  phm_hw_setup(&pgm_driver_info);
  pgm_check_test_hardware();
  // Chain mode needs hardware 13. If the setup chose something else the mode is switched off, the
  // security bit returns from the chain's combined value to that of the one loaded device, and the
  // pass and fail counts start from zero.
  if (pgm_multi_device_mode && pgm_hardware_box != 13) {
    pgm_multi_device_mode = 0;
    ge_put_cfg("MULTI_DEVICE_JTAG", "OFF");
    pgm_security_bit = pgm_tree_info->security_bit ? 1 : 0;
    if (pgm_security_checkbox != nullptr) SendMessage(pgm_security_checkbox, BM_SETCHECK, pgm_security_bit, 0);
    pgm_pass_count = pgm_fail_count = 0;
    if (pgm_child_window != nullptr) {
      InvalidateRect(pgm_child_window, nullptr, TRUE);
      UpdateWindow(pgm_child_window);
    }
  }
  // Done on each setup, not just when the mode changed, because a switch to hardware 13 has to
  // enable the menu item.
  HMENU menu = pgm_mdi_frame_window != nullptr ? GetMenu(pgm_mdi_frame_window) : nullptr;
  if (menu != nullptr) {
    CheckMenuItem(menu, PGM_CMD_MULTI_DEVICE_JTAG, MF_BYCOMMAND | (pgm_multi_device_mode ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(menu, PGM_CMD_MULTI_DEVICE_JTAG, MF_BYCOMMAND | (pgm_hardware_box == 13 ? MF_ENABLED : MF_GRAYED));
  }
  pgm_set_part_type();
}

// Beeps, shows the notice and then writes the log. A message whose text cannot be fetched skips
// the notice but is still logged. The id is returned unchanged.
msg_id pgm_success_message(msg_id id, ...) {
  if (pgm_sound) MessageBeep(0);
  va_list args;
  va_start(args, id);
  va_list copy;
  // msg_vget_text_msg uses up args, so the log gets its own copy of the list, made before that
  // call.
  va_copy(copy, args);
  char text[256] = "";
  if (msg_vget_text_msg(pgm_message_handle, text, sizeof text, id, args) == 0) {
    char name[256] = "";
    // The message's name is set for the help while the notice is up and is taken back afterwards;
    // the text without names goes to the dialog.
    msg_get_msg_name(name, text);
    msg_strip_msg_names(pgm_text_buffer, text);
    hlp_set_msg_name_for_dialog_box(name);
    // The LED is set before the dialog, which holds this method until the user closes it. A driver
    // without a setup entry is passed over.
    if (pgm_hardware_box == 13 && pgm_driver.setup != nullptr) pgm_driver.setup(PGD_SETUP_LED, 2, nullptr);
    ge_dialog_box(pgm_current_instance, "PGM_SUCCESS_DIALOG", pgm_child_window, success_dialog);
    hlp_set_msg_name_for_dialog_box(nullptr);
  }
  if (pgm_logfile_on) pgm_log_vprintf(id, copy);
  va_end(copy);
  va_end(args);
  return id;
}

void pgm_get_report_info() { ge_dialog_box(pgm_current_instance, "PGM_REPORT_INFO", pgm_child_window, report_dialog); }
void pgm_save_pof(HWND owner) { ge_dialog_box(pgm_current_instance, "PGM_SAVE_AS", owner, save_as_dialog); }
void pgm_set_optional_verify() {
  ge_dialog_box(pgm_current_instance, "PGM_OPTIONAL_VERIFY", pgm_child_window, optional_verify_dialog);
}
