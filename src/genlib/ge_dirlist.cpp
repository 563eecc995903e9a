// Directory and drive lists of the file dialogs: filling them, turning their
// selections into paths, their notifications, their owner drawing and OK
// processing.  A path never grows past GE_CURR_PATH_SIZE - 1 characters
// unnoticed: a directory or name that would make it longer is refused with a
// message, and entries too wide for their list are drawn with an ellipsis.

#include "genlib/ge_dirlist.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_file.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

// Drives the directory, drive and file lists of a dialog from one shared path, ge_curr_path, which
// holds the directory now shown. A double click, a drive choice or OK leads to a candidate path;
// the directory is listed first, then the path is read back from the process and the other lists
// are rebuilt from it. A failed listing puts the previous directory back. Each entry carries its
// kind as item data, and both path building and owner drawing depend on it. The bitmaps must be
// loaded before an entry can show its picture.
char ge_curr_path[GE_CURR_PATH_SIZE] = "";

// The handles are null until ge_load_file_dir_bitmaps runs and again after
// ge_delete_file_dir_bitmaps_obj; draw_picture skips a null picture or mask, so entries then
// appear as text alone.
HBITMAP ffdw_parent_dir_bmp, ffdw_disabled_parent_dir_bmp, ffdw_parent_dir_mask_bmp;
HBITMAP ffdw_current_dir_bmp, ffdw_disabled_current_dir_bmp, ffdw_current_dir_mask_bmp;
HBITMAP ffdw_sub_dir_bmp, ffdw_disabled_sub_dir_bmp, ffdw_sub_dir_mask_bmp;
HBITMAP ffdw_fixed_drive_bmp, ffdw_disabled_fixed_drive_bmp;
HBITMAP ffdw_removable_drive_bmp, ffdw_disabled_removable_drive_bmp;
HBITMAP ffdw_ram_drive_bmp, ffdw_remote_drive_bmp, ffdw_disabled_remote_drive_bmp;
HBITMAP ffdw_drive_mask_bmp;

namespace {

// The ids pack the parts named beside them: 0x53 is 'S', 0x2A is 42 and the low half 0x0012 is 18.
constexpr msg_id kNotFound = 0x532A0012;         // S/42/18: name
constexpr msg_id kCantOpenDirectory = 0x532A0051;  // S/42/81: directory
constexpr msg_id kPathTooLong = 0x532A0052;      // S/42/82: path
// Longest path in characters; the one byte left over in ge_curr_path is for the terminating null.
constexpr std::size_t kMaxPath = GE_CURR_PATH_SIZE - 1;
constexpr int kPictureWidth = 20;
constexpr int kPictureHeight = 16;
// Leaves a gap of 2 pixels after the 20-pixel picture.
constexpr int kTextOffset = 22;

// The picture table: file names of the resources and where their handles live.
struct Picture {
  const char* name;
  HBITMAP* handle;
};
// Loading and deleting both walk this table, so a handle without a row here would be neither
// loaded nor freed.
const Picture kPictures[] = {
    {"ffd_parent_dir_bmp", &ffdw_parent_dir_bmp},
    {"ffd_disabled_parent_dir_bmp", &ffdw_disabled_parent_dir_bmp},
    {"ffd_parent_dir_mask_bmp", &ffdw_parent_dir_mask_bmp},
    {"ffd_current_dir_bmp", &ffdw_current_dir_bmp},
    {"ffd_disabled_current_dir_bmp", &ffdw_disabled_current_dir_bmp},
    {"ffd_current_dir_mask_bmp", &ffdw_current_dir_mask_bmp},
    {"ffd_sub_dir_bmp", &ffdw_sub_dir_bmp},
    {"ffd_disabled_sub_dir_bmp", &ffdw_disabled_sub_dir_bmp},
    {"ffd_sub_dir_mask_bmp", &ffdw_sub_dir_mask_bmp},
    {"ffd_fixed_drive_bmp", &ffdw_fixed_drive_bmp},
    {"ffd_disabled_fixed_drive_bmp", &ffdw_disabled_fixed_drive_bmp},
    {"ffd_removable_drive_bmp", &ffdw_removable_drive_bmp},
    {"ffd_disabled_removable_drive_bmp", &ffdw_disabled_removable_drive_bmp},
    {"ffd_ram_drive_bmp", &ffdw_ram_drive_bmp},
    {"ffd_remote_drive_bmp", &ffdw_remote_drive_bmp},
    {"ffd_disabled_remote_drive_bmp", &ffdw_disabled_remote_drive_bmp},
    {"ffd_drive_mask_bmp", &ffdw_drive_mask_bmp},
};

// Picture, disabled picture and mask of an entry kind.
struct KindPictures {
  HBITMAP picture, disabled, mask;
};
KindPictures pictures_of(int kind) {
  switch (kind) {
    case GE_DIR_PARENT: return {ffdw_parent_dir_bmp, ffdw_disabled_parent_dir_bmp, ffdw_parent_dir_mask_bmp};
    case GE_DIR_CURRENT: return {ffdw_current_dir_bmp, ffdw_disabled_current_dir_bmp, ffdw_current_dir_mask_bmp};
    case GE_DIR_SUB: return {ffdw_sub_dir_bmp, ffdw_disabled_sub_dir_bmp, ffdw_sub_dir_mask_bmp};
    case GE_DRIVE_FIXED: return {ffdw_fixed_drive_bmp, ffdw_disabled_fixed_drive_bmp, ffdw_drive_mask_bmp};
    case GE_DRIVE_REMOVABLE:
      return {ffdw_removable_drive_bmp, ffdw_disabled_removable_drive_bmp, ffdw_drive_mask_bmp};
    // There is no disabled picture for a RAM drive, so the normal one serves both states.
    case GE_DRIVE_RAM: return {ffdw_ram_drive_bmp, ffdw_ram_drive_bmp, ffdw_drive_mask_bmp};
    // Any kind not listed above is drawn as a remote drive; the owner-draw handlers check the
    // range of the kind before it gets here.
    default: return {ffdw_remote_drive_bmp, ffdw_disabled_remote_drive_bmp, ffdw_drive_mask_bmp};
  }
}

// The x position of the current directory's picture last drawn.
int current_dir_x = 2;

// --- Small helpers -------------------------------------------------------------------------------

// Busy cursor and no redrawing of some lists while the object lives.
class BusyLists {
 public:
  // The constructor and destructor form a pair, so early returns in the callers still give back
  // the cursor and the redrawing.
  BusyLists(HWND dialog, std::initializer_list<int> lists) : dialog_(dialog), lists_(lists) {
    ge_set_hourglass();
    for (int id : lists_) SendDlgItemMessage(dialog_, id, WM_SETREDRAW, FALSE, 0);
  }
  ~BusyLists() {
    for (int id : lists_) {
      SendDlgItemMessage(dialog_, id, WM_SETREDRAW, TRUE, 0);
      // Turning redraw on again does not repaint what changed meanwhile, so the whole control is
      // invalidated afterwards.
      InvalidateRect(GetDlgItem(dialog_, id), nullptr, TRUE);
    }
    ge_unset_hourglass();
  }
  // A copy would run the destructor twice for one ge_set_hourglass call.
  BusyLists(const BusyLists&) = delete;
  BusyLists& operator=(const BusyLists&) = delete;

