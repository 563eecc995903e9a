// Loading a project's assignments and preparing the compiler's copy.

#include "hrw/hrw_asgload.h"

#include <strings.h>
#include <utility>

#include <string>

#include "acf/acf.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_project.h"

namespace {

constexpr hrw_old_project_converter kNothingToConvert = {
    [](hdb_project*, int, int* found) {
      if (found != nullptr) *found = 0;
      return 1;
    },
    [](hdb_project*, int) { return 1; },
    [](hdb_project*, int* old_format) {
      if (old_format != nullptr) *old_format = 0;
      return 1;
    },
};

hrw_old_project_converter converter = kNothingToConvert;

constexpr const char* kUnit = "hdbprjct";
constexpr int kDeviceFamily = 91;
constexpr int kExplicitFamily = 190;
constexpr int kFamilyMode = 10;     // family names of the part table
constexpr int kDefaultFamily = 2;

// Shows the wait cursor for as long as it lives.
struct Hourglass {
  Hourglass() { ge_set_hourglass(); }
  ~Hourglass() { ge_unset_hourglass(); }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

int family_code(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  const int code = ge_mode_family_of_family_name(kFamilyMode, name);
  return code >= 1 && code <= 16 ? code : 0;
}

// Conversion runs unless switched off or the design is the program's own.
bool may_convert(const hdb_project* project) {
  return hrw_get_use_bak() != 0 && strcasecmp(hdb_project_design_name(project).c_str(), "quellis") != 0;
}

// The family of the ini key FAMILY; a key naming no family is removed, and
// without one the default family is stored there.
std::string ini_family() {
  const char* key = ge_get_cfg("FAMILY");
  std::string family = key != nullptr ? key : "";
  if (!family.empty() && family_code(family.c_str()) == 0) {
    ge_put_cfg("FAMILY", nullptr);
    family.clear();
  }
  if (family.empty()) {
    const char* fallback = ge_mode_family_name_of_family(kFamilyMode, kDefaultFamily);
    family = fallback != nullptr ? fallback : "";
    if (!family.empty()) ge_put_cfg("FAMILY", family.c_str());
  }
  return family;
}

// Settles DEVICE_FAMILY of the root; the code of the project's family (0
// when the stored family names none).  Without one, the family is that of
// the parts the assignments name (a DEVICE or AUTO_DEVICE line), else the
// ini key's or the default family.
int settle_family(hrw_hnode_id root) {
  char value[ACF_TEXT_SIZE + 1] = "";
  hrw_acf_get_variable(root, ACF_FILE_ACF, 0, kDeviceFamily, nullptr, value, sizeof value);
  if (value[0] != '\0') {
    const int code = family_code(value);
    if (code == 0) {
      hrw_acf_set_variable(root, ACF_FILE_ACF, 0, kDeviceFamily, nullptr);
      hrw_acf_set_variable(root, ACF_FILE_ACF, 0, kExplicitFamily, nullptr);
    }
    return code;
  }
  const int named = hrw_family_of_named_parts(root);
  const char* named_family = named != 0 ? ge_mode_family_name_of_family(kFamilyMode, named) : nullptr;
  const std::string family = named_family != nullptr ? std::string(named_family) : ini_family();
  hrw_acf_set_variable(root, ACF_FILE_ACF, 0, kDeviceFamily, family.c_str());
  hrw_acf_set_variable(root, ACF_FILE_ACF, 0, kExplicitFamily, "0");
  return family_code(family.c_str());
}

bool has_auto_device(hrw_hnode_id root) {
  return hrw_asg_get_next_auto_device(nullptr, root, ACF_FILE_ACF, 0, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                      nullptr, nullptr, 0) != nullptr;
}

// Seeds the automatic devices for the ini key's family, else the project's.
void seed_auto_devices(hrw_hnode_id root, int project_code) {
  Hourglass busy;
  int code = family_code(ge_get_cfg("FAMILY"));
  if (code == 0) code = project_code != 0 ? project_code : kDefaultFamily;
  hrw_asg_init_auto_device(root, code, ACF_FILE_ACF);
}

// Reads or converts the user's assignments; false when the settings file of
// an old project could not be converted (the store is then read as for a
// project without one).
bool read_or_convert(hdb_project* project, hrw_hnode_id root, bool convert) {
  int converted = 0;
  bool ok = true;
  if (convert) {
    Hourglass busy;
    hrw_acf_clear_file(root, ACF_FILE_ACF, 0);
    ok = converter.convert_old_ini(project, 1, &converted) != 0;
  }
  if (ok && converted != 0) {
    acf_sem_add_defaults(root, ACF_FILE_ACF);
    return true;
  }
  Hourglass busy;
  acf_read_file(root, ACF_FILE_ACF);
  return ok;
}

}  // namespace

hrw_old_project_converter hrw_set_old_project_converter(const hrw_old_project_converter& replacement) {
  return std::exchange(converter, replacement);
}

const hrw_old_project_converter& hrw_old_project_conversion() { return converter; }

int hdb_load_project_assignments(hdb_project* project) {
  if (project == nullptr || project->user_root == nullptr || project->user_root->first_ieditor == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  const hrw_hnode_id root = project->user_root->first_ieditor;
  const bool convert = may_convert(project);
  bool converted = read_or_convert(project, root, convert);
  int code = settle_family(root);
  if (convert && converted) {
    Hourglass busy;
    converted = converter.convert_old_project(project, 1) != 0;
    if (!converted) {
      // The conversion put the store back as it was before it: read it as
      // for a project that has nothing to convert.
      acf_read_file(root, ACF_FILE_ACF);
      code = settle_family(root);
    }
  }
  if (!has_auto_device(root)) seed_auto_devices(root, code);
  hrw_clean_up_auto_devices_in_user_acf(root, root, 0);
  if (!converted) {
    // An old project whose conversion failed opens without its old
    // assignments and gets no assignment file, so that its next load
    // converts it again; only a change of the assignments is written.
    if (acf_database* db = hrw_get_acf_db(root)) db->acf_changed = false;
    return 0;
  }
  acf_write_file(root, ACF_FILE_ACF, "");
  return 1;
}

int hdb_load_compiler_assignments(hdb_project* project) {
  if (project == nullptr || project->user_root == nullptr || project->compiler_root == nullptr ||
      project->user_root->first_ieditor == nullptr || project->compiler_root->first_ieditor == nullptr) {
    hdb_internal(4, kUnit, __LINE__);
    return 0;
  }
  Hourglass busy;
  const hrw_hnode_id user = project->user_root->first_ieditor;
  const hrw_hnode_id compiler = project->compiler_root->first_ieditor;
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info query{};
    query.file_types = ACF_FILE_ACF;
    query.section_type = section;
    acf_copy_assignment(user, &query, compiler, ACF_FILE_COMPILER);
  }
  int old_format = 0;
  const int result = converter.convert_old_fit(project, &old_format);
  if (old_format == 0) acf_read_file(compiler, ACF_FILE_FIT);
  acf_read_file(compiler, ACF_FILE_DB0);
  return result;
}
