#include <filesystem>
#include <fstream>
#include <sstream>

#include "fitter/tests/fit_rpt_testenv.h"
#include "qls_compile_shell.h"
#include "qls_ohdl.h"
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

TEST_F(CounterOutputs, Scratch) {
  qls_fit::ChipBuilder chip(part_);
  chip.build();
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    char n1[1025] = "", n3[1025] = "";
    db_get_rdf_hpath(n1, r, 1);
    if (db_rec<db_rdf>(r)->reg_id) db_get_rdf_hpath(n3, r, 3);
    std::printf("RDF %d bits %x pin '%s' reg '%s'\n", r, db_rec<db_rdf>(r)->rdf_bits, n1, n3);
  }
  chip.place(pin_named("clk"), 33);
  chip.place(pin_named("clrn"), 35);
  chip.place(pin_named("ena"), 36);
  chip.place(pin_named("q0"), 1);
  chip.place(pin_named("q1"), 2);
  chip.place(pin_named("q2"), 3);
  chip.place(pin_named("q3"), 4);
  Fit_Report(qls_fit::ChipBuilder::result(true), part_, "counter.R01");
  std::printf("%s", qls_test::read_file(dir_.file("counter.R01")).c_str());
  for (const auto& m : fit_test::messages()) std::printf("MSG %08x %s\n", m.id, m.text.c_str());
  fit_create_tdf_output(part_);
  const std::string out = compile_text_design("tdo", qls_test::read_file(dir_.file("counter.tdo")));
  std::printf("OUT %s\n", out.c_str());
  db_end();
  ASSERT_EQ(db_begin(), 1);
  qls_cnf::Design source, output;
  std::string error;
  ASSERT_TRUE(source.read_cnf(dir_.file("counter.cnf"), &error)) << error;
  ASSERT_TRUE(output.read_cnf(dir_.file("tdo/counter.cnf"), &error)) << error;
  for (auto& t : source.outputs()) std::printf("OUT1 %s\n", t.c_str());
  for (auto& t : output.outputs()) std::printf("OUT2 %s\n", t.c_str());
  std::printf("CMP %s\n", qls_cnf::compare(source, output).c_str());
}

}  // namespace
