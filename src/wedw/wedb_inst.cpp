// The waveform document instance: created with its defaults, kept in one
// list of open documents through which a second window finds the document
// of its file, shared by use count and freed with everything it owns.  Also
// the choice of the level an overwrite by drag writes.

#include <cstring>

#include "genlib/ge_string.h"
#include "wedw/wed_wave.h"

// Documents sit on a doubly linked list held by a head and a tail. wed_b_inst_create_inst appends
// a document, wed_b_inst_exist_inst walks the list by file name, and wed_b_inst_delete_inst
// unlinks before it frees. The rest reads and writes one document's fields behind a null check,
// apart from the edit started flag. The drag functions share the three ovrt_ levels in the
// document: the start samples the levels on both sides of the drag's origin and picks one to
// write, the continuation may switch it with the direction, and the end writes it into the
// channel.
wed_db_id db_inst_head = WED_NULL_INST;
// Head and tail are both null or both set; append_to_list tests the head alone to tell an empty
// list and checks the tail before it links.
wed_db_id db_inst_tail = WED_NULL_INST;

namespace {

constexpr const char* kUnit = "wedbinst";
// 10000 units make 1.0 us, so one unit of sca_time is 0.1 ns.
constexpr sca_time kDefaultEndTime = 10000;  // 1.0 us

// The guard of nearly every entry point. Its result is the condition itself, so a caller can leave
// with a neutral value instead of dereferencing a null document.
bool doc_ok(wed_db_id db_id) { return WED_MUST(db_id != WED_NULL_INST, kUnit); }

// Expects a new document whose prev and next are null: the first document gets neither link
// written here, and a later one gets just its prev.
void append_to_list(wed_db_id db_id) {
  if (db_inst_head == WED_NULL_INST) {
    db_inst_head = db_inst_tail = db_id;
    return;
  }
  if (!WED_MUST(db_inst_tail != WED_NULL_INST, kUnit)) return;
  db_id->prev = db_inst_tail;
  db_inst_tail->next = db_id;
  db_inst_tail = db_id;
}

// Returns false when a document without a predecessor is not the head, or one without a successor
// is not the tail; the caller must then not free it. Removing the sole document takes both else
// branches, so head and tail become null together.
bool unlink_from_list(wed_db_id db_id) {
  if (db_id->prev != WED_NULL_INST) {
    db_id->prev->next = db_id->next;
  } else {
    if (!WED_MUST(db_id == db_inst_head, kUnit)) return false;
    db_inst_head = db_id->next;
  }
  if (db_id->next != WED_NULL_INST) {
    db_id->next->prev = db_id->prev;
  } else {
    if (!WED_MUST(db_id == db_inst_tail, kUnit)) return false;
    db_inst_tail = db_id->prev;
  }
  return true;
}

// Takes the address of the field so that it can null it afterwards. The list inside the selection
// is cleared first, while the instance that holds it still exists; a null selection is skipped.
void free_selection(wed_sel_id* sel) {
  if (*sel == WED_NULL_INST) return;
  wed_b_sel_clear_sel_list(*sel);
  wed_b_sel_delete_inst(*sel);
  *sel = WED_NULL_INST;
}

}  // namespace

// Resets the list without freeing what is on it, so it belongs before the first document is
// created.
void wed_b_inst_init() {
  wed_register_string_table();
  db_inst_head = db_inst_tail = WED_NULL_INST;
}
// Just forgets the list. Documents still open are not freed here; they have to go through
// wed_b_inst_delete_inst first.
void wed_b_inst_end() { db_inst_head = db_inst_tail = WED_NULL_INST; }

wed_db_id wed_b_inst_create_inst() {
  wed_register_string_table();
  wed_db_id db_id = wed_u_mem_new<wed_db_inst>();
  if (!doc_ok(db_id)) return WED_NULL_INST;
  // The creator holds the first use. The count has to be brought back to 0 through
  // wed_b_inst_set_use_count before the document can be deleted.
  db_id->use_count = 1;
  db_id->envir_tab = wed_b_env_create_env();
  db_id->dsp_tab = wed_b_dsp_create_dsp();
  db_id->insert_row = WED_FIRST_ROW;
  // Assigned directly, so sim_prog_time is not moved along as it is in wed_b_inst_set_end_time.
  db_id->end_time = kDefaultEndTime;
  db_id->anchor_row = WED_FIRST_ROW;
  db_id->find_text = wed_b_find_create_inst();
  db_id->last_cmd = WED_NULL_CMD;
  append_to_list(db_id);
  db_id->asel_id = wed_b_asel_create_inst();
  db_id->sel_id = wed_b_sel_create_inst();
  db_id->undo_sel_id = wed_b_sel_create_inst();
  db_id->last_edit_sel_id = wed_b_sel_create_inst();
  return db_id;
}

