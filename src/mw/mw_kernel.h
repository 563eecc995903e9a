// Kernel calls the program makes outside windows: the tick count and yielding.
#pragma once

#include <string>
#include <vector>

#include "mw/mw_types.h"

DWORD GetTickCount();  // milliseconds since the layer started (the layer's clock)
void Yield();          // lets queued messages of other windows be handled: dispatches what is queued

// The last error code of the calling thread: each thread reads back what it
// set itself (0 until it sets one).
void SetLastError(DWORD code);
DWORD GetLastError();

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;

// Starts the program a command line names, with the line's other words as
// its arguments ("double quotes" keep spaces inside one word), looked up
// on PATH, directly: no shell reads the line.  The program runs on by
// itself.  Above 31 when it started; else an error code (also the last
// error): ERROR_FILE_NOT_FOUND for an empty line or a missing program,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT, or 0 when
// the system could not start a process (last error ERROR_NOT_ENOUGH_MEMORY).
UINT WinExec(LPCSTR commandLine, UINT show);
// The words of a command line as WinExec splits them.
std::vector<std::string> MwSplitCommandLine(LPCSTR commandLine);
