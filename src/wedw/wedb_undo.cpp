// Undo: the single level that toggles.  The channel-file layer takes the
// file's last edit back (or applies it again); here the three selections of
// the document follow by the code of the last edit command.

#include <cstring>
#include <utility>

#include "wedw/wed_edit.h"

namespace {

// Moves the contents of the document's three selections, sel_id, undo_sel_id and last_edit_sel_id,
// among one another, with last_cmd choosing the moves. The selection objects stay in place and
// only their entries are copied, so a selection that is overwritten before it is read is held in a
// temporary sel_copy. wed_b_undo_edit flips undo_flag at its end, and the flag tells the next call
// which direction to take.
constexpr const char* kUnit = "wedbundo";

enum class undo_rule { none, swap, rotate, restore, separator, name };

undo_rule rule_of(int last_cmd) {
  switch (last_cmd) {
    case 1: return undo_rule::swap;
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17: return undo_rule::rotate;
    case 8:
    case 14:
    case 15: return undo_rule::restore;
    case 18: return undo_rule::separator;
    case 35:
    case 36: return undo_rule::name;
    default: return undo_rule::none;
  }
}

// target := a deep copy of source.
void assign(wed_sel_id target, wed_sel_id source) {
  // The target is emptied before the copy, so source must be a different selection: the same one
  // would be lost.
  wed_b_sel_clear_sel_list(target);
  wed_b_sel_copy_sel_list(source, target);
}

// A selection of the document's own making, freed with its entries.
struct sel_copy {
  wed_sel_id sel = wed_b_sel_create_inst();
  explicit sel_copy(wed_sel_id from) {
    if (sel != nullptr) wed_b_sel_copy_sel_list(from, sel);
  }
  ~sel_copy() {
    wed_b_sel_clear_sel_list(sel);
    if (sel != nullptr) wed_b_sel_delete_inst(sel);
  }
  sel_copy(const sel_copy&) = delete;
  sel_copy& operator=(const sel_copy&) = delete;
};

}  // namespace

int wed_b_undo_nodename_selected(wed_db_id db_id, sca_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  // Only the first name entry is used. Without one the result is 0 and nothing has changed, which
  // the rotate rule uses as its test.
  wed_sel_name* entry = db_id->undo_sel_id != nullptr ? db_id->undo_sel_id->name : nullptr;
  if (entry == nullptr) return 0;
  wed_b_sel_clear_sel_list(db_id->sel_id);
  // With orig_name "clk" and new_name "ck2", the swap leaves "ck2" and "clk" and end_char 3; a
  // second call swaps them back.
  char swap[WED_NAME_SIZE];
  std::memcpy(swap, entry->orig_name, sizeof swap);
  std::memcpy(entry->orig_name, entry->new_name, sizeof swap);
  std::memcpy(entry->new_name, swap, sizeof swap);
  entry->end_char = static_cast<int>(std::strlen(entry->new_name));
  assign(db_id->sel_id, db_id->undo_sel_id);
  assign(db_id->last_edit_sel_id, db_id->undo_sel_id);
  return 1;
}

void wed_b_undo_enter_separator(wed_db_id db_id, sca_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return;
  sel_copy old_current(db_id->sel_id);
  sel_copy old_undo(db_id->undo_sel_id);
  // With sel A, undo B and last edit A, flag 0 gives B, A and empty; the next call, with flag 1,
  // gives A, B and A again.
  if (db_id->undo_flag == 0) {
    assign(db_id->sel_id, old_undo.sel);
    assign(db_id->undo_sel_id, db_id->last_edit_sel_id);
    wed_b_sel_clear_sel_list(db_id->last_edit_sel_id);
  } else {
    assign(db_id->sel_id, old_undo.sel);
    assign(db_id->last_edit_sel_id, old_undo.sel);
    assign(db_id->undo_sel_id, old_current.sel);
  }
}

int wed_b_undo_edit(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  switch (rule_of(db_id->last_cmd)) {
    case undo_rule::swap: {
      sel_copy old_current(db_id->sel_id);
      assign(db_id->sel_id, db_id->undo_sel_id);
      assign(db_id->undo_sel_id, old_current.sel);
      break;
    }
    case undo_rule::rotate:
      if (!wed_b_undo_nodename_selected(db_id, scf_handle)) {
        sel_copy old_undo(db_id->undo_sel_id);
        assign(db_id->undo_sel_id, db_id->last_edit_sel_id);
        assign(db_id->last_edit_sel_id, old_undo.sel);
        assign(db_id->sel_id, old_undo.sel);
      }
      break;
    case undo_rule::restore:
      assign(db_id->sel_id, db_id->undo_sel_id);
      if (db_id->undo_flag == 1)
        assign(db_id->last_edit_sel_id, db_id->undo_sel_id);
      else
        wed_b_sel_clear_sel_list(db_id->last_edit_sel_id);
      break;
    case undo_rule::separator: wed_b_undo_enter_separator(db_id, scf_handle); break;
    case undo_rule::name: wed_b_undo_nodename_selected(db_id, scf_handle); break;
    case undo_rule::none: break;
  }
  // Flipped last, because the restore and separator rules read the value from before this call.
  db_id->undo_flag = db_id->undo_flag == 0 ? 1 : 0;
  return 1;
}
