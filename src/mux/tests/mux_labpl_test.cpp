// LAB placement on generated parts: designs placed legally and handed on to
// the cells, the chip record and the per-LAB table, with lab.dmp as its
// golden file says; the number of tries of the search; usage counters equal
// to a recount after random booking and unbooking; swap gains equal to the
// change of the swapped quantity; and the checks' and measure's edge cases.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>
#include <memory>
#include <random>
#include <string>

#include "cmpw/cmp_services.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/tests/ge_devtest.h"
#include "mux/mux_labpl.h"
#include "mux/mux_route.h"
#include "mux_lab_design.h"
#include "mux_testenv.h"

namespace {

using mux_test::Env;

class MuxLab : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    ge_devtest::use_program_dir(qls_test::bin_dir());
    home_ = std::filesystem::current_path();
    project_ = ini_dir_ / "project";
    std::filesystem::create_directories(project_);
    ge_set_src_path((project_ / "top.tdf").c_str());
    mux_lab::FakeChip::install();
  }
  void TearDown() override {
    mux_free_design_info();
    mux_fitter_cell_list = nullptr;
    ge_put_cfg("MUX_DUMP_LABS", nullptr);
    mux_set_fitter_services(mux_fitter_services{});
    std::filesystem::current_path(home_);
    Env::TearDown();
    ge_close_ddf(&ddf_);
    ge_free_part_and_family_info();
  }
  void load_part(const char* part) {
    ge_close_ddf(&ddf_);
    ge_open_ddf(&ddf_, part);
    mux_ddf = &ddf_;
    mux_create_device(part, 0);
    chip_.reset(mux_number_of_rows, mux_number_of_columns);
  }
  // The router's design data, freed before the design's cells go.
  struct Begun {
    Begun() = default;
    Begun(const Begun&) = delete;
    Begun& operator=(const Begun&) = delete;
    ~Begun() { mux_free_design_info(); }
  };
  // Builds the router cells of the design with the chip record.
  [[nodiscard]] std::unique_ptr<Begun> begin(mux_lab::Design& d) {
    mux_free_design_info();
    mux_init_design_info(d.list(), &chip_);
    return std::make_unique<Begun>();
  }
  // Builds the placement model as the driver does, all LABs unplaced.
  void model(int pair = 0) {
    mux_in_lab_placement = 1;
    mux_init_miscellaneous();
    mux_create_virtual_labs();
    mux_update_virtual_labs();
    mux_connect_virtual_labs();
    mux_unplace_all_virtual_labs();
    mux_sort_virtual_lab_list(pair);
    mux_init_row_and_column_info();
  }
  // The debug lines that start with `prefix`.
  static std::vector<std::string> lines(const std::string& prefix) {
    std::vector<std::string> out;
    for (const mux_test::Message& m : mux_test::seen())
      if (m.id == MUX_D_DEBUG && m.text.rfind(prefix, 0) == 0) out.push_back(m.text);
    return out;
  }
  ddf ddf_{};
  mux_lab::FakeChip chip_;
  std::filesystem::path home_, project_;
};

// ---- Whole placements on generated parts ----------------------------------------------

// The recount of every usage counter from the fixed pins and the placed LABs.
struct Usage {
  std::vector<MUXS_COLUMN_INFO> columns;
  std::vector<int> used_by_lab, placed_drivers;
  static Usage now() {
    Usage u;
    for (int c = 0; c < mux_number_of_columns; ++c) u.columns.push_back(mux_column_info[c]);
    for (int l = 0; l < mux_number_of_labs; ++l) u.used_by_lab.push_back(mux_lab_info[l].used_by_virtual_lab);
    mux_for_each_element(
        [&u](MUX_ROUTING_ELEMENT_CLASS* e) { u.placed_drivers.push_back(e->placed_drivers); });
    return u;
  }
};

void expect_same_usage(const Usage& a, const Usage& b) {
  for (int c = 0; c < mux_number_of_columns; ++c) {
    const MUXS_COLUMN_INFO &x = a.columns[static_cast<std::size_t>(c)],
                           &y = b.columns[static_cast<std::size_t>(c)];
    SCOPED_TRACE(c);
    EXPECT_EQ(0, std::memcmp(x.gv_lines_used, y.gv_lines_used, sizeof x.gv_lines_used));
    EXPECT_EQ(0, std::memcmp(x.gh_drivers_used, y.gh_drivers_used, sizeof x.gh_drivers_used));
    EXPECT_EQ(0, std::memcmp(x.hh_drivers_used, y.hh_drivers_used, sizeof x.hh_drivers_used));
    EXPECT_EQ(0, std::memcmp(x.gh_driver_needed, y.gh_driver_needed, sizeof x.gh_driver_needed));
    EXPECT_EQ(x.vertical_pins, y.vertical_pins);
    EXPECT_EQ(x.output_pins, y.output_pins);
    EXPECT_EQ(x.chain_cells, y.chain_cells);
  }
  EXPECT_EQ(a.used_by_lab, b.used_by_lab);
  EXPECT_EQ(a.placed_drivers, b.placed_drivers);
}

// Books every placed LAB again on a fresh model: the counters the booking
// kept must equal what a recount gives.
Usage recount() {
  std::vector<std::pair<MUXS_VIRTUAL_LAB_INFO*, int>> placed;
  for (int l = 0; l < mux_number_of_labs; ++l)
    if (mux_virtual_lab_array[l]->physical_lab != MUX_NULL_LAB)
      placed.push_back({mux_virtual_lab_array[l], mux_virtual_lab_array[l]->physical_lab});
  const Usage kept = Usage::now();
  std::vector<int> input_gh;
  for (int r = 0; r < mux_number_of_rows; ++r) input_gh.push_back(mux_row_info[r].input_gh_lines_used);
  mux_unplace_all_virtual_labs();
  mux_init_row_and_column_info();
  for (auto& [lab, p] : placed)
    mux_place_virtual_lab(lab, &mux_column_info[p % mux_number_of_columns], MUX_PESSIMISTIC_METHOD, 0);
  const Usage fresh = Usage::now();
  // The input row-line counts follow the order of booking; they are put back.
  for (int r = 0; r < mux_number_of_rows; ++r)
    mux_row_info[r].input_gh_lines_used = input_gh[static_cast<std::size_t>(r)];
  expect_same_usage(kept, fresh);
  return fresh;
}

// A random placement: first fit over the virtual LABs in a shuffled order;
// true when every LAB found a legal place.
bool place_first_fit_shuffled(unsigned seed, MUXT_COUNTING_METHOD m) {
  std::mt19937 rng(seed);
  std::vector<MUXS_VIRTUAL_LAB_INFO*> order(mux_virtual_lab_array, mux_virtual_lab_array + mux_number_of_labs);
  std::shuffle(order.begin(), order.end(), rng);
  bool legal = true;
  for (MUXS_VIRTUAL_LAB_INFO* lab : order) legal = mux_place_lab_using_first_fit(lab, m) && legal;
  return legal;
}

struct PartCase {
  const char* part;
  unsigned seed;
  int percent, driver_percent;
};

