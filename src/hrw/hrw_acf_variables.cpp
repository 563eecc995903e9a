// Project settings and variable names, file kinds of a store and full node
// names of the assignment layer.
#include "hrw/hrw_acf_variables.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_query.h"

namespace {

// Translates between variable names, variable ids and assignments in the store. A setting's key is
// first resolved to a variable and its section, and a variable without a section is refused; the
// pair then goes into a descriptor with which the store is searched, changed or cleared. Whole
// file kinds are handled by repeating such a call for each section. The backup flag and the
// initialized mark are module state: hrw_init_all sets up value types and styles once and may
// switch the flag off, and hrw_set_use_bak can change it at other times.
constexpr int kAcfUserFile = 1;  // ACF file kind of the user's file

// The ACF variable named by key that is a setting of the project; 0 when none.
int project_variable(const char* key, int* section_type) {
  // A null key returns before section_type is written, so callers set it to 0 beforehand.
  if (key == nullptr) return 0;
  // A name that resolves to a variable is not enough: a variable whose section type is 0 is
  // treated as no project setting.
  const int variable = acf_sem_get_variable_type(0, nullptr, key, nullptr, 1, 1);
  *section_type = variable != 0 ? acf_sem_get_variable_section_type(variable) : 0;
  return *section_type != 0 ? variable : 0;
}

// The value of a project setting in the project's assignment store, or null.
// With no project loaded there is no store to ask.
const char* acf_value(int variable, int section_type) {
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  if (node == nullptr) return nullptr;
  acf_assignment_info info{};
  info.file_kind = kAcfUserFile;
  info.section_type = section_type;
  info.variable = variable;
  // The same descriptor serves twice, first as the search request and then as the place where the
  // record's fields are returned.
  const void* record = acf_get_next_assignment(node, &info);
  if (record == nullptr || !acf_get_record_info(record, &info)) return nullptr;
  // The pointer is handed on as the store gave it; no copy is made here.
  return info.value;
}

}  // namespace

const char* hrw_get_prj_setting(const char* key) {
  int section_type = 0;
  const int variable = project_variable(key, &section_type);
  return variable != 0 ? acf_value(variable, section_type) : nullptr;
}

void hrw_put_prj_setting(const char* key, const char* value) {
  int section_type = 0;
  const int variable = project_variable(key, &section_type);
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  // An unknown key and a missing project both end the call without a report.
  if (variable == 0 || node == nullptr) return;
  acf_assignment_info info{};
  info.file_kind = kAcfUserFile;
  info.section_type = section_type;
  info.variable = variable;
  // Empty counts the same as null, so an empty text cannot be stored as a value. The descriptor
  // used for deleting carries no value.
  if (value == nullptr || *value == '\0') {
    acf_delete_assignment(node, &info);
    return;
  }
  info.value = value;
  acf_add_assignment(node, &info);
}

namespace {

int use_bak = 1;
bool initialized = false;

void copy_cut(const char* text, char* buffer, int size) {
  // The size is tested before the cast, since a negative one would turn into a huge unsigned
  // limit. Null text is copied as an empty string.
  if (buffer != nullptr && size > 0) ge_strncpy(buffer, text != nullptr ? text : "", static_cast<unsigned>(size));
}

}  // namespace

int hrw_acf_set_variable(hrw_hnode_id node, int file_kind, int source, int variable, const char* text) {
  const int section = acf_sem_get_variable_section_type(variable);
  // The answer rests on this test alone: 0 for a variable without a section, 1 once a store call
  // has been made.
  if (section == 0) return 0;
  acf_assignment_info info{};
  info.file_types = file_kind;
  info.section_type = section;
  info.variable = variable;
  info.source = source;
  if (text == nullptr || *text == '\0') {
    acf_delete_assignment(node, &info);
    return 1;
  }
  info.value = text;
  acf_add_assignment(node, &info);
  return 1;
}

int hrw_acf_get_variable(hrw_hnode_id node, int file_kind, int source, int variable, int* source_out,
                         char* text_out, int size) {
  const int section = acf_sem_get_variable_section_type(variable);
  // A variable without a section returns 0 and leaves both outputs as they were.
  if (section == 0) return 0;
  acf_assignment_info info{};
  info.file_types = file_kind;
  info.section_type = section;
  info.variable = variable;
  info.source = source;
  acf_assignment_info found{};
  // A separate descriptor receives the record, so the request stays unchanged.
  if (acf_get_record_info(acf_get_next_assignment(node, &info), &found)) {
    if (source_out != nullptr) *source_out = static_cast<int>(found.source);
    copy_cut(found.value, text_out, size);
  } else {
    // Not finding an assignment is no failure: the call still returns 1, with source 0 and empty
    // text.
    if (source_out != nullptr) *source_out = 0;
    copy_cut("", text_out, size);
  }
  return 1;
}

int hrw_acf_get_variable_name(int variable, char* buffer, int size) {
  const char* keyword = acf_sem_get_variable_string(variable);
  // Without a keyword the buffer keeps its old content. The return value is the id passed in,
  // whether or not a name was found.
  if (keyword != nullptr) copy_cut(keyword, buffer, size);
  return variable;
}

