// The equations of a chip read back from the project's report file: a
// scanner with start conditions feeding a table-driven LR parser with an
// error token, and the equation tables the displays refer to by a 16-bit id.
//
// Each table belongs to the display whose read created it, so that one
// window dropping its equations leaves the other windows' tables alone.
#pragma once

#include <cstdint>
#include <string>

#include "aedw/aed_model.h"

// Token numbers of the scanner.
inline constexpr int AEDC_CHIP_NAME_HEADER = 257;
inline constexpr int AEDC_NODE_NAME_HEADER = 258;
inline constexpr int AEDC_EQN_NAME_PREFIX = 259;
inline constexpr int AEDC_NODE_TYPE_PREFIX = 260;
inline constexpr int AEDC_NODE_TYPE_SUFFIX = 261;
inline constexpr int AEDC_OUT_OF_MEMORY = 262;
inline constexpr int AEDC_OUTPUT = 263;
inline constexpr int AEDC_INPUT = 264;
inline constexpr int AEDC_BIDIR = 265;
inline constexpr int AEDC_BURIED = 266;
inline constexpr int AEDC_MEMORY = 267;
inline constexpr int AEDC_CHIP_NAME = 268;
inline constexpr int AEDC_EQUATION = 269;
inline constexpr int AEDC_EQN_NAME = 270;
inline constexpr int AEDC_NODE_NAME = 271;
// Not a token of the grammar: a text over the length limit stops the parse.
inline constexpr int AEDC_TOKEN_TOO_LONG = 999;
// The longest text a token may hold.
inline constexpr int AEDC_MAX_TOKEN_LENGTH = 1024;

// The table of the display's current chip read from the report: its id, or
// AEDC_NULL_EQDB_ID when the report is missing, being written or holds no
// equation of the chip.
int aed_eqn_read_equations(int dsp_id);
// The same from a report file, and over a report's text.
int aed_eqn_read_equations_from_file(int dsp_id, const std::string& path);
int aed_eqn_read_equations_from_text(int dsp_id, const std::string& text);
// The report the display's project writes: its top design's path with "rpt".
std::string aed_eqn_report_path();

// Tables.  A new one takes the next id (1 first) and belongs to the display.
std::int16_t aed_eqn_create_table(int owner_dsp_id);
// 1 stored (index set), also 1 with index 0 for an absent or empty text; 0 out of memory.
int aed_eqn_add_eqn_to_table(std::int16_t table_id, const char* name, const char* equation, std::uint32_t* index);
// The texts of an entry; null for a table that is gone or an index of 0 or past the count.
const char* aed_eqn_get_equation(std::int16_t table_id, std::uint32_t index);
const char* aed_eqn_get_equation_name(std::int16_t table_id, std::uint32_t index);
// The number of equations a table holds and its slots (0 for a table that is gone).
std::uint32_t aed_eqn_table_count(std::int16_t table_id);
std::uint32_t aed_eqn_table_capacity(std::int16_t table_id);
// Frees one table (an id that is gone is ignored).
void aed_eqn_delete_table(std::int16_t table_id);
// Frees every table of every display.
void aed_eqn_delete_tables();

// The chip-match flag: with a name, whether it names the display's chip
// (letter case ignored, the chip compared up to " ("); returns the flag.
int aed_eqn_current_chip_name(int dsp_id, const char* chip);
// Each run of blanks and tabs one blank, line ends dropped, a line end after every ";".
std::string aed_eqn_format(const std::string& text);
// "input", "output", "bidir", "buried", "memory"; null for another type.
const char* aed_eqn_name_type_to_string(std::int32_t type);

// The scanner over a text, for its own checks: the tokens in order, each
// "number" or "number:text" (0 ends).
std::string aed_eqn_scan_for_test(const std::string& text);
