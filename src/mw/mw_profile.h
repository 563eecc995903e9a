// Private-profile (ini file) calls of the platform layer.
//
// A profile file holds sections ("[name]" lines) of "key=value" lines.
// Section and key names compare without regard to letter case.  A write never
// loses the file: the new contents go to a temporary file in the same
// directory, which then replaces the old one.
#pragma once

#include "mw/mw_types.h"

// Value of key in section, or def when absent; copied into buffer (size bytes,
// always terminated).  A null section lists the section names, a null key the
// section's keys, each NUL-terminated with a second NUL at the end.  Returns the
// number of characters copied, without the final NUL.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size,
                               LPCSTR file);
// As GetPrivateProfileStringA, and *missing tells whether the file was
// absent (then the value is def, as from an empty file).
DWORD mw_get_profile_string(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size, LPCSTR file,
                            bool* missing);
// Writes key=value into section (both created when missing).  A null value
// removes the key, a null key removes the whole section.  TRUE on success.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// Writes count keys into section in one save of the file, each as
// WritePrivateProfileStringA would (a null value removes its key; a key may
// not be null).  Nothing is written when any name is refused.  TRUE on
// success.
BOOL mw_write_profile_strings(LPCSTR section, const LPCSTR* keys, const LPCSTR* values, int count, LPCSTR file);
// The leading decimal number of the value, or def when the key is absent.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file);

// Between a start and its stop (they nest), reads of the file last read or
// written take what was kept of it without looking at the file again: a
// pass that reads its settings thousands of times (the fitter's) spends
// no system call on each.  Writes through these calls show at once, since
// they replace what is kept; a change by another program shows after the
// last stop.
void mw_profile_hold_start();
void mw_profile_hold_stop();

// The program uses the ANSI forms under their plain names.
#define GetPrivateProfileString GetPrivateProfileStringA
#define WritePrivateProfileString WritePrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
