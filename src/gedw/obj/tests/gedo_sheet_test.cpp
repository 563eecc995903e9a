// The drawing clipboard, pin stubs on the symbol border and resizing the
// border.
#include <algorithm>

#include "gedo_driver.h"

namespace {

using gedo_test::Driver;
using gedo_test::Rec;

// Cuts the dump into rows, each kept with its newline, and joins them again in sorted order. It
// relies on the last row ending in a newline too, since the next start is one past the newline
// found. The order is that of plain characters, not of numbers: "H 152" comes before "H 248", and
// both come before "H 96".
std::string sheet_sorted_lines(const std::string& dump) {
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

// Adds to the driver the steps the command layer takes around the clipboard and the border. The
// tests call the editor functions directly, so what would normally follow a command has to be done
// here.
class Sheets : public Driver {
 protected:
  // What the command layer does after writing a block: the copies go.
  void clear_clipboard() {
    step([&] {
      // The copied objects go first, because the references in the save list are how they are
      // found. Deleting an object leaves its reference r in place, so the walk can still step from
      // r to the next one.
      for (gio_record_id r = gio_rec_first(h_, GIO_SAVE); r != 0; r = gio_rec_next(h_, GIO_SAVE, r)) {
        gio_record_type t = 0;
        gio_record_id i = 0;
        gio_ref_get_obj_rec(h_, GIO_SAVE, r, &t, &i);
        gio_rec_delete(h_, t, i);
      }
      // With the objects gone, this drops the references themselves. Left in place they would name
      // deleted records, and the next look at the save list would follow them.
      gio_rec_delete_list(h_, GIO_SAVE);
    });
  }
  // The Edit menu's Undo with the border's own part.
  void undo_with_border() {
    // Read before undo() runs, so that the choice below rests on the command about to be taken
    // back.
    const int type = gio_db_get_undo_command_type(h_);
    undo();
    // 42 is the type a border resize is stored under, as the reduction test below checks. The same
    // branch serves the second call, which brings the resize back.
    if (type == 42) step([&] { ged_o_brd_resize_undo(); });
  }
  ged_size sheet() const {
    ged_size s{};
    gio_db_get_sheet_size(h_, &s);
    return s;
  }
};

// --- The drawing clipboard ---------------------------------------------------------------------------

TEST_F(Sheets, ATextAtThirteenTwentyOneStartsTheBlockAtEightSixteen) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {13, 21}, "x"); });
  select({GIO_TEXT, t});
  gio_rect drawn{};
  ged_d_draw_get_obj_border(d_, GIO_TEXT, t, &drawn);
  gio_rect r{};
  step([&] { ged_o_obj_set_clp_rect(&r); });
  // Clearing the low three bits rounds down to a multiple of 8, so 13 gives 8 and 21 gives 16. The
  // corner of the block is therefore never to the right of or below what is drawn.
  EXPECT_EQ(r.x1, drawn.x1 & ~7);
  EXPECT_EQ(r.y1, drawn.y1 & ~7);
  ged_size size{};
  int copied = 0;
  step([&] { copied = ged_o_obj_clp_copy(&size); });
  ASSERT_EQ(copied, 1);
  gio_record_type ct = 0;
  gio_record_id c = 0;
  gio_ref_get_obj_rec(h_, GIO_SAVE, gio_rec_first(h_, GIO_SAVE), &ct, &c);
  EXPECT_EQ(gio_obj_get_visible_status(h_, ct, c), 3);
  const gio_point p = gio_text_get_start_point(h_, ct, c);
  // The copy is placed relative to the corner of the block: 13 - 8 = 5 across and 21 - 16 = 5
  // down. The remainder within the grid step survives the copy, so a text that was off the grid
  // stays off it by the same amount.
  EXPECT_EQ(p.x, 13 - r.x1);
  EXPECT_EQ(p.y, 21 - r.y1);
  EXPECT_EQ(r.x1, 8);
  EXPECT_EQ(r.y1, 16);
  clear_clipboard();
  EXPECT_EQ(gio_db_get_undo_status(h_), 0);  // copying is no command
}

