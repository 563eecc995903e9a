// What the netlist side of Enter Nodes from SNF (weds2s.cpp) and its Select
// Nodes dialog (weds2s_dlg.cpp) share.
#pragma once

#include <string>
#include <vector>

#include "wedw/wed_s2s.h"

// The choices of one Select Nodes dialog and the storage its parameter block
// points into.
struct s2s_choices {
  std::vector<s2s_node_choice> nodes;  // ended by an entry with an empty name
  std::vector<s2s_group_choice> groups;
  std::vector<std::string> memory;
  std::vector<char*> memory_list;  // null-terminated
  s2s_dlg_param param{};
  bool has_memory = false;  // the netlist has memory blocks

  // Points the parameter block at the vectors.
  void bind();
};

// The kinds a netlist node is listed under with the dialog's boxes, as
// flags 1 input, 2 output, 4 buried.
inline constexpr int WED_S2S_KIND_I = 1;
inline constexpr int WED_S2S_KIND_O = 2;
inline constexpr int WED_S2S_KIND_B = 4;
struct s2s_filter {
  bool inputs, outputs, registered, combinatorial;
};
int wed_s2s_node_kinds(std::uint32_t node, const s2s_filter& filter);
// The kinds of a netlist group: those of its first member alone.
int wed_s2s_group_kinds(std::uint32_t group);
// The group choices, one per netlist group: 0 on a netlist error.
int wed_s2s_get_snf_grp_names(std::vector<s2s_group_choice>* groups);
int wed_s2s_get_snf_ram_count();
// The kind of a list text by its suffix (the text after its first blank).
int wed_s2s_get_iob_type(const char* text);
const char* wed_s2s_kind_suffix(int kind);
// Runs the Select Nodes dialog: 1 when confirmed.
int wed_s2s_select_nodes_dlg(HWND owner, s2s_choices* choices);
