// The Logic Options dialog: the synthesis style and the logic options of
// nodes (the LOGIC_OPTIONS section).  Every assignment is held in memory in
// two orders, per node by kind and per kind by node, and listed by node or
// by option.  A style is assigned to the selected nodes at once; the
// individual options go through the Individual Logic Options dialog.  A
// refused style addition puts the node's old style back and names the node.

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"

// Runs the dialog from one window procedure: init loads the assignments into memory, and each
// handler then edits the ACF through the hrw_asg calls first and changes memory only after that
// call succeeds. List, style box and buttons are derived from three shared states: the model, the
// selected names and the selected style. Handlers therefore change the state first, then rebuild
// the list, then select a line, and set the buttons last. asg_acf_ok carries the outcome of an
// edit from the deleting and adding functions to the button handlers, which reset it to 1 before
// they begin.
int asg_acf_ok = 1;

namespace {

constexpr const char* kUnit = "asglogop";
constexpr int kKinds = 27;
// Index of "Style" in both tables below. The variable number at that index is 15, the literal that
// add_change_style_assignments passes to the hrw calls.
constexpr int kStyleKind = 22;
// Lies outside the kinds 0 to 26, so no record can carry it; has_assignment takes it as a request
// for the lowest kind present.
constexpr int kAnyKind = 28;
constexpr const char* kNone = "<none>";

// Indexed by kind, in parallel with asg_logop_asge_to_hrwe, so an entry added, removed or moved in
// one table needs the same change in the other. Each format takes two strings, the node and then
// the value: kind 22 gives "n1 : Style = FAST".
constexpr const char* option_string_array[kKinds] = {
    "%s : Carry Chain = %s",          "%s : Carry Chain Length = %s",       "%s : Cascade Chain = %s",
    "%s : Cascade Chain Length = %s", "%s : Decompose Gates = %s",          "%s : Duplicate Logic Extraction = %s",
    "%s : Hierarchical Synthesis = %s", "%s : I/O Cell Register = %s",      "%s : Ignore SOFT Buffers = %s",
    "%s : Implement as Output of Logic Cell = %s", "%s : Implement in EAB = %s", "%s : Insert Additional Logic Cell = %s",
    "%s : Minimization = %s",         "%s : Multi-Level Factoring = %s",    "%s : NOT Gate Push-Back = %s",
    "%s : Parallel Expanders = %s",   "%s : Reduce Logic = %s",             "%s : Refactorization = %s",
    "%s : Register Optimization = %s", "%s : Resynthesize Network = %s",    "%s : Slow Slew Rate = %s",
    "%s : Soft Buffer Insertion = %s", "%s : Style = %s",                   "%s : Subfactor Extraction = %s",
    "%s : Turbo Bit = %s",            "%s : Use LPM for OHDL Operators = %s", "%s : XOR Synthesis = %s"};
// Variable number for each kind. The numbers are in no order, so the way back in
// asg_logop_hrwe_to_asge is a linear search.
constexpr int asg_logop_asge_to_hrwe[kKinds] = {18, 19, 16, 17, 29, 31, 272, 27,  26, 273, 274, 271, 21, 35,
                                                32, 25, 30, 33, 37, 36, 22,  28,  15, 34,  24,  188, 23};

struct ASG_LOGOP_ASSIGNMENT {
  std::string node;
  int kind = 0;
  std::string value;
  // Line in the list box, set by display_assignment at each rebuild; -1 until the record is first
  // shown.
  int list_line = -1;
};
using Rec = ASG_LOGOP_ASSIGNMENT;
// The value stored under a node name in node_array, which holds it as an untyped pointer. It is
// allocated with new and must be deleted by hand.
struct NodeHead {
  std::vector<Rec*> records;  // ascending kind
};

// Sole owner of the records; the other containers hold plain pointers to them. The unique_ptr
// keeps a record at its address when this vector grows.
std::vector<std::unique_ptr<Rec>> records;
std::array<std::vector<Rec*>, kKinds> option_array;  // each in node-name order
ASGS_ARRAY* node_array = nullptr;
// Record shown on each list line, so a list box index can be turned into an assignment. Only
// update_existing_assignments and free_model empty it; remove_assignment does not touch it.
std::vector<Rec*> existing_assignments_array;
int which_sort = ASG_LO_BY_NODE;  // kept from one opening to the next
// First visible line of the list, used to put the scroll position back when no line is to be
// selected.
int last_top_assignment = 0;
// 1 while a change in the node field counts as typing by the user, 0 while the program itself
// writes there.
int user_message = 0;
std::size_t max_assignment_string_length = 0;
// Dialog result that overrides the usual one in end_dialog; -1 means there is none.
int forced_result = -1;

hrw_hnode_id project() { return asg_edited_node(); }

// A kind of a variable id; -1 (reported) for one outside the table.
int asg_logop_hrwe_to_asge(int variable) {
  // The position found is the kind: variable 15 stands at index 22, so it yields kStyleKind.
  for (int k = 0; k < kKinds; ++k)
    if (asg_logop_asge_to_hrwe[k] == variable) return k;
  // load_from_acf reports such an option and leaves it out of the model.
  return -1;
}

// --- The model -------------------------------------------------------------------------------------

NodeHead* head_of(const std::string& node) {
  return static_cast<NodeHead*>(asg_array_find_element_and_get_data(node_array, node.c_str()));
}

// Enters one record in all three structures: the owning vector, the ring of its kind and the head
// of its node. Names are cut to 1024 characters and values to 255. It does not look for an
// existing record of the same node and kind, so callers remove the old one first.
bool create_assignment(const std::string& node, int kind, const std::string& value) {
  try {
    records.push_back(std::make_unique<Rec>());
    Rec* r = records.back().get();
    r->node = node.substr(0, 1024);
    r->kind = kind;
    r->value = value.substr(0, 255);
    auto& ring = option_array[static_cast<std::size_t>(kind)];
    // Inserts before the first name that is equal or greater, which keeps the ring sorted without
    // a separate sort. With a and c present, b goes in before c.
    const auto at = std::find_if(ring.begin(), ring.end(),
                                 [r](const Rec* x) { return ge_lexicmp(x->node.c_str(), r->node.c_str()) >= 0; });
    ring.insert(at, r);
    NodeHead* head = head_of(r->node);
    // The first record of a node creates its head. If the array refuses it, nothing else points to
    // the head, so it is deleted here.
    if (head == nullptr) {
      head = new NodeHead;
      if (!asg_array_add_element(node_array, r->node.c_str(), head)) {
        delete head;
        return false;
      }
    }
    // Ascending kind lets has_assignment return the front record as the lowest kind.
    const auto by_kind = std::find_if(head->records.begin(), head->records.end(), [r](const Rec* x) { return x->kind >= r->kind; });
    head->records.insert(by_kind, r);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Undoes create_assignment. The owning vector comes last because erasing there frees the record,
// and the steps before it still read r->kind and r->node. The caller's pointer is invalid
// afterwards.
void remove_assignment(Rec* r) {
  auto& ring = option_array[static_cast<std::size_t>(r->kind)];
  ring.erase(std::remove(ring.begin(), ring.end(), r), ring.end());
  const int at = asg_array_find_element(node_array, r->node.c_str());
  if (auto* head = static_cast<NodeHead*>(asg_array_get_data(node_array, at))) {
    head->records.erase(std::remove(head->records.begin(), head->records.end(), r), head->records.end());
    // A head does not outlive its last record, so a node without assignments drops out of
    // node_array and head_of finds nothing for it.
    if (head->records.empty()) {
      delete static_cast<NodeHead*>(asg_array_delete_element(node_array, at));
    }
  }
  records.erase(std::remove_if(records.begin(), records.end(), [r](const std::unique_ptr<Rec>& p) { return p.get() == r; }),
                records.end());
}

Rec* has_assignment(const std::string& node, int kind) {
  const NodeHead* head = head_of(node);
  if (head == nullptr || head->records.empty()) return nullptr;
  if (kind == kAnyKind) return head->records.front();
  for (Rec* r : head->records)
    if (r->kind == kind) return r;
  return nullptr;
}

// Also used on an empty model, since it tests node_array for null and resets it. The heads are
// deleted before the array because the array knows them only as untyped pointers.
void free_model() {
  if (node_array != nullptr) {
    for (int i = 0; i < asg_array_number_of_elements(node_array); ++i) delete static_cast<NodeHead*>(asg_array_get_data(node_array, i));
    asg_array_destroy_all_keys_and_array(node_array);
    node_array = nullptr;
  }
  for (auto& ring : option_array) ring.clear();
  records.clear();
  existing_assignments_array.clear();
}

// Starts from an empty model whatever was left behind. False means an allocation failed, and init
// then ends the dialog.
bool init_data() {
  free_model();
  node_array = asg_array_create(10, 10, 1);
  if (node_array == nullptr) return false;
  try {
    existing_assignments_array.reserve(1000);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Loads the assignments of one node name, or of every node for an empty name.
bool load_from_acf(const std::string& name) {
  // Additions in bulk are bracketed by this conversion and the one back to sorted order, as in
  // add_change_style_assignments. The way back is also taken when a record could not be created.
  asg_array_convert_sorted_to_normal(node_array);
  bool ok = true;
  int source = 0, variable = 0;
  char node[ASG_NAME_SIZE], value[128];
  // The iterator starts at null and is fed its own last result until it returns null. An
  // allocation failure clears ok and stops the loop before the next call.
  for (const void* r = nullptr; ok && (r = hrw_asg_get_next_logic_option(r, project(), 1, 0, 0, name.c_str(), 0, "", &source, node,
                                                                         sizeof node, &variable, value, sizeof value));) {
    const int kind = asg_logop_hrwe_to_asge(variable);
    if (kind < 0) {
      asg_msg(kAsgSkipped, asg_assignment_text(variable, value).c_str(), node);
      continue;
    }
    ok = create_assignment(node, kind, value);
  }
  asg_array_convert_normal_to_sorted(node_array);
  return ok;
}

bool load_for_selected_nodes() {
  for (const std::string& name : asg_unique_selected_names())
    if (!load_from_acf(name)) return false;
  return true;
}

void remove_for_selected_nodes() {
  for (const std::string& name : asg_unique_selected_names()) {
    const NodeHead* head = head_of(name);
    if (head == nullptr) continue;
    // Works on a copy, because remove_assignment erases from head->records and deletes the head
    // itself with the last record.
    const std::vector<Rec*> of_node = head->records;
    for (Rec* r : of_node) remove_assignment(r);
  }
}

// The common style of the selected nodes: empty when none has one,
// "**-Multiple-**" when they differ.
std::string style_of_selected_nodes() {
  const std::vector<std::string> names = asg_selected_name_list();
  if (names.empty()) return {};
  const Rec* first = has_assignment(names[0], kStyleKind);
  for (std::size_t i = 1; i < names.size(); ++i) {
    const Rec* r = has_assignment(names[i], kStyleKind);
    // The first test catches a node with a style beside one without, so FAST and no style count as
    // different. Past it both are null or both are set, which makes the dereference of first
    // valid. Case is ignored: fast and FAST agree.
    if ((r == nullptr) != (first == nullptr) || (r != nullptr && !asg_equal_nocase(r->value, first->value)))
      return ASG_MULTIPLE;
  }
  return first != nullptr ? first->value : "";
}

// --- Controls ---------------------------------------------------------------------------------------

void load_styles(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_LO_STYLE, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_RESETCONTENT, 0, 0);
  char full[1100];
  for (const void* g = nullptr; (g = hrw_asg_get_next_style_group(g, project(), 1, 0, "", full, sizeof full));) {
    // Only names with a dot are split into family and style; the others are not listed.
    if (std::string(full).find('.') == std::string::npos) continue;
    char style[1100], family[1100];
    asg_set_n_get_full_style_name(0, family, style, full);
    if (asg_is_hidden_style(style)) continue;
    // Two families can hold a style of the same name; it is listed once.
    if (SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(style)) ==
        CB_ERR)
      SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  }
  SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNone));
  const std::string selected = asg_selected_style();
  if (selected.empty() || selected == "<new>") asg_set_selected_style(kNone);
  SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(asg_selected_style().c_str()));
  SendDlgItemMessage(dialog, ASG_LO_STYLE, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, ASG_LO_STYLE), nullptr, TRUE);
}

