// The rewrites that follow the user's settings: buffer cells for clocks,
// clears and asynchronous loads over their secondary fan-out limit, and the
// product-term order by the weights of <design>.par.

#include <map>
#include <memory>

#include "acf/acf.h"
#include "logsyn/ls_run.h"
#include "nam/nam.h"
#include "mpp_testenv.h"

namespace {

// Fixture that drives the fan-out rewrite on hand-made records. SetUp makes the part and fills the
// ground and vcc globals itself, because the tests call the rewrite directly instead of running a
// whole compile.
class MppFanout : public mpp_test::Env {
 public:
  MppFanout() : Env(ls_test::kBasalt) {}
  void SetUp() override {
    Env::SetUp();
    part("BS1064J44", "chip1");
    mpp_gnd_eq = ls_get_db_id(DBRT_DB_EQUATION, -1);
    mpp_vcc_eq = ls_get_db_id(DBRT_DB_EQUATION, 1);
  }
  void TearDown() override {
    // The limit lives in the project configuration, outside the fixture. It is taken out with null
    // here, so that a limit of 1 or 3 from one test does not reach the next.
    ge_put_prj_cfg("DESIGN_MAX_SECONDARY_FANOUT", nullptr);
    Env::TearDown();
  }
  // An input pin with its pin primitive, as synthesis leaves it.
  std::int32_t pin(const char* name, std::uint32_t extra = 0) {
    const std::int32_t r = rdf(name, RDFPIN | RDFINP | extra);
    const std::int32_t node = db_malloc_record(DBRT_INPUT, sizeof(db_node));
    // Record and pin primitive name one another. The rewrite tests need the record side, and a
    // lookup that starts from a pin needs the way back.
    R(r)->pin_id = node;
    db_rec<db_node>(node)->rdf_id = r;
    return r;
  }
  // `count` registers whose slot holds `literal`.
  std::vector<std::int32_t> loads(int count, int slot, std::int32_t literal) {
    std::vector<std::int32_t> made;
    for (int k = 0; k < count; ++k) {
      const std::int32_t r = rdf(("r" + std::to_string(k)).c_str(), 0x130);
      R(r)->input_eqs[slot] = eq({{literal}});
      made.push_back(r);
    }
    return made;
  }
};

TEST_F(MppFanout, EightClockLoadsUnderLimitThreeGoThreeToTheSignalAndThreeAndTwoToTwoBuffers) {
  const std::int32_t clk = pin("clk", RDFCLK);
  const std::vector<std::int32_t> regs = loads(8, 2, clk);
  ge_put_prj_cfg("DESIGN_MAX_SECONDARY_FANOUT", "3");
  mpp_preprocess_db_secondary_fanout();
  std::vector<std::int32_t> sources;
  // Entry k is the signal that register k's clock now reads. With 8 loads and a limit of 3 the
  // split is 3 + 3 + 2, so entries 3 and 6 are the first loads of the two buffers.
  for (std::int32_t r : regs) sources.push_back(mpp_get_single_input(r, 2));
  const std::int32_t b1 = sources[3], b2 = sources[6];
  EXPECT_EQ(sources, (std::vector<std::int32_t>{clk, clk, clk, b1, b1, b1, b2, b2}));
  ASSERT_NE(b1, clk);
  ASSERT_NE(b2, b1);
  // The source is expected to keep a count of 8, although its direct readers are now three
  // registers and two buffers. A buffer's count is the number of registers moved to it.
  EXPECT_EQ(R(clk)->use_count, 8);
  for (std::int32_t b : {b1, b2}) {
    EXPECT_EQ(mpp_get_single_input(b, 0), clk) << "a buffer passes the signal";
    EXPECT_EQ(R(b)->lut_inputs[3], clk);
    // Input 3 is the top bit of the table index, so entries 8 to 15 are those where it is 1.
    // 0xFF00 sets exactly these, which makes the output equal to input 3.
    EXPECT_EQ(R(b)->lut_mask, 0xFF00);
  }
  EXPECT_EQ(R(b1)->use_count, 3);
  EXPECT_EQ(R(b2)->use_count, 2);
  EXPECT_EQ(mpp_test::texts(MPP_M_FANOUT_BUFFER).size(), 2u);
}

TEST_F(MppFanout, AComplementedClearTakesTheComplementedBufferAndSynchronousSourcesAreNeverBuffered) {
  const std::int32_t clr = pin("clr");
  const std::int32_t syn = rdf("syn", RDFPIN | RDFINP | RDFSYN);
  const std::vector<std::int32_t> clears = loads(2, 3, -clr);
  const std::vector<std::int32_t> clocks = loads(3, 2, syn);
  // Both groups exceed a limit of 1: two clears on clr and three clocks on syn. The first clear
  // may stay on the pin, so the second is the one that has to move.
  ge_put_prj_cfg("DESIGN_MAX_SECONDARY_FANOUT", "1");
  mpp_preprocess_db_secondary_fanout();
  EXPECT_EQ(mpp_get_single_input(clears[0], 3), -clr);
  const std::int32_t buffered = mpp_get_single_input(clears[1], 3);
  // The sign must survive the move: the load reads the buffer's id negated, as it read clr before.
  // Without it the clear would act on the opposite level.
  EXPECT_LT(buffered, 0);
  EXPECT_NE(-buffered, clr);
  for (std::int32_t r : clocks) EXPECT_EQ(mpp_get_single_input(r, 2), syn);
}

TEST_F(MppFanout, TheLimitIsTheSmallerOfTheDesignsAndTheNodesWhereBothAreSet) {
  const std::int32_t s = rdf("s", RDFPIN | RDFINP);
  const std::int32_t syn = rdf("syn", RDFPIN | RDFINP | RDFSYN);
  const struct {
    int design, node, limit;
  } cases[] = {{10, 4, 4}, {3, 4, 3}, {0, 4, 4}, {10, 0, 10}, {0, 0, 0}, {-2, -1, 0}};
  for (const auto& c : cases) {
    R(s)->max_2_fanout = c.node;
    EXPECT_EQ(mpp_secondary_fanout_limit(s, c.design), c.limit) << c.design << " " << c.node;
  }
  R(syn)->max_2_fanout = 4;
  // Taking the smaller of 4 and 10 would give 4. The RDFSYN bit overrides both settings, and the
  // result 0 keeps such a source from being buffered.
  EXPECT_EQ(mpp_secondary_fanout_limit(syn, 10), 0);
}

// The node limit comes from the user's MAX_SECONDARY_FANOUT assignment on
// the node's name, found through the names database: a clock pin with five
// register loads and the limit 2 keeps two loads, and two buffers take two
// and one; an assignment on a name the database does not know is ignored.
class MppFanoutAssigned : public mpp_test::Env {
 public:
  MppFanoutAssigned() : Env(ls_test::kBasalt) {}
};

TEST_F(MppFanoutAssigned, TheNodesAssignmentIsFoundByItsNameAndLimitsItsLoads) {
  compile_project(dir_.path(),
                  "SUBDESIGN top\n(\n  clk, d[4..0] : INPUT;\n  q[4..0] : OUTPUT;\n)\nVARIABLE\n  r[4..0] : DFF;\n"
                  "BEGIN\n  r[].clk = clk;\n  r[].d = d[];\n  q[] = r[];\nEND;\n",
                  "CHIP top\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n"
                  "\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n"
                  "\nOTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"1,1,0,1,1,1,1,1,0,0,0,0,0,0,1\";\nEND;\n");
  mpp_gnd_eq = ls_get_db_id(DBRT_DB_EQUATION, -1);
  mpp_vcc_eq = ls_get_db_id(DBRT_DB_EQUATION, 1);
  for (const auto& [node, value] : {std::pair{"|clk", "2"}, std::pair{"|nosuch", "1"}}) {
    // A fresh, zeroed record on each pass keeps fields of the first assignment out of the second.
    acf_assignment_info option{};
    option.file_types = 16;
    option.section_type = 21;  // WEAVEES_LOGIC_OPTION
    option.node_name = node;
    option.variable = 320;     // MAX_SECONDARY_FANOUT
    option.value = value;
    // Adding must succeed for |nosuch too. An unknown name is not refused here; it is passed over
    // later, when the rewrite looks the names up.
    ASSERT_NE(acf_add_assignment(hrw_get_compiler_hnode_id(), &option), 0) << node;
  }
  std::int32_t clk = 0;
  std::vector<std::int32_t> regs;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    // The d pins can meet the pin and empty-slot conditions as well, so the name decides. The
    // search stops testing names once clk is found.
    if (R(r)->pin_id != 0 && R(r)->input_eqs[0] == 0 && clk == 0) {
      char name[1025] = "";
      if (std::string(db_get_rdf_hpath(name, r, 5)) == "clk") clk = r;
    }
    // The registers (the global clock pin's cell names a register record too).
    if (R(r)->reg_id != 0 && (R(r)->rdf_bits & (RDFSYN | RDFASY))) regs.push_back(r);
  }
  ASSERT_NE(clk, 0);
  ASSERT_EQ(regs.size(), 5u);
  // Every register must read the pin directly before the rewrite, or the counts below would not
  // show what the rewrite did.
  for (std::int32_t r : regs) ASSERT_EQ(mpp_get_single_input(r, 2), clk);
  // The names database the database builder fills in a compile: the pin's
  // name leads to its pin record, whose logic cell is the clock source.
  const nam_db_id names = db_lock_names_database(1);
  ASSERT_EQ(nam_add_name_to_db(names, "|clk", "", 0, R(clk)->pin_id), NAME_OK);
  db_unlock_names_database(0, 1);
  mpp_preprocess_db_secondary_fanout();
  EXPECT_EQ(R(clk)->max_2_fanout, 2);
  std::map<std::int32_t, int> loads;
  // Counting by source makes the check independent of the order in which the database walk found
  // the registers. Five loads under a limit of 2 split as 2 + 2 + 1, hence three sources.
  for (std::int32_t r : regs) ++loads[mpp_get_single_input(r, 2)];
  EXPECT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[clk], 2);
  EXPECT_EQ(mpp_test::texts(MPP_M_FANOUT_BUFFER).size(), 2u);
}

