// Product-term allocation on devices whose product-term type tables the
// tests choose: a device without allocation, fixed positions, shared
// positions in whole-design and single-cell mode, lender chains in part
// mode (a chain that comes back to a cell it passed ends with its message),
// the feedback word lines, companion cells and packing.

#include <array>

#include "genlib/ge_devio.h"
#include "ls_testenv.h"
#include "ptaw/pta_internal.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_input;

struct TypeRange {
  int type, first, count;
};

// The device adjustments of the next allocation.
struct Device {
  std::vector<TypeRange> types;
  int alloc_limit = 10;
  int per_macrocell = 5;
  std::uint32_t flags_on = 0;
  int macrocells = -1;  // keep
} device;

void adjust(ddf* d) {
  ge_dev_free(&d->pterm_tab);
  d->pterm_tab = static_cast<ddf_pterm*>(ge_dev_alloc(sizeof(ddf_pterm) * PTA_POSITIONS));
  d->pterm_count = PTA_POSITIONS;
  for (int k = 0; k < PTA_POSITIONS; ++k) d->pterm_tab[k] = {-1, 0};
  for (const TypeRange& t : device.types)
    d->pterm_tab[t.type] = {static_cast<std::int16_t>(t.first), static_cast<std::int16_t>(t.count)};
  d->hdr.PTAllocNum = static_cast<std::int16_t>(device.alloc_limit);
  d->hdr.PTPerMC = static_cast<std::int16_t>(device.per_macrocell);
  d->hdr.flags |= device.flags_on;
  if (device.macrocells >= 0) d->hdr.TotalMC = static_cast<std::int16_t>(device.macrocells);
}

std::vector<msg_id>& reported() {
  static std::vector<msg_id> r;
  return r;
}

int count(msg_id id) { return static_cast<int>(std::count(reported().begin(), reported().end(), id)); }

// Five positions: the sum on 0 to 4; in2 on 0, clock 1, clear 2, preset 3,
// output enable 4; a shareable expander on 2.
const std::vector<TypeRange> kShared = {{0, 0, 5}, {1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 1}, {10, 4, 1}, {15, 2, 1}};
// The same with the register feedback lines on 4 (true) and 3 (complemented).
std::vector<TypeRange> with_lines() {
  std::vector<TypeRange> t = kShared;
  t.push_back({13, 4, 1});
  t.push_back({14, 3, 1});
  return t;
}

class Alloc : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    device = Device{};
    reported().clear();
    pta_register_string_table();
    pta_set_report_observer([](msg_id id) { reported().push_back(id); });
    pta_set_device_hook(adjust);
    for (int k = 0; k < 6; ++k) in.push_back(make_input());
  }
  void TearDown() override {
    pta_set_device_hook(nullptr);
    pta_set_report_observer(nullptr);
    Run::TearDown();
  }
  // A macrocell whose sum has `terms` product terms; a clock equation of
  // two product terms needs a product term of its own.
  std::int32_t macrocell(int terms, bool logic_clock = false, std::int32_t part = 0) {
    std::vector<std::vector<std::int32_t>> sum;
    for (int k = 0; k < terms; ++k) sum.push_back({in[static_cast<std::size_t>(k % 6)], -in[static_cast<std::size_t>((k + 1) % 6)]});
    std::int32_t c = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = rdf(c);
    r->rdf_bits = RDFMC;
    if (terms > 0) r->input_eqs[0] = make_db_equation(sum);
    if (logic_clock) r->input_eqs[2] = make_db_equation({{in[0]}, {in[1]}});
    r->part = part;
    return c;
  }
  static db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }
  static int count_of(std::int32_t c, int type) {
    return static_cast<int>(std::count(rdf(c)->pterm_types, rdf(c)->pterm_types + PTA_POSITIONS, type));
  }
  static std::array<int, PTA_POSITIONS> types(std::int32_t c) {
    std::array<int, PTA_POSITIONS> t{};
    for (int p = 0; p < PTA_POSITIONS; ++p) t[p] = rdf(c)->pterm_types[p];
    return t;
  }
  std::int32_t part_record() {
    std::int32_t p = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(p)->part_name, sizeof db_rec<db_part>(p)->part_name, "%s", "RG1032J44");
    return p;
  }
  std::vector<std::int32_t> in;
};

TEST_F(Alloc, ADeviceWithoutAllocationOnlySetsTheProductTermsOfMacrocells) {
  device.alloc_limit = 0;
  device.types = kShared;
  std::int32_t m = macrocell(3);
  std::int32_t input = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  rdf(input)->rdf_bits = RDFPIN | RDFINP;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) pta_pterm_alloc_db(); else pta_pterm_alloc_rdf(m);
    EXPECT_EQ(rdf(m)->pterms_required, 5);
    EXPECT_EQ(types(m), (std::array<int, PTA_POSITIONS>{}));
    EXPECT_EQ(rdf(input)->pterms_required, 0);
  }
  EXPECT_TRUE(reported().empty());
}

