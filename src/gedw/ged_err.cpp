// Error contexts: every failure of the drawing database formats a message
// for its status into the module-wide last message and resumes the caller at
// the catch point registered in the drawing's error instance.  The owner of
// the catch point shows the last message or handles the status itself.

#include <cstdio>
#include <cstring>
#include <vector>

#include "gedw/ged_internal.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"

namespace {

struct err_inst {
  std::int32_t editor_kind = 0;
  std::uint64_t catch_serial = 0;  // the registered catch point
  ged_io_id io = 0;
  std::uint16_t link = 0;
  ged_orcad_warning_proc orcad_warning = nullptr;
};

ged_inst_table<err_inst, GED_MEM_ERROR_INST> inst_list;

// The module-wide last message.
char last_msg[GED_LAST_MSG_SIZE];
msg_id last_msg_id = 0;
int last_msg_type = GED_CLASS_INTERNAL;

// Live catch points, innermost last.
std::vector<std::uint64_t> live_catch_points;
std::uint64_t next_serial = 1;

constexpr int kModule = 48;            // this module's messages
constexpr int kSymbolEditorModule = 46;  // boxes of symbol-editor drawings
constexpr msg_id kOutOfMemory = 0x53300036;  // S 48/54

struct status_message {
  ged_status status;
  int cls;
  char kind;
  int number;
};

// Every status with its class and its message of module 48.
constexpr status_message kStatusMessages[] = {
    {1, 3, 'Q', 11},  {2, 4, 'C', 12},  {3, 3, 'Q', 13},  {4, 4, 'C', 14},  {5, 4, 'C', 15},
    {6, 4, 'C', 16},  {7, 5, 'P', 17},  {8, 7, 'Y', 18},  {9, 7, 'Y', 19},  {10, 1, 'S', 23},
    {11, 1, 'S', 24}, {12, 1, 'S', 25}, {13, 1, 'S', 26}, {14, 2, 'H', 31}, {15, 1, 'S', 32},
    {16, 2, 'H', 33}, {17, 1, 'S', 34}, {18, 1, 'S', 35}, {19, 1, 'S', 36}, {20, 1, 'S', 37},
    {21, 1, 'S', 38}, {22, 1, 'S', 39}, {23, 1, 'S', 40}, {24, 1, 'H', 41}, {25, 1, 'S', 42},
    {26, 1, 'S', 43}, {27, 1, 'S', 44}, {28, 1, 'S', 45}, {29, 1, 'S', 46}, {30, 1, 'S', 47},
    {31, 1, 'S', 48}, {32, 1, 'S', 50}, {33, 1, 'S', 51}, {34, 1, 'S', 52}, {35, 1, 'S', 53},
    {37, 1, 'S', 54}, {46, 1, 'S', 55}, {47, 1, 'S', 56}, {48, 1, 'S', 57}, {49, 1, 'S', 58},
    {50, 1, 'S', 59}, {51, 1, 'S', 30}, {52, 3, 'Q', 20}, {53, 4, 'C', 21}, {54, 1, 'S', 49},
    {55, 3, 'Q', 22}, {GED_ST_NOT_AVAILABLE, 1, 'S', 65}, {GED_ST_OUT_OF_RANGE, 1, 'S', 66},
    {GED_ST_NOT_BUILT_COMMAND, 1, 'S', 67},
};

// Kind letter and message number of the box of each class.
constexpr char kBoxKinds[8] = {'I', 'S', 'H', 'Q', 'C', 'P', 'N', 'Y'};
constexpr int kBoxNumbers[8] = {2, 3, 4, 5, 6, 7, 8, 9};

err_inst* find_inst(ged_err_id id) { return id != 0 ? &inst_list.at(id) : nullptr; }

// The last message keeps the readable text only, without the catalogue's
// hidden help name.
void strip_hidden() {
  char text[GED_LAST_MSG_SIZE];
  msg_strip_msg_names(text, last_msg);
  std::memcpy(last_msg, text, sizeof last_msg);
}

void store_text(msg_id id, std::va_list args) {
  last_msg_id = id;
  if (msg_vget_text_msg(0, last_msg, GED_LAST_MSG_SIZE, id, args) == 2)
    std::snprintf(last_msg, sizeof last_msg, "Drawing database message %c %d/%d", msg_id_kind(id), msg_id_module(id),
                  msg_id_number(id));
  strip_hidden();
}

void store_status_text(ged_status status, ...) {
  std::va_list args;
  va_start(args, status);
  ged_u_err_set_last_msg(status, args);
  va_end(args);
}

// Internal-error message number of a status raised by ged_u_err_must.
int internal_number(ged_status status) {
  switch (status) {
    case GED_ST_INTERNAL_COMMAND: return 60;
    case GED_ST_INTERNAL_DISPLAY: return 61;
    case GED_ST_INTERNAL_EDIT: return 62;
    case GED_ST_INTERNAL_DB: return 64;
    default: return 63;
  }
}

// Shows a failure nobody can catch where it was aimed, then hands it to the
// nearest live catch point (the frame that registered the instance's catch
// point has returned, or none was ever registered).
[[noreturn]] void unhandled(ged_err_id id, ged_status status) {
  ged_u_err_display_last_msg(id);
  throw ged_failure(status, 0, true);
}

// Resumes at the instance's catch point with the status.
[[noreturn]] void resume(ged_err_id id, ged_status status) {
  err_inst* inst = find_inst(id);
  if (inst != nullptr) {
    if (inst->io != 0) ged_u_io_abandon_writes(inst->io);
    if (ged_catch_point_is_live(inst->catch_serial)) throw ged_failure(status, inst->catch_serial, false);
  }
  unhandled(id, status);
}

}  // namespace

