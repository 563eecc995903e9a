// Stand-ins of the shell for the help module (hlp), which is not built yet
// (weak definitions: its own replace them; this file goes when it lands).

#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "qlsw/qls_neighbours.h"
#include "qlsw/qls_unbuilt_modules.h"

// Help: no help mode, no viewer; a help request says so.
__attribute__((weak)) void hlp_init(HWND, const char*) {}
__attribute__((weak)) void hlp_clean_up() {}
__attribute__((weak)) int hlp_process_window_message(LRESULT*, HWND, UINT, WPARAM, LPARAM) { return 0; }
__attribute__((weak)) int hlp_process_mdi_client_message(LRESULT*, HWND, UINT, WPARAM, LPARAM) { return 0; }
__attribute__((weak)) int hlp_translate_message(MSG*) { return 0; }
__attribute__((weak)) int hlp_get_in_help_mode() { return 0; }
__attribute__((weak)) void hlp_toggle_help_mode() { qls_not_available("Help"); }
__attribute__((weak)) void hlp_display_prefixed_help_topic(const char*) { qls_not_available("Help"); }
__attribute__((weak)) void hlp_display_index() { qls_not_available("Help"); }
__attribute__((weak)) void hlp_search_help_topic() { qls_not_available("Help"); }
__attribute__((weak)) void hlp_display_help_on_help() { qls_not_available("Help"); }
__attribute__((weak)) void hlp_process_show_help_message(int, char* topic) {
  ge_free_alloc_ptr(&topic);
  qls_not_available("Help");
}
__attribute__((weak)) void hlp_process_select_help_message(int, char* topic, char* buffer, int size) {
  ge_strncpy(buffer, topic, size);
  ge_free_alloc_ptr(&topic);
}
__attribute__((weak)) void hlp_process_init_help_message() {}
__attribute__((weak)) void hlp_process_stop_timer_message() {}
