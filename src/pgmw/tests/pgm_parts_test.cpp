// The installed parts with a programmer's control file, each with a POF of
// pseudo-random data laid out on its control file's packets: the POF loads,
// its trees mapped back give the POF-to-JEDEC converter's fuses, the dump
// of tree 0 lists the words the DAF gives those fuses, a POF written from
// the trees loads back into the same trees, and the data saved as JEDEC is
// the converter's file byte for byte.
#include <ostream>

#include "genlib/ge_cfg.h"
#include "pgm_fixture.h"
#include "pof2jed/p2j.h"
#include "support/pgm_word_mapper.h"

namespace pgmtest {
namespace {

struct PartCase {
  const char* part;
  const char* generic;
  bool daf_words;  // a full control file: its words follow from the DAF
};
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.part; }

const PartCase kCases[] = {{"BW0610J28", "BW0610", true}, {"RG1032J44", "RG1032", true}, {"SL2064J68", "SL2064", true},
                           {"BS1064J44", "BS1064", true}, {"RG6128Q100", "RG6128", false}, {"RG9192Q144", "RG9192", false},
                           {"LX1064J68", "LX1064", false}, {"BS2062J44", "BS2062", false}};

// A POF of the part: one packet per data entry of its control file, its
// data pseudo-random.
std::vector<std::uint8_t> random_pof(const PartCase& c, unsigned seed) {
  ge_pcf_image pcf;
  EXPECT_EQ(ge_pcf_read_file(qls_test::bin_dir() + "/" + c.generic + ".pcf", &pcf), GE_PCF_OK);
  std::uint32_t x = seed * 2654435761u + 7;
  auto next = [&x] { return static_cast<unsigned>((x = x * 1103515245u + 12345u) >> 16) & 0xFF; };
  std::uint32_t packets = 4;
  for (const ge_pcf_entry& e : pcf.data) packets += ge_pcf_has_data(e);
  return pof_of(packets, [&](ge_pof_image& f) {
    f.text_packet(1, "pgm test writer");
    f.text_packet(2, c.part);
    f.packet(5, 2), f.u16(0);
    for (const ge_pcf_entry& e : pcf.data) {
      if (!ge_pcf_has_data(e)) continue;
      if (e.flags & (GE_PCF_LOGICAL | GE_PCF_HUGE_LOGICAL)) {
        const std::uint32_t n = e.flags & GE_PCF_HUGE_LOGICAL ? ge_pcf_fuse_count(e) : e.n_cols;
        const bool huge = (e.flags & GE_PCF_HUGE_LOGICAL) != 0;
        f.packet(huge ? 17 : 6, (huge ? 12 : 8) + (n + 7) / 8);
        if (huge) f.u32(ge_pcf_first_fuse(e)), f.u16(0), f.u32(n), f.u16(1);
        else f.u16(e.col), f.u16(0), f.u16(n), f.u16(1);
        for (std::uint32_t k = 0; k < (n + 7) / 8; ++k) f.u8(next());
      } else {
        const std::uint32_t cells = std::uint32_t{e.n_cols} * e.n_rows * ((pcf.hdr.block_flags & 1) ? 2 : 1);
        f.packet(7, 12 + cells);
        for (unsigned v : {e.col, e.row, e.n_cols, e.n_rows, e.mask, e.flags}) f.u16(v);
        for (std::uint32_t k = 0; k < cells; ++k) f.u8(next());
      }
    }
  });
}

class Parts : public World, public ::testing::WithParamInterface<PartCase> {
 protected:
  void SetUp() override {
    World::SetUp();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_free_part_and_family_info();
    pof_ = dir.file("design.pof");
    qls_test::write_bytes(pof_, random_pof(GetParam(), 11));
  }
  // The converter's fuses of a POF (converted from a copy).
  std::vector<std::uint8_t> p2j_fuses(const std::string& pof, std::string* jedec = nullptr) {
    std::filesystem::copy_file(pof, dir.file("conv.pof"), std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(p2j_convert_pof_to_jedec(dir.file("conv.pof").c_str(), 1, nullptr, nullptr), P2J_OK);
    const std::string text = qls_test::read_file(dir.file("conv.jed"));
    if (jedec) *jedec = text;
    return pgm_mapper::jedec_fuses(text, pgm_tree_info->fuse_count);
  }
  std::vector<std::uint8_t> tree_fuses() const {
    const pgm_tree_info_rec& info = *pgm_tree_info;
    std::vector<std::uint8_t> out(info.fuse_buffer.begin(), info.fuse_buffer.begin() + (info.fuse_count + 7) / 8);
    if (info.fuse_count % 8) out.back() = static_cast<std::uint8_t>(out.back() & ((1u << (info.fuse_count % 8)) - 1));
    return out;
  }
  // Every word of every tree.
  std::vector<std::uint16_t> all_words() const {
    std::vector<std::uint16_t> out;
    for (const device_tree& t : pgm_tree_info->trees)
      for (const column_record& c : t.columns) out.insert(out.end(), c.words.begin(), c.words.end());
    return out;
  }
  std::string pof_;
};

TEST_P(Parts, ThePofLoadsAndItsTreesGiveTheConvertersFuses) {
  ASSERT_EQ(pgm_generate_tree(pof_.c_str(), 1), 1) << all_said();
  EXPECT_GT(pgm_tree_info->fuse_count, 0u);
  EXPECT_GE(pgm_tree_info->tree_count, 1u);
  EXPECT_EQ(tree_fuses(), p2j_fuses(pof_));
}

// The parts with a full control file (the others' DAF is their fuses; the
// round trips check their words).
class FullParts : public Parts {};

TEST_P(FullParts, TheDumpListsTheWordsTheDafGivesTheFuses) {
  ASSERT_EQ(pgm_generate_tree(pof_.c_str(), 1), 1) << all_said();
  const std::vector<std::uint8_t> fuses = p2j_fuses(pof_);
  pgm_dump_tree();
  const pgm_mapper::Words dumped = pgm_mapper::dump_words(qls_test::read_file(dir.file("PGMDEBUG.DMP")));
  std::string error;
  const std::string bin = qls_test::bin_dir() + "/" + GetParam().generic;
  const pgm_mapper::Words derived =
      pgm_mapper::derive_words(qls_test::read_bytes(bin + ".pcf"), qls_test::read_bytes(bin + ".daf"), fuses, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(dumped.size(), derived.size());
  std::size_t differ = 0;
  for (const auto& [at, word] : derived) {
    const auto it = dumped.find(at);
    if ((it == dumped.end() || it->second != word) && differ++ < 3)
      ADD_FAILURE() << "column " << at.first << " row " << at.second << ": " << (it == dumped.end() ? -1 : it->second)
                    << " dumped, " << word << " derived";
  }
  EXPECT_EQ(differ, 0u);
}

TEST_P(Parts, APofWrittenFromTheTreesLoadsBackIntoTheSameTrees) {
  ASSERT_EQ(pgm_generate_tree(pof_.c_str(), 1), 1) << all_said();
  const std::vector<std::uint16_t> before = all_words();
  const std::string saved = dir.file("saved.pof");
  ASSERT_EQ(pgm_write_object_file(saved.c_str(), 0), 1) << all_said();
  EXPECT_EQ(pgm_tree_info->file_name, saved) << "the saved file becomes the record's";
  const std::vector<std::uint8_t> bytes = qls_test::read_bytes(saved);
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_NE(bytes[bytes.size() - 1] | bytes[bytes.size() - 2], 0) << "a CRC is stored";
  pgm_free_all_trees(pgm_tree_info, 1);
  said().clear();
  ASSERT_EQ(pgm_generate_tree(saved.c_str(), 1), 1) << all_said();
  EXPECT_TRUE(said().empty()) << "the reader accepts the CRC: " << all_said();
  EXPECT_EQ(all_words(), before);
}

TEST_P(Parts, DataSavedAsJedecIsTheConvertersFile) {
  ASSERT_EQ(pgm_generate_tree(pof_.c_str(), 1), 1) << all_said();
  ASSERT_EQ(pgm_write_pof(dir.file("a.pof").c_str(), 0), 1);
  const std::string jed = dir.file("b.jed");
  ge_put_cfg("ASM_JEDEC_OKAY", "YES");
  ASSERT_EQ(pgm_write_object_file(jed.c_str(), 0), 1) << all_said();
  ge_put_cfg("ASM_JEDEC_OKAY", nullptr);
  std::string expected;
  p2j_fuses(dir.file("a.pof"), &expected);
  EXPECT_TRUE(qls_test::read_file(jed) == expected) << "byte for byte";
  EXPECT_TRUE(tmp_empty()) << "no temporary file left";
  EXPECT_EQ(pgm_tree_info->file_name, jed);
}

std::string part_name(const ::testing::TestParamInfo<PartCase>& i) { return i.param.part; }
std::vector<PartCase> full_cases() {
  std::vector<PartCase> out;
  for (const PartCase& c : kCases)
    if (c.daf_words) out.push_back(c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Installed, Parts, ::testing::ValuesIn(kCases), part_name);
INSTANTIATE_TEST_SUITE_P(Installed, FullParts, ::testing::ValuesIn(full_cases()), part_name);

}  // namespace
}  // namespace pgmtest
