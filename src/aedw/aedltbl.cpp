// The line table of a display: grid lines of the LAB view and the lines
// that join node names, in block tables that never move them (a line's
// address is its id), each name line linked into its names' lists newest
// first; end points follow the objects the names are placed on; the
// visible-line array holds the lines the window draws.

#include <algorithm>

#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"

namespace {

constexpr const char* kUnit = "aedltbl";

void check_line(const aed_line* line) {
  AED_ASSERT(line != nullptr && line->type == AEDE_LINE_OBJECT, "line != NULL && line->type == AEDE_LINE_OBJECT",
             kUnit);
}

// Stricter than check_line: grid lines have no routing record, so the functions that follow name
// lists must refuse them.
void check_name_line(const aed_line* line) {
  AED_ASSERT(line != nullptr && line->type == AEDE_LINE_OBJECT && line->line.routing_info != nullptr,
             "line != NULL && line->type == AEDE_LINE_OBJECT && line->object.line.routing_info != NULL", kUnit);
}

// Copies the line into the block table and returns the address of the copy. That address, not the
// argument's, is what names and the visible array must keep.
aed_line* store_line(aed_graphics_table* table, aed_line line) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Keeps the count below AEDC_INVALID_INDEX, so an index into the visible array can never equal
  // the mark for a line that is not in it.
  AED_ASSERT(table->line_count < AEDC_INVALID_INDEX - 1, "table->line_count < AEDC_MAX_LINES", kUnit);
  aed_line* stored = aed_table_add_item(table->line_records, line);
  ++table->line_count;
  return stored;
}

// Routing and chain lines join two names, and their count is stored as 0. For other types the
// destination is dropped and the count kept, so they hang on the source name alone. The
// destination may be null; the source may not.
aed_line* add_name_line(aed_graphics_table* table, std::int32_t type, aed_name* source, aed_name* destination,
                        std::int32_t count) {
  AED_ASSERT(table != nullptr && source != nullptr, "table != NULL", kUnit);
  const bool both_lists = type == AEDE_ROUTING_LINE || type == AEDE_CHAIN_LINE;
  aed_line_routing_info info;
  info.source = source;
  info.destination = both_lists ? destination : nullptr;
  info.count = both_lists ? 0 : count;
  // The old list heads are saved in the record before the heads change. A source whose list is L2,
  // L1 has L3, L2, L1 after L3 is added; setting the head first would make the line point to
  // itself.
  info.next_source_line = source->src_line;
  info.next_destination_line = both_lists && destination != nullptr ? destination->dest_line : nullptr;
  aed_line line;
  line.line.type = type;
  line.line.routing_info = aed_table_add_item(table->routing_records, info);
  aed_line* stored = store_line(table, line);
  source->src_line = stored;
  if (both_lists && destination != nullptr) destination->dest_line = stored;
  // Comes last because it reads the names back from the stored record.
  aed_line_update_line_endpoints(stored);
  return stored;
}

// The object a name line ends at: given, not in another chip, a pin or a cell.
AEDS_OBJECT* end_object(const aed_name* name) {
  if (name == nullptr) return nullptr;
  AEDS_OBJECT* o = aed_name_get_associated_object_id(name);
  if (o == nullptr) return nullptr;
  const std::int32_t t = o->base.type;
  // Depends on the order of the object type values: every type numbered between the pin and
  // AEDE_EC_OBJECT counts as a valid end.
  return t >= AEDE_PIN_OBJECT && t <= AEDE_EC_OBJECT ? o : nullptr;
}

// The type is tested first because record.pin is meaningful for pins only.
bool lying_pin(const AEDS_OBJECT* o) {
  return o->base.type == AEDE_PIN_OBJECT &&
         (o->record.pin->lab_side == AEDE_TOP || o->record.pin->lab_side == AEDE_BOTTOM);
}

}  // namespace

aed_graphics_table* aed_graphics_table_create() {
  auto* t = aed_new<aed_graphics_table>();
  t->line_records = aed_table_create<aed_line>(1024, 512);
  t->routing_records = aed_table_create<aed_line_routing_info>(1024, 512);
  return t;
}

// Frees all lines and routing records and clears the caller's pointer. Names still hold src_line
// and dest_line addresses into these tables, which must not be followed afterwards.
void aed_graphics_table_destroy(aed_graphics_table** table) {
  AED_ASSERT(table != nullptr && *table != nullptr, "table != NULL", kUnit);
  aed_table_destroy(&(*table)->line_records);
  aed_table_destroy(&(*table)->routing_records);
  delete *table;
  *table = nullptr;
}

