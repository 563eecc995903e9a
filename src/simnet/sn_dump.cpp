// The text dump of a timing netlist just written: <name>.snf loaded again
// under the extractor's handle and dumped to <name>.DMP beside it.

#include "genlib/ge_path.h"
#include "simnet/sn_internal.h"

int sn_dump_snf(const char* name) {
  char snf[SN_PATH_SIZE], dump[SN_PATH_SIZE];
  ge_get_src_path(dump, name, "DMP");
  ge_get_src_path(snf, name, "snf");
  const int code = sna_load_snf(snf, 0, 0, &sn_snf_handle, nullptr);
  if (code != SNA_OK) {
    sn_snf_handle = SNA_NO_HANDLE;
    return sn_sna_error(code);
  }
  if (sna_begin_read(sn_snf_handle) == SNA_OK) {
    sna_dump_snf(dump, sn_snf_handle);
    sna_end_read(sn_snf_handle);
  }
  int result = 1;
  if (sna_unload_snf(sn_snf_handle) == 0) {
    sn_internal_error(SN_I_CANT_RELEASE, snf);
    result = 0;
  }
  sn_snf_handle = SNA_NO_HANDLE;
  return result;
}
