// The cell model of small in-memory chips, dumped cell by cell and compared
// with the dump expected: input, output and direct lists, expanders,
// self-feedback, packed pairs and cliques.

#include <initializer_list>
#include <sstream>

#include "fit_testenv.h"

namespace {

std::string names(fit_cell* const* list) {
  std::string s = "[";
  for (fit_cell* const* p = list; p != nullptr && *p != nullptr; ++p) s += std::string(p == list ? "" : " ") + (*p)->name;
  return s + "]";
}

std::string numbers(const std::int32_t* list) {
  std::string s = "[";
  for (const std::int32_t* p = list; p != nullptr && *p != 0; ++p) s += (p == list ? "" : " ") + std::to_string(*p);
  return s + "]";
}

// One line a cell: its lists, expanders, self-feedback and unit.
std::string dump() {
  std::ostringstream out;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    out << c->name << " in=" << names(c->ilist) << " out=" << names(c->olist) << " direct=" << names(c->direct_ilist)
        << " direct_out=" << names(c->direct_olist) << " exp=" << c->exp_count << " shared=" << numbers(c->shared_exps);
    if (c->feeds_itself) out << " self";
    if (c->clique != c) out << " unit=" << names(c->clique->members);
    out << "\n";
  }
  return out.str();
}

// The model beside the marks a set-up leaves: the expander counts, every
// term's marks and the given logic records' marks, so that two ways of
// building one design can be compared whole.
std::string model_and_marks(std::initializer_list<std::int32_t> records) {
  std::ostringstream marks;
  marks << dump() << "expanders " << Expander_Index << " in database " << fit_num_expanders_in_database()
        << " messages " << fit_test::messages().size() << "\n";
  for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM)) {
    const db_pterm* p = db_rec<db_pterm>(pt);
    marks << "term " << pt << " " << p->temp_id << " " << p->index << " " << p->dest_as_exp << " " << p->exp_id << "\n";
  }
  for (std::int32_t r : records) marks << "record " << r << " " << db_rec<db_rdf>(r)->temp_id << "\n";
  return marks.str();
}

class FitModel : public fit_test::Env {};

TEST_F(FitModel, AGlobalClocksSourceIsADirectInput) {
  device_.install();
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK), d = rdf("d", RDFPIN | RDFINP);
  const std::int32_t q = rdf("q", RDFMC | RDFSYN | RDFOUT | RDFPIN);
  R(q)->input_eqs[0] = eq({{d}});
  R(q)->input_eqs[2] = eq({{clk}});
  build();
  EXPECT_EQ(dump(),
            "clk in=[] out=[] direct=[] direct_out=[q] exp=0 shared=[]\n"
            "d in=[] out=[q] direct=[] direct_out=[] exp=0 shared=[]\n"
            "q in=[d] out=[] direct=[clk] direct_out=[] exp=0 shared=[]\n");
  EXPECT_TRUE(cell(clk)->rdfbits & RDFCLK);  // it clocks a register: it stays a global clock
}

// A source read at a slot joins the cell's input list unless the slot is
// one the cell's kind takes by other means (a synchronous clock, a global
// clear, preset, load or output enable, an output enable of its own), the
// source is a carry, or the part keeps the sources of pins off every slot
// but the data slot.
TEST_F(FitModel, ASourceJoinsTheInputListUnlessItsSlotOrKindKeepsItOff) {
  const struct {
    int slot;
    std::uint32_t cell_bits, cell_modes, source_modes, mask;
    bool listed;
  } cases[] = {
      {0, 0, 0, 0, 0x100, true},
      {1, 0, 0, 0, 0x100, true},
      {2, 0, 0, 0, 0x100, true},
      {2, RDFSYN, 0, 0, 0x100, false},
      {3, RDFSYN, 0, 0, 0x100, true},
      {3, RDFGLCLR_CELL, 0, 0, 0x100, false},
      {4, RDFGLPRE_CELL, 0, 0, 0x100, false},
      {4, RDFGLCLR_CELL, 0, 0, 0x100, true},
      {7, RDFGLALOAD_CELL, 0, 0, 0x100, false},
      {10, 0, 0, 0, 0x100, true},
      {10, RDFGLOE_CELL, 0, 0, 0x100, false},
      {10, 0, DB_RDF_USE_OE, 0, 0x100, false},
      {0, 0, 0, DB_RDF_CARRY, 0x100, false},
      {5, 0, 0, DB_RDF_CARRY, 0x100, false},
      {1, RDFPIN, 0, 0, 0x80100, false},
      {0, RDFPIN, 0, 0, 0x80100, true},
      {1, 0, 0, 0, 0x80100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " cell " << std::hex << c.cell_bits << " modes "
                                    << c.cell_modes << " source " << c.source_modes << " mask " << c.mask);
    device_.part_mask = c.mask;
    device_.install();
    const std::int32_t a = rdf("a", RDFPIN | RDFINP), r = rdf("r", RDFMC | RDFASY | c.cell_bits);
    R(a)->mode_bits = c.source_modes;
    R(r)->mode_bits = c.cell_modes;
    R(r)->input_eqs[c.slot] = eq({{a}});
    build();
    EXPECT_EQ(names(cell(r)->ilist), c.listed ? "[a]" : "[]");
    EXPECT_EQ(fit_put_cell_on_ilist(cell(r), c.slot, a), c.listed ? 1 : 0);
    next_chip();
  }
}

