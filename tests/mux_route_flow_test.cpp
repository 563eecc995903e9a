// The router in whole compiles, as a user runs them: `quellis -c` of the
// sample counter on the Slate part SL2064J68 and of the synthesized Loom
// design of the ladder on LM0896J84 (from the database the fit generator
// writes) place and route the chip; the database a debug run leaves holds
// router records that the route checker finds in agreement with the part's
// routing architecture, and that a write and a read give back unchanged.
// With MUX_DUMP_DESIGN on, the router's cell dump is the golden one and two
// runs repeat it and the records; with the older router selected the parts
// it has no routing architecture for are refused up front, and the Loom fit
// is placed and routed by it with records the route checker accepts.

#include <cstdlib>
#include <map>

#include "database/db.h"
#include "fitter/tests/fit_testenv.h"
#include "genlib/app/ge_maf.h"
#include "genlib/tests/ge_devtest.h"
#include "mux_route_check.h"
#include "support/qls_testutil.h"

namespace {

const char* const kDebugIni = "[system]\nCMP_FORCE_DEBUG_MODE=ON\nMUX_DUMP_DESIGN=ON\n";

// A compile's project in a scratch directory.
struct Project {
  qls_test::TempDir dir;
  std::string name;
};

void write_counter(Project& p, const std::string& ini) {
  p.name = "counter";
  qls_test::write_file(p.dir.file("counter.tdf"),
                       qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  qls_test::write_file(p.dir.file("counter.acf"), "CHIP counter\nBEGIN\n\tDEVICE = SL2064J68;\nEND;\n");
  qls_test::write_file(p.dir.file("quellis.ini"), ini);
}

void write_loom(Project& p) {
  p.name = "top";
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/5_fit_loom_placement/";
  qls_test::write_file(p.dir.file("top.tdf"), qls_test::read_file(rung + "top.tdf"));
  // The partitioner and the fitter, then the database file written.
  std::string acf = qls_test::read_file(rung + "top.acf");
  const std::string stages = "\"0,0,0,0,0,0,0,0,1,1,0,0,0,0,0\"";
  ASSERT_NE(acf.find(stages), std::string::npos);
  acf.replace(acf.find(stages), stages.size(), "\"0,0,0,0,0,0,0,0,1,1,0,0,0,0,1\"");
  qls_test::write_file(p.dir.file("top.acf"), acf);
  qls_test::write_file(p.dir.file("quellis.ini"), kDebugIni);
  std::string out;
  ASSERT_EQ(qls_test::run_command(qls_test::bin_dir() + "/qls_fitgen loom " + p.dir.file("top.dbf"), &out), 0)
      << out;
}

qls_test::Outcome compile(const Project& p) { return qls_test::run_quellis(p.dir, "-c " + p.name); }

class MuxRouteFlow : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    ge_devtest::use_program_dir(qls_test::bin_dir());
  }
  void TearDown() override {
    ge_free_part_and_family_info();
    fit_test::Env::TearDown();
  }
  // Reads the project's database file; the router's problems with it, or
  // why it could not be checked.
  std::string check_database(const Project& p) {
    db_end();
    if (db_begin() != 1 || db_read_database(p.dir.file(p.name + ".dbf").c_str()) != 1) return "no database";
    const std::int32_t part = db_find_next_record(0, DBRT_PART);
    if (part == 0) return "no part";
    if (db_record_count(DBRT_MUX_ELEMENT) == 0) return "no router records";
    maf_record maf{};
    if (!ge_open_maf(&maf, db_rec<db_part>(part)->part_name, 1, 0)) return "no routing architecture";
    std::string problems = mux_route_check::text(mux_route_check::check_records(maf, part));
    ge_close_maf(&maf);
    records_ = mux_route_check::router_records();
    problems += mux_route_check::text(mux_route_check::check_round_trip(p.dir.file("again.dbf")));
    return problems;
  }
  std::map<std::int32_t, std::vector<std::uint8_t>> records_;
};

