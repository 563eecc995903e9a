// The analyzer's dialogs: choosing the sources, destinations and cut-off
// nodes of the current mode from the netlist's names with filters, the time
// restrictions, the find dialog and the column width, with the small dialog
// routines they share.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

namespace {

// Controls of TAN_SELECT_NODES_DLG.
constexpr int kPattern = 261, kAvailable = 262, kChosen = 263, kRemove = 265, kAdd = 266;
// The four kind boxes choose which nodes are listed, and kAllKinds mirrors them as a group.
// kAllNames also lists a node's further names below its first one.
constexpr int kInputs = 267, kOutputs = 268, kRegistered = 269, kOthers = 270, kAllKinds = 280, kAllNames = 114;
constexpr int kClear = 273, kList = 278, kOk2 = 271, kCancel2 = 272;
// TAN_RESTRICT_DLG.
constexpr int kMinBox = 276, kMin = 274, kMaxBox = 277, kMax = 275, kShowAll = 286, kShowLongest = 287,
              kShowShortest = 288, kByCount = 300, kByFrequency = 301, kCount = 298, kFrequency = 299;
// TAN_FIND_DLG and TAN_COLUMN_WIDTH_DLG.
constexpr int kFindText = 281, kForward = 283, kBackward = 284, kWholeCell = 285, kWidth = 282;
// Marks a further name of the node listed above it. fill_nodes_list puts it in front and add_nodes
// strips it again, so it never becomes part of a chosen name.
constexpr const char* kPrefix = " -> ";

// The dialogs accept either of two control ids for OK, and likewise for Cancel, so the procedures
// test through these helpers.
bool is_ok(int id) { return id == IDOK || id == kOk2; }
bool is_cancel(int id) { return id == IDCANCEL || id == kCancel2; }

// Text beyond 1024 characters is cut to fit the buffer.
std::string item_text(HWND dialog, int id) {
  char text[1025] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// LB_GETTEXT takes no buffer size, so the buffer must exceed the longest entry. In the available
// list that is the 4-character prefix plus a name of up to 1024 characters and the terminator,
// 1029 bytes.
std::string list_text(HWND dialog, int id, int index) {
  char text[1100] = "";
  SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<int> selected_items(HWND dialog, int id) {
  const auto count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETSELCOUNT, 0, 0));
  // LB_GETSELCOUNT reports an error as a negative number, which is treated as an empty selection.
  std::vector<int> items(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) SendDlgItemMessage(dialog, id, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
  return items;
}

int list_count(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0)); }

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

bool by_name_order(const std::string& a, const std::string& b) { return ge_lexcmp(a.c_str(), b.c_str()) < 0; }

// The record a node-selection dialog works on.
struct tan_select_nodes_param {
  const char* title;
  // 0 for sources, 1 for destinations, 2 for cut-off nodes.
  int kind;
  // A copy of the mode's names. The dialog shows and refills this copy, and the real list changes
  // after OK, so Cancel needs no undo.
  std::vector<std::string> work;
};
// Set by select_nodes_dlg for the duration of the modal call. The dialog procedure dereferences it
// on every message, including those that arrive before WM_INITDIALOG, so it must be set before the
// dialog is created.
tan_select_nodes_param* current_param = nullptr;

void center(HWND dialog) { ge_dlg_center_window(dialog); }

void select_and_focus(HWND dialog, int id) { tan_select_and_set_focus(dialog, id); }

void enable_control(HWND dialog, int id, bool enable) {
  HWND control = GetDlgItem(dialog, id);
  EnableWindow(control, enable ? TRUE : FALSE);
  // A disabled control that keeps the focus would swallow the keyboard, so the focus moves to the
  // next tab stop.
  if (!enable && GetFocus() == control) SetFocus(GetNextDlgTabItem(dialog, control, FALSE));
}

