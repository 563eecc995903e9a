// String table of product-term allocation (module 38, "pta").

#include "mw/mw_resource.h"
#include "ptaw/pta.h"

namespace {

// qls-string-table: module=38
const MwStringEntry kPtaStrings[] = {
    {0, "Product-Term Allocator"},
    {1, "PTA"},
    {2, "\1IPTA 2\2A product-term position is taken both for a sum and for a control function"},
    {3, "\1IPTA 3\2A product-term position taken for a sum has another type"},
    {4, "\1IPTA 4\2A product-term position taken for a control function has another type"},
    {5, "\1IPTA 5\2The partner of an I/O or input cell is an I/O or input cell too"},
    {6, "\1IPTA 6\2Product terms can't be placed: a lender is missing, the second-input position of a lender is taken, or a sum does not fit its own cell"},
    {7, "\1IPTA 7\2The product terms of logic cell %d don't fit into the cells of its lender chain"},
    {8, "\1IPTA 8\2Word-line position %d of logic cell %d already has another product-term type"},
    {9, "\1IPTA 9\2No companion cell could be made for logic cell %d (%d)"},
    {10, "\1IPTA 10\2Logic cell %d has no companion cell"},
    {11, "\1IPTA 11\2Product-term allocation of a single logic cell finds no part"},
    {12, "\1IPTA 12\2A logic cell with more than one product term has a position left for lending"},
    {13, "\1IPTA 13\2Packed logic cells don't name each other: %d expected, cell %d names %d"},
    {14, "\1IPTA 14\2Product-term type %d at position %d of logic cell %d conflicts with packing"},
    {15, "\1IPTA 15\2No free position for the control product term moved from logic cell %d into logic cell %d (position %d)"},
};

}  // namespace

// Entry ids equal the low 16 bits of the message ids: PTA_I_NO_COMPANION, 0x4926000A, finds entry
// 10, and 0x26 is module 38. pta_msg passes its arguments on as a va_list, so the number, order
// and type of the %d fields must match the arguments listed in pta_msg_ids.h.
void pta_register_string_table() {
  static bool done = false;
  // Both pta_qls_init and the test fixture call this, the fixture once per test, so later calls
  // must return without registering the table again.
  if (done) return;
  done = true;
  // The table has static storage, so its address stays valid after this call.
  MwRegisterStringTable(MwModuleInstance("pta"), kPtaStrings);
}
