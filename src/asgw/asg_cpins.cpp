// The Connected Pins dialog: named groups of pins that are connected outside
// the device, each pin with its direction (PIN, INPUT_PIN, OUTPUT_PIN or
// BIDIR_PIN of a CONNECTED_PINS section).  Built as the Clique dialog is: a
// model beside the assignment file, the list by group, the file restored
// from the model after a failed edit, each failure named.  A node in no
// group takes its pin type from the names database.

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

// Edits named groups of pins: a change is written to the assignment file first and to an in-memory
// model afterwards. Control notices arrive in command, which turns them into a set of selected
// names kept outside this code; the update functions then set fields and buttons from that set and
// the model. Groups own their pins, while two sorted arrays of plain pointers serve lookup and
// display. Once a group or its membership changes, those arrays must be rebuilt before the next
// lookup, which refresh does ahead of redrawing the list.
constexpr const char* kUnit = "asgcpins";

// The callers act on these: kFatal closes the dialog, kDone has the list redrawn, and kAcfFailed
// leaves add_change or delete_button once restore_acf has run. kMultiple marks a field that still
// shows several values, and enter closes on it as on kDone.
enum Status { kFatal = 1, kEmptyField = 2, kIllegalName = 3, kAcfFailed = 4, kLocked = 7, kDone = 8, kMultiple = 9 };
// Values 1 to 4 are tied to the file's numbers 11 to 14 and to the order of words in row_word, so
// they cannot be renumbered alone. kSeveral describes a mixed selection and has no file value.
enum PinType { kUnspecified = 1, kInput = 2, kOutput = 3, kBidir = 4, kSeveral = 5 };

struct Group;
// The group pointer does not own anything; the pin is owned by the members of that same group, so
// the two must be set together, as load and add_change do.
struct Pin {
  std::string name;
  Group* group = nullptr;
  int list_index = -1;
  int pin_type = kUnspecified;
  // Handed to the file again when the pin is deleted or restored. The default of 1 equals the
  // source write_selected adds with, so a pin built in add_change matches its line in the file.
  int source = 1;
};
// A group in the model has at least one member between edits: load drops empty ones, and
// remove_pin erases a group it empties unless that group is the target of the change.
// group_name_update depends on this when it takes members.front().
struct Group {
  std::string name;
  int list_index = -1;
  std::vector<std::unique_ptr<Pin>> members;
};

// Owns the groups and, through them, the pins. New entries go in at the front, so this order
// carries no meaning; lookup and display use the two sorted arrays below.
std::vector<std::unique_ptr<Group>> asg_pin_group_list;
std::vector<Group*> asg_pin_group_order;
std::vector<Pin*> asg_node_order;
// One bit per list row, on for a group's row, so list_selection can tell a group from a pin
// without parsing the text.
asg_bit_vector* asg_pg_bit_vector = nullptr;
bool guard = false;

// Raised while the code itself writes to controls, so that command ignores the resulting field
// notices, such as EN_CHANGE. The old value is saved before the constructor body runs, so guards
// nest: when list_selection holds one and set_text makes another, the inner one puts back true.
struct Guard {
  bool old = guard;
  Guard() { guard = true; }
  ~Guard() { guard = old; }
};

hrw_hnode_id edited() { return asg_edited_node(); }

// --- Pin types -----------------------------------------------------------------------------------

