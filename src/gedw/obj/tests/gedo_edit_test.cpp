// Editing steps on small drawings: selection, drags, undo and redo, line
// entry with its dots, merges and bus clips, node ids, delete and rotate,
// and a command taken back after a failure.
#include <algorithm>

#include "gedo_driver.h"

namespace {

using gedo_test::Driver;
using gedo_test::Rec;

// Runs editing commands on small drawings and checks what they leave behind. A test opens a
// drawing, puts records into it, selects some and calls the driver's command steps; it then
// compares the line dump, the written file's bytes or the undo state with what is expected. The
// driver's undo doubles as redo when it is called a second time. Tests that loop over cases call
// TearDown and SetUp themselves, so that each case starts on a fresh drawing.
class Edit : public Driver {
 protected:
  // Draws straight into the open drawing through the fixture's Sheet instead of the line-entry
  // command, so a test can prepare lines without the merge and save steps that the driver's line
  // runs. It needs open to have set h_ first.
  Rec hline(gio_point a, gio_point b, bool bus = false) {
    Rec r{};
    step([&] {
      auto l = g2c_test::Sheet(h_).line(a, b, bus);
      r = Rec{l.type, l.id};
    });
    return r;
  }
};

// --- Selection ---------------------------------------------------------------------------------------

TEST_F(Edit, SelectionKeepsOneEntryPerRecordAndCountsByType) {
  gio_record_id s1 = 0, s2 = 0, t = 0;
  open([&](g2c_test::Sheet& s) {
    s1 = s.primitive("AND2", {400, 400}, {"2", "3"});
    s2 = s.primitive("AND2", {800, 400}, {"2", "3"});
    t = gio_test::add_text(s.handle(), {100, 100}, "note");
  });
  gio_record_id first = 0, second = 0;
  step([&] {
    // Selecting a record twice must give an entry the first time and 0 the second, so the count
    // below stays at one per record.
    first = ged_o_obj_select(GIO_SYMBOL, s1);
    second = ged_o_obj_select(GIO_SYMBOL, s1);
  });
  EXPECT_NE(first, 0);
  EXPECT_EQ(second, 0);
  select({GIO_SYMBOL, s2});
  select({GIO_TEXT, t});
  int counts[GED_O_SELECT_COUNTS];
  EXPECT_EQ(ged_o_obj_get_select_count(counts), 3);
  // The counts array is indexed by record type, and the return value is the total: two symbols and
  // one text make 3.
  EXPECT_EQ(counts[GIO_SYMBOL], 2);
  EXPECT_EQ(counts[GIO_TEXT], 1);
  // This call resets the select status on the records but leaves the GIO_SELECT entries, which is
  // why the driver's clear_selection also deletes the list.
  step([&] { ged_o_obj_clear_selections(0, 0); });
  EXPECT_EQ(gio_obj_get_select_status(h_, GIO_SYMBOL, s1), 0);
  EXPECT_EQ(ged_o_obj_get_select_count(counts), 3);  // the entries stay until the list goes
}

// --- Drags -------------------------------------------------------------------------------------------

TEST_F(Edit, DragStepsSnapDownToTheGridAndStopAtTheSheet) {
  // Offsets are rounded down to a multiple of 8, also below zero: 13 becomes 8 and -3 becomes -8.
  // The far-left case asks for -700 but ends at -200, where the line's left end meets 0. In the
  // last case the offset counts from the press point, so 340 followed by 324 leaves 24 and not a
  // sum of both.
  struct Case {
    const char* what;
    std::vector<gio_point> path;
    const char* after;
  };
  const Case cases[] = {
      {"13 right moves 8", {{213, 300}}, "H 208,300 248,300\n"},
      {"3 left moves 8", {{197, 300}}, "H 192,300 232,300\n"},
      {"far left stops at 0", {{-500, 300}}, "H 0,300 40,300\n"},
      {"up, then down", {{200, 340}, {200, 324}}, "H 200,324 240,324\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rec l{};
    open([&](g2c_test::Sheet&) {});
    // The line is drawn after open returns because hline works on h_, which open sets.
    l = hline({200, 300}, {240, 300});
    select(l);
    EXPECT_EQ(drag({200, 300}, c.path), 0);
    EXPECT_EQ(lines(), c.after);
    EXPECT_EQ(gio_db_get_undo_command_type(h_), 2);
    undo();
    EXPECT_EQ(lines(), "H 200,300 240,300\n");
    // Ends this case's drawing and display and sets up again; the framework's own TearDown then
    // finds the fixture as the last SetUp left it.
    TearDown();
    SetUp();
  }
}

// With rubberbanding on, every step of a drag of symbols stops at the
// sheet's edges as the symbols then stand (the move rectangle follows
// them step by step), going right and down and then back left and up.
TEST_F(Edit, RubberbandedDragOfSymbolsStopsAtTheSheetStepAfterStep) {
  open([&](g2c_test::Sheet& s) {
    s.primitive("AND2", {400, 400}, {"2", "3"});
    s.primitive("AND2", {800, 480}, {"2", "3"});
  });
  for (gio_record_id s : shown(GIO_SYMBOL)) select({GIO_SYMBOL, s});
  ged_size sheet{};
  gio_db_get_sheet_size(h_, &sheet);
  auto extent = [&] {
    // The rectangle starts inside out, with its low corner at the sheet's far edge and its high
    // corner at 0, so the first symbol's boundary replaces all four values.
    gio_rect all{sheet.width, sheet.height, 0, 0};
    for (gio_record_id s : shown(GIO_SYMBOL)) {
      gio_rect b{};
      gio_sym_get_boundary(h_, s, &b);
      all = gio_rect{std::min(all.x1, b.x1), std::min(all.y1, b.y1), std::max(all.x2, b.x2), std::max(all.y2, b.y2)};
    }
    return all;
  };
  // Eight steps of a quarter sheet plus 8 ask for more than two sheet lengths, so the drag is sure
  // to run into the edge and go on pushing against it.
  const int step_x = sheet.width / 4 + 8, step_y = sheet.height / 4 + 8;
  ged_rub_flag = 1;
  std::vector<gio_point> out, back;
  for (int k = 1; k <= 8; ++k) out.push_back({800 + k * step_x, 480 + k * step_y});
  ASSERT_EQ(drag({800, 480}, out), 0);
  const gio_rect far = extent();
  EXPECT_LE(far.x2, sheet.width);
  // Staying on the sheet is not enough: the symbols must also come within 16 units of the edge, or
  // a drag that stopped too early would pass.
  EXPECT_GT(far.x2, sheet.width - 16);
  EXPECT_LE(far.y2, sheet.height);
  EXPECT_GT(far.y2, sheet.height - 16);
  // The way back is pressed at the far corner the symbols really reached, since the pointer of the
  // first drag ended far beyond it.
  for (int k = 1; k <= 8; ++k) back.push_back({far.x2 - k * step_x, far.y2 - k * step_y});
  ASSERT_EQ(drag({far.x2, far.y2}, back), 0);
  const gio_rect near = extent();
  ged_rub_flag = 0;
  EXPECT_GE(near.x1, 0);
  EXPECT_LT(near.x1, 16);
  EXPECT_GE(near.y1, 0);
  EXPECT_LT(near.y1, 16);
}

// The feedback of a drag draws runs of symbols that are outlines alone
// under one raster-operation scope: what lands in the window must be what
// drawing each moving image on its own leaves, with symbols that carry pin
// stubs or property texts and a line between those runs, and the window's
// raster operation back to copying after it.
TEST_F(Edit, DragFeedbackDrawsWhatEachMovingImageDrawsOnItsOwn) {
  std::vector<gio_record_id> order;
  open([&](g2c_test::Sheet& s) {
    const gio_record_id a = s.place("A", GIO_ATTR_SYMBOL_NAME, {}, {40, 40});
    const gio_record_id b = s.place("B", GIO_ATTR_SYMBOL_NAME, {}, {440, 40});
    const gio_record_id gate = s.primitive("AND2", {40, 240}, {"2", "3"});
    const gio_record_id c = s.place("C", GIO_ATTR_SYMBOL_NAME, {}, {840, 40});
    s.properties(c, "N=1");
    const gio_record_id e = s.place("E", GIO_ATTR_SYMBOL_NAME, {}, {440, 240});
    // F lies only 4 units off E, so the two outlines run close together within one run of bare
    // symbols, where a mistake in combining them would show in the pixels.
    const gio_record_id f = s.place("F", GIO_ATTR_SYMBOL_NAME, {}, {444, 244});
    order = {a, b, gate, c, e, f};
  });
  const Rec wire = hline({600, 400}, {700, 400});
  // Selection follows the order list and the wire comes last; the flags expected at the end are
  // read in this same symbol order.
  for (gio_record_id s : order) select({GIO_SYMBOL, s});
  select(wire);
  const HDC dc = ged_d_inst(d_).hdc;
  RECT client{};
  GetClientRect(ged_d_inst(d_).hwnd, &client);
  auto clear = [&] { FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); };
  // Reads the window back through a memory bitmap, as 32-bit values, one per pixel. The bitmap is
  // taken out of the memory context before its bits are read and before it is deleted, because GDI
  // does not delete a bitmap that is still selected.
  auto pixels = [&] {
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(copy, bmp);
    BitBlt(copy, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(copy, old);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(client.right) * client.bottom);
    GetBitmapBits(bmp, static_cast<LONG>(out.size() * sizeof out[0]), out.data());
    DeleteObject(bmp);
    DeleteDC(copy);
    return out;
  };
  // The drag is started and moved but not ended, so the history list still holds the moving images
  // that both drawings below need.
  step([&] {
    ged_o_obj_move_start({40, 40}, 2);
    if (ged_o_obj_can_move({56, 48}, nullptr) == 1) ged_o_obj_move_cont();
  });
  std::vector<int> bare;
  std::vector<std::uint32_t> fed, each;
  step([&] {
    clear();
    const std::vector<std::uint32_t> blank = pixels();
    ged_d_draw_inv_changes(d_);
    fed = pixels();
    // Without this check the comparison at the end could pass with two empty windows.
    EXPECT_NE(fed, blank);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    clear();
    // Draws the same images again on a cleared window, one call per history entry, and notes for
    // each symbol whether it counts as bare. Entries without an object are passed over.
    for (gio_record_id r = gio_rec_first(h_, GIO_HISTORY); r != 0; r = gio_rec_next(h_, GIO_HISTORY, r)) {
      gio_record_type type = 0;
      gio_record_id id = 0;
      gio_his_get_object_rec(h_, GIO_HISTORY, r, &type, &id);
      if (type == GIO_SYMBOL) bare.push_back(ged_d_sym_is_bare_moving(d_, id) ? 1 : 0);
      if (type != 0 && id != 0) ged_d_obj_draw_obj(d_, type, id);
    }
    each = pixels();
  });
  // The two zeros are the gate, which has pins, and C, which was given a property; they split the
  // bare symbols into the runs A, B and E, F.
  EXPECT_EQ(bare, (std::vector<int>{1, 1, 0, 0, 1, 1}));
  // The vectors are compared inside EXPECT_TRUE so that a failure prints this message rather than
  // the pixel values.
  EXPECT_TRUE(fed == each) << "the feedback differs from the moving images drawn one by one";
}

TEST_F(Edit, DragBackToItsStartChangesNothingAndKeepsTheUndo) {
  open([](g2c_test::Sheet&) {});
  const Rec l = hline({200, 300}, {240, 300});
  const Rec m = hline({200, 400}, {240, 400});
  select(m);
  EXPECT_EQ(erase(), 0);
  const std::string before = file();
  select(l);
  // A drag that ends where it began returns 1, so the driver skips the save and the erase of m
  // stays the command to undo. That is why the undo below brings m back.
  EXPECT_EQ(drag({200, 300}, {{260, 300}, {200, 300}}), 1);
  EXPECT_EQ(file(), before);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 1);
  EXPECT_EQ(gio_db_get_undo_status(h_), 1);
  undo();
  EXPECT_EQ(lines(), "H 200,300 240,300\nH 200,400 240,400\n");
}

