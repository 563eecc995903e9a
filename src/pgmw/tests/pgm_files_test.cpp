// The design checksums, the report and the log, temporary names and
// copies, the records of a JTAG chain and the tree order, and the device
// data checks.
#include <filesystem>
#include <regex>

#include "genlib/ge_cfg.h"
#include "pgm_fixture.h"

namespace pgmtest {
namespace {

class Files : public World {};

TEST_F(Files, ChecksumsByPartType) {
  set_parts({{"TP1", "TP1", 27, 3, "SL2114"}});
  Block b;
  b.fields = {{0, 0, 1, 2, 0x000F, 0x000}, {1, 0, 1, 2, 0x00FF, 0x008}, {2, 0, 1, 2, 0xFFFF, 0x040}};
  b.map = {{2, 0, 16, 0x0001, 2, 0}};
  put_pcf("TP1", {b});
  ASSERT_EQ(pgm_generate_tree("TP1", 0), 1) << all_said();
  pgm_tree_info_rec& info = *pgm_tree_info;
  info.fuse_buffer = {0xF0, 0x0F, 0x77};
  for (auto [fuses, want] : {std::pair{16u, 0xFFu}, std::pair{10u, 0xF3u}}) {
    info.fuse_count = fuses;
    EXPECT_EQ(pgm_barrow_checksum(), static_cast<int>(want)) << fuses << " fuses: the last byte cut to its bits";
  }
  // The older Barrow sum: masked words of data blocks of kinds 0 and 8.
  info.trees[0].columns[0].prog_data()[0] = 0x1234;
  info.trees[0].columns[1].prog_data()[1] = 0x5678;
  info.trees[0].columns[2].prog_data()[0] = 0x4000;
  for (const char* on : {"ON", "on"}) {
    ge_put_cfg("OLD_BARROW_CHECKSUM", on);
    EXPECT_EQ(pgm_barrow_checksum(), 0x4 + 0xFF + 0x78) << on << ": row 0 of the exception block is an exception bit, 1";
  }
  ge_put_cfg("OLD_BARROW_CHECKSUM", nullptr);
  struct Case {
    int type;
    int want;
  } cases[] = {{40, 0}, {46, 0}, {81, 0}, {107, 0}, {27, static_cast<int>(0xF0 + 0x03)}, {4, 0x4 + 0xFF + 0x78 + 0x4000}};
  info.fuse_count = 10;
  for (const Case& c : cases) {
    info.part_type = c.type;
    said().clear();
    EXPECT_EQ(pgm_compute_checksum(), c.want) << c.type;
    EXPECT_FALSE(said_id(PGM_I_INTERNAL)) << c.type << ": no part type ends the program";
  }
  // A JEDEC file keeps the checksum stored with it.
  info.part_type = 27;
  info.file_name = "/x/design.jed";
  info.checksum = 0x1234;
  EXPECT_EQ(pgm_compute_checksum(), 0x1234);
}

TEST_F(Files, TheSlateChecksumTakesTheWholeFuseRange) {
  set_parts({{"TP1", "TP1", 114, 2, "SL2114"}});
  Block b;
  b.fields = {{0, 0, 1, 20, 0xFFFF, 0x040}, devgen::svf_fuse_entry(20)};
  b.map = {{0, 0, 20, 0x0001, 0, 0}};
  put_pcf("TP1", {b});
  ASSERT_EQ(pgm_generate_tree("TP1", 0), 1);
  pgm_tree_info->fuse_buffer = {0xFF, 0x01, 0xFF};
  EXPECT_EQ(pgm_slate_checksum(), 0xFF + 0x01 + 0x0F);
}

TEST_F(Files, TheLogGetsItsHeaderOncePerPathAndOneLineAMessage) {
  const std::string log = dir.file("pgm.log");
  for (int k = 0; k < 2; ++k) EXPECT_EQ(pgm_open_logfile(log.c_str(), 0), 1);
  const std::string once = qls_test::read_file(log);
  EXPECT_EQ(std::regex_search(once, std::regex("Programmer Log File - ")), true);
  EXPECT_EQ(once.find("Programmer Log File"), once.rfind("Programmer Log File")) << "the header once";
  pgm_log_debug_msg = 0;
  EXPECT_EQ(pgm_log_printf(PGM_S_CANT_OPEN, "/a/b"), 1);
  EXPECT_EQ(pgm_log_printf(PGM_I_INTERNAL, "pgmroot", "f"), 0) << "internal errors are never logged";
  EXPECT_EQ(pgm_log_printf(PGM_D_DEBUG, "quiet"), 0) << "debug lines only while debug logging is on";
  pgm_log_debug_msg = 1;
  EXPECT_EQ(pgm_log_printf(PGM_D_DEBUG, "loud"), 1);
  EXPECT_EQ(pgm_log_printf(PGM_D_DEBUG, std::string(256, 'x').c_str()), 0) << "a text of 256 characters";
  EXPECT_EQ(pgm_log_printf(PGM_D_DEBUG, std::string(240, 'y').c_str()), 1) << "with its help name, 255 characters fit";
  const std::string text = qls_test::read_file(log);
  EXPECT_NE(text.find("Info: Can't open file '/a/b'\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Debug: loud\n"), std::string::npos);
  EXPECT_EQ(text.find("quiet"), std::string::npos);
  EXPECT_EQ(text.find("xxxx"), std::string::npos);
  EXPECT_EQ(pgm_open_logfile(log.c_str(), 1), 1);
  EXPECT_EQ(qls_test::read_file(log).find("Info:"), std::string::npos) << "a new log starts empty";
  pgm_logfile_on = 0;
  pgm_log_debug_msg = 0;
}

TEST_F(Files, TheReportCountsPassesAndFails) {
  set_parts({{"TP1", "TP1", 114, 2, "SL2114"}});
  std::snprintf(pgm_tree_info->part_name, sizeof pgm_tree_info->part_name, "TP1");
  pgm_pass_count = pgm_fail_count = 0;
  pgm_print_report(0);
  EXPECT_FALSE(qls_test::file_exists(dir.file("HANDLER.LOG"))) << "nothing counted: nothing written";
  pgm_pass_count = 2, pgm_fail_count = 1;
  pgm_last_command = 0x4600;
  ge_put_cfg("PGM_RPT_OPERATOR", "Ann");
  pgm_print_report(0);
  for (const char* file : {"HANDLER.LOG", "PRN"}) {
    const std::string text = qls_test::read_file(dir.file(file));
    EXPECT_NE(text.find("Pass       : 2 (66%)\n"), std::string::npos) << file << text;
    EXPECT_NE(text.find("Fail       : 1 (33%)\n"), std::string::npos) << file;
    EXPECT_NE(text.find("Total      : 3\n"), std::string::npos) << file;
    EXPECT_NE(text.find("Operator   : Ann\n"), std::string::npos) << file;
    EXPECT_NE(text.find("Operation  : PGS Program\n"), std::string::npos) << file;
    EXPECT_NE(text.find("Device     : TP1\n"), std::string::npos) << file;
  }
  ge_put_cfg("PGM_RPT_OPERATOR", nullptr);
  pgm_pass_count = pgm_fail_count = 0;
}

TEST_F(Files, TemporaryNamesAndCopies) {
  std::string a, b;
  ASSERT_EQ(pgm_get_temp_name(&a, GE_FT_POF), 1);
  ASSERT_EQ(pgm_get_temp_name(&b, GE_FT_SCF), 1);
  EXPECT_EQ(a.substr(0, tmp.size()), tmp);
  EXPECT_EQ(a.substr(a.size() - 4), ".pof");
  EXPECT_EQ(b.substr(b.size() - 4), ".scf");
  EXPECT_NE(a.substr(0, a.rfind('/')), b.substr(0, b.rfind('/'))) << "each in a private directory";
  qls_test::write_file(a, "x");
  qls_test::write_file(a.substr(0, a.size() - 3) + "jed", "y");
  pgm_release_temp_name(a);
  EXPECT_FALSE(qls_test::file_exists(a));
  pgm_release_temp_names();
  EXPECT_TRUE(tmp_empty());
  for (std::size_t size : {std::size_t{0}, std::size_t{16384}, std::size_t{40000}}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(k * 13);
    qls_test::write_bytes(dir.file("from"), bytes);
    EXPECT_EQ(pgm_copy_file(dir.file("from").c_str(), dir.file("to").c_str()), 1) << size;
    EXPECT_EQ(qls_test::read_bytes(dir.file("to")), bytes) << size;
  }
  EXPECT_EQ(pgm_copy_file(dir.file("none").c_str(), dir.file("to").c_str()), 0);
}

// A JEDEC file is used only when its fuse checksum (C field) and its
// transmission checksum agree with its contents, or when the user says to
// use it anyway; each question names the checksum that disagrees.
TEST_F(Files, AJedecFileWhoseChecksumDisagreesIsAskedAbout) {
  for (const char* f : {"partinfo.crf", "RG1032.pcf", "RG1032.daf", "RG1032.ddf"})
    std::filesystem::copy_file(qls_test::bin_dir() + "/" + f, dir.file(f));
  ge_free_part_and_family_info();
  // Fuses 0, 2 and 3 set: a fuse checksum of 000D.
  auto jedec = [](const std::string& c, const std::string& sum) {
    return "\x02" "chip*\r\nQF 101872 *\r\nND RG1032J44 *\r\nG0*\r\nF0*\r\nL0 1011*\r\n" + c + "\x03" + sum + "\r\n";
  };
  struct Case {
    const char* what;
    std::string text;
    int answer;
    msg_id question;  // 0: none asked
    const char* values;
    int loaded;
  } cases[] = {
      {"both checksums agree", jedec("C000D*\r\n", "0000"), MSG_ANSWER_NO, 0, "", 1},
      {"a wrong C field, refused", jedec("C0001*\r\n", "0000"), MSG_ANSWER_NO, PGM_C_FUSE_CHECKSUM, "is 0001, but its fuses add up to 000D", 0},
      {"a wrong C field, used anyway", jedec("C0001*\r\n", "0000"), MSG_ANSWER_YES, PGM_C_FUSE_CHECKSUM, "", 1},
      {"a wrong transmission checksum", jedec("C000D*\r\n", "1234"), MSG_ANSWER_NO, PGM_C_TRANSMISSION_CHECKSUM, "is 1234", 0},
  };
  for (const Case& c : cases) {
    said().clear();
    answer() = c.answer;
    qls_test::write_file(dir.file("chip.jed"), c.text);
    std::string pof;
    EXPECT_EQ(pgm_convert_jedec_to_pof(dir.file("chip.jed").c_str(), &pof), c.loaded) << c.what;
    EXPECT_EQ(c.loaded ? qls_test::file_exists(pof) : pof.empty(), true) << c.what;
    const bool asked = said_id(PGM_C_FUSE_CHECKSUM) || said_id(PGM_C_TRANSMISSION_CHECKSUM);
    EXPECT_EQ(asked, c.question != 0) << c.what;
    if (c.question != 0) EXPECT_TRUE(said_id(c.question)) << c.what;
    if (*c.values) EXPECT_TRUE(said_text(c.values)) << c.what;
    if (c.loaded) EXPECT_EQ(pgm_tree_info->checksum, 0x000D) << c.what;
    pgm_release_temp_names();
  }
}

TEST_F(Files, EachChainDeviceWithAFileGetsARecordOfItsPlace) {
  set_parts({{"TP1", "TP1", 114, 2, "SL2114"}});
  Block b;
  b.fields = {{0, 0, 1, 4, 0xFFFF, 0x040}};
  put_pcf("TP1", {b});
  pgm_jtag_device_info_list = {{"A", 1, 10, 0, 0}, {"B", 1, 8, 0, 0}, {"C", 1, 10, 0, 0}};
  pgm_jtag_chain_list = {{"A", false, ""}, {"B", true, "TP1"}, {"C", true, "TP1"}};
  pgm_load_multi_jtag_pofs(0);
  ASSERT_EQ(pgm_multi_tree_count, 2);
  EXPECT_EQ(pgm_multi_device_ir_length, 28);
  EXPECT_EQ(pgm_multi_device_tap_count, 3);
  struct Want {
    int after, before, devices_after, devices_before;
  } want[] = {{10, 10, 1, 1}, {0, 18, 0, 2}};
  for (int k = 0; k < 2; ++k) {
    const pgm_tree_info_rec& r = *pgm_multi_tree_info[static_cast<std::size_t>(k)];
    EXPECT_EQ(r.ir_bits_after, want[k].after) << k;
    EXPECT_EQ(r.ir_bits_before, want[k].before) << k;
    EXPECT_EQ(r.devices_after, want[k].devices_after) << k;
    EXPECT_EQ(r.devices_before, want[k].devices_before) << k;
  }
  EXPECT_EQ(pgm_tree_info, &pgm_single_tree_info);
  EXPECT_GT(pgm_memory_allocations, 0);
  pgm_free_multi_tree_info(0);
  EXPECT_EQ(pgm_multi_tree_count, 0);
  // A chain without files leaves every count at 0.
  pgm_jtag_chain_list = {{"A", false, ""}, {"B", false, ""}};
  pgm_load_multi_jtag_pofs(0);
  EXPECT_EQ(pgm_multi_tree_count + pgm_multi_device_ir_length + pgm_multi_device_tap_count, 0);
}

TEST_F(Files, TheTreeOrderAndTheAdapters) {
  pgm_tree_info->part_type = 26;
  pgm_tree_info->tree_count = 3;
  EXPECT_EQ(pgm_get_device_tree(0), 2);
  EXPECT_EQ(pgm_get_device_tree(1), 1);
  EXPECT_EQ(pgm_get_device_tree(2), 0);
  EXPECT_EQ(pgm_get_device_order_index(0), 2);
  pgm_tree_info->part_type = 4;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pgm_get_device_tree(k), 0);
    EXPECT_EQ(pgm_get_device_order_index(k), k);
  }
  struct Case {
    int type, tree, adapter, supported;
  } cases[] = {{6, 0, 1, 1}, {6, 1, 1, 0}, {6, 1, 27, 1}, {9, 1, 47, 0}, {9, 1, 65, 1}, {4, 1, 1, 1}};
  for (const Case& c : cases) {
    pgm_tree_info->part_type = c.type;
    pgm_tree_info->current_tree = static_cast<std::uint32_t>(c.tree);
    pgm_adapter_id = c.adapter;
    EXPECT_EQ(pgm_adapter_supports_device(), c.supported) << c.type << " " << c.tree << " " << c.adapter;
  }
  pgm_adapter_id = 0;
}

