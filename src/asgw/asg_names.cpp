// The node names a dialog starts from: the selected-names list with bus
// names expanded into their members as they are added, hierarchical names
// made absolute and shown, the project's names database opened, locked and
// updated around a dialog, and the bit vectors of per-item flags.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "asgw/asg_internal.h"
#include "genlib/ge_name.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"

namespace {

constexpr const char* kUnit = "asgnames";

asg_node_name_rec* selected_head = nullptr;
int selected_count = 0;

nam_db_id names_db = NAM_NULL_DB_ID;
bool names_db_opened = false;
bool names_db_locked = false;

bool no_db(nam_db_id id) { return id == NAM_INVALID_NAM_ID || id == NAM_NULL_DB_ID; }

// Adds one name in front of the list; false when no record could be made.
bool add_one(const std::string& name) { return asg_selected_names(3, name.c_str(), nullptr, nullptr) != 0; }

// Reads a bound text as an unsigned decimal number.
bool read_bound(const char* text, unsigned* value) {
  if (text == nullptr || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char rest = '\0';
  return std::sscanf(text, "%u%c", value, &rest) == 1;
}

struct Range {
  unsigned low = 0, high = 0;
  int width = 0;
};
bool range_of(const char* a, const char* b, Range* r) {
  unsigned x = 0, y = 0;
  if (!read_bound(a, &x) || !read_bound(b, &y)) return false;
  r->low = std::min(x, y);
  r->high = std::max(x, y);
  r->width = static_cast<int>(std::min(std::strlen(a), std::strlen(b)));
  return true;
}

std::string member(const std::string& prefix, const Range& r, unsigned i) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*u", r.width, i);
  return prefix + text;
}

// The members of base[m..n] or base[m..n][p..q]; false when one could not be added.
bool add_range_members(const std::string& prefix, int kind, const char* bounds[4]) {
  Range first, second;
  if (!range_of(bounds[0], bounds[1], &first) || (kind == GE_NAME_TWO_DIM && !range_of(bounds[2], bounds[3], &second)))
    return false;
  for (unsigned i = first.low; i <= first.high; ++i) {
    if (kind != GE_NAME_TWO_DIM) {
      if (!add_one(member(prefix, first, i))) return false;
      continue;
    }
    for (unsigned j = second.low; j <= second.high; ++j)
      if (!add_one(member(member(prefix, first, i) + "_", second, j))) return false;
  }
  return true;
}

}  // namespace

char asg_bus_name[ASG_NAME_SIZE] = "";
char asg_illegal_bus_name[ASG_NAME_SIZE] = "";

// --- The selected-names list ------------------------------------------------------------------

asg_node_name_rec* asg_new_node_name_rec(const char* name) {
  auto* record = new (std::nothrow) asg_node_name_rec{};
  if (record == nullptr) return nullptr;
  ge_strncpy(record->name, name, sizeof record->name);
  record->next = nullptr;
  return record;
}

void asg_free_node_name_list(asg_node_name_rec** head) {
  if (head == nullptr) return;
  while (*head != nullptr) {
    asg_node_name_rec* next = (*head)->next;
    delete *head;
    *head = next;
  }
}

int asg_selected_names(int op, const char* name, asg_node_name_rec** list, int* count) {
  switch (op) {
    case 1:
      selected_head = list != nullptr ? *list : nullptr;
      selected_count = 0;
      for (asg_node_name_rec* r = selected_head; r != nullptr; r = r->next) ++selected_count;
      return 1;
    case 2:
      if (list != nullptr) *list = selected_head;
      if (count != nullptr) *count = selected_count;
      return 1;
    case 3: {
      asg_node_name_rec* record = asg_new_node_name_rec(name);
      if (record == nullptr) return 0;
      record->next = selected_head;
      selected_head = record;
      ++selected_count;
      return 1;
    }
    case 4:
      asg_bus_name[0] = asg_illegal_bus_name[0] = '\0';
      asg_free_node_name_list(&selected_head);
      selected_count = 0;
      return 1;
    default: asg_internal_error(kUnit, "asg_selected_names"); return 1;
  }
}