// Call it in pairs around a bulk change of a list. Switching redraw back on does not repaint what
// changed meanwhile, hence the explicit invalidate and update.
void set_redraw(HWND dialog, int id, bool on) {
  SendDlgItemMessage(dialog, id, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (!on) return;
  HWND control = GetDlgItem(dialog, id);
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
}

// Adds a name by the name-list rule; false (after S 45/14) when the list is full.
bool add_work_name(std::vector<std::string>& list, const std::string& name) {
  return tan_add_name_to_list(name.c_str(), list) != 0;
}

// Add and Remove need a selection in their own list, Clear needs something chosen. Run it after
// anything that changes either list or its selection.
void enable_select_nodes(HWND dialog) {
  enable_control(dialog, kAdd, SendDlgItemMessage(dialog, kAvailable, LB_GETSELCOUNT, 0, 0) > 0);
  enable_control(dialog, kRemove, SendDlgItemMessage(dialog, kChosen, LB_GETSELCOUNT, 0, 0) > 0);
  enable_control(dialog, kClear, list_count(dialog, kChosen) > 0);
}

void set_default_filters(HWND dialog, int kind) {
  // Both values index the table below, so they are checked before it is read.
  if (tan_analysis_mode < 0 || tan_analysis_mode > 2) {
    tan_internal_error(TAN_I_BAD_MODE);
    return;
  }
  if (kind < 0 || kind > 2) {
    tan_internal_error(TAN_I_BAD_KIND);
    return;
  }
  // Indexed by mode, then kind: mode 1 with kind 1 ticks kRegistered. The third column is a
  // filler, because kind 2 takes its own branch.
  static const int defaults[3][3] = {{kInputs, kOutputs, 0}, {kInputs, kRegistered, 0}, {kRegistered, kRegistered, 0}};
  if (kind == 2) {
    CheckDlgButton(dialog, kRegistered, BST_CHECKED);
    CheckDlgButton(dialog, kOthers, BST_CHECKED);
  } else {
    CheckDlgButton(dialog, defaults[tan_analysis_mode][kind], BST_CHECKED);
  }
}

// Keeps kAllKinds ticked exactly when the four kind boxes are. Clicking it copies its state to the
// four; unticking one of them clears it, and ticking the last missing one sets it.
void set_filter(HWND dialog, int id) {
  const int kinds[4] = {kInputs, kOutputs, kRegistered, kOthers};
  if (id == kAllKinds) {
    const UINT state = checked(dialog, kAllKinds) ? BST_CHECKED : BST_UNCHECKED;
    for (int k : kinds) CheckDlgButton(dialog, k, state);
    return;
  }
  if (!checked(dialog, id)) {
    CheckDlgButton(dialog, kAllKinds, BST_UNCHECKED);
    return;
  }
  const bool all = std::all_of(std::begin(kinds), std::end(kinds), [&](int k) { return checked(dialog, k); });
  if (all) CheckDlgButton(dialog, kAllKinds, BST_CHECKED);
}

// One matching name. first_name belongs to the node and not to the match, so rows of the same node
// share a sort key, while name is the id that matched the pattern.
struct Listing {
  std::string first_name;
  std::uint32_t node;
  std::uint32_t name;
};

// Works in two passes under one read lock: collect the names that match the pattern and the
// filters, then sort them and write them to the list grouped by node.
void fill_nodes_list(HWND dialog) {
  const int inputs = checked(dialog, kInputs), outputs = checked(dialog, kOutputs);
  const int registered = checked(dialog, kRegistered), others = checked(dialog, kOthers);
  const int all_names = checked(dialog, kAllNames);
  ge_set_hourglass();
  // From here to sna_end_read there must be no early return, or the lock, the hourglass and the
  // list's suspended redraw would be left behind. This failure path has just the hourglass to
  // undo.
  const sna_error_code lock = sna_begin_read(tan_snf_handle);
  if (lock != SNA_OK) {
    tan_sna_error(lock);
    ge_unset_hourglass();
    return;
  }
  const snf_header* header = sna_get_header(tan_snf_handle);
  // A tan_nodes shorter than the netlist's node count triggers tan_clear_node_data before the
  // search indexes it. Node numbers still past its end are skipped in the loop.
  if (header != nullptr && tan_nodes.size() < header->node_count) tan_clear_node_data();
  set_redraw(dialog, kAvailable, false);
  SendDlgItemMessage(dialog, kAvailable, LB_RESETCONTENT, 0, 0);
  const std::string pattern = item_text(dialog, kPattern);
  std::vector<Listing> entries;
  // The search resumes after the id passed in: 0 starts it, and a result of 0 ends it.
  for (std::uint32_t name = sna_find_name(0, pattern.c_str(), tan_snf_handle); name != 0;
       name = sna_find_name(name, pattern.c_str(), tan_snf_handle)) {
    const snf_name* record = sna_map_name(name, tan_snf_handle);
    if (record == nullptr) break;
    const std::uint32_t node = record->node;
    if (node >= tan_nodes.size() || !tan_ok_to_add_node(node, inputs, outputs, registered, others, all_names)) continue;
    // At the limit the search stops with a message, and the names found so far are still listed.
    if (entries.size() >= static_cast<std::size_t>(TAN_MAX_NODES)) {
      tan_message(TAN_S_NAME_LIST_FULL);
      break;
    }
    char first[1025] = "";
    if (!sna_node_name(node, first, tan_snf_handle)) {
      tan_internal_error(TAN_I_NAME_UNREADABLE, static_cast<int>(node), static_cast<int>(tan_snf_handle));
      break;
    }
    entries.push_back({first, node, name});
    // Lets tan_ok_to_add_node turn down this node's further matches unless all names are wanted,
    // so it takes one row instead of several.
    tan_nodes[node].flags |= TAN_NODE_LISTED;
  }
  // The node number breaks ties between equal first names. This keeps a node's rows adjacent,
  // which the grouping loop below depends on.
  std::stable_sort(entries.begin(), entries.end(), [](const Listing& a, const Listing& b) {
    const int c = ge_lexcmp(a.first_name.c_str(), b.first_name.c_str());
    return c != 0 ? c < 0 : a.node < b.node;
  });
  for (std::size_t i = 0; i < entries.size();) {
    const std::uint32_t node = entries[i].node;
    // Takes the mark off again, so the next listing starts clean. Marked nodes are found here
    // because the flag is set right after the entry is stored.
    tan_nodes[node].flags &= ~TAN_NODE_LISTED;
    SendDlgItemMessage(dialog, kAvailable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].first_name.c_str()));
    const snf_node* n = sna_map_node(node, tan_snf_handle);
    // Steps over the whole group even when nothing more is added. For a node named A, B and C with
    // all names on, the rows are A, " -> B" and " -> C"; A appears even if just B matched the
    // pattern.
    for (; i < entries.size() && entries[i].node == node; ++i) {
      if (!all_names || n == nullptr || entries[i].name == n->first_name) continue;
      char other[1025] = "";
      sna_name_from_name_id(entries[i].name, other, tan_snf_handle);
      const std::string line = kPrefix + std::string(other);
      SendDlgItemMessage(dialog, kAvailable, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
  }
  // An index of -1 addresses all rows. Without further names everything is preselected, so Add
  // takes the whole listing at once; with them nothing is, as the rows would name the same node
  // repeatedly.
  SendDlgItemMessage(dialog, kAvailable, LB_SETSEL, all_names ? FALSE : TRUE, static_cast<LPARAM>(-1));
  set_redraw(dialog, kAvailable, true);
  sna_end_read(tan_snf_handle);
  ge_unset_hourglass();
}

// Merges the picked rows with those already chosen, sorts the result and rebuilds the chosen list
// without duplicates.
void add_nodes(HWND dialog) {
  const std::vector<int> picked = selected_items(dialog, kAvailable);
  if (picked.empty()) return;
  const int chosen = list_count(dialog, kChosen);
  // Counted before duplicates are dropped, so a pick that repeats chosen names can be turned down
  // although the merged list would be shorter. Reaching the limit exactly is refused too.
  if (static_cast<int>(picked.size()) + chosen >= TAN_MAX_NODES) {
    tan_message(TAN_S_TOO_MANY_CHOSEN);
    return;
  }
  std::vector<std::string> entries;
  for (int i : picked) {
    std::string text = list_text(dialog, kAvailable, i);
    if (text.rfind(kPrefix, 0) == 0) text.erase(0, std::strlen(kPrefix));
    entries.push_back(text);
  }
  // The chosen names have to be read out before LB_RESETCONTENT below empties the list.
  for (int i = 0; i < chosen; ++i) entries.push_back(list_text(dialog, kChosen, i));
  std::stable_sort(entries.begin(), entries.end(), by_name_order);
  set_redraw(dialog, kChosen, false);
  SendDlgItemMessage(dialog, kChosen, LB_RESETCONTENT, 0, 0);
  // Sorting has put equal names side by side, so comparing with the previous one is enough:
  // picking A and B with B already chosen gives A, B, B and lists A, B.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (i == 0 || entries[i] != entries[i - 1])
      SendDlgItemMessage(dialog, kChosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].c_str()));
  SendDlgItemMessage(dialog, kAvailable, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  set_redraw(dialog, kChosen, true);
}

