// Picking and dragging in a headless editor window: which record a click
// finds, the pin and line-end hit, the insertion point's line kind, the
// drag threshold in grid mode, lines drawn from pins, the sticky tools, the
// restart of a figure begun on a pin, Ctrl during a move, and the question
// about wires lying on other lines after a rubberbanding symbol move.
#include <functional>
#include <vector>
#include "gedc_edit_fixture.h"
#include "genlib/ge_cfg.h"

namespace {

using gedc_test::Editing;
namespace at = gedc_test::at;

// The window's picture: its client area read back pixel by pixel.
std::vector<COLORREF> picture(HWND w) {
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  RECT rc{};
  GetClientRect(w, &rc);
  HDC dc = GetDC(w);
  std::vector<COLORREF> px;
  // Row by row, so pixel x,y lands at index y * rc.right + x. Two pictures can be compared index
  // by index only while the client area keeps its size.
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x) px.push_back(GetPixel(dc, x, y));
  ReleaseDC(w, dc);
  return px;
}

// After each way of selecting and clearing, what the window shows is what
// a whole repaint of it shows: nothing stays in the selection colour.
TEST_F(Editing, ClearingASelectionLeavesThePictureOfAWholeRepaint) {
  // Each case ends with a click on the empty sheet, so the next one starts with nothing selected
  // and the cases do not depend on their order.
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a wire clicked, then the empty sheet", [&] { click(gio_point{200, 200}); click(at::kEmpty); }},
      {"a wire end clicked, then the empty sheet", [&] { click(at::kWireA); click(at::kEmpty); }},
      {"a gate clicked, then the empty sheet", [&] { click(at::kGate); click(at::kEmpty); }},
      {"a wire, then a gate", [&] { click(gio_point{200, 200}); click(at::kGate); click(at::kEmpty); }},
      {"a wire shift-clicked to a gate", [&] {
         click(gio_point{200, 200});
         // Shift is held for the click on the gate only. It has to be up again before the click on
         // the empty sheet, which is meant as a plain click that clears.
         key(VK_SHIFT, true);
         click(at::kGate);
         key(VK_SHIFT, false);
         click(at::kEmpty);
       }},
      {"a text, then the empty sheet", [&] { click(at::kText); click(at::kEmpty); }},
      {"a short wire, then the empty sheet", [&] { click(at::kShortA); click(at::kEmpty); }},
  };
  // TRUE erases the background too, so no old pixel survives. UpdateWindow paints at once, and the
  // pump then handles what is still queued.
  auto repaint_whole = [&] {
    InvalidateRect(w_, nullptr, TRUE);
    UpdateWindow(w_);
    gedc_test::pump();
  };
  repaint_whole();
  for (const Case& c : cases) {
    c.act();
    // The picture has to be read before the full repaint, which would wipe out the very leftovers
    // the test looks for.
    const std::vector<COLORREF> shown = picture(w_);
    repaint_whole();
    const std::vector<COLORREF> whole = picture(w_);
    // An assertion, not an expectation: the loop below indexes both pictures with the size of the
    // first.
    ASSERT_EQ(shown.size(), whole.size());
    std::size_t differ = 0;
    // The comparison counts as 0 or 1, so the sum is the number of differing pixels.
    for (std::size_t k = 0; k < shown.size(); ++k) differ += shown[k] != whole[k];
    EXPECT_EQ(differ, 0u) << c.what;
  }
}

