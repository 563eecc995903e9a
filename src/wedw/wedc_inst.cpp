// The waveform editor's module entries, its window class and the control
// instance of each editor window: the window's document (shared with the
// other windows on the same file through its use count), its display, its
// channel-file handle, hierarchy id and interaction state.  Every other
// part of the window reaches them through the accessors here.

#include <cstdio>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "wedw/wedc_internal.h"

// Starts and stops the editor module and ties a control instance to each editor window.
// wed_qls_init registers resources and the window class and starts the layers; wed_qls_entry then
// asks the MDI client for a window of that class. wed_c_sys_create_inst builds document, display
// and control instance in that order, and wed_c_sys_delete_inst takes them down again. The
// instance pointer lives in the window's extra bytes, where the accessors look it up on each call.
// The module-wide window count decides when the message handle is opened and closed.
void wed_register_pictures(HINSTANCE instance);  // the generated pictures (wed_pictures.cpp)

HINSTANCE wed_instance = nullptr;
HWND wed_mdi_frame_window = nullptr;
HWND wed_mdi_client_window = nullptr;
int wed_instance_count = 0;
msg_handle wed_msg_handle = 0;

namespace {

constexpr const char* kUnit = "wedcinst";
constexpr const char* kTitle = "Waveform Editor";
constexpr const char* kImportTitle = "Waveform Editor -- Import Vector File";
// The first window word is the shell's; the control instance is the second.
constexpr int kCtrlIndex = static_cast<int>(sizeof(std::intptr_t));
constexpr DWORD kChildStyle = 0x06FF0000;  // overlapped, both scroll bars, clipping

// A missing instance trips the check but null is still returned, so each caller tests the result
// before using it.
wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  WED_MUST(c != WED_NULL_INST, kUnit);
  return c;
}

void register_resources(HINSTANCE instance) {
  // One known bitmap serves as the mark for the whole set: if it is found, pictures, cursors and
  // menus are all taken as present.
  if (FindResource(instance, "wedhdl", RT_BITMAP) != nullptr) return;
  wed_register_pictures(instance);
  wed_c_proc_register_cursors(instance);
  wed_c_menu_register_resources(instance);
}

bool register_class(HINSTANCE instance) {
  WNDCLASS existing{};
  // Registering a name twice in one module fails in Windows, so a class left from an earlier init
  // counts as success.
  if (GetClassInfo(instance, WED_CLASS_NAME, &existing)) return true;
  WNDCLASS wc{};
  // CS_OWNDC gives each window a private device context that keeps its settings between GetDC
  // calls; the font selected in wed_c_sys_create_inst relies on this.
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = wed_c_proc_main;
  // Room for two pointer-sized slots: 16 bytes in a 64-bit build, with the control instance at
  // offset 8. kCtrlIndex depends on this size.
  wc.cbWndExtra = 2 * static_cast<int>(sizeof(std::intptr_t));
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "icon");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // The null brush makes default erasing paint nothing, so the window's own painting has to cover
  // its whole client area.
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = WED_CLASS_NAME;
  return RegisterClass(&wc) != 0;
}

}  // namespace

// --- Module entries ------------------------------------------------------------------------------

int wed_DllEntry() { return 1; }

int wed_qls_attributes(mapp_attrib_rec* record) {
  // Clearing first leaves each field not set below at zero.
  std::memset(record, 0, sizeof *record);
  record->module_id = WED_MODULE_ID;
  record->version = 1;
  record->module_type = MAPP_TYPE_EDITOR;
  record->editor_kind = 4;
  record->file_types[0] = 23;
  record->file_types[1] = 52;
  record->several_copies = 1;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  std::snprintf(record->menu_text, sizeof record->menu_text, "%s", "&Waveform Editor");
  std::snprintf(record->prefix, sizeof record->prefix, "%s", "WED");
  std::snprintf(record->bitmap_name, sizeof record->bitmap_name, "%s", "wed");
  record->toolbar_buttons = wed_buttons;
  record->palette_buttons = wed_tool_palette;
  return 1;
}

// Returns 0 when the class can't be registered. That test precedes wed_c_sys_init, so on this
// failure none of the layers has been started.
int wed_qls_init(HWND, HWND, HINSTANCE instance) {
  wed_instance = instance;
  wed_register_string_table();
  register_resources(instance);
  if (!register_class(instance)) return 0;
  wed_c_sys_init();
  wed_c_btn_sticky_init(wed_sticky_palette_buttons);
  wed_c_prt_register_services();
  return 1;
}

// Needs the class from wed_qls_init. WM_MDICREATE is sent, not posted, so the child has been
// created by the time its handle is returned; null means the creation failed.
HWND wed_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  wed_mdi_frame_window = frame;
  wed_mdi_client_window = client;
  wed_instance = instance;
  MDICREATESTRUCT create{};
  create.szClass = WED_CLASS_NAME;
  create.szTitle = kTitle;
  create.hOwner = wed_instance;
  create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
  create.style = kChildStyle;
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

int wed_qls_exit() {
  wed_c_btn_sticky_end();
  wed_c_sys_end();
  return 1;
}

