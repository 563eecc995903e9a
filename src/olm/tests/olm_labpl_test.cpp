// The older router's LAB placement on LM0896J84 against recounts made here:
// after any sequence of placing and unplacing virtual LABs every column and
// row counter equals the sum of the estimates of the LABs that stand in it;
// each pair exchange's gain is the change of 10 x (column-line use)^2 plus
// (row-line driver use)^2 that trading the two places really makes; and the
// LAB dump and the swap search's trace follow their goldens; a placement
// that cannot be made legal tells its problem totals; and the search runs
// three trials, six on a part with half-row lines or when none passed, and
// twelve when none passed on such a part.

#include <algorithm>
#include <map>
#include <memory>
#include <random>

#include <unistd.h>

#include "mux/mux.h"
#include "olm/olm_labpl.h"
#include "olm_testenv.h"

namespace {

using olm_part::Cell;
using olm_test::Env;

constexpr std::uint32_t kLabplInput = OLM_RDFINP | OLM_RDFPIN;

struct Chip {
  fit_periphery periphery{};
  std::map<std::pair<int, int>, std::pair<int, int>> physical;
  bool all_locked = false;
};
Chip* the_chip = nullptr;

class OlmLabPlacement : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    part_ = part_record("LM0896J84", "chip.pof");
    ASSERT_EQ(stops([&] { olm_init_device_info(part_, part_ddf("LM0896J84"), 0); }), "");
    saved_ = mux_get_fitter_services();
    mux_fitter_services s = saved_;
    s.place_and_assign_pin = [](fit_cell* c, int vpin) { c->pin = vpin; };
    s.unassign_pin = [](fit_cell* c) { c->pin = 0; };
    s.chip_periphery = [](void*) { return &the_chip->periphery; };
    s.lab_locked = [](void*, int, int) { return the_chip->all_locked ? 1 : 0; };
    s.set_physical_lab = [](void*, int r, int c, int pr, int pc) { the_chip->physical[{r, c}] = {pr, pc}; };
    mux_set_fitter_services(s);
    the_chip = &chip_;
  }
  void TearDown() override {
    olm_free_design_info();
    mux_set_fitter_services(saved_);
    the_chip = nullptr;
    Env::TearDown();
  }

  // A random design of macrocells in the fitter's LABs (at most six of a
  // LAB's eight), each feeding one to `most_feeds` others anywhere on the chip,
  // and a few inputs; placed and routed with LAB placement.
  void place_random_design(unsigned seed, int macrocells = 48, int most_feeds = 3) {
    std::mt19937 rng(seed);
    std::map<std::pair<int, int>, int> in_lab;
    std::vector<Cell*> mcells;
    for (int i = 0; i < 3; ++i) add("in" + std::to_string(i), kLabplInput);
    for (int i = 0; i < macrocells; ++i) {
      int row = 0, col = 0;
      do {
        row = 1 + static_cast<int>(rng() % 3);
        col = 1 + static_cast<int>(rng() % 4);
      } while (in_lab[{row, col}] >= 6);
      ++in_lab[{row, col}];
      mcells.push_back(&add("m" + std::to_string(i), OLM_RDFMC, row, col));
    }
    for (Cell* m : mcells)
      for (int k = 1 + static_cast<int>(rng() % static_cast<unsigned>(most_feeds)); k > 0; --k) {
        Cell* to = mcells[rng() % mcells.size()];
        if (to != m) m->feeds(*to);
      }
    for (int i = 0; i < 3; ++i) cells_[static_cast<std::size_t>(i)]->feeds(*mcells[rng() % mcells.size()]);
    list_ = olm_part::cell_list(cells_);
    ASSERT_EQ(stops([&] {
      olm_fitter_bme_periphery = nullptr;
      olm_init_design_info(list_.data(), &chip_);
      olm_route_design(1, 0);
    }), "");
  }

  Cell& add(const std::string& name, std::uint32_t rdfbits, int row = 0, int col = 0) {
    cells_.push_back(std::make_unique<Cell>(name, rdfbits, row, col));
    Cell& c = *cells_.back();
    c.cell.rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    return c;
  }

  // The virtual LAB standing on physical LAB p, or none.
  static olm_virtual_lab* on(int p) {
    for (int i = 0; i < olm_number_of_labs; ++i)
      if (olm_virtual_lab_array[i]->physical_lab == p) return olm_virtual_lab_array[i];
    return nullptr;
  }
  // The row-line drivers a horizontal bidirectional pin adds when v stands on p.
  static int bidir_excess(const olm_virtual_lab* v, int p) {
    return std::max(0, v->horizontal_bidirs - olm_lab_info[p].same_row_io);
  }

  std::int32_t part_ = 0;
  Chip chip_;
  std::vector<std::unique_ptr<Cell>> cells_;
  std::vector<fit_cell*> list_;
  mux_fitter_services saved_;
};

