// Loading: damaged and cut files, the CRC, versions, and files of versions
// 2 to 9 made by the test writer from readable descriptions.

#include "snfaccss/tests/sna_test_support.h"

namespace {

using qls_test::read_bytes;
using qls_test::write_bytes;
using sna_test::Builder;
using sna_test::OldDevice;
using sna_test::OldName;
using sna_test::OldNetlist;
using sna_test::OldNode;
using sna_test::OldTag;
using sna_test::SnaTest;

class SnaLoadTest : public SnaTest {
 protected:
  // The loader works on a file, so the bytes go to disk first. The handle is set to SNA_NO_HANDLE
  // before the call, whatever the caller had in it. A load that succeeds also begins a read, so
  // the tests can go straight on to nodes, devices and names; a refused load skips that step, as
  // it has no handle to read through.
  sna_error_code load_bytes(const std::vector<std::uint8_t>& bytes, sna_handle* h, const std::string& name = "f.snf") {
    const std::string path = file(name);
    write_bytes(path, bytes);
    *h = SNA_NO_HANDLE;
    const sna_error_code code = sna_load_snf(path.c_str(), 0, 0, h, nullptr);
    if (code == SNA_OK) {
      EXPECT_EQ(sna_begin_read(*h), SNA_OK);
    }
    return code;
  }
  // A failed load is reported here but does not end the test, since EXPECT_EQ goes on; a test that
  // then maps many records has to check the handle itself. The version is part of the file name,
  // so two netlists of the same version share one path.
  sna_handle load_old(const OldNetlist& n) {
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(load_bytes(sna_test::old_file(n), &h, "v" + std::to_string(n.version) + ".snf"), SNA_OK);
    return h;
  }
  // The written chip netlist.
  std::vector<std::uint8_t> chip_file() {
    // The source netlist is unloaded before the bytes are returned, because expect_nothing_held
    // wants a memory total of 0 and would count it otherwise.
    const std::string path = file("chip.snf");
    Builder b(path);
    sna_test::build_chip(b);
    EXPECT_EQ(sna_write_snf(path.c_str(), b.h), SNA_OK);
    b.finish();
    sna_unload_snf(b.h);
    return read_bytes(path);
  }
  // Nothing of a refused file stays in memory.
  void expect_nothing_held() {
    // A row may stay in the file table after a refused load, but its use count has to be back at
    // 0, and no handle slot may still refer to a row.
    EXPECT_EQ(sna_total_mem, 0);
    for (const auto& row : sna_file_table) EXPECT_EQ(row->use_count, 0u);
    for (const sna_handle_slot& slot : sna_handles) EXPECT_EQ(slot.file_row, SNA_NO_HANDLE);
  }
};

// Where the sections of a version-10 file begin and end.
struct Section {
  std::string what;
  // The length word or tag head in front is not part of the range, so from and to are equal in an
  // empty section.
  std::size_t from, to;  // data bytes [from, to)
};

// Adds up size bytes, the lowest first: 2C 01 with size 2 gives 0x2C + 0x01 * 256 = 300. The size
// is at most 4, the width of the result. The index is not checked, so the caller must keep at +
// size within the vector.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// Walks from front to back, because only the header has a fixed place: a section starts where the
// one before it ends, and the counts come from the header. The steps must therefore keep the order
// of the file.
std::vector<Section> sections_of(const std::vector<std::uint8_t>& b) {
  // The first 8 bytes are in no section; the tests change the file type and the version there by
  // themselves.
  std::vector<Section> out{{"header", 8, 36}};
  std::size_t at = 36;
  // Moves at past each block it records. A block of length 10 at offset 36 gives the data bytes
  // [38, 48), and the next block starts at 48.
  auto blocks = [&](const char* what, std::uint32_t count) {
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t length = le(b, at, 2);
      out.push_back({what, at + 2, at + 2 + length});
      at += 2 + length;
    }
  };
  blocks("hierarchies", le(b, 10, 2));
  blocks("symbols", le(b, 16, 2));
  // Node and name records have fixed sizes, 18 and 28 bytes, and no length word in front. The
  // count alone gives the end of the section, and at has to be moved on separately.
  out.push_back({"nodes", at, at + 18 * le(b, 18, 4)});
  at = out.back().to;
  blocks("devices", le(b, 26, 2));
  out.push_back({"names", at, at + 28 * le(b, 28, 4)});
  at = out.back().to;
  // A tag head takes 6 bytes, a type word and a length of 4 bytes. The condition keeps both reads
  // inside the vector; a tail shorter than a head ends the walk.
  while (at + 6 <= b.size()) {
    const std::uint32_t type = le(b, at, 2), length = le(b, at + 2, 4);
    out.push_back({type == SNF_TAG_CRC ? std::string("crc") : "tag " + std::to_string(type), at + 6, at + 6 + length});
    at += 6 + length;
  }
  return out;
}

