// The "Create SVF File..." command: the SVF settings, the modal SVF dialog
// (object file, SVF file, operation, checks and TCK frequency), its checks,
// and the driver that builds the device trees, writes the file's header,
// vectors and end, and puts the file in place whole.

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "mw/mw_dlg.h"
#include "mw/mw_resource.h"
#include "mw/mw_win.h"
#include "mw/mw_windows.h"
#include "svf/svf_internal.h"
#include "mw/mw_file.h"

// Filled from the controls by svf_dialog_info_ok and then read by the file driver.
svf_dialog_info svf_data = {};
int svf_allow_all_options = 0;
int svf_always_reload_sr = 1;
int svf_n_labs_in_device = 0;
int svf_n_rows_in_device = 0;
// The first is set once the user types an SVF name, which stops it being derived from the object
// file. The second is nonzero while the code itself changes the edits, so that EN_CHANGE is not
// mistaken for typing.
int svf_output_file_edited = 0, svf_input_change = 0;

namespace {

constexpr const char* kTemplate = "SVF_BOX";
constexpr int kPofEdit = 18177, kSvfEdit = 18192, kTckEdit = 18186, kBlank = 18181, kVerifyLow = 18180,
              kVerifyHigh = 18179, kDirList = 18182, kFileList = 18183, kDriveList = 120, kDirText = 18194;
constexpr const char* kPattern = "*.pof";

// `absent` applies only when the key is missing. A key that is present counts as on only for the
// word "on" in either case, so "yes" or "1" switches off even a setting that defaults to on.
bool setting_on(const char* key, bool absent) {
  const char* v = ge_get_cfg(key);
  return v == nullptr ? absent : strcasecmp(v, "on") == 0;
}

void read_delay() {
  const char* v = ge_get_cfg("SVF_DELAY");
  if (v == nullptr) {
    svf_delay = 5;
    return;
  }
  char* end = nullptr;
  const long value = std::strtol(v, &end, 10);
  // Trailing text is ignored, so "20ms" gives 20. Text without a number, or a value outside -1 to
  // 1000000, leaves the previous delay in force.
  if (end != v && value >= -1 && value <= 1000000) svf_delay = static_cast<int>(value);
}

// A forced end state must be a stable state a RUNTEST may end in; any other
// text would make the file unreadable, so it is ignored.
void read_forced_end_state() {
  // Cleared first so that a state from an earlier run does not outlive its setting. A match stores
  // the capital spelling from the list, whatever case the user wrote.
  svf_force_runtest_endstate.clear();
  const char* v = ge_get_cfg("SVF_FORCE_RUNTEST_ENDSTATE");
  if (v == nullptr) return;
  for (const char* state : {"RESET", "DRPAUSE", "IRPAUSE"})
    if (strcasecmp(v, state) == 0) svf_force_runtest_endstate = state;
}

// The extension is compared exactly, so ".POF" does not pass here.
bool readable_pof(const char* path) {
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  return std::strcmp(ext, ".pof") == 0 && access(path, R_OK) == 0;
}

std::string text_of(HWND dialog, int id, int size) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  // Cuts the string back to the text received; otherwise the unused zero bytes would count towards
  // its length.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Completes a typed path: a missing drive or directory from the lists.
void complete_path(HWND dialog, char* path) {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
  ge_splitpath(path, drive, dir, base, ext);
  std::string directory = dir;
  if (directory.empty()) directory = text_of(dialog, kDirText, 1024);
  char out[GE_PATH_SIZE];
  ge_makepath(out, drive, directory.c_str(), base, ext);
  // The bound is fixed, so the caller's buffer must hold at least 1025 bytes.
  std::snprintf(path, 1025, "%s", out);
}

// Handles each change of the object file name. The flag is raised around the update because
// writing the SVF edit sends its own EN_CHANGE, which would otherwise mark the name as typed by
// the user.
void update_svf_path(HWND dialog) {
  svf_input_change = 1;
  std::snprintf(svf_data.pof_name, sizeof svf_data.pof_name, "%s", text_of(dialog, kPofEdit, 1024).c_str());
  svf_update_device_and_output_file(dialog, svf_output_file_edited);
  svf_input_change = 0;
}

void command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  switch (id) {
    case IDOK:
      // A zero result keeps the dialog open for correction, unless svf_dialog_info_ok has already
      // ended it because the save question was cancelled.
      if (svf_dialog_info_ok(dialog)) {
        svf_create_output_file();
        EndDialog(dialog, 1);
      }
      return;
    case IDCANCEL: EndDialog(dialog, 0); return;
    case kDriveList: ge_process_drive_list(dialog, kDirList, kFileList, kDriveList, kDirText, kPattern, code); return;
    case kDirList: ge_process_dir_list(dialog, kDirList, kFileList, kDriveList, kDirText, code, kPattern); return;
    case kFileList: ge_process_file_list(dialog, kFileList, kPofEdit, code); return;
    case kPofEdit:
      if (code == EN_CHANGE) update_svf_path(dialog);
      return;
    case kSvfEdit:
      if (code == EN_CHANGE && !svf_input_change) svf_output_file_edited = 1;
      return;
    default: return;
  }
}