// Shows a style and makes it the selected one. A name missing from the list, such as the
// "**-Multiple-**" text, is added as an extra entry so that the box can still show it.
void select_style(HWND dialog, const std::string& name) {
  load_styles(dialog);
  const std::string text = name.empty() ? kNone : name.substr(0, 255);
  if (SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())) ==
      CB_ERR) {
    const LRESULT at = SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  asg_set_selected_style(text);
}

void select_style_from_selected_nodes(HWND dialog) { select_style(dialog, style_of_selected_nodes()); }

// SetDlgItemText raises EN_CHANGE, which would run node_name_edit as if the user had typed.
// Clearing user_message blocks that, and restoring the old value instead of 1 keeps it blocked
// during init.
void set_node_field(HWND dialog, const std::string& text) {
  const int old = user_message;
  user_message = 0;
  SetDlgItemText(dialog, ASG_ID_NODE, text.c_str());
  user_message = old;
}

void fill_node_name_box(HWND dialog) {
  const std::vector<std::string> names = asg_selected_name_list();
  if (names.size() >= 2) set_node_field(dialog, asg_bus_name[0] != '\0' ? asg_bus_name : ASG_MULTIPLE_ITEMS);
  else set_node_field(dialog, names.empty() ? "" : names[0]);
}

// Turns the selected names into full names, the form in which the model is then searched. The two
// bus names are saved before the selection is replaced and written back after it, so they come
// through unchanged.
void prepend_hpath_to_nodes() {
  std::vector<std::string> names = asg_selected_name_list();
  for (std::string& n : names) n = asg_full_name(n);
  const std::string bus = asg_bus_name, illegal = asg_illegal_bus_name;
  asg_set_selected_names(names);
  ge_strncpy(asg_bus_name, bus.c_str(), sizeof asg_bus_name);
  ge_strncpy(asg_illegal_bus_name, illegal.c_str(), sizeof asg_illegal_bus_name);
}

