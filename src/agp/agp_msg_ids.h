// Message ids of the resource-constrained partitioner (module 68) and the
// arguments they carry.  The texts are in agp_strings.cpp.  Internal errors
// carry the reporting unit's name first.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id AGP_F_NO_MEMORY = 0x46440003;          // (none)
inline constexpr msg_id AGP_I_BAD_STATE = 0x49440005;          // (unit, state)
inline constexpr msg_id AGP_I_NO_STATE = 0x49440006;           // (unit, cell)
inline constexpr msg_id AGP_I_NOT_FREE = 0x49440007;           // (unit, cell)
inline constexpr msg_id AGP_I_COST_MISMATCH = 0x4944000A;      // (unit, best, cost)
inline constexpr msg_id AGP_I_BAD_POOL_KIND = 0x4944000C;      // (unit, kind)
inline constexpr msg_id AGP_I_POOL_TABLE = 0x4944000D;         // (unit)
inline constexpr msg_id AGP_I_POOL_INDEX = 0x4944000E;         // (unit, index)
inline constexpr msg_id AGP_I_POOL_USED = 0x4944000F;          // (unit, words)
inline constexpr msg_id AGP_I_MEMORY_LEFT = 0x49440010;        // (unit, blocks, bytes)
inline constexpr msg_id AGP_I_NOT_MEMBER = 0x49440011;         // (unit, cell, chip)
inline constexpr msg_id AGP_I_SLOT_TOO_HIGH = 0x49440012;      // (unit, slot, highest)
inline constexpr msg_id AGP_I_MOVE_LOG_FULL = 0x49440013;      // (unit, entry)
inline constexpr msg_id AGP_I_MEMBERS_FULL = 0x49440014;       // (unit, chip)
inline constexpr msg_id AGP_I_OWN_CHIP = 0x49440015;           // (unit, cell)
inline constexpr msg_id AGP_I_SECOND_PARTITION = 0x49440017;   // (unit)
inline constexpr msg_id AGP_I_SECOND_CLIQUE = 0x49440018;      // (unit, cell name, clique)
inline constexpr msg_id AGP_I_CLIQUE_INPUT = 0x49440019;       // (unit, clique)
inline constexpr msg_id AGP_I_SET_NEGATIVE = 0x4944001A;       // (unit, value)
inline constexpr msg_id AGP_I_NO_HEAP_NUMBER = 0x4944001B;     // (unit)
inline constexpr msg_id AGP_I_HEAP_FULL = 0x4944001C;          // (unit, heap)
inline constexpr msg_id AGP_I_HEAP_POSITION = 0x4944001D;      // (unit, cell, heap)
inline constexpr msg_id AGP_I_MERGE_TOO_SMALL = 0x4944001E;    // (unit, heap)
inline constexpr msg_id AGP_I_CHILD_PAST_END = 0x4944001F;     // (unit, child, heap)
inline constexpr msg_id AGP_I_UNORDERED_HEAP = 0x49440020;     // (unit, heap)
inline constexpr msg_id AGP_I_HEAP_ORDER = 0x49440021;         // (unit, heap)
inline constexpr msg_id AGP_I_ALREADY_IN_HEAP = 0x49440022;    // (unit, cell, heap)
inline constexpr msg_id AGP_I_NO_NET_SOURCE = 0x49440023;      // (unit, check, line, file)
inline constexpr msg_id AGP_I_SOURCE_BOTH_SIDES = 0x49440024;  // (unit, check, line, file, cell name)
inline constexpr msg_id AGP_M_INI_SETTING = 0x4D440026;        // (key, value)
inline constexpr msg_id AGP_D_TEXT = 0x44440027;               // (text)
inline constexpr msg_id AGP_A_TEXT = 0x41440028;               // (text)
