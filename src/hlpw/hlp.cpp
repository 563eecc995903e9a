// Context help: the viewer connection, help mode in the message loop, F1 in
// dialogs and menus through the message-filter hook, and menu-path keywords.

#include "hlpw/hlp.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "mw/mw_help.h"
#include "mw/mw_menu.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"

namespace {

// Connects the program to the Windows help viewer and decides which topic a click, command, menu
// selection or F1 stands for. In help mode the message filters take the user's input, leave the
// mode and turn the input into a keyword. F1 in a dialog or menu arrives through the
// message-filter hook and is posted to the main window as a QLSM_HELP message carrying an
// allocated keyword. Keywords are normalised in one place and go to the viewer through win_help,
// which ends help mode first and reports a refusal. The window handles, help file paths and
// help-mode flag are shared file-level state, so hlp_init must have set the paths before a topic
// is shown.
constexpr UINT QLSM_HELP = 1032;
constexpr UINT QLSM_GET_ACTIVE_PREFIX = 1044;
// Must agree with the string table below: 0x53 is 'S', 0x27 is module 39, and 2 is the entry
// holding the refusal text.
constexpr msg_id kViewerRefused = 0x53270002;  // S/39/2
constexpr int kKeywordSize = 100;
constexpr UINT kRetryMs = 2000;
constexpr int kMaxAttempts = 30;
constexpr char kTable = 'L';

BOOL window_layer_viewer(HWND owner, const char* file, UINT command, std::uintptr_t data) {
  return WinHelp(owner, file, command, data);
}
// Viewer requests go through this pointer, so hlp_set_viewer_call can put another function in
// place of WinHelp.
hlp_viewer_call viewer_call = window_layer_viewer;

HWND hlp_main_program_window = nullptr;
HWND hlp_mdi_frame_window = nullptr;
HINSTANCE hlp_module_handle = nullptr;
std::string hlp_quellis_hlp_path;
std::string hlp_readme_hlp_path;
int hlp_in_help_mode = 0;
int hlp_debug = 0;
// While nonzero, F1 in a dialog only beeps. win_help sets it around its own refusal box, so that
// F1 there does not ask the refusing viewer again.
int hlp_disable_message_box_help = 0;
// Only the pointer is held, not a copy, so the text must stay valid until another value is set.
// Null means the dialog's title decides.
const char* hlp_msg_name_for_dialog_box = nullptr;
// Set only when try_to_start_help itself got the viewer going; hlp_clean_up then closes the viewer
// window too.
int hlp_close_help_on_clean_up = 0;
int hlp_number_of_attempts = 0;
UINT hlp_timer_id = 0;
HHOOK hlp_old_message_filter = nullptr;
// The last menu selection is kept because F1 in a menu arrives as a plain key message that does
// not say which item is highlighted.
WPARAM hlp_wm_menu_select_wParam = 0;
LPARAM hlp_wm_menu_select_lParam = 0;

// qls-string-table: module=39
const MwStringEntry kHlpStrings[] = {
    {0, "Help"},
    {1, "HLP"},
    {2, "\1SHLP2\2The help viewer could not show the help you asked for"},
};

// Called from both hlp_qls_init and win_help, since a refusal can need its text before the module
// was initialised; the flag makes later calls do nothing.
void register_strings() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("hlp"), kHlpStrings);
}

