// The Programmer's smaller dialogs: the test-vector and log inputs and
// outputs, the hardware setup, the success notice, the report information,
// the save-as dialog and the optional verifies.

#include <strings.h>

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

HWND pgm_success_dialog = nullptr;

namespace {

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

char io_vector_path[PGM_TEXT_SIZE] = "";
char io_log_path[PGM_TEXT_SIZE] = "";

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
    ge_get_src_path(out, base, ext[0] == '.' ? ext + 1 : ext);
  }
  ge_convert_path_case(out);
  ge_strncpy(path, out, PGM_TEXT_SIZE);
}

void io_vector_source(HWND dialog, int type) {
  if (!pgm_has_ext(io_vector_path, ge_get_file_ext(type))) {
    char path[PGM_TEXT_SIZE] = "";
    if (ge_get_src_path(path, pgm_project_name, ge_get_file_ext(type)) != 0) ge_get_src_path(path, "*", ge_get_file_ext(type));
    ge_strncpy(io_vector_path, path, PGM_TEXT_SIZE);
  }
  SetDlgItemText(dialog, 17930, io_vector_path);
}

// The name box the directory and file lists serve (17930, 17931 or 0).
int io_served = 0;

void io_lists_enable(HWND dialog) {
  const bool on = io_served != 0 && (checked(dialog, 17936) || checked(dialog, 17937));
  for (int id : {17933, 17932, PGM_ID_DRIVES, 17928, 17929}) enable(dialog, id, on);
}

// The lists serve a name box: its radio button checked, the lists showing
// its path.
void io_serve(HWND dialog, int box) {
  io_served = box;
  check(dialog, 17936, box == 17930);
  check(dialog, 17937, box == 17931);
  const char* path = box == 17930 ? io_vector_path : io_log_path;
  if (box != 0) ge_display_dlg_path(dialog, path, box, 17928, 17933, 17932, 17929);
  io_lists_enable(dialog);
}

// A name box left: its text read back into its path, with its extension.
void io_read_box(HWND dialog, int box) {
  if (box == 17930) ge_construct_dlg_path(dialog, io_vector_path, 17930, ge_get_file_ext(23));
  else if (box == 17931) ge_construct_dlg_path(dialog, io_log_path, 17931, ge_get_file_ext(13));
}

void io_init(HWND dialog) {
  ge_load_file_dir_bitmaps(pgm_current_instance);
  ge_fillin_DriveList(dialog, PGM_ID_DRIVES);
  ge_strncpy(io_vector_path, pgm_scf_name, PGM_TEXT_SIZE);
  ge_strncpy(io_log_path, pgm_logfile_name, PGM_TEXT_SIZE);
  io_setup_path(io_vector_path, 23);
  io_setup_path(io_log_path, 13);
  char project[PGM_TEXT_SIZE] = "";
  ge_get_src_path(project, "*", "*");
  ge_display_dlg_path(dialog, project, 17930, 17928, 17933, 17932, 17929);
  check(dialog, 17941, pgm_scf_loaded != 0);
  enable(dialog, 17930, pgm_scf_loaded != 0);
  enable(dialog, 17956, pgm_pof_has_vectors != 0);
  int source = 17938;
  if (!pgm_scf_loaded || pgm_scf_name[0] == '\0') source = pgm_pof_has_vectors ? 17956 : 17938;
  else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(23))) source = 17938;
  else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(22))) {
    source = 17939;
    io_setup_path(io_vector_path, 22);
  } else if (!pgm_pof_has_vectors || !pgm_pof_vectors_loaded) source = 17938;
  else if (pgm_has_ext(pgm_scf_name, ge_get_file_ext(14))) source = 17956;
  else if (!pgm_has_ext(pgm_scf_name, ge_get_file_ext(55))) source = 17938;
  else source = 17956;
  CheckRadioButton(dialog, 17938, 17956, source);
  check(dialog, 17938, source == 17938);
  check(dialog, 17939, source == 17939);
  check(dialog, 17956, source == 17956);
  SetDlgItemText(dialog, 17930, io_vector_path);
  SetDlgItemText(dialog, 17931, io_log_path);
  check(dialog, 17942, pgm_logfile_on != 0);
  enable(dialog, 17931, pgm_logfile_on != 0);
  io_served = 17930;
  check(dialog, 17937, false);
  check(dialog, 17936, checked(dialog, 17941));
  io_lists_enable(dialog);
}

