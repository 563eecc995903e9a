// Device options of the look-up-table families and JTAG user codes: the
// project's options (GLOBAL_PROJECT_DEVICE_OPTIONS), each chip's own
// options from its CHIP section, and their merge into the chip's PART
// record, where a chip takes the project's value for whatever it leaves
// unset.

#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "genlib/ge_logopt.h"
#include "hrw/hrw_asg_values.h"

namespace {

// These numbers are matched against the assignment tables and the family code, so a wrong one
// fails silently: the lookup finds nothing, or a family branch is never taken.
constexpr int kSectionChip = 2;
constexpr int kSectionDeviceOptions = 11;
constexpr int kAssignmentTypeDeviceOption = 7;
constexpr int kVarWeaveJtag = 293, kVarSlatesJtag = 332;
constexpr int kFamilyLoom = 6, kFamilyBasalt = 10, kFamilySlateS = 15, kFamilyWeave = 16;
// The options word has two halves: the low nine bits are on/off options, the upper seven belong to
// the configuration scheme. The masks do not overlap and together cover all 16 bits, so one half
// can be replaced without touching the other. kUseProjectScheme lies in the scheme half.
constexpr std::uint16_t kOptionBits = 0x01FF;
constexpr std::uint16_t kSchemeBits = 0xFE00;
constexpr std::uint16_t kUseProjectScheme = 0x8000;

// Value types of the ACF values (hrw_string_to_value_type).
constexpr int kValueOn = 2, kValueOff = 3, kValueTri = 4, kValueFirstScheme = 23, kValueUseProject = 29,
              kValueUnreserved = 34, kValueReservedTriStated = 35, kValueReservedDrivesOut = 36;

int value_type(const std::string& value) { return hrw_string_to_value_type(value.c_str()); }
bool is_on(const std::string& value) { return hrw_is_equivalent_value_type(value_type(value), kValueOn) != 0; }
// A value can be neither on nor off, so a caller that must reject other text has to test both.
bool is_off(const std::string& value) { return hrw_is_equivalent_value_type(value_type(value), kValueOff) != 0; }

// A project-wide device option: its value in the compiler's assignments,
// else the variable table's default.
std::string project_value(int variable) {
  // Only the first assignment found counts. With neither an assignment nor a default the result is
  // an empty string, which the callers then judge like any other value.
  const std::vector<dbb_assignment> found = dbb_find_assignments(kSectionDeviceOptions, nullptr, nullptr, variable);
  if (!found.empty()) return found.front().value;
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr && row->default_value != nullptr ? row->default_value : "";
}

// The scheme bit of a configuration-scheme value; 0 for another value.
std::uint16_t scheme_bit(const std::string& value, int first_allowed) {
  const int type = value_type(value);
  // The accepted types form a run that ends at kValueUseProject, and the distance from
  // kValueFirstScheme picks the flag: type 29 gives index 6. A higher first_allowed cuts off the
  // low end but leaves the index base alone, so a scheme keeps its flag.
  if (type < first_allowed || type > kValueUseProject) return 0;
  return ge_lattix_config_flag_of_type(type - kValueFirstScheme);
}

// Never returns, so the callers need no recovery path. The trace comes first so that the variable
// and its text are on record before the internal error.
[[noreturn]] void bad_value(int variable, const std::string& value) {
  dbb_trace_text(acf_sem_get_variable_string(variable), value.c_str());
  DBB_INTERNAL();
}

// The chip option of each chip-section variable: option number, pin number or scheme.
struct ChipOption {
  // The number matters only for the kinds option and pin, where it is the index that the flag
  // lookups take; the other kinds carry 0.
  int variable;
  enum Kind { option, pin, clkusr, scheme, scheme_weave, jtag_weave, jtag_slates, device, security, turbo } kind;
  int number;
};
// Variable numbers do not run parallel to option and pin numbers: variable 69 is pin 2 and 70 is
// pin 1, and option 8 is variable 67 while options 5 to 7 are 286 to 288. Each variable has one
// row; a second row would be applied as well, because the search does not stop at a match.
constexpr ChipOption kChipOptions[] = {
    {56, ChipOption::device, 0},       {58, ChipOption::security, 0},     {59, ChipOption::turbo, 0},
    {61, ChipOption::option, 0},       {62, ChipOption::option, 1},       {63, ChipOption::option, 2},
    {64, ChipOption::option, 3},       {65, ChipOption::option, 4},       {67, ChipOption::option, 8},
    {286, ChipOption::option, 5},      {287, ChipOption::option, 6},      {288, ChipOption::option, 7},
    {66, ChipOption::scheme, 0},       {327, ChipOption::scheme_weave, 0},
    {68, ChipOption::pin, 0},          {70, ChipOption::pin, 1},          {69, ChipOption::pin, 2},
    {71, ChipOption::pin, 3},          {72, ChipOption::pin, 4},          {73, ChipOption::pin, 5},
    {74, ChipOption::pin, 6},          {75, ChipOption::pin, 7},          {76, ChipOption::pin, 8},
    {77, ChipOption::pin, 9},          {78, ChipOption::pin, 10},         {79, ChipOption::pin, 11},
    {80, ChipOption::clkusr, 0},       {289, ChipOption::jtag_weave, 0},  {331, ChipOption::jtag_slates, 0},
};

// One chip: its device, attributes, device options and user code.
struct ChipSettings {
  // Stays empty when the chip's section assigns no device.
  std::string device;
  at_struct attributes;
  // A new chip starts with nothing of its own: the project's scheme is asked for, and the default
  // masks mark options and pins as unset. Each setter clears the mask bits of what it handles,
  // which is how dbb_resolve_lattix_devopt later tells an explicit "off" from no assignment.
  devopt_value options{kUseProjectScheme, 0, 0, 0x81FF, 0x7FFFFFFF, 0x7FFFFFFF};
  // Has no initial value here; dbb_get_all_acf_devices fills it with the project's code before it
  // applies the chip's assignments.
  std::uint32_t jtag_user_code;
};

void set_pins(std::uint32_t bits, const std::string& value, int variable, devopt_value* rec) {
  // The pins stop being unset whatever the value says, so even "unreserved" overrides the project.
  // That case then sets nothing and relies on both pin masks having started out clear.
  rec->default_reserved &= ~bits;
  rec->default_tristated &= ~bits;
  const int type = value_type(value);
  if (type == kValueReservedTriStated) {
    rec->reserved_pins |= bits;
    rec->tristated_pins |= bits;
  } else if (type == kValueReservedDrivesOut) {
    rec->reserved_pins |= bits;
  } else if (type != kValueUnreserved) {
    bad_value(variable, value);
  }
}

void apply_chip_option(const std::string& chip, const dbb_assignment& a, ChipSettings* s) {
  const int family = dbb_family_code();
  for (const ChipOption& o : kChipOptions) {
    // A variable without a row in the table is passed over without a message.
    if (o.variable != a.variable) continue;
    switch (o.kind) {
      case ChipOption::device:
        // The caller has already stored the assigned device. For the chip named AUTO this replaces
        // it, so the order of the two steps matters.
        if (dbb_same_text(chip, "AUTO")) s->device = "AUTO";
        break;
      case ChipOption::security:
        ge_set_db_value_in_at_struct(GE_AT_SECURITY, ge_get_db_value_from_string(GE_AT_SECURITY, a.value.c_str()),
                                     &s->attributes);
        break;
      case ChipOption::turbo:
        ge_set_db_value_in_at_struct(GE_AT_TURBO_BIT, ge_get_db_value_from_string(GE_AT_TURBO_BIT, a.value.c_str()),
                                     &s->attributes);
        break;
      case ChipOption::option: dbb_set_lattix_option(a.value.c_str(), &s->options, o.number, a.variable); break;
      case ChipOption::scheme:
        // A scheme or user code meant for another family is ignored, not reported; the chip then
        // keeps what it started with.
        if (family == kFamilyLoom) dbb_set_lattix_config(a.value.c_str(), &s->options, a.variable);
        break;
      case ChipOption::scheme_weave:
        if (family == kFamilyWeave) dbb_set_lattix_config(a.value.c_str(), &s->options, a.variable);
        break;
      case ChipOption::pin: dbb_set_lattix_ppin(a.value.c_str(), &s->options, o.number, a.variable); break;
      case ChipOption::clkusr: set_pins(GE_LATTIX_CLKUSR_PIN, a.value, a.variable, &s->options); break;
      case ChipOption::jtag_weave:
        if (family == kFamilyWeave) s->jtag_user_code = dbb_get_byte_of_jtag_user_code(a.value.c_str()) & 0xFFFFu;
        break;
      case ChipOption::jtag_slates:
        if (family == kFamilySlateS) s->jtag_user_code = dbb_get_byte_of_jtag_user_code(a.value.c_str()) & 0xFFFFu;
        break;
    }
  }
}

}  // namespace

