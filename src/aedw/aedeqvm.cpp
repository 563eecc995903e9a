// The equation viewer's fill and its history: the fan-in, equation and
// fan-out lists of the nodes chosen in the floorplan, their item texts, and
// per display a chain of the node sets reached by stepping along the
// fan-out (toward next) and the fan-in (toward prev), so that the user can
// walk back and forth along a path.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "aedw/aed_db.h"
#include "aedw/aed_eqn.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

// Counts the non-empty lines of equation text, before wrapping: an equation broken over three rows
// of the list still adds one.
int aed_eqv_eqn_count = 0;

namespace {

// Indexes into child_hwnd of a display, not control ids.
constexpr int kViewer = 22, kFanIn = 23, kEquations = 24, kFanOut = 25;
// Room for 1024 characters and the terminator. LB_GETTEXT takes no buffer size, so a buffer that
// reads an item back must be as large as the one the item was built in.
constexpr int kItemSize = 1025;

HWND child(const aed_display* d, int index) { return d->child_hwnd[index]; }

// The names visited by substitution (module-wide, emptied by every reset).
std::vector<aed_name*> visited;

// The display holds one pointer into its chain, to the node now shown; both sides are reached from
// there. Null means an empty history.
aed_hist_node* current(const aed_display* d) { return static_cast<aed_hist_node*>(d->history); }

// Measures with the font selected in the DC, so the caller has to select the font of the list
// first.
int text_width(HDC dc, const std::string& text) {
  SIZE s{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s.cx;
}

// Frees the node given and those beyond it in one direction. The link is read before the delete,
// and the pointer that led here is left as it was, so the caller must clear it or free its owner.
void free_chain(aed_hist_node* node, int direction) {
  while (node != nullptr) {
    aed_hist_node* further = direction == 1 ? node->next : node->prev;
    delete node;
    node = further;
  }
}

}  // namespace

// --- Item texts -----------------------------------------------------------------------------------

std::uint32_t aed_construct_eq_asg_text(aed_display* d, aed_name* name, char* buffer, int size) {
  // Builds the item as "IN: clk" for a pin and as "REG: X (count)" for a name shown with its
  // equation, and returns the name's mask. The mask is 0 when the database cannot be locked or
  // does not hold the name. aed_retrieve_eq_node_name undoes this format, so the two have to
  // change together.
  const char* text = aed_name_get_text(name);
  if (!aed_lock_names_db(d->name_db_id)) {
    std::snprintf(buffer, static_cast<std::size_t>(size), "MEM: %s", text);
    return 0;
  }
  std::uint32_t mask = 0;
  const char* prefix = "???:";
  std::string shown;
  if (aed_names_get_mask(d->name_db_id, text, &mask)) {
    const std::int32_t type = aed_name_get_type(name);
    switch (type) {
      case AEDE_INPUT_NAME: prefix = "IN:"; break;
      case AEDE_OUTPUT_NAME: prefix = "OUT:"; break;
      case AEDE_BIDIR_NAME: prefix = "BIDIR:"; break;
      // Bit 0x10 is tested first, so a name with both bits reads "REG:".
      case AEDE_BURIED_NAME: prefix = (mask & 0x10) != 0 ? "REG:" : (mask & 0x20) != 0 ? "COMB:" : "BURIED"; break;
      case AEDE_MEMORY_NAME: prefix = "MEM:"; break;
      default: break;
    }
    if (type == AEDE_INPUT_NAME || type == AEDE_OUTPUT_NAME || type == AEDE_BIDIR_NAME) {
      shown = text;
    } else {
      const std::uint32_t index = aed_name_get_eqn_index(name);
      // Index 0 stands for no equation. The null that results is turned into an empty text below,
      // since a std::string may not be built from null.
      const char* eqn_name = index != 0 ? aed_eqn_get_equation_name(d->eqn_table_id, index) : nullptr;
      shown = std::string(eqn_name != nullptr ? eqn_name : "") + " (" + text + ")";
    }
  }
  // Pairs with the lock above; a return put between the two would leave the database locked.
  aed_unlock_names_db(d->name_db_id);
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s %s", prefix, shown.c_str());
  return mask;
}

// Cuts an item down to its node name in place: "REG: X (count)" becomes "count" and "IN: clk"
// becomes "clk". An item with neither a parenthesis nor a blank comes back unchanged.
char* aed_retrieve_eq_node_name(char* item) {
  // The parenthesis is looked for first because that form holds blanks too, and the blank would
  // lead to the equation name.
  const char* start = std::strchr(item, '(');
  if (start != nullptr) {
    ++start;
  } else {
    start = std::strchr(item, ' ');
    if (start == nullptr) return item;
    while (*start == ' ') ++start;
  }
  // Stops at the closing parenthesis, or at the end of the text for the form without one.
  std::size_t n = std::strcspn(start, ")");
  // Source and target lie in the same buffer and may overlap, which memcpy does not allow.
  std::memmove(item, start, n);
  item[n] = '\0';
  return item;
}

int aed_eqv_item_in_listbox(HWND list, const char* text) {
  // LB_FINDSTRINGEXACT ignores case, so the hit is read back and compared exactly: "IN: A" does
  // not count as present because "IN: a" is.
  const LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (at == LB_ERR) return 0;
  char found[kItemSize] = "";
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(found));
  return std::strcmp(found, text) == 0 ? 1 : 0;
}

