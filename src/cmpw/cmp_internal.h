// Declarations shared by the files of compiler control only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "cmpw/cmp.h"
#include "msgw/msg_id.h"
#include "mw/mw_windows.h"

// --- Messages of module 47 ----------------------------------------------------------------

constexpr msg_id kCmpUpToDate = 0x4D2F0002;            // M-47-2
constexpr msg_id kCmpSmartReload = 0x442F0003;         // D-47-3
constexpr msg_id kCmpSmartSkipLogsyn = 0x4D2F0005;     // M-47-5
constexpr msg_id kCmpSmartSkipMpp = 0x4D2F0006;        // M-47-6
constexpr msg_id kCmpSmartSkipFit = 0x4D2F0007;        // M-47-7
constexpr msg_id kCmpSmartSkipSimnet = 0x4D2F0008;     // M-47-8
constexpr msg_id kCmpSmartSkipWriters = 0x4D2F0009;    // M-47-9
constexpr msg_id kCmpCantUpdateReport = 0x462F000A;    // F-47-10, path
constexpr msg_id kCmpReportOtherVersion = 0x462F000B;  // F-47-11, path
constexpr msg_id kCmpCantWriteSmartFile = 0x572F000D;  // W-47-13, path
constexpr msg_id kCmpCantReadSmartDb = 0x572F000E;     // W-47-14, path
constexpr msg_id kCmpFamilyChanged = 0x572F000F;       // W-47-15, old, new
constexpr msg_id kCmpStopQuestion = 0x512F0010;        // Q-47-16
constexpr msg_id kCmpSuccessCompile = 0x482F0011;      // H-47-17, errors, warnings
constexpr msg_id kCmpSuccessSymbol = 0x482F0012;       // H-47-18
constexpr msg_id kCmpSuccessInclude = 0x482F0013;      // H-47-19
constexpr msg_id kCmpSuccessCheck = 0x482F0014;        // H-47-20
constexpr msg_id kCmpErrorsCompile = 0x532F0015;       // S-47-21
constexpr msg_id kCmpErrorsSymbol = 0x532F0016;        // S-47-22
constexpr msg_id kCmpErrorsInclude = 0x532F0017;       // S-47-23
constexpr msg_id kCmpErrorsCheck = 0x532F0018;         // S-47-24
constexpr msg_id kCmpStoppedCompile = 0x532F0019;      // S-47-25
constexpr msg_id kCmpStoppedSymbol = 0x532F001A;       // S-47-26
constexpr msg_id kCmpStoppedInclude = 0x532F001B;      // S-47-27
constexpr msg_id kCmpStoppedCheck = 0x532F001C;        // S-47-28
constexpr msg_id kCmpNoPartInfo = 0x532F001D;          // S-47-29
constexpr msg_id kCmpTimingSnfOn = 0x4D2F001E;         // M-47-30
constexpr msg_id kCmpTimingSnfTurnedOn = 0x4D2F001F;   // M-47-31
constexpr msg_id kCmpNoTimingCheck = 0x572F0020;       // W-47-32
constexpr msg_id kCmpIllegalVariable = 0x452F0023;     // E-47-35, variable name
constexpr msg_id kCmpSettingNote = 0x4D2F0027;         // M-47-39, key, value, file, extension
constexpr msg_id kCmpVerifying = 0x4D2F0028;           // M-47-40
constexpr msg_id kCmpUnexpectedCase = 0x492F002D;      // I-47-45, source unit, line
constexpr msg_id kCmpDesignChangeInCompile = 0x492F002F;  // I-47-47
constexpr msg_id kCmpNoSuchStage = 0x492F0030;         // I-47-48, stage
constexpr msg_id kCmpUnexpectedValue = 0x492F0031;     // I-47-49, value
constexpr msg_id kCmpUnexpectedText = 0x492F0032;      // I-47-50, what
constexpr msg_id kCmpDebugText = 0x442F0033;           // D-47-51, text
constexpr msg_id kCmpNotAvailable = 0x452F0034;        // E-47-52, stage, subsystem, service
constexpr msg_id kCmpResynthesis = 0x4D2F0035;         // M-47-53
constexpr msg_id kCmpFitsWithoutTiming = 0x572F0036;   // W-47-54

// --- Reporting helpers ------------------------------------------------------------------------

// A debug text of compiler control (D-47-51 through the compiler layer).
void cmp_debug(const char* text);
// The same from a format.
void cmp_debugf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// I-47-45 through the compiler layer (which ends a running compile).
void cmp_unexpected_case(const char* unit, int line);

