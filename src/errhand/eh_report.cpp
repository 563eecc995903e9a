// The compiler message layer: reporting on the compiler's handle, locations
// of the next message, and the message log of the current compile.

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "errhand/eh.h"
#include "errhand/eh_hold.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "msgw/msg_held.h"

namespace {

eh_error_counter error_counter = nullptr;

msg_handle module_id_for_errors = 0;
eh_msg_log_entry* eh_first_message_log = nullptr;
eh_msg_log_entry* eh_last_message_log = nullptr;
// The texts shown since the log was last freed, for the repeat filter (a
// hash set: every debug line of a fit passes through it).
std::unordered_set<std::string> shown_texts;
bool repeat_filter = false;

const char* log_prefix(msg_type type) {
  switch (type) {
    case MSG_TYPE_WARNING: return "Warning: ";
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL: return "Error: ";
    case MSG_TYPE_INFO: return "Info: ";
    case MSG_TYPE_DRC_WARNING: return "Vetter Warning: ";
    default: return "";
  }
}

void add_text_to_log(msg_id id, const char* text);

void add_msg_to_log(msg_id id, va_list args) {
  char text[EH_STRING_SIZE] = "";
  eh_get_vstring(text, id, args);
  add_text_to_log(id, text);
}

bool logged_kind(msg_id id) {
  msg_type type = msg_type_of_letter(id);
  return type == MSG_TYPE_WARNING || type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL ||
         type == MSG_TYPE_DRC_WARNING;
}

// Whether a message of this id and text was shown already and is to be
// dropped (the repeat filter on); otherwise its text is kept as shown.
bool text_shown_before(msg_id id, std::string_view text) {
  std::string key = log_prefix(msg_type_of_letter(id));
  key += text;
  if (repeat_filter && shown_texts.count(key) != 0) return true;
  shown_texts.insert(std::move(key));
  return false;
}

bool shown_before(msg_id id, va_list args) {
  char text[EH_STRING_SIZE] = "";
  eh_get_vstring(text, id, args);
  return text_shown_before(id, text);
}

// A message held back: its id, its text as formatted (hidden segments
// included), whether it is logged, and the locations that waited for it.
struct held_message {
  msg_id id;
  std::string text;
  bool log;
  msg_pending_locations locations;
};
bool holding = false;
std::vector<held_message> held;

bool held_kind(msg_id id) {
  const msg_type type = msg_type_of_letter(id);
  return type == MSG_TYPE_WARNING || type == MSG_TYPE_ERROR || type == MSG_TYPE_INFO ||
         type == MSG_TYPE_DRC_WARNING;
}

void hold(bool log, msg_id id, va_list args) {
  char text[MSG_TEXT_SIZE] = "";
  va_list copy;
  va_copy(copy, args);
  msg_vget_text_msg(module_id_for_errors, text, sizeof text, id, copy);
  va_end(copy);
  held.push_back({id, text, log, msg_take_pending_locations(module_id_for_errors)});
}

void add_text_to_log(msg_id id, const char* text) {
  auto* entry = static_cast<eh_msg_log_entry*>(ge_alloc(sizeof(eh_msg_log_entry)));
  if (entry == nullptr) return;
  char stripped[EH_STRING_SIZE];
  msg_strip_msg_names(stripped, text);
  const char* prefix = log_prefix(msg_type_of_letter(id));
  std::size_t size = std::strlen(prefix) + std::strlen(stripped) + 1;
  entry->text = static_cast<char*>(ge_alloc(size));
  if (entry->text == nullptr) {
    ge_free_alloc_ptr(&entry);
    return;
  }
  ge_strncpy(entry->text, prefix, static_cast<unsigned>(size));
  ge_strncat(entry->text, stripped, static_cast<unsigned>(size));
  if (eh_last_message_log != nullptr) {
    eh_last_message_log->next = entry;
  } else {
    eh_first_message_log = entry;
  }
  eh_last_message_log = entry;
}

// Shows the messages held, in order, as they would have been shown when
// reported: the repeat filter sees them now, and each is counted.  The
// locations waiting for a later message wait on.
void show_held() {
  holding = false;
  if (held.empty()) return;
  std::vector<held_message> shown;
  shown.swap(held);
  const msg_pending_locations waiting = msg_take_pending_locations(module_id_for_errors);
  for (held_message& m : shown) {
    msg_put_pending_locations(module_id_for_errors, m.locations);
    // The filter's key is the text eh_get_vstring gives, cut as it cuts.
    if (text_shown_before(m.id, std::string_view(m.text).substr(0, EH_STRING_SIZE - 1))) {
      msg_free_last_locations(module_id_for_errors);
      continue;
    }
    msg_post_text(module_id_for_errors, m.id, m.text.c_str());
    if (m.log) {
      char cut[EH_STRING_SIZE];
      ge_strncpy(cut, m.text.c_str(), sizeof cut);
      add_text_to_log(m.id, cut);
    }
    mdp_check_errors(m.id);
  }
  msg_put_pending_locations(module_id_for_errors, waiting);
}

// Reports and logs; true when compiler control should now count the message.
bool report_and_log(bool log, msg_id id, va_list args) {
  if (module_id_for_errors == 0) return false;
  if (holding && held_kind(id)) {
    hold(log, id, args);
    return false;
  }
  // An internal or fatal error (which stops the compile), or a box, comes
  // after what was held, and ends the hold.
  if (holding && msg_type_of_letter(id) != MSG_TYPE_DEBUG) show_held();
  va_list seen;
  va_copy(seen, args);
  const bool repeated = shown_before(id, seen);
  va_end(seen);
  if (repeated) {
    msg_free_last_locations(module_id_for_errors);
    return false;
  }
  va_list shown;
  va_copy(shown, args);
  msg_vmsg(module_id_for_errors, id, shown);
  va_end(shown);
  if (log) add_msg_to_log(id, args);
  return module_id_for_errors != 0;
}

// The general library's internal errors go through this layer while it has
// a handle to show them on.
int report_for_library(msg_id id, va_list args) {
  if (eh_get_module_id_for_errors() == 0) return -1;
  return eh_report_vmsg(id, args) ? 1 : 0;
}

// The message module finds this layer's texts from its first lookup on.
[[maybe_unused]] const bool kTextsRegistered = (msg_add_string_table_registration(eh_register_string_table), true);

}  // namespace