// The line keeps the default type of aed_line and joins no name's list, so its end points stay as
// given until one of the functions for normal lines changes them.
aed_line* aed_graphics_table_add_line(aed_graphics_table* table, aed_point start, aed_point end) {
  aed_line line;
  line.start = start;
  line.end = end;
  return store_line(table, line);
}

aed_line* aed_graphics_table_add_routing_line(aed_graphics_table* table, aed_name* source, aed_name* destination) {
  return add_name_line(table, AEDE_ROUTING_LINE, source, destination, 0);
}

// Stores the type AEDE_CHAIN_LINE, so the line is linked into the lists of both names and its end
// points follow both objects.
aed_line* aed_graphics_table_add_expander_line(aed_graphics_table* table, aed_name* source, aed_name* destination) {
  return add_name_line(table, AEDE_CHAIN_LINE, source, destination, 0);
}

// Pass a type other than routing or chain, since add_name_line stores a count of 0 for those two.
aed_line* aed_graphics_table_add_chain_eab_line(aed_graphics_table* table, std::int32_t line_type, aed_name* source,
                                                std::int32_t count) {
  return add_name_line(table, line_type, source, nullptr, count);
}

aed_graphics_table* aed_graphics_table_add_grid_lines(aed_graphics_table* table, aed_object_table* objects) {
  AED_ASSERT(table != nullptr && objects != nullptr, "table != NULL && object_table != NULL", kUnit);
  const std::int32_t view = aed_object_table_get_view_type(objects);
  // Offsets and sizes depend on the view, so the LAB view is set before the sizes are fetched and
  // the caller's view is put back at the end.
  aed_object_table_set_view_type(objects, AEDC_LAB_VIEW);
  const aed_size_tables& s = aed_table_sizes(objects);
  const std::int32_t W = objects->lab_view_size.width, Ht = objects->lab_view_size.height;
  const aed_chip_record* chip = aed_chip_rec(objects);
  for (AEDS_OBJECT* r = chip->row; r != nullptr; r = r->next) {
    const std::int32_t y = r->graphic.rect_offset.y + aed_R(s, r->base.type).height;
    // Runs along the row's lower edge. It starts at 1 because aed_line_get_line_rect takes a
    // coordinate of 0 as a missing end.
    aed_object_set_associated_line(r, aed_graphics_table_add_line(table, {1, y}, {W, y}));
  }
  const bool row_col = chip->row != nullptr;
  for (AEDS_OBJECT* c = chip->column; c != nullptr; c = c->next) {
    const aed_point at = c->graphic.rect_offset;
    const std::int32_t xr = at.x + aed_R(s, c->base.type).width;
    if (row_col) {
      aed_object_set_associated_line(c, aed_graphics_table_add_line(table, {xr, 1}, {xr, Ht}));
      continue;
    }
    // Without rows, each column gets the two sides and the bottom of a box instead of a
    // full-height line. With 8 cells per LAB the sides are 4 * 8 + 8 = 40 long, and the box is as
    // wide as a LAB object, measured back from the column's right edge.
    const std::int32_t n = objects->ddb->info.lcells_per_lab;
    const std::int32_t yb = at.y + aed_R(s, c->base.type).height;
    const std::int32_t ye = yb + 4 * n + 8;
    const std::int32_t xl = xr - aed_R(s, AEDE_LAB_OBJECT).width;
    aed_graphics_table_add_line(table, {xr, yb}, {xr, ye});
    aed_graphics_table_add_line(table, {xl, yb}, {xl, ye});
    aed_graphics_table_add_line(table, {xl, ye}, {xr, ye});
  }
  if (!row_col) {
    // Only pins with a cell get a stub, 10 long. A pin at (100, 50) on the left side gets one from
    // x 106 to 116 at y 52; any other gets one from x 100 back to 90.
    for (AEDS_OBJECT* p = chip->pin; p != nullptr; p = p->record.pin->next_pin) {
      if (p->record.pin->cell == nullptr) continue;
      const aed_point at = p->graphic.rect_offset;
      if (p->record.pin->lab_side == AEDE_LEFT)
        aed_graphics_table_add_line(table, {at.x + 6, at.y + 2}, {at.x + 16, at.y + 2});
      else
        aed_graphics_table_add_line(table, {at.x, at.y + 2}, {at.x - 10, at.y + 2});
    }
  }
  aed_object_table_set_view_type(objects, view);
  return table;
}

