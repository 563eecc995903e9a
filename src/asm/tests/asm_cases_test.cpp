// The assembler's passes on a generated part's real architecture file, one
// chip opened in process with cells built by the test: a sum that
// overflows into its lender, interconnect lines shared by the terms of a
// LAB, LAB clock lines, one case for every architecture type the device
// data uses, an input pin sharing its macrocell with a buried cell, the
// equations no product term takes, signals from another LAB of a Basalt
// part, a look-up-table mask and the kinds of cell a look-up-table part's
// records cannot program.  Cases are tables; product terms
// are read back with the decoder of support/pt_array_decoder.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "support/pt_array_decoder.h"
#include "asm_testenv.h"

namespace {

using pt_decode::Decoder;
using pt_decode::Literal;
using pt_decode::Source;
using pt_decode::Term;

constexpr std::uint32_t kOutput = RDFPIN | RDFOUT | RDFMC;

class AsmChip : public asm_env::Env {
 public:
  // Opens the chip of a PART record of `part` as the driver does (its
  // architecture, control file and device description; the bit array
  // preset); false when that stopped.
  bool open(const char* part) {
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "%s", part);
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "top");
    as_current_part_id = part_;
    bool ok = false;
    EXPECT_EQ(stopped_by([&] { ok = asm_open_chip(); }), 0u) << asm_env::of_kind('I') << asm_env::of_kind('F');
    return ok;
  }

  std::int32_t cell(std::uint32_t bits, int mc, int pin = 0) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->part = part_;
    r->rdf_bits = bits;
    r->mc = mc;
    r->pin = pin;
    return id;
  }
  db_rdf* R(std::int32_t id) { return db_rec<db_rdf>(id); }
  // A macrocell cell whose every product-term position has `type`.
  std::int32_t macrocell(std::uint32_t bits, int mc, int type = 2) {
    const std::int32_t id = cell(bits, mc, (bits & (RDFPIN | RDFOUT)) ? io_vpin(mc) : 0);
    for (int p = 0; p < daf.hdr.pterms_per_mc; ++p) R(id)->pterm_types[p] = type;
    return id;
  }
  // An input at the k-th dedicated input (from 0).
  std::int32_t dedicated_input(int k) { return cell(RDFPIN | RDFINP, 0, dedicated_vpins().at(static_cast<std::size_t>(k))); }

  // The I/O virtual pin of macrocell m.
  int io_vpin(int m) const {
    for (int v = 1; v <= as_ddf.hdr.VPNum; ++v)
      if (as_ddf.vp[v].mc == m && (as_ddf.vp[v].mask & 0x80)) return v;
    return 0;
  }
  std::vector<int> dedicated_vpins() const {
    std::vector<int> out;
    for (int v = 1; v <= as_ddf.hdr.VPNum; ++v)
      if ((as_ddf.vp[v].mask & 0x5) == 0x5 && !(as_ddf.vp[v].mask & 0x10)) out.push_back(v);
    return out;
  }
  // The index of the record of a type in arch_hdr1 (arch_hdr2 when `second`).
  int record_index(int type, bool second = false) const {
    const int n = second ? daf.hdr.arch2_bits : daf.hdr.arch1_bits;
    for (int i = 1; i <= n; ++i)
      if ((second ? daf.arch_hdr2 : daf.arch_hdr1)[i].arch_type == type) return i;
    return 0;
  }
  // The position of the k-th product term of a macrocell's data sum (from 0).
  int sum_at(int k) const {
    for (int t = 1; t <= daf.hdr.n_vpterms; ++t)
      if (daf.vpterm_array[t].input_eq_type == 0 && k-- == 0) return daf.vpterm_array[t].pterm_offset;
    return -1;
  }
  // The bit array as the decoder reads it.
  Decoder decoder() const {
    std::vector<int> bits(static_cast<std::size_t>(daf.hdr.total_bits) + 1);
    for (std::size_t a = 0; a < bits.size(); ++a) bits[a] = asm_getbit(static_cast<std::int64_t>(a));
    return Decoder(daf, std::move(bits));
  }
  // The value record i (of arch_hdr1, or arch_hdr2) holds on a row: 1 when
  // a one-bit record is selected, 0 when not; a pattern record's pattern
  // number, or kSelected when its first column is selected and the columns
  // match no pattern, 0 when they match nothing.
  static constexpr int kSelected = -1;
  int value(int i, int row, bool second = false) const {
    const daf_arch& a = (second ? daf.arch_hdr2 : daf.arch_hdr1)[i];
    const bool first = asm_getbit(a.arch_addr[row][1]) == a.arch_value;
    if (a.num_select == 0) return first;
    int v = 0;
    for (int c = 1; c <= a.addr_columns; ++c) v |= asm_getbit(a.arch_addr[row][c]) << (c - 1);
    for (int k = 1; k <= a.num_select; ++k)
      if (a.select[k] == v) return k;
    return first ? kSelected : 0;
  }

  std::int32_t part_ = 0;
};

