// The generated routing architectures of every row/column part: each loads
// into the device model without a message, agrees with the floorplan's
// direct-source arrays, decodes every connection's bits to one source inside
// the part's bit array, and dumps the model as its golden file says.

#include <map>
#include <set>

#include "genlib/ge_daf.h"
#include "genlib/ge_ddf.h"
#include "genlib/tests/ge_devtest.h"
#include "mux_model_dump.h"
#include "mux_testenv.h"

namespace {

using mux_test::Env;

const char* const kParts[] = {"BS1064J44", "LM0896J84", "LM1048J44", "WV1064Q100"};

class MuxParts : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    ge_devtest::use_program_dir(qls_test::bin_dir());
  }
  void TearDown() override {
    Env::TearDown();
    ge_close_ddf(&ddf_);
    ge_free_part_and_family_info();
  }
  // Loads the part's model; "" or the stopping message.
  std::string load_part(const char* part, int force = 0) {
    ge_open_ddf(&ddf_, part);
    mux_ddf = &ddf_;
    try {
      mux_create_device(part, force);
    } catch (const mux_stopped&) {
      return mux_test::seen().empty() ? "stopped" : mux_test::seen().back().text;
    }
    return "";
  }
  ddf ddf_{};
};

std::string problems() {
  std::string out;
  for (const mux_test::Message& m : mux_test::seen())
    if (char k = static_cast<char>(m.id >> 24); k != 'D') out += m.text + "\n";
  return out;
}

int maf_lines() {
  int n = 0;
  for (const mux_test::Message& m : mux_test::seen()) n += m.text.rfind("MAF:  ", 0) == 0;
  return n;
}

TEST_F(MuxParts, EveryPartLoadsOnceSilentlyAndDumpsItsModel) {
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    mux_test::seen().clear();
    ASSERT_EQ(load_part(part), "");
    EXPECT_EQ(problems(), "");
    EXPECT_EQ(maf_lines(), 1);
    const std::string dump = mux_dump::model();
    EXPECT_EQ(problems(), "");
    const std::string path = qls_test::source_dir() + "/src/mux/tests/golden/" + part + ".txt";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, dump);
    EXPECT_EQ(dump, qls_test::read_file(path));
    mux_test::seen().clear();
    ASSERT_EQ(load_part(part), "");
    EXPECT_EQ(maf_lines(), 0);  // the same part and setting: reused
    ASSERT_EQ(load_part(part, 1), "");
    EXPECT_EQ(maf_lines(), 1);  // the 2x2 setting changed: loaded again
    mux_free_device_info();
  }
}

TEST_F(MuxParts, WeaveLoadingLimitsFollowTheSetting) {
  ge_put_cfg("REDUCE_SECONDARY_LOADING_WEAVE", "ON");
  ASSERT_EQ(load_part("WV1064Q100"), "");
  ge_put_cfg("REDUCE_SECONDARY_LOADING_WEAVE", nullptr);
  const int expected[4][2] = {{2, 3}, {2, 3}, {2, 3}, {2, 3}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(mux_column_info[c].gh_loading_limit, expected[c][0]);
    EXPECT_EQ(mux_column_info[c].hh_loading_limit, expected[c][1]);
    EXPECT_EQ(mux_column_info[c].neighbor->column, c ^ 1);
    EXPECT_EQ(mux_column_info[c].gh_partner->column, (c + 2) % 4);
    EXPECT_EQ(mux_column_info[c].hh_partner->column, (c + 2) % 4);
  }
  EXPECT_EQ(mux_test::count_of(MUX_M_INI_SETTING), 1);
}

TEST_F(MuxParts, BitsDecodeToOneSourceInsideTheBitArray) {
  for (const char* part : kParts) {
    SCOPED_TRACE(part);
    maf_record maf{};
    ASSERT_EQ(ge_open_maf(&maf, part, 1, 0), 1);
    ASSERT_EQ(ge_init_maf_direct_source_arrays(&maf), 1);
    EXPECT_TRUE(ge_devtest::reports().empty()) << ge_devtest::reports().front().text;
    daf_record daf_rec{};
    ASSERT_EQ(ge_open_daf(part, &daf_rec, 0), GE_DAF_OK);
    const long total_bits = daf_rec.hdr.total_bits;
    ge_free_daf(&daf_rec);
    // Per destination: one address and width, a distinct non-zero setting per source.
    std::map<int, std::pair<int, int>> field;
    std::map<int, std::set<int>> settings;
    std::map<int, int> sources;
    for (int i = 0; i < maf.num_elements; ++i) {
      const maf_element* e = maf.elements[i];
      ASSERT_EQ(e->num_bit_addresses, e->num_dests);
      for (int k = 0; k < e->num_bit_addresses; ++k) {
        const maf_bit_address& b = e->bit_addresses[k];
        const int slot = static_cast<int>(b.bit_location >> 22);
        const int bits = static_cast<int>((b.bit_location >> 12) & 0x3FF);
        const int setting = static_cast<int>((b.bit_location >> 2) & 0x3FF);
        ASSERT_LT(slot, e->num_dests);
        const int d = e->dests[slot];
        auto [it, fresh] = field.try_emplace(d, b.bit_address, bits);
        EXPECT_EQ(it->second, std::make_pair(b.bit_address, bits));
        EXPECT_GT(setting, 0);
        EXPECT_LT(setting, 1 << bits);
        EXPECT_TRUE(settings[d].insert(setting).second) << "destination " << d;
        EXPECT_LE(b.bit_address + bits - 1, total_bits);
        ++sources[d];
      }
    }
    for (const auto& [d, n] : sources) EXPECT_EQ(n, maf.elements[d]->num_sources);
    ge_close_maf(&maf);
  }
}

}  // namespace
