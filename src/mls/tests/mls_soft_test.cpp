// Soft look-up tables: inner nodes converted into soft modules by fan-out
// and by support width, and small soft modules absorbed back into their
// readers within the readers' input limits.

#include "mls_testenv.h"

namespace {

// Networks here are built by hand: a node's terms say what it reads, and its support table says
// what its cell takes as inputs. Nothing in the fixture derives one from the other, so a test must
// keep them consistent itself.
class Soft : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
  }
  // Builds a node whose inputs are all read uninverted. The support table is filled separately, in
  // the order given, and may be left empty for a gate that stays inside its reader's cell.
  static mls_node* node(std::int32_t type, std::int32_t op, std::uint32_t flags, std::initializer_list<mls_node*> in,
                        std::initializer_list<mls_node*> support) {
    std::vector<mls_term> terms;
    for (mls_node* n : in) terms.push_back({0, n});
    mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    n->db_type = type;
    n->op = op;
    // Added to the flags that creation left, not assigned over them.
    n->flags |= flags;
    for (mls_node* s : support) mls_add_node_to_support(s, &n->support);
    return n;
  }
  // Pins are fixed, as primitive marking leaves them.
  static mls_node* input() { return node(DBRT_INPUT, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_FIXED, {}, {}); }
  static mls_node* output(mls_node* from, std::initializer_list<mls_node*> support) {
    return node(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_SOFT | MLS_NF_PIN, {from}, support);
  }
  // Copies the table in its stored order, so comparing the result checks the order of the members
  // as well as the set.
  static std::vector<mls_node*> support_of(const mls_node* m) {
    return {m->support.nodes, m->support.nodes + m->support.count};
  }
};

TEST_F(Soft, ANarrowModuleWithoutSharedNodesKeepsItsSupport) {
  mls_node* a = input();
  mls_node* b = input();
  mls_node* c = input();
  mls_node* inner = node(DBRT_WIRE, MLS_OP_OR, 0, {a, b}, {a, b});
  // Three inputs, and inner has a single reader, so neither width nor fan-out calls for a
  // conversion.
  mls_node* m = node(DBRT_WIRE, MLS_OP_AND, MLS_NF_SOFT, {inner, c}, {a, b, c});
  output(m, {m});
  mls_convert_all_fanout_to_luts();
  EXPECT_EQ(support_of(m), (std::vector<mls_node*>{a, b, c}));
  EXPECT_FALSE(mls_is_module(inner));
}

TEST_F(Soft, ANodeReadOnTwoPathsBecomesASoftTable) {
  mls_node* a = input();
  mls_node* b = input();
  mls_node* c = input();
  mls_node* d = input();
  // Read by both left and right, which meet again in m. As a table of its own it replaces c and d
  // in m's support, taking it from four members to three.
  mls_node* shared = node(DBRT_WIRE, MLS_OP_XOR, 0, {c, d}, {c, d});
  mls_node* left = node(DBRT_WIRE, MLS_OP_AND, 0, {shared, a}, {c, d, a});
  mls_node* right = node(DBRT_WIRE, MLS_OP_AND, 0, {shared, b}, {c, d, b});
  mls_node* m = node(DBRT_WIRE, MLS_OP_OR, MLS_NF_SOFT, {left, right}, {a, b, c, d});
  output(m, {m});
  mls_convert_all_fanout_to_luts();
  EXPECT_TRUE(mls_is_module(shared));
  EXPECT_NE(shared->flags & MLS_NF_FIT_MARK, 0u);
  EXPECT_FALSE(mls_is_module(left));  // on the reconverging paths
  EXPECT_FALSE(mls_is_module(right));
  EXPECT_EQ(support_of(m), (std::vector<mls_node*>{shared, a, b}));
}

TEST_F(Soft, AFiveInputModuleGivesUpOneSmallInnerNode) {
  mls_node* in[5];
  for (mls_node*& n : in) n = input();
  // Turning small into a table replaces two of m's five inputs with one: 5 - 2 + 1 = 4. Since that
  // is enough, wide stays an inner node.
  mls_node* small = node(DBRT_WIRE, MLS_OP_OR, 0, {in[0], in[1]}, {in[0], in[1]});
  mls_node* wide = node(DBRT_WIRE, MLS_OP_AND, 0, {in[2], in[3], in[4]}, {in[2], in[3], in[4]});
  mls_node* m = node(DBRT_WIRE, MLS_OP_AND, MLS_NF_SOFT, {small, wide}, {in[0], in[1], in[2], in[3], in[4]});
  output(m, {m});
  mls_convert_all_fanout_to_luts();
  EXPECT_TRUE(mls_is_module(small));
  EXPECT_FALSE(mls_is_module(wide));
  EXPECT_EQ(support_of(m), (std::vector<mls_node*>{small, in[2], in[3], in[4]}));
}

