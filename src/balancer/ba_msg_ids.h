// Message ids of the expander balancer (module 44) and the arguments they
// carry.  The texts are in ba_strings.cpp.
#pragma once

#include "msgw/msg_id.h"

inline constexpr msg_id BA_F_NO_MEMORY = 0x462C0003;  // (none)
inline constexpr msg_id BA_M_PROJECT_SETTING = 0x4D2C0004;  // (design, key, value)
inline constexpr msg_id BA_M_INI_SETTING = 0x4D2C0005;  // (key, value)
inline constexpr msg_id BA_E_NO_DEVICE = 0x452C0007;  // (none)
