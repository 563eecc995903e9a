// Buffered drawing-file io: channels and their headers, the shared buffer,
// the clipboard block, labels and the OrCAD signatures.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "ged_test_support.h"
#include "genlib/ge_filetype.h"
#include "mw/mw_clip.h"

namespace {

using ged_test::Utilities;

// Fixture for the channel tests. It keeps one catch point registered for the whole test, so a
// failing io call made through run() comes back as a status instead of leaving the test body.
class Io : public Utilities {
 protected:
  // The order matters: the base set-up and make() come first because the catch point is registered
  // with err_, and a failure can only return to point_ once that is done.
  void SetUp() override {
    Utilities::SetUp();
    make();
    ged_u_err_set_catch_buf(err_, point_);
  }
  // Gives 0 when the body ran to its end and the failure status otherwise. Statements of the body
  // after the failing call do not run, so a close written there is skipped too.
  ged_status run(const std::function<void()>& body) { return ged_run_caught(point_, body); }
  // Writes a native file with a header of the type and version, then bytes.
  void native(const std::string& path, const char* ext, int version, const std::string& rest = "") {
    // The header is 8 bytes: the type padded with zeros to 6, then the version with its low byte
    // first. SYM with version 6 becomes S, Y, M, 0, 0, 0, 6, 0. The offsets 8 + n in the tests
    // below come from this.
    std::string data(ext);
    data.resize(6, '\0');
    data += static_cast<char>(version & 0xFF);
    data += static_cast<char>(version >> 8);
    qls_test::write_file(path, data + rest);
  }
  ged_catch_point point_;
};

TEST_F(Io, ChannelsSettleTheirExtensionAndHeader) {
  native(dir_.file("x.sym"), "SYM", 6, "A");
  // The name is given without an extension. Opening finds x.sym and stores the full name back in
  // the channel, which is what the name check below reads.
  ged_u_io_set_file_name(io_, GED_IO_SYMBOL, dir_.file("x").c_str());
  std::intptr_t version = 0;
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_SYMBOL, GED_IO_READ, &version); }), 0);
  EXPECT_EQ(std::string(ged_u_io_get_file_name(io_, GED_IO_SYMBOL)), dir_.file("x.sym"));
  EXPECT_EQ(version, 6);
  // The open has consumed the header, so the next label is the first byte after it. Looking at a
  // label does not need a read first.
  EXPECT_EQ(ged_u_io_get_label(GED_IO_SYMBOL), 'A');
  ged_u_io_close_file(io_, GED_IO_SYMBOL);
  // A "gdf" name on the symbol channel is read as a graphic design file and
  // written as a symbol file.
  native(dir_.file("old.gdf"), "GDF", 1);
  ged_u_io_set_file_name(io_, GED_IO_SYMBOL, dir_.file("old.gdf").c_str());
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_SYMBOL, GED_IO_READ, &version); }), 0);
  EXPECT_EQ(version, 1);
  ged_u_io_close_file(io_, GED_IO_SYMBOL);
  // The channel name is still old.gdf at this point. Opening for writing moves the output to
  // old.sym, so the older file is not the one written.
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_SYMBOL, GED_IO_WRITE, &version); }), 0);
  ged_u_io_close_file(io_, GED_IO_SYMBOL);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("old.sym")));
}

// A read channel's file size is the whole file's, header included; a closed
// channel and the clipboard give 0.
TEST_F(Io, AnOpenChannelGivesItsFilesSize) {
  // The sizes cover a file that is only a header, one byte more, a file just over 512 bytes with
  // its header (519), and one far larger than the buffer. The expected size is 8 + rest each time.
  for (const std::size_t rest : {std::size_t{0}, std::size_t{1}, std::size_t{511}, std::size_t{70000}}) {
    native(dir_.file("s.gdf"), "GDF", 6, std::string(rest, 'x'));
    ged_u_io_set_file_name(io_, GED_IO_DRAWING, dir_.file("s.gdf").c_str());
    EXPECT_EQ(ged_u_io_file_size(io_, GED_IO_DRAWING), 0u) << "closed";
    std::intptr_t version = 0;
    ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_READ, &version); }), 0);
    EXPECT_EQ(ged_u_io_file_size(io_, GED_IO_DRAWING), 8 + rest);
    ged_u_io_close_file(io_, GED_IO_DRAWING);
    EXPECT_EQ(ged_u_io_file_size(io_, GED_IO_DRAWING), 0u) << "closed again";
  }
  EXPECT_EQ(ged_u_io_file_size(io_, GED_IO_CLIPBOARD), 0u);
}

