// Device description reader: every generated part loads, the package of the
// part is chosen, and damaged files are refused with the reader's message
// without reading beyond the file.
#include "genlib/ge_ddf.h"

#include <cstring>
#include <set>

#include "ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::get32;
using ge_devtest::put16;
using ge_devtest::put32;
using ge_devtest::reports;

namespace {

struct Expect {
  const char* part;
  int lab_num, total_mc, io, ded, pins, rows, cols, bonded;
};

const Expect kParts[] = {
    {"BW0610D24", 3, 16, 16, 4, 24, 0, 0, 24},   {"BW0610J28", 3, 16, 16, 4, 28, 0, 0, 24},
    {"BW0610T32", 3, 16, 16, 4, 32, 0, 0, 32},   {"RG1032J44", 3, 32, 32, 4, 44, 0, 0, 44},
    {"SL2064J68", 5, 64, 48, 4, 68, 0, 0, 68},   {"BS1064J44", 5, 64, 24, 4, 44, 2, 2, 44},
    {"LM0896J84", 13, 96, 40, 4, 84, 3, 4, 84},  {"LM0896G100", 13, 96, 40, 4, 100, 3, 4, 100},
    {"WV1064Q100", 9, 64, 32, 4, 100, 2, 4, 100}, {"BW0948J68", 5, 48, 48, 8, 68, 0, 0, 68},
    {"RG2016D24", 3, 16, 16, 4, 24, 0, 0, 24},    {"RG1064J84", 5, 64, 64, 4, 84, 0, 0, 84},
    {"RG1256Q208", 17, 256, 128, 4, 208, 0, 0, 208}, {"RG3064J84", 5, 64, 64, 4, 84, 0, 0, 84},
    {"SL2128J84", 9, 128, 64, 4, 84, 0, 0, 84},
    {"SL2114J68", 5, 64, 48, 4, 68, 0, 0, 68},   {"SL2127J68", 17, 256, 48, 4, 68, 0, 0, 68},
    {"BS2062J44", 9, 128, 24, 4, 44, 4, 2, 44},
};

// File offset of block k (0-based) of a DDF image.
std::size_t block_offset(const std::vector<std::uint8_t>& b, int k) {
  std::size_t at = 136;
  for (int i = 0; i < k; ++i) at += 4 + get32(b, at);
  return at;
}

class DdfTest : public DeviceTest {
 protected:
  void TearDown() override {
    ge_close_ddf(&rec_);
    DeviceTest::TearDown();
  }
  // Opens `part` from a scratch program directory whose DDF is `image`.
  void open_damaged(const char* part, const std::string& generic, const std::vector<std::uint8_t>& image) {
    copy_to_scratch({"partinfo.crf"});
    qls_test::write_bytes(scratch_.file(generic + ".ddf"), image);
    EXPECT_THROW(ge_open_ddf(&rec_, part), ge_fatal_error);
  }
  ddf rec_{};
};

TEST_F(DdfTest, EveryGeneratedPartLoads) {
  for (const Expect& e : kParts) {
    SCOPED_TRACE(e.part);
    ASSERT_EQ(ge_open_ddf(&rec_, e.part), &rec_);
    EXPECT_EQ(rec_.hdr.LABNum, e.lab_num);
    EXPECT_EQ(rec_.hdr.TotalMC, e.total_mc);
    EXPECT_EQ(rec_.hdr.IONum, e.io);
    EXPECT_EQ(rec_.hdr.TotalDINum, e.ded);
    EXPECT_EQ(rec_.hdr.PinNum, e.pins);
    EXPECT_EQ(rec_.pkg_pin_count, e.pins);
    EXPECT_EQ(rec_.aux_hdr.rows, e.rows);
    EXPECT_EQ(rec_.aux_hdr.columns, e.cols);
    // Every row/column part has per-LAB clock, clear and load lines.
    if (e.rows > 0) {
      EXPECT_GT(rec_.aux_hdr.lab_clocks, 0);
      EXPECT_GT(rec_.aux_hdr.lab_clears, 0);
      EXPECT_GT(rec_.aux_hdr.lab_aloads, 0);
    }
    EXPECT_EQ(rec_.pkg_type, ge_package_type(e.part));
    int cells = 0, bonded = 0;
    for (int v = 1; v <= rec_.hdr.VPNum; ++v) cells += (rec_.vp[v].mask & GE_VP_LCELL) != 0;
    EXPECT_EQ(cells, e.total_mc);
    for (int b = 0; b < rec_.pkg_pin_count; ++b) {
      int v = rec_.pkg_pins[b];
      ASSERT_GE(v, 0);
      ASSERT_LE(v, rec_.hdr.VPNum);
      if (!v) continue;
      ++bonded;
      EXPECT_NE(rec_.vp[v].pin_name[0], 0) << "package pin " << b;
    }
    EXPECT_EQ(bonded, e.bonded);
    // Every bonded signal pin (input, output, dedicated or programming pin;
    // no supply or unconnected pin) has its own channel on the
    // functional tester's standard adapter; only the parts with
    // configuration frames are configured from SRAM.
    std::set<int> pins, channels;
    for (int b = 0; b < rec_.pkg_pin_count; ++b)
      if (rec_.pkg_pins[b] > 0 && (rec_.vp[rec_.pkg_pins[b]].mask & (GE_VP_INPUT | GE_VP_OUTPUT | GE_VP_DED_INPUT | GE_VP_PROG)))
        pins.insert(rec_.pkg_pins[b]);
    for (int v : pins) {
      const int c = rec_.vp[v].tester_channel;
      EXPECT_TRUE(c >= 0 && c < 464) << "virtual pin " << v << " channel " << c;
      EXPECT_TRUE(channels.insert(c).second) << "channel " << c << " twice";
    }
    const bool sram = e.part[0] == 'L' || e.part[0] == 'W';
    EXPECT_EQ(rec_.aux_hdr.sram_config, sram ? 1 : 0);
    ge_close_ddf(&rec_);
    EXPECT_EQ(rec_.vp, nullptr);
    ge_close_ddf(&rec_);  // a second close frees nothing
  }
  EXPECT_TRUE(reports().empty());
}

// The part with product-term allocation rows (the Basalt SVF part BS2062:
// chains of two macrocells for every pin-kind mask) carries them in file
// order; the Ridge parts and BS1064 lend no product terms (no record steers
// a lent term), so they carry none, and no logic LAB starts an
// output-pattern table.
TEST_F(DdfTest, AllocationRowsAndPatternStartsOfEachLab) {
  ASSERT_EQ(ge_open_ddf(&rec_, "BS2062J44"), &rec_);
  EXPECT_EQ(rec_.hdr.PTAllocNum, 10);
  EXPECT_EQ(rec_.hdr.PTAllocRows, 4);
  ASSERT_EQ(rec_.grp_count, 4);
  for (int i = 0; i < rec_.grp_count; ++i) {
    const ddf_grp& g = rec_.grp_tab[i];
    EXPECT_EQ(g.chain_length, 2) << "row " << i;
    EXPECT_EQ(g.pin_kind_mask, i) << "row " << i;
    EXPECT_EQ(g.count, 8) << "row " << i;
    EXPECT_EQ(g.min_out_pins, (i & 1) + (i >> 1)) << "row " << i;
    EXPECT_EQ(g.max_out_pins, g.min_out_pins) << "row " << i;
  }
  ge_close_ddf(&rec_);
  for (const char* part : {"RG3064J84", "RG1064J84", "BS1064J44"}) {
    ASSERT_EQ(ge_open_ddf(&rec_, part), &rec_) << part;
    EXPECT_EQ(rec_.grp_count, 0) << part;
    for (int lab = 0; lab <= rec_.hdr.LABNum; ++lab) EXPECT_EQ(rec_.lab_tab[lab].pattern_start, 0) << part << " LAB " << lab;
    ge_close_ddf(&rec_);
  }
}

// A product-term part with shareable expanders and no product-term
// allocation keeps each macrocell's expander in a position of its own after
// the macrocell's sum terms (type 15 of the product-term table): the fitter
// counts the expanders of a LAB as the free expander positions of its used
// macrocells plus the share of its unused ones, so a part without that
// entry would lose an expander for every macrocell that holds logic.
TEST_F(DdfTest, EachMacrocellKeepsItsOwnShareableExpanderPosition) {
  constexpr int kSum = 0, kExpander = 15;
  int tested = 0;
  for (const Expect& e : kParts) {
    SCOPED_TRACE(e.part);
    ASSERT_EQ(ge_open_ddf(&rec_, e.part), &rec_);
    const ddf_hdr& h = rec_.hdr;
    if (h.TotalExpNum > 0 && h.PTAllocNum == 0 && h.TotalMC > 0 && rec_.aux_hdr.rows == 0) {
      ++tested;
      ASSERT_GT(rec_.pterm_count, kExpander);
      const ddf_pterm& sum = rec_.pterm_tab[kSum];
      const ddf_pterm& exp = rec_.pterm_tab[kExpander];
      EXPECT_EQ(exp.b, h.TotalExpNum / h.TotalMC);
      EXPECT_EQ(exp.b, h.MaxExp / h.MaxMC);
      EXPECT_GE(exp.a, sum.a + sum.b) << "the expander overlaps the sum terms";
      EXPECT_LE(exp.a + exp.b, 16);
    }
    ge_close_ddf(&rec_);
  }
  EXPECT_EQ(tested, 9);  // the listed Slate parts and Ridge parts (none lends product terms)
}

// Every logic-cell position takes registered and combinatorial logic (the
// fitter's capability test compares a cell's bits with its position's), a
// Barrow part's global cells are marked (all of them), and each clock pin
// of the 48-macrocell part clocks the logic LAB its description names.
TEST_F(DdfTest, LogicCellsTakeAnyLogicAndClockPinsNameTheirLab) {
  for (const Expect& e : kParts) {
    SCOPED_TRACE(e.part);
    ASSERT_EQ(ge_open_ddf(&rec_, e.part), &rec_);
    for (int v = 1; v <= rec_.hdr.VPNum; ++v)
      if (rec_.vp[v].mask & GE_VP_LCELL) { EXPECT_EQ(rec_.vp[v].mask & 0x70u, 0x70u) << "vpin " << v; }
    ge_close_ddf(&rec_);
  }
  ASSERT_EQ(ge_open_ddf(&rec_, "BW0948J68"), &rec_);
  std::vector<int> clock_labs;
  int global_cells = 0;
  for (int v = 1; v <= rec_.hdr.VPNum; ++v) {
    const ddf_vp& p = rec_.vp[v];
    if ((p.mask & 0x8u) && p.lab == 1) clock_labs.push_back(p.clock_lab);
    if ((p.mask & GE_VP_LCELL) && (p.mask & 0x80000u)) ++global_cells;
    if (p.mask & GE_VP_LCELL) { EXPECT_EQ(p.clock_lab, p.lab); }
  }
  EXPECT_EQ(clock_labs, (std::vector<int>{2, 3, 4, 5}));
  // Every macrocell is global: the interconnect takes any macrocell's output.
  EXPECT_EQ(global_cells, 48);
  EXPECT_EQ(rec_.hdr.LABGlobalNum, 12);
  EXPECT_EQ(rec_.hdr.GlobalNum, 48);
  ge_close_ddf(&rec_);
  ASSERT_EQ(ge_open_ddf(&rec_, "RG1032J44"), &rec_);
  for (int v = 1; v <= rec_.hdr.VPNum; ++v)
    if (rec_.vp[v].mask & 0x8u) { EXPECT_EQ(rec_.vp[v].clock_lab, rec_.vp[v].lab); }
}

TEST_F(DdfTest, PackageSectionAndPinNames) {
  // The 32-pin package is the third section of its file.
  ge_open_ddf(&rec_, "BW0610T32");
  EXPECT_EQ(rec_.pkg_type, 5);
  EXPECT_EQ(rec_.hdr.PinNum, 32);
  EXPECT_EQ(rec_.pkg_height, 8);
  EXPECT_STREQ(rec_.vp[rec_.pkg_pins[0]].pin_name, "1");
  ge_close_ddf(&rec_);
  // Unbonded pins of the 28-pin package.
  ge_open_ddf(&rec_, "BW0610J28");
  EXPECT_EQ(rec_.pkg_pins[0], 0);
  EXPECT_EQ(rec_.pkg_pins[7], 0);
  EXPECT_STREQ(rec_.vp[rec_.pkg_pins[1]].pin_name, "2");
  ge_close_ddf(&rec_);
  // Grid names of a pin-grid array.
  ge_open_ddf(&rec_, "LM0896G100");
  EXPECT_STREQ(rec_.vp[rec_.pkg_pins[0]].pin_name, "A1");
  EXPECT_STREQ(rec_.vp[rec_.pkg_pins[99]].pin_name, "J10");
  // Function texts are linked to their virtual pins.
  int prog = rec_.pkg_pins[49];
  EXPECT_EQ(rec_.vp[prog].mask, 0x10000000u);
  EXPECT_STREQ(ge_ddf_pin_func(&rec_, prog), "nCONFIG");
  EXPECT_EQ(ge_ddf_pin_func(&rec_, rec_.pkg_pins[0]), nullptr);
  EXPECT_EQ(ge_ddf_pin_func(&rec_, rec_.hdr.VPNum + 1), nullptr);
}

TEST_F(DdfTest, MissingPartsAndFiles) {
  EXPECT_THROW(ge_open_ddf(&rec_, "NOSUCHPART"), ge_fatal_error);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].id, GE_MSG_DDF_READ);
  EXPECT_EQ(reports()[0].text, "Unknown part: NOSUCHPART");
  copy_to_scratch({"partinfo.crf"});
  EXPECT_THROW(ge_open_ddf(&rec_, "RG1032J44"), ge_fatal_error);
  EXPECT_EQ(reports().back().text, "Can't open file " + scratch_.file("RG1032.ddf"));
  EXPECT_EQ(rec_.vp, nullptr);
}