TEST_F(SnaLoadTest, DamagedFilesAreRefusedAndLeaveNothing) {
  const std::vector<std::uint8_t> good = chip_file();
  const std::vector<Section> sections = sections_of(good);
  // The offsets are checked before any damage relies on them: a wrong record size in the walk
  // would hardly end on a CRC tag and exactly at the last byte.
  ASSERT_EQ(sections.back().what, "crc");
  ASSERT_EQ(sections.back().to, good.size());
  struct Case {
    std::string what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  for (const Section& s : sections) {
    // An empty section has no byte of its own; its midpoint would belong to whatever follows it.
    if (s.from == s.to) continue;
    std::vector<std::uint8_t> changed = good;
    // XOR with a nonzero value changes the byte whatever it holds. For the header the midpoint is
    // (8 + 36) / 2 = 22, so one case changes byte 22 and the other keeps only the first 22 bytes.
    changed[(s.from + s.to) / 2] ^= 0x10;
    cases.push_back({"a changed byte in " + s.what, changed});
    cases.push_back({"a cut in " + s.what, std::vector<std::uint8_t>(good.begin(), good.begin() + (s.from + s.to) / 2)});
  }
  std::vector<std::uint8_t> late = good;
  // This is a complete tag, type 16 with length 1 and the data byte 9, so the file does not end in
  // the middle of a field.
  for (int v : {16, 0, 1, 0, 0, 0, 9}) late.push_back(static_cast<std::uint8_t>(v));
  cases.push_back({"a tag after the CRC tag", late});
  OldNetlist only_crc;
  only_crc.tags.clear();
  cases.push_back({"a CRC tag alone", sna_test::old_file(only_crc)});
  std::vector<std::uint8_t> v1 = good, v11 = good;
  // Byte 6 holds the version. Version 11 stays out of the case list because it is refused with
  // SNA_BAD_VERSION, while version 1 gives SNA_BAD_FORMAT like the other damage.
  v1[6] = 1;
  v11[6] = 11;
  cases.push_back({"version 1", v1});
  std::vector<std::uint8_t> other_type = good;
  other_type[0] = 'X';
  cases.push_back({"another file type", other_type});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sna_handle h = 7;
    EXPECT_EQ(load_bytes(c.bytes, &h), SNA_BAD_FORMAT);
    EXPECT_EQ(h, SNA_NO_HANDLE);
    expect_nothing_held();
  }
  sna_handle h = SNA_NO_HANDLE;
  EXPECT_EQ(load_bytes(v11, &h), SNA_BAD_VERSION);
  expect_nothing_held();
  EXPECT_TRUE(take_messages().empty()) << "bad input is no internal error";
}

TEST_F(SnaLoadTest, AFileWithoutCrcTagLoadsUnchecked) {
  std::vector<std::uint8_t> bytes = chip_file();
  // The CRC tag is the last 8 bytes of the file: a head of 6 and 2 bytes of data.
  bytes.resize(bytes.size() - 8);
  // Byte 40 is data of the first hierarchy block, behind its length word at 36 and 37. A change to
  // the length would shift all later sections instead.
  bytes[40] ^= 0x01;  // a changed hierarchy byte goes unnoticed
  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(load_bytes(bytes, &h), SNA_OK);
  EXPECT_EQ(sna_tag_count(h), 7);
}

