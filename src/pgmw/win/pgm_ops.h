// What the Programmer's device operations share: the words of the
// parameter record by name, the silicon-ID check and its spare-row values,
// the reads (examine, verify, blank check), the programming passes, the
// security bits, the erases and spare macrocells, and the steps the
// operations call from the turbo-bit, continuity and functional-test units.
#pragma once

#include <cstdint>

#include "pgmw/pgm_comm.h"
#include "pgmw/win/pgm_win_internal.h"

// ---- Words of the parameter record in force ---------------------------------------------------
enum pgm_param_index : int {
  P_VCC = 0, P_VPD = 1, P_VPG = 2,
  P_VCC_SIID = 3, P_VMARG_SIID = 4, P_VPD_SIID = 5, P_VPG_SIID = 6,
  P_VCC_EXAMINE = 7, P_VMARG_EXAMINE = 8, P_VPD_EXAMINE = 9, P_VPG_EXAMINE = 10,
  P_VCC_LOW_VERIFY = 11, P_VMARG_LOW_VERIFY = 12, P_VMARG_LOW_VERIFY2 = 13, P_VPD_LOW_VERIFY = 14, P_VPG_LOW_VERIFY = 15,
  P_VCC_HIGH_VERIFY = 16, P_VMARG_HIGH_VERIFY = 17, P_VMARG_HIGH_VERIFY2 = 18, P_VPD_HIGH_VERIFY = 19,
  P_VPG_HIGH_VERIFY = 20,
  P_VCC_BLANK_CHECK = 21, P_VMARG_BLANK_CHECK = 22, P_VMARG_BLANK_CHECK2 = 23, P_VPD_BLANK_CHECK = 24,
  P_VPG_BLANK_CHECK = 25,
  // Four voltage words (vcc, vmarg, vpd, vpg) a step, from here on.
  P_PROG1_AIM = 26, P_PROG1_CHALLENGE = 30, P_PROG2_AIM = 34, P_PROG2_CHALLENGE = 38, P_PROG3_AIM = 42,
  P_PROG3_CHALLENGE = 46, P_REPROG_AIM = 50, P_REPROG_CHALLENGE = 54, P_LAST_CHANCE = 58,
  P_VCC_FINAL_VERIFY = 62, P_VMARG_FINAL_VERIFY = 63, P_VMARG_FINAL_VERIFY2 = 64, P_VPD_FINAL_VERIFY = 65,
  P_VPG_FINAL_VERIFY = 66,
  // Seven pulse words a group (pulse length, min, max, abort on fail, add, mult, fail).
  P_PROG1 = 67, P_PROG2 = 74, P_PROG3 = 81, P_REPROG = 88,
  P_PROG_PASSES = 95, P_MAX_REMEDIAL_PASSES = 96, P_SECURITY_PULSE_LENGTH = 97, P_SECURITY_PULSE_COUNT = 98,
  P_SECURITY_TYPE = 99, P_VHH_WALK_MIN = 100, P_VHH_WALK_MAX = 101, P_WALKOUT_DELAY = 102,
  P_MARGIN_MODE_TYPE = 105, P_JEDEC_TABLE = 106, P_DEVICE_TECHNOLOGY = 108, P_FLAGS = 109,
  P_BULK_PROG_MAX_PULSES = 111, P_BULK_ERASE_PULSE_LENGTH = 113, P_BULK_ERASE_MAX_PULSES = 114,
  // Offsets within a voltage step and a pulse group.
  V_VCC = 0, V_VMARG = 1, V_VPD = 2, V_VPG = 3,
  G_PULSE_LENGTH = 0, G_MIN = 1, G_MAX = 2, G_ABORT = 3, G_ADD = 4, G_MULT = 5, G_FAIL = 6,
};

