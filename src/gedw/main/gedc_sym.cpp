// The Symbol menu's commands: Enter Symbol, Update Symbol and Enter Pin
// Stub, the menu state of the Symbol and Assign menus, and the rebuilding of
// the assignment texts after an assignment edit elsewhere.

#include <strings.h>

#include <cstring>
#include <string>

#include <algorithm>
#include <vector>

#include "gedw/main/gedc_dlg.h"
#include "gedw/main/gedc_ports.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_query.h"
#include "msgw/msg.h"

namespace {

// The pin stub type and display flag the last Enter Pin Stub used.
int stub_type = 2;
int display_flag = 1;

// Without a menu this does nothing. Ids are looked up by command, so the position of an item in
// its menu doesn't matter.
void enable(HMENU menu, UINT id, bool on) {
  if (menu != nullptr) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

bool has_symbol_instance() { return ged_db_id != 0 && gio_rec_first(ged_db_id, GIO_SYMBOL) != 0; }

// Node of the main window in the design tree, or null while there is no window.
hdb_hid window_node() { return ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr; }

// Deletes every kid of one type of a record.
void delete_kids(gio_record_id symbol, gio_record_type type) {
  const gio_record_id first = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, type);
  // The list call removes the found record and those after it, so it needs the first kid. A result
  // of 0 means there are no kids of this type.
  if (first != 0) gio_rec_delete_list_from(ged_db_id, type, first);
}

std::string base_of(const char* path) {
  char base[GE_PATH_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, base, nullptr);
  return base;
}

}  // namespace

// Sets the items to match the present selection, so it has to run each time before the menus are
// shown. Nothing is changed without a frame menu or a drawing.
void ged_c_sym_init_menu() {
  HMENU menu = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  if (menu == nullptr || ged_db_id == 0) return;
  if (ged_editor == GED_GRAPHIC) {
    enable(menu, 0x4128, has_symbol_instance());
    const gio_record_id one = ged_o_sym_is_one_selected();
    // One id serves both editors: it needs component type 2, taken from the single selected symbol
    // here and from the drawing's own symbol in the other branch.
    enable(menu, 0x412a, one != 0 && gio_sym_get_component_type(ged_db_id, one, nullptr) == 2);
  } else {
    gio_point point{};
    const int kind = ged_c_obj_get_ins_sel_point(&point);
    enable(menu, 0x4129, kind == 2 || ged_o_stub_is_one_selected() != 0);
    const gio_record_id own = gio_db_get_sym_mode(ged_db_id);
    enable(menu, 0x412a, own != 0 && gio_sym_get_component_type(ged_db_id, own, nullptr) == 2);
  }
  // These items depend on the window's place in the design tree, not on the selection, and so are
  // set for both editors.
  const bool in_project = hrw_is_in_design_tree(window_node()) != 0;
  for (UINT id : {0x419au, 0x4137u, 0x4136u, 0x419cu, 0x419du, 0x419eu, 0x419fu, 0x419bu}) enable(menu, id, in_project);
}

// Places a symbol at the insertion point. The argument is returned unchanged on each path, so the
// result tells nothing about success.
int ged_c_sym_enter(int value) {
  if (ged_editor != GED_GRAPHIC || ged_db_id == 0) return value;
  gio_point point{};
  if (ged_c_obj_get_ins_sel_point(&point) != 2) {
    // Without an insertion point of kind 2 the user is asked first; after OK the centre of the
    // view is used. If the selections can't be cleared, the command ends before anything is
    // created.
    if (ged_u_err_ask_user(ged_err_id_current, 5) != MSG_ANSWER_OK) return value;
    ged_d_map_get_center_point(ged_dsp_id_current, &point);
    if (ged_c_obj_clear_selections(0, 0, 1) == 0) return value;
    ged_c_obj_set_ins_sel_point(0, 1);
  }
  char name[1025] = "";
  const char* last = ged_u_io_get_file_name(ged_io_id_current, 1);
  // The name dialog starts with the last file name, or with an empty text if there is none.
  std::snprintf(name, sizeof name, "%s", last != nullptr ? last : "");
  gio_record_id entered = 0;
  if (ged_w_dlg_symbol_name(name) == 1) {
    ged_c_view_cursor_wait();
    // Comes before the first record is created or copied, so that the earlier undo state is
    // finished before the new command begins.
    ged_o_obj_clean_up_undo();
    const std::string base = base_of(name);
    gio_record_id symbol = 0;
    if (const gio_record_id existing = ged_o_sym_find_name(name); existing != 0) {
      // A symbol the drawing holds already: its instance is copied, without
      // the copy's assignments, with a fresh parameter text.
      symbol = gio_rec_duplicate(ged_db_id, GIO_SYMBOL, existing);
      gio_sym_reset_ports(ged_db_id, symbol);
      // The copied kids must go before the parameters are instantiated, or the fresh parameter
      // text would be deleted with them.
      delete_kids(symbol, GIO_ASGTEXT);
      delete_kids(symbol, GIO_PROPTEXT);
      gio_sym_instantiate_params(ged_db_id, symbol);
    } else {
      symbol = gio_rec_create(ged_db_id, GIO_SYMBOL);
      const gio_record_id body = gio_rec_create(ged_db_id, GIO_BODY);
      // The body is attached to the symbol before the file is read, as the read call is given only
      // the symbol.
      gio_sym_set_graph_rec_id(ged_db_id, symbol, body);
      gio_read_symbol_enter(ged_db_id, symbol, name);
      const char* stored = gio_sym_get_name(ged_db_id, symbol);
      // The name read from the file stays if it differs from the file's base name in case only:
      // "AND2" is kept for and2. Otherwise, or if there is none, the base name is used.
      if (stored == nullptr || strcasecmp(stored, base.c_str()) != 0) gio_sym_set_name(ged_db_id, symbol, base.c_str());
    }
    entered = ged_o_sym_enter(symbol, point);
    ged_c_obj_set_ins_sel_point(1, 1);
    ged_o_obj_save_last_command();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_UNDO);
    ged_c_view_cursor_prev();
    ged_c_edit_update_buttons();
  }
  // The parameter dialog opens only after the symbol is placed, painted and saved as a command.
  // After Cancel in the name dialog, entered is still 0 and this is skipped.
  if (entered != 0 && ged_o_sym_has_params(entered) != 0) ged_c_sym_edit_param(entered);
  return value;
}