void delete_nodes(HWND dialog) {
  const std::vector<int> picked = selected_items(dialog, kChosen);
  set_redraw(dialog, kChosen, false);
  int deleted = 0;
  // Rows move up after a deletion, so later indices are lowered by the number already removed:
  // picks 2 and 5 delete row 2, then row 4. This needs the indices in ascending order.
  for (int i : picked) SendDlgItemMessage(dialog, kChosen, LB_DELETESTRING, static_cast<WPARAM>(i - deleted++), 0);
  set_redraw(dialog, kChosen, true);
}

// Rebuilds the working copy from the list box, which holds the user's edits until OK. It stops at
// the first name the list rule refuses.
void get_chosen(HWND dialog, tan_select_nodes_param& param) {
  param.work.clear();
  const int count = list_count(dialog, kChosen);
  for (int i = 0; i < count; ++i)
    if (!add_work_name(param.work, list_text(dialog, kChosen, i))) break;
}

std::intptr_t select_nodes_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  tan_select_nodes_param& param = *current_param;
  switch (message) {
    case WM_INITDIALOG:
      center(dialog);
      SetWindowText(dialog, param.title);
      SendDlgItemMessage(dialog, kPattern, EM_LIMITTEXT, 128, 0);
      SetDlgItemText(dialog, kPattern, "*");
      SendDlgItemMessage(dialog, kAvailable, LB_SETHORIZONTALEXTENT, 1000, 0);
      SendDlgItemMessage(dialog, kChosen, LB_SETHORIZONTALEXTENT, 1000, 0);
      select_and_focus(dialog, kPattern);
      set_default_filters(dialog, param.kind);
      set_redraw(dialog, kChosen, false);
      for (const std::string& name : param.work)
        SendDlgItemMessage(dialog, kChosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      set_redraw(dialog, kChosen, true);
      enable_select_nodes(dialog);
      // FALSE tells Windows to keep the focus set above instead of moving it to the first control.
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam), code = HIWORD(wparam);
      if (is_ok(id)) {
        get_chosen(dialog, param);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (is_cancel(id)) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      switch (id) {
        case kAdd: add_nodes(dialog); break;
        case kRemove: delete_nodes(dialog); break;
        case kList: fill_nodes_list(dialog); break;
        case kClear:
          SendDlgItemMessage(dialog, kChosen, LB_RESETCONTENT, 0, 0);
          // Relists the available nodes with the present pattern and filters as well as emptying
          // the chosen list.
          fill_nodes_list(dialog);
          break;
        case kAvailable:
          if (code == LBN_DBLCLK) add_nodes(dialog);
          break;
        case kChosen:
          if (code == LBN_DBLCLK) delete_nodes(dialog);
          break;
        case kInputs:
        case kOutputs:
        case kRegistered:
        case kOthers:
        // A filter click changes check boxes alone. The listing stays as it is until kList or
        // kClear is pressed, so the buttons need no update.
        case kAllKinds: set_filter(dialog, id); return TRUE;
        default: return FALSE;
      }
      // Reached after the list actions and after any notification from the two lists, which is how
      // a plain selection change updates the buttons.
      enable_select_nodes(dialog);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Edits a copy of the current mode's list for this kind. It returns 1 after OK with the list and
// the ACF rewritten, and 0 with both untouched otherwise.
int select_nodes_dlg(HWND parent, const char* title, int kind) {
  tan_select_nodes_param param{title, kind, {}};
  std::vector<std::string>& names = kind == 0   ? tan_source_names[tan_analysis_mode]
                                    : kind == 1 ? tan_destination_names[tan_analysis_mode]
                                                : tan_cutoff_names[tan_analysis_mode];
  for (const std::string& name : names)
    if (!add_work_name(param.work, name)) break;
  current_param = &param;
  const int result = ge_dialog_box(tan_current_instance, "TAN_SELECT_NODES_DLG", parent, select_nodes_dlg_proc);
  current_param = nullptr;
  if (result != 1) return 0;
  // The stored entries of this kind are removed before the new ones are written, so names the user
  // took out do not survive in the ACF.
  tan_delete_nodes_from_acf(nullptr, kind);
  names.clear();
  for (const std::string& name : param.work) {
    tan_save_node_to_acf(name.c_str(), kind);
    if (!tan_add_name_to_list(name.c_str(), names)) break;
  }
  return 1;
}

// --- Restrict, find and column width -------------------------------------------------------------------

void set_time(HWND dialog, int id, const std::string& text) { SetDlgItemText(dialog, id, text.c_str()); }

// Reads a time box; false after S 45/25 (the box selected and focused).
bool read_time(HWND dialog, int id, const char* unit, std::int32_t* out) {
  const std::string text = item_text(dialog, id);
  if (tan_parse_time(text.c_str(), unit, out)) return true;
  tan_message(TAN_S_BAD_TIME, text.c_str());
  select_and_focus(dialog, id);
  return false;
}

// Only the box belonging to the selected radio button accepts input, so the buttons must be set
// before this runs.
void enable_list_boxes(HWND dialog) {
  const bool count = checked(dialog, kByCount);
  enable_control(dialog, kCount, count);
  enable_control(dialog, kFrequency, !count);
}

// Parses all four boxes into locals before assigning any setting, so an entry refused later leaves
// the earlier settings unchanged. Disabled boxes are read as well and must hold valid text.
bool restrict_ok(HWND dialog) {
  std::int32_t low = 0, high = 0, frequency = 0;
  if (!read_time(dialog, kMin, "ns", &low) || !read_time(dialog, kMax, "ns", &high)) return false;
  const std::string count_text = item_text(dialog, kCount);
  // Text without a leading number gives 0 and is refused below, while trailing text is ignored:
  // "12abc" counts as 12.
  const long count = std::strtol(count_text.c_str(), nullptr, 10);
  if (count <= 0 || count > TAN_INT_MAX) {
    tan_message(TAN_S_BAD_COUNT, count_text.c_str());
    select_and_focus(dialog, kCount);
    return false;
  }
  if (!read_time(dialog, kFrequency, "MHz", &frequency)) return false;
  tan_min_delay = low;
  tan_max_delay = high;
  tan_use_max_delay = checked(dialog, kMaxBox);
  tan_use_min_delay = checked(dialog, kMinBox);
  tan_list_path_count = static_cast<int>(count);
  tan_list_path_frequency = frequency;
  tan_list_what = checked(dialog, kByFrequency) ? 1 : 0;
  // 0 shows all paths, 1 the longest, 2 the shortest. The same numbering is the offset from
  // kShowAll when the dialog opens and the index into the keyword table in tan_restrict_dlg.
  tan_show_what = checked(dialog, kShowLongest) ? 1 : checked(dialog, kShowShortest) ? 2 : 0;
  return true;
}

std::intptr_t restrict_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      center(dialog);
      for (int id : {kMin, kMax, kCount, kFrequency}) SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 128, 0);
      set_time(dialog, kMin, tan_time_text(tan_min_delay));
      set_time(dialog, kMax, tan_time_text(tan_max_delay));
      // Relies on the three ids being consecutive: kShowAll (286) plus a setting of 2 gives
      // kShowShortest (288). The clamp keeps an out-of-range setting on one of the buttons.
      CheckRadioButton(dialog, kShowAll, kShowShortest, kShowAll + std::clamp(tan_show_what, 0, 2));
      CheckRadioButton(dialog, kByCount, kByFrequency, tan_list_what ? kByFrequency : kByCount);
      enable_list_boxes(dialog);
      SetDlgItemText(dialog, kCount, std::to_string(tan_list_path_count).c_str());
      set_time(dialog, kFrequency, tan_frequency_text(tan_list_path_frequency));
      CheckDlgButton(dialog, kMinBox, tan_use_min_delay ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kMaxBox, tan_use_max_delay ? BST_CHECKED : BST_UNCHECKED);
      enable_control(dialog, kMin, tan_use_min_delay != 0);
      enable_control(dialog, kMax, tan_use_max_delay != 0);
      SetFocus(GetDlgItem(dialog, kMinBox));
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (is_ok(id)) {
        // After a refused entry the dialog stays open, with the focus already on the box to
        // correct.
        if (restrict_ok(dialog)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (is_cancel(id)) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == kMinBox || id == kMaxBox) {
        const int box = id == kMinBox ? kMin : kMax;
        enable_control(dialog, box, checked(dialog, id));
        // Ticking a limit moves straight to its time box with the text selected; unticking it only
        // disables the box.
        if (checked(dialog, id)) select_and_focus(dialog, box);
        return TRUE;
      }
      if (id == kByCount || id == kByFrequency) {
        enable_list_boxes(dialog);
        select_and_focus(dialog, checked(dialog, kByCount) ? kCount : kFrequency);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

// Points at the local copy in tan_find_dlg while the dialog runs and is null otherwise.
tan_find_record* find_copy = nullptr;

std::intptr_t find_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      center(dialog);
      SendDlgItemMessage(dialog, kFindText, EM_LIMITTEXT, 128, 0);
      SetDlgItemText(dialog, kFindText, find_copy->search_text.c_str());
      CheckRadioButton(dialog, kForward, kBackward, find_copy->search_up ? kBackward : kForward);
      CheckDlgButton(dialog, kWholeCell, find_copy->whole_cell ? BST_CHECKED : BST_UNCHECKED);
      select_and_focus(dialog, kFindText);
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == kForward || id == kBackward) {
        // The direction is stored at the click, while text and whole-cell are read at OK. Cancel
        // still discards it, because the procedure works on a copy.
        find_copy->search_up = id == kBackward ? 1 : 0;
        return TRUE;
      }
      if (is_ok(id)) {
        // Keeps at most 127 characters, one fewer than the edit box accepts.
        find_copy->search_text = item_text(dialog, kFindText).substr(0, 127);
        find_copy->whole_cell = checked(dialog, kWholeCell) ? 1 : 0;
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (is_cancel(id)) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

// Points at the local value in tan_column_width_dlg: it supplies the number shown first and
// receives the accepted one.
int* width_result = nullptr;

std::intptr_t column_width_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      center(dialog);
      SendDlgItemMessage(dialog, kWidth, EM_LIMITTEXT, 128, 0);
      SetDlgItemText(dialog, kWidth, std::to_string(*width_result).c_str());
      select_and_focus(dialog, kWidth);
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (is_ok(id)) {
        int width = 0;
        char rest = 0;
        const std::string text = item_text(dialog, kWidth);
        // The extra %c catches anything after the number, so exactly one conversion must succeed:
        // "12" and "12 " pass, "12x" converts two items and is refused, and an empty box converts
        // none.
        if (std::sscanf(text.c_str(), "%d %c", &width, &rest) == 1 && width >= 4 && width <= 128) {
          *width_result = width;
          EndDialog(dialog, 1);
        } else {
          tan_message(TAN_S_BAD_WIDTH, 4, 128);
          select_and_focus(dialog, kWidth);
        }
        return TRUE;
      }
      if (is_cancel(id)) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

void tan_select_and_set_focus(HWND dialog, int id) {
  // The range 0 to -1 selects the whole text, so typing replaces it.
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, id));
}

// --- Listing rule ------------------------------------------------------------------------------------------

int tan_ok_to_add_node(std::uint32_t node, int inputs, int outputs, int registered, int others, int all_names) {
  // With one row per node wanted, a node already marked in this listing is refused.
  if (node < tan_nodes.size() && (tan_nodes[node].flags & TAN_NODE_LISTED) && !all_names) return 0;
  const snf_node* record = sna_map_node(node, tan_snf_handle);
  if (record == nullptr || (record->node_type != SNF_NODE_OUTPUT && record->node_type != SNF_NODE_INOUT)) return 0;
  if (sna_input_pin(node, tan_snf_handle)) return inputs;
  if (sna_output_pin(node, tan_snf_handle)) return outputs;
  // A bidirectional pin counts as both, so either filter admits it.
  if (sna_bidir_pin(node, tan_snf_handle)) return inputs || outputs;
  if (sna_registered_pin(node, tan_snf_handle)) return registered;
  return others;
}

// --- Entry points ------------------------------------------------------------------------------------------

int tan_sources_dlg(HWND parent) { return select_nodes_dlg(parent, "Timing Analysis Source", 0); }
int tan_destinations_dlg(HWND parent) { return select_nodes_dlg(parent, "Timing Analysis Destination", 1); }
int tan_cutoffs_dlg(HWND parent) { return select_nodes_dlg(parent, "Timing Analysis Cutoff", 2); }

// restrict_ok has already stored the new settings when the dialog returns 1; this writes them to
// the ACF. After Cancel nothing is written and 0 is returned.
int tan_restrict_dlg(HWND parent) {
  if (ge_dialog_box(tan_current_instance, "TAN_RESTRICT_DLG", parent, restrict_dlg_proc) != 1) return 0;
  tan_save_to_acf(301, nullptr, tan_use_min_delay ? "ON" : "OFF");
  // The limits are saved even when switched off, so their values are kept beside the OFF setting.
  tan_save_to_acf(302, nullptr, tan_time_text(tan_min_delay).c_str());
  tan_save_to_acf(303, nullptr, tan_use_max_delay ? "ON" : "OFF");
  tan_save_to_acf(304, nullptr, tan_time_text(tan_max_delay).c_str());
  static const char* const show[3] = {"SHOW_ALL_PATHS", "SHOW_LONGEST_PATHS", "SHOW_SHORTEST_PATHS"};
  // Guards the table index; a setting outside 0 to 2 is reported and the entry is not written,
  // while the remaining settings still are.
  if (tan_show_what >= 0 && tan_show_what <= 2)
    tan_save_to_acf(300, nullptr, show[tan_show_what]);
  else
    tan_internal_error(TAN_I_CONSISTENCY, "Unknown show setting", __LINE__, "tandlg");
  tan_save_to_acf(306, nullptr, std::to_string(tan_list_path_count).c_str());
  tan_save_to_acf(307, nullptr, tan_frequency_text(tan_list_path_frequency).c_str());
  if (tan_list_what == 0 || tan_list_what == 1)
    tan_save_to_acf(305, nullptr, tan_list_what ? "FREQUENCY_OF_PATHS" : "NUMBER_OF_PATHS");
  else
    tan_internal_error(TAN_I_CONSISTENCY, "Unknown list setting", __LINE__, "tandlg");
  return 1;
}

// The caller's record must be filled in beforehand, as it provides the initial text and options.
// It is overwritten after OK and left alone on Cancel.
int tan_find_dlg(HWND parent, tan_find_record* info) {
  tan_find_record copy = *info;
  find_copy = &copy;
  const int result = ge_dialog_box(tan_current_instance, "TAN_FIND_DLG", parent, find_dlg_proc);
  find_copy = nullptr;
  if (result != 1) return 0;
  *info = copy;
  return 1;
}

// The width passed in is the first value shown. It is replaced only by an accepted number from 4
// to 128, and a return of 0 means it is unchanged.
int tan_column_width_dlg(HWND parent, int* width) {
  int value = *width;
  width_result = &value;
  const int result = ge_dialog_box(tan_current_instance, "TAN_COLUMN_WIDTH_DLG", parent, column_width_dlg_proc);
  width_result = nullptr;
  if (result != 1) return 0;
  *width = value;
  return 1;
}