// Lines and texts are hit by different rules. At y 203 the pointer is 3 units off the wire and
// still finds it through the grid point, while 3 units above the text finds nothing.
TEST_F(Editing, AClickPicksLinesThroughTheGridPointButTextsOnlyWhereTheyAre) {
  struct Case {
    const char* what;
    gio_point pointer;
    int tool;
    gio_record_type type;  // 0: nothing
  } cases[] = {
      {"on the wire", {150, 200}, GED_TOOL_SELECT, GIO_HLINE},
      {"just off the wire, its grid point on it", {150, 203}, GED_TOOL_SELECT, GIO_HLINE},
      {"on the text", {at::kText.x + 6, at::kText.y + 4}, GED_TOOL_SELECT, GIO_TEXT},
      {"just off the text", {at::kText.x + 6, at::kText.y - 3}, GED_TOOL_SELECT, 0},
      {"the rotated text, selection tool", {at::kTurned.x + 28, at::kTurned.y + 24}, GED_TOOL_SELECT, GIO_TEXT},
      {"the rotated text, text tool", {at::kTurned.x + 28, at::kTurned.y + 24}, GED_TOOL_TEXT, 0},
      {"empty sheet", at::kEmpty, GED_TOOL_SELECT, 0},
  };
  for (const Case& c : cases) {
    // The search takes no position as an argument; it uses the pointer as it was last placed, so
    // this call must come first.
    point_at(c.pointer);
    // Starts at a value that is no expected result, so a type of 0 shows that the search also
    // writes it when it finds nothing.
    gio_record_type type = -1;
    const gio_record_id id = ged_c_obj_find_under_pointer(c.tool, &type);
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(id != 0, c.type != 0) << c.what;
  }
}

// A line can be begun at a pin or at the end of a line, but not at the end of a very short one: 8
// units are too few, 16 are enough. The style found there is the one the new line is to take.
TEST_F(Editing, LineEndsAndPinsStartLinesWithTheirStyle) {
  struct Case {
    const char* what;
    gio_point pointer;
    int hit;
    int style;  // as written out on a hit
  } cases[] = {
      {"the end of an 8-unit line", at::kShortB, 0, -1},
      {"the end of a 16-unit line", at::kMidB, 1, 0},
      {"the middle of the wire", {160, 200}, 0, -1},
      {"the end of the wire", at::kWireB, 1, 0},
      {"the bus pin d[3..0]", pin(at::kReg, "d[3..0]"), 1, 5},
      {"the plain pin q", pin(at::kReg, "q"), 1, 0},
  };
  for (const Case& c : cases) {
    point_at(c.pointer);
    // On a miss the style is left untouched, which is why the rows without a hit expect this -1
    // back.
    int style = -1;
    EXPECT_EQ(ged_c_obj_hit_pinstub(GED_TOOL_SELECT, &style), c.hit) << c.what;
    EXPECT_EQ(style, c.style) << c.what;
  }
}

// The record strings read "x1,y1-x2,y2 wN" with the left end first. The bus line is drawn
// leftwards, so its far end, bus.x - 80, comes first; the line from q runs to the right and starts
// with the pin. The bus comes out as w1, the plain line as w0.
TEST_F(Editing, ADragFromABusPinDrawsABusAndFromAPlainPinANodeLine) {
  const gio_point bus = pin(at::kReg, "d[3..0]");
  drag(bus, gio_point{bus.x - 80, bus.y});
  EXPECT_TRUE(has_line(std::to_string(bus.x - 80) + "," + std::to_string(bus.y) + "-" + std::to_string(bus.x) + "," +
                       std::to_string(bus.y) + " w1"))
      << ::testing::PrintToString(hlines());
  const gio_point q = pin(at::kReg, "q");
  drag(q, gio_point{q.x + 80, q.y});
  EXPECT_TRUE(has_line(std::to_string(q.x) + "," + std::to_string(q.y) + "-" + std::to_string(q.x + 80) + "," +
                       std::to_string(q.y) + " w0"))
      << ::testing::PrintToString(hlines());
  EXPECT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_SELECT) << "a line drawn from a pin leaves the tool alone";
  EXPECT_EQ(ged_c_obj_get_ins_sel_point(nullptr), 1) << "the new line is selected";
}

