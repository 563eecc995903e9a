// Drawing the laid-out tree into a window or onto a printer page: node
// names, collapse buttons, file pictures with their extensions, selection
// highlights, connecting lines with arrow heads and the dragged area's
// border; and the repaint requests that decide what is drawn again after a
// change.  Only what crosses the update area is drawn: every element is
// tested in logical units before it is converted, lines are cut to the
// area, and a walk stops at the first subtree below and right of it.

#include <algorithm>
#include <cstring>

#include "clrw/clr.h"
#include "genlib/app/ge_meter.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "mw/mw_windows.h"

// Every tree pass starts in hrw_d_draw_tree, which packs the instance, its DC, the zoom level and
// the update area into one pass record and hands it down a recursive walk from the active root.
// Each node draws its own name, button and pictures first, then the connectors to its children,
// then the children's subtrees. Layout rectangles are logical; they become pixels through
// hrw_d_map_log_to_phy just before a GDI call. Repaints go through hrw_d_draw_paint, which
// invalidates and sends WM_PAINT, and hrw_d_draw_process_paint_msg, which clears the background
// and runs the pass. Pens and brushes belong to the instance and must exist before anything is
// drawn.
int hrw_paint_stall_count = 0;

namespace {

// Logical units left free between the end of a line and the name, picture or button it points at.
constexpr std::int32_t kGap = 3;
constexpr std::int32_t kArrow = 3;
// How far, in logical units, a child's centre may lie outside its parent's button and still get a
// straight line down from the button.
constexpr std::int32_t kStraightReach = 5;
constexpr std::size_t kExtChars = 4;

// Set by hrw_d_draw_init and released by hrw_d_draw_end; while it is null a minimised window is
// painted without an icon.
pict_info* icon_picture = nullptr;

// One drawing pass: the instance, its DC, the level and the logical update area.
struct pass {
  std::uint16_t id;
  hrw_dsp_info* d;
  HDC dc;
  int level;
  hrw_log_rect area;
  bool printer() const { return d->kind == HRW_DSP_PRINTER; }
};

// The clamp to 0 matters because the difference is cast to unsigned: a reversed pair would
// otherwise become a huge number. With b below a the result is simply a; for 10 and 20 it is 15.
std::int32_t middle(std::int32_t a, std::int32_t b) {
  return a + static_cast<std::int32_t>(hrw_d_map_divide(static_cast<std::uint32_t>(std::max(b - a, 0)), 2));
}

bool inside(const hrw_log_rect& a, std::int32_t x, std::int32_t y) { return hrw_d_point_in(a, x, y); }

void line_phy(const pass& p, POINT a, POINT b) {
  const POINT pa = hrw_d_map_log_to_phy(p.id, a);
  const POINT pb = hrw_d_map_log_to_phy(p.id, b);
  MoveToEx(p.dc, pa.x, pa.y, nullptr);
  LineTo(p.dc, pb.x, pb.y);
}

// A horizontal segment x1..x2 at y, cut to the area; false when not drawn.
bool hor_segment(const pass& p, std::int32_t x1, std::int32_t x2, std::int32_t y, bool draw) {
  const hrw_log_rect& a = p.area;
  if (x1 > x2) std::swap(x1, x2);
  if (y < a.top || y >= a.bottom) return false;
  const bool end_in = (x1 >= a.left && x1 <= a.right) || (x2 >= a.left && x2 <= a.right);
  const bool spans = x1 < a.left && x2 > a.right;
  if (!end_in && !spans) return false;
  if (draw) line_phy(p, POINT{std::max(x1, a.left), y}, POINT{std::min(x2, a.right), y});
  return true;
}

// The upright counterpart of hor_segment, except that both the left and the right edge of the area
// count as inside.
bool ver_segment(const pass& p, std::int32_t y1, std::int32_t y2, std::int32_t x, bool draw) {
  const hrw_log_rect& a = p.area;
  if (y1 > y2) std::swap(y1, y2);
  if (x < a.left || x > a.right) return false;
  const bool end_in = (y1 >= a.top && y1 <= a.bottom) || (y2 >= a.top && y2 <= a.bottom);
  const bool spans = y1 < a.top && y2 > a.bottom;
  if (!end_in && !spans) return false;
  if (draw) line_phy(p, POINT{x, std::max(y1, a.top)}, POINT{x, std::min(y2, a.bottom)});
  return true;
}

// A rectangle is drawn when one of its edges crosses the area.
bool rect_visible(const pass& p, const hrw_log_rect& r) {
  return hor_segment(p, r.left, r.right, r.top, false) || hor_segment(p, r.left, r.right, r.bottom, false) ||
         ver_segment(p, r.top, r.bottom, r.left, false) || ver_segment(p, r.top, r.bottom, r.right, false);
}

// A stroke is drawn whole or left out, never shortened, since cutting a diagonal by its
// coordinates alone would change its slope. The callers have already tested the tip.
void arrow_stroke(const pass& p, POINT tip, POINT end) {
  if (inside(p.area, end.x, end.y)) line_phy(p, tip, end);
}

void arrow_right(const pass& p, std::int32_t x, std::int32_t y) {
  if (!inside(p.area, x, y)) return;
  arrow_stroke(p, POINT{x, y}, POINT{x - kArrow, y - kArrow});
  arrow_stroke(p, POINT{x, y}, POINT{x - kArrow, y + kArrow});
}

void arrow_down(const pass& p, std::int32_t x, std::int32_t y) {
  if (!inside(p.area, x, y)) return;
  arrow_stroke(p, POINT{x, y}, POINT{x - kArrow, y - kArrow});
  arrow_stroke(p, POINT{x, y}, POINT{x + kArrow, y - kArrow});
}

// --- Elements -----------------------------------------------------------------------------

void text_at(const pass& p, const char* text, std::size_t length, POINT logical, int kind) {
  const POINT at = hrw_d_map_log_to_phy(p.id, logical);
  HGDIOBJ old = SelectObject(p.dc, hrw_d_font_for(p.level, kind, p.printer()));
  SetTextColor(p.dc, clr_c_sys_get_color(p.printer() ? p.dc : nullptr, CLR_TEXT));
  TextOut(p.dc, at.x, at.y, text, static_cast<int>(length));
  SelectObject(p.dc, old);
}

// A name (or, above the table's levels, a short line in its place).
void draw_name(const pass& p, const std::string& text, std::int32_t x, std::int32_t y) {
  if (p.level > HRW_ZOOM_TABLE_LAST) {
    const hrw_log_rect r{x, x + static_cast<std::int32_t>(text.size()) * HRW_NAME_CHAR_WIDTH, y, y + HRW_NAME_CHAR_HEIGHT};
    const RECT phy = hrw_d_map_log_to_phy_rect(p.id, r);
    const int mid = phy.top + (phy.bottom - phy.top) / 2;
    MoveToEx(p.dc, phy.left, mid, nullptr);
    LineTo(p.dc, phy.right, mid);
    return;
  }
  text_at(p, text.c_str(), text.size(), POINT{x, y}, 1);
}

// The slot's position is mapped from logical units, but its width and height come in pixels from
// the bitmap row of the level, packed as width in the low and height in the high 16 bits. The
// extension is drawn in every branch, with or without a bitmap, and is cut to four characters.
void draw_picture(const pass& p, hdb_hid record, const hrw_log_rect& r) {
  if (p.level > HRW_ZOOM_TABLE_LAST) return;
  const int row = hrw_d_zoom_entry(p.level).bitmap_row;
  const std::uint32_t size = hrw_d_bmap_pic_get_size(p.level);
  const int w = static_cast<int>(size & 0xFFFF), h = static_cast<int>(size >> 16);
  const POINT at = hrw_d_map_log_to_phy(p.id, POINT{r.left, r.top});
  HDC memory = CreateCompatibleDC(p.dc);
  HBITMAP bitmap = hrw_d_pic_bitmap(row, hrw_d_pic_column(record), record->open != 0);
  HGDIOBJ old = bitmap != nullptr ? SelectObject(memory, bitmap) : nullptr;
  // A file of a kind without a picture shows a blank slot with its extension.
  // A printer page shows the picture as the window does, stretched over the
  // slot as the page's mapping stretches the tree; a device that cannot take
  // pixels at all gets the slot's outline.
  if (p.d->can_blit) {
    if (bitmap != nullptr) BitBlt(p.dc, at.x, at.y, w, h, memory, 0, 0, SRCCOPY);
  } else if (bitmap != nullptr && p.printer() && (GetDeviceCaps(p.dc, RASTERCAPS) & RC_STRETCHBLT) != 0) {
    StretchBlt(p.dc, at.x, at.y, w, h, memory, 0, 0, w, h, SRCCOPY);
  } else {
    // Brush 0 is the null brush, so the rectangle leaves its inside untouched.
    SelectObject(p.dc, p.d->brushes[0]);
    Rectangle(p.dc, at.x, at.y, at.x + w, at.y + h);
  }
  // The bitmap has to leave the memory DC before that DC is deleted; it comes from
  // hrw_d_pic_bitmap and is not freed here.
  if (old != nullptr) SelectObject(memory, old);
  DeleteDC(memory);
  const std::string ext = hrw_d_record_ext(record).substr(0, kExtChars);
  text_at(p, ext.c_str(), ext.size(), POINT{r.left, r.top + h}, 2);
}

// Looks 1 and 2 are the collapsed and the expanded button, as draw_node chooses them. Without
// blitting they become an ellipse with a plus for 1 and a minus for 2; another look leaves the
// ellipse empty.
void draw_button(const pass& p, int look, const hrw_log_rect& r) {
  if (p.level > HRW_ZOOM_TABLE_LAST) return;
  const std::uint32_t size = hrw_d_bmap_button_get_size(p.level);
  const int w = static_cast<int>(size & 0xFFFF), h = static_cast<int>(size >> 16);
  const POINT at = hrw_d_map_log_to_phy(p.id, POINT{r.left, r.top});
  if (p.d->can_blit) {
    HDC memory = CreateCompatibleDC(p.dc);
    HGDIOBJ old = SelectObject(memory, hrw_d_button_bitmap(hrw_d_zoom_entry(p.level).bitmap_row, look));
    BitBlt(p.dc, at.x, at.y, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return;
  }
  SelectObject(p.dc, p.d->brushes[0]);
  Ellipse(p.dc, at.x, at.y, at.x + w, at.y + h);
  // Both looks share the horizontal bar; only look 1 adds the vertical one that makes it a plus.
  if (look != 1 && look != 2) return;
  MoveToEx(p.dc, at.x + 2, at.y + h / 2, nullptr);
  LineTo(p.dc, at.x + w - 2, at.y + h / 2);
  if (look == 1) {
    MoveToEx(p.dc, at.x + w / 2, at.y + 2, nullptr);
    LineTo(p.dc, at.x + w / 2, at.y + h - 2);
  }
}

// --- Connections ----------------------------------------------------------------------------

struct node_frame {
  hdb_inode* node;
  hrw_log_rect name;
  hrw_log_rect button;
  // Where the line to the button starts in a horizontal tree: the last source picture, or the name
  // when the node has no source record.
  hrw_log_rect anchor;
};

node_frame frame_of(hdb_inode* node) {
  node_frame f{node, hrw_d_name_rect(node), hrw_d_button_rect(node), {}};
  const hdb_hid last = hrw_d_last_source_record(node);
  f.anchor = last != nullptr ? hrw_d_pic_rect(last) : f.name;
  return f;
}

// An all-zero rectangle is the mark for a node without a button.
bool has_button(const hrw_log_rect& b) { return b.left != 0 || b.right != 0 || b.top != 0 || b.bottom != 0; }

void node_to_button(const pass& p, const node_frame& f) {
  if (p.d->orientation == HRW_VERTICAL) {
    ver_segment(p, f.name.bottom + kGap, f.button.top - kGap, middle(f.button.left, f.button.right), true);
    return;
  }
  hor_segment(p, f.anchor.right + kGap, f.button.left - kGap, middle(f.button.top, f.button.bottom), true);
}

// The first child sits on the button's own line, so its connector runs straight from the button's
// right side. Later children branch off the upright through the button's centre that family_line
// draws. With a button from x 40 to 50 and a later child's name at left 80 and y 60 to 70, the
// line goes from 45 to 77 at y 65, and the arrow strokes end at (74, 62) and (74, 68).
void connect_horizontal(const pass& p, const node_frame& parent, hdb_inode* child, bool first) {
  const hrw_log_rect name = hrw_d_name_rect(child);
  const std::int32_t tip = name.left - kGap;
  if (first) {
    node_to_button(p, parent);
    const std::int32_t y = middle(parent.button.top, parent.button.bottom);
    hor_segment(p, parent.button.right + kGap, tip, y, true);
    arrow_right(p, tip, y);
    return;
  }
  const std::int32_t y = middle(name.top, name.bottom);
  hor_segment(p, middle(parent.button.left, parent.button.right), tip, y, true);
  arrow_right(p, tip, y);
}

// A child well to the side hangs from the horizontal family line at the height of the button's
// middle; one nearly below the button gets a line from the button's lower edge. A later child that
// has a button is always taken as the first case and is met at its button's centre.
void connect_vertical(const pass& p, const node_frame& parent, hdb_inode* child, bool first) {
  const hrw_log_rect name = hrw_d_name_rect(child);
  const hrw_log_rect button = hrw_d_button_rect(child);
  const std::int32_t tip = name.top - kGap;
  const std::int32_t parent_mid_y = middle(parent.button.top, parent.button.bottom);
  std::int32_t x, top;
  if (!first && has_button(button)) {
    x = middle(button.left, button.right);
    top = parent_mid_y;
  } else {
    x = middle(name.left, name.right);
    if (x < parent.button.left - kStraightReach || x > parent.button.right + kStraightReach) {
      top = parent_mid_y;
    } else {
      // Snapping to the button's centre keeps the line upright under it. For a button from 100 to
      // 110, any name centre from 95 to 115 is drawn at 105.
      x = middle(parent.button.left, parent.button.right);
      top = parent.button.bottom + kGap;
    }
  }
  ver_segment(p, top, tip, x, true);
  arrow_down(p, x, tip);
}

// Draws the shared trunk that the connectors of later children start from, so it is needed only
// when there is more than one child. A horizontal tree gets one upright down to the last child; a
// vertical tree gets two pieces that leave the button free between them.
void family_line(const pass& p, const node_frame& parent, hdb_inode* first, hdb_inode* last) {
  if (p.d->orientation != HRW_VERTICAL) {
    const hrw_log_rect name = hrw_d_name_rect(last);
    ver_segment(p, parent.button.bottom + kGap, middle(name.top, name.bottom), middle(parent.button.left, parent.button.right),
                true);
    return;
  }
  auto mid_x = [](hdb_inode* n) {
    const hrw_log_rect b = hrw_d_button_rect(n);
    const hrw_log_rect r = has_button(b) ? b : hrw_d_name_rect(n);
    return middle(r.left, r.right);
  };
  const std::int32_t y = middle(parent.button.top, parent.button.bottom);
  hor_segment(p, mid_x(first), parent.button.left - kGap, y, true);
  hor_segment(p, parent.button.right + kGap, mid_x(last), y, true);
}

// A subtree may be visible unless it begins right of the area and below it.
bool may_be_visible(const pass& p, hdb_inode* child) {
  const hrw_log_rect name = hrw_d_name_rect(child);
  const std::int32_t left = name.left <= 22 ? 0 : name.left - 23;
  return !(left > p.area.right && name.top > p.area.bottom);
}

void draw_subtree(const pass& p, hdb_inode* node);

void draw_node(const pass& p, const node_frame& f) {
  if (rect_visible(p, f.name)) draw_name(p, hrw_d_node_text(f.node), f.name.left, f.name.top);
  if (has_button(f.button) && f.button.left != 0 && rect_visible(p, f.button))
    draw_button(p, hrw_d_collapsed(f.node) ? 1 : 2, f.button);
  for (hdb_hid r = hrw_d_first_record(f.node); r != nullptr; r = r->next_of_inode) {
    const hrw_log_rect pic = hrw_d_pic_rect(r);
    if (!rect_visible(p, pic)) continue;
    draw_picture(p, r, pic);
    // Inversion toggles pixels, so it must follow a fresh drawing of the picture; without that, a
    // second pass would remove the highlight.
    if (r->selected) hrw_d_draw_bmap_pic_invert(p.id, r);
  }
}

// Needs at least one child; draw_subtree checks this before calling.
void draw_children(const pass& p, const node_frame& f) {
  hdb_inode* first = hrw_d_child(f.node);
  const bool vertical = p.d->orientation == HRW_VERTICAL;
  auto connect = [&](hdb_inode* child, bool is_first) {
    if (vertical) connect_vertical(p, f, child, is_first);
    else connect_horizontal(p, f, child, is_first);
  };
  connect(first, true);
  if (may_be_visible(p, first)) draw_subtree(p, first);
  hdb_inode* last = first;
  for (hdb_inode* c = hrw_d_sibling(first); c != nullptr; c = hrw_d_sibling(c)) {
    connect(c, false);
    // Recorded before the visibility test, so that when the walk stops early the trunk still
    // reaches this child and crosses the area fully instead of ending at the last drawn subtree.
    last = c;
    if (!may_be_visible(p, c)) break;
    draw_subtree(p, c);
  }
  if (last != first) family_line(p, f, first, last);
}

// The line to the button is drawn for a collapsed node too, as its button is still shown; only the
// children are held back. The recursion goes as deep as the expanded tree.
void draw_subtree(const pass& p, hdb_inode* node) {
  const node_frame f = frame_of(node);
  draw_node(p, f);
  if (hrw_d_child(node) == nullptr) return;
  node_to_button(p, f);
  if (!hrw_d_collapsed(node)) draw_children(p, f);
}

bool area_defined(const hrw_dsp_info& d) {
  return d.area.left != 0 || d.area.right != 0 || d.area.top != 0 || d.area.bottom != 0;
}

}  // namespace

void hrw_d_draw_init() {
  icon_picture = ge_init_pict_info("icon", 0, 0, hrw_c_instance());
  hrw_update_thumb = 1;
}

void hrw_d_draw_end() {
  if (icon_picture != nullptr) ge_free_pict_info(&icon_picture);
}

// Does nothing without an instance, a DC or an active hierarchy. The line pen is selected once
// here, and the lines, arrows and outlines of the whole pass depend on it staying selected.
void hrw_d_draw_tree(std::uint16_t id, const hrw_log_rect& update) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  hdb_inode* root = hrw_d_active_root();
  if (d == nullptr || d->device_context == nullptr || root == nullptr) return;
  const pass p{id, d, d->device_context, hrw_d_map_get_zoom_level(), update};
  SelectObject(p.dc, d->pens[1]);
  draw_subtree(p, root);
}

