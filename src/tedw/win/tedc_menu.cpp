// The commands of a text window other than the Edit ones: the file and
// hierarchy commands, Go To, the options (tab stops, text size, font,
// auto-indent, syntax colouring), the menus' state before they open, the
// right-button pop-up and the toolbar's state.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "clpw/clp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "mw/mw_menu.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"
#include "tedw/win/tedc_internal.h"
#include "tedw/win/tedc_more.h"
#include "tlmw/tlm.h"

// Carries out menu, toolbar and pop-up commands on one window and keeps the menus' greyed and
// checked items in step with it. ted_c_proc_other_command picks the action by id and then
// refreshes the toolbar. Font and size choices from menus and toolbar boxes meet in
// ted_c_opt_text_name and ted_c_opt_text_size, which uncheck the old item, set the display, check
// the value read back from it and rebuild the caret. The state updaters rely on the document's
// insert mode, where 0 means a plain caret and 1 or 2 a selection.
#define TED_UNIT "tedcmenu"

namespace {

constexpr std::uint16_t kModule = 32;
constexpr UINT kQlsmCompile = 1048;
constexpr UINT kQlsmTaskRunning = 1053;
constexpr UINT kQlsmConvertAssignments = 1076;
// Shared by all windows, as the toolbar's font box is filled once and a second filling would list
// each font twice.
int cbox_filled = 0;

// An id of 0 becomes a null handle, so hrw_id is tested before this is used.
hdb_hid hid_of(const ted_window_record& r) { return reinterpret_cast<hdb_hid>(r.hrw_id); }

// A null, an empty and a placeholder name all count as no file. The callers that build a path from
// the name test this first, because with_extension uses the name unchecked.
bool untitled(const ted_window_record& r) {
  const char* name = ted_b_get_filename(r.db_id);
  return name == nullptr || name[0] == '\0' || ge_is_untitled_name(name) == 1;
}

// Asks the shell anew at each call, so the answer fits the moment a menu is updated.
bool busy() { return ted_c_send_frame(kQlsmTaskRunning, 1, 0) != 0; }

void enable(HMENU menu, UINT id, bool on) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// Re-sets an item with its own text, checked or not.
void check(HMENU menu, UINT id, bool on) {
  char text[33] = "";
  // ModifyMenu replaces the text along with the state, so the text is fetched first. An item that
  // is absent or has no text is left alone. As the new flags do not include greying, the item also
  // ends up enabled.
  if (GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0) return;
  ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED), id, text);
}

// Null when there is no frame; the option commands then skip the check marks but still change the
// setting.
HMENU frame_menu() { return ted_mdi_frame_window != nullptr ? GetMenu(ted_mdi_frame_window) : nullptr; }

// The target of a default file: the document's name with another extension.
void with_extension(const ted_window_record& r, int type, char* path) {
  // path must hold 1024 bytes.
  ge_strncpy(path, ted_b_get_filename(r.db_id), 1024);
  ge_add_ext(path, ge_get_file_ext(type));
}

void default_file(HWND window, int type, WPARAM kind) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || untitled(*r)) return;
  char path[1024];
  with_extension(*r, type, path);
  // Here 54 is a message number, not the file type of the same value. The user is asked only when
  // the target exists, and any answer but 0 gives up. The path serves just for this question; the
  // shell receives the kind and the hierarchy id.
  if (ted_u_io_file_exist(path) != 0 && ted_u_err_ask_user(54, path) != 0) return;
  ted_c_send_frame(kQlsmCompile, kind, r->hrw_id);
}

void symbol_edit(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  // The menu greys this command for an untitled document, so arriving here with one is reported as
  // an internal error.
  if (untitled(*r)) {
    ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
    return;
  }
  char path[1024];
  with_extension(*r, 54, path);
  // The request and its path live on this stack frame, so they are valid only until the send
  // returns.
  editor_file_request request{0, 0, path};
  ted_c_send_frame(TED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&request));
}

