// The Breakpoints dialog: the simulator's breakpoints as editable texts on a
// private copy.  OK replaces every breakpoint by those of the copy and logs
// each one; Cancel throws the copy away.  A breakpoint keeps its conditions
// in the order the user gave them, through any number of openings.

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_ui.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_dlg_items.h"
#include "simw/sim_internal.h"
#include "simw/sim_resources.h"
#include "simw/sim_window_ui.h"
#include "snfaccss/sna.h"

// Runs a modal dialog that edits breakpoints as strings and turns them back into simulator
// breakpoints on OK. sim_edit_breakpoints fills the copy before the dialog opens, command routes
// control notifications to the handlers, and sim_copy_list_to_global parses the texts again. The
// handlers share two vectors: the breakpoints, and the conditions under edit, which reach a
// breakpoint only through add_breakpoint or change_breakpoint. Row i of a list box must stay
// element i of its vector, because the handlers use row numbers as indexes. Group values are texts
// in the radix of the chosen button, so a change of radix has to rewrite them.
int sim_dlg_radix = 152;
// The name box holds .TIME at entry 0, then the nodes from sim_first_node, then the groups from
// sim_first_group. fill_name_box sets both again whenever it fills the box from a netlist.
int sim_first_node = 1;
int sim_first_group = 1;