int io_ok_for_ok(HWND dialog) {
  io_read_box(dialog, 17930);
  io_read_box(dialog, 17931);
  if (checked(dialog, 17941)) {
    std::FILE* f = wildcard(io_vector_path) ? nullptr : std::fopen(io_vector_path, "rb");
    if (f == nullptr) {
      if (!wildcard(io_vector_path)) pgm_message(PGM_S_CANT_OPEN, io_vector_path);
      select_all(dialog, 17930);
      return 1;
    }
    std::fclose(f);
  }
  if (checked(dialog, 17942)) {
    const int answer = ge_ok_to_save_file(io_log_path, 1);
    if (answer == GE_SAVE_GO_AHEAD && checked(dialog, 17940)) {
      std::FILE* f = std::fopen(io_log_path, "w+");
      if (f == nullptr) {
        pgm_message(PGM_S_CANT_OPEN, io_log_path);
        return 1;
      }
      std::fclose(f);
    }
    if (answer != GE_SAVE_GO_AHEAD) {
      select_all(dialog, 17931);
      return answer;
    }
  }
  return 0;
}

void io_accept(HWND dialog) {
  const bool use_vectors = checked(dialog, 17941);
  const bool log = checked(dialog, 17942);
  const bool anew = checked(dialog, 17940);
  EndDialog(dialog, 1);
  if (!use_vectors) {
    pgm_scf_loaded = 0;
  } else if (!pgm_scf_loaded || ge_strcmp_paths(io_vector_path, pgm_scf_name) != 0) {
    ge_strncpy(pgm_scf_name, io_vector_path, PGM_TEXT_SIZE);
    pgm_setup_for_test();
  }
  if (log) {
    pgm_open_logfile(io_log_path, anew ? 1 : 0);
    ge_convert_path_case(io_log_path);
    ge_put_cfg("PROGRAMMER_LOG", io_log_path);
  } else if (pgm_logfile_on) {
    pgm_logfile_on = 0;
    ge_put_cfg("PROGRAMMER_LOG", "OFF");
  }
  pgm_enable_buttons();
}

