// Painting and invalidation: a paint request invalidates what changed in
// every window of the drawing and sends each a WM_PAINT whose parameter says
// what to redraw; the WM_PAINT handler redraws the whole drawing in layer
// order or only the objects found in the invalid area (the window system
// clips to it); and the borders objects occupy on screen.

#include <optional>

#include "gedw/dsp/gedd_internal.h"
#include "genlib/app/ge_meter.h"

namespace {

// A list counts as long when its first record's id exceeds this: at 51 ged_d_draw_paint turns the
// request into GED_PAINT_ALL, at 50 the objects are still invalidated one by one.
constexpr int kLongList = 50;

// Widens into to enclose r as well: {10,10,20,20} with {15,5,30,12} gives {10,5,30,20}. There is
// no test for an empty r, so its corners count like those of a real border.
void unite(gio_rect* into, const gio_rect& r) {
  into->x1 = std::min(into->x1, r.x1);
  into->y1 = std::min(into->y1, r.y1);
  into->x2 = std::max(into->x2, r.x2);
  into->y2 = std::max(into->y2, r.y2);
}

void grow(gio_rect* r, std::int32_t by) {
  r->x1 -= by;
  r->y1 -= by;
  r->x2 += by;
  r->y2 += by;
}

// Invalidates a rectangle everywhere and finds what lies in the widened one.
bool invalidate_and_find(ged_dsp_id d, gio_rect rect) {
  // An empty or inverted rectangle means there is nothing to repaint. The result tells the caller
  // whether a WM_PAINT is worth sending.
  if (rect.x1 >= rect.x2 || rect.y1 >= rect.y2) return false;
  // rect is this function's own copy because the call writes the widened rectangle back into it.
  // The search below must use that wider one, or objects touched only by the margin would be
  // painted over and not redrawn.
  ged_d_draw_inv_rect(d, &rect);
  gio_find_records_area(ged_d_inst(d).db_id, GIO_ALL_DRAWABLE, rect, false);
  return true;
}

void invalidate_object(ged_dsp_id d, gio_record_type type, gio_record_id id) {
  // A history record may lack its saved or its current object. The getters then leave type and id
  // at 0, and callers pass these on without testing them.
  if (type == 0 || id == 0) return;
  gio_rect border{};
  ged_d_draw_get_obj_border(d, type, id, &border);
  invalidate_and_find(d, border);
}

// The old and new borders of a history record: both invalidated, then both searched.
bool invalidate_borders(ged_dsp_id d, gio_record_type list, gio_record_id record) {
  gio_rect old_border{}, new_border{};
  gio_his_get_border(ged_d_inst(d).db_id, list, record, &old_border, &new_border);
  bool any = false;
  // Working copies, since ged_d_draw_inv_rect replaces a non-empty rectangle with its widened
  // form. The searches below therefore run on the widened a and b.
  gio_rect a = old_border, b = new_border;
  if (a.x1 < a.x2 && a.y1 < a.y2) {
    ged_d_draw_inv_rect(d, &a);
    any = true;
  }
  if (b.x1 < b.x2 && b.y1 < b.y2) {
    ged_d_draw_inv_rect(d, &b);
    any = true;
  }
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // The hits of both searches gather in GIO_FIND. Two searches instead of one over the union keep
  // everything lying between the old and the new place out of the list.
  if (a.x1 < a.x2 && a.y1 < a.y2) gio_find_records_area(db, GIO_ALL_DRAWABLE, a, false);
  if (b.x1 < b.x2 && b.y1 < b.y2) gio_find_records_area(db, GIO_ALL_DRAWABLE, b, false);
  return any;
}

// For commands whose history record yields a single rectangle to repaint, in contrast to the two
// borders of invalidate_borders. Returns false if that rectangle is empty.
bool invalidate_history_rect(ged_dsp_id d, gio_record_id record) {
  gio_rect r{};
  gio_his_get_invalid_rect(ged_d_inst(d).db_id, GIO_HISTORY, record, &r);
  return invalidate_and_find(d, r);
}

// Draws one side of a history record directly, without invalidating anything: the saved object if
// saved is true, otherwise the current one. A side that is absent comes back as type or id 0 and
// is skipped.
void draw_history_object(ged_dsp_id d, gio_record_id record, bool saved) {
  gio_record_type type = 0;
  gio_record_id id = 0;
  if (saved) gio_his_get_save_rec(ged_d_inst(d).db_id, GIO_HISTORY, record, &type, &id);
  else gio_his_get_object_rec(ged_d_inst(d).db_id, GIO_HISTORY, record, &type, &id);
  if (type != 0 && id != 0) ged_d_obj_draw_obj(d, type, id);
}

// The moving images of a move or copy drag, in history order.  A run of
// symbols that draw their outline alone is drawn under one XOR scope with
// the moving pen and hollow brush selected once: the window gets the same
// outlines in the same order, and is left in the same state, as when each
// symbol sets them for itself.
void draw_moving_images(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // Holds the XOR scope open while bare symbols follow one another. Bare, bare, line, bare gives
  // two scopes: one for the first two symbols and one for the last. A run still open at the end of
  // the list is closed by the destructor.
  std::optional<ged_d_xor_scope> run;
  for (gio_record_id r = gio_rec_first(db, GIO_HISTORY); r != 0; r = gio_rec_next(db, GIO_HISTORY, r)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_his_get_object_rec(db, GIO_HISTORY, r, &type, &id);
    if (type == GIO_SYMBOL && id != 0 && ged_d_sym_is_bare_moving(d, id)) {
      if (!run) {
        const ged_dsp_inst& p = ged_d_inst(d);
        run.emplace(p.hdc, true);
        ged_d_select_moving_outline(p);
      }
      ged_d_sym_draw_moving_outline(d, id);
      continue;
    }
    // The scope must end before any other object is drawn, because that object sets up its own pen
    // and drawing mode. A record without an object ends the run too.
    run.reset();
    if (type != 0 && id != 0) ged_d_obj_draw_obj(d, type, id);
  }
}

// Feedback of the line entry: the crosshair, then the entered and the
// continuing record.
void draw_line_entry(ged_dsp_id d, gio_record_id record) {
  // Draws nothing for command 15, as the crosshair belongs to command 16 in status 2 only.
  ged_d_obj_draw_dogleg_lines(d);
  draw_history_object(d, record, true);
  draw_history_object(d, record, false);
}

// A range test on the type numbers: whatever is numbered from GIO_HLINE to GIO_ARC is left to the
// last pass of ged_d_draw_find_list, so renumbering the types changes the drawing order.
bool is_line_or_arc(gio_record_type type) { return type >= GIO_HLINE && type <= GIO_ARC; }

// Invalidates the selected objects and collects what lies around them in GIO_FIND. With last_only
// it stops after the first record of GIO_SELECT, which is the one the requests for the last
// selected object and the caret rely on.
void invalidate_selection(ged_dsp_id d, bool last_only) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  for (gio_record_id ref = gio_rec_first(db, GIO_SELECT); ref != 0; ref = gio_rec_next(db, GIO_SELECT, ref)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(db, GIO_SELECT, ref, &type, &id);
    invalidate_object(d, type, id);
    if (last_only) break;
  }
}

