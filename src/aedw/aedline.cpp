// Lines of the LAB view: one line in the pen of its kind and display
// flags, all visible lines, the clip region that keeps lines off the pinned
// selectors, and the routing lines of the selected objects' names shown
// and hidden one object at a time by exclusive-or on the viewer, so that
// drawing a shown line once more removes it.

#include <algorithm>
#include <vector>

#include "aedw/aed_db.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_wnd.h"
#include "mw/mw_windows.h"

namespace {

// A line stores the fan-in, fan-out and path bits to say why it is shown, and a request uses the
// same bits for what is wanted. kKeep is only looked for in requests: a line shown for both
// directions then survives the loss of one.
constexpr std::uint8_t kFanIn = 1, kFanOut = 2, kKeep = 4, kPath = 8;

// A single zero coordinate marks the line as not yet laid out.
bool placed(const aed_line* line) {
  return line->start.x != 0 && line->start.y != 0 && line->end.x != 0 && line->end.y != 0;
}

bool selected_end(const aed_name* name) {
  const AEDS_OBJECT* o = name != nullptr ? aed_name_get_associated_object_id(name) : nullptr;
  return o != nullptr && aed_object_is_selected(o);
}

// Keeps the visible-line array in step with the screen. Without a DC only the array and the flags
// change, which lets the same passes run with no window.
struct line_pass {
  aed_display* d;
  HDC dc;
  void draw(aed_line* line) const {
    if (dc != nullptr) aed_draw_line(d, dc, line);
  }
  void show(aed_line* line, std::uint8_t flags) const {
    aed_graphics_table_visible_line_array_add(d->line_table, line);
    // The flags go in before drawing because they select the pen.
    aed_line_set_line_flags(line, flags);
    draw(line);
  }
  void hide(aed_line* line) const {
    // Erases by drawing again, so the line must still carry the flags it was last drawn with;
    // change them only afterwards.
    draw(line);
    aed_graphics_table_visible_line_array_delete(d->line_table, line);
  }
};

// The lines leaving a name (its fan-out side).
void fan_out_pass(const line_pass& p, aed_name* name, std::uint8_t request) {
  for (aed_line* line = aed_name_get_src_line(name, 1); line != nullptr; line = aed_line_get_next_src_line(line, 1)) {
    if (aed_line_get_line_type(line) != AEDE_ROUTING_LINE) continue;
    std::uint8_t f = aed_line_get_line_flags(line);
    // What the line is shown for but the request no longer asks for.
    const std::uint8_t m = static_cast<std::uint8_t>(f & ~request);
    // Once settled is true the line is finished; otherwise it goes on to the show step at the end
    // of the loop.
    bool settled = false;
    if (aed_line_is_line_visible(line)) {
      settled = true;
      if ((m & kPath) != 0) {
        p.hide(line);
        f = static_cast<std::uint8_t>(f & ~kPath);
        // A line that loses its path role is drawn again only if fan-out is still wanted.
        settled = (request & kFanOut) == 0;
      } else if ((m & kFanOut) != 0) {
        p.draw(line);
        const bool path_before = (f & kPath) != 0;
        // Still needed as fan-in: with flags 3 and request 5 the line was just erased in the
        // fan-out pen and is drawn again in the fan-in pen with flags 1.
        if ((f & kFanIn) != 0 && (request & kKeep) != 0) {
          f = static_cast<std::uint8_t>(f & ~kFanOut);
          aed_line_set_line_flags(line, f);
          p.draw(line);
        } else {
          aed_graphics_table_visible_line_array_delete(p.d->line_table, line);
        }
        settled = !path_before;
      } else if ((f & kPath) != 0 || (request & kPath) != 0) {
        // Whether a path line stays depends on the far end's selection, so it is taken off and
        // judged afresh below.
        p.hide(line);
        f = static_cast<std::uint8_t>(f & ~kPath);
        settled = false;
      } else if ((f & kFanIn) != 0 && (f & kFanOut) == 0 && (request & kFanOut) != 0) {
        // Changes the pen: a line with flags 1 under request 2 is erased as fan-in and shown again
        // with flags 3, which selects the fan-out pen.
        p.hide(line);
        settled = false;
      }
    }
    if (settled) continue;
    if ((request & kPath) != 0) {
      // A path line is shown only if the object at its other end is selected as well.
      if (selected_end(aed_line_get_line_dest(line)))
        p.show(line, static_cast<std::uint8_t>(f | (request & (kFanIn | kFanOut)) | kPath));
    } else if ((request & kFanOut) != 0) {
      p.show(line, static_cast<std::uint8_t>(f | kFanOut));
    }
  }
}

// The lines entering a name (its fan-in side).
void fan_in_pass(const line_pass& p, aed_name* name, std::uint8_t request) {
  for (aed_line* line = aed_name_get_dest_line(name, 1); line != nullptr; line = aed_line_get_next_dest_line(line, 1)) {
    if (aed_line_get_line_type(line) != AEDE_ROUTING_LINE) continue;
    std::uint8_t f = aed_line_get_line_flags(line);
    const std::uint8_t m = static_cast<std::uint8_t>(f & ~request);
    bool settled = false;
    if (aed_line_is_line_visible(line)) {
      settled = true;
      if ((m & kPath) != 0) {
        p.hide(line);
        f = static_cast<std::uint8_t>(f & ~kPath);
        settled = (request & kFanIn) == 0;
      } else if ((m & kFanIn) != 0) {
        const bool path_before = (f & kPath) != 0;
        if ((f & kFanOut) != 0 && (request & kKeep) != 0) {
          f = static_cast<std::uint8_t>(f & ~kFanIn);
          // No redraw is needed here, unlike in the fan-out pass: the fan-out pen takes precedence
          // over the fan-in pen, so the line looks the same without the bit.
          aed_line_set_line_flags(line, f);
        } else {
          p.hide(line);
        }
        settled = !path_before;
      } else {
        // A visible line gains the fan-in bit without drawing, since that bit has the lowest rank
        // in the choice of pen.
        if ((request & kFanIn) != 0) {
          f = static_cast<std::uint8_t>(f | kFanIn);
          aed_line_set_line_flags(line, f);
        }
        if ((f & kPath) != 0 || (request & kPath) != 0) {
          p.hide(line);
          f = static_cast<std::uint8_t>(f & ~kPath);
          settled = false;
        }
      }
    }
    if (settled) continue;
    if ((request & kPath) != 0) {
      if (selected_end(aed_line_get_line_src(line)))
        p.show(line, static_cast<std::uint8_t>(f | (request & (kFanIn | kFanOut)) | kPath));
    } else if ((request & kFanIn) != 0) {
      p.show(line, static_cast<std::uint8_t>(f | kFanIn));
    }
  }
}

// The viewer's own DC with the display's origin and the line clip region.
class viewer_dc {
 public:
  // A null viewer leaves the DC null, and the passes then update only the model.
  viewer_dc(HWND viewer, aed_display* d) : viewer_(viewer) {
    dc_ = viewer != nullptr ? GetDC(viewer) : nullptr;
    if (dc_ == nullptr) return;
    // aed_draw_line adds no origin of its own, so the DC has to carry it.
    SetViewportOrgEx(dc_, d->view_org.x, d->view_org.y, nullptr);
    aed_setup_clip_region_for_lines(d, dc_);
  }
  // A window with a private DC keeps its settings after ReleaseDC, so the origin and clip region
  // are put back first.
  ~viewer_dc() {
    if (dc_ == nullptr) return;
    SetViewportOrgEx(dc_, 0, 0, nullptr);
    SelectClipRgn(dc_, nullptr);
    ReleaseDC(viewer_, dc_);
  }
  viewer_dc(const viewer_dc&) = delete;
  viewer_dc& operator=(const viewer_dc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND viewer_;
  HDC dc_ = nullptr;
};

}  // namespace

void aed_draw_line(aed_display* d, HDC dc, aed_line* line) {
  if (line == nullptr || line->type != AEDE_LINE_OBJECT) {
    aed_report_assertion_failed("line != NULL && line->type == AEDE_LINE_OBJECT", "aeddraw", __LINE__);
    return;
  }
  if (!placed(line) || dc == nullptr) return;
  HPEN pen = nullptr;
  const int kind = aed_line_get_line_type(line);
  const bool routing = kind == AEDE_ROUTING_LINE;
  if (routing) {
    const std::uint8_t f = aed_line_get_line_flags(line);
    // Path ranks over fan-out and fan-in comes last. A routing line with none of the three bits is
    // not drawn.
    pen = (f & kPath) != 0 ? aed_path_pen : (f & kFanOut) != 0 ? aed_fanout_pen : (f & kFanIn) != 0 ? aed_fanin_pen : nullptr;
    if (pen == nullptr) return;
  } else if (kind == AEDE_CHAIN_LINE || kind == AEDE_EXPANDER_LINE || kind == AEDE_RAM_LINE) {
    pen = aed_chain_pen;
  } else {
    pen = aed_pens[1];
  }
  POINT a{line->start.x, line->start.y}, b{line->end.x, line->end.y};
  aed_map_logical_to_physical_pt(d, 0, &a);
  aed_map_logical_to_physical_pt(d, 0, &b);
  HGDIOBJ old = SelectObject(dc, pen);
  // Exclusive-or makes a second drawing on the screen remove the line. Printed routing lines and
  // other kinds are drawn in the DC's current mode.
  const int old_rop = routing && !d->printing ? SetROP2(dc, R2_XORPEN) : 0;
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
  SetROP2(dc, R2_COPYPEN);
  (void)old_rop;
  SelectObject(dc, old);
}

void aed_draw_all_visible_lines(aed_display* d, HDC dc) {
  if (d->line_table == nullptr) return;
  aed_line** lines = aed_graphics_table_get_visible_line_array(d->line_table);
  const std::uint32_t n = aed_graphics_table_visible_line_array_get_count(d->line_table);
  const RECT& client = d->client_rect;
  // With an empty client rectangle nothing could intersect it, so culling is switched off and each
  // line is drawn.
  const bool cull = client.right > client.left && client.bottom > client.top;
  for (std::uint32_t i = 0; i < n && lines != nullptr; ++i) {
    aed_line* line = lines[i];
    if (line == nullptr) continue;
    if (cull && placed(line)) {
      // A line whose box lies wholly outside the client area shows nothing.
      POINT a{line->start.x, line->start.y}, b{line->end.x, line->end.y};
      aed_map_logical_to_physical_pt(d, 0, &a);
      aed_map_logical_to_physical_pt(d, 0, &b);
      // The margin gives horizontal and vertical lines an area, which IntersectRect needs: a line
      // at y 50 gets a box from 48 to 53.
      RECT box{std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::max(a.x, b.x) + 3, std::max(a.y, b.y) + 3};
      OffsetRect(&box, d->view_org.x, d->view_org.y);
      RECT both{};
      if (!IntersectRect(&both, &box, &client)) continue;
    }
    aed_draw_line(d, dc, line);
  }
}

// The caller owns the region and must delete it.
HRGN aed_make_clip_region_for_lines(const aed_display* d) {
  const RECT& c = d->client_rect;
  HRGN region = nullptr;
  if (d->view_type == AEDC_DSP_DEVICE_VIEW) {
    // Leaves a single pixel, which in effect keeps lines out of the device view.
    region = CreateRectRgn(0, 0, 1, 1);
  } else {
    // The client area without the pinned strips: on a row/column device the
    // band of column selectors along the top (to top_strip_right) and the
    // band of row selectors along the left (down to left_strip_bottom); on
    // other devices the pinned corner.  Made of rectangles, which is the
    // same area as the outline polygon and far cheaper to build.
    const int L = c.left, T = c.top, R = c.right, B = c.bottom;
    const int SL = d->left_strip_width, HL = d->left_strip_bottom, WT = d->top_strip_right, ST = d->top_strip_height;
    region = CreateRectRgn(L, T, R, B);
    auto cut = [&](int left, int top, int right, int bottom) {
      // Empty bands are skipped, such as a strip of zero height.
      if (right <= left || bottom <= top) return;
      HRGN part = CreateRectRgn(left, top, right, bottom);
      CombineRgn(region, region, part, RGN_DIFF);
      DeleteObject(part);
    };
    if (d->db_id != nullptr && aed_db_device_has_row_col(d->db_id)) {
      cut(L, T, std::min(L + WT, R), T + ST);
      cut(L, T, L + SL, std::min(T + HL, B));
    } else {
      cut(L, T, L + SL, T + ST);
    }
  }
  return region;
}

void aed_setup_clip_region_for_lines(aed_display* d, HDC dc) {
  HRGN region = aed_make_clip_region_for_lines(d);
  if (region == nullptr) return;
  // SelectClipRgn works with a copy, so the region can be deleted right away.
  SelectClipRgn(dc, region);
  DeleteObject(region);
}

// Request holds the flag bits wanted; zero asks for none. Both passes get the same request,
// fan-out first. A null dc updates flags and the visible array without drawing.
void aed_draw_route_lines_for_name(aed_display* d, HDC dc, aed_name* name, int request) {
  if (d == nullptr || d->line_table == nullptr || name == nullptr) return;
  const line_pass p{d, dc};
  fan_out_pass(p, name, static_cast<std::uint8_t>(request));
  fan_in_pass(p, name, static_cast<std::uint8_t>(request));
}

void aed_draw_rout_lines_for_object(aed_display* d, HDC dc, AEDS_OBJECT* object, int request) {
  if (object == nullptr) return;
  for (aed_name* n = aed_object_get_next_assignment(object, nullptr); n != nullptr;
       n = aed_object_get_next_assignment(object, n))
    aed_draw_route_lines_for_name(d, dc, n, request);
}

void aed_update_rout_lines_for_object(HWND viewer, AEDS_OBJECT* object, int show_routing) {
  if (object == nullptr) return;
  // Zero stands for no display.
  int id = viewer != nullptr ? aed_get_display_id_from_window(viewer) : 0;
  if (id == 0) {
    // Without a viewer (the model alone): the display holding the object.
    for (int i = AED_FIRST_MEMBER; i < AED_MAX_DISPLAY_INSTANCES && id == 0; ++i) {
      const aed_display* d = aed_get_display(i);
      if (d->free_slot || d->db_id == nullptr) continue;
      aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
        if (o == object) id = i;
      });
    }
    if (id == 0) return;
  }
  aed_display* d = aed_get_display(id);
  // Lives to the end of the function, so the names of the object share one DC and clip region.
  const viewer_dc dc(viewer, d);
  aed_draw_rout_lines_for_object(d, dc.get(), object, show_routing);
}

void aed_update_rout_lines(HWND viewer) {
  const int id = aed_get_display_id_from_window(viewer);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  if (d->db_id == nullptr) return;
  const viewer_dc dc(viewer, d);
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    // Each selected object gets the display's show_routing as its request. Lines already shown as
    // wanted in the fan bits are left untouched, so they are not erased by a second exclusive-or.
    if (aed_object_is_selected(o)) aed_draw_rout_lines_for_object(d, dc.get(), o, d->show_routing);
  });
}

// Must run while the old selection still stands, since the selected objects are the ones whose
// lines are taken off. show_routing is not changed, so aed_update_rout_lines can bring the lines
// back.
void aed_clear_rout_lines(HWND viewer, aed_display* d) {
  if (d == nullptr || d->db_id == nullptr) return;
  const viewer_dc dc(viewer, d);
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (aed_object_is_selected(o)) aed_draw_rout_lines_for_object(d, dc.get(), o, 0);
  });
}
