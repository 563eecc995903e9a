// Helpers of the object-editing layer: the drag state, the command-layer
// hooks, borders and history slots.

#include <algorithm>

#include "gedw/obj/gedo_internal.h"

namespace {

ged_o_hooks hooks{};

}  // namespace

void ged_o_set_hooks(const ged_o_hooks& set) { hooks = set; }
const ged_o_hooks& ged_o_get_hooks() { return hooks; }

namespace gedo {

move_state& mv() {
  static move_state state;
  return state;
}

int rub_flag() { return hooks.get_rub_flag != nullptr ? hooks.get_rub_flag() : ged_rub_flag; }

int ok_to_find(int mode, gio_record_type type, gio_record_id id) {
  return hooks.ok_to_find != nullptr ? hooks.ok_to_find(mode, type, id) : 1;
}

void select_tb_line_item(std::int16_t module, int item) {
  if (hooks.select_tb_line_item != nullptr) hooks.select_tb_line_item(module, item);
}

gio_rect db_border(gio_record_type type, gio_record_id id) {
  gio_rect r{0, 0, 0, 0};
  gio_obj_get_border(ged_db_id, type, id, &r);
  return r;
}

gio_rect drawn_border(gio_record_type type, gio_record_id id) {
  if (ged_dsp_id_current == 0) return db_border(type, id);
  gio_rect r{0, 0, 0, 0};
  ged_d_draw_get_obj_border(ged_dsp_id_current, type, id, &r);
  return r;
}

int component_type(gio_record_id symbol, char* pin_name) {
  bool named = false;
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_TEXT); t != 0 && !named;
       t = gio_rec_next(ged_db_id, GIO_TEXT, t)) {
    const int attr = gio_text_get_attr_type(ged_db_id, GIO_TEXT, t);
    named = attr == GIO_ATTR_COMPONENT_NAME || attr == GIO_ATTR_SYMBOL_NAME;
  }
  return named ? gio_sym_get_component_type(ged_db_id, symbol, pin_name) : 0;
}

// The entry's type and id come back through two variables of their own,
// read one by one: the slot read whole, one load over the two smaller
// stores just made, cannot take its bytes from them and waits until they
// are written (the undo list's walks are made of these calls).
slot saved_of(gio_record_type list, gio_record_id entry) {
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_his_get_save_rec(ged_db_id, list, entry, &type, &id);
  return slot{id == 0 ? 0 : type, id};
}

slot object_of(gio_record_type list, gio_record_id entry) {
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_his_get_object_rec(ged_db_id, list, entry, &type, &id);
  return slot{id == 0 ? 0 : type, id};
}

bool rub_holds(gio_record_id set, gio_record_type type, gio_record_id id) {
  for (int k = 0; k < 5; ++k) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_line_rub_get_line(ged_db_id, set, &t, &i, k);
    if (i != 0 && t == type && i == id) return true;
  }
  return false;
}

}  // namespace gedo
