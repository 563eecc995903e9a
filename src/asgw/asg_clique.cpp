// The Clique dialog: named groups of nodes that the compiler keeps
// together, one CLIQUE section per clique with one assignment per member.
// The dialog keeps a model of every clique beside the assignment file; it
// fills the list (by node or by clique), says which clique the selected
// names are in, and restores the file for the selected names from it when an
// edit fails half-way.  A failed edit names its node and assignment.

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"

namespace {

constexpr const char* kUnit = "asgcliq";
constexpr int kCliqueKind = 10;
constexpr int kByNode = 1;
constexpr int kByClique = 8;

enum Status { kFatal = 1, kEmptyField = 2, kIllegalName = 3, kAcfFailed = 4, kLocked = 7, kDone = 8, kMultiple = 9 };

struct Clique;
struct Member {
  std::string name;
  Clique* clique = nullptr;
  int list_index = -1;
  int source = 1;
};
struct Clique {
  std::string name;
  int kind = kCliqueKind;
  int list_index = -1;
  std::vector<std::unique_ptr<Member>> members;
};

std::vector<std::unique_ptr<Clique>> asg_clq_list;
std::vector<Clique*> asg_clq_name_order;
std::vector<Member*> asg_clq_node_order;
int asg_clq_sort_key = kByNode;  // kept from one opening to the next
asg_bit_vector* asg_clq_bit_vector = nullptr;
bool asg_clique_chosen = false;
bool guard = false;
bool fatal = false;

struct Guard {
  bool old = guard;
  Guard() { guard = true; }
  ~Guard() { guard = old; }
};

hrw_hnode_id edited() { return asg_edited_node(); }

int count_members() {
  int n = 0;
  for (const auto& c : asg_clq_list) n += static_cast<int>(c->members.size());
  return n;
}

// --- The model --------------------------------------------------------------------------------

int clique_name_cmp(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const Clique*>(a)->name.c_str(), static_cast<const Clique*>(b)->name.c_str());
}
int member_cmp(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const Member*>(a)->name.c_str(), static_cast<const Member*>(b)->name.c_str());
}

