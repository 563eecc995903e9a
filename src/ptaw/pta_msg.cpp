// Module entry points of product-term allocation and its message routine.

#include <cstdarg>

#include "errhand/eh.h"
#include "ptaw/pta_internal.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** pta_db_record_ptr = nullptr;
const db_record_info_t* pta_db_record_info = nullptr;

pta_report_observer report_observer = nullptr;

}  // namespace

int pta_DllEntry() { return 1; }

int pta_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 38, 0x8000, 0x8000, "PTA");
  return 1;
}

int pta_qls_init(HWND, HWND, HINSTANCE) {
  pta_register_string_table();
  db_register_ptr_db_record_ptr(&pta_db_record_ptr);
  db_register_ptr_db_record_info(&pta_db_record_info);
  return 1;
}

void pta_set_report_observer(pta_report_observer observer) { report_observer = observer; }

void pta_msg(msg_id id, ...) {
  if (report_observer != nullptr) report_observer(id);
  va_list args;
  va_start(args, id);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // may jump back to the compile's catch point
}