namespace {

enum : int {
  kBreakList = 134, kAdd = 135, kDelete = 136, kChange = 137, kEnable = 138, kDisable = 139,
  kConditionList = 140, kSynonyms = 125, kName = 155, kCondName = 162, kOperator = 163, kValue = 164,
  kAddCondition = 165, kDeleteCondition = 166,
};
// In the order of the operator box, so a box selection indexes this table directly. The position
// is not the operator's code; operator_code gives that.
const char* const kOperators[] = {" = ", " != ", " > ", " < ", " >= ", " <= ", " >-> "};

struct dlg_condition {
  int kind = 0;  // SIM_BREAK_NODE, SIM_BREAK_GROUP or SIM_BREAK_TIME
  std::string name, op_text, value_text;
};
struct dlg_breakpoint {
  std::string name;
  std::vector<dlg_condition> conditions;
  int enabled = 1;
};

std::vector<dlg_breakpoint> sim_dlg_breakpoint_list;
std::vector<dlg_condition> sim_dlg_condition_list;


std::string condition_line(const dlg_condition& c) { return c.name + c.op_text + c.value_text; }
// An enabled breakpoint b1 on clk = 1 and .TIME > 50ns reads "*b1;clk = 1;.TIME > 50ns;". The text
// is for display and is not parsed back, so cutting it at 1124 characters loses no condition.
std::string breakpoint_line(const dlg_breakpoint& b) {
  std::string line = (b.enabled ? "*" : "") + b.name;
  for (const dlg_condition& c : b.conditions) line += ";" + condition_line(c);
  line += ";";
  return line.substr(0, 1124);
}

// Looks the text up in code order, which differs from the box order: " < " is entry 3 of
// kOperators but code 4 here. A text that matches none gives 7. The spaces are part of the match.
int operator_code(const std::string& text) {
  static const char* const kCodes[] = {" = ", " != ", " > ", " >= ", " < ", " <= ", " >-> "};
  for (int i = 0; i < 7; ++i)
    if (text == kCodes[i]) return i;
  return 7;
}

// group_table chooses which of the two tables target indexes. A target beyond the end of its table
// gives an empty name instead of an out-of-range read.
std::string group_name_of(const sim_break_condition& c) {
  const auto& table = c.group_table ? sim_group_state.channel_groups : sim_group_state.netlist_groups;
  return c.target < table.size() ? table[c.target].name : std::string();
}

// The text form of a stored condition; sim_copy_list_to_global does the reverse. A group value is
// written in the radix of sim_dlg_radix, the same one used to read it back on OK.
dlg_condition condition_from(const sim_break_condition& c) {
  dlg_condition d;
  d.kind = c.kind;
  d.op_text = sim_operator_to_char(c.op);
  if (c.kind == SIM_BREAK_TIME) {
    d.name = ".TIME";
    // The time is stored as three 16-bit words, lowest first: {3, 1, 0} is 65536 + 3 = 65539. The
    // upper words are widened before the shift because a shift by 32 does not fit in an int.
    const sim_time t = c.time[0] | (sim_time{c.time[1]} << 16) | (sim_time{c.time[2]} << 32);
    d.value_text = sim_time_text(t);
  } else if (c.kind == SIM_BREAK_NODE) {
    char name[1025] = "";
    sna_name_from_name_id(c.group_table, name, sim_snf_handle);
    d.name = name;
    d.value_text = std::string(1, sim_level_to_char(c.node_value));
  } else {
    d.name = group_name_of(c);
    char text[300] = "";
    const auto& table = c.group_table ? sim_group_state.channel_groups : sim_group_state.netlist_groups;
    const int width = c.target < table.size() ? table[c.target].member_count : 0;
    sim_grp_value_to_alias(d.name.c_str(), text, c.group_value, sim_dlg_get_radix(sim_dlg_radix), width);
    d.value_text = text;
  }
  return d;
}

void fill_name_box(HWND dialog) {
  sim_dlg_send(dialog, kCondName, CB_RESETCONTENT);
  // Without a netlist the box stays empty, so selected_name_entry finds nothing and no condition
  // can be built.
  if (!sim_globals.netlist_loaded) return;
  ge_set_hourglass();
  sim_dlg_send(dialog, kCondName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".TIME"));
  sim_first_node = 1;
  char** names = nullptr;
  char** levels = nullptr;
  int count = 0;
  int nodes = 0;
  if (sim_find_nodes("*", -1, &names, &levels, &count) == 1) {
    for (int i = 0; i < count; ++i, ++nodes) sim_dlg_send(dialog, kCondName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    sim_free_lists(names, levels, count);
  }
  // Counts the node entries really added, so a failed node search leaves the groups starting at
  // entry 1. With three nodes they fill entries 1 to 3 and the groups start at 4.
  sim_first_group = sim_first_node + nodes;
  count = 0;
  if (sim_grp_find_groups("*", SCA_HEX, &names, &levels, &count) == 1) {
    for (int i = 0; i < count; ++i) sim_dlg_send(dialog, kCondName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
    sim_free_lists(names, levels, count);
  }
  ge_unset_hourglass();
}

// The user may type a name instead of picking it. The box then reports no selection, and the typed
// text is looked up as a whole entry. A negative result means that no entry matches.
int selected_name_entry(HWND dialog) {
  int entry = static_cast<int>(sim_dlg_send(dialog, kCondName, CB_GETCURSEL));
  if (entry >= 0) return entry;
  const std::string text = sim_dlg_item_text(dialog, kCondName);
  if (text.empty()) return -1;
  entry = static_cast<int>(sim_dlg_send(dialog, kCondName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text.c_str())));
  return entry;
}

// Tells the kind from the position alone, so it holds only while the entries keep the order in
// which fill_name_box added them. A negative entry would count as a node; edited_condition turns
// it away first.
int entry_kind(int entry) {
  if (entry == 0) return SIM_BREAK_TIME;
  return entry >= sim_first_group ? SIM_BREAK_GROUP : SIM_BREAK_NODE;
}

std::string entry_text(HWND dialog, int entry) {
  char text[1025] = "";
  sim_dlg_send(dialog, kCondName, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text));
  return text;
}

