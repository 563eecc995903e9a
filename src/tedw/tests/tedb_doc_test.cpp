// The document store: new documents, blocks that split and shift, finding
// lines, the document list, colour states and the search settings.
#include <cstring>

#include "genlib/ge_cfg.h"
#include "tedw/tests/ted_fixture.h"

namespace {

using Doc = ted_test::Fixture;

// Follows the chain in document order. Index 0 ends it, so entry 0 of the array is never a block
// in use.
std::vector<std::uint32_t> block_counts(ted_doc_id doc) {
  const ted_doc& d = ted_b_doc(doc);
  std::vector<std::uint32_t> counts;
  for (std::uint32_t b = d.info_uselist.first; b != 0; b = d.info.blocks[b].next) counts.push_back(d.info.blocks[b].count);
  return counts;
}

// Line n reads "n", so a line's text tells where it stood before later insertions.
std::string numbered_lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += std::to_string(i) + "\n";
  return s;
}

TEST_F(Doc, ANewDocumentIsOneEmptyLine) {
  EXPECT_EQ(ted_test::doc_text(win_.doc), "\n");
  EXPECT_EQ(ted_b_get_max_lines(win_.doc), 1);
  EXPECT_EQ(ted_test::state_text(win_.doc), "anchor 1,1 free 0,0 mode 0");
  EXPECT_EQ(ted_b_get_select_mode(win_.doc), 1);
  EXPECT_EQ(ted_b_get_color_state_region_start(win_.doc), 1);
  EXPECT_EQ(ted_b_get_color_state_region_end(win_.doc), 1);
  EXPECT_EQ(ted_b_get_color_states_are_valid_flag(win_.doc), 0);
  EXPECT_EQ(ted_b_get_use_count(win_.doc), 1);
  EXPECT_EQ(ted_b_get_modified_flag(win_.doc), 0);
  EXPECT_EQ(ted_b_get_command_type(win_.doc), 0);
  EXPECT_STREQ(ted_b_get_filename(win_.doc), "");
  EXPECT_EQ(ted_b_get_color_scheme(win_.doc), nullptr);
  EXPECT_EQ(ted_test::check_store(win_.doc), "");
}

TEST_F(Doc, TheLine15000SplitsItsBlockInHalves) {
  const ted_doc_id doc = load(numbered_lines(14999));
  EXPECT_EQ(block_counts(doc), std::vector<std::uint32_t>{14999});
  ASSERT_EQ(ted_b_add_line_to_db(doc, "new", 15000), 1);
  EXPECT_EQ(block_counts(doc), (std::vector<std::uint32_t>{7499, 7501}));
  EXPECT_EQ(ted_b_get_max_lines(doc), 15000);
  EXPECT_STREQ(ted_b_get_line(doc, 15000), "new");
  EXPECT_STREQ(ted_b_get_line(doc, 7499), "7499");
  EXPECT_STREQ(ted_b_get_line(doc, 7500), "7500");
  const ted_doc& d = ted_b_doc(doc);
  // Slots count from 1, so a block's last line is at lines[count].
  EXPECT_STREQ(d.info.blocks[d.info_uselist.last].lines[7501]->text(), "new");
  // Inserting in the first block moves only its own later slots.
  ted_line* const* second = d.info.blocks[d.info_uselist.last].lines;
  // Comparing the pointer afterwards shows that the second block's slots were not touched. Its
  // first line is still in slot 1, though its number in the document went from 7500 to 7501.
  const ted_line* at_1 = second[1];
  ASSERT_EQ(ted_b_add_line_to_db(doc, "two", 2), 1);
  EXPECT_EQ(block_counts(doc), (std::vector<std::uint32_t>{7500, 7501}));
  EXPECT_EQ(d.info.blocks[d.info_uselist.last].lines[1], at_1);
  EXPECT_STREQ(ted_b_get_line(doc, 3), "2");
  EXPECT_STREQ(ted_b_get_line(doc, 7501), "7500");
  EXPECT_EQ(ted_test::check_store(doc), "");
}

