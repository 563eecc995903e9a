// Reporting in the windowed program: handles, window messages, locations,
// boxes and internal errors.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "msgw/msg_box.h"
#include "mw/mw_resource.h"
#include "mw/mw_win.h"
#include "msgw/msg_internal.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace {

constexpr msg_id kReportWarning = 0x572A0019;  // W 42/25, a path
constexpr msg_id kError = 0x452A0022;      // E 42/34, a token
constexpr msg_id kFatal = 0x460D000B;      // F 13/11, a path
constexpr msg_id kDebug = 0x442A004E;      // D 42/78, a text
constexpr msg_id kStatement = 0x530D0003;  // S 13/3, a path
constexpr msg_id kReportInternal = 0x492A0048;  // I 42/72, no argument

// The order of lifetimes matters: shell is a member, so its hooks are in place before SetUp calls
// msg_init, and they are still there when TearDown closes the handle.
class MsgReport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(msg_init(nullptr, 60, "Tool", &handle), MSG_DONE);
    // Debug messages are off by default here; a test that wants to see one, or wants error files,
    // sets this to 0 itself.
    msg_suppress_debug = 1;
  }
  void TearDown() override { msg_terminate(handle); }

  qls_test::TempDir dir;
  msg_test::Shell shell{true};
  msg_handle handle = 0;
};

TEST_F(MsgReport, FirstWarningCreatesWindowAndKeepsToolInFront) {
  EXPECT_EQ(msg_msg(handle, kReportWarning, "a.mif"), 0);
  std::vector<UINT> asked = shell.rec.supervisor;
  // Text lookups ask for the instance as well, and how often they do so is not the point, so those
  // requests are taken out before the comparison.
  std::erase(asked, 1031u);  // QLSM_GET_INSTANCE, for the text
  EXPECT_EQ(asked, std::vector<UINT>{1043});  // QLSM_CREATE_APP
  std::vector<UINT> sent;
  for (const auto& m : shell.rec.window) sent.push_back(m.message);
  // In Win32 terms 0x0229 is WM_MDIGETACTIVE and 0x0222 is WM_MDIACTIVATE. The active child is
  // asked for first and activated again after the new window has its owner, which keeps the tool
  // in front; the message itself is added last.
  const std::vector<UINT> expected = {0x0229, MSGM_SET_OWNER, 0x0222, MSGM_ADD};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(shell.rec.window[1].wparam, 0u) << "the handle rides in lParam";
  EXPECT_EQ(shell.rec.window[1].lparam, static_cast<LPARAM>(handle));
  EXPECT_EQ(shell.rec.window.back().text, "Warning: \1WGE 25\2Can't open memory file 'a.mif'");
  // 77 is the recorder's answer to QLSM_CREATE_APP, so the message went to the window the
  // supervisor handed back.
  EXPECT_EQ(shell.rec.window.back().window, msg_test::fake_window(77));

  shell.rec.window.clear();
  EXPECT_EQ(msg_msg(handle, kReportWarning, "b.mif"), 0);  // the window exists now
  ASSERT_EQ(shell.rec.window.size(), 1u);
  EXPECT_EQ(shell.rec.window[0].message, MSGM_ADD);
}

TEST_F(MsgReport, PrefixesByKind) {
  struct Case {
    msg_id id;
    const char* prefix;
    int type;
  };
  // The last two rows use module 13, number 3, the text of kStatement, under the letters 'M' and
  // 'X': the kind letter sets prefix and type, while the text is found by module and number. Error
  // and fatal share a prefix and differ only in type.
  const Case cases[] = {{kReportWarning, "Warning: ", MSG_TYPE_WARNING},
                        {kError, "Error: ", MSG_TYPE_ERROR},
                        {kFatal, "Error: ", MSG_TYPE_FATAL},
                        {0x4D0D0003, "Info: ", MSG_TYPE_INFO},
                        {0x580D0003, "Vetter Warning: ", MSG_TYPE_DRC_WARNING}};
  for (const Case& c : cases) {
    shell.rec.window.clear();
    EXPECT_EQ(msg_msg(handle, c.id, "x"), 0);
    ASSERT_FALSE(shell.rec.window.empty());
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // the prefix.
    EXPECT_EQ(shell.rec.window.back().text.rfind(c.prefix, 0), 0u) << c.prefix;
    EXPECT_EQ(shell.rec.window.back().type, c.type);
  }
}

