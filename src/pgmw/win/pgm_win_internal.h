// What the files of the Programmer window share: the module state, the
// command and control ids, the supervisor messages, the hardware link, the
// status display and the dialogs.  The programmer's data (trees, files,
// log, chain lists) is declared in pgmw/.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "genlib/app/ge_meter.h"
#include "mw/mw_windows.h"
#include "phmw/phm.h"
#include "pgmw/pgm.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_jtag.h"
#include "pgmw/pgm_tree.h"
#include "pgmw/win/pgmwin.h"
#include "tstw/tst.h"

// The same number is the second byte of the message ids below that read 0x..08.....
inline constexpr int PGM_MODULE_ID = 8;
// Room for 1,024 characters and the terminating null. Code that fills a buffer of this size must
// count the null.
inline constexpr int PGM_TEXT_SIZE = 1025;
inline constexpr const char* PGM_CLASS = "OVANTI_PRIMARY_PGM";

// ---- Supervisor messages --------------------------------------------------------------------
inline constexpr UINT PGM_QLSM_CLOSE = 1026;
// These numbers lie above WM_USER (1024), the range Windows leaves to a window class for its own
// messages: 1027 is WM_USER + 3. Sender and receiver must agree on them, and the gaps in the run
// mean that a value cannot be worked out from its neighbour.
inline constexpr UINT PGM_QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT PGM_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT PGM_QLSM_HELP = 1032;
inline constexpr UINT PGM_QLSM_LOAD_FILE = 1033;
inline constexpr UINT PGM_QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT PGM_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT PGM_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT PGM_QLSM_FILE_CHANGED = 1039;
inline constexpr UINT PGM_QLSM_YIELD = 1042;
inline constexpr UINT PGM_QLSM_START = 1045;
inline constexpr UINT PGM_QLSM_SYSCOLORCHANGE = 1046;
inline constexpr UINT PGM_QLSM_CLOSE_QUERY = 1047;
inline constexpr UINT PGM_QLSM_IS_TASK_RUNNING = 1053;
inline constexpr UINT PGM_QLSM_BUTTON = 1055;
inline constexpr UINT PGM_QLSM_GET_VERSION = 1056;
inline constexpr UINT PGM_QLSM_TASK_BEGIN = 1062;
inline constexpr UINT PGM_QLSM_TASK_END = 1063;
inline constexpr UINT PGM_QLSM_HARDWARE = 1073;
inline constexpr UINT PGM_QLSM_L2P_UPDATE = 1084;
// The highest number of the group, WM_USER + 61.
inline constexpr UINT PGM_QLSM_FILE_INFO = 1085;

// ---- Commands -------------------------------------------------------------------------------
enum pgm_command : int {
  // Each value is written out, so a new entry does not renumber those after it. A command arrives
  // in the low word of WM_COMMAND's wparam, so the values must fit in 16 bits.
  PGM_CMD_SELECT_FILE = 0x4000,
  PGM_CMD_SAVE_DATA = 0x4001,
  PGM_CMD_INPUTS_OUTPUTS = 0x4002,
  PGM_CMD_COMBINE_FILES = 0x4003,
  PGM_CMD_FILE_INFO = 0x4004,
  PGM_CMD_ARCHIVE_JTAG = 0x4005,
  PGM_CMD_GENERATE_SVF = 0x4006,
  PGM_CMD_SELECT_DEVICE = 0x4102,
  PGM_CMD_HARDWARE_SETUP = 0x4103,
  PGM_CMD_SOUND = 0x4104,
  PGM_CMD_OPTIONAL_VERIFY = 0x4105,
  PGM_CMD_MULTI_DEVICE_JTAG = 0x4106,
  PGM_CMD_JTAG_SETUP = 0x4107,
  PGM_CMD_SAVE_JCF = 0x4108,
  PGM_CMD_RESTORE_JCF = 0x4109,
  PGM_CMD_PROGRAM = 0x4600,
  PGM_CMD_VERIFY = 0x4601,
  PGM_CMD_EXAMINE = 0x4602,
  PGM_CMD_BLANK_CHECK = 0x4603,
  PGM_CMD_CONFIGURE = 0x4604,
  PGM_CMD_TEST = 0x4605,
  PGM_CMD_REPEAT = 0x4606,
  // The values jump here from 0x4606 to 0x4625, so the 0x46xx commands cannot be treated as one
  // unbroken range.
  PGM_CMD_SECURITY_BIT = 0x4625,
  PGM_CMD_OPEN_SCF = 0x4626,
  PGM_CMD_STOP = 0x4628,
};

