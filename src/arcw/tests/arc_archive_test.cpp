// The project archive on a fixture project: a top design whose subdesign,
// used twice, lies in a user library; two chips; a netlist with a
// parenthesised suffix; no report.  Copies, archive.log (times masked) and
// the messages of the run; then the target checks and the copy's safety.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "arcw/arc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_tree.h"
#include "msgw/msg.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

// Builds a small project on disk, loads it, runs arc_archive on different targets and judges the
// runs by return value, by the files on disk and by the recorded messages. The fixture puts the
// temporary folders, the working directory and the message shell in place before a test and undoes
// them after it. The hierarchy text here names sub twice under top, so that a test can see it
// logged once.
const char* const kHif =
    "HIF003\n"
    "FILES\n{\n\tsub.tdf\n\t{\n\t\tsub [] [];\n\t}\n}\n"
    "TREE\n{\n\ttop::(0,0):(0): top.tdf\n\t{\n"
    "\t\tsub::(3,1):(7,u1): sub.tdf;\n"
    "\t\tsub::(3,2):(8,u2): sub.tdf;\n"
    "\t}\n}\n";

// The second chip has a programming file of its own, second.pof, which the copy is expected to
// hold beside top.pof.
const char* const kAcf =
    "CHIP top\nBEGIN\n\tDEVICE = AUTO;\nEND;\n"
    "CHIP second\nBEGIN\n\tDEVICE = AUTO;\nEND;\n";

class ArcArchive : public ::testing::Test {
 protected:
  // The files, USER_LIB and the shell must be in place before the project is loaded; sub.tdf lies
  // in the library folder, not beside top.tdf. If the ASSERT fails, the framework skips the test
  // body.
  void SetUp() override {
    old_cwd_ = fs::current_path();  // the archive moves into the project's folder
    proj_ = dir_.file("proj");
    lib_ = dir_.file("lib");
    fs::create_directories(proj_);
    fs::create_directories(lib_);
    qls_test::write_file(proj_ + "/top.tdf", "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    qls_test::write_file(lib_ + "/sub.tdf", "SUBDESIGN sub ( a : INPUT; ) BEGIN END;\n");
    qls_test::write_file(proj_ + "/top.hif", kHif);
    qls_test::write_file(proj_ + "/top.acf", kAcf);
    qls_test::write_file(proj_ + "/top.cnf", "cnf");
    qls_test::write_file(proj_ + "/top(1).cnf", "cnf one");
    qls_test::write_file(proj_ + "/top.pof", "pof");
    qls_test::write_file(proj_ + "/second.pof", "pof 2");
    qls_test::write_file(proj_ + "/wave.scf", "scf");
    // Recognisable text, so that a test can tell this log from the new one and see that it was
    // left alone.
    qls_test::write_file(proj_ + "/archive.log", "an old log");
    ge_put_cfg("USER_LIB", lib_.c_str());
    shell_ = std::make_unique<msg_test::Shell>(true);
    shell_->rec.box_answer = IDYES;
    // The project's directory first, as the shell sets it before loading a
    // project: the load resets the project's message file there, which
    // must not be the folder of an earlier test, removed by now.
    ge_set_src_path((proj_ + "/top.tdf").c_str());
    ASSERT_EQ(hrw_project_change((proj_ + "/top.tdf").c_str()), 1);
    arc_set_design_info((proj_ + "/top.tdf").c_str());
  }
  // Asks for the first project again on each round, so the loop ends once releasing has emptied
  // the list. The projects go while the shell still exists to take messages.
  void TearDown() override {
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    shell_.reset();
    fs::current_path(old_cwd_);  // before the temporary folder goes
  }
  // Returns the added messages in order, leaving out other window messages. Each text is cut after
  // its first colon and blank, so the tests compare the bare wording.
  std::vector<std::string> window_texts() const {
    std::vector<std::string> out;
    for (const auto& m : shell_->rec.window)
      if (m.message == MSGM_ADD) {
        // The text without its kind and help name.
        std::vector<char> plain(m.text.size() + 1);
        msg_strip_msg_names(plain.data(), m.text.c_str());
        std::string t = plain.data();
        out.push_back(t.substr(t.find(": ") + 2));
      }
    return out;
  }
  // Matches stamps such as "Mon Jan  5 10:20:30 2015 " with the blank after them; the day may be
  // padded with a blank. Without this the golden text would differ on each run.
  static std::string masked(std::string log) {
    return std::regex_replace(log, std::regex(R"(\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4} )"), "<time>                   ");
  }

  // Declared first and so destroyed last, after the shell and the strings.
  qls_test::TempDir dir_;
  fs::path old_cwd_;
  std::string proj_, lib_;
  std::unique_ptr<msg_test::Shell> shell_;
};

TEST_F(ArcArchive, CopiesTheProjectFlatAndLogsEachFileOnce) {
  const std::string target = dir_.file("arch");
  ASSERT_EQ(arc_archive(target.c_str(), 3), 19);
  ASSERT_EQ(shell_->rec.boxes.size(), 1u) << "asked before creating the target";
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(target)) files.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"archive.log", "second.pof", "sub.tdf", "top(1).cnf", "top.acf",
                                              "top.cnf", "top.hif", "top.mmf", "top.pof", "top.tdf", "wave.scf"}));
  EXPECT_EQ(qls_test::read_file(target + "/sub.tdf"), qls_test::read_file(lib_ + "/sub.tdf"));
  const std::string log = masked(qls_test::read_file(target + "/archive.log"));
  // The log equals its golden with the times masked (QLS_UPDATE_GOLDEN set
  // writes the golden again).
  const std::string golden = qls_test::source_dir() + "/src/arcw/tests/golden/archive.log";
  // With the variable set, the comparison below reads back what was just written and cannot fail;
  // the checks on header, sizes and status after it still test the log itself.
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, log);
  EXPECT_EQ(log, qls_test::read_file(golden));
  EXPECT_EQ(log.rfind("DESIGN:  top\n\nDate and Time            \t\tSize           \t\tFile\n"
                      "-------------            \t\t----           \t\t----\n\n", 0), 0u) << log;
  // The size column shows 5, the length of the text "pof 2" written by SetUp.
  EXPECT_NE(log.find("<time>                   \t\t5              \t\tsecond.pof\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\t\tsub.tdf\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("sub.tdf"), log.rfind("sub.tdf")) << "the subdesign once";
  // The closing line with its leading and trailing newline is 29 characters long, so this compares
  // the very end of the log.
  EXPECT_EQ(log.substr(log.size() - 29), "\nSTATUS:  Archive successful\n") << log;
  const std::vector<std::string> texts = window_texts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("Archiving project top")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has("top.rpt does not exist and is not in the archive")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has("Copied sub.tdf"));
  EXPECT_EQ(texts.back(), "Archive successful");
  EXPECT_EQ(qls_test::read_file(proj_ + "/archive.log"), "an old log") << "the old log is not archived";
}