int asg_cpin_hrwe_variable_type_to_asgt_pin_type(int variable) {
  // The file's four kinds run in the order of PinType, so 12 gives 2, which is kInput. Other
  // numbers are reported and read as unspecified; load filters them out beforehand.
  if (variable >= 11 && variable <= 14) return variable - 10;
  asg_internal_error(kUnit, "asg_cpin_hrwe_variable_type_to_asgt_pin_type");
  return kUnspecified;
}
int asg_asgt_pin_type_to_cpin_hrwe_variable_type(int type) {
  if (type >= 1 && type <= 4) return type + 10;
  asg_internal_error(kUnit, "asg_asgt_pin_type_to_cpin_hrwe_variable_type");
  return 11;
}
int asg_pin_type_index_to_asgt_pin_type(int index) {
  // The type box has its own row order: row 0 is input and row 3 is unspecified. Row 4 is
  // kSeveral, which enable_add and add_change refuse by its row number.
  static constexpr int kTypes[5] = {kInput, kOutput, kBidir, kUnspecified, kSeveral};
  if (index >= 0 && index <= 4) return kTypes[index];
  asg_internal_error(kUnit, "asg_pin_type_index_to_asgt_pin_type");
  return kUnspecified;
}
const char* row_word(int type) {
  static constexpr const char* kWords[4] = {"UNSPECIFIED", "INPUT", "OUTPUT", "BIDIR"};
  return type >= 1 && type <= 4 ? kWords[type - 1] : "";
}

// 3 done, 1 the names database could not be opened, 2 it could not be locked.
int asg_get_pin_type_for_name(const std::string& name, int* type) {
  // An answer other than 3 leaves the type unwritten, so the caller has to test the answer before
  // using it.
  const int opened = asg_open_n_close_names_db(1);
  if (opened != 3) return opened;
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  std::uint32_t bits = 0;
  *type = nam_get_mask_for_name(id, name.c_str(), &bits) == NAME_OK ? asg_names_db_mask_to_asgt_pin_type(bits) : kUnspecified;
  return 3;
}

// --- The model ---------------------------------------------------------------------------------------

int group_cmp(const void* a, const void* b) {
  // The elements passed in are the object pointers themselves, not pointers to them as with qsort,
  // so one cast is enough. The search below must compare the same way as the sort.
  return ge_lexicmp(static_cast<const Group*>(a)->name.c_str(), static_cast<const Group*>(b)->name.c_str());
}
int pin_cmp(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const Pin*>(a)->name.c_str(), static_cast<const Pin*>(b)->name.c_str());
}

