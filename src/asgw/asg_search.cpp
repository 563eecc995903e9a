// The Search Node Database dialog: the compiled project's names that match
// a name or a wildcard pattern and the chosen kinds of nodes, listed sorted
// in the owner-drawn list box with each name's synonyms below it; the names
// the user selects go back to the calling dialog, each once.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "asgw/asg_search.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"

namespace {

// Runs the dialog from opening to result. The List button turns the pattern and the check boxes
// into a query whose block fills the shared rows, and the owner-drawn list reads its texts back
// from those rows by row number. Selecting rows echoes a name into the pattern field, and OK turns
// them into a chain of records that waits in result until the entry function hands it over. The
// row texts are pointers into the queried block, so block and texts are released together, after
// the list box has been emptied. A failed listing closes the dialog without a result.
constexpr const char* kUnit = "asgserch";

// Ties a check box to the bit it adds to the query's type mask: with inputs and outputs checked
// the mask is 0x1 | 0x2 = 0x3.
struct TypeBox {
  int control;
  std::uint32_t bit;
};
constexpr TypeBox kTypes[6] = {{ASG_SR_INPUTS, 0x1},        {ASG_SR_OUTPUTS, 0x2},      {ASG_SR_BIDIRS, 0x4},
                               {ASG_SR_REGISTERED, 0x10}, {ASG_SR_COMBINATORIAL, 0x20}, {ASG_SR_MEMORY, 0x8000000}};

// The button handlers and the drawing code share this one set, so it describes a single open
// dialog at a time.
asg_search_rows rows;
// The chain waiting to be collected. Clearing this pointer frees no records; they belong to
// whoever took the chain.
asg_node_name_rec* result = nullptr;

// The colours and brushes are fetched at the first row drawn and dropped when the dialog ends, so
// the next dialog picks up changed system colours.
bool got_colors = false;
COLORREF text_color = 0, back_color = 0, hilite_color = 0, hilite_text_color = 0;
HBRUSH normal_brush = nullptr, hilite_brush = nullptr;

// Two names of the listing (views of the entries' names, each followed by a NUL).
int asg_cmp_names(const void* a, const void* b) {
  return ge_lexicmp(static_cast<const std::string_view*>(a)->data(), static_cast<const std::string_view*>(b)->data());
}

}  // namespace

// --- Rows -------------------------------------------------------------------------------------

bool asg_search_query(nam_db_id id, const char* pattern, bool synonyms, bool observable_only, std::uint32_t types,
                      nam_names_block* names) {
  *names = nam_names_block{};
  // Only the first query carries this mask. The second passes 0 for it and asks for the 0x80 names
  // alone, whichever type boxes are checked.
  const std::uint32_t required = observable_only ? 0x40 : 0;
  // The block runs in ascending order, so the entered names that lead the
  // listing come after the others.
  if (nam_get_block_for_search_dlg_box(id, pattern, 0, synonyms ? 1 : 0, required, 0, 0x80 | types, names) &&
      (!observable_only || nam_get_block_for_search_dlg_box(id, pattern, 0, synonyms ? 1 : 0, 0, 0, 0x80, names)))
    return true;
  *names = nam_names_block{};
  return false;
}