TEST_F(Edit, MoveUndoAndRedoRestoreTheFileBytes) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) { g2c_test::fixture::gate(s); });
  g = shown(GIO_SYMBOL).front();
  const std::string before = file();
  select({GIO_SYMBOL, g});
  // The press point need not lie on the symbol: only the offset of 64, 32 counts, as the selection
  // decides what moves.
  ASSERT_EQ(drag({0, 0}, {{64, 32}}), 0);
  const std::string after = file();
  EXPECT_NE(after, before);
  undo();
  EXPECT_EQ(file(), before);
  undo();
  // The second undo acts as redo and must give the moved file again, byte for byte.
  EXPECT_EQ(file(), after);
}

TEST_F(Edit, CopiedSymbolGetsTheNextNetIdAndTheSourceStays) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) {
    s.primitive("AND2", {400, 400}, {"2", "3"});
    g = s.primitive("AND2", {800, 400}, {"2", "3"});
  });
  const std::int32_t highest = gio_sym_get_max_net_id(h_);
  const std::vector<gio_record_id> symbols_before = shown(GIO_SYMBOL);
  // Gives the source an assignment text, so the test can tell that the copy does not inherit it
  // while the source keeps it.
  step([&] { ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@12", {0, 0}, g, 0); });
  select({GIO_SYMBOL, g});
  ASSERT_EQ(drag({800, 400}, {{800, 200}}, true), 0);
  const std::vector<gio_record_id> symbols = shown(GIO_SYMBOL);
  ASSERT_EQ(symbols.size(), 3u);
  gio_record_id copy = 0;
  // The copy is the one symbol that was not there before the drag. Its net id must be one above
  // the highest id taken before copying.
  for (gio_record_id s : symbols)
    if (s != g && s != symbols_before[0] && s != symbols_before[1]) copy = s;
  EXPECT_EQ(gio_sym_get_net_id(h_, copy), highest + 1);
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, copy, GIO_ASGTEXT), 0);  // no assignment texts
  EXPECT_NE(gio_rec_first_kid(h_, GIO_SYMBOL, g, GIO_ASGTEXT), 0);
  // After the copy the selection has passed from the source to the new symbol, so a following
  // command would act on the copy.
  EXPECT_EQ(gio_obj_get_select_status(h_, GIO_SYMBOL, copy), 1);
  EXPECT_EQ(gio_obj_get_select_status(h_, GIO_SYMBOL, g), 0);
  undo();
  EXPECT_EQ(shown(GIO_SYMBOL).size(), 2u);
}

