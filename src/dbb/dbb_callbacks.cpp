// What the extractors call while the builder extracts a design: names of
// the design's nodes, parameter values, port usage, include files.  This
// file holds only those entry points, so that a program that links an
// extractor without the builder can give its own.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "hrw/hrw_cmptree.h"

namespace {

constexpr int kVarUseLpm = 188;  // USE_LPM_FOR_OHDL_OPERATORS

}  // namespace

int dbb_construct_path(char* path, const char* name, int number) {
  if (path == nullptr) dbb_assertion_failed("path != NULL", __FILE__, __LINE__);
  std::string text = dbb_design_path;
  const bool one_design = dbb_action == DBBE_AUTO_SYMBOL || dbb_action == DBBE_INCLUDE_FILE;
  if (one_design && !text.empty() && text.back() != '|') text += '|';
  if (name != nullptr && name[0] != '\0') {
    text += name;
  } else if (number >= 0) {
    text += dbb_join({":", std::to_string(number)});
  }
  std::snprintf(path, DBB_PATH_SIZE, "%s", text.c_str());
  return 1;
}

int dbb_get_parameter_value(const char* name, char* value) { return dbb_get_parameter_value_and_set_flag(name, value, 0); }

int dbb_is_this_port_used(const char* port_name) {
  int used = 0;
  if (dbb_parent_subnet_id == 0) {
    // A design extracted alone (default symbol, include file) has no NET_DESC.
    const db_net_desc* last = dbb_net_desc(dbb_last_net_desc_id);
    DBB_ASSERT(dbb_last_net_desc_id == 0 || (last != nullptr && last->up_netlist == dbb_last_net_desc_id));
    dbb_trace("Top level design");
    used = 1;
  } else {
    int count = 0;
    const std::int32_t first = dbb_subnet_ports(dbb_parent_subnet_id, &count);
    for (int k = 0; k < count; ++k) {
      const auto* port = db_rec<db_port>(first + k);
      if (strcasecmp(dbb_string(first + k, port->port_name).c_str(), port_name != nullptr ? port_name : "") != 0)
        continue;
      const std::int32_t type = port->n.h.type;
      used = dbb_is_output_port_type(type) ? (port->port_flags & DBB_PORT_READ) != 0
                                           : (port->port_flags & DBB_PORT_UNCONNECTED) == 0;
      break;
    }
  }
  if (dbb_debug_parameters) dbb_trace_text(used ? "Port was used" : "Port was NOT used", port_name);
  return used;
}

int dbb_add_include_file(const char* path) {
  if (dbb_debug_parameters) dbb_trace_text("Adding Include file to HIF", path);
  return hrw_add_include(dbb_design_hid, path);
}

int dbb_is_ohdl_use_lpm_on() {
  char value[DBB_PATH_SIZE] = "";
  const char* name = acf_sem_get_variable_string(kVarUseLpm);
  if (name == nullptr || !dbb_get_parameter_value(name, value)) return 0;
  return strcasecmp(value, "on") == 0 ? 1 : 0;
}

int dbb_advance_meter(int percent, int, int, int) { return percent; }
