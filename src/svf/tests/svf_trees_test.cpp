// Device trees: the control file's blocks and tables, column records and
// initial masks, the fuse buffer mapped into the trees and back by every
// mapping kind, masking, and the Basalt repeat tables.
#include <gtest/gtest.h>

#include "genlib/ge_cfg.h"
#include "svf_fixture.h"

namespace svftest {
namespace {

// Passes one block through the writer helper and the real decoder, so the trees in these tests are
// built from what the decoder yields and not from hand-filled images. When decoding gives no block
// the failed expectation is recorded and an empty image comes back, so the caller carries on
// instead of indexing an empty vector.
ge_pcf_image decoded(const Block& b) {
  std::vector<ge_pcf_image> blocks;
  const std::vector<std::uint8_t> bytes = pcf_bytes({b});
  EXPECT_EQ(ge_pcf_decode_blocks(bytes.data(), bytes.size(), &blocks), GE_PCF_OK);
  return blocks.empty() ? ge_pcf_image{} : blocks[0];
}

class Trees : public World {
 protected:
  // Builds the record's trees from blocks for a part type.
  void build(const std::vector<Block>& blocks, int type, bool fuse_mapped = true) {
    // Dropping the previous trees first lets one test build repeatedly, as the loops over settings
    // do. References obtained from column() before a rebuild must not be used after it.
    pgm_free_all_trees(pgm_tree_info, 1);
    pgm_tree_info->part_type = type;
    pgm_tree_info->fuse_mapped = fuse_mapped;
    std::vector<ge_pcf_image> images;
    for (const Block& b : blocks) images.push_back(decoded(b));
    pgm_build_trees(images, "test.pcf");
    // A failing ASSERT leaves build() alone, not the calling test, which then goes on with
    // whatever tree is selected.
    ASSERT_TRUE(pgm_select_tree(0));
  }
  column_record& column(unsigned c, int tree = 0) { return pgm_tree_info->trees[static_cast<std::size_t>(tree)].columns[c]; }
  // Puts bits[k] into fuse from + k, eight fuses a byte with the lowest bit first: fuse 10 is bit
  // 2 of byte 1. Zeros clear their fuse, so earlier contents do not show through in the range
  // written, while fuses outside it are left alone.
  void set_fuses(const std::vector<int>& bits, unsigned from = 0) {
    for (std::size_t k = 0; k < bits.size(); ++k) {
      const unsigned n = from + static_cast<unsigned>(k);
      auto& byte = pgm_tree_info->fuse_buffer[n / 8];
      byte = static_cast<std::uint8_t>(bits[k] ? byte | (1u << (n % 8)) : byte & ~(1u << (n % 8)));
    }
  }
  int fuse(unsigned n) { return (pgm_tree_info->fuse_buffer[n / 8] >> (n % 8)) & 1; }
};

TEST_F(Trees, TheDecoderReadsEveryBlockAndChecksEachTableAgainstItsBlock) {
  Block a = slate_block(114), b;
  b.fields = {{3, 0, 1, 2, 1, 0}};
  b.params = {param(0x80)};
  const std::vector<std::uint8_t> bytes = pcf_bytes({a, b});
  std::vector<ge_pcf_image> blocks;
  ASSERT_EQ(ge_pcf_decode_blocks(bytes.data(), bytes.size(), &blocks), GE_PCF_OK);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].jedec_map.size(), a.map.size());
  EXPECT_EQ(blocks[0].column_lists, a.lists);
  EXPECT_EQ(blocks[0].sid_values, a.sid_values);
  EXPECT_EQ(blocks[0].params.size(), 2u);
  EXPECT_EQ(blocks[0].params[0].flags218(), 0x0400);
  EXPECT_EQ(blocks[1].data.size(), 1u);
  EXPECT_EQ(blocks[1].params[0].flags218(), 0x80);
  ge_pcf_image first;
  EXPECT_EQ(ge_pcf_decode(bytes.data(), bytes.size(), &first), GE_PCF_OK);
  EXPECT_EQ(first.data.size(), a.fields.size());

