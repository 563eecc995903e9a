// The pin-file parser: pin files as the text design compiler writes them and
// as old fit files hold them, parsed into pin tables and dumped.

#include <gtest/gtest.h>

#include <string>

#include "bak_test_support.h"

namespace {

using bak_test::ConversionTest;

// Parses pin-file texts and compares the resulting tables, written out as plain text, with the
// expected dump. PinFile::parse() writes the text to t.fin, lets bak_parse_pins build the table,
// and passes it through dump_table, which uses options_text for the design, block and pin options.
// Lists are printed in stored order, so the expected texts also fix the order in which options are
// linked. After the cleanup, parse() requires the byte and block counts in bak_ctx to be zero, for
// refused texts as well.
std::string options_text(const bak_option* list) {
  std::string out;
  for (const bak_option* o = list; o != nullptr; o = o->next) out += std::string(" ") + o->name + "=" + o->value;
  return out;
}

// One line a block and a pin: "DEVICE 'chip' 'part' opts", "  pin res port opts".
std::string dump_table(const bak_pin_table& table) {
  // These three tables are indexed by the enum values, so their order must follow the enums; a new
  // or moved value needs its entry here. The empty first resource is a pin without an @ part.
  static const char* kKinds[] = {"DEVICE", "CLIQUE", "CONNECTED_PINS"};
  static const char* kResources[] = {"", " cell:", " pin:", " other:"};
  static const char* kPorts[] = {"INPUT", "OUTPUT", "BIDIR", "BURIED", "MACRO"};
  std::string out = "design:" + options_text(table.design_options) + "\n";
  for (const bak_block& b : table.blocks) {
    out += std::string(kKinds[b.kind]) + " '" + b.name + "'";
    // The part is printed for devices only, so a device with an empty part still shows '' while a
    // clique shows its name alone.
    if (b.kind == BAK_BLOCK_DEVICE) out += " '" + b.part + "'";
    out += options_text(b.options) + "\n";
    for (const bak_pin& p : b.pins)
      out += "  " + p.name + kResources[p.resource_kind] + p.resource + " " + kPorts[p.port_type] +
             options_text(p.options) + "\n";
  }
  return out;
}

class PinFile : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    write("top.tdf", "");
    // A DEVICE without a chip name is expected as 'top'. That comes from this source path and not
    // from the design's name: ResourceFormsAreTold names its design t and still expects 'top'.
    ge_set_src_path(file("top.tdf").c_str());
  }
  // The dump of a parsed text, or "failed" with what was printed.
  std::string parse(const std::string& text) {
    write("t.fin", text);
    bak_pin_table* table = nullptr;
    std::string result;
    const std::string out = bak_test::printed([&] {
      // The table is dumped only after a successful parse; a refused text leaves just the word
      // failed.
      result = bak_parse_pins(&table, file("t.fin").c_str()) ? dump_table(*table) : "failed";
    });
    // The cleanup runs after a refused text too, so the zero counts below also cover tables that
    // were only partly built.
    bak_parse_cleanup(table);
    EXPECT_EQ(bak_ctx.bytes, 0);
    EXPECT_EQ(bak_ctx.blocks, 0);
    // A dump begins with design:, so it can't be mistaken for failed. The printed messages are
    // added to help when a case breaks.
    return result == "failed" ? result + out : result;
  }
};

