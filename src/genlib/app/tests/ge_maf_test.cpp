// Routing architecture reader, direct-source arrays, destination marking and
// routing names.
#include "genlib/app/ge_maf.h"

#include <cstring>
#include <functional>
#include <map>

#include "genlib/ge_cfg.h"
#include "genlib/tests/ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::put32;
using ge_devtest::reports;

namespace {

// Writes a small MAF image: element types, then elements with their
// destinations (bits optional).
struct MafBuilder {
  // The group and index ranges set the size of the type's direct-source array. hop is the weight
  // that destination marking adds up along a path.
  struct Type {
    int code, min_group, max_group, min_index, max_index, hop;
  };
  // type is a position in types, not an MDBT_ code, and dests holds positions in elems. A
  // destination may be an element added later, which is how the loop tests close their loops.
  struct Elem {
    int type, row, column, index;
    std::vector<int> dests;
  };
  std::vector<Type> types;
  std::vector<Elem> elems;
  std::vector<std::uint8_t> b;
  // Writes the high byte first. The unsigned cast wraps negative values, so a hop weight of -5
  // becomes FF FF FF FB.
  void i32(std::int64_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> s) & 0xFF));
  }
  // The header takes 8 + 5 x 4 = 28 bytes, a type 32 + 8 x 4 = 64 and the column section 4, so
  // with two types the first element starts at 28 + 128 + 4 = 160. The counts come from the
  // vectors, which must be complete before the call.
  std::vector<std::uint8_t> image() {
    b = {'M', 'A', 'F', 0, 0, 0, 0, 8};
    for (int v : {1, 1, static_cast<int>(types.size()), static_cast<int>(elems.size()), 0}) i32(v);
    for (const Type& t : types) {
      for (int i = 0; i < 32; ++i) b.push_back(0);
      for (int v : {t.code, 1, t.min_group, t.max_group, t.min_index, t.max_index, 0, t.hop}) i32(v);
    }
    i32(1);  // column section
    for (const Elem& e : elems) {
      for (int v : {e.type, e.row, e.column, e.index, 0, static_cast<int>(e.dests.size()), 0}) i32(v);
      for (int d : e.dests) i32(d);
    }
    return b;
  }
};

// Closes maf_ after each test, whatever state the test left it in. ge_close_maf therefore has to
// accept a record that is still zeroed, already closed or left over from a failed open.
class MafTest : public DeviceTest {
 protected:
  void TearDown() override {
    ge_close_maf(&maf_);
    DeviceTest::TearDown();
  }
  // Element number of the first element of `code` at (row, column, index).
  int find(int code, int row, int column, int index) {
    for (int i = 0; i < maf_.num_elements; ++i) {
      const maf_element* e = maf_.elements[i];
      if (maf_.element_types[e->type_index].type == code && e->row == row && e->column == column && e->index == index)
        return i;
    }
    return -1;
  }
  maf_record maf_{};
};

// Opens each part twice, first for the header alone and then in full. The channel counts must
// agree both times, so they may not depend on the elements, which stay null after a header-only
// open.
TEST_F(MafTest, EveryRoutingPartLoadsAndCountsItsChannels) {
  struct Row {
    const char* part;
    int rows, cols, gh, gv, hhl, hhr, hio, vio;
  };
  const Row rows[] = {{"BS1064J44", 2, 2, 74, 16, 0, 0, 6, 6},
                      {"LM0896J84", 3, 4, 104, 16, 0, 0, 8, 4},
                      {"WV1064Q100", 2, 4, 56, 8, 8, 8, 12, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.part);
    for (int header_only : {1, 0}) {
      ASSERT_EQ(ge_open_maf(&maf_, r.part, 1, header_only), 1);
      EXPECT_EQ(maf_.rows, r.rows);
      EXPECT_EQ(maf_.columns, r.cols);
      EXPECT_EQ(ge_maf_gh_per_row(&maf_), r.gh);
      EXPECT_EQ(ge_maf_gv_per_column(&maf_), r.gv);
      EXPECT_EQ(ge_maf_hhl_per_row(&maf_), r.hhl);
      EXPECT_EQ(ge_maf_hhr_per_row(&maf_), r.hhr);
      EXPECT_EQ(ge_maf_hio_per_row(&maf_), r.hio);
      EXPECT_EQ(ge_maf_vio_per_column(&maf_), r.vio);
      EXPECT_EQ(maf_.elements == nullptr, header_only == 1);
      ge_close_maf(&maf_);
    }
  }
  EXPECT_TRUE(reports().empty());
}

