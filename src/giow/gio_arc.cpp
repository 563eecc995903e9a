// Arcs and circles, the history and undo entries of editor commands, and the
// select, find and save references that point at other records.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "giow/gio_internal.h"

namespace {

gio_arc_rec& arc(gio_drawing_handle h, gio_record_id id) { return gio_rec<gio_arc_rec>(h, GIO_ARC, id); }
gio_circle_rec& circle(gio_drawing_handle h, gio_record_id id) { return gio_rec<gio_circle_rec>(h, GIO_CIRCLE, id); }
gio_history_rec& entry(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_rec<gio_history_rec>(h, type, id);
}
gio_ref_rec& ref(gio_drawing_handle h, gio_record_type type, gio_record_id id) { return gio_rec<gio_ref_rec>(h, type, id); }

// Grows the box just enough to hold the point; the box must already be ordered, x1 not above x2
// and y1 not above y2.
void include(gio_rect& r, gio_point p) {
  r.x1 = std::min(r.x1, p.x);
  r.y1 = std::min(r.y1, p.y);
  r.x2 = std::max(r.x2, p.x);
  r.y2 = std::max(r.y2, p.y);
}

// Names a record in one field of a history entry: the record named before
// lets go, the new one must be free and becomes active.
void set_held(gio_drawing_handle h, gio_record_type type, gio_record_id id, bool saved, gio_record_type rec_type,
              gio_record_id rec) {
  gio_must(h, type == GIO_HISTORY || type == GIO_UNDO, GED_ST_INTERNAL_DB, "gio_his_set_rec: not a history entry");
  // The active flags are kept for history entries; naming a record in an undo entry leaves its
  // flag as it is.
  if (type == GIO_HISTORY) {
    gio_history_rec& e = entry(h, type, id);
    gio_record_type old_type = saved ? e.saved_type : e.object_type;
    gio_record_id old = saved ? e.saved_id : e.object_id;
    // The old record is released before the new one is tested, so naming the same record again
    // passes the check below.
    if (old != 0) gio_obj_set_active_flag(h, old_type, old, 0);
    gio_must(h, gio_obj_is_active(h, rec_type, rec) == 0, GED_ST_INTERNAL_DB, "gio_his_set_rec: record already held");
    gio_obj_set_active_flag(h, rec_type, rec, 1);
  }
  gio_history_rec& e = entry(h, type, id);
  (saved ? e.saved_type : e.object_type) = static_cast<std::uint8_t>(rec_type);
  (saved ? e.saved_id : e.object_id) = rec;
}

}  // namespace

// --- Arcs and circles ---------------------------------------------------------------------

void gio_arc_get_coordinates(gio_drawing_handle h, gio_record_id id, gio_point* centre, std::int32_t* radius,
                             std::uint32_t* start, std::uint32_t* sweep) {
  const gio_arc_rec& a = arc(h, id);
  if (centre != nullptr) *centre = a.centre;
  if (radius != nullptr) *radius = a.radius;
  if (start != nullptr) *start = a.start;
  if (sweep != nullptr) *sweep = a.sweep;
}

// Leaves the end points in a.b as they are. gio_arc_get_border combines both sets of values, so a
// caller that moves an arc must also call gio_arc_set_points.
void gio_arc_set_coordinates(gio_drawing_handle h, gio_record_id id, gio_point centre, std::int32_t radius,
                             std::uint32_t start, std::uint32_t sweep) {
  gio_arc_rec& a = arc(h, id);
  a.centre = centre;
  a.radius = radius;
  a.start = start;
  a.sweep = sweep;
}

void gio_arc_get_points(gio_drawing_handle h, gio_record_id id, gio_point* first, gio_point* second) {
  gio_line_get_points(h, GIO_ARC, id, first, second);
}

void gio_arc_set_points(gio_drawing_handle h, gio_record_id id, gio_point first, gio_point second) {
  gio_arc_rec& a = arc(h, id);
  a.b.p1 = first;
  a.b.p2 = second;
}