TEST_F(Sheets, APastedBlockHangsFromThePointAndUndoTakesItAway) {
  open([](g2c_test::Sheet&) {});
  const std::string before = file();
  // A block of 40 by 24 as the reader leaves it: its records linked
  // without a lookup entry and listed in the save list.
  step([&] {
    for (auto [t, b] : {std::pair<gio_record_type, gio_point>{GIO_HLINE, {40, 0}}, {GIO_VLINE, {0, 24}}}) {
      const gio_record_id l = gio_rec_create(h_, t);
      gio_line_set_points(h_, t, l, {0, 0}, b);
      gio_rec_connect(h_, t, l, false);
      gio_ref_save_record(h_, t, l);
    }
  });
  int merge = -1;
  step([&] {
    // Asked before the paste, while the sheet is still empty in this place. The paste puts lines
    // of its own into the rectangle, so the question has to be about what was there earlier.
    merge = ged_o_obj_clp_paste_need_merge({100, 200}, ged_size{40, 24});
    ged_o_obj_clp_paste({100, 200}, ged_size{40, 24});
    // Merging, binding texts and saving the command belong to the same step as the paste. The
    // single undo() below has to take back the whole of it.
    if (merge == 1) ged_o_line_merge(0);
    assoc();
    ged_o_obj_save_last_command();
  });
  EXPECT_EQ(merge, 0);
  // The point given is the lower left corner of the block. With a height of 24 the top lies at 200
  // - 24 = 176, so the horizontal line is drawn at y 176 and the vertical one runs from 176 down
  // to 200.
  EXPECT_EQ(lines(), "H 100,176 140,176\nV 100,176 100,200\n");
  EXPECT_EQ(selected_count(), 2);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 10);
  // The paste has used up the save list, so clear_clipboard() is not needed here.
  EXPECT_EQ(gio_rec_first(h_, GIO_SAVE), 0);
  undo();
  EXPECT_EQ(file(), before);
  // Over an existing line the paste asks for a merge.
  step([&] { g2c_test::Sheet(h_).line({96, 180}, {160, 180}); });
  // The save list is empty by now, so the answer comes from the rectangle and the drawing alone.
  // The paste would cover x 100 to 140 and y 176 to 200, and the new line at y 180 runs right
  // through it.
  step([&] { merge = ged_o_obj_clp_paste_need_merge({100, 200}, ged_size{40, 24}); });
  EXPECT_EQ(merge, 1);
}

TEST_F(Sheets, CopiedRecordsGoThroughAClipboardBlockAndBack) {
  open([](g2c_test::Sheet& s) {
    s.line({96, 96}, {136, 96});
    s.line({96, 96}, {96, 120});
  });
  const std::vector<gio_record_id> h = shown(GIO_HLINE), v = shown(GIO_VLINE);
  select({GIO_HLINE, h[0]});
  select({GIO_VLINE, v[0]});
  gio_rect r{};
  // The rectangle is taken while both lines are still selected. It is kept for the size check and
  // for working out where the pasted lines have to land.
  step([&] { ged_o_obj_set_clp_rect(&r); });
  ged_size size{};
  HGLOBAL block = nullptr;
  step([&] {
    ASSERT_EQ(ged_o_obj_clp_copy(&size), 1);
    // The block is written while the copies are still in the save list. They are cleared straight
    // afterwards, so what is pasted later can only come from the block.
    block = gio_write_clp_gdf(h_, size);
  });
  clear_clipboard();
  clear_selection();
  EXPECT_EQ(size.width, r.x2 - r.x1);
  EXPECT_EQ(size.height, r.y2 - r.y1);
  step([&] {
    ged_size read{};
    gio_read_clp_gdf(h_, block, &read);
    EXPECT_EQ(read.width, size.width);
    EXPECT_EQ(read.height, size.height);
    ged_o_obj_clp_paste({300, 300}, read);
    ged_o_obj_save_last_command();
  });
  // The block belongs to the test and is freed once its records have been read and pasted.
  GlobalFree(block);
  // The pasted lines keep their shape, the block's top left corner on the point.
  const std::int32_t dx = 300 - r.x1, dy = 300 - size.height - r.y1;
  // The offsets put r.x1 at x 300 and r.y1 at 300 less the height, which brings r.y2 to y 300. The
  // given point is thus the lower left corner of the pasted block, as in the test above. The
  // original lines stay in the dump next to the pasted ones, with the horizontal rows first.
  EXPECT_EQ(lines(), "H 96,96 136,96\nH " + std::to_string(96 + dx) + "," + std::to_string(96 + dy) + " " +
                         std::to_string(136 + dx) + "," + std::to_string(96 + dy) + "\nV 96,96 96,120\nV " +
                         std::to_string(96 + dx) + "," + std::to_string(96 + dy) + " " + std::to_string(96 + dx) +
                         "," + std::to_string(120 + dy) + "\n");
}