bool iequal(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
bool istarts(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The active tool's three-letter prefix, asked of the frame.
std::string active_prefix() {
  // SendMessage returns only after the frame has answered, so a stack buffer will do. Without a
  // frame, or with no answer, the prefix is empty.
  char prefix[8] = "";
  if (hlp_mdi_frame_window != nullptr)
    SendMessage(hlp_mdi_frame_window, QLSM_GET_ACTIVE_PREFIX, 0, reinterpret_cast<LPARAM>(prefix));
  // Cuts the answer to three letters, the length the keyword tables are built on.
  prefix[3] = '\0';
  return prefix;
}

// The prefix "SED" counts as "GED" for the keywords of windows and system
// commands: the symbol editor shares the graphic editor's topics.
std::string window_prefix() {
  std::string p = active_prefix();
  if (iequal(p.c_str(), "SED")) p = "GED";
  return p;
}

// The keyword is copied to the heap because the message is handled after this function has
// returned. A successful post hands the copy to the receiver, which frees it through
// hlp_process_show_help_message or hlp_process_select_help_message; codes sent with an empty
// keyword carry a one-byte copy as well. A failed post frees it here, and a failed allocation
// posts nothing.
void post_help_message(int code, const std::string& keyword) {
  char* copy = static_cast<char*>(ge_alloc(keyword.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, keyword.c_str(), keyword.size() + 1);
  if (!PostMessage(hlp_main_program_window, QLSM_HELP, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(copy)))
    ge_free_alloc_ptr(&copy);
}

// Returns 1 when the viewer took the request. Help mode ends before the call, so it is off even if
// the viewer refuses.
int win_help(HWND window, const char* file, UINT command, std::uintptr_t data) {
  hlp_cancel_help_mode();
  if (viewer_call(window, file, command, data)) return 1;
  // A refused HELP_QUIT stays silent, because hlp_clean_up sends it at shutdown, when no topic was
  // asked for.
  if (command != HELP_QUIT) {
    hlp_disable_message_box_help = 1;
    register_strings();
    msg_msg(0, kViewerRefused);
    hlp_disable_message_box_help = 0;
  }
  return 0;
}

// Moving the pointer to where it already is makes Windows ask for the cursor again, so the help
// cursor appears or goes without the user moving the mouse.
void refresh_cursor() {
  POINT at{};
  if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}

HCURSOR help_cursor() {
  HCURSOR cursor = hlp_module_handle != nullptr ? LoadCursor(hlp_module_handle, "hlparrow") : nullptr;
  return cursor != nullptr ? cursor : LoadCursor(nullptr, IDC_ARROW);
}

// --- Starting the viewer ------------------------------------------------------------------------

bool try_to_start_help();

void CALLBACK timer_function(HWND, UINT, UINT, DWORD) { try_to_start_help(); }

void stop_trying() { post_help_message(8, ""); }

// Returns true when trying is over, whether the viewer runs or the attempts are used up, and false
// when another timer tick should try again.
bool try_to_start_help() {
  // A viewer that was already running ends the attempts without setting the close flag, so
  // hlp_clean_up does not send it WM_CLOSE.
  if (hlp_close_help_on_clean_up || FindWindow("ms_winhelp", nullptr) != nullptr) {
    stop_trying();
    return true;
  }
  if (viewer_call(hlp_main_program_window, hlp_quellis_hlp_path.c_str(), HELP_CONTENTS, 0)) {
    hlp_close_help_on_clean_up = 1;
    stop_trying();
    return true;
  }
  // The count rises after each refusal and must exceed 30, so the 31st refusal ends it: one try at
  // the start and 30 ticks of 2 seconds, about a minute.
  if (++hlp_number_of_attempts > kMaxAttempts) {
    stop_trying();
    return true;
  }
  return false;
}

// --- Menu paths ----------------------------------------------------------------------------------

struct MenuLevel {
  HMENU menu;
  int position;
};

// Depth first through the bar for the item id (or the popup); the levels
// from the bar down.
bool find_in_menu(HMENU menu, UINT id, HMENU popup, std::vector<MenuLevel>& path) {
  // GetMenuItemCount gives -1 for an invalid menu, so the loop then does not run.
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    path.push_back({menu, i});
    if (sub != nullptr) {
      // A popup search compares handles and ignores the id; an id search looks only at items
      // without a submenu. On success the path keeps its entries, on failure each one is popped,
      // so the path is left as it came in.
      if (popup != nullptr && sub == popup) return true;
      if (find_in_menu(sub, id, popup, path)) return true;
    } else if (popup == nullptr && GetMenuItemID(menu, i) == id) {
      return true;
    }
    path.pop_back();
  }
  return false;
}

// Joins the prefix and the menu texts with blanks, after a few rewrites for menus whose entries
// vary. Levels beyond the fifth are left out.
std::string keyword_of_path(const std::vector<MenuLevel>& path, const std::string& prefix) {
  std::vector<std::string> levels;
  for (const MenuLevel& level : path) {
    if (levels.size() == 5) break;
    char text[kKeywordSize + 1] = "";
    GetMenuString(level.menu, static_cast<UINT>(level.position), text, sizeof text, MF_BYPOSITION);
    levels.push_back(hlp_unformat_menu_string(text));
  }
  if (levels.empty()) return {};
  std::size_t used = levels.size();
  // Entries under Edit, Rotate lose their last character; the check for empty text keeps pop_back
  // valid.
  if (levels.size() >= 3 && iequal(levels[0].c_str(), "Edit") && iequal(levels[1].c_str(), "Rotate") &&
      !levels[2].empty())
    levels[2].pop_back();
  // The choices below these three submenus share one topic: Options, Font and a font name under
  // the prefix GED give "GED Options Font".
  if (levels.size() >= 2 && iequal(levels[0].c_str(), "Options") &&
      (iequal(levels[1].c_str(), "Text Size") || iequal(levels[1].c_str(), "Font") ||
       iequal(levels[1].c_str(), "Line Style")))
    used = 2;
  // The numbered entry of the Window menu gets its own name, because hlp_unformat_menu_string
  // gives the same text for numbered entries in every menu.
  if (levels.size() >= 2 && iequal(levels[0].c_str(), "Window") && iequal(levels[1].c_str(), "<numbered projects>"))
    levels[1] = "<numbered window>";
  // A bar entry without text gives "Document Control", and the levels below it are dropped.
  if (levels[0].empty()) {
    levels[0] = "Document Control";
    used = 1;
  }
  std::string keyword = prefix;
  for (std::size_t i = 0; i < used; ++i) keyword += " " + levels[i];
  if (keyword.size() > 99) keyword.resize(99);
  return keyword;
}

// A menu with an item whose text contains "Nex" is a document window's
// system menu (its Next command).
bool has_next_command(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[kKeywordSize + 1] = "";
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (std::strstr(text, "Nex") != nullptr) return true;
  }
  return false;
}

HMENU frame_menu() { return hlp_mdi_frame_window != nullptr ? GetMenu(hlp_mdi_frame_window) : nullptr; }

// Help for a command in help mode.
void help_for_command(HWND window, UINT id) {
  // These two ids end help mode and show no topic.
  if (id == 0x3000 || id == 0x3001) {
    hlp_cancel_help_mode();
    return;
  }
  const std::string keyword = hlp_get_path_of_menu_item(frame_menu(), active_prefix().c_str(), id);
  if (!keyword.empty()) {
    hlp_look_up_alternate_keyword(keyword.c_str());
  } else {
    // A command that is not in the menu bar has no menu path, so the window that got it is asked
    // for help on the id, with code 1.
    hlp_cancel_help_mode();
    SendMessage(window, QLSM_HELP, 1, static_cast<LPARAM>(id));
  }
}

// --- F1 in dialogs ---------------------------------------------------------------------------------

bool is_control_class(HWND window) {
  char name[64] = "";
  GetClassName(window, name, sizeof name);
  for (const char* c : {"BUTTON", "COMBOBOX", "COMBOLBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR", "STATIC"})
    if (iequal(name, c)) return true;
  return false;
}

// F1 in a dialog box: its keyword, its message's help, or the prefix and
// the dialog's title.  False when nothing could be shown (a beep).
bool dialog_help(HWND window) {
  // A keyword set for the dialog goes out with code 9, which looks it up as it stands. A title
  // goes out with code 3, which puts the active tool's prefix in front.
  if (hlp_msg_name_for_dialog_box != nullptr) {
    post_help_message(9, hlp_msg_name_for_dialog_box);
    return true;
  }
  if (window == nullptr || window == hlp_main_program_window) return false;
  while (is_control_class(window) && GetParent(window) != nullptr) window = GetParent(window);
  // By now the window is the nearest parent that is not a plain control, since F1 arrives for the
  // control with the focus and its own text is no topic.
  char title[100] = "";
  GetWindowText(window, title, sizeof title);
  if (title[0] == '\0') return false;
  if (std::strncmp(title, "Quellis", 7) == 0) {
    msg_display_help_for_msg_box();
  } else {
    post_help_message(3, title);
  }
  return true;
}

void process_help_in_dialog(HWND window) {
  if (hlp_disable_message_box_help || !dialog_help(window)) MessageBeep(0);
}

// Installs a copy of the general library's window calls with only the dialog help entry replaced.
// The copy is static because its address is handed over. The comparison with it makes a second
// call harmless, and with no calls installed nothing is changed.
void route_dialog_help() {
  static GeWindowCalls calls;
  const GeWindowCalls* installed = ge_get_window_calls();
  if (installed == nullptr || installed == &calls) return;
  calls = *installed;
  calls.ProcessHelpInDialog = process_help_in_dialog;
  ge_set_window_calls(&calls);
}

void show_status(const std::string& keyword) {
  const GeWindowCalls* calls = ge_get_window_calls();
  if (calls != nullptr && calls->UpdateStatusBar != nullptr) calls->UpdateStatusBar(keyword.c_str());
}

// A menu selection: kept for F1 in the menu, its keyword in the status bar.
void note_menu_select(WPARAM wparam, LPARAM lparam) {
  // Windows reports a closed menu with flags 0xFFFF and a null menu handle. This is stored too, so
  // a later F1 finds no keyword and beeps instead of using a stale item.
  const bool closing = HIWORD(wparam) == 0xFFFF && lparam == 0;
  if (!closing && (wparam == 0 || lparam == 0)) return;
  hlp_wm_menu_select_wParam = wparam;
  hlp_wm_menu_select_lParam = lparam;
  // The closing flags 0xFFFF also contain the separator bit, hence the exclusion.
  const bool separator = (HIWORD(wparam) & MF_SEPARATOR) != 0 && !closing;
  show_status(separator ? std::string() : hlp_get_wm_menu_select_text(wparam, lparam));
}

// Drawing goes on in help mode; the background's erase is part of it (the
// MDI client's empty area, uncovered by a menu or window that went, would
// otherwise keep what lay over it).
bool is_paint(UINT m) {
  return m == WM_PAINT || m == WM_ERASEBKGND || m == WM_PAINTICON || m == WM_NCPAINT || m == WM_PAINTCLIPBOARD;
}

}  // namespace