// With LAB-local feedback the cell's own output reaches it without routing:
// it is a direct source of itself.
TEST_F(FitModel, SelfFeedbackNeedsRoutingOnlyWithoutLocalFeedback) {
  const struct {
    std::uint32_t mask;
    const char* dump;
  } cases[] = {
      {0x100, "a in=[] out=[r] direct=[] direct_out=[] exp=0 shared=[]\n"
              "r in=[a r] out=[r] direct=[] direct_out=[] exp=0 shared=[] self\n"},
      {0x180, "a in=[] out=[r] direct=[] direct_out=[] exp=0 shared=[]\n"
              "r in=[a] out=[] direct=[r] direct_out=[r] exp=0 shared=[] self\n"},
  };
  for (const auto& c : cases) {
    device_.part_mask = c.mask;
    device_.install();
    const std::int32_t a = rdf("a", RDFPIN | RDFINP), r = rdf("r", RDFMC | RDFASY);
    R(r)->input_eqs[0] = eq({{r, a}});
    build();
    EXPECT_EQ(dump(), c.dump) << std::hex << c.mask;
    Fit_Clean_Up();
    db_rec<db_rdf>(a)->part = db_rec<db_rdf>(r)->part = 0;
  }
}

TEST_F(FitModel, APackedPairIsReadOnceThroughTheHalfHoldingTheRegister) {
  device_.install();
  const std::int32_t p = rdf("p", RDFMC | RDFASY), q = rdf("q", RDFMC), r = rdf("r", RDFMC);
  R(p)->packed_dual = q;
  R(q)->packed_dual = p;
  R(q)->mode_bits |= DB_RDF_PACKED_LOCAL;
  R(r)->input_eqs[0] = eq({{p}, {q}});
  build();
  EXPECT_EQ(dump(),
            "p in=[] out=[r] direct=[] direct_out=[] exp=0 shared=[]\n"
            "q in=[] out=[] direct=[] direct_out=[] exp=0 shared=[]\n"
            "r in=[p] out=[] direct=[] direct_out=[] exp=0 shared=[]\n");
  EXPECT_TRUE(fit_is_packed(cell(q)));
  EXPECT_EQ(cell(p)->olist_reads_self[0], 1);
}

TEST_F(FitModel, AnInvertedTermIsOwnedByOneCellOrSharedByTwo) {
  device_.install();
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFPIN | RDFINP);
  const std::int32_t x = rdf("x", RDFMC | RDFCOM), y = rdf("y", RDFMC | RDFCOM);
  const std::int32_t own = pterm({a}), shared = pterm({b});
  R(x)->input_eqs[0] = eq_of_pterms({pterm({-own, -shared})});
  R(y)->input_eqs[0] = eq_of_pterms({pterm({-shared, a})});
  build();
  EXPECT_EQ(dump(),
            "a in=[] out=[x y] direct=[] direct_out=[] exp=0 shared=[]\n"
            "b in=[] out=[x y] direct=[] direct_out=[] exp=0 shared=[]\n"
            "x in=[a b] out=[] direct=[] direct_out=[] exp=1 shared=[1]\n"
            "y in=[a b] out=[] direct=[] direct_out=[] exp=0 shared=[1]\n");
  EXPECT_EQ(fit_num_expanders_in_database(), 2);
  EXPECT_EQ(Expander_Index, 1);
}

