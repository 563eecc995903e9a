// The installed device data the converter reads: the look-up-table parts'
// frame geometries and control files, the configuration EPROMs and the
// choice among them, a conversion on the real data, and devgen's refusal of
// a look-up-table part whose bits are not whole frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "database/db.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "l2p/l2p_internal.h"
#include "l2p/tests/l2p_fixture.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"
#include "support/qls_testutil.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

class InstalledData : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_set_src_path(dir_.file("design.tdf").c_str());
    MwSetMessageBoxHook(quiet_box);
  }
  void TearDown() override {
    MwSetMessageBoxHook(nullptr);
    ge_free_part_and_family_info();
  }
  qls_test::TempDir dir_;
};

TEST_F(InstalledData, LookUpTablePartsAreWholeFramesOfTheirControlFiles) {
  struct Case {
    const char* part;
    int type, family;
    std::uint32_t frames;
    const char* eprom;  // the compiler's choice
  };
  const Case cases[] = {{"LM0896J84", 34, 6, 64, "SP0064D8"},
                        {"LM0896G100", 34, 6, 64, "SP0064D8"},
                        {"LM1048J44", 35, 6, 32, "SP0064D8"},
                        {"LM1536Q208", 36, 6, 1008, "SP0128D8"},
                        {"WV1064Q100", 96, 16, 40, "SP1024D8"},
                        {"WV4000Q100", 112, 16, 5808, "SP1024D8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(ge_mode_generic_part_type(GE_ALL_PARTS_MODE, c.part), c.type);
    EXPECT_EQ(l2p_family_of_part_name(c.part), c.family);
    std::int32_t frame_bits = 0, frame_bytes = 0;
    ASSERT_EQ(l2p_frame_geometry(c.type, &frame_bits, &frame_bytes), 1);
    l2p_converter conv;
    std::uint32_t bits = 0;
    ASSERT_EQ(l2p_read_control_file(&conv, c.part, &bits), L2P_OK);
    EXPECT_EQ(bits, c.frames * static_cast<std::uint32_t>(frame_bits));
    // The EPROM the compiler takes for the part (its first device decides).
    l2p_device d;
    d.generic_type = c.type;
    conv.devices = &d;
    conv.mode = L2P_MODE_COMPILER;
    ASSERT_EQ(l2p_get_cpld_info(&conv, nullptr), L2P_OK);
    EXPECT_EQ(conv.cpld_name, c.eprom);
  }
}

TEST_F(InstalledData, TheConfigurationEpromsListInOrderWithTheirCapacities) {
  EXPECT_EQ(l2p_get_family_members(7), (std::vector<std::string>{"SP1024D8", "SP0064D8", "SP0128D8"}));
  struct Case {
    const char* part;
    int type;
    std::int32_t bytes;
  };
  for (const Case& c : {Case{"SP1024D8", 49, 131072}, Case{"SP0064D8", 50, 8192}, Case{"SP0128D8", 51, 16384}}) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(ge_mode_generic_part_type(GE_ALL_PARTS_MODE, c.part), c.type);
    l2p_converter conv;
    conv.mode = L2P_MODE_DIALOG;
    ASSERT_EQ(l2p_get_cpld_info(&conv, c.part), L2P_OK);
    EXPECT_EQ(conv.cpld_bytes, c.bytes);
  }
  EXPECT_EQ(ge_part_id_of_part_name("WV4000Q100") > 0, true);
  // Automatic selection takes the small Weave part first, then the large
  // one (1,024 cells and a 4-Mbit configuration).
  EXPECT_EQ(ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, 16), ge_part_id_of_part_name("WV1064Q100"));
  EXPECT_EQ(ge_find_next_part_id(ge_part_id_of_part_name("WV1064Q100"), GE_PARTS_IN_DEFAULT_LIST, 16),
            ge_part_id_of_part_name("WV4000Q100"));
  EXPECT_EQ(ge_find_next_part_id(ge_part_id_of_part_name("WV4000Q100"), GE_PARTS_IN_DEFAULT_LIST, 16), 0);
}

