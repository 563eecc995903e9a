// String table of the resource-constrained partitioner (module 68, "agp").

#include "agp/agp.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=68
const MwStringEntry kAgpStrings[] = {
    {0, "Partitioner"},
    {1, "AGP"},
    {3, "\1FAGP 3\2The partitioner ran out of memory"},
    {5, "\1IAGP 5\2(%s) Bipartition state %d is out of range"},
    {6, "\1IAGP 6\2(%s) Cell %d is in no bipartition state"},
    {7, "\1IAGP 7\2(%s) Cell %d chosen to move is not free"},
    {10, "\1IAGP 10\2(%s) Best cost %d differs from the cost %d after undoing the moves"},
    {12, "\1IAGP 12\2(%s) Bad memory pool kind %d"},
    {13, "\1IAGP 13\2(%s) The memory pool already has a block table"},
    {14, "\1IAGP 14\2(%s) The memory pool's block index %d is not 0"},
    {15, "\1IAGP 15\2(%s) The memory pool has %d words in use at its start"},
    {16, "\1IAGP 16\2(%s) %d memory blocks of %d bytes were left at clean-up"},
    {17, "\1IAGP 17\2(%s) Cell %d is not in the member list of chip %d"},
    {18, "\1IAGP 18\2(%s) Slot %d lies outside the slots 1 to %d"},
    {19, "\1IAGP 19\2(%s) The move log is full at entry %d"},
    {20, "\1IAGP 20\2(%s) The member list of chip %d is full"},
    {21, "\1IAGP 21\2(%s) Cell %d cannot stay in its own chip"},
    {23, "\1IAGP 23\2(%s) A second bipartition record was registered"},
    {24, "\1IAGP 24\2(%s) Cell '%s' is already in clique %d"},
    {25, "\1IAGP 25\2(%s) The input list of clique %d lacks a member's source"},
    {26, "\1IAGP 26\2(%s) The count of members not allowed in a chip fell to %d"},
    {27, "\1IAGP 27\2(%s) No free heap number"},
    {28, "\1IAGP 28\2(%s) Heap %d is full"},
    {29, "\1IAGP 29\2(%s) Cell %d is not at its position in heap %d"},
    {30, "\1IAGP 30\2(%s) The merge target heap %d is too small"},
    {31, "\1IAGP 31\2(%s) Child %d lies past the end of heap %d"},
    {32, "\1IAGP 32\2(%s) Ordered operation on the unordered heap %d"},
    {33, "\1IAGP 33\2(%s) Heap %d lost its order after a pop"},
    {34, "\1IAGP 34\2(%s) Cell %d is already in heap %d"},
    {35, "\1IAGP 35\2(%s) Verification (%s) failed at line %d of %s: the net has no source"},
    {36, "\1IAGP 36\2(%s) Verification (%s) failed at line %d of %s for cell '%s'"},
    {38, "\1MAGP 38\2The ini file sets %s to %s for the partitioner"},
    {39, "\1DAGP 39\2%s"},
    {40, "\1AAGP 40\2%s"},
};

}  // namespace

// Hands the partitioner's message table to the resource layer, at most once per process however
// often it is called. The table sits in static storage, so its entries stay valid for as long as
// the program runs. From entry 3 on, the number in the first column is repeated inside the text,
// so the two have to change together; the numbers have gaps and are not array positions.
void agp_register_string_table() {
  // Being static, the flag keeps its value between calls and belongs to the process, not to a
  // partitioner instance.
  static bool done = false;
  if (done) return;
  // Set before the registration, so a call that came back here from inside it would return at
  // once.
  done = true;
  // The module instance is looked up by the name "agp", which ties the table's numbers to that
  // module.
  MwRegisterStringTable(MwModuleInstance("agp"), kAgpStrings);
}