Literal pin(int v) { return {Source::Pin, v, 0, false}; }
// The literals of a term, in no particular order.
std::vector<Literal> sorted(std::vector<Literal> v) {
  std::sort(v.begin(), v.end(), [](const Literal& a, const Literal& b) {
    return std::tie(a.kind, a.index, a.inverted) < std::tie(b.kind, b.index, b.inverted);
  });
  return v;
}
Literal mcell(int m, bool inverted = false) { return {Source::Macrocell, m, 0, inverted}; }

// --- A sum that overflows into its lender -------------------------------------------------------

TEST_F(AsmChip, AThirdTermGoesToTheLendersLentTerm) {
  struct Case {
    const char* what;
    bool lender;
    int lender_p0;  // the stored type of the lender's first data-sum product term
    msg_id result;
  } cases[] = {
      {"the lender's first term is lent", true, 5, 0},
      {"no lender", false, 0, ASM_I_TERMS},
      {"a lender that lent no term", true, 2, ASM_I_TERMS},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open("RG3064J84")) << c.what;
    const std::int32_t a = dedicated_input(0), b = dedicated_input(1), d = dedicated_input(2);
    // Macrocell 2 offers its sum two terms; macrocell 1 lends its first.
    const std::int32_t x = macrocell(kOutput | RDFCOM, 2, 0);
    R(x)->pterm_types[sum_at(0)] = R(x)->pterm_types[sum_at(1)] = 2;
    R(x)->input_eqs[0] = ls_test::make_db_equation({{a}, {b}, {-d}});
    const std::int32_t l = macrocell(kOutput | RDFCOM, 1);
    R(l)->pterm_types[sum_at(0)] = c.lender_p0;
    R(l)->input_eqs[0] = ls_test::make_db_equation({{d}});
    if (c.lender) R(x)->lender = l, R(l)->borrower = x;
    EXPECT_EQ(stopped_by([] { asm_eqns(); }), c.result) << c.what;
    if (c.result == 0) {
      const Decoder dec = decoder();
      const int pa = R(a)->pin, pb = R(b)->pin, pd = R(d)->pin;
      EXPECT_EQ(dec.pterm(2, sum_at(0)).literals, std::vector<Literal>{pin(pa)}) << c.what;
      EXPECT_EQ(dec.pterm(2, sum_at(1)).literals, std::vector<Literal>{pin(pb)}) << c.what;
      EXPECT_TRUE(dec.pterm(2, sum_at(2)).literals.empty() && !dec.pterm(2, sum_at(2)).gnd)
          << "not the borrower's to program";
      // Term 3 in the lender's P0; the lender's own sum numbering starts at
      // its own terms, the rest of them GND.
      EXPECT_EQ(dec.pterm(1, sum_at(0)).literals, (std::vector<Literal>{{Source::Pin, pd, 0, true}})) << c.what;
      EXPECT_EQ(dec.pterm(1, sum_at(1)).literals, std::vector<Literal>{pin(pd)}) << c.what;
      for (int k = 2; sum_at(k) >= 0; ++k) EXPECT_TRUE(dec.pterm(1, sum_at(k)).gnd) << c.what << " P" << sum_at(k);
    } else {
      EXPECT_NE(asm_env::seen().back().text.find(std::to_string(R(x)->input_eqs[0])), std::string::npos) << asm_env::seen().back().text;
    }
    as_end(0);
  }
}

// --- Interconnect lines of a LAB --------------------------------------------------------------