std::intptr_t io_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      pgm_center_window(dialog);
      io_init(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (wparam == 17933) ge_process_ownerdraw_directory_list(dialog, 17933, draw);
      else if (wparam == PGM_ID_DRIVES) ge_process_ownerdraw_drive_list(dialog, PGM_ID_DRIVES, draw);
      return TRUE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
  }
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  const bool click = code == BN_CLICKED || code == BN_DOUBLECLICKED;
  switch (id) {
    case IDOK: {
      const int r = io_ok_for_ok(dialog);
      if (r == 0) io_accept(dialog);
      else if (r == 2) EndDialog(dialog, 0);
      return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case 17941:
      if (click) {
        check(dialog, 17941, !checked(dialog, 17941));
        enable(dialog, 17930, checked(dialog, 17941));
        io_serve(dialog, checked(dialog, 17941) ? 17930 : 0);
      }
      return TRUE;
    case 17936:
      if (click) io_serve(dialog, 17930);
      return TRUE;
    case 17937:
      if (click) {
        if (!checked(dialog, 17942)) check(dialog, 17940, false);
        io_serve(dialog, 17931);
      }
      return TRUE;
    case 17930:
    case 17931:
      if (code == EN_SETFOCUS) io_serve(dialog, id);
      else if (code == EN_KILLFOCUS) io_read_box(dialog, id);
      return TRUE;
    case 17942:
      if (click) {
        check(dialog, 17942, !checked(dialog, 17942));
        if (!checked(dialog, 17942)) check(dialog, 17940, false);
        enable(dialog, 17931, checked(dialog, 17942));
        if (checked(dialog, 17942)) io_serve(dialog, 17931);
      }
      return TRUE;
    case 17940:
      if (click) {
        check(dialog, 17940, !checked(dialog, 17940));
        if (checked(dialog, 17940)) check(dialog, 17942, true);
        enable(dialog, 17931, checked(dialog, 17942));
        io_serve(dialog, 17931);
      }
      return TRUE;
    case 17938: if (click) io_vector_source(dialog, 23); return TRUE;
    case 17939: if (click) io_vector_source(dialog, 22); return TRUE;
    case 17956:
      if (click) {
        char name[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "", base[PGM_TEXT_SIZE] = "";
        ge_splitpath(pgm_tree_info->file_name.c_str(), nullptr, nullptr, name, ext);
        ge_makepath(base, nullptr, nullptr, name, nullptr);
        ge_get_src_path(io_vector_path, base, ext[0] == '.' ? ext + 1 : ext);
        SetDlgItemText(dialog, 17930, io_vector_path);
      }
      return TRUE;
    case PGM_ID_DRIVES:
    case 17933: {
      const std::string pattern = text_of(dialog, 17929);
      if (id == 17933) ge_process_dir_list(dialog, 17933, 17932, PGM_ID_DRIVES, 17928, code, pattern.c_str());
      else ge_process_drive_list(dialog, 17933, 17932, PGM_ID_DRIVES, 17928, pattern.c_str(), code);
      return TRUE;
    }
    case 17932:
      if (code == LBN_SELCHANGE) {
        char name[PGM_TEXT_SIZE] = "";
        ge_DlgDirSelectEx(dialog, name, PGM_TEXT_SIZE, 17932);
        if (io_served != 0) {
          SetDlgItemText(dialog, io_served, name);
          io_read_box(dialog, io_served);
        }
      } else if (code == LBN_DBLCLK) {
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
      }
      return TRUE;
    default: return FALSE;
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
const report_field kReportFields[] = {{PGM_ID_RPT_OPERATOR, "PGM_RPT_OPERATOR"},
                                      {PGM_ID_RPT_LOT, "PGM_RPT_LOT_NUMBER"},
                                      {PGM_ID_RPT_STATION, "PGM_RPT_STATION"},
                                      {PGM_ID_RPT_CUSTOMER, "PGM_RPT_CUSTOMER"},
                                      {PGM_ID_RPT_COMMENT, "PGM_RPT_COMMENT"}};

std::intptr_t report_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    pgm_center_window(dialog);
    for (const report_field& f : kReportFields) {
      const char* v = ge_get_cfg(f.key);
      if (v != nullptr) SetDlgItemText(dialog, f.id, v);
    }
    select_all(dialog, PGM_ID_RPT_OPERATOR);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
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
      const int value = s.skip ? !checked(dialog, s.id) : checked(dialog, s.id);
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

char pgm_dialog_file[PGM_TEXT_SIZE] = "";
char pgm_dialog_ext[8] = "";

std::string filter_text() {
  const char* e = pgm_dialog_ext[0] == '.' ? pgm_dialog_ext + 1 : pgm_dialog_ext;
  return std::string("*.") + e;
}

void list_files(HWND dialog) {
  char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "", pattern[PGM_TEXT_SIZE] = "";
  ge_splitpath(pgm_dialog_file, drive, dir, nullptr, nullptr);
  ge_makepath(pattern, drive, dir, "*", pgm_dialog_ext);
  ge_DlgDirList(dialog, pattern, PGM_ID_SA_FILES, PGM_ID_SA_DIR_TEXT, GE_LIST_FILES);
  SetDlgItemText(dialog, PGM_ID_SA_FILTER, filter_text().c_str());
}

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
  for (int type : {14, 55}) {
    const std::string entry = std::string(".") + ge_get_file_ext(type);
    SendDlgItemMessage(dialog, PGM_ID_SA_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  SendDlgItemMessage(dialog, PGM_ID_SA_TYPE, CB_SETCURSEL, 0, 0);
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
  ge_construct_dlg_path(dialog, pgm_dialog_file, PGM_ID_SA_NAME, pgm_dialog_ext);
  char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "", dirpath[PGM_TEXT_SIZE] = "";
  ge_splitpath(pgm_dialog_file, drive, dir, nullptr, nullptr);
  ge_makepath(dirpath, drive, dir, nullptr, nullptr);
  ge_DlgDirDriveList(dialog, dirpath, PGM_ID_SA_DIRS, PGM_ID_DRIVES);
  list_files(dialog);
  select_all(dialog, PGM_ID_SA_NAME);
}

bool save_as_ok(HWND dialog) {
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
      if (id == PGM_ID_DRIVES)
        ge_process_drive_list(dialog, PGM_ID_SA_DIRS, PGM_ID_SA_FILES, PGM_ID_DRIVES, PGM_ID_SA_DIR_TEXT, filter.c_str(), code);
      else
        ge_process_dir_list(dialog, PGM_ID_SA_DIRS, PGM_ID_SA_FILES, PGM_ID_DRIVES, PGM_ID_SA_DIR_TEXT, code, filter.c_str());
      return FALSE;
    }
    case PGM_ID_SA_FILES:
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
        ge_strncpy(pgm_dialog_ext, entry, sizeof pgm_dialog_ext);
        char drive[PGM_TEXT_SIZE] = "", dir[PGM_TEXT_SIZE] = "";
        ge_splitpath(pgm_dialog_file, drive, dir, nullptr, nullptr);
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
  HMENU menu = pgm_mdi_frame_window != nullptr ? GetMenu(pgm_mdi_frame_window) : nullptr;
  if (menu != nullptr) {
    CheckMenuItem(menu, PGM_CMD_MULTI_DEVICE_JTAG, MF_BYCOMMAND | (pgm_multi_device_mode ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(menu, PGM_CMD_MULTI_DEVICE_JTAG, MF_BYCOMMAND | (pgm_hardware_box == 13 ? MF_ENABLED : MF_GRAYED));
  }
  pgm_set_part_type();
}

msg_id pgm_success_message(msg_id id, ...) {
  if (pgm_sound) MessageBeep(0);
  va_list args;
  va_start(args, id);
  va_list copy;
  va_copy(copy, args);
  char text[256] = "";
  if (msg_vget_text_msg(pgm_message_handle, text, sizeof text, id, args) == 0) {
    char name[256] = "";
    msg_get_msg_name(name, text);
    msg_strip_msg_names(pgm_text_buffer, text);
    hlp_set_msg_name_for_dialog_box(name);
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
