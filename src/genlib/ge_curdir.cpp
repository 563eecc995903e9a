// The file dialogs' current directory as the path functions hand it out.
// Kept in a unit of its own: the directory text belongs to the dialogs'
// directory lists, and only their users link this in.
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

// The directory the file dialogs show at present (set by their directory lists).
extern char ge_curr_path[1025];

int ge_GetCurrentDirectory(int size, char* out) {
  if (out != nullptr && size > 0) ge_strncpy(out, ge_curr_path, static_cast<unsigned>(size));
  return size;
}
