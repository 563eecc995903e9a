// Compilations: the compiler tree replaces the user tree after a successful
// compilation only, and CNF numbers are reused while nothing changes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_load.h"
#include "support/qls_testutil.h"

namespace {

// Plays whole compilations against a project on disk and checks what each leaves in the user tree,
// in top.hif and in the CNF tables. The fixture makes top.tdf the current project, and compile()
// then walks the compiler tree top down: begin, number and extract the top, add sub, number and
// extract it, end. Runs on the same p build on each other, because a later run looks its numbers
// up among those an earlier one stored. A sub-design can be numbered only once hrw_add_sub_design
// has put it into the compiler tree.
class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qls_test::write_file(dir.file("top.tdf"), "x\n");
    qls_test::write_file(dir.file("sub.tdf"), "x\n");
    ASSERT_EQ(hrw_project_change(dir.file("top.tdf").c_str()), 1);
    p = hdb_current_project();
  }
  // Takes the first project until none is left, so no pointer into the list outlives a release.
  // The parameter-set test also calls this in mid-test.
  void TearDown() override {
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
  }
  // One compilation that finds sub:number below the top design, with a
  // parameter WIDTH=width on the sub-design.
  int compile(int number, const char* width, bool succeed, int* reused_sub = nullptr) {
    // With 0 the numbers of earlier runs stay available; 1 would drop them and each lookup would
    // miss.
    hrw_begin_compile(0);
    hdb_hid top = p->compiler_root->first_ieditor;
    int n = -1;
    // The return value tells whether a number was reused, while n receives the number itself. The
    // top gets 0 in either case.
    const int reused_top = hrw_get_cnf_number(top, nullptr, nullptr, nullptr, 0, nullptr, 0, &n);
    EXPECT_EQ(n, 0);
    hrw_begin_extract(top);
    hrw_location loc{};
    std::strcpy(loc.reserved, "sub");
    loc.net = number;
    loc.hierarchy_node = top;
    EXPECT_EQ(hrw_add_sub_design(&loc), 1);
    // Follows the first child only, so this helper handles one instance per compilation.
    hdb_hid sub = p->compiler_root->first_child->first_ieditor;
    hrw_param_entry param{};
    std::strcpy(param.name, "WIDTH");
    std::strcpy(param.value, width);
    // The lookup gets WIDTH as an entry, before anything is recorded on sub. The hrw_add_parameter
    // call below records the same value, which is what the next run's lookup is compared with.
    const int reused = hrw_get_cnf_number(sub, nullptr, nullptr, &param, 1, nullptr, 0, &n);
    if (reused_sub) *reused_sub = reused;
    hrw_begin_extract(sub);
    hrw_add_parameter(sub, "WIDTH", width);
    hrw_end_extract(sub);
    hrw_end_extract(top);
    hrw_end_compile(succeed ? 1 : 0);
    return reused_top;
  }
  std::string hif() { return qls_test::read_file(dir.file("top.hif")); }
  qls_test::TempDir dir;
  hdb_project* p = nullptr;
};

TEST_F(CompileTest, SuccessfulCompilationReplacesTheUserTreeAndReusesNumbers) {
  int reused_sub = -1;
  EXPECT_EQ(compile(5, "8", true, &reused_sub), 0);
  EXPECT_EQ(reused_sub, 0);
  ASSERT_NE(p->user_root->first_child, nullptr);
  EXPECT_EQ(p->user_root->first_child->node_number, 5);
  EXPECT_NE(hif().find("sub:1:(0,0):(5)"), std::string::npos) << hif();
  // Nothing changed: both numbers are reused.
  EXPECT_EQ(compile(5, "8", true, &reused_sub), 1);
  EXPECT_EQ(reused_sub, 1);
  // A new parameter value gives a new number; the old one stays.
  compile(5, "16", true, &reused_sub);
  EXPECT_EQ(reused_sub, 0);
  // Number 1, given for WIDTH=8, still resolves although the user tree now points at number 2,
  // given for WIDTH=16.
  EXPECT_NE(hdb_cnf_index_to_parm_inst(p, 1), nullptr);
  EXPECT_EQ(p->user_root->first_child->parm_inst->cnf_index, 2);
}