void hierarchy_down(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_point caret{};
  ted_b_get_anchor_point(r->db_id, &caret);
  char text[2049] = "";
  int position = 0;
  // With a caret, the whole line is searched from the caret's place; columns count from 1 and
  // positions from 0, so column 5 gives position 4. With a selection, the selected phrase or line
  // is searched from its start.
  if (ted_b_get_insert_mode(r->db_id) == 0) {
    const char* line = ted_b_get_line(r->db_id, static_cast<std::uint32_t>(caret.line));
    ge_strncpy(text, line != nullptr ? line : "", sizeof text);
    position = caret.col - 1;
  } else {
    ted_b_get_sel_phrase_or_line(r->db_id, text);
  }
  char name[2001] = "";
  const int found = ted_u_util_extract_tdf_name(text, position, name);
  // Results 0 and 3 end with the message, 2 lets the user enter the name in a dialog, and any
  // other result goes on with the name found.
  if (found == 0 || found == 3) {
    ted_u_err_ask_user(29);
    return;
  }
  if (found == 2) {
    if (ted_w_dlg_get_hrky_name(window, name, 129) != 1) return;
  }
  // The extracted name may fill the larger buffer; it is cut to 128 characters, the same limit the
  // dialog gets with its 129 bytes.
  name[128] = '\0';
  if (hrw_down(hid_of(*r), name, 0, name, caret.line, caret.col) == nullptr) ted_u_err_ask_user(29);
}

void tab_stops(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  int tab = ted_d_map_get_tab_space(r->dsp_id);
  if (ted_w_dlg_get_opt_tab_space(window, &tab) == 1) ted_d_map_set_tab_space(r->dsp_id, tab);
}

// Only a focused window without a selection shows a caret. A Windows caret has its size fixed when
// it is created, so after a font change it is destroyed, created and displayed again in that
// order.
void recreate_caret(HWND window, const ted_window_record& r) {
  if (ted_b_get_insert_mode(r.db_id) != 0 || GetFocus() != window) return;
  ted_d_text_destroy_cursor(r.dsp_id);
  ted_d_text_create_cursor(r.dsp_id);
  ted_d_text_display_cursor(r.dsp_id);
}

// Callback handed to ted_d_text_set_font_name. It receives only the display id, so the window is
// looked up from it, and going through ted_c_opt_text_size keeps the size menu's check mark right.
void size_to_ten(ted_dsp_id dsp) {
  HWND window = ted_d_draw_get_hwnd(dsp);
  ted_c_opt_text_size(window, 10);
}

void auto_indent(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const int value = r->auto_indent != 0 ? 0 : 1;
  if (HMENU menu = frame_menu()) check(menu, 0x4702, value == 1);
  ge_put_app_cfg("Text Editor", "TED_AUTO_INDENT", value == 1 ? "on" : "off");
  r->auto_indent = value;
}

void syntax_coloring(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  // The present state is asked of the display, not kept in the window record. The menu's check
  // mark is not touched here; ted_c_text_update_edit_menu sets it.
  const int on = ted_d_draw_syntax_coloring_is_on(r->dsp_id) != 0 ? 0 : 1;
  ge_put_app_cfg("Text Editor", "TED_SYNTAX_COLOR", on == 1 ? "on" : "off");
  ted_d_draw_set_syntax_coloring_flag(r->dsp_id, on);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_ALL);
}

void clipboard_items(const ted_window_record& r, HMENU menu) {
  const int mode = ted_b_get_insert_mode(r.db_id);
  // A mode outside 0 to 2 is reported and leaves the three selection items as they were. Item
  // 0x4104 is still updated, since it depends on the clipboard alone.
  if (mode < 0 || mode > 2) {
    ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
  } else {
    for (UINT id : {0x4102u, 0x4103u, 0x4105u}) enable(menu, id, mode != 0);
  }
  enable(menu, 0x4104, (clp_check_clipboard_status() & 0x10) != 0);
}

void timing_items(const ted_window_record& r, HMENU menu) {
  // The order matters: hrw_id is tested before it is turned into a handle for the tree query.
  if (busy() || r.hrw_id == 0 || hrw_is_in_design_tree(hid_of(r)) != 1) {
    for (UINT id = 0x4501; id <= 0x4505; ++id) enable(menu, id, false);
    return;
  }
  const bool selected = ted_b_get_insert_mode(r.db_id) != 0;
  for (UINT id = 0x4501; id <= 0x4503; ++id) enable(menu, id, selected);
  if (selected) enable(menu, 0x4504, true);
}

