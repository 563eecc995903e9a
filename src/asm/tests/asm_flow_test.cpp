// The assembler as a user meets it: `quellis -c` on the counter for a Ridge
// and a Barrow part writes the chip's POF and JEDEC file, for Loom and Weave
// parts their SOF, which programs every fitted cell, and a rerun writes the
// same bytes.  The files are read by the readers of support/prog_file_readers.h,
// which know only the file layouts and the part's DAF and control file: the
// POF's header, packet count, tags, lengths and CRC; the JEDEC file's line
// ends, checksum and fuse list, whose fuses are those the DAF's groups take
// from the POF.  Look-up-table registers with clears and presets share out
// their LAB's clear and load lines as the SOF can program them, and devgen
// refuses a look-up-table part whose cells or LABs the compile cannot
// program as it writes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/prog_file_readers.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "j2p/j2p.h"
#include "pof2jed/p2j.h"
#include "support/lut_chip_decoder.h"
#include "support/qls_testutil.h"

namespace {

struct Chip {
  const char* part;
  const char* family;
  const char* generic;
  std::uint8_t erased;  // the JEDEC writer's erased byte
  bool global_clear;    // the part has a dedicated global clear pin
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Chip& c, std::ostream* out) { *out << c.part; }

const Chip kChips[] = {{"RG1032J44", "RIDGE", "RG1032", 0xAA, true}, {"BW0610D24", "BARROW", "BW0610", 0xFF, false}};

std::string acf(const Chip& c) {
  return std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + c.part +
         ";\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n\n"
         "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = " +
         c.family + ";\nEND;\n";
}

int compile(const qls_test::TempDir& dir, std::string* out, const std::string& project = "counter") {
  const std::string command =
      "cd '" + dir.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c " + project + " </dev/null 2>&1";
  return qls_test::run_command(command, out);
}

// Reads the installed DAF of a generic part.
bool read_daf(const std::string& generic, daf_record* daf) {
  std::vector<std::uint8_t> bytes;
  return ge_dev_load_file(qls_test::bin_dir() + "/" + generic + ".daf", bytes) &&
         ge_read_daf(bytes.data(), bytes.size(), daf, 0) == GE_DAF_OK;
}

class AssemblerFlow : public ::testing::TestWithParam<Chip> {
 protected:
  void SetUp() override {
    const Chip& c = GetParam();
    qls_test::write_file(dir_.file("counter.tdf"),
                         qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
    qls_test::write_file(dir_.file("counter.acf"), acf(c));
    ASSERT_EQ(compile(dir_, &out_), 0) << out_;
    pof_bytes_ = qls_test::read_bytes(dir_.file("counter.pof"));
    jed_text_ = qls_test::read_file(dir_.file("counter.jed"));
    const std::string base = qls_test::bin_dir() + "/" + c.generic;
    ASSERT_TRUE(read_daf(c.generic, &daf_));
    daf_open_ = true;
    ASSERT_EQ(ge_pcf_read_file(base + ".pcf", &pcf_), GE_PCF_OK);
  }
  void TearDown() override {
    if (daf_open_) ge_free_daf(&daf_);
  }

  qls_test::TempDir dir_;
  std::string out_;
  std::vector<std::uint8_t> pof_bytes_;
  std::string jed_text_;
  daf_record daf_{};
  bool daf_open_ = false;
  ge_pcf_image pcf_;
};

TEST_P(AssemblerFlow, PofHasItsPacketsInOrderAndASoundCrc) {
  const prog_files::Pof pof = prog_files::read_pof(pof_bytes_);
  ASSERT_EQ(pof.error, "");
  EXPECT_EQ(pof.kind, "POF");
  std::uint32_t data = 0;
  std::vector<unsigned> tags;
  for (const ge_pcf_entry& e : pcf_.data)
    if ((e.flags & 0x278) == 0) {
      ++data;
      tags.push_back(e.flags & 0x100 ? 17u : e.flags & 0x80 ? 6u : 7u);
    }
  EXPECT_EQ(pof.count, 5 + data);
  std::vector<unsigned> want = {1, 2, 3, 5};
  want.insert(want.end(), tags.begin(), tags.end());
  want.push_back(8);
  std::vector<unsigned> got;
  for (const prog_files::Packet& p : pof.packets) got.push_back(p.tag);
  EXPECT_EQ(got, want);
  EXPECT_STREQ(reinterpret_cast<const char*>(pof.find(2)->data.data()), GetParam().part);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pof.find(1)->data.data())).rfind("Quellis Compiler Version ", 0), 0u);
  // Array blocks carry n_cols x n_rows elements of the part's width.
  for (const prog_files::Packet& p : pof.packets)
    if (p.tag == 7) {
      EXPECT_EQ(p.data.size(), 12 + std::size_t{prog_files::le16(&p.data[4])} * prog_files::le16(&p.data[6]) *
                                        static_cast<std::size_t>(daf_.hdr.n_data_bits / 8));
    }
}

