// Text files read into documents and written back: byte for byte, lines
// across chunks, cut lines reported once, times, and saves that fail
// without touching the file.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "tedw/tests/ted_fixture.h"

namespace {

class File : public ted_test::Fixture {
 protected:
  // A file of `size` bytes of short lines (short_lines below) is read into
  // those lines and written back as it was, with a line feed added at its
  // end when it had none.
  void read_and_write_short_lines(std::size_t size);
};
using namespace std::string_literals;

std::string line_of(std::size_t n, char c) { return std::string(n, c); }
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(File, ReadThenWritten) {
  std::string ten_thousand;
  for (int i = 0; ten_thousand.size() < 9990; ++i) ten_thousand += "line " + std::to_string(i) + "\n";
  ten_thousand += std::string(9999 - ten_thousand.size(), 'z') + "\n";
  std::string across;  // its b line spans the boundary of the first 10000-byte chunk
  while (across.size() < 9900) across += line_of(99, 'a') + "\n";
  across += line_of(80, 'a') + "\n" + line_of(40, 'b') + "\n";
  const std::string long_ok = line_of(2028, 'L') + "\nnext\n";
  const struct {
    const char* what;
    std::string in, out;
    std::int32_t lines;
  } cases[] = {
      {"no final line feed", "abc", "abc\n", 1},
      {"an empty last line", "abc\n\n", "abc\n\n", 2},
      {"CR LF lines", "a\r\nb\r\n\r\n", "a\r\nb\r\n\r\n", 3},
      {"form feeds", "page 1\n\fpage 2\f\n", "page 1\n\fpage 2\f\n", 2},
      {"UTF-8 text", "\xC2\xA7\xC3\xA7\n", "\xC2\xA7\xC3\xA7\n", 1},
      {"10,000 bytes ending in LF", ten_thousand, ten_thousand, -1},
      {"a line across chunks", across, across, 101},
      {"a line of 2028 characters", long_ok, long_ok, 2},
      {"an empty file", "", "\n", 1},
      {"tabs and controls", "\ta\x01\x7f\xff\n", "\ta\x01\x7f\xff\n", 1},
  };
  for (const auto& c : cases) {
    const ted_doc_id doc = load(c.in);
    if (c.lines > 0) {
      EXPECT_EQ(ted_b_get_max_lines(doc), c.lines) << c.what;
    }
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    EXPECT_EQ(ted_test::check_store(doc), "") << c.what;
  }
  EXPECT_EQ(ten_thousand.size(), 10000u);
  EXPECT_TRUE(boxes().empty());
  EXPECT_STREQ(ted_b_get_line(load(across), 101), line_of(40, 'b').c_str());
}

// A file of CR LF lines is edited as lines without their CR (the caret's
// line end is before the line end, where typing belongs) and written with
// CR LF again; a file that mixes line ends keeps its CRs as characters.
TEST_F(File, CrLfLinesAreReadWithoutTheirCrAndWrittenWithIt) {
  std::string across;  // the CR of a line is the last byte of the first chunk
  while (across.size() < 9900) across += line_of(98, 'a') + "\r\n";
  const std::size_t b_length = 9999 - across.size();
  across += line_of(b_length, 'b') + "\r\nend\r\n";
  const struct {
    const char* what;
    std::string in, out;
    std::vector<std::string> lines;  // the first lines of the document
  } cases[] = {
      {"CR LF lines", "a\r\nb\r\n\r\n", "a\r\nb\r\n\r\n", {"a", "b", ""}},
      {"a CR inside a line", "a\rb\r\n", "a\rb\r\n", {"a\rb"}},
      {"no final line end", "a\r\nb", "a\r\nb\r\n", {"a", "b"}},
      // Written with its line feed, a last line that ends in a CR reads back
      // as a CR LF line: it is one already.
      {"a CR at the file's end", "a\r\nb\r", "a\r\nb\r\n", {"a", "b"}},
      {"one line ending in a CR", "ab\r", "ab\r\n", {"ab"}},
      {"a CR at the end of an LF file", "a\nb\r", "a\nb\r\n", {"a", "b\r"}},
      {"LF after CR LF lines", "a\r\nb\r\nc\nd\r\n", "a\r\nb\r\nc\nd\r\n", {"a\r", "b\r", "c", "d\r"}},
      {"CR LF after an LF line", "a\nb\r\n", "a\nb\r\n", {"a", "b\r"}},
      {"a CR LF across chunks", across, across, {line_of(98, 'a')}},
  };
  for (const auto& c : cases) {
    const ted_doc_id doc = load(c.in);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(std::string(ted_b_get_line(doc, static_cast<std::uint32_t>(i + 1))), c.lines[i]) << c.what << " " << i;
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    EXPECT_EQ(ted_test::check_store(doc), "") << c.what;
  }
  const ted_doc_id doc = load(across);
  const auto lines = static_cast<std::uint32_t>(ted_b_get_max_lines(doc));
  EXPECT_EQ(std::string(ted_b_get_line(doc, lines)), "end");
  EXPECT_EQ(std::string(ted_b_get_line(doc, lines - 1)), line_of(b_length, 'b'));
  // Text typed at a line's end stays before its line end.
  ted_point end{2, 2};
  const ted_doc_id crlf = load("a\r\nb\r\n");
  ASSERT_EQ(ted_b_insert_at_position(crlf, &end, 1, "Z", 0), 1);
  EXPECT_TRUE(ted_test::same_bytes(saved(), "a\r\nbZ\r\n"));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(File, EveryLineEndsAtItsOwnLineFeedWhateverItsLengthAndPlace) {
  // Lines of 0 to 80 bytes, each length once from every byte offset modulo
  // 8, over several chunks; their bytes lie near a line feed in value (9,
  // 11 beside a line feed, 0x8A, 0x8B, 0xFF), so that a search that flags
  // a near byte, or misses a line feed, splits a line elsewhere than the
  // file does.
  const char kNear[] = {'\t', '\v', '\x8a', '\x0b', '\xff', '\x09', '\x8b', 'J', '\x1a', '\x2a'};
  std::vector<std::string> lines;
  std::string text;
  for (int shift = 0; shift < 8; ++shift)
    for (std::size_t n = 0; n <= 80; ++n) {
      std::string line;
      for (std::size_t i = 0; i < n; ++i) line += kNear[(i * 7 + n + static_cast<std::size_t>(shift)) % 10];
      lines.push_back(line);
      text += line + "\n";
    }
  ASSERT_GT(text.size(), 20000u);
  const ted_doc_id doc = load(text);
  ASSERT_EQ(ted_b_get_max_lines(doc), static_cast<std::int32_t>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(std::string(ted_b_get_line(doc, static_cast<std::uint32_t>(i + 1))), lines[i]) << "line " << i + 1;
  EXPECT_TRUE(ted_test::same_bytes(saved(), text));
}

TEST_F(File, CutLinesAreReportedOnceWithTheirNumber) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"2029 characters", "first\n" + line_of(2029, 'x') + "\nnext\n",
       "first\n" + line_of(2027, 'x') + "\nnext\n"},
      {"2029 characters, short lines after them",
       "first\n" + line_of(2029, 'x') + "\n" + repeated("next\n", 40),
       "first\n" + line_of(2027, 'x') + "\n" + repeated("next\n", 40)},
      {"5000 characters", "first\n" + line_of(5000, 'y'), "first\n" + line_of(2027, 'y') + "\n"},
      {"a NUL", "first\nab\0cd\nnext\n"s, "first\nab\nnext\n"},
      {"a NUL first", "first\n\0cd\nnext"s, "first\n\nnext\n"},
      {"a NUL in a long line", "first\n" + line_of(3000, 'z') + std::string(1, '\0') + "q\nn\n",
       "first\n" + line_of(2027, 'z') + "\nn\n"},
  };
  for (const auto& c : cases) {
    load(c.in);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Line 2 is longer than 2028 characters or holds a NUL byte: it was cut"})
        << c.what;
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    EXPECT_EQ(ted_b_get_lines_cut(win_.doc), 1u) << c.what;
  }
  // The document counts the lines its read cut, for the save that would
  // lose their rest.
  const struct {
    const char* what;
    std::string in;
    std::uint32_t cut;
  } counted[] = {
      {"2028 characters", "first\n" + line_of(2028, 'x') + "\nnext\n", 0},
      {"two lines cut", line_of(2029, 'a') + "\nmid\nab\0cd\n"s, 2},
  };
  for (const auto& c : counted) {
    load(c.in);
    EXPECT_EQ(ted_b_get_lines_cut(win_.doc), c.cut) << c.what;
  }
}