TEST_F(PinFile, WhatTheTextDesignCompilerWritesIsRead) {
  struct Case {
    const char* name;
    const char* text;
    const char* table;
  };
  // Top-level options are linked newest first, which is why BIT0 followed by STYLE is expected as
  // STYLE=FAST BIT0=MSB. The placeholder device still makes a block, with an empty part and no
  // pins.
  const Case cases[] = {
      {"a DESIGN section on its source lines",
       "\n OPTIONS TURBO_BIT = ON;\n DESIGN IS \"top\" BEGIN\n\n DEVICE \"chip1\" IS\n \"part1\" BEGIN\n\n"
       " clk @ 43 : INPUT; reset @ 1 : INPUT;\n q0 @ 12 : OUTPUT (SLOW = ON); END; END;",
       "design: TURBO_BIT=ON\n"
       "DEVICE 'chip1' 'part1'\n  clk pin:43 INPUT\n  reset pin:1 INPUT\n  q0 pin:12 OUTPUT SLOW=ON\n"},
      {"the placeholder of a file without DESIGN section, after top-level options",
       " OPTIONS BIT0 = MSB; OPTIONS STYLE = FAST;DESIGN IS \"\"\nBEGIN\n    DEVICE IS \"\"\n    BEGIN\n"
       "        % .TDF has no DEVICE section. %\n    END;\nEND;\n",
       "design: STYLE=FAST BIT0=MSB\nDEVICE 'top' ''\n"},
      {"cliques, connected pins and every port type",
       " DESIGN IS \"top\" BEGIN CLIQUE fast BEGIN a : INPUT; b : BURIED; END; CONNECTED_PINS BEGIN\n"
       " x @ 3 : BIDIR; y @ 4 : OUTPUT; END; DEVICE IS \"BW0610J28\" BEGIN m : MACRO (A = 1); n : BURIED;\n"
       " END; END;",
       "design:\nCLIQUE 'fast'\n  a INPUT\n  b BURIED\nCONNECTED_PINS ''\n  x pin:3 BIDIR\n  y pin:4 OUTPUT\n"
       "DEVICE 'top' 'BW0610J28'\n  m MACRO A=1\n  n BURIED\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.table) << c.name;
}

TEST_F(PinFile, OldFitFilesAreReadInAnyLetterCaseWithTheirComments) {
  const char* fit =
      "% written by the old fitter\n  on two lines %\n"
      "design is top\n"
      "begin -- the chips\n"
      "  device CHIP_A is BW0610J28 begin\n"
      "    |cnt:3|q @ lc12 : output;   -- a logic cell\n"
      "    |cnt:3|d @ Mc3 : buried;\n"
      "    clk@2:input;\n"
      "    ena: input;\n"
      "  end;\n"
      "  connected_pins begin a @ 5 : input; b @ 6 : bidir; end;\n"
      "end;\n";
  // Keywords match in any case, but names keep theirs, as CHIP_A shows. The colon inside |cnt:3|q
  // belongs to the name, while the one in clk@2:input ends the resource although no blank
  // surrounds it.
  EXPECT_EQ(parse(fit),
            "design:\nDEVICE 'CHIP_A' 'BW0610J28'\n  |cnt:3|q cell:12 OUTPUT\n  |cnt:3|d cell:3 BURIED\n"
            "  clk pin:2 INPUT\n  ena INPUT\nCONNECTED_PINS ''\n  a pin:5 INPUT\n  b pin:6 BIDIR\n");
}

TEST_F(PinFile, ResourceFormsAreTold) {
  struct Case {
    const char* resource;
    const char* pin;
  };
  // LC or MC before a digit means a cell, and the prefix is dropped. In the last case 123_R12_C12
  // has 11 characters, so its final 2 is lost.
  const Case cases[] = {
      {"LC12", "cell:12"},          {"mc101", "cell:101"},        {"LC1_A12", "cell:1_A12"},
      {"LC12R3_C4", "cell:12R3_C4"}, {"CH7", "other:CH7"},         {"A1", "pin:A1"},
      {"123", "pin:123"},           {"LC123_R12_C12", "cell:123_R12_C1"},  // cut to 10 characters
  };
  for (const Case& c : cases) {
    const std::string text = std::string("DESIGN IS \"t\" BEGIN DEVICE IS \"p\" BEGIN q @ ") + c.resource +
                             " : INPUT; END; END;";
    EXPECT_EQ(parse(text), std::string("design:\nDEVICE 'top' 'p'\n  q ") + c.pin + " INPUT\n") << c.resource;
  }
}

TEST_F(PinFile, OptionsGoWhereTheyStand) {
  // TURBO stands before the first block and reaches both devices. MIN follows c1's block and goes
  // to c1 alone, in front of SECURITY and TURBO because lists are newest first. A comma list acts
  // like separate statements: TPD ends up before STYLE.
  const char* text =
      "OPTIONS STYLE = FAST, TPD = 20ns;\n"
      "DESIGN IS \"top\" BEGIN\n"
      "  OPTIONS TURBO = ON;\n"
      "  DEVICE \"c1\" IS \"p1\" BEGIN OPTIONS SECURITY = OFF; q : OUTPUT (SLOW = ON, XOR = OFF); END;\n"
      "  OPTIONS MIN = FULL;\n"
      "  DEVICE \"c2\" IS \"p2\" BEGIN r : INPUT (A = \"x y\"); END;\n"
      "END;\n";
  // Inside the design before the first block: in every block's list; before
  // DESIGN: the design-level list; after a block: that block's list; a
  // pin's options newest first.
  EXPECT_EQ(parse(text),
            "design: TPD=20ns STYLE=FAST\n"
            "DEVICE 'c1' 'p1' MIN=FULL SECURITY=OFF TURBO=ON\n  q OUTPUT XOR=OFF SLOW=ON\n"
            "DEVICE 'c2' 'p2' TURBO=ON\n  r INPUT A=x y\n");
}

TEST_F(PinFile, NamesThatBeginLikeKeywordsAreNames) {
  // A keyword must end where the word ends: ENDX and end_count are pins, while END followed by a
  // blank still closes the block.
  const char* text =
      "DESIGN IS top BEGIN DEVICE ISX IS \"p\" BEGIN\n"
      "  ENDX : INPUT; OPTIONSX : OUTPUT; end_count : BIDIR; OPTIONS A = 1; END ; END;";
  EXPECT_EQ(parse(text), "design:\nDEVICE 'ISX' 'p' A=1\n  ENDX INPUT\n  OPTIONSX OUTPUT\n  end_count BIDIR\n");
}

// Y = 2 must turn up neither at the block nor at a neighbouring pin. The statements after the
// dropped port are read as usual, so Z reaches the block and b is kept.
TEST_F(PinFile, AStateMachinePortDropsItsPinAndItsOptions) {
  const char* text =
      "DESIGN IS \"top\" BEGIN DEVICE IS \"p\" BEGIN\n"
      "  a : INPUT (X = 1);\n  s : MACHINE OUTPUT (Y = 2);\n  OPTIONS Z = 3;\n  b : OUTPUT;\nEND; END;";
  EXPECT_EQ(parse(text), "design:\nDEVICE 'top' 'p' Z=3\n  a INPUT X=1\n  b OUTPUT\n");
}

// The six characters beyond 1024 are dropped, not read as a second word, so the colon after them
// is still found.
TEST_F(PinFile, LongNamesAreCut) {
  const std::string name(1030, 'n');
  const std::string text = "DESIGN IS \"t\" BEGIN DEVICE IS \"p\" BEGIN " + name + " : INPUT; END; END;";
  EXPECT_EQ(parse(text), "design:\nDEVICE 'top' 'p'\n  " + name.substr(0, 1024) + " INPUT\n");
}

TEST_F(PinFile, WhatIsNoPinFileIsRefused) {
  const char* bad[] = {
      "",
      "DESIGN IS \"t\" BEGIN END",                                              // no ;
      "DESIGN IS \"t\" BEGIN END; DESIGN",                                      // text after the design
      "DESIGN IS \"t\" BEGIN DEVICE IS \"p\" BEGIN q : SOMETHING; END; END;",   // port type
      "DESIGN IS \"t\" BEGIN DEVICE IS \"p\" BEGIN q @ LCX : INPUT; END; END;",  // cell number
      "DESIGN IS \"t\" BEGIN DEVICE IS \"p\" BEGIN q @ 1 INPUT; END; END;",     // no :
      "% not closed DESIGN IS \"t\" BEGIN END;",
      "DESIGN IS \"t\" BEGIN DEVICE IS \"p\" BEGIN q : INPUT (A = ); END; END;",
      "DESIGN IS \"t\" BEGIN OPTIONS A = 1 END;",
  };
  // Only the first six characters are compared, because parse() appends the printed messages to
  // failed.
  for (const char* text : bad) EXPECT_EQ(parse(text).substr(0, 6), "failed") << text;
}

TEST_F(PinFile, AMissingFileIsReported) {
  // parse() would write the file first, so the parser is called directly. The table starts as null
  // and must still be null afterwards, which leaves nothing to clean up.
  bak_pin_table* table = nullptr;
  const std::string out =
      bak_test::printed([&] { EXPECT_EQ(bak_parse_pins(&table, file("none.fin").c_str()), 0); });
  EXPECT_EQ(table, nullptr);
  EXPECT_NE(out.find(file("none.fin")), std::string::npos) << out;
}

}  // namespace