// --- Module --------------------------------------------------------------------------------------

int hlp_DllEntry() { return 1; }

int hlp_qls_attributes(mapp_attrib_rec* record) {
  // The module number 39 is also the one in kViewerRefused and in the string table.
  ge_fill_library_attributes(record, 39, 0x8000, 0x8000, "HLP");
  return 1;
}

int hlp_qls_init(HWND frame, HWND, HINSTANCE instance) {
  register_strings();
  hlp_mdi_frame_window = frame;
  hlp_module_handle = instance;
  const char* debug = ge_get_cfg("debug_help");
  hlp_debug = debug != nullptr && iequal(debug, "on") ? 1 : 0;
  hlp_disable_message_box_help = 0;
  route_dialog_help();
  return 1;
}

int hlp_qls_debug() {
  hlp_debug = !hlp_debug;
  return 1;
}

// --- The viewer ------------------------------------------------------------------------------------

void hlp_init(HWND frame, const char* help_file) {
  hlp_main_program_window = frame;
  if (hlp_mdi_frame_window == nullptr) hlp_mdi_frame_window = frame;
  char path[1025] = "";
  ge_strncpy(path, help_file != nullptr ? help_file : "", sizeof path);
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "", ext[GE_EXT_SIZE] = "";
  // The base name is dropped and only the place and extension are kept: "C:\QLS\APP.HLP" gives
  // "C:\QLS\quellis.HLP" and "C:\QLS\readme.HLP".
  ge_splitpath(path, drive, dir, nullptr, ext);
  hlp_quellis_hlp_path = std::string(drive) + dir + "quellis" + ext;
  hlp_readme_hlp_path = std::string(drive) + dir + "readme" + ext;
  post_help_message(7, "");
}

