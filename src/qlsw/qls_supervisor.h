// Supervisor messages, through which tools reach the shell, and the
// shell records they carry.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_id.h"
#include "mw/mw_winconst.h"

struct msg_location;
using hrw_location = msg_location;  // a message's source location
struct pict_info;

// ---------------------------------------------------------------------------
// Supervisor messages: how tools talk to the shell.
//
// A tool never calls the shell for windows, files, tasks or projects: it
// sends one of these window messages to the frame window with
// ge_send_message(frame, code, wParam, lParam), which in batch mode reaches
// the batch driver's callback instead.  Codes WM_USER (1024) to 1085 reach
// the frame's dispatcher, qls_process_system_message; a code the dispatcher
// does not accept is an internal error.
//
// The plug points of a tool window (every tool: editors, the Compiler
// window, the Message Processor, the Hierarchy Display, ...):
//   1. its module row in qls_dll_table has an entry procedure
//      <pfx>_qls_entry(frame, client, module instance) that creates an MDI
//      child of the client and returns it (null on failure);
//   2. the child sends QLSM_MDI_CHILD_CREATE (wParam its module instance,
//      lParam itself) while it is created, then gets QLSM_CHILD_CREATED
//      posted and finishes its set-up; its window class reserves at least a
//      pointer's width of window extra bytes, where the shell keeps its
//      app_info (GetWindowLongPtr(window, 0)), whose first 16 bits are the
//      window's iapp_id;
//   3. it sends QLSM_MDI_CHILD_ACTIVATE (wParam 1 activating, 0 deactivating,
//      lParam itself) from WM_MDIACTIVATE, and QLSM_MDI_CHILD_DESTROY from
//      WM_DESTROY;
//   4. its module registers a menu "qlsmenu" and an accelerator table
//      "accelerators" under its instance (the shell completes the menu with
//      the system popups);
//   5. it answers QLSM_CLOSE (wParam 1: destroy yourself now), non-editors
//      QLSM_CLOSE_QUERY (nonzero: may close), QLSM_QUERY_DESIGN_CHANGE and
//      QLSM_DESIGN_CHANGE (lParam the project path), and editors the file
//      messages QLSM_LOAD_FILE, QLSM_UNLOAD_FILE, QLSM_SAVE_FILE,
//      QLSM_QUERY_FILE_SAVE and QLSM_FILE_MODIFIED (lParam a file_msg_rec).
// A tool opens itself or another tool with QLSM_CREATE_APP (wParam the
// module type, lParam the editor kind), a file with QLSM_LOAD_FILE, and runs
// a background task between QLSM_TASK_BEGIN and QLSM_TASK_END.
// ---------------------------------------------------------------------------

