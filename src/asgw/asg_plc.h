// The model of the Pin/Location/Chip dialog (asg_plc.cpp) and what its
// window (asg_plcdlg.cpp) shares with it: every location assignment of the
// edited ACF, one node record per node name with its chain of assignments
// (newest first), the two sort orders, the list texts, the checks of the
// typed fields and the edits, which reach the ACF first and the model after.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mw/mw_windows.h"

namespace asg_plc {

// Placement kinds: 1 to 4 pins (input, output, bidir, unspecified), 5 LC,
// 6 EC, 7 IOC, 8 LAB, 9 EAB, 10 row, 11 column, 12 the chip alone, 13 unrouted.
enum : int {
  ASG_PLC_INPUT_PIN = 1,
  ASG_PLC_OUTPUT_PIN,
  ASG_PLC_BIDIR_PIN,
  ASG_PLC_PIN,
  ASG_PLC_LC,
  ASG_PLC_EC,
  ASG_PLC_IOC,
  ASG_PLC_LAB,
  ASG_PLC_EAB,
  ASG_PLC_ROW,
  ASG_PLC_COLUMN,
  ASG_PLC_CHIP,
  ASG_PLC_UNROUTED
};

// Results of the edits.
enum : int { PLC_MEMORY = 1, PLC_FIELD = 2, PLC_NAME = 3, PLC_ACF = 4, PLC_LOCKED = 7, PLC_DONE = 8, PLC_MULTIPLE = 9 };

struct asg_plc_node;

struct asg_plc_asgn {
  std::string chip;
  int kind = 0;
  std::string value;
  int source = 1;
  int list_index = -1;
  asg_plc_node* node = nullptr;
  int value_rank = 0;  // the sort by assignment's rank of its value
};

struct asg_plc_node {
  std::string name;
  std::vector<std::unique_ptr<asg_plc_asgn>> chain;  // newest first
  int list_index = -1;
  int node_type = 5;
  int buried = 1;
  int rank = 0;  // place in the sorted node vector
};

struct Model {
  std::vector<std::unique_ptr<asg_plc_node>> nodes;
  std::vector<asg_plc_node*> node_order;  // by name
  std::vector<asg_plc_asgn*> asgn_order;  // by assignment, while the sort key is 10
  int num_asgns = 0;
  asg_plc_asgn* selected_asgn = nullptr;
  int chip_rsrc_radio_id = -100;
  bool end_requested = false;  // the names database was locked elsewhere while loading
};
extern Model model;
extern int asg_plc_sort_key;  // 1 by node name, 10 by assignment; kept between openings
extern int asg_show_buried;   // kept between openings

int asg_asgt_plc_type_to_hrwe_variable_type(int kind);
int asg_hrwe_variable_type_to_asgt_plc_type(int variable);
int asg_asgt_plc_type_to_pin_type_index(int kind);
int asg_namt_mask_to_pin_type_index(unsigned mask);
int asg_chip_rsrc_radio_to_combobox(int radio);
int asg_chip_rsrc_combobox_to_radio(int combo);
int asg_plc_type_to_chip_rsrc_radio_id(int kind);
int asg_plc_type_to_chip_rsrc_combobox_id(int kind);
inline bool is_pin_kind(int kind) { return kind >= 1 && kind <= 4; }

// Loading: 1, or 0 when memory ran out or the names database could not be opened.
int asg_get_existing_plcs();
int asg_plc_sort_order_arrays();
int asg_plc_asgn_cmp(const asg_plc_asgn* a, const asg_plc_asgn* b);
// The order of one node's assignments: its place, its pins on that chip,
// its pins on other chips.
std::vector<asg_plc_asgn*> asg_plc_node_asgns(const asg_plc_node* node);
void asg_plc_node_asgns_into(const asg_plc_node* node, std::vector<asg_plc_asgn*>* out);  // the same, into *out
asg_plc_node* asg_plc_find_node(const std::string& name);
std::string asg_create_existing_asgn_listbox_string(const asg_plc_asgn& a);
void asg_append_existing_asgn_listbox_string(std::string* out, const asg_plc_asgn& a);  // the same, appended
std::string asg_create_assignment_value_string(const asg_plc_asgn& a);
std::string asg_get_device_name_for_chip(const std::string& chip);
int asg_get_device_type(const std::string& chip);
bool asg_sel_names_are_buried();
// The list's rows in the sort key's order (tree: node header rows, buried
// nodes shown), each cut to 1054 characters; the records learn their rows.
// 1, or 0 when memory ran out.
int asg_plc_build_rows(bool tree, std::vector<std::string>* rows, std::vector<bool>* headers);
void asg_plc_clear_global_memory();

// The edits, on the dialog's fields.
int asg_plc_verify_input_fields(HWND dialog, std::string* value, std::string* chip);
int asg_get_new_asgt_plc_type(HWND dialog);
int asg_plc_add_change_button(HWND dialog);
int asg_plc_delete_button(HWND dialog);
void asg_plc_restore_acf();
// Whether the edit log reached the ACF during this dialog.
bool asg_plc_acf_touched();
void asg_plc_reset_acf_touched();

}  // namespace asg_plc

namespace asg_plc {
// The rows of the existing-assignments list as the dialog last filled it.
const std::vector<std::string>& asg_plc_rows();
}  // namespace asg_plc