// Updates all symbols or the selected ones, as chosen in the dialog. Like the enter command it
// returns its argument on each path.
int ged_c_sym_update(int value) {
  if (!has_symbol_instance()) return value;
  int all = 0;
  if (ged_w_dlg_update_symbol(&all) != 1) return value;
  ged_c_view_cursor_wait();
  if (all != 0) {
    ged_c_obj_clear_selections(0, 0, 1);
  } else {
    gio_point point{};
    // For an area selection the border is painted first and ged_o_area_select is then run, before
    // the update works on what is selected.
    if (ged_c_obj_get_ins_sel_point(&point) == 5) {
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA_BORDER);
      ged_o_area_select();
    }
  }
  // The assignment data is unloaded and loaded again only on a result of 0. Unloading has to come
  // first.
  if (ged_o_sym_update(all) == 0) {
    ged_o_isp_unload(window_node(), 0);
    ged_o_isp_load(window_node(), 0);
  }
  // An update of all symbols repaints the view, one of the selected symbols just the changes.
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

// Enters a new stub or edits the selected one with the same dialog. A selected stub supplies the
// starting texts, otherwise they are empty.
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
      // The selected stub's type and flag replace the remembered ones, so they are also the
      // starting values for the next stub.
      stub_type = gio_text_get_attr_type(ged_db_id, GIO_TEXT, text);
      display_flag = gio_text_get_attr_display(ged_db_id, GIO_TEXT, text);
    }
  }
  // There must be either a point of kind 2 to place a stub at or a stub to edit.
  if (kind != 2 && stub == 0) return value;
  if (ged_w_dlg_get_pinstub(name, alternate, &stub_type, &display_flag) != 1) return value;
  ged_o_stub_enter(point, name, alternate, stub_type, display_flag);
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
  ged_o_obj_save_last_command();
  return value;
}

// --- Edit Ports/Parameters --------------------------------------------------------------------------

lpm_pmf* ged_c_sym_edit_param_init_ports(lpm_pmf* record, gio_record_id symbol) {
  const gio_drawing_handle h = ged_db_id;
  // The record puts each new port in front: walk the stubs backwards so
  // that the record holds them in the instance's order.
  std::vector<gio_record_id> stubs;
  for (gio_record_id k = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_PINSTUB); k != 0; k = gio_rec_next(h, GIO_PINSTUB, k))
    stubs.push_back(k);
  for (auto it = stubs.rbegin(); it != stubs.rend(); ++it) {
    const gio_record_id k = *it;
    const gio_record_id text = gio_pinstub_get_text_rec_id(h, k);
    std::string name;
    if (text != 0) {
      const char* alt = gio_text_get_alt_text(h, GIO_TEXT, text);
      const char* own = gio_text_get_text(h, GIO_TEXT, text);
      // The alternate text wins if it isn't empty, then the stub's own text. A stub without either
      // still gets a port, with an empty name.
      name = alt != nullptr && alt[0] != '\0' ? alt : own != nullptr ? own : "";
    }
    const int used = gio_sym_port_is_present(h, symbol, k) != 0 ? 1 : 0;
    gio_record_id mask_text = 0;
    for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
      if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == 49 && gio_text_get_pinstub_rec_id(h, GIO_SYMTEXT, t) == k) {
        mask_text = t;
        break;
      }
    int kind = 1;
    std::string mask;
    if (mask_text != 0) {
      const char* m = gio_text_get_text(h, GIO_SYMTEXT, mask_text);
      mask = m != nullptr ? m : "";
      // Kind stays 1 for a port without a mask text. "F*" in either case gives 0, as does "1" on a
      // plain name such as CLK; a mask such as "3" gives 2.
      const std::size_t close = name.find(']'), open = name.find('[');
      if (strcasecmp(mask.c_str(), "F*") == 0) kind = 0;
      else if (mask == "1") kind = close != std::string::npos && (open == std::string::npos || close < open) ? 2 : 0;
      else kind = 2;
    }
    // A null mask means there is no mask text, while a mask text that is empty is passed on as "".
    // The stub's record id goes along with the port.
    lpm_pmf_add_port(record, name.c_str(), k, kind, mask_text != 0 ? mask.c_str() : nullptr, used, 1);
  }
  return record;
}