TEST_F(FitModel, AUserCliqueJoinsTheChainOfItsMember) {
  device_.install();
  const std::int32_t c1 = rdf("c1", RDFMC), c2 = rdf("c2", RDFMC), c3 = rdf("c3", RDFMC), u = rdf("u", RDFMC);
  R(c1)->borrower = c2;
  R(c2)->lender = c1;
  R(c2)->borrower = c3;
  R(c3)->lender = c2;
  const std::int32_t clique = db_malloc_record(DBRT_CLIQUE, sizeof(db_clique) + 3 * 4);
  db_rec<db_clique>(clique)->part = part_;
  db_rec<db_clique>(clique)->cnt = 2;
  db_tail<std::int32_t>(db_rec<db_clique>(clique))[0] = u;
  db_tail<std::int32_t>(db_rec<db_clique>(clique))[1] = c2;
  R(u)->clique = R(c2)->clique = clique;
  build();
  const std::string unit = " unit=[c1 c2 u c3]\n";
  EXPECT_EQ(dump(), "c1 in=[] out=[] direct=[] direct_out=[] exp=0 shared=[]" + unit +
                        "c2 in=[] out=[] direct=[] direct_out=[] exp=0 shared=[]" + unit +
                        "c3 in=[] out=[] direct=[] direct_out=[] exp=0 shared=[]" + unit +
                        "u in=[] out=[] direct=[] direct_out=[] exp=0 shared=[]" + unit);
  EXPECT_EQ(fit_clique_index, 1);
  EXPECT_EQ(fit_list_length(Cell_List), 1);
  EXPECT_EQ(Clique_Cell_List[0]->mcells_needed, 4);
}

// A cell may have more sources and shared expanders than the part has
// cells and pins (the partitioner hands over designs larger than the part):
// its lists grow.
TEST_F(FitModel, ListsGrowPastTheDevicesCounts) {
  device_.install();
  std::vector<std::vector<std::int32_t>> sources;
  std::vector<std::int32_t> x_terms, y_terms;
  for (int k = 0; k < 40; ++k) {
    const std::int32_t in = rdf(("i" + std::to_string(100 + k)).c_str(), RDFPIN | RDFINP);
    sources.push_back({in});
    const std::int32_t shared = pterm({in});
    x_terms.push_back(pterm({-shared}));
    y_terms.push_back(pterm({-shared}));
  }
  const std::int32_t x = rdf("x", RDFMC | RDFCOM), y = rdf("y", RDFMC | RDFCOM), z = rdf("z", RDFMC | RDFCOM);
  R(x)->input_eqs[0] = eq_of_pterms(x_terms);
  R(y)->input_eqs[0] = eq_of_pterms(y_terms);
  R(z)->input_eqs[0] = eq(sources);
  build();
  EXPECT_EQ(cell(z)->ilist_count, 40);
  EXPECT_EQ(fit_list_length(cell(z)->ilist), 40);
  EXPECT_EQ(cell(x)->shared_exp_count, 40);
  EXPECT_EQ(cell(y)->shared_exps[39], 40);
}

// The expander walk is left out where the input walk met no product term
// through a factor: every design below gives the model, the expander
// numbers and the marks on the terms and logic records that the full walk
// gives, with and without expanders (an inverted own term, a shared term, a
// term reached through a record's expander link, a term record where a
// product term of an equation should be).
TEST_F(FitModel, LeavingOutAnEmptyExpanderWalkChangesNothing) {
  struct Design {
    const char* name;
    int shape;
  };
  const Design designs[] = {{"plain sources", 0}, {"inverted own term", 1}, {"shared term", 2},
                            {"expander link", 3}, {"no term in the equation", 4}};
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    std::string model[2];
    for (int full = 0; full < 2; ++full) {
      fit_test::Env::TearDown();
      fit_test::Env::SetUp();
      device_.install();
      const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFPIN | RDFINP);
      const std::int32_t x = rdf("x", RDFMC | RDFCOM), y = rdf("y", RDFMC | RDFCOM);
      R(y)->input_eqs[0] = eq({{a, -b}, {x}});
      switch (d.shape) {
        case 0:
          R(x)->input_eqs[0] = eq({{a}, {-b}});
          break;
        case 1:
          R(x)->input_eqs[0] = eq_of_pterms({pterm({-pterm({a}), b})});
          break;
        case 2: {
          const std::int32_t shared = pterm({b});
          R(x)->input_eqs[0] = eq_of_pterms({pterm({-shared, a})});
          R(y)->input_eqs[1] = eq_of_pterms({pterm({-shared})});
          break;
        }
        case 3:
          R(b)->expander = -pterm({a});
          R(x)->input_eqs[0] = eq({{b}});
          break;
        default:
          R(x)->input_eqs[0] = eq_of_pterms({eq({{a}})});
          break;
      }
      fit_lists_walk_every_kind = full != 0;
      build();
      fit_lists_walk_every_kind = false;
      model[full] = model_and_marks({a, b, x, y});
    }
    EXPECT_EQ(model[0], model[1]);
  }
}

