// String table of compiler control (module 47, "cmp").

#include "cmpw/cmp.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=47
const MwStringEntry kCmpStrings[] = {
    {0, "Compiler"},
    {1, "CMP"},
    {2, "\1MCMP 2\2Project is up to date: nothing needs to be compiled again"},
    {3, "\1DCMP 3\2Smart recompilation: the Database Builder loads the saved database"},
    {5, "\1MCMP 5\2Smart recompilation: the logic synthesis results of the previous compilation are used"},
    {6, "\1MCMP 6\2Smart recompilation: the partitioning results of the previous compilation are used"},
    {7, "\1MCMP 7\2Smart recompilation: the fitting results of the previous compilation are used"},
    {8, "\1MCMP 8\2Smart recompilation: the Timing SNF of the previous compilation is used"},
    {9, "\1MCMP 9\2Smart recompilation: the netlists of the previous compilation are used"},
    {10, "\1FCMP 10\2Can't update report file '%s'"},
    {11, "\1FCMP 11\2Report file '%s' was written by another version of Quellis -- compile the project again"},
    {13, "\1WCMP 13\2Can't write or update smart recompilation file '%s' -- the saved files are deleted"},
    {14, "\1WCMP 14\2Can't read smart recompilation database '%s' -- the whole project is compiled"},
    {15, "\1WCMP 15\2Device family changed from %s to %s"},
    {16, "\1QCMP 16\2A compilation is in progress.  Stop it?"},
    {17, "\1HCMP 17\2Project compilation was successful: %d errors, %d warnings"},
    {18, "\1HCMP 18\2Default symbol was created: %d errors, %d warnings"},
    {19, "\1HCMP 19\2Default include file was created: %d errors, %d warnings"},
    {20, "\1HCMP 20\2Project check was successful: %d errors, %d warnings"},
    {21, "\1SCMP 21\2Project compilation was unsuccessful: %d errors, %d warnings"},
    {22, "\1SCMP 22\2Default symbol was not created: %d errors, %d warnings"},
    {23, "\1SCMP 23\2Default include file was not created: %d errors, %d warnings"},
    {24, "\1SCMP 24\2Project check was unsuccessful: %d errors, %d warnings"},
    {25, "\1SCMP 25\2Project compilation was stopped: %d errors, %d warnings"},
    {26, "\1SCMP 26\2Default symbol creation was stopped: %d errors, %d warnings"},
    {27, "\1SCMP 27\2Default include file creation was stopped: %d errors, %d warnings"},
    {28, "\1SCMP 28\2Project check was stopped: %d errors, %d warnings"},
    {29, "\1SCMP 29\2Can't read the part information file -- the device families are not known"},
    {30, "\1MCMP 30\2Timing-driven compilation: the Timing SNF Extractor checks the timing requirements"},
    {31, "\1MCMP 31\2Timing-driven compilation: the Timing SNF Extractor was turned on to check the timing requirements"},
    {32, "\1WCMP 32\2Timing requirements are not checked for this device family"},
    {35, "\1ECMP 35\2Illegal value for variable %s"},
    {36, "\1SCMP 36\2The library directory '%s' does not exist"},
    {37, "\1SCMP 37\2'%s' is not a valid netlist time scale: give a power of ten from 1ps to 10ns (for example 0.1ns)"},
    {39, "\1MCMP 39\2%s is set to %s in file %s.%s"},
    {40, "\1MCMP 40\2Verifying the functional SNF"},
    {44, "\1SCMP 44\2Unknown setting name '%s'"},
    {45, "\1ICMP 45\2Unexpected case in %s at line %d"},
    {47, "\1ICMP 47\2The project changed during a compilation"},
    {48, "\1ICMP 48\2There is no compiler stage %d"},
    {49, "\1ICMP 49\2Unexpected value %d"},
    {50, "\1ICMP 50\2Unexpected value of the %s"},
    {51, "\1DCMP 51\2%s"},
    {52, "\1ECMP 52\2%s: the %s (%s) is not available in this build"},
    {53, "\1MCMP 53\2With the operands of parities that logic synthesis kept as cells of their own the design does not fit its part; it is compiled again with them flattened"},
    {54, "\1WCMP 54\2The design fits its part only with logic synthesis ignoring the timing requirements: the timing requirements may not be met"},
};

}  // namespace

// Hands the numbered message texts of this module to the resource layer once, under the instance
// of "cmp". Both cmp_qls_init and cmp_create_comp call it, and the static flag makes later calls
// return at once. From number 2 on, a text opens with \1, a letter, "CMP" and its own number,
// closed by \2, so key and prefix must change together: entry 15 carries "CMP 15". The conversions
// in a text are filled from the arguments of the message call, so adding, removing or swapping a
// %s or %d means changing the callers as well.
void cmp_register_string_table() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("cmp"), kCmpStrings);
}
