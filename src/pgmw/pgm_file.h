// The programmer's files besides the device data: the operation report and
// the programmer log (pgm_log.cpp), the conversions between JEDEC files and
// POFs with their temporary files (pgm_conv.cpp), and the test vectors a
// POF carries (pgm_vect.cpp).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include <vector>

#include "pgmw/pgm.h"
#include "pgmw/pgm_tree.h"
#include "scaw/sca.h"

// ---- pgm_log.cpp: the report and the log ----------------------------------------------
extern int pgm_logfile_on;
extern char pgm_logfile_name[1025];
extern int pgm_log_debug_msg;
// The command id of the last operation (0x4600 Program ... 0x4605 Test).
extern int pgm_last_command;
// Writes the pass/fail report to HANDLER.LOG beside the program and to the
// printer (the text file PRN in the project directory) when a device was
// counted; returns arg.
int pgm_print_report(int arg);
// Opens the log (appending unless new_file); pgm_logfile_on.
int pgm_open_logfile(const char* path, int new_file);
// Whether the file is one the log may go into: missing, empty, or a log
// the Programmer wrote (its first lines are the log's header).
bool pgm_is_logfile(const char* path);
// Appends one message to the log; 1 when written.
int pgm_log_printf(msg_id id, ...);
int pgm_log_vprintf(msg_id id, va_list args);

// ---- pgm_conv.cpp: conversions, temporary names, copies ----------------------------------
// A JEDEC file into a temporary POF (its path in *pof_out); 1 on success.
int pgm_convert_jedec_to_pof(const char* jedec_path, std::string* pof_out);
// A (temporary) POF into the JEDEC file jedec_path, written whole through
// a temporary file; the POF is always deleted.  1 on success.
int pgm_convert_pof_to_jedec(const char* pof_path, const char* jedec_path);
// A new temporary name with the extension of file type `type`, in a
// private directory of its own (mkdtemp) under $TMPDIR (or /tmp), and free
// of JEDEC, POF and channel-file siblings; 1 when one was made.
int pgm_get_temp_name(std::string* path_out, int type);
// Removes a temporary name's private directory with everything in it.
void pgm_release_temp_name(const std::string& path);
// Removes every temporary directory not yet released.
void pgm_release_temp_names();
// Copies a file in blocks; 1 when every byte was copied.
int pgm_copy_file(const char* from, const char* to);

// ---- pgm_vect.cpp: test vectors of a POF --------------------------------------------------
// The functional test's channel file and its nodes (the functional test
// sets them up; the vectors of a POF fill them here).
struct pgm_test_node {
  std::string name;
  int kind = 0;                 // 1 input, 2 output
};
struct pgm_test_pin {
  std::string node_name;
  std::string pin_text;         // at most 3 characters
};
extern sca_handle pgm_scf_handle;
extern std::string pgm_tmp_scf_name;
extern int pgm_scf_loaded;
extern std::vector<pgm_test_node> pgm_test_node_info;
extern std::vector<pgm_test_pin> pgm_test_pins;
extern sca_time pgm_test_end_time;
// The symbol table and the vectors of the loaded POF into a new temporary
// channel file, made the functional test's; true on success.
int pgm_process_pof_vectors(const pgm_vector<pof_packet>& packets);
// Appends the symbol-table and test-vector packets of the functional test
// to a POF being built (its CRC is taken over every byte at the end); true
// on success.
int pgm_write_pof_vectors(std::vector<std::uint8_t>& pof);
// Closes the functional test's channel file and removes a temporary one.
void pgm_close_test_vectors();
