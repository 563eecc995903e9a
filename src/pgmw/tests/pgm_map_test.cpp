// Fuses and data words: the POF's packets decoded into the fuse buffer and
// tree 0, the JEDEC map kinds both ways, the Slate, Lattixlogic and Ridge
// sequences with ridge_b's row exchange, the Basalt repeats, the lookup of
// one fuse and the JEDEC buffer file.
#include <random>

#include "genlib/ge_cfg.h"
#include "pgm_fixture.h"

namespace pgmtest {
namespace {

constexpr unsigned kSkip = 99;  // a kind without a place: its fuses are only counted

class Map : public World {
 public:
  // Builds the record's trees of `blocks` for a part type (no file).
  void build(const std::vector<Block>& blocks, int type, bool erased = false) {
    pgm_free_all_trees(pgm_tree_info, 1);
    std::vector<ge_pcf_image> images;
    for (const Block& b : blocks) {
      const std::vector<std::uint8_t> bytes = [&] {
        std::vector<std::uint8_t> v = {'P', 'C', 'F', 0, 0, 0, 0, 14};
        const std::vector<std::uint8_t> k = devgen::svf_block_bytes(b, false);
        v.insert(v.end(), k.begin(), k.end());
        return v;
      }();
      ge_pcf_image image;
      ASSERT_EQ(ge_pcf_decode(bytes.data(), bytes.size(), &image), GE_PCF_OK);
      images.push_back(image);
    }
    pgm_tree_info->part_type = type;
    pgm_tree_info->fuse_mapped = 1;
    ASSERT_EQ(pgm_build_trees(images, "test.pcf"), 1) << all_said();
    ASSERT_TRUE(pgm_select_tree(0));
    if (!erased) pgm_tree_info->fuse_buffer.assign(pgm_tree_info->fuse_buffer.size(), 0);
  }
  std::uint16_t& word(unsigned c, unsigned r, int tree = 0) {
    column_record& col = pgm_tree_info->trees[static_cast<std::size_t>(tree)].columns[c];
    return col.prog_data()[r - col.first_row];
  }
  void set_fuse(std::uint32_t n, bool v) {
    pgm_bytes& f = pgm_tree_info->fuse_buffer;
    f[n / 8] = static_cast<std::uint8_t>(v ? f[n / 8] | (1u << (n % 8)) : f[n / 8] & ~(1u << (n % 8)));
  }
  bool fuse(std::uint32_t n) { return fuse_of(pgm_tree_info->fuse_buffer, n); }
  // Entries of a kind without place covering `n` fuses.
  static void skip(Block& b, std::uint32_t n) {
    for (; n > 0; n -= std::min(n, 60000u)) b.map.push_back({0, 0, std::min(n, 60000u), 1, kSkip, 0});
  }
};

TEST_F(Map, LogicalPacketsIntoTheFuseBuffer) {
  pgm_bytes buffer(4, 0);
  pof_packet chars;
  chars.tag = 6;
  chars.head[2] = 3;
  chars.data.assign({'1', '0', 'x'});
  buffer[0] = 0x06;
  EXPECT_EQ(pgm_process_logical_packet(buffer, chars), 1);
  EXPECT_EQ(buffer[0], 0x01) << "'1' sets, '0' and 'x' clear";
  for (std::uint16_t format : {1, 0x80}) {
    pof_packet packed;
    packed.tag = 6;
    packed.head[0] = 5, packed.head[2] = 4, packed.head[3] = format;
    packed.data.assign({0x05});
    buffer.assign(4, 0xF0);
    buffer[1] = 0xFF;
    EXPECT_EQ(pgm_process_logical_packet(buffer, packed), 1);
    EXPECT_EQ(buffer[0], 0xB0) << "bits 5, 6, 7 of byte 0 (1, 0, 1) ..." << format;
    EXPECT_EQ(buffer[1], 0xFE) << "... and bit 0 of byte 1 (0)" << format;
    EXPECT_EQ(buffer[2], 0xF0) << "nothing else" << format;
  }
  pof_packet huge;
  huge.tag = 17;
  huge.bits = 9, huge.flags = 1;
  huge.data.assign({0xAB, 0xCD, 0xEF});
  buffer.assign(4, 0);
  EXPECT_EQ(pgm_process_huge_logical_packet(buffer, huge), 1);
  EXPECT_EQ(buffer, (pgm_bytes{0xAB, 0xCD, 0, 0})) << "9 fuses copy 2 bytes";
  huge.flags = 0;
  EXPECT_EQ(pgm_process_huge_logical_packet(buffer, huge), 0) << "characters are refused";
  huge.flags = 1, huge.bits = 40;
  EXPECT_EQ(pgm_process_huge_logical_packet(buffer, huge), 0) << "fuses past the buffer are refused";
}

TEST_F(Map, DataPacketsIntoTheTree) {
  Block b;
  b.fields = {{0, 0, 1, 4, 0x00FF, 0x000}};
  build({b}, 114);
  pgm_tree_info->trees[0].header.block_flags = 1;  // cells of two bytes
  pof_packet p;
  p.tag = 7;
  p.head[0] = 0, p.head[1] = 1, p.head[2] = 1, p.head[3] = 1;
  p.data.assign({0x34, 0x12});
  EXPECT_EQ(pgm_process_data_packet(0, p), 1);
  EXPECT_EQ(word(0, 1), 0x0034) << "0x1234 under the mask 0x00FF";
  p.head[2] = 0;
  EXPECT_EQ(pgm_process_data_packet(0, p), 1) << "no columns: nothing written";
  p.head[2] = 2, p.head[3] = 1;
  p.data.assign({0x55, 0x00, 0x66, 0x00});
  said().clear();
  EXPECT_EQ(pgm_process_data_packet(0, p), 0) << "the second column has no data words";
  EXPECT_EQ(word(0, 1), 0x0055) << "the first column was written";
  EXPECT_TRUE(said_id(PGM_S_BAD_FILE));
}

TEST_F(Map, TheMappingKindsBothWays) {
  Block b;
  b.fields = {{0, 0, 30, 16, 0xFFFF, 0x000}};
  b.lists = {2, 5, 9};
  b.map = {{1, 2, 3, 0x0000, 0, 0},     // fuses 0-2: mask 0
           {2, 0, 10, 0x0080, 8, 0},    // 3-12: bits 7..0 of row 0, 7 and 6 of row 1
           {3, 4, 3, 0x0010, 256, 0},   // 13-15: columns 3, 8, 12
           {4, 0, 2, 0x0001, 1, 0},     // 16-17: an unlisted kind
           {5, 6, 2, 0x0002, 2, 0}};    // 18-19: across columns 5, 6
  build({b}, 114);
  for (std::uint32_t n = 0; n < 20; ++n) set_fuse(n, true);
  EXPECT_EQ(pgm_map_jed_to_tree(0), 1);
  EXPECT_EQ(word(1, 2), 0) << "mask 0 changes no word";
  EXPECT_EQ(word(2, 0), 0x00FF);
  EXPECT_EQ(word(2, 1), 0x00C0);
  EXPECT_EQ(word(3, 4) | word(8, 4) | word(12, 4), 0x0010);
  EXPECT_TRUE(word(3, 4) && word(8, 4) && word(12, 4));
  EXPECT_EQ(word(4, 0), 0) << "an unlisted kind places nothing";
  EXPECT_EQ(word(5, 6) & word(6, 6), 0x0002) << "the next entry starts after the unlisted kind's fuses";
  pgm_tree_info->fuse_buffer.assign(pgm_tree_info->fuse_buffer.size(), 0);
  EXPECT_EQ(pgm_map_tree_to_jed(0), 1);
  for (std::uint32_t n : {0u, 1u, 2u}) EXPECT_TRUE(fuse(n)) << "mask 0 reads back as 1, fuse " << n;
  for (std::uint32_t n = 3; n < 16; ++n) EXPECT_TRUE(fuse(n)) << n;
  EXPECT_FALSE(fuse(16) || fuse(17)) << "an unlisted kind's fuses are left as they are";
  // A group the column lists do not hold is reported.
  b.map = {{3, 4, 4, 0x0010, 256, 0}};
  build({b}, 114);
  EXPECT_EQ(pgm_map_jed_to_tree(0), 0);
}

// Runs down a column starting at every offset in a fuse byte, shorter and
// longer than a byte, two runs sharing a byte: each fuse goes to its own
// word under the mask and back, words' other bits and the fuses around the
// runs left as they were.
TEST_F(Map, RunsDownAColumnAtEveryOffsetInAFuseByte) {
  struct Case {
    std::uint32_t lead, count, second;
    std::uint16_t mask;
  };
  const Case cases[] = {{0, 1, 1, 0x0001},  {0, 8, 8, 0x8000},  {1, 7, 9, 0x0010},  {3, 5, 3, 0x0300},
                        {5, 17, 6, 0x00F0}, {7, 2, 40, 0x0004}, {9, 40, 15, 0xFFFF}, {4, 16, 1, 0x4001}};
  std::uint32_t seed = 12345;
  auto next_bit = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 1u;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lead " << c.lead << ", runs " << c.count << " and " << c.second);
    Block b;
    b.fields = {{0, 0, 8, 64, 0xFFFF, 0x000}};
    skip(b, c.lead);
    b.map.push_back({2, 3, c.count, c.mask, 0, 0});
    b.map.push_back({3, 10, c.second, c.mask, 64, 0});
    skip(b, 7);
    build({b}, 114);
    const std::uint32_t total = c.lead + c.count + c.second + 7;
    std::vector<bool> fuses(total);
    for (std::uint32_t n = 0; n < total; ++n) set_fuse(n, fuses[n] = next_bit() != 0);
    auto place = [&](std::uint32_t n) -> std::uint16_t& {
      const std::uint32_t k = n - c.lead;
      return k < c.count ? word(2, 3 + k) : word(3, 10 + (k - c.count));
    };
    for (std::uint32_t n = c.lead; n < c.lead + c.count + c.second; ++n) place(n) = 0xA55A;
    EXPECT_EQ(pgm_map_jed_to_tree(0), 1);
    for (std::uint32_t n = c.lead; n < c.lead + c.count + c.second; ++n)
      EXPECT_EQ(place(n), static_cast<std::uint16_t>((0xA55A & ~c.mask) | (fuses[n] ? c.mask : 0))) << "fuse " << n;
    EXPECT_EQ(word(2, 2), 0) << "the row before the first run";
    // Back: the fuses of the runs from the words (now flipped), the rest kept.
    for (std::uint32_t n = c.lead; n < c.lead + c.count + c.second; ++n)
      place(n) = static_cast<std::uint16_t>(fuses[n] ? 0 : (c.mask & (0u - c.mask)));
    EXPECT_EQ(pgm_map_tree_to_jed(0), 1);
    for (std::uint32_t n = 0; n < total; ++n) {
      const bool inside = n >= c.lead && n < c.lead + c.count + c.second;
      EXPECT_EQ(fuse(n), inside ? !fuses[n] : fuses[n]) << "fuse " << n;
    }
  }
}

TEST_F(Map, SlateSequences) {
  struct Case {
    const char* what;
    int type;
    MapEntry entry;
    std::vector<int> fuses;
    std::function<void(Map&)> check;
  };
  const Case cases[] = {
      {"slate_c product terms at (16, 100)", 26, {16, 100, 88, 0x0001, 4, 0}, std::vector<int>(88, 1),
       [](Map& m) {
         EXPECT_EQ(m.word(16, 173) & 1, 1) << "fuse 0 at row 100 + 73";
         EXPECT_EQ(m.word(272, 100) & 1, 1) << "fuse 72 at column 16 + 256, row 100";
         EXPECT_EQ(m.word(16, 136), 0) << "row offset 36 does not occur";
       }},
      {"slate_a architecture, fuse 11 inverted", 11, {88, 0, 12, 0x0004, 4, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       [](Map& m) {
         EXPECT_EQ(m.word(97, 0), 0) << "fuse 11 (1) clears column 88 + 9";
         EXPECT_EQ(m.word(98, 0), 0) << "fuse 0 (0) at column 88 + 10";
       }},
      {"one of eight on type 11", 11, {130, 5, 4, 0x0008, 4, 0}, {0, 0, 1, 1},
       [](Map& m) {
         for (unsigned c = 130; c < 138; ++c) EXPECT_EQ(m.word(c, 5), c == 133 ? 0 : 8) << c;
       }},
      {"one of thirteen on type 55, reversed below K + 132", 55, {140, 0, 4, 0x0001, 4, 0}, {0, 0, 1, 0},
       [](Map& m) {
         for (unsigned c = 140; c < 153; ++c) EXPECT_EQ(m.word(c, 0), c == 150 ? 0 : 1) << c;
       }},
      {"a type-115 run down from 136", 115, {129, 3, 8, 0x0002, 4, 0}, {1, 0, 0, 0, 0, 0, 0, 1},
       [](Map& m) {
         EXPECT_EQ(m.word(136, 3), 2) << "fuse 0";
         EXPECT_EQ(m.word(129, 3), 2) << "fuse 7";
         EXPECT_EQ(m.word(130, 3), 0);
       }},
      {"a type-115 run up from 147", 115, {147, 3, 8, 0x0002, 4, 0}, {1, 0, 0, 0, 0, 0, 0, 0},
       [](Map& m) { EXPECT_EQ(m.word(147, 3), 2); }},
      {"Lattixlogic macrocell architecture", 85, {49, 2, 20, 0x0100, 4, 0}, std::vector<int>(20, 1),
       [](Map& m) {
         EXPECT_EQ(m.word(49, 2), 0x0100) << "fuse 0: column 49, row 2";
         EXPECT_EQ(m.word(53, 5), 0x0100) << "fuse 19: column 49 + 4, row 2 + 3";
       }},
  };
  for (const Case& c : cases) {
    Block b;
    b.fields = {{0, 0, 800, 180, 0xFFFF, 0x000}};
    b.map = {c.entry};
    build({b}, c.type);
    for (std::size_t k = 0; k < c.fuses.size(); ++k) set_fuse(static_cast<std::uint32_t>(k), c.fuses[k] != 0);
    EXPECT_EQ(pgm_map_jed_to_tree(0), 1) << c.what;
    c.check(*this);
    const pgm_bytes before = pgm_tree_info->fuse_buffer;
    pgm_tree_info->fuse_buffer.assign(before.size(), 0);
    EXPECT_EQ(pgm_map_tree_to_jed(0), 1) << c.what;
    EXPECT_EQ(pgm_tree_info->fuse_buffer, before) << c.what << ": the fuses read back";
  }
  // A selection whose columns hold two cleared words reads back as all ones.
  Block b;
  b.fields = {{0, 0, 200, 8, 0xFFFF, 0x000}};
  b.map = {{130, 5, 4, 0x0008, 4, 0}};
  build({b}, 11);
  for (unsigned c = 130; c < 138; ++c) word(c, 5) = c == 131 || c == 134 ? 0 : 8;
  EXPECT_EQ(pgm_map_tree_to_jed(0), 1);
  EXPECT_TRUE(fuse(0) && fuse(1) && fuse(2) && fuse(3));
  // A short selection on a Slate in-system part, and a part type without
  // selections, fit no rule.
  for (int type : {113, 40}) {
    build({b}, type);
    EXPECT_EQ(pgm_map_jed_to_tree(0), 0) << type;
  }
}

TEST_F(Map, RidgeSequencesWithRidgeBsRowExchangeInTreeZeroOnly) {
  // ridge_b: LAB 2's array column 0, a clock broadcast in column 1, filler
  // up to the interconnect at fuse 229376, then every line of every LAB.
  Block b;
  b.fields = {{0, 0, 2, 176, 0x0FFF, 0x040}, {448, 256, 40, 368, 0x0FFF, 0x040}};
  b.map = {{0, 0, 128, 0x0004, 16, 0}, {1, 0, 1, 0x0001, 16, 0}};
  skip(b, 229376 - 129);
  for (unsigned i = 0; i < 12; ++i)
    for (unsigned k = 0; k < 24; ++k)
      b.map.push_back({k < 8 ? 448 + k : k < 16 ? 456 + k : 464 + k, 0, 256, 0x800u >> i, 16, 0});
  skip(b, 304640 - b.fuse_count());
  ASSERT_EQ(b.fuse_count(), 304640u);
  build({b, b}, 9);
  pgm_bytes& fuses = pgm_tree_info->fuse_buffer;
  fuses.assign(fuses.size(), 0xFF);
  set_fuse(229376 + (24 * 2 + 0) * 256 + 0, false);  // LAB 2 uses interconnect line 0
  set_fuse(64, true);
  set_fuse(65, false);
  set_fuse(128, true);  // the broadcast
  for (int tree : {0, 1}) EXPECT_EQ(pgm_map_jed_to_tree(tree), 1) << tree;
  EXPECT_EQ(word(0, 129) & 4, 4) << "tree 0: fuse 64 lands in row 129";
  EXPECT_EQ(word(0, 128) & 4, 0) << "tree 0: fuse 65 lands in row 128";
  EXPECT_EQ(word(0, 128, 1) & 4, 4) << "tree 1 exchanges nothing";
  EXPECT_EQ(word(0, 129, 1) & 4, 0);
  for (std::uint32_t r : pgm_ridge_clock_rows(9)) EXPECT_EQ(word(1, r) & 1, 1) << "clock row " << r;
  EXPECT_EQ(word(1, 48) & 1, 0) << "row 48 is no clock row";
  // Read back from tree 0, the inversion words come from the tree: the
  // same fuses return.
  const pgm_bytes before = fuses;
  fuses.assign(fuses.size(), 0);
  EXPECT_EQ(pgm_map_tree_to_jed(0), 1);
  for (std::uint32_t n : {64u, 65u, 128u, 229376u + (24 * 2) * 256, 229377u}) EXPECT_EQ(fuse(n), fuse_of(before, n)) << n;
  std::size_t differ = 0;
  for (std::uint32_t n = 229376; n < 303104; ++n) differ += fuse(n) != fuse_of(before, n);
  EXPECT_EQ(differ, 0u) << "the interconnect reads back";
  // A Ridge entry on another part fits no rule.
  b.map.resize(2);
  build({b}, 4);
  EXPECT_EQ(pgm_map_jed_to_tree(0), 0);
}

// A walk places the Ridge entries of a column together; each part, tree and
// direction must give what the entries placed one by one in map order give:
// LABs of different row tables in one column, ridge_b's exchanged pairs in
// tree 0, a broadcast and a repeated column bit between them (their order
// matters), an entry not on a byte of fuses, and the interconnect.
TEST_F(Map, RidgeWalksPlaceWhatEachEntryAlonePlaces) {
  struct Case {
    int part;
    unsigned kind;  // 16 (tree 0) or 128 (tree 1)
    std::vector<unsigned> labs;
    unsigned pia_count, pia_first_row, pia_rows;
  };
  const Case cases[] = {
      {9, 16, {0, 6, 1, 3, 2, 5, 11, 7}, 256, 256, 368},
      {9, 128, {0, 1, 2, 3, 4, 5, 6, 7}, 256, 0, 256},
      {6, 16, {0, 4, 1, 5, 2, 3, 6, 7}, 180, 256, 200},
      {6, 128, {0, 1, 2, 3, 4, 5, 6, 7}, 180, 0, 180},
  };
  for (const Case& c : cases) {
    const int tree = c.kind == 16 ? 0 : 1;
    // Tree 1's LAB is the column's; its entries take any bit.
    auto lab_entry = [&](unsigned column, unsigned lab) -> devgen::SvfMapEntry {
      return {column, 0, 128, c.kind == 16 ? 1u << lab : 1u << (lab % 12), c.kind, 0};
    };
    Block b;
    b.fields = {{0, 0, 4, 176, 0x0FFF, 0x040}, {448, c.pia_first_row, 40, c.pia_rows, 0x0FFF, 0x040}};
    for (unsigned lab : c.labs) b.map.push_back(lab_entry(0, lab));
    for (unsigned lab : c.labs) b.map.push_back(lab_entry(1, lab));
    // A broadcast (tree 0) or a one-fuse run over a bit of column 0 an
    // earlier entry placed: it comes after that entry.
    b.map.push_back({0, 0, 1, lab_entry(0, c.labs[1]).mask, c.kind, 0});
    skip(b, 7);                                // the next on a byte again
    b.map.push_back(lab_entry(0, c.labs[0]));  // a bit of column 0 again, over the first
    b.map.push_back(lab_entry(2, c.labs[2]));
    b.map.push_back(lab_entry(2, c.labs[2]));  // the same bit twice in a row: the second wins
    b.map.push_back(lab_entry(3, c.labs[3]));
    skip(b, 7 - b.fuse_count() % 8 + 3);
    b.map.push_back(lab_entry(3, c.labs[4]));  // three fuses past a byte
    skip(b, 229376 - b.fuse_count());
    for (unsigned i = 0; i < c.labs.size(); ++i)
      for (unsigned k = 0; k < 24; ++k)
        b.map.push_back({448 + k, 0, c.pia_count, 0x800u >> c.labs[i], c.kind, 0});
    skip(b, 304640 - b.fuse_count());
    build({b, b}, c.part);
    device_tree& t = pgm_tree_info->trees[static_cast<std::size_t>(tree)];
    pgm_bytes& fuses = pgm_tree_info->fuse_buffer;
    std::mt19937 random(static_cast<unsigned>(c.part * 1000 + c.kind));
    for (std::uint8_t& f : fuses) f = static_cast<std::uint8_t>(random());
    // The interconnect mostly unused, so that ridge_b exchanges some pairs.
    std::fill(fuses.begin() + 229376 / 8, fuses.begin() + 303104 / 8, 0xFF);
    for (std::uint32_t n = 229376; n < 303104; n += 256) set_fuse(n, random() % 3 != 0);
    for (column_record& col : t.columns)
      for (std::uint16_t& w : col.words) w = static_cast<std::uint16_t>(random());
    const pgm_bytes fuses_before = fuses;
    std::vector<pgm_words> words_before;
    for (const column_record& col : t.columns) words_before.push_back(col.words);
    auto words_now = [&] {
      std::vector<pgm_words> w;
      for (const column_record& col : t.columns) w.push_back(col.words);
      return w;
    };
    auto restore = [&] {
      fuses = fuses_before;
      for (std::size_t k = 0; k < t.columns.size(); ++k) t.columns[k].words = words_before[k];
    };
    // Each entry alone, in map order.
    auto one_by_one = [&](bool in) {
      std::uint32_t inversion[12] = {};
      if (c.part == 9 && tree == 0) {
        if (in)
          pgm_get_pia_inv_from_jed(inversion);
        else
          ASSERT_EQ(pgm_get_pia_inv_from_tree(inversion), 1);
      }
      std::uint32_t first = 0;
      for (std::size_t k = 0; k < t.map0_size(); ++k) {
        const jedec_map_entry& e = t.jedec_map[k];
        if ((e.map_word & 0xFFFF) != kSkip) {
          const int ok = in ? pgm_map_ridge_sequence(first, fuses, e, t.columns, tree, inversion)
                            : pgm_unmap_ridge_sequence(first, fuses, e, t.columns, tree, inversion);
          ASSERT_EQ(ok, 1) << k;
        }
        first += e.count;
      }
    };
    const std::string what = "part " + std::to_string(c.part) + ", kind " + std::to_string(c.kind);
    ASSERT_EQ(pgm_map_jed_to_tree(tree), 1) << what;
    const std::vector<pgm_words> walked = words_now();
    restore();
    one_by_one(true);
    EXPECT_TRUE(walked == words_now()) << what << ": fuses into the tree";
    if (c.part == 9 && tree == 0) {
      std::uint32_t inversion[12] = {};
      pgm_get_pia_inv_from_jed(inversion);
      EXPECT_NE(std::count(inversion, inversion + 12, 0u) + std::count(inversion, inversion + 12, 0xFFFFFFu),
                12)
          << "some LABs exchange some pairs and not others";
    }
    restore();
    ASSERT_EQ(pgm_map_tree_to_jed(tree), 1) << what;
    const pgm_bytes walked_fuses = fuses;
    restore();
    one_by_one(false);
    EXPECT_TRUE(walked_fuses == fuses) << what << ": the tree into fuses";
  }
}

TEST_F(Map, TheRidgeRowSequencesAreTheTablesRules) {
  const std::vector<std::uint32_t>& a0 = pgm_ridge_lab_rows(6, false, 0);
  ASSERT_EQ(a0.size(), 128u);
  EXPECT_EQ((std::vector<std::uint32_t>(a0.begin(), a0.begin() + 4)), (std::vector<std::uint32_t>{30, 31, 94, 95}));
  EXPECT_EQ(a0[64], 128u);
  EXPECT_EQ(a0[112], 32u);
  const std::vector<std::uint32_t>& pia_b = pgm_ridge_pia_rows(9, false);
  ASSERT_EQ(pia_b.size(), 256u);
  const std::vector<std::uint32_t> begins = {271, 270, 267, 266, 260, 261, 256, 257, 268, 269, 264, 265, 263, 262, 259, 258};
  EXPECT_EQ(std::vector<std::uint32_t>(pia_b.begin(), pia_b.begin() + 16), begins);
  EXPECT_EQ(pia_b[192], 278u);
  EXPECT_EQ(pia_b[201], 336u) << "pin feedback begins 278, 279, 276, 277, 275, 274, 272, 273, 337, 336";
  EXPECT_EQ(pgm_ridge_pia_rows(6, false).size(), 180u);
  EXPECT_EQ(pgm_ridge_pia_rows(6, true)[3], 32u) << "ax begins 0, 16, 48, 32";
  EXPECT_EQ(pgm_ridge_pia_rows(9, true)[4], 192u) << "bx begins 0, 32, 96, 64, 192";
  for (const auto* s : {&pia_b, &pgm_ridge_pia_rows(6, false), &pgm_ridge_pia_rows(6, true), &pgm_ridge_pia_rows(9, true)}) {
    std::vector<std::uint32_t> sorted = *s;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a permutation of its rows";
  }
  const std::vector<std::uint32_t>& bx1 = pgm_ridge_lab_rows(9, true, 1);
  EXPECT_EQ((std::vector<std::uint32_t>(bx1.begin(), bx1.begin() + 4)), (std::vector<std::uint32_t>{33, 32, 35, 34}));
  EXPECT_EQ(pgm_ridge_lab_rows(6, true, 0)[64], 89u) << "ridge_ax gives a pair odd row first";
}

TEST_F(Map, BasaltRepeatsCopyTheirFuse) {
  Block b;
  b.fields = {{4113, 0, 1, 64, 0x0001, 0x040}, {4870, 0, 1, 64, 0x0001, 0x040}};
  skip(b, 201481);
  build({b}, 62);
  set_fuse(201480, true);
  EXPECT_EQ(pgm_map_jed_to_tree(0), 1);
  EXPECT_EQ(word(4870, 58), 1) << "the copy of fuse 201480";
  set_fuse(201480, false);
  EXPECT_EQ(pgm_map_jed_to_tree(0), 1);
  EXPECT_EQ(word(4870, 58), 0);
}

TEST_F(Map, TheLookupOfOneFuseMovesItsCursor) {
  Block b;
  b.fields = {{0, 0, 4, 32, 0xFFFF, 0x000}};
  b.map = {{0, 0, 10, 0x0001, 0, 0}, {1, 4, 10, 0x0002, 0, 0}, {2, 0, 10, 0x0000, 0, 0}, {9, 0, 3, 1, 0, 0}};
  build({b}, 114);
  std::uint16_t out[4];
  EXPECT_EQ(pgm_get_jedec_info(13, out), 13u);
  EXPECT_EQ((std::vector<std::uint16_t>(out, out + 4)), (std::vector<std::uint16_t>{1, 7, 10, 0x0002}));
  EXPECT_EQ(pgm_jedec_ptr, 1u);
  EXPECT_EQ(pgm_get_jedec_info(13, out), 13u) << "found again at once";
  EXPECT_EQ(pgm_get_jedec_info(2, out), 2u);
  EXPECT_EQ(pgm_jedec_ptr, 0u) << "walked back";
  said().clear();
  EXPECT_EQ(pgm_get_jedec_info(25, out), 0xFFFFFFFFu) << "mask 0";
  EXPECT_EQ(pgm_get_jedec_info(31, out), 0xFFFFFFFFu) << "a column beyond the tree";
  EXPECT_TRUE(said_id(PGM_S_BAD_FILE));
}

TEST_F(Map, TheJedecBufferFileHoldsWholeBytes) {
  Block b;
  b.fields = {{0, 0, 1, 9, 0x0001, 0x000}};
  b.map = {{0, 0, 9, 0x0001, 0, 0}};
  build({b}, 114);
  pgm_write_fuse_buffer_file(9);
  EXPECT_EQ(qls_test::read_bytes(dir.file("design.jbf")).size(), 2u);
  EXPECT_TRUE(said_text("Writing JEDEC buffer (9 bits)"));
}

// A tree's columns share one block of words: no column's words run into
// another's, and a copy of the tree, a moved tree and a column given words
// of its own keep words that nothing else writes or frees.
TEST_F(Map, TheColumnsWordsOfATreeStayApartThroughCopiesAndMoves) {
  Block b;
  b.fields = {{0, 0, 3, 4, 0x00FF, 0x000}, {5, 2, 2, 3, 0x0F00, 0x000}, {6, 0, 1, 1, 0x0001, 0x000}};
  b.excepts = {{5, 3, 0x0300}};
  build({b}, 114);
  device_tree& t = pgm_tree_info->trees[0];
  const std::vector<std::pair<unsigned, unsigned>> spans = {{0, 4}, {0, 4}, {0, 4}, {0, 0},
                                                            {0, 0}, {2, 3}, {0, 5}};
  ASSERT_EQ(t.columns.size(), spans.size());
  for (std::size_t c = 0; c < spans.size(); ++c) {
    EXPECT_EQ(t.columns[c].row_count, spans[c].second) << c;
    EXPECT_EQ(t.columns[c].has_data(), spans[c].second != 0) << c;
    if (spans[c].second != 0) EXPECT_EQ(t.columns[c].first_row, spans[c].first) << c;
  }
  EXPECT_EQ(t.columns[5].prog_mask()[0], 0x0F00);
  EXPECT_EQ(t.columns[5].prog_mask()[1], 0x0F00);
  EXPECT_EQ(t.columns[5].back_mask()[1], 0x0C00) << "the exception after the blocks' bits";
  EXPECT_EQ(t.columns[6].prog_mask()[0], 0x0001);
  EXPECT_EQ(t.columns[6].back_mask()[1], 0x0000) << "row 1 of column 6 lies outside its blocks";
  // Each word of each column set to a value of its own, then all read back.
  auto fill = [](device_tree& tree, unsigned salt) {
    for (std::size_t c = 0; c < tree.columns.size(); ++c)
      for (std::size_t k = 0; k < tree.columns[c].words.size(); ++k)
        tree.columns[c].words[k] = static_cast<std::uint16_t>(salt + 100 * c + k);
  };
  auto holds = [](const device_tree& tree, unsigned salt) {
    for (std::size_t c = 0; c < tree.columns.size(); ++c)
      for (std::size_t k = 0; k < tree.columns[c].words.size(); ++k)
        if (tree.columns[c].words[k] != static_cast<std::uint16_t>(salt + 100 * c + k)) return false;
    return true;
  };
  fill(t, 0);
  EXPECT_TRUE(holds(t, 0)) << "no column's words overlap another's";
  device_tree copy = t;
  fill(copy, 7);
  EXPECT_TRUE(holds(t, 0)) << "writing the copy leaves the tree";
  device_tree moved = std::move(t);
  EXPECT_TRUE(holds(moved, 0)) << "a moved tree keeps its words";
  pgm_free_all_trees(pgm_tree_info, 1);
  EXPECT_TRUE(holds(copy, 7)) << "the copy outlives the record's trees";
  moved.columns[1].words = pgm_words(16, 0xABCD);
  fill(moved, 0);
  copy = moved;
  device_tree gone = std::move(moved);
  gone = device_tree{};
  EXPECT_TRUE(holds(copy, 0)) << "a column given words of its own, copied, outlives the tree it was in";
}

// A new tree's words, column by column: program data blank (all ones
// erased high), verify words clear and each mask word the bits of the
// blocks covering its row.  Columns of one block and of two, of 1 to 33
// rows (on either side of 16 and 32, where a wider store would end), masks
// of one bit, of equal and of unequal bytes.
TEST_F(Map, ANewTreesWordsAreBlankClearAndTheBlocksMasks) {
  struct Case {
    unsigned flags;  // of the first parameter record: 0x80 erased high
    std::uint16_t blank;
  } cases[] = {{0, 0x0000}, {0x80, 0xFFFF}};
  for (const Case& c : cases) {
    Block b;
    b.fields = {{0, 0, 1, 1, 0x0001, 0x000},  {1, 2, 1, 15, 0x8000, 0x000}, {2, 0, 1, 16, 0x0F0F, 0x000},
                {3, 1, 1, 17, 0x00FF, 0x000}, {4, 0, 1, 33, 0xFFFF, 0x000}, {5, 0, 1, 4, 0x0001, 0x000},
                {5, 2, 1, 19, 0x0100, 0x000}, {6, 0, 1, 31, 0x4000, 0x000}};
    b.params = {devgen::svf_param(c.flags)};
    build({b}, 114, true);
    const device_tree& t = pgm_tree_info->trees[0];
    ASSERT_EQ(t.columns.size(), 7u);
    for (std::size_t j = 0; j < t.columns.size(); ++j) {
      const column_record& col = t.columns[j];
      const std::uint32_t n = col.row_count;
      ASSERT_EQ(col.words.size(), 4u * n) << j;
      for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t row = col.first_row + k;
        std::uint16_t mask = 0;
        for (const auto& f : b.fields)
          if (f.col == j && row >= f.row && row < f.row + f.n_rows) mask = static_cast<std::uint16_t>(mask | f.mask);
        EXPECT_EQ(col.prog_data()[k], c.blank) << "column " << j << " row " << row;
        EXPECT_EQ(col.verify_data()[k], 0) << "column " << j << " row " << row;
        EXPECT_EQ(col.prog_mask()[k], mask) << "column " << j << " row " << row;
        EXPECT_EQ(col.back_mask()[k], mask) << "column " << j << " row " << row;
      }
    }
  }
}

TEST_F(Map, TheExceptionRuleAndTheMasks) {
  Block b;
  b.fields = {{0, 0, 1, 2, 0x00F0, 0x000}, {0, 0, 1, 2, 0x0003, 0x008}};
  b.excepts = {{0, 1, 0x0100}};
  struct Case {
    const char* setting;
    unsigned flags;
    bool announced;
    std::uint16_t prog, back, data;
  } cases[] = {{nullptr, 0, false, 0x01F3, 0x00F0, 0x0103}, {"OFF", 0, true, 0x00F0, 0x00F0, 0x0000},
               {"off", 0x80, true, 0x01F3, 0x01F3, 0x0000}, {"maybe", 0, false, 0x01F3, 0x00F0, 0x0103},
               {"on", 0x80, true, 0x01F3, 0x00F0, 0x0000}};
  for (const Case& c : cases) {
    ge_put_cfg("PROGRAMMER_PROG_EXCEP_BITS", c.setting);
    b.params = {devgen::svf_param(c.flags)};
    said().clear();
    build({b}, 114, true);
    const column_record& col = pgm_tree_info->trees[0].columns[0];
    EXPECT_EQ(col.prog_mask()[1], c.prog) << (c.setting ? c.setting : "none");
    EXPECT_EQ(col.back_mask()[1], c.back) << (c.setting ? c.setting : "none");
    EXPECT_EQ(said_id(PGM_M_SETTING), c.announced) << (c.setting ? c.setting : "none");
    word(0, 1) = 0;
    pgm_mask_data(0);
    EXPECT_EQ(word(0, 1), c.data) << "masked data, " << (c.setting ? c.setting : "none");
  }
  ge_put_cfg("PROGRAMMER_PROG_EXCEP_BITS", nullptr);
}

// Masking works on whole columns of many words at once: every word of
// columns of 1 to 200 rows, random data and masks, each way of erasing,
// follows the rule word for word.
TEST_F(Map, MaskingLongColumnsFollowsTheRuleWordForWord) {
  struct Case {
    unsigned flags;  // of the first parameter record: 0x80 erased high
    bool high;
  } cases[] = {{0, false}, {0x80, true}};
  std::mt19937 random(148);
  for (const Case& c : cases) {
    Block b;
    b.fields = {{0, 0, 1, 1, 0xFFFF, 0x000},
                {1, 3, 1, 15, 0xFFFF, 0x000},
                {2, 0, 1, 33, 0xFFFF, 0x000},
                {3, 5, 1, 200, 0xFFFF, 0x000}};
    b.params = {devgen::svf_param(c.flags)};
    build({b}, 114, true);
    device_tree& t = pgm_tree_info->trees[0];
    ASSERT_EQ(pgm_params_erased_high(t), c.high);
    std::vector<pgm_words> before;
    for (column_record& col : t.columns) {
      for (std::uint16_t& w : col.words) w = static_cast<std::uint16_t>(random());
      before.push_back(col.words);
    }
    pgm_mask_data(0);
    for (std::size_t j = 0; j < t.columns.size(); ++j) {
      const column_record& col = t.columns[j];
      const std::uint32_t n = col.row_count;
      ASSERT_EQ(col.words.size(), 4u * n);
      for (std::uint32_t k = 0; k < n; ++k) {
        const unsigned d = before[j][k], p = before[j][2 * n + k], m = before[j][3 * n + k];
        const unsigned want = c.high ? d & p & m : (d & p) | (p ^ m);
        ASSERT_EQ(col.prog_data()[k], want)
            << "column " << j << " row " << k << (c.high ? ", high" : ", low");
        for (std::uint32_t a = 1; a < 4; ++a)
          ASSERT_EQ(col.words[a * n + k], before[j][a * n + k]) << "only data changes";
      }
    }
  }
}

}  // namespace
}  // namespace pgmtest
