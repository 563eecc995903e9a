// String table of the Programmer (module 8, "pgm"): the texts of the
// messages the programmer's data raises.

#include "mw/mw_resource.h"
#include "pgmw/pgm_internal.h"

namespace {

// qls-string-table: module=8
const MwStringEntry kPgmStrings[] = {
    {0, "Programmer"},
    {1, "PGM"},
    {10, "\1SPGM 10\2The programming hardware is in use: it can't detect the JTAG chain now"},
    {11, "\1SPGM 11\2No programming hardware is available: choose it with Hardware Setup"},
    {12, "\1SPGM 12\2The programming hardware can't test this device functionally"},
    {13, "\1SPGM 13\2The programming file names device '%s', which is not known"},
    {14, "\1SPGM 14\2The programming hardware does not support device '%s'"},
    {17, "\1SPGM 17\2No programming adapter is fitted"},
    {30, "\1SPGM 30\2Device '%s' has no JEDEC form: the data can't be saved as a JEDEC file"},
    {31, "\1SPGM 31\2JEDEC file '%s' names device '%s', which is not known"},
    {35, "\1SPGM 35\2The design in '%s' turns the device's JTAG port off: it can no longer be programmed over JTAG"},
    {40, "\1SPGM 40\2'%s' belongs to another project, which can't be opened while another tool is running"},
    {43, "\1SPGM 43\2The device data read is not valid"},
    {46, "\1SPGM 46\2Serial port '%s' can't be found or opened"},
    {47, "\1SPGM 47\2Serial port '%s' is in use"},
    {48, "\1SPGM 48\2The download cable stayed busy: the configuration was stopped"},
    {49, "\1SPGM 49\2The download cable does not answer"},
    {50, "\1SPGM 50\2The baud rate of serial port '%s' can't be set"},
    {51, "\1SPGM 51\2The download cable did not enter configuration mode"},
    {53, "\1SPGM 53\2The %s was stopped"},
    {54, "\1SPGM 54\2No programming file was found for chip '%s'"},
    {55, "\1SPGM 55\2Device '%s' is supplied with Quellis: its attributes can't be changed"},
    {56, "\1SPGM 56\2Device '%s' is not in the JTAG device list"},
    {57, "\1SPGM 57\2Device '%s' can't be given a programming file"},
    {58, "\1SPGM 58\2Device '%s' does not suit programming file '%s'"},
    {59, "\1SPGM 59\2'%s' exists and is not a directory"},
    {61, "\1SPGM 61\2JTAG chain position %d (%s): %s"},
    {62, "\1SPGM 62\2The JTAG chain found differs from the list: %s"},
    {63, "\1SPGM 63\2The JTAG chain found matches the list"},
    {73, "\1CPGM 73\2Stop the operation that is running?"},
    {74, "\1CPGM 74\2The transmission checksum of JEDEC file '%s' is %04X, but its contents add up to %04X. Use the file anyway?"},
    {76, "\1CPGM 76\2Change the attributes of device '%s'?"},
    {77, "\1CPGM 77\2Add device '%s'?"},
    {78, "\1CPGM 78\2Directory '%s' already holds files. Archive into it anyway?"},
    {80, "\1YPGM 80\2Switch to multi-device JTAG chain mode?"},
    {81, "\1YPGM 81\2Leave multi-device JTAG chain mode?"},
    {86, "\1MPGM 86\2Setting %s is %s"},
    {92, "\1EPGM 92\2Macrocell %d uses product term 3 as a sum term but the term is not fully intact"},
    {93, "\1EPGM 93\2Macrocell %d has an architecture the device does not support"},
    {94, "\1EPGM 94\2LAB %c: multiplexer select %d is not allowed"},
    {103, "\1MPGM 103\2Project: %s"},
    {109, "\1IPGM 109\2Internal error in %s, function %s"},
    {110, "\1IPGM 110\2%ld bytes in %ld blocks are still held at exit"},
    {120, "\1QPGM 120\2No programming adapter is fitted. Go on anyway?"},
    {121, "\1QPGM 121\2Print another copy of the report?"},
    {123, "\1QPGM 123\2The interconnect selects of the device data are not valid. Keep the data anyway?"},
    {125, "\1QPGM 125\2Program the device anyway?"},
    {153, "\1DPGM 153\2The POF's CRC is %04X, its contents give %04X"},
    {155, "\1DPGM 155\2%s at address %Xh"},
    {156, "\1DPGM 156\2%s adapter fixture"},
    {157, "\1DPGM 157\2%s"},
    {158, "\1DPGM 158\2%s = %d"},
    // The functional test, continuity, configuration and the chain commands.
    {3, "\1SPGM 3\2The device was programmed"},
    {4, "\1SPGM 4\2The device was verified"},
    {5, "\1SPGM 5\2The device passed the functional test"},
    {7, "\1SPGM 7\2The device is blank"},
    {9, "\1SPGM 9\2The device was configured"},
    {18, "\1SPGM 18\2Test file '%s' is being edited: close it in the editor first"},
    {20, "\1SPGM 20\2The device failed the functional test"},
    {22, "\1SPGM 22\2No pin of the device makes contact: check that it sits in the socket"},
    {23, "\1SPGM 23\2Pin %s of the device makes no contact"},
    {24, "\1SPGM 24\2The configuration device sits wrongly in the socket: only its pin on channel 1 makes contact"},
    {25, "\1SPGM 25\2The configuration device sits wrongly in the socket"},
    {26, "\1SPGM 26\2Test file '%s' has no input or no output the device can test"},
    {27, "\1SPGM 27\2The functional test compared no output: the test vectors expect no output level"},
    {28, "\1SPGM 28\2The design's device is not a module the tester can test"},
    {37, "\1SPGM 37\2Pins connected on the board are driven by more than one output"},
    {39, "\1SPGM 39\2The device could not be configured"},
    {64, "\1SPGM 64\2%d devices of the JTAG chain were programmed"},
    {65, "\1SPGM 65\2%d devices of the JTAG chain were verified"},
    {66, "\1SPGM 66\2%d devices of the JTAG chain are blank"},
    {67, "\1SPGM 67\2%d devices of the JTAG chain were configured"},
    {84, "\1MPGM 84\2The device passed the functional test"},
    {87, "\1WPGM 87\2Node '%s' is on no pin of the device: the test leaves it out"},
    {88, "\1WPGM 88\2The functional test compared no output"},
    {89, "\1EPGM 89\2Output '%s' differs from the test vectors in the vector starting at %s"},
    {100, "\1EPGM 100\2No pin of the device makes contact"},
    {101, "\1EPGM 101\2Pin %s of the device makes no contact"},
    {107, "\1MPGM 107\2Testing with '%s' on device %s"},
    {115, "\1QPGM 115\2No pin of the device makes contact. Go on anyway?"},
    {116, "\1QPGM 116\2A pin of the device makes no contact. Go on anyway?"},
    {147, "\1DPGM 147\2Running the test vectors"},
    {152, "\1DPGM 152\2%u test vectors run"},
    {200, "\1SPGM 200\2Programming files '%s' and '%s' have the same name: the archive can't hold both"},
    {201, "\1SPGM 201\2%s is not available in this build of Quellis"},
};

}  // namespace

