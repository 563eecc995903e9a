// The operation report (a pass/fail summary appended to HANDLER.LOG beside
// the program and printed) and the programmer log, which receives every
// message the programmer shows, one line each, reopened for every line so
// that other programs can read it at any time.

#include <strings.h>

#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "msgw/msg.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_internal.h"

// Writes two kinds of text file from the programmer's shared state. The report path formats the
// pass and fail counters, the configuration fields and the last command into one block, which goes
// to a file and then to the printer. The log path is driven by the on flag and file name below:
// opening a log writes a header and sets both, and each logged message then reopens the file by
// that name. A failed open or a failed message write clears the flag.
int pgm_logfile_on = 0;
char pgm_logfile_name[1025] = {};
int pgm_log_debug_msg = 0;
// Command code that operation_name turns into the report's Operation line.
int pgm_last_command = 0;

namespace {

// write_header has one %s and one argument for each of these lines, so a change in their number
// must be made there too.
constexpr const char* kCopyright[5] = {
    "Copyright (C) the Quellis developers.",
    "All rights reserved.",
    "This program is provided as is, without warranty of any kind.",
    "Use of this program is subject to the terms of its licence.",
    "Programming results depend on the hardware and the device used.",
};

const char* operation_name(int command) {
  switch (command) {
    case 0x4600: return "PGS Program";
    case 0x4601: return "PGS Verify";
    case 0x4602: return "PGS Examine";
    case 0x4603: return "PGS Blank-check";
    case 0x4605: return "PGS Functional Test";
    default: return "unknown";
  }
}

std::string field(const char* key) {
  const char* v = ge_get_cfg(key);
  // An unset key gives an empty string, so the report prints a blank field; longer values are cut
  // to 63 characters.
  return v == nullptr ? std::string() : std::string(v).substr(0, 63);
}

// The log prefix of a message kind; null for kinds that are not logged.
const char* log_prefix(msg_id id) {
  // The top byte of an id is its kind letter: 0x51080079 gives 0x51, 'Q', and so the prefix
  // "Question: ".
  switch (static_cast<char>(id >> 24)) {
    case 'D': return pgm_log_debug_msg ? "Debug: " : nullptr;
    case 'W': return "Warning: ";
    case 'E': case 'F': return "Error: ";
    case 'P': case 'Q': case 'R': case 'C': case 'N': case 'Y': return "Question: ";
    case 'S': case 'M': case 'H': return "Info: ";
    default: return nullptr;
  }
}

// The caller must ensure that at least one result was counted, since both percentages divide by
// the total. They round down: 2 passes and 1 fail print as 66% and 33%.
void write_report(std::FILE* f) {
  const unsigned pass = pgm_pass_count, fail = pgm_fail_count, total = pass + fail;
  pgm_timer_record now;
  pgm_timer(0, &now);
  std::fputs("------------------------------\n", f);
  std::fprintf(f, "Operator   : %s\n", field("PGM_RPT_OPERATOR").c_str());
  std::fprintf(f, "Lot Number : %s\n", field("PGM_RPT_LOT_NUMBER").c_str());
  std::fprintf(f, "Station    : %s\n", field("PGM_RPT_STATION").c_str());
  std::fprintf(f, "Customer   : %s\n", field("PGM_RPT_CUSTOMER").c_str());
  std::fprintf(f, "Comment    : %s\n", field("PGM_RPT_COMMENT").c_str());
  std::fprintf(f, "Pattern    : %s\n", pgm_tree_info->file_name.c_str());
  std::fprintf(f, "Device     : %s\n", pgm_tree_info->part_name);
  std::fprintf(f, "Operation  : %s\n", operation_name(pgm_last_command));
  std::fprintf(f, "Version    : %s\n", pgm_version_line().c_str());
  std::fprintf(f, "Date       : %s\n\n", now.text);
  std::fprintf(f, "Pass       : %u (%u%%)\n", pass, pass * 100 / total);
  std::fprintf(f, "Fail       : %u (%u%%)\n", fail, fail * 100 / total);
  std::fprintf(f, "Total      : %u\n", total);
  std::fputs("------------------------------\n\n", f);
}

// Writes one copy to the printer; false when it cannot be opened.
bool print_copy() {
  char path[GE_PATH_SIZE + 8];
  ge_get_src_path(path, "PRN", nullptr);
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  write_report(f);
  std::fclose(f);
  return true;
}

bool write_header(std::FILE* f, bool appending) {
  pgm_timer_record now;
  pgm_timer(0, &now);
  if (appending && std::fputc('\n', f) == EOF) return false;
  // The flush makes a failed write of buffered text show in the result, as pgm_open_logfile
  // ignores what fclose returns.
  return std::fprintf(f, "%s %s %s\nProgrammer Log File - %s\n\n%s\n%s\n%s\n%s\n%s\n\n", "Quellis", "Programmer",
                      ge_pof_release_text(), now.text, kCopyright[0], kCopyright[1], kCopyright[2], kCopyright[3],
                      kCopyright[4]) > 0 &&
         std::fflush(f) == 0;
}

}  // namespace

