// Memories: the checks against the device, the shape of the slices and
// their connections, the consistency warnings, and the contents read from
// memory initialisation and Intel HEX files into content records.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

constexpr const char* kWeave = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = WEAVE;\nEND;\n";
// Bit 0x02 makes the memory read-only and 0x04 asks for the file. A later row passes 0x02 alone to
// get a ROM without contents.
constexpr std::uint32_t kRom = 0x06;  // read-only, contents from a file

// Inputs of a slice: D, CLKI, CLKO, WE, BE, OE, then the address.
std::vector<std::int32_t> slice_inputs(std::vector<std::int32_t> address, std::int32_t d = 0, std::int32_t we = 0,
                                       std::int32_t clki = 0, std::int32_t clko = 0) {
  // A 0 leaves an input unconnected. Six fixed inputs come first, so the address starts at source
  // 6; tests that patch a single source rely on 0 for D, 3 for WE and 6 for the first address bit.
  std::vector<std::int32_t> inputs = {d, clki, clko, we, 0, 0};
  inputs.insert(inputs.end(), address.begin(), address.end());
  return inputs;
}

constexpr const char* kFourBytes =
    "WIDTH = 8;\nDEPTH = 4;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\nCONTENT BEGIN\n"
    "0 : 12;\n1 : 34;\n2 : 56;\n3 : 78;\nEND;\n";

class RamTest : public BuilderTest {
 protected:
  // A top design holding one memory of 4 words of 8 bits, its outputs on pins.
  void rom_project(const std::string& file, std::uint32_t bits = kRom, const std::string& acf = kWeave) {
    Netlist top("top");
    const std::int32_t a0 = top.input("a0");
    const std::int32_t a1 = top.input("a1");
    const Netlist::Memory m = top.memory("rom", bits, 4, 8, 1, file, slice_inputs({a0, a1}));
    for (int bit = 0; bit < 8; ++bit) top.output("q" + std::to_string(bit), m.slice(0, bit));
    // The memory file is not written here. Callers write it before they run the build, or leave it
    // out to test a missing file.
    project({top}, acf);
  }
  std::vector<std::uint8_t> content() {
    const std::vector<std::int32_t> contents = records(DBRT_RAM_CONTENT);
    // Anything but exactly one content record gives an empty vector, so comparing the bytes also
    // catches a missing or a second record.
    if (contents.size() != 1) return {};
    const auto* c = db_rec<db_symbols>(contents[0]);
    const auto* bytes = db_tail<std::uint8_t>(c);
    // The stored length is one more than the number of bytes: a memory of four bytes has length 5.
    return std::vector<std::uint8_t>(bytes, bytes + c->length - 1);
  }
  std::int32_t ram() { return records(DBRT_RAM).at(0); }
};

TEST_F(RamTest, PowersOfTwo) {
  project({Netlist("top")}, kWeave);
  // The smallest answer is 2, even for 0 and 1. A power of two stays as it is, so 64 gives 64
  // while 65 gives 128.
  for (auto [n, expected] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
           {0, 2}, {1, 2}, {2, 2}, {3, 4}, {50, 64}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}})
    EXPECT_EQ(dbb_next_power_of_two(n), expected) << n;
  // No power of two from here on fits into 32 bits, so the function raises an internal error,
  // which call() reports as -2.
  EXPECT_EQ(call([] { return static_cast<int>(dbb_next_power_of_two(0x80000001u)); }), -2);
  // The expected value is shifted as unsigned, since bit 31 does not fit into a signed int.
  for (int n : {0, 1, 13, 14, 31}) EXPECT_EQ(dbb_two_to_the(n), 1u << n) << n;
  EXPECT_EQ(call([] { return static_cast<int>(dbb_two_to_the(32)); }), -2);
}