// The third argument of ge_open_maf chooses whether bit addresses are kept. With 0 the reader
// still has to step over them exactly, since a wrong skip would shift the elements that follow;
// hence the comparison of the destination lists.
TEST_F(MafTest, SkippingBitAddressesReadsTheSameElements) {
  maf_record with{};
  ASSERT_EQ(ge_open_maf(&with, "LM0896J84", 1, 0), 1);
  ASSERT_EQ(ge_open_maf(&maf_, "LM0896J84", 0, 0), 1);
  ASSERT_EQ(maf_.num_elements, with.num_elements);
  ASSERT_EQ(maf_.num_peripheral_mappings, with.num_peripheral_mappings);
  for (int i = 0; i < maf_.num_elements; ++i) {
    const maf_element* a = maf_.elements[i];
    const maf_element* b = with.elements[i];
    ASSERT_EQ(a->num_dests, b->num_dests);
    EXPECT_EQ(a->bit_addresses, nullptr);
    if (b->num_bit_addresses) {
      ASSERT_NE(b->bit_addresses, nullptr);
      EXPECT_GE(b->bit_addresses[0].bit_address, 0);
    }
    for (int k = 0; k < a->num_dests; ++k) EXPECT_EQ(a->dests[k], b->dests[k]);
  }
  EXPECT_GT(with.pool.alloc_calls, 0);
  ge_close_maf(&with);
  EXPECT_EQ(with.elements, nullptr);
  EXPECT_EQ(with.pool.alloc_calls, 0);
}

TEST_F(MafTest, OpenFailures) {
  EXPECT_EQ(ge_open_maf(&maf_, "RG1032J44", 1, 0), 0);  // no routing architecture
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].id, 0x462A0016u);
  EXPECT_EQ(reports()[0].text, "RG1032J44");
  // Only the part table goes to the scratch directory, so the part is still found there but its
  // LM0896.maf is not.
  copy_to_scratch({"partinfo.crf"});
  EXPECT_EQ(ge_open_maf(&maf_, "LM0896J84", 1, 0), 0);
  EXPECT_EQ(reports().back().id, 0x460D0002u);
  EXPECT_EQ(reports().back().text, scratch_.file("LM0896.maf"));
}