// A node takes exactly one level character and a group whatever converts in the current radix. A
// time only has to be non-empty here; its text is parsed when the breakpoints are written back.
bool valid_value(HWND dialog, int kind, const std::string& name, const std::string& value) {
  if (value.empty()) return false;
  if (kind == SIM_BREAK_NODE) return value.size() == 1 && std::strchr("01xXzZhHlL", value[0]) != nullptr;
  if (kind == SIM_BREAK_GROUP) {
    // Scratch space for the conversion: only its success matters, and the value is kept as text.
    logic_level levels[SIM_GROUP_WIDTH];
    return sim_grp_alias_to_value(name.c_str(), value.c_str(), levels, sim_dlg_get_radix(sim_dlg_radix), 0) == 1;
  }
  (void)dialog;
  return true;
}

// The condition the fields describe; false when they describe none.
bool edited_condition(HWND dialog, dlg_condition* c) {
  const int entry = selected_name_entry(dialog);
  const int op = static_cast<int>(sim_dlg_send(dialog, kOperator, CB_GETCURSEL));
  if (entry < 0 || op < 0) return false;
  c->kind = entry_kind(entry);
  c->name = entry_text(dialog, entry);
  // Entries that begin with " -> " are stored without those four characters, so the condition
  // holds the bare name.
  if (c->name.rfind(" -> ", 0) == 0) c->name = c->name.substr(4);
  c->op_text = kOperators[op];
  c->value_text = sim_dlg_item_text(dialog, kValue);
  if (c->name.empty() || !valid_value(dialog, c->kind, c->name, c->value_text)) return false;
  if (c->kind == SIM_BREAK_NODE) c->value_text.resize(1);
  // A time without a unit gets nanoseconds: "100" becomes "100ns", while "5us" already contains an
  // s and stays as it is.
  if (c->kind == SIM_BREAK_TIME && c->value_text.find_first_of("sS") == std::string::npos) c->value_text += "ns";
  return true;
}

// Keeps the selection and the two condition buttons in step with the fields. A complete condition
// is either in the list, and can be deleted, or not in it, and can be added; an incomplete one
// allows neither.
void check_add_condition(HWND dialog) {
  dlg_condition c;
  if (!edited_condition(dialog, &c)) {
    sim_dlg_send(dialog, kConditionList, LB_SETCURSEL, static_cast<WPARAM>(-1));
    sim_dlg_enable(dialog, kAddCondition, false);
    sim_dlg_enable(dialog, kDeleteCondition, false);
    return;
  }
  // Compares the whole line, so the fields must be rendered by the same condition_line that filled
  // the list. No match gives a negative index, which also clears the selection in the next call.
  const LRESULT found = sim_dlg_send(dialog, kConditionList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(condition_line(c).c_str()));
  sim_dlg_send(dialog, kConditionList, LB_SETCURSEL, static_cast<WPARAM>(found));
  sim_dlg_enable(dialog, kAddCondition, found < 0);
  sim_dlg_enable(dialog, kDeleteCondition, found >= 0);
}

void refill_breakpoints(HWND dialog) {
  sim_dlg_send(dialog, kBreakList, LB_RESETCONTENT);
  for (const dlg_breakpoint& b : sim_dlg_breakpoint_list)
    sim_dlg_send(dialog, kBreakList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(breakpoint_line(b).c_str()));
}

void refill_conditions(HWND dialog) {
  sim_dlg_send(dialog, kConditionList, LB_RESETCONTENT);
  for (const dlg_condition& c : sim_dlg_condition_list)
    sim_dlg_send(dialog, kConditionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(condition_line(c).c_str()));
}

// The rows come out in ascending order, which delete_breakpoints relies on.
std::vector<int> selected_breakpoints(HWND dialog) {
  std::vector<int> selected;
  const int count = static_cast<int>(sim_dlg_send(dialog, kBreakList, LB_GETCOUNT));
  for (int i = 0; i < count; ++i)
    if (sim_dlg_send(dialog, kBreakList, LB_GETSEL, static_cast<WPARAM>(i)) > 0) selected.push_back(i);
  return selected;
}