// A word of the record in force (0 without one).
inline unsigned pgm_p(int index) { return pgm_params != nullptr ? pgm_param_word(*pgm_params, index) : 0u; }
inline unsigned pgm_flags() { return pgm_p(P_FLAGS); }
inline unsigned pgm_technology() { return pgm_p(P_DEVICE_TECHNOLOGY); }
inline int pgm_part_type() { return pgm_tree_info->part_type; }
// The functional test follows programming.
inline bool pgm_testing() { return pgm_auto_test && pgm_scf_loaded; }
// The two-die part worked on as one of its halves in a chain.
inline bool pgm_split_part() { return pgm_part_type() == 87 && pgm_multi_device_mode; }
// Whether column c takes part in a read or a pass (its data, and its half
// of a split part).
bool pgm_column_takes_part(std::uint32_t c);
// The column's address as the driver gets it.
inline int pgm_column_address(std::uint32_t c) { return static_cast<int>(pgm_split_part() ? (c & 0x7F) : c); }
// The progress total of the current tree (halved for a split part).
std::uint32_t pgm_progress_total();
// The meter at start + done x (end - start) / total, when start < end.
void pgm_meter_share(unsigned start, unsigned end, std::uint64_t done, std::uint64_t total);
// The driver back to idle.
void pgm_driver_idle();
// Tells a device handler the device's bin (1 passed, 3 rejected, 4 failed).
void pgm_handler_bin(int bin);
// After a yield reported a stop: idle, then the user's stop or the operation's.
void pgm_report_stop();
// The verify failures' message: count, percent and its tenth of `total`.
void pgm_fail_numbers_message(msg_id id, unsigned fails, std::uint32_t total);
// Clears the boxes 0 to 2 (and 3 with the Test box) and sets their shares.
void pgm_set_box_shares(int examine, int program, int verify, int test);
// Counts a device outside a chain and without a stop, and redraws.
void pgm_count_device(bool passed);
// A wait's pause between two polls: a few milliseconds of sleep unless the
// clock in force has moved on by as much since the last poll (a test's
// clock moves on at every reading, so its waits take no time).
void pgm_poll_pause(std::uint64_t* last);
// Polls the device handler (yielding) until a device is in place or a stop.
void pgm_wait_for_handler();
// A programming file changed on disk is reloaded; false when that failed
// (the load gave its message).
bool pgm_reload_if_changed();

// ---- Silicon ID and spare-row values ----------------------------------------------------------
extern int pgm_msr_vcc, pgm_msr_vpp, pgm_msr_ppulse, pgm_msr_epulse;
extern std::uint32_t pgm_silicon_id[256];
int pgm_check_silicon_id();
int pgm_read_in_silicon_id(std::uint32_t* id);
int pgm_compare_silicon_id(const std::uint32_t* id);
int pgm_siid_ovanti(const std::uint32_t* id);
char* pgm_make_silicon_id_string(const std::uint32_t* id, char* text);
void pgm_dump_silicon_id(const std::uint32_t* id);
void pgm_get_msr_parameters();
void pgm_repair_slate_a_msrow();
const char* pgm_adapter_name();
// The maker's six-character signature and the type-10 part's two
// identifying characters.
extern const char pgm_maker_signature[7];
extern const char pgm_slate_a_id[3];

// ---- Reads --------------------------------------------------------------------------------------
int pgm_exam(int margin, int vcc, int vpd, int vpg, int vmarg, int vmarg2_column, int vmarg2, unsigned meter_start,
             unsigned meter_end);
int pgm_count_fails(int exception_bits);
void pgm_display_fails(int exception_bits);
int pgm_verify_low();
int pgm_verify_high();
int pgm_verify_one_part();
void pgm_copy_buffer(int tree);
int pgm_is_security_on();
void pgm_refresh_display(int final_state);
// The SBI-OFF bit of column 151 forced to 1 when read as 0; true when forced.
bool pgm_force_sbi_off_bit();
int pgm_blank(int* blank, int margin, int vcc, int vpd, int vpg, int vmarg, int vmarg2_column, int vmarg2,
              unsigned meter_start, unsigned meter_end);
int pgm_blank_check_one_part();
// The frame of Verify and Blank-Check: report information, background
// state, the reload (Verify), the data needed, the handler's loop.
void pgm_run_device_command(int (*one_part)(), bool reload, bool needs_file, const char* function);

