// The find commands of the editors: Find Text, Search & Replace, Find Next
// and Previous, Find Last Edit, Find Node Source and Destination, Find Node
// in Floorplan and in Design File, the locate request of the shell, and the
// text the context menus' edit items select.  Object editing finds the
// records and puts them on the save list; here the order of the visits, the
// search state and its ini keys are kept.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "asgw/asg.h"
#include "gedw/main/gedc_find.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_proj_find.h"
#include "msgw/msg.h"

namespace {

// Section for the ini keys of this unit, except FTEXT_ASSIGNMENTS, which is kept under
// ged_c_section() and so follows the running editor.
constexpr const char* kSection = "Search/Replace";

// The search state of the program.
char text_find_str[GED_FIND_TEXT_SIZE] = "";
// Both texts are kept as zero-ended strings of at most 2047 characters; copy_limited does the
// cutting.
char text_replace_str[GED_FIND_TEXT_SIZE] = "";
// Holds the user's wish (GED_FIND_DOWN) and the replace bit; the direction in force is
// search_direction, so that Find Previous can turn it without touching the wish.
int find_options = GED_FIND_DOWN | GED_FIND_CONFIRM;
// One bit for each kind of text to search; 0xFF admits them all.
int text_mask = 0xFF;
// 0 goes down the drawing, 1 goes up.
int search_direction = 0;

// A missing key gives null, which is neither on nor off, so callers test for the value that
// differs from the default and a missing or odd value leaves the default standing.
bool on(const char* value) { return value != nullptr && strcasecmp(value, "ON") == 0; }
bool off(const char* value) { return value != nullptr && strcasecmp(value, "OFF") == 0; }
const char* off_on(bool value) { return value ? "ON" : "OFF"; }

// The target must have room for GED_FIND_TEXT_SIZE characters, since that bound is used whatever
// the real size of `out` is. Null is copied as an empty text.
void copy_limited(char* out, const char* in) { std::snprintf(out, GED_FIND_TEXT_SIZE, "%s", in != nullptr ? in : ""); }

// The selection's records lose their mark (repainted without it unless the
// caller repaints later) and leave the selection list, so that the next
// found record is the only one selected.
void clear_selection(bool repaint = true) {
  // With an empty selection no record is touched and nothing is painted. The paint comes before
  // the list is deleted, while the list still names the records to repaint.
  if (gio_rec_first(ged_db_id, GIO_SELECT) != 0) {
    ged_o_obj_clear_selections(0, 0);
    if (repaint) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
    gio_rec_delete_list(ged_db_id, GIO_SELECT);
  }
  // Done even when nothing was selected, so that an earlier insertion point or anchor does not
  // outlive the search.
  ged_c_obj_set_ins_sel_point(0, 1);
}

// The upper left corner of the window's drawing area.
void set_start_point() {
  // A new search counts from what the user sees, not from the edge of the drawing. The same corner
  // serves both directions: down takes tops below it, up takes bottoms above it, and the rest
  // follows after the wrap.
  ged_d_map_phy_to_log_point(ged_dsp_id_current, POINT{0, 0}, &ged_find_point);
}

// This test and the next rely on the numeric order of the record types; a type added inside one of
// these ranges is taken for a line or a text.
bool is_line_or_arc(gio_record_type type) { return type >= GIO_HLINE && type <= GIO_ARC; }
bool is_text(gio_record_type type) { return type >= GIO_TEXT && type <= GIO_LINETEXT; }

// The first word of a text.
std::string first_word(const char* text) {
  std::string t = text != nullptr ? text : "";
  // Blanks and tabs are skipped at the start, while a line end also closes the word: "  clk out"
  // has start 2 and end 5 and gives "clk", but a text that begins with a line end gives an empty
  // word.
  std::size_t start = t.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  const std::size_t end = t.find_first_of(" \t\r\n", start);
  return t.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Returns the user's answer, which callers compare with MSG_ANSWER_YES where the status is a
// question and drop where it is a plain statement.
int ask(ged_status status, const char* text = nullptr) {
  return text != nullptr ? ged_u_err_ask_user(ged_err_id_current, status, text) : ged_u_err_ask_user(ged_err_id_current, status);
}

// The hierarchy path of the window's file, empty for a path of one character.
std::string hierarchy_path() {
  hrw_location location{};
  // Without a main window the path is asked for a null node.
  location.hierarchy_node = ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr;
  hrw_hid_to_hpath(&location);
  std::string path = location.hierarchy_path;
  return path.size() <= 1 ? std::string() : path;
}

}  // namespace

// --- State and options --------------------------------------------------------------------------

void ged_c_find_init() {
  // Type 0 means that there is no search to repeat: ged_c_find_repeat does nothing and the menu
  // grays Find Next and Find Previous.
  ged_find_type = 0;
  text_find_str[0] = text_replace_str[0] = '\0';
  text_mask = 0xFF;
  find_options = GED_FIND_DOWN | GED_FIND_CONFIRM;
  search_direction = 0;
}

void ged_c_find_read_options() {
  copy_limited(text_find_str, ge_get_app_cfg(kSection, "FTEXT_SEARCH_FOR"));
  copy_limited(text_replace_str, ge_get_app_cfg(kSection, "FTEXT_REPLACE_WITH"));
  // The replace bit has no ini key, so it is carried over by hand; the other options are rebuilt
  // from their defaults and the keys.
  const int replace = find_options & GED_FIND_REPLACE;
  find_options = GED_FIND_DOWN | GED_FIND_CONFIRM | replace;
  if (on(ge_get_app_cfg(kSection, "FTEXT_WHOLE_WORD"))) find_options |= GED_FIND_WHOLE_WORD;
  // Down, Confirm and the text kinds start set, so these keys are tested for OFF; Whole Word and
  // Pause start clear and are tested for ON.
  if (off(ge_get_app_cfg(kSection, "FTEXT_GO_DOWN"))) find_options &= ~GED_FIND_DOWN;
  if (on(ge_get_app_cfg(kSection, "FTEXT_PAUSE_AT_END"))) find_options |= GED_FIND_PAUSE;
  if (off(ge_get_app_cfg(kSection, "FTEXT_CONFIRM"))) find_options &= ~GED_FIND_CONFIRM;
  text_mask = 0xFF;
  if (off(ge_get_app_cfg(kSection, "FTEXT_NODE_AND_BUS_NAMES"))) text_mask &= ~GED_KIND_NAMES;
  if (off(ge_get_app_cfg(kSection, "FTEXT_SYM_TEXT"))) text_mask &= ~GED_KIND_SYMBOL_TEXTS;
  // Read from the editor's own section and written back there; the two places must stay in step or
  // the setting is lost.
  if (off(ge_get_app_cfg(ged_c_section(), "FTEXT_ASSIGNMENTS"))) text_mask &= ~GED_KIND_ASSIGNMENTS;
  if (off(ge_get_app_cfg(kSection, "FTEXT_COMMENTS"))) text_mask &= ~GED_KIND_COMMENTS;
}

void ged_c_find_write_options() {
  ge_put_app_cfg(kSection, "FTEXT_SEARCH_FOR", text_find_str);
  ge_put_app_cfg(kSection, "FTEXT_REPLACE_WITH", text_replace_str);
  ge_put_app_cfg(kSection, "FTEXT_WHOLE_WORD", off_on((find_options & GED_FIND_WHOLE_WORD) != 0));
  ge_put_app_cfg(kSection, "FTEXT_GO_DOWN", off_on((find_options & GED_FIND_DOWN) != 0));
  ge_put_app_cfg(kSection, "FTEXT_PAUSE_AT_END", off_on((find_options & GED_FIND_PAUSE) != 0));
  ge_put_app_cfg(kSection, "FTEXT_CONFIRM", off_on((find_options & GED_FIND_CONFIRM) != 0));
  // The kinds of text are stored from the graphic editor alone, so a search in the symbol editor
  // leaves the stored choice as it was.
  if (ged_editor != GED_GRAPHIC) return;
  ge_put_app_cfg(kSection, "FTEXT_NODE_AND_BUS_NAMES", off_on((text_mask & GED_KIND_NAMES) != 0));
  ge_put_app_cfg(kSection, "FTEXT_SYM_TEXT", off_on((text_mask & GED_KIND_SYMBOL_TEXTS) != 0));
  ge_put_app_cfg(ged_c_section(), "FTEXT_ASSIGNMENTS", off_on((text_mask & GED_KIND_ASSIGNMENTS) != 0));
  ge_put_app_cfg(kSection, "FTEXT_COMMENTS", off_on((text_mask & GED_KIND_COMMENTS) != 0));
}

ged_find_state ged_c_find_get_state() {
  // The two text pointers lead into the module's own buffers, so their contents change with the
  // next search or option read; copy them to keep them.
  return {text_find_str, text_replace_str, find_options, text_mask, search_direction};
}

void ged_c_find_set_state(const char* text, const char* replacement, int options, int mask, int direction) {
  copy_limited(text_find_str, text);
  copy_limited(text_replace_str, replacement);
  // Options and direction are taken as given and not matched to each other. The find type and the
  // find point are not part of this state and keep their values.
  find_options = options;
  text_mask = mask;
  search_direction = direction;
}

// --- The visit order --------------------------------------------------------------------------------

gio_record_id ged_c_find_in_save_list(gio_record_type* type) {
  // Searches the list afresh at each call for the nearest record in reading order. The first pass
  // admits records beyond the find point, the second admits the whole list, which makes the wrap
  // to the other end.
  const gio_drawing_handle h = ged_db_id;
  const gio_point p = ged_find_point;
  const bool down = search_direction == 0;
  for (int pass = 0; pass < 2; ++pass) {
    gio_record_id best_entry = 0, best_id = 0;
    gio_record_type best_type = 0;
    gio_rect best{};
    for (gio_record_id e = gio_rec_first(h, GIO_SAVE); e != 0; e = gio_rec_next(h, GIO_SAVE, e)) {
      gio_record_type t = 0;
      gio_record_id id = 0;
      gio_ref_get_obj_rec(h, GIO_SAVE, e, &t, &id);
      // Lines and arcs are passed over but stay on the list; ged_c_find_src_dest relies on this to
      // select them afterwards.
      if (id == 0 || is_line_or_arc(t)) continue;
      gio_rect r{};
      gio_obj_get_border(h, t, id, &r);
      // r: x1 left, y1 bottom, x2 right, y2 top (y upward).
      bool candidate = true;
      // The comparisons are strict, so the record the point was taken from does not count as
      // beyond it. Going down from point (10, 50), a record with top 50 and left 30 qualifies, as
      // does one with top 40, but one with top 50 and left 10 has to wait for the wrap.
      if (pass == 0)
        candidate = down ? (r.y2 < p.y || (r.y2 == p.y && r.x1 > p.x)) : (r.y1 > p.y || (r.y1 == p.y && r.x2 < p.x));
      if (!candidate) continue;
      bool better = best_entry == 0;
      // Down prefers the highest top and then the leftmost record; up prefers the lowest bottom
      // and then the rightmost. On a full tie the earlier list entry stays. visit_order sorts by
      // the same rule, so change both together.
      if (!better)
        better = down ? (r.y2 > best.y2 || (r.y2 == best.y2 && r.x1 < best.x1))
                      : (r.y1 < best.y1 || (r.y1 == best.y1 && r.x2 > best.x2));
      if (better) {
        best_entry = e;
        best_id = id;
        best_type = t;
        best = r;
      }
    }
    if (best_entry != 0) {
      // Taking the entry off the list lets a caller ask again for the one after it.
      gio_rec_delete(h, GIO_SAVE, best_entry);
      // The point must be the corner that the tests above compare. A record with left 10, bottom
      // 45, right 40 and top 50 sets it to (10, 50) going down and to (40, 45) going up.
      ged_find_point = down ? gio_point{best.x1, best.y2} : gio_point{best.x2, best.y1};
      if (type != nullptr) *type = best_type;
      return best_id;
    }
    // Reached when nothing lies beyond the point, even if the list is empty. With the pause
    // option, any answer but yes ends the search before the wrap; status 8 is used going down and
    // 9 going up.
    if (pass == 0 && (find_options & GED_FIND_PAUSE) != 0 && ask(down ? 8 : 9) != MSG_ANSWER_YES) break;
  }
  // Type and id are both 0 for "none", so a caller may test either.
  if (type != nullptr) *type = 0;
  return 0;
}

namespace {

// Selects the found record (a text by the range its pattern matches)
// without painting it or bringing it into view; the records selected
// before are repainted without their mark when `repaint` is set.
void select_found(gio_record_type type, gio_record_id id, bool repaint) {
  // The old selection has to go first, or the found record would be added to it.
  clear_selection(repaint);
  if (is_text(type)) {
    const char* text = gio_text_get_text(ged_db_id, type, id);
    // The range starts as the whole text, and stays so when the whole-word option is set or the
    // pattern gives no match here.
    std::int32_t start = 0, end = text != nullptr ? static_cast<std::int32_t>(std::strlen(text)) : 0;
    if ((find_options & GED_FIND_WHOLE_WORD) == 0 && text != nullptr) {
      short s = 0, e = 0;
      // The pattern may hold wildcards, so the matched range can differ in length from the pattern
      // and has to come from the comparison itself.
      if (ge_wildcard_substr_compare(text_find_str, text, &s, &e) != 0) {
        start = s;
        end = e;
      }
    }
    ged_o_text_select_range(type, id, start, end);
    // Kind 4 marks a selected range inside a text and kind 1 below a selected object;
    // ged_c_find_get_selected_text reads these kinds to decide what to hand back.
    ged_c_obj_set_ins_sel_point(4, 0);
  } else {
    ged_o_obj_select(type, id);
    ged_c_obj_set_ins_sel_point(1, 1);
  }
}

}  // namespace

void ged_c_find_select_found_text(gio_record_type type, gio_record_id id) {
  // Select first, then paint the mark, then bring the record into view.
  select_found(type, id, true);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
  ged_d_map_visible_obj(ged_dsp_id_current, type, id);
}

// --- Taking the selected text ---------------------------------------------------------------------------

int ged_c_find_get_selected_text(char* buffer) {
  // Emptied before the first return, so the buffer is a valid string whatever the result. It must
  // hold GED_FIND_TEXT_SIZE characters.
  buffer[0] = '\0';
  const gio_drawing_handle h = ged_db_id;
  if (h == 0) return 0;
  // With several records selected, the first entry of the list alone is looked at.
  const gio_record_id e = gio_rec_first(h, GIO_SELECT);
  if (e == 0) return 0;
  gio_record_type t = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
  gio_point point{};
  const int kind = gio_db_get_ins_sel_point(h, &point);
  if (!is_text(t)) return 0;
  const char* text = gio_text_get_text(h, t, id);
  if (text == nullptr) return 0;
  if (kind == 4) {
    std::int32_t a = 0, b = 0;
    gio_ref_get_selected_text_range(h, e, &a, &b);
    // The range may come with its ends reversed, and is then cut to the text's length. In "clock"
    // the range 4 to 1 becomes 1 to 4 and gives "loc"; a range 3 to 9 becomes 3 to 5 and gives
    // "ck".
    if (a > b) std::swap(a, b);
    const auto n = static_cast<std::int32_t>(std::strlen(text));
    a = std::clamp(a, 0, n);
    b = std::clamp(b, 0, n);
    // A bare cursor is an empty range and counts as no selected text.
    if (b <= a) return 0;
    std::snprintf(buffer, GED_FIND_TEXT_SIZE, "%.*s", static_cast<int>(b - a), text + a);
    return 1;
  }
  // A text selected as an object gives its whole content, cut to the buffer.
  if (kind == 1) {
    std::snprintf(buffer, GED_FIND_TEXT_SIZE, "%s", text);
    return 1;
  }
  return 0;
}

char* ged_c_find_get_lb_selected_text(char* buffer, int size) {
  // Unlike ged_c_find_get_selected_text, this does not look at the insertion point kind; it wants
  // a selection of exactly one record. The buffer is returned in each case, empty when nothing
  // fits.
  if (size > 0) buffer[0] = '\0';
  const gio_drawing_handle h = ged_db_id;
  const gio_record_id e = h != 0 ? gio_rec_first(h, GIO_SELECT) : 0;
  if (e == 0 || gio_rec_next(h, GIO_SELECT, e) != 0 || size <= 0) return buffer;
  gio_record_type t = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
  // Narrower than is_text: of the text types, these two alone are taken here.
  if (t != GIO_TEXT && t != GIO_LINETEXT) return buffer;
  const char* text = gio_text_get_text(h, t, id);
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text != nullptr ? text : "");
  return buffer;
}