template <class T>
T* search(const std::vector<T*>& order, const std::string& name) {
  // Needs an array sorted by name. With 5 entries the first probe is (0 + 4) / 2 = 2; if that name
  // sorts before the wanted one, low becomes 3 and the next probe is (3 + 4) / 2 = 3. An empty
  // array starts with high at -1 and returns null at once.
  int low = 0, high = static_cast<int>(order.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = ge_lexicmp(order[static_cast<std::size_t>(middle)]->name.c_str(), name.c_str());
    if (c == 0) return order[static_cast<std::size_t>(middle)];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}
Group* find_group(const std::string& name) { return search(asg_pin_group_order, name); }
// Answers from the last asg_sort_order_arrays. After remove_pin the array still holds the old
// pointer until the next rebuild, so add_change and delete_button finish their lookups before the
// first removal.
Pin* find_pin(const std::string& name) { return search(asg_node_order, name); }

int count_pins() {
  int n = 0;
  for (const auto& g : asg_pin_group_list) n += static_cast<int>(g->members.size());
  return n;
}

void free_model() {
  asg_free_bit_vector(&asg_pg_bit_vector);
  asg_pin_group_order.clear();
  asg_node_order.clear();
  asg_pin_group_list.clear();
}

bool load() {
  try {
    char name[ASG_NAME_SIZE];
    for (const void* g = nullptr; (g = hrw_asg_get_next_connected_pin_group(g, edited(), 1, 0, "", name, 1024));) {
      auto group = std::make_unique<Group>();
      group->name = name;
      char node[ASG_NAME_SIZE], id[ASG_NAME_SIZE];
      int source = 0, variable = 0;
      for (const void* r = nullptr; (r = hrw_asg_get_next_connected_pin(r, edited(), 1, 0, "", 0, group->name.c_str(),
                                                                          &source, node, sizeof node, &variable, id,
                                                                          sizeof id));) {
        if (variable < 11 || variable > 14) {
          asg_msg(kAsgSkipped, asg_assignment_text(variable, id).c_str(), node);
          continue;
        }
        auto pin = std::make_unique<Pin>();
        pin->name = node;
        // Moving the unique_ptr into the list later does not move the Group, so this address stays
        // good.
        pin->group = group.get();
        pin->pin_type = asg_cpin_hrwe_variable_type_to_asgt_pin_type(variable);
        pin->source = source;
        group->members.insert(group->members.begin(), std::move(pin));
      }
      if (!group->members.empty()) asg_pin_group_list.insert(asg_pin_group_list.begin(), std::move(group));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool asg_sort_order_arrays() {
  try {
    // Rebuilds both arrays from the owning list. It has to run after a change of membership and
    // before fill_list or the find functions, which trust both the pointers and their order.
    asg_pin_group_order.clear();
    asg_node_order.clear();
    for (const auto& g : asg_pin_group_list) {
      asg_pin_group_order.push_back(g.get());
      for (const auto& p : g->members) asg_node_order.push_back(p.get());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  ge_sort(reinterpret_cast<void**>(asg_pin_group_order.data()), static_cast<int>(asg_pin_group_order.size()), group_cmp);
  ge_sort(reinterpret_cast<void**>(asg_node_order.data()), static_cast<int>(asg_node_order.size()), pin_cmp);
  return true;
}

void remove_pin(Pin* p, const Group* target) {
  // Read first, because the erase that follows destroys the pin.
  Group* g = p->group;
  g->members.erase(std::remove_if(g->members.begin(), g->members.end(),
                                  [p](const std::unique_ptr<Pin>& x) { return x.get() == p; }),
                   g->members.end());
  // The target is spared even while it is empty. Changing the type of the single pin of group A
  // removes that pin and empties A for a moment, and add_change then puts the new pin into the
  // same A.
  if (g != target && g->members.empty())
    asg_pin_group_list.erase(std::remove_if(asg_pin_group_list.begin(), asg_pin_group_list.end(),
                                            [g](const std::unique_ptr<Group>& x) { return x.get() == g; }),
                             asg_pin_group_list.end());
}

// --- Controls -----------------------------------------------------------------------------------------

void set_text(HWND dialog, int id, const std::string& text) {
  Guard g;
  SetDlgItemText(dialog, id, text.c_str());
}
std::string node_text(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_ID_NODE, 1024)); }
std::string group_text(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_CP_GROUP, 1024)); }

std::string asg_create_node_display_string(const Pin& p) {
  return (std::string("     ") + row_word(p.pin_type) + " > " + asg_find_display_node_name(p.name.c_str())).substr(0, 1054);
}

bool fill_list(HWND dialog) {
  Guard guard_fill;
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, ASG_CP_GROUP, CB_RESETCONTENT, 0, 0);
  // The bits describe one filling of the list, so the old vector goes first. The size is groups
  // plus pins: 2 groups with 3 pins between them need 5 bits.
  asg_free_bit_vector(&asg_pg_bit_vector);
  asg_pg_bit_vector = asg_create_bit_vector(static_cast<int>(asg_pin_group_list.size()) + count_pins());
  if (asg_pg_bit_vector == nullptr) return false;
  std::size_t longest = 0;
  int row = 0;
  for (Group* g : asg_pin_group_order) {
    asg_set_bit_on(asg_pg_bit_vector, row);
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g->name.c_str()));
    SendDlgItemMessage(dialog, ASG_CP_GROUP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g->name.c_str()));
    longest = std::max(longest, g->name.size());
    g->list_index = row++;
    // Members are stored in reverse order of insertion, so a copy of the pointers is sorted for
    // display and the owning vector is left alone.
    std::vector<Pin*> pins;
    for (const auto& p : g->members) pins.push_back(p.get());
    ge_sort(reinterpret_cast<void**>(pins.data()), static_cast<int>(pins.size()), pin_cmp);
    for (Pin* p : pins) {
      const std::string line = asg_create_node_display_string(*p);
      SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
      longest = std::max(longest, line.size());
      p->list_index = row++;
    }
  }
  ge_dlg_add_listbox_hscroll(dialog, ASG_ID_LIST, static_cast<int>(longest));
  return true;
}

