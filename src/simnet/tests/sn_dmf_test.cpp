// Timing model files: the reader's syntax (tokens, comments, lists, the
// last pair), its errors, the lists it stores only into tables the part
// has, and devgen's checks of the `timing` lines it writes them from.

#include <gtest/gtest.h>

#include <cstdlib>

#include "sn_testenv.h"

namespace {

class Dmf : public sn_test::Run {
 protected:
  void SetUp() override {
    sn_test::Run::SetUp();
    qls_fit::Builder b("RG1032J44");
    ASSERT_TRUE(sn_begin());
  }
  // Reads a file of the given text as part 0's model; the reader's result.
  int read(const std::string& text) {
    std::fill(sn_timing_model[0], sn_timing_model[0] + sn_dmf::kWords, 0);
    std::fill(sn_fanout_model[0], sn_fanout_model[0] + sn_dmf::kFanoutWords, 0);
    sn_timing_model[0][SN_W(TSCALE)] = sn_dmf::kTscaleDefault;
    sn_prelim = 0;
    const std::string path = dir_.file("model.dmf");
    qls_test::write_file(path, text);
    std::snprintf(sn_timing_model_filename, sizeof sn_timing_model_filename, "%s", path.c_str());
    std::FILE* f = std::fopen(path.c_str(), "r");
    int result = 0;
    eh_run_under_catch_point([&] { result = sn_read_timing_model_file(f, 0); });
    std::fclose(f);
    return result;
  }
  std::int32_t word(int w) const { return sn_timing_model[0][w]; }
};

TEST_F(Dmf, TokensCommentsListsAndTheLastPair) {
  struct Case {
    const char* text;
    int word;
    std::int32_t value;
  };
  const Case cases[] = {
      {"", SN_W(TSCALE), 46},
      {"% only a comment %\n", SN_W(TREG), 0},
      {"tpia 7\n", SN_W(TPIA), 7},
      {"TSCALE 0\n", SN_W(TSCALE), 46},
      {"TSCALE 101\n", SN_W(TSCALE), 46},
      {"TSCALE 100\n", SN_W(TSCALE), 100},
      {"TREG 12, TRSU 5\n", SN_W(TREG), 12},
      {"TREG 12, TRSU 5\n", SN_W(TRSU), 5},
      {"TREG 3\nTRSU 4", SN_W(TRSU), 0},
      {"TREG 3\nTRSU 4\n", SN_W(TRSU), 4},
      {"UNKNOWN 5 TREG 6\n", SN_W(TREG), 6},
      {"TR% joined %EG 7\n", SN_W(TREG), 7},
      {"TREG%c%7 8\n", SN_W(TREG), 0},
      {"TREG 9 % never closed\nTRSU 4\n", SN_W(TRSU), 0},
      {"TREG 1\nTREG 2\n", SN_W(TREG), 2},
      {"LLGHK11 5\n", 143, 5},
      {"LLFLS10 6\n", 190, 6},
      {"THUNDRED 8\n", 246, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text), 1);
    EXPECT_EQ(word(c.word), c.value);
  }
  EXPECT_EQ(read("TPRELIM 0\n"), 1);
  EXPECT_EQ(sn_prelim, 1);
}

TEST_F(Dmf, TpiaListsFillTheFanoutTable) {
  EXPECT_EQ(read("TPIA 20, 21, 22, 23\n"), 1);
  EXPECT_EQ(word(SN_W(TPIA)), 20);
  EXPECT_EQ(std::vector<std::int32_t>(sn_fanout_model[0], sn_fanout_model[0] + 6),
            (std::vector<std::int32_t>{20, 20, 21, 22, 23, 0}));
  std::string fifteen = "TPIA 1";
  for (int k = 2; k <= 16; ++k) fifteen += ", " + std::to_string(k);
  EXPECT_EQ(read(fifteen + "\n"), 1);
  EXPECT_EQ(sn_fanout_model[0][16], 16);
  sn_test::sent().clear();
  EXPECT_EQ(read(fifteen + ", 17\n"), 0);
  EXPECT_EQ(sn_test::count_sent(SN_F_BAD_FILE), 2);
}

