// The operations through which the shell and the tools drive the toolbar,
// the tool palette and the status bar.  Each forwards to the part of the
// manager that does the work.

#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

// Serves the open and close calls of the three bars. A null handle is skipped, so a bar whose
// window was not created can still be opened or closed without effect.
void show(HWND window, int how) {
  if (window != nullptr) ShowWindow(window, how);
}

}  // namespace

HWND tlm_api_create_toolbar(HWND frame) { return tlm_c_proc_create_toolbar(frame); }
void tlm_api_open_toolbar(HWND toolbar) { show(toolbar, SW_SHOW); }
void tlm_api_close_toolbar(HWND toolbar) { show(toolbar, SW_HIDE); }
void tlm_api_set_toolbar() { tlm_d_dsp_set_toolbar(); }
// The same painter serves the palette in tlm_api_draw_tool_palette; the window passed is what
// tells the two bars apart.
void tlm_api_draw_toolbar(HWND toolbar) { tlm_d_draw_paint(toolbar, 0); }

void tlm_api_load_tools(std::uint16_t module_id, const char* prefix, const tlm_tool_desc* toolbar,
                        const tlm_tool_desc* palette, const tlm_cbox_desc* cboxes,
                        const tlm_cbox_desc* bitmap_cboxes) {
  tlm_b_db_load(module_id, prefix, toolbar, palette, cboxes, bitmap_cboxes);
}

// The button is filed under tlm_sup_mod_id, so tlm_qls_init must have asked the shell for its id
// first. The kind is fixed to a toolbar button; palette tools go in through tlm_api_load_tools.
void tlm_api_add_sup_button(const tlm_tool_desc* desc, int enabled) {
  tlm_b_db_add_button(tlm_sup_mod_id, TLM_TOOLBAR_BUTTON, desc, enabled);
}

void tlm_api_button_enable(std::uint16_t module_id, int button_id, int enabled) {
  tlm_c_proc_button_enabled(module_id, button_id, enabled);
}
void tlm_api_button_toggle(std::uint16_t module_id, int button_id, int pressed) {
  tlm_c_proc_button_toggled(module_id, button_id, pressed);
}
void tlm_api_button_show(std::uint16_t module_id, int button_id, int shown) {
  tlm_c_proc_button_show(module_id, button_id, shown);
}
int tlm_api_is_button_toggled(std::uint16_t module_id, int button_id) {
  return tlm_c_proc_is_button_pressed(module_id, button_id);
}
// Database entries count from 1 and 0 stands for an unknown module, so any nonzero entry becomes
// 1. The combo-box lookups use the same mapping but report code 12 on 0.
int tlm_api_is_module_loaded(std::uint16_t module_id) { return tlm_b_map_mod_id_to_db_id(module_id) != 0 ? 1 : 0; }

HWND tlm_api_create_tool_palette(HWND frame) { return tlm_c_pal_create_palette(frame); }
void tlm_api_open_tool_palette(HWND palette) { show(palette, SW_SHOW); }
void tlm_api_close_tool_palette(HWND palette) { show(palette, SW_HIDE); }
void tlm_api_set_tool_palette() { tlm_d_pal_set_palette(); }
void tlm_api_draw_tool_palette(HWND palette) { tlm_d_draw_paint(palette, 0); }

HWND tlm_api_create_status_bar(HWND frame) { return tlm_c_stat_create_status_bar(frame); }
void tlm_api_open_status_bar(HWND status_bar) { show(status_bar, SW_SHOW); }
void tlm_api_close_status_bar(HWND status_bar) { show(status_bar, SW_HIDE); }
// Takes no window: the text goes to the manager's own status bar, tlm_status_hwnd. The result,
// whether the shown key changed, is dropped.
void tlm_api_update_status_bar(const char* key) {
  tlm_c_stat_update_status_bar(tlm_status_hwnd, tlm_status_file_exist, key, 0);
}
void tlm_api_draw_status_bar(HWND) {}

// Gives 0 for an unknown module or box, and also when the box already holds the text in any mix of
// upper and lower case.
int tlm_api_add_cbox_string(std::uint16_t module_id, int user_id, const char* text) {
  return tlm_c_proc_add_cbox_string(module_id, user_id, text);
}
int tlm_api_delete_cbox_string(std::uint16_t module_id, int user_id, const char* text) {
  return tlm_c_proc_delete_cbox_string(module_id, user_id, text);
}
int tlm_api_clear_cbox(std::uint16_t module_id, int user_id) { return tlm_c_proc_clear_cbox(module_id, user_id); }
// A result of 0 does not mean the text was lost: for a box without a window the default is still
// stored in its record.
int tlm_api_set_cbox_default_string(std::uint16_t module_id, int user_id, const char* text) {
  return tlm_c_proc_cbox_set_default_string(module_id, user_id, text);
}
// Reads the record and not the window. The buffer is left untouched when the module or box is
// unknown, so callers should set it beforehand.
void tlm_api_get_cbox_default_string(std::uint16_t module_id, int user_id, char* buffer) {
  tlm_b_cbox_get_default_string(module_id, user_id, buffer);
}
// The handle itself is stored, not a copy of the picture, so the module must keep the bitmap alive
// while the box lists it.
int tlm_api_add_cbox_bitmap(std::uint16_t module_id, int user_id, HBITMAP bitmap) {
  return tlm_c_proc_add_cbox_bmap(module_id, user_id, bitmap);
}
// An unknown module or box gives 0 as well.
int tlm_api_set_cbox_default_bitmap(std::uint16_t module_id, int user_id, HBITMAP bitmap) {
  return tlm_c_proc_cbox_set_default_bmap(module_id, user_id, bitmap);
}
HBITMAP tlm_api_get_cbox_default_bitmap(std::uint16_t module_id, int user_id) {
  return tlm_c_proc_cbox_get_default_bmap(module_id, user_id);
}
void tlm_api_cbox_enable(std::uint16_t module_id, int user_id, int enabled) {
  tlm_c_proc_cbox_enabled(module_id, user_id, enabled);
}