// Refuses a document that is still in use. The pointer arrives by value, so the caller's own copy
// dangles after a successful call and must be dropped.
void wed_b_inst_delete_inst(wed_db_id db_id) {
  if (!doc_ok(db_id) || !WED_MUST(db_id->use_count == 0, kUnit)) return;
  // Unlinking comes first: a document that is not properly on the list is left untouched, and one
  // being freed can no longer be found by name.
  if (!unlink_from_list(db_id)) return;
  if (db_id->dsp_tab != nullptr) wed_b_dsp_delete_dsp(db_id->dsp_tab);
  if (db_id->envir_tab != nullptr) wed_b_env_delete_env(db_id->envir_tab);
  if (db_id->clp_scf_handle != WED_NULL_SCF) sca_close_scf(db_id->clp_scf_handle);
  free_selection(&db_id->sel_id);
  free_selection(&db_id->undo_sel_id);
  free_selection(&db_id->last_edit_sel_id);
  if (db_id->asel_id != WED_NULL_INST) wed_b_asel_delete_inst(db_id->asel_id);
  if (db_id->find_text != nullptr) wed_b_find_delete_inst(db_id->find_text);
  // Plain delete, so the map given to wed_b_inst_set_cmp_match must come from new, and the
  // document owns it from then on. Null is fine here.
  delete db_id->cmp_match;
  wed_u_mem_free(&db_id);
}

// Searches from the oldest document on, so the earliest one wins if two carry the same name. The
// use count is not raised here; a caller that shares the result does that itself.
wed_db_id wed_b_inst_exist_inst(const char* path) {
  // Paths compare exactly: two files whose names differ only in letter case
  // are two files here.
  for (wed_db_id d = db_inst_head; d != WED_NULL_INST; d = d->next)
    if (std::strcmp(d->fname, path) == 0) return d;
  return WED_NULL_INST;
}

// Stores the count as given. Reaching 0 frees nothing: deletion is a separate call.
void wed_b_inst_set_use_count(wed_db_id db_id, std::uint32_t count) {
  if (doc_ok(db_id)) db_id->use_count = count;
}
std::uint32_t wed_b_inst_get_use_count(wed_db_id db_id) { return doc_ok(db_id) ? db_id->use_count : 0; }

// The edited state lives in the channel file, not in the document, which is merely checked for
// null. A null document reads as unmodified.
int wed_b_inst_get_modified_flag(wed_db_id db_id, sca_handle scf_handle) {
  int flag = 0;
  if (doc_ok(db_id)) sca_scf_file_edited(scf_handle, &flag);
  return flag;
}

// Can clear the edited state but not raise it: a nonzero flag is ignored.
void wed_b_inst_set_modified_flag(wed_db_id db_id, sca_handle scf_handle, int flag) {
  if (doc_ok(db_id) && flag == 0) sca_clear_edited_flag(scf_handle);
}

void wed_b_inst_set_last_cmd(wed_db_id db_id, int last_cmd) {
  // The valid range includes WED_NULL_CMD and excludes WED_MAX_CMD; a value outside it leaves both
  // fields as they were.
  if (!doc_ok(db_id) || !WED_MUST(last_cmd < WED_MAX_CMD, kUnit) || !WED_MUST(last_cmd >= WED_NULL_CMD, kUnit))
    return;
  db_id->last_cmd = last_cmd;
  // Recording a command drops the undo flag, so a caller that wants it set must set it after this
  // call.
  db_id->undo_flag = 0;
}
int wed_b_inst_get_last_cmd(wed_db_id db_id) { return doc_ok(db_id) ? db_id->last_cmd : WED_NULL_CMD; }