// The direct lists are made from the sources the input walk recorded
// instead of a second walk of the equations: designs with direct sources
// (a global clock, local feedback of a cell's own output, a carry source),
// packed pairs read through either half by one or two cells, a carry pair,
// a register whose clock is also a data source and sources read again in
// several slots (the recorded sources on a cell's input list are dropped)
// give the model and the marks on the logic records and terms that walking
// every kind gives.
TEST_F(FitModel, DirectListsFromTheRecordedSourcesEqualASecondWalk) {
  struct Design {
    const char* name;
    std::uint32_t mask;
    int shape;
  };
  const Design designs[] = {{"global clock", 0x100, 0},        {"clock also data", 0x100, 1},
                            {"local feedback", 0x180, 2},      {"packed pair, one reader", 0x100, 3},
                            {"packed pair, two readers", 0x180, 4}, {"carry source", 0x100, 5},
                            {"carry pair", 0x180, 6},    {"sources in several slots", 0x180, 7}};
  int direct_lists = 0;
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    std::string model[2];
    for (int full = 0; full < 2; ++full) {
      fit_test::Env::TearDown();
      fit_test::Env::SetUp();
      device_.part_mask = d.mask;
      device_.install();
      const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK), a = rdf("a", RDFPIN | RDFINP);
      const std::int32_t q = rdf("q", RDFMC | RDFSYN | RDFOUT | RDFPIN), r = rdf("r", RDFMC | RDFASY);
      const std::int32_t p1 = rdf("p1", RDFMC | RDFASY), p2 = rdf("p2", RDFMC), y = rdf("y", RDFMC | RDFCOM);
      R(q)->input_eqs[0] = eq({{a, r}});
      R(q)->input_eqs[2] = eq({{clk}});
      R(r)->input_eqs[0] = eq({{r, a}, {-r}});
      switch (d.shape) {
        case 1:
          R(q)->input_eqs[0] = eq({{clk, a}, {-clk}});
          break;
        case 2:
          R(y)->input_eqs[0] = eq({{y, r}, {q, -y}});
          break;
        case 3:
        case 4:
          R(p1)->packed_dual = p2;
          R(p2)->packed_dual = p1;
          R(p2)->mode_bits |= DB_RDF_PACKED_LOCAL;
          R(y)->input_eqs[0] = eq({{p2}, {p1, a}});
          if (d.shape == 4) R(r)->input_eqs[1] = eq({{p1}, {-p2}});
          R(p1)->input_eqs[0] = eq({{p2, a}});
          break;
        case 7:  // the clock and a data source read again in other slots, the cell's own output too
          R(q)->input_eqs[0] = eq({{clk, a}, {-a, q}});
          R(q)->input_eqs[3] = eq({{a, clk}});
          R(q)->input_eqs[4] = eq({{q}, {r}});
          R(y)->input_eqs[0] = eq({{q, clk}, {a}});
          R(y)->input_eqs[2] = eq({{a}});
          break;
        case 5:
          R(a)->mode_bits |= DB_RDF_CARRY;
          R(y)->input_eqs[0] = eq({{a, r}});
          break;
        default:
          if (d.shape == 6) {
            R(p1)->dual_carry_id = p2;
            R(p2)->dual_carry_id = p1;
            R(p2)->input_eqs[0] = eq({{a}, {y}});
            R(p1)->input_eqs[0] = eq({{p1, clk}});
            R(y)->input_eqs[0] = eq({{p2, p1}});
          }
          break;
      }
      fit_lists_walk_every_kind = full != 0;
      build();
      fit_lists_walk_every_kind = false;
      model[full] = model_and_marks({clk, a, q, r, p1, p2, y});
    }
    EXPECT_EQ(model[0], model[1]);
    for (std::size_t at = model[0].find(" direct=["); at != std::string::npos; at = model[0].find(" direct=[", at + 1))
      direct_lists += model[0][at + 9] != ']';
  }
  EXPECT_GE(direct_lists, 8);  // the designs have direct sources to list
}

// The chip's cells are its own logic records in record order, those of
// another part between them left out, and its expander records too; the
// records run longer than the walks look ahead.
TEST_F(FitModel, TheCellsAreThisPartsLogicRecordsInOrder) {
  device_.install();
  const std::int32_t other = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::vector<std::int32_t> part_rdfs, cells;
  for (int k = 0; k < 30; ++k) {
    const std::string name = "c" + std::to_string(k);
    const std::int32_t id = rdf(name.c_str(), RDFPIN | RDFINP);
    if (k % 3 == 1) {
      R(id)->part = other;
      continue;
    }
    part_rdfs.push_back(id);
    if (k % 7 == 4) {
      R(id)->more_bits |= DB_RDF_EXP;
      continue;
    }
    cells.push_back(id);
    if (k % 4 == 0) eq({{id}});  // other records between the logic records
  }
  EXPECT_EQ(fit_part_rdfs(), part_rdfs);
  Fit_Init();
  std::vector<std::int32_t> made;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) made.push_back((*p)->rdf_id);
  EXPECT_EQ(made, cells);
}

}  // namespace
