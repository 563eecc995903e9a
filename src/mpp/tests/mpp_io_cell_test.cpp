// The I/O cell of a pin before partitioning: input registers moving into
// it, single-signal controls of registers in it, open-drain outputs.

#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "logsyn/ls_run.h"
#include "mpp_testenv.h"

namespace {

// The bit of rdf_bits that marks a register as sitting in an I/O cell. Some tests set it on their
// records beforehand; the input-register test expects the pass to set it.
constexpr std::uint32_t kPeriph = 0x80000000u;

// Fixture that builds pins and registers as bare database records and runs one preprocessing pass
// over them. The family is a constructor argument so that derived fixtures can run the passes of
// other families.
class MppIoCell : public mpp_test::Env {
 public:
  explicit MppIoCell(int family = ls_test::kBasalt) : Env(family) {}
  void SetUp() override {
    Env::SetUp();
    part("BS1064J44", "chip1");
    // The constant equations must exist before a pass runs: the tests compare slots with these
    // ids, not with the literals inside. Literal -1 stands for ground and 1 for VCC.
    mpp_gnd_eq = ls_get_db_id(DBRT_DB_EQUATION, -1);
    mpp_vcc_eq = ls_get_db_id(DBRT_DB_EQUATION, 1);
    // A family whose synthesis keeps no constant equations: the pass's own.
    if (mpp_gnd_eq == 0) mpp_gnd_eq = eq({{-1}});
    if (mpp_vcc_eq == 0) mpp_vcc_eq = eq({{1}});
  }
  void TearDown() override {
    // The options outlive the test, and the input-register test turns this one on.
    cmp_get_options()->auto_io_cell_registers = 0;
    Env::TearDown();
  }
  // A logic cell with its primitive: a pin for pins, else a register.
  std::int32_t cell(const char* name, std::uint32_t bits) {
    // A pin gets an input or output node under pin_id; everything else gets a DFF node under
    // reg_id, RDFCOM cells included. The node points back to its record, so the link can be
    // followed both ways.
    const std::int32_t r = rdf(name, bits);
    const bool pin = (bits & RDFPIN) != 0;
    const std::int32_t node = db_malloc_record(pin ? ((bits & RDFINP) ? DBRT_INPUT : DBRT_OUTPUT) : DBRT_DFF,
                                               pin ? sizeof(db_node) : sizeof(db_gate) + 16);
    (pin ? R(r)->pin_id : R(r)->reg_id) = node;
    db_rec<db_node>(node)->rdf_id = r;
    return r;
  }
  // The one literal of the equation in a slot, negative when the signal is complemented.
  std::int32_t lit(std::int32_t r, int slot) { return mpp_get_trivial_eq(R(r)->input_eqs[slot]); }
  // The register's peripheral-register option, as the user's assignment gives it.
  void option(std::int32_t r, int value) {
    // The option hangs on the register's node, so r must come from cell() without RDFPIN. The
    // attributes are initialised first, so that this option is the only one set. In the tests
    // below 0 asks for the I/O cell and 1 refuses it.
    const std::int32_t a = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign) + sizeof(db_assign_entry));
    db_rec<db_assign>(a)->cnt = 1;
    db_assign_entry& e = db_tail<db_assign_entry>(db_rec<db_assign>(a))[0];
    ge_init_attribute_struct(&e.attributes);
    ge_set_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, value, &e.attributes);
    db_rec<db_node>(R(r)->reg_id)->Assign = a;
  }
};

// A control that is already a plain signal stays: gclk on r1 and pin a in slot 5 of r3. The others
// go through an inserted cell: gclk on r2, which lacks RDFSYN; the complemented lc, whose
// replacement is a positive literal; and the two-literal clear. The clears of r1 and r2 are
// separate equation records with equal contents, and must end up on one shared cell.
TEST_F(MppIoCell, IoCellRegistersGetSingleSignalControlsSharedAcrossEqualEquations) {
  const std::int32_t gclk = cell("gclk", RDFPIN | RDFINP | RDFCLK), a = cell("a", RDFPIN | RDFINP);
  const std::int32_t b = cell("b", RDFPIN | RDFINP), lc = cell("lc", RDFMC | RDFCOM);
  const std::int32_t r1 = cell("r1", RDFMC | RDFSYN | kPeriph), r2 = cell("r2", RDFMC | kPeriph);
  const std::int32_t r3 = cell("r3", RDFMC | RDFSYN | kPeriph);
  R(r1)->input_eqs[2] = eq({{gclk}});
  R(r2)->input_eqs[2] = eq({{gclk}});  // a global clock pin without RDFSYN
  R(r3)->input_eqs[2] = eq({{-lc}});
  R(r1)->input_eqs[3] = eq({{a, b}});
  R(r2)->input_eqs[3] = eq({{a, b}});  // the same complex clear in another record
  R(r3)->input_eqs[5] = eq({{a}});
  mpp_preprocess_db_basalt_periphery();
  EXPECT_EQ(lit(r1, 2), gclk);
  EXPECT_NE(lit(r2, 2), gclk);
  EXPECT_NE(DB_ABS(lit(r3, 2)), lc);
  EXPECT_GT(lit(r3, 2), 0);
  const std::int32_t clear = lit(r1, 3);
  ASSERT_TRUE(mpp_is_type(clear, DBRT_RDF));
  EXPECT_EQ(lit(r2, 3), clear) << "one inserted cell for both clears";
  EXPECT_EQ(lit(r3, 5), a);
}