// The placement trials run: each tries the five pairs of multiples, telling its algorithm for each.
int trials_run() {
  int told = 0;
  for (const olm_test::Message& m : olm_test::seen())
    told += m.id == OLM_D_BEST_FIT || m.id == OLM_D_FIRST_FIT || m.id == OLM_D_WORST_FIT;
  return told / 5;
}

// The columns' and rows' counters as the LABs standing in them give them.
std::string recount() {
  std::string out;
  const int D = olm_gh_drivers_per_lab;
  const bool hr = olm_has_half_rows();
  for (int c = 0; c < olm_number_of_columns; ++c) {
    int min_gv = 0, max_gv = 0, pins = 0, vertical = 0, chain = 0;
    int min_gh[MAX_ROW] = {}, max_gh[MAX_ROW] = {}, min_hh[MAX_ROW] = {}, max_hh[MAX_ROW] = {};
    for (int i = 0; i < olm_number_of_labs; ++i) {
      const olm_virtual_lab* v = olm_virtual_lab_array[i];
      if (v->physical_lab < 0 || olm_lab_info[v->physical_lab].column != c) continue;
      const int e = std::max(0, v->horizontal_bidirs - olm_lab_info[v->physical_lab].same_row_io);
      min_gv += v->min_gv_lines + e;
      max_gv += v->max_gv_lines + e;
      pins += v->output_pins;
      vertical += v->vertical_pins + e;
      chain += v->chain_cells;
      for (int r = 0; r < olm_number_of_rows; ++r) {
        min_gh[r] += v->min_gh_drivers[r];
        max_gh[r] += v->max_gh_drivers[r];
        min_hh[r] += v->min_hh_drivers[r];
        max_hh[r] += v->max_hh_drivers[r];
      }
      (hr ? min_hh : min_gh)[v->row] += e;
      (hr ? max_hh : max_gh)[v->row] += e;
    }
    const olm_column_entry& ci = olm_col_info[c];
    auto expect = [&](const char* what, int have, int want) {
      if (have != want)
        out += "column " + std::to_string(c) + " " + what + ": " + std::to_string(have) + " not " + std::to_string(want) + "\n";
    };
    expect("min gv", ci.min_gv_lines_used, min_gv);
    expect("max gv", ci.max_gv_lines_used, max_gv);
    expect("output pins", ci.output_pins, pins);
    expect("vertical pins", ci.vertical_pins, vertical);
    expect("chain cells", ci.chain_cells, chain);
    for (int r = 0; r < olm_number_of_rows; ++r) {
      expect("min gh", ci.min_gh_drivers_used[r], min_gh[r]);
      expect("max gh", ci.max_gh_drivers_used[r], max_gh[r]);
      expect("min hh", ci.min_hh_drivers_used[r], min_hh[r]);
      expect("max hh", ci.max_hh_drivers_used[r], max_hh[r]);
    }
  }
  for (int r = 0; r < olm_number_of_rows; ++r) {
    int min_extra = 0, max_extra = 0;
    for (int c = 0; c < olm_number_of_columns; ++c) {
      min_extra += std::max(0, olm_col_info[c].min_gh_drivers_used[r] - D);
      max_extra += std::max(0, olm_col_info[c].max_gh_drivers_used[r] - D);
    }
    if (olm_row_info[r].min_extra_gh_lines_used != min_extra || olm_row_info[r].max_extra_gh_lines_used != max_extra)
      out += "row " + std::to_string(r) + " extra lines\n";
  }
  for (int p = 0; p < olm_number_of_labs; ++p) {
    int standing = 0;
    for (int i = 0; i < olm_number_of_labs; ++i) standing += olm_virtual_lab_array[i]->physical_lab == p;
    if (standing > 1 || olm_lab_info[p].used_by_virtual_lab != standing) out += "LAB " + std::to_string(p) + " use\n";
  }
  return out;
}

