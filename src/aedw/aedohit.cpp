// Geometry of the object table's objects: drawing and hit rectangles by
// type, pin side and view; point and rectangle tests; the object under a
// point and the objects meeting a rectangle, which on a row/column device
// compute the grid column and row arithmetically and search only that
// column's, row's or grid cell's objects; lookup by grid position; and the
// recomputation of every position after the route-information sizes change.

#include <algorithm>

#include "aedw/aed_ddb.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_otbl.h"
#include "mw/mw_win.h"

namespace {

constexpr const char* kUnit = "aedohit";

const aed_size_tables& sizes_of(const AEDS_OBJECT* o) { return aed_table_sizes(o->table); }

// Sizes in the tables are given for an upright object, so a pin on a top or bottom side needs
// width and height exchanged. AEDE_NO_SIDE and the left and right sides count as upright here.
bool lying(std::int32_t side) { return side == AEDE_TOP || side == AEDE_BOTTOM; }

// A pin or I/O cell whose pin lies on the top or bottom side of the LAB view.
bool lies(const AEDS_OBJECT* o) {
  if (o->base.type == AEDE_PIN_OBJECT) return lying(o->record.pin->lab_side);
  // An I/O cell stores no side of its own here; it takes the side of the pin that is its parent. A
  // cell with no parent, or with a parent of another type, is treated as upright.
  if (o->base.type == AEDE_IOC_OBJECT && o->parent != nullptr && o->parent->base.type == AEDE_PIN_OBJECT)
    return lying(o->parent->record.pin->lab_side);
  return false;
}

// The geometry record of an object in a view.
const aed_gdb_object& graphic_of(const AEDS_OBJECT* o, int view) {
  if (view == AEDC_DEVICE_VIEW && o->base.type == AEDE_PIN_OBJECT) return o->record.pin->device_graphic;
  return o->graphic;
}

// Size of the hit box after turning. The box starts at rect_offset plus hit_rect_offset, which
// callers add themselves. With a table entry of 6 by 10, a pin on the top side yields 10 by 6.
aed_size hit_size(const AEDS_OBJECT* o) {
  aed_size h = aed_H(sizes_of(o), o->base.type);
  if (lies(o)) std::swap(h.width, h.height);
  return h;
}

// The presence of a row list decides the device kind for the whole file. Where it is null, the
// chip's column pointer heads a list of LABs, whose records are read as blocks, so code that reads
// column or row records must check this first.
bool row_col(const aed_object_table* t) { return t->chip->record.chip->row != nullptr; }

// The number of the list head is taken as the count, which holds only while the head is the
// highest-numbered column. Column 0 is not counted, so an answer of 5 means columns 1 to 5 lie in
// the grid. An empty list gives 0.
std::int32_t columns_of(const aed_object_table* t) {
  const AEDS_OBJECT* first = t->chip->record.chip->column;
  return first != nullptr ? static_cast<std::int32_t>(first->record.column->number) : 0;
}

// Same rule as for columns: the row list must start with its highest-numbered row.
std::int32_t rows_of(const aed_object_table* t) {
  const AEDS_OBJECT* first = t->chip->record.chip->row;
  return first != nullptr ? static_cast<std::int32_t>(first->record.row->number) : 0;
}

// The vector is indexed directly by column number, with slot 0 for column 0. Numbers outside it
// give null rather than an access out of range, and a slot may itself be null, so callers check
// the result.
AEDS_OBJECT* column_numbered(const aed_object_table* t, std::int32_t n) {
  const auto& columns = t->ddb->columns;
  return n >= 0 && static_cast<std::size_t>(n) < columns.size() ? columns[static_cast<std::size_t>(n)] : nullptr;
}

AEDS_OBJECT* row_numbered(const aed_object_table* t, std::int32_t n) {
  const auto& rows = t->ddb->rows;
  return n >= 0 && static_cast<std::size_t>(n) < rows.size() ? rows[static_cast<std::size_t>(n)] : nullptr;
}

// A block without a row counts as row 0. The point search and the grid lookup compare blocks only
// with nonzero rows and so pass it over, while the rectangle search can still reach it when the
// rectangle starts in row 0.
std::uint32_t block_row_number(const AEDS_OBJECT* block) {
  const AEDS_OBJECT* row = block->record.block->row;
  return row != nullptr ? row->record.row->number : 0;
}

void test_add(AEDS_OBJECT* o, const RECT* rect, aed_list<AEDS_OBJECT>* list, int view, int hit_box) {
  if (aed_object_intersect_rect(o, rect, view, hit_box)) aed_list_add(list, o);
}

// With untested set, the block and all its cells are added without looking at their geometry. The
// caller may ask for that only when the rectangle is known to cover the block's whole grid cell.
void add_block_and_cells(AEDS_OBJECT* block, const RECT* rect, aed_list<AEDS_OBJECT>* list, int view, int hit_box,
                         bool untested) {
  if (untested)
    aed_list_add(list, block);
  else
    test_add(block, rect, list, view, hit_box);
  for (AEDS_OBJECT* c = block->record.block->cell; c != nullptr; c = c->next) {
    if (untested)
      aed_list_add(list, c);
    else
      test_add(c, rect, list, view, hit_box);
  }
}

// Only rect_offset changes. The hit box is stored relative to it, so it travels along without a
// change of its own.
void move(AEDS_OBJECT* o, std::int32_t dx, std::int32_t dy) {
  o->graphic.rect_offset.x += dx;
  o->graphic.rect_offset.y += dy;
}

}  // namespace