// Word w of B bytes lies at byte w * B, bit b of the word in byte b / 8.
TEST_F(RamTest, ContentsComeFromTheMemoryFile) {
  struct Case {
    std::string file, text;
    int width;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"rom.mif", kFourBytes, 8, {0x12, 0x34, 0x56, 0x78}},
      {"ROM.MIF", kFourBytes, 8, {0x12, 0x34, 0x56, 0x78}},
      {"rom.hex", ":0400000012345678E8\n:00000001FF\n", 8, {0x12, 0x34, 0x56, 0x78}},
  };
  // The HEX record holds four bytes at address 0. Its bytes 04 + 12 + 34 + 56 + 78 add up to 118
  // in hexadecimal, and E8 is the checksum that brings the low byte 18 to zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    rom_project(c.file);
    qls_test::write_file(dir_.file(c.file), c.text);
    ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
    EXPECT_EQ(content(), c.bytes) << dump();
    EXPECT_EQ(db_rec<db_ram>(ram())->initial_content, records(DBRT_RAM_CONTENT).at(0));
    forget_project();
  }
}

TEST_F(RamTest, AWideWordTakesSeveralBytesLeastSignificantFirst) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const Netlist::Memory m = top.memory("rom", kRom, 2, 12, 1, "wide.mif", slice_inputs({a}));
  // Only the top bit reaches a pin, yet the contents below still hold all twelve bits of each
  // word.
  top.output("q11", m.slice(0, 11));
  project({top}, kWeave);
  qls_test::write_file(dir_.file("wide.mif"),
                       "WIDTH = 12;\nDEPTH = 2;\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n"
                       "CONTENT BEGIN\n0 : ABC;\n1 : 801;\nEND;\n");
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  // Twelve bits take two bytes, so word 1 starts at byte 2: ABC is stored as BC 0A, and 801 as 01
  // 08.
  EXPECT_EQ(content(), (std::vector<std::uint8_t>{0xBC, 0x0A, 0x01, 0x08}));
}

// A file that cannot be read leaves no memory of zeros behind a compile
// that succeeds: it is an error of the build.
TEST_F(RamTest, AMemoryFileThatCannotBeReadFailsTheBuild) {
  rom_project("missing.mif");
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0) << out_;
  EXPECT_TRUE(said("Error: Memory initialization file '" + dir_.file("missing.mif") + "' can't be read")) << out_;

  forget_project();
  rom_project("bad.mif");
  // G is not a digit in hexadecimal, so this file exists but cannot be parsed, unlike the one
  // above, which is absent.
  qls_test::write_file(dir_.file("bad.mif"), "WIDTH = 8;\nDEPTH = 4;\nCONTENT BEGIN\n0 : 1G;\nEND;\n");
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0) << out_;
  EXPECT_TRUE(said("Error: Memory initialization file '" + dir_.file("bad.mif") + "' can't be read")) << out_;
}

TEST_F(RamTest, AMemoryWithoutFileNameGetsEmptyContents) {
  rom_project("");
  // Naming no file is only a warning and the build goes on with four zero bytes, whereas a named
  // file that cannot be read ends it.
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_TRUE(said("Warning: Memory 'rom' is to be initialized from a file, but no file is named")) << out_;
  EXPECT_EQ(content(), std::vector<std::uint8_t>(4, 0));
  // A second reading leaves the memory alone.
  EXPECT_EQ(call([] {
              dbb_read_ram_content(0);
              return 1;
            }),
            1);
  EXPECT_EQ(records(DBRT_RAM_CONTENT).size(), 1u);
}

// Intel HEX files written for the project or a chip would overwrite a
// memory file of the same name.
TEST_F(RamTest, HexFilesNamedLikeAProgrammingFileAreRefused) {
  // The project is called top, so a HEX file of that name is the one that collides.
  rom_project("top.hex");
  qls_test::write_file(dir_.file("top.hex"), ":0400000012345678E8\n:00000001FF\n");
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0) << out_;
  EXPECT_TRUE(said("Error: Intel HEX memory file '" + dir_.file("top.hex") + "' has the name of a programming file"))
      << out_;
  // The file's bytes are not taken over: the refused memory has a content record of zeros.
  EXPECT_EQ(content(), std::vector<std::uint8_t>(4, 0));

  forget_project();
  // The same name with the suffix mif is accepted, because only HEX files can collide.
  rom_project("top.mif");
  qls_test::write_file(dir_.file("top.mif"), kFourBytes);
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;

  forget_project();
  // The file is spelled Chip1 and the chip chip1, so this also checks that names are compared
  // without regard to case.
  rom_project("Chip1.hex", kRom,
              std::string(kWeave) + "CHIP chip1\nBEGIN\n\tDEVICE = AUTO;\nEND;\n");
  qls_test::write_file(dir_.file("Chip1.hex"), ":0400000012345678E8\n:00000001FF\n");
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0) << out_;
  EXPECT_TRUE(said("for 'chip1'")) << out_;
}

