// The Simulator window's dialogs and file commands that are not built yet:
// each says that it is not available instead of doing nothing.

#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"

namespace {

void not_available(const char* what) { sim_error(SIM_S_NOT_AVAILABLE, what); }

}  // namespace

void sim_initialize_memory_dialog(HWND) { not_available("Initialize Memory"); }
