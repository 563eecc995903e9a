// The line table of a display: the fixed lines of the LAB view (the grid
// between rows and columns, or the LAB outlines and pin stubs of a device
// without rows and columns) and the lines that join node names (routing,
// chain, parallel-expander and RAM lines), each name keeping the lists of
// lines that leave and enter it, and the array of the lines shown.
#pragma once

#include "aedw/aed_model.h"

aed_graphics_table* aed_graphics_table_create();
void aed_graphics_table_destroy(aed_graphics_table** table);
// A grid line (type 0), not visible.
aed_line* aed_graphics_table_add_line(aed_graphics_table* table, aed_point start, aed_point end);
aed_line* aed_graphics_table_add_routing_line(aed_graphics_table* table, aed_name* source, aed_name* destination);
aed_line* aed_graphics_table_add_expander_line(aed_graphics_table* table, aed_name* source, aed_name* destination);
// A parallel-expander (3) or RAM (4) line, in the source's list only.
aed_line* aed_graphics_table_add_chain_eab_line(aed_graphics_table* table, std::int32_t line_type, aed_name* source,
                                                std::int32_t count);
// The fixed lines of the LAB view of the object table's chip.
aed_graphics_table* aed_graphics_table_add_grid_lines(aed_graphics_table* table, aed_object_table* objects);
// Recomputes a name line's end points from the objects its names are on.
aed_line* aed_line_update_line_endpoints(aed_line* line);
aed_graphics_table* aed_graphics_table_update_all_route_lines_endpoints(aed_graphics_table* table);
// Stretches every grid line to a new LAB-view size.
aed_graphics_table* aed_graphics_table_update_grid_lines_endpoints(aed_graphics_table* table, aed_size view);
// Moves the grid lines right: by twice the offset past the threshold x, else by the offset.
aed_graphics_table* aed_graphics_table_offset_normal_lines_for_non_row_col_devices(aed_graphics_table* table,
                                                                                   std::int32_t offset,
                                                                                   std::int32_t threshold);
// The visible array with every line that is not a routing line.
aed_graphics_table* aed_graphics_table_visible_line_array_create(aed_graphics_table* table);
aed_graphics_table* aed_graphics_table_visible_line_array_add(aed_graphics_table* table, aed_line* line);
aed_graphics_table* aed_graphics_table_visible_line_array_delete(aed_graphics_table* table, aed_line* line);
aed_graphics_table* aed_graphics_table_visible_line_array_delete_all_route_line(aed_graphics_table* table);
std::uint32_t aed_graphics_table_visible_line_array_get_count(const aed_graphics_table* table);
aed_line** aed_graphics_table_get_visible_line_array(const aed_graphics_table* table);
void aed_graphics_table_visible_line_array_get_lines_intersecting_rect(const aed_graphics_table* table,
                                                                       const RECT* rect, aed_list<aed_line>* list);
std::int32_t aed_line_get_line_type(const aed_line* line);
std::uint8_t aed_line_get_line_flags(const aed_line* line);
// Stores the flags; the previous ones.
std::uint8_t aed_line_set_line_flags(aed_line* line, std::uint8_t flags);
int aed_line_is_line_visible(const aed_line* line);
aed_name* aed_line_get_line_src(const aed_line* line);
aed_name* aed_line_get_line_dest(const aed_line* line);
aed_line* aed_line_get_next_src_line(const aed_line* line, int routing_only);
aed_line* aed_line_get_next_dest_line(const aed_line* line, int routing_only);
// From the line on, the first routing line of the source list (1) or destination list (0).
aed_line* aed_line_get_route_line_in_chain(aed_line* line, int direction);
// The rectangle spanned by the end points; (0, 0, 0, 0) when one is absent.
void aed_line_get_line_rect(const aed_line* line, RECT* rect);
std::uint32_t aed_graphics_table_get_line_count(const aed_graphics_table* table);
// Calls f(line) for every line in index order.
template <class F>
void aed_graphics_table_for_each(const aed_graphics_table* table, F f) {
  aed_table_for_each(table->line_records, f);
}