// --- Catch points -------------------------------------------------------------------------

const char* ged_failure::what() const noexcept { return "drawing database failure"; }

ged_catch_point::ged_catch_point() : serial_(next_serial++) { live_catch_points.push_back(serial_); }

ged_catch_point::~ged_catch_point() {
  for (auto it = live_catch_points.end(); it != live_catch_points.begin();) {
    if (*--it == serial_) {
      live_catch_points.erase(it);
      break;
    }
  }
}

ged_status ged_catch_point::take(const ged_failure& failure) const {
  if (failure.target() != 0 && failure.target() != serial_) throw failure;
  return failure.status();
}

bool ged_catch_point_is_live(std::uint64_t serial) {
  if (serial == 0) return false;
  for (std::uint64_t s : live_catch_points)
    if (s == serial) return true;
  return false;
}

// --- Error instances ----------------------------------------------------------------------

void ged_u_err_init() { inst_list.clear(); }
void ged_u_err_end() {}

ged_err_id ged_u_err_create_inst(int editor_kind) {
  ged_err_id id = inst_list.create();
  inst_list.at(id).editor_kind = editor_kind;
  return id;
}

void ged_u_err_delete_inst(ged_err_id id) { inst_list.release(id); }
void ged_u_err_set_io_inst_id(ged_err_id id, ged_io_id io) { inst_list.at(id).io = io; }

void ged_u_err_set_catch_buf(ged_err_id id, const ged_catch_point& point) {
  inst_list.at(id).catch_serial = point.serial();
}

std::uint64_t ged_u_err_get_catch_serial(ged_err_id id) { return id != 0 ? inst_list.at(id).catch_serial : 0; }
void ged_u_err_set_catch_serial(ged_err_id id, std::uint64_t serial) {
  if (id != 0) inst_list.at(id).catch_serial = serial;
}

int ged_u_err_get_editor_kind(ged_err_id id) { return id != 0 ? inst_list.at(id).editor_kind : 0; }

// --- Raising ------------------------------------------------------------------------------

bool ged_u_err_is_file_status(ged_status status) {
  return (status >= GED_ST_FILE_OPEN && status <= GED_ST_FILE_WRITE) || status == GED_ST_NOT_AVAILABLE ||
         status == GED_ST_OUT_OF_RANGE;
}

