// The Save As dialog: the user names the file an editor saves its design
// into.  The dialog proposes a name and a directory, offers the extensions
// of the editor's kind, and accepts a name only when the file can be
// written: an existing file needs confirmation and must not be open in
// another editor, a new file's extension must belong to the kind, and
// missing directories are created on request.  The kind, the extension last
// chosen per kind and the extension in force are kept for the run.
//
// Safety: a name is probed for writability only when no file of that name
// exists (created exclusively, then removed), so the probe can never remove
// a file the user has; a typed name without extension is completed before
// that decision.

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ffdw/ffd_dlg_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"

namespace {

// Runs the modal Save As box and hands back a path that passed its checks; the design itself is
// not written here. ffd_dlg_save_as sets the kind and the initial name, then init_dialog fills the
// controls and moves to the starting directory. On OK the name goes to existing_file, to the probe
// for a new file, or to missing_directories when the probe fails, and accept is the one place that
// ends the box with 1. The functions share SaveAsMemory, the current directory, the path
// specification and the pattern line, which pattern_text reads back from the dialog.
constexpr const char* kTemplate = "ffd_save_as_box";

// The top byte is the letter's character code, the next byte the module and the low half the
// string number: 0x50360002 is 'P' (0x50), 54 (0x36) and 2. The text of that string fixes which
// arguments a call must pass.
constexpr msg_id kOverwrite = 0x50360002;       // P/54/2: path name
constexpr msg_id kCreateDirs = 0x50360003;      // P/54/3: directory part
constexpr msg_id kOpenInEditor = 0x5336000B;    // S/54/11: path name
constexpr msg_id kWrongExtension = 0x5336000C;  // S/54/12: extension without dot
// Belongs to module 13, so its text is not in this module's string table.
constexpr msg_id kInvalidName = 0x530D0016;     // S/13/22: path name
constexpr msg_id kBadKind = 0x4936001A;         // I/54/26


// What the dialog keeps for the run.
struct SaveAsMemory {
  // A button id of the Open dialog serves as the kind, although this dialog has no such buttons.
  int kind = FFD_TEXT_BUTTON;
  // Extensions with their dot, in the order of the button ids; an empty one means nothing chosen
  // yet.
  std::string remembered[4];  // graphic, symbol, text, waveform
  // Completes a name typed without an extension, so it keeps its dot as well.
  std::string current;
};
SaveAsMemory& memory() {
  static SaveAsMemory m;
  return m;
}

// The lists end with 0 and hold at least one type, which fill_extensions relies on for its
// default.
const int* list_of(int kind) {
  switch (kind) {
    case FFD_GRAPHIC_BUTTON: return ffd_save_graphics_extensions;
    case FFD_SYMBOL_BUTTON: return ffd_save_symbol_extensions;
    case FFD_WAVEFORM_BUTTON: return ffd_save_waveform_extensions;
    default: return ffd_save_text_extensions;
  }
}

// Valid for the four ids from graphic to waveform, which must be consecutive; the index is not
// checked.
std::string& remembered(int kind) { return memory().remembered[kind - FFD_GRAPHIC_BUTTON]; }

// A list entry: the type's pattern without its "*" (".gdf").
std::string entry_of(int type) {
  const char* spec = ffd_get_finfo_path_spec(type);
  // "*.gdf" becomes ".gdf"; a missing pattern, or one that does not start with "*", gives an empty
  // entry.
  return spec != nullptr && spec[0] == '*' ? std::string(spec + 1) : std::string();
}

// The result includes the dot and is empty for a name without extension; the warnings below skip
// the dot with + 1.
std::string extension_of(const std::string& path) {
  char ext[GE_EXT_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, nullptr, ext);
  return ext;
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }
bool writable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }
// A directory does not count as an existing file, and neither does a path that stat can't reach.
bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Nonzero permits the save. Without a project callback nothing objects, and valid_name follows the
// same rule.
int ok_to_overwrite(const std::string& path) {
  const ffd_project_calls* calls = ffd_get_project_calls();
  return calls != nullptr && calls->ok_to_overwrite != nullptr ? calls->ok_to_overwrite(path.c_str()) : 1;
}