TEST_F(MuxLab, GeneratedDesignsArePlacedLegallyAndHandedOnWithTheirDump) {
  const PartCase cases[] = {{"WV1064Q100", 3, 40, 100}, {"LM0896J84", 5, 40, 40}, {"BS1064J44", 2, 40, 40}};
  for (const PartCase& pc : cases) {
    SCOPED_TRACE(pc.part);
    load_part(pc.part);
    mux_lab::Options o;
    o.seed = pc.seed;
    o.percent = pc.percent;
    o.driver_percent = pc.driver_percent;
    mux_lab::Design d(o);
    const auto begun = begin(d);
    // Where each cell and LAB-input destination was before.
    std::map<MUX_CELL_CLASS*, int> cell_lab;
    std::map<MUX_CELL_DESTINATION_CLASS*, int> dest_lab;
    std::vector<int> pia_before;
    for (int k = 0; k < mux_cell_list->size(); ++k) {
      MUX_CELL_CLASS* c = mux_cell_list->array[k];
      cell_lab[c] = c->lab;
      for (int i = 0; i < c->dests.size(); ++i) dest_lab[c->dests.array[i]] = c->dests.array[i]->get_lab();
    }
    for (int l = 0; l < mux_number_of_labs; ++l) pia_before.push_back(mux_lab_info[l].pia_destinations);
    const std::filesystem::path dump = project_ / "lab.dmp";
    std::filesystem::remove(dump);
    ge_put_cfg("MUX_DUMP_LABS", "ON");
    mux_test::seen().clear();
    ASSERT_EQ(mux_place_all_virtual_labs(), 0) << mux_test::texts(MUX_D_DEBUG);
    EXPECT_EQ(lines("Lab placement was successful.").size(), 1u);
    ASSERT_EQ(lines("Q ").size(), 1u);
    const std::vector<std::string> kl = lines("Kernighan-Lin Q ");
    ASSERT_EQ(kl.size(), 1u);
    int before = -1, after = -1;
    ASSERT_EQ(std::sscanf(kl[0].c_str(), "Kernighan-Lin Q %d -> %d", &before, &after), 2);
    EXPECT_LE(after, before);
    EXPECT_LT(after, 1048576);
    // Each LAB of the chip record on its physical column, a permutation per row.
    for (int r = 0; r < mux_number_of_rows; ++r) {
      std::vector<int> seen_columns;
      for (int c = 0; c < mux_number_of_columns; ++c) {
        const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_of_fitter_lab(r * mux_number_of_columns + c);
        EXPECT_EQ(v->physical_lab / mux_number_of_columns, r);
        EXPECT_EQ(chip_.physical_column(r, c), v->physical_lab % mux_number_of_columns);
        EXPECT_EQ(chip_.phys_row[static_cast<std::size_t>(r + 1)], r + 1);
        EXPECT_EQ(mux_lab_info[v->physical_lab].virtual_lab, v->index);
        EXPECT_EQ(mux_lab_info[v->physical_lab].pia_destinations,
                  pia_before[static_cast<std::size_t>(v->fitter_lab)]);
        seen_columns.push_back(v->physical_lab % mux_number_of_columns);
      }
      std::sort(seen_columns.begin(), seen_columns.end());
      for (int c = 0; c < mux_number_of_columns; ++c) EXPECT_EQ(seen_columns[static_cast<std::size_t>(c)], c);
    }
    for (const auto& [cell, lab] : cell_lab) {
      const int want = lab == MUX_NULL_LAB ? MUX_NULL_LAB : mux_virtual_lab_of_fitter_lab(lab)->physical_lab;
      EXPECT_EQ(cell->lab, want);
      if (want != MUX_NULL_LAB) {
        EXPECT_EQ(cell->column, want % mux_number_of_columns);
      }
    }
    for (const auto& [dest, lab] : dest_lab) {
      const int want = lab == MUX_NULL_LAB ? MUX_NULL_LAB : mux_virtual_lab_of_fitter_lab(lab)->physical_lab;
      EXPECT_EQ(dest->get_lab(), want);
    }
    ASSERT_TRUE(std::filesystem::exists(dump));
    const std::string golden = qls_test::source_dir() + "/src/mux/tests/golden/lab_" + pc.part + ".dmp";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr)
      qls_test::write_file(golden, qls_test::read_file(dump.string()));
    EXPECT_EQ(qls_test::read_file(dump.string()), qls_test::read_file(golden));
    mux_free_design_info();
    const std::int32_t held = mux_mem_info.total;
    // OFF writes none.
    std::filesystem::remove(dump);
    ge_put_cfg("MUX_DUMP_LABS", "OFF");
    mux_lab::Design again(o);
    const auto begun_again = begin(again);
    EXPECT_EQ(mux_place_all_virtual_labs(), 0);
    EXPECT_FALSE(std::filesystem::exists(dump));
    mux_free_design_info();
    EXPECT_EQ(mux_mem_info.total, held)
        << "the placement's memory, swapping grid included, goes with the design";
    mux_free_device_info();
  }
}

TEST_F(MuxLab, TheSearchStopsAsItsRulesSay) {
  struct Row {
    const char* name;
    const char* part;
    int lock_all, unplaceable;
    int tries, result;
  } rows[] = {
      {"every LAB with cells locked", "WV1064Q100", 1, 0, 1, 0},
      {"legal in the first neighbour pass", "WV1064Q100", 0, 0, 15, 0},
      {"no two halves, legal at once", "LM0896J84", 0, 0, 15, 0},
      {"no two halves, nothing legal", "LM0896J84", 0, 1, 30, 1},
      {"two halves, nothing legal", "WV1064Q100", 0, 1, 60, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    load_part(row.part);
    mux_lab::Options o;
    o.seed = std::string(row.part) == "LM0896J84" ? 5 : 11;
    o.percent = 40;
    o.driver_percent = std::string(row.part) == "LM0896J84" ? 40 : 100;
    mux_lab::Design d(o);
    if (row.lock_all)
      for (int r = 1; r <= mux_number_of_rows; ++r)
        for (int c = 1; c <= mux_number_of_columns; ++c) chip_.lock(r, c);
    // A macrocell no column allows: every placement is illegal.
    if (row.unplaceable)
      d.fix(d.cells()[0], std::vector<std::int32_t>(static_cast<std::size_t>(mux_number_of_columns), 0));
    const auto begun = begin(d);
    mux_test::seen().clear();
    EXPECT_EQ(mux_place_all_virtual_labs(), row.result);
    EXPECT_EQ(mux_lab_placement_tries, row.tries);
    EXPECT_EQ(lines("Kernighan-Lin Q ").size(), 1u);
    if (row.lock_all) {
      EXPECT_EQ(mux_kernighan_lin_passes, 0) << "no swapping";
      for (int r = 0; r < mux_number_of_rows; ++r)
        for (int c = 0; c < mux_number_of_columns; ++c) EXPECT_EQ(chip_.physical_column(r, c), c);
    }
    if (row.result == 1) {
      const std::vector<std::string> lpf = lines("LPF:  ");
      ASSERT_EQ(lpf.size(), 9u);
      const char* const order[] = {"too many vertical pins",
                                   "too many horizontal bidirs",
                                   "too many gv lines",
                                   "too many gh drivers",
                                   "could not satisfy legal_mcells",
                                   "too many input gh lines",
                                   "could not handle input pin",
                                   "could not place lab chain",
                                   "could not avoid forbidden placement"};
      for (std::size_t i = 0; i < 9; ++i) EXPECT_NE(lpf[i].find(order[i]), std::string::npos) << lpf[i];
      EXPECT_EQ(lpf[8], "LPF:  could not avoid forbidden placement 1");
      EXPECT_EQ(lines("Lab placement has failed.").size(), 1u);
      EXPECT_TRUE(mux_all_virtual_labs_are_placed()) << "the illegal placement is applied anyway";
      int q = 0, ties = 0, legal = 0, tries = 0;
      ASSERT_EQ(std::sscanf(lines("Q ")[0].c_str(), "Q %d (%d/%d/%d)", &q, &ties, &legal, &tries), 4);
      EXPECT_EQ(legal, 0);
      EXPECT_EQ(tries, row.tries);
      EXPECT_GE(q, 1048576);
    }
    mux_free_design_info();
    chip_.reset(mux_number_of_rows, mux_number_of_columns);
    mux_free_device_info();
  }
}

TEST_F(MuxLab, BookingAndUnbookingKeepEveryCounterEqualToARecount) {
  for (const char* part : {"WV1064Q100", "LM0896J84", "BS1064J44"}) {
    SCOPED_TRACE(part);
    load_part(part);
    mux_lab::Options o;
    o.seed = 7;
    o.percent = 50;
    mux_lab::Design d(o);
    const auto begun = begin(d);
    model();
    std::mt19937 rng(99);
    const Usage empty = Usage::now();
    for (int step = 0; step < 200; ++step) {
      MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[rng() % static_cast<unsigned>(mux_number_of_labs)];
      const auto m = static_cast<MUXT_COUNTING_METHOD>(rng() % 2);
      if (lab->physical_lab == MUX_NULL_LAB) {
        const int c = static_cast<int>(rng() % static_cast<unsigned>(mux_number_of_columns));
        if (mux_lab_info[lab->row * mux_number_of_columns + c].used_by_virtual_lab) continue;
        mux_place_virtual_lab(lab, &mux_column_info[c], m, 1);
      } else {
        mux_unplace_virtual_lab(lab, &mux_column_info[lab->physical_lab % mux_number_of_columns], m, 1);
      }
      recount();
      for (int r = 0; r < mux_number_of_rows; ++r) EXPECT_GE(mux_row_info[r].input_gh_lines_used, 0);
      if (HasFailure()) break;
    }
    for (int l = 0; l < mux_number_of_labs; ++l) {
      MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[l];
      if (lab->physical_lab != MUX_NULL_LAB)
        mux_unplace_virtual_lab(lab, &mux_column_info[lab->physical_lab % mux_number_of_columns],
                                MUX_PESSIMISTIC_METHOD, 0);
    }
    expect_same_usage(Usage::now(), empty);
    mux_free_design_info();
    mux_free_device_info();
  }
}

TEST_F(MuxLab, SwapGainsEqualTheChangeOfTheSwappedQuantity) {
  for (const char* part : {"WV1064Q100", "LM0896J84"}) {
    SCOPED_TRACE(part);
    load_part(part);
    int legal_placements = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
      mux_lab::Options o;
      o.seed = seed;
      o.percent = 45;
      o.driver_percent = std::string(part) == "LM0896J84" ? 40 : 100;
      mux_lab::Design d(o);
      const auto begun = begin(d);
      model();
      const auto m = static_cast<MUXT_COUNTING_METHOD>(seed % 2);
      // A random legal placement: first fit in a shuffled LAB order.
      const bool legal = place_first_fit_shuffled(seed, m);
      legal_placements += legal;
      mux_create_swapping_pairs();
      mux_initialize_swapping_pairs(m);
      int checked = 0;
      for (int i = 0; i < mux_number_of_labs; ++i) {
        MUXS_SWAPPING_PAIR_INFO* x = &mux_swapping_pairs[i];
        for (int j = 0; j < mux_number_of_columns - x->column - 1; ++j) {
          MUXS_SWAPPING_PAIR_INFO* y = x->gains[j].partner;
          if (y == nullptr) continue;
          MUXS_VIRTUAL_LAB_INFO *a = x->virtual_lab, *b = y->virtual_lab;
          const long before = mux_swapping_objective(m);
          mux_unplace_virtual_lab(a, &mux_column_info[x->column], m, 0);
          mux_unplace_virtual_lab(b, &mux_column_info[y->column], m, 0);
          mux_place_virtual_lab(a, &mux_column_info[y->column], m, 0);
          mux_place_virtual_lab(b, &mux_column_info[x->column], m, 0);
          const long after = mux_swapping_objective(m);
          mux_unplace_virtual_lab(a, &mux_column_info[y->column], m, 0);
          mux_unplace_virtual_lab(b, &mux_column_info[x->column], m, 0);
          mux_place_virtual_lab(a, &mux_column_info[x->column], m, 0);
          mux_place_virtual_lab(b, &mux_column_info[y->column], m, 0);
          EXPECT_EQ(x->gains[j].gain, before - after)
              << "row " << x->row << " columns " << x->column << "/" << y->column;
          ++checked;
        }
      }
      EXPECT_GT(checked, 0);
      // The whole procedure keeps a legal placement legal and never raises the quantity.
      if (!legal) continue;
      const long start = mux_swapping_objective(m);
      mux_kernighan_lin(m);
      EXPECT_TRUE(mux_check_all_placeable(m, 0));
      EXPECT_LE(mux_swapping_objective(m), start);
      EXPECT_LE(mux_kernighan_lin_passes, start + 1);
    }
    EXPECT_GT(legal_placements, 0);
    mux_free_device_info();
  }
}