TEST_F(RamTest, SmartRecompilationReadsTheContentsAgain) {
  rom_project("rom.mif");
  qls_test::write_file(dir_.file("rom.mif"), kFourBytes);
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  std::string changed = kFourBytes;
  // Both strings are six characters long and the first match is word 0, so the other three words
  // keep their values.
  changed.replace(changed.find("0 : 12"), 6, "0 : 99");
  qls_test::write_file(dir_.file("rom.mif"), changed);
  EXPECT_EQ(run(DBBE_SMART_RAM_CONTENT, true), 1) << out_;
  // As content() accepts just one record, this also shows that the new bytes took the place of the
  // old ones.
  EXPECT_EQ(content(), (std::vector<std::uint8_t>{0x99, 0x34, 0x56, 0x78}));
  // The reread must fail like a full build does, and not fall back on the contents already in the
  // database.
  std::remove(dir_.file("rom.mif").c_str());
  EXPECT_EQ(run(DBBE_SMART_RAM_CONTENT, true), 0) << out_;
  EXPECT_TRUE(said("can't be read")) << out_;
}

// Each memory of the design is checked; one that fails makes the result 0.
TEST_F(RamTest, MemoriesAreCheckedAgainstTheDevice) {
  struct Case {
    std::string what, acf;
    std::uint32_t bits;
    // Rows divide the words among slices. 4096 words in a single row make one slice of 4096, twice
    // what a block holds.
    int words, rows;
    std::vector<std::string> errors;
  } cases[] = {
      {"no memory blocks", "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\nEND;\n", kRom,
       4, 1, {"Error: Device family SLATE has no memory blocks"}},
      {"too deep", kWeave, kRom, 4096, 1,
       {"Error: Memory slice 'rom_0_0' is deeper than the 2048 words a memory block of the device holds"}},
      {"rom without contents", kWeave, 0x02, 4, 1, {"Error: Read-only memory 'rom' has no initial contents"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Netlist top("top");
    const std::int32_t a = top.input("a");
    const Netlist::Memory m = top.memory("rom", c.bits, c.words, 1, c.rows, "rom.mif", slice_inputs({a}));
    top.output("q", m.slice(0, 0));
    project({top}, c.acf);
    // A readable file is present in every row, so a failure comes from the device or from the
    // memory's shape or flags.
    qls_test::write_file(dir_.file("rom.mif"), "WIDTH = 1;\nDEPTH = 4;\nCONTENT BEGIN\n[0..3] : 1;\nEND;\n");
    EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0) << out_;
    for (const std::string& e : c.errors) EXPECT_TRUE(said(e)) << e << "\n" << out_;
    forget_project();
  }
}

// The checks on records made directly, with the device's memory
// configuration given.
class RamCheckTest : public RamTest {
 protected:
  // These tests call the checks without a build, so the state the checks read, namely the top
  // netlist, the device limits and the family name, is filled in by hand.
  void SetUp() override {
    RamTest::SetUp();
    project({Netlist("top")}, kWeave);
    db_begin();
    open_ = true;
    // One netlist description holds every record the test makes.
    const std::int32_t desc = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
    // The description is its own upper netlist, and its range starts at the next record with a
    // generous count, so records made later fall inside it without the count being updated.
    db_rec<db_net_desc>(desc)->up_netlist = desc;
    db_rec<db_net_desc>(desc)->first_record = desc + 1;
    db_rec<db_net_desc>(desc)->record_count = 100000;
    dbb_top_level_net_desc = desc;
    dbb_device_has_ram = 1;
    dbb_ddf.ram_hdr.max_bits = 2048;
    dbb_ddf.ram_hdr.spare1[0] = 1;
    dbb_ddf.ram_hdr.config_flags = 0x0F;
    std::snprintf(dbb_device_family, sizeof dbb_device_family, "WEAVE");
  }
  void TearDown() override {
    // The device data are globals that outlive the fixture, so they are reset for the tests that
    // follow.
    dbb_ddf = ddf{};
    dbb_device_has_ram = 0;
    RamTest::TearDown();
  }
  // A memory of the given shape built in the database; inputs as slice_inputs.
  std::int32_t memory(std::uint32_t bits, int words, int width, int rows, const std::vector<std::int32_t>& inputs) {
    const std::int32_t symbols = db_malloc_record(DBRT_SYMBOLS, sizeof(db_symbols) + 8);
    db_rec<db_symbols>(symbols)->length = 8;
    // Names are referred to by their offset in this text. The name is put at offset 1, which is
    // the value instance_name gets below, and the four bytes include the closing zero.
    std::memcpy(db_tail<char>(db_rec<db_symbols>(symbols)) + 1, "mem", 4);
    // The count is one more than the number of slices, and the loop below fills all entries of the
    // tail but the last.
    const int count = width * rows + 1;
    const std::int32_t ram = db_malloc_record(DBRT_RAM, static_cast<std::uint32_t>(sizeof(db_ram) + 4 * count));
    auto* r = db_rec<db_ram>(ram);
    r->n.h.symbol_table = symbols;
    r->n.instance_name = 1;
    r->ram_bits = bits;
    r->num_words = words;
    // Grows to the smallest width that can address every word: 100 words need 7 bits, since 64 is
    // too few and 128 is enough.
    r->address_width = 0;
    while ((1 << r->address_width) < words) ++r->address_width;
    r->data_width = width;
    r->slices_per_bit = rows;
    r->count = count;
    // The words are shared among the rows, rounding up, and the share is raised to a power of two:
    // 8 words in 2 rows give blocks of 4.
    const int depth = static_cast<int>(dbb_next_power_of_two(static_cast<std::uint32_t>((words + rows - 1) / rows)));
    int depth_bits = 0;
    while ((1 << depth_bits) < depth) ++depth_bits;
    for (int k = 0; k + 1 < count; ++k) {
      // Slices run from the highest row and bit down to the lowest. With two bits and two rows,
      // slice 0 is row 1 bit 1 and slice 3 is row 0 bit 0.
      const int row = rows - 1 - k / width, bit = width - 1 - k % width;
      const std::int32_t s = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
      // The memory is looked up again after each allocation, so that no pointer taken before it is
      // used.
      db_tail<std::int32_t>(db_rec<db_ram>(ram))[k] = s;
      auto* slice = db_rec<db_ram_slice>(s);
      slice->n.h.symbol_table = symbols;
      slice->n.net_id = k + 1;
      slice->parent = ram;
      slice->first_address = depth * row;
      // The last row ends with the words and not with the block: for 100 words in blocks of 64,
      // row 1 ends at min(128, 100) - 1 = 99.
      slice->last_address = std::min(depth * (row + 1), words) - 1;
      slice->address_width = depth_bits;
      slice->bit_number = bit;
      // A short list fills just the leading sources. The list must not be longer than the source
      // array, as nothing checks that here.
      for (std::size_t i = 0; i < inputs.size(); ++i) slice->source[i] = inputs[i];
    }
    return ram;
  }
  std::int32_t gate(std::int32_t type, std::int32_t source) {
    const std::int32_t g = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
    *db_source(db_ptr(g), 0) = source;
    return g;
  }
  // The index k is the place in the memory's list, so 0 means the highest row and bit, not the
  // first address.
  std::int32_t slice(std::int32_t ram, int k) { return db_tail<std::int32_t>(db_rec<db_ram>(ram))[k]; }
  int count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = out_.find(text); at != std::string::npos; at = out_.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(RamCheckTest, ConnectionsFollowTheKindOfMemory) {
  // Any record id other than 0 counts as connected, and two plain wires are enough to provide one.
  const std::int32_t a = gate(DBRT_WIRE, DB_VCC_ID), clk = gate(DBRT_WIRE, DB_VCC_ID);
  struct Case {
    std::string what;
    std::uint32_t bits;
    std::vector<std::int32_t> inputs;  // D, CLKI, CLKO, WE
    std::string error;
    int times;  // one per slice of the two
  } cases[] = {
      {"ROM with WE", 0x06, {0, 0, 0, a}, "input WE must be left unconnected in memory 'mem'", 2},
      {"ROM with D", 0x06, {a, 0, 0, 0}, "input D must be left unconnected", 2},
      {"address register without clock", 0x10, {a, 0, 0, a}, "input CLKI must be connected", 2},
      {"clock without register", 0x00, {a, clk, 0, a}, "input CLKI must be left unconnected", 2},
      {"half the input registers", 0x20, {a, clk, 0, a}, "must register both its address and its write-enable", 2},
      {"output register without clock", 0x80, {a, 0, 0, a}, "input CLKO must be connected", 2},
      {"output clock without register", 0x00, {a, 0, clk, a}, "input CLKO must be left unconnected", 2},
      {"registered RAM", 0x70 | 0x80, {a, clk, clk, a}, "", 0},
  };
  // Flag 0x10 calls for CLKI and 0x80 for CLKO, and a clock without its flag is refused too. Flag
  // 0x20 alone fails even with a clock, since address and write-enable must be registered
  // together.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t ram = memory(c.bits, 4, 2, 1, c.inputs);
    EXPECT_EQ(call([&] { return dbb_check_ram_connections(ram); }), c.error.empty() ? 1 : 0) << out_;
    if (!c.error.empty()) {
      EXPECT_EQ(count(c.error), c.times) << out_;
    }
  }
}

TEST_F(RamCheckTest, OnlyTheFirstMissingConfigurationIsReported) {
  dbb_ddf.ram_hdr.config_flags = 0x04;
  // The device offers only 0x04, so all three bits of 0x0B are missing, and still one message is
  // expected.
  const std::int32_t bad = memory(0x0B, 4, 1, 1, {});
  const std::int32_t good = memory(0x04, 4, 1, 1, {});
  EXPECT_EQ(call([&] { return dbb_ram_check_device(bad); }), 0);
  EXPECT_EQ(count("uses a configuration that device family WEAVE does not offer"), 1) << out_;
  EXPECT_EQ(call([&] { return dbb_ram_check_device(good); }), 1) << out_;
  // The check of all records meets both memories, and the good one does not make up for the bad
  // one.
  EXPECT_EQ(call([] { return dbb_check_ram_records(); }), 0) << out_;
}

TEST_F(RamCheckTest, AByteEnableTheDeviceForbidsIsReported) {
  ddf_port ports[5] = {};
  // Index 4 is also the position of BE among a slice's inputs; the flag set here is what makes the
  // device forbid that input.
  ports[4].w[4] = 0x2;
  dbb_ddf.ec_ports = ports;
  dbb_ddf.ec_port_count = 5;
  // BE wired straight to VCC counts as unused and passes. The next memory gets VCC through a wire
  // record, and that counts as a use.
  const std::int32_t tied = memory(0x00, 4, 1, 1, {0, 0, 0, 0, DB_VCC_ID});
  const std::int32_t used = memory(0x00, 4, 1, 1, {0, 0, 0, 0, gate(DBRT_WIRE, DB_VCC_ID)});
  EXPECT_EQ(call([&] { return dbb_ram_check_device(tied); }), 1) << out_;
  EXPECT_EQ(call([&] { return dbb_ram_check_device(used); }), 0) << out_;
  EXPECT_TRUE(said("input BE can't be used in device family WEAVE")) << out_;
  // The array lives on this function's stack, so the global must not keep pointing to it after the
  // test.
  dbb_ddf.ec_ports = nullptr;
}

// 100 words in 2 rows: blocks of 64 words; row 0 holds 0..63, row 1 64..99.
TEST_F(RamCheckTest, SlicesMustCoverTheirRows) {
  const std::int32_t ram = memory(0x00, 100, 1, 2, {});
  // Slice 0 belongs to the upper row, so it starts where the first block of 64 ends.
  EXPECT_EQ(db_rec<db_ram_slice>(slice(ram, 0))->first_address, 64);
  EXPECT_EQ(call([&] { return dbb_check_if_valid_ram(ram); }), 1) << out_;
  struct Edit {
    std::string what;
    // Each edit spoils one field of slice 0, which is correct with addresses 64 to 99, 6 address
    // bits and bit 0. Five address bits, for example, reach only 32 words.
    std::function<void(db_ram_slice*)> edit;
  } edits[] = {
      {"first address", [](db_ram_slice* s) { s->first_address = 63; }},
      {"last address past the words", [](db_ram_slice* s) { s->last_address = 100; }},
      {"too shallow", [](db_ram_slice* s) { s->address_width = 5; }},
      {"bit number", [](db_ram_slice* s) { s->bit_number = 1; }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    // Every edit gets a new memory, so a failure cannot come from the edit before it.
    const std::int32_t broken = memory(0x00, 100, 1, 2, {});
    e.edit(db_rec<db_ram_slice>(slice(broken, 0)));
    // A malformed shape is an internal error, reported as -2, and not a failed check of the user's
    // design, which returns 0.
    EXPECT_EQ(call([&] { return dbb_check_if_valid_ram(broken); }), -2) << out_;
    EXPECT_TRUE(said("Internal error in dbb_ram")) << out_;
  }
  const std::int32_t miscounted = memory(0x00, 100, 1, 2, {});
  // Two rows of one bit gave a count of 3, while a width of 2 would need 2 * 2 + 1 = 5.
  db_rec<db_ram>(miscounted)->data_width = 2;
  EXPECT_EQ(call([&] { return dbb_check_if_valid_ram(miscounted); }), -2) << out_;
}

// Sources are compared through wires and inverters.
TEST_F(RamCheckTest, SlicesThatDisagreeAreWarnedAbout) {
  const std::int32_t a = gate(DBRT_INPUT, 0), b = gate(DBRT_INPUT, 0);
  const std::int32_t not_a = gate(DBRT_NOT, a);
  // Both slices are in one row and start with the same sources. Slice 1 then reaches a through an
  // inverter, and for the address through a wire as well, which must still count as the same
  // source.
  const std::int32_t same = memory(0x00, 4, 2, 1, {a, 0, 0, a, 0, 0, a});
  *db_source(db_ptr(slice(same, 1)), 6) = gate(DBRT_WIRE, not_a);
  *db_source(db_ptr(slice(same, 1)), 3) = not_a;
  call([&] {
    dbb_check_ram_for_warnings(same);
    return 1;
  });
  EXPECT_EQ(out_.find("Warning"), std::string::npos) << out_;

  // Two rows of one bit: the slices hold different words of the same data bit, so they must share
  // both address and data. Giving slice 1 the input b for each brings out both warnings.
  const std::int32_t differ = memory(0x00, 8, 1, 2, {a, 0, 0, a, 0, 0, a});
  *db_source(db_ptr(slice(differ, 1)), 6) = b;
  *db_source(db_ptr(slice(differ, 1)), 0) = b;
  call([&] {
    dbb_check_ram_for_warnings(differ);
    return 1;
  });
  EXPECT_TRUE(said("Warning: Slices of a memory have different address sources")) << out_;
  EXPECT_TRUE(said("Warning: Slices of a memory data bit have different data sources")) << out_;
  // Both slices still have a as write-enable, so a warning about it would be wrong.
  EXPECT_FALSE(said("write-enable")) << out_;

  // One row of two bits, so both slices are written together and a different write-enable on one
  // of them is reported.
  const std::int32_t row = memory(0x00, 4, 2, 1, {a, 0, 0, a});
  *db_source(db_ptr(slice(row, 1)), 3) = b;
  call([&] {
    dbb_check_ram_for_warnings(row);
    return 1;
  });
  EXPECT_TRUE(said("Warning: Slices of a memory row have different write-enable sources")) << out_;
}

}  // namespace