TEST_P(AssemblerFlow, EveryChangedByteFailsTheCrcCheck) {
  // Every byte but the CRC's own two, and then the CRC value itself.
  for (std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{20}, pof_bytes_.size() / 2, pof_bytes_.size() - 3,
                         pof_bytes_.size() - 1}) {
    std::vector<std::uint8_t> b = pof_bytes_;
    b[at] ^= 0x10;
    EXPECT_NE(prog_files::read_pof(b).error, "") << "byte " << at;
  }
}

TEST_P(AssemblerFlow, JedecFileListsTheFusesTheDafTakesFromThePof) {
  const prog_files::Jedec jed = prog_files::read_jedec(jed_text_);
  ASSERT_EQ(jed.error, "");
  EXPECT_EQ(jed.qf, daf_.hdr.n_jedec_bits);
  EXPECT_EQ(jed.design, "Untitled\r\n");  // the design's title, the POF's comment packet
  std::vector<std::string> want_fields = {std::string("ND ") + GetParam().part + " "};
  bool nd = false, g0 = false;
  for (const std::string& f : jed.fields) nd |= f == want_fields[0], g0 |= f == "G0";
  EXPECT_TRUE(nd && g0);
  const prog_files::Pof pof = prog_files::read_pof(pof_bytes_);
  ASSERT_EQ(pof.error, "");
  const std::vector<int> want = prog_files::pof_fuses(pof, daf_, pcf_, GetParam().erased);
  ASSERT_EQ(jed.fuses.size(), want.size());
  std::size_t differ = 0, first = 0;
  for (std::size_t n = 0; n < want.size(); ++n)
    if (jed.fuses[n] != want[n] && differ++ == 0) first = n;
  EXPECT_EQ(differ, 0u) << "first at fuse " << first;
  // The design programs something: not every fuse is at its erased state.
  std::size_t programmed = 0;
  for (std::size_t n = 0; n < want.size(); ++n) programmed += want[n] != ((GetParam().erased >> (n % 8)) & 1);
  EXPECT_GT(programmed, 0u);
}

// The counter's registers are cleared by a pin.  A part with a global clear
// pin takes the pin there; a part without one clears each register from
// its own clear product term.  Either way the compile drops nothing.
TEST_P(AssemblerFlow, ClearsGoGlobalOrTakeTheirOwnProductTerm) {
  const bool global = GetParam().global_clear;
  EXPECT_EQ(qls_test::read_file(dir_.file("counter.rpt")).find("Signal 'clrn' chosen for auto global Clear") !=
                std::string::npos,
            global);
  EXPECT_EQ(out_.find("has no product term"), std::string::npos) << out_;
  EXPECT_NE(out_.find("Project compilation was successful: 0 errors, 0 warnings"), std::string::npos) << out_;
}

TEST_P(AssemblerFlow, ARerunWritesTheSameFiles) {
  std::string out;
  ASSERT_EQ(compile(dir_, &out), 0) << out;
  EXPECT_EQ(qls_test::read_bytes(dir_.file("counter.pof")), pof_bytes_);
  EXPECT_EQ(qls_test::read_file(dir_.file("counter.jed")), jed_text_);
}

// The data packets of a POF in file order.
std::vector<prog_files::Packet> data_packets(const prog_files::Pof& pof) {
  std::vector<prog_files::Packet> out;
  for (const prog_files::Packet& p : pof.packets)
    if (p.tag == 6 || p.tag == 7 || p.tag == 17) out.push_back(p);
  return out;
}

