// The button database: one entry per module holding its toolbar buttons,
// palette buttons and combo boxes with their state.  Modules declare their
// tools once (the shell hands the declarations over at start-up); the
// layout file gives each tool its place, or, without a layout file, tools
// take consecutive places in load order.

#include <cstring>
#include <strings.h>

#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

// Holds the records in a fixed table whose index 0 is never handed out, so that 0 can mean "no
// entry". Loading claims an entry for a module id, then fills its button and combo-box lists, and
// the lookups at the end lead from an id or prefix back to the entry. Entries own the button
// bitmaps and box windows, which tlm_b_db_unload frees. The place counters matter only without a
// layout file and make the load order decide the places.
tlm_map_entry tlm_database[TLM_DB_ENTRIES + 1];
// Counts the places of buttons added one at a time. Unlike the other two counters it is reset by
// tlm_b_db_init only, not by each module's load.
int tlm_sup_pos_id = 1;
int tlm_app_pos_id = 1;
int tlm_palette_pos_id = 1;

namespace {

// A picture of the program's resources (null after internal error 11).
HBITMAP load_bitmap(const char* name) {
  // The caller owns the result; release_buttons deletes it when the module is unloaded. A button
  // with a null bitmap is still recorded.
  HBITMAP bitmap = LoadBitmap(tlm_current_instance, name);
  if (bitmap == nullptr) tlm_u_msgs_ierr(11, name);
  return bitmap;
}

// The place of a tool: from the layout file when it was read, else the
// next value of the fallback counter.
int position_of(const char* keyword, int* counter) {
  // Without a layout file a counter at 1 gives places 1, 2, 3 to successive tools. With one the
  // counter stands still, and a keyword the file doesn't name gets 0.
  return tlm_cfg_file_exist != 0 ? tlm_b_cfg_get_pos_id(keyword) : (*counter)++;
}

void copy_keyword(char* to, const char* keyword) { ge_strncpy(to, keyword, TLM_KEYWORD_SIZE); }

tlm_button_rec make_button(const tlm_tool_desc& d, int* counter) {
  tlm_button_rec b;
  b.bitmap = load_bitmap(d.bitmap_name);
  copy_keyword(b.keyword, d.keyword);
  b.message = d.message;
  b.wparam = d.wparam;
  b.lparam = d.lparam;
  b.toggle = d.toggle;
  b.button_id = d.button_id;
  // Uses the stored copy of the keyword, so it must already be in the record.
  b.position_id = position_of(b.keyword, counter);
  b.enabled = 1;
  b.shown = 1;
  return b;
}

// The list ends at the first empty bitmap name; a declaration without that end marker would be
// read past its end.
int count_buttons(const tlm_tool_desc* list) {
  int n = 0;
  while (list[n].bitmap_name[0] != '\0') ++n;
  return n;
}

// Loads a list of toolbar or palette buttons; more than 50 loads none.
void load_buttons(std::vector<tlm_button_rec>* to, const tlm_tool_desc* list, int* counter, const char* caller) {
  // Counted before anything is cleared, so a list that is too long leaves the earlier buttons in
  // place. 50 are accepted, 51 refused.
  const int n = count_buttons(list);
  if (n > TLM_MAX_TOOLS) {
    tlm_u_msgs_ierr(2, caller);
    return;
  }
  to->clear();
  for (int i = 0; i < n; ++i) to->push_back(make_button(list[i], counter));
}

void set_cbox_common(tlm_cbox_common* box, const tlm_cbox_desc& d, int entry, int kind, int index) {
  box->message = d.message;
  box->wparam = d.wparam;
  copy_keyword(box->keyword, d.keyword);
  tlm_b_cbox_set_unique_id(entry, kind, index);
  box->user_id = d.user_id;
  // Shares the counter with the toolbar buttons. After three buttons at places 1 to 3 the first
  // box gets 4, provided the buttons were loaded first.
  box->position_id = position_of(box->keyword, &tlm_app_pos_id);
  box->enabled = 1;
  box->shown = 1;
}

// Packs the item texts (before the first empty one, at most 99) into the
// item table; a text of more than 100 characters leaves the box without one.
void tlm_b_db_create_string_table(tlm_text_cbox_rec* box, const tlm_cbox_desc& d) {
  int n = 0;
  while (n < TLM_CBOX_ITEMS - 1 && d.items[n] != nullptr && d.items[n][0] != '\0') ++n;
  for (int i = 0; i < n; ++i) {
    if (std::strlen(d.items[i]) > TLM_CBOX_ITEM_MAX) {
      tlm_u_msgs_ierr(2, "tlm_b_db_create_string_table");
      // Texts packed before the overlong one are dropped too, so the table and the count stay in
      // step.
      box->item_table.clear();
      box->num_items = 0;
      return;
    }
    // Each text keeps its terminator, which is what separates the items: "ab" and "c" take 5 bytes
    // and count as 2.
    box->item_table.insert(box->item_table.end(), d.items[i], d.items[i] + std::strlen(d.items[i]) + 1);
  }
  box->num_items = n;
}

void load_cboxes(int entry, const tlm_cbox_desc* list) {
  int texts = 0, bitmaps = 0;
  // The first pass only counts the two kinds, so that the limits are checked before an existing
  // list is replaced. A user_id of 0 ends the declarations.
  for (const tlm_cbox_desc* d = list; d->user_id != 0; ++d) ++(d->bitmap != 0 ? bitmaps : texts);
  if (texts > TLM_MAX_TOOLS || bitmaps > TLM_MAX_TOOLS) {
    tlm_u_msgs_ierr(2, "tlm_b_db_load_string_cbox");
    return;
  }
  tlm_map_entry& e = tlm_database[entry];
  // Both lists get their full size before any record is filled. The helpers called below are given
  // entry and index, so the record must already exist, and references to it stay valid because the
  // list no longer grows.
  e.text_cboxes.assign(static_cast<std::size_t>(texts), tlm_text_cbox_rec{});
  e.bitmap_cboxes.assign(static_cast<std::size_t>(bitmaps), tlm_bitmap_cbox_rec{});
  int text_index = 0, bitmap_index = 0;
  for (const tlm_cbox_desc* d = list; d->user_id != 0; ++d) {
    if (d->bitmap != 0) {
      const int index = bitmap_index++;
      set_cbox_common(&e.bitmap_cboxes[static_cast<std::size_t>(index)], *d, entry, TLM_BITMAP_CBOX, index);
      continue;
    }
    const int index = text_index++;
    tlm_text_cbox_rec& box = e.text_cboxes[static_cast<std::size_t>(index)];
    set_cbox_common(&box, *d, entry, TLM_TEXT_CBOX, index);
    // A missing default becomes an empty text, which tlm_d_cbox_load_one_string treats as no
    // default.
    tlm_b_cbox_set_string_def(entry, index, d->default_text != nullptr ? d->default_text : "");
    tlm_b_db_create_string_table(&box, *d);
    box.sort = d->sort;
    box.editable = d->editable;
  }
}

void release_buttons(std::vector<tlm_button_rec>& buttons) {
  for (tlm_button_rec& b : buttons) {
    if (b.bitmap != nullptr) DeleteObject(b.bitmap);
    // The records stay in the list, so the cleared handle keeps a second unload from deleting the
    // bitmap twice.
    b.bitmap = nullptr;
  }
}

}  // namespace

