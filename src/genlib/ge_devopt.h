// Device-option values of the look-up-table families: the compact per-chip
// value of device options, configuration scheme and configuration-pin use,
// and its hexadecimal text forms.
#pragma once

#include <cstddef>
#include <cstdint>

struct devopt_value {
  std::uint16_t options;             // device-option bits 0-8, configuration scheme bits 9-15
  std::uint32_t reserved_pins;       // pin-function bits: reserved after configuration
  std::uint32_t tristated_pins;      // same bits: the reserved pin is tri-stated
  std::uint16_t default_options;     // options bits that take the project's value
  std::uint32_t default_reserved;    // pin bits that take the project's value
  std::uint32_t default_tristated;   // pin bits that take the project's value
};
static_assert(offsetof(devopt_value, reserved_pins) == 4);
static_assert(offsetof(devopt_value, tristated_pins) == 8);
static_assert(offsetof(devopt_value, default_options) == 12);
static_assert(offsetof(devopt_value, default_reserved) == 16);
static_assert(offsetof(devopt_value, default_tristated) == 20);
static_assert(sizeof(devopt_value) == 24);

// Bit of the CLKUSR pin, which has no function number.
inline constexpr std::uint32_t GE_LATTIX_CLKUSR_PIN = 0x00000004;

// --- Text forms -------------------------------------------------------------------

// The value as upper-case hexadecimal: 20 digits (first three fields) when
// project_only, else 40.  Static buffer, overwritten by the next call.
const char* ge_lattix_string_of_value(const devopt_value& value, int project_only);
// The value of a text form (each field at most its width of hexadecimal
// digits, either case); a text that cannot be read in full gives all zeros.
devopt_value ge_lattix_value_of_string(const char* text, int project_only);

// --- Bits --------------------------------------------------------------------------

// Device option 0-8: 1 << option; 0 for any other number.
std::uint16_t ge_lattix_get_option_flag(int option);
// Configuration pin function 0-11: its pin bits; 0 for any other number.
std::uint32_t ge_lattix_get_ppin_flag(int function);
// Configuration scheme type 0-6: 0x0200 << type; 0 for any other type.
std::uint16_t ge_lattix_config_flag_of_type(int type);
