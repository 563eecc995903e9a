// The vendor presets of the EDIF dialogs: named sets of EDIF settings read
// once per program run from the file edfsetup.def beside the program.  Each
// vendor is followed by its twin for library mapping file 2, and "Custom"
// ends the table with the last settings that matched no preset.

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmpw/cmp_internal.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

// Loads the EDIF presets into one table and finds them by name. cmp_read_vdr_default_info sets the
// shared vdr_path first, because read_value takes the file from there, and then reads the vendor
// count and one section per vendor. The typed readers return 1 when they stored a value and 0 when
// they left the target alone, so read_vendor can lay a vendor's values over a copy of the default
// options. For n vendors num_vendors is 2 * n and the table holds one entry more.
std::vector<cmp_vdr_entry> cmp_vdr_info;
int num_vendors = 0;
int cmp_edif_vdr_default_read = 0;
char vdr_path[GE_PATH_SIZE] = "";

namespace {

constexpr msg_id kCannotOpen = 0x530D0003;  // S-13-3, the file
constexpr const char* kFile = "edfsetup.def";
constexpr std::size_t kValueSize = 1025;
constexpr std::size_t kLongestName = 28;  // leaves room for " + Lmf2"

// An absent section or key gives def. A value longer than 1024 characters is cut, since the buffer
// keeps one byte for the terminator.
std::string read_value(const char* section, const char* key, const char* def) {
  char value[kValueSize] = "";
  GetPrivateProfileString(section, key, def, value, sizeof value, vdr_path);
  return value;
}

void name_entry(cmp_vdr_entry& entry, const std::string& name) {
  std::snprintf(entry.name, sizeof entry.name, "%s", name.substr(0, kLongestName).c_str());
}

// A path key: the default, the vendor's value when it has one, as a full path.
void read_path(const char* section, const char* key, char* field, const char* def) {
  char stored[CMP_OPT_TEXT_SIZE];
  std::snprintf(stored, sizeof stored, "%s", def);
  cmp_get_vdr_str_val(section, key, stored, sizeof stored - 1);
  cmp_ini_path_to_full_path(stored, field);
}

void read_vendor(const char* section, cmp_options& o) {
  // Copying the whole option set first gives every option that has no key below its default value.
  o = cmp_default_opt;
  read_path(section, "EDIF_LMF1", o.edif_lmf1, cmp_default_opt.edif_lmf1);
  read_path(section, "EDIF_LMF2", o.edif_lmf2, cmp_default_opt.edif_lmf2);
  read_path(section, "EDIF_EDC", o.edif_edc, cmp_default_opt.edif_edc);
  const int text = CMP_OPT_TEXT_SIZE - 1;
  cmp_get_vdr_str_val(section, "EDIF_VCC", o.edif_vcc, text);
  cmp_get_vdr_str_val(section, "EDIF_GND", o.edif_gnd, text);
  cmp_get_vdr_str_val(section, "EDIF_VCC_OUTPUT", o.edif_vcc_output, text);
  cmp_get_vdr_str_val(section, "EDIF_GND_OUTPUT", o.edif_gnd_output, text);
  cmp_get_vdr_bool_val(section, "EDIF_USE_LMF1", &o.edif_use_lmf1);
  cmp_get_vdr_bool_val(section, "EDIF_USE_LMF2", &o.edif_use_lmf2);
  cmp_get_vdr_bool_val(section, "EDIF_USE_EDC", &o.edif_use_edc);
  cmp_get_vdr_str_val(section, "EDIF_DELAY_PROPERTIES", o.edif_delay_constructs, text);
  cmp_get_vdr_bool_val(section, "EDIF_CHAR_MAPPING", &o.edif_char_mapping);
  cmp_get_vdr_bool_val(section, "EDIF_USE_FILTER", &o.edif_use_filter);
  cmp_get_vdr_bool_val(section, "FORCE_0NS_DELAYS", &o.force_0ns_delays);
  cmp_get_vdr_bool_val(section, "EDIF_FLATTEN_BUS", &o.edif_flatten_bus);
  cmp_get_vdr_str_val(section, "EDIF_BUS_DELIMITERS", o.edif_bus_delimiters, text);
}

}  // namespace

