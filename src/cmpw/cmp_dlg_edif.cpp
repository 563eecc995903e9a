// The EDIF netlist reader and writer settings dialogs (one procedure for
// both templates: the command-file box 114 tells the writer's).  Every
// setting is shown and stored only when its control exists; the dialog
// always names the vendor preset the settings equal, or "Custom"; a file
// browser inside it picks the library mapping files and the command file.

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kCannotOpen = 0x530D0003;    // S-13-3, the file
constexpr msg_id kBadTimeScale = 0x532F0025;  // S-47-37, the text
constexpr int kOk = 185, kCancel = 101;
constexpr int kVendor = 207, kAdvanced = 209;
constexpr int kLmf1Box = 130, kLmf2Box = 132, kEdcBox = 114;
constexpr int kUseLmf1 = 131, kUseLmf2 = 133, kUseEdc = 115;
constexpr int kRadioLmf1 = 200, kRadioLmf2 = 201, kRadioEdc = 202;
constexpr int kVcc = 183, kGnd = 127, kTimeScale = 284;
constexpr int kDelayEdo = 110, kDelaySdf21 = 181, kDelaySdf10 = 281;
constexpr int kCharMapping = 107, kUseFilter = 194, kForceZero = 248, kFlattenBus = 288, kBusDelimiters = 290;
constexpr int kVersion200 = 250, kVersion300 = 251, kShowMapping = 252;
constexpr int kDriveList = 99, kDirList = 112, kFileList = 118, kDirLabel = 161, kPatternBox = 167;
// Marks the name of a twin entry: the same preset as its neighbour, but with a second library
// mapping file.
constexpr const char* kTwinSuffix = " + Lmf2";
// The standard choices; select_delimiters adds another value to the list when a setting holds one.
constexpr const char* kDelimiters[] = {"[]", "()", "<>", "{}", "^^"};
// Room for 1024 characters and the terminator. Functions here that fill a caller's path buffer
// assume this size.
constexpr int kPathSize = 1025;

// The browser's path buffers: library mapping file 1 and 2, command file, browse path.
std::array<std::string, 4> cmp_edif_paths;
// Id of the path box the browser works for, 0 for none. It keeps its value while the focus is in
// the directory or file list, which is how a pick there finds its target.
int cmp_edif_file_edit_box = 0;
// The dialog's own record of the focused control, 0 for none. Setting it to 0 makes the next
// cmp_edif_set_focus act even if the same control is asked for.
int cmp_edif_focus = 0;
// Last state given to the browser controls, so that they are not switched needlessly. Code that
// fills the dialog sets it to 1 beforehand, which forces the next call to really disable them.
int cmp_edif_dir_file_enable_state = 0;
int cmp_edf_dlg_is_advanced = 0;
// Zero while code fills the controls. Each SetDlgItemText on an edit box raises EN_CHANGE, and
// matching vendors against a half-filled dialog would pick a wrong one.
int ready = 0;