// --- Rectangles -----------------------------------------------------------------------------

void aed_object_table_get_object_rect(const aed_object_table* table, const AEDS_OBJECT* object, RECT* rect) {
  AED_ASSERT(table != nullptr && object != nullptr && rect != nullptr, "table != NULL && object != NULL", kUnit);
  const aed_size_tables& s = aed_table_sizes(table);
  const int view = table->view_type;
  const aed_gdb_object& g = graphic_of(object, view);
  std::int32_t left = g.rect_offset.x, top = g.rect_offset.y;
  aed_size size = aed_R(s, object->base.type);
  switch (object->base.type) {
    case AEDE_PIN_OBJECT: {
      const std::int32_t side = view == AEDC_DEVICE_VIEW ? object->record.pin->device_side : object->record.pin->lab_side;
      if (lying(side))
        std::swap(size.width, size.height);
      else if (view == AEDC_DEVICE_VIEW && side == AEDE_NO_SIDE)
        size.height = size.width;
      break;
    }
    case AEDE_IOC_OBJECT:
      left += g.hit_rect_offset.x;
      top += g.hit_rect_offset.y;
      // The drawn width of an I/O cell is fixed at 6 and does not follow the size table; only the
      // height comes from there.
      size = {6, aed_R(s, AEDE_IOC_OBJECT).height};
      break;
    case AEDE_LCELL_OBJECT:
    case AEDE_EC_OBJECT:
      left += g.hit_rect_offset.x;
      top += g.hit_rect_offset.y;
      size = aed_H(s, object->base.type);
      break;
    case AEDE_LAB_OBJECT:
    case AEDE_EAB_OBJECT:
      // A LAB or EAB placed directly under the chip, or one without a parent, fills its full table
      // rectangle. Under any other parent, such as a column, it shrinks to its hit box, leaving
      // the rest of the grid cell free.
      if (object->parent != nullptr && object->parent->base.type != AEDE_CHIP_OBJECT) {
        left += g.hit_rect_offset.x;
        top += g.hit_rect_offset.y;
        size = aed_H(s, object->base.type);
      }
      break;
    case AEDE_CHIP_OBJECT:
      // The chip object stands for two different things: the package body in the device view and
      // the chip's own table entry in the LAB view.
      size = view == AEDC_DEVICE_VIEW ? aed_R(s, AEDC_PACKAGE_BODY) : aed_R(s, AEDE_CHIP_OBJECT);
      break;
    default: break;
  }
  *rect = RECT{left, top, left + size.width, top + size.height};
}