bool valid_name(const char* name) {
  const ffd_project_calls* calls = ffd_get_project_calls();
  return calls == nullptr || calls->is_valid_name == nullptr || calls->is_valid_name(name) != 0;
}

std::string project_top_path() {
  // Starts empty, so a missing callback reads as "no project".
  char path[FFD_PATH_SIZE + 1] = "";
  const ffd_project_calls* calls = ffd_get_project_calls();
  if (calls != nullptr && calls->project_top_path != nullptr) calls->project_top_path(path, sizeof path);
  return path;
}

std::string pattern_text(HWND dialog) {
  // Room for five characters and the terminator, as in "*.gdf"; GetDlgItemText cuts a longer text.
  char pattern[6] = "";
  GetDlgItemText(dialog, FFD_PATTERN_TEXT, pattern, sizeof pattern);
  return pattern;
}

// Call it after each refill of the file list, since the scroll width follows the entries.
void set_extent(HWND dialog) {
  TEXTMETRIC metrics{};
  HDC dc = GetDC(dialog);
  GetTextMetrics(dc, &metrics);
  ReleaseDC(dialog, dc);
  ffd_add_hscroll_bar(dialog, FFD_FILE_LIST, &metrics);
}

// --- Initialisation ---------------------------------------------------------------------------

void fill_extensions(HWND dialog, const std::string& initial_ext) {
  SaveAsMemory& m = memory();
  for (const int* type = list_of(m.kind); *type != 0; ++type) {
    const std::string entry = entry_of(*type);
    SendDlgItemMessage(dialog, FFD_EXT_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    // The file's own extension wins over the one remembered, in the list's spelling: for "TOP.GDF"
    // the entry ".gdf" is remembered. An extension outside the list changes nothing.
    if (!initial_ext.empty() && strcasecmp(entry.c_str(), initial_ext.c_str()) == 0) remembered(m.kind) = entry;
  }
  // The first use of a kind takes the first type of its list.
  if (remembered(m.kind).empty()) remembered(m.kind) = entry_of(list_of(m.kind)[0]);
  m.current = remembered(m.kind);
  SendDlgItemMessage(dialog, FFD_EXT_LIST, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(m.current.c_str()));
}

// The directory to show: the project's for an untitled file (with the
// project's name proposed), else the file's own when it can be written.
void choose_directory(HWND dialog, const std::string& initial, const std::string& initial_ext) {
  if (ge_is_untitled_name(initial.c_str())) {
    // An empty specification makes init_dialog stay in the current directory, unless the project
    // supplies one below.
    ffd_set_path_specification("");
    const std::string top = project_top_path();
    if (!top.empty() && !ge_is_untitled_name(top.c_str())) {
      char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], name[GE_BASE_SIZE];
      ge_splitpath(top.c_str(), drive, dir, name, nullptr);
      // The project's base name with the initial extension: a project "chip" and ".gdf" propose
      // "chip.gdf".
      const std::string proposal = std::string(name) + initial_ext;
      SetDlgItemText(dialog, FFD_NAME_EDIT, proposal.c_str());
      const std::string full = std::string(drive) + dir + proposal;
      // Either choice leads to the project's directory, because init_dialog uses just the drive
      // and directory of the specification.
      ffd_set_path_specification(exists(full) ? top.c_str() : full.c_str());
    }
  } else {
    // A file that can't be written does not set the starting directory; the current one is shown.
    ffd_set_path_specification(writable(initial) ? initial.c_str() : "");
  }
}

