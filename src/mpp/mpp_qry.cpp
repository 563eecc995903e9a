// The user's side of ignoring assignments: the yes/no question whether to
// relax the assignments, the MPP_IGNORE_BOX dialog whose check boxes choose
// what to ignore (pins, buried locations, chips, cliques, the reserve),
// whether chips may be added or made automatic and whether logic cells are
// inserted normally, and the MPP_EDIT_PIN dialog in which single pins or
// buried cells are marked for a logic cell inserted next to them or for
// ignoring their location.  Without a visible main window (batch mode)
// nothing is asked and nothing changes.

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "acf/acf.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hlpw/hlp.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

// Starts each question as 1 when both reserves are already zero, which disables the reserve box;
// otherwise a click on that box sets it. When the answer is accepted, a nonzero value clears both
// reserves in mpp_chips_avail.
int mpp_ignore_headroom = 0;
// Reset at the start of each question. It is set when a saved mark differs from the stored one or
// the normal insertion option changes, and it makes the question return 1 even if no ignore flag
// moved.
int mpp_user_edited_pin = 0;
char mpp_local_message[256] = "";
char mpp_local_help_string[256] = "";
// Cell numbers in name order, in slots 1 to mpp_cell_count; slot 0 is unused. Built when the
// edit-pin list is filled and needed until its marks are saved, because it ties each list line to
// its cell.
int* mpp_sorted_cell = nullptr;

namespace {

constexpr const char* kUnit = "mppqryw";
constexpr int kInsertOptionRow = 38;
constexpr int kLogicOptions = 10;
constexpr int kInsertVariable = 271;
constexpr std::size_t kTextSize = 1025;

// --- Control ids --------------------------------------------------------------------------

enum : int {
  kMakeAuto = 100,
  kIgnoreBuried = 102,
  kIgnoreChips = 103,
  kIgnoreCliques = 104,
  kHelp = 105,
  kMessage = 107,
  kIgnoreReserve = 108,
  kAddChips = 110,
  kIgnorePins = 112,
  kEditPins = 114,
  kNormalInsert = 115,
  kMinimalPins = 116,
  kPinList = 117,
  kIgnoreColumn = 118,
  kInsertColumn = 119
};

// Gate for every question and dialog here: without a visible main window the callers return their
// "nothing changed" answer.
bool main_window_visible() {
  return mpp_mdi_frame_window != nullptr && IsWindowVisible(mpp_mdi_frame_window);
}

bool lcell_family() {
  const int f = mpp_family_code();
  return f == 1 || f == 2 || f == 6 || f == 10 || f == 11 || f == 15 || f == 16;
}

bool reserves_ignored() { return mpp_chips_avail.headroom == 0 && mpp_chips_avail.pin_headroom == 0; }

// Pauses the compile timer while a question or dialog is up.  The edit-pin
// dialog opens from the ignore dialog: only the outermost pause counts, so
// the time before the pause is not added twice.
int pause_depth = 0;
// Scope guard, so that each return path resumes the timer. With nested dialogs the depth goes 0,
// 1, 2, 1, 0, and cmp_pause_timer is called only on the first and the last step.
struct paused_timer {
  paused_timer() {
    if (pause_depth++ == 0) cmp_pause_timer(1);
  }
  ~paused_timer() {
    if (--pause_depth == 0) cmp_pause_timer(0);
  }
};

// --- The ignore dialog ----------------------------------------------------------------------

// The variable a check box of the ignore dialog keeps its state in.
int* box_variable(int box) {
  // A null result also tells the dialog procedure that an id is no stored check box. kNormalInsert
  // is among these: it has no variable and is read only when the dialog closes with OK.
  switch (box) {
    case kIgnorePins:
      return &mpp_ignore_assign.pins;
    case kMinimalPins:
      return &mpp_ignore_assign.minimal_pins;
    case kIgnoreBuried:
      return &mpp_ignore_assign.buried;
    case kIgnoreChips:
      return &mpp_ignore_assign.chips;
    case kIgnoreCliques:
      return &mpp_ignore_assign.cliques;
    case kIgnoreReserve:
      return &mpp_ignore_headroom;
    case kAddChips:
      return &mpp_ok_to_add_chips;
    case kMakeAuto:
      return &mpp_make_chips_auto;
    default:
      return nullptr;
  }
}

bool checked(HWND dialog, int box) { return IsDlgButtonChecked(dialog, box) == BST_CHECKED; }

// Sets a coupled box, when it is enabled, and stores its state.
void couple(HWND dialog, int box, bool on) {
  // A disabled box keeps its state, so an assignment kind that is absent or already ignored is not
  // touched. CheckDlgButton sends no click to the dialog, so the variable has to be stored here,
  // and one coupling does not set off another.
  if (!IsWindowEnabled(GetDlgItem(dialog, box)) || checked(dialog, box) == on) return;
  CheckDlgButton(dialog, box, on ? BST_CHECKED : BST_UNCHECKED);
  if (int* variable = box_variable(box)) *variable = on ? 1 : 0;
}

// Keeps a chain among the enabled boxes: chips implies pins, pins implies minimal pins, minimal
// pins implies buried. Setting a box sets those it implies; clearing one clears those that imply
// it. For example, setting chips sets all three others, and clearing minimal pins afterwards
// clears pins and chips but leaves buried set.
void apply_couplings(HWND dialog, int box, bool on) {
  switch (box) {
    case kIgnorePins:
      if (on) {
        couple(dialog, kIgnoreBuried, true);
        couple(dialog, kMinimalPins, true);
      } else {
        couple(dialog, kIgnoreChips, false);
      }
      break;
    case kMinimalPins:
      if (on) {
        couple(dialog, kIgnoreBuried, true);
      } else {
        couple(dialog, kIgnorePins, false);
        couple(dialog, kIgnoreChips, false);
      }
      break;
    case kIgnoreBuried:
      if (!on)
        for (int other : {kIgnoreChips, kIgnorePins, kMinimalPins}) couple(dialog, other, false);
      break;
    case kIgnoreChips:
      if (on)
        for (int other : {kIgnorePins, kMinimalPins, kIgnoreBuried}) couple(dialog, other, true);
      break;
    default:
      break;
  }
}

void setup_box(HWND dialog, int box, bool on, bool enabled) {
  CheckDlgButton(dialog, box, on ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, box), enabled ? TRUE : FALSE);
}