// Expects r->names to be filled already, and that block must stay unchanged for as long as the
// rows are in use. An empty block gives no rows and still succeeds.
bool asg_search_build_rows(asg_search_rows* r) {
  r->row_text.clear();
  r->synonym.clear();
  r->longest = 0;
  const nam_names_block& block = r->names;
  const std::vector<nam_names_block::entry>& entries = block.entries;
  try {
    // The names are keyed in the listing's order (the block's from its end)
    // and the keys order them as asg_cmp_names does (a list of 100,000 names
    // sorts several times faster that way); a name whose key cannot be made
    // leaves the list to the comparison sort.
    std::size_t characters = 0;
    for (const nam_names_block::entry& e : entries) {
      characters += e.full.size;
      r->longest = std::max(r->longest, static_cast<int>(e.full.size));
    }
    // The 4 is the length of the " -> " drawn before a synonym: a synonym of 20 characters counts
    // 24 and so outranks a name of 22.
    for (const nam_names_block::name& s : block.synonyms) r->longest = std::max(r->longest, static_cast<int>(s.size) + 4);
    asg_name_sorter sorter;
    sorter.reserve(entries.size(), characters);
    bool keyed = true;
    // The test decrements k before the body runs, so k goes from size - 1 down to 0 and an empty
    // block is skipped. add stands to the left of && so that it still runs after a failure; the
    // comparison sort needs every name in the sorter, keyed or not.
    for (std::size_t k = entries.size(); k-- > 0;)
      keyed = sorter.add(std::string_view(block.c_str(entries[k].full), entries[k].full.size)) && keyed;
    const std::vector<std::string_view>& names = sorter.names();
    std::vector<std::uint32_t> order;
    if (!keyed || !sorter.sort(&order)) {
      std::vector<const std::string_view*> items(names.size());
      for (std::size_t k = 0; k < names.size(); ++k) items[k] = &names[k];
      // The comparison receives the stored pointers themselves and not their addresses, as qsort
      // would pass them, which is why asg_cmp_names casts straight to a view.
      ge_sort(reinterpret_cast<void**>(const_cast<std::string_view**>(items.data())), static_cast<int>(items.size()),
              asg_cmp_names);
      // Drops whatever a failed key sort may have left, so that each name is listed once. The
      // distance of an item from names.data() is then its index.
      order.clear();
      for (const std::string_view* item : items) order.push_back(static_cast<std::uint32_t>(item - names.data()));
    }
    // With both vectors reserved to the full count the push_backs below need no memory, so
    // row_text and synonym keep equal lengths even when memory runs out. This relies on each
    // synonym belonging to one entry.
    const std::size_t count = entries.size() + block.synonyms.size();
    r->row_text.reserve(count);
    r->synonym.reserve(count);
    for (std::uint32_t k : order) {
      // The names were added from the block's end, so index k stands for entry size - 1 - k: with
      // 5 entries, 0 is entry 4 and 4 is entry 0.
      const nam_names_block::entry& e = entries[entries.size() - 1 - k];
      r->row_text.push_back(names[k].data());
      r->synonym.push_back(false);
      // The range is half open, so an entry whose begin and end are equal adds just its own row.
      // Synonyms keep the block's order and are not sorted.
      for (std::size_t s = e.synonyms_begin; s < e.synonyms_end; ++s) {
        r->row_text.push_back(block.c_str(block.synonyms[s]));
        r->synonym.push_back(true);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Walks up to the nearest row that is not a synonym: for the rows name, synonym, synonym, row 2
// gives 0. The row must lie below the row count. A negative row, or a synonym with no name above
// it, is reported and gives a negative result, which the callers test for.
int asg_find_default_name_index(const asg_search_rows& r, int row) {
  while (row >= 0 && r.synonym[static_cast<std::size_t>(row)]) --row;
  if (row < 0) asg_internal_error(kUnit, "asg_find_default_name_index");
  return row;
}

// The reference itself stays valid, but a new listing replaces the texts and the end of the dialog
// drops them.
const asg_search_rows& asg_search_current_rows() { return rows; }

// The texts are cleared along with the block they point into. longest keeps its value until the
// next build resets it.
void asg_search_free_rows(asg_search_rows* r) {
  r->row_text.clear();
  r->synonym.clear();
  r->names = nam_names_block{};
}

// --- The result store ---------------------------------------------------------------------------

void asg_selected_names_state(int op, asg_node_name_rec** list) {
  // 1 stores *list and expects an empty store, 2 copies the pointer out and leaves it stored, 3
  // empties the store. Since 3 does not read list, callers may pass null with it.
  switch (op) {
    case 1:
      if (result != nullptr) asg_internal_error(kUnit, "asg_selected_names_state");
      result = *list;
      return;
    case 2: *list = result; return;
    case 3: result = nullptr; return;
    default: asg_internal_error(kUnit, "asg_selected_names_state"); return;
  }
}

namespace {

// --- The list box ---------------------------------------------------------------------------------

bool fill_list(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_RESET, 0, 0);
  // Counted from the block because the rows are not built yet: 12 entries with 3 synonyms in all
  // make 15 rows.
  const std::size_t count = rows.names.entries.size() + rows.names.synonyms.size();
  rows.row_text.clear();
  rows.synonym.clear();
  const LRESULT answer = SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_SETCOUNT, count, 0);
  if (answer == ASG_LB_ERRSPACE) return false;
  if (answer == -1) asg_internal_error(kUnit, "asg_fill_list_box");
  if (!asg_search_build_rows(&rows)) {
    asg_out_of_memory();
    return false;
  }
  SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_ADDSTRING, 0, 0);
  // longest is known only once the rows are built, so the scroll width has to be set after them.
  asg_ovanti_listbox_add_hscroll(dialog, ASG_SR_LIST, rows.longest);
  return true;
}

// The handles are set to null after deletion, so a second call does nothing, and the cleared flag
// makes the next drawing create new brushes.
void free_colors() {
  got_colors = false;
  if (normal_brush != nullptr) DeleteObject(normal_brush);
  if (hilite_brush != nullptr) DeleteObject(hilite_brush);
  normal_brush = hilite_brush = nullptr;
}

// The list box is emptied before the rows are freed, so that it has no row left to draw from texts
// that are gone. EndDialog comes last, and its 0 carries no meaning because the names travel
// through result.
void end_dialog(HWND dialog) {
  ge_set_hourglass();
  SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_RESET, 0, 0);
  asg_search_free_rows(&rows);
  free_colors();
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

// The size 1025 allows for 1024 characters and the ending NUL.
std::string trimmed_pattern(HWND dialog) { return asg_trimmed(asg_get_text(dialog, ASG_SR_PATTERN, 1025)); }

void star_when_empty(HWND dialog) {
  if (trimmed_pattern(dialog).empty()) SetDlgItemText(dialog, ASG_SR_PATTERN, "*");
}

// The pattern and the boxes are read afresh at each press, so changing them has no effect on the
// list until the next one. An empty database only brings a message and the query still runs, while
// an open that does not answer 3, a failed query or a failed filling ends the dialog.
void list_button(HWND dialog) {
  ge_set_hourglass();
  asg_search_free_rows(&rows);
  const std::string pattern = trimmed_pattern(dialog);
  std::uint32_t types = 0;
  for (const TypeBox& t : kTypes)
    if (IsDlgButtonChecked(dialog, t.control) == BST_CHECKED) types |= t.bit;
  const bool synonyms = IsDlgButtonChecked(dialog, ASG_SR_SYNONYMS) == BST_CHECKED;
  const bool observable = IsDlgButtonChecked(dialog, ASG_SR_OBSERVABLE) == BST_CHECKED;
  if (asg_open_n_close_names_db(1) != 3) {
    ge_unset_hourglass();
    end_dialog(dialog);
    return;
  }
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  if (nam_is_db_empty(id)) asg_msg(kAsgNamesDbEmpty);
  // The && keeps the list box from being filled after a failed query. The hourglass is taken down
  // before the outcome is looked at, because end_dialog sets and removes its own.
  const bool listed = asg_search_query(id, pattern.c_str(), synonyms, observable, types, &rows.names) && fill_list(dialog);
  ge_unset_hourglass();
  if (!listed) {
    end_dialog(dialog);
    return;
  }
  SetFocus(GetDlgItem(dialog, ASG_SR_LIST));
}

// The rows the list box reports selected, the most recent first; false when
// memory ran out.
bool selected_rows(HWND dialog, std::vector<int>* out) {
  const auto n = static_cast<int>(SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_GETSELCOUNT, 0, 0));
  try {
    // A negative answer is the list box's error value and counts as no selection. The vector needs
    // its n elements before the list box writes into it.
    out->assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (n > 0) SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(out->data()));
  return true;
}

// Reduces the selected rows to the names they belong to. A name selected together with two of its
// synonyms still shows that one name, rows of different names show ASG_MULTIPLE_ITEMS, and no
// selection shows "*".
void selection_to_field(HWND dialog) {
  std::vector<int> selected;
  if (!selected_rows(dialog, &selected)) {
    asg_out_of_memory();
    end_dialog(dialog);
    return;
  }
  std::string text = "*";
  if (!selected.empty()) {
    const int first = asg_find_default_name_index(rows, selected[0]);
    bool same = true;
    for (int row : selected) same = same && asg_find_default_name_index(rows, row) == first;
    text = same && first >= 0 ? rows.row_text[static_cast<std::size_t>(first)] : ASG_MULTIPLE_ITEMS;
  }
  SetDlgItemText(dialog, ASG_SR_PATTERN, text.c_str());
}

void type_ahead(HWND dialog, int ch) {
  const int count = static_cast<int>(rows.row_text.size());
  // Leaving on an empty list also keeps the % count below from dividing by zero.
  if (count == 0 || std::isspace(static_cast<unsigned char>(ch))) return;
  const auto caret = static_cast<int>(SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_GETCARETINDEX, 0, 0));
  // The search starts below the caret and wraps, so the caret's own row is tried last and
  // repeating a letter steps through the matches. With 5 rows and the caret on 3 the order is 4,
  // 0, 1, 2, 3.
  const int start = caret < 0 ? 0 : (caret + 1) % count;
  const int wanted = std::toupper(static_cast<unsigned char>(ch));
  for (int k = 0; k < count; ++k) {
    const int row = (start + k) % count;
    // The name as the dialogs show it: a root-level name without its "|".
    const char* text = asg_find_display_node_name(rows.row_text[static_cast<std::size_t>(row)]);
    if (std::toupper(static_cast<unsigned char>(text[0])) != wanted) continue;
    // With -1 as its row the message deselects the whole list, so the row found ends up as the
    // only one selected.
    SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_SETSEL, 0, static_cast<LPARAM>(-1));
    SendDlgItemMessage(dialog, ASG_SR_LIST, ASG_LB_SETSEL, 1, row);
    // Sent by hand so that the pattern field follows this selection as it follows one made by the
    // user.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(ASG_SR_LIST, ASG_LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, ASG_SR_LIST)));
    return;
  }
}

