// LAB bookkeeping: after every step of random place and unplace sequences
// the LAB records equal the sums recomputed from the cells; output
// patterns, interconnect inputs of LAB 1 and the large-LAB sizes.

#include <set>

#include "fit_testenv.h"

namespace {

struct Sums {
  int mcells = 0, pins = 0, inputs = 0, min_opins = 0, exp_count = 0, shared_exps = 0, syn = 0, asy = 0;
  int pia = 0, ext_pins = 0, ext_mcells = 0, ext_inputs = 0, local_cells = 0;
  bool operator==(const Sums&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Sums& s) {
  return o << "mc " << s.mcells << " pins " << s.pins << " in " << s.inputs << " min " << s.min_opins << " exp "
           << s.exp_count << " shared " << s.shared_exps << " syn " << s.syn << " asy " << s.asy << " pia " << s.pia
           << " ext " << s.ext_pins << "/" << s.ext_mcells << "/" << s.ext_inputs << " local " << s.local_cells;
}

Sums of_record(const fit_lab_info& L) {
  return {L.mcells, L.pins, L.inputs, L.min_opins, L.exp_count, L.shared_exps, L.syn_cells,
          L.asy_cells, L.pia_inputs, L.ext_pins, L.ext_mcells, L.ext_inputs, L.local_cells};
}

// What a feeder f with fan-outs in LAB i costs that LAB, recomputed from
// the cells: an external need, nothing, or an interconnect input.
void charge(Sums& s, const fit_cell* f, int lab) {
  const bool local = fit_mask_any(0x80), io = (f->rdfbits & RDFIO) != 0;
  if (local && !io && f->lab == 0) {
    if (f->mcells_needed != 0) {
      s.ext_pins += f->pins_needed;
      s.ext_mcells += f->mcells_needed;
    } else {
      s.ext_inputs += 1;
    }
    return;
  }
  // A macrocell in the reader's LAB feeds it on its own line on a part with
  // LAB-local feedback, and on the 48-macrocell Barrow part (0x8000) when
  // it feeds no other LAB.
  bool outside = false;
  for (fit_cell** o = f->olist; *o != nullptr; ++o) outside = outside || ((*o)->lab != 0 && (*o)->lab != f->lab);
  const bool own_line = !io && !(f->rdfbits & RDFINP) &&
                        (local || (fit_mask_any(0x8000) && (f->rdfbits & RDFMC) && !outside));
  if (!(f->lab == 1 && fit_mask_any(0x100)) && !(own_line && f->lab == lab)) s.pia += 1;
}

Sums recompute(int lab) {
  Sums s;
  std::set<int> shared;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->lab == lab) {
      s.mcells += c->mcells_needed;
      s.pins += c->pins_needed;
      s.min_opins += c->min_opin;
      s.exp_count += c->exp_count;
      s.syn += (c->rdfbits & RDFSYN) != 0;
      s.asy += (c->rdfbits & RDFASY) != 0;
      s.inputs += (c->rdfbits & RDFINP) && c->dual == nullptr;
      s.local_cells += !fit_is_pin_cell(c);
      for (const std::int32_t* e = c->shared_exps; *e != 0; ++e) shared.insert(*e);
    }
    int fanouts = 0;
    for (fit_cell** o = c->olist; *o != nullptr; ++o) fanouts += (*o)->lab == lab;
    const bool self = fit_mask_any(0x80) && c->mcells_needed != 0 && !(c->rdfbits & RDFIO) && c->lab == lab;
    EXPECT_EQ(c->lab_fanout_count[lab], fanouts + (self ? 1 : 0)) << c->name << " in LAB " << lab;
    if (fanouts + (self ? 1 : 0) > 0) charge(s, c, lab);
  }
  s.shared_exps = static_cast<int>(shared.size());
  return s;
}

class FitLab : public fit_test::Env {
 protected:
  // A chip of inputs, registers and buried cells with shared expanders;
  // none is a clock or has a pin, so each may go to any LAB.
  void chip() {
    device_.labs = 3;
    device_.install();
    std::vector<std::int32_t> in = {rdf("i0", RDFPIN | RDFINP), rdf("i1", RDFPIN | RDFINP), rdf("i2", RDFPIN | RDFINP)};
    std::vector<std::int32_t> mc;
    for (int k = 0; k < 8; ++k) {
      const std::string name = "m" + std::to_string(k);
      mc.push_back(rdf(name.c_str(), RDFMC | (k % 2 ? RDFOUT | RDFPIN : RDFCOM) | (k % 3 == 0 ? RDFASY : 0u)));
    }
    const std::int32_t shared = pterm({in[2]});
    for (int k = 0; k < 8; ++k) {
      const std::int32_t a = k < 3 ? in[static_cast<std::size_t>(k)] : mc[static_cast<std::size_t>(k - 3)];
      const std::int32_t b = mc[static_cast<std::size_t>((k + 5) % 8)];
      std::vector<std::int32_t> terms = {pterm({a, -b})};
      if (k % 2 == 0) terms.push_back(pterm({-shared, a}));
      if (k == 4) terms.push_back(pterm({mc[4], in[0]}));  // self-feedback
      R(mc[static_cast<std::size_t>(k)])->input_eqs[0] = eq_of_pterms(terms);
    }
    build();
  }
  void expect_equal_sums(const std::string& step) {
    for (int lab = 1; lab <= fit_hdr().LABNum; ++lab)
      EXPECT_EQ(of_record(LABInfo[lab]), recompute(lab)) << step << ", LAB " << lab;
    int placed = 0, locals = 0, unplaced_inputs = 0;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      const fit_cell* c = *p;
      placed += c->lab != 0;
      int unplaced = 0;
      for (fit_cell** o = c->olist; *o != nullptr; ++o) unplaced += (*o)->lab == 0;
      EXPECT_EQ(c->unplaced_fanouts, unplaced) << step << ", " << c->name;
      locals += c->mcells_needed != 0 && c->olist[0] != nullptr && unplaced == 0;
      unplaced_inputs += (c->rdfbits & RDFINP) && c->dual == nullptr && c->lab == 0;
    }
    EXPECT_EQ(Fit_Number_Of_RDF_Placed, placed) << step;
    EXPECT_EQ(Fit_Number_Of_Locals, locals) << step;
    EXPECT_EQ(Fit_Number_Of_Unplaced_Inputs, unplaced_inputs) << step;
  }
};