TEST_P(AssemblerFlow, ConvertersRoundTrip) {
  ge_free_part_and_family_info();
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  char text[1024] = "";
  // JEDEC to POF keeps the assembler's data packets ...
  qls_test::write_file(dir_.file("trip.jed"), jed_text_);
  std::int32_t fuse_sum = 0;
  ASSERT_EQ(j2p_convert_jedec_to_pof(dir_.file("trip.jed").c_str(), text, &fuse_sum, 0), 0);
  const prog_files::Pof back = prog_files::read_pof(qls_test::read_bytes(dir_.file("trip.pof")));
  ASSERT_EQ(back.error, "");
  const prog_files::Pof pof = prog_files::read_pof(pof_bytes_);
  const std::vector<prog_files::Packet> want = data_packets(pof), got = data_packets(back);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].tag, want[k].tag) << k;
    EXPECT_TRUE(got[k].data == want[k].data) << "data packet " << k;
  }
  // ... and that POF converts back to every byte of the JEDEC file, with the
  // same fuse checksum.
  std::int32_t fuse_sum_back = 0;
  ASSERT_EQ(p2j_convert_pof_to_jedec(dir_.file("trip.pof").c_str(), 0, text, &fuse_sum_back), 0);
  EXPECT_EQ(qls_test::read_file(dir_.file("trip.jed")), jed_text_);
  EXPECT_EQ(fuse_sum_back, fuse_sum);
  ge_free_part_and_family_info();
}

INSTANTIATE_TEST_SUITE_P(Parts, AssemblerFlow, ::testing::ValuesIn(kChips),
                         [](const auto& info) { return std::string(info.param.part); });

// A look-up-table chip: its SOF carries the whole bit array as one long
// serial block from fuse 0, fuse k being bit k (the part's DAF says that the
// bits match the fuses and has no JEDEC groups), the router's bits and the
// architecture records' bits among them; no JEDEC file is written, and a
// rerun writes the same bytes.  Read back through the DAF's records, the
// SOF programs a look-up-table mask for exactly the logic cells the fit
// file places, a register and a LAB clock line for the four counter bits,
// and the slew rate of the four output pins.  The Weave part's timing
// netlist is not built yet, so these compiles leave it out.
// The bit array of a look-up-table part's SOF (its one serial block, fuse
// k being bit k) read back through the DAF's architecture records.
struct LutBits {
  const daf_record& daf;
  const prog_files::Packet& serial;

  int bit(int f) const { return (serial.data[12 + static_cast<std::size_t>(f) / 8] >> (f & 7)) & 1; }
  // The first record of a type.
  const daf_arch* record(int type) const {
    for (int i = 1; i <= daf.hdr.arch1_bits; ++i)
      if (daf.arch_hdr1[i].arch_type == type) return &daf.arch_hdr1[i];
    return nullptr;
  }
  // Every value a record's row holds, column 1 the lowest bit.
  unsigned value(const daf_arch& a, int row) const {
    unsigned v = 0;
    for (int c = 1; c <= a.addr_columns; ++c) v |= static_cast<unsigned>(bit(a.arch_addr[row][c])) << (c - 1);
    return v;
  }
  // The rows of a record of the type whose value is not 0.
  std::vector<int> rows_set(int type) const {
    std::vector<int> rows;
    const daf_arch* a = record(type);
    if (a != nullptr)
      for (int r = 1; r <= a->addr_rows; ++r)
        if (value(*a, r) != 0) rows.push_back(r);
    return rows;
  }
};

// The logic cells a fit file places, by node name: LCk_<row><column> is
// macrocell (row x columns + column - 1) x 8 + k, counted from 1.
std::map<std::string, int> fitted_cells(const std::string& fit, int columns) {
  std::map<std::string, int> cells;
  std::istringstream in(fit);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("LOCATION   = LC"), open = line.find('"');
    int k = 0, column = 0;
    char row = 0;
    if (at == std::string::npos || open == std::string::npos ||
        std::sscanf(line.c_str() + at + 15, "%d_%c%d", &k, &row, &column) != 3)
      continue;
    cells[line.substr(open + 1, line.find('"', open + 1) - open - 1)] = ((row - 'A') * columns + column - 1) * 8 + k;
  }
  return cells;
}

struct LutChip {
  const char* part;
  const char* generic;
  int columns;  // LAB columns: the fit file's LCk_<row><column> is macrocell (row x columns + column - 1) x 8 + k
  std::vector<unsigned> tags;  // the SOF's packets (19 on a part with embedded arrays)
};

