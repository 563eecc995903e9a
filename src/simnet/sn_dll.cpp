// Module entry points of the timing netlist extractor.

#include "simnet/sn_internal.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, which the database rewrites when its tables move.
db_record** sn_db_record_ptr = nullptr;
const db_record_info_t* sn_db_record_info = nullptr;

}  // namespace

int sn_DllEntry() { return 1; }

int sn_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 58, 0x8000, 0x8000, "sn");
  return 1;
}

int sn_qls_init(HWND, HWND, HINSTANCE) {
  sn_register_string_table();
  db_register_ptr_db_record_ptr(&sn_db_record_ptr);
  db_register_ptr_db_record_info(&sn_db_record_info);
  return 1;
}
