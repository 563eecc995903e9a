// Language templates: begin and end lines, the names and bodies read from a
// template file, and a template inserted in a window and left selected.
#include "tedw/win/tests/tedc_win_fixture.h"
#include "tedw/win/tedc_more.h"

namespace {

using Templates = ted_wtest::TextWindow;

std::string chosen_name;
int pick(HWND, const char* const* items, char* output, int) {
  for (const char* const* i = items; *i != nullptr; ++i)
    if (chosen_name == *i) {
      std::strcpy(output, *i);
      return 1;
    }
  return 0;
}

TEST_F(Templates, BeginAndEndLines) {
  struct lcase {
    const char* line;
    int begin;
    const char* name;
    int end;
  };
  const lcase cases[] = {
      {"begin_template Case Statement\n", 1, "Case Statement", 0},
      {"  BEGIN_TEMPLATE TEMPLATE x\n", 1, "TEMPLATE x", 0},
      {"BEGIN_TEMPLATE \n", 1, "", 0},
      {"BEGIN_TEMPLATE\n", 0, "", 0},
      {"BEGIN_TEMPLATE\tx\n", 0, "", 0},
      {"BEGIN_TEMPLATE x\r\n", 1, "x\r", 0},
      {"END_TEMPLATE\n", 0, "", 1},
      {"end_Template\n", 0, "", 1},
      {"END_TEMPLATE \n", 0, "", 0},
      {"END_TEMPLATE\r\n", 0, "", 0},
  };
  for (const lcase& c : cases) {
    char name[256] = {};
    EXPECT_EQ(ted_c_lang_is_begin_tpl(c.line, name), c.begin) << c.line;
    if (c.begin != 0) {
      EXPECT_STREQ(name, c.name) << c.line;
    }
    EXPECT_EQ(ted_c_lang_is_end_tpl(c.line), c.end) << c.line;
  }
  // Two templates of one name: the first; an end line with a blank ends
  // nothing, so the body runs on over the next begin line.
  const std::string file = path("t.tpl");
  qls_test::write_file(file,
                       "comment\nBEGIN_TEMPLATE A\none\nEND_TEMPLATE \nBEGIN_TEMPLATE a\ntwo\nEND_TEMPLATE\n"
                       "BEGIN_TEMPLATE a\nthree\nEND_TEMPLATE\n");
  std::vector<std::string> names, body;
  ASSERT_EQ(ted_c_lang_get_tpl_items(file.c_str(), &names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "a"}));
  ted_c_lang_get_tpl_body(file.c_str(), "a", &body);
  EXPECT_EQ(body, (std::vector<std::string>{"one\n", "END_TEMPLATE \n", "BEGIN_TEMPLATE a\n", "two\n"}));
  qls_test::write_file(file, "no templates\n");
  EXPECT_EQ(ted_c_lang_get_tpl_items(file.c_str(), &names), 0);
  // More than 255 templates: the first 255 are offered.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "BEGIN_TEMPLATE t" + std::to_string(i) + "\nEND_TEMPLATE\n";
  qls_test::write_file(file, many);
  ted_c_lang_get_tpl_items(file.c_str(), &names);
  EXPECT_EQ(names.size(), 255u);
}

TEST_F(Templates, InsertedAtTheCaretAndLeftSelected) {
  qls_test::write_file(path("ohdl.tpl"), "BEGIN_TEMPLATE If\nIF a THEN\n\tb = c;\nEND IF;\nEND_TEMPLATE\n");
  const ted_dialog_calls saved = ted_dialogs;
  ted_dialogs.get_tpl_item = pick;
  chosen_name = "If";
  HWND w = open_window();
  qls_test::write_file(path("top.tdf"), "x\ny\n");
  request(w, TED_QLSM_LOAD_FILE, 7, path("top.tdf"));
  const ted_doc_id db = ted_c_rec(w)->db_id;
  const ted_point at{1, 2};
  ted_b_set_anchor_point(db, &at);
  command(w, 0x4201);
  EXPECT_EQ(ted_test::doc_text(db), "x\nIF a THEN\n\tb = c;\nEND IF;\ny\n");
  EXPECT_EQ(ted_test::state_text(db), "anchor 1,5 free 1,2 mode 1");
  EXPECT_EQ(ted_b_get_command_type(db), 20);
  EXPECT_EQ(ted_b_get_modified_flag(db), 1);
  // One undo takes the whole template out.
  command(w, 0x4101);
  EXPECT_EQ(ted_test::doc_text(db), "x\ny\n");
  // A missing template file is reported with its path.
  shell_.rec.boxes.clear();
  command(w, 0x4202);
  ASSERT_EQ(shell_.rec.boxes.size(), 1u);
  EXPECT_NE(shell_.rec.boxes[0].text.find(path("vhdl.tpl")), std::string::npos) << shell_.rec.boxes[0].text;
  ted_dialogs = saved;
}

}  // namespace
