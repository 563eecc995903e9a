// Batch mode: messages on standard output and in the message text file,
// answers of boxes nobody sees, the collection saved per command.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"

namespace {

constexpr msg_id kWarning = 0x572A0019;  // W 42/25, a path
constexpr msg_id kInternal = 0x492A0048;  // I 42/72, no argument

class MsgBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(1);
    ge_set_src_path(dir.file("chip.tdf").c_str());
    msg_close_mtf(0);
    msg_read_settings();
    msg_suppress_internal = 0;
    msg_cmdln_create_error_struct(msg_test::supervisor);
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &compiler), MSG_DONE);
    ASSERT_EQ(msg_init(nullptr, 25, "Simulator", &simulator), MSG_DONE);
  }
  void TearDown() override {
    msg_terminate(compiler);
    msg_terminate(simulator);
    msg_cmdln_free_error_structs();
    msg_close_mtf(0);
  }

  // Reports and returns what was printed on standard output.
  template <class... Args>
  std::string printed(int* result, msg_handle handle, msg_id id, Args... args) {
    ::testing::internal::CaptureStdout();
    int r = msg_msg(handle, id, args...);
    if (result != nullptr) *result = r;
    return ::testing::internal::GetCapturedStdout();
  }

  qls_test::TempDir dir;
  msg_test::Recorder rec;
  msg_handle compiler = 0;
  msg_handle simulator = 0;
  int dummy_ = (msg_test::recorder() = &rec, 0);
};

TEST_F(MsgBatch, WarningIsPrintedAndKeptInTheTextFile) {
  int result = -1;
  EXPECT_EQ(printed(&result, compiler, kWarning, "a.mif"), "Warning: Can't open memory file 'a.mif'\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(qls_test::read_file(dir.file("chip.mtf")), "Warning: Can't open memory file 'a.mif'\n");
}

TEST_F(MsgBatch, TextEndingInNewlineGetsNoSecondOne) {
  EXPECT_EQ(printed(nullptr, compiler, 0x452A004F, "cut\n"), "Error: cut\n");
}

// A located message is printed after its kind's prefix with the line and
// file of its first location in a text file that has both, as the
// compilers print theirs; the text kept in the collection (and shown in the
// window) is unchanged.
TEST_F(MsgBatch, ALocatedMessageIsPrintedAfterItsLineAndFile) {
  constexpr int kTdf = 3, kAcf = 12, kGraphic = 2, kChannels = 51;
  struct Where {
    int kind;
    int line;
    const char* file;
    const char* node_path;
  };
  const struct {
    const char* name;
    std::vector<Where> locations;
    const char* text;  // the argument of E 42/79, "%s"
    bool namer;
    const char* shown;
  } cases[] = {
      {"a file of its own", {{kTdf, 3, "/p/a.tdf", ""}}, "x", false, "Error: Line 3, File /p/a.tdf: x\n"},
      {"a node the hierarchy names the file of",
       {{kTdf, 5, "", "|sub:1|r"}},
       "x",
       true,
       "Error: Line 5, File /p/sub.tdf: x\n"},
      {"a node and no namer", {{kTdf, 5, "", "|sub:1|r"}}, "x", false, "Error: x\n"},
      {"the first location with a line in a text file",
       {{kAcf, 0, "/p/a.acf", ""},
        {kChannels, 1, "/p/a.scf", ""},
        {kGraphic, 4, "/p/a.gdf", ""},
        {kAcf, 9, "/p/b.acf", ""}},
       "x",
       true,
       "Error: Line 9, File /p/b.acf: x\n"},
      {"no location with a line", {{kTdf, 0, "/p/a.tdf", ""}}, "x", false, "Error: x\n"},
      {"a text that names its line itself",
       {{kTdf, 3, "/p/a.tdf", ""}},
       "Line 3, File /p/a.tdf: x",
       false,
       "Error: Line 3, File /p/a.tdf: x\n"},
      // Written for the window with a line break after the location: one
      // line in batch output.
      {"a text that names its line on a line of its own",
       {{kAcf, 3, "/p/a.acf", ""}},
       "Line 3, File /p/a.acf:\nx",
       false,
       "Error: Line 3, File /p/a.acf: x\n"},
      {"a text that names the file",
       {{kTdf, 3, "/p/a.vec", ""}},
       "File '/p/a.vec', line 3: x",
       false,
       "Error: File '/p/a.vec', line 3: x\n"},
      {"no location", {}, "x", true, "Error: x\n"},
  };
  const msg_location_file_namer namer = [](const msg_location& l, char* file, std::size_t size) {
    if (std::string(l.node_path) != "|sub:1|r") return false;
    std::snprintf(file, size, "/p/sub.tdf");
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const msg_location_file_namer before = msg_set_location_file_namer(c.namer ? namer : nullptr);
    for (const Where& w : c.locations) {
      msg_location l;
      msg_clear_location(&l);
      l.kind = w.kind;
      l.line = w.line;
      std::snprintf(l.file, sizeof l.file, "%s", w.file);
      std::snprintf(l.node_path, sizeof l.node_path, "%s", w.node_path);
      ASSERT_EQ(msg_add_location(compiler, &l), MSG_DONE);
    }
    EXPECT_EQ(printed(nullptr, compiler, 0x452A004F, c.text), c.shown);
    msg_set_location_file_namer(before);
    const msg_error_struct* list = msg_cmdln_get_error_struct(47);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->last, nullptr);
    char kept[MSG_TEXT_SIZE];
    msg_strip_msg_names(kept, list->last->text);
    EXPECT_EQ(std::string(kept), std::string("Error: ") + c.text);
    EXPECT_EQ(list->last->location_count, static_cast<int>(c.locations.size()));
  }
}