namespace {

void initial_search_text(char* text) {
  char selected[GED_FIND_TEXT_SIZE] = "";
  // Order of choice: the selected range or text, then the text of a sole selected record, and last
  // the text searched for before, which the callers have just read from the ini file.
  if (ged_c_find_get_selected_text(selected) == 0) ged_c_find_get_lb_selected_text(selected, GED_FIND_TEXT_SIZE);
  copy_limited(text, selected[0] != '\0' ? selected : text_find_str);
}

void take_dialog_text(char* into, const char* from) { copy_limited(into, from); }

}  // namespace

// --- Find Text and Search & Replace ------------------------------------------------------------------------

void ged_c_find_text(int repeat) {
  if (ged_db_id == 0) return;
  // A first search asks the user and sets the starting point; a repeat skips this block and goes
  // on from the state and find point the last one left.
  if (repeat == 0) {
    ged_c_find_read_options();
    char text[GED_FIND_TEXT_SIZE];
    initial_search_text(text);
    char dialog_text[GED_DLG_TEXT_MAX + 1];
    copy_limited(dialog_text, text);
    dialog_text[GED_DLG_TEXT_MAX] = '\0';
    int options = find_options, mask = text_mask;
    // Working on copies means that a cancelled dialog writes no keys and leaves the find type and
    // find point of the earlier search usable.
    if (ged_w_dlg_get_find_text(dialog_text, &options, &mask) != 1) return;
    take_dialog_text(text_find_str, dialog_text);
    find_options = options;
    text_mask = mask;
    ged_c_find_write_options();
    ged_find_type = 1;
    // The bit may be left from an earlier Search & Replace and would otherwise carry over into
    // this plain search.
    find_options &= ~GED_FIND_REPLACE;
    search_direction = (find_options & GED_FIND_DOWN) != 0 ? 0 : 1;
    set_start_point();
  }
  // The save list is filled anew on each repeat, so matches added or removed by edits in between
  // are taken into account; the find point alone carries the progress.
  ged_o_text_find_text(text_find_str, text_mask, find_options);
  gio_record_type type = 0;
  const gio_record_id found = ged_c_find_in_save_list(&type);
  // One record is used per step; the other matches must not stay behind for the next user of the
  // list.
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  if (found != 0) {
    ged_c_find_select_found_text(type, found);
    return;
  }
  // A first search without a hit leaves nothing to repeat. A failed repeat keeps the type, so the
  // user can still turn the direction round.
  if (repeat == 0) ged_find_type = 0;
  ask(19, text_find_str);
}