TEST_F(MuxLab, ExchangesCheckedLocallyGiveThePlacementOfFullChecks) {
  // LM1536's LABs offer fewer input row lines than they may drive: the rows'
  // counts then follow the order of booking.
  const PartCase cases[] = {{"LM0896J84", 5, 40, 40},  {"LM0896J84", 9, 40, 40},  {"LM0896J84", 12, 40, 40},
                            {"LM1536Q208", 1, 50, 30}, {"LM1536Q208", 2, 50, 30}, {"LM1536Q208", 3, 60, 30}};
  int improved = 0;
  for (const PartCase& pc : cases) {
    SCOPED_TRACE(pc.part);
    SCOPED_TRACE(pc.seed);
    load_part(pc.part);
    std::vector<int> columns[2];
    std::vector<std::string> kl[2];
    for (int full = 0; full < 2; ++full) {
      mux_kernighan_lin_full_checks = full;
      mux_lab::Options o;
      o.seed = pc.seed;
      o.percent = pc.percent;
      o.driver_percent = pc.driver_percent;
      o.same_row_percent = 95;
      mux_lab::Design d(o);
      const auto begun = begin(d);
      mux_test::seen().clear();
      mux_place_all_virtual_labs();
      kl[full] = lines("Kernighan-Lin Q ");
      for (int l = 0; l < mux_number_of_labs; ++l)
        columns[full].push_back(chip_.physical_column(l / mux_number_of_columns, l % mux_number_of_columns));
    }
    mux_kernighan_lin_full_checks = 0;
    EXPECT_EQ(columns[0], columns[1]);
    ASSERT_EQ(kl[0].size(), 1u);
    ASSERT_EQ(kl[1].size(), 1u);
    EXPECT_EQ(kl[0][0].substr(0, kl[0][0].find(" -- ")), kl[1][0].substr(0, kl[1][0].find(" -- ")));
    int before = 0, after = 0;
    ASSERT_EQ(std::sscanf(kl[0][0].c_str(), "Kernighan-Lin Q %d -> %d", &before, &after), 2);
    improved += after < before;
    mux_free_device_info();
  }
  EXPECT_GE(improved, 2) << "swapping moved something";
}

// The gain update after an exchange works on the counters of a lifted row
// without lifting it; it must leave every entry, best partner, lock, row
// input count and LAB as lifting and putting back each row does, after
// every exchange of every pass.  The Loom parts' LABs have no input row
// lines of their own, so some cases give every LAB a few: the rows' input
// counts then follow the column's drivers at each booking, and where they
// are cut below the LABs' amounts before a gain update (as counts that
// drifted are) lifting a row meets counts it must keep at 0.
TEST_F(MuxLab, GainUpdatesOnLiftedCountersEqualLiftingTheRows) {
  struct Case {
    const char* part;
    unsigned seed;
    int percent, driver_percent;
    int input_gh;          // given to every LAB (0: the part's own)
    bool quarter_counts;   // the rows' input counts cut to a quarter before each gain update
    int vertical_bidirs;   // given to every third LAB (pins the column's I/O limit counts)
  } const cases[] = {
      {"LM0896J84", 3, 45, 100, 0, false, 0},  {"LM0896J84", 2, 30, 60, 0, false, 0},
      {"LM1536Q208", 5, 30, 30, 0, false, 0},  {"LM1536Q208", 3, 45, 30, 0, false, 0},
      {"LM1536Q208", 5, 30, 30, 4, false, 0},  {"LM1536Q208", 1, 45, 30, 2, false, 0},
      {"LM0896J84", 3, 45, 100, 4, true, 0},   {"LM0896J84", 2, 30, 60, 8, true, 0},
      {"LM1536Q208", 1, 30, 60, 4, true, 0},   {"LM1536Q208", 1, 45, 30, 4, true, 0},
      {"LM1536Q208", 5, 45, 30, 4, true, 0},   {"LM0896J84", 3, 45, 100, 0, false, 1},
      {"LM1536Q208", 5, 30, 30, 0, false, 1}, {"LM1536Q208", 1, 45, 30, 4, true, 1},
  };
  struct Run {
    std::vector<MUXS_SWAPPING_PASS_TRACE> trace;
    std::vector<int> columns, input_gh, problems;
    std::vector<std::string> kept_at_0;
  };
  int steps = 0, clamps = 0;
  for (const Case& pc : cases) {
    SCOPED_TRACE(pc.part);
    SCOPED_TRACE(pc.seed);
    load_part(pc.part);
    Run runs[2];
    for (int full = 0; full < 2; ++full) {
      Run& run = runs[full];
      mux_lab::Options o;
      o.seed = pc.seed;
      o.percent = pc.percent;
      o.driver_percent = pc.driver_percent;
      o.same_row_percent = 80;
      mux_lab::Design d(o);
      const auto begun = begin(d);
      model();
      if (pc.input_gh > 0)
        for (int l = 0; l < mux_number_of_labs; ++l) mux_lab_info[l].input_gh = pc.input_gh;
      for (int l = 0; l < mux_number_of_labs; l += 3) mux_virtual_lab_array[l]->vertical_bidirs += pc.vertical_bidirs;
      const auto m = static_cast<MUXT_COUNTING_METHOD>(pc.seed % 2);
      ASSERT_TRUE(place_first_fit_shuffled(pc.seed, m)) << "a legal placement, so that exchanges are made";
      mux_test::seen().clear();
      mux_kernighan_lin_full_gain_updates = full;
      mux_kernighan_lin_trace = &run.trace;
      // Before each update every LAB shows problems, which putting a lifted
      // LAB back clears (but for the positional one).
      static bool quarter;
      quarter = pc.quarter_counts;
      mux_kernighan_lin_before_gain_update = [] {
        for (int l = 0; l < mux_number_of_labs; ++l) {
          MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
          v->gv_line_problem = v->input_gh_line_problem = v->positional_problem = 1 + l % 3;
        }
        for (int r = 0; r < mux_number_of_rows && quarter; ++r) mux_row_info[r].input_gh_lines_used /= 4;
      };
      mux_kernighan_lin(m);
      mux_kernighan_lin_before_gain_update = nullptr;
      mux_kernighan_lin_trace = nullptr;
      mux_kernighan_lin_full_gain_updates = 0;
      run.kept_at_0 = lines("row ");
      for (int l = 0; l < mux_number_of_labs; ++l) {
        const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_of_fitter_lab(l);
        run.columns.push_back(v->physical_lab);
        for (int p : {v->vertical_pin_problem, v->horizontal_bidir_problem, v->gv_line_problem,
                      v->gh_driver_problem, v->legal_mcells_problem, v->input_gh_line_problem,
                      v->input_pin_problem, v->lab_chain_problem, v->positional_problem})
          run.problems.push_back(p);
      }
      for (int r = 0; r < mux_number_of_rows; ++r) run.input_gh.push_back(mux_row_info[r].input_gh_lines_used);
    }
    ASSERT_EQ(runs[0].trace.size(), runs[1].trace.size());
    for (std::size_t p = 0; p < runs[0].trace.size(); ++p) {
      SCOPED_TRACE(p);
      const MUXS_SWAPPING_PASS_TRACE &lifted = runs[0].trace[p], &full = runs[1].trace[p];
      EXPECT_EQ(lifted.objective_before, full.objective_before);
      EXPECT_EQ(lifted.objective_after, full.objective_after);
      EXPECT_EQ(lifted.totals, full.totals);
      EXPECT_EQ(lifted.kept, full.kept);
      ASSERT_EQ(lifted.states.size(), full.states.size());
      for (std::size_t k = 0; k < lifted.states.size(); ++k)
        ASSERT_EQ(lifted.states[k], full.states[k]) << "after exchange " << k;
      steps += static_cast<int>(full.states.size());
    }
    EXPECT_EQ(runs[0].columns, runs[1].columns);
    EXPECT_EQ(runs[0].input_gh, runs[1].input_gh);
    EXPECT_EQ(runs[0].problems, runs[1].problems);
    EXPECT_EQ(runs[0].kept_at_0, runs[1].kept_at_0);
    clamps += static_cast<int>(runs[1].kept_at_0.size());
    mux_free_device_info();
  }
  EXPECT_GT(steps, 1000);
  EXPECT_GT(clamps, 10) << "rows met counts they had to keep at 0";
}