TEST_F(Soft, SoftTablesAreAbsorbedWithinTheReadersInputLimit) {
  struct Case {
    const char* what;
    int table_inputs;
    std::uint32_t reader_flags;
    bool absorbed;
  } cases[] = {
      {"pin reading a one-input table", 1, 0, true},
      {"pin reading a two-input table", 2, 0, false},
      {"carry reading a one-input table", 1, MLS_NF_CARRY, false},
  };
  for (const Case& c : cases) {
    mls_node* a = input();
    mls_node* b = input();
    // MLS_NF_FIT_MARK is the mark that conversion leaves on a new soft table, so these tables
    // enter the pass as converted ones.
    mls_node* table = c.table_inputs == 1 ? node(DBRT_WIRE, MLS_OP_BUFFER, MLS_NF_SOFT | MLS_NF_FIT_MARK, {a}, {a})
                                          : node(DBRT_WIRE, MLS_OP_AND, MLS_NF_SOFT | MLS_NF_FIT_MARK, {a, b}, {a, b});
    mls_node* reader = output(table, {table});
    reader->flags |= c.reader_flags;
    mls_remove_all_trivial_luts();
    // Guards the read of nodes[0] below. It also catches a two-input table taken into the pin by
    // mistake, which would leave two members.
    ASSERT_EQ(reader->support.count, 1) << c.what;
    EXPECT_EQ(reader->support.nodes[0] == a, c.absorbed) << c.what;
    mls_clean_up();
    mls_reset_run_state();
  }
}

TEST_F(Soft, ALogicModuleAbsorbsUpToFourInputs) {
  mls_node* in[5];
  for (mls_node*& n : in) n = input();
  mls_node* t1 = node(DBRT_WIRE, MLS_OP_AND, MLS_NF_SOFT | MLS_NF_FIT_MARK, {in[0], in[1]}, {in[0], in[1]});
  mls_node* t2 = node(DBRT_WIRE, MLS_OP_AND, MLS_NF_SOFT | MLS_NF_FIT_MARK, {in[2], in[3], in[4]}, {in[2], in[3], in[4]});
  // The order of absorption shows in the result: taking t2 first would give 2 - 1 + 3 = 4 inputs
  // and leave no room for t1.
  mls_node* m = node(DBRT_WIRE, MLS_OP_OR, MLS_NF_SOFT, {t1, t2}, {t1, t2});
  output(m, {m});
  mls_remove_all_trivial_luts();
  // Taking t1 gives three inputs; t2 would then make five.  The absorbed
  // members follow the ones kept.
  EXPECT_EQ(support_of(m), (std::vector<mls_node*>{t2, in[0], in[1]}));
}

// A register's table keeps a position for a clock enable held at 0 and one
// for a load without a data node, and gives the enable and the load data a
// position each even when one signal is both: a soft table is absorbed only
// while the inputs still fit the positions left, so that the cell's table
// can be filled afterwards.
TEST_F(Soft, ARegisterAbsorbsNoMoreThanItsFreePositions) {
  struct Case {
    const char* what;
    bool enable_held_low, load_without_data, enable_is_load_data;
    bool absorbed;
  } const cases[] = {
      {"plain register", false, false, false, true},
      {"clock enable held at 0", true, false, false, true},
      {"clock enable held at 0 and a load without data", true, true, false, false},
      {"one signal both the clock enable and the load data", false, false, true, false},
  };
  for (const Case& k : cases) {
    mls_node* a = input();
    mls_node* b = input();
    mls_node* c = input();
    // Absorbing this table turns the register's inputs {table, c} into {a, b, c}. With four
    // positions, one reserved position still fits (3 + 1), but two do not (3 + 2), which is what
    // the last two cases reserve.
    mls_node* table = node(DBRT_WIRE, MLS_OP_AND, MLS_NF_SOFT | MLS_NF_FIT_MARK, {a, b}, {a, b});
    mls_node* data = node(DBRT_WIRE, MLS_OP_OR, 0, {table, c}, {});
    mls_node* reg = node(DBRT_DFFE, MLS_OP_NONE, MLS_NF_HARD, {data}, {table, c});
    // The node was created with its data term alone, so the control slots must exist before the
    // assignments below.
    mls_realloc_node(reg, nullptr, MLS_REGISTER_SLOTS);
    reg->terms[MLS_IN1] = {0, data};
    // A term without a node is a constant, and the invert flag makes it 0, as for the clock enable
    // held at 0 below.
    reg->terms[MLS_IN2] = {MLS_TF_INVERT, nullptr};
    reg->terms[MLS_CLK] = {0, input()};
    if (k.enable_held_low) reg->terms[MLS_CLKEN] = {MLS_TF_INVERT, nullptr};
    // MLS_ADATA stays without a node, which is what makes this a load without data.
    if (k.load_without_data) reg->terms[MLS_ALOAD] = {0, input()};
    if (k.enable_is_load_data) {
      mls_node* e = input();
      reg->terms[MLS_CLKEN] = {0, e};
      reg->terms[MLS_ADATA] = {0, e};
      reg->terms[MLS_ALOAD] = {0, input()};
    }
    reg->is_register = 1;
    output(reg, {reg});
    mls_remove_all_trivial_luts();
    EXPECT_EQ(mls_node_is_in_support(a, &reg->support) != 0, k.absorbed) << k.what;
    // Checked together with the line above: absorption must bring in the table's inputs and also
    // drop the table itself.
    EXPECT_EQ(mls_node_is_in_support(table, &reg->support) == 0, k.absorbed) << k.what;
    mls_lut_input_table positions;
    // Must succeed for refused cases too: there table and c plus two reserved positions fill
    // exactly four.
    EXPECT_TRUE(mls_fill_lut_input_table(reg, positions)) << k.what;
    mls_clean_up();
    mls_reset_run_state();
  }
}

}  // namespace
