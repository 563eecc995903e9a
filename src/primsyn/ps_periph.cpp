// Peripheral registers placed by the user: the option query.

#include "database/db.h"
#include "primsyn/ps.h"

namespace {

constexpr int kPeripheralRegisterRow = 17;

bool is_register(int type) {
  return type == DBRT_DFFE || type == DBRT_JKFFE || type == DBRT_TFFE || type == DBRT_SRFFE;
}

}  // namespace

int ps_assign_periph_attrib(std::int32_t id) {
  if (!db_is_valid_record(DB_ABS(id))) return 2;
  std::int32_t reg = DB_ABS(id);
  if (db_ptr(reg)->type == DBRT_RDF) reg = DB_ABS(db_rec<db_rdf>(reg)->reg_id);
  if (reg < DB_FIRST_ID || !db_is_valid_record(reg) || !is_register(db_ptr(reg)->type)) return 2;
  return db_get_synthesis_option(reg, kPeripheralRegisterRow, 1);
}