class MppWeights : public mpp_test::Env {
 public:
  void SetUp() override {
    Env::SetUp();
    start_cells(8);
  }
  std::int32_t node(const char* name) {
    const std::int32_t r = rdf(name, RDFPIN | RDFINP);
    const int c = add_cell(r);
    names_.push_back(std::make_unique<std::string>(name));
    // The cell keeps a bare pointer into the string. Holding the strings through unique_ptr keeps
    // that pointer valid when names_ grows; short strings stored directly in the vector could move
    // along with their characters.
    mpp_cell[c]->hier = names_.back()->data();
    return r;
  }
  void weights(const std::string& text) { qls_test::write_file(dir_.file("top.par"), text); }
  // The first factor of each product term of the equation, in order.
  std::vector<std::int32_t> order(std::int32_t e) {
    std::vector<std::int32_t> firsts;
    // The record's count is one more than its number of product terms, so three terms are stored
    // with a count of 4. A term is identified by its first factor alone, so the tests give each
    // term of an equation a different one.
    for (int k = 0; k < db_rec<db_db_equation>(e)->count - 1; ++k) firsts.push_back(mpp_factors(mpp_eq_terms(e)[k])[0]);
    return firsts;
  }
  std::vector<std::unique_ptr<std::string>> names_;
};