// --- The project's options ------------------------------------------------------------------------

void dbb_get_acf_devopt_config_scheme(devopt_value* rec) {
  dbb_trace("dbb_get_act_devopt_config_scheme()");
  const int family = dbb_family_code();
  int variable = 0, first_allowed = kValueFirstScheme;
  if (family == kFamilyWeave) {
    variable = 326;
    first_allowed = kValueFirstScheme + 3;  // the passive schemes and the project's
  } else if (family == kFamilyLoom) {
    variable = 113;
  } else {
    // Families other than these two have no scheme here, and their record is left as it was.
    return;
  }
  const std::string value = project_value(variable);
  const std::uint16_t bit = scheme_bit(value, first_allowed);
  if (bit == 0) bad_value(variable, value);
  // The bit is only added, never exchanged for an older one, so the scheme half must be clear on
  // entry. dbb_get_default_lattix_devopt_from_acf ensures that by resetting the record first.
  rec->options |= bit;
}

void dbb_get_acf_devopt_misc(devopt_value* rec, std::uint16_t bit, int variable) {
  // Anything that is not "on" counts as off here, an empty value included, whereas
  // dbb_set_lattix_option stops on a chip value that is neither.
  if (is_on(project_value(variable))) {
    rec->options |= bit;
  } else {
    rec->options &= static_cast<std::uint16_t>(~bit);
  }
}