void aed_object_table_get_object_hit_rect(const aed_object_table* table, const AEDS_OBJECT* object, RECT* rect) {
  AED_ASSERT(table != nullptr && object != nullptr && rect != nullptr, "table != NULL && object != NULL", kUnit);
  const aed_size_tables& s = aed_table_sizes(table);
  const aed_gdb_object& g = graphic_of(object, table->view_type);
  const std::int32_t left = g.rect_offset.x + g.hit_rect_offset.x, top = g.rect_offset.y + g.hit_rect_offset.y;
  aed_size size = aed_H(s, object->base.type);
  if (object->base.type == AEDE_PIN_OBJECT && lying(object->record.pin->lab_side)) std::swap(size.width, size.height);
  // In the device view the chip gets an empty rectangle, so that Win32 rectangle tests such as
  // PtInRect find nothing in it.
  if (object->base.type == AEDE_CHIP_OBJECT && table->view_type == AEDC_DEVICE_VIEW) size = {0, 0};
  *rect = RECT{left, top, left + size.width, top + size.height};
}

// --- Tests of one object ----------------------------------------------------------------------

int aed_object_is_hit(const AEDS_OBJECT* object, POINT point, int view) {
  const aed_gdb_object& g = graphic_of(object, view);
  const aed_size h = hit_size(object);
  const std::int32_t px = point.x - g.rect_offset.x - g.hit_rect_offset.x;
  const std::int32_t py = point.y - g.rect_offset.y - g.hit_rect_offset.y;
  if (px >= 0 && px <= h.width && py >= 0 && py <= h.height) return 1;
  if (object->base.type == AEDE_PIN_OBJECT && PtInRect(&object->record.pin->text_rect, point)) return 1;
  return 0;
}

// Works like the hit test but on the drawing size from the R table, starting at rect_offset
// without the hit offset. It can therefore accept points that lie around the hit box.
int aed_object_contain_point(const AEDS_OBJECT* object, POINT point, int view) {
  const aed_gdb_object& g = graphic_of(object, view);
  aed_size r = aed_R(sizes_of(object), object->base.type);
  if (object->base.type == AEDE_PIN_OBJECT && lying(object->record.pin->lab_side)) std::swap(r.width, r.height);
  const std::int32_t px = point.x - g.rect_offset.x, py = point.y - g.rect_offset.y;
  if (px >= 0 && px <= r.width && py >= 0 && py <= r.height) return 1;
  if (object->base.type == AEDE_PIN_OBJECT && PtInRect(&object->record.pin->text_rect, point)) return 1;
  return 0;
}

// The two modes ask different questions. With hit_box set, the object's hit box must lie wholly
// inside the rectangle; otherwise it is enough that the slightly enlarged drawing box touches it.
int aed_object_intersect_rect(const AEDS_OBJECT* object, const RECT* rect, int view, int hit_box) {
  const aed_gdb_object& g = graphic_of(object, view);
  RECT box{};
  RECT common{};
  if (hit_box) {
    const aed_size h = hit_size(object);
    const std::int32_t left = g.rect_offset.x + g.hit_rect_offset.x, top = g.rect_offset.y + g.hit_rect_offset.y;
    box = RECT{left, top, left + h.width, top + h.height};
    // The intersection equals the box only when nothing of the box sticks out. A box of 10 to 20
    // against a rectangle of 12 to 30 leaves 12 to 20 and fails. A pin's text plays no part in
    // this mode.
    return IntersectRect(&common, &box, rect) && EqualRect(&common, &box) ? 1 : 0;
  }
  const aed_size r = aed_R(sizes_of(object), object->base.type);
  const std::int32_t x = g.rect_offset.x, y = g.rect_offset.y;
  if (lies(object))
    box = RECT{x, y, x + r.height, y + r.width};
  else
    box = RECT{x, y, x + r.width + 1, y + r.height + 1};
  // One more unit on each side lets a near touch count. An upright object at x 10 with width 20
  // has a box of 10 to 31, which becomes 9 to 32, so a rectangle starting at 31 still meets it and
  // one starting at 32 does not.
  InflateRect(&box, 1, 1);
  if (IntersectRect(&common, &box, rect)) return 1;
  if (object->base.type == AEDE_PIN_OBJECT && IntersectRect(&common, &object->record.pin->text_rect, rect)) return 1;
  return 0;
}

