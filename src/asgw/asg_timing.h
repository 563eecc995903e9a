// The Timing Requirements dialog's model: one record per node with timing
// requirements, gathered from the assignment file and sorted by a key
// (asg_timing.cpp).  Tests and the benchmark reach it here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hrw/hrw_project.h"

// Sort keys, in the order of the dialog's radio buttons.
inline constexpr int ASG_TS_KEY_NODE = 0;
inline constexpr int ASG_TS_KEY_TPD = 1;
inline constexpr int ASG_TS_KEY_TSU = 2;
inline constexpr int ASG_TS_KEY_TCO = 3;
inline constexpr int ASG_TS_KEY_FMAX = 4;
inline constexpr int ASG_TS_KEY_CUT = 5;

struct asg_time_spec_rec {
  std::string node;                 // full name, as the file holds it
  std::string value[4];             // tpd, tsu, tco, fmax; empty when none
  int source[4] = {0, 0, 0, 0};
  std::string cut_value;            // "ON", "OFF" or empty
  int cut_state = 2;                // 0 off, 1 on, 2 no CUT
  int cut_source = 0;
  int sort_position = -1;           // row in the current order
};

struct asg_time_spec_model {
  std::vector<std::unique_ptr<asg_time_spec_rec>> records;
  std::vector<asg_time_spec_rec*> node_order;
  std::vector<asg_time_spec_rec*> key_order;  // empty when the key is the node name
};

asg_time_spec_model& asg_time_specs();
int asg_time_spec_key();
void asg_set_time_spec_key(int key);
// Gathers every per-node requirement of the node's store; 0 when memory ran out.
int asg_get_all_existing_tm_specs(hrw_hnode_id hnode);
// Sorts by the current key and numbers the rows; 0 when memory ran out.
int asg_sort_timing_specs();
void asg_free_time_spec_list();
// The records in display order.
const std::vector<asg_time_spec_rec*>& asg_get_sort_order_array();
// The record of a full node name (case ignored), or null; its row, or -1.
asg_time_spec_rec* asg_find_time_spec(const char* name);
int asg_find_node_name_index(const char* name);
// The list line of a record: "q0 > tpd= 12ns; cut=on".
std::string asg_time_spec_line(const asg_time_spec_rec& record);