// Recomputes both ends from where the names' objects stand now. An end without an object stays at
// (0, 0), which aed_line_get_line_rect reports as an empty rectangle; for RAM lines this holds for
// both ends.
aed_line* aed_line_update_line_endpoints(aed_line* line) {
  check_line(line);
  AED_ASSERT(line->line.type != AEDE_NORMAL_LINE, "line->object.line.type != AEDE_NORMAL_LINE", kUnit);
  const aed_line_routing_info* info = line->line.routing_info;
  aed_point start{}, end{};
  AEDS_OBJECT* from = line->line.type == AEDE_RAM_LINE ? nullptr : end_object(info->source);
  AEDS_OBJECT* to = line->line.type == AEDE_RAM_LINE ? nullptr : end_object(info->destination);
  if (from != nullptr) {
    const aed_size_tables& s = aed_table_sizes(from->table);
    const aed_size h = aed_H(s, from->base.type);
    const aed_gdb_object& g = from->graphic;
    // A line leaves at the middle of the hit rectangle's right edge and arrives at the middle of
    // the left edge. With offset (100, 40), hit offset (2, 2) and size 20 by 10, it would start at
    // (122, 47) and end at (102, 47).
    start = {g.rect_offset.x + g.hit_rect_offset.x + h.width, g.rect_offset.y + g.hit_rect_offset.y + h.height / 2};
    if (lying_pin(from)) start.x -= 2;
  }
  if (to != nullptr) {
    const aed_size_tables& s = aed_table_sizes(to->table);
    const aed_size h = aed_H(s, to->base.type);
    const aed_gdb_object& g = to->graphic;
    end = {g.rect_offset.x + g.hit_rect_offset.x, g.rect_offset.y + g.hit_rect_offset.y + h.height / 2};
  }
  if (line->line.type != AEDE_ROUTING_LINE) {
    // Lines other than routing lines run between centres, so each end moves half a width inwards:
    // 122 becomes 112. A nonzero x also proves that the object exists, because a missing one
    // leaves the point at 0.
    if (start.x != 0) start.x -= aed_H(aed_table_sizes(from->table), from->base.type).width / 2;
    if (end.x != 0) end.x += aed_H(aed_table_sizes(to->table), to->base.type).width / 2;
  }
  // These lines have no destination, so the end is derived from the count: straight up by that
  // many cell heights, less 2. Start y 200, count 3 and height 12 give 200 - 36 + 2 = 166.
  if (line->line.type == AEDE_EXPANDER_LINE && from != nullptr) {
    const aed_size_tables& s = aed_table_sizes(from->table);
    if (from->base.type == AEDE_PIN_OBJECT && from->record.pin->cell != nullptr &&
        from->record.pin->cell->base.type == AEDE_LCELL_OBJECT) {
      const aed_gdb_object& c = from->record.pin->cell->graphic;
      // For a pin that belongs to a logic cell, x is taken from the middle of the cell, while y
      // stays that of the pin.
      start.x = c.rect_offset.x + c.hit_rect_offset.x + aed_H(s, AEDE_LCELL_OBJECT).width / 2;
    }
    end = {start.x, start.y - info->count * aed_R(s, AEDE_LCELL_OBJECT).height + 2};
  }
  line->start = start;
  line->end = end;
  return line;
}

// End points are stored, not looked up when drawing, so this must run after objects have moved or
// names have been placed elsewhere.
aed_graphics_table* aed_graphics_table_update_all_route_lines_endpoints(aed_graphics_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_graphics_table_for_each(table, [](aed_line* l) {
    if (l->line.type != AEDE_NORMAL_LINE) aed_line_update_line_endpoints(l);
  });
  return table;
}

aed_graphics_table* aed_graphics_table_update_grid_lines_endpoints(aed_graphics_table* table, aed_size view) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_graphics_table_for_each(table, [&](aed_line* l) {
    if (l->line.type != AEDE_NORMAL_LINE) return;
    // Equal x values mark a vertical line. Each normal line is taken to run to the far edge of the
    // view, as row and column lines do, so this does not suit box sides or pin stubs.
    if (l->start.x == l->end.x)
      l->end.y = view.height;
    else
      l->end.x = view.width;
  });
  return table;
}

