// Open, Save As and Delete File dialogs on the template "GE_DLG_OPEN".  The
// three differ only in their OK handling: Open ends with a readable file,
// Save As with a file that may be written (after the overwrite question and,
// where needed, the creation of its directory), Delete deletes the named
// file and stays open until Close.

#include "genlib/app/ge_filedlg.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_access.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

// Runs modal file dialogs around one shared record. Each entry point fills a zeroed record on its
// stack and passes it to run(), and WM_INITDIALOG stores its address here, where the command
// handling, the OK handlers and the list helpers all read and change it. The name box is the
// source of the path: ge_construct_dlg_path turns its text into the record's path and
// ge_display_dlg_path spreads that path over the controls again. An OK handler that accepts ends
// the dialog with 1, and only then does the entry point copy the path out.
ge_file_dlg_record* ge_dlg_info = nullptr;

namespace {

constexpr const char* kTemplate = "GE_DLG_OPEN";
// The longest path that still leaves room for the terminating zero in a buffer of
// GE_CURR_PATH_SIZE.
constexpr std::size_t kMaxPath = GE_CURR_PATH_SIZE - 1;

// An id packs the three parts noted beside it: the letter's character code in the top byte, the
// second number in the next byte and the third in the low 16 bits. 0x532A0052 is thus S (0x53), 42
// (0x2A) and 82 (0x52).
constexpr msg_id kCantOpen = 0x530D0003;         // S/13/3: path
constexpr msg_id kReadOnly = 0x530D0006;         // S/13/6: path
constexpr msg_id kInUse = 0x530D000F;            // S/13/15: path
constexpr msg_id kNotReadWrite = 0x530D0015;     // S/13/21
constexpr msg_id kInvalidPath = 0x530D0016;      // S/13/22: path
constexpr msg_id kOverwrite = 0x500D0017;        // P/13/23: path
constexpr msg_id kDeleteQuestion = 0x510D0018;   // Q/13/24: path
constexpr msg_id kCreateDirectory = 0x500D0019;  // P/13/25: directory
constexpr msg_id kCantCreateDirectory = 0x530D001A;  // S/13/26: directory
constexpr msg_id kCantDelete = 0x530D001B;       // S/13/27: path, reason
constexpr msg_id kPathTooLong = 0x532A0052;      // S/42/82: path

// The template is registered and looked up through this one function, so both use the same
// instance even when ge_current_instance isn't set.
HINSTANCE library_instance() {
  return ge_current_instance != nullptr ? ge_current_instance : MwModuleInstance("ge");
}

bool has_wildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

// Selecting from 0 to -1 marks the whole text, so that the next key typed replaces the rejected or
// proposed name.
void select_name_box(HWND dialog) {
  SendDlgItemMessage(dialog, GE_DLG_NAME_BOX, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, GE_DLG_NAME_BOX));
}

void set_pattern(ge_file_dlg_record* record) {
  std::snprintf(record->pattern, sizeof record->pattern, "*.%s", record->extension);
}

// The extension is kept without its period; callers add it where they need one. A type without a
// known extension gives an empty string.
void set_extension(ge_file_dlg_record* record, int type) {
  const char* ext = ge_get_file_ext(type);
  ge_strncpy(record->extension, ext != nullptr ? ext : "", sizeof record->extension);
}

void show_record_path(HWND dialog) {
  ge_display_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, GE_DLG_DIR_TEXT, GE_DLG_DIR_LIST,
                      GE_DLG_FILE_LIST, GE_DLG_PATTERN_TEXT);
}

// The record is passed by address and must live until the modal dialog returns, which the callers'
// stack records do. Copying stops at the first 0 or at GE_DLG_MAX_TYPES, and a null list leaves
// the type list empty.
int run(ge_file_dlg_record& record, HWND owner, const char* title, const int* file_types, int default_type,
        GeDlgProc procedure) {
  ge_strncpy(record.title, title != nullptr ? title : "", sizeof record.title);
  for (int i = 0; file_types != nullptr && i < GE_DLG_MAX_TYPES && file_types[i] != 0; ++i) {
    record.file_types[i] = file_types[i];
  }
  record.default_type = default_type;
  // Must come before the dialog is opened, which looks the template up by name. Later calls find
  // it registered and do nothing.
  ge_register_file_dialog(library_instance());
  return ge_dialog_box_param(library_instance(), kTemplate, owner, procedure, reinterpret_cast<LPARAM>(&record));
}