// ---- Messages of the window ----------------------------------------------------------------
inline constexpr msg_id PGM_S_NO_HARDWARE = 0x5308000B;
// The high byte of an id is the character code of the letter after PGM_: 0x53 is S, 0x43 is C and
// 0x59 is Y. The low 16 bits tell apart the messages of one group. A new id must keep the pattern
// and not repeat a number with the same upper half.
inline constexpr msg_id PGM_S_NO_TEST_HARDWARE = 0x5308000C;
inline constexpr msg_id PGM_S_PART_REFUSED = 0x5308000E;
inline constexpr msg_id PGM_S_NO_ADAPTER = 0x53080011;
inline constexpr msg_id PGM_S_BACKGROUND_TASK = 0x53080028;
inline constexpr msg_id PGM_S_PORT_MISSING = 0x5308002E;
inline constexpr msg_id PGM_S_PORT_IN_USE = 0x5308002F;
inline constexpr msg_id PGM_S_CABLE_BUSY = 0x53080030;
inline constexpr msg_id PGM_S_CABLE_NO_ANSWER = 0x53080031;
inline constexpr msg_id PGM_S_PORT_BAUD = 0x53080032;
inline constexpr msg_id PGM_S_CABLE_NOT_CONFIG = 0x53080033;
inline constexpr msg_id PGM_S_ABORTED = 0x53080035;
inline constexpr msg_id PGM_S_NO_CHIP_FILE = 0x53080036;
inline constexpr msg_id PGM_S_OVANTI_DEVICE = 0x53080037;
inline constexpr msg_id PGM_S_UNKNOWN_DEVICE = 0x53080038;
inline constexpr msg_id PGM_S_NO_FILE_FOR_DEVICE = 0x53080039;
inline constexpr msg_id PGM_S_FILE_UNSUITED = 0x5308003A;
inline constexpr msg_id PGM_S_NOT_A_DIRECTORY = 0x5308003B;
inline constexpr msg_id PGM_S_ID_MISMATCH = 0x5308003D;
inline constexpr msg_id PGM_S_CHAIN_MISMATCH = 0x5308003E;
inline constexpr msg_id PGM_S_CHAIN_MATCHES = 0x5308003F;
inline constexpr msg_id PGM_S_HARDWARE_BUSY = 0x5308000A;
inline constexpr msg_id PGM_C_STOP_OPERATION = 0x43080049;
inline constexpr msg_id PGM_C_CHANGE_DEVICE = 0x4308004C;
inline constexpr msg_id PGM_C_ADD_DEVICE = 0x4308004D;
inline constexpr msg_id PGM_C_FILL_DIRECTORY = 0x4308004E;
inline constexpr msg_id PGM_Y_MULTI_ON = 0x59080050;
inline constexpr msg_id PGM_Y_MULTI_OFF = 0x59080051;
inline constexpr msg_id PGM_M_PROJECT = 0x4D080067;
inline constexpr msg_id PGM_Q_NO_ADAPTER = 0x51080078;
inline constexpr msg_id PGM_D_CARD = 0x4408009B;
inline constexpr msg_id PGM_D_FIXTURE = 0x4408009C;
inline constexpr msg_id PGM_D_VALUE = 0x4408009E;
inline constexpr msg_id PGM_I_MEMORY_HELD = 0x4908006E;
// This id and the next carry 0x0D in the second byte where the others here carry 0x08, so their
// low halves are numbered separately.
inline constexpr msg_id PGM_S_NAME_HAS_PATH = 0x530D0016;
inline constexpr msg_id PGM_P_OVERWRITE = 0x500D0017;
inline constexpr msg_id PGM_S_FILE_NAME_SHARED = 0x530800C8;  // path, path
inline constexpr msg_id PGM_S_NOT_AVAILABLE = 0x530800C9;  // what

// Whether a path has the extension (letter case as the paths' rules say).
inline bool pgm_has_ext(const char* path, const char* ext) { return pgm_compare_ext(path, ext) == 0; }

