// Semantic analysis of whole designs: the symbol table each fixture design
// leaves (ports in order, declarations, instances and their ports, machines
// with their state values, flattened arrays) and its elaborated trees,
// against golden dumps beside the fixtures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <strings.h>

#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"


namespace {

// The statements of the design's SUBDESIGN, as elaboration left them.
const mdl_tree* logic_section() {
  for (const mdl_tree* list = mdl_parse_tree; list != nullptr && list->type == DESIGN_LIST_OP; list = list->right) {
    const mdl_tree* item = list->left;
    if (item != nullptr && item->type == BEHAVIOR_DEF_OP && item->right != nullptr) return item->right->right;
  }
  return nullptr;
}

std::string sem_fixture(const std::string& name) {
  return qls_test::source_dir() + "/src/tdf2cnf/tests/fixtures/" + name;
}

class Designs : public ::testing::Test {
 protected:
  void SetUp() override {
    mdl_test::hierarchy.clear();
  }
  // Analyses a fixture copied into the temporary directory; returns the
  // symbol dump followed by the dump of the elaborated trees.
  std::string analyse_fixture(const std::string& file, int* errors) {
    for (const auto& entry : std::filesystem::directory_iterator(sem_fixture("sem"))) {
      std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    for (const char* shared : {"traffic.tdf", "decoder.tdf"}) {
      std::filesystem::copy_file(sem_fixture(shared), dir.file(shared),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    const std::string design = dir.file(file);
    ge_set_src_path(design.c_str());
    shell.clear();
    std::string dump;
    *errors = mdl_test::analyse(design, [&] {
      dump = mdl_test::dump_symbols() + "logic:\n" + mdl_test::dump_tree(logic_section(), true);
    });
    return dump;
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

std::vector<std::string> bodies(const mdl_test::Shell& shell, msg_type type) {
  std::vector<std::string> out;
  for (const mdl_test::Message& m : shell.messages) {
    if (m.type == type) out.push_back(std::to_string(m.line()) + ": " + m.body());
  }
  return out;
}

TEST_F(Designs, FixtureDesignsLeaveTheirGoldenSymbolTablesAndTrees) {
  // Set QLS_UPDATE_GOLDEN=1 to write the dumps after a deliberate change.
  const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
  struct Case {
    const char* file;
    const char* golden;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"counter.tdf", "sem/counter.syms", {}},
      {"traffic.tdf", "sem/traffic.syms", {"11: Instance hold is not used"}},
      {"decoder.tdf", "sem/decoder.syms", {}},
      {"ports.tdf",
       "sem/ports.syms",
       {"20: Node spare is not used", "8: Input pin m1_0 is not used", "8: Input pin m1_1 is not used",
        "8: Input pin m0_1 is not used", "8: Input pin m0_2 is not used"}},
      {"gens.tdf", "sem/gens.syms", {}},
      {"funcs.tdf", "sem/funcs.syms", {}},
  };
  mdl_test::hierarchy.values["STEP"] = "2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int errors = -1;
    const std::string dump = analyse_fixture(c.file, &errors);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(bodies(shell, MSG_TYPE_ERROR), std::vector<std::string>{});
    EXPECT_EQ(bodies(shell, MSG_TYPE_WARNING), c.warnings);
    if (update) qls_test::write_file(sem_fixture(c.golden), dump);
    EXPECT_EQ(dump, qls_test::read_file(sem_fixture(c.golden)));
  }
}

}  // namespace