// The directory of a path (drive and directory, no final "/").
std::string directory_of(const char* path) {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE];
  ge_splitpath(path, drive, dir, nullptr, nullptr);
  std::string d = std::string(drive) + dir;
  // "/tmp/" becomes "/tmp", but the root stays "/", because an empty string would no longer name a
  // directory.
  if (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

// Whether a file can be made at path (which does not exist): made and
// removed again, so that a caller whose run then fails leaves nothing behind.
bool can_create(const char* path) {
  // The "x" of the C standard makes the open fail if the file exists. A file that appeared since
  // the caller's check is therefore neither emptied here nor removed below.
  std::FILE* file = ge_fopen(path, "wx");
  if (file == nullptr) return false;
  std::fclose(file);
  ge_remove(path);
  return true;
}

// Tries to make the file first and looks for a reason only if that fails. A missing directory is
// offered for creation and the attempt is repeated; whatever still fails is reported as an invalid
// path.
int new_file(const char* path) {
  if (can_create(path)) return GE_SAVE_GO_AHEAD;
  std::string dir = directory_of(path);
  if (!ge_is_directory(dir.c_str())) {
    int answer = msg_msg(0, kCreateDirectory, dir.c_str());
    // Cancel and No differ in effect: ge_save_file_as_dlg_ok closes the dialog on cancelled, but
    // keeps it open for another name on refused.
    if (answer == MSG_ANSWER_CANCEL) return GE_SAVE_CANCELLED;
    if (answer != MSG_ANSWER_YES) return GE_SAVE_REFUSED;
    if (!ge_create_dir(dir.c_str())) {
      msg_msg(0, kCantCreateDirectory, dir.c_str());
      return GE_SAVE_REFUSED;
    }
  }
  // Also reached when the directory was there all along, for example one without write permission.
  // The second attempt then fails like the first and leads to the message.
  if (can_create(path)) return GE_SAVE_GO_AHEAD;
  msg_msg(0, kInvalidPath, path);
  return GE_SAVE_REFUSED;
}

// The check for use by others comes first and holds even without the question. With
// without_question set, the read and write access test at the end is skipped along with the
// question.
int existing_file(const char* path, int without_question) {
  if (!hrw_ok_to_overwrite(path)) {
    msg_msg(0, kInUse, path);
    return GE_SAVE_REFUSED;
  }
  if (without_question) return GE_SAVE_GO_AHEAD;
  int answer = msg_msg(0, kOverwrite, path);
  if (answer == MSG_ANSWER_CANCEL) return GE_SAVE_CANCELLED;
  if (answer != MSG_ANSWER_YES) return GE_SAVE_REFUSED;
  if (ge_access(path, R_OK | W_OK) == 0) return GE_SAVE_GO_AHEAD;
  msg_msg(0, kNotReadWrite);
  return GE_SAVE_REFUSED;
}

// Whether deleting asks first: the key absent or "ON" in any case.
bool ask_before_deleting() {
  const char* value = ge_get_cfg("ASK_BEFORE_DELETING_FILES");
  // Any other value, an empty one included, turns the question off; only a missing key counts as
  // "ON".
  return value == nullptr || strcasecmp(value, "ON") == 0;
}

// Removes the file itself: never a directory, and a link rather than what it names.
bool delete_file(const char* path) {
  struct stat status {};
  if (lstat(path, &status) != 0) {
    msg_msg(0, kCantDelete, path, std::strerror(errno));
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    // lstat succeeded here, so errno holds no reason for this refusal and the text for EISDIR is
    // taken directly.
    msg_msg(0, kCantDelete, path, std::strerror(EISDIR));
    return false;
  }
  if (unlink(path) != 0) {
    msg_msg(0, kCantDelete, path, std::strerror(errno));
    return false;
  }
  return true;
}

// Routes a control's notification to its helper. The dialogs differ only in the ok function, and
// TRUE means that the command was handled.
std::intptr_t command(HWND dialog, WPARAM wparam, void (*ok)(HWND)) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // Points into the record and is no copy, so a helper sees the pattern of the type last chosen.
  const char* pattern = ge_dlg_info->pattern;
  switch (id) {
    case GE_DLG_FILE_LIST: ge_process_file_list(dialog, GE_DLG_FILE_LIST, GE_DLG_NAME_BOX, code); return TRUE;
    case GE_DLG_DIR_LIST:
      ge_process_dir_list(dialog, GE_DLG_DIR_LIST, GE_DLG_FILE_LIST, GE_DLG_DRIVE_LIST, GE_DLG_DIR_TEXT, code,
                          pattern);
      return TRUE;
    case GE_DLG_DRIVE_LIST:
      ge_process_drive_list(dialog, GE_DLG_DIR_LIST, GE_DLG_FILE_LIST, GE_DLG_DRIVE_LIST, GE_DLG_DIR_TEXT, pattern,
                            code);
      return TRUE;
    case GE_DLG_TYPE_LIST: ge_dlg_ext_list(dialog, code); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case IDOK:
      // Enter reaches the dialog as IDOK wherever the focus is. If the helper takes it as a key
      // for the directory list, the focus returns to that list and the OK handler isn't run.
      if (ge_process_key_in_dir_list(dialog, GE_DLG_FILE_LIST, GE_DLG_DIR_LIST, GE_DLG_DRIVE_LIST, GE_DLG_DIR_TEXT,
                                     pattern)) {
        SetFocus(GetDlgItem(dialog, GE_DLG_DIR_LIST));
      } else {
        ok(dialog);
      }
      return TRUE;
    default: return FALSE;
  }
}

