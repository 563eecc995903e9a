// Register packing: the cost of a pair, the matrix a pass builds, the
// candidates that stay local, the common look-up-table input order, the
// product-term needs after the fitter's allocation and the user's pairs.

#include <memory>

#include "genlib/ge_devname.h"
#include "mpp_testenv.h"

namespace {

// Fixture with a small hand-filled family description in place of a real device, so that the
// expected costs can be worked out from 8 cells, 8 expanders and 36 inputs. Its helpers create a
// database record and the matching cell together.
class MppPack : public mpp_test::Env {
 public:
  MppPack() : Env(ls_test::kBasalt) {}
  void SetUp() override {
    Env::SetUp();
    family_.hdr.flags = 0x01080100;  // Basalt
    family_.hdr.MaxMC = 8;
    family_.hdr.MaxExp = 8;
    family_.hdr.MaxLABIn = 36;
  }
  void TearDown() override {
    // The global points at a member of this fixture, so it is cleared before the fixture goes
    // away.
    mpp_auto_ddf = nullptr;
    mpp_pterms_per_cell = 0;
    Env::TearDown();
  }
  void start(int cells) {
    start_cells(cells);
    mpp_auto_ddf = &family_;
    mpp_pterms_per_cell = 5;
    // Initialisation comes last, once the cell table, the family and the 5 product terms per cell
    // are in place. Tests add their cells after it.
    mpp_regpk_init(0);
  }
  int cell(const char* name, std::uint32_t bits) {
    const int c = add_cell(rdf(name, bits));
    // A new cell counts as one logic cell. Packing later sets the register's count to 0, so that a
    // pair is not counted twice.
    mpp_cell[c]->mcells = 1;
    names_.push_back(std::make_unique<std::string>(name));
    mpp_cell[c]->hier = names_.back()->data();
    return c;
  }
  int reg(const char* name) { return cell(name, RDFMC | 0x100); }
  int comb(const char* name) { return cell(name, RDFMC | RDFCOM); }
  std::int32_t rdf_of(int c) { return mpp_cell[c]->rdf_id; }
  ddf family_{};
  std::vector<std::unique_ptr<std::string>> names_;
};

TEST_F(MppPack, TheMetricWeighsNewInputsAndExpandersAgainstWhatTheLabHasLeft) {
  start(0);
  const struct {
    int inputs, over, saved, exps, exps_over, exps_saved, metric;
  } cases[] = {
      {10, 13, 4, 2, 3, 1, 200 + 100 * 13 / 26 - 4 + 100 * 3 / 6 - 1},  // 245
      {36, 5, 0, 8, 2, 0, 200 + 500 + 200},                              // d1 and d2 0: raised to 1
      {40, -3, 2, 9, -1, 0, 200 - 300 - 2 - 100},                        // negative: truncates toward zero
      {30, 7, 9, 0, 0, 0, 200 + 100 * 7 / 6 - 9},
  };
  for (const auto& c : cases) {
    mpp_packing_cost cost{};
    cost.inputs = c.inputs;
    cost.inputs_over_local = c.over;
    cost.inputs_saved = c.saved;
    cost.exps = c.exps;
    cost.exps_over_local = c.exps_over;
    cost.exps_saved = c.exps_saved;
    EXPECT_EQ(mpp_calculate_packing_metric(&cost), c.metric) << c.inputs << " " << c.exps;
  }
}

TEST_F(MppPack, ThreeRegistersAgainstFiveCellsMakeAFiveByFiveMatrixWithPaddingRowsLeftAlone) {
  start(8);
  std::vector<int> regs, combs;
  for (const char* n : {"r1", "r2", "r3"}) regs.push_back(reg(n));
  for (const char* n : {"c1", "c2", "c3", "c4", "c5"}) combs.push_back(comb(n));
  for (int r : regs) mpp_cell[r]->local_mark |= MPP_LOCAL;
  mpp_cell[combs[4]]->pterm_types_used = 6;  // too many product terms beside any register
  // The two lists borrow the vectors' storage, so the vectors must not grow or go away while the
  // lists are in use.
  mpp_cell_list registers{3, 3, regs.data()}, combinational{5, 5, combs.data()};
  // The matrix is indexed from 1, so a five by five matrix needs six rows of six. Row 0 is not
  // checked, but column 0 of the padding rows is.
  std::vector<std::vector<int>> rows(6, std::vector<int>(6, 0));
  std::vector<int*> table;
  for (auto& r : rows) table.push_back(r.data());
  ASSERT_EQ(mpp_regpk_calculate_cost(5, table.data(), &registers, &combinational, 0), 1);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) EXPECT_LT(rows[i][j], 9999) << i << "," << j;
    // The three levels are ordered: an allowed pair is below 9999, padding is 9999 and a forbidden
    // pair is 10000. Three registers leave two of the five cells to the padding rows, so c5 can go
    // there for less than beside a register.
    EXPECT_EQ(rows[i][5], 10000) << "a forbidden pair in a row with allowed ones";
  }
  for (int i = 4; i <= 5; ++i)
    for (int j = 0; j <= 5; ++j) EXPECT_EQ(rows[i][j], 9999) << i << "," << j;
  std::vector<int> reg_m(6, 0), comb_m(6, 0);
  mpp_bpt_match_weighted_pairs(5, table.data(), reg_m.data(), comb_m.data());
  // The result arrays start at 0, which is no valid column, so a value of 1 or more shows that the
  // row was given a partner.
  for (int i = 1; i <= 5; ++i) EXPECT_GE(reg_m[i], 1) << "every row is matched, the padding rows too";
}

