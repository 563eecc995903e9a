// The chip precheck on chips of the Ridge parts, the design-wide
// prechecks and restricted cells.

#include <cctype>
#include <cstring>
#include <functional>

#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

class MppCheck : public mpp_test::Env {
 public:
  explicit MppCheck(int family = ls_test::kRidge) : Env(family) {}
  // A model of one chip on `part` and room for cells made by hand.
  void chip_on(const char* part_name, int room = 64) {
    part(part_name, "top");
    init_model();
    auto* bigger = mpp_calloc_of<mpp_cell_t*>(mpp_cell_count + room);
    for (int k = 0; k <= mpp_cell_count; ++k) bigger[k] = mpp_cell[k];
    mpp_free_func(&mpp_cell);
    mpp_cell = bigger;
  }
  // A member of chip 1 that needs the given macrocells and product terms.
  int member(int mcells, int pterms, std::uint32_t bits = RDFMC, std::uint32_t flags = 0) {
    const int cell = add_cell(rdf("m", bits));
    mpp_cell_t* c = mpp_cell[cell];
    c->mcells = mcells;
    c->pterms = pterms;
    c->flags |= flags;
    c->hier = mpp_alloc_of<char>(MPP_POOL_CHAR, 8);
    std::snprintf(c->hier, 8, "m%d", cell);
    mpp_add_member(1, cell);
    return cell;
  }
  void expanders(int cell, int count) {
    mpp_cell_t* c = mpp_cell[cell];
    c->exp_inputs = {count, count, mpp_alloc_of<int>(MPP_POOL_DBID, count + 1)};
    for (int k = 0; k < count; ++k) c->exp_inputs.items[k] = pterm({});
  }
  std::string precheck_text() {
    char* text = nullptr;
    const int ok = mpp_fit_precheck(1, &text);
    return ok ? "" : mpp_test::shown(text);
  }

};

// A chip that needs more logic cells than its part has names the design
// signals that take the most: synthesized cells ("q~1") counted under
// their signal, equal shares by name with numbers by value, a cell of no
// design signal only counted; a chip that holds its members names none.
TEST_F(MppCheck, AChipBeyondItsLogicCellsNamesTheLargestSignals) {
  chip_on("RG1116J28");
  auto add = [this](const char* name, int cells) {
    std::snprintf(mpp_cell[member(cells, 1)]->hier, 8, "%s", name);
  };
  add("big", 10);
  EXPECT_EQ(mpp_largest_signals(1), "");
  for (const auto& [name, cells] : std::vector<std::pair<const char*, int>>{
           {"r10", 2}, {"q~1", 1}, {"r2", 2}, {":77", 1}, {"r1", 2}, {"q~2", 1}})
    add(name, cells);
  EXPECT_EQ(mpp_largest_signals(1), "'big' (10), 'q' (2), 'r1' (2) and 3 more");
}

struct PrecheckCase {
  const char* what;
  const char* part;
  std::function<void(MppCheck&)> build;
  const char* text;
};

// Printed by its words: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const PrecheckCase& p, std::ostream* out) { *out << p.what; }

const PrecheckCase kPrecheckCases[] = {
    {"an empty chip fits", "RG1116J28", [](MppCheck&) {}, ""},
    {"a macrocell overflow alone, though the pins overflow too", "RG1116J28",
     [](MppCheck& t) {
       for (int k = 0; k < 20; ++k) t.member(1, 1, RDFMC | RDFPIN | RDFOUT, MPP_O);
     },
     "Chip 'top' needs 20 logic cells, but its part has 16"},
    {"product terms beyond the part", "RG1116J28", [](MppCheck& t) { t.member(2, 81); },
     "Chip 'top' needs 81 product terms, but its part has 80"},
    {"more output pins than the part's I/O pins", "RG1116J28",
     [](MppCheck& t) {
       for (int k = 0; k < 16; ++k) t.member(0, 1, RDFPIN | RDFOUT, MPP_O);
       t.member(0, 1, RDFPIN | RDFOUT, MPP_O);
     },
     "Chip 'top' needs 17 output pins, but its part has 16"},
    {"the last over-large expander user is named", "RG1164J68",
     [](MppCheck& t) {
       t.expanders(t.member(1, 1), 17);
       t.expanders(t.member(1, 1), 3);
       t.expanders(t.member(1, 1), 18);
     },
     "'m3' on chip 'top' uses 18 shareable expanders, but a LAB holds 16"},
    {"more expanders than the part has", "RG1116J28",
     [](MppCheck& t) {
       for (int k = 0; k < 2; ++k) t.expanders(t.member(1, 1), 9);
     },
     "Chip 'top' needs 18 shareable expanders, but its part has 16"},
};

