// What the module's file dialogs share: the four texts that pass between a
// dialog and its caller, the lists of file types per kind of file, the modal
// runner, the directory-list fallback that walks a path down as far as it
// exists, directory creation and the file list's horizontal extent.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "ffdw/ffd_dlg_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"

namespace {

char dialog_title[FFD_TITLE_SIZE + 1] = "";
char initial_pathname[FFD_PATH_SIZE + 1] = "";
char path_specification[FFD_PATH_SIZE + 1] = "";
char specified_pathname[FFD_PATH_SIZE + 1] = "";

template <std::size_t N>
const char* store(char (&buffer)[N], const char* text) {
  ge_strncpy(buffer, text != nullptr ? text : "", N);
  return text;
}

// The kinds' own types: an editor of one of them serves the kind.
const int kTextKindTypes[] = {GE_FT_TDF, 0};
const int kWaveformKindTypes[] = {GE_FT_WDF, GE_FT_SCF, 0};

bool any_has_editor(const int* types) {
  for (; *types != 0; ++types)
    if (ffd_to_editor_instance(*types) != nullptr) return true;
  return false;
}

// --- The directory-list fallback ----------------------------------------------------------

// Lists a directory or pattern for a test only (no list box, no text).
bool can_list(HWND dialog, const std::string& path) {
  return ge_DlgDirList(dialog, path.c_str(), 0, 0, GE_LIST_DIRECTORIES) != 0;
}

// The current directory with a final "/", empty when it cannot be read.
std::string current_directory() {
  char cwd[1001];
  if (ge_getcwd(cwd, sizeof cwd) == nullptr) return {};
  std::string d = cwd;
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

// Enters each "/"-terminated component of dir in turn, from the root when
// dir is absolute; the rest of dir from the first component that cannot be
// entered ("" when all could).
std::string enter_components(HWND dialog, const std::string& dir) {
  std::size_t at = 0;
  if (!dir.empty() && dir[0] == '/') {
    if (!can_list(dialog, "/")) return dir;
    at = 1;
  }
  for (std::size_t slash; (slash = dir.find('/', at)) != std::string::npos; at = slash + 1) {
    if (!can_list(dialog, dir.substr(at, slash + 1 - at) + "*.*")) return dir.substr(at);
  }
  return {};
}

// Shows the directory reached in the dialog's directory list and text.
void show_directory_reached(HWND dialog) {
  std::string cwd = current_directory();
  if (cwd.size() > 1) cwd.pop_back();
  if (cwd.empty()) return;
  ge_DlgDirDriveList(dialog, cwd.c_str(), FFD_DIR_LIST, FFD_DRIVE_LIST);
  SetDlgItemText(dialog, FFD_DIR_TEXT, cwd.c_str());
}

// The part of path below the deepest existing directory, entering it.
std::string walk_down(HWND dialog, const char* path) {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], name[GE_BASE_SIZE], ext[GE_EXT_SIZE];
  ge_splitpath(path, drive, dir, name, ext);
  const std::string leaf = std::string(name) + ext;
  char cwd_drive[GE_DRIVE_SIZE];
  ge_splitpath(current_directory().c_str(), cwd_drive, nullptr, nullptr, nullptr);
  if (drive[0] != '\0' && std::strcmp(drive, cwd_drive) != 0) {
    if (!can_list(dialog, std::string(drive) + "*.*") || current_directory().empty()) return dir + leaf;
  }
  const std::string rest = enter_components(dialog, dir);
  if (!rest.empty()) return rest + leaf;
  return can_list(dialog, leaf + "/*.*") ? std::string(ext) : leaf;
}

}  // namespace

const int ffd_graphics_editor_extensions[] = {GE_FT_GDF, GE_FT_SCH, 0};
const int ffd_symbol_editor_extensions[] = {GE_FT_SYM, 0};
const int ffd_waveform_editor_extensions[] = {GE_FT_SCF, GE_FT_WDF, 0};
const int ffd_default_editor_extensions[] = {
    GE_FT_TDF, GE_FT_ACF, GE_FT_EDF, GE_FT_EDC, GE_FT_EDO, GE_FT_LMF, GE_FT_ODF, GE_FT_INC,
    GE_FT_SMF, GE_FT_RPT, GE_FT_FIT, GE_FT_CMD, GE_FT_LOG, GE_FT_HST, GE_FT_TBL, GE_FT_VEC,
    GE_FT_PLF, GE_FT_MTF, GE_FT_TAO, GE_FT_VO,  GE_FT_HEX, GE_FT_TTF, GE_FT_XNF, GE_FT_VHO,
    GE_FT_VHD, GE_FT_TDX, GE_FT_TDO, GE_FT_ACO, GE_FT_MIF, GE_FT_MIO, GE_FT_TXT, 0};