// --- The general library's internal errors ------------------------------------------------

void eh_plug_into_library() {
  ge_set_compiler_reporter({report_for_library, [](msg_id id) { return mdp_check_errors(id); }});
}

namespace {

// From the program's start on.
[[maybe_unused]] const bool kPluggedIntoLibrary = (eh_plug_into_library(), true);

}  // namespace

// --- Error hook ----------------------------------------------------------------------------

eh_error_counter eh_set_error_counter(eh_error_counter counter) {
  return std::exchange(error_counter, counter);
}

msg_id mdp_check_errors(msg_id id) { return error_counter != nullptr ? error_counter(id) : id; }

// --- Module entry --------------------------------------------------------------------------

int eh_DllEntry() { return 1; }

int eh_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 30, 0x8000, 0x8000, "eh");
  return 1;
}

int eh_qls_init(HWND, HWND, HINSTANCE) {
  eh_free_msg_log();
  eh_register_string_table();
  return 1;
}

int eh_qls_exit() {
  eh_free_msg_log();
  return 1;
}

int eh_init(int value) { return value; }
int eh_close_files(int value) { return value; }

// --- Handle ------------------------------------------------------------------------------------

msg_handle eh_set_module_id_for_errors(msg_handle handle) {
  module_id_for_errors = handle;
  return handle;
}

msg_handle eh_get_module_id_for_errors() { return module_id_for_errors; }

// --- Reporting -----------------------------------------------------------------------------------

void eh_vmsg(msg_id id, va_list args) {
  if (report_and_log(logged_kind(id), id, args)) mdp_check_errors(id);
}

bool eh_report_vmsg(msg_id id, va_list args) { return report_and_log(logged_kind(id), id, args); }

void eh_log_vmsg(int log, msg_id id, va_list args) {
  if (report_and_log(log != 0, id, args)) mdp_check_errors(id);
}

// The variadic forms end their argument list before compiler control may
// jump back to its catch point.
void eh_msg(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  bool count = report_and_log(logged_kind(id), id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void eh_ext_msg(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  bool count = report_and_log(logged_kind(id), id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

void eh_log_msg(int log, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  bool count = report_and_log(log != 0, id, args);
  va_end(args);
  if (count) mdp_check_errors(id);
}

char* eh_get_vstring(char* buffer, msg_id id, va_list args) {
  if (module_id_for_errors == 0) return buffer;
  va_list copy;
  va_copy(copy, args);
  msg_vget_text_msg(module_id_for_errors, buffer, EH_STRING_SIZE, id, copy);
  va_end(copy);
  return buffer;
}

char* eh_get_last_error(char* buffer, int size) {
  msg_get_last_error(module_id_for_errors, buffer, size);
  return buffer;
}

// --- Locations ---------------------------------------------------------------------------------------

int eh_add_location(const msg_location* location) {
  if (module_id_for_errors == 0) return 0;
  return msg_add_location(module_id_for_errors, location);
}

void eh_drop_locations() {
  if (module_id_for_errors != 0) msg_free_last_locations(module_id_for_errors);
}

int eh_write_node_error_locations(int kind, const char* node_path, const char* node_name, int line,
                                  int column, const char* file) {
  // With no message module to take it, the location is dropped: it is not
  // built (the cleared record alone is several kilobytes, and a check that
  // locates every record it warns about calls this many times a run).
  if (module_id_for_errors == 0) return 0;
  msg_location location;
  msg_clear_location(&location);
  location.kind = kind;
  location.line = line;
  location.column = static_cast<std::int16_t>(column);
  ge_strncpy(location.node_path, node_path, sizeof location.node_path);
  ge_strncpy(location.file, file, sizeof location.file);
  ge_strncpy(location.node_name, node_name, sizeof location.node_name);
  return msg_add_location(module_id_for_errors, &location);
}

int eh_write_error_locations(int kind, const char* node_path, int line, int column, const char* file) {
  return eh_write_node_error_locations(kind, node_path, nullptr, line, column, file);
}

// --- Log ---------------------------------------------------------------------------------------------------

eh_msg_log_entry* eh_get_msg_log() { return eh_first_message_log; }

void eh_free_msg_log() {
  while (eh_first_message_log != nullptr) {
    eh_msg_log_entry* next = eh_first_message_log->next;
    ge_free_alloc_ptr(&eh_first_message_log->text);
    ge_free_alloc_ptr(&eh_first_message_log);
    eh_first_message_log = next;
  }
  eh_last_message_log = nullptr;
  shown_texts.clear();
}

void eh_set_repeat_filter(bool on) { repeat_filter = on; }

// --- Messages held back ------------------------------------------------------------------------

void eh_hold_messages() { holding = true; }

void eh_release_held_messages() { show_held(); }

void eh_drop_held_messages() {
  holding = false;
  for (held_message& m : held) msg_free_location_list(&m.locations.first);
  held.clear();
}

bool eh_holding_messages() { return holding; }