int wed_qls_debug(int value) {
  MessageBox(wed_mdi_frame_window, "Debug me!", "Earthling", MB_ICONHAND);
  return value;
}

int wed_qls_debug() { return wed_qls_debug(1); }

// --- Layers -------------------------------------------------------------------------------------

void wed_c_sys_init() {
  wed_u_mem_init();
  wed_u_err_init();
  wed_c_inst_init();
  wed_b_inst_init();
  wed_d_inst_init();
}

// Ends the layers in the reverse of the order in which wed_c_sys_init starts them, with memory
// first up and last down.
void wed_c_sys_end() {
  wed_d_inst_end();
  wed_b_inst_end();
  wed_c_inst_end();
  wed_u_err_end();
  wed_u_mem_end();
}

void wed_c_inst_init() {}
void wed_c_inst_end() {}

// --- Per window ----------------------------------------------------------------------------------

void wed_c_sys_create_inst(HWND window) {
  wed_db_id db_id = wed_b_inst_create_inst();
  // The window's own context keeps the editor's font: the rows are laid out
  // for the font their texts are drawn with.
  HDC dc = GetDC(window);
  // Must precede the creation of the display, which receives this context. The context is not
  // released because it belongs to the window.
  SelectObject(dc, wed_d_obj_get_module_font(0));
  wed_dsp_inst* dsp_id = wed_d_inst_create_inst(window, dc, db_id, WED_DSP_WINDOW);
  // Stores the instance in the window; until this call the accessors find none for it.
  wed_c_inst_create_inst(window, db_id, dsp_id);
  wed_d_inst_set_window(dsp_id, window);
  wed_d_inst_set_db_id(dsp_id, db_id);
  wed_d_wgt_init_inst(dsp_id);
  // Tested before the count goes up, so only the first of several open windows opens the shared
  // message handle.
  if (wed_instance_count == 0) msg_init(window, WED_MODULE_ID, kImportTitle, &wed_msg_handle);
  ++wed_instance_count;
}

void wed_c_sys_delete_inst(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  // The decrement yields the old count: going from 2 to 1 keeps the message handle, going from 1
  // to 0 closes it.
  if (wed_instance_count-- == 1) {
    msg_terminate(wed_msg_handle);
    wed_msg_handle = 0;
  }
  wed_d_inst_delete_inst(c->dsp_id);
  // Cleared at once so that a lookup during the rest of the teardown gets null instead of the
  // deleted display.
  c->dsp_id = nullptr;
  // n is the count before this window leaves. With two windows on a document, the first to close
  // sees 2 and stores 1; the second sees 1 and deletes the document below.
  const std::uint32_t n = wed_b_inst_get_use_count(c->db_id);
  wed_b_inst_set_use_count(c->db_id, n - 1);
  if (c->scf_handle != WED_NULL_SCF) sca_close_scf(c->scf_handle);
  if (n == 1) {
    // The compare file goes with the last window of its document.
    if (c->db_id->cmp_scf_handle != WED_NULL_SCF) sca_close_scf(c->db_id->cmp_scf_handle);
    wed_b_cmp_delete_cmp(c->db_id);
    wed_b_inst_delete_inst(c->db_id);
  }
  // Frees c, so everything that reads it has to stand above this call.
  wed_c_inst_delete_inst(window);
  // Empties the slot so that later messages to the still existing window don't reach the freed
  // instance.
  SetWindowLongPtr(window, kCtrlIndex, 0);
}

// Runs for activation and deactivation alike: focus is taken only when this window is the one
// activated and lacks it, while pending painting is done in both cases.
void wed_c_sys_activate_inst(HWND window, HWND activated) {
  if (window == activated && GetFocus() != window) SetFocus(window);
  UpdateWindow(window);
}

wed_ctrl_inst* wed_c_inst_create_inst(HWND window, wed_db_id db_id, wed_dsp_inst* dsp_id) {
  auto* c = wed_u_mem_new<wed_ctrl_inst>();
  if (!WED_MUST(c != WED_NULL_INST, kUnit)) return nullptr;
  c->window = window;
  c->db_id = db_id;
  c->dsp_id = dsp_id;
  // A new window starts in the tool currently pressed in the palette, not in a fixed state.
  c->state = wed_c_btn_map_toggled_btn_to_state();
  SetWindowLongPtr(window, kCtrlIndex, reinterpret_cast<std::intptr_t>(c));
  return c;
}

// Frees the instance with its edit box and pending notice, but leaves the window's slot set; the
// caller clears it. Document and display are not touched here.
void wed_c_inst_delete_inst(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (c->edit_hwnd != nullptr) DestroyWindow(c->edit_hwnd);
  if (c->pending_notice != nullptr) {
    // The timer and the notices are stopped before the record they belong to is freed.
    KillTimer(window, WED_CHANGES_TIMER);
    sca_release_notices(window, nullptr);
    ge_free_alloc_ptr(&c->pending_notice);
  }
  wed_u_mem_free(&c);
}