// List order decides between overlapping objects: the first one hit wins. An empty list gives
// null.
AEDS_OBJECT* aed_object_list_get_hit_object(AEDS_OBJECT* first, POINT point, int view) {
  for (AEDS_OBJECT* o = first; o != nullptr; o = o->next)
    if (aed_object_is_hit(o, point, view)) return o;
  return nullptr;
}

// Each pin is tested just before its own I/O cell, so the pin wins where the two overlap. The list
// must hold pins only, because the pin record is read without a type check.
AEDS_OBJECT* aed_object_pin_list_get_hit_object(AEDS_OBJECT* first, POINT point, int view) {
  for (AEDS_OBJECT* p = first; p != nullptr; p = p->next) {
    if (aed_object_is_hit(p, point, view)) return p;
    AEDS_OBJECT* cell = p->record.pin->cell;
    if (cell != nullptr && aed_object_is_hit(cell, point, view)) return cell;
  }
  return nullptr;
}

void aed_object_list_get_objects_in_rect(AEDS_OBJECT* first, const RECT* rect, aed_list<AEDS_OBJECT>* list, int view,
                                         int hit_box) {
  for (AEDS_OBJECT* o = first; o != nullptr; o = o->next) test_add(o, rect, list, view, hit_box);
}

// The pin and its cell are tested independently, so either can be added without the other.
void aed_object_pin_list_get_pins_in_rect(AEDS_OBJECT* first, const RECT* rect, aed_list<AEDS_OBJECT>* list,
                                          int view, int hit_box) {
  for (AEDS_OBJECT* p = first; p != nullptr; p = p->next) {
    test_add(p, rect, list, view, hit_box);
    if (p->record.pin->cell != nullptr) test_add(p->record.pin->cell, rect, list, view, hit_box);
  }
}

// --- Grid numbers ------------------------------------------------------------------------------

std::int32_t aed_object_table_grid_column(const aed_object_table* table, std::int32_t x) {
  const aed_size_tables& s = aed_table_sizes(table);
  const std::int32_t c0 = aed_R(s, AEDE_CHIP_OBJECT).width + aed_R(s, AEDE_ANY_COLUMN_OBJECT).width;
  return x - c0 > 0 ? (x - c0) / aed_R(s, AEDE_COLUMN_OBJECT).width + 1 : 0;
}

// The vertical counterpart, with the same treatment of the border: y equal to r0 is still row 0,
// and numbers past the last row are returned as they come.
std::int32_t aed_object_table_grid_row(const aed_object_table* table, std::int32_t y) {
  const aed_size_tables& s = aed_table_sizes(table);
  const std::int32_t r0 = aed_R(s, AEDE_CHIP_OBJECT).height + aed_R(s, AEDE_ANY_ROW_OBJECT).height;
  return y - r0 > 0 ? (y - r0) / aed_R(s, AEDE_ROW_OBJECT).height + 1 : 0;
}

// --- The object under a point -------------------------------------------------------------------

