// SVF files from object files: the three test parts through the whole
// generation (header, sections, end, played by OpenOCD on its dummy
// adapter), the object-file and control-file checks, the programming flags,
// JEDEC input through temporary files, and failures that write nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>

#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_pcf.h"
#include "pof2jed/p2j.h"
#include "support/prog_file_readers.h"
#include "svf_fixture.h"

namespace svftest {
namespace {

// Part name with its type number. The pair must match: random_pof takes the type beside the name.
struct PartCase {
  const char* part;
  int type;
};

// Adds a private temporary directory to World. TMPDIR points into it while a test runs, so a
// temporary file left behind shows up as a non-empty directory.
class Files : public World {
 protected:
  std::string tmp;
  void SetUp() override {
    World::SetUp();
    // The directory lies inside the project directory, so files a test puts in the project do not
    // disturb tmp_empty().
    tmp = dir.file("tmp");
    std::filesystem::create_directory(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    World::TearDown();
  }
  bool tmp_empty() const { return std::filesystem::is_empty(tmp); }
  std::string svf_path() const { return dir.file("design.svf"); }
};

TEST_F(Files, EachPartGetsACompleteFileThatOpenOcdPlays) {
  struct Case {
    const char* part;
    int type;
    const char* wl;  // a word-line load of the part
  } cases[] = {{"SL2114J68", 114, "SDR 253 TDI ("}, {"SL2127J68", 127, "SDR 317 TDI ("},
               {"BS2062J44", 62, "SDR 791 TDI ("}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Pof p = random_pof(c.part, c.type, 7);
    p.security = 1;
    const std::string pof = put_pof("design.pof", p);
    // The three parts share one output name. Removing the previous part's file keeps the checks
    // below from reading stale text.
    std::filesystem::remove(svf_path());
    // generate() also plays a written file on OpenOCD. ASSERT stops here on failure, because the
    // substr() near the end of the checks needs at least 13 characters of text.
    ASSERT_EQ(generate(pof, svf_path()), 1);
    const std::string text = qls_test::read_file(svf_path());
    EXPECT_NE(text.find(std::string("!Device: ") + c.part + "\n"), std::string::npos);
    EXPECT_NE(text.find("!POF: " + pof + "\n"), std::string::npos);
    EXPECT_NE(text.find("!TCK frequency: 10MHz\n"), std::string::npos);
    EXPECT_NE(text.find("TRST ABSENT;\nENDDR IDLE;\nENDIR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"), std::string::npos);
    EXPECT_NE(text.find(c.wl), std::string::npos);
    // "STATE RESET;" and its newline are 13 characters, so this pins the very end of the file:
    // nothing may follow the final reset.
    EXPECT_EQ(text.substr(text.size() - 13), "STATE RESET;\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The streamed part is evaluated only when the check fails, and then boxes holds at least one
    // entry, so front() is valid.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(tmp_empty());
    // The counter has to be back at 0 once generation returns; an allocation still counted as open
    // would show here.
    EXPECT_EQ(pgm_memory_allocations, 0);
  }
}

// The fixture's reset state selects programming with the blank check and both verify passes
// switched on, which is why all six titles are expected without setting svf_data here.
TEST_F(Files, DebugModeWritesTheSectionsInOrder) {
  svf_debug_mode = 1;
  put_pof("design.pof", random_pof("SL2114J68", 114, 3));
  ASSERT_EQ(generate(dir.file("design.pof"), svf_path()), 1);
  const std::string text = qls_test::read_file(svf_path());
  std::size_t at = 0;
  // The search resumes from the previous title, so a section that exists but comes too early
  // fails. The leading "!" and the newline make the match a whole comment line: "!PROGRAM" cannot
  // be found inside "!PROGRAMMING SECURITY BIT".
  for (const char* title : {"CHECKING SILICON ID", "BULK ERASE", "BLANK CHECK", "PROGRAM", "VERIFY LOW", "VERIFY HIGH"}) {
    const std::size_t next = text.find(std::string("!") + title + "\n", at);
    ASSERT_NE(next, std::string::npos) << title;
    at = next;
  }
  EXPECT_EQ(text.find("PROGRAMMING SECURITY BIT"), std::string::npos);  // the POF's security bit is clear
  EXPECT_NE(text.find("TRST ABSENT; !setup SVF and device\n"), std::string::npos);
}

TEST_F(Files, OperationsAndChecksChooseTheSections) {
  put_pof("design.pof", random_pof("BS2062J44", 62, 5));
  // Instruction loads that mark the sections: bulk erase (910), the MC
  // margins low (66) and high (62).
  constexpr const char* kErase = "SIR 10 TDI (38E);";
  // The instruction is written as hexadecimal digits: 66 is 042 and 62 is 03E. The tests below
  // recognise a margin read by this load alone, as no debug titles are on.
  constexpr const char* kLow = "SIR 10 TDI (042);";
  constexpr const char* kHigh = "SIR 10 TDI (03E);";
  // One choice of operation and check flags, then the loads expected from it. A blank check reads
  // at the high margin, so {PROGRAM, 1, 0, 0} expects high reads with verify_high off. Verify
  // reads both margins though its flags are 0, and the silicon-ID operation ignores flags that are
  // all 1.
  struct Case {
    int operation, blank, low, high;
    bool erase, low_reads, high_reads;
  } cases[] = {
      {SVF_OP_PROGRAM, 0, 0, 0, true, false, false},   {SVF_OP_PROGRAM, 1, 0, 0, true, false, true},
      {SVF_OP_PROGRAM, 0, 1, 0, true, true, false},    {SVF_OP_VERIFY, 0, 0, 0, false, true, true},
      {SVF_OP_SILICON_ID, 1, 1, 1, false, false, false},
  };
  for (const Case& c : cases) {
    svf_data.operation = c.operation;
    svf_data.blank_check = c.blank, svf_data.verify_low = c.low, svf_data.verify_high = c.high;
    ASSERT_EQ(generate(dir.file("design.pof"), svf_path()), 1);
    const std::string text = qls_test::read_file(svf_path());
    const std::string trace = std::to_string(c.operation) + "/" + std::to_string(c.blank) + std::to_string(c.low);
    // Presence is compared with the expected flag, so a section that appears without being asked
    // for fails just as a missing one does.
    EXPECT_EQ(text.find(kErase) != std::string::npos, c.erase) << trace;
    EXPECT_EQ(text.find(kLow) != std::string::npos, c.low_reads) << trace;
    EXPECT_EQ(text.find(kHigh) != std::string::npos, c.high_reads) << trace;
    EXPECT_NE(text.find("SIR 10 TDI (04E);"), std::string::npos) << trace;  // the silicon ID's MSRWL
  }
}

TEST_F(Files, ObjectFilePathsAndExtensions) {
  put_pof("design.pof", random_pof("SL2114J68", 114, 1));
  // Neither name has a directory: the project directory comes from the design.tdf path set in
  // World::SetUp. The second name also lacks an extension and must still resolve to design.pof.
  for (const char* name : {"design.pof", "design"}) {
    EXPECT_EQ(svf_generate_tree(name), 1) << name;
    EXPECT_EQ(pgm_tree_info->file_name, dir.file("design.pof"));
    // A successful svf_generate_tree leaves its trees allocated for the caller, so they are freed
    // before the next name is loaded.
    pgm_free_all_trees(pgm_tree_info, 1);
  }
  // Another extension is turned down by the return value alone; no message box may appear.
  EXPECT_EQ(svf_generate_tree("design.sof"), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Files, DamagedObjectFilesAreRefusedWithAMessage) {
  const Pof good = random_pof("SL2114J68", 114, 2);
  std::vector<std::uint8_t> base = pof_bytes(good);
  // One damaged file, described for the failure output. The message also selects the expected
  // result: a non-empty one means refusal, an empty one means the SVF file must be made.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;  // empty: accepted
  };
  std::vector<Case> cases;
  Pof two = good;
  two.devices = 2;
  cases.push_back({"two device packets", pof_bytes(two), "not a valid file"});
  Pof flagless = good;
  flagless.data_flag = false;
  cases.push_back({"a data packet without its data flag", pof_bytes(flagless), "not a valid file"});
  std::vector<std::uint8_t> crc = base;
  // The checksum is the last two bytes of the file. Flipping one bit of it leaves the packets
  // intact, so the checksum is the only thing wrong.
  crc[crc.size() - 1] ^= 1;
  cases.push_back({"a wrong checksum", crc, "not a valid file"});
  std::vector<std::uint8_t> zero = base;
  // A stored checksum of 0 counts as "not given", so this file is accepted although the packets do
  // not sum to 0.
  zero[zero.size() - 1] = zero[zero.size() - 2] = 0;
  cases.push_back({"a checksum of 0", zero, ""});
  std::vector<std::uint8_t> cut = base;
  // The packet lengths stay as they were, so a packet now claims bytes beyond the end of the file.
  cut.resize(cut.size() - 100);
  cases.push_back({"a packet past the file", cut, "not a valid file"});
  std::vector<std::uint8_t> unknown = base;  // the creator packet's tag becomes 77: counted as no creator
  unknown[12] = 77;
  cases.push_back({"an unknown tag skipped by its length", unknown, "not a valid file"});
  ge_pof_image empty_device;  // a device packet of no bytes at all
  // The count given to begin() includes the packet finish() adds: creator, device, 5 and 6 plus
  // that last one make 5.
  empty_device.begin(GE_FT_POF, 5);
  empty_device.text_packet(1, "svf test writer");
  empty_device.packet(2, 0);
  empty_device.packet(5, 2);
  empty_device.u16(0);
  // The stated length must equal the bytes that follow: four 16-bit values and one byte are 9. A
  // mismatch would make the file invalid for another reason than its empty device packet.
  empty_device.packet(6, 9);
  for (unsigned v : {0u, 0u, 1u, 0u}) empty_device.u16(v);
  empty_device.u8(1);
  empty_device.finish();
  cases.push_back({"an empty device packet", empty_device.bytes, "not a valid file"});
  Pof nameless = good;
  nameless.part = "XX9999";
  cases.push_back({"an unknown device", pof_bytes(nameless), "Unknown device 'XX9999'"});
  for (const Case& c : cases) {
    boxes.clear();
    write_file(dir.file("design.pof"), c.bytes);
    // The expected result follows from the message: 0 when there is one, 1 when it is empty.
    EXPECT_EQ(generate(dir.file("design.pof"), svf_path()), *c.message ? 0 : 1) << c.what;
    if (*c.message) {
      EXPECT_TRUE(shown(c.message)) << c.what << ": " << (boxes.empty() ? "" : boxes.front());
      EXPECT_FALSE(std::filesystem::exists(svf_path())) << c.what;
    }
    // The checksum-of-0 case does write a file. Without this removal, the next refused case would
    // find it and fail its check that nothing was written.
    std::filesystem::remove(svf_path());
  }
}

TEST_F(Files, FailuresWriteNoFileAndSaySo) {
  put_pof("design.pof", random_pof("SL2114J68", 114, 4));
  // arrange spoils one thing in an otherwise working setup; message is a piece of the text the
  // user must then see. The lambdas capture by reference and run later, inside the loop of this
  // same test.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"no control file", [&] { std::filesystem::remove(dir.file("SL2114.pcf")); }, "SL2114.pcf"},
      {"a Slate POF without a data packet",
       [&] {
         Pof p = random_pof("SL2114J68", 114, 4);
         p.with_data = false;
         p.devices = 1;
         write_file(dir.file("design.pof"), pof_bytes(p));
       },
       "can't be made for device 'SL2114J68'"},
      {"a Basalt part without a silicon-ID chain", [&] { put_pof("design.pof", random_pof("BS2063J44", 63, 4)); },
       "can't be made for device 'BS2063J44'"},
      {"no usable parameter record",
       [&] {
         // The block is replaced by one whose parameter records are both unusable. The file itself
         // stays readable, so the failure comes from the choice of a record and not from parsing.
         Block b = slate_block(114);
         b.params = {param(0x1000), param(0x0800)};
         write_file(dir.file("SL2114.pcf"), pcf_bytes({b}));
       },
       "SL2114.pcf"},
  };
  for (const Case& c : cases) {
    // The cases damage shared files, such as deleting SL2114.pcf, so the parts and the POF are
    // laid out afresh before each. Without this a later case could fail for an earlier case's
    // reason.
    ASSERT_TRUE(set_up_parts(dir.path(), qls_test::bin_dir()));
    put_pof("design.pof", random_pof("SL2114J68", 114, 4));
    boxes.clear();
    c.arrange();
    EXPECT_EQ(generate(dir.file("design.pof"), svf_path()), 0) << c.what;
    EXPECT_TRUE(shown(c.message)) << c.what << ": " << (boxes.empty() ? "(none)" : boxes.front());
    EXPECT_FALSE(std::filesystem::exists(svf_path())) << c.what;
  }
  // The last case left an unusable control file behind. With good inputs restored, the output path
  // is the only remaining cause of failure.
  ASSERT_TRUE(set_up_parts(dir.path(), qls_test::bin_dir()));
  put_pof("design.pof", random_pof("SL2114J68", 114, 4));
  boxes.clear();
  // The directory "missing" does not exist, so the SVF file cannot be created there. The message
  // must name the path.
  EXPECT_EQ(generate(dir.file("design.pof"), dir.file("missing/design.svf")), 0);
  EXPECT_TRUE(shown("missing/design.svf"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "/tmp"));
}

TEST_F(Files, ASlatePartWhoseJtagPortTheDesignTurnsOffAsksFirst) {
  Pof p = random_pof("SL2114J68", 114, 9);
  // The fuse 17 places before the end of the count is the one cleared to turn the port off.
  const std::uint32_t bit = p.fuse_count - 17;
  // Fuses are packed eight to a byte, lowest bit first: fuse 21 would be bit 5 of byte 2. Only
  // that bit is cleared; its neighbours keep their random values.
  p.fuses[bit / 8] = static_cast<std::uint8_t>(p.fuses[bit / 8] & ~(1u << (bit % 8)));
  put_pof("design.pof", p);
  // yes serves as the choice of button and as the expected result. The file is removed first in
  // each round, so its existence afterwards depends on this answer alone.
  for (int yes : {0, 1}) {
    boxes.clear();
    std::filesystem::remove(svf_path());
    answer = yes ? IDOK : IDCANCEL;
    EXPECT_EQ(generate(dir.file("design.pof"), svf_path()), yes);
    EXPECT_TRUE(shown("turns the device's JTAG port off"));
    EXPECT_TRUE(shown("Make the SVF file anyway?"));
    EXPECT_EQ(std::filesystem::exists(svf_path()), yes == 1);
  }
}

TEST_F(Files, LookUpTablePartsAreNeitherTreeProgrammedNorSvfParts) {
  // The flags are worked out from the name and type set by hand here; no object file is loaded.
  pgm_tree_info->file_loaded = 0;
  std::snprintf(pgm_tree_info->part_name, sizeof pgm_tree_info->part_name, "LM0896J84");
  pgm_tree_info->part_type = 64;
  svf_set_device_programming_flags();
  EXPECT_EQ(pgm_tree_info->fuse_mapped, 0);
  EXPECT_EQ(svf_allowed, 0);
  std::snprintf(pgm_tree_info->part_name, sizeof pgm_tree_info->part_name, "SL2064J68");
  pgm_tree_info->part_type = 8;
  svf_set_device_programming_flags();
  // The two flags are independent: this part is fuse mapped, so it can be handled as trees, and
  // still is not allowed as an SVF part.
  EXPECT_EQ(pgm_tree_info->fuse_mapped, 1);
  EXPECT_EQ(svf_allowed, 0);
}

// A JEDEC file of SL2064J68 written by the POF-to-JEDEC converter.
std::string jedec_of_sl2064(const qls_test::TempDir& dir) {
  ge_pcf_image pcf;
  // EXPECT is used because ASSERT returns from the function without a value, which does not
  // compile in a function that returns a string.
  EXPECT_EQ(ge_pcf_read_file(dir.file("SL2064.pcf"), &pcf), GE_PCF_OK);
  ge_pof_image pof;
  // Starts at 3 for the creator, the device name and the packet finish() adds. Each control-file
  // entry with data then adds one, and the loop below must skip the same entries to keep the count
  // true.
  std::uint32_t count = 3;
  for (const ge_pcf_entry& e : pcf.data) count += ge_pcf_has_data(e);
  pof.begin(GE_FT_POF, count);
  pof.text_packet(1, "test");
  pof.text_packet(2, "SL2064J68");
  for (const ge_pcf_entry& e : pcf.data) {
    if (!ge_pcf_has_data(e)) continue;
    const std::uint32_t n = ge_pcf_fuse_count(e);
    // The 12 bytes are the fields ahead of the fuses: 4 + 2 + 4 + 2. The fuses follow, rounded up
    // to whole bytes, so 20 fuses give 3 + 12 = 15.
    pof.packet(17, (n + 7) / 8 + 12);
    pof.u32(ge_pcf_first_fuse(e)), pof.u16(0), pof.u32(n), pof.u16(1);
    // The temporary vector lives until the end of the full expression, so its data() stays valid
    // throughout the call.
    pof.data(std::vector<std::uint8_t>((n + 7) / 8, 0x5A).data(), (n + 7) / 8);
  }
  pof.finish();
  write_file(dir.file("chip.pof"), pof.bytes);
  EXPECT_EQ(p2j_convert_pof_to_jedec(dir.file("chip.pof").c_str(), 0, nullptr, nullptr), P2J_OK);
  // The converter puts its result beside the input under the same base name. Renaming it, then
  // removing chip.pof, leaves just the JEDEC file for the test to load.
  std::filesystem::rename(dir.file("chip.jed"), dir.file("design.jed"));
  std::filesystem::remove(dir.file("chip.pof"));
  return dir.file("design.jed");
}

TEST_F(Files, JedecFilesGoThroughTemporaryFilesThatAreRemoved) {
  const std::string jed = jedec_of_sl2064(dir);
  EXPECT_EQ(svf_generate_tree(jed.c_str()), 1);
  // The tree info has to keep the name the user gave and not that of a temporary file made on the
  // way.
  EXPECT_EQ(pgm_tree_info->file_name, jed);
  EXPECT_EQ(std::string(pgm_tree_info->part_name), "SL2064J68");
  pgm_free_all_trees(pgm_tree_info, 1);
  EXPECT_TRUE(tmp_empty());
  EXPECT_EQ(svf_generate_tree("design.jed"), 1);  // the project directory's
  pgm_free_all_trees(pgm_tree_info, 1);
  EXPECT_TRUE(boxes.empty());

  // A spoiled transmission checksum, then a spoiled fuse checksum (C
  // field): each its own question, then no file on Cancel.
  const std::string good = qls_test::read_file(jed);
  // The transmission checksum follows the ETX character (code 3), and the fuse checksum follows a
  // C at the start of a line. Hence the offsets: one past ETX, and two past the newline that
  // precedes the C.
  const std::size_t etx = good.find('\x03'), c_field = good.find("\nC");
  ASSERT_NE(etx, std::string::npos);
  ASSERT_NE(c_field, std::string::npos);
  for (auto [at, question] : {std::pair{etx + 1, "The transmission checksum of JEDEC file"},
                              std::pair{c_field + 2, "The fuse checksum of JEDEC file"}}) {
    std::string text = good;
    // The replacement always differs from the original digit: '0' becomes '1' and anything else
    // becomes '0'. The length is unchanged, so other positions stay valid.
    text[at] = text[at] == '0' ? '1' : '0';
    qls_test::write_file(jed, text);
    // The same spoiled file is tried with Cancel, then with OK. The trees are freed after both,
    // and the temporary directory must be empty even when the load was given up.
    for (int ok : {0, 1}) {
      boxes.clear();
      answer = ok ? IDOK : IDCANCEL;
      EXPECT_EQ(svf_generate_tree(jed.c_str()), ok) << question;
      EXPECT_TRUE(shown(question)) << (boxes.empty() ? "" : boxes.front());
      pgm_free_all_trees(pgm_tree_info, 1);
      EXPECT_TRUE(tmp_empty());
    }
  }
}

// The rows are run in order and build on each other, because a setting keeps its value until it is
// changed. The delay of 20 read from "20 us" is still expected in the last row, as is the reload
// flag turned off one row earlier.
TEST_F(Files, SettingsAreReadAtEveryCommand) {
  struct Case {
    const char* key;
    const char* value;  // null: absent
    const char* forced;
    int delay, reload, debug;
  } cases[] = {
      {"SVF_FORCE_RUNTEST_ENDSTATE", "drpause", "DRPAUSE", 5, 1, 0},
      {"SVF_FORCE_RUNTEST_ENDSTATE", "IDLE", "", 5, 1, 0},
      {"SVF_FORCE_RUNTEST_ENDSTATE", "DRSHIFT", "", 5, 1, 0},  // would leave the file unplayable
      {"SVF_DELAY", "-1", "", -1, 1, 0},
      {"SVF_DELAY", "20 us", "", 20, 1, 0},
      {"SVF_DELAY", "soon", "", 20, 1, 0},  // not a number: the previous value stays
      {"SVF_ALWAYS_RELOAD_SR", "off", "", 20, 0, 0},
      {"SVF_DEBUG_MODE", "On", "", 20, 0, 1},
  };
  for (const Case& c : cases) {
    ge_put_cfg(c.key, c.value);
    svf_read_settings();
    EXPECT_EQ(svf_force_runtest_endstate, c.forced) << c.key << "=" << c.value;
    EXPECT_EQ(svf_delay, c.delay) << c.key << "=" << c.value;
    EXPECT_EQ(svf_always_reload_sr, c.reload) << c.key << "=" << c.value;
    EXPECT_EQ(svf_debug_mode, c.debug) << c.key << "=" << c.value;
    // This key is taken out again so that later rows, which expect an empty end state, do not read
    // it. The other keys stay and their effect carries on.
    if (std::string(c.key) == "SVF_FORCE_RUNTEST_ENDSTATE") ge_put_cfg(c.key, nullptr);
  }
}

TEST_F(Files, MapEntriesOutsideTheTreesAreSkipped) {
  Block b = slate_block(114);
  // The stray entries go in front of the real ones, so skipping them must not stop the walk before
  // the valid entries are reached.
  b.map.insert(b.map.begin(), {{5000, 0, 4, 1, 0, 0}, {88, 70, 20, 1, 0, 0}, {60000, 3, 4, 1, 2, 0}});
  // The fuse count is taken after the insertion, since the block's map has changed. The control
  // file and the POF must state the same count, so both use this value.
  b.fields.back() = fuse_entry(b.fuse_count());
  write_file(dir.file("SL2114.pcf"), pcf_bytes({b}));
  Pof p = random_pof("SL2114J68", 114, 6);
  p.fuse_count = b.fuse_count();
  // resize() keeps the random fuses already there and fills only added bytes with ones.
  p.fuses.resize((p.fuse_count + 7) / 8, 0xFF);
  put_pof("design.pof", p);
  EXPECT_EQ(generate(dir.file("design.pof"), svf_path()), 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(Files, TheSecondTreeServesWhenTheFirstHasNoUsableRecord) {
  Block first = slate_block(114), second = slate_block(114);
  first.params = {param(0x1000), param(0x0400)};
  // The silicon-ID values of the second block are altered so that the output tells which block was
  // used. With equal values, a wrong choice of the first block would go unnoticed.
  for (auto& v : second.sid_values) v = static_cast<std::uint16_t>(v ^ 0x81);
  write_file(dir.file("SL2114.pcf"), pcf_bytes({second}));
  put_pof("design.pof", random_pof("SL2114J68", 114, 8));
  // The silicon-ID operation keeps the file to the part where the two blocks differ.
  svf_data.operation = SVF_OP_SILICON_ID;
  ASSERT_EQ(generate(dir.file("design.pof"), svf_path()), 1);
  // Reference output made with the second block as the only one in the control file.
  const std::string alone = qls_test::read_file(svf_path());
  write_file(dir.file("SL2114.pcf"), pcf_bytes({first, second}));
  ASSERT_EQ(generate(dir.file("design.pof"), svf_path()), 1);
  const std::string text = qls_test::read_file(svf_path());
  // Compared from TRST on, which leaves out the header lines ahead of the commands. If TRST were
  // absent, substr() would throw and the test would fail.
  EXPECT_EQ(text.substr(text.find("TRST")), alone.substr(alone.find("TRST")));
}

TEST_F(Files, DebugDumpsOfTheTreesAndTheFuseBuffer) {
  svf_debug_mode = 1;
  // The tree dump has its own key in the configuration, besides the debug mode set above.
  ge_put_cfg("PROGRAMMER_DUMP_TREE", "On");
  Block b = slate_block(114);
  write_file(dir.file("SL2114.pcf"), pcf_bytes({b}));
  const Pof p = random_pof("SL2114J68", 114, 3);
  put_pof("design.pof", p);
  ASSERT_EQ(svf_generate_tree(dir.file("design.pof").c_str()), 1);
  const std::string dump = qls_test::read_file(dir.file("design.DMP"));
  EXPECT_NE(dump.find("\nDevice: SL2114J68\n"), std::string::npos);
  EXPECT_NE(dump.find("\nDevice Tree #0\n"), std::string::npos);
  EXPECT_NE(dump.find("\nCOL:\t0x0001\n\n\tROW\tPRG_DAT\tVRF_DAT\tPRG_MSK\tBCK_MSK\n"), std::string::npos);
  EXPECT_EQ(dump.find("COL:\t0x0000"), std::string::npos);  // the silicon-ID column has no arrays
  const std::vector<std::uint8_t> fuses = qls_test::read_bytes(dir.file("design.JBF"));
  // One bit a fuse, rounded up to whole bytes: 20 fuses would take 3.
  EXPECT_EQ(fuses.size(), (p.fuse_count + 7) / 8);
  EXPECT_TRUE(shown("Writing tree info to file"));
  // The fixture's reset_state() does not cover the configuration, so the key is removed here.
  ge_put_cfg("PROGRAMMER_DUMP_TREE", nullptr);
}

TEST_F(Files, CopiesOfFilesOfEverySize) {
  // The sizes cover an empty file, both sides of the 64 KiB boundary, and a longer file that is no
  // multiple of it: 200000 is 3 * 65536 + 3392.
  for (std::size_t size : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, std::size_t{200000}}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(k * 7);
    write_file(dir.file("from"), bytes);
    EXPECT_EQ(pgm_copy_file(dir.file("from").c_str(), dir.file("to").c_str()), 1) << size;
    EXPECT_EQ(qls_test::read_bytes(dir.file("to")), bytes) << size;
  }
  EXPECT_EQ(pgm_copy_file(dir.file("none").c_str(), dir.file("to").c_str()), 0);
  EXPECT_EQ(pgm_memory_allocations, 0);
}

TEST_F(Files, TemporaryNamesAreReservedUntilReleased) {
  std::string a, b;
  ASSERT_EQ(pgm_get_temp_name(&a, GE_FT_POF), 1);
  ASSERT_EQ(pgm_get_temp_name(&b, GE_FT_JED), 1);
  // Four characters of extension are cut off before comparing. The extensions differ anyway, so
  // comparing whole names would not show that the stems are distinct.
  EXPECT_NE(a.substr(0, a.size() - 4), b.substr(0, b.size() - 4));
  EXPECT_EQ(a.substr(0, tmp.size()), tmp);
  EXPECT_EQ(a.substr(a.size() - 4), ".pof");
  EXPECT_FALSE(tmp_empty());  // the reservations
  pgm_release_temp_names();
  EXPECT_TRUE(tmp_empty());
}

}  // namespace
}  // namespace svftest

namespace svftest {
namespace {

// The fuses of a JEDEC file's L fields, one bit a fuse.
std::vector<std::uint8_t> jedec_fuses(const std::string& text, std::uint32_t count) {
  std::vector<std::uint8_t> out((count + 7) / 8, 0);
  // An L counts only at the start of a line. The rest of the field is then read by hand: a decimal
  // fuse number, then the digits up to '*'.
  for (std::size_t at = text.find("\nL"); at != std::string::npos; at = text.find("\nL", at + 1)) {
    std::size_t k = at + 2;
    std::uint32_t n = 0;
    while (std::isdigit(static_cast<unsigned char>(text[k]))) n = n * 10 + static_cast<std::uint32_t>(text[k++] - '0');
    // Spaces and line ends between the digits are skipped without advancing n. For "L0008 01*",
    // fuse 8 stays 0 and fuse 9 sets bit 1 of byte 1. Fuses at or past count are dropped, and
    // fuses that no field names stay 0.
    for (; k < text.size() && text[k] != '*'; ++k) {
      if (text[k] != '0' && text[k] != '1') continue;
      if (n < count && text[k] == '1') out[n / 8] = static_cast<std::uint8_t>(out[n / 8] | (1u << (n % 8)));
      ++n;
    }
  }
  return out;
}

// Adds nothing to Files; it gives these tests a suite name of their own.
class CrossCheck : public Files {};

// devgen writes an SVF part only for a type whose programming geometry it
// lays out, with that type's LAB or row count.
TEST_F(CrossCheck, DevgenRefusesSvfPartsOfOtherTypesOrSizes) {
  // Each row changes one line of a device description from the source tree and hands the result to
  // devgen. The first row replaces a line by itself, which shows that the untouched SL2114
  // description is accepted.
  struct Case {
    const char* file;
    const char* from;  // replaced line
    const char* to;
    const char* complaint;  // empty: written
  };
  const Case cases[] = {
      {"slate_sl2114.dev", "type     114\n", "type     114\n", ""},
      {"slate_sl2114.dev", "type     114\n", "type     115\n", "devgen lays out Slate types 114 and 127 only"},
      {"slate_sl2127.dev", "labs     16\n", "labs     8\n", "Slate type 127 has 16 LABs"},
      {"slate_sl2114.dev", "type     114\n", "type     8\n", "is no Slate or Basalt type of the SVF writer"},
      {"basalt_bs2062.dev", "array    4 2\n", "array    2 2\n", "Basalt type 62 has 4 rows"},
      {"basalt_bs2062.dev", "type     62\n", "type     63\n", "devgen lays out Basalt type 62 only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    std::string text = qls_test::read_file(qls_test::source_dir() + "/data/devices/" + c.file);
    const std::size_t at = text.find(c.from);
    // replace() with npos would throw, and a line that is no longer in the description would make
    // the row meaningless.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    // A new directory for each row, so partinfo.crf can only come from this run.
    qls_test::TempDir out;
    std::string log;
    const int status = qls_test::run_devgen(out, text, &log);
    const bool written = std::filesystem::exists(out.file("partinfo.crf"));
    if (c.complaint[0] == '\0') {
      EXPECT_EQ(status, 0) << log;
      EXPECT_TRUE(written);
    } else {
      EXPECT_NE(status, 0);
      EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
      EXPECT_FALSE(written) << "nothing is written";
    }
  }
}

// The installed SVF parts' files: the control file holds the block the
// tests lay out, byte for byte; the architecture file is a 16-bit array of
// exactly the map's fuses, each fuse its own bit through one JEDEC group.
TEST_F(CrossCheck, InstalledPartsCarryTheBlocksAndABitArrayOfTheirFuses) {
  // Reads the k-th 32-bit word, high byte first, after an 8-byte header: word 15 starts at byte
  // 68. The bytes are widened to unsigned before the shift, as shifting a promoted int by 24 could
  // reach the sign bit.
  auto word = [](const std::vector<std::uint8_t>& b, std::size_t k) {
    const std::size_t at = 8 + 4 * k;
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
  };
  for (const PartRow& p : kParts) {
    if (!installed_part(p) || !(is_slate(p.type) || p.type == 62)) continue;
    SCOPED_TRACE(p.name);
    const Block b = block_of(p.type);
    EXPECT_EQ(qls_test::read_bytes(qls_test::bin_dir() + "/" + p.generic + ".pcf"), pcf_bytes({b}));
    const std::vector<std::uint8_t> daf = qls_test::read_bytes(qls_test::bin_dir() + "/" + p.generic + ".daf");
    // Makes sure the words read below exist; the highest, word 19, ends at byte 88, well within
    // the 148 bytes required here.
    ASSERT_GT(daf.size(), 8u + 35 * 4);
    // The fuse count rounded up to a multiple of 16, less one: 100 fuses would give 112 and so
    // 111.
    EXPECT_EQ(word(daf, 0), (b.fuse_count() + 15) / 16 * 16 - 1);  // total_bits
    EXPECT_EQ(word(daf, 15), 16u);                                  // n_data_bits
    EXPECT_EQ(word(daf, 17), 1u);                                   // n_jedec_groups
    EXPECT_EQ(word(daf, 19), b.fuse_count());                       // n_jedec_bits
    EXPECT_EQ(ge_generic_part_type(p.name), p.type);
  }
}

TEST_F(CrossCheck, TheTreesGiveBackTheFusesOfTheJedecFileAndAJedecFileGivesTheSameSvf) {
  for (const PartCase& c : {PartCase{"SL2114J68", 114}, PartCase{"SL2127J68", 127}, PartCase{"BS2062J44", 62}}) {
    SCOPED_TRACE(c.part);
    // A design as the trees hold it: the fuses the masks leave.
    Pof p = random_pof(c.part, c.type, 31);
    put_pof("design.pof", p);
    ASSERT_EQ(svf_generate_tree(dir.file("design.pof").c_str()), 1);
    // Random fuses include some that the masks drop. Loading once and writing the tree's fuse
    // buffer back as the design gives a POF that the trees can reproduce in full, which the
    // comparison below relies on.
    p.fuses.assign(pgm_tree_info->fuse_buffer.begin(), pgm_tree_info->fuse_buffer.begin() + (p.fuse_count + 7) / 8);
    const std::uint32_t tail = p.fuse_count % 8;
    // Bits above the last fuse in the final byte carry no meaning and are cleared. With 20 fuses,
    // tail is 4 and the mask is 0x0F. A count divisible by 8 has no such bits and must skip this,
    // since the mask would then be 0.
    if (tail) p.fuses.back() = static_cast<std::uint8_t>(p.fuses.back() & ((1u << tail) - 1));
    pgm_free_all_trees(pgm_tree_info, 1);
    put_pof("design.pof", p);

    ASSERT_EQ(p2j_convert_pof_to_jedec(dir.file("design.pof").c_str(), 0, nullptr, nullptr), P2J_OK);
    const std::string jed = qls_test::read_file(dir.file("design.jed"));
    // CR LF line ends, both checksums and one C field, by a reader of
    // its own.
    EXPECT_EQ(prog_files::read_jedec(jed).error, "");
    ASSERT_EQ(svf_generate_tree(dir.file("design.pof").c_str()), 1);
    std::vector<std::uint8_t> trees(pgm_tree_info->fuse_buffer.begin(),
                                    pgm_tree_info->fuse_buffer.begin() + (p.fuse_count + 7) / 8);
    if (tail) trees.back() = static_cast<std::uint8_t>(trees.back() & ((1u << tail) - 1));
    pgm_free_all_trees(pgm_tree_info, 1);
    // The same fuses by two routes: through the trees, and through the converter's L fields read
    // by this test's own parser.
    EXPECT_EQ(trees, jedec_fuses(jed, p.fuse_count));

    // design.pof and design.jed: the same file but for the POF lines.
    ASSERT_EQ(generate(dir.file("design.pof"), dir.file("a.svf")), 1);
    // With the POF gone, the second SVF file must be made from the JEDEC file.
    std::filesystem::remove(dir.file("design.pof"));
    ASSERT_EQ(generate(dir.file("design.jed"), dir.file("b.svf")), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    auto without_pof_lines = [](std::string t) {
      for (const char* key : {"!POF: ", "!POF date: "}) {
        // Erases from the key up to the newline but keeps the newline, so both texts still have
        // the same number of lines. The name and the date are the parts allowed to differ.
        const std::size_t at = t.find(key);
        if (at != std::string::npos) t.erase(at, t.find('\n', at) - at);
      }
      return t;
    };
    EXPECT_EQ(without_pof_lines(qls_test::read_file(dir.file("a.svf"))),
              without_pof_lines(qls_test::read_file(dir.file("b.svf"))));
    // The header has to name the JEDEC file the user chose, not a temporary POF made from it.
    EXPECT_NE(qls_test::read_file(dir.file("b.svf")).find("!POF: " + dir.file("design.jed")), std::string::npos);
    EXPECT_TRUE(tmp_empty());
  }
}

}  // namespace
}  // namespace svftest

namespace svftest {
namespace {

// An SOF of packets in the given order: 'c' creator, 'd' device, 'D' data.
std::vector<std::uint8_t> sof_bytes(const std::string& order, const std::string& part) {
  ge_pof_image f;
  // One more than the packets in order, for the packet finish() adds.
  f.begin(GE_FT_SOF, static_cast<std::uint32_t>(order.size() + 1));
  for (char k : order) {
    if (k == 'c') f.text_packet(1, "svf test");
    if (k == 'd') {
      // The name is stored with its terminating NUL, so a 9-character part makes a 10-byte packet.
      f.packet(2, static_cast<std::uint32_t>(part.size() + 1));
      f.data(part.c_str(), part.size() + 1);
    }
    if (k == 'D') {
      // 12 bytes of fields ahead of the data and one 16-bit word of data make 14.
      f.packet(17, 14);
      f.u32(0), f.u16(0), f.u32(16), f.u16(1), f.u16(0xA5A5);
    }
  }
  f.finish();
  return f.bytes;
}

TEST_F(Files, TheSofPartNameWalk) {
  // found is the expected return value and also decides the expected name and type. The last row
  // uses 32 characters, which with the NUL make 33 bytes and must be refused.
  struct Case {
    const char* what;
    std::string order, part;
    int found;
  } cases[] = {{"device, then data", "cdD", "LM0896J84", 1},
               {"data before the device", "cDd", "LM0896J84", 1},
               {"no data packet", "cd", "LM0896J84", 0},
               {"an unknown part", "cdD", "XX0000J00", 0},
               {"a 33-byte device packet", "cdD", std::string(32, 'A'), 0}};
  for (const Case& c : cases) {
    write_file(dir.file("chip.sof"), sof_bytes(c.order, c.part));
    // A leftover type that no row expects, so a failed search has to clear the type to 0 and not
    // just leave it alone.
    pgm_tree_info->part_type = 99;
    EXPECT_EQ(pgm_get_sof_part_name("chip"), c.found) << c.what;
    EXPECT_EQ(std::string(pgm_tree_info->part_name), c.found ? c.part : "") << c.what;
    EXPECT_EQ(pgm_tree_info->part_type, c.found ? 64 : 0) << c.what;
  }
  EXPECT_EQ(pgm_get_sof_part_name("none"), 0);
  boxes.clear();
  // Unlike the name search above, which is only checked for its return value, loading a missing
  // file must also show a message naming it with its extension.
  EXPECT_EQ(pgm_load_sram_data("none"), 0);
  EXPECT_TRUE(shown("none.sof"));
}

}  // namespace
}  // namespace svftest
