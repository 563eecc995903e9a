// Memory blocks: the table's operations with their index checks, contents,
// tag 22 written and read back, a damaged tag, and the dump.

#include <unistd.h>

#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;
using sna_test::TagData;

// Gives each test an editing netlist on r.snf and eight RAM devices in ram_. Entry i is device i +
// 1, because a new netlist already holds device 0. Tests build the memory table through b_->h,
// then check it there or on the handle from reloaded().
class SnaRamTest : public SnaTest {
 protected:
  void SetUp() override {
    b_ = std::make_unique<Builder>(file("r.snf"));
    for (int i = 0; i < 8; ++i) ram_.push_back(b_->device(SNF_RAM, {}, {b_->node()}));
  }
  // Writes the netlist, reloads it and gives the new handle (read lock held).
  sna_handle reloaded() {
    // Saving comes first, while the builder still holds the edit lock. Unloading before the load
    // matters: a load of a path that is still in memory shares that netlist, and the file would go
    // unread. Afterwards b_->h is spent, so tests go on with the returned handle.
    const std::string path = file("r.snf");
    EXPECT_EQ(sna_write_snf(path.c_str(), b_->h), SNA_OK);
    b_->finish();
    sna_unload_snf(b_->h);
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), SNA_OK);
    EXPECT_EQ(sna_begin_read(h), SNA_OK);
    return h;
  }
  // The data of the netlist's tag 22.
  static std::vector<std::uint8_t> ram_tag(sna_handle h) {
    // Tag numbers start at 1 and include the count itself. The first tag of the type wins, and no
    // such tag gives an empty vector.
    for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t)
      if (sna_get_tag_type(t, h) == SNF_TAG_RAM) {
        std::vector<std::uint8_t> data(sna_get_tag_length(t, h));
        sna_read_tag(t, 0, data.data(), static_cast<std::uint32_t>(data.size()), h);
        return data;
      }
    return {};
  }
  std::unique_ptr<Builder> b_;
  std::vector<std::uint32_t> ram_;
};

TEST_F(SnaRamTest, ANetlistWithoutMemoriesHasNoTable) {
  const sna_handle h = b_->h;
  std::uint16_t count = 9;
  EXPECT_EQ(sna_get_ram_count(h, &count), SNA_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sna_get_total_slice_count(h, &count), SNA_OK);
  EXPECT_EQ(count, 0);
  char name[SNA_MAX_NAME + 1];
  std::uint32_t depth = 1;
  std::uint16_t width = 1;
  // Without a table even block 0 is out of range; the failing call still resets depth from 1 to 0.
  EXPECT_EQ(sna_get_ram_info(h, 0, name, &depth, &width), SNA_BAD_FORMAT);
  EXPECT_EQ(depth, 0u);
  EXPECT_TRUE(ram_tag(reloaded()).empty());
}

