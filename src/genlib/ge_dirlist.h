// Directory and drive lists of the file dialogs.
//
// Every file dialog is built from a name box, a file list, a directory list
// (an owner-drawn tree of the current path: the root, each directory on the
// way down, the current directory, then its subdirectories) and a drive list.
// These functions fill the lists, turn their selections into paths, handle
// their notifications and process OK with a typed name, a pattern, ".." or a
// directory.  Browsing changes the process's current directory, which stays
// current after the dialog closes.
//
// Drives on this system: the drive list offers the root "/" and the user's
// home directory, each a fixed drive; choosing one lists it.  The entry under
// which the current directory lies is the selected one.
#pragma once

#include "mw/mw_types.h"

struct DRAWITEMSTRUCT;

inline constexpr int GE_CURR_PATH_SIZE = 1025;

// The directory the file dialogs show at present (set by their directory
// lists); initially empty.
extern char ge_curr_path[GE_CURR_PATH_SIZE];

// Kinds of list entries, kept in their item data.
inline constexpr int GE_DIR_PARENT = 100;
inline constexpr int GE_DIR_CURRENT = 101;
inline constexpr int GE_DIR_SUB = 102;
inline constexpr int GE_DRIVE_FIXED = 103;
inline constexpr int GE_DRIVE_REMOVABLE = 104;
inline constexpr int GE_DRIVE_RAM = 105;
inline constexpr int GE_DRIVE_REMOTE = 106;

// Results of OK processing.
inline constexpr int GE_OK_UNCHANGED = 0;  // an error was shown, or a pattern listed
inline constexpr int GE_OK_DIRECTORY = 21;  // a directory was entered
inline constexpr int GE_OK_FILE = 22;  // an existing file was named; the path holds it

// Control ids shared by the dialogs that use OK processing.
inline constexpr int GE_DRIVE_LIST_ID = 120;
inline constexpr int GE_DRIVE_LABEL_ID = 9999;

// Listing attributes: read-write, read-only, system and archive files;
// read-write files; directories and drives only.
inline constexpr unsigned GE_LIST_FILES = 37;
inline constexpr unsigned GE_LIST_RW_FILES = 0;
inline constexpr unsigned GE_LIST_DIRECTORIES = 0xC010;

// The seventeen pictures of the lists, shared by every dialog that draws them.
extern HBITMAP ffdw_parent_dir_bmp, ffdw_disabled_parent_dir_bmp, ffdw_parent_dir_mask_bmp;
extern HBITMAP ffdw_current_dir_bmp, ffdw_disabled_current_dir_bmp, ffdw_current_dir_mask_bmp;
extern HBITMAP ffdw_sub_dir_bmp, ffdw_disabled_sub_dir_bmp, ffdw_sub_dir_mask_bmp;
extern HBITMAP ffdw_fixed_drive_bmp, ffdw_disabled_fixed_drive_bmp;
extern HBITMAP ffdw_removable_drive_bmp, ffdw_disabled_removable_drive_bmp;
extern HBITMAP ffdw_ram_drive_bmp, ffdw_remote_drive_bmp, ffdw_disabled_remote_drive_bmp;
extern HBITMAP ffdw_drive_mask_bmp;

// --- Pictures -------------------------------------------------------------------------------

// Registers the pictures as bitmap resources of instance (once).
void ge_register_file_dir_pictures(HINSTANCE instance);
// Loads the seventeen pictures from instance (a dialog's initialisation).
void ge_load_file_dir_bitmaps(HINSTANCE instance);
// Deletes them (a dialog's destruction).
void ge_delete_file_dir_bitmaps_obj();

// --- Filling the lists ----------------------------------------------------------------------

// Fills the drive list: the root and the home directory.
void ge_fillin_DriveList(HWND dialog, int drive_list);
// Rebuilds the directory list for the deepest existing directory of path
// and selects its drive; 1 when one was found, else 0 with nothing changed.
int ge_DlgDirDriveList(HWND dialog, const char* path, int dir_list, int drive_list);
// Fills the file list with the files matching pattern and makes the listed
// directory current; the listing's result (0 when it failed).
int ge_DlgDirList(HWND dialog, const char* pattern, int file_list, int dir_text, unsigned attributes);
// The subdirectories of directory, not starting with ".", as entries of kind
// 102 in name order; 0 when the directory holds none.
int fillin_DirList(HWND dialog, int list, const char* directory);
// The root and every component of directory at the top of the list, the
// last one the current directory (selected).
void fillin_ParentDirList(HWND dialog, int list, const char* directory);
// Cuts path at its first "/" into first (before it) and rest (after it);
// both buffers hold GE_CURR_PATH_SIZE characters.
void split_path(const char* path, char* first, char* rest);
// Whether letter occurs in a list of drive strings ended by an empty string
// (the list is lower-cased in place).
int is_drive(char letter, char* drive_list_text);

// --- Selections --------------------------------------------------------------------------------

// The full path of the selected directory-list entry into out (GE_CURR_PATH_SIZE
// characters); 1, or 0 after a message when the path would be too long.
int ge_DlgDirDriveSelectEx(HWND dialog, char* out, int size, int dir_list);
// The selected entry of a platform-filled list: 1 for a directory (name and
// "/"), 0 for a file (the name) or a drive ("c:"), 0 with out untouched when
// nothing is selected or the text does not fit size.
int ge_DlgDirSelectEx(HWND dialog, char* out, int size, int list);

// --- Notifications ------------------------------------------------------------------------------

void ge_process_file_list(HWND dialog, int file_list, int name_box, int notification);
void ge_process_dir_list(HWND dialog, int dir_list, int file_list, int drive_list, int dir_text, int notification,
                         const char* pattern);
void ge_process_drive_list(HWND dialog, int dir_list, int file_list, int drive_list, int dir_text,
                           const char* pattern, int notification);
// OK with the focus in the directory list: enters the selected directory and
// returns 1; otherwise 0.
int ge_process_key_in_dir_list(HWND dialog, int file_list, int dir_list, int drive_list, int dir_text,
                               const char* pattern);
// Draw one entry of the directory list and of the drive list (each draws
// only entries of its own control and kinds).
void ge_process_ownerdraw_directory_list(HWND dialog, int dir_list, const DRAWITEMSTRUCT* draw);
void ge_process_ownerdraw_drive_list(HWND dialog, int drive_list, const DRAWITEMSTRUCT* draw);

// --- OK processing ---------------------------------------------------------------------------------

// OK with the name box's text; path holds GE_CURR_PATH_SIZE characters and
// pattern is "*.ext", "*.*" or empty.  GE_OK_* results.  ge_process_ok
// reports a missing file or directory, ge_process_save_as_ok does not.
int ge_process_ok(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, char* path,
                  const char* pattern);
int ge_process_save_as_ok(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, char* path,
                          const char* pattern);
int ge_process_ok_helper(HWND dialog, int name_box, int dir_list, int file_list, int dir_text, char* path,
                         const char* pattern, int messages);
