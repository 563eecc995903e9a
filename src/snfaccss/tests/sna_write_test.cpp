// Writing: the exact bytes of an empty netlist, a chip's netlist written,
// read back and written again unchanged, and what a failed write leaves.

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include "snfaccss/tests/sna_test_support.h"

namespace {

using qls_test::read_bytes;
using qls_test::read_file;
using sna_test::Builder;
using sna_test::SnaTest;

// Two helpers serve the round trips below: one makes dumps comparable as strings, the other brings
// a written file back in the state that a further write needs.
class SnaWriteTest : public SnaTest {
 protected:
  // The dump of a readable netlist without its date line.
  std::string dump(sna_handle h) {
    // Each call overwrites the same dump.txt, so tests compare the returned strings and not the
    // files. The caller must still hold the read lock.
    const std::string path = file("dump.txt");
    sna_dump_snf(path.c_str(), h);
    std::string text = read_file(path);
    const std::size_t first = text.find('\n');
    const std::size_t second = text.find('\n', first + 1);
    EXPECT_NE(second, std::string::npos);
    // Erasing from just after the first line end up to and including the second removes the date
    // line whole and keeps the version line. Dumps taken in different seconds can then be equal.
    return text.erase(first + 1, second - first);
  }
  // The read lock is taken before the edit lock, and a caller that lets go ends them in the
  // reverse order before unloading. The checks are EXPECT because a gtest ASSERT returns without a
  // value and cannot stand in a function that returns a handle.
  sna_handle load_for_edit(const std::string& path) {
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), SNA_OK);
    EXPECT_EQ(sna_begin_read(h), SNA_OK);
    EXPECT_EQ(sna_begin_edit(h), SNA_OK);
    return h;
  }
};

TEST_F(SnaWriteTest, AnEmptyNetlistWithItsTypeIs148BytesEndingInItsCrc) {
  const std::string path = file("empty.snf");
  Builder b(path);
  ASSERT_EQ(sna_set_snf_type(SNF_TIMING_NETLIST, b.h), SNA_OK);
  ASSERT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
  const std::vector<std::uint8_t> bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), 148u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8), sna_test::bytes_of({'S', 'N', 'F', 0, 0, 0, 10, 0}));
  // The CRC fills the last two bytes, 146 and 147. A changed value or layout anywhere before them
  // shows up here, even where no other check looks.
  EXPECT_EQ(bytes[146], 0x96);
  EXPECT_EQ(bytes[147], 0x78);
  b.finish();
  ASSERT_EQ(sna_unload_snf(b.h), 1);

  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  const snf_header* header = sna_get_header(h);
  // These counts include entry 0 of each table, so 1 means an empty table. The node count is 3
  // because nodes 1 and 2 exist in every new netlist.
  EXPECT_EQ(header->node_count, 3u);
  EXPECT_EQ(header->device_count, 1u);
  EXPECT_EQ(header->name_count, 1u);
  EXPECT_EQ(header->hierarchy_count, 1u);
  EXPECT_EQ(header->symbol_count, 1u);
  EXPECT_EQ(sna_tag_count(h), 1) << "the CRC tag is not kept";
  EXPECT_EQ(sna_get_tag_type(1, h), SNF_TAG_NETLIST_TYPE);
}

TEST_F(SnaWriteTest, AChipNetlistReadBackIsWrittenByteForByteTheSame) {
  const std::string first = file("chip.snf"), twice = file("chip2.snf"), again = file("again.snf");
  Builder b(first);
  sna_test::build_chip(b);
  // Starting from 7 shows that the write itself stores the 0 and does not merely leave the
  // variable alone.
  std::uint32_t clamped = 7;
  ASSERT_EQ(sna_write_snf(first.c_str(), b.h, &clamped), SNA_OK);
  EXPECT_EQ(clamped, 0u);
  ASSERT_EQ(sna_write_snf(twice.c_str(), b.h), SNA_OK);
  EXPECT_EQ(read_bytes(first), read_bytes(twice)) << "tags 20 and 22 are replaced, not added";
  std::vector<std::uint32_t> types;
  for (std::uint32_t t = 1; t <= sna_tag_count(b.h); ++t) types.push_back(sna_get_tag_type(t, b.h));
  // Two writes have run by now and each type still stands here once. The order counts too, since
  // the tags are compared by position.
  EXPECT_EQ(types, (std::vector<std::uint32_t>{18, 13, 14, 16, 19, 20, 22}));
  // The dump has to be taken before finish() gives up the lock, and after the writes, so that it
  // shows the tags as the file holds them.
  const std::string built = dump(b.h);
  b.finish();
  ASSERT_EQ(sna_unload_snf(b.h), 1);

  const sna_handle h = load_for_edit(first);
  EXPECT_EQ(dump(h), built);
  ASSERT_EQ(sna_write_snf(again.c_str(), h), SNA_OK);
  // Equal dumps cover what the dump prints; equal bytes also cover anything the load might drop or
  // reorder without the dump showing it.
  EXPECT_EQ(read_bytes(again), read_bytes(first));
  sna_test::check_tree(h);
}