TEST_F(FitLab, RandomPlacementsKeepTheRecordsEqualToTheCells) {
  for (std::uint32_t mask : {0x0u, 0x100u, 0x80u, 0x180u, 0x8100u}) {
    device_.part_mask = mask;
    chip();
    fit_srand(mask + 7);
    const int cells = fit_list_length(Single_Cell_List);
    for (int step = 0; step < 300 && !HasFailure(); ++step) {
      fit_cell* c = Single_Cell_List[fit_rand() % cells];
      if (c->lab != 0) {
        Fit_Unplace_Cell_Single(c);
      } else {
        Fit_Place_Cell_Single(c, 1 + fit_rand() % fit_hdr().LABNum);
      }
      expect_equal_sums("mask " + std::to_string(mask) + ", step " + std::to_string(step));
    }
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) Fit_Unplace_Cell_Single(*p);
    for (int lab = 1; lab <= fit_hdr().LABNum; ++lab) EXPECT_EQ(of_record(LABInfo[lab]), Sums{}) << "emptied LAB " << lab;
    Fit_Clean_Up();
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) R(r)->part = 0;
  }
}

TEST_F(FitLab, OutputPatternsStayInNonIncreasingOrder) {
  device_.install();
  const std::int32_t a = rdf("a", RDFMC | RDFOUT), b = rdf("b", RDFMC | RDFOUT), c = rdf("c", RDFMC | RDFOUT);
  build();
  cell(a)->output_pattern = 3;
  cell(b)->output_pattern = 0;
  cell(c)->output_pattern = 5;
  for (std::int32_t id : {a, b, c}) Fit_Place_Cell(cell(id), 2);
  EXPECT_EQ(LABInfo[2].output_patterns, (std::vector<std::int32_t>{5, 3, 0}));
  Fit_Unplace_Cell(cell(a));
  EXPECT_EQ(LABInfo[2].output_patterns, (std::vector<std::int32_t>{5, 0}));
  Fit_Unplace_Cell(cell(b));
  EXPECT_EQ(LABInfo[2].output_patterns, (std::vector<std::int32_t>{5}));
}

// On Slate (0x40 with 0x100) only the global sources on the dedicated
// inputs reach the LABs without an interconnect input; a plain input there
// takes one in each LAB it feeds, as on an I/O pin.
TEST_F(FitLab, SignalsFromLabOneCostInterconnectOnlyWithoutDirectInputs) {
  const struct {
    std::uint32_t mask, source_bits;
    int expected;
  } cases[] = {
      {0x0u, 0, 1},
      {0x100u, 0, 0},
      {0x1C0u, 0, 1},
      {0x1C0u, RDFGLCLR_SOURCE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask << ", bits " << c.source_bits);
    device_.part_mask = c.mask;
    device_.install();
    const std::int32_t in = rdf("in", RDFPIN | RDFINP), x = rdf("x", RDFMC | RDFCOM), y = rdf("y", RDFMC | RDFCOM);
    R(x)->input_eqs[0] = eq({{in}});
    R(y)->input_eqs[0] = eq({{in}});
    build();
    cell(in)->rdfbits |= c.source_bits;  // as the global-signal pass marks a source
    Fit_Place_Cell(cell(in), 1);
    Fit_Place_Cell(cell(x), 2);
    Fit_Place_Cell(cell(y), 3);
    EXPECT_EQ(LABInfo[2].pia_inputs, c.expected);
    EXPECT_EQ(LABInfo[3].pia_inputs, c.expected);
    Fit_Clean_Up();
    for (std::int32_t r : {in, x, y}) R(r)->part = 0;
  }
}