TEST_F(Files, BasaltRepeatsMustAgree) {
  set_parts({{"TP1", "TP1", 62, 10, "SL2114"}});
  Block b;
  b.fields = {{4113, 0, 1, 64, 0x0001, 0x040}, {4870, 0, 1, 64, 0x0001, 0x040}};
  put_pcf("TP1", {b});
  ASSERT_EQ(pgm_generate_tree("TP1", 0), 1);
  column_record* c = pgm_tree_info->trees[0].columns.data();
  c[4113].verify_data()[26] = 1;  // the first group's own place
  c[4870].verify_data()[58] = 0;  // its copy
  for (const char* keep : {"off", "on"}) {
    ge_put_cfg("PROGRAMMER_RETAIN_INVALID_DATA", keep);
    said().clear();
    EXPECT_EQ(pgm_check_basalt_repeats(0, 0), std::string(keep) == "on") << keep;
    EXPECT_TRUE(said_id(0x5308002B)) << keep;
    EXPECT_TRUE(said_id(PGM_M_SETTING)) << "the key is reported, " << keep;
  }
  ge_put_cfg("PROGRAMMER_RETAIN_INVALID_DATA", nullptr);
  c[4870].verify_data()[58] = 1;
  EXPECT_EQ(pgm_check_basalt_repeats(0, 0), 1) << "every copy agrees";
}