TEST_F(InstalledData, SofsOfTheInstalledPartsConvertIntoEveryFormat) {
  for (const char* part : {"LM0896J84", "WV1064Q100", "LM1536Q208"}) {
    SCOPED_TRACE(part);
    l2ptest::Sof s;
    s.part = part;
    l2p_converter conv;
    ASSERT_EQ(l2p_read_control_file(&conv, part, &s.bits), L2P_OK);
    s.data.assign((s.bits + 7) / 8, 0x5A);
    const std::string sof = dir_.file("chip.sof");
    const auto bytes = l2ptest::sof_bytes(s);
    std::ofstream(sof, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    const char* names[] = {sof.c_str()};
    for (int format : {L2P_FORMAT_POF, L2P_FORMAT_HEX, L2P_FORMAT_TTF, L2P_FORMAT_SBF, L2P_FORMAT_RBF}) {
      const std::string out = dir_.file("chip." + std::to_string(format));
      EXPECT_EQ(l2p_convert_sofs(names, 1, out.c_str(), format, 0, 0, nullptr, L2P_MODE_DIALOG), L2P_OK) << format;
      EXPECT_TRUE(qls_test::file_exists(out)) << format;
    }
  }
}

TEST_F(InstalledData, TheAssemblerStepWritesPofHexAndTtfUnlessToldOtherwise) {
  ASSERT_EQ(db_begin(), 1);
  l2p_qls_init(nullptr, nullptr, MwModuleInstance("l2p"));
  const std::int32_t part = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::snprintf(db_rec<db_part>(part)->pof, 257, "chip");
  l2ptest::Sof s;
  s.part = "LM0896J84";
  l2p_converter conv;
  ASSERT_EQ(l2p_read_control_file(&conv, s.part, &s.bits), L2P_OK);
  s.data.assign((s.bits + 7) / 8, 0xC3);
  qls_test::write_bytes(dir_.file("chip.sof"), l2ptest::sof_bytes(s));
  struct Case {
    const char* setting;
    bool all;
  };
  std::vector<std::uint8_t> first_pof;
  for (const Case& c : {Case{"", true}, Case{"off", false}, Case{"On", true}, Case{"", true}}) {
    SCOPED_TRACE(c.setting);
    for (const char* ext : {"pof", "hex", "ttf"}) std::remove(dir_.file(std::string("chip.") + ext).c_str());
    ge_put_cfg("L2P_CREATE_ALL_FORMATS", c.setting);
    EXPECT_EQ(l2p_l2p(part), L2P_OK);
    EXPECT_TRUE(qls_test::file_exists(dir_.file("chip.pof")));
    EXPECT_EQ(qls_test::file_exists(dir_.file("chip.hex")), c.all);
    EXPECT_EQ(qls_test::file_exists(dir_.file("chip.ttf")), c.all);
    const auto pof = qls_test::read_bytes(dir_.file("chip.pof"));
    if (first_pof.empty()) first_pof = pof;
    EXPECT_EQ(pof, first_pof) << "the same POF on every run";
  }
  ge_put_cfg("L2P_CREATE_ALL_FORMATS", "");
  db_end();
}

TEST(Devgen, RefusesALookUpTablePartWhoseBitsAreNotWholeFrames) {
  std::ifstream in(qls_test::source_dir() + "/data/devices/loom_lm0896.dev");
  std::stringstream text;
  text << in.rdbuf();
  const std::string original = text.str();
  const std::string frames_line = "frames   64\n";
  ASSERT_NE(original.find(frames_line), std::string::npos);
  struct Case {
    const char* frames;  // replaces the frames line
    const char* complaint;
  };
  const Case cases[] = {{"", "17152 configuration bits are not whole frames of 281 bits"},
                        {"frames   63\n", "63 frames are not whole data words"},
                        {"frames   1\n", "1 frames hold 281 bits, fewer than the 17148 the part uses"},
                        {"frames   80\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    qls_test::TempDir dir;
    std::string altered = original;
    altered.replace(altered.find(frames_line), frames_line.size(), c.frames);
    std::string log;
    const int status = qls_test::run_devgen(dir, altered, &log);
    if (c.complaint[0] == '\0') {
      EXPECT_EQ(status, 0) << log;
      EXPECT_TRUE(qls_test::file_exists(dir.file("LM0896.pcf")));
    } else {
      EXPECT_NE(status, 0);
      EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
      EXPECT_FALSE(qls_test::file_exists(dir.file("LM0896.pcf"))) << "nothing is written";
    }
  }
}

}  // namespace
