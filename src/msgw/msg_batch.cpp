// Batch-mode output: every message is printed, copied to the project's
// message text file (.mtf) and kept in a collection per module that the
// batch driver saves into the project's message file after each command.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "mw/mw_file.h"

namespace {

std::FILE* mtf_file = nullptr;
bool mtf_open_tried = false;  // msg_open_mtf ran since the last close
std::FILE* cef_file = nullptr;

struct ListDeleter {
  void operator()(msg_error_struct* list) const { msg_free_error_structure(list, 1); }
};
using ListPtr = std::unique_ptr<msg_error_struct, ListDeleter>;

// The collections of the batch run, one per module number, in the order the
// modules first reported.  Exists from msg_cmdln_create_error_struct on.
bool collecting = false;
std::vector<ListPtr> collections;
char collection_path[MSG_LIST_PATH_SIZE];  // the message file they are saved to
bool regtest_path = false;                 // collection_path is the regression file
int last_module = 0;

msg_error_struct* collection_of(const msg_handle_record* record, msg_handle handle) {
  for (ListPtr& list : collections) {
    if (list->module == record->module) return list.get();
  }
  auto* list = static_cast<msg_error_struct*>(msg_alloc(sizeof(msg_error_struct)));
  if (list == nullptr) return nullptr;
  list->handle = handle;
  list->module = record->module;
  ge_strncpy(list->title, record->title, sizeof list->title);
  // The messages of a run belong to the project current when it started.
  if (regtest_path || !msg_project_file(list->path, GE_FT_MMF)) {
    ge_strncpy(list->path, collection_path, sizeof list->path);
  }
  collections.emplace_back(list);
  return list;
}

bool design_is_untitled() {
  const char* design = ge_get_design_name();
  return design == nullptr || design[0] == '\0' || ge_is_untitled_name(design);
}

void write_text_header(std::FILE* file) {
  char date[16], time[16];
  msg_date_time(date, time);
  std::fprintf(file, "%% %s %s   Date: %s %s %%\n\n", MSG_PROGRAM_NAME, msg_version_text(false), date,
               time);
}

void open_regtest_stream() {
  char path[1024];
  if (design_is_untitled() || !msg_project_file_ext(path, ".cef")) return;
  ge_strncpy(collection_path, path, sizeof collection_path);
  regtest_path = true;
  for (ListPtr& list : collections) ge_strncpy(list->path, path, sizeof list->path);
  cef_file = std::fopen(path, "w+");
  if (cef_file != nullptr) write_text_header(cef_file);
}

void emit(std::FILE* file, const char* text) {
  if (file == nullptr) return;
  std::fputs(text, file);
  std::fflush(file);
}

// The printed form of a message: prefix, location and text, or the
// internal-error text.
void compose_printed(char* out, std::size_t size, const char* text, msg_type type,
                     const std::string& location) {
  if (type == MSG_TYPE_INTERNAL) {
    char prefix[MSG_TEXT_SIZE];
    msg_get_prefix(prefix, text);
    msg_compose_internal_text(out, size, prefix, text);
  } else if (const char* prefix = msg_type_prefix(type)) {
    std::snprintf(out, size, "%s%s%s", prefix, location.c_str(), text);
  } else {
    std::snprintf(out, size, "%s%s", location.c_str(), text);
  }
}

msg_location_file_namer location_file_namer = nullptr;

// Whether a shown text starts with "Line <digits>, File ".
bool names_its_line(const char* shown) {
  if (std::strncmp(shown, "Line ", 5) != 0) return false;
  const char* p = shown + 5;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  return std::strncmp(p, ", File ", 7) == 0;
}

// Whether a location's kind (its net source type) is a text file whose
// lines its line counts: the text design files, the assignment file and a
// plain text file.
bool is_text_source(int kind) {
  switch (kind) {
    case MSG_SRC_ODF:
    case MSG_SRC_TDF:
    case MSG_SRC_NIF:
    case MSG_SRC_TEXT:
    case MSG_SRC_EDIF:
    case MSG_SRC_SMF:
    case MSG_SRC_XNF:
    case MSG_SRC_VHDL:
    case MSG_SRC_ACF:
      return true;
    default:
      return false;
  }
}

// A text that names its line itself ("Line n, File f:" and a line break,
// as the netlist readers' and the partitioner's located messages are
// written for the window) is printed on one line, the break a blank, as
// the compilers print theirs in batch mode.
void join_located_line(char* text) {
  if (!names_its_line(text)) return;
  char* end = std::strchr(text, '\n');
  if (end != nullptr && end > text && end[-1] == ':') *end = ' ';
}

// The file of a location: its own, else the namer's; empty for none.
std::string location_file(const msg_location& location) {
  if (location.file[0] != '\0') return location.file;
  char file[MSG_LOC_FILE_SIZE] = "";
  if (location_file_namer != nullptr && location_file_namer(location, file, sizeof file) && file[0] != '\0')
    return file;
  return {};
}

// The printed location of the message the handle is about to record, from
// the locations pending on it.
std::string pending_location(msg_handle handle, const char* text) {
  const msg_handle_record* record = msg_get_handle_record(handle);
  return record != nullptr ? msg_printed_location(record->first_pending, text) : std::string();
}

int batch_answer(msg_type type, int recorded) {
  switch (type) {
    case MSG_TYPE_QUESTION: return MSG_ANSWER_OK;
    case MSG_TYPE_CANCEL: return MSG_ANSWER_CANCEL;
    case MSG_TYPE_NEGATIVE: return MSG_ANSWER_NO;
    case MSG_TYPE_YESNO: return MSG_ANSWER_YES;
    case MSG_TYPE_DEBUG:
    case MSG_TYPE_WARNING:
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL:
    case MSG_TYPE_INFO:
    case MSG_TYPE_DRC_WARNING:
    case MSG_TYPE_APPEND: return recorded;
    default: return MSG_ANSWER_NOTHING;
  }
}

bool is_window_kind(msg_type type) {
  return type == MSG_TYPE_DEBUG || type == MSG_TYPE_WARNING || type == MSG_TYPE_ERROR ||
         type == MSG_TYPE_FATAL || type == MSG_TYPE_INFO || type == MSG_TYPE_DRC_WARNING;
}

}  // namespace

