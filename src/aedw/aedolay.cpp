// Relayouts of a display's LAB view, in place: fitting the layout to the
// widest pin label (each label measured by the display's measuring
// function, which the editor window installs; without one a label counts
// 4 units), and the route-information
// view mode of row/column devices, which widens columns, cells and I/O
// cells for the bars beside them, places those bars and loads the routing
// counts they show.  The measured width and the saved sizes belong to the
// display's object table.

#include <algorithm>

#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_rout.h"

namespace {

constexpr const char* kUnit = "aedolay";

// A non-empty row list marks a row/column device; a LAB-array device has its LABs straight under
// the chip and no rows. The relayouts branch on this test.
bool row_col(const aed_object_table* t) { return t->chip->record.chip->row != nullptr; }

// Shifts the corner alone. The hit rectangle is kept as an offset from that corner, so it follows
// by itself.
void move(AEDS_OBJECT* o, std::int32_t dx, std::int32_t dy) {
  o->graphic.rect_offset.x += dx;
  o->graphic.rect_offset.y += dy;
}

// The widest pin text of the current view, plus 4.
std::int32_t widest_label(const aed_object_table* table, const aed_display* display) {
  // Starting from 0, a view in which no pin has a side yields 4. Without a measuring function one
  // placed pin is enough to give 4 + 4 = 8.
  std::int32_t widest = 0;
  for (AEDS_OBJECT* p = table->chip->record.chip->pin; p != nullptr; p = p->record.pin->next_pin) {
    const std::int32_t side = aed_object_pin_get_pos(p, table->view_type);
    if (side == AEDE_NO_SIDE) continue;
    // The head of the list is the name assigned last, since aed_object_assign pushes at the front.
    // A pin without names is measured by its own label.
    aed_name* first = p->assignments != nullptr ? p->assignments->data : nullptr;
    const char* text = first != nullptr ? first->text : p->record.pin->label;
    const int vertical = side == AEDE_TOP || side == AEDE_BOTTOM ? 1 : 0;
    const std::int32_t width = display != nullptr && display->measure_label != nullptr ? display->measure_label(display, text, vertical) : 4;
    widest = std::max(widest, width);
  }
  return widest + 4;
}

// The any-column strip gets d wider and the any-row strip d higher, and what lies behind them
// moves along; a negative d shrinks the layout. The two strip objects keep their corners because
// they grow instead. With d = 3 a cell moves by (3, 3), a column by (3, 0) and a row by (0, 3).
void shift_row_col(aed_object_table* table, std::int32_t d) {
  aed_size_tables& s = aed_table_sizes(table);
  s.rect[AEDE_ANY_COLUMN_OBJECT].width += d;
  s.rect[AEDE_ANY_ROW_OBJECT].height += d;
  aed_object_table_for_each(table, [&](AEDS_OBJECT* o) {
    switch (o->base.type) {
      case AEDE_PIN_OBJECT:
      case AEDE_IOC_OBJECT:
      case AEDE_LCELL_OBJECT:
      case AEDE_EC_OBJECT:
      case AEDE_LAB_OBJECT:
      case AEDE_EAB_OBJECT: move(o, d, d); break;
      case AEDE_COLUMN_OBJECT: move(o, d, 0); break;
      case AEDE_ROW_OBJECT: move(o, 0, d); break;
      default: break;
    }
    aed_line* line = nullptr;
    // The strip objects did not move above, but their lines must, hence the wider type test here.
    // A column line goes sideways with both ends and its far end also goes down by d, to span the
    // grown view; row lines do the same with the axes exchanged.
    if (o->base.type == AEDE_COLUMN_OBJECT || o->base.type == AEDE_ANY_COLUMN_OBJECT) {
      line = o->record.column->line;
      if (line != nullptr) {
        line->start.x += d;
        line->end.x += d;
        line->end.y += d;
      }
    } else if (o->base.type == AEDE_ROW_OBJECT || o->base.type == AEDE_ANY_ROW_OBJECT) {
      line = o->record.row->line;
      if (line != nullptr) {
        line->start.y += d;
        line->end.y += d;
        line->end.x += d;
      }
    }
  });
}

// The LAB of an object of a LAB-array device (a pin through its cell).
AEDS_OBJECT* lab_of(AEDS_OBJECT* o) {
  // A pin hanging on the chip itself falls through to null, which is how shift_lab_array tells it
  // from a cell's pin.
  if (o->base.type == AEDE_PIN_OBJECT && o->parent != nullptr && o->parent->base.type == AEDE_LCELL_OBJECT)
    return o->parent->parent;
  if (o->base.type == AEDE_LCELL_OBJECT) return o->parent;
  if (o->base.type == AEDE_LAB_OBJECT) return o;
  return nullptr;
}

void shift_lab_array(aed_object_table* table, std::int32_t d, aed_graphics_table* lines) {
  const aed_size_tables& s = aed_table_sizes(table);
  std::int32_t threshold = 0;
  bool found = false;
  // The threshold comes from the first even-numbered LAB met and has to be read before the next
  // pass moves that LAB. It stays 0 if there is none.
  aed_object_table_for_each(table, [&](AEDS_OBJECT* o) {
    if (!found && o->base.type == AEDE_LAB_OBJECT && o->record.block->number % 2 == 0) {
      threshold = o->graphic.rect_offset.x + aed_R(s, AEDE_LAB_OBJECT).width + 10;
      found = true;
    }
  });
  aed_object_table_for_each(table, [&](AEDS_OBJECT* o) {
    if (o->base.type != AEDE_PIN_OBJECT && o->base.type != AEDE_LCELL_OBJECT && o->base.type != AEDE_LAB_OBJECT)
      return;
    AEDS_OBJECT* lab = lab_of(o);
    if (lab == nullptr) {
      if (o->base.type == AEDE_PIN_OBJECT) move(o, d, 0);
      return;
    }
    // Even LABs, with their cells and pins, move by 2d and odd ones by 4d, while pins on the chip
    // move by d. For d = 3 that is 6, 12 and 3.
    move(o, 2 * d + (lab->record.block->number % 2 == 1 ? 2 * d : 0), 0);
  });
  if (lines != nullptr) aed_graphics_table_offset_normal_lines_for_non_row_col_devices(lines, 2 * d, threshold);
}

}  // namespace

