// Declarations shared by the files of compiler control only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "cmpw/cmp.h"
#include "msgw/msg_id.h"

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

// --- Window seams (no window in batch; the Compiler window comes later) ---------------------

// The window exists and is not minimised.
bool cmp_window_shown();
// The window exists and is minimised.
bool cmp_window_minimized();
// Invalidates one box's area and updates the window, when it is shown.
void cmp_invalidate_box(int box, bool erase);
// Redraws the minimised window's icon.
void cmp_update_icon();
// Redraws the percentage meter.
void cmp_update_meter();
// Invalidates the clock and updates the window.
void cmp_update_clock();

// The Start and Stop buttons of the Compiler window (null without it).
extern HWND cmp_start_window;
extern HWND cmp_stop_window;

// The frame window supervisor messages go to.
extern HWND cmp_mdi_frame_window;
extern HWND cmp_mdi_client_window;
extern HINSTANCE cmp_current_instance;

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
