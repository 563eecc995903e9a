// Module entry points of the database builder (module 94).

#include "dbb/dbb_internal.h"

// Holds the builder's entry points: dbb_DllEntry and dbb_qls_init both register the string table,
// and dbb_qls_init also stores the frame window.
HWND dbb_mdi_frame_window = nullptr;
db_record** dbb_record_ptr = nullptr;
const struct db_record_info* dbb_record_info = nullptr;

int dbb_DllEntry() {
  dbb_register_string_table();
  return 1;
}

int dbb_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 94, 0x8000, 0x8000, "dbb");
  return 1;
}

int dbb_qls_init(HWND frame, HWND, HINSTANCE) {
  dbb_register_string_table();
  dbb_mdi_frame_window = frame;
  // The pointers' addresses are registered once, though each call replaces the window.
  static bool registered = false;
  if (!registered) {
    registered = true;
    db_register_ptr_db_record_ptr(&dbb_record_ptr);
    db_register_ptr_db_record_info(&dbb_record_info);
  }
  return 1;
}
