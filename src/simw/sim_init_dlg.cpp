// The Initialize Nodes dialog: lists the nodes whose names match a pattern
// and whose kinds are ticked, with their levels, and the matching groups
// with their values in a radix; Initialize sets the value typed for the
// selected lines.  Cancel puts back the initial values of the opening.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_dlg_items.h"
#include "simw/sim_internal.h"
#include "simw/sim_resources.h"
#include "simw/sim_window_ui.h"
#include "snfaccss/sna.h"

// The list box itself is the working store: its lines read "name = value", and the actions parse
// them back to learn what to set. Node lines come first and group lines start at index
// sim_init_start_group_list, which decides how a line is set and which lines a change of radix
// converts. Opening the dialog copies the simulator's state; setting lines changes the live state
// at once, so Cancel restores the copy while OK only frees it. sim_dlg_radix holds the id of the
// chosen radio button, not the radix.
int sim_init_start_group_list = 0;
// Set by pressing Initialize even with no line selected; OK then skips its question.
int sim_init_button_used = 0;

namespace {

enum : int {
  kPattern = 129, kSynonyms = 125, kInputs = 156, kOutputs = 157, kBuried = 159, kRegistered = 160,
  kGroups = 171, kAll = 161, kList = 153, kValue = 154, kInitialize = 149, kListButton = 183,
};
constexpr int kMaxEntries = 4096;
constexpr msg_id kApplyQuestion = 0x51190046;  // Q-25-70
struct kind_box {
  int id;
  int bit;
};
// The bits are those of sim_match_conditions, except 32, which only list tests. kBuried uses 8 and
// not 4, so it leaves out registered nodes. Inputs and registered ticked together give 1 + 16 =
// 17.
constexpr kind_box kKinds[] = {{kInputs, 1}, {kOutputs, 2}, {kBuried, 8}, {kRegistered, 16}, {kGroups, 32}};

struct entry {
  std::string name;  // the node's first name
  std::uint32_t node;
  std::uint32_t matched;  // the name id that matched
};

bool stopped_with_netlist() { return sim_state == SIM_STATE_STOPPED && sim_globals.netlist_loaded; }


int kind_mask(HWND d) {
  int mask = 0;
  for (const kind_box& k : kKinds)
    if (sim_dlg_checked(d, k.id)) mask |= k.bit;
  return mask;
}

// split relies on this exact " = " separator to take the line apart again.
void add_line(HWND d, const std::string& name, const std::string& value) {
  const std::string line = name + " = " + value;
  sim_dlg_send(d, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void history_node_line(std::uint32_t node, char level, const std::string& name) {
  sim_append_hist("    %s    %c     %s \n", sim_decode_type(node), level, name.c_str());
}

// Collects the entries of the nodes whose names match; false after S-13-17.
void collect(HWND d, int mask, const std::string& pattern, std::vector<entry>* entries) {
  const bool synonyms = sim_dlg_checked(d, kSynonyms);
  // Without synonyms a node is entered once, however many of its names match. With synonyms it
  // gets one entry per matching name, all carrying the same first name.
  std::unordered_set<std::uint32_t> seen;
  for (std::uint32_t name = sna_find_name(0, pattern.c_str(), sim_snf_handle); name != 0;
       name = sna_find_name(name, pattern.c_str(), sim_snf_handle)) {
    const snf_name* record = sna_map_name(name, sim_snf_handle);
    if (record == nullptr || !sim_match_conditions(mask, record->node)) continue;
    if (!synonyms && seen.count(record->node) != 0) continue;
    // The node set is bounded: past it the listing stops with a message.
    if (entries->size() >= kMaxEntries) {
      sim_error(SIM_S_OUT_OF_MEMORY);
      return;
    }
    char first[1025] = "";
    if (!sna_node_name(record->node, first, sim_snf_handle)) {
      sim_internal_error(SIM_I_INTERNAL, "simdlg", "sim_add_dlg_name_to_list");
      return;
    }
    entries->push_back({first, record->node, name});
    seen.insert(record->node);
  }
}

int add_nodes(HWND d, int mask, const std::string& pattern) {
  // With no node kind ticked, 0 is returned, so the group lines start at index 0.
  if ((mask & 0x1F) == 0) return 0;
  sim_append_log("NODE LIST %s\n", pattern.c_str());
  sim_append_hist("NODE LIST %s\n", pattern.c_str());
  sim_append_hist("   Type  Level  Name\n");
  sim_append_hist("   ----  -----  ----\n");
  sim_netlist_lock lock;
  if (!lock.held()) return 0;
  std::vector<entry> entries;
  collect(d, mask, pattern, &entries);
  // The entries of one node share their first name, so sorting by it brings them together for the
  // grouping loop below. The stable sort keeps the synonyms in the order in which they were found.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const entry& a, const entry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  const bool synonyms = sim_dlg_checked(d, kSynonyms);
  for (std::size_t i = 0; i < entries.size();) {
    const std::uint32_t node = entries[i].node;
    const char level = sim_level_to_char(sim_get_node_data(node) != nullptr ? sim_get_node_data(node)->level : 2);
    add_line(d, entries[i].name, std::string(1, level));
    history_node_line(node, level, entries[i].name);
    std::size_t j = i;
    // Walks over the run of entries of one node, so that i moves on to the next node even when
    // synonyms are not shown. A node "a" at level 1 that matched as "a" and "b" gives "a = 1" and
    // " -> b = 1".
    for (; j < entries.size() && entries[j].node == node; ++j) {
      if (!synonyms) continue;
      char other[1025] = "";
      if (!sna_name_from_name_id(entries[j].matched, other, sim_snf_handle)) {
        sim_internal_error(SIM_I_INTERNAL, "simdlg", "sim_add_nodes_to_init_list");
        // The count of lines added so far is still returned, so that the start of the groups stays
        // right.
        return static_cast<int>(sim_dlg_send(d, kList, LB_GETCOUNT));
      }
      if (entries[i].name == other) continue;
      add_line(d, std::string(" -> ") + other, std::string(1, level));
      history_node_line(node, level, std::string(" -> ") + other);
    }
    i = j;
  }
  return static_cast<int>(sim_dlg_send(d, kList, LB_GETCOUNT));
}

void list(HWND d) {
  ge_set_hourglass();
  sim_dlg_send(d, kList, LB_RESETCONTENT);
  const std::string pattern = sim_dlg_item_text(d, kPattern, 1023);
  const int mask = kind_mask(d);
  const int radix = sim_dlg_get_radix(sim_dlg_radix);
  // Taken before group lines are added: with three node lines it is 3, and lines from 3 on are
  // groups.
  sim_init_start_group_list = add_nodes(d, mask, pattern);
  if (mask & 32) {
    sim_append_log("GROUP LIST %s\n", pattern.c_str());
    sim_append_hist("GROUP LIST %s\n", pattern.c_str());
    char** names = nullptr;
    char** values = nullptr;
    int count = 0;
    if (sim_grp_find_groups(pattern.c_str(), radix, &names, &values, &count) == 1) {
      for (int i = 0; i < count; ++i) {
        add_line(d, names[i], values[i]);
        sim_grp_list_group(names[i]);
      }
      sim_free_lists(names, values, count);
    }
  }
  const int lines = static_cast<int>(sim_dlg_send(d, kList, LB_GETCOUNT));
  // Initial values can be set only while the simulator is stopped and there is a line to set.
  const bool can_set = sim_state == SIM_STATE_STOPPED && lines > 0;
  EnableWindow(GetDlgItem(d, kValue), can_set);
  EnableWindow(GetDlgItem(d, kInitialize), can_set);
  // Index -1 selects all lines, so a value typed next applies to the whole list unless the user
  // narrows the selection.
  sim_dlg_send(d, kList, LB_SETSEL, TRUE, -1);
  ge_unset_hourglass();
}

void split(const std::string& line, std::string* name, std::string* value) {
  // Searches from the right, so a " = " inside the name stays in the name. " -> b = 1" yields "b"
  // and "1", as the synonym mark is stripped below. A line without the separator is all name, with
  // an empty value.
  const std::size_t at = line.rfind(" = ");
  *name = at == std::string::npos ? line : line.substr(0, at);
  *value = at == std::string::npos ? std::string() : line.substr(at + 3);
  if (name->rfind(" -> ", 0) == 0) *name = name->substr(4);
}

std::string line_at(HWND d, int index) {
  char line[1400] = "";
  sim_dlg_send(d, kList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line));
  return line;
}

void set_line(HWND d, int index, const std::string& value) {
  std::string name, shown;
  split(line_at(d, index), &name, &shown);
  // The position in the list, not the text, tells a node from a group. Group values are read in
  // the radix selected at the moment, so the displayed lines and sim_dlg_radix must agree.
  if (index < sim_init_start_group_list)
    sim_initialize_node(name.c_str(), value.c_str());
  else
    sim_initialize_group(name.c_str(), value.c_str(), sim_dlg_get_radix(sim_dlg_radix));
}

void initialize(HWND d) {
  ge_set_hourglass();
  const std::string value = sim_dlg_item_text(d, kValue, 255);
  const int count = static_cast<int>(sim_dlg_send(d, kList, LB_GETCOUNT));
  bool any = false;
  for (int i = 0; i < count; ++i)
    if (sim_dlg_send(d, kList, LB_GETSEL, static_cast<WPARAM>(i)) > 0) {
      set_line(d, i, value);
      any = true;
    }
  // Listing again has to wait until the loop is done, as it empties the box and renumbers its
  // lines. It shows the new levels and selects all lines.
  if (any) list(d);
  sim_init_button_used = 1;
  ge_unset_hourglass();
}

void apply_displayed(HWND d) {
  // Ticks all the kinds first, so that the listing covers what the pattern matches and not just
  // the previous choice.
  for (const kind_box& k : kKinds) sim_dlg_check(d, k.id, true);
  sim_dlg_check(d, kAll, true);
  list(d);
  const int count = static_cast<int>(sim_dlg_send(d, kList, LB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    std::string name, value;
    split(line_at(d, i), &name, &value);
    // Writes the displayed values back as initial values. A node shown at X gets none, since
    // sim_initialize_node refuses that level. The list is not rebuilt here, so the indices hold.
    set_line(d, i, value);
  }
}

void use_radix(HWND d, int id) {
  if (id == sim_dlg_radix) return;
  const int from = sim_dlg_get_radix(sim_dlg_radix), to = sim_dlg_get_radix(id);
  const int count = static_cast<int>(sim_dlg_send(d, kList, LB_GETCOUNT));
  // Node lines hold a single level and have no radix, so the conversion starts at the first group
  // line.
  for (int i = sim_init_start_group_list; i < count; ++i) {
    std::string name, value;
    const std::string old = line_at(d, i);
    split(old, &name, &value);
    char text[300];
    std::snprintf(text, sizeof text, "%s", value.c_str());
    const bool selected = sim_dlg_send(d, kList, LB_GETSEL, static_cast<WPARAM>(i)) > 0;
    // The value is translated in place in text; when that fails, the old line is kept unchanged.
    const std::string line = sim_grp_translate_value(name.c_str(), text, from, to) == 1 ? name + " = " + text : old;
    sim_dlg_send(d, kList, LB_DELETESTRING, static_cast<WPARAM>(i));
    // Inserting at the deleted index keeps the order, and with it the border between nodes and
    // groups. The new line comes in unselected, hence the selection is restored afterwards.
    sim_dlg_send(d, kList, LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.c_str()));
    if (selected) sim_dlg_send(d, kList, LB_SETSEL, TRUE, i);
  }
  sim_dlg_radix = id;
}

void use_filter(HWND d, int id) {
  if (id == kAll) {
    // The All box passes its own state to the kinds; a click on a kind works the other way and
    // ticks All only if the five kinds are ticked.
    for (const kind_box& k : kKinds) sim_dlg_check(d, k.id, sim_dlg_checked(d, kAll));
    return;
  }
  bool all = true;
  for (const kind_box& k : kKinds) all = all && sim_dlg_checked(d, k.id);
  sim_dlg_check(d, kAll, all);
}

void init_dialog(HWND d) {
  ge_set_hourglass();
  sim_init_button_used = 0;
  SetDlgItemText(d, kPattern, "*");
  CheckRadioButton(d, 148, 152, sim_dlg_radix);
  // The dialog opens with only the registered nodes ticked.
  for (const kind_box& k : kKinds) sim_dlg_check(d, k.id, k.id == kRegistered);
  sim_dlg_check(d, kAll, false);
  sim_dlg_send(d, kList, LB_SETHORIZONTALEXTENT, 1000);
  for (int id : {181, 143, 141}) EnableWindow(GetDlgItem(d, id), stopped_with_netlist());
  for (int id : {static_cast<int>(kListButton), 142}) EnableWindow(GetDlgItem(d, id), sim_globals.netlist_loaded != 0);
  EnableWindow(GetDlgItem(d, kValue), FALSE);
  EnableWindow(GetDlgItem(d, kInitialize), FALSE);
  // Taken before the user can change anything, so that Cancel returns to the state at the opening.
  sim_make_copy_of_state();
  ge_unset_hourglass();
}

void ok(HWND d) {
  ge_set_hourglass();
  // The question comes last in the condition, so it appears only if Initialize was not pressed and
  // the displayed levels were not applied before.
  if (!sim_init_button_used && !sim_nodes_already_initialized &&
      msg_msg(sim_msg_handle, kApplyQuestion) == MSG_ANSWER_OK) {
    apply_displayed(d);
    sim_nodes_already_initialized = 1;
  }
  // From here on the changes stay, as there is no copy left to go back to.
  sim_free_copy_of_state();
  ge_unset_hourglass();
  EndDialog(d, 0);
}

}  // namespace

std::intptr_t sim_init_dlg_proc(HWND d, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_dialog(d);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  switch (id) {
    case kListButton: list(d); return TRUE;
    case kInitialize: initialize(d); return TRUE;
    case kList:
      if (code == LBN_SELCHANGE && sim_state == SIM_STATE_STOPPED) {
        EnableWindow(GetDlgItem(d, kValue), TRUE);
        EnableWindow(GetDlgItem(d, kInitialize), TRUE);
      }
      return FALSE;
    // 149 is left out of the radio buttons because it is the id of the Initialize button.
    case 148: case 150: case 151: case 152:
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) use_radix(d, id);
      return TRUE;
    case kInputs: case kOutputs: case kBuried: case kRegistered: case kGroups: case kAll:
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) use_filter(d, id);
      return TRUE;
    case IDOK: ok(d); return TRUE;
    case IDCANCEL:
      ge_set_hourglass();
      sim_use_copy_of_state();
      ge_unset_hourglass();
      EndDialog(d, 0);
      return TRUE;
    default: return FALSE;
  }
}

void sim_initialize_nodes_dialog(HWND window) {
  HINSTANCE instance = sim_current_instance != nullptr ? sim_current_instance : ge_current_instance;
  // Done before the dialog is opened, which looks up its template by name.
  sim_register_resources(instance);
  ge_dialog_box(instance, "SIM_INIT_DLG", window, sim_init_dlg_proc);
}