// ---- Programming ------------------------------------------------------------------------------
extern int pgm_uv_erase, pgm_print_time;
extern pgm_timer_record pgm_op_timer;
extern int pgm_outputs_compared;
int pgm_program_one_part(int test_vcc);
int pgm_do_backwards_check();
int pgm_do_blank_check();
int pgm_program_eeprom();
// The programming-time debug line and, with PROGRAMMER_PRINT_TIME, its printer line.
void pgm_report_programming_time();
int pgm_do_programming_passes();
int pgm_prog_walkout();
int pgm_prog_challenge_1(unsigned program_end, unsigned verify_end, int spare);
int pgm_prog_challenge_2(unsigned program_end, unsigned verify_end, int spare);
int pgm_prog_challenge_3(unsigned program_end, unsigned verify_end, int spare);
int pgm_prog_challenge_remedial(int spare);
int pgm_prog_last_chance();
int pgm_prog_final_verify(int already_programmed);
int pgm_program_pass(unsigned meter_start, unsigned meter_end, unsigned min_pulses, unsigned max_pulses,
                     unsigned overpulse_add, unsigned overpulse_mult, unsigned overpulse_fail, unsigned abort_on_fail);
int pgm_program_adjust(unsigned max_pulses, unsigned* adjust_factor);

// ---- Security bits and short steps -------------------------------------------------------------
int pgm_security();
void pgm_do_flint_sec_and_tmd_bits();
int pgm_security_pico();
int pgm_security_eeprom();
int pgm_security_qls();
int pgm_prog_qls_security_pterm(unsigned min_pulses, unsigned max_pulses, unsigned overpulse_add,
                                unsigned overpulse_mult, unsigned overpulse_fail, unsigned abort_on_fail);
int pgm_exam_qls_security_pterm();
int pgm_dumb_program_pass(unsigned meter_start, unsigned meter_end);
int pgm_walkout_vpp(unsigned meter_start, unsigned meter_end, unsigned level_low, unsigned level_high,
                    unsigned delay);
void pgm_long_delay();

// ---- Erasing and spare macrocells ---------------------------------------------------------------
int pgm_do_bulk_erase(unsigned meter_start, unsigned meter_end);
void pgm_do_uv_erase();
int pgm_wait_seconds(unsigned seconds, unsigned meter_start, unsigned meter_end);
int pgm_program_spare_mcells(unsigned max_pulses, unsigned overpulse_mult);
int pgm_examine_spare_mcells();
void pgm_init_verf_data_all_ones();

// ---- Steps of the turbo-bit, continuity and functional-test units -------------------------------
int pgm_detect_turbo();
void pgm_restore_turbo();
int pgm_get_vmrg2_col();
int pgm_do_continuity_check();
int pgm_do_test(unsigned meter_start, unsigned meter_end);
int pgm_lock_channel_file();
void pgm_unlock_channel_file();

