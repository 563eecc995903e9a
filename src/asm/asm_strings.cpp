// String table of the assembler (module 3, "asm").

#include "asm/asm.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=3
const MwStringEntry kAsmStrings[] = {
    {0, "Assembler"},
    {1, "ASM"},
    {2, "\1WASM 2\2No JEDEC file is written for part %s: its architecture defines no JEDEC format"},
    {3, "\1IASM 3\2Equation %d has more product terms than its macrocells offer"},
    {4, "\1IASM 4\2No free shareable expander in the LAB"},
    {5, "\1IASM 5\2No free interconnect line in the LAB"},
    {6, "\1IASM 6\2Configuration bit %d lies beyond the bit array"},
    {8, "\1IASM 8\2No word line or interconnect source %d"},
    {9, "\1IASM 9\2Pin %d of an I/O cell lies outside the part's pins"},
    {10, "\1IASM 10\2A shareable expander is used in true form"},
    {11, "\1IASM 11\2A product-term factor is neither a product term nor a logic cell"},
    {13, "\1IASM 13\2Unknown architecture type %d"},
    {14, "\1IASM 14\2Unknown product-term programming"},
    {15, "\1IASM 15\2Unknown product-term type"},
    {17, "\1IASM 17\2Data words of %d bits are neither 8 nor 16 bits wide"},
    {18, "\1IASM 18\2No configuration bit for JEDEC fuse %d"},
    {19, "\1IASM 19\2Unexpected result %d of the JEDEC conversion"},
    {20, "\1IASM 20\2Unexpected result %d of the architecture file reader"},
    {21, "\1IASM 21\2The part has more macrocells than the assembler can take"},
    {22, "\1IASM 22\2A shareable expander's placement names no cell of the LAB that uses it"},
    {23, "\1IASM 23\2The macrocell of cell %d differs from the output macrocell of its pin"},
    {24, "\1IASM 24\2Pattern %d of architecture record %d does not exist"},
    {25, "\1IASM 25\2Virtual pin %d: the architecture file names macrocell %d, the device description %d"},
    {26, "\1IASM 26\2The architecture file has %d macrocells, the device description %d"},
    {27, "\1IASM 27\2Internal error at line %d of %s: %s"},
    {28, "\1IASM 28\2Internal error: check '%s' failed at line %d of %s"},
    {31, "\1DASM 31\2Assembler: input pins"},
    {32, "\1DASM 32\2Assembler: product-term equations"},
    {33, "\1DASM 33\2Assembler: architecture bits"},
    {34, "\1DASM 34\2Assembler: architecture bits done"},
    {35, "\1DASM 35\2Assembler: programming control file"},
    {36, "\1DASM 36\2Assembler: starting a chip"},
    {37, "\1DASM 37\2Assembler: programming object file"},
    {38, "\1EASM 38\2Part %s has no product term for the %s equation of %s: no programming file is written"},
    {39, "\1FASM 39\2Part %s has no interconnect line that brings %s into LAB %d"},
    {40, "\1FASM 40\2Part %s: its device data gives no architecture records for %s, so no programming file is written"},
    {41, "\1FASM 41\2Part %s: output %s drives a constant that no logic cell holds, and a pin drives only what its routing brings it, so no programming file is written"},
};

}  // namespace

// Makes the assembler's texts available under module "asm", doing its work on the first call in a
// process and nothing on later ones. Callers may therefore call it freely: the AsmBits fixture
// does so in the set-up of each test, before msg_init, and only the first of those calls reaches
// the registration.
void asm_register_string_table() {
  // Lives as long as the process and is never cleared, so ending one run and starting another does
  // not register the table again.
  static bool done = false;
  if (done) return;
  // Set before the registration, not after it: a call that came back here while the table is being
  // registered would return at once. It also means that a registration left by an exception is not
  // tried again.
  done = true;
  // The table has static storage, so its entries and texts stay valid for the whole run. Each
  // entry carries its own id, and the ids have gaps (6 is followed by 8), so an entry's position
  // in the array is not its id.
  MwRegisterStringTable(MwModuleInstance("asm"), kAsmStrings);
}
