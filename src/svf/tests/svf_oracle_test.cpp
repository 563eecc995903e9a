// SVF files played on models of the parts' cell arrays: programming leaves
// the array holding the trees' masked data with every compare passing, the
// bulk erase clears whatever the array held, and a verify fails at the
// column of a changed cell.
#include <gtest/gtest.h>

#include "support/svf_oracle.h"
#include "svf_fixture.h"

namespace svftest {
namespace {

using svf_oracle::Basalt;
using svf_oracle::Slate;

struct OraclePartCase {
  const char* part;
  int type;
};
const OraclePartCase kCases[] = {{"SL2114J68", 114}, {"SL2127J68", 127}, {"BS2062J44", 62}};

class Oracle : public World {
 protected:
  svf_oracle::Model model;
  Slate* slate = nullptr;
  Basalt* basalt = nullptr;
  bool erased_completely = false;
  int erases = 0;

  svf_oracle::Array& cells() { return model.cells(); }
  int faults() const { return model.faults(); }

  // A model of the part holding random cells and the part's silicon ID.
  void make_device(int type) {
    const Block b = block_of(type);
    const std::vector<std::uint16_t> id(b.sid_values.end() - b.sid_words, b.sid_values.end());  // the last record's
    model = svf_oracle::make_model(type, id, static_cast<unsigned>(type));
    slate = model.slate;
    basalt = model.basalt;
    auto check = [this] {
      ++erases;
      erased_completely = true;
      for (auto& [c, rows] : cells().columns)
        for (auto w : rows) erased_completely = erased_completely && (w == 0xFFFF || (slate && c == 0));
    };
    if (slate) slate->after_erase = check;
    else basalt->after_erase = check;
  }

  svf_oracle::Result run(const std::string& pof) {
    std::filesystem::remove(dir.file("design.svf"));
    EXPECT_EQ(generate(pof, dir.file("design.svf")), 1);
    return svf_oracle::play(qls_test::read_file(dir.file("design.svf")), *model.device);
  }

  // Compares the model with the trees built from the POF: every cell a
  // mask covers holds the masked program data; security cells are
  // programmed when the POF asks for it.  Returns the differing cells.
  int differences(const std::string& pof, bool security) {
    EXPECT_EQ(svf_generate_tree(pof.c_str()), 1);
    int bad = 0;
    device_tree& t = pgm_tree_info->trees[0];
    for (std::uint32_t c = 0; c < t.columns.size(); ++c) {
      column_record& rec = t.columns[c];
      if (!rec.has_data()) continue;
      for (std::uint32_t k = 0; k < rec.row_count; ++k) {
        const std::uint16_t care = rec.prog_mask()[k] | rec.back_mask()[k];
        bad += ((cells().at(c, rec.first_row + k) ^ rec.prog_data()[k]) & care) != 0;
      }
    }
    if (security && slate)
      for (const column_list_record& s : t.security_columns)
        for (std::uint32_t k = 0; k < s.row_count; ++k) bad += (cells().at(s.column, s.first_row + k) & 1) != 0;
    pgm_free_all_trees(pgm_tree_info, 1);
    return bad;
  }
};

TEST_F(Oracle, ProgrammingLeavesTheArrayHoldingTheTrees) {
  for (const OraclePartCase& c : kCases)
    for (int security = 0; security < 2; ++security)
      for (int checks = 0; checks < 2; ++checks) {
        SCOPED_TRACE(std::string(c.part) + (security ? " secured" : "") + (checks ? " checked" : ""));
        make_device(c.type);
        Pof p = random_pof(c.part, c.type, static_cast<unsigned>(11 + security));
        p.security = security;
        const std::string pof = put_pof("design.pof", p);
        svf_data.blank_check = svf_data.verify_low = svf_data.verify_high = checks;
        erases = 0;
        const svf_oracle::Result r = run(pof);
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        EXPECT_TRUE(r.mismatches.empty()) << "statement " << r.mismatches.front().statement << " column "
                                          << r.mismatches.front().column;
        EXPECT_EQ(faults(), 0);
        EXPECT_GT(r.compares, checks ? 100u : 0u);
        EXPECT_EQ(erases, 1);
        EXPECT_TRUE(erased_completely);
        EXPECT_EQ(differences(pof, security), 0);
      }
}

TEST_F(Oracle, VerifyFailsAtTheColumnOfAChangedCell) {
  for (const OraclePartCase& c : kCases) {
    SCOPED_TRACE(c.part);
    make_device(c.type);
    const std::string pof = put_pof("design.pof", random_pof(c.part, c.type, 21));
    ASSERT_TRUE(run(pof).mismatches.empty());
    svf_data.operation = SVF_OP_VERIFY;
    EXPECT_TRUE(run(pof).mismatches.empty());
    const std::uint32_t column = is_slate(c.type) ? 40 : 4500;
    cells().at(column, 3) ^= 1;  // LAB 0 / bit 0 of row 3
    const svf_oracle::Result r = run(pof);
    ASSERT_FALSE(r.mismatches.empty());
    EXPECT_EQ(r.mismatches.front().column, static_cast<long>(column));
    svf_data.operation = SVF_OP_PROGRAM;
  }
}

TEST_F(Oracle, TheSiliconIdCheckFailsOnAnotherPart) {
  for (const OraclePartCase& c : kCases) {
    SCOPED_TRACE(c.part);
    make_device(c.type);
    if (slate) slate->cells.at(0, 0) ^= 1;
    else basalt->silicon_id[0] = !basalt->silicon_id[0];
    svf_data.operation = SVF_OP_SILICON_ID;
    const svf_oracle::Result r = run(put_pof("design.pof", random_pof(c.part, c.type, 2)));
    EXPECT_EQ(r.mismatches.size(), 1u);
    svf_data.operation = SVF_OP_PROGRAM;
  }
}

}  // namespace
}  // namespace svftest