void ged_c_find_replace() {
  if (ged_db_id == 0) return;
  ged_c_find_read_options();
  char text[GED_FIND_TEXT_SIZE];
  initial_search_text(text);
  char dialog_text[GED_DLG_TEXT_MAX + 1], dialog_replacement[GED_DLG_TEXT_MAX + 1];
  copy_limited(dialog_text, text);
  dialog_text[GED_DLG_TEXT_MAX] = '\0';
  copy_limited(dialog_replacement, text_replace_str);
  dialog_replacement[GED_DLG_TEXT_MAX] = '\0';
  int options = find_options, mask = text_mask;
  // As in Find Text, a cancelled dialog returns before the state is changed or stored.
  if (ged_w_dlg_find_replace_str(dialog_text, dialog_replacement, &options, &mask) != 1) return;
  take_dialog_text(text_find_str, dialog_text);
  take_dialog_text(text_replace_str, dialog_replacement);
  find_options = options;
  text_mask = mask;
  ged_c_find_write_options();
  // Type 1 is the text search, so a later Find Next looks for the same text and does not start
  // another replace pass.
  ged_find_type = 1;
  find_options |= GED_FIND_REPLACE;
  search_direction = (find_options & GED_FIND_DOWN) != 0 ? 0 : 1;
  set_start_point();
  ged_c_find_replace_pass();
}

