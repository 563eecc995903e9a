// Display instances: the list of records, creating and deleting them, the
// view kept across a change of document, and the queries on a display.

#include <strings.h>

#include <cstring>

#include "clrw/clr.h"
#include "tedw/dsp/tedd_color.h"
#include "tedw/dsp/tedd_internal.h"
#include "tedw/teds.h"

// Records live in one vector indexed by display id, and two chains run through their next fields:
// live displays in creation order, and free slots. Creation takes a free slot, initialises the
// record and links it at the tail; deletion stops the timers, unlinks it and puts the slot at the
// head of the free chain. Other methods reach a record through ted_d_dsp, which turns a dead id
// into null, so queries fall back to a neutral value. A single saved view carries window state
// from ted_d_draw_save_inst to ted_d_draw_copy_inst.
#define TED_UNIT "teddinst"

namespace {

// Links are ids rather than pointers, so they survive a move of the vector's storage. Id 0 ends
// both chains and means "none"; list_len counts slot 0 too.
struct list_info_t {
  std::uint16_t first = 0;
  std::uint16_t last = 0;
  std::uint16_t first_free = 0;
  std::uint16_t list_len = 1;
};

std::vector<ted_dsp_inst> ted_dsp_list(1);
list_info_t list_info;

// The view kept by ted_d_draw_save_inst.
struct saved_view {
  ted_point log_win_size{0, 0};
  ted_point log_win_ref{0, 0};
  ted_point pointer{0, 0};
  int syntax_coloring = 0;
  POINT phy_win_size{0, 0};
  POINT view_pointer{0, 0};
  std::vector<unsigned char> color_table;
  std::int32_t color_rows = 0;
  std::int32_t color_columns = 0;
} save_dsp_inst;

}  // namespace

// The pointer leads into the vector and dies when ted_d_draw_take_slot grows it, so do not hold
// one across the creation of another display.
ted_dsp_inst* ted_d_dsp(ted_dsp_id dsp) {
  if (dsp == 0 || dsp >= ted_dsp_list.size() || !ted_dsp_list[dsp].live) {
    ted_u_err_assert("dsp != NULL", TED_UNIT, __LINE__);
    return nullptr;
  }
  return &ted_dsp_list[dsp];
}

// Returns a copy of the ids, the display itself included, so callers can loop over it without
// walking the live chain. A dead id gives an empty result.
std::vector<ted_dsp_id> ted_d_shared(ted_dsp_id dsp) {
  std::vector<ted_dsp_id> out;
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return out;
  for (std::uint16_t id = list_info.first; id != 0; id = ted_dsp_list[id].next)
    if (ted_dsp_list[id].db_id == d->db_id) out.push_back(id);
  return out;
}

std::int32_t ted_d_lines(const ted_dsp_inst& d) { return ted_b_get_max_lines(d.db_id); }
std::int32_t ted_d_max_col(const ted_dsp_inst& d) { return ted_b_get_max_col(d.db_id); }

void ted_d_draw_list_reset() {
  ted_dsp_list.assign(1, ted_dsp_inst{});
  list_info = list_info_t{};
  save_dsp_inst = saved_view{};
}

// Growth goes ten records at a time. From the initial list of size 1, base is 1, the size becomes
// 11, ids 2 to 10 are chained as free and 1 is returned. The new record's live flag is still
// false.
ted_dsp_id ted_d_draw_take_slot() {
  if (list_info.first_free == 0) {
    // Ids and links are 16 bits wide, so growth stops before the size passes 65535; 0 tells the
    // caller that no slot is left.
    if (ted_dsp_list.size() + 10 > 0xFFFF) return 0;
    const auto base = static_cast<std::uint16_t>(ted_dsp_list.size());
    ted_dsp_list.resize(ted_dsp_list.size() + 10);
    // The first new record serves the new display, the others are free.
    for (std::uint16_t i = base + 1; i < base + 10; ++i)
      ted_dsp_list[i].next = i + 1 < base + 10 ? static_cast<std::uint16_t>(i + 1) : 0;
    list_info.first_free = static_cast<std::uint16_t>(base + 1);
    list_info.list_len = static_cast<std::uint16_t>(list_info.list_len + 10);
    return base;
  }
  const std::uint16_t id = list_info.first_free;
  list_info.first_free = ted_dsp_list[id].next;
  return id;
}