// Setting the name field raises EN_CHANGE, so name_changed runs with an empty name: it deselects
// every breakpoint row and disables the buttons that act on a selection. Callers that want a
// selection afterwards must restore it.
void clear_edits(HWND dialog) {
  SetDlgItemText(dialog, kName, "");
  sim_dlg_condition_list.clear();
  refill_conditions(dialog);
  SetDlgItemText(dialog, kValue, "");
}

// A mixed selection enables both buttons, since each has at least one breakpoint to act on.
void set_enable_buttons(HWND dialog, const std::vector<int>& selected) {
  bool any_on = false, any_off = false;
  for (int i : selected) (sim_dlg_breakpoint_list[static_cast<std::size_t>(i)].enabled ? any_on : any_off) = true;
  sim_dlg_enable(dialog, kEnable, any_off);
  sim_dlg_enable(dialog, kDisable, any_on);
}

void break_list_select(HWND dialog) {
  const std::vector<int> selected = selected_breakpoints(dialog);
  if (selected.empty()) {
    for (int id : {kDelete, kChange, kEnable, kDisable}) sim_dlg_enable(dialog, id, false);
    return;
  }
  if (selected.size() == 1) {
    const dlg_breakpoint& b = sim_dlg_breakpoint_list[static_cast<std::size_t>(selected[0])];
    SetDlgItemText(dialog, kName, b.name.c_str());
    // A copy, so editing the conditions leaves the breakpoint alone until Change is pressed.
    sim_dlg_condition_list = b.conditions;
    refill_conditions(dialog);
    sim_dlg_enable(dialog, kAdd, false);
    sim_dlg_enable(dialog, kChange, true);
  } else {
    clear_edits(dialog);
    sim_dlg_enable(dialog, kAdd, false);
    sim_dlg_enable(dialog, kChange, false);
    // clear_edits has just dropped the selection by way of name_changed, so the rows saved on
    // entry are selected again. The buttons are set after that for the same reason.
    for (int i : selected) sim_dlg_send(dialog, kBreakList, LB_SETSEL, TRUE, i);
  }
  sim_dlg_enable(dialog, kDelete, true);
  set_enable_buttons(dialog, selected);
}