void PrintTo(const LutChip& l, std::ostream* out) { *out << l.part; }

class AssemblerFlowLut : public ::testing::TestWithParam<LutChip> {};

INSTANTIATE_TEST_SUITE_P(Parts, AssemblerFlowLut,
                         ::testing::Values(LutChip{"LM0896J84", "LM0896", 4, {1, 2, 3, 5, 18, 17, 8}},
                                           LutChip{"LM1048J44", "LM1048", 3, {1, 2, 3, 5, 18, 17, 8}},
                                           LutChip{"WV1064Q100", "WV1064", 4, {1, 2, 3, 5, 18, 19, 17, 8}}),
                         [](const auto& info) { return std::string(info.param.part); });

TEST_P(AssemblerFlowLut, ItsSofProgramsEveryFittedCell) {
  const LutChip& c = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("counter.tdf"),
                       qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  qls_test::write_file(dir.file("counter.acf"), std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + c.part +
                                                    ";\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                                                    "\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n");
  std::string out;
  ASSERT_EQ(compile(dir, &out), 0) << out;
  const std::vector<std::uint8_t> bytes = qls_test::read_bytes(dir.file("counter.sof"));
  const prog_files::Pof sof = prog_files::read_pof(bytes);
  ASSERT_EQ(sof.error, "");
  EXPECT_EQ(sof.kind, "SOF");
  std::vector<unsigned> tags;
  for (const prog_files::Packet& p : sof.packets) tags.push_back(p.tag);
  EXPECT_EQ(tags, c.tags);
  EXPECT_EQ(sof.count, c.tags.size());

  daf_record daf{};
  ASSERT_TRUE(read_daf(c.generic, &daf));
  const daf_hdr h = daf.hdr;
  EXPECT_EQ(h.bit_matches_jed, 1);
  EXPECT_EQ(h.n_jedec_groups, 0);
  const prog_files::Packet* serial = sof.find(17);
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(prog_files::le32(&serial->data[0]), 0u);
  EXPECT_EQ(prog_files::le32(&serial->data[6]), static_cast<std::uint32_t>(h.total_bits) + 1);
  ASSERT_EQ(serial->data.size(), 12u + (static_cast<std::size_t>(h.total_bits) + 8) / 8);
  const LutBits bits{daf, *serial};
  const auto rows_set = [&](int type) { return bits.rows_set(type); };

  // The fit file's logic cells.
  std::vector<int> fitted;
  const std::string fit = qls_test::read_file(dir.file("counter.fit"));
  for (const auto& [name, mc] : fitted_cells(fit, c.columns)) fitted.push_back(mc);
  std::sort(fitted.begin(), fitted.end());
  ASSERT_EQ(fitted.size(), 5u) << fit;
  EXPECT_EQ(rows_set(38), fitted) << "cells with a look-up-table mask";
  const std::vector<int> registers = rows_set(70);
  EXPECT_EQ(registers, fitted) << "every logic cell's register (no peripheral register)";
  EXPECT_EQ(rows_set(39).size(), 0u) << "LAB clock line 1 for every register";
  // Fast slew for every I/O pin the fit uses: the four outputs, and ena
  // where the fit gives it an I/O pin rather than the dedicated input (on
  // WV1064, whose row pins reach both rows).
  EXPECT_GE(rows_set(50).size(), 4u) << "fast slew for the four output pins";
  EXPECT_LE(rows_set(50).size(), 5u) << "fast slew for the output pins and ena";
  EXPECT_LT(rows_set(38).size(), static_cast<std::size_t>(h.n_mcs));
  ge_free_daf(&daf);
  EXPECT_FALSE(qls_test::file_exists(dir.file("counter.jed")));

  ASSERT_EQ(compile(dir, &out), 0) << out;
  EXPECT_EQ(qls_test::read_bytes(dir.file("counter.sof")), bytes);
}

// Six registers of a shift register, with two clears and three presets
// among them.  A look-up-table register presets by an asynchronous load of
// 1, which takes its LAB's last clear line: the fit puts one load signal in
// a LAB and one clear beside it, so the assembler programs every register
// (a fit that gave a LAB two loads stopped it with an internal error).
// Read back, the SOF loads asynchronously in exactly the six registers and
// gives each of them a clear.
constexpr const char* kClearsAndPresets = R"(SUBDESIGN loads
(
  clk, d, c1, c2, p1, p2, p3 : INPUT;
  q[5..0] : OUTPUT;
)
VARIABLE
  r[5..0] : DFF;
BEGIN
  r[].clk = clk;
  r[2..0].clrn = c1;
  r[5..3].clrn = c2;
  r[1..0].prn = p1;
  r[3..2].prn = p2;
  r[5..4].prn = p3;
  r[0].d = d;
  r[5..1].d = r[4..0].q;
  q[] = r[].q;
END;
)";

