// Message ids of the state machine processor (module 29) and the general
// library's out-of-memory message it issues.  The texts are in
// smp_strings.cpp.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id SMP_I_NO_FREE_CODE = 0x491D0002;
inline constexpr msg_id SMP_I_BAD_STATE_VALUE = 0x491D0003;
inline constexpr msg_id SMP_I_NO_ONE_HOT_BIT = 0x491D0005;
inline constexpr msg_id SMP_M_UNREACHABLE = 0x4D1D0006;     // (state, machine path)
inline constexpr msg_id SMP_M_UNEXITABLE = 0x4D1D0007;      // (state, machine path)
inline constexpr msg_id SMP_M_NO_EQUATION = 0x4D1D0008;
inline constexpr msg_id SMP_M_RESET_SETS_BIT = 0x4D1D000A;  // (machine path)
inline constexpr msg_id SMP_M_CODES_NOT_UNIQUE = 0x4D1D000B;  // (machine path)
inline constexpr msg_id SMP_F_TERM_TOO_WIDE = 0x461D000C;   // (machine path)
inline constexpr msg_id SMP_F_OUT_OF_MEMORY = 0x460D0010;   // the general library's F 13/16