// The reader template has no command-file box, so the presence of that box tells the two apart.
bool is_writer(HWND dialog) { return is_idd_in_dlg(dialog, kEdcBox) != 0; }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void set_check(HWND dialog, int id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

std::string text_of(HWND dialog, int id) {
  // Starts empty so that a control missing from this template reads as empty text.
  char text[1025] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Controls missing from the current template are skipped, so callers can name those of both.
void enable(HWND dialog, int id, bool on) {
  if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, on ? TRUE : FALSE);
}

std::string& path_of_box(int box) {
  // Any box other than the two mapping boxes gives slot 2, the command file; slot 3, the browse
  // path, cannot be reached from here.
  return cmp_edif_paths[box == kLmf1Box ? 0 : box == kLmf2Box ? 1 : 2];
}

const char* browse_ext(HWND dialog) { return is_writer(dialog) ? "edc" : "lmf"; }

// The name "*" with the extension of this template, for example "*.lmf" for the reader, placed by
// ge_get_src_path.
std::string project_pattern(HWND dialog) {
  char dir[kPathSize] = "";
  ge_get_src_path(dir, "*", (std::string(".") + browse_ext(dialog)).c_str());
  return dir;
}

// Outputs the caller does not need may be null.
void split(const std::string& path, std::string* drive, std::string* dir, std::string* name, std::string* ext) {
  char d[GE_DRIVE_SIZE] = "", di[GE_DIR_SIZE] = "", b[GE_BASE_SIZE] = "", e[GE_EXT_SIZE] = "";
  ge_splitpath(path.c_str(), d, di, b, e);
  if (drive != nullptr) *drive = d;
  if (dir != nullptr) *dir = di;
  if (name != nullptr) *name = b;
  if (ext != nullptr) *ext = e;
}

std::string join(const std::string& drive, const std::string& dir, const std::string& name, const std::string& ext) {
  char out[GE_PATH_SIZE] = "";
  ge_makepath(out, drive.c_str(), dir.c_str(), name.c_str(), ext.c_str());
  return out;
}

bool has_wildcard(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

// --- Vendors -------------------------------------------------------------------------------------

bool candidate(int entry) {
  // The slot after the last preset holds the custom settings and takes part in each search.
  if (entry == num_vendors) return true;
  // Presets sit in pairs, the base at an even index and its twin at the next odd one. Clearing the
  // low bit leads to the base: 5 becomes 4, so twin 5 counts even while it has no name, provided
  // base 4 has one.
  return cmp_vdr_info[static_cast<std::size_t>(entry & ~1)].name[0] != '\0';
}

bool same_text(HWND dialog, int id, const char* value) { return text_of(dialog, id) == value; }

// Requires the EDO_FILE delay button, whatever delay the entry holds, so a dialog set to SDF
// matches no entry. The command file is compared just when it is in use. The path comes ready-made
// from the caller, which saves building it again for each entry.
bool writer_matches(HWND dialog, const cmp_options& o, const std::string& path) {
  return same_text(dialog, kVcc, o.edif_vcc_output) && same_text(dialog, kGnd, o.edif_gnd_output) &&
         checked(dialog, kDelayEdo) && checked(dialog, kCharMapping) == (o.edif_char_mapping != 0) &&
         checked(dialog, kUseFilter) == (o.edif_use_filter != 0) &&
         checked(dialog, kForceZero) == (o.force_0ns_delays != 0) && checked(dialog, kUseEdc) == (o.edif_use_edc != 0) &&
         (!checked(dialog, kUseEdc) || path == o.edif_edc) && same_text(dialog, kBusDelimiters, o.edif_bus_delimiters);
}

// Compares the first mapping file but not the second. With a second file in use, an entry passes
// if it is still unnamed or is a named twin, because cmp_edif_update_setup_to_vendor copies the
// second path into the twin afterwards.
bool reader_matches(HWND dialog, const cmp_vdr_entry& e, const std::string& path) {
  const cmp_options& o = e.settings;
  return same_text(dialog, kVcc, o.edif_vcc) && same_text(dialog, kGnd, o.edif_gnd) &&
         checked(dialog, kUseLmf1) == (o.edif_use_lmf1 != 0) && checked(dialog, kUseLmf2) == (o.edif_use_lmf2 != 0) &&
         (!checked(dialog, kUseLmf1) || path == o.edif_lmf1) &&
         (!checked(dialog, kUseLmf2) || e.name[0] == '\0' || std::strstr(e.name, kTwinSuffix) != nullptr);
}

std::string box_full_path(HWND dialog, int box) {
  char path[kPathSize] = "";
  cmp_edif_construct_path(path, dialog, box);
  return path;
}

// Adds a value the list lacks before selecting it. A start index of -1 makes both searches cover
// the whole list.
void select_delimiters(HWND dialog, const char* value) {
  if (SendDlgItemMessage(dialog, kBusDelimiters, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value)) <
      0)
    SendDlgItemMessage(dialog, kBusDelimiters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value));
  const LRESULT index =
      SendDlgItemMessage(dialog, kBusDelimiters, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value));
  SendDlgItemMessage(dialog, kBusDelimiters, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void show_delays(HWND dialog, const char* value) {
  const std::pair<const char*, int> delays[] = {{"EDO_FILE", kDelayEdo}, {"SDF_2.1", kDelaySdf21}, {"SDF_1.0", kDelaySdf10}};
  for (const auto& [text, radio] : delays) {
    // Case is ignored, and a text that is none of the three leaves the buttons as they were.
    // "sdf_2.1" checks 181 and clears 110 and 281.
    if (strcasecmp(value, text) != 0) continue;
    for (const auto& [other, id] : delays) set_check(dialog, id, id == radio);
  }
}

// Null when no delay button is checked, as in the reader dialog; callers then keep the stored
// value.
const char* checked_delay(HWND dialog) {
  if (checked(dialog, kDelayEdo)) return "EDO_FILE";
  if (checked(dialog, kDelaySdf21)) return "SDF_2.1";
  if (checked(dialog, kDelaySdf10)) return "SDF_1.0";
  return nullptr;
}

// --- Checks before OK -------------------------------------------------------------------------------

// A used file: no wildcard and readable (the default extension added when missing).
bool usable_file(HWND dialog, int use, int box, const char* default_ext) {
  // A file that is not in use may have any name and does not hold up OK.
  if (!checked(dialog, use)) return true;
  // A reference, so the name with the added extension replaces the one in the path buffer.
  std::string& path = path_of_box(box);
  bool ok = !has_wildcard(path) && ::access(path.c_str(), R_OK) == 0;
  if (!ok && !has_wildcard(path)) {
    char with_ext[kPathSize];
    std::snprintf(with_ext, sizeof with_ext, "%s", path.c_str());
    ge_add_default_ext(with_ext, default_ext);
    path = with_ext;
    ok = ::access(path.c_str(), R_OK) == 0;
  }
  if (ok) return true;
  // A wildcard gets no message; the focus just returns to the box so that a real file can be
  // chosen.
  if (!has_wildcard(path)) msg_msg(cmp_msg_handle, kCannotOpen, path.c_str());
  // The 0 passed here equals BN_CLICKED, so this runs as a click on the use button: it enables the
  // box and points the browser at it before the focus is set.
  cmp_edif_use_button(dialog, use, 0);
  cmp_edif_set_focus(dialog, box, 1);
  return false;
}

void store_text(HWND dialog, int id, char* field) {
  // Without the control the field keeps its value, so closing one dialog does not wipe settings
  // that belong to the other. The field must have room for CMP_OPT_TEXT_SIZE characters.
  if (is_idd_in_dlg(dialog, id)) GetDlgItemText(dialog, id, field, CMP_OPT_TEXT_SIZE);
}

void store_check(HWND dialog, int id, int* field) {
  if (is_idd_in_dlg(dialog, id)) *field = checked(dialog, id) ? 1 : 0;
}

void store_path(HWND dialog, int box, int use, int* use_field, char* path_field) {
  if (!is_idd_in_dlg(dialog, box)) return;
  store_check(dialog, use, use_field);
  // Taken from the path buffer and not from the box, which may show a bare file name when the file
  // lies in the browsed directory.
  std::snprintf(path_field, CMP_OPT_TEXT_SIZE, "%s", path_of_box(box).substr(0, 1024).c_str());
}

void focus_ok(HWND dialog) { cmp_edif_set_focus(dialog, kOk, 0); }

}  // namespace

// --- Browser -----------------------------------------------------------------------------------------

