// What the shell's menu files share.
#pragma once

#include "mw/mw_types.h"

// Two menu texts name the same item when their letters match, case ignored.
bool qls_menu_texts_match(const char* a, const char* b);
// The module type of the active tool window, 0 when none is active.
int qls_active_module_type();
