// The Enter Symbol dialog and the symbol library cache.  The dialog lists
// the symbols of the current directory, the library directories of the
// window's design, of USER_LIB and of the installation, and the directories
// and drives of the file system; it returns the path of the symbol file to
// place.  The installation's libraries (QUELLIS_LIB, then the primitive
// library beside the program) are listed once, on the first use, into the
// cache; a symbol comes from a .sym file or from an old-format drawing
// (.gdf of version 0 or 1), which holds its own symbol.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

#include "gedw/main/gedc_dlg.h"
#include "gedw/main/gedc_ports.h"
#include "gedw/main/gedc_sheet.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pathval.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_query.h"

namespace {

constexpr int kDirList = 140, kSymList = 141, kLibList = 142, kName = 143, kDirText = 144, kDriveList = 145;
constexpr int kNameMax = 1024;

// One library directory of the cache. The struct also serves as a throw-away record for a
// directory outside the cache, with path left empty, and that is why readers go through where()
// instead of using path directly.
struct lib_dir {
  std::string name;                // lower case: the name the lists show and look up
  std::vector<std::string> names;  // newest first
  // Set at the start of the first fill, so a directory that yields no symbols is not read again;
  // files added to it later show up after the cache is rebuilt.
  bool filled = false;
  std::string path;                // as written, for reading: file names keep their case here
};

const std::string& where(const lib_dir& d) { return d.path.empty() ? d.name : d.path; }

// The order is the search order: QUELLIS_LIB entries as written, then the primitive library.
// Pointers returned by cached() point into this vector, so they must not be kept across a call
// that adds or clears entries.
std::vector<lib_dir> cache;
// Kept apart from cache.empty() because an installation without libraries gives an empty cache,
// which must not be rebuilt on each use.
bool cache_built = false;

// Dialog state.
char sym_name[kNameMax + 1] = "";
// The filter of the symbol list. A click on a symbol stores that plain name here, so the handlers
// that change directory first put "*" back when it holds no wildcard; otherwise the next directory
// would list just the symbol clicked before.
std::string pattern = "*";
std::string picked;  // the name a double click picked ("" when OK was not sent by one)

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Splits a configuration value at semicolons and drops empty pieces: "/a;;/b" gives "/a" and "/b".
// A null value gives an empty list. The loop ends because the last piece sets start to one past
// the size.
std::vector<std::string> split_list(const char* value) {
  std::vector<std::string> out;
  std::string rest = value != nullptr ? value : "";
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t semi = rest.find(';', start);
    if (semi == std::string::npos) semi = rest.size();
    std::string piece = rest.substr(start, semi - start);
    if (!piece.empty()) out.push_back(piece);
    start = semi + 1;
  }
  return out;
}

// Strips the folder and the last extension: "/lib/and2.v1.sym" gives "and2.v1". A dot in first
// position is kept, so ".sym" stays whole, and a path ending in "/" gives an empty string.
std::string base_name(const std::string& file) {
  std::string b = file;
  const std::size_t slash = b.find_last_of('/');
  if (slash != std::string::npos) b = b.substr(slash + 1);
  const std::size_t dot = b.find_last_of('.');
  if (dot != std::string::npos && dot != 0) b = b.substr(0, dot);
  return b;
}

std::string join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The files of a directory that match a pattern (without regard to case).
template <class Visit>
void each_file(const std::string& directory, const char* file_pattern, Visit visit) {
  // An empty directory means the current one. Subdirectories are passed over even when their name
  // matches, and visit gets the bare file name without its folder, so callers that open the file
  // join the two again.
  find_t found{};
  const std::string p = join(directory.empty() ? "." : directory, file_pattern);
  for (int r = ge_dos_findfirst(p.c_str(), 0, &found); r == 0; r = ge_dos_findnext(&found))
    if ((found.attrib & _A_SUBDIR) == 0) visit(std::string(found.name));
  ge_dos_findclose(&found);
}

// Tells whether a .gdf can stand for a symbol. It opens the file and reads its header, so callers
// test the name first and come here last; an unreadable file counts as no.
bool old_drawing(const std::string& path) {
  int version = -1;
  return ged_w_dlg_get_version(path.c_str(), &version) == 1 && (version == 0 || version == 1);
}

