// Symbol instances and texts: net ids of new instances, the selected
// instance, and which texts may be erased, deleted or copied.

#include "gedw/obj/gedo_internal.h"
#include "genlib/ge_string.h"

namespace {

bool has_net_id_text(gio_record_id symbol) {
  for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == GIO_ATTR_NET_ID) return true;
  return false;
}

bool protected_attr(gio_record_type type, gio_record_id id) {
  const int attr = gio_text_get_attr_type(ged_db_id, type, id);
  return attr == GIO_ATTR_COMPONENT_NAME || attr == GIO_ATTR_SYMBOL_NAME || attr == GIO_ATTR_NET_ID;
}

}  // namespace

// A symbol without a net id text uses up no number. Otherwise, with a maximum of 41, both the new
// maximum and the symbol's id become 42.
void ged_o_sym_set_new_net_id(gio_record_id symbol) {
  if (!has_net_id_text(symbol)) return;
  const std::int32_t next = gio_sym_get_max_net_id(ged_db_id) + 1;
  gio_sym_set_max_net_id(ged_db_id, next);
  gio_sym_set_net_id(ged_db_id, symbol, next);
}

void ged_o_text_init() { ged_text_style = 1; }

// Outside the graphic editor this is stricter than ged_o_text_cant_delete: a pin stub's name can't
// be erased, though it can be deleted.
bool ged_o_text_cant_erase(gio_record_type type, gio_record_id id) {
  if (ged_editor == GED_GRAPHIC) return type == GIO_SYMTEXT;
  return gio_text_is_pinstub_text(ged_db_id, type, id) != 0 || protected_attr(type, id);
}

bool ged_o_text_cant_delete(gio_record_type type, gio_record_id id) {
  if (ged_editor == GED_GRAPHIC) return type == GIO_SYMTEXT;
  return protected_attr(type, id);
}

bool ged_o_text_cant_copy(gio_record_type type, gio_record_id id) {
  if (ged_editor == GED_GRAPHIC)
    return type == GIO_SYMTEXT || gio_text_get_attr_type(ged_db_id, type, id) == GIO_ATTR_PROBE;
  return protected_attr(type, id);
}

// Net id 0 means none and finds nothing. Symbols without a net id text are passed over even if
// their stored number matches.
gio_record_id ged_o_sym_find_net_id(std::int32_t net) {
  if (net == 0) return 0;
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s))
    if (has_net_id_text(s) && gio_sym_get_net_id(ged_db_id, s) == net) return s;
  return 0;
}

// Returns the first match, or with all == 1 puts each match on the save list and returns the last
// one.
gio_record_id ged_o_sym_find_pin_name(const char* pattern, int all) {
  gio_record_id result = 0;
  if (pattern == nullptr || pattern[0] == '\0') return 0;
  // The buffer is shared between calls, so it is emptied for each symbol, lest a name from the one
  // before be matched.
  static char pin[2048];
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0 && (result == 0 || all == 1);
       s = gio_rec_next(ged_db_id, GIO_SYMBOL, s)) {
    pin[0] = '\0';
    if (gedo::component_type(s, pin) != 3) continue;
    // Bus names are compared only when all matches are wanted.
    if (ge_wildcard_text_compare(pattern, pin) != 0 || (all == 1 && ged_o_text_bus_compare(pattern, pin))) {
      result = s;
      if (all == 1) ged_o_obj_save(GIO_SYMBOL, s);
    }
  }
  return result;
}
