// The device operations' own services: turbo bits, the continuity check
// and channel maps of adapter sockets, the functional test, SRAM and
// Lattixlogic configuration and the JTAG chain commands; and what they use
// of the one-device frame (silicon ID, orientation, program, verify and
// blank check of one device).
#pragma once

#include <cstdint>

#include "pgmw/win/pgm_ops.h"
#include "pgmw/win/pgm_win_internal.h"

// ---- Parameter words the operations read -------------------------------------------------
inline constexpr int PGM_PARAM_VCC_EXAMINE = 7;
inline constexpr int PGM_PARAM_VMARG_EXAMINE = 8;
inline constexpr int PGM_PARAM_VPD_EXAMINE = 9;
inline constexpr int PGM_PARAM_VPG_EXAMINE = 10;
inline constexpr int PGM_PARAM_TURBO_DETECT = 104;
// The word of the parameter record in force (0 without one).
std::uint16_t pgm_param(int index);

// ---- Turbo bits (pgm_win_turbo.cpp) ---------------------------------------------------------
extern int pgm_design_turbo, pgm_turbo_only_part;
void pgm_restore_turbo();
int pgm_get_design_turbo();
int pgm_read_turbo_bit();
void pgm_make_turbo_exception();
void pgm_make_turbo_normal();
void pgm_force_slate_a_turbo_on();
void pgm_restore_slate_a_turbo();
void pgm_force_slate_d_turbo_on();
void pgm_restore_slate_d_turbo();

// ---- Continuity and channels (pgm_win_cont.cpp) ------------------------------------------------
inline constexpr int PGM_CHANNEL_MASK_WORDS = 29;
int pgm_get_continuity_channels(std::uint16_t* mask);
int pgm_report_cont_fail_pin(const std::uint16_t* mask);
int pgm_map_a_single_channel(int channel);
void pgm_map_channel_numbers();
int pgm_convert_vec_to_scf(const char* path);
msg_id pgm_vec_message(msg_id id, ...);
int pgm_vec_location(const msg_location* location);
int pgm_vec_yield(int percent);
// The tester's node channels under a socket map: the map in force, 0 none.
extern int pgm_channel_map_state;
// Registers the converter's callbacks under their names (start-up).
void pgm_register_vec_exports();

// ---- Functional test (pgm_win_ftest.cpp) -------------------------------------------------------
int pgm_register_nodes();
int pgm_test_one_part(int configure, unsigned config_vcc, unsigned test_vcc, int config_mode);
int pgm_do_test_vector(sca_time* time);
void pgm_add_locate_info(std::uint32_t node_index, sca_time start_time, sca_time end_time);
// TEST_VCC and TEST_CONFIG_VCC: millivolts of a setting's text (5000 when
// it is not a number of 2 to 8 volts or 2000 to 8000 millivolts).
unsigned pgm_parse_test_vcc(const char* text);
// TEST_CONFIG_MODE: the configuration mode of a word, -1 when unknown.
int pgm_parse_config_mode(const char* word);

// ---- Configuration (pgm_win_config.cpp) --------------------------------------------------------
int pgm_download_one_part();
int pgm_configure_lattixlogic(unsigned meter_start, unsigned meter_end);

// ---- JTAG chain commands (pgm_win_chain_ops.cpp) ----------------------------------------------
int pgm_check_jtag_id_of_device(const char* device_name, std::uint32_t id);
void pgm_select_tree_info(int index);
// The two JTAG IDs a device reading ID 0 may stand for: those the JTAG
// device information file lists for the Basalt in-system parts of types 62
// (BS2062J44) and 80 (BS6080Q208).
inline constexpr std::uint32_t PGM_BASALT_A_JTAG_ID = 0x15A3E0DD;
inline constexpr std::uint32_t PGM_BASALT_D_JTAG_ID = 0x15A500DD;

// ---- Messages of the device operations --------------------------------------------------------
inline constexpr msg_id PGM_S_TESTED = 0x53080005;
inline constexpr msg_id PGM_S_CONFIGURED = 0x53080009;
inline constexpr msg_id PGM_S_SCF_LOCKED = 0x53080012;         // file
inline constexpr msg_id PGM_S_VECTOR_FAILED = 0x53080014;
inline constexpr msg_id PGM_S_NO_CONTACT = 0x53080016;
inline constexpr msg_id PGM_S_PIN_NO_CONTACT = 0x53080017;     // pin
inline constexpr msg_id PGM_S_CONFIG_PIN_1 = 0x53080018;
inline constexpr msg_id PGM_S_CONFIG_PINS = 0x53080019;
inline constexpr msg_id PGM_S_NO_TEST_NODES = 0x5308001A;      // file
inline constexpr msg_id PGM_S_NOTHING_COMPARED = 0x5308001B;
inline constexpr msg_id PGM_S_NOT_A_MODULE = 0x5308001C;
inline constexpr msg_id PGM_S_GROUP_OUTPUTS = 0x53080025;
inline constexpr msg_id PGM_S_CONFIG_FAILED = 0x53080027;
inline constexpr msg_id PGM_S_CHAIN_PROGRAMMED = 0x53080040;   // count
inline constexpr msg_id PGM_S_CHAIN_VERIFIED = 0x53080041;     // count
inline constexpr msg_id PGM_S_CHAIN_BLANK = 0x53080042;        // count
inline constexpr msg_id PGM_S_CHAIN_CONFIGURED = 0x53080043;   // count
inline constexpr msg_id PGM_E_OUTPUT_FAILED = 0x45080059;      // node, time
inline constexpr msg_id PGM_E_NO_CONTACT = 0x45080064;
inline constexpr msg_id PGM_E_PIN_NO_CONTACT = 0x45080065;     // pin
inline constexpr msg_id PGM_Q_NO_CONTACT = 0x51080073;
inline constexpr msg_id PGM_Q_PIN_NO_CONTACT = 0x51080074;
inline constexpr msg_id PGM_M_TEST_PASSED = 0x4D080054;
inline constexpr msg_id PGM_M_LOG_TEST = 0x4D08006B;           // file, part
inline constexpr msg_id PGM_W_NO_PIN = 0x57080057;             // node
inline constexpr msg_id PGM_W_NOTHING_COMPARED = 0x57080058;
inline constexpr msg_id PGM_D_TEST_START = 0x44080093;
inline constexpr msg_id PGM_D_TEST_END = 0x44080098;           // vectors