TEST_F(Sheets, CopiedOwnedTextsBecomeFreeTextsWhereTheyAre) {
  gio_record_id g = 0, n = 0;
  open([&](g2c_test::Sheet& s) {
    auto l = s.line({100, 200}, {200, 200});
    n = gio_test::add_line_text(s.handle(), l.type, l.id, "net");
    g = s.primitive("AND2", {300, 100}, {"2", "3"});
  });
  const gio_record_id name = gio_rec_first_kid(h_, GIO_SYMBOL, g, GIO_SYMTEXT);
  select({GIO_LINETEXT, n});
  select({GIO_SYMTEXT, name});
  ged_size size{};
  step([&] { ASSERT_EQ(ged_o_obj_clp_copy(&size), 1); });
  gio_rect r{};
  // The originals are still selected after the copy, so this gives the rectangle the copies were
  // placed against. Adding its corner to a copy's position leads back to the place on the drawing.
  step([&] { ged_o_obj_set_clp_rect(&r); });
  int texts = 0;
  for (gio_record_id ref = gio_rec_first(h_, GIO_SAVE); ref != 0; ref = gio_rec_next(h_, GIO_SAVE, ref)) {
    gio_record_type t = 0;
    gio_record_id i = 0;
    gio_ref_get_obj_rec(h_, GIO_SAVE, ref, &t, &i);
    EXPECT_EQ(t, GIO_TEXT);
    EXPECT_EQ(gio_text_get_attr_type(h_, t, i), GIO_ATTR_FREE);
    const gio_point p = gio_text_get_start_point(h_, t, i);
    const std::string text = gio_text_get_text(h_, t, i);
    // A symbol text is stored relative to its symbol, so its place on the sheet has to be asked
    // for together with g. The line's text already holds sheet coordinates.
    const gio_point was = text == "net" ? gio_text_get_start_point(h_, GIO_LINETEXT, n)
                                        : gio_text_get_abs_start_point(h_, GIO_SYMTEXT, name, g);
    EXPECT_EQ(p.x + r.x1, was.x) << text;
    EXPECT_EQ(p.y + r.y1, was.y) << text;
    ++texts;
  }
  EXPECT_EQ(texts, 2);
  clear_clipboard();
}

// --- Pin stubs ---------------------------------------------------------------------------------------

