// The area selection: the rows, times and in-place text of the gesture in
// progress, and the snapping of a time to the nearest value change of the
// rows the gesture covers.

#include <algorithm>
#include <cstring>

#include "genlib/ge_string.h"
#include "wedw/wed_wave.h"

namespace {

// Keeps the area selection, the record behind db_id->asel_id, and moves times onto value changes
// of the rows it covers. Access to the fields goes through area(), which gives null when the
// document or its record is missing; setters then change nothing, and getters return a neutral
// value or leave the output as it was. A name must be stored before the character positions, and
// the by-section flag before the section start time, because those setters check for them.
// Snapping uses the stored start and end rows, so they must be set first.
constexpr const char* kUnit = "wedbasel";
// Highest end row the area stores: wed_b_asel_set_end_row turns 5000 into 4094.
constexpr int kLastGestureRow = 4094;
constexpr char WED_NULL_CHAR = '\0';

// The document's area selection, checked.
wed_asel_id area(wed_db_id db_id) {
  // The document is tested first because the second test reads through it. Callers must handle the
  // null result.
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(db_id->asel_id != WED_NULL_INST, kUnit)) return nullptr;
  return db_id->asel_id;
}

// Area with a name being edited.
wed_asel_id named(wed_db_id db_id) {
  wed_asel_id a = area(db_id);
  // An empty name counts as no name, so the caller gets null and writes nothing.
  if (a == nullptr || !WED_MUST(db_id->asel_id->name[0] != WED_NULL_CHAR, kUnit)) return nullptr;
  return a;
}


// The value change of one row from t in a direction; t itself for rows
// without a waveform.
sca_time row_change(wed_db_id db_id, sca_handle scf_handle, int row, int direction, sca_time t) {
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  // Preset so that item types other than node, machine and group answer t unchanged.
  sca_time c = t;
  if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM)
    wed_b_node_get_change(db_id, scf_handle, id, direction, t, &c);
  else if (type == WED_GROUP_ITEM)
    wed_b_grp_get_change(db_id, scf_handle, id, direction, t, &c);
  return c;
}

// Asks each covered row for its change in the given direction and keeps the nearest. Going to the
// next change from 100, rows answering 130, 115 and 140 give distances 30, 15 and 40, so the time
// becomes 115. A distance of 0 can't be beaten, so a row that answers t itself leaves the time
// where it is.
void snap(wed_db_id db_id, sca_handle scf_handle, sca_time* time, int direction) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(scf_handle != WED_NULL_SCF, kUnit)) return;
  wed_asel_id a = area(db_id);
  if (a == nullptr) return;
  const sca_time t = *time;
  // When the read is refused, *time keeps its value.
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return;
  sca_time result = t;
  sca_time best = 0;
  // A gesture can run upwards, leaving the start row below the end row: start 7 and end 3 still
  // scan rows 3 to 7.
  const int top = std::min(a->start_row, a->end_row);
  const int bottom = std::max(a->start_row, a->end_row);
  for (int row = top; row <= bottom; ++row) {
    const sca_time c = row_change(db_id, scf_handle, row, direction, t);
    // A previous change may not lie after t, nor a next change before it; this keeps the distance
    // below from going negative.
    const bool wrong_side = direction == WED_PREV_CHANGE ? c > t : c < t;
    if (wrong_side) {
      wed_u_err_must(")");
      continue;
    }
    const sca_time distance = direction == WED_PREV_CHANGE ? t - c : c - t;
    if (row == top || distance < best) {
      result = c;
      best = distance;
    }
  }
  // The loop has no early return, so each granted read request is ended here.
  wed_end_request_read_scf(db_id, scf_handle, 0);
  *time = result;
}

}  // namespace

wed_asel_id wed_b_asel_create_inst() {
  wed_asel_id asel_id = wed_u_mem_new<wed_asel_inst>();
  WED_MUST(asel_id != WED_NULL_INST, kUnit);
  return asel_id;
}

// Works on a by-value copy of the pointer, so whoever holds the record, such as db_id->asel_id,
// must drop its own pointer.
void wed_b_asel_delete_inst(wed_asel_id asel_id) { wed_u_mem_free(&asel_id); }

void wed_b_asel_clear_area(wed_db_id db_id) {
  // Tests directly instead of through area(), so clearing without a document or record passes
  // without a failed check.
  if (db_id != WED_NULL_INST && db_id->asel_id != nullptr) *db_id->asel_id = wed_asel_inst{};
}

void wed_b_asel_set_obj_type(wed_db_id db_id, int obj_type) {
  wed_asel_id a = area(db_id);
  // Both bounds are exclusive and a refused type leaves the old one, so WED_NULL_OBJ can't be
  // stored through this setter.
  if (a != nullptr && WED_MUST(obj_type > WED_NULL_OBJ, kUnit) && WED_MUST(obj_type < WED_MAX_OBJ, kUnit))
    a->obj_type = obj_type;
}
int wed_b_asel_get_obj_type(wed_db_id db_id) {
  wed_asel_id a = area(db_id);
  return a != nullptr ? a->obj_type : WED_NULL_OBJ;
}

