// The fitter's outputs of the sample counter as a compile leaves them: the
// counter synthesized by `quellis -c` (a debug run through primitive
// synthesis that writes the database file), read back, placed as the
// product-term placer would place it on RG1032J44, then its report block
// checked line by line against the report's formats, its text design
// output compiled and synthesized again and run against the counter's own
// text design, its assignment output read back, and a stop in the middle
// of either output leaving nothing half-written.

#include <sys/resource.h>

#include <csignal>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fitter/tests/fit_rpt_testenv.h"
#include "acf/acf.h"
#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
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
  want += table_line("43 ", "-", "- ", "INPUT", "        ", 0, 0, 0, 0, "clrn");  // on the global clear pin
  want += table_line("44 ", "-", "- ", "INPUT", "        ", 0, 0, 4, 0, "ena");
  want += kLegend;
  want += header("** OUTPUTS **") + heads;
  for (int k = 0; k < 4; ++k)
    want += table_line(f("%d ", k + 4).c_str(), f("%d", k + 1).c_str(), "A", "FF", "+       ", 1, k, 3 - k, 0,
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
          "43   -> - - - - | - - | <-- clrn\n"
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
    std::snprintf(location, sizeof location, "from file \"counter.tdf\" line %d, column %d", line, column);
    want += f("\n-- Node name is 'q%d' = 'count%d' %s\n", k, k, location);
    want += f("-- Equation name is 'q%d', location is LC%03d, type is output.\n", k, k + 1);
    // RG1032J44's macrocells have no clock enable: the enable is in the
    // toggle term, and the register is a TFF.
    want += f(" q%-7d= TFF( %s, GLOBAL( clk), GLOBAL( clrn),  VCC);\n", k, k == 0 ? "ena" : f("_EQ%03d", k).c_str());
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

// The assignment output: the project's assignments carried over to the
// fitted counter under the names its text design output uses.
TEST_F(PlacedCounter, TheAssignmentOutput) {
  const int reports = acf_sem_report_count();
  const std::string user =
      "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\n\tTURBO_BIT = ON;\n\tSLATES_JTAG_USER_CODE = 0123456789ABCDEF0123;\n"
      "\t|q0 : OUTPUT_PIN = 9;\n\t|count1 : LOCATION = LC20;\nEND;\n\n"
      "INTERNAL_INFO counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n"
      "CLIQUE together\nBEGIN\n\t|q0 : CLIQUE;\n\t|q1 : CLIQUE;\nEND;\n\n"
      "CONNECTED_PINS link\nBEGIN\n\t|q0 : OUTPUT_PIN = ON;\n\t|ena : INPUT_PIN = ON;\nEND;\n\n"
      "TIMING_POINT\nBEGIN\n\t|q1 : TPD = 20.0ns;\n\t|elsewhere : TPD = 5.0ns;\nEND;\n\n"
      "PROBES\nBEGIN\n\t|count2.q : PROBE = watch;\n\t|elsewhere : PROBE = lost;\nEND;\n\n"
      "LOGIC_OPTIONS\nBEGIN\n\t|count0 : SLOW_SLEW_RATE = ON;\n\t|elsewhere : TURBO_BIT = ON;\nEND;\n\n"
      "DEFINE_LOGIC_SYNTHESIS_STYLE NORMAL.RIDGE\nBEGIN\n\tXOR_SYNTHESIS = ON;\n\tPARALLEL_EXPANDERS = OFF;\nEND;\n\n"
      "DEFINE_LOGIC_SYNTHESIS_STYLE FAST.RIDGE\nBEGIN\n\tXOR_SYNTHESIS = ON;\n\tPARALLEL_EXPANDERS = OFF;\nEND;\n";
  acf_parse_text(hrw_get_compiler_hnode_id(), 1, "top.acf", user);
  ASSERT_EQ(acf_sem_report_count(), reports) << acf_sem_last_report().text;
  fit_create_tdf_output(part_);
  const std::string aco = qls_test::read_file(dir_.file("counter.aco"));
  const struct {
    const char* what;
    const char* text;
    bool present;
  } cases[] = {
      {"every pin where the fit put it", "\t|q0 :\tOUTPUT_PIN = 4;\n", true},
      {"", "\t|q3 :\tOUTPUT_PIN = 7;\n", true},
      {"", "\t|clk :\tINPUT_PIN = 1;\n", true},
      {"", "\t|clrn :\tINPUT_PIN = 43;\n", true},
      {"", "\t|ena :\tINPUT_PIN = 44;\n", true},
      {"the user's pin and location assignments are replaced", "OUTPUT_PIN = 9", false},
      {"", "LOCATION = LC20", false},
      {"the device fitted and the device options with their whole values", "\tDEVICE = RG1032J44;\n", true},
      {"", "\tTURBO_BIT = ON;\n", true},
      {"", "\tSLATES_JTAG_USER_CODE = 0123456789ABCDEF0123;\n", true},
      {"no cliques, connected pins or internal information", "CLIQUE", false},
      {"", "CONNECTED_PINS", false},
      {"", "INTERNAL_INFO", false},
      {"a timing requirement on a pin keeps the pin's name", "\t|q1 :\tTPD = 20.0ns;\n", true},
      {"a probe moves to the register's name and keeps its suffix", "\t|count2.q :\tPROBE = watch;\n", true},
      {"a logic option on a pin's register moves to the pin", "\t|q0 :\tSLOW_SLEW_RATE = ON;\n", true},
      {"assignments to nodes of no cell of the chip are dropped", "elsewhere", false},
      {"the default style's section gets the product-term settings",
       "DEFINE_LOGIC_SYNTHESIS_STYLE NORMAL.RIDGE\nBEGIN\n\tPARALLEL_EXPANDERS = ON;\n\tXOR_SYNTHESIS = OFF;\nEND;\n", true},
      {"another style keeps its own",
       "DEFINE_LOGIC_SYNTHESIS_STYLE FAST.RIDGE\nBEGIN\n\tXOR_SYNTHESIS = ON;\n\tPARALLEL_EXPANDERS = OFF;\nEND;\n", true},
      {"assignments are not ignored", "\tIGNORE_LC_ASSIGNMENTS = OFF;\n\tIGNORE_PIN_ASSIGNMENTS = OFF;\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(aco.find(c.text) != std::string::npos, c.present) << c.what << ": " << c.text << "\n" << aco;
  // It loads without a message.
  acf_parse_text(hrw_get_compiler_hnode_id(), 2, "counter.aco", aco);
  EXPECT_EQ(acf_sem_report_count(), reports) << acf_sem_last_report().text;
}

// A write that fails (the file grows past the process's file-size limit)
// is a fatal error naming the file, and the truncated file is removed.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

bool reported(const std::string& text) {
  for (const eh_msg_log_entry* e = eh_get_msg_log(); e != nullptr; e = e->next)
    if (e->text != nullptr && std::strstr(e->text, text.c_str()) != nullptr) return true;
  return false;
}

TEST_F(PlacedCounter, AFailedWriteLeavesNoTruncatedOutput) {
  const std::string report_path = dir_.file("counter.R01");
  {
    FullDisk full(2000);
    Fit_Report(qls_fit::ChipBuilder::result(true), part_, report_path.c_str());
  }
  EXPECT_FALSE(std::filesystem::exists(report_path));
  EXPECT_TRUE(reported(report_path)) << "a fatal error names the report";
  EXPECT_EQ(cmp_stop_compile, 1) << "and ends the compile";
  cmp_stop_compile = 0;
  {
    FullDisk full(400);
    fit_create_tdf_output(part_);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.file("counter.tdo")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("counter.aco"))) << "no assignment output for a failed text design output";
  EXPECT_EQ(fit_test::temporary_bodies(dir_.path()), 0) << "the temporary body is removed";
  EXPECT_EQ(cmp_stop_compile, 1);
  cmp_stop_compile = 0;
}

// A clock whose every reading is a heartbeat later than the last, and which
// asks for a stop at the reading `stop_at` (0: never); it counts readings.
struct StepClock {
  static inline int readings = 0, stop_at = 0;
  static inline std::uint32_t now = 0;
  static std::uint32_t read() {
    now += 1000;
    if (++readings == stop_at) cmp_stop_compile = 1;
    return now;
  }
};

class StoppedCounter : public PlacedCounter {
 protected:
  void SetUp() override {
    PlacedCounter::SetUp();
    cmp_set_time_sources(StepClock::read, nullptr);
    cmp_stop_compile = 0;
    cmp_ok_to_throw = 1;
  }
  void TearDown() override {
    cmp_stop_compile = cmp_ok_to_throw = 0;
    cmp_set_time_sources(nullptr, nullptr);
    PlacedCounter::TearDown();
  }
  // Runs the step to its end; the clock readings it takes.
  template <class Step>
  int readings_of(Step step) {
    StepClock::readings = StepClock::stop_at = 0;
    EXPECT_TRUE(eh_run_under_catch_point(step));
    return StepClock::readings;
  }
  // Runs the step with a stop at reading n; false when it stopped.  The
  // fitter's clean-up follows, as after any stopped compile, and the model
  // is built and placed again.
  template <class Step>
  bool stopped_at(int n, Step step) {
    StepClock::readings = 0;
    StepClock::stop_at = n;
    const bool completed = eh_run_under_catch_point(step);
    cmp_stop_compile = 0;
    Fit_Clean_Up();
    chip_.build();
    place_all();
    return !completed;
  }
};

TEST_F(StoppedCounter, AStopLeavesNoPartOfAReport) {
  const std::string path = dir_.file("counter.R01");
  const auto step = [&] { Fit_Report(qls_fit::ChipBuilder::result(true), part_, path.c_str()); };
  const int all = readings_of(step);
  ASSERT_GT(all, 4);
  std::filesystem::remove(path);
  for (int n : {2, all / 2, all - 1}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(stopped_at(n, step));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(rptfp, nullptr);
  }
}

TEST_F(StoppedCounter, AStopLeavesNoPartOfATextDesignOutput) {
  const std::string report = dir_.file("counter.R01");
  ASSERT_TRUE(eh_run_under_catch_point([&] { Fit_Report(qls_fit::ChipBuilder::result(true), part_, report.c_str()); }));
  const auto step = [&] { fit_create_tdf_output(part_); };
  const int all = readings_of(step);
  ASSERT_GT(all, 4);
  std::filesystem::remove(dir_.file("counter.tdo"));
  std::filesystem::remove(dir_.file("counter.aco"));
  for (int n : {2, all / 2}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(stopped_at(n, step));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("counter.tdo")));
    EXPECT_EQ(fit_test::temporary_bodies(dir_.path()), 0);
    EXPECT_EQ(fit_write_tdo, 0);
    EXPECT_TRUE(std::filesystem::exists(report)) << "the chip's report is not the text design output's to remove";
  }
}

}  // namespace