TEST_P(AssemblerFlowLut, EachLabLoadsThroughOneLineBesideOneClear) {
  const LutChip& c = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("loads.tdf"), kClearsAndPresets);
  qls_test::write_file(dir.file("loads.acf"), std::string("CHIP loads\nBEGIN\n\tDEVICE = ") + c.part +
                                                  ";\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                                                  "\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n");
  std::string out;
  ASSERT_EQ(compile(dir, &out, "loads"), 0) << out;
  const std::map<std::string, int> cells = fitted_cells(qls_test::read_file(dir.file("loads.fit")), c.columns);
  std::map<int, std::set<int>> clears, loads;  // by LAB, the clear and preset signals of its registers
  std::vector<int> registers;
  for (int i = 0; i < 6; ++i) {
    const auto at = cells.find("r" + std::to_string(i));
    ASSERT_NE(at, cells.end()) << "r" << i;
    registers.push_back(at->second);
    clears[(at->second - 1) / 8].insert(i / 3);
    loads[(at->second - 1) / 8].insert(i / 2);
  }
  for (const auto& [lab, signals] : loads) {
    EXPECT_EQ(signals.size(), 1u) << "loads of LAB " << lab;
    EXPECT_EQ(clears[lab].size(), 1u) << "clears of LAB " << lab;
  }
  std::sort(registers.begin(), registers.end());

  daf_record daf{};
  ASSERT_TRUE(read_daf(c.generic, &daf));
  const prog_files::Pof sof = prog_files::read_pof(qls_test::read_bytes(dir.file("loads.sof")));
  const prog_files::Packet* serial = sof.find(17);
  ASSERT_NE(serial, nullptr);
  const LutBits bits{daf, *serial};
  EXPECT_EQ(bits.rows_set(42), registers) << "registers that load asynchronously";
  const std::vector<int> without_clear = bits.rows_set(87);
  for (int r : registers)
    EXPECT_EQ(std::count(without_clear.begin(), without_clear.end(), r), 0) << "register at macrocell " << r;
  ge_free_daf(&daf);
}

// A shift register of eight stages: every stage's look-up table reads the
// stage before it (s0 the pin), most of them in the same LAB.  Each stage's
// cell selects exactly one source over its four input records (88): on
// Loom, which has no LAB-local feedback, a LAB input even for a stage of its
// own LAB (the cell columns have no bits there; the assembler once chose
// them and programmed nothing, leaving the input open); on Weave the
// stages of one LAB read each other through the cell columns.
TEST_P(AssemblerFlowLut, EveryLookUpTableInputSelectsItsSource) {
  const LutChip& c = GetParam();
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("shift.tdf"), R"(SUBDESIGN shift
(
  clk, din : INPUT;
  q[7..0] : OUTPUT;
)
VARIABLE
  s[7..0] : DFF;
BEGIN
  s[].clk = clk;
  s[0].d = din;
  s[7..1].d = s[6..0].q;
  q[] = s[].q;
END;
)");
  qls_test::write_file(dir.file("shift.acf"), std::string("CHIP shift\nBEGIN\n\tDEVICE = ") + c.part +
                                                  ";\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                                                  "\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n");
  std::string out;
  ASSERT_EQ(compile(dir, &out, "shift"), 0) << out;
  const std::map<std::string, int> cells = fitted_cells(qls_test::read_file(dir.file("shift.fit")), c.columns);
  daf_record daf{};
  ASSERT_TRUE(read_daf(c.generic, &daf));
  const prog_files::Pof sof = prog_files::read_pof(qls_test::read_bytes(dir.file("shift.sof")));
  const prog_files::Packet* serial = sof.find(17);
  ASSERT_NE(serial, nullptr);
  const LutBits bits{daf, *serial};
  const bool local = std::string(c.part).rfind("WV", 0) == 0;  // Weave: LAB-local feedback
  int local_reads = 0;
  for (int i = 0; i < 8; ++i) {
    const auto at = cells.find("s" + std::to_string(i));
    ASSERT_NE(at, cells.end()) << "s" << i;
    std::vector<int> columns;  // every set column of the cell's input records
    for (int r = 1; r <= daf.hdr.arch1_bits; ++r) {
      const daf_arch& a = daf.arch_hdr1[r];
      if (a.arch_type != 88) continue;
      EXPECT_EQ(a.addr_columns, daf.hdr.pt_wls + 8 + 1);
      for (int k = 1; k <= a.addr_columns; ++k)
        if (a.arch_addr[at->second][k] >= 0 && bits.bit(a.arch_addr[at->second][k])) columns.push_back(k);
    }
    ASSERT_EQ(columns.size(), 1u) << "s" << i << " at macrocell " << at->second;
    if (columns[0] > daf.hdr.pt_wls) ++local_reads;
  }
  EXPECT_EQ(local_reads > 0, local) << "stages that read their own LAB's cells";
  ge_free_daf(&daf);
}