void display_assignment(HWND dialog, Rec* r) {
  char line[1400];
  std::snprintf(line, sizeof line, option_string_array[r->kind], asg_find_display_node_name(r->node.c_str()), r->value.c_str());
  // The index before the push equals the line the string will get, provided the list box appends
  // and does not sort by itself.
  r->list_line = static_cast<int>(existing_assignments_array.size());
  existing_assignments_array.push_back(r);
  max_assignment_string_length = std::max(max_assignment_string_length, std::string(line).size());
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

// Redraws the list from the model and renumbers every list_line. For a with Style and b with Carry
// Chain and Style, by node gives a Style, b Carry Chain, b Style; by option gives b Carry Chain, a
// Style, b Style.
void update_existing_assignments(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_ID_LIST, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  existing_assignments_array.clear();
  max_assignment_string_length = 0;
  if (which_sort == ASG_LO_BY_NODE) {
    for (int i = 0; i < asg_array_number_of_elements(node_array); ++i)
      for (Rec* r : static_cast<NodeHead*>(asg_array_get_data(node_array, i))->records) display_assignment(dialog, r);
  } else {
    for (const auto& ring : option_array)
      for (Rec* r : ring) display_assignment(dialog, r);
  }
  ge_dlg_add_listbox_hscroll(dialog, ASG_ID_LIST, static_cast<int>(max_assignment_string_length));
  SendDlgItemMessage(dialog, ASG_ID_LIST, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, ASG_ID_LIST), nullptr, TRUE);
}