TEST_F(MppPack, OfTwoOverlappingLocalGroupsTheSmallerStaysLocalUnlessBothCarryOneLab) {
  for (bool same_lab : {false, true}) {
    start(8);
    const int small = comb("s"), big = comb("b"), shared = comb("x"), other = comb("y");
    connect(shared, {small, big});
    connect(other, {big});
    mpp_int_node* initial = nullptr;
    for (int c : {small, big}) {
      mpp_cell[c]->local_mark |= MPP_LOCAL;
      mpp_cell_size_list& g = mpp_cell[c]->local_cells;
      std::vector<int> members = c == small ? std::vector<int>{small, shared} : std::vector<int>{big, shared, other};
      // The groups are s, x and b, x, y, so they overlap in x and have sizes 2 and 3. The item
      // array comes from the MPP pool and has room for 4, enough for the larger group.
      g = {0, 0, 0, 0, mpp_alloc_of<int>(MPP_POOL_MPPID, 4)};
      for (int m : members) g.items[g.count++] = m;
      g.mcells = g.count;
      mpp_place_int(&initial, c);
    }
    if (same_lab)
      for (int c : {small, big, shared, other}) {
        mpp_assign_list& a = mpp_cell[c]->assign;
        a.count = 1;
        a.types[0] = MPP_ASG_LAB;
        a.lab_row_col[0] = 3;
      }
    mpp_int_node *local = nullptr, *global = nullptr;
    mpp_make_local_glob_lists(initial, &local, &global);
    EXPECT_TRUE(mpp_in_list(local, small));
    EXPECT_EQ(mpp_in_list(local, big) != 0, same_lab);
    // A candidate that loses its local place must turn up on the global list and not simply
    // disappear.
    EXPECT_EQ(mpp_in_list(global, big) != 0, !same_lab);
    mpp_free_int_list(&initial);
    mpp_free_int_list(&local);
    mpp_free_int_list(&global);
    // The next pass calls start again, so the lists and the model of this pass are released first.
    free_model();
  }
}