std::vector<std::string> asg_selected_name_list() {
  std::vector<std::string> names;
  for (asg_node_name_rec* r = selected_head; r != nullptr; r = r->next) names.emplace_back(r->name);
  return names;
}

int asg_selected_count() { return selected_count; }

std::vector<std::string> asg_unique_selected_names() {
  std::vector<std::string> names;
  for (asg_node_name_rec* r = selected_head; r != nullptr; r = r->next) {
    bool seen = false;
    for (const std::string& n : names) seen = seen || strcasecmp(n.c_str(), r->name) == 0;
    if (!seen) names.emplace_back(r->name);
  }
  return names;
}

int asg_set_selected_names(const std::vector<std::string>& names) {
  asg_free_node_name_list(&selected_head);
  selected_count = 0;
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    if (!add_one(*it)) return 0;
  return 1;
}

int asg_clear_selected_names(int x) {
  asg_selected_names(4, nullptr, nullptr, nullptr);
  return x;
}

int asg_add_selected_name(const char* name) { return asg_add_bus_names(name); }

// --- Bus names --------------------------------------------------------------------------------------

int asg_null_resolve_function(const char*, char*) { return 0; }

int ge_extract_base_name(char* name, char* base, int size) {
  if (name == nullptr) {
    asg_internal_error(kUnit, "ge_extract_base_name");
    return 0;
  }
  std::string text = asg_trimmed(name);
  std::strcpy(name, text.c_str());
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.back()))) {
    if (base != nullptr && size > 0) base[0] = '\0';
    return 0;
  }
  std::size_t end = text.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1]))) --end;
  if (end >= 2 && text[end - 1] == '_' && std::isdigit(static_cast<unsigned char>(text[end - 2]))) {
    --end;
    while (end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1]))) --end;
  }
  if (base != nullptr && size > 0) ge_strncpy(base, text.substr(0, end).c_str(), static_cast<unsigned>(size));
  return 1;
}

int asg_enumerated_bus_members(const char* name) {
  std::vector<std::string> pieces;
  const std::string text = name;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(',', at);
    pieces.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  bool bus = true;
  std::string first_base;
  for (std::size_t i = 0; i < pieces.size() && bus; ++i) {
    char copy[ASG_NAME_SIZE], base[ASG_NAME_SIZE];
    ge_strncpy(copy, pieces[i].c_str(), sizeof copy);
    if (!ge_extract_base_name(copy, base, sizeof base)) bus = false;
    else if (i == 0) first_base = base;
    else if (strcasecmp(first_base.c_str(), base) != 0) bus = false;
  }
  if (!bus) return add_one(text) ? 1 : 0;
  if (selected_count == 0) ge_strncpy(asg_bus_name, name, sizeof asg_bus_name);
  else asg_bus_name[0] = '\0';
  for (const std::string& piece : pieces)
    if (!add_one(asg_trimmed(piece))) return 0;
  return 1;
}

int asg_add_bus_names(const char* name) {
  if (name == nullptr || name[0] == '\0') return 1;
  asg_bus_name[0] = asg_illegal_bus_name[0] = '\0';
  const std::string trimmed = asg_trimmed(std::string(name).substr(0, 1024));
  if (trimmed.empty()) return 1;
  char path[ASG_NAME_SIZE], leaf[ASG_NAME_SIZE];
  ge_split_hpath(trimmed.c_str(), path, sizeof path, leaf, sizeof leaf, 1);
  const bool has_colon = std::strchr(leaf, ':') != nullptr;
  int pos = 0, kind = 0;
  char base[GE_MAXIMUM_HPATH_LENGTH + 1];
  char bounds[4][GE_NAME_INDEX_SIZE];
  const int list = ge_parse_names(leaf, &pos, &kind, base, bounds[0], bounds[1], bounds[2], bounds[3],
                                  asg_null_resolve_function);
  if (list) return asg_enumerated_bus_members(trimmed.c_str());
  if (kind > GE_NAME_BAD_INDEX) {
    asg_internal_error(kUnit, "asg_add_bus_names");
    return 1;
  }
  if (kind == GE_NAME_RANGE || kind == GE_NAME_TWO_DIM) {
    const char* b[4] = {bounds[0], bounds[1], bounds[2], bounds[3]};
    Range unused;
    // A range whose bounds are not plain numbers is taken as one name.
    if (!range_of(b[0], b[1], &unused) || (kind == GE_NAME_TWO_DIM && !range_of(b[2], b[3], &unused)))
      return add_one(trimmed) ? 1 : 0;
    if (selected_count == 0) ge_strncpy(asg_bus_name, trimmed.c_str(), sizeof asg_bus_name);
    return add_range_members(std::string(path) + base, kind, b) ? 1 : 0;
  }
  if ((kind == GE_NAME_INDEX_TOO_BIG || kind == GE_NAME_BAD_INDEX) && !has_colon) {
    ge_strncpy(asg_illegal_bus_name, trimmed.c_str(), sizeof asg_illegal_bus_name);
    return add_one(trimmed) ? 1 : 0;
  }
  return asg_enumerated_bus_members(trimmed.c_str());
}