// Selects the line of r, or for null leaves nothing selected and scrolls back to the remembered
// position. r->list_line must be current, so the list is rebuilt first.
void select_assignment(HWND dialog, const Rec* r) {
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  if (r != nullptr) SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(r->list_line), 0);
  else SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(last_top_assignment), 0);
  last_top_assignment = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETTOPINDEX, 0, 0));
}

void select_assignment_from_selected_nodes(HWND dialog) {
  const std::vector<std::string> names = asg_selected_name_list();
  const Rec* r = nullptr;
  // With several nodes selected no single line stands for them, so none is chosen. For one node
  // its style is preferred, then its lowest kind.
  if (names.size() == 1) {
    r = has_assignment(names[0], kStyleKind);
    if (r == nullptr) r = has_assignment(names[0], kAnyKind);
  }
  select_assignment(dialog, r);
}

void update_add_delete(HWND dialog) {
  const std::vector<std::string> names = asg_selected_name_list();
  const std::string t = asg_selected_style();
  bool add = false, del = false;
  bool change = false;
  if (!names.empty()) {
    const std::string s = style_of_selected_nodes();
    if (!s.empty()) {
      change = true;
      del = true;
      add = !asg_equal_nocase(s, t) && t != ASG_MULTIPLE;
    } else {
      add = !asg_equal_nocase(t, kNone) && t != ASG_MULTIPLE;
      // Without a style, Delete still serves a single node that has some other option.
      del = names.size() == 1 && has_assignment(names[0], kAnyKind) != nullptr;
    }
  }
  asg_set_button_enable(dialog, ASG_ID_DELETE, del);
  asg_set_button_enable(dialog, ASG_ID_ADD, add);
  asg_set_add_caption(dialog, change);
}