TEST_F(Alloc, FixedPositionsTakeTheirDefaultTypesInPartMode) {
  device.types = {{0, 0, 3}, {2, 3, 1}, {13, 4, 1}};
  std::int32_t part = part_record();
  std::int32_t m = macrocell(2, false, part);
  std::int32_t io = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  rdf(io)->rdf_bits = RDFIO | RDFPIN;
  rdf(io)->part = part;
  std::int32_t other = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  rdf(other)->rdf_bits = RDFINP | RDFPIN;
  rdf(other)->part = part;
  rdf(other)->pterm_types[0] = 7;
  pta_pterm_alloc_part(part);
  const std::array<int, PTA_POSITIONS> fixed = {2, 2, 2, 3, 4};
  EXPECT_EQ(types(m), fixed);
  EXPECT_EQ(types(io), fixed);
  EXPECT_EQ(types(other), (std::array<int, PTA_POSITIONS>{}));
}

TEST_F(Alloc, SharedPositionsInTheWholeDesign) {
  device.types = kShared;
  std::int32_t single = macrocell(1);         // its one term goes to the in2 position
  std::int32_t clocked = macrocell(3, true);  // three terms, and a clock term
  std::int32_t long_sum = macrocell(7);        // more terms than positions
  pta_pterm_alloc_db();
  // One term: in2's position; the others lent or kept for the lines.
  EXPECT_EQ(types(single)[0], PTA_SUM);
  EXPECT_EQ(rdf(single)->pterms_required, 5 - 4);
  // The clock takes its position; the sum keeps the lines while it can.
  std::array<int, PTA_POSITIONS> t = types(clocked);
  EXPECT_EQ(t[1], PTA_CONTROL);
  EXPECT_EQ(std::count(t.begin(), t.end(), PTA_SUM), 3);
  EXPECT_EQ(rdf(clocked)->pterms_required, 5);
  // A sum past the positions stays partly unplaced without a message and
  // counts in full.
  EXPECT_EQ(count_of(long_sum, PTA_SUM), 5);
  EXPECT_EQ(rdf(long_sum)->pterms_required, 7);
  EXPECT_TRUE(reported().empty());
  // One cell alone gives the same answer.
  pta_pterm_alloc_rdf(clocked);
  EXPECT_EQ(types(clocked), t);
}

TEST_F(Alloc, LenderChainsTakeTheOverflowAndALoopEndsWithItsMessage) {
  device.types = kShared;
  std::int32_t part = part_record();
  std::int32_t borrower = macrocell(9, false, part);
  std::int32_t lender = macrocell(2, false, part);
  std::int32_t second = macrocell(0, false, part);
  rdf(borrower)->lender = lender;
  rdf(lender)->lender = second;
  pta_pterm_alloc_part(part);
  EXPECT_TRUE(reported().empty());
  EXPECT_EQ(count_of(borrower, PTA_SUM), 5);
  // The lender lends what its own two terms leave; its lender the rest.
  std::array<int, PTA_POSITIONS> l = types(lender);
  EXPECT_EQ(std::count(l.begin(), l.end(), PTA_SUM), 2);
  EXPECT_EQ(std::count(l.begin(), l.end(), PTA_LENT), 3);
  EXPECT_EQ(count_of(second, PTA_LENT), 1);
  // A chain that comes back to the borrower, with more terms than its
  // cells hold.
  std::int32_t part2 = part_record();
  std::int32_t b2 = macrocell(16, false, part2), l2 = macrocell(0, false, part2);
  rdf(b2)->lender = l2;
  rdf(l2)->lender = b2;
  reported().clear();
  pta_pterm_alloc_part(part2);
  EXPECT_EQ(count(PTA_I_LENDER_CHAIN), 1);
  EXPECT_EQ(count_of(l2, PTA_LENT), 5);
}

TEST_F(Alloc, FeedbackLinesOpenForTheLiteralsTheEquationsUse) {
  device.types = with_lines();
  std::int32_t part = part_record();
  std::int32_t comp = macrocell(2, false, part), truth = macrocell(2, false, part), unused = macrocell(2, false, part);
  std::int32_t reader = macrocell(0, false, part);
  rdf(reader)->input_eqs[0] = make_db_equation({{-comp, in[0]}, {truth}});
  pta_pterm_alloc_part(part);
  // Complemented use opens the register feedback line (q), true use the
  // complemented one (qn).
  EXPECT_TRUE(rdf(comp)->mode_bits & DB_RDF_Q_FEEDBACK);
  EXPECT_FALSE(rdf(comp)->mode_bits & DB_RDF_QN_FEEDBACK);
  EXPECT_FALSE(rdf(truth)->mode_bits & DB_RDF_Q_FEEDBACK);
  EXPECT_TRUE(rdf(truth)->mode_bits & DB_RDF_QN_FEEDBACK);
  EXPECT_FALSE(rdf(unused)->mode_bits & (DB_RDF_Q_FEEDBACK | DB_RDF_QN_FEEDBACK));
  // A line kept open is never given to a sum.
  EXPECT_NE(types(comp)[4], PTA_SUM);
}

