// The file service: requests against the 5000-byte transfer buffer, writes
// that reach the file only whole, misused slots, and file times.
#include <utime.h>

#include "tedw/tests/ted_fixture.h"

namespace {

using Io = ted_test::Fixture;

// The letters repeat every 23 bytes, which does not divide the 5000-byte buffer: byte 0 is 'a' but
// byte 5000 is 'j' (5000 % 23 is 9). Buffers that were swapped or delivered twice would therefore
// show in the comparison.
std::string bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

TEST_F(Io, RequestsOf10000BytesReadFilesInTheirPieces) {
  const struct {
    std::size_t file;
    std::vector<std::pair<std::uint32_t, int>> reads;  // bytes delivered, end of file
  } cases[] = {
      {0, {{0, 1}}},
      {5000, {{5000, 1}}},
      {10000, {{10000, 0}, {0, 1}}},
      {12000, {{10000, 0}, {2000, 1}}},
  };
  // End of file is reported by a read that delivers less than was asked for. A file of exactly
  // 10000 bytes fills the first request without the mark, and a second read returns 0 bytes with
  // it.
  for (const auto& c : cases) {
    const std::string content = bytes(c.file);
    qls_test::write_file(path("f"), content);
    ted_u_io_set_file_name(win_.io, 0, path("f").c_str());
    ASSERT_EQ(ted_u_io_open_file(win_.io, 0, 1), 1);
    std::string got;
    for (const auto& [delivered, eof] : c.reads) {
      std::vector<char> buffer(10000);
      // The count goes in as the bytes wanted and comes back as the bytes delivered, so it is set
      // afresh for each read. The -1 below is neither valid answer and would expose a flag left
      // unset.
      std::uint32_t count = 10000;
      int end_of_file = -1;
      ASSERT_EQ(ted_u_io_read_file(win_.io, 0, buffer.data(), &count, &end_of_file), 1);
      EXPECT_EQ(count, delivered) << c.file;
      EXPECT_EQ(end_of_file, eof) << c.file;
      got.append(buffer.data(), count);
    }
    EXPECT_EQ(got, content);
    ted_u_io_close_file(win_.io, 0);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Io, WrittenBytesReachTheFileWhenTheWriteEnds) {
  const std::string content = bytes(12000);
  qls_test::write_file(path("w"), "old");
  ted_u_io_set_file_name(win_.io, 0, path("w").c_str());
  ASSERT_EQ(ted_u_io_open_file(win_.io, 0, 2), 1);
  ASSERT_EQ(ted_u_io_write_file(win_.io, 0, content.data(), 12000), 1);
  EXPECT_EQ(ted_u_io_get_stream_bytes(), 10000u) << "two full buffers written, 2000 bytes waiting";
  EXPECT_EQ(qls_test::read_file(path("w")), "old") << "the file itself stays until the write is complete";
  ASSERT_EQ(ted_u_io_write_file_end(win_.io, 0), 1);
  EXPECT_EQ(ted_u_io_get_stream_bytes(), 12000u);
  // The content is compared only after both the write's end and the close, so callers should make
  // both calls in this order before they rely on the file.
  ASSERT_EQ(ted_u_io_close_file(win_.io, 0), 1);
  EXPECT_EQ(qls_test::read_file(path("w")), content);
  // Exactly the buffer's free room goes out at once.
  ASSERT_EQ(ted_u_io_open_file(win_.io, 0, 2), 1);
  ASSERT_EQ(ted_u_io_write_file(win_.io, 0, content.data(), 5000), 1);
  // The count starts again with the new opening: 5000, not 17000. The full buffer went out without
  // waiting for the write's end.
  EXPECT_EQ(ted_u_io_get_stream_bytes(), 5000u);
  ted_u_io_write_file_end(win_.io, 0);
  ted_u_io_close_file(win_.io, 0);
  // The shorter write replaces the whole file, with no tail left from the earlier 12000 bytes.
  EXPECT_EQ(qls_test::read_file(path("w")), content.substr(0, 5000));
}

TEST_F(Io, AMisusedSlotIsAnInternalErrorAndFails) {
  char buffer[16];
  std::uint32_t count = 16;
  int eof = 0;
  // The calls run while this table is being built, in the order of its rows, so box i below
  // belongs to row i. They need slots 0 and 1 to be still unopened at this point.
  const struct {
    const char* what;
    int result;
  } cases[] = {
      {"read closed", ted_u_io_read_file(win_.io, 0, buffer, &count, &eof)},
      {"write closed", ted_u_io_write_file(win_.io, 1, "x", 1)},
      {"write end closed", ted_u_io_write_file_end(win_.io, 0)},
      {"open slot 2", ted_u_io_open_file(win_.io, 2, 1)},
      {"open mode 3", ted_u_io_open_file(win_.io, 0, 3)},
  };
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(cases[i].result, 0) << cases[i].what;
    EXPECT_NE(shown[i].find("a file slot was used closed, opened twice or opened in an unknown mode"), std::string::npos)
        << cases[i].what << ": " << shown[i];
  }
  // Mode 0 fails like mode 3 above but shows no box.
  EXPECT_EQ(ted_u_io_open_file(win_.io, 0, 0), 0) << "mode 0 opens nothing";
  EXPECT_TRUE(boxes().empty());
  qls_test::write_file(path("r"), "r");
  ted_u_io_set_file_name(win_.io, 0, path("r").c_str());
  ASSERT_EQ(ted_u_io_open_file(win_.io, 0, 1), 1);
  EXPECT_EQ(ted_u_io_open_file(win_.io, 0, 1), 0) << "opened twice";
  EXPECT_EQ(boxes().size(), 1u);
  ted_u_io_close_file(win_.io, 0);
}

TEST_F(Io, OpenFailuresNameTheFile) {
  ted_u_io_set_file_name(win_.io, 0, path("missing").c_str());
  EXPECT_EQ(ted_u_io_open_file(win_.io, 0, 1), 0);
  ted_u_io_set_file_name(win_.io, 1, path("no/such/dir/f").c_str());
  EXPECT_EQ(ted_u_io_open_file(win_.io, 1, 2), 0);
  // The mode decides the wording: slot 0 was opened for reading, slot 1 for writing.
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Can't open file '" + path("missing") + "'",
                                               "Can't write file '" + path("no/such/dir/f") + "'"}));
  // A refused name leaves the slot's earlier name in place, as the next check shows.
  EXPECT_EQ(ted_u_io_set_file_name(win_.io, 0, std::string(1025, 'x').c_str()), 0) << "refused, not cut";
  EXPECT_EQ(std::string(ted_u_io_get_file_name(win_.io, 0)), path("missing"));
}

