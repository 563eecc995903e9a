// The fitter's services: its random generator, the block pool of a pass,
// messages routed by the print mode, short cell names, the FIT_ settings
// with their announcements, and the error lists.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "fit_testenv.h"
#include "genlib/ge_cfg.h"

namespace {

using fit_test::texts;

TEST(FitRandom, SeedsGiveTheDocumentedSequences) {
  const struct {
    std::uint32_t seed;
    std::vector<int> first;
  } cases[] = {{1, {41, 18467, 6334, 26500, 19169}}, {0, {38, 7719, 21238, 2437, 8855}}};
  for (const auto& c : cases) {
    fit_srand(c.seed);
    std::vector<int> drawn;
    for (std::size_t k = 0; k < c.first.size(); ++k) drawn.push_back(fit_rand());
    EXPECT_EQ(drawn, c.first) << "seed " << c.seed;
  }
}

TEST(FitPool, RoundsToWordsCountsLossAndGrowsBlocks) {
  fit_mem_init();
  char* a = static_cast<char*>(fit_mem_alloc(1));
  char* b = static_cast<char*>(fit_mem_alloc(1));
  EXPECT_EQ(b - a, 4);
  EXPECT_EQ(fit_mem_mgr.requested, 2);
  EXPECT_EQ(fit_mem_mgr.total - fit_mem_mgr.left, 8);  // two 1-byte requests use 8 bytes
  EXPECT_EQ(fit_mem_mgr.lost, 6);
  EXPECT_EQ(fit_mem_alloc(0), nullptr);
  // A request larger than a block gets a block of its own size; the rest of
  // the previous block counts as lost.
  const std::int32_t left = fit_mem_mgr.left;
  auto* big = static_cast<char*>(fit_mem_alloc(70001));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(fit_mem_mgr.blocks, 2);
  EXPECT_EQ(fit_mem_mgr.total, 64000 + 70004);
  EXPECT_EQ(fit_mem_mgr.lost, 6 + left + 3);
  EXPECT_EQ(big[70000], 0);
  // Pointer lists start on an 8-byte boundary.
  fit_mem_alloc(1);
  auto* list = fit_mem_alloc(16);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list) % 8, 0u);
  fit_mem_free_all();
  EXPECT_EQ(fit_mem_mgr.blocks, 0);
  EXPECT_EQ(fit_mem_mgr.next, nullptr);
}

// A large request taken apart has a cleared, aligned block of its own and
// leaves the block being filled as it was: the next piece follows the last
// one.  A small one is an ordinary piece; none for 0 bytes.  The pool frees
// the block with the rest.
TEST(FitPool, ALargeRequestApartKeepsTheBlockBeingFilled) {
  fit_mem_init();
  auto* a = static_cast<char*>(fit_mem_alloc(8));
  const std::int32_t left = fit_mem_mgr.left;
  auto* big = static_cast<unsigned char*>(fit_mem_alloc_apart(100000));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(big) % 8, 0u);
  for (std::size_t b = 0; b < 100000; b += 997) EXPECT_EQ(big[b], 0) << b;
  EXPECT_EQ(big[99999], 0);
  std::memset(big, 0xA5, 100000);
  EXPECT_EQ(fit_mem_mgr.left, left);
  EXPECT_EQ(fit_mem_mgr.blocks, 2);
  auto* b = static_cast<char*>(fit_mem_alloc(8));
  EXPECT_EQ(b - a, 8);
  auto* c = static_cast<char*>(fit_mem_alloc_apart(16));
  EXPECT_EQ(c - b, 8);
  EXPECT_EQ(fit_mem_alloc_apart(0), nullptr);
  EXPECT_TRUE(reinterpret_cast<std::uintptr_t>(big) >= reinterpret_cast<std::uintptr_t>(c + 16) ||
              reinterpret_cast<std::uintptr_t>(big + 100000) <= reinterpret_cast<std::uintptr_t>(a));
  EXPECT_EQ(fit_mem_mgr.requests, 4);
  EXPECT_EQ(fit_mem_mgr.requested, 8 + 100000 + 8 + 16);
  EXPECT_EQ(fit_mem_mgr.total, static_cast<std::int64_t>(fit_mem_mgr.requested) + fit_mem_mgr.lost + fit_mem_mgr.left);
  fit_mem_free_all();
  EXPECT_EQ(fit_mem_mgr.blocks, 0);
}