TEST_F(MppWeights, HeavierTermsComeFirstAndEqualWeightsKeepTheirOrder) {
  const std::int32_t a = node("a"), b = node("b"), c = node("c"), d = node("d");
  const std::int32_t abc = eq({{a}, {b}, {c}});
  const std::int32_t ties = eq({{d}, {a, c}, {c}, {b}});  // d 0, a+c 5, c 0, b 7
  const std::int32_t single = eq({{a, b}});
  // The text covers the reader's rules: B matches node b, a space or a tab separates name and
  // weight, and a semicolon starts a comment. So c stays at 0, d without a number also weighs 0,
  // and only unknown draws a message.
  weights("; weights of the nodes\na 5\nB\t7 ; the heaviest\n   ;c 100\nunknown 3\nd\n");
  mpp_sort_parallel_expanders();
  EXPECT_EQ(order(abc), (std::vector<std::int32_t>{b, a, c}));
  // The weights are 0, 5, 0 and 7, so b and the term a, c move to the front. d and c tie at 0 and
  // stay in their written order.
  EXPECT_EQ(order(ties), (std::vector<std::int32_t>{b, a, d, c}));
  EXPECT_EQ(order(single), (std::vector<std::int32_t>{a}));
  EXPECT_EQ(mpp_test::texts(MPP_W_UNUSED_ASSIGNMENT).size(), 1u);
  ASSERT_EQ(mpp_test::file_save_queries().size(), 1u);
  EXPECT_EQ(mpp_test::file_save_queries()[0], dir_.file("top.par"));
}