// Each pass keeps the exchanges up to the first highest running total when
// it is positive, undoes the rest, and lowers the swapped quantity by
// exactly that total; a pass without a positive total changes nothing.
TEST_F(MuxLab, EachPassKeepsItsBestPrefixAndLowersTheQuantityByItsTotal) {
  std::vector<MUXS_SWAPPING_PASS_TRACE> trace;
  int negative_steps_kept = 0, passes = 0;
  for (const PartCase& pc : {PartCase{"LM0896J84", 0, 40, 40}, PartCase{"WV1064Q100", 0, 45, 100}}) {
    SCOPED_TRACE(pc.part);
    load_part(pc.part);
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(seed);
      mux_lab::Options o;
      o.seed = seed;
      o.percent = pc.percent;
      o.driver_percent = pc.driver_percent;
      mux_lab::Design d(o);
      const auto begun = begin(d);
      model();
      const auto m = static_cast<MUXT_COUNTING_METHOD>(seed % 2);
      const bool legal = place_first_fit_shuffled(seed, m);
      if (!legal) continue;
      trace.clear();
      mux_kernighan_lin_trace = &trace;
      mux_kernighan_lin(m);
      mux_kernighan_lin_trace = nullptr;
      ASSERT_EQ(trace.size(), static_cast<std::size_t>(mux_kernighan_lin_passes));
      EXPECT_EQ(trace.back().kept, -1) << "the last pass gains nothing";
      for (const MUXS_SWAPPING_PASS_TRACE& pass : trace) {
        ++passes;
        int best = 0, kept = -1;
        for (std::size_t s = 0; s < pass.totals.size(); ++s)
          if (pass.totals[s] > best) {
            best = pass.totals[s];
            kept = static_cast<int>(s);
          }
        EXPECT_EQ(pass.kept, kept);
        EXPECT_EQ(pass.objective_before - pass.objective_after, best);
        for (int s = 0; s <= kept; ++s) {
          const int gain = s == 0 ? pass.totals[0]
                                  : pass.totals[static_cast<std::size_t>(s)] -
                                        pass.totals[static_cast<std::size_t>(s - 1)];
          negative_steps_kept += gain < 0;
        }
      }
    }
    mux_free_device_info();
  }
  EXPECT_GT(passes, 0);
  RecordProperty("negative_steps_kept", negative_steps_kept);
}

// ---- Checks and measures on hand-set counters ------------------------------------------

// A virtual LAB of row 0 with one free macrocell and a demand set by hand.
struct HandLab : MUXS_VIRTUAL_LAB_INFO {
  fit_cell fitter{};
  mux_test::TestCell cell{&fitter};
  HandLab() {
    physical_lab = MUX_NULL_LAB;
    cells = 1;
    cell_list[0] = &cell;
  }
};

class MuxLabChecks : public MuxLab {
 protected:
  void SetUp() override {
    MuxLab::SetUp();
    load_part(part());
    d_ = std::make_unique<mux_lab::Design>(mux_lab::Options{1, 0, 0, 70, 1});
    begun_ = begin(*d_);
    model();
  }
  virtual const char* part() const { return "LM0896J84"; }
  // A horizontal bidirectional's cost in the LAB placement metric, two of
  // them in a LAB of row 0, column 0, for every multiple pair.
  void expect_horizontal_bidir_costs_unreached_row_pins(bool reaches_every_row_pin) {
    mux_unplace_all_virtual_labs();
    mux_init_row_and_column_info();
    const int hio = mux_device_info.get_hio_per_row(), reached = mux_lab_info[0].same_row_io;
    ASSERT_EQ(reached >= hio, reaches_every_row_pin) << reached << " of " << hio << " row pins";
    for (int pair = 0; pair < MUX_NUMBER_OF_MULTIPLE_PAIRS; ++pair) {
      SCOPED_TRACE(pair);
      HandLab lab;
      const int none = mux_virtual_lab_metric(&lab, &mux_column_info[0], pair, 1);
      lab.horizontal_bidirs = 2;
      int two = -1;
      EXPECT_EQ(stops([&] { two = mux_virtual_lab_metric(&lab, &mux_column_info[0], pair, 1); }), "");
      EXPECT_EQ(two, none + 2 * std::max(0, hio - reached));
    }
  }
  void TearDown() override {
    begun_.reset();
    MuxLab::TearDown();
  }
  std::unique_ptr<mux_lab::Design> d_;
  std::unique_ptr<Begun> begun_;
};

class MuxLabHalves : public MuxLabChecks {
 protected:
  const char* part() const override { return "WV1064Q100"; }
};