TEST_F(Io, VersionsOutsideTheAcceptedRangeAreRefused) {
  // Drawings are accepted at 0 and refused at 7; symbol files are accepted at 2 and refused at 1.
  // The limit follows the type in the header, since the test above reads a GDF header of version 1
  // through the symbol channel. The last row is refused for its type: a SYM header on the drawing
  // channel.
  const struct {
    const char* file;
    const char* ext;
    int version;
    ged_io_channel channel;
    ged_status status;
  } cases[] = {{"a.gdf", "GDF", 7, GED_IO_DRAWING, GED_ST_FILE_CONTENT}, {"b.sym", "SYM", 1, GED_IO_SYMBOL, GED_ST_FILE_CONTENT},
               {"c.sym", "SYM", 2, GED_IO_SYMBOL, 0},                   {"d.gdf", "GDF", 0, GED_IO_DRAWING, 0},
               {"e.gdf", "SYM", 6, GED_IO_DRAWING, GED_ST_FILE_CONTENT}};
  for (const auto& c : cases) {
    native(dir_.file(c.file), c.ext, c.version);
    ged_u_io_set_file_name(io_, c.channel, dir_.file(c.file).c_str());
    std::intptr_t version = 0;
    EXPECT_EQ(run([&] { ged_u_io_open_file(io_, c.channel, GED_IO_READ, &version); }), c.status) << c.file;
    // A row may leave its channel open or closed, depending on whether the open succeeded. Closing
    // only an open one lets the next row reuse the channel, as a closed channel must not be used
    // like an open one.
    if (ged_u_io_get_mode(io_, c.channel) != GED_IO_CLOSED) ged_u_io_close_file(io_, c.channel);
  }
}

TEST_F(Io, OrcadSignaturesAreRecognised) {
  // The text is 14 characters plus carriage return, line feed and 0x1A, hence the length of 17. A
  // zero byte follows as the 18th and is part of the schematic signature: the s17 row has Z there
  // and is refused.
  std::string schematic16("Schematic FILE\r\n\x1a", 17);
  schematic16 += '\0';
  // The signature text starts after 8 leading bytes. They are filled with x here and the file is
  // still accepted, so reading does not depend on their values.
  std::string schematic32 = std::string(8, 'x') + "OrCAD 32bit Schematic   ";
  // Here the 18th byte is not checked: the l16 row puts Z after these 17 bytes and is still
  // accepted as version -2.
  std::string library16("LIBRARY OBJECT\r\n\x1a", 17);
  const struct {
    const char* name;
    std::string data;
    ged_io_channel channel;
    ged_status status;
    int version;
  } cases[] = {{"s16.SCH", schematic16 + "rest", GED_IO_DRAWING, 0, -2},
               {"s32.sch", schematic32 + "rest", GED_IO_DRAWING, 0, -1},
               {"s17.sch", schematic16.substr(0, 17) + "Z" + std::string(20, ' '), GED_IO_DRAWING, GED_ST_FILE_CONTENT, 0},
               {"l16.lib", library16 + "Z" + "rest", GED_IO_LIBRARY, 0, -2}};
  for (const auto& c : cases) {
    qls_test::write_file(dir_.file(c.name), c.data);
    ged_u_io_set_file_name(io_, c.channel, dir_.file(c.name).c_str());
    std::intptr_t version = 0;
    EXPECT_EQ(run([&] { ged_u_io_open_file(io_, c.channel, GED_IO_READ, &version); }), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(version, c.version) << c.name;
    }
    if (ged_u_io_get_mode(io_, c.channel) != GED_IO_CLOSED) ged_u_io_close_file(io_, c.channel);
  }
  qls_test::write_file(dir_.file("plain.lib"), std::string(40, 'p'));
  ged_u_io_set_file_name(io_, GED_IO_LIBRARY, dir_.file("plain.lib").c_str());
  int opened = -1;
  // A library without the signature is not a failure, unlike a schematic: the status is 0 and the
  // open call itself returns 0. The caller has to look at that result and still close the channel.
  ASSERT_EQ(run([&] { opened = ged_u_io_open_file(io_, GED_IO_LIBRARY, GED_IO_READ, nullptr); }), 0);
  EXPECT_EQ(opened, 0) << "not a library; the channel stays open";
  EXPECT_EQ(ged_u_io_get_mode(io_, GED_IO_LIBRARY), GED_IO_READ);
  ged_u_io_close_file(io_, GED_IO_LIBRARY);
}