void register_template(HINSTANCE instance) {
  // Opening the dialog a second time finds the template and does not register it again.
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  // The operation radio buttons use the SVF_OP_ values as control ids, so a checked button's id is
  // also the operation stored in svf_data. WS_GROUP on the first radio button and on the
  // blank-check box bounds the radio group.
  MwRegisterDialog(
      instance, kTemplate,
      MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 300, 196,
                    "Create SVF File"},
      {{"STATIC", "&POF File Name:", -1, SS_LEFT, 6, 4, 150, 9},
       {"EDIT", "", kPofEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 14, 150, 12},
       {"STATIC", "&Files:", -1, SS_LEFT, 6, 30, 70, 9},
       {"LISTBOX", "", kFileList, kListStyle | LBS_SORT, 6, 40, 70, 74},
       {"STATIC", "&Directories:", -1, SS_LEFT, 82, 30, 74, 9},
       {"STATIC", "", kDirText, SS_LEFT | SS_NOPREFIX, 162, 4, 132, 9},
       {"LISTBOX", "", kDirList, kListStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 82, 40, 74, 58},
       {"STATIC", "D&rives:", GE_DRIVE_LABEL_ID, SS_LEFT, 82, 100, 74, 9},
       {"COMBOBOX", "", kDriveList, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
        82, 110, 74, 50},
       {"STATIC", "&SVF File Name:", -1, SS_LEFT, 6, 122, 150, 9},
       {"EDIT", "", kSvfEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 132, 150, 12},
       {"STATIC", "&TCK Frequency:", -1, SS_LEFT, 6, 152, 60, 9},
       {"EDIT", "", kTckEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 150, 60, 12},
       {"BUTTON", "Operation", -1, BS_GROUPBOX, 162, 20, 132, 58},
       {"BUTTON", "P&rogram", SVF_OP_PROGRAM, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 170, 32, 110, 10},
       {"BUTTON", "Silicon &ID Check Only", SVF_OP_SILICON_ID, BS_AUTORADIOBUTTON, 170, 46, 110, 10},
       {"BUTTON", "&Verify", SVF_OP_VERIFY, BS_AUTORADIOBUTTON, 170, 60, 110, 10},
       {"BUTTON", "&Blank Check before Programming", kBlank, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 162, 84,
        132, 10},
       {"BUTTON", "Verify at &Low Margin", kVerifyLow, BS_AUTOCHECKBOX | WS_TABSTOP, 162, 98, 132, 10},
       {"BUTTON", "Verify at &High Margin", kVerifyHigh, BS_AUTOCHECKBOX | WS_TABSTOP, 162, 112, 132, 10},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 186, 172, 50, 14},
       {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 244, 172, 50, 14}});
}

// Sets only one of the two counts: rows for types 62 to 80, labs otherwise. The upper branches
// test just an upper limit, so the order matters and supported() must have accepted the type
// first. Type 70 gives 5 rows, 113 gives 2 labs and 120 gives 8.
void set_device_counts(int type) {
  if (type >= 62 && type <= 66) svf_n_rows_in_device = 4;
  else if (type >= 67 && type <= 72) svf_n_rows_in_device = 5;
  else if (type >= 73 && type <= 76) svf_n_rows_in_device = 6;
  else if (type >= 77 && type <= 80) svf_n_rows_in_device = 7;
  else if (type == 113) svf_n_labs_in_device = 2;
  else if (type <= 116) svf_n_labs_in_device = 4;
  else if (type <= 119) svf_n_labs_in_device = 6;
  else if (type <= 122) svf_n_labs_in_device = 8;
  else if (type <= 125) svf_n_labs_in_device = 10;
  else if (type == 126) svf_n_labs_in_device = 12;
  else svf_n_labs_in_device = 16;
}