void change_cancel_to_close(HWND dialog) { asg_set_cancel_to_close(dialog); }

// --- Ending -----------------------------------------------------------------------------------------------

void end_dialog(HWND dialog) {
  ge_set_hourglass();
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  if (id != NAM_NULL_DB_ID && id != NAM_INVALID_NAM_ID) {
    if (!nam_is_db_locked(id)) asg_internal_error(kUnit, "asg_logop_close_names_db");
    asg_open_n_close_names_db(0);
  }
  free_model();
  asg_clear_selected_names(0);
  asg_log_edits_to_acf(0, 4);
  ge_unset_hourglass();
  // Without a forced result, the caption of the Cancel button tells whether something was changed:
  // handlers turn it to Close after an edit, and the dialog then returns 1, otherwise 0.
  const int result = forced_result >= 0 ? forced_result : asg_cancel_reads_close(dialog) ? 1 : 0;
  forced_result = -1;
  EndDialog(dialog, result);
}

void out_of_memory(HWND dialog) {
  asg_out_of_memory();
  end_dialog(dialog);
}

// 1 when the node may get an assignment; 0 when not (the dialog has ended when *ended).
bool check_names_db(HWND dialog, const std::string& node, bool* ended) {
  // Result 1 lets the caller go on, and 3 refuses the node but leaves the dialog open. Results 2
  // and 4 end the dialog with result 0 even if earlier edits had already turned Cancel into Close.
  switch (asg_update_names_db(node.c_str())) {
    case 1: return true;
    case 2:
      asg_out_of_memory();
      forced_result = 0;
      end_dialog(dialog);
      *ended = true;
      return false;
    case 3: return false;
    case 4:
      forced_result = 0;
      end_dialog(dialog);
      *ended = true;
      return false;
    default: asg_internal_error(kUnit, "asg_logop_check_names_db"); return false;
  }
}

// --- Deleting and adding ----------------------------------------------------------------------------------

// Deletes one assignment from the file and, when that succeeded, from memory.
void delete_assignment(Rec* r) {
  const int variable = asg_logop_asge_to_hrwe[r->kind];
  int source = 0, found_variable = 0;
  char node[ASG_NAME_SIZE] = "", value[256] = "";
  // Looks the assignment up again to obtain its source, which the deletion needs. If the file no
  // longer has it, only the record in memory is removed.
  if (hrw_asg_get_next_logic_option(nullptr, project(), 1, 0, 0, r->node.c_str(), variable, "", &source, node, sizeof node,
                                    &found_variable, value, sizeof value) != nullptr) {
    // The file holds something other than the record shown, so neither is touched and the flag
    // reports failure.
    if (!asg_equal_nocase(node, r->node) || !asg_equal_nocase(value, r->value)) {
      asg_msg(kAsgSkipped, asg_assignment_text(variable, value).c_str(), node);
      asg_acf_ok = 0;
      return;
    }
    asg_log_edits_to_acf(1, 4);
    asg_acf_ok = hrw_asg_delete_logic_option(project(), 1, source, 0, r->node.c_str(), variable, value);
    if (!asg_acf_ok) asg_report_not_completed(0, "delete", asg_assignment_text(variable, value).c_str(), r->node.c_str());
  }
  // Reads the flag even when the lookup found nothing, so the caller must have set it to 1
  // beforehand. On success r is freed.
  if (asg_acf_ok) remove_assignment(r);
}

