// The tester's model of the device's pins: grid pin numbers, the symbol
// tables of programming object files and JEDEC files, the pins of a part
// from its device description named from a programming file, the
// multi-chip module's channel table and its module pin file.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"
#include "tstw/tst_internal.h"

namespace {

// Each test starts and ends with no part or family information loaded, because that information is
// shared by the whole process and would otherwise carry over from one test to the next.
class TesterModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Part information is dropped before the path is set, so that later lookups use the
    // installation next to this path. Only the directory matters to these tests: they take the
    // device descriptions from there.
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  }
  void TearDown() override { ge_free_part_and_family_info(); }
  // Gives the first pin with this number, or null when there is none, so callers assert on the
  // result before they use it. The pointer goes into info.nodes and lasts only as long as that
  // list.
  const tst_node* pin(const tst_info& info, int number) {
    for (const tst_node& n : info.nodes)
      if (n.pin_number == number) return &n;
    return nullptr;
  }
  qls_test::TempDir dir_;
  msg_test::Shell shell_{true};  // internal errors go to its boxes
};

// The number is row * 256 + column, with the row letters read in base 26 from A = 1. BC is 2 * 26
// + 3 = 55, so BC17 gives 55 * 256 + 17 = 14097. A61 and BJ1 (row 62) still return their computed
// number but also raise an internal error; a name without row letters gives 0 and an error.
TEST_F(TesterModel, GridPinNumbers) {
  const struct {
    const char* name;
    int number;
    bool internal_error;
  } cases[] = {{"A1", 257, false}, {"c12", 780, false},         {"AA3", 6915, false}, {"BC17", 14097, false},
               {"A61", 317, true}, {"BJ1", 62 * 256 + 1, true}, {"1", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The error count runs on across cases, so each case compares the difference and not the
    // total.
    const int before = tst_internal_error_count();
    EXPECT_EQ(tst_get_pga_pin_number(c.name), c.number);
    EXPECT_EQ(tst_internal_error_count() - before, c.internal_error ? 1 : 0);
  }
}

// A JEDEC file of a 20-pin part: its fields after the STX, then ETX.
std::string jedec(const std::string& fields) { return std::string("\x02") + "design *\n" + fields + "\x03"; }

TEST_F(TesterModel, JedecSymbolTables) {
  // A pin enters the table when some vector gives it a value other than X. Here that is pin 1 (1,
  // then 0), pin 3 (1) and pin 20 (H), which get the default names pin1, pin3 and pin20 unless a
  // note names them.
  const std::string vectors = "QP20* V0001 1XXXXXXXXXXXXXXXXXXX* V0002 0X1XXXXXXXXXXXXXXXXH*\n";
  const struct {
    const char* what;
    std::string text;
    int result;
    const char* part;
    // Null leaves the table unchecked, while an empty string demands an empty table. Pin 3 is
    // listed before pin 20, so the order is by number and not by text.
    const char* table;  // pin=name entries in order
  } cases[] = {
      {"no STX", std::string("design *\nND RG1032J44 *") + vectors, TST_BAD_JEDEC, "", ""},
      {"a device-name field", jedec("ND RG1032J44 *" + vectors), TST_OK, "RG1032J44",
       "1=pin1 3=pin3 20=pin20"},
      {"the first name wins: ND", jedec("ND RG1032J44 *N PART: SL2064J68 *" + vectors), TST_OK, "RG1032J44",
       nullptr},
      {"the first name wins: N PART", jedec("N PART: SL2064J68 *ND RG1032J44 *" + vectors), TST_OK,
       "SL2064J68", nullptr},
      {"a part note without a colon", jedec("N PART SL2064J68 *" + vectors), TST_OK, "SL2064J68", nullptr},
      {"no name: the fuse count", jedec("QF2916* " + vectors), TST_OK, "BW0610D24", nullptr},
      {"no name and an unknown fuse count", jedec("QF2917* " + vectors), TST_BAD_JEDEC, "", nullptr},
      {"19 pins", jedec("ND RG1032J44 *QP19* V0001 1*"), TST_BAD_JEDEC, "RG1032J44", nullptr},
      {"209 pins", jedec("ND RG1032J44 *QP209* V0001 1*"), TST_BAD_JEDEC, "RG1032J44", nullptr},
      {"208 pins", jedec("ND RG1032J44 *QP208* V0001 1*"), TST_OK, "RG1032J44", "1=pin1"},
      {"no pin count", jedec("ND RG1032J44 *V0001 1*"), TST_BAD_JEDEC, "RG1032J44", nullptr},
      {"vectors of X only", jedec("ND RG1032J44 *QP20* V0001 XXXXXXXXXXXXXXXXXXXX*"), TST_BAD_JEDEC,
       "RG1032J44", nullptr},
      {"pin-name notes", jedec("ND RG1032J44 *" + vectors + "N@ DATA.0 @3 *N@ CLK @1 *N@ X @21 *N@ Y @2a *"),
       TST_OK, "RG1032J44", "1=CLK 3=DATA_0 20=pin20"},
      {"a NOTE PINS note", jedec("ND RG1032J44 *" + vectors + "NOTE PINS CLK:1 RESET:  3 BAD OUT:20:1 *"),
       TST_OK, "RG1032J44", "1=CLK 3=RESET 20=pin20"},
      {"later notes replace earlier names", jedec("ND RG1032J44 *" + vectors + "N@ A @1 *NOTE PINS B:1 *"),
       TST_OK, "RG1032J44", "1=B 3=pin3 20=pin20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tst_info info;
    tst_symbol_table table;
    EXPECT_EQ(tst_read_jed_symbol_text(&info, c.text, &table), c.result);
    // Checked for failing cases too: a file refused for its pin count or vectors has already set
    // the part name, but one without an STX leaves it empty.
    EXPECT_EQ(info.part_name, c.part);
    if (c.table == nullptr) continue;
    std::string listed;
    for (const auto& [pin, name] : table) listed += (listed.empty() ? "" : " ") + pin + "=" + name;
    EXPECT_EQ(listed, c.table);
  }
}

// A programming object file of packets (tag, data).
std::vector<std::uint8_t> pof(const std::vector<std::pair<unsigned, std::string>>& packets) {
  ge_pof_image image;
  // The header carries the number of packets, so it is taken from the list before any packet is
  // written.
  image.begin(14, static_cast<std::uint32_t>(packets.size()));
  for (const auto& [tag, data] : packets) {
    image.packet(tag, static_cast<std::uint32_t>(data.size()));
    image.data(data.data(), data.size());
  }
  return image.bytes;
}

// Builds the data of a symbol table packet: a 16-bit count, low byte first, then the texts as
// given. The count is not checked against the texts, which lets a case claim 3 entries and supply
// 2.
std::string symbols(unsigned count, const std::string& texts) {
  return std::string(1, static_cast<char>(count & 0xFF)) + static_cast<char>(count >> 8) + texts;
}

TEST_F(TesterModel, PofSymbolTables) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL bytes, which a plain C string would end at. The entries are
  // separate literals because \0 followed by the digit 5 in one literal would be read as the
  // single octal escape \05.
  const std::string device = "RG1032J44\0"s, table = symbols(2, "4\0a\0"s + "5\0b\0"s);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int result;
  } cases[] = {
      {"device first", pof({{1, "Quellis\0"s}, {2, device}, {9, table}}), TST_OK},
      {"symbols first", pof({{9, table}, {5, "xx"}, {2, device}}), TST_OK},
      {"no symbol table", pof({{2, device}, {5, "xx"}}), TST_BAD_POF},
      {"no device", pof({{9, table}}), TST_BAD_POF},
      {"a symbol table of one byte", pof({{2, device}, {9, "\x02"}}), TST_BAD_POF},
      {"entries past the packet", pof({{2, device}, {9, symbols(3, "4\0a\0"s + "5\0b\0"s)}}), TST_BAD_POF},
      {"a text running past the packet", pof({{2, device}, {9, symbols(2, "4\0a\0"s + "5\0b"s)}}),
       TST_BAD_POF},
      {"a packet longer than the file",
       [&] {
         std::vector<std::uint8_t> b = pof({{2, device}, {9, table}});
         // The packet header still states the full length, so the data now ends 3 bytes short of
         // it.
         b.resize(b.size() - 3);
         return b;
       }(),
       TST_BAD_POF},
      {"another file type",
       [&] {
         std::vector<std::uint8_t> b = pof({{2, device}, {9, table}});
         b[0] = 'X';
         return b;
       }(),
       TST_BAD_POF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tst_info info;
    tst_symbol_table t;
    ASSERT_EQ(tst_read_pof_symbol_bytes(&info, c.bytes, &t), c.result);
    if (c.result != TST_OK) continue;
    EXPECT_EQ(info.part_name, "RG1032J44");
    EXPECT_EQ(t, (tst_symbol_table{{"4", "a"}, {"5", "b"}}));
  }
}

// The pins of a part come from its device description, one for every
// signal pin, each on its own channel; a POF's symbol table names them.
TEST_F(TesterModel, PinsFromTheDescriptionNamedByTheProgrammingFile) {
  using namespace std::string_literals;
  for (const char* part : {"RG1032J44", "LM0896J84", "BS1064J44"}) {
    SCOPED_TRACE(part);
    tst_info info;
    info.part_name = part;
    ASSERT_EQ(tst_read_ddf_file(&info), TST_OK);
    EXPECT_GE(info.nodes.size(), 28u);
    // Sets drop duplicates, so a set as large as the node list proves that no two pins share a
    // channel or a number.
    std::set<int> channels, numbers;
    for (const tst_node& n : info.nodes) {
      EXPECT_TRUE(n.channel >= 0 && n.channel < 464) << n.channel;
      channels.insert(n.channel);
      numbers.insert(n.pin_number);
    }
    EXPECT_EQ(channels.size(), info.nodes.size());
    EXPECT_EQ(numbers.size(), info.nodes.size());
    EXPECT_EQ(info.sram_device, part[0] == 'L' ? 1 : 0);
  }
  const std::string path = dir_.file("chip.pof");
  const std::vector<std::uint8_t> bytes =
      pof({{2, "RG1032J44\0"s}, {9, symbols(2, "4\0count.q0\0"s + "5\0clk\0"s)}});
  qls_test::write_bytes(path, bytes);
  tst_info info;
  // The context is empty here, so the part name can only come from the file's device packet.
  ASSERT_EQ(tst_read_ddf_and_pof(&info, path.c_str()), TST_OK);
  EXPECT_EQ(info.part_name, "RG1032J44");
  ASSERT_NE(pin(info, 4), nullptr);
  EXPECT_EQ(pin(info, 4)->name, "count.q0");
  // The symbol table holds a pin and a name but no direction, so a named pin counts as
  // bidirectional.
  EXPECT_EQ(pin(info, 4)->kind, 3);
  EXPECT_STREQ(pin(info, 4)->pin_label, "4");
  EXPECT_EQ(pin(info, 5)->name, "clk");
  // A pin the part does not have, and a part the installation does not know.
  qls_test::write_bytes(path, pof({{2, "RG1032J44\0"s}, {9, symbols(1, "99\0x\0"s)}}));
  tst_info other;
  EXPECT_EQ(tst_read_ddf_and_pof(&other, path.c_str()), TST_BAD_FIT);
  qls_test::write_bytes(path, pof({{2, "XX9999J44\0"s}, {9, symbols(1, "4\0x\0"s)}}));
  tst_info unknown;
  EXPECT_EQ(tst_read_ddf_and_pof(&unknown, path.c_str()), TST_PART_NOT_SUPPORTED);
  // One context serves both calls, as neither file exists; the extension alone decides which code
  // comes back.
  tst_info missing;
  EXPECT_EQ(tst_read_ddf_and_pof(&missing, dir_.file("none.pof").c_str()), TST_NO_POF);
  EXPECT_EQ(tst_read_ddf_and_pof(&missing, dir_.file("none.jed").c_str()), TST_NO_JEDEC);
}

// A description whose pin lies on a channel past the tester's 464 is
// refused as unsupported (16), never written past the channel words.
TEST_F(TesterModel, ChannelsPastTheLastAreRefused) {
  std::vector<std::uint8_t> ddf = qls_test::read_bytes(qls_test::bin_dir() + "/RG1032.ddf");
  // Block 4 (the virtual pins, 68 bytes each) after the 136 bytes of header.
  std::size_t at = 136;
  // Each block is a 4-byte length, high byte first, followed by its data. A length of 00 00 01 10
  // is 272, so the step is 276 bytes. After four steps the offset stands on the length of block 4.
  for (int k = 0; k < 4; ++k)
    at += 4 + (static_cast<std::size_t>(ddf[at]) << 24 | ddf[at + 1] << 16 | ddf[at + 2] << 8 | ddf[at + 3]);
  const std::size_t vp = at + 4;
  int patched = 0;
  // Starts at entry 1, so patched == 0 can mean that nothing was found. The bound keeps the whole
  // 68-byte entry inside the file, and the loop stops after the first change.
  for (std::size_t k = 1; vp + 68 * (k + 1) <= ddf.size() && patched == 0; ++k) {
    // The channel is the last two bytes of the entry, high byte first; a set top bit marks a pin
    // without a channel. 464 is stored as 1 and 208 (256 + 208), one past the last channel, 463.
    std::uint8_t* channel = ddf.data() + vp + 68 * k + 66;
    if ((channel[0] & 0x80) == 0) {  // the first pin with a channel: 464
      channel[0] = 464 >> 8;
      channel[1] = 464 & 0xFF;
      patched = static_cast<int>(k);
    }
  }
  ASSERT_NE(patched, 0);
  // The unchanged description is read first from the same directory, so the later refusal can come
  // only from the patched channel.
  const std::vector<std::uint8_t> sound = qls_test::read_bytes(qls_test::bin_dir() + "/RG1032.ddf");
  qls_test::write_bytes(dir_.file("partinfo.crf"),
                        qls_test::read_bytes(qls_test::bin_dir() + "/partinfo.crf"));
  // Without this, part information loaded earlier could still be in use after the path moves to
  // the temporary directory.
  ge_free_part_and_family_info();
  ge_set_exe_path(dir_.file("quellis").c_str());
  qls_test::write_bytes(dir_.file("RG1032.ddf"), sound);
  tst_info info;
  info.part_name = "RG1032J44";
  ASSERT_EQ(tst_read_ddf_file(&info), TST_OK) << "the copy before the damage";
  // The context is used again, so the pins of the first read must go before the second.
  info.nodes.clear();
  qls_test::write_bytes(dir_.file("RG1032.ddf"), ddf);
  EXPECT_EQ(tst_read_ddf_file(&info), TST_PART_NOT_SUPPORTED);
  for (const tst_node& n : info.nodes) EXPECT_LT(n.channel, 464);
}

// The module's channel table (channel 0 AV18, 1 AW23, 4 BC17; 5 and 7
// none; 386 pins) gives the module's pins; its pin file names them.
TEST_F(TesterModel, ModuleChannelTableAndPinFile) {
  const tst_module_table& m = tst_mcm_pin_of_channel();
  // The table has a slot for each of 400 channels, and the 14 without a pin hold an empty string.
  // That leaves the 386 nodes expected below.
  ASSERT_EQ(m.pin_of_channel.size(), 400u);
  EXPECT_EQ(m.pin_of_channel[0], "AV18");
  EXPECT_EQ(m.pin_of_channel[1], "AW23");
  EXPECT_EQ(m.pin_of_channel[4], "BC17");
  EXPECT_EQ(m.pin_of_channel[5], "");
  EXPECT_EQ(m.pin_of_channel[7], "");
  EXPECT_EQ(tst_mcm_channel_of_pin("bc17"), 4);
  EXPECT_EQ(tst_mcm_channel_of_pin("Z99"), -1);
  EXPECT_EQ(tst_channel_maps().size(), 3u);

  const struct {
    const char* what;
    const char* text;
    int result;
  } cases[] = {
      {"a module pin file",
       "CHIP counter\nBEGIN\n  DEVICE = \"LM4192M400\";\n  \"q0\" : OUTPUT_PIN = AV18;\n"
       "  clk : INPUT_PIN = bc17 ;\n  junk line\nEND;\n",
       TST_OK},
      {"no END", "CHIP counter\nBEGIN\n  DEVICE = LM4192M400;\n  q0 : OUTPUT_PIN = AV18;\n", TST_BAD_FIT},
      {"no pins", "CHIP counter\nBEGIN\n  DEVICE = LM4192M400;\nEND;\n", TST_BAD_FIT},
      {"no BEGIN", "CHIP counter\n  DEVICE = LM4192M400;\n  q0 : OUTPUT_PIN = AV18;\nEND;\n", TST_BAD_FIT},
      {"a pin the module lacks", "CHIP c\nBEGIN\nDEVICE = LM4192M400;\nq0 : PIN = A60;\nEND;\n", TST_BAD_FIT},
      {"a pin outside the grid", "CHIP c\nBEGIN\nDEVICE = LM4192M400;\nq0 : PIN = AV1222;\nEND;\n",
       TST_BAD_FIT},
  };
  // Taken before the loop because the grid pin conversion raises an internal error for a column
  // out of range, as for A61. Names from a pin file, such as AV1222, must be refused without one.
  const int internal_errors = tst_internal_error_count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tst_info info;
    // The pins must be in the context first: the pin file only names pins that are already there,
    // and A60 fails because the module has no such pin.
    ASSERT_EQ(tst_add_mcm_pins(&info), TST_OK);
    EXPECT_EQ(info.nodes.size(), 386u);
    EXPECT_EQ(info.sram_device, 1);
    const std::string path = dir_.file("counter.fim");
    qls_test::write_file(path, c.text);
    EXPECT_EQ(tst_read_fim_file(&info, path), c.result);
    if (c.result != TST_OK) continue;
    EXPECT_EQ(info.part_name, "LM4192M400");
    const tst_node* q0 = pin(info, tst_get_pga_pin_number("AV18"));
    const tst_node* clk = pin(info, tst_get_pga_pin_number("BC17"));
    ASSERT_TRUE(q0 != nullptr && clk != nullptr);
    EXPECT_EQ(q0->name, "q0");
    EXPECT_EQ(q0->channel, 0);
    EXPECT_EQ(clk->name, "clk");
    // The label keeps the file's lower-case spelling, although the pin was matched without regard
    // to case.
    EXPECT_STREQ(clk->pin_label, "bc17");
    EXPECT_EQ(clk->channel, 4);
  }
  EXPECT_EQ(tst_internal_error_count(), internal_errors) << "a file's bad pin name is no internal error";
  tst_info info;
  EXPECT_EQ(tst_read_fim_file(&info, dir_.file("none.fim")), TST_NO_FIT);
}

}  // namespace
