// Modules the hierarchy calls that are not built yet: the old-project
// conversion (loading a project finds nothing to convert) and the editor
// modules' file-type registry (no file type is editable, so a node has no
// ancillary files).  The modules' own definitions replace these.

#include "hrw/hrw_asgload.h"
#include "hrw/hrw_tree.h"

__attribute__((weak)) int bak_convert_old_ini(hdb_project*, int, int* found) {
  if (found != nullptr) *found = 0;
  return 1;
}

__attribute__((weak)) int bak_convert_old_project(hdb_project*, int) { return 1; }

__attribute__((weak)) int bak_convert_old_fit(hdb_project*, int* old_format) {
  if (old_format != nullptr) *old_format = 0;
  return 1;
}

__attribute__((weak)) int ffd_get_next_editable_file_type(int) { return 0; }