// --- The shared texts -------------------------------------------------------------------------

const char* ffd_set_dialog_title(const char* text) { return store(dialog_title, text); }
const char* ffd_get_dialog_title() { return dialog_title; }
const char* ffd_set_initial_pathname(const char* text) { return store(initial_pathname, text); }
const char* ffd_get_initial_pathname() { return initial_pathname; }
const char* ffd_set_path_specification(const char* text) { return store(path_specification, text); }
const char* ffd_get_path_specification() { return path_specification; }
const char* ffd_set_specified_pathname(const char* text) { return store(specified_pathname, text); }
const char* ffd_get_specified_pathname() { return specified_pathname; }

// --- Helpers of the dialogs ---------------------------------------------------------------------

bool ffd_kind_has_editor(int button) {
  switch (button) {
    case FFD_GRAPHIC_BUTTON: return any_has_editor(ffd_graphics_editor_extensions);
    case FFD_SYMBOL_BUTTON: return any_has_editor(ffd_symbol_editor_extensions);
    case FFD_TEXT_BUTTON: return any_has_editor(kTextKindTypes);
    case FFD_WAVEFORM_BUTTON: return any_has_editor(kWaveformKindTypes);
    default: return false;
  }
}

HINSTANCE ffd_dialog_instance() {
  return ffd_get_instance() != nullptr ? ffd_get_instance() : MwModuleInstance("ffd");
}

void ffd_select_all(HWND dialog, int edit) { SendDlgItemMessage(dialog, edit, EM_SETSEL, 0, -1); }

std::string ffd_combo_selection(HWND dialog, int combo) {
  const LRESULT selected = SendDlgItemMessage(dialog, combo, CB_GETCURSEL, 0, 0);
  if (selected < 0) return {};
  const LRESULT length = SendDlgItemMessage(dialog, combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length < 0 || length > FFD_PATH_SIZE) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// --- The shared functions -------------------------------------------------------------------------

int ffd_dialog_box(HINSTANCE instance, const char* template_name, HWND parent, DLGPROC procedure) {
  return ge_dialog_box(instance, template_name, parent, procedure);
}

int ffd_drive_is_ready(const char* path) {
  char drive[GE_DRIVE_SIZE] = "";
  ge_splitpath(path != nullptr ? path : "", drive, nullptr, nullptr, nullptr);
  if (drive[0] == '\0') return 1;
  return access((std::string(drive) + "/").c_str(), F_OK) == 0 ? 1 : 0;
}

int ffd_dlg_dir_list(HWND dialog, char* path, int) {
  if (path == nullptr || !ffd_drive_is_ready(path)) return 0;
  const int listed = ge_DlgDirList(dialog, path, 0, 0, GE_LIST_DIRECTORIES);
  if (listed != 0) return listed;
  if (current_directory().empty()) return 0;
  const std::string rest = walk_down(dialog, path);
  std::memcpy(path, rest.c_str(), rest.size() + 1);  // never longer than the path it came from
  show_directory_reached(dialog);
  return listed;
}

int ffd_mkdir(const char* path) {
  if (path == nullptr) return 0;
  const std::string p = path;
  std::size_t at = 0;
  do {
    const std::size_t slash = p.find('/', at);
    const std::string component = p.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    // An empty component after the first ("a//b", "a/b/") has nothing to create.
    if (!component.empty() || at == 0) {
      if (mkdir(component.c_str(), 0777) != 0 || chdir(component.c_str()) != 0) return 0;
    }
    at = slash == std::string::npos ? p.size() + 1 : slash + 1;
  } while (at <= p.size());
  return 1;
}

HWND ffd_add_hscroll_bar(HWND dialog, int list_box, const TEXTMETRIC* metrics) {
  ge_add_hscroll_bar(dialog, list_box, metrics);
  return dialog;
}