namespace {

// A copy of what the order depends on. The borders are read before the first replacement, so texts
// that grow or shrink during the pass do not change the order.
struct found_record {
  gio_record_type type;
  gio_record_id id;
  gio_rect border;
};

// The save list's records (lines and arcs left out) in the order repeated
// visits from the find point take them: those beyond the point first, then,
// after the wrap, the others from the start; the save list is emptied.
// Sorting once keeps a pass over many matches from searching the list again
// at every step.
std::vector<found_record> visit_order(std::size_t* beyond) {
  const gio_drawing_handle h = ged_db_id;
  const bool down = search_direction == 0;
  std::vector<found_record> all;
  for (gio_record_id e = gio_rec_first(h, GIO_SAVE); e != 0; e = gio_rec_next(h, GIO_SAVE, e)) {
    found_record r{};
    gio_ref_get_obj_rec(h, GIO_SAVE, e, &r.type, &r.id);
    if (r.id == 0 || is_line_or_arc(r.type)) continue;
    gio_obj_get_border(h, r.type, r.id, &r.border);
    all.push_back(r);
  }
  // The list can go as soon as the records are copied; the pass works from the vector.
  gio_rec_delete_list(h, GIO_SAVE);
  // Same order as the choice in ged_c_find_in_save_list, which keeps a replace pass and repeated
  // Find Next in agreement.
  auto before = [down](const found_record& a, const found_record& b) {
    if (down) return a.border.y2 != b.border.y2 ? a.border.y2 > b.border.y2 : a.border.x1 < b.border.x1;
    return a.border.y1 != b.border.y1 ? a.border.y1 < b.border.y1 : a.border.x2 > b.border.x2;
  };
  // Stable, so records with equal corners stay in list order, as they do in the step-by-step
  // search.
  std::stable_sort(all.begin(), all.end(), before);
  const gio_point p = ged_find_point;
  auto is_beyond = [&](const found_record& r) {
    return down ? (r.border.y2 < p.y || (r.border.y2 == p.y && r.border.x1 > p.x))
                : (r.border.y1 > p.y || (r.border.y1 == p.y && r.border.x2 < p.x));
  };
  // Splits at the find point without disturbing the sort inside either part. Going down from a
  // point at height 50, tops 80, 60, 40, 20 become 40, 20, 80, 60 with `beyond` 2, the index where
  // the wrap begins.
  std::stable_partition(all.begin(), all.end(), is_beyond);
  *beyond = static_cast<std::size_t>(std::count_if(all.begin(), all.end(), is_beyond));
  return all;
}

}  // namespace