// --- Project files ---------------------------------------------------------------------------

bool msg_project_file_ext(char* out, const char* ext) {
  const char* design = ge_get_design_name();
  if (design == nullptr || design[0] == '\0') return false;
  ge_get_src_path(out, design, ext);
  return true;
}

bool msg_project_file(char* out, int file_type) {
  const char* ext = ge_get_file_ext(file_type);
  return ext != nullptr && msg_project_file_ext(out, ext);
}

// --- Reporting in batch mode ---------------------------------------------------------------------

msg_location_file_namer msg_set_location_file_namer(msg_location_file_namer namer) {
  const msg_location_file_namer before = location_file_namer;
  location_file_namer = namer;
  return before;
}

std::string msg_printed_location(const msg_location_node* locations, const char* text) {
  if (locations == nullptr) return {};
  char shown[MSG_TEXT_SIZE];
  msg_strip_msg_names(shown, text);
  if (names_its_line(shown)) return {};
  const msg_location_node* node = locations;
  do {
    msg_location location{};
    msg_expand_location(&node->location, &location);
    if (location.line >= 1 && is_text_source(location.kind)) {
      // A text that names the file already says where it is (the vector
      // file's "File 'f', line n:").
      if (const std::string file = location_file(location); !file.empty())
        return std::strstr(shown, file.c_str()) != nullptr
                   ? std::string()
                   : "Line " + std::to_string(location.line) + ", File " + file + ": ";
    }
    node = node->next;
  } while (node != nullptr && node != locations);
  return {};
}