TEST_F(Io, FileTimesAreSeconds) {
  qls_test::write_file(path("t"), "t");
  utimbuf times{1000000000, 1000000000};
  ASSERT_EQ(utime(path("t").c_str(), &times), 0);
  std::int64_t t = -1;
  EXPECT_EQ(ted_u_io_get_file_time(path("t").c_str(), &t), 1);
  EXPECT_EQ(t, 1000000000);
  EXPECT_EQ(ted_u_io_get_file_time(path("none").c_str(), &t), 0);
  // A failed lookup sets the time to 0 and does not leave the 1000000000 from the call before.
  EXPECT_EQ(t, 0);
  EXPECT_EQ(ted_u_io_is_file_later(path("t").c_str(), 999999999), 1);
  EXPECT_EQ(ted_u_io_is_file_later(path("t").c_str(), 1000000000), 0) << "the same time is not later";
  // An empty name or a missing file is not later even than time 0.
  EXPECT_EQ(ted_u_io_is_file_later("", 0), 0);
  EXPECT_EQ(ted_u_io_is_file_later(path("none").c_str(), 0), 0);
  EXPECT_EQ(ted_u_io_file_exist(path("t").c_str()), 1);
  EXPECT_EQ(ted_u_io_file_exist(path("none").c_str()), 0);
}

}  // namespace