const char* hlp_get_main_help_path() { return hlp_quellis_hlp_path.c_str(); }

// Null puts WinHelp back. The previous function is returned so that a caller can restore it.
hlp_viewer_call hlp_set_viewer_call(hlp_viewer_call call) {
  const hlp_viewer_call previous = viewer_call;
  viewer_call = call != nullptr ? call : window_layer_viewer;
  return previous;
}

// Skips the four size bytes and the table letter of the block that hlp_look_up_alternate_keyword
// builds; the two must change together.
const char* hlp_multikey_keyword(std::uintptr_t data) {
  return data != 0 ? reinterpret_cast<const char*>(data) + 5 : "";
}

int hlp_process_init_help_message() {
  hlp_old_message_filter = SetWindowsHookEx(WH_MSGFILTER, hlp_filter_function, nullptr, 0);
  const DWORD version = GetVersion();
  const unsigned major = version & 0xFF;
  const unsigned minor = (version >> 8) & 0xFF;
  // GetVersion holds the major version in the low byte and the minor in the next. Windows 3.0
  // starts the viewer early, while 3.10 has minor 10 and skips this. The timer is set only if the
  // first try did not settle the matter.
  if (major <= 3 && minor < 10 && !try_to_start_help()) hlp_timer_id = SetTimer(nullptr, 0, kRetryMs, timer_function);
  return hlp_old_message_filter != nullptr ? 1 : 0;
}

