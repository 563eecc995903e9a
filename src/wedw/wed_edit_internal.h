// What the editing commands of the document model share inside the folder:
// lock brackets and the reading of display rows beyond the used ones.
#pragma once

#include "wedw/wed_wave.h"

// Runs work() inside a read and an edit lock on the document's file; the
// value of `refused` when either lock is refused (the user has been told).
template <class Work>
int wed_with_edit_lock(wed_db_id db_id, sca_handle scf_handle, int refused, Work work) {
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return refused;
  if (!wed_request_edit_scf(db_id, scf_handle, 0)) {
    wed_end_request_read_scf(db_id, scf_handle, 0);
    return refused;
  }
  const int result = work();
  wed_end_request_edit_scf(db_id, scf_handle, 0);
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return result;
}

// The item type of a display row, 0 beyond the used rows.
inline int wed_row_type(wed_db_id db_id, int row) {
  if (row < WED_FIRST_ROW || row > wed_b_env_get_dsp_rows(db_id)) return 0;
  return wed_b_dsp_get_dsp_type(db_id, row);
}

// Makes sure the line keeps a string: a blank at the latest free time at or
// before `time` (stepping back one unit while a string begins there).
inline void wed_keep_blank_string(sca_handle scf_handle, std::uint16_t line, sca_time time) {
  char text[2];
  while (time > 0 && sca_get_text_string(scf_handle, line, time, text, sizeof text) == SCA_OK) --time;
  sca_add_text_string(scf_handle, line, " ", time);
}

// Replaces every state level (32 and up) of the list by the value that its
// state name in `from` has in `to`, creating the name there when missing;
// X, 0, 1 and Z are carried as they are.  False when a name can't be read
// or made.
inline bool wed_map_state_levels(sca_handle from, sca_handle to, wed_trans_list list) {
  char name[WED_NAME_SIZE];
  for (wed_trans_block* b = list; b != nullptr; b = b->next) {
    for (int i = 0; i < b->count; ++i) {
      std::int16_t& level = b->runs[i].level;
      if (level < SCA_FIRST_STATE_VALUE) continue;
      if (sca_alias_from_node_value(from, level, name) != SCA_OK || name[0] == '\0') return false;
      std::int32_t value = 0;
      if (sca_node_value_from_alias(to, name, &value) != SCA_OK && sca_create_node_value_alias(to, name, &value) != SCA_OK)
        return false;
      level = static_cast<std::int16_t>(value);
    }
  }
  return true;
}

// Puts a string on a text line made by the first string (*line 0 until then).
inline bool wed_put_text_string(sca_handle scf_handle, std::uint16_t* line, const char* text, sca_time at) {
  if (*line == 0) return sca_create_text_line(scf_handle, text, at, line) == SCA_OK;
  return sca_add_text_string(scf_handle, *line, text, at) == SCA_OK;
}