int selected_type_index(HWND dialog) {
  return static_cast<int>(SendDlgItemMessage(dialog, ASG_CP_TYPE, CB_GETCURSEL, 0, 0));
}

void enable_add(HWND dialog, bool typed) {
  const int index = selected_type_index(dialog);
  const std::string group = group_text(dialog);
  const LRESULT picked = SendDlgItemMessage(dialog, ASG_CP_GROUP, CB_GETCURSEL, 0, 0);
  // Row 4 of the type box means several types and cannot be applied. A typed group is judged by
  // its text, a picked one by its list index, because a combo box has not yet updated its edit
  // part when CBN_SELCHANGE arrives.
  const bool enable = !node_text(dialog).empty() && index >= 0 && index != 4 &&
                      ((typed && !group.empty() && group != ASG_MULTIPLE) || (!typed && picked != CB_ERR));
  asg_set_button_enable(dialog, ASG_ID_ADD, enable);
}

// The selection update; 0 when the names database could not be opened.
int update_for_selected(HWND dialog) {
  // Reduces the selected names to three answers: is none of them in a group, do they share one
  // group, do they share one type. Once all three are false, further names cannot alter the result
  // and the loop stops.
  const std::vector<std::string> names = asg_selected_name_list();
  bool none_member = true, one_group = true, one_type = true;
  std::string text;
  int row = -1, type = kUnspecified;
  bool locked = false;
  for (std::size_t i = 0; i < names.size() && (none_member || one_group || one_type) && !locked; ++i) {
    const Pin* p = find_pin(names[i]);
    if (p != nullptr) none_member = false;
    if (one_group) {
      // The first name sets the group to compare with, an empty text meaning no group. If the
      // first pin is in A and the second in no group, the field gets the multiple marker and no
      // row is highlighted; a difference of case alone still counts as the same group.
      if (i == 0) {
        if (p != nullptr) text = p->group->name, row = p->group->list_index;
      } else if ((p == nullptr && !text.empty()) || (p != nullptr && text.empty()) ||
                 (p != nullptr && !asg_equal_nocase(p->group->name, text))) {
        one_group = false;
        row = -1;
        text = ASG_MULTIPLE;
      }
    }
    if (one_type) {
      int this_type = kUnspecified;
      if (p != nullptr) {
        this_type = p->pin_type;
      } else {
        const int answer = asg_get_pin_type_for_name(names[i], &this_type);
        // Returned as 0, on which the callers close the dialog. A locked database, answer 2,
        // instead ends the update with the controls left as they were.
        if (answer == 1) return 0;
        if (answer == 2) {
          locked = true;
          break;
        }
      }
      if (i == 0) type = this_type;
      else if (this_type != type) one_type = false, type = kSeveral;
    }
  }
  if (locked) return 1;
  // A single name highlights the pin's own row. Several names in one group keep that group's row,
  // found in the loop.
  if (names.size() == 1)
    if (const Pin* p = find_pin(names[0])) row = p->list_index;
  Guard g;
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SetDlgItemText(dialog, ASG_CP_GROUP, text.c_str());
  asg_display_pin_types(dialog, ASG_CP_TYPE, type == kSeveral);
  SendDlgItemMessage(dialog, ASG_CP_TYPE, CB_SETCURSEL,
                     static_cast<WPARAM>(names.empty() ? -1 : asg_asgt_pin_type_to_pin_type_index(type)), 0);
  asg_set_add_caption(dialog, !none_member);
  asg_set_button_enable(dialog, ASG_ID_DELETE, !none_member);
  enable_add(dialog, true);
  return 1;
}