// 10 x the columns' squared column-line use plus their squared row-line driver use.
long long cost(int m) {
  long long total = 0;
  for (int c = 0; c < olm_number_of_columns; ++c) {
    const olm_column_entry& ci = olm_col_info[c];
    const long long g = m ? ci.max_gv_lines_used : ci.min_gv_lines_used;
    total += 10 * g * g;
    for (int r = 0; r < olm_number_of_rows; ++r) {
      const long long h = m ? ci.max_gh_drivers_used[r] : ci.min_gh_drivers_used[r];
      total += h * h;
    }
  }
  return total;
}

TEST_F(OlmLabPlacement, RandomPlacingAndUnplacingKeepsEveryCounterEqualToARecount) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    olm_free_design_info();
    cells_.clear();
    place_random_design(seed);
    ASSERT_NE(olm_virtual_lab_array, nullptr);
    ASSERT_EQ(recount(), "") << "after the placement search";
    std::mt19937 rng(seed * 7919u);
    const std::string stop = stops([&] {
      for (int step = 0; step < 400; ++step) {
        olm_virtual_lab* v = olm_virtual_lab_array[rng() % static_cast<unsigned>(olm_number_of_labs)];
        if (v->lender != nullptr || v->borrower != nullptr) continue;
        if (v->physical_lab >= 0) {
          olm_unplace_virtual_lab(v, olm_column_of_lab(v->physical_lab), 0);
        } else {
          std::vector<int> free_columns;
          for (int c = 0; c < olm_number_of_columns; ++c)
            if (!olm_lab_info[olm_row_col_to_lab(v->row, c)].used_by_virtual_lab) free_columns.push_back(c);
          if (free_columns.empty()) continue;
          olm_place_virtual_lab(v, &olm_col_info[free_columns[rng() % free_columns.size()]], 0);
        }
        const std::string problems = recount();
        if (!problems.empty()) {
          ADD_FAILURE() << "step " << step << "\n" << problems;
          return;
        }
      }
    });
    EXPECT_EQ(stop, "") << "no counter went below 0";
  }
}

TEST_F(OlmLabPlacement, EachExchangeGainIsTheChangeOfTheWeightedSquaresItMakes) {
  place_random_design(11);
  ASSERT_NE(olm_virtual_lab_array, nullptr);
  int compared = 0, nonzero = 0;
  const std::string stop = stops([&] {
    for (int m : {0, 1})
      for (int r = 0; r < olm_number_of_rows; ++r)
        for (int k = 0; k < olm_number_of_columns; ++k)
          for (int o = k + 1; o < olm_number_of_columns; ++o) {
            const int pk = olm_row_col_to_lab(r, k), po = olm_row_col_to_lab(r, o);
            olm_virtual_lab* a = on(pk);
            olm_virtual_lab* b = on(po);
            ASSERT_TRUE(a != nullptr && b != nullptr) << "every place holds a virtual LAB";
            // A bidirectional pin's extra drivers depend on the place; the
            // gain leaves them out, so such pairs are not compared.
            if (bidir_excess(a, pk) || bidir_excess(a, po) || bidir_excess(b, pk) || bidir_excess(b, po)) continue;
            const long long before = cost(m);
            olm_unplace_virtual_lab(a, &olm_col_info[k], 0);
            olm_unplace_virtual_lab(b, &olm_col_info[o], 0);
            const int gain = olm_compute_swapping_cost(a, b, &olm_col_info[k], &olm_col_info[o], m);
            olm_place_virtual_lab(a, &olm_col_info[o], 0);
            olm_place_virtual_lab(b, &olm_col_info[k], 0);
            const long long after = cost(m);
            EXPECT_EQ(before - after, gain) << "row " << r << ", columns " << k << " and " << o << ", counting " << m;
            ++compared;
            nonzero += gain != 0;
            olm_unplace_virtual_lab(a, &olm_col_info[o], 0);
            olm_unplace_virtual_lab(b, &olm_col_info[k], 0);
            olm_place_virtual_lab(a, &olm_col_info[k], 0);
            olm_place_virtual_lab(b, &olm_col_info[o], 0);
          }
  });
  EXPECT_EQ(stop, "");
  EXPECT_GT(compared, 24);
  EXPECT_GT(nonzero, 0) << "the design loads the columns unevenly";
  EXPECT_EQ(recount(), "");
}

