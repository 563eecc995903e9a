// The Timing Requirements dialog: the per-node tpd, tsu, tco, fmax and cut
// of the TIMING_POINT section, gathered into one record per node, listed in
// the order the user chose, shown for the selected names and written back as
// the differences between what was shown and what was entered.  A refused
// addition puts back what was deleted for that node, and the failure names
// the node and the assignment.

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <strings.h>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "asgw/asg_timing.h"
#include "genlib/ge_name.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_values.h"

namespace {

constexpr const char* kUnit = "asgtmspc";

// The four values in the order tpd, tsu, tco, fmax.
constexpr int kVariables[4] = {38, 40, 39, 41};
// These tables run in parallel with value[] and source[] of a record, so index 0 is tpd in all of
// them. value_cmp, kValidationOrder and Plan use the same index. A reordering has to be made in
// every one of them at once.
constexpr int kFields[4] = {ASG_TM_TPD, ASG_TM_TSU, ASG_TM_TCO, ASG_TM_FMAX};
constexpr int kUnits[4] = {4, 4, 4, 6};
constexpr const char* kLabels[4] = {"tpd= ", "tsu= ", "tco= ", "fmax= "};
constexpr int kCutVariable = 42;
// Validation runs tpd, tco, tsu, fmax.
constexpr int kValidationOrder[4] = {0, 2, 1, 3};

// The values are bits: kReplace is kAdd and kDelete together (1 | 2 = 3). write_name tests each
// bit by itself, so a replacement passes through both its delete loop and its add loop.
enum Change { kSame = 0, kAdd = 1, kDelete = 2, kReplace = 3 };
enum Outcome { kDone, kNothingChanged, kFailed, kOutOfMemory };
// Whether the last Add/Change wrote for at least one name.
bool wrote_any = false;

// The records own the data, while node_order and key_order hold plain pointers into them. The
// pointers are filled in by asg_sort_timing_specs, so a newly pushed record can't be found by name
// until the next sort.
asg_time_spec_model model;
int asg_time_spec_sort_key = ASG_TS_KEY_NODE;  // kept for the whole run

// What the dialog currently stands for. The cut state follows each click, but the four texts are
// copied from the edit fields only when read_and_validate runs.
asg_time_spec_rec asg_time_spec;
// Snapshot taken at the end of show_selected. add_change compares asg_time_spec with it to find
// out what the user changed.
asg_time_spec_rec asg_original_time_spec;
// True while the code itself sets a control, so that command doesn't take the resulting
// notification for typing.
bool guard = false;

// Gives the table index 0 to 3 for a variable, or -1 for anything else. The cut variable also
// yields -1, so callers must test for it separately.
int value_index(int variable) {
  for (int i = 0; i < 4; ++i)
    if (kVariables[i] == variable) return i;
  return -1;
}

// --- Comparisons ---------------------------------------------------------------------------

int node_cmp(const void* a, const void* b) {
  // asg_find_time_spec searches with the same ge_lexicmp, so the two must stay in step or its
  // binary search will miss records.
  return ge_lexicmp(static_cast<const asg_time_spec_rec*>(a)->node.c_str(),
                    static_cast<const asg_time_spec_rec*>(b)->node.c_str());
}

template <int Index>
int value_cmp(const void* a, const void* b) {
  const auto* x = static_cast<const asg_time_spec_rec*>(a);
  const auto* y = static_cast<const asg_time_spec_rec*>(b);
  const std::string& u = x->value[Index];
  const std::string& v = y->value[Index];
  // Nodes without this value go to the end: with u empty and v "10ns" the result is 1. Equal
  // values, and two empty ones, fall through to the node name, which keeps the order definite.
  if (u.empty() != v.empty()) return u.empty() ? 1 : -1;
  if (!u.empty())
    if (const int c = ge_lexicmp(u.c_str(), v.c_str()); c != 0) return c;
  return node_cmp(a, b);
}

// Ranks on (1) first, off (0) second and every other state last, since the raw numbers would put
// off before on.
int cut_rank(int state) { return state == 1 ? 0 : state == 0 ? 1 : 2; }

int cut_cmp(const void* a, const void* b) {
  const int c = cut_rank(static_cast<const asg_time_spec_rec*>(a)->cut_state) -
                cut_rank(static_cast<const asg_time_spec_rec*>(b)->cut_state);
  return c != 0 ? c : node_cmp(a, b);
}

ge_compare_func compare_of(int key) {
  switch (key) {
    case ASG_TS_KEY_NODE: return node_cmp;
    case ASG_TS_KEY_TPD: return value_cmp<0>;
    case ASG_TS_KEY_TSU: return value_cmp<1>;
    case ASG_TS_KEY_TCO: return value_cmp<2>;
    case ASG_TS_KEY_FMAX: return value_cmp<3>;
    case ASG_TS_KEY_CUT: return cut_cmp;
    // An unknown key is reported, and the list is then ordered by node so that the sort still has
    // a comparison to call.
    default: asg_internal_error(kUnit, "asg_sort_timing_specs"); return node_cmp;
  }
}

}  // namespace