class MppPrecheck : public MppCheck, public testing::WithParamInterface<PrecheckCase> {};

// Basalt chips whose fitter adds relay cells: the check counts them.
class MppBasaltCheck : public MppCheck {
 public:
  MppBasaltCheck() : MppCheck(ls_test::kBasalt) {}
  // A member of chip 1 (one macrocell) placed on the chip, as the
  // partition leaves its cells.
  int on_chip(std::uint32_t bits = RDFMC) {
    const int cell = member(1, 1, bits);
    mpp_assign_list& a = mpp_cell[cell]->assign;
    a.count = 1;
    a.chips[0] = 1;
    return cell;
  }
  // Members up to `total` macrocells.
  void fill_to(int total) {
    while (mpp_chip_of(1)->mcells_used < total) on_chip();
  }
  // A bidirectional pin driven by a new member, read back by `readers`
  // new members and by `also`.
  void bidir(int readers, const std::vector<int>& also = {}) {
    const int driver = on_chip();
    const std::int32_t io = rdf("io", RDFPIN | RDFOUT | RDFINP | RDFIO);
    R(io)->input_eqs[0] = eq({{mpp_cell[driver]->rdf_id}});
    const int pin = add_cell(io);
    connect(pin, {driver});
    mpp_add_member(1, pin);
    for (int k = 0; k < readers; ++k) connect(on_chip(), {pin});
    for (int cell : also) connect(cell, {pin});
  }
  // An output enabled by input pin `pin`, placed on the chip.
  void enabled_by(std::int32_t pin) {
    const int out = on_chip(RDFMC | RDFPIN | RDFOUT);
    R(mpp_cell[out]->rdf_id)->input_eqs[10] = eq({{pin}});
  }
  // An input pin of the chip, on the part's global output-enable pin where
  // `on_goe`.
  std::int32_t input_pin(std::uint32_t bits, bool on_goe) {
    const std::int32_t pin = rdf("pin", RDFPIN | RDFINP | bits);
    const int cell = add_cell(pin);
    mpp_assign_list& a = mpp_cell[cell]->assign;
    a.count = 1;
    a.chips[0] = 1;
    const ddf* d = mpp_chip_of(1)->device;
    for (int v = 1; on_goe && v <= d->hdr.VPNum; ++v)
      if (d->vp[v].mask & GE_VP_GOE) a.vpins[0] = v;
    return pin;
  }
};

struct BasaltCase {
  const char* what;
  std::function<void(MppBasaltCheck&)> build;
  const char* text;
};

void PrintTo(const BasaltCase& p, std::ostream* out) { *out << p.what; }

// A BS1064J44 row holds 32 cells: a read-back whose driver and readers are
// more takes a relay, full part or not, and so does one read-back of a
// chain of them sharing cells that holds more than a row.  An enable pin
// takes a relay beyond the one global output-enable pin, or where it is a
// global clock's pin, unless the user put it on the global output-enable
// pin, which it then keeps.
const BasaltCase kBasaltCases[] = {
    {"a read-back of 31 readers beside its driver fills a row",
     [](MppBasaltCheck& t) {
       t.bidir(31);
       t.fill_to(64);
     },
     ""},
    {"a read-back of 32 readers takes a relay",
     [](MppBasaltCheck& t) {
       t.bidir(32);
       t.fill_to(64);
     },
     "Chip 'top' needs 65 logic cells, but its part has 64"},
    {"two read-backs sharing a reader hold more than a row",
     [](MppBasaltCheck& t) {
       const int shared = t.on_chip();
       t.bidir(20, {shared});
       t.bidir(15, {shared});
       t.fill_to(64);
     },
     "Chip 'top' needs 65 logic cells, but its part has 64"},
    {"two read-backs apart each fit a row",
     [](MppBasaltCheck& t) {
       t.bidir(20);
       t.bidir(15);
       t.fill_to(64);
     },
     ""},
    {"a clock pin enabling outputs takes a relay",
     [](MppBasaltCheck& t) {
       t.enabled_by(t.input_pin(RDFCLK, false));
       t.fill_to(64);
     },
     "Chip 'top' needs 65 logic cells, but its part has 64"},
    {"a clock pin the user put on the global output-enable pin keeps it",
     [](MppBasaltCheck& t) {
       t.enabled_by(t.input_pin(RDFCLK, true));
       t.fill_to(64);
     },
     ""},
    {"an enable pin beside one the user put on the global output-enable pin takes a relay",
     [](MppBasaltCheck& t) {
       t.enabled_by(t.input_pin(RDFCLK, true));
       t.enabled_by(t.input_pin(0, false));
       t.fill_to(64);
     },
     "Chip 'top' needs 65 logic cells, but its part has 64"},
};