// One output pin with grounded data and an enable, varied by who asks for open drain and by where
// the enable comes from.
struct OpenDrainCase {
  const char* what;
  const char* setting;        // AUTO_OPEN_DRAIN_PINS, null for none
  bool open_drain_primitive;  // the tri-state buffer stands for an open-drain primitive
  bool enable_from_pin;
  bool complemented;
  bool converts;
  // Nonzero only in cases that do not convert; the test checks just whether the message appears.
  int counted;  // in message 7
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const OpenDrainCase& c, std::ostream* out) { *out << c.what; }

class MppOpenDrain : public MppIoCell, public ::testing::WithParamInterface<OpenDrainCase> {
 public:
  MppOpenDrain() : MppIoCell(16) {}
};

// The pin drives low while enabled and is released otherwise. An open-drain output does the same
// when its data is the inverted enable: enable 1 gives data 0 and pulls low, enable 0 gives data 1
// and lets go. So after a conversion slot 0 carries -enable and slot 10 the ground equation.
TEST_P(MppOpenDrain, ConvertsWhereTheProjectOrTheDesignAsks) {
  const OpenDrainCase& c = GetParam();
  if (c.setting != nullptr) hrw_acf_set_variable(design_node(), 1, 0, 276, c.setting);  // AUTO_OPEN_DRAIN_PINS
  const std::int32_t src = c.enable_from_pin ? cell("e", RDFPIN | RDFINP) : cell("e", RDFMC | RDFCOM);
  const std::int32_t y = cell("y", RDFPIN | RDFOUT);
  const std::int32_t enable = c.complemented ? -src : src;
  R(y)->input_eqs[10] = eq({{enable}});
  R(y)->input_eqs[0] = mpp_gnd_eq;
  const std::int32_t tri = db_malloc_record(DBRT_TRI, sizeof(db_tri));
  // The primitive alone is enough: the case off_primitive converts although the project setting is
  // OFF.
  if (c.open_drain_primitive) db_rec<db_tri>(tri)->open_drain_word |= 0x80000000u;
  R(y)->tri_id = tri;
  mpp_preprocess_db_open_drain();
  EXPECT_EQ((R(y)->more_bits & DB_RDF_OPEN_DRAIN) != 0, c.converts);
  const auto counts = mpp_test::texts(MPP_M_OPEN_DRAIN_POSSIBLE);
  EXPECT_EQ(counts.size(), c.counted > 0 ? 1u : 0u);
  // A pin that is only counted as possible must keep its grounded data.
  if (!c.converts) {
    EXPECT_EQ(R(y)->input_eqs[0], mpp_gnd_eq);
    return;
  }
  EXPECT_EQ(R(y)->input_eqs[10], mpp_gnd_eq);
  // The driver is recorded twice, as a literal in the equation and as a record in lut_inputs, and
  // the two must agree.
  const std::int32_t driver = R(y)->lut_inputs[0];
  if (c.enable_from_pin) {
    ASSERT_NE(driver, src);
    EXPECT_EQ(lit(y, 0), driver) << "a buffer cell drives the pin";
    EXPECT_EQ(mpp_get_single_input(driver, 0), -enable);
    EXPECT_EQ(R(driver)->lut_inputs[3], src);
    // Input 3 selects the upper eight bits of the mask, so 0xFF00 passes it on and 0x00FF inverts
    // it. With enable = -src the needed data is src itself, hence the passing mask in the
    // complemented case.
    EXPECT_EQ(R(driver)->lut_mask, c.complemented ? 0xFF00 : 0x00FF);
  } else {
    // A logic cell drives the pin without a buffer; the inversion is in the sign of the literal,
    // while lut_inputs holds the plain record.
    EXPECT_EQ(lit(y, 0), -enable);
    EXPECT_EQ(driver, src);
  }
}

// The names become test names, so they must be unique and made of letters, digits and underscores.
// The settings on, ON and On show that case does not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, MppOpenDrain,
    ::testing::Values(OpenDrainCase{"on", "on", false, false, false, true, 0},
                      OpenDrainCase{"ON", "ON", false, false, true, true, 0},
                      OpenDrainCase{"off", "OFF", false, false, false, false, 1},
                      OpenDrainCase{"unset", nullptr, false, false, false, false, 1},
                      OpenDrainCase{"off_primitive", "OFF", true, false, false, true, 0},
                      OpenDrainCase{"pin_complemented", "On", false, true, true, true, 0},
                      OpenDrainCase{"pin_direct", "on", false, true, false, true, 0}),
    [](const ::testing::TestParamInfo<OpenDrainCase>& info) { return std::string(info.param.what); });

