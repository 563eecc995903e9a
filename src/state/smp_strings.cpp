// String table of the state machine processor (module 29, "smp").

#include "mw/mw_resource.h"
#include "state/smp.h"

namespace {

// qls-string-table: module=29
const MwStringEntry kSmpStrings[] = {
    {0, "State Machine Processor"},
    {1, "SMP"},
    {2, "\1ISMP 2\2Every free code of a state machine is held by another state"},
    {3, "\1ISMP 3\2A state value holds an element other than 1, -1 or 9"},
    {5, "\1ISMP 5\2One-hot state assignment ran out of state bits"},
    {6, "\1MSMP 6\2State '%s' of state machine '%s' can't be reached from the reset state"},
    {7, "\1MSMP 7\2State '%s' of state machine '%s' is never left"},
    {8, "\1MSMP 8\2A next-state equation of a state register can't be synthesized this way"},
    {10, "\1MSMP 10\2The reset state of state machine '%s' has a bit set to 1: its register is preset by the reset"},
    {11, "\1MSMP 11\2State machine '%s' gives two states the same code; state assignment completes the codes"},
    {12, "\1FSMP 12\2A transition of state machine '%s' has too many conditions"},
};

}  // namespace

// Called from smp_qls_init; the static flag lets a repeated init return without registering the
// table twice. Entry numbers match the low 16 bits of the ids in smp_msg_ids.h:
// SMP_M_RESET_SETS_BIT, 0x4D1D000A, ends in 000A and so pairs with entry 10.
void smp_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  // The array has static storage, so the pointer passed here stays valid after this function
  // returns.
  MwRegisterStringTable(MwModuleInstance("smp"), kSmpStrings);
}
