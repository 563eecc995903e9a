// Message ids of product-term allocation (module 38) and the arguments
// they carry.  The texts are in pta_strings.cpp.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id PTA_I_SUM_AND_CONTROL = 0x49260002;  // (none)
inline constexpr msg_id PTA_I_SUM_TYPE = 0x49260003;  // (none)
inline constexpr msg_id PTA_I_CONTROL_TYPE = 0x49260004;  // (none)
inline constexpr msg_id PTA_I_PARTNER_IO = 0x49260005;  // (none)
inline constexpr msg_id PTA_I_PLACEMENT = 0x49260006;  // (none)
inline constexpr msg_id PTA_I_LENDER_CHAIN = 0x49260007;  // (rdf)
inline constexpr msg_id PTA_I_LINE_TYPE = 0x49260008;  // (position, rdf)
inline constexpr msg_id PTA_I_NO_COMPANION_MADE = 0x49260009;  // (rdf, companion)
inline constexpr msg_id PTA_I_NO_COMPANION = 0x4926000A;  // (rdf)
inline constexpr msg_id PTA_I_NO_PART = 0x4926000B;  // (none)
inline constexpr msg_id PTA_I_LENT_POSITION = 0x4926000C;  // (none)
inline constexpr msg_id PTA_I_PACKED_PARTNER = 0x4926000D;  // (expected, rdf, packed)
inline constexpr msg_id PTA_I_PACKING_TYPE = 0x4926000E;  // (type, position, rdf)
inline constexpr msg_id PTA_I_PACKING_FULL = 0x4926000F;  // (from, to, position)
inline constexpr msg_id PTA_F_OUT_OF_MEMORY = 0x460D0010;  // the general library's F 13/16
