// The Symbol menu's commands: Enter Symbol, Update Symbol and Enter Pin
// Stub, the menu state of the Symbol and Assign menus, and the rebuilding of
// the assignment texts after an assignment edit elsewhere.

#include <strings.h>

#include <cstring>
#include <string>

#include "gedw/main/gedc_dlg.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_query.h"
#include "msgw/msg.h"

namespace {

// The pin stub type and display flag the last Enter Pin Stub used.
int stub_type = 2;
int display_flag = 1;

void enable(HMENU menu, UINT id, bool on) {
  if (menu != nullptr) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

bool has_symbol_instance() { return ged_db_id != 0 && gio_rec_first(ged_db_id, GIO_SYMBOL) != 0; }

hdb_hid window_node() { return ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr; }

// Deletes every kid of one type of a record.
void delete_kids(gio_record_id symbol, gio_record_type type) {
  const gio_record_id first = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, type);
  if (first != 0) gio_rec_delete_list_from(ged_db_id, type, first);
}

std::string base_of(const char* path) {
  char base[GE_PATH_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, base, nullptr);
  return base;
}

}  // namespace

void ged_c_sym_init_menu() {
  HMENU menu = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  if (menu == nullptr || ged_db_id == 0) return;
  if (ged_editor == GED_GRAPHIC) {
    enable(menu, 0x4128, has_symbol_instance());
    const gio_record_id one = ged_o_sym_is_one_selected();
    enable(menu, 0x412a, one != 0 && gio_sym_get_component_type(ged_db_id, one, nullptr) == 2);
  } else {
    gio_point point{};
    const int kind = ged_c_obj_get_ins_sel_point(&point);
    enable(menu, 0x4129, kind == 2 || ged_o_stub_is_one_selected() != 0);
    const gio_record_id own = gio_db_get_sym_mode(ged_db_id);
    enable(menu, 0x412a, own != 0 && gio_sym_get_component_type(ged_db_id, own, nullptr) == 2);
  }
  const bool in_project = hrw_is_in_design_tree(window_node()) != 0;
  for (UINT id : {0x419au, 0x4137u, 0x4136u, 0x419cu, 0x419du, 0x419eu, 0x419fu, 0x419bu}) enable(menu, id, in_project);
}

int ged_c_sym_enter(int value) {
  if (ged_editor != GED_GRAPHIC || ged_db_id == 0) return value;
  gio_point point{};
  if (ged_c_obj_get_ins_sel_point(&point) != 2) {
    if (ged_u_err_ask_user(ged_err_id_current, 5) != MSG_ANSWER_OK) return value;
    ged_d_map_get_center_point(ged_dsp_id_current, &point);
    if (ged_c_obj_clear_selections(0, 0, 1) == 0) return value;
    ged_c_obj_set_ins_sel_point(0, 1);
  }
  char name[1025] = "";
  const char* last = ged_u_io_get_file_name(ged_io_id_current, 1);
  std::snprintf(name, sizeof name, "%s", last != nullptr ? last : "");
  gio_record_id entered = 0;
  if (ged_w_dlg_symbol_name(name) == 1) {
    ged_c_view_cursor_wait();
    ged_o_obj_clean_up_undo();
    const std::string base = base_of(name);
    gio_record_id symbol = 0;
    if (const gio_record_id existing = ged_o_sym_find_name(name); existing != 0) {
      // A symbol the drawing holds already: its instance is copied, without
      // the copy's assignments, with a fresh parameter text.
      symbol = gio_rec_duplicate(ged_db_id, GIO_SYMBOL, existing);
      gio_sym_reset_ports(ged_db_id, symbol);
      delete_kids(symbol, GIO_ASGTEXT);
      delete_kids(symbol, GIO_PROPTEXT);
      gio_sym_instantiate_params(ged_db_id, symbol);
    } else {
      symbol = gio_rec_create(ged_db_id, GIO_SYMBOL);
      const gio_record_id body = gio_rec_create(ged_db_id, GIO_BODY);
      gio_sym_set_graph_rec_id(ged_db_id, symbol, body);
      gio_read_symbol_enter(ged_db_id, symbol, name);
      const char* stored = gio_sym_get_name(ged_db_id, symbol);
      if (stored == nullptr || strcasecmp(stored, base.c_str()) != 0) gio_sym_set_name(ged_db_id, symbol, base.c_str());
    }
    entered = ged_o_sym_enter(symbol, point);
    ged_c_obj_set_ins_sel_point(1, 1);
    ged_o_obj_save_last_command();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_UNDO);
    ged_c_view_cursor_prev();
    ged_c_edit_update_buttons();
  }
  if (entered != 0 && ged_o_sym_has_params(entered) != 0) ged_c_sym_edit_param(entered);
  return value;
}

int ged_c_sym_update(int value) {
  if (!has_symbol_instance()) return value;
  int all = 0;
  if (ged_w_dlg_update_symbol(&all) != 1) return value;
  ged_c_view_cursor_wait();
  if (all != 0) {
    ged_c_obj_clear_selections(0, 0, 1);
  } else {
    gio_point point{};
    if (ged_c_obj_get_ins_sel_point(&point) == 5) {
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA_BORDER);
      ged_o_area_select();
    }
  }
  if (ged_o_sym_update(all) == 0) {
    ged_o_isp_unload(window_node(), 0);
    ged_o_isp_load(window_node(), 0);
  }
  ged_d_draw_paint(ged_dsp_id_current, all != 0 ? GED_PAINT_VIEW : GED_PAINT_CHANGES);
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_c_view_cursor_prev();
  return value;
}

void ged_c_sym_reset_isp() {
  if (ged_db_id == 0) return;
  ged_o_obj_clean_up_undo();
  ged_o_isp_unload(window_node(), 0);
  ged_o_isp_load(window_node(), 0);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_VIEW);
  ged_o_isp_set_modified_flag(1);
}

int ged_c_sym_enter_pinstub(int value) {
  if (ged_editor != GED_SYMBOL || ged_db_id == 0) return value;
  ged_c_edit_update_buttons();
  char name[GED_DLG_TEXT_MAX + 1] = "", alternate[GED_DLG_TEXT_MAX + 1] = "";
  gio_point point{};
  const int kind = ged_c_obj_get_ins_sel_point(&point);
  const gio_record_id stub = ged_o_stub_is_one_selected();
  if (stub != 0) {
    const gio_record_id text = gio_pinstub_get_text_rec_id(ged_db_id, stub);
    if (text != 0) {
      const char* t = gio_text_get_text(ged_db_id, GIO_TEXT, text);
      const char* a = gio_text_get_alt_text(ged_db_id, GIO_TEXT, text);
      std::snprintf(name, sizeof name, "%s", t != nullptr ? t : "");
      std::snprintf(alternate, sizeof alternate, "%s", a != nullptr ? a : "");
      stub_type = gio_text_get_attr_type(ged_db_id, GIO_TEXT, text);
      display_flag = gio_text_get_attr_display(ged_db_id, GIO_TEXT, text);
    }
  }
  if (kind != 2 && stub == 0) return value;
  if (ged_w_dlg_get_pinstub(name, alternate, &stub_type, &display_flag) != 1) return value;
  ged_o_stub_enter(point, name, alternate, stub_type, display_flag);
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  ged_o_obj_save_last_command();
  return value;
}

int ged_c_sym_edit_param(gio_record_id) { return ged_c_not_available("Edit Ports/Parameters"); }
