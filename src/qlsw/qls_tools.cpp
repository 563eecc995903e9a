// Tool windows: opening a tool (QLSM_CREATE_APP), its registration,
// activation and unregistration, closing one tool window or the whole
// program, the save prompt of an editor, the agreement on a project change,
// and the small queries on modules and the active window.

#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_access.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "tlmw/tlm.h"

namespace {

constexpr msg_id kNoMemory = 0x530D0011;           // S/13/17
constexpr msg_id kSaveBoth = 0x50010004;           // P/1/4
constexpr msg_id kSaveContents = 0x50010002;       // P/1/2
constexpr msg_id kSaveOther = 0x50010003;          // P/1/3
constexpr msg_id kSaveBeforeForcedEnd = 0x59010032;  // Y/1/50
constexpr msg_id kChangeProject = 0x51010008;      // Q/1/8
constexpr msg_id kToolMissing = 0x53010025;        // S/1/37

app_info* last_active_app_info = nullptr;
bool forced_close_started = false;
bool forced_close_posted = false;
// QLSM_CLOSE's code for the forced close that the frame posts itself.
constexpr int kForcedCloseFromLoop = 2;

app_info* app_info_of(HWND window) {
  return IsWindow(window) ? reinterpret_cast<app_info*>(GetWindowLongPtr(window, 0)) : nullptr;
}

const char* module_name(const mapp_rec* m) {
  const char* name = m != nullptr ? qls_get_string(m->attributes.name_string_id) : nullptr;
  return name != nullptr ? name : "";
}

bool openable_type(int type) { return (type >= 3 && type <= 9) || (type >= 11 && type <= 13); }

// The module that opens windows of the type (and editor kind); 0 when none.
std::uint16_t module_for(int type, int kind) {
  std::uint16_t chosen = 0;
  for (std::uint16_t id = 1; id < qls_query_master_app_id(); ++id) {
    const mapp_rec* m = qls_get_mapp_rec_ptr(id);
    if (m->attributes.mapp_type != type || (type == MAPP_TYPE_EDITOR && m->attributes.editor_type != kind)) continue;
    if (chosen != 0) {
      qls_internal_error("Internal Error: More than one %s found ... ignoring the latter.", module_name(m));
      continue;
    }
    if (m->entry_proc != nullptr) chosen = id;
  }
  return chosen;
}

void check_created(HWND window, std::uint16_t mapp_id) {
  const iapp_rec* r = qls_window_to_iapp_rec(window);
  if (r == nullptr || r->mapp_id != mapp_id)
    qls_internal_error("Internal Error: Initialization failure in %s", "qls_msg_create_app()");
}

// --- Activation ---------------------------------------------------------------------------------

// Loads the window's menu bar (completed with the system popups) and its accelerators.
void load_window_menu(app_info* block, const iapp_rec* r) {
  const mapp_rec* m = qls_get_mapp_rec_ptr(r->mapp_id);
  HINSTANCE instance = m != nullptr ? m->handle : qls_get_last_registered_instance();
  const int type = m != nullptr ? m->attributes.mapp_type : 0;
  const int editor_menu = m != nullptr ? (type == MAPP_TYPE_EDITOR || type == MAPP_TYPE_FLOORPLAN_EDITOR)
                                       : qls_get_add_editor_menu_items();
  block->menu = qls_load_menu(instance, "qlsmenu");
  if (block->menu == nullptr) block->menu = qls_create_menu();  // a tool without its own menus
  qls_add_system_menu_items(block->menu, &block->window_menu, 1, editor_menu);
  block->accelerators = LoadAccelerators(instance, "accelerators");
}

// Shows the hierarchy that belongs to the window: its file's, or the project's.
void show_window_hierarchy(const iapp_rec* r) {
  const int type = qls_record_module_type(r);
  if (type == MAPP_TYPE_EDITOR && r->pathname_string_id != 0) {
    const char* path = qls_get_string(r->pathname_string_id);
    if (!hrw_activate_hierarchy(qls_hid(r->hierarchy_id), path))
      qls_internal_error("Internal Error: Can't display hierarchy: %s", path);
    if (qls_is_acf_in_window(r->window) && !hrw_asg_is_acf_corrupt(qls_hid(r->hierarchy_id), 0))
      hrw_acf_write_file(hrw_b_ied_get_inode_id(qls_hid(r->hierarchy_id)), 1, "");
    return;
  }
  if (type == MAPP_TYPE_EDITOR) return;
  if (type == MAPP_TYPE_HIERARCHY_DISPLAY && qls_get_iapp_count() > 1) return;
  if (!hrw_activate_hierarchy(hrw_get_project_tree_id(), qls_get_project_name()))
    qls_internal_error("Internal Error: Can't display hierarchy: %s", qls_get_project_name());
}

void activate(app_info* block, HWND window) {
  const app_info previous = last_active_app_info != nullptr ? *last_active_app_info : app_info{};
  const bool had_previous = last_active_app_info != nullptr;
  const iapp_rec* r = qls_get_iapp_rec_ptr(block->iapp_id);
  load_window_menu(block, r);
  UpdateWindow(window);
  HMENU replaced = reinterpret_cast<HMENU>(qls_send_message(qls_get_client_window(), WM_MDISETMENU,
                                                            reinterpret_cast<WPARAM>(block->menu),
                                                            reinterpret_cast<LPARAM>(block->window_menu)));
  tlm_api_set_toolbar();
  tlm_api_set_tool_palette();
  qls_draw_menu_bar(qls_get_frame_window());
  if (!had_previous && replaced != block->menu) qls_destroy_menu(replaced);
  qls_set_accelerators(block->accelerators);
  show_window_hierarchy(r);
  if (GetFocus() != window) SetFocus(window);
  if (had_previous) {
    if (previous.menu != block->menu) qls_destroy_menu(previous.menu);
    if (previous.accelerators != block->accelerators) DestroyAcceleratorTable(previous.accelerators);
    last_active_app_info = nullptr;
  }
}

// --- Unregistration ------------------------------------------------------------------------------

// With the last tool window gone the frame gets its init menu back; the
// closing window's menu and accelerators go with it.
void release_last_window_menus(app_info* block) {
  HMENU init = qls_create_init_menu(0);
  HMENU replaced = reinterpret_cast<HMENU>(qls_send_message(qls_get_client_window(), WM_MDISETMENU,
                                                            reinterpret_cast<WPARAM>(init),
                                                            reinterpret_cast<LPARAM>(qls_get_sub_menu(init, 2))));
  tlm_api_set_toolbar();
  tlm_api_set_tool_palette();
  qls_draw_menu_bar(qls_get_frame_window());
  if (replaced != nullptr && replaced != init && replaced != block->menu) qls_destroy_menu(replaced);
  if (block != last_active_app_info) return;
  if (qls_get_accelerators() == block->accelerators) qls_set_accelerators(nullptr);
  qls_destroy_menu(block->menu);
  block->menu = block->window_menu = nullptr;
  DestroyAcceleratorTable(block->accelerators);
  block->accelerators = nullptr;
  last_active_app_info = nullptr;
}

// --- Closing ---------------------------------------------------------------------------------------

void close_editor_now(HWND window) {
  qls_unload_loaded_file(window);
  if (IsWindow(window)) qls_send_message(window, QLSM_CLOSE, 1, 0);
}

void close_one(HWND window) {
  qls_mdi_child_activate(window);
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  if (active == nullptr) return;
  if (active != window) {
    qls_internal_error("Internal Error: Invalid window handle in %s", "qls_msg_close()");
    return;
  }
  const int type = qls_window_module_type(window);
  if (type == MAPP_TYPE_EDITOR) {
    if (!qls_multiple_windows_on_file(window) && !qls_query_editor_close(window)) return;
    close_editor_now(window);
  } else if (openable_type(type)) {
    if (qls_send_message(window, QLSM_CLOSE_QUERY, 0, 0) != 0) qls_send_message(window, QLSM_CLOSE, 1, 0);
  } else {
    qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_msg_close", type);
  }
}

// The forced close of an editor: a changed file is saved or dropped as the
// user answers; there is no way back, so Cancel is not offered.
void force_close_editor(HWND window) {
  const iapp_rec* r = qls_window_to_iapp_rec(window);
  const std::string path = qls_window_path(window);
  const LRESULT modified = qls_send_file_message(window, QLSM_FILE_MODIFIED, r->hierarchy_id, path.c_str());
  if (modified != 0 && qls_ask(kSaveBeforeForcedEnd, path.c_str()) == MSG_ANSWER_YES) qls_file_save(window);
  close_editor_now(window);
}

void close_all_now() {
  qls_set_ending_session_on_ie(1);
  if (forced_close_started) return;
  forced_close_started = true;
  qls_for_each_tool_window(true, [](std::uint16_t, iapp_rec* r) {
    const int type = qls_record_module_type(r);
    if (type == MAPP_TYPE_EDITOR) force_close_editor(r->window);
    else if ((type >= 6 && type <= 9) || (type >= 11 && type <= 13)) qls_send_message(r->window, QLSM_CLOSE, 1, 0);
    else if (type != MAPP_TYPE_COMPILER && type != MAPP_TYPE_SIMULATOR)
      qls_internal_error("Internal Error: Bad application type in %s(%d)", "qls_msg_close", type);
    return true;
  });
  // The frame goes from the message loop: the code that reported the error
  // is still running and must not find the shell's memory released.
  if (qls_get_iapp_count() == 0) qls_post_message(qls_get_frame_window(), WM_ENDSESSION, 1, 0);
  else qls_set_end_session(1);
}

// Drive, directory and base name of a path, for comparing projects.
std::string project_of(const char* path) {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
  ge_splitpath(path, drive, dir, base, nullptr);
  return std::string(drive) + dir + base;
}

bool user_agrees_to_change(const char* path) {
  if (strcasecmp(project_of(path).c_str(), project_of(qls_get_project_name()).c_str()) == 0) return true;
  const int answer = qls_ask(kChangeProject, path);
  if (answer == MSG_ANSWER_OK) return true;
  if (answer != MSG_ANSWER_CANCEL && answer != MSG_NO_MEMORY)
    qls_internal_error("Internal Error: Failed to process (%d)", answer);
  return false;
}

std::uint16_t invoke(int type, std::uint16_t registered, const char* name) {
  const std::uint16_t open = qls_mapp_type_to_iapp_id(type);
  if (open != 0) {
    HWND window = qls_get_iapp_rec_ptr(open)->window;
    if (!IsIconic(window)) qls_mdi_child_activate(window);
    return open;
  }
  if (registered == 0) {
    qls_warning(kToolMissing, name);
    return 0;
  }
  HWND window = reinterpret_cast<HWND>(SendMessageA(qls_get_frame_window(), QLSM_CREATE_APP, type, 0));
  return window != nullptr ? qls_window_to_iapp_id(window) : 0;
}

}  // namespace

