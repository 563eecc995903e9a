// The bigmaths module's face to the shell.
#include "bigmaths/bm_bigmaths.h"

#include <cstring>

#include "genlib/ge_module.h"

int bm_DllEntry() { return 1; }

int bm_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 5, 0x8000, 0x8000, "BM_");
  return 1;
}
