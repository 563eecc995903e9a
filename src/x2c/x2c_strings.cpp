// String table of the XNF converter (module 81, "ml").

#include "mw/mw_resource.h"
#include "x2c/x2c.h"

namespace {

// qls-string-table: module=81
const MwStringEntry kX2cStrings[] = {
    {0, "XNF Netlist Reader"},
    {1, "ML"},
    {2, "\1EML 2\2XNF netlist '%s' needs at least one input or bidirectional pin and one output or bidirectional pin"},
    {3, "\1EML 3\2Line %ld, File %s:\n%s"},
    {4, "\1EML 4\2Symbol '%s' reads net '%s', which nothing drives"},
    {5, "\1EML 5\2Symbol type %s of instance '%s' is not supported"},
    {6, "\1EML 6\2The netlist's names take more than 524288 bytes"},
    {7, "\1EML 7\2Equation '%s' has no '=' or names an input the symbol does not have"},
    {8, "\1WML 8\2Line %ld, File %s:\n%s"},
    {9, "\1WML 9\2Node name '%s' is longer than 256 characters; it is shortened to '%s'"},
    {10, "\1WML 10\2Oscillator output '%s' is taken as a design input"},
    {11, "\1WML 11\2Pull-up on '%s', a net driven by a tri-state buffer or a design input, is ignored"},
    {12, "\1WML 12\2Pull-down on '%s', a net driven by a tri-state buffer or a design input, is ignored"},
    {13, "\1WML 13\2EXT record names net '%s', which no symbol uses"},
    {14, "\1WML 14\2XNF netlist '%s' does not say it was written by LCA2XNF, or has no LCANET record"},
    {15, "\1WML 15\2Power-on preset (INIT=S) of '%s' is ignored"},
    {16, "\1WML 16\2Symbols of type %s are ignored"},
    {17, "\1MML 17\2These tri-state drivers share a bus and are connected as device pins:%s"},
    {18, "\1MML 18\2Converting the XNF netlist"},
    {19, "\1IML 19\2Internal error in %s, line %d: %s"},
};

}  // namespace

// Hands the table to MwRegisterStringTable the first time it is called; later calls return at
// once. Both x2c_qls_init and x2c_root call it on entry, so the messages are registered whichever
// of them runs first. An init followed by two conversions makes three calls and one registration.
void x2c_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration call, so the table is offered only once per process.
  done = true;
  // The table has static storage, so the array passed here stays in place as long as the process
  // runs.
  MwRegisterStringTable(MwModuleInstance("x2c"), kX2cStrings);
}