// A pin, buried or chip box is enabled only if the user has such assignments and they are not yet
// ignored. One ignored earlier therefore shows as checked but disabled and cannot be taken back
// here.
void setup_ignore_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  const mpp_user_assign_flags& u = mpp_user_assign;
  const mpp_ignore_assign_flags& i = mpp_ignore_assign;
  setup_box(dialog, kIgnorePins, i.pins, u.pins && !i.pins);
  setup_box(dialog, kMinimalPins, i.minimal_pins, mpp_enable_minimal_pins() != 0);
  setup_box(dialog, kIgnoreBuried, i.buried, u.buried && !i.buried);
  setup_box(dialog, kIgnoreChips, i.chips, u.chips && !i.chips);
  setup_box(dialog, kIgnoreCliques, i.cliques, u.cliques != 0);
  // Always drawn unchecked; when the reserves are already zero it is disabled instead of checked.
  setup_box(dialog, kIgnoreReserve, false, mpp_ignore_headroom == 0);
  setup_box(dialog, kAddChips, mpp_ok_to_add_chips, mpp_ok_to_add_chips == 0);
  setup_box(dialog, kMakeAuto, mpp_make_chips_auto, mpp_all_chips_are_largest == 0);
  // Without compile options the box shows as off. It can only be switched on here: once normal
  // insertion is set the box is disabled.
  const int normal = mpp_cmp_options != nullptr ? mpp_cmp_options->normal_lcell_insert : 0;
  setup_box(dialog, kNormalInsert, normal != 0, normal == 0 && lcell_family());
  SetDlgItemText(dialog, kMessage, mpp_local_message);
  EnableWindow(GetDlgItem(dialog, kEditPins), u.pins && !i.pins && lcell_family() ? TRUE : FALSE);
}

void close_ignore_dialog(HWND dialog) {
  // Options may not be set yet, in which case they are fetched, so the comparison below always has
  // a record to work on.
  cmp_options* options = mpp_cmp_options != nullptr ? mpp_cmp_options : cmp_get_options();
  const int normal = checked(dialog, kNormalInsert) ? 1 : 0;
  // Unlike the other boxes, this one takes effect only on OK. A change counts as an edit, so the
  // question returns 1 even when every ignore flag is as before.
  if (normal != options->normal_lcell_insert) {
    mpp_user_edited_pin = 1;
    options->normal_lcell_insert = normal;
    cmp_an_option_was_changed();
  }
  cmp_smart_dont_write_db2();
  // The dialog ends with 1 for OK and 2 for Cancel; mpp_query_ignore_assign_ask also uses 2 for
  // "nothing changed".
  EndDialog(dialog, 1);
}

std::intptr_t mpp_ignore_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    setup_ignore_dialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  // The box has already toggled itself when the click arrives, so its new state is read and stored
  // at once, not on OK. This is why mpp_query_ignore_assign_ask keeps copies of the old values.
  if (int* variable = box_variable(id)) {
    const bool on = checked(dialog, id);
    *variable = on ? 1 : 0;
    apply_couplings(dialog, id, on);
    return TRUE;
  }
  switch (id) {
    case kHelp:
      hlp_display_help_topic(mpp_local_help_string);
      return TRUE;
    case kEditPins:
      mpp_edit_pin_box(dialog);
      return TRUE;
    case IDOK:
      close_ignore_dialog(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 2);
      return TRUE;
    default:
      return FALSE;
  }
}

// --- The edit-pin dialog: records and their insertion fields ------------------------------------------

constexpr std::uint32_t kIgnoreLocation = 1u << 8;

