// Stand-ins for the editor commands that later issues of the graphic editors
// bring: mouse presses and drags, the Edit menu, texts, areas, symbols,
// assignments, find, the options, the dialogs and printing.  Each is a weak
// definition that the real one replaces; what the user reaches says that it
// is not available in this build.  Until then nothing in a drawing can be
// selected, so the insertion point only ever holds what reading set.

#include "gedw/main/gedc_internal.h"
#include "tlmw/tlm.h"

#define GED_LATER [[gnu::weak]]

namespace {

// The names the "not available" statement gives the commands.
const char* command_name(UINT id) {
  struct named {
    UINT first, last;
    const char* name;
  };
  static const named kNames[] = {
      {0x4100, 0x4100, "Sheet Size"},      {0x4109, 0x4109, "Print"},           {0x410a, 0x410a, "Print Setup"},
      {0x410b, 0x410b, "Print"},           {0x4110, 0x4110, "Undo"},            {0x4111, 0x4111, "Cut"},
      {0x4112, 0x4112, "Copy"},            {0x4113, 0x4113, "Paste"},           {0x4114, 0x4114, "Delete"},
      {0x4115, 0x4115, "Toggle Connection Dot"}, {0x4116, 0x4117, "Flip"},      {0x4118, 0x4120, "Rotate"},
      {0x4127, 0x4127, "Enter Symbol"},    {0x4128, 0x4128, "Update Symbol"},   {0x4129, 0x4129, "Enter Pin Stub"},
      {0x412a, 0x412a, "Edit Ports/Parameters"}, {0x4130, 0x4138, "The Assign menu"},
      {0x419a, 0x419f, "The Assign menu"}, {0x4139, 0x4139, "Find Text"},
      {0x4140, 0x4140, "Find Node in Design File"}, {0x4141, 0x4142, "Find Source and Destination"},
      {0x4143, 0x4145, "Find"},            {0x4146, 0x4146, "Search and Replace"},
      {0x4147, 0x4147, "Find Node in Floorplan"}, {0x4300, 0x4300, "Find Node in Floorplan"},
      {0x4148, 0x4152, "Timing analysis"}, {0x4156, 0x415b, "Line Style"},      {0x4163, 0x4163, "Rubberbanding"},
      {0x4164, 0x4169, "Showing assignments"}, {0x4170, 0x4170, "Snap to Grid"}, {0x4171, 0x4172, "The guidelines"},
      {0x4173, 0x4175, "Text and line styles"}, {0x4180, 0x41c7, "Text styles"}, {0x4211, 0x4214, "Find"},
  };
  for (const named& n : kNames)
    if (id >= n.first && id <= n.last) return n.name;
  return "This command";
}

}  // namespace

GED_LATER void ged_c_obj_init() { ged_o_obj_init(); }
GED_LATER void ged_c_draw_init() {}
GED_LATER void ged_c_opt_create_tb_line_menu(HWND) {}
GED_LATER void ged_c_opt_delete_tb_line_menu() {}
GED_LATER void ged_c_opt_init_inst() {}
GED_LATER void ged_c_opt_create_line_menu(HWND, HBITMAP*) {}
GED_LATER void ged_c_opt_delete_line_menu(HBITMAP*) {}
GED_LATER void ged_c_opt_init_menu(HWND) {}
GED_LATER void ged_c_edit_init_menu() {}
GED_LATER void ged_c_edit_update_buttons() {}

GED_LATER int ged_c_obj_set_ins_sel_point(int kind, int reset_anchor) {
  if (ged_db_id == 0) return 1;
  gio_point point{0, 0};
  gio_db_get_ins_sel_point(ged_db_id, &point);
  gio_db_set_ins_sel_point(ged_db_id, kind, point);
  if (reset_anchor != 0) gio_db_set_anchor_point(ged_db_id, gio_point{-1, -1}, gio_point{-1, -1});
  if (kind == 0 && ged_dsp_id_current != 0) ged_d_text_erase_cursor(ged_dsp_id_current);
  return 1;
}

GED_LATER int ged_c_obj_get_ins_sel_point(gio_point* point) {
  if (ged_db_id == 0) return 0;
  const int kind = gio_db_get_ins_sel_point(ged_db_id, point);
  return kind == 6 ? 1 : kind;
}

GED_LATER int ged_c_obj_clear_selections(gio_record_type, gio_record_id, int reset_anchor) {
  return ged_c_obj_set_ins_sel_point(0, reset_anchor);
}