void dbb_get_acf_devopt_ppin(devopt_value* rec, std::uint32_t bits, int variable) {
  const std::string value = project_value(variable);
  const int type = value_type(value);
  // The two masks together encode three states: reserved and driving out is 1/0, unreserved is
  // 0/0, reserved and tri-stated is 1/1. Each branch writes both masks, so earlier contents do not
  // matter. Unlike set_pins, this also takes the plain on, off and tri values.
  if (is_on(value) || type == kValueReservedDrivesOut) {
    rec->reserved_pins |= bits;
    rec->tristated_pins &= ~bits;
  } else if (is_off(value) || type == kValueUnreserved) {
    rec->reserved_pins &= ~bits;
    rec->tristated_pins &= ~bits;
  } else if (type == kValueTri || type == kValueReservedTriStated) {
    rec->reserved_pins |= bits;
    rec->tristated_pins |= bits;
  } else {
    bad_value(variable, value);
  }
}

void dbb_get_default_lattix_devopt_from_acf(devopt_value* rec) {
  *rec = devopt_value{};
  // The record has just been zeroed, which the scheme step needs because it only adds its bit. The
  // first three options are read for each family, the rest depend on it.
  const int family = dbb_family_code();
  dbb_get_acf_devopt_config_scheme(rec);
  dbb_get_acf_devopt_misc(rec, 0x1, 108);
  dbb_get_acf_devopt_misc(rec, 0x2, 109);
  dbb_get_acf_devopt_misc(rec, 0x4, 110);
  if (family == kFamilyLoom) {
    dbb_get_acf_devopt_misc(rec, 0x8, 111);
    dbb_get_acf_devopt_misc(rec, 0x10, 112);
    dbb_get_acf_devopt_misc(rec, kDbbOptionJtag, 114);
  } else if (family == kFamilyWeave) {
    dbb_get_acf_devopt_misc(rec, 0x20, 290);
    dbb_get_acf_devopt_misc(rec, 0x40, 291);
    dbb_get_acf_devopt_misc(rec, 0x80, 292);
  } else if (family == kFamilySlateS) {
    dbb_get_acf_devopt_misc(rec, kDbbOptionJtag, 114);
  }
  // These two families get JTAG regardless of any assignment; variable 114 is not read for them.
  if (family == kFamilyBasalt || family == kFamilyWeave) {
    dbb_trace_error("Setting JTAG = ON due to Family = BASALT/WEAVE");
    rec->options |= kDbbOptionJtag;
  }
  // Variables and pin numbers are again out of step: 116 is pin 2 and 117 is pin 1, as in the chip
  // table. Pin 6 is missing from the list and handled after it through variable 121.
  constexpr std::pair<int, int> kPins[] = {{115, 0}, {116, 2}, {117, 1}, {118, 3}, {119, 4}, {120, 5},
                                           {122, 7}, {123, 8}, {124, 9}, {125, 10}, {126, 11}};
  for (const auto& [variable, pin] : kPins) dbb_get_acf_devopt_ppin(rec, ge_lattix_get_ppin_flag(pin), variable);
  dbb_get_acf_devopt_ppin(rec, GE_LATTIX_CLKUSR_PIN, 127);
  dbb_get_acf_devopt_ppin(rec, ge_lattix_get_ppin_flag(6), 121);
}