// --- Undo --------------------------------------------------------------------------------------------

TEST_F(Edit, DeletedTextComesBackSelectedAndASecondUndoRedoes) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {100, 100}, "note"); });
  select({GIO_TEXT, t});
  EXPECT_EQ(erase(), 0);
  EXPECT_TRUE(shown(GIO_TEXT).empty());
  undo();
  EXPECT_EQ(shown(GIO_TEXT).size(), 1u);
  // The text returns under its old record id, so t is still valid after the undo.
  EXPECT_EQ(gio_obj_get_select_status(h_, GIO_TEXT, t), 1);
  EXPECT_EQ(gio_db_get_undo_status(h_), 2);  // the menu reads "&Undo Undo"
  undo();
  EXPECT_TRUE(shown(GIO_TEXT).empty());
  EXPECT_EQ(gio_db_get_undo_status(h_), 1);
}

TEST_F(Edit, EmptyCommandsKeepThePreviousUndo) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {100, 100}, "note"); });
  select({GIO_TEXT, t});
  EXPECT_EQ(erase(), 0);
  // The erase emptied the selection, so the rotation returns 1 and makes no history. The save that
  // follows must not replace the erase as the command to undo.
  EXPECT_EQ(rotate(1), 1);  // nothing selected: no history
  step([&] { ged_o_obj_save_last_command(); });
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 1);
  undo();
  EXPECT_EQ(shown(GIO_TEXT).size(), 1u);
}