void update_font_menus(HWND window, const ted_window_record& r, HMENU bar) {
  // A maximized window's system menu, where the frame shows it, takes the
  // bar's first place; a bar without it keeps Options where it was.
  const bool maximized = (GetWindowLong(window, GWL_STYLE) & WS_MAXIMIZE) != 0;
  HMENU options = GetSubMenu(bar, maximized ? 7 : 6);
  // Positions count from 0. Options is known by its first entry being a submenu; when place 7
  // fails that test, the bar has no system menu in front and place 6 is used.
  if (maximized && (options == nullptr || GetSubMenu(options, 0) == nullptr)) options = GetSubMenu(bar, 6);
  if (options == nullptr) return;
  HMENU names = GetSubMenu(options, 0);
  HMENU sizes = GetSubMenu(options, 1);
  if (names != nullptr) {
    // The menu is filled before the check mark is set, because check needs the item and its text
    // to exist.
    ted_d_text_set_font_name_menu(names);
    check(names, ted_d_text_get_menuid_from_font_name(ted_d_text_get_font_name(r.dsp_id)), true);
  }
  if (sizes != nullptr) {
    ted_d_text_set_font_size_menu(r.dsp_id, sizes);
    const UINT id = ted_c_opt_get_menuid_from_size(ted_d_text_get_font_size(r.dsp_id));
    // An id equal to the base stands for size 0, which has no item to check.
    if (id != TED_FONT_SIZE_MENU_BASE) check(sizes, id, true);
  }
}

}  // namespace

// Size ids are the base plus the size, kept to 16 bits: size 10 is base + 10, and
// ted_c_opt_get_size_from_menuid takes the base off again to give 10.
UINT ted_c_opt_get_menuid_from_size(int size) {
  return static_cast<std::uint16_t>(size + TED_FONT_SIZE_MENU_BASE);
}
int ted_c_opt_get_size_from_menuid(UINT id) {
  return static_cast<std::uint16_t>(id - TED_FONT_SIZE_MENU_BASE);
}

void ted_c_opt_text_size(HWND window, int size) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  HMENU menu = frame_menu();
  const int current = ted_d_text_get_font_size(r->dsp_id);
  if (static_cast<std::uint16_t>(current) == static_cast<std::uint16_t>(size)) return;
  if (menu != nullptr && ted_c_opt_get_menuid_from_size(current) != TED_FONT_SIZE_MENU_BASE)
    check(menu, ted_c_opt_get_menuid_from_size(current), false);
  ted_d_text_set_font_size(r->dsp_id, size);
  // The size is read back because the display may refuse the new one. In that case now equals
  // current, and the item unchecked above is checked again.
  const int now = ted_d_text_get_font_size(r->dsp_id);
  if (menu != nullptr && ted_c_opt_get_menuid_from_size(now) != TED_FONT_SIZE_MENU_BASE)
    check(menu, ted_c_opt_get_menuid_from_size(now), true);
  recreate_caret(window, *r);
}

void ted_c_opt_text_name(HWND window, const char* name) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || name == nullptr) return;
  HMENU menu = frame_menu();
  const char* current = ted_d_text_get_font_name(r->dsp_id);
  if (current != nullptr && std::strcmp(current, name) == 0) return;
  // The old item is unchecked before the font is set, while current still tells the name in force.
  if (menu != nullptr) check(menu, ted_d_text_get_menuid_from_font_name(current), false);
  ted_d_text_set_font_name(r->dsp_id, name, size_to_ten);
  if (menu != nullptr)
    check(menu, ted_d_text_get_menuid_from_font_name(ted_d_text_get_font_name(r->dsp_id)), true);
  recreate_caret(window, *r);
}

// The undo, selection and clipboard buttons follow the same conditions as the items with the same
// ids in ted_c_text_update_edit_menu, so a change to one belongs in the other too.
void ted_c_proc_update_toolbar(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || r->db_id == 0) return;
  const int mode = ted_b_get_insert_mode(r->db_id);
  tlm_api_button_enable(kModule, 0x4101, ted_b_get_command_type(r->db_id) != 0 ? 1 : 0);
  tlm_api_button_enable(kModule, 0x4102, mode == 1 || mode == 2 ? 1 : 0);
  tlm_api_button_enable(kModule, 0x4103, mode == 1 || mode == 2 ? 1 : 0);
  tlm_api_button_enable(kModule, 0x4104, (clp_check_clipboard_status() & 0x10) != 0 ? 1 : 0);
  tlm_api_button_toggle(kModule, 0x4702, r->auto_indent == 1 ? 1 : 0);
  if (cbox_filled == 0) {
    for (int i = 0; i < ted_d_text_get_font_count(); ++i)
      tlm_api_add_cbox_string(kModule, 0x4900, ted_d_text_get_font_table_name(i));
    cbox_filled = 1;
  }
  const char* face = ted_d_text_get_font_name(r->dsp_id);
  tlm_api_set_cbox_default_string(kModule, 0x4900, face != nullptr ? face : "");
  char size[16];
  std::snprintf(size, sizeof size, "%d", ted_d_text_get_font_size(r->dsp_id));
  tlm_api_set_cbox_default_string(kModule, 0x4901, size);
}