AEDS_OBJECT* aed_object_table_get_hit_object(const aed_object_table* table, POINT point) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  const aed_chip_record* chip = table->chip->record.chip;
  if (table->view_type == AEDC_DEVICE_VIEW) {
    // Device-view pins are chained through next_pin in the pin record, not through the next
    // pointer that the LAB-view lists use.
    for (AEDS_OBJECT* p = chip->pin; p != nullptr; p = p->record.pin->next_pin)
      if (aed_object_is_hit(p, point, AEDC_DEVICE_VIEW)) return p;
    return nullptr;
  }
  // Without rows there is no grid to compute from, so the whole tree is walked. A parent is tested
  // before its children: a point in a LAB's hit box returns the LAB even if a cell lies there too.
  // The chip's own pins come last.
  if (!row_col(table)) {
    if (aed_object_is_hit(table->chip, point, AEDC_LAB_VIEW)) return table->chip;
    for (AEDS_OBJECT* lab = chip->column; lab != nullptr; lab = lab->next) {
      if (aed_object_is_hit(lab, point, AEDC_LAB_VIEW)) return lab;
      for (AEDS_OBJECT* c = lab->record.block->cell; c != nullptr; c = c->next) {
        if (aed_object_is_hit(c, point, AEDC_LAB_VIEW)) return c;
        if (AEDS_OBJECT* p = aed_object_list_get_hit_object(c->record.cell->pin, point, AEDC_LAB_VIEW)) return p;
      }
    }
    return aed_object_list_get_hit_object(chip->chip_pin, point, AEDC_LAB_VIEW);
  }
  const aed_size_tables& s = aed_table_sizes(table);
  const std::int32_t c0 = aed_R(s, AEDE_CHIP_OBJECT).width + aed_R(s, AEDE_ANY_COLUMN_OBJECT).width;
  const std::int32_t r0 = aed_R(s, AEDE_CHIP_OBJECT).height + aed_R(s, AEDE_ANY_ROW_OBJECT).height;
  // The strip as wide as the chip object holds the chip and the row objects, so nothing else needs
  // testing there. The strip along the top, tested next, holds the column objects.
  if (point.x < aed_R(s, AEDE_CHIP_OBJECT).width) {
    if (aed_object_is_hit(table->chip, point, AEDC_LAB_VIEW)) return table->chip;
    return aed_object_list_get_hit_object(chip->row, point, AEDC_LAB_VIEW);
  }
  if (point.y < aed_R(s, AEDE_CHIP_OBJECT).height) return aed_object_list_get_hit_object(chip->column, point, AEDC_LAB_VIEW);
  if (point.x >= c0 || point.y >= r0) {
    const std::int32_t a = aed_object_table_grid_column(table, point.x);
    const std::int32_t b = aed_object_table_grid_row(table, point.y);
    // Left of the first column or right of the last there are no blocks, only the pins and I/O
    // cells at the ends of a row. The row number alone selects the list; if no row has that
    // number, the answer is null.
    if (a == 0 || a > columns_of(table)) {
      AEDS_OBJECT* row = row_numbered(table, b);
      return row != nullptr ? aed_object_pin_list_get_hit_object(row->record.row->pin, point, AEDC_LAB_VIEW) : nullptr;
    }
    AEDS_OBJECT* column = column_numbered(table, a);
    if (column == nullptr) return nullptr;
    // Above the first row or below the last, the candidates are the pins at the ends of this
    // column. From here on both numbers lie within the grid.
    if (b == 0 || b > rows_of(table))
      return aed_object_pin_list_get_hit_object(column->record.column->pin, point, AEDC_LAB_VIEW);
    for (AEDS_OBJECT* block = column->record.column->lab; block != nullptr; block = block->next) {
      if (static_cast<std::int32_t>(block_row_number(block)) != b) continue;
      if (aed_object_is_hit(block, point, AEDC_LAB_VIEW)) return block;
      // The search ends with the one block in the wanted row, even when neither it nor a cell is
      // hit. Cell pins are not looked at on a row/column device.
      return aed_object_list_get_hit_object(block->record.block->cell, point, AEDC_LAB_VIEW);
    }
    return nullptr;
  }
  // What remains is the corner where column 0 and row 0 cross, below and to the right of the chip
  // object. Both can be hit here, and the column is asked first. Either pointer may be null.
  if (chip->any_column != nullptr && aed_object_is_hit(chip->any_column, point, AEDC_LAB_VIEW)) return chip->any_column;
  if (chip->any_row != nullptr && aed_object_is_hit(chip->any_row, point, AEDC_LAB_VIEW)) return chip->any_row;
  return chip->any_column != nullptr
             ? aed_object_pin_list_get_hit_object(chip->any_column->record.column->pin, point, AEDC_LAB_VIEW)
             : nullptr;
}

// --- The objects meeting a rectangle ----------------------------------------------------------------

