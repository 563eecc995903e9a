// Message ids of the names database (module 90) and the system messages
// (module 13) it reports.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id kNamIllegalName = 0x535A0002;      // S-90-2: name
inline constexpr msg_id kNamInternalCheck = 0x495A0003;    // I-90-3: condition, unit, line
inline constexpr msg_id kNamInternalPlace = 0x495A0004;    // I-90-4: unit, line
inline constexpr msg_id kNamNotTied = 0x445A0006;          // D-90-6: name
inline constexpr msg_id kNamTooManyNames = 0x535A0008;     // S-90-8: path, names, limit
inline constexpr msg_id kNamLocationTaken = 0x455A0009;    // E-90-9: name, row, column, row, column
inline constexpr msg_id kNamRamCellsRange = 0x455A000A;    // E-90-10: name, count
inline constexpr msg_id kNamRamCellsNotRam = 0x455A000B;   // E-90-11: name
inline constexpr msg_id kNamTwoPrimitives = 0x455A000C;    // E-90-12: name, name

inline constexpr msg_id kNamSysCantOpen = 0x530D0003;      // S-13-3: path
inline constexpr msg_id kNamSysCantMove = 0x530D0004;      // S-13-4: path
inline constexpr msg_id kNamSysCantClose = 0x530D0005;     // S-13-5: path
inline constexpr msg_id kNamSysBadContents = 0x530D0008;   // S-13-8: path
inline constexpr msg_id kNamSysAccessDenied = 0x530D000A;  // S-13-10: path
inline constexpr msg_id kNamSysCantWrite = 0x530D000C;     // S-13-12: path
inline constexpr msg_id kNamSysOutOfMemory = 0x530D0011;   // S-13-17

// Registers the module's string table (idempotent).
void nam_register_string_table();