// kind() shows the stored kind, while ged_c_obj_get_ins_sel_point gives the one that callers see:
// a stored 6 comes back as 1. The null argument asks for the kind without the point.
TEST_F(Editing, KindOneOnASingleLineIsStoredAsSixAndReportedAsOne) {
  click(gio_point{150, 200});
  ASSERT_EQ(selected(), 1);
  EXPECT_EQ(kind(), 6) << "the pointer lies on the one selected horizontal line";
  EXPECT_EQ(ged_c_obj_get_ins_sel_point(nullptr), 1);
  click(at::kEmpty);
  EXPECT_EQ(kind(), 2) << "a click on empty sheet places the insertion point";
  EXPECT_EQ(selected(), 0);
}

TEST_F(Editing, InGridModeADragWaitsForThreeUnitsAndKeepsYWhileThePointerStaysNearIt) {
  const gio_point start{160, 200};
  press(start);
  move(gio_point{163, 202});
  release(gio_point{163, 202});
  EXPECT_TRUE(has_line("96,200-296,200 w0")) << "within 3 units nothing moves";
  // A drag that never starts must not leave an undo step behind, or the next Undo would appear to
  // do nothing.
  EXPECT_EQ(gio_db_get_undo_status(db()), 0) << "and nothing is recorded";
  press(start);
  move(gio_point{184, 203});
  release(gio_point{184, 203});
  EXPECT_TRUE(has_line("120,200-320,200 w0")) << "x follows, y stays: " << ::testing::PrintToString(hlines());
  // The wire has moved, but 184,200 still lies on it, so this drag needs no new selection.
  press(gio_point{184, 200});
  move(gio_point{184, 216});
  release(gio_point{184, 216});
  EXPECT_TRUE(has_line("120,216-320,216 w0")) << ::testing::PrintToString(hlines());
  // Type 2 is the one a move records; a copy records 0.
  EXPECT_EQ(gio_db_get_undo_command_type(db()), 2);
}

// The two records are selected together first, so the later counts tell the cases apart: 2 becomes
// 1 with a plain click on the wire, and 1 becomes 0 with a Shift-click on it.
TEST_F(Editing, AClickOnOneOfSeveralSelectedRecordsKeepsOnlyItAndShiftClickDropsIt) {
  click(gio_point{150, 200});
  key(VK_SHIFT, true);
  click(gio_point{at::kText.x + 6, at::kText.y + 4});
  key(VK_SHIFT, false);
  ASSERT_EQ(selected(), 2);
  click(gio_point{150, 200});
  EXPECT_EQ(selected(), 1) << "a click without movement on a selected record keeps only it";
  key(VK_SHIFT, true);
  click(gio_point{150, 200});
  key(VK_SHIFT, false);
  EXPECT_EQ(selected(), 0) << "Shift-click unselects it";
}

// F3 and command 0x4202 choose the same line tool and differ only in whether it stays after use.
TEST_F(Editing, AFunctionKeyToolReturnsToSelectionAfterAClickButAPaletteToolStays) {
  key_up(VK_F3);
  ASSERT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_VHLINE);
  click(at::kEmpty);
  EXPECT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_SELECT) << "F3 does not make the tool sticky";
  EXPECT_EQ(kind(), 2);
  command(w_, 0x4202);
  click(at::kEmpty);
  // The same click on the same empty spot as above; only the way the tool was chosen accounts for
  // the different result.
  EXPECT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_VHLINE) << "the palette's tool stays";
  click(gio_point{150, 200});
  EXPECT_EQ(kind(), 6) << "a click on a line marks the point on it";
  EXPECT_EQ(ged_c_draw_get_sticky_status(0x4300), 0) << "an id outside the table";
  // Setting an id outside the table has to be ignored, so the value read back is still 0.
  ged_c_draw_set_sticky_status(0x4300, 1);
  EXPECT_EQ(ged_c_draw_get_sticky_status(0x4300), 0);
}