TEST_F(SnaWriteTest, WhatIsReadBackEqualsWhatWasBuilt) {
  const std::string path = file("chip.snf");
  Builder b(path);
  sna_test::build_chip(b);
  ASSERT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
  b.finish();
  sna_unload_snf(b.h);
  const sna_handle h = load_for_edit(path);
  EXPECT_EQ(sna_test::names_of(sna_find_node(0, "IN3", h), h), (std::vector<std::string>{"IN3"}));
  const std::uint32_t out = sna_find_node(0, "OUT", h);
  EXPECT_EQ(sna_test::names_of(out, h), (std::vector<std::string>{"OUT", "|top|out~pin"}));
  // A line of 70000 needs more than 16 bits; cut to a word it would come back as 4464.
  EXPECT_EQ(sna_map_node(out, h)->line, 70000u);
  EXPECT_EQ(sna_map_node(out, h)->column, 12);
  EXPECT_EQ(sna_map_node(out, h)->net_id, 7);
  // Devices are reached through the node that they drive, found by name, so the test does not
  // depend on the numbers that build_chip gives them.
  const std::uint32_t dff = sna_map_node(sna_find_node(0, "|top|cell3|q3", h), h)->device;
  EXPECT_EQ(sna_map_device(dff, h)->type, SNF_DFF);
  EXPECT_EQ(sna_test::delays_of(dff, h), (std::vector<std::uint32_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(sna_map_device(dff, h)->pin_count(), 9u);
  const std::uint32_t ram = sna_map_node(sna_find_node(0, "|top|cell4|q29", h), h)->device;
  EXPECT_EQ(sna_map_device(ram, h)->pin_count(), 23u);
  // The last delay, 40000, uses the top bit of a 16-bit word. Read as a signed word it would turn
  // into -25536.
  EXPECT_EQ(sna_test::delays_of(ram, h).back(), 40000u);
  std::uint32_t groups = 0, states = 0;
  EXPECT_EQ(sna_get_group_count(h, &groups), SNA_OK);
  EXPECT_EQ(groups, 2u);
  EXPECT_EQ(sna_get_total_state_count(h, &states), SNA_OK);
  EXPECT_EQ(states, 2u);
  std::uint16_t rams = 0;
  EXPECT_EQ(sna_get_ram_count(h, &rams), SNA_OK);
  EXPECT_EQ(rams, 5);
  int contents = -1;
  std::int16_t levels[4];
  EXPECT_EQ(sna_get_slice_contents(h, 3, 0, 1, &contents, levels), SNA_OK);
  EXPECT_EQ(contents, SNF_RAM_VALUES);
  EXPECT_EQ(std::vector<std::int16_t>(levels, levels + 4), (std::vector<std::int16_t>{1, 0, 1, 0}));
}

TEST_F(SnaWriteTest, PinsAreDwordsAndLargeDelaysAreClamped) {
  const std::string path = file("wide.snf");
  Builder b(path);
  while (sna_get_header(b.h)->node_count <= 70000) b.node();
  // The first list holds the delays, the second the pins. 65535 is the largest delay that the file
  // keeps, so it passes uncounted, while 65536 is lowered to it and counted: one clamped delay in
  // all. Pin 70000 names a node that the loop above has made, and would not survive being cut to
  // 16 bits.
  b.device(SNF_AND, {65535, 65536, 7}, {70000, 3});
  std::uint32_t clamped = 0;
  ASSERT_EQ(sna_write_snf(path.c_str(), b.h, &clamped), SNA_OK);
  EXPECT_EQ(clamped, 1u);
  b.finish();
  sna_unload_snf(b.h);
  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(path.c_str(), 0, 0, &h, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  // The added device is number 1, because the device table starts with entry 0 already counted.
  EXPECT_EQ(sna_test::pins_of(1, h), (std::vector<std::uint32_t>{70000, 3}));
  EXPECT_EQ(sna_test::delays_of(1, h), (std::vector<std::uint32_t>{65535, 65535, 7}));
}

TEST_F(SnaWriteTest, WritesThatCannotHappenLeaveTheOldFile) {
  const std::string path = file("keep.snf");
  Builder b(path);
  sna_test::build_chip(b);
  ASSERT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
  const std::vector<std::uint8_t> old = read_bytes(path);

  EXPECT_EQ(sna_write_snf(file("no/such/dir.snf").c_str(), b.h), SNA_CANT_CREATE);

  // A file that may not grow past 1,000 bytes: the write fails midway.
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  const struct rlimit saved = limit;
  // By default SIGXFSZ ends the process when a write passes the size limit. With the signal
  // ignored the write call fails instead, and that is the failure under test.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered, so the process may raise it again without special rights. The
  // chip's file has to be larger than 1,000 bytes, or the write would succeed.
  limit.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &limit);
  const sna_error_code code = sna_write_snf(path.c_str(), b.h);
  // The limit holds for the whole process, including a test log written to a file, so it is put
  // back before any check can report something.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  // A write that breaks off midway has a code of its own, apart from the SNA_CANT_CREATE of a path
  // that cannot be opened.
  EXPECT_EQ(code, SNA_BAD_FORMAT);
  EXPECT_EQ(read_bytes(path), old);
  EXPECT_FALSE(qls_test::file_exists(path + ".tmp"));
  EXPECT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK) << "the netlist stays writable";
  EXPECT_EQ(read_bytes(path), old);
}

TEST_F(SnaWriteTest, OnlyTheEditorWrites) {
  const std::string path = file("r.snf");
  Builder b(path);
  // Ending the edit leaves the read lock in place. That is enough for a dump but not for a write,
  // which is refused before any file is made.
  ASSERT_EQ(sna_end_edit(b.h), SNA_OK);
  take_messages();
  EXPECT_EQ(sna_write_snf(path.c_str(), b.h), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kNoLock));
  EXPECT_FALSE(qls_test::file_exists(path));
}

