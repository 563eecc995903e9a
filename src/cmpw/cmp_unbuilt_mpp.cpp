// Stand-in for the partitioner's status dialog (mpp), which is not built yet
// (a weak definition: its own replaces it; this file goes when it lands).
// Only the partitioner itself puts "Show Status" on the Stop button, so
// without it the status dialog is never asked for; should it be, Stop stops.

#include "cmpw/cmp_internal.h"

__attribute__((weak)) int mpp_fitter_status_dialog(HWND) { return 0; }
