// Device family, automatic devices, saving the assignments, derived chip
// names and the hierarchy modules' services.

#include "hrw/hrw_family.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_tree.h"
#include "msgw/msg.h"

// Registers the module's string table (idempotent).
void hrw_register_string_table();

namespace {

// Maintains a project's device and chip assignments, and offers display refresh and internal-error
// reporting to other hierarchy code. Chip renaming rests on splitting a name into a project part
// and a short number, with extra rules for names cut to a fixed length. A family change stores the
// new family and then cleans up the automatic devices; that clean-up can itself find that the
// user's devices call for another family and switch once more, this time with the check off. Names
// and devices are collected into lists before assignments are changed, so that changes do not
// disturb the walk through the store.
constexpr int kMaxChip = 255;
constexpr int kUserKind = 1;
constexpr int kCompilerKind = 16;
constexpr int kFrontEndMode = GE_FRONT_END_MODE;
constexpr int kVarDevice = 56;
constexpr int kVarAutoDevice = 82;
constexpr int kVarDeviceFamily = 91;
constexpr int kVarExplicitFamily = 190;
constexpr int kDefaultList = GE_PARTS_IN_DEFAULT_LIST;

// Messages of module 76.
constexpr msg_id kChipsKeepNames = 0x534C0004;  // S-76-4
constexpr msg_id kInternal1 = 0x494C0007;       // I-76-7 .. I-76-11
constexpr msg_id kInternal2 = 0x494C0008;
constexpr msg_id kInternal3 = 0x494C0009;
constexpr msg_id kInternal4 = 0x494C000A;
constexpr msg_id kInternal5 = 0x494C000B;

// The leading decimal number of a text (optional sign), 0 when none.
long as_number(const char* text) { return std::strtol(text, nullptr, 10); }

bool same_start(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n) == 0; }

// Both buffers must have room for their text and its terminator, since no size is passed in.
void set_parts(char* prefix, char* suffix, const std::string& p, const std::string& s) {
  std::strcpy(prefix, p.c_str());
  std::strcpy(suffix, s.c_str());
}

}  // namespace

// --- Chip names ---------------------------------------------------------------------

void hrw_split_up_name(const char* name, char* prefix, char* suffix, int length) {
  // "TOP12" with length 3 gives "TOP" and "12". A negative length, or one not below the name's
  // length, puts the whole name in prefix and leaves suffix empty. The copy lets prefix be the
  // same buffer as name.
  const std::string n = name;
  if (length >= 0 && static_cast<size_t>(length) < n.size())
    set_parts(prefix, suffix, n.substr(0, static_cast<size_t>(length)), n.substr(static_cast<size_t>(length)));
  else
    set_parts(prefix, suffix, n, "");
}

// Recognises a chip name of exactly length characters whose project part was shortened to make
// room for a number. With length 8 and project "COUNTERS", "COUNTER1" splits into "COUNTER" and
// "1", and "COUNTE12" into "COUNTE" and "12".
int hrw_split_up_truncated_chip_name(const char* chip, char* prefix, char* suffix, const char* project, int length) {
  prefix[0] = suffix[0] = '\0';
  const size_t n = static_cast<size_t>(length);
  const std::string c = chip, p = project;
  // A project name more than one character below the length leaves room for two digits without
  // shortening, so it is left to the plain test in hrw_split_up_chip_name.
  if (c.size() != n || p.size() + 1 < n) return 0;
  // The project name alone fills the whole length, so the chip has no number.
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
  // The number must have two real digits: "COUNTE05" gives 5 and is refused.
  if (same_start(c.c_str(), p.c_str(), n - 2) && last_two >= 10 && last_two <= 99) {
    hrw_split_up_name(chip, prefix, suffix, length - 2);
    return 1;
  }
  return 0;
}