// devgen refuses a look-up-table part whose cells or LABs the compile
// cannot program as it writes them: a forced inversion of a cell or memory
// input, more than one asynchronous-load line, more LAB lines than the
// polarity records hold, masks or LAB lines without the selections of what
// feeds them.  The shipped description gives the DAF two clear lines, the
// one clear line and the one load line of the description.
TEST(Devgen, RefusesALookUpTablePartItsCompileCannotProgram) {
  struct Case {
    const char* description;  // of data/devices
    const char* line;         // replaced by `by`
    const char* by;
    const char* complaint;    // empty: written
  };
  const char* const aux_line = "lab_clocks 2 lab_clears 1 lab_aloads 1\n";
  const Case cases[] = {
      {"loom_lm0896.dev", aux_line, aux_line, ""},
      {"loom_lm0896.dev", "lcport   3   1 0 0 0 1 0x60\n", "lcport   3   1 0 0 1 1 0x20\n",
       "lcport 3 forces an inversion, which a look-up-table cell does not make"},
      {"weave_wv1064.dev", "ecport   3   1 0 0 0 1 0\n", "ecport   3   1 0 0 1 1 0\n",
       "ecport 3 forces an inversion, which a look-up-table cell does not make"},
      {"loom_lm0896.dev", aux_line, "lab_clocks 2 lab_clears 0 lab_aloads 2\n",
       "lab_aloads is 2: a LAB loads asynchronously through one clear line"},
      {"loom_lm0896.dev", aux_line, "lab_clocks 2 lab_clears 2 lab_aloads 1\n",
       "3 LAB clear and load lines exceed the 2 of architecture type 47"},
      {"loom_lm0896.dev", aux_line, "lab_clocks 3 lab_clears 1 lab_aloads 1\n",
       "3 LAB clock lines exceed the 2 of architecture type 46"},
      {"loom_lm0896.dev", " 88 89 90 58 59\n", " 89 90 58 59\n",
       "look-up-table masks (38) without the selection of their inputs (88)"},
      {"weave_wv1064.dev", " 88 89 90 58 59\n", " 88 90 59\n",
       "LAB clock lines (39) without the selection of their sources (89, 58)"},
      {"loom_lm0896.dev", " 88 89 90 58 59\n", " 88 89 58 59\n", ""},
      {"loom_lm0896.dev", " 88 89 90 58 59\n", " 88 89 58\n",
       "LAB clear lines (40) without the selection of their sources (90, 59)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by);
    std::string text = qls_test::read_file(qls_test::source_dir() + "/data/devices/" + c.description);
    const std::size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << c.line;
    text.replace(at, std::string(c.line).size(), c.by);
    qls_test::TempDir dir;
    std::string log;
    const int status = qls_test::run_devgen(dir, text, &log);
    if (c.complaint[0] != '\0') {
      EXPECT_NE(status, 0);
      EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
      continue;
    }
    ASSERT_EQ(status, 0) << log;
    std::vector<std::uint8_t> bytes;
    daf_record daf{};
    ASSERT_TRUE(ge_dev_load_file(dir.file("LM0896.daf"), bytes));
    ASSERT_EQ(ge_read_daf(bytes.data(), bytes.size(), &daf, 0), GE_DAF_OK);
    EXPECT_EQ(daf.hdr.lab_clocks, 2);
    EXPECT_EQ(daf.hdr.lab_clears, 2);
    ge_free_daf(&daf);
  }
}

// A Weave output whose tri-state enable is logic (not a dedicated pin): the
// enable's source reaches the I/O cells over one of the part's eight
// peripheral output-enable lines, and the one output pin's enable select
// (record type 97) holds pattern 4 + that line; every other pin's select
// stays 0.
TEST(AssemblerFlowLutOutputEnable, WeavePinSelectsThePeripheralLineItsLogicDrives) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("tri.tdf"), "SUBDESIGN tri\n(\n  d, a, b : INPUT;\n  y : OUTPUT;\n)\nVARIABLE\n"
                                            "  t : TRI;\nBEGIN\n  t.in = d;\n  t.oe = a & b;\n  y = t.out;\nEND;\n");
  qls_test::write_file(dir.file("tri.acf"), "CHIP tri\nBEGIN\n\tDEVICE = WV1064Q100;\nEND;\n");
  std::string out;
  ASSERT_EQ(compile(dir, &out, "tri"), 0) << out;
  const prog_files::Pof sof = prog_files::read_pof(qls_test::read_bytes(dir.file("tri.sof")));
  ASSERT_EQ(sof.error, "");
  const prog_files::Packet* serial = sof.find(17);
  ASSERT_NE(serial, nullptr);
  daf_record daf{};
  ASSERT_TRUE(read_daf("WV1064", &daf));
  const LutBits bits{daf, *serial};
  const daf_arch* select = bits.record(97);
  ASSERT_NE(select, nullptr);
  std::vector<std::pair<int, unsigned>> selected;
  for (int r = 1; r <= select->addr_rows; ++r)
    if (bits.value(*select, r) != 0) selected.emplace_back(r, bits.value(*select, r));
  ge_free_daf(&daf);
  ASSERT_EQ(selected.size(), 1u) << "one output pin";
  EXPECT_GE(selected[0].second, 4u) << "row " << selected[0].first;
  EXPECT_LT(selected[0].second, 4u + 8u) << "row " << selected[0].first;
}