void ged_c_find_replace_pass() {
  // Assignment and property texts are never replaced.
  ged_o_text_find_text(text_find_str, text_mask & ~GED_KIND_ASSIGNMENTS, find_options | GED_FIND_REPLACE);
  // Index of the first record after the wrap; equal to the size of the list when there is none.
  std::size_t beyond = 0;
  const std::vector<found_record> order = visit_order(&beyond);
  // A pass that asks before each replacement shows each one as it asks;
  // one that does not is shown once, at its end, with the last text found
  // selected and in view (a whole repaint of the window each time is what
  // a pass over many texts would otherwise cost).
  const bool show_each = (find_options & GED_FIND_CONFIRM) != 0;
  // Nothing is painted until the end of a pass that does not ask, so the
  // window's mapping stays and each font's character cell is measured once
  // for the selections' repaint rectangles.
  struct kept_cells {
    // Switches the kept widths on for its lifetime and off in the destructor, so that leaving the
    // pass early cannot leave them on.
    explicit kept_cells(bool on) : on_(on) {
      if (on_) ged_o_text_keep_cell_widths(true);
    }
    ~kept_cells() {
      if (on_) ged_o_text_keep_cell_widths(false);
    }
    // A copy would switch the widths off a second time, possibly while the original still needs
    // them.
    kept_cells(const kept_cells&) = delete;
    kept_cells& operator=(const kept_cells&) = delete;
    bool on_;
  };
  bool any = false, changed = false, stopped = false;
  found_record last{};
  // Held in an optional so that it can be ended before the closing repaint instead of at the end
  // of the function. The flag goes to the constructor: a pass that shows each text leaves the
  // widths alone.
  std::optional<kept_cells> cells(std::in_place, !show_each);
  for (std::size_t i = 0; i < order.size() && !stopped; ++i) {
    // Asked once, on arriving at the first wrapped record; if nothing lies beyond the point, that
    // is before the first record of the pass.
    if (i == beyond && (find_options & GED_FIND_PAUSE) != 0 && ask(search_direction == 0 ? 8 : 9) != MSG_ANSWER_YES) {
      stopped = true;
      break;
    }
    const found_record& r = order[i];
    // A replacement made earlier in this pass may have removed a record that is still in the
    // vector.
    if (!gio_rec_is_allocated(ged_db_id, r.type, r.id)) continue;
    any = true;
    // Kept up to date at each step, so that after a stop Find Next goes on from the last text
    // visited.
    ged_find_point = search_direction == 0 ? gio_point{r.border.x1, r.border.y2} : gio_point{r.border.x2, r.border.y1};
    last = r;
    if (show_each)
      ged_c_find_select_found_text(r.type, r.id);
    else
      select_found(r.type, r.id, false);
    int replace = 1;
    if (show_each) {
      int options = find_options;
      // Result 0 ends the whole pass, while `replace` set to 0 skips this text alone. Changed
      // options act on the later pause questions; the order and show_each were fixed before the
      // loop.
      if (ged_w_dlg_confirm_replace(&replace, &options) == 0) {
        stopped = true;
        break;
      }
      find_options = options;
    }
    // Object editing answers 0 when it changed the text.
    if (replace != 0 && ged_o_text_replace(r.type, r.id, text_replace_str) == 0) {
      changed = true;
      if (show_each) {
        ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
        ged_d_text_display_cursor(ged_dsp_id_current, 4);
      }
    }
  }
  // Must come before the painting below, because bringing the last text into view may change the
  // window's mapping that the kept widths depend on.
  cells.reset();
  if (!show_each && any) {
    // The last text may itself have been removed by its replacement, so it is checked again before
    // it is brought into view.
    if (gio_rec_is_allocated(ged_db_id, last.type, last.id))
      ged_d_map_visible_obj(ged_dsp_id_current, last.type, last.id);
    // The selections and changes of this kind of pass were not painted as they happened, so the
    // whole window is due, after the view has reached its final place.
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_ALL);
    ged_d_text_display_cursor(ged_dsp_id_current, 4);
  }
  // With the pause, the end of the list asks once more before the pass ends,
  // as every search that finds nothing beyond the point does.
  if (!stopped && any && (find_options & GED_FIND_PAUSE) != 0) ask(search_direction == 0 ? 8 : 9);
  if (!any) {
    // Nothing beyond the point and nothing taken after the wrap.
    if (order.empty() && (find_options & GED_FIND_PAUSE) != 0) ask(search_direction == 0 ? 8 : 9);
    ask(19, text_find_str);
  }
  // Reported whenever a text was visited, also when the user stopped the pass or replaced none.
  if (any) ask(24);
  // The pass is closed as one command, however many texts it changed; a pass that changed nothing
  // must not record one.
  if (changed) {
    gio_db_set_command_type(ged_db_id, 4);
    gio_db_set_command_status(ged_db_id, 3);
    ged_o_obj_save_last_command();
  }
}