bool group_name_update(HWND dialog, const std::string& name, bool typed) {
  const Group* g = find_group(name);
  // The members of the named group become the selected names, so the earlier selection goes first.
  // A name that is not found is treated as a new group and leaves the selection empty.
  asg_clear_selected_names(0);
  Guard guard_update;
  if (g != nullptr) {
    asg_set_add_caption(dialog, true);
    asg_set_button_enable(dialog, ASG_ID_DELETE, TRUE);
    SetDlgItemText(dialog, ASG_ID_NODE, g->members.size() >= 2 ? ASG_MULTIPLE_ITEMS : g->members.front()->name.c_str());
    int type = g->members.front()->pin_type;
    for (const auto& p : g->members) {
      if (!asg_selected_names(3, p->name.c_str(), nullptr, nullptr)) return false;
      if (p->pin_type != type) type = kSeveral;
    }
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(g->list_index), 0);
    asg_display_pin_types(dialog, ASG_CP_TYPE, 0);
    // Mixed types give row -1, which keeps Add disabled until the user picks one type for the
    // whole group.
    SendDlgItemMessage(dialog, ASG_CP_TYPE, CB_SETCURSEL,
                       static_cast<WPARAM>(type == kSeveral ? -1 : asg_asgt_pin_type_to_pin_type_index(type)), 0);
  } else {
    asg_set_add_caption(dialog, false);
    SetDlgItemText(dialog, ASG_ID_NODE, "");
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    asg_set_button_enable(dialog, ASG_ID_DELETE, FALSE);
  }
  enable_add(dialog, typed);
  return true;
}

// --- Add/Change, Delete and restoring ---------------------------------------------------------------------

std::string pin_assignment(int type, const std::string& group) {
  return asg_assignment_text(asg_asgt_pin_type_to_cpin_hrwe_variable_type(type), group.c_str());
}

void restore_acf() {
  // Works because the model is still unchanged when a file edit fails. If a pin is moved from A to
  // B, its line in A deleted and the add to B refused, the file has no line left to delete and the
  // one in A is written again from the model.
  for (const std::string& name : asg_unique_selected_names()) {
    int source = 0, variable = 0;
    char node[ASG_NAME_SIZE], group[ASG_NAME_SIZE];
    if (hrw_asg_get_next_connected_pin(nullptr, edited(), 1, 0, name.c_str(), 0, "", &source, node, sizeof node,
                                       &variable, group, 1024) != nullptr) {
      asg_log_edits_to_acf(1, 3);
      // Deletes by the values just read from the file, since that line may be the new one and
      // differ from the model.
      if (!hrw_asg_delete_connected_pin(edited(), 1, source, node, variable, group))
        asg_report_not_completed(0, "delete", asg_assignment_text(variable, group).c_str(), node);
    }
    if (const Pin* p = find_pin(name)) {
      asg_log_edits_to_acf(1, 3);
      if (!hrw_asg_add_connected_pin(edited(), 1, p->source, p->name.c_str(),
                                     asg_asgt_pin_type_to_cpin_hrwe_variable_type(p->pin_type), p->group->name.c_str()))
        asg_report_not_completed(0, "add", pin_assignment(p->pin_type, p->group->name).c_str(), p->name.c_str());
    }
  }
}

int db_status(const std::string& name) {
  switch (asg_update_names_db(name.c_str())) {
    case 1: return kDone;
    case 2: return kFatal;
    case 3: return kIllegalName;
    case 4: return kLocked;
    default: asg_internal_error(kUnit, "asg_cpins_add_change_button"); return kFatal;
  }
}

int write_selected(const std::string& group, int type) {
  for (const std::string& name : asg_unique_selected_names()) {
    // The names database is updated before the file is touched for this name, so an illegal name
    // or a locked database stops the work without an edit for it.
    if (const int db = db_status(name); db != kDone) return db;
    if (const Pin* p = find_pin(name)) {
      asg_log_edits_to_acf(1, 3);
      if (!hrw_asg_delete_connected_pin(edited(), 1, p->source, name.c_str(),
                                        asg_asgt_pin_type_to_cpin_hrwe_variable_type(p->pin_type), p->group->name.c_str())) {
        asg_report_not_completed(0, "delete", pin_assignment(p->pin_type, p->group->name).c_str(), name.c_str());
        return kAcfFailed;
      }
    }
    asg_log_edits_to_acf(1, 3);
    if (!hrw_asg_add_connected_pin(edited(), 1, 1, name.c_str(), asg_asgt_pin_type_to_cpin_hrwe_variable_type(type),
                                   group.c_str())) {
      asg_report_not_completed(0, "add", pin_assignment(type, group).c_str(), name.c_str());
      return kAcfFailed;
    }
  }
  return kDone;
}