TEST_F(Doc, AppendedLinesStayInsideTheirRecords) {
  // Records of the document's line store held by others sit between freed
  // ones; lines appended as a file's lines are take the freed records, of
  // the smallest class and the next one, with lengths up to each record's
  // room (the NUL included).  Every line reads back, and the records beside
  // them keep every byte.
  const struct {
    std::uint32_t request;  // the neighbours' record request, in the class the lines take
    std::size_t shortest, longest;
  } cases[] = {{10, 0, 43}, {100, 44, 107}};
  for (const auto& c : cases) {
    // The document gets a memory instance of its own, so the records taken below and its lines
    // come from the same store and nothing else has used that store before.
    const ted_doc_id doc = ted_b_create_inst(win_.io, ted_u_mem_create_inst(win_.err), win_.err);
    ASSERT_NE(doc, 0);
    const ted_mem_id mem = ted_b_get_mem_id(doc);
    // Set by the allocation to the record's real room, which may exceed the request. The fills,
    // the byte checks and the frees all rely on it.
    std::uint32_t size = 0;
    std::vector<unsigned char*> records;
    for (int i = 0; i < 40; ++i)
      records.push_back(static_cast<unsigned char*>(ted_u_mem_alloc_line(mem, c.request, &size)));
    // Freeing every other record leaves 20 holes, each with a held record behind it, so a line
    // written past its room would run into bytes that are checked.
    for (std::size_t i = 0; i < records.size(); i += 2) ted_u_mem_free_line(mem, records[i], size);
    // The fill differs from record to record, 0xA1 for the first held one up to 0xC7 for the last,
    // and still fits in a byte.
    for (std::size_t i = 1; i < records.size(); i += 2)
      std::memset(records[i], static_cast<int>(0xA0 + i), size);
    // The lines' text lies in a buffer with room past every line's end, as a file's chunk has.
    std::string chunk;
    std::vector<std::size_t> starts;
    // Stops at 20 lines, the number of freed records, so the lines need no more records than were
    // given back.
    for (std::size_t n = c.shortest; n <= c.longest && starts.size() < 20; n += 3) {
      starts.push_back(chunk.size());
      // The first letter depends on the length, so neighbouring lines differ and a mixed-up line
      // would show.
      for (std::size_t k = 0; k < n; ++k) chunk += static_cast<char>('a' + (k + n) % 26);
      chunk += '\n';
    }
    // This must come before the spans are built: growing the string later could move its buffer
    // and leave their pointers dangling.
    chunk += std::string(200, 'z');
    std::vector<ted_text_span> spans;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const std::size_t end = chunk.find('\n', starts[i]);
      spans.push_back({chunk.data() + starts[i], end - starts[i]});
    }
    ASSERT_EQ(ted_b_append_lines(doc, spans.data(), spans.size(), chunk.data() + chunk.size()), 1);
    for (std::size_t i = 0; i < spans.size(); ++i)
      EXPECT_EQ(std::string(ted_b_get_line(doc, static_cast<std::uint32_t>(i + 2))),
                std::string(spans[i].text, spans[i].length))
          << "request " << c.request << ", line " << i + 2;
    for (std::size_t i = 1; i < records.size(); i += 2)
      for (std::uint32_t k = 0; k < size; ++k)
        ASSERT_EQ(records[i][k], static_cast<unsigned char>(0xA0 + i))
            << "request " << c.request << ": byte " << k << " of the record held beside the lines";
    for (std::size_t i = 1; i < records.size(); i += 2) ted_u_mem_free_line(mem, records[i], size);
    EXPECT_EQ(ted_test::check_store(doc), "");
    // The document goes first, since its lines lie in the memory instance deleted after it.
    ted_b_delete_inst(doc);
    ted_u_mem_delete_inst(mem);
  }
}

// The search does no range check. With one block it hands the number back as the slot; with
// several it subtracts the counts of the blocks it passes and stops at the last one: 15003 - 7499
// = 7504, though that block holds 7501 lines. Callers must check the number themselves.
TEST_F(Doc, FindingALineWalksTheBlocks) {
  ted_doc& d = ted_b_doc(win_.doc);
  std::uint32_t block = 0, slot = 0;
  EXPECT_EQ(ted_b_find_line(&d.info, &d.info_uselist, 9, &block, &slot), 1);
  EXPECT_EQ(slot, 9u) << "one block: slot n whatever n is";
  const ted_doc_id doc = load(numbered_lines(15000));
  ted_doc& big = ted_b_doc(doc);
  ASSERT_EQ(block_counts(doc).size(), 2u);
  EXPECT_EQ(ted_b_find_line(&big.info, &big.info_uselist, 15003, &block, &slot), 1);
  EXPECT_EQ(block, big.info_uselist.last);
  EXPECT_EQ(slot, 7504u) << "past the last line: the last block, a slot past its end";
  EXPECT_EQ(ted_b_find_line(&big.info, &big.info_uselist, 7499, &block, &slot), 1);
  EXPECT_EQ(block, big.info_uselist.first);
  EXPECT_EQ(slot, 7499u);
}