void wed_b_inst_set_fname(wed_db_id db_id, const char* path) {
  if (!doc_ok(db_id)) return;
  ge_strncpy(db_id->fname, path, sizeof db_id->fname);
  // The type follows from the stored name, so a different type has to be set with
  // wed_b_inst_set_file_type after the name, not before.
  db_id->file_type = wed_u_gen_get_file_type(db_id->fname);
}
// Hands out the document's own buffer: it changes with the next wed_b_inst_set_fname and ends with
// the document.
const char* wed_b_inst_get_fname(wed_db_id db_id) { return doc_ok(db_id) ? db_id->fname : ""; }
void wed_b_inst_set_file_type(wed_db_id db_id, int file_type) {
  if (doc_ok(db_id)) db_id->file_type = file_type;
}
int wed_b_inst_get_file_type(wed_db_id db_id) { return doc_ok(db_id) ? db_id->file_type : WED_SCF_FILE; }

// The accessor family: a getter and a setter per field.
#define WED_TIME_FIELD(field)                                                 \
  void wed_b_inst_get_##field(wed_db_id db_id, sca_time* out) {               \
    if (doc_ok(db_id)) *out = db_id->field;                                   \
  }                                                                           \
  void wed_b_inst_set_##field(wed_db_id db_id, sca_time time) {               \
    if (doc_ok(db_id)) db_id->field = time;                                   \
  }
// On a null document this getter returns a zero value, whereas the time getter above leaves *out
// untouched, so callers of that one should initialise their variable.
#define WED_INT_FIELD(field, type)                                            \
  type wed_b_inst_get_##field(wed_db_id db_id) {                              \
    return doc_ok(db_id) ? db_id->field : decltype(db_id->field){};          \
  }                                                                           \
  void wed_b_inst_set_##field(wed_db_id db_id, type value) {                  \
    if (doc_ok(db_id)) db_id->field = value;                                  \
  }

// Each line defines two functions; start_time, for example, yields wed_b_inst_get_start_time and
// wed_b_inst_set_start_time, names that a text search will not find here.
WED_TIME_FIELD(start_time)
WED_TIME_FIELD(ref_cursor)
WED_TIME_FIELD(time_value)
WED_TIME_FIELD(sim_prog_time)
WED_TIME_FIELD(anchor_time)
WED_TIME_FIELD(cmd_start_time)
WED_TIME_FIELD(cmd_end_time)
WED_INT_FIELD(anchor_row, int)
WED_INT_FIELD(anchor_obj_type, int)
WED_INT_FIELD(cmd_start_row, int)
WED_INT_FIELD(cmd_end_row, int)
WED_INT_FIELD(cmp_mode, int)
WED_INT_FIELD(cmp_scf_handle, sca_handle)
WED_INT_FIELD(cmp_match, wed_cmp_map*)
WED_INT_FIELD(clp_scf_handle, sca_handle)
WED_INT_FIELD(undo_flag, int)
WED_INT_FIELD(ovrt_left_level, std::int16_t)
WED_INT_FIELD(ovrt_right_level, std::int16_t)
WED_INT_FIELD(ovrt_current_level, std::int16_t)

#undef WED_TIME_FIELD
#undef WED_INT_FIELD

void wed_b_inst_get_end_time(wed_db_id db_id, sca_time* out) {
  if (doc_ok(db_id)) *out = db_id->end_time;
}
// Written out instead of using the macro because it also moves sim_prog_time to the new end; a
// different sim_prog_time must be set afterwards.
void wed_b_inst_set_end_time(wed_db_id db_id, sca_time time) {
  if (!doc_ok(db_id)) return;
  db_id->end_time = time;
  db_id->sim_prog_time = time;
}
void wed_b_inst_get_insert_row(wed_db_id db_id, int* out) {
  if (doc_ok(db_id)) *out = db_id->insert_row;
}
void wed_b_inst_set_insert_row(wed_db_id db_id, int row) {
  if (doc_ok(db_id)) db_id->insert_row = row;
}
void wed_b_inst_get_anchor_index(wed_db_id db_id, int* out) {
  if (doc_ok(db_id)) *out = db_id->anchor_index;
}
void wed_b_inst_set_anchor_index(wed_db_id db_id, int index) {
  if (doc_ok(db_id)) db_id->anchor_index = index;
}
// This pair does not check for null, so the caller must pass a valid document.
int wed_b_inst_get_edit_started_flag(wed_db_id db_id) { return db_id->edit_started_flag; }
void wed_b_inst_set_edit_started_flag(wed_db_id db_id, int flag) { db_id->edit_started_flag = flag; }

// --- Overwrite by drag ---------------------------------------------------------------------