TEST_F(MuxLabChecks, ColumnLinesRowDriversAndPinsAgainstTheirCapacities) {
  const int g = mux_device_info.get_gv_per_column(), v = mux_device_info.get_vio_per_column();
  const int d = mux_gh_drivers_per_lab, s = mux_lab_info[1].same_row_io;
  struct Row {
    const char* name;
    int neighbor, used0, used1, need, extra, other_gh, own_gh_need, hbidirs, vused;
    int gv, gh, hb;
  } rows[] = {
      {"no GV demand, full column", 0, 0, 9 * g, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"G used, 1 needed", 0, 0, g, 1, 0, 0, 0, 0, 0, 1, 0, 0},
      {"neighbours share 2G: 2G-1 used, 1 needed", 1, 2 * g - 1 - 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"neighbours share 2G: 2G used, 1 needed", 1, g, g, 1, 0, 0, 0, 0, 0, 1, 0, 0},
      {"X = 2, another column at D+2, D+1 needed", 0, 0, 0, 0, 2, d + 2, d + 1, 0, 0, 0, 1, 0},
      {"X = 2, another column at D, D+2 needed", 0, 0, 0, 0, 2, d, d + 2, 0, 0, 0, 0, 0},
      {"horizontal bidirs up to same_row_io", 0, 0, 0, 0, 0, 0, 0, s, v, 0, 0, 0},
      {"one horizontal bidir more, no VIO left", 0, 0, 0, 0, 0, 0, 0, s + 1, v, 0, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mux_unplace_all_virtual_labs();
    HandLab lab;
    lab.gv_lines[0] = r.need;
    lab.gh_drivers[0][0] = r.own_gh_need;
    lab.horizontal_bidirs = r.hbidirs;
    mux_use_neighbor_column = r.neighbor;
    mux_number_of_extra_gh_lines_per_row = r.extra;
    mux_column_info[0].gv_lines_used[0] = r.used0;
    mux_column_info[1].gv_lines_used[0] = r.used1;
    mux_column_info[1].vertical_pins = r.vused;
    mux_column_info[2].gh_drivers_used[0][0] = r.other_gh;
    EXPECT_EQ(mux_gv_lines_violation(&lab, &mux_column_info[1], MUX_PESSIMISTIC_METHOD), r.gv);
    EXPECT_EQ(mux_gh_drivers_violation(&lab, &mux_column_info[1], MUX_PESSIMISTIC_METHOD), r.gh);
    EXPECT_EQ(mux_horizontal_bidirs_violation(&lab, &mux_column_info[1], MUX_PESSIMISTIC_METHOD), r.hb);
  }
  mux_use_neighbor_column = 0;
  mux_number_of_extra_gh_lines_per_row = 0;
  mux_unplace_all_virtual_labs();
}

TEST_F(MuxLabChecks, PlaceabilityAndViolationWeights) {
  mux_unplace_all_virtual_labs();
  mux_init_row_and_column_info();
  HandLab empty;
  empty.cells = 0;
  mux_column_info[2].gv_lines_used[0] = 99;  // a full column takes an empty LAB
  EXPECT_TRUE(mux_virtual_lab_is_placeable(&empty, &mux_column_info[2], MUX_PESSIMISTIC_METHOD));
  empty.section = 5;
  EXPECT_FALSE(mux_virtual_lab_is_placeable(&empty, &mux_column_info[2], MUX_PESSIMISTIC_METHOD))
      << "other section";
  empty.section = 0;
  empty.locked = 1;
  empty.fitter_lab = 1;
  EXPECT_FALSE(mux_virtual_lab_is_placeable(&empty, &mux_column_info[2], MUX_PESSIMISTIC_METHOD));
  EXPECT_TRUE(mux_virtual_lab_is_placeable(&empty, &mux_column_info[1], MUX_PESSIMISTIC_METHOD));
  mux_lab_info[1].used_by_virtual_lab = 1;
  EXPECT_FALSE(mux_virtual_lab_is_placeable(&empty, &mux_column_info[1], MUX_PESSIMISTIC_METHOD))
      << "occupied";
  mux_lab_info[1].used_by_virtual_lab = 0;
  // A chain head whose physical LAB has no physical borrower: the last
  // column of the row (a Loom carry chain runs on into the LAB to the
  // right, so the first column takes it).
  HandLab head, tail;
  head.borrower = &tail;
  tail.lender = &head;
  const int last = mux_number_of_columns - 1;
  EXPECT_TRUE(mux_virtual_lab_is_placeable(&head, &mux_column_info[0], MUX_PESSIMISTIC_METHOD))
      << "the first LAB of a row has a borrower";
  EXPECT_FALSE(mux_virtual_lab_is_placeable(&head, &mux_column_info[last], MUX_PESSIMISTIC_METHOD));
  EXPECT_EQ(mux_room_for_lab_chain(&head, &mux_column_info[last]), 1);
  EXPECT_EQ(mux_room_for_lab_chain(&head, &mux_column_info[0]), 0);
  // Weights: a chain misfit 1000, a forbidden column 10.
  head.illegal_mcells[last] = 1;
  EXPECT_EQ(mux_placement_violations(&head, &mux_column_info[last], MUX_PESSIMISTIC_METHOD, 1), 1010);
  EXPECT_EQ(mux_min_lab_chain_problem, 1);
  EXPECT_EQ(mux_min_positional_problem, 1);
  mux_column_info[2].gv_lines_used[0] = 0;
}

TEST_F(MuxLabChecks, MeasureOfQualityAndTieBreaks) {
  mux_unplace_all_virtual_labs();
  EXPECT_EQ(mux_qualify_one_placement(MUX_PESSIMISTIC_METHOD, 1), 0);
  mux_column_info[0].gv_lines_used[0] = 3;
  mux_column_info[1].gh_drivers_used[2][0] = 2;
  EXPECT_EQ(mux_qualify_one_placement(MUX_PESSIMISTIC_METHOD, 1), 9 + 4);
  mux_column_info[0].gv_lines_used[0] = 1415;  // 2002225 squared units: reads 1048575
  EXPECT_EQ(mux_qualify_one_placement(MUX_PESSIMISTIC_METHOD, 1), 1048575);
  mux_min_gv_line_problem = 1;
  EXPECT_EQ(mux_qualify_one_placement(MUX_PESSIMISTIC_METHOD, 0), 1048575 + 1048576);
  mux_min_gv_line_problem = 5000;
  EXPECT_EQ(mux_qualify_one_placement(MUX_PESSIMISTIC_METHOD, 0), 1048575 + 2047 * 1048576);
  EXPECT_NE(stops([] { mux_qualify_one_placement(MUX_PESSIMISTIC_METHOD, 1); }), "")
      << "illegal called legal";
  mux_unplace_all_virtual_labs();
  mux_clear_problem_totals(1);
  mux_init_row_and_column_info();

  // Equal columns: best fit takes the lowest, illegal placement the highest.
  HandLab lab;
  lab.fitter_lab = 0;
  EXPECT_TRUE(mux_place_lab_using_best_fit(&lab, 0, MUX_PESSIMISTIC_METHOD));
  EXPECT_EQ(lab.physical_lab, 0);
  mux_unplace_virtual_lab(&lab, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  EXPECT_TRUE(mux_place_lab_using_worst_fit(&lab, 0, MUX_PESSIMISTIC_METHOD));
  EXPECT_EQ(lab.physical_lab, 0) << "worst fit too keeps the first of equals";
  mux_unplace_virtual_lab(&lab, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  mux_place_virtual_lab_illegally(&lab, 0, MUX_PESSIMISTIC_METHOD);
  EXPECT_EQ(lab.physical_lab, mux_number_of_columns - 1);
  mux_unplace_virtual_lab(&lab, &mux_column_info[mux_number_of_columns - 1], MUX_PESSIMISTIC_METHOD, 0);
}

// A horizontal bidirectional costs the LAB placement the row pins its LAB
// does not reach, and never less than nothing: on BS1064 every macrocell
// line reaches a row pin of its row, more than a row has, and the cost read
// negative there (an internal error "check 'metric >= 0' failed" once the
// other terms were small).
class MuxLabBasalt : public MuxLabChecks {
 protected:
  const char* part() const override { return "BS1064J44"; }
};

TEST_F(MuxLabHalves, AHorizontalBidirCostsTheRowPinsItsLabDoesNotReach) {
  expect_horizontal_bidir_costs_unreached_row_pins(false);
}

TEST_F(MuxLabBasalt, AHorizontalBidirCostsNothingWhereItsLabReachesEveryRowPin) {
  expect_horizontal_bidir_costs_unreached_row_pins(true);
}

// On WV1064 the row lines 0 to 7 that column 0's cells drive also carry
// the row pins (on Loom every cell has a line of its own and the pins ride
// the through lines, so no LAB there takes an input row line).
TEST_F(MuxLabHalves, AnInputRowLineCountThatWouldFallBelowZeroStaysAtZero) {
  mux_unplace_all_virtual_labs();
  mux_init_row_and_column_info();
  HandLab lab;
  lab.gh_drivers[0][0] = mux_gh_drivers_per_lab;
  ASSERT_GT(mux_lab_info[0].input_gh, 0);
  mux_place_virtual_lab(&lab, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  ASSERT_GT(mux_row_info[0].input_gh_lines_used, 0) << "the LAB takes input row lines";
  mux_row_info[0].input_gh_lines_used = 0;  // the drift the booking order can bring
  mux_test::seen().clear();
  mux_unplace_virtual_lab(&lab, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  EXPECT_EQ(mux_row_info[0].input_gh_lines_used, 0);
  EXPECT_EQ(lines("row 0: input gh lines used 0").size(), 1u);
}

TEST_F(MuxLabHalves, HalfRowDriversShareTheirPartnersLines) {
  const int d = mux_gh_drivers_per_lab;
  ASSERT_EQ(mux_hh_drivers_per_lab, d);
  // Column 0 and its GH partner (column 2) share D row lines, column 0 and
  // its neighbour (column 1) D half-row lines; HH beyond a column's own D
  // spill onto the row lines.
  struct Row {
    const char* name;
    int gh_need, hh_need, partner_gh, neighbour_hh, result;
  } rows[] = {
      {"fits", 1, 1, d - 1, 0, 0},
      {"shared GH overdrawn by one", 1, 0, d, 0, 1},
      {"HH beyond D spills onto spare GH", 0, d + 1, 0, 0, 0},
      {"HH beyond D with the shared GH full", 0, d + 1, d, 0, 1},
      {"HH of the pair beyond D, GH spare", 0, 1, 0, d, 0},
      {"HH of the pair beyond D, the shared GH full", 0, 1, d, d, 0},
  };
  const MUXS_COLUMN_INFO* partner = mux_column_info[0].gh_partner;
  const MUXS_COLUMN_INFO* neighbour = mux_column_info[0].hh_partner;
  ASSERT_NE(partner, nullptr);
  ASSERT_EQ(partner->column, 2);
  ASSERT_NE(neighbour, nullptr);
  ASSERT_EQ(neighbour->column, 1) << "half-row lines are shared by neighbour columns";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    mux_unplace_all_virtual_labs();
    HandLab lab;
    lab.gh_drivers[0][0] = r.gh_need;
    lab.hh_drivers[0][0] = r.hh_need;
    mux_column_info[partner->column].gh_drivers_used[0][0] = r.partner_gh;
    mux_column_info[neighbour->column].hh_drivers_used[0][0] = r.neighbour_hh;
    EXPECT_EQ(mux_gh_drivers_violation(&lab, &mux_column_info[0], MUX_PESSIMISTIC_METHOD), r.result);
  }
  mux_unplace_all_virtual_labs();
}

}  // namespace

// ---- A small part with LAB chains, built in memory ------------------------------------

// rows x columns LABs of two macrocells; four row lines a row (macrocell i
// of column c drives line (2c + i) mod 4, so columns c and c + 2 share main
// lines), two column lines a column feeding every row's lines, two row I/O
// a row feeding the row lines, one column I/O a column; each LAB's chain
// continues into the next column's LAB.
struct SmallPart {
  mux_test::Maf maf;
  mux_test::Device dev;
  SmallPart(int rows, int columns) {
    maf.rows = rows;
    maf.columns = columns;
    maf.sections.assign(static_cast<std::size_t>(columns), 0);
    const int labs = rows * columns;
    const int mc = maf.type("LCELL", DB_MT_MCELL, 3, 0, labs - 1, 0, 1, 0, 0);
    const int pia = maf.type("PIA", DB_MT_PIA, 3, 0, labs - 1, 0, 1, 0, 1);
    const int gh = maf.type("GH", DB_MT_GH, 1, 0, rows - 1, 0, 3, 0, 1);
    const int gv = maf.type("GV", DB_MT_GV, 2, 0, columns - 1, 0, 1, 0, 1);
    const int hio = maf.type("HIO", DB_MT_HIO, 1, 0, rows - 1, 0, 1, 2 | 4, 1);
    const int vio = maf.type("VIO", DB_MT_VIO, 2, 0, columns - 1, 0, 0, 2 | 4, 1);
    std::map<std::tuple<int, int, int, int>, int> at;
    auto add = [&](int type, int r, int c, int i) { at[{type, r, c, i}] = maf.elem(type, r, c, i); };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        for (int i = 0; i < 2; ++i) add(mc, r, c, i);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        for (int i = 0; i < 2; ++i) add(pia, r, c, i);
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < 4; ++i) add(gh, r, -1, i);
    for (int c = 0; c < columns; ++c)
      for (int i = 0; i < 2; ++i) add(gv, -1, c, i);
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < 2; ++i) add(hio, r, -1, i);
    for (int c = 0; c < columns; ++c) add(vio, -1, c, 0);
    auto id = [&](int type, int r, int c, int i) { return at.at({type, r, c, i}); };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        for (int i = 0; i < 2; ++i) {
          maf.connect(id(mc, r, c, i), id(gh, r, -1, (2 * c + i) % 4));
          maf.connect(id(mc, r, c, i), id(gv, -1, c, i));
          maf.connect(id(mc, r, c, i), id(hio, r, -1, i));
        }
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < 4; ++k)
        for (int c = 0; c < columns; ++c) maf.connect(id(gh, r, -1, k), id(pia, r, c, k % 2));
    for (int c = 0; c < columns; ++c)
      for (int k = 0; k < 2; ++k)
        for (int r = 0; r < rows; ++r) maf.connect(id(gv, -1, c, k), id(gh, r, -1, k));
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < 2; ++k) maf.connect(id(hio, r, -1, k), id(gh, r, -1, k));
    for (int c = 0; c < columns; ++c) maf.connect(id(vio, -1, c, 0), id(gv, -1, c, 0));
    int address = 0;
    for (std::size_t e = 0; e < maf.elems.size(); ++e)
      for (std::size_t slot = 0; slot < maf.elems[e].dests.size(); ++slot, address += 2)
        maf.select(static_cast<int>(e), static_cast<int>(slot), address, 2, static_cast<int>(slot) + 1);
    std::vector<std::vector<int>> vp(static_cast<std::size_t>(labs));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        for (int i = 0; i < 2; ++i)
          vp[static_cast<std::size_t>(r * columns + c)].push_back(dev.mcell(r, c, i));
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c + 1 < columns; ++c) {
        const int tail = vp[static_cast<std::size_t>(r * columns + c)][1];
        const int head = vp[static_cast<std::size_t>(r * columns + c + 1)][0];
        dev.vp[static_cast<std::size_t>(tail)].borrower_vpin = static_cast<std::int16_t>(head);
        dev.vp[static_cast<std::size_t>(head)].lender_vpin = static_cast<std::int16_t>(tail);
      }
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < 2; ++i) dev.io(r, -1, i);
    for (int c = 0; c < columns; ++c) dev.io(-1, c, 0);
    dev.record.hdr.MaxMC = 2;  // row lines one LAB drives in a row
  }
};