// ---- Module state (pgm_win_root.cpp) -------------------------------------------------------
extern HWND pgm_mdi_frame_window, pgm_mdi_client_window, pgm_child_window;
// pgm_show_file_info passes this handle with the name of its dialog template, so it must be set
// before that dialog can be opened. Like the rest of this group it is only declared here; all
// files that include the header share the one object.
extern HINSTANCE pgm_current_instance;
extern pict_info* pgm_icon_info;
extern HBRUSH pgm_background_brush;
extern int pgm_handler, pgm_auto_test, pgm_vec_loaded, pgm_pof_vectors_loaded;
extern int pgm_abort, pgm_active, pgm_background_active, pgm_closing;
extern int pgm_skip_blank_check, pgm_skip_challenge_verify, pgm_skip_final_verify;
extern int pgm_dlg_file_type, pgm_show_project_pofs, pgm_short_part_list, pgm_wed_available, pgm_reload_scf;
extern int pgm_change_project;
// The bound is part of the declaration, so sizeof gives 1025 wherever the header is included. The
// definition must use the same bound.
extern char pgm_new_pof_name[PGM_TEXT_SIZE];
extern char pgm_project_name[PGM_TEXT_SIZE];
extern char pgm_scf_name[PGM_TEXT_SIZE];
// A chosen path may be 1,024 characters long: the buffer holds it whole.
extern char pgm_text_buffer[PGM_TEXT_SIZE];
// Smaller than the text buffers around it: it holds 255 characters and a null, so a copy limited
// by PGM_TEXT_SIZE would run past its end.
extern char pgm_siid_buffer[256];
// Sixty-four bits wide, the type pgm_file_info_texts_of also uses to hold a date from
// pgm_file_date.
extern std::int64_t pgm_fit_date, pgm_vec_date;
extern tst_info pgm_test_info;

void pgm_initialize_static_data();
HWND pgm_entry(HWND window);
int pgm_exit(int code);
// Installs the window's message routine (cable indication, handler batches).
void pgm_install_window_caller();

// ---- Hardware link (pgm_win_link.cpp) ------------------------------------------------------
extern int pgm_driver_handle;
extern phm_driver_ops pgm_driver;
extern phm_hw_attributes pgm_attributes;
extern phm_client pgm_driver_info;
extern int pgm_hardware_card, pgm_hardware_adapter, pgm_calibration;
extern int pgm_funct_test, pgm_continuity_test;
int pgm_initialize_hardware();
void pgm_shutdown_hardware();
int pgm_get_attributes();
void pgm_show_hardware();
int pgm_set_part_type();
int pgm_request_hardware(int check_adapter);
void pgm_release_hardware();
// Six integers in a row: the compiler accepts them in any order, so a call must be checked against
// this list by hand.
int pgm_set_voltages(int margin, int pulse, int vcc, int vmarg, int vpd, int vpg);
int pgm_check_test_hardware();
// The record is passed without a type, so the compiler cannot tell whether a caller hands over the
// right kind.
int pgm_display_extended_error_info(const void* record);
inline constexpr std::uint32_t PGM_EXTENDED_ERROR_MARKER = 0x13571113;

// ---- Window procedure (pgm_win_proc.cpp) --------------------------------------------------
LRESULT pgm_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Takes the same four arguments as the window procedure, so a message can be handed on unchanged.
LRESULT pgm_process_windows_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT pgm_process_quellis_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Has no message parameter, so the caller must have settled which message it is before calling.
LRESULT pgm_process_command_message(HWND window, WPARAM wparam, LPARAM lparam);
int pgm_design_change_query();
int pgm_process_close_query();
int pgm_process_help_message(int kind, LPARAM value);
void pgm_color_change(HWND window);
void pgm_begin_background_task();
void pgm_end_background_task();
int pgm_check_reload_scf();

// ---- Layout and status display (pgm_win_layout.cpp) ---------------------------------------
struct pgm_box {
  // Every member has an initial value, so a new box starts with zero state and percentages, empty
  // rectangles and an empty label.
  int state = 0;
  int meter_share = 0;
  int percent = 0;
  int drawn_percent = 0;
  RECT rect{};
  RECT inner_rect{};
  // Holds 15 characters and the terminating null.
  char label[16] = {};
};
// Valid indexes are 0 to 3.
extern pgm_box pgm_box_info[4];
extern int pgm_meter_value, pgm_old_meter_value, pgm_meter_state;
extern RECT pgm_window_meter_rect, pgm_filename_rect, pgm_part_name_rect, pgm_checksum_rect, pgm_counter_rect,
    pgm_silicon_id_rect, pgm_handler_info_rect;
extern HWND pgm_program_button, pgm_verify_button, pgm_examine_button, pgm_blank_check_button,
    pgm_configure_button, pgm_test_button, pgm_stop_button, pgm_open_scf_button, pgm_security_checkbox;