int msg_cmdln_display(msg_handle handle, const char* text, msg_type type) {
  int recorded = 0;
  std::string location;
  if (is_window_kind(type)) {
    location = pending_location(handle, text);
    recorded = msg_cmdln_add_error_msg(handle, text, type);
  }
  char printed[MSG_TEXT_SIZE + 2048];
  compose_printed(printed, sizeof printed - 1, text, type, location);
  if (mtf_file == nullptr && !mtf_open_tried) {
    if (!design_is_untitled()) msg_open_mtf(ge_get_design_name());
    msg_close_regtest_stream();
  }
  if (msg_regtest_on && cef_file == nullptr) open_regtest_stream();
  char shown[sizeof printed];
  msg_strip_msg_names(shown, printed);
  const char* prefix = type != MSG_TYPE_INTERNAL ? msg_type_prefix(type) : nullptr;
  join_located_line(shown + (prefix != nullptr ? std::strlen(prefix) : 0));
  std::size_t length = std::strlen(shown);
  if (length < MSG_TEXT_SIZE && (length == 0 || shown[length - 1] != '\n')) std::strcat(shown, "\n");
  std::fputs(shown, stdout);
  std::fflush(stdout);
  emit(mtf_file, shown);
  emit(cef_file, shown);
  if (type == MSG_TYPE_INTERNAL && !msg_suppress_internal) {
    msg_close_regtest_stream();
    std::exit(1);
  }
  return batch_answer(type, recorded);
}

void msg_close_regtest_stream() {
  if (cef_file != nullptr) std::fclose(cef_file);
  cef_file = nullptr;
}

// --- The message text file --------------------------------------------------------------------

