// Arithmetic and comparisons built from library modules: when the project
// asks for them, every addition, subtraction and comparison of the logic
// gets the entries of one LPM_ADD_SUB or LPM_COMPARE instance (its ports and
// parameters), which the netlist writer later connects to the operator.

#include <string>

#include "database/db_types.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

// Chains the operand bits behind instance: all of DATAA first, then all of DATAB. With width 4, i
// runs to 7, so i = 3 gives DATAA3 and i = 4 gives DATAB0. The last entry is returned so that the
// caller can hang its further ports on it.
mdl_symbol* data_ports(mdl_symbol* instance, int width, mdl_location at) {
  mdl_symbol* previous = mdl_create_entry(DBRT_IPORT, "DATAA0", instance, at);
  for (int i = 1; i < 2 * width; ++i) {
    const std::string name = i < width ? "DATAA" + std::to_string(i) : "DATAB" + std::to_string(i - width);
    previous = mdl_create_entry(DBRT_IPORT, name.c_str(), previous, at);
  }
  return previous;
}

// Appends the instance to the global LPM list. The first pointer is set only while the last one is
// null, so the two must be cleared together.
mdl_symbol* new_module(const char* name, mdl_location at) {
  mdl_symbol* instance = mdl_create_entry(DBRT_SUB_NET, name, nullptr, at);
  instance->next_lpm = nullptr;
  if (mdl_last_lpm_symbol == nullptr) {
    mdl_first_lpm_symbol = instance;
  } else {
    mdl_last_lpm_symbol->next_lpm = instance;
  }
  mdl_last_lpm_symbol = instance;
  instance->value = instance;
  return instance;
}

mdl_symbol* width_property(mdl_symbol* instance, int width, mdl_location at) {
  // Created without a predecessor and hung on property by hand: passing instance as previous would
  // overwrite its next_sub_symbol, where the port chain starts.
  mdl_symbol* property = mdl_create_entry(DBRT_MODULE_PROPERTY, "LPM_WIDTH", nullptr, at);
  property->value = mdl_lookup_symbol(std::to_string(width).c_str());
  instance->property = property;
  return property;
}

}  // namespace

mdl_symbol* mdl_create_entry(int db_type, const char* name, mdl_symbol* previous, mdl_location location) {
  mdl_symbol* entry = mdl_make_unique_symbol();
  ge_strncpy(entry->string.cnf_name, name, sizeof entry->string.cnf_name);
  entry->next_sub_symbol = nullptr;
  entry->db_type = db_type;
  entry->def_location = location;
  if (previous != nullptr) {
    // The name alone picks the link: USE_WIRES continues a property chain, anything else a port
    // chain.
    if (std::string(name) == "USE_WIRES") {
      previous->property = entry;
    } else {
      previous->next_sub_symbol = entry;
    }
  }
  return entry;
}

// Port order is DATAA, DATAB, CIN, RESULT, COUT; width 4 gives 8 + 1 + 4 + 1 = 14 entries. The
// node comes back unchanged, and the instance is reached through the LPM list.
mdl_tree* mdl_insert_lpm_add_sym(mdl_tree* node) {
  const int width = node->width;
  const mdl_location at = node->location;
  mdl_symbol* instance = new_module("LPM_ADD_SUB", at);
  mdl_symbol* port = data_ports(instance, width, at);
  port = mdl_create_entry(DBRT_IPORT, "CIN", port, at);
  for (int i = 0; i < width; ++i) port = mdl_create_entry(DBRT_OPORT, ("RESULT" + std::to_string(i)).c_str(), port, at);
  mdl_create_entry(DBRT_OPORT, "COUT", port, at);
  mdl_symbol* lpm_width = width_property(instance, width, at);
  mdl_symbol* use_wires = mdl_create_entry(DBRT_MODULE_PROPERTY, "USE_WIRES", lpm_width, at);
  use_wires->value = lpm_width->value;
  return node;
}

// Needs 2 * width data ports and three outputs, so 11 entries for width 4.
mdl_tree* mdl_insert_lpm_comp_sym(mdl_tree* node) {
  const int width = node->width;
  const mdl_location at = node->location;
  mdl_symbol* instance = new_module("LPM_COMPARE", at);
  mdl_symbol* port = data_ports(instance, width, at);
  for (const char* output : {"AEB", "ALB", "AGB"}) port = mdl_create_entry(DBRT_OPORT, output, port, at);
  width_property(instance, width, at);
  return node;
}