Clique* find_clique(const std::string& name) {
  int low = 0, high = static_cast<int>(asg_clq_name_order.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = ge_lexicmp(asg_clq_name_order[static_cast<std::size_t>(middle)]->name.c_str(), name.c_str());
    if (c == 0) return asg_clq_name_order[static_cast<std::size_t>(middle)];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}

Member* find_member(const std::string& name) {
  int low = 0, high = static_cast<int>(asg_clq_node_order.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = ge_lexicmp(asg_clq_node_order[static_cast<std::size_t>(middle)]->name.c_str(), name.c_str());
    if (c == 0) return asg_clq_node_order[static_cast<std::size_t>(middle)];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}

void free_model() {
  asg_free_bit_vector(&asg_clq_bit_vector);
  asg_clq_name_order.clear();
  asg_clq_node_order.clear();
  asg_clq_list.clear();
}

bool load() {
  try {
    char name[ASG_NAME_SIZE];
    int variable = 0;
    for (const void* g = nullptr; (g = hrw_asg_get_next_clique_group(g, edited(), 1, 0, "", &variable, name, sizeof name));) {
      auto clique = std::make_unique<Clique>();
      clique->name = name;
      char node[ASG_NAME_SIZE], id[ASG_NAME_SIZE];
      int source = 0, member_variable = 0;
      for (const void* r = nullptr; (r = hrw_asg_get_next_clique(r, edited(), 1, 0, "", 0, clique->name.c_str(), &source,
                                                                   node, sizeof node, &member_variable, id, sizeof id));) {
        if (member_variable != kCliqueKind) {
          asg_msg(kAsgSkipped, asg_assignment_text(member_variable, id).c_str(), node);
          continue;
        }
        auto m = std::make_unique<Member>();
        m->name = node;
        m->clique = clique.get();
        m->source = source;
        clique->members.insert(clique->members.begin(), std::move(m));
      }
      // A clique lives through its members.
      if (!clique->members.empty()) asg_clq_list.insert(asg_clq_list.begin(), std::move(clique));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool sort_order_arrays() {
  try {
    asg_clq_name_order.clear();
    asg_clq_node_order.clear();
    for (const auto& c : asg_clq_list) {
      asg_clq_name_order.push_back(c.get());
      for (const auto& m : c->members) asg_clq_node_order.push_back(m.get());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  ge_sort(reinterpret_cast<void**>(asg_clq_name_order.data()), static_cast<int>(asg_clq_name_order.size()), clique_name_cmp);
  ge_sort(reinterpret_cast<void**>(asg_clq_node_order.data()), static_cast<int>(asg_clq_node_order.size()), member_cmp);
  return true;
}

void remove_member(Member* m, const Clique* target) {
  Clique* c = m->clique;
  c->members.erase(std::remove_if(c->members.begin(), c->members.end(),
                                  [m](const std::unique_ptr<Member>& p) { return p.get() == m; }),
                   c->members.end());
  if (c != target && c->members.empty())
    asg_clq_list.erase(std::remove_if(asg_clq_list.begin(), asg_clq_list.end(),
                                      [c](const std::unique_ptr<Clique>& p) { return p.get() == c; }),
                       asg_clq_list.end());
}

// --- Controls ------------------------------------------------------------------------------------

void set_node_field(HWND dialog, const std::string& text) {
  Guard g;
  SetDlgItemText(dialog, ASG_ID_NODE, text.c_str());
}

void set_clique_text(HWND dialog, const std::string& text) {
  Guard g;
  SetDlgItemText(dialog, ASG_CQ_NAME, text.c_str());
}

std::string clique_text(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_CQ_NAME, 32)); }
std::string node_text(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_ID_NODE, 1024)); }

void add_row(HWND dialog, const std::string& text, std::size_t* longest) {
  const std::string row = text.substr(0, 1054);
  *longest = std::max(*longest, row.size());
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
}

bool fill_list(HWND dialog) {
  Guard g;
  asg_free_bit_vector(&asg_clq_bit_vector);
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  std::size_t longest = 0;
  int row = 0;
  if (asg_clq_sort_key == kByNode) {
    for (Member* m : asg_clq_node_order) {
      add_row(dialog, std::string(asg_find_display_node_name(m->name.c_str())) + " > " + m->clique->name, &longest);
      m->list_index = row++;
    }
  } else if (asg_clq_sort_key == kByClique) {
    asg_clq_bit_vector = asg_create_bit_vector(static_cast<int>(asg_clq_list.size()) + count_members());
    if (asg_clq_bit_vector == nullptr) return false;
    int member_rows = 0;
    for (Clique* c : asg_clq_name_order) {
      asg_set_bit_on(asg_clq_bit_vector, row);
      add_row(dialog, c->name, &longest);
      c->list_index = row++;
      std::vector<Member*> members;
      for (const auto& m : c->members) members.push_back(m.get());
      ge_sort(reinterpret_cast<void**>(members.data()), static_cast<int>(members.size()), member_cmp);
      for (Member* m : members) {
        add_row(dialog, std::string("     ") + asg_find_display_node_name(m->name.c_str()), &longest);
        m->list_index = row++;
        ++member_rows;
      }
    }
    if (member_rows != count_members()) asg_internal_error(kUnit, "asg_fill_exist_asg_lb_for_clq_orders");
  } else {
    asg_internal_error(kUnit, "asg_fill_existing_asgn_listbox");
  }
  ge_dlg_add_listbox_hscroll(dialog, ASG_ID_LIST, static_cast<int>(longest));
  return true;
}

void fill_combo(HWND dialog, bool keep_text) {
  Guard g;
  const std::string text = asg_get_text(dialog, ASG_CQ_NAME, 33);
  SendDlgItemMessage(dialog, ASG_CQ_NAME, CB_RESETCONTENT, 0, 0);
  for (const Clique* c : asg_clq_name_order)
    SendDlgItemMessage(dialog, ASG_CQ_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->name.c_str()));
  if (keep_text) SetDlgItemText(dialog, ASG_CQ_NAME, text.c_str());
}

void highlight(HWND dialog) {
  Guard g;
  const std::vector<std::string> names = asg_selected_name_list();
  int row = -1;
  if (names.size() == 1) {
    if (const Member* m = find_member(names[0])) row = m->list_index;
  } else if (names.size() > 1 && asg_clique_chosen && asg_clq_sort_key == kByClique) {
    const Member* m = find_member(names[0]);
    if (m == nullptr) asg_internal_error(kUnit, "asg_hilite_exist_asgn");
    else row = m->clique->list_index;
  }
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void enable_add(HWND dialog, bool typed) {
  const std::string clique = clique_text(dialog);
  const LRESULT picked = SendDlgItemMessage(dialog, ASG_CQ_NAME, CB_GETCURSEL, 0, 0);
  const bool enable = !node_text(dialog).empty() &&
                      ((typed && !clique.empty() && clique != ASG_MULTIPLE) || (!typed && picked != CB_ERR));
  asg_set_button_enable(dialog, ASG_ID_ADD, enable);
}

void node_name_update(HWND dialog) {
  const std::vector<std::string> names = asg_selected_name_list();
  std::string text;
  if (!names.empty())
    if (const Member* m = find_member(names[0])) text = m->clique->name;
  bool none_member = true, one_clique = true;
  for (std::size_t i = 0; i < names.size() && (none_member || one_clique); ++i) {
    const Member* m = find_member(names[i]);
    if (m != nullptr) {
      none_member = false;
      if (m->clique->name != text) one_clique = false, text = ASG_MULTIPLE;
    } else if (!text.empty()) {
      one_clique = false;
      text = ASG_MULTIPLE;
    }
  }
  asg_set_add_caption(dialog, !none_member);
  asg_set_button_enable(dialog, ASG_ID_DELETE, !none_member);
  if (!names.empty() && !none_member && one_clique) {
    const Member* m = find_member(names[0]);
    if (m->clique->members.size() == names.size()) asg_clique_chosen = true;
  }
  highlight(dialog);
  set_clique_text(dialog, text);
  enable_add(dialog, true);
}

bool clique_name_update(HWND dialog, const std::string& name, bool typed) {
  asg_clear_selected_names(0);
  const Clique* c = find_clique(name);
  if (c != nullptr) {
    for (const auto& m : c->members)
      if (!asg_selected_names(3, m->name.c_str(), nullptr, nullptr)) return false;
    set_node_field(dialog, c->members.size() >= 2 ? ASG_MULTIPLE_ITEMS : c->members.front()->name);
    asg_set_add_caption(dialog, true);
    asg_set_button_enable(dialog, ASG_ID_DELETE, TRUE);
  } else {
    asg_set_add_caption(dialog, false);
    asg_set_button_enable(dialog, ASG_ID_DELETE, FALSE);
  }
  enable_add(dialog, typed);
  return true;
}

// --- Add/Change, Delete and the restoring of the file ---------------------------------------------------

void restore_acf() {
  for (const std::string& name : asg_selected_name_list()) {
    int source = 0, variable = 0;
    char node[ASG_NAME_SIZE], clique[ASG_NAME_SIZE];
    if (hrw_asg_get_next_clique(nullptr, edited(), 1, 0, name.c_str(), 0, "", &source, node, sizeof node, &variable,
                                clique, sizeof clique) != nullptr) {
      asg_log_edits_to_acf(1, 2);
      if (!hrw_asg_delete_clique(edited(), 1, source, node, variable, clique))
        asg_report_not_completed(0, "delete", asg_assignment_text(kCliqueKind, clique).c_str(), node);
    }
    if (const Member* m = find_member(name)) {
      asg_log_edits_to_acf(1, 2);
      if (!hrw_asg_add_clique(edited(), 1, m->source, m->name.c_str(), m->clique->kind, m->clique->name.c_str()))
        asg_report_not_completed(0, "add", asg_assignment_text(kCliqueKind, m->clique->name.c_str()).c_str(),
                                 m->name.c_str());
    }
  }
}

int db_status(const std::string& name) {
  switch (asg_update_names_db(name.c_str())) {
    case 1: return kDone;
    case 2: return kFatal;
    case 3: return kIllegalName;
    case 4: return kLocked;
    default: asg_internal_error(kUnit, "asg_clique_add_change_button"); return kFatal;
  }
}

int write_selected(const std::string& text, const Clique* target) {
  int status = kDone;
  for (const std::string& name : asg_unique_selected_names()) {
    if ((status = db_status(name)) != kDone) break;
    const Member* m = find_member(name);
    if (m != nullptr && m->clique != target) {
      asg_log_edits_to_acf(1, 2);
      if (!hrw_asg_delete_clique(edited(), 1, m->source, name.c_str(), m->clique->kind, m->clique->name.c_str())) {
        asg_report_not_completed(0, "delete", asg_assignment_text(kCliqueKind, m->clique->name.c_str()).c_str(),
                                 name.c_str());
        status = kAcfFailed;
        break;
      }
    }
    if (m == nullptr || m->clique != target) {
      asg_log_edits_to_acf(1, 2);
      if (!hrw_asg_add_clique(edited(), 1, 1, name.c_str(), kCliqueKind, text.c_str())) {
        asg_report_not_completed(0, "add", asg_assignment_text(kCliqueKind, text.c_str()).c_str(), name.c_str());
        status = kAcfFailed;
        break;
      }
    }
  }
  return status;
}

int add_change(HWND dialog) {
  int status = kDone;
  if (node_text(dialog).empty()) {
    asg_msg(kAsgFieldEmpty, "node name");
    status = kEmptyField;
  } else if (asg_selected_count() == 0) {
    asg_internal_error(kUnit, "asg_clique_add_change_button");
    return kEmptyField;
  }
  const std::string text = clique_text(dialog);
  if (text.empty() && status == kDone) {
    asg_msg(kAsgFieldEmpty, "clique name");
    status = kEmptyField;
  } else if (text == ASG_MULTIPLE) {
    status = kMultiple;
  }
  if (status == kDone && asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    status = kIllegalName;
  }
  if (status != kDone) return status;
  Clique* target = find_clique(text);
  status = write_selected(text, target);
  if (status == kAcfFailed) {
    restore_acf();
    asg_assignment_not_completed_msg(status);
    return status;
  }
  if (status != kDone) return status;
  try {
    if (target == nullptr) {
      asg_clq_list.insert(asg_clq_list.begin(), std::make_unique<Clique>());
      target = asg_clq_list.front().get();
      target->name = text;
      asg_clique_chosen = true;
    }
    const std::vector<std::string> names = asg_unique_selected_names();
    // Found before any is freed: the order vectors still hold every member.
    std::vector<Member*> old;
    for (const std::string& name : names)
      if (Member* m = find_member(name); m != nullptr && std::find(old.begin(), old.end(), m) == old.end())
        old.push_back(m);
    for (Member* m : old) remove_member(m, target);
    for (const std::string& name : names) {
      auto m = std::make_unique<Member>();
      m->name = name;
      m->clique = target;
      m->source = 1;
      target->members.insert(target->members.begin(), std::move(m));
    }
  } catch (const std::bad_alloc&) {
    return kFatal;
  }
  asg_set_cancel_to_close(dialog);
  return kDone;
}

int delete_button(HWND dialog) {
  int status = kDone;
  std::vector<Member*> deleted;
  for (const std::string& name : asg_selected_name_list()) {
    Member* m = find_member(name);
    if (m == nullptr || std::find(deleted.begin(), deleted.end(), m) != deleted.end()) continue;
    asg_log_edits_to_acf(1, 2);
    if (!hrw_asg_delete_clique(edited(), 1, m->source, name.c_str(), m->clique->kind, m->clique->name.c_str())) {
      asg_report_not_completed(0, "delete", asg_assignment_text(kCliqueKind, m->clique->name.c_str()).c_str(),
                               name.c_str());
      status = kAcfFailed;
      break;
    }
    deleted.push_back(m);
  }
  if (status == kAcfFailed) {
    restore_acf();
    asg_assignment_not_completed_msg(status);
    return status;
  }
  for (Member* m : deleted) remove_member(m, nullptr);
  asg_clear_selected_names(0);
  set_node_field(dialog, "");
  asg_clique_chosen = false;
  if (!deleted.empty()) asg_set_cancel_to_close(dialog);
  return kDone;
}

// --- The dialog -----------------------------------------------------------------------------------

void end_dialog(HWND dialog) {
  ge_set_hourglass();
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  if (id != NAM_NULL_DB_ID && id != NAM_INVALID_NAM_ID) {
    if (!nam_is_db_locked(id)) asg_internal_error(kUnit, "asg_end_clique_dialog");
    asg_open_n_close_names_db(0);
  }
  free_model();
  asg_clear_selected_names(0);
  asg_log_edits_to_acf(0, 2);
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

void fail(HWND dialog) {
  fatal = true;
  asg_out_of_memory();
  end_dialog(dialog);
}

void init(HWND dialog) {
  fatal = false;
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  nam_db_id none = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(1, &none);
  std::vector<std::string> names = asg_selected_name_list();
  for (std::string& n : names) n = asg_full_name(n);
  const std::string bus = asg_bus_name, illegal = asg_illegal_bus_name;
  asg_set_selected_names(names);
  ge_strncpy(asg_bus_name, bus.c_str(), sizeof asg_bus_name);
  ge_strncpy(asg_illegal_bus_name, illegal.c_str(), sizeof asg_illegal_bus_name);
  SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
  SendDlgItemMessage(dialog, ASG_CQ_NAME, CB_LIMITTEXT, 32, 0);
  asg_red_file_path(dialog);
  free_model();
  asg_clique_chosen = false;
  const bool ok = load() && sort_order_arrays() && fill_list(dialog);
  ge_unset_hourglass();
  if (!ok) {
    fail(dialog);
    return;
  }
  Guard g;
  fill_combo(dialog, false);
  CheckRadioButton(dialog, ASG_CQ_BY_NODE, ASG_CQ_BY_CLIQUE, asg_clq_sort_key == kByNode ? ASG_CQ_BY_NODE : ASG_CQ_BY_CLIQUE);
  set_node_field(dialog, names.empty() ? "" : names.size() == 1 ? names[0] : bus.empty() ? ASG_MULTIPLE_ITEMS : bus);
  node_name_update(dialog);
}

Member* member_of_row(int row) {
  for (Member* m : asg_clq_node_order)
    if (m->list_index == row) return m;
  return nullptr;
}

void select_member_row(HWND dialog, int row) {
  asg_clique_chosen = false;
  const Member* m = member_of_row(row);
  if (m == nullptr || !asg_selected_names(3, m->name.c_str(), nullptr, nullptr)) {
    if (m != nullptr) fail(dialog);
    return;
  }
  set_node_field(dialog, m->name);
  node_name_update(dialog);
}

void list_selection(HWND dialog) {
  Guard g;
  asg_clear_selected_names(0);
  const auto row = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0));
  if (asg_clq_sort_key == kByNode) {
    select_member_row(dialog, row);
    return;
  }
  if (row < 0) {
    set_clique_text(dialog, "");
    if (!clique_name_update(dialog, "", true)) fail(dialog);
    return;
  }
  if (asg_clq_bit_vector != nullptr && asg_is_bit_on(asg_clq_bit_vector, row)) {
    asg_clique_chosen = true;
    for (const Clique* c : asg_clq_name_order)
      if (c->list_index == row) {
        set_clique_text(dialog, c->name);
        if (!clique_name_update(dialog, c->name, true)) fail(dialog);
      }
    return;
  }
  select_member_row(dialog, row);
}

void node_edited(HWND dialog) {
  asg_clique_chosen = false;
  if (!asg_add_typed_names(node_text(dialog))) {
    fail(dialog);
    return;
  }
  node_name_update(dialog);
}

void search(HWND dialog) {
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(dialog, &found);
  if (found == nullptr) return;
  asg_clique_chosen = false;
  asg_clear_selected_names(0);
  asg_selected_names(1, nullptr, &found, nullptr);
  const std::vector<std::string> names = asg_selected_name_list();
  set_node_field(dialog, names.size() == 1 ? names[0] : ASG_MULTIPLE_ITEMS);
  node_name_update(dialog);
}

void clique_box(HWND dialog, int code) {
  const bool typed = code == CBN_EDITCHANGE;
  std::string text;
  if (typed) {
    text = clique_text(dialog);
  } else {
    const LRESULT at = SendDlgItemMessage(dialog, ASG_CQ_NAME, CB_GETCURSEL, 0, 0);
    if (at != CB_ERR) {
      char item[ASG_NAME_SIZE] = "";
      SendDlgItemMessage(dialog, ASG_CQ_NAME, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
      text = asg_trimmed(item);
    }
  }
  if (!node_text(dialog).empty()) {
    enable_add(dialog, typed);
    return;
  }
  Guard g;
  asg_clique_chosen = true;
  if (!clique_name_update(dialog, text, typed)) {
    fail(dialog);
    return;
  }
  const Clique* c = find_clique(text);
  const int row = c != nullptr && asg_clq_sort_key == kByClique ? c->list_index : -1;
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Runs Add/Change; its status.
int run_add_change(HWND dialog) {
  ge_set_hourglass();
  const int status = add_change(dialog);
  ge_unset_hourglass();
  if (status == kFatal) {
    fail(dialog);
    return status;
  }
  if (status == kDone) {
    if (!sort_order_arrays() || !fill_list(dialog)) {
      fail(dialog);
      return kFatal;
    }
    fill_combo(dialog, true);
    node_name_update(dialog);
  }
  return status;
}

int run_delete(HWND dialog) {
  const LRESULT top = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETTOPINDEX, 0, 0);
  ge_set_hourglass();
  const int status = delete_button(dialog);
  ge_unset_hourglass();
  if (status == kFatal) {
    fail(dialog);
    return status;
  }
  if (status == kDone) {
    if (!sort_order_arrays() || !fill_list(dialog)) {
      fail(dialog);
      return kFatal;
    }
    fill_combo(dialog, false);
    node_name_update(dialog);
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  }
  return status;
}

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

void enter(HWND dialog) {
  if (enabled(dialog, ASG_ID_ADD)) {
    const int status = run_add_change(dialog);
    if (status == kDone || status == kMultiple) end_dialog(dialog);
    return;
  }
  const bool multiple = clique_text(dialog) == ASG_MULTIPLE;
  if (enabled(dialog, ASG_ID_DELETE) && !multiple) {
    if (asg_msg(kAsgConfirmDelete) != MSG_ANSWER_OK) return;
    const int status = run_delete(dialog);
    if (status == kDone) end_dialog(dialog);
    return;
  }
  if (!enabled(dialog, ASG_ID_DELETE) || multiple) end_dialog(dialog);
}

void command(HWND dialog, int id, int code) {
  switch (id) {
    case ASG_ID_NODE:
      if (code == EN_CHANGE && !guard) node_edited(dialog);
      return;
    case ASG_ID_LIST:
      if (code == LBN_SELCHANGE && !guard) list_selection(dialog);
      return;
    case ASG_CQ_NAME:
      if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && !guard) clique_box(dialog, code);
      return;
    case ASG_CQ_BY_NODE:
    case ASG_CQ_BY_CLIQUE: {
      if (code != BN_CLICKED) return;
      const int order = id == ASG_CQ_BY_NODE ? kByNode : kByClique;
      if (order == asg_clq_sort_key) return;
      asg_clq_sort_key = order;
      if (!fill_list(dialog)) {
        fail(dialog);
        return;
      }
      highlight(dialog);
      return;
    }
    default: break;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case ASG_ID_SEARCH: search(dialog); return;
    case ASG_ID_ADD: run_add_change(dialog); return;
    case ASG_ID_DELETE: run_delete(dialog); return;
    case IDOK: enter(dialog); return;
    case IDCANCEL: end_dialog(dialog); return;
    default: return;
  }
}

}  // namespace

std::intptr_t asg_clique_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
