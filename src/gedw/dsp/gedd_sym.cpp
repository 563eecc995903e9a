// Symbols: an instance's dotted boundary, its body (texts, lines, arcs,
// circles) in the instance's orientation from zoom level 10 up, the
// inversion bubbles of its ports, its selection rectangle, its XOR outline
// while it moves, and its pin stubs; and the grid erased under symbols.

#include "gedw/dsp/gedd_internal.h"

namespace {

// Rectangle leaves out its right and bottom coordinates; the added 1 puts the lines exactly on
// r.right and r.bottom.
void outline(HDC dc, RECT r) { Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1); }

RECT boundary_rect(ged_dsp_id d, gio_record_id symbol) {
  gio_rect b{};
  gio_sym_get_boundary(ged_d_inst(d).db_id, symbol, &b);
  return ged_d_map_device_rect(d, b);
}

void draw_kid_texts(ged_dsp_id d, gio_record_id symbol, gio_record_type type) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  for (gio_record_id t = gio_rec_first_kid(db, GIO_SYMBOL, symbol, type); t != 0; t = gio_rec_next(db, type, t))
    ged_d_text_draw_db_text(d, type, t, symbol);
}

void draw_selected_symbol(ged_dsp_id d, gio_record_id symbol) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // Selection is shown on window displays only, so a printed page never carries it.
  if (p.kind != GED_DSP_WINDOW || gio_obj_get_select_status(p.db_id, GIO_SYMBOL, symbol) == 0) return;
  ged_d_select(p, GED_GDI_FRAME_PEN);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
  outline(p.hdc, boundary_rect(d, symbol));
  ged_d_select(p, GED_GDI_NULL_PEN);
}

// The body of a visible symbol at zoom level 10 and above.
void draw_body(ged_dsp_id d, gio_record_id symbol) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // The database is switched to the symbol's own contents while the body is drawn, and the
  // previous mode is put back at the end.
  const gio_record_id own = gio_db_get_sym_mode(db);
  gio_db_set_sym_mode(db, symbol);
  ged_d_text_draw_all(d, GIO_ASGTEXT, symbol);
  ged_d_text_draw_all(d, GIO_PROPTEXT, symbol);
  // Unit mode covers just these two kinds of text and must be off again before the lines are
  // drawn.
  gio_db_set_unit_mode(db, 1);
  ged_d_text_draw_all(d, GIO_SYMTEXT, symbol);
  ged_d_text_draw_all(d, GIO_TEXT, symbol);
  gio_db_set_unit_mode(db, 0);
  // Lines and bubbles are drawn through the symbol's transformation, whereas the texts above are
  // drawn before it is set. The model transformation has to return before anything outside the
  // symbol is drawn.
  ged_d_map_set_sym_trans(d, symbol);
  ged_d_line_draw_all(d);
  ged_d_sym_draw_bubbles(d, symbol);
  ged_d_map_set_model_trans(d);
  // If no mode was set before, the drawing's own symbol is selected instead of 0.
  gio_db_set_sym_mode(db, own != 0 ? own : gio_sym_get_drawing_id(db));
}

}  // namespace

void ged_d_sym_draw_all(ged_dsp_id d) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  for (gio_record_id s = gio_rec_first(db, GIO_SYMBOL); s != 0; s = gio_rec_next(db, GIO_SYMBOL, s))
    ged_d_sym_draw_db_sym(d, s);
}

void ged_d_sym_draw_db_sym(ged_dsp_id d, gio_record_id symbol) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const int visible = gio_obj_get_visible_status(p.db_id, GIO_SYMBOL, symbol);
  // Status 2 is a symbol being moved, drawn as an outline with its stubs and attached texts; 0 is
  // drawn in full, and any other value draws nothing.
  if (visible == 2) {
    {
      // The inner block ends the XOR mode before the texts are drawn.
      ged_d_xor_scope mode(p.hdc, true);
      ged_d_select_moving_outline(p);
      ged_d_sym_draw_moving_outline(d, symbol);
      ged_d_sym_draw_pinstubs(d, symbol);
    }
    draw_kid_texts(d, symbol, GIO_ASGTEXT);
    draw_kid_texts(d, symbol, GIO_PROPTEXT);
    return;
  }
  if (visible != 0) return;
  ged_d_sym_draw_border(d, symbol);
  // Below this zoom level only the border and the selection rectangle appear.
  if (ged_d_inst(d).zoom_level >= GED_ZOOM_TEXT) draw_body(d, symbol);
  draw_selected_symbol(d, symbol);
}

