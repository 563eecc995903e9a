// Combo-box records: a text box keeps its items packed in a table in the
// order they were added and the text it shows by default; a bitmap box
// keeps the handles of its pictures (the module owns them) and its default
// picture.  Modules address their boxes by module id and user id.  A box's
// window, once made, follows every change of its items, also while it is
// hidden, so that it never offers an item the module removed or lacks one
// it added.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

// The next id for tlm_b_cbox_set_unique_id. Text and bitmap boxes draw from this one counter, so
// the first box of either kind gets 1 and the next 2.
int tlm_cbox_id = 1;
// Starts at 0, which is below the first id that tlm_cbox_id gives out, so at start-up it matches
// no numbered box.
int tlm_dropdown_unique_cbox_id = 0;

namespace {

// Entry 0 is refused because the module lookup returns it for an unknown module.
bool valid_entry(int entry) { return entry >= 1 && entry <= TLM_DB_ENTRIES; }

// Calls f for each item of a text box with its byte offset and number (from 1).
template <typename F>
void for_each_item(const tlm_text_cbox_rec& box, F&& f) {
  // Items lie end to end, each with its NUL. With "Arial" and "Bold" the table is 11 bytes: item 1
  // at offset 0, item 2 at offset 6. The walk stops at the item count or at the end of the table,
  // whichever comes first, or as soon as f returns true. f must not change the table, since it is
  // handed pointers into it.
  std::size_t offset = 0;
  for (int number = 1; number <= box.num_items && offset < box.item_table.size(); ++number) {
    const char* text = &box.item_table[offset];
    if (f(text, static_cast<int>(offset), number)) return;
    offset += std::strlen(text) + 1;
  }
}

// The entry and box index of a module's box of a kind; false after code 12
// (the user id as decimal text) when the module or the user id is unknown.
bool find_box(std::uint16_t module_id, int user_id, int kind, int* entry, int* index) {
  *entry = tlm_b_map_mod_id_to_db_id(module_id);
  if (*entry == 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", user_id);
    tlm_u_msgs_ierr(12, text);
    return false;
  }
  *index = tlm_b_cbox_user_id_to_tool_id(*entry, kind, user_id);
  // An unknown user id was already reported by tlm_b_cbox_user_id_to_tool_id, so nothing is
  // reported again here.
  return *index != -1;
}

}  // namespace

// --- Records ----------------------------------------------------------------------------------------------

tlm_cbox_common* tlm_b_cbox(int entry, int kind, int index, const char* caller) {
  // Both record types are returned as their common part, which lets callers handle id and window
  // without knowing the kind. A kind other than these two is reported as code 2 under the caller's
  // name.
  if (kind == TLM_TEXT_CBOX) return tlm_b_text_cbox(entry, index, caller);
  if (kind == TLM_BITMAP_CBOX) return tlm_b_bitmap_cbox(entry, index, caller);
  tlm_u_msgs_ierr(2, caller);
  return nullptr;
}

// The entry is checked before the database is indexed with it. The result points into the entry's
// own list of boxes, so it should be fetched anew after boxes are added and not kept.
tlm_text_cbox_rec* tlm_b_text_cbox(int entry, int index, const char* caller) {
  if (valid_entry(entry) && index >= 0 && index < static_cast<int>(tlm_database[entry].text_cboxes.size())) {
    return &tlm_database[entry].text_cboxes[static_cast<std::size_t>(index)];
  }
  tlm_u_msgs_ierr(2, caller);
  return nullptr;
}

tlm_bitmap_cbox_rec* tlm_b_bitmap_cbox(int entry, int index, const char* caller) {
  if (valid_entry(entry) && index >= 0 && index < static_cast<int>(tlm_database[entry].bitmap_cboxes.size())) {
    return &tlm_database[entry].bitmap_cboxes[static_cast<std::size_t>(index)];
  }
  tlm_u_msgs_ierr(2, caller);
  return nullptr;
}

// Each call takes a fresh number, so calling it twice for one box replaces the earlier id.
void tlm_b_cbox_set_unique_id(int entry, int kind, int index) {
  tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_b_cbox_set_unique_id");
  if (box != nullptr) box->unique_id = tlm_cbox_id++;
}

void tlm_b_cbox_set_string_def(int entry, int index, const char* text) {
  tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_b_cbox_set_string_def");
  if (box == nullptr) return;
  // A text that would not fit with its NUL is refused whole, not cut short, and the earlier
  // default stays. Whether the text is one of the box's items is not checked.
  if (std::strlen(text) >= TLM_CBOX_TEXT_SIZE) {
    tlm_u_msgs_ierr(2, "tlm_b_cbox_set_string_def");
    return;
  }
  ge_strncpy(box->default_text, text, TLM_CBOX_TEXT_SIZE);
}

// Returns the byte offset of the item, not its number, and -1 when it is absent. Case is ignored,
// so "ARIAL" finds "Arial". item_number may be null, and is left unchanged when nothing is found.
int tlm_b_cbox_string_table_index(int entry, int index, const char* text, int* item_number) {
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_b_cbox_string_table_index");
  int found = -1;
  if (box != nullptr) {
    for_each_item(*box, [&](const char* item, int offset, int number) {
      if (strcasecmp(item, text) != 0) return false;
      found = offset;
      if (item_number != nullptr) *item_number = number;
      return true;
    });
  }
  return found;
}