void tlm_b_db_init() {
  // Overwrites the entries without freeing what they own; that is the work of tlm_b_db_end.
  for (tlm_map_entry& e : tlm_database) e = tlm_map_entry{};
  tlm_sup_pos_id = 1;
}

void tlm_b_db_sup_init() {
  const int entry = tlm_b_map_assign_to_db_id(tlm_sup_mod_id);
  if (entry == 0) return;
  tlm_database[entry].module_id = tlm_sup_mod_id;
  tlm_b_map_set_mod_prefix(entry, tlm_c_proc_active_prefix().c_str());
  // Room for the full 50 buttons, so adding them one by one doesn't move the list.
  tlm_database[entry].toolbar.reserve(TLM_MAX_TOOLS);
}

void tlm_b_db_load(std::uint16_t module_id, const char* prefix, const tlm_tool_desc* toolbar,
                   const tlm_tool_desc* palette, const tlm_cbox_desc* cboxes, const tlm_cbox_desc*) {
  // Both counters start again for each module, so the places of different modules overlap. The
  // unnamed last argument is not used.
  tlm_app_pos_id = 1;
  tlm_palette_pos_id = 1;
  const int entry = tlm_b_map_assign_to_db_id(module_id);
  if (entry == 0) {
    tlm_u_msgs_ierr(2, "tlm_b_db_load");
    return;
  }
  tlm_database[entry].module_id = module_id;
  tlm_b_map_set_mod_prefix(entry, prefix != nullptr ? prefix : "");
  // A null list leaves that part of an existing entry untouched. Buttons go before boxes because
  // they draw on the same counter.
  if (toolbar != nullptr) load_buttons(&tlm_database[entry].toolbar, toolbar, &tlm_app_pos_id, "tlm_b_db_load_buttons");
  if (palette != nullptr) {
    load_buttons(&tlm_database[entry].palette, palette, &tlm_palette_pos_id, "tlm_b_db_load_palette");
  }
  if (cboxes != nullptr) load_cboxes(entry, cboxes);
}