// Splits the parameter text into lines and adds each as a property. The drawing editor uses the
// instance's first property text, the Symbol Editor the first text of type 50 or 55; without one
// the record is returned as it came.
lpm_pmf* ged_c_sym_edit_param_init_param(lpm_pmf* record, gio_record_id symbol) {
  const gio_drawing_handle h = ged_db_id;
  gio_record_type type = GIO_PROPTEXT;
  gio_record_id text = 0;
  if (ged_editor == GED_GRAPHIC) {
    text = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_PROPTEXT);
  } else {
    type = GIO_TEXT;
    for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_TEXT); t != 0 && text == 0; t = gio_rec_next(h, GIO_TEXT, t)) {
      const int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
      if (attr == 50 || attr == 55) text = t;
    }
  }
  if (text == 0) return record;
  const char* raw = gio_text_get_text(h, type, text);
  const std::string all = raw != nullptr ? raw : "";
  const std::int32_t offset = type == GIO_PROPTEXT ? gio_text_get_offset(h, type, text) : 0;
  // The offset counts from the end of the text and is limited to its length, so the subtraction
  // can't wrap. For "A=1\nB=2" with offset 3, own_end is 7 - 3 = 4: the first line gets origin 0,
  // the second, starting at 4, origin 1.
  const std::size_t own_end = all.size() - std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(offset, 0)));
  // Each line in order; the record puts each new one in front, so they go
  // in from the last.
  struct line_t {
    std::string name, value;
    int origin;
  };
  std::vector<line_t> lines;
  // A newline at the very end adds no empty line, because start then equals the size. An empty
  // line in the middle does become a property with empty name and value.
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    const int origin = start >= own_end ? 1 : 0;
    // Only the first '=' separates, so "X=a=b" gives name X and value "a=b". A line without one is
    // kept whole as the value, with an empty name.
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) lines.push_back({line.substr(0, eq), line.substr(eq + 1), origin});
    else lines.push_back({"", line, origin});
    start = end + 1;
  }
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    lpm_pmf_add_property(record, it->name.c_str(), it->value.c_str(), 1, it->origin);
  return record;
}

// Returns 1 once changes are applied and 0 if the user cancels or there is nothing to edit. In the
// drawing editor a symbol of 0 means the single selected one; the Symbol Editor ignores the
// argument and edits the drawing's own symbol.
int ged_c_sym_edit_param(gio_record_id symbol) {
  if (ged_db_id == 0) return 0;
  if (ged_editor == GED_GRAPHIC) {
    if (symbol == 0) symbol = ged_o_sym_is_one_selected();
    if (symbol == 0) return 0;
    for (;;) {
      const char* name = gio_sym_get_name(ged_db_id, symbol);
      lpm_pmf* record = lpm_pmf_begin(name != nullptr ? name : "");
      ged_c_sym_edit_param_init_ports(record, symbol);
      ged_c_sym_edit_param_init_param(record, symbol);
      // Three outcomes: -1 stays if the dialog is cancelled, 0 means the values weren't applied
      // and the loop opens the dialog again on a newly built record, anything else ends the
      // command.
      int applied = -1;
      if (lpm_w_pmf_dlg_enter(ged_main_instance, ged_main_hwnd) == 1)
        applied = ged_o_sym_update_ports_n_params(record, symbol);
      // The record lives for one pass of the loop and is released on every outcome, after the
      // update has read it.
      lpm_pmf_destroy(record);
      if (applied == -1) return 0;
      if (applied != 0) {
        ged_c_obj_set_ins_sel_point(0, 1);
        ged_c_obj_set_ins_sel_point(1, 1);
        ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
        ged_o_obj_save_last_command();
        return 1;
      }
    }
  }
  ged_c_obj_clear_selections(0, 0, 1);
  for (;;) {
    const gio_record_id own = gio_sym_get_drawing_id(ged_db_id);
    const char* name = gio_db_get_drawing_name(ged_db_id);
    lpm_pmf* record = lpm_pmf_begin(name != nullptr ? name : "");
    // Only parameters are filled in here, without ports, to go with the parameter dialog used
    // below.
    ged_c_sym_edit_param_init_param(record, own);
    int applied = -1;
    if (lpm_w_pmf_enter_param_dlg(ged_main_instance, ged_main_hwnd) == 1)
      applied = ged_o_sym_update_symbol_params(record, own);
    lpm_pmf_destroy(record);
    if (applied == -1) return 0;
    if (applied != 0) {
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
      ged_o_obj_save_last_command();
      return 1;
    }
  }
}