int hlp_process_stop_timer_message() {
  if (hlp_timer_id != 0) KillTimer(nullptr, hlp_timer_id);
  hlp_timer_id = 0;
  return 1;
}

void hlp_clean_up() {
  // The quit request goes out while the window handle and hook are still in place; the hook and
  // timer are released last, and both are cleared so that a second call does not release them
  // again.
  win_help(hlp_main_program_window, nullptr, HELP_QUIT, 0);
  if (hlp_close_help_on_clean_up) {
    if (HWND viewer = FindWindow("ms_winhelp", nullptr)) SendMessage(viewer, WM_CLOSE, 0, 0);
  }
  if (hlp_old_message_filter != nullptr) UnhookWindowsHookEx(hlp_old_message_filter);
  hlp_old_message_filter = nullptr;
  hlp_process_stop_timer_message();
}

// --- Showing topics ---------------------------------------------------------------------------------

std::string hlp_lookup_keyword(const char* keyword) {
  char copy[kKeywordSize + 1] = "";
  ge_strncpy(copy, keyword != nullptr ? keyword : "", sizeof copy);
  std::string k = copy;
  while (!k.empty() && k.back() == ' ') k.pop_back();
  // Symbol editor keywords use the graphic editor's topics except for the six listed: "SED Edit
  // Copy" becomes "GED Edit Copy", while "SED Print" stays.
  if (istarts(k, "SED ")) {
    bool own = false;
    for (const char* t : {"SED File Print...", "SED Print", "SED Utilities Find Text...", "SED Find Text",
                          "SED Utilities Search & Replace...", "SED Search & Replace"})
      own = own || iequal(k.c_str(), t);
    if (!own) k[0] = 'G';
  }
  if (k == ";") k = ":";
  return k;
}

// Returns the keyword after normalisation, which may differ from the one passed in, or an empty
// string when the debug box was cancelled and no topic was requested.
std::string hlp_look_up_alternate_keyword(const char* keyword) {
  std::string k = hlp_lookup_keyword(keyword);
  if (hlp_debug) {
    char text[1400] = "";
    std::snprintf(text, sizeof text, "File = %s\nTable = '%c'\nKeyword = \"%s\"", hlp_quellis_hlp_path.c_str(),
                  kTable, k.c_str());
    if (MessageBox(hlp_main_program_window, text, "Debug:  Help Module", MB_OKCANCEL) == IDCANCEL) return {};
  }
  // MULTIKEYHELP: its size, the table letter and the keyword.
  std::vector<char> block(k.size() + 8, '\0');
  // For a 9-character keyword the block has 17 bytes: 4 for the size, 1 for the table letter, 10
  // for the text with its NUL, and 2 zero bytes to spare. It lives only until this function
  // returns.
  const auto size = static_cast<std::uint32_t>(block.size());
  std::memcpy(block.data(), &size, sizeof size);
  block[4] = kTable;
  std::memcpy(block.data() + 5, k.c_str(), k.size() + 1);
  win_help(hlp_main_program_window, hlp_quellis_hlp_path.c_str(), HELP_MULTIKEY,
           reinterpret_cast<std::uintptr_t>(block.data()));
  return k;
}