using HandDesign = mux_lab::Design;

class MuxLabSmall : public MuxLab {
 protected:
  void load_small(int rows, int columns, std::uint32_t mask = 0x400000) {
    part_ = std::make_unique<SmallPart>(rows, columns);
    ASSERT_EQ(load(part_->maf, part_->dev.install(mask, columns)), "");
    chip_.reset(rows, columns);
  }
  void TearDown() override {
    begun_.reset();
    MuxLab::TearDown();
  }
  void start(HandDesign& d) {
    mux_free_design_info();
    mux_init_design_info(d.list(), &chip_);
    begun_ = std::make_unique<Begun>();
    model();
  }
  // A design that outlives the router's data (freed in TearDown).
  HandDesign& design() { return designs_.emplace_back(); }
  std::unique_ptr<SmallPart> part_;
  std::deque<HandDesign> designs_;
  std::unique_ptr<Begun> begun_;
};

TEST_F(MuxLabSmall, DemandPositionsChainsAndOrder) {
  load_small(2, 4);
  HandDesign& d = design();
  // LAB (0,0): two macrocells driving output pins of no fixed pin, one
  // feeding LAB (1,0) in the other row; its second cell lends to LAB (0,1).
  fit_cell* out1 = d.mcell(0, 0, MUX_RDFMC | MUX_RDFOUT);
  fit_cell* out2 = d.mcell(0, 0, MUX_RDFMC | MUX_RDFOUT);
  fit_cell* chained = d.mcell(0, 1);
  fit_cell* sink = d.mcell(1, 0);
  d.feed(out1, {sink});
  HandDesign::chain(out2, chained);
  // LAB (1,2): two fixed macrocells wanting position 1 in every column.
  fit_cell* f1 = d.mcell(1, 2);
  fit_cell* f2 = d.mcell(1, 2);
  d.fix(f1, {2, 2, 2, 2});
  d.fix(f2, {2, 2, 2, 2});
  chip_.lock(1, 1);  // locks LAB (0,0), and with it its chain's LAB (0,1)
  start(d);
  (void)chained;
  (void)sink;
  const MUXS_VIRTUAL_LAB_INFO* a = mux_virtual_lab_of_fitter_lab(0);
  const MUXS_VIRTUAL_LAB_INFO* b = mux_virtual_lab_of_fitter_lab(1);
  const MUXS_VIRTUAL_LAB_INFO* fixed = mux_virtual_lab_of_fitter_lab(6);
  // Demand: the first dual free (GV and own-row GH pessimistic only); the
  // cell feeding row 1 takes a GV line and a GH line in row 1 for both
  // methods; the second dual exceeds the one VIO of the column: own-row GH
  // for both methods.
  EXPECT_EQ(a->cells, 2);
  EXPECT_EQ(a->output_pins, 2);
  EXPECT_EQ(a->gv_lines[MUX_PESSIMISTIC_METHOD], 2);
  EXPECT_EQ(a->gv_lines[MUX_OPTIMISTIC_METHOD], 1);
  EXPECT_EQ(a->gh_drivers[0][MUX_PESSIMISTIC_METHOD], 2);
  EXPECT_EQ(a->gh_drivers[0][MUX_OPTIMISTIC_METHOD], 1);
  EXPECT_EQ(a->gh_drivers[1][MUX_PESSIMISTIC_METHOD], 1);
  EXPECT_EQ(a->gh_drivers[1][MUX_OPTIMISTIC_METHOD], 1);
  for (int l = 0; l < mux_number_of_labs; ++l) {
    const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
    EXPECT_LE(v->gv_lines[MUX_OPTIMISTIC_METHOD], v->gv_lines[MUX_PESSIMISTIC_METHOD]);
    for (int r = 0; r < mux_number_of_rows; ++r)
      EXPECT_LE(v->gh_drivers[r][MUX_OPTIMISTIC_METHOD], v->gh_drivers[r][MUX_PESSIMISTIC_METHOD]);
  }
  // Chains and locks.
  EXPECT_EQ(a->borrower, b);
  EXPECT_EQ(b->lender, a);
  EXPECT_EQ(a->chain_cells, 1);
  EXPECT_EQ(b->chain_cells, 1);
  EXPECT_TRUE(a->locked);
  EXPECT_TRUE(b->locked) << "a locked LAB locks its chain";
  EXPECT_FALSE(fixed->locked);
  // Two fixed macrocells wanting one position: each column illegal once.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(fixed->illegal_mcells[c], 1) << c;
  // Order: locked first, then chained, then heavier, equal weights by fitter LAB.
  mux_sort_virtual_lab_list(0);
  EXPECT_EQ(a->weight, 1 + 5 * 2 + 2 + 0 + 0 + 1 + 1 * (2 + 1) + b->weight);
  std::vector<int> order;
  for (int l = 0; l < mux_number_of_labs; ++l) order.push_back(mux_virtual_lab_array[l]->fitter_lab);
  EXPECT_EQ(order[0], 0);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 4) << "equal weights: the lower fitter LAB first";
  EXPECT_EQ(order[3], 6);
  EXPECT_EQ(std::vector<int>(order.begin() + 4, order.end()), (std::vector<int>{2, 3, 5, 7}));
  EXPECT_EQ(mux_virtual_lab_of_fitter_lab(4)->weight, mux_virtual_lab_of_fitter_lab(6)->weight);
  for (int l = 0; l < mux_number_of_labs; ++l) EXPECT_EQ(mux_virtual_lab_of_fitter_lab(l)->fitter_lab, l);
  EXPECT_EQ(mux_all_virtual_labs_are_placed(), 0);
}