TEST_F(File, TheDocumentKeepsTheFilesTime) {
  qls_test::write_file(path("t.tdf"), "x\n");
  utimbuf times{1234567890, 1234567890};
  ASSERT_EQ(utime(path("t.tdf").c_str(), &times), 0);
  ASSERT_EQ(ted_b_read_file(win_.doc, path("t.tdf").c_str()), 1);
  EXPECT_EQ(ted_b_get_time(win_.doc), 1234567890);
  EXPECT_STREQ(ted_b_get_filename(win_.doc), path("t.tdf").c_str());
  ASSERT_EQ(ted_b_write_file(win_.doc, path("t.tdf").c_str()), 1);
  struct stat st {};
  ASSERT_EQ(stat(path("t.tdf").c_str(), &st), 0);
  EXPECT_EQ(ted_b_get_time(win_.doc), st.st_mtime);
  EXPECT_NE(ted_b_get_time(win_.doc), 1234567890);
}

TEST_F(File, AMissingFileLeavesOneEmptyLine) {
  EXPECT_EQ(ted_b_read_file(win_.doc, path("missing.tdf").c_str()), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Can't open file '" + path("missing.tdf") + "'"});
  EXPECT_EQ(ted_test::doc_text(win_.doc), "\n");
  EXPECT_EQ(ted_test::check_store(win_.doc), "");
  const std::string long_path = "/" + std::string(1030, 'p');
  EXPECT_EQ(ted_b_read_file(win_.doc, long_path.c_str()), 0);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ted_b_write_file(win_.doc, long_path.c_str()), 0) << "a path over 1024 characters is refused";
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(File, AFailedSaveLeavesTheFileAndItsMode) {
  const std::string old_text = "old\r\ntext\n";
  for (int fault : {TED_IO_FAULT_WRITE, TED_IO_FAULT_CLOSE}) {
    const ted_doc_id doc = load("new text\n");
    qls_test::write_file(path("keep.tdf"), old_text);
    ASSERT_EQ(chmod(path("keep.tdf").c_str(), 0640), 0);
    ted_b_set_modified_flag(doc, 1);
    ted_u_io_set_fault(fault);
    EXPECT_EQ(ted_b_write_file(doc, path("keep.tdf").c_str()), 0) << fault;
    ted_u_io_set_fault(TED_IO_FAULT_NONE);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Can't write file '" + path("keep.tdf") + "'"}) << fault;
    EXPECT_EQ(qls_test::read_file(path("keep.tdf")), old_text) << fault;
    struct stat st {};
    ASSERT_EQ(stat(path("keep.tdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << fault;
    EXPECT_EQ(ted_b_get_modified_flag(doc), 1) << fault;
    EXPECT_EQ(std::string(ted_u_io_get_file_name(win_.io, 0)), path("in.tdf")) << "slot 0 keeps its name";
    // Nothing is left behind in the directory.
    std::string listing;
    qls_test::run_command("ls -A " + dir_.path(), &listing);
    EXPECT_EQ(listing.find(".keep.tdf"), std::string::npos) << listing;
    // A save that works keeps the mode too.
    EXPECT_EQ(ted_b_write_file(doc, path("keep.tdf").c_str()), 1);
    EXPECT_EQ(qls_test::read_file(path("keep.tdf")), "new text\n");
    ASSERT_EQ(stat(path("keep.tdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

TEST_F(File, SavingThroughASymbolicLinkWritesItsTarget) {
  ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
  qls_test::write_file(path("real/top.tdf"), "old\n");
  ASSERT_EQ(symlink("real/top.tdf", path("link.tdf").c_str()), 0);
  const ted_doc_id doc = load("linked\n", "src.tdf");
  ASSERT_EQ(ted_b_write_file(doc, path("link.tdf").c_str()), 1);
  struct stat st {};
  ASSERT_EQ(lstat(path("link.tdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(qls_test::read_file(path("real/top.tdf")), "linked\n");
  // A link to a file not there yet makes it.
  ASSERT_EQ(symlink("real/new.tdf", path("dangling.tdf").c_str()), 0);
  ASSERT_EQ(ted_b_write_file(doc, path("dangling.tdf").c_str()), 1);
  EXPECT_EQ(qls_test::read_file(path("real/new.tdf")), "linked\n");
}

TEST_F(File, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
  qls_test::write_file(path("ro.tdf"), "read only\n");
  ASSERT_EQ(chmod(path("ro.tdf").c_str(), 0444), 0);
  EXPECT_EQ(ted_b_write_file(win_.doc, path("ro.tdf").c_str()), 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Can't write file '" + path("ro.tdf") + "'"});
  EXPECT_EQ(qls_test::read_file(path("ro.tdf")), "read only\n");
}

}  // namespace

namespace {

// Short lines of 0 to 9 bytes near a line feed in value, split at random,
// as a reference list and as file bytes; `size` bytes in all, the last line
// without its line feed when the size falls inside it.
struct short_text {
  std::vector<std::string> lines;
  std::string bytes;
};
short_text short_lines(std::size_t size, unsigned seed) {
  const char kNear[] = {'\t', '\v', '\x8a', '\x0b', '\xff', 'J', '\x1a', '\x2a'};
  short_text t;
  unsigned r = seed * 2654435761u + 1;
  while (t.bytes.size() < size) {
    r = r * 1103515245u + 12345u;
    std::string line;
    for (unsigned n = (r >> 16) % 10; n > 0 && t.bytes.size() + line.size() < size; --n)
      line += kNear[(r >> (n + 3)) % 8];
    t.bytes += line;
    t.lines.push_back(line);
    if (t.bytes.size() < size) t.bytes += '\n';
  }
  return t;
}

void File::read_and_write_short_lines(std::size_t size) {
  const short_text t = short_lines(size, static_cast<unsigned>(size));
  const ted_doc_id doc = load(t.bytes);
  ASSERT_EQ(ted_b_get_max_lines(doc), static_cast<std::int32_t>(t.lines.size())) << size << " bytes";
  for (std::size_t i = 0; i < t.lines.size(); ++i)
    ASSERT_EQ(std::string(ted_b_get_line(doc, static_cast<std::uint32_t>(i + 1))), t.lines[i])
        << size << " bytes, line " << i + 1;
  const std::string want = t.bytes.back() == '\n' ? t.bytes : t.bytes + "\n";
  ASSERT_TRUE(ted_test::same_bytes(saved(), want)) << size << " bytes";
}

}  // namespace

TEST_F(File, ShortLinesEndWhereTheFileEndsThemAtEveryWindowAndChunkEdge) {
  // Files of 1 to 200 bytes end in every place of the first 64-byte
  // windows; files around one and two 10,000-byte chunks end in the
  // chunk's last partial window and just past it; one of 70,000 bytes is
  // written in two batches.
  std::vector<std::size_t> sizes;
  for (std::size_t n = 1; n <= 200; ++n) sizes.push_back(n);
  for (std::size_t n = 9930; n <= 10070; ++n) sizes.push_back(n);
  for (std::size_t n = 19980; n <= 20020; ++n) sizes.push_back(n);
  sizes.push_back(70000);
  for (const std::size_t size : sizes) ASSERT_NO_FATAL_FAILURE(read_and_write_short_lines(size));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(File, ALineShortenedInItsRecordIsWrittenToItsEnd) {
  // Lines of 43 characters (their records' whole room) cut to 0 to 42 by
  // deleting their characters from column n on (the selection's end
  // character included): the bytes after each line's end still hold its
  // old text, and the line written ends at its own end, whatever length it
  // has in the first 16 bytes and after them.
  // The same with lines of 80 and of 107 characters (the next class's
  // whole room) cut after them: a document with lines past the smallest
  // class is written by steps over the first 96 bytes of each record, and
  // an old NUL (at 80) lies among those bytes past a shorter line's end.
  std::string in, script, want;
  int number = 0;
  for (const int full : {43, 80, 107}) {
    for (int n = 1; n <= full; ++n) {
      ++number;
      std::string line;
      for (int i = 0; i < full; ++i) line += static_cast<char>('A' + (n + i) % 26);
      in += line + "\n";
      script += "select " + std::to_string(n) + " " + std::to_string(number) + " " + std::to_string(full) +
                " " + std::to_string(number) + "\ndelete\n";
      want += line.substr(0, static_cast<std::size_t>(n - 1)) + "\n";
    }
    if (full == 43) {
      // The first part again on its own, a document of the smallest class only.
      const ted_doc_id doc = load(in);
      ted_test::Script edits(doc);
      std::string error;
      ASSERT_TRUE(edits.run_all(script, &error)) << error;
      EXPECT_TRUE(ted_test::same_bytes(saved(), want));
    }
  }
  const ted_doc_id doc = load(in);
  ted_test::Script edits(doc);
  std::string error;
  ASSERT_TRUE(edits.run_all(script, &error)) << error;
  EXPECT_TRUE(ted_test::same_bytes(saved(), want));
  EXPECT_EQ(ted_test::check_store(doc), "");
}

TEST_F(File, LinesFillingTheirRecordsAreWrittenWhole) {
  // Lines whose ends fall on the last 16 bytes of their record's room, in
  // each of the six classes (room: the class size less the 20-byte head,
  // the NUL included), and the longest line a record holds: writing takes
  // 16 bytes a step only while a step stays inside the record, and the
  // rest up to the NUL in one pass.  The records come from blocks used
  // before, so a step that strayed would carry another line's bytes.
  std::string text;
  for (int round = 0; round < 2; ++round) {
    for (int room : {44, 108, 236, 492, 1004, 2028})
      for (int n = room - 18; n <= room && n <= 2028; ++n) {
        std::string line;
        for (int i = 0; i < n; ++i) line += static_cast<char>('a' + (i * 5 + n) % 26);
        text += line + "\n";
      }
  }
  load(text);
  EXPECT_TRUE(ted_test::same_bytes(saved(), text));
  // A second window's document: its records take the memory the first
  // one's left.
  const ted_doc_id doc = load(text);
  EXPECT_TRUE(ted_test::same_bytes(saved(), text));
  EXPECT_EQ(ted_test::check_store(doc), "");
  EXPECT_EQ(boxes(), std::vector<std::string>{});
}

TEST_F(File, LinesAcrossTheFileServicesBlocksAreReadAndWrittenWhole) {
  // Lines are taken where the file service reads them, 256 KB at a time,
  // stored in runs of up to 256, and gathered straight into its 256 KB
  // write block, whose overflow starts the next block.  Files whose line
  // ends fall on and around those edges, and CR LF files where the first
  // LF line comes after more than one run: the lines before it must get
  // their CR back, stored or not.
  constexpr std::size_t kBlock = 256 * 1024;
  std::string crlf_then_lf;
  for (int i = 0; i < 600; ++i) crlf_then_lf += "line " + std::to_string(i) + "\r\n";
  crlf_then_lf += "lf\nlast\r\n";
  std::string cr_on_the_edge;  // a CR as the last byte of the first block
  while (cr_on_the_edge.size() < kBlock - 200) cr_on_the_edge += line_of(98, 'c') + "\r\n";
  cr_on_the_edge += line_of(kBlock - 1 - cr_on_the_edge.size(), 'd') + "\r\nend\r\n";
  const struct {
    const char* what;
    std::string in, out;
    std::vector<std::pair<std::uint32_t, std::string>> lines;  // line number and text
  } cases[] = {
      {"CR LF lines, then an LF line after 600",
       crlf_then_lf,
       crlf_then_lf,
       {{1, "line 0\r"}, {300, "line 299\r"}, {600, "line 599\r"}, {601, "lf"}, {602, "last\r"}}},
      {"a CR LF across the read block's edge",
       cr_on_the_edge,
       cr_on_the_edge,
       {{1, line_of(98, 'c')},
        {1 + static_cast<std::uint32_t>((kBlock - 200 + 99) / 100),
         line_of(kBlock - 1 - ((kBlock - 200 + 99) / 100) * 100, 'd')}}},
  };
  for (const auto& c : cases) {
    const ted_doc_id doc = load(c.in);
    for (const auto& [n, text] : c.lines)
      EXPECT_EQ(std::string(ted_b_get_line(doc, n)), text) << c.what << " " << n;
    EXPECT_TRUE(ted_test::same_bytes(saved(), c.out)) << c.what;
    EXPECT_EQ(ted_test::check_store(doc), "") << c.what;
  }
  for (const std::size_t size :
       {kBlock - 3, kBlock, kBlock + 1, kBlock + 4, 2 * kBlock - 2, 2 * kBlock + 3, 2 * kBlock + 2101})
    ASSERT_NO_FATAL_FAILURE(read_and_write_short_lines(size));
  EXPECT_TRUE(boxes().empty());
}