// Turns an item number, counted from 1, into its byte offset, and copies the item when text is not
// null. The buffer needs room for TLM_CBOX_ITEM_MAX characters and a NUL. A number outside
// 1..num_items gives -1 without a report.
int tlm_b_cbox_get_string_item(int entry, int index, int item_number, char* text) {
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_b_cbox_get_string_item");
  int found = -1;
  if (box == nullptr || item_number <= 0 || item_number > box->num_items) return -1;
  for_each_item(*box, [&](const char* item, int offset, int number) {
    if (number != item_number) return false;
    found = offset;
    if (text != nullptr) ge_strncpy(text, item, TLM_CBOX_ITEM_MAX + 1);
    return true;
  });
  return found;
}

int tlm_b_cbox_add_string(int entry, int index, const char* text) {
  // The lookup ignores case, so an item that differs only in case counts as a duplicate and is
  // refused.
  if (index == -1 || tlm_b_cbox_string_table_index(entry, index, text, nullptr) != -1) return 0;
  tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_b_cbox_add_string");
  if (box == nullptr) return 0;
  // The NUL is copied too, because it is what separates the items. The text must not point into
  // this same table, as the insertion can move its storage.
  box->item_table.insert(box->item_table.end(), text, text + std::strlen(text) + 1);
  ++box->num_items;
  return 1;
}

int tlm_b_cbox_delete_string(int entry, int index, const char* text) {
  const int offset = index == -1 ? -1 : tlm_b_cbox_string_table_index(entry, index, text, nullptr);
  if (offset == -1) return 0;
  tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_b_cbox_delete_string");
  // box needs no null check: an offset was found, so the record exists. Removing the last item
  // also gives the table's memory back.
  if (box->num_items == 1) {
    box->item_table.clear();
    box->item_table.shrink_to_fit();
    box->num_items = 0;
    return 1;
  }
  const auto first = box->item_table.begin() + offset;
  // Cuts out the item with its NUL and closes the gap. With "Arial", "Bold" and "Mono", deleting
  // "Bold" erases 5 bytes at offset 6, and "Mono" moves from 11 to 6. Offsets and item numbers
  // obtained earlier are therefore stale.
  box->item_table.erase(first, first + static_cast<std::ptrdiff_t>(std::strlen(&*first) + 1));
  --box->num_items;
  return 1;
}

int tlm_b_cbox_string_clear_all(int entry, int index) {
  if (index == -1) return 0;
  tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_b_cbox_string_clear_all");
  if (box == nullptr) return 0;
  // Only the items go; default_text is kept.
  box->item_table.clear();
  box->item_table.shrink_to_fit();
  box->num_items = 0;
  return 1;
}

int tlm_b_cbox_add_bmap(int entry, int index, HBITMAP bitmap) {
  // Pictures are compared by handle, so two handles with the same image count as two items.
  if (index == -1 || tlm_b_cbox_bmap_table_index(entry, index, bitmap) != -1) return 0;
  tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_b_cbox_add_bmap");
  if (box == nullptr) return 0;
  box->bmap_table.push_back(bitmap);
  return 1;
}

// The position counts from 0, unlike the item numbers of tlm_b_cbox_get_bmap_item, and -1 means
// absent.
int tlm_b_cbox_bmap_table_index(int entry, int index, HBITMAP bitmap) {
  const tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_b_cbox_bmap_table_index");
  if (box == nullptr) return -1;
  const auto it = std::find(box->bmap_table.begin(), box->bmap_table.end(), bitmap);
  return it == box->bmap_table.end() ? -1 : static_cast<int>(it - box->bmap_table.begin());
}

HBITMAP tlm_b_cbox_get_bmap_item(int entry, int index, int item_number) {
  const tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_b_cbox_get_bmap_item");
  if (box == nullptr || item_number <= 0 || item_number > static_cast<int>(box->bmap_table.size())) return nullptr;
  // Item numbers start at 1, so item 1 is element 0 of the table.
  return box->bmap_table[static_cast<std::size_t>(item_number - 1)];
}