aed_object_table* aed_object_table_reset_pin_text_max_length(aed_object_table* table, int dsp_id) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_display* display = dsp_id > 0 ? aed_get_display(dsp_id) : nullptr;
  const int zoom = display != nullptr ? display->zoom_level : 0;
  // Labels are measured at a fixed zoom level so that the layout does not depend on the current
  // one. The user's level is put back before the early return below.
  if (display != nullptr) display->zoom_level = 4;
  const aed_size_tables& s = aed_table_sizes(table);
  // Zero means that no width has been recorded yet. The baseline is then the label width the
  // present layout was built for, so that d is the difference to what is on the screen.
  if (table->cur_max_length == 0)
    table->cur_max_length = row_col(table) ? aed_R(s, AEDE_ANY_COLUMN_OBJECT).width - 18 : 61;
  const std::int32_t width = widest_label(table, display);
  if (display != nullptr) display->zoom_level = zoom;
  if (width == table->cur_max_length) return table;
  const std::int32_t d = width - table->cur_max_length;
  table->cur_max_length = width;
  aed_graphics_table* lines = display != nullptr ? display->line_table : nullptr;
  if (row_col(table)) {
    shift_row_col(table, d);
    aed_ddb_set_lab_bound_rect_size(table->ddb);
    if (lines != nullptr) aed_graphics_table_update_grid_lines_endpoints(lines, table->lab_view_size);
  } else {
    shift_lab_array(table, d, lines);
    aed_ddb_set_lab_bound_rect_size(table->ddb);
    table->lab_view_size.width += (width - 61) * 4;
  }
  // The bars were placed from the old positions. Dropping the flag makes the next switch into the
  // route-information view place them again.
  table->flags &= static_cast<std::uint8_t>(~AEDC_ROUTE_INFO_SETUP);
  if (lines != nullptr) aed_graphics_table_update_all_route_lines_endpoints(lines);
  if (display != nullptr) aed_invalidate_viewer_rect(display, nullptr, 1);
  return table;
}