TEST_F(Doc, DocumentsAreFoundByTheirExactPath) {
  ted_b_set_filename_and_color_scheme(win_.doc, "/p/Counter.TDF");
  ted_test::Window other = ted_test::Window::open();
  // The 9s are there to be overwritten: a path that isn't found has to set all three to 0, not
  // leave them alone.
  ted_io_id io = 9;
  ted_mem_id mem = 9;
  ted_err_id err = 9;
  EXPECT_EQ(ted_b_exist_inst("/P/counter.tdf", &io, &mem, &err), 0) << "another letter case is another file";
  EXPECT_EQ(io + mem + err, 0);
  EXPECT_EQ(ted_b_exist_inst("/p/Counter.TDF", &io, &mem, &err), win_.doc);
  EXPECT_EQ(io, win_.io);
  EXPECT_EQ(mem, win_.mem);
  EXPECT_EQ(err, win_.err);
  EXPECT_EQ(ted_b_exist_inst("/p/other.tdf", &io, &mem, &err), 0);
  EXPECT_EQ(io + mem + err, 0);
  EXPECT_EQ(ted_b_set_filename_and_color_scheme(win_.doc, std::string(1025, 'p').c_str()), 0);
  EXPECT_STREQ(ted_b_get_filename(win_.doc), "/p/Counter.TDF") << "a path too long is refused, not cut";
  other.close();
  // With both windows closed the list of documents is empty at both ends, and the next document
  // takes the number freed last.
  const ted_doc_id number = win_.doc;
  win_.close();
  EXPECT_EQ(ted_db_uselist.first, 0u);
  EXPECT_EQ(ted_db_uselist.last, 0u);
  win_ = ted_test::Window::open();
  EXPECT_EQ(win_.doc, number) << "the freed number comes back first";
}

