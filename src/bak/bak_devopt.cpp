// The device option word of the look-up-table families (LATTIX_DEVOPT):
// hexadecimal text of an option half-word, a reservation word and a
// tri-state word (and, in the per-chip form, two skip words) translated into
// the device options it stands for.  The project form becomes project
// settings, the per-chip form device options of one chip.

#include <cstdint>
#include <string>

#include "bak/bak_internal.h"
#include "genlib/ge_devopt.h"
#include "hrw/hrw_project.h"

namespace {

// An option bit with its variables in the CHIP section and in the project's
// device options.
struct option_bit {
  std::uint16_t mask;
  int chip_variable;
  int project_variable;
};
constexpr option_bit kOptionBits[] = {
    {0x0001, 61, 108},  // USER_CLOCK
    {0x0002, 62, 109},  // AUTO_RESTART
    {0x0004, 63, 110},  // RELEASE_CLEARS
    {0x0008, 64, 111},  // ENABLE_DCLK_OUTPUT
    {0x0010, 65, 112},  // DISABLE_TIME_OUT
    {0x0100, 67, 114},  // ENABLE_JTAG
};

// CONFIG_SCHEME in the CHIP section and in the project's device options.
constexpr int kChipConfigScheme = 66;
constexpr int kProjectConfigScheme = 113;

struct scheme_bit {
  std::uint16_t mask;
  const char* scheme;
};
constexpr scheme_bit kSchemeBits[] = {
    {0x0200, "ACTIVE_SERIAL"},
    {0x0400, "ACTIVE_PARALLEL_UP"},
    {0x0800, "ACTIVE_PARALLEL_DOWN"},
    {0x1000, "PASSIVE_SERIAL"},
    {0x2000, "PASSIVE_PARALLEL_SYNCHRONOUS"},
    {0x4000, "PASSIVE_PARALLEL_ASYNCHRONOUS"},
};
// A seventh scheme bit names no configuration scheme of today's files.
constexpr std::uint16_t kUnnamedSchemeBit = 0x8000;

struct pin_group {
  std::uint32_t mask;
  int chip_variable;
  int project_variable;
};
constexpr pin_group kPinGroups[] = {
    {0x00000008, 68, 115},  // DATA0
    {0x00000010, 69, 116},  // DATA1_TO_DATA7
    {0x00000020, 70, 117},  // nWS_nRS_nCS_CS
    {0x00000002, 71, 118},  // RDYnBUSY
    {0x00000001, 72, 119},  // RDCLK
    {0x01000000, 73, 120},  // SDOUT
    {0x0007FFC0, 74, 121},  // ADD0_TO_ADD12
    {0x00080000, 75, 122},  // ADD13
    {0x00100000, 76, 123},  // ADD14
    {0x00200000, 77, 124},  // ADD15
    {0x00400000, 78, 125},  // ADD16
    {0x00800000, 79, 126},  // ADD17
    {0x00000004, 80, 127},  // CLKUSR
};

const char* pin_group_value(const devopt_value& word, std::uint32_t mask) {
  if ((word.reserved_pins & mask) == 0) return "UNRESERVED";
  return (word.tristated_pins & mask) != 0 ? "RESERVED_TRI_STATED" : "RESERVED_DRIVES_OUT";
}

// Where the translated options go: project settings, or one chip's options.
class option_sink {
 public:
  explicit option_sink(const char* chip) : chip_(chip) {}
  int set(int chip_variable, int project_variable, const char* value) const {
    return chip_ == nullptr ? bak_set_variable(project_variable, value) : bak_set_device(chip_, chip_variable, value);
  }

 private:
  const char* chip_;
};

// The three steps: configuration schemes from 0x0200 up, the option bits,
// then the pin groups (skipped in the per-chip form when the group meets
// both skip words).
int translate(const devopt_value& word, const option_sink& sink, bool per_chip, const char* text) {
  for (const scheme_bit& s : kSchemeBits)
    if ((word.options & s.mask) != 0 && !sink.set(kChipConfigScheme, kProjectConfigScheme, s.scheme)) return 0;
  if ((word.options & kUnnamedSchemeBit) != 0)
    bak_warn_not_converted(("LATTIX_DEVOPT = " + std::string(text)).c_str(),
                           "its configuration scheme bit 0x8000 names no configuration scheme");
  for (const option_bit& b : kOptionBits)
    if (!sink.set(b.chip_variable, b.project_variable, (word.options & b.mask) != 0 ? "ON" : "OFF")) return 0;
  for (const pin_group& g : kPinGroups) {
    if (per_chip && (word.default_reserved & g.mask) != 0 && (word.default_tristated & g.mask) != 0) continue;
    if (!sink.set(g.chip_variable, g.project_variable, pin_group_value(word, g.mask))) return 0;
  }
  return 1;
}

}  // namespace

int bak_translate_default_lattix_devopt(const char* text) {
  const devopt_value word = ge_lattix_value_of_string(text != nullptr ? text : "", 1);
  return translate(word, option_sink(nullptr), false, text != nullptr ? text : "");
}

int bak_translate_individual_lattix_devopt(const char* text, const char* chip) {
  const devopt_value word = ge_lattix_value_of_string(text != nullptr ? text : "", 0);
  return translate(word, option_sink(chip), true, text != nullptr ? text : "");
}

int bak_translate_cmp_lattix_devopt(const char* text) {
  bak_ctx.bak_project_tree_id = hrw_get_project_hnode_id();
  bak_ctx.bak_file_type = ACF_FILE_ACF;
  bak_ctx.bak_current_source = BAK_SOURCE_USER;
  bak_ctx.found = true;
  bak_ctx.source_path = "Compiler options";
  if (bak_ctx.bak_project_tree_id == nullptr) return 0;
  return bak_translate_default_lattix_devopt(text);
}
