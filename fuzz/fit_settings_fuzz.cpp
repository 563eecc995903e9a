// Reads arbitrary bytes as FIT_ switch values and ROUTE assignments into a
// chip: each line KEY=VALUE sets an ini key of [system], each line
// ROUTE=VALUE adds a ROUTE assignment for the chip's assigned cells; the
// fitter then reads its switches and builds the model of a small
// RG1032J44 chip with them.  Nothing may crash, a cell keeps at most 33
// routing records, and every switch read as on or off is 0 or 1.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ini_lines_fuzz_common.h"
#include "acf/acf.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "support/qls_scratch.h"

// The partitioner's location of a cell's routing: its logic cell.
const char* mpp_get_routing_location(std::int32_t, int vpin, const ddf* device) {
  static std::string name;
  name = "LC" + std::to_string(vpin > 0 && vpin <= device->hdr.VPNum ? device->vp[vpin].mc : 0);
  return name.c_str();
}

namespace {

void set_up_once() {
  static const bool done = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    ge_set_command_line_mode(1);
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    hrw_stub_set_project(hrw_stub_create_project((qls_scratch::scratch_dir() + "/top.tdf").c_str()));
    return true;
  }();
  (void)done;
}

void add_route(const std::string& value) {
  acf_assignment_info info{};
  info.file_kind = ACF_FILE_COMPILER;
  info.section_type = 3;
  info.section_id = "top";
  info.node_name = "LC1";
  info.variable = 280;
  info.value = value.c_str();
  info.quiet = 1;
  acf_add_assignment(hrw_get_compiler_hnode_id(), &info);
}

void remove_routes() {
  acf_assignment_info info{};
  info.file_kind = ACF_FILE_COMPILER;
  info.section_type = 3;
  info.section_id = "top";
  info.variable = 280;
  acf_delete_assignment(hrw_get_compiler_hnode_id(), &info);
}

// A chip of an input and two outputs on the first logic cells.
void make_chip() {
  fit_part_record_id = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(fit_part_record_id)->part_name, 33, "RG1032J44");
  std::snprintf(db_rec<db_part>(fit_part_record_id)->pof, 257, "top");
  for (int k = 0; k < 3; ++k) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->part = fit_part_record_id;
    r->rdf_bits = k == 0 ? (RDFPIN | RDFINP) : (RDFOUT | RDFPIN | RDFMC | RDFCOM);
    r->userpin = k + 1;
    std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "n%d", k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  const auto lines = ini_lines_of(data, size, 64);
  std::vector<std::string> keys;
  for (const auto& [key, value] : lines) {
    if (key == "ROUTE") {
      add_route(value);
    } else if (key.rfind("FIT_", 0) == 0 && key.size() < 64 && ge_put_cfg(key.c_str(), value.c_str())) {
      keys.push_back(key);
    }
  }
  if (db_begin() != 1) return 0;
  make_chip();
  ge_open_ddf(&fit_ddf, "RG1032J44");
  fit_get_cfg_values();
  for (int on : {fit_debug_ascii_dump, fit_sort_pterm_factors, fit_use_output_pattern, fit_assume_global_routing})
    if (on != 0 && on != 1) std::abort();
  Fit_Init();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->mux_routing_info_count < 0 || (*p)->mux_routing_info_count > 33) std::abort();
  fit_has_mux_routing_info(1);
  Fit_Clean_Up();
  ge_close_ddf(&fit_ddf);
  db_end();
  for (const std::string& key : keys) ge_put_cfg(key.c_str(), nullptr);
  remove_routes();
  return 0;
}
