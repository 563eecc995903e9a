// String table of the timing-requirement checker (module 85, "tpd").

#include "mw/mw_resource.h"
#include "tpd/tpd.h"

namespace {

// qls-string-table: module=85
const MwStringEntry kTpdStrings[] = {
    {0, "Timing Requirement Checker"},
    {1, "TPD"},
    {2, "\1DTPD 2\2Timing requirement checker %s"},
    {3, "\1FTPD 3\2Simulator netlist file '%s' is being edited by another tool"},
    {4, "\1WTPD 4\2Too many node names for the timing requirement checker: the rest are left out"},
    {5, "\1WTPD 5\2More than %d timing path sources: timing requirements are not checked"},
    {6, "\1WTPD 6\2More than %d timing path destinations: timing requirements are not checked"},
    {7, "\1WTPD 7\2More than %d CUT assignments: the rest are ignored"},
    {8, "\1WTPD 8\2Timing requirement value '%s' cannot be read: the requirement is ignored"},
    {9, "\1ETPD 9\2Can't open the report file to write the timing assignments section"},
    {10, "\1MTPD 10\2%d timing requirement(s) not met"},
    {11, "\1MTPD 11\2All timing requirements were met"},
    {12,
     "\1WTPD 12\2Tpd requirement on '%s' ignored: the node is no pin and is not driven by a tri-state "
     "buffer"},
    {13, "\1WTPD 13\2Tsu requirement on '%s' ignored: the node is not an input pin"},
    {14, "\1WTPD 14\2Tsu requirement on output pin '%s' ignored"},
    {15,
     "\1WTPD 15\2Tco requirement on '%s' ignored: the node is no pin and is not driven by a tri-state "
     "buffer"},
    {16, "\1WTPD 16\2Fmax requirement on output pin '%s' ignored"},
    {17, "\1WTPD 17\2Fmax requirement on '%s' ignored: the node is no input pin and no register"},
    {18, "\1WTPD 18\2Timing assignment to '%s' ignored: no node of that name in the timing netlist"},
    {26, "\1WTPD 26\2Fmax requirement on '%s' not checked: the pin clocks no register"},
    {27, "\1WTPD 27\2Requirement on tri-state node '%s' not checked: it reaches no bidirectional pin"},
    {28, "\1WTPD 28\2Tpd requirement of %s not met from '%s' to '%s': actual tpd %s"},
    {29,
     "\1WTPD 29\2Tsu requirement of %s not met from '%s' to register '%s' clocked by '%s': actual tsu %s"},
    {30,
     "\1WTPD 30\2Tsu requirement of %s not met from '%s' to memory '%s' with write enable '%s': actual tsu "
     "%s"},
    {31, "\1WTPD 31\2Tco requirement of %s not met from '%s' to '%s': actual tco %s"},
    {32, "\1WTPD 32\2Fmax requirement of %s not met on the path to register '%s': actual fmax %s"},
    {33, "\1WTPD 33\2Fmax requirement of %s not met on clock pin '%s': actual fmax %s"},
    {34,
     "\1WTPD 34\2A register is clocked by another register's output: timing of ripple clocks is not checked"},
    {35, "\1ITPD 35\2Can't release simulator netlist file '%s'"},
    {36, "\1ITPD 36\2The SNF library refused a handle or an argument"},
    {37, "\1ITPD 37\2The SNF library returned the unexpected result code %d"},
    {38, "\1ITPD 38\2%s"},
    {39, "\1ITPD 39\2Delay asked for a device pin out of the device's range"},
    {40, "\1ITPD 40\2%s (line %d)"},
    {43, "\1DTPD 43\2No timing path destinations found"},
    {44, "\1DTPD 44\2No timing path sources found"},
    {45, "\1DTPD 45\2%s"},
    {47, "\1DTPD 47\2%d block(s) of %ld bytes still allocated"},
    {49, "\1DTPD 49\2%s"},
    {51, "\1DTPD 51\2%s requirement %s on '%s'"},
    {52, "\1DTPD 52\2Timing paths cut at '%s'"},
    {53, "\1DTPD 53\2Global %s requirement %s"},
    {55, "\1DTPD 55\2A requirement value cannot be converted"},
    {56, "\1DTPD 56\2Tpd requirement of %s met from '%s' to '%s': actual tpd %s"},
    {57, "\1DTPD 57\2Tsu requirement of %s met from '%s' to register '%s' clocked by '%s': actual tsu %s"},
    {58,
     "\1DTPD 58\2Tsu requirement of %s met from '%s' to memory '%s' with write enable '%s': actual tsu %s"},
    {59, "\1DTPD 59\2Tco requirement of %s met from '%s' to '%s' through register '%s': actual tco %s"},
    {60, "\1DTPD 60\2Fmax requirement of %s met on the path to register '%s': actual fmax %s"},
    {61, "\1DTPD 61\2Fmax requirement of %s met on clock pin '%s': actual fmax %s"},
    {62, "\1DTPD 62\2The clock of register '%s' is fed by no input pin"},
    {63, "\1DTPD 63\2The write enable of memory '%s' is fed by no input pin"},
};

}  // namespace

// Hands the table above to the message system under the module instance of "tpd", and does so once
// however often it is called. Numbers are looked up by value, not by position: the table has gaps,
// such as 18 followed by 26, so a new text needs an unused number and the same number in its "TPD
// n" tag. The placeholders of a text fix the count, type and order of the arguments its callers
// pass; text 51, for instance, takes kind, value and node name, all as strings.
void tpd_register_string_table() {
  // Lives for the whole run, so the answer is remembered between calls.
  static bool done = false;
  // Later calls end here without registering the table a second time.
  if (done) return;
  // Set before the registration, so a call that came back here while it is running would return at
  // once. The outcome is not looked at, and the registration is not tried again.
  done = true;
  // The table is a constant with static storage, so it stays valid until the program ends. In its
  // texts, \1 and \2 are octal escapes that take up to three digits: a text that began with a
  // digit from 0 to 7 directly after \2 would lose it to the escape.
  MwRegisterStringTable(MwModuleInstance("tpd"), kTpdStrings);
}
