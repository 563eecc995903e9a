// The Probe dialog: names assigned to nodes (one PROBE assignment of the
// PROBES section per node, the probe's name its value).  Built as the Clique
// dialog is, with a flat model of one record per probe, listed by node or by
// probe; a failed edit restores the file from the model and names its node.

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"

namespace {

// Runs a dialog that lists, adds, changes and deletes probe names on nodes. Opening loads the
// assignments into records owned by one list, and two arrays of raw pointers, sorted by node and
// by probe, serve every lookup and the list display. An edit goes to the assignment file first and
// reaches the records only when the file calls succeed, so the records can be used to put the file
// back. After a change the arrays are rebuilt, the controls refilled, and the buttons and text
// recomputed from the selected node names. Handlers that set control text raise a shared flag so
// their own notifications are ignored.
constexpr const char* kUnit = "asgprobe";
constexpr int kProbeVariable = 9;
constexpr int kByNode = 1;
constexpr int kByProbe = 2;

// Outcome of an edit. kFatal makes the run_ functions close the dialog, kDone makes them rebuild
// the arrays and refill the controls, and the other values leave the dialog open for another try,
// except that enter() also closes on kMultiple.
enum Status { kFatal = 1, kEmptyField = 2, kIllegalName = 3, kAcfFailed = 4, kLocked = 7, kDone = 8, kMultiple = 9 };

struct ASGS_PROBE_ASGN {
  std::string probe;
  std::string node;
  // The default matches the source value write_selected passes when it adds an assignment, so a
  // record made by add_change agrees with the file.
  int source = 1;
  // Row of this record in the list box, set by fill() for the current sort order; -1 until then,
  // which LB_SETCURSEL takes as no selection.
  int list_index = -1;
};

// Sole owner of the records. Inserting moves the unique_ptrs but not the records, so pointers in
// the two order arrays survive an insertion; they don't survive the removal of their record.
std::vector<std::unique_ptr<ASGS_PROBE_ASGN>> asg_probe_list;
std::vector<ASGS_PROBE_ASGN*> asg_node_order_probes;
std::vector<ASGS_PROBE_ASGN*> asg_probe_order_probes;
int asg_probe_sort_key = kByNode;  // kept from one opening to the next
// True while the code itself changes controls; command() then drops edit, list and combo
// notifications.
bool guard = false;

// Saves the flag before raising it, because the member initializer runs ahead of the constructor
// body. Guards can therefore nest: when set_text returns inside probe_box, the flag stays true
// until the outer guard ends.
struct Guard {
  bool old = guard;
  Guard() { guard = true; }
  ~Guard() { guard = old; }
};

hrw_hnode_id edited() { return asg_edited_node(); }

// The arguments are the record pointers themselves, not addresses of array slots as qsort would
// pass.
int asg_cmp_node_names(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const ASGS_PROBE_ASGN*>(a)->node.c_str(), static_cast<const ASGS_PROBE_ASGN*>(b)->node.c_str());
}
int asg_cmp_probe_names(const void* a, const void* b) {
  const int c = ge_lexicmp(static_cast<const ASGS_PROBE_ASGN*>(a)->probe.c_str(),
                           static_cast<const ASGS_PROBE_ASGN*>(b)->probe.c_str());
  // Several nodes may carry the same probe name, so the node name breaks the tie and gives rows of
  // equal probes a fixed order.
  return c != 0 ? c : asg_cmp_node_names(a, b);
}

