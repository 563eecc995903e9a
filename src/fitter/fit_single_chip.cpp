// A single-chip pass-through of the partitioner stages, until the
// partitioner is built: a design of one chip with a named part has every
// logic cell hung under its PART record, with the pin, logic-cell or LAB
// location of the cell's own assignment as its user location, and is
// fitted in one Fitter call.  Any other design is reported as needing the
// partitioner, which is not available.

#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"

namespace {

constexpr const char* kPartitioner = "multi-chip partitioner";

// The only PART record, when it names a known part; else 0.
std::int32_t single_named_part() {
  if (db_record_type == nullptr || db_record_ptr == nullptr) return 0;  // no database: nothing to fit
  const std::int32_t part = db_find_next_record(0, DBRT_PART);
  if (part == 0 || db_find_next_record(part, DBRT_PART) != 0) return 0;
  const char* name = db_rec<db_part>(part)->part_name;
  if (strcasecmp(name, "AUTO") == 0 || ge_generic_part_type(name) <= 0) return 0;
  return part;
}

// The ASSIGN record naming the cell's pin (pin cells) or register node.
std::int32_t own_assignment(std::int32_t rdf) {
  char name[1025] = "";
  db_get_rdf_hpath(name, rdf, (fit_rdf(rdf)->rdf_bits & RDFPIN) ? 5 : 3);
  if (name[0] == '\0') return 0;
  for (std::int32_t a = db_find_next_record(0, DBRT_ASSIGN); a != 0; a = db_find_next_record(a, DBRT_ASSIGN))
    if (db_compare_prim_with_assignment(name, a) == 0) return a;
  return 0;
}

std::string entry_text(std::int32_t assign, std::uint32_t reference) {
  if (reference == 0) return "";
  char text[1025] = "";
  db_get_string(text, assign, reference);
  return text;
}

// The user location of one cell from the entry of its assignment.
void take_location(std::int32_t rdf, std::int32_t assign, const ddf& device) {
  const auto* a = db_rec<db_assign>(assign);
  if (a->cnt <= 0) return;
  const db_assign_entry& e = db_tail<db_assign_entry>(a)[0];
  db_rdf* r = fit_rdf(rdf);
  r->Assign = assign;
  r->Assign_index = 0;
  const std::string pin = entry_text(assign, e.pin_assignment);
  const std::string cell = entry_text(assign, e.mc);
  const std::string lab = entry_text(assign, e.lab_assignment);
  int vpin = 0;
  if (!pin.empty()) vpin = ge_vpin_of_pin_name(&device, pin.c_str());
  if (vpin <= 0 && !cell.empty()) vpin = ge_vpin_of_lc_assign_string(&device, cell.c_str());
  if (vpin > 0) r->userpin = vpin;
  if (!lab.empty()) r->userlab = ge_lab_of_lab_name(lab.c_str(), &device);
}

}  // namespace

int mpp_single_chip() {
  const std::int32_t part = single_named_part();
  if (part == 0) {
    cmp_service_unavailable(kPartitioner, "mpp");
    return 0;
  }
  mdp_AdvanceMeter(0);
  ddf device{};
  ge_open_ddf(&device, db_rec<db_part>(part)->part_name);
  for (std::int32_t rdf = db_find_next_record(0, DBRT_RDF); rdf != 0; rdf = db_find_next_record(rdf, DBRT_RDF)) {
    fit_rdf(rdf)->part = part;
    if (const std::int32_t assign = own_assignment(rdf); assign != 0) take_location(rdf, assign, device);
  }
  ge_close_ddf(&device);
  mdp_AdvanceMeter(100);
  return 1;
}

int mpp_single_chip_fit() {
  const std::int32_t part = single_named_part();
  if (part == 0) {
    cmp_service_unavailable(kPartitioner, "mpp_fit");
    return 2;
  }
  char path[1025] = "";
  ge_get_src_path(path, ge_get_design_name(), "R01");
  const fit_return_value result = Fitter(part, 1, 0, path);
  const char* global = ge_get_cfg("FIT_ASSUME_GLOBAL_ROUTING");
  const bool assume_global = global != nullptr && strcasecmp(global, "on") == 0;
  return result.status == FIT_GOOD && cmp_num_errors == 0 && !assume_global ? 3 : 2;
}