// Uses the full extent stored by the last layout as the update area, so the layout must have been
// calculated for this instance first.
void hrw_d_draw_database(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  hrw_d_draw_tree(id, hrw_log_rect{0, static_cast<std::int32_t>(d->tree_width), 0, static_cast<std::int32_t>(d->tree_height)});
}

// In a window the border is drawn with XOR, so drawing the same area a second time erases it; a
// printer gets a plain border. The null brush keeps the contents visible.
void hrw_d_draw_area_border(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || d->device_context == nullptr || !area_defined(*d)) return;
  HDC dc = d->device_context;
  SelectObject(dc, d->pens[2]);
  SelectObject(dc, d->brushes[0]);
  if (d->kind == HRW_DSP_WINDOW) SetROP2(dc, R2_XORPEN);
  const RECT r = hrw_d_map_log_to_phy_rect(id, d->area);
  // Rectangle leaves out its right and bottom edges, hence the extra pixel; HRW_PAINT_AREA widens
  // its rectangle in the same way to cover the border.
  Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
  // The instance's DC is used again by later drawing, which would come out in XOR if the mode were
  // left on.
  SetROP2(dc, R2_COPYPEN);
}

// Changes the highlight in place, without a repaint: a second call restores the picture. Levels of
// 5 and above are left alone.
void hrw_d_draw_bmap_pic_invert(std::uint16_t id, hdb_hid record) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  const int level = hrw_d_map_get_zoom_level();
  if (d == nullptr || d->device_context == nullptr || record == nullptr || level > HRW_ZOOM_TABLE_LAST - 1) return;
  const std::uint32_t size = hrw_d_bmap_pic_get_size(level);
  const hrw_log_rect r = hrw_d_pic_rect(record);
  const POINT at = hrw_d_map_log_to_phy(id, POINT{r.left, r.top});
  const RECT bitmap{at.x, at.y, at.x + static_cast<LONG>(size & 0xFFFF), at.y + static_cast<LONG>(size >> 16)};
  InvertRect(d->device_context, &bitmap);
}

