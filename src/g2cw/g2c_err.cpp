// Error reporting of the schematic extractor: three classes that take the
// condition first (warning, error, fatal or internal error), choose a
// message by a small class code, attach the drawing locations that let the
// user jump to the fault and issue the message through the compiler layer.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "errhand/eh.h"
#include "g2cw/g2c_internal.h"
#include "dbb/dbb.h"
#include "genlib/ge_string.h"

namespace {

// Warnings (module 12).
constexpr msg_id kWNoConnectedOutput = 0x570C001F;   // W 12/31
// An id packs the severity letter in its top byte, then the module, then the number: 0x57 is 'W',
// 0x0C is 12 and 0x0020 is 32.
constexpr msg_id kWPrimitiveUnused = 0x570C0020;     // W 12/32
constexpr msg_id kWPinDefault = 0x570C0021;          // W 12/33
constexpr msg_id kWDeviceName = 0x570C0022;          // W 12/34
constexpr msg_id kWFirstOption = 0x570C0023;         // W 12/35
constexpr msg_id kWSecondOption = 0x570C0024;        // W 12/36
constexpr msg_id kWNoSymbolName = 0x570C0025;        // W 12/37
constexpr msg_id kWSupersetBus = 0x570C0026;         // W 12/38
constexpr msg_id kWSymbolOverlap = 0x570C0027;       // W 12/39
constexpr msg_id kWOrcad = 0x570C0028;               // W 12/40
constexpr msg_id kWParameterValue = 0x570C0029;      // W 12/41
// Errors (module 12).
constexpr msg_id kEPinNodeName = 0x450C0007;         // E 12/7
constexpr msg_id kENodeName = 0x450C0008;            // E 12/8
constexpr msg_id kEUndrivenInput = 0x450C0009;       // E 12/9
constexpr msg_id kEReservedName = 0x450C000A;        // E 12/10
constexpr msg_id kESecondSymbolName = 0x450C000B;    // E 12/11
constexpr msg_id kEPinsSameName = 0x450C000C;        // E 12/12
constexpr msg_id kEIllegalName = 0x450C000D;         // E 12/13
constexpr msg_id kEBusOnNodeLine = 0x450C000E;       // E 12/14
constexpr msg_id kEIndexTooBig = 0x450C000F;         // E 12/15
constexpr msg_id kEDeviceName = 0x450C0010;          // E 12/16
constexpr msg_id kENoOutputs = 0x450C0011;           // E 12/17
constexpr msg_id kETwoDrivers = 0x450C0013;          // E 12/19
constexpr msg_id kEMixedLines = 0x450C0014;          // E 12/20
constexpr msg_id kEWidthMismatch = 0x450C0015;       // E 12/21
constexpr msg_id kEUnorderedBus = 0x450C0016;        // E 12/22
constexpr msg_id kESymbolInside = 0x450C0017;        // E 12/23
constexpr msg_id kEConnectedPin = 0x450C0018;        // E 12/24
constexpr msg_id kEMacroName = 0x450C0019;           // E 12/25
constexpr msg_id kEExpression = 0x450C001A;          // E 12/26
constexpr msg_id kETiedBuses = 0x450C001B;           // E 12/27
constexpr msg_id kEDuplicateParameter = 0x450C001C;  // E 12/28
constexpr msg_id kEUnknownParameter = 0x450C001D;    // E 12/29
constexpr msg_id kEInversionText = 0x450C001E;       // E 12/30
// Fatal errors (module 13, the shared file messages).
constexpr msg_id kFOpen = 0x460D0002;      // F 13/2
constexpr msg_id kFRead = 0x460D0009;      // F 13/9
constexpr msg_id kFWrite = 0x460D000B;     // F 13/11
constexpr msg_id kFMemory = 0x460D0010;    // F 13/16
// This one belongs to module 12, unlike the shared file messages above it.
constexpr msg_id kFDamaged = 0x460C003A;   // F 12/58
// Internal errors (module 12).
constexpr msg_id kINetConstruction = 0x490C002D;  // I 12/45
// The low byte of these ids is the class code itself: '.' is 0x2E, and this id ends in 2E. The
// codes passed to g2c_u_err_must are therefore characters.
constexpr msg_id kIChecks = 0x490C002E;           // I 12/46
constexpr msg_id kIOutput = 0x490C002F;           // I 12/47
constexpr msg_id kIDrawingFailure = 0x490C0031;   // I 12/49
constexpr msg_id kILookup = 0x490C0032;           // I 12/50
constexpr msg_id kITable = 0x490C0033;            // I 12/51
constexpr msg_id kIClassCode = 0x490C0034;        // I 12/52
constexpr msg_id kIRecordType = 0x490C0035;       // I 12/53
constexpr msg_id kINotOpen = 0x490C0037;          // I 12/55
constexpr msg_id kIAssertion = 0x490C0038;        // I 12/56

// Raised by g2c_u_err_haveto and g2c_u_err_must, and set back only by g2c_u_err_init.
int error_count = 0;
int warning_count = 0;
// The drawing that attached locations refer to. Each reporting function that attaches locations
// sets it before it builds its message.
int source_id = 0;

void attach(const char* text) {
  // A null or empty text adds no location, so callers may pass on a description that came out
  // empty.
  if (text != nullptr && text[0] != '\0') eh_write_error_locations(source_id, text, 0, 0, nullptr);
}

// The location of a net id: the design path, ":" and the id.
void net_location(std::int32_t net_id, char* out) { dbb_construct_path(out, "", net_id); }

// comp is used as an index without a test; it must be an existing component.
void comp_location(std::int32_t comp, char* out) { net_location(g2c_comp(comp).symbol_id, out); }

const char* comp_name(std::int32_t comp) {
  const char* name = g2c_n_util_get_name(G2C_OBJ_COMP, comp, 0);
  // The result goes into messages as a string argument, so a missing name becomes an empty string
  // and not null.
  return name != nullptr ? name : "";
}

const char* stub_name(std::int32_t stub, int written) {
  const char* name = g2c_n_util_get_name(G2C_OBJ_STUB, stub, written);
  return name != nullptr ? name : "";
}

bool valid_stub(std::int32_t stub) {
  // The order of the tests matters: the stub is looked up only once its id is known to lie in the
  // table, and its component id is then tested the same way. Id 0 is no stub.
  return stub > 0 && stub <= g2c_stub_tbl_lst && g2c_stub(stub).comp_id > 0 &&
         g2c_stub(stub).comp_id <= g2c_comp_tbl_lst;
}

// The pin description of a stub; `single` is the form g2c_u_err_name_error builds.
void describe(std::int32_t stub, const char* name, bool single, char* out) {
  char location[G2C_DESC_SIZE];
  const std::int32_t comp = g2c_stub(stub).comp_id;
  comp_location(comp, location);
  // Take a stub clk with location :7. On a pin component it becomes clk:7, on another component
  // :7.clk. If the pin's location begins with '|', the single form is the location alone, while
  // the other form appends .clk to it. Without a name the location stands alone in each case.
  if (name == nullptr || name[0] == '\0') {
    ge_strncpy(out, location, G2C_DESC_SIZE);
  } else if (g2c_comp(comp).kind == G2C_COMP_PIN && !(location[0] == '|' && !single)) {
    if (location[0] == '|') {
      ge_strncpy(out, location, G2C_DESC_SIZE);
    } else {
      ge_strncpy(out, name, G2C_DESC_SIZE);
      ge_strncat(out, location, G2C_DESC_SIZE);
    }
  } else {
    ge_strncpy(out, location, G2C_DESC_SIZE);
    ge_strncat(out, ".", G2C_DESC_SIZE);
    ge_strncat(out, name, G2C_DESC_SIZE);
  }
}

// Name and description of one stub of a two- or many-stub report.
void describe_other(std::int32_t stub, char* description, char* name) {
  // An unknown stub leaves both texts empty and attaches nothing, so the message can still be
  // issued.
  if (!valid_stub(stub)) {
    description[0] = name[0] = '\0';
    return;
  }
  // The name is copied to the caller's buffer because a report on two stubs needs both names at
  // once, and the second lookup follows the first.
  ge_strncpy(name, stub_name(stub, 0), G2C_DESC_SIZE);
  describe(stub, name, false, description);
  attach(description);
}

void issue_fatal(msg_id id, const char* argument) {
  char copy[G2C_DESC_SIZE];
  // The copy comes before g2c_c_end, since the argument may point into storage that the clean-up
  // releases.
  ge_strncpy(copy, argument, sizeof copy);
  g2c_c_end();
  // Only the pointer itself is tested after the clean-up; the text printed is the copy.
  if (argument != nullptr) {
    eh_msg(id, copy);
  } else {
    eh_msg(id);
  }
}

void issue_internal(int code) {
  // The clean-up comes first because a fatal or internal message may jump to the compile's catch
  // point and not return here.
  g2c_c_end();
  switch (code) {
    case '-': eh_msg(kINetConstruction); break;
    case '.': eh_msg(kIChecks); break;
    case '/': eh_msg(kIOutput); break;
    case '1': eh_msg(kIDrawingFailure); break;
    case '2': eh_msg(kILookup); break;
    case '3': eh_msg(kITable); break;
    case '5': eh_msg(kIRecordType); break;
    case '7': eh_msg(kINotOpen); break;
    // A code without a row of its own ends here, among them '4', which warn and fail pass for an
    // unknown class code.
    default: eh_msg(kIClassCode); break;
  }
}

void warn(int code, std::va_list args) {
  char location[G2C_DESC_SIZE];
  char description[G2C_DESC_SIZE];
  switch (code) {
    case 0: case 1: case 6: case 8: {
      // The argument types are fixed by the code alone. A caller that passes other types or
      // another order gets undefined behaviour, not a compile error.
      const std::int32_t comp = va_arg(args, std::int32_t);
      comp_location(comp, location);
      // An overlapping symbol without an id gets no location attached; the other three codes
      // attach it without this test.
      if (code != 8 || g2c_comp(comp).symbol_id != 0) attach(location);
      if (code == 0) eh_msg(kWNoConnectedOutput, comp_name(comp), location);
      if (code == 1) eh_msg(kWPrimitiveUnused, comp_name(comp), location);
      if (code == 6) eh_msg(kWNoSymbolName, location);
      if (code == 8) eh_msg(kWSymbolOverlap, comp_name(comp), location);
      return;
    }
    case 2: case 3: case 4: case 5: {
      const std::int32_t comp = va_arg(args, std::int32_t);
      const char* text = va_arg(args, const char*);
      comp_location(comp, location);
      attach(location);
      // This message takes the location before the text, the three below it the text before the
      // location.
      if (code == 2) eh_msg(kWPinDefault, location, text);
      if (code == 3) eh_msg(kWDeviceName, text, location);
      if (code == 4) eh_msg(kWFirstOption, text, location);
      if (code == 5) eh_msg(kWSecondOption, text, location);
      return;
    }
    case 7: {
      const std::int32_t stub = va_arg(args, std::int32_t);
      const char* text = va_arg(args, const char*);
      // Called to attach the stub's location; the description itself is not part of the message.
      g2c_u_err_name_error(stub, text, description);
      eh_msg(kWSupersetBus, text);
      return;
    }
    case 31: {
      const char* first = va_arg(args, const char*);
      const char* second = va_arg(args, const char*);
      const std::int32_t net_id = va_arg(args, std::int32_t);
      // Net id 0 means the fault has no place in the drawing, so the message goes out without a
      // location.
      if (net_id != 0) {
        net_location(net_id, location);
        attach(location);
      }
      eh_msg(kWParameterValue, first, second);
      return;
    }
    default:
      // An unknown code turns into an internal error, and this call does not return.
      g2c_u_err_must(0, '4');
  }
}

// Error rows whose arguments are one stub: the message's arguments are the
// stub's name (as written where the row says so) and its description.
void stub_error(int code, std::int32_t stub) {
  char description[G2C_DESC_SIZE];
  // The empty text is what the description becomes if the stub is not valid; otherwise it has no
  // effect.
  g2c_u_err_name_error(stub, "", description);
  const char* written = stub_name(stub, 1);
  switch (code) {
    case 9: eh_msg(kEConnectedPin, written, description); break;
    // This row alone takes the name in form 0 and not as written.
    case 11: eh_msg(kEPinNodeName, stub_name(stub, 0), description); break;
    case 13: eh_msg(kEUndrivenInput, written, description); break;
    case 25: eh_msg(kEMixedLines, written, description); break;
    case 26: eh_msg(kEWidthMismatch, written, description); break;
    case 27: eh_msg(kEUnorderedBus, written, description); break;
    default: break;
  }
}

void stub_text_error(int code, std::int32_t stub, const char* text) {
  char description[G2C_DESC_SIZE];
  // Here the text doubles as the description when the stub is not valid, so the message still says
  // what it is about.
  g2c_u_err_name_error(stub, text, description);
  switch (code) {
    // The message shows the text alone; the stub serves only for the attached location.
    case 12: eh_msg(kENodeName, text); break;
    case 14: eh_msg(kEReservedName, text, description); break;
    case 17: eh_msg(kEIllegalName, text, description); break;
    case 18: eh_msg(kEBusOnNodeLine, text, description); break;
    case 19: eh_msg(kEIndexTooBig, text, description); break;
    default: break;
  }
}

void comp_error(int code, std::int32_t comp, const char* text) {
  char location[G2C_DESC_SIZE];
  comp_location(comp, location);
  // The location is attached for every code, before the message it belongs to is issued.
  attach(location);
  switch (code) {
    case 8: eh_msg(kESymbolInside, comp_name(comp), location); break;
    case 15: eh_msg(kESecondSymbolName, location, text); break;
    case 20: eh_msg(kEDeviceName, text, location); break;
    case 21: eh_msg(kENoOutputs, comp_name(comp), location); break;
    case 32: eh_msg(kEInversionText, text, location); break;
    default: break;
  }
}

void fail(int code, std::va_list args) {
  switch (code) {
    // Errors and warnings number their codes separately: 8 is a symbol inside another here, but a
    // partial overlap in warn.
    case 8: case 21:
      comp_error(code, va_arg(args, std::int32_t), "");
      return;
    case 15: case 20: case 32: {
      // The component is read in a statement of its own. Two va_arg calls within one argument list
      // could run in either order and swap the values.
      const std::int32_t comp = va_arg(args, std::int32_t);
      comp_error(code, comp, va_arg(args, const char*));
      return;
    }
    case 9: case 11: case 13: case 25: case 26: case 27:
      stub_error(code, va_arg(args, std::int32_t));
      return;
    case 12: case 14: case 17: case 18: case 19: {
      const std::int32_t stub = va_arg(args, std::int32_t);
      stub_text_error(code, stub, va_arg(args, const char*));
      return;
    }
    case 16: case 23: {
      const std::int32_t a = va_arg(args, std::int32_t);
      const std::int32_t b = va_arg(args, std::int32_t);
      char d1[G2C_DESC_SIZE], d2[G2C_DESC_SIZE], n1[G2C_DESC_SIZE], n2[G2C_DESC_SIZE];
      // Both stubs are described and attached before the message, in the order a, b. For code 23
      // these are the first two drivers of the node.
      g2c_u_err_two_stubs(a, b, d1, d2, n1, n2);
      if (code == 16) eh_msg(kEPinsSameName, n1, d1, d2);
      if (code == 23) eh_msg(kETwoDrivers, n1, d1, n2, d2);
      return;
    }
    case 24: {
      // The list is passed as a pointer with its length, and must hold at least that many stubs.
      const std::int32_t* list = va_arg(args, const std::int32_t*);
      const int count = va_arg(args, int);
      char d[G2C_DESC_SIZE], n[G2C_DESC_SIZE];
      g2c_u_err_tied_buses(list, count, d, n);
      eh_msg(kETiedBuses, n, d);
      return;
    }
    case 28: {
      (void)va_arg(args, std::int32_t);
      const char* text = va_arg(args, const char*);
      char path[G2C_DESC_SIZE];
      // The message names the design that uses the macrofunction, so the path is built with -1 in
      // place of a component's id; the component argument is read only to reach the text behind
      // it.
      dbb_construct_path(path, "", -1);
      if (path[0] == '\0') ge_strncpy(path, "|", sizeof path);  // the top design
      eh_msg(kEMacroName, path, text);
      return;
    }
    case 29: case 31: {
      // Codes 29 and 31 carry two texts and then a net id, which is 0 when there is no location to
      // attach.
      const char* first = va_arg(args, const char*);
      const char* second = va_arg(args, const char*);
      const std::int32_t net_id = va_arg(args, std::int32_t);
      char location[G2C_DESC_SIZE];
      if (net_id != 0) {
        net_location(net_id, location);
        attach(location);
      }
      if (code == 29) eh_msg(kEExpression, first, second);
      if (code == 31) eh_msg(kEUnknownParameter, first, second);
      return;
    }
    case 30: {
      // Unlike the codes above, this one carries a single text before the net id.
      const char* text = va_arg(args, const char*);
      const std::int32_t net_id = va_arg(args, std::int32_t);
      char location[G2C_DESC_SIZE];
      if (net_id != 0) {
        net_location(net_id, location);
        attach(location);
      }
      eh_msg(kEDuplicateParameter, text);
      return;
    }
    default:
      g2c_u_err_must(0, '4');
  }
}

}  // namespace