// The write checks the records as it writes them: whichever record or link
// the loader would refuse, the write is refused with internal error 4 and
// the clamped delays of records written before it are not counted; no file
// or temporary file is left and an old file stays as it was, and a path that
// cannot be made gets the same refusal.
TEST_F(SnaWriteTest, WhicheverRecordTheLoaderWouldRefuseTheWriteIsRefusedAndLeavesNoFile) {
  // Each entry breaks one rule in an otherwise sound chip netlist, so a refusal can be traced to
  // that rule alone. The changes go straight into the mapped records.
  const struct {
    const char* what;
    std::function<void(sna_handle)> damage;
  } cases[] = {
      {"a pin on no node", [](sna_handle h) { sna_map_device(3, h)->pins()[1] = sna_get_header(h)->node_count + 5; }},
      {"a node driven by no device", [](sna_handle h) { sna_map_node(5, h)->device = sna_get_header(h)->device_count; }},
      {"a node naming no name", [](sna_handle h) { sna_map_node(5, h)->first_name = sna_get_header(h)->name_count + 3; }},
      {"a name chain in a circle", [](sna_handle h) {
         // The second name of node 20 is linked back to the first, which makes a circle of two; a
         // walk without a bound would never end. Node 20 must have at least two names for this.
         const std::uint32_t first = sna_map_node(20, h)->first_name;
         sna_map_name(sna_map_name(first, h)->next, h)->next = first;
       }},
      {"a name chain leaving the names", [](sna_handle h) {
         // Valid names run from 0 to name_count - 1, so name_count is the nearest number outside.
         sna_map_name(sna_map_node(20, h)->first_name, h)->next = sna_get_header(h)->name_count;
       }},
      {"a name linked twice", [](sna_handle h) {
         std::vector<std::uint32_t> parents;
         for (std::uint32_t n = 1; n < sna_get_header(h)->name_count; ++n)
           if (sna_map_name(n, h)->left != 0) parents.push_back(n);
         // The left child of the second parent now hangs under the first one as well, and the
         // first one's former child is cut off. Every number is still in range, so only a check of
         // the tree's shape can notice. The chip needs two names with a left child.
         sna_map_name(parents[0], h)->left = sna_map_name(parents[1], h)->left;
       }},
      {"a thread to the wrong name", [](sna_handle h) {
         // Name 1 exists, so a range check would let these threads pass; what is wrong is the name
         // they lead to. Threads to 0, 1 or 2 stay as they are.
         for (std::uint32_t n = 1; n < sna_get_header(h)->name_count; ++n)
           if (snf_name& x = *sna_map_name(n, h); x.thread && x.right > 2) x.right = 1;
       }},
      {"a symbol offset inside a string", [](sna_handle h) { sna_map_name(sna_get_header(h)->names_root, h)->sym += 1; }},
      {"a balance of 3", [](sna_handle h) { sna_map_name(sna_get_header(h)->name_count - 1, h)->dir = 3; }},
      {"a names root out of the names", [](sna_handle h) {
         const_cast<snf_header*>(sna_get_header(h))->names_root = sna_get_header(h)->name_count;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = file("kept.snf"), fresh = file("fresh.snf");
    // An earlier round must not supply the file whose absence is checked at the end of this one.
    std::remove(fresh.c_str());
    Builder b(path);
    sna_test::build_chip(b);
    b.device(SNF_AND, {70000, 1}, {3, 4, 5});  // a delay clamped on the way
    std::uint32_t clamped = 0;
    ASSERT_EQ(sna_write_snf(path.c_str(), b.h, &clamped), SNA_OK);
    ASSERT_EQ(clamped, 1u);
    const std::vector<std::uint8_t> old = read_bytes(path);
    c.damage(b.h);
    take_messages();
    // The targets are a path with no file, one with an old file and one that cannot be created.
    // The last must also give SNA_BAD_ARGUMENT, so the damage outranks the bad path.
    for (const std::string& target : {fresh, path, file("no/such/dir.snf")}) {
      clamped = 7;
      EXPECT_EQ(sna_write_snf(target.c_str(), b.h, &clamped), SNA_BAD_ARGUMENT) << target;
      EXPECT_TRUE(one_message(sna_test::kOutOfRange)) << target;
      EXPECT_EQ(clamped, 0u) << target;
      EXPECT_FALSE(qls_test::file_exists(target + ".tmp")) << target;
    }
    EXPECT_FALSE(qls_test::file_exists(fresh));
    EXPECT_EQ(read_bytes(path), old);
    b.finish();
    sna_unload_snf(b.h);
  }
}

TEST_F(SnaWriteTest, ANetlistTheLoaderWouldRefuseIsNotWritten) {
  const std::string path = file("bad.snf");
  Builder b(path);
  // A new netlist has a node count of 3, so 3 is the first number past its nodes 1 and 2.
  b.device(SNF_AND, {1}, {3, 2});  // pin 0 on node 3, which does not exist
  EXPECT_EQ(sna_write_snf(path.c_str(), b.h), SNA_BAD_ARGUMENT);
  EXPECT_TRUE(one_message(sna_test::kOutOfRange));
  EXPECT_FALSE(qls_test::file_exists(path));
}

}  // namespace

namespace {

TEST(SnaCrc, EightBytesAStepGiveTheGeneralLibrarysCrc) {
  std::vector<std::uint8_t> data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  // The lengths lie around a step of eight: none, less than one, exactly one, one and a byte,
  // seven steps with seven bytes over, and 125 full steps. Length 0 also proves that ge_crc_init
  // starts from 0xFFFF.
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 63u, 1000u}) {
    unsigned short expected = 0;
    ge_crc_init(&expected);
    ge_crc_update(&expected, data.data(), length);
    std::uint16_t got = 0xFFFF;
    sna_crc_update(&got, data.data(), length);
    EXPECT_EQ(got, expected) << length << " bytes";
  }
  std::uint16_t check = 0xFFFF;
  sna_crc_update(&check, "123456789", 9);
  // 0x906E is the published check value of CRC-16/X-25 for these nine digits. That CRC ends with
  // an inversion which sna_crc_update leaves to its caller, so the register itself holds 0x6F91.
  EXPECT_EQ(check ^ 0xFFFF, 0x906E);
}

