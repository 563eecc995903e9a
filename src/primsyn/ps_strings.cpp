// String table of primitive synthesis (module 43, "ps").

#include "mw/mw_resource.h"
#include "primsyn/ps.h"

namespace {

// qls-string-table: module=43
const MwStringEntry kPsStrings[] = {
    {0, "Primitive Synthesizer"},
    {1, "PS"},
    {3, "\1EPS 3\2Tri-state buffer '%s' drives more than one pin, or a bidirectional pin as well ('%s')"},
    {4, "\1EPS 4\2Bidirectional pin '%s' must be driven by a single tri-state or open-drain buffer ('%s')"},
    {5, "\1EPS 5\2Tri-state buffer '%s' is used as a logic signal, which only the input of a bidirectional pin allows"},  // qls-extra-args
    {6, "\1EPS 6\2Tri-state buffer '%s' does not drive a pin"},  // qls-extra-args
    {7, "\1EPS 7\2Global signal '%s' is not fed by an input pin"},  // qls-extra-args
    {8, "\1EPS 8\2Global signal '%s' is fed by a loop of global signals"},  // qls-extra-args
    {9, "\1EPS 9\2Register '%s' has its preset and its clear both always active; it is taken as VCC"},  // qls-extra-args
    {10, "\1EPS 10\2Input pin '%s' can't drive the global signal of '%s' in true polarity"},
    {11, "\1EPS 11\2Input pin '%s' can't drive the global signal of '%s' in inverted polarity"},
    {12, "\1EPS 12\2Register '%s' can't be placed in the I/O cell of its bidirectional pin ('%s')"},
    {13, "\1EPS 13\2Register '%s' can't be moved into the I/O cell of pin '%s', which also feeds other logic"},
    {14, "\1EPS 14\2Register '%s' uses its preset and can't be a peripheral register"},  // qls-extra-args
    {15, "\1EPS 15\2Register '%s' can't be an input register: the output of its pin ('%s') is always enabled"},
    {16, "\1EPS 16\2Registers '%s' and '%s' can't both be placed in one I/O cell"},
    {17, "\1EPS 17\2Open-drain buffer '%s' can't drive pin '%s' from an inverted logic cell"},
    {18, "\1MPS 18\2The state registers of state machine '%s' hold inverted values (NOT-gate push-back)"},
    {19, "\1MPS 19\2Registers inverted by NOT-gate push-back use their preset or clear: preset and clear now act on the inverted values"},  // qls-extra-args
    {20, "\1MPS 20\2Registers inverted by NOT-gate push-back power up high"},  // qls-extra-args
    {21, "\1WPS 21\2Tri-state buffer '%s' is never enabled"},  // qls-extra-args
    {22, "\1WPS 22\2Latch '%s' is never enabled; it is taken as GND"},  // qls-extra-args
    {23, "\1WPS 23\2Latch '%s' is always enabled; it becomes a buffer"},  // qls-extra-args
    {24, "\1WPS 24\2Register '%s' has a constant clock or an enable that is always off"},  // qls-extra-args
    {25, "\1WPS 25\2Register '%s' has its preset always active; it is taken as VCC"},  // qls-extra-args
    {26, "\1WPS 26\2Register '%s' stays at GND: its clear is always active, its data is GND or its enable is always off"},  // qls-extra-args
    {28, "\1WPS 28\2Output pin '%s' is stuck at GND"},  // qls-extra-args
    {29, "\1WPS 29\2Output pin '%s' is stuck at VCC"},  // qls-extra-args
    {30, "\1IPS 30\2Product term %d has a factor that is no constant, logic cell, product term or primitive"},
    {31, "\1IPS 31\2Expander equation %d has more than one product term"},
    {32, "\1IPS 32\2The type of record %d can't be changed"},
    {33, "\1IPS 33\2Logic cell %d holds an inverted value but neither XOR input is a single signal"},
    {34, "\1IPS 34\2Signal %d should be a logic cell"},
    {35, "\1IPS 35\2The clear equation of logic cell %d can't be complemented"},
    {37, "\1IPS 37\2The data paths of a bidirectional pin's register are not single signals"},
    {38, "\1IPS 38\2Internal error at line %d of %s: %s"},
    {39, "\1IPS 39\2Internal error: %s does not hold at line %d of %s"},
    {40, "\1EPS 40\2'%s' can't be implemented in a logic cell"},  // qls-extra-args
    {41, "\1EPS 41\2The %s of '%s' can't be programmed: the macrocells of %s parts have no such input"},
    {42, "\1EPS 42\2The %s of '%s' can't be programmed: the macrocells of %s parts take it only from a dedicated input pin"},
    {43, "\1WPS 43\2Register '%s' has a preset, which the part's macrocells lack: it is built inverted with the preset as its clear, and powers up high"},  // qls-extra-args
    {44, "\1EPS 44\2The %s of '%s' can't be programmed beside its clear: the two act apart, so the register needs 2 asynchronous inputs, but the macrocells of %s parts have 1, a clear"},
    {45, "\1EPS 45\2The preset of '%s' can't be programmed: the macrocells of %s parts have no preset, and the clear of the inverted register would need %d product terms, but a macrocell has %d"},
    {46, "\1WPS 46\2The %s of '%s' acts only while the register's other asynchronous input acts too, and the macrocells of %s parts have a clear and no preset: it is left out"},
    {47, "\1WPS 47\2Register '%s' stays at GND: its clock can't rise while it holds 0, and nothing presets it"},  // qls-extra-args
    {139, "\1DPS 139\2%s %d %s"},
};

}  // namespace

// Hands this module's message texts to the resource layer, at most once however often it is
// called. The driver ps_prim_synthesize does not call it, so start-up code has to do so before a
// message of this module needs its text. Each entry carries its own number, and the numbers have
// gaps (2, 27 and 36 are absent, and 47 is followed by 139), so a position in the table is not a
// message number: message 3 sits at index 2. A new message therefore needs an explicit number that
// no other entry uses.
void ps_register_string_table() {
  // Static, so the value outlives the call: it is false on the first call and true on every later
  // one.
  static bool done = false;
  if (done) return;
  // Set before the registration rather than after it, so a call that came back here while the
  // table is being registered would return at once instead of registering it twice. The flag
  // records the attempt, not its outcome: nothing resets it, so a later call does not try again.
  done = true;
  // The table has static storage, so its entries and texts stay valid until the program ends,
  // whether or not the callee keeps pointers to them. The conversions in a text fix the type and
  // order of the arguments that the raising call passes: entry 45, for example, takes two strings
  // and then two integers. Rewording a text must keep that sequence, or the calls that raise it
  // must change with it.
  MwRegisterStringTable(MwModuleInstance("ps"), kPsStrings);
}
