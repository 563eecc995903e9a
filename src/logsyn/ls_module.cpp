// Module entry points of logic synthesis.

#include "logsyn/ls_internal.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** ls_db_record_ptr = nullptr;
const db_record_info_t* ls_db_record_info = nullptr;

}  // namespace

int ls_DllEntry() { return 1; }

int ls_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 17, 0x8000, 0x8000, "LS");
  return 1;
}

int ls_qls_init(HWND, HWND, HINSTANCE) {
  ls_register_string_table();
  db_register_ptr_db_record_ptr(&ls_db_record_ptr);
  db_register_ptr_db_record_info(&ls_db_record_info);
  return 1;
}
