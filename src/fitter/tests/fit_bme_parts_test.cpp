// Whole fits of the generated row/column parts in process, on the router's
// device model loaded from their generated routing architectures: a small
// synthesized design passes the engine's initialisation, prechecks and
// placement check, is placed in rows and LABs and routed; three I/O-cell
// registers clocked by three logic cells overflow the peripheral clock
// lines.  A second fit of the same design says the same.

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "cmpw/cmp_services.h"
#include "errhand/eh.h"
#include "fit_testenv.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "mux/mux.h"
#include "qls_fitgen.h"
#include "qls_rowcol_part.h"

namespace {

std::vector<msg_id>& posted() {
  static std::vector<msg_id> ids;
  return ids;
}
msg_id count_posted(msg_id id) {
  posted().push_back(id);
  return id;
}

class FitBmeParts : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    fit_register_router_services();
    old_counter_ = eh_set_error_counter(count_posted);
  }
  void TearDown() override {
    eh_set_error_counter(old_counter_);
    mux_set_fitter_services(mux_fitter_services{});
    fit_test::Env::TearDown();
  }
  // The fitter's messages of one fit of the design, as "<id> <text>" lines.
  std::string fit(const char* part, int clocked_io_registers, int* status) {
    fit_test::messages().clear();
    posted().clear();
    cmp_reset_unavailable_reports();
    const std::int32_t mark = db_get_last_record();
    qls_fit::unplaced_design(part, clocked_io_registers);
    *status = Fitter(db_find_next_record(mark - 1, DBRT_PART), 1, 0, "top.R01").status;
    db_free_to_last_record(mark);
    std::string out;
    for (const fit_test::Message& m : fit_test::messages()) {
      char id[16];
      std::snprintf(id, sizeof id, "%08X ", m.id);
      out += id + m.text + "\n";
    }
    return out;
  }
  static bool has_kind(const std::string& messages, char kind) {
    for (std::size_t at = 0; at < messages.size(); at = messages.find('\n', at) + 1)
      if (std::stoul(messages.substr(at, 8), nullptr, 16) >> 24 == static_cast<unsigned char>(kind)) return true;
    return false;
  }
  eh_error_counter old_counter_ = nullptr;
};

constexpr msg_id kNotAvailable = 0x452F0034;  // E 47/52

TEST_F(FitBmeParts, ASmallDesignIsPlacedAndRoutedOnEveryPart) {
  for (const char* part : {"LM0896J84", "WV1064Q100", "BS1064J44", "LM1536Q208"}) {
    SCOPED_TRACE(part);
    int status = 0;
    const std::string once = fit(part, 0, &status);
    EXPECT_EQ(status, FIT_GOOD) << once;
    EXPECT_FALSE(has_kind(once, 'I')) << once;
    EXPECT_FALSE(has_kind(once, 'E')) << once;
    EXPECT_EQ(std::count(posted().begin(), posted().end(), kNotAvailable), 0) << "Basalt counts its chip's expanders";
    EXPECT_EQ(fit(part, 0, &status), once);
  }
}

// With cell dumps on, the placement handed to routing is in premux.dmp: every
// logic cell in a row and a LAB.
TEST_F(FitBmeParts, ThePlacementHandedToRoutingIsDumped) {
  ge_put_cfg("FIT_BME_DUMP_CELL_INFO", "ON");
  std::remove("premux.dmp");
  int status = 0;
  fit("LM0896J84", 0, &status);
  ge_put_cfg("FIT_BME_DUMP_CELL_INFO", nullptr);
  EXPECT_EQ(status, FIT_GOOD);
  std::ifstream dump("premux.dmp");
  ASSERT_TRUE(dump.good());
  std::string line;
  int logic = 0;
  while (std::getline(dump, line)) {
    int index = 0, pin = 0, mc = 0, row = 0, col = 0;
    char name[64] = {};
    if (std::sscanf(line.c_str(), "[%d]\t%d\t%d\t%d\t%d\t%63s", &index, &pin, &mc, &row, &col, name) != 6) continue;
    if (std::string(name) != "q" && std::string(name) != "x") continue;
    ++logic;
    EXPECT_GT(row, 0) << line;
    EXPECT_GT(col, 0) << line;
  }
  EXPECT_GE(logic, 2) << "the design's logic cells q and x";
}

