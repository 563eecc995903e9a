// Stand-ins of the timing netlist extractor's delay services until "The
// timing SNF, part 2" lands: loading a part's timing model reports that it
// is not available and fails, so the guide reports its failed delay step
// instead of guiding on made-up delays.  Each is weak; the extractor's own
// definitions replace them and this file goes when it lands.

#include "cmpw/cmp_services.h"
#include "tpr/tpr_internal.h"

#define TPR_STAND_IN __attribute__((weak))

TPR_STAND_IN int sn_load_part_info(const char*) {
  cmp_service_unavailable("timing SNF extractor", "sn_load_part_info");
  return 0;
}
TPR_STAND_IN void sn_free_part_info() {}
TPR_STAND_IN int sn_device_columns() { return 0; }
TPR_STAND_IN void sn_rdf_delay_type(std::int32_t[TPR_LE_IPORTS][TPR_LE_OPORTS]) {}
TPR_STAND_IN void sn_fill_rdf_templates(std::int32_t[TPR_LE_TEMPLATES][TPR_LE_IPORTS][TPR_LE_OPORTS]) {}
TPR_STAND_IN void sn_fill_eab_templates(std::int32_t[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS],
                                        std::int32_t[TPR_RAM_TEMPLATES][TPR_RAM_IPORTS][TPR_RAM_OPORTS]) {}
TPR_STAND_IN int sn_get_rdf_path_matrix(std::int32_t, sn_path_matrix*) { return 0; }
TPR_STAND_IN int sn_get_eab_path_matrix(std::int32_t, sn_path_matrix*) { return 0; }
TPR_STAND_IN std::int32_t sn_routing_delay(int) { return 0; }
TPR_STAND_IN void sn_gh_delay(int, const std::int32_t*, std::int32_t*) {}
