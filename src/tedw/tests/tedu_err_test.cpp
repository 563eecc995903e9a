// The message service: codes shown by their kinds with the answers callers
// get, debug details only in debug mode, file errors naming their file,
// internal checks, and every code's text taking the arguments its row says.
#include <regex>

#include "genlib/ge_cfg.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"
#include "tedw/tests/ted_fixture.h"

namespace {

using Err = ted_test::Fixture;

TEST_F(Err, EveryCodesTextTakesTheArgumentsItsRowNames) {
  int count = 0;
  const ted_msg_code_row* rows = ted_u_err_code_rows(&count);
  ASSERT_GT(count, 50);
  ted_u_err_make_msg(44);  // the first lookup registers the system texts
  for (int i = 0; i < count; ++i) {
    const std::uint32_t id = rows[i].id;
    // Bits 16 to 23 of the id choose the string module and the low 16 bits the string within it:
    // 0x0020002C would be string 44 of "ted", since 0x20 is 32.
    const char* module = ((id >> 16) & 0xFF) == 32 ? "ted" : "sy";
    char text[256] = "";
    ASSERT_GT(LoadStringA(MwModuleInstance(module), id & 0xFFFF, text, sizeof text), 0) << rows[i].code;
    std::string conversions;
    const std::string t = text;
    // Gathers the letter after each percent sign, so "%s, line %d" gives "sd" to compare with the
    // row's args. The search resumes two characters on, past the letter; a width such as "%5d"
    // would be gathered as "5".
    for (std::size_t p = t.find('%'); p != std::string::npos; p = t.find('%', p + 2)) conversions += t[p + 1];
    EXPECT_EQ(conversions, rows[i].args) << "code " << rows[i].code << ": " << t;
  }
}

TEST_F(Err, AnswersComeBackAsCallersReadThem) {
  const struct {
    int code;
    int box_answer;
    int answer;
  } cases[] = {
      {52, IDOK, 0}, {52, IDCANCEL, 4},  // a question: reload the changed file?
      {37, IDYES, 8}, {37, IDNO, 6},     // yes/no: go on from the other end?
      {54, IDOK, 0}, {54, IDCANCEL, 4},  // overwrite the existing file?
      {30, IDOK, 0},                     // a statement
  };
  for (const auto& c : cases) {
    shell_.rec.box_answer = c.box_answer;
    // Code 30's text takes a line number where the others take a file name, so the argument's type
    // has to follow the code.
    const int answer = c.code == 30 ? ted_u_err_ask_user(c.code, 12) : ted_u_err_ask_user(c.code, "f.tdf");
    EXPECT_EQ(answer, c.answer) << c.code;
  }
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0], "File 'f.tdf' was changed by another program. Reload it?");
  EXPECT_EQ(shown[6], "Line 12 is longer than 2028 characters or holds a NUL byte: it was cut");
}

TEST_F(Err, AnUnknownCodeIsAnInternalError) {
  ted_u_err_ask_user(99);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Message code 99 of the text editor is unknown"), std::string::npos) << shown[0];
}

TEST_F(Err, DebugDetailsShowOnlyWhenDebugMessagesAreOn) {
  // The empty value has to come first: it leaves the setting untouched, while the later passes
  // each overwrite it. The setting suppresses, so "off" in either case is what lets the box
  // appear.
  for (const char* value : {"", "on", "OFF", "off"}) {
    if (value[0] != '\0') ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", value);
    EXPECT_EQ(ted_u_err_debug_msg(13, "--"), 13);
    const auto shown = boxes();
    const bool on = std::string_view(value) == "OFF" || std::string_view(value) == "off";
    ASSERT_EQ(shown.size(), on ? 1u : 0u) << value;
    if (on) {
      EXPECT_EQ(shown[0], "Token file: single-line comment token --");
    }
    EXPECT_STREQ(ted_u_err_get_last_msg() + std::strlen(ted_u_err_get_last_msg()) - 2, "--")
        << "prepared either way";
  }
}

TEST_F(Err, AFileErrorNamesTheSlotsFileAndClosesIt) {
  qls_test::write_file(path("a.tdf"), "x\n");
  ASSERT_EQ(ted_u_io_set_file_name(win_.io, 0, path("a.tdf").c_str()), 1);
  ASSERT_EQ(ted_u_io_open_file(win_.io, 0, 1), 1);
  ted_u_err_user(win_.err, 26, 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Can't read file '" + path("a.tdf") + "'"});
  // A slot that is still open refuses a second opening, so the result 1 shows that reporting error
  // 26 closed slot 0.
  EXPECT_EQ(ted_u_io_open_file(win_.io, 0, 1), 1) << "the slot was closed";
  EXPECT_TRUE(boxes().empty());
  ted_u_io_close_file(win_.io, 0);
}

TEST_F(Err, ChecksReportOnlyWhatFails) {
  // Leaves a known text as the last message. The copy taken next lets the test see that a check
  // that holds neither shows a box nor replaces that text.
  ted_u_err_make_msg(30, 5);
  const std::string before = ted_u_err_get_last_msg();
  EXPECT_EQ(ted_u_err_must(1, TED_MUST_DOC, "unit", 1), 1);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(ted_u_err_get_last_msg(), before);
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {TED_MUST_GENERAL, "tedx, line 7: the text editor met an impossible state"},
      {TED_MUST_IO, "tedx, line 7: a file slot was used closed"},
      {TED_MUST_DOC, "tedx, line 7: the document's lines or points do not agree"},
      {TED_MUST_DISPLAY, "tedx, line 7: the display met a request it does not know"},
      {44, "tedx, line 7: an unexpected case"},
  };
  for (const auto& c : cases) {
    // A failed check returns 0, and the place given by the caller, "tedx" and 7, leads the
    // expected text.
    EXPECT_EQ(ted_u_err_must(0, c.code, "tedx", 7), 0);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << c.code;
    EXPECT_NE(shown[0].find(c.text), std::string::npos) << shown[0];
  }
}

}  // namespace