TEST_F(FitLab, OnlyBigLabNumUnboundLabsTakeTheLargeSize) {
  device_.labs = 3;
  device_.install();
  fit_ddf.hdr.LABPins = 2;
  fit_ddf.hdr.BigLABPins = 4;
  fit_ddf.hdr.BigLABNum = 2;
  std::vector<std::int32_t> pins;
  for (int k = 0; k < 9; ++k) pins.push_back(rdf(("p" + std::to_string(k)).c_str(), RDFMC | RDFOUT | RDFPIN));
  build();
  for (int k = 0; k < 9; ++k) Fit_Place_Cell(cell(pins[static_cast<std::size_t>(k)]), 2 + k / 3);
  EXPECT_EQ(LABInfo[4].pin_capacity, 4);
  EXPECT_EQ(LABInfo[3].pin_capacity, 4);
  EXPECT_EQ(LABInfo[2].pin_capacity, 2);
  // The I/O count then finds three large LABs where the part has two.
  EXPECT_EQ(Fit_Check_IO_Count(), FIT_BAD);
}

// On the 48-macrocell Barrow part a macrocell read only in its own LAB
// feeds it on its own line: it takes no interconnect input there (nor does
// a register that reads itself); one read in other LABs too reaches them
// through its pin, and takes an input of every LAB it feeds, its own as
// well; an input on a pin takes one wherever it is.  Each move changes the
// counts of both LABs; after each the records equal the sums recomputed
// from the cells.
TEST_F(FitLab, OwnLabFeedersTakeNoInterconnectInputOnTheLargeBarrowPart) {
  struct row {
    const char* what;
    int in, f, r, g;             // the LABs of the input, the feeder and its two readers
    int barrow2, barrow3;        // the interconnect inputs of LABs 2 and 3 on the part
    int plain2, plain3;          // and where every feeder takes one
  };
  const row rows[] = {
      {"every cell beside the input", 2, 2, 2, 2, 1, 0, 3, 0},
      {"a reader moved out: the feeder reads on an input at home too", 2, 2, 3, 2, 2, 2, 2, 3},
      {"the feeder moved after it", 2, 3, 3, 2, 1, 2, 1, 3},
      {"the other reader too: the feeder local again", 2, 3, 3, 3, 0, 1, 0, 3},
      {"the input moved beside them", 3, 3, 3, 3, 0, 1, 0, 3},
      {"the feeder back alone", 3, 2, 3, 3, 1, 2, 1, 3},
  };
  for (std::uint32_t mask : {0x100u, 0x8100u}) {
    device_.part_mask = mask;
    device_.labs = 3;
    device_.install();
    const std::int32_t in = rdf("in", RDFPIN | RDFINP), f = rdf("f", RDFMC | RDFCOM);
    const std::int32_t r = rdf("r", RDFMC | RDFOUT | RDFPIN), g = rdf("g", RDFMC | RDFCOM);
    R(f)->input_eqs[0] = eq({{in}});
    R(r)->input_eqs[0] = eq({{f, -r}, {in}});  // reads itself
    R(g)->input_eqs[0] = eq({{-f}});
    build();
    const bool barrow = mask == 0x8100u;
    for (auto [id, lab] : {std::pair{in, rows[0].in}, {f, rows[0].f}, {r, rows[0].r}, {g, rows[0].g}})
      Fit_Place_Cell(cell(id), lab);
    for (const row& w : rows) {
      for (auto [id, lab] : {std::pair{in, w.in}, {f, w.f}, {r, w.r}, {g, w.g}})
        if (cell(id)->lab != lab) fit_move_unit(cell(id), lab);
      const std::string what = std::string(barrow ? "0x8100, " : "0x100, ") + w.what;
      EXPECT_EQ(LABInfo[2].pia_inputs, barrow ? w.barrow2 : w.plain2) << what;
      EXPECT_EQ(LABInfo[3].pia_inputs, barrow ? w.barrow3 : w.plain3) << what;
      expect_equal_sums(what);
    }
    for (std::int32_t id : {in, f, r, g}) Fit_Unplace_Cell(cell(id));
    for (int lab = 1; lab <= fit_hdr().LABNum; ++lab) EXPECT_EQ(of_record(LABInfo[lab]), Sums{}) << "emptied LAB " << lab;
    Fit_Clean_Up();
    for (std::int32_t id : {in, f, r, g}) R(id)->part = 0;
  }
}

// More than 127 fan-outs of one cell in one LAB are counted exactly.
TEST_F(FitLab, ManyFanoutsInOneLab) {
  device_.cells = 160;
  device_.io = 4;
  device_.install();
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  std::vector<std::int32_t> readers;
  for (int k = 0; k < 140; ++k) {
    readers.push_back(rdf(("r" + std::to_string(100 + k)).c_str(), RDFMC | RDFCOM));
    R(readers.back())->input_eqs[0] = eq({{in}});
  }
  build();
  for (std::int32_t r : readers) Fit_Place_Cell(cell(r), 2);
  EXPECT_EQ(cell(in)->lab_fanout_count[2], 140);
  EXPECT_EQ(LABInfo[2].pia_inputs, 1);
  for (std::int32_t r : readers) Fit_Unplace_Cell(cell(r));
  EXPECT_EQ(cell(in)->lab_fanout_count[2], 0);
  EXPECT_EQ(LABInfo[2].pia_inputs, 0);
}

}  // namespace