// --- Hierarchical names ---------------------------------------------------------------------------

int asg_get_hpath_prefix(hrw_hnode_id hnode, char* buffer, int size) {
  buffer[0] = '\0';
  hrw_b_inod_get_inode_hpath(hnode, buffer, size - 1);
  if (std::strcmp(buffer, "|") != 0) ge_strncat(buffer, "|", static_cast<unsigned>(size));
  return static_cast<int>(std::strlen(buffer));
}

void asg_relative_to_full_hpath(const char** name, char* buffer, int prefix_length, int size) {
  if (*name == nullptr || (*name)[0] == '\0' || (*name)[0] == '|') return;
  const int room = std::min(size, ASG_NAME_SIZE) - prefix_length;
  if (room <= 0) return;
  ge_strncpy(buffer + prefix_length, *name, static_cast<unsigned>(room));
  *name = buffer;
}

std::string asg_full_name(const std::string& name) {
  if (name.empty() || name[0] == '|') return name;
  char buffer[ASG_NAME_SIZE];
  const int length = asg_get_hpath_prefix(asg_edited_node(), buffer, sizeof buffer);
  const char* p = name.c_str();
  asg_relative_to_full_hpath(&p, buffer, length, sizeof buffer);
  return p;
}

int asg_add_typed_names(const std::string& text) {
  asg_clear_selected_names(0);
  const std::string trimmed = asg_trimmed(text);
  if (trimmed.empty()) return 1;
  if (!asg_add_bus_names(trimmed.c_str())) return 0;
  std::vector<std::string> names = asg_selected_name_list();
  for (std::string& n : names) n = asg_full_name(n);
  const std::string bus = asg_bus_name, illegal = asg_illegal_bus_name;
  const int ok = asg_set_selected_names(names);
  ge_strncpy(asg_bus_name, bus.c_str(), sizeof asg_bus_name);
  ge_strncpy(asg_illegal_bus_name, illegal.c_str(), sizeof asg_illegal_bus_name);
  return ok;
}

int asg_is_a_root_level_name(const char* name) {
  return name != nullptr && std::count(name, name + std::strlen(name), '|') <= 1 ? 1 : 0;
}

const char* asg_find_display_node_name(const char* name) {
  if (name != nullptr && asg_is_a_root_level_name(name) && name[0] == '|') return name + 1;
  return name;
}