void ok_button(HWND dialog) {
  ge_set_hourglass();
  std::vector<int> selected;
  // One flag per row. Taking a name marks its own row and its synonyms' rows, so selecting a name
  // and two of its synonyms gives one record.
  std::vector<bool> taken(rows.row_text.size(), false);
  asg_node_name_rec* chain = nullptr;
  bool failed = !selected_rows(dialog, &selected);
  for (std::size_t k = 0; k < selected.size() && !failed; ++k) {
    const int head = asg_find_default_name_index(rows, selected[k]);
    if (head < 0 || taken[static_cast<std::size_t>(head)]) continue;
    const char* name = rows.row_text[static_cast<std::size_t>(head)];
    // Names leave the dialog with a leading "|": "a" becomes "|a", while "|a|b" stays as it is.
    const std::string full = name[0] == '|' ? std::string(name) : std::string("|") + name;
    asg_node_name_rec* node = asg_new_node_name_rec(full.c_str());
    if (node == nullptr) {
      failed = true;
      break;
    }
    // Each record goes in front of the chain. As the rows come most recent first, the finished
    // chain has them in the order of selection: 7, 4, 2 becomes 2, 4, 7.
    node->next = chain;
    chain = node;
    taken[static_cast<std::size_t>(head)] = true;
    for (std::size_t s = static_cast<std::size_t>(head) + 1; s < rows.synonym.size() && rows.synonym[s]; ++s) taken[s] = true;
  }
  // One failure gives up the whole chain, so the caller receives all the names or none. With
  // nothing selected the store stays null, as after Cancel.
  if (failed) {
    asg_free_node_name_list(&chain);
    asg_out_of_memory();
  } else if (chain != nullptr) {
    asg_selected_names_state(1, &chain);
  }
  ge_unset_hourglass();
  end_dialog(dialog);
}