void gio_arc_get_border(gio_drawing_handle h, gio_record_id id, int end_points, gio_rect* border) {
  const gio_arc_rec& a = arc(h, id);
  gio_point c = a.centre;
  std::int32_t r = a.radius;
  // Without end points the answer is the box of the full circle, whatever the start and sweep.
  if (end_points == 0) {
    *border = gio_rect{c.x - r, c.y - r, c.x + r, c.y + r};
    return;
  }
  // The box of an arc is spanned by its end points and by those extreme points of the circle that
  // the arc passes.
  gio_rect box{a.b.p1.x, a.b.p1.y, a.b.p1.x, a.b.p1.y};
  include(box, a.b.p2);
  std::int64_t first = a.start / 90;
  // The index i stands for the multiple of 90 degrees that comes after it, so the loop visits the
  // multiples between start and end. Start 30 and sweep 90 give first 0 and last 0, hence one
  // step, at 90 degrees; start 10 and sweep 20 give last -1 and no step. The sum is made in 64
  // bits so that it can't wrap.
  std::int64_t last = (static_cast<std::int64_t>(a.start) + a.sweep) / 90 - 1;
  for (std::int64_t i = first; i <= last; ++i) {
    std::int64_t k = i + 1;
    // Start 359 with sweep 360 ends at 719, giving last 6 and k 7, so a start below 360 with a
    // sweep up to 360 doesn't reach this limit.
    if (k > 7) continue;
    // k counts quarter turns, and the remainder folds the second turn onto the first. Start 350
    // and sweep 20 give k 4, the rightmost point at 0 degrees. Quarter 1 is at c.y + r, so angles
    // run from x towards growing y.
    switch (k % 4) {
      case 1: include(box, {c.x, c.y + r}); break;
      case 2: include(box, {c.x - r, c.y}); break;
      case 3: include(box, {c.x, c.y - r}); break;
      default: include(box, {c.x + r, c.y}); break;
    }
  }
  *border = box;
}

void gio_circle_get_coordinates(gio_drawing_handle h, gio_record_id id, gio_point* centre, std::int32_t* radius) {
  const gio_circle_rec& c = circle(h, id);
  if (centre != nullptr) *centre = c.centre;
  if (radius != nullptr) *radius = c.radius;
}

void gio_circle_set_coordinates(gio_drawing_handle h, gio_record_id id, gio_point centre, std::int32_t radius) {
  circle(h, id).centre = centre;
  circle(h, id).radius = radius;
}

int gio_circle_get_attr_fill(gio_drawing_handle h, gio_record_id id) { return circle(h, id).fill; }
void gio_circle_set_attr_fill(gio_drawing_handle h, gio_record_id id, int fill) {
  circle(h, id).fill = static_cast<std::uint8_t>(fill);
}

// --- History and undo ---------------------------------------------------------------------

void gio_his_get_save_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type* rec_type,
                          gio_record_id* rec) {
  // The type is handed out as stored even when the id is 0, so callers must go by the id to tell
  // whether the field is in use.
  const gio_history_rec& e = entry(h, type, id);
  if (rec_type != nullptr) *rec_type = e.saved_type;
  if (rec != nullptr) *rec = e.saved_id;
}

void gio_his_get_object_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type* rec_type,
                            gio_record_id* rec) {
  const gio_history_rec& e = entry(h, type, id);
  if (rec_type != nullptr) *rec_type = e.object_type;
  if (rec != nullptr) *rec = e.object_id;
}

// Collects the lines and arcs that the entries name, in list order, the object field of an entry
// before its saved field. A line named twice appears twice.
void gio_his_numbered_lines(gio_drawing_handle h, gio_record_type list,
                            std::vector<std::pair<gio_record_type, gio_record_id>>* lines) {
  lines->clear();
  // Relies on the type values from GIO_HLINE to GIO_ARC standing together; a type inserted between
  // them would count as a line here.
  auto line_or_arc = [](gio_record_type t) { return t >= GIO_HLINE && t <= GIO_ARC; };
  // A visible status of 0 counts as shown. The allocation bit is tested first, so the status is
  // not asked of a record that has been freed.
  auto shown = [&](gio_record_type t, gio_record_id id) {
    return (gio_head(h, t, id).state & GIO_ST_ALLOCATED) != 0 && gio_obj_get_visible_status(h, t, id) == 0;
  };
  for (gio_record_id e = gio_rec_first(h, list); e != 0; e = gio_rec_next(h, list, e)) {
    const gio_history_rec& r = entry(h, list, e);
    const gio_record_type object_type = r.object_type, saved_type = r.saved_type;
    const gio_record_id object = r.object_id, saved = r.saved_id;
    if (object != 0 && line_or_arc(object_type) && shown(object_type, object)) {
      lines->emplace_back(object_type, object);
    } else if (object != 0 && object_type == GIO_RUBBER && shown(GIO_RUBBER, object)) {
      // A rubber set stands for up to five lines. Visibility is tested for the set as a whole, not
      // for its lines, and slots with id 0 are passed over.
      for (int k = 0; k < 5; ++k) {
        gio_record_type t = 0;
        gio_record_id id = 0;
        gio_line_rub_get_line(h, object, &t, &id, k);
        if (id != 0 && line_or_arc(t)) lines->emplace_back(t, id);
      }
    }
    if (saved != 0 && line_or_arc(saved_type) && shown(saved_type, saved))
      lines->emplace_back(saved_type, saved);
  }
}