int hrw_split_up_chip_name(const char* chip, char* prefix, char* suffix, const char* project) {
  const size_t p = std::strlen(project);
  // Tries names shortened to 8 characters first, then names at the kMaxChip limit, and last the
  // plain form of project name plus number.
  if (p <= 8 && hrw_split_up_truncated_chip_name(chip, prefix, suffix, project, 8) != 0) return 1;
  if (hrw_split_up_truncated_chip_name(chip, prefix, suffix, project, kMaxChip) != 0) return 1;
  // When no form fits, the caller gets two empty texts along with the 0.
  prefix[0] = suffix[0] = '\0';
  if (std::strlen(chip) < p || !same_start(chip, project, p)) return 0;
  const char* rest = chip + p;
  const long number = as_number(rest);
  // At most two characters may follow the project name, with a value from 0 to 99: for project
  // "top", "TOP12" passes, "top123" and "top-5" do not. An empty rest is the project name itself
  // and passes with an empty suffix.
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
  // A chip not named after the old project keeps its name; the copy is still written, so new_chip
  // is filled on both results.
  if (hrw_split_up_chip_name(chip, prefix, suffix, old_project) == 0) {
    std::snprintf(new_chip, kMaxChip + 1, "%s", chip);
    return 0;
  }
  std::string q = new_project;
  // A prefix shorter than the old project name shows that it was shortened, so a new name of up to
  // 8 characters is cut to the same length. From "COUNTERS" to "REGISTER", chip "COUNTER1" becomes
  // "REGISTE1"; uncut it would grow to 9 characters.
  if (q.size() <= 8 && std::strlen(prefix) != std::strlen(old_project)) q = q.substr(0, std::strlen(prefix));
  std::snprintf(new_chip, kMaxChip + 1, "%s%s", q.c_str(), suffix);
  return 1;
}


namespace {

// Every chip-section name of the kinds, in store order.
std::vector<std::string> chip_names(hrw_hnode_id node, int file_types) {
  // Names are copied out first, so that the caller can rename chips without upsetting the
  // record-by-record walk.
  std::vector<std::string> names;
  char chip[kMaxChip] = "";
  for (const void* r = hrw_asg_get_next_chip_group(nullptr, node, file_types, 0, nullptr, chip, sizeof chip);
       r != nullptr; r = hrw_asg_get_next_chip_group(r, node, file_types, 0, nullptr, chip, sizeof chip))
    names.emplace_back(chip);
  return names;
}

}  // namespace

int hrw_ok_to_rename_chips(hrw_hnode_id node, int file_types, const char* old_project, const char* new_project,
                           int warn) {
  if (old_project == nullptr || new_project == nullptr) return 0;
  bool from_old = false, from_new = false;
  for (const std::string& chip : chip_names(node, file_types)) {
    from_old = from_old || hrw_chip_name_is_derived_from_project(chip.c_str(), old_project) != 0;
    from_new = from_new || hrw_chip_name_is_derived_from_project(chip.c_str(), new_project) != 0;
  }
  // With chips of both projects present, a rename could collide: "old1" would become "new1" while
  // a "new1" exists. So none is renamed.
  if (from_old && from_new) {
    // If the two project names differ at most in case, each derived chip counts for both, and the
    // refusal passes without a message.
    if (warn != 0 && strcasecmp(old_project, new_project) != 0) {
      hrw_register_string_table();
      msg_msg(0, kChipsKeepNames);
    }
    return 0;
  }
  return from_old ? 1 : 0;
}

int hrw_acf_update_all_chip_group_names(hrw_hnode_id node, int file_types, const char* old_project,
                                        const char* new_project) {
  if (hrw_ok_to_rename_chips(node, file_types, old_project, new_project, 1) == 0) return 0;
  int result = 1;
  for (const std::string& chip : chip_names(node, file_types)) {
    // The first failed rename ends the work; chips renamed before it keep their new names, and the
    // store's result is returned.
    if (result != 1) break;
    if (hrw_chip_name_is_derived_from_project(chip.c_str(), new_project) != 0) continue;
    char renamed[kMaxChip + 1];
    if (hrw_create_new_derived_chip_name(old_project, new_project, chip.c_str(), renamed) == 0) continue;
    result = hrw_asg_rename_chip_group(node, file_types, chip.c_str(), renamed);
  }
  return result;
}

// --- Family and automatic devices --------------------------------------------------------