TEST_F(MsgReport, LastErrorIsTheLastErrorNotFatal) {
  char buffer[256];
  msg_msg(handle, kError, "BEGIN");
  msg_msg(handle, kFatal, "f.tdf");
  // The fatal message came later but does not replace the stored error. The stored text has its
  // hidden segment and no "Error: " in front.
  EXPECT_EQ(msg_get_last_error(handle, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "\1EGE 34\2Unexpected 'BEGIN' in the memory file");
  msg_msg(handle, kError, "END");
  msg_get_last_error(handle, buffer, sizeof buffer);
  EXPECT_NE(std::strstr(buffer, "'END'"), nullptr);
}

TEST_F(MsgReport, SuppressedDebugDropsMessageAndPendingLocations) {
  msg_location location;
  msg_clear_location(&location);
  msg_add_location(handle, &location);
  EXPECT_EQ(msg_msg(handle, kDebug, "note"), 0);
  EXPECT_TRUE(shell.rec.window.empty());
  // Locations wait on the handle for the next message. If a suppressed message left them there,
  // they would be attached to the next, unrelated one.
  EXPECT_EQ(msg_get_handle_record(handle)->pending_count, 0);

  msg_suppress_debug = 0;
  EXPECT_EQ(msg_msg(handle, kDebug, "note"), 0);
  EXPECT_EQ(shell.rec.window.back().text, "Debug: \1DGE 78\2note");
}

TEST_F(MsgReport, AppendedTextWithoutWindowBecomesDebugMessage) {
  msg_suppress_debug = 0;
  // 0x41 is 'A' with the module and number of kDebug. There is no window and so no line to append
  // to yet, and the text is added as a debug message, which the fixture's default would drop.
  EXPECT_EQ(msg_msg(handle, 0x412A004E, "tail"), 0);
  EXPECT_EQ(shell.rec.window.back().message, MSGM_ADD);
  EXPECT_EQ(shell.rec.window.back().text, "Debug: \1DGE 78\2tail");
  msg_msg(handle, 0x412A004E, "more");
  // The window exists by now, so the same id is really appended, and without a prefix.
  EXPECT_EQ(shell.rec.window.back().message, MSGM_APPEND);
  EXPECT_EQ(shell.rec.window.back().text, "\1DGE 78\2more");
}

TEST_F(MsgReport, LocationsTravelWithTheNextMessageAndKeepLongLines) {
  msg_location location;
  // 40000 does not fit a signed 16-bit field, where it would come back as -25536.
  for (int line : {7, 40000}) {
    msg_clear_location(&location);
    location.line = line;
    std::strcpy(location.file, "/p/top.tdf");
    // The same struct is refilled for the second location, so the first_line of 7 checked below
    // shows that each call keeps its own copy.
    ASSERT_EQ(msg_add_location(handle, &location), MSG_DONE);
  }
  std::strcpy(location.file, "reused by the caller");
  msg_msg(handle, kReportWarning, "a");
  EXPECT_EQ(shell.rec.window.back().location_count, 2);
  EXPECT_EQ(shell.rec.window.back().first_line, 7);
  msg_msg(handle, kReportWarning, "b");
  // The first message used up the waiting locations, so the second has none.
  EXPECT_EQ(shell.rec.window.back().location_count, 0);

  msg_clear_location(&location);
  location.line = 40000;
  msg_location_node* node = msg_shrink_location(&location);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->location.line, 40000);
  msg_location back;
  msg_expand_location(&node->location, &back);
  EXPECT_EQ(back.line, 40000);
  // The node now belongs to this test. Linked to itself it is a circular list of one, which is how
  // it is handed over to be freed.
  node->next = node->previous = node;
  msg_free_location_list(&node);
}

TEST_F(MsgReport, HandlesAreSharedPerModuleAndBadOnesReported) {
  msg_handle again = 0;
  // Module 60 is already open through the fixture, so no new handle is taken; the existing one
  // comes back with its title replaced.
  ASSERT_EQ(msg_init(msg_test::fake_window(9), 60, "Second title", &again), MSG_DONE);
  EXPECT_EQ(again, handle);
  EXPECT_STREQ(msg_get_handle_record(handle)->title, "Second title");

  EXPECT_EQ(msg_reset(0), MSG_BAD_HANDLE);
  EXPECT_EQ(msg_done(255), MSG_BAD_HANDLE);
  EXPECT_EQ(msg_activate(0), 0);
  // Each of the three calls raised its own box, including msg_activate, which returns 0 and not a
  // status.
  ASSERT_EQ(shell.rec.boxes.size(), 3u);
  EXPECT_NE(shell.rec.boxes[0].text.find("Bad message handle passed to msg_reset"), std::string::npos);
}