TEST_F(AsmChip, ASignalKeepsItsInterconnectLineInTheLabAndTheNextSignalTakesTheNextLowerLine) {
  ASSERT_TRUE(open("RG1032J44"));
  const int top = daf.hdr.lab_pia_wls;
  // Macrocells 17 to 20 lie in the second LAB; x in the first reads them.
  const std::int32_t s = macrocell(kOutput | RDFCOM, 17), t = macrocell(kOutput | RDFCOM, 18),
                     u = macrocell(kOutput | RDFCOM, 19), v = macrocell(kOutput | RDFCOM, 20);
  const std::int32_t x = macrocell(kOutput | RDFCOM, 1);
  R(x)->input_eqs[0] = ls_test::make_db_equation({{s, t}, {-s}, {u}, {v}});
  // A line that already carries v inverted (as if an earlier term put it
  // there): v's term reads it through the complement.
  used_pia.at(1, top - 3) = -v;
  ASSERT_EQ(stopped_by([] { asm_eqns(); }), 0u) << asm_env::of_kind('I');
  EXPECT_EQ(used_pia.at(1, top), s);
  EXPECT_EQ(used_pia.at(1, top - 1), t);
  EXPECT_EQ(used_pia.at(1, top - 2), u);
  EXPECT_EQ(used_pia.at(1, top - 3), -v);
  EXPECT_EQ(used_pia.at(1, top - 4), 0);
  const Decoder dec = decoder();
  EXPECT_EQ(sorted(dec.pterm(1, sum_at(0)).literals), (std::vector<Literal>{mcell(17), mcell(18)}));
  EXPECT_EQ(dec.pterm(1, sum_at(1)).literals, std::vector<Literal>{mcell(17, true)}) << "the same line, complemented";
  EXPECT_EQ(dec.pterm(1, sum_at(2)).literals, std::vector<Literal>{mcell(19)});
  // v: the complement word line of its inverting line, and no source
  // programmed for it here.
  const std::int64_t row = static_cast<std::int64_t>(daf.mc_pterm[1]) + sum_at(3) * daf.hdr.mc_pt_offset;
  const std::int64_t base = row * daf.hdr.pt_offset + static_cast<std::int64_t>(daf.mc_data_bit[1]) * daf.hdr.lab_offset;
  const int w = daf.pia_wl[top - 3];
  EXPECT_EQ(asm_getbit(base + static_cast<std::int64_t>(w ^ 1) * daf.hdr.wl_offset), 0);
  EXPECT_EQ(asm_getbit(base + static_cast<std::int64_t>(w) * daf.hdr.wl_offset), 1);
}

// --- LAB clock lines ---------------------------------------------------------------------------

TEST_F(AsmChip, LabClockLinesAreSharedBySignalAndAllocatedOnFirstUse) {
  ASSERT_TRUE(open("RG1032J44"));
  daf.hdr.lab_clocks = 2;
  asm_lab_clocks.init(daf.hdr.n_labs, 2, 0);
  const std::int32_t a = dedicated_input(0), b = dedicated_input(1), c = dedicated_input(2);
  struct Case {
    const char* what;
    std::uint32_t bits;
    std::int32_t clock;
    int line;
  } cases[] = {
      {"A", RDFMC | RDFSYN, a, 1},        {"A again", RDFMC | RDFSYN, a, 1},
      {"B", RDFMC | RDFSYN, b, 2},        {"C: both lines taken", RDFMC | RDFSYN, c, 0},
      {"a combinational cell", RDFMC | RDFCOM, 0, 1},
  };
  int m = 1;
  for (const Case& k : cases) {
    const std::int32_t r = macrocell(k.bits, m++);
    if (k.clock != 0) R(r)->input_eqs[2] = ls_test::make_db_equation({{k.clock}});
    int line = -1;
    EXPECT_EQ(stopped_by([&] { line = asm_select_lab_clock_signal(r); }), 0u);
    EXPECT_EQ(line, k.line) << k.what;
  }
  EXPECT_EQ(asm_lab_clocks.at(1, 1), a);
  EXPECT_EQ(asm_lab_clocks.at(1, 2), b);
  // A register clocked by a constant takes a line for VCC in another LAB.
  const std::int32_t r = macrocell(RDFMC | RDFSYN, 17);
  R(r)->input_eqs[2] = ls_test::make_db_equation({{DB_VCC_ID}});
  EXPECT_EQ(asm_select_lab_clock_signal(r), 1);
  EXPECT_EQ(asm_lab_clocks.at(2, 1), DB_VCC_ID);
}

// --- Architecture types -----------------------------------------------------------------------

// One case for every architecture type the device data uses: a cell made
// by `setup` on macrocell 5 (or an input on its pin), the record's value
// on the row after the type's rule ran.
struct TypeCase {
  const char* part;
  int type;
  const char* what;
  std::function<std::int32_t(AsmChip&)> setup;  // the cell; 0: none (chip-wide, word-line types)
  bool pin_row;                                 // the value is read on the input's output macrocell
  int want;                                     // 1 selected, 0 deselected, else the pattern
  int marked_expander = 0;                      // an expander slot the rule takes from the macrocell
};

