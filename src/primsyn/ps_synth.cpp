// Primitive synthesis: the queries on simple equations and XOR sources that
// the synthesis modules share, and the end of primitive synthesis.

#include "database/db.h"
#include "logsyn/ls.h"
#include "primsyn/ps.h"

namespace {

bool is_record(std::int32_t id, int type) {
  id = DB_ABS(id);
  return id >= DB_FIRST_ID && db_is_valid_record(id) && db_ptr(id)->type == type;
}

// The equation in slot `slot` of record id.
std::int32_t slot_equation(std::int32_t id, int slot) {
  if (!db_is_valid_record(id)) return 0;
  if (db_ptr(id)->type == DBRT_RDF)
    return slot >= 0 && slot < DB_MAXIMUM_RESOURCE_EQS ? db_rec<db_rdf>(id)->input_eqs[slot] : 0;
  int type = db_ptr(id)->type;
  int sources = type == DBRT_OUTPUT || type == DBRT_BIDIR ? 2 : db_record_info_array[type].inputs;
  return slot >= 0 && slot < sources ? *db_source(db_ptr(id), slot) : 0;
}

bool is_constant(std::int32_t v) { return v == DB_VCC_ID || v == DB_GND_ID; }

}  // namespace

void ps_end() { ls_clear_global_input_assignments(0); }

std::int32_t ps_simple_eq(std::int32_t id, int slot) {
  std::int32_t eq = DB_ABS(slot_equation(id, slot));
  if (eq == 0 || !is_record(eq, DBRT_DB_EQUATION)) return 0;
  const db_db_equation* e = db_rec<db_db_equation>(eq);
  std::int32_t pterm = db_tail<std::int32_t>(e)[0];
  if (!is_record(pterm, DBRT_PTERM)) return 0;
  const db_pterm* p = db_rec<db_pterm>(pterm);
  std::int32_t f = db_tail<std::int32_t>(p)[0];
  bool one_term_one_factor = e->count == 2 && p->count == 2;
  if (is_constant(f)) return one_term_one_factor ? f : 0;
  if (!one_term_one_factor || is_record(f, DBRT_PTERM)) return 0;
  return f;
}

std::int32_t ps_get_source(std::int32_t id) {
  std::int32_t s0 = ps_simple_eq(id, 0);
  std::int32_t s1 = ps_simple_eq(id, 1);
  if (s0 == 0 || s1 == 0 || is_constant(s0) == is_constant(s1)) return 0;
  if (s0 == DB_VCC_ID) return -s1;
  if (s0 == DB_GND_ID) return s1;
  if (s1 == DB_VCC_ID) return -s0;
  return s0;
}
