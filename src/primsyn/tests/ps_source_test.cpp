// Simple equations, XOR sources and the user's peripheral-register option.

#include "ls_testenv.h"
#include "primsyn/ps.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_gate;
using ls_test::make_input;

class PsSource : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    a = make_input();
    b = make_input();
  }
  // Input records made anew for each test; a negated id, such as -a, is the complement of that
  // signal.
  std::int32_t a = 0, b = 0;
};

TEST_F(PsSource, SimpleValuesOfSlots) {
  // The id of the product term a AND b itself, taken from the equation's tail, so that a case
  // below can use its complement as a factor.
  std::int32_t expander = db_tail<std::int32_t>(db_rec<db_db_equation>(make_db_equation({{a, b}})))[0];
  struct Case {
    const char* what;
    std::int32_t equation;
    std::int32_t expect;
  };
  // Only a lone literal or a constant has a simple value, signed by its polarity; 0 means there is
  // none. A complemented expander is a single factor too, but it names a product term and not a
  // signal, so it gives 0.
  const Case cases[] = {
      {"one literal", make_db_equation({{-a}}), -a},
      {"VCC", ls_eq_vcc_id, 1},
      {"two factors", make_db_equation({{a, b}}), 0},
      {"two terms", make_db_equation({{a}, {b}}), 0},
      {"an expander term", make_db_equation({{-expander}}), 0},
      {"no equation", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::int32_t soft = make_gate(DBRT_SOFT, {k.equation, 0});
    EXPECT_EQ(ps_simple_eq(soft, 0), k.expect);
  }
  // A cell keeps its equations in input_eqs, so the same call must also find slot 5 there.
  std::int32_t rdf = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  db_rec<db_rdf>(rdf)->input_eqs[5] = make_db_equation({{b}});
  EXPECT_EQ(ps_simple_eq(rdf, 5), b);
}

TEST_F(PsSource, AnXorWithOneConstantGivesTheSignal) {
  std::int32_t lit_a = make_db_equation({{a}});
  struct Case {
    std::int32_t s0, s1, expect;
  };
  // XOR with GND passes the signal and XOR with VCC complements it: a XOR VCC is -a. Two
  // constants, two signals or an absent input give 0.
  const Case cases[] = {
      {lit_a, ls_eq_gnd_id, a}, {lit_a, ls_eq_vcc_id, -a}, {ls_eq_gnd_id, lit_a, a},
      {ls_eq_vcc_id, lit_a, -a}, {ls_eq_vcc_id, ls_eq_gnd_id, 0}, {lit_a, make_db_equation({{b}}), 0},
      {lit_a, 0, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(ps_get_source(make_gate(DBRT_MCELL, {k.s0, k.s1})), k.expect);
}

TEST_F(PsSource, ThePeripheralRegisterOptionIsTheRegistersOwn) {
  std::int32_t reg = make_gate(DBRT_DFFE, {a});
  std::int32_t rdf = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  // The cell has no option of its own set here; its answers follow the register named by reg_id,
  // so they change when only the register's option does.
  db_rec<db_rdf>(rdf)->reg_id = reg;
  EXPECT_EQ(ps_assign_periph_attrib(reg), 2);  // not set
  EXPECT_EQ(ps_assign_periph_attrib(rdf), 2);
  ls_test::set_own_option(reg, 17, 0);
  EXPECT_EQ(ps_assign_periph_attrib(reg), 0);
  EXPECT_EQ(ps_assign_periph_attrib(rdf), 0);
  ls_test::set_own_option(reg, 17, 1);
  EXPECT_EQ(ps_assign_periph_attrib(rdf), 1);
  // A gate that is no register, and an id this test did not create, answer 2, as an unset option
  // does.
  EXPECT_EQ(ps_assign_periph_attrib(make_gate(DBRT_AND2, {a, b})), 2);
  EXPECT_EQ(ps_assign_periph_attrib(5), 2);
}

}  // namespace