// Returns the estimated width of the new item, its length times aed_char_width, or 0 for a
// duplicate, which then has no effect on the caller's maximum.
int aed_eqv_add_item_to_listbox(HWND list, const char* text) {
  if (aed_eqv_item_in_listbox(list, text)) return 0;
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  return static_cast<int>(std::strlen(text)) * aed_char_width;
}

// --- Equation lines ------------------------------------------------------------------------------

void aed_eqv_add_eqn_for_name(int dsp_id, aed_name* name) {
  // Appends the name's equation to the equation list, wrapped to the list's extent. An input
  // without an equation gets an "IN:" line; other names without one add nothing.
  aed_display* d = aed_get_display(dsp_id);
  HWND list = child(d, kEquations);
  const int extent = static_cast<int>(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0));
  std::string text;
  const std::uint32_t index = aed_name_get_eqn_index(name);
  const char* equation = index != 0 ? aed_eqn_get_equation(d->eqn_table_id, index) : nullptr;
  if (equation != nullptr) {
    text = equation;
  } else if (aed_name_get_type(name) == AEDE_INPUT_NAME) {
    text = std::string("IN: ") + aed_name_get_text(name);
  } else {
    return;
  }
  HDC dc = GetDC(list);
  // A DC from GetDC does not carry the font of the window, so the list's font is selected before
  // the widths are taken.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
  int widest_all = 0;
  std::size_t start = 0;
  // Walks the text line by line. For "A=B;\nC=D;" (9 characters) the pieces start at 0 and 5, and
  // the next start, 10, ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Moved on before the test for an empty line, since the continue would otherwise meet the same
    // line again without end.
    start = end + 1;
    if (line.empty()) continue;
    ++aed_eqv_eqn_count;
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
    int widest = 0;
    for (const std::string& p :
         aed_eqv_wrap(line, extent, [dc](const std::string& s) { return text_width(dc, s); }, &widest))
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
    widest_all = std::max(widest_all, widest);
  }
  // The old font goes back before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // The extent is only raised here, so a short equation added later cannot cut off the scroll
  // range of a longer one.
  if (widest_all > extent) SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest_all), 0);
}

