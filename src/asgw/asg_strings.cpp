// The message texts of the assignment dialogs (module 92) and of the
// timing-requirement value check the global timing dialog reports (module
// 41, whose other parts are not built).  String 0 is the module's title for
// box captions, string 1 its prefix.

#include <cstdarg>

#include "asgw/asg_internal.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=92
const MwStringEntry kAsgStrings[] = {
    {0, "Assignments"},
    {1, "ASG"},
    {2, "\1PASG 2\2Maintain Current Synthesis Regardless of Device is off: turn it on before back-annotating, so that the next compilation keeps the synthesis the assignments fit?"},
    {3, "\1PASG 3\2Maintain Current Synthesis Regardless of Device is on: turn it off before clearing, so that the next compilation may synthesize anew?"},
    {4, "\1QASG 4\2The chip has pin assignments that may not suit the new device: keep them as they are?"},
    {5, "\1QASG 5\2Chip '%s' has pin and location assignments: delete them with the chip?"},
    {6, "\1QASG 6\2Some chips have devices of another family: make their devices AUTO?"},
    {7, "\1SASG 7\2The JTAG user code is 1 to 4 hexadecimal digits"},
    {8, "\1SASG 8\2The JTAG user code is a hexadecimal number from 0 to 7F"},
    {9, "\1SASG 9\2A probe is assigned to one node: type a node name, not a bus"},
    {10, "\1SASG 10\2'%s' is not a legal node or bus name"},
    {11, "\1SASG 11\2Device '%s' is not a known device"},
    {12, "\1SASG 12\2Device '%s' does not belong to the project's device family"},
    {13, "\1SASG 13\2A chip name is 1 to 255 letters, digits and ~ / - _"},
    {14, "\1SASG 14\2A chip named '%s' already exists"},
    {15, "\1SASG 15\2The device does not belong to the selected device family"},
    {16, "\1SASG 16\2The names database holds no names: compile the project first"},
    {17, "\1SASG 17\2The chip resource is not one of the device's: choose one from the list"},
    {18, "\1SASG 18\2Nothing was changed"},
    {20, "\1SASG 20\2A percentage is written with the digits 0 to 9 only"},
    {21, "\1SASG 21\2A percentage lies between %d and %d"},
    {22, "\1SASG 22\2The names database is being used by another tool; try again when it is done"},
    {23, "\1SASG 23\2Type a %s"},
    {24, "\1SASG 24\2Select or type a chip name first"},
    {25, "\1SASG 25\2Select or type a node name first"},
    {26, "\1SASG 26\2'%s' is not a legal style name: use 1 to 32 letters, digits and ~ / - _"},
    {27, "\1YASG 27\2The new device has another package: convert the chip's pin assignments to its pins?"},
    {28, "\1CASG 28\2These devices are unknown and cannot be compiled: %s"},
    {29, "\1CASG 29\2Delete the assignments of the selected nodes?"},
    {32, "\1IASG 32\2Internal error in %s, %s"},
    {33, "\1SASG 33\2Could not %s the assignment %s of %s"},
    {34, "\1SASG 34\2%s of node %s is not as expected; it is left out"},
    {35, "\1SASG 35\2The parameter name '%s' may not contain blanks"},
};

// qls-string-table: module=41
const MwStringEntry kLxStrings[] = {
    {0, "Timing Requirements"},
    {1, "LX"},
    {9, "\1SLX 9\2Invalid time value (kind %d) '%s': a number and a unit (s, ms, us, ns or MHz), at most %d characters"},
};

}  // namespace

// Registers both tables under their modules' instances, once per process. The flag is never
// cleared, so callers may come here as often as they like, in any order, and from the second call
// on nothing happens.
void asg_register_string_tables() {
  static bool done = false;
  if (done) return;
  // Set before the registrations rather than after them, so that a call that comes back here while
  // they are still running returns at once and does not register the tables twice.
  done = true;
  MwRegisterStringTable(MwModuleInstance("asg"), kAsgStrings);
  MwRegisterStringTable(MwModuleInstance("lx"), kLxStrings);
  // Ties module number 41 to the instance that holds kLxStrings. It follows that table's
  // registration, so the texts are already in place when the number becomes known.
  msg_add_module_texts(41, MwModuleInstance("lx"));
}

// Posts a message and returns the answer that msg_vmsg gives. The compiler does not check the
// arguments after the id: they must match the conversions of the text in number, order and type.
// String 21 takes two ints, string 33 three char pointers and string 18 nothing. A std::string has
// to be passed as its c_str().
int asg_msg(msg_id id, ...) {
  // Done on each call, so that a message can be posted before any other set-up of the module has
  // run.
  asg_register_string_tables();
  va_list args;
  va_start(args, id);
  // Held in a local because va_end has to run before the function returns.
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer;
}
