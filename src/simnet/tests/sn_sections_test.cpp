// The sections of a timing netlist: groups and state machines (their width
// limit, pin kinds and state levels), the pin section (tag 13) with its
// symbol table, the macrocell section (tag 14), and where a device pin lies.

#include <gtest/gtest.h>

#include "genlib/ge_pinclass.h"
#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class Sections : public sn_test::Run {
 protected:
  // The bytes of the netlist's first tag of a type.
  std::vector<std::uint8_t> tag(std::uint32_t type) {
    sna_handle h = SNA_NO_HANDLE;
    std::vector<std::uint8_t> bytes;
    if (sna_load_snf(dir_.file("top.snf").c_str(), 0, 0, &h, nullptr) != SNA_OK) return bytes;
    sna_begin_read(h);
    for (std::uint32_t t = 1; t <= sna_tag_count(h) && bytes.empty(); ++t)
      if (sna_get_tag_type(t, h) == type) {
        const std::uint8_t* p = sna_map_tag_field(t, 0, h);
        bytes.assign(p, p + sna_get_tag_length(t, h));
      }
    sna_end_read(h);
    sna_unload_snf(h);
    return bytes;
  }
  static unsigned word(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
  // Registers r0 .. r(n-1), each a bit of machine m; the states s0 (all
  // low) and s1 (first bit X, the rest high).
  void machine_of(Builder& b, int bits) {
    const std::int32_t a = b.input("a", 36), clk = b.input("clk", 33);
    std::vector<std::int32_t> regs;
    for (int k = 0; k < bits; ++k) {
      Macrocell r{"r" + std::to_string(k), 1 + k % 32, false, true};
      r.eqs[0] = b.signal(a);
      r.eqs[2] = b.signal(clk);
      regs.push_back(db_rec<db_rdf>(b.macrocell(r))->reg_id);
    }
    std::vector<int> low(static_cast<std::size_t>(bits), -1), mixed(static_cast<std::size_t>(bits), 1);
    mixed[0] = 9;
    b.machine("m", regs, {{"s0", low}, {"s1", mixed}});
  }
  // The netlist's group of a name: its member count, or -1 when absent.
  int group_members(const char* name, std::vector<std::int16_t>* second_state = nullptr) {
    sna_handle h = SNA_NO_HANDLE;
    int members = -1;
    EXPECT_EQ(sna_load_snf(dir_.file("top.snf").c_str(), 0, 0, &h, nullptr), SNA_OK);
    sna_begin_read(h);
    std::uint32_t count = 0;
    sna_get_group_count(h, &count);
    char text[1025];
    for (std::uint32_t g = 0; g < count; ++g) {
      std::uint32_t m = 0, states = 0;
      sna_get_group_info(h, g, &m, &states, text);
      if (std::string(text) != name) continue;
      members = static_cast<int>(m);
      if (second_state != nullptr && states > 1) {
        second_state->assign(m, 0);
        sna_get_state_value(h, g, 1, second_state->data());
      }
    }
    sna_end_read(h);
    sna_unload_snf(h);
    return members;
  }
};

TEST_F(Sections, StateMachinesUpTo256BitsEnterWithTheirStates) {
  for (int bits : {3, 256, 257}) {
    SCOPED_TRACE(bits);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    sn_test::sent().clear();
    Builder b("RG1032J44");
    machine_of(b, bits);
    ASSERT_TRUE(extract()) << sn_test::sent_text();
    std::vector<std::int16_t> s1;
    EXPECT_EQ(group_members("m", &s1), bits <= 256 ? bits : -1);
    EXPECT_EQ(sn_test::count_sent(SN_W_GROUP_TOO_WIDE), bits > 256 ? 1 : 0);
    if (bits == 3) {
      EXPECT_EQ(s1, (std::vector<std::int16_t>{1, 1, 2})) << "the first bit, X, is the last member";
    }
  }
}

TEST_F(Sections, AGroupMixingPinKindsIsLeftOut) {
  Builder b("RG1032J44");
  const std::int32_t a = b.input("a", 36), c = b.input("c", 35);
  Macrocell y{"y", 1, true, false};
  y.eqs[0] = b.signal(a);
  const std::int32_t cy = b.macrocell(y);
  b.group("inputs", {b.primitive_of(a), b.primitive_of(c)});
  b.group("mixed", {b.primitive_of(a), b.primitive_of(cy)});
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  EXPECT_EQ(group_members("inputs"), 2);
  EXPECT_EQ(group_members("mixed"), -1);
}

