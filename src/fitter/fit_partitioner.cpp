// The table through which the fitter reaches the partitioner, which lies
// above it: its stand-ins until the program installs the partitioner's own
// functions at start-up.  The stand-ins leave a chip as the fitter sees it:
// nothing is asked or ignored, no location is known, counts are dropped; the
// memory declaration writer, which has no neutral answer, reports that it is
// not available.

#include "cmpw/cmp.h"
#include "fitter/fit.h"

namespace {

fit_partitioner_services table = fit_default_partitioner_services();

}  // namespace

fit_partitioner_services fit_default_partitioner_services() {
  return {
      .ignore_minimal_pins = [] { return 0; },
      .query_ignore_box = [] { return 0; },
      .query_ignore_assign_ask = [](const char*, int) { return 0; },
      .fit_failed_gen_rpt_error = [] {},
      .fit_add_auto_lcell = [](int) {},
      .update_pt_alloc_lc_count = [](int) {},
      .update_packed_pt_types = [](std::int32_t) {},
      .update_names_database = [] {},
      .get_new_lcell_assign = [](std::int32_t) {},
      .get_mcell_vpin = [](std::int32_t, int, int*, const ddf*) { return 0; },
      .get_routing_location = [](std::int32_t, int, const ddf*) -> const char* { return nullptr; },
      .write_one_embedded_array = [](std::FILE*, std::int32_t, std::int32_t, int, const ddf*,
                                     char* (*)(char*, std::int32_t)) {
        cmp_service_unavailable("multi-chip partitioner", "mpp_write_one_embedded_array");
      },
  };
}

const fit_partitioner_services& fit_partitioner() { return table; }

fit_partitioner_services fit_set_partitioner_services(const fit_partitioner_services& t) {
  const fit_partitioner_services previous = table;
  table = t;
  return previous;
}