void hlp_display_help_topic(const char* keyword) {
  if (keyword != nullptr && iequal(keyword, "readme")) {
    win_help(hlp_main_program_window, hlp_readme_hlp_path.c_str(), HELP_CONTENTS, 0);
    return;
  }
  hlp_look_up_alternate_keyword(keyword);
}

void hlp_display_prefixed_help_topic(const char* keyword) {
  std::string k = active_prefix() + " " + (keyword != nullptr ? keyword : "");
  if (k.size() > kKeywordSize) k.resize(kKeywordSize);
  hlp_look_up_alternate_keyword(k.c_str());
}

void hlp_display_help_on_help() { win_help(hlp_main_program_window, nullptr, HELP_HELPONHELP, 0); }

void hlp_search_help_topic() {
  win_help(hlp_main_program_window, hlp_quellis_hlp_path.c_str(), HELP_PARTIALKEY,
           reinterpret_cast<std::uintptr_t>(""));
}

void hlp_display_index() { win_help(hlp_main_program_window, hlp_quellis_hlp_path.c_str(), HELP_CONTENTS, 0); }

// Code 3 adds the prefix, codes 4 and 9 use the keyword as it is, and other codes show nothing.
// The keyword is freed in every case, so it must come from the general library's allocator and not
// be used afterwards.
void hlp_process_show_help_message(int code, char* keyword) {
  if (code == 3) hlp_display_prefixed_help_topic(keyword);
  else if (code == 4 || code == 9) hlp_display_help_topic(keyword);
  ge_free_alloc_ptr(&keyword);
}

// Code 5 hands the keyword back in the caller's buffer instead of showing a topic; the keyword is
// freed here whatever the code.
void hlp_process_select_help_message(int code, char* keyword, char* buffer, int size) {
  if (code == 5 && buffer != nullptr && size > 0) ge_strncpy(buffer, keyword != nullptr ? keyword : "", size);
  ge_free_alloc_ptr(&keyword);
}

// --- Help mode -----------------------------------------------------------------------------------------

int hlp_get_in_help_mode() { return hlp_in_help_mode; }

// The frame is told with code 10 on each call, even when the mode did not change.
void hlp_set_in_help_mode(int on) {
  hlp_in_help_mode = on ? 1 : 0;
  if (hlp_mdi_frame_window != nullptr) SendMessage(hlp_mdi_frame_window, QLSM_HELP, 10, 0);
}

void hlp_toggle_help_mode() {
  hlp_set_in_help_mode(!hlp_in_help_mode);
  refresh_cursor();
}

// Does nothing outside help mode, so callers may cancel again on the same path without sending the
// frame another notice.
void hlp_cancel_help_mode() {
  if (!hlp_in_help_mode) return;
  hlp_set_in_help_mode(0);
  refresh_cursor();
}

// Returns 1 when the message is used up by help mode and 0 when the message loop should dispatch
// it as usual.
int hlp_translate_message(MSG* m) {
  if (!hlp_in_help_mode || m == nullptr) return 0;
  const UINT message = m->message;
  if (is_paint(message)) return 0;
  // Mouse input on the menu bar and system menu passes, so that the user can open a menu and pick
  // the command to be explained.
  if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK &&
      (m->wParam == HTMENU || m->wParam == HTSYSMENU))
    return 0;
  // Windows uses the low four bits of a system command itself, so they are masked off before the
  // comparison.
  if (message == WM_SYSCOMMAND && (m->wParam & 0xFFF0) == SC_KEYMENU) return 0;
  if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR) return 0;
  // Escape must go through as a key, because only its translation produces the WM_CHAR 27 that
  // ends help mode below.
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && m->wParam == VK_ESCAPE) return 0;
  // Posted notices and timers of the program go on in help mode: only the
  // user's input is taken for help.
  if (message == WM_TIMER || message >= WM_USER) return 0;
  switch (message) {
    case WM_LBUTTONDOWN: {
      hlp_cancel_help_mode();
      HWND target = m->hwnd;
      // Climbs from the clicked window to the first one whose class name begins with either
      // prefix, or to the top-level window, which then gets the question.
      while (target != nullptr) {
        char name[64] = "";
        GetClassName(target, name, sizeof name);
        if (GetParent(target) == nullptr || strncasecmp(name, "OVANTI_PRIMARY", 14) == 0 ||
            strncasecmp(name, "OVANTI_GADGET", 13) == 0)
          break;
        target = GetParent(target);
      }
      if (target == nullptr) return 1;
      // The casts keep the sign: 0xFFFB must become -5, not 65531, for a point left of or above
      // the client area. The point then goes by way of the screen into the target's own
      // coordinates.
      POINT at{static_cast<std::int16_t>(LOWORD(m->lParam)), static_cast<std::int16_t>(HIWORD(m->lParam))};
      ClientToScreen(m->hwnd, &at);
      ScreenToClient(target, &at);
      SendMessage(target, QLSM_HELP, 2, MAKELPARAM(at.x, at.y));
      return 1;
    }
    case WM_NCLBUTTONDOWN:
      hlp_cancel_help_mode();
      hlp_display_help_topic("gl_nonqls_context");
      return 1;
    case WM_COMMAND:
      hlp_cancel_help_mode();
      help_for_command(m->hwnd, LOWORD(m->wParam));
      return 1;
    case WM_SYSCOMMAND:
      hlp_cancel_help_mode();
      hlp_display_help_topic((window_prefix() + " Application Control").c_str());
      return 1;
    case WM_SETCURSOR: SetCursor(help_cursor()); return 1;
    case WM_CHAR:
      if (m->wParam == 27) hlp_cancel_help_mode();
      return 1;
    default: return 1;
  }
}

