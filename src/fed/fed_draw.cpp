// Drawing the picture: the colours of the display types, the pens and
// brushes sized by the zoom, and the LABs with their macrocells and output
// stubs.

#include <algorithm>
#include <cstdlib>

#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_ddf.h"
#include "mw/mw_gdi.h"

// Paints the chip picture with GDI from the shared fed_data model, the zoom and the selection
// globals. fed_paint turns an update rectangle into row and column ranges and draws row lines,
// then column lines, then LABs, so that later shapes cover earlier ones. The pens and brushes are
// made for one scale in fed_pens and passed down. The public functions save and restore the DC's
// ink around an _ink helper; the helpers call one another without restoring. View 0 is the placed
// picture with its routes, while view 1 shows parked cells and draws its bars in the static
// colour.
const COLORREF fed_cell_color[FED_TYPES] = {
    RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 0, 0),     RGB(0, 0, 255),   RGB(0, 0, 110),
    RGB(0, 192, 0),     RGB(0, 128, 64),  RGB(0, 255, 255), RGB(0, 160, 160), RGB(128, 128, 128),
    RGB(0, 192, 0),     RGB(0, 0, 192),   RGB(0, 192, 192), RGB(192, 0, 0),   RGB(255, 0, 255)};
// Colour 0 belongs to the wide selection pen, colour 1 to the thin one that is drawn on top of it.
const COLORREF fed_select_color0 = RGB(0, 255, 0), fed_select_color1 = RGB(0, 0, 255);
const COLORREF fed_static_color = RGB(128, 128, 128), fed_lab_pen_color = RGB(128, 128, 128),
               fed_lab_brush_color = RGB(192, 192, 192), fed_gh_color = RGB(0, 0, 128), fed_gv_color = RGB(0, 128, 0),
               fed_error_color = RGB(255, 0, 0);

// Integer division sets the widths. At scale 12 the selection pens are 6 and 2 pixels wide, at
// scale 4 they are 2 and 1, and below 4 both are 1. fed_line_to and fed_draw_selected_ink compare
// the two widths to decide whether a highlight can show both colours across its thickness.
fed_pens::fed_pens(int scale) {
  const int half = scale / 2;
  select_pen0_width = std::max(half, 1);
  select_pen1_width = std::max(half / 3, 1);
  select_pen0 = CreatePen(PS_SOLID, select_pen0_width, fed_select_color0);
  select_pen1 = CreatePen(PS_SOLID, select_pen1_width, fed_select_color1);
  lab_pen = CreatePen(PS_SOLID, std::max(fed_lab_border * scale / 2, 1), fed_lab_pen_color);
  lab_brush = CreateSolidBrush(fed_lab_brush_color);
  static_pen = CreatePen(PS_SOLID, 1, fed_static_color);
  static_brush = CreateSolidBrush(fed_static_color);
  gh_pen = CreatePen(PS_SOLID, 1, fed_gh_color);
  gh_brush = CreateSolidBrush(fed_gh_color);
  gv_pen = CreatePen(PS_SOLID, 1, fed_gv_color);
  gv_brush = CreateSolidBrush(fed_gv_color);
  // At scale 1 the width is 0, which GDI draws as a one-pixel pen.
  error_pen = CreatePen(PS_SOLID, half, fed_error_color);
  error_brush = CreateSolidBrush(fed_error_color);
  // The arrays share their index with fed_cell_color, so a display type picks its pen and brush
  // directly.
  for (int t = 0; t < FED_TYPES; ++t) {
    cell_pen[t] = CreatePen(PS_SOLID, std::max(half, 1), fed_cell_color[t]);
    cell_brush[t] = CreateSolidBrush(fed_cell_color[t]);
  }
}

// None of these objects may still be selected in a DC at this point, because GDI does not delete a
// selected pen or brush. The drawing functions meet this by putting the earlier ink back before
// they return. An object added to the constructor has to be added here as well, or it leaks.
fed_pens::~fed_pens() {
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(select_pen0), static_cast<HGDIOBJ>(select_pen1), static_cast<HGDIOBJ>(lab_pen),
                    static_cast<HGDIOBJ>(lab_brush), static_cast<HGDIOBJ>(static_pen),
                    static_cast<HGDIOBJ>(static_brush), static_cast<HGDIOBJ>(gh_pen), static_cast<HGDIOBJ>(gh_brush),
                    static_cast<HGDIOBJ>(gv_pen), static_cast<HGDIOBJ>(gv_brush), static_cast<HGDIOBJ>(error_pen),
                    static_cast<HGDIOBJ>(error_brush)})
    DeleteObject(o);
  for (int t = 0; t < FED_TYPES; ++t) {
    DeleteObject(cell_pen[t]);
    DeleteObject(cell_brush[t]);
  }
}

