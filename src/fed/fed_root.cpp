// The module's entry points: identity, start-up and exit.

#include "database/db.h"
#include "fed/fed.h"
#include "fed/fed_internal.h"

HWND fed_mdi_frame_window = nullptr;
HWND fed_mdi_client_window = nullptr;
HINSTANCE fed_current_instance = nullptr;
// The module's copies of the database's record table, kept current by the database.
db_record** fed_db_record_ptr = nullptr;
const struct db_record_info* fed_db_record_info = nullptr;

int fed_DllEntry() { return 1; }

int fed_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, FED_MODULE_ID, 0x8000, 0x8000, "FED");
  return 1;
}

int fed_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  fed_mdi_frame_window = frame;
  fed_mdi_client_window = client;
  fed_current_instance = instance;
  static bool copies_registered = false;  // the database keeps a fixed number of copies
  if (!copies_registered) {
    copies_registered = true;
    db_register_ptr_db_record_ptr(&fed_db_record_ptr);
    db_register_ptr_db_record_info(&fed_db_record_info);
  }
  fed_register_string_table();
  // The dialogs and pictures are registered when a window first opens
  // (fed_init): drawing the button pictures loads the fonts, which a run
  // that never opens the editor (a batch simulation, say) does not need.
  fed_bind_to_engine();
  return 1;
}

int fed_qls_exit() { return 1; }
