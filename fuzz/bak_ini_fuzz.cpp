// Fuzz target of the old project settings file: any bytes are converted as
// <design>.ini into a fresh project's store inside a run, which must end
// with the conversion's counted memory released.
#include <cstddef>
#include <cstdint>

#include "bak/bak_internal.h"
#include "bak_fuzz_common.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_tree.h"
#include "hrw_testsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string design = bak_fuzz::scratch_dir() + "/f.tdf";
  bak_fuzz::write_file(bak_fuzz::scratch_dir() + "/f.ini", data, size);
  const hrw_hnode_id node = hrw_stub_create_project(design.c_str());
  hrw_stub_set_project(node);
  bak_initialize();
  bak_set_project(hrw_inode_of(node)->project, ACF_FILE_ACF);
  bak_ctx.bak_current_source = BAK_SOURCE_INI;
  bak_convert_ini_file(design.c_str());
  bak_cleanup();  // counted memory left over ends the run as an internal error
  hrw_stub_free_node(node);
  return 0;
}
