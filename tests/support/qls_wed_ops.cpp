// The editor's edit operations on the script harness (see the header).

#include "support/qls_wed_ops.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "wedw/wed_ocmd.h"
#include "wedw/wedc_edit_internal.h"

namespace qls_test {

namespace {

// The handle through which set_wed_busy holds the open document's file; 0 when nothing is held.
sca_handle busy_handle = 0;

// Text without leading digits, including a missing argument, gives 0.
sca_time num(const std::string& s) { return std::strtoull(s.c_str(), nullptr, 10); }

// A missing argument yields a shared empty string, so the operations can read optional words
// without checking the count. The reference otherwise points into a and lasts only as long as that
// vector.
const std::string& arg(const std::vector<std::string>& a, std::size_t i) {
  static const std::string empty;
  return i < a.size() ? a[i] : empty;
}

}  // namespace

// The operation's word is a[2] and its own arguments start at a[3]. Most operations set result and
// extra and then share the status line at the end; "states" and an unknown word print their own
// line and return early.
void run_wed_op(wed_db_id db, sca_handle h, const std::vector<std::string>& a, std::ostream& out) {
  const std::string& op = arg(a, 2);
  if (op == "states") {
    out << "states";
    if (sca_begin_read(h) == SCA_OK) {
      char name[WED_NAME_SIZE];
      // The search begins at -1, and each call gets the last value found and overwrites it with
      // the next, so value is both cursor and result.
      std::int32_t value = -1;
      int found = 0;
      while (sca_find_next_node_alias(h, value, name, &value, &found) == SCA_OK && found) out << ' ' << value << '=' << name;
      sca_end_read(h);
    }
    out << '\n';
    return;
  }
  int result = -1;
  std::string extra;
  if (op == "insert" || op == "overwrite") {
    result = wed_o_cmd_insert_waveform_segment(db, h, static_cast<std::int16_t>(std::atoi(arg(a, 3).c_str())),
                                               op == "overwrite" ? 1 : 0);
  } else if (op == "invert") {
    result = wed_o_cmd_invert_waveform_segment(db, h);
  } else if (op == "align") {
    int done = 0;
    result = wed_o_cmd_align_selection_to_grid(db, h, &done);
    extra = " done " + std::to_string(done);
  } else if (op == "grow") {
    const sca_time ns = num(arg(a, 3)), ne = num(arg(a, 4));
    result = wed_o_cmd_grow_shrink_selection(db, h, &ns, &ne);
  } else if (op == "state") {
    result = wed_o_cmd_insert_machine_segment(db, h, arg(a, 3).c_str(), arg(a, 4) == "ovr" ? 1 : 0);
  } else if (op == "gvalue") {
    // Starts with every member at level 0, so a short text leaves the rest at 0: "1XZ" gives 1, 2,
    // 3 and then zeros. Characters beyond WED_MAX_GROUP_MEMBERS are ignored.
    std::vector<std::int16_t> levels(WED_MAX_GROUP_MEMBERS, WED_LEVEL_0);
    const std::string& text = arg(a, 3);
    for (std::size_t i = 0; i < text.size() && i < levels.size(); ++i)
      levels[i] = static_cast<std::int16_t>(text[i] == 'X' ? 2 : text[i] == 'Z' ? 3 : text[i] - '0');
    result = wed_o_cmd_ins_ovr_group_segment(db, h, levels.data(), arg(a, 4) == "ovr" ? 1 : 0);
  } else if (op == "endtime") {
    const sca_time t = num(arg(a, 3));
    result = wed_o_cmd_end_time(db, h, &t);
  } else if (op == "undo") {
    result = wed_o_cmd_undo(db, h);
  } else if (op == "copy") {
    result = wed_o_cmd_copy(db, h, nullptr);
  } else if (op == "cut" || op == "delete") {
    int waves = 0, signals = 0, markers = 0, texts = 0;
    result = op == "cut" ? wed_o_cmd_cut(db, h, nullptr, &waves, &signals, &markers, &texts)
                         : wed_o_cmd_delete(db, h, &waves, &signals, &markers, &texts);
    // The four counts are printed without spaces, in the order waves, signals, markers, texts: two
    // waves and one marker show as "2010".
    extra = " deleted " + std::to_string(waves) + std::to_string(signals) + std::to_string(markers) +
            std::to_string(texts);
  } else if (op == "paste") {
    sca_time view_end = 0;
    wed_b_inst_get_end_time(db, &view_end);
    int at_anchor = 0, kind = 0;
    result = wed_o_cmd_paste(db, h, &view_end, &at_anchor, &kind);
    extra = " kind " + std::to_string(kind);
  } else if (op == "group") {
    std::vector<std::uint16_t> members(WED_MAX_GROUP_MEMBERS, 0);
    scf_group_info group{};
    // group only points at the members vector, so the vector has to stay alive until the enter
    // command below has returned.
    group.members = members.data();
    std::uint16_t count = 0;
    int ok = 0;
    // The read request is ended only if it was granted. If it was refused, ok stays 0 and the
    // operation reports result 0 with 0 members.
    if (wed_request_read_scf(db, h, 0)) {
      ok = wed_c_grp_get_node_ids_from_sel(db, h, &count, members.data());
      wed_end_request_read_scf(db, h, 0);
    }
    extra = " members " + std::to_string(count);
    if (ok) {
      group.member_count = count;
      // The zero-initialised struct and the size less one keep the name null-terminated even when
      // it is cut short.
      std::strncpy(group.name, arg(a, 3).c_str(), sizeof group.name - 1);
      group.display = std::atoi(arg(a, 4).c_str());
      group.iob_type = SCA_INPUT;
      std::uint16_t id = 0;
      result = wed_o_cmd_enter_group_from_multi_types(db, h, &group, &id);
      if (result == 1) wed_b_sel_set_objects(db, h);
    } else {
      result = 0;
    }
  } else if (op == "drag") {
    const int row = std::atoi(arg(a, 3).c_str());
    const sca_time s = num(arg(a, 4)), e = num(arg(a, 5));
    // Replays a mouse drag as start, continue and end. Whatever was selected before is cleared
    // first, so the area consists of this one row.
    wed_b_asel_clear_area(db);
    wed_b_sel_clear_selection(db);
    wed_b_asel_set_obj_type(db, 8);
    wed_b_asel_set_start_row(db, row);
    wed_b_asel_set_end_row(db, row);
    wed_b_asel_set_start_time(db, s);
    // The area starts empty, with both ends at s, as at the press of the button; the end moves to
    // e only once the start has been accepted. "drag 2 100 300" thus goes from 100..100 to
    // 100..300 on row 2.
    wed_b_asel_set_end_time(db, s);
    const std::uint16_t id = wed_b_dsp_get_id(db, row);
    result = wed_o_cmd_ovrt_wave_start(db, h, id, &s);
    if (result == 1) {
      wed_b_asel_set_end_time(db, e);
      wed_o_cmd_ovrt_wave_cont(db, h, id, &s, &e);
      // The level is read while the drag is still in progress, before the end call finishes it.
      extra = " level " + std::to_string(wed_b_inst_get_ovrt_current_level(db));
      result = wed_o_cmd_ovrt_wave_end(db, h, &s, &e);
    }
    // Printed whether or not the drag began, so the output shows the read lock state the operation
    // leaves behind.
    extra += " locked " + std::to_string(sca_locked_for_read(h));
  } else if (op == "handle") {
    const int target = std::atoi(arg(a, 3).c_str());
    const int count = wed_b_sel_get_signal_count(db, h);
    wed_sel_signal* first = wed_b_sel_get_first_signal(db, h);
    // The drag starts from the row of the first selected signal, or from row 0 when none is
    // selected.
    const int start = first != nullptr ? first->row : 0;
    wed_b_asel_clear_area(db);
    wed_b_asel_set_obj_type(db, 1);
    wed_b_asel_set_start_row(db, start);
    wed_b_asel_set_end_row(db, target);
    wed_b_asel_set_copy_flag(db, std::atoi(arg(a, 4).c_str()));
    // The last argument is 1 for a move to a higher row: from row 2, target 5 gives 1, while
    // targets 1 and 2 give 0.
    result = wed_o_cmd_drag_node_handle_end(db, h, start, count, target > start ? 1 : 0);
  } else if (op == "sort") {
    // "all" sorts all names; otherwise "asc" passes 1 and any other word passes 0.
    result = arg(a, 3) == "all" ? wed_o_cmd_sort_all_names(db, h, 1)
                                : wed_o_cmd_sort_selected_names(db, h, arg(a, 3) == "asc" ? 1 : 0);
  } else if (op == "separator") {
    const sca_time t = num(arg(a, 3));
    result = wed_o_cmd_create_separator(db, h, &t);
  } else if (op == "rename") {
    result = wed_o_cmd_text_node_end(db, h, std::atoi(arg(a, 3).c_str()), arg(a, 4).c_str(), 1);
  } else {
    out << "unknown op: " << op << '\n';
    return;
  }
  out << "op " << op << " -> " << result << extra << " last_cmd " << wed_b_inst_get_last_cmd(db) << " undo "
      << wed_b_inst_get_undo_flag(db) << '\n';
}

void set_wed_busy(wed_db_id db, const std::string& how, std::ostream& out) {
  // Lets go of an earlier hold first, so at most one handle is held at a time and "off" needs
  // nothing more.
  end_wed_busy();
  if (how == "off") {
    out << "busy off\n";
    return;
  }
  // Opens the file behind the document through a handle separate from the editor's own, so that
  // the operations run while someone else holds it.
  sca_open_scf(nullptr, wed_b_inst_get_fname(db), 0, &busy_handle, 0);
  bool held = sca_begin_read(busy_handle) == SCA_OK;
  // "edit" takes the edit session on top of the read session; other words hold the file for
  // reading only. The printed 1 or 0 tells whether the hold succeeded.
  if (held && how == "edit") held = sca_begin_edit(busy_handle) == SCA_OK;
  out << "busy " << how << ' ' << (held ? 1 : 0) << '\n';
}

void end_wed_busy() {
  // Nothing is held, so calling this twice or without a hold does no harm.
  if (busy_handle == 0) return;
  // Sessions end in the reverse order of their start, edit before read, and the handle is closed
  // last.
  if (sca_locked_for_edit(busy_handle)) {
    sca_set_quiet_mode(busy_handle, 1);
    sca_end_edit(busy_handle);
  }
  sca_end_read(busy_handle);
  sca_close_scf(busy_handle);
  busy_handle = 0;
}

}  // namespace qls_test
