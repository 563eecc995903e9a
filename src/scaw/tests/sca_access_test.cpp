// Application tags, markers and text lines: order, replacement, the word
// reads and appends, the numbers tools may use, marker search and strings
// kept in time order.
#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

// Each test starts inside an edit session on a new a.scf with end time 10000, so it can change the
// model at once.
class Access : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    h_ = editing("a.scf", 10000);
  }
  sca_handle h_ = 0;
};

TEST_F(Access, TagsKeepNumberOrderAndTheirBytes) {
  const scf_file_model& m = *sca_model_of(h_);
  // Created out of order and with a duplicate, the tags end as 257, 258, 300; 258 is therefore at
  // index 1 in the checks below.
  for (std::uint16_t tag : {300, 257, 258, 257}) ASSERT_EQ(sca_create_user_tag(h_, tag), SCA_OK);
  EXPECT_EQ(m.info.tag_count, 3) << "creating 257 twice leaves one";
  ASSERT_EQ(m.tag_list.size(), 3u);
  EXPECT_EQ(m.tag_list[0].number, 257);
  EXPECT_EQ(m.tag_list[2].number, 300);

  ASSERT_EQ(sca_append_user_tag_word(h_, 258, 1), SCA_OK);
  ASSERT_EQ(sca_append_user_tag_word(h_, 258, 0x1234), SCA_OK);
  // Each word is appended low byte first, so 0x1234 is stored as 34 12.
  EXPECT_EQ(m.tag_list[1].data, (std::vector<std::uint8_t>{0x01, 0x00, 0x34, 0x12}));
  std::uint16_t w = 0;
  // A read returns the offset just after what it read, which serves as the next call's offset: 0
  // gives 2, then 2 gives 4. A result of 0 means that nothing was read.
  EXPECT_EQ(sca_read_user_tag_word(h_, 258, 0, &w), 2u);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(sca_read_user_tag_word(h_, 258, 2, &w), 4u);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(sca_read_user_tag_word(h_, 258, 4, &w), 0u) << "past the data";
  std::uint32_t d = 0;
  EXPECT_EQ(sca_read_user_tag_dword(h_, 258, 0, &d), 4u);
  // The same four bytes read as one number, low byte first: 01 00 34 12 is 0x12340001.
  EXPECT_EQ(d, 0x12340001u);
  EXPECT_EQ(sca_read_user_tag_dword(h_, 400, 0, &d), 0u) << "no such tag";
  EXPECT_EQ(sca_append_user_tag_dword(h_, 400, 5), SCA_OK) << "appending to no tag does nothing";
  EXPECT_TRUE(take_errors().empty());

  ASSERT_EQ(sca_create_user_tag(h_, 258), SCA_OK);
  EXPECT_TRUE(m.tag_list[1].data.empty()) << "creating empties the tag";
  // 254 is just below the lowest number accepted, 255, and 65535 is refused at the top. Both
  // refusals report an error, which the ignored append above does not.
  EXPECT_EQ(sca_create_user_tag(h_, 254), SCA_INTERNAL);
  EXPECT_EQ(sca_create_user_tag(h_, 65535), SCA_INTERNAL);
  EXPECT_EQ(take_errors().size(), 2u);
  EXPECT_EQ(sca_create_user_tag(h_, 255), SCA_OK);

  // A new session, so that whole_change is due to the deletion and not to the tags created before.
  end(h_);
  begin(h_);
  ASSERT_EQ(sca_delete_user_tag(h_, 999), SCA_OK);
  EXPECT_TRUE(m.modified);
  EXPECT_TRUE(m.whole_change) << "deleting nothing still marks the file";
}