TEST_F(Io, OrcadSignaturesAreWrittenPerVariant) {
  std::string path = dir_.file("sig");
  int fd = open(path.c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
  // Both calls write at the descriptor's current position, so the library signature follows the
  // schematic one: 32 bytes (8 plus 24 of text), then 18. Variant -1 is the 32-bit form and -2 the
  // 16-bit one.
  ASSERT_EQ(ged_u_io_write_orc_header(fd, -1), 0);
  ASSERT_EQ(ged_u_io_write_lib_header(fd, -2), 0);
  close(fd);
  std::string data = qls_test::read_file(path);
  ASSERT_EQ(data.size(), 32u + 18u);
  EXPECT_EQ(data.substr(0, 8), std::string("\x78\x31\x30\x30\x88\xCE\xCF\xCF", 8));
  EXPECT_EQ(data.substr(8, 24), "OrCAD 32bit Schematic   ");
  EXPECT_EQ(data.substr(32, 14), "LIBRARY OBJECT");
}

// Text output goes through the 512-byte buffer into a temporary file that
// replaces the target only when the channel closes.
TEST_F(Io, WritesGoOutInWholeBlocks) {
  std::string path = dir_.file("out.inc");
  ged_u_io_set_file_name(io_, GED_IO_TEXT, path.c_str());
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_TEXT, GED_IO_WRITE, nullptr); }), 0);
  // Gives the size on disk of the temporary file, or -1 when there is none. The trailing dot in
  // the prefix keeps the target out.inc itself from matching.
  auto temp_size = [&] {
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename().string().find("out.inc.") == 0) return static_cast<long>(e.file_size());
    return -1L;
  };
  // One byte less than the buffer, so nothing may reach the disk yet. The single b fills it and
  // 512 bytes go out; cd stays in the buffer until the close, which brings the file to 514 bytes.
  std::string chunk(511, 'a');
  ASSERT_EQ(run([&] { ged_u_io_write_file(io_, GED_IO_TEXT, chunk.data(), chunk.size()); }), 0);
  EXPECT_EQ(temp_size(), 0);
  EXPECT_FALSE(qls_test::file_exists(path));
  ASSERT_EQ(run([&] { ged_u_io_write_file(io_, GED_IO_TEXT, "b", 1); }), 0);
  EXPECT_EQ(temp_size(), 512);
  ASSERT_EQ(run([&] { ged_u_io_write_file(io_, GED_IO_TEXT, "cd", 2); }), 0);
  ged_u_io_close_file(io_, GED_IO_TEXT);
  EXPECT_EQ(qls_test::read_file(path), chunk + "bcd");
  EXPECT_EQ(temp_size(), -1L);
}