// The comparison is exact and the stored names are lower case, so the caller passes the name as
// the cache holds it. Null means the directory is not in the cache.
lib_dir* cached(const char* directory) {
  for (lib_dir& d : cache)
    if (d.name == directory) return &d;
  return nullptr;
}

void fill(lib_dir& d) {
  if (d.filled) return;
  d.filled = true;
  // Each name found goes to the head of the list: collected in order, then
  // turned round.
  std::vector<std::string> names;
  // A .sym file wins over a drawing of the same base name: the .sym pass runs first and records
  // its names here, and the .gdf pass skips them before paying for the header read.
  std::unordered_set<std::string> seen;
  each_file(where(d), "*.sym", [&](const std::string& f) {
    names.push_back(base_name(f));
    seen.insert(names.back());
  });
  each_file(where(d), "*.gdf", [&](const std::string& f) {
    std::string b = base_name(f);
    if (seen.count(b) == 0 && old_drawing(join(where(d), f))) {
      seen.insert(b);
      names.push_back(std::move(b));
    }
  });
  // With a.sym and b.sym found in that order and then the drawing c.gdf, the list becomes c, b, a.
  std::reverse(names.begin(), names.end());
  d.names = std::move(names);
}

void ensure_cache() {
  if (!cache_built) ged_w_dlg_build_sym_cache();
}

// Gives an empty string when the directory cannot be read. change_directory refuses an empty name,
// so restoring such a result simply leaves the process where it is.
std::string current_directory() {
  char cwd[kNameMax + 1] = "";
  if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  return cwd;
}

// Moves into a directory; false (and staying) when it cannot be entered.
// A library the list shows in lower case is entered by its name as written.
bool change_directory(const std::string& directory) {
  if (directory.empty()) return false;
  // The list shows "/lib/ttl" for a library configured as "/Lib/TTL"; on a file system that minds
  // case chdir needs the second form, which where() supplies.
  const lib_dir* d = cached(directory.c_str());
  return chdir((d != nullptr ? where(*d) : directory).c_str()) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The window's design directory: its design file's, else the project's,
// else the current directory (without a trailing "/").
std::string design_directory() {
  char dir[kNameMax + 1] = "";
  hdb_hid node = ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr;
  hrw_get_root_dir(node, dir, sizeof dir);
  std::string d = dir[0] != '\0' ? dir : current_directory();
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Gives the field the focus with its whole text selected (0 to -1 means everything), so the next
// key typed replaces the entry.
void select_all(HWND dialog, int id) {
  SetFocus(GetDlgItem(dialog, id));
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
}

std::string list_text(HWND dialog, int id, LRESULT at) {
  char text[kNameMax + 1] = "";
  // The length is asked first because LB_GETTEXT takes no buffer size; a longer item, or a
  // negative index meaning no selection, comes back as an empty string.
  if (at >= 0 && SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) <= kNameMax)
    SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// Measures with the font the dialog really uses, since a fresh device context starts with the
// system font. The old font goes back in before the context is released.
TEXTMETRIC dialog_metrics(HWND dialog) {
  TEXTMETRIC tm{};
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0)));
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return tm;
}

// Moves into a directory and lists its symbols with the pattern.
void enter_directory(HWND dialog, const std::string& directory) {
  // The move comes first because the symbol list is read from the process's current directory, not
  // from an argument. When the move fails, the dialog stays as it was. Callers set pattern
  // beforehand.
  if (!change_directory(directory)) return;
  const std::string now = current_directory();
  SetDlgItemText(dialog, kDirText, now.c_str());
  ge_DlgDirDriveList(dialog, now.c_str(), kDirList, kDriveList);
  ged_w_dlg_update_file_list_box(dialog, pattern.c_str());
  SetDlgItemText(dialog, kName, pattern.c_str());
  select_all(dialog, kName);
  TEXTMETRIC tm = dialog_metrics(dialog);
  ge_add_hscroll_bar(dialog, kSymList, &tm);
}

