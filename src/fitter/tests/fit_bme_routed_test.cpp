// Generated designs on the generated Loom, Weave and Basalt parts placed by
// the engine and routed by the real router: the attempt fits, the router's
// records of the chip agree with the part's routing architecture (the route
// checker of tests/support), and the same placement routed again through
// the design calls, as the fit viewer reroutes it, reaches every
// destination and writes every pin back.

#include <algorithm>
#include <cstdlib>

#define FIT_BME_REAL_ROUTING_PHASE
#include "fit_bme_engine_run.h"
#include "genlib/app/ge_maf.h"
#include "fitter/fit_report.h"
#include "mux/mux.h"
#include "mux_route_check.h"
#include "qls_fitgen.h"

namespace {

// What the inspection of a routed chip found.
struct Routed {
  std::string records, cells;
  int reroute = -1;
  std::vector<std::string> planted;  // the checker's report of each planted fault
};

std::string part_name(std::int32_t part) { return db_rec<db_part>(part)->part_name; }

// Faults planted one at a time in a routed chip's records, each with a
// problem the checker must name; each is undone before the next.
struct Planted {
  const char* fault;
  const char* named;  // a text the checker's report holds
};
const Planted kPlanted[] = {
    {"a bit entry's setting changed", "its bits are not the architecture's"},
    {"a LAB input's bits dropped", "a LAB input without bits"},
    {"a child listed twice", "two parents"},
    {"a child of another cell", "under RDF"},
    {"a record moved to another index", "not a destination of"},
};

// The first record of a LAB-input multiplexer whose parent feeds two or
// more elements: its id and its parent's.
std::pair<std::int32_t, std::int32_t> lab_input_with_parent(std::int32_t part) {
  for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0;
       id = db_find_next_record(id, DBRT_MUX_ELEMENT)) {
    const db_mux_element* r = db_rec<db_mux_element>(id);
    if (r->part != part || r->count < 2) continue;
    for (int i = 0; i < r->count; ++i) {
      const std::int32_t child = db_tail<std::int32_t>(r)[i];
      if (db_rec<db_mux_element>(child)->info_type == 4 &&
          db_rec<db_mux_element>(child)->bit_address_info != 0)
        return {child, id};
    }
  }
  return {0, 0};
}

// What the checker reports of each planted fault.
std::vector<std::string> plant_faults(const maf_record& maf, std::int32_t part) {
  std::vector<std::string> reports;
  const auto [pia, parent] = lab_input_with_parent(part);
  if (pia == 0) return {"no LAB input beside another child"};
  db_mux_element* p = db_rec<db_mux_element>(pia);
  db_mux_element* up = db_rec<db_mux_element>(parent);
  db_bit_address_entry& entry = db_tail<db_bit_address_entry>(db_rec<db_bit_address>(p->bit_address_info))[0];
  const db_mux_element saved = *p;
  const db_bit_address_entry saved_entry = entry;
  const std::int32_t saved_child = db_tail<std::int32_t>(up)[0];
  auto check = [&] { reports.push_back(mux_route_check::text(mux_route_check::check_records(maf, part))); };
  entry.setting ^= 1;
  check();
  entry = saved_entry;
  p->bit_address_info = 0;
  check();
  *p = saved;
  db_tail<std::int32_t>(up)[0] = db_tail<std::int32_t>(up)[1];
  check();
  db_tail<std::int32_t>(up)[0] = saved_child;
  p->source_rdf = p->source_rdf + 1;
  check();
  *p = saved;
  p->info_index += 1;
  check();
  *p = saved;
  return reports;
}

Routed inspect_routed_chip(std::int32_t part, bool plant) {
  Routed r;
  maf_record maf{};
  if (!ge_open_maf(&maf, part_name(part).c_str(), 1, 0)) {
    r.records = "the routing architecture could not be read";
    return r;
  }
  r.records = mux_route_check::text(mux_route_check::check_records(maf, part));
  if (plant) r.planted = plant_faults(maf, part);
  ge_close_maf(&maf);
  // The placement as it stands, routed once more without LAB placement.
  mux_init_design_info(Single_Cell_List, &fit_bme_chip);
  r.reroute = mux_route_design(0, 0, 0);
  r.cells = mux_route_check::text(mux_route_check::check_routed_cells());
  mux_free_design_info();
  return r;
}

std::string last_messages() {
  std::string out;
  const auto& all = fit_test::messages();
  for (std::size_t i = all.size() > 12 ? all.size() - 12 : 0; i < all.size(); ++i) out += all[i].text + "\n";
  return out;
}

