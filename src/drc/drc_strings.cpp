// String table of the design rule checker (module 73, "drc").

#include "drc/drc_internal.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=73
const MwStringEntry kDrcStrings[] = {
    {0, "Design Rule Checker"},
    {1, "DRC"},
    {2, "\1XDRC 2\2Ripple clock: registers clocked by other registers share the clock of register '%s'"},
    {3, "\1XDRC 3\2%s logic of '%s' is driven by register outputs only"},
    {4, "\1XDRC 4\2%s logic of '%s' mixes register outputs with other signals"},
    {5, "\1XDRC 5\2%s logic of '%s' is gated by logic other than pins and registers, from %s"},
    {6, "\1XDRC 6\2%s logic of '%s' has more than one level of gates in the %s path"},
    {7, "\1XDRC 7\2Outputs of registers of one ripple-clocked group meet at '%s'"},
    {8, "\1XDRC 8\2Register '%s' takes data through logic from register '%s', which has another clock"},
    {9, "\1XDRC 9\2Asynchronous input '%s' feeds several registers clocked by '%s'; synchronize it to '%s' first"},
    {10, "\1XDRC 10\2The clock of state '%s' of state machine '%s' reduces to a constant"},
    {11, "\1XDRC 11\2No master reset pin: no input pin clears clearly more registers than the others"},
    {12, "\1XDRC 12\2Pin '%s' is taken as the master reset, though other pins also clear registers"},
    {13, "\1XDRC 13\2Reset logic of '%s' uses a pin other than the master reset '%s': '%s'"},
    {14, "\1XDRC 14\2Static hazard on '%s' at level %d when%sinput '%s' changes (%s synthesis)"},
    {15, "\1MDRC 15\2Conditions: %s"},
    {16, "\1XDRC 16\2Race: register '%s' has its %s input driven by its own output at '%s'"},
    {17, "\1XDRC 17\2Delay chain from '%s' to '%s'"},
    {18, "\1XDRC 18\2Inverting delay chain from '%s' to '%s'"},
    {19, "\1XDRC 19\2Latch made of expanders or gates by a library macrofunction at '%s'"},
    {20, "\1XDRC 20\2Latch made of expanders or gates at '%s'"},
    {21, "\1XDRC 21\2Flip-flop made of expanders or gates by a library macrofunction at '%s'"},
    {22, "\1XDRC 22\2Flip-flop made of expanders or gates at '%s'"},
    {23, "\1XDRC 23\2Combinational loop of expanders or gates at '%s'"},
    {24, "\1XDRC 24\2The logic of '%s' is too complex to check for static hazards"},
    {25, "\1SDRC 25\2The Vetter has not checked this project"},
    {26, "\1SDRC 26\2The Vetter is checking this project"},
    {27, "\1SDRC 27\2The Vetter found %d design rule warning(s) under the %s"},
    {28, "\1MDRC 28\2Design rule check: %d warning(s) under the %s"},
    {29, "\1SDRC 29\2The Vetter found no design rule warnings under the %s"},
    {30, "\1MDRC 30\2Design rule check: no warnings under the %s"},
    {31, "\1IDRC 31\2Design rule checker: check failed in %s, %s, line %d"},
    {32, "\1IDRC 32\2Design rule checker: %d bytes in %d blocks still held at the end of a stage"},
    {33, "\1IDRC 33\2Unexpected value %d in %s"},
    {34, "\1IDRC 34\2Design rule checker: unknown gate reduction class %d"},
    {35, "\1IDRC 35\2Design rule checker: record %d cannot be used in %s"},
    {36, "\1IDRC 36\2Design rule checker: register %d is in no clock group"},
    {37, "\1DDRC 37\2%s"},
    {38, "\1DDRC 38\2Stage %s"},
    {39, "\1DDRC 39\2Checking signal %d before and %d after synthesis"},
    {40, "\1DDRC 40\2%s"},
    {41, "\1ADRC 41\2%s"},
    {42, "\1DDRC 42\2Design rule checker %s"},
};

}  // namespace

// Registers kDrcStrings for the module instance named "drc". Only the first call has an effect, so
// repeated calls are harmless and the table is never entered twice.
void drc_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so that a call arriving here while the table is being registered
  // returns at once.
  done = true;
  // The table has static storage, so the address handed over stays valid for the rest of the run.
  MwRegisterStringTable(MwModuleInstance("drc"), kDrcStrings);
}

// Gives the stored text as it stands, with its \1 and \2 bytes and its placeholders unfilled. For
// 28 the result starts with byte 1, the letter M, "DRC 28" and byte 2, and still contains %d and
// %s. The text belongs to the table and must not be freed.
const char* drc_string_text(int number) {
  // The search compares the id field and not the position, so entries may be reordered or numbers
  // left out; of two entries with one id the first would win. A negative number converts to a
  // large unsigned value and matches nothing.
  for (const MwStringEntry& e : kDrcStrings)
    if (e.id == static_cast<UINT>(number)) return e.text;
  // Reached for every number outside 0 to 42, so a caller must test for null before using the
  // text.
  return nullptr;
}
