// Editor instances: the records of the editor windows, their drawings
// (shared by the windows on one file through the drawing's use count), the
// switching of the current-instance globals, and what the user gets after
// a failure.

#include <cstring>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "gedw/main/gedc_internal.h"
#include "msgw/msg.h"

const char* const ged_class_name[2] = {"OVANTI_PRIMARY_ged_class", "OVANTI_PRIMARY_sed_class"};
const char* const ged_title[2] = {"Graphic Editor", "Symbol Editor"};
HINSTANCE ged_instance[2] = {nullptr, nullptr};
HINSTANCE ged_main_instance = nullptr;
HWND ged_frame_hwnd = nullptr;
HWND ged_client_hwnd = nullptr;
msg_handle ged_msg_handle = 0;

namespace {

constexpr int kBlock = 10;
constexpr msg_id kOrcadWarning = msg_make_id('W', 48, 10);

// A drawing of its own for the editor kind, with its three contexts.
struct fresh_drawing {
  // The drawing refers to the three contexts below, so the four handles are created, bound to a
  // window and deleted as one set.
  gio_drawing_handle db;
  ged_io_id io;
  ged_mem_id mem;
  ged_err_id err;
};

// The order follows the dependencies: memory needs the error context, input/output needs both, and
// the drawing needs all three. The error context learns of the input/output one afterwards, since
// that did not exist when it was made. The use count starts at 1 for the window that asks.
fresh_drawing make_drawing(int editor) {
  fresh_drawing f{};
  f.err = ged_u_err_create_inst(editor);
  f.mem = ged_u_mem_create_inst(f.err);
  f.io = ged_u_io_create_inst(f.err, f.mem);
  ged_u_err_set_io_inst_id(f.err, f.io);
  f.db = gio_db_create_inst(editor, f.io, f.mem, f.err, true);
  gio_db_set_use_count(f.db, 1);
  ged_u_err_set_orcad_warning(f.err, ged_c_sys_orcad_warning);
  return f;
}

void delete_drawing(gio_drawing_handle db, ged_io_id io, ged_err_id err, ged_mem_id mem) {
  // The drawing goes first, since it was built on the three contexts. Callers come here once the
  // use count has dropped to zero.
  gio_db_delete_inst(db, true);
  ged_u_io_delete_inst(io);
  ged_u_err_delete_inst(err);
  ged_u_mem_delete_inst(mem);
}

// Copies the drawing ids into a record and, when it is current, the globals.
void bind(std::uint16_t index, gio_drawing_handle db, ged_io_id io, ged_mem_id mem, ged_err_id err) {
  ged_inst& r = ged_inst_rec(index);
  r.db_id = db;
  r.io_id = io;
  r.mem_id = mem;
  r.err_id = err;
  // The globals are working copies of the current record. Leaving them alone here would let the
  // next save write the old ids back over the new ones.
  if (index == ged_ctrl_id) {
    ged_db_id = db;
    ged_io_id_current = io;
    ged_mem_id_current = mem;
    ged_err_id_current = err;
  }
}

// Hands out a record number from the free list, or grows the table when the list is empty. Zero is
// not handed out: it marks the end of the list, a window without a record, and the record of
// default values.
std::uint16_t take_record() {
  std::uint16_t index = ged_inst_free_head();
  if (index != 0) {
    ged_inst_set_free_head(static_cast<std::uint16_t>(ged_inst_rec(index).next_free));
    return index;
  }
  const std::int32_t first = ged_inst_count();
  ged_inst_grow();
  // With no window current the globals hold the defaults; they are stored in record 0, which new
  // windows are copied from.
  if (ged_ctrl_id == 0) ged_c_sys_save_inst(0);
  index = static_cast<std::uint16_t>(first == 0 ? 1 : first);
  const std::int32_t last = first + kBlock - 1;
  // The rest of the new block is chained for later use. First growth: record 1 is returned, 2 to 9
  // are linked and 9 ends the list. Growth from 10 records: 10 is returned and 11 to 19 are
  // linked.
  for (std::int32_t i = index + 1; i <= last; ++i) ged_inst_rec(static_cast<std::uint16_t>(i)).next_free = i < last ? i + 1 : 0;
  ged_inst_set_free_head(index < last ? static_cast<std::uint16_t>(index + 1) : 0);
  return index;
}

}  // namespace

// --- Start-up and module state ------------------------------------------------------------------