TEST_F(Sheets, StubsGoToTheNearestSide) {
  struct Case {
    gio_point at;
    gio_point stub;
    gio_point name;
    int orientation;
  };
  open([](g2c_test::Sheet&) {}, GED_SYMBOL);
  const ged_size s = sheet();
  // A stub takes the nearer side and a position along it rounded down to the grid: 29 becomes 24
  // and 101 becomes 96. The name of a stub on the left or right starts 5 above it, at 24 - 5 = 19
  // and 96 - 5 = 91. On the bottom side the name is turned.
  const Case cases[] = {
      {{2, 29}, {0, 24}, {20, 19}, 0},
      {{s.width - 8, 101}, {s.width, 96}, {s.width - 16 - 8, 91}, 0},
      {{s.width / 2, s.height - 3}, {(s.width / 2) & ~7, s.height}, {((s.width / 2) & ~7) - 2 + ((7 - 8) >> 1), 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    clear_selection();
    ged_font_string[0] = '\0';
    step([&] {
      ged_o_stub_enter(c.at, "a", "", GIO_ATTR_INPUT, 1);
      ged_o_obj_save_last_command();
    });
    gio_record_id stub = 0;
    // The sheet is not reopened between the cases, so the stubs add up. The loop keeps the last
    // one shown, which is taken to be the one just entered.
    for (gio_record_id k : shown(GIO_PINSTUB)) stub = k;
    ASSERT_NE(stub, 0);
    const gio_point l = gio_pinstub_get_loc(h_, stub);
    EXPECT_EQ(l.x, c.stub.x);
    EXPECT_EQ(l.y, c.stub.y);
    const gio_record_id t = gio_pinstub_get_text_rec_id(h_, stub);
    ASSERT_NE(t, 0);
    // Stub and name refer to each other, and both directions have to hold.
    EXPECT_EQ(gio_text_get_pinstub_rec_id(h_, GIO_TEXT, t), stub);
    EXPECT_EQ(gio_text_get_orientation(h_, GIO_TEXT, t), c.orientation);
    // The name's position is compared for upright names only. For the bottom side the table's name
    // entry is not looked at.
    if (c.orientation == 0) {
      EXPECT_EQ(gio_text_get_start_point(h_, GIO_TEXT, t).x, c.name.x);
      EXPECT_EQ(gio_text_get_start_point(h_, GIO_TEXT, t).y, c.name.y);
    }
  }
}

TEST_F(Sheets, ANameMovedOffItsStubAsksOnceAtSave) {
  open([](g2c_test::Sheet&) {}, GED_SYMBOL);
  ged_font_string[0] = '\0';
  step([&] {
    ged_o_stub_enter({2, 29}, "a", "", GIO_ATTR_INPUT, 1);
    ged_o_obj_save_last_command();
    clear_selection();
    ged_o_stub_enter({2, 101}, "b", "", GIO_ATTR_INPUT, 1);
    ged_o_obj_save_last_command();
  });
  int answer = -1;
  // Both names still lie where ged_o_stub_enter put them, so the check answers 0 without showing a
  // box.
  step([&] { answer = ged_o_stub_check_names_loc(); });
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(boxes().empty());
  const gio_record_id first = shown(GIO_PINSTUB).front();
  const gio_record_id t = gio_pinstub_get_text_rec_id(h_, first);
  // Only the first stub's name is moved away, and its link to the stub stays. The second stub is
  // still in order, so a single box is expected.
  step([&] { gio_text_set_start_point(h_, GIO_TEXT, t, {200, 200}); });
  step([&] { answer = ged_o_stub_check_names_loc(); });
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ged_u_err_last_msg_id(), msg_make_id('C', 48, 16));
  boxes().clear();
}

TEST_F(Sheets, ADroppedStubSnapsToTheNearestGridPoint) {
  struct Case {
    std::int32_t dx, x;
  };
  // A dropped stub goes to the nearest multiple of 8, unlike an entered one, which is rounded
  // down. From 8, a move of 5 ends at 13 and snaps to 16, a move of 4 ends halfway at 12 and also
  // goes up to 16, and a move of 3 ends at 11 and falls back to 8.
  for (const Case& c : {Case{5, 16}, Case{4, 16}, Case{3, 8}}) {
    SCOPED_TRACE(8 + c.dx);
    open([](g2c_test::Sheet&) {}, GED_SYMBOL);
    ged_d_map_set_unit_mode(d_, 1);  // free positions while dragging
    ged_font_string[0] = '\0';
    step([&] {
      ged_o_stub_enter({8, 2}, "a", "", GIO_ATTR_INPUT, 1);
      ged_o_obj_save_last_command();
    });
    const gio_record_id stub = shown(GIO_PINSTUB).front();
    ASSERT_EQ(gio_pinstub_get_loc(h_, stub).x, 8);
    clear_selection();
    select({GIO_PINSTUB, stub});
    ASSERT_EQ(drag({8, 0}, {{8 + c.dx, 0}}), 0);
    // The stub is looked up again after the drag instead of trusting the id from before it.
    EXPECT_EQ(gio_pinstub_get_loc(h_, shown(GIO_PINSTUB).front()).x, c.x);
    // The test framework calls TearDown and SetUp once per test, so a loop that needs a fresh
    // drawing for each case calls them itself. The last SetUp is matched by the framework's own
    // TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(Sheets, ADraggedStubSlidesAlongItsSide) {
  open([](g2c_test::Sheet&) {}, GED_SYMBOL);
  ged_font_string[0] = '\0';
  step([&] {
    ged_o_stub_enter({2, 101}, "a", "", GIO_ATTR_INPUT, 1);
    ged_o_obj_save_last_command();
  });
  const gio_record_id stub = shown(GIO_PINSTUB).front();
  clear_selection();
  select({GIO_PINSTUB, stub});
  // The drag asks for 40 to the right and 40 down, but a stub on the left side can move only along
  // it. The x stays 0 and the y goes from 96 to 96 + 40 = 136.
  ASSERT_EQ(drag({0, 96}, {{40, 136}}), 0);
  const gio_record_id moved = shown(GIO_PINSTUB).front();
  EXPECT_EQ(gio_pinstub_get_loc(h_, moved).x, 0);
  EXPECT_EQ(gio_pinstub_get_loc(h_, moved).y, 136);
  EXPECT_NE(gio_pinstub_get_text_rec_id(h_, moved), 0);
  undo();
  EXPECT_EQ(gio_pinstub_get_loc(h_, shown(GIO_PINSTUB).front()).y, 96);
}

// --- The symbol border -------------------------------------------------------------------------------

TEST_F(Sheets, ALeftSideDragShiftsTheContents) {
  open([](g2c_test::Sheet& s) {
    s.line({100, 100}, {200, 100});
    // The symbol's own texts stand clear of the left side.
    for (gio_record_type t : {GIO_TEXT, GIO_SYMTEXT})
      for (gio_record_id i = gio_rec_first(s.handle(), t); i != 0; i = gio_rec_next(s.handle(), t, i))
        gio_text_set_start_point(s.handle(), t, i, {104, 104});
  }, GED_SYMBOL);
  const ged_size start = sheet();
  const std::string before = file();
  int sides = 0;
  // The lower left corner lies on two sides at once, and the result holds one bit for each: 1 for
  // the left and 2 for the bottom. The right side is 4, as used in the next test.
  EXPECT_EQ(ged_o_brd_point_on_border({0, start.height}, &sides), 1);
  EXPECT_EQ(sides, 1 | 2);
  // One unit inside both the left and the top side no longer counts as being on the border.
  EXPECT_EQ(ged_o_brd_point_on_border({1, 1}, &sides), 0);
  int ended = -1;
  step([&] {
    ged_o_brd_resize_start({0, 40}, 1);
    // The resize goes on only after can_resize has agreed to the point. When it refuses, the end
    // call sees no change and answers 1.
    if (ged_o_brd_can_resize({16, 40}) == 1) ged_o_brd_resize_cont();
    ended = ged_o_brd_resize_end();
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(sheet().width, start.width - 16);
  // Moving the left side in by 16 keeps the origin at the new side, so the contents shift by -16:
  // x 100 becomes 84 and 200 becomes 184. The y stays as it was.
  EXPECT_EQ(lines(), "H 84,100 184,100\n");
  const std::string after = file();
  undo_with_border();
  EXPECT_EQ(sheet().width, start.width);
  EXPECT_EQ(file(), before);
  // A second undo brings the resize back, with its size and its shifted contents.
  undo_with_border();
  EXPECT_EQ(sheet().width, start.width - 16);
  EXPECT_EQ(file(), after);
}

TEST_F(Sheets, AReductionStopsAtTheContentsAndAPressAloneChangesNothing) {
  open([](g2c_test::Sheet& s) { s.line({100, 100}, {200, 100}); }, GED_SYMBOL);
  const ged_size start = sheet();
  int ended = -1;
  step([&] {
    ged_o_brd_resize_start({start.width, 40}, 4);
    // The line reaches to x 200, so a right side at 160 would cut it and is refused. A side at
    // exactly 200 is accepted below, since contents may touch the border.
    if (ged_o_brd_can_resize({160, 40}) == 1) ged_o_brd_resize_cont();
    ended = ged_o_brd_resize_end();
  });
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(sheet().width, start.width);
  step([&] {
    ged_o_brd_resize_start({start.width, 40}, 4);
    if (ged_o_brd_can_resize({200, 40}) == 1) ged_o_brd_resize_cont();
    ended = ged_o_brd_resize_end();
  });
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(sheet().width, 200);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 42);
  // Back to where it began: nothing to undo.
  step([&] {
    ged_o_brd_resize_start({200, 40}, 4);
    if (ged_o_brd_can_resize({264, 40}) == 1) ged_o_brd_resize_cont();
    if (ged_o_brd_can_resize({200, 40}) == 1) ged_o_brd_resize_cont();
    ended = ged_o_brd_resize_end();
  });
  EXPECT_EQ(ended, 1);
  // The status is 0 although a resize was stored just before this one. A resize that ends where it
  // began leaves no command to undo, the earlier one included.
  EXPECT_EQ(gio_db_get_undo_status(h_), 0);
}

// --- Areas -------------------------------------------------------------------------------------------

class Areas : public Sheets {
 protected:
  // Runs the press, the move and the release of an area in one step. The result is 0 when the area
  // took something, and 1 when there was no movement or nothing lay inside. The rectangle can be
  // set even with a 1, as the quarter turn test shows.
  int define(gio_point a, gio_point b) {
    int result = -1;
    step([&] {
      ged_o_area_define_start(a);
      ged_o_area_define_cont(b);
      result = ged_o_area_define_end();
      if (result == 0) gio_db_set_ins_sel_point(h_, 5, a);
    });
    return result;
  }
  // Drags the defined area, with mode 0 to copy and 2 to move. After a successful drag the lines
  // are merged if needed, the texts bound and the area defined again before the command is saved,
  // so one undo takes back the whole. After a drag without effect only the area is defined again.
  int area_drag(gio_point from, gio_point to, bool copy) {
    int result = -1;
    step([&] {
      ged_o_area_move_start(from, copy ? 0 : 2);
      if (ged_o_area_can_move(to, nullptr) == 1) ged_o_area_move_cont();
      result = ged_o_area_move_end();
      if (result == 0) {
        if (ged_o_area_move_need_merge() == 1) ged_o_line_merge(1);
        assoc();
        ged_o_obj_clear_selections(0, 0);
        ged_o_area_define();
        ged_o_obj_save_last_command();
      } else {
        ged_o_area_define();
      }
      // Needed on both paths, so that nothing of this drag is left for the next one.
      ged_o_rub_rel_init();
    });
    return result;
  }
  gio_rect area_rect() const {
    gio_rect r{};
    gio_db_get_area_rect(h_, &r);
    return r;
  }
};

TEST_F(Areas, AnAreaDeletedAcrossAWireLeavesItsEndsWithTheNamesOnTheRight) {
  open([](g2c_test::Sheet& s) {
    auto l = s.line({96, 200}, {304, 200});
    const gio_record_id n = gio_test::add_line_text(s.handle(), l.type, l.id, "net");
    // The name is put at x 264, to the right of the area that is deleted below. It lies over the
    // piece from 248 to 304 and has to stay with that one.
    gio_text_set_start_point(s.handle(), GIO_LINETEXT, n, {264, 200});
  });
  EXPECT_EQ(define({200, 100}, {200, 100}), 1);  // no movement: no area
  ASSERT_EQ(define({152, 152}, {248, 248}), 0);
  const std::string before = file();
  step([&] {
    EXPECT_EQ(ged_o_area_delete(1), 0);
    ged_o_line_merge(0);
    assoc();
    ged_o_obj_save_last_command();
  });
  // The area spans x 152 to 248, so a wire from 96 to 304 keeps a piece on each side, ending
  // exactly at the area's edges.
  EXPECT_EQ(lines(), "H 96,200 152,200\nH 248,200 304,200\n");
  const std::vector<gio_record_id> h = shown(GIO_HLINE);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_HLINE, h[0], GIO_LINETEXT), 0);
  const gio_record_id name = gio_rec_first_kid(h_, GIO_HLINE, h[1], GIO_LINETEXT);
  ASSERT_NE(name, 0);
  EXPECT_STREQ(gio_text_get_text(h_, GIO_LINETEXT, name), "net");
  undo();
  EXPECT_EQ(file(), before);
}

TEST_F(Areas, AnAreaCopyTakesTheMiddleAndAMoveCutsTheWire) {
  for (bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "move");
    open([](g2c_test::Sheet& s) { s.line({96, 200}, {304, 200}); });
    ASSERT_EQ(define({152, 152}, {248, 248}), 0);
    const std::string before = file();
    ASSERT_EQ(area_drag({200, 200}, {200, 280}, copy), 0);
    // The area moves down by 80, so its part of the wire goes from y 200 to 280. A copy leaves the
    // wire whole, while a move leaves its two outer pieces. Sorting the rows keeps the order of
    // the records out of the comparison.
    EXPECT_EQ(sheet_sorted_lines(lines()), copy ? "H 152,280 248,280\nH 96,200 304,200\n"
                                                : "H 152,280 248,280\nH 248,200 304,200\nH 96,200 152,200\n");
    const gio_rect r = area_rect();
    // The area follows its contents: 152 + 80 = 232 and 248 + 80 = 328.
    EXPECT_EQ(r.y1, 232);
    EXPECT_EQ(r.y2, 328);
    undo();
    EXPECT_EQ(file(), before);
    TearDown();
    SetUp();
  }
}

