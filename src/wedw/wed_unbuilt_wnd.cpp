// Stand-ins for the waveform editor's window and display layers while they
// are not built (weak definitions: theirs replace them, and this file goes
// when they land).  Without a window there is nothing to paint or to lay
// out; the new-node dialog says that it is not available.

#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "wedw/wed_s2s.h"

namespace {

constexpr msg_id kWedNotAvailable = 0x53220041;  // S 34/65: what

}  // namespace

__attribute__((weak)) void wed_d_draw_paint(wed_dsp_inst*, int) {}

__attribute__((weak)) void wed_d_map_get_dsp_end_time(wed_dsp_inst*, sca_time*) {}

__attribute__((weak)) int wed_d_text_warea_calc_begin_time(wed_dsp_inst*, int, std::uint16_t, sca_time*) {
  return 0;
}

__attribute__((weak)) void wed_c_node_invalidate_new_node(wed_ctrl_inst*, int, int) {}

__attribute__((weak)) int wed_c_dlg_create_scf_new_node_dlg(wed_ctrl_inst*, std::uint16_t, scf_node_info*, char*, int,
                                                            int, int, int, void*, int*) {
  wed_register_string_table();
  msg_msg(0, kWedNotAvailable, "The waveform editor's New Node dialog");
  return 0;
}

// The window's control data is kept in its first extra word.
namespace {

wed_ctrl_inst* ctrl_of(HWND window) {
  auto* ctrl = window != nullptr ? reinterpret_cast<wed_ctrl_inst*>(GetWindowLongPtr(window, 0)) : nullptr;
  WED_MUST(ctrl != WED_NULL_INST, "wedcinst");
  return ctrl;
}

}  // namespace

__attribute__((weak)) sca_handle wed_c_inst_get_scf_handle(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->scf_handle : WED_NULL_SCF;
}

__attribute__((weak)) wed_db_id wed_c_inst_get_db_id(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->db_id : WED_NULL_INST;
}

__attribute__((weak)) wed_dsp_inst* wed_c_inst_get_dsp_id(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->dsp_id : nullptr;
}