TEST_F(SnaRamTest, SlicesAreStoredColumnByColumnAndReadBackEqual) {
  const sna_handle h = b_->h;
  ASSERT_EQ(sna_create_ram_array(h, 2), SNA_OK);
  // 256 x 8: one slice a bit.
  ASSERT_EQ(sna_set_ram_info(h, 0, "|top|narrow", 256, 8), SNA_OK);
  ASSERT_EQ(sna_create_component_array(h, 0, 8, SNF_RAM_SLICES), SNA_OK);
  for (std::uint16_t k = 0; k < 8; ++k) {
    const snf_ram_slice s{ram_[k], k, 0, 255};
    ASSERT_EQ(sna_set_slice_info(h, 0, 0, k, &s), SNA_OK);
  }
  // 512 x 4: two address halves a bit.
  ASSERT_EQ(sna_set_ram_info(h, 1, "|top|deep", 512, 4), SNA_OK);
  ASSERT_EQ(sna_set_ram_mode(h, 1, 1), SNA_OK);
  ASSERT_EQ(sna_set_ram_config(h, 1, 2), SNA_OK);
  // Eight components over a width of 4 make two rows; in block 0, eight over a width of 8 made
  // one.
  ASSERT_EQ(sna_create_component_array(h, 1, 8, SNF_RAM_SLICES), SNA_OK);
  for (std::uint32_t row = 0; row < 2; ++row)
    for (std::uint16_t k = 0; k < 4; ++k) {
      const snf_ram_slice s{ram_[row * 4 + k], k, row * 256, row * 256 + 255};
      ASSERT_EQ(sna_set_slice_info(h, 1, row, k, &s), SNA_OK);
    }
  const sna_handle r = reloaded();
  const std::vector<std::uint8_t> tag = ram_tag(r);
  TagData expected;
  // Per block the tag holds name, depth, width, component kind, mode, configuration, one more word
  // and the component count, then the components. Block 1's mode 1 and configuration 2 fix the
  // order of those two words.
  expected.w(2).s("|top|narrow").d(256).w(8).w(SNF_RAM_SLICES).w(0).w(0).w(0).w(8);
  for (std::uint16_t k = 0; k < 8; ++k) expected.d(ram_[k]).w(k).d(0).d(255);
  expected.s("|top|deep").d(512).w(4).w(SNF_RAM_SLICES).w(1).w(2).w(0).w(8);
  // The loops are nested the other way round from the ones that set the slices: both rows of
  // column 0 come first, so the devices run ram_[0], ram_[4], ram_[1], ram_[5] and so on.
  for (std::uint16_t k = 0; k < 4; ++k)
    for (std::uint32_t row = 0; row < 2; ++row) expected.d(ram_[row * 4 + k]).w(k).d(row * 256).d(row * 256 + 255);
  EXPECT_EQ(tag, expected.bytes);
  snf_ram_slice s{};
  ASSERT_EQ(sna_get_slice_info(r, 1, 1, 2, &s), SNA_OK);
  EXPECT_EQ(s.device, ram_[6]);
  EXPECT_EQ(s.first, 256u);
  std::uint16_t index = 0, count = 0;
  EXPECT_EQ(sna_get_ram_index(r, "|top|deep", &index), SNA_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(sna_get_ram_index(r, "|TOP|DEEP", &index), SNA_BAD_FORMAT) << "names match exactly";
  // ram_[5] serves both blocks: column 5 of block 0, and row 1, column 1 of block 1.
  EXPECT_EQ(sna_get_ram_index_from_device_id(r, ram_[5], &index), SNA_OK);
  EXPECT_EQ(index, 0) << "the first block with a slice on the device";
  EXPECT_EQ(sna_get_ram_index_from_device_id(r, 99, &index), SNA_BAD_FORMAT);
  EXPECT_EQ(sna_get_total_slice_count(r, &count), SNA_OK);
  EXPECT_EQ(count, 16);
  int mode = 0, config = 0;
  EXPECT_EQ(sna_get_ram_mode(r, 1, &mode), SNA_OK);
  EXPECT_EQ(sna_get_ram_config(r, 1, &config), SNA_OK);
  EXPECT_EQ(mode * 10 + config, 12);
}

TEST_F(SnaRamTest, ContentsReadAsLevelsOfTheComponent) {
  const sna_handle h = b_->h;
  ASSERT_EQ(sna_create_ram_array(h, 2), SNA_OK);
  ASSERT_EQ(sna_set_ram_info(h, 0, "m", 300, 2), SNA_OK);
  ASSERT_EQ(sna_create_component_array(h, 0, 2, SNF_RAM_SLICES), SNA_OK);
  // The slice covers column 1 and addresses 100 to 199 of 300, so a read must pick the right
  // column and also start at the right address.
  const snf_ram_slice s{ram_[0], 1, 100, 199};
  ASSERT_EQ(sna_set_slice_info(h, 0, 0, 1, &s), SNA_OK);
  std::vector<std::int16_t> values(600);
  // Values lie address by address, one per column: address 102 has its column 1 at index 205,
  // which is 1 as 102 divides by 3. Column 0 stays 0.
  for (int a = 0; a < 300; ++a) values[a * 2 + 1] = static_cast<std::int16_t>(a % 3 == 0);
  ASSERT_EQ(sna_set_ram_contents(h, 0, SNF_RAM_VALUES, values.data()), SNA_OK);
  ASSERT_EQ(sna_set_ram_info(h, 1, "ff", 2, 2), SNA_OK);
  ASSERT_EQ(sna_create_component_array(h, 1, 4, SNF_RAM_FLIP_FLOPS), SNA_OK);

  const sna_handle r = reloaded();
  int contents = -1;
  std::vector<std::int16_t> levels(100, -1);
  ASSERT_EQ(sna_get_slice_contents(r, 0, 0, 1, &contents, levels.data()), SNA_OK);
  EXPECT_EQ(contents, SNF_RAM_VALUES);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(levels[i], (100 + i) % 3 == 0) << "address " << 100 + i;
  std::int16_t level = -1;
  ASSERT_EQ(sna_get_slice_contents(r, 1, 1, 0, &contents, &level), SNA_OK);
  EXPECT_EQ(contents, SNF_RAM_NO_VALUES);
  EXPECT_EQ(level, 2) << "a flip-flop without initial value is undefined";
  ASSERT_EQ(sna_begin_edit(r), SNA_OK);
  // Each triple is a contents kind, the slice's level and the flip-flop's level. Kind 0 differs
  // between them: the slice reads 0, the flip-flop 2. These three kinds need no values, so the
  // pointer may be null.
  for (const auto& [kind, slice_level, ff_level] : {std::tuple{0, 0, 2}, {1, 0, 0}, {2, 1, 1}}) {
    ASSERT_EQ(sna_set_ram_contents(r, 0, kind, nullptr), SNA_OK);
    ASSERT_EQ(sna_set_ram_contents(r, 1, kind, nullptr), SNA_OK);
    ASSERT_EQ(sna_get_slice_contents(r, 0, 0, 1, &contents, levels.data()), SNA_OK);
    EXPECT_EQ(levels[99], slice_level) << "contents " << kind;
    ASSERT_EQ(sna_get_slice_contents(r, 1, 0, 0, &contents, &level), SNA_OK);
    EXPECT_EQ(level, ff_level) << "contents " << kind;
  }
}

TEST_F(SnaRamTest, IndexesAndShapesAreChecked) {
  const sna_handle h = b_->h;
  ASSERT_EQ(sna_create_ram_array(h, 1), SNA_OK);
  ASSERT_EQ(sna_set_ram_info(h, 0, "m", 16, 3), SNA_OK);
  EXPECT_EQ(sna_create_component_array(h, 0, 4, SNF_RAM_SLICES), SNA_BAD_FORMAT) << "4 is no multiple of 3";
  // The rejected count remains readable as 4 although no components were made, as the failing
  // slice call below shows.
  std::uint16_t count = 9;
  EXPECT_EQ(sna_get_component_count(h, 0, &count), SNA_OK);
  EXPECT_EQ(count, 4);
  const snf_ram_slice s{ram_[0], 0, 0, 15};
  EXPECT_EQ(sna_set_slice_info(h, 0, 0, 0, &s), SNA_BAD_FORMAT) << "the block has no components";
  ASSERT_EQ(sna_create_component_array(h, 0, 3, SNF_RAM_SLICES), SNA_OK);
  EXPECT_EQ(sna_set_slice_info(h, 0, 1, 0, &s), SNA_BAD_FORMAT) << "row 1 of 1";
  EXPECT_EQ(sna_set_slice_info(h, 0, 0, 3, &s), SNA_BAD_FORMAT) << "column 3 of 3";
  EXPECT_EQ(sna_set_ff_info(h, 0, 0, 0, 1), SNA_BAD_FORMAT) << "slices, not flip-flops";
  EXPECT_EQ(sna_set_ram_mode(h, 1, 1), SNA_BAD_FORMAT) << "block 1 of 1";
  EXPECT_EQ(sna_set_ram_count(h, 2), SNA_BAD_FORMAT);
  EXPECT_EQ(sna_set_ram_contents(h, 0, 4, nullptr), SNA_BAD_FORMAT);
  int contents = 0;
  std::int16_t level = 0;
  EXPECT_EQ(sna_get_slice_contents(h, 0, 1, 0, &contents, &level), SNA_BAD_FORMAT);
  EXPECT_EQ(sna_get_slice_contents(h, 0, 0, 0, &contents, &level), SNA_OK);
  // These index errors come back as codes alone, with no message box.
  EXPECT_TRUE(take_messages().empty());
}

TEST_F(SnaRamTest, ADamagedMemoryTagFailsTheLoad) {
  // The tags follow the layout that the round-trip test above spells out, and each breaks one rule
  // of it, such as two components for a width of 3, or one flip-flop for a memory of 4 x 1.
  const struct {
    const char* what;
    TagData tag;
  } cases[] = {
      {"a short tag", TagData().w(1).s("m").d(4)},
      {"components no multiple of the width", TagData().w(1).s("m").d(4).w(3).w(2).w(0).w(0).w(0).w(2)},
      {"a component kind of 3", TagData().w(1).s("m").d(4).w(1).w(3).w(0).w(0).w(0).w(1).d(0)},
      {"a slice on no device", TagData().w(1).s("m").d(4).w(1).w(2).w(0).w(0).w(0).w(1).d(999).w(0).d(0).d(3)},
      {"flip-flops that do not cover the memory", TagData().w(1).s("m").d(4).w(1).w(1).w(0).w(0).w(0).w(1).d(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sna_test::OldNetlist n;
    n.nodes.resize(3);
    // The tag joins the default netlist type tag, and the writer closes the file with a matching
    // CRC, so the load fails over the memory tag rather than the checksum.
    n.tags.push_back({SNF_TAG_RAM, c.tag.bytes});
    const std::string path = file("bad.snf");
    qls_test::write_bytes(path, sna_test::old_file(n));
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), SNA_BAD_FORMAT);
    EXPECT_TRUE(take_messages().empty());
  }
}

TEST_F(SnaRamTest, TheDummyTableAndTheDump) {
  const sna_handle h = b_->h;
  ASSERT_EQ(sna_add_dummy_ram_tag(h, ram_[2]), SNA_OK);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The dump goes to the current directory under a fixed name, so the test steps into its
  // temporary directory and goes back before comparing.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  sna_dump_ram_tag(h);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(qls_test::read_file(file("sna_ram.dmp")),
            "DUMPING RAM TAG\n****************\nNUMBER OF RAMS = 1\n\n"
            "RAM # 0:\t dummy_ram\t Depth=1024\t Width=1\n\tMode:0\t Configuration:0\t Component:2\n"
            "\tNumber of Components = 1\n\t\tSLICE(0,0): id=3\t col=0\t first=0\t last=1023\n"
            "\t\tSLICE CONTENTS:\n\t\tNo Initial values given\n\n\nDONE.....\n");
}

}  // namespace
