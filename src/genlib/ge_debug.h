// Debug output file.
//
// Modules share one debug log, gedebug.out in the project directory.  It is
// written only when the [system] key SUPPRESS_DEBUG_MESSAGES is "off" (any
// case); otherwise every call here returns at once.  A module that writes many
// lines brackets them with ge_debug_open/ge_debug_close so that the file stays
// open between them (brackets nest); a single ge_debug_output outside a
// bracket opens, appends and closes.  The first open of a run starts a new
// file; later opens append.  The path is fixed at the first open.
#pragma once

#include <cstdio>

// --- State (global, one thread) ----------------------------------------------

extern int ge_debug_init;            // 0 until the switch has been read, then 1
extern int ge_debug_enabled;         // 1 when debug output is on
extern std::FILE* ge_debug_fp;       // the open file, or null
extern int ge_debug_open_count;      // depth of open brackets
extern char ge_debug_filename[1025]; // full path; empty until the first open

// --- Operations ----------------------------------------------------------------

// Reads the switch; the others call it while ge_debug_init is 0.
void ge_debug_do_init();

// Opens a bracket.  Returns 0 only when debug output is on and the file could
// not be opened (a box says so the first time), else 1.
int ge_debug_open();

// Closes a bracket; the file closes when the depth is back at 0.
void ge_debug_close();

// Writes a printf-style text (the caller supplies line ends).
void ge_debug_output(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Makes what was written reach the disk: closes the file and reopens it for
// appending.  The bracket depth does not change.
void ge_debug_flush();

// Closes the file and forgets the run's debug state: the switch, the path,
// the bracket depth and the one open-failure box, so that the next output
// begins as a new run's would (a new file, a new warning when it cannot be
// opened).
void ge_debug_restart();