int pgm_print_report(int arg) {
  // With nothing counted there is no report, which also keeps write_report from dividing by zero.
  if (pgm_pass_count + pgm_fail_count == 0) return arg;
  char path[GE_PATH_SIZE + 8];
  ge_get_exe_path(path, "HANDLER", "LOG");
  // If the file cannot be opened, its copy is skipped and printing still goes ahead.
  if (std::FILE* f = std::fopen(path, "a")) {
    write_report(f);
    std::fclose(f);
  }
  const bool extra = pgm_cfg_on("PGM_EXTRA_PRINTOUT");
  // One copy is always attempted. The question comes only after a successful copy with the extra
  // printout option on, and a zero answer ends the loop.
  while (print_copy() && extra && pgm_get_y_n_response(0x51080079)) {
  }
  return arg;
}

// A file that cannot be opened or is empty is accepted, as it holds no foreign text to protect;
// otherwise the first two lines must match the header.
bool pgm_is_logfile(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return true;
  char first[128] = "", second[128] = "";
  const bool empty = std::fgetc(f) == EOF;
  // Puts back the byte read by the empty test, so that the first line is compared whole.
  std::rewind(f);
  const bool read = std::fgets(first, sizeof first, f) != nullptr && std::fgets(second, sizeof second, f) != nullptr;
  std::fclose(f);
  if (empty) return true;
  // The header write_header puts at the top of a new log.
  return read && std::strncmp(first, "Quellis Programmer ", 19) == 0 &&
         std::strncmp(second, "Programmer Log File - ", 22) == 0;
}

int pgm_open_logfile(const char* path, int new_file) {
  std::FILE* f = std::fopen(path, new_file ? "w+" : "a+");
  if (f == nullptr) {
    pgm_logfile_on = 0;
    pgm_message(PGM_S_CANT_OPEN, path);
    return 0;
  }
  // Reopening the log already in use adds no second header; a different path, a new file or
  // logging having been off does.
  if (!pgm_logfile_on || std::strcmp(path, pgm_logfile_name) != 0 || new_file) {
    if (write_header(f, !new_file)) {
      std::snprintf(pgm_logfile_name, sizeof pgm_logfile_name, "%s", path);
    } else {
      // The null pointer keeps the common close below from closing the file twice.
      std::fclose(f);
      f = nullptr;
      pgm_message(PGM_S_CANT_WRITE, path);
    }
  }
  if (f != nullptr) std::fclose(f);
  pgm_logfile_on = 1;
  return pgm_logfile_on;
}

// Returns 1 only when the line was written. An unlogged kind or a text that cannot be fetched
// gives 0 and leaves logging on.
int pgm_log_vprintf(msg_id id, va_list args) {
  const char* prefix = log_prefix(id);
  if (prefix == nullptr) return 0;
  char text[256];
  if (msg_vget_text_msg(pgm_message_handle, text, sizeof text, id, args) != 0) return 0;
  char stripped[256];
  msg_strip_msg_names(stripped, text);
  std::FILE* f = std::fopen(pgm_logfile_name, "a+");
  bool ok = f != nullptr && std::fprintf(f, "%s%s\n", prefix, stripped) > 0;
  // Buffered text may reach the disk only at the close, so a failure there counts as a failed
  // write.
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (ok) return 1;
  // Cleared before the message is shown, so that anything testing the flag meanwhile already finds
  // logging off.
  pgm_logfile_on = 0;
  pgm_message(PGM_S_CANT_WRITE, pgm_logfile_name);
  return 0;
}

int pgm_log_printf(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int written = pgm_log_vprintf(id, args);
  va_end(args);
  return written;
}