  // Damage: a block size below its header, a block past the image, a table
  // past its block, a truncated image.
  struct Case {
    // A nonzero cut shortens the image to that many bytes; otherwise one byte at offset `at` is
    // replaced. The first block starts at offset 8 with its size in four bytes, highest first, so
    // 0x7F at 8 + 0 makes a size of at least 0x7F000000. The size of 16 needs all four bytes
    // rewritten, which is why that case has its own branch.
    const char* what;
    std::size_t at;
    std::uint8_t value;
    std::size_t cut;
  } cases[] = {{"block size 16", 8 + 2, 0x00, 0}, {"block size past the image", 8 + 0, 0x7F, 0},
               {"field table past the block", 8 + 20, 0x7F, 0}, {"image cut", 0, 0, 40}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = bytes;
    if (c.cut) bad.resize(c.cut);
    else if (c.at == 8 + 2) bad[8] = bad[9] = bad[10] = 0, bad[11] = 16;
    else bad[c.at] = c.value;
    // On the first damaged image `blocks` still holds the two good blocks decoded above, so
    // finding it empty shows that a failed decode clears its output and leaves no earlier result
    // behind.
    EXPECT_EQ(ge_pcf_decode_blocks(bad.data(), bad.size(), &blocks), GE_PCF_SHORT) << c.what;
    EXPECT_TRUE(blocks.empty()) << c.what;
  }
}

TEST_F(Trees, ColumnRecordsFollowTheFieldKinds) {
  Block b;
  // A field reads as first column, first row, columns, rows, mask and kind. The two fields on
  // column 5 cover rows 4 to 7 and 10 to 11, so they share one record spanning rows 4 to 11. The
  // field on columns 8 and 9 gives one security record per column.
  b.fields = {{5, 4, 1, 4, 0x000F, 0x000}, {5, 10, 1, 2, 0x000F, 0x001}, {6, 0, 1, 3, 0x0003, 0x009},
              {7, 0, 1, 2, 0x00FF, 0x010}, {8, 1, 2, 3, 0x0001, 0x020}, {9, 0, 4, 4, 0xFFFF, 0x100}};
  build({b}, 114);
  // Columns 8 and 9 of the security field and columns 9 to 12 of the kind 0x100 field do not raise
  // the maximum; the silicon-ID column 7 does. It is an ASSERT because the lines below index the
  // columns.
  ASSERT_EQ(pgm_max_column, 7u);
  EXPECT_EQ(column(5).first_row, 4u);
  EXPECT_EQ(column(5).row_count, 8u);
  // The 4 + 2 rows the fields cover are counted, not the eight rows of the span and not the bits
  // of the mask.
  EXPECT_EQ(column(5).bit_count, 6u);
  EXPECT_EQ(column(5).prog_mask()[0], 0x000F);
  EXPECT_EQ(column(5).prog_mask()[4], 0x0000);  // row 8: no field covers it
  EXPECT_FALSE(column(4).has_data());
  EXPECT_EQ(column(6).prog_mask()[0], 0x0003);  // exception bits programmed, not blank-checked
  EXPECT_EQ(column(6).back_mask()[0], 0x0000);
  const device_tree& t = pgm_tree_info->trees[0];
  ASSERT_EQ(t.sid_columns.size(), 1u);
  EXPECT_EQ(t.sid_columns[0].column, 7u);
  ASSERT_EQ(t.security_columns.size(), 2u);
  EXPECT_EQ(t.security_columns[1].column, 9u);
  EXPECT_EQ(t.security_columns[1].first_row, 1u);
  EXPECT_EQ(t.security_columns[1].row_count, 3u);
  EXPECT_EQ(t.security_columns[1].words[0], 0x0001);  // prg_dat holds the mask
}