TEST_F(Io, ClipboardBlockReadsLabelsAndNumbers) {
  ged_u_io_set_file_name(io_, GED_IO_CLIPBOARD, "Clipboard");
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_CLIPBOARD, GED_IO_WRITE, nullptr); }), 0);
  // Two bytes of number, low byte first (0x02, 0x01 is 258), one label 0x65, then six bytes of
  // plain data for the read past the end.
  const unsigned char data[] = {0x02, 0x01, 0x65, 1, 2, 3, 4, 5, 6};
  ASSERT_EQ(run([&] { ged_u_io_write_file(io_, GED_IO_CLIPBOARD, data, sizeof data); }), 0);
  // The handle is fetched while the channel is still open. The block outlives the close: it is
  // read again below and released by the test.
  HGLOBAL block = ged_u_mem_get_handle(mem_, GED_MEM_CLIPBOARD);
  ged_u_io_close_file(io_, GED_IO_CLIPBOARD);
  ASSERT_NE(block, nullptr);
  auto argument = reinterpret_cast<std::intptr_t>(block);
  // For the clipboard the last argument works the other way round from a file: it passes in the
  // handle of the block to read and does not receive a version.
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_CLIPBOARD, GED_IO_READ, &argument); }), 0);
  std::uint32_t value = 0;
  // Only 2 bytes are read into a variable of 4, so the upper half must end up zero for the value
  // to be 258.
  ged_u_io_read_bytes(io_, GED_IO_CLIPBOARD, &value, 4, 2);
  EXPECT_EQ(value, 258u);
  // Asking with ged_u_io_is_label leaves the label in place, so the read after it still finds it.
  // That read consumes it, and the next byte is 1, so a second read of 0x65 fails.
  EXPECT_TRUE(ged_u_io_is_label(io_, GED_IO_CLIPBOARD, 0x65, false));
  EXPECT_TRUE(ged_u_io_read_label(io_, GED_IO_CLIPBOARD, 0x65, true));
  EXPECT_FALSE(ged_u_io_read_label(io_, GED_IO_CLIPBOARD, 0x65, false));
  // A read past the block's end takes what is left, zeros the rest and
  // leaves the block at its end, so that no reader loops on it.
  std::size_t left = ged_u_io_bytes_left(GED_IO_CLIPBOARD);
  ASSERT_GE(left, 6u);
  ASSERT_LT(left + 3, 2048u);
  char big[2048];
  // The fill value makes untouched bytes visible. After the read two zeros must follow the real
  // data, and the third byte must still be 0x55, which shows that nothing was written beyond the
  // requested length.
  std::memset(big, 0x55, sizeof big);
  ged_u_io_read_file(io_, GED_IO_CLIPBOARD, big, left + 2);
  EXPECT_EQ(std::string(big, 6), std::string("\x01\x02\x03\x04\x05\x06"));
  EXPECT_EQ(std::string(big + left, 3), std::string("\0\0\x55", 3));
  EXPECT_EQ(ged_u_io_bytes_left(GED_IO_CLIPBOARD), 0u);
  EXPECT_EQ(ged_u_io_get_label(GED_IO_CLIPBOARD), GED_IO_NO_LABEL);
  ged_u_io_read_file(io_, GED_IO_CLIPBOARD, big, 1);
  EXPECT_EQ(big[0], 0);
  // At the end a read delivers zeros, but they are not data: label 0 must not match there, or a
  // reader looking for it would never stop.
  EXPECT_FALSE(ged_u_io_read_label(io_, GED_IO_CLIPBOARD, 0, false));
  ged_u_io_close_file(io_, GED_IO_CLIPBOARD);
  GlobalFree(block);
  // The next write starts from an empty block.
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_CLIPBOARD, GED_IO_WRITE, nullptr); }), 0);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 0u);
  ged_u_io_close_file(io_, GED_IO_CLIPBOARD);
}

TEST_F(Io, ReadsRefillTheBufferAcrossBlocksAndSeeks) {
  std::string body;
  // The letters repeat every 26 bytes, so the seek target can be worked out: body byte 27 is the
  // second letter, b. Seek offsets count from the start of the file, hence the 8 added for the
  // header.
  for (int i = 0; i < 1300; ++i) body += static_cast<char>('a' + i % 26);
  native(dir_.file("big.gdf"), "GDF", 6, body);
  ged_u_io_set_file_name(io_, GED_IO_DRAWING, dir_.file("big.gdf").c_str());
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_READ, nullptr); }), 0);
  std::string got(1300, '\0');
  // The header takes 8 of the file's first 512 bytes, so this read already needs 8 bytes from the
  // next 512. The second read takes the remaining 788.
  ged_u_io_read_file(io_, GED_IO_DRAWING, got.data(), 512);
  ged_u_io_read_file(io_, GED_IO_DRAWING, got.data() + 512, 788);
  EXPECT_EQ(got, body);
  EXPECT_EQ(ged_u_io_get_label(GED_IO_DRAWING), GED_IO_NO_LABEL);
  ged_u_io_seek_file(io_, GED_IO_DRAWING, 8 + 27);
  EXPECT_EQ(ged_u_io_get_label(GED_IO_DRAWING), 'b');
  ged_u_io_close_file(io_, GED_IO_DRAWING);
}

