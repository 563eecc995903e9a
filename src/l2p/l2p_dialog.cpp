// The Combine Programming Files dialog: the user picks SOFs, arranges them
// into configurations (separator entries), chooses an output format and,
// for POFs, a configuration EPROM, or for HEX files a start address and
// direction; OK checks the SOFs and runs l2p_convert_sofs once.

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_dirlist.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "l2p/l2p_dialog.h"
#include "l2p/l2p_internal.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

l2p_converter l2p_instance_info;
l2p_dialog_record* l2p_dialog_info = nullptr;
int l2p_current_focus = 0;
int l2p_edit_box = 0;
int l2p_allow_daisy_chain = 0;

namespace {

constexpr int kLookupMode = 12;
constexpr int kEpromFamily = 7;
constexpr std::size_t kPathSize = 1025;
constexpr unsigned long kMostPadBytes = 1UL << 20;

std::unique_ptr<l2p_dialog_record> dialog_store;

HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
void enable(HWND dialog, int id, bool on) { EnableWindow(item(dialog, id), on ? TRUE : FALSE); }
void set_default(HWND dialog, int id) { SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0); }
LRESULT send(HWND dialog, int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return SendDlgItemMessage(dialog, id, message, w, l);
}

void copy_path(char* to, const std::string& from) { std::snprintf(to, kPathSize, "%s", from.c_str()); }

