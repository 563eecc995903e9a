// The phases after the parse that are not in this module yet.  Until they
// are, a compile stops after its parse: a clean parse reports nothing more
// and writes nothing; the tests drive the front end through
// mdl_compile_tdf as the database builder will.

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_phases.h"
#include "tdf2cnf/mdl_standin.h"

void mdl_semantic_analysis() {}

const char* mdl_generate_cnf(const char* output_path) { return output_path; }

const char* mdl_generate_fin_file(const char* source_path) { return source_path; }

const char* mdl_make_sym_inc(const char* source_path, int) { return source_path; }

int mdl_report_design_block(int first_line, int last_line) {
  mdl_yield_step();
  if (mdl_semantic_mode == MDL_MODE_BACK_ANNOTATE) bak_set_comment_block(first_line, last_line);
  return first_line;
}

void mdl_clean_up_gdf() {}

void mdl_clean_up_fin() {}

void mdl_clean_up_state_tables() {}
