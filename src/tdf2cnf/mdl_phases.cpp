// The DESIGN and OPTIONS blocks of a design, handed to the converter of
// old-release projects while it back-annotates.

#include <utility>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_phases.h"

namespace {

mdl_design_block_receiver design_block_receiver = nullptr;

}  // namespace

mdl_design_block_receiver mdl_set_design_block_receiver(mdl_design_block_receiver receiver) {
  return std::exchange(design_block_receiver, receiver);
}

int mdl_report_design_block(int first_line, int last_line) {
  mdl_yield_step();
  if (mdl_semantic_mode == MDL_MODE_BACK_ANNOTATE && design_block_receiver != nullptr)
    design_block_receiver(first_line, last_line);
  return first_line;
}