// Binary search that needs the array sorted by the same key and by ge_lexicmp. It returns
// whichever equal entry it lands on, not the first: with three records all named PA, low 0 and
// high 2 give middle 1, so the second is returned. An empty array gives high -1 and a null result.
ASGS_PROBE_ASGN* find_by(const std::vector<ASGS_PROBE_ASGN*>& order, const std::string& name, bool by_probe) {
  int low = 0, high = static_cast<int>(order.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const ASGS_PROBE_ASGN* r = order[static_cast<std::size_t>(middle)];
    const int c = ge_lexicmp((by_probe ? r->probe : r->node).c_str(), name.c_str());
    if (c == 0) return order[static_cast<std::size_t>(middle)];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}
ASGS_PROBE_ASGN* asg_find_probe_asgn_for_node_name(const std::string& name) {
  return find_by(asg_node_order_probes, name, false);
}
ASGS_PROBE_ASGN* asg_find_probe_asgn_for_probe_name(const std::string& name) {
  return find_by(asg_probe_order_probes, name, true);
}

// The order arrays go first, so they never hold pointers to freed records.
void asg_free_probe_list() {
  asg_node_order_probes.clear();
  asg_probe_order_probes.clear();
  asg_probe_list.clear();
}

bool asg_get_existing_probes() {
  // The loop below only adds records, so the list must be empty on entry or assignments would
  // appear twice; init() frees it just before.
  if (!asg_probe_list.empty()) asg_internal_error(kUnit, "asg_get_existing_probes");
  try {
    char node[ASG_NAME_SIZE], probe[ASG_NAME_SIZE];
    int source = 0;
    // The previous result is passed back as the cursor: null starts the walk and a null return
    // ends it.
    for (const void* r = nullptr;
         (r = hrw_asg_get_next_probe(r, edited(), 1, 0, "", "", &source, node, sizeof node, probe, sizeof probe));) {
      auto rec = std::make_unique<ASGS_PROBE_ASGN>();
      rec->node = node;
      rec->probe = probe;
      rec->source = source;
      // Inserting at the front reverses the file order, which doesn't matter because display and
      // lookup go through the sorted arrays.
      asg_probe_list.insert(asg_probe_list.begin(), std::move(rec));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Must run after records are added, removed or renamed and before the next lookup or fill(). Both
// arrays receive the same pointers, so they have equal length and fill() can index them with one
// counter. Returns false when memory runs out.
bool asg_probe_sort_order_arrays() {
  try {
    asg_node_order_probes.clear();
    asg_probe_order_probes.clear();
    for (const auto& r : asg_probe_list) asg_node_order_probes.push_back(r.get());
    asg_probe_order_probes = asg_node_order_probes;
  } catch (const std::bad_alloc&) {
    return false;
  }
  ge_sort(reinterpret_cast<void**>(asg_probe_order_probes.data()), static_cast<int>(asg_probe_order_probes.size()),
          asg_cmp_probe_names);
  ge_sort(reinterpret_cast<void**>(asg_node_order_probes.data()), static_cast<int>(asg_node_order_probes.size()),
          asg_cmp_node_names);
  return true;
}

// Frees the record but leaves its pointer in both order arrays, so they have to be rebuilt before
// anything searches them.
void remove_record(ASGS_PROBE_ASGN* rec) {
  asg_probe_list.erase(std::remove_if(asg_probe_list.begin(), asg_probe_list.end(),
                                      [rec](const std::unique_ptr<ASGS_PROBE_ASGN>& p) { return p.get() == rec; }),
                       asg_probe_list.end());
}

// --- Controls ----------------------------------------------------------------------------------

void set_text(HWND dialog, int id, const std::string& text) {
  // SetDlgItemText on an edit control sends EN_CHANGE, which would otherwise come back through
  // command() as if the user had typed.
  Guard g;
  SetDlgItemText(dialog, id, text.c_str());
}
std::string node_text(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_ID_NODE, 1024)); }
std::string probe_text(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_PR_NAME, 32)); }

// Rebuilds the list box and the probe combo from the sorted arrays and renumbers list_index. The
// row number equals the array index only while the list box keeps insertion order.
void fill(HWND dialog, bool keep_text) {
  Guard g;
  // Read before the reset below, because CB_RESETCONTENT also clears the combo's edit field.
  const std::string kept = asg_get_text(dialog, ASG_PR_NAME, 33);
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, ASG_PR_NAME, CB_RESETCONTENT, 0, 0);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < asg_node_order_probes.size(); ++i) {
    std::string row;
    if (asg_probe_sort_key == kByNode) {
      ASGS_PROBE_ASGN* r = asg_node_order_probes[i];
      row = std::string(asg_find_display_node_name(r->node.c_str())) + " >probe= " + r->probe;
      r->list_index = static_cast<int>(i);
    } else if (asg_probe_sort_key == kByProbe) {
      ASGS_PROBE_ASGN* r = asg_probe_order_probes[i];
      row = r->probe + " >node= " + asg_find_display_node_name(r->node.c_str());
      r->list_index = static_cast<int>(i);
    } else {
      asg_internal_error(kUnit, "asg_probe_fill_list_and_combo_boxes");
    }
    // Cut before it is measured, so the scroll width matches the text really shown.
    row = row.substr(0, 1081);
    longest = std::max(longest, row.size());
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    const char* probe = asg_probe_order_probes[i]->probe.c_str();
    // The search covers the whole combo and ignores case, so a probe used on several nodes, or
    // spelled in different case, is offered once.
    if (SendDlgItemMessage(dialog, ASG_PR_NAME, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(probe)) ==
        CB_ERR)
      SendDlgItemMessage(dialog, ASG_PR_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(probe));
  }
  if (keep_text) SetDlgItemText(dialog, ASG_PR_NAME, kept.c_str());
  ge_dlg_add_listbox_hscroll(dialog, ASG_ID_LIST, static_cast<int>(longest));
}