// Registers the texts above under the "pgm" module. The messaging layer is given this function's
// address during static initialisation, so it must keep its empty parameter list. In a message
// text, the letter after \1 repeats the kind in the id's top byte, and the table number is the
// id's low part: 0x53080023 is kind S, module 8, entry 35. Change an id and its text together, or
// the box shown and the letter printed will disagree.
void pgm_register_string_table() {
  // A plain bool with a constant start value is set up before any code runs, so the test below
  // also holds when the call comes from another file's static initialisation.
  static bool done = false;
  // A repeated call does nothing, so callers need not keep track of whether the table is already
  // registered.
  if (done) return;
  // Set before the registration, not after it, so a call arriving while the registration runs
  // returns at once instead of registering twice. It also means that a registration left by an
  // exception is not tried again.
  done = true;
  // The table goes in as an array, with no count and no end entry, so its length has to come from
  // its type; keep it an array, not a pointer. Its entries are not in number order (3 follows
  // 158), so a new one can go beside related texts, but under a number not yet taken. The
  // conversions in a text must match the arguments of its callers in type and order, as nothing
  // checks them across the va_list: entry 109 takes two strings, unit then function, and entry 110
  // two longs. A text that begins with a digit from 0 to 7 must be split from \2 into a separate
  // literal, or the digit becomes part of the octal escape.
  MwRegisterStringTable(MwModuleInstance("pgm"), kPgmStrings);
}