TEST_F(Edit, SymbolTextsStayOnDeleteWithOneMessageEach) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) { g = s.primitive("AND2", {400, 400}, {"2", "3"}); });
  const gio_record_id name = gio_rec_first_kid(h_, GIO_SYMBOL, g, GIO_SYMTEXT);
  ASSERT_NE(name, 0);
  const Rec l = hline({100, 100}, {140, 100});
  select({GIO_SYMTEXT, name});
  select(l);
  // The erase still returns 0 because the line could go. The symbol's text is refused with one
  // message and keeps both its record and its selection.
  EXPECT_EQ(erase(), 0);
  EXPECT_TRUE(shown(GIO_HLINE).empty());
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_NE(ged_o_obj_is_selected(GIO_SYMTEXT, name), 0);
  boxes().clear();
}

// --- Lines and dots ----------------------------------------------------------------------------------

TEST_F(Edit, LineEntryDotsAndMerges) {
  struct Case {
    const char* what;
    std::vector<std::pair<gio_point, gio_point>> lines;  // drawn before
    gio_point from;
    std::vector<gio_point> path;
    const char* after;
  };
  // A star in the expected text marks a connection dot at that end. In the T case the new line
  // ends in the middle of the old one, which is split at x = 152, and the three ends meeting there
  // get dots. A new line from 48 to 352 over a bus from 100 to 304 keeps just the pieces 48 to 100
  // and 304 to 352.
  const Case cases[] = {
      {"a T junction splits and gets its dot",
       {{{100, 200}, {200, 200}}},
       {152, 304},
       {{152, 200}},
       "H 100,200 152,200*\nH 152,200* 200,200\nV 152,200* 152,304\n"},
      {"a corner gets none", {{{100, 200}, {200, 200}}}, {200, 304}, {{200, 200}}, "H 100,200 200,200\nV 200,200 200,304\n"},
      {"collinear lines merge", {{{100, 200}, {152, 200}}}, {152, 200}, {{200, 200}}, "H 100,200 200,200\n"},
      {"overlapping lines merge", {{{100, 200}, {160, 200}}}, {120, 200}, {{200, 200}}, "H 100,200 200,200\n"},
      {"an L of two segments", {}, {100, 100}, {{140, 120}, {200, 160}}, "H 100,100 200,100\nV 200,100 200,160\n"},
      {"a node line along a bus keeps its ends beyond it",
       {},
       {48, 200},
       {{352, 200}},
       "H 100,200 304,200\nH 304,200 352,200\nH 48,200 100,200\n"},
      {"a node line wholly along a bus goes", {}, {152, 200}, {{200, 200}}, "H 100,200 304,200\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open([](g2c_test::Sheet&) {});
    // The bus is drawn only for cases whose text contains the word bus, so changing a case's
    // description can change what it tests.
    if (std::string(c.what).find("bus") != std::string::npos) hline({100, 200}, {304, 200}, true);
    for (const auto& l : c.lines) hline(l.first, l.second);
    const std::string before = file();
    EXPECT_EQ(line(c.from, c.path), 0);
    EXPECT_EQ(lines(), c.after);
    undo();
    EXPECT_EQ(file(), before);
    TearDown();
    SetUp();
  }
}

TEST_F(Edit, PressAndReleaseDrawsNothing) {
  open([](g2c_test::Sheet&) {});
  // An empty path means no pointer move at all; the entry returns 1 and leaves no undo behind.
  EXPECT_EQ(line({100, 100}, {}), 1);
  EXPECT_EQ(dline({100, 100}, {100, 100}), 1);
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(gio_db_get_undo_status(h_), 0);
}

TEST_F(Edit, DiagonalAlongARowBecomesAHorizontalLine) {
  open([](g2c_test::Sheet&) {});
  // Both ends share y = 100, so a horizontal line is stored, with its ends put in left-to-right
  // order although it was drawn from the right.
  EXPECT_EQ(dline({200, 100}, {100, 100}), 0);
  EXPECT_EQ(lines(), "H 100,100 200,100\n");
  EXPECT_EQ(dline({300, 300}, {400, 360}), 0);
  EXPECT_EQ(lines(), "H 100,100 200,100\nD 300,300 400,360\n");
}

TEST_F(Edit, ToggledCrossingTogglesBackAndTheMergedPieceNeverReturns) {
  open([](g2c_test::Sheet&) {});
  hline({100, 200}, {200, 200});
  hline({152, 100}, {152, 300});
  const std::string plain = lines();
  // Adding the dot returns 0 and splits both lines at the crossing; taking it away returns 1,
  // after which the driver merges the halves. The undo brings the four dotted pieces back, and the
  // second one redoes the removal.
  EXPECT_EQ(toggle({152, 200}), 0);
  const std::string dotted = "H 100,200 152,200*\nH 152,200* 200,200\nV 152,100 152,200*\nV 152,200* 152,300\n";
  EXPECT_EQ(lines(), dotted);
  EXPECT_EQ(toggle({152, 200}), 1);
  EXPECT_EQ(lines(), plain);
  undo();
  EXPECT_EQ(lines(), dotted);
  undo();
  EXPECT_EQ(lines(), plain);
}

TEST_F(Edit, ThreeLinesAtAPointKeepTheirDotState) {
  // Runs once with no dots and once with dots at the shared point. Three line ends meet there in
  // both runs, and the check must not add or remove a dot.
  for (int dot : {0, 1}) {
    SCOPED_TRACE(dot);
    open([&](g2c_test::Sheet& s) {
      s.line({100, 200}, {152, 200}, false, 0, dot);
      s.line({152, 200}, {152, 304}, false, dot, 0);
      s.line({152, 200}, {248, 304}, false, dot, 0);
    });
    const std::string before = lines();
    step([&] {
      ged_o_line_need_cnt_dot({152, 200});
      ged_o_obj_save_last_command();
    });
    EXPECT_EQ(lines(), before);
    TearDown();
    SetUp();
  }
}

TEST_F(Edit, NetsGetIdsInLineOrderAndAJoiningLineUnitesThem) {
  open([](g2c_test::Sheet& s) {
    s.line({100, 100}, {200, 100});
    s.line({400, 100}, {400, 200});
    s.line({600, 100}, {700, 200});
  });
  // node_ids lists horizontal, vertical and then diagonal lines, so the ids 1, 2, 3 follow that
  // order.
  EXPECT_EQ(node_ids(), (std::vector<std::int32_t>{1, 2, 3}));
  // The new line runs from the end of the first line to the top of the vertical one. It merges
  // with the first, so there are still three lines, and the first two now share an id while the
  // diagonal keeps a different one.
  EXPECT_EQ(line({200, 100}, {{400, 100}}), 0);
  const std::vector<std::int32_t> ids = node_ids();
  ASSERT_EQ(ids.size(), 3u);  // the new line merged into the first
  EXPECT_EQ(ids[0], ids[1]);
  EXPECT_NE(ids[0], ids[2]);
}

TEST_F(Edit, RotationKindsSetTheirCommandTypes) {
  open([](g2c_test::Sheet&) {});
  const Rec l = hline({200, 200}, {264, 200});
  select(l);
  EXPECT_EQ(rotate(1), 0);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 5);
  // The line turns about its middle at 232, 200: its length of 64 leaves 32 on each side, hence y
  // from 168 to 232. It stays selected, so the next rotation needs no new selection.
  EXPECT_EQ(lines(), "V 232,168 232,232\n");
  EXPECT_EQ(selected_count(), 1);
  EXPECT_EQ(rotate(4), 0);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 6);
  undo();
  EXPECT_EQ(lines(), "V 232,168 232,232\n");
}

