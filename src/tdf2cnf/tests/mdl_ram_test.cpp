// Memories: the checks of a MEMORY declaration's attributes and slices, and
// the RAM and RAM_SEGMENT records a memory becomes: which slice holds which
// bit of which words, its inputs, its FILE name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_path.h"
#include "mdl_cnfdump.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace {

using namespace mdl_cnfdump;

// Warnings about pins and slices a design leaves unused.
constexpr msg_id kPinNotUsed = 0x571F0089;
constexpr msg_id kInstanceNotUsed = 0x571F008C;

class Memories : public ::testing::Test {
 protected:
  void SetUp() override { ge_set_src_path(dir.file("t.tdf").c_str()); }

  // Compiles a design that declares the memory "m : MEMORY (attributes) OF
  // SEGMENTS (slices)" and holds the logic given; the messages of kinds E
  // and W, as "E10: text", but for the warnings about pins not used.
  std::vector<std::string> compile(const std::string& attributes, const std::string& slices,
                                   const std::string& logic = "") {
    shell.clear();
    result = compile_netlist(dir.path(), "t",
                             "SUBDESIGN t (a[8..0], d, we, clk : INPUT; y : OUTPUT)\nVARIABLE\n  m : MEMORY (" +
                                 attributes + ") OF SEGMENTS (" + slices + ");\nBEGIN\n  y = d;\n" + logic + "END;\n");
    std::vector<std::string> out;
    for (const mdl_test::Message& m : shell.messages) {
      const msg_id id = m.id();
      if ((m.type != MSG_TYPE_ERROR && m.type != MSG_TYPE_WARNING) || id == kPinNotUsed || id == kInstanceNotUsed) continue;
      out.push_back(std::string(1, static_cast<char>(id >> 24)) + std::to_string(id & 0xFFFF) + ": " + m.body());
    }
    return out;
  }
  std::vector<Image> records() { return split(qls_test::read_bytes(dir.file("t.cnf"))); }

  // "name: first..last bit b, aw w" for each slice of the RAM record's list.
  std::vector<std::string> slices(const std::vector<Image>& r) {
    std::vector<std::string> out;
    const std::vector<Image> rams = of_type(r, DBRT_RAM);
    if (rams.size() != 1) return out;
    for (int k = 0; k + 1 < rams[0].word(104); ++k) {
      const Image& s = r[rams[0].word(108 + 4 * k) - DB_FIRST_ID];
      out.push_back(pooled(r, s.word(32)) + ": " + std::to_string(s.word(144)) + ".." + std::to_string(s.word(148)) +
                    " bit " + std::to_string(s.word(156)) + ", aw " + std::to_string(s.word(152)));
    }
    return out;
  }