void pgm_create_controls(HWND window);
void pgm_calculate_positions(int width, int height);
// The structure is the one Windows sends with WM_GETMINMAXINFO; size limits are handed back by
// writing into it.
void pgm_calculate_min_max(MINMAXINFO* info);
void pgm_paint(HWND window);
int pgm_erase_background(HWND window, HDC dc);
// This and the other functions ending in _text return a string by value, so a caller's copy stays
// as it is when the programmer's state changes later.
std::string pgm_filename_text();
std::string pgm_part_name_text();
std::string pgm_checksum_text();
std::string pgm_counter_text();
std::string pgm_silicon_id_text();
std::string pgm_handler_info_text();
void pgm_update_filename();
void pgm_update_part_name();
void pgm_update_silicon_id();
void pgm_update_checksum();
void pgm_update_counter();
void pgm_update_handler_info();
// The state comes before the box. Both are integers, so swapping them still compiles.
void pgm_update_box(int state, int box);
void pgm_restore_maximized_window(HWND window);
// Takes a width and a height, not the right and bottom edges: a rectangle from 10 to 110 has the
// width 100. The information dialog passes client coordinates for its controls and screen
// coordinates for the dialog itself.
void pgm_resize_window(HWND window, int x, int y, int width, int height);
// The layout gap of a client height (the buttons' spacing).
int pgm_layout_gap(int height);

// ---- Buttons, menus and operation control (pgm_win_control.cpp) -----------------------------
void pgm_enable_buttons();
void pgm_disable_buttons();
int pgm_set_default_action(int id);
HWND pgm_modify_button(HWND button, int id, int is_default);
void pgm_set_menu_state();
int pgm_double_click(HWND window, LPARAM lparam);
void pgm_update_meter(int value);
int pgm_yield_check_for_abort();
void pgm_abort_message();
// Gives the address of a handle rather than the handle, so a caller can replace the stored handle
// through it.
HWND* pgm_button_of(int id);

// ---- Design and part selection (pgm_win_design.cpp) ---------------------------------------
const char* pgm_new_design(const char* design_path);
int pgm_select_pof();
void pgm_select_epld();
bool pgm_file_in_project(const char* path);
bool pgm_part_type_is_lattix(const char* design_name);
// `out` needs room for the result and its null; the file information code allows the length of
// `text` plus one. That code reads a null return as no text.
char* pgm_prune_string(const char* text, char* out);
// The information dialog asks for this count before it resizes the control, and treats a result
// below 1 as one line.
int pgm_compute_dlg_lines(HWND window, const char* text);
int pgm_get_multi_device_security();

// ---- Dialogs ---------------------------------------------------------------------------------
void pgm_register_resources(HINSTANCE instance);
// To be called once the dialog has its final size; the information dialog does so after its texts
// have stretched it.
void pgm_center_window(HWND dialog);
// Programming-file information.
int pgm_get_pof_info(const char* path, int type, pgm_tree_info_rec* info, int* has_vectors, std::string* creator,
                     std::string* comment, std::uint8_t* user_code, int* security, std::uint32_t* stored_crc,
                     std::uint32_t* checksum, std::uint32_t* option_flags, int* user_code_length);
// Returns 1 for a well-formed file and 0 otherwise, having shown a message. `part_name` must hold
// 33 characters. `fuse_checksum` may be null, which also spares the conversion that works out a
// missing sum; the other pointers must be valid.
int pgm_get_jed_info(const char* path, char* part_name, int* has_vectors, std::string* header, int* security,
                     std::uint32_t* transmission_checksum, std::uint32_t* fuse_checksum);