void tlm_b_db_add_button(std::uint16_t module_id, int kind, const tlm_tool_desc* desc, int enabled) {
  if (desc == nullptr) return;
  const int entry = tlm_b_map_mod_id_to_db_id(module_id);
  if (entry == 0 || (kind != TLM_TOOLBAR_BUTTON && kind != TLM_PALETTE_BUTTON)) {
    tlm_u_msgs_ierr(2, "tlm_b_db_add_button");
    return;
  }
  // An empty bitmap name is the end marker of a list, so such a description is ignored without a
  // report.
  if (desc->bitmap_name[0] == '\0') return;
  std::vector<tlm_button_rec>& list =
      kind == TLM_TOOLBAR_BUTTON ? tlm_database[entry].toolbar : tlm_database[entry].palette;
  if (static_cast<int>(list.size()) >= TLM_MAX_TOOLS) {
    tlm_u_msgs_ierr(2, "tlm_b_db_add_button");
    return;
  }
  if (desc->toggle != 0) tlm_u_msgs_ierr(2, "tlm_b_db_add_button");
  tlm_button_rec b = make_button(*desc, &tlm_sup_pos_id);
  b.enabled = enabled;
  list.push_back(b);
}

// Frees bitmaps, item tables and windows but keeps the module id and the records, so the entry
// stays claimed until tlm_b_db_end resets it.
void tlm_b_db_unload(int entry) {
  tlm_map_entry& e = tlm_database[entry];
  release_buttons(e.toolbar);
  release_buttons(e.palette);
  for (tlm_text_cbox_rec& box : e.text_cboxes) {
    box.item_table.clear();
    box.num_items = 0;
    tlm_d_cbox_destroy(box.window);
    box.window = nullptr;
  }
  for (tlm_bitmap_cbox_rec& box : e.bitmap_cboxes) {
    box.bmap_table.clear();
    tlm_d_cbox_destroy(box.window);
    box.window = nullptr;
  }
}

void tlm_b_db_end() {
  for (int entry = 1; entry <= TLM_DB_ENTRIES; ++entry) {
    if (tlm_database[entry].module_id == 0) continue;
    tlm_b_db_unload(entry);
    tlm_database[entry] = tlm_map_entry{};
  }
}

// --- Lookups ---------------------------------------------------------------------------------------------

int tlm_b_map_assign_to_db_id(std::uint16_t module_id) {
  // Gives the module's own entry or the first free one: with ids 7, 9, 0 in the table, 9 gets
  // entry 2 and 12 gets entry 3. The entry isn't marked as taken here; the caller must store the
  // id, or the next module gets the same one.
  for (int entry = 1; entry <= TLM_DB_ENTRIES; ++entry) {
    const std::uint16_t id = tlm_database[entry].module_id;
    if (id == module_id || id == 0) return entry;
  }
  return 0;
}

int tlm_b_map_mod_id_to_db_id(std::uint16_t module_id) {
  for (int entry = 1; entry <= TLM_DB_ENTRIES; ++entry) {
    // Free entries have id 0, so without the second test a search for 0 would find one of them.
    if (tlm_database[entry].module_id == module_id && module_id != 0) return entry;
  }
  return 0;
}

int tlm_b_map_prefix_to_db_id(const char* prefix) {
  for (int entry = 1; entry <= TLM_DB_ENTRIES; ++entry) {
    const tlm_map_entry& e = tlm_database[entry];
    // Ignores case. A miss is reported as an internal error, unlike a miss by module id.
    if (e.module_id != 0 && strcasecmp(e.prefix, prefix) == 0) return entry;
  }
  tlm_u_msgs_ierr(3, "tlm_b_map_prefix_to_db_id");
  return 0;
}

int tlm_b_map_button_id_to_tool(int entry, int button_id, int* kind, int* index) {
  const tlm_map_entry& e = tlm_database[entry];
  // The toolbar is searched first, so an id used in both lists finds the toolbar button.
  for (int k : {TLM_TOOLBAR_BUTTON, TLM_PALETTE_BUTTON}) {
    const std::vector<tlm_button_rec>& list = k == TLM_TOOLBAR_BUTTON ? e.toolbar : e.palette;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].button_id != button_id) continue;
      *kind = k;
      *index = static_cast<int>(i);
      return 1;
    }
  }
  *kind = TLM_NO_TOOL;
  *index = -1;
  return 0;
}