void gio_his_entries(gio_drawing_handle h, gio_record_type list, std::vector<gio_his_records>* entries) {
  entries->clear();
  for (gio_record_id e = gio_rec_first(h, list); e != 0; e = gio_rec_next(h, list, e)) {
    const gio_history_rec& r = entry(h, list, e);
    // An unused field gets type 0 along with its id 0, so a type left over in the record doesn't
    // reach the caller.
    entries->push_back(
        {r.saved_id == 0 ? 0 : r.saved_type, r.object_id == 0 ? 0 : r.object_type, r.saved_id, r.object_id});
  }
}

gio_record_id gio_his_find_holder(gio_drawing_handle h, gio_record_type list, gio_record_type type, gio_record_id id,
                                  bool in_rubber_sets, bool* object_field) {
  // Type and id are compared together, since ids are counted per type and a horizontal and a
  // vertical line can share one. With in_rubber_sets the lines inside a held rubber set match as
  // well.
  const auto holds = [&](gio_record_type held_type, gio_record_id held) {
    if (held == 0) return false;
    if (held_type == type && held == id) return true;
    if (!in_rubber_sets || held_type != GIO_RUBBER) return false;
    const gio_rubber_rec& set = gio_rec<gio_rubber_rec>(h, GIO_RUBBER, held);
    for (int k = 0; k < 5; ++k)
      if (set.lines[k] == id && static_cast<gio_record_type>(set.line_types[k]) == type) return true;
    return false;
  };
  // The list's order as gio_rec_next gives it (deleted entries passed
  // over), stepped here: a history holds an entry for each record a
  // command changed, and this walk is asked once for each line a merge
  // takes in.
  const auto live = [&](gio_record_id e) {
    while (e != 0 && gio_state_visible(gio_head(h, list, e).state) == 1) e = gio_head_next(gio_head(h, list, e));
    return e;
  };
  // The head of the list goes through live as well, because the first entry may itself be deleted.
  // The first holder in list order wins, and its object field is tried before its saved field.
  for (gio_record_id e = live(gio_inst(h).heads[list].first); e != 0; e = live(gio_head_next(gio_head(h, list, e)))) {
    const gio_history_rec& r = entry(h, list, e);
    if (holds(r.object_type, r.object_id)) {
      *object_field = true;
      return e;
    }
    if (holds(r.saved_type, r.saved_id)) {
      *object_field = false;
      return e;
    }
  }
  // With no holder found, *object_field keeps the value it had, so it has a meaning only when the
  // result isn't 0.
  return 0;
}

void gio_his_set_save_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type rec_type,
                          gio_record_id rec) {
  set_held(h, type, id, true, rec_type, rec);
}

void gio_his_set_object_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type rec_type,
                            gio_record_id rec) {
  set_held(h, type, id, false, rec_type, rec);
}

void gio_his_clear_active_flag(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  // Lowers the flags of both records but leaves the entry naming them. The entry is copied, so the
  // flag calls can't affect the ids being used.
  const gio_history_rec e = entry(h, type, id);
  if (e.saved_id != 0) gio_obj_set_active_flag(h, e.saved_type, e.saved_id, 0);
  if (e.object_id != 0) gio_obj_set_active_flag(h, e.object_type, e.object_id, 0);
}

void gio_his_get_border(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_rect* first,
                        gio_rect* second) {
  if (first != nullptr) *first = entry(h, type, id).first;
  if (second != nullptr) *second = entry(h, type, id).second;
}

// An entry has two rectangles that serve several uses: first is also the pointer pair and the
// cursor offset, second is also the invalid rectangle. Setting one of these overwrites the others
// that share its storage.
void gio_his_set_border(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& first,
                        const gio_rect& second) {
  entry(h, type, id).first = first;
  entry(h, type, id).second = second;
}

void gio_his_get_invalid_rect(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_rect* rect) {
  if (rect != nullptr) *rect = entry(h, type, id).second;
}

void gio_his_set_invalid_rect(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& rect) {
  entry(h, type, id).second = rect;
}

void gio_his_get_pointer(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point* first,
                         gio_point* second) {
  const gio_rect& r = entry(h, type, id).first;
  if (first != nullptr) *first = gio_point{r.x1, r.y1};
  if (second != nullptr) *second = gio_point{r.x2, r.y2};
}

// The two points are packed as the corners of first without being sorted, so read as a rectangle
// it may have x1 above x2.
void gio_his_set_pointer(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point first,
                         gio_point second) {
  entry(h, type, id).first = gio_rect{first.x, first.y, second.x, second.y};
}