// Draws one button at once, outside the paint cycle, and leaves the node's collapsed flag as it
// is.
void hrw_d_draw_button_look(std::uint16_t id, hdb_inode* node, int look) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || d->device_context == nullptr || node == nullptr) return;
  const hrw_log_rect button = hrw_d_button_rect(node);
  if (!has_button(button)) return;
  const pass p{id, d, d->device_context, hrw_d_map_get_zoom_level(), button};
  draw_button(p, look, button);
}

// Invalidates as much as the mode needs, updates both scroll bars and then paints synchronously,
// so the window is up to date on return. The mode travels as the wParam of WM_PAINT. An unknown
// mode is reported and changes nothing.
void hrw_d_draw_paint(std::uint16_t id, int mode) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr || d->window == nullptr) return;
  bool invalidated = true;
  RECT client{};
  GetClientRect(d->window, &client);
  switch (mode) {
    case HRW_PAINT_ALL: InvalidateRect(d->window, nullptr, TRUE); break;
    case HRW_PAINT_COLLAPSE:
      // In a horizontal tree without autofit, only the part from the toggled button downward is
      // redrawn. A button at pixel row 120 leaves rows 0 to 119 alone; one scrolled above the
      // window, say at -40, is clamped to 0. Autofit may rescale everything, so it takes the full
      // repaint.
      if (!d->autofit && d->orientation == HRW_HORIZONTAL && d->collapse_target != nullptr) {
        const RECT button = hrw_d_map_log_to_phy_rect(id, hrw_d_button_rect(d->collapse_target));
        client.top = std::max(client.top, button.top);
        InvalidateRect(d->window, &client, TRUE);
      } else {
        InvalidateRect(d->window, nullptr, TRUE);
      }
      break;
    case HRW_PAINT_AREA_BORDER:
      hrw_d_draw_area_border(id);
      // The border has just been drawn directly; invalidating as well would start a repaint for
      // nothing.
      invalidated = false;
      break;
    case HRW_PAINT_AREA: {
      RECT r = hrw_d_map_log_to_phy_rect(id, d->area);
      r.right += 1;
      r.bottom += 1;
      InvalidateRect(d->window, &r, TRUE);
      break;
    }
    default: hrw_d_display_error("hrw_d_draw_paint"); return;
  }
  hrw_d_scrl_set_hscroll_bar(id);
  hrw_d_scrl_set_vscroll_bar(id);
  if (invalidated) SendMessage(d->window, WM_PAINT, static_cast<WPARAM>(mode), 0);
}