TEST_F(DdfTest, DamagedFilesGiveTheirMessage) {
  const std::vector<std::uint8_t> good = generated("RG1032.ddf");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    const char* message;
  };
  std::vector<Case> cases;
  auto with = [&](const char* what, const char* message, auto change) {
    std::vector<std::uint8_t> b = good;
    change(b);
    cases.push_back({what, b, message});
  };
  with("version 16", "Incompatible file", [](auto& b) { put16(b, 6, 16); });
  with("another type", "Incompatible file", [](auto& b) { b[0] = 'M'; });
  with("empty", "Incompatible file", [](auto& b) { b.clear(); });
  with("cut in the header", "Can't read file", [](auto& b) { b.resize(100); });
  with("block longer than the file", "Can't read file", [](auto& b) { put32(b, 136, 0x7FFFFFF0); });
  with("negative block length", "Can't read file", [](auto& b) { put32(b, 136, 0x80000000); });
  with("pin records of 30 bytes", "Can't read file", [&](auto& b) {
    std::size_t at = block_offset(b, 5);
    put32(b, at, get32(b, at) + 2);
    b.insert(b.begin() + static_cast<long>(at) + 4, 2, 0);
  });
  with("VPNum beyond the records", "Can't read file", [](auto& b) { put16(b, 8 + 6, 500); });
  with("VPNum negative", "Can't read file", [](auto& b) { put16(b, 8 + 6, -2); });
  with("no logic LAB", "Can't read file", [](auto& b) { put16(b, 8 + 4, 1); });
  with("package pin beyond VPNum", "Can't read file", [](auto& b) { put16(b, b.size() - 2, 30000); });
  with("package count beyond the file", "Can't read file", [&](auto& b) {
    put16(b, block_offset(b, 8) + 2, 30000);
  });
  with("package missing", "Unknown part: RG1032J44", [&](auto& b) { b.resize(block_offset(b, 8)); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports().clear();
    open_damaged("RG1032J44", "RG1032", c.image);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].id, GE_MSG_DDF_READ);
    EXPECT_EQ(reports()[0].text.rfind(c.message, 0), 0u) << reports()[0].text;
    EXPECT_EQ(rec_.vp, nullptr);
  }
}

