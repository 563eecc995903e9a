// The fields of the button database by entry, tool kind and index.  Every
// accessor checks the kind and the index it is given: a kind it does not
// serve, or an index outside the entry's list, is internal error 2 naming
// the accessor, and a getter then answers 0.

#include <cstring>

#include "genlib/ge_string.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

// Finds tools in tlm_database by entry, kind and index, and reads or sets their fields. Entries
// count from 1, so 0 can stand for no entry. tlm_b_map_tool picks the list for the kind and checks
// the index; tlm_b_map_button narrows it to the two button kinds, and the accessors of single
// tools go through one of these. Both return pointers into the database itself, so a write through
// them changes the record that painting and the mouse code read.
bool valid_entry(int entry) { return entry >= 1 && entry <= TLM_DB_ENTRIES; }

// The test for a negative index comes before the cast to size_t, which would turn -1 into a huge
// number. In a list of 3 tools, indexes 0 to 2 give the address of the element in place and 3
// gives null.
template <typename List>
auto* element(List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

std::uint16_t tlm_b_map_get_mod_id(int entry) { return valid_entry(entry) ? tlm_database[entry].module_id : 0; }

// The length test keeps room for the closing zero, so the longest prefix taken is TLM_PREFIX_SIZE
// - 1 characters. A longer one is refused whole, not cut, and the stored prefix stays as it was.
// The prefix must not be null, since strlen reads it.
void tlm_b_map_set_mod_prefix(int entry, const char* prefix) {
  if (!valid_entry(entry) || std::strlen(prefix) >= TLM_PREFIX_SIZE) {
    tlm_u_msgs_ierr(2, "tlm_b_map_set_mod_prefix");
    return;
  }
  ge_strncpy(tlm_database[entry].prefix, prefix, TLM_PREFIX_SIZE);
}

const char* tlm_b_map_get_mod_prefix(int entry) { return valid_entry(entry) ? tlm_database[entry].prefix : ""; }

// An entry out of range and TLM_NO_TOOL both count 0 tools without a report, so a loop over them
// simply does nothing. Only an unknown kind is an internal error.
int tlm_b_map_get_num_tools(int entry, int kind) {
  if (!valid_entry(entry)) return 0;
  const tlm_map_entry& e = tlm_database[entry];
  switch (kind) {
    case TLM_NO_TOOL: return 0;
    case TLM_TOOLBAR_BUTTON: return static_cast<int>(e.toolbar.size());
    case TLM_PALETTE_BUTTON: return static_cast<int>(e.palette.size());
    case TLM_TEXT_CBOX: return static_cast<int>(e.text_cboxes.size());
    case TLM_BITMAP_CBOX: return static_cast<int>(e.bitmap_cboxes.size());
    default: tlm_u_msgs_ierr(2, "tlm_b_map_get_num_tools"); return 0;
  }
}

// The caller passes its own name so that the error names the accessor that was asked, not this
// shared lookup. TLM_NO_TOOL matches no branch and so ends as null.
tlm_tool_common* tlm_b_map_tool(int entry, int kind, int index, const char* caller) {
  tlm_tool_common* tool = nullptr;
  if (valid_entry(entry)) {
    tlm_map_entry& e = tlm_database[entry];
    if (kind == TLM_TOOLBAR_BUTTON) tool = element(e.toolbar, index);
    else if (kind == TLM_PALETTE_BUTTON) tool = element(e.palette, index);
    else if (kind == TLM_TEXT_CBOX) tool = element(e.text_cboxes, index);
    else if (kind == TLM_BITMAP_CBOX) tool = element(e.bitmap_cboxes, index);
  }
  // A bad entry, a kind without a list and an index past the end all arrive here as null, so each
  // failed lookup is reported once.
  if (tool == nullptr) tlm_u_msgs_ierr(2, caller);
  return tool;
}

tlm_button_rec* tlm_b_map_button(int entry, int kind, int index, const char* caller) {
  // This test is what makes the cast below valid: a combo box found by a good index is no
  // tlm_button_rec. Returning here also keeps the error from being reported twice.
  if (kind != TLM_TOOLBAR_BUTTON && kind != TLM_PALETTE_BUTTON) {
    tlm_u_msgs_ierr(2, caller);
    return nullptr;
  }
  return static_cast<tlm_button_rec*>(tlm_b_map_tool(entry, kind, index, caller));
}

HBITMAP tlm_b_map_get_bmap_handle(int entry, int kind, int index) {
  const tlm_button_rec* b = tlm_b_map_button(entry, kind, index, "tlm_b_map_get_bmap_handle");
  return b != nullptr ? b->bitmap : nullptr;
}

// The 0 of a failed lookup is also the position that tlm_c_proc_tool_on_screen takes as not laid
// out.
int tlm_b_map_get_pos_id(int entry, int kind, int index) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_pos_id");
  return t != nullptr ? t->position_id : 0;
}

int tlm_b_map_get_enabled(int entry, int kind, int index) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_enabled");
  return t != nullptr ? t->enabled : 0;
}

int tlm_b_map_get_show(int entry, int kind, int index) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_show");
  return t != nullptr ? t->shown : 0;
}

int tlm_b_map_get_toggled(int entry, int kind, int index) {
  const tlm_button_rec* b = tlm_b_map_button(entry, kind, index, "tlm_b_map_get_toggled");
  return b != nullptr ? b->pressed : 0;
}

// Stores the state only; a caller that wants the new look on the screen has to redraw the button
// afterwards.
void tlm_b_map_set_toggled(int entry, int kind, int index, int pressed) {
  tlm_button_rec* b = tlm_b_map_button(entry, kind, index, "tlm_b_map_set_toggled");
  if (b != nullptr) b->pressed = pressed;
}

int tlm_b_map_get_is_toggle_button(int entry, int kind, int index) {
  // Other kinds answer 0 before the lookup, so asking about a combo box is no internal error here.
  if (kind != TLM_TOOLBAR_BUTTON && kind != TLM_PALETTE_BUTTON) return 0;
  const tlm_button_rec* b = tlm_b_map_button(entry, kind, index, "tlm_b_map_get_is_toggle_button");
  return b != nullptr ? b->toggle : 0;
}

int tlm_b_map_get_button_id(int entry, int kind, int index) {
  const tlm_button_rec* b = tlm_b_map_button(entry, kind, index, "tlm_b_map_get_button_id");
  return b != nullptr ? b->button_id : 0;
}

// The caller's buffer must hold TLM_KEYWORD_SIZE characters. It is written on failure too, with an
// empty keyword, so old text does not stay in it.
void tlm_b_map_get_keyword(int entry, int kind, int index, char* keyword) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_keyword");
  ge_strncpy(keyword, t != nullptr ? t->keyword : "", TLM_KEYWORD_SIZE);
}

std::uint32_t tlm_b_map_get_message(int entry, int kind, int index) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_message");
  return t != nullptr ? t->message : 0;
}

std::uint32_t tlm_b_map_get_wparam(int entry, int kind, int index) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_wparam");
  return t != nullptr ? t->wparam : 0;
}

std::int32_t tlm_b_map_get_lparam(int entry, int kind, int index) {
  const tlm_tool_common* t = tlm_b_map_tool(entry, kind, index, "tlm_b_map_get_lparam");
  return t != nullptr ? t->lparam : 0;
}