// The message handling the three dialogs share.
std::intptr_t dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, void (*ok)(HWND)) {
  switch (message) {
    case WM_INITDIALOG:
      // Has to be stored before ge_wm_initdialog, which reads the title, types and path through
      // it.
      ge_dlg_info = reinterpret_cast<ge_file_dlg_record*>(lparam);
      ge_wm_initdialog(dialog);
      return FALSE;  // the focus is set
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Both painters get every draw request along with their own list's id; this procedure
      // doesn't look at which control it is for.
      ge_process_ownerdraw_directory_list(dialog, GE_DLG_DIR_LIST, draw);
      ge_process_ownerdraw_drive_list(dialog, GE_DLG_DRIVE_LIST, draw);
      return TRUE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    // A command that comes before any record is stored is left unhandled, because command() reads
    // the pattern from the record at once.
    case WM_COMMAND: return ge_dlg_info != nullptr ? command(dialog, wparam, ok) : FALSE;
    default: return FALSE;
  }
}

// The extension of path with its period ("" when none).
std::string extension_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A period before the last slash belongs to a directory name: "/a.b/c" has no extension, while
  // "/a/b.txt" gives ".txt".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

// Where ge_display_dlg_path cuts a path: after its deepest existing directory.
std::size_t display_cut(const std::string& path) {
  // The result is the index of a slash, or npos for a path without one. With "/home" present and
  // "/home/new" missing, "/home/new/x.txt" is first cut at 9, then at 5, so "new/x.txt" remains as
  // the name. Index 0, the root, ends the walk untested.
  std::size_t cut = path.rfind('/');
  while (cut != std::string::npos && cut > 0 && !ge_is_directory(path.substr(0, cut).c_str())) {
    std::size_t before = path.rfind('/', cut - 1);
    // A relative path can run out of slashes before an existing directory is found; the first
    // slash then stays the cut.
    if (before == std::string::npos) break;
    cut = before;
  }
  return cut;
}

}  // namespace

// --- The dialogs ------------------------------------------------------------------------------------------

int ge_open_file_dlg(HWND owner, const char* title, const int* file_types, int default_type, char* out_path) {
  ge_file_dlg_record record{};
  int result = run(record, owner, title, file_types, default_type, ge_open_file_dlg_proc);
  // out_path is written only on acceptance and must have room for GE_CURR_PATH_SIZE bytes. After a
  // cancel the caller's buffer is unchanged.
  if (result == 1 && out_path != nullptr) ge_strncpy(out_path, record.path, GE_CURR_PATH_SIZE);
  return result == 1 ? 1 : 0;
}