// Null is a normal answer here, for a dead window or one whose slot is still zero. Unlike ctrl_of,
// this lookup doesn't trip a check.
wed_ctrl_inst* wed_c_inst_get_ctrl_id(HWND window) {
  if (window == nullptr || !IsWindow(window)) return nullptr;
  return reinterpret_cast<wed_ctrl_inst*>(GetWindowLongPtr(window, kCtrlIndex));
}

// Returns to the select tool if an edit was open in whatever state, or if the text tool was active
// without one.
void wed_c_inst_cleanup(HWND window) {
  const int state = wed_c_inst_get_state(window);
  const int edited = wed_c_text_end_cleanup(window);
  if (edited || state == WED_TEXT_TOOL_STATE) {
    // Comes before the state is set: the palette call does nothing when the window is already in
    // the requested tool.
    wed_c_btn_change_palette_state(window, WED_SELECT_STATE);
    wed_c_inst_set_state(window, WED_SELECT_STATE);
  }
}

// --- Accessors ------------------------------------------------------------------------------------

std::intptr_t wed_c_inst_get_hrw_id(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->hrw_id : 0;
}
void wed_c_inst_set_hrw_id(HWND window, std::intptr_t hrw_id) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->hrw_id = hrw_id;
}

int wed_c_inst_get_state(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->state : WED_NULL_STATE;
}
void wed_c_inst_set_state(HWND window, int state) {
  wed_ctrl_inst* c = ctrl_of(window);
  // The range is half open: WED_MAX_STATE itself is refused, and a refused value leaves the old
  // state in place.
  if (c != nullptr && WED_MUST((state >= WED_NULL_STATE) && (state < WED_MAX_STATE), kUnit)) c->state = state;
}

sca_handle wed_c_inst_get_scf_handle(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->scf_handle : WED_NULL_SCF;
}
// Replaces the handle without closing the previous one, which stays the caller's concern.
void wed_c_inst_set_scf_handle(HWND window, sca_handle scf_handle) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c != nullptr && WED_MUST(scf_handle != SCA_NULL_ID, kUnit)) c->scf_handle = scf_handle;
}

wed_db_id wed_c_inst_get_db_id(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->db_id : WED_NULL_INST;
}
// Changes only the pointer; use counts and the display's own document id are left as they are.
void wed_c_inst_set_db_id(HWND window, wed_db_id db_id) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c != nullptr && WED_MUST(db_id != WED_NULL_INST, kUnit)) c->db_id = db_id;
}

wed_dsp_inst* wed_c_inst_get_dsp_id(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->dsp_id : nullptr;
}

HWND wed_c_inst_get_edit_hwnd(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->edit_hwnd : nullptr;
}
void wed_c_inst_set_edit_hwnd(HWND window, HWND edit) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->edit_hwnd = edit;
}

int wed_c_inst_get_edit_row(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->edit_row : 0;
}
void wed_c_inst_set_edit_row(HWND window, int row) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->edit_row = row;
}

int wed_c_inst_get_edit_warea(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->edit_warea : 0;
}
void wed_c_inst_set_edit_warea(HWND window, int flag) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->edit_warea = flag;
}

// Writes 0 when the window has no instance, so the caller's variable is set either way.
void wed_c_inst_get_edit_time(HWND window, sca_time* time) {
  const wed_ctrl_inst* c = ctrl_of(window);
  *time = c != nullptr ? c->edit_time : 0;
}
void wed_c_inst_set_edit_time(HWND window, const sca_time* time) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->edit_time = *time;
}
void wed_c_inst_clear_edit_time(HWND window) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->edit_time = 0;
}

int wed_c_inst_get_rt_click_row(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->rt_click_row : 0;
}
void wed_c_inst_set_rt_click_row(HWND window, int row) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->rt_click_row = row;
}

LONG wed_c_inst_get_main_wnd_proc(HWND window) {
  const wed_ctrl_inst* c = ctrl_of(window);
  return c != nullptr ? c->main_wnd_proc : 0;
}
void wed_c_inst_set_main_wnd_proc(HWND window, LONG proc) {
  if (wed_ctrl_inst* c = ctrl_of(window)) c->main_wnd_proc = proc;
}

// No size is passed, so the buffer must hold SCA_MAX_NAME_LENGTH characters and the terminator.
// Without an instance it receives an empty string.
void wed_c_inst_get_orig_edit_name(HWND window, char* name) {
  const wed_ctrl_inst* c = ctrl_of(window);
  std::strcpy(name, c != nullptr ? c->orig_edit_name : "");
}
void wed_c_inst_set_orig_edit_name(HWND window, const char* name) {
  wed_ctrl_inst* c = ctrl_of(window);
  // The null test has to come before strlen. A name of exactly SCA_MAX_NAME_LENGTH characters is
  // accepted; a longer one leaves the stored name unchanged.
  if (c == nullptr || !WED_MUST(name != NULL, kUnit) || !WED_MUST(strlen(name) <= SCA_MAX_NAME_LENGTH, kUnit)) return;
  std::strcpy(c->orig_edit_name, name);
}