// The insertion marks are two-bit fields in mode_bits, so their values run from 0 to 3; nonzero
// means a logic cell is to be inserted on that side of the record.
int before_of(const db_rdf* r) {
  return static_cast<int>((r->mode_bits >> DB_RDF_LCELL_INSERT_BEFORE_SHIFT) & 3u);
}
int after_of(const db_rdf* r) {
  return static_cast<int>((r->mode_bits >> DB_RDF_LCELL_INSERT_AFTER_SHIFT) & 3u);
}
void set_two_bits(db_rdf* r, int shift, int value) {
  // Both bits are cleared before the new value is put in, and the value is cut to two bits, so
  // neighbouring flags survive. With shift 4 and value 2, bits 0x30 are cleared and 0x20 is set.
  r->mode_bits = (r->mode_bits & ~(3u << shift)) | (static_cast<std::uint32_t>(value & 3) << shift);
}
void set_before(db_rdf* r, int value) { set_two_bits(r, DB_RDF_LCELL_INSERT_BEFORE_SHIFT, value); }
void set_after(db_rdf* r, int value) { set_two_bits(r, DB_RDF_LCELL_INSERT_AFTER_SHIFT, value); }

// The value a two-bit field takes for the mark of column 1.
int wanted_field(bool marked, int old) {
  // An unmarked column gives 0. A marked one keeps a field whose low bit is set (1 stays 1, 3
  // stays 3) and otherwise sets bit 1 (0 becomes 2, 2 stays 2). A mark that was already there thus
  // returns the old value, which callers take as "no change".
  if (!marked) return 0;
  return (old & 1) ? old : old | 2;
}

// The logic cell that drives an output pin's data; 0 when it is a constant
// or a fixed record.
std::int32_t driver_of(const db_rdf* out) {
  // The sign of a literal is dropped, since only the record matters. If the driver carries
  // DB_RDF_AUTO_PIN_NAME_SUFFIX, its own first literal is used instead; the search goes just that
  // one step further.
  const std::int32_t d = DB_ABS(mpp_first_literal(out->input_eqs[0]));
  if (d < DB_FIRST_ID || !mpp_is_type(d, DBRT_RDF)) return 0;
  if (!(mpp_rdf(d)->more_bits & DB_RDF_AUTO_PIN_NAME_SUFFIX)) return d;
  const std::int32_t dd = DB_ABS(mpp_first_literal(mpp_rdf(d)->input_eqs[0]));
  return dd >= DB_FIRST_ID && mpp_is_type(dd, DBRT_RDF) ? dd : 0;
}

// The kind none means that the cell gets no line in the list.
enum class pin_kind { none, input, bidir, output, buried };

// The list pointer is null for a buried cell, so the kind must be tested before it is followed.
struct listed_cell {
  pin_kind kind = pin_kind::none;
  const mpp_assign_list* list = nullptr;
  bool insert = false;  // column 1
};

const char* kind_name(pin_kind k) {
  switch (k) {
    case pin_kind::input:
      return "Input";
    case pin_kind::bidir:
      return "Bidir";
    case pin_kind::output:
      return "Output";
    default:
      return "Buried";
  }
}

// The tests run in a fixed order and the first match decides, so a record that is both an input
// and an output without dualio_id is listed as an input. Filling and saving both call this and
// must get the same kind for a cell, or list lines and cells no longer match.
listed_cell classify(int cell, bool list_buried) {
  listed_cell l;
  const mpp_cell_t* c = mpp_cell[cell];
  const db_rdf* r = mpp_rdf(c->rdf_id);
  const bool bidir = (r->rdf_bits & RDFOUT) && mpp_is_type(r->pin_id, DBRT_BIDIR);
  if ((r->rdf_bits & RDFINP) && (r->dualio_id == 0 || (r->mode_bits & DB_RDF_PERIPH_INP))) {
    l = {pin_kind::input, &c->input_assign, after_of(r) != 0};
  } else if (bidir) {
    l = {pin_kind::bidir, &c->assign, after_of(r) != 0};
  } else if ((r->rdf_bits & RDFOUT) && (r->rdf_bits & 0x80000012u) != 0x80000012u) {
    // The mark of an output may sit in either of two places: in the before field of the output
    // itself or in the after field of the cell that drives it. save_output works on the same pair.
    bool insert = before_of(r) != 0;
    if (!insert) {
      const std::int32_t d = driver_of(r);
      insert = d != 0 && after_of(mpp_rdf(d)) != 0;
    }
    l = {pin_kind::output, &c->assign, insert};
  } else if (list_buried && (c->rdf_bits & 0x8010u)) {
    l = {pin_kind::buried, nullptr, before_of(r) != 0 || after_of(r) != 0};
  }
  if (l.kind == pin_kind::none || l.kind == pin_kind::buried) return l;
  // A pin is listed only when its first assignment names a nonzero pin. A cell rejected here is
  // dropped altogether and is not tried again as a buried one.
  if (l.list->count < 1 || l.list->vpins == nullptr || l.list->vpins[0] == 0) l.kind = pin_kind::none;
  return l;
}

