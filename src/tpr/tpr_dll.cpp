// Module entry points of the timing-driven guide.

#include "database/db.h"
#include "tpr/tpr_internal.h"

namespace {

// Starts null. tpr_qls_init passes the addresses of this pointer and the next to the database, so
// both need static storage that outlives that call.
db_record** tpr_db_record_ptr = nullptr;
const db_record_info_t* tpr_db_record_info = nullptr;

}  // namespace

int tpr_DllEntry() { return 1; }

int tpr_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 84, 0x8000, 0x8000, "TPR", "");
  return 1;
}

int tpr_qls_init(HWND, HWND, HINSTANCE) {
  tpr_register_string_table();
  db_register_ptr_db_record_ptr(&tpr_db_record_ptr);
  db_register_ptr_db_record_info(&tpr_db_record_info);
  return 1;
}
