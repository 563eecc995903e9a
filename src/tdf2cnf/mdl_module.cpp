// The module's face to the shell: a library module without a window, called
// through the database builder.

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_module.h"
#include "mw/mw_win.h"
#include "tdf2cnf/mdl.h"

HWND mdl_mdi_frame_window = nullptr;
db_record** mdl_db_record_ptr = nullptr;
const struct db_record_info* mdl_db_record_info = nullptr;

int mdl_DllEntry() { return 1; }

int mdl_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, 31, 0x8000, 0x8000, "ml");
  return 1;
}

int mdl_qls_init(HWND frame, HWND /*client*/, HINSTANCE /*instance*/) {
  mdl_mdi_frame_window = frame;
  mdl_register_string_table();
  static bool registered = false;  // the database keeps a bounded number of copies
  if (!registered) {
    registered = true;
    db_register_ptr_db_record_ptr(&mdl_db_record_ptr);
  }
  db_register_ptr_db_record_info(&mdl_db_record_info);
  return 1;
}

int mdl_qls_debug() {
  MessageBeep(0);
  return 1;
}
