// The DESIGN and OPTIONS blocks of a design, handed to the converter of
// old-release projects while it back-annotates.

#include "bak/bak.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_phases.h"

int mdl_report_design_block(int first_line, int last_line) {
  mdl_yield_step();
  if (mdl_semantic_mode == MDL_MODE_BACK_ANNOTATE) bak_set_comment_block(first_line, last_line);
  return first_line;
}