TEST_F(SnaLoadTest, TagFieldsEndAtATypeWordZero) {
  OldNetlist n;
  n.crc = false;
  n.tags = {OldTag{SNF_TAG_NETLIST_TYPE, {1, 0}}};
  std::vector<std::uint8_t> bytes = sna_test::old_file(n);
  // The type word 0 ends the tags, and the three bytes after it do not matter. The end mark itself
  // is not counted as a tag, hence the count of 1 below.
  for (int v : {0, 0, 0xDE, 0xAD, 0xBE}) bytes.push_back(static_cast<std::uint8_t>(v));
  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(load_bytes(bytes, &h), SNA_OK);
  EXPECT_EQ(sna_tag_count(h), 1);
}

TEST_F(SnaLoadTest, TheLastOfTags12And18DecidesTheNetlistType) {
  const OldTag functional{SNF_TAG_FUNCTIONAL, {}}, timing{SNF_TAG_NETLIST_TYPE, {1, 0}};
  // Only the order differs between the second and third case, and the later tag wins. With neither
  // tag in the file, as in the last case, the netlist is a timing netlist.
  const struct {
    std::vector<OldTag> tags;
    int type;
  } cases[] = {{{functional}, SNF_FUNCTIONAL_NETLIST},
               {{timing, functional}, SNF_FUNCTIONAL_NETLIST},
               {{functional, timing}, SNF_TIMING_NETLIST},
               {{OldTag{SNF_TAG_PIN_INFO, {1}}}, SNF_TIMING_NETLIST}};
  for (const auto& c : cases) {
    OldNetlist n;
    n.tags = c.tags;
    const sna_handle h = load_old(n);
    EXPECT_EQ(sna_get_snf_type(h), c.type);
    // All cases write to the same path, so the netlist of one case is dropped before the next is
    // written.
    sna_cleanup();
  }
}

TEST_F(SnaLoadTest, MissingFileAndVersionsOutsideTheRange) {
  // Three failures give three codes: no file at all, a version below the range, and a version
  // above it.
  sna_handle h = SNA_NO_HANDLE;
  EXPECT_EQ(sna_load_snf(file("none.snf").c_str(), 0, 0, &h, nullptr), SNA_NO_FILE);
  OldNetlist n;
  n.version = 1;
  EXPECT_EQ(load_bytes(sna_test::old_file(n), &h), SNA_BAD_FORMAT) << "version 1 has no node layout";
  n.version = 11;
  EXPECT_EQ(load_bytes(sna_test::old_file(n), &h), SNA_BAD_VERSION);
  expect_nothing_held();
}

// --- Older versions ------------------------------------------------------------------------------