void aed_object_table_get_objects_in_rect(const aed_object_table* table, const RECT* given, int hit_box,
                                          aed_list<AEDS_OBJECT>* list) {
  AED_ASSERT(table != nullptr && given != nullptr && list != nullptr, "table != NULL && rect != NULL && list != NULL",
             kUnit);
  // A band drawn up or to the left is the same rectangle the right way round.
  RECT r{std::min(given->left, given->right), std::min(given->top, given->bottom), std::max(given->left, given->right),
         std::max(given->top, given->bottom)};
  // A band with no width or no height selects nothing, so a plain click that is passed on as a
  // rectangle adds no objects.
  if (IsRectEmpty(&r)) return;
  const aed_chip_record* chip = table->chip->record.chip;
  const int view = table->view_type;
  if (view == AEDC_DEVICE_VIEW) {
    for (AEDS_OBJECT* p = chip->pin; p != nullptr; p = p->record.pin->next_pin) test_add(p, &r, list, view, hit_box);
    return;
  }
  if (!row_col(table)) {
    test_add(table->chip, &r, list, view, hit_box);
    for (AEDS_OBJECT* lab = chip->column; lab != nullptr; lab = lab->next) {
      test_add(lab, &r, list, view, hit_box);
      for (AEDS_OBJECT* c = lab->record.block->cell; c != nullptr; c = c->next) {
        test_add(c, &r, list, view, hit_box);
        aed_object_list_get_objects_in_rect(c->record.cell->pin, &r, list, view, hit_box);
      }
    }
    aed_object_list_get_objects_in_rect(chip->chip_pin, &r, list, view, hit_box);
    return;
  }
  // The corners are turned into grid numbers, and these choose which lists are visited. Objects
  // outside the span are skipped without a geometric test.
  const std::int32_t sc = aed_object_table_grid_column(table, r.left), ec = aed_object_table_grid_column(table, r.right);
  const std::int32_t sr = aed_object_table_grid_row(table, r.top), er = aed_object_table_grid_row(table, r.bottom);
  // Holds because the rectangle has been put the right way round and the grid number never falls
  // as the coordinate grows, given positive table sizes.
  AED_ASSERT(sc <= ec && sr <= er, "start_column <= end_column && start_row <= end_row", kUnit);
  const std::int32_t columns = columns_of(table), rows = rows_of(table);
  if (sc == 0 && sr == 0) test_add(table->chip, &r, list, view, hit_box);
  // Row objects and row pins lie outside the grid columns, so the rows are walked only if the
  // rectangle reaches past the left or right end. The row object itself sits on the left and is
  // tested only when the span starts in column 0.
  if (sc == 0 || ec > columns) {
    for (AEDS_OBJECT* row = chip->row; row != nullptr; row = row->next) {
      const auto n = static_cast<std::int32_t>(row->record.row->number);
      if (n < sr || n > er) continue;
      if (sc == 0) test_add(row, &r, list, view, hit_box);
      aed_object_pin_list_get_pins_in_rect(row->record.row->pin, &r, list, view, hit_box);
    }
  }
  // A rectangle wholly within row 0, or within a single row number past the last, cannot meet a
  // block, so the blocks are skipped. This only saves work: with 10 rows and a span of 11 to 12
  // the flag is false, yet the row check below rejects each block.
  const bool row_band = sr == er && (sr == 0 || sr > rows);
  const bool column_band = sc == ec && (sc == 0 || sc > columns);
  for (AEDS_OBJECT* column = chip->column; column != nullptr; column = column->next) {
    const auto n = static_cast<std::int32_t>(column->record.column->number);
    if (n < sc || n > ec) continue;
    if (sr == 0) test_add(column, &r, list, view, hit_box);
    if (sr == 0 || er > rows) aed_object_pin_list_get_pins_in_rect(column->record.column->pin, &r, list, view, hit_box);
    if (row_band || column_band) continue;
    for (AEDS_OBJECT* block = column->record.column->lab; block != nullptr; block = block->next) {
      const auto b = static_cast<std::int32_t>(block_row_number(block));
      if (b < sr || b > er) continue;
      // Blocks strictly between the first and last grid numbers in both directions are covered
      // completely and go in untested. For rows 2 to 5 and columns 1 to 4 these are the blocks in
      // rows 3 and 4 of columns 2 and 3; those on the border are tested one by one.
      add_block_and_cells(block, &r, list, view, hit_box, b > sr && b < er && n > sc && n < ec);
    }
  }
}

// --- Grid lookup -----------------------------------------------------------------------------------