class AsmTypes : public AsmChip, public ::testing::WithParamInterface<TypeCase> {
 public:
  std::int32_t out(std::uint32_t bits) { return macrocell(kOutput | bits, 5); }
  std::int32_t with_types(std::int32_t c, std::vector<int> types) {
    for (std::size_t k = 0; k < types.size(); ++k) R(c)->pterm_types[k] = types[k];
    return c;
  }
  std::int32_t io_input() {
    return cell(RDFPIN | RDFINP | RDFIO, 0, io_vpin(5));
  }
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.part << " type " << c.type << ": " << c.what; }

TEST_P(AsmTypes, TheRuleWritesTheRecord) {
  const TypeCase& c = GetParam();
  ASSERT_TRUE(open(c.part));
  const bool second = c.type == 34 || c.type == 36;
  const int i = record_index(c.type, second);
  ASSERT_NE(i, 0) << "the part has no record of type " << c.type;
  const std::int32_t r = c.setup(*this);
  int row = 5;
  EXPECT_EQ(stopped_by([&] {
              asm_init_arch_globals();
              if (c.type == 72) row = 1, asm_process_one_time_arch_type(i);
              else if (second) row = 1, asm_rsrc2();
              else asm_process_mc_arch_type(i, r);
            }),
            0u)
      << asm_env::of_kind('I');
  EXPECT_EQ(value(i, row, second), c.want);
  if (c.marked_expander != 0) {
    EXPECT_EQ(used_exp.at(5, c.marked_expander), -1);
  }
}

const TypeCase kTypeCases[] = {
    // Ridge.
    {"RG1032J44", 4, "a toggle register", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFSYN | RDFTFF); }, false, 1},
    // Inverted data: the XOR term holds the VCC that inverts the sum, so
    // the complement is selected only for a toggle on the inverted output.
    {"RG1032J44", 5, "data inverted by the XOR term", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFCOM | RDFINVDATA); }, false, 0},
    {"RG1032J44", 5, "a toggle on the inverted output", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFSYN | RDFTFF | RDFINVDATA); }, false, 1},
    {"RG1032J44", 5, "a toggle on the true output", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFSYN | RDFTFF); }, false, 0},
    {"RG1032J44", 8, "an input at an I/O pin", [](AsmChip& t) { return static_cast<AsmTypes&>(t).io_input(); }, true, 1},
    {"RG1032J44", 8, "a buried macrocell", [](AsmChip& t) { return static_cast<AsmTypes&>(t).macrocell(RDFMC | RDFCOM, 5); }, false, 0},
    {"RG1032J44", 19, "a global output enable", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFCOM | RDFGLOE_CELL); }, false, 2},
    {"RG1032J44", 19, "an output enabled by a signal",
     [](AsmChip& t) {
       auto& a = static_cast<AsmTypes&>(t);
       const std::int32_t c = a.out(RDFCOM);
       a.R(c)->input_eqs[10] = ls_test::make_db_equation({{a.dedicated_input(0)}});
       return c;
     },
     false, 3},
    {"RG1032J44", 19, "an input at an I/O pin", [](AsmChip& t) { return static_cast<AsmTypes&>(t).io_input(); }, true, 4},
    {"RG1032J44", 21, "combinational", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFCOM); }, false, 1},
    {"RG1032J44", 21, "global clock", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFSYN); }, false, 2},
    {"RG1032J44", 21, "array clock", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFASY); }, false, 3},
    {"RG1032J44", 23, "a latch",
     [](AsmChip& t) { auto& a = static_cast<AsmTypes&>(t); const std::int32_t c = a.out(RDFSYN); a.R(c)->resource = 45; return c; },
     false, 1},
    {"RG1032J44", 32, "a turbo cell",
     [](AsmChip& t) { auto& a = static_cast<AsmTypes&>(t); const std::int32_t c = a.out(RDFCOM); a.R(c)->mode_bits |= DB_RDF_TURBO_BIT; return c; },
     false, 1},
    {"RG1032J44", 34, "a word line no term uses", [](AsmChip&) { return std::int32_t{0}; }, false, 0},
    {"RG1032J44", 34, "word line pair 1 in use",
     [](AsmChip&) { used_wl[1] = 99; return std::int32_t{0}; }, false, 1},
    {"RG1032J44", 36, "a chip with its turbo bit",
     [](AsmChip& t) { db_rec<db_part>(as_current_part_id)->turbo_bit = 1; (void)t; return std::int32_t{0}; }, false, 1},
    {"RG1032J44", 29, "a global clear",
     [](AsmChip& t) {
       auto& a = static_cast<AsmTypes&>(t);
       const std::int32_t c = a.out(RDFSYN | RDFGLCLR_CELL);
       a.R(c)->input_eqs[3] = ls_test::make_db_equation({{a.dedicated_input(2)}});
       return c;
     },
     false, 1},
    {"RG1032J44", 29, "a clear product term",
     [](AsmChip& t) {
       auto& a = static_cast<AsmTypes&>(t);
       const std::int32_t c = a.out(RDFSYN);
       a.R(c)->input_eqs[3] = ls_test::make_db_equation({{a.dedicated_input(0)}});
       return c;
     },
     false, 0},
    // Barrow.
    {"BW0610D24", 5, "inverted data, no XOR term", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFCOM | RDFINVDATA); }, false, 1},
    {"BW0610D24", 5, "a toggle on the inverted output", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFSYN | RDFTFF | RDFINVDATA); }, false, 1},
    {"BW0610D24", 21, "combinational", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFCOM); }, false, 1},
    {"BW0610D24", 21, "global clock", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFSYN); }, false, 2},
    {"BW0610D24", 21, "array clock", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFASY); }, false, 3},
    // Slate: two global clock lines and two global output-enable pins.
    {"SL2064J68", 72, "no register on a global clock", [](AsmChip&) { return std::int32_t{0}; }, false, 6},
    {"SL2064J68", 33, "an output enabled always", [](AsmChip& t) { return static_cast<AsmTypes&>(t).out(RDFCOM); }, false, 4},
    {"SL2064J68", 33, "an input at an I/O pin", [](AsmChip& t) { return static_cast<AsmTypes&>(t).io_input(); }, true, 1},
    // Look-up-table cells.
    {"LM0896J84", 70, "a logic cell's register", [](AsmChip& t) { return t.macrocell(RDFMC | RDFSYN, 5); }, false, 1},
    {"LM0896J84", 87, "a combinational cell without a clear", [](AsmChip& t) { return t.macrocell(RDFMC | RDFCOM, 5); }, false, 1},
    {"LM0896J84", 74, "a combinational cell feeds the row", [](AsmChip& t) { return t.macrocell(RDFMC | RDFCOM, 5); }, false, 1},
    {"WV1064Q100", 85, "a cell without a packed partner", [](AsmChip& t) { return t.macrocell(RDFMC | RDFCOM, 5); }, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Types, AsmTypes, ::testing::ValuesIn(kTypeCases));

