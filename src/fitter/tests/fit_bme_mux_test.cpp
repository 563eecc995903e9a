// The row/column engine's routing phase over a scripted router: repair
// passes and when they stop, the second call after stale user routing, the
// viewer's hand-off, the best result kept, the row reassignment, the checks
// of the router's answer and spare macrocells after a failed phase.

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "fit_bme_testenv.h"
#include "fitter/fit_bme_mv.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "mux/mux.h"
#include "qls_fake_router.h"

namespace {

using qls_fake_router::router;

// The router's device data: none, so the engine's driver tables stay empty.
mux_old_maf_header mux_header{0, 0, 4, 4, 2, 2, 0, 0, 0};
mux_maf_device_data device_data{};

// The viewer double: each call answers the next scripted status (-1: the status given).
struct FakeViewer {
  std::deque<int> answers;
  std::vector<int> edit_flags;
  std::vector<int> given;
  int unroute_after = 0;  // cells the "editor" leaves unrouted
} viewer;

}  // namespace

mux_maf_device_data* mux_get_maf_device_data_ptrs() { return &device_data; }
int mux_io_feeds_periphery(int) { return 0; }
int mux_horizontals_feed_every_row() { return 1; }
void mux_get_io_gh_drivers(int, int** drivers) {
  static int none[1] = {0};
  *drivers = none;
}
int mux_mcell_feeds_periphery(int) { return 0; }
void mux_init_horizontal_io_to_vpin(int***) {}
int mux_section_feeding_pin_via_hh(int) { return -1; }
int mux_section_feeding_ram_via_hh() { return -1; }
void mux_mcells_feeding_single_pin_resource(int, int, int* vpins, int) { vpins[0] = 0; }

static int fake_fit_editor(int edit, int status, fit_bme_chip_rec*, fit_cell**, ddf*) {
  viewer.edit_flags.push_back(edit);
  viewer.given.push_back(status);
  for (int i = 0; i < viewer.unroute_after && i < static_cast<int>(router.sources.size()); ++i)
    router.sources[static_cast<std::size_t>(i)]->bad_user_mux = 1;
  int answer = -1;
  if (!viewer.answers.empty()) {
    answer = viewer.answers.front();
    viewer.answers.pop_front();
  }
  return answer == -1 ? status : answer;
}