// Takes both the saved and the current object of each undo record, since their borders can differ
// and both places need repainting. invalidate_object skips a side that is absent.
void invalidate_undo_redo(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  for (gio_record_id r = gio_rec_first(db, GIO_UNDO); r != 0; r = gio_rec_next(db, GIO_UNDO, r)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_his_get_save_rec(db, GIO_UNDO, r, &type, &id);
    invalidate_object(d, type, id);
    gio_his_get_object_rec(db, GIO_UNDO, r, &type, &id);
    invalidate_object(d, type, id);
  }
}

void invalidate_area(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  gio_rect area{};
  gio_db_get_area_rect(db, &area);
  // This first search only serves to measure: objects reaching out of the area enlarge the
  // rectangle, so that they are repainted whole and not just up to the area's edge.
  gio_find_records_area(db, GIO_ALL_DRAWABLE, area, false);
  gio_rect all = area;
  for (gio_record_id ref = gio_rec_first(db, GIO_FIND); ref != 0; ref = gio_rec_next(db, GIO_FIND, ref)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(db, GIO_FIND, ref, &type, &id);
    gio_rect border{};
    ged_d_draw_get_obj_border(d, type, id, &border);
    unite(&all, border);
  }
  // Searches add to GIO_FIND, so the measuring hits are dropped before the second search collects
  // everything in the enlarged rectangle.
  gio_rec_delete_list(db, GIO_FIND);
  invalidate_and_find(d, all);
}

