// The Open dialog: the user picks an existing file that some editor opens.
// A kind button (graphic, symbol, text, waveform or all files) and, for the
// kinds with several extensions, a filter list choose the pattern the file
// list shows; the directory and drive lists move through the file system;
// OK takes the typed or picked name.  The kind and the filters chosen are
// kept for the next Open of the run.

#include <cstdio>
#include <string>

#include "ffdw/ffd_dlg_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

// Runs the modal Open box and hands the accepted path back to the caller. ffd_dlg_open sets the
// shared title, registers the template and runs the box; ffd_open_dlg_proc passes the messages to
// init_dialog and command. Two pieces of state tie the functions together: the memory behind
// ffd_open_remembered, which outlives the box, and the shared path specification that list_files
// reads. A change of kind or filter goes through set_pattern first and refresh second. ok stores
// the accepted path before it ends the dialog, because ffd_dlg_open reads it afterwards.
constexpr const char* kTemplate = "ffd_open_box";
constexpr const char* kAllFiles = "*.*";

// A kind of file the dialog offers: its button, its filter list (0 for
// none), the file types of that list and where its filter is remembered.
struct OpenKind {
  int button;
  int filter;
  // Ends with 0; the first type supplies the default pattern.
  const int* types;
  // Null for a kind with a fixed pattern. A row with a filter must have this set, since
  // fill_filter and filter_notification dereference it without a test.
  std::string ffd_open_memory::*remembered;
};

// The all-files button has no row: kind_of_button gives null for it, pattern_of then falls back to
// "*.*", and disable_unserved leaves it enabled.
const OpenKind kKinds[] = {
    {FFD_GRAPHIC_BUTTON, FFD_GRAPHIC_FILTER, ffd_graphics_editor_extensions, &ffd_open_memory::graphic_filter},
    {FFD_SYMBOL_BUTTON, 0, ffd_symbol_editor_extensions, nullptr},
    {FFD_TEXT_BUTTON, FFD_TEXT_FILTER, ffd_default_editor_extensions, &ffd_open_memory::text_filter},
    {FFD_WAVEFORM_BUTTON, FFD_WAVEFORM_FILTER, ffd_waveform_editor_extensions, &ffd_open_memory::waveform_filter},
};

// The test against 0 keeps a command with id 0 from matching the symbol row, which has no filter.
const OpenKind* kind_of_filter(int id) {
  for (const OpenKind& k : kKinds)
    if (k.filter != 0 && k.filter == id) return &k;
  return nullptr;
}

const OpenKind* kind_of_button(int id) {
  for (const OpenKind& k : kKinds)
    if (k.button == id) return &k;
  return nullptr;
}

// Gives "" in place of null, because callers build a std::string from the result.
const char* spec_of(int type) {
  const char* spec = ffd_get_finfo_path_spec(type);
  return spec != nullptr ? spec : "";
}

// The pattern a kind button lists: its remembered filter, the symbol
// pattern, or all files.
std::string pattern_of(int button) {
  const OpenKind* kind = kind_of_button(button);
  if (kind == nullptr) return kAllFiles;
  // Must come before the member access below, which needs a non-null pointer.
  if (kind->remembered == nullptr) return spec_of(kind->types[0]);
  return ffd_open_remembered().*(kind->remembered);
}

// Keeps two copies in step: list_files reads the path specification, while the ge_ list handlers
// and the next Open get the remembered pattern.
void set_pattern(const std::string& pattern) {
  ffd_set_path_specification(pattern.c_str());
  ffd_open_remembered().pattern = pattern;
}

// Has to follow each refill of the file list, since the scroll width depends on the longest entry:
// with design.gdf as the longest, 10 average character widths plus the width of a vertical scroll
// bar.
void set_file_list_extent(HWND dialog) {
  TEXTMETRIC metrics{};
  HDC dc = GetDC(dialog);
  GetTextMetrics(dc, &metrics);
  ReleaseDC(dialog, dc);
  ffd_add_hscroll_bar(dialog, FFD_FILE_LIST, &metrics);
}