TEST_F(Sections, PinSectionNamesTheChipAndMapsPackagePinsToNodes) {
  {
    Builder b("RG1032J44");
    Macrocell z{"z", 5, false, false};
    z.eqs[0] = b.signal(DB_VCC_ID);
    b.macrocell(z);
    ASSERT_TRUE(extract()) << sn_test::sent_text();
    const std::vector<std::uint8_t> t = tag(SNF_TAG_PIN_INFO);
    const unsigned length = word(t, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[2 + word(t, 2 + length)])), "top");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[2 + word(t, 4 + length)])), "RG1032");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[2 + word(t, 6 + length)])), "J");
    EXPECT_EQ(word(t, 8 + length), 44u);
    EXPECT_EQ(word(t, 10 + length), 0u) << "no pins";
    const std::vector<std::uint8_t> m = tag(SNF_TAG_MACROCELL_INFO);
    EXPECT_EQ(word(m, 0), 4u);
    EXPECT_EQ(word(m, 2 + 4), 1u);
    EXPECT_EQ(word(m, 2 + 4 + 2 + 4), 5u) << "the macrocell number";
  }
  db_end();
  ASSERT_EQ(db_begin(), 1);
  sn_test::sent().clear();
  Builder b("RG1032J44");
  b.input("a", 36);
  b.input("b", 36);  // the same package pin
  // The internal error ends a compile; where the message layer returns,
  // both pins share the name's offset.
  sn_entry();
  EXPECT_EQ(sn_test::count_sent(SN_I_DUP_CHIP_SYMBOL), 1);
  const std::vector<std::uint8_t> t = tag(SNF_TAG_PIN_INFO);
  const unsigned length = word(t, 0);
  ASSERT_EQ(word(t, 10 + length), 2u);
  EXPECT_EQ(word(t, 12 + length + 4), word(t, 12 + length + 6 + 4)) << "one symbol offset for both";
  load();
  EXPECT_EQ(t[12 + length] | t[13 + length] << 8, static_cast<int>(snf.node("a")));
}

// The symbol table's offsets are 16-bit: it ends at 65,535 bytes with the
// full-table warning of the text's kind.
TEST_F(Sections, TheSymbolTableStopsAtSixteenBitOffsets) {
  sn_symbols.assign(0xFFFF, '\0');
  sn_symbols_index = 1;
  const std::string text(999, 'p');
  int added = 0;
  for (int k = 0; k < 70; ++k) {
    std::string unique = text + std::to_string(k);
    if (sn_add_symbol(unique.c_str(), 0, 0) != 0) ++added;
  }
  EXPECT_EQ(added, 65);
  EXPECT_LE(sn_symbols_index, 0xFFFF);
  EXPECT_EQ(sn_test::count_sent(SN_W_PIN_SYMBOLS_FULL), 5);
  sn_symbols.clear();
}

TEST_F(Sections, PinQuadrantsAndPositionsAlongTheEdge) {
  std::vector<ddf_vp> vp(4);
  ddf d{};
  d.vp = vp.data();
  d.hdr.VPNum = 3;
  d.aux_hdr.rows = 4;
  d.aux_hdr.columns = 3;
  struct Case {
    std::uint32_t family;
    int row, col, index;
    int quadrant, position;
  };
  const Case cases[] = {
      {DDFPM_BASALT, -1, 1, 10, 1, 10 * 1 - 5 + 9},  // middle column, index 10: top, left half
      {DDFPM_BASALT, -1, 1, 9, 4, 10 * 2 + 4},       // index 9: bottom, right half
      {DDFPM_WEAVE, 3, -1, 15, 3, 8 * (4 - 3) + 0},  // left edge, lower half, index 15
      {DDFPM_WEAVE, 0, -1, 2, 2, 0 + 2},             // right edge, upper half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    d.hdr.flags = c.family;
    vp[1].row = static_cast<std::int16_t>(c.row);
    vp[1].col = static_cast<std::int16_t>(c.col);
    vp[1].periph_index = static_cast<std::int16_t>(c.index);
    EXPECT_EQ(sn_get_pin_part_position(1, &d), c.quadrant);
    EXPECT_EQ(sn_get_relative_loc_of_pin(1, &d), c.position);
  }
  d.aux_hdr.columns = 1;
  EXPECT_EQ(sn_get_pin_part_position(1, &d), 0);
  EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 1);
}

}  // namespace