// A file of several read-ahead blocks comes through whole in reads of odd
// sizes, and a seek backwards or forwards lands on the byte asked for.
TEST_F(Io, LargeFilesReadWholeAndSeekAnywhere) {
  std::string body;
  // The term i / 26 shifts the pattern by one letter per row: byte 0 is a, byte 26 is b. Data
  // taken from the wrong place is therefore likely to show, which a plain repeat of 26 would hide.
  for (int i = 0; i < 200000; ++i) body += static_cast<char>('a' + (i * 7 + i / 26) % 26);
  native(dir_.file("huge.gdf"), "GDF", 6, body);
  ged_u_io_set_file_name(io_, GED_IO_DRAWING, dir_.file("huge.gdf").c_str());
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_READ, nullptr); }), 0);
  std::string got(body.size(), '\0');
  std::size_t at = 0;
  // The step runs 1, 38, 75 and so on, and falls back after passing 1500, so the reads end at ever
  // different places relative to the buffer. The last one is shortened to the bytes left.
  for (std::size_t step = 1; at < body.size(); step = step % 1500 + 37) {
    std::size_t n = std::min(step, body.size() - at);
    ged_u_io_read_file(io_, GED_IO_DRAWING, got.data() + at, n);
    at += n;
  }
  EXPECT_EQ(got, body);
  EXPECT_EQ(ged_u_io_get_label(GED_IO_DRAWING), GED_IO_NO_LABEL);
  // The first four offsets go backwards, with one at 65536, and the last jumps forward to the
  // final byte of the body. Only one byte can be read there, which is why the read length depends
  // on the offset.
  for (std::size_t offset : {150000u, 70000u, 65536u, 3u, 199999u}) {
    ged_u_io_seek_file(io_, GED_IO_DRAWING, static_cast<long>(8 + offset));
    EXPECT_EQ(ged_u_io_get_label(GED_IO_DRAWING), body[offset]) << offset;
    char two[2] = {};
    ged_u_io_read_file(io_, GED_IO_DRAWING, two, offset + 2 <= body.size() ? 2 : 1);
    EXPECT_EQ(two[0], body[offset]) << offset;
  }
  ged_u_io_close_file(io_, GED_IO_DRAWING);
  // A file opened after it reads from its own start.
  native(dir_.file("small.gdf"), "GDF", 6, "xyz");
  ged_u_io_set_file_name(io_, GED_IO_DRAWING, dir_.file("small.gdf").c_str());
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_READ, nullptr); }), 0);
  EXPECT_EQ(ged_u_io_get_label(GED_IO_DRAWING), 'x');
  ged_u_io_close_file(io_, GED_IO_DRAWING);
}