struct DeletedStyle {
  std::string node, value;
};

// Deletes the style of every selected node that has one; what was deleted.
std::vector<DeletedStyle> delete_style_assignments() {
  std::vector<DeletedStyle> deleted;
  for (const std::string& name : asg_unique_selected_names()) {
    Rec* r = has_assignment(name, kStyleKind);
    if (r == nullptr) continue;
    // Copied before the deletion, which frees the record; add_change_style_assignments needs the
    // old value to put it back.
    DeletedStyle d{r->node, r->value};
    // Reset for each node, so a failure on one does not keep the next from being removed in
    // memory.
    asg_acf_ok = 1;
    delete_assignment(r);
    if (asg_acf_ok) deleted.push_back(d);
  }
  return deleted;
}

void add_change_style_assignments(HWND dialog, bool* ended) {
  asg_acf_ok = 1;
  const std::string t = asg_selected_style();
  if (asg_equal_nocase(t, kNone) || t == ASG_MULTIPLE) {
    asg_internal_error(kUnit, "asg_logop_add_change_style_assignments");
    asg_acf_ok = 0;
    return;
  }
  if (asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    asg_acf_ok = 0;
    return;
  }
  // The old styles go first, as create_assignment does not replace a record; the returned list is
  // what a refused addition is restored from.
  const std::vector<DeletedStyle> deleted = delete_style_assignments();
  asg_array_convert_sorted_to_normal(node_array);
  bool db_failed = false;
  int ok = 1;
  for (const std::string& name : asg_unique_selected_names()) {
    if (!check_names_db(dialog, name, ended)) {
      db_failed = true;
      break;
    }
    asg_log_edits_to_acf(1, 4);
    // The file is changed first, and the record is created only if the addition was accepted. A
    // refusal affects this node alone and the loop goes on, with ok remembering it.
    if (hrw_asg_add_logic_option(project(), 1, 1, 0, name.c_str(), 15, t.c_str())) {
      if (!create_assignment(name, kStyleKind, t)) {
        out_of_memory(dialog);
        *ended = true;
        return;
      }
      continue;
    }
    ok = 0;
    asg_report_not_completed(0, "add", asg_assignment_text(15, t.c_str()).c_str(), name.c_str());
    // The node keeps the style it had.
    for (const DeletedStyle& d : deleted)
      if (asg_equal_nocase(d.node, name) && hrw_asg_add_logic_option(project(), 1, 1, 0, d.node.c_str(), 15, d.value.c_str()))
        create_assignment(d.node, kStyleKind, d.value);
  }
  // The dialog has ended and end_dialog has freed node_array, so there is nothing left to convert.
  if (*ended) return;
  asg_array_convert_normal_to_sorted(node_array);
  asg_acf_ok = db_failed ? 0 : ok;
}

// --- Handlers ------------------------------------------------------------------------------------------------

void refresh(HWND dialog) {
  update_existing_assignments(dialog);
  select_assignment_from_selected_nodes(dialog);
}

void delete_button(HWND dialog) {
  ge_set_hourglass();
  last_top_assignment = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETTOPINDEX, 0, 0));
  asg_acf_ok = 1;
  const std::vector<std::string> names = asg_selected_name_list();
  // For one node the highlighted line is deleted, whatever its kind; for several nodes only their
  // styles are. With no line highlighted the index is negative and nothing is deleted.
  if (names.size() == 1) {
    const auto line = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0));
    if (line >= 0 && static_cast<std::size_t>(line) < existing_assignments_array.size())
      delete_assignment(existing_assignments_array[static_cast<std::size_t>(line)]);
  } else {
    delete_style_assignments();
  }
  refresh(dialog);
  select_style_from_selected_nodes(dialog);
  update_add_delete(dialog);
  change_cancel_to_close(dialog);
  ge_unset_hourglass();
}

