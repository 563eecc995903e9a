// Modules the hierarchy calls that are not built yet: the old-project
// conversion (loading a project finds nothing to convert).  The module's own
// definitions replace these.

#include "hrw/hrw_asgload.h"

__attribute__((weak)) int bak_convert_old_ini(hdb_project*, int, int* found) {
  if (found != nullptr) *found = 0;
  return 1;
}

__attribute__((weak)) int bak_convert_old_project(hdb_project*, int) { return 1; }

__attribute__((weak)) int bak_convert_old_fit(hdb_project*, int* old_format) {
  if (old_format != nullptr) *old_format = 0;
  return 1;
}