 private:
  HWND dialog_;
  std::vector<int> lists_;
};

std::string list_text(HWND dialog, int list, int index) {
  // The length excludes the terminating null that LB_GETTEXT writes, hence one byte more in the
  // buffer and the resize that removes it. A bad index gives a negative length and so an empty
  // string.
  LRESULT n = SendDlgItemMessage(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

int list_kind(HWND dialog, int list, int index) {
  return static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Counterpart of list_text for a combo box; it takes the control's own handle instead of a dialog
// and an id.
std::string combo_text(HWND combo, int index) {
  LRESULT n = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// The add message also tells the control type: LB_ADDSTRING means a list box, any other value a
// combo box. With an index of 0 or more the matching insert message is used, which puts the entry
// at that exact place and moves later ones down.
int add_entry(HWND dialog, int list, UINT add, const std::string& text, int kind, int index = -1) {
  UINT message = index < 0 ? add : (add == LB_ADDSTRING ? LB_INSERTSTRING : CB_INSERTSTRING);
  auto at = static_cast<int>(SendDlgItemMessage(dialog, list, message, static_cast<WPARAM>(index),
                                                 reinterpret_cast<LPARAM>(text.c_str())));
  UINT set_data = add == LB_ADDSTRING ? LB_SETITEMDATA : CB_SETITEMDATA;
  // The returned position is used rather than index, since an add message chooses the place
  // itself. Negative results are errors and get no item data.
  if (at >= 0) SendDlgItemMessage(dialog, list, set_data, static_cast<WPARAM>(at), kind);
  return at;
}

bool ends_with_slash(const std::string& s) { return !s.empty() && s.back() == '/'; }

std::string joined(const std::string& dir, const std::string& name) {
  return ends_with_slash(dir) || dir.empty() ? dir + name : dir + "/" + name;
}

// Reports a path that would not fit the dialogs' buffers; false then.
bool fits(const std::string& path, int messages = 1) {
  // The length is counted without the terminating null. With messages 0 the refusal is silent and
  // the result is all the caller gets.
  if (path.size() <= kMaxPath) return true;
  if (messages) ge_error(kPathTooLong, path.c_str());
  return false;
}

// The process's current directory into ge_curr_path; false (unchanged) when
// it cannot be taken or is too long.
bool take_current_directory() {
  // A separate buffer keeps ge_curr_path intact until the length has been checked.
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return false;
  if (!fits(cwd)) return false;
  ge_strncpy(ge_curr_path, cwd, sizeof ge_curr_path);
  return true;
}

// The home directory, when it is one (other than the root).
std::string home_directory() {
  const char* home = std::getenv("HOME");
  // The root is left out because ge_fillin_DriveList adds "/" as an entry of its own.
  if (home == nullptr || *home != '/' || std::strcmp(home, "/") == 0 || !ge_is_directory(home)) return {};
  // Closing slashes are removed so that the entry compares equal to directory paths, which are
  // stored without them.
  std::string h = home;
  while (h.size() > 1 && ends_with_slash(h)) h.pop_back();
  return h.size() <= kMaxPath ? h : std::string();
}

// The drive entry under which directory lies: the longest entry that is the
// directory itself or one of its ancestors.
int drive_entry_for(HWND combo, const std::string& directory) {
  int best = -1;
  std::size_t best_length = 0;
  auto count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string root = combo_text(combo, i);
    // The character after the matching part must be a slash, so "/home/us" does not count as lying
    // under "/home/u": position 7 holds 's'. Reading that position is within bounds, because an
    // equal string was accepted first and a longer one remains.
    bool under = directory == root || (directory.rfind(root, 0) == 0 &&
                                       (ends_with_slash(root) || directory[root.size()] == '/'));
    // For "/home/u/src" both "/" and "/home/u" match, and the longer one wins. Of equal entries
    // the later is taken.
    if (under && root.size() >= best_length) {
      best = i;
      best_length = root.size();
    }
  }
  return best;
}

void select_drive_for(HWND dialog, int drive_list, const std::string& directory) {
  HWND combo = GetDlgItem(dialog, drive_list);
  if (combo == nullptr) return;
  int entry = drive_entry_for(combo, directory);
  // With no matching entry the old selection stays. Setting the selection by message raises no
  // CBN_SELCHANGE, so this does not start ge_process_drive_list again.
  if (entry >= 0) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
}

// Lists a directory into the file list and rebuilds the directory list for
// it, or, when it cannot be listed, reports it and shows the previous one.
bool enter_directory(HWND dialog, const std::string& directory, int dir_list, int file_list, int drive_list,
                     int dir_text, const char* pattern) {
  // Copied now, because the calls below overwrite ge_curr_path and the copy is what a failed
  // listing returns to.
  std::string previous = ge_curr_path;
  // Without a pattern the text ends in a slash, as in "/home/u/", and ge_DlgDirList then treats it
  // as a plain directory.
  std::string listing = joined(directory, pattern != nullptr ? pattern : "");
  if (!fits(listing)) return false;
  if (ge_DlgDirList(dialog, listing.c_str(), file_list, dir_text, GE_LIST_FILES) == 0) {
    ge_error(kCantOpenDirectory, directory.c_str());
    // The failed attempt may have disturbed the file list, so both lists are filled again for the
    // previous directory. At the first use there is none to go back to.
    if (!previous.empty()) {
      ge_DlgDirList(dialog, joined(previous, pattern != nullptr ? pattern : "").c_str(), file_list, dir_text,
                    GE_LIST_FILES);
      ge_DlgDirDriveList(dialog, previous.c_str(), dir_list, drive_list);
    }
    return false;
  }
  // The path is read back from the process instead of copied from directory, so ".." parts and
  // symbolic links arrive resolved. This must follow the listing, which is what moves the process
  // to the new directory.
  take_current_directory();
  ge_DlgDirDriveList(dialog, ge_curr_path, dir_list, drive_list);
  return true;
}

void enter_selected_directory(HWND dialog, int file_list, int dir_list, int drive_list, int dir_text,
                              const char* pattern) {
  // Declared before the early return, so that a refused selection also restores the lists and the
  // cursor.
  BusyLists busy(dialog, {dir_list, file_list});
  char path[GE_CURR_PATH_SIZE];
  // A path that is too long has already been reported by the callee, so nothing more is said here.
  if (!ge_DlgDirDriveSelectEx(dialog, path, sizeof path, dir_list)) return;
  enter_directory(dialog, path, dir_list, file_list, drive_list, dir_text, pattern);
}

// --- Owner drawing --------------------------------------------------------------------------------

// text shortened with "..." so that it fits width pixels.
std::string fitted(HDC dc, const std::string& text, int width) {
  // Widths are measured with the font now selected in dc, so the caller must have the drawing font
  // selected.
  auto wide = [dc](const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  };
  // With no room at all the text comes back whole, and clipping is left to the caller.
  if (width <= 0 || wide(text) <= width) return text;
  // Characters go one at a time from the end. At 8 pixels each, "abcdefghij" needs 80; for a width
  // of 64 it becomes "abcde...", which is 8 characters. When even the dots are too wide, they are
  // still returned.
  std::string cut = text;
  while (!cut.empty() && wide(cut + "...") > width) cut.pop_back();
  return cut + "...";
}

// text shortened from the front with "..." so that it fits width pixels,
// keeping the end of a path (the directory shown) readable.
std::string fitted_front(HDC dc, const std::string& text, int width) {
  auto wide = [dc](const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  };
  if (width <= 0 || wide(text) <= width) return text;
  // Same as in fitted, but from the front: at 8 pixels a character, "/home/u/work" in 64 pixels
  // becomes ".../work".
  std::string cut = text;
  while (!cut.empty() && wide("..." + cut) > width) cut.erase(0, 1);
  return "..." + cut;
}

// The directory text shows the listed directory; a path wider than the
// control is shown shortened at its front with "...", never cut silently.
void fit_directory_text(HWND dialog, int dir_text) {
  HWND control = GetDlgItem(dialog, dir_text);
  if (control == nullptr) return;
  char text[4200] = "";
  GetWindowText(control, text, sizeof text);
  RECT r{};
  GetClientRect(control, &r);
  HDC dc = GetDC(control);
  // A DC from GetDC starts with the system font, so the control's own font must be selected or the
  // measured width would not match what is shown. The old font goes back before the DC is
  // released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
  std::string shown = fitted_front(dc, text, r.right - r.left);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  // Shortening changes the display only; the full path remains in ge_curr_path, so the control's
  // text must not be read back as a path.
  if (shown != text) SetWindowText(control, shown.c_str());
}

// Draws with a mask in three steps: invert the target, AND the mask, XOR the picture. Where the
// mask is white the picture must be white too: a background byte C0 becomes 3F, stays 3F under FF,
// and XOR FF gives C0 again. Where the mask is black the target becomes 0 and takes the picture's
// value.
void draw_picture(HDC dc, int x, int y, HBITMAP picture, HBITMAP mask) {
  if (picture == nullptr || mask == nullptr) return;
  HDC back = CreateCompatibleDC(dc);
  // Made compatible with dc and not with back, because a new memory DC holds a monochrome bitmap
  // and would lose the colours.
  HBITMAP saved = CreateCompatibleBitmap(dc, kPictureWidth, kPictureHeight);
  HGDIOBJ old_back = SelectObject(back, saved);
  // The background is saved first, since the inverted copy is written over the place it came from.
  BitBlt(back, 0, 0, kPictureWidth, kPictureHeight, dc, x, y, SRCCOPY);
  BitBlt(dc, x, y, kPictureWidth, kPictureHeight, back, 0, 0, NOTSRCCOPY);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old_source = SelectObject(source, mask);
  BitBlt(dc, x, y, kPictureWidth, kPictureHeight, source, 0, 0, SRCAND);
  SelectObject(source, picture);
  BitBlt(dc, x, y, kPictureWidth, kPictureHeight, source, 0, 0, SRCINVERT);
  // A bitmap can't be deleted, or selected into another DC, while it is still selected here, so
  // the old objects go back before the DCs and the saved bitmap are deleted.
  SelectObject(source, old_source);
  DeleteDC(source);
  SelectObject(back, old_back);
  DeleteObject(saved);
  DeleteDC(back);
}

void draw_entry(const DRAWITEMSTRUCT* draw, int x, const std::string& text, int kind) {
  HDC dc = draw->hDC;
  const RECT& r = draw->rcItem;
  bool disabled = (draw->itemState & ODS_DISABLED) != 0;
  bool selected = (draw->itemState & ODS_SELECTED) != 0;
  // Selection takes precedence over the disabled state for the text colour, while the picture
  // below depends on the disabled state alone.
  COLORREF text_color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  COLORREF old_text = SetTextColor(dc, text_color);
  COLORREF old_back = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The room for text is what remains right of the indent and picture: in a row 200 pixels wide
  // with x 10, that is 200 - (10 + 22) = 168.
  std::string shown = fitted(dc, text, r.right - (r.left + x + kTextOffset));
  // ETO_OPAQUE fills the whole row with the background colour, so this call also erases the old
  // content. The focus rectangle and the picture must come after it.
  ExtTextOut(dc, r.left + x + kTextOffset, (r.top + r.bottom - tm.tmHeight) / 2, ETO_OPAQUE | ETO_CLIPPED, &r,
             shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
  // The colours are restored before the picture is drawn, because GDI paints a monochrome source
  // in the text and background colours of the target DC.
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  if (draw->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  KindPictures p = pictures_of(kind);
  draw_picture(dc, r.left + x, r.top + 1, disabled ? p.disabled : p.picture, p.mask);
}

// The text of an owner-drawn entry, from a list box or a combo box.
std::string entry_text(const DRAWITEMSTRUCT* draw) {
  // The text comes from the control itself, so an owner-drawn list must be one that keeps its
  // strings.
  if (draw->CtlType == ODT_COMBOBOX) return combo_text(draw->hwndItem, static_cast<int>(draw->itemID));
  LRESULT n = SendMessage(draw->hwndItem, LB_GETTEXTLEN, draw->itemID, 0);
  if (n < 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(draw->hwndItem, LB_GETTEXT, draw->itemID, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// --- OK processing helpers ----------------------------------------------------------------------------

// The typed name made absolute against ge_curr_path.
std::string absolute_name(const std::string& typed) {
  // One leading ".." is resolved by text: with "/home/u/work" shown, "../top.gdf" becomes
  // "/home/u/top.gdf". Further ".." parts stay in the path for the file system to resolve.
  if (typed.rfind("..", 0) == 0) {
    std::string parent = ge_curr_path;
    // For the root this leaves an empty string, so that "../a" gives "/a" and not "//a".
    if (ends_with_slash(parent)) parent.pop_back();
    std::size_t slash = parent.rfind('/');
    parent = slash == std::string::npos ? std::string() : parent.substr(0, slash);
    return parent + typed.substr(2);
  }
  if (!typed.empty() && typed[0] == '/') return typed;
  // An empty name gives the current directory with a closing slash, so OK on an empty box opens
  // that directory again.
  return joined(ge_curr_path, typed);
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The pattern's extension (".gdf") when it adds one to a bare name, else "".
std::string pattern_extension(const char* pattern) {
  // "*.gdf" gives ".gdf", while "*.*" and patterns shorter than three characters add nothing. The
  // first character is dropped unchecked, so the pattern is expected to begin with a single '*'.
  if (pattern == nullptr || pattern[0] == '\0' || std::strlen(pattern) < 3 || pattern[2] == '*') return {};
  return pattern + 1;
}

// The extension of the path's last component, dot included ("" for none).
std::string last_extension(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.b/top" has no extension, and
  // "/a/top.tar.gz" has ".gz".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string ext = last_extension(path);
  // The extension lies wholly within the last component, so the subtraction can't go below zero.
  return name.substr(0, name.size() - ext.size());
}

std::string directory_part(const std::string& path) {
  // "/a/b" gives "/a" and "/a" gives "/", while a name without a slash gives ".".
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int list_pattern(HWND dialog, const std::string& path, int dir_list, int file_list, int dir_text,
                 const char* pattern, int messages) {
  if (!ge_is_directory(directory_part(path).c_str())) {
    if (messages) ge_error(kNotFound, (base_name(path) + pattern_extension(pattern)).c_str());
    return GE_OK_UNCHANGED;
  }
  if (ge_DlgDirList(dialog, path.c_str(), file_list, dir_text, GE_LIST_FILES) != 0) {
    take_current_directory();
    // The OK functions receive no drive list id, so the fixed GE_DRIVE_LIST_ID is used here and in
    // open_directory.
    ge_DlgDirDriveList(dialog, ge_curr_path, dir_list, GE_DRIVE_LIST_ID);
  } else if (messages) {
    ge_error(kCantOpenDirectory, directory_part(path).c_str());
  }
  return GE_OK_UNCHANGED;
}

int open_directory(HWND dialog, const std::string& path, int name_box, int dir_list, int file_list, int dir_text,
                   const char* pattern) {
  if (!enter_directory(dialog, path, dir_list, file_list, GE_DRIVE_LIST_ID, dir_text, pattern)) {
    return GE_OK_UNCHANGED;
  }
  // The box gets the pattern back in place of the directory name, so that the next OK lists by
  // pattern. This happens only once the directory has been entered.
  SetDlgItemText(dialog, name_box, pattern != nullptr ? pattern : "");
  return GE_OK_DIRECTORY;
}

int missing_file(std::string& path, const char* pattern, int messages) {
  std::string own_ext = last_extension(path);
  std::string added = pattern_extension(pattern);
  // The pattern's extension is tried only on a path with no dot anywhere: "/home/u/top" with
  // "*.gdf" becomes "/home/u/top.gdf".
  if (path.find('.') == std::string::npos && own_ext.empty() && !added.empty()) {
    std::string with = path + added;
    if (fits(with, messages)) {
      // path belongs to the caller and keeps the added extension even when no such file exists, so
      // the caller still receives the completed name.
      path = with;
      if (access(path.c_str(), F_OK) == 0) return GE_OK_FILE;
    }
  }
  // own_ext was taken before the extension was added, and base_name strips the added one, so the
  // message says "top.gdf" and not "top.gdf.gdf".
  if (messages) ge_error(kNotFound, (base_name(path) + (own_ext.empty() ? added : own_ext)).c_str());
  return GE_OK_UNCHANGED;
}

int judge_name(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, std::string& path,
               const char* pattern, int messages) {
  // The dot counts, so at most four characters may follow it: ".abcd" passes and ".abcde" is
  // refused. This test comes first and so covers patterns and directories as well.
  if (last_extension(path).size() > 5) {
    char ext[GE_EXT_SIZE];
    ge_splitpath(path.c_str(), nullptr, nullptr, nullptr, ext);  // reports the extension
    return GE_OK_UNCHANGED;
  }
  if (has_wildcard(path)) return list_pattern(dialog, path, dir_list, file_list, dir_text, pattern, messages);
  // Directories are tested before files because access with F_OK succeeds for a directory too.
  if (ge_is_directory(path.c_str())) {
    return open_directory(dialog, path, name_box, dir_list, file_list, dir_text, pattern);
  }
  if (access(path.c_str(), F_OK) == 0) return GE_OK_FILE;
  return missing_file(path, pattern, messages);
}

}  // namespace

// --- Pictures --------------------------------------------------------------------------------------

void ge_load_file_dir_bitmaps(HINSTANCE instance) {
  ge_register_file_dir_pictures(instance);
  // Frees the handles of an earlier load, so repeated loading leaks none. On the first call they
  // are all null and nothing is deleted.
  ge_delete_file_dir_bitmaps_obj();
  for (const Picture& p : kPictures) *p.handle = LoadBitmap(instance, p.name);
}

void ge_delete_file_dir_bitmaps_obj() {
  for (const Picture& p : kPictures) {
    // Handles are cleared after deletion, which makes a second call harmless.
    if (*p.handle != nullptr) DeleteObject(*p.handle);
    *p.handle = nullptr;
  }
}

// --- Filling the lists ---------------------------------------------------------------------------------

void ge_fillin_DriveList(HWND dialog, int drive_list) {
  SendDlgItemMessage(dialog, drive_list, CB_RESETCONTENT, 0, 0);
  // Stands in for the drive letters: the root and the home directory appear as fixed drives.
  add_entry(dialog, drive_list, CB_ADDSTRING, "/", GE_DRIVE_FIXED);
  std::string home = home_directory();
  if (!home.empty()) add_entry(dialog, drive_list, CB_ADDSTRING, home, GE_DRIVE_FIXED);
  std::string current = ge_curr_path;
  // Before any directory has been shown, the process's own directory decides the selection;
  // ge_curr_path itself stays empty.
  if (current.empty()) {
    char cwd[GE_CURR_PATH_SIZE];
    current = ge_getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
  }
  select_drive_for(dialog, drive_list, current);
}

int ge_DlgDirDriveList(HWND dialog, const char* path, int dir_list, int drive_list) {
  if (path == nullptr) return 0;
  // Copied first because path may be ge_curr_path itself, as when enter_directory calls, and that
  // buffer is overwritten below.
  std::string dir = path;
  dir = dir.substr(0, dir.find('*'));
  if (dir.empty()) return 0;
  while (dir.size() > 1 && ends_with_slash(dir)) dir.pop_back();  // "dir/*.gdf" names dir
  if (!fits(dir)) return 0;
  // Drops components from the end until a directory remains, so "/home/u/x?.gdf", which has no '*'
  // to cut at, still leads to "/home/u". Returns 0 when no slash is left.
  while (!ge_is_directory(dir.c_str())) {
    std::size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return 0;
    dir.resize(slash);
  }
  ge_strncpy(ge_curr_path, dir.c_str(), sizeof ge_curr_path);
  SendDlgItemMessage(dialog, dir_list, LB_RESETCONTENT, 0, 0);
  // Subdirectories go in first; the chain of parents is then inserted from index 0 and pushes them
  // down. Swapping the two calls would depend on the list box's add order.
  fillin_DirList(dialog, dir_list, ge_curr_path);
  fillin_ParentDirList(dialog, dir_list, ge_curr_path);
  select_drive_for(dialog, drive_list, ge_curr_path);
  return 1;
}

int ge_DlgDirList(HWND dialog, const char* pattern, int file_list, int dir_text, unsigned attributes) {
  ge_set_hourglass();
  SendDlgItemMessage(dialog, file_list, WM_SETREDRAW, FALSE, 0);
  // DlgDirList may write to the text it is given, so it gets a private copy, terminator included.
  std::vector<char> copy(std::strlen(pattern != nullptr ? pattern : "") + 1);
  std::memcpy(copy.data(), pattern != nullptr ? pattern : "", copy.size());
  int result = DlgDirList(dialog, copy.data(), file_list, dir_text, attributes);
  // Runs after the listing, which is what puts the directory into the text control.
  if (result != 0 && dir_text != 0) fit_directory_text(dialog, dir_text);
  // A plain directory, without a pattern, is also made the process's current one, because callers
  // read ge_curr_path back with getcwd.
  if (pattern != nullptr && ge_is_directory(pattern)) [[maybe_unused]] int changed = chdir(pattern);
  ge_unset_hourglass();
  SendDlgItemMessage(dialog, file_list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, file_list), nullptr, TRUE);
  return result;
}

int fillin_DirList(HWND dialog, int list, const char* directory) {
  // Finds everything in the directory; the attributes asked for do not exclude ordinary files, so
  // the loop below filters them out.
  std::string pattern = joined(directory, "*");
  std::vector<std::string> names;
  find_t found{};
  for (int r = ge_dos_findfirst(pattern.c_str(), _A_SUBDIR | _A_HIDDEN, &found); r == 0;
       r = ge_dos_findnext(&found)) {
    // The test for a leading dot drops "." and ".." along with hidden directories.
    if ((found.attrib & _A_SUBDIR) && found.name[0] != '.') names.emplace_back(found.name);
  }
  ge_dos_findclose(&found);
  // Byte order, so upper case comes before lower case: "Zeta" precedes "alpha".
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& name : names) add_entry(dialog, list, LB_ADDSTRING, name, GE_DIR_SUB);
  return names.empty() ? 0 : 1;
}

// Cuts at the first slash: "home/u" gives "home" and "u", and "/home/u" gives "" and "home/u".
// Both outputs must hold GE_CURR_PATH_SIZE bytes and must not overlap path.
void split_path(const char* path, char* first, char* rest) {
  const char* slash = std::strchr(path, '/');
  if (slash == nullptr) {
    ge_strncpy(first, path, GE_CURR_PATH_SIZE);
    rest[0] = '\0';
    return;
  }
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(slash - path), kMaxPath);
  std::memcpy(first, path, n);
  first[n] = '\0';
  ge_strncpy(rest, slash + 1, GE_CURR_PATH_SIZE);
}

void fillin_ParentDirList(HWND dialog, int list, const char* directory) {
  char first[GE_CURR_PATH_SIZE];
  char rest[GE_CURR_PATH_SIZE];
  split_path(directory, first, rest);
  int index = 0;
  // The part before the first slash is empty for an absolute path, so entry 0 reads "/". For
  // "/home/u" the entries are "/", "home" and "u" at 0, 1 and 2.
  add_entry(dialog, list, LB_ADDSTRING, std::string(first) + "/", GE_DIR_PARENT, index);
  while (rest[0] != '\0') {
    char component[GE_CURR_PATH_SIZE];
    char remainder[GE_CURR_PATH_SIZE];
    split_path(rest, component, remainder);
    add_entry(dialog, list, LB_ADDSTRING, component, GE_DIR_PARENT, ++index);
    // The remainder goes through its own buffer because split_path can't write over the text it is
    // reading.
    std::memcpy(rest, remainder, sizeof rest);
  }
  // Entries are added as parents, and the last one is then marked as the current directory. For
  // the root that is entry 0 itself.
  SendDlgItemMessage(dialog, list, LB_SETITEMDATA, static_cast<WPARAM>(index), GE_DIR_CURRENT);
  SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Scrolls so that the direct parent is the top line, keeping one step up in view above the
  // current directory.
  if (index > 0) SendDlgItemMessage(dialog, list, LB_SETTOPINDEX, static_cast<WPARAM>(index - 1), 0);
}

int is_drive(char letter, char* drive_list_text) {
  // Expects strings one after another, each ended by a null, with an empty string at the end.
  for (char* entry = drive_list_text; *entry != '\0'; entry += std::strlen(entry) + 1) {
    // The caller's text is changed to lower case in place, so letter must be lower case to match.
    for (char* c = entry; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (std::strchr(entry, letter) != nullptr) return 1;
  }
  return 0;
}

// --- Selections ---------------------------------------------------------------------------------------------

int ge_DlgDirDriveSelectEx(HWND dialog, char* out, int, int dir_list) {
  auto selected = static_cast<int>(SendDlgItemMessage(dialog, dir_list, LB_GETCURSEL, 0, 0));
  // No selection counts as the first entry.
  if (selected < 0) selected = 0;
  std::string path = list_text(dialog, dir_list, 0);
  int i = 1;
  for (; i <= selected; ++i) {
    // Take the entries "/", "home", "u" (current), "src", "tmp". Selecting "home" gives "/home/";
    // selecting "tmp" builds "/home/u/", stops at the current entry, skips "src" and appends
    // "tmp/".
    path += list_text(dialog, dir_list, i) + "/";
    if (list_kind(dialog, dir_list, i) == GE_DIR_CURRENT) break;
  }
  if (selected > i) path += list_text(dialog, dir_list, selected) + "/";
  // Removes the closing slash, except for entry 0, which must stay "/".
  if (selected != 0 && ends_with_slash(path)) path.pop_back();
  if (!fits(path)) return 0;
  // The size argument is ignored, so out must have room for GE_CURR_PATH_SIZE bytes.
  ge_strncpy(out, path.c_str(), GE_CURR_PATH_SIZE);
  return 1;
}

int ge_DlgDirSelectEx(HWND dialog, char* out, int size, int list) {
  auto selected = static_cast<int>(SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0));
  if (selected < 0 || out == nullptr || size <= 0) return 0;
  std::string text = list_text(dialog, list, selected);
  int directory = 0;
  // Tested before the general bracket form, which it would also match: "[-c-]" is a drive and
  // gives "c:" with result 0, while "[src]" gives "src/" with result 1.
  if (text.size() == 5 && text.rfind("[-", 0) == 0 && text.compare(3, 2, "-]") == 0) {
    text = std::string(1, text[2]) + ":";
  } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2) + "/";
    directory = 1;
  }
  // A text that does not fit leaves out untouched and returns 0, the same result as for a file, so
  // callers should clear out beforehand to tell the two apart.
  if (text.size() >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return directory;
}

// --- Notifications -------------------------------------------------------------------------------------------

void ge_process_file_list(HWND dialog, int file_list, int name_box, int notification) {
  if (notification != LBN_SELCHANGE && notification != LBN_DBLCLK) return;
  if (SendDlgItemMessage(dialog, file_list, LB_GETCURSEL, 0, 0) < 0) return;
  char name[GE_CURR_PATH_SIZE - 1] = "";
  ge_DlgDirSelectEx(dialog, name, sizeof name, file_list);
  if (name[0] == '\0') return;  // a name too long for the box is not cut into it
  SetDlgItemText(dialog, name_box, name);
  // The name box must be set before this, since OK processing reads the name from there.
  if (notification == LBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

void ge_process_dir_list(HWND dialog, int dir_list, int file_list, int drive_list, int dir_text, int notification,
                         const char* pattern) {
  if (notification != LBN_DBLCLK) return;
  // The list ids are in a different order here than in this function's own parameters; all are
  // plain ints, so the compiler would not notice a swap.
  enter_selected_directory(dialog, file_list, dir_list, drive_list, dir_text, pattern);
}

int ge_process_key_in_dir_list(HWND dialog, int file_list, int dir_list, int drive_list, int dir_text,
                               const char* pattern) {
  // The result 0 tells the caller that the key was not meant for the directory list; 1 is returned
  // even when the directory could not be entered.
  if (GetFocus() != GetDlgItem(dialog, dir_list)) return 0;
  enter_selected_directory(dialog, file_list, dir_list, drive_list, dir_text, pattern);
  return 1;
}

void ge_process_drive_list(HWND dialog, int dir_list, int file_list, int drive_list, int dir_text,
                           const char* pattern, int notification) {
  if (notification != CBN_SELCHANGE) return;
  HWND combo = GetDlgItem(dialog, drive_list);
  auto selected = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
  if (selected < 0) return;
  std::string root = combo_text(combo, selected);
  // Listing needs read permission and entering needs search permission. Without both, the combo
  // box silently returns to the entry of the directory still shown.
  if (!ge_is_directory(root.c_str()) || access(root.c_str(), R_OK | X_OK) != 0) {
    select_drive_for(dialog, drive_list, ge_curr_path);
    return;
  }
  BusyLists busy(dialog, {dir_list, file_list});
  enter_directory(dialog, root, dir_list, file_list, drive_list, dir_text, pattern);
}

void ge_process_ownerdraw_directory_list(HWND, int dir_list, const DRAWITEMSTRUCT* draw) {
  // An item number of -1 stands for an empty list with the focus; the cast makes it negative, so
  // it is skipped.
  if (draw == nullptr || static_cast<int>(draw->CtlID) != dir_list || static_cast<int>(draw->itemID) < 0) return;
  auto kind = static_cast<int>(draw->itemData);
  if (kind < GE_DIR_PARENT || kind > GE_DIR_SUB) return;
  // Parents step in by 4 pixels a level: "/", "home" and "u" get 2, 6 and 10. If "u" is current,
  // all its subdirectories get 14, whatever their own index.
  int x = kind == GE_DIR_SUB ? current_dir_x + 4 : 4 * static_cast<int>(draw->itemID) + 2;
  if (kind == GE_DIR_CURRENT) current_dir_x = x;
  draw_entry(draw, x, entry_text(draw), kind);
}

void ge_process_ownerdraw_drive_list(HWND, int drive_list, const DRAWITEMSTRUCT* draw) {
  if (draw == nullptr || static_cast<int>(draw->CtlID) != drive_list || static_cast<int>(draw->itemID) < 0) return;
  auto kind = static_cast<int>(draw->itemData);
  if (kind < GE_DRIVE_FIXED || kind > GE_DRIVE_REMOTE) return;
  // Drives form no hierarchy, so they share one fixed indent.
  draw_entry(draw, 2, entry_text(draw), kind);
}

// --- OK processing ------------------------------------------------------------------------------------------------

int ge_process_ok_helper(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, char* path,
                         const char* pattern, int messages) {
  int result = GE_OK_UNCHANGED;
  {
    // The inner block ends the busy state before the focus moves and the text is selected.
    BusyLists busy(dialog, {dir_list, file_list});
    // Two bytes more than the longest path, so GetDlgItemText can return one character too many.
    // That shows an overlong name as such instead of cutting it to a valid length.
    char typed[GE_CURR_PATH_SIZE + 1] = "";
    int length = GetDlgItemText(dialog, name_box, typed, sizeof typed);
    std::string full = absolute_name(typed);
    // The typed length is checked first, so an overlong name gets one message, from the branch
    // below, and not a second from fits.
    if (length <= static_cast<int>(kMaxPath) && fits(full, messages)) {
      result = judge_name(dialog, name_box, dir_list, file_list, dir_text, full, pattern, messages);
      // Copied whatever the result, so a caller can use the completed name even with
      // GE_OK_UNCHANGED. A name that is too long leaves path as it was; path must hold
      // GE_CURR_PATH_SIZE bytes.
      ge_strncpy(path, full.c_str(), GE_CURR_PATH_SIZE);
    } else if (length > static_cast<int>(kMaxPath) && messages) {
      ge_error(kPathTooLong, typed);
    }
  }
  SetFocus(GetDlgItem(dialog, name_box));
  // Selects the whole text, so that typing replaces it.
  SendDlgItemMessage(dialog, name_box, EM_SETSEL, 0, -1);
  return result;
}

int ge_process_ok(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, char* path,
                  const char* pattern) {
  return ge_process_ok_helper(dialog, name_box, dir_list, file_list, dir_text, path, pattern, 1);
}

int ge_process_save_as_ok(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, char* path,
                          const char* pattern) {
  // A missing file is normal when saving, so it is not reported: the result is GE_OK_UNCHANGED and
  // path holds the name with any extension added. A directory that can't be opened is still
  // reported, since enter_directory does not take the messages flag.
  return ge_process_ok_helper(dialog, name_box, dir_list, file_list, dir_text, path, pattern, 0);
}

int ge_GetCurrentDirectory(int size, char* out) {
  // The copy is limited to size, and the value returned is size itself, not the length of the
  // path.
  if (out != nullptr && size > 0) ge_strncpy(out, ge_curr_path, static_cast<unsigned>(size));
  return size;
}
