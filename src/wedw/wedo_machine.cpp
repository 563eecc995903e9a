// Removes the state-machine rows of a document and their nodes, as Delete
// does for selected signal rows: a waveform design file saved as a channel
// file keeps no state machines.

#include "wedw/wed_edit.h"
#include "wedw/wed_wnd.h"

int wed_o_cmd_remove_machine_nodes(wed_db_id db_id, sca_handle scf_handle) {
  wed_b_sel_clear_selection(db_id);
  int added = 0;
  for (int row = wed_b_dsp_get_row_count(db_id); row >= WED_FIRST_ROW; --row) {
    if (wed_b_dsp_get_dsp_type(db_id, row) != WED_MACHINE_ITEM) continue;
    if (!wed_b_sel_select_signal(db_id, scf_handle, row)) return 0;
    ++added;
  }
  if (added == 0) return 1;
  const int result = wed_b_del_signal(db_id, scf_handle);
  wed_b_sel_clear_selection(db_id);
  return result;
}
