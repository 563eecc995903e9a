// Module entries of the schematic extractor (module 12, "g2c").

#include "database/db.h"
#include "g2cw/g2c_internal.h"

HINSTANCE g2c_instance = nullptr;

namespace {

// The module's copies of the database's tables, kept up to date by the database.
db_record** g2c_db_record_ptr = nullptr;
const db_record_info_t* g2c_db_record_info = nullptr;
bool registered = false;

}  // namespace

int g2c_DllEntry() { return 1; }

int g2c_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 12, 0x8000, 0x8000, "g2c");
  return 1;
}

int g2c_qls_init(HWND, HWND, HINSTANCE instance) {
  g2c_instance = instance;
  g2c_register_string_table();
  if (!registered) {
    db_register_ptr_db_record_ptr(&g2c_db_record_ptr);
    db_register_ptr_db_record_info(&g2c_db_record_info);
    registered = true;
  }
  return 1;
}