AEDS_OBJECT* aed_object_table_find_object_by_row_column_index(const aed_object_table* table, std::int32_t row,
                                                              std::int32_t column, std::int32_t index) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  AED_ASSERT(table->chip->record.chip->row != nullptr, "chip->record.chip->row != NULL", kUnit);
  auto pin_by_routing_index = [&](AEDS_OBJECT* first) -> AEDS_OBJECT* {
    for (AEDS_OBJECT* p = first; p != nullptr; p = p->next)
      if (static_cast<std::int32_t>(p->record.pin->routing_index) == index) return p;
    return nullptr;
  };
  if (column == 0 && row != 0) {
    AEDS_OBJECT* r = row_numbered(table, row);
    if (r == nullptr) return nullptr;
    return index == -1 ? r : pin_by_routing_index(r->record.row->pin);
  }
  AEDS_OBJECT* c = column_numbered(table, column);
  if (c == nullptr) return nullptr;
  if (row == 0) return index == -1 ? c : pin_by_routing_index(c->record.column->pin);
  for (AEDS_OBJECT* block = c->record.column->lab; block != nullptr; block = block->next) {
    if (static_cast<std::int32_t>(block_row_number(block)) != row) continue;
    // With row and column both nonzero the index is a cell number, and the result is a cell or
    // null, never the LAB itself.
    for (AEDS_OBJECT* cell = block->record.block->cell; cell != nullptr; cell = cell->next)
      if (static_cast<std::int32_t>(cell->record.cell->number) == index) return cell;
    return nullptr;
  }
  return nullptr;
}

// --- Recomputing positions ------------------------------------------------------------------------

