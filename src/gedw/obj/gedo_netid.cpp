// The drawing's highest net id after reading, from its symbol instances.
// (Kept on its own: tests of the command layer put their own in its place.)

#include <algorithm>

#include "gedw/obj/gedo_internal.h"

void ged_o_sym_update_max_net_id() {
  std::uint32_t highest = 0;
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s))
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0;
         t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t))
      if (gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t) == GIO_ATTR_NET_ID) {
        highest = std::max(highest, static_cast<std::uint32_t>(gio_sym_get_net_id(ged_db_id, s)));
        break;
      }
  gio_sym_set_max_net_id(ged_db_id, static_cast<std::int32_t>(highest));
}