inline constexpr UINT QLSM_FIRST = 1024;             // WM_USER: ignored
inline constexpr UINT QLSM_CHANGE_HRW_ID = 1025;     // lParam hierarchy_change_rec
inline constexpr UINT QLSM_CLOSE = 1026;             // lParam window or 0 (the program)
inline constexpr UINT QLSM_DESIGN_CHANGE = 1027;     // lParam project path
inline constexpr UINT QLSM_QUERY_DESIGN_CHANGE = 1028;
inline constexpr UINT QLSM_FILE_MODIFIED = 1030;     // to editors; high 16 bits: modified
inline constexpr UINT QLSM_GET_INSTANCE = 1031;      // wParam module id
inline constexpr UINT QLSM_HELP = 1032;              // wParam help kind
inline constexpr UINT QLSM_LOAD_FILE = 1033;         // lParam file_msg_rec
inline constexpr UINT QLSM_LOCATE = 1034;            // lParam hrw_location
inline constexpr UINT QLSM_MDI_CHILD_ACTIVATE = 1035;
inline constexpr UINT QLSM_MDI_CHILD_CREATE = 1036;
inline constexpr UINT QLSM_MDI_CHILD_DESTROY = 1037;
inline constexpr UINT QLSM_GET_MODULE_ID = 1038;
inline constexpr UINT QLSM_FILE_CHANGED = 1039;      // between tools
inline constexpr UINT QLSM_SAVE_FILE = 1040;
inline constexpr UINT QLSM_UNLOAD_FILE = 1041;
inline constexpr UINT QLSM_YIELD = 1042;
inline constexpr UINT QLSM_CREATE_APP = 1043;        // wParam module type, lParam editor kind
inline constexpr UINT QLSM_GET_ACTIVE_PREFIX = 1044; // lParam buffer of 4 characters
inline constexpr UINT QLSM_CHILD_CREATED = 1045;     // posted to a new tool window
inline constexpr UINT QLSM_SYSCOLORCHANGE = 1046;
inline constexpr UINT QLSM_CLOSE_QUERY = 1047;       // to non-editor tool windows
inline constexpr UINT QLSM_COMPILE = 1048;           // wParam compile mode
inline constexpr UINT QLSM_TA_SOURCE = 1049;
inline constexpr UINT QLSM_TA_DEST = 1050;
inline constexpr UINT QLSM_TA_CUTOFF = 1051;
inline constexpr UINT QLSM_TA_PREDICT = 1052;
inline constexpr UINT QLSM_IS_TASK_RUNNING = 1053;   // wParam module type, 1 = any
inline constexpr UINT QLSM_TA_CLEAR = 1054;
inline constexpr UINT QLSM_BUTTON = 1055;
inline constexpr UINT QLSM_GET_VERSION = 1056;
inline constexpr UINT QLSM_CANCEL_MODE = 1061;
inline constexpr UINT QLSM_TASK_BEGIN = 1062;        // wParam module type
inline constexpr UINT QLSM_TASK_END = 1063;
inline constexpr UINT QLSM_ISP_EDIT = 1064;          // wParam assignment kind
inline constexpr UINT QLSM_QUERY_FILE_SAVE = 1065;
inline constexpr UINT QLSM_QUERY_PROJECT_SAVE = 1066;
inline constexpr UINT QLSM_END_COMMAND = 1067;       // to editors
inline constexpr UINT QLSM_START_SIMULATION = 1068;  // posted to the simulator window
inline constexpr UINT QLSM_GET_ACTIVE_WINDOW = 1070;
inline constexpr UINT QLSM_FRAME_POS_CHANGING = 1071;
inline constexpr UINT QLSM_NO_SENDER = 1072;         // ignored
inline constexpr UINT QLSM_HARDWARE_CHANGE = 1073;
inline constexpr UINT QLSM_FIT_UPDATE = 1074;
inline constexpr UINT QLSM_ACF_UPDATE = 1075;        // reserved
inline constexpr UINT QLSM_CONVERT_OLD = 1076;
inline constexpr UINT QLSM_NAMES_DB_UPDATE = 1077;
inline constexpr UINT QLSM_FLED_LOCATE = 1078;
inline constexpr UINT QLSM_ACF_TED_EDIT = 1079;      // wParam 1: tell the user
inline constexpr UINT QLSM_TOOL_DBLCLK = 1080;
inline constexpr UINT QLSM_PRINT = 1083;
inline constexpr UINT QLSM_L2P_UPDATE = 1084;
inline constexpr UINT QLSM_FILE_INFO = 1085;
inline constexpr UINT QLSM_LAST = 1085;

// Compile modes (wParam of QLSM_COMPILE).
inline constexpr int QLS_COMPILE_INCLUDE_FILE = 1;
inline constexpr int QLS_COMPILE_DEFAULT_SYMBOL = 2;
inline constexpr int QLS_COMPILE_SAVE_AND_CHECK = 3;
inline constexpr int QLS_COMPILE_FULL = 4;
inline constexpr int QLS_COMPILE_BEFORE_SIMULATION = 5;

// The lParam record of the file messages.  The hierarchy id and the path
// pointer are as wide as the host's pointers.
struct file_msg_rec {
  std::int32_t reserved;  // 0
  std::intptr_t hierarchy_id;
  const char* path;  // full path, at most 1,024 characters
};

// The lParam record of QLSM_CHANGE_HRW_ID.
struct hierarchy_change_rec {
  std::intptr_t old_id;
  std::intptr_t new_id;
};

// The shell's block of a registered tool window, kept as its window long 0.
struct app_info {
  std::uint16_t iapp_id;  // the window's registry id
  HMENU menu;             // the menu bar loaded for the window
  HMENU window_menu;      // that menu bar's Window popup
  HACCEL accelerators;    // the window's accelerator table
};