// Shows one node: its equation, then the sources of its incoming lines in the fan-in list and the
// destinations of its outgoing lines in the fan-out list, as the two flags ask.
void aed_eqv_add_node(int dsp_id, aed_name* name, int fan_in, int fan_out) {
  aed_display* d = aed_get_display(dsp_id);
  aed_eqv_add_eqn_for_name(dsp_id, name);
  // With substitution on, the name is marked so that a later visit can tell its equation is
  // already shown.
  if (d->substitution) aed_eqv_add_to_visited_list(name);
  char item[kItemSize] = "";
  auto add_items = [&](int index, bool entering) {
    HWND list = child(d, index);
    const int extent = static_cast<int>(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0));
    int widest = 0;
    for (aed_line* l = entering ? aed_name_get_dest_line(name, 0) : aed_name_get_src_line(name, 0); l != nullptr;
         l = entering ? aed_line_get_next_dest_line(l, 0) : aed_line_get_next_src_line(l, 0)) {
      aed_name* other = entering ? aed_line_get_line_src(l) : aed_line_get_line_dest(l);
      if (other == nullptr) continue;
      // Two lines from the same source give the same text, and the list takes it once.
      aed_construct_eq_asg_text(d, other, item, sizeof item);
      widest = std::max(widest, aed_eqv_add_item_to_listbox(list, item));
    }
    if (widest > extent) SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  };
  if (fan_in) add_items(kFanIn, true);
  if (fan_out) add_items(kFanOut, false);
}

std::vector<aed_name*> aed_eqv_add(int dsp_id, AEDS_OBJECT* object, std::vector<aed_name*> list) {
  // Adds the chosen assignments of one object to the lists and to the node set. The set is passed
  // by value and handed back, so the caller has to take the result.
  aed_display* d = aed_get_display(dsp_id);
  char single[AEDC_NODE_NAME_SIZE] = "";
  const bool all = aed_all_assignments_selected(d, single, sizeof single) != 0;
  for (aed_name* n = aed_object_get_next_assignment(object, nullptr); n != nullptr;
       n = aed_object_get_next_assignment(object, n)) {
    // When not all assignments are selected, the one whose name is in single is taken, and the
    // walk ends after it.
    if (!all && std::strcmp(aed_name_get_text(n), single) != 0) continue;
    aed_eqv_add_node(dsp_id, n, 1, 1);
    list = aed_hist_add_obj_list_node(n, std::move(list));
    if (!all) break;
  }
  return list;
}

// --- Refill and steps ------------------------------------------------------------------------------

void aed_eqv_update(int dsp_id) {
  // Rebuilds the viewer from the floorplan selection. The set found replaces the current history
  // node and leaves its neighbours; an empty selection drops the whole history.
  aed_display* d = aed_get_display(dsp_id);
  HWND in = child(d, kFanIn), out = child(d, kFanOut);
  SendMessage(in, WM_SETREDRAW, FALSE, 0);
  SendMessage(out, WM_SETREDRAW, FALSE, 0);
  if (d->eqn_table_id != AEDC_NULL_EQDB_ID) aed_eqv_reset(dsp_id);
  if (d->db_id != nullptr && d->eqn_table_id != AEDC_NULL_EQDB_ID) {
    // The selection walk keeps its position outside this function, as the next call is given just
    // the database. Collecting the objects first keeps the work done for them out of the walk.
    std::vector<AEDS_OBJECT*> selected;
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr;
         o = aed_get_next_selected_rec_id(d->db_id))
      selected.push_back(o);
    std::vector<aed_name*> list;
    for (AEDS_OBJECT* o : selected) list = aed_eqv_add(dsp_id, o, std::move(list));
    if (!list.empty())
      aed_hist_update_current(dsp_id, std::move(list));
    else
      aed_hist_delete(dsp_id);
  }
  // Turning redraw back on does not repaint what changed meanwhile, hence the InvalidateRect
  // calls.
  SendMessage(in, WM_SETREDRAW, TRUE, 0);
  SendMessage(out, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(in, nullptr, TRUE);
  InvalidateRect(out, nullptr, TRUE);
  aed_eqv_setup_buttons(dsp_id);
  // Both direction bits on: a step either way may reuse the stored neighbour, see
  // aed_eqv_advance_path.
  d->eqv_flags = 3;
}