// Decides from the typed name whether the user is adding or editing. A name already listed,
// compared without regard to case, selects its row and offers Change and Delete; a new non-empty
// name offers Add.
void name_changed(HWND dialog) {
  const std::string name = sim_dlg_item_text(dialog, kName);
  for (std::size_t i = 0; i < sim_dlg_breakpoint_list.size(); ++i) {
    if (strcasecmp(sim_dlg_breakpoint_list[i].name.c_str(), name.c_str()) != 0) continue;
    sim_dlg_enable(dialog, kAdd, false);
    sim_dlg_enable(dialog, kDelete, true);
    sim_dlg_enable(dialog, kChange, true);
    // An index of -1 addresses all rows, so any earlier selection goes before the matching row is
    // selected.
    sim_dlg_send(dialog, kBreakList, LB_SETSEL, FALSE, -1);
    sim_dlg_send(dialog, kBreakList, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    set_enable_buttons(dialog, {static_cast<int>(i)});
    return;
  }
  sim_dlg_enable(dialog, kAdd, !name.empty());
  for (int id : {kDelete, kChange, kEnable, kDisable}) sim_dlg_enable(dialog, id, false);
  sim_dlg_send(dialog, kBreakList, LB_SETSEL, FALSE, -1);
}

// Does not test the name itself: the Add button is enabled only by name_changed, for a non-empty
// name not yet in the list.
void add_breakpoint(HWND dialog) {
  dlg_breakpoint b;
  b.name = sim_dlg_item_text(dialog, kName);
  b.conditions = sim_dlg_condition_list;
  sim_dlg_breakpoint_list.push_back(b);
  const LRESULT at = sim_dlg_send(dialog, kBreakList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(breakpoint_line(b).c_str()));
  sim_dlg_send(dialog, kBreakList, LB_SETSEL, FALSE, -1);
  sim_dlg_send(dialog, kBreakList, LB_SETSEL, TRUE, at);
  clear_edits(dialog);
}

void delete_breakpoints(HWND dialog) {
  const std::vector<int> selected = selected_breakpoints(dialog);
  // Erases from the highest row down so that the remaining indexes stay valid. With rows 1 and 3
  // selected, erasing 1 first would move the old row 3 to 2.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    sim_dlg_breakpoint_list.erase(sim_dlg_breakpoint_list.begin() + *it);
  refill_breakpoints(dialog);
  clear_edits(dialog);
}

// Replaces the conditions of the first selected row and keeps its name and enabled state.
// break_list_select leaves Change disabled for a multiple selection.
void change_breakpoint(HWND dialog) {
  const std::vector<int> selected = selected_breakpoints(dialog);
  if (selected.empty()) return;
  sim_dlg_breakpoint_list[static_cast<std::size_t>(selected[0])].conditions = sim_dlg_condition_list;
  refill_breakpoints(dialog);
  sim_dlg_send(dialog, kBreakList, LB_SETSEL, TRUE, selected[0]);
  clear_edits(dialog);
}

void set_enabled(HWND dialog, int on) {
  const std::vector<int> selected = selected_breakpoints(dialog);
  for (int i : selected) sim_dlg_breakpoint_list[static_cast<std::size_t>(i)].enabled = on;
  refill_breakpoints(dialog);
  // Refilling resets the list box and its selection, so the saved rows are selected again; row
  // numbers still fit because no breakpoint was added or removed.
  for (int i : selected) sim_dlg_send(dialog, kBreakList, LB_SETSEL, TRUE, i);
  sim_dlg_enable(dialog, kEnable, !on);
  sim_dlg_enable(dialog, kDisable, on != 0);
}

// Rewrites the group values of both the listed breakpoints and the conditions under edit. Node and
// time values do not depend on the radix and are passed over.
void use_radix(HWND dialog, int id) {
  if (id == sim_dlg_radix) return;
  const int from = sim_dlg_get_radix(sim_dlg_radix), to = sim_dlg_get_radix(id);
  auto translate = [&](std::vector<dlg_condition>& list) {
    for (dlg_condition& c : list) {
      if (c.kind != SIM_BREAK_GROUP) continue;
      char text[300];
      std::snprintf(text, sizeof text, "%s", c.value_text.c_str());
      // Works on a buffer so that a value that fails to translate keeps its old text.
      if (sim_grp_translate_value(c.name.c_str(), text, from, to) == 1) c.value_text = text;
    }
  };
  for (dlg_breakpoint& b : sim_dlg_breakpoint_list) translate(b.conditions);
  translate(sim_dlg_condition_list);
  const std::vector<int> selected = selected_breakpoints(dialog);
  refill_breakpoints(dialog);
  for (int i : selected) sim_dlg_send(dialog, kBreakList, LB_SETSEL, TRUE, i);
  refill_conditions(dialog);
  // Set after the translation, which needs the old radix, and before check_add_condition, which
  // validates the value field in the new one.
  sim_dlg_radix = id;
  check_add_condition(dialog);
}

// Reads the fields again instead of trusting the button state. The vector and the list box both
// grow at the end, which keeps rows and elements paired.
void add_condition(HWND dialog) {
  dlg_condition c;
  if (!edited_condition(dialog, &c)) return;
  sim_dlg_condition_list.push_back(c);
  const LRESULT at = sim_dlg_send(dialog, kConditionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(condition_line(c).c_str()));
  sim_dlg_send(dialog, kConditionList, LB_SETCURSEL, static_cast<WPARAM>(at));
  sim_dlg_enable(dialog, kAddCondition, false);
  sim_dlg_enable(dialog, kDeleteCondition, true);
}

void delete_condition(HWND dialog) {
  const LRESULT at = sim_dlg_send(dialog, kConditionList, LB_GETCURSEL);
  if (at < 0 || static_cast<std::size_t>(at) >= sim_dlg_condition_list.size()) {
    sim_internal_error(SIM_I_INTERNAL, "simdlg", "delete_condition");
    return;
  }
  sim_dlg_condition_list.erase(sim_dlg_condition_list.begin() + at);
  sim_dlg_send(dialog, kConditionList, LB_DELETESTRING, static_cast<WPARAM>(at));
  // The fields still describe the condition just removed, so it can be added back at once.
  sim_dlg_enable(dialog, kAddCondition, true);
  sim_dlg_enable(dialog, kDeleteCondition, false);
}

void show_condition(HWND dialog) {
  const LRESULT at = sim_dlg_send(dialog, kConditionList, LB_GETCURSEL);
  if (at < 0 || static_cast<std::size_t>(at) >= sim_dlg_condition_list.size()) return;
  const dlg_condition& c = sim_dlg_condition_list[static_cast<std::size_t>(at)];
  sim_dlg_send(dialog, kCondName, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.name.c_str()));
  for (int i = 0; i < 7; ++i)
    if (c.op_text == kOperators[i]) sim_dlg_send(dialog, kOperator, CB_SETCURSEL, static_cast<WPARAM>(i));
  SetDlgItemText(dialog, kValue, c.value_text.c_str());
  // Setting the value field raises EN_CHANGE, and check_add_condition may then move or clear the
  // selection and disable Delete. Both are therefore set again last.
  sim_dlg_send(dialog, kConditionList, LB_SETCURSEL, static_cast<WPARAM>(at));
  sim_dlg_enable(dialog, kDeleteCondition, true);
}