int ge_save_file_as_dlg(HWND owner, const char* title, const char* initial_path, const int* file_types,
                        int default_type, char* out_path) {
  ge_file_dlg_record record{};
  // ge_wm_initdialog puts this path in the name box as the proposed name; a null path starts with
  // an empty one.
  ge_strncpy(record.path, initial_path != nullptr ? initial_path : "", sizeof record.path);
  int result = run(record, owner, title, file_types, default_type, ge_save_file_as_dlg_proc);
  if (result == 1 && out_path != nullptr) ge_strncpy(out_path, record.path, GE_CURR_PATH_SIZE);
  return result == 1 ? 1 : 0;
}

// The files are deleted while the dialog is open, so there is no path to hand back: the last
// parameter goes unused and the result is 0 however the dialog ends.
int ge_delete_file_dlg(HWND owner, const char* title, const int* file_types, int default_type, char*) {
  ge_file_dlg_record record{};
  run(record, owner, title, file_types, default_type, ge_delete_file_dlg_proc);
  return 0;
}

// --- Pieces shared with other dialogs --------------------------------------------------------------------------

int ge_construct_dlg_path(HWND dialog, char* path, int name_box, const char* extension) {
  // A null path counts as success with nothing read or written.
  if (path == nullptr) return 1;
  // One byte larger than a path buffer, so that a typed text one character too long arrives uncut
  // and is caught by the length check instead of passing as a shortened name.
  char typed[GE_CURR_PATH_SIZE + 1] = "";
  GetDlgItemText(dialog, name_box, typed, sizeof typed);
  std::string full = typed;
  // The full form serves only the length check and the message. What goes on to ge_construct_path
  // is the text as typed.
  if (full.empty() || full[0] != '/') {
    char cwd[GE_CURR_PATH_SIZE] = "";
    full = std::string(ge_getcwd(cwd, sizeof cwd) != nullptr ? cwd : "") + "/" + full;
  }
  // Room for the "/*" of a directory and an extension of four.
  if (std::strlen(typed) > kMaxPath || full.size() + 7 > kMaxPath) {
    ge_error(kPathTooLong, full.c_str());
    return 0;
  }
  ge_strncpy(path, typed, GE_CURR_PATH_SIZE);
  ge_construct_path(path, extension);
  return 1;
}

// Splits the path at its deepest existing directory. The rest goes to the name box and the
// directory fills the lists. The drive list isn't a parameter: it is always GE_DLG_DRIVE_LIST, so
// a dialog that borrows this function needs a control with that id.
void ge_display_dlg_path(HWND dialog, const char* path, int name_box, int dir_text, int dir_list, int file_list,
                         int pattern_text) {
  std::string p = path != nullptr ? path : "";
  std::string ext = extension_of(p);
  std::size_t cut = display_cut(p);
  std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  SetDlgItemText(dialog, name_box, name.c_str());
  std::string listing;
  if (cut != std::string::npos && cut == p.rfind('/') && has_wildcard(p.c_str())) {
    listing = p;
  } else {
    std::string dir = cut == std::string::npos ? std::string() : p.substr(0, cut) + "/";
    char star[GE_CURR_PATH_SIZE];
    ge_strncpy(star, (dir + "*").c_str(), sizeof star);
    if (!ext.empty()) ge_add_ext(star, ext.c_str());
    listing = star;
  }
  ge_fillin_DriveList(dialog, GE_DLG_DRIVE_LIST);
  ge_DlgDirDriveList(dialog, listing.c_str(), dir_list, GE_DLG_DRIVE_LIST);
  ge_DlgDirList(dialog, listing.c_str(), file_list, dir_text, GE_LIST_RW_FILES);
  // The two are equal only for a path without a slash, such as "*.txt". The name box already shows
  // that pattern, so the text is left blank.
  SetDlgItemText(dialog, pattern_text, listing == name ? "" : listing.c_str());
}

// A null path or one with a wildcard is refused without a message. Everything else goes to one of
// two helpers, which show their own messages, so a caller needs only the result.
int ge_ok_to_save_file(const char* path, int without_question) {
  if (path == nullptr || has_wildcard(path)) return GE_SAVE_REFUSED;
  // Any failure of access counts as not existing, including a missing directory on the way, which
  // new_file then offers to create.
  if (access(path, F_OK) != 0) return new_file(path);
  return existing_file(path, without_question);
}

