// Synthesized node options: records the compiler made get the options of
// plain logic, and every node whose implement_as_output_of_logic_cell
// option is on becomes a hard, fixed, kept module.

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kSynthesizedRecord = 0x1000;

}  // namespace

void mls_set_synthesized_node_options() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    if (db_is_valid_record(n->src_id) && (db_ptr(n->src_id)->flags & kSynthesizedRecord)) {
      mls_set_option(n, GE_AT_DECOMPOSE_GATES, MLS_OPTION_ON);
      mls_set_option(n, GE_AT_MULTI_LEVEL_FACTORING, MLS_OPTION_ON);
      mls_set_option(n, GE_AT_REDUCE_LOGIC, MLS_OPTION_ON);
      mls_set_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL, MLS_OPTION_OFF);
    }
    if (mls_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL) == MLS_OPTION_ON) {
      n->flags &= ~MLS_NF_SOFT;
      mls_set_node_flags(n, MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP);
    }
  }
}