// --- Opening and registration --------------------------------------------------------------------

HWND qls_msg_create_app(int module_type, int editor_kind) {
  if (!openable_type(module_type)) return nullptr;
  const std::uint16_t mapp_id = module_for(module_type, editor_kind);
  if (mapp_id == 0) return nullptr;
  mapp_rec* m = qls_get_mapp_rec_ptr(mapp_id);
  HWND active = nullptr;
  const bool maximised = qls_mdi_get_active(&active) != 0;
  if (!m->attributes.multiple_copies && m->count >= 1) {
    qls_internal_error("Internal Error: %s is already started.", module_name(m));
    return nullptr;
  }
  if (module_type != MAPP_TYPE_EDITOR && module_type != MAPP_TYPE_FLOORPLAN_EDITOR) qls_set_add_editor_menu_items(0);
  qls_set_create_mapp_rec_id(mapp_id);
  qls_hourglass busy;
  HWND window = m->entry_proc(qls_get_frame_window(), qls_get_client_window(), m->handle);
  if (window != nullptr) {
    SetWindowText(window, module_name(m));
    const bool background = module_type == MAPP_TYPE_COMPILER || module_type == MAPP_TYPE_SIMULATOR ||
                            module_type == MAPP_TYPE_PROGRAMMER;
    // A new window follows a maximised one, except the compiler's, the
    // simulator's and the programmer's (the window layer maximises it).
    if (active != nullptr && maximised)
      qls_send_message(qls_get_client_window(), background ? WM_MDIRESTORE : WM_MDIMAXIMIZE,
                       reinterpret_cast<WPARAM>(window), 0);
    m->count++;
    check_created(window, mapp_id);
  }
  qls_set_add_editor_menu_items(1);
  return window;
}