void ged_c_find_next() {
  // Set from the option each time, because an earlier Find Previous may have left the direction
  // turned round.
  search_direction = (find_options & GED_FIND_DOWN) != 0 ? 0 : 1;
  ged_c_find_repeat();
}

void ged_c_find_previous() {
  // Goes against the chosen direction: with GED_FIND_DOWN set it searches upward. The option
  // itself stays, so the next Find Next turns back.
  search_direction = (find_options & GED_FIND_DOWN) != 0 ? 1 : 0;
  ged_c_find_repeat();
}

void ged_c_find_repeat() {
  switch (ged_find_type) {
    case 0: break;
    // The argument 1 keeps the dialog closed and the direction just set by the caller in force.
    case 1: ged_c_find_text(1); break;
    case 2:
    case 3: ged_c_find_src_dest(ged_find_type, 1); break;
    default: ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_find_repeat: no such find type");
  }
}

// --- Sources and destinations --------------------------------------------------------------------------------

void ged_c_find_src_dest(int find_type, int repeat) {
  if (ged_db_id == 0) return;
  if (repeat == 0) {
    gio_record_type line_type = 0;
    gio_record_id line = 0;
    // A first search starts from one selected node line; without it the state of the previous
    // search stays untouched.
    if (ged_o_line_is_1_node_selected(&line_type, &line) == 0) return;
    ged_find_type = find_type;
    // There is no dialog here, so the direction is fixed to down and the wrap happens without a
    // question. The change stays in find_options until the options are next read or set.
    find_options = (find_options | GED_FIND_DOWN) & ~GED_FIND_PAUSE;
    search_direction = 0;
    gio_point second{};
    // The line's first end is remembered because the selection moves to the found record; repeats
    // trace from this point again.
    gio_line_get_points(ged_db_id, line_type, line, &ged_save_point, &second);
    set_start_point();
  }
  ged_o_trc_search_src_dest(find_type, ged_save_point);
  gio_record_type type = 0;
  const gio_record_id found = ged_c_find_in_save_list(&type);
  if (found == 0) {
    gio_rec_delete_list(ged_db_id, GIO_SAVE);
    if (repeat == 0) ged_find_type = 0;
    // Type 2 (destination) reports 23, type 3 (source) reports 22.
    ask(find_type == 2 ? 23 : 22);
    return;
  }
  clear_selection();
  // The found record is already off the list. The lines and arcs still on it are selected along
  // with it, while other sources or destinations are left for the next repeat.
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SAVE); e != 0; e = gio_rec_next(ged_db_id, GIO_SAVE, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, e, &t, &id);
    if (is_line_or_arc(t)) ged_o_obj_select(t, id);
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  // Selected last and brought into view below, so the user is led to the source or destination and
  // not to one of the lines.
  ged_o_obj_select(type, found);
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
  ged_d_map_visible_obj(ged_dsp_id_current, type, found);
}

