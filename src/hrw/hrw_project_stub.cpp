// Stand-in for the project hierarchy and assignment store: one in-memory
// list of assignment records per node and a short table of ACF variables.
#include <strings.h>

#include <cstring>
#include <list>
#include <string>

#include "hrw/hrw_project.h"

namespace {

struct AcfVariable {
  int id;
  const char* keyword;
  const char* old_keyword;  // null when there is none
  int section_type;
  int assignment_type;
};

// The ACF variables the stand-in knows.
constexpr AcfVariable kVariables[] = {
    {18, "CARRY_CHAIN", "CARRY", 10, 4},
    {20, "OPTIMIZE_FOR_SPEED", nullptr, 12, 0},
    {84, "MULTI_LEVEL_SYNTHESIS", "PRE_VER_3", 12, 0},
    {85, "AUTO_GLOBAL_CLOCK", "GLOBAL_CLOCK", 12, 0},
    {90, "STYLE", nullptr, 12, 0},
    {91, "DEVICE_FAMILY", "FAMILY", 12, 0},
    {92, "TPD", nullptr, 5, 0},
    {190, "EXPLICIT_FAMILY", nullptr, 19, 0},
    {250, "ORIGINAL_QUELLIS_VERSION", nullptr, 19, 0},
};

const AcfVariable* find_variable(int id) {
  for (const AcfVariable& v : kVariables)
    if (v.id == id) return &v;
  return nullptr;
}

struct Record {
  std::intptr_t file_kind;
  std::intptr_t section_type;
  std::string section_id;  // empty: none
  std::string node_name;   // empty: a setting of the project itself
  std::intptr_t variable;
  std::string value;
  std::intptr_t source;
};

bool text_matches(const std::string& stored, const char* wanted) {
  if (wanted == nullptr) return stored.empty();
  return strcasecmp(stored.c_str(), wanted) == 0;
}

// The descriptor's zero words match anything except the texts: a null
// section identifier or node name matches only records without one.
bool matches(const Record& r, const acf_assignment_info& info) {
  return (info.file_kind == 0 || r.file_kind == info.file_kind) &&
         (info.section_type == 0 || r.section_type == info.section_type) &&
         text_matches(r.section_id, info.section_id) && text_matches(r.node_name, info.node_name) &&
         (info.variable == 0 || r.variable == info.variable) &&
         (info.value == nullptr || r.value == info.value) && (info.source == 0 || r.source == info.source);
}

}  // namespace

struct hrw_hnode {
  std::list<Record> store;
};

namespace {
hrw_hnode_id project_node = nullptr;
}

hrw_hnode_id hrw_get_project_hnode_id() { return project_node; }

int acf_sem_get_variable_type(int section_type, const char* /*section_identifier*/, const char* keyword,
                              const char* /*value*/, int flag, int flag2) {
  if (keyword == nullptr) return 0;
  for (const AcfVariable& v : kVariables) {
    if (section_type != 0 && v.section_type != section_type) continue;
    if (flag != 0 && v.assignment_type != 0) continue;
    if (strcasecmp(v.keyword, keyword) == 0) return v.id;
    if (flag2 != 0 && v.old_keyword != nullptr && strcasecmp(v.old_keyword, keyword) == 0) return v.id;
  }
  return 0;
}

int acf_sem_get_variable_section_type(int variable_id) {
  const AcfVariable* v = find_variable(variable_id);
  return v != nullptr ? v->section_type : 0;
}

int hrw_acf_get_variable_name(int variable, char* buffer, int size) {
  const AcfVariable* v = find_variable(variable);
  if (v == nullptr || buffer == nullptr || size <= 0) return variable;
  std::strncpy(buffer, v->keyword, static_cast<size_t>(size) - 1);
  buffer[size - 1] = '\0';
  return variable;
}

const void* acf_get_next_assignment(hrw_hnode_id node, acf_assignment_info* info) {
  if (node == nullptr || info == nullptr) return nullptr;
  auto it = node->store.begin();
  if (info->cursor != nullptr) {
    while (it != node->store.end() && &*it != info->cursor) ++it;
    if (it != node->store.end()) ++it;
  }
  for (; it != node->store.end(); ++it) {
    if (matches(*it, *info)) {
      info->cursor = &*it;
      return &*it;
    }
  }
  return nullptr;
}

int acf_get_record_info(const void* record, acf_assignment_info* info) {
  if (record == nullptr || info == nullptr) return 0;
  const Record& r = *static_cast<const Record*>(record);
  *info = acf_assignment_info{};
  info->cursor = record;
  info->file_kind = r.file_kind;
  info->section_type = r.section_type;
  info->section_id = r.section_id.empty() ? nullptr : r.section_id.c_str();
  info->node_name = r.node_name.empty() ? nullptr : r.node_name.c_str();
  info->variable = r.variable;
  info->value = r.value.c_str();
  info->source = r.source;
  return 1;
}

int acf_add_assignment(hrw_hnode_id node, acf_assignment_info* info) {
  if (node == nullptr || info == nullptr) return 0;
  const AcfVariable* v = find_variable(static_cast<int>(info->variable));
  if (v == nullptr || v->section_type != info->section_type) return 0;
  acf_assignment_info key = *info;
  key.value = nullptr;
  key.source = 0;
  for (Record& r : node->store) {
    if (matches(r, key)) {
      r.value = info->value != nullptr ? info->value : "";
      r.source = info->source;
      return 1;
    }
  }
  node->store.push_back(Record{info->file_kind, info->section_type,
                               info->section_id != nullptr ? info->section_id : "",
                               info->node_name != nullptr ? info->node_name : "", info->variable,
                               info->value != nullptr ? info->value : "", info->source});
  return 1;
}

int acf_delete_assignment(hrw_hnode_id node, acf_assignment_info* info) {
  if (node == nullptr || info == nullptr) return 0;
  node->store.remove_if([info](const Record& r) { return matches(r, *info); });
  return 1;
}

int hrw_acf_set_variable(hrw_hnode_id node, int file_kind, int source, int variable, const char* text) {
  const int section = acf_sem_get_variable_section_type(variable);
  if (section == 0) return 0;
  acf_assignment_info info{};
  info.file_kind = file_kind;
  info.section_type = section;
  info.variable = variable;
  if (text == nullptr || *text == '\0') {
    acf_delete_assignment(node, &info);
    return 1;
  }
  info.value = text;
  info.source = source;
  acf_add_assignment(node, &info);
  return 1;
}

// --- Stand-in controls ----------------------------------------------------------------

hrw_hnode_id hrw_stub_create_node() { return new hrw_hnode; }

void hrw_stub_free_node(hrw_hnode_id node) {
  if (node == project_node) project_node = nullptr;
  delete node;
}

void hrw_stub_set_project(hrw_hnode_id node) { project_node = node; }