// Returns 1 when the message was handled here. Menu selections are noted in and out of help mode
// but return 0, so the frame still processes them.
int hlp_process_window_message(LRESULT* result, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The window layer sends menu selections to the menu's owner, the frame:
  // they are noted here as the filter notes those it sees.
  if (message == WM_MENUSELECT) {
    note_menu_select(wparam, lparam);
    return 0;
  }
  if (!hlp_in_help_mode) return 0;
  if (message == WM_SETCURSOR) {
    SetCursor(help_cursor());
  } else if (message == WM_COMMAND) {
    hlp_cancel_help_mode();
    help_for_command(window, LOWORD(wparam));
  } else {
    return 0;
  }
  if (result != nullptr) *result = 1;
  return 1;
}

// The counterpart of hlp_translate_message for messages sent straight to the MDI client, which do
// not pass the message loop. A return of 1 means the client must not act, with the answer in the
// result.
int hlp_process_mdi_client_message(LRESULT* result, HWND, UINT message, WPARAM wparam, LPARAM) {
  if (!hlp_in_help_mode) return 0;
  if (result != nullptr) *result = 0;
  if (is_paint(message) || message == WM_MDIGETACTIVE) return 0;
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wparam == VK_ESCAPE) return 0;
  // Posted notices and timers pass, as in the message loop.
  if (message == WM_TIMER || message >= WM_USER) return 0;
  if ((message >= WM_MDICREATE && message <= WM_MDIICONARRANGE) || message == WM_MDISETMENU) {
    hlp_cancel_help_mode();
    // Tile, cascade and arrange icons lead to the "Window" topic, the other MDI commands to
    // "Document Control".
    const bool arrange = message == WM_MDITILE || message == WM_MDICASCADE || message == WM_MDIICONARRANGE;
    hlp_display_help_topic((window_prefix() + (arrange ? " Window" : " Document Control")).c_str());
    // A window activated in help mode (a click on it) still has its menu
    // bar put in the frame: the shell destroys the bar it replaced, so a
    // swap held back here would leave the frame with a destroyed menu and
    // no menu bar at all.
    return message == WM_MDISETMENU ? 0 : 1;
  }
  if (message == WM_SETCURSOR) {
    SetCursor(help_cursor());
    if (result != nullptr) *result = 1;
    return 1;
  }
  if (message == WM_CHAR && wparam == 27) {
    hlp_cancel_help_mode();
    if (result != nullptr) *result = 1;
    return 1;
  }
  return 1;  // swallowed: a click on the client's background is help, not an action
}

// --- Dialogs and menus ----------------------------------------------------------------------------------

void hlp_set_msg_name_for_dialog_box(const char* keyword) { hlp_msg_name_for_dialog_box = keyword; }

void hlp_process_help_command_in_dlg(HWND window) { process_help_in_dialog(window); }