// A tri-state output whose enable synthesis folds to GND never drives, yet
// the output-enable selects of Loom and Weave pins enable a pin when
// nothing is set: the chip read back must leave that pin's routing element
// selecting no source (an input), while the pin enabled from an input pin
// drives, and a bidirectional pin whose enable folds to GND still reads in.
TEST(AssemblerFlowLutOutputEnable, APinNeverEnabledSelectsNoSource) {
  for (const auto& [part, generic] : {std::pair{"LM1048J44", "LM1048"}, std::pair{"WV1064Q100", "WV1064"}}) {
    SCOPED_TRACE(part);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("tri.tdf"), "SUBDESIGN tri\n(\n  d, a, b : INPUT;\n  never, sometimes, y : OUTPUT;\n"
                                              "  io : BIDIR;\n)\nBEGIN\n  never = TRI(d & b, a & !a);\n"
                                              "  sometimes = TRI(d $ b, a);\n  io = TRI(d, b & !b);\n"
                                              "  y = io & a;\nEND;\n");
    qls_test::write_file(dir.file("tri.acf"), std::string("CHIP tri\nBEGIN\n\tDEVICE = ") + part + ";\nEND;\n");
    std::string out;
    ASSERT_EQ(compile(dir, &out, "tri"), 0) << out;
    lut_decode::Part p(qls_test::bin_dir(), part, generic);
    ASSERT_EQ(p.error(), "");
    const lut_decode::Bits bits = lut_decode::sof_bits(p, qls_test::read_bytes(dir.file("tri.sof")));
    ASSERT_EQ(bits.error, "");
    const chip_model::Netlist chip = lut_decode::ChipDecoder(p, bits.bits).netlist();
    const std::map<std::string, int> pins = lut_decode::fit_pins(p, qls_test::read_file(dir.file("tri.fit")));
    for (const char* name : {"NEVER", "SOMETIMES", "Y", "IO"}) ASSERT_EQ(pins.count(name), 1u) << name;
    EXPECT_EQ(chip.drivers.count(pins.at("NEVER")), 0u) << "the pin never enabled drives";
    EXPECT_EQ(chip.drivers.count(pins.at("IO")), 0u) << "the bidirectional pin never enabled drives";
    EXPECT_EQ(chip.drivers.count(pins.at("SOMETIMES")), 1u);
    EXPECT_EQ(chip.drivers.count(pins.at("Y")), 1u);
  }
}

