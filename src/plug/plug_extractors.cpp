// The netlist extractors, plugged into the database builder's table by
// design source type.

#include <cstdio>

#include "dbb/dbb.h"
#include "gedw/obj/gedo.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "g2cw/g2c.h"
#include "odftonet/an.h"
#include "plug/plug.h"
#include "smf2odf/smv.h"
#include "tdf2cnf/mdl.h"
#include "wfpw/wfp.h"
#include "x2c/x2c.h"

namespace {

int compile_tdf(const dbb_extract_request& r) {
  return mdl_compile_tdf(r.source_path, r.cnf_path, dbb_dbb_to_t2c_action(r.action));
}

int compile_odf(const dbb_extract_request& r) {
  return an_compile_odf(r.source_path, r.cnf_path, dbb_dbb_to_a2c_action(r.action));
}

int convert_xnf(const dbb_extract_request& r) {
  return x2c_root(r.source_path, r.cnf_path, dbb_dbb_to_x2c_action(r.action));
}

// A state machine file becomes an ODF file beside it, which the ODF
// compiler then compiles like one the user wrote.
int convert_smf(const dbb_extract_request& r) {
  if (smverter(r.source_path) == 0) return 0;
  char odf[1024];
  std::snprintf(odf, sizeof odf, "%s", r.source_path);
  ge_add_ext(odf, ge_get_file_ext(GE_FT_ODF));
  return an_compile_odf(odf, r.cnf_path, dbb_dbb_to_a2c_action(r.action));
}

int convert_wdf(const dbb_extract_request& r) {
  wfp_generate_cnf(r.source_path, r.cnf_path);
  return 1;
}

int extract_schematic(const dbb_extract_request& r) { return g2c_root(r.source_path, r.top_of_tree, r.cnf_path); }

}  // namespace

void plug_extractors() {
  dbb_plug_extractor(DBB_SRC_ODF, compile_odf, an_cleanup);
  dbb_plug_extractor(DBB_SRC_GDF, extract_schematic, g2c_c_end);
  dbb_plug_extractor(DBB_SRC_TDF, compile_tdf, mdl_clean_up);
  dbb_plug_extractor(DBB_SRC_SCH, extract_schematic, g2c_c_end);
  dbb_plug_extractor(DBB_SRC_WDF, convert_wdf, wfp_clean_up);
  dbb_plug_extractor(DBB_SRC_SMF, convert_smf, smv_cleanup);
  dbb_plug_extractor(DBB_SRC_XNF, convert_xnf, x2c_end);
  // The graphic editors' node searches read bus names as the schematic
  // extractor does.
  ged_o_set_name_parser(g2c_u_gen_parse_name);
}