void add_change_button(HWND dialog) {
  const std::string t = asg_selected_style();
  if (asg_equal_nocase(t, kNone)) {
    if (asg_add_caption_is_change(dialog)) delete_button(dialog);
    return;
  }
  ge_set_hourglass();
  bool ended = false;
  add_change_style_assignments(dialog, &ended);
  ge_unset_hourglass();
  if (ended) return;
  if (asg_acf_ok) {
    refresh(dialog);
    change_cancel_to_close(dialog);
  } else {
    // The flag stays 0 here, which keeps ok_button from closing the dialog; the node text is
    // selected ready for retyping.
    SetFocus(GetDlgItem(dialog, ASG_ID_NODE));
    SendDlgItemMessage(dialog, ASG_ID_NODE, EM_SETSEL, 0, -1);
  }
  select_style_from_selected_nodes(dialog);
  update_add_delete(dialog);
}

// Runs on each change of the field. It updates the list selection, style box and buttons but does
// not write to the field, so the typing is not disturbed.
void node_name_edit(HWND dialog) {
  if (!asg_add_typed_names(asg_get_text(dialog, ASG_ID_NODE, 1025))) {
    out_of_memory(dialog);
    return;
  }
  select_assignment_from_selected_nodes(dialog);
  select_style_from_selected_nodes(dialog);
  update_add_delete(dialog);
}

void sort_by(HWND dialog, int button) {
  if (button == which_sort) return;
  ge_set_hourglass();
  which_sort = button;
  std::string text;
  const LRESULT line = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0);
  // Line numbers differ between the two orders, so the selected line is remembered by its text and
  // looked up again after the rebuild.
  if (line >= 0) text = asg_get_list_text(dialog, ASG_ID_LIST, static_cast<int>(line));
  update_existing_assignments(dialog);
  if (!text.empty()) SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  ge_unset_hourglass();
}

void list_selection(HWND dialog) {
  const LRESULT line = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0);
  if (line < 0 || static_cast<std::size_t>(line) >= existing_assignments_array.size()) return;
  // The clicked line makes its node the only selected one. The name goes in through
  // set_node_field, so node_name_edit does not run and move the list selection.
  const std::string node = existing_assignments_array[static_cast<std::size_t>(line)]->node;
  asg_clear_selected_names(0);
  asg_selected_names(3, node.c_str(), nullptr, nullptr);
  set_node_field(dialog, node);
  select_style_from_selected_nodes(dialog);
  update_add_delete(dialog);
}

void search_button(HWND dialog) {
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(dialog, &found);
  // Null means that nothing was picked, and the previous selection stands.
  if (found != nullptr) {
    asg_selected_names(4, nullptr, nullptr, nullptr);
    asg_selected_names(1, nullptr, &found, nullptr);
  }
  fill_node_name_box(dialog);
  select_assignment_from_selected_nodes(dialog);
  select_style_from_selected_nodes(dialog);
  update_add_delete(dialog);
}

hrw_hnode_id editor_id() {
  hrw_hnode_id hier = nullptr;
  asg_set_n_get_hrw_ids(0, nullptr, &hier);
  return hier;
}

// The selected style is shared with the nested dialog, so the old one is put back when that
// returns 0. Otherwise the box is reloaded to pick up changed styles. The hierarchy id taken
// before the call is set again on both paths.
void define_style_button(HWND dialog) {
  const std::string kept = asg_selected_style();
  const hrw_hnode_id hier = editor_id();
  if (asg_define_synthesis_style_dlg_box(hier, dialog) != 0) {
    change_cancel_to_close(dialog);
    load_styles(dialog);
    update_add_delete(dialog);
  } else {
    asg_set_selected_style(kept);
  }
  asg_set_hrw_ids_and_project_state(hier);
}