int aed_object_table_toggle_route_info_view_mode(int dsp_id, aed_object_table* table) {
  AED_ASSERT(table != nullptr && table->chip->record.chip->row != nullptr,
             "table != NULL && table->chip->record.chip->row != NULL", kUnit);
  aed_size_tables& s = aed_table_sizes(table);
  aed_route_info_sizes& saved = table->saved_sizes;
  // Taken before anything is changed, because these sizes become the saved ones at the end. Each
  // toggle thus swaps the two sets: the first one computes the wide sizes, the second restores the
  // normal ones, the third brings the wide ones back.
  const aed_route_info_sizes current{s.rect[AEDE_COLUMN_OBJECT].width, s.rect[AEDE_LCELL_OBJECT].width,
                                     s.rect[AEDE_IOC_OBJECT].width, s.rect[AEDE_ANY_COLUMN_OBJECT].width,
                                     s.rect[AEDE_ANY_ROW_OBJECT].height};
  table->flags ^= AEDC_ROUTE_INFO_VIEW;
  const bool on = (table->flags & AEDC_ROUTE_INFO_VIEW) != 0;
  const bool setup = (table->flags & AEDC_ROUTE_INFO_SETUP) != 0;
  // A zero field below means "not computed yet", so clearing the saved set forces fresh wide sizes
  // whenever the setup is stale.
  if (on && !setup) saved = aed_route_info_sizes{};
  if (saved.any_column_width == 0 && saved.any_row_height == 0) {
    saved.any_column_width = current.any_column_width + 8;
    saved.any_row_height = current.any_row_height + 8;
  }
  s.rect[AEDE_ANY_COLUMN_OBJECT].width = saved.any_column_width;
  s.rect[AEDE_ANY_ROW_OBJECT].height = saved.any_row_height;
  // The width grows to at least 32 and is left alone if larger: 26 becomes 32, 40 stays 40. Cells
  // follow the same pattern with 22.
  if (saved.column_width == 0) saved.column_width = std::max(32, current.column_width);
  s.rect[AEDE_COLUMN_OBJECT].width = s.rect[AEDE_LAB_OBJECT].width = s.rect[AEDE_EAB_OBJECT].width = saved.column_width;
  if (saved.lcell_width == 0) saved.lcell_width = std::max(22, current.lcell_width);
  s.rect[AEDE_LCELL_OBJECT].width = saved.lcell_width;
  // Derived from the cell width on both ways of the toggle, so it needs no saved field of its own.
  s.rect[AEDE_EC_OBJECT].width = saved.lcell_width + 6;
  if (saved.ioc_width == 0) saved.ioc_width = 14;
  s.rect[AEDE_IOC_OBJECT].width = saved.ioc_width;
  saved = current;
  aed_ddb_set_lab_bound_rect_size(table->ddb);
  aed_object_table_reset_all_object_positions(table);
  // Must follow the repositioning, since the bars are computed from the objects' new corners.
  if (on && !setup) {
    aed_object_table_setup_route_info_view_mode(table);
    aed_routing_mode_init(dsp_id);
  }
  aed_get_resource_bounding_rect(dsp_id, nullptr);
  return on ? 1 : 0;
}