TEST_F(Trees, ExceptionBitsByTheSettingAndTheAllOnesDefault) {
  Block b;
  b.fields = {{1, 0, 1, 2, 0x00F0, 0x000}, {1, 0, 1, 2, 0x0003, 0x008}};
  b.excepts = {{1, 1, 0x0100}};
  struct Case {
    const char* setting;
    unsigned word216;
    // With the setting ON the program mask joins the field, the exception field and the exception
    // entry: 0x00F0 | 0x0003 | 0x0100 = 0x01F3, while the blank-check mask stays 0x00F0. With
    // word216 at 1 both masks take all three even though the setting says off, and the data starts
    // as all ones.
    std::uint16_t prg, bck;
  } cases[] = {{"ON", 0, 0x01F3, 0x00F0}, {"OFF", 0, 0x00F0, 0x00F0}, {"off", 1, 0x01F3, 0x01F3}};
  for (const Case& c : cases) {
    ge_put_cfg("PROGRAMMER_PROG_EXCEP_BITS", c.setting);
    b.params = {param(0, c.word216)};
    build({b}, 114);
    EXPECT_EQ(column(1).prog_mask()[1], c.prg) << c.setting << c.word216;
    EXPECT_EQ(column(1).back_mask()[1], c.bck) << c.setting << c.word216;
    EXPECT_EQ(column(1).prog_data()[1], c.word216 ? 0xFFFF : 0) << c.setting;
  }
  ge_put_cfg("PROGRAMMER_PROG_EXCEP_BITS", "ON");
}

