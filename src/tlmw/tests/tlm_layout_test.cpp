// The toolbar layout file and the button database: unix.tlm read line by
// line as the toolbar reads it (positions, comments, quotes, the first of
// two entries, malformed lines reported with their place and skipped, blank
// spaces and separators per module), the keyword hash, the generated layout
// file read back, the generator's checks, and the tools of a module entered
// with their positions, with or without a layout file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tlm_test_support.h"

namespace {

using namespace tlm_test;

// Each test starts from the state start(nullptr) leaves, in which tlm_cfg_file_exist is 0. Tests
// that need a layout pass its text to read(), which writes unix.tlm, resets the tables and parses
// the file; lookups by keyword, area or module then show what was kept, and shell.boxes what was
// reported. The generator tests run tlmgen as a separate program instead, and the database tests
// load descriptor lists and ask for the resulting positions.
class Layout : public Bars {
 protected:
  void SetUp() override { start(nullptr); }
  // Reads text as the layout file; 1 when it was read.
  int read(const std::string& text) {
    // Overwrites the file of an earlier call, so one test can read many layouts in turn.
    qls_test::write_file(dir_.file("unix.tlm"), text);
    // Cleared before parsing, so that the number of boxes afterwards counts the reports of this
    // read alone.
    shell.boxes.clear();
    tlm_b_obj_init();
    tlm_b_pal_init();
    // The result is kept in the global flag as well as returned. Tools loaded after read() are
    // placed by keyword, whereas a test calling tlm_b_cfg_init itself leaves the flag as it was.
    return tlm_cfg_file_exist = tlm_b_cfg_init();
  }
};

// All cases look up the same keyword, so nothing may survive from one read to the next: the third
// case ends with position 12, and the fourth, whose entry has no number, must give 0 again.
TEST_F(Layout, LinesAreReadAsTheToolbarReadsThem) {
  struct Case {
    std::string file;
    int position;        // of "GED Edit Undo"
    const char* report;  // what the one report says, or null for none
  };
  // One character more than the 99 that a layout keyword may have.
  const std::string kLong(100, 'k');
  // Position 0 means "not placed", so a missing number, 0 and -3 all end there without a report,
  // while 51 is reported. An unclosed comment covers just its own line, and an empty line is
  // passed over, but a line of blanks or a lone carriage return counts as malformed.
  const Case cases[] = {
      {"text before \"GED Edit Undo\" 12 and after\n", 12, nullptr},
      {"\"ged edit undo\" 12\n", 12, nullptr},
      {"\"GED Edit Undo\" 12\n\"GED Edit Undo\" 14\n", 12, nullptr},
      {"\"GED Edit Undo\"\n", 0, nullptr},
      {"\"GED Edit Undo\" 0\n", 0, nullptr},
      {"\"GED Edit Undo\" -3\n", 0, nullptr},
      {"\"GED Edit Undo\" 50\n", 50, nullptr},
      {"\"GED Edit Undo\" 51\n", 0, "line 1 was skipped: position 51 is above 50"},
      {"/* a comment without its end\n\n\"GED Edit Undo\" 3\n", 3, nullptr},
      {"a line without quotes\n\"GED Edit Undo\" 3\n", 3, "line 1 is malformed and was skipped: a line without quotes"},
      {"   \n\"GED Edit Undo\" 3\n", 3, "line 1 is malformed"},
      {"\r\n\"GED Edit Undo\" 3\n", 3, "line 1 is malformed"},
      {"\"only one quote 3\n\"GED Edit Undo\" 4\n", 4, "line 1 is malformed"},
      {"\"GED Edit Undo\" 7", 0, nullptr},  // a last line without its end is not read
      {"\"NULL\" 5\n\"\" 6\n\"GED Edit Undo\" 2\n", 2, nullptr},
      {"\"" + kLong + "\" 5\n\"GED Edit Undo\" 2\n", 2, nullptr},
  };
  for (const Case& c : cases) {
    // A skipped line does not fail the file: the result is 1 for the malformed cases too.
    EXPECT_EQ(read(c.file), 1) << c.file;
    EXPECT_EQ(tlm_b_cfg_get_pos_id("GED Edit Undo"), c.position) << c.file;
    EXPECT_EQ(tlm_b_cfg_get_pos_id(kLong.c_str()), 0) << "a keyword of 100 characters is dropped";
    if (c.report == nullptr) {
      // The streamed operands are evaluated only when the check fails, so front() is never called
      // on an empty vector.
      EXPECT_TRUE(shell.boxes.empty()) << c.file << shell.boxes.front();
      continue;
    }
    // ASSERT and not EXPECT, because the next line indexes the first box.
    ASSERT_EQ(shell.boxes.size(), 1u) << c.file;
    EXPECT_NE(shell.boxes[0].find(dir_.file("unix.tlm") + ", " + c.report), std::string::npos) << shell.boxes[0];
  }
  EXPECT_EQ(tlm_b_cfg_get_pos_id(""), 0);
}

TEST_F(Layout, AMissingFileIsNoLayout) {
  // No unix.tlm is written in this test. The absent file gives 0 and no message box, so running
  // without a layout is a normal state and not an error.
  EXPECT_EQ(tlm_b_cfg_init(), 0);
  EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(Layout, AVeryLongLineIsReadInPieces) {
  // The second piece of 350 characters holds an entry of its own.
  std::string line(350, 'x');
  // The 350 fillers use up the first piece exactly, so the opening quote is the first character of
  // the second. With 349 the quote would fall into the first piece and the entry would be torn
  // apart.
  line += "\"GED Edit Undo\" 9";
  EXPECT_EQ(read(line + "\n"), 1);
  EXPECT_EQ(tlm_b_cfg_get_pos_id("GED Edit Undo"), 9);
  ASSERT_EQ(shell.boxes.size(), 1u) << "the first piece has no quotes";
}

TEST_F(Layout, KeywordsHashIntoBucketsThatAreNeverNegative) {
  // The characters are summed in lower case and reduced modulo 101: 97 + 98 + 99 = 294, and 294 -
  // 2 * 101 = 92. Unfolded capitals would sum to 198 and land in 97.
  EXPECT_EQ(tlm_b_cfg_hash("abc"), 92);
  EXPECT_EQ(tlm_b_cfg_hash("ABC"), 92);
  EXPECT_EQ(tlm_b_cfg_hash(""), 0);
  // Each character counts as -1. The remainder of -2 is negative in C++, so 101 is added to reach
  // 99; without that step the bucket index would lie before the table.
  EXPECT_EQ(tlm_b_cfg_hash("\xff\xff"), 99) << "a sum of -2";
  EXPECT_EQ(read("\"\xe9t\xe9\" 17\n"), 1);
  EXPECT_EQ(tlm_b_cfg_get_pos_id("\xe9t\xe9"), 17);
}

TEST_F(Layout, KeywordsSharedWithTheStatusTextsAreFound) {
  // The status texts are loaded before the layout. "GED Edit Undo" is then known from both files,
  // in different letter case, and "GED Edit Redo" from the layout alone; both must be found.
  qls_test::write_file(dir_.file("quellis.sta"), "\"GED Edit Undo\" \"Undoes the last change\"\n");
  ASSERT_EQ(tlm_b_stat_init(), 1);
  EXPECT_EQ(read("\"GED EDIT UNDO\" 12\n\"GED Edit Redo\" 13\n"), 1);
  EXPECT_EQ(tlm_b_cfg_get_pos_id("ged edit undo"), 12);
  EXPECT_EQ(tlm_b_cfg_get_pos_id("GED Edit Redo"), 13);
}

TEST_F(Layout, BlankSpacesAndSeparatorsBelongToTheActiveModule) {
  // The word after the module prefix selects the kind of space, in any letter case. The last two
  // entries, at 50 and 0, lie outside the table and are dropped without a box.
  EXPECT_EQ(read("\"GED NULL_TBAR_BUTTON\" 5\n"
                 "\"ged separator\" 4\n"
                 "\"GED null_pal_button\" 6\n"
                 "\"GED NULL_TBAR_BUTTON\" 50\n"
                 "\"GED SEPARATOR\" 0\n"),
            1);
  EXPECT_TRUE(shell.boxes.empty());
  // The queries take an area and a position but no module; the answer depends on the prefix the
  // shell reports at that moment.
  shell.prefix = "GED";
  EXPECT_EQ(tlm_b_obj_is_null_button(TLM_AREA_TOOLBAR, 5), 1);
  EXPECT_EQ(tlm_b_obj_is_null_button(TLM_AREA_PALETTE, 5), 0) << "a toolbar space";
  EXPECT_EQ(tlm_b_pal_is_separator(TLM_AREA_PALETTE, 4), 1);
  EXPECT_EQ(tlm_b_pal_is_null_button(TLM_AREA_PALETTE, 6), 1);
  EXPECT_EQ(tlm_b_pal_is_null_button(TLM_AREA_PALETTE, 4), 0);
  // Asks for the neighbour of the dropped entry, so a position 50 squeezed into the last place
  // would be noticed.
  EXPECT_EQ(tlm_b_obj_is_null_button(TLM_AREA_TOOLBAR, 49), 0) << "50 is outside the table";
  EXPECT_EQ(tlm_b_cfg_get_pos_id("GED NULL_TBAR_BUTTON"), 0) << "no tool of that name";
  shell.prefix = "qls";
  EXPECT_EQ(tlm_b_obj_is_null_button(TLM_AREA_TOOLBAR, 5), 0) << "another tool is active";
  EXPECT_EQ(tlm_b_pal_is_separator(TLM_AREA_PALETTE, 4), 0);
}

TEST_F(Layout, SpacesForAnEighthModuleAreReportedAndIgnored) {
  std::string file;
  for (const char* prefix : {"AAA", "BBB", "CCC", "DDD", "EEE", "FFF", "GGG", "HHH"})
    file += std::string("\"") + prefix + " SEPARATOR\" 2\n";
  EXPECT_EQ(read(file), 1);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].find("line 8 was skipped: blank spaces for more than seven tools"), std::string::npos)
      << shell.boxes[0];
  shell.prefix = "GGG";
  EXPECT_EQ(tlm_b_pal_is_separator(TLM_AREA_PALETTE, 2), 1);
  shell.prefix = "HHH";
  EXPECT_EQ(tlm_b_pal_is_separator(TLM_AREA_PALETTE, 2), 0);
}