TEST_F(Dmf, BadValuesAreReportedWithTheTokenThenTheKey) {
  const std::string too_long = std::string(130, 'K') + " 1\n";
  for (const std::string& text : {std::string("TREG x7\n"), std::string("TPIA 1, x\n"), std::string("TPIA 1, "), too_long}) {
    SCOPED_TRACE(text);
    sn_test::sent().clear();
    EXPECT_EQ(read(text), 0);
    EXPECT_GE(sn_test::count_sent(SN_F_BAD_FILE), 1);
  }
  sn_test::sent().clear();
  EXPECT_EQ(read("TREG x7\n"), 0);
  EXPECT_EQ(sn_test::count_sent(SN_F_BAD_FILE), 2);
}

// A product-term part has row- and column-line skew tables of one word: a
// skew key's value fits, a list does not.  A part whose tables the caller
// did not make takes neither value nor list.
TEST_F(Dmf, SkewListsGoOnlyIntoTablesThatExist) {
  EXPECT_EQ(read("TGHBASEIO 5\n"), 1);
  EXPECT_EQ(sn_skew_gh_from_io_base[0][0], 5);
  EXPECT_EQ(read("TGVGRADLC 6, 7\n"), 0);
  sn_free_fnc(&sn_skew_gh_from_io_base[0]);
  EXPECT_EQ(read("TGHBASEIO 5, 6, 7\nTREG 4\n"), 1);
  EXPECT_EQ(word(SN_W(TREG)), 4);
}

TEST(Devgen, RefusesWhatTheReaderWouldNotStore) {
  qls_test::TempDir dir;
  // A one-LAB Ridge part that holds together: its macrocell inputs, their
  // product-term positions and records, and a LAB the placer gives pins.
  const std::string base =
      "family RIDGE 1\ngeneric RGX\nmaf -\ntype 4\nflags 0x190\nlabs 1\n"
      "hdr BigLABPins 16 BigLABNum 1 LABPins 16 PTPerMC 5\ncells 16\nio 16\nded DI\nvcc 1\ngnd 1\n"
      "lcport 0 5 0 0 0 1 0x20\nlcport 1 1 0 0 0 1 0x08\nlcport 2 1 0 32 0 1 0x20\nlcport 3 1 0 0 1 1 0x40\n"
      "lcport 4 1 0 0 0 1 0\nlcport 5 0 0 0 0 2 0\nlcport 10 1 0 0 0 1 0x20\n"
      "pterm 1 5 6 1 7 1 8 1 9 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 1\n"
      "arch1 4 5 8 19 21 23 29 32\n";
  struct Case {
    const char* timing;
    const char* complaint;  // empty: accepted
  };
  const Case cases[] = {
      {"timing TREG 60 TPIA 1,2,3\n", ""},
      {"timing TRGE 60\n", "unknown timing key 'TRGE'"},
      {"timing TSCALE 0\n", "TSCALE must lie in 1 to 100"},
      {"timing TSCALE 101\n", "TSCALE must lie in 1 to 100"},
      {"timing TREG 1,2\n", "takes no list"},
      {"timing TPIA 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n", "at most 15"},
      {"timing TGHBASEIO 1,2\n", "at most 0 list values"},
      {"timing TREG\n", "pairs of a key and a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timing);
    std::string log;
    const int status = qls_test::run_devgen(dir, base + c.timing + "package RGX44 J 44 11 11\n", &log);
    if (c.complaint[0] == '\0') {
      EXPECT_EQ(status, 0) << log;
      const std::string dmf = qls_test::read_file(dir.file("RGX44.dmf"));
      EXPECT_NE(dmf.find("TPIA 1, 2, 3\n"), std::string::npos) << dmf;
      EXPECT_EQ(dmf.back(), '\n');
    } else {
      EXPECT_NE(status, 0);
      EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
    }
  }
}

}  // namespace