TEST_F(OlmLabPlacement, TheLabDumpAndTheSwapTraceFollowTheirGoldens) {
  // The trace goes to the current directory, the LAB dump to the project's.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(project_.path().c_str()), 0);
  olm_test::project_settings()["MUX_DUMP_LABS"] = "ON";
  place_random_design(4, 24, 1);
  olm_test::project_settings().erase("MUX_DUMP_LABS");
  ASSERT_EQ(chdir(here), 0);
  EXPECT_NE(olm_test::texts(OLM_D_PLACED), "") << olm_test::problems();
  EXPECT_EQ(olm_test::texts(OLM_D_DEBUG).find("LPF: "), std::string::npos);
  EXPECT_EQ(trials_run(), 3) << "the first trial passed its check";
  for (const auto& [file, golden] : {std::pair{"lab.dmp", "lab_lm0896.dmp"}, std::pair{"dump.mux", "dump_lm0896.mux"}}) {
    SCOPED_TRACE(file);
    const std::string written = qls_test::read_file(project_.file(file));
    const std::string path = qls_test::source_dir() + "/src/olm/tests/golden/" + golden;
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, written);
    EXPECT_EQ(written, qls_test::read_file(path));
  }
}

TEST_F(OlmLabPlacement, AnIllegalPlacementTellsItsProblemTotals) {
  // Every cell of every LAB feeds a cell of another row: each LAB needs more
  // column lines than its column has.
  std::vector<Cell*> m;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c)
      for (int i = 0; i < 8; ++i) m.push_back(&add("m" + std::to_string(m.size()), OLM_RDFMC, r, c));
  for (std::size_t k = 0; k < m.size(); ++k) m[k]->feeds(*m[(k + 32 + k % 8) % m.size()]);
  list_ = olm_part::cell_list(cells_);
  ASSERT_EQ(stops([&] {
    olm_fitter_bme_periphery = nullptr;
    olm_init_design_info(list_.data(), &chip_);
    olm_route_design(1, 0);
  }), "");
  EXPECT_EQ(olm_test::texts(OLM_D_PLACED), "");
  EXPECT_NE(olm_test::texts(OLM_D_NOT_PLACED), "");
  EXPECT_EQ(trials_run(), 6) << "three pessimistic trials, none passed, three optimistic ones";
  const std::string debug = olm_test::texts(OLM_D_DEBUG);
  const std::size_t first = debug.find("LPF: too many vertical pins required ");
  ASSERT_NE(first, std::string::npos) << debug;
  int lines = 0;
  for (std::size_t at = first; (at = debug.find("LPF: ", at)) != std::string::npos; at += 5) ++lines;
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(debug.find("LPF: too many gv lines required 0"), std::string::npos) << "the column lines ran short";
  EXPECT_NE(debug.find("LPF: could not place lab chain in order 0\n\n"), std::string::npos) << "the last, then an empty line";
}

TEST_F(OlmLabPlacement, APartWithHalfRowLinesRunsTheTrialsAgainWithNeighbourColumns) {
  olm_free_device_info();
  ASSERT_EQ(load(olm_part::two_section_part()), "");
  ASSERT_TRUE(olm_has_half_rows());
  struct Case {
    const char* what;
    int feeds_per_cell, trials;
  };
  for (const Case& c : {Case{"legal", 0, 6}, Case{"never legal", 7, 12}}) {
    SCOPED_TRACE(c.what);
    olm_free_design_info();
    cells_.clear();
    std::vector<Cell*> m;
    for (int r = 1; r <= 2; ++r)
      for (int col = 1; col <= 4; ++col)
        for (int i = 0; i < 2; ++i) m.push_back(&add("m" + std::to_string(m.size()), OLM_RDFMC, r, col));
    for (std::size_t k = 0; k < m.size(); ++k) {
      m[k]->feeds(*m[k ^ 1]);  // its LAB's other macrocell
      for (int f = 1; f <= c.feeds_per_cell; ++f) m[k]->feeds(*m[(k + 8 + static_cast<std::size_t>(f)) % m.size()]);
    }
    list_ = olm_part::cell_list(cells_);
    ASSERT_EQ(stops([&] {
      olm_fitter_bme_periphery = nullptr;
      olm_init_design_info(list_.data(), &chip_);
      olm_route_design(1, 0);
    }), "");
    EXPECT_EQ(trials_run(), c.trials) << olm_test::texts(OLM_D_DEBUG);
  }
}

}  // namespace