  int result = 0;
  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(Memories, AttributesAndSlicesAreChecked) {
  const std::string slices4 = "s3, s2, s1, s0";
  struct Case {
    std::string attributes, slices;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 3; MODE = 0;", "s0", {"E96: SEGMENTSIZE 3 is not a power of two"}},
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4096; MODE = 0;", "s0", {"E105: SEGMENTSIZE 4096 is larger than 2048"}},
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 0; MODE = 0;", "s0", {"E14: Memory attribute SEGMENTSIZE cannot be 0"}},
      {"WIDTH = 0; DEPTH = -1; SEGMENTSIZE = 4; MODE = -2;",
       "s0",
       {"E14: Memory attribute WIDTH cannot be 0", "E14: Memory attribute DEPTH cannot be -1",
        "E14: Memory attribute MODE cannot be -2"}},
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4;", "s0", {"E10: Memory attribute MODE is missing"}},
      {"FILE = \"init\";",
       "s0",
       {"E10: Memory attribute WIDTH is missing", "E10: Memory attribute DEPTH is missing",
        "E10: Memory attribute SEGMENTSIZE is missing", "E10: Memory attribute MODE is missing"}},
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4; MODE = 0; FILE = 5;", "s0", {"E14: Memory attribute FILE cannot be 5"}},
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4; MODE = 0; SPEED = 5;",
       "s0",
       {"E13: SPEED is not a memory attribute: WIDTH, DEPTH, SEGMENTSIZE, MODE and FILE are"}},
      // A repeated attribute is warned about; its last value counts.
      {"WIDTH = 1; WIDTH = 4; DEPTH = 4; SEGMENTSIZE = 4; MODE = 0;",
       slices4,
       {"W125: Memory attribute WIDTH is given more than once; the last value counts"}},
      {"width = 4; depth = 4; segmentsize = 4; mode = 0;", slices4, {}},
      {"WIDTH = 4; DEPTH = 4; SEGMENTSIZE = 4; MODE = 0;", "s2, s1, s0",
       {"E38: SEGMENTS names 3 slices, but the memory needs 4"}},
      {"WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 1; MODE = 0;", "s[3..0]", {}},
      // WIDTH x segments is 2^32 + 1 slices, which must not wrap to one.
      {"WIDTH = 641; DEPTH = 6700417; SEGMENTSIZE = 1; MODE = 0;",
       "s0",
       {"E182: A memory of 4294967297 slices is more than the 536870883 a memory can hold"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compile(c.attributes, c.slices), c.messages) << c.attributes;
  }
  // The name part: one name, not taken yet.
  shell.clear();
  compile_netlist(dir.path(), "t",
                  "SUBDESIGN t (a : INPUT; y : OUTPUT)\nVARIABLE\n  m, n : MEMORY (WIDTH = 1; DEPTH = 1; SEGMENTSIZE = 1;"
                  " MODE = 0;) OF SEGMENTS (s);\n  a : MEMORY (WIDTH = 1; DEPTH = 1; SEGMENTSIZE = 1; MODE = 0;) OF "
                  "SEGMENTS (r);\nBEGIN\n  y = a;\nEND;\n");
  const std::vector<std::string> errors = shell.texts(MSG_TYPE_ERROR);
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(shell.texts());
  EXPECT_NE(errors[0].find("A MEMORY declaration names exactly one memory"), std::string::npos);
  EXPECT_NE(errors[1].find("a is already defined"), std::string::npos);
}

TEST_F(Memories, SlicesAreNumberedFromTheLastDownInTheOrderNamed) {
  struct Case {
    std::string attributes, slices;
    int address_width;
    std::vector<std::string> layout;
  };
  const Case cases[] = {
      {"WIDTH = 8; DEPTH = 256; SEGMENTSIZE = 256; MODE = 0;",
       "s[7..0]",
       8,
       {"s7: 0..255 bit 7, aw 8", "s6: 0..255 bit 6, aw 8", "s5: 0..255 bit 5, aw 8", "s4: 0..255 bit 4, aw 8",
        "s3: 0..255 bit 3, aw 8", "s2: 0..255 bit 2, aw 8", "s1: 0..255 bit 1, aw 8", "s0: 0..255 bit 0, aw 8"}},
      {"WIDTH = 1; DEPTH = 300; SEGMENTSIZE = 128; MODE = 0;",
       "top, mid, low",
       9,
       {"top: 256..299 bit 0, aw 7", "mid: 128..255 bit 0, aw 7", "low: 0..127 bit 0, aw 7"}},
      {"WIDTH = 2; DEPTH = 512; SEGMENTSIZE = 256; MODE = 0;",
       "sa, sb, sc, sd",
       9,
       {"sa: 256..511 bit 1, aw 8", "sb: 256..511 bit 0, aw 8", "sc: 0..255 bit 1, aw 8", "sd: 0..255 bit 0, aw 8"}},
      {"WIDTH = 1; DEPTH = 2; SEGMENTSIZE = 1; MODE = 0;", "hi, lo", 1, {"hi: 1..1 bit 0, aw 0", "lo: 0..0 bit 0, aw 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(compile(c.attributes, c.slices), std::vector<std::string>{});
    ASSERT_EQ(result, 1);
    const std::vector<Image> r = records();
    EXPECT_EQ(reference_faults(r), std::vector<std::string>{});
    EXPECT_EQ(slices(r), c.layout);
    const Image ram = of_type(r, DBRT_RAM).at(0);
    EXPECT_EQ(ram.word(92), c.address_width);
    // The memory's own id field stays 0; its name is an instance name.
    EXPECT_EQ(ram.word(12), 0);
    EXPECT_EQ(pooled(r, ram.word(32)), "m");
  }
}

TEST_F(Memories, ModeFileAndInputs) {
  compile("WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4; MODE = 0;", "s0");
  std::vector<Image> r = records();
  EXPECT_EQ(of_type(r, DBRT_RAM).at(0).word(72), 1);  // MODE | 1
  EXPECT_EQ(of_type(r, DBRT_RAM).at(0).word(80), 0);  // no FILE
  EXPECT_EQ(compile("WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4; MODE = 6; FILE = \"init\";", "s0",
                    "  s0.a[] = a[1..0];\n  s0.d = d;\n  s0.we = we;\n  s0.clki = clk;\n"),
            std::vector<std::string>{});
  r = records();
  const Image ram = of_type(r, DBRT_RAM).at(0);
  EXPECT_EQ(ram.word(72), 7);
  EXPECT_EQ(pooled(r, ram.word(80)), "init");
  // The pool holds the name once.
  const std::string pool(r.back().bytes.begin() + 16, r.back().bytes.end());
  EXPECT_EQ(pool.find("init"), pool.rfind("init"));
  // Inputs by the record type's port list: D 0, CLKI 1, WE 3, A0 and A1 6 and 7.
  const Image slice = of_type(r, DBRT_RAM_SLICE).at(0);
  const auto pin = [&](const char* name) {
    for (const Image& p : of_type(r, DBRT_INPUT)) {
      if (pooled(r, p.word(24)) == name) return p.word(12);
    }
    return -1;
  };
  EXPECT_EQ(slice.word(72 + 4 * 0), pin("d"));
  EXPECT_EQ(slice.word(72 + 4 * 1), pin("clk"));
  EXPECT_EQ(slice.word(72 + 4 * 3), pin("we"));
  EXPECT_EQ(slice.word(72 + 4 * 6), pin("a0"));
  EXPECT_EQ(slice.word(72 + 4 * 7), pin("a1"));
  EXPECT_EQ(slice.word(72 + 4 * 8), 0);
  // A slice written as a target is driven at D.
  EXPECT_EQ(compile("WIDTH = 1; DEPTH = 4; SEGMENTSIZE = 4; MODE = 0;", "s0",
                    "  s0.a[] = a[1..0];\n  s0 = d;\n  s0.we = we;\n  s0.clki = clk;\n"),
            std::vector<std::string>{});
  ASSERT_EQ(result, 1);
  r = records();
  EXPECT_EQ(of_type(r, DBRT_RAM_SLICE).at(0).word(72), pin("d"));
}

}  // namespace
