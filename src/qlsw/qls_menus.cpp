// Menu bars: the small menu wrappers, the texts the menus use, the init
// menu, the product menu listing the tools, the assembly of a menu bar from
// the system popups (merged with a tool's own popups of the same names,
// qls_menu_popups.cpp), and the recent-project items.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "qlsw/qls_menu_internal.h"
#include "qlsw/qls_neighbours.h"

namespace {

// Builds the shell's menu bars and keeps the tool list behind the product menu.
// qls_add_system_menu_items is the centre: it fills an empty or partly filled bar popup by popup,
// and the first call also builds the shared sorted_mapp_list, which loads the toolbar buttons as a
// side effect. qls_install_init_menu makes such a bar, hands it to the MDI client and then frees
// the bar it replaced. Insertions made through qls_insert_menu report their own failure, so
// callers only stop and pass the result on.
constexpr msg_id kNoResources = 0x530D0011;  // S/13/17
// The cap applies while scanning in id order, before the sort by name: with twelve tools of one
// type, the ten with the lowest ids are kept.
constexpr int kMaxPerType = 10;
constexpr int kTypeOrder[] = {8, 3, 13, 4, 5, 11, 6, 7, 9, 12};

HMENU init_menu = nullptr;
HMENU dummy_popup_menu = nullptr;
// The extra element holds the ending 0 even when all 25 places are taken.
std::uint16_t sorted_mapp_list[QLS_SORTED_MAPP_LIST_SIZE + 1];
bool sorted_mapp_list_initialized = false;

const char* module_name(std::uint16_t mapp_id) {
  const char* name = qls_get_string(qls_get_mapp_rec_ptr(mapp_id)->attributes.name_string_id);
  return name != nullptr ? name : "";
}

// The tools of one module type, by name.
std::vector<std::uint16_t> tools_of_type(int type) {
  std::vector<std::uint16_t> tools;
  for (std::uint16_t id = 1; id < qls_query_master_app_id() && tools.size() < kMaxPerType; ++id) {
    const mapp_rec* m = qls_get_mapp_rec_ptr(id);
    if (m->attributes.mapp_type == type && m->entry_proc != nullptr) tools.push_back(id);
  }
  // Names that differ only in case compare equal, and the stable sort then leaves those tools in
  // id order.
  std::stable_sort(tools.begin(), tools.end(), [](std::uint16_t a, std::uint16_t b) {
    return strcasecmp(module_name(a), module_name(b)) < 0;
  });
  return tools;
}

// Builds the product menu's list (and, with it, loads the tools' toolbar buttons).
void build_sorted_mapp_list() {
  sorted_mapp_list_initialized = true;
  std::size_t n = 0;
  for (int type : kTypeOrder) {
    for (std::uint16_t id : tools_of_type(type)) {
      // Leaves only the inner loop; n stays at the limit, so later types add nothing either. A
      // tool that finds no place gets no toolbar button.
      if (n == QLS_SORTED_MAPP_LIST_SIZE) break;
      qls_load_app_tools(id);
      sorted_mapp_list[n++] = id;
    }
  }
  sorted_mapp_list[n] = 0;
  // An empty list is built again for the next menu bar, so the standard buttons wait until there
  // is a tool; this way they are not added twice.
  if (n > 0) qls_load_sup_tools();
}

bool add_product_menu(HMENU menu) {
  HMENU product = qls_create_popup_menu();
  if (!qls_insert_menu(menu, 0, MF_POPUP, reinterpret_cast<std::uintptr_t>(product), "&Quellis")) return false;
  for (int i = 0; i < QLS_SORTED_MAPP_LIST_SIZE && sorted_mapp_list[i] != 0; ++i) {
    const std::uint16_t id = sorted_mapp_list[i];
    const char* text = qls_get_string(qls_get_mapp_rec_ptr(id)->attributes.menu_item_string_id);
    // The command carries the module id, not the menu position, so sorting does not affect it:
    // module 7 gets QLS_CMD_FIRST_TOOL + 7.
    if (!qls_insert_menu(product, -1, MF_STRING, QLS_CMD_FIRST_TOOL + id, text != nullptr ? text : "")) return false;
  }
  return true;
}

}  // namespace