std::string location_text(const listed_cell& l) {
  if (l.kind == pin_kind::buried) return " ";
  // The part after the last '@' is shown: a text "chip@12" gives "12", a text without '@' is shown
  // whole, and a missing text gives an empty column.
  const char* text = l.list->texts != nullptr && l.list->texts[0] != nullptr ? l.list->texts[0] : "";
  const char* at = std::strrchr(text, '@');
  return at != nullptr ? at + 1 : text;
}

// Off unless the setting exists and reads "on" in any case.
bool list_buried_cells() {
  const char* v = ge_get_cfg("mpp_list_buried");
  return v != nullptr && strcasecmp(v, "on") == 0;
}

int cmp_cell_names(const void* a, const void* b) {
  // The sorted items are cell numbers, so the names are looked up at each comparison.
  return ge_lexcmp(mpp_cell_name(*static_cast<const int*>(a)), mpp_cell_name(*static_cast<const int*>(b)));
}

void sort_cells() {
  // An array left from an earlier filling is freed first. The new one has one slot more than there
  // are cells, to keep cell numbers and slots both starting at 1; if it cannot be allocated,
  // for_listed visits nothing.
  mpp_free_func(&mpp_sorted_cell);
  mpp_sorted_cell = mpp_calloc_of<int>(mpp_cell_count + 1);
  if (mpp_sorted_cell == nullptr) return;
  for (int k = 1; k <= mpp_cell_count; ++k) mpp_sorted_cell[k] = k;
  if (mpp_cell_count > 1)
    ge_qsort(mpp_sorted_cell + 1, static_cast<unsigned>(mpp_cell_count), sizeof(int), cmp_cell_names);
}

// Calls visit(cell, line index, listed) for each cell the list shows, in list order.
template <class Visit>
void for_listed(bool list_buried, Visit visit) {
  if (mpp_sorted_cell == nullptr) return;
  // Counts only the cells that are shown, so it equals the index of the line in the list box. With
  // cells none, input, none, output the visited lines are 0 and 1. This holds only if the visitor
  // changes nothing that decides the kind of a later cell.
  int line = 0;
  for (int k = 1; k <= mpp_cell_count; ++k) {
    const int cell = mpp_sorted_cell[k];
    const listed_cell l = classify(cell, list_buried);
    if (l.kind == pin_kind::none) continue;
    visit(cell, line++, l);
  }
}

std::string list_line(HWND dialog, int index) {
  // An index outside the list gives a negative length and so an empty line, which column_marked
  // reads as unmarked.
  const LRESULT n = SendDlgItemMessage(dialog, kPinList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n < 0) return {};
  // One character more than the length, since LB_GETTEXT also writes the terminating zero; the
  // resize below removes it again.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendDlgItemMessage(dialog, kPinList, LB_GETTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool column_marked(const std::string& line, int column) {
  // A line starts with a tab, the first mark, a tab and the second mark, so the marks are at
  // offsets 1 and 3. mpp_edit_format and mpp_handle_check_change depend on the same offsets.
  const std::size_t at = column == 1 ? 1 : 3;
  return line.size() > at && line[at] == 'X';
}

std::vector<int> selected_lines(HWND dialog) {
  const LRESULT n = SendDlgItemMessage(dialog, kPinList, LB_GETSELCOUNT, 0, 0);
  // An empty selection and an error from the list box both end here as no lines.
  if (n <= 0) return {};
  std::vector<int> lines(static_cast<std::size_t>(n));
  SendDlgItemMessage(dialog, kPinList, LB_GETSELITEMS, static_cast<WPARAM>(n),
                     reinterpret_cast<LPARAM>(lines.data()));
  return lines;
}

// --- ACF insertion assignments ---------------------------------------------------------------

bool acf_find(hrw_hnode_id node, const char* name, const char* value) {
  // The search key is the same as in acf_change, so what is found here is what would be added or
  // deleted there.
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = kLogicOptions;
  info.node_name = name;
  info.variable = kInsertVariable;
  info.value = value;
  // The same info is passed back on every call to go on to the next assignment. The value is
  // compared again on each record, with case ignored, before it counts as a hit.
  for (const void* r = acf_get_next_assignment(node, &info); r != nullptr;
       r = acf_get_next_assignment(node, &info)) {
    acf_assignment_info found{};
    if (acf_get_record_info(r, &found) && found.value != nullptr && strcasecmp(found.value, value) == 0)
      return true;
  }
  return false;
}

bool acf_change(hrw_hnode_id node, const char* name, const char* value, bool add) {
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = kLogicOptions;
  info.node_name = name;
  info.variable = kInsertVariable;
  info.value = value;
  info.quiet = 1;
  // A nonzero result means that the assignment file accepted the change.
  return (add ? acf_add_assignment(node, &info) : acf_delete_assignment(node, &info)) != 0;
}