int ge_ok_to_delete_file(HWND dialog, char* path) {
  const char* pattern = ge_dlg_info != nullptr ? ge_dlg_info->pattern : "";
  // The entry may turn out to be something other than a file name; then there is nothing to delete
  // and the dialog stays open.
  if (ge_process_ok(dialog, GE_DLG_NAME_BOX, GE_DLG_DIR_LIST, GE_DLG_FILE_LIST, GE_DLG_DIR_TEXT, path, pattern) !=
      GE_OK_FILE) {
    return 0;
  }
  // unlink needs write permission on the directory, not on the file, so without this test a
  // write-protected file would be deleted like any other.
  if (ge_access(path, W_OK) != 0) {
    msg_msg(0, kReadOnly, path);
    select_name_box(dialog);
    return 0;
  }
  if (ask_before_deleting()) {
    if (msg_msg(0, kDeleteQuestion, path) != MSG_ANSWER_OK) return 0;
    // The file may have changed while the question was on screen, so access is tested again, now
    // for reading as well. This happens only when the question was asked.
    if (ge_access(path, R_OK | W_OK) != 0) {
      msg_msg(0, kNotReadWrite);
      return 0;
    }
  }
  if (!delete_file(path)) {
    select_name_box(dialog);
    return 0;
  }
  // The file list shows the file's directory, which may be another than the
  // current one (a name typed with a directory): that directory becomes the
  // current one, with its directory list and text, so that a name picked
  // from the list next is taken where the list shows it.
  std::string dir = directory_of(path);
  // If the directory can't be entered, the listing falls back to ge_curr_path, so that the lists
  // again show the directory in which names are taken.
  if (chdir(dir.c_str()) != 0) dir = ge_curr_path;
  std::string listing = dir + (!dir.empty() && dir.back() == '/' ? "*" : "/*");
  if (ge_dlg_info != nullptr && ge_dlg_info->extension[0] != '\0') listing += std::string(".") + ge_dlg_info->extension;
  ge_DlgDirList(dialog, listing.c_str(), GE_DLG_FILE_LIST, GE_DLG_DIR_TEXT, GE_LIST_RW_FILES);
  ge_DlgDirDriveList(dialog, listing.c_str(), GE_DLG_DIR_LIST, GE_DLG_DRIVE_LIST);
  SetDlgItemText(dialog, GE_DLG_PATTERN_TEXT, listing.c_str());
  // Emptied so that the name of the file just deleted isn't taken up by the next OK.
  SetDlgItemText(dialog, GE_DLG_NAME_BOX, "");
  return 1;
}

// --- The dialogs' procedures ------------------------------------------------------------------------------------------

void ge_wm_initdialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetWindowText(dialog, ge_dlg_info->title);
  ge_load_file_dir_bitmaps(library_instance());
  // Comes before the name box is read below, because the extension set here is the one given to
  // ge_construct_dlg_path.
  set_extension(ge_dlg_info, ge_dlg_info->default_type);
  // Entries are added in the order of file_types, and the list isn't sorted, so an index in the
  // list is also an index in the array. ge_dlg_ext_list depends on this.
  for (int i = 0; ge_dlg_info->file_types[i] != 0; ++i) {
    const char* ext = ge_get_file_ext(ge_dlg_info->file_types[i]);
    std::string entry = std::string(".") + (ext != nullptr ? ext : "");
    SendDlgItemMessage(dialog, GE_DLG_TYPE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (ge_dlg_info->file_types[i] == ge_dlg_info->default_type) {
      SendDlgItemMessage(dialog, GE_DLG_TYPE_LIST, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
  }
  // The path takes a detour through the name box because ge_construct_dlg_path reads its input
  // from there and writes the completed path back to the record.
  SetDlgItemText(dialog, GE_DLG_NAME_BOX, ge_dlg_info->path);
  char ext[GE_DLG_EXT_SIZE + 1];
  std::snprintf(ext, sizeof ext, ".%s", ge_dlg_info->extension);
  if (!ge_construct_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, ext)) {
    // The proposed path was too long and has been reported. An empty name is tried instead, so
    // that the dialog still opens with the lists of the current directory.
    SetDlgItemText(dialog, GE_DLG_NAME_BOX, "");
    ge_construct_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, ext);
  }
  show_record_path(dialog);
  select_name_box(dialog);
  set_pattern(ge_dlg_info);
}

