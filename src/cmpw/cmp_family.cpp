// The small decisions taken before and between stages: the device family
// the compiler works for, the device the synthesis tools optimise for,
// whether the compile is timing driven, whether multi-level synthesis is
// used, the verify hooks, and the conversion of assignments kept outside
// the assignment file.

#include <pthread.h>

#include <cstring>
#include <strings.h>

#include "acf/acf.h"
#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_asgload.h"
#include "hrw/hrw_family.h"
#include "msgw/msg.h"

// Settles the choices that steer a compile, mostly by reading assignments of the project or
// compiler node, and leaves the results in cmp_opt, in globals or in the assignments themselves.
// The code in cmp_opt.family drives the timing and multi-level decisions, so
// cmp_set_current_family has to store it before they are taken. The synthesis device follows its
// own path: cmp_maintain_synthesis_device keeps a stored device that still suits the project, or
// replaces it with the one found by cmp_determine_synthesis_device, or failing that with the
// family name.
int cmp_use_mls = 0;
int cmp_do_verify = 0;
char cmp_verify_func_snf[CMP_OPT_TEXT_SIZE] = "";
char cmp_verify_timing_snf[CMP_OPT_TEXT_SIZE] = "";
int cmp_hierarchy_changed = 0;

namespace {

constexpr int kSectionChip = 2;
constexpr int kSectionTiming = 5;
constexpr int kVarDevice = 56;
constexpr int kVarMaintainStable = 324;
constexpr int kVarSynthesisDevice = 325;
constexpr int kVarMultiLevel = 84;
constexpr int kDeviceSize = 33;  // 32 characters and the terminator

// The first assignment of a variable in the node's .acf, or null.
const char* first_value(hrw_hnode_id node, int section, int variable) {
  // A fresh, zeroed record makes the search start at the first match. The same record then
  // receives the details of the assignment found.
  acf_assignment_info info{};
  info.file_kind = ACF_FILE_ACF;
  info.section_type = section;
  info.variable = variable;
  const void* record = acf_get_next_assignment(node, &info);
  if (record == nullptr) return nullptr;
  acf_get_record_info(record, &info);
  return info.value;
}

int family_of_part(const char* name) {
  part_info* table = nullptr;
  const int id = ge_part_id_of_part_name(name);
  // Part id 0 means that the name is no known part, and the result 0 stands for no family.
  // Otherwise the id is the index into the part table.
  if (id == 0 || ge_get_part_info_pointer(&table) == 0 || table == nullptr) return 0;
  return table[id].family_code;
}

// Turns a null name into empty text, so callers can test the first character or copy it directly.
const char* family_name(int code) {
  const char* name = ge_mode_family_name_of_family(GE_FRONT_END_MODE, code);
  return name != nullptr ? name : "";
}

}  // namespace

bool cmp_is_lut_family(int family) { return family == 6 || family == 12 || family == 16; }

bool cmp_is_two_level_only_family(int family) { return family == 3 || family == 4 || family == 5; }

// --- Family ------------------------------------------------------------------------------------

int cmp_set_current_family(int family, int keep_user_devices) {
  // An unchanged family leaves the assignments alone and saves nothing.
  if (family == cmp_opt.family) return cmp_hierarchy_changed;
  // A project whose family is unset or names no known family (its
  // assignments edited since the last compile) has no family to give the
  // hierarchy: the compile goes on as for a project that never had one.
  if (family_name(family)[0] == '\0') {
    cmp_opt.family = family;
    return cmp_hierarchy_changed;
  }
  char new_name[kDeviceSize];
  char old_name[kDeviceSize];
  ge_strncpy(new_name, family_name(family), sizeof new_name);
  // Needs the old code, which is why cmp_opt.family is set near the end of the function.
  ge_strncpy(old_name, family_name(cmp_opt.family), sizeof old_name);
  // Warns only while a compile is running and the compiler's tree has an explicit family.
  if (cmp_compile_state == 1 && hrw_is_explicit_device_family(hrw_get_compiler_tree_id()))
    eh_msg(kCmpFamilyChanged, old_name, new_name);
  hrw_device_family_change(hrw_get_project_tree_id(), new_name, 1);
  // The hierarchy module's family change leaves the hierarchy as it is, so
  // stage 0 never has to extract again for it.
  cmp_hierarchy_changed = 0;
  hrw_clean_up_auto_devices_in_user_acf(hrw_get_project_hnode_id(), hrw_get_project_tree_id(), keep_user_devices);
  // Follows both the family change and the device clean-up, so that one save covers the two.
  hrw_save_project_assignments(0);
  cmp_opt.family = family;
  return cmp_hierarchy_changed;
}