// --- A chip's options ------------------------------------------------------------------------------

void dbb_set_lattix_config(const char* value, devopt_value* rec, int variable) {
  const std::uint16_t bit = scheme_bit(value, kValueFirstScheme);
  if (bit == 0) bad_value(variable, value);
  // Replaces the whole scheme half and keeps the nine options. From 0x8005 the low part 0x0005
  // survives and the initial request for the project's scheme goes, unless the new bit is that
  // request itself.
  rec->options = static_cast<std::uint16_t>((rec->options & kOptionBits) | bit);
}

void dbb_set_lattix_option(const char* value, devopt_value* rec, int option, int variable) {
  const std::uint16_t bit = ge_lattix_get_option_flag(option);
  // Clearing the unset mark is all that "off" does; the option bit itself is expected to be 0
  // already.
  rec->default_options = static_cast<std::uint16_t>(rec->default_options & ~bit);
  if (is_on(value)) {
    rec->options |= bit;
  } else if (!is_off(value)) {
    bad_value(variable, value);
  }
}

void dbb_set_lattix_ppin(const char* value, devopt_value* rec, int pin, int variable) {
  set_pins(ge_lattix_get_ppin_flag(pin), value, variable, rec);
}

// Adds one pin's bits to the mask built so far. If even one of the pin's bits is marked unset, all
// of them come from the project, so a pin is never mixed from two sources.
std::uint32_t dbb_set_lattix_devopt_pin(int pin, int take_project, std::uint32_t out, std::uint32_t chip_unset,
                                        std::uint32_t chip_value, std::uint32_t project_value) {
  const std::uint32_t bits = ge_lattix_get_ppin_flag(pin);
  const std::uint32_t from = take_project || (chip_unset & bits) ? project_value : chip_value;
  return out | (from & bits);
}

void dbb_resolve_lattix_devopt(const devopt_value& project, std::int32_t part_id, const dbb_chip_entry& chip) {
  const devopt_value c = ge_lattix_value_of_string(chip.devopt, 0);
  // A parsed options word of 0 means the chip has no settings, and everything comes from the
  // project. Records built by dbb_get_all_acf_devices never have 0 before they become text: they
  // hold either the request for the project's scheme or a nonzero scheme bit.
  const bool take = c.options == 0;
  devopt_value r{};
  const bool project_scheme = take || (c.options & kUseProjectScheme);
  r.options = static_cast<std::uint16_t>((project_scheme ? project.options : c.options) & kSchemeBits);
  // Each of the nine options is decided alone. With chip options 0x8002, unset mask 0x01FD and
  // project options 0x0205, the scheme 0x0200 and bits 0x1 and 0x4 come from the project and 0x2
  // from the chip, giving 0x0207.
  for (std::uint16_t bit = 0x1; bit <= 0x100; bit = static_cast<std::uint16_t>(bit << 1))
    r.options |= static_cast<std::uint16_t>((take || (c.default_options & bit) ? project.options : c.options) & bit);
  const std::uint32_t clkusr = GE_LATTIX_CLKUSR_PIN;
  r.reserved_pins |= (take || (c.default_reserved & clkusr) ? project.reserved_pins : c.reserved_pins) & clkusr;
  r.tristated_pins |= (take || (c.default_tristated & clkusr) ? project.tristated_pins : c.tristated_pins) & clkusr;
  for (int pin = 0; pin <= 11; ++pin) {
    r.reserved_pins = dbb_set_lattix_devopt_pin(pin, take, r.reserved_pins, c.default_reserved, c.reserved_pins,
                                                project.reserved_pins);
    r.tristated_pins = dbb_set_lattix_devopt_pin(pin, take, r.tristated_pins, c.default_tristated, c.tristated_pins,
                                                 project.tristated_pins);
  }
  // Has to follow the merge, so that JTAG reserves its pins even where the chip or project leaves
  // them unreserved. The tri-state mask is not changed.
  if (r.options & kDbbOptionJtag) r.reserved_pins |= kDbbJtagPins;
  auto* part = db_rec<db_part>(part_id);
  part->lattix_devopt_options = r.options;
  part->lattix_devopt_res_ppins = r.reserved_pins;
  part->lattix_devopt_tristate_ppins = r.tristated_pins;
}

