// Module entry points of the state machine processor, its message routine,
// settings and work budget.

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "logsyn/ls.h"
#include "state/smp.h"
#include "state/smp_internal.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** smp_db_record_ptr = nullptr;
const db_record_info_t* smp_db_record_info = nullptr;

smp_report_observer report_observer = nullptr;

bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

}  // namespace

int smp_report_errors = 1;
int smp_clock_timer = 0;

int smp_DllEntry() { return 1; }

int smp_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 29, 32768, 32768, "smp");
  return 1;
}

int smp_qls_init(HWND, HWND, HINSTANCE) {
  smp_register_string_table();
  db_register_ptr_db_record_ptr(&smp_db_record_ptr);
  db_register_ptr_db_record_info(&smp_db_record_info);
  return 1;
}

void smp_set_report_observer(smp_report_observer observer) { report_observer = observer; }

msg_id smp_msg(msg_id id, ...) {
  bool issued = smp_report_errors == 1;
  if (report_observer != nullptr) report_observer(id, issued);
  if (!issued) return id;
  va_list args;
  va_start(args, id);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // may jump back to the compile's catch point
  return id;
}

int smp_set_report_errors(int flag) { return smp_report_errors = flag; }
int smp_get_report_errors() { return smp_report_errors; }

int smp_cfg_is_on(const char* name, int fallback) {
  const char* value = ge_get_prj_cfg(name);
  if (value == nullptr) return fallback;
  for (const char* on : {"ON", "1", "TRUE"})
    if (equal_ignoring_case(value, on)) return 1;
  return 0;
}

void smp_advance_clock() {
  smp_clock_timer = 1000;
  mdp_AdvanceClock();
}

void smp_spend(int units) {
  smp_clock_timer -= units;
  if (smp_clock_timer < 0) smp_advance_clock();
}

void smp_init() {
  ls_begin_expr();
  ls_set_report_errors(1);
}
