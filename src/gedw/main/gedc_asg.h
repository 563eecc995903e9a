// The Assign menu's commands of the editors.
#pragma once

#include <string>
#include <vector>

#include "gedw/main/gedc_internal.h"

// The node names of the selection the assignment dialogs get: a macro's
// symbol name or a pin symbol's pin name, ":" and the net id but for pins,
// "." and the pin's port name when a pin is given.
std::vector<std::string> ged_c_sym_node_names(gio_record_id pin, gio_record_id text_id);
// Fills the assignment dialogs' selected-names list with them.
void ged_c_sym_get_node_name(gio_record_id pin, gio_record_id text_id);
void ged_c_sym_assign_invisible(UINT id);
void ged_c_sym_assign_visible(UINT id, gio_record_id text_id);
void ged_c_sym_assign_visible_global(UINT id);
void ged_c_sym_enter_probe(gio_record_id text_id);