// The first output keeps its source and the second gets a cell of its own. For lc that is a
// duplicate with the same rdf_bits; for the lender it is a buffer whose mask 0xFF00 passes input 3
// unchanged. In both cases the pin's equation and its lut_inputs must name the new cell.
TEST_F(MppIoCell, TheSecondOutputFedByACellGetsACopyUnlessTheCellLendsExpanders) {
  const std::int32_t lc = cell("lc", RDFMC | RDFCOM), lender = cell("ln", RDFMC | RDFCOM);
  R(lender)->lender = lc;
  std::vector<std::int32_t> outputs;
  for (std::int32_t source : {lc, lc, lender, lender}) {
    const std::int32_t y = cell("y", RDFPIN | RDFOUT);
    R(y)->input_eqs[0] = eq({{source}});
    outputs.push_back(y);
  }
  mpp_preprocess_db_open_drain();
  EXPECT_EQ(lit(outputs[0], 0), lc);
  const std::int32_t copy = lit(outputs[1], 0);
  EXPECT_NE(copy, lc);
  EXPECT_EQ(R(copy)->rdf_bits, R(lc)->rdf_bits) << "a copy of the cell";
  EXPECT_EQ(R(outputs[1])->lut_inputs[0], copy);
  const std::int32_t buffer = lit(outputs[3], 0);
  EXPECT_EQ(mpp_get_single_input(buffer, 0), lender) << "a buffer cell in front of a lender";
  EXPECT_EQ(R(buffer)->lut_inputs[3], lender);
  EXPECT_EQ(R(buffer)->lut_mask, 0xFF00);
}

class MppInputRegister : public MppIoCell {
 public:
  MppInputRegister() : MppIoCell(11) {}
  // A register whose data equation is the given literal alone; a negative literal makes it fed by
  // the complemented pin.
  std::int32_t reg_fed_by(std::int32_t literal) {
    const std::int32_t r = cell("q", RDFMC);
    R(r)->input_eqs[0] = eq({{literal}});
    return r;
  }
};

// Of five registers only the one that asks and is fed directly by an ordinary pin moves in the
// first run. The complemented one asks too but cannot move, which gives the single warning; the
// refused, the unchosen and the clock-fed ones stay out without one.
TEST_F(MppInputRegister, ARegisterFedOnlyByAPinMovesIntoItsIoCellWhereTheUserOrTheProjectAllows) {
  const std::int32_t p = cell("p", RDFPIN | RDFINP), p2 = cell("p2", RDFPIN | RDFINP);
  const std::int32_t p3 = cell("p3", RDFPIN | RDFINP), g = cell("g", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t asked = reg_fed_by(p), refused = reg_fed_by(p2), unchosen = reg_fed_by(p3);
  const std::int32_t complemented = reg_fed_by(-p3), global = reg_fed_by(g);
  option(asked, 0);
  option(refused, 1);
  option(complemented, 0);
  option(global, 2);
  mpp_preprocess_db_new_slate_input_reg();
  // All the masked bits must be set, the I/O-cell bit among them. The pin and the register then
  // refer to each other through dualio_id and share one pin node.
  EXPECT_EQ(R(asked)->rdf_bits & 0x80100003u, 0x80100003u);
  EXPECT_EQ(R(asked)->dualio_id, p);
  EXPECT_EQ(R(p)->dualio_id, asked);
  EXPECT_EQ(R(asked)->pin_id, R(p)->pin_id);
  EXPECT_TRUE(R(p)->mode_bits & DB_RDF_PERIPH_INP);
  EXPECT_EQ(R(asked)->input_eqs[10], mpp_gnd_eq);
  for (std::int32_t r : {refused, unchosen, complemented, global}) EXPECT_FALSE(R(r)->rdf_bits & 0x80000000u) << r;
  EXPECT_EQ(mpp_test::texts(MPP_W_REGISTER_NOT_IN_IO).size(), 1u) << "only the asked-for register that cannot move";
  cmp_get_options()->auto_io_cell_registers = 1;
  // The second run works on the same records with only the project option changed. It now takes
  // the register without a choice of its own, while an explicit refusal still outranks the
  // project.
  mpp_preprocess_db_new_slate_input_reg();
  EXPECT_TRUE(R(unchosen)->rdf_bits & 0x80000000u) << "no choice and AUTO_PERIPH on";
  EXPECT_FALSE(R(global)->rdf_bits & 0x80000000u) << "a global clock pin keeps its register out";
  EXPECT_FALSE(R(refused)->rdf_bits & 0x80000000u);
}

}  // namespace