void g2c_u_err_init() {
  // Must run before a drawing whose counts are to stand alone, as the counts otherwise carry over.
  error_count = 0;
  warning_count = 0;
}

// Warnings do not count here; a drawing with warnings only gives 0.
int g2c_u_err_is_after_error() { return error_count != 0 ? 1 : 0; }
int g2c_u_err_error_count() { return error_count; }
int g2c_u_err_warning_count() { return warning_count; }

int g2c_u_err_should(int condition, int code, ...) {
  // A nonzero condition is returned unchanged, with nothing counted or read. The result thus tells
  // the caller whether a warning was issued, as the primitive check uses it. The further arguments
  // are still evaluated by the caller in both cases.
  if (condition) return condition;
  source_id = g2c_d_db_get_source_id();
  ++warning_count;
  std::va_list args;
  va_start(args, code);
  warn(code, args);
  va_end(args);
  return condition;
}

int g2c_u_err_haveto(int condition, int code, ...) {
  if (condition) return condition;
  source_id = g2c_d_db_get_source_id();
  // The count goes up before the message is issued. Callers compare g2c_u_err_error_count before
  // and after a step to see whether it failed.
  ++error_count;
  std::va_list args;
  va_start(args, code);
  fail(code, args);
  va_end(args);
  return condition;
}

