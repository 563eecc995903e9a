// The minimiser on the hand-written PLA files of the benchmark: every output
// minimises to an equal sum of products that is no larger, and a file whose
// cubes do not fit the cube area is left as it is with the warning.

#include <filesystem>

#include "logsyn/ls_msg_ids.h"
#include "ls_oracle.h"
#include "ls_testenv.h"
#include "pla_reader.h"

namespace {

// Each output's on-set goes onto the argument stack twice, as a source that stays untouched and as
// a work copy on top, which is minimised; the two are then compared by term count and by
// evaluation over the file's inputs. The run is begun once per test, so all files share it and the
// equation is freed before each output.
class MinPla : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
  }
  // Pushes the on-set as terms over the input records.
  ls_expr* push_on_set(const std::vector<pla::Cube>& cubes, const std::vector<std::int32_t>& inputs) {
    ls_expr* e = ls_push_arg(nullptr);
    for (const pla::Cube& c : cubes) {
      ls_pterm* t = ls_get_new_pt(1);
      // A 1 gives the input's id, a 0 its negated id and a 2 no literal, so {1, 2, 0} becomes the
      // first input and the complemented third.
      for (std::size_t k = 0; k < c.size(); ++k)
        if (c[k] != 2) t = ls_add_db_2_pt(c[k] ? inputs[k] : -inputs[k], t);
      // A cube of only 2s would leave the term empty; the constant factor 1 makes it true.
      if (t->count == 0) ls_add_fac_2_pt(1, t);
      ls_insert_pterm(e, t, nullptr);
    }
    return e;
  }
};

TEST_F(MinPla, EveryOutputOfTheHandWrittenFilesMinimisesToAnEqualSmallerSum) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(QLS_PLA_DIR))
    if (entry.path().extension() == ".pla") paths.push_back(entry.path().string());
  // Directory order is unspecified; sorting keeps runs repeatable.
  std::sort(paths.begin(), paths.end());
  ASSERT_GE(paths.size(), 5u);
  int unminimised = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    pla::Function f;
    std::string error;
    ASSERT_TRUE(pla::read(path, &f, &error)) << error;
    std::vector<std::int32_t> inputs;
    for (int k = 0; k < f.inputs; ++k) inputs.push_back(ls_test::make_input());
    ls_oracle::Evaluator ev(inputs);
    for (const auto& on_set : f.on_sets) {
      if (on_set.size() < 2) continue;
      ls_free_equation();
      ls_expr* source = push_on_set(on_set, inputs);
      ls_expr* work = ls_push_arg(nullptr);
      ls_dup_expr(work, source);
      // Cleared so that the warning counted below belongs to this output alone.
      ls_test::reported().clear();
      ls_minimize_top_stack(0);
      EXPECT_LE(work->count, source->count);
      if (ls_test::count_reported(LS_W_NOT_MINIMIZED) != 0) {
        ++unminimised;
        EXPECT_EQ(work->count, source->count);
        continue;
      }
      auto diff = ls_oracle::find_difference(
          ev, [&](ls_oracle::Evaluator& v) { return v.expr(work); },
          [&](ls_oracle::Evaluator& v) { return v.expr(source); });
      EXPECT_FALSE(diff.has_value());
    }
  }
  EXPECT_EQ(unminimised, 1);  // the six-bit comparator
}

TEST(PlaReader, BadFilesAreRefusedWithTheirLine) {
  pla::Function f;
  std::string error;
  EXPECT_FALSE(pla::parse(".i 2\n.o 1\n01 1\n0x 1\n", "t.pla", &f, &error));
  EXPECT_EQ(error, "t.pla:4: bad input character 'x'");
  EXPECT_FALSE(pla::parse(".i 2\n.o 1\n011 1\n", "t.pla", &f, &error));
  // Input and output characters count together: 3 + 1 found, 2 + 1 declared.
  EXPECT_EQ(error, "t.pla:3: cube of 4 characters, expected 3");
  EXPECT_FALSE(pla::parse("01 1\n", "t.pla", &f, &error));
  ASSERT_TRUE(pla::parse(".i 3\n.o 2\n.type fd\n1-0 1-\n011 ~1\n.e\n", "t.pla", &f, &error));
  // Neither '-' nor '~' in an output column adds the cube to that on-set, so each output gets one
  // cube.
  EXPECT_EQ(f.on_sets[0].size(), 1u);
  EXPECT_EQ(f.on_sets[1].size(), 1u);
  EXPECT_EQ(f.on_sets[0][0], (pla::Cube{1, 2, 0}));
}

}  // namespace
