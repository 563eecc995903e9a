// The Assign menu's commands: the project's assignment dialogs open for the
// nodes selected in the drawing; after a change the command is recorded (one
// command history record, undo emptied) and the assignment texts shown on
// the drawing are rebuilt where the dialog changes them.

#include <cstdio>
#include <string>
#include <vector>

#include "asgw/asg.h"
#include "gedw/main/gedc_asg.h"

namespace {

// Runs the assignment dialogs on the node of the current editor window and records a change as one
// command. The commands share one path: prepare_undo, the selected-names list where the dialog
// needs it, the dialog picked by menu id, and after_change with a command type number if the
// dialog returns nonzero. The names are read from the selection records of the current drawing, so
// the selection must be right before the list is filled. A dialog that returns 0 leaves no history
// record.
hdb_hid window_node() { return ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr; }

// Empties undo before the dialog opens only if one of the two tests reports an hrw or an
// assignment command; otherwise undo stays until a change is reported.
void prepare_undo() {
  int assignments_only = 0;
  if (ged_o_isp_is_hrw_command(&assignments_only) != 0 || ged_o_isp_is_assign_command() != 0) ged_o_obj_clean_up_undo();
}

// After a change: cleared, rebuilt and warned as the command asks.
void after_change(int type, bool cleared, bool rebuilt, bool warned) {
  ged_o_obj_clean_up_undo();
  if (cleared) {
    ged_c_obj_clear_selections(0, 0, 1);
    ged_c_obj_set_ins_sel_point(0, 1);
  }
  if (rebuilt) {
    // Unloaded first and then loaded again for the same node, so the texts on the drawing are
    // built afresh from the assignments the dialog left.
    ged_o_isp_unload(window_node(), 0);
    ged_o_isp_load(window_node(), 0);
    ged_o_isp_set_modified_flag(1);
  }
  // The record has to be created and connected, and type and status set, before the command is
  // saved.
  const gio_record_id history = gio_rec_create(ged_db_id, GIO_HISTORY);
  gio_rec_connect(ged_db_id, GIO_HISTORY, history, false);
  gio_db_set_command_type(ged_db_id, type);
  gio_db_set_command_status(ged_db_id, 3);
  ged_o_obj_save_last_command();
  if (warned) ged_o_isp_check_amb_assn();
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_VIEW);
}

// For a symbol of kind 2 named ADDER with net id 12 and a pin whose port name is CLK this gives
// "ADDER:12.CLK". A symbol of kind 3 with pin name IN1 and no pin given is just "IN1", and any
// other kind starts with the colon.
std::string node_name_of(gio_record_id symbol, gio_record_id pin) {
  const gio_drawing_handle h = ged_db_id;
  char pin_name[300] = "";
  const int kind = gio_sym_get_component_type(h, symbol, pin_name);
  std::string name;
  if (kind == 2) name = gio_sym_get_name(h, symbol);
  else if (kind == 3) name = pin_name;
  if (kind != 3) {
    // A 32-bit net id has at most 10 digits, so with the colon and the terminator it needs 12 of
    // the 16 bytes.
    char net[16];
    std::snprintf(net, sizeof net, ":%u", static_cast<unsigned>(gio_sym_get_net_id(h, symbol)));
    name += net;
  }
  if (pin != 0) {
    const gio_record_id text = gio_pinstub_get_text_rec_id(h, pin);
    char port[2048] = "";
    if (text != 0) ged_o_sym_log_stub_name(symbol, gio_text_get_text(h, GIO_TEXT, text), port);
    name += std::string(".") + port;
  }
  if (name.size() > 2047) name.resize(2047);
  return name;
}

}  // namespace