class FitBmeRouted : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    mux_register_string_table();
    fit_register_router_services();
    saved_hook_ = fit_set_manual_hook(engine_pass);
    fit_bme_set_attempt_observer(engine_answered);
  }
  void TearDown() override {
    inspect = nullptr;
    mux_set_fitter_services(mux_fitter_services{});
    fit_set_manual_hook(saved_hook_);
    fit_bme_set_attempt_observer(nullptr);
    fit_test::Env::TearDown();
  }
  // Fits the design `make` writes on its part; the engine's answer.
  template <class Make>
  int fit(Make make, bool plant = false) {
    fit_test::messages().clear();
    first = FirstRun{};
    routed_ = Routed{};
    const std::int32_t mark = db_get_last_record();
    make();
    // Memory cells are RAM bits to the router, as the synthesis writes them,
    // each of a RAM of 256 words.
    for (std::int32_t id = db_find_next_record(mark - 1, DBRT_RDF); id != 0;
         id = db_find_next_record(id, DBRT_RDF)) {
      db_rdf* r = db_rec<db_rdf>(id);
      if (r->ram_rdf == 0) continue;
      r->rdf_bits = RDFURAM;
      db_rec<db_ram_slice>(db_rec<db_rdf_ram>(r->ram_rdf)->ram_slice_id)->last_address = 255;
    }
    const std::int32_t part_record = db_find_next_record(mark - 1, DBRT_PART);
    inspect = [this, part_record, plant] {
      if (first.result == FIT_GOOD) routed_ = inspect_routed_chip(part_record, plant);
    };
    try {
      Fitter(part_record, 1, 0, "top.R01");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << last_messages();
    }
    db_free_to_last_record(mark);
    return first.result;
  }
  Routed routed_;
  fit_manual_hook saved_hook_ = nullptr;
};

std::string messages() {
  std::string out;
  for (const fit_test::Message& m : fit_test::messages()) out += m.text + "\n";
  return out;
}

// Generated designs of a quarter to a half of the Loom and Basalt parts (the
// Loom part's eight row lines a row hold no more of their traffic) and the
// synthesized Weave design of the ladder.
TEST_F(FitBmeRouted, DesignsAreRoutedAndTheirRecordsAgreeWithTheArchitecture) {
  struct Case {
    const char* part;
    int cells;  // 0: the standard unplaced design of the part
  } cases[] = {{"LM0896J84", 24}, {"BS1064J44", 32}, {"WV1064Q100", 0}, {"LM0896J84", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + std::to_string(c.cells));
    const int result = fit([&] {
      if (c.cells > 0)
        qls_fit::generated_design(c.part, c.cells, 7);
      else
        qls_fit::unplaced_design(c.part, 0);
    });
    ASSERT_EQ(result, FIT_GOOD) << testing::PrintToString(first.states) << messages();
    EXPECT_EQ(routed_.records, "");
    EXPECT_EQ(routed_.reroute, 0) << "the same placement routes again";
    EXPECT_EQ(routed_.cells, "");
  }
}

// Designs of scattered cells on the Weave part, whose row partition fills
// a row with more signals that need row lines than the row has: the LAB
// partition of that row fails on its row lines attempt after attempt, and
// the row partitions rebuilt after each failure made the same rows again
// (the fit was refused).  Held to fewer cells, those rows take what their
// lines serve: the chip fits and its records agree with the architecture.
TEST_F(FitBmeRouted, RowsShortOfRowLinesAreRebuiltWithFewerCells) {
  struct Case {
    int cells;
    unsigned seed;
    int inputs;
  } cases[] = {{56, 6, 16}, {58, 4, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells, seed " + std::to_string(c.seed));
    const int result = fit([&] { qls_fit::generated_design("WV1064Q100", c.cells, c.seed, true, c.inputs); });
    const std::vector<std::string> lines = fit_test::texts(FIT_D_TEXT);
    const bool overfilled = std::any_of(lines.begin(), lines.end(), [](const std::string& t) {
      return t.find("Partition failed -- row has too many") != std::string::npos;
    });
    EXPECT_TRUE(overfilled) << "the design no longer overfills a row's lines";
    ASSERT_EQ(result, FIT_GOOD) << testing::PrintToString(first.states) << messages();
    EXPECT_EQ(routed_.records, "");
    EXPECT_EQ(routed_.reroute, 0) << "the same placement routes again";
    EXPECT_EQ(routed_.cells, "");
  }
}

TEST_F(FitBmeRouted, TheCheckerNamesEveryPlantedFault) {
  ASSERT_EQ(fit([] { qls_fit::generated_design("LM0896J84", 24, 7); }, true), FIT_GOOD) << messages();
  ASSERT_EQ(routed_.records, "");
  ASSERT_EQ(routed_.planted.size(), std::size(kPlanted));
  for (std::size_t k = 0; k < std::size(kPlanted); ++k)
    EXPECT_NE(routed_.planted[k].find(kPlanted[k].named), std::string::npos) << kPlanted[k].fault << ":\n"
                                                                             << routed_.planted[k];
}

}  // namespace
