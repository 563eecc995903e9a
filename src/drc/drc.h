// The design rule checker (the Vetter, module 73, "drc").
//
// So far only its rule sets' display names, which the report of the
// compiler options names, and their built-in patterns, which the Vetter
// settings dialog shows; the checks themselves come with the Vetter.
#pragma once

// Rule sets.
inline constexpr int DRC_RULES_EPLD = 1;
inline constexpr int DRC_RULES_MPLD = 2;
inline constexpr int DRC_RULES_CUSTOM = 3;
inline constexpr int DRC_RULES_LATTIX = 4;

// The display name of rule set 1..4 ("EPLD Rules" ...); any other code is
// the internal error I-73-33 and gives null.
const char* drc_get_rule_string(int code);
// The rules of a rule set: twelve flags in the order of the DRC keys
// (ripple clocks, gated clocks, multi-level clocks, multi-clock nets, preset
// and clear, user hazards, hazards after synthesis, asynchronous inputs,
// race, delay chains, expanders, master reset).
inline constexpr int DRC_RULE_COUNT = 12;
// The built-in pattern of rule set 1, 2 or 4; any other set is the internal
// error I-73-33 and gives null.
const int* drc_get_rule_pattern(int rule_set);
// Registers the module's string table (idempotent).
void drc_register_string_table();