std::vector<std::string> ged_c_sym_node_names(gio_record_id pin, gio_record_id text_id) {
  std::vector<std::string> names;
  const gio_drawing_handle h = ged_db_id;
  if (h == 0) return names;
  for (gio_record_id e = gio_rec_first(h, GIO_SELECT); e != 0; e = gio_rec_next(h, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
    gio_record_type parent_type = 0;
    // A selected text stands for its parent symbol. With a text_id only that assignment text
    // counts; without one, symbol texts count, and only in the Graphic Editor.
    if ((t == GIO_ASGTEXT && id == text_id && text_id != 0) ||
        (t == GIO_SYMTEXT && text_id == 0 && ged_editor == GED_GRAPHIC)) {
      id = gio_rec_get_parent(h, t, id, &parent_type);
      t = parent_type;
    }
    // Anything that did not lead to a symbol is passed over, and so are title blocks, which are no
    // nodes to assign to.
    if (t != GIO_SYMBOL || id == 0 || ged_o_sym_is_title_block(id) != 0) continue;
    const std::string name = node_name_of(id, pin);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

void ged_c_sym_get_node_name(gio_record_id pin, gio_record_id text_id) {
  // Cleared first, so a selection without symbols leaves the list empty instead of showing the
  // names of an earlier command.
  asg_clear_selected_names(0);
  for (const std::string& name : ged_c_sym_node_names(pin, text_id)) asg_add_selected_name(name.c_str());
}

void ged_c_sym_assign_invisible(UINT id) {
  hdb_hid node = window_node();
  prepare_undo();
  HWND owner = ged_main_hwnd;
  int changed = 0, type = 0;
  switch (id) {
    case 0x4130: changed = asg_device_dlg_box(node, 1, owner); type = 22; break;
    case 0x4131:
      // The one dialog in this group that gets the selected names; the others work on the node as
      // a whole.
      ged_c_sym_get_node_name(0, 0);
      changed = asg_cpins_dlg_box(node, owner);
      type = 23;
      break;
    case 0x4136: changed = asg_global_logic_synthesis_dlg_box(node, owner); type = 28; break;
    case 0x4137: changed = asg_gtime_dlg_box(node, owner); type = 29; break;
    case 0x419a: changed = asg_device_options_dlg_box(node, 1, owner); type = 31; break;
    case 0x419b: changed = asg_global_prj_parameters_dlg_box(node, owner); type = 32; break;
    case 0x419c: changed = asg_ignore_assignments_dlg_box(node, owner); type = 33; break;
    default: ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_sym_assign_invisible: no such command");
  }
  if (changed != 0) after_change(type, true, false, false);
}

void ged_c_sym_assign_visible(UINT id, gio_record_id text_id) {
  hdb_hid node = window_node();
  prepare_undo();
  asg_clear_selected_names(0);
  if (text_id != 0) {
    // The text is selected just long enough for ged_c_sym_node_names to meet it among the
    // selection records and climb to its symbol, then unselected so the user's selection stays as
    // it was.
    ged_o_obj_select(GIO_ASGTEXT, text_id);
    ged_c_sym_get_node_name(0, text_id);
    ged_o_obj_unselect(GIO_ASGTEXT, text_id);
  } else if (ged_o_sym_is_selected(0) != 0) {
    ged_c_sym_get_node_name(0, 0);
  } else {
    gio_record_type t = 0;
    gio_record_id one = 0;
    // A single selected symbol text is enough to name its symbol, even though the symbol itself is
    // not selected.
    if (ged_o_text_is_one_selected(&t, &one) && t == GIO_SYMTEXT) ged_c_sym_get_node_name(0, 0);
  }
  HWND owner = ged_main_hwnd;
  int changed = 0, type = 0;
  switch (id) {
    case 0x4133: changed = asg_pin_loc_chip_dlg_box(node, owner); type = 25; break;
    case 0x4134: changed = asg_clique_dlg_box(node, owner); type = 26; break;
    case 0x4135: changed = asg_logic_options_dlg_box(node, owner); type = 27; break;
    case 0x4138: changed = asg_timing_specs_dlg_box(node, owner); type = 30; break;
    default: ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_sym_assign_visible: no such command");
  }
  // These assignments show as texts on the drawing, so the texts are rebuilt and checked for
  // ambiguity while the selection is kept.
  if (changed != 0) after_change(type, false, true, true);
}

void ged_c_sym_assign_visible_global(UINT id) {
  if (id == 0x419f) return;  // the shell's convert command runs; nothing is recorded
  hdb_hid node = window_node();
  prepare_undo();
  HWND owner = ged_main_hwnd;
  int changed = 0, type = 0;
  switch (id) {
    case 0x419d: changed = asg_clear_assignments_dlg_box(node, owner); type = 34; break;
    case 0x419e: changed = asg_back_annotate_dlg_box(node, owner); type = 35; break;
    default:
      ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_sym_assign_visible_global: no such command");
  }
  if (changed != 0) after_change(type, true, true, false);
}

void ged_c_sym_enter_probe(gio_record_id text_id) {
  hdb_hid node = window_node();
  prepare_undo();
  gio_record_id symbol = 0;
  gio_point point{};
  if (text_id != 0) {
    gio_record_type parent_type = 0;
    symbol = gio_rec_get_parent(ged_db_id, GIO_ASGTEXT, text_id, &parent_type);
    point = gio_text_get_start_point(ged_db_id, GIO_ASGTEXT, text_id);
  } else {
    symbol = ged_o_sym_is_one_selected();
    gio_db_get_ins_sel_point(ged_db_id, &point);
  }
  gio_record_id pin = 0;
  // A probe belongs to one pin: the stub is looked for at the text's start point or at the
  // insertion point. Without a pin the list is emptied and the dialog still opens.
  if (symbol != 0 && ged_o_trc_find_stub(symbol, point, &pin, 1) && pin != 0) {
    if (text_id != 0) ged_o_obj_select(GIO_ASGTEXT, text_id);
    ged_c_sym_get_node_name(pin, text_id);
    if (text_id != 0) ged_o_obj_unselect(GIO_ASGTEXT, text_id);
  } else {
    asg_clear_selected_names(0);
  }
  if (asg_probe_dlg_box(node, ged_main_hwnd) != 0) after_change(24, true, true, true);
}
