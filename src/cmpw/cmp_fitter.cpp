// Fitter settings: ACF variables of the project read whenever the fitter or
// the settings dialog needs them (never copied into the options record),
// with the legacy switch AUTO_LCELL_INSERTION converted on first use.

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "cmpw/cmp_internal.h"
#include "hrw/hrw_project.h"

namespace {

// Reads and writes the fitter mode and the on/off and percentage values that refine it. These
// values count only in CUSTOM mode or when the caller passes force as 1; otherwise fixed defaults
// apply. Reading the mode can itself change the project, because that is where the legacy switch
// is converted.
constexpr int kVarMode = 256;
constexpr int kVarNormalInsert = 257;
constexpr int kVarRowPinsInsert = 258;
constexpr int kVarCarryOutInsert = 259;
constexpr int kVarLegacyInsertion = 134;

// Indexed by the mode number, so the order must match the mode values.
constexpr const char* kModeNames[3] = {"NORMAL", "ADVANCED", "CUSTOM"};

void set_variable(int variable, const char* text) {
  hrw_acf_set_variable(hrw_get_project_hnode_id(), 1, 0, variable, text);
}

// The dialog control that edits a percentage variable; 0 for another one.
int control_of(int variable) {
  switch (variable) {
    case 260: return 309;
    case 261: return 303;
    case 262: return 304;
    case 263: return 302;
    default: return 0;
  }
}

}  // namespace

int cmp_get_fitter_setting() {
  char text[2049];
  cmp_project_variable_text(kVarMode, text, sizeof text);
  if (text[0] != '\0') {
    if (strcasecmp(text, "ADVANCED") == 0) return CMP_FITTER_ADVANCED;
    // An unknown text reads as NORMAL.
    return strcasecmp(text, "CUSTOM") == 0 ? CMP_FITTER_CUSTOM : CMP_FITTER_NORMAL;
  }
  cmp_project_variable_text(kVarLegacyInsertion, text, sizeof text);
  if (text[0] == '\0') return CMP_FITTER_NORMAL;
  const bool on = cmp_is_on_value(text);
  // A legacy OFF becomes CUSTOM with normal insertion off. A legacy ON needs no new mode, since an
  // unset one already reads as NORMAL.
  if (!on) {
    set_variable(kVarMode, "CUSTOM");
    set_variable(kVarNormalInsert, "OFF");
  }
  // Emptied so that the conversion does not run again and overrule later choices.
  set_variable(kVarLegacyInsertion, "");
  return on ? CMP_FITTER_NORMAL : CMP_FITTER_CUSTOM;
}

const char* cmp_fitter_setting_str(int mode) {
  if (mode < 0 || mode > 2) {
    cmp_unexpected_case("cmpfit", __LINE__);
    return nullptr;
  }
  return kModeNames[mode];
}

int cmp_is_fitter_setting_variable_on(int variable, int force) {
  int result = 0;
  switch (variable) {
    case kVarNormalInsert:
    case kVarRowPinsInsert: result = 1; break;
    case kVarCarryOutInsert: result = 0; break;
    default: cmp_unexpected_case("cmpfit", __LINE__); return 0;
  }
  if (force != 1 && cmp_get_fitter_setting() != CMP_FITTER_CUSTOM) return result;
  char text[2049];
  cmp_project_variable_text(variable, text, sizeof text);
  // With force at 1 the mode was not read, so the legacy switch may still be unconverted and has
  // to be asked here.
  if (text[0] == '\0' && variable == kVarNormalInsert) cmp_project_variable_text(kVarLegacyInsertion, text, sizeof text);
  if (text[0] != '\0') result = cmp_is_on_value(text) ? 1 : 0;
  return result;
}

int cmp_get_fitter_setting_percent(int variable, int force) {
  const int control = control_of(variable);
  if (control == 0) {
    cmp_unexpected_case("cmpfit", __LINE__);
    return 0;
  }
  int minimum = 0;
  int maximum = 0;
  int value = 0;
  cmp_get_min_max_def(control, &minimum, &maximum, &value);
  if (force == 1 || cmp_get_fitter_setting() == CMP_FITTER_CUSTOM) {
    char text[64];
    cmp_project_variable_text(variable, text, sizeof text);
    char* end = nullptr;
    const long stored = std::strtol(text, &end, 10);
    // The whole text must be a number: "80" is taken, while "80%" leaves the default.
    if (text[0] != '\0' && *end == '\0') value = static_cast<int>(stored);
  }
  // Stored values are clamped too: for variable 262, whose control 304 allows 10 to 200, a stored
  // 5 gives 10.
  if (value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  return value;
}

void cmp_write_fitter_setting_str(int variable, const char* text, int force) {
  char stored[2049];
  cmp_project_variable_text(variable, stored, sizeof stored);
  // Skips the write when the text differs at most in letter case, unless forced.
  if (force == 1 || strcasecmp(stored, text != nullptr ? text : "") != 0) set_variable(variable, text);
}

void cmp_write_fitter_setting_percent(int variable, int value, int force) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  cmp_write_fitter_setting_str(variable, text, force);
}

void cmp_get_min_max_def(int control, int* minimum, int* maximum, int* def) {
  struct range {
    int control, minimum, maximum, def;
  };
  static constexpr range kRanges[] = {{302, 0, 100, 100}, {303, 0, 1000, 100}, {304, 10, 200, 100}, {309, 0, 100, 50}};
  // An unknown control is reported and then yields zeros. A caller may pass null for a number it
  // does not need.
  range found{control, 0, 0, 0};
  bool known = false;
  for (const range& r : kRanges)
    if (r.control == control) {
      found = r;
      known = true;
    }
  if (!known) cmp_unexpected_case("cmpfit", __LINE__);
  if (minimum != nullptr) *minimum = found.minimum;
  if (maximum != nullptr) *maximum = found.maximum;
  if (def != nullptr) *def = found.def;
}