TEST_F(Files, LattixlogicSecurityAndSpindleAOptionBits) {
  set_parts({{"TP1", "TP1", 85, 12, "SL2114"}});
  Block b;
  b.fields = {{0, 0, 20, 4, 0x00FF, 0x040}, {3, 2, 1, 1, 0x0080, 0x020}};
  put_pcf("TP1", {b});
  ASSERT_EQ(pgm_generate_tree("TP1", 0), 1);
  std::uint16_t& w = pgm_col[3].prog_data()[2];
  EXPECT_EQ(pgm_set_lattixlogic_security(1), 1);
  EXPECT_EQ(w & 0x80, 0x80);
  EXPECT_EQ(pgm_col[3].prog_mask()[2] & 0x80, 0x80);
  EXPECT_EQ(pgm_set_lattixlogic_security(0), 0);
  EXPECT_EQ(w & 0x80, 0);
  // The no-error bit of a blank Spindle-a design is never forced.
  Block s;
  s.fields = {{0, 0, 1, 64, 0xFFFF, 0x040}, {1024, 0, 1, 1, 0xFFFF, 0x040}};
  s.params = {devgen::svf_param(0x2000)};
  put_pcf("TP1", {s});
  ASSERT_EQ(pgm_generate_tree("TP1", 0), 1);
  pgm_col[1024].prog_data()[0] = 1;
  for (int k = 0; k < 64; ++k) pgm_col[0].prog_data()[k] = 0xFFFF;
  EXPECT_EQ(pgm_force_spindle_a_no_error_bit(), 0) << "blank";
  pgm_col[0].prog_data()[5] = 0x1234;
  EXPECT_EQ(pgm_force_spindle_a_no_error_bit(), 1);
  EXPECT_EQ(pgm_col[0].prog_data()[1] & 0x0800, 0);
  pgm_restore_spindle_a_no_error_bit();
  EXPECT_EQ(pgm_col[0].prog_data()[1] & 0x0800, 0x0800);
  ge_put_cfg("PGM_FORCE_SPINDLE_A_NO_ERROR_BIT", "no");
  EXPECT_EQ(pgm_force_spindle_a_no_error_bit(), 0);
  EXPECT_TRUE(said_id(PGM_M_SETTING));
  ge_put_cfg("PGM_FORCE_SPINDLE_A_NO_ERROR_BIT", nullptr);
}

}  // namespace
}  // namespace pgmtest