// Sends every window of the drawing a WM_PAINT with the parameter.
void send_paint(ged_dsp_id d, int param) {
  // SendMessage returns only after the window has painted. GIO_FIND is therefore still filled
  // while the handlers read it, and ged_d_draw_paint may delete it afterwards; a posted message
  // would find the list gone.
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  for (ged_dsp_id e = ged_d_first_display(); e != 0; e = ged_d_next_display(e)) {
    const ged_dsp_inst& p = ged_d_inst(e);
    if (p.db_id == db && p.kind == GED_DSP_WINDOW && p.hwnd != nullptr)
      SendMessage(p.hwnd, WM_PAINT, static_cast<WPARAM>(param & 0xFFFF), 0);
  }
}

void invalidate_whole(ged_dsp_id d, bool every_window) {
  const ged_dsp_inst& q = ged_d_inst(d);
  for (ged_dsp_id e = ged_d_first_display(); e != 0; e = ged_d_next_display(e)) {
    const ged_dsp_inst& p = ged_d_inst(e);
    if (p.kind != GED_DSP_WINDOW || p.hwnd == nullptr) continue;
    // With every_window the windows showing the same drawing are invalidated, otherwise d alone.
    // FALSE asks for no background erase, as ged_d_obj_draw_sheet fills workspace and sheet
    // itself.
    if (every_window ? p.db_id == q.db_id : e == d) InvalidateRect(p.hwnd, nullptr, FALSE);
  }
}

// The size of the first record of a list (its id stands for its length).
gio_record_id first_of(gio_drawing_handle db, gio_record_type list) { return gio_rec_first(db, list); }

// Ends painting however the drawing between BeginPaint and it ends.
class paint_scope {
 public:
  // BeginPaint validates the update region and fills ps_ with the rectangle to repaint. The device
  // context it returns is not kept, because the drawing functions use the hdc of the display.
  explicit paint_scope(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd_, &ps_); }
  ~paint_scope() { EndPaint(hwnd_, &ps_); }
  // A copy would call EndPaint a second time for the same BeginPaint.
  paint_scope(const paint_scope&) = delete;
  paint_scope& operator=(const paint_scope&) = delete;
  // The area to repaint in device coordinates; it must be mapped before it can be compared with
  // objects.
  const RECT& rect() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
};

}  // namespace

// Runs in a fixed order: replace a request over a long list by a full repaint, flush older paint
// work, invalidate and collect the objects in GIO_FIND, send the windows their WM_PAINT, and empty
// GIO_FIND.
void ged_d_draw_paint(ged_dsp_id d, int type) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // Only in status 3 do changes go through invalidation. In status 2 they are feedback drawn
  // directly, which a full repaint must not replace, however long the history is.
  if (type == GED_PAINT_CHANGES && gio_db_get_command_status(db) == 3 && first_of(db, GIO_HISTORY) > kLongList)
    type = GED_PAINT_ALL;
  if (type == GED_PAINT_UNDO && first_of(db, GIO_UNDO) > kLongList) type = GED_PAINT_ALL;
  if (type == GED_PAINT_SELECTION && first_of(db, GIO_SELECT) > kLongList) type = GED_PAINT_ALL;
  const ged_dsp_inst& p = ged_d_inst(d);
  // Areas left invalid by earlier events are painted in full first. Otherwise they would merge
  // with the area of this request, and the handler would validate them after drawing no more than
  // the objects in GIO_FIND. The two requests that repaint everything need no such step.
  if (type != GED_PAINT_VIEW && type != GED_PAINT_ALL && p.hwnd != nullptr) UpdateWindow(p.hwnd);
  // Stays negative when nothing is to be sent, as after feedback drawn straight into the window.
  int param = -1;
  switch (type) {
    case GED_PAINT_VIEW: invalidate_whole(d, false); param = 0; break;
    case GED_PAINT_ALL: invalidate_whole(d, true); param = 1; break;
    // Code 0 makes the handler redraw the invalid area by ged_d_draw_paint_all, which does its own
    // search. If ged_d_draw_inv_changes returns 0, no message goes out.
    case GED_PAINT_CHANGES: param = ged_d_draw_inv_changes(d) != 0 ? 0 : -1; break;
    case GED_PAINT_UNDO: invalidate_undo_redo(d); param = 3; break;
    case GED_PAINT_SELECTION: invalidate_selection(d, false); param = 4; break;
    case GED_PAINT_LAST_SELECTED:
    // The type itself is sent as the parameter, so the values of these two constants must be among
    // the codes that ged_d_draw_process_paint_msg accepts.
    case GED_PAINT_CARET: invalidate_selection(d, true); param = type; break;
    // Drawn at once in XOR mode with nothing invalidated: a first request shows the border, and a
    // second one with the same area removes it.
    case GED_PAINT_AREA_BORDER: ged_d_obj_draw_area_border(d); break;
    case GED_PAINT_AREA:
      invalidate_area(d);
      // The result is not needed, since the area alone already calls for a WM_PAINT.
      ged_d_draw_inv_changes(d);
      param = 8;
      break;
    case GED_PAINT_RESIZE: ged_d_obj_draw_resize_border(d); break;
    // Nothing is invalidated here, because the caller has done that beforehand, as
    // ged_d_draw_object does.
    case GED_PAINT_FOUND: param = 10; break;
    default: ged_d_must(d, false, "ged_d_draw_paint: no such paint type");
  }
  if (param >= 0) send_paint(d, param);
  // Emptied even if nothing was sent, so that the next request does not redraw objects found for
  // this one.
  gio_rec_delete_list(db, GIO_FIND);
}