namespace {

using fit_test::texts;

bool with_viewer(std::string_view prefix) { return prefix == "fed" || fit_test::prefix_built_in(prefix); }

class FitBmeMux : public fit_bme_test::ModelEnv {
 protected:
  void SetUp() override {
    fit_bme_test::ModelEnv::SetUp();
    qls_fake_router::reset(qls_fake_router::Mode::scripted);
    viewer = FakeViewer{};
    device_data = mux_maf_device_data{};
    device_data.header = &mux_header;
    fit_fed_dll_handle = 0;
    fit_fed_fit_editor = nullptr;
    fit_fed_cleanup = nullptr;
    fit_current_attempt = 1;
    for (const char* key : {"CALL_FIT_EDITOR", "VIEW_LATTIX_FIT", "CALL_VIEWER_ONCE_PER_PASS"}) ge_put_cfg(key, nullptr);
  }
  void TearDown() override {
    ge_set_module_table_query(nullptr);
    for (const char* key : {"CALL_FIT_EDITOR", "VIEW_LATTIX_FIT", "CALL_VIEWER_ONCE_PER_PASS"}) ge_put_cfg(key, nullptr);
    qls_fake_router::release_lists();
    fit_bme_test::ModelEnv::TearDown();
  }
  // The cells, names and router sources of the last chip dropped.
  void forget_chip() {
    cells_.clear();
    bmes_.clear();
    names_.clear();
    ins_.clear();
    outs_.clear();
    router.sources.clear();
  }
  // 3 rows of 4 LABs of 4 cells; six failing input pins feeding a free logic cell in LAB (2, 1).
  void chip() {
    forget_chip();
    device(3, 4, 4, 0, {1, 1, 1, 1});
    fit_ddf.hdr.MaxLABIn = 22;
    for (int i = 0; i < 6; ++i) router.sources.push_back(pin("in" + std::to_string(i)));
    router.mover = core("mover");
    for (fit_cell* s : router.sources) feed(s, router.mover);
    build();
    fit_bme_place_cell(router.mover, 2, 1);
  }
  // A failure list of one entry and its saved copy for every router
  // source, as the fitter gives every cell, each holding `kept`; and
  // their release.
  void give_failure_lists(std::int32_t (&lists)[6][2], std::int32_t kept) {
    for (std::size_t i = 0; i < router.sources.size(); ++i) {
      fit_cell* s = router.sources[i];
      s->bad_mux_lab_list = &lists[i][0];
      s->saved_bad_mux_lab_list = &lists[i][1];
      s->bad_mux_lab_list_size = 1;
      lists[i][0] = kept;
    }
  }
  void drop_failure_lists() {
    for (fit_cell* s : router.sources) s->bad_mux_lab_list = s->saved_bad_mux_lab_list = nullptr;
  }
  void windowed(const char* key) {
    ge_set_module_table_query(with_viewer);
    fit_bind_fit_viewer(fake_fit_editor, [] {});
    ge_put_cfg(key, "ON");
  }
};

TEST_F(FitBmeMux, RepairPassesRunTheGivenNumberThenOnlyWhileTheyLowerTheFailures) {
  struct Case {
    std::deque<int> failing;
    int max_passes, calls, status;
  };
  const Case cases[] = {
      {{6}, 0, 1, 2},                    // no pass at all
      {{0}, 4, 1, 1},                    // routed at once
      {{6, 6, 6, 5, 4, 4}, 4, 6, 2},     // four passes, a fifth while it helped
      {{6, 5, 4, 3, 2, 1, 0}, 4, 7, 1},  // passes go on while each lowers the count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_passes * 100 + c.calls);
    chip();
    router.failing = c.failing;
    EXPECT_EQ(fit_bme_mux_and_move(0, 1, 0, c.max_passes), c.status);
    EXPECT_EQ(router.calls, c.calls);
    EXPECT_EQ(router.records, c.status == 1 ? 1 : 0);
    // Only the first call may place the LABs.
    for (std::size_t i = 1; i < router.route_args.size(); ++i) EXPECT_EQ(router.route_args[i][0], 0);
    TearDown();
    SetUp();
  }
}

TEST_F(FitBmeMux, AFailedPhaseWritesRecordsOnlyWhenAskedAndTheRepairMovesTheCrowdingCell) {
  chip();
  router.failing = {6, 0};
  EXPECT_EQ(fit_bme_mux_and_move(0, 0, 1, 4), 1);
  EXPECT_EQ(router.records, 1);
  EXPECT_EQ(router.mover->bme->row, 2);
  EXPECT_NE(router.mover->bme->col, 1);
  EXPECT_FALSE(texts(FIT_D_TEXT).empty());
  bool moved = false;
  for (const std::string& t : texts(FIT_D_TEXT)) moved = moved || t.find("PIA-blocked cell moved") != std::string::npos;
  EXPECT_TRUE(moved);
}

TEST_F(FitBmeMux, StaleUserRoutingIsClearedAndRoutedAgainOnTheFirstAttemptOnly) {
  for (const int attempt : {1, 2}) {
    chip();
    ge_routing_struct info{};
    router.sources[0]->mux_routing_info = &info;
    router.sources[0]->mux_routing_info_count = 1;
    fit_current_attempt = attempt;
    router.failing = {3};
    fit_bme_mux_and_move(0, 1, 0, 0);
    int cleared = 0;
    for (const std::string& t : texts(FIT_D_TEXT)) cleared += t == "Clear MUX routing info and call MUX again" ? 1 : 0;
    EXPECT_EQ(cleared, attempt == 1 ? 1 : 0);
    EXPECT_EQ(router.calls, attempt == 1 ? 2 : 1);
    router.sources[0]->mux_routing_info = nullptr;
    router.sources[0]->mux_routing_info_count = 0;
    TearDown();
    SetUp();
  }
}

TEST_F(FitBmeMux, TheViewerOpensWhenWindowedAfterEachCallOrOncePerPhase) {
  chip();
  windowed("CALL_FIT_EDITOR");
  router.failing = {0};
  EXPECT_EQ(fit_bme_mux_and_move(0, 1, 0, 4), 1);
  EXPECT_EQ(viewer.edit_flags, std::vector<int>{1});

  TearDown();
  SetUp();
  chip();
  windowed("VIEW_LATTIX_FIT");
  ge_put_cfg("CALL_VIEWER_ONCE_PER_PASS", "ON");
  router.failing = {6, 5, 4};
  fit_bme_mux_and_move(0, 1, 0, 2);
  EXPECT_EQ(router.calls, 4);
  EXPECT_EQ(viewer.edit_flags, std::vector<int>{0});
}

TEST_F(FitBmeMux, TheViewerMayNotChangeCompletenessWhileAnEditThatCompletesIsReported) {
  chip();
  windowed("VIEW_LATTIX_FIT");
  router.failing = {2};
  viewer.answers = {1};
  fit_bme_mux_and_move(0, 1, 0, 0);
  ASSERT_EQ(texts(FIT_I_TEXT).size(), 1u);
  EXPECT_NE(texts(FIT_I_TEXT)[0].find("Illegal flow of control: unexpected fit edit"), std::string::npos);

  TearDown();
  SetUp();
  chip();
  windowed("CALL_FIT_EDITOR");
  router.failing = {2};
  viewer.answers = {1};
  EXPECT_EQ(fit_bme_mux_and_move(0, 1, 0, 0), 1);
  EXPECT_EQ(texts(FIT_M_EDIT_COMPLETED).size(), 1u);
  EXPECT_TRUE(texts(FIT_I_TEXT).empty());
}

TEST_F(FitBmeMux, ARoutedResultIsKeptWhenTheEditorLeavesCellsUnrouted) {
  chip();
  windowed("CALL_FIT_EDITOR");
  router.failing = {0};
  viewer.unroute_after = 3;
  viewer.answers = {2};
  fit_bme_mux_and_move(0, 1, 0, 0);
  EXPECT_EQ(fit_bme_chip.best_illegal_count, 0);
  EXPECT_EQ(fit_bme_chip.best_kept, 1);
  for (fit_cell* s : router.sources) EXPECT_EQ(s->saved_bad_user_mux, 0) << s->name;
}

// Of routings that leave as many cells, the last is kept for the report:
// its positions and its failures (the first was kept, so that a failed fit
// was told from the first routing after the last attempt's message).
TEST_F(FitBmeMux, TheLastOfEquallyGoodRoutingsIsKeptWithItsFailures) {
  struct Case {
    std::deque<int> failing;
    bool moved_kept;  // the routing after the repair's move is the one kept
  };
  const Case cases[] = {
      {{6, 6}, true},   // a tie: the last
      {{5, 6}, false},  // more: the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing.back());
    chip();
    std::int32_t lists[6][2] = {};
    give_failure_lists(lists, 0);
    router.failing = c.failing;
    EXPECT_EQ(fit_bme_mux_and_move(0, 0, 0, 1), 2);
    EXPECT_EQ(router.calls, 2);
    const int moved_col = router.mover->bme->col;
    ASSERT_NE(moved_col, 1) << "the repair moves the cell the failures name";
    fit_bme_retrieve_cell_positions();
    EXPECT_EQ(router.mover->bme->col, c.moved_kept ? moved_col : 1);
    // The failures kept name the LAB the cell sits in once restored.
    const int failing =
        c.moved_kept ? static_cast<int>(c.failing.back()) : static_cast<int>(c.failing.front());
    for (int i = 0; i < failing; ++i) {
      const fit_cell* s = router.sources[static_cast<std::size_t>(i)];
      ASSERT_GT(s->bad_mux_lab_list_size, 0) << s->name;
      EXPECT_EQ(static_cast<int>(static_cast<std::uint32_t>(s->bad_mux_lab_list[0]) >> 16), router.mover->lab)
          << s->name;
    }
    drop_failure_lists();
    TearDown();
    SetUp();
  }
}

// The attempts that start again keeping rows short of row lines to fewer
// cells leave the report the failure of the attempts before them: a
// routing of theirs replaces neither the positions the report is replayed
// from nor their failures.
TEST_F(FitBmeMux, TheAttemptsThatKeepTheFailureBeforeThemLeaveItsPositions) {
  chip();
  std::int32_t lists[6][2] = {};
  give_failure_lists(lists, 7);  // the failure kept from before
  fit_save_cell_positions();
  fit_bme_saved_kept = true;
  router.failing = {6, 6};  // a tie, which the last routing would win
  EXPECT_EQ(fit_bme_mux_and_move(0, 0, 0, 1), 2);
  fit_bme_saved_kept = false;
  EXPECT_EQ(router.calls, 2);
  ASSERT_NE(router.mover->bme->col, 1) << "the repair moves the cell the failures name";
  fit_bme_retrieve_cell_positions();
  EXPECT_EQ(router.mover->bme->col, 1);
  for (const fit_cell* s : router.sources) {
    ASSERT_EQ(s->bad_mux_lab_list_size, 1) << s->name;
    EXPECT_EQ(s->bad_mux_lab_list[0], 7) << s->name;
  }
  drop_failure_lists();
}

TEST_F(FitBmeMux, TheRouterMustAgreeWithTheCells) {
  chip();
  router.failing = {2};
  router.answer_override = 0;
  fit_bme_mux(0, 0);
  router.failing = {0};
  router.answer_override = 1;
  fit_bme_mux(0, 0);
  const auto internal = texts(FIT_I_TEXT);
  ASSERT_EQ(internal.size(), 2u);
  for (const std::string& t : internal) EXPECT_NE(t.find("mux-allocator returned wrong result"), std::string::npos);
}

TEST_F(FitBmeMux, RowsDrivingTheMostOutputsGoToTheEdgesAndLockedRowsKeepTheirs) {
  // Rows 1-5 hold 1, 3, 3, 0, 2 cells driving an output pin each, and one more cell.
  device(5, 2, 4, 0, {1, 1});
  const int outs[] = {1, 3, 3, 0, 2};
  std::vector<std::vector<fit_cell*>> rows(5);
  for (int r = 0; r < 5; ++r) {
    rows[static_cast<std::size_t>(r)].push_back(core("plain" + std::to_string(r + 1)));
    for (int k = 0; k < outs[r]; ++k) {
      fit_cell* d = core("d" + std::to_string(r + 1) + "_" + std::to_string(k));
      feed(d, cell("o" + std::to_string(r + 1) + "_" + std::to_string(k), RDFPIN | RDFOUT));
      rows[static_cast<std::size_t>(r)].push_back(d);
    }
  }
  build();
  for (int r = 0; r < 5; ++r)
    for (fit_cell* c : rows[static_cast<std::size_t>(r)]) fit_bme_place_cell(c, r + 1, 1);
  fit_bme_reassign_rows();
  const int expected[] = {4, 1, 5, 3, 2};
  for (int r = 0; r < 5; ++r)
    for (fit_cell* c : rows[static_cast<std::size_t>(r)]) EXPECT_EQ(c->bme->row, expected[r]) << c->name;

  // Row 1 (the old row 2) locked keeps its place; the others still go to the edges.
  fit_bme_lock_row(1);
  fit_bme_reassign_rows();
  EXPECT_EQ(rows[1][0]->bme->row, 1);
  EXPECT_EQ(rows[2][0]->bme->row, 5);
  EXPECT_EQ(rows[4][0]->bme->row, 2);
}

// Routing with LAB placement reorders the rows by the outputs they drive,
// except on Basalt, whose rows differ (the first row's enable feeders share
// a line with the global enable pin, and each row's periphery sources were
// dealt that row's feeders): there the rows keep the partition's places.
TEST_F(FitBmeMux, RoutingReordersTheRowsExceptOnBasalt) {
  struct Case {
    const char* family;
    std::uint32_t flags;
    int quiet_row_after;  // where the row without outputs ends
  };
  for (const Case& k : {Case{"Loom", 0x400000u, 2}, Case{"Basalt", 0x1000000u, 1}}) {
    SCOPED_TRACE(k.family);
    forget_chip();
    device(2, 2, 4, 0, {1, 1});
    fit_ddf.hdr.flags = k.flags;
    fit_cell* quiet = core("quiet");
    fit_cell* loud = core("loud");
    feed(loud, cell("o_loud", RDFPIN | RDFOUT));
    build();
    fit_bme_place_cell(quiet, 1, 1);
    fit_bme_place_cell(loud, 2, 1);
    router.failing = {0};
    fit_bme_mux(1, 0);
    EXPECT_EQ(quiet->bme->row, k.quiet_row_after);
    EXPECT_EQ(loud->bme->row, 3 - k.quiet_row_after);
  }
}

TEST_F(FitBmeMux, SlopBudgetIsHalfTheFreeCellsAndAFullDeviceAsksForNewRows) {
  device(2, 2, 4, 0, {1, 1});  // 16 cells
  std::vector<fit_cell*> failing;
  for (int i = 0; i < 12; ++i) {
    failing.push_back(core("f" + std::to_string(i)));
    failing.back()->mcells_needed = 1;
    failing.back()->bad_user_mux = 1;
  }
  build();
  for (int i = 0; i < 12; ++i) fit_bme_place_cell(failing[static_cast<std::size_t>(i)], i / 8 + 1, (i / 4) % 2 + 1);
  EXPECT_EQ(fit_bme_add_mux_slop(12), 1);
  int slop = 0;
  for (fit_cell* c : failing) slop += c->extra_mcells;
  EXPECT_EQ(slop, (16 - 12) / 2);

  // Now 14 of 16 are needed: one more unit, then none; with none the rows are partitioned anew.
  EXPECT_EQ(fit_bme_add_mux_slop(12), 1);
  int failed_row = 5;
  for (fit_cell* c : failing) c->extra_mcells = 1;
  std::vector<std::int32_t> words = {(2 << 16) | (1 << 8) | 5};  // LAB (1, 1) unreachable over its inputs
  failing[0]->bad_mux_lab_list = words.data();
  failing[0]->bad_mux_lab_list_size = 1;
  EXPECT_EQ(fit_bme_mux_failed(&failed_row), 10);
  failing[0]->bad_mux_lab_list = nullptr;
  failing[0]->bad_mux_lab_list_size = 0;
  EXPECT_TRUE(texts(FIT_I_TEXT).empty());
  EXPECT_EQ(texts(FIT_D_TEXT).back(), "Unable to add mux slop -- repartition into rows");
  EXPECT_EQ(fit_bme_row_rec(1)->mcell_count, 0);
}

// The Fit Editor closed with a cell parked: the phase failed, yet no cell
// holds a routing failure.  No spare macrocells are asked for (that is no
// flow the engine knows: an internal error); new rows place the cell again.
TEST_F(FitBmeMux, AFailedPhaseWithoutRoutingFailuresPartitionsTheRowsAnew) {
  chip();
  router.mover->bad_user_mux = 0;
  int failed_row = 5;
  EXPECT_EQ(fit_bme_mux_failed(&failed_row), 10);
  EXPECT_TRUE(texts(FIT_I_TEXT).empty());
  EXPECT_EQ(router.mover->extra_mcells, 0);
  EXPECT_EQ(router.mover->bme->row, 0) << "the rows are to be partitioned again";
  EXPECT_EQ(texts(FIT_D_TEXT).back(), "No routing failure to add mux slop for -- repartition into rows");
}

TEST_F(FitBmeMux, AChainNeedingAllButOneCellGetsNoSlop) {
  device(2, 2, 4, 0, {1, 1});
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  fit_cell* lone = core("lone");
  a->borrower = b;
  b->lender = a;
  a->mcells_needed = 1;
  b->mcells_needed = 2;  // M - 1 = 3 in all
  lone->mcells_needed = 1;
  build();
  EXPECT_EQ(fit_bme_ok_to_add_mux_slop(b), 0);
  EXPECT_EQ(fit_bme_ok_to_add_mux_slop(a), 0);
  EXPECT_EQ(fit_bme_ok_to_add_mux_slop(lone), 1);
  b->mcells_needed = 1;
  EXPECT_EQ(fit_bme_ok_to_add_mux_slop(a), 1);
}

TEST_F(FitBmeMux, FailuresNamingALabOutsideTheChipAreInternalErrors) {
  chip();
  std::vector<std::int32_t> words = {(99 << 16) | (1 << 8) | 5, (1 << 16) | (1 << 8) | 5};
  router.sources[0]->bad_mux_lab_list = words.data();
  router.sources[0]->bad_mux_lab_list_size = 2;
  router.sources[0]->bad_user_mux = 1;
  int row = 0;
  EXPECT_EQ(fit_bme_mux_failed(&row), 10);
  EXPECT_EQ(texts(FIT_I_TEXT).size(), 2u);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(fit_bme_row_rec(r)->mux_fail_count, 0);
  router.sources[0]->bad_mux_lab_list = nullptr;
  router.sources[0]->bad_mux_lab_list_size = 0;
}

TEST_F(FitBmeMux, TheRouterMayIgnoreLegalCellsOnlyOnSomePartsForLoneCellsOffThemAndWholeChains) {
  device(2, 3, 4, 0, {1, 1, 1});
  fit_cell* on = core("on");          // its pin is at its legal cell
  fit_cell* off = core("off");        // its pin is elsewhere
  fit_cell* head = core("head");      // a chain in one column without matching pins
  fit_cell* tail = core("tail");
  fit_cell* head2 = core("head2");    // a chain over two columns
  fit_cell* tail2 = core("tail2");
  head->borrower = tail;
  tail->lender = head;
  head2->borrower = tail2;
  tail2->lender = head2;
  build();
  const std::vector<fit_cell*> all = {on, off, head, tail, head2, tail2};
  for (fit_cell* c : all) {
    fit_bme_legal_mcells_init(c);
    fit_bme_legal_mcells_set(c, 1, 2);
  }
  vp_[5].cell_col = 0;
  vp_[5].cell_index = 1;  // macrocell 2 of column 1
  vp_[6].cell_col = 0;
  vp_[6].cell_index = 3;
  on->pin = 5;
  off->pin = 6;
  fit_bme_place_cell(head, 1, 1);
  fit_bme_place_cell(tail, 1, 1);
  fit_bme_place_cell(head2, 1, 2);
  fit_bme_place_cell(tail2, 1, 3);
  EXPECT_EQ(fit_pin_matches_legal_mcell_position(on), 1);
  EXPECT_EQ(fit_pin_matches_legal_mcell_position(off), 0);

  fit_bme_set_mux_ignore_legal_mcells(0);  // not such a part
  for (fit_cell* c : all) EXPECT_EQ(c->bme->mux_ignore_legal_mcells, 0) << c->name;

  fit_ddf.hdr.flags = 0x01000000;
  fit_bme_set_mux_ignore_legal_mcells(0);
  const int expected[] = {0, 1, 1, 1, 0, 0};
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->bme->mux_ignore_legal_mcells, expected[i]) << all[i]->name;
  // A member whose pin matches keeps the whole chain on its legal cells.
  head->pin = 5;
  fit_bme_set_mux_ignore_legal_mcells(0);
  EXPECT_EQ(tail->bme->mux_ignore_legal_mcells, 0);
  EXPECT_EQ(head->bme->mux_ignore_legal_mcells, 0);
  fit_bme_clear_mux_ignore_legal_mcells(0);
  for (fit_cell* c : all) {
    EXPECT_EQ(c->bme->mux_ignore_legal_mcells, 0) << c->name;
    fit_free(&c->bme->legal_mcells);
  }
}

// Batch mode cannot be left once entered: the case runs in a process of its
// own, so that the cases after it, in whatever order, still have a viewer.
// The child exits 0, or 1 when the phase failed, 2 when the viewer opened.
TEST_F(FitBmeMux, InBatchModeTheViewerNeverOpens) {
  chip();
  windowed("CALL_FIT_EDITOR");
  router.failing = {0};
  const auto in_batch_mode = [] {
    ge_set_command_line_mode(1);
    if (fit_bme_mux_and_move(0, 1, 0, 4) != 1) return 1;
    return viewer.edit_flags.empty() ? 0 : 2;
  };
  EXPECT_EXIT(std::_Exit(in_batch_mode()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