// Keeps the All box in step: clearing one type clears it, and checking the last of the six sets
// it. CheckDlgButton sends no click, so this does not set off all_box.
void type_box(HWND dialog, int control) {
  if (IsDlgButtonChecked(dialog, control) == BST_UNCHECKED) {
    CheckDlgButton(dialog, ASG_SR_ALL, BST_UNCHECKED);
  } else {
    bool all = true;
    for (const TypeBox& t : kTypes) all = all && IsDlgButtonChecked(dialog, t.control) == BST_CHECKED;
    if (all) CheckDlgButton(dialog, ASG_SR_ALL, BST_CHECKED);
  }
  star_when_empty(dialog);
}

void all_box(HWND dialog) {
  const UINT state = IsDlgButtonChecked(dialog, ASG_SR_ALL);
  for (const TypeBox& t : kTypes) CheckDlgButton(dialog, t.control, state);
  star_when_empty(dialog);
}

void init(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  asg_selected_names_state(3, nullptr);
  SetDlgItemText(dialog, ASG_SR_PATTERN, "*");
  for (const TypeBox& t : kTypes) CheckDlgButton(dialog, t.control, BST_UNCHECKED);
  CheckDlgButton(dialog, ASG_SR_ALL, BST_UNCHECKED);
  // The first listing therefore asks for 0x1 | 0x2 | 0x4 = 0x7. All stays clear, as type_box would
  // leave it with three of the six checked.
  for (int id : {ASG_SR_INPUTS, ASG_SR_OUTPUTS, ASG_SR_BIDIRS}) CheckDlgButton(dialog, id, BST_CHECKED);
  asg_set_ovanti_listbox_style(GetDlgItem(dialog, ASG_SR_LIST), 2);
  ge_unset_hourglass();
}