void ged_c_sys_init(HWND client) {
  // The records are cleared before the globals so that nothing refers to a former window.
  // ged_main_instance must be set already, because the dialog templates and the window classes are
  // registered with it.
  ged_inst_clear();
  ged_ctrl_id = 0;
  ged_editor = 0;
  ged_instance_count = 0;
  // No window is current: the globals name none (record 0 takes them).
  ged_main_hwnd = nullptr;
  ged_db_id = 0;
  ged_dsp_id_current = 0;
  ged_io_id_current = 0;
  ged_mem_id_current = 0;
  ged_err_id_current = 0;
  // Object editing asks the command layer three things through hooks.
  ged_o_set_hooks(ged_o_hooks{ged_c_obj_get_rub_flag, ged_c_obj_ok_to_find, ged_c_opt_select_tb_line_item});
  ged_c_obj_init();
  ged_c_find_init();
  ged_c_draw_init();
  ged_c_file_init();
  ged_w_dlg_init();
  ged_c_opt_create_tb_line_menu(client);
  ged_c_sys_register_windows();
}

int ged_c_sys_set_editor_instance(int index, HINSTANCE instance) {
  ged_instance[index & 1] = instance;
  return index;
}

HWND ged_c_sys_set_mdi_hwnd(HWND frame, HWND client) {
  ged_frame_hwnd = frame;
  ged_client_hwnd = client;
  return frame;
}

int ged_c_sys_set_module_id(int id) {
  ged_module_id = static_cast<std::int16_t>(id);
  return id;
}

void ged_c_sys_register_windows() {
  for (int i = 0; i < 2; ++i) {
    WNDCLASS wc{};
    // CS_OWNDC gives each window a device context of its own for life, so ged_c_sys_create_inst
    // can hand the result of GetDC to the display instance and let it keep it.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = ged_c_proc_main;
    // The extra bytes hold the record number at GED_WB_INSTANCE, which is how a window handle
    // leads back to its record.
    wc.cbWndExtra = GED_WINDOW_BYTES;
    wc.hInstance = ged_main_instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // With the null brush the system does not paint a background, so covering the window is left
    // to the editor's own drawing.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = ged_class_name[i];
    if (RegisterClass(&wc) == 0) ge_out_of_memory_or_resources();
  }
}