TEST_F(MppPack, TheRegistersDataInputTakesPositionThreeAndTheCellsInputsFillTheRest) {
  start(0);
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFPIN | RDFINP);
  const std::int32_t c = rdf("c", RDFPIN | RDFINP), d = rdf("d", RDFPIN | RDFINP);
  const std::int32_t r = rdf("r", RDFMC | 0x100), x = rdf("x", RDFMC | RDFCOM);
  // Slot 0 is the register's data input and slot 5 its clock enable. Here they read d and a, which
  // makes the two signals easy to follow into their positions.
  R(r)->input_eqs[0] = eq({{d}});
  R(r)->input_eqs[5] = eq({{a}});
  const std::int32_t reg_inputs[4] = {a, d, 0, 0}, comb_inputs[4] = {b, c, 0, 0};
  std::copy(reg_inputs, reg_inputs + 4, R(r)->lut_inputs);
  std::copy(comb_inputs, comb_inputs + 4, R(x)->lut_inputs);
  // The nines match no expected entry, so a position that the call fails to write would show up.
  std::int32_t order[4] = {9, 9, 9, 9};
  // With a last argument of 0 the order holds just the cell's own inputs: b and c move to
  // positions 1 and 2, and positions 0 and 3 stay 0 for the register. With 1 the cell's record
  // receives the full list a, b, c, d.
  mpp_regpk_rearrange_lut_inputs(x, r, order, 0);
  EXPECT_EQ(std::vector<std::int32_t>(order, order + 4), (std::vector<std::int32_t>{0, b, c, 0}));
  mpp_regpk_rearrange_lut_inputs(x, r, order, 1);
  EXPECT_EQ(std::vector<std::int32_t>(R(x)->lut_inputs, R(x)->lut_inputs + 4), (std::vector<std::int32_t>{a, b, c, d}));
  // A cell reading the register's data signal shares position 3; a clock
  // enable equal to the data puts it on position 0 as well.
  const std::int32_t y = rdf("y", RDFMC | RDFCOM);
  const std::int32_t shared[4] = {d, b, 0, 0};
  std::copy(shared, shared + 4, R(y)->lut_inputs);
  R(r)->input_eqs[5] = eq({{d}});
  const std::int32_t enabled_by_data[4] = {d, 0, 0, 0};
  std::copy(enabled_by_data, enabled_by_data + 4, R(r)->lut_inputs);
  mpp_regpk_rearrange_lut_inputs(y, r, order, 1);
  // d takes position 3 as the data and position 0 as the enable, b keeps position 1, and position
  // 2 stays empty.
  EXPECT_EQ(std::vector<std::int32_t>(R(y)->lut_inputs, R(y)->lut_inputs + 4), (std::vector<std::int32_t>{d, b, 0, d}));
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

TEST_F(MppPack, AfterTheFittersAllocationBothRecordsOfAPairHoldTheSameNeed) {
  start(0);
  const std::int32_t p = part("BS1064J44", "chip1");
  const std::int32_t a = rdf("a", RDFPIN | RDFINP);
  const std::int32_t r = rdf("r", RDFMC | 0x100), x = rdf("x", RDFMC | RDFCOM);
  for (std::int32_t id : {r, x}) R(id)->part = p;
  R(x)->input_eqs[0] = eq({{a}});
  R(x)->pterm_types[0] = 4;
  R(x)->pterm_types[3] = 5;
  // The link is set on both records, because the update may start from either one and must find
  // the other.
  R(r)->packed_dual = x;
  R(x)->packed_dual = r;
  R(x)->mode_bits |= DB_RDF_PACKED_LOCAL;  // visited from the combinational side
  mpp_update_packed_pt_types(p);
  // With a single product term in x the pair needs 5 - 2 = 3, and both records must show it. With
  // the two terms set below, the need rises to 5, the full number of product terms per cell.
  EXPECT_EQ(R(r)->pterms_required, 5 - 2);
  EXPECT_EQ(R(x)->pterms_required, 5 - 2);
  R(x)->input_eqs[0] = eq({{a}, {-a}});  // two product terms: the whole cell
  mpp_update_packed_pterms_reqr(r, x);
  EXPECT_EQ(R(r)->pterms_required, 5);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

}  // namespace

