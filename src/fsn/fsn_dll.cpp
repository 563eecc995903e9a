// Module entry points of the functional SNF extractor.

#include "fsn/fsn_internal.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, which the database rewrites when its tables move.
db_record** fsn_db_record_ptr = nullptr;
const db_record_info_t* fsn_db_record_info = nullptr;

}  // namespace

int fsn_DllEntry() { return 1; }

int fsn_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 67, 0x8000, 0x8000, "fsn");
  return 1;
}

int fsn_qls_init(HWND, HWND, HINSTANCE) {
  fsn_register_string_table();
  db_register_ptr_db_record_ptr(&fsn_db_record_ptr);
  db_register_ptr_db_record_info(&fsn_db_record_info);
  return 1;
}