void ted_c_proc_change_text_size_typed(HWND window, const char* text) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || text == nullptr) return;
  // A text that is no number is no size the display offers: it says so.
  int size = 0;
  // A leading number is enough: "12pt" reads as 12. Text such as "abc" leaves 0, which is passed
  // on so that the display answers it.
  if (std::sscanf(text, "%d", &size) != 1) size = 0;
  ted_c_opt_text_size(window, size);
  // A size refused leaves the box showing the size in force.
  char shown[16];
  std::snprintf(shown, sizeof shown, "%d", ted_d_text_get_font_size(r->dsp_id));
  // The texts are compared, not the numbers: after "12pt" the box is rewritten as "12", while an
  // accepted "12" is left alone.
  if (std::strcmp(shown, text) != 0) tlm_api_set_cbox_default_string(kModule, 0x4901, shown);
}

void ted_c_text_update_edit_menu(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  HMENU bar = frame_menu();
  if (r == nullptr) return;
  if (bar == nullptr) {
    ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
    return;
  }
  // Undo names the command it would undo.
  char label[64];
  const int undoable = ted_c_text_get_undo_item(ted_b_get_command_type(r->db_id), label);
  // The label is first set greyed, and set again as enabled only when there is a command to undo.
  ModifyMenu(bar, 0x4101, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 0x4101, label);
  if (undoable != 0) ModifyMenu(bar, 0x4101, MF_BYCOMMAND | MF_STRING | MF_ENABLED, 0x4101, label);
  clipboard_items(*r, bar);
  const bool found = ted_b_get_find_str(r->db_id) != nullptr && ted_b_get_find_str(r->db_id)[0] != '\0';
  enable(bar, 0x4404, found);
  enable(bar, 0x4405, found);
  const bool titled = !untitled(*r);
  for (UINT id : {0x4002u, 0x4004u, 0x4005u, 0x4007u}) enable(bar, id, titled);
  // Starts as true, so a window outside the hierarchy has both compile items greyed.
  bool root_untitled = true;
  if (r->hrw_id != 0) {
    char root[1024] = "";
    hrw_get_full_path_name(hrw_get_root_id(hid_of(*r)), root, sizeof root);
    root_untitled = root[0] == '\0' || ge_is_untitled_name(root) == 1;
  }
  // The shell is asked only when the root has a real name.
  const bool compile = !root_untitled && !busy();
  enable(bar, 0x4001, compile);
  enable(bar, 0x4003, compile);
  timing_items(*r, bar);
  // These items are enabled only when the document's root is also the root of the project tree. Of
  // them, 0x5003 has its own case in ted_c_proc_other_command; the others reach ted_c_more_command
  // through the default branch.
  const bool project = r->hrw_id != 0 && hrw_get_root_id(hid_of(*r)) == hrw_get_project_tree_id();
  for (UINT id : {0x5008u, 0x5014u, 0x5007u, 0x5001u, 0x5006u, 0x5005u, 0x5004u, 0x5003u, 0x4410u})
    enable(bar, id, project);
  update_font_menus(window, *r, bar);
  check(bar, 0x4702, r->auto_indent != 0);
  // check also enables the item, which undoes the greying left by a document without a colour
  // scheme.
  if (ted_b_get_color_scheme(r->db_id) != nullptr)
    check(bar, 0x4703, ted_d_draw_syntax_coloring_is_on(r->dsp_id) != 0);
  else
    enable(bar, 0x4703, false);
}

// Builds the whole menu text: type 21 gives "&Undo Cut", a tab and "Ctrl+Z", with result 1. Type 0
// gives the bare "&Undo" form and 0, which keeps the item greyed.
int ted_c_text_get_undo_item(int type, char* label) {
  const char* name = nullptr;
  switch (type) {
    case 0:
      name = "";
      break;
    case 1:
      name = " Undo";
      break;
    case 20:
      name = " Enter";
      break;
    case 21:
      name = " Cut";
      break;
    case 23:
      name = " Paste";
      break;
    case 24:
      name = " Increase Indent";
      break;
    case 25:
      name = " Decrease Indent";
      break;
    case 26:
      name = " Move";
      break;
    case 27:
      name = " Copy";
      break;
    case 28:
      name = " Delete";
      break;
    case 30:
      name = " Replace";
      break;
    default:
      // An unknown type is reported and then treated as 0, so the label is still valid and the
      // item stays greyed.
      ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
      name = "";
      type = 0;
      break;
  }
  std::snprintf(label, 64, "&Undo%s\tCtrl+Z", name);
  return type != 0 ? 1 : 0;
}