TEST_F(Alloc, CompanionCellsAreMadeOnceForInputCells) {
  device.types = kShared;
  device.flags_on = 0x4000;
  device.macrocells = 64;
  std::int32_t part = part_record();
  std::int32_t input = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  rdf(input)->rdf_bits = RDFINP | RDFPIN;
  rdf(input)->part = part;
  rdf(input)->mc = 3;
  auto companions = [&] {
    std::vector<std::int32_t> found;
    for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;)
      if (rdf(r)->mc == 67) found.push_back(r);
    return found;
  };
  pta_pterm_alloc_part(part);
  ASSERT_EQ(companions().size(), 1u);
  EXPECT_TRUE(rdf(companions()[0])->mode_bits & DB_RDF_IS_EMPTY);
  EXPECT_EQ(rdf(companions()[0])->rdf_bits, 0u);
  pta_pterm_alloc_part(part);
  EXPECT_EQ(companions().size(), 1u);
  pta_end();
  pta_end();
}

TEST_F(Alloc, PackingMovesControlTermsIntoThePartner) {
  for (int strict : {0, 1}) {
    SCOPED_TRACE(strict);
    std::int32_t from = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    std::int32_t to = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    rdf(from)->packed_dual = to;
    rdf(to)->packed_dual = from;
    const int from_types[PTA_POSITIONS] = {2, 3, 0, 0, 0};
    const int to_types[PTA_POSITIONS] = {0, 5, 0, 0, 0};
    for (int p = 0; p < PTA_POSITIONS; ++p) {
      rdf(from)->pterm_types[p] = from_types[p];
      rdf(to)->pterm_types[p] = to_types[p];
    }
    reported().clear();
    pta_modify_pt_types_for_packing(from, to, strict);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(types(from)[0], PTA_PACKED);
    EXPECT_EQ(types(from)[1], PTA_PACKED);
    EXPECT_EQ(types(to)[0], PTA_CONTROL);
    EXPECT_EQ(types(to)[1], PTA_CONTROL);
    // Loosely packed, the position lent (5) moves to the first free one.
    EXPECT_EQ(types(to)[2], strict ? 0 : PTA_LENT);
  }
  // Loosely packed pairs whose register sum lies past P0 (Basalt's sum is
  // P1 to P5): the register's data term goes to P0 of the partner and its
  // own positions read as the pair's, so that the assembler finds its terms
  // there and the fitter hosts no shared expander on a position the
  // partner's sum holds.
  struct PairCase {
    const char* what;
    int from[6], to[6];
    int from_after[6], to_after[6];
  };
  const PairCase kPairs[] = {
      {"the data term to P0, the control term beside the partner's sum",
       {0, 2, 3, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {6, 6, 6, 0, 0, 0}, {3, 2, 3, 0, 0, 0}},
      {"an expander position of the register that the partner's sum takes",
       {0, 4, 3, 2, 3, 0}, {0, 2, 0, 2, 0, 0}, {6, 6, 6, 6, 6, 0}, {3, 2, 3, 2, 3, 0}},
      {"an expander position both keep stays an expander position",
       {0, 4, 3, 2, 0, 0}, {0, 4, 0, 2, 0, 0}, {6, 4, 6, 6, 0, 0}, {3, 4, 3, 2, 0, 0}},
  };
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(c.what);
    std::int32_t from = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    std::int32_t to = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    rdf(from)->packed_dual = to;
    rdf(to)->packed_dual = from;
    for (int p = 0; p < 6; ++p) {
      rdf(from)->pterm_types[p] = c.from[p];
      rdf(to)->pterm_types[p] = c.to[p];
    }
    reported().clear();
    pta_modify_pt_types_for_packing(from, to, 0);
    EXPECT_TRUE(reported().empty());
    for (int p = 0; p < 6; ++p) {
      EXPECT_EQ(types(from)[p], c.from_after[p]) << "register P" << p;
      EXPECT_EQ(types(to)[p], c.to_after[p]) << "partner P" << p;
    }
  }
  // Cells that do not name each other are reported.
  std::int32_t a = db_malloc_record(DBRT_RDF, sizeof(db_rdf)), b = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  rdf(a)->packed_dual = b;
  rdf(b)->packed_dual = b;
  reported().clear();
  pta_modify_pt_types_for_packing(a, b, 0);
  EXPECT_EQ(count(PTA_I_PACKED_PARTNER), 1);
}

}  // namespace
