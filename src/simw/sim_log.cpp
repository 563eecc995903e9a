// The simulator's log and history files.  The log records what the user
// told the simulator to do, one command line per action, so that it can be
// run again as a command file; the history holds the same lines and, besides,
// every simulator message, the results of every run and the listings asked
// for.  Every line opens and closes its file, so the file on disk is whole
// after each line.

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "simw/sim_internal.h"

char sim_log_file[SIM_PATH_SIZE] = "";
char sim_history_file[SIM_PATH_SIZE] = "";
int sim_logging_active = 0;
int sim_history_active = 0;

namespace {

constexpr msg_id kCantOpenInCommandFile = SIM_F_CANT_CREATE;

// One of the two files.
struct TextFile {
  char* path;
  int* active;
  bool known;        // the path was proved writable
  const char* kind;  // "LOG" or "HISTORY"
};

TextFile log_file{sim_log_file, &sim_logging_active, false, "LOG"};
TextFile hist_file{sim_history_file, &sim_history_active, false, "HISTORY"};

void report_open_failure(const char* path) {
  if (sim_command_mode)
    sim_error(kCantOpenInCommandFile, path);
  else
    sim_error(SIM_S_CANT_OPEN, path);
}

std::string format_line(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  return line;
}

// Appends one line when the file is on; lines are written whole.
void append(TextFile& file, const char* format, va_list args) {
  if (!*file.active) return;
  if (!file.known) {
    sim_internal_error(SIM_I_INTERNAL, "simlog", "sim_append_log");
    return;
  }
  std::FILE* stream = std::fopen(file.path, "a");
  if (stream == nullptr) {
    report_open_failure(file.path);
    return;
  }
  const std::string line = format_line(format, args);
  const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size();
  if (std::fclose(stream) != 0 || !written) sim_internal_error(SIM_I_INTERNAL, "simlog", "sim_append_log");
}

void append_to(TextFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append_to(TextFile& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  append(file, format, args);
  va_end(args);
}

void write_header(std::FILE* stream, const TextFile& file) {
  const std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  const char* design = ge_get_design_name();
  const bool log = &file == &log_file;
  std::fprintf(stream, "%% Quellis Simulator %s file %%\n", log ? "log" : "history");
  std::fprintf(stream, "%% Project: %s %%\n", design != nullptr ? design : "");
  std::fprintf(stream, "%% Created: %s %%\n", date);
  std::fprintf(stream,
               "%% Each action is written as a command line of the Simulator's command language; %%\n");
  std::fprintf(stream, "%s\n\n",
               log ? "% this file can be run again as a command file. %"
                   : "% the Simulator's messages and results of each run follow them. %");
}

// Creates (header) or reopens (append) the file at path; false after reporting.
bool open_file(TextFile& file, const char* path, bool create) {
  std::FILE* stream = std::fopen(path, create ? "w" : "a");
  if (stream == nullptr) {
    report_open_failure(path);
    file.known = false;
    return false;
  }
  if (create) write_header(stream, file);
  std::fclose(stream);
  file.known = true;
  if (file.path != path) ge_strncpy(file.path, path, SIM_PATH_SIZE);
  return true;
}

// The current input as the log and history record it.
void append_input(TextFile& file) {
  if (sim_orig_input[0] != '\0')
    append_to(file, "VECTOR %s\n", sim_orig_input);
  else
    append_to(file, "CHANNEL %s\n", sim_input_file);
}

// sim_set_log and sim_set_history: the file, the other file, and where the
// create line goes.
int set_file(TextFile& file, TextFile& other, int on, int create, const char* path) {
  if (file.known && path != nullptr && ge_strcmp_paths(path, file.path) != 0) file.known = false;
  const bool log = &file == &log_file;
  const bool opening = create || (on && !file.known);
  if (opening) {
    // A file that cannot be made is switched off: no line is lost silently.
    if (path == nullptr || !open_file(file, path, create != 0)) {
      *file.active = 0;
      return on;
    }
    if (log) {
      append_to(hist_file, "LOG CREATE %s\n", file.path);
      append_to(log_file, "LOG CREATE %s\n", file.path);
    } else {
      append_to(log_file, "HISTORY CREATE %s\n", file.path);
    }
    append_input(file);
  }
  if (on && !*file.active) {
    append_to(other, "%s ON\n", file.kind);
    append_to(file, "%s ON\n", file.kind);
    *file.active = 1;
  } else if (!on && *file.active) {
    append_to(other, "%s OFF\n", file.kind);
    append_to(file, "%s OFF\n", file.kind);
    *file.active = 0;
  }
  return on;
}

}  // namespace

int sim_set_log(int on, int create, const char* path) {
  return set_file(log_file, hist_file, on, create, path);
}

int sim_set_history(int on, int create, const char* path) {
  return set_file(hist_file, log_file, on, create, path);
}

void sim_get_log(int* on, char* path) {
  if (on != nullptr) *on = sim_logging_active;
  if (path != nullptr) ge_strncpy(path, sim_log_file, SIM_PATH_SIZE);
}

void sim_get_history(int* on, char* path) {
  if (on != nullptr) *on = sim_history_active;
  if (path != nullptr) ge_strncpy(path, sim_history_file, SIM_PATH_SIZE);
}

void sim_append_log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  append(log_file, format, args);
  va_end(args);
}

void sim_append_hist(const char* format, ...) {
  va_list args;
  va_start(args, format);
  append(hist_file, format, args);
  va_end(args);
}

void sim_append_both(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  append(log_file, format, args);
  append(hist_file, format, copy);
  va_end(copy);
  va_end(args);
}

void sim_reset_log_hist() {
  sim_log_file[0] = sim_history_file[0] = '\0';
  sim_logging_active = sim_history_active = 0;
  log_file.known = hist_file.known = false;
}