void init_dialog(HWND dialog) {
  for (const char* op : kOperators) sim_dlg_send(dialog, kOperator, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(op));
  // Preselects the last entry, " >-> ", so an operator is chosen from the start.
  sim_dlg_send(dialog, kOperator, CB_SETCURSEL, 6);
  fill_name_box(dialog);
  refill_breakpoints(dialog);
  for (int id : {kAdd, kDelete, kChange, kEnable, kDisable, kAddCondition, kDeleteCondition}) sim_dlg_enable(dialog, id, false);
  CheckRadioButton(dialog, 148, 152, sim_dlg_radix);
  SetFocus(GetDlgItem(dialog, kName));
}

LRESULT command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  switch (id) {
    case kSynonyms: fill_name_box(dialog); check_add_condition(dialog); return TRUE;
    case kBreakList:
      if (code == LBN_SELCHANGE) break_list_select(dialog);
      return TRUE;
    case kAdd: add_breakpoint(dialog); return TRUE;
    case kDelete: delete_breakpoints(dialog); return TRUE;
    case kChange: change_breakpoint(dialog); return TRUE;
    case kEnable: set_enabled(dialog, 1); return TRUE;
    case kDisable: set_enabled(dialog, 0); return TRUE;
    case kConditionList:
      if (code == LBN_SELCHANGE) show_condition(dialog);
      return TRUE;
    case 148: case 150: case 151: case 152:
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) use_radix(dialog, id);
      return TRUE;
    case kName:
      if (code == EN_CHANGE) name_changed(dialog);
      return TRUE;
    case kCondName:
    case kOperator:
    case kValue:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == EN_CHANGE) check_add_condition(dialog);
      return TRUE;
    case kAddCondition: add_condition(dialog); return TRUE;
    case kDeleteCondition: delete_condition(dialog); return TRUE;
    case IDOK:
      // The copy must be written back before it is disposed of; in the other order OK would leave
      // no breakpoints.
      sim_copy_list_to_global();
      sim_dispose_dlg_breakpoints();
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      sim_dispose_dlg_breakpoints();
      EndDialog(dialog, 0);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// Maps a radix button's id to the radix number the group functions take. Button 151 has no case of
// its own and gets 2 by the default.
int sim_dlg_get_radix(int id) {
  switch (id) {
    case 148: return 0;
    case 150: return 1;
    case 152: return 3;
    default: return 2;
  }
}