TEST_F(MuxRouteFlow, ASlateCompileIsRoutedAndDumpedAlikeTwice) {
  std::string dumps[2];
  std::map<std::int32_t, std::vector<std::uint8_t>> records[2];
  for (int run = 0; run < 2; ++run) {
    Project p;
    write_counter(p, kDebugIni);
    const qls_test::Outcome r = compile(p);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    EXPECT_EQ(check_database(p), "");
    dumps[run] = qls_test::read_file(p.dir.file("cell.dmp"));
    records[run] = records_;
  }
  EXPECT_EQ(dumps[1], dumps[0]);
  EXPECT_EQ(records[1], records[0]);
  // QLS_UPDATE_GOLDEN=1 rewrites the golden dump after a change meant to alter it.
  const std::string golden = qls_test::source_dir() + "/tests/mux_route/cell_counter_sl2064.dmp";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, dumps[0]);
  EXPECT_EQ(dumps[0], qls_test::read_file(golden));
}

TEST_F(MuxRouteFlow, ALoomCompileIsRouted) {
  Project p;
  ASSERT_NO_FATAL_FAILURE(write_loom(p));
  const qls_test::Outcome r = compile(p);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(check_database(p), "");
  EXPECT_TRUE(qls_test::file_exists(p.dir.file("cell.dmp")));
}

TEST_F(MuxRouteFlow, TheOlderRouterRefusesUpFrontThePartsItHasNoRoutingArchitectureFor) {
  // The old flavour of the Slate parts reaches none of their pins (a Slate
  // macrocell drives its own pin, which the older router's row and column
  // model cannot say), and devgen writes none for LM1536 (its row pins
  // reach a window of four rows): each compile is refused before the
  // fitter places anything, with that one error, and writes no
  // programming file.
  const struct {
    const char* part;
    const char* why;
  } cases[] = {
      {"SL2064J68", " (its model has no path from the macrocells to the pins)"},
      {"SL2128J84", " (its model has no path from the macrocells to the pins)"},
      {"LM1536Q208", ""},
  };
  for (const auto& c : cases) {
    Project p;
    write_counter(p, "[project]\nCMP_USE_OLD_MUX=ON\n");
    qls_test::write_file(p.dir.file("counter.acf"),
                         std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + c.part + ";\nEND;\n");
    const qls_test::Outcome r = compile(p);
    EXPECT_EQ(r.status, 1) << c.part << "\n" << r.out;
    EXPECT_NE(r.out.find(std::string("Error: The older router (CMP_USE_OLD_MUX = ON) has no routing architecture for part ") +
                         c.part + c.why + ": compile the project with CMP_USE_OLD_MUX = OFF\n"),
              std::string::npos)
        << c.part << "\n" << r.out;
    EXPECT_NE(r.out.find("unsuccessful: 1 errors"), std::string::npos) << c.part << "\n" << r.out;
    EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
    EXPECT_FALSE(qls_test::file_exists(p.dir.file("counter.pof"))) << c.part;
  }
}

}  // namespace

namespace {

TEST_F(MuxRouteFlow, TheOlderRouterPlacesAndRoutesTheLoomFit) {
  Project p;
  ASSERT_NO_FATAL_FAILURE(write_loom(p));
  qls_test::write_file(p.dir.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\nOLM_DUMP_DEVICE=ON\n[project]\nCMP_USE_OLD_MUX=ON\n");
  const qls_test::Outcome r = compile(p);
  ASSERT_EQ(r.status, 0) << r.out;
  // The device model is the older router's (its device dump); it placed the
  // fitter's LABs and routed the chip, and its records agree with the
  // part's routing architecture (LM0896's old flavour keeps every element
  // and connection of the new one).
  EXPECT_EQ(qls_test::read_file(p.dir.file("LM0896.dmp")),
            qls_test::read_file(qls_test::source_dir() + "/src/olm/tests/golden/LM0896.dmp"));
  EXPECT_EQ(r.out.find("not available"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Internal Error"), std::string::npos) << r.out;
  EXPECT_EQ(check_database(p), "");
}

}  // namespace