// On the press each figure tool enters its own state, 7, 8 or 9. Only the first movement shows
// that a line is wanted, and then the tool and the state, now 6, change in the middle of the drag.
TEST_F(Editing, FigureToolsBegunOnAPinDrawAnOrthogonalLine) {
  struct Case {
    UINT tool_command;
    int state_while_pressed;
  } cases[] = {{0x4203, 7}, {0x4204, 8}, {0x4205, 9}};
  int y = 0;
  for (const Case& c : cases) {
    command(w_, c.tool_command);
    const gio_point q = pin(at::kReg, "q");
    // The drags end 16, 32 and 48 units below the pin, so each has both an x and a y part and the
    // line needs a bend.
    y += 16;
    press(q);
    EXPECT_EQ(ged_c_proc_get_state(), c.state_while_pressed) << c.tool_command;
    move(gio_point{q.x + 40, q.y + y});
    EXPECT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_VHLINE) << "the figure restarts as a line";
    EXPECT_EQ(ged_c_proc_get_state(), 6);
    release(gio_point{q.x + 40, q.y + y});
    // An orthogonal line can run level first, at q.y, or drop first and run level at q.y + y.
    // Either path is accepted, so the test does not fix which leg comes first.
    EXPECT_TRUE(has_line(std::to_string(q.x) + "," + std::to_string(q.y) + "-" + std::to_string(q.x + 40) + "," +
                         std::to_string(q.y) + " w0") ||
                has_line(std::to_string(q.x) + "," + std::to_string(q.y + y) + "-" + std::to_string(q.x + 40) + "," +
                         std::to_string(q.y + y) + " w0"))
        << c.tool_command << " " << ::testing::PrintToString(hlines());
    // The new line is taken away again, so the next tool starts on a pin without a wire.
    command(w_, GED_CMD_UNDO);
  }
}

// State 10 is the text tool waiting to learn whether the press on the pin is a click or a drag.
// The first half of the test answers with a drag, the second with a click.
TEST_F(Editing, TheTextToolOnAPinWaitsForTheDragAndThenDrawsALine) {
  command(w_, 0x4201);
  const gio_point q = pin(at::kReg, "q");
  press(q);
  EXPECT_EQ(ged_c_proc_get_state(), 10);
  // The movement is purely horizontal, so here just one straight line can result, unlike with the
  // figure tools.
  move(gio_point{q.x + 48, q.y});
  EXPECT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_VHLINE);
  release(gio_point{q.x + 48, q.y});
  EXPECT_TRUE(has_line(std::to_string(q.x) + "," + std::to_string(q.y) + "-" + std::to_string(q.x + 48) + "," +
                       std::to_string(q.y) + " w0"))
      << ::testing::PrintToString(hlines());
  // A click on a pin instead is replayed as a click of the selection tool.
  command(w_, 0x4201);
  const gio_point d = pin(at::kReg, "d[3..0]");
  // No movement between press and release, so the waiting state ends as a click: the tool is back
  // at selection and the state at 0.
  press(d);
  release(d);
  EXPECT_EQ(ged_c_draw_get_tool_type(), GED_TOOL_SELECT);
  EXPECT_EQ(ged_c_proc_get_state(), 0);
}