int asg_node_cmp(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

const char* asg_find_node_name_ptr(const char* const* array, int count, const char* name) {
  if (array == nullptr || name == nullptr) return nullptr;
  int low = 0, high = count - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = ge_lexicmp(array[middle], name);
    if (c == 0) return array[middle];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}

// --- The names database ------------------------------------------------------------------------------

void asg_set_n_get_names_db_id(int set, nam_db_id* id) {
  if (id == nullptr) return;
  if (!set) {
    *id = names_db;
    return;
  }
  names_db = *id;
  if (no_db(names_db)) names_db_opened = names_db_locked = false;
}

int asg_open_n_close_names_db(int open) {
  int result = 3;
  if (open && no_db(names_db)) {
    ge_set_hourglass();
    char path[1025] = "";
    asg_set_n_get_current_project_state(0, nullptr, path, sizeof path);
    nam_db_id id = NAM_NULL_DB_ID;
    if (nam_open_names_db(path, &id, NAM_OLD_DB) != NAME_OK || no_db(id)) {
      result = 1;
    } else {
      names_db = id;
      names_db_opened = true;
      names_db_locked = nam_lock_names_db(id) != 0;
      if (!names_db_locked) {
        asg_msg(kAsgNamesDbLocked);
        result = 2;
      }
    }
    ge_unset_hourglass();
  } else if (open) {
    if (!names_db_opened || !nam_is_db_locked(names_db)) asg_internal_error(kUnit, "asg_open_n_close_names_db");
    if (!names_db_locked) {
      asg_msg(kAsgNamesDbLocked);
      result = 2;
    }
  } else if (!no_db(names_db)) {
    ge_set_hourglass();
    if (names_db_locked) nam_unlock_names_db(names_db);
    if (names_db_opened) nam_close_names_db(names_db);
    names_db = NAM_NULL_DB_ID;
    names_db_opened = names_db_locked = false;
    ge_unset_hourglass();
  }
  return result;
}

int asg_update_names_db(const char* name) {
  const int opened = asg_open_n_close_names_db(1);
  if (opened == 1) return 2;
  if (opened == 2) return 4;
  if (nam_name_exists_in_db(names_db, name)) return 1;
  switch (nam_add_name_to_db(names_db, name, nullptr, 0x80, 0)) {
    case NAME_OK: nam_write_names_db(names_db); return 1;
    case NAME_ALREADY_EXISTS: return 1;
    case NAME_OUT_OF_MEMORY: return 2;
    case NAME_ILLEGAL_CHARACTERS: return 3;
    default: asg_internal_error(kUnit, "asg_update_names_db"); return 2;
  }
}

// --- Bit vectors -------------------------------------------------------------------------------------

asg_bit_vector* asg_create_bit_vector(int n) {
  try {
    auto* v = new asg_bit_vector;
    v->bit_count = std::max(n, 0);
    v->words.assign(static_cast<std::size_t>((v->bit_count + 31) / 32), 0u);
    return v;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

asg_bit_vector* asg_copy_bit_vector(const asg_bit_vector* v) {
  if (v == nullptr) {
    asg_internal_error(kUnit, "asg_copy_bit_vector");
    return nullptr;
  }
  try {
    return new asg_bit_vector(*v);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void asg_free_bit_vector(asg_bit_vector** v) {
  if (v == nullptr) return;
  delete *v;
  *v = nullptr;
}

namespace {

bool bit_ok(const asg_bit_vector* v, int i, const char* function) {
  if (v != nullptr && i >= 0 && i < v->bit_count) return true;
  asg_internal_error(kUnit, function);
  return false;
}

}  // namespace

void asg_set_bit_on(asg_bit_vector* v, int i) {
  if (bit_ok(v, i, "asg_set_bit_on")) v->words[static_cast<std::size_t>(i / 32)] |= 1u << (i % 32);
}
void asg_set_bit_off(asg_bit_vector* v, int i) {
  if (bit_ok(v, i, "asg_set_bit_off")) v->words[static_cast<std::size_t>(i / 32)] &= ~(1u << (i % 32));
}
void asg_invert_one_bit(asg_bit_vector* v, int i) {
  if (bit_ok(v, i, "asg_invert_one_bit")) v->words[static_cast<std::size_t>(i / 32)] ^= 1u << (i % 32);
}
int asg_is_bit_on(const asg_bit_vector* v, int i) {
  if (!bit_ok(v, i, "asg_is_bit_on")) return 0;
  return (v->words[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u;
}
void asg_clear_bit_vector(asg_bit_vector* v) {
  if (v == nullptr) {
    asg_internal_error(kUnit, "asg_clear_bit_vector");
    return;
  }
  std::fill(v->words.begin(), v->words.end(), 0u);
}
