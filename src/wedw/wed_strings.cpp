// The string table of the waveform editor (module 34).  String 0 is the
// module's title, string 1 its prefix; each message text starts with its
// hidden help name.

#include "mw/mw_resource.h"
#include "wedw/wed_base.h"

namespace {

// qls-string-table: module=34
const MwStringEntry kWedStrings[] = {
    {0, "Waveform Editor"},
    {1, "WED"},
    {2, "\1SWED 2\2The new interval is as long as the old one: nothing grows or shrinks"},
    {3, "\1SWED 3\2'%s' is not a valid time to grow or shrink to"},
    {4, "\1SWED 4\2A group named '%s' with this I/O type exists already"},
    {5, "\1SWED 5\2'%s' is not a valid time"},
    {6, "\1SWED 6\2'%s' is not a valid level or state value for this node"},
    {7, "\1SWED 7\2The group value is not valid"},
    {8, "\1SWED 8\2'%s' is not a valid value for a new node"},
    {9, "\1SWED 9\2'%s' is not a valid group name"},
    {10, "\1SWED 10\2A node or group named '%s' exists already"},
    {11, "\1SWED 11\2'%s' is not a valid node name"},
    {12, "\1SWED 12\2The repeat count is not valid"},
    {13, "\1SWED 13\2No group name was chosen"},
    {14, "\1SWED 14\2The value is not valid"},
    {15, "\1SWED 15\2The count value is not valid"},
    {16, "\1SWED 16\2The count period or multiplier is not valid"},
    {17, "\1SWED 17\2The clipboard contents do not fit where they are to be pasted"},
    {19, "\1SWED 19\2Can't read simulator netlist '%s': another tool is changing it"},
    {20, "\1SWED 20\2Simulator netlist '%s' does not exist: compile the project first"},
    {21, "\1SWED 21\2File '%s' is busy: another window or tool is changing it"},
    {25, "\1SWED 25\2Can't compare with file '%s'"},
    {26, "\1SWED 26\2A name is required"},
    {28, "\1SWED 28\2Can't find '%s'"},
    {30, "\1YWED 30\2The search reached the last row. Go on from the first row?"},
    {31, "\1YWED 31\2The search reached the first row. Go on from the last row?"},
    {32, "\1SWED 32\2Can't rename the state '%s'"},
    {34, "\1SWED 34\2The list can hold no more names"},
    {35, "\1SWED 35\2The name of a single node can't hold a bus range of more than one bit"},
    {36, "\1SWED 36\2The state '%s' is left out: another state has its value"},
    {37, "\1QWED 37\2The numbers of copied and selected waveforms differ. Paste all the same?"},
    {40, "\1QWED 40\2No node is chosen: the channel file will be left empty. Go on?"},
    {41, "\1PWED 41\2The paste reaches beyond the selection. Paste all of it?"},
    {42, "\1CWED 42\2The nodes of '%s' will be replaced"},
    {43, "\1CWED 43\2File '%s' exists already and will be replaced"},
    {44, "\1HWED 44\2Nothing was found to replace"},
    {45, "\1HWED 45\2Table file '%s' was created"},
    {46, "\1IWED 46\2%s, %s: the simulator netlist or its nodes are not as expected"},
    {47, "\1IWED 47\2The name of netlist node %d can't be read"},
    {48, "\1IWED 48\2%s"},
    {49, "\1SWED 49\2%s"},
    {50, "\1HWED 50\2%s"},
    {51, "\1QWED 51\2%s"},
    {52, "\1PWED 52\2%s"},
    {53, "\1NWED 53\2%s"},
    {54, "\1YWED 54\2%s"},
    {55, "\1CWED 55\2%s"},
    {56, "\1IWED 56\2The waveform editor lost track of its document, its netlist or its file"},
    {57, "\1IWED 57\2The waveform editor met an unexpected value"},
    {58, "\1IWED 58\2The waveform editor was asked to report an unknown error"},
    {59, "\1IWED 59\2The waveform editor met an unexpected state"},
    {60, "\1IWED 60\2The waveform editor can't write its trace file debug.out"},
    {61, "\1IWED 61\2The waveform editor was given a direction or time on the wrong side"},
    {62, "\1IWED 62\2A sum of times passed 48 bits in the waveform editor"},
    {63, "\1IWED 63\2The waveform editor was given an unknown radix or channel-file status"},
    {64, "\1IWED 64\2%s does not hold (%s, line %d)"},
    {66, "\1SWED 66\2The display is full: it shows at most 4095 rows"},
    {67, "\1SWED 67\2Can't save as '%s': another window or tool has that file open"},
};

}  // namespace

// Hands the editor's strings to the resource layer under the module instance named "wed". It can
// be called from several places: the first call registers the table and later ones return without
// doing anything. The entries carry their own ids, and these have gaps (17 is followed by 19, 21
// by 25), so an entry's position in the array is not its id: id 19 stands at index 18.
void wed_register_string_table() {
  // Set to false once and kept between calls, so that a second call sees what the first one did.
  static bool done = false;
  if (done) return;
  // Set ahead of the registration, so a call that came back here while the table is being
  // registered would return at the test above instead of registering it again. Nothing resets the
  // flag, so the table is not handed over a second time later in the run.
  done = true;
  // The table has static storage and stays valid until the program ends, so a pointer kept to it
  // does not dangle. No count is passed and the table has no closing entry, so its length can only
  // come from the array's type: pass the array itself, not a pointer to its first entry. A new
  // string then needs only its own line in the table.
  MwRegisterStringTable(MwModuleInstance("wed"), kWedStrings);
}