// A look-up-table cell's mask lands bit for bit in the 16 columns of its
// macrocell's row of the mask record, column i holding bit i - 1, and no
// other row changes.
TEST_F(AsmChip, ALookUpTableMaskIsWrittenBitForBitOnItsRow) {
  for (const char* part : {"LM0896J84", "WV1064Q100"})
    for (unsigned mask : {0x0000u, 0xFFFFu, 0x6996u, 0x8001u}) {
      SCOPED_TRACE(std::string(part) + " mask " + std::to_string(mask));
      ASSERT_TRUE(open(part));
      const int i = record_index(38);
      ASSERT_NE(i, 0);
      const daf_arch& a = daf.arch_hdr1[i];
      ASSERT_EQ(a.addr_columns, 16);
      const std::int32_t r = macrocell(RDFMC | RDFCOM, 5);
      R(r)->lut_mask = static_cast<std::uint16_t>(mask);
      ASSERT_EQ(stopped_by([&] { asm_process_mc_arch_type(i, r); }), 0u) << asm_env::of_kind('I');
      for (int row = 1; row <= a.addr_rows; ++row) {
        unsigned v = 0;
        for (int c = 1; c <= 16; ++c) v |= static_cast<unsigned>(asm_getbit(a.arch_addr[row][c])) << (c - 1);
        EXPECT_EQ(v, row == 5 ? mask : 0u) << "row " << row;
      }
      as_end(0);
    }
}

// --- An input pin and a buried cell at one macrocell --------------------------------------------