// Each case makes one change to a good image and expects the id for that kind of damage:
// 0x460D0007 for the version, 0x460D0009 where the counts promise more data than the file holds,
// and 0x460D000D for a value outside its range.
TEST_F(MafTest, DamagedFilesAreRefused) {
  const std::vector<std::uint8_t> good = generated("WV1064.maf");
  std::size_t types_at = 8 + 20;
  std::int64_t ntypes = (good[8 + 8] << 24) | (good[8 + 9] << 16) | (good[8 + 10] << 8) | good[8 + 11];
  std::size_t elems_at = types_at + 64 * static_cast<std::size_t>(ntypes) + 4 * 4;  // four columns
  struct Case {
    const char* what;
    std::uint32_t id;
    std::function<void(std::vector<std::uint8_t>&)> change;
  };
  // The offsets follow the layout that MafBuilder writes. In the header, 8 + 8 is the type count
  // and 8 + 12 the element count; in an element, 0 is the type index, 20 the destination count and
  // 28 the first destination.
  const Case cases[] = {
      {"version 7", 0x460D0007, [](auto& b) { b[7] = 7; }},
      {"version 9", 0x460D0007, [](auto& b) { b[7] = 9; }},
      {"cut in the elements", 0x460D0009, [&](auto& b) { b.resize(elems_at + 1000); }},
      {"element count beyond the file", 0x460D0009, [](auto& b) { put32(b, 8 + 12, 0x7FFFFFFF); }},
      {"type count beyond the file", 0x460D0009, [](auto& b) { put32(b, 8 + 8, 0x01000000); }},
      {"negative element count", 0x460D000D, [](auto& b) { put32(b, 8 + 12, 0xFFFFFFFF); }},
      {"negative destination count", 0x460D000D, [&](auto& b) { put32(b, elems_at + 20, 0xFFFFFFFE); }},
      {"destination count beyond the file", 0x460D0009, [&](auto& b) { put32(b, elems_at + 20, 0x10000000); }},
      {"type index out of range", 0x460D000D, [&](auto& b) { put32(b, elems_at, 999); }},
      {"destination out of range", 0x460D000D, [&](auto& b) { put32(b, elems_at + 28, 999999); }},
      {"mapping element out of range", 0x460D000D, [](auto& b) { put32(b, b.size() - 12, 999999); }},  // the last: one code
      {"index range wider than an int", 0x460D000D,
       [&](auto& b) {
         // 32 skips the bytes in front of the type's integers; 16 and 20 are then its minimum and
         // maximum index. This range holds 2^32 indexes, so maximum - minimum + 1 would overflow
         // an int.
         put32(b, types_at + 32 + 16, 0x80000000);
         put32(b, types_at + 32 + 20, 0x7FFFFFFF);
       }},
      {"index range backwards", 0x460D000D,
       [&](auto& b) {
         // Taken at face value, 5 to 2 would give 2 - 5 + 1 = -2 indexes.
         put32(b, types_at + 32 + 16, 5);
         put32(b, types_at + 32 + 20, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> b = good;
    c.change(b);
    maf_record m{};
    EXPECT_EQ(ge_parse_maf(&m, b.data(), b.size(), 1, 0), c.id);
    ge_close_maf(&m);
  }
  // Through the open call: the message names the file; the pool is kept for close.
  copy_to_scratch({"partinfo.crf"});
  std::vector<std::uint8_t> cut = good;
  cut.resize(elems_at + 1000);
  qls_test::write_bytes(scratch_.file("WV1064.maf"), cut);
  EXPECT_EQ(ge_open_maf(&maf_, "WV1064Q100", 1, 0), 0);
  EXPECT_EQ(reports().back().id, 0x460D0009u);
  EXPECT_EQ(reports().back().text, scratch_.file("WV1064.maf"));
  // What the failed open had allocated is still in the pool, and the close in TearDown releases
  // it.
  EXPECT_GT(maf_.pool.alloc_calls, 0);
}

TEST_F(MafTest, EveryTruncationIsRefused) {
  const std::vector<std::uint8_t> b = generated("BS1064.maf");
  // The step is odd, so the cuts fall at each position inside a 4-byte integer: lengths 0, 13, 26
  // and 39 leave remainders 0, 1, 2 and 3. Length 0 is the empty file.
  for (std::size_t n = 0; n < b.size(); n += 13) {
    maf_record m{};
    EXPECT_NE(ge_parse_maf(&m, b.data(), n, 1, 0), 0u) << n;
    ge_close_maf(&m);
  }
}

// Every row channel lists the cells and pins that drive it directly, but
// a Basalt row line of its own for a column line or a dedicated input,
// which only that line or input drives (two columns of 16 column lines and
// four dedicated inputs in each of BS1064's two rows), and the through
// lines of the look-up-table parts' column lines (LM0896 4 x 16 a row,
// WV1064 4 x 8; their row pins have through lines of their own), which only
// column lines drive.
TEST_F(MafTest, DirectSourcesOfEveryRoutingPart) {
  const std::pair<const char*, int> parts[] = {
      {"BS1064J44", 2 * (2 * 16 + 4)}, {"LM0896J84", 3 * 4 * 16}, {"WV1064Q100", 2 * 4 * 8}};
  for (const auto& [part, undriven] : parts) {
    SCOPED_TRACE(part);
    ASSERT_EQ(ge_open_maf(&maf_, part, 0, 0), 1);
    ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf_), 1);
    EXPECT_TRUE(reports().empty()) << reports().front().text;
    // Walk every row channel: each one lists the sources that reach it.
    ge_routing_struct r{MDBT_GH, 0, 0, 0, 0};
    int cells = 0, without = 0;
    // The call moves r on to the next GH cell and returns null after the last one. Cells without a
    // source are returned too, or the undriven channels could not be counted.
    while (maf_direct_source* c = ge_get_next_maf_direct_source(&maf_, &r)) {
      ++cells;
      without += c->count == 0;
      EXPECT_LE(c->count, 6);
    }
    EXPECT_EQ(without, undriven);
    EXPECT_EQ(cells, maf_.rows * ge_maf_gh_per_row(&maf_));
    ge_close_maf(&maf_);
  }
}

// The GH type covers rows 5 to 6 and indexes 3 to 4, so its array has 2 x 2 = 4 cells and a lookup
// must subtract both minimums. Elements 2 to 8 all drive element 0, and element 9 drives element
// 1.
TEST_F(MafTest, DirectSourceCellsAreIndexedFromTheirTypesMinimum) {
  MafBuilder mb;
  mb.types = {{MDBT_GH, 5, 6, 3, 4, 1}, {MDBT_LCELL, 0, 0, 0, 9, 0}};
  mb.elems.push_back({0, 5, -1, 3, {}});
  mb.elems.push_back({0, 6, -1, 4, {}});
  for (int i = 0; i < 7; ++i) mb.elems.push_back({1, 0, 0, i, {0}});  // seven sources for one channel
  mb.elems.push_back({1, 0, 0, 7, {1}});
  std::vector<std::uint8_t> img = mb.image();
  ASSERT_EQ(ge_parse_maf(&maf_, img.data(), img.size(), 1, 0), 0u);
  ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf_), 1);
  ge_routing_struct r{MDBT_GH, 3, 5, -1, 0};
  maf_direct_source* c = ge_get_maf_direct_source(&maf_, &r);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 6);  // the seventh is refused
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].text, "Maximum Direct Source Count For GH Too Low!");
  r = {MDBT_GH, 4, 6, -1, 0};
  ASSERT_NE(ge_get_maf_direct_source(&maf_, &r), nullptr);
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &r)->count, 1);
  // These lie outside the array: both values below their minimums, index 5 above 4, row 7 above 6,
  // and a type the image does not declare.
  for (ge_routing_struct out : {ge_routing_struct{MDBT_GH, 0, 0, -1, 0}, ge_routing_struct{MDBT_GH, 5, 6, -1, 0},
                                ge_routing_struct{MDBT_GH, 3, 7, -1, 0}, ge_routing_struct{MDBT_GV, 3, 5, 0, 0}})
    EXPECT_EQ(ge_get_maf_direct_source(&maf_, &out), nullptr);
  // The walk may start below the minimums, and it returns four cells although the image has just
  // two GH elements.
  ge_routing_struct walk{MDBT_GH, 0, 0, 0, 0};
  int n = 0;
  while (ge_get_next_maf_direct_source(&maf_, &walk)) ++n;
  EXPECT_EQ(n, 4);
}