// 2028 characters is the longest line the store takes. One more is refused with a box, and the
// line count stays at 2. The editing commands stop one character earlier, at 2027.
TEST_F(Doc, TooLongLinesAreNotStored) {
  EXPECT_EQ(ted_b_add_line_to_db(win_.doc, std::string(2028, 'x').c_str(), 2), 1);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(ted_b_get_max_col(win_.doc), 2048);
  EXPECT_EQ(ted_b_add_line_to_db(win_.doc, std::string(2029, 'x').c_str(), 2), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Out of memory"});
  EXPECT_EQ(ted_b_get_max_lines(win_.doc), 2);
  EXPECT_EQ(ted_test::check_store(win_.doc), "");
}

TEST_F(Doc, ABlockArrayGrowsByTen) {
  ted_doc& d = ted_b_doc(win_.doc);
  ASSERT_EQ(d.info_uselist.allocated, 10u);
  ASSERT_EQ(ted_b_realloc_table(&d.info, &d.info_uselist), 1);
  EXPECT_EQ(d.info_uselist.allocated, 20u);
  EXPECT_EQ(d.info_uselist.first_free, 10u);
  // The ten new entries are chained in order as free ones, 10 to 19, and the 0 in the last ends
  // the chain.
  for (std::uint32_t e = 10; e < 19; ++e) EXPECT_EQ(d.info.blocks[e].next, e + 1);
  EXPECT_EQ(d.info.blocks[19].next, 0);
  // From here each allocation fails. The old array, its address and its size must survive that,
  // since the document's lines are still reached through it.
  ted_u_mem_set_fail_after(0);
  ted_lineblock* before = d.info.blocks;
  EXPECT_EQ(ted_b_realloc_table(&d.info, &d.info_uselist), 0);
  EXPECT_EQ(d.info.blocks, before);
  EXPECT_EQ(d.info_uselist.allocated, 20u) << "nothing changes when the array cannot grow";
}

TEST_F(Doc, ADocumentThatCannotBeMadeIsNoDocument) {
  ted_u_mem_set_fail_after(0);
  EXPECT_EQ(ted_b_create_inst(win_.io, win_.mem, win_.err), 0);
  // A count of -1 lets allocations succeed again, which the second creation below needs.
  ted_u_mem_set_fail_after(-1);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Out of memory"});
  // The failed document must not stay linked in the list: the window's own is still both first and
  // last.
  EXPECT_EQ(ted_db_uselist.first, win_.doc);
  EXPECT_EQ(ted_db_uselist.last, win_.doc);
  const ted_doc_id next = ted_b_create_inst(win_.io, win_.mem, win_.err);
  EXPECT_NE(next, 0);
  EXPECT_EQ(ted_test::doc_text(next), "\n");
  ted_b_delete_inst(next);
}

TEST_F(Doc, PositionsAreClampedIntoTheDocument) {
  const ted_doc_id doc = load("abc\nde\n");
  const struct {
    std::int32_t line, col, to_line, to_col;
  } cases[] = {{9, 5, 2, 1}, {0, 9, 1, 4}, {2, 0, 2, 1}, {2, 3, 2, 3}, {1, 2, 1, 2}};
  for (const auto& c : cases) {
    std::int32_t line = c.line, col = c.col;
    ted_b_check_valid_value(doc, 1, &line, &col);
    EXPECT_EQ(line, c.to_line) << c.line << "," << c.col;
    EXPECT_EQ(col, c.to_col) << c.line << "," << c.col;
  }
}

TEST_F(Doc, ColourStatesAreCheckedAsTheyAreSet) {
  ted_b_set_current_state_at_start_of_line(win_.doc, 1, 3);
  ted_b_set_state_at_end_of_line(win_.doc, 1, 2, 1);
  EXPECT_EQ(ted_b_get_current_state_at_start_of_line(win_.doc, 1), 3);
  EXPECT_EQ(ted_b_get_state_at_end_of_line(win_.doc, 1, 2), 1);
  EXPECT_TRUE(boxes().empty());
  ted_b_set_current_state_at_start_of_line(win_.doc, 1, 4);
  ted_b_get_current_state_at_start_of_line(win_.doc, 5);
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  // The match stops within the source file's name, so the assertion may move to another line
  // without breaking the test.
  EXPECT_NE(shown[0].find("Assertion failed: TEDF_VALID_COLOR_STATE_AT_LINE_START_OR_END(current_state) (tedbline"),
            std::string::npos)
      << shown[0];
  EXPECT_NE(shown[1].find("Assertion failed: ptr != NULL (tedbline"), std::string::npos) << shown[1];
  EXPECT_EQ(ted_b_get_current_state_at_start_of_line(win_.doc, 1), 3);
}

TEST_F(Doc, SearchSettingsAreProgramWide) {
  const struct {
    const char* key;
    int (*get)(ted_doc_id);
    int absent;
  } flags[] = {{"FTEXT_MATCH_CASE", ted_b_get_case_sensitive, 0},
               {"FTEXT_WHOLE_WORD", ted_b_get_whole_word, 0},
               {"FTEXT_PAUSE_AT_END", ted_b_get_confirm_search, 0},
               {"FTEXT_CONFIRM", ted_b_get_confirm, 1},
               {"FTEXT_GO_DOWN", ted_b_get_search_down, 1}};
  // Each getter reads the configuration anew, so a value put there counts at once. An odd value
  // falls to different sides: match case is on only for "ON", the other four are on unless the
  // value is "OFF". So "yes" gives 0 for the first and 1 for the rest; letter case doesn't matter.
  for (const auto& f : flags) {
    EXPECT_EQ(f.get(win_.doc), f.absent) << f.key;
    for (const char* value : {"on", "Off", "yes"}) {
      ge_put_app_cfg("Search/Replace", f.key, value);
      const bool on = std::string_view(f.key) == "FTEXT_MATCH_CASE" ? strcasecmp(value, "ON") == 0
                                                                    : strcasecmp(value, "OFF") != 0;
      EXPECT_EQ(f.get(win_.doc), on ? 1 : 0) << f.key << "=" << value;
    }
  }
  ted_b_set_whole_word(win_.doc, 1);
  EXPECT_STREQ(ge_get_app_cfg("Search/Replace", "FTEXT_WHOLE_WORD"), "ON");
  ted_b_set_confirm(win_.doc, 0);
  EXPECT_STREQ(ge_get_app_cfg("Search/Replace", "FTEXT_CONFIRM"), "OFF");
  EXPECT_STREQ(ted_b_get_find_str(win_.doc), "");
  ted_b_set_find_str(win_.doc, "needle");
  EXPECT_STREQ(ge_get_app_cfg("Search/Replace", "FTEXT_SEARCH_FOR"), "needle");
  // The long value goes straight into the configuration, so it is the getter that does the
  // cutting.
  ge_put_app_cfg("Search/Replace", "FTEXT_REPLACE_WITH", std::string(200, 'r').c_str());
  EXPECT_EQ(std::string(ted_b_get_replace_str(win_.doc)), std::string(127, 'r')) << "cut to 127 characters";
}

}  // namespace
