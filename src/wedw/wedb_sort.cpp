// Sort Names: the signal rows of a document put in the order of their names
// (the selected rows gathered as one block where the first of them was, or
// every signal row).  Each name carries the item type and id of its row, so
// that after the sort every name goes back to the very signal it named.

#include <cstring>
#include <vector>

#include "genlib/ge_string.h"
#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"
#include "wedw/wed_scan.h"

namespace {

// The I/O-type byte of a group's entry: groups are looked up as groups, so
// that a node of the same name is never shown twice.
constexpr signed char kGroupEntry = -1;

// An entry: the name, its I/O-type byte and a 0 byte, then the row's item
// type and id (one byte, two bytes), so that each sorted name goes back to
// exactly the signal it came from.
char* make_entry(const char* name, signed char iob, int type, std::uint16_t id) {
  const std::size_t length = std::strlen(name);
  auto* entry = static_cast<char*>(wed_u_mem_alloc(length + 6));
  if (entry == nullptr) return nullptr;
  std::memcpy(entry, name, length + 1);
  entry[length + 1] = static_cast<char>(iob);
  entry[length + 2] = 0;
  entry[length + 3] = static_cast<char>(type);
  entry[length + 4] = static_cast<char>(id & 0xFF);
  entry[length + 5] = static_cast<char>(id >> 8);
  return entry;
}

signed char entry_iob(const char* entry) { return static_cast<signed char>(entry[std::strlen(entry) + 1]); }

void entry_item(const char* entry, int* type, std::uint16_t* id) {
  const auto* p = reinterpret_cast<const unsigned char*>(entry + std::strlen(entry) + 3);
  *type = p[0];
  *id = static_cast<std::uint16_t>(p[1] | (p[2] << 8));
}

// One row's entry: 1 made (or nothing to make), 0 a failure that ends the list.
int add_row_entry(wed_db_id, sca_handle scf_handle, int type, std::uint16_t id, char** list, int* count,
                  bool node_alloc_fails_list) {
  if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) {
    scf_node_info info{};
    if (sca_get_node_info(scf_handle, id, &info) != SCA_OK) return 0;
    char* e = make_entry(info.name, static_cast<signed char>(info.iob_type), type, id);
    if (e == nullptr) return node_alloc_fails_list ? 0 : 1;
    list[(*count)++] = e;
  } else if (type == WED_GROUP_ITEM) {
    auto* group = wed_u_mem_new<wed_group_record>();
    if (group == nullptr) return 0;
    if (group->read(scf_handle, id) && group->count() > 0)
      if (char* e = make_entry(group->info.name, kGroupEntry, type, id)) list[(*count)++] = e;
    wed_u_mem_free(&group);
  }
  return 1;
}

bool is_signal_row(int type) { return type == WED_NODE_ITEM || type == WED_MACHINE_ITEM || type == WED_GROUP_ITEM; }

}  // namespace

int wed_b_sort_make_sel_nodename_list(wed_db_id db_id, sca_handle scf_handle, char** list, int* count) {
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next)
    if (!add_row_entry(db_id, scf_handle, s->dsp_type, s->id, list, count, false)) return 0;
  return 1;
}

int wed_b_sort_make_all_nodename_list(wed_db_id db_id, sca_handle scf_handle, char** list, int* count) {
  for (int row = WED_FIRST_ROW; row <= wed_b_env_get_dsp_rows(db_id); ++row)
    if (!add_row_entry(db_id, scf_handle, wed_row_type(db_id, row), wed_b_dsp_get_id(db_id, row), list, count, true))
      return 0;
  return 1;
}

int wed_b_sort_find_node_in_scf(wed_db_id, sca_handle scf_handle, std::uint16_t after_id, const char* entry,
                                std::uint16_t* id, int* dsp_type) {
  int found = 0;
  const signed char iob = entry_iob(entry);
  if (iob != kGroupEntry) {
    if (sca_find_node(scf_handle, entry, iob, after_id, id, &found) == SCA_OK && found) {
      scf_node_info info{};
      if (sca_get_node_info(scf_handle, *id, &info) != SCA_OK) return 0;
      *dsp_type = info.attributes == WED_MACHINE_ITEM ? WED_MACHINE_ITEM : WED_NODE_ITEM;
      return 1;
    }
    return 0;
  }
  if (sca_find_group(scf_handle, entry, after_id, id, &found) == SCA_OK && found) {
    *dsp_type = WED_GROUP_ITEM;
    return 1;
  }
  return 0;
}