// Lists the path specification's files (a bare pattern: the current
// directory's) with the directory shown above them.
void list_files(HWND dialog) {
  // The pattern line stays blank in this dialog; the name box shows the pattern instead.
  SetDlgItemText(dialog, FFD_PATTERN_TEXT, "");
  ge_DlgDirList(dialog, ffd_get_path_specification(), FFD_FILE_LIST, FFD_DIR_TEXT, GE_LIST_FILES);
  set_file_list_extent(dialog);
}

// Overwrites what the name box holds, so it serves changes of kind or filter. init_dialog does
// without it, because the specification then includes the directory and the box should show the
// bare pattern.
void refresh(HWND dialog) {
  list_files(dialog);
  SetDlgItemText(dialog, FFD_NAME_EDIT, ffd_get_path_specification());
}

// CheckRadioButton clears the other buttons by id range, so the five button ids must run from
// graphic to all files without a gap.
void check_button(HWND dialog, int button) {
  ffd_open_remembered().button = button;
  CheckRadioButton(dialog, FFD_GRAPHIC_BUTTON, FFD_ALL_BUTTON, button);
}

// --- Initialisation ---------------------------------------------------------------------------

void fill_filter(HWND dialog, const OpenKind& kind) {
  // A reference, so that the default chosen below is kept for the run.
  std::string& remembered = ffd_open_remembered().*(kind.remembered);
  for (const int* type = kind.types; *type != 0; ++type) {
    SendDlgItemMessage(dialog, kind.filter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(spec_of(*type)));
  }
  // On the first Open the graphic filter becomes "*.gdf"; later the user's last choice is still
  // there.
  if (remembered.empty()) remembered = spec_of(kind.types[0]);
  // The search starts at the top (-1). Selecting by message sends no CBN_SELCHANGE, so filling the
  // lists does not switch the kind.
  SendDlgItemMessage(dialog, kind.filter, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(remembered.c_str()));
}

// Disables the kinds no editor serves; false when none is served.
bool disable_unserved(HWND dialog) {
  bool any = false;
  for (const OpenKind& kind : kKinds) {
    if (ffd_kind_has_editor(kind.button)) {
      any = true;
      continue;
    }
    EnableWindow(GetDlgItem(dialog, kind.button), FALSE);
    if (kind.filter != 0) EnableWindow(GetDlgItem(dialog, kind.filter), FALSE);
  }
  return any;
}

void show_current_directory(HWND dialog) {
  char cwd[GE_CURR_PATH_SIZE] = "";
  if (ge_getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  ge_fillin_DriveList(dialog, FFD_DRIVE_LIST);
  ge_DlgDirDriveList(dialog, cwd, FFD_DIR_LIST, FFD_DRIVE_LIST);
  ffd_set_path_specification((std::string(cwd) + "/" + ffd_open_remembered().pattern).c_str());
  list_files(dialog);
}

void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetWindowText(dialog, ffd_get_dialog_title());
  ge_load_file_dir_bitmaps(ffd_dialog_instance());
  for (const OpenKind& kind : kKinds)
    if (kind.filter != 0) fill_filter(dialog, kind);
  // Ending with 0 makes ffd_dlg_open report a cancelled dialog. EndDialog does not leave this
  // function, so the return is needed to skip the rest.
  if (!disable_unserved(dialog)) {
    ffd_internal_error(FFD_NO_EDITORS);
    EndDialog(dialog, 0);
    return;
  }
  ffd_open_memory& memory = ffd_open_remembered();
  // Button 0 means that nothing is remembered yet: the first Open of the run.
  if (memory.button == 0) {
    memory.button = FFD_ALL_BUTTON;
    memory.pattern = kAllFiles;
  }
  // Checking by code sends no click, so choose_kind does not run and the remembered pattern
  // survives.
  check_button(dialog, memory.button);
  show_current_directory(dialog);
  SetDlgItemText(dialog, FFD_NAME_EDIT, memory.pattern.c_str());
  SetFocus(GetDlgItem(dialog, FFD_NAME_EDIT));
}

// --- Commands ----------------------------------------------------------------------------------

void choose_kind(HWND dialog, int button) {
  check_button(dialog, button);
  set_pattern(pattern_of(button));
  refresh(dialog);
}