// The entry as the statement names it: blanks at both ends removed.
std::string entry_shown(const std::string& entry) {
  const std::size_t first = entry.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return entry.substr(first, entry.find_last_not_of(' ') - first + 1);
}

// The entry made a full path, resolved.
std::string full_path(std::string entry) {
  std::string path;
  if (entry.size() >= 2 && std::isalpha(static_cast<unsigned char>(entry[0])) && entry[1] == ':') {
    // A drive letter: this system has one tree, the current directory stands
    // for every drive.
    std::string rest = entry.substr(2);
    // With /work as the current directory, "c:/lib/and2" becomes "/lib/and2" and "c:and2" becomes
    // "/work/and2".
    path = !rest.empty() && rest[0] == '/' ? rest : join(current_directory(), rest);
  } else if (!entry.empty() && entry[0] == '/') {
    path = entry;
  } else {
    path = join(current_directory(), entry);
  }
  // A closing slash is dropped so that "lib/" and "lib" resolve alike; the root "/" has length 1
  // and is kept.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  char resolved[kNameMax + 1];
  std::snprintf(resolved, sizeof resolved, "%s", path.c_str());
  ge_ResolvePath(resolved);
  return resolved;
}

// Handles OK, Enter and the message a double click sends. A wildcard or a directory changes the
// listing and keeps the dialog open; a name that is found closes it with result 1; anything else
// reports an error and leaves the entry selected for correction.
void on_ok(HWND dialog) {
  char entry_text[kNameMax + 1] = "";
  GetDlgItemText(dialog, kName, entry_text, sizeof entry_text);
  std::string entry = picked.empty() ? std::string(entry_text) : picked;
  // Cleared as soon as it is read, so that a later OK takes the text of the field again.
  picked.clear();
  std::string path = ged_w_dlg_resolve_entry(entry.c_str());
  const std::size_t slash = path.find_last_of('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (has_wildcard(path)) {
    std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (directory.empty()) directory = "/";
    if (!is_directory(directory)) return;
    pattern = last;
    enter_directory(dialog, directory);
    return;
  }
  // A name alone is looked for in the library path and the current
  // directory; an entry that names a folder is the file in that folder.
  const std::string typed = entry_shown(entry);
  // This is judged on the typed text, not on path, because the resolved path contains a slash even
  // for a bare name such as "and2".
  const bool names_folder = typed.find('/') != std::string::npos;
  char found[kNameMax + 1] = "";
  if (ged_o_sym_file_name(names_folder ? path.c_str() : last.c_str(), found) != 0) {
    std::snprintf(sym_name, sizeof sym_name, "%s", found);
    EndDialog(dialog, 1);
    return;
  }
  ged_u_err_ask_user(ged_err_id_current, 21, entry_shown(entry).c_str());
  select_all(dialog, kName);
}

