// The expander balancer on logic cells built directly: its settings (the
// ratio written "3/4", "3 4" or "3"), the device of a project without one,
// simplification (single-factor expanders dissolved, a factor with its
// complement, terms of hundreds of factors), oscillating product terms, groups of
// expanders used by the same product terms (none for an expander that only
// a term read through reads), the conversion of a cell
// that uses more expanders than a macrocell may, and of cells that exclude
// each other from a LAB where they outnumber the LABs, and the freeing of
// cells simplifying leaves outside every pin's logic.

#include <set>

#include "balancer/ba_internal.h"
#include "genlib/ge_cfg.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_input;

std::vector<msg_id>& reported() {
  static std::vector<msg_id> r;
  return r;
}

int count(msg_id id) { return static_cast<int>(std::count(reported().begin(), reported().end(), id)); }

int opened_macrocells = -1;

class Balance : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    reported().clear();
    ba_register_string_table();
    ba_set_report_observer([](msg_id id) { reported().push_back(id); });
    ba_set_device_hook([](ddf* d) { opened_macrocells = d->hdr.TotalMC; });
    for (int k = 0; k < 8; ++k) in.push_back(make_input());
    ba_eliminate_expanders = 0;
  }
  void TearDown() override {
    ba_set_device_hook(nullptr);
    ba_set_report_observer(nullptr);
    ge_put_cfg("LOGSYN_EXP_MCELL_RATIO", nullptr);
    ba_clean_up(0);
    Run::TearDown();
  }
  static std::int32_t pterm(const std::vector<std::int32_t>& factors) {
    std::int32_t e = ls_test::make_db_equation({factors});
    return db_tail<std::int32_t>(db_rec<db_db_equation>(e))[0];
  }
  static std::vector<std::int32_t> factors(std::int32_t p) {
    return {ba_factors(p), ba_factors(p) + ba_pterm(p)->count - 1};
  }
  // A macrocell whose sum is the given product terms.
  static std::int32_t cell(const std::vector<std::int32_t>& pterms) {
    std::int32_t c = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    std::int32_t e = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 4 * (pterms.size() + 1));
    db_rec<db_db_equation>(e)->count = static_cast<std::int32_t>(pterms.size() + 1);
    std::copy(pterms.begin(), pterms.end(), db_tail<std::int32_t>(db_rec<db_db_equation>(e)));
    ba_rdf(c)->input_eqs[0] = e;
    ba_rdf(c)->rdf_bits = RDFMC;
    return c;
  }
  // Marks the product terms in use, as the run does before converting.
  static void mark() {
    db_clear_all_flags(BA_IN_USE);
    ba_Count_Outputs();
    for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;) ba_pterm(p)->temp_id = 0;
  }
  std::vector<std::int32_t> in;
};

TEST_F(Balance, TheRatioIsReadWithSlashesBlanksOrAlone) {
  struct Case {
    const char* text;
    long a, b;
  };
  for (const Case& c : {Case{"3/4", 3, 4}, Case{"3 4", 3, 4}, Case{"3", 3, 1}, Case{" 5 / 7", 5, 7}}) {
    ge_put_cfg("LOGSYN_EXP_MCELL_RATIO", c.text);
    reported().clear();
    Balancer(0);
    EXPECT_EQ(ba_ratio[0], c.a) << c.text;
    EXPECT_EQ(ba_ratio[1], c.b) << c.text;
    EXPECT_EQ(count(BA_M_INI_SETTING), 1) << c.text;
  }
}

TEST_F(Balance, AProjectWithoutDeviceOpensTheFamilysGenericPart) {
  opened_macrocells = -1;
  Balancer(0);
  EXPECT_EQ(opened_macrocells, 32);  // RG1032
  EXPECT_EQ(count(BA_E_NO_DEVICE), 0);
  EXPECT_EQ(ba_ddf_open, 0);
}