// --- Synthesis device ----------------------------------------------------------------------------

const char* cmp_get_synthesis_device(int from_project) {
  // The result lives in this shared buffer and is overwritten by the next successful call, so a
  // caller that keeps it must copy it. Names are cut to 32 characters.
  static char device[kDeviceSize];
  // The forced values apply to the compiler's node alone, with the part ahead of the family. A
  // query for the project sees just what is assigned.
  if (!from_project) {
    for (const char* key : {"NI_FORCE_PART", "NI_FORCE_FAMILY"}) {
      if (const char* forced = ge_get_cfg(key)) {
        ge_strncpy(device, forced, sizeof device);
        return device;
      }
    }
  }
  const hrw_hnode_id node = from_project ? hrw_get_project_hnode_id() : hrw_get_compiler_hnode_id();
  const char* value = first_value(node, kSectionTiming, kVarSynthesisDevice);
  if (value == nullptr) return nullptr;
  ge_strncpy(device, value, sizeof device);
  return device;
}

int cmp_set_synthesis_device(int to_project, const char* device) {
  const hrw_hnode_id node = to_project ? hrw_get_project_hnode_id() : hrw_get_compiler_hnode_id();
  acf_assignment_info info{};
  info.file_kind = ACF_FILE_ACF;
  info.section_type = kSectionTiming;
  info.variable = kVarSynthesisDevice;
  // Deletes by variable, without a value, before adding, so that the new device does not stand
  // beside an old one.
  acf_delete_assignment(node, &info);
  acf_assignment_info add{};
  add.file_kind = ACF_FILE_ACF;
  add.section_type = kSectionTiming;
  add.variable = kVarSynthesisDevice;
  add.value = device;
  acf_add_assignment(node, &add);
  return to_project;
}

// Picks the device of the chip named after the design, or else that of the chip whose name sorts
// first. With design "top" and chips "b", "a", "top", the choice moves from b to a to top and the
// loop ends. Null means that no chip names a real part.
const char* cmp_determine_synthesis_device() {
  static char part[kDeviceSize];
  static char chip[256];
  const char* design = ge_get_design_name();
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  bool taken = false;
  acf_assignment_info info{};
  info.file_kind = ACF_FILE_ACF;
  info.section_type = kSectionChip;
  info.variable = kVarDevice;
  for (const void* r = acf_get_next_assignment(node, &info); r != nullptr; r = acf_get_next_assignment(node, &info)) {
    // Reads into a separate record because info carries the search from one turn to the next.
    acf_assignment_info rec{};
    acf_get_record_info(r, &rec);
    const char* value = rec.value != nullptr ? rec.value : "";
    const char* name = rec.section_id != nullptr ? rec.section_id : "";
    // "AUTO" and unknown names fix no device, so such chips take no part in the choice.
    if (ge_part_id_of_part_name(value) == 0 || strcasecmp(value, "AUTO") == 0) continue;
    const bool named_after_design = design != nullptr && strcasecmp(name, design) == 0;
    if (named_after_design || !taken || ge_lexicmp(chip, name) > 0) {
      ge_strncpy(part, value, sizeof part);
      ge_strncpy(chip, name, sizeof chip);
      taken = true;
    }
    if (named_after_design) break;
  }
  return taken ? part : nullptr;
}

void cmp_maintain_synthesis_device() {
  const char* stable_text = first_value(hrw_get_project_hnode_id(), kSectionTiming, kVarMaintainStable);
  // Without an assignment the device does not count as stable and is determined anew.
  const bool stable = stable_text != nullptr && hrw_string_to_value_type(stable_text) == 2;
  char family[kDeviceSize] = "";
  hrw_get_device_family(hrw_get_project_tree_id(), family, sizeof family);
  const int family_code = ge_family_of_family_name(family);
  char device[kDeviceSize] = "";
  // Copied at once because the returned pointer leads to a static buffer.
  if (const char* d = cmp_get_synthesis_device(1)) ge_strncpy(device, d, sizeof device);
  const int device_family = family_of_part(device);
  // The stored device survives only if stability is asked for and its part belongs to a
  // look-up-table family that is also the project's family. A device left from another family is
  // therefore replaced.
  if (device[0] != '\0' && stable && cmp_is_lut_family(device_family) && device_family == family_code &&
      family_code != 0)
    return;
  const char* determined = cmp_determine_synthesis_device();
  // The fallback stores the family name as the device, which leaves the choice of a part open.
  cmp_set_synthesis_device(1, determined != nullptr ? determined : family);
}

