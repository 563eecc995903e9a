// The window layer's start-up and its X display.  With a display, every
// top-level window is an X window showing its part of the screen buffer, and
// X input, focus, window-manager moves and the CLIPBOARD selection reach the
// program through the message queue.  Without DISPLAY, or in a batch run,
// nothing of X is touched.
//
// With MW_WINDOW_REPORT naming a file, the program with a display writes
// its shown windows, controls and menus there each time it is sent SIGUSR1,
// once it has handled its input (for the tests that drive it by the mouse).
#pragma once

#include <string>
#include <vector>

#include "mw/mw_types.h"

// ---- start-up and shut-down --------------------------------------------------
// Flags of MwMainwinInit.  A windowed run gives MW_INIT_PROGRAM |
// MW_INIT_OWN_WINDOWS (5), a batch run adds MW_INIT_NO_DISPLAY (7).
inline constexpr DWORD MW_INIT_PROGRAM = 0x1;      // a program, not a library
inline constexpr DWORD MW_INIT_NO_DISPLAY = 0x2;   // never open a display
inline constexpr DWORD MW_INIT_OWN_WINDOWS = 0x4;  // the program makes its own windows

// Starts the layer: keeps the arguments and the company name; for a run
// without MW_INIT_NO_DISPLAY opens the display DISPLAY names, if any.  TRUE
// also when no display is set (the layer then runs headless).
BOOL MwMainwinInit(int argc, char** argv, int instances, DWORD flags, LPCSTR company);
// Ends the layer: destroys the remaining windows' X windows and closes the display.
void MwMainwinClose(HINSTANCE instance, int how, int code);
// The arguments and company name MwMainwinInit kept.
const std::vector<std::string>& MwGetArgs();
const std::string& MwGetCompanyName();

// ---- the display -------------------------------------------------------------
// Opens a display by name (NULL: DISPLAY) and makes it the layer's; FALSE
// when it cannot be opened.  MwMainwinInit calls it.
BOOL MwOpenDisplay(LPCSTR name);
void MwCloseDisplay();
BOOL MwHasDisplay();
// Shows what was painted since the last call on the display now, instead of
// when the queue next goes idle.
void MwFlushDisplay();

// ---- fonts -------------------------------------------------------------------
// Up to `max` font names of the display matching an XLFD pattern; -1 when
// no display is open or the request fails.
int MwListServerFonts(LPCSTR pattern, int max, std::vector<std::string>* names);
// Appends a font directory to the display's font path unless it is there;
// FALSE without a display or when the server refuses the directory.  A
// directory it added comes off the path again when the display is closed
// or the program exits.
BOOL MwAddFontDirectory(LPCSTR dir);
// Takes the directories MwAddFontDirectory added off the server's font path,
// on a connection of its own; for the program's fatal-error exit too.
void MwRemoveAddedFontDirectories();
// The program's font directory: "fonts" beside the program.
std::string MwProgramFontDirectory();
