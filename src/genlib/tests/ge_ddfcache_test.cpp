// Device cache: ids and use counts, package geometry of every generated part
// and the chip-resource iterators.
#include "genlib/ge_ddfcache.h"

#include "ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::reports;

namespace {

// Walks the iterator the way a caller must: GEC_GET_FIRST_RSRC asks for the first resource, each
// returned value goes back in as the position to continue from, and -1 ends the walk. A type the
// part lacks gives -1 on the first call, hence an empty list. Names must fit 15 characters plus
// the terminator.
std::vector<std::string> resources(int id, int type) {
  std::vector<std::string> out;
  char buf[16];
  for (int r = ge_get_next_rsrc_value(id, type, GEC_GET_FIRST_RSRC, buf, sizeof buf); r != -1;
       r = ge_get_next_rsrc_value(id, type, r, buf, sizeof buf))
    out.push_back(buf);
  return out;
}

class CacheTest : public DeviceTest {
 protected:
  // The lookup skips ids a test has already released completely. One flush per recorded id
  // balances the one use that init() took.
  void TearDown() override {
    for (int id : open_)
      if (ge_find_ddf_wrapper(id)) ge_flush_ddf(id);
    DeviceTest::TearDown();
  }
  int init(const char* part) {
    int id = ge_init_ddf(part);
    open_.push_back(id);
    return id;
  }
  std::vector<int> open_;
};

TEST_F(CacheTest, IdsAndUseCounts) {
  EXPECT_EQ(ge_init_ddf("auto"), GE_INVALID_DDF_ID);
  int a = init("RG1032J44");
  // Opened without init(), so TearDown knows nothing of this second use; the test itself must
  // flush the id twice.
  EXPECT_EQ(ge_init_ddf("RG1032J44"), a);
  int b = init("rg1032j44");  // the cache compares names exactly
  EXPECT_NE(a, b);
  // The uses drop from two to one, so the entry stays and still answers; the next flush removes
  // it.
  EXPECT_EQ(ge_flush_ddf(a), a);
  EXPECT_NE(ge_find_ddf_wrapper(a), nullptr);
  EXPECT_EQ(ge_get_total_pincount(a), 44);
  ge_flush_ddf(a);
  EXPECT_EQ(ge_find_ddf_wrapper(a), nullptr);
  // On a removed id the pin count falls back to 0 and the find call gives null, whereas
  // ge_get_ddf_wrapper below raises a fatal error.
  EXPECT_EQ(ge_get_total_pincount(a), 0);
  int c = init("RG1032J44");
  // A released id is not handed out again, so a stale id can't come to mean another device.
  EXPECT_GT(c, b);
  EXPECT_THROW(ge_flush_ddf(GE_INVALID_DDF_ID), ge_fatal_error);
  EXPECT_THROW(ge_get_ddf_wrapper(GE_INVALID_DDF_ID), ge_fatal_error);
  EXPECT_THROW(ge_get_ddf_wrapper(a), ge_fatal_error);
  EXPECT_THROW(ge_init_ddf("NOSUCHPART"), ge_fatal_error);
  EXPECT_EQ(reports().back().id, GE_MSG_FAILED_CHECK);
}

TEST_F(CacheTest, GeometryOfEveryPart) {
  struct Row {
    const char* part;
    int type, pins, physical, height, width, rows, cols, labs, per_lab, ecells, eab_col;
  };
  // Where a part has rows and columns, labs is their product: 3 x 4 = 12 for LM0896G100. The
  // physical count leaves out unbonded pins, 24 of 28 for BW0610J28.
  const Row rows[] = {
      {"BW0610D24", 1, 24, 24, 12, 0, -5, -5, 2, 8, -1, -1},   {"BW0610J28", 2, 28, 24, 7, 7, -5, -5, 2, 8, -1, -1},
      {"RG1032J44", 2, 44, 44, 11, 11, -5, -5, 2, 16, -1, -1}, {"SL2064J68", 2, 68, 68, 17, 17, -5, -5, 4, 16, -1, -1},
      {"BS1064J44", 2, 44, 44, 11, 11, 2, 2, 4, 16, -1, -1},   {"LM0896G100", 3, 100, 100, 10, 10, 3, 4, 12, 8, -1, -1},
      {"WV1064Q100", 4, 100, 100, 25, 25, 2, 4, 8, 8, 8, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.part);
    int id = init(r.part);
    pkg_geometry g{};
    ASSERT_EQ(ge_get_pkg_geometry(id, &g), 1);
    EXPECT_EQ(g.package_type, r.type);
    EXPECT_EQ(g.num_pins, r.pins);
    EXPECT_EQ(g.num_physical_pins, r.physical);
    EXPECT_EQ(ge_get_physical_pincount(id), r.physical);
    EXPECT_EQ(g.pins_height, r.height);
    EXPECT_EQ(g.pins_width, r.width);
    EXPECT_EQ(g.lattix_rows, r.rows);
    EXPECT_EQ(g.lattix_cols, r.cols);
    EXPECT_EQ(g.num_labs, r.labs);
    EXPECT_EQ(g.num_lcells_per_lab, r.per_lab);
    EXPECT_EQ(g.num_ecells_per_eab, r.ecells);
    EXPECT_EQ(g.eab_col, r.eab_col);
    EXPECT_EQ(g.eab_bits, r.ecells > 0 ? 2048 : 0);
  }
}

// Only perfect squares are accepted: 99 is fatal, not rounded to 9. 32761 is 181 squared, and the
// next square, 33124, no longer fits a signed 16-bit integer.
TEST_F(CacheTest, IntegerSquareRoot) {
  EXPECT_EQ(ge_int_sqrt(0), 0);
  EXPECT_EQ(ge_int_sqrt(100), 10);
  EXPECT_EQ(ge_int_sqrt(32761), 181);
  for (int bad : {99, -1, 32762}) EXPECT_THROW(ge_int_sqrt(bad), ge_fatal_error) << bad;
}

TEST_F(CacheTest, ResourceIteratorsOfARowColumnPartWithEmbeddedArrays) {
  int id = init("WV1064Q100");
  EXPECT_EQ(resources(id, GE_COL_RSRC), (std::vector<std::string>{"1", "2", "3", "4", "EAB"}));
  EXPECT_EQ(resources(id, GE_ROW_RSRC), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(resources(id, GE_EAB_RSRC), (std::vector<std::string>{"EAB_A", "EAB_B"}));
  std::vector<std::string> labs = resources(id, GE_LAB_RSRC);
  ASSERT_EQ(labs.size(), 8u);
  EXPECT_EQ(labs[0], "A1");
  // LABs run along a row first, so with four columns index 4 starts row B.
  EXPECT_EQ(labs[4], "B1");
  std::vector<std::string> ecells = resources(id, GE_ECELL_RSRC);
  ASSERT_EQ(ecells.size(), 16u);
  EXPECT_EQ(ecells[0], "EC1_A");
  EXPECT_EQ(ecells[15], "EC8_B");
  std::vector<std::string> cells = resources(id, GE_LCELL_RSRC);
  // Eight cells in each of 2 x 4 LABs make 64.
  ASSERT_EQ(cells.size(), 64u);
  EXPECT_EQ(cells[0], "LC1_A1");
  EXPECT_EQ(cells[63], "LC8_B4");
  EXPECT_EQ(resources(id, GE_PIN_RSRC).size(), 100u);
  EXPECT_THROW(ge_get_chip_resources(id), ge_fatal_error);  // already computed
}

TEST_F(CacheTest, ResourceIteratorsOfAProductTermPart) {
  int id = init("BW0610J28");
  // Without rows and columns a LAB is named by its letter alone, and cells are numbered through
  // the whole part, up to LC16.
  EXPECT_EQ(resources(id, GE_LAB_RSRC), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(resources(id, GE_ROW_RSRC).empty());
  EXPECT_TRUE(resources(id, GE_COL_RSRC).empty());
  EXPECT_TRUE(resources(id, GE_EAB_RSRC).empty());
  EXPECT_TRUE(resources(id, GE_ECELL_RSRC).empty());
  std::vector<std::string> pins = resources(id, GE_PIN_RSRC);
  ASSERT_EQ(pins.size(), 24u);  // four pins unbonded
  EXPECT_EQ(pins[0], "2");
  std::vector<std::string> cells = resources(id, GE_LCELL_RSRC);
  ASSERT_EQ(cells.size(), 16u);
  EXPECT_EQ(cells[15], "LC16");
  char buf[4];
  // Continuing from 15 yields 16, whose name LC16 needs five bytes; the four-byte buffer keeps
  // three characters and the terminator.
  EXPECT_EQ(ge_get_next_rsrc_value(id, GE_LCELL_RSRC, 15, buf, sizeof buf), 16);
  EXPECT_STREQ(buf, "LC1");  // cut to the caller's buffer
  EXPECT_THROW(ge_get_next_rsrc_value(id, GE_NULL_RSRC, GEC_GET_FIRST_RSRC, buf, 4), ge_fatal_error);
  EXPECT_THROW(ge_get_next_rsrc_value(id, GE_MAX_RSRC, GEC_GET_FIRST_RSRC, buf, 4), ge_fatal_error);
  EXPECT_THROW(ge_get_next_rsrc_value(id, GE_PIN_RSRC, 0, buf, 4), ge_fatal_error);
}

}  // namespace
