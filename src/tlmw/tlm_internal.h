// Declarations the toolbar manager's files share and other modules do not use.
#pragma once

#include "mw/mw_types.h"

// The help request of help mode (the help service sends it to the bars).
inline constexpr UINT TLM_QLSM_HELP = 1032;
inline constexpr UINT TLM_QLSM_GET_MODULE_ID = 1038;

// The help service's topic display (the help module's, or the shell's
// stand-in while help is not built).
void hlp_display_help_topic(const char* topic);
