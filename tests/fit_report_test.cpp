#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fitter/tests/fit_rpt_testenv.h"
#include "genlib/ge_path.h"
#include "qls_cnf_eval.h"
#include "support/qls_fit_builder.h"
#include "support/qls_testutil.h"

namespace {

class CounterOutputs : public fit_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    const std::string ladder = qls_test::source_dir() + "/tests/compile/ladder/4_fit_placer/";
    const std::string out = compile_text_design(".", qls_test::read_file(ladder + "counter.tdf"));
    ASSERT_NE(out.find("Project compilation was successful: 0 errors, 0 warnings"), std::string::npos) << out;
    db_end();
    ASSERT_EQ(db_begin(), 1);
    ASSERT_EQ(db_read_database(dir_.file("counter.dbf").c_str()), 1);
    fit_part_record_id = part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "RG1032J44");
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "counter");
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
      db_rec<db_rdf>(r)->part = part_;
    ASSERT_TRUE(fit_test::open_part("RG1032J44"));
    ge_set_src_path(dir_.file("counter.tdf").c_str());
  }
  void TearDown() override {
    Fit_Clean_Up();
    ge_close_ddf(&fit_ddf);
    Env::TearDown();
  }
  // Compiles a text design as counter.tdf in a folder of its own with
  // `quellis -c`, a debug run through primitive synthesis that writes the
  // netlist and the database file; the batch output.
  std::string compile_text_design(const std::string& folder, const std::string& text) {
    const std::string dir = dir_.file(folder);
    std::filesystem::create_directories(dir);
    qls_test::write_file(dir + "/counter.tdf", text);
    qls_test::write_file(dir + "/quellis.ini", "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
    qls_test::write_file(dir + "/counter.acf",
                         "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n"
                         "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n\n"
                         "OTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"1,1,0,1,1,1,1,1,0,0,0,0,0,1,1\";\nEND;\n");
    std::string out, err;
    const int status = qls_test::run_command(
        "cd '" + dir + "' && QUELLIS_INI='" + dir + "' '" + qls_test::bin_dir() + "/quellis' -c counter </dev/null", &out, &err);
    EXPECT_EQ(status, 0) << out << err;
    return out + err;
  }
  std::int32_t pin_named(const char* name) {
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
      char n[1025] = "";
      db_get_rdf_hpath(n, r, 1);
      if (std::strcmp(n, name) == 0 && (db_rec<db_rdf>(r)->rdf_bits & RDFPIN)) return r;
    }
    return 0;
  }
};

