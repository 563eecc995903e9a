// Stand-ins of partitioner steps that later parts of the partitioner build:
// register packing, the preprocessing passes of the families that need
// them and the parallel-expander order.  A pass whose work the design
// holds (an output enable that is not a constant, a register in an I/O
// cell, a tri-state buffer), or the order when the project has its weight
// file, reports that it is not available in this build, which ends the
// stage; a pass finds nothing to do only where the design gives it
// nothing, so nothing is skipped silently.  The part that builds each step
// deletes its stand-in here.

#include <cstdio>

#include "genlib/ge_path.h"
#include "mpp/mpp_internal.h"

namespace {

void missing_pass(const char* pass) {
  mpp_missing_pass = 1;
  cmp_service_unavailable("partitioner's database preprocessing", pass);
}

template <class Test>
bool any_rdf(Test test) {
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    if (test(mpp_rdf(r))) return true;
  return false;
}

// An output whose enable is not a constant: the output-enable passes' work.
bool variable_output_enable() {
  return any_rdf([](const db_rdf* r) {
    const std::int32_t eq = r->input_eqs[10];
    if (eq == 0 || !(r->rdf_bits & RDFOUT)) return false;
    const int literal = mpp_get_trivial_eq(eq);
    return literal != DB_VCC_ID && literal != DB_GND_ID;
  });
}

bool io_cell_registers() { return any_rdf([](const db_rdf* r) { return (r->rdf_bits & 0x80000000u) != 0; }); }

bool input_registers() {
  return any_rdf([](const db_rdf* r) { return (r->rdf_bits & RDFINP) && (r->rdf_bits & 0x80000000u); });
}

bool tri_state_buffers() { return db_find_next_record(0, DBRT_TRI) != 0 || variable_output_enable(); }

void pass_when(bool needed, const char* pass) {
  if (needed) missing_pass(pass);
}

}  // namespace

void mpp_register_packing() {}

void mpp_preprocess_db_slate_oe() { pass_when(variable_output_enable(), "mpp_preprocess_db_slate_oe"); }
void mpp_preprocess_db_optimize_oe() { pass_when(variable_output_enable(), "mpp_preprocess_db_optimize_oe"); }
void mpp_preprocess_db_basalt_oe() { pass_when(variable_output_enable(), "mpp_preprocess_db_basalt_oe"); }
void mpp_preprocess_db_basalt_periphery() { pass_when(io_cell_registers(), "mpp_preprocess_db_basalt_periphery"); }
void mpp_preprocess_db_new_slate_oe() { pass_when(variable_output_enable(), "mpp_preprocess_db_new_slate_oe"); }
void mpp_preprocess_db_new_slate_input_reg() { pass_when(input_registers(), "mpp_preprocess_db_new_slate_input_reg"); }
void mpp_preprocess_db_open_drain() { pass_when(tri_state_buffers(), "mpp_preprocess_db_open_drain"); }
void mpp_preprocess_db_secondary_fanout() { pass_when(true, "mpp_preprocess_db_secondary_fanout"); }

void mpp_sort_parallel_expanders() {
  const char* design = ge_get_design_name();
  char path[1025] = "";
  ge_get_src_path(path, design != nullptr ? design : "", ".par");
  if (path[0] == '\0') return;
  if (std::FILE* f = std::fopen(path, "r")) {
    std::fclose(f);
    mpp_missing_pass = 1;
    cmp_service_unavailable("partitioner's parallel-expander order", "mpp_sort_parallel_expanders");
  }
}
