// The document commands of the editor's menus: End Time, Compare (a
// toggle), the default symbol and include file of a waveform design file,
// Edit Symbol, the hierarchy moves and filling the document from the
// project's simulator netlist.

#include <cstring>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_ui.h"
#include "giow/gio.h"
#include "hrw/hrw_nav.h"
#include "msgw/msg.h"
#include "wedw/wedc_internal.h"
#include "wedw/wed_edit.h"

using namespace wed_time;

namespace {

// Runs the menu commands that act on the whole document behind a window. Each command fetches the
// window's control instance first and does nothing when there is none; End Time and Compare also
// need an open channel file. End Time and Compare change the document and then repaint, symbol and
// include file generation share one routine, and the remaining commands pass the request on to the
// frame window, the hierarchy or the netlist reader.
constexpr const char* kUnit = "wedcfcmd";

wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  WED_MUST(c != WED_NULL_INST, kUnit);
  return c;
}

hdb_hid hid_of(const wed_ctrl_inst* c) { return reinterpret_cast<hdb_hid>(c->hrw_id); }

// The document's path with the extension of a file type.
void sibling_path(const wed_ctrl_inst* c, int file_type, char* path) {
  // The cut leaves five bytes free, enough for a dot, a three-letter extension and the terminator.
  // strncpy writes no terminator when the name fills the limit, hence the explicit one.
  std::strncpy(path, wed_b_inst_get_fname(c->db_id), WED_NAME_SIZE - 5);
  path[WED_NAME_SIZE - 5] = '\0';
  ge_add_ext(path, ge_get_file_ext(file_type));
}

// The default symbol (symbol true) or include file of the document.
void generate(HWND window, bool symbol) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !WED_MUST(ge_is_untitled_name(wed_b_inst_get_fname(c->db_id)) == FALSE, kUnit)) return;
  char target[WED_NAME_SIZE] = "";
  sibling_path(c, symbol ? GE_FT_SYM : GE_FT_INC, target);
  // The question comes up only when the target exists; any answer but OK leaves that file
  // untouched.
  if (ge_access(target, 0) == 0 && wed_u_err_ask_user(WED_ERR_SYMBOL_EXISTS, target) != MSG_ANSWER_OK) return;
  ged_catch_point point;
  // Declared outside the lambda so that the cleanup after a caught failure can still see the
  // handle.
  gio_drawing_handle drawing = 0;
  const ged_status status = ged_run_caught(point, [&] {
    drawing = gio_sym_auto_gen_begin(point, target, GIO_GEN_WAVEFORM);
    wed_b_sym_create_symbol(c->db_id, c->scf_handle, drawing);
    if (symbol)
      gio_sym_auto_gen_end(drawing);
    else
      gio_sym_auto_gen_files(drawing, GIO_GEN_INCLUDE_FILE);
    // Zero marks the drawing as finished; a handle still set after a failure means a half-built
    // drawing, which is deleted below.
    drawing = 0;
  });
  if (status != GED_ST_NONE && drawing != 0) gio_db_delete_instance(drawing, false);
}

}  // namespace

void wed_c_file_end_time(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || c->scf_handle == WED_NULL_SCF) return;
  wed_db_id db = c->db_id;
  sca_time t = wed_d_doc_end(c->dsp_id);
  if (!wed_c_dlg_end_time(window, &t)) return;
  if (!wed_o_cmd_end_time(db, c->scf_handle, &t)) return;
  wed_b_inst_set_end_time(db, t);
  sca_time grid = 0, cursor = 0;
  wed_b_env_get_grid_size(db, &grid);
  // Grid and reference cursor may not lie beyond the new end. With an end of 100, a grid of 120
  // and a cursor at 150 both become 100, while a grid of 20 stays.
  const bool grid_lowered = grid > t;
  if (grid_lowered) wed_b_env_set_grid_size(db, t);
  wed_b_inst_get_ref_cursor(db, &cursor);
  if (cursor > t) wed_b_inst_set_ref_cursor(db, t);
  // The view is adjusted only if it reaches the new end. Without a view change or a lowered grid,
  // the scroll bar alone is updated.
  if ((c->dsp_id->end_time >= t && wed_d_map_view_end(c->dsp_id)) || grid_lowered)
    wed_d_draw_paint(c->dsp_id, WED_PAINT_WAVES);
  else
    wed_d_map_set_hscroll_bar(c->dsp_id);
}

void wed_c_file_compare(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || c->scf_handle == WED_NULL_SCF) return;
  wed_db_id db = c->db_id;
  if (wed_b_inst_get_cmp_mode(db)) {
    wed_c_file_cmp_end(window);
  } else {
    static const int kTypes[] = {GE_FT_WDF, GE_FT_SCF, 0};
    const int current = wed_b_inst_get_file_type(db) == WED_WDF_FILE ? GE_FT_WDF : GE_FT_SCF;
    char path[WED_NAME_SIZE] = "";
    if (ge_open_file_dlg(window, "Compare", kTypes, current, path)) {
      wed_b_cmp_set_fname(db, path);
      // A file that fails to open is reported inside the call, which then returns 1; the message
      // here covers an unreadable file or a comparison that could not be built.
      if (wed_c_file_cmp_start(window, path) != 1) wed_u_err_ask_user(WED_ERR_NO_COMPARE, path);
    }
  }
  wed_d_rect_invalid_all(c->dsp_id, 1, 0, 0);
}

void wed_c_file_auto_symbol(HWND window) { generate(window, true); }
void wed_c_file_auto_inc(HWND window) { generate(window, false); }

void wed_c_file_symbol_edit(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !WED_MUST(ge_is_untitled_name(wed_b_inst_get_fname(c->db_id)) == FALSE, kUnit)) return;
  char path[WED_NAME_SIZE] = "";
  sibling_path(c, GE_FT_SYM, path);
  // The request points at the local path, which works because SendMessage returns only after the
  // frame has handled it; a posted message would find the buffer gone.
  wed_file_request request{0, 0, path};
  SendMessage(wed_mdi_frame_window, WED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&request));
}

void wed_c_file_hrw_up(HWND window) {
  if (wed_ctrl_inst* c = ctrl_of(window)) hrw_up(hid_of(c));
}
void wed_c_file_hrw_down(HWND) {}
void wed_c_file_hrw_top(HWND window) {
  if (wed_ctrl_inst* c = ctrl_of(window)) hrw_top(hid_of(c));
}
void wed_c_file_hrw_prj_top(HWND) { hrw_cmd_project_top(); }

void wed_c_file_default_channel(HWND window) {
  if (wed_ctrl_inst* c = ctrl_of(window)) wed_s2s_snf_to_scf(c, wed_b_inst_get_fname(c->db_id));
}