// With weights of 0 the cost of a path never grows, so cost alone cannot end a walk round a loop.
TEST_F(MafTest, MultiplexerLoopsAndZeroHopWeightsEnd) {
  MafBuilder mb;
  mb.types = {{MDBT_MUX, 0, 0, 0, 1, 0}, {MDBT_LCELL, 0, 0, 0, 0, 0}, {MDBT_GH, 0, 0, 0, 0, 0}};
  // Element 0 drives elements 1 and 3, and both drive it back, which makes two loops. The cell is
  // element 2 and enters at element 0, so it reaches the channel by the path 2, 0, 3.
  mb.elems = {{0, 0, 0, 0, {1, 3}}, {0, 0, 0, 0, {0}}, {1, 0, 0, 0, {0}}, {2, 0, -1, 0, {0}}};
  std::vector<std::uint8_t> img = mb.image();
  ASSERT_EQ(ge_parse_maf(&maf_, img.data(), img.size(), 1, 0), 0u);
  ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf_), 1);
  ge_routing_struct r{MDBT_GH, 0, 0, -1, 0};
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &r)->count, 1);
  ge_set_maf_routing_destinations(&maf_, 2);
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &r)->marked, 1);
}

// Weights a file may give: the walk ends after at most three passes.
TEST_F(MafTest, MultiplexerLoopsWithAnyHopWeightEnd) {
  // Negative weights would make the cost fall with each pass round the loop. The extremes test the
  // addition: 2 x 2000000000 is more than the 2147483647 that an int can hold.
  for (int hop : {-2000000000, -5, 1, 2, 3, 2000000000}) {
    SCOPED_TRACE(hop);
    ge_close_maf(&maf_);
    MafBuilder mb;
    mb.types = {{MDBT_MUX, 0, 0, 0, 1, hop}, {MDBT_LCELL, 0, 0, 0, 0, 0}, {MDBT_GH, 0, 0, 0, 0, hop}};
    mb.elems = {{0, 0, 0, 0, {1, 3}}, {0, 0, 0, 0, {0}}, {1, 0, 0, 0, {0}}, {2, 0, -1, 0, {0}}};
    std::vector<std::uint8_t> img = mb.image();
    ASSERT_EQ(ge_parse_maf(&maf_, img.data(), img.size(), 1, 0), 0u);
    ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf_), 1);
    ge_set_maf_routing_destinations(&maf_, 2);
    ge_routing_struct r{MDBT_GH, 0, 0, -1, 0};
    // The channel behind the loop is reached when one pass is cheap enough.
    EXPECT_EQ(ge_get_maf_direct_source(&maf_, &r)->marked, hop < 3 ? 1 : 0);
  }
}

