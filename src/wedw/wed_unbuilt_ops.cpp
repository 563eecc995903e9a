// Stand-ins for the document operations that the node commands, the
// in-place text editing and the find control hand their changes to, until
// the operation layer defines them (weak definitions: the layer's replace
// them).  Each changes nothing and answers "not done"; the search answers
// with the document model's own search.

#include <cstring>

#include "wedw/wedc_dlg_internal.h"

// Fixed answers for the document changes, plus a working find. The two edits that take a pair of
// node records return 1, while creating, sorting and text editing return 0. Of these, only the
// first writes through its pointers, setting its three change flags to 0. Finding takes two steps
// that share the find results and the area selection kept for the document: wed_o_cmd_find_text
// searches, then wed_o_cmd_select_find_text turns the last hit into a selection.
__attribute__((weak)) int wed_o_cmd_edit_node_info(wed_db_id, sca_handle, int, std::uint16_t, const scf_node_info&,
                                                   const scf_node_info&, const char*, int* changed, int* overwritten,
                                                   int* name_changed) {
  *changed = *overwritten = *name_changed = 0;
  return 1;
}
__attribute__((weak)) int wed_o_cmd_edit_sel_multi_or_group(wed_db_id, sca_handle, const scf_node_info&,
                                                            const scf_node_info&, const char*) {
  return 1;
}
__attribute__((weak)) int wed_o_cmd_create_new_node(wed_db_id, sca_handle, int, const scf_node_info&, const char*) {
  return 0;
}
__attribute__((weak)) int wed_o_cmd_sort_selected_names(wed_db_id, sca_handle, int) { return 0; }
__attribute__((weak)) int wed_o_cmd_sort_all_names(wed_db_id, sca_handle, int) { return 0; }
__attribute__((weak)) int wed_o_cmd_create_separator(wed_db_id, sca_handle, sca_time) { return 0; }
// The text buffer and the int are left unwritten, so a caller that gets 0 can't rely on them
// unless it filled them beforehand.
__attribute__((weak)) int wed_o_cmd_text_node_begin(wed_db_id, sca_handle, int, char*, int*) { return 0; }
__attribute__((weak)) int wed_o_cmd_text_node_end(wed_db_id, sca_handle, int, const char*, int) { return 0; }
__attribute__((weak)) int wed_o_cmd_text_warea_begin(wed_db_id, sca_handle, int, sca_time, std::uint16_t*, char*,
                                                     int) {
  return 0;
}
__attribute__((weak)) int wed_o_cmd_text_warea_end(wed_db_id, sca_handle, int, const char*, sca_time) { return 0; }
__attribute__((weak)) int wed_o_cmd_warea_begin_txt_on_txt(wed_db_id, sca_handle, int, sca_time, std::uint16_t, char*,
                                                           int, int) {
  return 0;
}
__attribute__((weak)) void wed_c_grp_edit_group_info(HWND, int) {}
__attribute__((weak)) void wed_c_edit_text_coords(HWND, int, int) {}

__attribute__((weak)) int wed_o_cmd_find_text(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  // A refused read ends with 0 before the search, and no last command is recorded.
  if (!wed_request_read_scf(db_id, h, 0)) return 0;
  const int found = wed_b_find_text(db_id, h, wed_c_inst_get_dsp_id(window));
  wed_end_request_read_scf(db_id, h, 0);
  // Recorded whether or not the text was found, once the read has been released.
  wed_b_inst_set_last_cmd(db_id, 32);
  return found;
}

__attribute__((weak)) void wed_o_cmd_select_find_text(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  const int kind = wed_b_find_get_last_found_type(db_id);
  // Leaving before the clears keeps the current selection when the last find gave no usable kind.
  if (kind < 1 || kind > 7) return;
  wed_b_sel_clear_selection(db_id);
  // Fields that the branches below don't set keep the record's defaults instead of values from an
  // earlier gesture.
  wed_b_asel_clear_area(db_id);
  sca_time start = 0, end = 0;
  wed_b_find_get_int_start(db_id, &start);
  wed_b_find_get_int_end(db_id, &end);
  if (kind == 4) {
    char name[WED_NAME_SIZE] = "";
    wed_b_find_get_found_name(db_id, name, sizeof name);
    const int length = static_cast<int>(std::strlen(name));
    wed_b_asel_set_obj_type(db_id, 11);
    // Must precede the character positions, because their setters refuse while the area's name is
    // empty.
    wed_b_asel_set_name(db_id, name);
    wed_b_asel_set_start_char(db_id, 1);
    wed_b_asel_set_first_dsp_char(db_id, 1);
    // Positions count from 1 and the end lies one past the last character: "clk" has length 3, so
    // it runs from 1 to 4.
    wed_b_asel_set_end_char(db_id, length + 1);
    wed_b_asel_set_last_dsp_char(db_id, length + 1);
    wed_b_asel_set_start_time(db_id, start);
    wed_b_asel_set_end_time(db_id, end);
  } else if (kind == 5 || kind == 6) {
    wed_b_asel_set_obj_type(db_id, 6);
    wed_b_asel_set_start_time(db_id, start);
    wed_b_asel_set_end_time(db_id, end);
  } else {
    // Kinds 1, 2, 3 and 7 select without a time range, so the times stay as cleared.
    wed_b_asel_set_obj_type(db_id, 2);
  }
  const int row = wed_b_find_get_last_found_row(db_id);
  wed_b_asel_set_start_row(db_id, row);
  wed_b_asel_set_end_row(db_id, row);
  // Comes last, once the area's type, times and rows are filled in.
  wed_b_sel_set_objects(db_id, h);
}