TEST_F(MuxLabSmall, ChainsFollowTheirHeadsAndCountersEqualARecount) {
  load_small(2, 4);
  HandDesign& d = design();
  fit_cell* a = d.mcell(0, 1);
  fit_cell* b = d.mcell(0, 1);
  fit_cell* c = d.mcell(0, 2);
  HandDesign::chain(b, c);
  fit_cell* e = d.mcell(1, 0, MUX_RDFMC | MUX_RDFOUT);
  d.feed(a, {e, c});
  d.feed(e, {a});
  start(d);
  MUXS_VIRTUAL_LAB_INFO* head = mux_virtual_lab_of_fitter_lab(1);
  MUXS_VIRTUAL_LAB_INFO* tail = mux_virtual_lab_of_fitter_lab(2);
  ASSERT_EQ(head->borrower, tail);
  // Booked with chain: the borrower on the physical borrower of the head's LAB.
  mux_place_virtual_lab(head, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 1);
  EXPECT_EQ(head->physical_lab, 0);
  EXPECT_EQ(tail->physical_lab, 1);
  recount();
  mux_unplace_virtual_lab(head, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 1);
  EXPECT_EQ(tail->physical_lab, MUX_NULL_LAB);
  // Random booking and unbooking, chains included.
  std::mt19937 rng(3);
  for (int step = 0; step < 300 && !HasFailure(); ++step) {
    MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_array[rng() % static_cast<unsigned>(mux_number_of_labs)];
    if (lab->lender != nullptr) continue;  // members move with their head
    const auto m = static_cast<MUXT_COUNTING_METHOD>(rng() % 2);
    if (lab->physical_lab == MUX_NULL_LAB) {
      const int col = static_cast<int>(rng() % 4u);
      int p = lab->row * 4 + col;
      bool free = true;
      for (MUXS_VIRTUAL_LAB_INFO* v = lab; v != nullptr && free; v = v->borrower) {
        free = p != MUX_NULL_LAB && !mux_lab_info[p].used_by_virtual_lab;
        if (free) p = mux_get_physical_lab_borrower(p);
      }
      if (!free) continue;
      mux_place_virtual_lab(lab, &mux_column_info[col], m, 1);
    } else {
      mux_unplace_virtual_lab(lab, &mux_column_info[lab->physical_lab % 4], m, 1);
    }
    recount();
  }
  // The illegal placement continues a chain where it can.
  mux_unplace_all_virtual_labs();
  mux_init_row_and_column_info();
  mux_place_virtual_lab_illegally(head, 0, MUX_PESSIMISTIC_METHOD);
  ASSERT_NE(tail->physical_lab, MUX_NULL_LAB);
  EXPECT_EQ(tail->physical_lab, mux_get_physical_lab_borrower(head->physical_lab));
}

TEST_F(MuxLabSmall, SwappingNeverMovesChainedOrLockedLabsAndNothingOnOneColumn) {
  load_small(2, 4);
  HandDesign& d = design();
  fit_cell* b = d.mcell(0, 1);
  fit_cell* c = d.mcell(0, 2);
  HandDesign::chain(b, c);
  fit_cell* lone = d.mcell(1, 3);
  fit_cell* other = d.mcell(1, 2);
  d.feed(lone, {other});
  d.feed(other, {lone});
  fit_cell* locked = d.mcell(0, 0);
  d.feed(locked, {b});
  chip_.lock(1, 1);
  start(d);
  mux_test::seen().clear();
  ASSERT_EQ(mux_place_all_virtual_labs(), 0) << mux_test::texts(MUX_D_DEBUG);
  EXPECT_EQ(chip_.physical_column(0, 0), 0) << "locked";
  EXPECT_EQ(chip_.physical_column(0, 2), chip_.physical_column(0, 1) + 1) << "the chain keeps its order";
  begun_.reset();

  // One column: no partner entries, nothing moves.
  load_small(2, 1);
  HandDesign& one = design();
  fit_cell* x = one.mcell(0, 0);
  fit_cell* y = one.mcell(1, 0);
  one.feed(x, {y});
  start(one);
  ASSERT_EQ(mux_place_all_virtual_labs(), 0);
  EXPECT_EQ(mux_kernighan_lin_passes, 1);
  EXPECT_EQ(chip_.physical_column(0, 0), 0);
  EXPECT_EQ(chip_.physical_column(1, 0), 0);
}

// Section 0 of WV1064 (columns 0 and 1, eight column lines each): row 0's
// LABs need 6 and 6 column lines, row 1's 4 and 0.  No placement keeps
// every column within 8, but the two columns together hold the 16 when they
// share their lines: the second pass of the search (neighbour columns on)
// finds it.
TEST_F(MuxLab, AWeaveDesignNeedsItsNeighbourColumnsAndDumpsThem) {
  load_part("WV1064Q100");
  HandDesign d;
  std::vector<fit_cell*> row1a, row1b;
  for (int k = 0; k < 6; ++k) row1a.push_back(d.mcell(1, 0));
  fit_cell* row1_quiet = d.mcell(1, 1);
  for (int column : {0, 1})
    for (int k = 0; k < 6; ++k) d.feed(d.mcell(0, column), {row1a[static_cast<std::size_t>(k)]});
  fit_cell* row0_target = d.mcell(0, 0);
  for (int k = 0; k < 4; ++k) d.feed(row1a[static_cast<std::size_t>(k)], {row0_target});
  (void)row1_quiet;
  mux_init_design_info(d.list(), &chip_);
  const Begun begun;
  ge_put_cfg("MUX_DUMP_LABS", "ON");
  mux_test::seen().clear();
  ASSERT_EQ(mux_place_all_virtual_labs(), 0) << mux_test::texts(MUX_D_DEBUG);
  EXPECT_EQ(mux_lab_placement_tries, 30);
  ASSERT_EQ(lines("Q ").size(), 1u);
  EXPECT_NE(lines("Q ")[0].find("PESSIMISTIC, ROWREP"), std::string::npos) << lines("Q ")[0];
  EXPECT_NE(lines("Q ")[0].find("USED NEIGHBOR"), std::string::npos) << lines("Q ")[0];
  const std::string dump = (project_ / "lab.dmp").string();
  const std::string golden = qls_test::source_dir() + "/src/mux/tests/golden/lab_WV1064Q100_neighbours.dmp";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, qls_test::read_file(dump));
  EXPECT_EQ(qls_test::read_file(dump), qls_test::read_file(golden));
}