void aed_eqv_setup_selections(int dsp_id) {
  // Marks in the fan lists the names that lead to the neighbouring history nodes. Items are found
  // by rebuilding their text, so the lists must be filled and the current node set before this
  // runs.
  aed_display* d = aed_get_display(dsp_id);
  const aed_hist_node* c = current(d);
  if (c == nullptr) return;
  char item[kItemSize] = "";
  auto select = [&](int index, const aed_hist_node* neighbour) {
    HWND list = child(d, index);
    if (neighbour == nullptr) return;
    for (aed_name* n : neighbour->list) {
      aed_construct_eq_asg_text(d, n, item, sizeof item);
      const LRESULT at =
          SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item));
      if (at != LB_ERR) SendMessage(list, LB_SETSEL, TRUE, at);
    }
  };
  select(kFanOut, c->next);
  select(kFanIn, c->prev);
}

void aed_eqv_advance_path(int dsp_id, int direction) {
  // Steps along the path, toward next for direction 1 and toward prev otherwise. The new set comes
  // from the stored neighbour if the direction's bit is still on, else from the items selected in
  // the fan list. The set is selected in the floorplan, the lists are refilled and the history
  // follows.
  aed_display* d = aed_get_display(dsp_id);
  aed_hist_node* c = current(d);
  const std::uint8_t flag = direction == 1 ? 1 : 2;
  aed_hist_node* neighbour = c == nullptr ? nullptr : direction == 1 ? c->next : c->prev;
  std::vector<aed_name*> set;
  int chosen = 0;
  if ((d->eqv_flags & flag) != 0 && neighbour != nullptr) {
    // A copy, so the set stays valid whatever happens to the chain below.
    set = neighbour->list;
  } else {
    HWND list = child(d, direction == 1 ? kFanOut : kFanIn);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    // No selection means the whole list; with index -1 LB_SETSEL selects every item.
    if (SendMessage(list, LB_GETSELCOUNT, 0, 0) <= 0 && count > 0) SendMessage(list, LB_SETSEL, TRUE, -1);
    for (int i = 0; i < count; ++i) {
      if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
      ++chosen;
      char item[kItemSize] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      aed_retrieve_eq_node_name(item);
      if (d->name_table_id == nullptr) continue;
      aed_name* n = aed_name_table_hash_table_lookup_by_text(d->name_table_id, item, AEDE_ANY_NAME);
      if (n != nullptr) set = aed_hist_add_obj_list_node(n, std::move(set));
    }
  }
  HWND viewer = child(d, AEDC_CHILD_VIEWER);
  SendMessage(viewer, WM_SETREDRAW, FALSE, 0);
  aed_clear_selection_in_viewer(dsp_id);
  aed_list_deselect_all(dsp_id);
  bool first = true;
  for (aed_name* n : set) {
    // The first object is passed with 1, the later ones with 0. A single chosen item also passes
    // its name. A name without an object is looked up in the list instead.
    AEDS_OBJECT* object = aed_name_get_associated_object_id(n);
    if (object != nullptr) {
      if (chosen == 1)
        aed_select_object_in_viewer(dsp_id, object, 1, aed_name_get_text(n));
      else
        aed_select_object_in_viewer(dsp_id, object, first ? 1 : 0, nullptr);
      first = false;
    } else if (d->name_table_id != nullptr) {
      aed_name_table_clear_find_text_info(d->name_table_id);
      aed_find_text_in_list(dsp_id, aed_name_get_text(n), 1);
    }
  }
  SendMessage(viewer, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(viewer, nullptr, TRUE);
  aed_eqv_reset(dsp_id);
  // Nothing to step to: the display is left without a selection and the history keeps its current
  // node.
  if (set.empty()) {
    aed_clear_selection_in_viewer(dsp_id);
    aed_eqv_setup_buttons(dsp_id);
    d->eqv_flags = 3;
    return;
  }
  for (aed_name* n : set) aed_eqv_add_node(dsp_id, n, 1, 1);
  // A set equal to the neighbour just moves the current pointer. Otherwise that side is cut and a
  // new node hung on: in A-B-C at B, a step forward to D frees C and gives A-B-D. The cut comes
  // first because aed_hist_add asserts a free link.
  if (aed_hist_compare_asg_rec_list(dsp_id, set, direction) != 0) {
    aed_hist_truncate(dsp_id, direction);
    aed_hist_add(dsp_id, std::move(set), direction);
  } else {
    d->history = neighbour;
  }
  aed_eqv_setup_selections(dsp_id);
  aed_eqv_setup_buttons(dsp_id);
  d->eqv_flags = 3;
}

// --- Substitution and the buried-name filter --------------------------------------------------------

void aed_eqv_clear_visited_list() { visited.clear(); }

// Returns 1 for a name not seen before and 0 for a repeat; names are told apart by pointer.
int aed_eqv_add_to_visited_list(aed_name* name) {
  if (std::find(visited.begin(), visited.end(), name) != visited.end()) return 0;
  visited.push_back(name);
  return 1;
}

// Refills the equation list from the current history node and, with substitution on, follows the
// fan-in backward level by level. The visited list shows a name reached by two paths once and ends
// the walk on feedback loops.
void aed_eqv_subs_eqn(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_eqv_clear_visited_list();
  // Emptied before the checks, so a display without history ends with an empty list.
  SendMessage(child(d, kEquations), LB_RESETCONTENT, 0, 0);
  SendMessage(child(d, kEquations), LB_SETHORIZONTALEXTENT, 0, 0);
  const aed_hist_node* c = current(d);
  if (d->db_id == nullptr || d->eqn_table_id == AEDC_NULL_EQDB_ID || c == nullptr) return;
  std::vector<aed_name*> level;
  for (aed_name* n : c->list) {
    aed_eqv_add_eqn_for_name(dsp_id, n);
    if (aed_eqv_add_to_visited_list(n)) level.push_back(n);
  }
  if (!d->substitution) return;
  while (!level.empty()) {
    std::vector<aed_name*> next;
    for (aed_name* n : level)
      for (aed_line* l = aed_name_get_dest_line(n, 1); l != nullptr; l = aed_line_get_next_dest_line(l, 1)) {
        aed_name* source = aed_line_get_line_src(l);
        if (source != nullptr && aed_eqv_add_to_visited_list(source)) next.push_back(source);
      }
    for (aed_name* n : next) aed_eqv_add_eqn_for_name(dsp_id, n);
    // When no source of a level is new, next is empty and the loop ends.
    level = std::move(next);
  }
}

// Cuts the text at its first blank, so callers pass a copy: "REG: X (q)" is left as "REG:".
int aed_eqv_is_buried_name(char* text) {
  if (char* blank = std::strchr(text, ' ')) *blank = '\0';
  return std::strcmp(text, "COMB:") == 0 || std::strcmp(text, "REG:") == 0 ? 1 : 0;
}

void aed_eqv_remove_buried_names_in_listbox(HWND list) {
  // Runs from the last row to the first, because a deletion shifts the rows after it.
  for (int i = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    char item[kItemSize] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (aed_eqv_is_buried_name(item)) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  }
}

void aed_eqv_remove_buried_names(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_eqv_remove_buried_names_in_listbox(child(d, kFanIn));
  aed_eqv_remove_buried_names_in_listbox(child(d, kFanOut));
}

// --- History ------------------------------------------------------------------------------------------

void aed_hist_init(int dsp_id) {
  // Frees nothing, so the display must not own a chain yet; aed_hist_delete empties an existing
  // one.
  aed_display* d = aed_get_display(dsp_id);
  d->history = nullptr;
  d->eqv_flags = 3;
}

// std::less orders unrelated pointers, for which a plain < gives no guaranteed result. Equal and
// greater both return 0.
int aed_hist_list_node_compare(const aed_name* a, const aed_name* b) { return std::less<const aed_name*>()(a, b) ? -1 : 0; }

// Inserts by address, keeping the list sorted, so that the same nodes chosen in another order
// compare equal. Duplicates are kept.
std::vector<aed_name*> aed_hist_add_obj_list_node(aed_name* name, std::vector<aed_name*> list) {
  AED_ASSERT(name != nullptr, "name_id != NULL", "aedeqvm");
  auto at = list.begin();
  while (at != list.end() && aed_hist_list_node_compare(*at, name) == -1) ++at;
  list.insert(at, name);
  return list;
}

// Compares position by position and relies on both lists being sorted; when one is the start of
// the other, the shorter is the lesser.
int aed_hist_compare_obj_list(const std::vector<aed_name*>& a, const std::vector<aed_name*>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return std::less<const aed_name*>()(a[i], b[i]) ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() > b.size() ? 1 : -1;
}

// Points into the history node itself, so the result is good until that node is freed or its list
// replaced.
const std::vector<aed_name*>* aed_hist_get_next_obj_list(int dsp_id, int direction) {
  const aed_hist_node* c = current(aed_get_display(dsp_id));
  if (c == nullptr) return nullptr;
  const aed_hist_node* n = direction == 1 ? c->next : c->prev;
  return n != nullptr ? &n->list : nullptr;
}

int aed_hist_compare_asg_rec_list(int dsp_id, const std::vector<aed_name*>& list, int direction) {
  const std::vector<aed_name*>* other = aed_hist_get_next_obj_list(dsp_id, direction);
  // No neighbour counts as different, which makes the caller add a node.
  if (other == nullptr) return -1;
  return aed_hist_compare_obj_list(*other, list);
}

// Hangs a new node beside the current one and makes it current. In an empty history it becomes the
// sole node, whatever the direction.
void aed_hist_add(int dsp_id, std::vector<aed_name*> list, int direction) {
  aed_display* d = aed_get_display(dsp_id);
  auto* node = new aed_hist_node{std::move(list), nullptr, nullptr};
  aed_hist_node* c = current(d);
  if (c != nullptr) {
    if (direction == 1) {
      AED_ASSERT(c->next == nullptr, "current->next == NULL", "aedeqvm");
      c->next = node;
      node->prev = c;
    } else {
      AED_ASSERT(c->prev == nullptr, "current->prev == NULL", "aedeqvm");
      c->prev = node;
      node->next = c;
    }
  }
  d->history = node;
}

void aed_hist_update_current(int dsp_id, std::vector<aed_name*> list) {
  AED_ASSERT(!list.empty(), "obj_list != NULL", "aedeqvm");
  aed_hist_node* c = current(aed_get_display(dsp_id));
  if (c != nullptr)
    c->list = std::move(list);
  else
    aed_hist_add(dsp_id, std::move(list), 1);
}

void aed_hist_truncate(int dsp_id, int direction) {
  aed_hist_node* c = current(aed_get_display(dsp_id));
  if (c == nullptr) return;
  // A reference to the link in the node, so that clearing it below changes the chain and not a
  // local copy.
  aed_hist_node*& link = direction == 1 ? c->next : c->prev;
  free_chain(link, direction);
  link = nullptr;
}

void aed_hist_delete(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  aed_hist_node* c = current(d);
  if (c != nullptr) {
    // The current node may lie in the middle, so both sides are freed before it.
    free_chain(c->next, 1);
    free_chain(c->prev, 0);
    delete c;
  }
  d->history = nullptr;
}

// The current node is counted too: in A-B-C at B the result is 2 in either direction, and 0 for an
// empty history.
int aed_hist_length(int dsp_id, int direction) {
  int n = 0;
  for (const aed_hist_node* c = current(aed_get_display(dsp_id)); c != nullptr; c = direction == 1 ? c->next : c->prev)
    ++n;
  return n;
}
