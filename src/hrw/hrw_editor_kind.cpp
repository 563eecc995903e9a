// The editor kind of a node file record, asked of the file-type registry.
// Kept apart from the other accessors, so that only its callers link the
// registry.

#include "ffdw/ffd.h"
#include "hrw/hrw_access.h"

int hrw_b_ied_get_editor_type(hdb_hid hid) {
  if (hid == nullptr || hid->file == nullptr) {
    hdb_internal(4, "hdbexprt", __LINE__);
    return 0;
  }
  return ffd_get_finfo_editor_type(hid->file->file_type);
}