LRESULT hlp_filter_function(int code, WPARAM wparam, LPARAM lparam) {
  auto* m = reinterpret_cast<MSG*>(lparam);
  if (m != nullptr && code == MSGF_DIALOGBOX) {
    if (m->message == WM_KEYDOWN && m->wParam == VK_F1) {
      // When no help can be posted, the key goes on to the next hook after the beep; otherwise it
      // stops here.
      if (hlp_disable_message_box_help || !dialog_help(m->hwnd)) {
        MessageBeep(0);
      } else {
        return 1;
      }
    } else if (m->message == WM_KEYUP && m->wParam == VK_F1) {
      return 1;
    }
  } else if (m != nullptr && code == MSGF_MENU) {
    if (m->message == WM_KEYDOWN && m->wParam == VK_F1) {
      const std::string keyword = hlp_get_wm_menu_select_text(hlp_wm_menu_select_wParam, hlp_wm_menu_select_lParam);
      // Code 4 is used because the keyword already begins with the tool's prefix, which code 3
      // would add a second time.
      if (keyword.empty()) MessageBeep(0);
      else post_help_message(4, keyword);
      return 1;
    }
    if (m->message == WM_KEYUP && m->wParam == VK_F1) return 1;
    if (m->message == WM_MENUSELECT) {
      note_menu_select(m->wParam, m->lParam);
      return 1;
    }
  }
  return CallNextHookEx(hlp_old_message_filter, code, wparam, lparam);
}

std::string hlp_get_wm_menu_select_text(WPARAM wparam, LPARAM lparam) {
  const UINT item = LOWORD(wparam);
  const UINT flags = HIWORD(wparam);
  if ((lparam == 0 && flags == 0xFFFF) || wparam == 0 || lparam == 0) return {};
  auto menu = reinterpret_cast<HMENU>(lparam);
  const std::string prefix = active_prefix();
  if ((flags & MF_SYSMENU) != 0) {
    // For a popup entry the low word is a position, so the submenu itself is examined; where there
    // is none, the menu it lies in serves instead.
    HMENU examined = (flags & MF_POPUP) != 0 ? GetSubMenu(menu, static_cast<int>(item)) : menu;
    if (examined == nullptr) examined = menu;
    return prefix + (has_next_command(examined) ? " Document Control" : " Application Control");
  }
  if ((flags & MF_POPUP) != 0) return hlp_get_path_of_menu(frame_menu(), prefix.c_str(), GetSubMenu(menu, static_cast<int>(item)));
  return hlp_get_path_of_menu_item(frame_menu(), prefix.c_str(), item);
}

std::string hlp_get_path_of_menu_item(HMENU bar, const char* prefix, UINT id) {
  std::vector<MenuLevel> path;
  if (bar == nullptr || !find_in_menu(bar, id, nullptr, path)) return {};
  return keyword_of_path(path, prefix != nullptr ? prefix : "");
}

std::string hlp_get_path_of_menu(HMENU bar, const char* prefix, HMENU popup) {
  std::vector<MenuLevel> path;
  // The id 0 passed here is not compared, since a popup handle is given.
  if (bar == nullptr || popup == nullptr || !find_in_menu(bar, 0, popup, path)) return {};
  return keyword_of_path(path, prefix != nullptr ? prefix : "");
}

// Reduces a menu text to its topic name: "&Open...\tCtrl+O" gives "Open...", and "Search &&
// Replace" gives "Search & Replace".
std::string hlp_unformat_menu_string(const char* text) {
  std::string out;
  const char* c = text != nullptr ? text : "";
  if (*c == '\t') ++c;
  for (; *c != '\0' && *c != '\t'; ++c) {
    if (*c == '&' && (c[1] != '&')) continue;  // a single "&" marks the access key
    if (*c == '&') ++c;                         // "&&" stands for "&"
    out += *c;
  }
  // Texts that change at run time get a fixed name: "&1 adder" becomes "<numbered projects>", and
  // "Undo Move" becomes "Undo".
  if (out.size() >= 2 && std::isdigit(static_cast<unsigned char>(out[0])) && out[1] == ' ') return "<numbered projects>";
  if (istarts(out, "Undo")) return "Undo";
  return out;
}