// Ctrl in the middle of a move takes back what the move has recorded so far. If the move has
// recorded nothing, that must not reach back to the edit before it, here the wire's move from y
// 200 to 232.
TEST_F(Editing, CtrlDuringAMoveUndoesOnlyWhatThisMoveRecorded) {
  // A first edit: the wire moves up.
  drag(gio_point{150, 200}, gio_point{150, 232});
  ASSERT_TRUE(has_line("96,232-296,232 w0")) << ::testing::PrintToString(hlines());
  // There has to be an earlier undo step, since otherwise a wrong undo would have nothing to spoil
  // and the test would pass without showing anything.
  ASSERT_EQ(gio_db_get_undo_status(db()), 1);
  // A jiggle below the threshold on the text, then Ctrl: the wire stays.
  const gio_point on_text{at::kText.x + 6, at::kText.y + 4};
  press(on_text);
  // 2 and 1 units are below the drag threshold, so this move has recorded nothing when Ctrl
  // arrives.
  move(gio_point{on_text.x + 2, on_text.y + 1});
  SendMessage(w_, WM_KEYDOWN, VK_CONTROL, 0);
  SendMessage(w_, WM_KEYUP, VK_CONTROL, 0);
  release(gio_point{on_text.x + 2, on_text.y + 1});
  EXPECT_TRUE(has_line("96,232-296,232 w0")) << "the previous move stays: " << ::testing::PrintToString(hlines());
  // A drag back to its start, then Ctrl: the wire still stays.
  press(on_text);
  // The text first really moves by 40 units and then returns to its start, so the threshold has
  // been passed although nothing differs in the end.
  move(gio_point{on_text.x + 40, on_text.y});
  move(on_text);
  SendMessage(w_, WM_KEYDOWN, VK_CONTROL, 0);
  SendMessage(w_, WM_KEYUP, VK_CONTROL, 0);
  release(on_text);
  EXPECT_TRUE(has_line("96,232-296,232 w0")) << ::testing::PrintToString(hlines());
  // The text that was dragged must have survived as well, not only the wire.
  EXPECT_NE(text_named("HELLO"), 0);
}

// Ctrl is followed during the drag, not just read at its start. The command type tells which it is
// at the moment: 0 for a copy, 2 for a move.
TEST_F(Editing, CtrlPressedMidDragCopiesAndReleasedMovesAgain) {
  const gio_point from{150, 200};
  press(from);
  move(gio_point{150, 216});
  move(gio_point{150, 248});
  // The key state is set as well as the message sent, so the drag sees Ctrl down whichever of the
  // two it looks at.
  key(VK_CONTROL, true);
  SendMessage(w_, WM_KEYDOWN, VK_CONTROL, 0);
  move(gio_point{150, 264});
  EXPECT_EQ(gio_db_get_command_type(db()), 0) << "a copy now";
  key(VK_CONTROL, false);
  SendMessage(w_, WM_KEYUP, VK_CONTROL, 0);
  EXPECT_EQ(gio_db_get_command_type(db()), 2) << "a move again";
  release(gio_point{150, 264});
  const auto lines = hlines();
  // Ctrl was up at the release, so it counts as a move by 64 units: nothing may be left at y 200,
  // and the wire is at 264.
  EXPECT_FALSE(has_line("96,200-296,200 w0")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has_line("96,264-296,264 w0")) << ::testing::PrintToString(lines);
  // With Ctrl held through the release the wire is copied.
  key(VK_CONTROL, true);
  // This time Ctrl is down before the press and stays down past the release, so the original stays
  // at y 264 and the copy lies 32 units below at 296.
  press(gio_point{150, 264});
  move(gio_point{150, 280});
  move(gio_point{150, 296});
  release(gio_point{150, 296});
  key(VK_CONTROL, false);
  EXPECT_TRUE(has_line("96,264-296,264 w0")) << ::testing::PrintToString(hlines());
  EXPECT_TRUE(has_line("96,296-296,296 w0")) << ::testing::PrintToString(hlines());
  EXPECT_EQ(gio_db_get_undo_command_type(db()), 0);
}