// --- Checks ------------------------------------------------------------------------------------------

void cmp_check_for_timing_compile() {
  cmp_options& o = cmp_opt;
  o.has_timing_requirements = (o.default_tpd[0] != '\0' || o.default_tco[0] != '\0' || o.default_tsu[0] != '\0' ||
                               o.default_fmax[0] != '\0' || cmp_does_acf_have_timing(1))
                                  ? 1
                                  : 0;
  // Set ahead of the early returns, so it is up to date even when the project has no timing
  // requirements.
  o.timing_requirements_refused = (!cmp_is_lut_family(o.family) || o.ignore_timing_assignments) ? 1 : 0;
  // With a functional or linked SNF requested the function stops here, and has_timing_requirements
  // keeps the value just computed.
  if (!o.has_timing_requirements || o.do_func_snf || o.do_snf_linker) return;
  if (!cmp_is_lut_family(o.family)) {
    o.has_timing_requirements = 0;
    eh_msg(kCmpNoTimingCheck);
    return;
  }
  if (o.ignore_timing_assignments) {
    // Cleared without a message, unlike the unsupported family above, which gives a warning.
    o.has_timing_requirements = 0;
    return;
  }
  if (cmp_debug_flag || o.do_timing_snf) {
    msg_msg(cmp_msg_handle, kCmpTimingSnfOn);
    return;
  }
  // The option must be set before the option file is written, or the file would miss it.
  o.do_timing_snf = 1;
  cmp_write_option_file(0, 0);
  msg_msg(cmp_msg_handle, kCmpTimingSnfTurnedOn);
}

void cmp_compute_use_mls() {
  char text[101] = "";
  int source = 0;
  hrw_acf_get_variable(hrw_get_compiler_hnode_id(), 1, 0, kVarMultiLevel, &source, text, sizeof text);
  // Anything except "OFF" means on, including an unassigned variable.
  cmp_use_mls = strcasecmp(text, "OFF") == 0 ? 0 : 1;
  // The family overrides the assignment in both directions. The two family sets share no code, so
  // the order of these lines does not matter.
  if (cmp_is_lut_family(cmp_opt.family)) cmp_use_mls = 1;
  if (cmp_is_two_level_only_family(cmp_opt.family)) cmp_use_mls = 0;
}

void cmp_check_verify() {
  cmp_verify_func_snf[0] = '\0';
  cmp_verify_timing_snf[0] = '\0';
  int value = 0;
  // The number counts only when the read returns 0; otherwise verification is off.
  cmp_do_verify = ge_get_prj_int_val("CMP_VERIFY_SNFS", &value) == 0 ? value : 0;
}

void cmp_verify() {}

int cmp_convert_third_party_assignments() {
  hdb_project* project = hdb_current_project();
  if (project == nullptr) return 0;
  int found = 0;
  const int converted = hrw_old_project_conversion().convert_old_ini(project, 2, &found);
  // The old project is converted and saved only if the ini conversion reported a change.
  if (converted) {
    hrw_old_project_conversion().convert_old_project(project, 2);
    hrw_save_project_assignments(0);
  }
  return converted;
}

int cmp_check_stackavail() {
  // Enough stack means at least this much is left below the caller.
  constexpr std::size_t kReserve = 64 * 1024;
  pthread_attr_t attr;
  // Returns 1 for too little stack. If the bounds cannot be learned the answer is 0, so the caller
  // goes on.
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  const int got = pthread_attr_getstack(&attr, &low, &size);
  // Comes before the test of got so that the attributes are released on failure too.
  pthread_attr_destroy(&attr);
  if (got != 0 || low == nullptr) return 0;
  const char here = 0;
  // The address of a local marks the present depth, and the stack grows down towards low. With
  // 32768 bytes between them, less than the 65536 reserved, the result is 1.
  const auto left = reinterpret_cast<std::uintptr_t>(&here) - reinterpret_cast<std::uintptr_t>(low);
  return left < kReserve ? 1 : 0;
}