TEST_F(Access, Markers) {
  // Starts a fresh session, so that the changed interval checked below comes from the markers
  // alone.
  end(h_);
  begin(h_);
  ASSERT_EQ(sca_create_marker(h_, SCA_MARKER_PROGRESS, 500, 42), SCA_OK);
  // A marker is identified by kind and time together: a separator may share time 500 with the
  // progress marker, but a second separator there is refused.
  ASSERT_EQ(sca_create_marker(h_, SCA_MARKER_SEPARATOR, 500, 0), SCA_OK);
  EXPECT_EQ(sca_create_marker(h_, SCA_MARKER_SEPARATOR, 500, 0), SCA_MARKER_EXISTS);
  ASSERT_EQ(sca_create_marker(h_, SCA_MARKER_SEPARATOR, 200, 0), SCA_OK);
  ASSERT_EQ(sca_create_marker(h_, SCA_MARKER_SEPARATOR, 900, 0), SCA_OK);
  EXPECT_EQ(sca_model_of(h_)->changed_from, 200u) << "markers widen the changed interval";
  EXPECT_EQ(sca_model_of(h_)->changed_to, 900u);

  sca_time second = 0, time = 0;
  int found = 0;
  ASSERT_EQ(sca_find_marker(h_, SCA_MARKER_PROGRESS, 500, &second), SCA_OK);
  EXPECT_EQ(second, 42u);
  // The search by time is exact; one unit beside the marker finds nothing.
  EXPECT_EQ(sca_find_marker(h_, SCA_MARKER_PROGRESS, 501, &second), SCA_NO_MARKER);
  // The searches look strictly after or before the given time and at one kind only. Among
  // separators at 200, 500 and 900, the next after 500 is 900 and the one before 900 is 500.
  ASSERT_EQ(sca_find_next_marker(h_, SCA_MARKER_SEPARATOR, 500, &time, &second, &found), SCA_OK);
  EXPECT_EQ(time, 900u) << "not the marker at the time itself";
  ASSERT_EQ(sca_find_previous_marker(h_, SCA_MARKER_SEPARATOR, 900, &time, &second, &found), SCA_OK);
  EXPECT_EQ(time, 500u);
  // Finding nothing is no error here: the call returns SCA_OK and sets found to 0, so callers must
  // look at found before using the time.
  ASSERT_EQ(sca_find_previous_marker(h_, SCA_MARKER_SEPARATOR, 200, &time, &second, &found), SCA_OK);
  EXPECT_EQ(found, 0);
  ASSERT_EQ(sca_delete_marker(h_, SCA_MARKER_PROGRESS, 500), SCA_OK);
  EXPECT_EQ(sca_delete_marker(h_, SCA_MARKER_PROGRESS, 500), SCA_NO_MARKER);
  // Four markers were created and one deleted; the refused duplicate was not counted.
  EXPECT_EQ(sca_model_of(h_)->info.marker_count, 3);
}

TEST_F(Access, TextLines) {
  std::uint16_t line = 0, second = 0;
  ASSERT_EQ(sca_create_text_line(h_, "first", 100, &line), SCA_OK);
  EXPECT_EQ(line, 1);
  // Added out of time order, so that the search below shows the strings are kept sorted: after 100
  // comes 500, not 900.
  ASSERT_EQ(sca_add_text_string(h_, line, "last", 900), SCA_OK);
  ASSERT_EQ(sca_add_text_string(h_, line, "middle", 500), SCA_OK);
  EXPECT_EQ(sca_add_text_string(h_, line, "again", 500), SCA_TEXT_STRING_EXISTS);
  sca_time at = 0;
  char text[64] = "";
  int found = 0;
  ASSERT_EQ(sca_get_next_text_string(h_, line, 100, &at, text, sizeof text, &found), SCA_OK);
  EXPECT_EQ(at, 500u);
  EXPECT_STREQ(text, "middle");
  ASSERT_EQ(sca_change_text_string(h_, line, "0123456789", 500), SCA_OK);
  // The size includes the NUL, so a buffer of 5 receives four characters and the rest of the text
  // is cut off.
  ASSERT_EQ(sca_get_text_string(h_, line, 500, text, 5), SCA_OK);
  EXPECT_STREQ(text, "0123");
  EXPECT_EQ(sca_get_text_string(h_, line, 501, text, 5), SCA_NO_TEXT_STRING);
  EXPECT_EQ(sca_change_text_string(h_, line, "x", 501), SCA_NO_TEXT_STRING);

  // Time 0 is valid for a string. This line has no other string, so deleting that one frees the
  // line and its number.
  ASSERT_EQ(sca_create_text_line(h_, "only", 0, &second), SCA_OK);
  ASSERT_EQ(sca_delete_text_string(h_, second, 0), SCA_OK);
  EXPECT_EQ(sca_get_text_string(h_, second, 0, text, sizeof text), SCA_NO_TEXT_LINE)
      << "the line went with its string";
  std::uint16_t reused = 0;
  ASSERT_EQ(sca_create_text_line(h_, "new", 0, &reused), SCA_OK);
  // The next line created takes the freed number rather than a new one at the end.
  EXPECT_EQ(reused, second);
  EXPECT_EQ(sca_model_of(h_)->info.text_line_count, 2);

  EXPECT_TRUE(take_errors().empty());
  EXPECT_EQ(sca_create_text_line(h_, "", 0, &reused), SCA_INTERNAL);
  // A refused creation sets the number to 0 instead of leaving the old value, and it adds no line.
  EXPECT_EQ(reused, 0);
  EXPECT_TRUE(reported(take_errors(), "sca_create_text_line was given an empty text"));
  EXPECT_EQ(sca_model_of(h_)->info.text_line_count, 2);
  EXPECT_EQ(sca_delete_text_line(h_, 7), SCA_NO_TEXT_LINE);
  EXPECT_EQ(sca_delete_text_line(h_, 60000), SCA_NO_TEXT_LINE) << "beyond the table";
}

}  // namespace