aed_object_table* aed_object_table_reset_all_object_positions(aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  if (!row_col(table)) return table;
  const aed_size_tables& s = aed_table_sizes(table);
  const aed_chip_record* chip = table->chip->record.chip;
  const std::int32_t W = table->lab_view_size.width, Ht = table->lab_view_size.height;
  const aed_line* first_row_line = chip->row != nullptr ? chip->row->record.row->line : nullptr;
  const aed_line* first_column_line = chip->column != nullptr ? chip->column->record.column->line : nullptr;
  // Growth of the view: the new width less the old end of the first row line. It has to be read
  // before the loops, which overwrite the line ends with the new size. A missing line counts as no
  // growth.
  const std::int32_t e = first_row_line != nullptr ? W - first_row_line->end.x : 0;
  const std::int32_t f = first_column_line != nullptr ? Ht - first_column_line->end.y : 0;
  const std::int32_t num_columns = table->ddb->info.num_columns, num_rows = table->ddb->info.num_rows;
  const std::int32_t c9w = aed_R(s, AEDE_CHIP_OBJECT).width, c9h = aed_R(s, AEDE_CHIP_OBJECT).height;
  for (AEDS_OBJECT* row = chip->row; row != nullptr; row = row->next) {
    aed_line* line = row->record.row->line;
    if (line != nullptr) line->end.x = W;
    const auto n = static_cast<std::int32_t>(row->record.row->number);
    // Rows are stacked below the chip object and row 0. With heights of 20 for the chip, 10 for
    // row 0 and 40 for a row, row 3 starts at 20 + 10 + 2 * 40 = 110. Row 0 keeps its stored
    // position.
    if (n > 0) row->graphic.rect_offset.y = c9h + aed_R(s, AEDE_ANY_ROW_OBJECT).height + (n - 1) * aed_R(s, AEDE_ROW_OBJECT).height;
    // The line runs level along the row's bottom edge, so it can be set only after the row has its
    // new offset.
    if (line != nullptr) line->start.y = line->end.y = row->graphic.rect_offset.y + aed_R(s, row->base.type).height;
    for (AEDS_OBJECT* p = row->record.row->pin; p != nullptr; p = p->next) {
      AEDS_OBJECT* ioc = p->record.pin->cell;
      // Pins at the left end do not depend on the number or width of the columns and keep their x.
      // A right-hand pin without an I/O cell is also left alone, since its place is derived from
      // the cell's.
      if (p->record.pin->lab_side != AEDE_RIGHT || ioc == nullptr) continue;
      // The I/O cell stands 4 units past the right edge of the last column, and the pin 2 units
      // past the cell.
      ioc->graphic.rect_offset.x = c9w + aed_R(s, AEDE_ANY_COLUMN_OBJECT).width + num_columns * aed_R(s, AEDE_COLUMN_OBJECT).width + 4;
      ioc->graphic.hit_rect_offset.x = e > 0 ? 8 : 0;
      p->graphic.rect_offset.x = ioc->graphic.rect_offset.x + aed_R(s, AEDE_IOC_OBJECT).width + 2;
    }
  }
  for (AEDS_OBJECT* column = chip->column; column != nullptr; column = column->next) {
    aed_line* line = column->record.column->line;
    if (line != nullptr) line->end.y = Ht;
    const auto n = static_cast<std::int32_t>(column->record.column->number);
    std::int32_t u = 0;
    if (n == 0) {
      column->graphic.rect_offset.x = c9w;
      // Half of the spare width goes on each side, which centres the hit box in the column: a
      // column 50 wide with a hit width of 30 gives an offset of 10.
      column->graphic.hit_rect_offset.x = (aed_R(s, AEDE_ANY_COLUMN_OBJECT).width - aed_H(s, AEDE_ANY_COLUMN_OBJECT).width) / 2;
    } else {
      const std::int32_t x = c9w + aed_R(s, AEDE_ANY_COLUMN_OBJECT).width + (n - 1) * aed_R(s, AEDE_COLUMN_OBJECT).width;
      // The shift must be taken before the old offset is replaced. The column's pins and their
      // cells are then moved by the same amount, which keeps their distance from the column.
      u = x - column->graphic.rect_offset.x;
      column->graphic.rect_offset.x = x;
      column->graphic.hit_rect_offset.x = (aed_R(s, AEDE_COLUMN_OBJECT).width - aed_H(s, AEDE_COLUMN_OBJECT).width) / 2;
    }
    if (line != nullptr) line->start.x = line->end.x = column->graphic.rect_offset.x + aed_R(s, column->base.type).width;
    if (n > 0) {
      for (AEDS_OBJECT* p = column->record.column->pin; p != nullptr; p = p->next) {
        AEDS_OBJECT* ioc = p->record.pin->cell;
        move(p, u, 0);
        if (ioc != nullptr) move(ioc, u, 0);
        // The sideways shift applies to pins at both ends of the column, but only those at the
        // bottom depend on the height of the grid and get a new y.
        if (p->record.pin->lab_side != AEDE_BOTTOM || ioc == nullptr) continue;
        ioc->graphic.rect_offset.y =
            c9h + aed_R(s, AEDE_ANY_ROW_OBJECT).height + num_rows * aed_R(s, AEDE_ROW_OBJECT).height + 4;
        ioc->graphic.hit_rect_offset.y = f > 0 ? 8 : 0;
        // The cell's table width serves as its height here, because an I/O cell on the bottom side
        // lies turned.
        p->graphic.rect_offset.y = ioc->graphic.rect_offset.y + aed_R(s, AEDE_IOC_OBJECT).width + 2;
      }
    }
    for (AEDS_OBJECT* block = column->record.column->lab; block != nullptr; block = block->next) {
      const AEDS_OBJECT* row = block->record.block->row;
      // A block takes its x from the column and its y from the row, both already recomputed.
      // Without a row it keeps its old y.
      block->graphic.rect_offset.x = column->graphic.rect_offset.x;
      if (row != nullptr) block->graphic.rect_offset.y = row->graphic.rect_offset.y;
      block->graphic.hit_rect_offset.x = column->graphic.hit_rect_offset.x;
      for (AEDS_OBJECT* c = block->record.block->cell; c != nullptr; c = c->next) {
        c->graphic.rect_offset.x =
            block->graphic.rect_offset.x + (aed_R(s, block->base.type).width - aed_R(s, c->base.type).width) / 2;
        // Cells are centred across the block and stacked 8 units apart after a margin of 4, so
        // cell 3 starts 28 units below the block's top. The position follows from the cell's
        // number, not its place in the list.
        c->graphic.rect_offset.y = block->graphic.rect_offset.y + 4 + static_cast<std::int32_t>(c->record.cell->number) * 8;
      }
    }
  }
  return table;
}

// The flag is reduced to exactly 1 or 0, so callers need not know its bit value.
int aed_object_table_is_route_info_view_mode(const aed_object_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return (table->flags & AEDC_ROUTE_INFO_VIEW) ? 1 : 0;
}