// --- Wrappers --------------------------------------------------------------------------------

HMENU qls_create_menu() { return CreateMenu(); }
HMENU qls_create_popup_menu() { return CreatePopupMenu(); }
BOOL qls_destroy_menu(HMENU menu) { return menu != nullptr ? DestroyMenu(menu) : FALSE; }
HMENU qls_get_sub_menu(HMENU menu, int position) { return GetSubMenu(menu, position & 0xFFFF); }

BOOL qls_insert_menu(HMENU menu, int position, UINT flags, std::uintptr_t id_or_popup, const char* text) {
  // A position of -1 becomes the largest UINT, which InsertMenu takes as "append".
  if (InsertMenu(menu, static_cast<UINT>(position), flags | MF_BYPOSITION, id_or_popup, text)) return TRUE;
  qls_error_message(kNoResources);
  return FALSE;
}

BOOL qls_modify_menu(HMENU menu, int position, UINT flags, std::uintptr_t id, const char* text) {
  if (ModifyMenu(menu, static_cast<UINT>(position), flags | MF_BYPOSITION, id, text)) return TRUE;
  qls_error_message(kNoResources);
  return FALSE;
}

HMENU qls_load_menu(HINSTANCE module, const char* name) { return LoadMenu(module, name); }
void qls_set_init_menu(HMENU menu) { init_menu = menu; }
HMENU qls_get_init_menu() { return init_menu; }
void qls_set_dummy_popup_menu(HMENU menu) { dummy_popup_menu = menu; }
HMENU qls_get_dummy_popup_menu() { return dummy_popup_menu; }
const std::uint16_t* qls_get_sorted_mapp_list() { return sorted_mapp_list; }

// --- Texts -----------------------------------------------------------------------------------

char* qls_strip_non_alphas(char* text) {
  if (text == nullptr) return text;
  std::string letters;
  // Reading stops after 1000 characters and the rest is dropped. The result is never longer than
  // the input, so copying it back fits.
  for (std::size_t i = 0; text[i] != '\0' && i < 1000; ++i)
    if (std::isalpha(static_cast<unsigned char>(text[i]))) letters += text[i];
  std::strcpy(text, letters.c_str());
  return text;
}

// A menu shows "&&" as one '&' and takes a single one as a mnemonic mark, so "R&D" must become
// "R&&D". The result has at most 1000 characters, which the recent-project items rely on for their
// buffer.
const char* qls_double_ampersands(const char* text) {
  std::string doubled;
  for (const char* p = text; p != nullptr && *p != '\0' && doubled.size() < 1000; ++p) {
    doubled += *p;
    if (*p == '&' && doubled.size() < 1000) doubled += '&';
  }
  return qls_get_string(qls_get_string_id(doubled.c_str()));
}

// The result lies in a static buffer that the next call overwrites.
const char* qls_get_active_app_name() {
  static char name[256];
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active == nullptr) {
    std::snprintf(name, sizeof name, "%s Manager", "Quellis");
  } else if (const mapp_rec* m = qls_window_to_mapp_rec(active); m != nullptr) {
    const char* text = qls_get_string(m->attributes.name_string_id);
    std::snprintf(name, sizeof name, "%s", text != nullptr ? text : "");
  } else {
    GetWindowText(active, name, sizeof name);
  }
  return name;
}

bool qls_menu_texts_match(const char* a, const char* b) {
  // Stripping works in place, so it is done on copies, cut to 256 characters. Mnemonic marks,
  // digits, spaces and case do not count: "&Save As..." matches "SAVE AS".
  char x[257], y[257];
  std::snprintf(x, sizeof x, "%s", a != nullptr ? a : "");
  std::snprintf(y, sizeof y, "%s", b != nullptr ? b : "");
  return strcasecmp(qls_strip_non_alphas(x), qls_strip_non_alphas(y)) == 0;
}

