// Names of cells, LABs, rows, embedded cells and pins convert both ways on
// every generated part; the parsing rules of the name forms; port inversion.
#include "genlib/ge_devname.h"

#include <cstring>

#include "ge_devtest.h"

using ge_devtest::DeviceTest;
using ge_devtest::reports;

namespace {

// Keeps one device record for the whole test. The record starts zeroed and open() closes it before
// loading the next part, so a test can move from part to part without closing anything itself.
class DevNameTest : public DeviceTest {
 protected:
  void TearDown() override {
    // The record is closed while the part table still stands; the base class frees that table
    // afterwards.
    ge_close_ddf(&rec_);
    DeviceTest::TearDown();
  }
  void open(const char* part) {
    ge_close_ddf(&rec_);
    ge_open_ddf(&rec_, part);
  }
  ddf rec_{};
};

TEST_F(DevNameTest, CellLabAndPinNamesRoundTripOnEveryPart) {
  for (const std::string& part : ge_devtest::all_parts()) {
    SCOPED_TRACE(part);
    open(part.c_str());
    int cells = 0, ecells = 0;
    for (int v = 1; v <= rec_.hdr.VPNum; ++v) {
      std::string lc = ge_lc_assign_string_of_vpin(&rec_, v);
      // The mask bit, not the name, decides what is expected: a vpin without the logic-cell bit
      // must give an empty string, never a null pointer or a made-up name.
      if (rec_.vp[v].mask & GE_VP_LCELL) {
        ++cells;
        ASSERT_EQ(lc.rfind("LC", 0), 0u) << v;
        // Without a LAB array a cell is named by its number alone.
        std::string back = ge_ddf_is_array(&rec_) ? lc : lc.substr(2);
        EXPECT_EQ(ge_vpin_of_lc_assign_string(&rec_, back.c_str()), v) << lc;
      } else {
        EXPECT_EQ(lc, "") << v;
      }
      std::string ec = ge_ec_assign_string_of_vpin(&rec_, v);
      if (rec_.vp[v].mask & GE_VP_ECELL) {
        ++ecells;
        EXPECT_EQ(ge_vpin_of_ec_assign_string(&rec_, ec.c_str()), v) << ec;
      } else {
        EXPECT_EQ(ec, "");
      }
    }
    // Vpins are numbered from 1 to VPNum inclusive, and this total catches a cell whose mask bit
    // is missing, which the loop alone would accept as an ordinary pin.
    EXPECT_EQ(cells, rec_.hdr.TotalMC);
    char name[16];
    // Named LABs begin at number 2. LAB 1 has no name: ge_lab_name_of_lab returns 1 for it and
    // leaves the buffer alone.
    for (int lab = 2; lab <= rec_.hdr.LABNum; ++lab) {
      ASSERT_EQ(ge_lab_name_of_lab(lab, &rec_, name, sizeof name), 1);
      EXPECT_EQ(ge_lab_of_lab_name(name, &rec_), lab) << name;
    }
    for (int b = 0; b < rec_.pkg_pin_count; ++b) {
      int v = rec_.pkg_pins[b];
      if (!v) continue;
      ASSERT_EQ(ge_pin_name_of_vpin(&rec_, v, name, sizeof name), 1);
      EXPECT_STREQ(name, rec_.vp[v].pin_name);
      EXPECT_EQ(ge_vpin_of_pin_name(&rec_, name), v) << name;
    }
  }
}

TEST_F(DevNameTest, RowAndBlockLetters) {
  short row = -1;
  EXPECT_EQ(ge_lc_row_of_row_name('c', &row), 1);
  EXPECT_EQ(row, 3);
  // A character that is no letter returns 0 and also resets the row, so the 3 from the call before
  // does not linger.
  EXPECT_EQ(ge_lc_row_of_row_name('3', &row), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(ge_lc_row_name_of_row(1), 'A');
  EXPECT_EQ(ge_lc_row_name_of_row(26), 'Z');
  // Rows run from 1 for A to 26 for Z. Row 27 has no letter and is fatal: the text goes to the
  // report hook, where the fixture records it, and the exception follows.
  EXPECT_THROW(ge_lc_row_name_of_row(27), ge_fatal_error);
  EXPECT_EQ(reports().back().text, "Bad row for ge_lc_row_name_of_row");
  EXPECT_EQ(ge_ec_eab_name_of_eab(2), 'B');
  EXPECT_EQ(ge_ec_eab_of_eab_name('b'), 2);
  EXPECT_EQ(ge_ec_eab_of_eab_name('_'), 0);
  EXPECT_STREQ(ge_lattix_string_of_lc(3, 2, 7), "3_B7");
}

TEST_F(DevNameTest, RowColumnCellNameForms) {
  struct Case {
    const char* name;
    int ok, cell, row, col;
  };
  // The prefix may be LC, MC or missing, the underscores are optional, and the row is a letter or
  // an R number. "LC3_R2_C5" gives cell 3, row 2, column 5. A trailing character, a row without a
  // column, a lower-case prefix or an overlong number is refused.
  const Case cases[] = {
      {"LC3_A12", 1, 3, 1, 12}, {"MC3_B1", 1, 3, 2, 1},   {"3_A12", 1, 3, 1, 12},  {"LC3A12", 1, 3, 1, 12},
      {"LC3_A_12", 1, 3, 1, 12}, {"LC3_R1C12", 1, 3, 1, 12}, {"LC3_R2_C5", 1, 3, 2, 5}, {"LC3_B7X", 0, 0, 0, 0},
      {"LC1_R5", 0, 0, 0, 0},    {"lc3_A12", 0, 0, 0, 0},  {"LC3_", 0, 0, 0, 0},      {"LC3_A12345678", 0, 0, 0, 0},
      {"LC99999999", 0, 0, 0, 0}, {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    short cell = 0, row = 0, col = 0;
    EXPECT_EQ(ge_check_lattix_lc_string(c.name, &cell, &row, &col), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(cell, c.cell) << c.name;
      EXPECT_EQ(row, c.row) << c.name;
      EXPECT_EQ(col, c.col) << c.name;
    }
  }
  open("LM0896J84");
  int v = ge_vpin_of_lc_assign_string(&rec_, "LC3_B2");
  ASSERT_GT(v, 0);
  // Names count from 1 but the record's fields count from 0, so LC3_B2 is stored as index 2, row
  // 1, column 1.
  EXPECT_EQ(rec_.vp[v].cell_index, 2);
  EXPECT_EQ(rec_.vp[v].cell_row, 1);
  EXPECT_EQ(rec_.vp[v].cell_col, 1);
  // The lookup ignores case, although ge_check_lattix_lc_string itself refuses the lower-case
  // prefix in "lc3_A12".
  for (const char* same : {"lc3_b2", "3_B2", "LC3_R2C2", "mc3b2"}) EXPECT_EQ(ge_vpin_of_lc_assign_string(&rec_, same), v) << same;
  for (const char* none : std::initializer_list<const char*>{"LC3_B2X", "LC9_A1", "LC3_D1", "LC0_A1", nullptr}) EXPECT_EQ(ge_vpin_of_lc_assign_string(&rec_, none), -1);
  EXPECT_EQ(ge_vpin_of_lc_assign_string(nullptr, "LC1_A1"), -1);
}

TEST_F(DevNameTest, ProductTermCellsAndLabs) {
  open("RG1032J44");
  int v12 = ge_vpin_of_lc_assign_string(&rec_, "12");
  ASSERT_GT(v12, 0);
  EXPECT_EQ(rec_.vp[v12].mc, 12);
  EXPECT_STREQ(ge_lc_assign_string_of_vpin(&rec_, v12), "LC12");
  // On this part the conversion is not symmetric: the name comes out as "LC12" but only the bare
  // number "12" is accepted back.
  for (const char* none : {"LC12", "0", "33", "abc"}) EXPECT_EQ(ge_vpin_of_lc_assign_string(&rec_, none), -1) << none;
  EXPECT_STREQ(ge_lc_assign_string_of_vpin(&rec_, rec_.hdr.VPNum + 1), "");
  EXPECT_STREQ(ge_lc_assign_string_of_vpin(nullptr, 1), "");
  char buf[8] = "keep";
  EXPECT_EQ(ge_lab_name_of_lab(1, &rec_, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "keep");
  // Three bytes are refused even though "A" and its terminator need two, so callers should pass a
  // roomier buffer.
  EXPECT_EQ(ge_lab_name_of_lab(2, &rec_, buf, 3), 0);
  EXPECT_EQ(ge_lab_name_of_lab(2, &rec_, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "A");
  EXPECT_EQ(ge_lab_of_lab_name("a", &rec_), 2);
  EXPECT_EQ(ge_lab_of_lab_name("AB", &rec_), 0);
  // Embedded-cell names need a device with embedded array blocks.
  EXPECT_EQ(ge_vpin_of_ec_assign_string(&rec_, "EC1_A"), -1);
}

TEST_F(DevNameTest, RowColumnLabNames) {
  open("LM0896J84");  // four columns
  char buf[8];
  // With rows and columns counted from 1, the LAB number is (row - 1) * 4 + column + 1. C4 gives 2
  // * 4 + 4 + 1 = 13, and A1 gives 2.
  const std::pair<int, const char*> labs[] = {{2, "A1"}, {5, "A4"}, {6, "B1"}, {13, "C4"}};
  for (const auto& [lab, name] : labs) {
    ge_lab_name_of_lab(lab, &rec_, buf, sizeof buf);
    EXPECT_STREQ(buf, name);
  }
  EXPECT_EQ(ge_lab_of_lab_name("b1", &rec_), 6);
  EXPECT_EQ(ge_lab_of_lab_name("B", &rec_), 0);
  EXPECT_EQ(ge_lab_of_lab_name("1B", &rec_), 0);
}

TEST_F(DevNameTest, EmbeddedCellNameForms) {
  open("WV1064Q100");
  int v = ge_vpin_of_ec_assign_string(&rec_, "EC2_A");
  ASSERT_GT(v, 0);
  EXPECT_STREQ(ge_ec_assign_string_of_vpin(&rec_, v), "EC2_A");
  for (const char* same : {"ec2a", "2_A", "EC2A"}) EXPECT_EQ(ge_vpin_of_ec_assign_string(&rec_, same), v) << same;
  // Refused are the cell numbers 0, 9 and 10, a missing block letter, a foreign prefix and block
  // C.
  for (const char* none : {"EC10_A", "EC0_A", "EC2_", "XC2_A", "EC9_A", "EC2_C"})
    EXPECT_EQ(ge_vpin_of_ec_assign_string(&rec_, none), -1) << none;
}

TEST_F(DevNameTest, GridPinNamesIgnoreCase) {
  open("LM0896G100");
  int v = ge_vpin_of_pin_name(&rec_, "c4");
  ASSERT_GT(v, 0);
  EXPECT_STREQ(rec_.vp[v].pin_name, "C4");
  // An unknown pin gives 0 but a null record gives -1, so a caller has to test for a value above
  // 0.
  EXPECT_EQ(ge_vpin_of_pin_name(&rec_, "Z99"), 0);
  EXPECT_EQ(ge_vpin_of_pin_name(nullptr, "A1"), -1);
  char name[8] = "x";
  // Unlike the name of LAB 1, a failed pin name clears the buffer.
  EXPECT_EQ(ge_pin_name_of_vpin(&rec_, 0, name, sizeof name), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(DevNameTest, ForcedInversion) {
  open("RG1032J44");  // port 3 inverted; no clock-port exception
  EXPECT_EQ(ge_force_invert(&rec_, 0, 3), 1);
  EXPECT_EQ(ge_force_invert(&rec_, 0x00800000, 3), 1);
  EXPECT_EQ(ge_force_invert(&rec_, 0, 2), 0);
  EXPECT_EQ(ge_force_invert(&rec_, 0, 11), 0);  // beyond the port table
  EXPECT_EQ(ge_force_invert(&rec_, 0, -1), 0);
  EXPECT_EQ(ge_force_invert(&rec_, 0x8000, 3), 0);  // no embedded-cell ports
  open("BS1064J44");  // Basalt: the clock-port exception applies
  EXPECT_EQ(ge_force_invert(&rec_, 0, 3), 1);
  // On this part either of the bits 0x00800000 and 0x80000000 lifts the inversion of port 3. The
  // cast is there because the flags are passed as an int and the second bit is its sign bit.
  EXPECT_EQ(ge_force_invert(&rec_, 0x00800000, 3), 0);
  EXPECT_EQ(ge_force_invert(&rec_, static_cast<int>(0x80000000u), 3), 0);
  // The result is 1 when the last argument carries the exempting bit too, and 0 when it holds only
  // an unrelated one.
  EXPECT_EQ(ge_force_invert_opp_sense(&rec_, 0x00800000, 3, 0x00800000), 1);
  EXPECT_EQ(ge_force_invert_opp_sense(&rec_, 0x00800000, 3, 0x1), 0);
  // A memory cell reads the memory input table (no look-up-table part
  // forces an inversion; the test marks one), a logic cell its own.
  open("WV1064Q100");
  EXPECT_EQ(ge_force_invert(&rec_, 0x8000, 3), 0);
  // The next line writes to index 3, so the table must hold at least four ports.
  ASSERT_GT(rec_.ec_port_count, 3);
  rec_.ec_ports[3].w[GE_PORT_FORCE_INVERT] = 1;
  EXPECT_EQ(ge_force_invert(&rec_, 0x8000, 3), 1);
  EXPECT_EQ(ge_force_invert(&rec_, 0x8000, 2), 0);
  // The mark in ec_ports must not reach a logic cell, which is looked up without the 0x8000 bit.
  EXPECT_EQ(ge_force_invert(&rec_, 0, 3), 0);
}

}  // namespace