// --- The model ---------------------------------------------------------------------------------

asg_time_spec_model& asg_time_specs() { return model; }
int asg_time_spec_key() { return asg_time_spec_sort_key; }
void asg_set_time_spec_key(int key) { asg_time_spec_sort_key = key; }

void asg_free_time_spec_list() {
  model.records.clear();
  model.node_order.clear();
  model.key_order.clear();
}

// Rebuilds the model from the assignments of one hierarchy node. It returns 0 only when memory
// runs out, and the records gathered up to then stay in the model until the next
// asg_free_time_spec_list.
int asg_get_all_existing_tm_specs(hrw_hnode_id hnode) {
  asg_free_time_spec_list();
  try {
    // The hash buckets serve this load only. They find the record of a node while assignments
    // arrive in any order, before there is a sorted array to search.
    std::vector<std::vector<asg_time_spec_rec*>> buckets(997);
    acf_assignment_info key{};
    key.file_types = ACF_FILE_ACF;
    key.section_type = 5;
    for (const void* r = acf_get_next_assignment(hnode, &key); r != nullptr; r = acf_get_next_assignment(hnode, &key)) {
      acf_assignment_info a{};
      acf_get_record_info(r, &a);
      if (a.node_name == nullptr || a.node_name[0] == '\0') continue;
      const int variable = static_cast<int>(a.variable);
      const int index = value_index(variable);
      // Assignments in the section that are neither one of the four values nor the cut are passed
      // over, and they create no record.
      if (index < 0 && variable != kCutVariable) continue;
      auto& chain = buckets[static_cast<std::size_t>(ge_get_hash_index(a.node_name, 997))];
      asg_time_spec_rec* rec = nullptr;
      for (asg_time_spec_rec* c : chain)
        if (strcasecmp(c->node.c_str(), a.node_name) == 0) rec = c;
      if (rec == nullptr) {
        // Each record is allocated separately, so the pointers kept in the buckets and in the
        // order arrays stay valid when the vector grows.
        model.records.push_back(std::make_unique<asg_time_spec_rec>());
        rec = model.records.back().get();
        rec->node = std::string(a.node_name).substr(0, 1024);
        chain.push_back(rec);
      }
      const std::string value = std::string(a.value != nullptr ? a.value : "").substr(0, 32);
      if (index >= 0) {
        // If a node has the same variable twice, the one read later overwrites the earlier text
        // and source.
        rec->value[index] = value;
        // The source is kept because write_name must hand it back to delete this assignment, and
        // again to restore it after a failure.
        rec->source[index] = static_cast<int>(a.source);
        continue;
      }
      rec->cut_value = value;
      rec->cut_source = static_cast<int>(a.source);
      const int type = hrw_string_to_value_type(value.c_str());
      // Value type 2 means on and 3 means off, the same pairing cut_text uses in the other
      // direction. Any other text is kept in cut_value but leaves cut_state as the record was
      // constructed.
      if (hrw_is_equivalent_value_type(type, 2)) rec->cut_state = 1;
      else if (hrw_is_equivalent_value_type(type, 3)) rec->cut_state = 0;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Must run after the records or the sort key change and before the list is filled or a name is
// looked up. It rebuilds both arrays from the records and returns 0 when memory runs out.
int asg_sort_timing_specs() {
  try {
    model.node_order.clear();
    model.key_order.clear();
    if (model.records.empty()) return 1;
    for (const auto& r : model.records) model.node_order.push_back(r.get());
    // node_order is sorted by name whatever key is chosen, because asg_find_time_spec searches it.
    // key_order is filled only for the other keys and stays empty when sorting by node.
    const bool by_node = asg_time_spec_sort_key == ASG_TS_KEY_NODE;
    if (!by_node) model.key_order = model.node_order;
    std::vector<asg_time_spec_rec*>& keyed = by_node ? model.node_order : model.key_order;
    ge_sort(reinterpret_cast<void**>(keyed.data()), static_cast<int>(keyed.size()), compare_of(asg_time_spec_sort_key));
    if (!by_node)
      ge_sort(reinterpret_cast<void**>(model.node_order.data()), static_cast<int>(model.node_order.size()), node_cmp);
    // sort_position is the row in the displayed order, not the place in node_order. With tpd as
    // key, node "a" without a tpd may be first in node_order and yet last in the list.
    for (std::size_t i = 0; i < keyed.size(); ++i) keyed[i]->sort_position = static_cast<int>(i);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

const std::vector<asg_time_spec_rec*>& asg_get_sort_order_array() {
  // Changing the key alone switches the array returned here but doesn't fill it, so
  // asg_sort_timing_specs has to follow every change of key.
  return asg_time_spec_sort_key == ASG_TS_KEY_NODE ? model.node_order : model.key_order;
}

// Binary search by node name. The result is null when the name has no record or when the model is
// empty, as high then starts at -1.
asg_time_spec_rec* asg_find_time_spec(const char* name) {
  int low = 0, high = static_cast<int>(model.node_order.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = ge_lexicmp(model.node_order[static_cast<std::size_t>(middle)]->node.c_str(), name);
    if (c == 0) return model.node_order[static_cast<std::size_t>(middle)];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}

int asg_find_node_name_index(const char* name) {
  const asg_time_spec_rec* r = asg_find_time_spec(name);
  // The row of the name in the list as currently sorted, or -1 if it has no requirements.
  return r != nullptr ? r->sort_position : -1;
}

// Builds one list row. With display name n1, tpd 10ns and cut on, it reads "n1 > tpd= 10ns;
// cut=on". Values that aren't set are left out, as is a cut whose state is neither 0 nor 1, and
// the row is cut at 1203 characters.
std::string asg_time_spec_line(const asg_time_spec_rec& r) {
  std::string line = std::string(asg_find_display_node_name(r.node.c_str())) + " > ";
  std::string parts;
  auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : "; ") + part; };
  for (int i = 0; i < 4; ++i)
    if (!r.value[i].empty()) add(kLabels[i] + r.value[i]);
  if (r.cut_state == 1) add("cut=on");
  if (r.cut_state == 0) add("cut=off");
  return (line + parts).substr(0, 1203);
}

namespace {

// --- Controls --------------------------------------------------------------------------------

hrw_hnode_id edited() { return asg_edited_node(); }

void fill_list(HWND dialog) {
  // Redrawing is off while the rows are replaced, so that the list isn't repainted for each one.
  // It must be turned on again before the InvalidateRect below can show the result.
  SendDlgItemMessage(dialog, ASG_ID_LIST, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  std::size_t longest = 0;
  for (const asg_time_spec_rec* r : asg_get_sort_order_array()) {
    const std::string line = asg_time_spec_line(*r);
    longest = std::max(longest, line.size());
    // Row numbers have to match the sort order array: update_for_one selects by sort_position and
    // list_selection uses the row as an index. A list box that sorted its own strings would break
    // both.
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendDlgItemMessage(dialog, ASG_ID_LIST, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, ASG_ID_LIST), nullptr, TRUE);
  ge_dlg_add_listbox_hscroll(dialog, ASG_ID_LIST, static_cast<int>(longest));
}

void set_field(HWND dialog, int id, const std::string& text) {
  guard = true;
  // SetDlgItemText makes an edit control send EN_CHANGE before it returns. Without the guard,
  // setting the node field would run node_edited and replace the selection.
  SetDlgItemText(dialog, id, text.c_str());
  guard = false;
}

// Add/Change needs a node name and at least one requirement, either a non-blank field or a cut
// that is on or off. Clearing the last field therefore disables the button, a case that ok handles
// as a deletion.
void enable_add(HWND dialog) {
  bool any = asg_time_spec.cut_state != 2;
  for (int field : kFields) any = any || !asg_trimmed(asg_get_text(dialog, field, 33)).empty();
  const bool named = !asg_trimmed(asg_get_text(dialog, ASG_ID_NODE)).empty();
  asg_set_button_enable(dialog, ASG_ID_ADD, named && any);
}

bool add_enabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, ASG_ID_ADD)) != 0; }
bool delete_enabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, ASG_ID_DELETE)) != 0; }