class MppBasaltPrecheck : public MppBasaltCheck, public testing::WithParamInterface<BasaltCase> {};

TEST_P(MppBasaltPrecheck, CountsTheRelaysTheFitterAdds) {
  const BasaltCase& c = GetParam();
  chip_on("BS1064J44", 160);
  c.build(*this);
  EXPECT_EQ(precheck_text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, MppBasaltPrecheck, testing::ValuesIn(kBasaltCases),
                         [](const testing::TestParamInfo<BasaltCase>& info) {
                           return mpp_test::case_name(info.param.what);
                         });

TEST_P(MppPrecheck, ReportsTheFirstFailingTestAndIssuesNothing) {
  const PrecheckCase& c = GetParam();
  chip_on(c.part);
  mpp_test::messages().clear();
  c.build(*this);
  EXPECT_EQ(precheck_text(), c.text);
  EXPECT_TRUE(mpp_test::messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MppPrecheck, testing::ValuesIn(kPrecheckCases),
                         [](const testing::TestParamInfo<PrecheckCase>& info) {
                           return mpp_test::case_name(info.param.what);
                         });

TEST_F(MppCheck, AChipOrPartIndexOutsideTheListsIsAnInternalError) {
  chip_on("RG1032J44");
  EXPECT_EQ(mpp_fit_precheck(2, nullptr), 0);
  EXPECT_EQ(texts(MPP_I_CHIP_RANGE),
            std::vector<std::string>{"mppfit: chip 2 has no part or is out of range (0)"});
}

class MppPartitionCheck : public MppCheck {
 public:
  std::int32_t input(const char* name) { return rdf(name, RDFPIN | RDFINP); }
  std::int32_t output(const char* name, std::int32_t from) {
    const std::int32_t r = rdf(name, RDFMC | RDFPIN | RDFOUT);
    R(r)->input_eqs[0] = eq({{from}});
    return r;
  }
};

TEST_F(MppPartitionCheck, AnEquationFormTheFamilyLacksIsReportedOnceAKind) {
  part("AUTO", "top");
  const std::int32_t a = input("a"), b = input("b");
  for (const char* name : {"p1", "p2"}) R(output(name, a))->input_eqs[4] = eq({{a, b}});
  R(output("c1", a))->input_eqs[5] = eq({{b}});
  output("plain", b);
  init_model();
  // A family whose cells take presets and clock enables in no form.
  for (int kind : {4, 5}) mpp_auto_ddf->lc_ports[kind].w[4] = mpp_auto_ddf->lc_ports[kind].w[5] = 0;
  EXPECT_EQ(mpp_partition_precheck(), 0);
  EXPECT_EQ(texts(MPP_E_EQ_FORM),
            (std::vector<std::string>{"'p1' uses a preset that the macrocells of RIDGE parts cannot take (they have none)",
                                      "'c1' uses a clock enable that the macrocells of RIDGE parts cannot take (they "
                                      "have none)"}));
  EXPECT_EQ(texts(MPP_E_CANNOT_PARTITION).size(), 1u);
}

// The compile run again with the parities' operands flattened tries the
// checks before placement as a trial: a refusal shows none of their errors,
// only the first of them in one message, and leaves no error set; the first
// synthesis's run, and a design that passes, show nothing of the trial.
TEST_F(MppPartitionCheck, AFlattenedDesignFailingTheChecksSaysSoOnceAndNoErrorStands) {
  part("RG1032J44", "top");
  const std::int32_t a = input("a"), b = input("b");
  R(output("p1", a))->input_eqs[4] = eq({{a, b}});
  init_model();
  ASSERT_TRUE(mpp_one_fixed_chip());
  const auto preset = mpp_auto_ddf->lc_ports[4];
  mpp_auto_ddf->lc_ports[4].w[4] = mpp_auto_ddf->lc_ports[4].w[5] = 0;  // no preset in any form
  struct Attempt {
    int attempt;
    bool refused;
  };
  for (const Attempt t : {Attempt{MPP_PARITY_FIRST, false}, Attempt{MPP_PARITY_FLATTENED, true},
                          Attempt{MPP_PARITY_FIRST_AGAIN, false}}) {
    SCOPED_TRACE(t.attempt);
    mpp_test::messages().clear();
    mpp_set_parity_attempt(t.attempt);
    EXPECT_EQ(mpp_flattened_design_refused(), t.refused);
    mpp_set_parity_attempt(MPP_PARITY_FIRST);
    EXPECT_EQ(mpp_error_set, 0);
    EXPECT_TRUE(mpp_test::ids_of_kind('E').empty());
    EXPECT_EQ(texts(MPP_M_FLATTENED_REFUSED),
              t.refused ? std::vector<std::string>{"With the operands of parities flattened the design cannot be "
                                                   "partitioned ('p1' uses a preset that the macrocells of RIDGE "
                                                   "parts cannot take (they have none)); it is compiled again with "
                                                   "them kept as cells of their own"}
                        : std::vector<std::string>{});
  }
  // The trial over, the checks report as before, located.
  mpp_test::messages().clear();
  EXPECT_EQ(mpp_partition_precheck(), 0);
  EXPECT_EQ(texts(MPP_E_EQ_FORM).size(), 1u);
  EXPECT_EQ(texts(MPP_E_CANNOT_PARTITION).size(), 1u);
  EXPECT_EQ(mpp_error_set, 1);
  // A design that passes the checks is no refusal, and the trial shows nothing.
  mpp_auto_ddf->lc_ports[4] = preset;
  mpp_test::messages().clear();
  mpp_error_set = 0;
  mpp_set_parity_attempt(MPP_PARITY_FLATTENED);
  const bool refused = mpp_flattened_design_refused();
  mpp_set_parity_attempt(MPP_PARITY_FIRST);
  EXPECT_FALSE(refused);
  EXPECT_TRUE(mpp_test::messages().empty());
}

TEST_F(MppPartitionCheck, AProductTermClockEnableOnAnArrayClockIsTheUsersErrorNotAnInternalOne) {
  part("AUTO", "top");
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t logic = output("logic", a);
  for (const char* name : {"r1", "r2"}) {
    const std::int32_t r = output(name, b);
    R(r)->input_eqs[2] = eq({{logic}});
    R(r)->input_eqs[5] = eq({{a, b}});
  }
  init_model();
  mpp_auto_ddf->hdr.flags |= 0x1000;
  EXPECT_EQ(mpp_partition_check_pterm_share(), 0);
  EXPECT_EQ(texts(MPP_E_PT_CE_CLOCK),
            std::vector<std::string>{"mppfit: on RIDGE parts a clock enable made of product terms needs a clock from a "
                                     "global clock pin"});
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
  EXPECT_EQ(mpp_error_set, 1);
  mpp_test::messages().clear();
  mpp_auto_ddf->hdr.flags |= 0x800;
  R(db_find_next_record(logic, DBRT_RDF))->input_eqs[10] = eq({{a, b}});
  EXPECT_EQ(mpp_partition_check_pterm_share(), 0);
  EXPECT_EQ(texts(MPP_E_PT_OE_CLOCK).size(), 1u);
}

// A cell of n input pins against a part's LAB inputs: where the
// dedicated inputs reach every LAB (0x100), with or without a LAB array
// that takes its own macrocells on lines of their own (0x8000), the pins
// on dedicated inputs take no interconnect input, so the cell is refused
// only beyond both.
struct PiaCase {
  std::uint32_t flags;
  int inputs;
  const char* refusal;  // "": taken
};
class MppPartitionPia : public MppPartitionCheck, public testing::WithParamInterface<PiaCase> {};

TEST_P(MppPartitionPia, ACellIsRefusedOnlyWhereNoPlacementGivesItsInputs) {
  const PiaCase& c = GetParam();
  part("RG1032J44", "top");
  std::vector<std::int32_t> pins;
  for (int k = 0; k < c.inputs; ++k) pins.push_back(input(("a" + std::to_string(k)).c_str()));
  const std::int32_t y = rdf("y", RDFMC | RDFPIN | RDFOUT);
  R(y)->input_eqs[0] = eq({pins});
  init_model();
  // The chip's part, assigned, is the one part it may use.
  ASSERT_GE(mpp_chips_used.count, 1);
  ASSERT_NE(mpp_chip_of(1)->device, nullptr);
  // (The device data may be shared with later tests: its figures are put back.)
  ddf* device = const_cast<ddf*>(mpp_chip_of(1)->device);
  const auto kept = device->hdr;
  const auto kept_flags = mpp_auto_ddf->hdr.flags;
  device->hdr.flags = c.flags;
  device->hdr.MaxLABIn = 4;
  device->hdr.TotalDINum = 2;
  mpp_auto_ddf->hdr.flags = c.flags;
  const int taken = mpp_partition_check_pia();
  device->hdr = kept;
  mpp_auto_ddf->hdr.flags = kept_flags;
  EXPECT_EQ(taken, c.refusal[0] == '\0' ? 1 : 0);
  EXPECT_EQ(texts(MPP_E_CELL_PIA), c.refusal[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
}

const PiaCase kPiaCases[] = {
    {0x0, 4, ""},
    {0x0, 5, "'y' has 5 interconnect inputs, but a LAB takes 4"},
    {0x8000, 5, "'y' has 5 interconnect inputs, but a LAB takes 4"},  // no dedicated inputs that reach the LABs
    {0x8100, 6, ""},
    {0x8100, 7, "'y' has 7 interconnect inputs, but a LAB takes 4"},
    // The small Barrow parts: two of the input pins may take the dedicated
    // inputs, which reach every LAB as they are.
    {0x100, 6, ""},
    {0x100, 7, "'y' has 7 interconnect inputs, but a LAB takes 4"},
};
INSTANTIATE_TEST_SUITE_P(Cases, MppPartitionPia, testing::ValuesIn(kPiaCases),
                         [](const testing::TestParamInfo<PiaCase>& i) {
                           return "flags_" + std::to_string(i.param.flags) + "_inputs_" + std::to_string(i.param.inputs);
                         });

TEST_F(MppPartitionCheck, RestrictedCellsWithNoUnrestrictedPartLeftAreReported) {
  part("RG1032J44", "top");
  output("y", input("a"));
  init_model();
  // Every Ridge part has no dual-I/O partners: all are restricted.
  EXPECT_TRUE(mpp_chips_avail.items[1].cap.restricted);
  EXPECT_EQ(mpp_restricted_cells, 0);
  EXPECT_EQ(mpp_partition_check_restricted(), 1);
  EXPECT_EQ(mpp_check_restricted(1, nullptr), 1);
  mpp_cell[1]->dualio_cell = 2;
  mpp_mark_restricted_dual();
  EXPECT_NE(mpp_cell[1]->flags & MPP_RESTRICTED, 0u);
  EXPECT_EQ(mpp_partition_check_restricted(), 0);
  EXPECT_EQ(texts(MPP_E_RESTRICTED_DUAL).size(), 1u);
  mpp_add_member(1, 1);
  char* text = nullptr;
  EXPECT_EQ(mpp_check_restricted(1, &text), 0);
  EXPECT_EQ(mpp_test::shown(text),
            "'y' is a dual I/O cell (a bidirectional pin beside a buried register), which no part the project may use "
            "takes");
}

// A part restricted for one feature still takes the cells that need
// another: every Ridge part lacks dual-I/O pairs, and RG2016 holds 8
// shareable expanders in a LAB where the others hold 16, so a cell of 12
// expanders goes on RG1256 but not on RG2016.
class MppRestricted : public MppCheck {
 public:
  int cell_of_12_expanders_on(const char* part_name) {
    chip_on(part_name);
    const int cell = member(1, 1);
    expanders(cell, 12);
    mpp_set_restricted_cells();
    EXPECT_NE(mpp_cell[cell]->flags & MPP_RESTRICTED, 0u);
    EXPECT_EQ(mpp_cell[cell]->needs, MPP_NEEDS_EXPANDERS);
    EXPECT_NE(mpp_chip_of(1)->cap.restricted & static_cast<int>(MPP_NEEDS_DUAL_IO), 0);
    return cell;
  }
};

TEST_F(MppRestricted, APartLackingOneFeatureTakesTheCellsThatNeedAnother) {
  cell_of_12_expanders_on("RG1256Q208");
  EXPECT_EQ(mpp_partition_check_restricted(), 1);
  EXPECT_EQ(mpp_check_restricted(1, nullptr), 1);
}

TEST_F(MppRestricted, APartLackingTheFeatureRefusesTheCellByName) {
  const int cell = cell_of_12_expanders_on("RG2016D24");
  char* text = nullptr;
  EXPECT_EQ(mpp_check_restricted(1, &text), 0);
  EXPECT_EQ(mpp_test::shown(text),
            "'m" + std::to_string(cell) + "' uses 12 shareable expanders, but a LAB of its part holds 8");
}

// The relays the fitter gives Basalt bidirectional pins whose read-back
// many cells take, which the forms of a design are weighed with.  On
// BS1064J44 (two rows of 32 cells) a pin read with its driver by 8 cells
// or more takes one while the part has cells free, and one read by more
// than a row holds takes one on a full part too.
class MppReadbackRelays : public mpp_test::Env {
 public:
  explicit MppReadbackRelays(int family = ls_test::kBasalt) : Env(family) {}
  void on(const char* part_name) {
    part(part_name, "top");
    init_model();
    auto* bigger = mpp_calloc_of<mpp_cell_t*>(mpp_cell_count + 128);
    for (int k = 0; k <= mpp_cell_count; ++k) bigger[k] = mpp_cell[k];
    mpp_free_func(&mpp_cell);
    mpp_cell = bigger;
  }
  // A pin of `bits` read by `readers` cells.
  void pin_read_by(int readers, std::uint32_t bits = RDFPIN | RDFIO | RDFOUT) {
    const int pin = add_cell(rdf("p", bits));
    for (int k = 0; k < readers; ++k) connect(add_cell(rdf("r", RDFMC)), {pin});
  }
};

struct ReadbackCase {
  const char* what;
  std::vector<int> readers;  // of each bidirectional pin
  int cells;                 // the design's logic cells
  int relays;
};

void PrintTo(const ReadbackCase& c, std::ostream* out) { *out << c.what; }

class MppReadbackRelayCounts : public MppReadbackRelays, public testing::WithParamInterface<ReadbackCase> {};

TEST_P(MppReadbackRelayCounts, APinReadByManyCellsIsCountedWhereTheFitterGivesItARelay) {
  const ReadbackCase& c = GetParam();
  on("BS1064J44");
  for (int readers : c.readers) pin_read_by(readers);
  EXPECT_EQ(mpp_basalt_form_readback_relays(mpp_auto_ddf, c.cells), c.relays);
}

const ReadbackCase kReadbackCases[] = {
    {"read by 6 cells, 7 with its driver", {6}, 40, 0},
    {"read by 7 cells, 8 with its driver", {7}, 40, 1},
    {"read by 11 cells on a full part", {11}, 64, 0},
    {"two pins with one cell free", {9, 10}, 63, 1},
    {"read by more cells than a row holds, on a full part", {32}, 64, 1},
    {"one over a row and one of 8 with one cell free", {40, 8}, 63, 1},
    {"one over a row and one of 8 with two cells free", {40, 8}, 62, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, MppReadbackRelayCounts, testing::ValuesIn(kReadbackCases));

TEST_F(MppReadbackRelays, AnOutputPinTakesNoRelayForItsReaders) {
  on("BS1064J44");
  pin_read_by(20, RDFPIN | RDFOUT);
  EXPECT_EQ(mpp_basalt_form_readback_relays(mpp_auto_ddf, 40), 0);
}

class MppReadbackRelaysOnRidge : public MppReadbackRelays {
 public:
  MppReadbackRelaysOnRidge() : MppReadbackRelays(ls_test::kRidge) {}
};

TEST_F(MppReadbackRelaysOnRidge, NoRelayIsCountedOffBasalt) {
  on("RG1164J68");
  pin_read_by(20);
  EXPECT_EQ(mpp_basalt_form_readback_relays(mpp_auto_ddf, 20), 0);
}

}  // namespace