// The shipped counter on the Basalt part BS1064J44, and the same counter
// clocked and cleared from logic: its POF, read bit by bit through the DAF's
// record addresses, holds four registers.  The shipped counter's registers
// take the global clock pin (type 21 pattern 2) and the global clear pin
// (type 29 selected), leaving P2 and P3 to their sums; the other's are
// clocked by their P3 term (type 21 pattern 3, type 27 selected) and cleared
// by their P2 term (type 26 pattern 2).  Neither has a preset term (type 28
// leaves P4 to the sum); any other used macrocell is combinational and has
// no clear.
TEST(AssemblerFlowBasalt, TheCounterRegistersTakeTheirClockAndClearFromPinsOrTerms) {
  const std::string shipped = qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf");
  std::string from_logic = shipped;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"  clrn  : input;", "  clrn, hold, run : input;"},
                                 {"count[].clk  = clk;", "count[].clk  = clk & run;"},
                                 {"count[].clrn = clrn;", "count[].clrn = clrn # hold;"}}) {
    const std::size_t at = from_logic.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    from_logic.replace(at, from.size(), to);
  }
  struct Case {
    const char* what;
    std::string text;
    bool terms;  // clock and clear from product terms
  } cases[] = {{"the shipped counter", shipped, false}, {"clocked and cleared from logic", from_logic, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("counter.tdf"), k.text);
    qls_test::write_file(dir.file("counter.acf"),
                         "CHIP counter\nBEGIN\n\tDEVICE = BS1064J44;\nEND;\n\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n"
                         "\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n");
    std::string out;
    ASSERT_EQ(compile(dir, &out), 0) << out;
    const prog_files::Pof pof = prog_files::read_pof(qls_test::read_bytes(dir.file("counter.pof")));
    ASSERT_EQ(pof.error, "");
    daf_record daf{};
    ASSERT_TRUE(read_daf("BS1064", &daf));
    ge_pcf_image pcf;
    ASSERT_EQ(ge_pcf_read_file(qls_test::bin_dir() + "/BS1064.pcf", &pcf), GE_PCF_OK);
    const std::vector<int> bits = prog_files::pof_bits(pof, daf, pcf, 0xFF);
    // The code a record's columns hold on row m (column i its bit i - 1).
    std::map<int, const daf_arch*> records;
    for (int i = 1; i <= daf.hdr.arch1_bits; ++i) records[daf.arch_hdr1[i].arch_type] = &daf.arch_hdr1[i];
    for (int type : {21, 26, 27, 28, 29}) ASSERT_EQ(records.count(type), 1u) << "record type " << type;
    const auto code = [&](int type, int m) {
      const daf_arch& a = *records.at(type);
      int v = 0;
      for (int c = 1; c <= a.addr_columns; ++c) v |= bits.at(static_cast<std::size_t>(a.arch_addr[m][c])) << (c - 1);
      return v;
    };
    // Type 21's erased code is 3 (array clock), so a register on the array
    // clock is told by P3 taken out of its sum as well.
    int registers = 0;
    for (int m = 1; m <= daf.hdr.n_mcs; ++m) {
      SCOPED_TRACE(m);
      const int clock = code(21, m);
      if ((clock == 3 && code(27, m) == 0) || clock == 2) {
        ++registers;
        EXPECT_EQ(clock, k.terms ? 3 : 2) << "the clock";
        EXPECT_EQ(code(29, m), k.terms ? 1 : 0) << "the global clear";
        if (k.terms) EXPECT_EQ(code(26, m), 2) << "P2 is the clear";
        if (!k.terms) EXPECT_NE(code(26, m), 2) << "no clear term";
        EXPECT_NE(code(28, m), 2) << "no preset term: P4 is a sum term or unused";
      } else if (clock == 1) {
        EXPECT_NE(code(26, m), 2) << "a combinational cell has no clear";
      } else {
        EXPECT_EQ(clock, 3) << "an unused macrocell stays erased";
        EXPECT_EQ(code(26, m), 7) << "an unused macrocell stays erased";
      }
    }
    EXPECT_EQ(registers, 4);
    ge_free_daf(&daf);
  }
}

}  // namespace