void qls_msg_mdi_child_create(HWND window) {
  if (!IsWindow(window)) {
    qls_internal_error("Internal Error: Invalid window handle in %s", "qls_msg_mdi_child_create()");
  } else {
    qls_post_message(window, QLSM_CHILD_CREATED, 0, 0);
    auto* block = static_cast<app_info*>(qls_alloc(sizeof(app_info)));
    if (block == nullptr) {
      qls_error_message(kNoMemory);
    } else {
      block->iapp_id = qls_find_free_instance();
      iapp_rec* r = qls_get_iapp_rec_ptr(block->iapp_id);
      if (r == nullptr) {  // the registry is full: its fatal error has closed the program
        qls_free_alloc_ptr(block);
        qls_set_frame_title();
        return;
      }
      r->window = window;
      r->mapp_id = qls_get_create_mapp_rec_id();
      qls_set_create_mapp_rec_id(0);
      SetWindowLongPtr(window, 0, reinterpret_cast<std::intptr_t>(block));
      qls_set_iapp_count(static_cast<std::uint16_t>(qls_get_iapp_count() + 1));
    }
  }
  qls_set_frame_title();
}

void qls_msg_mdi_child_activate(HINSTANCE, int activating, HWND window) {
  app_info* block = app_info_of(window);
  if (block == nullptr) return;
  if (activating == 0) {
    last_active_app_info = block;
    return;
  }
  activate(block, window);
}