void cmp_edif_set_focus(HWND dialog, int id, int select_all) {
  // Ends the recursion: SetFocus below raises EN_SETFOCUS, and its handler calls this function
  // again with the same id.
  if (id == cmp_edif_focus) return;
  // The old control goes first. A path box then saves its text as a full path before the new box
  // redraws all three boxes for another directory.
  if (cmp_edif_focus != 0) cmp_edif_focus_change(dialog, cmp_edif_focus, 0);
  if (id != 0) cmp_edif_focus_change(dialog, id, 1);
  // Recorded before SetFocus, or the nested call would not see that the change is already under
  // way.
  cmp_edif_focus = id;
  // Has to come before the test below, since a browser list that is still disabled could not take
  // the focus.
  cmp_edif_dir_file_enable(dialog);
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr || !IsWindowEnabled(item) || GetFocus() == item) return;
  SetFocus(item);
  // Start 0 and end -1 select the whole text of an edit box.
  if (select_all == 1) SendMessage(item, EM_SETSEL, 0, -1);
}

void cmp_edif_focus_change(HWND dialog, int id, int gained) {
  if ((id == kDirList || id == kFileList) && !gained) {
    // An index of -1 removes the selection, so the list shows no pick once the focus has left it.
    SendDlgItemMessage(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  if (id != kLmf1Box && id != kLmf2Box && id != kEdcBox) return;
  std::string& path = path_of_box(id);
  if (!gained) {
    // On leaving, the text in the box is joined with the browsed directory and kept as a full
    // path.
    path = box_full_path(dialog, id);
    return;
  }
  cmp_edif_file_edit_box = id;
  // The reader's two radio buttons follow the box being edited; the command-file box leaves them
  // alone.
  if (id != kEdcBox) {
    set_check(dialog, kRadioLmf1, id == kLmf1Box);
    set_check(dialog, kRadioLmf2, id == kLmf2Box);
  }
  cmp_edif_disp_cur_path(dialog, path.c_str());
}

// Turns the text of a box into a full path, taking what is missing from the directory label. With
// the label at "/proj/lib", "a.lmf" gives "/proj/lib/a.lmf", "sub/a.lmf" gives
// "/proj/lib/sub/a.lmf", and a text starting with "/" keeps its own directory. dst must hold
// kPathSize bytes.
void cmp_edif_construct_path(char* dst, HWND dialog, int box) {
  std::string base = text_of(dialog, kDirLabel);
  // Dots in the label mean a shortened text that is no usable path, so the current directory
  // stands in for it.
  if (base.find("...") != std::string::npos) {
    char cwd[kPathSize] = "";
    ge_getcwd(cwd, sizeof cwd);
    base = cwd;
  }
  const std::string typed = text_of(dialog, box);
  if (base.empty() || base.back() != '/') base += '/';
  // A dummy file name makes the split treat the whole label as a directory; without it the last
  // part, such as "lib", would be taken for the file name.
  base += "*.*";
  std::string t_drive, t_dir, t_name, t_ext, b_drive, b_dir;
  split(typed, &t_drive, &t_dir, &t_name, &t_ext);
  split(base, &b_drive, &b_dir, nullptr, nullptr);
  const std::string drive = !t_drive.empty() ? t_drive : b_drive;
  std::string dir;
  if (!t_dir.empty() && t_dir[0] == '/') dir = t_dir;
  else if (!t_dir.empty()) dir = b_dir + (b_dir.empty() || b_dir.back() == '/' ? "" : "/") + t_dir;
  else dir = b_dir;
  char path[kPathSize];
  std::snprintf(path, sizeof path, "%s", join(drive, dir, t_name, t_ext).c_str());
  ge_ResolvePath(path);
  std::snprintf(dst, kPathSize, "%s", path);
}

// Points the browser at the directory of the given path and redraws the three path boxes to suit.
// Box texts are relative to the directory label, so the two must change together;
// cmp_edif_construct_path relies on that.
void cmp_edif_disp_cur_path(HWND dialog, const char* path_text) {
  const std::string path = path_text != nullptr ? path_text : "";
  cmp_edif_paths[3] = path;
  std::string drive, dir, name, ext;
  split(path, &drive, &dir, &name, &ext);
  const std::string pattern = has_wildcard(path) ? path : join(drive, dir, "*", ext);
  char listing[kPathSize];
  std::snprintf(listing, sizeof listing, "%s", pattern.c_str());
  ge_DlgDirDriveList(dialog, listing, kDirList, kDriveList);
  ge_DlgDirList(dialog, listing, kFileList, kDirLabel, GE_LIST_FILES);
  std::string p_name, p_ext;
  split(pattern, nullptr, nullptr, &p_name, &p_ext);
  SetDlgItemText(dialog, kPatternBox, (p_name + p_ext).c_str());
  const int boxes[] = {kLmf1Box, kLmf2Box, kEdcBox};
  for (int i = 0; i < 3; ++i) {
    std::string f_drive, f_dir, f_name, f_ext;
    split(cmp_edif_paths[static_cast<std::size_t>(i)], &f_drive, &f_dir, &f_name, &f_ext);
    // A file in the browsed directory is shown by name alone, one from elsewhere by its full path,
    // so both read back to the same file.
    const bool here = strcasecmp(f_drive.c_str(), drive.c_str()) == 0 && strcasecmp(f_dir.c_str(), dir.c_str()) == 0;
    SetDlgItemText(dialog, boxes[i], here ? (f_name + f_ext).c_str() : cmp_edif_paths[static_cast<std::size_t>(i)].c_str());
  }
}

// Gives a bare file name the project's source directory; an empty text or one with a drive or
// directory stays as it is. The result is written in place, so path must have kPathSize bytes, and
// the same pointer is returned.
const char* cmp_edif_setup_path(char* path) {
  std::string drive, dir;
  split(path, &drive, &dir, nullptr, nullptr);
  if (!drive.empty() || !dir.empty() || path[0] == '\0') return path;
  char full[kPathSize] = "";
  ge_get_src_path(full, path, "");
  std::snprintf(path, kPathSize, "%s", full);
  return path;
}

void cmp_edif_dir_file_enable(HWND dialog) {
  // The browser needs a path box to fill and a file that is switched on: a mapping radio button in
  // the reader, the use button in the writer.
  const bool on = cmp_edif_file_edit_box != 0 &&
                  (checked(dialog, kRadioLmf1) || checked(dialog, kRadioLmf2) || checked(dialog, kUseEdc));
  if ((on ? 1 : 0) == cmp_edif_dir_file_enable_state) return;
  for (int id : {kDirList, kFileList, 9999, kDriveList, 166, 162, kDirLabel, 163, kPatternBox}) enable(dialog, id, on);
  cmp_edif_dir_file_enable_state = on ? 1 : 0;
}

// Handles the use buttons and the radio buttons beside them, and returns 1 when the notification
// was a click. The reader's radio ids are mapped to their use buttons first, so a click on a radio
// button follows the state of its use button.
int cmp_edif_use_button(HWND dialog, int id, int notification) {
  if (notification != BN_CLICKED && notification != BN_DOUBLECLICKED) return 0;
  const int use = id == kRadioLmf1 ? kUseLmf1 : id == kRadioLmf2 ? kUseLmf2 : id;
  const bool used = checked(dialog, use);
  const int box = use == kUseEdc ? kEdcBox : use == kUseLmf1 ? kLmf1Box : kLmf2Box;
  const int radio = use == kUseEdc ? kRadioEdc : use == kUseLmf1 ? kRadioLmf1 : kRadioLmf2;
  // The box must be enabled before the focus call below, which gives no focus to a disabled
  // control.
  enable(dialog, box, used);
  if (used) cmp_edif_set_focus(dialog, box, 1);
  if (!is_idd_in_dlg(dialog, radio)) cmp_edif_dir_file_enable(dialog);
  if (used) {
    // Both go off before the right one goes on, so at most one mapping file is marked as the
    // browser's target.
    set_check(dialog, kRadioLmf1, 0);
    set_check(dialog, kRadioLmf2, 0);
  }
  // Switching a file off also clears and disables its radio button.
  set_check(dialog, radio, used);
  enable(dialog, radio, used);
  // Repeated now that the radio buttons are final, because the browser's state depends on them.
  cmp_edif_dir_file_enable(dialog);
  return 1;
}

void cmp_set_file_edit_text(HWND dialog, const char* text) {
  if (cmp_edif_file_edit_box == 0) return;
  SetDlgItemText(dialog, cmp_edif_file_edit_box, text);
  // Treats the box as if it had lost the focus, which turns the new text into a full path in its
  // buffer while the focus stays in the list.
  cmp_edif_focus_change(dialog, cmp_edif_file_edit_box, 0);
}

int cmp_edif_dir_list(HWND dialog, int notification) {
  if (cmp_edif_file_edit_box == 0) return 0;
  if (notification == LBN_SETFOCUS) {
    cmp_edif_set_focus(dialog, kDirList, 0);
    return 1;
  }
  std::string name, ext;
  // The file name is kept while the directory changes, so one can move to another directory and
  // look for the same file there.
  split(text_of(dialog, cmp_edif_file_edit_box), nullptr, nullptr, &name, &ext);
  if (notification == LBN_SELCHANGE) {
    char dir[GE_CURR_PATH_SIZE] = "";
    if (ge_DlgDirDriveSelectEx(dialog, dir, sizeof dir, kDirList)) {
      std::string prefix = dir;
      if (!prefix.empty() && prefix.back() != '/') prefix += '/';
      // Picking "sub" with "a.lmf" in the box writes "sub/a.lmf", which is then resolved against
      // the directory label.
      cmp_set_file_edit_text(dialog, (prefix + name + ext).c_str());
      cmp_edif_update_setup_to_vendor(dialog);
    }
    return 1;
  }
  if (notification == LBN_DBLCLK) {
    // Back to the bare name, dropping the directory put in by the selection, so that the path is
    // built from the directory label alone.
    SetDlgItemText(dialog, cmp_edif_file_edit_box, (name + ext).c_str());
    std::string& path = path_of_box(cmp_edif_file_edit_box);
    path = box_full_path(dialog, cmp_edif_file_edit_box);
    cmp_edif_disp_cur_path(dialog, path.c_str());
    return 1;
  }
  return 0;
}

int cmp_edif_file_list(HWND dialog, int notification) {
  if (notification == LBN_SETFOCUS) {
    cmp_edif_set_focus(dialog, kFileList, 0);
    return 1;
  }
  if (cmp_edif_file_edit_box == 0) return 0;
  if (notification == LBN_SELCHANGE) {
    char file[kPathSize] = "";
    // A zero result stands for a plain file; a directory would give nonzero and is not wanted
    // here.
    if (ge_DlgDirSelectEx(dialog, file, sizeof file, kFileList) == 0 && file[0] != '\0') {
      cmp_set_file_edit_text(dialog, file);
      cmp_edif_update_setup_to_vendor(dialog);
    }
    return 1;
  }
  if (notification == LBN_DBLCLK) {
    // A double click on a file counts as OK; the click before it has already put the file into the
    // box.
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    return 1;
  }
  return 0;
}

// --- Vendors in the dialog ------------------------------------------------------------------------

void cmp_reset_vdr(HWND dialog, int known) {
  const int selected = cmp_opt.edif_vendor;
  // num_vendors itself is valid: it is the custom entry behind the presets.
  if (selected < 0 || selected > num_vendors) return;
  const char* name = cmp_vdr_info[static_cast<std::size_t>(selected)].name;
  const LPARAM text = reinterpret_cast<LPARAM>(name);
  // With known at 0 the name may be missing from the list, as with a twin just named or the custom
  // entry, and is then added.
  if (!known && SendDlgItemMessage(dialog, kVendor, CB_FINDSTRING, static_cast<WPARAM>(-1), text) < 0) {
    if (selected < num_vendors) {
      const char* vendor = cmp_vdr_info[static_cast<std::size_t>(selected - 1)].name;
      const LRESULT after = SendDlgItemMessage(dialog, kVendor, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(vendor));
      // A twin goes right behind its base, the entry before it in the table: with the base at
      // position 4 it is inserted at 5. If the base is not listed, -1 appends it.
      SendDlgItemMessage(dialog, kVendor, CB_INSERTSTRING, static_cast<WPARAM>(after < 0 ? -1 : after + 1), text);
    } else {
      SendDlgItemMessage(dialog, kVendor, CB_ADDSTRING, 0, text);
    }
  }
  const LRESULT index = SendDlgItemMessage(dialog, kVendor, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
  // Selecting from code sends no CBN_SELCHANGE, so this does not set off
  // cmp_edif_update_vendor_to_setup.
  SendDlgItemMessage(dialog, kVendor, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Copies what the dialog shows into a table entry, but just the fields of the current template:
// reader and writer share an entry, and the other half must survive.
void cmp_save_new_setting(HWND dialog, int index) {
  cmp_options& o = cmp_vdr_info[static_cast<std::size_t>(index)].settings;
  if (!is_writer(dialog)) {
    store_text(dialog, kVcc, o.edif_vcc);
    store_text(dialog, kGnd, o.edif_gnd);
    std::snprintf(o.edif_lmf1, sizeof o.edif_lmf1, "%s", box_full_path(dialog, kLmf1Box).c_str());
    o.edif_use_lmf1 = checked(dialog, kUseLmf1);
    std::snprintf(o.edif_lmf2, sizeof o.edif_lmf2, "%s", box_full_path(dialog, kLmf2Box).c_str());
    o.edif_use_lmf2 = checked(dialog, kUseLmf2);
    return;
  }
  store_text(dialog, kVcc, o.edif_vcc_output);
  store_text(dialog, kGnd, o.edif_gnd_output);
  std::snprintf(o.edif_edc, sizeof o.edif_edc, "%s", box_full_path(dialog, kEdcBox).c_str());
  o.edif_use_edc = checked(dialog, kUseEdc);
  // With no delay button checked, the entry keeps its former text.
  if (const char* delay = checked_delay(dialog))
    std::snprintf(o.edif_delay_constructs, sizeof o.edif_delay_constructs, "%s", delay);
  o.edif_char_mapping = checked(dialog, kCharMapping);
  o.edif_use_filter = checked(dialog, kUseFilter);
  o.force_0ns_delays = checked(dialog, kForceZero);
  store_text(dialog, kBusDelimiters, o.edif_bus_delimiters);
}

// Finds the entry that equals the dialog and makes it the current vendor. The first match wins and
// the custom entry comes last, so a preset is preferred to custom settings with the same content.
// Returns 1 on a match and 0 when the dialog had to be saved as custom.
int cmp_edif_update_setup_to_vendor(HWND dialog) {
  const bool writer = is_writer(dialog);
  const std::string path = box_full_path(dialog, writer ? kEdcBox : kLmf1Box);
  int matched = -1;
  for (int i = 0; i <= num_vendors && matched < 0; ++i) {
    if (!candidate(i)) continue;
    const cmp_vdr_entry& e = cmp_vdr_info[static_cast<std::size_t>(i)];
    if (writer ? writer_matches(dialog, e.settings, path) : reader_matches(dialog, e, path)) matched = i;
  }
  int known = 1;
  if (matched < 0) {
    // Nothing fits, so the custom entry takes over the dialog's contents and becomes the current
    // vendor.
    cmp_opt.edif_vendor = num_vendors;
    cmp_save_new_setting(dialog, num_vendors);
    cmp_reset_vdr(dialog, 0);
    return 0;
  }
  cmp_vdr_entry& e = cmp_vdr_info[static_cast<std::size_t>(matched)];
  if (!writer && matched < num_vendors) {
    if (e.name[0] == '\0') {
      // The first use of a twin names it after its base, so a base "X" gives "X + Lmf2". An
      // unnamed match is a twin at an odd index, hence matched - 1 is its base.
      const std::string named = std::string(cmp_vdr_info[static_cast<std::size_t>(matched - 1)].name) + kTwinSuffix;
      std::snprintf(e.name, sizeof e.name, "%s", named.c_str());
      known = 0;
    }
    // The match did not look at the second file, so the twin now takes over the one in the dialog.
    if (std::strstr(e.name, kTwinSuffix) != nullptr)
      std::snprintf(e.settings.edif_lmf2, sizeof e.settings.edif_lmf2, "%s", box_full_path(dialog, kLmf2Box).c_str());
  }
  // The list is filled without the custom entry, so it may need adding here.
  if (matched == num_vendors) known = 0;
  cmp_opt.edif_vendor = matched;
  cmp_reset_vdr(dialog, known);
  return 1;
}

// The opposite direction: loads the chosen entry into the dialog. Of cmp_opt just the vendor
// changes here; the other settings follow on OK. The caller keeps ready at 0 meanwhile.
void cmp_edif_update_vendor_to_setup(HWND dialog) {
  char name[33] = "";
  const LRESULT index = SendDlgItemMessage(dialog, kVendor, CB_GETCURSEL, 0, 0);
  // CB_GETLBTEXT takes no buffer size, so the length is tested first: 32 characters and the
  // terminator fit. A longer entry leaves the name empty.
  if (index >= 0 && SendDlgItemMessage(dialog, kVendor, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < 33)
    SendDlgItemMessage(dialog, kVendor, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
  const int entry = cmp_id_of_vendor_name(name);
  if (entry < 0) return;
  cmp_opt.edif_vendor = entry;
  if (entry < num_vendors) cmp_reset_vdr(dialog, 1);
  const cmp_options& o = cmp_vdr_info[static_cast<std::size_t>(entry)].settings;
  const bool writer = is_writer(dialog);
  // Pretends the browser is on, so that the focus call at the end, with no path box active,
  // switches it off.
  cmp_edif_dir_file_enable_state = 1;
  cmp_edif_paths[0] = o.edif_lmf1;
  cmp_edif_paths[1] = o.edif_lmf2;
  cmp_edif_paths[2] = o.edif_edc;
  for (int i = 0; i < 3; ++i) {
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", cmp_edif_paths[static_cast<std::size_t>(i)].c_str());
    cmp_edif_paths[static_cast<std::size_t>(i)] = cmp_edif_setup_path(path);
  }
  // Comes after the buffers are filled, because it writes the three path boxes from them.
  cmp_edif_disp_cur_path(dialog, project_pattern(dialog).c_str());
  SetDlgItemText(dialog, kVcc, writer ? o.edif_vcc_output : o.edif_vcc);
  SetDlgItemText(dialog, kGnd, writer ? o.edif_gnd_output : o.edif_gnd);
  select_delimiters(dialog, o.edif_bus_delimiters);
  const std::pair<int, int> boxes[] = {{kUseLmf1, o.edif_use_lmf1},  {kUseLmf2, o.edif_use_lmf2},
                                       {kUseEdc, o.edif_use_edc},    {kUseFilter, o.edif_use_filter},
                                       {kForceZero, o.force_0ns_delays}, {kCharMapping, o.edif_char_mapping},
                                       {kFlattenBus, o.edif_flatten_bus}};
  for (const auto& [id, on] : boxes) set_check(dialog, id, on);
  show_delays(dialog, o.edif_delay_constructs);
  // A path box can be edited only in the enlarged dialog and while its file is in use.
  enable(dialog, kEdcBox, cmp_edf_dlg_is_advanced && o.edif_use_edc);
  enable(dialog, kLmf1Box, cmp_edf_dlg_is_advanced && o.edif_use_lmf1);
  enable(dialog, kLmf2Box, cmp_edf_dlg_is_advanced && o.edif_use_lmf2);
  // Delimiters apply to buses that are kept whole, and just for version 200.
  enable(dialog, kBusDelimiters, !o.edif_flatten_bus && o.edif_version == 200);
  // Both are cleared first, so the focus call neither returns early nor saves a box text over the
  // paths just loaded.
  cmp_edif_focus = 0;
  cmp_edif_file_edit_box = 0;
  cmp_edif_set_focus(dialog, kOk, 0);
}

// --- The dialog --------------------------------------------------------------------------------------

void cmp_edif_enable_advanced(HWND dialog, int on) {
  const cmp_options& o = cmp_opt;
  enable(dialog, kVcc, on);
  enable(dialog, kGnd, on);
  if (!is_writer(dialog)) {
    enable(dialog, kUseLmf1, on);
    enable(dialog, kUseLmf2, on);
    // A path box needs its use flag as well, so enlarging the dialog does not open the box of an
    // unused file.
    enable(dialog, kLmf1Box, on && o.edif_use_lmf1);
    enable(dialog, kLmf2Box, on && o.edif_use_lmf2);
    return;
  }
  enable(dialog, kEdcBox, on && o.edif_use_edc);
  for (int id : {kUseEdc, kDelayEdo, kDelaySdf21, kDelaySdf10, kCharMapping, kUseFilter, kForceZero, kTimeScale})
    enable(dialog, id, on);
  enable(dialog, kFlattenBus, on && o.edif_version == 200);
  enable(dialog, kBusDelimiters, on && !o.edif_flatten_bus && o.edif_version == 200);
}

void cmp_resize_edf_dialog(HWND dialog, int advanced) {
  // The dialog ends 10 pixels below the lowest control to be shown: the file list when enlarged,
  // the button for advanced settings when not.
  HWND edge = GetDlgItem(dialog, advanced ? kFileList : kAdvanced);
  if (edge != nullptr) {
    RECT d{}, e{};
    GetWindowRect(dialog, &d);
    GetWindowRect(edge, &e);
    // Enlarged, the dialog moves up as far as it must to stay on the screen.
    const int height = e.bottom - d.top + 10;
    // With a top of 500, a height of 410 and a screen of 800 lines, the dialog moves up to 390.
    // One taller than the screen starts at 0, so its title bar stays in reach.
    const int top = std::max(0, std::min(int(d.top), GetSystemMetrics(SM_CYSCREEN) - height));
    SetWindowPos(dialog, nullptr, d.left, top, d.right - d.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  enable(dialog, kAdvanced, true);
}

int cmp_edif_dlg_init(HWND dialog) {
  const cmp_options& o = cmp_opt;
  const bool writer = is_writer(dialog);
  SendDlgItemMessage(dialog, kVendor, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < num_vendors; ++i) {
    const char* name = cmp_vdr_info[static_cast<std::size_t>(i)].name;
    // Twins without a name have not been used yet and are left out. The writer has no second
    // mapping file, so it lists no twins at all.
    if (name[0] == '\0' || (writer && std::strstr(name, kTwinSuffix) != nullptr)) continue;
    SendDlgItemMessage(dialog, kVendor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  cmp_edif_enable_advanced(dialog, 0);
  // As when a vendor is loaded, this makes the focus call below really disable the browser.
  cmp_edif_dir_file_enable_state = 1;
  const char* paths[3] = {o.edif_lmf1, o.edif_lmf2, o.edif_edc};
  for (int i = 0; i < 3; ++i) {
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", paths[i]);
    cmp_edif_paths[static_cast<std::size_t>(i)] = cmp_edif_setup_path(path);
  }
  cmp_edif_disp_cur_path(dialog, project_pattern(dialog).c_str());
  SetDlgItemText(dialog, kVcc, writer ? o.edif_vcc_output : o.edif_vcc);
  SetDlgItemText(dialog, kGnd, writer ? o.edif_gnd_output : o.edif_gnd);
  SetDlgItemText(dialog, kTimeScale, o.netlist_time_scale);
  SendDlgItemMessage(dialog, kBusDelimiters, CB_RESETCONTENT, 0, 0);
  for (const char* d : kDelimiters) SendDlgItemMessage(dialog, kBusDelimiters, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d));
  // Runs after the list is filled, or a standard value would be added twice.
  select_delimiters(dialog, o.edif_bus_delimiters);
  const std::pair<int, int> boxes[] = {{kUseLmf1, o.edif_use_lmf1},    {kUseLmf2, o.edif_use_lmf2},
                                       {kUseEdc, o.edif_use_edc},      {kCharMapping, o.edif_char_mapping},
                                       {kUseFilter, o.edif_use_filter}, {kForceZero, o.force_0ns_delays},
                                       {kFlattenBus, o.edif_flatten_bus}, {kShowMapping, o.edif_show_lmf_mapping}};
  for (const auto& [id, on] : boxes) set_check(dialog, id, on);
  show_delays(dialog, o.edif_delay_constructs);
  set_check(dialog, kVersion200, o.edif_version == 200);
  set_check(dialog, kVersion300, o.edif_version == 300);
  cmp_edif_focus = 0;
  cmp_edif_file_edit_box = 0;
  cmp_edif_set_focus(dialog, kOk, 0);
  // Released on WM_DESTROY in cmp_do_edif_io.
  ge_load_file_dir_bitmaps(cmp_current_instance);
  ge_fillin_DriveList(dialog, kDriveList);
  return 1;
}

// Returns 1 when OK may go on; at the first problem the focus goes to the control concerned and 0
// comes back. Use buttons missing from this template read as unchecked, so their files pass.
int cmp_edif_ok_for_ok(HWND dialog) {
  if (!usable_file(dialog, kUseLmf1, kLmf1Box, "lmf")) return 0;
  if (!usable_file(dialog, kUseLmf2, kLmf2Box, "lmf")) return 0;
  if (!usable_file(dialog, kUseEdc, kEdcBox, "edc")) return 0;
  if (!is_idd_in_dlg(dialog, kTimeScale)) return 1;
  char text[1025] = "";
  GetDlgItemText(dialog, kTimeScale, text, sizeof text);
  // The check is given text itself and may rewrite it; the copy keeps the typed form for the
  // message, while an accepted value goes back into the box.
  char typed[1025];
  std::snprintf(typed, sizeof typed, "%s", text);
  if (cmp_is_good_time_scale_value(text)) {
    SetDlgItemText(dialog, kTimeScale, text);
    return 1;
  }
  msg_msg(cmp_msg_handle, kBadTimeScale, typed);
  cmp_edif_set_focus(dialog, kTimeScale, 1);
  return 0;
}

void cmp_edif_dlg_fini(HWND dialog) {
  for (std::string& p : cmp_edif_paths) p.clear();
  EndDialog(dialog, 1);
}

// Moves the dialog into cmp_opt. Expects cmp_edif_ok_for_ok to have passed; the caller writes the
// option file afterwards.
void cmp_edif_dlg_ok(HWND dialog) {
  cmp_options& o = cmp_opt;
  const bool writer = is_writer(dialog);
  // The box the browser works for may hold text not yet in its buffer, and store_path below reads
  // the buffers.
  if (cmp_edif_file_edit_box != 0) path_of_box(cmp_edif_file_edit_box) = box_full_path(dialog, cmp_edif_file_edit_box);
  store_check(dialog, kShowMapping, &o.edif_show_lmf_mapping);
  store_path(dialog, kLmf1Box, kUseLmf1, &o.edif_use_lmf1, o.edif_lmf1);
  store_path(dialog, kLmf2Box, kUseLmf2, &o.edif_use_lmf2, o.edif_lmf2);
  store_path(dialog, kEdcBox, kUseEdc, &o.edif_use_edc, o.edif_edc);
  store_text(dialog, kVcc, writer ? o.edif_vcc_output : o.edif_vcc);
  store_text(dialog, kGnd, writer ? o.edif_gnd_output : o.edif_gnd);
  store_text(dialog, kTimeScale, o.netlist_time_scale);
  store_check(dialog, kFlattenBus, &o.edif_flatten_bus);
  store_text(dialog, kBusDelimiters, o.edif_bus_delimiters);
  if (is_idd_in_dlg(dialog, kDelayEdo)) {
    const char* delay = checked_delay(dialog);
    // The choice is applied to the EDIF, VHDL and Verilog delay fields together; a nonzero result
    // leads to the message.
    if (delay != nullptr &&
        cmp_apply_sdf_choice(delay, o.edif_delay_constructs, o.vhdl_delay_constructs, o.verilog_delay_constructs))
      synchronize_sdf_message(dialog);
  }
  store_check(dialog, kCharMapping, &o.edif_char_mapping);
  store_check(dialog, kUseFilter, &o.edif_use_filter);
  store_check(dialog, kForceZero, &o.force_0ns_delays);
  // With neither version button present or checked, the stored version stays.
  if (is_idd_in_dlg(dialog, kVersion200) && checked(dialog, kVersion200)) o.edif_version = 200;
  else if (is_idd_in_dlg(dialog, kVersion300) && checked(dialog, kVersion300)) o.edif_version = 300;
  // Last, because it clears the path buffers that store_path reads.
  cmp_edif_dlg_fini(dialog);
}

namespace {

std::intptr_t init_dialog(HWND dialog) {
  // Shrunk first, so that the centering works with the size the dialog opens in.
  cmp_resize_edf_dialog(dialog, 0);
  ge_dlg_center_window(dialog);
  ready = 0;
  // The presets are read once and must be there before cmp_edif_dlg_init lists their names.
  if (!cmp_edif_vdr_default_read) cmp_read_vdr_default_info();
  cmp_edif_dlg_init(dialog);
  // Needs the filled controls: it compares them with the presets and selects the fitting vendor.
  cmp_edif_update_setup_to_vendor(dialog);
  cmp_edf_dlg_is_advanced = 0;
  // The OK button is passed 0 as its enable state while cmp_compile_state is 1.
  const std::intptr_t result = ge_set_enable_dlg_button(dialog, kOk, cmp_compile_state != 1 ? 1 : 0, kCancel);
  ready = 1;
  return result;
}

void go_advanced(HWND dialog) {
  if (cmp_edf_dlg_is_advanced) return;
  cmp_edf_dlg_is_advanced = 1;
  cmp_resize_edf_dialog(dialog, 1);
  cmp_edif_enable_advanced(dialog, 1);
  cmp_edif_focus = 0;
  cmp_edif_file_edit_box = 0;
  cmp_edif_set_focus(dialog, kVcc, 0);
  // Comes last for two reasons: cmp_resize_edf_dialog enables this button, and the focus must have
  // moved off it before it is disabled.
  enable(dialog, kAdvanced, false);
}

void version_click(HWND dialog) {
  // Flattening belongs to version 200, so choosing 300 clears it and disables both bus controls.
  // Back at 200, the delimiters open again as long as flattening is off.
  if (checked(dialog, kVersion300)) set_check(dialog, kFlattenBus, 0);
  enable(dialog, kFlattenBus, checked(dialog, kVersion200));
  enable(dialog, kBusDelimiters, checked(dialog, kVersion200) && !checked(dialog, kFlattenBus));
}

std::intptr_t command(HWND dialog, int id, int notification) {
  switch (id) {
    case IDOK:
    case kOk:
      // Taking the focus away makes a path box save its text before the files are checked.
      focus_ok(dialog);
      // On failure the dialog stays open, with the focus already on the control to correct.
      if (!cmp_edif_ok_for_ok(dialog)) return 1;
      cmp_resize_edf_dialog(dialog, 0);
      cmp_edif_dlg_ok(dialog);
      cmp_write_option_file(0, 0);
      return 1;
    case IDCANCEL:
    case kCancel:
      cmp_resize_edf_dialog(dialog, 0);
      for (std::string& p : cmp_edif_paths) p.clear();
      EndDialog(dialog, 0);
      return 1;
    case kDriveList:
      ge_process_drive_list(dialog, kDirList, kFileList, kDriveList, kDirLabel,
                            text_of(dialog, kPatternBox).substr(0, 5).c_str(), notification);
      return cmp_edif_dir_list(dialog, notification);
    case kDirList:
      // The browser's helper handles the notification first; cmp_edif_dir_list then brings the
      // path box into line. Five characters of the pattern are enough for "*.lmf" or "*.edc".
      ge_process_dir_list(dialog, kDirList, kFileList, kDriveList, kDirLabel, notification,
                          text_of(dialog, kPatternBox).substr(0, 5).c_str());
      return cmp_edif_dir_list(dialog, notification);
    case kFileList: return cmp_edif_file_list(dialog, notification);
    case kCharMapping:
    case kDelayEdo:
    case kDelaySdf21:
    case kUseFilter:
    case kForceZero:
    case kDelaySdf10:
      cmp_edif_set_focus(dialog, id, 0);
      if (notification == BN_CLICKED) cmp_edif_update_setup_to_vendor(dialog);
      return 0;
    case kEdcBox:
    case kGnd:
    case kLmf1Box:
    case kLmf2Box:
    case kVcc:
    case kTimeScale:
      if (notification == EN_SETFOCUS) cmp_edif_set_focus(dialog, id, 1);
      else if (notification == EN_CHANGE && ready) cmp_edif_update_setup_to_vendor(dialog);
      return 0;
    case kUseEdc:
    case kUseLmf1:
    case kUseLmf2: {
      // The button's effect comes first, so that the match below sees the path boxes in their new
      // state.
      const int handled = cmp_edif_use_button(dialog, id, notification);
      if (notification == BN_CLICKED) cmp_edif_update_setup_to_vendor(dialog);
      return handled;
    }
    case kRadioLmf1:
    case kRadioLmf2: return cmp_edif_use_button(dialog, id, notification);
    case kVendor:
      if (notification == CBN_SELCHANGE) {
        // Holds back the matching that the text changes of the load would trigger.
        ready = 0;
        cmp_edif_update_vendor_to_setup(dialog);
        ready = 1;
      }
      return 0;
    case kAdvanced: go_advanced(dialog); return 0;
    case kVersion200:
    case kVersion300: version_click(dialog); return 0;
    case kFlattenBus:
      cmp_edif_set_focus(dialog, id, 0);
      enable(dialog, kBusDelimiters, checked(dialog, kVersion200) && !checked(dialog, kFlattenBus));
      return 0;
    case kBusDelimiters:
      if (notification == CBN_SELCHANGE) cmp_edif_update_setup_to_vendor(dialog);
      return 0;
    default: return 0;
  }
}

}  // namespace

std::intptr_t cmp_do_edif_io(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: return init_dialog(dialog);
    case WM_COMMAND: return command(dialog, LOWORD(wparam), HIWORD(wparam));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Both helpers get each item to draw, with the id of their own list to tell whether it
      // concerns them.
      ge_process_ownerdraw_directory_list(dialog, kDirList, item);
      ge_process_ownerdraw_drive_list(dialog, kDriveList, item);
      return 1;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return 0;
    default: return 0;
  }
}
