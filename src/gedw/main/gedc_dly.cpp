// The timing analysis commands of the Graphic Editor: the selected nodes go
// to the timing analyzer, through the shell, as sources, destinations or
// cut-off points of the delay analysis; the analysis is started or its
// lists cleared.  Each node's full hierarchical name is built in a location
// record by the project hierarchy.

#include <cstdio>
#include <cstring>

#include "gedw/main/gedc_dly.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_query.h"

namespace {

// Answers 0 when there is no frame window, the same value as a plain 0 from the shell, so a caller
// cannot tell the two apart.
LRESULT send_frame(UINT message, WPARAM wparam, LPARAM lparam) {
  return ged_frame_hwnd != nullptr ? SendMessage(ged_frame_hwnd, message, wparam, lparam) : 0;
}

hdb_hid window_node() { return ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr; }

bool design_available() {
  return hrw_is_in_design_tree(window_node()) != 0 && send_frame(GED_QLSM_TASK_RUNNING, 1, 0) == 0;
}

void enable(HMENU menu, UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); }

}  // namespace

void ged_c_dly_init_menu() {
  HMENU menu = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  if (menu == nullptr || ged_editor != GED_GRAPHIC || ged_db_id == 0) return;
  const bool available = design_available();
  int counts[GED_O_SELECT_COUNTS] = {};
  ged_o_obj_get_select_count(counts);
  const bool nodes = counts[GIO_SYMBOL] > 0 || counts[GIO_HLINE] > 0 || counts[GIO_VLINE] > 0 || counts[GIO_DLINE] > 0;
  // These three commands need a selected symbol or straight line as well as the design. The ids
  // are hexadecimal with a gap, 0x4149 being followed by 0x4150, so they cannot be looped over as
  // a range.
  for (UINT id : {0x4148u, 0x4149u, 0x4150u}) enable(menu, id, available && nodes);
  enable(menu, 0x4151, available);
  enable(menu, 0x4152, available);
}

std::vector<std::string> ged_c_dly_node_names() {
  std::vector<std::string> names;
  const gio_drawing_handle h = ged_db_id;
  if (h == 0) return names;
  const hdb_hid node = window_node();
  hrw_location prepared{};
  prepared.hierarchy_node = node;
  // Run once, ahead of the loop: each object starts from a copy of this record, so a net, pin or
  // port name set for one object cannot carry over to the next.
  hrw_hid_to_hpath(&prepared);
  for (gio_record_id e = gio_rec_first(h, GIO_SELECT); e != 0; e = gio_rec_next(h, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
    gio_record_id symbol = 0, stub = 0;
    if (t == GIO_SYMBOL) {
      symbol = id;
    } else if (t >= GIO_HLINE && t <= GIO_ARC) {
      // A line or arc leads to the symbol whose output stub is found for it. For the other kinds
      // of object stub stays 0, which later decides whether a port name is set.
      symbol = ged_o_trc_find_output_stub(t, id, &stub);
    } else if (t == GIO_SYMTEXT) {
      gio_record_type parent_type = 0;
      symbol = gio_rec_get_parent(h, GIO_SYMTEXT, id, &parent_type);
      if (parent_type != GIO_SYMBOL) symbol = 0;
    }
    // Objects without a symbol add no name, and a symbol reached by two selected lines is named
    // for each of them, so the result need not match the selection in length.
    if (symbol == 0) continue;
    hrw_location location = prepared;
    location.net = gio_sym_get_net_id(h, symbol);
    char pin[300] = "";
    if (gio_sym_get_component_type(h, symbol, pin) == 3) {
      std::snprintf(location.node_name, 33, "%s", pin);
    } else if (stub != 0) {
      const gio_record_id text = gio_pinstub_get_text_rec_id(h, stub);
      char port[2048] = "";
      if (text != 0) ged_o_sym_log_stub_name(symbol, gio_text_get_text(h, GIO_TEXT, text), port);
      std::snprintf(location.port_name, 33, "%s", port);
    }
    hrw_hpath_to_location(node, &location);
    names.emplace_back(location.node_path);
  }
  return names;
}

// SendMessage returns only after the message is handled, so each pointer is valid while the
// receiver works. The strings go away with the temporary vector when the loop ends; a posted
// message could point to freed text.
void ged_c_dly_set_src_dest_cutoff(UINT message) {
  for (const std::string& name : ged_c_dly_node_names())
    send_frame(message, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void ged_c_dly_src() { ged_c_dly_set_src_dest_cutoff(GED_QLSM_TA_SOURCE); }
void ged_c_dly_dest() { ged_c_dly_set_src_dest_cutoff(GED_QLSM_TA_DESTINATION); }
void ged_c_dly_cutoff() { ged_c_dly_set_src_dest_cutoff(GED_QLSM_TA_CUTOFF); }

int ged_c_dly_predict(int value) {
  send_frame(GED_QLSM_TA_PREDICT, 0, 0);
  return value;
}

int ged_c_dly_clear(int value) {
  send_frame(GED_QLSM_TA_CLEAR, 0, 0);
  return value;
}