void ged_u_err_haveto(ged_err_id id, bool condition, ged_status status, ...) {
  if (condition) return;
  std::va_list args;
  va_start(args, status);
  if (ged_u_err_is_file_status(status)) {
    int channel = va_arg(args, int);
    err_inst* inst = find_inst(id);
    ged_io_id io = inst != nullptr ? inst->io : 0;
    bool known = io != 0 && channel >= 0 && channel < GED_IO_CHANNELS;
    store_status_text(status, known ? ged_u_io_get_file_name(io, channel) : "");
    if (known) {
      ged_u_io_abandon_writes(io);
      ged_u_io_close_file(io, channel);
    }
  } else {
    ged_u_err_set_last_msg(status, args);
  }
  va_end(args);
  resume(id, status);
}

void ged_u_err_must_fail(ged_err_id id, ged_status status, const char* where) {
  last_msg_type = GED_CLASS_INTERNAL;
  ged_register_string_table();
  msg_id message = msg_make_id('I', kModule, internal_number(status));
  last_msg_id = message;
  if (msg_get_text_msg(0, last_msg, GED_LAST_MSG_SIZE, message, where != nullptr ? where : "") == 2)
    std::snprintf(last_msg, sizeof last_msg, "Internal error in the drawing database: %s", where);
  strip_hidden();
  resume(id, status);
}

// --- Messages -----------------------------------------------------------------------------

ged_status ged_u_err_set_last_msg(ged_status status, std::va_list args) {
  ged_register_string_table();
  int cls = GED_CLASS_INTERNAL;
  msg_id message = msg_make_id('I', kModule, 63);
  for (const status_message& m : kStatusMessages) {
    if (m.status == status) {
      cls = m.cls;
      message = msg_make_id(m.kind, kModule, m.number);
      break;
    }
  }
  last_msg_type = cls;
  store_text(message, args);
  return status;
}

const char* ged_u_err_make_msg(ged_status status, ...) {
  std::va_list args;
  va_start(args, status);
  ged_u_err_set_last_msg(status, args);
  va_end(args);
  return last_msg;
}

int ged_u_err_display_last_msg(ged_err_id id) {
  if (last_msg_id == kOutOfMemory) {
    ge_out_of_memory_or_resources();
    return 0;
  }
  int cls = (last_msg_type >= 0 && last_msg_type < 8) ? last_msg_type : GED_CLASS_INTERNAL;
  // A symbol-editor drawing uses the symbol editor's boxes; until that module
  // is built in, its boxes are this module's.
  int module = kModule;
  if (ged_u_err_get_editor_kind(id) != 0 && ge_module_is_built_in("sed")) module = kSymbolEditorModule;
  ged_register_string_table();
  return msg_msg(0, msg_make_id(kBoxKinds[cls], module, kBoxNumbers[cls]), last_msg);
}

int ged_u_err_ask_user(ged_err_id id, ged_status status, ...) {
  std::va_list args;
  va_start(args, status);
  ged_u_err_set_last_msg(status, args);
  va_end(args);
  return ged_u_err_display_last_msg(id);
}

void ged_u_err_set_orcad_warning(ged_err_id id, ged_orcad_warning_proc callback) {
  inst_list.at(id).orcad_warning = callback;
}

void ged_u_err_call_orcad_warning(ged_err_id id, ged_status code, ...) {
  err_inst* inst = find_inst(id);
  ged_u_err_must(id, inst != nullptr && inst->orcad_warning != nullptr, GED_ST_INTERNAL_UTIL,
                 "ged_u_err_call_orcad_warning: no warning callback");
  int number = code == GED_ST_ORCAD_GRAPHICS ? 27 : code == GED_ST_ORCAD_SORT ? 28 : code == GED_ST_ORCAD_LIBRARY ? 29 : 0;
  ged_u_err_must(id, number != 0, GED_ST_INTERNAL_UTIL, "ged_u_err_call_orcad_warning: unknown warning");
  ged_register_string_table();
  char text[GED_LAST_MSG_SIZE];
  std::va_list args;
  va_start(args, code);
  if (msg_vget_text_msg(0, text, sizeof text, msg_make_id('W', kModule, number), args) == 2) text[0] = '\0';
  va_end(args);
  char shown[GED_LAST_MSG_SIZE];
  inst->orcad_warning(msg_strip_msg_names(shown, text));
}

const char* ged_u_err_last_msg() { return last_msg; }
msg_id ged_u_err_last_msg_id() { return last_msg_id; }
int ged_u_err_last_msg_type() { return last_msg_type; }
