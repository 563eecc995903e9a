// What the module's dialogs share and other modules do not use: control ids,
// the lists of file types each kind of file offers, and the choices the Open
// and New dialogs remember for the rest of the run.
#pragma once

#include <string>

#include "ffdw/ffd.h"
#include "genlib/ge_dirlist.h"

// Controls.  The Open dialog ("ffd_open_box") has them all; the New dialog
// ("FFD_NEW_BOX") has the four kind buttons, the graphic and waveform combo
// boxes (there lists of extensions), OK and Cancel.
inline constexpr int FFD_NAME_EDIT = 300;
inline constexpr int FFD_DIR_TEXT = 301;
inline constexpr int FFD_FILE_LIST = 302;
inline constexpr int FFD_DIR_LIST = 303;
inline constexpr int FFD_DRIVE_LIST = GE_DRIVE_LIST_ID;  // 120
inline constexpr int FFD_GRAPHIC_BUTTON = 304;
inline constexpr int FFD_SYMBOL_BUTTON = 305;
inline constexpr int FFD_TEXT_BUTTON = 306;
inline constexpr int FFD_WAVEFORM_BUTTON = 307;
inline constexpr int FFD_ALL_BUTTON = 308;
inline constexpr int FFD_TEXT_FILTER = 309;
inline constexpr int FFD_WAVEFORM_FILTER = 310;
inline constexpr int FFD_PATTERN_TEXT = 317;
inline constexpr int FFD_GRAPHIC_FILTER = 323;
// Save As ("ffd_save_as_box"): 300 to 303, 120, 317 and the extension list.
inline constexpr int FFD_EXT_LIST = 311;
// File Info ("ffd_file_info_box").
inline constexpr int FFD_INFO_PATH = 312;
inline constexpr int FFD_INFO_HIERARCHY = 313;
inline constexpr int FFD_INFO_DATE = 314;
inline constexpr int FFD_INFO_SIZE = 315;
inline constexpr int FFD_INFO_MODIFIED = 316;
// User Libraries ("ffd_user_libraries_box"): 300, 301, 303, 120 and these.
inline constexpr int FFD_LIB_LIST = 318;
inline constexpr int FFD_LIB_ADD = 319;
inline constexpr int FFD_LIB_REMOVE = 320;
inline constexpr int FFD_LIB_UP = 321;
inline constexpr int FFD_LIB_DOWN = 322;
inline constexpr int FFD_LIB_ENTRY_SIZE = 1000;  // characters of one library entry
inline constexpr int FFD_LIB_LIST_SIZE = 1001;   // USER_LIB with its terminator

// Messages the dialogs raise.
inline constexpr msg_id FFD_UNKNOWN_COMMAND = 0x49360014;  // I/54/20: procedure name, wParam
inline constexpr msg_id FFD_NO_EDITORS = 0x49360018;       // I/54/24

// File types offered per kind of file, each list ended by 0.
extern const int ffd_graphics_editor_extensions[];  // gdf, sch
extern const int ffd_symbol_editor_extensions[];    // sym
extern const int ffd_waveform_editor_extensions[];  // scf, wdf
extern const int ffd_default_editor_extensions[];   // the 31 text types of the Open dialog
// The Save As lists, a set of their own.
extern const int ffd_save_graphics_extensions[];   // gdf, sch
extern const int ffd_save_symbol_extensions[];     // sym
extern const int ffd_save_waveform_extensions[];   // scf, wdf
extern const int ffd_save_text_extensions[];       // the 27 text types
// Forgets what the Save As dialog remembers (tests).
void ffd_reset_save_as_memory();

// Whether an editor is registered for the kind of a button 304 to 307:
// graphic for gdf or sch, symbol for sym, text for tdf, waveform for wdf or
// scf.
bool ffd_kind_has_editor(int button);
// The instance the dialogs' templates and pictures are registered under.
HINSTANCE ffd_dialog_instance();
// The whole text of an edit control selected.
void ffd_select_all(HWND dialog, int edit);
// The selected entry of a combo box, empty when none (or when it is longer
// than a path).
std::string ffd_combo_selection(HWND dialog, int combo);

// What the Open dialog remembers: the kind button (0 before its first use),
// the pattern in force and the filter last chosen for each kind with a list.
struct ffd_open_memory {
  int button = 0;
  std::string pattern;
  std::string graphic_filter;
  std::string text_filter;
  std::string waveform_filter;
};
ffd_open_memory& ffd_open_remembered();

// What the New dialog remembers: the kind button (0 before its first use)
// and the graphic and waveform extensions last chosen.
struct ffd_new_memory {
  int button = 0;
  std::string graphic_extension;
  std::string waveform_extension;
};
ffd_new_memory& ffd_new_remembered();

// Register the two templates under instance (once each).
void ffd_register_open_box(HINSTANCE instance);
void ffd_register_new_box(HINSTANCE instance);
void ffd_register_save_as_box(HINSTANCE instance);
void ffd_register_file_info_box(HINSTANCE instance);
void ffd_register_user_libraries_box(HINSTANCE instance);