void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetWindowText(dialog, ffd_get_dialog_title());
  ge_load_file_dir_bitmaps(ffd_dialog_instance());
  const std::string initial = ffd_get_initial_pathname();
  char name[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(initial.c_str(), nullptr, nullptr, name, ext);
  // Must come before choose_directory, which may replace this text with the project's name.
  SetDlgItemText(dialog, FFD_NAME_EDIT, (std::string(name) + ext).c_str());
  SetFocus(GetDlgItem(dialog, FFD_NAME_EDIT));
  fill_extensions(dialog, ext);
  choose_directory(dialog, initial, ext);

  char spec[FFD_PATH_SIZE + 1];
  ge_strncpy(spec, ffd_get_path_specification(), sizeof spec);
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "";
  ge_splitpath(spec, drive, dir, nullptr, nullptr);
  std::string where = std::string(drive) + dir + "*.*";
  // With neither drive nor directory there is nowhere to go, and the current directory stays.
  if (drive[0] != '\0' || dir[0] != '\0') {
    // ffd_dlg_dir_list changes the path in place, so it gets a writable copy with its terminator.
    // It also makes the directories it passes through current.
    std::vector<char> walk(where.begin(), where.end());
    walk.push_back('\0');
    ffd_dlg_dir_list(dialog, walk.data(), static_cast<int>(walk.size()));
  }
  // Without an extension the pattern line stays empty, while the listing below uses "*".
  const std::string pattern = ext[0] != '\0' ? std::string("*") + ext : std::string();
  SetDlgItemText(dialog, FFD_PATTERN_TEXT, pattern.c_str());
  ge_fillin_DriveList(dialog, FFD_DRIVE_LIST);
  // Read after the walk above, which may have changed the current directory.
  char cwd[GE_CURR_PATH_SIZE] = "";
  if (ge_getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  ge_DlgDirDriveList(dialog, cwd, FFD_DIR_LIST, FFD_DRIVE_LIST);
  const std::string listing = std::string("*") + ext;
  ge_DlgDirList(dialog, listing.c_str(), FFD_FILE_LIST, FFD_DIR_TEXT, GE_LIST_FILES);
  set_extent(dialog);
  ffd_select_all(dialog, FFD_NAME_EDIT);
}

// --- Commands ----------------------------------------------------------------------------------

void extension_notification(HWND dialog, int code) {
  // Focus and drop-down also apply the entry shown, so the pattern follows the list even when the
  // selection stays the same.
  if (code != CBN_SELCHANGE && code != CBN_SETFOCUS && code != CBN_DROPDOWN) return;
  const std::string entry = ffd_combo_selection(dialog, FFD_EXT_LIST);
  // The extra 1 is for the "*" put in front; the pattern must fit the path specification.
  if (!entry.empty() && entry.size() + 1 <= FFD_PATH_SIZE) {
    ffd_set_path_specification(("*" + entry).c_str());
    // Kept twice: per kind for the next Save As, and as the extension that completes a typed name
    // in this one.
    remembered(memory().kind) = entry;
    memory().current = entry;
  }
  // More than display: pattern_text reads this line back for the list handlers and for OK. The
  // name box keeps its text.
  SetDlgItemText(dialog, FFD_PATTERN_TEXT, ffd_get_path_specification());
  ge_DlgDirList(dialog, ffd_get_path_specification(), FFD_FILE_LIST, FFD_DIR_TEXT, GE_LIST_FILES);
  set_extent(dialog);
}

bool extension_belongs(HWND dialog, const std::string& path) {
  return ffd_found_extension(dialog, memory().kind, extension_of(path).c_str()) != 0;
}

void accept(HWND dialog, const std::string& path) {
  // Stored before the dialog ends, because ffd_dlg_save_as reads it once the box returns 1.
  ffd_set_specified_pathname(path.c_str());
  EndDialog(dialog, 1);
}

// An existing file: its own name, or another one confirmed; true when the
// dialog ended.
void existing_file(HWND dialog, const std::string& path) {
  if (!writable(path)) return;
  // Saving a file under its own name needs no confirmation and skips the editor and extension
  // checks. The paths are compared as text, so another spelling of the same file goes through the
  // checks.
  if (path == ffd_get_initial_pathname()) {
    accept(dialog, path);
    return;
  }
  if (!ok_to_overwrite(path)) {
    ffd_warning(kOpenInEditor, path.c_str());
    return;
  }
  if (!extension_belongs(dialog, path)) {
    const std::string ext = extension_of(path);
    // The message wants the extension without its dot; an empty one has no dot to skip.
    ffd_warning(kWrongExtension, ext.empty() ? "" : ext.c_str() + 1);
    return;
  }
  const int answer = ffd_warning_answer(kOverwrite, path.c_str());
  // Yes accepts, Cancel ends the whole dialog with 0, and another answer returns to it for a new
  // name.
  if (answer == MSG_ANSWER_YES) accept(dialog, path);
  else if (answer == MSG_ANSWER_CANCEL) EndDialog(dialog, 0);
}

// Creates the file only when it does not exist and removes it again: true
// when a file of that name can be written.
bool probe_new_file(const std::string& path) {
  // O_EXCL also covers a file that appears after ok() looked for it: open then fails and nothing
  // is removed.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  // A missing directory fails here too, which is how ok() comes to missing_directories.
  if (fd < 0) return false;
  close(fd);
  unlink(path.c_str());
  return true;
}

// A new name below directories that may not exist yet.
void missing_directories(HWND dialog, const std::string& path) {
  // A copy, because the walk below shortens it; path keeps the full name for accept and the
  // messages.
  char spec[FFD_PATH_SIZE + 1];
  ge_strncpy(spec, path.c_str(), sizeof spec);
  ffd_set_path_specification(spec);
  // Nonzero means that the directory was reached, so missing directories were not why the probe
  // failed, and there is nothing to create. Otherwise the walk stops at the last existing one:
  // "sub/first/second/x.gdf" with just sub present leaves "first/second/x.gdf" and sub as the
  // current directory.
  if (ffd_dlg_dir_list(dialog, spec, sizeof spec) != 0) return;
  ffd_set_path_specification(spec);
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "", name[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(spec, drive, dir, name, ext);
  const std::string leaf = std::string(name) + ext;
  // Checked before the question, so no directory is created for a name the project refuses.
  if (!valid_name(leaf.c_str())) {
    ffd_warning(kInvalidName, path.c_str());
    return;
  }
  std::string directory = dir;
  if (directory.empty()) return;
  // "first/second/" becomes "first/second" for the question and for ffd_mkdir.
  if (directory.back() == '/' || directory.back() == '\\') directory.pop_back();
  const int answer = ffd_warning_answer(kCreateDirs, directory.c_str());
  if (answer == MSG_ANSWER_YES) {
    // Creates the directories one below the other from where the walk stopped, and the name is
    // accepted just when that succeeds.
    if (ffd_mkdir(directory.c_str())) accept(dialog, path);
    else ffd_warning(kInvalidName, path.c_str());
  } else if (answer == MSG_ANSWER_CANCEL) {
    EndDialog(dialog, 0);
  }
}

void ok(HWND dialog) {
  const std::string pattern = pattern_text(dialog);
  // Enter in the directory list opens the selected directory instead of accepting a name; the
  // focus goes back to that list.
  if (ge_process_key_in_dir_list(dialog, FFD_FILE_LIST, FFD_DIR_LIST, FFD_DRIVE_LIST, FFD_DIR_TEXT,
                                 pattern.c_str())) {
    SetFocus(GetDlgItem(dialog, FFD_DIR_LIST));
    return;
  }
  char resolved[GE_CURR_PATH_SIZE] = "";
  const int result = ge_process_save_as_ok(dialog, FFD_NAME_EDIT, FFD_DIR_LIST, FFD_FILE_LIST, FFD_DIR_TEXT,
                                           resolved, pattern.c_str());
  // A std::string, so that the extension can be appended without a size limit.
  std::string path = resolved;
  if (result == GE_OK_FILE) {
    existing_file(dialog, path);
    return;
  }
  // A directory, or no usable name: the dialog stays open.
  if (result == GE_OK_DIRECTORY || path.empty()) return;
  // "chip" with ".vhd" in force becomes "chip.vhd". This has to precede the test for an existing
  // file, or the wrong name would be looked up.
  if (extension_of(path).empty()) path += memory().current;
  if (exists(path)) {  // the completed name is an existing file: never probed
    existing_file(dialog, path);
    return;
  }
  if (probe_new_file(path)) {
    // The project is asked about new names as well, and the extension must fit the kind; the probe
    // has already removed its file, so a refusal leaves nothing behind.
    if (!ok_to_overwrite(path)) {
      ffd_warning(kOpenInEditor, path.c_str());
    } else if (!extension_belongs(dialog, path)) {
      const std::string ext = extension_of(path);
      ffd_warning(kWrongExtension, ext.empty() ? "" : ext.c_str() + 1);
    } else {
      accept(dialog, path);
    }
    return;
  }
  missing_directories(dialog, path);
}

std::intptr_t command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    // Needs no action, but must be listed: the default branch would report it as an unknown
    // command.
    case FFD_NAME_EDIT: return TRUE;
    case FFD_FILE_LIST: ge_process_file_list(dialog, FFD_FILE_LIST, FFD_NAME_EDIT, code); return TRUE;
    case FFD_DIR_LIST:
      // The temporary pattern string lives until the call returns, so its pointer may be passed
      // directly.
      ge_process_dir_list(dialog, FFD_DIR_LIST, FFD_FILE_LIST, FFD_DRIVE_LIST, FFD_DIR_TEXT, code,
                          pattern_text(dialog).c_str());
      ffd_select_all(dialog, FFD_NAME_EDIT);
      return TRUE;
    case FFD_DRIVE_LIST:
      ge_process_drive_list(dialog, FFD_DIR_LIST, FFD_FILE_LIST, FFD_DRIVE_LIST, FFD_DIR_TEXT,
                            pattern_text(dialog).c_str(), code);
      ffd_select_all(dialog, FFD_NAME_EDIT);
      return TRUE;
    case FFD_EXT_LIST: extension_notification(dialog, code); return TRUE;
    case IDOK: ok(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default:
      ffd_internal_error(FFD_UNKNOWN_COMMAND, "ffd_save_as_dlg_proc", static_cast<unsigned>(wparam));
      return TRUE;
  }
}

}  // namespace

