// A stand-in shell for the Message Processor window tests: a frame with an
// MDI client that creates Message Processor windows on request, closes them
// when asked and records what the window sends it (locate requests,
// floorplan names, the controlling module's events, boxes).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_eci.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hlpw/hlp.h"
#include "msgw/msg.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_help.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"

namespace msg_window_test {


inline HINSTANCE msg_instance() { return MwModuleInstance("msg"); }
// The frame hands out this instance and a test registers its export on it; both must name the same
// module for the event handler to be found.
inline HINSTANCE controller() { return MwModuleInstance("qs2eci"); }

// --- The stand-in shell ---------------------------------------------------------------------------------

struct ShellLog {
  // Copies, since the frame receives just a pointer that belongs to the sender.
  std::vector<msg_location> locates;
  // One inner list per request, so a test can tell three names in one request from three requests.
  std::vector<std::vector<std::string>> fled;
  std::vector<std::string> boxes;
  std::vector<std::string> help_topics;  // the keywords the help viewer was asked for
  std::vector<std::tuple<int, std::intptr_t, std::intptr_t>> events;
  bool controller = false;
};
// Inline, so all sources that include this header share one log. SetUp replaces it, which also
// switches the controlling module off again.
inline ShellLog shell;
inline HWND client = nullptr;

inline LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      // WM_CREATE arrives while CreateWindow is still running, so `client` is set by the time
      // SetUp passes it on. 5000 is the ID of the first MDI child.
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame,
                            nullptr, nullptr, &ccs);
      return 0;
    }
    case QLSM_CREATE_APP: return reinterpret_cast<LRESULT>(msg_qls_entry(frame, client, msg_instance()));
    // Closes a tool in two steps, the query first and the close only if the tool agrees. The
    // answer is 1 in either case.
    case QLSM_CLOSE: {
      auto tool = reinterpret_cast<HWND>(lparam);
      if (tool != nullptr && SendMessage(tool, QLSM_CLOSE_QUERY, 0, 0) != 0) SendMessage(tool, QLSM_CLOSE, 1, 0);
      return 1;
    }
    case QLSM_LOCATE: shell.locates.push_back(*reinterpret_cast<const msg_location*>(lparam)); return 0;
    case QLSM_FLED_LOCATE: {
      auto** names = reinterpret_cast<char**>(lparam);
      // wparam is the number of names and lparam the array; the strings are copied during the
      // call.
      shell.fled.emplace_back(names, names + wparam);
      return 0;
    }
    case 1031:  // QLSM_GET_INSTANCE
      return LOWORD(wparam) == GE_ECI_MODULE && shell.controller ? reinterpret_cast<LRESULT>(controller()) : 0;
    default: break;
  }
  // This range holds 1031 as well (WM_USER is 1024), so messages that need a real answer must have
  // their case in the switch above.
  if (message > WM_USER && message < WM_USER + 100) return 0;  // other notices of the tools
  return DefFrameProc(frame, client, message, wparam, lparam);
}

// Keeps the text and answers with the style's default button, so no box waits for a user in a
// headless run.
inline int box_hook(HWND, LPCSTR text, LPCSTR, UINT style) {
  shell.boxes.emplace_back(text);
  return MwMessageBoxDefaultAnswer(style);
}

inline BOOL record_help(HWND, const char*, UINT command, std::uintptr_t data) {
  if (command == HELP_MULTIKEY) shell.help_topics.emplace_back(hlp_multikey_keyword(data));
  return TRUE;
}
// As the initialiser of a namespace variable this installs record_help once for the program, not
// once per test.
inline const hlp_viewer_call help_recorded = hlp_set_viewer_call(record_help);

inline void on_event(int event, std::intptr_t first, std::intptr_t second) { shell.events.emplace_back(event, first, second); }

// --- Message records ------------------------------------------------------------------------------------------

inline msg_location file_location(const std::string& file, int line, const char* node_path = "") {
  msg_location l;
  // Has to come first, since clearing afterwards would wipe the fields set below.
  msg_clear_location(&l);
  l.kind = 3;
  std::strncpy(l.file, file.c_str(), sizeof l.file - 1);
  std::strncpy(l.node_path, node_path, sizeof l.node_path - 1);
  l.line = line;
  return l;
}

