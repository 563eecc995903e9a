// How the routing failures of a row/column part are told: where a column
// needs more column lines than the part has, that shortage with the
// column's figure; where no line ran out, each failure as the router found
// it, with the cell, the LAB it did not reach and why.

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "fit_bme_testenv.h"

namespace {

using fit_test::texts;

constexpr std::uint32_t kBidirPin = RDFPIN | RDFOUT | RDFIO;

class FitBmeShort : public fit_bme_test::ModelEnv {
 protected:
  // A fresh part and design for the next case.
  void again() {
    TearDown();
    SetUp();
    cells_.clear();
    bmes_.clear();
    names_.clear();
    ins_.clear();
    outs_.clear();
    entries_.clear();
  }

  // Two rows of two LABs of four macrocells, four column lines a column, and
  // a column pin of column 1 after the macrocells.
  void part() {
    device(2, 2, 4, 0, {1, 1});
    // A shortage looks for a larger part of the family to suggest.
    std::snprintf(fit_part_name, sizeof fit_part_name, "LM1048J44");
    ddf_vp pin{};
    pin.mask = 0x1 | 0x2 | 0x4;
    pin.row = -1;
    pin.col = 0;
    vp_.push_back(pin);
    fit_ddf.vp = vp_.data();
    fit_ddf.hdr.VPNum = static_cast<std::int16_t>(vp_.size() - 1);
    fit_mux_hdr.gv_per_col = 4;
    fit_mux_hdr.io_per_col = 1;
  }
  int column_pin() const { return static_cast<int>(vp_.size() - 1); }

  // The router's failure entry: the cell did not reach the fitter LAB of
  // (row, col) for the reason given (3 column lines used).
  void fails(fit_cell* c, int row, int col, int reason) {
    entries_.push_back({(((row - 1) * 2 + col + 1) << 16) | (1 << 8) | reason});
    c->bad_mux_lab_list = entries_.back().data();
    c->bad_mux_lab_list_size = 1;
  }

  std::deque<std::vector<std::int32_t>> entries_;
};

TEST_F(FitBmeShort, AColumnShortOfLinesIsToldSoAndAFailureWithLinesLeftAsItWasFound) {
  struct Case {
    const char* what;
    int crossing;       // macrocells of LAB A1 read in row B
    bool bidir;         // a bidirectional pin on the column pin, read in row B
    const char* failing;  // the cell the router could not route
    const char* told;     // the message, or "" for none
    msg_id id;
  };
  const Case cases[] = {
      // A read-back with one line for the pin's output and its feedback:
      // no line ran out ("The 0 signals out of column 1 could not all be
      // given one of its 4 column lines" counted none of them).
      {"a bidirectional pin's read-back, the lines free", 0, true, "io",
       "'io' could not be routed to LAB B1 because its designated column Spanline paths are already used",
       FIT_E_ROUTE_FIT},
      {"one signal out of the column, the lines free", 1, false, "m0",
       "'m0' could not be routed to LAB B1 because its designated column Spanline paths are already used",
       FIT_E_ROUTE_FIT},
      // The read-back takes a line beside its driver's: five lines.
      {"more signals out of the column than its lines", 4, true, "m3",
       "Column 1 needs 5 column lines; the part has 4: 'm3' could not be routed", FIT_E_SHORT_ROUTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    part();
    fit_cell* reader = core("r");
    std::vector<fit_cell*> crossing;
    for (int i = 0; i < c.crossing; ++i) crossing.push_back(core("m" + std::to_string(i)));
    fit_cell* io = nullptr;
    if (c.bidir) {
      fit_cell* driver = core("d");
      io = cell("io", kBidirPin);
      feed(driver, io);
      feed(io, reader);
      io->pin = column_pin();
    }
    for (fit_cell* m : crossing) feed(m, reader);
    build();
    fit_bme_place_cell(reader, 2, 1);
    for (fit_cell* m : crossing) fit_bme_place_cell(m, 1, 1);
    if (io != nullptr) {
      // The driver beside the crossing cells; the pin at its column's end.
      fit_bme_place_cell(io->ilist[0], 1, 2);
      io->bme->row = -1;
      io->bme->col = 1;
    }
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if (std::string((*p)->name) == c.failing) fails(*p, 2, 1, 3);
    EXPECT_EQ(fit_get_mux_status(1), FIT_BAD);
    const std::vector<std::string> said = texts(c.id);
    EXPECT_EQ(said.size(), 1u);
    if (!said.empty()) EXPECT_NE(said[0].find(c.told), std::string::npos) << said[0];
    const msg_id other = c.id == FIT_E_ROUTE_FIT ? FIT_E_SHORT_ROUTED : FIT_E_ROUTE_FIT;
    EXPECT_TRUE(texts(other).empty());
    again();
  }
}

}  // namespace
