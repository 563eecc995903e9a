// The Project Name dialog: a directory list, a drive list and a list of the
// files matching a pattern or of the directory's hierarchy tops.  The user
// types or picks a name; the dialog checks it, may create a missing
// directory and hands the chosen path to the shell.

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "arcw/arc_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pathval.h"
#include "genlib/ge_string.h"
#include "msgw/msg_box.h"
#include "genlib/ge_ui.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"

namespace {

// Runs a modal dialog whose handlers change a shared state, the current directory, the current
// pattern and the hierarchy-tops flag held behind the arc_ calls, and then redraw the controls
// from it. OK turns the edit text into a full path, splits it into directory and name, and then
// shows another directory, closes with a project or stays open. The state must be set before a
// redraw, since the list functions read it back. Filling the lists also moves the working
// directory of the whole process.
constexpr const char* kTemplate = "ARC_PROJECT_DLG";
constexpr int kEdit = 260;
constexpr int kDirText = 262;
constexpr int kListLabel = 263;
constexpr int kList = 264;
constexpr int kDirList = 266;
constexpr int kTopsCheck = 267;
constexpr int kDriveList = 269;

// The kind letter is in the top byte, the first number in the next and the second in the low
// sixteen bits: 0x530D0016 is 0x53 for S, 0x0D for 13 and 0x0016 for 22.
constexpr msg_id kInvalidPath = 0x530D0016;  // S/13/22
constexpr msg_id kNotDesignExt = 0x533F000F;  // S/63/15
constexpr msg_id kNotADirectory = 0x533F0009;  // S/63/9
constexpr msg_id kCreateDir = 0x503F0017;  // P/63/23
constexpr msg_id kCannotCreate = 0x533F000E;  // S/63/14

// The boxes this dialog raises are titled after it: the user is in Project
// Name, whichever module holds the texts.
int project_box(msg_id id, const char* text) {
  const std::string before = msg_set_box_title("Project Name");
  const int answer = arc_box(id, text);
  msg_set_box_title(before.c_str());
  return answer;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Takes off one slash at the end, so /a/b/ becomes /a/b, but leaves a root alone: / is too short,
// and c:/ has a colon before its slash.
std::string without_trailing_slash(std::string dir) {
  if (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

std::string text_of(HWND dialog, int id) {
  char text[1025] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

std::string working_directory() {
  char cwd[1025] = "";
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

// --- Lists ---------------------------------------------------------------------------------------------

void fill_file_list(HWND dialog, const std::string& patterns) {
  SetDlgItemText(dialog, kListLabel, "&Files:");
  // The search below runs on the directory ".", so the process must first move to the shown
  // directory. On failure just the label has changed; the list is neither cleared nor filled.
  if (chdir(arc_get_current_dir_path()) != 0) return;
  SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
  std::size_t at = 0;
  while (at < patterns.size()) {
    // For *.gdf;*.tdf the first cut is at 5, giving *.gdf and setting at to 6; the second finds no
    // separator, takes the rest and sets at to the size, 11, which ends the loop. Two separators
    // in a row leave an empty piece, which is passed over.
    const std::size_t end = patterns.find_first_of("; \t\n", at);
    const std::string pattern = patterns.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? patterns.size() : end + 1;
    if (pattern.empty()) continue;
    for (const std::string& name : arc_find_files(".", pattern))
      SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

void display_hierarchy_tops(HWND dialog) {
  ge_set_hourglass();
  SendDlgItemMessage(dialog, kList, WM_SETREDRAW, FALSE, 0);
  if (chdir(arc_get_current_dir_path()) != 0) {
    // A directory that cannot be entered leaves the list as it is.
  }
  const std::vector<std::string> tops = arc_hierarchy_tops();
  SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, 0, 0);
  SetDlgItemText(dialog, kListLabel, "&Projects:");
  for (const std::string& top : tops)
    SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(top.c_str()));
  // The pattern follows the result because the callers copy it to the edit field: several tops
  // give *, a single one such as top gives its own name, ready for OK, and none gives the default
  // pattern.
  if (tops.size() > 1) arc_set_current_pattern("*");
  else if (tops.size() == 1) arc_set_current_pattern(tops[0].c_str());
  else arc_init_current_pattern();
  SendDlgItemMessage(dialog, kList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, kList), nullptr, TRUE);
  ge_unset_hourglass();
}

void update_for_hierarchy_tops(HWND dialog) {
  if (arc_get_hier_tops_shown()) {
    display_hierarchy_tops(dialog);
  } else {
    // Cleared here as well, because fill_file_list returns before its own clearing when the
    // directory cannot be entered, and the previous directory's names would stay.
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    fill_file_list(dialog, arc_get_current_pattern());
  }
  SetDlgItemText(dialog, kEdit, arc_get_current_pattern());
}

// Redraws all the lists from the state and selects the whole edit text, so that the next key
// replaces it. The edit field ends up with the current pattern; a caller wanting other text there
// must set it afterwards.
void update_list_boxes(HWND dialog) {
  ge_DlgDirDriveList(dialog, arc_get_current_dir_path(), kDirList, kDriveList);
  SetDlgItemText(dialog, kDirText, arc_get_current_dir_path());
  update_for_hierarchy_tops(dialog);
  SetDlgItemText(dialog, kEdit, arc_get_current_pattern());
  SetFocus(GetDlgItem(dialog, kEdit));
  SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, -1);
}

// Showing the tops overwrites the current pattern, so the one used for files is put aside on the
// way in and brought back on the way out. Nothing is redrawn here; the caller must do that.
void toggle_hierarchy_tops_flag() {
  if (arc_get_hier_tops_shown()) {
    arc_set_current_pattern(arc_saved_pattern().c_str());
    arc_set_hier_tops_shown(0);
  } else {
    arc_saved_pattern() = arc_get_current_pattern();
    arc_set_hier_tops_shown(1);
  }
}

// --- Start-up ---------------------------------------------------------------------------------------------

void init_current_dir_path() {
  const char* design = ge_get_cfg("DESIGN_NAME");
  const std::string design_name = design != nullptr ? design : "";
  arc_set_project_name(design_name.c_str());
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "", name[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(design_name.c_str(), drive, dir, name, ext);
  std::string candidate = without_trailing_slash(std::string(drive) + dir);
  // With DESIGN_NAME /work/top.tdf the candidate is /work and the design name top.tdf. An absent
  // setting, a name without a folder or a folder that is gone leads to the working directory
  // instead.
  if (!candidate.empty() && access(candidate.c_str(), F_OK) == 0) {
    arc_set_project_design_name(std::string(name) + ext);
    if (ge_is_untitled_name((std::string(name) + ext).c_str())) {
      arc_set_project_design_name("");
      if (chdir(candidate.c_str()) != 0) {
        // The name is dropped either way; the directory stays the proposal.
      }
    }
  } else {
    candidate = working_directory();
    if (candidate.empty()) candidate = "/";
    const std::string untitled =
        ge_is_untitled_name(design_name.c_str()) ? design_name : std::string("Untitled1");
    // arc_make_path extends the string it is given, as process_edit_text relies on, so it gets a
    // copy; candidate must stay a bare directory for the last call of this function.
    std::string project = candidate;
    arc_set_project_name(arc_make_path(project, untitled).c_str());
    arc_set_project_design_name("");
  }
  arc_set_current_dir_path(without_trailing_slash(candidate).c_str());
}

// The directory, pattern and tops flag must be in place before update_list_boxes reads them. The
// design name goes into the edit field after that call, which would otherwise replace it with the
// pattern.
void init_project_dialog(HWND dialog) {
  ge_load_file_dir_bitmaps(arc_dialog_instance());
  ge_fillin_DriveList(dialog, kDriveList);
  init_current_dir_path();
  arc_init_current_pattern();
  arc_init_root_table();
  // An absent setting leaves the flag as it was; a present one turns it on for ON in any letter
  // case and off for other texts.
  if (const char* tops = ge_get_cfg("PROJECT_HIERARCHY_TOPS")) arc_set_hier_tops_shown(strcasecmp(tops, "ON") == 0);
  if (arc_get_hier_tops_shown()) CheckDlgButton(dialog, kTopsCheck, BST_CHECKED);
  update_list_boxes(dialog);
  if (arc_get_project_design_name()[0] != '\0') SetDlgItemText(dialog, kEdit, arc_get_project_design_name());
  SendDlgItemMessage(dialog, kEdit, EM_LIMITTEXT, 1024, 0);
  SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, kEdit));
}

// --- Choosing --------------------------------------------------------------------------------------------------

int search_list(HWND dialog, const std::string& name) {
  const auto count = static_cast<int>(SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[1025] = "";
    SendDlgItemMessage(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (strcasecmp(text, name.c_str()) == 0) return i;
  }
  return -1;
}

// 1 an existing directory (or created), 7 no, 2 cancelled.
int check_project_dir(const std::string& path, bool ask) {
  const int status = arc_check_path(path.c_str());
  if (status == 2) {
    if (ask) project_box(kNotADirectory, path.c_str());
    return 7;
  }
  if (status == 1) return 1;
  if (!ask) return 7;
  const int answer = project_box(kCreateDir, path.c_str());
  if (answer == MSG_ANSWER_YES) {
    if (arc_create_dir(path.c_str())) return 1;
    project_box(kCannotCreate, path.c_str());
    return 7;
  }
  if (answer == MSG_ANSWER_NO) return 7;
  if (answer == MSG_ANSWER_CANCEL) return 2;
  return 1;
}

std::string process_edit_text(const std::string& typed) {
  std::string full;
  if (!typed.empty() && typed[0] == '/') {
    full = typed.substr(0, 1024);
  } else {
    full = arc_get_current_dir_path();
    arc_make_path(full, typed);
  }
  if (!full.empty() && full.back() == '/' && (full.size() < 2 || full[full.size() - 2] != ':')) full += "*.*";
  return full.substr(0, 1024);
}

// Tells a pattern, an existing directory and a file name apart. A missing directory still gives
// true here; process_project_choice finds that out through check_project_dir, which knows whether
// to ask.
bool check_project_path(const std::string& path, std::string& dir, std::string& name) {
  char drive[GE_DRIVE_SIZE] = "", d[GE_DIR_SIZE] = "", n[GE_BASE_SIZE] = "", e[GE_EXT_SIZE] = "";
  if (has_wildcard(path)) {
    ge_splitpath(path.c_str(), drive, d, n, e);
    dir = std::string(drive) + d;
    name = std::string(n) + e;
    return arc_check_path(without_trailing_slash(dir).c_str()) != 2;
  }
  if (arc_check_path(path.c_str()) == 1) {
    dir = path;
    // After a single hierarchy top the current pattern may be a plain name such as top. The
    // default replaces it, so that the name returned for a directory is a pattern and not taken
    // for a file to choose.
    if (!has_wildcard(arc_get_current_pattern())) arc_init_current_pattern();
    name = arc_get_current_pattern();
    return true;
  }
  ge_splitpath(path.c_str(), drive, d, n, e);
  dir = std::string(drive) + d;
  name = std::string(n) + e;
  return true;
}

// Closes the dialog with 1, the one result arc_setup_project_dialog counts as a choice. A refused
// extension changes nothing and leaves the dialog open. The list setting is written here alone, so
// Cancel keeps the stored one.
void choose(HWND dialog, const std::string& project) {
  char ext[GE_EXT_SIZE] = "";
  ge_splitpath(project.c_str(), nullptr, nullptr, nullptr, ext);
  if (!arc_is_valid_extension(ext)) {
    project_box(kNotDesignExt, ext);
    return;
  }
  arc_set_project_name(project.c_str());
  EndDialog(dialog, 1);
  ge_put_cfg("PROJECT_HIERARCHY_TOPS", arc_get_hier_tops_shown() ? "ON" : "OFF");
}

void change_directory(HWND dialog, const std::string& dir, const std::string& pattern) {
  arc_set_current_dir_path(dir.c_str());
  // Needed before the redraw because fill_file_list works from it, and set again below because
  // display_hierarchy_tops replaces it.
  arc_set_current_pattern(pattern.c_str());
  SetDlgItemText(dialog, kEdit, pattern.c_str());
  update_list_boxes(dialog);
  // A pattern typed by the user stays in force over the list's own choice.
  arc_set_current_pattern(pattern.c_str());
  SetDlgItemText(dialog, kEdit, pattern.c_str());
  SendDlgItemMessage(dialog, kEdit, EM_SETSEL, 0, -1);
}

void process_project_choice(HWND dialog) {
  std::string typed = text_of(dialog, kEdit);
  const auto first = typed.find_first_not_of(" \t\r\n");
  typed = first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(" \t\r\n") - first + 1);
  // A text holding the default pattern (as the dialog proposes it) counts as
  // typed with wildcards, as does the pattern put back after a bad path.
  bool typed_wildcard = has_wildcard(typed);
  if (!typed.empty() && !ge_is_valid_path(typed.c_str())) {
    // The default pattern at the end is cut off and the rest tested: the pattern alone leaves an
    // empty text, which is accepted. typed_wildcard was taken before the cut and still tells that
    // a pattern was typed.
    const std::size_t at = typed.find(ARC_DEFAULT_PATTERN);
    bool ok = false;
    if (at != std::string::npos && at + std::strlen(ARC_DEFAULT_PATTERN) == typed.size()) {
      typed = typed.substr(0, at);
      ok = typed.empty() || ge_is_valid_path(typed.c_str());
    } else {
      ok = arc_check_path(typed[0] == '/' ? typed.c_str()
                                          : (std::string(arc_get_current_dir_path()) + "/" + typed).c_str()) == 1;
    }
    if (!ok) {
      project_box(kInvalidPath, typed.c_str());
      SetDlgItemText(dialog, kEdit, ARC_DEFAULT_PATTERN);
      typed.clear();  // the default pattern lists the current directory
      typed_wildcard = true;
    }
  }
  const std::string full = process_edit_text(typed);
  std::string dir, name;
  if (!check_project_path(full, dir, name) || dir.find('*') != std::string::npos) {
    update_list_boxes(dialog);
    return;
  }
  std::string t = without_trailing_slash(dir);
  if (name.find('*') != std::string::npos) {
    // With no wildcard typed, a star in name means that check_project_path found a directory. If
    // top is both a subdirectory and a list entry, t is /work/top, base is top and the entry wins;
    // otherwise the directory is opened.
    if (!typed_wildcard) {
      char base[GE_BASE_SIZE] = "";
      ge_splitpath(t.c_str(), nullptr, nullptr, base, nullptr);
      if (search_list(dialog, base) >= 0) {
        choose(dialog, t);
        return;
      }
    }
    if (check_project_dir(t, false) == 1) change_directory(dialog, t, name);
    else update_list_boxes(dialog);
    return;
  }
  // A name starting with a dot, such as .gdf, is put in force as a pattern instead of being
  // chosen. For an empty name, name[0] is the terminator and may be read.
  if (name[0] == '.') {
    change_directory(dialog, t, name);
    return;
  }
  switch (check_project_dir(t, true)) {
    case 1: choose(dialog, arc_make_path(t, name)); return;
    case 2: EndDialog(dialog, 0); return;
    default: update_list_boxes(dialog); return;
  }
}

void file_select(HWND dialog, int code) {
  const LRESULT selected = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  char text[1025] = "";
  SendDlgItemMessage(dialog, kList, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
  if (code == LBN_DBLCLK) {
    SetDlgItemText(dialog, kEdit, text);
    // Posted, not called, so that the list finishes its own notification before OK is handled.
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  } else if (code == LBN_SELCHANGE) {
    SetDlgItemText(dialog, kEdit, text);
  } else if (code == LBN_KILLFOCUS) {
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      // Enter may belong to the directory or drive list. If the helper took the key, the path now
      // in the text field becomes the current directory; otherwise OK applies to the edit text.
      if (ge_process_key_in_dir_list(dialog, kList, kDirList, kDriveList, kDirText, ".*")) {
        arc_set_current_dir_path(text_of(dialog, kDirText).c_str());
        update_for_hierarchy_tops(dialog);
        SetFocus(GetDlgItem(dialog, kDirList));
      } else {
        process_project_choice(dialog);
      }
      return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    case kList: file_select(dialog, code); return;
    case kDirList:
      if (code == LBN_DBLCLK) {
        char selected[GE_CURR_PATH_SIZE] = "";
        if (ge_DlgDirDriveSelectEx(dialog, selected, sizeof selected, kDirList)) {
          ge_DlgDirDriveList(dialog, selected, kDirList, kDriveList);
          SetDlgItemText(dialog, kDirText, selected);
          arc_set_current_dir_path(without_trailing_slash(selected).c_str());
          update_for_hierarchy_tops(dialog);
        }
      }
      return;
    case kTopsCheck:
      toggle_hierarchy_tops_flag();
      update_for_hierarchy_tops(dialog);
      return;
    case kDriveList:
      ge_process_drive_list(dialog, kDirList, kList, kDriveList, kDirText, ".*", code);
      if (code == CBN_SELCHANGE) {
        arc_set_current_dir_path(text_of(dialog, kDirText).c_str());
        update_for_hierarchy_tops(dialog);
      }
      return;
    default: return;
  }
}

void register_template(HINSTANCE instance) {
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  // Without LBS_NOTIFY the lists would not report the double clicks and selections that command
  // and file_select wait for.
  constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  MwRegisterDialog(
      instance, kTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 280, 170, "Project Name"},
      {{"STATIC", "Project &Name:", -1, SS_LEFT, 6, 4, 116, 9},
       {"EDIT", "", kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 14, 116, 12},
       {"STATIC", "&Files:", kListLabel, SS_LEFT, 6, 30, 116, 9},
       {"LISTBOX", "", kList, kListStyle | LBS_SORT | WS_HSCROLL, 6, 40, 116, 90},
       {"STATIC", "&Directories:", -1, SS_LEFT, 130, 4, 96, 9},
       {"STATIC", "", kDirText, SS_LEFT | SS_NOPREFIX, 130, 16, 144, 9},
       {"LISTBOX", "", kDirList, kListStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 130, 30, 96, 84},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 232, 30, 42, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 232, 48, 42, 14},
       {"STATIC", "D&rives:", GE_DRIVE_LABEL_ID, SS_LEFT, 130, 118, 96, 9},
       {"COMBOBOX", "", kDriveList,
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 130, 128, 96, 60},
       {"BUTTON", "Show only &hierarchy tops", kTopsCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 150, 150, 10}});
}

}  // namespace

std::intptr_t arc_project_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      ge_dlg_center_window(dialog);
      ge_set_hourglass();
      init_project_dialog(dialog);
      ge_unset_hourglass();
      // FALSE keeps the dialog manager from moving the focus, which init_project_dialog has
      // already put on the edit field.
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, kDirList, draw);
      ge_process_ownerdraw_drive_list(dialog, kDriveList, draw);
      return FALSE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: command(dialog, wparam); return TRUE;
    default: return FALSE;
  }
}

int arc_setup_project_dialog(HWND owner) {
  register_template(arc_dialog_instance());
  return ge_dialog_box(arc_dialog_instance(), kTemplate, owner, arc_project_dlg_proc) == 1 ? 1 : 0;
}

// On 0 the buffer is left as it was. A null buffer or a size below 1 skips the copy but still
// returns 1.
int arc_dlg_get_project_name(HWND owner, char* buffer, int size) {
  if (!arc_setup_project_dialog(owner)) return 0;
  if (buffer != nullptr && size > 0) ge_strncpy(buffer, arc_get_project_name_text(), size);
  return 1;
}
