// Node ids of lines: every line and arc of one net carries one id.  Ids
// are given after a drawing is read and, for what a command touched, after
// every command, undo and redo.

#include <utility>
#include <vector>

#include "gedw/obj/gedo_internal.h"

using gedo::slot;

// The lines and arcs of the net at a point: those at the point, then those
// at an end of any line collected, until nothing new is met.
std::vector<slot> gedo_collect_net(gio_point start) {
  // The walk made by the drawing database itself, without references, when
  // the found list is free; otherwise through the list, below.
  static thread_local std::vector<std::pair<gio_record_type, gio_record_id>> walked;
  if (gio_find_net_lines(ged_db_id, start, &walked)) {
    std::vector<slot> net;
    net.reserve(walked.size());
    for (const auto& [type, id] : walked) net.push_back(slot{type, id});
    return net;
  }
  // Node numbering collects a net for every line a command touched.
  static thread_local std::vector<gio_point> listed;
  gio_point_visits visits(listed, start);
  gio_find_lines(ged_db_id, start);
  std::size_t found = 0;
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &s.type, &s.id);
    gio_point a{}, b{};
    gio_line_get_points(ged_db_id, s.type, s.id, &a, &b);
    for (gio_point p : {a, b})
      if (visits.first_visit(p)) gio_find_lines(ged_db_id, p);
    ++found;
  }
  std::vector<slot> net;
  net.reserve(found);
  for (gio_record_id f = gio_rec_first(ged_db_id, GIO_FIND); f != 0; f = gio_rec_next(ged_db_id, GIO_FIND, f)) {
    // Each field by itself (see gedo::object_of).
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_FIND, f, &type, &id);
    net.push_back(slot{type, id});
  }
  gio_rec_delete_list(ged_db_id, GIO_FIND);
  return net;
}

void ged_o_trc_lines_in_point(gio_point start) {
  for (const slot& s : gedo_collect_net(start)) ged_o_obj_save(s.type, s.id);
}

void ged_o_line_assign_node_id(gio_record_type type, gio_record_id id, int clear) {
  if (clear != 0) {
    gio_line_set_node_id(ged_db_id, type, id, 0);
    return;
  }
  if (gio_line_get_node_id(ged_db_id, type, id) != 0) return;
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, id, &a, &b);
  // The net in a list used again from line to line (numbering walks one
  // for every line a command touched), taken from the database's own walk
  // where it can make it.
  static thread_local std::vector<std::pair<gio_record_type, gio_record_id>> net;
  if (!gio_find_net_lines(ged_db_id, a, &net)) {
    net.clear();
    for (const slot& s : gedo_collect_net(a)) net.emplace_back(s.type, s.id);
  }
  std::int32_t node = 0;
  for (const auto& [t, i] : net) {
    node = gio_line_get_node_id(ged_db_id, t, i);
    if (node != 0) break;
  }
  if (node == 0) node = gio_line_get_max_node_id(ged_db_id, 1);
  for (const auto& [t, i] : net) gio_line_set_node_id(ged_db_id, t, i, node);
  // A line the walk could not reach from its own end (none at all) still
  // gets its id.
  gio_line_set_node_id(ged_db_id, type, id, node);
}

void ged_o_line_set_all_node_id() {
  gio_line_set_max_node_id(ged_db_id, 1);
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC})
    for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id))
      ged_o_line_assign_node_id(t, id, 0);
}

void ged_o_line_clear_all_node_id() {
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC})
    for (gio_record_id id = gio_rec_first(ged_db_id, t); id != 0; id = gio_rec_next(ged_db_id, t, id))
      ged_o_line_assign_node_id(t, id, 1);
}

void ged_o_line_update_all_node_id(int clear) {
  // The lines to number, gathered first: numbering changes only node ids,
  // never which records are allocated, shown or held by a set.
  static thread_local std::vector<std::pair<gio_record_type, gio_record_id>> lines;
  gio_his_numbered_lines(ged_db_id, GIO_UNDO, &lines);
  for (const auto& [type, id] : lines) ged_o_line_assign_node_id(type, id, clear);
}

void ged_o_line_node_select(gio_record_type type, gio_record_id id) {
  gio_point a{}, b{};
  gio_line_get_points(ged_db_id, type, id, &a, &b);
  for (const slot& s : gedo_collect_net(a)) ged_o_obj_select(s.type, s.id);
}

int ged_o_line_is_one_selected(gio_record_type* type, gio_record_id* id) {
  if (type != nullptr) *type = 0;
  if (id != nullptr) *id = 0;
  const gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT);
  if (e == 0) return 0;
  slot s;
  gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
  if (type != nullptr) *type = s.type;
  if (id != nullptr) *id = s.id;
  return gedo::is_line_or_arc(s.type) && gio_rec_next(ged_db_id, GIO_SELECT, e) == 0 ? 1 : 0;
}

int ged_o_line_is_1_node_selected(gio_record_type* type, gio_record_id* id) {
  if (id != nullptr) *id = 0;
  bool mismatch = false;
  std::int32_t previous = 0;
  gio_record_id last = 0;
  for (gio_record_id e = gio_rec_first(ged_db_id, GIO_SELECT); e != 0 && !mismatch;
       e = gio_rec_next(ged_db_id, GIO_SELECT, e)) {
    slot s;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, e, &s.type, &s.id);
    if (type != nullptr) *type = s.type;
    if (id != nullptr) *id = s.id;
    last = s.id;
    if (!gedo::is_line_or_arc(s.type)) {
      mismatch = true;
      break;
    }
    const std::int32_t node = gio_line_get_node_id(ged_db_id, s.type, s.id);
    if (previous != 0 && node != previous) mismatch = true;
    previous = node;
  }
  return !mismatch && last != 0 ? 1 : 0;
}