TEST_F(Editing, HelpTopicsByRecord) {
  // Texts of assignment kinds without a page of their own, and the parts.
  ged_catch_point point;
  std::string topic;
  for (int attr : {11, 12, 15, 49, 51, 55}) {
    const gio_record_id t = gio_test::add_text(db(), gio_point{700, 150}, "X", attr, 0, 0, "Helvetica,10");
    // The call runs under a catch point, so an error raised for one of these kinds shows up as a
    // status for that attribute.
    const ged_status status = ged_run_caught(point, [&] { ged_c_obj_help_text(GIO_TEXT, t, &topic); });
    EXPECT_EQ(status, GED_ST_NONE) << attr;
    EXPECT_EQ(topic, "ge_context") << attr;
  }
  struct Case {
    int attr;
    const char* text;
    const char* topic;
  } cases[] = {{0, "X", "ge_basic_text_blk"},      {6, "d[3..0]", "ge_basic_bus_name"},
               {6, "clk", "ge_basic_node_name"},   {43, "X", "ge_basic_clique"},
               {50, "X", "ge_tool_param"},         {5, "X", "ge_basic_pin_name"}};
  // Attribute 6 appears twice: there the text itself decides, "d[3..0]" leading to the bus page
  // and "clk" to the node page.
  for (const Case& c : cases) {
    const gio_record_id t = gio_test::add_text(db(), gio_point{700, 180}, c.text, c.attr, 0, 0, "Helvetica,10");
    ged_c_obj_help_text(GIO_TEXT, t, &topic);
    EXPECT_EQ(topic, c.topic) << c.attr << " " << c.text;
  }
  // Symbols: a primitive by its name without trailing digits; another
  // symbol by its name when a library directory holds its file.
  std::string prim;
  // The gate is looked up by its place on the sheet. If none is there, prim stays empty and the
  // check below fails.
  for (gio_record_id sym = gio_rec_first(db(), GIO_SYMBOL); sym != 0; sym = gio_rec_next(db(), GIO_SYMBOL, sym))
    if (gio_sym_get_loc(db(), sym).x == at::kGate.x && gio_sym_get_loc(db(), sym).y == at::kGate.y)
      ged_c_obj_help_symbol(GIO_SYMBOL, sym, &prim);
  EXPECT_EQ(prim, "ge_prim_AND");
  const gio_record_id mac = gio_test::add_symbol(db(), "mymac", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}}, {700, 400}, 0);
  // The topic rules differ between primitives and other symbols, so the new symbol has to be of
  // the second sort for the rest to mean anything.
  ASSERT_EQ(gio_sym_get_component_type(db(), mac, nullptr), 2);
  ged_c_obj_help_symbol(GIO_SYMBOL, mac, &topic);
  EXPECT_EQ(topic, "ge_context") << "in no library directory";
  std::filesystem::create_directories(dir_.file("lib"));
  // The file is empty: its presence under the symbol's name is enough, as its contents are not
  // needed for the topic.
  qls_test::write_file(dir_.file("lib/mymac.sym"), "");
  // The library list is separated by semicolons. A directory that does not exist and an empty
  // entry come before the right one, and neither may end the search.
  ge_put_cfg("QUELLIS_LIB", (dir_.file("nowhere") + ";;" + dir_.file("lib")).c_str());
  ged_c_obj_help_symbol(GIO_SYMBOL, mac, &topic);
  EXPECT_EQ(topic, "mymac");
  // The help click on the wire and on empty sheet.
  SendMessage(w_, GED_QLSM_HELP, 2, lp(gio_point{150, 200}));
  EXPECT_EQ(ged_c_obj_last_help_topic(), "ge_basic_ortho");
  SendMessage(w_, GED_QLSM_HELP, 2, lp(gio_point{700, 500}));
  EXPECT_EQ(ged_c_obj_last_help_topic(), "ge_context");
}

}  // namespace

