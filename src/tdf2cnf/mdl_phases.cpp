// The writers that follow the analysis and are not in this module yet: the
// CNF netlist writer with its memories, the FIN file writer and the
// default-symbol writer.  Until they are, each of them reports that it is
// not available, so that a compile never counts as done for an output it
// did not write.

#include "bak/bak.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_phases.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNotAvailable = 0x451F00AF;

}  // namespace

const char* mdl_make_sym_inc(const char* source_path, int what) {
  mdl_msg(kNotAvailable, what == 1 ? "The default-symbol writer of the text design compiler"
                                   : "The include-file writer of the text design compiler");
  return source_path;
}

int mdl_report_design_block(int first_line, int last_line) {
  mdl_yield_step();
  if (mdl_semantic_mode == MDL_MODE_BACK_ANNOTATE) bak_set_comment_block(first_line, last_line);
  return first_line;
}

void mdl_clean_up_gdf() {}