bool ged_d_sym_is_bare_moving(ged_dsp_id d, gio_record_id symbol) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  // True when the moving outline is all that ged_d_sym_draw_db_sym would draw for the symbol: it
  // has no pin stubs and none of the two kinds of text drawn with it.
  return gio_obj_get_visible_status(db, GIO_SYMBOL, symbol) == 2 &&
         gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_PINSTUB) == 0 &&
         gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_ASGTEXT) == 0 &&
         gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_PROPTEXT) == 0;
}

void ged_d_sym_draw_moving_outline(ged_dsp_id d, gio_record_id symbol) {
  outline(ged_d_inst(d).hdc, boundary_rect(d, symbol));
}

void ged_d_sym_draw_border(ged_dsp_id d, gio_record_id symbol) {
  const ged_dsp_inst& p = ged_d_inst(d);
  if (p.sym_border_flag == 0) return;
  const RECT r = boundary_rect(d, symbol);
  // Without working dot patterns the boundary falls back to a pen rectangle along the same edges.
  if (p.pattern_ok == 0 || p.gdi_objects[GED_GDI_HDOT_BRUSH] == 0 || p.gdi_objects[GED_GDI_VDOT_BRUSH] == 0) {
    ged_d_select(p, GED_GDI_SYM_BORDER_PEN);
    ged_d_select(p, GED_GDI_NULL_BRUSH);
    outline(p.hdc, r);
    ged_d_select(p, GED_GDI_NULL_PEN);
    return;
  }
  // Both edges count: left 10 and right 19 make a width of 10. Each side is a one pixel wide
  // pattern fill, with separate brushes for horizontal and vertical sides.
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  ged_d_select(p, GED_GDI_HDOT_BRUSH);
  PatBlt(p.hdc, r.left, r.top, w, 1, PATCOPY);
  PatBlt(p.hdc, r.left, r.bottom, w, 1, PATCOPY);
  ged_d_select(p, GED_GDI_VDOT_BRUSH);
  PatBlt(p.hdc, r.left, r.top, 1, h, PATCOPY);
  PatBlt(p.hdc, r.right, r.top, 1, h, PATCOPY);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
}

void ged_d_sym_draw_pinstubs(ged_dsp_id d, gio_record_id symbol) {
  const ged_dsp_inst& p = ged_d_inst(d);
  const gio_drawing_handle db = p.db_id;
  for (gio_record_id s = gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_PINSTUB); s != 0;
       s = gio_rec_next(db, GIO_PINSTUB, s)) {
    // Outside the editor, stubs whose port is not present on this instance are left out.
    if (p.editor == 0 && gio_sym_port_is_present(db, symbol, s) == 0) continue;
    ged_d_text_draw_db_pinstub(d, s, symbol);
  }
}

void ged_d_sym_draw_bubbles(ged_dsp_id d, gio_record_id symbol) {
  const gio_drawing_handle db = ged_d_inst(d).db_id;
  for (gio_record_id t = gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(db, GIO_SYMTEXT, t)) {
    if (gio_text_get_attr_type(db, GIO_SYMTEXT, t) != GIO_ATTR_BUBBLE) continue;
    const gio_record_id stub = gio_text_get_pinstub_rec_id(db, GIO_SYMTEXT, t);
    if (stub == 0) continue;
    gio_record_id first = 0;
    // Finds the first text that belongs to the same stub. The bubble is drawn only if that is a
    // different text whose attribute lies between input and bidirectional; a bubble text that
    // comes first itself draws nothing.
    for (gio_record_id u = gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_SYMTEXT); u != 0;
         u = gio_rec_next(db, GIO_SYMTEXT, u))
      if (gio_text_get_pinstub_rec_id(db, GIO_SYMTEXT, u) == stub) {
        first = u;
        break;
      }
    if (first == 0 || first == t) continue;
    const int attr = gio_text_get_attr_type(db, GIO_SYMTEXT, first);
    if (attr >= GIO_ATTR_INPUT && attr <= GIO_ATTR_BIDIR) ged_d_line_draw_inv_bubble(d, symbol, stub);
  }
}

void ged_d_sym_clear_grid(ged_dsp_id d, gio_record_id symbol) {
  const ged_dsp_inst& p = ged_d_inst(d);
  // With no grid there is nothing to erase. This fills the boundary with the background, so it has
  // to run before the symbols are drawn, as draw_area does.
  if (p.grid_flag == 0) return;
  const RECT r = boundary_rect(d, symbol);
  ged_d_select(p, GED_GDI_NULL_PEN);
  ged_d_select(p, GED_GDI_BACK_BRUSH);
  // Without the added 1 of outline, the fill stops short of the right and bottom lines of the
  // boundary.
  Rectangle(p.hdc, r.left, r.top, r.right, r.bottom);
  ged_d_select(p, GED_GDI_NULL_BRUSH);
}

void ged_d_sym_set_border_flag(ged_dsp_id d, int flag) { ged_d_inst(d).sym_border_flag = flag; }