// Checks the fields, writes the file through write_selected, and changes the model last, since
// restore_acf needs the old state in it. On kDone the order arrays are out of date, and
// run_add_change follows with refresh.
int add_change(HWND dialog) {
  int status = kDone;
  if (node_text(dialog).empty()) {
    asg_msg(kAsgFieldEmpty, "node name");
    status = kEmptyField;
  }
  const std::string group = group_text(dialog);
  if (group.empty() && status == kDone) {
    asg_msg(kAsgFieldEmpty, "pin group name");
    status = kEmptyField;
  } else if (group == ASG_MULTIPLE) {
    status = kMultiple;
  }
  const int index = selected_type_index(dialog);
  if (index < 0 && status == kDone) {
    asg_internal_error(kUnit, "asg_cpins_add_change_button");
    return kEmptyField;
  }
  if (index == 4 && status == kDone) status = kMultiple;
  if (status == kDone && asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    status = kIllegalName;
  }
  if (status != kDone) return status;
  const int type = asg_pin_type_index_to_asgt_pin_type(index);
  status = write_selected(group, type);
  if (status == kAcfFailed) {
    restore_acf();
    asg_assignment_not_completed_msg(status);
    return status;
  }
  if (status != kDone) return status;
  try {
    Group* target = find_group(group);
    if (target == nullptr) {
      asg_pin_group_list.insert(asg_pin_group_list.begin(), std::make_unique<Group>());
      target = asg_pin_group_list.front().get();
      target->name = group;
    }
    const std::vector<std::string> names = asg_unique_selected_names();
    // Existing pins are gathered, without repeats, before the first removal. Two names that find
    // the same pin would otherwise have it removed twice, the second time after it was freed.
    std::vector<Pin*> old;
    for (const std::string& name : names)
      if (Pin* p = find_pin(name); p != nullptr && std::find(old.begin(), old.end(), p) == old.end()) old.push_back(p);
    for (Pin* p : old) remove_pin(p, target);
    for (const std::string& name : names) {
      auto pin = std::make_unique<Pin>();
      pin->name = name;
      pin->group = target;
      pin->pin_type = type;
      target->members.insert(target->members.begin(), std::move(pin));
    }
  } catch (const std::bad_alloc&) {
    return kFatal;
  }
  asg_display_pin_types(dialog, ASG_CP_TYPE, 0);
  asg_set_cancel_to_close(dialog);
  return kDone;
}

int delete_button(HWND dialog) {
  // Pins are collected while the file is edited and leave the model after the loop, so a failure
  // at the third name can still restore the first two.
  std::vector<Pin*> deleted;
  int status = kDone;
  for (const std::string& name : asg_unique_selected_names()) {
    Pin* p = find_pin(name);
    if (p == nullptr) continue;
    asg_set_cancel_to_close(dialog);
    asg_log_edits_to_acf(1, 3);
    if (!hrw_asg_delete_connected_pin(edited(), 1, p->source, name.c_str(),
                                      asg_asgt_pin_type_to_cpin_hrwe_variable_type(p->pin_type), p->group->name.c_str())) {
      asg_report_not_completed(0, "delete", pin_assignment(p->pin_type, p->group->name).c_str(), name.c_str());
      status = kAcfFailed;
      break;
    }
    deleted.push_back(p);
  }
  if (status == kAcfFailed) {
    restore_acf();
    asg_assignment_not_completed_msg(status);
    return status;
  }
  for (Pin* p : deleted) remove_pin(p, nullptr);
  asg_clear_selected_names(0);
  // The guard inside set_text matters here: the order arrays still point at the pins just removed,
  // and an unguarded change would reach find_pin through node_edited before run_delete has
  // refreshed them.
  set_text(dialog, ASG_ID_NODE, "");
  return kDone;
}