// Only marks the areas and fills GIO_FIND. It sends no WM_PAINT and does not empty the list, so
// both are left to a later paint request.
void ged_d_draw_invalidate_selection(ged_dsp_id d) { invalidate_selection(d, false); }

void ged_d_draw_process_paint_msg(ged_dsp_id d, WPARAM param) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Must be created before the first return: leaving without BeginPaint and EndPaint would keep
  // the region invalid, and the system would go on sending WM_PAINT.
  paint_scope paint(p.hwnd);
  if (IsIconic(p.hwnd)) {
    // The minimised window shows its editor's icon.
    HICON icon = reinterpret_cast<HICON>(static_cast<std::intptr_t>(GetClassLong(p.hwnd, GCL_HICON)));
    if (icon != nullptr) DrawIcon(p.hdc, 0, 0, icon);
    return;
  }
  // The system's own WM_PAINT carries 0 and so takes the full redraw. Other values come from
  // send_paint, and the codes 7 and 9 are refused.
  const int code = static_cast<int>(param & 0xFFFF);
  if (code == 0 || code == 1) {
    gio_rect rect{};
    ged_d_map_phy_to_log_rect(d, paint.rect(), &rect);
    ged_d_draw_paint_all(d, rect);
  } else if ((code >= 2 && code <= 6) || code == 8 || code == 10) {
    // Relies on GIO_FIND as the sender filled it, since no search is made here.
    ged_d_draw_find_list(d);
  } else {
    ged_d_must(d, false, "ged_d_draw_process_paint_msg: no such paint parameter");
  }
}

void ged_d_draw_paint_all(ged_dsp_id d, gio_rect rect) {
  ged_d_map_rect_in_page(d, &rect);
  const ged_dsp_inst& p = ged_d_inst(d);
  const std::int32_t w = rect.x2 - rect.x1, h = rect.y2 - rect.y1;
  // Once the rectangle spans more than half the sheet in both directions, a search is not worth
  // its cost and everything is drawn. On a sheet of 1000 x 800, a rectangle of 600 x 500 takes
  // this way (1000 < 1200, 800 < 1000), while 600 x 400 does not, as 800 < 800 fails.
  if (p.sheet_size.width < 2 * w && p.sheet_size.height < 2 * h) {
    ged_d_draw_database(d);
    return;
  }
  gio_find_records_area(p.db_id, GIO_ALL_DRAWABLE, rect, false);
  ged_d_draw_find_list(d);
  gio_rec_delete_list(p.db_id, GIO_FIND);
}