TEST_F(Areas, AnAreaMovedBackToItsStartChangesNothing) {
  open([](g2c_test::Sheet& s) { s.line({96, 200}, {304, 200}); });
  ASSERT_EQ(define({152, 152}, {248, 248}), 0);
  const std::string before = file();
  int result = -1;
  step([&] {
    ged_o_area_move_start({200, 200}, 2);
    if (ged_o_area_can_move({200, 280}, nullptr) == 1) ged_o_area_move_cont();
    // The second move goes back to the press point, so the total shift is zero. The end call then
    // answers 1, and no history record may be left over.
    if (ged_o_area_can_move({200, 200}, nullptr) == 1) ged_o_area_move_cont();
    result = ged_o_area_move_end();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(file(), before);
  EXPECT_EQ(gio_rec_first(h_, GIO_HISTORY), 0);
}

TEST_F(Areas, AQuarterTurnExchangesWidthAndHeight) {
  open([](g2c_test::Sheet&) {});
  ASSERT_EQ(define({96, 96}, {136, 120}), 1);  // an empty area takes nothing
  step([&] { ged_o_area_rotate(); });
  const gio_rect r = area_rect();
  // The area was 40 wide and 24 high, and the turn exchanges the two. Its corner must still lie on
  // the grid of 8 afterwards.
  EXPECT_EQ(r.x2 - r.x1, 24);
  EXPECT_EQ(r.y2 - r.y1, 40);
  EXPECT_EQ(r.x1 % 8, 0);
  EXPECT_EQ(r.y1 % 8, 0);
}

TEST_F(Areas, TheClipboardCopyOfAnAreaHoldsTheInsidePartFromTheOrigin) {
  open([](g2c_test::Sheet& s) { s.line({96, 200}, {304, 200}); });
  ASSERT_EQ(define({152, 152}, {248, 248}), 0);
  ged_size size{};
  int copied = 0;
  step([&] { copied = ged_o_area_clp_copy(&size); });
  ASSERT_EQ(copied, 1);
  EXPECT_EQ(size.width, 96);
  EXPECT_EQ(size.height, 96);
  gio_record_type t = 0;
  gio_record_id c = 0;
  gio_ref_get_obj_rec(h_, GIO_SAVE, gio_rec_first(h_, GIO_SAVE), &t, &c);
  gio_point a{}, b{};
  gio_line_get_points(h_, t, c, &a, &b);
  // The wire is cut at the area's edges and placed from its corner: x runs from 152 - 152 = 0 to
  // 248 - 152 = 96, and y is 200 - 152 = 48.
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(b.x, 96);
  EXPECT_EQ(a.y, 48);
  clear_clipboard();
}

}  // namespace