// --- The dialog ------------------------------------------------------------------------------------------

void end_dialog(HWND dialog) {
  ge_set_hourglass();
  nam_db_id id = NAM_NULL_DB_ID;
  // The id was set to null in init, so a usable one found here was set while this dialog ran, and
  // its database is closed.
  asg_set_n_get_names_db_id(0, &id);
  if (id != NAM_NULL_DB_ID && id != NAM_INVALID_NAM_ID) asg_open_n_close_names_db(0);
  free_model();
  asg_clear_selected_names(0);
  asg_log_edits_to_acf(0, 3);
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

void fail(HWND dialog) {
  asg_out_of_memory();
  end_dialog(dialog);
}

bool refresh(HWND dialog) {
  // The order is fixed: sorting prepares the arrays for fill_list, which assigns the row numbers
  // that update_for_selected highlights by. A false result means the dialog has already been
  // closed.
  if (asg_sort_order_arrays() && fill_list(dialog) && update_for_selected(dialog)) return true;
  fail(dialog);
  return false;
}

void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  nam_db_id none = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(1, &none);
  std::vector<std::string> names = asg_selected_name_list();
  for (std::string& n : names) n = asg_full_name(n);
  // Both bus names are copied and put back around asg_set_selected_names, so they hold the same
  // text after the call. The node field shows the first for a selection of several names, and
  // add_change refuses to work while the second is set.
  const std::string bus = asg_bus_name, illegal = asg_illegal_bus_name;
  asg_set_selected_names(names);
  ge_strncpy(asg_bus_name, bus.c_str(), sizeof asg_bus_name);
  ge_strncpy(asg_illegal_bus_name, illegal.c_str(), sizeof asg_illegal_bus_name);
  SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
  SendDlgItemMessage(dialog, ASG_CP_GROUP, CB_LIMITTEXT, 1024, 0);
  asg_red_file_path(dialog);
  free_model();
  const bool loaded = load() && asg_sort_order_arrays();
  ge_unset_hourglass();
  if (!loaded) {
    fail(dialog);
    return;
  }
  set_text(dialog, ASG_ID_NODE, names.empty() ? "" : names.size() == 1 ? names[0] : bus.empty() ? ASG_MULTIPLE_ITEMS : bus);
  if (!fill_list(dialog) || !update_for_selected(dialog)) fail(dialog);
}

void select_pin_row(HWND dialog, int row) {
  const Pin* pin = nullptr;
  for (const Pin* p : asg_node_order)
    if (p->list_index == row) pin = p;
  if (pin == nullptr) return;
  if (!asg_selected_names(3, pin->name.c_str(), nullptr, nullptr)) {
    fail(dialog);
    return;
  }
  set_text(dialog, ASG_ID_NODE, pin->name);
  if (!update_for_selected(dialog)) fail(dialog);
}

void list_selection(HWND dialog) {
  Guard g;
  asg_clear_selected_names(0);
  const auto row = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0));
  if (row < 0) {
    set_text(dialog, ASG_ID_NODE, "");
    if (!update_for_selected(dialog)) fail(dialog);
    return;
  }
  if (asg_pg_bit_vector != nullptr && asg_is_bit_on(asg_pg_bit_vector, row)) {
    for (const Group* group : asg_pin_group_order)
      if (group->list_index == row) {
        set_text(dialog, ASG_CP_GROUP, group->name);
        if (!group_name_update(dialog, group->name, true)) fail(dialog);
      }
    return;
  }
  select_pin_row(dialog, row);
}

void node_edited(HWND dialog) {
  // The typed text has to become the selected names first, because update_for_selected reads those
  // and not the field.
  if (!asg_add_typed_names(node_text(dialog)) || !update_for_selected(dialog)) fail(dialog);
}