// True means that the command belongs to this dialog, even when its notification code is then
// ignored, as with list notices other than a selection change.
bool command(HWND dialog, int id, int code) {
  for (const TypeBox& t : kTypes)
    if (id == t.control) {
      type_box(dialog, id);
      return true;
    }
  switch (id) {
    case ASG_SR_LIST:
      if (code == static_cast<int>(ASG_LBN_SELCHANGE)) selection_to_field(dialog);
      return true;
    case ASG_SR_LIST_BUTTON:
      if (code == BN_CLICKED) list_button(dialog);
      return true;
    case ASG_SR_ALL:
      if (code == BN_CLICKED) all_box(dialog);
      return true;
    case IDOK: ok_button(dialog); return true;
    case IDCANCEL: end_dialog(dialog); return true;
    default: return false;
  }
}

}  // namespace

// --- Drawing a row ----------------------------------------------------------------------------------

int asg_process_wm_drawitem(HWND, const DRAWITEMSTRUCT* draw) {
  if (!got_colors) {
    text_color = GetSysColor(COLOR_WINDOWTEXT);
    back_color = GetSysColor(COLOR_WINDOW);
    hilite_color = GetSysColor(COLOR_HIGHLIGHT);
    hilite_text_color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    normal_brush = CreateSolidBrush(back_color);
    hilite_brush = CreateSolidBrush(hilite_color);
    got_colors = true;
  }
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return 1;
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  // The device context is the list box's own, so its colours are kept here and put back at the
  // end.
  const COLORREF old_text = SetTextColor(draw->hDC, selected ? hilite_text_color : text_color);
  const COLORREF old_back = SetBkColor(draw->hDC, selected ? hilite_color : back_color);
  FillRect(draw->hDC, &draw->rcItem, selected ? hilite_brush : normal_brush);
  const int row = static_cast<int>(draw->itemID);
  // An itemID of -1 comes from a list without rows: the background and the focus are still drawn,
  // but no text. Other numbers outside the rows mean that the list box and the rows disagree.
  if (row >= 0 && row < static_cast<int>(rows.row_text.size())) {
    std::string text = rows.row_text[static_cast<std::size_t>(row)];
    // The cut at 1024 counts the 4 characters of the arrow, leaving at most 1020 of the synonym.
    if (rows.synonym[static_cast<std::size_t>(row)]) text = (" -> " + text).substr(0, 1024);
    TextOut(draw->hDC, draw->rcItem.left, draw->rcItem.top, text.c_str(), static_cast<int>(text.size()));
  } else if (draw->itemID != static_cast<UINT>(-1)) {
    asg_internal_error(kUnit, "asg_process_wm_drawitem");
  }
  if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &draw->rcItem);
  SetTextColor(draw->hDC, old_text);
  SetBkColor(draw->hDC, old_back);
  return 1;
}

// Returns once the dialog has closed. The store is emptied first, so Cancel leaves null in *names,
// and the chain is copied out before the store is cleared. From then on the records are the
// caller's.
int asg_search_node_db_dlg_box(HWND owner, asg_node_name_rec** names) {
  asg_selected_names_state(3, nullptr);
  ge_dialog_box(asg_dialog_instance(), ASG_T_SEARCH_NODE_DB, owner, asg_search_node_db_dlg_proc);
  asg_selected_names_state(2, names);
  asg_selected_names_state(3, nullptr);
  return 0;
}

std::intptr_t asg_search_node_db_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    // Windows sends this for a control of the template before WM_INITDIALOG, so the measuring must
    // not depend on anything init sets up.
    case WM_MEASUREITEM:
      if (static_cast<int>(wparam) != ASG_SR_LIST) return FALSE;
      return asg_process_wm_measureitem(dialog, ASG_SR_LIST, reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
    case WM_DRAWITEM:
      if (static_cast<int>(wparam) != ASG_SR_LIST) return FALSE;
      return asg_process_wm_drawitem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    case WM_COMMAND: return command(dialog, LOWORD(wparam), HIWORD(wparam)) ? TRUE : FALSE;
    case ASG_LBN_CHAR: type_ahead(dialog, static_cast<int>(wparam)); return TRUE;
    // The result is a brush handle; null leaves the control to the default colouring.
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