// An input at an I/O pin whose macrocell holds a buried cell.  As dual-I/O
// partners every bit is written once: the pin's I/O bit is the input's
// (on), the macrocell's own records are the buried cell's, and the input
// is marked as sitting on a buried macrocell.  Not marked as partners, the
// pin's I/O bit is written on by the input and off by the buried cell, and
// the changed-twice rule stops the chip, unless the position serves a pin
// and a macrocell apart (Barrow, the dual bit): there the buried cell
// leaves the pin's I/O bit and its enable record to the input, as a dual
// partner does.  An input without an I/O cell writes nothing there.
TEST_F(AsmChip, AnInputAndABuriedCellShareAMacrocellOnlyAsDualIoPartners) {
  struct Case {
    const char* part;
    const char* what;
    std::uint32_t input_bits;
    bool partners;
    msg_id result;
    int io_bit;  // type 8 on the shared macrocell: 1 selected, 0 not
  } cases[] = {
      {"RG1032J44", "dual-I/O partners", RDFPIN | RDFINP | RDFIO, true, 0, 1},
      {"RG1032J44", "not marked as partners", RDFPIN | RDFINP | RDFIO, false, ASM_I_TEXT, 0},
      {"RG1032J44", "an input without an I/O cell", RDFPIN | RDFINP, false, 0, 0},
      {"BW0610D24", "dual-I/O partners", RDFPIN | RDFINP | RDFIO, true, 0, 1},
      {"BW0610D24", "a dual position, not marked as partners", RDFPIN | RDFINP | RDFIO, false, 0, 1},
      {"BW0948J68", "dual-I/O partners", RDFPIN | RDFINP | RDFIO, true, 0, 1},
      {"BW0948J68", "a dual position, not marked as partners", RDFPIN | RDFINP | RDFIO, false, 0, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open(c.part)) << c.what;
    const int m = 5;
    const std::int32_t in = cell(c.input_bits, 0, io_vpin(m));
    const std::int32_t buried = macrocell(RDFMC | RDFCOM, m);
    R(buried)->input_eqs[0] = ls_test::make_db_equation({{in}});
    if (c.partners) R(in)->dualio_id = buried, R(buried)->dualio_id = in;
    EXPECT_EQ(stopped_by([] {
                asm_input();
                asm_mark_input_on_burieds();
                asm_rsrc1();
              }),
              c.result)
        << c.part << ": " << c.what;
    EXPECT_NE(db_ptr(in)->flags & ASM_INPUT_ON_BURIED, 0u) << c.what;
    if (c.result == 0) EXPECT_EQ(value(record_index(8), m), c.io_bit) << c.part << ": " << c.what;
    else EXPECT_NE(asm_env::seen().back().text.find("Bit being reset to different value"), std::string::npos);
    as_end(0);
  }
}

// --- Equations no product term takes ----------------------------------------------------------

// An equation no product term takes is an error that names it, and the
// chip stops once every such equation is named: no programming file.
TEST_F(AsmChip, AnEquationNoProductTermTakesIsAnError) {
  struct Case {
    const char* what;
    std::uint32_t bits;
    int slot;
    bool own_output;  // the equation is the cell's own output (else an input)
    bool constant;    // VCC
    int types;        // the stored type of every product term
    const char* reported;  // the input named, null when none
  } cases[] = {
      {"a toggle register's own output", RDFMC | RDFSYN | RDFTFF, 1, true, false, 2, nullptr},
      {"a second data input", RDFMC | RDFSYN, 1, false, false, 2, "second data input"},
      {"a global clock", RDFMC | RDFSYN, 2, false, false, 2, nullptr},
      {"an array clock", RDFMC | RDFASY, 2, false, false, 2, "clock"},
      {"a VCC clear", RDFMC | RDFSYN, 3, false, true, 2, nullptr},
      {"a global clear", RDFMC | RDFSYN | RDFGLCLR_CELL, 3, false, false, 2, nullptr},
      {"a clear signal", RDFMC | RDFSYN, 3, false, false, 2, "clear"},
      {"a preset signal", RDFMC | RDFSYN, 4, false, false, 2, "preset"},
      {"an output enable signal", RDFMC | RDFCOM, 10, false, false, 2, "output enable"},
      {"a global output enable", RDFMC | RDFCOM | RDFGLOE_CELL, 10, false, false, 2, nullptr},
      {"data with no sum term", RDFMC | RDFCOM, 0, false, false, 0, "data"},
      {"data in the sum", RDFMC | RDFCOM, 0, false, false, 2, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open("RG1032J44")) << c.what;
    const std::int32_t in = dedicated_input(1);
    const std::int32_t r = macrocell(kOutput | c.bits, 3, c.types);
    const std::int32_t literal = c.constant ? DB_VCC_ID : c.own_output ? r : in;
    R(r)->input_eqs[c.slot] = ls_test::make_db_equation({{literal}});
    if (c.slot != 0) R(r)->input_eqs[0] = ls_test::make_db_equation({{in}});
    ASSERT_EQ(stopped_by([] { asm_eqns(); }), c.reported == nullptr ? 0u : 1u)
        << c.what << asm_env::of_kind('I');
    const std::string errors = asm_env::of_kind('E');
    if (c.reported == nullptr) {
      EXPECT_EQ(errors, "") << c.what;
    } else {
      EXPECT_NE(errors.find(std::string("Part RG1032J44 has no product term for the ") + c.reported +
                            " equation of cell " + std::to_string(r) + ": no programming file is written"),
                std::string::npos)
          << c.what << ": " << errors;
    }
    EXPECT_EQ(asm_env::of_kind('W'), "") << c.what;
    as_end(0);
  }
}

