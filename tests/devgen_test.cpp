// The device generator as the build runs it: every shipped description
// holds together; a description altered so that it does not is refused
// with a message naming the part and the field, and nothing is written.
// Layouts no description can produce (two claims on one configuration bit)
// are put to the generator's check directly.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "devgen/devgen_daf.h"
#include "devgen/devgen_write.h"
#include "support/qls_testutil.h"

namespace {

std::string description(const std::string& file) {
  return qls_test::read_file(qls_test::source_dir() + "/data/devices/" + file);
}

std::vector<std::string> shipped_descriptions() {
  std::vector<std::string> out;
  const std::string dir = qls_test::source_dir() + "/data/devices";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dev") == 0) out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Devgen, EveryShippedDescriptionHoldsTogether) {
  const std::vector<std::string> files = shipped_descriptions();
  ASSERT_GT(files.size(), 20u);
  qls_test::TempDir dir;
  std::string command = qls_test::bin_dir() + "/../tools/devgen -o " + dir.path();
  for (const std::string& f : files) command += " " + f;
  std::string out, err;
  EXPECT_EQ(qls_test::run_command(command, &out, &err), 0) << out << err;
  for (const char* written : {"partinfo.crf", "RG3064.daf", "SL2128.maf", "BW0948.ddf"})
    EXPECT_TRUE(qls_test::file_exists(dir.file(written))) << written;
}

// A product-term borrowing variant of RG1064: chains of two macrocells,
// the lone output macrocell as row 0, and an output-pattern automaton of
// three states (1: nothing used, 4: one chain, 7: full).
std::string with_borrowing(const std::string& grp, const std::string& pattern, const std::string& start) {
  std::string text = description("ridge_rg1064.dev");
  const std::string hdr = "PTPerMC 5 ExpPerInput 1";
  text.replace(text.find(hdr), hdr.size(), hdr + " PTAllocNum 10");
  return text + grp + pattern + start;
}
const char* const kGrp = "grp 1 1 16 1 1\ngrp 2 0 8 0 0\ngrp 2 1 8 1 1\n";
const char* const kPattern = "pattern -1 4 7 7 7 -1 -1 -1 -1 -1\n";
const char* const kStart = "patstart 0 0 1 1 1 1\n";

TEST(Devgen, RefusesADescriptionThatDoesNotHoldTogether) {
  struct Case {
    const char* what;
    std::string text;
    const char* line;         // replaced in text ("" none)
    const char* replacement;
    const char* complaint;
  };
  const std::string rg1032 = description("ridge_rg1032.dev"), rg1164 = description("ridge_rg1164.dev");
  const std::string sl2064 = description("slate_sl2064.dev"), bw0610 = description("barrow_bw0610.dev");
  const std::string bs1064 = description("basalt_bs1064.dev"), bw0948 = description("barrow_bw0948.dev");
  const std::string lm0896 = description("loom_lm0896.dev"), wv1064 = description("weave_wv1064.dev");
  const char* loom_route = "route    gh 104 gv 16";
  const char* weave_route = "route    gh 56 gv 8 hh 8 rv 4";
  const char* ridge_pterm = "pterm    1 5  6 1  7 1  8 1  9 1";
  const char* basalt_pterm = "pterm    1 5 2 0 3 1 2 1 4 1 1 5";
  const Case cases[] = {
      {"output enable without its record", rg1032, "arch1    4 5 8 19 21 23 29 32", "arch1    4 5 8 21 23 29 32",
       "part RG1032, lcport 10 (output enable): offers a product term, but no architecture record (type 19) selects it"},
      {"global clear without its record", rg1032, "arch1    4 5 8 19 21 23 29 32", "arch1    4 5 8 19 21 23 32",
       "part RG1032, lcport 3 (clear): offers a global pin, but no architecture record (type 29 or 22) selects it"},
      {"XOR input without a product term", rg1032, ridge_pterm, "pterm    1 5  6 0  7 1  8 1  9 1",
       "part RG1032, lcport 1 (second data input): offers a product term, but the pterm table gives it no position"},
      {"clock enable row left out", rg1032, "lcport   5   0 0 0 0 2 0\n", "",
       "part RG1032, lcport 5 (clock enable): offers a product term, but the pterm table gives it no position"},
      {"two clock pins without the line records", sl2064, "arch1    4 5 21 23 29 32 33 72 69",
       "arch1    4 5 21 23 29 32 33 72",
       "part SL2064, lcport 2 (clock): offers several global clock pins, but records type 72 and 69 do not both tell "
       "them apart"},
      {"output enable term off its record's position", bw0610, "10 1  0 0  0 0  0 0 0 0 0 0 0 0  0 1",
       "10 1  0 0  0 0  0 0 0 0 0 0 0 0  11 1",
       "part BW0610, lcport 10 (output enable): record type 19 reads its product term at position 0, but the pterm "
       "table puts it at position 11"},
      {"an inverting second input without the data-inversion record", bw0610, "arch1    4 5 8 19 21 23",
       "arch1    4 8 19 21 23",
       "part BW0610, lcport 1 (second data input): offers VCC or the register's inverted output without a product "
       "term, but no architecture record (type 5) inverts the register's data"},
      {"no data product terms", rg1032, ridge_pterm, "pterm    1 0  6 1  7 1  8 1  9 1",
       "part RG1032, pterm type 0: no data product terms"},
      {"a control term on a data-sum position", rg1032, ridge_pterm, "pterm    1 5  6 1  7 1  3 1  9 1",
       "part RG1032, pterm type 3: position 3 is also a data-sum position"},
      {"a register clear term without its record", bs1064, "arch1    11 21 23 26 27 28 29", "arch1    11 21 23 27 28 29",
       "part BS1064, lcport 3 (clear): offers a product term, but no architecture record (type 26) programs it"},
      {"an array clock off the position its records read", bs1064, basalt_pterm, "pterm    1 5 2 0 5 1 2 1 4 1 1 5",
       "part BS1064, lcport 2 (clock): offers a product term, which the records read at position 3 alone, but the "
       "pterm table puts it at position 5"},
      {"a preset term with no position", bs1064, basalt_pterm, "pterm    1 5 2 0 3 1 2 1 -1 0 1 5",
       "part BS1064, lcport 4 (preset): offers a product term, which the records read at position 4 alone, but the "
       "pterm table puts it nowhere"},
      {"a global preset pin", bs1064, "lcport   4   1 0 0 0 1 0x02\n", "lcport   4   1 0 0 0 1 0x22\n",
       "part BS1064, lcport 4 (preset): offers a global pin, which no architecture record selects"},
      {"a global clear pin without its record", bs1064, "arch1    11 21 23 26 27 28 29", "arch1    11 21 23 26 27 28",
       "part BS1064, lcport 3 (clear): offers a global pin, but no architecture record (type 29) selects it"},
      {"a second data input row left out", bs1064, "lcport   1   0 0 0 0 0x04 0\n", "",
       "part BS1064, lcport 1 (second data input): is not listed, so it accepts any equation, but no architecture "
       "record programs a second data input"},
      {"a second data input offering the toggle", bs1064, "lcport   1   0 0 0 0 0x04 0\n",
       "lcport   1   0 0 0 0 0x0C 0x08\n",
       "part BS1064, lcport 1 (second data input): offers more than GND, but no architecture record programs a "
       "second data input"},
      {"a second data input offering a product term", bs1064, "lcport   1   0 0 0 0 0x04 0\n",
       "lcport   1   1 0 0 0 0x05 0\n",
       "part BS1064, lcport 1 (second data input): offers more than GND"},
      {"a clock-enable term on a Basalt macrocell", bs1064, "lcport   5   0 0 0 0 2 0x02\n", "lcport   5   0 0 0 0 1 0\n",
       "part BS1064, lcport 5 (clock enable): offers a product term, but no architecture record programs a clock enable"},
      {"a Basalt pin's output enable without its record", bs1064, " 85 77\n", " 85\n",
       "part BS1064, lcport 10 (output enable): offers an output enable, but no architecture record (type 77) selects"},
      {"a Basalt latch without its record", bs1064, " 21 23 26", " 21 26",
       "part BS1064, arch1: synthesis builds latches as registers of the macrocell (no flag 0x2000), but no record "
       "(type 23) makes a register a latch"},
      {"the old Basalt routing: four column lines a column", bs1064, "route    gh 74 gv 16", "route    gh 36 gv 4",
       "part BS1064: route gv 4 breaks the Basalt rule: a column has one column line per macrocell of a LAB (16)"},
      {"Basalt row lines short of the rule", bs1064, "route    gh 74 gv 16", "route    gh 70 gv 16",
       "part BS1064: route gh 70 breaks the Basalt rule: a row of 2 LABs of 16 macrocells, 6 row pins and 4 dedicated "
       "inputs beside 2 columns of 16 column lines has 74 row lines"},
      {"a Basalt LAB taking part of its row's lines", bs1064, "MaxLABIn 74", "MaxLABIn 36",
       "part BS1064: MaxLABIn 36 breaks the Basalt rule: a LAB takes every row line of its row (74)"},
      {"a Basalt row-line skew table short of the columns", bs1064, "TGHBASELC 460,920,1380", "TGHBASELC 460,920",
       "part BS1064: timing TGHBASELC holds 2 values: a row line spans 0 to 2 columns, one delay each"},
      // Every macrocell's output is a source of the interconnect lines, so
      // a part of global cells that marks only some global keeps the fitter
      // from placements the part programs.
      {"fewer global cells than the interconnect reaches", bw0948, "globalcells 12", "globalcells 4",
       "part BW0948, globalcells: is 4, but the interconnect takes every macrocell's output, so all 12 "
       "macrocells of a LAB are global"},
      {"a LAB's global figure below its cells", bw0948, "LABGlobalNum 12", "LABGlobalNum 4",
       "part BW0948, hdr LABGlobalNum: is 4"},
      // A pin's input beside a buried macrocell needs lines of its own: a
      // routed part's LAB inputs take the pin and its macrocell as one.
      {"dual positions on a routed part", sl2064, "\nlabs ", "\ndualpins\nlabs ",
       "part SL2064, dualpins: is set, but the part's interconnect does not take an I/O pin's input apart from its "
       "macrocell's output"},
      {"BigLABNum missing", rg1164, " BigLABNum 4", "",
       "part RG1164, hdr BigLABNum: missing: the LAB placer needs 1 to 4 large LABs"},
      {"BigLABNum below the LABs of one size", rg1032, "BigLABNum 2", "BigLABNum 1",
       "part RG1032, hdr BigLABNum: is 1, but every one of the 2 LABs is large"},
      {"a chain length without its group row", with_borrowing("grp 1 1 16 1 1\ngrp 2 1 8 1 1\n", kPattern, kStart), "",
       "", "part RG1064, grp: no row for a chain of 2 macrocells whose borrower drives no output"},
      {"a start state beyond the pattern table", with_borrowing(kGrp, kPattern, "patstart 0 0 9 1 1 1\n"), "", "",
       "part RG1064, patstart: LAB 2 starts at state 9"},
      {"a pattern entry beyond the table", with_borrowing(kGrp, "pattern -1 4 7 7 7 8 -1 -1 -1 -1\n", kStart), "", "",
       "part RG1064, pattern: entry 5 leads to state 8"},
      {"tester channels past the last", description("loom_lm0896.dev"), "tester   24 prog 0 3", "tester   450 prog 0 3",
       "tester channel 464 of virtual pin"},
      {"two programming pins on one tester channel", description("loom_lm0896.dev"), "tester   24 prog 0 3",
       "tester   24 prog 30 30", "tester channel 30 given twice"},
      {"a tester line without its first channel", description("loom_lm0896.dev"), "tester   24 prog 0 3",
       "tester   24 pins 0 3", "'tester' takes a first channel"},
      {"borrowing, whose lent terms no record steers", with_borrowing(kGrp, kPattern, kStart), "", "",
       "part RG1064, hdr PTAllocNum: product-term borrowing needs records"},
      // Loom has no LAB-local feedback: a row of 32 cells needs a line for
      // each and at least one through line for its pins.
      {"Loom row lines shared by cells", lm0896, loom_route, "route    gh 8 gv 16",
       "part LM0896: a Loom row of 32 logic cells has no LAB-local feedback and needs a row line for each cell's "
       "output and through lines for its pins and column lines: route gh 8 is below 33"},
      {"Loom row lines without a through line", lm0896, loom_route, "route    gh 32 gv 16",
       "part LM0896: a Loom row of 32 logic cells has no LAB-local feedback and needs a row line for each cell's "
       "output and through lines for its pins and column lines: route gh 32 is below 33"},
      // The look-up-table families' rule: a group of M column lines for
      // every two rows, a through line in every row for each column line.
      {"Loom column lines below the rule", lm0896, loom_route, "route    gh 104 gv 4",
       "part LM0896: route gv 4 breaks the Loom rule: a column of 3 rows of 8 cells has 2 groups of 8 column lines, "
       "16"},
      {"Loom row lines without a through line for each column line", lm0896, loom_route, "route    gh 56 gv 16",
       "part LM0896: route gh 56 breaks the Loom rule: a row has 32 lines of its cells, 8 of its row pins and a "
       "through line for each of the 64 column lines of its columns, 104"},
      {"Weave row lines without through lines", wv1064, weave_route, "route    gh 16 gv 8 hh 8 rv 4",
       "part WV1064: route gh 16 breaks the Weave rule: a row has 16 lines of its partner cells, 8 of its row pins "
       "and a through line for each of the 32 column lines of its columns, 56"},
      {"Weave column lines above the rule", wv1064, weave_route, "route    gh 88 gv 16 hh 8 rv 4",
       "part WV1064: route gv 16 breaks the Weave rule: a column of 2 rows of 8 cells has 1 group of 8 column lines, "
       "8"},
      {"memory words wider than a block's cells", wv1064, "config_flags 0x000D000F", "config_flags 0x001D000F",
       "part WV1064, ram config_flags: offer words of 10 bits, but a block has 8 embedded cells (max_bits 2048 >> "
       "max_width 8)"},
      {"Weave half-row lines of eight macrocells", wv1064, weave_route, "route    gh 56 gv 8 hh 2 rv 4",
       "part WV1064: the Weave rule needs half-row lines shared by the columns k and k + C/4 of a half, at most "
       "four macrocells a line (4 columns of 8 cells, route hh 2)"},
      // A column pin's feedback takes the line half the column's lines
      // further on, which must be no other pin's own line.
      {"Loom column pins beyond half the column's lines", description("loom_lm1048.dev"), "colslots 0 1 2 3\n",
       "colslots 0 1 2 3 4\n",
       "part LM1048: 5 column pin slots break the Loom rule: a column pin drives its own line and, for its "
       "feedback while that line drives it, the line half the column's 8 lines further on, so a column holds at "
       "most 4 pins"},
      {"Basalt column pins beyond the lines left for their feedback", bs1064, "colslots 0 1 2 3 4 5\n",
       "colslots 0 1 2 3 4 5 6 7 8\n",
       "part BS1064: 9 column pin slots break the Basalt rule: a column pin's feedback takes a line after the pins' "
       "own lines that no macrocell feeding an output enable shares, and the column's 16 lines have 4 such"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    if (c.line[0] != '\0') {
      const std::size_t at = text.find(c.line);
      ASSERT_NE(at, std::string::npos) << c.line;
      text.replace(at, std::string(c.line).size(), c.replacement);
    }
    qls_test::TempDir dir;
    std::string log;
    EXPECT_NE(qls_test::run_devgen(dir, text, &log), 0);
    EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
    EXPECT_FALSE(qls_test::file_exists(dir.file("partinfo.crf"))) << "nothing is written";
  }
}

devgen::Device parsed(const std::string& file) {
  devgen::Device d = devgen::parse_description(qls_test::source_dir() + "/data/devices/" + file);
  devgen::build(d);
  return d;
}

std::string refusal(const devgen::Device& d, const devgen::DafLayout& l) {
  try {
    devgen::check_layout(d, l, d.maf.empty() ? 0 : devgen::maf_bit_count(d));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// Every configuration bit has one owner.  The routing selects of a Slate
// part lie in their own region; a record moved onto a routing select, onto
// a LAB's array, or onto another record is refused naming both claims.
TEST(Devgen, RefusesTwoClaimsOnOneBitNamingBoth) {
  const devgen::Device d = parsed("slate_sl2064.dev");
  const devgen::DafLayout good = devgen::daf_layout(d);
  ASSERT_EQ(refusal(d, good), "");
  const std::vector<devgen::RoutingSelect> selects = devgen::maf_selects(d);
  ASSERT_FALSE(selects.empty());
  const long arrays = static_cast<long>(good.h.n_labs) * good.h.lab_offset;
  for (const devgen::RoutingSelect& s : selects) EXPECT_GE(s.first, arrays) << s.element << " lies in an array";
  struct Case {
    const char* what;
    int address;
    std::string first_claim;
  };
  const Case cases[] = {
      {"onto a routing select", static_cast<int>(selects[3].first), selects[3].element},
      {"onto LAB A's product terms", 5, "the product-term array of LAB A"},
      {"onto another record", good.arch1[2].addr[1][1], "architecture record arch1[2] (type 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    devgen::DafLayout l = good;
    l.arch1[1].addr[1][1] = c.address;
    const std::string why = refusal(d, l);
    EXPECT_NE(why.find("part SL2064: bit " + std::to_string(c.address) + " is claimed by "), std::string::npos) << why;
    EXPECT_NE(why.find(c.first_claim), std::string::npos) << why;
    EXPECT_NE(why.find("architecture record arch1[1] (type 4)"), std::string::npos) << why;
  }
}

}  // namespace

// A position of a Barrow part serves an input on its pin and a buried cell
// in its macrocell apart (the dual bit on every I/O position), since the
// layout gives both sources lines of their own: the pin's input and the
// macrocell's output are separate interconnect sources, and the macrocell
// feeds its own LAB's array on its feedback line.  The Ridge positions,
// whose pin and macrocell share a line, carry no dual bit.
TEST(Devgen, DualPositionsWhereThePinAndItsMacrocellHaveLinesApart) {
  for (const char* file : {"barrow_bw0948.dev", "barrow_bw0610.dev", "ridge_rg1032.dev"}) {
    SCOPED_TRACE(file);
    devgen::Device d = devgen::parse_description(qls_test::source_dir() + "/data/devices/" + file);
    devgen::build(d);
    const bool dual = std::string(file).rfind("barrow", 0) == 0;
    const devgen::DafLayout l = devgen::daf_layout(d);
    int positions = 0;
    for (int v : d.io_vps) {
      const devgen::VPin& p = d.vp[static_cast<std::size_t>(v)];
      EXPECT_EQ((p.mask & 0x100000u) != 0, dual) << "position " << v;
      ++positions;
      if (!dual) continue;
      ASSERT_GT(p.mc, 0);
      EXPECT_GE(l.io_pia_wl[static_cast<std::size_t>(v)], 0);
      EXPECT_GE(l.mc_pia_wl[static_cast<std::size_t>(p.mc)], 0);
      EXPECT_NE(l.io_pia_wl[static_cast<std::size_t>(v)], l.mc_pia_wl[static_cast<std::size_t>(p.mc)]);
      EXPECT_GE(l.mc_wl[static_cast<std::size_t>(p.mc)], 0);
    }
    EXPECT_EQ(positions, d.labs * d.io_per_lab);
    for (int v : d.ded_vps) EXPECT_EQ(d.vp[static_cast<std::size_t>(v)].mask & 0x100000u, 0u);
  }
}

// The carry-chain order of a row/column part's logic cells (the DDF's
// lender and borrower pins): through every LAB's cells, and on Loom on from
// a LAB's last cell into the first cell of the next LAB of its row, so that
// a chain of the row's length can be placed (a 9-cell carry chain found no
// place on LM0896J84 while every LAB ended its chain); Weave chains and
// Basalt borrowing stay within a LAB.
TEST(Devgen, LoomCarryChainsRunAlongTheRow) {
  for (const char* file : {"loom_lm0896.dev", "loom_lm1048.dev", "weave_wv1064.dev", "basalt_bs1064.dev"}) {
    SCOPED_TRACE(file);
    devgen::Device d = devgen::parse_description(qls_test::source_dir() + "/data/devices/" + file);
    devgen::build(d);
    const bool row_chains = std::string(file).rfind("loom", 0) == 0;
    int crossings = 0;
    for (std::size_t v = 1; v < d.vp.size(); ++v) {
      const devgen::VPin& p = d.vp[v];
      if (p.cell_row < 0 || p.cell_col < 0 || p.mc <= 0) continue;
      const bool first = p.cell_index == 0, last = p.cell_index == d.cells - 1;
      const int before = p.lender, after = p.borrower;
      if (!first) {
        ASSERT_GT(before, 0);
        EXPECT_EQ(d.vp[static_cast<std::size_t>(before)].cell_index, p.cell_index - 1);
        EXPECT_EQ(d.vp[static_cast<std::size_t>(before)].cell_col, p.cell_col);
      } else if (row_chains && p.cell_col > 0) {
        ASSERT_GT(before, 0) << "cell 0 of column " << p.cell_col;
        EXPECT_EQ(d.vp[static_cast<std::size_t>(before)].cell_index, d.cells - 1);
        EXPECT_EQ(d.vp[static_cast<std::size_t>(before)].cell_col, p.cell_col - 1);
        EXPECT_EQ(d.vp[static_cast<std::size_t>(before)].cell_row, p.cell_row);
        ++crossings;
      } else {
        EXPECT_EQ(before, 0) << "column " << p.cell_col << " row " << p.cell_row;
      }
      if (last && !(row_chains && p.cell_col + 1 < d.cols)) EXPECT_EQ(after, 0);
      if (after > 0) EXPECT_EQ(d.vp[static_cast<std::size_t>(after)].lender, static_cast<std::int16_t>(v));
    }
    EXPECT_EQ(crossings, row_chains ? d.rows * (d.cols - 1) : 0);
  }
}

namespace {

// devgen -o DIR -t ADAPTERS on one shipped description; the printed text.
int run_with_adapters(const qls_test::TempDir& dir, const std::string& adapters, std::string* printed) {
  qls_test::write_file(dir.file("x.adapters"), adapters);
  const std::string command = qls_test::bin_dir() + "/../tools/devgen -o " + dir.path() + " -t " +
                              dir.file("x.adapters") + " " + qls_test::source_dir() +
                              "/data/devices/loom_lm1048.dev";
  std::string out, err;
  const int status = qls_test::run_command(command, &out, &err);
  *printed = out + err;
  return status;
}

}  // namespace

// The tester's channel maps come from the socket maps of tester.adapters:
// the shipped maps begin as the adapters are wired, the module's table
// names its grid pins, and a socket map that does not hold together is
// refused with its line before anything is written.
TEST(Devgen, TesterChannelMapsFromTheirSocketMaps) {
  {
    qls_test::TempDir dir;
    std::string log;
    ASSERT_EQ(run_with_adapters(dir, description("tester.adapters"), &log), 0) << log;
    const std::string text = qls_test::read_file(dir.file("tstadapt.crf"));
    for (const char* expected : {"map slate_b 1 types 13 ids 34 38 56\n1 102 2 3 -1 5 62 7 ",
                                 "map slate_c 2 types 26 61 128 ids 57\n52 53 54 56 146 48 86 7 ",
                                 "map basalt_d 3 types 80 ids 81\n-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n"
                                 "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 174 173 109 106\n",
                                 "module LM4192M400 LM1048J44 400\n0 AV18\n1 AW23\n", "\n4 BC17\n6 BC18\n8 A1\n"})
      EXPECT_NE(text.find(expected), std::string::npos) << expected;
    const std::size_t module = text.find("module "), end = text.find("end\n", module);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(std::count(text.begin() + module, text.begin() + end, '\n'), 1 + 386) << "a line for each pin";
  }
  const std::string standard = "adapter a marker 1 types 13 ids 34 channels 4\n";
  const struct {
    const char* what;
    std::string text;
    const char* complaint;
  } cases[] = {
      {"a socket pin left unwired", standard + "  wire 1-3 0\n", "x.adapters:1: adapter a: socket pin 4 of standard channel 3 is not wired"},
      {"one channel for two pins", standard + "  wire 1-3 0\n  wire 4 2\n", "x.adapters:1: adapter a: channel 2 wired twice"},
      {"a channel past the last", standard + "  wire 1-4 462\n", "x.adapters:2: channel 464 lies outside 0 to 463"},
      {"a pin wired twice", standard + "  wire 1-4 0\n  wire 2 9\n", "x.adapters:3: socket pin 2 wired twice"},
      {"two adapters with one marker", standard + "  wire 1-4 0\n" + standard + "  wire 1-4 0\n",
       "x.adapters:3: adapter markers are distinct"},
      {"a module channel without a pin", "module M quarter LM1048J44 channels 3\n  pin 0 A1\n  pin 2 A2\n",
       "x.adapters:1: module channel 1 has neither a pin nor 'nopin'"},
      {"a module pin twice", "module M quarter LM1048J44 channels 2\n  pin 0 A1\n  pin 1 A1\n", "x.adapters:1: module pin A1 twice"},
      {"a module of an unknown part", "module M quarter LM9999J44 channels 1\n  pin 0 A1\n",
       "x.adapters:1: module M: quarter part LM9999J44 is no part"},
      {"no grid name", "module M quarter LM1048J44 channels 1\n  pin 0 1A\n", "x.adapters:2: '1A' is no grid pin name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qls_test::TempDir dir;
    std::string log;
    EXPECT_NE(run_with_adapters(dir, c.text, &log), 0);
    EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
    EXPECT_FALSE(qls_test::file_exists(dir.file("partinfo.crf"))) << "nothing is written";
  }
}