// Marks are kept in the direct-source cells, so the arrays must be built before marking. Clearing
// resets the marks but leaves the cells in place.
TEST_F(MafTest, DestinationMarking) {
  ASSERT_EQ(ge_open_maf(&maf_, "LM0896J84", 0, 0), 1);
  ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf_), 1);
  int lc = find(MDBT_LCELL, 1, 2, 3);  // row 1, column 2, cell 3
  ASSERT_GE(lc, 0);
  ge_set_maf_routing_destinations(&maf_, lc);
  // Its own row line 2 x 8 + 3 and column line 3; the row pin at slot
  // (2 x 8 + 3) mod 8 = 3 that its line drives.
  ge_routing_struct gh{MDBT_GH, 2 * 8 + 3, 1, -1, 0}, gv{MDBT_GV, 3, -1, 2, 0}, other{MDBT_GH, 0, 0, -1, 0};
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &gh)->marked, 1);
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &gv)->marked, 1);
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &other)->marked, 0);
  ge_routing_struct pin{MDBT_HIO, 3, 1, -1, 0};
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &pin)->marked, 1);
  ge_clear_maf_routing_destinations(&maf_);
  EXPECT_EQ(ge_get_maf_direct_source(&maf_, &gh)->marked, 0);
}

// The setting and the variable run opposite ways: "on" gives 0 and "off" gives 1. The variable is
// global, not a field of the record.
TEST_F(MafTest, SwitchFromTheIniFile) {
  ge_put_app_cfg("Floorplan Editor", "SHOW_ROUTING_ALTERNATE_METHOD", "on");
  ASSERT_EQ(ge_open_maf(&maf_, "LM0896J84", 0, 0), 1);
  ge_init_maf_direct_source_arrays(&maf_);
  EXPECT_EQ(ge_maf_use_swap_mux_in_direct_source, 0);
  ge_put_app_cfg("Floorplan Editor", "SHOW_ROUTING_ALTERNATE_METHOD", "off");
  ge_close_maf(&maf_);
  ASSERT_EQ(ge_open_maf(&maf_, "LM0896J84", 0, 0), 1);
  ge_init_maf_direct_source_arrays(&maf_);
  EXPECT_EQ(ge_maf_use_swap_mux_in_direct_source, 1);
}