TEST_F(MsgReport, AllHandlesTaken) {
  std::vector<msg_handle> opened;
  // Each module number must be new, because a second msg_init for the same module would share a
  // handle and never fill the table. The range is only an upper bound; the loop normally leaves at
  // the first refusal, which gives MSG_NO_HANDLE and a handle of 0.
  for (int module = 100; module < 400; ++module) {
    msg_handle h = 0;
    int status = msg_init(nullptr, module, "", &h);
    if (status != MSG_DONE) {
      EXPECT_EQ(status, MSG_NO_HANDLE);
      EXPECT_EQ(h, 0);
      break;
    }
    opened.push_back(h);
  }
  EXPECT_EQ(opened.size() + 1, static_cast<std::size_t>(MSG_MAX_HANDLES));  // + the fixture's
  // Gives the handles back, so that later tests in the same process can open theirs.
  for (msg_handle h : opened) msg_terminate(h);
}

TEST_F(MsgReport, BoxesAndTheirAnswers) {
  struct Case {
    char kind;
    UINT style;
    int box_result;
    int answer;
  };
  // The style is a sum of Win32 flags: 0x23 is MB_YESNOCANCEL with the question icon, and 0x111 is
  // MB_OKCANCEL with the stop icon and the second button as default. A result of 0 means the box
  // failed, and the answer is then that of the default button: Yes for 'P', Cancel for 'C'.
  const Case cases[] = {
      {'P', 0x23, IDNO, MSG_ANSWER_NO},      {'Q', 0x21, IDCANCEL, MSG_ANSWER_CANCEL},
      {'R', 0x12, IDRETRY, MSG_ANSWER_RETRY}, {'S', 0x30, IDOK, MSG_ANSWER_OK},
      {'H', 0x40, IDOK, MSG_ANSWER_OK},      {'C', 0x111, IDOK, MSG_ANSWER_OK},
      {'N', 0x113, IDYES, MSG_ANSWER_YES},   {'Y', 0x24, IDNO, MSG_ANSWER_NO},
      {'R', 0x12, IDIGNORE, MSG_ANSWER_IGNORE}, {'R', 0x12, IDABORT, MSG_ANSWER_ABORT},
      // A box that cannot be shown gives the kind's default answer.
      {'P', 0x23, 0, MSG_ANSWER_YES},        {'C', 0x111, 0, MSG_ANSWER_CANCEL},
  };
  for (const Case& c : cases) {
    shell.rec.boxes.clear();
    shell.rec.box_answer = c.box_result;
    msg_id id = msg_make_id(c.kind, 13, 3);
    EXPECT_EQ(msg_msg(0, id, "f.gdf"), c.answer) << c.kind;
    ASSERT_GE(shell.rec.boxes.size(), 1u);
    EXPECT_EQ(shell.rec.boxes[0].style, c.style) << c.kind;
    // The box shows the text without its hidden segment and without a kind prefix.
    EXPECT_EQ(shell.rec.boxes[0].text, "Can't open file 'f.gdf'");
    EXPECT_EQ(shell.rec.boxes[0].caption, "Quellis");
  }
}

// A box is titled after the module that raised it; the shell's own module,
// whose title is the program's name, gives the program's name alone.
TEST_F(MsgReport, BoxCaptionNamesTheProgramOnce) {
  struct Case {
    const char* module;
    const char* title;
    const char* caption;
  };
  const Case cases[] = {{"msgtest_shell", "Quellis", "Quellis"},
                        {"msgtest_tool", "Compiler", "Quellis - Compiler"},
                        {"msgtest_untitled", nullptr, "Quellis"}};
  for (const Case& c : cases) {
    HINSTANCE instance = MwModuleInstance(c.module);
    // Entry 0 is the module's title. Entry 3 has to be present too, since the message text is
    // looked up in the same instance.
    const MwStringEntry table[] = {{0, c.title}, {3, "\1SSY 3\2Can't open file '%s'"}};
    MwRegisterStringTable(instance, table);
    // The recorder answers QLSM_GET_INSTANCE with this value, which makes the module the source of
    // both text and title.
    shell.rec.instance = reinterpret_cast<LRESULT>(instance);
    shell.rec.boxes.clear();
    EXPECT_EQ(msg_msg(0, msg_make_id('S', 13, 3), "f.gdf"), MSG_ANSWER_OK);
    ASSERT_EQ(shell.rec.boxes.size(), 1u) << c.module;
    EXPECT_EQ(shell.rec.boxes[0].caption, c.caption) << c.module;
  }
  // A dialog titles the boxes it raises, whatever module holds their texts.
  EXPECT_EQ(msg_set_box_title("Project Name"), "");
  shell.rec.boxes.clear();
  msg_msg(0, msg_make_id('S', 13, 3), "f.gdf");
  EXPECT_EQ(msg_set_box_title(nullptr), "Project Name");
  msg_msg(0, msg_make_id('S', 13, 3), "f.gdf");
  ASSERT_EQ(shell.rec.boxes.size(), 2u);
  EXPECT_EQ(shell.rec.boxes[0].caption, "Quellis - Project Name");
  EXPECT_EQ(shell.rec.boxes[1].caption, "Quellis");
}