// --- Project variables -----------------------------------------------------------------------

// The text of an ACF variable of the project's own assignments (empty when unassigned).
void cmp_project_variable_text(int variable, char* out, int size);
// Whether a value text stands for ON.
bool cmp_is_on_value(const char* text);

// --- Supervisor messages compiler control sends or handles --------------------------------

inline constexpr UINT CMP_QLSM_CLOSE = 1026;
inline constexpr UINT CMP_QLSM_DESIGN_CHANGE = 1027;
inline constexpr UINT CMP_QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT CMP_QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT CMP_QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT CMP_QLSM_YIELD = 1042;
inline constexpr UINT CMP_QLSM_COMPILE = 1048;
inline constexpr UINT CMP_QLSM_IS_TASK_RUNNING = 1053;
inline constexpr UINT CMP_QLSM_TASK_BEGIN = 1062;
inline constexpr UINT CMP_QLSM_TASK_END = 1063;

// --- The Compiler window -------------------------------------------------------------------

inline constexpr int CMP_CMD_START = 16385;
inline constexpr int CMP_CMD_STOP = 16386;

// Seams of the progress services (cmp_display.cpp); without a window they do nothing.
// The window exists and is not minimised.
bool cmp_window_shown();
// The window exists and is minimised.
bool cmp_window_minimized();
// Invalidates one box's area and updates the window, when it is shown.
void cmp_invalidate_box(int box, bool erase);
// Redraws the minimised window's icon.
void cmp_update_icon();
// Redraws the meter's bar.
void cmp_update_meter();
// Invalidates the clock and updates the window.
void cmp_update_clock();
// The clock's (the minimised window's) next frame is due.
bool cmp_clock_frame_due();
bool cmp_icon_frame_due();
// The rectangle of a box's output-file icon; false when it has none.
bool cmp_icon_rect(int box, RECT* rect);

// The Start and Stop buttons of the Compiler window (null without it).
extern HWND cmp_start_window;
extern HWND cmp_stop_window;

// The frame window supervisor messages go to.
extern HWND cmp_mdi_frame_window;
extern HWND cmp_mdi_client_window;
extern HINSTANCE cmp_current_instance;

// Window geometry kept between openings within one run.
extern int cmp_default_window_x, cmp_default_window_y;
extern int cmp_default_window_width, cmp_default_window_height;
extern int cmp_default_window_maximized, cmp_default_window_minimized;
extern int cmp_minimum_window_width, cmp_minimum_window_height;
// Layout of the display (cmp_display.cpp).
extern int cmp_window_width, cmp_window_height;
extern int cmp_box_width, cmp_box_height, cmp_box_line_height;

// cmp_display.cpp: layout, painting and pictures.
void cmp_change_window_size(HWND window, LPARAM size);
void cmp_compute_box_display(int bottom, HWND window);
void cmp_do_paint(HWND window);
void cmp_update_compiler_window(HDC dc);
void cmp_update_box(HDC dc, int box);
void cmp_update_bitmap(HDC dc, int box);
void cmp_draw_bitmap(HDC dc, int index, int x, int y);
void cmp_draw_clock(HDC dc);
int cmp_load_all_bitmaps(int value);
void cmp_delete_all_bitmaps();
int cmp_get_string_width(HDC dc, const char* text);
int cmp_get_string_height(HDC dc, const char* text);
// cmp_pictures.cpp, cmp_resources.cpp: the module's pictures, menus and dialog templates.
void cmp_register_pictures(HINSTANCE instance);
void cmp_register_resources(HINSTANCE instance);