// Whether the writer handles the part: a Slate or a Basalt part, and for
// Basalt one whose silicon ID can be read.
bool supported(int type) {
  return svf_is_slate(type) || (svf_is_basalt(type) && svf_basalt_periphery_length(type) != 0);
}

// Uses the largest unit that divides evenly: 10000000 becomes "10MHz", 2500000 becomes "2500KHz"
// and 32768 becomes "32768Hz".
std::string frequency_text(std::uint32_t hz) {
  if (hz % 1000000 == 0) return std::to_string(hz / 1000000) + "MHz";
  if (hz % 1000 == 0) return std::to_string(hz / 1000) + "KHz";
  return std::to_string(hz) + "Hz";
}

// The record points at the local string, so it is valid only during the svf_create_statement call.
void statement(int kind, const char* state, const char* comment = nullptr) {
  std::string c = comment ? comment : "";
  svf_end_state_rec r{state, &c};
  svf_create_statement(kind, &r);
}

void single_state(const char* s) {
  const char* states[1] = {s};
  svf_state_rec r{1, states, nullptr};
  svf_create_statement(SVF_STATE, &r);
}

// The header must come before the vectors, and the closing RESET must be in the text before it is
// written out. An abort while making vectors skips the write, so the target file is not replaced.
int write_vectors_and_file() {
  svf_open_output_file();
  svf_create_vectors();
  single_state("RESET");
  return svf_write_output_file();
}

}  // namespace

// Runs each time the command is used, so changed settings take effect at the next dialog.
void svf_read_settings() {
  svf_debug_mode = setting_on("SVF_DEBUG_MODE", false);
  svf_allow_all_options = setting_on("SVF_ALLOW_ALL_OPTIONS", false);
  svf_always_reload_sr = setting_on("SVF_ALWAYS_RELOAD_SR", true);
  read_delay();
  read_forced_end_state();
}

// Turns text such as "2.5 MHz" into hertz: integer 2, fraction 5 over scale 10, unit 1000000,
// giving 2500000. A unit is required, in either case. Returns nonzero only for 1 Hz to 10 MHz.
int svf_parse_tck(const char* text, std::uint32_t* hz) {
  std::string s = text ? std::string(text).substr(0, 16) : std::string();
  std::size_t at = s.find_first_not_of(' ');
  s = at == std::string::npos ? std::string() : s.substr(at);
  long long integer = 0;
  {
    std::size_t k = 0;
    bool negative = false;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) negative = s[k++] == '-';
    // The limit stops the number growing long before it could overflow, and anything that large is
    // rejected later.
    for (; k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])) && integer < 100000000000LL; ++k)
      integer = integer * 10 + (s[k] - '0');
    if (negative) integer = -integer;
  }
  // Drops characters up to and including the decimal point, or until the next one is a letter.
  // "10.0 MHz" leaves "0 MHz", so the digits that follow are the fraction; "500KHz" leaves "KHz"
  // and has no fraction.
  for (int dropped = 0; dropped < 16 && !s.empty(); ++dropped) {
    const char c = s[0];
    s.erase(0, 1);
    if (c == '.' || (!s.empty() && std::isalpha(static_cast<unsigned char>(s[0])))) break;
  }
  // Fifteen decimals times a unit of 1000000 do not fit in 64 bits, hence the wider type.
  unsigned __int128 fraction = 0, scale = 1;
  for (std::size_t k = 0; k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])); ++k) {
    fraction = fraction * 10 + static_cast<unsigned>(s[k] - '0');
    scale *= 10;
  }
  // Skips the decimals and blanks to reach the unit.
  at = s.find_first_not_of(" .0123456789");
  s = at == std::string::npos ? std::string() : s.substr(at);
  unsigned unit = 0;
  if (strncasecmp(s.c_str(), "MHZ", 3) == 0) unit = 1000000;
  else if (strncasecmp(s.c_str(), "KHZ", 3) == 0) unit = 1000;
  else if (strncasecmp(s.c_str(), "HZ", 2) == 0) unit = 1;
  if (unit == 0 || integer < 0) return 0;
  // Any remaining part of a hertz is cut off. The result is stored, capped at 32 bits, even when
  // it is out of range, so callers must test the return value before using it.
  const unsigned __int128 value = static_cast<unsigned __int128>(integer) * unit + fraction * unit / scale;
  *hz = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
  return value >= 1 && value <= 10000000;
}

