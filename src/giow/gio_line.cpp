// Lines and rubber-band sets: the own fields of horizontal, vertical and
// diagonal lines (whose points, dots and wire id arcs share), the node-id
// counter of a drawing, and the set of lines the editor stretches while it
// drags.

#include "giow/gio_internal.h"

namespace {

gio_rubber_rec& rubber(gio_drawing_handle h, gio_record_id set) { return gio_rec<gio_rubber_rec>(h, GIO_RUBBER, set); }

}  // namespace

void gio_line_get_points(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point* first,
                         gio_point* second) {
  const gio_line_base& line = gio_line_of(h, type, id);
  if (first != nullptr) *first = line.p1;
  if (second != nullptr) *second = line.p2;
}

gio_drawing_handle gio_line_set_points(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point first,
                                       gio_point second) {
  // Types outside the range from GIO_HLINE to GIO_ARC leave the drawing untouched. The test rests
  // on the order of the enumeration, so a new line type must be placed within that range.
  if (type < GIO_HLINE || type > GIO_ARC) return h;
  // Horizontal lines are stored with the smaller x in p1 and vertical ones with the smaller y: a
  // horizontal line given as (30,5) to (10,5) is kept as p1 (10,5), p2 (30,5). Other types keep
  // the order passed in. Only the points change places; dot1 and dot2 stay as they are.
  bool swap = (type == GIO_HLINE && second.x < first.x) || (type == GIO_VLINE && second.y < first.y);
  // Called while the record still holds its old points, the same order as in gio_line_set_width;
  // below the assignments it would meet the new geometry instead.
  gio_find_line_moved(h, type, id);
  gio_line_base& line = gio_line_of(h, type, id);
  line.p1 = swap ? second : first;
  line.p2 = swap ? first : second;
  return h;
}

void gio_line_get_dots(gio_drawing_handle h, gio_record_type type, gio_record_id id, int* first, int* second) {
  const gio_line_base& line = gio_line_of(h, type, id);
  if (first != nullptr) *first = line.dot1;
  if (second != nullptr) *second = line.dot2;
}

gio_drawing_handle gio_line_set_dots(gio_drawing_handle h, gio_record_type type, gio_record_id id, int first,
                                     int second) {
  gio_line_base& line = gio_line_of(h, type, id);
  // Dots are kept in eight bits, so a value must lie in 0 to 255 to come back unchanged; 256 would
  // read back as 0.
  line.dot1 = static_cast<std::uint8_t>(first);
  line.dot2 = static_cast<std::uint8_t>(second);
  return h;
}

int gio_line_get_style(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_line_of(h, type, id).style;
}

gio_drawing_handle gio_line_set_style(gio_drawing_handle h, gio_record_type type, gio_record_id id, int style) {
  gio_line_of(h, type, id).style = static_cast<std::uint8_t>(style);
  return h;
}

int gio_line_get_width(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_line_of(h, type, id).width;
}

gio_drawing_handle gio_line_set_width(gio_drawing_handle h, gio_record_type type, gio_record_id id, int width) {
  // A bus is a unit wider across its direction: the border changes.
  gio_find_line_moved(h, type, id);
  gio_line_of(h, type, id).width = static_cast<std::uint8_t>(width);
  return h;
}

std::int32_t gio_line_get_wire_id(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_line_of(h, type, id).wire_id;
}

gio_drawing_handle gio_line_set_wire_id(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                        std::int32_t value) {
  gio_line_of(h, type, id).wire_id = value;
  return h;
}

// Node id and wire id are one field under two names: setting either changes what both getters
// return.
std::int32_t gio_line_get_node_id(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_line_get_wire_id(h, type, id);
}

gio_drawing_handle gio_line_set_node_id(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                        std::int32_t value) {
  return gio_line_set_wire_id(h, type, id, value);
}

std::int32_t gio_line_get_max_node_id(gio_drawing_handle h, int take) {
  std::int32_t value = gio_inst(h).max_node_id;
  // The counter holds the id to be handed out next. With take set, a counter at 7 returns 7 and is
  // left at 8; with take 0 the value is just looked at.
  if (take != 0) gio_inst(h).max_node_id = value + 1;
  return value;
}

gio_drawing_handle gio_line_set_max_node_id(gio_drawing_handle h, std::int32_t value) {
  // The value replaces the counter without a comparison, so setting it below ids already taken
  // makes later calls hand them out again.
  gio_inst(h).max_node_id = value;
  return h;
}

gio_record_id gio_line_get_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  // Read through gio_line_rec, not the gio_line_base that the accessors above use, so the type
  // passed must be one whose record is a gio_line_rec.
  return gio_rec<gio_line_rec>(h, type, id).pinstub;
}

gio_drawing_handle gio_line_set_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                               gio_record_id stub) {
  gio_rec<gio_line_rec>(h, type, id).pinstub = stub;
  return h;
}

std::int32_t gio_line_rub_get_type(gio_drawing_handle h, gio_record_id set) { return rubber(h, set).kind; }

gio_drawing_handle gio_line_rub_set_type(gio_drawing_handle h, gio_record_id set, std::int32_t kind) {
  // prev_kind is not touched here: a caller that wants the old kind kept must store it with
  // gio_line_rub_set_prev_type.
  rubber(h, set).kind = kind;
  return h;
}

std::int32_t gio_line_rub_get_prev_type(gio_drawing_handle h, gio_record_id set) { return rubber(h, set).prev_kind; }

gio_drawing_handle gio_line_rub_set_prev_type(gio_drawing_handle h, gio_record_id set, std::int32_t kind) {
  rubber(h, set).prev_kind = kind;
  return h;
}

void gio_line_rub_get_points(gio_drawing_handle h, gio_record_id set, gio_point* first, gio_point* second) {
  const gio_rubber_rec& r = rubber(h, set);
  if (first != nullptr) *first = r.first;
  if (second != nullptr) *second = r.second;
}

gio_drawing_handle gio_line_rub_set_points(gio_drawing_handle h, gio_record_id set, gio_point first, gio_point second) {
  gio_rubber_rec& r = rubber(h, set);
  // The ends are stored as passed, without the ordering that gio_line_set_points applies, so first
  // may lie to the right of second.
  r.first = first;
  r.second = second;
  return h;
}

void gio_line_rub_get_dots(gio_drawing_handle h, gio_record_id set, int* first, int* second) {
  const gio_rubber_rec& r = rubber(h, set);
  if (first != nullptr) *first = r.first_dot;
  if (second != nullptr) *second = r.second_dot;
}

gio_drawing_handle gio_line_rub_set_dots(gio_drawing_handle h, gio_record_id set, int first, int second) {
  gio_rubber_rec& r = rubber(h, set);
  r.first_dot = static_cast<std::uint8_t>(first);
  r.second_dot = static_cast<std::uint8_t>(second);
  return h;
}

void gio_line_rub_get_line(gio_drawing_handle h, gio_record_id set, gio_record_type* type, gio_record_id* line,
                           int slot) {
  const gio_rubber_rec& r = rubber(h, set);
  // The slot indexes two parallel arrays and is used as it is, so the caller must keep it within
  // their bounds.
  if (type != nullptr) *type = r.line_types[slot];
  if (line != nullptr) *line = r.lines[slot];
}

gio_drawing_handle gio_line_rub_set_line(gio_drawing_handle h, gio_record_id set, gio_record_type type,
                                         gio_record_id line, int slot) {
  gio_rubber_rec& r = rubber(h, set);
  r.line_types[slot] = type;
  r.lines[slot] = line;
  return h;
}