void update_for_one(HWND dialog, const std::vector<std::string>& names, bool* any_record) {
  // Handles no name as well as one name. Without a record the fields start from a default record
  // and no row is selected.
  asg_time_spec_rec* r = names.size() == 1 ? asg_find_time_spec(names[0].c_str()) : nullptr;
  asg_time_spec = asg_time_spec_rec{};
  *any_record = r != nullptr;
  if (r != nullptr) {
    asg_time_spec = *r;
    // LB_SETCURSEL doesn't send LBN_SELCHANGE, so selecting the row here doesn't lead back into
    // list_selection.
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(r->sort_position), 0);
  } else {
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void update_for_several(HWND dialog, const std::vector<std::string>& names, bool* any_record) {
  // The first name is the yardstick for the others; the caller guarantees at least two names.
  const asg_time_spec_rec* first = asg_find_time_spec(names[0].c_str());
  asg_time_spec = first != nullptr ? *first : asg_time_spec_rec{};
  std::array<bool, 4> common{true, true, true, true};
  bool cut_common = true;
  *any_record = false;
  const asg_time_spec_rec none;
  for (const std::string& name : names) {
    const asg_time_spec_rec* r = asg_find_time_spec(name.c_str());
    if (r != nullptr) *any_record = true;
    // A name without a record counts as having no values. If A has tpd 10ns and B has no record,
    // tpd isn't common and the field shows ASG_MULTIPLE.
    const asg_time_spec_rec& v = r != nullptr ? *r : none;
    for (int i = 0; i < 4; ++i) common[i] = common[i] && asg_equal_nocase(v.value[i], asg_time_spec.value[i]);
    cut_common = cut_common && v.cut_state == asg_time_spec.cut_state;
  }
  for (int i = 0; i < 4; ++i)
    if (!common[i]) asg_time_spec.value[i] = ASG_MULTIPLE;
  if (!cut_common) asg_time_spec.cut_state = 2;
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void show_selected(HWND dialog) {
  const std::vector<std::string> names = asg_selected_name_list();
  bool any_record = false;
  if (names.size() <= 1) update_for_one(dialog, names, &any_record);
  else update_for_several(dialog, names, &any_record);
  asg_set_add_caption(dialog, any_record);
  asg_set_button_enable(dialog, ASG_ID_DELETE, any_record);
  for (int i = 0; i < 4; ++i) set_field(dialog, kFields[i], asg_time_spec.value[i]);
  guard = true;
  // The cut states are the button check states of Windows: 0 unchecked, 1 checked, 2
  // indeterminate. That is why they pass to and from the check box without conversion.
  CheckDlgButton(dialog, ASG_TM_CUT, static_cast<UINT>(asg_time_spec.cut_state));
  guard = false;
  enable_add(dialog);
  // Taken last, so that it holds exactly what was put on the screen, ASG_MULTIPLE included.
  asg_original_time_spec = asg_time_spec;
}

// --- Add/Change and Delete ------------------------------------------------------------------------

Change change_of(const std::string& now, const std::string& before) {
  // A field still showing ASG_MULTIPLE was not touched, so every name keeps its own value. Typing
  // 12ns over it gives kReplace, and clearing it gives kDelete.
  if (now == ASG_MULTIPLE || asg_equal_nocase(now, before)) return kSame;
  if (before.empty()) return kAdd;
  if (now.empty()) return kDelete;
  return kReplace;
}

Change cut_change(int now, int before, std::size_t names) {
  if (now == before) return kSame;
  // For one name, state 2 means there was no on or off to replace. For several it may also mean
  // that they differ: with A on and B unset, choosing off gives kReplace, so A's old cut is
  // deleted and off is added to both.
  if (before == 2 && names == 1) return kAdd;
  if (now == 2) return kDelete;
  return kReplace;
}

std::string cut_text(int state) {
  // For any state but 0 and 1 the text stays empty, which write_name takes as nothing to add and
  // apply_to_model as a value to clear.
  char text[33] = "";
  if (state == 0) hrw_acf_get_value_string(3, text, sizeof text);
  if (state == 1) hrw_acf_get_value_string(2, text, sizeof text);
  return text;
}

// One plan serves all selected names. What is deleted still depends on each name, because
// write_name takes the old texts from that name's record.
struct Plan {
  std::array<Change, 5> change{};  // tpd, tsu, tco, fmax, cut
  std::array<std::string, 5> text;  // the new texts
};

int variable_of(int k) { return k < 4 ? kVariables[k] : kCutVariable; }

// The requirements of one name deleted (old texts) and added (new texts);
// false after a failure, with what was deleted for the name put back.
bool write_name(const std::string& name, const asg_time_spec_rec* rec, const Plan& plan) {
  struct Deleted {
    int variable, source;
    std::string text;
  };
  std::vector<Deleted> deleted;
  // Deletions come before additions. A name without a record has nothing to delete, so the loop
  // doesn't start and a replacement becomes a plain addition.
  for (int k = 0; k < 5 && rec != nullptr; ++k) {
    const std::string& old = k < 4 ? rec->value[k] : rec->cut_value;
    const int source = k < 4 ? rec->source[k] : rec->cut_source;
    if ((plan.change[k] & kDelete) == 0 || old.empty()) continue;
    // Called before each write in section 5; end_dialog makes the matching call with 0.
    asg_log_edits_to_acf(1, 5);
    // The deletion names the old text and its recorded source, not the text on the screen, which
    // may be a new one or ASG_MULTIPLE.
    if (!hrw_asg_delete_timing(edited(), 1, source, name.c_str(), variable_of(k), old.c_str())) {
      asg_report_not_completed(0, "delete", asg_assignment_text(variable_of(k), old.c_str()).c_str(), name.c_str());
      for (const Deleted& d : deleted) hrw_asg_add_timing(edited(), 1, d.source, name.c_str(), d.variable, d.text.c_str());
      return false;
    }
    // Noted only after the deletion has succeeded, so a restore never adds something that was
    // still in place.
    deleted.push_back({variable_of(k), source, old});
  }
  for (int k = 0; k < 5; ++k) {
    if ((plan.change[k] & kAdd) == 0 || plan.text[k].empty()) continue;
    asg_log_edits_to_acf(1, 5);
    // New assignments get source 1, and apply_to_model records the same number so that a later
    // deletion can match them.
    if (hrw_asg_add_timing(edited(), 1, 1, name.c_str(), variable_of(k), plan.text[k].c_str())) continue;
    asg_report_not_completed(0, "add", asg_assignment_text(variable_of(k), plan.text[k].c_str()).c_str(), name.c_str());
    for (const Deleted& d : deleted) hrw_asg_add_timing(edited(), 1, d.source, name.c_str(), d.variable, d.text.c_str());
    return false;
  }
  return true;
}

// The model after a name's requirements were written.
void apply_to_model(const std::string& name, const Plan& plan) {
  // Works from the lookup array built by the last sort; run_add_change sorts again through refresh
  // once the model has been updated.
  asg_time_spec_rec* rec = asg_find_time_spec(name.c_str());
  if (rec == nullptr) {
    bool added = false;
    // A name without a record gets one only if something was really added. Clearing a field for
    // several names must not create empty records for those that had none.
    for (int k = 0; k < 5; ++k) added = added || ((plan.change[k] & kAdd) != 0 && !plan.text[k].empty());
    if (!added) return;
    model.records.push_back(std::make_unique<asg_time_spec_rec>());
    rec = model.records.back().get();
    rec->node = name;
  }
  for (int k = 0; k < 5; ++k) {
    if (plan.change[k] == kSame) continue;
    if (k < 4) {
      // For a deletion the planned text is empty, so the same assignment clears the value.
      rec->value[k] = plan.text[k];
      rec->source[k] = 1;
    } else {
      rec->cut_value = plan.text[4];
      rec->cut_state = asg_time_spec.cut_state;
      rec->cut_source = 1;
    }
  }
  const bool empty = rec->value[0].empty() && rec->value[1].empty() && rec->value[2].empty() &&
                     rec->value[3].empty() && rec->cut_value.empty();
  if (!empty) return;
  model.records.erase(std::remove_if(model.records.begin(), model.records.end(),
                                     [rec](const std::unique_ptr<asg_time_spec_rec>& p) { return p.get() == rec; }),
                      model.records.end());
}

bool read_and_validate(HWND dialog) {
  // Stops at the first bad field, then focuses it and selects its text for retyping. Fields
  // checked earlier are already in asg_time_spec by then, but the snapshot is untouched, so the
  // next attempt compares correctly.
  for (int k : kValidationOrder) {
    char text[40] = "";
    if (asg_validate_edit_field(dialog, kFields[k], kUnits[k], text, 33) != 0) {
      asg_msg(kAsgBadTime, text);
      HWND field = GetDlgItem(dialog, kFields[k]);
      SetFocus(field);
      SendMessage(field, EM_SETSEL, 0, -1);
      return false;
    }
    asg_time_spec.value[k] = text;
  }
  return true;
}

Outcome add_change(HWND dialog) {
  if (asg_trimmed(asg_get_text(dialog, ASG_ID_NODE)).empty()) {
    asg_msg(kAsgFieldEmpty, "node name");
    return kFailed;
  }
  if (asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    return kFailed;
  }
  if (!read_and_validate(dialog)) return kFailed;
  // Duplicates are removed because a second pass over the same name would delete and add its
  // requirements again.
  const std::vector<std::string> names = asg_unique_selected_names();
  Plan plan;
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    plan.change[k] = change_of(asg_time_spec.value[k], asg_original_time_spec.value[k]);
    plan.text[k] = asg_time_spec.value[k];
    any = any || plan.change[k] != kSame;
  }
  plan.change[4] = cut_change(asg_time_spec.cut_state, asg_original_time_spec.cut_state, names.size());
  plan.text[4] = cut_text(asg_time_spec.cut_state);
  any = any || plan.change[4] != kSame;
  if (!any) return kNothingChanged;
  std::vector<std::string> written;
  Outcome outcome = kDone;
  // Stays false on the early return after a memory failure below and is set again only once the
  // model has caught up.
  wrote_any = false;
  for (const std::string& name : names) {
    const int db = asg_update_names_db(name.c_str());
    if (db == 2) {
      outcome = kOutOfMemory;
      break;
    }
    // The first failure ends the run. With names A, B and C and B refused, A stays written and is
    // applied to the model below, C isn't tried, and the outcome is kFailed with wrote_any true.
    if (db != 1 || !write_name(name, asg_find_time_spec(name.c_str()), plan)) {
      outcome = kFailed;
      break;
    }
    written.push_back(name);
  }
  try {
    for (const std::string& name : written) apply_to_model(name, plan);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  wrote_any = !written.empty();
  if (wrote_any) asg_set_cancel_to_close(dialog);
  if (outcome == kFailed) asg_assignment_not_completed_msg(0);
  return outcome;
}

Outcome delete_button(HWND dialog) {
  const std::vector<std::string> names = asg_unique_selected_names();
  std::vector<std::string> deleted;
  Outcome outcome = kDone;
  for (const std::string& name : names) {
    const asg_time_spec_rec* rec = asg_find_time_spec(name.c_str());
    if (rec == nullptr) continue;
    Plan plan;
    // All five kinds are marked for deletion with empty texts. The add bit is clear, so the second
    // loop of write_name does nothing.
    plan.change.fill(kDelete);
    if (!write_name(name, rec, plan)) {
      outcome = kFailed;
      break;
    }
    deleted.push_back(name);
  }
  for (const std::string& name : deleted) {
    const asg_time_spec_rec* rec = asg_find_time_spec(name.c_str());
    model.records.erase(std::remove_if(model.records.begin(), model.records.end(),
                                       [rec](const std::unique_ptr<asg_time_spec_rec>& p) { return p.get() == rec; }),
                        model.records.end());
  }
  if (!deleted.empty()) asg_set_cancel_to_close(dialog);
  // After a failure the selected names and the node field stay as they were, so the user still
  // sees what was being deleted.
  if (outcome == kFailed) return kFailed;
  asg_clear_selected_names(0);
  set_field(dialog, ASG_ID_NODE, "");
  return kDone;
}

// True when at least one selected name has a record and none of them has a cut text. A single cut
// is enough to answer false.
bool selected_have_assignments_but_no_cut() {
  bool any = false;
  for (const std::string& name : asg_selected_name_list()) {
    const asg_time_spec_rec* rec = asg_find_time_spec(name.c_str());
    if (rec == nullptr) continue;
    any = true;
    if (!rec->cut_value.empty()) return false;
  }
  return any;
}

// --- The dialog -----------------------------------------------------------------------------------------

void end_dialog(HWND dialog) {
  ge_set_hourglass();
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  // The first argument 0 reads the id that init reset to null, so the names database is dealt with
  // only if one was opened during the dialog.
  if (id != NAM_NULL_DB_ID && id != NAM_INVALID_NAM_ID) asg_open_n_close_names_db(0);
  // The model is empty from here on. Callers that end the dialog after an error return at once
  // instead of using the records.
  asg_free_time_spec_list();
  asg_clear_selected_names(0);
  asg_log_edits_to_acf(0, 5);
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

void refresh(HWND dialog) {
  // Sorting comes first: filling the list needs the displayed order, and showing the selection
  // needs the name lookup and the row numbers.
  if (!asg_sort_timing_specs()) {
    asg_out_of_memory();
    end_dialog(dialog);
    return;
  }
  fill_list(dialog);
  show_selected(dialog);
}

void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  nam_db_id none = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(1, &none);
  std::vector<std::string> names = asg_selected_name_list();
  for (std::string& n : names) n = asg_full_name(n);
  // Both bus names are copied before asg_set_selected_names and put back after it, so the node
  // text below and the bus check in add_change see the values the dialog was opened with.
  const std::string bus = asg_bus_name;
  const std::string illegal = asg_illegal_bus_name;
  asg_set_selected_names(names);
  ge_strncpy(asg_bus_name, bus.c_str(), sizeof asg_bus_name);
  ge_strncpy(asg_illegal_bus_name, illegal.c_str(), sizeof asg_illegal_bus_name);
  SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
  // 32 characters plus the terminator fit the 33 passed as size when the fields are read, and
  // match the length at which loaded values are cut.
  for (int field : kFields) SendDlgItemMessage(dialog, field, EM_LIMITTEXT, 32, 0);
  asg_red_file_path(dialog);
  const bool loaded = asg_get_all_existing_tm_specs(edited()) && asg_sort_timing_specs();
  ge_unset_hourglass();
  if (!loaded) {
    asg_out_of_memory();
    end_dialog(dialog);
    return;
  }
  // Nothing selected gives an empty field and one name gives itself. Several give the bus name if
  // there is one, otherwise ASG_MULTIPLE_ITEMS.
  const std::string text = names.empty() ? "" : names.size() == 1 ? names[0] : bus.empty() ? ASG_MULTIPLE_ITEMS : bus;
  set_field(dialog, ASG_ID_NODE, text);
  // The sort key is the offset of its radio button from ASG_TM_SORT_NODE, and command reverses
  // this. The button ids must therefore be consecutive and in the order of the ASG_TS_KEY values.
  CheckRadioButton(dialog, ASG_TM_SORT_NODE, ASG_TM_SORT_CUT, ASG_TM_SORT_NODE + asg_time_spec_sort_key);
  fill_list(dialog);
  show_selected(dialog);
}

void list_selection(HWND dialog) {
  asg_clear_selected_names(0);
  const LRESULT row = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0);
  const auto& order = asg_get_sort_order_array();
  // LB_GETCURSEL gives -1 when no row is selected. The node field is then emptied along with the
  // selection.
  if (row < 0 || static_cast<std::size_t>(row) >= order.size()) {
    set_field(dialog, ASG_ID_NODE, "");
  } else {
    const std::string name = order[static_cast<std::size_t>(row)]->node;
    if (!asg_selected_names(3, name.c_str(), nullptr, nullptr)) {
      asg_out_of_memory();
      end_dialog(dialog);
      return;
    }
    set_field(dialog, ASG_ID_NODE, name);
  }
  show_selected(dialog);
}

void node_edited(HWND dialog) {
  if (!asg_add_typed_names(asg_get_text(dialog, ASG_ID_NODE))) {
    asg_out_of_memory();
    end_dialog(dialog);
    return;
  }
  show_selected(dialog);
}

void search(HWND dialog) {
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(dialog, &found);
  // Leaving the search without a result keeps the current selection and fields.
  if (found == nullptr) return;
  asg_clear_selected_names(0);
  asg_selected_names(1, nullptr, &found, nullptr);
  const std::vector<std::string> names = asg_selected_name_list();
  set_field(dialog, ASG_ID_NODE, names.size() == 1 ? names[0] : ASG_MULTIPLE_ITEMS);
  show_selected(dialog);
}

// Runs Add/Change; true when the dialog may end (for OK).
bool run_add_change(HWND dialog, bool from_ok) {
  ge_set_hourglass();
  wrote_any = false;
  const Outcome outcome = add_change(dialog);
  ge_unset_hourglass();
  if (outcome == kOutOfMemory) {
    asg_out_of_memory();
    end_dialog(dialog);
    return false;
  }
  // The message is for the Add/Change button only. With OK, an unchanged dialog simply closes.
  if (outcome == kNothingChanged && !from_ok) asg_msg(kAsgNothingChanged);
  // A failure that wrote nothing skips the refresh, which would replace the user's entries with
  // the stored values. After a partial success the list has to show the names that were written.
  if (outcome == kDone || (outcome == kFailed && wrote_any)) refresh(dialog);
  return outcome == kDone || outcome == kNothingChanged;
}

bool run_delete(HWND dialog) {
  // Refilling the list resets its scrolling, so the top row is read before the deletion and set
  // again after the refresh.
  const LRESULT top = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETTOPINDEX, 0, 0);
  ge_set_hourglass();
  const Outcome outcome = delete_button(dialog);
  ge_unset_hourglass();
  refresh(dialog);
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  return outcome == kDone;
}