// Seeded runs of small and large requests across many block ends: each
// piece is cleared, aligned (to 8 bytes from 8 bytes up, else to 4), apart
// from every other, and the counts add up: every byte of the blocks is
// requested, lost (rounding, padding, a block's unused end) or left.
TEST(FitPool, PiecesAcrossBlockEndsAreAlignedApartAndCounted) {
  for (std::uint32_t seed : {1u, 7u, 99u}) {
    SCOPED_TRACE(seed);
    fit_mem_init();
    std::uint32_t state = seed;
    auto next = [&state](std::uint32_t n) {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % n;
    };
    std::vector<std::pair<std::uintptr_t, std::size_t>> pieces;
    std::int64_t requested = 0;
    int requests = 0;
    for (int k = 0; k < 6000; ++k) {
      const std::size_t size = next(50) == 0 ? 20000 + next(60000) : next(41);
      auto* p = static_cast<unsigned char*>(fit_mem_alloc(size));
      if (size == 0) {
        EXPECT_EQ(p, nullptr);
        continue;
      }
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (size >= 8 ? 8 : 4), 0u) << size;
      for (std::size_t b = 0; b < size; b += 1 + size / 8) EXPECT_EQ(p[b], 0) << size;
      std::memset(p, 0xA5, size);
      pieces.emplace_back(reinterpret_cast<std::uintptr_t>(p), size);
      requested += static_cast<std::int64_t>(size);
      ++requests;
    }
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t k = 1; k < pieces.size(); ++k) ASSERT_GE(pieces[k].first, pieces[k - 1].first + pieces[k - 1].second);
    EXPECT_GT(fit_mem_mgr.blocks, 5);
    EXPECT_EQ(fit_mem_mgr.requests, requests);
    EXPECT_EQ(fit_mem_mgr.requested, requested);
    EXPECT_EQ(fit_mem_mgr.total, static_cast<std::int64_t>(fit_mem_mgr.requested) + fit_mem_mgr.lost + fit_mem_mgr.left);
    fit_mem_free_all();
  }
}

class FitServices : public fit_test::Env {};

TEST_F(FitServices, PrintModesRouteMessagesToUserReportOrDebug) {
  fit_print_flag = 2;
  fit_msg(FIT_W_NOT_ON_OFF, "FIT_X", "maybe");
  ASSERT_EQ(fit_report_error_buffer.size(), 1u);
  EXPECT_EQ(std::string(fit_report_error_buffer[0]), "Warning: Setting FIT_X=maybe is neither ON nor OFF and is taken as OFF");
  ASSERT_EQ(fit_report_msg_buffer.size(), 1u);
  EXPECT_EQ(fit_report_msg_buffer[0].type, MSG_TYPE_WARNING);
  EXPECT_EQ(fit_warning_count, 1);
  // Mode 1: shown and kept as a line, but not as a buffered message.
  fit_print_flag = 1;
  fit_msg(FIT_M_INI_SETTING, "FIT_X", "5");
  EXPECT_EQ(fit_report_error_buffer.size(), 2u);
  EXPECT_EQ(std::string(fit_report_error_buffer[1]), "Info: The ini file sets FIT_X to 5");
  EXPECT_EQ(fit_report_msg_buffer.size(), 1u);
  // Mode 0: debug text only.
  fit_print_flag = 0;
  fit_msg(FIT_E_MACROCELLS, 40, 32);
  EXPECT_EQ(fit_report_error_buffer.size(), 2u);
  // A second line of a text is indented by three blanks.
  fit_print_flag = 2;
  fit_msg(FIT_M_INI_SETTING, "FIT_X", "a\nb");
  EXPECT_EQ(std::string(fit_report_error_buffer[2]), "Info: The ini file sets FIT_X to a\n   b");
  fit_free_report_buffers();
  EXPECT_TRUE(fit_report_error_buffer.empty());
}

// A fit on trial is quiet in every print mode: its messages are neither
// shown nor kept for the report, and once it ends they go as before.
TEST_F(FitServices, AQuietFitNeitherShowsNorKeepsItsMessages) {
  fit_set_quiet(true);
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    fit_print_flag = mode;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    fit_msg(FIT_W_NOT_ON_OFF, "FIT_X", "maybe");
    const std::string shown =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(fit_report_error_buffer.empty());
    EXPECT_TRUE(fit_report_msg_buffer.empty());
    EXPECT_EQ(fit_warning_count, mode + 1) << "still counted";
  }
  fit_set_quiet(false);
  fit_msg(FIT_W_NOT_ON_OFF, "FIT_X", "maybe");
  EXPECT_EQ(fit_report_error_buffer.size(), 1u);
  EXPECT_EQ(fit_report_msg_buffer.size(), 1u);
  fit_free_report_buffers();
}