// Accepts a null path, which is treated like an empty one.
void pgm_show_file_info(HWND parent, const char* path);
// Returns 0 when there is nothing to show, and the caller then has to end the dialog.
int pgm_show_file_info_init(HWND dialog, const char* path);
// The three texts of the information dialog (empty when the file cannot be read).
struct pgm_file_info_texts {
  // `path` is the path that was really read, which can differ from a relative one that was asked
  // for. The blocks hold the facts about the file, then the security and option settings, then the
  // creator and comment or the JEDEC header.
  std::string path, block1, block2, block3;
};
// Returns false without touching `out` on failure, so a fresh structure stays empty.
bool pgm_file_info_texts_of(const char* path, pgm_file_info_texts* out);
int pgm_dlg_show_file_info(HWND dialog);
void pgm_dlg_file_name_change(HWND dialog);
// File and part dialogs.
int pgm_get_file_name();
// The result is as wide as a pointer, as Windows expects of a dialog procedure.
std::intptr_t pgm_file_name_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int pgm_get_part_name();
// Debug parameters.
struct pgm_debug_param {
  // Only the pointer is kept, so the text must last as long as the entry that refers to it.
  const char* name;
  std::uint16_t value;
};
// Valid indexes are 0 to 116. The bound must change together with the definition when a parameter
// is added.
extern pgm_debug_param pgm_debug_params[117];
std::uint16_t pgm_get_debug_param(const char* name);
// Takes an int although an entry holds 16 bits, so a value outside 0 to 65535 cannot be kept
// whole.
void pgm_set_debug_param(const char* name, int value);
void pgm_init_debug_params();
void pgm_apply_debug_param(const char* name, std::uint16_t* word);
void pgm_apply_debug_params();
std::intptr_t pgm_debug_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Inputs and outputs, hardware setup, success.
void pgm_inputs_outputs();
void pgm_hardware_setup();
// The arguments after the id are not checked against the message. A std::string must be passed as
// its c_str(), since an object of that class cannot travel reliably through a variable argument
// list.
msg_id pgm_success_message(msg_id id, ...);
extern HWND pgm_success_dialog;
// Report, save-as, optional verify.
void pgm_get_report_info();
void pgm_save_pof(HWND owner);
void pgm_set_optional_verify();
// JTAG chain dialogs.
int pgm_jtag_setup(HWND parent);
int pgm_jtag_restore_jcf(HWND parent);
void pgm_jtag_save_jcf(HWND parent);
int pgm_jtag_archive(HWND parent);
// The archive's writing step on given texts (the dialog's OK).
int pgm_jtag_archive_write(const char* current_directory, const char* directory, const char* chain_file);

// ---- The operations (their own unit) ----------------------------------------------------------
void pgm_program();
// This and the other operations without parameters or a result take their input from shared state
// and leave their outcome there, so that state has to be right before the call.
void pgm_verify();
void pgm_examine();
void pgm_blank_check();
void pgm_download_sram_data();
void pgm_test(int configure);
int pgm_check_multi_device_hardware();
void pgm_multi_device_program();
void pgm_multi_device_verify();
void pgm_multi_device_blank_check();
void pgm_multi_device_sram_configure();
int pgm_setup_for_test();

