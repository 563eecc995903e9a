// String table of the Programmer (module 8, "pgm"): the texts of the
// messages the programmer's data raises.

#include "mw/mw_resource.h"
#include "pgmw/pgm_internal.h"

namespace {

// qls-string-table: module=8
const MwStringEntry kPgmStrings[] = {
    {0, "Programmer"},
    {1, "PGM"},
    {13, "\1SPGM 13\2The programming file names device '%s', which is not known"},
    {30, "\1SPGM 30\2Device '%s' has no JEDEC form: the data can't be saved as a JEDEC file"},
    {31, "\1SPGM 31\2JEDEC file '%s' names device '%s', which is not known"},
    {35, "\1SPGM 35\2The design in '%s' turns the device's JTAG port off: it can no longer be programmed over JTAG"},
    {43, "\1SPGM 43\2The device data read is not valid"},
    {58, "\1SPGM 58\2Device '%s' does not suit programming file '%s'"},
    {74, "\1CPGM 74\2The transmission checksum of JEDEC file '%s' is %04X, but its contents add up to %04X. Use the file anyway?"},
    {86, "\1MPGM 86\2Setting %s is %s"},
    {92, "\1EPGM 92\2Macrocell %d uses product term 3 as a sum term but the term is not fully intact"},
    {93, "\1EPGM 93\2Macrocell %d has an architecture the device does not support"},
    {94, "\1EPGM 94\2LAB %c: multiplexer select %d is not allowed"},
    {109, "\1IPGM 109\2Internal error in %s, function %s"},
    {121, "\1QPGM 121\2Print another copy of the report?"},
    {123, "\1QPGM 123\2The interconnect selects of the device data are not valid. Keep the data anyway?"},
    {125, "\1QPGM 125\2Program the device anyway?"},
    {153, "\1DPGM 153\2The POF's CRC is %04X, its contents give %04X"},
    {157, "\1DPGM 157\2%s"},
};

}  // namespace

void pgm_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("pgm"), kPgmStrings);
}
