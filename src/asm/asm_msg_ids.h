// Message ids of the assembler (module 3) and the system messages it
// raises, with the arguments they carry.  The texts are in asm_strings.cpp
// and, for module 13, in the general library's table.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id ASM_W_NO_JEDEC = 0x57030002;       // W 3/2 (part)
inline constexpr msg_id ASM_I_TERMS = 0x49030003;          // I 3/3 (equation id)
inline constexpr msg_id ASM_I_NO_EXPANDER = 0x49030004;    // I 3/4 (none)
inline constexpr msg_id ASM_I_NO_PIA = 0x49030005;         // I 3/5 (none)
inline constexpr msg_id ASM_I_ADDRESS = 0x49030006;        // I 3/6 (bit address)
inline constexpr msg_id ASM_I_NO_LINE = 0x49030008;        // I 3/8 (line or source index)
inline constexpr msg_id ASM_I_PIN = 0x49030009;            // I 3/9 (pin)
inline constexpr msg_id ASM_I_TRUE_EXPANDER = 0x4903000A;  // I 3/10 (none)
inline constexpr msg_id ASM_I_LITERAL = 0x4903000B;        // I 3/11 (none)
inline constexpr msg_id ASM_I_TYPE = 0x4903000D;           // I 3/13 (architecture type)
inline constexpr msg_id ASM_I_PROGRAM = 0x4903000E;        // I 3/14 (none)
inline constexpr msg_id ASM_I_PTERM_TYPE = 0x4903000F;     // I 3/15 (none)
inline constexpr msg_id ASM_I_DATA_BITS = 0x49030011;      // I 3/17 (data words)
inline constexpr msg_id ASM_I_FUSE = 0x49030012;           // I 3/18 (fuse)
inline constexpr msg_id ASM_I_JEDEC_RESULT = 0x49030013;   // I 3/19 (result)
inline constexpr msg_id ASM_I_DAF_RESULT = 0x49030014;     // I 3/20 (result)
inline constexpr msg_id ASM_I_MACROCELLS = 0x49030015;     // I 3/21 (none)
inline constexpr msg_id ASM_I_EXP_PLACEMENT = 0x49030016;  // I 3/22 (none)
inline constexpr msg_id ASM_I_CELL_PIN = 0x49030017;       // I 3/23 (RDF id)
inline constexpr msg_id ASM_I_PATTERN = 0x49030018;        // I 3/24 (pattern, record)
inline constexpr msg_id ASM_I_DAF_PIN = 0x49030019;        // I 3/25 (virtual pin, DAF macrocell, DDF macrocell)
inline constexpr msg_id ASM_I_DAF_MCS = 0x4903001A;        // I 3/26 (DAF count, DDF count)
inline constexpr msg_id ASM_I_TEXT = 0x4903001B;           // I 3/27 (line, unit, text)
inline constexpr msg_id ASM_I_CHECK = 0x4903001C;          // I 3/28 (condition, line, unit)
inline constexpr msg_id ASM_D_INPUT = 0x4403001F;          // D 3/31 (none)
inline constexpr msg_id ASM_D_EQUATIONS = 0x44030020;      // D 3/32 (none)
inline constexpr msg_id ASM_D_RESOURCES = 0x44030021;      // D 3/33 (none)
inline constexpr msg_id ASM_D_RESOURCES_DONE = 0x44030022; // D 3/34 (none)
inline constexpr msg_id ASM_D_PCF = 0x44030023;            // D 3/35 (none)
inline constexpr msg_id ASM_D_START = 0x44030024;          // D 3/36 (none)
inline constexpr msg_id ASM_D_POF = 0x44030025;            // D 3/37 (none)

inline constexpr msg_id ASM_F_OPEN = 0x460D0002;           // F 13/2 (path)
inline constexpr msg_id ASM_F_HEADER = 0x460D0007;         // F 13/7 (path)
inline constexpr msg_id ASM_F_READ = 0x460D0009;           // F 13/9 (path)
inline constexpr msg_id ASM_F_WRITE = 0x460D000B;          // F 13/11 (path)
inline constexpr msg_id ASM_F_MEMORY = 0x460D0010;         // F 13/16 (none)