// On CBN_SELCHANGE the edit field doesn't yet hold the picked item, so a pick is judged by the
// selection index and only typing by the text. The ASG_MULTIPLE marker doesn't count as a probe
// name.
void enable_add(HWND dialog, bool typed) {
  const std::string probe = probe_text(dialog);
  const LRESULT picked = SendDlgItemMessage(dialog, ASG_PR_NAME, CB_GETCURSEL, 0, 0);
  const bool enable = !node_text(dialog).empty() &&
                      ((typed && !probe.empty() && probe != ASG_MULTIPLE) || (!typed && picked != CB_ERR));
  asg_set_button_enable(dialog, ASG_ID_ADD, enable);
}

// Derives the probe text, button states and highlighted row from the selected nodes. If A and B
// both have P1 the box shows P1; if A has P1 and B has none it shows ASG_MULTIPLE, and Delete is
// still enabled. Needs current order arrays and list_index values, so call it after fill().
void update_for_selected(HWND dialog, bool keep_text) {
  const std::vector<std::string> names = asg_selected_name_list();
  const ASGS_PROBE_ASGN* reference = names.empty() ? nullptr : asg_find_probe_asgn_for_node_name(names[0]);
  bool agree = true, some = reference != nullptr;
  // Stopping at the first disagreement can't leave some wrong: nodes disagree only if at least one
  // has a probe, and that one has already set it.
  for (std::size_t i = 1; i < names.size() && agree; ++i) {
    const ASGS_PROBE_ASGN* r = asg_find_probe_asgn_for_node_name(names[i]);
    if (r != nullptr) some = true;
    if ((r == nullptr) != (reference == nullptr) || (r != nullptr && !asg_equal_nocase(r->probe, reference->probe)))
      agree = false;
  }
  if (!keep_text) set_text(dialog, ASG_PR_NAME, !agree ? ASG_MULTIPLE : reference != nullptr ? reference->probe : "");
  asg_set_add_caption(dialog, some);
  asg_set_button_enable(dialog, ASG_ID_DELETE, some);
  // Reads the probe box, so it has to follow the set_text above.
  enable_add(dialog, true);
  Guard g;
  const int row = names.size() == 1 && reference != nullptr ? reference->list_index : -1;
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// --- Add/Change, Delete and restoring ------------------------------------------------------------------

void restore_acf() {
  for (const std::string& name : asg_unique_selected_names()) {
    int source = 0;
    char node[ASG_NAME_SIZE], probe[ASG_NAME_SIZE];
    if (hrw_asg_get_next_probe(nullptr, edited(), 1, 0, name.c_str(), "", &source, node, 1024, probe, sizeof probe)) {
      asg_log_edits_to_acf(1, 1);
      if (!hrw_asg_delete_probe(edited(), 1, source, node, probe))
        asg_report_not_completed(0, "delete", asg_assignment_text(kProbeVariable, probe).c_str(), node);
    }
    if (const ASGS_PROBE_ASGN* r = asg_find_probe_asgn_for_node_name(name)) {
      asg_log_edits_to_acf(1, 1);
      if (!hrw_asg_add_probe(edited(), 1, r->source, r->node.c_str(), r->probe.c_str()))
        asg_report_not_completed(0, "add", asg_assignment_text(kProbeVariable, r->probe.c_str()).c_str(), r->node.c_str());
    }
  }
}

// Translates the result of asg_update_names_db into a Status, so write_selected can stop on
// anything but kDone.
int db_status(const std::string& name) {
  switch (asg_update_names_db(name.c_str())) {
    case 1: return kDone;
    case 2: return kFatal;
    case 3: return kIllegalName;
    case 4: return kLocked;
    default: asg_internal_error(kUnit, "asg_probe_add_change_button"); return kFatal;
  }
}

// Writes the file only and leaves the records alone, since restore_acf needs the old values. A
// node that already has a probe gets a delete followed by an add. Stops at the first failure.
int write_selected(const std::string& probe) {
  for (const std::string& name : asg_unique_selected_names()) {
    if (const int db = db_status(name); db != kDone) return db;
    if (const ASGS_PROBE_ASGN* r = asg_find_probe_asgn_for_node_name(name)) {
      asg_log_edits_to_acf(1, 1);
      if (!hrw_asg_delete_probe(edited(), 1, r->source, r->node.c_str(), r->probe.c_str())) {
        asg_report_not_completed(0, "delete", asg_assignment_text(kProbeVariable, r->probe.c_str()).c_str(), name.c_str());
        return kAcfFailed;
      }
    }
    asg_log_edits_to_acf(1, 1);
    if (!hrw_asg_add_probe(edited(), 1, 1, name.c_str(), probe.c_str())) {
      asg_report_not_completed(0, "add", asg_assignment_text(kProbeVariable, probe.c_str()).c_str(), name.c_str());
      return kAcfFailed;
    }
  }
  return kDone;
}

// Checks the input, writes the file, then updates the records. The caller must rebuild the order
// arrays afterwards, as a new record isn't in them yet.
int add_change(HWND dialog) {
  int status = kDone;
  if (node_text(dialog).empty()) {
    asg_msg(kAsgFieldEmpty, "node name");
    // No return here, so an empty probe name is reported in the same pass.
    status = kEmptyField;
  } else if (asg_selected_count() == 0) {
    asg_internal_error(kUnit, "asg_probe_add_change_button");
    return kEmptyField;
  }
  const std::string probe = probe_text(dialog);
  if (probe.empty()) {
    asg_msg(kAsgFieldEmpty, "probe name");
    status = kEmptyField;
  } else if (probe == ASG_MULTIPLE) {
    // Returned without a message; enter() treats it as nothing to change and closes.
    status = kMultiple;
  }
  if (status == kDone && asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    status = kIllegalName;
  }
  if (status != kDone) return status;
  status = write_selected(probe);
  if (status == kAcfFailed) {
    restore_acf();
    asg_assignment_not_completed_msg(status);
    return status;
  }
  if (status != kDone) return status;
  try {
    // The names are unique, which matters because a record added in this loop can't be found by
    // the lookup until the arrays are rebuilt.
    for (const std::string& name : asg_unique_selected_names()) {
      if (ASGS_PROBE_ASGN* r = asg_find_probe_asgn_for_node_name(name)) {
        r->probe = probe;
        continue;
      }
      auto rec = std::make_unique<ASGS_PROBE_ASGN>();
      rec->node = name;
      rec->probe = probe;
      asg_probe_list.insert(asg_probe_list.begin(), std::move(rec));
    }
  } catch (const std::bad_alloc&) {
    return kFatal;
  }
  asg_set_cancel_to_close(dialog);
  return kDone;
}

int delete_button(HWND dialog) {
  const std::vector<std::string> names = asg_unique_selected_names();
  if (names.empty()) {
    asg_internal_error(kUnit, "asg_probe_delete_button");
    return kEmptyField;
  }
  // Records are collected and removed only after every file delete has succeeded. Freeing them
  // earlier would leave restore_acf without the values to put back and the lookups with dangling
  // pointers.
  std::vector<ASGS_PROBE_ASGN*> deleted;
  for (const std::string& name : names) {
    ASGS_PROBE_ASGN* r = asg_find_probe_asgn_for_node_name(name);
    // Selected nodes without a probe are skipped, so a mixed selection can be deleted in one go.
    if (r == nullptr) continue;
    asg_log_edits_to_acf(1, 1);
    if (!hrw_asg_delete_probe(edited(), 1, r->source, r->node.c_str(), r->probe.c_str())) {
      asg_report_not_completed(0, "delete", asg_assignment_text(kProbeVariable, r->probe.c_str()).c_str(), name.c_str());
      restore_acf();
      asg_assignment_not_completed_msg(kAcfFailed);
      return kAcfFailed;
    }
    deleted.push_back(r);
  }
  for (ASGS_PROBE_ASGN* r : deleted) remove_record(r);
  asg_set_cancel_to_close(dialog);
  asg_clear_selected_names(0);
  set_text(dialog, ASG_ID_NODE, "");
  return kDone;
}

// --- The dialog -------------------------------------------------------------------------------------------

void asg_probe_end_dialog(HWND dialog) {
  ge_set_hourglass();
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  // init() stored a null id, so a different, valid one means a names database was opened meanwhile
  // and has to be closed.
  if (id != NAM_NULL_DB_ID && id != NAM_INVALID_NAM_ID) asg_open_n_close_names_db(0);
  asg_free_probe_list();
  asg_clear_selected_names(0);
  asg_log_edits_to_acf(0, 1);
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

void fail(HWND dialog) {
  asg_out_of_memory();
  asg_probe_end_dialog(dialog);
}

// Order matters: the selection is expanded to full names, the records are loaded and sorted, and
// only then are the controls filled and matched to the selection.
void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  nam_db_id none = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(1, &none);
  std::vector<std::string> names = asg_selected_name_list();
  for (std::string& n : names) n = asg_full_name(n);
  // Both globals are copied before asg_set_selected_names and written back after it, so they keep
  // their values whatever that call does to them.
  const std::string bus = asg_bus_name, illegal = asg_illegal_bus_name;
  asg_set_selected_names(names);
  ge_strncpy(asg_bus_name, bus.c_str(), sizeof asg_bus_name);
  ge_strncpy(asg_illegal_bus_name, illegal.c_str(), sizeof asg_illegal_bus_name);
  SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
  SendDlgItemMessage(dialog, ASG_PR_NAME, CB_LIMITTEXT, 32, 0);
  asg_red_file_path(dialog);
  CheckRadioButton(dialog, ASG_PR_BY_NODE, ASG_PR_BY_PROBE, asg_probe_sort_key == kByNode ? ASG_PR_BY_NODE : ASG_PR_BY_PROBE);
  asg_free_probe_list();
  // The sort runs only if loading succeeded; either failure closes the dialog through fail().
  const bool loaded = asg_get_existing_probes() && asg_probe_sort_order_arrays();
  ge_unset_hourglass();
  if (!loaded) {
    fail(dialog);
    return;
  }
  fill(dialog, false);
  // More than one selected name together with a bus name is refused with a message, and the dialog
  // closes.
  if (names.size() > 1 && !bus.empty()) {
    asg_msg(kAsgProbeOnBus);
    asg_probe_end_dialog(dialog);
    return;
  }
  set_text(dialog, ASG_ID_NODE, names.empty() ? "" : names.size() == 1 ? names[0] : ASG_MULTIPLE_ITEMS);
  update_for_selected(dialog, false);
}

void list_selection(HWND dialog) {
  asg_clear_selected_names(0);
  const auto row = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0));
  if (row < 0) {
    set_text(dialog, ASG_ID_NODE, "");
    update_for_selected(dialog, false);
    return;
  }
  // Must be the array fill() used for the rows, or the row number would pick a different record.
  const auto& order = asg_probe_sort_key == kByNode ? asg_node_order_probes : asg_probe_order_probes;
  if (static_cast<std::size_t>(row) >= order.size()) {
    asg_internal_error(kUnit, "asg_probe_listbox");
    return;
  }
  const std::string node = order[static_cast<std::size_t>(row)]->node;
  if (!asg_selected_names(3, node.c_str(), nullptr, nullptr)) {
    fail(dialog);
    return;
  }
  set_text(dialog, ASG_ID_NODE, node);
  update_for_selected(dialog, false);
}