TEST_F(FitServices, InternalErrorsBecomeDebugTextsOnlyWhenAsked) {
  const struct {
    const char* value;
    int issued;
  } cases[] = {{nullptr, 1}, {"0", 1}, {"1", 0}};
  for (const auto& c : cases) {
    ge_put_cfg("FIT_INTERNAL_TO_DEBUG", c.value);
    fit_test::messages().clear();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    fit_internal(FIT_I_ASSERT, "x != 0", 12, "fit_test");
    const std::string shown = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(texts(FIT_I_ASSERT), std::vector<std::string>{"Check failed: x != 0 (line 12 of fit_test)"});
    EXPECT_EQ(shown.find("Internal Error: (FIT) Check failed: x != 0") != std::string::npos, c.issued == 1)
        << (c.value != nullptr ? c.value : "absent") << "\n" << shown;
  }
  ge_put_cfg("FIT_INTERNAL_TO_DEBUG", nullptr);
}

TEST_F(FitServices, ShortNamesDropThePrefixOnly) {
  device_.install();
  EXPECT_STREQ(fit_mcell_name(device_.vpin_of_cell(2, 0)), "1");
  EXPECT_STREQ(fit_mcell_name(device_.vpin_of_cell(3, 3)), "8");
}

// --- Settings -------------------------------------------------------------------------------------

class FitSettings : public fit_test::Env {};

TEST_F(FitSettings, ProjectOverIniOverDefaultWithTheirAnnouncements) {
  fit_print_flag = 2;
  // Default: nothing announced.
  EXPECT_EQ(fit_cfg_variable_is_on("FIT_ASCII_DUMP", "OFF", 1), 0);
  EXPECT_TRUE(texts(FIT_M_INI_SETTING).empty());
  // The ini file: 10/23.
  ge_put_cfg("FIT_ASCII_DUMP", "on");
  EXPECT_EQ(fit_cfg_variable_is_on("FIT_ASCII_DUMP", "OFF", 1), 1);
  EXPECT_EQ(texts(FIT_M_INI_SETTING), std::vector<std::string>{"The ini file sets FIT_ASCII_DUMP to on"});
  // The project wins: 10/22 with the design name first.
  ge_put_prj_cfg("FIT_ASCII_DUMP", "OFF");
  fit_test::messages().clear();
  EXPECT_EQ(fit_cfg_variable_is_on("FIT_ASCII_DUMP", "OFF", 1), 0);
  EXPECT_TRUE(texts(FIT_M_PROJECT_SETTING).empty());  // equal to the default
  ge_put_prj_cfg("FIT_ASCII_DUMP", "ON");
  EXPECT_EQ(fit_cfg_variable_is_on("FIT_ASCII_DUMP", "OFF", 1), 1);
  ASSERT_EQ(texts(FIT_M_PROJECT_SETTING).size(), 1u);
  EXPECT_NE(texts(FIT_M_PROJECT_SETTING)[0].find(" sets FIT_ASCII_DUMP to ON"), std::string::npos);
  // Without report nothing is announced.
  fit_test::messages().clear();
  EXPECT_EQ(fit_cfg_variable_is_on("FIT_ASCII_DUMP", "OFF", 0), 1);
  EXPECT_TRUE(fit_test::messages().empty());
}

TEST_F(FitSettings, OnOffTextsAndNumbers) {
  const struct {
    const char* key;
    const char* value;
    const char* def;
    int on;
    bool announced, warned;
  } cases[] = {
      {"FIT_SORT_PTERM_FACTORS", "off", "ON", 0, true, false},
      {"FIT_SORT_PTERM_FACTORS", "On", "ON", 1, false, false},
      {"FIT_USE_OUTPUT_PATTERN", "yes", "ON", 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    ge_put_cfg(c.key, c.value);
    fit_test::messages().clear();
    EXPECT_EQ(fit_cfg_variable_is_on(c.key, c.def, 1), c.on);
    EXPECT_EQ(!texts(FIT_M_INI_SETTING).empty() || !texts(FIT_M_PROJECT_SETTING).empty(), c.announced);
    EXPECT_EQ(!texts(FIT_W_NOT_ON_OFF).empty(), c.warned);
    ge_put_cfg(c.key, nullptr);
  }
  ge_put_cfg("FIT_1WIRE_PINS_TO_CREATE", "x7");
  fit_test::messages().clear();
  EXPECT_EQ(fit_cfg_variable_value("FIT_1WIRE_PINS_TO_CREATE", 3, 1), 0);  // not a number reads as 0
  EXPECT_EQ(texts(FIT_M_INI_SETTING), std::vector<std::string>{"The ini file sets FIT_1WIRE_PINS_TO_CREATE to 0"});
  ge_put_cfg("FIT_1WIRE_PINS_TO_CREATE", nullptr);
}

// Only a key of the assignment-file table is looked for in the project
// (here the ini file's [project] section, where an empty project sends it),
// on every asking alike; and each asking reads the ini file again, so an
// edit between two askings is seen.
TEST_F(FitSettings, OnlyTableKeysReachTheProjectOnEveryAsking) {
  ge_put_app_cfg("project", "FIT_IGNORE_LEGAL_MCELLS", "ON");  // in the table
  ge_put_app_cfg("project", "FIT_MAX_LOGIC_FANOUT", "7");      // not in it
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(fit_cfg_variable_is_on("FIT_IGNORE_LEGAL_MCELLS", "OFF", 0), 1);
    EXPECT_EQ(fit_cfg_variable_value("FIT_MAX_LOGIC_FANOUT", 40, 0), round == 0 ? 40 : 9);
    ge_put_cfg("FIT_MAX_LOGIC_FANOUT", "9");
  }
  ge_put_app_cfg("project", "FIT_IGNORE_LEGAL_MCELLS", nullptr);
  ge_put_app_cfg("project", "FIT_MAX_LOGIC_FANOUT", nullptr);
  ge_put_cfg("FIT_MAX_LOGIC_FANOUT", nullptr);
  EXPECT_EQ(fit_cfg_variable_is_on("FIT_IGNORE_LEGAL_MCELLS", "OFF", 0), 0);
}

