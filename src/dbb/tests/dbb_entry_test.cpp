// The builder's entry, its switches and the callbacks the extractors use.

#include <fcntl.h>

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;

TEST(DbbCallbacks, ConstructPathForTheDesignBeingExtracted) {
  struct Case {
    int action;
    const char* design_path;
    const char* name;
    int number;
    const char* path;
  } cases[] = {
      {DBBE_NETLIST_EXTRACTION, "", "n", 3, "n"},
      {DBBE_NETLIST_EXTRACTION, "", "", 7, ":7"},
      {DBBE_NETLIST_EXTRACTION, "", "", -1, ""},
      {DBBE_NETLIST_EXTRACTION, "|sub:1|", "n", 0, "|sub:1|n"},
      {DBBE_AUTO_SYMBOL, "|sub:1", "n", 0, "|sub:1|n"},
      {DBBE_INCLUDE_FILE, "|sub:1|", "", 4, "|sub:1|:4"},
  };
  for (const Case& c : cases) {
    dbb_action = c.action;
    dbb_design_path = c.design_path;
    char path[DBB_PATH_SIZE] = "junk";
    EXPECT_EQ(dbb_construct_path(path, c.name, c.number), 1);
    EXPECT_STREQ(path, c.path) << c.design_path << " " << c.name << " " << c.number;
  }
  dbb_design_path.clear();
}

// While a build keeps source times, a source's time is the one first read,
// whatever the file's time becomes; once they are no longer kept (and in
// the next build) the file's own time is read again.
TEST(DbbCallbacks, SourceTimesKeptWhileABuildKeepsThem) {
  qls_test::TempDir dir;
  const std::string source = dir.file("s.tdf");
  qls_test::write_file(source, "x");
  const auto set_time = [&](time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  };
  set_time(1000000);
  const std::int64_t first = dbb_source_time(source);
  EXPECT_EQ(first, dbb_get_file_time(source.c_str()));
  dbb_keep_source_times(true);
  EXPECT_EQ(dbb_source_time(source), first);
  set_time(2000000);
  EXPECT_EQ(dbb_source_time(source), first);
  EXPECT_EQ(dbb_source_time(dir.file("missing.tdf")), 0);
  dbb_keep_source_times(false);
  const std::int64_t second = dbb_source_time(source);
  EXPECT_GT(second, first);
  dbb_keep_source_times(true);
  set_time(3000000);
  EXPECT_GT(dbb_source_time(source), second);
  dbb_keep_source_times(false);
}

TEST(DbbCallbacks, FileTimesAndTheMeter) {
  qls_test::TempDir dir;
  EXPECT_EQ(dbb_get_file_time(""), 0);
  EXPECT_EQ(dbb_get_file_time(dir.file("missing").c_str()), 0);
  qls_test::write_file(dir.file("there"), "x");
  EXPECT_GT(dbb_get_file_time(dir.file("there").c_str()), 0);
  EXPECT_EQ(dbb_advance_meter(37, 1, 2, 3), 37);
  // The extraction meter slows down in large hierarchies and wraps past 100.
  dbb_percent_done = 0;
  dbb_instances_per_step = 1;
  dbb_instances_in_step = 0;
  dbb_net_desc_instance_number = 0;
  int wrapped = 0;
  for (int k = 0; k < 20000; ++k) {
    ++dbb_net_desc_instance_number;
    const int before = dbb_percent_done;
    dbb_calculate_percent_done();
    if (dbb_percent_done < before) ++wrapped;
  }
  EXPECT_EQ(dbb_instances_per_step, 100);
  EXPECT_EQ(wrapped, 2);  // about 100 instances a point at last
}

class EntryTest : public BuilderTest {};

// The parent's port flags say which ports of a subdesign are used.
TEST_F(EntryTest, PortsUsedByTheParentAndTheLpmSwitch) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t u = top.instance(
      "sub", 1, "u",
      {{DBRT_IPORT, "i", a}, {DBRT_IPORT, "j", 0, DBB_PORT_UNCONNECTED}, {DBRT_OPORT, "o"}, {DBRT_OPORT, "p"}},
      {{"USE_LPM_FOR_OHDL_OPERATORS", "on"}});
  top.output("y", u + 3);
  Netlist sub("sub");
  const std::int32_t i = sub.input("i");
  sub.input("j", DB_GND_ID);
  sub.output("o", i);
  sub.output("p", i);
  project({top, sub});
  std::vector<std::string> answers;
  fake_.on_extract = [&](const dbb_extract_request& r) {
    std::string line = std::string(r.source_path).substr(dir_.path().size() + 1) + ":";
    for (const char* port : {"i", "j", "o", "p", "q"}) line += std::string(" ") + port + "=" + std::to_string(dbb_is_this_port_used(port));
    line += " lpm=" + std::to_string(dbb_is_ohdl_use_lpm_on());
    answers.push_back(line);
  };
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_EQ(answers, (std::vector<std::string>{"top.tdf: i=1 j=1 o=1 p=1 q=1 lpm=0",
                                               "sub.tdf: i=1 j=0 o=1 p=0 q=0 lpm=1"}));
}

// A debug switch keeps its setting until the ini file gives it again.
TEST_F(EntryTest, DebugSwitchesLastUntilChanged) {
  project({[] {
    Netlist top("top");
    top.output("y", top.input("a"));
    return top;
  }()});
  msg_suppress_debug = 0;
  ge_put_cfg("DBB_SHOW_DEBUG_MESSAGES", "ON");
  run(DBBE_NETLIST_EXTRACTION);
  EXPECT_TRUE(said("DBB Result: 1")) << out_;
  ge_put_cfg("DBB_SHOW_DEBUG_MESSAGES", nullptr);
  run(DBBE_NETLIST_EXTRACTION);
  EXPECT_TRUE(said("DBB Result: 1")) << out_;
  ge_put_cfg("DBB_SHOW_DEBUG_MESSAGES", "off");
  run(DBBE_NETLIST_EXTRACTION);
  EXPECT_FALSE(said("DBB Result")) << out_;
  msg_suppress_debug = 1;
}

TEST_F(EntryTest, SaveAndCheckBuildsAndNamesWithoutDeleting) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t u = top.instance("sub", 1, "u", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}});
  top.output("y", u + 2);
  Netlist sub("sub");
  sub.output("o", sub.gate(DBRT_DFF, "r", {sub.input("i")}));
  project({top, sub});
  // The open clock of r is not checked: save and check completes no defaults.
  EXPECT_EQ(run(DBBE_SAVE_AND_CHECK), 1) << out_;
  EXPECT_FALSE(records(DBRT_IPORT).empty());
  EXPECT_FALSE(records(DBRT_DFF).empty());
}

TEST_F(EntryTest, AnUnknownActionIsAnInternalError) {
  project({[] {
    Netlist top("top");
    top.output("y", top.input("a"));
    return top;
  }()});
  for (int action : {0, 8}) EXPECT_EXIT(run(action), ::testing::ExitedWithCode(1), "") << action;
}

}  // namespace