// The first type is the kind's default extension, the order is that of the extension list, and 0
// ends it. ffd_found_extension searches the same arrays.
const int ffd_save_graphics_extensions[] = {GE_FT_GDF, GE_FT_SCH, 0};
const int ffd_save_symbol_extensions[] = {GE_FT_SYM, 0};
const int ffd_save_waveform_extensions[] = {GE_FT_SCF, GE_FT_WDF, 0};
// These are the extensions offered, not the limit of what is accepted: ffd_found_extension lets
// the text kind take others as well.
const int ffd_save_text_extensions[] = {
    GE_FT_TDF, GE_FT_EDF, GE_FT_EDC, GE_FT_EDO, GE_FT_LMF, GE_FT_ODF, GE_FT_INC, GE_FT_SMF, GE_FT_RPT,
    GE_FT_FIT, GE_FT_CMD, GE_FT_LOG, GE_FT_HST, GE_FT_TBL, GE_FT_VEC, GE_FT_PLF, GE_FT_MTF, GE_FT_TAO,
    GE_FT_VO,  GE_FT_HEX, GE_FT_TTF, GE_FT_XNF, GE_FT_VHO, GE_FT_VHD, GE_FT_TDX, GE_FT_MIF, GE_FT_TXT, 0};

void ffd_reset_save_as_memory() { memory() = {}; }