void on_symbol_list(HWND dialog, int notification) {
  const LRESULT at = SendDlgItemMessage(dialog, kSymList, LB_GETCURSEL, 0, 0);
  if (notification == LBN_KILLFOCUS) {
    // The highlight is removed when the list loses the focus, so it does not suggest a choice that
    // the name field may no longer hold.
    SendDlgItemMessage(dialog, kSymList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  if (at < 0) return;
  std::string name = list_text(dialog, kSymList, at);
  if (notification == LBN_SELCHANGE) {
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    SetDlgItemText(dialog, kName, name.c_str());
    pattern = name;
  } else if (notification == LBN_DBLCLK) {
    if (!name.empty() && name.back() == '.') name.pop_back();
    // on_ok takes this name in place of the field's text, so the field can show the name without
    // its extension. It must be set before the WM_COMMAND below, which SendMessage delivers at
    // once, before returning.
    picked = name + ".sym";
    SetDlgItemText(dialog, kName, name.c_str());
    pattern = name;
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  }
}

void on_library_list(HWND dialog, int notification) {
  if (!has_wildcard(pattern)) pattern = "*";
  if (notification == LBN_KILLFOCUS) {
    SendDlgItemMessage(dialog, kLibList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  const LRESULT at = SendDlgItemMessage(dialog, kLibList, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  std::string directory = list_text(dialog, kLibList, at);
  if (!directory.empty() && directory.back() == '.') directory.pop_back();
  if (notification == LBN_SELCHANGE) {
    const std::string text = (directory.empty() || directory.back() != '/' ? directory + "/" : directory) + pattern;
    SetDlgItemText(dialog, kName, text.c_str());
  } else if (notification == LBN_DBLCLK) {
    enter_directory(dialog, directory);
  }
}

// Fills the dialog from the current directory, which ged_w_dlg_symbol_name has already set to the
// design directory. The bitmaps are loaded before the owner-drawn lists are filled, and WM_DESTROY
// releases them.
void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  ge_load_file_dir_bitmaps(ged_main_instance);
  ge_fillin_DriveList(dialog, kDriveList);
  const std::string now = current_directory();
  SetDlgItemText(dialog, kDirText, now.c_str());
  ge_DlgDirDriveList(dialog, now.c_str(), kDirList, kDriveList);
  std::size_t longest = 0;
  for (const std::string& d : ged_w_dlg_library_list(now.c_str())) {
    SendDlgItemMessage(dialog, kLibList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.c_str()));
    longest = std::max(longest, d.size());
  }
  TEXTMETRIC tm = dialog_metrics(dialog);
  // A list box does not work out its own horizontal range. The width is estimated from the longest
  // entry: 40 characters at an average of 7 pixels give 280.
  SendDlgItemMessage(dialog, kLibList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(tm.tmAveCharWidth * longest), 0);
  // The dialog state outlives the dialog, so the filter of the previous use is reset here.
  pattern = "*";
  ged_w_dlg_update_file_list_box(dialog, pattern.c_str());
  ge_add_hscroll_bar(dialog, kSymList, &tm);
  const std::string entry = ged_w_dlg_initial_entry(sym_name);
  SetDlgItemText(dialog, kName, entry.c_str());
  select_all(dialog, kName);
}

void register_template(HINSTANCE instance) {
  // A template present in the resources takes precedence; the one built below is registered when
  // none is found.
  if (instance == nullptr || FindResource(instance, "GED_DLG_SYM_ENTER", RT_DIALOG) != nullptr) return;
  // Sorting is added for the symbol list alone. The library list goes without LBS_SORT, so it
  // keeps the search order it is filled in.
  constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY;
  MwRegisterDialog(
      instance, "GED_DLG_SYM_ENTER",
      {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 330, 200, "Enter Symbol"},
      {{"STATIC", "&Symbol Name:", -1, SS_LEFT, 6, 6, 80, 10},
       {"EDIT", "", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 18, 120, 12},
       {"STATIC", "Symbol &Files:", -1, SS_LEFT, 6, 36, 80, 10},
       {"LISTBOX", "", kSymList, kList | LBS_SORT, 6, 48, 120, 140},
       {"STATIC", "", kDirText, SS_LEFT, 134, 6, 190, 10},
       {"STATIC", "&Directories:", -1, SS_LEFT, 134, 20, 80, 10},
       {"LISTBOX", "", kDirList, kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 134, 32, 120, 70},
       {"COMBOBOX", "", kDriveList,
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 134, 106, 120, 60},
       {"STATIC", "Symbol &Libraries:", -1, SS_LEFT, 134, 124, 80, 10},
       {"LISTBOX", "", kLibList, kList, 134, 136, 190, 52},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 266, 32, 56, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 266, 50, 56, 14}});
}

}  // namespace

// --- The cache ------------------------------------------------------------------------------------

void ged_w_dlg_init() {
  // Template registration needs ged_main_instance, so that must be set before this runs. The
  // symbol cache is not built here but on first use.
  ged_w_dlg_register_templates(ged_main_instance);
  register_template(ged_main_instance);
  lpm_w_register_templates(ged_main_instance);
  ged_w_dlg_register_sheet_templates(ged_main_instance);
}

void ged_w_dlg_end() { ged_w_dlg_free_sym_cache(); }

void ged_w_dlg_build_sym_cache() {
  // Freeing also clears cache_built, so the flag is set after this call and not before it.
  ged_w_dlg_free_sym_cache();
  cache_built = true;
  std::vector<std::string> dirs = split_list(ge_get_cfg("QUELLIS_LIB"));
  const std::string prim = ge_installed_lib_dir("prim");
  if (!prim.empty()) dirs.push_back(prim);
  for (const std::string& d : dirs) ged_w_dlg_set_sym_dir(d.c_str());
  // Filling adds no entries, which keeps this loop over the vector valid. After it, listing a
  // cached directory needs no disk access.
  for (lib_dir& d : cache) ged_w_dlg_set_sym_list(d.name.c_str());
}

void ged_w_dlg_free_sym_cache() {
  cache.clear();
  cache_built = false;
}

// Adds a directory to the cache and returns 1, or returns 0 when it is empty, null, already
// present or holds no .sym file; old drawings alone do not qualify it. The disk is read with the
// spelling given, while duplicates are compared in lower case, so the first spelling is the one
// kept.
int ged_w_dlg_set_sym_dir(const char* directory) {
  if (directory == nullptr || directory[0] == '\0') return 0;
  bool any = false;
  each_file(directory, "*.sym", [&](const std::string&) { any = true; });
  if (!any) return 0;
  const std::string name = lower(directory);
  if (cached(name.c_str()) != nullptr) return 0;
  cache.push_back(lib_dir{name.substr(0, kNameMax), {}, false, directory});
  return 1;
}

int ged_w_dlg_set_sym_list(const char* directory) {
  lib_dir* d = cached(directory != nullptr ? directory : "");
  if (d == nullptr) return 0;
  fill(*d);
  return 1;
}

std::vector<std::string> ged_w_dlg_dir_symbols(const char* directory) {
  lib_dir* d = cached(directory != nullptr ? directory : "");
  if (d != nullptr) {
    fill(*d);
    return d->names;
  }
  // A directory outside the cache is read afresh on each call and not remembered. Its path stays
  // empty, so where() falls back to the name, and an empty name reads the current directory.
  lib_dir scratch{directory != nullptr ? directory : "", {}, false};
  fill(scratch);
  return scratch.names;
}

std::vector<std::string> ged_w_dlg_cached_dirs() {
  ensure_cache();
  std::vector<std::string> out;
  for (const lib_dir& d : cache) out.push_back(d.name);
  return out;
}

std::vector<std::string> ged_w_dlg_library_list(const char*) {
  ensure_cache();
  std::vector<std::string> out;
  auto add = [&](const std::string& d) {
    // The first mention wins, so a USER_LIB entry that is also the design directory keeps the
    // earlier place. The comparison minds case.
    if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
  };
  add(design_directory());
  for (const std::string& d : split_list(ge_get_cfg("USER_LIB"))) add(d);
  for (const lib_dir& d : cache) add(d.name);
  return out;
}

// Returns 1 and stores the version when the header is read properly. On failure it returns 0 and
// leaves *version untouched, so callers can preset it.
int ged_w_dlg_get_version(const char* path, int* version) {
  std::FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (f == nullptr) return 0;
  int v = 0;
  const int result = ge_fread_header_and_version(f, 9, &v);
  std::fclose(f);
  if (result != GE_HEADER_OK) return 0;
  *version = v;
  return 1;
}

void ged_w_dlg_update_file_list_box(HWND dialog, const char* file_pattern) {
  // Redrawing is held back while the list is emptied and refilled, to avoid flicker. Turning it on
  // again does not repaint by itself, hence the InvalidateRect at the end.
  SendDlgItemMessage(dialog, kSymList, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, kSymList, LB_RESETCONTENT, 0, 0);
  std::string p = file_pattern != nullptr ? file_pattern : "*";
  const std::size_t dot = p.find('.');
  // The list holds names without extensions, so the pattern is cut at its first dot: "and*.sym"
  // compares as "and*".
  if (dot != std::string::npos) p = p.substr(0, dot);
  auto add = [&](const std::string& name) {
    SendDlgItemMessage(dialog, kSymList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  };
  const std::string now = current_directory();
  ensure_cache();
  if (lib_dir* d = cached(now.c_str()); d != nullptr) {
    fill(*d);
    for (const std::string& name : d->names)
      if (ge_wildcard_text_compare(p.c_str(), name.c_str()) != 0) add(name);
  } else {
    ged_c_view_cursor_wait();
    each_file(now, "*.SYM", [&](const std::string& f) {
      const std::string b = base_name(f);
      if (ge_wildcard_text_compare(p.c_str(), b.c_str()) != 0) add(b);
    });
    each_file(now, "*.GDF", [&](const std::string& f) {
      const std::string b = base_name(f);
      if (ge_wildcard_text_compare(p.c_str(), b.c_str()) == 0) return;
      // The list box itself serves as the record of names already added from .SYM files, so a
      // drawing of the same name is skipped without opening it.
      if (SendDlgItemMessage(dialog, kSymList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(b.c_str())) != LB_ERR)
        return;
      if (old_drawing(join(now, f))) add(b);
    });
    ged_c_view_cursor_prev();
  }
  SendDlgItemMessage(dialog, kSymList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, kSymList), nullptr, TRUE);
}

std::string ged_w_dlg_resolve_entry(const char* text) {
  std::string entry = text != nullptr ? text : "";
  if (entry.size() > static_cast<std::size_t>(kNameMax)) entry.resize(kNameMax);
  if (ge_is_valid_path(entry.c_str()) == 0) entry = "*";
  {
    char buffer[kNameMax + 1];
    std::snprintf(buffer, sizeof buffer, "%s", entry.c_str());
    char* p = buffer;
    ged_u_gen_remove_space(&p);
    entry = p;
  }
  if (entry.empty()) entry = "*";
  std::string path = full_path(entry);
  if (path.empty()) path = "/";
  if (is_directory(path)) path += path.back() == '/' ? "*" : "/*";
  return path;
}

std::string ged_w_dlg_initial_entry(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, "*") == 0) return "*";
  // A directory alone ("/", "lib/") names no symbol: the field offers all.
  const std::string base = base_name(name);
  return base.empty() ? "*" : base;
}