void filter_notification(HWND dialog, const OpenKind& kind, int code) {
  // Runs before the code is examined, so a notification from another kind's filter moves the check
  // mark to that kind.
  if (ffd_open_remembered().button != kind.button) check_button(dialog, kind.button);
  // Focus and drop-down count as well as a new selection: entering another kind's filter must list
  // its files even when the selected entry stays the same.
  if (code != CBN_SELCHANGE && code != CBN_SETFOCUS && code != CBN_DROPDOWN) return;
  const std::string selected = ffd_combo_selection(dialog, kind.filter);
  // Without a selection the earlier filter and pattern stay, and the files are listed again.
  if (!selected.empty()) {
    ffd_open_remembered().*(kind.remembered) = selected;
    set_pattern(selected);
  }
  refresh(dialog);
}

// OK in the directory list enters the selected directory; elsewhere it takes
// the name typed or picked when it names an existing file that an editor
// opens.  Whenever the dialog stays, the name box's text is selected for the
// next name.
void ok(HWND dialog) {
  const char* pattern = ffd_open_remembered().pattern.c_str();
  if (ge_process_key_in_dir_list(dialog, FFD_FILE_LIST, FFD_DIR_LIST, FFD_DRIVE_LIST, FFD_DIR_TEXT, pattern)) {
    SetFocus(GetDlgItem(dialog, FFD_DIR_LIST));
  } else {
    char path[GE_CURR_PATH_SIZE] = "";
    const int result = ge_process_ok(dialog, FFD_NAME_EDIT, FFD_DIR_LIST, FFD_FILE_LIST, FFD_DIR_TEXT, path, pattern);
    // The file test comes first, so the message about a missing editor appears just for an
    // existing file. Picking net.snf, which no editor opens, shows one box and the dialog stays.
    if (result == GE_OK_FILE && ffd_to_editor_instance_with_msg(ffd_to_qlsw_file_type(path)) != nullptr) {
      ffd_set_specified_pathname(path);
      EndDialog(dialog, 1);
      return;
    }
  }
  ffd_select_all(dialog, FFD_NAME_EDIT);
}

std::intptr_t command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // Points into the remembered string. filter_notification and choose_kind replace that string, so
  // the pointer must not be used after them.
  const char* pattern = ffd_open_remembered().pattern.c_str();
  if (const OpenKind* kind = kind_of_filter(id)) {
    filter_notification(dialog, *kind, code);
    return TRUE;
  }
  switch (id) {
    case FFD_NAME_EDIT:
      // With the text selected, typing replaces the pattern shown there.
      if (code == EN_SETFOCUS) ffd_select_all(dialog, FFD_NAME_EDIT);
      return TRUE;
    case FFD_FILE_LIST: ge_process_file_list(dialog, FFD_FILE_LIST, FFD_NAME_EDIT, code); return TRUE;
    case FFD_DIR_LIST:
      ge_process_dir_list(dialog, FFD_DIR_LIST, FFD_FILE_LIST, FFD_DRIVE_LIST, FFD_DIR_TEXT, code, pattern);
      return TRUE;
    case FFD_DRIVE_LIST:
      ge_process_drive_list(dialog, FFD_DIR_LIST, FFD_FILE_LIST, FFD_DRIVE_LIST, FFD_DIR_TEXT, pattern, code);
      return TRUE;
    case FFD_GRAPHIC_BUTTON:
    case FFD_SYMBOL_BUTTON:
    case FFD_TEXT_BUTTON:
    case FFD_WAVEFORM_BUTTON:
    case FFD_ALL_BUTTON: choose_kind(dialog, id); return TRUE;
    case IDOK: ok(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default:
      ffd_internal_error(FFD_UNKNOWN_COMMAND, "ffd_open_dlg_proc", static_cast<unsigned>(wparam));
      return TRUE;
  }
}

}  // namespace

// Built on the first call and handed out by reference; assigning {} to it brings back the state of
// a first Open.
ffd_open_memory& ffd_open_remembered() {
  static ffd_open_memory memory;
  return memory;
}