namespace {

// Refuses 0, which stands for an unset or unknown family in this code.
bool valid_code(int code) { return code >= 1 && code <= 16; }

// Can still return null when no table is available, so users of the result test it.
const part_info* part_table(const part_info* given) {
  if (given != nullptr) return given;
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  return table;
}

// Family code of a part name (0 for "AUTO" or a name the table does not know).
int family_of_part(const part_info* parts, const char* part) {
  const int id = ge_mode_part_id_of_part_name(kFrontEndMode, part);
  return id != 0 && parts != nullptr ? parts[id].family_code : 0;
}

std::string read_variable(hrw_hnode_id node, int variable) {
  // Starts as empty text, which project_family takes as unset.
  char value[ACF_TEXT_SIZE + 1] = "";
  int source = 0;
  hrw_acf_get_variable(node, kUserKind, 0, variable, &source, value, sizeof value);
  return value;
}

// Family code of the project's DEVICE_FAMILY; 0 when unset or unknown.
int project_family(hrw_hnode_id node) {
  const std::string family = read_variable(node, kVarDeviceFamily);
  return family.empty() ? 0 : ge_mode_family_of_family_name(kFrontEndMode, family.c_str());
}

// Sets the family; the clean-up runs with the family check unless checked
// (the change comes from the check itself).
int change_family(hrw_hnode_id hid, const char* family_name, int explicit_family, bool checked) {
  hrw_hnode_id node = hid != nullptr ? hrw_b_ied_get_inode_id(hid) : nullptr;
  // All arguments are checked before the first write, so a refused change leaves configuration and
  // assignments untouched.
  if (node == nullptr || family_name == nullptr ||
      !valid_code(ge_mode_family_of_family_name(kFrontEndMode, family_name))) {
    hrw_u_msgs_internal_error(3, hrw_u_util_call_string("%s()", "hrw_device_family_change"));
    return 0;
  }
  // Configuration and variables are set before the clean-up, because the clean-up reads the family
  // back from the assignments.
  ge_put_cfg("FAMILY", family_name);
  hrw_acf_set_variable(node, kUserKind, 0, kVarDeviceFamily, family_name);
  hrw_acf_set_variable(node, kUserKind, 0, kVarExplicitFamily, explicit_family != 0 ? "1" : "0");
  const int result = hrw_clean_up_auto_devices_in_user_acf(node, hid, checked ? 1 : 0);
  return result;
}

// The DEVICE values of every chip of the user's assignments, in store order.
std::vector<std::string> user_devices(hrw_hnode_id node) {
  std::vector<std::string> devices;
  char value[ACF_TEXT_SIZE + 1] = "";
  for (const void* r = hrw_asg_get_next_device_option(nullptr, node, kUserKind, 0, nullptr, kVarDevice, nullptr,
                                                      nullptr, nullptr, 0, nullptr, value, sizeof value);
       r != nullptr; r = hrw_asg_get_next_device_option(r, node, kUserKind, 0, nullptr, kVarDevice, nullptr, nullptr,
                                                        nullptr, 0, nullptr, value, sizeof value))
    devices.emplace_back(value);
  return devices;
}

// One AUTO_DEVICE assignment of the user's assignments.
struct auto_entry {
  std::string part;
  std::string count;
  // Kept with part and count so that the clean-up can hand the same values back when it deletes
  // the entry.
  int source = 0;
};

std::vector<auto_entry> auto_devices(hrw_hnode_id node, int file_types) {
  std::vector<auto_entry> entries;
  char part[33] = "", count[129] = "";
  int source = 0;
  for (const void* r = hrw_asg_get_next_auto_device(nullptr, node, file_types, 0, nullptr, kVarAutoDevice, nullptr,
                                                    &source, part, sizeof part, nullptr, count, sizeof count);
       r != nullptr; r = hrw_asg_get_next_auto_device(r, node, file_types, 0, nullptr, kVarAutoDevice, nullptr,
                                                      &source, part, sizeof part, nullptr, count, sizeof count))
    entries.push_back({part, count, source});
  return entries;
}

// Adds every part of the family offered for automatic selection; 0 at the first failed add.
int add_selectable_parts(hrw_hnode_id node, int family, int file_types, int source, const part_info* parts) {
  for (int id = ge_mode_find_next_part_id(kFrontEndMode, 0, kDefaultList, family); id != 0;
       id = ge_mode_find_next_part_id(kFrontEndMode, id, kDefaultList, family)) {
    // The table entry is checked again even though the search was given the family; parts must not
    // be null here, which both callers ensure.
    if (parts[id].hidden != 0 || parts[id].family_code != family) continue;
    if (hrw_asg_add_auto_device(node, file_types, source, parts[id].part_name, kVarAutoDevice, "-1") == 0) return 0;
  }
  return 1;
}

}  // namespace