// Choosing a type replaces the record's path with a pattern for the current directory and lists
// it, so a name typed before is overwritten in the name box.
void ge_dlg_ext_list(HWND dialog, int notification) {
  if (notification != CBN_SELCHANGE) return;
  auto selected = static_cast<int>(SendDlgItemMessage(dialog, GE_DLG_TYPE_LIST, CB_GETCURSEL, 0, 0));
  // The list reports -1 when nothing is selected, so the index is checked on both sides before it
  // is used.
  if (selected < 0 || selected >= GE_DLG_MAX_TYPES || ge_dlg_info->file_types[selected] == 0) return;
  set_extension(ge_dlg_info, ge_dlg_info->file_types[selected]);
  std::string dir = std::strcmp(ge_curr_path, "/") == 0 ? "" : ge_curr_path;
  std::string path = dir + "/*." + ge_dlg_info->extension;
  if (path.size() > kMaxPath) {
    ge_error(kPathTooLong, path.c_str());
    return;
  }
  ge_strncpy(ge_dlg_info->path, path.c_str(), sizeof ge_dlg_info->path);
  set_pattern(ge_dlg_info);
  show_record_path(dialog);
}

// Completes the typed name and lists its directory before testing it. A pattern such as "*.txt"
// therefore only refreshes the lists, and the dialog stays open without a message.
void ge_open_file_dlg_ok(HWND dialog) {
  char ext[GE_DLG_EXT_SIZE + 1];
  std::snprintf(ext, sizeof ext, ".%s", ge_dlg_info->extension);
  if (ge_construct_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, ext)) {
    show_record_path(dialog);
    if (!has_wildcard(ge_dlg_info->path)) {
      // A directory can be readable too, so R_OK alone would accept one as the file to open.
      if (ge_access(ge_dlg_info->path, R_OK) == 0 && !ge_is_directory(ge_dlg_info->path)) {
        EndDialog(dialog, 1);
        return;
      }
      msg_msg(0, kCantOpen, ge_dlg_info->path);
    }
  }
  select_name_box(dialog);
}

// The path is tested without refreshing the lists first. The 0 passed on means that overwriting an
// existing file is always asked about.
void ge_save_file_as_dlg_ok(HWND dialog) {
  char ext[GE_DLG_EXT_SIZE + 1];
  std::snprintf(ext, sizeof ext, ".%s", ge_dlg_info->extension);
  if (ge_construct_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, ext)) {
    switch (ge_ok_to_save_file(ge_dlg_info->path, 0)) {
      case GE_SAVE_GO_AHEAD: EndDialog(dialog, 1); return;
      case GE_SAVE_CANCELLED: EndDialog(dialog, 0); return;
      // A refusal keeps the dialog open with the name selected, ready to be corrected.
      default: break;
    }
  }
  select_name_box(dialog);
}

// Never ends the dialog, whether the deletion worked or not. The result is ignored because
// ge_ok_to_delete_file has already shown its message or refreshed the lists.
void ge_delete_file_dlg_ok(HWND dialog) {
  char ext[GE_DLG_EXT_SIZE + 1];
  std::snprintf(ext, sizeof ext, ".%s", ge_dlg_info->extension);
  if (!ge_construct_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, ext)) return;
  ge_ok_to_delete_file(dialog, ge_dlg_info->path);
}

std::intptr_t ge_open_file_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return dialog_proc(dialog, message, wparam, lparam, ge_open_file_dlg_ok);
}

std::intptr_t ge_save_file_as_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return dialog_proc(dialog, message, wparam, lparam, ge_save_file_as_dlg_ok);
}

// The button texts are changed after the shared handling, since all three dialogs are built from
// one template that says OK and Cancel. The ids stay the same, so command() needs no case of its
// own.
std::intptr_t ge_delete_file_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  std::intptr_t result = dialog_proc(dialog, message, wparam, lparam, ge_delete_file_dlg_ok);
  if (message == WM_INITDIALOG) {
    SetDlgItemText(dialog, IDOK, "D&elete");
    SetDlgItemText(dialog, IDCANCEL, "&Close");
  }
  return result;
}

// --- The platform-filled variant -------------------------------------------------------------------------------------------