aed_object_table* aed_object_table_setup_route_info_view_mode(aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  const aed_size_tables& s = aed_table_sizes(table);
  const bool eab = table->ddb->info.eab_column != 0;
  const aed_chip_record* chip = table->chip->record.chip;
  for (AEDS_OBJECT* column = chip->column; column != nullptr; column = column->next) {
    aed_column_record* cr = column->record.column;
    // Number 0 is the any-column, which gets no bar of its own; its blocks, if it has some, are
    // still handled below.
    if (cr->number > 0) {
      cr->bar = {column->graphic.rect_offset.x + aed_R(s, AEDE_COLUMN_OBJECT).width - 6, 8};
      for (AEDS_OBJECT* p = cr->pin; p != nullptr; p = p->next) {
        AEDS_OBJECT* ioc = p->record.pin->cell;
        if (ioc == nullptr || ioc->base.type != AEDE_IOC_OBJECT) continue;
        ioc->record.ioc->bar = {ioc->graphic.rect_offset.x + 2,
                                ioc->graphic.rect_offset.y + (p->record.pin->lab_side == AEDE_TOP ? 8 : 0)};
      }
    }
    for (AEDS_OBJECT* block = cr->lab; block != nullptr; block = block->next) {
      const aed_gdb_object& g = block->graphic;
      block->record.block->bar = {g.rect_offset.x + g.hit_rect_offset.x - 5, g.rect_offset.y + g.hit_rect_offset.y};
      AEDS_OBJECT* first = block->record.block->cell;
      if (first == nullptr) continue;
      // The x places are taken once from the head cell and used for the whole block. With a corner
      // at 100 and a hit width of 20, gx is 122 and fx is 130.
      const std::int32_t gx = first->graphic.rect_offset.x + aed_H(s, first->base.type).width + 2;
      const std::int32_t fx = gx + 8;
      // Without an EAB column the third bar is set to (0, 0).
      const std::int32_t ex = eab ? gx : 0;
      for (AEDS_OBJECT* c = first; c != nullptr; c = c->next) {
        const std::int32_t y = c->graphic.rect_offset.y;
        const std::int32_t h = aed_R(s, c->base.type).height;
        aed_cell_record* r = c->record.cell;
        r->bars[0] = {gx, y + h - 3};
        r->bars[1] = {fx, y + h - 6};
        r->bars[2] = {ex, ex != 0 ? y + h - 7 : 0};
        r->display_flags = 0;
      }
    }
  }
  for (AEDS_OBJECT* row = chip->row; row != nullptr; row = row->next) {
    aed_row_record* rr = row->record.row;
    if (rr->number == 0) continue;
    rr->bars[0] = {2, row->graphic.rect_offset.y + aed_R(s, AEDE_ROW_OBJECT).height - 6};
    if (eab) {
      // The third bar is set first because the second one takes its height from it.
      rr->bars[2] = {2, rr->bars[0].y - 4};
      rr->bars[1] = {20, rr->bars[2].y};
    } else {
      rr->bars[1].x = rr->bars[2].x = 0;
    }
    for (AEDS_OBJECT* p = rr->pin; p != nullptr; p = p->next) {
      AEDS_OBJECT* ioc = p->record.pin->cell;
      if (ioc == nullptr || ioc->base.type != AEDE_IOC_OBJECT) continue;
      ioc->record.ioc->bar = {ioc->graphic.rect_offset.x + (p->record.pin->lab_side == AEDE_LEFT ? 8 : 0),
                              ioc->graphic.rect_offset.y + 2};
    }
  }
  table->flags |= AEDC_ROUTE_INFO_SETUP;
  return table;
}

AEDS_OBJECT* aed_object_get_route_bars_bounding_rect(AEDS_OBJECT* object, RECT* rect) {
  AED_ASSERT(object != AEDC_NULL_OBJECT_ID, "object != AEDC_NULL_OBJECT_ID", kUnit);
  const std::int32_t t = object->base.type;
  if (t == AEDE_PIN_OBJECT) {
    AEDS_OBJECT* ioc = object->record.pin->cell;
    // The rectangle is left unwritten here, so the caller must have given it a value beforehand.
    if (ioc == nullptr || ioc->base.type != AEDE_IOC_OBJECT) return object;
    const aed_point bar = ioc->record.ioc->bar;
    switch (object->record.pin->lab_side) {
      case AEDE_TOP:
      case AEDE_BOTTOM: *rect = RECT{bar.x, bar.y, bar.x + 2, bar.y + 6}; break;
      case AEDE_LEFT:
      case AEDE_RIGHT: *rect = RECT{bar.x, bar.y, bar.x + 6, bar.y + 2}; break;
      default: aed_fail_internal(kUnit, __LINE__);
    }
    return object;
  }
  // The range test relies on the numeric order of the type enumerators. These objects report their
  // whole rectangle, not the single bars.
  if (t >= AEDE_LCELL_OBJECT && t <= AEDE_ROW_OBJECT) {
    const aed_size r = aed_R(aed_table_sizes(object->table), t);
    const aed_point at = object->graphic.rect_offset;
    *rect = RECT{at.x, at.y, at.x + r.width, at.y + r.height};
    return object;
  }
  *rect = RECT{};
  return object;
}

aed_object_table* aed_object_table_clear_all_resource_used_count(aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Totals are kept. Clearing the flag afterwards makes the next entry into the view run the setup
  // and the routing initialisation again.
  aed_object_table_for_each(table, [](AEDS_OBJECT* o) {
    for (aed_resource_pair& pair : o->resources) pair.used = 0;
  });
  table->flags &= static_cast<std::uint8_t>(~AEDC_ROUTE_INFO_SETUP);
  return table;
}
