// Queries on the logic network that equation generation builds on.

#include "logsyn/ls_internal.h"

std::int32_t ls_get_pterm_source(std::int32_t pterm) {
  std::int32_t owner = ls_record_type(pterm) == DBRT_PTERM ? ls_pterm_owner_prim(pterm) : 0;
  if (owner == 0) owner = ls_prim_id_being_calculated;
  if (owner == 0) owner = ls_cur_id_2_report;
  int type = ls_record_type(owner);
  if (owner == 0 || !(db_record_info_array[type].flags & (DB_PRIMITIVE | DB_STRUCTURAL)))
    ls_msg(LS_I_TEXT, "No synthesized source for ls_insert_auto_soft()");
  return owner;
}