// --- A failed command is taken back ------------------------------------------------------------------

TEST_F(Edit, FailedCommandIsTakenBackAndThePreviousUndoStays) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) { g2c_test::fixture::gate(s); });
  g = shown(GIO_SYMBOL).front();
  const Rec l = hline({100, 100}, {140, 100});
  select(l);
  EXPECT_EQ(erase(), 0);
  const std::string before = file();
  select({GIO_SYMBOL, g});
  const ged_status status = run([&] {
    ged_o_obj_move_start({0, 0}, 2);
    if (ged_o_obj_can_move({64, 0}, nullptr) == 1) ged_o_obj_move_cont();
    // Raises an error while the drag is still open; run catches it and returns its status, so the
    // end and save steps are never reached.
    ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_EDIT, "injected");
  });
  EXPECT_EQ(status, GED_ST_INTERNAL_EDIT);
  // Taking the command back must empty the history and restore the file, yet leave the earlier
  // erase, command type 1, as the one to undo.
  step([&] { ged_o_obj_take_back(); });
  EXPECT_EQ(gio_rec_first(h_, GIO_HISTORY), 0);
  EXPECT_EQ(file(), before);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 1);
  // Nothing of the failed drag joins the next command.
  EXPECT_EQ(line({100, 300}, {{200, 300}}), 0);
  // Undoing the new line must give the same bytes as before the failure; a leftover of the failed
  // drag in the history would show up here.
  undo();
  EXPECT_EQ(file(), before);

  // A line entry that fails half-way leaves nothing behind either.
  const ged_status entry = run([&] {
    ged_o_line_vh_enter_start({300, 300}, 7);
    if (ged_o_line_vh_enter_can_cont({400, 400}) == 1) ged_o_line_vh_enter_cont();
    ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_EDIT, "injected");
  });
  EXPECT_EQ(entry, GED_ST_INTERNAL_EDIT);
  step([&] { ged_o_obj_take_back(); });
  EXPECT_EQ(file(), before);
  boxes().clear();
}

