// Device family, automatic devices and derived chip names.

#include "hrw/hrw_family.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "hrw/hrw_tree.h"

namespace {

constexpr int kMaxChip = 255;

// The leading decimal number of a text (optional sign), 0 when none.
long as_number(const char* text) { return std::strtol(text, nullptr, 10); }

bool same_start(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n) == 0; }

void set_parts(char* prefix, char* suffix, const std::string& p, const std::string& s) {
  std::strcpy(prefix, p.c_str());
  std::strcpy(suffix, s.c_str());
}

bool valid_code(int code) { return code >= 1 && code <= 16; }

int family_code_of(const hrw_family_store& store) {
  const std::string family = store.get_family(store.context);
  return family.empty() ? 0 : store.family_code(family.c_str());
}

int change_family(const hrw_family_store& store, const char* family_name, int explicit_family, bool checked);

}  // namespace

// --- Chip names ---------------------------------------------------------------------

void hrw_split_up_name(const char* name, char* prefix, char* suffix, int length) {
  const std::string n = name;
  if (length >= 0 && static_cast<size_t>(length) < n.size())
    set_parts(prefix, suffix, n.substr(0, static_cast<size_t>(length)), n.substr(static_cast<size_t>(length)));
  else
    set_parts(prefix, suffix, n, "");
}

int hrw_split_up_truncated_chip_name(const char* chip, char* prefix, char* suffix, const char* project, int length) {
  prefix[0] = suffix[0] = '\0';
  const size_t n = static_cast<size_t>(length);
  const std::string c = chip, p = project;
  if (c.size() != n || p.size() + 1 < n) return 0;
  if (p.size() >= n && same_start(c.c_str(), p.c_str(), n)) {
    set_parts(prefix, suffix, c, "");
    return 1;
  }
  const long last = as_number(c.c_str() + n - 1);
  if (same_start(c.c_str(), p.c_str(), n - 1) && last >= 0 && last <= 9) {
    hrw_split_up_name(chip, prefix, suffix, length - 1);
    return 1;
  }
  const long last_two = as_number(c.c_str() + n - 2);
  if (same_start(c.c_str(), p.c_str(), n - 2) && last_two >= 10 && last_two <= 99) {
    hrw_split_up_name(chip, prefix, suffix, length - 2);
    return 1;
  }
  return 0;
}

int hrw_split_up_chip_name(const char* chip, char* prefix, char* suffix, const char* project) {
  const size_t p = std::strlen(project);
  if (p <= 8 && hrw_split_up_truncated_chip_name(chip, prefix, suffix, project, 8) != 0) return 1;
  if (hrw_split_up_truncated_chip_name(chip, prefix, suffix, project, kMaxChip) != 0) return 1;
  prefix[0] = suffix[0] = '\0';
  if (std::strlen(chip) < p || !same_start(chip, project, p)) return 0;
  const char* rest = chip + p;
  const long number = as_number(rest);
  if (std::strlen(rest) > 2 || (*rest != '\0' && (number < 0 || number > 99))) return 0;
  hrw_split_up_name(chip, prefix, suffix, static_cast<int>(p));
  return 1;
}

int hrw_chip_name_is_derived_from_project(const char* chip, const char* project) {
  char prefix[kMaxChip + 1], suffix[kMaxChip + 1];
  return hrw_split_up_chip_name(chip, prefix, suffix, project);
}

int hrw_create_new_derived_chip_name(const char* old_project, const char* new_project, const char* chip,
                                     char* new_chip) {
  char prefix[kMaxChip + 1], suffix[kMaxChip + 1];
  if (hrw_split_up_chip_name(chip, prefix, suffix, old_project) == 0) {
    std::snprintf(new_chip, kMaxChip + 1, "%s", chip);
    return 0;
  }
  std::string q = new_project;
  if (q.size() <= 8 && std::strlen(prefix) != std::strlen(old_project)) q = q.substr(0, std::strlen(prefix));
  std::snprintf(new_chip, kMaxChip + 1, "%s%s", q.c_str(), suffix);
  return 1;
}

// --- Family and automatic devices --------------------------------------------------------

namespace {

int change_family(const hrw_family_store& store, const char* family_name, int explicit_family, bool checked) {
  if (family_name == nullptr || !valid_code(store.family_code(family_name))) {
    hdb_internal(5, "hrw_device_family_change()", __LINE__);
    return 0;
  }
  ge_put_cfg("FAMILY", family_name);
  store.set_family(store.context, family_name, explicit_family);
  return hrw_clean_up_auto_devices_in_user_acf(store, checked ? 1 : 0);
}

}  // namespace

int hrw_device_family_change(const hrw_family_store& store, const char* family_name, int explicit_family) {
  return change_family(store, family_name, explicit_family, false);
}

int hrw_check_family_against_user_devices(const hrw_family_store& store) {
  const int project = family_code_of(store);
  const std::vector<std::string> devices = store.user_devices(store.context);
  int chosen = 0;
  for (const std::string& d : devices) {
    const int code = store.family_of_part(d.c_str());
    if (code != 0 && code != project) {
      chosen = code;
      break;
    }
  }
  if (chosen == 0) return 1;
  // The clean-up of this change runs without a second check, so the family
  // switches once; devices of yet another family are reported instead.
  const std::string name = store.family_name(chosen);
  change_family(store, name.c_str(), 0, true);
  for (const std::string& d : devices) {
    const int code = store.family_of_part(d.c_str());
    if (code != 0 && code != chosen) {
      hdb_family_conflict(name.c_str());
      break;
    }
  }
  return 1;
}

int hrw_clean_up_auto_devices_in_user_acf(const hrw_family_store& store, int skip_check) {
  int result = 1;
  if (skip_check == 0) result = hrw_check_family_against_user_devices(store);
  const int family = family_code_of(store);
  int left = 0;
  for (const std::string& part : store.auto_devices(store.context)) {
    if (result != 1) break;
    if (store.family_of_part(part.c_str()) != family) {
      if (store.delete_auto_device(store.context, part.c_str()) == 0) result = 0;
    } else {
      ++left;
    }
  }
  if (valid_code(family) && left == 0)
    for (const std::string& part : store.selectable_parts(family))
      if (store.add_auto_device(store.context, part.c_str()) == 0) break;
  return result;
}
