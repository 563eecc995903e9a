// The partitioner as a module of the shell, and the message functions every
// part of the partitioner reports through: each sends one message through
// the compiler message layer and then advances the compile clock, so that
// long partitioning runs keep the windows alive.  Internal errors name the
// raising source unit and end the compile unless mpp_internal_to_debug
// turns them into debug text.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "mpp/mpp_internal.h"

HWND mpp_mdi_frame_window = nullptr;
HINSTANCE mpp_instance = nullptr;
int mpp_internal_to_debug = 0;
int mpp_error_set = 0;

namespace {

db_record** mpp_db_record_ptr = nullptr;
const db_record_info_t* mpp_db_record_info = nullptr;
mpp_report_observer observer = nullptr;
char vstring_buffer[EH_STRING_SIZE];
char debug_buffer[EH_STRING_SIZE];
int dump_counter = 0;
// While set, messages other than internal and fatal errors are neither
// shown nor counted and no location waits for them; the first error's text
// is kept (mpp_hold_messages).
bool holding = false;
std::string first_held_error;

constexpr int kAssignmentFileSource = 12;  // net source type of the assignment file
constexpr std::size_t kLocatedSize = 256;

// A message's text as the user reads it, its names' marks stripped.
std::string shown_text(msg_id id, va_list args) {
  char text[EH_STRING_SIZE] = "";
  va_list copy;
  va_copy(copy, args);
  eh_get_vstring(text, id, copy);
  va_end(copy);
  char shown[EH_STRING_SIZE] = "";
  msg_strip_msg_names(shown, text);
  return shown;
}

void observe(msg_id id, va_list args) {
  if (observer == nullptr) return;
  observer(id, shown_text(id, args).c_str());
}

// Reports through the layer; true when the message must now be counted
// (which may end the compile), after the caller has ended its list.
bool report(msg_id id, va_list args, int log) {
  const msg_type type = msg_type_of_letter(id);
  if (holding && type != MSG_TYPE_INTERNAL && type != MSG_TYPE_FATAL) {
    if (first_held_error.empty() && type == MSG_TYPE_ERROR) first_held_error = shown_text(id, args);
    return false;
  }
  observe(id, args);
  va_list copy;
  va_copy(copy, args);
  bool count = false;
  if (log) {
    eh_log_vmsg(1, id, copy);
  } else {
    count = eh_report_vmsg(id, copy);
  }
  va_end(copy);
  return count;
}

void finish(msg_id id, bool count) {
  if (count) mdp_check_errors(id);
  mdp_AdvanceClock();
}

// The ASSIGN entry's source line, its node name and the source type of that
// node; false when the node is not in the compiler's hierarchy.
struct record_location {
  int line = 0;
  int kind = 0;
  char name[1025] = "";
  char file[1025] = "";
};

bool locate_record(std::int32_t record, int location, record_location* out) {
  if (!mpp_is_type(record, DBRT_ASSIGN)) return false;
  const auto* a = db_rec<db_assign>(record);
  out->line = a->line_number;
  if (location >= 0 && location < a->cnt) out->line = db_tail<db_assign_entry>(a)[location].line_number;
  db_get_string(out->name, record, a->hierarchy);
  hrw_location found{};
  std::snprintf(found.node_path, sizeof found.node_path, "%s", out->name);
  const hrw_hnode_id tree = hrw_get_compiler_tree_id();
  if (tree == nullptr || !hrw_location_to_hpath(tree, &found)) return false;
  const char* design = ge_get_design_name();
  // The line is one of the assignment file; the node alone points into the
  // design file of its source type.
  out->kind = out->line >= 1 ? kAssignmentFileSource : found.kind;
  ge_get_src_path(out->file, design != nullptr ? design : "", ge_net_src_str(out->kind));
  return true;
}

void vlocated(msg_id kind_id, std::int32_t record, int location, msg_id id, va_list args) {
  char text[EH_STRING_SIZE] = "";
  va_list copy;
  va_copy(copy, args);
  eh_get_vstring(text, id, copy);
  va_end(copy);
  char located[EH_STRING_SIZE + 1100] = "";
  record_location where;
  locate_record(record, location, &where);
  if (where.line >= 1) {
    // The line is one of the project's assignment file, whatever the node.
    const char* design = ge_get_design_name();
    std::snprintf(located, sizeof located, "Line %d, File %s.acf:\n%s", where.line, design != nullptr ? design : "", text);
  } else {
    std::snprintf(located, sizeof located, "%s", text);
  }
  located[kLocatedSize] = '\0';
  if (kind_id == MPP_E_TEXT) {
    mpp_error(MPP_E_TEXT, located);
  } else {
    mpp_warning(MPP_W_TEXT, located);
  }
}

}  // namespace