void ged_c_find_last_edit() {
  if (ged_db_id == 0) return;
  gio_record_type type = 0;
  const gio_record_id last = ged_o_obj_find_prev_edit(&type);
  // Without an earlier edit the present selection is kept, since it is cleared only after this
  // test.
  if (last == 0) return;
  clear_selection();
  // The selection comes from the undo list as a whole; the record found above serves to choose
  // what is brought into view.
  ged_o_obj_select_undo_list();
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
  ged_d_map_visible_obj(ged_dsp_id_current, type, last);
}

// --- Locating nodes ---------------------------------------------------------------------------------------------

void ged_c_find_node(const hrw_location* location) {
  if (ged_db_id == 0 || location == nullptr) return;
  // A request that names no node only shows the window.
  if (location->net == 0 && location->node_name[0] == '\0' && location->port_name[0] == '\0') return;
  // Cleared before the search, so a node that is not found leaves the window without a selection.
  clear_selection();
  // The net number is tried first; the node name is the fallback when there is no number or it
  // leads to nothing.
  bool found = location->net != 0 && ged_o_sym_find_node(location->net, location->port_name) != 0;
  if (!found) found = location->node_name[0] != '\0' && ged_o_text_find_node(location->node_name);
  if (!found || gio_rec_first(ged_db_id, GIO_SAVE) == 0) {
    gio_rec_delete_list(ged_db_id, GIO_SAVE);
    // A request by number or port alone has no node name to show, so the design's name stands in
    // the message.
    ask(20, location->node_name[0] != '\0' ? location->node_name : location->design_name);
    return;
  }
  ged_o_trc_find_by_name();
  gio_record_type last_type = 0;
  gio_record_id last = 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SAVE); e != 0; e = gio_rec_next(ged_db_id, GIO_SAVE, e)) {
    // The variables are declared outside the loop because the last entry visited is the one
    // brought into view below.
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, e, &last_type, &last);
    if (last != 0) ged_o_obj_select(last_type, last);
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
  ged_c_obj_set_ins_sel_point(1, 1);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_SELECTION);
  if (last != 0) ged_d_map_visible_obj(ged_dsp_id_current, last_type, last);
}

