// The string table of the timing analyzer (module 45).  String 0 is the
// module's title, string 1 its prefix; every other text starts with its
// hidden help name.  Times are time texts ("4.5ns").

#include "mw/mw_resource.h"
#include "tanw/tan_internal.h"

namespace {

// qls-string-table: module=45
const MwStringEntry kTanStrings[] = {
    {0, "Timing Analyzer"},
    {1, "TAN"},
    {2, "\1MTAN2\2Path from %s to %s: delay %s"},
    {3, "\1MTAN3\2%s path from %s to %s: delay %s"},
    {4, "\1MTAN4\2Path from %s to %s: delay %s, clock period %s"},
    {5, "\1MTAN5\2No register-to-register path: the clock period comes from the register's own set-up and hold times"},
    {6, "\1MTAN6\2Register-to-register paths were found, but none is clocked by a named clock net"},
    {7, "\1WTAN7\2The destination registers are not all clocked by the same clock with the same polarity"},
    {8, "\1QTAN8\2A timing analysis is running: stop it?"},
    {9, "\1STAN9\2Netlist '%s' is being edited by another tool"},
    {10, "\1STAN10\2The Timing Analyzer's fonts cannot be made"},
    {11, "\1STAN11\2Text '%s' not found"},
    {12, "\1STAN12\2Type a column width from %d to %d characters"},
    {13, "\1STAN13\2Type a number of copies from %d to %d"},
    {14, "\1STAN14\2The list of names is full"},
    {15, "\1STAN15\2Too many names chosen: at most 4095 names fit the list"},
    {16, "\1STAN16\2Too many sources: at most %d less one can be analysed"},
    {17, "\1STAN17\2Too many destinations: at most %d less one can be analysed"},
    {18, "\1STAN18\2Too many clocks (%d): the clock list is full"},
    {19, "\1STAN19\2No destination node was selected for the analysis"},
    {20, "\1STAN20\2No source node was selected for the analysis"},
    {21, "\1STAN21\2No timing netlist is loaded: the command is ignored"},
    {22, "\1STAN22\2A timing analysis is running: the command is ignored"},
    {23, "\1STAN23\2'%s' names no node and no group of the timing netlist"},
    {24, "\1STAN24\2No clock path was found to any register"},
    {25, "\1STAN25\2'%s' is no time the analyzer can hold"},
    {26, "\1STAN26\2'%s' is no number of paths: type a number above 0"},
    {27, "\1STAN27\2The timing analysis was stopped"},
    {28, "\1STAN28\2No timing netlist: compile the project to make one"},
    {29, "\1STAN29\2The printer's settings were refused: printing with its defaults"},
    {30, "\1HTAN30\2The timing analysis is complete"},
    {31, "\1HTAN31\2Path listing is complete: every path was listed"},
    {32, "\1HTAN32\2Path listing is complete: the longest path of each pair was listed"},
    {33, "\1ITAN33\2Netlist '%s' could not be released"},
    {34, "\1ITAN34\2Netlist access reported a bad handle or argument"},
    {35, "\1ITAN35\2Netlist access gave the unknown result %d"},
    {36, "\1STAN36\2Netlist '%s' is a functional, linked functional or mixed netlist: it holds no delays to analyse; compile the project with timing netlist extraction"},
    {37, "\1ITAN37\2A netlist load was asked for during an analysis"},
    {38, "\1ITAN38\2Invalid analysis mode"},
    {39, "\1ITAN39\2Invalid node-list kind"},
    {40, "\1ITAN40\2The name of node %d of netlist handle %d cannot be read"},
    {42, "\1ITAN42\2Unexpected destination pin %d in the set-up/hold analysis"},
    {43, "\1ITAN43\2Pin %d is no input of a device of type %u"},
    {45, "\1WTAN45\2The Timing Analyzer still held %u bytes in %u blocks when it ended"},
    {46, "\1ITAN46\2%s (%d) [%s]"},
    {47, "\1STAN47\2The timing netlist '%s' is older than the design file '%s': compile the project again"},
    {48, "\1STAN48\2The timing netlist '%s' is older than the last compile, which failed (see '%s'): compile the project again"},
};

}  // namespace

// Registers kTanStrings under the module instance "tan". The table pairs a number with each text
// and has gaps: 41 and 44 are unused, so from string 42 on an entry's position differs from its
// number (index 41 holds string 42). New texts therefore need their own explicit number, and the
// TAN number inside the hidden name repeats it, as in string 7 with TAN7.
void tan_register_string_table() {
  // The flag lives as long as the program. tan_qls_init calls this function each time it runs, and
  // the second and later calls return here, so the table is registered once.
  static bool done = false;
  if (done) return;
  // Set before the call, so a re-entry during registration would also return early.
  done = true;
  // The array has static storage, so its address stays valid for the whole run. Texts hold
  // printf-style fields that a caller must match in count, order and type: string 2 takes three
  // strings, string 12 two integers, string 45 two unsigned values. A visible text must not begin
  // with a digit from 0 to 7 straight after its \2, because an octal escape takes up to three
  // digits: "\24 paths" would yield one character of value 20 and lose the 4.
  MwRegisterStringTable(MwModuleInstance("tan"), kTanStrings);
}