int mpp_DllEntry() { return 1; }

int mpp_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 35, 0x8000, 0x8000, "mpp");
  return 1;
}

int mpp_qls_init(HWND frame, HWND, HINSTANCE instance) {
  mpp_register_string_table();
  mpp_mdi_frame_window = frame;
  mpp_instance = instance;
  db_register_ptr_db_record_ptr(&mpp_db_record_ptr);
  db_register_ptr_db_record_info(&mpp_db_record_info);
  mpp_register_dialogs(instance);
  mpp_register_status_dialog(instance);
  return 1;
}

void mpp_set_report_observer(mpp_report_observer o) { observer = o; }

void mpp_hold_messages(bool on) {
  holding = on;
  if (on) first_held_error.clear();
}

const std::string& mpp_first_held_error() { return first_held_error; }

#define MPP_REPORT(id, log)                  \
  do {                                       \
    va_list args;                            \
    va_start(args, id);                      \
    const bool count = report(id, args, log); \
    va_end(args);                            \
    finish(id, count);                       \
  } while (false)

void mpp_fatal(msg_id id, ...) { MPP_REPORT(id, 0); }
void mpp_warning(msg_id id, ...) { MPP_REPORT(id, 0); }
void mpp_info(msg_id id, ...) { MPP_REPORT(id, 0); }
void mpp_debug(msg_id id, ...) { MPP_REPORT(id, 0); }
void mpp_log_info(msg_id id, ...) { MPP_REPORT(id, 1); }

void mpp_error(msg_id id, ...) {
  mpp_error_set = 1;
  MPP_REPORT(id, 0);
}

#undef MPP_REPORT

void mpp_internal(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  if (mpp_internal_to_debug == 0) {
    const bool count = report(id, args, 0);
    va_end(args);
    finish(id, count);
    return;
  }
  char text[EH_STRING_SIZE] = "";
  va_list copy;
  va_copy(copy, args);
  eh_get_vstring(text, id, copy);
  va_end(copy);
  va_end(args);
  mpp_debug(MPP_D_TEXT, "(Internal): ");
  mpp_debug(MPP_A_TEXT, text);
}

char* mpp_get_vstring_v(msg_id id, va_list args) {
  vstring_buffer[0] = '\0';
  va_list copy;
  va_copy(copy, args);
  eh_get_vstring(vstring_buffer, id, copy);
  va_end(copy);
  return vstring_buffer;
}

char* mpp_get_vstring(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  mpp_get_vstring_v(id, args);
  va_end(args);
  return vstring_buffer;
}

char* mpp_debug_vmsg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(debug_buffer, sizeof debug_buffer, format, args);
  va_end(args);
  return debug_buffer;
}

void mpp_error_locate(std::int32_t record, int location, int, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  vlocated(MPP_E_TEXT, record, location, id, args);
  va_end(args);
}

void mpp_error_locate_keep(std::int32_t record, int location, int slot, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  char text[EH_STRING_SIZE];
  va_list copy;
  va_copy(copy, args);
  std::snprintf(text, sizeof text, "%s", mpp_get_vstring_v(id, copy));
  va_end(copy);
  vlocated(MPP_E_TEXT, record, location, id, args);
  va_end(args);
  mpp_keep_must_ignore(slot, text);
}

void mpp_warning_locate(std::int32_t record, int location, int, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  vlocated(MPP_W_TEXT, record, location, id, args);
  va_end(args);
}

void mpp_locate(std::int32_t record, int location) {
  if (holding) return;
  record_location where;
  if (!locate_record(record, location, &where)) return;
  if (where.line >= 1) {
    eh_write_error_locations(where.kind, nullptr, where.line, 0, where.file);
  } else {
    eh_write_error_locations(where.kind, where.name, 0, 0, where.file);
  }
}

void mpp_locate_rdf(std::int32_t rdf) {
  if (holding) return;
  const db_rdf* r = mpp_rdf(rdf);
  const std::int32_t primitive = r->reg_id != 0 ? r->reg_id : r->tri_id != 0 ? r->tri_id : r->pin_id;
  if (primitive != 0) db_locate(primitive);
}

void mpp_dump_database(const char* caption) {
  char path[32];
  std::snprintf(path, sizeof path, "MPP%02d.ddd", dump_counter++);
  const char* key = ge_get_cfg("mpp_dump_debug");
  if (key == nullptr || std::atoi(key) == 0) return;
  db_dump_database(path);
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "\n\n\n%s", caption);
    std::fclose(f);
  }
}