void qls_msg_mdi_child_destroy(HWND window) {
  app_info* block = app_info_of(window);
  if (block == nullptr) return;
  iapp_rec* r = qls_get_iapp_rec_ptr(block->iapp_id);
  if (mapp_rec* m = qls_get_mapp_rec_ptr(r->mapp_id); m != nullptr && m->count > 0) m->count--;
  qls_set_iapp_count(static_cast<std::uint16_t>(qls_get_iapp_count() - 1));
  if (qls_get_iapp_count() == 0) release_last_window_menus(block);
  if (block == last_active_app_info) last_active_app_info = nullptr;
  qls_free_alloc_ptr(block);
  SetWindowLongPtr(window, 0, 0);
  r->window = nullptr;
  qls_set_frame_title();
  if (qls_get_end_session()) {
    qls_set_end_session(0);
    qls_post_message(qls_get_frame_window(), WM_ENDSESSION, 1, 0);
  }
}

// --- Closing ---------------------------------------------------------------------------------------

void qls_msg_close(int close_all, HWND window) {
  if (window != nullptr) {
    close_one(window);
  } else if (close_all == kForcedCloseFromLoop) {
    close_all_now();
  } else if (close_all != 0) {
    // The forced close after an internal error runs from the message loop:
    // the code that reported the error (an editor's mouse operation, say)
    // is still running and must not find its window and documents gone.
    qls_set_ending_session_on_ie(1);
    if (!forced_close_posted)
      forced_close_posted = qls_post_message(qls_get_frame_window(), QLSM_CLOSE, kForcedCloseFromLoop, 0) != 0;
    if (!forced_close_posted) close_all_now();
  } else if (SendMessageA(qls_get_frame_window(), WM_QUERYENDSESSION, 0, 0) != 0) {
    qls_post_message(qls_get_frame_window(), WM_ENDSESSION, 1, 0);
  }
}