int svf_get_tck_freq(HWND dialog) {
  const std::string text = text_of(dialog, kTckEdit, 16);
  if (svf_parse_tck(text.c_str(), &svf_data.tck_hz)) return 1;
  MessageBox(dialog, "Invalid TCK Frequency", "Quellis", MB_OK | MB_ICONEXCLAMATION);
  // Wipes an out-of-range value that svf_parse_tck may have stored.
  svf_data.tck_hz = 0;
  return 0;
}

// Derives the SVF name beside the object file, so /work/top.pof gives /work/top.svf, and empties
// it while the object file cannot be read. A name the user has edited is kept. `dialog` may be
// null, in which case only svf_data changes.
void svf_update_device_and_output_file(HWND dialog, int output_edited) {
  ge_convert_path_case(svf_data.pof_name);
  if (output_edited) return;
  if (readable_pof(svf_data.pof_name)) {
    char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
    ge_splitpath(svf_data.pof_name, drive, dir, base, nullptr);
    ge_makepath(svf_data.svf_name, drive, dir, base, ".svf");
  } else {
    svf_data.svf_name[0] = '\0';
  }
  if (dialog != nullptr) SetDlgItemText(dialog, kSvfEdit, svf_data.svf_name);
}

void svf_init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  // Released again in svf_box_dialog on WM_DESTROY.
  ge_load_file_dir_bitmaps(MwModuleInstance("svf"));
  char cwd[GE_CURR_PATH_SIZE] = "";
  ge_getcwd(cwd, 1024);
  ge_fillin_DriveList(dialog, kDriveList);
  ge_DlgDirDriveList(dialog, cwd, kDirList, kDriveList);
  ge_DlgDirList(dialog, kPattern, kFileList, kDirText, 0);
  const char* design = ge_get_design_name();
  std::snprintf(svf_data.pof_name, sizeof svf_data.pof_name, "%s.pof", design ? design : "");
  svf_update_device_and_output_file(dialog, 0);
  svf_input_change = 1;
  SetDlgItemText(dialog, kPofEdit, svf_data.pof_name);
  SetDlgItemText(dialog, kSvfEdit, svf_data.svf_name);
  svf_input_change = 0;
  SetDlgItemText(dialog, kTckEdit, "10.0 MHz");
  CheckRadioButton(dialog, SVF_OP_PROGRAM, SVF_OP_VERIFY, SVF_OP_PROGRAM);
  // Without SVF_ALLOW_ALL_OPTIONS the user can only program, and the three checks below stay
  // ticked and locked.
  EnableWindow(GetDlgItem(dialog, SVF_OP_VERIFY), svf_allow_all_options);
  EnableWindow(GetDlgItem(dialog, SVF_OP_SILICON_ID), FALSE);
  for (int id : {kBlank, kVerifyLow, kVerifyHigh}) {
    CheckDlgButton(dialog, id, BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, id), svf_allow_all_options);
  }
  // Must come last. Setting the object file edit runs update_svf_path, which lowers
  // svf_input_change, so filling the SVF edit after it can count as user input. Without this reset
  // the SVF name would stop following the object file.
  svf_output_file_edited = 0;
}

