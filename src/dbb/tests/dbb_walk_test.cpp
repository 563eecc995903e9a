// The hierarchy walk: NET_DESC records with their renumbered runs, netlist
// files extracted or reused and their names, and the designs that can't be
// extracted.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;
using dbb_test::three_levels;

class WalkTest : public BuilderTest {
 protected:
  // sub declares WIDTH, so its instances differ by their values.
  void SetUp() override {
    BuilderTest::SetUp();
    fake_.on_extract = [](const dbb_extract_request& r) {
      if (std::string(r.source_path).find("sub.tdf") != std::string::npos) dbb_add_expected_parameter("WIDTH", "1");
    };
  }
  bool exists(const std::string& name) { return qls_test::file_exists(dir_.file(name)); }
};

TEST_F(WalkTest, BuildsOneRunPerInstanceBehindItsNetDescAndCompletesIt) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  // Top NET_DESC 24, the project-wide parameter records, then the top
  // netlist; each instance's NET_DESC directly followed by its netlist;
  // the second leaf is copied from the first, ids moved by the distance.
  dbb_test::expect_golden("three_levels_built.ddd", dump());
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"top", "sub", "leaf", "sub"}));
  for (const char* cnf : {"top.cnf", "top(1).cnf", "top(2).cnf", "top(3).cnf"}) EXPECT_TRUE(exists(cnf)) << cnf;
  // The completion, then the assignment pass: the part record takes the
  // family's name, the design's name and the project's device options.
  EXPECT_EQ(run(DBBE_ADD_ASSIGNMENTS, true), 1) << out_;
  EXPECT_EQ(out_.find("Error"), std::string::npos) << out_;
  dbb_test::expect_golden("three_levels_completed.ddd", dump());
}

TEST_F(WalkTest, EqualParameterValuesShareOneNetlistFile) {
  project(three_levels("4"));
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"top", "sub", "leaf"}));
  EXPECT_TRUE(exists("top(2).cnf"));
  EXPECT_FALSE(exists("top(3).cnf"));
  // The second instance is a copy of the first: the same number of records.
  const std::vector<std::int32_t> descs = records(DBRT_NET_DESC);
  ASSERT_EQ(descs.size(), 5u);
  EXPECT_EQ(db_rec<db_net_desc>(descs[1])->cnf_index, db_rec<db_net_desc>(descs[3])->cnf_index);
  EXPECT_EQ(db_rec<db_net_desc>(descs[1])->record_count, db_rec<db_net_desc>(descs[3])->record_count);
}

TEST_F(WalkTest, AnUnchangedNetlistIsReusedAndAChangedSourceExtractedAgain) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  fake_.extracted.clear();
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_TRUE(fake_.extracted.empty());
  // Both netlists of sub (two parameter values) are made again, nothing else.
  age_netlists();
  dbb_test::touch(dir_.file("sub.tdf"), -10);
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"sub", "sub"}));
  // A total compile numbers the netlists anew and extracts everything.
  fake_.extracted.clear();
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION, false, 1, 1), 1) << out_;
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"top", "sub", "leaf", "sub"}));
}

// Times are compared at the file system's full resolution: a source
// edited within the second its netlist was written is extracted again, and
// so is one exactly as old as its netlist; an older one is not.
TEST_F(WalkTest, ASourceEditedWithinTheSecondOfItsNetlistIsExtractedAgain) {
  project(three_levels("4"));
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const auto set_time = [](const std::string& path, std::time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  };
  const std::time_t second = std::time(nullptr) - 100;
  struct Case {
    long source_ns;  // the netlists are at 100 ms into the second
    bool extracted;
  } cases[] = {{600000000, true}, {100000000, true}, {50000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source_ns);
    for (const char* file : {"top.tdf", "sub.tdf", "leaf.tdf"}) set_time(dir_.file(file), second - 10, 0);
    for (const char* cnf : {"top.cnf", "top(1).cnf", "top(2).cnf"}) set_time(dir_.file(cnf), second, 100000000);
    set_time(dir_.file("leaf.tdf"), second, c.source_ns);
    fake_.extracted.clear();
    ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
    EXPECT_EQ(fake_.extracted, c.extracted ? std::vector<std::string>{"leaf"} : std::vector<std::string>{});
  }
}

// The open descriptors of this process.
int open_descriptors() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++count;
    closedir(d);
  }
  return count;
}

// A netlist file found up to date is read from where the check of its
// header left it: the same database as after extracting it, and no file
// left open, whether read, copied from an earlier instance or made again.
TEST_F(WalkTest, AReusedNetlistReadsAsTheExtractedOneAndNoFileStaysOpen) {
  project(three_levels("4"));
  const int open = open_descriptors();
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::string extracted = dump();
  EXPECT_EQ(open_descriptors(), open);
  fake_.extracted.clear();
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_TRUE(fake_.extracted.empty());
  EXPECT_EQ(dump(), extracted);
  EXPECT_EQ(open_descriptors(), open);
  age_netlists();
  dbb_test::touch(dir_.file("sub.tdf"), -10);
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"sub"}));
  EXPECT_EQ(dump(), extracted);
  EXPECT_EQ(open_descriptors(), open);
}