// Columns 0 and 2 of the small part share their main row lines: a fixed
// macrocell placed in column 0 leaves a second fixed macrocell at the same
// position no room in column 2, while column 1 has a line of its own.
TEST_F(MuxLabSmall, FixedMacrocellsMayNotShareAMainRowLine) {
  load_small(1, 4);
  HandDesign& d = design();
  fit_cell* first = d.mcell(0, 0);
  fit_cell* second = d.mcell(0, 1);
  fit_cell* sink = d.mcell(0, 3);
  d.fix(first, {1, 1, 1, 1});
  d.fix(second, {1, 1, 1, 1});
  d.feed(first, {sink});
  d.feed(second, {sink});
  start(d);
  MUXS_VIRTUAL_LAB_INFO* a = mux_virtual_lab_of_fitter_lab(0);
  MUXS_VIRTUAL_LAB_INFO* b = mux_virtual_lab_of_fitter_lab(1);
  ASSERT_EQ(a->fixed_mcells, 1);
  EXPECT_EQ(mux_labs_in_column_violation(b, &mux_column_info[2]), 0) << "nothing placed yet";
  mux_place_virtual_lab(a, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  EXPECT_EQ(mux_labs_in_column_violation(b, &mux_column_info[2]), 1);
  EXPECT_EQ(mux_labs_in_column_violation(b, &mux_column_info[1]), 0);
  EXPECT_FALSE(mux_virtual_lab_is_placeable(b, &mux_column_info[2], MUX_PESSIMISTIC_METHOD));
  EXPECT_TRUE(mux_virtual_lab_is_placeable(b, &mux_column_info[1], MUX_PESSIMISTIC_METHOD));
  mux_unplace_virtual_lab(a, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  EXPECT_EQ(mux_labs_in_column_violation(b, &mux_column_info[2]), 0) << "the line's driver count went back";
}

// A bidirectional pin without a fixed pin that feeds LABs counts as a
// vertical bidir (a column line and the rows' drivers for both methods); one
// feeding nothing stays in its row as a horizontal bidir, which costs only
// beyond the LAB's own-row I/O positions.
TEST_F(MuxLabSmall, BidirectionalDualsAreVerticalOrHorizontal) {
  load_small(2, 4);
  HandDesign& d = design();
  fit_cell* vertical = d.mcell(0, 0, MUX_RDFMC | MUX_RDFIO);
  fit_cell* horizontal = d.mcell(0, 0, MUX_RDFMC | MUX_RDFIO);
  fit_cell* sink = d.mcell(1, 1);
  d.feed(vertical, {sink});
  (void)horizontal;
  start(d);
  const MUXS_VIRTUAL_LAB_INFO* lab = mux_virtual_lab_of_fitter_lab(0);
  EXPECT_EQ(lab->vertical_bidirs, 1);
  EXPECT_EQ(lab->horizontal_bidirs, 1);
  EXPECT_EQ(lab->output_pins, 2);
  // Both duals are free: the pessimistic count has a column line and an
  // own-row driver for each; the feeding bidir adds one column line and a
  // driver in row 1 for both methods.
  EXPECT_EQ(lab->gv_lines[MUX_OPTIMISTIC_METHOD], 1);
  EXPECT_EQ(lab->gv_lines[MUX_PESSIMISTIC_METHOD], 3);
  EXPECT_EQ(lab->gh_drivers[1][MUX_OPTIMISTIC_METHOD], 1);
  EXPECT_EQ(lab->gh_drivers[1][MUX_PESSIMISTIC_METHOD], 1);
  // Horizontal bidirs up to the LAB's own-row I/O cost nothing when booked.
  MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_of_fitter_lab(0);
  const int same_row_io = mux_lab_info[0].same_row_io;
  ASSERT_GE(same_row_io, 1);
  mux_place_virtual_lab(v, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  EXPECT_EQ(mux_column_info[0].vertical_pins, 1) << "only the vertical bidir";
  mux_unplace_virtual_lab(v, &mux_column_info[0], MUX_PESSIMISTIC_METHOD, 0);
  EXPECT_EQ(mux_column_info[0].vertical_pins, 0);
}

// Random designs on every row/column part, with locked LABs and fixed
// macrocells: the placement ends legal or illegal without an internal
// error, every LAB stands on a physical LAB of its row and section, and the
// chip record holds a permutation of each row's columns.
TEST_F(MuxLab, RandomDesignsOnEveryPartEndWithEveryLabPlaced) {
  for (const char* part : {"BS1064J44", "LM0896J84", "LM1048J44", "LM1536Q208", "WV1064Q100", "WV4000Q100"}) {
    SCOPED_TRACE(part);
    load_part(part);
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 rng(seed * 7919u);
      mux_lab::Options o;
      o.seed = seed;
      o.percent = 20 + static_cast<int>(rng() % 70u);
      o.driver_percent = 20 + static_cast<int>(rng() % 80u);
      mux_lab::Design d(o);
      for (fit_cell* c : d.cells())
        if (rng() % 20u == 0) {
          std::vector<std::int32_t> legal;
          for (int k = 0; k < mux_number_of_columns; ++k)
            legal.push_back(static_cast<std::int32_t>(rng() % static_cast<unsigned>(mux_mcells_per_lab + 1)));
          d.fix(c, legal);
        }
      chip_.reset(mux_number_of_rows, mux_number_of_columns);
      for (int r = 1; r <= mux_number_of_rows; ++r)
        for (int c = 1; c <= mux_number_of_columns; ++c)
          if (rng() % 10u == 0) chip_.lock(r, c);
      const auto begun = begin(d);
      int result = -1;
      EXPECT_EQ(stops([&] { result = mux_place_all_virtual_labs(); }), "");
      EXPECT_TRUE(result == 0 || result == 1) << result;
      if (result < 0) continue;
      for (int r = 0; r < mux_number_of_rows; ++r) {
        std::vector<int> columns;
        for (int c = 0; c < mux_number_of_columns; ++c) {
          const int p = chip_.physical_column(r, c);
          EXPECT_EQ(mux_column_info[p].section, mux_column_info[c].section);
          if (chip_.locked[chip_.at(r + 1, c + 1)]) {
            EXPECT_EQ(p, c) << "a locked LAB stays";
          }
          columns.push_back(p);
        }
        std::sort(columns.begin(), columns.end());
        for (int c = 0; c < mux_number_of_columns; ++c) EXPECT_EQ(columns[static_cast<std::size_t>(c)], c);
      }
    }
    mux_free_device_info();
  }
}

// Carry chains that cross between the same LABs both ways (or whose LAB links
// close a longer ring) leave no LAB of the ring a head to place it from.  A
// WV4000Q100 design once stopped there with every LAB of its ring unplaced.
// The placement ends without an internal error, every LAB on a physical LAB
// of its own row, with one link of each ring cut and the rest in order.
TEST_F(MuxLabSmall, ChainsWhoseLabLinksCloseARingEndWithEveryLabPlaced) {
  struct Case {
    const char* name;
    std::vector<int> ring;  // row-0 columns, each LAB lending to the next, the last to the first
    int lock_column;        // the row-0 LAB locked (its column counted from 1), 0 none
  };
  const Case cases[] = {
      {"two LABs lending to each other", {1, 2}, 0},
      {"three LABs in a ring", {0, 1, 3}, 0},
      {"a locked ring", {1, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begun_.reset();
    load_small(2, 4);
    HandDesign& d = design();
    const int n = static_cast<int>(c.ring.size());
    // Each LAB of the ring: a borrowing cell, then a lending one.
    std::vector<fit_cell*> borrowing, lending;
    for (int column : c.ring) {
      borrowing.push_back(d.mcell(0, column));
      lending.push_back(d.mcell(0, column));
    }
    for (int k = 0; k < n; ++k)
      HandDesign::chain(lending[static_cast<std::size_t>(k)], borrowing[static_cast<std::size_t>((k + 1) % n)]);
    fit_cell* other = d.mcell(1, 0);
    d.feed(other, {borrowing[0]});
    d.feed(lending[0], {other});
    if (c.lock_column > 0) chip_.lock(1, c.lock_column);
    start(d);
    int result = -1;
    EXPECT_EQ(stops([&] { result = mux_place_all_virtual_labs(); }), "");
    if (result < 0) continue;
    EXPECT_EQ(mux_all_virtual_labs_are_placed(), 1);
    int heads = 0;
    std::vector<int> used(static_cast<std::size_t>(mux_number_of_labs), 0);
    for (int l = 0; l < mux_number_of_labs; ++l) {
      const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
      ASSERT_NE(v->physical_lab, MUX_NULL_LAB) << "fitter LAB " << v->fitter_lab;
      EXPECT_EQ(v->physical_lab / 4, v->row) << "fitter LAB " << v->fitter_lab;
      EXPECT_EQ(++used[static_cast<std::size_t>(v->physical_lab)], 1) << "physical LAB " << v->physical_lab;
      if (v->borrower != nullptr && v->lender == nullptr) ++heads;
      if (v->borrower != nullptr && result == 0)
        EXPECT_EQ(v->borrower->physical_lab, mux_get_physical_lab_borrower(v->physical_lab));
    }
    EXPECT_EQ(heads, 1) << "one link of the ring is cut";
  }
}

// Random chained designs on the small part (chains run from each LAB into
// the next column's), with locks and fixed macrocells: the placement ends
// without an internal error and every chain stands on consecutive columns.
TEST_F(MuxLabSmall, RandomChainedDesignsEndWithTheirChainsInOrder) {
  // 116, 297 and 583 once stopped with internal errors: a strategy's verdict
  // against the verification, and a swap that could not be taken back.
  std::vector<unsigned> seeds = {116, 297, 583};
  for (unsigned seed = 1; seed <= 24; ++seed) seeds.push_back(seed);
  for (unsigned seed : seeds) {
    SCOPED_TRACE(seed);
    begun_.reset();
    load_small(2, 4);
    std::mt19937 rng(seed);
    HandDesign& d = design();
    std::vector<std::vector<fit_cell*>> labs(8);
    for (int l = 0; l < 8; ++l)
      for (int k = static_cast<int>(rng() % 3u); k > 0; --k)
        labs[static_cast<std::size_t>(l)].push_back(d.mcell(l / 4, l % 4));
    // A chain from the last cell of a LAB into the first of the next column's LAB.
    for (int l = 0; l < 8; ++l) {
      const auto& from = labs[static_cast<std::size_t>(l)];
      if (l % 4 == 3 || from.empty() || labs[static_cast<std::size_t>(l + 1)].empty() || rng() % 3u != 0)
        continue;
      HandDesign::chain(from.back(), labs[static_cast<std::size_t>(l + 1)].front());
    }
    for (fit_cell* c : d.cells()) {
      fit_cell* target = d.cells()[rng() % d.cells().size()];
      if (target != c) d.feed(c, {target});
      if (rng() % 8u == 0)
        d.fix(c, {static_cast<std::int32_t>(rng() % 3u), 1, 2, static_cast<std::int32_t>(rng() % 3u)});
    }
    if (rng() % 2u == 0) chip_.lock(1 + static_cast<int>(rng() % 2u), 1 + static_cast<int>(rng() % 4u));
    start(d);
    int result = -1;
    EXPECT_EQ(stops([&] { result = mux_place_all_virtual_labs(); }), "");
    if (result < 0) continue;
    for (int l = 0; l < mux_number_of_labs; ++l) {
      const MUXS_VIRTUAL_LAB_INFO* v = mux_virtual_lab_array[l];
      if (v->borrower != nullptr && result == 0) {
        EXPECT_EQ(v->borrower->physical_lab, mux_get_physical_lab_borrower(v->physical_lab));
      }
    }
  }
}