// Runs on each user edit of the node box: the typed text becomes the selection, and the probe box
// follows it.
void node_edited(HWND dialog) {
  if (!asg_add_typed_names(node_text(dialog))) {
    fail(dialog);
    return;
  }
  update_for_selected(dialog, false);
}

// With nodes selected, a new probe name only affects the Add button. With none selected the lookup
// runs in reverse: a known probe name brings up a node that carries it.
void probe_box(HWND dialog, int code) {
  const bool typed = code == CBN_EDITCHANGE;
  if (asg_selected_count() > 0) {
    enable_add(dialog, typed);
    return;
  }
  std::string text;
  if (typed) {
    text = probe_text(dialog);
  } else if (const LRESULT at = SendDlgItemMessage(dialog, ASG_PR_NAME, CB_GETCURSEL, 0, 0); at != CB_ERR) {
    char item[ASG_NAME_SIZE] = "";
    // Fetched from the list because the edit field still shows the old text during CBN_SELCHANGE.
    SendDlgItemMessage(dialog, ASG_PR_NAME, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item));
    text = asg_trimmed(item);
  }
  const ASGS_PROBE_ASGN* r = text.empty() ? nullptr : asg_find_probe_asgn_for_probe_name(text);
  if (r == nullptr) {
    enable_add(dialog, typed);
    return;
  }
  Guard g;
  set_text(dialog, ASG_ID_NODE, r->node);
  if (!asg_selected_names(3, r->node.c_str(), nullptr, nullptr)) {
    fail(dialog);
    return;
  }
  // While the user is typing, the text is kept so it isn't replaced under the caret; after a pick
  // it is set from the record.
  update_for_selected(dialog, typed);
}