// --- Signals from another LAB on a Basalt part -----------------------------------------------

// Basalt's LABs take their inputs from the routing architecture's LAB-input
// multiplexers, word-line pair k being multiplexer k of the LAB: a signal
// from another LAB reaches a product term on the word line of the
// multiplexer its routing reaches there.  A signal the router gave no
// routing elements has no line into the LAB, and the chip stops with a
// message naming the signal and the LAB, never an internal error.
TEST_F(AsmChip, ASignalFromAnotherLabOfABasaltPartComesInOnItsLabInputMultiplexer) {
  enum Routing { kNone, kRowChannel };
  struct Case {
    const char* what;
    Routing routing;
    msg_id result;
  } cases[] = {
      {"routed by a row line and LAB input multiplexer 5", kRowChannel, 0},
      {"no routing elements", kNone, ASM_F_NO_LINE},
  };
  // A routing element of `type` at (row, column, index) with the given fan-out.
  auto element = [](int type, int row, int column, int index, std::int32_t source, std::vector<std::int32_t> fanout) {
    const std::int32_t id =
        db_malloc_record(DBRT_MUX_ELEMENT, static_cast<std::uint32_t>(sizeof(db_mux_element) + 4 * fanout.size()));
    db_mux_element* x = db_rec<db_mux_element>(id);
    x->info_type = type, x->info_row = row, x->info_column = column, x->info_index = index, x->source_rdf = source;
    x->count = static_cast<std::int32_t>(fanout.size());
    for (std::size_t k = 0; k < fanout.size(); ++k) db_tail<std::int32_t>(x)[k] = fanout[k];
    return id;
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open("BS1064J44")) << c.what;
    ASSERT_EQ(daf.mc_lab[17], 2);
    ASSERT_EQ(daf.hdr.lab_pia_wls, 0) << "no interconnect lines of the architecture file";
    const std::int32_t s = macrocell(kOutput | RDFCOM, 17), x = macrocell(kOutput | RDFCOM, 1);
    R(x)->input_eqs[0] = ls_test::make_db_equation({{s}, {-s}});
    if (c.routing == kRowChannel) {
      const std::int32_t input = element(ASM_MT_PIA, 0, 0, 5, s, {});
      const std::int32_t channel = element(ASM_MT_GH, 0, -1, 16, s, {input});
      R(s)->mux = element(ASM_MT_MCELL, 0, 1, 0, s, {channel});
    }
    EXPECT_EQ(stopped_by([] { asm_eqns(); }), c.result) << c.what << ": " << asm_env::of_kind('I');
    if (c.result == 0) {
      Decoder dec = decoder();
      dec.set_routed_inputs(as_ddf.hdr.MaxLABIn);
      const Literal in5{Source::Routed, 5, 1, false}, not_in5{Source::Routed, 5, 1, true};
      EXPECT_EQ(dec.pterm(1, sum_at(0)).literals, std::vector<Literal>{in5}) << c.what;
      EXPECT_EQ(dec.pterm(1, sum_at(1)).literals, std::vector<Literal>{not_in5}) << c.what;
    } else {
      const std::string text = asm_env::seen().back().text;
      EXPECT_NE(text.find("Part BS1064J44 has no interconnect line that brings cell " + std::to_string(s) + " into LAB 1"),
                std::string::npos)
          << text;
    }
    as_end(0);
  }
}

