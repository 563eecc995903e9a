// Whether a port of the design being extracted is used in its parent.
// One of the builder's callbacks for the extractors, in a file of its own:
// a test program of an extractor may give its own definition of any of them
// and still link the builder.

#include <strings.h>

#include "dbb/dbb_internal.h"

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