int hrw_device_family_change(hrw_hnode_id hid, const char* family_name, int explicit_family) {
  // The group is closed on success and failure alike, since change_family reports errors by its
  // return value.
  hrw_group_begin(0);
  const int result = change_family(hid, family_name, explicit_family, false);
  hrw_group_end();
  return result;
}

int hrw_explicit_dev_family_change(hrw_hnode_id hid, const char* family_name) {
  // Tested here as well, so that a bad name is reported under this function's name; change_family
  // would report it under hrw_device_family_change.
  if (family_name == nullptr || !valid_code(ge_mode_family_of_family_name(kFrontEndMode, family_name))) {
    hrw_u_msgs_internal_error(3, hrw_u_util_call_string("%s()", "hrw_explicit_dev_family_change"));
    return 0;
  }
  return change_family(hid, family_name, 1, false);
}

int hrw_is_explicit_device_family(hrw_hnode_id hid) {
  hrw_hnode_id node = hid != nullptr ? hrw_b_ied_get_inode_id(hid) : nullptr;
  if (node == nullptr) return 0;
  const std::string value = read_variable(node, kVarExplicitFamily);
  // change_family writes "1" or "0"; the other spellings are accepted too, in either case. Other
  // text, including an unset variable, means no.
  for (const char* yes : {"true", "1", "on"})
    if (strcasecmp(value.c_str(), yes) == 0) return 1;
  return 0;
}

// Switches to the family of the first user device that disagrees with the project's. With project
// family 3 and devices of families 0, 3, 5 and 7, it switches to 5 and then reports one conflict,
// for the device of family 3. Returns 1 on all paths.
int hrw_check_family_against_user_devices(hrw_hnode_id node, hrw_hnode_id hid, const part_info* parts) {
  parts = part_table(parts);
  const int project = project_family(node);
  const std::vector<std::string> devices = user_devices(node);
  int chosen = 0;
  for (const std::string& d : devices) {
    const int code = family_of_part(parts, d.c_str());
    // Code 0, from "AUTO" or an unknown part, says nothing about the family and cannot cause a
    // switch.
    if (code != 0 && code != project) {
      chosen = code;
      break;
    }
  }
  if (chosen == 0) return 1;
  // The clean-up of this change runs without a second check: the family
  // switches once.  Devices of yet another family are reported instead of
  // switching the family back.
  const char* name = ge_mode_family_name_of_family(kFrontEndMode, chosen);
  if (name == nullptr) return 1;
  // Keeps its own copy, because the name is needed again for the message after the change has run.
  const std::string family = name;
  change_family(hid, family.c_str(), 0, true);
  // Uses the device list read before the switch and stops at the first conflict, so one message
  // appears however many devices disagree.
  for (const std::string& d : devices) {
    const int code = family_of_part(parts, d.c_str());
    if (code != 0 && code != chosen) {
      hdb_family_conflict(family.c_str());
      break;
    }
  }
  return 1;
}

// Explicit DEVICE values come before automatic devices, and within each list the first part with a
// valid family decides; 0 means that no part named one.
int hrw_family_of_named_parts(hrw_hnode_id node) {
  const part_info* parts = part_table(nullptr);
  for (const std::string& d : user_devices(node))
    if (const int code = family_of_part(parts, d.c_str()); valid_code(code)) return code;
  for (const auto_entry& e : auto_devices(node, kUserKind))
    if (const int code = family_of_part(parts, e.part.c_str()); valid_code(code)) return code;
  return 0;
}