void individual_button(HWND dialog) {
  if (asg_selected_count() == 0) {
    asg_msg(kAsgNoNodeSelected);
    return;
  }
  const hrw_hnode_id hier = editor_id();
  // The individual dialog works on the selected names and leaves them.
  const std::vector<std::string> names = asg_selected_name_list();
  const int changed = asg_individual_logic_options_dlg_box(hier, dialog);
  asg_set_hrw_ids_and_project_state(hier);
  asg_set_selected_names(names);
  if (!changed) return;
  change_cancel_to_close(dialog);
  // The nested dialog edited the file directly, so the records of the selected nodes are dropped
  // and read anew. Loading without removing them first would list the surviving options twice.
  remove_for_selected_nodes();
  if (!load_for_selected_nodes()) {
    out_of_memory(dialog);
    return;
  }
  refresh(dialog);
  update_add_delete(dialog);
}

void style_combobox(HWND dialog, int code) {
  std::string text;
  // At CBN_SELCHANGE the edit part still shows the previous text, so the new one is read from the
  // list item. For typed text the edit part is already current.
  if (code == CBN_SELCHANGE) {
    const LRESULT at = SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return;
    char item[300] = "";
    SendDlgItemMessage(dialog, ASG_LO_STYLE, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
    text = item;
  } else {
    text = asg_trimmed(asg_get_text(dialog, ASG_LO_STYLE, 256));
  }
  asg_set_selected_style(text);
  update_add_delete(dialog);
}

void ok_button(HWND dialog) {
  asg_acf_ok = 1;
  // An enabled Add button means a style is chosen but not yet applied, so OK applies it first. If
  // that fails the flag is 0 and the dialog stays open.
  if (IsWindowEnabled(GetDlgItem(dialog, ASG_ID_ADD))) {
    add_change_button(dialog);
    if (!IsWindow(dialog)) return;
  }
  if (asg_acf_ok) end_dialog(dialog);
}

void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
  asg_red_file_path(dialog);
  nam_db_id none = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(1, &none);
  forced_result = -1;
  prepend_hpath_to_nodes();
  // The empty name loads every node. Loading comes before the controls are filled, since the list,
  // style box and buttons all read the model.
  const bool loaded = init_data() && load_from_acf("");
  ge_unset_hourglass();
  if (!loaded) {
    out_of_memory(dialog);
    return;
  }
  fill_node_name_box(dialog);
  CheckRadioButton(dialog, ASG_LO_BY_NODE, ASG_LO_BY_OPTION, which_sort);
  load_styles(dialog);
  update_existing_assignments(dialog);
  select_assignment_from_selected_nodes(dialog);
  select_style_from_selected_nodes(dialog);
  update_add_delete(dialog);
  // From here on changes in the node field are taken as typing; everything written above was not.
  user_message = 1;
}

}  // namespace

std::intptr_t asg_logic_options_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      user_message = 0;
      init(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam), code = HIWORD(wparam);
      const bool click = code == BN_CLICKED;
      switch (id) {
        case IDOK: if (click) ok_button(dialog); return TRUE;
        case IDCANCEL: if (click) end_dialog(dialog); return TRUE;
        case ASG_ID_LIST: if (code == LBN_SELCHANGE) list_selection(dialog); return TRUE;
        case ASG_ID_NODE: if (code == EN_CHANGE && user_message == 1) node_name_edit(dialog); return TRUE;
        case ASG_ID_SEARCH: if (click) search_button(dialog); return TRUE;
        case ASG_ID_ADD: if (click) add_change_button(dialog); return TRUE;
        case ASG_ID_DELETE: if (click) delete_button(dialog); return TRUE;
        case ASG_LO_DEFINE: if (click) define_style_button(dialog); return TRUE;
        case ASG_LO_INDIVIDUAL: if (click) individual_button(dialog); return TRUE;
        case ASG_LO_BY_NODE:
        // The notification code is not tested here; sort_by returns at once when the order is
        // already the current one.
        case ASG_LO_BY_OPTION: sort_by(dialog, id); return TRUE;
        case ASG_LO_STYLE:
          if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) style_combobox(dialog, code);
          return TRUE;
        default: return FALSE;
      }
    }
    case WM_CTLCOLORSTATIC:
      // For this message the dialog procedure returns the brush itself instead of TRUE or FALSE.
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