// Returns 1 for an accepted file, else 0. A cancelled dialog leaves "" in out, a size of 0 leaves
// out untouched, and a size of 10 receives the first 9 characters and the terminator.
int ffd_dlg_open(HWND parent, const char* title, const char* path_spec, char* out, int size) {
  ffd_set_dialog_title(title);
  ffd_set_path_specification(path_spec);
  ffd_register_open_box(ffd_dialog_instance());
  const int result = ffd_dialog_box(ffd_dialog_instance(), kTemplate, parent, ffd_open_dlg_proc);
  if (out != nullptr && size > 0) ge_strncpy(out, result == 1 ? ffd_get_specified_pathname() : "", size);
  return result == 1 ? 1 : 0;
}

std::intptr_t ffd_open_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init_dialog(dialog); return FALSE;  // the focus is set
    case WM_COMMAND: return command(dialog, wparam);
    // Comes for the directory and drive lists, the two controls with an owner-draw style in the
    // template.
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, FFD_DIR_LIST, draw);
      ge_process_ownerdraw_drive_list(dialog, FFD_DRIVE_LIST, draw);
      return TRUE;
    }
    // Pairs with the load in init_dialog, which precedes the early end there, so that path is
    // covered too.
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    default: return FALSE;
  }
}

// --- The template ----------------------------------------------------------------------------------

void ffd_register_open_box(HINSTANCE instance) {
  // Makes repeated calls harmless: ffd_dlg_open calls this before each run.
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  // LBS_NOTIFY makes the lists send the selection and double-click codes that command passes on.
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  // WS_GROUP on the first filter ends the group of radio buttons, so the arrow keys stay among the
  // kinds.
  constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  // The order of the rows is the tab order, and a label's Alt key moves to the next control that
  // takes the focus, so a new control must not come between the two. The caption is empty because
  // init_dialog sets it.
  MwRegisterDialog(
      instance, kTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 280, 222, ""},
      {{"STATIC", "File &Name:", -1, SS_LEFT, 6, 4, 116, 9},
       {"EDIT", "", FFD_NAME_EDIT, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 14, 116, 12},
       {"LISTBOX", "", FFD_FILE_LIST, kList | WS_HSCROLL, 6, 30, 116, 84},
       {"STATIC", "", FFD_PATTERN_TEXT, SS_LEFT | SS_NOPREFIX, 6, 116, 116, 9},
       {"STATIC", "&Directories:", -1, SS_LEFT, 130, 4, 96, 9},
       {"STATIC", "", FFD_DIR_TEXT, SS_LEFT | SS_NOPREFIX, 130, 16, 144, 9},
       {"LISTBOX", "", FFD_DIR_LIST, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 130, 30, 96, 84},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 232, 30, 42, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 232, 48, 42, 14},
       {"STATIC", "D&rives:", GE_DRIVE_LABEL_ID, SS_LEFT, 130, 118, 96, 9},
       {"COMBOBOX", "", FFD_DRIVE_LIST,
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 130, 128, 96, 60},
       {"BUTTON", "Show Files of Type", -1, BS_GROUPBOX, 6, 144, 268, 72},
       {"BUTTON", "&Graphic Editor files", FFD_GRAPHIC_BUTTON, kRadio | WS_GROUP | WS_TABSTOP, 12, 156, 110, 10},
       {"BUTTON", "&Symbol Editor files", FFD_SYMBOL_BUTTON, kRadio, 12, 168, 110, 10},
       {"BUTTON", "&Text Editor files", FFD_TEXT_BUTTON, kRadio, 12, 180, 110, 10},
       {"BUTTON", "&Waveform Editor files", FFD_WAVEFORM_BUTTON, kRadio, 12, 192, 110, 10},
       {"BUTTON", "&All files", FFD_ALL_BUTTON, kRadio, 12, 204, 110, 10},
       {"COMBOBOX", "", FFD_GRAPHIC_FILTER, kCombo, 130, 155, 60, 60},
       {"COMBOBOX", "", FFD_TEXT_FILTER, kCombo, 130, 179, 60, 120},
       {"COMBOBOX", "", FFD_WAVEFORM_FILTER, kCombo, 130, 191, 60, 60}});
}