TEST_F(MsgBatch, AppendedTextIsPrintedAsItStands) {
  msg_suppress_debug = 0;
  EXPECT_EQ(printed(nullptr, compiler, 0x412A004E, "tail"), "tail\n");
  msg_suppress_debug = 1;
}

TEST_F(MsgBatch, BoxesAnswerWithoutAsking) {
  struct Case {
    char kind;
    int answer;
  };
  const Case cases[] = {{'Q', MSG_ANSWER_OK},     {'C', MSG_ANSWER_CANCEL}, {'N', MSG_ANSWER_NO},
                        {'Y', MSG_ANSWER_YES},    {'S', MSG_ANSWER_NOTHING}, {'P', MSG_ANSWER_NOTHING},
                        {'R', MSG_ANSWER_NOTHING}};
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(printed(&result, 0, msg_make_id(c.kind, 13, 3), "x.gdf"), "Can't open file 'x.gdf'\n");
    EXPECT_EQ(result, c.answer) << c.kind;
  }
}

TEST_F(MsgBatch, CompilerAndSimulatorMessagesAreBothSaved) {
  printed(nullptr, compiler, kWarning, "c.mif");
  printed(nullptr, simulator, kWarning, "s.mif");
  printed(nullptr, compiler, kWarning, "c2.mif");
  msg_cmdln_save_error_list(0);

  for (int module : {47, 25}) {
    msg_error_struct list{};
    list.module = static_cast<std::int16_t>(module);
    ASSERT_EQ(msg_restore_error_list(nullptr, dir.file("chip.mmf").c_str(), module, nullptr, &list), 1)
        << module;
    EXPECT_EQ(list.message_count, module == 47 ? 2 : 1);
    msg_free_error_structure(&list, 0);
  }
  // A new run of the compiler starts its collection afresh.
  msg_reset(compiler);
  EXPECT_EQ(msg_cmdln_get_error_struct(47), nullptr);
  EXPECT_NE(msg_cmdln_get_error_struct(25), nullptr);
}

TEST_F(MsgBatch, DesignChangeMovesOutputAndKeepsThePreviousFile) {
  printed(nullptr, compiler, kWarning, "first");
  msg_close_mtf(0);
  ge_set_src_path(dir.file("other.tdf").c_str());
  msg_open_mtf("other");
  printed(nullptr, compiler, kWarning, "second");
  EXPECT_NE(qls_test::read_file(dir.file("other.mtf")).find("'second'"), std::string::npos);
  EXPECT_EQ(qls_test::read_file(dir.file("chip.mtf")).find("'second'"), std::string::npos);

  msg_close_mtf(0);
  msg_open_mtf("other");  // a new run of the same project
  EXPECT_NE(qls_test::read_file(dir.file("other.mtb")).find("'second'"), std::string::npos);
  EXPECT_EQ(qls_test::read_file(dir.file("other.mtf")).find("'second'"), std::string::npos);
}