// The layout written by tlmgen places every keyword of its description.
TEST_F(Layout, TheGeneratedLayoutIsReadBackEntryForEntry) {
  // Points the program directory at the build output. read() is not used here, as it would parse a
  // file of its own and not the generated one.
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  ASSERT_EQ(tlm_b_cfg_init(), 1) << "unix.tlm beside the program";
  EXPECT_TRUE(shell.boxes.empty());
  std::ifstream description(qls_test::source_dir() + "/data/toolbar/layout.txt");
  int tools = 0;
  for (std::string line; std::getline(description, line);) {
    // Only tool lines are compared; 5 below is the length of "tool " with its blank.
    if (line.rfind("tool ", 0) != 0) continue;
    std::istringstream in(line.substr(5));
    int position = 0;
    std::string picture, keyword;
    in >> position >> picture;
    // Keywords contain blanks, so the rest of the line is taken whole: "tool 1 one QLS File
    // New..." gives position 1, picture "one" and keyword "QLS File New..." once the leading blank
    // is erased.
    std::getline(in, keyword);
    keyword.erase(0, keyword.find_first_not_of(' '));
    EXPECT_EQ(tlm_b_cfg_get_pos_id(keyword.c_str()), position) << keyword;
    ++tools;
  }
  // Guards against an empty pass: if the description could not be opened, the loop would run no
  // checks at all.
  EXPECT_GE(tools, 26) << "the shell's 26 buttons";
}