int hrw_acf_get_old_variable_name(int variable, char* buffer, int size) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  if (row != nullptr && row->old_keyword != nullptr) copy_cut(row->old_keyword, buffer, size);
  return variable;
}

int hrw_old_string_to_variable_type(int kind, const char* keyword) {
  if (keyword == nullptr) return 0;
  // These are the same lookup arguments that project_variable uses, but the section is not tested
  // here.
  if (kind != 5) return acf_sem_get_variable_type(0, nullptr, keyword, nullptr, 1, 1);
  // Device keywords: every CHIP variable, whatever its assignment type.
  for (int id = 0; id < ACF_VARIABLE_LIMIT; ++id) {
    const acf_variable_row* row = acf_sem_variable_row(id);
    if (row == nullptr || row->section != 2) continue;
    // Case does not matter, and the current and old keywords are tried together for each id, so
    // the lowest matching id wins.
    if (strcasecmp(row->keyword, keyword) == 0 ||
        (row->old_keyword != nullptr && strcasecmp(row->old_keyword, keyword) == 0))
      return id;
  }
  return 0;
}

int hrw_acf_write_file(hrw_hnode_id node, int file_types, const char* chip) {
  return acf_write_file(node, file_types, chip);
}

int hrw_acf_read_file(hrw_hnode_id node, int file_types, int check) {
  if (check != file_types) return 0;
  return acf_read_file(node, file_types);
}

int hrw_acf_clear_file(hrw_hnode_id node, int file_types, int source) {
  // A descriptor names one section, so each needs its own delete. Counting starts at 1 because
  // section type 0 stands for no section.
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info d{};
    d.file_types = file_types;
    d.section_type = section;
    d.source = source;
    acf_delete_assignment(node, &d);
  }
  return 1;
}

int hrw_acf_copy_file(hrw_hnode_id node, int from_types, int to_types) {
  // The target is emptied first, or assignments found only there would survive the copy. The two
  // sets of kinds must therefore not overlap, as the clear would delete what is about to be
  // copied.
  hrw_acf_clear_file(node, to_types, 0);
  int result = 0;
  for (int section = 1; section < ACF_SECTION_COUNT; ++section) {
    acf_assignment_info d{};
    d.file_types = from_types;
    d.section_type = section;
    result = acf_copy_assignment(node, &d, node, to_types);
  }
  return result;
}

int hrw_acf_clear_and_remove_db0(hrw_hnode_id node, int file_types, int source) {
  hrw_acf_clear_file(node, file_types, source);
  if (node == nullptr) return 0;
  const std::string path = acf_file_path(hrw_get_root_id(node), ACF_FILE_DB0, nullptr);
  // The result speaks for the file alone: it is 0 when no path is known or the removal fails,
  // although the assignments have been cleared by then.
  return !path.empty() && std::remove(path.c_str()) == 0 ? 1 : 0;
}

hrw_hnode_id hrw_get_full_node_name(hrw_hnode_id node, const char* name, char* buffer, int size) {
  // Emptied at once so that a null name leaves an empty text. Since this comes before name is
  // read, buffer and name must not overlap.
  copy_cut("", buffer, size);
  if (name == nullptr) return node;
  std::string full;
  // A leading bar marks a full name, taken as it is. Otherwise the node's path goes in front: path
  // "|top|alu" and name "reg" give "|top|alu|reg".
  if (name[0] == '|') {
    full = name;
  } else {
    char path[ACF_TEXT_SIZE + 1] = {};
    hrw_b_inod_get_inode_hpath(node, path, sizeof path);
    full = path;
    // The separator is added only where it is needed; an empty path leaves the name without a
    // leading bar.
    if (!full.empty() && full.back() != '|') full += '|';
    full += name;
  }
  // The name is first held to the store's text limit and then cut to the caller's buffer.
  if (full.size() > ACF_TEXT_SIZE) full.resize(ACF_TEXT_SIZE);
  copy_cut(full.c_str(), buffer, size);
  return node;
}

// --- Brackets -------------------------------------------------------------------------------

// Nothing is undone or redrawn as a group yet: the bracket only marks where
// a group of changes begins and ends.
int hrw_group_begin(int x) { return x; }

void hrw_group_end() {}

int hrwbdb_DllEntry() { return 1; }

void hrw_init_all() {
  // Later calls do nothing, so the configuration cannot undo a flag that was set after the first
  // call.
  if (initialized) return;
  hrw_b_val_db_check(1);
  hrw_b_pdef_init_sys_styles(1);
  const char* flag = ge_get_cfg("USE_BAK");
  // Only "off", in upper or lower case, changes the flag; a missing entry or another word leaves
  // it as it is.
  if (flag != nullptr && strcasecmp(flag, "off") == 0) use_bak = 0;
  initialized = true;
}

int hrw_set_use_bak(int flag) {
  // Kept as given, not reduced to 0 or 1.
  use_bak = flag;
  return flag;
}

int hrw_get_use_bak() { return use_bak; }