// Later layers cover earlier ones. The sheet fills the background and must come first, the grid is
// cleared under symbols before anything is drawn on them, and the XOR feedback comes last because
// filling the sheet has wiped it out.
void ged_d_draw_database(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  const gio_record_id sheet = gio_sym_get_drawing_id(db);
  if (p.editor != 0) gio_db_set_sym_mode(db, sheet);
  ged_d_obj_draw_sheet(d);
  ged_d_grid_draw(d, nullptr, 0, 0);
  for (gio_record_id s = gio_rec_first(db, GIO_SYMBOL); s != 0; s = gio_rec_next(db, GIO_SYMBOL, s))
    if (gio_obj_get_visible_status(db, GIO_SYMBOL, s) == 0) ged_d_sym_clear_grid(d, s);
  ged_d_obj_draw_symbol_border(d);
  ged_d_text_draw_all(d, GIO_TEXT, sheet);
  // In the Symbol Editor the sheet is itself the symbol being edited, so its own texts and
  // pinstubs are drawn as objects.
  if (p.editor != 0) {
    ged_d_text_draw_all(d, GIO_SYMTEXT, sheet);
    ged_d_sym_draw_pinstubs(d, sheet);
  }
  ged_d_sym_draw_all(d);
  ged_d_line_draw_all(d);
  ged_d_obj_draw_dogleg_lines(d);
  ged_d_obj_draw_area_border(d);
}

// Draws the same layers as ged_d_draw_database, but takes the objects from GIO_FIND in three
// passes over the list. The caller fills the list beforehand and deletes it afterwards.
void ged_d_draw_find_list(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  ged_d_obj_draw_sheet(d);
  ged_d_grid_draw(d, nullptr, 0, 0);
  ged_d_obj_draw_symbol_border(d);
  auto each = [&](auto&& visit) {
    for (gio_record_id ref = gio_rec_first(db, GIO_FIND); ref != 0; ref = gio_rec_next(db, GIO_FIND, ref)) {
      gio_record_type type = 0;
      gio_record_id id = 0;
      gio_ref_get_obj_rec(db, GIO_FIND, ref, &type, &id);
      if (id != 0) visit(type, id);
    }
  };
  // A pass of its own: clearing the grid under a symbol while others are already drawn would wipe
  // out whatever overlaps it. Status 0 is the visible one.
  each([&](gio_record_type type, gio_record_id id) {
    if (type == GIO_SYMBOL && gio_obj_get_visible_status(db, GIO_SYMBOL, id) == 0) ged_d_sym_clear_grid(d, id);
  });
  each([&](gio_record_type type, gio_record_id id) {
    if (is_line_or_arc(type)) return;
    // Outside the Symbol Editor a text whose parent is in the list too is left to the parent, so
    // that it is not drawn twice. If only the text was found, or it has no parent, it is drawn
    // here.
    if (p.editor == 0 && type >= GIO_SYMTEXT && type <= GIO_LINETEXT) {
      gio_record_type parent_type = 0;
      const gio_record_id parent = gio_rec_get_parent(db, type, id, &parent_type);
      if (parent != 0 && gio_rec_is_found(db, parent_type, parent)) return;
    }
    ged_d_obj_draw_obj(d, type, id);
  });
  // Lines and arcs come last so that they lie on top of symbols and texts.
  each([&](gio_record_type type, gio_record_id id) {
    if (is_line_or_arc(type)) ged_d_obj_draw_obj(d, type, id);
  });
  ged_d_obj_draw_dogleg_lines(d);
  ged_d_obj_draw_area_border(d);
}

void ged_d_draw_save_list(ged_dsp_id d) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  if (p.kind == GED_DSP_CLP_BITMAP || p.kind == GED_DSP_CLP_METAFILE) {
    ged_d_select(p, GED_GDI_NULL_PEN);
    ged_d_select(p, GED_GDI_BACK_BRUSH);
    // With the null pen a Rectangle comes out one pixel smaller at the right and bottom; starting
    // at -1 and ending at size + 2 covers the bitmap to its edges.
    Rectangle(p.hdc, -1, -1, p.phy_win_size.width + 2, p.phy_win_size.height + 2);
    ged_d_select(p, GED_GDI_NULL_BRUSH);
  } else {
    ged_d_obj_draw_sheet(d);
  }
  for (gio_record_id ref = gio_rec_first(db, GIO_SAVE); ref != 0; ref = gio_rec_next(db, GIO_SAVE, ref)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(db, GIO_SAVE, ref, &type, &id);
    if (id == 0) continue;
    // This writes to the database: a hidden object is made visible before it is drawn and is not
    // hidden again afterwards.
    gio_obj_set_visible_status(db, type, id, 0);
    ged_d_obj_draw_obj(d, type, id);
  }
}