// Takes the extension with its dot, compares without regard to case and returns 1 when the kind
// may save it. The window is not used.
int ffd_found_extension(HWND, int kind, const char* extension) {
  if (extension == nullptr) return 0;
  auto in_list = [extension](const int* list) {
    for (; *list != 0; ++list)
      if (strcasecmp(entry_of(*list).c_str(), extension) == 0) return true;
    return false;
  };
  switch (kind) {
    case FFD_GRAPHIC_BUTTON:
    case FFD_SYMBOL_BUTTON:
    case FFD_WAVEFORM_BUTTON: return in_list(list_of(kind)) ? 1 : 0;
    case FFD_TEXT_BUTTON: {
      // The extensions of the other three kinds are refused for text, even when they would pass
      // the test below.
      if (in_list(ffd_save_graphics_extensions) || in_list(ffd_save_symbol_extensions) ||
          in_list(ffd_save_waveform_extensions))
        return 0;
      // The type lookup works on file names, so ".abc" is tried as "x.abc".
      const std::string probe = std::string("x") + extension;
      const int type = ffd_to_qlsw_file_type(probe.c_str());
      // An extension of no known type counts as text; a known type needs an editor. The condition
      // groups as (type == 0 || editor found) ? 1 : 0.
      return type == 0 || ffd_get_finfo_editor_instance(type) != nullptr ? 1 : 0;
    }
    default: return 0;
  }
}