// No record of a Basalt macrocell takes an unused position out of its OR,
// and an erased term is 1: a one-term sum on P2 leaves P1, P3, P4 and P5
// programmed GND, a position lent to no borrower too, while P0, outside
// the sum, stays erased.
TEST_F(AsmChip, TheUnusedPositionsOfABasaltSumAreGround) {
  for (int unused : {0, 5}) {
    SCOPED_TRACE(unused);
    ASSERT_TRUE(open("BS1064J44"));
    const std::int32_t in = macrocell(RDFMC | RDFCOM, 4);  // its LAB's local feedback
    const std::int32_t r = macrocell(kOutput | RDFCOM, 3, unused);
    R(r)->pterm_types[2] = 2;
    R(r)->input_eqs[0] = ls_test::make_db_equation({{in}});
    ASSERT_EQ(stopped_by([] { asm_eqns(); }), 0u) << asm_env::of_kind('I') << asm_env::of_kind('E');
    const Decoder dec = decoder();
    EXPECT_EQ(dec.pterm(3, 2).literals.size(), 1u) << "the sum term";
    for (int p : {1, 3, 4, 5}) EXPECT_TRUE(dec.pterm(3, p).gnd) << "P" << p;
    const Term p0 = dec.pterm(3, 0);
    EXPECT_TRUE(!p0.gnd && p0.literals.empty()) << "P0 stays erased";
    as_end(0);
  }
}

// --- Cells the part's architecture records cannot program -------------------------------------

// On a look-up-table part every kind of cell the fit uses needs a record
// that programs it; one without stops the chip before anything is written.
// The records are narrowed to `keep` to model device data that lacks them.
TEST_F(AsmChip, ACellKindWithoutArchitectureRecordsStopsTheChip) {
  constexpr std::uint32_t kInput = RDFPIN | RDFINP;
  struct Case {
    const char* what;
    const char* part;
    std::vector<int> keep;  // record types left in arch_hdr1 (empty: none)
    std::uint32_t bits;     // the one cell's kind, 0 for no cell
    const char* missing;    // what the message names, null when the chip goes on
  } cases[] = {
      {"no cells", "LM0896J84", {}, 0, nullptr},
      {"a look-up-table cell", "LM0896J84", {}, RDFMC | RDFCOM, "the look-up-table masks"},
      {"a look-up-table cell beside masks alone", "LM0896J84", {38}, RDFMC | RDFCOM, "the look-up-table inputs"},
      {"a look-up-table cell with its records", "LM0896J84", {38, 88}, RDFMC | RDFCOM, nullptr},
      {"an input pin", "LM0896J84", {}, kInput, "the pin settings"},
      {"a product-term part", "RG1032J44", {}, RDFMC | RDFCOM, nullptr},
      {"a register beside masks alone", "LM0896J84", {38, 88}, RDFMC | RDFSYN, "the register clocks"},
      {"a register beside its clock selection alone", "LM0896J84", {38, 88, 39}, RDFMC | RDFSYN,
       "the LAB clock lines' sources"},
      {"a register with its records", "LM0896J84", {38, 88, 39, 58, 89}, RDFMC | RDFSYN, nullptr},
      {"a Weave pin without pin records", "WV1064Q100", {38, 39}, kInput, "the pin settings"},
      {"a Weave pin with its records", "WV1064Q100", {50}, kInput, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open(c.part)) << c.what;
    int kept = 0;
    for (int i = 1; i <= daf.hdr.arch1_bits; ++i)
      if (std::find(c.keep.begin(), c.keep.end(), daf.arch_hdr1[i].arch_type) != c.keep.end())
        std::swap(daf.arch_hdr1[++kept], daf.arch_hdr1[i]);
    if (as_ddf.hdr.LUTInputs > 0) daf.hdr.arch1_bits = kept;
    if (c.bits == kInput) cell(c.bits, 0, dedicated_vpins().at(0));
    else if (c.bits != 0) cell(c.bits, 1);
    const msg_id stop = stopped_by([] { asm_check_arch_coverage(); });
    if (c.missing == nullptr) {
      EXPECT_EQ(stop, 0u) << c.what << ": " << asm_env::of_kind('F');
    } else {
      EXPECT_EQ(stop, ASM_F_NO_ARCH) << c.what;
      EXPECT_NE(asm_env::of_kind('F').find(std::string("Part ") + c.part + ": its device data gives no architecture records for " +
                                            c.missing + ", so no programming file is written"),
                std::string::npos)
          << c.what << ": " << asm_env::of_kind('F');
    }
    as_end(0);
  }
}

}  // namespace
