// Message ids of the assignment store and its file reader (module 96).
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id kAcfSyntaxError = 0x45600002;         // E-96-2
inline constexpr msg_id kAcfNotInSection = 0x45600003;        // E-96-3
inline constexpr msg_id kAcfBadValue = 0x45600004;            // E-96-4
inline constexpr msg_id kAcfUnknownSection = 0x45600005;      // E-96-5
inline constexpr msg_id kAcfNoSectionId = 0x45600006;         // E-96-6
inline constexpr msg_id kAcfSectionIdNotAllowed = 0x45600007; // E-96-7
inline constexpr msg_id kAcfNodeMissing = 0x45600008;         // E-96-8
inline constexpr msg_id kAcfNodeNotAllowed = 0x45600009;      // E-96-9
inline constexpr msg_id kAcfSameExists = 0x5760000A;          // W-96-10
inline constexpr msg_id kAcfSameNodeExists = 0x5760000B;      // W-96-11
inline constexpr msg_id kAcfOtherValue = 0x5760000C;          // W-96-12
inline constexpr msg_id kAcfOtherNodeValue = 0x5760000D;      // W-96-13
inline constexpr msg_id kAcfFileHasErrors = 0x5360000E;       // S-96-14
inline constexpr msg_id kAcfCantWrite = 0x53600010;           // S-96-16
inline constexpr msg_id kAcfCantOpen = 0x53600011;            // S-96-17
inline constexpr msg_id kAcfRefused = 0x45600012;             // E-96-18
inline constexpr msg_id kAcfNotWritable = 0x57600013;         // W-96-19

// Registers the module's string table (idempotent).
void acf_register_string_table();
