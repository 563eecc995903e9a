// Whole files read for the device readers: every byte of a regular file
// of any size; false for a directory (which threw out of the stream once)
// and for a file that does not exist.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_devio.h"
#include "support/qls_testutil.h"

namespace {

TEST(GeDevLoadFile, ReadsEveryByteOfARegularFileAndNothingElse) {
  qls_test::TempDir dir;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{100003}}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + k / 256);
    qls_test::write_bytes(dir.file("data.bin"), bytes);
    std::vector<std::uint8_t> read = {1, 2, 3};
    EXPECT_TRUE(ge_dev_load_file(dir.file("data.bin"), read)) << size;
    EXPECT_EQ(read, bytes) << size;
  }
  std::vector<std::uint8_t> read;
  EXPECT_FALSE(ge_dev_load_file(dir.file("missing.bin"), read));
  EXPECT_FALSE(ge_dev_load_file(dir.path(), read)) << "a directory opens as a stream but is no file";
  EXPECT_TRUE(read.empty());
}

}  // namespace