// Sixteen bytes a step: every length around a step and every split of a
// run into two updates (as the writer's buffer splits the file) agree with
// the general library's byte-at-a-time CRC.
TEST(SnaCrc, SixteenBytesAStepGiveTheGeneralLibrarysCrcHoweverTheRunIsSplit) {
  std::vector<std::uint8_t> data(100);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 197 + 3);
  for (std::size_t length = 0; length <= data.size(); ++length) {
    unsigned short expected = 0;
    ge_crc_init(&expected);
    ge_crc_update(&expected, data.data(), length);
    // A length of 50 is split at 0, 16, 25 and 50. The first and last splits make one of the two
    // updates empty, which must leave the register unchanged.
    for (std::size_t split : {std::size_t{0}, length / 3, length / 2, length}) {
      std::uint16_t got = 0xFFFF;
      sna_crc_update(&got, data.data(), split);
      sna_crc_update(&got, data.data() + split, length - split);
      ASSERT_EQ(got, expected) << length << " bytes split at " << split;
    }
  }
}

// Runs of 64 bytes and more are folded sixteen bytes a lane: every length
// through a few lane steps, long runs, runs that start off any alignment
// and a register that is not the initial one agree with the general
// library's byte-at-a-time CRC.
TEST(SnaCrc, LongRunsGiveTheGeneralLibrarysCrcAtAnyAlignment) {
  std::vector<std::uint8_t> data(20000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  std::vector<std::size_t> lengths;
  // Starting at 60 takes in the last lengths below the 64-byte threshold, so both sides of the
  // switch to folding are compared.
  for (std::size_t length = 60; length <= 330; ++length) lengths.push_back(length);
  for (std::size_t length : {1000u, 4099u, 16384u, 19980u}) lengths.push_back(length);
  // With the seven bytes in front, the runs begin at offsets 7, 8, 12 and 15. The longest ends at
  // 15 + 19980 = 19995, inside the 20,000 bytes; a longer run or a later start needs more data.
  for (std::size_t start : {0u, 1u, 5u, 8u})
    for (std::size_t length : lengths) {
      unsigned short expected = 0;
      ge_crc_init(&expected);
      ge_crc_update(&expected, data.data(), 7);
      ge_crc_update(&expected, data.data() + 7 + start, length);
      std::uint16_t got = 0xFFFF;
      // These seven bytes move the register off 0xFFFF, so the long run has to carry an arbitrary
      // starting value into its folding.
      sna_crc_update(&got, data.data(), 7);
      sna_crc_update(&got, data.data() + 7 + start, length);
      ASSERT_EQ(got, expected) << length << " bytes from " << 7 + start;
    }
}

}  // namespace