// A formatted text.
std::string f(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string f(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

int percent(int used, int capacity) { return used * 100 / capacity; }

// The counter placed as the product-term placer would place it: clk on the
// global clock pin, clrn on the global clear, ena on the plain dedicated
// input, q0 to q3 on the first four macrocells of LAB A (package pins 4 to 7).
class PlacedCounter : public CounterOutputs {
 protected:
  void SetUp() override {
    CounterOutputs::SetUp();
    chip_.build();
    place_all();
  }
  void place_all() {
    chip_.place(pin_named("clk"), 33);
    chip_.place(pin_named("clrn"), 35);
    chip_.place(pin_named("ena"), 36);
    for (int k = 0; k < 4; ++k) chip_.place(pin_named(("q" + std::to_string(k)).c_str()), k + 1);
  }
  // A page header with its title.
  std::string header(const std::string& title) {
    char path[1025] = "";
    ge_get_src_path(path, "counter", "rpt");
    return f("\n\f\nDevice-Specific Information:%50s\n%s\n\n", path, "counter") + title + "\n\n";
  }
  std::string report(fit_return_value result) {
    Fit_Report(result, part_, dir_.file("counter.R01").c_str());
    return qls_test::read_file(dir_.file("counter.R01"));
  }
  qls_fit::ChipBuilder chip_{0};
};

// The J-lead drawing of RG1032J44 with the counter's pins: names of up to
// L = 8 characters stand one character a row; E = 11 pins an edge; no
// spacer lines (more than 40 pins); the part name centred on the side row
// of pins 22 and 23 (i = 21).
std::string counter_drawing() {
  const std::string indent(9, ' ');  // L + 1
  // The top edge, names right-justified in 8 and read downwards.
  const char* top[] = {"     clk", "     GND", "     VCC", "      q0", "      q1", "      q2",
                       "      q3", "RESERVED", "RESERVED", "     GND", "RESERVED"};
  std::string d;
  for (int k = 0; k < 8; ++k) {
    d += indent + "   ";
    for (const char* name : top) d += f("  %c", name[k]);
    d += "  \n";
  }
  d += indent + "   " + std::string(33, '-') + "--_ \n";
  d += indent + " / ";
  for (int pin = 1; pin <= 11; ++pin) d += f("%3d", pin);
  d += "   | \n";
  // Side rows: pins 12 and 13 up to 32 and 33.
  const char* left[] = {"RESERVED", "RESERVED", "RESERVED", "RESERVED", "RESERVED", "GND",
                        "RESERVED", "RESERVED", "RESERVED", "RESERVED", "GND"};
  const char* right[] = {"RESERVED", "VCC", "RESERVED", "RESERVED", "RESERVED", "RESERVED",
                         "VCC", "RESERVED", "RESERVED", "RESERVED", "RESERVED"};
  for (int row = 0; row < 11; ++row) {
    const int i = 11 + 2 * row;
    const std::string body = i == 21 ? std::string(11, ' ') + "RG1032J44" + std::string(12, ' ') : std::string(32, ' ');
    d += f("%8s | %2d", left[row], i + 1) + body + f("%2d | %s \n", i + 2, right[row]);
  }
  // The bottom edge: labels, the border, then names left-justified in 8.
  d += indent + "|_ ";
  for (int pin = 34; pin <= 44; ++pin) d += f("%3d", pin);
  d += "  _| \n";
  d += indent + "  " + std::string(33, '-') + "--- \n";
  const char* bottom[] = {"RESERVED", "RESERVED", "RESERVED", "VCC     ", "RESERVED", "RESERVED",
                          "GND     ", "RESERVED", "RESERVED", "clrn    ", "ena     "};
  for (int k = 0; k < 8; ++k) {
    d += indent + "   ";
    for (const char* name : bottom) d += f("  %c", name[k]);
    d += "  \n";
  }
  d += "\n\nN.C. = Not Connected.\n"
       "VCC = Dedicated power pin, which MUST be connected to VCC.\n"
       "GND = Dedicated ground pin or unused dedicated input, which MUST be connected to GND.\n"
       "RESERVED = Unused I/O pin, which MUST be left unconnected.\n"
       "\n";
  return d;
}

// One line of the INPUTS or OUTPUTS table of a device with shareable
// expanders and no unavailable ones.
std::string table_line(const char* pin, const char* lc, const char* lab, const char* primitive, const char* code, int inp,
                       int fbk, int out, int ofbk, const char* name) {
  return f("%5s%6s%5s%11s  %s", pin, lc, lab, primitive, code) + f(" %7s ", f("%4d    %3d ", 0, 0).c_str()) +
         f("%4d %4d ", inp, fbk) + f("%4d %4d ", out, ofbk) + f(" %s\n", name);
}

const char* const kLegend =
    "\n\nCode:\n\n"
    "s = Synthesized pin or logic cell\n"
    "+ = Synchronous flipflop\n"
    "! = NOT gate push-back\n"
    "r = Fitter-inserted logic cell\n";

TEST_F(PlacedCounter, TheReportBlockOfTheFittedCounter) {
  std::string want = header("***** Logic for device 'counter' compiled without errors.\n\n");
  want += "\nDevice: RG1032J44\nTurbo: OFF\nSecurity: OFF\n";
  want += counter_drawing();
  // Resource usage: LAB A holds the four counter bits on their pins.
  want += header("** RESOURCE USAGE **");
  want += "                                                Shareable     External\n";
  want += f("Logic Array Block     Logic Cells   I/O Pins    %s   %s\n\n", "Expanders", "Interconnect");
  want += f("%c: %14s   ", 'A', "LC1 - LC16") + f("%3d/%2d(%3d%%) ", 4, 16, 25) + f("%3d/%2d(%3d%%) ", 4, 16, 25) +
          f("%3d/%2d(%3d%%) ", 0, 16, 0) + f("%3d/%2d(%3d%%) ", 0, 36, 0) + "\n";
  want += f("%c: %14s   ", 'B', "LC17 - LC32") + f("%3d/%2d(%3d%%) ", 0, 16, 0) + f("%3d/%2d(%3d%%) ", 0, 16, 0) +
          f("%3d/%2d(%3d%%) ", 0, 16, 0) + f("%3d/%2d(%3d%%) ", 0, 36, 0) + "\n";
  want += "\n\n";
  want += f("Total dedicated input pins used:               %3d/%-4d (%3d%%)\n", 3, 4, percent(3, 4));
  want += f("Total I/O pins used:                           %3d/%-4d (%3d%%)\n", 4, 32, percent(4, 32));
  want += f("Total logic cells used:                       %4d/%-4d (%3d%%)\n", 4, 32, percent(4, 32));
  want += f("Total shareable expanders used:                %3d/%-4d (%3d%%)\n", 0, 32, 0);
  want += f("\nTotal input pins required:                     %3d\n", 3);
  want += f("Total output pins required:                    %3d\n", 4);
  want += f("Total bidirectional pins required:             %3d\n", 0);
  want += f("Total logic cells required:                   %4d\n", 4);
  want += f("Total flipflops required:                     %4d\n", 4);
  want += f("Total shareable expanders in database:         %3d\n", 0);
  want += f("\nSynthesized logic cells:                      %4d/%4d (%3d%%)\n\n", 0, 32, 0);
  // Inputs and outputs.
  const std::string heads = "                                         Shareable\n"
                            "                                         Expanders    Fan-In    Fan-Out\n"
                            " Pin     LC  LAB  Primitive    Code   Total Shared  INP  FBK  OUT  FBK  Name\n";
  want += header("** INPUTS **") + heads;
  want += table_line("1 ", "-", "- ", "INPUT", "        ", 0, 0, 0, 0, "clk");
  want += table_line("43 ", "-", "- ", "INPUT", "        ", 0, 0, 4, 0, "clrn");
  want += table_line("44 ", "-", "- ", "INPUT", "        ", 0, 0, 4, 0, "ena");
  want += kLegend;
  want += header("** OUTPUTS **") + heads;
  for (int k = 0; k < 4; ++k)
    want += table_line(f("%d ", k + 4).c_str(), f("%d", k + 1).c_str(), "A", "FF", "+       ", 2, k, 3 - k, 0,
                       f("q%d", k).c_str());
  want += kLegend;
  // How the cells of LAB A are fed: each bit toggles itself and the bits above it.
  want += header("** LOGIC CELL INTERCONNECTIONS **") + "Logic Array Block 'A':\n\n";
  want += std::string(17, ' ') + "Logic cells placed in LAB 'A'\n";
  want += "        +------- LC1 q0\n        | +----- LC2 q1\n        | | +--- LC3 q2\n        | | | +- LC4 q3\n";
  want += "        | | | | \n        | | | |   Other LABs fed by signals\n        | | | |   that feed LAB 'A'\n";
  want += "LC      | | | | | A B |     Logic cells that feed LAB 'A':\n";
  want += "LC1  -> @ @ @ @ | @ - | <-- q0\n"
          "LC2  -> - @ @ @ | @ - | <-- q1\n"
          "LC3  -> - - @ @ | @ - | <-- q2\n"
          "LC4  -> - - - @ | @ - | <-- q3\n";
  want += "\nPin\n";
  want += "1    -> - - - - | - - | <-- clk\n"
          "43   -> @ @ @ @ | @ - | <-- clrn\n"
          "44   -> @ @ @ @ | @ - | <-- ena\n";
  want += "\n\n* = The logic cell or pin is an input to the logic cell (or LAB) through the PIA.\n"
          "@ = The input pin or logic cell feeds the logic cell (or LAB) using direct interconnect.\n"
          "- = The logic cell or pin is not an input to the logic cell (or LAB).\n";
  // The equations: the inputs, then each bit as a toggle flip-flop enabled
  // by ena and the bits below it.
  want += header("** EQUATIONS **");
  want += "clk      : INPUT;\nclrn     : INPUT;\nena      : INPUT;\n";
  char location[1025] = "";
  for (int k = 0; k < 4; ++k) {
    const db_rdf* r = db_rec<db_rdf>(pin_named(("q" + std::to_string(k)).c_str()));
    std::int32_t line = 0;
    std::int16_t column = 0;
    db_get_name_and_netid_l_c(r->pin_id, nullptr, &line, &column);
    std::snprintf(location, sizeof location, "from file \"counter\" line %d, column %d", line, column);
    want += f("\n-- Node name is 'q%d' = 'count%d' %s\n", k, k, location);
    want += f("-- Equation name is 'q%d', location is LC%03d, type is output.\n", k, k + 1);
    want += f(" q%-7d= TFFE( %s, GLOBAL( clk),  clrn,  VCC,  VCC);\n", k, k == 0 ? "ena" : f("_EQ%03d", k).c_str());
    if (k > 0) {
      std::string terms = " ena";
      for (int j = 0; j < k; ++j) terms += f(" &  q%d", j);
      want += f("  _EQ%03d = ", k) + terms + ";\n";
    }
  }
  want += "\n\n\n--     Shareable expanders that are duplicated in multiple LABs:\n--     (none)\n\n";
  want += "\n";
  const std::string got = report(qls_fit::ChipBuilder::result(true));
  EXPECT_EQ(got, want);
  EXPECT_TRUE(fit_test::texts(FIT_I_TEXT).empty()) << "the re-check agrees with the placement";
}

TEST_F(PlacedCounter, TheReportBlockOfTheUnfittedCounter) {
  Fit_Clean_Up();
  chip_.build();  // nothing placed
  const std::string got = report(qls_fit::ChipBuilder::result(false));
  EXPECT_EQ(got.rfind(header("***** Logic for device 'counter' contains errors -- see ERROR SUMMARY.\n\n") +
                          "\nDevice: RG1032J44\nTurbo: OFF\nSecurity: OFF\n" + header("** ERROR SUMMARY **") +
                          header("** RESOURCE USAGE **"),
                      0),
            0u)
      << got;
  EXPECT_EQ(got.find("N.C. = Not Connected."), std::string::npos) << "no drawing";
  EXPECT_NE(got.find(f("Total dedicated input pins used:               %3d/%-4d (%3d%%)\n", 0, 4, 0)), std::string::npos);
  EXPECT_NE(got.find(f("Total I/O pins used:                           %3d/%-4d (%3d%%)\n", 0, 32, 0)), std::string::npos);
  EXPECT_NE(got.find(f("Total logic cells used:                       %4d/%-4d (%3d%%)\n", 0, 32, 0)), std::string::npos);
  EXPECT_NE(got.find(f("\nTotal input pins required:                     %3d\n", 3)), std::string::npos);
  EXPECT_NE(got.find(f("Total output pins required:                    %3d\n", 4)), std::string::npos);
  EXPECT_NE(got.find(f("Total logic cells required:                   %4d\n", 4)), std::string::npos);
  EXPECT_NE(got.find(header("** EQUATIONS **")), std::string::npos);
}

// The text design output, its date masked: compiled again as the counter's
// text design it compiles and synthesizes without a message, and it runs
// as the counter does.
TEST_F(PlacedCounter, TheTextDesignOutputIsTheCounter) {
  fit_create_tdf_output(part_);
  std::string tdo = qls_test::read_file(dir_.file("counter.tdo"));
  const std::size_t created = tdo.find("--\tCreated: ");
  ASSERT_NE(created, std::string::npos) << tdo;
  tdo.replace(created + 12, tdo.find('\n', created) - created - 12, "mm/dd/yy hh:mm:ss");
  EXPECT_EQ(tdo.rfind("--\tQuellis Version 1.0 2027-01-15\n--\tCreated: mm/dd/yy hh:mm:ss\n\n", 0), 0u) << tdo;
  EXPECT_NE(tdo.find("\nSUBDESIGN 'counter'\n(\n"
                     "    clk                : INPUT;\n    clrn               : INPUT;\n    ena                : INPUT;\n"
                     "    q0                 : OUTPUT;\n    q1                 : OUTPUT;\n    q2                 : OUTPUT;\n"
                     "    q3                 : OUTPUT;\n)\n\nVARIABLE\n\n"
                     "    _EQ001             : NODE;\n    _EQ002             : NODE;\n    _EQ003             : NODE;\n"
                     "\nBEGIN\n"),
            std::string::npos)
      << tdo;
  EXPECT_EQ(tdo.substr(tdo.size() - 7), "\n\nEND;\n");
  const std::string out = compile_text_design("tdo", tdo);
  EXPECT_NE(out.find("Project compilation was successful: 0 errors, 0 warnings"), std::string::npos) << out;
  db_end();
  ASSERT_EQ(db_begin(), 1);
  qls_cnf::Design source, output;
  std::string error;
  ASSERT_TRUE(source.read_cnf(dir_.file("counter.cnf"), &error)) << error;
  ASSERT_TRUE(output.read_cnf(dir_.file("tdo/counter.cnf"), &error)) << error;
  EXPECT_EQ(source.inputs(), output.inputs());
  EXPECT_EQ(source.outputs(), output.outputs());
  for (unsigned seed : {1u, 2u, 3u}) EXPECT_EQ(qls_cnf::compare(source, output, 600, seed), "") << seed;
}

}  // namespace
