// The two dialogs that choose what the Programmer works on: the
// programming-file dialog (the project's programming files, or any
// directory; a file of another project asks the shell to change the
// design; in JTAG mode any existing file is taken) and the part dialog
// (parts by family from the full or the short list).

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "pgmw/win/pgm_win_internal.h"

namespace {

char* file_answer = nullptr;
bool jtag_mode = false;

std::string text_of(HWND dialog, int id) {
  char text[PGM_TEXT_SIZE] = "";
  GetDlgItemText(dialog, id, text, 1025);
  return text;
}

const char* ext_of_type(int type) { return ge_get_file_ext(type == 0 ? 14 : type); }

std::vector<int> offered_types() {
  if (pgm_dlg_file_type == 0) return {14, 66, 55};
  return {pgm_dlg_file_type};
}

int type_of_ext(const char* path) {
  for (int type : {14, 66, 55})
    if (pgm_has_ext(path, ge_get_file_ext(type))) return type;
  return 0;
}

int radio_of_type(int type) {
  switch (type) {
    case 0: return PGM_ID_TYPE_ALL;
    case 55: return PGM_ID_TYPE_JED;
    case 66: return PGM_ID_TYPE_SOF;
    default: return PGM_ID_TYPE_POF;
  }
}

std::string current_directory() {
  char dir[PGM_TEXT_SIZE] = "";
  ge_getcwd(dir, PGM_TEXT_SIZE);
  return dir;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string project_file(const char* base, const char* ext) {
  char path[PGM_TEXT_SIZE] = "";
  ge_get_src_path(path, base, ext);
  return path;
}

bool exists(const std::string& path) { return ge_file_size(path.c_str()) >= 0; }

std::vector<std::string> chips() {
  std::vector<std::string> names;
  char chip[256] = "";
  for (const void* c = nullptr;
       (c = hrw_asg_get_next_chip_group(c, hrw_get_compiler_hnode_id(), 4, 0, nullptr, chip, 255)) != nullptr;)
    names.emplace_back(chip);
  return names;
}

void add_entry(HWND dialog, std::string text) {
  ge_convert_path_case(text.data());
  const LRESULT r = SendDlgItemMessage(dialog, PGM_ID_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (r == LB_ERRSPACE) pgm_message(PGM_S_NO_MEMORY);
}

void show_files(HWND dialog) {
  HWND list = GetDlgItem(dialog, PGM_ID_FILES);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  std::string name = text_of(dialog, PGM_ID_NAME);
  const int typed = type_of_ext(name.c_str());
  if (typed == 0 && !name.empty()) {
    name = join(current_directory(), "*");
  }
  if (!name.empty()) {
    pgm_dlg_file_type = typed;
    CheckRadioButton(dialog, PGM_ID_TYPE_POF, PGM_ID_TYPE_ALL, radio_of_type(typed));
  }
  char base[PGM_TEXT_SIZE] = "";
  ge_splitpath(name.c_str(), nullptr, nullptr, base, nullptr);
  std::string base_text = base;
  if (pgm_show_project_pofs) {
    if (pgm_project_name[0] != '\0' && !ge_is_untitled_name(pgm_project_name)) {
      bool name_set = false;
      bool listed[3] = {false, false, false};
      const std::vector<int> types = offered_types();
      for (const std::string& chip : chips())
        for (int type : types) {
          if (!exists(project_file(chip.c_str(), ge_get_file_ext(type)))) continue;
          const std::string entry = chip + "." + ge_get_file_ext(type);
          add_entry(dialog, entry);
          if (strcasecmp(chip.c_str(), pgm_project_name) == 0) listed[type == 14 ? 0 : type == 66 ? 1 : 2] = true;
          if (!name_set && pgm_tree_info->file_loaded &&
              ge_strcmp_paths(pgm_tree_info->file_name.c_str(), entry.c_str()) == 0) {
            SetDlgItemText(dialog, PGM_ID_NAME, entry.c_str());
            name_set = true;
          }
        }
      for (int type : types) {
        if (listed[type == 14 ? 0 : type == 66 ? 1 : 2]) continue;
        if (!exists(project_file(pgm_project_name, ge_get_file_ext(type)))) continue;
        const std::string entry = std::string(pgm_project_name) + "." + ge_get_file_ext(type);
        add_entry(dialog, entry);
        if (!name_set) {
          SetDlgItemText(dialog, PGM_ID_NAME, entry.c_str());
          name_set = true;
        }
      }
    }
    base_text.clear();
  } else {
    char dir[PGM_TEXT_SIZE] = "", drive[PGM_TEXT_SIZE] = "";
    ge_splitpath(name.c_str(), drive, dir, nullptr, nullptr);
    std::string directory = std::string(drive) + dir;
    if (directory.empty()) directory = current_directory();
    for (int type : offered_types()) {
      const std::string pattern = join(directory, (base_text.empty() ? std::string("*") : base_text) + "." + ge_get_file_ext(type));
      find_t found{};
      for (int r = ge_dos_findfirst(pattern.c_str(), 0, &found); r == 0; r = ge_dos_findnext(&found))
        add_entry(dialog, found.name);
      ge_dos_findclose(&found);
    }
  }
  std::string pattern;
  if (pgm_dlg_file_type != 0) {
    const bool star = base_text.empty() || base_text.find('*') != std::string::npos;
    const std::string n = base_text.empty() ? "*" : base_text.find('*') != std::string::npos ? base_text : "";
    pattern = n + (star ? std::string(".") + ge_get_file_ext(pgm_dlg_file_type) : "");
  } else {
    SetDlgItemText(dialog, PGM_ID_NAME, "");
    pattern = std::string("*.") + ge_get_file_ext(14) + ",*." + ge_get_file_ext(66) + ",*." + ge_get_file_ext(55);
  }
  ge_convert_path_case(pattern.data());
  SetDlgItemText(dialog, PGM_ID_PATTERN, pattern.c_str());
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void init_file_dialog(HWND dialog) {
  ge_load_file_dir_bitmaps(pgm_current_instance);
  ge_fillin_DriveList(dialog, PGM_ID_DRIVES);
  if (pgm_dlg_file_type != 0 && pgm_dlg_file_type != 55 && pgm_dlg_file_type != 66) pgm_dlg_file_type = 14;
  CheckRadioButton(dialog, PGM_ID_TYPE_POF, PGM_ID_TYPE_ALL, radio_of_type(pgm_dlg_file_type));
  CheckDlgButton(dialog, PGM_ID_PROJECT_FILES, pgm_show_project_pofs ? BST_CHECKED : BST_UNCHECKED);
  const bool directory_mode = !pgm_show_project_pofs;
  for (int id : {PGM_ID_DIRS, PGM_ID_DRIVES, PGM_ID_DIR_CAPTION3, PGM_ID_DIR_CAPTION1, PGM_ID_DIR_TEXT, PGM_ID_DIR_CAPTION2})
    EnableWindow(GetDlgItem(dialog, id), directory_mode ? TRUE : FALSE);
  for (int id : {PGM_ID_PROJECT_CAPTION, PGM_ID_PROJECT_NAME}) EnableWindow(GetDlgItem(dialog, id), directory_mode ? FALSE : TRUE);
  char project[PGM_TEXT_SIZE] = "";
  ge_get_src_path(project, "", "");
  std::size_t n = std::strlen(project);
  if (n > 1 && project[n - 1] == '/') project[n - 1] = '\0';
  ge_DlgDirDriveList(dialog, project, PGM_ID_DIRS, PGM_ID_DRIVES);
  if (chdir(project) == 0) SetDlgItemText(dialog, PGM_ID_DIR_TEXT, project);
  show_files(dialog);
  char base[PGM_TEXT_SIZE] = "";
  ge_splitpath(pgm_project_name, nullptr, nullptr, base, nullptr);
  SetDlgItemText(dialog, PGM_ID_PROJECT_NAME, base);
  pgm_change_project = 0;
}

bool absolute(const std::string& s) {
  return (s.size() >= 1 && s[0] == '\\') || (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') ||
         (!s.empty() && s[0] == '/');
}

bool belongs_to_project(const std::string& path) {
  const char* ext = nullptr;
  for (int type : {14, 66, 55})
    if (pgm_has_ext(path.c_str(), ge_get_file_ext(type))) ext = ge_get_file_ext(type);
  if (ext == nullptr) return false;
  const std::vector<std::string> names = chips();
  if (!names.empty()) {
    for (const std::string& chip : names)
      if (ge_strcmp_paths(project_file(chip.c_str(), ext).c_str(), path.c_str()) == 0) return true;
    return false;
  }
  return ge_strcmp_paths(project_file(pgm_project_name, ext).c_str(), path.c_str()) == 0;
}

bool ok_for_ok(HWND dialog) {
  pgm_change_project = 0;
  std::string name = text_of(dialog, PGM_ID_NAME);
  std::string path;
  if (pgm_show_project_pofs) {
    char base[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "";
    ge_splitpath(name.c_str(), nullptr, nullptr, base, ext);
    path = project_file(base, ext[0] == '.' ? ext + 1 : ext);
  } else if (absolute(name)) {
    path = name;
  } else {
    path = join(current_directory(), name);
  }
  char full[PGM_TEXT_SIZE] = "";
  ge_strncpy(full, path.c_str(), PGM_TEXT_SIZE);
  ge_construct_path(full, ext_of_type(pgm_dlg_file_type));
  SetDlgItemText(dialog, PGM_ID_NAME, full);
  ge_construct_dlg_path(dialog, full, PGM_ID_NAME, ext_of_type(pgm_dlg_file_type));
  ge_display_dlg_path(dialog, full, PGM_ID_NAME, PGM_ID_DIR_TEXT, PGM_ID_DIRS, PGM_ID_FILES, PGM_ID_PATTERN);
  bool accepted = true;
  if (std::strpbrk(full, "*?") != nullptr) accepted = false;
  if (accepted && type_of_ext(full) == 0) ge_add_ext(full, ext_of_type(pgm_dlg_file_type));
  if (accepted && ge_file_size(full) < 0) {
    pgm_message(PGM_S_CANT_OPEN, full);
    accepted = false;
  }
  if (accepted) {
    ge_convert_path_case(full);
    ge_strncpy(file_answer, full, PGM_TEXT_SIZE);
    if (!jtag_mode && !pgm_show_project_pofs && !belongs_to_project(full)) {
      if (pgm_background_active) {
        pgm_message(PGM_S_BACKGROUND_TASK, full);
        accepted = false;
      } else if (SendMessage(pgm_mdi_frame_window, PGM_QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(full)) != 0) {
        pgm_change_project = 1;
        ge_strncpy(pgm_new_pof_name, full, PGM_TEXT_SIZE);
      } else {
        accepted = false;
      }
      if (!accepted) file_answer[0] = '\0';
    }
  }
  if (!accepted) {
    show_files(dialog);
    SendDlgItemMessage(dialog, PGM_ID_NAME, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, PGM_ID_NAME));
  }
  return accepted;
}

void dlg_okay(HWND dialog) {
  EndDialog(dialog, 1);
  if (!pgm_show_project_pofs && !jtag_mode && pgm_change_project)
    SendMessage(pgm_mdi_frame_window, PGM_QLSM_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(file_answer));
}

void type_chosen(HWND dialog, int radio) {
  const int type = radio == PGM_ID_TYPE_POF ? 14 : radio == PGM_ID_TYPE_SOF ? 66 : radio == PGM_ID_TYPE_JED ? 55 : 0;
  if (type == pgm_dlg_file_type) return;
  pgm_dlg_file_type = type;
  if (type != 0) {
    ge_put_cfg("PROGRAMMER_SHOW_FILE_TYPE", ge_get_file_ext(type));
    std::string name = text_of(dialog, PGM_ID_NAME);
    if (name.empty() || name[0] == '.') name = "*";
    char buffer[PGM_TEXT_SIZE] = "";
    ge_strncpy(buffer, name.c_str(), PGM_TEXT_SIZE);
    ge_add_ext(buffer, ge_get_file_ext(type));
    SetDlgItemText(dialog, PGM_ID_NAME, buffer);
  } else {
    const std::string all = std::string(ge_get_file_ext(14)) + "+" + ge_get_file_ext(66) + "+" + ge_get_file_ext(55);
    ge_put_cfg("PROGRAMMER_SHOW_FILE_TYPE", all.c_str());
    SetDlgItemText(dialog, PGM_ID_NAME, "");
  }
  show_files(dialog);
}

// ---- The part dialog ------------------------------------------------------------------------------

std::string combo_text(HWND dialog) {
  const LRESULT index = SendDlgItemMessage(dialog, PGM_ID_FAMILY, CB_GETCURSEL, 0, 0);
  char text[128] = "";
  if (index >= 0) SendDlgItemMessage(dialog, PGM_ID_FAMILY, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

void fill_parts(HWND dialog) {
  HWND list = GetDlgItem(dialog, PGM_ID_FILES);
  const int family = ge_mode_family_of_family_name(12, combo_text(dialog).c_str());
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  if (family != 0) {
    part_info* parts = nullptr;
    ge_get_part_info_pointer(&parts);
    for (int id = ge_mode_find_next_part_id(12, 0, pgm_short_part_list ? 3 : 2, family); id != 0;
         id = ge_mode_find_next_part_id(12, id, pgm_short_part_list ? 3 : 2, family))
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(parts[id].part_name));
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void init_part_dialog(HWND dialog) {
  HWND combo = GetDlgItem(dialog, PGM_ID_FAMILY);
  SendMessage(combo, WM_SETREDRAW, FALSE, 0);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  part_info* parts = nullptr;
  if (ge_get_part_info_pointer(&parts)) {
    for (int id = ge_mode_find_next_part_id(12, 0, 1, 0); id != 0; id = ge_mode_find_next_part_id(12, id, 1, 0)) {
      if (parts[id].family_code == 0) continue;
      const char* name = ge_mode_family_name_of_family(12, parts[id].family_code);
      if (name != nullptr) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  }
  SendMessage(combo, WM_SETREDRAW, TRUE, 0);
  const char* loaded = pgm_tree_info->part_name;
  const int loaded_id = loaded[0] != '\0' ? ge_mode_part_id_of_part_name(12, loaded) : 0;
  bool family_of_loaded = false;
  const char* family_name = nullptr;
  if (loaded_id != 0 && parts != nullptr) {
    family_name = ge_mode_family_name_of_family(12, parts[loaded_id].family_code);
    family_of_loaded = family_name != nullptr;
  }
  if (!family_of_loaded) {
    const int ridge = ge_mode_part_id_of_part_name(12, "ridge_a");
    if (ridge != 0 && parts != nullptr) family_name = ge_mode_family_name_of_family(12, parts[ridge].family_code);
  }
  if (family_name != nullptr)
    SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(family_name));
  CheckDlgButton(dialog, PGM_ID_PROJECT_FILES, pgm_short_part_list ? BST_CHECKED : BST_UNCHECKED);
  fill_parts(dialog);
  if (family_of_loaded) {
    HWND list = GetDlgItem(dialog, PGM_ID_FILES);
    LRESULT hit = -1;
    for (;;) {
      const LRESULT next = SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(hit), reinterpret_cast<LPARAM>(loaded));
      if (next == LB_ERR || next <= hit) break;
      hit = next;
      char text[128] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(hit), reinterpret_cast<LPARAM>(text));
      if (pgm_short_part_list || strcasecmp(text, loaded) == 0) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(hit), 0);
        break;
      }
    }
  }
}

std::intptr_t part_name_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    pgm_center_window(dialog);
    init_part_dialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDOK: {
      const LRESULT index = SendDlgItemMessage(dialog, PGM_ID_FILES, LB_GETCURSEL, 0, 0);
      if (index < 0) return TRUE;
      SendDlgItemMessage(dialog, PGM_ID_FILES, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(pgm_text_buffer));
      EndDialog(dialog, 1);
      return TRUE;
    }
    case IDCANCEL:
      pgm_text_buffer[0] = '\0';
      EndDialog(dialog, 1);
      return TRUE;
    case PGM_ID_PROJECT_FILES:
      if (code == BN_CLICKED) {
        pgm_short_part_list = !pgm_short_part_list;
        CheckDlgButton(dialog, PGM_ID_PROJECT_FILES, pgm_short_part_list ? BST_CHECKED : BST_UNCHECKED);
        fill_parts(dialog);
      }
      return TRUE;
    case PGM_ID_FILES:
      if (code == LBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
      else if (code == LBN_ERRSPACE) pgm_message(PGM_S_NO_MEMORY);
      return TRUE;
    case PGM_ID_FAMILY:
      if (code == CBN_SELCHANGE) fill_parts(dialog);
      else if (code == CBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
      else if (code == CBN_ERRSPACE) pgm_message(PGM_S_NO_MEMORY);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::intptr_t pgm_file_name_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      file_answer = reinterpret_cast<char*>(lparam);
      jtag_mode = file_answer != nullptr && std::strcmp(file_answer, "JTAG") == 0;
      if (file_answer != nullptr) file_answer[0] = '\0';
      pgm_center_window(dialog);
      init_file_dialog(dialog);
      pgm_dlg_file_name_change(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (wparam == PGM_ID_DIRS) ge_process_ownerdraw_directory_list(dialog, PGM_ID_DIRS, draw);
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
    case IDOK:
      if (ok_for_ok(dialog)) dlg_okay(dialog);
      return TRUE;
    case IDCANCEL:
      if (file_answer != nullptr) file_answer[0] = '\0';
      EndDialog(dialog, 1);
      return TRUE;
    case PGM_ID_DRIVES:
      ge_process_drive_list(dialog, PGM_ID_DIRS, PGM_ID_FILES, PGM_ID_DRIVES, PGM_ID_DIR_TEXT, ".*", code);
      show_files(dialog);
      return TRUE;
    case PGM_ID_DIRS:
      ge_process_dir_list(dialog, PGM_ID_DIRS, PGM_ID_FILES, PGM_ID_DRIVES, PGM_ID_DIR_TEXT, code, ".*");
      if (code == LBN_DBLCLK) show_files(dialog);
      return TRUE;
    case PGM_ID_PROJECT_FILES:
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        pgm_show_project_pofs = !pgm_show_project_pofs;
        ge_put_cfg("PROGRAMMER_SHOW_PROJECT_FILES", pgm_show_project_pofs ? "ON" : "OFF");
        init_file_dialog(dialog);
      }
      return TRUE;
    case PGM_ID_NAME:
      if (code == EN_CHANGE) pgm_dlg_file_name_change(dialog);
      return TRUE;
    case PGM_ID_FILES:
      if (code == LBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessage(dialog, PGM_ID_FILES, LB_GETCURSEL, 0, 0);
        char text[PGM_TEXT_SIZE] = "";
        if (index >= 0) SendDlgItemMessage(dialog, PGM_ID_FILES, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        SetDlgItemText(dialog, PGM_ID_NAME, text);
        return 1;
      }
      if (code == LBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
      else if (code == LBN_SELCANCEL) SetDlgItemText(dialog, PGM_ID_NAME, "");
      else if (code == LBN_KILLFOCUS) SendDlgItemMessage(dialog, PGM_ID_FILES, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      else if (code == LBN_ERRSPACE) pgm_message(PGM_S_NO_MEMORY);
      return TRUE;
    case PGM_ID_TYPE_POF:
    case PGM_ID_TYPE_SOF:
    case PGM_ID_TYPE_JED:
    case PGM_ID_TYPE_ALL:
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        CheckRadioButton(dialog, PGM_ID_TYPE_POF, PGM_ID_TYPE_ALL, id);
        type_chosen(dialog, id);
      }
      return TRUE;
    case PGM_ID_FILE_INFO: pgm_dlg_show_file_info(dialog); return TRUE;
    default: return FALSE;
  }
}

int pgm_get_file_name() {
  pgm_change_project = 0;
  char answer[PGM_TEXT_SIZE] = "";
  ge_dialog_box_param(pgm_current_instance, "PGM_SELECT_POF", pgm_child_window, pgm_file_name_dialog,
                      reinterpret_cast<LPARAM>(answer));
  if (answer[0] == '\0') return 0;
  ge_strncpy(pgm_text_buffer, answer, PGM_TEXT_SIZE);
  return 1;
}

int pgm_get_part_name() {
  pgm_text_buffer[0] = '\0';
  ge_dialog_box(pgm_current_instance, "PGM_SELECT_EPLD", pgm_child_window, part_name_dialog);
  return pgm_text_buffer[0] != '\0';
}

void pgm_dlg_file_name_change(HWND dialog) {
  const std::string name = text_of(dialog, PGM_ID_NAME);
  EnableWindow(GetDlgItem(dialog, PGM_ID_FILE_INFO), !name.empty() && name.find_first_of("*?") == std::string::npos);
}

int pgm_dlg_show_file_info(HWND dialog) {
  const std::string name = text_of(dialog, PGM_ID_NAME);
  std::string path;
  if (pgm_show_project_pofs) {
    char base[PGM_TEXT_SIZE] = "", ext[PGM_TEXT_SIZE] = "";
    ge_splitpath(name.c_str(), nullptr, nullptr, base, ext);
    path = project_file(base, ext[0] == '.' ? ext + 1 : ext);
  } else if (absolute(name)) {
    path = name;
  } else {
    path = join(current_directory(), name);
  }
  char full[PGM_TEXT_SIZE] = "";
  ge_strncpy(full, path.c_str(), PGM_TEXT_SIZE);
  ge_construct_path(full, ext_of_type(pgm_dlg_file_type));
  SetDlgItemText(dialog, PGM_ID_NAME, full);
  ge_construct_dlg_path(dialog, full, PGM_ID_NAME, ext_of_type(pgm_dlg_file_type));
  ge_display_dlg_path(dialog, full, PGM_ID_NAME, PGM_ID_DIR_TEXT, PGM_ID_DIRS, PGM_ID_FILES, PGM_ID_PATTERN);
  if (name.find_first_of("*?") == std::string::npos) {
    if (type_of_ext(full) == 0) ge_add_ext(full, ext_of_type(pgm_dlg_file_type));
    if (ge_file_size(full) >= 0) {
      pgm_show_file_info(dialog, full);
      return 1;
    }
  }
  pgm_message(PGM_S_CANT_OPEN, full);
  return 0;
}