namespace {

using sna_test::OldNetlist;
using sna_test::TagData;

TEST_F(SnaWriteTest, EveryOldGroupAndMemoryTagIsReplaced) {
  OldNetlist n;
  n.nodes.resize(3);
  n.devices = {sna_test::OldDevice{SNF_RAM, {}, {3}}};
  const TagData groups = TagData().w(1).s("bus").w(1).d(3).w(0);
  const TagData memory = TagData().w(1).s("m").d(1).w(1).w(SNF_RAM_SLICES).w(0).w(0).w(0).w(1).d(1).w(0).d(0).d(0);
  n.tags.push_back({SNF_TAG_GROUP_STATE, groups.bytes});
  n.tags.push_back({SNF_TAG_RAM, memory.bytes});
  n.tags.push_back({SNF_TAG_GROUP_STATE_VALUES, {1, 0}});  // later ones the load does not read
  n.tags.push_back({SNF_TAG_RAM, {1, 0}});
  const std::string path = file("stale.snf");
  qls_test::write_bytes(path, sna_test::old_file(n));
  sna_handle h = load_for_edit(path);
  ASSERT_EQ(sna_write_snf(path.c_str(), h), SNA_OK);
  std::vector<std::uint32_t> types;
  for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t) types.push_back(sna_get_tag_type(t, h));
  // Four group and memory tags went in and one of each kind is left. Had the write replaced only
  // the tags that the load read, the two later ones would still be listed.
  EXPECT_EQ(types, (std::vector<std::uint32_t>{SNF_TAG_NETLIST_TYPE, SNF_TAG_GROUP_STATE, SNF_TAG_RAM}));
  sna_end_edit(h);
  sna_end_read(h);
  sna_unload_snf(h);
  h = load_for_edit(path);
  std::uint16_t rams = 0;
  EXPECT_EQ(sna_get_ram_count(h, &rams), SNA_OK);
  // Loading the rewritten file shows that the memory itself survived the exchange of its tags.
  EXPECT_EQ(rams, 1);
}

}  // namespace