TEST_F(Layout, TheGeneratorRefusesWhatTheToolbarCouldNotReadBack) {
  const std::string tlmgen = qls_test::bin_dir() + "/../tools/tlmgen";
  // A valid description with the single picture "one", so a refusal below can come only from the
  // layout line being tried.
  qls_test::write_file(dir_.file("pictures.txt"), "# pictures\npicture one\n..k\nk..\n");
  struct Case {
    std::string line;
    const char* error;
  } cases[] = {
      {"tool 1 one QLS File New...\ntool 2 one qls file new...", "\"qls file new...\" given twice"},
      {"tool 0 one QLS File New...", "position outside 1..49"},
      {"tool 50 one QLS File New...", "position outside 1..49"},
      {"tool 1 two QLS File New...", "picture \"two\" is not in the pictures description"},
      {"tool 1 one QLS \"File\"", "double quote in the keyword"},
      {"tool 1 one " + std::string(100, 'k'), "keyword longer than 99 characters"},
      {"tool 1 one", "a keyword is needed"},
      {"cbox 3 null", "the keyword NULL places nothing"},
      {"blank toolbar GEDX 5", "a module prefix of 1 to 3 characters is needed"},
      {"separator GED 51", "position outside 1..49"},
      {"button 1 one QLS", "expected tool, cbox, blank or separator"},
  };
  // Every case uses the same output name, so a file left by any refused layout would also fail the
  // cases after it.
  for (const Case& c : cases) {
    qls_test::write_file(dir_.file("layout.txt"), "# a layout\n" + c.line + "\n");
    std::string out, err;
    const int status = qls_test::run_command("'" + tlmgen + "' layout '" + dir_.file("layout.txt") + "' '" +
                                                 dir_.file("pictures.txt") + "' '" + dir_.file("out.tlm") + "'",
                                             &out, &err);
    EXPECT_NE(status, 0) << c.line;
    EXPECT_NE(err.find(dir_.file("layout.txt") + ":"), std::string::npos) << err;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.line << "\n" << err;
    EXPECT_FALSE(qls_test::file_exists(dir_.file("out.tlm"))) << "nothing is written";
  }
  // In turn: rows of unequal length, a character that is no pixel, a row before any picture line,
  // and a picture without rows.
  for (const char* pictures : {"picture one\n..k\nk.\n", "picture one\n..z\n", "k..\n", "picture one\n"}) {
    qls_test::write_file(dir_.file("bad.txt"), pictures);
    std::string out, err;
    EXPECT_NE(qls_test::run_command("'" + tlmgen + "' pictures '" + dir_.file("bad.txt") + "' '" +
                                        dir_.file("out.cpp") + "'",
                                    &out, &err),
              0)
        << pictures;
    EXPECT_NE(err.find(dir_.file("bad.txt") + ":"), std::string::npos) << err;
  }
}

