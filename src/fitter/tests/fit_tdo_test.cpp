// The text design output of a chip built in memory: its head, ports,
// variables and body, and the temporary body that no path leaves behind.

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "fit_rpt_testenv.h"
#include "acf/acf.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "s2ew/s2e.h"

namespace {

using fit_test::count_of;

// Each test builds a chip from RDF records, runs an output routine and reads the file back from
// the test's own folder. The output takes its name from the part record's pof, so the tests look
// for chip1.tdo and chip1.aco.
class FitTdo : public fit_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    // Env::SetUp() has just made the part record with pof "top", so the names below must be set
    // after it. The device has to be in place before a test calls build().
    device_.install();
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "chip1");
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "TEST");
  }
  std::string path_of(const char* name, const char* ext) {
    char p[1025] = "";
    ge_get_src_path(p, name, ext);
    return p;
  }
  // A file that cannot be opened reads as an empty string, so a missing output shows up as a
  // failed search for its text, not as an error here.
  std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int temporary_bodies() { return fit_test::temporary_bodies(dir_.path()); }
};

TEST_F(FitTdo, ChipWithRegisterAndPins) {
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("in-b", RDFPIN | RDFINP);
  const std::int32_t q = rdf("q", RDFPIN | RDFOUT | RDFMC | RDFSYN);
  // Two product terms: a with b, or q's own output inverted (a negative id). Because q feeds back,
  // the pin must still be declared as a plain OUTPUT.
  R(q)->input_eqs[0] = eq({{a, b}, {-q}});
  R(q)->input_eqs[2] = eq({{a}});
  build();
  fit_create_tdf_output(part_);
  const std::string text = read(path_of("chip1", "tdo"));
  // rfind with position 0 matches only at the very start. The expected text stops after "Created:
  // " because what follows changes from run to run.
  EXPECT_EQ(text.rfind("--\tQuellis Version 1.0 2027-01-15\n--\tCreated: ", 0), 0u) << text;
  // A name with a hyphen is quoted, and the quotes count towards the column: 'in-b' takes 6
  // characters and 13 blanks, a takes 1 and 18, so both colons stand after 19.
  EXPECT_NE(text.find("\nSUBDESIGN 'chip1'\n(\n    a                  : INPUT;\n    'in-b'             : INPUT;\n"
                      "    q                  : OUTPUT;\n)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nVARIABLE\n\n    _EQ001             : NODE;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nBEGIN\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), "\nEND;\n");
  EXPECT_EQ(count_of(text, " : INPUT;"), 2) << "plain inputs are declared, not listed";
  EXPECT_NE(text.find("'in-b'"), std::string::npos);
  EXPECT_EQ(temporary_bodies(), 0);
  EXPECT_EQ(fit_write_tdo, 0);
}

TEST_F(FitTdo, AnOutputThatCannotBeOpenedWritesNothing) {
  rdf("a", RDFPIN | RDFINP);
  build();
  const std::string path = path_of("chip1", "tdo");
  // A folder makes opening the path for writing fail for every user, which file permissions would
  // not do for root.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // a folder where the file should go
  fit_create_tdf_output(part_);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << "nothing was written in its place";
  EXPECT_EQ(temporary_bodies(), 0);
  EXPECT_EQ(rptfp, nullptr);
  rmdir(path.c_str());
}

TEST_F(FitTdo, CleanUpRemovesTheBodyAndAnUnfinishedOutput) {
  rdf("a", RDFPIN | RDFINP);
  build();
  // As a stop in the middle leaves them: both files open.
  fit_tdo_fp = std::fopen(path_of("chip1", "tdo").c_str(), "w");
  fit_write_tdo = 1;
  // TearDown() calls this again, so it must leave the pointer null and the flag clear for a second
  // pass.
  Fit_Clean_Up();
  EXPECT_EQ(fit_tdo_fp, nullptr);
  EXPECT_EQ(fit_write_tdo, 0);
  EXPECT_EQ(temporary_bodies(), 0);
}

// An equation that reaches more expanders than the old fixed list held
// (2,000): each is declared and each is defined after its first use.
TEST_F(FitTdo, EveryExpanderOfALongChainIsDefined) {
  constexpr int kExpanders = 2100;
  const std::int32_t a = rdf("a", RDFPIN | RDFINP);
  const std::int32_t q = rdf("q", RDFPIN | RDFOUT | RDFMC | RDFCOM);
  std::int32_t next = 0;
  // Id 0 names no record and marks the first round, which makes a term of a alone. Each later term
  // holds a and the term before it. The equation names only the last one, so the output must
  // follow 2,100 links to reach the first.
  for (int k = 0; k < kExpanders; ++k) next = next == 0 ? pterm({a}) : pterm({a, next});
  R(q)->input_eqs[0] = eq_of_pterms({pterm({next})});
  build();
  fit_create_tdf_output(part_);
  const std::string text = read(path_of("chip1", "tdo"));
  // The samples are both ends of the chain, the step from three digits to four, and the two sides
  // of 2,000.
  for (int n : {1, 999, 1000, 2000, 2001, kExpanders}) {
    char name[16], declared[64], defined[64];
    std::snprintf(name, sizeof name, " _X%03d", n);
    // %03d is a minimum width: number 1 gives _X001 and number 1000 gives _X1000, which moves the
    // colon one column right. The definition below pads the name to 8 instead, so there the equals
    // sign stays in its column.
    std::snprintf(declared, sizeof declared, "    _X%03d%13s : NODE;\n", n, "");
    std::snprintf(defined, sizeof defined, "\n %-8s= EXP(", name);
    EXPECT_NE(text.find(declared), std::string::npos) << n;
    EXPECT_NE(text.find(defined), std::string::npos) << n;
  }
  EXPECT_EQ(count_of(text, " : NODE;\n"), kExpanders + 1) << "the expanders and the one equation";
  EXPECT_EQ(count_of(text, "= EXP("), kExpanders) << "each defined once";
  EXPECT_TRUE(fit_test::texts(FIT_I_ASSERT).empty());
}

// The assignment output's cases that the sample counter does not hold:
// buried and inverted registers, a cell without a logic cell, and a pin
// whose register is in its I/O cell.
TEST_F(FitTdo, AssignmentOutputOfRegistersAndIoCells) {
  const std::int32_t a = rdf("a", RDFPIN | RDFINP);
  const std::int32_t plain = rdf("plain", RDFMC | RDFSYN), inv = rdf("inv", RDFMC | RDFSYN | RDFWLINV);
  const std::int32_t loose = rdf("loose", RDFMC | RDFCOM);
  const std::int32_t io = rdf("io", RDFPIN | RDFOUT | RDFPERIPH | RDFSYN);
  for (std::int32_t r : {plain, inv, io}) {
    R(r)->input_eqs[0] = eq({{a}});
    R(r)->input_eqs[2] = eq({{a}});
  }
  R(loose)->input_eqs[0] = eq({{a, plain}});
  build();
  // With 4 cells in each of 2 LABs, the dedicated inputs start at virtual pin 9. So a gets 10, the
  // one that is not the clock pin, plain gets 2, inv 3 and io 5. The cell of loose is left
  // unplaced on purpose.
  for (const auto& [r, v] : {std::pair{a, device_.first_dedicated() + 1}, std::pair{plain, device_.vpin_of_cell(2, 1)},
                              std::pair{inv, device_.vpin_of_cell(2, 2)}, std::pair{io, device_.vpin_of_cell(3, 0)}}) {
    fit_place_and_assign_pin(cell(r), v);
    // Placement sets only the cell here. The test copies it to the RDF by hand because it does not
    // run fit_update_rdf_records().
    R(r)->pin = cell(r)->pin;
    R(r)->mc = cell(r)->mcell;
  }
  // Counted before parsing, so that a report on the text below stops the test here and not later
  // as a puzzling missing line.
  const int reports = acf_sem_report_count();
  acf_parse_text(hrw_get_compiler_hnode_id(), 1, "top.acf",
                 "TIMING_POINT\nBEGIN\n\t|io : TPD = 20.0ns;\nEND;\n\n"
                 "LOGIC_OPTIONS\nBEGIN\n\t|io : SLOW_SLEW_RATE = ON;\nEND;\n");
  ASSERT_EQ(acf_sem_report_count(), reports) << acf_sem_last_report().text;
  fit_create_tdf_output(part_);
  const std::string aco = read(path_of("chip1", "aco"));
  char plain_reg[FIT_NAME_SIZE], inv_reg[FIT_NAME_SIZE], io_reg[FIT_NAME_SIZE];
  fit_sprint_reg_id_of_rdf(plain_reg, plain);
  fit_sprint_reg_id_of_rdf(inv_reg, inv);
  fit_sprint_reg_id_of_rdf(io_reg, io);
  // Rows with present false must not occur in the output. For inv at virtual pin 3, "~NOT" with
  // LC3 is expected and the bare register name with a location is not.
  const struct {
    const char* what;
    std::string text;
    bool present;
  } cases[] = {
      {"a buried register gets its logic cell", std::string("\t|") + plain_reg + " :\tLOCATION = LC" +
                                                    std::to_string(device_.vpin_of_cell(2, 1)) + ";\n", true},
      {"an inverted register, under its name with ~NOT", std::string("\t|") + inv_reg + "~NOT :\tLOCATION = LC" +
                                                             std::to_string(device_.vpin_of_cell(2, 2)) + ";\n", true},
      {"", std::string("\t|") + inv_reg + " :\tLOCATION", false},
      {"a cell without a logic cell gets no location", "LOCATION = LC0", false},
      {"a pin gets its pin", "\t|io :\tOUTPUT_PIN = ", true},
      {"a timing requirement on an I/O-cell register's pin keeps the pin's name", "\t|io :\tTPD = 20.0ns;\n", true},
      {"a logic option on it moves to the register", std::string("\t|") + io_reg + " :\tSLOW_SLEW_RATE = ON;\n", true},
      {"the I/O-cell register is marked as one", std::string("\t|") + io_reg + " :\tIO_CELL_REGISTER = ON;\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(aco.find(c.text) != std::string::npos, c.present) << c.what << ": " << c.text << "\n" << aco;
}

// The top-level text design output of two chips built in memory (joining
// them by the partitioner is not built yet): a prototype per chip, the
// design's pins, an instance per chip, and the connections, the
// chip-to-chip signal included.
TEST_F(FitTdo, TopLevelOutputOfTwoChips) {
  std::snprintf(db_rec<db_part>(part_)->part_name, 33, "RG1032J44");
  const std::int32_t two = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(two)->pof, 257, "chip2");
  std::snprintf(db_rec<db_part>(two)->part_name, 33, "RG1032J44");
  const auto pin = [&](std::int32_t part, const char* name, std::uint32_t bits) {
    const std::int32_t id = rdf(name, bits);
    // rdf() puts every record on part_, so the record is moved to its chip afterwards. Pins of the
    // same name on both chips are one signal.
    R(id)->part = part;
    return id;
  };
  pin(part_, "a", RDFPIN | RDFINP);
  pin(part_, "o-1", RDFPIN | RDFOUT | RDFMC);
  pin(part_, "p", RDFPIN | RDFOUT | RDFMC);
  R(pin(part_, "x", RDFPIN | RDFOUT | RDFMC))->mode_bits |= DB_RDF_MPP_CREATED_PIN;
  pin(two, "a", RDFPIN | RDFINP);
  pin(two, "p", RDFPIN | RDFINP);
  R(pin(two, "x", RDFPIN | RDFINP))->mode_bits |= DB_RDF_MPP_CREATED_PIN;
  const std::int32_t b = pin(two, "b", RDFPIN | RDFOUT | RDFMC);
  // The bits of b say output only; the BIDIR record behind pin_id is what makes the design declare
  // it bidir.
  R(b)->pin_id = db_malloc_record(DBRT_BIDIR, sizeof(db_pin));
  // The top-level data must exist before the output is written, and s2e_end() gives it up
  // afterwards.
  s2e_init_top_level_data();
  fit_create_top_tdo(two);
  s2e_end(0);
  const std::string text = read(path_of("top_t", "tdo"));
  EXPECT_EQ(text.rfind("FUNCTION chip1 (\n      a)\n\n   RETURNS (\n      'o-1',\n      p,\n      x~PIN);\n\n"
                       "FUNCTION chip2 (\n      a,\n      p,\n      x~PIN)\n\n   RETURNS (\n      b);\n\n"
                       "SUBDESIGN top_t\n(\n",
                       0),
            0u)
      << text;
  for (const char* declared : {"  a : input;\n", "  'o-1' : output;\n", "  p : output;\n", "  b : bidir;\n"})
    EXPECT_NE(text.find(declared), std::string::npos) << declared << text;
  // The text is cut before VARIABLE, so only the port list is counted: a, 'o-1', p and b. A fifth
  // would be x.
  EXPECT_EQ(count_of(text.substr(0, text.find(")\n\nVARIABLE")), " : "), 4) << "the partitioner's pin is not the design's";
  EXPECT_NE(text.find(")\n\nVARIABLE\n  top_chip1 : chip1;\n  top_chip2 : chip2;\n  top_x~PIN : NODE;\n\nBEGIN\n"),
            std::string::npos)
      << text;
  // Chip1 drives p, and chip2 reads it back from the design's pin. The created signal x has no
  // such pin, so it passes through the node top_x~PIN.
  for (const char* connected : {"  top_chip2.a = a;\n  top_chip1.a = a;\n\n", "  'o-1' = top_chip1.'o-1';\n\n",
                                "  top_chip2.p = p;\n  p = top_chip1.p;\n\n", "  b = top_chip2.b;\n\n",
                                "  top_chip2.x~PIN = top_x~PIN;\n  top_x~PIN = top_chip1.x~PIN;\n\nEND;\n"})
    EXPECT_NE(text.find(connected), std::string::npos) << connected << text;
  EXPECT_EQ(fit_write_tdo, 0);
}

TEST_F(FitTdo, ATopLevelOutputThatCannotBeOpenedWritesNothing) {
  const std::string path = path_of("top_t", "tdo");
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  fit_create_top_tdo(part_);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(fit_write_tdo, 0);
  rmdir(path.c_str());
}

}  // namespace