int g2c_u_err_must(int condition, int code, ...) {
  // The function returns only when the condition holds. Otherwise it ends in a throw, or in a jump
  // out of the message call, so code after a must with condition 0 does not run.
  if (condition) return condition;
  source_id = g2c_d_db_get_source_id();
  ++error_count;
  const char* text = nullptr;
  const char* reason = nullptr;
  std::va_list args;
  va_start(args, code);
  // Only these codes bring a text, and '*' brings a reason after it. For the others nothing may be
  // read, as the caller passed nothing.
  if (code == '!' || code == '#' || code == '$' || code == '*') text = va_arg(args, const char*);
  if (code == '*') reason = va_arg(args, const char*);
  va_end(args);
  switch (code) {
    case '*': {
      char why[G2C_DESC_SIZE];
      // Both texts are copied before g2c_c_end for the same reason as in issue_fatal.
      ge_strncpy(why, reason, sizeof why);
      char name[G2C_DESC_SIZE];
      ge_strncpy(name, text, sizeof name);
      g2c_c_end();
      eh_msg(kFDamaged, name, why);
      break;
    }
    case '!': issue_fatal(kFOpen, text); break;
    case '#': issue_fatal(kFWrite, text); break;
    case '$': issue_fatal(kFRead, text); break;
    // Running out of memory has no file to name, hence the null argument, which selects the
    // message form without text.
    case '&': issue_fatal(kFMemory, nullptr); break;
    default: issue_internal(code); break;
  }
  // The compiler layer returns when no compile is running: stop anyway.
  throw g2c_stopped();
}