// A FIFO named as the message text file is written into and stays: it is
// not moved to the backup's name.
TEST_F(MsgBatch, AFifoNamedAsTheTextFileGetsTheMessagesAndStays) {
  msg_close_mtf(0);
  ge_set_src_path(dir.file("piped.tdf").c_str());
  {
    qls_test::FifoReader reader(dir.file("piped.mtf"));
    msg_open_mtf("piped");
    printed(nullptr, compiler, kWarning, "through");
    msg_close_mtf(0);
    EXPECT_NE(reader.bytes().find("'through'"), std::string::npos) << "[" << reader.bytes() << "]";
  }
  struct stat status {};
  ASSERT_EQ(::lstat(dir.file("piped.mtf").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_FALSE(qls_test::file_exists(dir.file("piped.mtb")));
}

// A run that repeats the last run's messages leaves the backup file, which
// holds them already, in place; other messages replace it.  Each new run
// starts an empty message text file.
TEST_F(MsgBatch, RepeatedMessagesKeepTheBackupFile) {
  ge_set_src_path(dir.file("other.tdf").c_str());
  const std::string text = dir.file("other.mtf"), backup = dir.file("other.mtb");
  auto inode = [](const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  };
  struct Run {
    const char* message;  // what the run before the new one reported
    bool backup_kept;
  };
  const Run runs[] = {{"same.mif", false}, {"same.mif", true}, {"other.mif", false}, {"other.mif", true}};
  msg_close_mtf(0);
  msg_open_mtf("other");
  for (const Run& r : runs) {
    printed(nullptr, compiler, kWarning, r.message);
    msg_close_mtf(0);
    const std::string last = qls_test::read_file(text);
    const ino_t before = inode(backup);
    msg_open_mtf("other");
    EXPECT_EQ(qls_test::read_file(backup), last) << r.message;
    EXPECT_EQ(before != 0 && inode(backup) == before, r.backup_kept) << r.message;
    EXPECT_EQ(qls_test::read_file(text), "") << r.message;
  }
  // A message file that is a link to a file of the backup's bytes is moved
  // to the backup as before: the file it names is not emptied.
  msg_close_mtf(0);
  const std::string named = dir.file("named.txt"), last = qls_test::read_file(backup);
  qls_test::write_file(named, last);
  std::remove(text.c_str());
  ASSERT_EQ(::symlink(named.c_str(), text.c_str()), 0);
  msg_open_mtf("other");
  EXPECT_EQ(qls_test::read_file(named), last);
  EXPECT_EQ(qls_test::read_file(text), "");
  struct stat status {};
  ASSERT_EQ(::lstat(text.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
}

// A repeated run's new message text file takes the old one's place instead
// of emptying it: a reader of the old file still reads all of it, and the
// backup holds the same bytes.  Where the new file cannot be made beside it
// (a folder in the way of its temporary name), the old one is emptied as
// before; the backup still holds its bytes whole and the run's messages
// still reach the message text file.
TEST_F(MsgBatch, ANewRunLeavesThePreviousMessagesWhole) {
  ge_set_src_path(dir.file("other.tdf").c_str());
  const std::string text = dir.file("other.mtf"), backup = dir.file("other.mtb"), temp = text + ".tmp";
  struct Case {
    bool temp_blocked;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.temp_blocked ? "temporary name blocked" : "temporary name free");
    msg_close_mtf(0);
    for (int run = 0; run < 2; ++run) {  // a run repeated: the backup holds the message file's bytes
      msg_open_mtf("other");
      printed(nullptr, compiler, kWarning, "same.mif");
      msg_close_mtf(0);
    }
    const std::string last = qls_test::read_file(text);
    ASSERT_EQ(qls_test::read_file(backup), last);
    if (c.temp_blocked) ASSERT_EQ(::mkdir(temp.c_str(), 0755), 0);
    std::FILE* reader = std::fopen(text.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    msg_open_mtf("other");
    char held[256] = {};
    const std::size_t got = std::fread(held, 1, sizeof held - 1, reader);
    std::fclose(reader);
    if (!c.temp_blocked) EXPECT_EQ(std::string(held, got), last);
    EXPECT_EQ(qls_test::read_file(backup), last);
    EXPECT_EQ(qls_test::read_file(text), "");
    printed(nullptr, compiler, kWarning, "new.mif");
    EXPECT_EQ(qls_test::read_file(text), "Warning: Can't open memory file 'new.mif'\n");
    struct stat status {};
    EXPECT_EQ(::stat(temp.c_str(), &status) == 0, c.temp_blocked) << "the temporary file is renamed";
    if (c.temp_blocked) ::rmdir(temp.c_str());
  }
}

TEST_F(MsgBatch, UntitledProjectGetsNoFiles) {
  msg_close_mtf(0);
  std::string untitled = ge_generate_untitled_name();
  ge_set_src_path(dir.file(untitled + ".tdf").c_str());
  msg_cmdln_create_error_struct(msg_test::supervisor);
  EXPECT_EQ(printed(nullptr, compiler, kWarning, "u.mif"), "Warning: Can't open memory file 'u.mif'\n");
  msg_cmdln_save_error_list(0);
  EXPECT_FALSE(qls_test::file_exists(dir.file(untitled + ".mtf")));
  EXPECT_FALSE(qls_test::file_exists(dir.file(untitled + ".mmf")));
}

TEST_F(MsgBatch, RegressionCopyOfEachToolRun) {
  ge_put_cfg("REGTEST", "on");
  msg_init(nullptr, 47, "Compiler", &compiler);  // re-reads REGTEST
  printed(nullptr, compiler, kWarning, "r.mif");
  msg_done(compiler);  // ends the tool run: the stream is closed
  std::string text = qls_test::read_file(dir.file("chip.cef"));
  EXPECT_EQ(text.rfind("% Quellis ", 0), 0u);
  EXPECT_NE(text.find(" %\n\nWarning: Can't open memory file 'r.mif'\n"), std::string::npos);
  ge_put_cfg("REGTEST", nullptr);
  msg_init(nullptr, 47, "Compiler", &compiler);
}

TEST_F(MsgBatch, InternalErrorEndsTheRunUnlessIgnored) {
  EXPECT_EXIT(msg_msg(0, kInternal), ::testing::ExitedWithCode(1),
              "");
  ge_put_cfg("IGNORE_INTERNAL_UAE", "on");
  msg_read_settings();
  std::string out = printed(nullptr, 0, kInternal);
  EXPECT_EQ(out.rfind("Internal Error: (GE) The part information file ends early", 0), 0u);
  ge_put_cfg("IGNORE_INTERNAL_UAE", nullptr);
}

}  // namespace