// Chooses the drawing function by record type. Pinstubs, free texts and line texts are drawn
// relative to the sheet symbol, while symbol texts are given their own parent. A type without a
// case is reported as an error.
void ged_d_obj_draw_obj(ged_dsp_id d, gio_record_type type, gio_record_id id) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  const gio_record_id sheet = gio_sym_get_drawing_id(db);
  switch (type) {
    case GIO_PINSTUB: ged_d_text_draw_db_pinstub(d, id, sheet); return;
    case GIO_HLINE:
    case GIO_VLINE:
    case GIO_DLINE: ged_d_line_draw_db_line(d, type, id, 0); return;
    case GIO_ARC: ged_d_line_draw_db_arc(d, id); return;
    case GIO_CIRCLE: ged_d_line_draw_db_circle(d, id); return;
    case GIO_TEXT:
    case GIO_LINETEXT: ged_d_text_draw_db_text(d, type, id, sheet); return;
    case GIO_SYMTEXT:
    case GIO_ASGTEXT:
    case GIO_PROPTEXT: ged_d_text_draw_db_text(d, type, id, gio_rec_get_parent(db, type, id, nullptr)); return;
    case GIO_SYMBOL: ged_d_sym_draw_db_sym(d, id); return;
    case GIO_RUBBER:
      for (int slot = 0; slot < 5; ++slot) {
        gio_record_type line_type = 0;
        gio_record_id line = 0;
        gio_line_rub_get_line(db, id, &line_type, &line, slot);
        if (line != 0) ged_d_obj_draw_obj(d, line_type, line);
      }
      return;
    default: break;
  }
  ged_d_must(d, false, "ged_d_obj_draw_obj: a record type without a drawing rule");
}

// With a null rect the drawing's windows are invalidated whole. Otherwise rect is both input and
// output: it comes back widened to what was invalidated, or unchanged if it is empty or no window
// shows the drawing.
void ged_d_draw_inv_rect(ged_dsp_id d, gio_rect* rect) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  if (rect == nullptr) {
    for (ged_dsp_id e = ged_d_first_display(); e != 0; e = ged_d_next_display(e)) {
      const ged_dsp_inst& p = ged_d_inst(e);
      if (p.db_id == db && p.hwnd != nullptr && p.kind == GED_DSP_WINDOW) InvalidateRect(p.hwnd, nullptr, FALSE);
    }
    return;
  }
  if (rect->x1 >= rect->x2 || rect->y1 >= rect->y2) return;
  // Each window starts from the given rectangle. Without this copy the margins would add up from
  // window to window; as it is, rect ends as the widening made for the last window visited.
  const gio_rect given = *rect;
  for (ged_dsp_id e = ged_d_first_display(); e != 0; e = ged_d_next_display(e)) {
    const ged_dsp_inst& p = ged_d_inst(e);
    if (p.db_id != db || p.kind != GED_DSP_WINDOW || p.hwnd == nullptr) continue;
    RECT r = ged_d_map_device_rect(e, given);
    // Two device pixels on each side: 100,50,200,80 becomes 98,48,202,82. In logical units the
    // margin thus depends on the window's zoom.
    r.left -= 2;
    r.top -= 2;
    r.right += 2;
    r.bottom += 2;
    InvalidateRect(p.hwnd, &r, FALSE);
    gio_rect widened{};
    ged_d_map_phy_to_log_rect(e, r, &widened);
    // Mapping back may turn an axis round. The corners are put in order because callers take x1 >=
    // x2 or y1 >= y2 as empty and would skip the search.
    if (widened.x1 > widened.x2) std::swap(widened.x1, widened.x2);
    if (widened.y1 > widened.y2) std::swap(widened.y1, widened.y2);
    *rect = widened;
  }
}

// Repaints one object together with everything its border touches, in the windows of the drawing.
// An object with an empty border causes no painting.
void ged_d_draw_object(ged_dsp_id d, gio_record_type type, gio_record_id id) {
  gio_rect border{};
  ged_d_draw_get_obj_border(d, type, id, &border);
  if (invalidate_and_find(d, border)) ged_d_draw_paint(d, GED_PAINT_FOUND);
}