TEST_F(DdfTest, PinRecordIndexesAreChecked) {
  // LM0896 has two pin records; damage the first one's virtual pin.
  std::vector<std::uint8_t> b = generated("LM0896.ddf");
  std::size_t at = block_offset(b, 5) + 4;
  const std::pair<int, const char*> cases[] = {{-1, "negative"}, {32000, "beyond VPNum"}};
  for (const auto& [vpin, what] : cases) {
    SCOPED_TRACE(what);
    std::vector<std::uint8_t> d = b;
    put16(d, at, vpin);
    ddf r{};
    EXPECT_EQ(ge_parse_ddf(&r, d.data(), d.size(), 2), GE_DDF_READ);
  }
  // Two records naming one virtual pin.
  std::vector<std::uint8_t> d = b;
  std::memcpy(&d[at + 28], &d[at], 2);
  ddf r{};
  EXPECT_EQ(ge_parse_ddf(&r, d.data(), d.size(), 2), GE_DDF_READ);
}

TEST_F(DdfTest, EveryTruncationIsRefused) {
  for (const char* generic : {"BW0610", "WV1064"}) {
    std::vector<std::uint8_t> b = generated(std::string(generic) + ".ddf");
    int type = std::string(generic) == "BW0610" ? 5 : 4;  // the last package section
    for (std::size_t n = 0; n < b.size(); n += 7) {
      ddf r{};
      ASSERT_NE(ge_parse_ddf(&r, b.data(), n, type), 0) << generic << " cut at " << n;
      EXPECT_EQ(r.vp, nullptr);
    }
    ddf r{};
    ASSERT_EQ(ge_parse_ddf(&r, b.data(), b.size(), type), 0);
    ge_close_ddf(&r);
  }
}

TEST_F(DdfTest, PackageTypeZeroKeepsTheCallersPackage) {
  std::vector<std::uint8_t> b = generated("RG1032.ddf");
  ddf r{};
  r.pkg_type = 0;
  ASSERT_EQ(ge_parse_ddf(&r, b.data(), b.size(), 0), 0);
  EXPECT_EQ(r.pkg_pins, nullptr);
  EXPECT_EQ(r.vp[1].pin_name[0], 0);
  ge_close_ddf(&r);
}

}  // namespace