// ---- Messages of the operations ----------------------------------------------------------------
inline constexpr msg_id PGM_S_PROGRAMMED = 0x53080003;
inline constexpr msg_id PGM_S_VERIFIED = 0x53080004;
inline constexpr msg_id PGM_S_EXAMINED = 0x53080006;
inline constexpr msg_id PGM_S_BLANK = 0x53080007;
inline constexpr msg_id PGM_S_NOT_BLANK = 0x53080008;
inline constexpr msg_id PGM_S_NOT_RECOGNISED = 0x5308000F;
inline constexpr msg_id PGM_S_BACKWARDS = 0x53080010;
inline constexpr msg_id PGM_S_PROGRAM_FAILED = 0x53080013;
inline constexpr msg_id PGM_S_VERIFY_FAILED = 0x53080015;
inline constexpr msg_id PGM_S_NO_OUTPUTS = 0x5308001B;
inline constexpr msg_id PGM_S_OTHER_MAKER_PART = 0x53080020;
inline constexpr msg_id PGM_S_ARCHITECTURE = 0x53080021;
inline constexpr msg_id PGM_S_NOT_ON_CABLE = 0x53080022;
inline constexpr msg_id PGM_S_NO_SECURITY = 0x53080024;
inline constexpr msg_id PGM_S_MS_ROW = 0x53080026;
inline constexpr msg_id PGM_S_ADAPTER_UNSUITED = 0x53080029;
inline constexpr msg_id PGM_S_FIXTURE_UNSUITED = 0x5308002A;
inline constexpr msg_id PGM_S_SECURED = 0x5308002C;
inline constexpr msg_id PGM_S_SECURE_VERIFY_FAILED = 0x5308002D;
inline constexpr msg_id PGM_S_USER_STOP = 0x53080030;
inline constexpr msg_id PGM_S_FLASH_PROGRAM = 0x53080044;
inline constexpr msg_id PGM_S_FLASH_PROGRAM_CABLE = 0x53080045;
inline constexpr msg_id PGM_S_FLASH_ERASE = 0x53080046;
inline constexpr msg_id PGM_S_FLASH_ERASE_CABLE = 0x53080047;
inline constexpr msg_id PGM_E_FAILS = 0x4508005A;
inline constexpr msg_id PGM_E_LOCATION = 0x4508005B;
inline constexpr msg_id PGM_E_BACKWARDS = 0x4508005F;
inline constexpr msg_id PGM_E_NOT_BLANK = 0x45080060;
inline constexpr msg_id PGM_E_NOT_RECOGNISED = 0x45080061;
inline constexpr msg_id PGM_E_MS_ROW = 0x45080062;
inline constexpr msg_id PGM_E_OTHER_MAKER_PART = 0x45080063;
inline constexpr msg_id PGM_W_NO_OUTPUTS = 0x57080058;
inline constexpr msg_id PGM_C_SECURE_ONLY = 0x4308004B;
inline constexpr msg_id PGM_C_CONFIRM_PART = 0x4308004F;
inline constexpr msg_id PGM_Q_PROGRAM_ANYWAY = 0x5108006F;
inline constexpr msg_id PGM_Q_GO_ON = 0x51080070;
inline constexpr msg_id PGM_Q_ID_MISMATCH = 0x51080071;
inline constexpr msg_id PGM_Q_BACKWARDS = 0x51080072;
inline constexpr msg_id PGM_Q_ARCHITECTURE = 0x51080075;
inline constexpr msg_id PGM_Q_SECURITY = 0x51080076;
inline constexpr msg_id PGM_Q_SHOW_FAILS = 0x51080077;
inline constexpr msg_id PGM_Q_BULK_ERASE = 0x5108007A;
inline constexpr msg_id PGM_Q_ON_CABLE = 0x5108007C;
inline constexpr msg_id PGM_M_PROGRAMMED = 0x4D080052;
inline constexpr msg_id PGM_M_VERIFIED = 0x4D080053;
inline constexpr msg_id PGM_M_BLANK = 0x4D080055;
inline constexpr msg_id PGM_M_LOG_EXAMINE = 0x4D080068;
inline constexpr msg_id PGM_M_LOG_PROGRAM = 0x4D080069;
inline constexpr msg_id PGM_M_LOG_VERIFY = 0x4D08006A;
inline constexpr msg_id PGM_M_LOG_BLANK = 0x4D08006C;
inline constexpr msg_id PGM_D_SID_ONE = 0x4408007E;
inline constexpr msg_id PGM_D_SID_TEXT = 0x4408007F;
inline constexpr msg_id PGM_D_SID_EXTRA = 0x44080080;
inline constexpr msg_id PGM_D_SID_NIBBLES = 0x44080081;
inline constexpr msg_id PGM_D_SID_TWO_FORM = 0x44080082;
inline constexpr msg_id PGM_D_SID_JTAG = 0x44080083;
inline constexpr msg_id PGM_D_SID_JTAG_PAIR = 0x44080084;
inline constexpr msg_id PGM_D_PASS1 = 0x44080085;
inline constexpr msg_id PGM_D_PASS2 = 0x44080086;
inline constexpr msg_id PGM_D_PASS3 = 0x44080087;
inline constexpr msg_id PGM_D_REMEDIAL = 0x44080088;
inline constexpr msg_id PGM_D_SOFT_FAILS = 0x44080089;
inline constexpr msg_id PGM_D_MOST_PULSES = 0x4408008C;
inline constexpr msg_id PGM_D_PROGRAM_ANYWAY = 0x4408008D;
inline constexpr msg_id PGM_D_BLANK_CHECK = 0x4408008E;
inline constexpr msg_id PGM_D_LOW_VERIFY = 0x44080090;
inline constexpr msg_id PGM_D_FINAL_VERIFY = 0x44080091;
inline constexpr msg_id PGM_D_SECURITY = 0x44080092;
inline constexpr msg_id PGM_D_WALKOUT = 0x44080094;
inline constexpr msg_id PGM_D_STILL_FAILING = 0x4408009A;
inline constexpr msg_id PGM_D_FAIL_WORD = 0x4408009F;
