// The help viewer: a separate program started with an argument vector (never
// through a shell).  WinHelp passes the help file and the request as
// arguments: "<file>" for the contents, "<file> -k <keyword>" for a keyword,
// "<file> -c <number>" for a context, "-h" for help on help.
#pragma once

#include "mw/mw_winconst.h"

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_KEY = 0x0101;
inline constexpr UINT HELP_PARTIALKEY = 0x0105;
inline constexpr UINT HELP_MULTIKEY = 0x0201;

// Starts the viewer for a request; HELP_QUIT ends a viewer this program
// started.  FALSE when the viewer cannot be started.
BOOL WinHelp(HWND owner, LPCSTR file, UINT command, std::uintptr_t data);
inline BOOL WinHelpA(HWND o, LPCSTR f, UINT c, std::uintptr_t d) { return WinHelp(o, f, c, d); }

// The viewer program (default "winhelp", looked up in PATH).
void MwSetHelpViewer(LPCSTR program);