// --- The dialog -------------------------------------------------------------------------------------

int ged_w_dlg_symbol_name(char* name) {
  std::snprintf(sym_name, sizeof sym_name, "%s", name != nullptr ? name : "");
  picked.clear();
  ensure_cache();
  // The dialog works in the window's design directory; the directory it
  // was started from comes back on every way out.
  const std::string kept = current_directory();
  int result = 0;
  try {
    change_directory(design_directory());
    result = ge_dialog_box(ged_main_instance, "GED_DLG_SYM_ENTER", ged_main_hwnd, ged_w_dlg_symbol_name_proc);
  } catch (...) {
    // The current directory belongs to the whole process, so it is put back before the exception
    // travels on.
    change_directory(kept);
    throw;
  }
  change_directory(kept);
  if (result != 1) return 0;
  std::snprintf(name, kNameMax + 1, "%s", sym_name);
  return 1;
}

std::intptr_t ged_w_dlg_symbol_name_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // FALSE tells the dialog manager to leave the focus alone, because init_dialog has already
    // placed it in the name field.
    case WM_INITDIALOG: init_dialog(dialog); return FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, kDirList, item);
      ge_process_ownerdraw_drive_list(dialog, kDriveList, item);
      return TRUE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
  }
  const int notification = HIWORD(wparam);
  switch (LOWORD(wparam)) {
    case IDOK: on_ok(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    case kSymList: on_symbol_list(dialog, notification); return TRUE;
    case kLibList: on_library_list(dialog, notification); return TRUE;
    case kDirList:
      if (!has_wildcard(pattern)) pattern = "*";
      ge_process_dir_list(dialog, kDirList, 0, kDriveList, kDirText, notification, pattern.c_str());
      // A single click just moves the selection; a double click changes the directory, and then
      // the symbol list has to be read again.
      if (notification == LBN_DBLCLK) ged_w_dlg_update_file_list_box(dialog, pattern.c_str());
      return TRUE;
    case kDriveList:
      if (!has_wildcard(pattern)) pattern = "*";
      ge_process_drive_list(dialog, kDirList, 0, kDriveList, kDirText, pattern.c_str(), notification);
      ged_w_dlg_update_file_list_box(dialog, pattern.c_str());
      return TRUE;
    default: return FALSE;
  }
}