int wed_b_sort_find_node_in_sel(wed_db_id db_id, sca_handle scf_handle, std::uint16_t after_id, const char* name,
                                std::uint16_t* id, int* dsp_type) {
  for (std::uint16_t from = after_id;;) {
    int found = 0;
    std::uint16_t node = 0;
    std::uint16_t group = 0;
    int node_found = 0;
    sca_find_node(scf_handle, name, SCA_NO_IOB, from, &node, &node_found);
    sca_find_group(scf_handle, name, from, &group, &found);
    if (!node_found && !found) return 0;
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next) {
      if (node_found && (s->dsp_type == WED_NODE_ITEM || s->dsp_type == WED_MACHINE_ITEM) && s->id == node) {
        *id = node;
        *dsp_type = s->dsp_type;
        return 1;
      }
      if (found && s->dsp_type == WED_GROUP_ITEM && s->id == group) {
        *id = group;
        *dsp_type = WED_GROUP_ITEM;
        return 1;
      }
    }
    from = std::max(node_found ? node : 0, found ? group : 0);
  }
}

void wed_b_sort_set_dsptab_item(wed_db_id db_id, int row, std::uint16_t id, int dsp_type, int overwrite) {
  if (overwrite) {
    wed_b_dsp_set_id(db_id, row, id);
    wed_b_dsp_set_dsp_type(db_id, row, dsp_type);
  } else {
    wed_b_dsp_insert_row(db_id, row, id, dsp_type);
  }
}

namespace {

// Places entries in list order (or reversed) at the given rows.
void place(wed_db_id db_id, sca_handle, char** list, int count, bool ascending,
           const std::vector<int>& rows, int overwrite) {
  for (int k = 0; k < count; ++k) {
    const char* entry = list[ascending ? k : count - 1 - k];
    const int row = rows[static_cast<std::size_t>(k)];
    std::uint16_t id = 0;
    int type = 0;
    entry_item(entry, &type, &id);
    wed_b_sort_set_dsptab_item(db_id, row, id, type, overwrite);
  }
}

std::vector<int> consecutive(int first_row, int count) {
  std::vector<int> rows;
  for (int k = 0; k < count; ++k) rows.push_back(first_row + k);
  return rows;
}

}  // namespace

int wed_b_sort_dsptab_ascend(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int first_row,
                             int overwrite) {
  place(db_id, scf_handle, list, count, true, consecutive(first_row, count), overwrite);
  return 1;
}

int wed_b_sort_dsptab_descend(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int first_row,
                              int overwrite) {
  place(db_id, scf_handle, list, count, false, consecutive(first_row, count), overwrite);
  return 1;
}

int wed_b_sort_update_sel_dsptab(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int ascending) {
  wed_sel_signal* first = wed_b_sel_get_first_signal(db_id, scf_handle);
  if (first == nullptr) return 1;
  int row = first->row;
  wed_b_asel_set_start_row(db_id, row);
  wed_b_dsp_delete_selected_rows(db_id, scf_handle, &row);
  if (ascending)
    wed_b_sort_dsptab_ascend(db_id, scf_handle, list, count, row, 0);
  else
    wed_b_sort_dsptab_descend(db_id, scf_handle, list, count, row, 0);
  wed_b_asel_set_start_row(db_id, row);
  return 1;
}

int wed_b_sort_update_all_dsptab(wed_db_id db_id, sca_handle scf_handle, char** list, int count, int ascending) {
  // The sorted signals take the places of the signal rows: text and empty
  // rows stay where they are, and no signal is shown twice.
  std::vector<int> rows;
  for (int row = WED_FIRST_ROW; row <= wed_b_env_get_dsp_rows(db_id) && static_cast<int>(rows.size()) < count;
       ++row) {
    const int type = wed_row_type(db_id, row);
    if (!is_signal_row(type)) continue;
    if (type == WED_GROUP_ITEM) {
      wed_group_record g;
      if (!g.read(scf_handle, wed_b_dsp_get_id(db_id, row)) || g.count() < 1) continue;
    }
    rows.push_back(row);
  }
  if (static_cast<int>(rows.size()) < count) return 0;
  place(db_id, scf_handle, list, count, ascending != 0, rows, 1);
  return 1;
}

void wed_b_sort_free_name_list(char** list, int count) {
  for (int k = 0; k < count; ++k) wed_u_mem_free(&list[k]);
  wed_u_mem_free(&list);
}