int wed_b_inst_set_ovrt_start_level(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id) {
  if (!doc_ok(db_id)) return 0;
  sca_time start = 0;
  wed_b_asel_get_start_time(db_id, &start);
  std::int16_t level = 0;
  // The two samples lie one unit apart: for a start of 500 they are taken at 499 and 500. A start
  // of 0 has no instant before it, so it fails here and wed_b_inst_ovrt_wave_start takes over with
  // its own rule.
  if (start == 0 || !wed_b_node_get_level_at_time(db_id, scf_handle, node_id, start - 1, &level)) return 0;
  db_id->ovrt_left_level = level;
  const int ok = wed_b_node_get_level_at_time(db_id, scf_handle, node_id, start, &level);
  if (ok) db_id->ovrt_right_level = level;
  return ok;
}

int wed_b_inst_ovrt_wave_start(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start) {
  if (wed_b_inst_set_ovrt_start_level(db_id, scf_handle, node_id) != 1) {
    // At the document's start there is no level before: the drag inverts
    // the level at the start.
    std::int16_t right = 0;
    // The null check stands first because a null document also makes the call above fail, and the
    // next test dereferences it.
    if (!doc_ok(db_id) || start != db_id->start_time ||
        !wed_b_node_get_level_at_time(db_id, scf_handle, node_id, start, &right))
      return 0;
    // Making both sides equal sends the code into the inverting branch below.
    db_id->ovrt_left_level = db_id->ovrt_right_level = right;
  }
  const std::int16_t left = db_id->ovrt_left_level;
  const std::int16_t right = db_id->ovrt_right_level;
  // Without an edge at the start the drag writes the opposite level, so 1 on both sides gives 0.
  // On an edge from 0 to 1 inside the document it begins with the left level, 0.
  if (left == right)
    db_id->ovrt_current_level = wed_u_gen_invert_level(left);
  else if (start == db_id->start_time)
    db_id->ovrt_current_level = wed_u_gen_invert_level(right);
  else
    db_id->ovrt_current_level = left;
  return 1;
}

int wed_b_inst_ovrt_wave_cont(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                              sca_time end) {
  const int ok = wed_b_inst_set_ovrt_start_level(db_id, scf_handle, node_id);
  // For a drag from time 0 this leaves with 0, and the level chosen at the start of the drag stays
  // in force.
  if (ok != 1) return ok;
  const std::int16_t left = db_id->ovrt_left_level;
  const std::int16_t right = db_id->ovrt_right_level;
  if (left == right) return ok;
  // The drag moves the edge. With 0 before 500 and 1 after it, dragging to 700 writes 0 over 500
  // to 700, and dragging back to 300 writes 1 over 300 to 500. An end equal to the start changes
  // nothing.
  if (end < start && db_id->ovrt_current_level == left)
    db_id->ovrt_current_level = right;
  else if (end > start && db_id->ovrt_current_level == right)
    db_id->ovrt_current_level = left;
  return ok;
}

int wed_b_inst_ovrt_wave_end(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                             sca_time end) {
  if (!doc_ok(db_id)) return 0;
  // The last argument asks for an overwrite. The run's length is end minus start, so the two must
  // be in ascending order by now, even for a drag to the left.
  return wed_b_node_change_level(db_id, scf_handle, node_id, start, end, db_id->ovrt_current_level, 1);
}

int wed_b_inst_start_at_group_section(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id) {
  if (!doc_ok(db_id)) return 0;
  // X on both sides means no edge. It is set before the other tests, so every later failure leaves
  // this state behind.
  db_id->ovrt_left_level = db_id->ovrt_right_level = WED_LEVEL_X;
  sca_time start = 0;
  wed_b_asel_get_start_time(db_id, &start);
  if (start == 0) return 0;
  // Both arrays start zeroed so that the entries a smaller group does not fill compare equal in
  // the memcmp over the whole array.
  std::int16_t before[WED_MAX_GROUP_MEMBERS] = {};
  std::int16_t at[WED_MAX_GROUP_MEMBERS] = {};
  if (!wed_b_grp_get_value_at_time(db_id, scf_handle, group_id, 0, start - 1, before) ||
      !wed_b_grp_get_value_at_time(db_id, scf_handle, group_id, 0, start, at))
    return 0;
  if (std::memcmp(before, at, sizeof before) == 0) return 0;
  // 0 and 1 serve here merely as two different levels that mark an edge; they are not the values
  // of the group's members.
  db_id->ovrt_left_level = WED_LEVEL_0;
  db_id->ovrt_right_level = WED_LEVEL_1;
  return 1;
}
