// File and directory access: the open wrapper's mode argument, file sizes,
// directory-path creation, the directory search and the small services.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_file.h"
#include "genlib/ge_whole_file.h"
#include "support/qls_testutil.h"

namespace {

mode_t mode_of(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

std::string cwd() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

TEST(GeFileTest, OpenPassesTheModeOnlyWithCreate) {
  qls_test::TempDir dir;
  const mode_t old_mask = umask(022);
  const std::string made = dir.file("made");
  int fd = ge_open(made.c_str(), O_WRONLY | O_CREAT, 0666);
  ASSERT_GE(fd, 0);
  ge_close(fd);
  EXPECT_EQ(mode_of(made) & 0777, 0644u);  // the mode less the umask

  qls_test::write_file(dir.file("plain"), "abc");
  fd = ge_open(dir.file("plain").c_str(), O_RDONLY, 0);  // third argument ignored
  ASSERT_GE(fd, 0);
  char buffer[4] = {};
  EXPECT_EQ(ge_read(fd, buffer, 3), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(ge_lseek(fd, 1, SEEK_SET), 1);
  ge_close(fd);
  umask(old_mask);

  errno = 0;
  EXPECT_EQ(ge_open(dir.file("missing").c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(GeFileTest, FileSize) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("empty"), "");
  qls_test::write_file(dir.file("five"), "12345");
  EXPECT_EQ(ge_file_size(dir.file("missing").c_str()), -1);
  EXPECT_EQ(ge_file_size(dir.file("empty").c_str()), 0);
  EXPECT_EQ(ge_file_size(dir.file("five").c_str()), 5);
}

// A mapping holds the file's bytes with zeros after them to the page's end
// and goes with its object; an empty file, or a descriptor that cannot be
// mapped (a pipe), gives an empty mapping for the reader to read instead.
TEST(GeFileTest, AMappedFileHoldsItsBytesOrNothing) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("five"), "12345");
  qls_test::write_file(dir.file("empty"), "");
  int fd = ge_open(dir.file("five").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    ge_mapped_file mapped(fd, 5);
    ge_close(fd);  // the mapping outlives its descriptor
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(mapped.data(), mapped.size()), "12345");
    EXPECT_EQ(mapped.data()[5], '\0');
  }
  fd = ge_open(dir.file("empty").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(ge_mapped_file(fd, 0));
  ge_close(fd);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_FALSE(ge_mapped_file(pipe_ends[0], 16));
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST(GeFileTest, CreateDirectoryPath) {
  qls_test::TempDir dir;
  const std::string before = cwd();
  const std::string deep = dir.path() + "/a/b/c";
  EXPECT_EQ(ge_create_dir(deep.c_str()), 1);
  EXPECT_TRUE(S_ISDIR(mode_of(deep)));
  EXPECT_EQ(ge_create_dir(deep.c_str()), 1);          // already there
  EXPECT_EQ(ge_create_dir((deep + "/").c_str()), 1);  // trailing '/'

  qls_test::write_file(dir.file("file"), "");
  EXPECT_EQ(ge_create_dir((dir.path() + "/file/x/y").c_str()), 0);
  EXPECT_FALSE(qls_test::file_exists(dir.path() + "/file/x"));
  EXPECT_EQ(ge_create_dir(""), 0);
  EXPECT_EQ(cwd(), before);
}

TEST(GeFileTest, DirectorySearch) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("A.GDF"), "1");
  qls_test::write_file(dir.file("b.gdf"), "");
  qls_test::write_file(dir.file(".x.gdf"), "");
  mkdir(dir.file("c.gdf").c_str(), 0755);
  const std::string pattern = dir.path() + "/*.gdf";
  auto run = [&](unsigned mask) {
    std::vector<std::string> names;
    find_t record;
    for (int rc = ge_dos_findfirst(pattern.c_str(), mask, &record); rc == 0; rc = ge_dos_findnext(&record))
      names.push_back(record.name + std::string(":") + std::to_string(record.attrib));
    ge_dos_findclose(&record);
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(run(0), (std::vector<std::string>{"A.GDF:0", "b.gdf:0"}));
  EXPECT_EQ(run(16), (std::vector<std::string>{".x.gdf:2", "A.GDF:0", "b.gdf:0", "c.gdf:16"}));

  // A search stopped early is closed at once.
  find_t record;
  ASSERT_EQ(ge_dos_findfirst(pattern.c_str(), 16, &record), 0);
  ge_dos_findclose(&record);
  ge_dos_findclose(&record);
}

TEST(GeFileTest, SmallServices) {
  int value = -1;
  ge_rpt_file_semaphore(0, &value);
  EXPECT_EQ(value, 0);
  int one = 1;
  ge_rpt_file_semaphore(1, &one);
  ge_rpt_file_semaphore(0, &value);
  EXPECT_EQ(value, 1);

  char out[16];
  EXPECT_STREQ(convert_to_lowercase(out, "Top_01.GDF"), "top_01.gdf");
  EXPECT_STREQ(convert_to_lowercase(out, ""), "");
}

TEST(GeFileTest, RenameAndRemove) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("a"), "x");
  EXPECT_EQ(ge_rename(dir.file("a").c_str(), dir.file("b").c_str()), 0);
  EXPECT_EQ(ge_access(dir.file("b").c_str(), F_OK), 0);
  EXPECT_EQ(ge_access(dir.file("a").c_str(), F_OK), -1);
  EXPECT_EQ(ge_remove(dir.file("b").c_str()), 0);
  EXPECT_EQ(ge_remove(dir.file("b").c_str()), -1);
  // The finished file goes into a FIFO, which stays; a directory is refused.
  {
    qls_test::FifoReader reader(dir.file("fifo"));
    qls_test::write_file(dir.file("a"), "into");
    EXPECT_EQ(ge_rename(dir.file("a").c_str(), dir.file("fifo").c_str()), 0);
    EXPECT_EQ(reader.bytes(), "into");
  }
  struct stat status {};
  ASSERT_EQ(lstat(dir.file("fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
  qls_test::write_file(dir.file("a"), "x");
  EXPECT_EQ(ge_rename(dir.file("a").c_str(), dir.file("d").c_str()), -1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("d")));
}

// A file is written whole or left as it was; each failure gives its reason.
TEST(GeFileTest, WritingAFileWhole) {
  qls_test::TempDir dir;
  const std::string path = dir.file("f.txt");
  auto text = [](const char* t) { return [t](std::FILE* f) { return std::fputs(t, f) >= 0; }; };
  EXPECT_EQ(ge_write_file_whole(path, "w", text("one\n")), 0);
  EXPECT_EQ(qls_test::read_file(path), "one\n");
  EXPECT_EQ(ge_write_file_whole(path, "w", [](std::FILE* f) { return std::fputs("half", f) < 0; }), EIO);
  EXPECT_THROW(ge_write_file_whole(path, "w", [](std::FILE*) -> bool { throw 7; }), int);
  EXPECT_EQ(ge_write_file_whole(dir.file("no/such/dir"), "w", text("x")), ENOENT);
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
  EXPECT_EQ(ge_write_file_whole(dir.file("d"), "w", text("x")), EISDIR);
  EXPECT_EQ(qls_test::read_file(path), "one\n") << "failed writes leave the file";
  for (const char* left : {"f.txt.tmp", "d.tmp", "no"}) EXPECT_FALSE(qls_test::file_exists(dir.file(left))) << left;
  // The check ahead of a write tells the same, and writes nothing.
  const struct {
    const char* name;
    bool writable;
  } checks[] = {{"f.txt", true}, {"new.txt", true}, {"no/such/dir", false}, {"d", false}};
  for (const auto& c : checks) EXPECT_EQ(ge_can_write_file_whole(dir.file(c.name)), c.writable) << c.name;
  EXPECT_EQ(qls_test::read_file(path), "one\n");
  for (const char* left : {"f.txt.tmp", "new.txt", "new.txt.tmp", "d.tmp"})
    EXPECT_FALSE(qls_test::file_exists(dir.file(left))) << left;

  // Reported once until the file is written again.
  EXPECT_TRUE(ge_first_write_failure(path, EISDIR));
  EXPECT_FALSE(ge_first_write_failure(path, EISDIR));
  EXPECT_TRUE(ge_first_write_failure(dir.file("other"), EACCES));
  EXPECT_FALSE(ge_first_write_failure(path, 0));
  EXPECT_TRUE(ge_first_write_failure(path, EACCES));
}

// Writes text to path through a ge_whole_file_writer, in pieces of `piece`
// bytes handed over in two calls.
int write_in_pieces(const std::string& path, const std::string& text, ge_replaced_file replaced,
                    std::size_t piece = 5) {
  ge_whole_file_writer file(path, replaced);
  std::vector<iovec> pieces;
  for (std::size_t at = 0; at < text.size(); at += piece)
    pieces.push_back({const_cast<char*>(text.data()) + at, std::min(piece, text.size() - at)});
  const int half = static_cast<int>(pieces.size() / 2);
  if (file.write(pieces.data(), half))
    file.write(pieces.data() + half, static_cast<int>(pieces.size()) - half);
  return file.finish();
}

// Writes text to path whole, through ge_write_file_whole or in pieces.
int write_whole(bool in_pieces, const std::string& path, const std::string& text,
                ge_replaced_file replaced = ge_replaced_file::freed) {
  if (in_pieces) return write_in_pieces(path, text, replaced);
  return ge_write_file_whole(
      path, "wb", [&](std::FILE* f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); },
      replaced);
}

// A write whole never puts a file in place of what is no regular file: a
// FIFO (as a device) is written straight and stays, with no temporary file
// beside it; a directory is refused and left as it was.  Alike for a write
// whole, a write in pieces and either way of letting the old file go.
TEST(GeFileTest, AWriteWholeKeepsWhatIsNoRegularFile) {
  for (const bool in_pieces : {false, true}) {
    for (const ge_replaced_file replaced : {ge_replaced_file::freed, ge_replaced_file::let_go}) {
      const std::string how = std::string(in_pieces ? "in pieces" : "whole") +
                              (replaced == ge_replaced_file::let_go ? ", let go" : ", freed");
      qls_test::TempDir dir;
      const std::string fifo = dir.file("out.fifo"), folder = dir.file("out.d");
      {
        qls_test::FifoReader reader(fifo);
        EXPECT_TRUE(ge_can_write_file_whole(fifo)) << how;
        EXPECT_EQ(write_whole(in_pieces, fifo, "into the pipe\n", replaced), 0) << how;
        EXPECT_EQ(reader.bytes(), "into the pipe\n") << how;
      }
      struct stat status {};
      ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
      EXPECT_TRUE(S_ISFIFO(status.st_mode)) << how;
      ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
      qls_test::write_file(folder + "/inside", "kept");
      EXPECT_FALSE(ge_can_write_file_whole(folder)) << how;
      EXPECT_EQ(write_whole(in_pieces, folder, "x", replaced), EISDIR) << how;
      EXPECT_EQ(qls_test::read_file(folder + "/inside"), "kept") << how;
      for (const char* left : {"out.fifo.tmp", "out.d.tmp"})
        EXPECT_FALSE(qls_test::file_exists(dir.file(left))) << how;
    }
  }
}

// A write of the bytes a file already holds keeps that file (its inode) with
// the write's time, where keeping it leaves what a replacement would; in
// every other case the file is replaced, and the path always ends holding
// the new bytes as a regular file, with nothing left beside it.  Alike for
// a write whole and a write in pieces.
TEST(GeFileTest, WritingTheBytesAFileHoldsKeepsIt) {
  const mode_t old_mask = umask(022);
  struct Case {
    const char* what;
    const char* before;  // the file's bytes before the write
    const char* written;
    void (*prepare)(const std::string& path, const std::string& dir);
    bool kept;
  };
  const Case cases[] = {
      {"same bytes", "one\ntwo\n", "one\ntwo\n", nullptr, true},
      {"empty, written empty", "", "", nullptr, true},
      {"same size, last byte differs", "one\ntwo\n", "one\ntwo!", nullptr, false},
      {"first byte differs", "one\n", "One\n", nullptr, false},
      {"longer", "one\n", "one\ntwo\n", nullptr, false},
      {"shorter", "one\ntwo\n", "one\n", nullptr, false},
      {"other permissions", "one\n", "one\n", [](const std::string& p, const std::string&) { chmod(p.c_str(), 0600); },
       false},
      {"a second link", "one\n", "one\n",
       [](const std::string& p, const std::string& d) { ASSERT_EQ(link(p.c_str(), (d + "/other").c_str()), 0); },
       false},
  };
  // Longer than the compare's chunk, differing only in its last byte.
  const std::string big(200 * 1024 + 7, 'b');
  std::string big_changed = big;
  big_changed.back() = 'c';
  // Whether the replaced file is freed at once or let go apart, the path
  // ends the same.
  for (const bool in_pieces : {false, true})
  for (const ge_replaced_file replaced : {ge_replaced_file::freed, ge_replaced_file::let_go})
  for (const Case& c : cases) {
    SCOPED_TRACE(in_pieces ? "in pieces" : "whole");
    SCOPED_TRACE(replaced == ge_replaced_file::freed ? "freed" : "let go");
    qls_test::TempDir dir;
    const std::string path = dir.file("f");
    qls_test::write_file(path, c.before);
    if (c.prepare != nullptr) c.prepare(path, dir.path());
    const timespec past[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::string written = c.written;
    EXPECT_EQ(write_whole(in_pieces, path, written, replaced), 0) << c.what;
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(qls_test::read_file(path), written) << c.what;
    EXPECT_EQ(after.st_ino == before.st_ino, c.kept) << c.what;
    EXPECT_GT(after.st_mtim.tv_sec, 1000) << c.what << ": the time of the write";
    EXPECT_EQ(after.st_mode & 07777, 0644u) << c.what;
    EXPECT_FALSE(qls_test::file_exists(path + ".tmp")) << c.what;
  }
  for (const bool in_pieces : {false, true}) {
    SCOPED_TRACE(in_pieces ? "in pieces" : "whole");
    qls_test::TempDir dir;
    const std::string path = dir.file("big");
    const std::string* const texts[] = {&big, &big, &big_changed};
    for (const std::string* text : texts) {
      struct stat before {};
      const bool existed = stat(path.c_str(), &before) == 0;
      const bool same = existed && qls_test::read_file(path) == *text;
      ASSERT_EQ(write_whole(in_pieces, path, *text), 0);
      struct stat after {};
      ASSERT_EQ(stat(path.c_str(), &after), 0);
      EXPECT_EQ(qls_test::read_file(path), *text);
      if (existed) EXPECT_EQ(after.st_ino == before.st_ino, same);
    }
  }
  for (const bool in_pieces : {false, true}) {
    // A symbolic link to a file of the same bytes is replaced by the file,
    // as the rename does.
    qls_test::TempDir dir;
    qls_test::write_file(dir.file("target"), "one\n");
    ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(write_whole(in_pieces, dir.file("link"), "one\n"), 0);
    struct stat status {};
    ASSERT_EQ(lstat(dir.file("link").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(qls_test::read_file(dir.file("target")), "one\n");
  }
  umask(old_mask);
}

// A write in pieces that fails, or is never finished, leaves the old file
// as it was and nothing beside it: whether it fails copying the bytes that
// matched, or writing after them, or before anything matched.
TEST(GeFileTest, AWriteInPiecesThatFailsLeavesTheFile) {
  const std::string old_bytes(200 * 1024, 'o');
  std::string changed = old_bytes;
  changed[150 * 1024] = 'n';  // after two chunks of the compare
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
  rlimit kept{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
  const struct {
    const char* what;
    std::string text;
    rlim_t limit;
    bool finish;
    int error;
  } cases[] = {
      {"the copy of the matched bytes fails", changed, 100 * 1024, true, EFBIG},
      {"a write after the copy fails", changed, 180 * 1024, true, EFBIG},
      {"a longer file's write fails", old_bytes + "more", 200 * 1024, true, EFBIG},
      {"unfinished after it differed", changed, kept.rlim_cur, false, 0},
      {"unfinished while it matched", old_bytes, kept.rlim_cur, false, 0},
  };
  for (const auto& c : cases) {
    qls_test::TempDir dir;
    const std::string path = dir.file("f");
    qls_test::write_file(path, old_bytes);
    rlimit small = kept;
    small.rlim_cur = std::min(c.limit, kept.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = 0;
    {
      ge_whole_file_writer file(path, ge_replaced_file::let_go);
      const iovec piece{const_cast<char*>(c.text.data()), c.text.size()};
      file.write(&piece, 1);
      if (c.finish) error = file.finish();
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kept), 0);
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(qls_test::read_file(path), old_bytes) << c.what;
    EXPECT_FALSE(qls_test::file_exists(path + ".tmp")) << c.what;
  }
  sigaction(SIGXFSZ, &before, nullptr);
  // Without the limit, the changed bytes are written.
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("f"), old_bytes);
  EXPECT_EQ(write_in_pieces(dir.file("f"), changed, ge_replaced_file::freed, 4096), 0);
  EXPECT_EQ(qls_test::read_file(dir.file("f")), changed);
}

}  // namespace