GED_LATER gio_record_id ged_c_obj_find_under_pointer(int, gio_record_type* type) {
  if (type != nullptr) *type = 0;
  return 0;
}

GED_LATER int ged_c_obj_get_rub_flag() { return ged_rub_flag; }
GED_LATER int ged_c_obj_ok_to_find(int, gio_record_type, gio_record_id) { return 1; }
GED_LATER void ged_c_opt_select_tb_line_item(std::int16_t, int) {}
GED_LATER void ged_c_obj_process_help(WPARAM, LPARAM) {}

GED_LATER void ged_c_draw_set_tool_type(int tool) {
  ged_tool_type = tool;
  for (int t = 0; t < 6; ++t) {
    static const int kButton[6] = {0x4200, 0x4202, 0x4203, 0x4201, 0x4204, 0x4205};
    tlm_api_button_toggle(static_cast<std::uint16_t>(ged_module_id), kButton[t], t == tool ? 1 : 0);
  }
  if (ged_main_hwnd != nullptr) ged_c_proc_set_cursor(ged_main_hwnd, 1);
}

GED_LATER int ged_c_draw_get_tool_type() { return ged_tool_type; }
GED_LATER void ged_c_draw_set_sticky_status(UINT, int) {}
GED_LATER int ged_c_draw_toggle_cnt_dot(int, int* removed) {
  if (removed != nullptr) *removed = 0;
  return ged_c_not_available("Toggle Connection Dot");
}
GED_LATER int ged_c_proc_edit_end_word() { return 0; }
GED_LATER void ged_c_proc_obj_move_switch() {}
GED_LATER void ged_c_proc_area_move_switch() {}

GED_LATER void ged_c_proc_button1_down_basic(HWND, WPARAM, LPARAM) {}
GED_LATER void ged_c_proc_button1_down_text(HWND, WPARAM, LPARAM) {}
GED_LATER void ged_c_proc_button1_down_draw(HWND, WPARAM, LPARAM) {}
GED_LATER void ged_c_proc_button1_dbl_clk_base(HWND, WPARAM, LPARAM) {}
GED_LATER void ged_c_proc_button1_dbl_clk_text(HWND, WPARAM, LPARAM) {}
GED_LATER void ged_c_proc_button1_dbl_clk_draw(HWND, WPARAM, LPARAM) {}
GED_LATER void ged_c_proc_button2_down(HWND, LPARAM) {}

GED_LATER void ged_c_area_define_cont(LPARAM) {}
GED_LATER void ged_c_area_define_end(int) {}
GED_LATER void ged_c_obj_move_cont(LPARAM) {}
GED_LATER void ged_c_obj_move_end(int) {}
GED_LATER void ged_c_area_move_cont(LPARAM) {}
GED_LATER void ged_c_area_move_end(int) {}
GED_LATER void ged_c_text_select_cont(LPARAM) {}
GED_LATER void ged_c_text_select_end(int) {}
GED_LATER void ged_c_draw_vhline_cont(LPARAM) {}
GED_LATER int ged_c_draw_vhline_end() { return 1; }
GED_LATER LPARAM ged_c_draw_dline_cont(LPARAM) { return 0; }
GED_LATER int ged_c_draw_dline_end() { return 1; }
GED_LATER LPARAM ged_c_draw_arc_cont(WPARAM, LPARAM) { return 0; }
GED_LATER int ged_c_draw_arc_end() { return 1; }
GED_LATER LPARAM ged_c_draw_crc_cont(LPARAM) { return 0; }
GED_LATER int ged_c_draw_crc_end() { return 1; }

GED_LATER void ged_c_later_command(UINT id) { ged_c_not_available(command_name(id)); }

GED_LATER void ged_c_text_kb_select_range(WPARAM, const ged_key_status&) {}
GED_LATER void ged_c_text_move_cursor(WPARAM) {}
GED_LATER void ged_c_text_enter_start(WPARAM, gio_record_type, gio_record_id) {}
GED_LATER void ged_c_text_enter_cont(WPARAM) {}
GED_LATER void ged_c_text_delete_char(int) {}
GED_LATER void ged_c_text_delete_selected_text() {}
GED_LATER void ged_c_text_select_next_text() {}
GED_LATER void ged_c_text_edit_attributes() { ged_c_not_available("Edit Attributes"); }
GED_LATER void ged_c_edit_delete(int) { ged_c_not_available("Delete"); }
GED_LATER void ged_c_area_delete(int) { ged_c_not_available("Delete"); }