ted_dsp_id ted_d_draw_create_inst(HWND hwnd, HDC hdc, ted_doc_id db_id, ted_err_id err_id) {
  const ted_dsp_id id = ted_d_draw_take_slot();
  if (id == 0) return 0;
  // The reference is taken only after ted_d_draw_take_slot, which may have moved the records. That
  // call has also read the slot's free link, so the reset may overwrite it.
  ted_dsp_inst& d = ted_dsp_list[id];
  d = ted_dsp_inst{};
  d.hwnd = hwnd;
  d.hdc = hdc;
  d.db_id = db_id;
  d.err_id = err_id;
  d.ok_to_draw = 1;
  // Must be set before the init calls below: they look the record up through ted_d_dsp, which
  // refuses one that is not live.
  d.live = true;
  // The first syntax-colouring setting, and the class colours for this
  // display's device.
  d.syntax_coloring = ted_s_schm_syntax_coloring_is_on();
  ted_s_schm_map_token_classes_to_colorrefs(hdc);
  ted_d_text_init_inst(id);
  ted_d_map_init_inst(id);
  ted_d_draw_color_change(id, 0);
  // The record becomes the tail, so its link must be 0. Until it is linked here, ted_d_shared does
  // not find it.
  d.next = 0;
  if (list_info.last != 0)
    ted_dsp_list[list_info.last].next = id;
  else
    list_info.first = id;
  list_info.last = id;
  SelectObject(hdc, GetStockObject(GRAY_BRUSH));
  d.syntax_timer_on = 0;
  return id;
}

void ted_d_draw_delete_inst(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  ted_d_map_stop_scroll(dsp);
  // The window holding the document's colour timer: another window on the
  // document gets every state at once, the last one just stops it.
  if (d->syntax_timer_on != 0) {
    // Finishing the states comes before the unlinking, while this display still counts as one of
    // the document's windows.
    if (ted_d_draw_db_has_other_active_displays(dsp))
      ted_d_draw_syntax_color_timer(dsp, 1);
    ted_d_draw_kill_syntax_color_timer(dsp);
  }
  ted_d_text_delete_inst(dsp);
  d->color_table.clear();
  d->color_table.shrink_to_fit();
  d->color_rows = 0;
  d->color_columns = 0;
  // Unlink from the live list.
  std::uint16_t prev = 0;
  std::uint16_t id = list_info.first;
  while (id != 0 && id != dsp) {
    prev = id;
    id = ted_dsp_list[id].next;
  }
  // prev is 0 when the record heads the chain. Both links are read from d before the record is
  // reset, which would zero its next.
  if (TED_MUST(id == dsp, TED_MUST_DISPLAY)) {
    if (prev == 0)
      list_info.first = d->next;
    else
      ted_dsp_list[prev].next = d->next;
    if (list_info.last == dsp) list_info.last = prev;
  }
  *d = ted_dsp_inst{};
  // The freed slot goes to the head of the chain, so the id deleted last is the first to be given
  // out again.
  d->next = list_info.first_free;
  list_info.first_free = dsp;
}

void ted_d_draw_save_inst(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  save_dsp_inst.log_win_size = d->log_win_size;
  save_dsp_inst.log_win_ref = d->log_win_ref;
  save_dsp_inst.pointer = d->pointer;
  save_dsp_inst.syntax_coloring = d->syntax_coloring;
  save_dsp_inst.phy_win_size = d->phy_win_size;
  save_dsp_inst.view_pointer = d->view_pointer;
  // If the table cannot be copied, only the colours are dropped; the sizes and positions above
  // stay saved. Table and dimensions are cleared together because the restore expects both or
  // neither.
  try {
    save_dsp_inst.color_table = d->color_table;
    save_dsp_inst.color_rows = d->color_table.empty() ? 0 : d->color_rows;
    save_dsp_inst.color_columns = d->color_table.empty() ? 0 : d->color_columns;
  } catch (const std::bad_alloc&) {
    save_dsp_inst.color_table.clear();
    save_dsp_inst.color_rows = 0;
    save_dsp_inst.color_columns = 0;
  }
}