// Looks only among boxes of the given kind. The first box with the user id wins, and a miss is
// reported as code 12 with the id as text.
int tlm_b_cbox_user_id_to_tool_id(int entry, int kind, int user_id) {
  const int n = tlm_b_map_get_num_tools(entry, kind);
  for (int index = 0; index < n; ++index) {
    const tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_b_cbox_user_id_to_tool_id");
    if (box != nullptr && box->user_id == user_id) return index;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", user_id);
  tlm_u_msgs_ierr(12, text);
  return -1;
}

int tlm_b_cbox_user_id_to_tool(int entry, int user_id, int* kind, int* index) {
  // For callers that do not know the kind. Text boxes are searched first, so if a text box and a
  // bitmap box share a user id, the text box is found. Unlike tlm_b_cbox_user_id_to_tool_id, a
  // miss is not reported.
  for (int k : {TLM_TEXT_CBOX, TLM_BITMAP_CBOX}) {
    const int n = tlm_b_map_get_num_tools(entry, k);
    for (int i = 0; i < n; ++i) {
      if (tlm_b_cbox(entry, k, i, "tlm_b_cbox_user_id_to_tool")->user_id != user_id) continue;
      *kind = k;
      *index = i;
      return 1;
    }
  }
  *kind = TLM_NO_TOOL;
  *index = -1;
  return 0;
}

// --- Requests of modules ----------------------------------------------------------------------------------

int tlm_c_proc_add_cbox_string(std::uint16_t module_id, int user_id, const char* text) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_TEXT_CBOX, &entry, &index)) return 0;
  // The record changes first, and the window follows only if that succeeded, so a refused
  // duplicate does not show up in the list.
  if (!tlm_b_cbox_add_string(entry, index, text)) return 0;
  HWND window = tlm_b_text_cbox(entry, index, "tlm_c_proc_add_cbox_string")->window;
  if (window != nullptr) tlm_d_cbox_load_one_string(window, entry, index, text);
  return 1;
}

int tlm_c_proc_delete_cbox_string(std::uint16_t module_id, int user_id, const char* text) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_TEXT_CBOX, &entry, &index)) return 0;
  if (!tlm_b_cbox_delete_string(entry, index, text)) return 0;
  HWND window = tlm_b_text_cbox(entry, index, "tlm_c_proc_delete_cbox_string")->window;
  // The record no longer holds the item at this point, so the window is told which one to drop by
  // the caller's text.
  if (window != nullptr) tlm_d_cbox_delete_one_string(window, entry, index, text);
  return 1;
}

int tlm_c_proc_clear_cbox(std::uint16_t module_id, int user_id) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_TEXT_CBOX, &entry, &index)) return 0;
  if (!tlm_b_cbox_string_clear_all(entry, index)) return 0;
  // The record is already empty here; the window, if made, is emptied to match.
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_c_proc_clear_cbox");
  if (box->window != nullptr) SendMessage(box->window, CB_RESETCONTENT, 0, 0);
  return 1;
}

int tlm_c_proc_cbox_set_default_string(std::uint16_t module_id, int user_id, const char* text) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_TEXT_CBOX, &entry, &index)) return 0;
  tlm_b_cbox_set_string_def(entry, index, text);
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_c_proc_cbox_set_default_string");
  // The default is already stored, so 0 here says only that there was no window to show it in.
  if (box->window == nullptr) return 0;
  // Sends the stored default and not the argument: when an overlong text was refused, the box goes
  // on showing the earlier default.
  SendMessage(box->window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(box->default_text));
  return 1;
}

void tlm_b_cbox_get_default_string(std::uint16_t module_id, int user_id, char* text) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_TEXT_CBOX, &entry, &index)) return;
  // Copies up to TLM_CBOX_TEXT_SIZE bytes, so the caller's buffer must be that large.
  ge_strncpy(text, tlm_b_text_cbox(entry, index, "tlm_b_cbox_get_default_string")->default_text, TLM_CBOX_TEXT_SIZE);
}

int tlm_c_proc_add_cbox_bmap(std::uint16_t module_id, int user_id, HBITMAP bitmap) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_BITMAP_CBOX, &entry, &index)) return 0;
  // Stops on a handle the box already holds, so that the window does not get the picture twice.
  if (!tlm_b_cbox_add_bmap(entry, index, bitmap)) return 0;
  HWND window = tlm_b_bitmap_cbox(entry, index, "tlm_c_proc_add_cbox_bmap")->window;
  if (window != nullptr) tlm_d_cbox_load_one_bmap(window, entry, index, bitmap);
  return 1;
}

int tlm_c_proc_cbox_set_default_bmap(std::uint16_t module_id, int user_id, HBITMAP bitmap) {
  int entry = 0, index = -1;
  if (!find_box(module_id, user_id, TLM_BITMAP_CBOX, &entry, &index)) return 0;
  tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_c_proc_cbox_set_default_bmap");
  // Stored before the checks below, so the default is remembered even if the box has no window, is
  // hidden or does not list the bitmap.
  box->default_bmap = bitmap;
  const int item = tlm_b_cbox_bmap_table_index(entry, index, bitmap);
  if (box->window == nullptr || !IsWindowVisible(box->window) || item == -1) return 1;
  // The table position is used directly as the window's item index, so the window must hold the
  // pictures in table order. The third bitmap added has position 2 and is selected as 2.
  return SendMessage(box->window, CB_SETCURSEL, static_cast<WPARAM>(item), 0) == CB_ERR ? 0 : 1;
}

HBITMAP tlm_c_proc_cbox_get_default_bmap(std::uint16_t module_id, int user_id) {
  int entry = 0, index = -1;
  // Null can mean an unknown module or box as well as a box whose default is null.
  if (!find_box(module_id, user_id, TLM_BITMAP_CBOX, &entry, &index)) return nullptr;
  return tlm_b_bitmap_cbox(entry, index, "tlm_c_proc_cbox_get_default_bmap")->default_bmap;
}