// A box's message listed in the window too: as information, without a box.
TEST_F(MsgReport, ListedBoxMessageGoesToTheWindowAsInformation) {
  // The id is of kind 'S', which msg_msg would show in a box; here the kind is overridden and the
  // return value is no box answer.
  EXPECT_EQ(msg_list_msg(handle, kStatement, "c.gdf"), 0);
  EXPECT_TRUE(shell.rec.boxes.empty());
  ASSERT_FALSE(shell.rec.window.empty());
  EXPECT_EQ(shell.rec.window.back().message, static_cast<UINT>(MSGM_ADD));
  EXPECT_EQ(shell.rec.window.back().type, MSG_TYPE_INFO);
  EXPECT_NE(shell.rec.window.back().text.find("Info: "), std::string::npos) << shell.rec.window.back().text;
  EXPECT_NE(shell.rec.window.back().text.find("c.gdf"), std::string::npos);
}

TEST_F(MsgReport, InternalErrorAsksTheShellToCloseOnce) {
  // Shell sets this to 1, under which internal errors still show their box. It is cleared here
  // before the close requests are counted.
  msg_suppress_internal = 0;
  EXPECT_EQ(msg_msg(0, kReportInternal), MSG_ANSWER_NOTHING);
  EXPECT_EQ(msg_msg(0, kReportInternal), MSG_ANSWER_NOTHING);
  ASSERT_EQ(shell.rec.boxes.size(), 2u);
  EXPECT_EQ(shell.rec.boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONHAND));
  EXPECT_EQ(shell.rec.boxes[0].text.rfind("Internal Error: (GE) The part information file ends early", 0), 0u);
  int closes = 0;
  for (UINT m : shell.rec.supervisor) closes += (m == 1026);
  // 1026 is the request to close. Both errors are shown, but the second must not ask again.
  EXPECT_EQ(closes, 1);
}

TEST_F(MsgReport, InternalErrorWritesErrorFilesOnlyWhenDebugShown) {
  // The error file's path is the program's path with ".err" added, so this keeps the file inside
  // the temporary directory.
  ge_set_exe_path(dir.file("quellis").c_str());
  msg_msg(0, kReportInternal);
  EXPECT_FALSE(qls_test::file_exists(dir.file("quellis.err")));
  msg_suppress_debug = 0;
  msg_msg(0, kReportInternal);
  std::string text = qls_test::read_file(dir.file("quellis.err"));
  EXPECT_NE(text.find("Project: "), std::string::npos);
  EXPECT_NE(text.find("Internal Error: (GE) The part information file ends early"), std::string::npos);
}

// Leaves all messages to the default handling, so the frame does nothing about the capture by
// itself.
LRESULT plain_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProc(window, message, wparam, lparam);
}

TEST_F(MsgReport, BoxTakesTheCaptureAndTellsItsHolder) {
  WNDCLASS wc{};
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "MsgReportTestFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("MsgReportTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  // Only a real window can hold the mouse capture, so the fake frame is replaced for this test.
  msg_mdi_frame_window = frame;
  SetCapture(frame);
  EXPECT_EQ(msg_msg(0, kStatement, "c.gdf"), MSG_ANSWER_OK);
  // A holder left with the capture would keep taking the mouse input meant for the box, so the
  // capture is released and the holder is told through QLSM_CANCEL.
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  EXPECT_EQ(shell.rec.boxes[0].owner, frame);
  ASSERT_FALSE(shell.rec.window.empty());
  EXPECT_EQ(shell.rec.window.back().window, frame);
  EXPECT_EQ(shell.rec.window.back().message, 1061u);  // QLSM_CANCEL
  // The global must stop naming the frame before it is destroyed, as TearDown still closes the
  // handle afterwards.
  msg_mdi_frame_window = msg_test::fake_window(1);
  DestroyWindow(frame);
}

TEST_F(MsgReport, StatementBoxNeedsNoHandle) {
  // Handle 0 is enough for a kind that is answered in a box, and nothing is sent to the message
  // window although a shell is running.
  EXPECT_EQ(msg_msg(0, kStatement, "x.acf"), MSG_ANSWER_OK);
  EXPECT_TRUE(shell.rec.window.empty());
}

}  // namespace
