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

bool has_own_name(std::int32_t id) {
  char name[kNameSize];
  name[0] = '\0';
  db_get_name_and_netid_l_c(id, name, nullptr, nullptr);
  return name[0] != '\0';
}

bool is_buffer_to_pin(std::int32_t id) { return ps_is_type(id, DBRT_TRI) || ps_is_type(id, DBRT_OPNDRN); }

// The pin a tri-state or open-drain buffer drives (through soft buffers),
// one other than `other` where it drives several; 0 for none found.
std::int32_t pin_driven_by(std::int32_t buffer, std::int32_t other) {
  constexpr int kMostSteps = 64;
  std::int32_t found = 0;
  for (int type : {DBRT_BIDIR, DBRT_OUTPUT}) {
    for (std::int32_t pin = 0; (pin = db_find_next_record(pin, type)) != 0;) {
      std::int32_t s = ps_get_source(pin);
      for (int step = 0; s != 0 && step < kMostSteps; ++step) {
        const std::int32_t a = DB_ABS(s);
        if (a == buffer) {
          if (pin != other) return pin;
          found = pin;
          break;
        }
        if (!ps_is_type(a, DBRT_SOFT)) break;
        s = ps_get_source(a);
      }
    }
  }
  return found;
}

// The record whose name the design wrote for `id`: a node logic synthesis
// made names the node it was made from, and a tri-state or open-drain
// buffer of no name of its own (TRI(...) written in an equation) names the
// pin it drives (one other than `other`, the message's second record, where
// it drives several).  Others name themselves.
std::int32_t design_record(std::int32_t id, std::int32_t other) {
  constexpr int kMostSteps = 16;
  for (int step = 0; step < kMostSteps; ++step) {
    const int type = db_ptr(id)->type;
    const db_node* node = db_rec<db_node>(id);
    if ((type == DBRT_SOFT || type == DBRT_MCELL) && (node->h.flags & PS_SYNTHESIZED) &&
        node->synthesized_from >= DB_FIRST_ID && node->synthesized_from != id &&
        db_is_valid_record(node->synthesized_from)) {
      id = node->synthesized_from;
      continue;
    }
    if (is_buffer_to_pin(id) && !has_own_name(id)) {
      const std::int32_t pin = pin_driven_by(id, other);
      if (pin != 0) return pin;
    }
    break;
  }
  return id;
}

// The name a message shows for a signed id: the hierarchical name of the
// design's signal it stands for (its location goes with the message), VCC,
// GND or nothing.  `other` is the record the message names beside it.
void name_of(std::int32_t id, char* name, std::int32_t other = 0) {
  name[0] = '\0';
  if (id >= DB_FIRST_ID && db_is_valid_record(id)) {
    db_locate(id);
    db_get_hpath_of_primitive(name, design_record(id, DB_ABS(other)));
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
  name_of(a, first, b);
  name_of(b, second, a);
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