TEST_F(FitSettings, TheChipsSwitchesAndTheirConditions) {
  ge_put_cfg("FIT_RANDOM_PIN_ASSIGN_SEED", "9");
  ge_put_prj_cfg("FIT_EXTRA_AGP_EDGE_WEIGHT_INPUT", "7");
  fit_random_pin_seed = 1;
  fit_get_cfg_values();
  EXPECT_EQ(fit_random_pin_seed, 1);  // read only with random pin assignment on
  EXPECT_TRUE(texts(FIT_M_INI_SETTING).empty());
  EXPECT_EQ(fit_extra_agp_edge_weight_input, 2);  // the project is not read for this key
  EXPECT_EQ(fit_sort_pterm_factors, 1);
  ge_put_cfg("FIT_CREATE_RANDOM_PIN_ASSIGN", "ON");
  ge_put_cfg("FIT_EXTRA_AGP_EDGE_WEIGHT_INPUT", "5");
  fit_get_cfg_values();
  EXPECT_EQ(fit_random_pin_seed, 9);
  EXPECT_EQ(fit_extra_agp_edge_weight_input, 5);
  for (const char* key : {"FIT_RANDOM_PIN_ASSIGN_SEED", "FIT_CREATE_RANDOM_PIN_ASSIGN", "FIT_EXTRA_AGP_EDGE_WEIGHT_INPUT"})
    ge_put_cfg(key, nullptr);
  fit_create_random_pin_assign = 0;
}

// --- Error lists -------------------------------------------------------------------------------------

class FitErrors : public fit_test::Env {};

TEST_F(FitErrors, SortedWithoutDuplicatesAndRunsMerged) {
  device_.install();
  const std::int32_t a = rdf("A", RDFMC), b = rdf("B", RDFMC);
  build();
  fit_error_list* list = fit_error_list_new();
  fit_error e{};
  fit_error_set(&e, 5, cell(a));
  fit_error_list_append(list, &e);
  fit_error_list_append(list, &e);
  EXPECT_EQ(list->count, 1);
  fit_error_set(&e, 3, cell(a));
  fit_error_list_append(list, &e);
  EXPECT_EQ(fit_error_list_first(list)->id, 3);
  fit_error_list_delete(&list);
  EXPECT_EQ(list, nullptr);

  list = fit_error_list_new();
  for (const char* text : {"A1", "A2", "A3"}) {
    fit_error_set(&e, 2001, cell(b));
    e.text = const_cast<char*>(text);
    fit_error_list_append(list, &e);
  }
  fit_print_flag = 2;
  fit_error_list_compress(list);
  fit_error_list_print(list);
  EXPECT_EQ(texts(FIT_E_RESOURCE), std::vector<std::string>{"Not enough logic cells for logic cell 'B' in A1, A2, A3"});
  fit_error_list_delete(&list);
}

TEST_F(FitErrors, NamelessCellsAndPartitionTexts) {
  device_.install();
  const std::int32_t head = rdf("", RDFMC), named = rdf("N", RDFMC);
  R(head)->mode_bits |= DB_RDF_IS_EMPTY;
  R(head)->borrower = named;
  R(named)->lender = head;
  build();
  EXPECT_EQ(fit_find_non_null_name_cell(cell(head)), cell(named));
  const fit_agp_problem row{'R', 0}, lab{'L', 2};
  EXPECT_STREQ(fit_error_convert_agp_assignment(&row, 3), "Row C");
  EXPECT_STREQ(fit_error_convert_agp_assignment(&lab, 7), "LAB B7");
  EXPECT_EQ(fit_error_convert_agp_error_code(2017), 2017);
}

}  // namespace