aed_graphics_table* aed_graphics_table_offset_normal_lines_for_non_row_col_devices(aed_graphics_table* table,
                                                                                   std::int32_t offset,
                                                                                   std::int32_t threshold) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_graphics_table_for_each(table, [&](aed_line* l) {
    if (l->line.type != AEDE_NORMAL_LINE) return;
    // The shift is chosen by the start point alone and given to both ends, so a line keeps its
    // length and slope. With offset 10 and threshold 300, a line at 250 moves to 260 and one at
    // 310 to 330. Shifts add up if it is called again.
    const std::int32_t d = l->start.x > threshold ? 2 * offset : offset;
    l->start.x += d;
    l->end.x += d;
  });
  return table;
}

aed_graphics_table* aed_graphics_table_visible_line_array_create(aed_graphics_table* table) {
  AED_ASSERT(table != nullptr && table->visible_line_array == nullptr,
             "table != NULL && table->visible_line_array == NULL", kUnit);
  // Room for each line that exists now, and at least one slot so the array is not empty. Name
  // lines to be shown later must therefore be in the table before this call.
  const std::uint32_t capacity = table->line_count > 0 ? table->line_count : 1;
  table->visible_line_array.reset(new (std::nothrow) aed_line*[capacity]());
  if (table->visible_line_array == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  table->visible_capacity = capacity;
  table->index = 0;
  aed_graphics_table_for_each(table, [&](aed_line* l) {
    // Routing lines start hidden and enter one at a time through the add function below.
    if (l->line.type == AEDE_ROUTING_LINE) return;
    // Slot and index refer to each other: visible_line_array[l->line.index] is l for each line in
    // the array. Deletion relies on this, so each change to the array must update both.
    l->line.index = table->index;
    table->visible_line_array[table->index++] = l;
  });
  return table;
}

aed_graphics_table* aed_graphics_table_visible_line_array_add(aed_graphics_table* table, aed_line* line) {
  AED_ASSERT(table != nullptr && line != nullptr && table->line_count > 0 && table->visible_line_array != nullptr,
             "table != NULL && line != NULL && table->line_count > 0 && table->visible_line_array != NULL", kUnit);
  AED_ASSERT(line->type == AEDE_LINE_OBJECT && line->line.index == AEDC_INVALID_INDEX,
             "line->type == AEDE_LINE_OBJECT && line->object.line.index == AEDC_INVALID_INDEX", kUnit);
  // Fails for a line beyond the number of lines that existed when the array was created.
  AED_ASSERT(table->index < table->visible_capacity, "table->index < table->line_count", kUnit);
  line->line.index = table->index;
  table->visible_line_array[table->index++] = line;
  return table;
}

aed_graphics_table* aed_graphics_table_visible_line_array_delete(aed_graphics_table* table, aed_line* line) {
  AED_ASSERT(table != nullptr && line != nullptr && table->line_count > 0 && table->visible_line_array != nullptr,
             "table != NULL && line != NULL && table->line_count > 0 && table->visible_line_array != NULL", kUnit);
  AED_ASSERT(line->type == AEDE_LINE_OBJECT, "line->type == AEDE_LINE_OBJECT", kUnit);
  const std::uint32_t at = line->line.index;
  // Deleting a line that is not in the array does nothing: its index is AEDC_INVALID_INDEX, which
  // lies beyond the used slots.
  if (at >= table->index || table->visible_line_array[at] != line) return table;
  --table->index;
  line->line.index = AEDC_INVALID_INDEX;
  line->flags = 0;
  // The last line fills the gap, so deletion takes constant time but changes the order: A, B, C, D
  // without B becomes A, D, C. A loop that deletes while counting upwards would skip the line
  // moved in.
  if (at != table->index) {
    aed_line* last = table->visible_line_array[table->index];
    table->visible_line_array[at] = last;
    last->line.index = at;
  }
  return table;
}

aed_graphics_table* aed_graphics_table_visible_line_array_delete_all_route_line(aed_graphics_table* table) {
  AED_ASSERT(table != nullptr && (table->visible_line_array != nullptr || table->index == 0),
             "table != NULL && ( table->visible_line_array != NULL || table->index == 0)", kUnit);
  // Compacts in place and keeps the order of the other lines. The write position never passes the
  // read position, so no entry is lost: R1, G1, R2, G2 with two routing lines R becomes G1, G2.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < table->index; ++i) {
    aed_line* l = table->visible_line_array[i];
    if (l->line.type == AEDE_ROUTING_LINE) {
      l->line.index = AEDC_INVALID_INDEX;
      l->flags = 0;
      continue;
    }
    l->line.index = kept;
    table->visible_line_array[kept++] = l;
  }
  table->index = kept;
  return table;
}

