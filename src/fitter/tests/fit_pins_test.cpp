// Pins: the legality of a cell on a virtual pin, assigning and releasing
// with the occupancy maps and partners, and the virtual-LAB mapping.

#include "fit_testenv.h"

namespace {

class FitPins : public fit_test::Env {};

TEST_F(FitPins, DualPartnersShareAPinThatAllowsIt) {
  device_.install();
  const int shared = device_.vpin_of_cell(2, 0), plain = device_.vpin_of_cell(2, 1);
  device_.vp[static_cast<std::size_t>(shared)].mask |= RDFDUAL;
  const std::int32_t in = rdf("in", RDFPIN | RDFINP | RDFDUAL), out = rdf("out", RDFMC | RDFOUT | RDFPIN | RDFDUAL);
  const std::int32_t other = rdf("other", RDFMC | RDFOUT | RDFPIN);
  R(in)->dualio_id = out;
  R(out)->dualio_id = in;
  build();
  fit_cell *a = cell(in), *b = cell(out), *c = cell(other);
  Fit_Place_Cell(b, 2);
  EXPECT_EQ(a->lab, 2);  // the partner follows into the LAB
  LABInfo[2].real_lab = 2;
  EXPECT_EQ(Fit_Check_Pin(b, shared), FIT_GOOD);
  Fit_Assign_Pin(b, shared);
  EXPECT_EQ(a->pin, shared);  // and onto the pin
  EXPECT_EQ(mc_used[1], b);
  EXPECT_EQ(Fit_Check_Pin(a, shared), FIT_GOOD);
  Fit_Place_Cell(c, 2);
  Fit_Assign_Pin(c, plain);
  EXPECT_EQ(Fit_Check_Pin(b, plain), FIT_BAD);  // without the dual bit a taken pin is refused
  fit_unassign_pin(b);
  EXPECT_EQ(a->pin, 0);
  EXPECT_EQ(b->pin, 0);
  EXPECT_EQ(mc_used[1], nullptr);
  EXPECT_EQ(io_used[shared], nullptr);
}

TEST_F(FitPins, APinOfAnotherLabOrWithoutTheCapabilityIsRefused) {
  device_.install();
  const std::int32_t out = rdf("out", RDFMC | RDFOUT | RDFPIN);
  build();
  Fit_Place_Cell(cell(out), 2);
  LABInfo[2].real_lab = 2;
  EXPECT_EQ(Fit_Check_Pin(cell(out), device_.vpin_of_cell(2, 2)), FIT_GOOD);
  EXPECT_EQ(Fit_Check_Pin(cell(out), device_.vpin_of_cell(3, 0)), FIT_BAD);
  EXPECT_EQ(Fit_Check_Pin(cell(out), device_.first_dedicated()), FIT_BAD);
}

// A global source takes, of the pins that can carry it, one that serves
// the fewest other kinds: the clock takes the clock pin and leaves the pin
// of clocks and output enables (Slate's GOECLK) to the second output enable.
TEST_F(FitPins, GlobalSourcesLeaveSharedPinsToTheKindsThatNeedThem) {
  device_.dedicated = 3;
  device_.install();
  const int gclk = device_.first_dedicated(), goeclk = gclk + 1, goe = gclk + 2;
  device_.vp[static_cast<std::size_t>(goeclk)].mask = 0x0200000Du;
  device_.vp[static_cast<std::size_t>(goe)].mask = 0x02000005u;
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  const std::int32_t oe1 = rdf("oe1", RDFPIN | RDFINP | RDFGLOE_SOURCE), oe2 = rdf("oe2", RDFPIN | RDFINP | RDFGLOE_SOURCE);
  build();
  for (std::int32_t id : {clk, oe1, oe2}) Fit_Place_Cell(cell(id), 1);
  LABInfo[1].real_lab = 1;
  // The cells as the global-signal set-up leaves them.
  cell(clk)->rdfbits |= RDFCLK;
  for (std::int32_t id : {oe1, oe2}) cell(id)->rdfbits |= RDFGLOE_SOURCE;
  fit_assign_global_pins();
  EXPECT_EQ(cell(clk)->pin, gclk);
  EXPECT_EQ(cell(oe1)->pin, goe);
  EXPECT_EQ(cell(oe2)->pin, goeclk);
}

TEST_F(FitPins, VirtualLabsMapByPinsWhenLabSizesDiffer) {
  device_.labs = 3;
  device_.install();
  fit_ddf.hdr.LABPins = 2;
  fit_ddf.hdr.BigLABPins = 4;
  device_.lab_tab[3].pin_count = 4;  // physical LAB 3 is the large one
  device_.lab_tab[2].pin_count = device_.lab_tab[4].pin_count = 2;
  std::vector<std::int32_t> cells;
  for (int k = 0; k < 3; ++k) cells.push_back(rdf(("p" + std::to_string(k)).c_str(), RDFMC | RDFOUT | RDFPIN));
  build();
  for (std::int32_t c : cells) Fit_Place_Cell(cell(c), 2);  // virtual LAB 2 needs the most pins
  fit_assign_virtual_lab();
  EXPECT_EQ(LABInfo[2].real_lab, 3);
  EXPECT_EQ(LABInfo[3].virtual_lab, 2);
  EXPECT_EQ(LABInfo[1].real_lab, 1);
  fit_ddf.hdr.LABPins = fit_ddf.hdr.BigLABPins;  // equal sizes: the identity
  fit_assign_virtual_lab();
  EXPECT_EQ(LABInfo[2].real_lab, 2);
}

}  // namespace