TEST_F(FitBmeParts, ThreeClockedIoRegistersOverflowThePeripheralClockLines) {
  for (const char* part : {"LM0896J84", "WV1064Q100", "LM1536Q208"}) {
    SCOPED_TRACE(part);
    int status = 0;
    const std::string once = fit(part, 3, &status);
    // The pins of these parts have no I/O-cell register: the registers are
    // refused as well, each by name, which is the user's refusal.
    EXPECT_EQ(status, FIT_USER);
    EXPECT_FALSE(has_kind(once, 'I')) << once;
    const std::vector<std::string> errors = fit_test::texts(FIT_E_PERIPH_SIGNALS);
    EXPECT_EQ(errors, (std::vector<std::string>{"The design needs 3 peripheral lines where the part has 2: Clock signals",
                                                "The design needs 3 peripheral lines where the part has 0: array Clock signals"}));
    std::vector<std::string> refused;
    for (const char* r : {"r0", "r1", "r2"})
      refused.push_back(std::string("Register '") + r + "' can't be placed in an I/O cell: the pins of " + part +
                        " have no I/O-cell register");
    EXPECT_EQ(fit_test::texts(FIT_E_NO_IO_CELL_REGISTERS), refused);
    EXPECT_EQ(std::count(posted().begin(), posted().end(), kNotAvailable), 0);
    EXPECT_EQ(fit(part, 3, &status), once);
  }
}

}  // namespace

namespace {

using FitBmeColumnLines = fit_test::Env;

// BS1064J44's six output-enable lines are fed by six macrocells, two on
// each of three column lines of column 2 that no pin meets; a part of
// another family gives none.
TEST_F(FitBmeColumnLines, TheBasaltEnableMacrocellsShareLinesNoPinMeets) {
  {
    const qls_fit::RowColumnPart loaded("BS1064J44", part_);
    ASSERT_TRUE(loaded.loaded());
    const std::vector<fit_basalt_enable_line> lines = fit_basalt_enable_lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const fit_basalt_enable_line& l : lines) {
      EXPECT_EQ(l.positions, 2);
      EXPECT_EQ(l.enable_positions, 2);
      EXPECT_FALSE(l.pin);
      EXPECT_EQ(l.column, 1);
    }
  }
  const qls_fit::RowColumnPart loom("LM0896J84", part_);
  ASSERT_TRUE(loom.loaded());
  EXPECT_TRUE(fit_basalt_enable_lines().empty());
}

// Every group a position reports has that position among the drivers of its
// line, and every driver of a line reports the line's group; positions
// without a line leave the caller's entries alone.
TEST_F(FitBmeColumnLines, GroupsOfPositionsAndDriversOfLinesAgree) {
  for (const char* part : {"LM0896J84", "WV1064Q100", "LM1536Q208"}) {
    SCOPED_TRACE(part);
    const qls_fit::RowColumnPart loaded(part, part_);
    ASSERT_TRUE(loaded.loaded());
    const int lines = fit_bme_gv_lines_per_col(), cells = fit_bme_max_mc();
    ASSERT_GT(lines, 0);
    int connections = 0;
    for (int row = 1; row <= fit_bme_rows(); ++row)
      for (int col = 1; col <= fit_bme_columns(); ++col) {
        std::vector<std::vector<int>> drivers(static_cast<std::size_t>(lines));
        for (int line = 0; line < lines; ++line) {
          std::vector<int> found(static_cast<std::size_t>(cells) + 1, 0);
          const int n = fit_bmf_gv_find_mcell(row, col, line, found.data());
          ASSERT_LE(n, cells);
          EXPECT_EQ(found[static_cast<std::size_t>(n)], 0);
          for (int k = 0; k < n; ++k) {
            if (k > 0) { EXPECT_LT(found[static_cast<std::size_t>(k - 1)], found[static_cast<std::size_t>(k)]); }
            drivers[static_cast<std::size_t>(line)].push_back(found[static_cast<std::size_t>(k)]);
          }
        }
        for (int p = 0; p < cells; ++p) {
          int groups[4] = {-7, -7, -7, -7};
          fit_bmf_find_gv_index(row, col, p, groups);
          int reported = 0;
          for (int line = 0; line < lines; ++line) {
            const auto& d = drivers[static_cast<std::size_t>(line)];
            if (std::find(d.begin(), d.end(), p + 1) == d.end()) continue;
            const int group = fit_bme_map_gv_index(fit_bme_chip.max_section, line) + 1;
            EXPECT_NE(std::find(std::begin(groups), std::end(groups), group), std::end(groups)) << row << col << p;
            ++reported;
          }
          const int set = static_cast<int>(std::count_if(std::begin(groups), std::end(groups), [](int g) { return g != -7; }));
          EXPECT_EQ(set, reported) << "row " << row << " column " << col << " cell " << p;
          connections += reported;
        }
      }
    EXPECT_GT(connections, 0) << "the part's macrocells reach column lines";
    int outside[4] = {-7, -7, -7, -7};
    fit_bmf_find_gv_index(fit_bme_rows() + 1, 1, 0, outside);
    EXPECT_EQ(outside[0], -7);
  }
}

}  // namespace