// Copies the controls into svf_data and returns 1 only when the file may be written. The settings
// are stored even if the input is refused.
int svf_dialog_info_ok(HWND dialog) {
  std::snprintf(svf_data.pof_name, sizeof svf_data.pof_name, "%s", text_of(dialog, kPofEdit, 1024).c_str());
  complete_path(dialog, svf_data.pof_name);
  bool accepted = readable_pof(svf_data.pof_name);
  if (!accepted) {
    const std::string text = std::string("Can't open file '") + svf_data.pof_name + "' or invalid entry.";
    MessageBox(dialog, text.c_str(), "Quellis", MB_OK | MB_ICONEXCLAMATION);
  }
  std::snprintf(svf_data.svf_name, sizeof svf_data.svf_name, "%s", text_of(dialog, kSvfEdit, 1024).c_str());
  complete_path(dialog, svf_data.svf_name);
  svf_data.blank_check = IsDlgButtonChecked(dialog, kBlank) == BST_CHECKED;
  svf_data.verify_low = IsDlgButtonChecked(dialog, kVerifyLow) == BST_CHECKED;
  svf_data.verify_high = IsDlgButtonChecked(dialog, kVerifyHigh) == BST_CHECKED;
  // Skipped when the object file was refused, so the user sees one message at a time.
  if (accepted && !svf_get_tck_freq(dialog)) accepted = false;
  svf_data.operation = IsDlgButtonChecked(dialog, SVF_OP_PROGRAM) == BST_CHECKED  ? SVF_OP_PROGRAM
                       : IsDlgButtonChecked(dialog, SVF_OP_VERIFY) == BST_CHECKED ? SVF_OP_VERIFY
                                                                                   : SVF_OP_SILICON_ID;
  if (!accepted) return 0;
  // 0 means go ahead, 2 closes the whole dialog as Cancel does, and any other answer returns to
  // the dialog so another name can be entered.
  switch (ge_ok_to_save_file(svf_data.svf_name, 0)) {
    case 0: return 1;
    case 2: EndDialog(dialog, 0); return 0;
    default: return 0;
  }
}

std::intptr_t svf_box_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: svf_init_dialog(dialog); return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, kDirList, draw);
      ge_process_ownerdraw_drive_list(dialog, kDriveList, draw);
      return TRUE;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return FALSE;
    case WM_COMMAND: command(dialog, wparam); return TRUE;
    default: return FALSE;
  }
}

void svf_generate_file_dialog(HWND parent) {
  // Must run before the dialog opens, since svf_init_dialog uses svf_allow_all_options to enable
  // controls.
  svf_read_settings();
  svf_register_string_table();
  const HINSTANCE instance = MwModuleInstance("svf");
  register_template(instance);
  ge_dialog_box(instance, kTemplate, parent, svf_box_dialog);
}

