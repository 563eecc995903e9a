// File-system platform calls: attributes, program path, replacing a file,
// directory search, wildcard names and path split/join.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mw/mw_file.h"
#include "support/qls_testutil.h"

namespace {

// One directory entry copied out of a find_t. The copy is needed because search reuses a single
// record, which each _dos_findnext fills anew.
struct Found {
  std::string name;
  unsigned attrib;
  long size;
  bool operator==(const Found&) const = default;
};

// Runs one search to its end and collects every entry. A first call that fails and a search that
// finds nothing look the same here: both answer non-zero, so the result is an empty vector.
std::vector<Found> search(const std::string& pattern, unsigned mask) {
  std::vector<Found> found;
  find_t record;
  for (int rc = _dos_findfirst(pattern.c_str(), mask, &record); rc == 0; rc = _dos_findnext(&record))
    found.push_back({record.name, record.attrib, record.size});
  // Reached however the loop ended, so the record is closed after a search without a match as
  // well.
  _dos_findclose(&record);
  return found;
}

// Directory order is the file system's; compare as sets.
std::vector<std::string> names(std::vector<Found> found) {
  std::vector<std::string> out;
  for (const Found& f : found) out.push_back(f.name);
  // Byte order, so '.' comes before capitals and capitals before small letters: ".x.gdf", "A.GDF",
  // "b.gdf", "c.gdf". The expected lists below are written in that order.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MwFileTest, Attributes) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("f"), "x");
  // Compared for equality, not by testing a bit: a directory has to answer this one attribute and
  // no other beside it.
  EXPECT_EQ(GetFileAttributes(dir.path().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributes(dir.file("f").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(dir.file("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributes(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST(MwFileTest, ModuleFileNameIsTheRunningProgram) {
  char path[_MAX_PATH];
  // The answer is the length without the terminator, which the next lines check against the string
  // itself.
  const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(path).size(), n);
  // program_invocation_name may be relative, so realpath turns it into an absolute path before the
  // two are compared. That works only while the process still stands in the directory it was
  // started from. The result is allocated and freed below.
  char* invoked = realpath(program_invocation_name, nullptr);
  ASSERT_NE(invoked, nullptr);
  EXPECT_STREQ(path, invoked);
  free(invoked);

  // Four bytes hold three characters and the terminator. A cut name is told by the answer, which
  // is then the buffer size (4) and not the length stored (3).
  char small[4];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 4u);  // cut, terminated
  EXPECT_EQ(std::string(small), std::string(path, 3));
}

// What a rename gives, whatever stands in the target's place; a pipe there
// is not opened (an open would wait for a writer).
TEST(MwFileTest, ReplacingAFileIsARename) {
  qls_test::TempDir dir;
  const std::string from = dir.file("new"), to = dir.file("old"), kept = dir.file("kept");
  // The place functions are lambdas without captures, so they fit a plain function pointer. That
  // is why both paths are handed to them as arguments.
  struct Case {
    const char* what;
    void (*place)(const std::string& to, const std::string& kept);
    bool with_source;
    int error;         // 0 when the rename succeeds
    // nullptr where the target cannot be read as a file, as with the directory case; the content
    // check is then left out.
    const char* left;  // what the target reads afterwards
  };
  const Case cases[] = {
      {"a file", [](const std::string& t, const std::string&) { qls_test::write_file(t, "old"); }, true, 0,
       "new"},
      {"nothing", [](const std::string&, const std::string&) {}, true, 0, "new"},
      {"a link, which goes and leaves its file",
       [](const std::string& t, const std::string& k) {
         qls_test::write_file(k, "kept");
         // ASSERT_EQ returns from the function it stands in, so it needs a lambda that returns
         // void, and it ends only this lambda, not the test.
         ASSERT_EQ(symlink(k.c_str(), t.c_str()), 0);
       },
       true, 0, "new"},
      {"a file, the source missing",
       [](const std::string& t, const std::string&) { qls_test::write_file(t, "old"); }, false, ENOENT,
       "old"},
      {"a directory", [](const std::string& t, const std::string&) { ASSERT_EQ(mkdir(t.c_str(), 0700), 0); },
       true, EISDIR, nullptr},
  };
  for (const Case& c : cases) {
    c.place(to, kept);
    if (c.with_source) qls_test::write_file(from, "new");
    // A call that succeeds does not set errno by itself, and the successful cases expect 0
    // afterwards. Without this line the ENOENT of one case could be read in a later one.
    errno = 0;
    const int result = mw_replace_file(from.c_str(), to.c_str());
    EXPECT_EQ(result, c.error == 0 ? 0 : -1) << c.what;
    EXPECT_EQ(errno, c.error) << c.what;
    if (c.left != nullptr) EXPECT_EQ(qls_test::read_file(to), c.left) << c.what;
    // The kept file exists only in the link case. Reading "kept" there shows that the rename took
    // the place of the link and did not write through it.
    if (std::filesystem::exists(kept)) EXPECT_EQ(qls_test::read_file(kept), "kept") << c.what;
    // Each case must start with none of the three paths present. remove_all is needed because the
    // target may be a directory; for a link it removes the link alone. Removing a path that is not
    // there is no error.
    std::filesystem::remove_all(to);
    std::filesystem::remove(from);
    std::filesystem::remove(kept);
  }
}

// A target that is no regular file is not replaced: a FIFO (as a device
// would) takes the bytes and stays, a directory is refused and stays as it
// was, and the temporary file is removed only when its bytes went in.
TEST(MwFileTest, PuttingAFileKeepsWhatIsNoRegularFile) {
  using put_fn = int (*)(const char*, const char*);
  // Both functions have the same signature and are held to the same results for targets that are
  // no regular file, so one loop runs every block for each.
  const struct {
    const char* what;
    put_fn put;
  } ways[] = {{"put", mw_put_file}, {"replace", mw_replace_file}};
  for (const auto& way : ways) {
    qls_test::TempDir dir;
    const std::string from = dir.file("new");
    {
      const std::string to = dir.file("fifo");
      // The reader has to exist before the put, because opening a FIFO for writing waits until
      // someone has it open for reading.
      qls_test::FifoReader reader(to);
      EXPECT_EQ(mw_write_target_of(to.c_str()), mw_write_target::direct);
      qls_test::write_file(from, "new bytes");
      EXPECT_EQ(way.put(from.c_str(), to.c_str()), 0) << way.what;
      EXPECT_EQ(reader.bytes(), "new bytes") << way.what;
      struct stat status {};
      ASSERT_EQ(lstat(to.c_str(), &status), 0);
      EXPECT_TRUE(S_ISFIFO(status.st_mode)) << way.what;
      EXPECT_FALSE(std::filesystem::exists(from)) << way.what;
    }
    {
      const std::string to = dir.file("folder");
      ASSERT_EQ(mkdir(to.c_str(), 0700), 0);
      // An entry inside makes it visible if the directory were emptied or exchanged for another
      // one.
      qls_test::write_file(to + "/inside", "inside");
      EXPECT_EQ(mw_write_target_of(to.c_str()), mw_write_target::refuse);
      qls_test::write_file(from, "new bytes");
      errno = 0;
      EXPECT_EQ(way.put(from.c_str(), to.c_str()), -1) << way.what;
      EXPECT_EQ(errno, EISDIR) << way.what;
      EXPECT_TRUE(std::filesystem::is_directory(to)) << way.what;
      EXPECT_EQ(qls_test::read_file(to + "/inside"), "inside") << way.what;
      // After a refusal the source is the only place that holds the new bytes, so it must still be
      // there, unlike after the FIFO case above.
      EXPECT_EQ(qls_test::read_file(from), "new bytes") << way.what;
    }
    {
      // A link to a FIFO stays a link, and the FIFO gets the bytes.
      const std::string fifo = dir.file("fifo2"), to = dir.file("link");
      qls_test::FifoReader reader(fifo);
      ASSERT_EQ(symlink(fifo.c_str(), to.c_str()), 0);
      qls_test::write_file(from, "linked");
      EXPECT_EQ(way.put(from.c_str(), to.c_str()), 0) << way.what;
      EXPECT_EQ(reader.bytes(), "linked") << way.what;
      struct stat status {};
      // lstat looks at the link itself. stat would follow it and report the FIFO, which would hide
      // a link that had been replaced.
      ASSERT_EQ(lstat(to.c_str(), &status), 0);
      EXPECT_TRUE(S_ISLNK(status.st_mode)) << way.what;
    }
  }
}

// Counts every entry of /proc/self/fd, among them ".", ".." and the descriptor opendir holds for
// the listing. These are the same in each call, so two counts can be compared, but one count alone
// is not the number of open files.
int open_descriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

// Each replaced file is let go: the descriptors held for them are all
// closed soon after.
TEST(MwFileTest, ReplacedFilesAreLetGo) {
  qls_test::TempDir dir;
  const int before = open_descriptors();
  for (int i = 0; i < 40; ++i) {
    // The old contents grow from 0 to 39000 bytes, so an empty file is let go as well as larger
    // ones.
    qls_test::write_file(dir.file("t"), std::string(static_cast<std::size_t>(i) * 1000, 'x'));
    qls_test::write_file(dir.file("s"), "new");
    ASSERT_EQ(mw_replace_file(dir.file("s").c_str(), dir.file("t").c_str()), 0);
  }
  // The descriptors may be closed after mw_replace_file has returned, so the count is polled for
  // up to ten seconds. The steady clock keeps the limit unaffected by changes of the system time.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (open_descriptors() != before && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Counted afresh, so running into the time limit fails here instead of passing unnoticed.
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(qls_test::read_file(dir.file("t")), "new");
}

// A child forked after the parent's files were let go has no thread of the
// parent's to close its own: each file it replaces is let go all the same
// (its descriptor closed by the time the call returns, the new file in
// place), and the parent's own replacing goes on.
TEST(MwFileTest, ForkedChildLetsGoOfReplacedFiles) {
  qls_test::TempDir dir;
  const auto replace = [&dir](const std::string& old_text) {
    qls_test::write_file(dir.file("t"), old_text);
    qls_test::write_file(dir.file("s"), "new");
    return mw_replace_file(dir.file("s").c_str(), dir.file("t").c_str()) == 0 &&
           qls_test::read_file(dir.file("t")) == "new";
  };
  // The parent replaces a file before the fork, so whatever mw_replace_file sets up on first use
  // is already set up when the child inherits the process's memory. Only the thread that calls
  // fork lives on in the child.
  ASSERT_TRUE(replace("parent's"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child takes its own baseline, since it starts with whatever descriptors were open at the
    // fork.
    const int before = open_descriptors();
    bool ok = true;
    // No polling here, unlike in the test above: the count must be back as soon as the call
    // returns. The loop stops at the first failure.
    for (int i = 0; i < 5 && ok; ++i) ok = replace("child's") && open_descriptors() == before;
    // _exit skips destructors and exit handlers. A normal return would let the child remove the
    // temporary directory the parent still uses and go on with the test run.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a child
  // killed by a signal fails too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_TRUE(replace("parent's again"));
}

TEST(MwFileTest, WildcardNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.gdf", "b.gdf", true},   {"*.gdf", "A.GDF", true},  {"*.gdf", "x.gdfx", false},
      {"a*c", "abbc", true},      {"a*c", "ac", true},       {"a?c", "abc", true},
      {"a?c", "ac", false},       {"*", "", true},           {"*aab", "aaab", true},
      {"*.*", "noext", false},    {"top", "TOP", true},      {"t*p*", "tp", true},
  };
  // A pattern has to cover the whole name, so "*.gdf" refuses "x.gdfx". "*aab" on "aaab" needs the
  // star to give way: tried from the first letter the 'b' meets an 'a', and only when the star
  // takes one letter does the rest fit. The dot is an ordinary character, so "*.*" refuses
  // "noext".
  for (const Case& c : cases) EXPECT_EQ(mw_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Gives each test a directory with a file in capitals, an empty file, a hidden file, a file with
// another extension and a directory whose name fits the "*.gdf" pattern.
class MwFindTest : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  void SetUp() override {
    qls_test::write_file(dir.file("A.GDF"), "12345");
    qls_test::write_file(dir.file("b.gdf"), "");
    qls_test::write_file(dir.file(".x.gdf"), "1");
    qls_test::write_file(dir.file("other.tdf"), "1");
    mkdir(dir.file("c.gdf").c_str(), 0755);
  }
};

TEST_F(MwFindTest, MaskSelectsDirectoriesAndHiddenEntries) {
  const std::string pattern = dir.path() + "/*.gdf";
  std::vector<Found> plain = search(pattern, _A_NORMAL);
  EXPECT_EQ(names(plain), (std::vector<std::string>{"A.GDF", "b.gdf"}));
  for (const Found& f : plain) EXPECT_EQ(f.size, f.name == "A.GDF" ? 5 : 0);

  // The one flag lets in the directory and the dot file alike. The attribute of each entry then
  // tells them apart, as checked below.
  std::vector<Found> all = search(pattern, _A_SUBDIR);
  EXPECT_EQ(names(all), (std::vector<std::string>{".x.gdf", "A.GDF", "b.gdf", "c.gdf"}));
  for (const Found& f : all) {
    const unsigned expected = f.name == "c.gdf" ? _A_SUBDIR : f.name == ".x.gdf" ? _A_HIDDEN : _A_NORMAL;
    EXPECT_EQ(f.attrib, expected) << f.name;
  }
}

TEST_F(MwFindTest, DotEntriesAndEndOfSearch) {
  for (unsigned mask : {0u, 1u, 16u})
    for (const Found& f : search(dir.path() + "/*", mask)) {
      EXPECT_NE(f.name, ".");
      EXPECT_NE(f.name, "..");
    }
  find_t record;
  ASSERT_EQ(_dos_findfirst((dir.path() + "/other.*").c_str(), 0, &record), 0);
  EXPECT_STREQ(record.name, "other.tdf");
  // Cleared so that the ENOENT seen afterwards can come only from this _dos_findnext.
  errno = 0;
  EXPECT_EQ(_dos_findnext(&record), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_dos_findnext(&record), -1);  // stays exhausted
  _dos_findclose(&record);
}

TEST_F(MwFindTest, DirectoryOfThePattern) {
  char old[_MAX_PATH];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // The names are collected first and compared only after the working directory is back, so a
  // wrong result does not leave the other tests in a directory that is about to be removed.
  const std::vector<std::string> here = names(search("*.tdf", 0));
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(here, std::vector<std::string>{"other.tdf"});

  find_t record;
  // A missing directory, a pattern nothing fits and a path component of 2000 characters all answer
  // -1, which is what lets search treat any non-zero answer as the end.
  EXPECT_EQ(_dos_findfirst((dir.path() + "/missing/*").c_str(), 0, &record), -1);
  EXPECT_EQ(_dos_findfirst((dir.path() + "/*.none").c_str(), 0, &record), -1);
  const std::string long_pattern = dir.path() + "/" + std::string(2000, 'a') + "/*";
  EXPECT_EQ(_dos_findfirst(long_pattern.c_str(), 0, &record), -1);
}

// The last dot after the last separator starts the extension: "name.ext.long" gives ".long", while
// the dot in "/a.b/c" belongs to the directory. Separators of either kind stay at the end of the
// directory, and the extension keeps its dot.
TEST(MwFileTest, SplitAndMakePath) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"/usr/proj/top.gdf", "", "/usr/proj/", "top", ".gdf"},
      {"c:/x/y.tdf", "c:", "/x/", "y", ".tdf"},
      {"top", "", "", "top", ""},
      {"/a.b/c", "", "/a.b/", "c", ""},
      {"dir\\name.ext.long", "", "dir\\", "name.ext", ".long"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE + 1], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char out[_MAX_PATH];
  _makepath(out, "c", "/p", "top", "gdf");
  EXPECT_STREQ(out, "c:/p/top.gdf");
  // The colon, slash and dot are added only where they are missing: "/p" and "gdf" above get
  // theirs, "/p/" and ".gdf" here are not doubled. A null or empty part adds nothing, not even its
  // separator.
  _makepath(out, nullptr, "/p/", "top", ".gdf");
  EXPECT_STREQ(out, "/p/top.gdf");
  _makepath(out, "", "", "top", "");
  EXPECT_STREQ(out, "top");
}

}  // namespace