TEST_F(MafTest, RoutingNamesOfEveryElementRoundTrip) {
  for (const char* part : {"BS1064J44", "LM0896J84", "WV1064Q100"}) {
    ASSERT_EQ(ge_open_maf(&maf_, part, 0, 0), 1);
    int named = 0;
    for (int i = 0; i < maf_.num_elements; ++i) {
      ge_routing_struct r{}, back{};
      ge_get_routing_struct_for_maf_index(&maf_, i, &r);
      std::string name = ge_get_routing_string(&r);
      // Some element types have no name form and give an empty string. Counting the others in
      // named keeps the test from passing when no element has a name.
      if (name.empty()) continue;
      ++named;
      EXPECT_EQ(ge_get_next_routing_struct(0, name.c_str(), &back), static_cast<int>(name.size())) << name;
      EXPECT_EQ(back.type, r.type) << name;
      EXPECT_EQ(back.index, r.index) << name;
      if (r.type == MDBT_GH || r.type == MDBT_HIO || r.type == MDBT_HHL || r.type == MDBT_HHR) {
        EXPECT_EQ(back.row, r.row);
      }
      if (r.type == MDBT_GV || r.type == MDBT_VIO) {
        EXPECT_EQ(back.column, r.column);
      }
    }
    EXPECT_GT(named, 0);
    ge_close_maf(&maf_);
  }
}

TEST_F(MafTest, RoutingNameForms) {
  struct Case {
    ge_routing_struct r;
    const char* name;
  };
  // The fields are type, index, row, column and unit. {6, 3, 2, -1, 0} gives OH3R2: index 3 in row
  // 2, with -1 for the column that the name does not carry. Types 14 to 19 have neither row nor
  // column.
  const Case cases[] = {
      {{6, 3, 2, -1, 0}, "OH3R2"},  {{7, 1, -1, 4, 0}, "OV1C4"},   {{8, 2, 5, -1, 0}, "G2R5"},
      {{11, 0, 1, -1, 0}, "HHL0R1"}, {{12, 7, 0, -1, 0}, "HHR7R0"}, {{13, 11, -1, 3, 0}, "V11C3"},
      {{14, 5, -1, -1, 0}, "RV5"},   {{15, 1, -1, -1, 0}, "CLK1"},  {{16, 0, -1, -1, 0}, "CLR0"},
      {{17, 2, -1, -1, 0}, "OE2"},   {{18, 3, -1, -1, 0}, "CE3"},   {{19, 4, -1, -1, 0}, "OF4"},
      {{21, 1, 0, 3, 0}, "P1C3U0"},  {{1, 1, 1, 1, 0}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ge_get_routing_string(&c.r), c.name);
    if (!*c.name) continue;
    // The 9 is a marker. A P name carries a unit and overwrites it; after the other names it must
    // still be there.
    ge_routing_struct back{0, 0, 0, 0, 9};
    EXPECT_GT(ge_get_next_routing_struct(0, c.name, &back), 0) << c.name;
    EXPECT_EQ(back.unit, c.r.type == MDBT_P ? c.r.unit : 9) << c.name;
    EXPECT_EQ(back.type, c.r.type);
    EXPECT_EQ(back.index, c.r.index);
    EXPECT_EQ(back.row, c.r.row);
    EXPECT_EQ(back.column, c.r.column);
  }
}

TEST_F(MafTest, RoutingNameLists) {
  const char* list = "G2R5,V11C3,hhl0r1";
  ge_routing_struct r{};
  std::vector<int> types;
  // Each result is the position to pass to the next call, and 0 ends the list. Letter case does
  // not matter: hhl0r1 gives type 11, as HHL0R1 does.
  for (int pos = ge_get_next_routing_struct(0, list, &r); pos; pos = ge_get_next_routing_struct(pos, list, &r))
    types.push_back(r.type);
  EXPECT_EQ(types, (std::vector<int>{8, 13, 11}));
  EXPECT_EQ(r.type, 0);
  for (const char* bad : {"XYZ", ",G1R1", "G", "GxR1", "G1X1", "OH1", "P1C3", "C", "CLX1", "G99999999999R1x"}) {
    // Filled with 5 so that the zeros checked below must have been written by the failed call.
    r = {5, 5, 5, 5, 5};
    int pos = ge_get_next_routing_struct(0, bad, &r);
    if (std::string(bad) == "G99999999999R1x") continue;  // saturated number, then a valid prefix
    EXPECT_EQ(pos, 0) << bad;
    EXPECT_EQ(r.type, 0) << bad;
    EXPECT_EQ(r.unit, 0) << bad;
  }
  EXPECT_EQ(ge_offset_of_number("123abc"), 3);
  EXPECT_EQ(ge_offset_of_number("-1"), 0);
}

}  // namespace