TEST_F(Trees, EveryMappingKindBothWays) {
  Block b;
  b.fields = {{10, 0, 140, 16, 0xFFFF, 0x000}};
  // Lists lie end to end, each led by its count: list 0 is {7} and list 1 is {3, 5}. A map entry
  // of three fuses takes its own column for the first and needs two offsets for the rest, so list
  // 1 turns column 20 into 20, 23 and 25, and list 0 is one short.
  b.lists = {1, 7, 2, 3, 5};
  b.map = {{10, 2, 3, 0x0010, 0, 0},      // fuses 0-2: down column 10
           {11, 5, 3, 0x0002, 2, 0},      // 3-5: across columns 11-13
           {14, 0, 7, 0x0004, 8, 0},      // 6-12: bit walk 4, 2, 1 a row
           {20, 1, 3, 0x0008, 256, 1},    // 13-15: columns 20, 23, 25
           {30, 0, 3, 0x0008, 256, 0},    // 16-18: list 0 has one offset: skipped
           {129, 7, 8, 0x0040, 4, 0},     // 19-26: a Slate run of eight, down from 136
           {40, 0, 2, 0x0001, 99, 0}};    // 27-28: an unknown kind: nothing
  build({b}, 114);
  const std::vector<int> fuses = {1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1,
                                  1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
  set_fuses(fuses);
  // A zero return does not mean that mapping stopped: the entries after the skipped one are placed
  // as well, and they keep their fuse numbers because a skipped entry still uses up its count.
  EXPECT_EQ(pgm_map_jed_to_tree(0), 0);  // the list that does not fit is reported
  auto cell = [&](unsigned c, unsigned r, unsigned m) { return (column(c).prog_data()[r] & m) != 0; };
  EXPECT_TRUE(cell(10, 2, 0x10) && !cell(10, 3, 0x10) && cell(10, 4, 0x10));
  EXPECT_TRUE(cell(11, 5, 2) && cell(12, 5, 2) && !cell(13, 5, 2));
  EXPECT_TRUE(cell(14, 0, 4) && cell(14, 0, 2) && !cell(14, 0, 1));
  EXPECT_TRUE(cell(14, 1, 4) && !cell(14, 1, 2) && cell(14, 1, 1));
  EXPECT_TRUE(cell(14, 2, 4));
  EXPECT_TRUE(cell(20, 1, 8) && !cell(23, 1, 8) && cell(25, 1, 8));
  EXPECT_FALSE(cell(30, 0, 8));
  EXPECT_TRUE(cell(136, 7, 0x40) && !cell(135, 7, 0x40) && cell(129, 7, 0x40));
  // Clearing the buffer first means a one found below must have come out of the tree.
  pgm_tree_info->fuse_buffer.assign(pgm_tree_info->fuse_buffer.size(), 0);
  pgm_map_tree_to_jed(0);
  for (unsigned n = 0; n < 16; ++n) EXPECT_EQ(fuse(n), fuses[n]) << n;
  // These fuses were ones going in, but they were never placed in a cell, so the way back has
  // nothing to read and leaves them zero.
  for (unsigned n = 16; n < 19; ++n) EXPECT_EQ(fuse(n), 0) << n;
  for (unsigned n = 19; n < 27; ++n) EXPECT_EQ(fuse(n), fuses[n]) << n;
  EXPECT_EQ(fuse(27), 0);
}

TEST_F(Trees, SlateSequencesOfKindFour) {
  Block b;
  // The field has to reach as far as the sequences do: the last fuse of the product-term sequence
  // lands on column 5 + 512 = 517, and its first on row 73.
  b.fields = {{0, 0, 800, 80, 0xFFFF, 0x000}};
  b.map = {{130, 3, 3, 0x0020, 4, 0},  // case 7: a one-hot group of eight
           {88, 0, 12, 0x0100, 4, 0},  // case 4: fuse 11 stored inverted
           {5, 0, 88, 0x0001, 4, 0}};  // case 1: the product-term sequence
  build({b}, 11);
  std::vector<int> fuses = {1, 0, 1};
  for (int k = 0; k < 12; ++k) fuses.push_back(k == 11 ? 1 : k % 2);
  for (int k = 0; k < 88; ++k) fuses.push_back(k % 3 == 0);
  set_fuses(fuses);
  pgm_map_jed_to_tree(0);
  // The three fuses 1, 0, 1 make the number 5, and the cell at that offset, column 130 + 5 = 135,
  // is the one left clear while the other seven are set.
  for (unsigned c = 130; c < 138; ++c) EXPECT_EQ((column(c).prog_data()[3] & 0x20) != 0, c != 135) << c;
  EXPECT_EQ(column(88 + 9).prog_data()[0] & 0x100, 0);  // fuse 11 (1) at offset 9 of the a-arch sequence, inverted
  EXPECT_EQ(column(88 + 10).prog_data()[0] & 0x100, 0);  // fuse 0 (0) at offset 10
  EXPECT_NE(column(88 + 3).prog_data()[0] & 0x100, 0);   // fuse 1 (1) at offset 3
  EXPECT_NE(column(5).prog_data()[73] & 1, 0);          // fuse 0 of the sequence: row 73
  EXPECT_NE(column(5 + 512).prog_data()[7] & 1, 0);     // fuse 87: column offset 512, row 7
  pgm_tree_info->fuse_buffer.assign(pgm_tree_info->fuse_buffer.size(), 0);
  pgm_map_tree_to_jed(0);
  // All 3 + 12 + 88 = 103 fuses must return, which also requires the group of eight to be turned
  // back into three bits and the inversion of the a-arch fuse to be undone.
  for (unsigned n = 0; n < fuses.size(); ++n) EXPECT_EQ(fuse(n), fuses[n]) << n;
}

TEST_F(Trees, MaskingTruthTable) {
  struct Case {
    // p, b and d are the program mask, the blank-check mask and the data of one bit; off and on
    // are the results with all-ones clear and set. With both masks the data stays. With just one
    // of them the data is ignored and the result is 1 without all-ones, 0 with it. With neither
    // the result is 0.
    int p, b, d, off, on;
  } cases[] = {{1, 1, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 0, 0, 1, 0}, {1, 0, 1, 1, 0},
               {0, 1, 0, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 1, 0, 0}};
  for (int all_ones = 0; all_ones < 2; ++all_ones) {
    Block b;
    b.fields = {{0, 0, 1, 8, 0x0001, 0x000}};
    b.params = {param(all_ones ? 0x80 : 0)};
    build({b}, 114);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      column(0).prog_mask()[k] = static_cast<std::uint16_t>(cases[k].p);
      column(0).back_mask()[k] = static_cast<std::uint16_t>(cases[k].b);
      column(0).prog_data()[k] = static_cast<std::uint16_t>(cases[k].d);
    }
    pgm_mask_data(0);
    for (std::size_t k = 0; k < std::size(cases); ++k)
      EXPECT_EQ(column(0).prog_data()[k], all_ones ? cases[k].on : cases[k].off) << k << " all ones " << all_ones;
  }
}