// Takes an optional sign followed by digits only: "+12" stores 12, while "12x", "-" and an empty
// value return 0 and leave *out alone. An absent key reads as "0" and counts as a valid zero.
int cmp_get_vdr_int_val(const char* section, const char* key, int* out) {
  const std::string value = read_value(section, key, "0");
  const char* p = value.c_str();
  if (*p == '-' || *p == '+') ++p;
  if (*p == '\0') return 0;
  for (const char* q = p; *q != '\0'; ++q)
    if (!std::isdigit(static_cast<unsigned char>(*q))) return 0;
  const long v = std::strtol(value.c_str(), nullptr, 10);
  // strtol saturates on overflow, so a number too long for a long also falls outside these limits
  // and never reaches the narrowing cast.
  if (v > 1000000 || v < -1000000) return 0;
  *out = static_cast<int>(v);
  return 1;
}

// Accepts "on" and "off" in either letter case, "1" and "0". An absent key reads as "0", so it
// stores 0 and returns 1; other text leaves *out alone.
int cmp_get_vdr_bool_val(const char* section, const char* key, int* out) {
  const std::string value = read_value(section, key, "0");
  if (strcasecmp(value.c_str(), "on") == 0 || value == "1") *out = 1;
  else if (strcasecmp(value.c_str(), "off") == 0 || value == "0") *out = 0;
  else return 0;
  return 1;
}

// size counts characters without the terminator, so dst needs size + 1 bytes; a longer value is
// cut. An absent or empty value leaves dst unchanged.
int cmp_get_vdr_str_val(const char* section, const char* key, char* dst, int size) {
  const std::string value = read_value(section, key, "");
  if (value.empty()) return 0;
  std::snprintf(dst, static_cast<std::size_t>(size) + 1, "%s", value.c_str());
  return 1;
}

void cmp_read_vdr_default_info() {
  ge_set_hourglass();
  cmp_edif_vdr_default_read = 1;
  ge_get_exe_path(vdr_path, kFile, nullptr);
  cmp_vdr_info.clear();
  num_vendors = 0;
  if (::access(vdr_path, R_OK) != 0) {
    // Without a readable file the table still gets its "Custom" entry, at index num_vendors, which
    // is 0 here.
    cmp_vdr_info.resize(1);
    name_entry(cmp_vdr_info[0], "Custom");
    cmp_vdr_info[0].settings = cmp_default_opt;
    msg_msg(cmp_msg_handle, kCannotOpen, kFile);
    ge_unset_hourglass();
    return;
  }
  int n = 0;
  if (!cmp_get_vdr_int_val("edif", "EDIF_NUMBER_OF_VENDORS", &n) || n < 0) n = 0;
  num_vendors = 2 * n;
  // The table gets its full size before the loop takes references into it; growing it inside the
  // loop would invalidate vendor and twin.
  cmp_vdr_info.assign(static_cast<std::size_t>(num_vendors) + 1, cmp_vdr_entry{});
  name_entry(cmp_vdr_info[static_cast<std::size_t>(num_vendors)], "Custom");
  cmp_vdr_info[static_cast<std::size_t>(num_vendors)].settings = cmp_default_opt;
  for (int k = 1; k <= n; ++k) {
    // Vendor numbers start at 1 and take two slots each: k = 3 uses indexes 4 and 5.
    cmp_vdr_entry& vendor = cmp_vdr_info[static_cast<std::size_t>(2 * k - 2)];
    cmp_vdr_entry& twin = cmp_vdr_info[static_cast<std::size_t>(2 * k - 1)];
    const std::string name = read_value("edif", ("EDIF_VENDOR_NAME" + std::to_string(k)).c_str(), "");
    // A missing name leaves its two slots as assigned above, so later vendors keep their indexes.
    if (name.empty()) continue;
    name_entry(vendor, name);
    // The section is looked up by the full name, not by the shortened one kept in the entry.
    read_vendor(name.c_str(), vendor.settings);
    twin.settings = vendor.settings;
    twin.settings.edif_use_lmf2 = 1;
  }
  ge_unset_hourglass();
}

int cmp_id_of_vendor_name(const char* name) {
  if (name == nullptr) return -1;
  // The inclusive bound takes in "Custom" at num_vendors, and the size test covers a table that
  // has not been filled yet, when num_vendors is 0 but there is no entry 0.
  for (int i = 0; i <= num_vendors && i < static_cast<int>(cmp_vdr_info.size()); ++i)
    if (std::strcmp(cmp_vdr_info[static_cast<std::size_t>(i)].name, name) == 0) return i;
  return -1;
}
