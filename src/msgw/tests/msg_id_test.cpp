// Message ids, kinds, text lookup and its fallbacks, hidden segments.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace {

// Checks the message module from the bottom up: packing and unpacking of ids, the text lookup with
// its fallbacks, and the parsing of the hidden segments in a text. The id and segment tests call
// pure functions on tables of cases. The fallback tests each create a msg_test::Shell first,
// because its recorder catches the boxes and window messages that a failed lookup raises. String
// tables, added module texts and the module table query are not undone by Shell, so a test that
// replaces something other tests need has to put it back itself.
TEST(MsgId, EncodesAndDecodesKindModuleAndNumber) {
  struct Case {
    char kind;
    int module;
    int number;
    msg_id id;
  };
  // The kind letter fills the top byte, the module the next one and the number the low 16 bits:
  // 'W' is 0x57, 42 is 0x2A and 0x19 stays as it is, which gives 0x572A0019. The last row fills
  // the number field completely, so a carry or sign extension into the module byte would show.
  const Case cases[] = {
      {'I', 2, 9, 0x49020009},
      {'S', 13, 3, 0x530D0003},
      {'W', 42, 0x19, 0x572A0019},
      {'X', 98, 0xFFFF, 0x5862FFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(msg_make_id(c.kind, c.module, c.number), c.id);
    EXPECT_EQ(msg_id_kind(c.id), c.kind);
    EXPECT_EQ(msg_id_module(c.id), c.module);
    EXPECT_EQ(msg_id_number(c.id), c.number);
  }
}

TEST(MsgId, KindLettersMapToTypeNumbers) {
  // The order of the letters is the rule under test: a type number is the letter's position plus
  // one, so 'I' gives 1, 'W' gives 3 and 'X' gives 17.
  const char* letters = "IDWEFTAPQRSMHCNYX";
  for (int i = 0; letters[i] != '\0'; ++i) {
    EXPECT_EQ(msg_type_of_letter(msg_make_id(letters[i], 2, 1)), i + 1) << letters[i];
  }
  // The nine capitals that are not kinds, then a lower-case letter and the character just before
  // 'A', which catch a lookup that folds case or is off by one at the lower end.
  for (char bad : std::string("BGJKLOUVZa@")) {
    EXPECT_EQ(msg_type_of_letter(msg_make_id(bad, 2, 1)), MSG_TYPE_NONE) << bad;
  }
  EXPECT_EQ(msg_type_of_letter(0x00020001), MSG_TYPE_NONE);
  // 0xC9 is 'I' (0x49) with the high bit set. It is negative where char is signed, and it must not
  // be taken for 'I' by masking.
  EXPECT_EQ(msg_type_of_letter(0xC9020001), MSG_TYPE_NONE);
}

TEST(MsgId, ModulePrefixTable) {
  EXPECT_STREQ(msg_module_names[0], "");
  EXPECT_STREQ(msg_module_names[1], "quellis");
  EXPECT_STREQ(msg_module_names[2], "msg");
  EXPECT_STREQ(msg_module_names[13], "sy");
  EXPECT_STREQ(msg_module_names[30], "eh");
  EXPECT_STREQ(msg_module_names[42], "ge");
  EXPECT_STREQ(msg_module_names[47], "cmp");
  EXPECT_STREQ(msg_module_names[74], "sna");
  EXPECT_STREQ(msg_module_names[98], "svf");
}

// --- Fallbacks ----------------------------------------------------------------------

class MsgFallback : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
};

TEST_F(MsgFallback, InvalidKindReportsInternalErrorAndShowsNothing) {
  msg_test::Shell shell(false);
  // 0x42 is 'B', which is no kind, so the caller gets no answer and the one box quotes the whole
  // id in hexadecimal.
  EXPECT_EQ(msg_msg(0, 0x42020001), MSG_ANSWER_NOTHING);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  EXPECT_NE(shell.rec.boxes[0].text.find("0x42020001"), std::string::npos);
  EXPECT_NE(shell.rec.boxes[0].text.find("Internal Error: (MSG)"), std::string::npos);
}

TEST_F(MsgFallback, MissingTextReportsTheIdOnce) {
  msg_test::Shell shell(false);
  // Module 2 has a catalogue but no entry 0x63 (99), so the report names the id that was asked
  // for.
  EXPECT_EQ(msg_msg(0, 0x53020063), MSG_ANSWER_NOTHING);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  EXPECT_NE(shell.rec.boxes[0].text.find("0x53020063 has no text"), std::string::npos);
}

// Reporting a missing text needs a text of its own, message 7 of module 2. When that one is
// missing too, the lookup has to end silently instead of reporting itself again and again.
TEST_F(MsgFallback, MissingTextOfTheMissingTextMessageReportsNothing) {
  msg_test::Shell shell(false);
  HINSTANCE instance = MwModuleInstance("msg");
  char original[MSG_CATALOGUE_SIZE];
  msg_get_text_msg(0, original, 1, 0x49020007, 0u);  // the catalogue is registered now
  // Keeps the real text, since the table entry is about to be replaced. LoadStringA returns the
  // length copied, 0 when there is no such string.
  ASSERT_GT(LoadStringA(instance, 7, original, sizeof original), 0);
  const MwStringEntry blank[] = {{7, ""}};
  MwRegisterStringTable(instance, blank);
  EXPECT_EQ(msg_msg(0, 0x49020007, 0x12345678u), MSG_ANSWER_NOTHING);
  EXPECT_TRUE(shell.rec.boxes.empty());
  const MwStringEntry restored[] = {{7, original}};
  // The string table outlives this test's Shell, so the entry must go back before another test
  // reports a missing text. The message after it shows that reporting works again.
  MwRegisterStringTable(instance, restored);
  msg_msg(0, 0x53020063);
  EXPECT_EQ(shell.rec.boxes.size(), 1u);
}

