// What the netlist writer dialogs share: the check of the netlist output
// time scale (a power of ten from 1 ps to 10 ns) and the SDF version rule
// (all writers that write SDF files write one SDF version).

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "cmpw/cmp_internal.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"

namespace {

constexpr int kNanoseconds = 4;  // the time unit code of "ns"
constexpr int kSmallest = -12;   // 1 ps
constexpr int kLargest = -8;     // 10 ns

// The power of ten a normalised time text stands for; false when it is none.
bool exponent_of(const std::string& text, int* exponent) {
  int e = 0;
  bool before_point = true, one_seen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (!before_point) return false;
      before_point = false;
      if (!one_seen) --e;
    } else if (c == '0') {
      if (before_point && one_seen) ++e;
      if (!before_point && !one_seen) --e;
    } else if (c == '1') {
      if (one_seen) return false;
      one_seen = true;
    } else {
      const std::string unit = text.substr(i);
      if (unit.size() > 2) return false;
      if (strcasecmp(unit.c_str(), "ns") == 0) e -= 9;
      else if (strcasecmp(unit.c_str(), "us") == 0) e -= 6;
      else return false;
      break;
    }
  }
  *exponent = e;
  return true;
}

// The other two writers' delay settings follow an SDF choice; true when one changed.
bool follow(char* setting, const char* chosen, const char* other) {
  if (strcasecmp(setting, other) != 0) return false;
  std::snprintf(setting, CMP_OPT_TEXT_SIZE, "%s", chosen);
  return true;
}

}  // namespace

int cmp_is_good_time_scale_value(char* text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != '\0'; ++p)
    if (std::strchr(" 01.nus", *p) == nullptr) return 0;
  char work[1100];
  std::snprintf(work, sizeof work, "%s", text);
  char* trimmed = work;
  ge_remove_space(&trimmed);
  if (trimmed[0] == '\0') return 0;
  bm_add_default_time_units(trimmed, kNanoseconds);
  bm_word time[3] = {};
  if (bm_time_to_48(trimmed, time) == 0) return 0;
  int e = 0;
  if (!exponent_of(trimmed, &e) || e < kSmallest || e > kLargest) return 0;
  std::memmove(text, trimmed, std::strlen(trimmed) + 1);
  return 1;
}

int cmp_apply_sdf_choice(const char* chosen, char* own, char* first_other, char* second_other) {
  std::snprintf(own, CMP_OPT_TEXT_SIZE, "%s", chosen);
  const bool v21 = strcasecmp(chosen, "SDF_2.1") == 0;
  const bool v10 = strcasecmp(chosen, "SDF_1.0") == 0;
  if (!v21 && !v10) return 0;
  std::snprintf(cmp_opt.sdf_version, sizeof cmp_opt.sdf_version, "%s", v21 ? "2.1" : "1.0");
  const char* other = v21 ? "SDF_1.0" : "SDF_2.1";
  const bool a = follow(first_other, chosen, other);
  const bool b = follow(second_other, chosen, other);
  return a || b ? 1 : 0;
}

void synchronize_sdf_message(HWND dialog) {
  const std::string text = std::string("SDF version ") + cmp_opt.sdf_version +
                           " will be used for all output netlists (EDIF, VHDL, Verilog) for which SDF output has been "
                           "requested.";
  MessageBox(dialog, text.c_str(), "Compiler-Interfaces", MB_OK | MB_ICONINFORMATION);
}

int is_idd_in_dlg(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr ? 1 : 0; }
