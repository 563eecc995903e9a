// Module entries of the ODF compiler (module 53, "an").

#include "database/db.h"
#include "odftonet/an_internal.h"

namespace {

// The module's copy of the database's record-type table.
const db_record_info_t* an_db_record_info = nullptr;
bool registered = false;

}  // namespace

int an_DllEntry() { return 1; }

int an_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 53, 0x8000, 0x8000, "an");
  return 1;
}

int an_qls_init(HWND, HWND, HINSTANCE) {
  an_register_string_table();
  if (!registered) {
    db_register_ptr_db_record_info(&an_db_record_info);
    registered = true;
  }
  return 1;
}