void group_box(HWND dialog, int code) {
  const bool typed = code == CBN_EDITCHANGE;
  // With names in the node field, the group box gives their destination and the selection must
  // stay. With the field empty, it names a group to look up, whose pins then become the selection.
  if (!node_text(dialog).empty()) {
    enable_add(dialog, typed);
    return;
  }
  std::string text;
  if (typed) {
    text = group_text(dialog);
  } else if (const LRESULT at = SendDlgItemMessage(dialog, ASG_CP_GROUP, CB_GETCURSEL, 0, 0); at != CB_ERR) {
    char item[ASG_NAME_SIZE] = "";
    SendDlgItemMessage(dialog, ASG_CP_GROUP, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
    text = asg_trimmed(item);
  }
  Guard g;
  if (!group_name_update(dialog, text, typed)) fail(dialog);
}

void search_button(HWND dialog) {
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(dialog, &found);
  if (found == nullptr) return;
  asg_clear_selected_names(0);
  asg_selected_names(1, nullptr, &found, nullptr);
  const std::vector<std::string> names = asg_selected_name_list();
  set_text(dialog, ASG_ID_NODE, names.size() == 1 ? names[0] : ASG_MULTIPLE_ITEMS);
  if (!update_for_selected(dialog)) fail(dialog);
}

int run_add_change(HWND dialog) {
  ge_set_hourglass();
  const int status = add_change(dialog);
  ge_unset_hourglass();
  // When refresh fails it has already closed the dialog; returning kFatal keeps enter from closing
  // it a second time.
  if (status == kFatal) fail(dialog);
  else if (status == kDone && !refresh(dialog)) return kFatal;
  return status;
}

int run_delete(HWND dialog) {
  // Noted before the rebuild, because emptying and refilling the list loses the scroll position.
  const LRESULT top = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETTOPINDEX, 0, 0);
  ge_set_hourglass();
  const int status = delete_button(dialog);
  ge_unset_hourglass();
  if (status == kFatal) {
    fail(dialog);
    return status;
  }
  if (status == kDone) {
    if (!refresh(dialog)) return kFatal;
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  }
  return status;
}

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

void enter(HWND dialog) {
  // Enter first applies a pending edit and closes on kDone or kMultiple. An empty field, an
  // illegal name, a locked database or a failed file edit leaves the dialog open.
  if (enabled(dialog, ASG_ID_ADD)) {
    const int status = run_add_change(dialog);
    if (status == kDone || status == kMultiple) end_dialog(dialog);
    return;
  }
  const bool group_empty = group_text(dialog).empty();
  // An empty group field while Delete is enabled is taken as a wish to delete the selected pins,
  // so the user is asked first.
  if (enabled(dialog, ASG_ID_DELETE) && group_empty) {
    if (asg_msg(kAsgConfirmDelete) != MSG_ANSWER_OK) return;
    if (run_delete(dialog) == kDone) end_dialog(dialog);
    return;
  }
  if (!enabled(dialog, ASG_ID_DELETE) || !group_empty) end_dialog(dialog);
}

void command(HWND dialog, int id, int code) {
  switch (id) {
    case ASG_ID_NODE:
      if (code == EN_CHANGE && !guard) node_edited(dialog);
      return;
    case ASG_ID_LIST:
      if (code == LBN_SELCHANGE && !guard) list_selection(dialog);
      return;
    case ASG_CP_TYPE:
      if (code == CBN_SELCHANGE && !guard) enable_add(dialog, true);
      return;
    case ASG_CP_GROUP:
      if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && !guard) group_box(dialog, code);
      return;
    default: break;
  }
  // BN_CLICKED is 0, which is also the code that comes with Enter and Esc, so both keys pass this
  // test.
  if (code != BN_CLICKED) return;
  switch (id) {
    case ASG_ID_SEARCH: search_button(dialog); return;
    case ASG_ID_ADD: run_add_change(dialog); return;
    case ASG_ID_DELETE: run_delete(dialog); return;
    case IDOK: enter(dialog); return;
    case IDCANCEL: end_dialog(dialog); return;
    default: return;
  }
}

}  // namespace

std::intptr_t asg_cpins_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