// cmp_window.cpp, cmp_commands.cpp: the window's handlers.
void cmp_destroy_comp(HWND window);
int cmp_qlsm_close_query();
int cmp_qlsm_close();
void cmp_wm_close(HWND window);
void cmp_qlsm_help(int kind, LPARAM value);
void cmp_qlsm_syscolorchange(HWND window);
LRESULT cmp_do_command(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void cmp_dbl_click(LPARAM position);
int cmp_get_id_of_app(const char* text);
void cmp_restore_maximized_window(HWND window);
void cmp_window_move(HWND window);
void cmp_get_min_max_info(MINMAXINFO* record);
// A compile request or Start is being handled: a second one waits.
extern int cmp_request_busy;

// Services of subsystems not built yet that the window calls (weak stand-ins).

// Centres a window on the screen for the size it will have (its width and
// height times num / den); the size stays.  Returns 1.
int cmp_center_window(HWND window, int width_num, int width_den, int height_num, int height_den);
// The clamped number of a percentage box (its default when it holds no number).
int cmp_get_dlg_int(HWND dialog, int control);
// Checks the report dialog's All box exactly when its four boxes are; 1 then.
int cmp_do_all_for_report(HWND dialog);

// cmp_dlg_sdf.cpp: what the netlist writer dialogs share.
// 1 when text is a time scale from 1 ps to 10 ns (a power of ten), which it
// then holds normalised (blanks gone, "ns" added); else 0 and text as it was.
int cmp_is_good_time_scale_value(char* text);
// A writer's delay setting becomes chosen; an SDF choice sets the SDF
// version and moves the other writers' settings of the other SDF version to
// it.  1 when one of the others changed.
int cmp_apply_sdf_choice(const char* chosen, char* own, char* first_other, char* second_other);
// The box that names the SDF version all writers use.
void synchronize_sdf_message(HWND dialog);
// 1 when the dialog has a control with that id.
int is_idd_in_dlg(HWND dialog, int id);
int is_idd_in_vlg_dlg(HWND dialog, int id);
int is_idd_in_vhd_dlg(HWND dialog, int id);

// cmp_dlg_userlib.cpp: the VHDL user libraries, a list while the dialog is open.
inline constexpr int CMP_VHD_NAME_SIZE = 100;
struct cmp_vhd_element {
  char logical[CMP_VHD_NAME_SIZE];
  char physical[CMP_VHD_NAME_SIZE];
  cmp_vhd_element* next;
};
cmp_vhd_element* cmp_vhd_alloc_list_element();
void cmp_vhd_free_list_element(cmp_vhd_element* element);
cmp_vhd_element* cmp_vhd_free_list(cmp_vhd_element* list);  // the empty list
// Replaces the directory of the pair with that logical name (any case), or
// appends a pair; empty names are ignored.  The list head.
cmp_vhd_element* cmp_vhd_add_to_vhd_list(cmp_vhd_element* list, const char* logical, const char* physical);
cmp_vhd_element* cmp_vhd_del_from_vhd_list(cmp_vhd_element* list, const char* logical);
const char* cmp_vhd_get_physical_name(cmp_vhd_element* list, const char* logical);  // "" when absent
// Pairs from the two stored settings (names split at ";" and blanks); none
// when their counts differ.
cmp_vhd_element* cmp_vhd_store_names(const char* logical_text, const char* physical_text, cmp_vhd_element* list);
void cmp_vhd_write_cfg_variables(cmp_vhd_element* list);
int cmp_vhd_insert_string(HWND dialog, const char* line);
int cmp_vhd_find_logical_name(HWND dialog, const char* line);
void cmp_vhd_fill_user_lib_list(HWND dialog, cmp_vhd_element* list);
int cmp_vhd_drive_is_ready(const char* path);

// cmp_vendor.cpp: the vendor presets of the EDIF dialogs (edfsetup.def).
struct cmp_vdr_entry {
  char name[36];          // empty: an unnamed twin, or a vendor the file does not name
  cmp_options settings;   // only the EDIF fields are used
};
// Vendor 2k, its twin for library mapping file 2 at 2k + 1, "Custom" at num_vendors.
extern std::vector<cmp_vdr_entry> cmp_vdr_info;
extern int num_vendors;
extern int cmp_edif_vdr_default_read;
extern char vdr_path[1024];
// Builds the table from the vendor file beside the program.
void cmp_read_vdr_default_info();
// One key of a vendor section: 1 with the value stored, else 0 with out unchanged.
int cmp_get_vdr_int_val(const char* section, const char* key, int* out);
int cmp_get_vdr_bool_val(const char* section, const char* key, int* out);
int cmp_get_vdr_str_val(const char* section, const char* key, char* dst, int size);
// The first entry of exactly that name, -1 when none.
int cmp_id_of_vendor_name(const char* name);

// cmp_dlg_edif.cpp: the EDIF reader and writer dialogs.
void cmp_reset_vdr(HWND dialog, int known);
int cmp_edif_update_setup_to_vendor(HWND dialog);
void cmp_edif_update_vendor_to_setup(HWND dialog);
void cmp_save_new_setting(HWND dialog, int index);
int cmp_edif_dlg_init(HWND dialog);
int cmp_edif_ok_for_ok(HWND dialog);
void cmp_edif_dlg_ok(HWND dialog);
void cmp_edif_dlg_fini(HWND dialog);
void cmp_edif_set_focus(HWND dialog, int id, int select_all);
void cmp_edif_focus_change(HWND dialog, int id, int gained);
void cmp_edif_construct_path(char* dst, HWND dialog, int box);
void cmp_edif_disp_cur_path(HWND dialog, const char* path);
const char* cmp_edif_setup_path(char* path);
void cmp_edif_dir_file_enable(HWND dialog);
int cmp_edif_use_button(HWND dialog, int id, int notification);
void cmp_set_file_edit_text(HWND dialog, const char* text);
int cmp_edif_dir_list(HWND dialog, int notification);
int cmp_edif_file_list(HWND dialog, int notification);
void cmp_edif_enable_advanced(HWND dialog, int on);
void cmp_resize_edf_dialog(HWND dialog, int advanced);

// The settings dialogs' procedures.
std::intptr_t cmp_do_edif_io(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_fitter_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_drc_dlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_report_file(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_debug(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_vlg_writer_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_vhd_writer_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_xnf_reader(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
std::intptr_t cmp_do_vhd_reader_settings(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// --- Smart recompilation ----------------------------------------------------------------------

// Builds the three saved-file paths from the design name.
void cmp_smart_build_paths();

extern int cmp_smart_delete_db1;         // .db1 goes at clean-up unless the partitioner merged names
extern int cmp_smart_do_not_write_db2;   // the user edited the partitioner's result
extern int cmp_smart_can_do_timing_compile;    // a look-up-table family: timing steers synthesis
extern int cmp_smart_can_do_timing_synthesis;
extern int cmp_smart_can_do_timing_fitting;    // and the project has timing requirements

// One chip of the report update.
struct cmp_smart_chip {
  char name[256];
  char old_part[33];  // the part in the assignments of the last compile (.db0); "AUTO" when none
  char new_part[33];  // the part in the current assignments
  int summary_edited;
  int section_seen;
  int part_changed;
};

extern std::vector<cmp_smart_chip> cmp_smart_chips;
extern std::FILE* cmp_smart_fr;
extern std::FILE* cmp_smart_fw;
extern int cmp_smart_got_an_ff;
extern long cmp_smart_ff_ftell;
extern int cmp_smart_current_chip;

// Lines of at most 3071 characters (buffers of 3072 bytes).  A read gives 1
// for a line of the current page, 0 at a page break or when not ok.
int cmp_smart_read_a_line(char* line, std::FILE* file, int* ok);
char* cmp_smart_write_a_line(char* line, std::FILE* file, int* ok);
std::FILE* cmp_smart_backup_to_ff(std::FILE* file, int* ok);
// Words are separated by blanks only; n counts from 1; -1 when fewer words.
int cmp_smart_index_of_word(const char* line, int n);
int cmp_smart_compare_word_at_index(const char* line, int index, const char* word);
int cmp_smart_compare_word(const char* line, int n, const char* word, int* ok);
void cmp_smart_copy_edit_first_page(std::FILE* fr, std::FILE* fw, int* ok);
void cmp_smart_copy_edit_second_page(std::FILE* fr, std::FILE* fw, int* ok);
void cmp_smart_copy_until_non_project_page(std::FILE* fr, std::FILE* fw, int* ok);
int cmp_smart_copy_until_new_chip_found(std::FILE* fr, std::FILE* fw, int* ok);
void cmp_smart_copy_and_edit_chip_name(std::FILE* fr, std::FILE* fw, int* ok);
// Closes the update's files (an unfinished copy is deleted) and frees the chip table.
void cmp_smart_rpt_cleanup();

// The program's version text as the report writers put it on the first page.
const char* cmp_version_text();

// --- Stage services -----------------------------------------------------------------------------

// Which stage reported an unavailable service last (-1 none); reset per compile.
extern int cmp_unavailable_box;

// Family codes of cmp_opt.family.
inline bool cmp_family_is_lut() { return cmp_is_lut_family(cmp_opt.family); }

// --- Clocks (tests replace them) ------------------------------------------------------------

using cmp_tick_source = std::uint32_t (*)();   // milliseconds
using cmp_seconds_source = std::int64_t (*)();  // seconds since the epoch
// Installs the clocks of the progress services (null: the real ones).
void cmp_set_time_sources(cmp_tick_source ticks, cmp_seconds_source seconds);
// Forgets what the batch progress printed last (tests).
void cmp_reset_batch_progress();
