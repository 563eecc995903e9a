// Message ids of multi-level synthesis (module 72) and the arguments they
// carry.  The texts are in mls_strings.cpp.
#pragma once

#include "msgw/msg_id.h"

// The driver.
inline constexpr msg_id MLS_D_START_PTERM = 0x44480035;      // (none)
inline constexpr msg_id MLS_D_START_LUT = 0x44480036;        // (none)
inline constexpr msg_id MLS_M_CARRY_IGNORED = 0x4D480025;    // (count)
inline constexpr msg_id MLS_M_CHAIN_PRIMITIVES_UNLINKED = 0x4D480002;  // (count)
inline constexpr msg_id MLS_M_CASCADE_IGNORED = 0x4D480026;  // (count)
inline constexpr msg_id MLS_W_CARRY_CASCADE_CONFLICT = 0x57480004;  // (carry, cascade neighbour, sum)
inline constexpr msg_id MLS_W_CARRY_CYCLE = 0x57480006;             // (carry)
inline constexpr msg_id MLS_W_CASCADE_CYCLE = 0x57480006;           // (CASCADE primitive)
inline constexpr msg_id MLS_W_CASCADE_NO_GATE = 0x57480019;         // (CASCADE primitive, reader)
inline constexpr msg_id MLS_W_CASCADE_TWO_READERS = 0x5748001A;     // (CASCADE primitive, reader, other reader)
inline constexpr msg_id MLS_W_CASCADE_POLARITY = 0x5748001B;        // (CASCADE primitive, reader)
inline constexpr msg_id MLS_W_CASCADE_SECOND_INPUT = 0x5748001C;    // (node, CASCADE primitive, cascade input)
inline constexpr msg_id MLS_W_CARRY_NEEDS_BUFFER = 0x57480012;      // (carry)
inline constexpr msg_id MLS_W_CARRY_FEEDS_CARRYS = 0x57480013;      // (carry)
inline constexpr msg_id MLS_W_CARRYS_FEED_NODE = 0x57480014;        // (logic)
inline constexpr msg_id MLS_W_CARRY_FEEDS_SUMS = 0x57480015;        // (carry)
inline constexpr msg_id MLS_W_SUM_CARRY_NOT_MERGED = 0x57480016;    // (carry)
inline constexpr msg_id MLS_W_CARRY_IGNORED = 0x57480017;           // (carry)
inline constexpr msg_id MLS_D_CARRY_CHOP = 0x44480037;       // (text)
inline constexpr msg_id MLS_D_MEMORY_HELD = 0x44480038;      // (bytes, blocks)
inline constexpr msg_id MLS_I_INTERNAL = 0x49480033;         // (unit, line)
inline constexpr msg_id MLS_I_TERM_ORDER = 0x49480034;       // (text)
inline constexpr msg_id MLS_F_NO_MEMORY = 0x460D0010;        // (none), the general library's text

// Constant and trivial reduction.
inline constexpr msg_id MLS_W_REGISTER_VCC = 0x57480022;      // (register)
inline constexpr msg_id MLS_W_REGISTER_GND = 0x57480023;      // (register)
inline constexpr msg_id MLS_E_CLEAR_AND_PRESET = 0x4548001D;  // (register)
inline constexpr msg_id MLS_W_LATCH_GND = 0x5748001F;         // (latch)
inline constexpr msg_id MLS_W_LATCH_BUFFER = 0x57480020;      // (latch)
inline constexpr msg_id MLS_W_NO_CLOCK = 0x57480021;          // (register)

// Pin, tri-state and secondary-input checks.
inline constexpr msg_id MLS_E_INVERTED_OPEN_DRAIN = 0x45480032;  // (driver, pin)
inline constexpr msg_id MLS_W_TRI_NEVER_ENABLED = 0x5748001E;    // (tri-state)
inline constexpr msg_id MLS_E_BIDIR_NOT_TRI = 0x45480010;        // (pin, driver)
inline constexpr msg_id MLS_E_TRI_TWO_PINS = 0x4548000F;         // (driver, first pin, second pin)
inline constexpr msg_id MLS_E_TRI_FEEDS_LOGIC = 0x45480011;      // (driver, user)
inline constexpr msg_id MLS_E_GLOBAL_FROM_LOGIC = 0x45480005;    // (global)
inline constexpr msg_id MLS_E_GLOBAL_FROM_GLOBAL = 0x45480029;   // (global)
inline constexpr msg_id MLS_E_GLOBAL_POLARITY_INV = 0x45480027;  // (input pin, register)
inline constexpr msg_id MLS_E_GLOBAL_POLARITY = 0x45480028;      // (input pin, register)

// State bits, RAM checks and register inputs.
inline constexpr msg_id MLS_M_RAM_SEGMENT_IN_LOGIC = 0x4D48002D;  // (segment)
inline constexpr msg_id MLS_W_RAM_NO_INPUT_CLOCK = 0x5748002E;    // (RAM)
inline constexpr msg_id MLS_W_RAM_NO_OUTPUT_CLOCK = 0x5748002F;   // (RAM)
inline constexpr msg_id MLS_W_SEGMENT_NO_INPUT_CLOCK = 0x57480030;   // (segment)
inline constexpr msg_id MLS_W_SEGMENT_NO_OUTPUT_CLOCK = 0x57480031;  // (segment)
inline constexpr msg_id MLS_E_PERIPHERAL_PRESET = 0x4548000E;     // (register)
// I/O-cell registers.
inline constexpr msg_id MLS_E_PERIPHERAL_INVERTED_OUTPUT = 0x4548000A;  // (register, output node)
inline constexpr msg_id MLS_E_PERIPHERAL_SHARED_INPUT = 0x4548000B;     // (register, feeding node)
inline constexpr msg_id MLS_E_PERIPHERAL_SHARED_OUTPUT = 0x4548000C;    // (register, output node)
inline constexpr msg_id MLS_E_PERIPHERAL_INVERTED_INPUT = 0x4548000D;   // (register)
inline constexpr msg_id MLS_M_PRESETS_TO_CLEARS = 0x4D480007;     // (none)
inline constexpr msg_id MLS_W_PRESET_DROPPED = 0x57480003;        // (register)
inline constexpr msg_id MLS_W_REGISTERS_INVERTED = 0x57480008;    // (none)

// Product-term mapping.
inline constexpr msg_id MLS_W_GLOBAL_FEEDS_LOGIC = 0x5748002A;  // (global)
inline constexpr msg_id MLS_E_TOO_MANY_INPUTS = 0x4548002B;     // (node)
inline constexpr msg_id MLS_E_CANNOT_FIT = 0x4548002C;          // (node)