TEST_F(Balance, SimplificationDissolvesAndFlattensProductTerms) {
  std::int32_t a = in[0], b = in[1];
  std::int32_t single = pterm({b});
  std::int32_t uses_single = pterm({a, single});
  std::int32_t with_complement = pterm({a, pterm({-a, b})});
  // Four nested terms of 60 signals each flatten into one of 240 factors
  // (the balancer once refused a term past 199 and ended the compile).
  std::vector<std::int32_t> wide, signals;
  for (int k = 0; k < 4; ++k) {
    std::vector<std::int32_t> f;
    for (int i = 0; i < 60; ++i) f.push_back(make_input());
    signals.insert(signals.end(), f.begin(), f.end());
    wide.push_back(pterm(f));
  }
  std::int32_t nested = pterm(wide);
  cell({uses_single, with_complement, nested});
  mark();
  ba_simplify_pterms();
  ba_Substitute_ID();
  EXPECT_EQ(factors(uses_single), (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(factors(with_complement), (std::vector<std::int32_t>{DB_GND_ID}));
  std::int32_t now = ba_pterm(nested)->temp_id != 0 ? ba_pterm(nested)->temp_id : nested;
  EXPECT_EQ(factors(now), signals);
  EXPECT_TRUE(reported().empty());
}

TEST_F(Balance, ATermOfHundredsOfExpandersIsBalancedIntoMacrocells) {
  // A cell built as the complement of a wide sum: one product term reading
  // 260 expanders (a random Basalt design's flattened parity came to this).
  // The run ends without a fatal message, and the expanders it converts
  // become macrocells the term reads complemented.
  std::vector<std::int32_t> exps, complemented;
  for (int k = 0; k < 260; ++k) {
    exps.push_back(pterm({in[static_cast<std::size_t>(k % 8)], make_input()}));
    complemented.push_back(-exps.back());
  }
  std::int32_t wide = pterm(complemented);
  std::int32_t c = cell({wide});
  Balancer(0);
  EXPECT_TRUE(reported().empty());
  std::int32_t now = db_tail<std::int32_t>(db_rec<db_db_equation>(ba_rdf(c)->input_eqs[0]))[0];
  std::set<std::int32_t> read;
  for (std::int32_t f : factors(now)) read.insert(f);
  int converted = 0;
  for (std::int32_t e : exps) {
    std::int32_t made = ba_pterm(e)->temp_id;
    if (!ba_is_type(made, DBRT_RDF)) {
      EXPECT_EQ(read.count(-e), 1u) << "an expander left is still read";
      continue;
    }
    ++converted;
    EXPECT_EQ(read.count(-made), 1u) << "a macrocell made is read complemented";
  }
  EXPECT_GT(converted, 0);
}

TEST_F(Balance, AProductTermReachedTwiceIsNoCycle) {
  std::int32_t shared = pterm({in[2], in[3]});
  std::int32_t user = pterm({in[0], pterm({in[1], shared}), pterm({in[4], shared})});
  cell({user});
  mark();
  ba_simplify_pterms();
  ba_Substitute_ID();
  std::int32_t now = ba_pterm(user)->temp_id != 0 ? ba_pterm(user)->temp_id : user;
  EXPECT_EQ(factors(now), (std::vector<std::int32_t>{in[0], in[1], in[2], in[3], in[4]}));
}

TEST_F(Balance, AnExpanderMetFirstAsAPlainFactorTakesItsCellsOwner) {
  // The cell's first term reads x as a plain factor, its second as an
  // expander: x still takes the cell's owner, whose name a macrocell made
  // from x carries (without one, looking up its assignments failed).
  for (bool plain_first : {true, false}) {
    SCOPED_TRACE(plain_first ? "plain factor first" : "expander first");
    std::int32_t x = pterm({in[2], in[3]});
    std::int32_t plain = pterm({in[0], x}), expander = pterm({in[1], -x});
    std::int32_t c = plain_first ? cell({plain, expander}) : cell({expander, plain});
    ba_rdf(c)->reg_id = in[5];
    mark();
    EXPECT_EQ(ba_pterm(x)->unnamed, in[5]);
  }
}

TEST_F(Balance, AnExpanderOnlyATermReadThroughReadsFormsNoGroup) {
  // The cell reads t complemented, t is the complement of expander y:
  // simplifying reads t through, so the cell reads y's factors and t is
  // read by no cell.  y, which only t reads, must form no group; a
  // macrocell made of it would belong to no cell's logic.
  std::int32_t y = pterm({in[2], in[3]});
  std::int32_t t = pterm({-y});
  std::int32_t user = pterm({in[0], -t});
  std::int32_t live = pterm({in[1], -pterm({in[4], in[5]})});
  cell({user, live});
  mark();
  ba_simplify_pterms();
  ba_Substitute_ID();
  std::int32_t now = ba_pterm(user)->temp_id != 0 ? ba_pterm(user)->temp_id : user;
  EXPECT_EQ(factors(now), (std::vector<std::int32_t>{in[0], in[2], in[3]}));
  ba_unmark_unread_pterms();
  ba_Find_Isomorphic_Expanders();
  EXPECT_EQ(ba_pterm(y)->index, 0);
  // An expander a cell still reads keeps its group.
  EXPECT_NE(ba_pterm(DB_ABS(factors(live)[1]))->index, 0);
}

TEST_F(Balance, AProductTermOfItsOwnComplementBecomesAMacrocell) {
  std::int32_t p = pterm({in[0], in[1]});
  ba_factors(p)[1] = -p;
  cell({p});
  mark();
  ba_Zap_Expander_Oscilators();
  ba_Substitute_ID();
  std::int32_t made = ba_pterm(p)->temp_id;
  ASSERT_TRUE(ba_is_type(made, DBRT_RDF));
  EXPECT_EQ(ba_rdf(made)->resource, DBRT_SOFT);
  EXPECT_EQ(ba_rdf(made)->rdf_bits, RDFAUTO | RDFCOM | RDFMC);
  EXPECT_EQ(db_tail<std::int32_t>(db_rec<db_db_equation>(ba_rdf(made)->input_eqs[0]))[0], p);
  // The product term now reads the macrocell instead of itself.
  EXPECT_EQ(factors(p), (std::vector<std::int32_t>{in[0], -made}));
}

TEST_F(Balance, ExpandersUsedByTheSameProductTermsShareAGroup) {
  std::int32_t x = pterm({in[0], in[1]}), y = pterm({in[2], in[3]}), z = pterm({in[4], in[5]});
  std::vector<std::int32_t> users;
  for (int k = 0; k < 3; ++k) users.push_back(pterm({in[6 + k % 2], -x, -y, -z}));
  users.push_back(pterm({in[7], -z}));
  cell(users);
  mark();
  ba_Find_Isomorphic_Expanders();
  EXPECT_NE(ba_pterm(x)->index, 0);
  EXPECT_EQ(ba_pterm(x)->index, ba_pterm(y)->index);
  EXPECT_NE(ba_pterm(z)->index, 0);
  EXPECT_NE(ba_pterm(z)->index, ba_pterm(x)->index);
  EXPECT_EQ(ba_pterm(x)->dest_as_exp, 1) << "one cell uses it";
}

TEST_F(Balance, ACellUsingTooManyExpandersGetsThemConverted) {
  // Three groups of two expanders in one cell, where a macrocell may use
  // two: converting groups brings the cell within bounds.
  std::vector<std::int32_t> users;
  std::vector<std::int32_t> exps;
  for (int g = 0; g < 3; ++g) {
    std::int32_t e1 = pterm({in[static_cast<std::size_t>(2 * g)], in[7]});
    std::int32_t e2 = pterm({in[static_cast<std::size_t>(2 * g + 1)], -in[7]});
    exps.push_back(e1);
    exps.push_back(e2);
    users.push_back(pterm({in[6], -e1, -e2}));
  }
  std::int32_t c = cell(users);
  ge_put_cfg("LOGSYN_MAX_EXPANDERS_PER_MCELL", "2");
  Balancer(0);
  ge_put_cfg("LOGSYN_MAX_EXPANDERS_PER_MCELL", nullptr);
  int converted = 0, still_expanders = 0;
  for (std::int32_t e : exps) converted += ba_is_type(ba_pterm(e)->temp_id, DBRT_RDF);
  for (int k = 0; k < 3; ++k) {
    std::int32_t u = db_tail<std::int32_t>(db_rec<db_db_equation>(ba_rdf(c)->input_eqs[0]))[k];
    for (std::int32_t f : factors(u)) still_expanders += f < DB_GND_ID && ba_is_type(-f, DBRT_PTERM);
  }
  EXPECT_EQ(converted, 4);
  EXPECT_LE(still_expanders, 2);
  // Each converted group is one macrocell standing for the sum of its two
  // expanders, read complemented by its user.
  std::int32_t made = ba_pterm(exps[0])->temp_id;
  EXPECT_EQ(ba_pterm(exps[1])->temp_id, made);
  EXPECT_EQ(db_rec<db_db_equation>(ba_rdf(made)->input_eqs[0])->count, 3);
}

// Cells that each use more than half of a LAB's 4 expanders and together
// more than 4 never share a LAB: where they outnumber the LABs, the group
// of one (its three expanders) becomes a macrocell; where the LABs take them apart, or where they
// share their expanders, nothing changes.
struct LabCase {
  const char* name;
  int labs;
  bool shared;
  int converted;
};
void PrintTo(const LabCase& c, std::ostream* os) { *os << c.name; }

int logic_labs = 0;

class BalanceLabs : public Balance, public ::testing::WithParamInterface<LabCase> {};

TEST_P(BalanceLabs, CellsThatExcludeEachOtherGetAGroupConvertedWhereTheyOutnumberTheLabs) {
  const LabCase& c = GetParam();
  logic_labs = c.labs;
  ba_set_device_hook([](ddf* d) {
    d->hdr.MaxExp = 4;
    d->hdr.LABNum = static_cast<std::int16_t>(logic_labs + 1);
    d->hdr.flags &= ~(GE_DDF_BASALT | GE_DDF_ROW_COL_BITS);
  });
  ge_put_cfg("LOGSYN_EXP_MCELL_RATIO", "100");  // the design counts as balanced
  // Each cell: one product term reading three expanders, its own or the
  // same as the other's.
  std::vector<std::int32_t> first, second;
  for (int k = 0; k < 3; ++k) first.push_back(pterm({in[static_cast<std::size_t>(k)], in[7]}));
  if (c.shared) {
    second = first;
  } else {
    for (int k = 0; k < 3; ++k) second.push_back(pterm({in[static_cast<std::size_t>(3 + k)], -in[7]}));
  }
  cell({pterm({in[6], -first[0], -first[1], -first[2]})});
  cell({pterm({-in[6], -second[0], -second[1], -second[2]})});
  Balancer(0);
  std::vector<std::int32_t> exps = first;
  if (!c.shared) exps.insert(exps.end(), second.begin(), second.end());
  int converted = 0;
  for (std::int32_t e : exps) converted += ba_is_type(ba_pterm(e)->temp_id, DBRT_RDF);
  EXPECT_EQ(converted, c.converted);
}

INSTANTIATE_TEST_SUITE_P(Cases, BalanceLabs,
                         ::testing::Values(LabCase{"two such cells, one LAB", 1, false, 3},
                                           LabCase{"two such cells, two LABs", 2, false, 0},
                                           LabCase{"two cells of the same expanders, one LAB", 1, true, 0}),
                         [](const ::testing::TestParamInfo<LabCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace

TEST_F(Balance, CellsThePinsReadNoMoreAfterSimplifyingAreFreed) {
  // The pin's cell reads the buried cell x only in a term that also reads
  // a factor and its complement: simplified, the term is GND and x (with
  // any macrocell the balancer makes of the expander only x reads)
  // belongs to no pin's logic.  Such cells are freed (the partitioner stopped on
  // them with an internal error); a cell a pin still reads, an output pin
  // read by no cell and a cell no pin read from the start stay.
  std::int32_t exp = pterm({in[3], in[4]});
  std::int32_t x = cell({pterm({in[2], -exp})});
  std::int32_t node = make_input();
  ba_rdf(x)->reg_id = node;
  db_rec<db_node>(node)->rdf_id = x;
  std::int32_t kept = cell({pterm({in[5], in[6]})});
  std::int32_t pin = cell({pterm({in[0], pterm({-in[0], x})}), pterm({kept})});
  ba_rdf(pin)->rdf_bits |= RDFOUT;
  std::int32_t lone_pin = cell({pterm({in[7]})});
  ba_rdf(lone_pin)->rdf_bits |= RDFOUT;
  std::int32_t apart = cell({pterm({in[1], in[2]})});
  std::set<std::int32_t> before;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) before.insert(r);
  Balancer(0);
  EXPECT_TRUE(reported().empty());
  EXPECT_FALSE(ba_is_type(x, DBRT_RDF));
  EXPECT_EQ(db_rec<db_node>(node)->rdf_id, 0);
  for (std::int32_t r : {kept, pin, lone_pin, apart}) EXPECT_TRUE(ba_is_type(r, DBRT_RDF)) << r;
  const std::set<std::int32_t> reached = db_cells_reached_from_pins();
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (before.count(r) == 0) EXPECT_EQ(reached.count(r), 1u) << "a cell the balancer made reads into no pin: " << r;
}