void ted_d_draw_copy_inst(ted_dsp_id dsp) {
  ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  d->log_win_size = save_dsp_inst.log_win_size;
  d->log_win_ref = save_dsp_inst.log_win_ref;
  d->pointer = save_dsp_inst.pointer;
  d->syntax_coloring = save_dsp_inst.syntax_coloring;
  d->phy_win_size = save_dsp_inst.phy_win_size;
  d->view_pointer = save_dsp_inst.view_pointer;
  if (!save_dsp_inst.color_table.empty()) {
    if (save_dsp_inst.color_rows == 0 || save_dsp_inst.color_columns == 0)
      ted_u_err_assert("save_dsp_inst.color_rows != 0 && save_dsp_inst.color_columns != 0", TED_UNIT,
                       __LINE__);
  } else if (save_dsp_inst.color_rows != 0 || save_dsp_inst.color_columns != 0) {
    ted_u_err_assert("save_dsp_inst.color_rows == 0 && save_dsp_inst.color_columns == 0", TED_UNIT, __LINE__);
  }
  try {
    // Copied, not moved, so one saved view can be restored into several displays.
    d->color_table = save_dsp_inst.color_table;
    d->color_rows = save_dsp_inst.color_rows;
    d->color_columns = save_dsp_inst.color_columns;
  } catch (const std::bad_alloc&) {
    d->color_table.clear();
    d->color_rows = 0;
    d->color_columns = 0;
  }
  // A kept view of a longer text never points past the new one.
  const std::int32_t lines = ted_d_lines(*d);
  // A kept top line of 500 becomes 120 in a text of 120 lines, and 1 in an empty one.
  if (d->log_win_ref.line > lines) d->log_win_ref.line = lines < 1 ? 1 : lines;
}

int ted_d_draw_ok_to_draw(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->ok_to_draw : 0;
}
void ted_d_draw_set_ok_to_draw(ted_dsp_id dsp, int flag) {
  if (ted_dsp_inst* d = ted_d_dsp(dsp)) d->ok_to_draw = flag;
}
int ted_d_draw_syntax_coloring_is_on(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->syntax_coloring : 0;
}
void ted_d_draw_set_syntax_coloring_flag(ted_dsp_id dsp, int flag) {
  if (ted_dsp_inst* d = ted_d_dsp(dsp)) d->syntax_coloring = flag;
}
HDC ted_d_draw_get_hdc_for_dsp_id(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->hdc : nullptr;
}
HWND ted_d_draw_get_hwnd(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->hwnd : nullptr;
}
ted_doc_id ted_d_draw_get_db_id(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->db_id : 0;
}
std::uint32_t ted_d_draw_get_full_paints(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  return d != nullptr ? d->full_paints : 0;
}

// The shared list contains the display itself, hence more than one.
bool ted_d_draw_db_has_other_active_displays(ted_dsp_id dsp) { return ted_d_shared(dsp).size() > 1; }

std::int32_t ted_d_draw_get_last_visible_line(ted_dsp_id dsp) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return 1;
  const std::int32_t last = d->log_win_ref.line + d->log_win_size.line;
  const std::int32_t lines = ted_d_lines(*d);
  return last < lines ? last : lines;
}

std::int32_t ted_d_draw_get_last_visible_line_in_all_shared(ted_dsp_id dsp) {
  std::int32_t most = 1;
  for (ted_dsp_id id : ted_d_shared(dsp)) {
    const std::int32_t l = ted_d_draw_get_last_visible_line(id);
    if (l > most) most = l;
  }
  return most;
}

void ted_d_text_get_char_size(ted_dsp_id dsp, ted_point* size) {
  const ted_dsp_inst* d = ted_d_dsp(dsp);
  if (d == nullptr) return;
  size->col = d->char_width;
  size->line = d->char_height;
}