int qls_query_editor_close(HWND editor) {
  const iapp_rec* r = qls_window_to_iapp_rec(editor);
  if (qls_record_module_type(r) != MAPP_TYPE_EDITOR) {
    qls_internal_error("Internal Error: Unexpected non-editor application in %s", "qls_query_editor_close()");
    return 0;
  }
  const std::string path = qls_window_path(editor);
  const LRESULT reply = qls_send_file_message(editor, QLSM_FILE_MODIFIED, r->hierarchy_id, path.c_str());
  const int file = HIWORD(reply);
  const int other = LOWORD(reply);
  if (file == 0 && other == 0) return 1;
  qls_mdi_child_activate(editor);
  const int answer = qls_ask(file && other ? kSaveBoth : file ? kSaveContents : kSaveOther, path.c_str());
  if (answer == MSG_ANSWER_YES) return qls_file_save(editor);
  if (answer == MSG_ANSWER_NO) return 1;
  if (answer != MSG_ANSWER_CANCEL && answer != MSG_NO_MEMORY)
    qls_internal_error("Internal Error: Failed to process (%d)", answer);
  return 0;
}

void qls_terminate_editor(HWND window) {
  if (qls_window_module_type(window) == MAPP_TYPE_EDITOR) qls_send_message(window, QLSM_CLOSE, 1, 0);
}

// --- Project change --------------------------------------------------------------------------------

int qls_msg_design_change_query(const char* path) {
  if (path == nullptr || ge_is_untitled_name(path)) return 0;
  if (!user_agrees_to_change(path)) return 0;
  qls_hourglass busy;
  int agreed = 1;
  qls_for_each_tool_window(false, [&](std::uint16_t, iapp_rec* r) {
    agreed = qls_send_message(r->window, QLSM_QUERY_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(path)) != 0;
    return agreed != 0;
  });
  return agreed;
}

LRESULT qls_msg_design_change(const char* path) {
  qls_design_change(path);
  return 0;
}

// --- Queries ---------------------------------------------------------------------------------------

LRESULT qls_msg_get_module_id() { return 1; }

void qls_msg_get_active_prefix(char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = '\0';
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  const mapp_rec* m = active != nullptr ? qls_window_to_mapp_rec(active) : nullptr;
  const char* prefix = m != nullptr ? qls_get_string(m->attributes.prefix_string_id) : "qls";
  std::strncpy(buffer, prefix != nullptr ? prefix : "", 3);
  buffer[3] = '\0';
}

HWND qls_msg_get_active_window() {
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  return active != nullptr ? active : qls_get_frame_window();
}

std::uint16_t qls_invoke_compiler() {
  return invoke(MAPP_TYPE_COMPILER, qls_get_compiler_mapp_id(), "Compiler");
}
std::uint16_t qls_invoke_simulator() {
  return invoke(MAPP_TYPE_SIMULATOR, qls_get_simulator_mapp_id(), "Simulator");
}
std::uint16_t qls_invoke_timing_analyzer() {
  return invoke(MAPP_TYPE_TIMING_ANALYZER, qls_get_timing_analyzer_mapp_id(), "Timing Analyzer");
}

int qls_color_change(int value) {
  qls_send_message(qls_get_client_window(), QLSM_SYSCOLORCHANGE, 0, 0);
  qls_for_each_tool_window(false, [](std::uint16_t, iapp_rec* r) {
    qls_send_message(r->window, QLSM_SYSCOLORCHANGE, 0, 0);
    return true;
  });
  return value;
}

void qls_set_frame_title() {
  ge_set_window_text(qls_get_frame_window(), qls_get_iapp_count() > 0 ? "Quellis" : "Quellis Manager",
                     qls_get_project_name());
}
