// Directory and drive lists of the file dialogs.

#include "genlib/ge_dirlist.h"

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"

char ge_curr_path[GE_CURR_PATH_SIZE] = "";

int ge_GetCurrentDirectory(int size, char* out) {
  if (out != nullptr && size > 0) ge_strncpy(out, ge_curr_path, static_cast<unsigned>(size));
  return size;
}