// OK first does what Add/Change would do, and the dialog stays open if that fails.
void ok(HWND dialog) {
  if (add_enabled(dialog)) {
    if (run_add_change(dialog, true)) end_dialog(dialog);
    return;
  }
  // Add is disabled while Delete is enabled when the selection has requirements but the fields are
  // blank and the cut is indeterminate. That is taken as a wish to delete them, and the user is
  // asked first. If a selected name has a cut, the dialog closes without deleting.
  if (delete_enabled(dialog) && selected_have_assignments_but_no_cut()) {
    if (asg_msg(kAsgConfirmDelete) != MSG_ANSWER_OK) return;
    if (run_delete(dialog)) end_dialog(dialog);
    return;
  }
  end_dialog(dialog);
}

void command(HWND dialog, int id, int code) {
  if (id == ASG_ID_NODE && code == EN_CHANGE) {
    if (!guard) node_edited(dialog);
    return;
  }
  for (int field : kFields)
    if (id == field && code == EN_CHANGE && !guard) enable_add(dialog);
  if (id == ASG_ID_LIST && code == LBN_SELCHANGE) {
    list_selection(dialog);
    return;
  }
  if (id >= ASG_TM_SORT_NODE && id <= ASG_TM_SORT_CUT && code == BN_CLICKED) {
    asg_time_spec_sort_key = id - ASG_TM_SORT_NODE;
    refresh(dialog);
    return;
  }
  // Everything below is a button, so other notifications stop here, including the EN_CHANGE of the
  // value fields handled above.
  if (code != BN_CLICKED) return;
  switch (id) {
    case ASG_TM_CUT:
      if (guard) return;
      // Kept up to date on each click because enable_add and the change plan read the state from
      // asg_time_spec, not from the check box.
      asg_time_spec.cut_state = static_cast<int>(IsDlgButtonChecked(dialog, ASG_TM_CUT));
      enable_add(dialog);
      return;
    case ASG_ID_SEARCH: search(dialog); return;
    case ASG_ID_ADD: run_add_change(dialog, false); return;
    case ASG_ID_DELETE: run_delete(dialog); return;
    case IDOK: ok(dialog); return;
    // Closes by the same steps as a finished OK; nothing on this path takes back requirements
    // already written by Add/Change or Delete.
    case IDCANCEL: end_dialog(dialog); return;
    default: return;
  }
}

}  // namespace

std::intptr_t asg_timing_specs_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      // For this message Windows takes the dialog procedure's return value itself as the
      // background brush, so the result is passed through instead of TRUE.
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