TEST_F(Trees, RepeatTablesFollowTheirRule) {
  const auto& a = *pgm_repeat_table(62);
  // 57 two-place groups take 114 entries, the next 24 serve fuses +61 to +66 at four places
  // apiece, and a closing entry with mask 0 ends the table: 114 + 24 + 1 = 139. A walk over the
  // table can stop at the zero mask.
  ASSERT_EQ(a.size(), 139u);
  EXPECT_EQ(a[0].col, 4113);
  EXPECT_EQ(a[0].row, 26);
  EXPECT_EQ(a[1].col, 4870);
  EXPECT_EQ(a[1].row, 58);
  EXPECT_EQ(a[0].fuse, 201480u);
  EXPECT_EQ(a[113].fuse, 201480u + 56);  // the last two-place group
  EXPECT_EQ(a[114].fuse, 201480u + 61);  // fuses 57 to 60 have no group
  EXPECT_EQ(a[114].col, 8203);
  EXPECT_EQ(a[116].col, 8203 + 767);
  EXPECT_EQ(a[117].row, 76 + 352);
  EXPECT_EQ(a[137].fuse, 201546u);
  EXPECT_EQ(a[138].mask, 0);
  for (std::size_t k = 0; k < 138; ++k) EXPECT_EQ(a[k].mask, 1) << k;
  EXPECT_EQ((*pgm_repeat_table(77))[1].row, 26 + 56);
  // Parts with the same layout share one table object, so the pointers themselves are compared. A
  // part without a table gives null, which callers must test for before dereferencing.
  EXPECT_EQ(pgm_repeat_table(66), &a);
  EXPECT_EQ(pgm_repeat_table(79), pgm_repeat_table(77));
  EXPECT_NE(pgm_repeat_table(79), &a);
  EXPECT_EQ(pgm_repeat_table(67), nullptr);
}

TEST_F(Trees, UpdateMakesEveryTreeFollowTheMaster) {
  Block b;
  b.fields = {{0, 0, 2, 4, 0x0003, 0x000}};
  b.map = {{0, 0, 4, 0x0001, 0, 0}, {1, 0, 4, 0x0002, 0, 0}};
  Block second = b;
  second.map = {{1, 0, 4, 0x0002, 0, 0}, {0, 0, 4, 0x0001, 0, 0}};  // the same fuses, placed the other way
  // Both trees have the same cells but the two map entries are swapped, so copying cell by cell
  // would give the wrong result; the data has to travel through the fuse numbers.
  build({b, second}, 114);
  column(0).prog_data()[2] = 1;
  column(1).prog_data()[3] = 2;
  pgm_update_tree(0);
  // Masked (P set, B set) data stays; fuses 2 and 7 set; tree 1 takes fuse
  // 2 at column 1 row 2 and fuse 7 at column 0 row 3.
  EXPECT_EQ(fuse(2), 1);
  EXPECT_EQ(fuse(7), 1);
  EXPECT_EQ(column(1, 1).prog_data()[2], 2);
  EXPECT_EQ(column(0, 1).prog_data()[3], 1);
  // Two trees were built, so index 2 is one past the end and is refused.
  EXPECT_FALSE(pgm_select_tree(2));
  EXPECT_TRUE(pgm_select_tree(1));
}

}  // namespace
}  // namespace svftest