HWND ged_c_sys_create_window(int index, LPARAM param) {
  MDICREATESTRUCT mcs{};
  mcs.szClass = ged_class_name[index & 1];
  mcs.szTitle = ged_title[index & 1];
  mcs.hOwner = ged_main_instance;
  mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
  mcs.style = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
  mcs.lParam = param;
  HWND window = reinterpret_cast<HWND>(SendMessage(ged_client_hwnd, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  if (window == nullptr) ge_out_of_memory_or_resources();
  else ged_main_hwnd = window;
  return window;
}

int ged_c_not_available(const char* what) {
  ged_u_err_ask_user(ged_err_id_current, GED_ST_NOT_BUILT_COMMAND, what);
  return 0;
}

// --- Instances -------------------------------------------------------------------------------

std::uint16_t ged_c_sys_window_index(HWND window) {
  return window != nullptr && IsWindow(window) ? GetWindowWord(window, GED_WB_INSTANCE) : 0;
}

HWND ged_c_sys_create_inst(HWND window, const CREATESTRUCT*) {
  const std::uint16_t index = take_record();
  ged_inst& r = ged_inst_rec(index);
  // Copying the defaults overwrites the whole record, including its link, so the link is kept
  // aside and put back.
  const std::int32_t link = r.next_free;
  r = ged_inst_rec(0);
  r.next_free = link;
  r.window = window;
  r.db_id = 0;
  r.depth = 0;
  r.frame = nullptr;
  char name[31] = "";
  GetClassName(window, name, sizeof name);
  // The window class decides the kind of editor, so both kinds can share this path and one window
  // procedure.
  r.editor = std::strcmp(name, ged_class_name[0]) == 0 ? GED_GRAPHIC : GED_SYMBOL;
  SetWindowWord(window, GED_WB_INSTANCE, index);
  const fresh_drawing f = make_drawing(r.editor);
  ged_inst& q = ged_inst_rec(index);
  q.db_id = f.db;
  q.io_id = f.io;
  q.mem_id = f.mem;
  q.err_id = f.err;
  q.dsp_id = ged_d_draw_create_inst(window, GetDC(window), f.db, f.mem, f.err);
  // The message window is opened with the first editor window and closed by ged_c_sys_delete_inst
  // when the last one goes.
  if (ged_instance_count == 0) msg_init(window, 48, "Graphic Editor -- Open OrCAD Schematic File", &ged_msg_handle);
  ++ged_instance_count;
  return window;
}

// Prepares the current window to take another file, sharing a drawing that is already open. Say
// two windows show A and this one opens B: A drops from 2 to 1 and a fresh drawing is made. If B
// is open elsewhere with count 1, the fresh drawing falls to 0 and is deleted, and B rises to 2.
const char* ged_c_sys_recreate_inst(const char* new_file_name) {
  const std::uint16_t index = ged_ctrl_id;
  ged_inst& r = ged_inst_rec(index);
  // The other windows must keep the old drawing, so a shared one is left to them. A drawing used
  // by this window alone stays in place for the new file.
  if (ge_strcmp_paths(new_file_name, gio_db_get_drawing_fname(r.db_id)) != 0 && gio_db_get_use_count(r.db_id) > 1) {
    gio_db_set_use_count(r.db_id, gio_db_get_use_count(r.db_id) - 1);
    const fresh_drawing f = make_drawing(r.editor);
    ged_d_draw_assign_new_database(r.dsp_id, f.db, f.err);
    bind(index, f.db, f.io, f.mem, f.err);
    ged_c_sys_frame_follow(index, f.err);
  }
  ged_io_id io = 0;
  ged_mem_id mem = 0;
  ged_err_id err = 0;
  const gio_drawing_handle found = gio_db_exist_inst(ged_inst_rec(index).editor, new_file_name, &io, &mem, &err);
  // The file is not open in this kind of editor, or this window already has it: the present
  // drawing stays.
  if (found == 0 || found == ged_inst_rec(index).db_id) return new_file_name;
  ged_inst& q = ged_inst_rec(index);
  const int left = gio_db_get_use_count(q.db_id) - 1;
  gio_db_set_use_count(q.db_id, left);
  if (left <= 0) {
    // The frame must drop the error context before that context is deleted, or it would keep an id
    // that no longer exists.
    ged_c_sys_frame_forget(index, q.err_id);
    delete_drawing(q.db_id, q.io_id, q.err_id, q.mem_id);
  }
  gio_db_set_use_count(found, gio_db_get_use_count(found) + 1);
  ged_d_draw_assign_new_database(q.dsp_id, found, err);
  bind(index, found, io, mem, err);
  ged_c_sys_frame_follow(index, err);
  return new_file_name;
}

HWND ged_c_sys_delete_inst(HWND window) {
  const std::uint16_t index = ged_c_sys_window_index(window);
  if (index == 0) return window;
  // The current window's latest ids may exist in the globals alone, so they are written to the
  // record before it is used for the clean-up.
  if (index == ged_ctrl_id) ged_c_sys_save_inst(index);
  ged_inst& r = ged_inst_rec(index);
  ged_d_draw_delete_inst(r.dsp_id);
  const int left = gio_db_get_use_count(r.db_id) - 1;
  gio_db_set_use_count(r.db_id, left);
  if (left <= 0) {
    ged_c_sys_frame_forget(index, r.err_id);
    delete_drawing(r.db_id, r.io_id, r.err_id, r.mem_id);
  }
  r.next_free = ged_inst_free_head();
  r.window = nullptr;
  r.db_id = 0;
  r.dsp_id = 0;
  ged_inst_set_free_head(index);
  SetWindowWord(window, GED_WB_INSTANCE, 0);
  // The globals held the deleted window's state: they take the defaults.
  if (index == ged_ctrl_id) {
    ged_ctrl_id = 0;
    // copy_in is called directly because ged_c_sys_restore_inst ignores index 0.
    ged_c_sys_copy_in(ged_inst_rec(0));
  }
  if (--ged_instance_count <= 0) {
    ged_instance_count = 0;
    if (ged_msg_handle != 0) msg_terminate(ged_msg_handle);
    ged_msg_handle = 0;
  }
  return window;
}

// On activation the record is loaded into the globals, and on deactivation the globals are stored.
// Activation does not save the previous window, so that window must have been deactivated first.
HWND ged_c_sys_activate_inst(HWND window, int activating) {
  const std::uint16_t index = ged_c_sys_window_index(window);
  if (index == 0) return window;
  if (activating != 0) {
    ged_ctrl_id = index;
    ged_c_sys_restore_inst(index);
    ged_c_draw_set_tool_type(ged_tool_type);
    if (GetFocus() != window) SetFocus(window);
    ged_c_edit_update_buttons();
  } else {
    ged_c_sys_save_inst(index);
  }
  UpdateWindow(window);
  return window;
}

// Switches the globals to another record without touching focus or display, and returns the
// previous index so the caller can switch back. Saving must come before restoring, or the outgoing
// window's changes would be lost.
std::uint16_t ged_c_sys_set_ctrl_block(std::uint16_t index) {
  const std::uint16_t previous = ged_ctrl_id;
  if (index == previous) return previous;
  ged_c_sys_save_inst(previous);
  ged_c_sys_restore_inst(index);
  ged_ctrl_id = index;
  return previous;
}

// Copies the globals into a record. The free-list link, depth and frame have no global here and
// stay as they are. A new per-window global must be added both here and in ged_c_sys_copy_in, or
// it leaks from one window to the next.
std::uint16_t ged_c_sys_save_inst(std::uint16_t index) {
  if (ged_inst_count() == 0) return index;
  ged_inst& r = ged_inst_rec(index);
  r.editor = ged_editor;
  r.window = ged_main_hwnd;
  r.db_id = ged_db_id;
  r.dsp_id = ged_dsp_id_current;
  r.io_id = ged_io_id_current;
  r.mem_id = ged_mem_id_current;
  r.err_id = ged_err_id_current;
  r.line_style = ged_line_style;
  r.line_width = ged_line_width;
  r.text_style = ged_text_style;
  ge_strncpy(r.font_string, ged_font_string, sizeof r.font_string);
  r.rub_flag = ged_rub_flag;
  r.tool_type = ged_tool_type;
  r.isp_modified_flag = ged_isp_modified_flag;
  r.find_type = ged_find_type;
  r.save_point = ged_save_point;
  r.find_point = ged_find_point;
  std::memcpy(r.line_style_bmp, ged_line_style_bmp, sizeof r.line_style_bmp);
  return index;
}

std::uint16_t ged_c_sys_restore_inst(std::uint16_t index) {
  if (ged_inst_count() == 0 || index == 0) return index;
  ged_c_sys_copy_in(ged_inst_rec(index));
  return index;
}

void ged_c_sys_copy_in(const ged_inst& r) {
  ged_editor = r.editor;
  // Derived from the editor kind instead of being stored, so it changes along with the window.
  ged_module_id = ged_editor == GED_SYMBOL ? SED_MODULE_ID : GED_MODULE_ID;
  ged_main_hwnd = r.window;
  ged_db_id = r.db_id;
  ged_dsp_id_current = r.dsp_id;
  ged_io_id_current = r.io_id;
  ged_mem_id_current = r.mem_id;
  ged_err_id_current = r.err_id;
  ged_line_style = r.line_style;
  ged_line_width = r.line_width;
  ged_text_style = r.text_style;
  ge_strncpy(ged_font_string, r.font_string, sizeof ged_font_string);
  ged_rub_flag = r.rub_flag;
  ged_tool_type = r.tool_type;
  ged_isp_modified_flag = r.isp_modified_flag;
  ged_find_type = r.find_type;
  ged_save_point = r.save_point;
  ged_find_point = r.find_point;
  std::memcpy(ged_line_style_bmp, r.line_style_bmp, sizeof ged_line_style_bmp);
}

// --- Failures, hierarchy ids, messages -----------------------------------------------------------

ged_status ged_c_sys_error(ged_status code) {
  // The cursor is put back before the message, so the user does not read it under a wait cursor.
  ged_c_view_cursor_prev();
  ged_u_err_display_last_msg(ged_err_id_current);
  return code;
}

// Makes failures in a newly bound drawing land at the catch point of the window's running frame. A
// context is listed once: if it is known, only its catch point is set again; otherwise it is added
// with its present serial, read before the catch point is changed.
void ged_c_sys_frame_follow(std::uint16_t index, ged_err_id err) {
  auto* frame = static_cast<ged_frame*>(ged_inst_rec(index).frame);
  if (frame == nullptr || err == 0) return;
  for (const auto& [id, serial] : frame->registered)
    if (id == err) {
      ged_u_err_set_catch_buf(err, frame->point);
      return;
    }
  frame->registered.emplace_back(err, ged_u_err_get_catch_serial(err));
  ged_u_err_set_catch_buf(err, frame->point);
}

void ged_c_sys_frame_forget(std::uint16_t index, ged_err_id err) {
  auto* frame = static_cast<ged_frame*>(ged_inst_rec(index).frame);
  if (frame == nullptr) return;
  for (auto it = frame->registered.begin(); it != frame->registered.end();)
    it = it->first == err ? frame->registered.erase(it) : it + 1;
}

void ged_c_sys_set_hrw_id(HWND window, hdb_hid id) {
  const std::uint16_t index = ged_c_sys_window_index(window);
  if (index != 0) ged_d_draw_set_hrw_id(ged_inst_rec(index).dsp_id, id);
}

hdb_hid ged_c_sys_get_hrw_id(HWND window) {
  const std::uint16_t index = ged_c_sys_window_index(window);
  return index != 0 ? ged_d_draw_get_hrw_id(ged_inst_rec(index).dsp_id) : nullptr;
}

void ged_c_sys_orcad_warning(const char* text) { msg_msg(ged_msg_handle, kOrcadWarning, text); }

int ged_c_sys_reset_msg_handle(int value) {
  if (ged_msg_handle != 0) msg_reset(ged_msg_handle);
  return value;
}

int ged_c_sys_unlock_msg_handle(int value) {
  if (ged_msg_handle != 0) msg_done(ged_msg_handle);
  return value;
}