void search_button(HWND dialog) {
  ge_set_hourglass();
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(dialog, &found);
  ge_unset_hourglass();
  // No result leaves the earlier selection as it was, which is why clearing waits until after this
  // test.
  if (found == nullptr) return;
  asg_clear_selected_names(0);
  asg_selected_names(1, nullptr, &found, nullptr);
  const std::vector<std::string> names = asg_selected_name_list();
  set_text(dialog, ASG_ID_NODE, names.size() == 1 ? names[0] : ASG_MULTIPLE_ITEMS);
  update_for_selected(dialog, false);
}

// On kFatal the dialog has already been ended through fail(), so a caller must not end it again.
int run_add_change(HWND dialog) {
  ge_set_hourglass();
  const int status = add_change(dialog);
  ge_unset_hourglass();
  if (status == kFatal) {
    fail(dialog);
  } else if (status == kDone) {
    if (!asg_probe_sort_order_arrays()) {
      fail(dialog);
      return kFatal;
    }
    // Keeps the probe text, so the same name can be added to the next node without retyping.
    fill(dialog, true);
    update_for_selected(dialog, true);
  }
  return status;
}

int run_delete(HWND dialog) {
  // Taken before the refill, which empties the list and loses its scroll position; put back last.
  const LRESULT top = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETTOPINDEX, 0, 0);
  ge_set_hourglass();
  const int status = delete_button(dialog);
  ge_unset_hourglass();
  if (status == kFatal) {
    fail(dialog);
  } else if (status == kDone) {
    if (!asg_probe_sort_order_arrays()) {
      fail(dialog);
      return kFatal;
    }
    fill(dialog, false);
    update_for_selected(dialog, false);
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  }
  return status;
}

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Enter does the pending action and closes if it succeeds: Add when enabled, otherwise Delete
// after confirmation. With ASG_MULTIPLE in the probe box neither runs, so a mixed selection just
// closes unchanged. Other failures keep the dialog open.
void enter(HWND dialog) {
  if (enabled(dialog, ASG_ID_ADD)) {
    const int status = run_add_change(dialog);
    if (status == kDone || status == kMultiple) asg_probe_end_dialog(dialog);
    return;
  }
  const bool multiple = probe_text(dialog) == ASG_MULTIPLE;
  if (enabled(dialog, ASG_ID_DELETE) && !multiple) {
    if (asg_msg(kAsgConfirmDelete) != MSG_ANSWER_OK) return;
    if (run_delete(dialog) == kDone) asg_probe_end_dialog(dialog);
    return;
  }
  if (!enabled(dialog, ASG_ID_DELETE) || multiple) asg_probe_end_dialog(dialog);
}