std::uint32_t aed_graphics_table_visible_line_array_get_count(const aed_graphics_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->index;
}

// The table keeps ownership, and only the first table->index entries are valid; slots beyond them
// may still hold lines that were removed.
aed_line** aed_graphics_table_get_visible_line_array(const aed_graphics_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->visible_line_array.get();
}

// Looks at visible lines only and adds the hits to the caller's list without emptying it. Unlike
// its neighbours it accepts a null table or a missing array and then adds nothing.
void aed_graphics_table_visible_line_array_get_lines_intersecting_rect(const aed_graphics_table* table,
                                                                       const RECT* rect, aed_list<aed_line>* list) {
  if (table == nullptr || table->visible_line_array == nullptr) return;
  for (std::uint32_t i = 0; i < table->index; ++i) {
    aed_line* l = table->visible_line_array[i];
    if (aed_line_intersect_rect(l->start, l->end, rect)) aed_list_add(list, l);
  }
}

std::int32_t aed_line_get_line_type(const aed_line* line) {
  check_line(line);
  return line->line.type;
}

std::uint8_t aed_line_get_line_flags(const aed_line* line) {
  check_line(line);
  return line->flags;
}

// Returns the old flags so that a caller can put them back.
std::uint8_t aed_line_set_line_flags(aed_line* line, std::uint8_t flags) {
  check_line(line);
  const std::uint8_t previous = line->flags;
  line->flags = flags;
  return previous;
}

// Visible means being in the visible array, not lying within the part of the window on show.
int aed_line_is_line_visible(const aed_line* line) {
  check_line(line);
  return line->line.index != AEDC_INVALID_INDEX ? 1 : 0;
}

aed_name* aed_line_get_line_src(const aed_line* line) {
  check_name_line(line);
  return line->line.routing_info->source;
}

// Null for lines made without a destination, so callers must test the result.
aed_name* aed_line_get_line_dest(const aed_line* line) {
  check_name_line(line);
  return line->line.routing_info->destination;
}

aed_line* aed_line_get_next_src_line(const aed_line* line, int routing_only) {
  check_name_line(line);
  aed_line* next = line->line.routing_info->next_source_line;
  // Can follow routing_info unchecked, because only lines made by add_name_line enter these lists,
  // and each of them has a record.
  while (routing_only && next != nullptr && next->line.type != AEDE_ROUTING_LINE)
    next = next->line.routing_info->next_source_line;
  return next;
}

aed_line* aed_line_get_next_dest_line(const aed_line* line, int routing_only) {
  check_name_line(line);
  aed_line* next = line->line.routing_info->next_destination_line;
  while (routing_only && next != nullptr && next->line.type != AEDE_ROUTING_LINE)
    next = next->line.routing_info->next_destination_line;
  return next;
}

// The given line counts too, and is returned at once if it is a routing line. A nonzero direction
// follows the source name's list, zero the destination's. Null is accepted; a grid line is not, as
// it has no record to follow.
aed_line* aed_line_get_route_line_in_chain(aed_line* line, int direction) {
  for (aed_line* l = line; l != nullptr;) {
    if (l->line.type == AEDE_ROUTING_LINE) return l;
    l = direction ? l->line.routing_info->next_source_line : l->line.routing_info->next_destination_line;
  }
  return nullptr;
}

void aed_line_get_line_rect(const aed_line* line, RECT* rect) {
  check_line(line);
  const aed_point a = line->start, b = line->end;
  if (a.x == 0 || a.y == 0 || b.x == 0 || b.y == 0) {
    *rect = RECT{};
    return;
  }
  *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  // The right and bottom edges of a RECT are exclusive, so a straight line would give an empty
  // rectangle. A vertical line from (50, 10) to (50, 90) becomes 50, 10, 51, 90.
  if (rect->left == rect->right) ++rect->right;
  if (rect->top == rect->bottom) ++rect->bottom;
}

std::uint32_t aed_graphics_table_get_line_count(const aed_graphics_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Counts all stored lines, hidden ones included; taking a line out of the visible array does not
  // lower it.
  return table->line_count;
}