TEST_F(CompileTest, FailedCompilationKeepsTheStoredHierarchy) {
  compile(5, "8", true);
  const std::string stored = hif();
  // The failing compilation found another instance before it stopped.
  compile(6, "8", false);
  EXPECT_EQ(hif(), stored);
  ASSERT_NE(p->user_root->first_child, nullptr);
  EXPECT_EQ(p->user_root->first_child->node_number, 5);
  // Instance 6 must not have been added beside 5 either, so the sibling is checked too.
  EXPECT_EQ(p->user_root->first_child->next_sibling, nullptr);
}

// An instance of sub with WIDTH=8, NAME=abc and the ports clk and q is
// found again by the same set in any case and order; sets that differ
// give a new number.
TEST_F(CompileTest, ParameterSetsAreFoundInAnyCaseAndOrder) {
  using Params = std::vector<std::pair<const char*, const char*>>;
  // The last entry of a repeated name counts: 16 then 8 matches the stored 8, but 8 then 16 does
  // not. An entry with an empty value counts as absent, so EXTRA="" still matches while EXTRA="1"
  // does not.
  struct Case {
    const char* what;
    Params params;
    std::vector<const char*> ports;
    bool found;
  } cases[] = {
      {"the same set", {{"WIDTH", "8"}, {"NAME", "abc"}}, {"clk", "q"}, true},
      {"another case and order", {{"name", "ABC"}, {"width", "8"}}, {"Q", "CLK"}, true},
      {"a parameter without value besides", {{"WIDTH", "8"}, {"EXTRA", ""}, {"NAME", "abc"}}, {"clk", "q"}, true},
      {"a parameter named twice, the matching value last", {{"WIDTH", "16"}, {"WIDTH", "8"}, {"NAME", "abc"}}, {"clk", "q"}, true},
      {"a parameter named twice, the matching value first", {{"WIDTH", "8"}, {"WIDTH", "16"}, {"NAME", "abc"}}, {"clk", "q"}, false},
      {"another value", {{"WIDTH", "16"}, {"NAME", "abc"}}, {"clk", "q"}, false},
      {"a parameter missing", {{"WIDTH", "8"}}, {"clk", "q"}, false},
      {"a parameter more", {{"WIDTH", "8"}, {"NAME", "abc"}, {"EXTRA", "1"}}, {"clk", "q"}, false},
      {"a port missing", {{"WIDTH", "8"}, {"NAME", "abc"}}, {"clk"}, false},
  };
  auto lookup = [](hdb_hid sub, const Params& params, const std::vector<const char*>& ports, int* number) {
    std::vector<hrw_param_entry> p(params.size());
    for (std::size_t k = 0; k < params.size(); ++k) {
      std::strcpy(p[k].name, params[k].first);
      std::strcpy(p[k].value, params[k].second);
    }
    std::vector<hrw_port_entry> q(ports.size());
    for (std::size_t k = 0; k < ports.size(); ++k) std::strcpy(q[k].name, ports[k]);
    return hrw_get_cnf_number(sub, nullptr, nullptr, p.data(), static_cast<int>(p.size()), q.data(),
                              static_cast<int>(q.size()), number);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Numbers stored for one set could otherwise be found by a later one.
    TearDown();  // a fresh project for each set
    SetUp();
    hrw_begin_compile(0);
    hdb_hid top = p->compiler_root->first_ieditor;
    hrw_location loc{};
    std::strcpy(loc.reserved, "sub");
    loc.net = 1;
    loc.hierarchy_node = top;
    ASSERT_EQ(hrw_add_sub_design(&loc), 1);
    hdb_hid sub = p->compiler_root->first_child->first_ieditor;
    int stored = 0;
    // This first lookup hands out the number to be found again, and is also the only call that
    // passes the stored ports.
    lookup(sub, {{"WIDTH", "8"}, {"NAME", "abc"}}, {"clk", "q"}, &stored);
    hrw_begin_extract(sub);
    hrw_add_parameter(sub, "WIDTH", "8");
    hrw_add_parameter(sub, "NAME", "abc");
    int number = 0;
    EXPECT_EQ(lookup(sub, c.params, c.ports, &number), c.found ? 1 : 0);
    EXPECT_EQ(number == stored, c.found);
    hrw_end_compile(0);
  }
}

TEST_F(CompileTest, TotalCompilationForgetsNumbers) {
  compile(5, "8", true);
  // The tables and the old compiler tree are gone as soon as the run begins, before any lookup.
  hrw_begin_compile(1);
  EXPECT_EQ(p->cnf_tables, nullptr);
  EXPECT_EQ(p->compiler_root->first_child, nullptr);
  hrw_end_compile(0);
}

}  // namespace