void command(HWND dialog, int id, int code) {
  switch (id) {
    case ASG_ID_NODE:
      if (code == EN_CHANGE && !guard) node_edited(dialog);
      return;
    case ASG_ID_LIST:
      if (code == LBN_SELCHANGE && !guard) list_selection(dialog);
      return;
    case ASG_PR_NAME:
      if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && !guard) probe_box(dialog, code);
      return;
    case ASG_PR_BY_NODE:
    case ASG_PR_BY_PROBE:
      if (code != BN_CLICKED) return;
      asg_probe_sort_key = id == ASG_PR_BY_NODE ? kByNode : kByProbe;
      // No new sort is needed because both arrays are kept sorted; the refill renumbers list_index
      // and the update then highlights the row at its new place.
      fill(dialog, true);
      update_for_selected(dialog, true);
      return;
    default: break;
  }
  // Enter and Esc arrive as IDOK and IDCANCEL with a zero code, which equals BN_CLICKED, so they
  // pass this test like real clicks.
  if (code != BN_CLICKED) return;
  switch (id) {
    case ASG_ID_SEARCH: search_button(dialog); return;
    case ASG_ID_ADD: run_add_change(dialog); return;
    case ASG_ID_DELETE: run_delete(dialog); return;
    case IDOK: enter(dialog); return;
    case IDCANCEL: asg_probe_end_dialog(dialog); return;
    default: return;
  }
}

}  // namespace

std::intptr_t asg_probe_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      // For this message a dialog procedure returns the brush itself as its result, not TRUE.
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
