// Message ids of logic synthesis (module 17) and the texts they carry as
// arguments.  The texts are in ls_strings.cpp.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id LS_F_OUT_OF_MEMORY = 0x460D0010;       // the general library's F 13/16
inline constexpr msg_id LS_A_DUMP_END = 0x41110002;           // end of a token dump
inline constexpr msg_id LS_D_UNBALANCED = 0x44110003;         // header of a token dump
inline constexpr msg_id LS_A_DUMP_HERE = 0x41110004;          // position mark of a token dump
inline constexpr msg_id LS_A_DUMP_TOKEN = 0x41110005;         // one token of a dump (token)
inline constexpr msg_id LS_W_GLOBAL_IN_LOGIC = 0x57110006;     // (name of the GLOBAL)
inline constexpr msg_id LS_F_STACK_FULL = 0x46110007;         // (name)
inline constexpr msg_id LS_F_CANT_SYNTHESIZE = 0x46110008;    // (name)
inline constexpr msg_id LS_F_TOO_COMPLEX = 0x46110009;        // (name)
inline constexpr msg_id LS_F_LOOP = 0x4611000A;               // (name)
inline constexpr msg_id LS_F_OPERATORS_FULL = 0x4611000B;     // (name)
inline constexpr msg_id LS_F_NO_MEMORY_RUN = 0x4611000C;      // (name, what for)
inline constexpr msg_id LS_F_NO_MEMORY_TERM = 0x4611000D;     // (name)
inline constexpr msg_id LS_F_SYMBOLS_FULL = 0x4611000E;       // (name)
inline constexpr msg_id LS_I_UNDERFLOW = 0x4911000F;
inline constexpr msg_id LS_I_BAD_TOKEN = 0x49110010;          // (token)
inline constexpr msg_id LS_I_BAD_ESTIMATE_OP = 0x49110011;    // (code)
inline constexpr msg_id LS_I_CLEAR_NOT_EMPTY = 0x49110012;    // (count)
inline constexpr msg_id LS_I_MOVE_NOT_EMPTY = 0x49110013;     // (count)
inline constexpr msg_id LS_I_NO_EXPANDERS = 0x49110014;
inline constexpr msg_id LS_I_NOT_IN_BUCKET = 0x49110018;      // (pterm)
inline constexpr msg_id LS_I_BAD_EXPANDER = 0x49110019;       // (index, steps left, nfactors)
inline constexpr msg_id LS_I_NO_OPEN_PAREN = 0x4911001A;      // (token)
inline constexpr msg_id LS_I_NO_SHARED_SECOND = 0x4911001B;
inline constexpr msg_id LS_I_NO_COSET_CLASS = 0x4911001C;
inline constexpr msg_id LS_I_BAD_OPERATOR = 0x4911001D;       // (code)
inline constexpr msg_id LS_I_OPERATOR_UNDERFLOW = 0x4911001E;
inline constexpr msg_id LS_I_FREE_LEFT_TERMS = 0x4911001F;    // (count)
inline constexpr msg_id LS_I_MERGE_FULL = 0x49110022;         // (count, capacity)
inline constexpr msg_id LS_I_COSET_TOO_BIG = 0x49110023;      // (count, limit)
inline constexpr msg_id LS_I_UNBALANCED = 0x49110024;         // (pass, position)
inline constexpr msg_id LS_I_UNVISITED_PTERM = 0x49110025;    // (id)
inline constexpr msg_id LS_I_FACTOR_COUNT = 0x49110026;       // (stored, count)
inline constexpr msg_id LS_I_TERM_COUNT = 0x49110028;         // (stored or budget, expected)
inline constexpr msg_id LS_W_NOT_MINIMIZED = 0x5711002A;      // (name)
inline constexpr msg_id LS_I_STATE_NO_PTERM = 0x4911002C;     // (name of the STATE)
inline constexpr msg_id LS_M_SETTING = 0x4D11002D;            // (key, new, old)
inline constexpr msg_id LS_I_DESTROY_NOT_TOP = 0x4911002E;
inline constexpr msg_id LS_I_BAD_REGISTER_TYPE = 0x4911002F;  // (type)
inline constexpr msg_id LS_I_NO_PART_TABLE = 0x49110030;
inline constexpr msg_id LS_I_DATA_INVERTED = 0x49110031;      // (0, 0)
inline constexpr msg_id LS_I_MATCHES_MASK = 0x49110032;       // (source, primitive)
inline constexpr msg_id LS_I_PIN_MISSING = 0x49110033;        // (id)
inline constexpr msg_id LS_F_NO_CONSTANTS = 0x46110034;       // (eq vcc, eq gnd, pt vcc, pt gnd)
inline constexpr msg_id LS_I_TEXT = 0x49110035;               // (text)
inline constexpr msg_id LS_D_PROMOTED = 0x44110036;           // (pin name, kind)
inline constexpr msg_id LS_D_TEXT = 0x44110037;               // (text)
inline constexpr msg_id LS_E_BAD_OPERAND = 0x45110038;        // (name, id)
inline constexpr msg_id LS_I_PTERM_MOVED = 0x49110020;        // (old id, new id)
inline constexpr msg_id LS_I_SOFT_POLARITY = 0x49110021;      // (factor, 0)
inline constexpr msg_id LS_W_STUCK_AT_GND = 0x5711002B;       // (name)
inline constexpr msg_id LS_W_PROCESSING_SKIPPED = 0x57110039; // (passes, records, limit)
