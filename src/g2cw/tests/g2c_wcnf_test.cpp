// The netlist records of a schematic: bit names and their order, groups of
// bus names, the header records of a drawing without title block, port
// inversion, the size of a tri-state bus record and the source of a
// bidirectional pin.

#include <algorithm>
#include <cstring>
#include <map>

#include "g2c_testsupport.h"

namespace {

using g2c_test::Extraction;
using g2c_test::FileRecord;
using g2c_test::Sheet;

TEST(PortInversion, TextsInvertTheBitsTheirHexadecimalDigitsName) {
  struct Case {
    const char* text;
    std::vector<int> inverted;  // of the 8 bits of a port, bit 7 first (the first record)
  };
  const Case cases[] = {
      {"F*", {1, 1, 1, 1, 1, 1, 1, 1}}, {"1", {0, 0, 0, 0, 0, 0, 0, 1}}, {"80", {1, 0, 0, 0, 0, 0, 0, 0}},
      {"F01", {0, 0, 0, 0, 0, 0, 0, 1}}, {"", {0, 0, 0, 0, 0, 0, 0, 0}},  {"0A", {0, 0, 0, 0, 1, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int k = 7; k >= 0; --k) got.push_back(g2c_c_wcnf_is_port_invert(k, c.text, std::strlen(c.text)));
    EXPECT_EQ(got, c.inverted) << c.text;
  }
}

// The names of the pin records of a netlist, in file order.
std::vector<std::string> pin_names(const std::vector<FileRecord>& records) {
  std::vector<std::string> names;
  for (const FileRecord& f : records)
    if (f.type == DBRT_INPUT || f.type == DBRT_OUTPUT) names.push_back(g2c_test::symbol_text(records, f.word(24)));
  return names;
}

TEST_F(Extraction, BusPinsGiveOneRecordPerBitInTheirRangesOrderAndAGroupEach) {
  draw("buses", [](Sheet& s) {
    s.input("a[3..0]", {0, 0});
    s.input("b[0..3]", {0, 400});
    s.input("q[07..10]", {0, 800});
    s.input("d[1..0][3..2]", {0, 1200});
  });
  ASSERT_EQ(extract("buses"), 1) << testing::PrintToString(texts(0));
  const auto records = g2c_test::file_records(dir_.file("buses.cnf"));
  // The pins come in the drawing's symbol order; each bus gives its bits in
  // the order of its range, with consecutive record ids from 27 on.
  const std::vector<std::string> names = pin_names(records);
  std::map<std::string, std::int32_t> id;
  for (std::size_t k = 0; k < names.size(); ++k) id[names[k]] = 27 + static_cast<std::int32_t>(k);
  const std::vector<std::vector<std::string>> runs = {
      {"a3", "a2", "a1", "a0"}, {"b0", "b1", "b2", "b3"}, {"q07", "q08", "q09", "q10"}, {"d1_3", "d1_2", "d0_3", "d0_2"}};
  for (const auto& run : runs) {
    auto at = std::find(names.begin(), names.end(), run[0]);
    ASSERT_NE(at, names.end()) << run[0];
    EXPECT_TRUE(std::equal(run.begin(), run.end(), at)) << testing::PrintToString(names);
  }
  std::map<std::string, std::vector<std::int32_t>> groups;
  for (const FileRecord& f : records) {
    if (f.type != DBRT_GROUP) continue;
    std::vector<std::int32_t> members;
    for (std::int32_t k = 0; k < f.word(32); ++k) members.push_back(f.word(36 + 4 * static_cast<std::size_t>(k)));
    groups[g2c_test::symbol_text(records, f.word(24))] = members;
  }
  // Each group lists its name's bits from the last to the first, then 0.
  const std::map<std::string, std::vector<std::int32_t>> expected = {
      {"a[3..0]", {id["a0"], id["a1"], id["a2"], id["a3"], 0}},
      {"b[0..3]", {id["b3"], id["b2"], id["b1"], id["b0"], 0}},
      {"q[07..10]", {id["q10"], id["q09"], id["q08"], id["q07"], 0}},
      {"d[1][3..2]", {id["d1_2"], id["d1_3"], 0}},
      {"d[0][3..2]", {id["d0_2"], id["d0_3"], 0}},
  };
  EXPECT_EQ(groups, expected);
}

TEST_F(Extraction, ADrawingWithoutTitleBlockHasAnEmptyTitleAndTheAutomaticPart) {
  draw("plain", [](Sheet& s) {
    auto a = s.input("a", {0, 0});
    auto y = s.output("y", {800, 0});
    s.connect(a, "PIN", y, "PIN");
  });
  ASSERT_EQ(extract("plain"), 1) << testing::PrintToString(texts(0));
  const auto records = g2c_test::file_records(dir_.file("plain.cnf"));
  ASSERT_GE(records.size(), 5u);
  EXPECT_EQ(records[1].word(52), 1);
  EXPECT_EQ(records[1].bytes.size(), 57u);
  EXPECT_EQ(records[2].text(52), "AUTO");
  EXPECT_EQ(records.back().type, DBRT_SYMBOLS);
  // The output pin's source is the input pin, the first numbered record.
  EXPECT_EQ(records[4].type, DBRT_OUTPUT);
  EXPECT_EQ(records[4].word(72), 27);
  // The length of the NETLIST record counts what follows it.
  std::size_t after = 0;
  for (std::size_t k = 1; k < records.size(); ++k) after += records[k].bytes.size();
  EXPECT_EQ(static_cast<std::size_t>(records[0].word(280)), after);
  EXPECT_EQ(records[0].word(276), 2);
}

TEST_F(Extraction, ThreeTriStateDriversMakeARecordOfFourSourceSlots) {
  draw("tri3", [](Sheet& s) {
    auto a = s.input("a", {0, 0});
    auto e = s.input("e", {0, 400});
    auto y = s.output("y", {1600, 0});
    s.wire(a, "PIN", {200, 8}, "a");
    s.wire(e, "PIN", {200, 408}, "e");
    for (int k = 0; k < 3; ++k) {
      auto t = s.primitive("TRI", {800, 400 * k}, {"2", "3"});
      s.wire(t, "2", {700, 400 * k + 8}, "a");
      s.wire(t, "3", {700, 400 * k + 24}, "e");
      s.wire(t, "1", {1000, 400 * k + 8}, "y");
    }
    s.wire(y, "PIN", {1500, 8}, "y");
  });
  ASSERT_EQ(extract("tri3"), 1) << testing::PrintToString(texts(0));
  const auto records = g2c_test::file_records(dir_.file("tri3.cnf"));
  const FileRecord* bus = nullptr;
  for (const FileRecord& f : records)
    if (f.type == DBRT_TRI_BUS) bus = &f;
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->bytes.size(), 104u);
  EXPECT_EQ(bus->word(84), 4);
  EXPECT_EQ(bus->word(100), 0);
  EXPECT_NE(bus->word(68), 0);
}

TEST_F(Extraction, ABidirectionalPinIsDrivenByItsNodesSourceAndNeverByItself) {
  // Driven by a tri-state buffer, read by an inverter.
  draw("bidir", g2c_test::fixture::bidir);
  ASSERT_EQ(extract("bidir"), 1) << testing::PrintToString(texts(0));
  auto records = g2c_test::file_records(dir_.file("bidir.cnf"));
  std::map<std::int32_t, std::int32_t> id_of;  // record type -> record id (the first record is 24)
  for (std::size_t k = 0; k < records.size(); ++k)
    id_of.emplace(records[k].type, 24 + static_cast<std::int32_t>(k));
  ASSERT_TRUE(id_of.count(DBRT_BIDIR) && id_of.count(DBRT_TRI));
  EXPECT_EQ(records[id_of[DBRT_BIDIR] - 24].word(72), id_of[DBRT_TRI]);
  // Only read: the pin is the node's one source and has none itself.
  draw("bidirin", [](Sheet& s) {
    auto io = s.bidir("io", {0, 0});
    auto n = s.primitive("NOT", {800, 0}, {"2"});
    auto y = s.output("y", {1600, 0});
    s.wire(io, "PIN", {200, 8}, "io");
    s.wire(n, "2", {700, 8}, "io");
    s.connect(n, "1", y, "PIN");
  });
  ASSERT_EQ(extract("bidirin"), 1) << testing::PrintToString(texts(0));
  records = g2c_test::file_records(dir_.file("bidirin.cnf"));
  const auto pin = std::find_if(records.begin(), records.end(), [](const FileRecord& f) { return f.type == DBRT_BIDIR; });
  ASSERT_NE(pin, records.end());
  EXPECT_EQ(pin->word(72), 0);
}

}  // namespace