// Returns 1 for an accepted name, else 0. A cancelled dialog leaves "" in out, and a null out or a
// size of 0 is not written to.
int ffd_dlg_save_as(HWND parent, const char* title, int editor_kind, const char* path, char* out, int size) {
  ffd_set_dialog_title(title);
  switch (editor_kind) {
    case 2: memory().kind = FFD_GRAPHIC_BUTTON; break;
    case 3: memory().kind = FFD_SYMBOL_BUTTON; break;
    case 4: memory().kind = FFD_WAVEFORM_BUTTON; break;
    case 1:
    case 5: memory().kind = FFD_TEXT_BUTTON; break;
    // Reports the bad kind and goes on with the kind kept from the last call, or text at first.
    default: ffd_internal_error(kBadKind, "ffd_dlg_save_as", ""); break;
  }
  // Cleared first, so that the name of an earlier call can't stay when path is null, empty or
  // neither untitled nor readable.
  ffd_set_initial_pathname("");
  if (path != nullptr && path[0] != '\0' && (ge_is_untitled_name(path) || readable(path)))
    ffd_set_initial_pathname(path);
  ffd_register_save_as_box(ffd_dialog_instance());
  const int result = ffd_dialog_box(ffd_dialog_instance(), kTemplate, parent, ffd_save_as_dlg_proc);
  if (out != nullptr && size > 0) ge_strncpy(out, result == 1 ? ffd_get_specified_pathname() : "", size);
  return result == 1 ? 1 : 0;
}

std::intptr_t ffd_save_as_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // FALSE keeps the focus that init_dialog put into the name box.
    case WM_INITDIALOG: init_dialog(dialog); return FALSE;
    case WM_COMMAND: return command(dialog, wparam);
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, FFD_DIR_LIST, draw);
      ge_process_ownerdraw_drive_list(dialog, FFD_DRIVE_LIST, draw);
      return TRUE;
    }
    // Releases what init_dialog loaded, however the dialog ended.
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    default: return FALSE;
  }
}

void ffd_register_save_as_box(HINSTANCE instance) {
  // A template that is already there is kept, so registering before each run does no harm.
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  // SS_NOPREFIX on the pattern and directory lines shows an "&" in a name as it is. The pattern
  // line also holds state, since pattern_text reads it, so it can't be dropped as decoration.
  MwRegisterDialog(
      instance, kTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 280, 160, ""},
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
       {"STATIC", "&Extension:", -1, SS_LEFT, 6, 130, 60, 9},
       {"COMBOBOX", "", FFD_EXT_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 6, 140, 60, 120}});
}
