// String table of the programming hardware manager (module 91, "phm").

#include "mw/mw_resource.h"
#include "phmw/phm_internal.h"

namespace {

// qls-string-table: module=91
const MwStringEntry kPhmStrings[] = {
    {0, "Programming Hardware Manager"},
    {1, "PHM"},
    {2, "\1SPHM 2\2The programming hardware is in use, or it was asked for with other settings"},
    {3, "\1SPHM 3\2No programming hardware is available"},
    {5, "\1IPHM 5\2Internal error in %s, function %s"},
    {6, "\1SPHM 6\2%s"},
    {7, "\1SPHM 7\2Can't reach the programming hardware '%s' to test it"},
    {8, "\1SPHM 8\2Hardware test failed: '%s' does not answer"},
    {9, "\1SPHM 9\2Hardware test failed: '%s' did not pass its diagnostic"},
    {10, "\1SPHM 10\2Hardware test failed: the interface card does not work"},
    {11, "\1SPHM 11\2Hardware test failed: no %s card answers at address %X"},
    {12, "\1SPHM 12\2Hardware test failed: the %s card does not work"},
    {13, "\1SPHM 13\2Hardware test failed: the %s programming unit does not answer"},
    {14, "\1SPHM 14\2Hardware test failed: the %s programming unit does not work"},
    {15, "\1SPHM 15\2Hardware test failed: the cable between the card and the programming unit is faulty"},
    {16, "\1SPHM 16\2Hardware test failed: the adapter of the %s programming unit does not work"},
    {17, "\1SPHM 17\2Hardware test failed: '%s' reports a fault of an unknown kind"},
    {18, "\1SPHM 18\2Hardware test passed"},
    {19, "\1SPHM 19\2Serial port '%s' does not exist"},
    {20, "\1SPHM 20\2Serial port '%s' is busy, or access to it is denied"},
    {21, "\1SPHM 21\2Serial port '%s' can't be set to %u bps"},
    {22, "\1SPHM 22\2The programming hardware does not answer"},
};

}  // namespace

// Registers the table under the instance of module "phm". Both phm_qls_init and phm_message call
// this, so a message sent before the module is initialised still has its text. An entry's number
// is the low word of its message id: PHM_S_NO_PORT, 0x535B0013, ends in 0x13, so it uses entry 19,
// whose one %s takes the port. Keep the two and the order of the arguments in step.
void phm_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a nested call made during it would return at once.
  done = true;
  MwRegisterStringTable(MwModuleInstance("phm"), kPhmStrings);
}