bool nothing_built_in(std::string_view) { return false; }

TEST_F(MsgFallback, ModuleWithoutCatalogueEndsWithoutRecursion) {
  msg_test::Shell shell(true);  // a shell that gives no instances
  EXPECT_EQ(msg_msg(0, 0x53320001), MSG_ANSWER_NOTHING);  // module 50: not linked in
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  EXPECT_NE(shell.rec.boxes[0].text.find("No message catalogue for module 50"), std::string::npos);

  // Not even the message module's own catalogue: the plain stand-alone box.
  shell.rec.boxes.clear();
  // With a query that answers false for each name, even the module that holds the report texts
  // cannot be found.
  ge_module_table_query old = ge_set_module_table_query(nothing_built_in);
  EXPECT_EQ(msg_msg(0, 0x53320001), MSG_ANSWER_NOTHING);
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // keep the query in place for later tests.
  ge_set_module_table_query(old);
  ASSERT_EQ(shell.rec.boxes.size(), 1u);
  EXPECT_NE(shell.rec.boxes[0].text.find("cannot find the Supervisor"), std::string::npos);
}

TEST_F(MsgFallback, TextsOfAModuleWithoutARowThatAnotherModuleRegistered) {
  msg_test::Shell shell(true);
  static const MwStringEntry kTexts[] = {{0, "Other"}, {1, "OT"}, {9, "\1SOT 9\2Value %s"}};
  MwRegisterStringTable(MwModuleInstance("other_texts"), kTexts);
  // Ties module number 51 (0x33) to an instance, so that id 0x53330009 finds entry 9 of the table
  // above.
  msg_add_module_texts(51, MwModuleInstance("other_texts"));
  char buffer[64];
  EXPECT_EQ(msg_get_text_msg(0, buffer, sizeof buffer, 0x53330009, "x"), 0);
  EXPECT_STREQ(buffer, "\1SOT 9\2Value x");
}

TEST_F(MsgFallback, TextWithoutDisplay) {
  msg_test::Shell shell(false);
  char buffer[64];
  // The status is 0 for a complete text, 1 for one cut to the caller's buffer and 2 for no text,
  // in which case the buffer is left alone. The hidden segment stays in the result.
  EXPECT_EQ(msg_get_text_msg(0, buffer, sizeof buffer, 0x530D0003, "a.tdf"), 0);
  EXPECT_STREQ(buffer, "\1SSY 3\2Can't open file 'a.tdf'");
  char small[12];
  EXPECT_EQ(msg_get_text_msg(0, small, sizeof small, 0x530D0003, "a.tdf"), 1);
  // Twelve bytes hold 11 characters and the terminator, so a cut text is still a valid string.
  EXPECT_EQ(std::strlen(small), 11u);
  std::strcpy(buffer, "untouched");
  EXPECT_EQ(msg_get_text_msg(0, buffer, sizeof buffer, 0x530D0063), 2);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_TRUE(shell.rec.window.empty());
}

TEST_F(MsgFallback, LongTextIsCutNotOverrun) {
  msg_test::Shell shell(false);
  std::string huge(20000, 'x');
  static char buffer[8192];
  // The status is 0 although the text is cut: the limit reached here is MSG_TEXT_SIZE, not the
  // caller's larger buffer.
  EXPECT_EQ(msg_get_text_msg(0, buffer, sizeof buffer, 0x530D0003, huge.c_str()), 0);
  EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(MSG_TEXT_SIZE - 1));
}

// --- Hidden segments ---------------------------------------------------------------

TEST(MsgText, HiddenSegments) {
  struct Case {
    const char* text;
    const char* stripped;
    const char* name;
    const char* prefix;
  };
  // The three functions end a hidden segment differently. In the third row stripping stops hiding
  // at \3, so 'b' is visible, while the name runs on to \2 and keeps "\3b\1x". The prefix skips
  // the first character of the name and takes up to three more, so "hidden" gives "idd" and "E"
  // gives nothing. Without an end mark the rest of the text is hidden.
  const Case cases[] = {
      {"\1WCMP12\2Pin is unused", "Pin is unused", "WCMP12", "CMP"},
      {"plain", "plain", "", ""},
      {"a\1hidden\3b\1x\2c", "abc", "hidden\3b\1x", "idd"},
      {"\1E\2only", "only", "E", ""},
      {"\1unterminated", "", "unterminated", "nte"},
  };
  for (const Case& c : cases) {
    char out[256];
    EXPECT_STREQ(msg_strip_msg_names(out, c.text), c.stripped) << c.text;
    EXPECT_STREQ(msg_get_msg_name(out, c.text), c.name) << c.text;
    EXPECT_STREQ(msg_get_prefix(out, c.text), c.prefix) << c.text;
  }
}

// The name alone is 2000 characters longer than the output buffer, so the copy has to stop at the
// buffer's size and not at the \2 that ends the segment.
TEST(MsgText, AHelpNameLongerThanTheTextBuffersIsCutToThem) {
  const std::string name(MSG_TEXT_SIZE + 2000, 'H');
  const std::string text = "\1" + name + "\2Error: text";
  char out[MSG_TEXT_SIZE];
  EXPECT_EQ(std::strlen(msg_get_msg_name(out, text.c_str())), std::size_t(MSG_TEXT_SIZE - 1));
  EXPECT_STREQ(msg_get_prefix(out, text.c_str()), "HHH");
}

}  // namespace