void sim_dispose_dlg_breakpoints() {
  sim_dlg_breakpoint_list.clear();
  sim_dlg_condition_list.clear();
}

void sim_copy_global_to_list() {
  sim_dispose_dlg_breakpoints();
  for (const sim_breakpoint* b = sim_breakpoints; b != nullptr; b = b->next) {
    dlg_breakpoint d;
    d.name = b->name;
    d.enabled = b->enabled;
    for (int i = 0; i < b->condition_count; ++i) d.conditions.push_back(condition_from(b->conditions[i]));
    // Inserting at the front reverses the chain. sim_copy_list_to_global finds each new breakpoint
    // at the head of the chain, so the reversal brings back creation order and repeated openings
    // keep it.
    sim_dlg_breakpoint_list.insert(sim_dlg_breakpoint_list.begin(), std::move(d));
  }
}

// Rebuilds the simulator's breakpoints from the texts. The name and value pointers handed over
// point into the dialog's list, which must not change until sim_add_breakpoint returns.
void sim_copy_list_to_global() {
  sim_dispose_breakpoints();
  const int radix = sim_dlg_get_radix(sim_dlg_radix);
  for (const dlg_breakpoint& b : sim_dlg_breakpoint_list) {
    // A breakpoint without conditions is dropped: it is neither created nor logged.
    if (b.conditions.empty()) continue;
    std::vector<const char*> names;
    std::vector<int> ops, radixes;
    std::vector<const void*> values;
    // Sized in full beforehand, because values keeps pointers into it that a reallocation would
    // leave dangling.
    std::vector<std::array<std::uint16_t, 3>> times(b.conditions.size());
    std::string joined;
    for (std::size_t i = 0; i < b.conditions.size(); ++i) {
      const dlg_condition& c = b.conditions[i];
      names.push_back(c.name.c_str());
      ops.push_back(operator_code(c.op_text));
      radixes.push_back(radix);
      if (c.kind == SIM_BREAK_TIME) {
        sim_time t = 0;
        // A time text that does not parse counts as 0.
        if (!sim_parse_time(c.value_text.c_str(), &t)) t = 0;
        times[i] = {static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t >> 16),
                    static_cast<std::uint16_t>(t >> 32)};
        values.push_back(times[i].data());
      } else {
        values.push_back(c.value_text.c_str());
      }
      if (i > 0) joined += " & ";
      joined += condition_line(c);
    }
    if (sim_add_breakpoint(b.name.c_str(), static_cast<int>(names.size()), names.data(), ops.data(), values.data(),
                           radixes.data()) != SIM_OK)
      continue;
    // The new breakpoint is at the head only after a successful add; after a failure this would
    // change another one, hence the continue above.
    sim_breakpoints->enabled = b.enabled;
    sim_append_both("BREAK CREATE %s = ( %s )\n", b.name.c_str(), joined.c_str());
  }
}

std::intptr_t sim_break_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    // FALSE keeps the focus that init_dialog has put on the name field; TRUE would let the dialog
    // manager choose the control.
    case WM_INITDIALOG: init_dialog(dialog); return FALSE;
    case WM_COMMAND: return command(dialog, wparam);
    default: return FALSE;
  }
}

void sim_edit_breakpoints(HWND parent) {
  if (sim_globals.netlist_locked) return;
  // Held until this function returns, so the netlist stays locked while the dialog is open and the
  // names in it are in use.
  sim_netlist_lock lock;
  if (!lock.held()) return;
  // Must precede the dialog, since init_dialog fills the list box from the copy.
  sim_copy_global_to_list();
  HINSTANCE instance = sim_current_instance != nullptr ? sim_current_instance : ge_current_instance;
  sim_register_resources(instance);
  ge_dialog_box(instance, "SIM_BREAK_DLG", parent, sim_break_dlg_proc);
}