std::string list_text(HWND dialog, int id, LRESULT index) {
  const LRESULT length = send(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  send(dialog, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::vector<std::string> list_entries(HWND dialog) {
  std::vector<std::string> out;
  const LRESULT n = send(dialog, L2P_ID_FILES, LB_GETCOUNT);
  for (LRESULT i = 0; i < n; ++i) out.push_back(list_text(dialog, L2P_ID_FILES, i));
  return out;
}

bool is_separator(const std::string& entry) { return entry == L2P_NEW_CONFIGURATION; }

std::string item_text(HWND dialog, int id) {
  char text[kPathSize] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string extension_of(const std::string& path) {
  char ext[GE_EXT_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, nullptr, ext);
  return ext;
}

bool readable_file(const std::string& path) {
  return !path.empty() && path.find_first_of("*?") == std::string::npos && ge_is_directory(path.c_str()) == 0 &&
         access(path.c_str(), R_OK) == 0;
}

// The text an edit shows for a path: bare when it lies in the directory shown.
std::string shown_path(const std::string& path) {
  const std::string dir = directory_of(path);
  return !dir.empty() && dir == directory_of(l2p_dialog_info->current_path) ? path.substr(dir.size()) : path;
}

// Rebuilds a path from an edit (relative to the directory shown), with a
// default extension.
void path_from_edit(HWND dialog, int id, char* path, const char* extension) {
  ge_construct_dlg_path(dialog, path, id, extension);
}

// The format's extension, without its period.
const char* format_extension(int format) { return ge_get_file_ext(l2p_get_file_ext(format)); }

// The SOF's family, or -1 after the loader's message.
int family_of_sof(const std::string& path) {
  std::vector<std::uint8_t> image;
  std::string part;
  if (l2p_load_sof(&l2p_instance_info, path, &image, &part) != L2P_OK) return -1;
  std::fill(image.begin(), image.end(), 0);
  return l2p_family_of_part_name(part.c_str());
}

void show_project_view(HWND dialog);

}  // namespace

int l2p_get_file_ext(int format) {
  static constexpr int kTypes[8] = {GE_FT_POF, GE_FT_HEX, GE_FT_HEX, GE_FT_SBF,
                                    GE_FT_TTF, GE_FT_TTF, GE_FT_RBF, GE_FT_RBF};
  if (format < L2P_FORMAT_POF || format > L2P_FORMAT_RBF_BITSLICE)
    return l2p_internal_error("l2pdlg", "l2p_get_file_ext"), GE_FT_POF;
  return kTypes[format];
}

void l2p_setup_path(char* path, int file_type) {
  char dir[GE_DIR_SIZE] = "", base[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(path, nullptr, dir, base, ext);
  std::string name = base[0] ? base : (l2p_dialog_info ? l2p_dialog_info->design_name : "");
  std::string extension = ext[0] ? ext : std::string(".") + ge_get_file_ext(file_type);
  std::string folder = dir;
  if (folder.empty()) {
    char source[kPathSize] = "";
    ge_get_src_path(source, "", "");
    folder = directory_of(source);
  }
  copy_path(path, folder + name + extension);
}

int l2p_ok_hex_char(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// ---- Showing paths ---------------------------------------------------------

void l2p_display_current_path(HWND dialog, const char* path) {
  l2p_dialog_record* info = l2p_dialog_info;
  copy_path(info->current_path, path);
  SetDlgItemText(dialog, L2P_ID_INPUT, shown_path(info->input_path).c_str());
  SetDlgItemText(dialog, L2P_ID_OUTPUT, shown_path(info->output_path).c_str());
  const std::string dir = directory_of(info->current_path);
  const std::string filter = "*" + extension_of(info->current_path);
  ge_DlgDirDriveList(dialog, dir.empty() ? "." : dir.c_str(), L2P_ID_DIRS, L2P_ID_DRIVES);
  const std::string pattern = dir + filter;
  ge_DlgDirList(dialog, pattern.c_str(), L2P_ID_DIR_FILES, L2P_ID_DIR_TEXT, GE_LIST_FILES);
  SetDlgItemText(dialog, L2P_ID_FILTER, filter.c_str());
  // The project view of the input edit keeps the directories locked.
  const bool project_view = l2p_edit_box == L2P_ID_INPUT && info->project_only;
  enable(dialog, L2P_ID_DIRS, !project_view);
  if (project_view) show_project_view(dialog);
}

void l2p_set_edit_text(HWND dialog, int id, const char* text) {
  SetDlgItemText(dialog, id, text);
  l2p_focus_change(dialog, id, 0);
}

// ---- Focus ---------------------------------------------------------------------

void l2p_focus_change(HWND dialog, int id, int gaining) {
  l2p_dialog_record* info = l2p_dialog_info;
  switch (id) {
    case L2P_ID_INPUT:
    case L2P_ID_OUTPUT: {
      char* path = id == L2P_ID_INPUT ? info->input_path : info->output_path;
      if (!gaining) {
        path_from_edit(dialog, id, path, nullptr);
        return;
      }
      l2p_edit_box = id;
      l2p_display_current_path(dialog, path);
      l2p_enable_buttons(dialog, id, EN_CHANGE);
      return;
    }
    case L2P_ID_FILES:
      if (gaining) {
        l2p_enable_buttons(dialog, id, LBN_SELCHANGE);
      } else {
        for (int b : {L2P_ID_DELETE, L2P_ID_UP, L2P_ID_DOWN}) enable(dialog, b, false);
        send(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(-1));
      }
      return;
    case L2P_ID_DIR_FILES:
    case L2P_ID_DIRS:
      if (!gaining) send(dialog, id, LB_SETCURSEL, static_cast<WPARAM>(-1));
      return;
    default: return;
  }
}

// The focus moves to a control: the one it leaves and the one it reaches
// are told once.  The control gets the focus even when it is the one last
// tracked (a button pressed by its mnemonic keeps the focus without telling
// the dialog), and an edit's whole text is selected after the dialog has
// refreshed it.
void l2p_set_focus(HWND dialog, int id, int select_all) {
  if (id != l2p_current_focus) {
    if (l2p_current_focus) l2p_focus_change(dialog, l2p_current_focus, 0);
    l2p_focus_change(dialog, id, 1);
    l2p_current_focus = id;
  }
  HWND control = item(dialog, id);
  if (!control || !IsWindowEnabled(control)) return;
  if (GetFocus() != control) SetFocus(control);
  char cls[32] = "";
  GetClassName(control, cls, sizeof cls);
  if (select_all && strcasecmp(cls, "EDIT") == 0) SendMessage(control, EM_SETSEL, 0, -1);
}

// ---- Buttons and edits -----------------------------------------------------------

int l2p_enable_buttons(HWND dialog, int id, int notification) {
  l2p_dialog_record* info = l2p_dialog_info;
  if (!info->ready) return 0;
  if (id == L2P_ID_INPUT && notification == EN_CHANGE) {
    char path[kPathSize] = "";
    path_from_edit(dialog, id, path, ge_get_file_ext(GE_FT_SOF));
    const bool ok = readable_file(path);
    enable(dialog, L2P_ID_ADD, ok);
    set_default(dialog, ok ? L2P_ID_ADD : L2P_ID_LIST_TYPED);
    return 1;
  }
  if (id == L2P_ID_FILES && (notification == LBN_SELCHANGE || notification == LBN_DBLCLK || notification == LBN_SETFOCUS)) {
    const LRESULT sel = send(dialog, id, LB_GETCURSEL);
    const LRESULT count = send(dialog, id, LB_GETCOUNT);
    enable(dialog, L2P_ID_DELETE, sel >= 0);
    enable(dialog, L2P_ID_UP, sel > 0);
    enable(dialog, L2P_ID_DOWN, sel >= 0 && sel < count - 1);
    if (sel >= 0) {
      const std::string entry = list_text(dialog, id, sel);
      if (!is_separator(entry)) {
        copy_path(info->input_path, entry);
        SetDlgItemText(dialog, L2P_ID_INPUT, shown_path(entry).c_str());
      }
    }
    return 1;
  }
  if (id == L2P_ID_OUTPUT && notification == EN_CHANGE) {
    enable(dialog, L2P_ID_ADD, false);
    set_default(dialog, L2P_ID_OK_TYPING);
    return 1;
  }
  return 0;
}

// ---- List editing ------------------------------------------------------------------

void l2p_add_file(HWND dialog) {
  l2p_dialog_record* info = l2p_dialog_info;
  path_from_edit(dialog, L2P_ID_INPUT, info->input_path, ge_get_file_ext(GE_FT_SOF));
  const std::string path = info->input_path;
  if (path.find_first_of("*?") != std::string::npos) return;
  if (send(dialog, L2P_ID_FILES, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(path.c_str())) >= 0 &&
      l2p_message(&l2p_instance_info, L2P_Y_ALREADY_LISTED, path.c_str()) != MSG_ANSWER_YES)
    return;
  send(dialog, L2P_ID_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

void l2p_delete_file(HWND dialog) {
  l2p_dialog_record* info = l2p_dialog_info;
  const LRESULT sel = send(dialog, L2P_ID_FILES, LB_GETCURSEL);
  if (sel < 0) return;
  const std::string entry = list_text(dialog, L2P_ID_FILES, sel);
  send(dialog, L2P_ID_FILES, LB_DELETESTRING, static_cast<WPARAM>(sel));
  if (!is_separator(entry)) {
    copy_path(info->input_path, entry);
    l2p_setup_path(info->input_path, GE_FT_SOF);
  }
  l2p_set_focus(dialog, L2P_ID_FILES, 0);
  l2p_set_focus(dialog, L2P_ID_INPUT, 1);
}

void l2p_new_configuration(HWND dialog, int notification) {
  if (notification != BN_CLICKED && notification != BN_DOUBLECLICKED) return;
  send(dialog, L2P_ID_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L2P_NEW_CONFIGURATION));
}

void l2p_change_file_order(HWND dialog, int id) {
  const LRESULT sel = send(dialog, L2P_ID_FILES, LB_GETCURSEL);
  const LRESULT count = send(dialog, L2P_ID_FILES, LB_GETCOUNT);
  const LRESULT to = id == L2P_ID_UP ? sel - 1 : sel + 1;
  if (sel < 0 || to < 0 || to >= count) return;
  const std::string entry = list_text(dialog, L2P_ID_FILES, sel);
  send(dialog, L2P_ID_FILES, WM_SETREDRAW, FALSE);
  send(dialog, L2P_ID_FILES, LB_DELETESTRING, static_cast<WPARAM>(sel));
  send(dialog, L2P_ID_FILES, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(entry.c_str()));
  send(dialog, L2P_ID_FILES, LB_SETCURSEL, static_cast<WPARAM>(to));
  send(dialog, L2P_ID_FILES, WM_SETREDRAW, TRUE);
  InvalidateRect(item(dialog, L2P_ID_FILES), nullptr, TRUE);
  l2p_enable_buttons(dialog, L2P_ID_FILES, LBN_SELCHANGE);
}

void l2p_file_list(HWND dialog, int notification) {
  if (notification != LBN_SELCHANGE && notification != LBN_DBLCLK) return;
  const LRESULT sel = send(dialog, L2P_ID_DIR_FILES, LB_GETCURSEL);
  if (sel < 0 || l2p_edit_box == 0) return;
  std::string name = list_text(dialog, L2P_ID_DIR_FILES, sel);
  if (!name.empty() && name.back() == '.') name.pop_back();
  l2p_set_edit_text(dialog, l2p_edit_box, name.c_str());
  if (notification == LBN_DBLCLK && l2p_edit_box == L2P_ID_INPUT) l2p_add_file(dialog);
}

// ---- Start address -----------------------------------------------------------------

void l2p_do_address(HWND dialog, int notification) {
  l2p_dialog_record* info = l2p_dialog_info;
  if (!info->ready) return;
  if (notification == EN_UPDATE) {
    send(dialog, L2P_ID_ADDRESS, WM_SETREDRAW, FALSE);
    return;
  }
  if (notification != EN_CHANGE) return;
  char text[9] = "";
  GetDlgItemText(dialog, L2P_ID_ADDRESS, text, sizeof text);
  DWORD start = 0;
  send(dialog, L2P_ID_ADDRESS, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  std::string clean;
  DWORD caret = start;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (l2p_ok_hex_char(c)) clean += c;
    else if (i < start && caret > 0) --caret;
  }
  info->ready = 0;
  send(dialog, L2P_ID_ADDRESS, WM_SETREDRAW, TRUE);
  SetDlgItemText(dialog, L2P_ID_ADDRESS, clean.c_str());
  send(dialog, L2P_ID_ADDRESS, EM_SETSEL, caret, caret);
  InvalidateRect(item(dialog, L2P_ID_ADDRESS), nullptr, TRUE);
  info->ready = 1;
}

void l2p_set_start_address(HWND dialog, int id) {
  const std::string address = item_text(dialog, L2P_ID_ADDRESS);
  if (id == L2P_ID_ASCENDING && address == "3FFFF") SetDlgItemText(dialog, L2P_ID_ADDRESS, "00000");
  if (id == L2P_ID_DESCENDING && address == "00000") SetDlgItemText(dialog, L2P_ID_ADDRESS, "3FFFF");
}

// ---- Format -----------------------------------------------------------------------

void l2p_change_file_format(HWND dialog, int notification) {
  l2p_dialog_record* info = l2p_dialog_info;
  if (notification != CBN_SELCHANGE || !info->ready) return;
  const LRESULT sel = send(dialog, L2P_ID_FORMAT, CB_GETCURSEL);
  info->format = sel >= 1 && sel <= 7 ? static_cast<int>(sel) : L2P_FORMAT_POF;
  const bool hex = info->format == L2P_FORMAT_HEX || info->format == L2P_FORMAT_HEX_BITSLICE;
  for (int id : {L2P_ID_ADDRESS, L2P_ID_ASCENDING, L2P_ID_DESCENDING}) enable(dialog, id, hex);
  for (int id : {L2P_ID_EPROM_LABEL, L2P_ID_EPROM}) enable(dialog, id, info->format == L2P_FORMAT_POF);
  const char* ext = format_extension(info->format);
  path_from_edit(dialog, L2P_ID_OUTPUT, info->output_path, ext);
  std::string path = info->output_path;
  const std::string old_ext = extension_of(path);
  copy_path(info->output_path, path.substr(0, path.size() - old_ext.size()) + "." + ext);
  SetDlgItemText(dialog, L2P_ID_OUTPUT, shown_path(info->output_path).c_str());
  l2p_display_current_path(dialog, l2p_edit_box == L2P_ID_OUTPUT ? info->output_path : info->current_path);
}

// ---- Project files only --------------------------------------------------------------

namespace {

// Lists the project's SOFs: each chip's <chip>.sof in the project directory,
// or the design's when the project has no chips.
void show_project_view(HWND dialog) {
  l2p_dialog_record* info = l2p_dialog_info;
  send(dialog, L2P_ID_DIR_FILES, LB_RESETCONTENT);
  const char* sof_ext = ge_get_file_ext(GE_FT_SOF);
  std::vector<std::string> names;
  char chip[64] = "";
  const hrw_hnode_id top = hrw_get_compiler_hnode_id();
  for (const void* c = nullptr; (c = hrw_asg_get_next_chip_group(c, top, 1, 0, nullptr, chip, sizeof chip));) {
    char path[kPathSize] = "";
    if (ge_get_src_path(path, chip, sof_ext) == 0) names.push_back(path);
  }
  bool chips = !names.empty();
  if (!chips) {
    char path[kPathSize] = "";
    if (ge_get_src_path(path, info->design_name, sof_ext) == 0) names.push_back(path);
    SetDlgItemText(dialog, L2P_ID_FILTER, "");
  }
  for (const std::string& path : names) {
    const std::string name = path.substr(directory_of(path).size());
    send(dialog, L2P_ID_DIR_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (path == info->input_path) SetDlgItemText(dialog, L2P_ID_INPUT, name.c_str());
  }
}

void list_directory_sofs(HWND dialog) {
  send(dialog, L2P_ID_DIR_FILES, LB_RESETCONTENT);
  const std::string pattern = directory_of(l2p_dialog_info->current_path) + "*." + ge_get_file_ext(GE_FT_SOF);
  std::vector<std::string> names;
  find_t found{};
  for (int r = ge_dos_findfirst(pattern.c_str(), 0, &found); r == 0; r = ge_dos_findnext(&found))
    names.emplace_back(found.name);
  ge_dos_findclose(&found);
  for (const std::string& name : names)
    send(dialog, L2P_ID_DIR_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SetDlgItemText(dialog, L2P_ID_FILTER, (std::string("*.") + ge_get_file_ext(GE_FT_SOF)).c_str());
}

}  // namespace

void l2p_show_project_only(HWND dialog) {
  l2p_dialog_record* info = l2p_dialog_info;
  if (!info->ready) return;
  info->ready = 0;
  send(dialog, L2P_ID_DIR_FILES, WM_SETREDRAW, FALSE);
  send(dialog, L2P_ID_DIR_FILES, LB_RESETCONTENT);
  const bool checked = IsDlgButtonChecked(dialog, L2P_ID_PROJECT_ONLY) == BST_CHECKED;
  info->project_only = checked ? 1 : 0;
  if (checked && info->design_name[0] && !ge_is_untitled_name(info->design_name)) {
    char input[kPathSize];
    copy_path(input, info->input_path);
    const std::string dir = directory_of(input);
    l2p_display_current_path(dialog, (dir + "*" + extension_of(input)).c_str());
    copy_path(info->input_path, input);
    SetDlgItemText(dialog, L2P_ID_INPUT, shown_path(input).c_str());
    show_project_view(dialog);
  } else if (!checked) {
    list_directory_sofs(dialog);
  }
  for (int id : {L2P_ID_DIRS, L2P_ID_DRIVES}) enable(dialog, id, !checked);
  send(dialog, L2P_ID_DIR_FILES, WM_SETREDRAW, TRUE);
  for (int id : {L2P_ID_FILTER_LABEL, L2P_ID_FILTER, L2P_ID_DIR_FILES}) InvalidateRect(item(dialog, id), nullptr, TRUE);
  info->ready = 1;
  l2p_enable_buttons(dialog, L2P_ID_INPUT, EN_CHANGE);
}

// ---- OK ------------------------------------------------------------------------------

namespace {

// Checks the list's SOFs: each loads, the first is of a look-up-table
// family and all share it.  The family, or 0 after a refusal (-1 when the
// list holds no SOF).
int check_sofs(HWND dialog) {
  const std::vector<std::string> entries = list_entries(dialog);
  int family = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (is_separator(entries[i])) continue;
    const int f = family_of_sof(entries[i]);
    if (f < 0) return 0;
    if (family < 0) {
      family = f;
      if (f != 6 && f != 12 && f != 16) {
        l2p_set_focus(dialog, L2P_ID_FILES, 0);
        return 0;
      }
    } else if (f != family) {
      l2p_message(&l2p_instance_info, L2P_S_MIXED_FAMILIES);
      send(dialog, L2P_ID_FILES, LB_SETCURSEL, static_cast<WPARAM>(i));
      l2p_set_focus(dialog, L2P_ID_FILES, 0);
      set_default(dialog, L2P_ID_DELETE);
      return 0;
    }
  }
  return family;
}

// The check before OK creates a new output file empty; a conversion that
// does not run or fails leaves no such file behind.
void drop_created_output(l2p_dialog_record* info) {
  if (info->created_output && ge_file_size(info->output_path) == 0) std::remove(info->output_path);
  info->created_output = false;
}

std::string selected_eprom(HWND dialog) {
  const LRESULT sel = send(dialog, L2P_ID_EPROM, CB_GETCURSEL);
  if (sel < 0) return {};
  char name[64] = "";
  send(dialog, L2P_ID_EPROM, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
  name[32] = '\0';
  return name;
}

}  // namespace

int l2p_ok_for_ok(HWND dialog) {
  l2p_dialog_record* info = l2p_dialog_info;
  const int family = check_sofs(dialog);
  if (family == 0) return 0;
  if (family < 0) return 1;
  if (info->format == L2P_FORMAT_POF && family == 16) {
    const std::string eprom = selected_eprom(dialog);
    if (ge_mode_generic_part_type(kLookupMode, eprom.c_str()) != 49) {
      const char* name = ge_family_name_of_family(family);
      const std::string shown = name ? name : std::to_string(family);
      l2p_message(&l2p_instance_info, L2P_S_EPROM_FAMILY, eprom.c_str(), shown.c_str());
      l2p_set_focus(dialog, L2P_ID_EPROM, 0);
      return 0;
    }
  }
  const bool existed = access(info->output_path, F_OK) == 0;
  switch (ge_ok_to_save_file(info->output_path, 0)) {
    case GE_SAVE_REFUSED: l2p_set_focus(dialog, L2P_ID_OUTPUT, 1); return 0;
    case GE_SAVE_CANCELLED: l2p_close_dialog(dialog, 0); return 0;
    default: info->created_output = !existed; return 1;
  }
}

// The entries passed to the converter, or false after a refusal.
bool l2p_entries_to_pass(const std::vector<std::string>& entries, int format, int family,
                         std::vector<std::string>* out) {
  out->clear();
  const bool bitslice = format == L2P_FORMAT_HEX_BITSLICE || format == L2P_FORMAT_TTF_BITSLICE ||
                        format == L2P_FORMAT_RBF_BITSLICE;
  if (bitslice) {
    std::vector<int> sizes(1, 0);
    for (const std::string& e : entries) {
      if (is_separator(e)) sizes.push_back(0);
      else ++sizes.back();
    }
    for (int n : sizes) {
      if (n > 8) return l2p_message(&l2p_instance_info, L2P_S_BITSLICE_LIMIT, 8), false;
    }
    int first = 0;
    for (int n : sizes) {
      if (!first) first = n;
      if (sizes.size() > 1 && first && n != first)
        return l2p_message(&l2p_instance_info, L2P_S_BITSLICE_SIZES), false;
    }
    *out = entries;
    return true;
  }
  std::vector<std::string> sofs;
  for (const std::string& e : entries)
    if (!is_separator(e)) sofs.push_back(e);
  if (l2p_allow_daisy_chain || family != 6 || sofs.size() < 2) {
    *out = entries;
    return true;
  }
  for (std::size_t i = 0; i < sofs.size(); ++i) {
    if (i) out->push_back(L2P_NEW_CONFIGURATION);
    out->push_back(sofs[i]);
  }
  return true;
}

void l2p_dlg_ok(HWND dialog) {
  l2p_dialog_record* info = l2p_dialog_info;
  std::string eprom;
  std::uint32_t start = 0, down = 0;
  if (info->format == L2P_FORMAT_POF) eprom = selected_eprom(dialog);
  if (info->format == L2P_FORMAT_HEX || info->format == L2P_FORMAT_HEX_BITSLICE) {
    unsigned long value = 0;
    std::sscanf(item_text(dialog, L2P_ID_ADDRESS).c_str(), "%lx", &value);
    start = static_cast<std::uint32_t>(value);
    down = IsDlgButtonChecked(dialog, L2P_ID_DESCENDING) == BST_CHECKED ? 1 : 0;
  }
  const std::vector<std::string> entries = list_entries(dialog);
  std::vector<std::string> pass;
  const int family = entries.empty() ? 0 : check_sofs(dialog);
  if (family == 0 || !l2p_entries_to_pass(entries, info->format, family, &pass)) {
    drop_created_output(info);
    return;
  }
  std::vector<const char*> names;
  for (const std::string& e : pass) names.push_back(e.c_str());
  const int status = l2p_convert_sofs(names.data(), static_cast<int>(names.size()), info->output_path, info->format,
                                      start, down, eprom.c_str(), L2P_MODE_DIALOG);
  if (status == L2P_OK)
    SendMessage(l2p_frame_window(), L2P_QLSM_L2P_UPDATE, 0, reinterpret_cast<LPARAM>(info->output_path));
  else
    drop_created_output(info);
  l2p_close_dialog(dialog, 1);
}

// ---- Opening and closing ----------------------------------------------------------------

namespace {

void fill_formats(HWND dialog) {
  static constexpr const char* kFormats[8] = {".pof (Sequential)", ".hex (Single-Device)", ".hex (Bit-Slice)",
                                              ".sbf (Sequential)", ".ttf (Sequential)",    ".ttf (Bit-Slice)",
                                              ".rbf (Sequential)", ".rbf (Bit-Slice)"};
  for (const char* f : kFormats) send(dialog, L2P_ID_FORMAT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
  send(dialog, L2P_ID_FORMAT, CB_SETCURSEL, 0);
  for (const std::string& part : l2p_get_family_members(kEpromFamily))
    if (ge_mode_generic_part_type(kLookupMode, part.c_str()) != 47)
      send(dialog, L2P_ID_EPROM, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part.c_str()));
  send(dialog, L2P_ID_EPROM, CB_SETCURSEL, 0);
}

void read_settings() {
  const char* daisy = ge_get_cfg("L2P_ALLOW_DAISY_CHAIN");
  l2p_allow_daisy_chain = daisy && std::strcmp(daisy, "ON") == 0 ? 1 : 0;
  // An unsigned decimal number of bytes; anything else (a sign, a tail, or
  // more than kMostPadBytes, which would only exhaust memory) reads as absent.
  const char* padding = ge_get_cfg("BITSTREAM_PADDING");
  l2p_n_pad_bytes = 4;
  if (padding && std::isdigit(static_cast<unsigned char>(padding[0]))) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(padding, &end, 10);
    if (errno == 0 && *end == '\0' && value <= kMostPadBytes) l2p_n_pad_bytes = static_cast<std::int32_t>(value);
  }
}

}  // namespace

void l2p_initdialog(HWND dialog) {
  l2p_instance_info = l2p_converter{};
  l2p_instance_info.mode = L2P_MODE_DIALOG;
  ge_load_file_dir_bitmaps(l2p_module_instance());
  ge_fillin_DriveList(dialog, L2P_ID_DRIVES);
  dialog_store = std::make_unique<l2p_dialog_record>();
  l2p_dialog_record* info = l2p_dialog_info = dialog_store.get();
  l2p_current_focus = 0;
  l2p_edit_box = 0;
  ge_dlg_center_window(dialog);
  const char* design = ge_get_design_name();
  std::snprintf(info->design_name, sizeof info->design_name, "%s", design ? design : "");
  l2p_setup_path(info->input_path, GE_FT_SOF);
  l2p_setup_path(info->output_path, GE_FT_POF);
  char source[kPathSize] = "";
  ge_get_src_path(source, "", "");
  l2p_display_current_path(dialog, (directory_of(source) + "*").c_str());
  enable(dialog, L2P_ID_ADD, readable_file(info->input_path));
  CheckRadioButton(dialog, L2P_ID_ASCENDING, L2P_ID_DESCENDING, L2P_ID_ASCENDING);
  for (int id : {L2P_ID_DELETE, L2P_ID_UP, L2P_ID_DOWN}) enable(dialog, id, false);
  fill_formats(dialog);
  CheckDlgButton(dialog, L2P_ID_PROJECT_ONLY, BST_UNCHECKED);
  send(dialog, L2P_ID_ADDRESS, EM_LIMITTEXT, 8);
  SetDlgItemText(dialog, L2P_ID_ADDRESS, "00000");
  for (int id : {L2P_ID_ADDRESS, L2P_ID_ASCENDING, L2P_ID_DESCENDING}) enable(dialog, id, false);
  enable(dialog, L2P_ID_UNUSED, true);
  set_default(dialog, L2P_ID_ADD);
  read_settings();
  info->ready = 1;
  l2p_set_focus(dialog, L2P_ID_INPUT, 1);
}

void l2p_close_dialog(HWND dialog, int result) {
  EndDialog(dialog, result);
  l2p_dialog_info = nullptr;
  dialog_store.reset();
  l2p_cleanup(&l2p_instance_info);
}

std::intptr_t l2p_comb_prog_files_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: l2p_initdialog(dialog); return 0;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      ge_process_ownerdraw_directory_list(dialog, L2P_ID_DIRS, draw);
      ge_process_ownerdraw_drive_list(dialog, L2P_ID_DRIVES, draw);
      return 1;
    }
    case WM_DESTROY: ge_delete_file_dir_bitmaps_obj(); return 0;
    case WM_COMMAND: break;
    default: return 0;
  }
  if (!l2p_dialog_info) return 0;
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  switch (id) {
    case IDOK:
    case L2P_ID_OK_TYPING:
      l2p_set_focus(dialog, IDOK, 0);
      if (l2p_ok_for_ok(dialog) && l2p_dialog_info) l2p_dlg_ok(dialog);
      return 1;
    case IDCANCEL:
    case L2P_ID_CANCEL_TYPING:
      l2p_set_focus(dialog, IDCANCEL, 0);
      l2p_close_dialog(dialog, 0);
      return 1;
    case L2P_ID_INPUT:
    case L2P_ID_OUTPUT:
      if (code == EN_SETFOCUS) l2p_set_focus(dialog, id, 1);
      else l2p_enable_buttons(dialog, id, code);
      return 1;
    case L2P_ID_ADD:
      l2p_set_focus(dialog, L2P_ID_ADD, 0);
      l2p_add_file(dialog);
      l2p_set_focus(dialog, L2P_ID_INPUT, 1);
      return 1;
    case L2P_ID_DELETE: l2p_delete_file(dialog); return 1;
    case L2P_ID_NEW_CONFIG:
      l2p_new_configuration(dialog, code);
      l2p_set_focus(dialog, L2P_ID_INPUT, 1);
      return 1;
    case L2P_ID_FILES:
      if (code == LBN_SETFOCUS) l2p_set_focus(dialog, id, 0);
      else l2p_enable_buttons(dialog, id, code);
      return 1;
    case L2P_ID_ADDRESS:
      if (code == EN_SETFOCUS) l2p_set_focus(dialog, id, 1);
      else l2p_do_address(dialog, code);
      return 1;
    case L2P_ID_ASCENDING:
    case L2P_ID_DESCENDING:
      l2p_set_focus(dialog, id, 0);
      l2p_set_start_address(dialog, id);
      return 1;
    case L2P_ID_UP:
    case L2P_ID_DOWN: l2p_change_file_order(dialog, id); return 1;
    case L2P_ID_FORMAT: l2p_change_file_format(dialog, code); return 1;
    case L2P_ID_EPROM: l2p_set_focus(dialog, id, 0); return 1;
    case L2P_ID_DIR_FILES:
      if (code == LBN_SETFOCUS) l2p_set_focus(dialog, id, 0);
      l2p_file_list(dialog, code);
      return 1;
    case L2P_ID_DIRS:
    case L2P_ID_DRIVES: {
      char filter[6] = "";
      GetDlgItemText(dialog, L2P_ID_FILTER, filter, sizeof filter);
      if (id == L2P_ID_DIRS)
        ge_process_dir_list(dialog, L2P_ID_DIRS, L2P_ID_DIR_FILES, L2P_ID_DRIVES, L2P_ID_DIR_TEXT, code, filter);
      else
        ge_process_drive_list(dialog, L2P_ID_DIRS, L2P_ID_DIR_FILES, L2P_ID_DRIVES, L2P_ID_DIR_TEXT, filter, code);
      return 1;
    }
    case L2P_ID_PROJECT_ONLY:
      l2p_set_focus(dialog, id, 0);
      l2p_show_project_only(dialog);
      return 1;
    case L2P_ID_LIST_TYPED: {
      l2p_dialog_record* info = l2p_dialog_info;
      path_from_edit(dialog, L2P_ID_INPUT, info->input_path, nullptr);
      l2p_display_current_path(dialog, info->input_path);
      send(dialog, L2P_ID_INPUT, EM_SETSEL, 0, -1);
      return 1;
    }
    default: return 0;
  }
}

void l2p_combine_programming_files(HWND parent) {
  l2p_register_dialog();
  ge_dialog_box(l2p_module_instance(), "L2P_COMB_PROG_FILES", parent, l2p_comb_prog_files_dialog);
}