// Builds the record as MSGM_ADD takes it, with its locations in a ring of nodes numbered from 1.
// The tests do not free it after sending, even when it is refused as a duplicate.
inline msg_error_msg* make(msg_type type, const std::string& text, const std::vector<msg_location>& locations = {}) {
  // The steps below rely on zeroed memory: location_count is counted up from 0 and `locations` has
  // to start as null.
  auto* m = static_cast<msg_error_msg*>(msg_alloc(sizeof(msg_error_msg)));
  m->type = type;
  m->text = msg_insert_text(text.c_str());
  for (const msg_location& l : locations) {
    msg_location_node* node = msg_shrink_location(&l);
    node->ordinal = static_cast<std::int16_t>(++m->location_count);
    if (m->locations == nullptr) {
      node->next = node->previous = node;
      m->locations = node;
    } else {
      // Inserting before the head of a ring appends at the end: with A and B present, C goes
      // between B and A. The old last node is reached through the head's `previous`, so that
      // pointer must be changed last.
      node->previous = m->locations->previous;
      node->next = m->locations;
      m->locations->previous->next = node;
      m->locations->previous = node;
    }
  }
  return m;
}

class MsgWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(box_hook);
    // Emptied before the frame exists, so that nothing the frame receives while starting gets
    // lost.
    shell = ShellLog{};
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "MsgTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("MsgTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          nullptr, nullptr, nullptr);
    ge_mdi_frame_window = frame_;
    ge_mdi_client_window = client;
    // Needs the frame and its MDI client, and must precede msg_init, whose window is created
    // through that frame.
    ASSERT_EQ(msg_qls_init(frame_, client, msg_instance()), 1);
    // The toolbar manager holds the Message Processor's buttons, as in the shell.
    tlm_qls_init(frame_, client, MwModuleInstance("tlm"));
    mapp_attrib_rec attributes{};
    msg_qls_attributes(&attributes);
    tlm_api_load_tools(static_cast<std::uint16_t>(attributes.module_id), attributes.prefix,
                       attributes.toolbar_buttons, attributes.palette_buttons, attributes.combo_boxes, nullptr);
    SetActiveWindow(frame_);
    // The window derives its file names from this path (chip.tdf gives chip.mmf), so it is set
    // before the handle is opened.
    ge_set_src_path((dir_.path() + "/chip.tdf").c_str());
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    msg_activate(handle_);
    window_ = msg_get_handle_record(handle_)->message_window;
    ASSERT_TRUE(msg_is_processor_window(window_));
  }
  // Goes backwards through SetUp: the handle first, then the windows, then the modules. The class
  // comes last, because it cannot be unregistered while a window of it exists.
  void TearDown() override {
    msg_terminate(handle_);
    MwResetWindows();
    msg_qls_exit();
    tlm_qls_exit();
    MwSetMessageBoxHook(nullptr);
    ge_mdi_frame_window = ge_mdi_client_window = nullptr;
    msg_mdi_frame_window = msg_mdi_client_window = nullptr;
    UnregisterClass("MsgTestFrame", nullptr);
  }

  // Looked up anew at each call, so a test may put another window into window_; once that window
  // is closed the result must not be used.
  msg_error_struct* list() { return msg_list_of(window_); }
  msg_window_state* state() { return msg_state_of(window_); }
  // SendMessage returns after the window has handled the message, so the effects can be checked at
  // once.
  void add(msg_type type, const std::string& text, const std::vector<msg_location>& locations = {}) {
    SendMessage(window_, MSGM_ADD, 0, reinterpret_cast<LPARAM>(make(type, text, locations)));
  }
  std::string text_of(HWND control) {
    char text[128] = "";
    GetWindowText(control, text, sizeof text);
    return text;
  }
  // Delivers what was posted, such as a window's delayed close, and returns when the queue is
  // empty.
  void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Whether display line `line` shows text in colour (glyph edges are
  // blended with the background, so the colour dominates, not matches).
  bool line_has_ink(int line, COLORREF color) {
    POINT origin{0, (line - state()->top_line) * msg_mp.line_height};
    ClientToScreen(window_, &origin);
    for (int y = 0; y < msg_mp.line_height; ++y) {
      for (int x = 0; x < 300; ++x) {
        COLORREF c = MwScreenPixel(origin.x + x, origin.y + y);
        int dr = std::abs(int(GetRValue(c)) - int(GetRValue(color)));
        int dg = std::abs(int(GetGValue(c)) - int(GetGValue(color)));
        int db = std::abs(int(GetBValue(c)) - int(GetBValue(color)));
        // The three channel differences are added up: against pure blue (0, 0, 255) a pixel (20,
        // 20, 240) gives 55 and counts, (30, 30, 240) gives 75 and does not.
        if (dr + dg + db < 60) return true;
      }
    }
    return false;
  }
  // Client point of display line `line` (its first pixel row).
  LPARAM point_of_line(int line) {
    return MAKELONG(30, (line - state()->top_line) * msg_mp.line_height + 1);
  }

  qls_test::TempDir dir_;
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
  msg_handle handle_ = 0;
};

}  // namespace msg_window_test
