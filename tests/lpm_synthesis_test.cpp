// `quellis -c` on a sum and an equality test with USE_LPM_FOR_OHDL_OPERATORS
// on and no library design in the project: the operators become instances
// of LPM_ADD_SUB and LPM_COMPARE, found installed beside the program, and
// the equations the logic synthesizer calculates for the outputs are
// a[] + b[] and a[] == b[] on every input (the synthesis tests' oracle).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "database/db.h"
#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"
#include "support/qls_testutil.h"

namespace {

using ls_oracle::Evaluator;
using ls_oracle::pair;

constexpr const char* kDesign =
    "SUBDESIGN top\n(\n  a[3..0], b[3..0] : INPUT;\n  s[3..0], eq : OUTPUT;\n)\nBEGIN\n"
    "  s[] = a[] + b[];\n  eq = a[] == b[];\nEND;\n";

// The compile to equation calculation for a Ridge part, the operators from
// the library for the whole project.
constexpr const char* kAcf =
    "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n"
    "LOGIC_OPTIONS\nBEGIN\n\t\"|\" : USE_LPM_FOR_OHDL_OPERATORS = ON;\nEND;\n\n"
    "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n\n"
    "OTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"1,1,0,0,1,1,0,0,0,0,0,0,0,0,1\";\nEND;\n";

std::string name_of(std::int32_t id) {
  const db_node* n = db_rec<db_node>(id);
  char name[1025] = "";
  if (n->symbol != 0 && n->h.symbol_table != 0) db_get_string(name, id, n->symbol);
  return name;
}

std::int32_t pin(int type, const std::string& name) {
  for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;)
    if (name_of(id) == name) return id;
  return 0;
}

class LpmSynthesis : public ls_test::Run {};

TEST_F(LpmSynthesis, TheLibraryOperatorsSynthesizeToTheSumAndTheTest) {
  qls_test::write_file(dir_.file("top.tdf"), kDesign);
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
  qls_test::write_file(dir_.file("top.acf"), kAcf);
  std::string out, err;
  const int status = qls_test::run_command(
      "cd '" + dir_.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c top </dev/null", &out, &err);
  out += err;
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Project compilation was successful: 0 errors, 0 warnings"), std::string::npos) << out;
  const std::string hif = qls_test::read_file(dir_.file("top.hif"));
  EXPECT_NE(hif.find("LPM_ADD_SUB ["), std::string::npos) << hif;
  EXPECT_NE(hif.find("LPM_COMPARE ["), std::string::npos) << hif;
  EXPECT_FALSE(qls_test::file_exists(dir_.file("lpm_add_sub.tdf"))) << "the installed design, not a copy";

  db_end();
  ASSERT_EQ(db_begin(), 1);
  ASSERT_EQ(db_read_database(dir_.file("top.dbf").c_str()), 1);
  ls_test::expect_all_inputs_are_equations();
  std::map<std::string, std::int32_t> in;
  std::vector<std::int32_t> cut;
  for (const char* bus : {"a", "b"})
    for (int i = 0; i < 4; ++i) {
      const std::string name = bus + std::to_string(i);
      in[name] = pin(DBRT_INPUT, name);
      ASSERT_NE(in[name], 0) << name;
      cut.push_back(in[name]);
    }
  auto number = [&](Evaluator& ev, const char* bus) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i)
      if (ev.value(in[bus + std::to_string(i)])) v |= 1u << i;
    return v;
  };
  for (int i = 0; i < 4; ++i) {
    const std::int32_t s = pin(DBRT_OUTPUT, "s" + std::to_string(i));
    ASSERT_NE(s, 0) << i;
    ls_test::expect_equal(cut, "s" + std::to_string(i), [&, s](Evaluator& ev) { return pair(ev, s); },
                          [&, i](Evaluator& ev) { return (((number(ev, "a") + number(ev, "b")) >> i) & 1u) != 0; });
  }
  const std::int32_t eq = pin(DBRT_OUTPUT, "eq");
  ASSERT_NE(eq, 0);
  ls_test::expect_equal(cut, "eq", [&](Evaluator& ev) { return pair(ev, eq); },
                        [&](Evaluator& ev) { return number(ev, "a") == number(ev, "b"); });
}

}  // namespace