void ted_c_text_update_right_button_menu(HWND window, HMENU menu) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  clipboard_items(*r, menu);
  timing_items(*r, menu);
}

void ted_c_proc_right_button_down(HWND window, LPARAM lparam) {
  // The halves are read as signed, so 0xFFFF means -1 and not 65535; mouse coordinates can be
  // negative.
  POINT p{static_cast<std::int16_t>(LOWORD(lparam)), static_cast<std::int16_t>(HIWORD(lparam))};
  ClientToScreen(window, &p);
  // The menu is loaded for each click and its items are set before it is shown. The choice arrives
  // at the window as a WM_COMMAND message, so the menu can be destroyed once tracking returns, and
  // the popup goes with it.
  HMENU loaded = LoadMenu(ted_current_instance, "ted_right_button_menu");
  if (loaded == nullptr) return;
  HMENU popup = GetSubMenu(loaded, 0);
  if (popup != nullptr) {
    ted_c_text_update_right_button_menu(window, popup);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
  }
  DestroyMenu(loaded);
}

// The commands other than the Edit ones; 1 when the id was one of them.
int ted_c_proc_other_command(HWND window, UINT id) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  switch (id) {
    case 0x4001:
      default_file(window, 54, 2);
      break;
    case 0x4002:
      symbol_edit(window);
      break;
    case 0x4003:
      default_file(window, 46, 1);
      break;
    // A window without a file has no place in the hierarchy.
    case 0x4004:
      if (r->hrw_id != 0) hrw_up(hid_of(*r));
      break;
    case 0x4005:
      if (r->hrw_id != 0) hierarchy_down(window);
      break;
    case 0x4006:
      hrw_cmd_project_top();
      break;
    case 0x4007:
      if (r->hrw_id != 0) hrw_top(hid_of(*r));
      break;
    case 0x4008:
      ted_c_file_print(window);
      break;
    case 0x4009:
      prt_setup_printer(window);
      break;
    case 0x4010:
      ted_c_file_no_dlg_print(window);
      break;
    case 0x4401:
      ted_c_view_goto(window, 1);
      break;
    case 0x4451:
      // Sent as a typed character, so the page break takes the same path as one from the keyboard.
      SendMessage(window, WM_CHAR, TED_PAGE_BREAK, 0);
      break;
    case 0x4701:
      tab_stops(window);
      break;
    case 0x4702:
      auto_indent(window);
      break;
    case 0x4703:
      syntax_coloring(window);
      break;
    case 0x4900: {
      char text[33] = "";
      tlm_api_get_cbox_default_string(kModule, 0x4900, text);
      ted_c_opt_text_name(window, text);
      break;
    }
    case 0x4901: {
      char text[33] = "";
      tlm_api_get_cbox_default_string(kModule, 0x4901, text);
      ted_c_proc_change_text_size_typed(window, text);
      return 1;  // the size box is not refreshed after its own change
    }
    case 0x5003:
      ted_c_send_frame(kQlsmConvertAssignments, 0, 0);
      break;
    default:
      // Ids without a case are tried as a font name, then as a size, and then by
      // ted_c_more_command. A font id with no name does nothing, since ted_c_opt_text_name ignores
      // null. An id nobody takes is reported, and 0 is returned without refreshing the toolbar.
      if (id >= 0x4800 && id <= 0x4819) {
        ted_c_opt_text_name(window, ted_d_text_get_font_name_from_menuid(id));
      } else if (id > 0x4600 && id <= 0x4660) {
        ted_c_opt_text_size(window, ted_c_opt_get_size_from_menuid(id));
      } else if (ted_c_more_command(window, id) == 0) {
        ted_u_err_must(0, TED_MUST_GENERAL, TED_UNIT, __LINE__);
        return 0;
      }
      break;
  }
  // Refreshed after the command, since it may have changed the font, the size or auto-indent that
  // the toolbar shows.
  ted_c_proc_update_toolbar(window);
  return 1;
}