void ge_dlg_dir_list(HWND dialog, int notification) {
  // A list that loses the focus also loses its selection; -1 clears it.
  if (notification == LBN_KILLFOCUS) {
    SendDlgItemMessage(dialog, GE_DLG_DIR_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  if (notification != LBN_SELCHANGE && notification != LBN_DBLCLK) return;
  char selected[GE_CURR_PATH_SIZE] = "";
  if (ge_DlgDirSelectEx(dialog, selected, sizeof selected, GE_DLG_DIR_LIST) == 0 && selected[0] == '\0') return;
  char typed[GE_CURR_PATH_SIZE] = "";
  GetDlgItemText(dialog, GE_DLG_NAME_BOX, typed, sizeof typed);
  char base[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  // Only the base name and extension of the typed text are kept, so choosing one directory after
  // another replaces the directory part instead of piling it up.
  ge_splitpath(typed, nullptr, nullptr, base, ext);
  // A single click only puts the directory in front of the name. The double click below opens it:
  // the list is filled anew, the name box returns to the bare name and the record's path is built
  // from that.
  if (notification == LBN_SELCHANGE) {
    SetDlgItemText(dialog, GE_DLG_NAME_BOX, (std::string(selected) + base + ext).c_str());
    return;
  }
  DlgDirList(dialog, selected, GE_DLG_DIR_LIST, 0, GE_LIST_DIRECTORIES);
  SetDlgItemText(dialog, GE_DLG_NAME_BOX, (std::string(base) + ext).c_str());
  char dot_ext[GE_DLG_EXT_SIZE + 1];
  std::snprintf(dot_ext, sizeof dot_ext, ".%s", ge_dlg_info != nullptr ? ge_dlg_info->extension : "");
  if (ge_dlg_info != nullptr && ge_construct_dlg_path(dialog, ge_dlg_info->path, GE_DLG_NAME_BOX, dot_ext)) {
    show_record_path(dialog);
  }
}

// A double click is passed on as IDOK and so goes through the same OK handling as the button. The
// name is in the box by then, because the first click has already reported a changed selection.
void ge_dlg_file_list(HWND dialog, int notification) {
  if (notification == LBN_KILLFOCUS) {
    SendDlgItemMessage(dialog, GE_DLG_FILE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  } else if (notification == LBN_SELCHANGE) {
    char name[GE_CURR_PATH_SIZE] = "";
    ge_DlgDirSelectEx(dialog, name, sizeof name, GE_DLG_FILE_LIST);
    if (name[0] != '\0') SetDlgItemText(dialog, GE_DLG_NAME_BOX, name);
  } else if (notification == LBN_DBLCLK) {
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  }
}

// --- The template -------------------------------------------------------------------------------------------------------------

void ge_register_file_dialog(HINSTANCE instance) {
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  // Without LBS_NOTIFY the lists would send no selection or double click messages, and command()
  // would have nothing to act on.
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  // The order of the controls matters: the mnemonic of a label moves the focus to the next control
  // that can take it, so "File &Name:" must stay before the name box. The texts that show paths
  // have SS_NOPREFIX, which displays an "&" in a directory name as it is.
  MwRegisterDialog(instance, kTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 274, 156, ""},
                   {{"STATIC", "File &Name:", -1, SS_LEFT, 6, 4, 110, 9},
                    {"EDIT", "", GE_DLG_NAME_BOX, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 14, 110, 12},
                    {"LISTBOX", "", GE_DLG_FILE_LIST, kList | LBS_SORT, 6, 30, 110, 80},
                    {"STATIC", "", GE_DLG_PATTERN_TEXT, SS_LEFT | SS_NOPREFIX, 6, 112, 110, 9},
                    {"STATIC", "Directory:", -1, SS_LEFT, 124, 4, 90, 9},
                    {"STATIC", "", GE_DLG_DIR_TEXT, SS_LEFT | SS_NOPREFIX, 124, 16, 144, 9},
                    {"LISTBOX", "", GE_DLG_DIR_LIST, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 124, 30, 96, 80},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 226, 30, 42, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 226, 48, 42, 14},
                    {"STATIC", "File &Type:", -1, SS_LEFT, 6, 124, 110, 9},
                    {"COMBOBOX", "", GE_DLG_TYPE_LIST, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 6, 134, 110, 60},
                    {"STATIC", "D&rives:", GE_DRIVE_LABEL_ID, SS_LEFT, 124, 124, 96, 9},
                    {"COMBOBOX", "", GE_DLG_DRIVE_LIST,
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 124, 134, 96,
                     60}});
}
