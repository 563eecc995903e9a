// Stand-in for the names database (see nam.h).

#include "nam/nam.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <strings.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Name {
  std::int32_t mask = 0;
  std::int32_t db_id = 0;
  int row = -1, column = -1;
  int group = 0;  // names of one group are synonyms
};

struct Database {
  std::map<std::string, Name> names;
  int uses = 0;
  bool locked = false;
  int next_group = 1;
};

std::map<int, Database> databases;
int next_id = 1;
int shared_id = 0;  // the database mode 2 shares
int fail_open = 0;

Database* find(int id) {
  auto it = databases.find(id);
  return it == databases.end() ? nullptr : &it->second;
}

template <class F>
void for_name(int id, const char* name, int all, F f) {
  Database* db = find(id);
  if (db == nullptr) return;
  auto it = db->names.find(name);
  if (it == db->names.end()) return;
  int group = it->second.group;
  if (!all) {
    f(it->second);
    return;
  }
  for (auto& [n, entry] : db->names)
    if (entry.group == group) f(entry);
}

char* copy(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace

int nam_open_names_db(const char*, int* id, int mode) {
  if (fail_open) return NAM_OPEN_FAILED;
  if (mode == 2 && shared_id != 0 && find(shared_id)) {
    *id = shared_id;
    ++find(shared_id)->uses;
    return NAM_ALREADY_OPEN;
  }
  *id = next_id++;
  databases[*id].uses = 1;
  if (mode == 2) shared_id = *id;
  return NAM_OPEN_OK;
}

void nam_close_names_db(int id) {
  Database* db = find(id);
  if (db != nullptr && --db->uses <= 0) {
    databases.erase(id);
    if (shared_id == id) shared_id = 0;
  }
}

void nam_compute_fan_in(int) {}

int nam_lock_names_db(int id) {
  Database* db = find(id);
  if (db == nullptr || fail_open) return 0;
  db->locked = true;
  return 1;
}

void nam_unlock_names_db(int id) {
  if (Database* db = find(id)) db->locked = false;
}

int nam_add_name_to_db(int id, const char* name, const char*, std::int32_t mask, std::int32_t db_id) {
  Database* db = find(id);
  if (db == nullptr || name == nullptr || *name == '\0') return NAM_ILLEGAL;
  auto [it, added] = db->names.try_emplace(name);
  if (!added) return NAM_EXISTS;
  it->second.mask = mask;
  it->second.db_id = db_id;
  it->second.group = db->next_group++;
  return NAM_ADDED;
}

int nam_name_exists_in_db(int id, const char* name) {
  const Database* db = find(id);
  if (db == nullptr || name == nullptr) return 0;
  for (const auto& [n, entry] : db->names)
    if (strcasecmp(n.c_str(), name) == 0) return 1;
  return 0;
}

void nam_set_mask_for_name(int id, const char* name, int all, std::int32_t bits) {
  for_name(id, name, all, [bits](Name& n) { n.mask |= bits; });
}

void nam_clear_mask_for_name(int id, const char* name, int all, std::int32_t bits) {
  for_name(id, name, all, [bits](Name& n) { n.mask &= ~bits; });
}

void nam_set_location_for_name(int id, const char* name, int row, int column) {
  for_name(id, name, 0, [row, column](Name& n) {
    n.row = row;
    n.column = column;
  });
}

int nam_get_primitive_name(int id, const char* name, char* buffer, int size) {
  Database* db = find(id);
  if (db == nullptr || db->names.find(name) == db->names.end()) return 1;
  int group = db->names[name].group;
  for (auto& [n, entry] : db->names) {  // the first name of the group stands for it
    if (entry.group == group) {
      std::snprintf(buffer, static_cast<std::size_t>(size), "%s", n.c_str());
      return 0;
    }
  }
  return 1;
}

void nam_make_names_equivalent(int id, const char* name, const char* other) {
  Database* db = find(id);
  if (db == nullptr || !db->names.count(name) || !db->names.count(other)) return;
  int from = db->names[other].group, to = db->names[name].group;
  for (auto& [n, entry] : db->names)
    if (entry.group == from) entry.group = to;
}

int nam_get_names_list(int id, const char* pattern, int, std::int32_t type_mask, int, int, nam_names_list** list) {
  Database* db = find(id);
  auto* out = static_cast<nam_names_list*>(std::calloc(1, sizeof(nam_names_list)));
  *list = out;
  if (db == nullptr) return 1;
  std::vector<std::pair<std::string, int>> chosen;
  for (auto& [n, entry] : db->names)
    if (fnmatch(pattern, n.c_str(), 0) == 0 && (entry.mask & type_mask)) chosen.emplace_back(n, entry.group);
  out->entries = static_cast<nam_list_entry*>(std::calloc(chosen.size() + 1, sizeof(nam_list_entry)));
  for (const auto& [n, group] : chosen) {
    nam_list_entry& e = out->entries[out->count++];
    e.name = copy(n);
    std::vector<std::string> syn;
    for (auto& [m, entry] : db->names)
      if (entry.group == group && m != n) syn.push_back(m);
    e.synonyms = static_cast<char**>(std::calloc(syn.size() + 1, sizeof(char*)));
    for (const auto& s : syn) e.synonyms[e.synonym_count++] = copy(s);
  }
  return 1;
}

void nam_free_names_list(nam_names_list** list) {
  if (*list == nullptr) return;
  for (int i = 0; i < (*list)->count; ++i) {
    nam_list_entry& e = (*list)->entries[i];
    for (int k = 0; k < e.synonym_count; ++k) std::free(e.synonyms[k]);
    std::free(e.synonyms);
    std::free(e.name);
  }
  std::free((*list)->entries);
  std::free(*list);
  *list = nullptr;
}

int nam_stub_get_name(int id, const char* name, std::int32_t* mask, int* row, int* column) {
  Database* db = find(id);
  if (db == nullptr || !db->names.count(name)) return 0;
  const Name& n = db->names[name];
  *mask = n.mask;
  *row = n.row;
  *column = n.column;
  return 1;
}

void nam_stub_fail_open(int fail) { fail_open = fail; }
