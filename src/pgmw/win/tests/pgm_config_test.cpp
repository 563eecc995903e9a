// Configuration on the unit model: the SRAM stream's calls for 2048, 2049,
// 4096 and 0 bits, LM0896's SOF sent exactly as the converter builds its
// bitstream, a refused block, a changed SOF that no longer loads, and the
// Lattixlogic columns of the two-die part's halves in a chain.

#include <sys/time.h>
#include <utime.h>

#include <vector>

#include "l2p/l2p.h"
#include "pgmw/win/tests/pgm_devops_fixture.h"
#include "support/l2p_sof_writer.h"

namespace {

using pgmwin_test::click;
using pgmwin_test::DeviceOps;
using pgmwin_test::Hardware;
using pgmwin_test::with_steps;

class ConfigTest : public DeviceOps {
 protected:
  void TearDown() override {
    pgm_multi_device_mode = 0;
    pgm_single_tree_info = pgm_tree_info_rec{};
    DeviceOps::TearDown();
  }
  // The (mode, size) pairs of the configure_sram calls.
  std::vector<std::pair<long long, long long>> stream() const {
    std::vector<std::pair<long long, long long>> out;
    for (const auto& c : pgm_unit::unit().calls_of("configure_sram")) out.emplace_back(c.args[0], c.args[1]);
    return out;
  }
  // Configures the record in use; whether the success notice came.
  bool configure() {
    pgm_last_command = PGM_CMD_CONFIGURE;
    unit().calls.clear();
    unit().configurations.clear();
    bool notice = false;
    const int left = with_steps({pgmwin_test::close_success_notice()}, [] { pgm_download_sram_data(); });
    notice = left == 0;
    return notice;
  }
};

TEST_F(ConfigTest, TheStreamGoesInBlocksOf2048Bits) {
  hardware(Hardware::unit);
  open();
  using calls = std::vector<std::pair<long long, long long>>;
  struct stream_case {
    std::uint32_t bits;
    calls expected;
  } cases[] = {
      {2048, {{2, 2048}, {3, 2048}, {4, 0}}},
      {2049, {{2, 2049}, {3, 2048}, {3, 1}, {4, 0}}},
      {4096, {{2, 4096}, {3, 2048}, {3, 2048}, {4, 0}}},
      {0, {{2, 0}, {3, 0}, {4, 0}}},
  };
  for (const stream_case& c : cases) {
    SCOPED_TRACE(c.bits);
    pgm_tree_info_rec& r = record("LM0896J84", 34);
    r.file_loaded = r.sram_part = 1;
    r.sram_bits = c.bits;
    r.sram_data.resize((c.bits + 7) / 8);
    for (std::size_t k = 0; k < r.sram_data.size(); ++k) r.sram_data[k] = static_cast<std::uint8_t>(k * 7 + 1);
    const unsigned passes = pgm_pass_count;
    EXPECT_TRUE(configure()) << texts();
    EXPECT_EQ(stream(), c.expected);
    EXPECT_EQ(pgm_pass_count, passes + 1);
    std::vector<std::uint8_t> sent;
    for (const pgm_unit::Configuration& k : unit().configurations)
      if (k.mode == 3) sent.insert(sent.end(), k.bytes.begin(), k.bytes.end());
    EXPECT_EQ(sent, std::vector<std::uint8_t>(r.sram_data.begin(), r.sram_data.end()));
  }
  // A refused block ends the stream: no closing call, the failure statement, one fail.
  pgm_tree_info_rec& r = record("LM0896J84", 34);
  r.file_loaded = r.sram_part = 1;
  r.sram_bits = 5000;
  r.sram_data.assign(625, 0x5A);
  unit().configure_ok = false;
  const unsigned fails = pgm_fail_count;
  forget_texts();
  EXPECT_FALSE(configure());
  EXPECT_EQ(stream(), (std::vector<std::pair<long long, long long>>{{2, 5000}}));
  EXPECT_TRUE(shown(PGM_S_CONFIG_FAILED)) << texts();
  EXPECT_EQ(pgm_fail_count, fails + 1);
}

TEST_F(ConfigTest, AnSofIsSentAsTheConverterBuildsItsBitstream) {
  hardware(Hardware::unit);
  open();
  const l2ptest::Sof sof = l2ptest::random_sof("LM0896J84", 3, 64 * 281);  // the installed part: 64 frames of 281 bits
  qls_test::write_bytes(file("chip.sof"), l2ptest::sof_bytes(sof));
  pgm_tree_info = &pgm_single_tree_info;
  ASSERT_EQ(pgm_load_sram_data(file("chip.sof").c_str()), 1) << texts();
  const std::string path = file("chip.sof");
  const char* names[1] = {path.c_str()};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0, word = 0;
  ASSERT_EQ(l2p_generate_bitstream(names, 1, &first, &bits, &word), 0);
  std::vector<std::uint8_t> expected;
  for (l2p_chunk* c = first; c != nullptr; c = c->next) expected.insert(expected.end(), c->data, c->data + c->size);
  l2p_free_bitstream(&first);
  expected.resize((bits + 7) / 8);

  EXPECT_TRUE(configure()) << texts();
  std::vector<std::uint8_t> sent;
  std::uint32_t sent_bits = 0;
  for (const pgm_unit::Configuration& k : unit().configurations)
    if (k.mode == 3) {
      sent.insert(sent.end(), k.bytes.begin(), k.bytes.end());
      sent_bits += k.size;
    }
  EXPECT_EQ(sent_bits, bits);
  EXPECT_EQ(sent, expected);

  // The file changes and no longer loads: its message, and nothing is sent.
  qls_test::write_file(path, "not an SOF any more\n");
  struct utimbuf later{pgm_single_tree_info.file_date + 10, pgm_single_tree_info.file_date + 10};
  utime(path.c_str(), &later);
  forget_texts();
  EXPECT_FALSE(configure());
  EXPECT_TRUE(stream().empty());
  EXPECT_EQ(internal_errors("pgm_download_sram_data"), 0);
  EXPECT_TRUE(said("chip.sof")) << texts();
}

TEST_F(ConfigTest, LattixlogicHalvesWriteTheirOwnColumns) {
  hardware(Hardware::unit);
  open();
  for (int half : {0, 1}) {
    SCOPED_TRACE(half);
    pgm_tree_info_rec& r = record("LATTIXLOGIC_B_1", 87, 1, 140, 4);
    r.fuse_mapped = r.file_loaded = 1;
    r.half_index = half;
    silicon_id(0x0123);
    pgm_multi_device_mode = 1;
    unit().calls.clear();
    const int meter = pgm_meter_value;
    EXPECT_EQ(pgm_configure_lattixlogic(0, 0), 1);
    EXPECT_EQ(pgm_meter_value, meter) << "no meter";
    std::vector<long long> columns;
    for (const auto& c : unit().calls_of("set_column_address")) columns.push_back(c.args[0]);
    std::vector<long long> expected;
    if (half == 1)
      for (int c = 128; c < 140; ++c) expected.push_back(c & 0x7F);
    else
      for (int c = 0; c < 55; ++c) expected.push_back(c);
    EXPECT_EQ(columns, expected);
    EXPECT_EQ(unit().calls_of("configure_sram").size(), expected.size());
    if (half == 1) EXPECT_EQ(columns[2], 2) << "column 130";
  }
  // Outside a chain the whole part is written, at its own addresses.
  pgm_multi_device_mode = 0;
  record("LX1064J68", 85, 1, 140, 4).fuse_mapped = 1;
  silicon_id(0x0123);
  unit().calls.clear();
  EXPECT_EQ(pgm_configure_lattixlogic(0, 100), 1);
  EXPECT_EQ(unit().calls_of("set_column_address").size(), 140u);
  EXPECT_EQ(unit().calls_of("set_column_address").back().args[0], 139);
  // A device of another silicon ID is not configured.
  unit().device.silicon_id_at[{200, 0}] = 0x0124;
  unit().calls.clear();
  EXPECT_EQ(pgm_configure_lattixlogic(0, 100), 0);
  EXPECT_TRUE(unit().calls_of("configure_sram").empty());
}

}  // namespace
