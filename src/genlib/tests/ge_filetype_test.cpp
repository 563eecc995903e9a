// File-type table and the program file header: every type written and read
// back in its byte order, and the reader's result codes.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "support/qls_testutil.h"

namespace {

TEST(GeFileTypeTest, TableLookups) {
  EXPECT_EQ(ge_get_file_ext(0), nullptr);
  EXPECT_EQ(ge_get_file_ext(103), nullptr);
  EXPECT_EQ(ge_get_file_ext(-1), nullptr);
  EXPECT_STREQ(ge_get_file_ext(102), "rbf");
  EXPECT_STREQ(ge_get_file_ext(69), "v");
  EXPECT_STREQ(ge_get_file_ext(GE_FT_RPT), "rpt");

  struct { const char* ext; int type; } types[] = {
      {".gdf", 9}, {"gdf", 9}, {"GDF", 0}, {"*", 92}, {"", 0}, {"..gdf", 0}, {"xyz", 0}, {"v", 69}, {nullptr, 0},
  };
  for (const auto& c : types) EXPECT_EQ(ge_get_file_type(c.ext), c.type) << (c.ext ? c.ext : "(null)");

  const char* sources[] = {"", "odf", "gdf", "tdf", "nif", "file", "edf", "wdf", "smf", "xnf", "sch", "vhd", "acf", ""};
  for (int i = 0; i <= 13; ++i) EXPECT_STREQ(ge_net_src_str(i), sources[i]) << i;
  EXPECT_STREQ(ge_net_src_str(-3), "");

  // Every row's extension names its own index.
  for (int type = 1; type <= GE_MAX_FILE_TYPE; ++type) EXPECT_EQ(ge_get_file_type(ge_get_file_ext(type)), type);
}

// The 8 bytes a header of the type must have.
std::vector<std::uint8_t> expected_header(int type) {
  std::vector<std::uint8_t> bytes(8, 0);
  const char* ext = ge_get_file_ext(type);
  for (size_t i = 0; i < std::strlen(ext); ++i) bytes[i] = static_cast<std::uint8_t>(std::toupper(ext[i]));
  const unsigned v = ge_file_data[type].written;
  const bool little = type == 2 || type == 3 || type == 9 || type == 14 || type == 18 || type == 23 ||
                      type == 52 || type == 54 || type == 61 || type == 66;
  bytes[6] = static_cast<std::uint8_t>(little ? v & 0xFF : v >> 8);
  bytes[7] = static_cast<std::uint8_t>(little ? v >> 8 : v & 0xFF);
  return bytes;
}

TEST(GeFileTypeTest, EveryTypeWrittenAndReadBack) {
  qls_test::TempDir dir;
  for (int type = 1; type <= GE_MAX_FILE_TYPE; ++type) {
    const std::string fd_path = dir.file("fd.bin"), stream_path = dir.file("stream.bin");
    const int fd = open(fd_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(ge_write_header(fd, type), 0);
    std::FILE* stream = std::fopen(stream_path.c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ge_fwrite_header(stream, type), 0);
    // The stream form flushed: the bytes are in the file already.
    EXPECT_EQ(qls_test::read_bytes(stream_path), expected_header(type)) << type;
    EXPECT_EQ(qls_test::read_bytes(fd_path), expected_header(type)) << type;

    int version = -1;
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(ge_read_header(fd, type), 0);
    lseek(fd, 0, SEEK_SET);
    EXPECT_EQ(ge_read_header_and_version(fd, type, &version), 0);
    EXPECT_EQ(version, ge_file_data[type].written);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 8);
    std::rewind(stream);
    EXPECT_EQ(ge_fread_header(stream, type), 0);
    std::rewind(stream);
    version = -1;
    EXPECT_EQ(ge_fread_header_and_version(stream, type, &version), 0);
    EXPECT_EQ(version, ge_file_data[type].written);
    EXPECT_EQ(std::ftell(stream), 8);
    close(fd);
    std::fclose(stream);
  }
}

TEST(GeFileTypeTest, KnownHeaderBytes) {
  qls_test::TempDir dir;
  const std::string path = dir.file("h.bin");
  struct { int type; std::vector<std::uint8_t> bytes; } cases[] = {
      {9, {'G', 'D', 'F', 0, 0, 0, 0x06, 0x00}},
      {2, {'C', 'N', 'F', 0, 0, 0, 0x3D, 0x00}},
      {69, {'V', 0, 0, 0, 0, 0, 0x00, 0x00}},
      {23, {'S', 'C', 'F', 0, 0, 0, 0x04, 0x00}},
  };
  for (const auto& c : cases) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    ge_fwrite_header(stream, c.type);
    std::fclose(stream);
    EXPECT_EQ(qls_test::read_bytes(path), c.bytes) << c.type;
  }
}

