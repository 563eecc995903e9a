// The floorplan module's string table (module 89) and its four reporters.
// String 0 is the module's title, string 1 its prefix; each message text
// starts with its hidden help name.

#include "aedw/aed_msg.h"

#include <cstdarg>

#include "msgw/msg.h"
#include "mw/mw_resource.h"

namespace {

// qls-string-table: module=89
const MwStringEntry kAedStrings[] = {
    {0, "Floorplan Editor"},
    {1, "AED"},
    {2, "\1SAED 2\2This pin can't take a node assignment"},
    {3, "\1SAED 3\2The node can't be placed on this object"},
    {4, "\1SAED 4\2The assignments on the clipboard can't be pasted onto the selection"},
    {5, "\1SAED 5\2Device '%s' is not a known part"},
    {7, "\1SAED 7\2The equations of the report file can't be read: line %d is not understood"},
    {8, "\1SAED 8\2Can't find '%s' in this chip"},
    {9, "\1SAED 9\2Can't find '%s' in any chip"},
    {10, "\1SAED 10\2Node '%s' is placed in chip '%s'"},
    {11, "\1SAED 11\2No node matches '%s'"},
    {12, "\1SAED 12\2The device of the last compilation has advance information only"},
    {13, "\1SAED 13\2Can't find '%s' any more"},
    {14, "\1SAED 14\2Can't find '%s' in the floorplan any more"},
    {15, "\1SAED 15\2The printer refused the stored printer settings"},
    {16, "\1YAED 16\2Can't find '%s'. Look for the next node?"},
    {17, "\1YAED 17\2Can't find '%s' in the floorplan. Look for the next node?"},
    {18, "\1YAED 18\2The search passed the end. Go on from the beginning?"},
    {19, "\1YAED 19\2The search passed the beginning. Go on from the end?"},
    {21, "\1IAED 21\2%s does not hold (%s, line %d)"},
    {22, "\1IAED 22\2The floorplan met an unexpected case (%s, line %d)"},
    {23, "\1DAED 23\2The equation of node '%s' (%s) names no node of the floorplan"},
    {24, "\1DAED 24\2%s %d"},
    {25, "\1SAED 25\2The assignment file refused to place '%s' on %s: nothing was changed"},
    {27, "\1DAED 27\2Floorplan: %s"},
    {28, "\1SAED 28\2No further Floorplan Editor window can be opened: close one of the open ones first"},
    {29, "\1SAED 29\2%s is not available in this build"},
    {30, "\1SAED 30\2'%s' is no node of this chip: it was not pasted"},
    {31, "\1SAED 31\2Line %d of the report file holds a text longer than %d characters: its equations are read no further"},
    {32, "\1SAED 32\2The number of copies must be a whole number of 1 or more"},
};

}  // namespace

// Runs its body once per process. The table it hands over has static storage, so its entries and
// texts stay valid until the program ends.
void aed_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration call, so a reporter entered from within that call returns here at
  // once instead of registering again.
  done = true;
  MwRegisterStringTable(MwModuleInstance("aed"), kAedStrings);
}

// The id packs severity letter, module and string number: AED_D_SKIPPED, 0x4459001B, is 'D'
// (0x44), module 89 (0x59), string 27 (0x1B). The arguments must match that string's placeholders
// in order and type, and the compiler can't check this.
int aed_message(msg_id id, ...) {
  aed_register_string_table();
  va_list args;
  va_start(args, id);
  // The answer is kept in a local so that va_end runs before the return.
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer;
}

// Repeats the body of aed_message because a variable argument list can't be passed on through
// another "..." function.
int aed_message_with_handle(int handle, msg_id id, ...) {
  aed_register_string_table();
  va_list args;
  va_start(args, id);
  const int answer = msg_vmsg(handle, id, args);
  va_end(args);
  return answer;
}

const char* aed_report_internal_error(const char* unit, int line) {
  // Needed here because msg_msg is called directly, not through aed_message.
  aed_register_string_table();
  msg_msg(0, AED_I_INTERNAL, unit, line);
  return unit;
}

const char* aed_report_assertion_failed(const char* condition, const char* unit, int line) {
  aed_register_string_table();
  msg_msg(0, AED_I_ASSERTION, condition, unit, line);
  return condition;
}

// The text travels as the argument of "%s", so a percent sign in it is printed as it stands.
void aed_debug_skip(const std::string& what) { aed_message(AED_D_SKIPPED, what.c_str()); }

void aed_fail_assertion(const char* condition, const char* unit, int line) {
  aed_report_assertion_failed(condition, unit, line);
  throw aed_internal_failure(std::string(condition) + " (" + unit + ", line " + std::to_string(line) + ")");
}

void aed_fail_internal(const char* unit, int line) {
  aed_report_internal_error(unit, line);
  throw aed_internal_failure(std::string("unexpected case (") + unit + ", line " + std::to_string(line) + ")");
}
