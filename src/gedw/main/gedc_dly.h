// The timing analysis commands of the Graphic Editor.
#pragma once

#include <string>
#include <vector>

#include "gedw/main/gedc_internal.h"

// Supervisor messages to the timing analyzer, through the shell.
inline constexpr UINT GED_QLSM_TA_SOURCE = 1049;
inline constexpr UINT GED_QLSM_TA_DESTINATION = 1050;
inline constexpr UINT GED_QLSM_TA_CUTOFF = 1051;
inline constexpr UINT GED_QLSM_TA_PREDICT = 1052;
inline constexpr UINT GED_QLSM_TASK_RUNNING = 1053;  // wParam 1: is a background task running?
inline constexpr UINT GED_QLSM_TA_CLEAR = 1054;

// The full node names of the selected objects that name a node, in the
// select list's order.
std::vector<std::string> ged_c_dly_node_names();
void ged_c_dly_set_src_dest_cutoff(UINT message);
void ged_c_dly_src();
void ged_c_dly_dest();
void ged_c_dly_cutoff();
int ged_c_dly_predict(int value);
int ged_c_dly_clear(int value);
