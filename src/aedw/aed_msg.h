// The floorplan module's message layer (module 89, prefix "aed"): its
// statements and questions through the message module, and its checks.
//
// A failed check reports the floorplan internal error (I 89 21 with the
// condition's text, the source unit and the line) and then throws
// aed_internal_failure, so that no operation goes on after it; an
// unexpected case reports I 89 22 and throws the same way.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "h/msg_id.h"

// --- Message ids of module 89 ----------------------------------------------------------

inline constexpr msg_id AED_S_PIN_NOT_ASSIGNABLE = 0x53590002;  // S 89 2
inline constexpr msg_id AED_S_DROP_NOT_ALLOWED = 0x53590003;    // S 89 3
inline constexpr msg_id AED_S_PASTE_NOT_ALLOWED = 0x53590004;   // S 89 4
inline constexpr msg_id AED_S_UNKNOWN_DEVICE = 0x53590005;      // S 89 5: device name
inline constexpr msg_id AED_S_EQUATIONS_UNREADABLE = 0x53590007;  // S 89 7: line
inline constexpr msg_id AED_S_NOT_FOUND = 0x53590008;           // S 89 8: text
inline constexpr msg_id AED_S_NOT_FOUND_ANY_CHIP = 0x53590009;  // S 89 9: text
inline constexpr msg_id AED_Y_PASSED_END = 0x59590012;          // Y 89 18
inline constexpr msg_id AED_Y_PASSED_BEGINNING = 0x59590013;    // Y 89 19
inline constexpr msg_id AED_S_IN_OTHER_CHIP = 0x5359000A;       // S 89 10: name, chip
inline constexpr msg_id AED_S_NO_MATCH = 0x5359000B;            // S 89 11: name
inline constexpr msg_id AED_S_LOCATE_GONE = 0x5359000D;         // S 89 13: name
inline constexpr msg_id AED_S_LOCATE_GONE_FLOORPLAN = 0x5359000E;  // S 89 14: name
inline constexpr msg_id AED_Y_LOCATE_NEXT = 0x59590010;         // Y 89 16: name
inline constexpr msg_id AED_Y_LOCATE_NEXT_FLOORPLAN = 0x59590011;  // Y 89 17: name
inline constexpr msg_id AED_S_STORE_REFUSED = 0x53590019;       // S 89 25: node, location
inline constexpr msg_id AED_D_EQUATION_WITHOUT_NAME = 0x44590017;  // D 89 23: node, type
inline constexpr msg_id AED_D_PARSER_TEXT = 0x44590018;  // D 89 24: text, line
inline constexpr msg_id AED_S_EQUATION_TEXT_TOO_LONG = 0x5359001F;  // S 89 31: line, limit
inline constexpr msg_id AED_S_PRINTER_REFUSED = 0x5359000F;  // S 89 15
inline constexpr msg_id AED_S_BAD_COPIES = 0x53590020;  // S 89 32
inline constexpr msg_id AED_D_SKIPPED = 0x4459001B;             // D 89 27: what was skipped
inline constexpr msg_id AED_S_NO_DISPLAY_SLOT = 0x5359001C;    // S 89 28
inline constexpr msg_id AED_S_NOT_AVAILABLE = 0x5359001D;      // S 89 29: what
inline constexpr msg_id AED_S_PASTE_UNKNOWN_NAME = 0x5359001E; // S 89 30: node
inline constexpr msg_id AED_I_ASSERTION = 0x49590015;           // I 89 21: expression, unit, line
inline constexpr msg_id AED_I_INTERNAL = 0x49590016;            // I 89 22: unit, line
inline constexpr msg_id AED_S_OUT_OF_MEMORY = 0x530D0011;       // S 13 17 (module 13)

// --- Reporting (aed_msg.cpp) ---------------------------------------------------------------

// Registers the module's texts (idempotent; every reporter calls it).
void aed_register_string_table();
// Reports a message of the module without an owner window; the user's answer
// (8 yes, 6 no for a question).
int aed_message(msg_id id, ...);
// The same on a message handle of the module's own (debug windows).
int aed_message_with_handle(int handle, msg_id id, ...);
// Reports I 89 22 with the unit and line; returns the unit.
const char* aed_report_internal_error(const char* unit, int line);
// Reports I 89 21 with the condition, unit and line; returns the condition.
const char* aed_report_assertion_failed(const char* condition, const char* unit, int line);
// One line for the debug output: content of the names database or of the
// last fit that the floorplan passes over (D 89 27).
void aed_debug_skip(const std::string& what);

// What a failed check or an unexpected case throws after its report.
struct aed_internal_failure : std::runtime_error {
  explicit aed_internal_failure(const std::string& text) : std::runtime_error(text) {}
};

[[noreturn]] void aed_fail_assertion(const char* condition, const char* unit, int line);
[[noreturn]] void aed_fail_internal(const char* unit, int line);

// Checks a condition; the text is the one reported.
#define AED_ASSERT(cond, text, unit)                              \
  do {                                                            \
    if (!(cond)) aed_fail_assertion((text), (unit), __LINE__);    \
  } while (0)
