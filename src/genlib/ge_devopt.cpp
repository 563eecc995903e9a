// Device-option values of the look-up-table families.
#include "genlib/ge_devopt.h"

#include <cctype>
#include <cstdio>
#include <iterator>

namespace {

// Pin bits per configuration pin function 0-11.
constexpr std::uint32_t ppin_flags[] = {
    0x00000008,  // DATA0
    0x00000020,  // nWS_nRS_nCS_CS
    0x00000010,  // DATA1_TO_DATA7
    0x00000002,  // RDYnBUSY
    0x00000001,  // RDCLK
    0x01000000,  // SDOUT
    0x0007FFC0,  // ADD0_TO_ADD12, one bit per address pin
    0x00080000,  // ADD13
    0x00100000,  // ADD14
    0x00200000,  // ADD15
    0x00400000,  // ADD16
    0x00800000,  // ADD17
};

// Reads at most width hexadecimal digits at *p (after white space); false
// when there is none.
bool read_hex(const char*& p, int width, std::uint32_t* out) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  std::uint32_t v = 0;
  int n = 0;
  for (; n < width && std::isxdigit(static_cast<unsigned char>(*p)); ++n, ++p) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    v = (v << 4) | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  *out = v;
  return n > 0;
}

}  // namespace

const char* ge_lattix_string_of_value(const devopt_value& v, int project_only) {
  static char text[48];
  if (project_only) {
    std::snprintf(text, sizeof text, "%04X%08X%08X", v.options, v.reserved_pins, v.tristated_pins);
  } else {
    std::snprintf(text, sizeof text, "%04X%08X%08X%04X%08X%08X", v.options, v.reserved_pins, v.tristated_pins,
                  v.default_options, v.default_reserved, v.default_tristated);
  }
  return text;
}

devopt_value ge_lattix_value_of_string(const char* text, int project_only) {
  static const int widths[6] = {4, 8, 8, 4, 8, 8};
  const int count = project_only ? 3 : 6;
  std::uint32_t fields[6] = {};
  const char* p = text != nullptr ? text : "";
  for (int i = 0; i < count; ++i)
    if (!read_hex(p, widths[i], &fields[i])) return devopt_value{};
  return devopt_value{static_cast<std::uint16_t>(fields[0]), fields[1], fields[2],
                      static_cast<std::uint16_t>(fields[3]), fields[4], fields[5]};
}

std::uint16_t ge_lattix_get_option_flag(int option) {
  return option >= 0 && option <= 8 ? static_cast<std::uint16_t>(1u << option) : 0;
}

std::uint32_t ge_lattix_get_ppin_flag(int function) {
  return function >= 0 && function < static_cast<int>(std::size(ppin_flags)) ? ppin_flags[function] : 0;
}

std::uint16_t ge_lattix_config_flag_of_type(int type) {
  return type >= 0 && type <= 6 ? static_cast<std::uint16_t>(0x0200u << type) : 0;
}