// Gives the area an object really occupies on screen: the border held by the database, widened by
// a margin for types drawn beyond it, and united with the texts attached to the object.
// Invalidating less would leave remains of pens or texts behind.
void ged_d_draw_get_obj_border(ged_dsp_id d, gio_record_type type, gio_record_id id, gio_rect* rect) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  gio_obj_get_border(db, type, id, rect);
  switch (type) {
    case GIO_PINSTUB: ged_d_text_add_ref_stub_text(d, id, rect); break;
    case GIO_HLINE:
    case GIO_VLINE:
      grow(rect, 5);
      for (gio_record_id t = gio_rec_first_kid(db, type, id, GIO_LINETEXT); t != 0; t = gio_rec_next(db, GIO_LINETEXT, t)) {
        gio_rect text{};
        gio_obj_get_border(db, GIO_LINETEXT, t, &text);
        unite(rect, text);
      }
      break;
    case GIO_DLINE:
    case GIO_ARC: grow(rect, 5); break;
    case GIO_SYMBOL:
      grow(rect, 4);
      // The texts of a symbol can lie well outside its body, so the three kinds of child text are
      // all included.
      for (gio_record_type kid : {GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT})
        for (gio_record_id t = gio_rec_first_kid(db, GIO_SYMBOL, id, kid); t != 0; t = gio_rec_next(db, kid, t)) {
          gio_rect text{};
          gio_obj_get_border(db, kid, t, &text);
          unite(rect, text);
        }
      break;
    case GIO_RUBBER:
      for (int slot = 0; slot < 5; ++slot) {
        gio_record_type line_type = 0;
        gio_record_id line = 0;
        gio_line_rub_get_line(db, id, &line_type, &line, slot);
        if (line == 0) continue;
        // Runs once for each slot in use, so a rubber record with three lines is widened by 15
        // units on each side.
        grow(rect, 5);
        if (line_type == GIO_HLINE || line_type == GIO_VLINE)
          for (gio_record_id t = gio_rec_first_kid(db, line_type, line, GIO_LINETEXT); t != 0;
               t = gio_rec_next(db, GIO_LINETEXT, t)) {
            gio_rect text{};
            gio_obj_get_border(db, GIO_LINETEXT, t, &text);
            unite(rect, text);
          }
      }
      break;
    default: break;
  }
}

// Returns 1 if something was invalidated and a WM_PAINT must follow, 0 if feedback was drawn
// directly in d or nothing changed. As a rule status 2 draws and status 3 invalidates.
int ged_d_draw_inv_changes(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  const int command = gio_db_get_command_type(db);
  const int status = gio_db_get_command_status(db);
  // Handled before the loop because draw_moving_images goes through the history itself, to join
  // neighbouring symbols into one run.
  if ((command == 0 || command == 2) && status == 2) {
    draw_moving_images(d);
    return 0;
  }
  bool any = false;
  for (gio_record_id r = gio_rec_first(db, GIO_HISTORY); r != 0; r = gio_rec_next(db, GIO_HISTORY, r)) {
    switch (command) {
      case 0:
      case 2:
        // The call stands before || any on purpose: the other way round, the first hit would stop
        // the remaining records from being invalidated.
        if (status == 3) any = invalidate_borders(d, GIO_HISTORY, r) || any;
        else ged_d_must(d, false, "ged_d_draw_inv_changes: a move in no known status");
        break;
      case 10: case 14: case 17: case 18: case 19: case 20: case 21: case 24: case 25: case 26: case 27: case 30:
        // Here a status other than 2 and 3 does nothing, whereas moves and line entries report it
        // as an error.
        if (status == 2) draw_history_object(d, r, true);
        else if (status == 3) any = invalidate_history_rect(d, r) || any;
        break;
      case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 13:
      case 37: case 38: case 39: case 40:
        // These commands invalidate whatever their status is, as they have no feedback drawn
        // directly.
        any = invalidate_history_rect(d, r) || any;
        break;
      case 15:
      case 16:
        if (status == 2) draw_line_entry(d, r);
        else if (status == 3) any = invalidate_borders(d, GIO_HISTORY, r) || any;
        else ged_d_must(d, false, "ged_d_draw_inv_changes: a line entry in no known status");
        break;
      // Reached only if the history holds a record; with an empty history an unknown command
      // passes unnoticed and 0 is returned.
      default: ged_d_must(d, false, "ged_d_draw_inv_changes: no such command type");
    }
  }
  return any ? 1 : 0;
}
