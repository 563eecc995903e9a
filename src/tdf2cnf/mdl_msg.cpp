// Reporting: counting errors, the fatal jump back to the compile driver,
// silence during silent back-annotation, located messages (a "Line n, File
// f:" prefix and a source location the Message Processor can jump to), the
// internal errors of violated invariants, and the list of the files a pass
// opened, which gives every source location its file id.

#include <cstdio>
#include <cstring>
#include <new>

#include "dbb/dbb.h"
#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "msgw/msg.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_msg.h"
#include "tdf2cnf/mdl_tree.h"

mdl_filename_rec* mdl_filename_list = nullptr;
mdl_file_id mdl_next_file_id = 0;

namespace {

constexpr int kLocatedTextSize = 400;  // composed located texts: 399 characters

// Carriers of located messages, by the kind of the message they carry.
constexpr msg_id kLocatedDebug = 0x441F00AC;
constexpr msg_id kLocatedWarning = 0x571F0077;
constexpr msg_id kLocatedError = 0x451F0006;
constexpr msg_id kLocatedFatal = 0x461F0002;
constexpr msg_id kLocatedInfo = 0x4D1F008E;

// Location kinds of the compiler message layer.
constexpr int kLocationTdfOfNode = 3;
constexpr int kLocationNamedFile = 5;

bool silent_back_annotation() { return mdl_semantic_mode == MDL_MODE_BACK_ANNOTATE && mdl_supress_clk; }

// Counts the message; a fatal one releases the compiler's memory first (or,
// in silent back-annotation, jumps back at once).
msg_type count_message(msg_id id) {
  const msg_type type = msg_get_msg_type(id);
  if (type == MSG_TYPE_ERROR || type == MSG_TYPE_FATAL) ++mdl_number_of_errors_reported;
  if (type == MSG_TYPE_INTERNAL) ++mdl_number_of_internal_errors;
  if (type == MSG_TYPE_FATAL) {
    if (silent_back_annotation()) throw mdl_catch_jump{1};
    mdl_clean_up();
  }
  return type;
}

// After the report: a fatal message jumps back, any other beats the heartbeat.
void finish_message(msg_id id, msg_type type, bool check) {
  if (check) mdp_check_errors(id);
  if (type == MSG_TYPE_FATAL) throw mdl_catch_jump{2};
  if (!mdl_supress_clk) mdl_advance_clock();
}

const char* source_file_name(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

// "Line n, File f:" and a line break; in batch mode a blank instead, so that
// the terminal and the text message file show each message on one line.
void compose_located(char* composed, mdl_location location, const char* text) {
  const char* separator = ge_in_command_line_mode() ? " " : "\n";
  std::snprintf(composed, kLocatedTextSize, "Line %d, File %s:%s", location.line,
                mdl_filename_of_id(location.file_id), separator);
  ge_strncat(composed, text, kLocatedTextSize);
}

}  // namespace

// --- Reporting ------------------------------------------------------------------------------

msg_id mdl_msg(msg_id id, ...) {
  const msg_type type = count_message(id);
  bool check = false;
  if (!mdl_supress_clk) {
    va_list args;
    va_start(args, id);
    check = eh_report_vmsg(id, args);
    va_end(args);
  }
  finish_message(id, type, check);
  return id;
}

void mdl_locate_msg_argptr(mdl_location location, msg_id id, va_list args) {
  const msg_type type = msg_get_msg_type(id);
  char composed[kLocatedTextSize] = "";
  if (!mdl_supress_clk) {
    mdl_locate(location);
    char text[kLocatedTextSize] = "";
    msg_vget_text_msg(0, text, sizeof text, id, args);
    compose_located(composed, location, text);
  }
  switch (type) {
    case MSG_TYPE_DEBUG:
      mdl_msg(kLocatedDebug, composed);
      break;
    case MSG_TYPE_WARNING:
      mdl_msg(kLocatedWarning, composed);
      break;
    case MSG_TYPE_ERROR:
      mdl_msg(kLocatedError, composed);
      break;
    case MSG_TYPE_FATAL:
      mdl_msg(kLocatedFatal, composed);
      break;
    case MSG_TYPE_INFO:
      mdl_msg(kLocatedInfo, composed);
      break;
    default:
      mdl_msg(MDL_MSG_INTERNAL_KIND, type);
      break;
  }
}

void mdl_locate_msg(mdl_location location, msg_id id, ...) {
  va_list args;
  va_start(args, id);
  try {
    mdl_locate_msg_argptr(location, id, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void mdl_lcf_locate_msg(int line, int column, int file_id, msg_id id, ...) {
  const mdl_location location{line, static_cast<std::uint8_t>(column), static_cast<mdl_file_id>(file_id)};
  va_list args;
  va_start(args, id);
  try {
    mdl_locate_msg_argptr(location, id, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

void mdl_locate(mdl_location location) {
  char path[1024 + 1] = "";
  dbb_construct_path(path, "", -1);
  if (path[0] == '\0') ge_strncpy(path, "|", sizeof path);
  if (location.file_id == 1 && mdl_semantic_mode == MDL_MODE_COMPILE) {
    eh_write_error_locations(kLocationTdfOfNode, path, location.line, location.column, nullptr);
  } else {
    eh_write_error_locations(kLocationNamedFile, path, location.line, location.column,
                             mdl_filename_of_id(location.file_id));
  }
}

void mdl_internal_error(const char* file, int line) {
  mdl_msg(MDL_MSG_INTERNAL_AT, source_file_name(file), line);
}

void mdl_check_failed(const char* condition, const char* file, int line) {
  mdl_msg(MDL_MSG_INTERNAL_CHECK, condition, source_file_name(file), line);
}

void mdl_unexpected_node(const mdl_tree* node, const char* file, int line) {
  const char* name = node != nullptr ? mdl_string_of_type(node->type) : nullptr;
  const mdl_location at = node != nullptr ? node->location : mdl_location{};
  mdl_msg(MDL_MSG_INTERNAL_NODE, name != nullptr ? name : "?", at.line, static_cast<int>(at.column),
          static_cast<int>(at.file_id), source_file_name(file), line);
}

// --- The file list ------------------------------------------------------------------------

void mdl_init_file_id() { mdl_next_file_id = 1; }

int mdl_add_to_filename_list(const char* path, int is_include) {
  const std::size_t length = std::strlen(path);
  void* memory = ::operator new(sizeof(mdl_filename_rec) + length + 1, std::nothrow);
  if (memory == nullptr) {
    mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    return 0;
  }
  auto* record = new (memory) mdl_filename_rec{};
  record->path = reinterpret_cast<char*>(record + 1);
  std::memcpy(record->path, path, length + 1);
  record->file_id = mdl_next_file_id++;
  record->is_include = is_include;
  record->next = mdl_filename_list;
  mdl_filename_list = record;
  return record->file_id;
}

const char* mdl_filename_of_id(int file_id) {
  const auto id = static_cast<mdl_file_id>(file_id);
  for (const mdl_filename_rec* r = mdl_filename_list; r != nullptr; r = r->next) {
    if (r->file_id == id) return r->path;
  }
  mdl_msg(MDL_MSG_INTERNAL_FILE_ID, static_cast<int>(id));
  return "";
}

mdl_filename_rec* mdl_get_next_include_file_rec(mdl_filename_rec* record) {
  mdl_filename_rec* r = record == nullptr ? mdl_filename_list : record->next;
  while (r != nullptr && !r->is_include) r = r->next;
  return r;
}

void mdl_clean_up_filename_list() {
  while (mdl_filename_list != nullptr) {
    mdl_filename_rec* next = mdl_filename_list->next;
    mdl_filename_list->~mdl_filename_rec();
    ::operator delete(mdl_filename_list);
    mdl_filename_list = next;
  }
}

void mdl_clean_up_error() { mdl_clean_up_filename_list(); }