// Reads the bytes as the type with all four readers; they must agree.
struct ReadOutcome {
  int result;
  int version;   // -1: left untouched
  long offset;   // position afterwards
};

ReadOutcome read_as(const std::string& path, const std::vector<std::uint8_t>& bytes, int type) {
  qls_test::write_bytes(path, bytes);
  ReadOutcome out{};
  int version = -1;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  out.result = ge_fread_header_and_version(stream, type, &version);
  out.version = version;
  out.offset = std::ftell(stream);
  std::rewind(stream);
  EXPECT_EQ(ge_fread_header(stream, type), out.result);
  std::fclose(stream);

  const int fd = open(path.c_str(), O_RDONLY);
  int fd_version = -1;
  EXPECT_EQ(ge_read_header_and_version(fd, type, &fd_version), out.result);
  EXPECT_EQ(fd_version, out.version);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), out.offset);
  lseek(fd, 0, SEEK_SET);
  EXPECT_EQ(ge_read_header(fd, type), out.result);
  close(fd);

  // The same bytes already in memory give the same answer.
  int bytes_version = -1;
  EXPECT_EQ(ge_check_header_bytes(bytes.data(), bytes.size(), type, &bytes_version), out.result);
  EXPECT_EQ(bytes_version, out.version);
  return out;
}

TEST(GeFileTypeTest, ReaderResults) {
  qls_test::TempDir dir;
  const std::string path = dir.file("r.bin");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int type;
    ReadOutcome expected;
  } cases[] = {
      {"symbol v6", {'S', 'Y', 'M', 0, 0, 0, 6, 0, 'x'}, 54, {0, 6, 8}},
      {"symbol v1 too old", {'S', 'Y', 'M', 0, 0, 0, 1, 0}, 54, {3, 1, 8}},
      {"symbol v7 too new", {'S', 'Y', 'M', 0, 0, 0, 7, 0}, 54, {3, 7, 8}},
      {"lower case accepted", {'g', 'd', 'f', 0, 0, 0, 0, 0}, 9, {0, 0, 8}},
      {"bytes after the NUL ignored", {'G', 'D', 'F', 0, 'z', 'z', 2, 0}, 9, {0, 2, 8}},
      {"another type rewinds", {'G', 'D', 'F', 0, 0, 0, 6, 0}, 54, {2, -1, 0}},
      {"four letters never match", {'G', 'D', 'F', 'X', 0, 0, 6, 0}, 9, {2, -1, 0}},
      {"no NUL never matches", {'G', 'D', 'F', 'G', 'D', 'F', 6, 0}, 9, {2, -1, 0}},
      {"cnf as the compiler database writes it", {'C', 'N', 'F', 0, 0, 0, 0x3D, 0x00}, 2, {0, 61, 8}},
      {"cnf in the wrong byte order", {'C', 'N', 'F', 0, 0, 0, 0x00, 0x3D}, 2, {3, 0x3D00, 8}},
      {"snf stays little-endian", {'S', 'N', 'F', 0, 0, 0, 0x00, 0x01}, 18, {3, 0x100, 8}},
      {"short extension", {'G', 'D', 'F'}, 9, {1, -1, 3}},
      {"short version", {'G', 'D', 'F', 0, 0, 0, 6}, 9, {1, -1, 7}},
      {"empty file", {}, 9, {1, -1, 0}},
      {"type 0 reads nothing", {'G', 'D', 'F', 0, 0, 0, 6, 0}, 0, {0, -1, 0}},
      {"type 103 reads nothing", {'G', 'D', 'F', 0, 0, 0, 6, 0}, 103, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    const ReadOutcome got = read_as(path, c.bytes, c.type);
    EXPECT_EQ(got.result, c.expected.result) << c.what;
    EXPECT_EQ(got.version, c.expected.version) << c.what;
    EXPECT_EQ(got.offset, c.expected.offset) << c.what;
  }
}

TEST(GeFileTypeTest, WriteFailuresAndInvalidTypes) {
  qls_test::TempDir dir;
  const std::string path = dir.file("w.bin");
  qls_test::write_file(path, "");
  const int fd = open(path.c_str(), O_RDONLY);
  EXPECT_EQ(ge_write_header(fd, 9), 1);
  EXPECT_EQ(ge_write_header(fd, 0), 0);  // nothing to write
  close(fd);
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(ge_fwrite_header(stream, 9), 1);
  std::fclose(stream);

  std::FILE* out = std::fopen(path.c_str(), "wb");
  EXPECT_EQ(ge_fwrite_header(out, 103), 0);
  std::fclose(out);
  EXPECT_EQ(qls_test::file_exists(path), true);
  EXPECT_TRUE(qls_test::read_bytes(path).empty());
}

}  // namespace