// --- The button database -------------------------------------------------------------------------------------

std::vector<tlm_tool_desc> buttons(int n, const char* keyword_prefix) {
  std::vector<tlm_tool_desc> list;
  for (int i = 0; i < n; ++i)
    list.push_back(tool(0x4000 + i, "fnew", (std::string(keyword_prefix) + std::to_string(i)).c_str()));
  // The loaders get a pointer without a count, so a zeroed descriptor must end the list. The
  // vector therefore holds n + 1 elements.
  list.push_back(tlm_tool_desc{});
  return list;
}

tlm_cbox_desc text_box(int user_id, const char* keyword, std::vector<const char*> items) {
  tlm_cbox_desc d{};
  d.user_id = user_id;
  // Copies at most size - 1 characters into the zeroed struct, so the keyword stays terminated
  // even when cut.
  std::strncpy(d.keyword, keyword, sizeof d.keyword - 1);
  d.default_text = items.empty() ? "" : items[0];
  // Stores the pointers, not the characters: the strings must stay alive until the descriptor has
  // been loaded.
  for (std::size_t i = 0; i < items.size(); ++i) d.items[i] = items[i];
  d.message = WM_COMMAND;
  d.wparam = static_cast<std::uint32_t>(user_id);
  return d;
}

int position(std::uint16_t module, int kind, int index) {
  // Positions are filed under the database entry, not the module id, so the id is translated
  // first.
  return tlm_b_map_get_pos_id(tlm_b_map_mod_id_to_db_id(module), kind, index);
}