void dbb_get_all_acf_devices() {
  // Computed once, before the loop, so a bad project code is reported once and not for each chip.
  const std::uint32_t project_code = dbb_get_default_jtag_user_code_from_acf();
  for (const std::string& chip : dbb_chip_sections()) {
    dbb_tick();
    ChipSettings s;
    ge_init_attribute_struct(&s.attributes);
    s.jtag_user_code = project_code;
    for (const dbb_assignment& a : dbb_find_assignments(kSectionChip, chip.c_str(), nullptr, 0)) {
      // Only assignments to the chip itself count; those that name a node inside it are skipped.
      if (!dbb_same_text(a.section_id, chip) || !a.node_name.empty()) continue;
      if (acf_sem_get_assignment_type(a.variable) != kAssignmentTypeDeviceOption) continue;
      if (a.variable == 56) s.device = a.value;
      apply_chip_option(chip, a, &s);
    }
    const std::string text = ge_lattix_string_of_value(s.options, 0);
    // The first entry for a chip name and device wins; a repeated one is dropped with its
    // settings.
    if (!dbb_chip_name_in_list(chip.c_str(), s.device.c_str()))
      dbb_add_chip_name(chip.c_str(), s.device.c_str(), &s.attributes, text.c_str(), s.jtag_user_code);
  }
}

// --- JTAG user codes ------------------------------------------------------------------------------

std::uint32_t dbb_get_default_jtag_user_code() {
  const int family = dbb_family_code();
  if (family == kFamilyWeave) return 0x7F;
  if (family == kFamilySlateS) return 0xFFFF;
  return 0;
}

// On a character that is no hex digit the result is 0 and *value is left untouched.
int dbb_hex_ascii_2_byte(char c, std::uint32_t* value) {
  if (c >= '0' && c <= '9') *value = static_cast<std::uint32_t>(c - '0');
  else if (c >= 'a' && c <= 'f') *value = static_cast<std::uint32_t>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F') *value = static_cast<std::uint32_t>(c - 'A' + 10);
  else return 0;
  return 1;
}

std::uint32_t dbb_get_byte_of_jtag_user_code(const char* text) {
  const int family = dbb_family_code();
  const std::uint32_t fallback = dbb_get_default_jtag_user_code();
  // No text means no code was given, so the family's default is used without an error.
  if (text == nullptr || text[0] == '\0') return fallback;
  const std::size_t length = std::strlen(text);
  std::uint32_t value = 0;
  // Four digits are allowed for one family and two for the others. The length is checked before
  // any digit, so the value cannot overflow: "1A" gives 1 * 16 + 10 = 26.
  bool ok = length <= 4 && (length <= 2 || family == kFamilySlateS);
  for (std::size_t k = 0; ok && k < length; ++k) {
    std::uint32_t digit = 0;
    ok = dbb_hex_ascii_2_byte(text[k], &digit) != 0;
    value = value * 16 + digit;
  }
  // The two-digit code FF is refused for this family, so the highest accepted one is FE.
  if (ok && length == 2 && family == kFamilyWeave && value == 0xFF) ok = false;
  if (!ok) {
    // Only the two families with a user-code variable get a message. The error is non-fatal: the
    // flag is set and work goes on with the default code.
    const int variable = family == kFamilyWeave ? kVarWeaveJtag : family == kFamilySlateS ? kVarSlatesJtag : 0;
    if (variable != 0) {
      const char* name = acf_sem_get_variable_string(variable);
      dbb_locate_str_in_acf(nullptr, kDbbIllegalAssignment, text, name != nullptr ? name : "");
      dbb_non_fatal_errors_detected = 1;
    }
    value = fallback;
  }
  dbb_trace_number("JTAG user code", static_cast<long>(value));
  return value;
}

std::uint32_t dbb_get_default_jtag_user_code_from_acf() {
  dbb_trace("dbb_get_default_jtag_user_code_from_acf()");
  const int family = dbb_family_code();
  // The project's text passes through the same checks as a chip's, so an illegal project code is
  // reported here and replaced by the default.
  if (family == kFamilyWeave) return dbb_get_byte_of_jtag_user_code(project_value(kVarWeaveJtag).c_str());
  if (family == kFamilySlateS) return dbb_get_byte_of_jtag_user_code(project_value(kVarSlatesJtag).c_str());
  return dbb_get_default_jtag_user_code();
}
