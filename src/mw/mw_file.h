// File-system calls of the platform layer: the running program's path, file
// attributes, replacing a file, the DOS-style directory search and the path
// split/join calls.
#pragma once

#include <dirent.h>

#include "mw/mw_types.h"

// Limits of the path split/join calls.
#define _MAX_PATH 1024
#define _MAX_DRIVE 3
#define _MAX_DIR 1024
#define _MAX_FNAME 256
#define _MAX_EXT 256

// --- File attributes -----------------------------------------------------------

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Attributes of a file or directory; INVALID_FILE_ATTRIBUTES when it cannot be read.
DWORD GetFileAttributesA(LPCSTR path);
// Path of the running program (module null); its length, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

#define GetFileAttributes GetFileAttributesA
#define GetModuleFileName GetModuleFileNameA

// --- Replacing a file ------------------------------------------------------------

// Renames from over to, as rename does: 0, or -1 with errno.  The file that
// to named is let go on a thread kept for that (one a process, started at
// the first replaced file): the system frees its blocks
// when the last reference to it goes, and on a file system that discards
// freed blocks that waits for the disk, which the caller need not do.  (Not
// in builds with AddressSanitizer, whose locks a forked process could
// inherit held: there the file goes at once.)
// A target that is no regular file is dealt with as mw_put_file does.
int mw_replace_file(const char* from, const char* to);

// How a write that goes through a temporary file may reach path.
enum class mw_write_target {
  replace,  // nothing there, a regular file, or a link that is not to a device or FIFO: rename over it
  direct,   // a character device or FIFO (or a link to one): write into it, it keeps no content to lose
  refuse,   // a directory, socket, block device or other: the write fails and path stays
};
// What a safe write of path does with what is there now.
mw_write_target mw_write_target_of(const char* path);
// Puts the finished temporary file from in place of to: renames it over a
// target that may be replaced; copies its bytes into a character device or
// FIFO and removes it; refuses anything else (errno EISDIR for a directory,
// else EINVAL), leaving both files as they were.  0, or -1 with errno (from
// is then still there for the caller to remove).
int mw_put_file(const char* from, const char* to);

// --- Directory search ------------------------------------------------------------

// Attribute bits of a search entry.
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

// The record of one directory search.  Callers read attrib, size and name;
// the rest is the search's own state.
struct find_t {
  unsigned attrib;            // _A_SUBDIR for a directory, plus _A_HIDDEN for ".name" and ",name"
  long size;                  // bytes
  char name[256];             // the entry's name, without its directory
  char search_dir[_MAX_PATH + 1];  // directory listed ("" for the current one)
  char search_pattern[256];   // wildcard pattern of the last component
  unsigned search_mask;       // the caller's attribute mask
  DIR* search_stream;         // open while the search runs
};

// Starts a search; 0 with the first match, -1 when the directory cannot be opened or nothing matches.
int _dos_findfirst(const char* pattern, unsigned mask, find_t* record);
// The next match; 0 found, -1 with errno ENOENT when exhausted (the stream is released then).
int _dos_findnext(find_t* record);
// Releases the directory stream of an unfinished search.
void _dos_findclose(find_t* record);
// Wildcard match of a whole name: '*' any run, '?' one character, others without regard to case.
bool mw_wildcard_match(const char* pattern, const char* name);

// --- Path split and join ---------------------------------------------------------

// Splits a path into drive ("x:"), directory (with trailing separator), name and
// extension (with its dot); any output may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Joins the parts; a separator is added after a directory, a dot before an extension.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