TEST_F(WalkTest, ANetlistThatCantBeWrittenAgainStopsTheCompile) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::string leaf = dir_.file("top(2).cnf");
  chmod(leaf.c_str(), 0444);
  // Up to date: it is read as it is.
  fake_.extracted.clear();
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_TRUE(fake_.extracted.empty());
  // Out of date: it would have to be written again.
  dbb_test::touch(dir_.file("leaf.tdf"), 5);
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), -2);
  EXPECT_TRUE(said("Netlist file '" + leaf + "' is read-only and out of date")) << out_;
  // Not a netlist file of this version: it can't be replaced either.
  chmod(leaf.c_str(), 0644);
  qls_test::write_file(leaf, "not a netlist");
  chmod(leaf.c_str(), 0444);
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), -2);
  EXPECT_TRUE(said("Netlist file '" + leaf + "' is read-only and was written by another version")) << out_;
  EXPECT_EQ(qls_test::read_file(leaf), "not a netlist");
}

TEST_F(WalkTest, ADamagedNetlistIsDeletedAndMadeAgainByTheNextCompile) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::string path = dir_.file("top(2).cnf");
  std::vector<std::uint8_t> bytes = qls_test::read_bytes(path);
  bytes.resize(bytes.size() - 3);  // the last record cut short
  qls_test::write_bytes(path, bytes);
  dbb_test::touch(dir_.file("leaf.tdf"), -50);
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), -2);
  EXPECT_TRUE(said("Can't read file '" + path + "': it ends too early")) << out_;
  EXPECT_FALSE(exists("top(2).cnf"));
  fake_.extracted.clear();
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"leaf"}));
}

// The hierarchy finds no file of leaf and takes it for a schematic.
TEST_F(WalkTest, AMissingSubdesignFileIsFatal) {
  project(three_levels());
  std::remove(dir_.file("leaf.tdf").c_str());
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), -2);
  EXPECT_TRUE(said("Design file 'leaf.gdf' does not exist")) << out_;
}

// A design whose extractor is not in this program is refused by name
// (EDIF and VHDL designs have none; the other formats are plugged in).
TEST_F(WalkTest, DesignsOfFormatsWithoutExtractorAreRefused) {
  struct Case {
    const char* file;
    const char* extractor;
  } cases[] = {{"leaf.edf", "EDIF netlist reader (e2c_root)"},
               {"leaf.vhd", "VHDL netlist converter (vhd_root)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    project(three_levels(), "", {{"leaf", c.file}});
    EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0);
    EXPECT_TRUE(said(std::string("Can't extract design file '") + c.file + "': the " + c.extractor +
                     " is not available in this build"))
        << out_;
    std::remove(dir_.file(c.file).c_str());
    close_database();
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
  }
}

TEST_F(WalkTest, AnExtractionThatWritesNoNetlistIsAnError) {
  project(three_levels());
  fake_.netlists.erase("leaf");
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 0);
  EXPECT_TRUE(said("The text design compiler wrote no netlist file for design file 'leaf.tdf'"))
      << out_;
}

// The hierarchy file is written after a build that succeeded only.
TEST_F(WalkTest, AFailedBuildLeavesTheStoredHierarchyAsItWas) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::string stored = qls_test::read_file(dir_.file("top.hif"));
  EXPECT_NE(stored.find("leaf:2:(3,2):(1): leaf.tdf;"), std::string::npos) << stored;
  fake_.netlists.erase("leaf");
  std::remove(dir_.file("top(2).cnf").c_str());
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION, false, 1, 1), 0);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.hif")), stored);
}

TEST_F(WalkTest, WithoutShortingOnlyTheTopDesignIsInserted) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION, false, 0), 1) << out_;
  EXPECT_EQ(records(DBRT_NET_DESC), (std::vector<std::int32_t>{DB_FIRST_ID}));
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"top"}));
}

// A design that instantiates itself is refused as it is found, naming itself.
TEST_F(WalkTest, ARecursiveDesignEndsAtTheLongestPath) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t r = top.instance("top", 1, "", {{DBRT_IPORT, "a", a}});
  (void)r;
  project({top});
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), -2);
  EXPECT_TRUE(said("Design 'top' instantiates itself: its hierarchy would have no end")) << out_;
  EXPECT_FALSE(said("Hierarchy path of the instance is longer than 960 characters")) << out_;
}

TEST_F(WalkTest, OneDesignIsExtractedForTheDefaultSymbolWhateverItsNetlist) {
  project(three_levels());
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  fake_.extracted.clear();
  std::string action_seen;
  fake_.on_extract = [&](const dbb_extract_request& r) {
    action_seen = std::to_string(r.action) + r.cnf_path + (dbb_is_this_port_used("a") ? " a used" : "");
  };
  EXPECT_EQ(run(DBBE_AUTO_SYMBOL), 1) << out_;
  EXPECT_EQ(fake_.extracted, (std::vector<std::string>{"top"}));
  EXPECT_EQ(action_seen, "3 a used");
}

}  // namespace