void set_db_value_in_primitive_assign_record(std::int32_t primitive, int row, int value) {
  // A missing or invalid record, one without an assignment record, and an empty assignment record
  // are all passed over silently.
  if (primitive == 0 || !db_is_valid_record(primitive)) return;
  const std::int32_t assign = db_rec<db_node>(primitive)->Assign;
  if (!mpp_is_type(assign, DBRT_ASSIGN)) return;
  db_assign* a = db_rec<db_assign>(assign);
  if (a->cnt <= 0) return;
  db_assign_entry* entries = db_tail<db_assign_entry>(a);
  // Picks the first entry whose flag 0x1 is clear, or entry 0 if all have it. With flags 1, 1, 0
  // the value goes into entry 2.
  int chosen = 0;
  for (int k = 0; k < a->cnt; ++k)
    if (!(entries[k].assign_flags & 0x1)) {
      chosen = k;
      break;
    }
  ge_set_db_value_in_at_struct(row, value, &entries[chosen].attributes);
}

// --- Saving the edit-pin dialog -------------------------------------------------------------------

void save_input_or_bidir(db_rdf* r, std::int32_t rdf, bool col1, bool col2) {
  const int after = after_of(r);
  const int wanted = wanted_field(col1, after);
  // Either column counts as an edit, but below only the insertion mark is handled;
  // mpp_save_edit_pin stores the ignore bit itself once this returns.
  if (wanted != after || col2 != ((r->mode_bits & kIgnoreLocation) != 0)) mpp_user_edited_pin = 1;
  if (wanted == after) return;
  // Reached with a nonzero value only when the field was 0, so a new mark stores 2 and adds the
  // assignment "ON".
  if (wanted != 0) {
    set_after(r, wanted | 2);
    mpp_save_edit_pin_into_acf(rdf, 1);
    return;
  }
  // Only a mark with bit 1 set has its assignment deleted and its attribute row reset. A field of
  // 1 is simply cleared: after = 1 with no mark leaves the assignment file alone.
  if (after & 2) {
    mpp_save_edit_pin_into_acf(rdf, 0);
    set_db_value_in_primitive_assign_record(r->pin_id, kInsertOptionRow, 1);
  }
  set_after(r, 0);
}

void save_buried(const db_rdf* r, bool col1, bool col2) {
  const int f = mpp_family_code();
  const int field = f == 1 || f == 2 || f == 11 || f == 15 ? before_of(r) : after_of(r);
  if (wanted_field(col1, field) != field || col2 != ((r->mode_bits & kIgnoreLocation) != 0))
    mpp_user_edited_pin = 1;
}

void save_output(db_rdf* out, bool col1, bool col2) {
  if (col2 != ((out->mode_bits & kIgnoreLocation) != 0)) mpp_user_edited_pin = 1;
  // An output driven by a constant has no cell to insert after, so only the ignore mark can count
  // as an edit.
  const std::int32_t driver = driver_of(out);
  if (driver == 0) return;
  db_rdf* d = mpp_rdf(driver);
  // Working copies: the records stay as they were until the end, so that comparing with them shows
  // what has changed.
  int before = before_of(out), after = after_of(d);
  if (!col1) {
    if (before != 0) {
      before = 0;
    } else {
      after = 0;
    }
  } else if (!(before & 1) && !(after & 2)) {
    // A new mark sets both copies, but it is stored only in the driver. From before = 0 and after
    // = 0 both copies become 2, the driver's after field becomes 2 and "ON" is added under the
    // driver's name; the output's own field is not written.
    before |= 2;
    after |= 2;
  }
  if (before != before_of(out) || after != after_of(d)) mpp_user_edited_pin = 1;
  if ((before != 0 && before != before_of(out)) || (after != 0 && after != after_of(d))) {
    set_after(d, after_of(d) | 2);
    mpp_save_edit_pin_into_acf(driver, 1);
  }
  // The mark on the driver was taken away: its field, its assignment and the attribute row go
  // together. The row belongs to the register of the driver if it has one, otherwise to its pin.
  if (after == 0 && after != after_of(d)) {
    set_after(d, 0);
    mpp_save_edit_pin_into_acf(driver, 0);
    set_db_value_in_primitive_assign_record(d->reg_id != 0 ? d->reg_id : d->pin_id, kInsertOptionRow, 1);
  }
  if (before == 0 && before != before_of(out)) set_before(out, 0);
}

void free_sorted_cells() { mpp_free_func(&mpp_sorted_cell); }