std::vector<std::string> ged_c_find_fled_names() {
  std::vector<std::string> names;
  const gio_drawing_handle h = ged_db_id;
  if (h == 0) return names;
  const std::string path = hierarchy_path();
  for (gio_record_id e = gio_rec_first(h, GIO_SELECT); e != 0; e = gio_rec_next(h, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
    // Emptied for each record; it stays empty for those that yield no name, which are then left
    // out of the result. Longer names are cut to fit.
    char name[2400] = "";
    if (ged_editor == GED_GRAPHIC && t == GIO_SYMBOL) {
      char pin[300] = "";
      // With path "top", kind 2 named "adder" on net 12 gives "top|adder:12|*", kind 3 with pin
      // text "clk in" gives "top|clk", and other kinds give "top|:12".
      const int kind = gio_sym_get_component_type(h, id, pin);
      if (kind == 2)
        std::snprintf(name, sizeof name, "%s|%s:%d|*", path.c_str(), gio_sym_get_name(h, id),
                      static_cast<int>(gio_sym_get_net_id(h, id)));
      else if (kind == 3)
        std::snprintf(name, sizeof name, "%s|%s", path.c_str(), first_word(pin).c_str());
      else
        std::snprintf(name, sizeof name, "%s|:%u", path.c_str(), static_cast<unsigned>(gio_sym_get_net_id(h, id)));
    } else if (ged_editor == GED_GRAPHIC && is_text(t)) {
      std::snprintf(name, sizeof name, "%s|%s", path.c_str(), first_word(gio_text_get_text(h, t, id)).c_str());
    } else if (ged_editor == GED_SYMBOL && t == GIO_TEXT && gio_text_is_pinstub_text(h, GIO_TEXT, id)) {
      // In the symbol editor a text counts only if it belongs to a pin stub.
      std::snprintf(name, sizeof name, "%s|%s", path.c_str(), first_word(gio_text_get_text(h, t, id)).c_str());
    }
    if (name[0] != '\0') names.emplace_back(name);
  }
  return names;
}

void ged_c_find_fled_node(int direct) {
  if (ged_db_id == 0) return;
  const std::vector<std::string> names = ged_c_find_fled_names();
  std::vector<const char*> list;
  // The list borrows its pointers from `names`, which must stay alive and unchanged until the call
  // below returns.
  for (const std::string& n : names) list.push_back(n.c_str());
  // The request is sent even when the selection gives no names, with count 0 and a null list.
  asg_locate_node_in_fled(ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr,
                          static_cast<int>(list.size()), list.empty() ? nullptr : list.data(), direct);
}

void ged_c_find_object() {
  if (ged_db_id == 0) return;
  hrw_location location{};
  char text[GED_FIND_TEXT_SIZE] = "";
  // Without a selected text the name stays empty and the request still goes out, with the window's
  // place in the hierarchy.
  ged_c_find_get_selected_text(text);
  std::snprintf(location.node_name, sizeof location.node_name, "%s", text);
  const hdb_hid node = ged_main_hwnd != nullptr ? ged_c_sys_get_hrw_id(ged_main_hwnd) : nullptr;
  location.hierarchy_node = node;
  hrw_hid_to_hpath(&location);
  hrw_find_object(node, &location, 1);
}

// --- The edit items of the context menus --------------------------------------------------------------------------

void ged_c_find_and_select_text(int pin_name) {
  const gio_drawing_handle h = ged_db_id;
  const gio_record_id e = h != 0 ? gio_rec_first(h, GIO_SELECT) : 0;
  if (e == 0) return;
  gio_record_type t = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
  gio_record_type found_type = 0;
  gio_record_id found = 0;
  bool itself = false;
  if (t == GIO_HLINE || t == GIO_VLINE) {
    // The line's texts go to the save list, from which one is taken below.
    ged_o_text_find_line_text(id, t);
  } else if (t == GIO_TEXT || t == GIO_SYMTEXT || t == GIO_LINETEXT) {
    found_type = t;
    found = id;
    // A selected text needs no search, so the save list is neither read nor emptied for it.
    itself = true;
  } else if (t == GIO_SYMBOL && gio_sym_get_component_type(h, id, nullptr) == 3) {
    ged_o_text_find_sym_text(id, pin_name != 0 ? GIO_ATTR_PIN_NAME : 7);
  }
  if (!itself) {
    // Of several texts, the next one in visit order from the current find point is taken.
    found = ged_c_find_in_save_list(&found_type);
    gio_rec_delete_list(h, GIO_SAVE);
  }
  // With no text to edit, the line or symbol stays selected.
  if (found == 0) return;
  ged_o_obj_unselect(t, id);
  // Makes select_found take the whole text as the range; otherwise the part that happens to match
  // the last search pattern would be selected. The bit stays set afterwards.
  find_options |= GED_FIND_WHOLE_WORD;
  ged_c_find_select_found_text(found_type, found);
}

// --- Menu -----------------------------------------------------------------------------------------------------------

void ged_c_find_init_menu() {
  HMENU menu = ged_frame_hwnd != nullptr ? GetMenu(ged_frame_hwnd) : nullptr;
  if (menu == nullptr || ged_db_id == 0) return;
  if (ged_editor == GED_GRAPHIC) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    // The source and destination items need the same selection that ged_c_find_src_dest demands,
    // so the menu does not offer a command that would return at once.
    const bool node = ged_o_line_is_1_node_selected(&type, &id) != 0;
    EnableMenuItem(menu, 0x4141, MF_BYCOMMAND | (node ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, 0x4142, MF_BYCOMMAND | (node ? MF_ENABLED : MF_GRAYED));
  }
  // Indexed by ged_find_type, so the order must follow its values: 2 is the destination, 3 the
  // source. After a source search the item reads "Find Next Node Source".
  static const char* const kWhat[4] = {"", " Text", " Node Destination", " Node Source"};
  const char* what = ged_find_type >= 0 && ged_find_type <= 3 ? kWhat[ged_find_type] : "";
  const std::string next = std::string("Find Ne&xt") + what + "\tCtrl+N";
  const std::string previous = std::string("Find &Previous") + what + "\tCtrl+Shift+N";
  const UINT state = ged_find_type == 0 ? MF_GRAYED : MF_ENABLED;
  // The id is passed twice: first to find the item, then as its new id, which keeps the command
  // the same while the text changes.
  ModifyMenu(menu, 0x4143, MF_BYCOMMAND | MF_STRING | state, 0x4143, next.c_str());
  ModifyMenu(menu, 0x4144, MF_BYCOMMAND | MF_STRING | state, 0x4144, previous.c_str());
  gio_record_type type = 0;
  // Uses the same query as ged_c_find_last_edit, so the item is enabled when that command has a
  // record to show.
  EnableMenuItem(menu, 0x4145, MF_BYCOMMAND | (ged_o_obj_find_prev_edit(&type) != 0 ? MF_ENABLED : MF_GRAYED));
}
