// The project part of the report: the device summary in both layouts on
// chips made by hand (a fitted chip, a failed one with a long name, an empty
// one), and the sorted sections in name order, with a section that
// overflows the store coming out in arrival order.

#include <cstdio>
#include <string>
#include <vector>

#include "mpp_testenv.h"

namespace {

class MppReport : public mpp_test::Env {
 protected:
  void TearDown() override {
    for (int chip = 1; chip <= mpp_chips_used.count; ++chip) mpp_chip_of(chip)->device = nullptr;
    mpp_auto_ddf = nullptr;
    Env::TearDown();
  }

  // An RDF record of the chip's part.
  std::int32_t cell_of(std::int32_t part, std::uint32_t bits) {
    const std::int32_t id = rdf("n", bits);
    R(id)->part = part;
    return id;
  }

  // Three chips: "a" fitted (2 inputs, 1 output, 3 logic cells, 4 shareable
  // expanders), "longchipname" failed (1 input, 2 outputs, 1 logic cell),
  // and "c" without member cells, which the summary leaves out.
  void three_chips() {
    start_cells(1);
    start_chips(1, 3);
    const char* names[] = {"a", "longchipname", "c"};
    for (int chip = 1; chip <= 3; ++chip) {
      mpp_chip* c = mpp_chip_of(chip);
      c->part_rdf_id = part("RG1032J44", names[chip - 1]);
      std::snprintf(c->part_name, sizeof c->part_name, "RG1032J44");
      std::snprintf(c->pof_name, sizeof c->pof_name, "%s", names[chip - 1]);
      c->cap.mcells = 32;
      c->device = &device_;
      c->cells.count = chip == 3 ? 0 : 1;
    }
    const std::int32_t a = mpp_chip_of(1)->part_rdf_id, b = mpp_chip_of(2)->part_rdf_id;
    cell_of(a, RDFPIN | RDFINP);
    cell_of(a, RDFPIN | RDFINP);
    cell_of(a, RDFPIN | RDFOUT | RDFMC);
    cell_of(a, RDFMC);
    cell_of(a, RDFMC);
    cell_of(b, RDFPIN | RDFINP);
    cell_of(b, RDFPIN | RDFOUT | RDFMC);
    cell_of(b, RDFPIN | RDFOUT);
    mpp_chip_of(1)->fitted = 1;
    mpp_chip_of(1)->fit_result[3] = 4;
    mpp_chip_of(2)->fitted = 0;
    mpp_user_inputs = 3;
    mpp_user_outputs = 3;
    mpp_user_bidirs = 0;
  }

  std::string written(void (*write)(std::FILE*)) {
    const std::string path = dir_.file("section.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    write(f);
    std::fclose(f);
    return qls_test::read_file(path);
  }

  ddf device_{};
};

TEST_F(MppReport, TheDeviceSummaryInTheStandardLayout) {
  three_chips();
  EXPECT_EQ(written(mpp_rpt_write_chip_usage),
            "** DEVICE SUMMARY **\n"
            "\n"
            "Chip/                     Input   Output   Bidir         Shareable\n"
            "POF       Device          Pins    Pins     Pins     LCs  Expanders  % Utilized\n"
            "\n"
            "a         RG1032J44        2        1        0      3       4           9  %\n"
            "longchipname\n"
            "          RG1032J44        1        2        0      1       0           No Fit\n"
            "\n"
            "TOTAL:                     3        3        0      4       4           \n"
            "\n"
            "User Pins:                 3        3        0  \n"
            "\n");
}

TEST_F(MppReport, TheDeviceSummaryInTheMemoryLayout) {
  three_chips();
  // A family with embedded arrays: 2 blocks of 2048 bits.
  device_.hdr.flags = 0x4000000u;
  device_.ram_hdr.ram_columns = 1;
  device_.ram_hdr.ram_rows = 2;
  device_.ram_hdr.max_bits = 2048;
  mpp_auto_ddf = &device_;
  EXPECT_EQ(written(mpp_rpt_write_chip_usage),
            "** DEVICE SUMMARY **\n"
            "\n"
            "Chip/                     Input Output Bidir  Memory  Memory  \t\t\t LCs\n"
            "POF       Device          Pins  Pins   Pins   Bits % Utilized  LCs  % Utilized\n"
            "\n"
            "a         RG1032J44        2      1      0    0         0  %    3        9  %\n"
            "longchipname\n"
            "          RG1032J44        1      2      0     0               1         No Fit\n"
            "\n"
            "TOTAL:                     3      3      0     0               4         \n"
            "\n"
            "User Pins:                 3      3      0  \n"
            "\n");
}

// Sorted sections order their lines by the last word, as names compare:
// case aside, digit runs by value.
TEST_F(MppReport, SortedSectionsFollowTheNamesAndOverflowInArrivalOrder) {
  struct Case {
    int store;                        // lines the store holds
    std::vector<std::string> lines;   // written in this order
    std::string expected;
  };
  const Case cases[] = {
      {4001, {"x  a10", "y  A3", "z  a2"}, "z  a2\ny  A3\nx  a10\n"},
      {4001, {"b  q", "a  q", "r1 |sub:3|n"}, "a  q\nb  q\nr1 |sub:3|n\n"},
      {2, {"x  a10", "y  A3", "z  a2"}, "x  a10\ny  A3\nz  a2\n"},
  };
  for (const Case& c : cases) {
    mpp_rpt_section_size = c.store;
    static const Case* current;
    current = &c;
    EXPECT_EQ(written([](std::FILE* f) {
                mpp_rpt_begin_sort_section();
                for (const std::string& line : current->lines) mpp_rpt_write_line(f, "%s", line.c_str());
                mpp_rpt_sort_section(f);
              }),
              c.expected)
        << c.store;
    EXPECT_EQ(mpp_section_sort, 0);
  }
}

}  // namespace