TEST_F(Layout, WithoutALayoutToolsTakePlacesInLoadOrder) {
  // The automatic numbering applies only without a layout, so the test stops here if the flag is
  // set.
  ASSERT_EQ(tlm_cfg_file_exist, 0);
  const std::vector<tlm_tool_desc> toolbar = buttons(3, "TST Tool ");
  const std::vector<tlm_tool_desc> palette = buttons(2, "TST Pal ");
  const tlm_cbox_desc boxes[] = {text_box(7, "TST Size", {"8", "10"}), tlm_cbox_desc{}};
  tlm_api_load_tools(kModule, "TST", toolbar.data(), palette.data(), boxes, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(position(kModule, TLM_TOOLBAR_BUTTON, i), i + 1);
  EXPECT_EQ(position(kModule, TLM_TEXT_CBOX, 0), 4) << "after the buttons";
  EXPECT_EQ(position(kModule, TLM_PALETTE_BUTTON, 1), 2) << "the palette counts on its own";
  tlm_api_load_tools(kModule + 1, "TWO", toolbar.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(position(kModule + 1, TLM_TOOLBAR_BUTTON, 0), 1) << "the next module starts again";
  const tlm_tool_desc a = tool(1, "fnew", "QLS A"), b = tool(2, "fopen", "QLS B");
  tlm_api_add_sup_button(&a, 1);
  // Loaded between the two shell buttons on purpose: it restarts the numbering for its own tools,
  // yet the second shell button must still get place 2.
  tlm_api_load_tools(kModule + 2, "THR", toolbar.data(), nullptr, nullptr, nullptr);
  tlm_api_add_sup_button(&b, 0);
  EXPECT_EQ(position(kShell, TLM_TOOLBAR_BUTTON, 0), 1);
  EXPECT_EQ(position(kShell, TLM_TOOLBAR_BUTTON, 1), 2) << "the shell's places are never restarted";
  // The second argument of tlm_api_add_sup_button is the initial enabled state; this button was
  // added with 0.
  EXPECT_EQ(tlm_b_map_get_enabled(tlm_b_map_mod_id_to_db_id(kShell), TLM_TOOLBAR_BUTTON, 1), 0);
  EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(Layout, ALayoutPlacesToolsByKeywordAndLeavesOthersOut) {
  // "TST Tool 0" is left out deliberately: with a layout in force a tool gets no automatic place,
  // so its position stays 0.
  read("\"TST Tool 1\" 7\n\"tst size\" 9\n\"QLS B\" 3\n");
  const std::vector<tlm_tool_desc> toolbar = buttons(2, "TST Tool ");
  const tlm_cbox_desc boxes[] = {text_box(7, "TST Size", {"8"}), tlm_cbox_desc{}};
  tlm_api_load_tools(kModule, "TST", toolbar.data(), nullptr, boxes, nullptr);
  const tlm_tool_desc b = tool(2, "fopen", "QLS B");
  tlm_api_add_sup_button(&b, 1);
  EXPECT_EQ(position(kModule, TLM_TOOLBAR_BUTTON, 0), 0) << "not in the layout: never shown";
  EXPECT_EQ(position(kModule, TLM_TOOLBAR_BUTTON, 1), 7);
  EXPECT_EQ(position(kModule, TLM_TEXT_CBOX, 0), 9);
  EXPECT_EQ(position(kShell, TLM_TOOLBAR_BUTTON, 0), 3);
}

TEST_F(Layout, ListLimitsAndBadDescriptorsAreReported) {
  const std::vector<tlm_tool_desc> fifty = buttons(50, "TST Tool ");
  tlm_api_load_tools(kModule, "TST", fifty.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(tlm_b_map_get_num_tools(tlm_b_map_mod_id_to_db_id(kModule), TLM_TOOLBAR_BUTTON), 50);
  EXPECT_TRUE(shell.boxes.empty());
  // One above the limit of 50. The list is refused as a whole, leaving 0 tools and not the first
  // 50.
  const std::vector<tlm_tool_desc> too_many = buttons(51, "TWO Tool ");
  tlm_api_load_tools(kModule + 1, "TWO", too_many.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(tlm_b_map_get_num_tools(tlm_b_map_mod_id_to_db_id(kModule + 1), TLM_TOOLBAR_BUTTON), 0);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].find("tlm_b_db_load_buttons"), std::string::npos) << shell.boxes[0];

  shell.boxes.clear();
  // The last argument makes it a toggle button. That is reported for the shell, but the entry is
  // kept with its flag, so the counts below include it.
  tlm_tool_desc toggle = tool(9, "undo", "QLS Toggle", 1);
  tlm_api_add_sup_button(&toggle, 1);
  ASSERT_EQ(shell.boxes.size(), 1u) << "a shell button cannot toggle";
  const int shell_entry = tlm_b_map_mod_id_to_db_id(kShell);
  EXPECT_EQ(tlm_b_map_get_is_toggle_button(shell_entry, TLM_TOOLBAR_BUTTON, 0), 1) << "but it is added";
  const tlm_tool_desc missing = tool(10, "no such picture", "QLS Missing");
  shell.boxes.clear();
  tlm_api_add_sup_button(&missing, 1);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].find("Button picture no such picture not found"), std::string::npos) << shell.boxes[0];
  // The toggle button and the one whose picture was not found. An empty picture name, tried next,
  // adds nothing and leaves the count at 2.
  EXPECT_EQ(tlm_b_map_get_num_tools(shell_entry, TLM_TOOLBAR_BUTTON), 2) << "kept without a picture";
  const tlm_tool_desc unnamed = tool(11, "", "QLS Unnamed");
  tlm_api_add_sup_button(&unnamed, 1);
  EXPECT_EQ(tlm_b_map_get_num_tools(shell_entry, TLM_TOOLBAR_BUTTON), 2) << "no picture name: no button";
}

TEST_F(Layout, ComboBoxItemsUpToTheirLimits) {
  std::vector<std::string> texts;
  for (int i = 0; i < 100; ++i) texts.push_back("item " + std::to_string(i));
  texts[3] = std::string(100, 'x');
  std::vector<const char*> items;
  // Taken after texts has its final contents, since growing the vector or assigning a string could
  // move the characters.
  for (const std::string& t : texts) items.push_back(t.c_str());
  tlm_cbox_desc full = text_box(1, "TST Full", items);  // 100 texts: the last is not read
  tlm_cbox_desc too_long = text_box(2, "TST Long", {"a", "b"});
  const std::string long_item(101, 'y');
  too_long.items[1] = long_item.c_str();
  const tlm_cbox_desc boxes[] = {full, too_long, tlm_cbox_desc{}};
  tlm_api_load_tools(kModule, "TST", nullptr, nullptr, boxes, nullptr);
  const int entry = tlm_b_map_mod_id_to_db_id(kModule);
  EXPECT_EQ(tlm_b_text_cbox(entry, 0, "test")->num_items, 99);
  char text[TLM_CBOX_ITEM_MAX + 1];
  // Item number 4 is texts[3]: the numbers used here run one ahead of the index in the descriptor.
  EXPECT_GE(tlm_b_cbox_get_string_item(entry, 0, 4, text), 0);
  EXPECT_EQ(std::string(text), std::string(100, 'x')) << "100 characters fit";
  // One item that is too long costs the box its whole table, including the valid "a" before it.
  EXPECT_EQ(tlm_b_text_cbox(entry, 1, "test")->num_items, 0) << "101 characters: no item table";
  // The single report belongs to the long item; the hundredth text of the first box is left out
  // silently.
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].find("tlm_b_db_create_string_table"), std::string::npos) << shell.boxes[0];
  EXPECT_NE(tlm_b_text_cbox(entry, 0, "test")->unique_id, tlm_b_text_cbox(entry, 1, "test")->unique_id);
}

}  // namespace