std::intptr_t mpp_edit_pin_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    // The list must be filled before the check boxes are set up, as these are derived from its
    // lines and selection.
    mpp_fill_in_edit_pin_lb(dialog);
    mpp_setup_check_boxes(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case kPinList:
      if (HIWORD(wparam) == LBN_SELCHANGE || HIWORD(wparam) == LBN_DBLCLK) mpp_setup_check_boxes(dialog);
      return TRUE;
    case kInsertColumn:
    case kIgnoreColumn:
      mpp_handle_check_change(dialog, LOWORD(wparam));
      return TRUE;
    case IDOK:
      cmp_smart_dont_write_db2();
      // Saving walks mpp_sorted_cell, so it must come before the array is freed. Until this point
      // the marks exist only as text in the list, which is why Cancel has nothing to undo.
      mpp_save_edit_pin(dialog);
      free_sorted_cells();
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      free_sorted_cells();
      EndDialog(dialog, 2);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// --- Choices --------------------------------------------------------------------------------------

int mpp_ignore_minimal_pins() {
  if (!mpp_ignore_assign.minimal_pins) return 0;
  // The range test comes first so that mpp_chip_of is called only for a chip in use; outside the
  // range no buried assignments are assumed. A chip with buried assignments switches the minimal
  // move off for itself.
  const bool buried = mpp_next_chip_to_fit >= 1 && mpp_next_chip_to_fit <= mpp_chips_used.count &&
                      mpp_chip_of(mpp_next_chip_to_fit)->has_buried_assignments;
  return buried ? 0 : 1;
}

int mpp_enable_minimal_pins() {
  return mpp_user_assign.pins && !mpp_ignore_assign.pins && !mpp_ignore_assign.minimal_pins && lcell_family()
             ? 1
             : 0;
}

// Returns 1 as soon as one thing can still be relaxed, even without any user assignment: if chips
// may not yet be added, that alone is enough. Clique assignments count even when already ignored,
// just as their box stays enabled.
int mpp_stuff_left_to_ignore() {
  const mpp_user_assign_flags& u = mpp_user_assign;
  const mpp_ignore_assign_flags& i = mpp_ignore_assign;
  const bool nothing = (!u.chips || i.chips) && !u.cliques && (!u.pins || i.pins) &&
                       (!u.buried || i.buried) && mpp_ok_to_add_chips && reserves_ignored() &&
                       mpp_all_chips_are_largest;
  return nothing ? 0 : 1;
}

int mpp_query_ignore_box() {
  if (!main_window_visible()) return 0;
  paused_timer pause;
  return msg_msg(eh_get_module_id_for_errors(), MPP_Y_IGNORE) == MSG_ANSWER_YES ? 1 : 0;
}

int mpp_query_ignore_assign_ask(const char* text, int ask_first) {
  // The dialog writes the live flags at each click, so the old values are kept both to detect a
  // change and to put them back.
  const mpp_ignore_assign_flags kept = mpp_ignore_assign;
  const int kept_add = mpp_ok_to_add_chips, kept_auto = mpp_make_chips_auto;
  // Stands for "nothing changed" and remains so if no dialog is shown.
  int result = 2;
  mpp_user_edited_pin = 0;
  mpp_ignore_headroom = reserves_ignored() ? 1 : 0;
  // Taken after the value has been set from the reserves, so that reserves which were zero all
  // along do not look like a choice of the user.
  const int kept_headroom = mpp_ignore_headroom;
  mpp_local_message[0] = mpp_local_help_string[0] = '\0';
  // The message is split in two: the text without its name is shown in the dialog, and the name
  // becomes the topic for the Help button.
  if (text != nullptr) {
    char buffer[EH_STRING_SIZE];
    msg_strip_msg_names(buffer, text);
    ge_strncpy(mpp_local_message, buffer, sizeof mpp_local_message);
    msg_get_msg_name(buffer, text);
    ge_strncpy(mpp_local_help_string, buffer, sizeof mpp_local_help_string);
  }
  auto unchanged = [&] {
    const mpp_ignore_assign_flags& i = mpp_ignore_assign;
    const bool same = i.pins == kept.pins && i.minimal_pins == kept.minimal_pins && i.buried == kept.buried &&
                      i.chips == kept.chips && i.cliques == kept.cliques;
    return same && mpp_ok_to_add_chips == kept_add && mpp_ignore_headroom == kept_headroom &&
           mpp_make_chips_auto == kept_auto;
  };
  // With nothing left to relax no dialog opens. That is an internal error only if the caller did
  // not ask for the yes/no question first.
  if (!mpp_stuff_left_to_ignore()) {
    if (!ask_first) mpp_internal(MPP_I_BAD_REQUEST, kUnit);
  } else if ((!ask_first || mpp_query_ignore_box()) && main_window_visible()) {
    paused_timer pause;
    result = ge_dialog_box(mpp_instance, "MPP_IGNORE_BOX", mpp_mdi_frame_window, mpp_ignore_dlg_proc);
    // OK without any difference is treated like Cancel, so the caller does not start over for
    // nothing.
    if (unchanged()) result = 2;
  }
  if (mpp_user_edited_pin || (result != 2 && !unchanged())) {
    // The reserve and the automatic chips are applied only here; until now they were just marks
    // from the dialog. The result 1 tells the caller that something was relaxed or edited.
    if (mpp_ignore_headroom) mpp_chips_avail.headroom = mpp_chips_avail.pin_headroom = 0;
    if (mpp_make_chips_auto) mpp_all_chips_are_largest = 1;
    mpp_log_info(MPP_M_IGNORE_CHANGED);
    return 1;
  }
  // Undoes the clicks of a dialog that was cancelled or led to no change.
  mpp_ignore_assign = kept;
  mpp_ok_to_add_chips = kept_add;
  mpp_make_chips_auto = kept_auto;
  return 0;
}

int mpp_edit_pin_box(HWND owner) {
  if (!main_window_visible()) return 0;
  // Usually opened from the ignore dialog, whose own pause is still active; the depth count then
  // makes this one a no-op.
  paused_timer pause;
  return ge_dialog_box(mpp_instance, "MPP_EDIT_PIN", owner, mpp_edit_pin_dlg_proc);
}

// --- The edit-pin list ---------------------------------------------------------------------------

void mpp_fill_in_edit_pin_lb(HWND dialog) {
  const bool buried = list_buried_cells();
  // Must precede for_listed below, which reads the array; it is kept afterwards for saving.
  sort_cells();
  HWND list = GetDlgItem(dialog, kPinList);
  // Redrawing is off while lines are added and the list is repainted once at the end.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  // One stop for each of the five columns; every line starts with a tab, so even the first mark
  // sits at a stop.
  const int stops[] = {8, 40, 76, 110, 134};
  SendMessage(list, LB_SETTABSTOPS, 5, reinterpret_cast<LPARAM>(stops));
  ge_dlg_add_listbox_hscroll(dialog, kPinList, 64);
  for_listed(buried, [&](int cell, int, const listed_cell& l) {
    const bool ignore = (mpp_rdf(mpp_cell[cell]->rdf_id)->mode_bits & kIgnoreLocation) != 0;
    const std::string line =
        mpp_edit_format(l.insert ? 'X' : ' ', ignore ? 'X' : ' ', location_text(l).c_str(), kind_name(l.kind),
                        mpp_cell_name(cell));
    // The list box has no sort style, so each line is appended and its index matches the count in
    // for_listed.
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  });
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

std::string mpp_edit_format(char column1, char column2, const char* location, const char* type,
                            const char* name) {
  char line[kTextSize];
  // A line too long for the buffer is cut at the end of the name; the marks at offsets 1 and 3 are
  // never affected. Marks 'X' and ' ' with location "12" give tab, X, tab, blank, tab, "12" padded
  // to four characters, and so on.
  std::snprintf(line, sizeof line, "\t%c\t%c\t%-4s\t%-5s\t%s", column1, column2, location, type, name);
  return line;
}

void mpp_setup_check_boxes(HWND dialog) {
  const std::vector<int> lines = selected_lines(dialog);
  int marked[2] = {0, 0};
  for (int index : lines) {
    const std::string line = list_line(dialog, index);
    marked[0] += column_marked(line, 1);
    marked[1] += column_marked(line, 2);
  }
  const int n = static_cast<int>(lines.size());
  const int boxes[2] = {kInsertColumn, kIgnoreColumn};
  for (int k = 0; k < 2; ++k) {
    // Checked or unchecked only if all selected lines agree. With three lines selected, three
    // marks give checked, none gives unchecked, and one or two give the grey state. Without a
    // selection the box is grey and disabled.
    UINT state = BST_INDETERMINATE;
    if (n > 0 && marked[k] == n) state = BST_CHECKED;
    if (n > 0 && marked[k] == 0) state = BST_UNCHECKED;
    CheckDlgButton(dialog, boxes[k], state);
    EnableWindow(GetDlgItem(dialog, boxes[k]), n > 0 ? TRUE : FALSE);
  }
}

void mpp_handle_check_change(HWND dialog, int box) {
  const std::vector<int> lines = selected_lines(dialog);
  if (lines.empty()) return;
  // These boxes do not toggle themselves, so the state read is the one before the click: checked
  // turns off, while unchecked and grey both turn on.
  const bool on = IsDlgButtonChecked(dialog, box) != BST_CHECKED;
  CheckDlgButton(dialog, box, on ? BST_CHECKED : BST_UNCHECKED);
  HWND list = GetDlgItem(dialog, kPinList);
  for (int index : lines) {
    std::string line = list_line(dialog, index);
    if (line.size() < 4) continue;
    // Both marks are cleared before one is set, so the two choices exclude each other: marking a
    // line for insertion removes its ignore mark.
    line[1] = line[3] = ' ';
    if (on) line[box == kInsertColumn ? 1 : 3] = 'X';
    // The text of a list line cannot be changed in place. Putting the new line back at the same
    // index keeps the other indexes and the link to the cells valid; the selection is lost with
    // the old line and has to be set again.
    SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line.c_str()));
    SendMessage(list, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
  }
  mpp_setup_check_boxes(dialog);
}

void mpp_save_edit_pin(HWND dialog) {
  // Repeats the walk that filled the list, with the same setting for buried cells, so index finds
  // the line of this very cell.
  for_listed(list_buried_cells(), [&](int cell, int index, const listed_cell& l) {
    const std::string line = list_line(dialog, index);
    const bool col1 = column_marked(line, 1), col2 = column_marked(line, 2);
    const std::int32_t rdf = mpp_cell[cell]->rdf_id;
    db_rdf* r = mpp_rdf(rdf);
    switch (l.kind) {
      case pin_kind::input:
      case pin_kind::bidir:
        save_input_or_bidir(r, rdf, col1, col2);
        break;
      case pin_kind::buried:
        save_buried(r, col1, col2);
        break;
      case pin_kind::output:
        save_output(r, col1, col2);
        break;
      default:
        break;
    }
    // The record is fetched again, so that the pointer need not stay valid across the save
    // functions above. The ignore bit is then stored for every listed kind.
    r = mpp_rdf(rdf);
    r->mode_bits = col2 ? r->mode_bits | kIgnoreLocation : r->mode_bits & ~kIgnoreLocation;
  });
}

void mpp_save_edit_pin_into_acf(std::int32_t rdf, int add) {
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  // Without an open project there is no assignment file to change; the marks in the records are
  // kept all the same.
  if (node == nullptr) return;
  char name[kTextSize] = "";
  db_get_rdf_hpath(name, rdf, (mpp_rdf(rdf)->rdf_bits & RDFINP) ? 1 : 3);
  bool ok = true;
  if (add) {
    // An opposite "OFF" is deleted before "ON" is added, and a failed deletion stops the addition,
    // so the two do not end up side by side. An "ON" that exists already is not added twice.
    if (acf_find(node, name, "OFF")) ok = acf_change(node, name, "OFF", false);
    if (ok && !acf_find(node, name, "ON")) ok = acf_change(node, name, "ON", true);
  } else if (acf_find(node, name, "ON")) {
    ok = acf_change(node, name, "ON", false);
  }
  if (!ok)
    mpp_debug(MPP_D_TEXT, add ? "Error while adding inserted lcell assignment"
                              : "Error while deleting inserted lcell assignment");
}

void mpp_register_dialogs(HINSTANCE instance) {
  const DWORD modal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // This style toggles itself, and the ignore dialog's procedure relies on that. The edit-pin
  // boxes use BS_3STATE instead, where the code sets each state.
  const DWORD box = WS_TABSTOP | BS_AUTOCHECKBOX;
  MwRegisterDialog(
      instance, "MPP_IGNORE_BOX", {modal, 0, 0, 276, 196, "Ignore Assignments"},
      {{"STATIC", "", kMessage, 0, 8, 6, 260, 34},
       {"BUTTON", "Ignore &Pin Assignments", kIgnorePins, box, 8, 46, 160, 10},
       {"BUTTON", "Move Pins &Minimally", kMinimalPins, box, 20, 58, 148, 10},
       {"BUTTON", "Ignore &Logic Cell, LAB, Row && Column Assignments", kIgnoreBuried, box, 8, 70, 200, 10},
       {"BUTTON", "Ignore C&hip Assignments", kIgnoreChips, box, 8, 82, 160, 10},
       {"BUTTON", "Ignore &Clique Assignments", kIgnoreCliques, box, 8, 94, 160, 10},
       {"BUTTON", "Ignore &Reserved Capacity", kIgnoreReserve, box, 8, 106, 160, 10},
       {"BUTTON", "&Add Extra Devices", kAddChips, box, 8, 118, 160, 10},
       {"BUTTON", "Make All Devices &Automatic", kMakeAuto, box, 8, 130, 160, 10},
       {"BUTTON", "&Normal Logic Cell Insertion", kNormalInsert, box, 8, 142, 160, 10},
       {"BUTTON", "&Edit Pins...", kEditPins, WS_TABSTOP, 8, 170, 56, 14},
       {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 98, 170, 50, 14},
       {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 154, 170, 50, 14},
       {"BUTTON", "&Help", kHelp, WS_TABSTOP, 210, 170, 50, 14}});
  // The list style matters to the code: extended selection lets several lines be marked at once,
  // tab stops align the columns, and LBS_SORT must stay out because line indexes stand for cells.
  MwRegisterDialog(
      instance, "MPP_EDIT_PIN", {modal, 0, 0, 276, 170, "Edit Pins"},
      {{"STATIC", "Insert", -1, 0, 10, 6, 28, 10},
       {"STATIC", "Ignore", -1, 0, 40, 6, 30, 10},
       {"STATIC", "Pin", -1, 0, 84, 6, 30, 10},
       {"STATIC", "Type", -1, 0, 118, 6, 24, 10},
       {"STATIC", "Name", -1, 0, 142, 6, 30, 10},
       {"LISTBOX", "", kPinList,
        WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_USETABSTOPS, 8,
        18, 260, 100},
       {"BUTTON", "&Insert Logic Cell", kInsertColumn, WS_TABSTOP | BS_3STATE, 8, 124, 120, 10},
       {"BUTTON", "Ignore &Location Assignment", kIgnoreColumn, WS_TABSTOP | BS_3STATE, 8, 136, 140, 10},
       {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 160, 150, 50, 14},
       {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 218, 150, 50, 14}});
}