// Drawing and symbol files are handed to the disk in gathered blocks: the
// file must hold every byte written, in order, whatever the sizes of the
// writes and of the whole, after a seek back that overwrites, and with both
// channels written in turn (each written out before the other takes the
// shared buffer).
TEST_F(Io, DrawingFilesHoldEveryByteWrittenInOrder) {
  // The product repeats every 256 bytes, so i / 509 is added to make equal-sized blocks differ:
  // byte 0 is salt and byte 512 is salt + 1. The salt keeps the contents of different files apart.
  auto body_of = [](std::size_t n, int salt) {
    std::string body(n, '\0');
    for (std::size_t i = 0; i < n; ++i) body[i] = static_cast<char>((i * 131 + i / 509 + salt) & 0xFF);
    return body;
  };
  auto write_chunks = [&](ged_io_channel channel, const std::string& body, std::size_t from, std::size_t to) {
    // The chunk sizes grow 1, 4, 13, 40, 121 and wrap below 70002, so small writes that gather in
    // the buffer mix with writes larger than it. The sequence starts again at 1 on each call.
    for (std::size_t at = from, step = 1; at < to; step = step * 3 % 70001 + 1) {
      const std::size_t n = std::min(step, to - at);
      ged_u_io_write_file(io_, channel, body.data() + at, n);
      at += n;
    }
  };
  // Sizes on both sides of 512 and 65536 are the ones where an off-by-one in the block handling
  // would lose or repeat a byte.
  for (std::size_t size : {1u, 511u, 512u, 513u, 65535u, 65536u, 65537u, 131072u, 300001u}) {
    const std::string path = dir_.file("w" + std::to_string(size) + ".gdf");
    const std::string body = body_of(size, static_cast<int>(size));
    ged_u_io_set_file_name(io_, GED_IO_DRAWING, path.c_str());
    ASSERT_EQ(run([&] {
                ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_WRITE, nullptr);
                write_chunks(GED_IO_DRAWING, body, 0, body.size());
                ged_u_io_close_file(io_, GED_IO_DRAWING);
              }),
              0)
        << size;
    const std::string file = qls_test::read_file(path);
    ASSERT_EQ(file.size(), body.size() + 8) << size;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two bodies of up to 300001
    // bytes.
    EXPECT_TRUE(file.substr(8) == body) << size;
  }
  // A seek back writes out what came before it; the bytes after it replace
  // those at the offset.
  const std::string path = dir_.file("seek.gdf");
  std::string body = body_of(150000, 3);
  ged_u_io_set_file_name(io_, GED_IO_DRAWING, path.c_str());
  ASSERT_EQ(run([&] {
              ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_WRITE, nullptr);
              write_chunks(GED_IO_DRAWING, body, 0, body.size());
              // Position 8 + 70000 is body byte 70000. Only three bytes are replaced, and the
              // close must keep the roughly 80000 bytes behind them instead of ending the file at
              // the current position.
              ged_u_io_seek_file(io_, GED_IO_DRAWING, 8 + 70000);
              ged_u_io_write_file(io_, GED_IO_DRAWING, "XYZ", 3);
              ged_u_io_close_file(io_, GED_IO_DRAWING);
            }),
            0);
  body.replace(70000, 3, "XYZ");
  EXPECT_TRUE(qls_test::read_file(path).substr(8) == body);
  // Two files written in turn.
  const std::string a = body_of(200000, 5), b = body_of(170000, 9);
  ged_u_io_set_file_name(io_, GED_IO_DRAWING, dir_.file("a.gdf").c_str());
  ged_u_io_set_file_name(io_, GED_IO_SYMBOL, dir_.file("b.sym").c_str());
  ASSERT_EQ(run([&] {
              ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_WRITE, nullptr);
              ged_u_io_open_file(io_, GED_IO_SYMBOL, GED_IO_WRITE, nullptr);
              // Five rounds of 40000 cover a exactly. The body of b is shorter, so its last round
              // is cut to 160000 to 170000. Both channels stay open throughout, and
              // ged_u_io_write_file_end comes before each change of channel because the buffer
              // holds data for one of them at a time.
              for (std::size_t at = 0; at < 200000; at += 40000) {
                write_chunks(GED_IO_DRAWING, a, at, std::min<std::size_t>(at + 40000, a.size()));
                ged_u_io_write_file_end(io_, GED_IO_DRAWING);
                write_chunks(GED_IO_SYMBOL, b, std::min<std::size_t>(at, b.size()),
                             std::min<std::size_t>(at + 40000, b.size()));
                ged_u_io_write_file_end(io_, GED_IO_SYMBOL);
              }
              ged_u_io_close_file(io_, GED_IO_SYMBOL);
              ged_u_io_close_file(io_, GED_IO_DRAWING);
            }),
            0);
  EXPECT_TRUE(qls_test::read_file(dir_.file("a.gdf")).substr(8) == a);
  EXPECT_TRUE(qls_test::read_file(dir_.file("b.sym")).substr(8) == b);
}