// --- Rubber bands ------------------------------------------------------------------------------------

std::string sorted_lines(const std::string& dump) {
  // Orders the rows of a line dump, so that cases can be compared without depending on the order
  // of the record lists. Every row must end in a newline, as those from lines do, because the
  // search for the row's end has no fallback.
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < dump.size()) {
    const std::size_t end = dump.find('\n', start);
    rows.push_back(dump.substr(start, end - start + 1));
    start = end + 1;
  }
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (const std::string& r : rows) out += r;
  return out;
}

TEST_F(Edit, RubberBandsTakeOverOneHeldLineAndStretchAConnectorOtherwise) {
  struct Case {
    const char* what;
    std::vector<std::pair<gio_point, gio_point>> held;  // unselected lines
    std::pair<gio_point, gio_point> moved;
    gio_point to;  // the pointer, from the moved line's first end
    const char* after;  // sorted
  };
  // With one held line, that line itself stretches from y = 300 to 340 and the moved line reaches
  // back to x = 200. With two, they stay put and a new line from 200, 300 to 200, 340 joins them
  // to the moved one. In the last case the diagonal's free end moves up by 64, from 364 to 300,
  // level with the held end, so it turns into a horizontal line.
  const Case cases[] = {
      {"nothing held: the line moves whole", {}, {{200, 300}, {264, 300}}, {240, 340}, "H 240,340 304,340\n"},
      {"one held line is taken over",
       {{{200, 200}, {200, 300}}},
       {{200, 300}, {264, 300}},
       {240, 340},
       "H 200,340 304,340\nV 200,200 200,340\n"},
      {"two held lines: a connector stretches",
       {{{200, 200}, {200, 300}}, {{136, 300}, {200, 300}}},
       {{200, 300}, {264, 300}},
       {200, 340},
       "H 136,300 200,300*\nH 200,340 264,340\nV 200,200 200,300*\nV 200,300* 200,340\n"},
      {"a sideways move leaves no zero-length connector",
       {{{200, 200}, {200, 300}}, {{200, 300}, {200, 400}}},
       {{200, 300}, {264, 300}},
       {240, 300},
       "H 200,300* 304,300\nV 200,200 200,300*\nV 200,300* 200,400\n"},
      {"a diagonal held at one end pivots",
       {{{136, 300}, {200, 300}}},
       {{200, 300}, {264, 364}},
       {240, 300},
       "D 200,300 304,364\nH 136,300 200,300\n"},
      {"a pivoted diagonal along a row becomes a horizontal line",
       {{{200, 200}, {200, 300}}},
       {{200, 300}, {264, 364}},
       {200, 236},
       "H 200,300 264,300\nV 200,200 200,300\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open([](g2c_test::Sheet&) {});
    // Set after open, because open puts the flag back to 0.
    ged_rub_flag = 1;
    for (const auto& l : c.held) hline(l.first, l.second);
    const Rec moved = hline(c.moved.first, c.moved.second);
    const std::string before = file();
    select(moved);
    EXPECT_EQ(drag(c.moved.first, {c.to}), 0);
    EXPECT_EQ(sorted_lines(lines()), c.after);
    const std::string after = file();
    // The first undo must restore the stretched and added lines together with the moved one, and
    // the second must redo them all.
    undo();
    EXPECT_EQ(file(), before);
    undo();
    EXPECT_EQ(file(), after);
    TearDown();
    SetUp();
  }
}

// --- Arcs, circles and line styles ------------------------------------------------------------------

TEST_F(Edit, ArcGeometry) {
  EXPECT_EQ(ged_o_crc_radius(3, 4), 5);
  EXPECT_EQ(ged_o_crc_radius(4, 3), 5);
  EXPECT_EQ(ged_o_crc_radius(0, 0), 0);
  EXPECT_EQ(ged_o_crc_radius(0, 7), 7);
  // The first move's direction, each component rounded down to the grid.
  EXPECT_EQ(ged_o_arc_get_tangent_type({20 & ~7, 3 & ~7}), 0);
  EXPECT_EQ(ged_o_arc_get_tangent_type({20 & ~7, -3 & ~7}), 7);
}

TEST_F(Edit, ArcsBendThroughThePointerAndTinyOnesBecomeLines) {
  open([](g2c_test::Sheet&) {});
  const std::string empty = file();
  int result = -1;
  step([&] {
    ged_o_arc_enter_start({200, 200});
    // The first move, along the row, sets the tangent at the start, and the second bends the arc
    // to 240, 240. The centre then lies 40 from both ends at 200, 240; the start is at 270 degrees
    // and a sweep of 90 reaches the pointer.
    for (gio_point p : {gio_point{240, 200}, gio_point{240, 240}})
      if (ged_o_arc_enter_can_cont(p, 0) == 1) ged_o_arc_enter_cont();
    result = ged_o_arc_enter_end();
    if (result == 0) ged_o_line_merge(0);
    ged_o_obj_save_last_command();
  });
  ASSERT_EQ(result, 0);
  const std::vector<gio_record_id> arcs = shown(GIO_ARC);
  ASSERT_EQ(arcs.size(), 1u);
  gio_point c{};
  std::int32_t r = 0;
  std::uint32_t start = 0, sweep = 0;
  gio_arc_get_coordinates(h_, arcs[0], &c, &r, &start, &sweep);
  EXPECT_EQ(c.x, 200);
  EXPECT_EQ(c.y, 240);
  EXPECT_EQ(r, 40);
  EXPECT_EQ(start, 270u);
  EXPECT_EQ(sweep, 90u);
  const std::string drawn = file();
  undo();
  EXPECT_EQ(file(), empty);
  undo();
  EXPECT_EQ(file(), drawn);

  // A pointer that stays near the start draws a straight line.
  step([&] {
    ged_o_arc_enter_start({200, 100});
    // The pointer is just 4 units from the start, so a horizontal line is stored instead of an
    // arc.
    if (ged_o_arc_enter_can_cont({204, 100}, 0) == 1) ged_o_arc_enter_cont();
    result = ged_o_arc_enter_end();
    ged_o_obj_save_last_command();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lines(), "H 200,100 204,100\n");
  step([&] {
    ged_o_arc_enter_start({300, 100});
    // Ending without any pointer move returns 1, as nothing was drawn.
    result = ged_o_arc_enter_end();
  });
  EXPECT_EQ(result, 1);
}

TEST_F(Edit, CirclesStayOnTheSheet) {
  open([](g2c_test::Sheet&) {});
  int result = -1;
  step([&] {
    ged_o_crc_enter_start({100, 100});
    if (ged_o_crc_enter_can_cont({140, 100}) == 1) ged_o_crc_enter_cont();
    // This pointer position is refused, so the circle keeps the last accepted one. The press at
    // 100, 100 and the pointer at 140, 100 are the ends of a diameter, giving the centre 120, 100
    // and radius 20.
    if (ged_o_crc_enter_can_cont({100, -400}) == 1) ged_o_crc_enter_cont();  // beyond the sheet: not stored
    result = ged_o_crc_enter_end();
    ged_o_obj_save_last_command();
  });
  ASSERT_EQ(result, 0);
  const std::vector<gio_record_id> circles = shown(GIO_CIRCLE);
  ASSERT_EQ(circles.size(), 1u);
  gio_point c{};
  std::int32_t r = 0;
  gio_circle_get_coordinates(h_, circles[0], &c, &r);
  EXPECT_EQ(c.x, 120);
  EXPECT_EQ(c.y, 100);
  EXPECT_EQ(r, 20);
}

TEST_F(Edit, StyleQueriesAndChanges) {
  open([](g2c_test::Sheet&) {});
  const Rec a = hline({100, 100}, {200, 100});
  const Rec b = hline({100, 200}, {200, 200}, true);
  int s = -1, w = -1;
  // With nothing selected the query returns 0 and yields 7 and 256. The same pair comes back
  // further down when the bus and the plain line are both selected, but then with a return of 1,
  // so the return value is needed to tell the two apart.
  EXPECT_EQ(ged_o_line_get_style(nullptr, nullptr, &s, &w), 0);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(w, 256);
  select(b);
  EXPECT_EQ(ged_o_line_get_style(nullptr, nullptr, &s, &w), 1);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(w, 1);
  select(a);
  EXPECT_EQ(ged_o_line_get_style(nullptr, nullptr, &s, &w), 1);
  EXPECT_EQ(s, 7);
  EXPECT_EQ(w, 256);
  const std::string before = file();
  int result = -1;
  step([&] {
    result = ged_o_line_set_style(2, 0, 0);
    ged_o_line_merge(0);
    ged_o_obj_save_last_command();
  });
  EXPECT_EQ(result, 0);
  for (gio_record_id id : shown(GIO_HLINE)) EXPECT_EQ(gio_line_get_style(h_, GIO_HLINE, id), 2);
  undo();
  EXPECT_EQ(file(), before);
  // Redoes the style change, so both lines have style 2 again; setting 2 once more must then
  // return 1. The selection is rebuilt from the shown lines first, so it does not depend on what
  // undo and redo left selected.
  undo();
  clear_selection();
  for (gio_record_id id : shown(GIO_HLINE)) select({GIO_HLINE, id});
  step([&] { result = ged_o_line_set_style(2, 0, 0); });
  EXPECT_EQ(result, 1);  // nothing to change
}

}  // namespace