namespace {

// The shapes of a picture are drawn one after another with a few pens and
// brushes, most of them in the ink of the shape before.  So a shape selects
// its pen and brush and leaves them selected (selecting the selected one
// again costs next to nothing), and each drawing entry point puts back the
// pen and brush it found when it returns: what a DC holds between calls is
// as it was.
class fed_ink_scope {
 public:
  explicit fed_ink_scope(HDC dc)
      : dc_(dc), pen_(GetCurrentObject(dc, OBJ_PEN)), brush_(GetCurrentObject(dc, OBJ_BRUSH)) {}
  ~fed_ink_scope() {
    SelectObject(dc_, pen_);
    SelectObject(dc_, brush_);
  }
  // A copy would put the old ink back a second time, perhaps in the middle of later drawing, so
  // copying is ruled out.
  fed_ink_scope(const fed_ink_scope&) = delete;
  fed_ink_scope& operator=(const fed_ink_scope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ pen_, brush_;
};

void fed_rect(HDC dc, const RECT& r, HPEN pen, HBRUSH brush) { ge_draw_rect_keeping_ink(dc, &r, pen, brush); }

void fed_fill(HDC dc, HPEN pen, HBRUSH brush, int l, int t, int r, int b) {
  fed_rect(dc, RECT{l, t, r, b}, pen, brush);
}

void fed_line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
  SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The drawing entry points' bodies: each leaves the last ink it used selected.
void fed_draw_selected_ink(HDC dc, const fed_pens& pens);

// A line, highlighted or in its own pen: a highlight is a thin line of one
// selection colour inside a wide one of the other where the widths differ;
// else, with an animated palette, vertical lines take the first selection
// colour and the others the second, so that the colours alternate along a path.
void fed_line_to(bool highlight, HDC dc, const fed_pens& pens, HPEN pen, int x0, int y0, int x1, int y1) {
  if (!highlight) {
    fed_line(dc, pen, x0, y0, x1, y1);
  } else if (pens.select_pen1_width < pens.select_pen0_width) {
    // The wide line goes first; in the other order it would hide the thin one.
    fed_line(dc, pens.select_pen0, x0, y0, x1, y1);
    fed_line(dc, pens.select_pen1, x0, y0, x1, y1);
  } else {
    // With equal widths a second line would cover the first, so one pen is chosen. Without an
    // animated palette that is select_pen0 for lines in all directions.
    fed_line(dc, x1 != x0 && fed_can_do_animation ? pens.select_pen1 : pens.select_pen0, x0, y0, x1, y1);
  }
}

// The line's own pen can be null here, because a highlighted line never uses it.
void fed_mark_line(HDC dc, const fed_pens& pens, int x0, int y0, int x1, int y1) {
  fed_line_to(true, dc, pens, nullptr, x0, y0, x1, y1);
}

// The output stubs of a macrocell (placed view): towards its row-line band,
// its column band, or both, by the kinds of lines it drives.
void fed_draw_stubs(HDC dc, const fed_pens& pens, const RECT& r, int j, int state, int band_y, bool marked) {
  const int n = fed_num_mc_per_lab, centre = static_cast<int>(r.top + r.bottom) / 2;
  // The vertical parts are staggered so that stubs of one half do not run over each other. With n
  // = 8 the units beyond the border are 0, 1, 2, 3 for j = 0 to 3 and 4, 3, 2, 1 for j = 4 to 7.
  // The half below n / 2 is then moved on by half of fed_scale, which keeps its verticals off
  // those of the other half.
  int x = static_cast<int>(r.right) + fed_l(fed_lab_border + n / 2 - std::abs(j - n / 2));
  if (j < n / 2) x += fed_scale / 2;
  HPEN pen = pens.cell_pen[state];
  const int column_x = static_cast<int>(r.right) + fed_l(fed_lab_border + fed_gv_to_lab_right);
  // States 2 to 4 reach the row-line band only, 5 the column band only, and 6 to 8 both. In the
  // remaining states, such as empty or parked, no stub is drawn.
  if (state >= 2 && state <= 4) {
    fed_line_to(marked, dc, pens, pen, static_cast<int>(r.right), centre, x, centre);
    fed_line_to(marked, dc, pens, pen, x, centre, x, band_y);
  } else if (state >= 5 && state <= 8) {
    if (state != 5) fed_line_to(marked, dc, pens, pen, x, centre, x, band_y);
    fed_line_to(marked, dc, pens, pen, static_cast<int>(r.right), centre, column_x, centre);
  }
}

// The display state of a position in a view: its type placed, 13 parked, 0 empty.
int fed_display_state(int view, const fed_cell& p) {
  if (p.cell[view] == nullptr) return FED_TYPE_EMPTY_MC;
  return view == 0 ? p.type : FED_TYPE_UNROUTED;
}

// A chain link between the macrocells of two cells: at two thirds of their
// width for carry chains (right), one third for cascades and expanders.
void fed_draw_link(int view, HDC dc, const fed_pens& pens, bool right, const fit_cell* from, const fit_cell* to) {
  int r0 = 0, c0 = 0, i0 = 0, r1 = 0, c1 = 0, i1 = 0;
  // A link needs two macrocells with a row of 0 or more. If either end fails this, nothing is
  // drawn, and no rectangle is asked for a position outside the grid.
  if (fed_class_row_col_ind_from_cell(from, &r0, &c0, &i0) != FED_MACROCELL ||
      fed_class_row_col_ind_from_cell(to, &r1, &c1, &i1) != FED_MACROCELL || r0 < 0 || r1 < 0)
    return;
  RECT a{}, b{};
  fed_get_mc_rect(view, r0, c0, i0, &a);
  fed_get_mc_rect(view, r1, c1, i1, &b);
  // Weights one edge twice. For a macrocell from x = 30 to x = 60 the link runs at (30 + 60 + 60)
  // / 3 = 50 on the right, or (30 + 60 + 30) / 3 = 40 on the left.
  const auto third = [right](const RECT& r) { return static_cast<int>(r.left + r.right + (right ? r.right : r.left)) / 3; };
  // The line leaves the lower edge of the first cell and enters the upper edge of the second, so
  // the order of the arguments is the order of the chain.
  fed_line(dc, pens.cell_pen[1], third(a), static_cast<int>(a.bottom), third(b), static_cast<int>(b.top));
}

// The cell is the start of the link to its borrower and the end of the link from its lender. A
// link can thus be drawn twice in a full paint, once from each end; in return it also appears when
// the LAB of just one of the two cells is redrawn.
void fed_draw_sum_cascade_link(int view, HDC dc, const fed_pens& pens, bool right, const fit_cell* cell) {
  if (cell->borrower != nullptr) fed_draw_link(view, dc, pens, right, cell, cell->borrower);
  if (cell->lender != nullptr) fed_draw_link(view, dc, pens, right, cell->lender, cell);
}

void fed_draw_chain_links(int view, HDC dc, const fed_pens& pens, const fit_cell* cell) {
  const fit_cell* prev = cell->lender;
  if (cell->cell_flags & FIT_CELL_CARRY) fed_draw_sum_cascade_link(view, dc, pens, true, cell);
  // The flag may sit on this cell or on the one before it, so the last cell of a cascade, which
  // need not carry the flag, is still linked to its lender.
  const bool cascade = (cell->cell_flags & FIT_CELL_CASCADE) || (prev != nullptr && (prev->cell_flags & FIT_CELL_CASCADE));
  const bool expanders = (prev != nullptr || cell->borrower != nullptr) && (fed_part_mask & GE_DDF_BASALT);
  // The left-hand link is drawn once even if both reasons hold. A cell that also carries the carry
  // flag gets the right-hand link as well. In GE_DDF_BASALT parts a lender or borrower is reason
  // enough, without a flag.
  if (cascade || expanders) fed_draw_sum_cascade_link(view, dc, pens, false, cell);
}

// Draws one macrocell from back to front: stubs, box, selection frame, chain links. The position
// must exist in the model, since the result of fed_get_fed_cell is used without a null test.
void fed_draw_mcell(int view, HDC dc, const fed_pens& pens, int row, int col, int j) {
  const fed_cell& p = *fed_get_fed_cell(row, col, j);
  RECT r{};
  fed_get_mc_rect(view, row, col, j, &r);
  const int n = fed_num_mc_per_lab, w = fed_io_bond_wire_gap;
  // Macrocells below n / 2 send their stubs to the band above the LAB, the others to the band
  // below it.
  const int band_y = j < n / 2 ? fed_p(row * fed_unit_y + fed_gh_y + w, fed_y0[view])
                               : fed_p((row + 1) * fed_unit_y + w - fed_gh_space_y - fed_gh_y, fed_y0[view]);
  const bool marked = view == 0 && p.on_route;
  const int own = fed_display_state(view, p);
  // With multiplexer connections shown, a macrocell on the route is drawn with the stubs of state
  // 6, the row and the column one, whatever its own type drives. The box keeps the fill of its own
  // state, so the type can still be read.
  const int stub = fed_mux_connections && marked ? 6 : own;
  if (view == 0) fed_draw_stubs(dc, pens, r, j, stub, band_y, marked);
  const int outline = fed_mux_connections && marked ? 14 : stub;
  const fit_cell* cell = p.cell[view];
  // A cell with a packed_dual shares its macrocell, so the box is split in two with a gap of twice
  // the LAB border. The right half shows the cell's own state; the left half is in the colours of
  // type 1.
  if (cell != nullptr && cell->packed_dual != nullptr) {
    const int mid = static_cast<int>(r.left + r.right) / 2;
    RECT right{mid + fed_l(fed_lab_border), r.top, r.right, r.bottom};
    RECT left{r.left, r.top, mid - fed_l(fed_lab_border), r.bottom};
    fed_rect(dc, right, pens.cell_pen[outline], pens.cell_brush[own]);
    fed_rect(dc, left, pens.cell_pen[1], pens.cell_brush[1]);
  } else {
    fed_rect(dc, r, pens.cell_pen[outline], pens.cell_brush[own]);
  }
  // The frame is drawn again here because the box just painted may have covered the one that was
  // there.
  if (fed_selected && fed_selected_is_mc && fed_selected_view == view && fed_selected_row == row &&
      fed_selected_col == col && fed_selected_mc_pin == j)
    fed_draw_selected_ink(dc, pens);
  if (cell != nullptr) fed_draw_chain_links(view, dc, pens, cell);
}

}  // namespace

namespace {

// The LAB-input bars of both groups at the LAB's left, with their connectors
// to the row-line bands and the route marks of the inputs the route takes.
void fed_draw_lab_inputs(HDC dc, const fed_pens& pens, int row, int col, const RECT& lab) {
  const fed_lab_data& data = fed_data.rows[static_cast<std::size_t>(row)].labs[static_cast<std::size_t>(col)];
  const int w = fed_io_bond_wire_gap, total = data.lab_inputs[0] + data.lab_inputs[1];
  // The limit applies to both groups together: with a maximum of 20, inputs of 12 and 9 turn both
  // bars to the error colour, although neither group is over by itself.
  const bool over = total > fed_pia_max_width;
  HPEN pen = over ? pens.error_pen : pens.gh_pen;
  HBRUSH brush = over ? pens.error_brush : pens.gh_brush;
  const int xp = static_cast<int>(lab.left) - fed_l(fed_pia_x), connector_r = static_cast<int>(lab.left) - fed_l(fed_pia_x / 2);
  // Keeps the divisions below from dividing by zero when the maximum is 0.
  const int per_input = std::max(fed_pia_max_width, 1);
  // Group a hangs from the LAB's top (A0) down; group b rises from A1 up.
  const int a0 = static_cast<int>(lab.top), band_a = fed_p(row * fed_unit_y + fed_gh_y + w, fed_y0[0]);
  const int a1 = fed_p((row + 1) * fed_unit_y + w - fed_gh_space_y - fed_gh_to_lab - fed_gh_y, fed_y0[0]);
  const int band_b = fed_p((row + 1) * fed_unit_y + w - fed_gh_space_y - fed_gh_y, fed_y0[0]);
  for (int g = 0; g < 2; ++g) {
    const int count = data.lab_inputs[g];
    // A group without inputs is skipped unless the route enters through it; then there is no bar,
    // but the mark is still drawn.
    if (count == 0 && !data.gh_input[g]) continue;
    // A full group fills half of the LAB's height. With fed_lab_y = 40, fed_scale = 4, a maximum
    // of 20 and 10 inputs, the length is 40 * 10 * 4 / 2 / 20 = 40 pixels, against 80 for a full
    // group. Dividing last keeps the rounding small. fed_draw_routes_in repeats this formula to
    // find the ends of the bars, so the two must change together.
    const int length = ((fed_lab_y * count * fed_scale) / 2) / per_input;
    const int bar_end = g == 0 ? a0 + length : a1 - length;
    if (count != 0) {
      fed_fill(dc, pen, brush, xp, g == 0 ? a0 : bar_end, static_cast<int>(lab.left), g == 0 ? bar_end : a1);
      // The connector takes the left half of the bar's width and bridges the gap between the LAB's
      // edge and the row-line band.
      fed_fill(dc, pen, brush, xp, g == 0 ? band_a : a1, connector_r, g == 0 ? a0 : band_b);
    }
    // The mark starts at the bar's end farther from the band, so it runs along the whole bar and
    // its connector.
    if (data.gh_input[g]) fed_mark_line(dc, pens, xp, bar_end, xp, g == 0 ? band_a : band_b);
  }
}

// The routes into a LAB's destination macrocells from its LAB-input bars.
void fed_draw_routes_in(HDC dc, const fed_pens& pens, int row, int col, const RECT& lab) {
  const fed_lab_data& data = fed_data.rows[static_cast<std::size_t>(row)].labs[static_cast<std::size_t>(col)];
  const int per_input = std::max(fed_pia_max_width, 1), xp = static_cast<int>(lab.left) - fed_l(fed_pia_x);
  const int a_bottom = static_cast<int>(lab.top) + ((fed_lab_y * data.lab_inputs[0] * fed_scale) / 2) / per_input;
  const int a1 = fed_p((row + 1) * fed_unit_y + fed_io_bond_wire_gap - fed_gh_space_y - fed_gh_to_lab - fed_gh_y,
                       fed_y0[0]);
  const int b_top = a1 - ((fed_lab_y * data.lab_inputs[1] * fed_scale) / 2) / per_input;
  for (int j = 0; j < fed_num_mc_per_lab; ++j) {
    const fed_cell& p = data.mcells[static_cast<std::size_t>(j)];
    // Local destinations are not reached through the LAB inputs; fed_draw_local_links draws their
    // paths.
    if (!p.is_dest || p.is_local) continue;
    RECT r{};
    fed_get_mc_rect(0, row, col, j, &r);
    // The mark stops one selection pen width short of the box, so that it stays visible beside the
    // outline.
    const int centre = static_cast<int>(r.top + r.bottom) / 2, x = static_cast<int>(r.left) - pens.select_pen0_width;
    // The mark leaves the bar at the macrocell's height if the bar reaches that far, else at the
    // bar's end, which makes it slant. For a group b bar with its top at 300, a centre of 350
    // starts at 350 and a centre of 200 starts at 300. Group a does the same from its lower end,
    // and both marks are drawn if the route uses both groups.
    if (data.gh_input[1]) fed_mark_line(dc, pens, xp, std::max(b_top, centre), x, centre);
    if (data.gh_input[0]) fed_mark_line(dc, pens, xp, std::min(a_bottom, centre), x, centre);
  }
}

// Connections inside the selected macrocell's LAB: a path beside each local
// end to the selection's height (destinations right, sources left).
void fed_draw_local_links(HDC dc, const fed_pens& pens, int row, int col) {
  // Local is relative to the selected macrocell, so there is nothing to draw unless the selection
  // is a macrocell of this LAB in the placed view.
  if (!fed_selected || !fed_selected_is_mc || fed_selected_view != 0 || fed_selected_row != row ||
      fed_selected_col != col)
    return;
  RECT sel{};
  fed_get_mc_rect(0, row, col, fed_selected_mc_pin, &sel);
  const int s = static_cast<int>(sel.top + sel.bottom) / 2;
  for (int j = 0; j < fed_num_mc_per_lab; ++j) {
    const fed_cell& p = fed_data.rows[static_cast<std::size_t>(row)].labs[static_cast<std::size_t>(col)].mcells[static_cast<std::size_t>(j)];
    if (j == fed_selected_mc_pin || !p.is_local) continue;
    RECT r{};
    fed_get_mc_rect(0, row, col, j, &r);
    const int cy = static_cast<int>(r.top + r.bottom) / 2, cx = static_cast<int>(r.left + r.right) / 2;
    // The vertical parts run one selection pen width outside the box, where the macrocells do not
    // cover them.
    const int right = static_cast<int>(r.right) + pens.select_pen0_width, left = static_cast<int>(r.left) - pens.select_pen0_width;
    if (p.is_dest) {
      fed_mark_line(dc, pens, cx, cy, right, cy);
      fed_mark_line(dc, pens, right, cy, right, s);
    }
    // Tested apart from the destination case, because a macrocell can be both source and
    // destination of the selected one. The two paths then run on opposite sides of the box.
    if (p.on_route) {
      fed_mark_line(dc, pens, cx, cy, left, cy);
      fed_mark_line(dc, pens, left, cy, left, s);
    }
  }
}

void fed_draw_lab_ink(int view, HDC dc, const fed_pens& pens, int row, int col) {
  RECT lab{};
  fed_get_lab_rect(view, row, col, &lab);
  // The order of the calls is the stacking order. The body covers the whole LAB and has to come
  // first; the local links start at the centre of a box and have to come last, or the boxes would
  // hide them.
  fed_rect(dc, lab, pens.lab_pen, pens.lab_brush);
  if (view == 0) fed_draw_lab_inputs(dc, pens, row, col, lab);
  const int n = fed_num_mc_per_lab;
  if (view == 0) fed_draw_routes_in(dc, pens, row, col, lab);
  // Both halves are drawn so that longer stubs come later. With n = 8 the order is 0, 1, 2, 3, 7,
  // 6, 5, 4, as i = 4 gives 12 - 4 - 1 = 7.
  for (int i = 0; i < n; ++i) fed_draw_mcell(view, dc, pens, row, col, i < n / 2 ? i : (3 * n / 2) - i - 1);
  if (view == 0) fed_draw_local_links(dc, pens, row, col);
}

// A pin's outline: a plain rectangle, or pointed at one or both ends along
// its long axis (vertical pins point up or down, horizontal ones left or right).
void fed_draw_pin_shape(HDC dc, HPEN pen, const RECT& r, bool vertical, bool point_near, bool point_far) {
  // How far a point reaches into the shape. Near means the top or left end and far the bottom or
  // right end, whichever side of the chip the pin is on.
  const int d = ((fed_io_short_side / 2) * fed_scale) / 2;
  const int l = static_cast<int>(r.left), t = static_cast<int>(r.top), rt = static_cast<int>(r.right),
            b = static_cast<int>(r.bottom);
  // Four corners, up to two tips and the repeated first point: 7 at most.
  POINT p[7];
  int n = 0;
  if (vertical) {
    const int mid = (l + rt) / 2, top = t + (point_near ? d : 0), bottom = b - (point_far ? d : 0);
    p[n++] = {l, top};
    if (point_near) p[n++] = {mid, t};
    p[n++] = {rt, top};
    p[n++] = {rt, bottom};
    if (point_far) p[n++] = {mid, b};
    p[n++] = {l, bottom};
  } else {
    const int mid = (t + b) / 2, left = l + (point_near ? d : 0), right = rt - (point_far ? d : 0);
    p[n++] = {left, t};
    p[n++] = {right, t};
    if (point_far) p[n++] = {rt, mid};
    p[n++] = {right, b};
    p[n++] = {left, b};
    if (point_near) p[n++] = {l, mid};
  }
  // Repeating the first point closes the outline, as the loop below draws an open chain of lines.
  p[n++] = p[0];
  SelectObject(dc, pen);
  MoveToEx(dc, static_cast<int>(p[0].x), static_cast<int>(p[0].y), nullptr);
  for (int i = 1; i < n; ++i) LineTo(dc, static_cast<int>(p[i].x), static_cast<int>(p[i].y));
}

bool fed_is_selected_pin(int view, int row, int col, int pin) {
  return fed_selected && !fed_selected_is_mc && fed_selected_view == view && fed_selected_row == row &&
         fed_selected_col == col && fed_selected_mc_pin == pin;
}

void fed_draw_pin_ink(int view, HDC dc, const fed_pens& pens, int row, int col, int pin, int x, int y) {
  const fed_cell* p = fed_get_fed_cell(row, col, pin);
  if (p == nullptr) return;
  const fit_cell* cell = p->cell[view];
  // An empty position is drawn in view 0 as an empty pin, but view 1 shows occupied positions
  // only.
  if (view == 1 && cell == nullptr) return;
  const int type = cell == nullptr ? FED_TYPE_EMPTY_PIN : view == 1 ? FED_TYPE_UNROUTED : p->type;
  // A pin on an illegal route keeps its plain colours, even if it lies on the selected route.
  const bool marked = view == 0 && (p->on_route || p->is_dest) && !p->is_illegal;
  HPEN pen = fed_mux_connections && marked ? pens.cell_pen[14] : pens.cell_pen[type];
  // An unrouted pin has the colour of its state but takes its shape from the kind of I/O its cell
  // needs, so its direction can still be seen.
  const int shape = type == FED_TYPE_UNROUTED ? fed_basic_io_type_from_cell(cell) : type;
  RECT r{};
  int wx = 0, wy = 0;
  fed_get_pin_rect(view, row, col, pin, &r, &wx, &wy);
  // Pins of the input bus are addressed with row and column both -1. A pin on a side of the chip
  // has just one of the two outside the grid, such as row -1 for the top or column fed_num_cols
  // for the right.
  const bool input = row < 0 && col < 0;
  // Where the result is 0 no pin shape is drawn, but the wire at the end of the function still is
  // in view 0.
  if (fed_vpin_from_params(row, col, pin) != 0) {
    const bool selected = fed_is_selected_pin(view, row, col, pin);
    // Kept as a lambda so that a selected pin can be outlined twice, with the wide pen and then
    // the thin one, along exactly the same points.
    const auto shape_with = [&](HPEN outline) {
      if (input) {
        fed_draw_pin_shape(dc, outline, r, true, false, type == FED_TYPE_INPUT || type == FED_TYPE_UNROUTED);
        return;
      }
      const bool vertical = col >= 0 && col < fed_num_cols;
      const bool far_end = vertical ? row >= fed_num_rows : col >= fed_num_cols;
      int kind = shape;
      // An input points into the chip and an output away from it. At the top and left the far end
      // faces the chip, at the bottom and right the near end does, so there the two kinds change
      // places: an input at row fed_num_rows is handled as an output and points up. A
      // bidirectional pin has both points and needs no change.
      if (far_end && (kind == FED_TYPE_INPUT || kind == FED_TYPE_OUTPUT))
        kind = kind == FED_TYPE_INPUT ? FED_TYPE_OUTPUT : FED_TYPE_INPUT;
      const bool point_near = kind == FED_TYPE_OUTPUT || kind == FED_TYPE_BIDIR;
      const bool point_far = kind == FED_TYPE_INPUT || kind == FED_TYPE_BIDIR;
      fed_draw_pin_shape(dc, outline, r, vertical, point_near, point_far);
    };
    shape_with(selected ? pens.select_pen0 : pen);
    if (selected && pens.select_pen1_width < pens.select_pen0_width) shape_with(pens.select_pen1);
  }
  // Joins the pin's own wire point (wx, wy) to the point on the bus that the caller gives. View 1
  // has no wires.
  if (view == 0) fed_line_to(marked, dc, pens, pen, wx, wy, x, y);
}

// The vertical extent of a route mark between two rows, held inside a band.
void fed_mark_rows(int view, int min_row, int max_row, int* top, int* bottom) {
  // The two limits come in holding the ends of the band and can only move inwards. Column 0 will
  // do for both rectangles, since just their vertical edges are used.
  RECT first{}, last{};
  fed_get_unit_rect(view, min_row, 0, &first);
  fed_get_unit_rect(view, max_row, 0, &last);
  *top = std::max(*top, static_cast<int>(first.top));
  *bottom = std::min(*bottom, static_cast<int>(last.bottom));
}

void fed_draw_input_bus_ink(int view, HDC dc, const fed_pens& pens) {
  const int w = fed_io_bond_wire_gap;
  const int left = fed_p(w, fed_x0[view]), right = fed_p(w + fed_num_inputs, fed_x0[view]);
  int top = fed_p(w, fed_y0[view]), bottom = fed_p(w + fed_core_y, fed_y0[view]);
  // The wires end at the top of the bus, one unit apart, and are drawn before the bar so that it
  // covers their ends.
  for (int i = 0; i < fed_num_inputs; ++i) fed_draw_pin_ink(view, dc, pens, -1, -1, i, left + fed_l(i), top);
  const bool quiet = view == 1 || fed_num_inputs_used == 0;
  fed_fill(dc, quiet ? pens.static_pen : pens.gv_pen, quiet ? pens.static_brush : pens.gv_brush, left, top, right, bottom);
  if (view != 0 || !fed_data.input_bus_used) return;
  fed_mark_rows(view, fed_data.input_bus_min_row, fed_data.input_bus_max_row, &top, &bottom);
  fed_mark_line(dc, pens, left, top, left, bottom);
}

void fed_draw_gv_bus_ink(int view, HDC dc, const fed_pens& pens, int col, int first_row, int last_row) {
  // The input bus goes with column 0, so repainting that column repaints it too.
  if (col == 0) fed_draw_input_bus_ink(view, dc, pens);
  const int w = fed_io_bond_wire_gap, n = fed_num_io_per_gv;
  const fed_col_data& data = fed_data.cols[static_cast<std::size_t>(col)];
  const int xb = fed_p((col + 1) * fed_unit_x + w - fed_gv_x, fed_x0[view]);
  const int yt = fed_p(w - fed_gh_gv_extra, fed_y0[view]), yb = fed_p(fed_core_y + fed_gh_gv_extra + w, fed_y0[view]);
  // The static colour stands for an unused bus and for the whole of view 1. The error colour
  // starts one line above the maximum; a bus that is exactly full keeps its normal colour.
  const bool quiet = view == 1 || data.gv_count == 0, over = data.gv_count > fed_gv_max_width;
  HPEN pen = quiet ? pens.static_pen : over ? pens.error_pen : pens.gv_pen;
  HBRUSH brush = quiet ? pens.static_brush : over ? pens.error_brush : pens.gv_brush;
  const int box_left = xb - fed_l(fed_io_gv_mux_x_ext), box_right = box_left + fed_l(fed_io_gv_mux_x);
  for (int end = 0; end < 2; ++end) {
    // The box and pins of an end are drawn only if the painted rows reach that end. Of 8 rows, a
    // range of 2 to 5 draws neither end, and 0 to 3 only the top.
    if (end == 0 ? first_row != 0 : last_row != fed_num_rows - 1) continue;
    const int box_top = end == 0 ? yt - fed_l(fed_io_gv_mux_y) : yb;
    const int box_bottom = box_top + fed_l(fed_io_gv_mux_y);
    if (view == 0) fed_fill(dc, pen, brush, box_left, box_top, box_right, box_bottom);
    // At scale 1 the wire ends one pixel higher, because a GDI rectangle does not cover its bottom
    // edge.
    const int wire_y = end == 0 ? box_top : box_bottom - (fed_scale == 1 ? 1 : 0);
    const int end_row = end == 0 ? -1 : fed_num_rows;
    for (int k = 0; k < n; ++k) {
      if (fed_gv_t_b_end_from_io_ind(k) != end) continue;
      // Spreads the pins of this end over the left half of the box, where (n + 3) / 4 rounds the
      // division. With n = 4, fed_io_gv_mux_x = 6 and fed_scale = 4, relative index 0 gives (12 +
      // 1) / 3 = 4 and index 1 gives (24 + 1) / 3 = 8 pixels from box_left.
      const int wire_x =
          box_left + ((fed_gv_rel_ind_from_io_ind(k) + 1) * fed_io_gv_mux_x * fed_scale / 2 + (n + 3) / 4) / ((n + 1) / 2 + 1);
      fed_draw_pin_ink(view, dc, pens, end_row, col, k, wire_x, wire_y);
      const fed_cell& p = data.io[static_cast<std::size_t>(k)];
      if (view == 0 && (p.on_route || p.is_dest) && !p.is_illegal)
        fed_mark_line(dc, pens, box_left, end == 0 ? yt : yb, wire_x, wire_y);
    }
  }
  // The bar is as wide as the bus is full: 5 lines of 10 with fed_gv_x = 4 take 2 units. It is at
  // least one pixel wide, so an unused bus still shows.
  const int width = view == 1 ? 1 : std::max(fed_l(data.gv_count * fed_gv_x / std::max(fed_gv_max_width, 1)), 1);
  fed_fill(dc, pen, brush, xb, yt, xb + width, yb);
  if (view == 0 && data.gv_used) {
    int top = yt, bottom = yb;
    fed_mark_rows(view, data.gv_min_row, data.gv_max_row, &top, &bottom);
    fed_mark_line(dc, pens, xb, top, xb, bottom);
  }
  // GE_DDF_WEAVE parts get a line over the full height of the picture between their left and right
  // halves. With 8 columns it is drawn along with column 3.
  if ((fed_part_mask & GE_DDF_WEAVE) && col + 1 == fed_num_cols / 2) {
    fed_fill(dc, pens.cell_pen[1], pens.cell_brush[1], box_right, fed_p(0, fed_y0[view]),
             box_right + std::max(fed_scale / 2, 1), fed_p(fed_pict_y, fed_y0[view]));
  }
}

// Pen and brush of a row-line bar, returned together so that outline and fill agree.
struct fed_group_ink {
  HPEN pen;
  HBRUSH brush;
};

// View 1 and unused groups get the static ink. A count equal to fed_gh_max_width is still normal;
// one more is an error.
fed_group_ink fed_gh_ink(int view, const fed_pens& pens, int count) {
  if (view == 1 || count == 0) return {pens.static_pen, pens.static_brush};
  if (count > fed_gh_max_width) return {pens.error_pen, pens.error_brush};
  return {pens.gh_pen, pens.gh_brush};
}

// The columns a row-line mark spans, held inside the bar.
void fed_mark_cols(int view, int row, int min_col, int max_col, int* left, int* right) {
  // As in fed_mark_rows, the limits arrive as the bar's ends and can only move inwards.
  RECT first{}, last{};
  fed_get_unit_rect(view, row, min_col, &first);
  fed_get_unit_rect(view, row, max_col, &last);
  *left = std::max(*left, static_cast<int>(first.left));
  *right = std::min(*right, static_cast<int>(last.right));
}

// One end of one pass of a row: its multiplexer box, periphery feed and pins.
void fed_draw_gh_end(int view, HDC dc, const fed_pens& pens, const fed_group_ink& ink, int row, int pass, int end,
                     int last_row, int xl, int xr) {
  const fed_row_data& data = fed_data.rows[static_cast<std::size_t>(row)];
  const int pt = fed_p(fed_io_bond_wire_gap + row * fed_unit_y, fed_y0[view]);
  const int box_l = end == 0 ? xl - fed_l(fed_io_gh_mux_x) : xr, box_r = box_l + fed_l(fed_io_gh_mux_x);
  const int outer = end == 0 ? box_l : box_r, bar_end = end == 0 ? xl : xr, cx = (box_l + box_r) / 2;
  // Pass 1 lies one unit lower, which is where pass 0 of the next row puts its box, so
  // neighbouring rows share a box between them. Pass 0 draws the shared box; pass 1 draws one only
  // below the last painted row.
  const int nominal = pt - fed_l(fed_gh_space_y + fed_gh_y + fed_io_gh_mux_y_ext) + (pass == 1 ? fed_l(fed_unit_y) : 0);
  const int feed_x = fed_p(end == 0 ? fed_io_long_side : fed_pict_x - fed_io_long_side, fed_x0[view]);
  int box_top = nominal, box_bottom = nominal + fed_l(fed_io_gh_mux_y);
  if (view == 0 && pass == 0) {
    // Row 0 has no row above to share with, so its box is just the lower half of the usual one.
    if (row == 0) box_top = pt - fed_l(fed_gh_space_y + fed_gh_y + fed_io_gh_mux_y_ext - fed_io_gh_mux_y / 2);
    fed_fill(dc, ink.pen, ink.brush, box_l, box_top, box_r, box_bottom);
    // The shared box feeds this row's group a and group b of the row above, so its feed line is
    // marked when either one uses it.
    const bool above = row > 0 && fed_data.rows[static_cast<std::size_t>(row - 1)].gh_periph[1];
    const int feed_y = nominal + fed_l(fed_io_gh_mux_y) / 2;
    fed_line_to(data.gh_periph[0] || above, dc, pens, ink.pen, feed_x, feed_y, cx, feed_y);
    if (data.gh_periph[0]) fed_mark_line(dc, pens, cx, feed_y, bar_end, pt + fed_l(fed_gh_y));
  } else if (view == 0 && pass == 1 && row == last_row) {
    // The last painted row closes with the upper half of a box, and the feed line runs along its
    // lower edge.
    box_bottom = nominal + fed_l(fed_io_gh_mux_y / 2);
    fed_fill(dc, ink.pen, ink.brush, box_l, box_top, box_r, box_bottom);
    fed_line_to(data.gh_periph[1] != 0, dc, pens, ink.pen, feed_x, box_bottom, cx, box_bottom);
    if (data.gh_periph[1]) {
      fed_mark_line(dc, pens, cx, box_bottom, bar_end,
               pt + fed_l(fed_unit_y - fed_gh_space_y - fed_gh_y));
    }
  }
  const int n = fed_num_io_per_gh;
  // Pins of pass 0 start about half a box lower than those of pass 1, which keeps the pins of two
  // rows apart in their shared box.
  const int base = nominal + (pass == 0 ? fed_l((fed_io_gh_mux_y + fed_gh_space_y) / 2) : 0);
  for (int k = 0; k < n; ++k) {
    if (fed_gh_a_b_end_from_io_ind(k) != pass || fed_gh_l_r_end_from_io_ind(k) != end) continue;
    // The pins are spread over half of the box's height. With n = 4, fed_io_gh_mux_y = 8 and
    // fed_scale = 4, relative index 0 gives 1 * 4 / 2 / 4 = 0 and index 1 gives 9 * 4 / 2 / 4 = 4
    // pixels below base.
    const int wire_y = base + ((fed_gh_rel_ind_from_io_ind(k) * fed_io_gh_mux_y + (n + 3) / 4) * fed_scale / 2) / n;
    fed_draw_pin_ink(view, dc, pens, row, end == 0 ? -1 : fed_num_cols, k, outer, wire_y);
    const fed_cell& p = data.io[static_cast<std::size_t>(k)];
    if (view == 0 && (p.on_route || p.is_dest) && !p.is_illegal) {
      // Two marks join the pin to the row lines: one across the box at the pin's height, and one
      // along the side of the box where the bar ends.
      fed_mark_line(dc, pens, bar_end, wire_y, outer, wire_y);
      fed_mark_line(dc, pens, bar_end, box_top, bar_end, box_bottom);
    }
  }
}

void fed_draw_gh_bus_ink(int view, HDC dc, const fed_pens& pens, int row, int first_col, int last_row,
                         int last_col) {
  const fed_row_data& data = fed_data.rows[static_cast<std::size_t>(row)];
  const int w = fed_io_bond_wire_gap;
  const int xl = fed_p(w - fed_gh_gv_extra, fed_x0[view]), xr = fed_p(fed_core_x + w + fed_gh_gv_extra, fed_x0[view]);
  const fed_group_ink group_a = fed_gh_ink(view, pens, data.gh_count[0]);
  for (int pass = 0; pass < 2; ++pass) {
    for (int end = 0; end < 2; ++end) {
      // The boxes and pins at the left need column 0 in the painted range, those at the right the
      // last column.
      if (end == 0 ? first_col != 0 : last_col != fed_num_cols - 1) continue;
      fed_draw_gh_end(view, dc, pens, group_a, row, pass, end, last_row, xl, xr);
    }
  }
  const int pt = fed_p(w + row * fed_unit_y, fed_y0[view]);
  for (int g = 0; g < 2; ++g) {
    const fed_group_ink ink = fed_gh_ink(view, pens, data.gh_count[g]);
    // The thickness follows the share of lines in use, but is never less than the wide selection
    // pen, so a mark along the edge does not outgrow its bar.
    const int thick = view == 1 ? pens.select_pen0_width
                                : std::max(fed_l(data.gh_count[g] * fed_gh_y / std::max(fed_gh_max_width, 1)),
                                           pens.select_pen0_width);
    // Group a lies against its band's lower edge, group b against its upper edge (both face the LAB).
    const int edge = g == 0 ? pt + fed_l(fed_gh_y) : pt + fed_l(fed_unit_y - fed_gh_space_y - fed_gh_y);
    fed_fill(dc, ink.pen, ink.brush, xl, g == 0 ? edge - thick : edge, xr, g == 0 ? edge : edge + thick);
    if (view != 0 || !data.gh_used[g]) continue;
    int left = xl, right = xr;
    fed_mark_cols(view, row, data.gh_min_col[g], data.gh_max_col[g], &left, &right);
    fed_mark_line(dc, pens, left, edge, right, edge);
  }
}

}  // namespace

void fed_paint(int view, HDC dc, const fed_pens& pens, const RECT& update) {
  fed_ink_scope ink(dc);
  // Both ranges include their last index, and one whose last index lies below its first draws
  // nothing.
  int first_row = 0, last_row = 0, first_col = 0, last_col = 0;
  fed_get_row_range(view, update, &first_row, &last_row);
  fed_get_col_range(view, update, &first_col, &last_col);
  for (int r = first_row; r <= last_row; ++r)
    fed_draw_gh_bus_ink(view, dc, pens, r, first_col, last_row, last_col);
  for (int c = first_col; c <= last_col; ++c) fed_draw_gv_bus_ink(view, dc, pens, c, first_row, last_row);
  for (int c = first_col; c <= last_col; ++c)
    for (int r = first_row; r <= last_row; ++r) fed_draw_lab_ink(view, dc, pens, r, c);
}

namespace {

void fed_draw_selected_ink(HDC dc, const fed_pens& pens) {
  if (!fed_selected) return;
  RECT r{};
  fed_get_selected_rect(fed_selected_view, fed_selected_row, fed_selected_col, fed_selected_mc_pin,
                        fed_selected_is_mc != 0, &r);
  const int l = static_cast<int>(r.left), t = static_cast<int>(r.top), rt = static_cast<int>(r.right),
            b = static_cast<int>(r.bottom);
  // An animated palette with equal widths is the one case that goes on to the two-coloured frame
  // below.
  if (pens.select_pen1_width < pens.select_pen0_width || !fed_can_do_animation) {
    // A thin line of one selection colour inside a wide one of the other
    // when the widths differ; else one colour all round.
    for (HPEN pen : {pens.select_pen0, pens.select_pen1}) {
      // With equal widths the second round would cover the first completely, so it is left out.
      if (pen == pens.select_pen1 && pens.select_pen1_width >= pens.select_pen0_width) break;
      // Each side starts where the one before ended. GDI leaves out the last pixel of a thin line,
      // and the next side fills it in.
      fed_line(dc, pen, l, t, rt, t);
      fed_line(dc, pen, rt, t, rt, b);
      fed_line(dc, pen, rt, b, l, b);
      fed_line(dc, pen, l, b, l, t);
    }
    return;
  }
  // An animated palette: top and bottom in one colour, the sides in the other.
  fed_line(dc, pens.select_pen0, l, t, rt, t);
  fed_line(dc, pens.select_pen0, rt, b, l, b);
  fed_line(dc, pens.select_pen1, rt, t, rt, b);
  fed_line(dc, pens.select_pen1, l, b, l, t);
}

}  // namespace

void fed_draw_lab(int view, HDC dc, const fed_pens& pens, int row, int col) {
  fed_ink_scope ink(dc);
  fed_draw_lab_ink(view, dc, pens, row, col);
}

// (x, y) is the bus end of the pin's wire and is used in view 0 only.
void fed_draw_pin(int view, HDC dc, const fed_pens& pens, int row, int col, int pin, int x, int y) {
  fed_ink_scope ink(dc);
  fed_draw_pin_ink(view, dc, pens, row, col, pin, x, y);
}

// Draws the input bus by itself; fed_draw_gv_bus already includes it for column 0.
void fed_draw_input_bus(int view, HDC dc, const fed_pens& pens) {
  fed_ink_scope ink(dc);
  fed_draw_input_bus_ink(view, dc, pens);
}

// The rows do not clip the bar, which is drawn at full height; they decide whether the boxes and
// pins at the top and bottom are drawn.
void fed_draw_gv_bus(int view, HDC dc, const fed_pens& pens, int col, int first_row, int last_row) {
  fed_ink_scope ink(dc);
  fed_draw_gv_bus_ink(view, dc, pens, col, first_row, last_row);
}

// The columns decide which ends of the row get their boxes and pins, while the bars span the full
// width. If last_row equals row, the half box below the row is drawn too.
void fed_draw_gh_bus(int view, HDC dc, const fed_pens& pens, int row, int first_col, int last_row,
                     int last_col) {
  fed_ink_scope ink(dc);
  fed_draw_gh_bus_ink(view, dc, pens, row, first_col, last_row, last_col);
}

// Draws the frame around the selected macrocell or pin from the selection globals, and nothing if
// there is no selection.
void fed_draw_selected(HDC dc, const fed_pens& pens) {
  fed_ink_scope ink(dc);
  fed_draw_selected_ink(dc, pens);
}