// A file that cannot take the bytes (the size limit of the process stands
// in for a full disk) fails the write with the file status, at the latest
// when the channel closes, and the target keeps its old contents with no
// temporary file left; after an early failure the channel is closed.
TEST_F(Io, AFailedDrawingWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write call fails with an error instead, and that is the path under test.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // The first two limits are passed well before the end. In the third the file is 200108 bytes
  // with its header, so only the last 108 do not fit and the error can show up as late as the
  // close.
  const struct {
    std::size_t limit;
    std::size_t size;
  } cases[] = {{1000, 3000}, {100000, 300000}, {200000, 200100}};
  for (const auto& c : cases) {
    const std::string path = dir_.file("kept.gdf");
    qls_test::write_file(path, "old contents");
    ged_u_io_set_file_name(io_, GED_IO_DRAWING, path.c_str());
    const std::string body(c.size, 'z');
    struct rlimit limit = old_limit;
    // Only the soft limit is lowered. The hard limit stays as copied from old_limit, so an
    // ordinary process may raise the soft one again.
    limit.rlim_cur = c.limit;
    // The limit holds for the whole process, so it covers just the run below. A failed write comes
    // back as a status and not as an exception, so the restoring call after it is reached.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const ged_status status = run([&] {
      ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_WRITE, nullptr);
      // Pieces of 700 bytes do not line up with the 512-byte buffer, so the limit is met in the
      // middle of a write rather than at its edge.
      for (std::size_t at = 0; at < body.size(); at += 700)
        ged_u_io_write_file(io_, GED_IO_DRAWING, body.data() + at, std::min<std::size_t>(700, body.size() - at));
      ged_u_io_close_file(io_, GED_IO_DRAWING);
    });
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    EXPECT_EQ(status, GED_ST_FILE_WRITE) << c.limit;
    EXPECT_EQ(ged_u_io_get_mode(io_, GED_IO_DRAWING), GED_IO_CLOSED) << c.limit;
    EXPECT_EQ(qls_test::read_file(path), "old contents") << c.limit;
    // The target and its temporary files ("kept.gdf.<process>-<n>~").
    int files = 0;
    // The search with rfind from position 0 is a test for the prefix, which matches the target and
    // its temporary files alike. A count of 1 therefore means that only the target is left.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      files += e.path().filename().string().rfind("kept.gdf", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1) << c.limit;
    // The next write of the same file succeeds whole.
    ASSERT_EQ(run([&] {
                ged_u_io_open_file(io_, GED_IO_DRAWING, GED_IO_WRITE, nullptr);
                ged_u_io_write_file(io_, GED_IO_DRAWING, body.data(), body.size());
                ged_u_io_close_file(io_, GED_IO_DRAWING);
              }),
              0);
    EXPECT_EQ(qls_test::read_file(path).size(), body.size() + 8) << c.limit;
  }
  // The signal setting is process-wide too, so the former handler is put back for the tests that
  // follow.
  std::signal(SIGXFSZ, old_handler);
}

// Misuse by the caller is reported with one internal status and not as a file error: reading a
// closed channel, a channel number out of range, and opening a channel that is already open.
TEST_F(Io, ClosedChannelsAndBadChannelNumbersAreInternalErrors) {
  char c = 0;
  EXPECT_EQ(run([&] { ged_u_io_read_file(io_, GED_IO_DRAWING, &c, 1); }), GED_ST_INTERNAL_UTIL);
  EXPECT_EQ(run([&] { ged_u_io_open_file(io_, 5, GED_IO_READ, nullptr); }), GED_ST_INTERNAL_UTIL);
  ged_u_io_set_file_name(io_, GED_IO_CLIPBOARD, "Clipboard");
  ASSERT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_CLIPBOARD, GED_IO_WRITE, nullptr); }), 0);
  EXPECT_EQ(run([&] { ged_u_io_open_file(io_, GED_IO_CLIPBOARD, GED_IO_WRITE, nullptr); }), GED_ST_INTERNAL_UTIL);
  ged_u_io_delete_inst(io_);
}

}  // namespace