TEST_F(MppWeights, HugeWeightsSaturateAndALongLineIsReadInPieces) {
  const std::int32_t a = node("a"), b = node("b"), c = node("c");
  // The term a, b adds 2147483647 and 2147483000. Wrapped to 32 bits the sum would be -649 and
  // fall behind b; saturated, it stays ahead. c has the lowest possible weight and goes from first
  // to last.
  const std::int32_t e = eq({{c}, {a, b}, {b}});
  // 99...9 is past a long; a + b saturates rather than wrapping negative.
  weights("a 99999999999999999999999\nb 2147483000\nc -99999999999999999999\n" + std::string(3000, 'x') + " 1\n");
  mpp_sort_parallel_expanders();
  EXPECT_EQ(R(a)->temp_id, INT32_MAX);
  EXPECT_EQ(R(c)->temp_id, INT32_MIN);
  EXPECT_EQ(order(e), (std::vector<std::int32_t>{a, b, c}));
  EXPECT_EQ(mpp_test::texts(MPP_W_UNUSED_ASSIGNMENT).size(), 3u) << "the long line reads as three names";
}

TEST_F(MppWeights, WithoutAFileNothingChangesAndACancelledSaveStopsTheCompile) {
  const std::int32_t a = node("a"), b = node("b");
  const std::int32_t e = eq({{a}, {b}});
  mpp_sort_parallel_expanders();
  EXPECT_EQ(order(e), (std::vector<std::int32_t>{a, b}));
  EXPECT_TRUE(mpp_test::messages().empty());
  weights("b 1\n");
  // The answer 0 stands for a cancelled save, which must end in a fatal message.
  mpp_test::file_save_answer() = 0;
  const eh_error_counter old = eh_set_error_counter([](msg_id id) {
    // The top byte of a message id holds its kind letter. An F message leaves through the catch
    // point, and the check for an active one prevents a jump with nowhere to land.
    if (static_cast<char>(id >> 24) == 'F' && eh_catch_point_active()) eh_jump_to_catch_point();
    return id;
  });
  // False means that the call was left by the jump and did not return normally.
  EXPECT_FALSE(eh_run_under_catch_point([] { mpp_sort_parallel_expanders(); }));
  eh_set_error_counter(old);
  EXPECT_EQ(mpp_test::texts(MPP_F_WEIGHTS_NOT_SAVED).size(), 1u);
  // b weighs more than a, so a finished sort would have swapped them. The old order shows that the
  // stop comes before any equation is touched.
  EXPECT_EQ(order(e), (std::vector<std::int32_t>{a, b}));
}

}  // namespace