// ---- Control ids of the dialogs -----------------------------------------------------------------
// The programming-file dialog.
inline constexpr int PGM_ID_NAME = 17930;
// Control ids need to differ only within one dialog, because GetDlgItem searches the dialog it is
// given. Several numbers therefore return below: 17930 is PGM_ID_NAME, PGM_ID_RPT_OPERATOR and
// PGM_ID_SA_NAME. Each must match the dialog's template.
inline constexpr int PGM_ID_FILES = 17932;
inline constexpr int PGM_ID_DIRS = 17933;
inline constexpr int PGM_ID_DRIVES = 120;
inline constexpr int PGM_ID_DIR_TEXT = 17947;
inline constexpr int PGM_ID_PATTERN = 17948;
inline constexpr int PGM_ID_PROJECT_FILES = 17927;
inline constexpr int PGM_ID_PROJECT_CAPTION = 17928;
inline constexpr int PGM_ID_PROJECT_NAME = 17929;
inline constexpr int PGM_ID_DIR_CAPTION1 = 17946;
inline constexpr int PGM_ID_DIR_CAPTION2 = 17949;
// Lies far from its two companions, so the three captions cannot be reached by counting up from
// the first.
inline constexpr int PGM_ID_DIR_CAPTION3 = 16906;
inline constexpr int PGM_ID_TYPE_POF = 17936;
inline constexpr int PGM_ID_TYPE_SOF = 17937;
inline constexpr int PGM_ID_TYPE_JED = 17938;
inline constexpr int PGM_ID_TYPE_ALL = 17939;
inline constexpr int PGM_ID_FILE_INFO = 17954;
// The part dialog.
inline constexpr int PGM_ID_FAMILY = 17934;
// The information dialog.
inline constexpr int PGM_ID_INFO_PATH = 16898;
// The debug dialog.
inline constexpr int PGM_ID_DEBUG_MODE = 17153;
// The debug ids go up in twos as far as 17161, and the last is 17162.
inline constexpr int PGM_ID_DEBUG_TREE = 17155;
inline constexpr int PGM_ID_DEBUG_SIID = 17157;
inline constexpr int PGM_ID_DEBUG_NAME = 17159;
inline constexpr int PGM_ID_DEBUG_VALUE = 17161;
inline constexpr int PGM_ID_DEBUG_SET = 17162;
// The optional-verify dialog.
inline constexpr int PGM_ID_OV_BLANK = 17940;
inline constexpr int PGM_ID_OV_CHALLENGE = 17941;
inline constexpr int PGM_ID_OV_FINAL = 17942;
inline constexpr int PGM_ID_OV_TEST = 17943;
// The report dialog.
inline constexpr int PGM_ID_RPT_OPERATOR = 17930;
inline constexpr int PGM_ID_RPT_LOT = 17931;
// The numbers leap from 17931 to 17950, so the report fields cannot be handled in a loop over
// consecutive ids.
inline constexpr int PGM_ID_RPT_STATION = 17950;
inline constexpr int PGM_ID_RPT_CUSTOMER = 17951;
inline constexpr int PGM_ID_RPT_COMMENT = 17952;
// The save-as dialog.
inline constexpr int PGM_ID_SA_NAME = 17930;
// Not the number of the similar control in the programming-file dialog: there 17946 is a caption
// and the directory text is 17947, which in this dialog is PGM_ID_SA_FILTER. Code shared by both
// dialogs must not mix the two sets.
inline constexpr int PGM_ID_SA_DIR_TEXT = 17946;
inline constexpr int PGM_ID_SA_DIRS = 17933;
inline constexpr int PGM_ID_SA_FILES = 17932;
inline constexpr int PGM_ID_SA_TYPE = 17934;
inline constexpr int PGM_ID_SA_FILTER = 17947;
inline constexpr int PGM_ID_SA_VECTORS = 17927;
inline constexpr int PGM_ID_SA_SCF = 17929;
inline constexpr int PGM_ID_SA_GROUP1 = 17928;
inline constexpr int PGM_ID_SA_GROUP2 = 17955;
// The success dialog.
inline constexpr int PGM_ID_SUCCESS_TEXT = 17928;
// The JTAG chain setup dialog.
inline constexpr int PGM_ID_JS_DEVICE = 18001;
// The three JTAG dialogs have ranges of their own, from 18001, 18101 and 18201. Apart from
// PGM_ID_AR_DRIVES their ids do not occur in the dialogs above.
inline constexpr int PGM_ID_JS_FILE = 18002;
inline constexpr int PGM_ID_JS_LIST = 18003;
inline constexpr int PGM_ID_JS_ADD = 18004;
inline constexpr int PGM_ID_JS_DELETE = 18005;
inline constexpr int PGM_ID_JS_CLEAR = 18006;
inline constexpr int PGM_ID_JS_UP = 18007;
inline constexpr int PGM_ID_JS_DOWN = 18008;
inline constexpr int PGM_ID_JS_SELECT_FILE = 18009;
inline constexpr int PGM_ID_JS_ATTRIBUTES = 18010;
inline constexpr int PGM_ID_JS_RESTORE = 18011;
inline constexpr int PGM_ID_JS_SAVE = 18012;
inline constexpr int PGM_ID_JS_DETECT = 18013;
inline constexpr int PGM_ID_JS_STATS = 18014;
inline constexpr int PGM_ID_JS_HARDWARE = 18015;
// The JTAG device attributes dialog.
inline constexpr int PGM_ID_JA_LIST = 18101;
inline constexpr int PGM_ID_JA_NAME = 18102;
inline constexpr int PGM_ID_JA_IR = 18103;
inline constexpr int PGM_ID_JA_AUX = 18104;
inline constexpr int PGM_ID_JA_HAS_ID = 18105;
inline constexpr int PGM_ID_JA_ID = 18106;
inline constexpr int PGM_ID_JA_ADD = 18107;
inline constexpr int PGM_ID_JA_DELETE = 18108;
// The archive dialog.
inline constexpr int PGM_ID_AR_DIRS = 18201;
// The same number as PGM_ID_DRIVES in the programming-file dialog, and outside the 182xx range of
// its neighbours.
inline constexpr int PGM_ID_AR_DRIVES = 120;
inline constexpr int PGM_ID_AR_DIR_TEXT = 18203;
inline constexpr int PGM_ID_AR_DIRECTORY = 18204;
inline constexpr int PGM_ID_AR_CHAIN_FILE = 18205;
