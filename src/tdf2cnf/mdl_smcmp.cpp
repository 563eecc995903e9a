// State-machine comparisons: ss == s1, s1 != ss and truth-table columns of
// a machine ask whether the machine is in a state.  Such a comparison is
// rewritten into the state compared with VCC, which the netlist writer
// reads; a state of a machine declared elsewhere is declared on the spot.

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNotAState = 0x451F005F;
constexpr msg_id kMachineComparedWithValue = 0x451F001E;
constexpr msg_id kStateComparedWithValue = 0x451F0055;

// A null side is accepted and is simply not a name, so a comparison with a missing operand passes
// through the side tests without a check of its own.
bool is_name(const mdl_tree* side) { return side != nullptr && (side->type == IDENTIFIER_OP || side->type == ST_OP); }

bool is_machine_side(const mdl_tree* side) {
  if (!is_name(side)) return false;
  const mdl_symbol* entry = mdl_info(side);
  return entry != nullptr && (entry->db_type == DBRT_MACHINE || entry->db_type == DBRT_MACHINE_REF ||
                              entry->db_type == DBRT_MACHINE_OPORT);
}

// Tests the symbol the name is already bound to. A state name not yet bound to its machine fails
// here, and is found only through the machine on the other side.
bool is_state_side(const mdl_tree* side) {
  if (!is_name(side)) return false;
  const mdl_symbol* entry = mdl_info(side);
  return entry != nullptr && (entry->db_type == DBRT_STATE || entry->db_type == DBRT_STATE_REF);
}

// The state a name compared with a machine stands for.
void resolve_state(mdl_tree* comparison, mdl_symbol* machine, mdl_tree* x) {
  // A missing operand also ends here, which is why the message is placed at the comparison and not
  // at x.
  if (!is_name(x)) {
    mdl_locate_msg(comparison->location, kMachineComparedWithValue, machine->string.text);
    return;
  }
  // The name is looked up again under the machine, whatever symbol x carried before, so equal
  // state names of two machines stay apart. The lookup creates a missing entry, so an unknown name
  // shows up as an undefined entry and not as null.
  mdl_symbol* state = mdl_lookup_sub_symbol(machine, mdl_text_of(x));
  if (state->db_type == DBRT_STATE || state->db_type == DBRT_STATE_REF) {
    x->type = ST_OP;
    mdl_set_info(x, state);
    state->flags.referenced = 1;
    return;
  }
  const bool declared_elsewhere = machine->db_type == DBRT_MACHINE_REF || machine->db_type == DBRT_MACHINE_OPORT ||
                                  machine->pin_type == DBRT_INPUT;
  // The test for an undefined entry keeps a name already defined as something else from being
  // turned into a state; it falls through to the error.
  if (!state->flags.defined && declared_elsewhere) {
    state->flags.defined = 1;
    state->db_type = DBRT_STATE_REF;
    state->flags.source_checked = 1;
    x->type = ST_OP;
    mdl_set_info(x, state);
    state->flags.referenced = 1;
    // There is no declaration to point at, so the first use serves as the place of definition.
    state->def_location = x->location;
    mdl_link_in_variable(state);
    return;
  }
  mdl_locate_msg(x->location, kNotAState, state->string.text, machine->string.text);
  // Typing the unknown name as a state lets the next comparison with it pass the test above, so it
  // is reported once. x itself stays unbound.
  if (!state->flags.defined && state->db_type == 0) state->db_type = DBRT_STATE;
}

}  // namespace

// Returns true when the comparison was rewritten, which includes comparisons reported as errors,
// and false when it was left untouched. The operator node keeps its type: s1 != ss becomes s1 !=
// VCC.
bool mdl_check_state_machine_compare(mdl_tree* comparison) {
  mdl_tree* machine_side = nullptr;
  mdl_tree* state_side = nullptr;
  bool machine_found = false;
  bool state_found = false;
  for (mdl_tree* side : {comparison->left, comparison->right}) {
    mdl_tree* other = side == comparison->left ? comparison->right : comparison->left;
    if (is_machine_side(side)) {
      machine_found = true;
      machine_side = side;
      state_side = other;
    } else if (is_state_side(side)) {
      state_found = true;
      state_side = side;
      machine_side = other;
    }
  }
  if (!machine_found && !state_found) return false;
  // A state against VCC is the form this function produces, so a second pass over the same tree
  // must leave it alone instead of reporting it.
  if (!machine_found && machine_side != nullptr && machine_side->type == VCC_OP) return false;
  if (machine_found) {
    mdl_symbol* machine = mdl_info(machine_side);
    machine->flags.referenced = 1;
    if (machine->parent != nullptr) machine->parent->flags.referenced = 1;
    resolve_state(comparison, machine, state_side);
  } else {
    // Only states were found, as in s1 == s2 or a state against a value. The message goes to the
    // other operand, or to the comparison when that operand is missing.
    mdl_tree* at = machine_side != nullptr ? machine_side : comparison;
    mdl_locate_msg(at->location, kStateComparedWithValue);
  }
  if (machine_side == nullptr) {
    machine_side = mdl_new_tree(VCC_OP);
    machine_side->location = comparison->location;
  }
  machine_side->type = VCC_OP;
  mdl_set_info(machine_side, nullptr);
  // The state goes left and VCC right, whichever side the machine was written on.
  comparison->left = state_side;
  comparison->right = machine_side;
  return true;
}