void wed_b_asel_set_name(wed_db_id db_id, const char* name) {
  wed_asel_id a = area(db_id);
  // A name of the full 1024 characters fits the record.
  if (a != nullptr && WED_MUST(name != NULL, kUnit) && WED_MUST(strlen(name) <= WED_MAX_WAREA_TEXT_LENGTH, kUnit))
    ge_strncpy(a->name, name, sizeof a->name);
}
void wed_b_asel_get_name(wed_db_id db_id, char* buffer) {
  wed_asel_id a = area(db_id);
  // The buffer must hold WED_MAX_WAREA_TEXT_LENGTH + 1 characters, as its real size isn't passed
  // in. Without an area it receives an empty string.
  ge_strncpy(buffer, a != nullptr ? a->name : "", WED_MAX_WAREA_TEXT_LENGTH + 1);
}

void wed_b_asel_set_iob(wed_db_id db_id, int iob_type) {
  wed_asel_id a = area(db_id);
  if (a != nullptr && WED_MUST(iob_type > SCA_NO_IOB, kUnit) && WED_MUST(iob_type <= SCA_BURIED, kUnit))
    a->iob_type = iob_type;
}
void wed_b_asel_get_iob(wed_db_id db_id, int* iob_type) {
  // Needs a stored name, unlike the setter; without one *iob_type isn't written, so callers should
  // preset it.
  if (wed_asel_id a = named(db_id)) *iob_type = a->iob_type;
}

// Setting a position needs a stored name, while reading one needs only the area.
#define WED_ASEL_CHAR(field)                                   \
  void wed_b_asel_set_##field(wed_db_id db_id, int pos) {      \
    if (wed_asel_id a = named(db_id)) a->field = pos;          \
  }                                                            \
  void wed_b_asel_get_##field(wed_db_id db_id, int* pos) {     \
    if (wed_asel_id a = area(db_id)) *pos = a->field;          \
  }
WED_ASEL_CHAR(start_char)
WED_ASEL_CHAR(end_char)
WED_ASEL_CHAR(first_dsp_char)
WED_ASEL_CHAR(last_dsp_char)
#undef WED_ASEL_CHAR

void wed_b_asel_set_start_row(wed_db_id db_id, int start_row) {
  wed_asel_id a = area(db_id);
  if (a != nullptr && WED_MUST(start_row >= WED_FIRST_ROW, kUnit)) a->start_row = start_row;
}
int wed_b_asel_get_start_row(wed_db_id db_id) {
  wed_asel_id a = area(db_id);
  return a != nullptr ? a->start_row : 0;
}
void wed_b_asel_set_end_row(wed_db_id db_id, int end_row) {
  wed_asel_id a = area(db_id);
  // Only the upper limit is clamped; a row before WED_FIRST_ROW is refused and the old end row
  // stays.
  if (a != nullptr && WED_MUST(end_row >= WED_FIRST_ROW, kUnit)) a->end_row = std::min(end_row, kLastGestureRow);
}
int wed_b_asel_get_end_row(wed_db_id db_id) {
  wed_asel_id a = area(db_id);
  return a != nullptr ? a->end_row : 0;
}

void wed_b_asel_set_start_time(wed_db_id db_id, sca_time time) {
  if (wed_asel_id a = area(db_id)) a->start_time = time;
}
void wed_b_asel_set_end_time(wed_db_id db_id, sca_time time) {
  if (wed_asel_id a = area(db_id)) a->end_time = time;
}
void wed_b_asel_get_start_time(wed_db_id db_id, sca_time* time) {
  if (wed_asel_id a = area(db_id)) *time = a->start_time;
}
void wed_b_asel_get_end_time(wed_db_id db_id, sca_time* time) {
  if (wed_asel_id a = area(db_id)) *time = a->end_time;
}
// Clearing stores 0, which can't be told apart from a real time of 0.
void wed_b_asel_clear_start_time(wed_db_id db_id) { wed_b_asel_set_start_time(db_id, 0); }
void wed_b_asel_clear_end_time(wed_db_id db_id) { wed_b_asel_set_end_time(db_id, 0); }

void wed_b_asel_set_sec_start_time(wed_db_id db_id, sca_time time) {
  wed_asel_id a = area(db_id);
  // The flag must equal TRUE, not merely be nonzero: with a stored flag of 2 the time is refused.
  if (a != nullptr && WED_MUST(db_id->asel_id->by_section_flag == TRUE, kUnit)) a->sec_start_time = time;
}
void wed_b_asel_get_sec_start_time(wed_db_id db_id, sca_time* time) {
  if (wed_asel_id a = area(db_id)) *time = a->sec_start_time;
}

// Flags are stored as given, without being reduced to 0 or 1.
#define WED_ASEL_FLAG(field)                                   \
  void wed_b_asel_set_##field(wed_db_id db_id, int flag) {     \
    if (wed_asel_id a = area(db_id)) a->field = flag;          \
  }                                                            \
  int wed_b_asel_get_##field(wed_db_id db_id) {                \
    wed_asel_id a = area(db_id);                               \
    return a != nullptr ? a->field : 0;                        \
  }
WED_ASEL_FLAG(copy_flag)
WED_ASEL_FLAG(cont_sel_flag)
WED_ASEL_FLAG(by_section_flag)
#undef WED_ASEL_FLAG

void wed_b_asel_snap_to_prev_trans(wed_db_id db_id, sca_handle scf_handle, sca_time* time) {
  snap(db_id, scf_handle, time, WED_PREV_CHANGE);
}

// The result is never earlier than the time passed in, because changes before it are skipped.
void wed_b_asel_snap_to_next_trans(wed_db_id db_id, sca_handle scf_handle, sca_time* time) {
  snap(db_id, scf_handle, time, WED_NEXT_CHANGE);
}