TEST_F(SnaLoadTest, NamesOfOldVersionsComeFromTheSymbolOffsetsOfTheNodes) {
  for (int version : {2, 3, 4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE("version " + std::to_string(version));
    OldNetlist n;
    n.version = version;
    n.nodes = {OldNode{}, OldNode{},
               OldNode{SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, 9, 300, 4, {{"|top|", "a"}, {"|top|", "b_alias"}}},
               OldNode{SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, 0, 0, 0, {{"", "Z"}}},
               OldNode{SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, 0, 0, 0, {{"|top|sub|", "m"}}}};
    const sna_handle h = load_old(n);
    EXPECT_EQ(sna_test::names_of(3, h), (std::vector<std::string>{"|top|a", "|top|b_alias"}));
    EXPECT_EQ(sna_find_node(0, "z", h), 4u);
    EXPECT_EQ(sna_find_name(0, "|TOP|SUB|M", h) != 0, true);
    // The tree holds two names of node 3 and one each of nodes 4 and 5; the first two nodes have
    // none.
    EXPECT_EQ(sna_test::check_tree(h).size(), 4u);
    EXPECT_EQ(sna_map_node(3, h)->net_id, 9);
    EXPECT_EQ(sna_map_node(3, h)->line, version >= 6 ? 300u : 0u) << "line and column from version 6 on";
    EXPECT_EQ(sna_map_node(3, h)->column, version >= 6 ? 4 : 0);
    sna_cleanup();
  }
}

// Nodes 3 to 6: an output pin and its input half, a bidirectional pin's
// output half (driven through WAND, TRI and AND) and its input half.
OldNetlist pins_of_version(int version) {
  // The first pin of a device is its output. Node 6 feeds device 4, its output 8 feeds device 3,
  // its output 7 feeds device 2, and that one drives node 5. This path ties IO_IN to IO as one
  // bidirectional pin. No device reads node 4, so OUT_IN has no such path and ends with
  // SNF_ATTR_NONE.
  OldNetlist n;
  n.version = version;
  auto node = [](std::uint8_t type, std::uint32_t device, const char* name) {
    OldNode o;
    o.type = type;
    o.attribute = 99;  // stored from version 4 on, derived before version 5
    o.device = device;
    if (name != nullptr) o.names = {OldName{"", name}};
    return o;
  };
  n.nodes = {node(SNF_NODE_INTERNAL, 0, nullptr), node(SNF_NODE_INTERNAL, 0, nullptr),
             node(SNF_NODE_OUTPUT, 1, "OUT"), node(SNF_NODE_INPUT, 0, "OUT_IN"),
             node(SNF_NODE_OUTPUT, 2, "IO"), node(SNF_NODE_INPUT, 0, "IO_IN"),
             node(SNF_NODE_INTERNAL, 3, "t"), node(SNF_NODE_INTERNAL, 4, "g"), node(SNF_NODE_INOUT, 0, "INP")};
  n.devices = {OldDevice{SNF_NOT, {1}, {3, 9}}, OldDevice{SNF_WAND, {1}, {5, 9, 7}},
               OldDevice{SNF_TRI, {1, 1, 1}, {7, 9, 8}}, OldDevice{SNF_AND, {1}, {8, 9, 6}}};
  return n;
}

TEST_F(SnaLoadTest, AttributesBeforeVersionFiveAreDerived) {
  // A version 4 file does carry the 99 of each node, and the loader has to pass over it. Nodes 7
  // and 8 lie inside the bidirectional pin's path and come out as buried.
  for (int version : {2, 3, 4}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const sna_handle h = load_old(pins_of_version(version));
    std::vector<int> attributes;
    for (std::uint32_t n = 3; n <= 9; ++n) attributes.push_back(sna_map_node(n, h)->node_attribute);
    EXPECT_EQ(attributes, (std::vector<int>{SNF_ATTR_OUTPUT, SNF_ATTR_NONE, SNF_ATTR_BIDIR, SNF_ATTR_BIDIR,
                                            SNF_ATTR_BURIED, SNF_ATTR_BURIED, SNF_ATTR_INPUT}));
    EXPECT_EQ(sna_map_node(3, h)->node_type, SNF_NODE_OUTPUT) << "type word 0x0102 of versions 2 and 3";
    EXPECT_EQ(sna_output_pin(3, h), 1);
    EXPECT_EQ(sna_bidir_pin(5, h), 1);
    EXPECT_EQ(sna_input_pin(9, h), 1);
    sna_cleanup();
  }
  const sna_handle h = load_old(pins_of_version(5));
  EXPECT_EQ(sna_map_node(3, h)->node_attribute, 99) << "stored from version 5 on";
}

TEST_F(SnaLoadTest, ADuplicateInputPinNameSharesTheNamesOfTheNodeBefore) {
  OldNetlist n;
  n.version = 3;
  // The three names differ only in case, which makes them equal for the loader. Node 4 follows
  // node 3 and is an input, so it takes over that node's first name; node 5 is internal and ends
  // without one.
  n.nodes = {OldNode{}, OldNode{}, OldNode{SNF_NODE_OUTPUT, 0, 0, 0, 0, 0, {{"", "PIN"}}},
             OldNode{SNF_NODE_INPUT, 0, 0, 0, 0, 0, {{"", "pin"}}},
             OldNode{SNF_NODE_INTERNAL, 0, 0, 0, 0, 0, {{"", "Pin"}}}};
  const sna_handle h = load_old(n);
  EXPECT_EQ(sna_map_node(4, h)->first_name, sna_map_node(3, h)->first_name);
  EXPECT_EQ(sna_map_node(5, h)->first_name, 0u) << "only an input node takes the names before it";
  // Header counts include id 0, so a single stored name gives 2.
  EXPECT_EQ(sna_get_header(h)->name_count, 2u);
}

TEST_F(SnaLoadTest, Version2FlipFlopsAndTriStatesGetTheirCurrentForm) {
  OldNetlist n;
  n.version = 2;
  n.nodes.resize(10);
  n.nodes[2].device = 2;  // node 3: the DFF's output
  n.nodes[3].device = 3;  // node 4: the TRI's output
  n.nodes[4].device = 1;  // node 5: the AND's output
  n.devices = {OldDevice{SNF_AND, {2}, {5, 6}}, OldDevice{SNF_DFF, {5, 7, 9, 4, 6}, {3, 6, 7, 8, 9}},
               OldDevice{SNF_TRI, {8, 3, 5}, {4, 10, 5}}};
  const sna_handle h = load_old(n);
  const snf_header& header = *sna_get_header(h);
  EXPECT_EQ(header.device_count, 4u);
  // Ten nodes and id 0 make 11. The DFF adds the four nodes 11 to 14 and the TRI adds 15 and 16.
  EXPECT_EQ(header.node_count, 11u + 4 + 2);
  // Both devices are found through their output nodes, so the test does not depend on the ids they
  // have after the conversion.
  const std::uint32_t dff = sna_map_node(3, h)->device, tri = sna_map_node(4, h)->device;
  EXPECT_EQ(sna_map_device(dff, h)->type, SNF_DFF);
  // The old first, fourth and fifth delays, 5, 4 and 6, give up their common minimum 4, which
  // becomes a sixth delay: 5 - 4 = 1, 4 - 4 = 0, 6 - 4 = 2. The 7 and 9 stay as they were. Adding
  // the last delay back gives the old values.
  EXPECT_EQ(sna_test::delays_of(dff, h), (std::vector<std::uint32_t>{1, 7, 9, 0, 2, 4}));
  EXPECT_EQ(sna_test::pins_of(dff, h), (std::vector<std::uint32_t>{3, 6, 7, 8, 9, 11, 12, 13, 14}));
  for (std::uint32_t k = 11; k <= 14; ++k) {
    EXPECT_EQ(sna_map_node(k, h)->device, dff);
    EXPECT_EQ(sna_map_node(k, h)->node_type, SNF_NODE_INTERNAL);
  }
  // Here all three delays share the split: the minimum of 8, 3 and 5 is 3, which leaves 5, 0 and 2
  // and moves to the end.
  EXPECT_EQ(sna_test::delays_of(tri, h), (std::vector<std::uint32_t>{5, 0, 2, 3}));
  EXPECT_EQ(sna_test::pins_of(tri, h), (std::vector<std::uint32_t>{4, 10, 5, 15, 16}));
  EXPECT_EQ(sna_map_node(5, h)->device, 1u) << "other devices keep their ids";
}

TEST_F(SnaLoadTest, DevicesOfManySmallFileBlocksFillTheMemoryBlocksGreedily) {
  OldNetlist n;
  n.nodes.resize(4);
  for (int d = 0; d < 5000; ++d) n.devices.push_back(OldDevice{SNF_AND, {1, 2}, {3, 4, 1}});
  n.devices_per_block = 7;
  const sna_handle h = load_old(n);
  EXPECT_EQ(sna_get_header(h)->device_count, 5001u);
  // The formula counts 8 units for a device and 4096 for a block, so 512 devices fill one. With id
  // 0 there are 5001 entries: 9 full blocks and 393 entries in a tenth. The file has 715 blocks of
  // up to 7 devices, so its division is not kept.
  EXPECT_EQ(sna_get_header(h)->device_block_count, 5001u * 8 / 4096 + 1);
  EXPECT_EQ(sna_test::pins_of(4321, h), (std::vector<std::uint32_t>{3, 4, 1}));
}

// The loader parses records where they lie in its 16 KB read buffer and
// reads on where one would cross the buffer's end.  A netlist whose node,
// device and name sections span many buffers loads record for record as
// described, in the layouts of pins as words (version 3) and dwords (4 and
// 10); cut anywhere around the buffer ends inside its devices, or with a
// record there growing past the limit of device words, it is refused.
TEST_F(SnaLoadTest, RecordsAcrossTheReadBuffersEndsLoadWholeAndDamageThereIsRefused) {
  OldNetlist n;
  n.nodes.resize(3000);
  for (std::uint32_t k = 0; k < n.nodes.size(); ++k) {
    n.nodes[k].net = static_cast<std::uint16_t>(k * 7);
    // The result stays within 1 to 2500, the devices that exist; a node driven by any other id
    // would be refused.
    n.nodes[k].device = 1 + k % 2500;
    if (k % 5 == 0) n.nodes[k].names = {{"|top|u" + std::to_string(k % 9) + "|", "n" + std::to_string(k)}};
  }
  // Depends on d alone, so the checks after the load can build the expected record again. Device 1
  // is an AND with the delay 1 and the pins 14, 15 and 16. With 0 to 3 delays and 2 to 6 pins the
  // records differ in length and meet the buffer ends at different fields.
  auto device = [](std::uint32_t d) {
    OldDevice x{d % 3 ? SNF_AND : SNF_LUT3, {}, {}};
    for (std::uint32_t k = 0; k < d % 4; ++k) x.delays.push_back(d + k);
    for (std::uint32_t k = 0; k < 2 + d % 5; ++k) x.pins.push_back(1 + (d * 13 + k) % 3000);
    return x;
  };
  for (std::uint32_t d = 1; d <= 2500; ++d) n.devices.push_back(device(d));
  for (int version : {3, 4, 10}) {
    SCOPED_TRACE("version " + std::to_string(version));
    n.version = version;
    const sna_handle h = load_old(n);
    // load_old only reports a failure, so the test has to stop here before thousands of records
    // are read through no handle.
    ASSERT_NE(h, SNA_NO_HANDLE);
    ASSERT_EQ(sna_get_header(h)->device_count, 2501u);
    for (std::uint32_t d = 1; d <= 2500; ++d) {
      ASSERT_EQ(sna_test::pins_of(d, h), device(d).pins) << "device " << d;
      ASSERT_EQ(sna_test::delays_of(d, h), device(d).delays) << "device " << d;
    }
    for (std::uint32_t k = 0; k < n.nodes.size(); k += 97) {
      ASSERT_EQ(sna_map_node(k + 1, h)->device, n.nodes[k].device) << "node " << k + 1;
      if (version >= 4) ASSERT_EQ(sna_map_node(k + 1, h)->net_id, n.nodes[k].net) << "node " << k + 1;
    }
    std::uint32_t node = 0;
    // 2995 is a multiple of 5, so this entry has a name, and 2995 % 9 = 7 puts it under u7. Entry
    // 2995 is node 2996.
    ASSERT_EQ(sna_get_node_id_from_name("|top|u7|n2995", &node, h), SNA_OK);
    EXPECT_EQ(node, 2996u);
    sna_unload_snf(h);
  }
  n.version = 10;
  const std::vector<std::uint8_t> good = sna_test::old_file(n);
  const std::vector<Section> sections = sections_of(good);
  std::size_t devices_from = good.size(), devices_to = 0;
  for (const Section& s : sections)
    if (s.what == "devices") devices_from = std::min(devices_from, s.from), devices_to = std::max(devices_to, s.to);
  // A stretch longer than two buffers is sure to contain at least two buffer ends.
  ASSERT_GT(devices_to, devices_from + 2 * 16384);
  std::size_t cases = 0;
  for (std::size_t seam = 16384; seam < good.size(); seam += 16384) {
    if (seam < devices_from || seam >= devices_to) continue;
    // In version 10 these records take 14 to 36 bytes, so the 49 cuts around a buffer end span
    // more than the longest of them and fall on counts, delays and pins alike.
    for (std::size_t cut = seam - 24; cut <= seam + 24; ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      sna_handle h = 7;
      EXPECT_EQ(load_bytes(std::vector<std::uint8_t>(good.begin(), good.begin() + cut), &h), SNA_BAD_FORMAT);
      EXPECT_EQ(h, SNA_NO_HANDLE);
      ++cases;
    }
  }
  // Without this check the test would pass even if no buffer end lay inside the devices.
  EXPECT_GT(cases, 0u);
  // The record nearest the second buffer end gets a delay count of 300.
  std::size_t at = devices_from;
  while (at + 6 + 2 * le(good, at + 2, 2) + 4 * le(good, at + 4 + 2 * le(good, at + 2, 2), 2) < 2 * 16384)
    at += 6 + 2 * le(good, at + 2, 2) + 4 * le(good, at + 4 + 2 * le(good, at + 2, 2), 2);
  std::vector<std::uint8_t> long_record = good;
  // Bytes 2 and 3 of a device record hold its delay count, low byte first: 300 becomes 44 and 1.
  long_record[at + 2] = 300 & 0xFF;
  long_record[at + 3] = 300 >> 8;
  sna_handle h = 7;
  EXPECT_EQ(load_bytes(long_record, &h), SNA_BAD_FORMAT);
  expect_nothing_held();
  EXPECT_TRUE(take_messages().empty()) << "bad input is no internal error";
}

TEST_F(SnaLoadTest, IdsAndOffsetsOutsideTheirSectionsAreRefused) {
  const struct {
    const char* what;
    std::function<void(OldNetlist&)> damage;
  } cases[] = {
      {"a pin on no node", [](OldNetlist& n) { n.devices = {OldDevice{SNF_AND, {}, {3, 99}}}; }},
      {"a node driven by no device", [](OldNetlist& n) { n.nodes[2].device = 5; }},
      {"a name chain in a circle", [](OldNetlist& n) { n.tamper = [](std::vector<snf_name>& names) { names[1].next = 2; }; }},
      {"a thread to the wrong name", [](OldNetlist& n) { n.tamper = [](std::vector<snf_name>& names) {
         // Every nonzero thread gets a different target, 1 becoming 2 and all others 1. Both are
         // ids of existing names, so a range check alone would not notice. Threads of 0 are left
         // as they are.
         for (snf_name& x : names)
           if (x.thread && x.right != 0) x.right = x.right == 1 ? 2 : 1;
       }; }},
      {"a name linked twice", [](OldNetlist& n) { n.tamper = [](std::vector<snf_name>& names) { names[0].left = names[2].left = 2; }; }},
      {"a symbol offset inside a string", [](OldNetlist& n) { n.tamper = [](std::vector<snf_name>& names) { names[0].sym += 1; }; }},
      {"a balance of 3", [](OldNetlist& n) { n.tamper = [](std::vector<snf_name>& names) { names[0].dir = 3; }; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OldNetlist n;
    n.nodes.resize(4);
    n.nodes[2].names = {{"|a|", "one"}};
    n.nodes[3].names = {{"|a|", "two"}, {"|a|", "three"}};
    // The damage goes into the description before old_file turns it into bytes. It needs the nodes
    // set up above, since one case writes to nodes[2].
    c.damage(n);
    sna_handle h = SNA_NO_HANDLE;
    EXPECT_EQ(load_bytes(sna_test::old_file(n), &h), SNA_BAD_FORMAT);
    expect_nothing_held();
  }
}

}  // namespace
