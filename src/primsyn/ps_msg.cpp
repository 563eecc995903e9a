// Module entry points of primitive synthesis and its message routines.

#include <cstdarg>
#include <cstring>

#include "errhand/eh.h"
#include "primsyn/ps_internal.h"

namespace {

// The module's copies of the database's record-pointer and record-type
// tables, kept current by the database when the tables grow.
db_record** ps_db_record_ptr = nullptr;
const db_record_info_t* ps_db_record_info = nullptr;

ps_report_observer report_observer = nullptr;

constexpr int kNameSize = 1025;

// The name a message shows for a signed id: a record's hierarchical name
// (its location goes with the message), VCC, GND or nothing.
void name_of(std::int32_t id, char* name) {
  name[0] = '\0';
  if (id >= DB_FIRST_ID && db_is_valid_record(id)) {
    db_locate(id);
    db_get_hpath_of_primitive(name, id);
  } else if (id == DB_VCC_ID) {
    std::strcpy(name, "VCC");
  } else if (id == DB_GND_ID) {
    std::strcpy(name, "GND");
  }
}

bool is_error_kind(msg_id id) {
  char kind = msg_id_kind(id);
  return kind == 'E' || kind == 'F';
}

}  // namespace

int ps_DllEntry() { return 1; }

int ps_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 43, 32768, 32768, "PS");
  return 1;
}

int ps_qls_init(HWND, HWND, HINSTANCE) {
  ps_register_string_table();
  db_register_ptr_db_record_ptr(&ps_db_record_ptr);
  db_register_ptr_db_record_info(&ps_db_record_info);
  return 1;
}

void ps_set_report_observer(ps_report_observer observer) { report_observer = observer; }

void ps_locate_error(msg_id id, std::int32_t a, std::int32_t b) {
  char first[kNameSize];
  char second[kNameSize];
  name_of(a, first);
  name_of(b, second);
  if (is_error_kind(id)) ++ps_number_of_errors;
  if (report_observer != nullptr) report_observer(id);
  eh_msg(id, first, second);
}

void ps_locate_input_error(msg_id id, std::int32_t record, const char* input, const char* family) {
  char name[kNameSize];
  name_of(record, name);
  if (is_error_kind(id)) ++ps_number_of_errors;
  if (report_observer != nullptr) report_observer(id);
  eh_msg(id, input, name, family);
}

void ps_locate_size_error(msg_id id, std::int32_t record, const char* family, int needs, int has) {
  char name[kNameSize];
  name_of(record, name);
  if (is_error_kind(id)) ++ps_number_of_errors;
  if (report_observer != nullptr) report_observer(id);
  eh_msg(id, name, family, needs, has);
}

void ps_handle_error(msg_id id, ...) {
  if (report_observer != nullptr) report_observer(id);
  va_list args;
  va_start(args, id);
  bool count = eh_report_vmsg(id, args);
  va_end(args);
  if (count) mdp_check_errors(id);  // may jump back to the compile's catch point
}

void ps_print_debug(const char* text, int number, std::int32_t id) {
  char name[kNameSize];
  name_of(id, name);
  ps_handle_error(PS_D_DEBUG, text, number, name);
}