void g2c_u_err_name_error(std::int32_t stub, const char* text, char* description) {
  // For a stub that is not valid the text stands in for the description and no location is
  // attached. For a valid stub the text is not used.
  if (!valid_stub(stub)) {
    ge_strncpy(description, text, G2C_DESC_SIZE);
    return;
  }
  // Such a stub is described by its component's location with a fixed suffix, for example
  // :7.CONNECTED, whatever its name.
  if (g2c_stub(stub).kind == G2C_STUB_CONNECTED) {
    char location[G2C_DESC_SIZE];
    comp_location(g2c_stub(stub).comp_id, location);
    ge_strncpy(description, location, G2C_DESC_SIZE);
    ge_strncat(description, ".CONNECTED", G2C_DESC_SIZE);
  } else {
    describe(stub, stub_name(stub, 1), true, description);
  }
  attach(description);
}

void g2c_u_err_two_stubs(std::int32_t stub1, std::int32_t stub2, char* description1, char* description2, char* name1,
                         char* name2) {
  // All four buffers must hold G2C_DESC_SIZE bytes. Locations are attached in argument order,
  // stub1 before stub2.
  describe_other(stub1, description1, name1);
  describe_other(stub2, description2, name2);
}

void g2c_u_err_tied_buses(const std::int32_t* stubs, int count, char* first_description, char* first_name) {
  // Set first so that a count of 0 still gives two valid, empty strings.
  first_description[0] = first_name[0] = '\0';
  for (int i = 0; i < count; ++i) {
    char d[G2C_DESC_SIZE], n[G2C_DESC_SIZE];
    // Every stub has its location attached, so the user can reach each bus, but only the first
    // one's description and name go into the message.
    describe_other(stubs[i], d, n);
    if (i == 0) {
      ge_strncpy(first_description, d, G2C_DESC_SIZE);
      ge_strncpy(first_name, n, G2C_DESC_SIZE);
    }
  }
}

void g2c_u_err_orcad_warning(const char* text) {
  // Issued directly and not through g2c_u_err_should, so g2c_u_err_warning_count does not include
  // it.
  source_id = g2c_d_db_get_source_id();
  eh_msg(kWOrcad, text != nullptr ? text : "");
}

void g2c_u_err_assertion_fail(const char* expression, const char* source_file, int line) {
  // Unlike g2c_u_err_must, this raises no count and does not call g2c_c_end. It still never
  // returns: if the message call comes back, the throw ends the extraction.
  eh_msg(kIAssertion, expression, source_file, line);
  throw g2c_stopped();
}