namespace {

// The temporary file the text goes to while it is generated: opened at the
// first spill, renamed over svf_name once the whole text is written.  A
// temporary file that could not be made, or a write that failed, leaves the
// rest of the text in svf_output for svf_write_output_file, which reports it.
struct Spill {
  // -1 means no temporary file is open. Together with `failed` it tells a file that could not be
  // made (-1) from one whose write failed (0 or more).
  int fd = -1;
  bool failed = false;
  std::string temporary;
};
Spill spill;

bool make_temporary() {
  // Placed in the target's own directory, so that moving it into place need not cross file
  // systems. mkstemp replaces the X characters in this string, which is later needed for the move
  // or removal.
  spill.temporary = std::string(svf_data.svf_name) + ".XXXXXX";
  spill.fd = mkstemp(spill.temporary.data());
  if (spill.fd < 0) return false;
  // mkstemp creates the file for its owner only; this lets others read the finished SVF file.
  fchmod(spill.fd, 0644);
  return true;
}

// write may accept only part of the text, so it is repeated from where it stopped. Empty text
// succeeds at once.
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Appends the text gathered so far to the temporary file and empties the buffer. After a failure
// it does nothing, and svf_output simply keeps growing.
void svf_spill_output() {
  if (spill.failed) return;
  if (spill.fd < 0 && !make_temporary()) {
    spill.failed = true;
    return;
  }
  if (!write_all(spill.fd, svf_output)) {
    spill.failed = true;
    return;
  }
  // Cleared only after a complete write, so no text is lost when the temporary file cannot be
  // made.
  svf_output.clear();
}

// Drops any unfinished output and returns to the starting state. With no file open it only resets
// the fields, so it can run both before and after each generation.
void svf_discard_output_file() {
  svf_output_spills = 0;
  if (spill.fd >= 0) {
    close(spill.fd);
    unlink(spill.temporary.c_str());
  }
  spill = Spill{};
}

// Starts the text with the notice, the part and file details and the opening statements. No file
// is made yet; that waits for the first spill or for svf_write_output_file.
int svf_open_output_file() {
  svf_discard_output_file();
  svf_output.clear();
  svf_output.reserve(std::size_t{1} << 21);
  svf_output_spills = 1;
  static constexpr const char* kNotice[5] = {
      "Copyright (C) Quellis. All rights reserved.",
      "This file programs one device over its JTAG port. Playing it against",
      "another device, or changing it, may leave that device unusable.",
      "It is provided as is, without warranty of any kind.",
      "Made by the Quellis design environment."};
  for (const char* line : kNotice) svf_comment(line);
  svf_comment(nullptr);
  svf_comment((std::string("POF to SVF converter ") + ge_pof_release_text()).c_str());
  svf_comment(nullptr);
  svf_comment((std::string("Device: ") + pgm_tree_info->part_name).c_str());
  svf_comment(("POF: " + pgm_tree_info->file_name).c_str());
  svf_comment(("POF date: " + svf_date_text(static_cast<std::time_t>(pgm_tree_info->file_date), true)).c_str());
  for (int k = 0; k < 3; ++k) svf_comment(nullptr);
  svf_comment(("TCK frequency: " + frequency_text(svf_data.tck_hz)).c_str());
  for (int k = 0; k < 2; ++k) svf_comment(nullptr);
  svf_comment("\n");
  statement(SVF_TRST, "ABSENT", svf_debug_mode ? "setup SVF and device" : nullptr);
  // ENDDR and ENDIR set the state in which later scans finish, so they come before any vector.
  // RESET and then IDLE bring the device to a known starting point.
  statement(SVF_ENDDR, "IDLE");
  statement(SVF_ENDIR, "IDLE");
  single_state("RESET");
  single_state("IDLE");
  return 1;
}

int svf_write_output_file() {
  // The remaining text is written here directly, so spilling is turned off first.
  svf_output_spills = 0;
  const std::string target = svf_data.svf_name;
  // A spill that failed to write leaves the file short: start it afresh.
  if (spill.failed && spill.fd >= 0) {
    svf_discard_output_file();
    return svf_message(SVF_S_CANT_WRITE, target.c_str()), 0;
  }
  if (spill.fd < 0 && !make_temporary()) {
    spill = Spill{};
    return svf_message(SVF_S_CANT_OPEN, target.c_str()), 0;
  }
  const bool written = write_all(spill.fd, svf_output);
  // Closed even when the write failed, and checked because close can report a delayed write error.
  const bool closed = close(spill.fd) == 0;
  // Marks the descriptor as closed so that svf_discard_output_file does not close it again.
  spill.fd = -1;
  // The target is replaced only after a full write and close; on any failure the temporary file is
  // removed.
  if (!written || !closed || mw_put_file(spill.temporary.c_str(), target.c_str()) != 0) {
    unlink(spill.temporary.c_str());
    spill = Spill{};
    return svf_message(SVF_S_CANT_WRITE, target.c_str()), 0;
  }
  spill = Spill{};
  return 1;
}

// Runs the whole generation from svf_data: builds the trees, checks the part, writes the file and
// cleans up. Returns 1 only when the file is in place.
int svf_create_output_file() {
  ge_set_hourglass();
  pgm_caller_scope scope(&svf_caller);
  int written = 0;
  try {
    if (svf_generate_tree(svf_data.pof_name)) {
      pgm_tree_info_rec* info = pgm_tree_info;
      if (!supported(info->part_type)) {
        svf_message(SVF_S_UNSUPPORTED, info->part_name);
      } else if (svf_allowed) {
        // Must precede the vectors, because the Basalt reads and programming loop over
        // svf_n_rows_in_device.
        set_device_counts(info->part_type);
        written = write_vectors_and_file();
      }
    }
  } catch (const svf_abort&) {
    written = 0;
  } catch (const pgm_abort&) {
    written = 0;
  }
  // Removes the temporary file an abort left behind; after a normal write there is nothing left to
  // remove.
  svf_discard_output_file();
  // Swapping with an empty string gives back the memory, at least 2 MB once reserved, which
  // clear() would normally keep.
  std::string().swap(svf_output);
  pgm_free_all_trees(pgm_tree_info, 1);
  pgm_release_temp_names();
  ge_unset_hourglass();
  return written;
}
