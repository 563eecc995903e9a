// The bigmaths module's face to the shell.
#include "bigmaths/bm_bigmaths.h"

#include <cstring>

#include "genlib/ge_module.h"

int bm_DllEntry() { return 1; }

int bm_qls_attributes(mapp_attrib_rec* record) {
  record->module_id = 5;
  record->version = 1;
  record->module_type = MAPP_TYPE_LIBRARY;
  record->file_types[0] = 0;  // handles no file type
  record->several_copies = 0;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  record->menu_text[0] = '\0';
  std::strcpy(record->prefix, "BM_");
  return 1;
}