namespace {
using gedc_test::shell;

// The gate's output wired to an output symbol, straight or with a jog, and
// another net's wire into the gate's input.
std::string write_wired(const std::string& path, std::int32_t out_pin_y, bool ahead) {
  // The drawing is built, written and deleted before any window opens it, so the test works from
  // the file alone. An error on the way shows up in the status below.
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, 'B');
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         at::kGate, 0, GIO_ATTR_COMPONENT_NAME);
    // The pin sits 16 units below the symbol's origin, so an origin at out_pin_y - 16 puts it
    // exactly at 400,out_pin_y, where the wire ends.
    gio_test::add_symbol(h, "OUT", {48, 32}, {{"PIN", GIO_ATTR_INPUT, {0, 16}}}, {400, out_pin_y - 16}, 0,
                         GIO_ATTR_COMPONENT_NAME);
    gio_test::add_line(h, GIO_HLINE, {136, 416}, {200, 416});
    // The other net's line starts 72 units to the right of the output pin. The pin, and the wire
    // stretched after it, must be dragged further than that to lie on it.
    if (ahead) gio_test::add_line(h, GIO_HLINE, {472, out_pin_y}, {520, out_pin_y});
    if (out_pin_y == 424) {
      gio_test::add_line(h, GIO_HLINE, {264, 424}, {400, 424});
    } else {
      // With the jog the path is level to x 328, then vertical, then level again at the pin's row,
      // so only the last leg stretches when the symbol moves sideways.
      gio_test::add_line(h, GIO_HLINE, {264, 424}, {328, 424});
      gio_test::add_line(h, GIO_VLINE, {328, out_pin_y}, {328, 424});
      gio_test::add_line(h, GIO_HLINE, {328, out_pin_y}, {400, out_pin_y});
    }
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

TEST_F(Editing, AGateMovedWithItsWiresAsksAboutOverlapsOnlyWithAnotherNet) {
  // The output symbol dragged right: its wire stretches along its row, or,
  // with a jog, its last leg does; only a line of another net further along
  // the row is then lain on.
  struct Case {
    std::int32_t pin_y;
    bool ahead;
    int dx;
    bool asked;
    const char* wire;  // the moved wire's row afterwards
  } cases[] = {
      {424, false, 40, false, "264,424-440,424 w0"},
      {408, false, 40, false, "328,408-440,408 w0"},
      {424, true, 40, false, "264,424-440,424 w0"},
      // No keeps the lines, which then merge along the row.
      {424, true, 88, true, "264,424-520,424 w0"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The fixture's window is replaced by the new one, so that the helpers without a window
    // argument work on this drawing. Each case has its own file.
    w_ = open(GED_GRAPHIC, write_wired(dir_.file("wired" + std::to_string(++n) + ".gdf"), c.pin_y, c.ahead));
    view(gio_point{400, 370});
    // The boxes are emptied after opening and before the drag, so the count covers the move alone.
    shell.boxes.clear();
    shell.answers = {IDNO};
    // The press is at x 424, inside the symbol that spans 400 to 448. Moved by 40 its pin reaches
    // 440, short of the other line at 472; moved by 88 it reaches 488 and overlaps by 16, so the
    // question comes.
    drag(gio_point{424, c.pin_y}, gio_point{424 + c.dx, c.pin_y});
    EXPECT_EQ(shell.boxes.size(), c.asked ? 1U : 0U) << n << ": " << ::testing::PrintToString(shell.boxes);
    EXPECT_TRUE(has_line(c.wire)) << n << ": " << ::testing::PrintToString(hlines());
    EXPECT_EQ(gio_db_get_undo_command_type(db()), 2) << n;
  }
  // Yes turns the wire lying on the other net's line into a diagonal line.
  w_ = open(GED_GRAPHIC, write_wired(dir_.file("wired-yes.gdf"), 424, true));
  view(gio_point{400, 370});
  shell.boxes.clear();
  shell.answers = {IDYES};
  // The same 88 units as in the asked case above, 424 to 512, so only the answer differs.
  drag(gio_point{424, 424}, gio_point{512, 424});
  EXPECT_EQ(shell.boxes.size(), 1U);
  // 400 + 88 = 488 is where the straight wire would have ended. It must be gone, and a diagonal
  // line must exist instead.
  EXPECT_FALSE(has_line("264,424-488,424 w0")) << ::testing::PrintToString(hlines());
  EXPECT_NE(first(GIO_DLINE), 0);
}
}  // namespace
