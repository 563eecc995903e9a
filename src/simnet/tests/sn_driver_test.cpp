// The extractor's run: which netlists a design gets, the warnings of the
// run, a netlist locked by another tool, a failed build that keeps the old
// file, parts the extractor does not serve, and the release of everything
// after a compile stopped at any step.

#include <gtest/gtest.h>

#include <filesystem>

#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class Driver : public sn_test::Run {
 protected:
  void TearDown() override {
    cmp_get_options()->do_snf2edf = 0;
    sn_test::Run::TearDown();
  }
  // A pin y = a on the builder's part (or the part given).
  void small_design(Builder& b, std::int32_t part = 0, int vpin = 36, const std::string& suffix = "") {
    const std::int32_t a = b.input("a" + suffix, vpin, false, part);
    Macrocell y{"y" + suffix, 1, true, false};
    y.part = part;
    y.eqs[0] = b.equation({b.term({a})});
    b.macrocell(y);
  }
  bool exists(const std::string& file) { return std::filesystem::exists(dir_.file(file)); }
};

TEST_F(Driver, NetlistsFollowTheChipsAndTheNetlistWriters) {
  struct Case {
    const char* what;
    std::vector<std::string> chips;
    bool writer;
    std::vector<std::string> files;
    int named_like_design_warnings;
  };
  const Case cases[] = {
      {"one chip named like the design", {"top"}, true, {"top.snf"}, 0},
      {"two chips without a writer", {"c1", "c2"}, false, {"top.snf"}, 0},
      {"two chips and a writer", {"c1", "c2"}, true, {"c1.snf", "c2.snf", "top.snf"}, 0},
      {"two chips, one named like the design", {"top", "c2"}, true, {"top.snf", "c2.snf"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    for (const auto& f : std::filesystem::directory_iterator(dir_.path()))
      if (f.path().extension() == ".snf") std::filesystem::remove(f.path());
    sn_test::sent().clear();
    cmp_get_options()->do_snf2edf = c.writer;
    Builder b("RG1032J44", c.chips[0]);
    small_design(b);
    for (std::size_t k = 1; k < c.chips.size(); ++k) small_design(b, b.add_part("RG1032J44", c.chips[k]), 36, c.chips[k]);
    ASSERT_TRUE(extract()) << sn_test::sent_text();
    EXPECT_EQ(result_, 1);
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir_.path())) files += f.path().extension() == ".snf";
    EXPECT_EQ(files, static_cast<int>(c.files.size()));
    for (const std::string& f : c.files) EXPECT_TRUE(exists(f)) << f;
    EXPECT_EQ(sn_test::count_sent(SN_W_CHIP_NAMED_LIKE_DESIGN), c.named_like_design_warnings);
  }
}

TEST_F(Driver, AnOnlyChipWithConnectedInputsGetsItsOwnNetlistForAWriter) {
  cmp_get_options()->do_snf2edf = 1;
  Builder b("RG1032J44");
  small_design(b);
  const std::int32_t other = b.input("a2", 35);
  const std::int32_t first = b.inputs().front();
  db_rec<db_rdf>(first)->pin_next = other;
  db_rec<db_rdf>(other)->pin_next = first;
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(exists("top.snf"));
  EXPECT_EQ(sn_test::count_sent(SN_W_CONNECTED_INPUTS), 1);
}

TEST_F(Driver, PreliminaryTimingIsWarnedOncePerPartName) {
  Builder b("BW0948J68", "c1");
  small_design(b, 0, 49);
  small_design(b, b.add_part("BW0948J68", "c2"), 49, "2");
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  EXPECT_EQ(sn_test::count_sent(SN_W_PRELIMINARY), 1);
}

TEST_F(Driver, ANetlistReadByAnotherToolIsNotTouched) {
  Builder b("RG1032J44");
  small_design(b);
  const std::string path = dir_.file("top.snf");
  sna_handle other = SNA_NO_HANDLE;
  ASSERT_EQ(sna_create_snf(path.c_str(), 0, 0, &other, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(other), SNA_OK);
  EXPECT_FALSE(extract());
  EXPECT_EQ(sn_test::count_sent(SN_F_SNF_LOCKED), 1);
  EXPECT_FALSE(exists("top.snf"));
  EXPECT_EQ(sn_snf_handle, SNA_NO_HANDLE);
  sna_end_read(other);
  sna_unload_snf(other);
}

TEST_F(Driver, AFailedBuildKeepsTheOldNetlist) {
  Builder b("RG1032J44");
  small_design(b);
  const std::int32_t y = b.outputs().front();
  const std::string path = dir_.file("top.snf");
  qls_test::write_file(path, "the netlist of an earlier compile");
  db_rec<db_rdf>(y)->input_eqs[10] = 0;  // a pin without output-enable equation: internal error 43
  EXPECT_FALSE(extract());
  EXPECT_EQ(sn_test::count_sent(SN_I_TRACE_INPUT), 1);
  EXPECT_EQ(qls_test::read_file(path), "the netlist of an earlier compile");
}

TEST_F(Driver, UnroutedRowColumnFitsFail) {
  // A row/column fit whose cells have no routing elements: an internal
  // error ends the run, and no netlist is written.
  Builder b("LM0896J84");
  small_design(b);
  EXPECT_FALSE(extract());
  EXPECT_FALSE(exists("top.snf"));
  EXPECT_GE(sn_test::count_sent(SN_I_TEXT) + sn_test::count_sent(SN_I_NO_PATH), 1) << sn_test::sent_text();
}

// A compile stopped at the n-th progress or clock call: sn_end releases the
// netlist and every table, for every n until the run completes.
TEST_F(Driver, EndAfterAStopAtAnyStepFreesEverything) {
  qls_fit::standard_fit("ridge");
  static int calls = 0, stop_at = 0;
  cmp_set_time_sources([]() -> std::uint32_t {
    if (++calls == stop_at) {
      cmp_stop_compile = 1;
      cmp_ok_to_throw = 1;
    }
    return static_cast<std::uint32_t>(calls) * 1000u;
  }, nullptr);
  bool completed = false;
  for (stop_at = 1; !completed && stop_at < 2000; ++stop_at) {
    calls = 0;
    cmp_stop_compile = 0;
    completed = extract();
    cmp_stop_compile = 0;
    cmp_ok_to_throw = 0;
    SCOPED_TRACE(stop_at);
    EXPECT_EQ(sn_snf_handle, SNA_NO_HANDLE);
    EXPECT_TRUE(sn_resource.empty() && sn_timing_model.empty() && sn_ddf.empty() && sn_pterm_cache.empty());
    EXPECT_EQ(sn_num_allocs, sn_num_frees);
    EXPECT_EQ(sn_space_allocated, sn_space_freed);
  }
  cmp_set_time_sources(nullptr, nullptr);
  EXPECT_TRUE(completed);
  EXPECT_GT(stop_at, 3);
}

}  // namespace