namespace {

// A new, empty message text file at path: written as "<path>.tmp" and
// renamed over path, so that the old file is let go on a thread of its own
// instead of being emptied.  Emptying a file whose last bytes the system is
// still writing out waits for the disk; a new file does not.  Null when the
// temporary file cannot be made or renamed (path is then as it was).
std::FILE* replace_with_empty(const char* path) {
  char temp[1024 + 8];
  std::snprintf(temp, sizeof temp, "%s.tmp", path);
  std::FILE* file = std::fopen(temp, "w+");
  if (file == nullptr) return nullptr;
  if (mw_replace_file(temp, path) == 0) return file;
  std::fclose(file);
  std::remove(temp);
  return nullptr;
}

// The last run's message text file becomes the backup file and a new one is
// opened (none for an untitled design).  A backup that already holds the
// same bytes (a run repeated) stays, with the message file's times, and the
// message file is replaced by an empty one: replacing the backup would free
// its blocks, which a file system that discards freed blocks makes the
// rename wait for.
std::FILE* start_messages(const char* design, const char* path, const char* backup) {
  const bool reopened = !ge_is_untitled_name(design);
  // The message file is replaced only when it is a plain file of its own;
  // a link becomes the backup below, and the file it names stays as it is.
  struct stat status {};
  if (reopened && ::lstat(path, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
      ge_same_as_replacement(path, backup)) {
    const timespec times[2] = {status.st_atim, status.st_mtim};
    if (::utimensat(AT_FDCWD, backup, times, 0) == 0) {
      if (std::FILE* file = replace_with_empty(path)) return file;
      std::FILE* file = std::fopen(path, "w+");
      // Where the new file cannot be opened, the old one is gone all the same.
      if (file == nullptr) std::remove(path);
      return file;
    }
  }
  // Only a file (or a link) becomes the backup: a FIFO or device named as
  // the message file is written into where it is, and a directory is not
  // moved (the open below fails on it).  A FIFO is opened for writing
  // only, so that the open waits for its reader and no message is lost.
  const mw_write_target target = mw_write_target_of(path);
  if (target == mw_write_target::replace) std::rename(path, backup);
  if (!reopened) return nullptr;
  return std::fopen(path, target == mw_write_target::direct ? "w" : "w+");
}

}  // namespace

const char* msg_open_mtf(const char* design) {
  if (!ge_in_command_line_mode()) {
    mtf_file = nullptr;
    return design;
  }
  if (mtf_file != nullptr) return design;
  mtf_open_tried = true;
  if (design == nullptr || design[0] == '\0') return design;
  char path[1024], backup[1024];
  ge_get_src_path(path, design, ge_get_file_ext(GE_FT_MTF));
  ge_get_src_path(backup, design, "mtb");
  mtf_file = start_messages(design, path, backup);
  return design;
}

int msg_close_mtf(int value) {
  if (mtf_file != nullptr) std::fclose(mtf_file);
  mtf_file = nullptr;
  mtf_open_tried = false;
  return value;
}

// --- The collection -----------------------------------------------------------------------------

ge_supervisor_proc msg_cmdln_create_error_struct(ge_supervisor_proc callback) {
  collecting = true;
  regtest_path = false;
  collection_path[0] = '\0';
  msg_project_file(collection_path, GE_FT_MMF);
  ge_register_supervisor_callback(callback);
  return callback;
}

int msg_cmdln_add_error_msg(msg_handle handle, const char* text, msg_type type) {
  msg_handle_record* record = nullptr;
  msg_error_msg* message = nullptr;
  if (int status = msg_compose_error_msg(handle, text, type, &record, &message); status != MSG_DONE) return status;
  if (type == MSG_TYPE_ERROR) ge_strncpy(record->last_error, text, sizeof record->last_error);
  msg_error_struct* list = collecting ? collection_of(record, handle) : nullptr;
  if (list == nullptr) {
    msg_free_msg_list(&message);
    return collecting ? MSG_NO_MEMORY : MSG_DONE;
  }
  last_module = record->module;
  msg_append_to_list(list, message);
  return MSG_DONE;
}

void msg_cmdln_reset_module(int module) {
  std::erase_if(collections, [module](const ListPtr& list) { return list->module == module; });
}

int msg_cmdln_save_error_list(int value) {
  for (ListPtr& list : collections) {
    char base[GE_BASE_SIZE];
    ge_splitpath(list->path, nullptr, nullptr, base, nullptr);
    if (list->path[0] == '\0' || ge_is_untitled_name(base)) continue;
    msg_save_error_list(list->path, list.get());
  }
  return value;
}

msg_error_struct* msg_cmdln_get_error_struct(int module) {
  for (ListPtr& list : collections) {
    if (list->module == module) return list.get();
  }
  return nullptr;
}

void msg_cmdln_free_error_structs() {
  collections.clear();
  collecting = false;
  last_module = 0;
}

// --- Text message files -------------------------------------------------------------------------

int msg_write_ascii_msg_file(const char* path, msg_error_struct* list) {
  ge_set_hourglass();
  char date[16], time[16];
  msg_date_time(date, time);
  char header[256];
  std::snprintf(header, sizeof header, "%% %s %s   Date: %s %s %%\n\n", MSG_PROGRAM_NAME,
                msg_version_text(false), date, time);
  std::string content = header;
  for (msg_error_msg* message = list != nullptr ? list->first : nullptr; message != nullptr;
       message = message->next) {
    if (message->text == nullptr) continue;
    content += msg_stripped_text(message->text);  // appended texts may pass MSG_TEXT_SIZE
    content += '\n';
  }
  std::vector<std::uint8_t> bytes(content.begin(), content.end());
  bool ok = msg_replace_file(path, bytes);
  ge_unset_hourglass();
  return ok ? 1 : 0;
}

msg_error_struct* msg_write_regtest_messages(msg_error_struct* list, const char* path) {
  if (!msg_regtest_on || path == nullptr) return list;
  char cef[1024];
  ge_strncpy(cef, path, sizeof cef);
  char* dot = std::strrchr(cef, '.');
  char* slash = std::strrchr(cef, '/');
  if (dot != nullptr && (slash == nullptr || dot > slash)) *dot = '\0';
  ge_strncat(cef, ".cef", sizeof cef);
  msg_write_ascii_msg_file(cef, list);
  return list;
}