namespace {

// Extends the packing fixture with the description of a real device, because user assignments are
// tied to actual locations.
class MppUserPairs : public MppPack {
 public:
  void SetUp() override {
    MppPack::SetUp();
    ge_open_ddf(&device_, "BS1064J44");
  }
  void TearDown() override {
    ge_close_ddf(&device_);
    MppPack::TearDown();
  }
  // The first `count` logic-cell locations of the device.
  std::vector<int> cell_locations(int count) {
    std::vector<int> found;
    // The last index is VPNum itself, so the walk includes it. Bit 0x10 of the mask marks a
    // logic-cell location. The result can be shorter than asked for, which is why the caller
    // checks its size.
    for (int v = 0; v <= device_.hdr.VPNum && static_cast<int>(found.size()) < count; ++v)
      if (device_.vp[v].mask & 0x10) found.push_back(v);
    return found;
  }
  ddf device_{};
};

TEST_F(MppUserPairs, ARegisterAndACellOnOneLocationPackAndAnyOtherCrowdIsTheUsersError) {
  start(12);
  // start points the global at the small hand-filled family, so the real device has to be put in
  // afterwards.
  mpp_auto_ddf = &device_;
  start_chips(12, 1);
  mpp_chip_of(1)->device = &device_;
  // One entry more than VPNum, since locations are numbered from 0 through VPNum. The zeroed
  // memory makes every location start with an empty list.
  mpp_chip_of(1)->vpin_cells = mpp_calloc_of<mpp_int_node*>(device_.hdr.VPNum + 1);
  const std::vector<int> v = cell_locations(4);
  ASSERT_EQ(v.size(), 4u);
  const int r = reg("r"), c = comb("c"), c2 = comb("c2"), c3 = comb("c3"), r2 = reg("r2"), r3 = reg("r3");
  const int x1 = comb("x1"), x2 = comb("x2"), x3 = comb("x3");
  // One good pair, with the cell listed before the register, and three crowds: two combinational
  // cells, three cells, and two registers.
  const std::vector<std::vector<int>> at = {{c, r}, {c2, c3}, {x1, x2, x3}, {r2, r3}};
  for (std::size_t k = 0; k < at.size(); ++k)
    for (int cell : at[k]) mpp_add_item_to_list(&mpp_chip_of(1)->vpin_cells[v[k]], cell);
  mpp_pack_user_assigned_regs(0);
  EXPECT_EQ(mpp_cell[r]->packed_cell, c);
  EXPECT_EQ(mpp_cell[c]->packed_cell, r);
  EXPECT_EQ(R(rdf_of(r))->packed_dual, rdf_of(c));
  EXPECT_EQ(R(rdf_of(c))->packed_dual, rdf_of(r));
  EXPECT_EQ(mpp_cell[r]->mcells, 0) << "the pair counts as one logic cell";
  EXPECT_NE(mpp_cell[r]->clique, nullptr);
  EXPECT_EQ(mpp_cell[r]->clique, mpp_cell[c]->clique);
  for (int cell : {c2, c3, x1, x2, x3, r2, r3}) EXPECT_EQ(mpp_cell[cell]->packed_cell, -1) << cell;
  // The crowds draw different messages: c2 and c3 draw both kinds, the three x cells just the
  // location message, and the two registers just the pair message. That makes two of each, and the
  // location messages follow the order of the locations.
  const std::vector<std::string> crowded = mpp_test::texts(MPP_E_PACK_LOCATION);
  ASSERT_EQ(crowded.size(), 2u) << "two combinational cells, and three cells";
  EXPECT_NE(crowded[0].find(ge_lc_assign_string_of_vpin(&device_, v[1])), std::string::npos) << crowded[0];
  EXPECT_NE(crowded[1].find(ge_lc_assign_string_of_vpin(&device_, v[2])), std::string::npos) << crowded[1];
  EXPECT_EQ(mpp_test::texts(MPP_E_PACK_NOT_PAIR).size(), 2u) << "two combinational cells, and two registers";
  // The table is gone once packing is done, so nothing after this call may look cells up by
  // location through it.
  EXPECT_EQ(mpp_chip_of(1)->vpin_cells, nullptr);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

}  // namespace
