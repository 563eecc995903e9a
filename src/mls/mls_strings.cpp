// String table of multi-level synthesis (module 72, "mls").

#include "mls/mls.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=72
const MwStringEntry kMlsStrings[] = {
    {0, "Multi-Level Synthesizer"},
    {1, "MLS"},
    {2, "\1MMLS 2\2%d CARRY and CASCADE primitives of the design were left without chain links"},
    {3,
     "\1WMLS 3\2Register '%s': its preset is active whenever its clear is, so the preset was removed"},
    {4,
     "\1WMLS 4\2Carry '%s' cannot reach its sum on the carry chain: cascade neighbour '%s' of sum '%s' "
     "is not its partner"},
    {5, "\1EMLS 5\2GLOBAL primitive '%s' is not fed by an input pin"},
    {6, "\1WMLS 6\2'%s' would close a loop of chain links and was not chained"},
    {7, "\1MMLS 7\2Registers with a preset and no clear were inverted so that the preset became a clear"},
    {8,
     "\1WMLS 8\2Registers were inverted so that their clear and preset could become an asynchronous "
     "load"},
    {10,
     "\1EMLS 10\2I/O-cell register '%s' drives '%s' through an inversion, which its I/O cell cannot do"},
    {11,
     "\1EMLS 11\2I/O-cell register '%s' is fed by '%s', which has other uses; it cannot take the pin's "
     "input in the I/O cell"},
    {12,
     "\1EMLS 12\2I/O-cell register '%s' and output '%s' both have other uses; the register cannot drive "
     "the pin from its I/O cell"},
    {13, "\1EMLS 13\2I/O-cell register '%s' takes its pin's input inverted, which its I/O cell cannot do"},
    {14,
     "\1EMLS 14\2Register '%s' has a preset and cannot be an I/O-cell register; its peripheral_register "
     "option was turned off"},
    {15, "\1EMLS 15\2Tri-state buffer '%s' drives bidirectional pin '%s' and also pin '%s'"},
    {16,
     "\1EMLS 16\2Bidirectional pin '%s' is driven by '%s', which is neither a tri-state buffer nor an "
     "open-drain primitive"},
    {17, "\1EMLS 17\2Tri-state buffer '%s' does not always drive but feeds logic '%s'"},
    {18, "\1WMLS 18\2Carry '%s' feeds a secondary input of a register and needs a buffer"},
    {19, "\1WMLS 19\2Carry '%s' feeds more than one carry; only one can follow it on the chain"},
    {20, "\1WMLS 20\2'%s' is fed by more than one carry; only one can be its carry input"},
    {21, "\1WMLS 21\2Carry '%s' feeds more than one sum; only one can take it from the chain"},
    {22, "\1WMLS 22\2The sum and carry functions of carry '%s' cannot share one logic cell"},
    {23, "\1WMLS 23\2CARRY primitive '%s' is not used as a carry and is implemented as ordinary logic"},
    {25, "\1WMLS 25\2CASCADE primitive '%s' feeds '%s', which cannot take a cascade input; it is not chained"},
    {26, "\1WMLS 26\2CASCADE primitive '%s' feeds '%s' but already feeds '%s'; it is not chained"},
    {27, "\1WMLS 27\2CASCADE primitive '%s' and '%s' need opposite polarities; they are not chained"},
    {28,
     "\1WMLS 28\2'%s' has cascade input '%s' besides '%s'; neither is chained"},
    {29, "\1EMLS 29\2Register '%s' has both its clear and its preset always active"},
    {30, "\1WMLS 30\2Tri-state buffer '%s' is never enabled: its output enable is tied to GND"},
    {31, "\1WMLS 31\2Latch '%s' is never enabled: its enable is tied to GND"},
    {32, "\1WMLS 32\2Latch '%s' is always enabled: it passes its data input through"},
    {33, "\1WMLS 33\2Register '%s' has no clock, or its clock enable is tied to GND"},
    {34, "\1WMLS 34\2The output of register '%s' is always 1"},
    {35, "\1WMLS 35\2The output of register '%s' is always 0"},
    {37, "\1MMLS 37\2%d CARRY primitives whose carry_chain option is IGNORE were implemented as wires"},
    {38, "\1MMLS 38\2%d CASCADE primitives whose cascade_chain option is IGNORE were implemented as wires"},
    {39, "\1EMLS 39\2Input pin '%s' feeds '%s' inverted, which its dedicated signal cannot do"},
    {40, "\1EMLS 40\2Input pin '%s' feeds '%s' uninverted, which its dedicated signal cannot do"},
    {41, "\1EMLS 41\2GLOBAL primitive '%s' is fed by another GLOBAL primitive"},
    {42, "\1WMLS 42\2GLOBAL primitive '%s' feeds logic as well as register controls"},
    {43, "\1EMLS 43\2Logic '%s' needs more inputs than one logic array block offers"},
    {44, "\1EMLS 44\2Logic '%s' cannot be fitted into the macrocells and expanders of the device"},
    {45, "\1MMLS 45\2RAM segment '%s' was implemented in logic cells"},
    {46, "\1WMLS 46\2RAM '%s' needs an input clock, but its input clock is constant"},
    {47, "\1WMLS 47\2RAM '%s' needs an output clock, but its output clock is constant"},
    {48, "\1WMLS 48\2RAM segment '%s' needs an input clock, but its input clock is constant"},
    {49, "\1WMLS 49\2RAM segment '%s' needs an output clock, but its output clock is constant"},
    {50, "\1EMLS 50\2Open-drain primitive '%s' drives pin '%s' through an inversion"},
    {51, "\1IMLS 51\2Internal error of multi-level synthesis in %s, line %d"},
    {52, "\1IMLS 52\2Multi-level synthesis left terms out of order: %s"},
    {53, "\1DMLS 53\2Multi-level synthesis for a product-term device"},
    {54, "\1DMLS 54\2Multi-level synthesis for a look-up-table device"},
    {55, "\1DMLS 55\2%s"},
    {56, "\1DMLS 56\2Multi-level synthesis still holds %ld bytes in %ld blocks at its end"},
};

}  // namespace

// Hands the message texts to the resource layer under the module instance named "mls". Messages
// are looked up by this module's numbers, so the call belongs before the first message is issued.
// Repeated calls return at once, which lets several start-up paths call it without coordinating.
void mls_register_string_table() {
  // Function-local and static, so it keeps its value between calls and starts as false once per
  // program run, not once per synthesis run.
  static bool done = false;
  if (done) return;
  // Set before the registration call, so a nested call made while the table is being registered
  // would return early instead of registering it twice.
  done = true;
  // Each entry carries its number explicitly and the numbers have gaps: 8 is followed by 10, and
  // 24 and 36 are unused, so a position in the array is not a message number. Where a text repeats
  // its number, as in "MLS 45", both must be changed together. The placeholders must match the
  // arguments at the call: 45 to 49 take one path string, 51 a string and then a line number. A
  // text must not start with an octal digit right after \2, because the compiler would read it as
  // part of the escape. The array has static storage, so its texts stay valid until the program
  // ends.
  MwRegisterStringTable(MwModuleInstance("mls"), kMlsStrings);
}