std::int32_t gio_his_get_cursor_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return entry(h, type, id).first.x1;
}

void gio_his_set_cursor_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id, std::int32_t offset) {
  // Changes x1 alone. After gio_his_set_pointer with a first point of (10, 20) the cursor offset
  // reads 10, and setting it to 7 makes that point (7, 20).
  entry(h, type, id).first.x1 = offset;
}

// Searches the history list, not the undo list, and compares the saved field alone; a record held
// as an object is not found. The first match is returned, or 0.
gio_record_id gio_his_search_save_rec(gio_drawing_handle h, gio_record_type rec_type, gio_record_id rec) {
  for (gio_record_id e = gio_rec_first(h, GIO_HISTORY); e != 0; e = gio_rec_next(h, GIO_HISTORY, e)) {
    const gio_history_rec& r = entry(h, GIO_HISTORY, e);
    if (r.saved_type == rec_type && r.saved_id == rec) return e;
  }
  return 0;
}

void gio_his_move_to_undo(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  // The history's whole block is copied over the undo block, so the latter must be at least as
  // large. Records refer to each other by id, not by address, and the links therefore hold in the
  // copy. An empty block is skipped, as its pointers may not be fit for memcpy.
  std::size_t bytes = ged_u_mem_get_size(d.mem, gio_rec_mem_type[GIO_HISTORY]);
  if (bytes != 0) std::memcpy(d.storage[GIO_UNDO], d.storage[GIO_HISTORY], bytes);
  // The head has the first id and the capacity that belong to the copied records. It must be taken
  // before gio_rec_delete_list empties the history.
  d.heads[GIO_UNDO] = d.heads[GIO_HISTORY];
  gio_rec_delete_list(h, GIO_HISTORY);
  gio_inst(h).undo_command_type = gio_inst(h).command_type;
}

// --- References ---------------------------------------------------------------------------

void gio_ref_get_obj_rec(gio_drawing_handle h, gio_record_type ref_type, gio_record_id id, gio_record_type* rec_type,
                         gio_record_id* rec) {
  const gio_ref_rec& r = ref(h, ref_type, id);
  if (rec_type != nullptr) *rec_type = r.type;
  if (rec != nullptr) *rec = r.id;
}

void gio_ref_set_obj_rec(gio_drawing_handle h, gio_record_type ref_type, gio_record_id id, gio_record_type rec_type,
                         gio_record_id rec) {
  gio_ref_rec& r = ref(h, ref_type, id);
  r.type = static_cast<std::uint8_t>(rec_type);
  r.id = rec;
  // Select and find references don't mark their record. Pointing a save reference elsewhere leaves
  // the bit of the earlier record set; gio_ref_clear_saved_flag clears it only while the reference
  // still names that record.
  if (ref_type == GIO_SAVE && rec != 0) gio_rec_set_state_bits(h, rec_type, rec, GIO_ST_SAVED, true);
}

void gio_ref_get_selected_text_range(gio_drawing_handle h, gio_record_id id, std::int32_t* start, std::int32_t* end) {
  const gio_ref_rec& r = ref(h, GIO_SELECT, id);
  if (start != nullptr) *start = r.sel_start;
  if (end != nullptr) *end = r.sel_end;
}

// The range is stored as given, with no ordering of start and end, and belongs to select
// references.
void gio_ref_set_selected_text_range(gio_drawing_handle h, gio_record_id id, std::int32_t start, std::int32_t end) {
  ref(h, GIO_SELECT, id).sel_start = start;
  ref(h, GIO_SELECT, id).sel_end = end;
}

gio_record_id gio_ref_save_record(gio_drawing_handle h, gio_record_type rec_type, gio_record_id rec) {
  // The saved bit keeps a record from entering the saved list twice. A result of 0 therefore means
  // that it was there already, not that the call failed.
  if (gio_rec_is_saved(h, rec_type, rec)) return 0;
  gio_record_id r = gio_rec_create(h, GIO_SAVE);
  // The reference is filled in before it is connected, so the list doesn't show one that names
  // nothing.
  gio_ref_set_obj_rec(h, GIO_SAVE, r, rec_type, rec);
  gio_rec_connect(h, GIO_SAVE, r, false);
  return r;
}

// Clears the bit on the record; the reference stays in the list and still names it.
void gio_ref_clear_saved_flag(gio_drawing_handle h, gio_record_id save_reference) {
  const gio_ref_rec& r = ref(h, GIO_SAVE, save_reference);
  if (r.id != 0) gio_rec_set_state_bits(h, r.type, r.id, GIO_ST_SAVED, false);
}