TEST_F(ArcArchive, ANewTargetIsCreatedOnlyOnYes) {
  // Replaces the yes given by SetUp, so the question about the new directory is refused.
  shell_->rec.box_answer = IDNO;
  const std::string target = dir_.file("refused");
  EXPECT_EQ(arc_archive(target.c_str(), 3), 15);
  EXPECT_FALSE(fs::exists(target)) << "no directory, no log";
  EXPECT_EQ(window_texts().back(), "Archive terminated");
}

TEST_F(ArcArchive, ArchivingIntoTheProjectsOwnDirectoryRemovesNothing) {
  const std::string before = qls_test::read_file(proj_ + "/top.tdf");
  ASSERT_NE(arc_archive(proj_.c_str(), 1), 0);
  EXPECT_EQ(qls_test::read_file(proj_ + "/top.tdf"), before);
  EXPECT_EQ(qls_test::read_file(proj_ + "/top.pof"), "pof");
  const std::vector<std::string> texts = window_texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), proj_ + "/top.tdf: the source and the target are the same file"),
            texts.end())
      << ::testing::PrintToString(texts);
  // A link to the source under another name is the same file too.
  const std::string target = dir_.file("linked");
  fs::create_directories(target);
  // Writing through this link would change the project's own top.tdf, so the comparison below
  // fails if the copy follows it.
  ASSERT_EQ(symlink((proj_ + "/top.tdf").c_str(), (target + "/top.tdf").c_str()), 0);
  arc_archive(target.c_str(), 1);
  EXPECT_EQ(qls_test::read_file(proj_ + "/top.tdf"), before);
  for (const auto& e : fs::directory_iterator(target))
    EXPECT_EQ(e.path().filename().string().rfind(".arc_copy", 0), std::string::npos) << "no temporary left";
}

TEST_F(ArcArchive, AProjectWithoutHierarchyFileFailsWithoutALog) {
  // Removed after SetUp has loaded the project, so the archive meets the gap in a project already
  // in memory. The target is made beforehand, so no question about it arises.
  fs::remove(proj_ + "/top.hif");
  const std::string target = dir_.file("nohif");
  fs::create_directories(target);
  EXPECT_EQ(arc_archive(target.c_str(), 1), 14);
  EXPECT_FALSE(fs::exists(target + "/archive.log"));
}

}  // namespace