void hrw_d_draw_process_paint_msg(std::uint16_t id, int mode) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  // Fitting comes first because the update rectangle below is converted with the zoom level in
  // force at that moment.
  if (d->autofit) {
    hrw_d_map_zoom(id, hrw_d_map_get_fit_zoom_level(id));
    hrw_d_scrl_remove_bars(id);
  }
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(d->window, &ps);
  if (IsIconic(d->window)) {
    if (icon_picture != nullptr) ge_draw_pict(icon_picture, dc);
  } else {
    const hrw_log_rect update = hrw_d_map_phy_to_log_rect(id, ps.rcPaint);
    if (d->kind == HRW_DSP_WINDOW && d->brushes[1] != nullptr) {
      const RECT fill{ps.rcPaint.left - 1, ps.rcPaint.top - 1, ps.rcPaint.right + 1, ps.rcPaint.bottom + 1};
      FillRect(d->device_context, &fill, d->brushes[1]);
    }
    hrw_d_draw_tree(id, update);
    // The border goes on last, over the finished tree, since XOR combines with the pixels already
    // there.
    if (mode == HRW_PAINT_ALL) hrw_d_draw_area_border(id);
  }
  // Has to pair with BeginPaint on every path, so nothing between the two may return early.
  EndPaint(d->window, &ps);
}

// Translates an editor kind into a column for hrw_d_pic_bitmap; the two numberings differ, for
// instance kind 1 is column 3. Any other kind gives column 0.
int hrw_d_pic_column(hdb_hid record) {
  switch (hrw_d_editor_kind(record)) {
    case 1: return 3;  // text
    case 2: return 1;  // graphic
    case 3: return 2;  // symbol
    case 4: return 4;  // waveform
    default: return 0;
  }
}