int hrw_clean_up_auto_devices_in_user_acf(hrw_hnode_id node, hrw_hnode_id hid, int skip_check) {
  int result = 1;
  const part_info* parts = part_table(nullptr);
  // May switch the family, which runs this function again with skip_check set; that inner run
  // makes no check, so the nesting ends there.
  if (skip_check == 0) result = hrw_check_family_against_user_devices(node, hid, parts);
  // Read after the check, so that the entries are compared with the family now in force. After an
  // inner run, entries it added already match, are counted below and are not added again.
  const int family = project_family(node);
  int left = 0;
  for (const auto_entry& e : auto_devices(node, kUserKind)) {
    if (result != 1) break;
    // Without a project family (0), entries with known parts are removed, entries with unknown
    // parts stay, and nothing is filled in.
    if (family_of_part(parts, e.part.c_str()) == family) {
      ++left;
      continue;
    }
    // An empty count is passed on as null.
    const char* count = e.count.empty() ? nullptr : e.count.c_str();
    if (hrw_asg_delete_auto_device(node, kUserKind, e.source, e.part.c_str(), kVarAutoDevice, count) == 0) result = 0;
  }
  // If no entry of a valid family survived, the list is filled with that family's selectable
  // parts, so that automatic selection has something to choose from.
  if (valid_code(family) && left == 0 && parts != nullptr) add_selectable_parts(node, family, kUserKind, 1, parts);
  return result;
}

int hrw_asg_init_auto_device(hrw_hnode_id node, int family, int file_types) {
  const part_info* parts = part_table(nullptr);
  // The old entries go first; deleting after the fill could take out the parts just added.
  hrw_asg_delete_auto_device(node, file_types, 0, nullptr, kVarAutoDevice, nullptr);
  // A missing part table is not treated as a failure: nothing is added and 1 is returned.
  if (parts == nullptr) return 1;
  return add_selectable_parts(node, family, file_types, 0, parts);
}

// --- Saving -----------------------------------------------------------------------------------

int hrw_query_save_proj_assignments() { return 1; }

int hrw_save_project_assignments(int x) {
  hrw_hnode_id node = hrw_get_project_hnode_id();
  // With no project there is nothing to write; x passes through unchanged on both paths.
  if (node == nullptr) return x;
  hrw_acf_write_file(node, kUserKind, "");
  // After the write, the user's assignments are also copied to the compiler's kind.
  hrw_acf_copy_file(node, kUserKind, kCompilerKind);
  return x;
}

// --- Services ----------------------------------------------------------------------------------

namespace {

// Null until hrw_set_display_refresh is called; passing null there turns refreshing off again.
void (*display_refresh)() = nullptr;

}  // namespace

void hrw_set_display_refresh(void (*refresh)()) { display_refresh = refresh; }

void hrw_update_display() {
  // Guards against re-entry: if the refresh callback leads back here, the inner call returns at
  // once instead of recursing.
  static bool running = false;
  if (display_refresh == nullptr || running) return;
  running = true;
  display_refresh();
  running = false;
}

void hrw_u_msgs_internal_error(int severity, const char* text) {
  // Indexed by severity minus one, so severity 3 sends kInternal3.
  static constexpr msg_id kBySeverity[] = {kInternal1, kInternal2, kInternal3, kInternal4, kInternal5};
  hrw_register_string_table();
  // An invalid severity is itself reported, with this function's name and the number, and the
  // caller's text is dropped.
  if (severity < 1 || severity > 5) {
    msg_msg(0, kInternal3, hrw_u_util_call_string("%s(%d)", "hrw_u_msgs_internal_error", severity));
    return;
  }
  msg_msg(0, kBySeverity[severity - 1], text != nullptr ? text : "");
}

const char* hrw_u_util_call_string(const char* format, ...) {
  // Shared by all calls: the returned text lasts until the next call, so a caller that needs it
  // longer must copy it.
  static char buffer[4000];
  // Formatting goes to a separate buffer first, so that an argument may be the text returned by an
  // earlier call.
  char formatted[sizeof buffer + 1];
  va_list args;
  va_start(args, format);
  // The returned length decides the outcome: up to 3999 characters are copied with their
  // terminator, while longer text is replaced by a fixed message rather than cut off.
  const int n = std::vsnprintf(formatted, sizeof formatted, format, args);
  va_end(args);
  if (n < 0)
    std::snprintf(buffer, sizeof buffer, "%s", "hrw_u_util_call_string(?]");
  else if (static_cast<std::size_t>(n) >= sizeof buffer)
    std::snprintf(buffer, sizeof buffer, "%s", "hrw_u_util_call_string(?]:  buffer too small");
  else
    std::memcpy(buffer, formatted, static_cast<std::size_t>(n) + 1);
  return buffer;
}