// --- Menu bars -------------------------------------------------------------------------------

HMENU qls_create_init_menu(int editor_menu) {
  HMENU menu = qls_create_menu();
  qls_set_init_menu(menu);
  qls_add_system_menu_items(menu, nullptr, 0, editor_menu);
  return menu;
}

void qls_install_init_menu() {
  HMENU menu = qls_create_init_menu(0);
  // The message returns the bar that was in use. Position 2 counts the product menu, which is
  // inserted at 0.
  HMENU replaced = reinterpret_cast<HMENU>(qls_send_message(qls_get_client_window(), WM_MDISETMENU,
                                                            reinterpret_cast<WPARAM>(menu),
                                                            reinterpret_cast<LPARAM>(qls_get_sub_menu(menu, 2))));
  qls_draw_menu_bar(qls_get_frame_window());
  // The old bar may be freed only after the swap, and not when it is the one just installed.
  if (replaced != menu) qls_destroy_menu(replaced);
}

int qls_add_system_menu_items(HMENU menu, HMENU* window_menu, int want_window_menu, int editor_menu) {
  qls_hourglass busy;
  bool ok = qls_add_sys_file_menu_items(menu, editor_menu) != 0;
  // Runs even if the File popup failed, because the toolbar buttons depend on it.
  if (!sorted_mapp_list_initialized || sorted_mapp_list[0] == 0) build_sorted_mapp_list();
  ok = ok && add_product_menu(menu);
  if (ok && !editor_menu && qls_active_module_type() != MAPP_TYPE_HIERARCHY_DISPLAY)
    ok = qls_add_sys_assign_menu_items(menu) != 0;
  ok = ok && qls_add_sys_options_menu_items(menu) != 0;
  // Tried even after an earlier failure; without want_window_menu, *window_menu is left untouched.
  if (want_window_menu) {
    HMENU window = qls_add_sys_window_menu_items(menu, editor_menu);
    if (window_menu != nullptr) *window_menu = window;
  }
  ok = ok && qls_add_sys_help_menu_items(menu) != 0;
  return ok ? 1 : 0;
}

void qls_update_project_name_list(HMENU project_popup) {
  // A popup without the project name item is not changed at all.
  if (GetMenuState(project_popup, QLS_CMD_PROJECT_NAME, MF_BYCOMMAND) == UINT(-1)) return;
  for (UINT id = QLS_CMD_FIRST_RECENT; id < QLS_CMD_FIRST_RECENT + QLS_PROJECT_SLOTS; ++id)
    DeleteMenu(project_popup, id, MF_BYCOMMAND);
  const int count = GetMenuItemCount(project_popup);
  // With the recent items gone, a separator at the end is the one an earlier call added; left in
  // place, separators would pile up with each update.
  if (count > 0 && (GetMenuState(project_popup, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
    DeleteMenu(project_popup, static_cast<UINT>(count - 1), MF_BYPOSITION);
  bool any = false;
  for (unsigned slot = 0; slot < 4; ++slot) any = any || qls_get_project_list(slot) != 0;
  if (any && !qls_insert_menu(project_popup, -1, MF_SEPARATOR, 0, nullptr)) return;
  for (unsigned slot = 0; slot < QLS_PROJECT_SLOTS && qls_get_project_list(slot) != 0; ++slot) {
    char text[1100];
    // The digit is the mnemonic: slot 0 with "R&D" gives "&1  R&&D".
    std::snprintf(text, sizeof text, "&%u  %s", slot + 1, qls_double_ampersands(qls_get_string(qls_get_project_list(slot))));
    if (!qls_insert_menu(project_popup, -1, MF_STRING, QLS_CMD_FIRST_RECENT + slot, text)) return;
  }
}
