// What a display draws and with what: its instance list and duplicates, the
// clipboard pictures, connection dots, thin lines, the guideline grid, the
// full or partial redraw of a rectangle, the built-in face's fonts and the
// scalable fonts' cache, style strings, and the texts of pin stubs.
#include "gedd_fixture.h"

namespace {

using gedd_test::Display;

bool white(COLORREF c) { return c == RGB(255, 255, 255); }

// The extent of the non-white pixels in a client square around a point.
RECT ink_box(Display& t, ged_dsp_id d, POINT p, int reach) {
  // Starts inside out, so that the first inked pixel sets all four sides. With no ink, left stays
  // greater than right, which the dot test reads as no dot.
  RECT box{p.x + reach, p.y + reach, p.x - reach, p.y - reach};
  for (int y = p.y - reach; y <= p.y + reach; ++y)
    for (int x = p.x - reach; x <= p.x + reach; ++x)
      if (!white(t.pixel(d, x, y))) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
  return box;
}

TEST_F(Display, TheListHandsOutIndexesFromOneAndReusesDeletedOnes) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR);
  const ged_dsp_id first = display(h, 200, 100);
  // Index 0 is never a display, since it is what the list functions return at the end.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(ged_d_first_display(), 1);
  const ged_dsp_id second = display(h, 200, 100);
  EXPECT_EQ(ged_d_next_display(first), second);
  ged_d_draw_delete_inst(second);
  // The deleted display is taken off the fixture's list by hand, because it was not deleted
  // through that list.
  displays_.pop_back();
  EXPECT_EQ(ged_d_next_display(first), 0) << "the tail's predecessor is the tail again";
  const ged_dsp_id third = display(h, 200, 100);
  EXPECT_EQ(third, second) << "a deleted index is the next one handed out";
  // The window class got the editor's icon.
  EXPECT_NE(GetClassLong(window_of(first), GCL_HICON), 0);
  // A printer duplicate draws at 13 without pattern brushes; a memory DC's at 12.
  ged_d_map_set_zoom_level(first, 9);
  // The source was set to level 9 just before, so the 13 and 12 checked below must come from the
  // kind of duplicate and not from the source.
  HDC memory = CreateCompatibleDC(ged_d_inst(first).hdc);
  const ged_dsp_id printer = ged_d_draw_duplicate_inst(first, GED_DSP_PRINTER, memory);
  EXPECT_EQ(ged_d_inst(printer).pattern_ok, 0);
  EXPECT_EQ(ged_d_map_get_zoom_level(printer), 13);
  EXPECT_EQ(ged_d_inst(printer).gdi_objects[27], 0u) << "no workspace brush but in a window";
  const ged_dsp_id picture = ged_d_draw_duplicate_inst(first, GED_DSP_CLP_BITMAP, memory);
  EXPECT_EQ(ged_d_map_get_zoom_level(picture), 12);
  EXPECT_EQ(ged_d_inst(picture).pattern_ok, 1);
  // Both duplicates draw into the same memory DC, so they are deleted before it is.
  ged_d_draw_delete_inst(picture);
  ged_d_draw_delete_inst(printer);
  DeleteDC(memory);
  // Deleting an index that is not in use is the display's internal error
  // (shown at once: that index has no drawing's catch point).
  EXPECT_EQ(run([&] { ged_d_draw_delete_inst(second + 5); }), GED_ST_INTERNAL_DISPLAY);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("display not in use"), std::string::npos) << boxes()[0];
  boxes().clear();
}

TEST_F(Display, TheClipboardPicturesHaveTheSizeOfTheSelection) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR);
  const ged_dsp_id d = display(h, 200, 100);
  HGLOBAL block = ged_d_draw_clp_metafile(d, ged_size{64, 40});
  ASSERT_NE(block, nullptr);
  // The block holds a METAFILEPICT that owns a metafile of its own. Its handle has to be read and
  // deleted while the block is locked; freeing the block alone would leave the metafile behind.
  const auto* pict = static_cast<const METAFILEPICT*>(GlobalLock(block));
  // In MM_TEXT the extents are plain pixels, so they can be compared with the size asked for.
  EXPECT_EQ(pict->mm, MM_TEXT);
  EXPECT_EQ(pict->xExt, 64);
  EXPECT_EQ(pict->yExt, 40);
  DeleteMetaFile(pict->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
  HBITMAP bitmap = ged_d_draw_clp_bitmap(d, ged_size{64, 40});
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 64);
  EXPECT_EQ(info.bmHeight, 40);
  DeleteObject(bitmap);
}

TEST_F(Display, DotsFromLevelTenOnAFixedBoxAndThinLinesToTheirLastPixel) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 'B');
  const ged_dsp_id d = display(h, 400, 300);
  struct Case {
    // half is the reach of the dot from its centre in device pixels, so 3 means a box 7 pixels
    // wide; -1 means that no dot is drawn. It stays the same from level 10 to 13 although the
    // scale changes.
    int level, bus, half;
  } cases[] = {{13, 0, 3}, {12, 0, 3}, {11, 0, 3}, {10, 0, 3}, {10, 1, 4}, {12, 1, 4}, {9, 0, -1}, {9, 1, -1}};
  for (const Case& c : cases) {
    ged_d_map_set_zoom_level(d, c.level);
    gio_point point{};
    ged_d_map_get_center_point(d, &point);
    clear(d);
    ged_d_line_draw_dot(d, c.bus, point, 0);
    const POINT p = ged_d_map_point(d, point);
    // A reach of 8 is well beyond the largest half of 4, so a dot that came out too large would be
    // seen and not cut off.
    const RECT box = ink_box(*this, d, p, 8);
    if (c.half < 0) {
      EXPECT_GT(box.left, box.right) << "no dot at level " << c.level;
      continue;
    }
    EXPECT_EQ(box.left, p.x - c.half) << c.level << " bus " << c.bus;
    EXPECT_EQ(box.right, p.x + c.half) << c.level << " bus " << c.bus;
    EXPECT_EQ(box.top, p.y - c.half) << c.level << " bus " << c.bus;
    EXPECT_EQ(box.bottom, p.y + c.half) << c.level << " bus " << c.bus;
  }
  // A thin horizontal line from pixel 10 to 20 sets 10 to 20.
  ged_d_map_set_zoom_level(d, 12);
  // With no translation at level 12 a unit is a pixel, so x needs no conversion. Drawing
  // coordinates grow upwards and device rows downwards, which is why the row is counted from the
  // window's bottom.
  ged_d_map_set_translation(d, gio_point{0, 0});
  clear(d);
  const int y = ged_d_map_get_phy_win_size(d).height - 50;
  ged_d_line_draw_line(d, gio_point{10, 50}, gio_point{20, 50}, 12);
  EXPECT_TRUE(white(pixel(d, 9, y)));
  // GDI's LineTo leaves out its end point, so pixel 20 is the one that shows whether the line
  // function makes up for it. The neighbours 9 and 21 rule out a line that is too long.
  for (int x = 10; x <= 20; ++x) EXPECT_FALSE(white(pixel(d, x, y))) << x;
  EXPECT_TRUE(white(pixel(d, 21, y)));
}

// The columns (device x, from..to) in which the grid colour makes a line.
std::vector<int> grid_columns(Display& t, ged_dsp_id d, COLORREF grid, int from, int to, int top, int bottom) {
  std::vector<int> columns;
  for (int x = from; x <= to; ++x) {
    int n = 0;
    for (int y = top; y < bottom; ++y) n += t.pixel(d, x, y) == grid;
    // A column counts as a line only with grid colour in more than a sixteenth of its rows, for
    // example over 20 of 320. This admits dotted lines but not the few pixels a crossing
    // horizontal line leaves in each column.
    if (n > (bottom - top) / 16) columns.push_back(x);
  }
  return columns;
}

TEST_F(Display, TheGridHasLinesInsideTheSheetOrOverTheWidenedBody) {
  struct Case {
    int editor;
    // The outermost lines expected at a spacing of 80. The graphic editor has nine, from 80 to
    // 720, and none on the sheet's edges; the symbol editor has eleven, from 0 to 800.
    std::int32_t first, last;
  } cases[] = {{GIO_GRAPHIC_EDITOR, 80, 720}, {GIO_SYMBOL_EDITOR, 0, 800}};
  for (const Case& c : cases) {
    const gio_drawing_handle h = drawing(c.editor, 0);
    gio_db_set_sheet_size(h, ged_size{800, 400});
    const ged_dsp_id d = display(h, 1100, 700);
    ged_d_grid_set_flag(d, 1);
    clear(d);
    ged_d_grid_draw(d, nullptr, 0, 0);
    const COLORREF grid = ged_d_obj_get_color(ged_d_inst(d), 5);
    // The greater y gives the upper row, because device rows run downwards.
    const int top = ged_d_map_point(d, gio_point{0, 360}).y, bottom = ged_d_map_point(d, gio_point{0, 40}).y;
    std::vector<int> expected;
    for (std::int32_t x = c.first; x <= c.last; x += 80) expected.push_back(ged_d_map_point(d, gio_point{x, 0}).x);
    // Between the labels' column on the left and the area's right edge.
    const int from = ged_d_map_point(d, gio_point{c.first - 40, 0}).x, to = ged_d_map_point(d, gio_point{c.last + 40, 0}).x;
    EXPECT_EQ(grid_columns(*this, d, grid, from, to, top, bottom), expected) << "editor " << c.editor;
    // Inside a symbol the grid is erased.
    if (c.editor == GIO_GRAPHIC_EDITOR) {
      ASSERT_EQ(run([&] { gio_test::add_symbol(h, "BOX", {160, 160}, {}, {200, 80}, 0); }), GED_ST_NONE);
      clear(d);
      ged_d_draw_database(d);
      // x 240 is a multiple of 80, so a grid line would run through this point if the symbol did
      // not clear it.
      const POINT inside = ged_d_map_point(d, gio_point{240, 120});
      EXPECT_NE(pixel(d, inside.x, inside.y), grid);
      // Also on a grid line but left of the symbol. As the line may be dotted, 17 rows are
      // searched and a single hit is enough.
      const POINT outside = ged_d_map_point(d, gio_point{80, 120});
      int dots = 0;
      for (int y = outside.y - 8; y <= outside.y + 8; ++y) dots += pixel(d, outside.x, y) == grid;
      EXPECT_GT(dots, 0) << "outside the symbol the line is there";
    }
  }
}

TEST_F(Display, BelowLevelTenTheGridMarksOnlyItsCrossingsAndNeverLoops) {
  std::int32_t dots[64];
  int count = 0;
  // Level 11: 0, 5 and 10 in each run of 16 pixels, never 0 itself.
  ged_d_grid_image_dots(11, 40, 80, dots, 64, &count);
  // The pattern repeats every 16 pixels: 16 + 5 = 21, 16 + 10 = 26 and 32 + 5 = 37. The next dot,
  // 42, lies beyond the extent of 40.
  EXPECT_EQ(std::vector<std::int32_t>(dots, dots + count), (std::vector<std::int32_t>{5, 10, 16, 21, 26, 32, 37}));
  // Level 9 (3 units a pixel), spacing 80: the crossings at 26, 53, 80.
  ged_d_grid_image_dots(9, 100, 80, dots, 64, &count);
  // The crossings at 80, 160 and 240 units divided by 3 give 26, 53 and 80, each rounded down.
  EXPECT_EQ(std::vector<std::int32_t>(dots, dots + count), (std::vector<std::int32_t>{26, 53, 80}));
  // Level 0, spacing 8: less than a pixel apart, the walk still ends.
  ged_d_grid_image_dots(0, 10, 8, dots, 64, &count);
  // The extent of 10 is itself left out. At this level several crossings fall on one pixel, so the
  // walk has to move on by at least a pixel each time in order to end.
  EXPECT_EQ(count, 9) << "one dot a pixel from 1 to 9";
  // A grid size below 1 is refused.
  const ged_dsp_id d = display(drawing(GIO_GRAPHIC_EDITOR), 200, 100);
  // One side below 1 is enough for the whole size to be refused; the width read back afterwards is
  // still the earlier 10.
  EXPECT_EQ(ged_d_grid_set_grid_size(d, ged_size{0, 10}), 0);
  EXPECT_EQ(ged_d_grid_set_grid_size(d, ged_size{4, -2}), 0);
  EXPECT_EQ(ged_d_grid_get_grid_size(d).width, 10);
  EXPECT_EQ(ged_d_grid_set_grid_size(d, ged_size{999, 1}), 1);
  // on matches a vertical line by x alone and row a horizontal one by y alone, while off matches
  // neither.
  gio_point on{160, 5}, off{5, 5}, row{5, 720};
  ged_d_grid_set_grid_size(d, ged_size{10, 10});
  ged_d_grid_set_flag(d, 1);
  gio_db_set_sheet_size(ged_d_inst(d).db_id, ged_size{800, 800});
  // The display keeps a sheet size of its own, so a change in the drawing has to be passed on to
  // it.
  ged_d_map_set_sheet_size(d);
  EXPECT_EQ(ged_d_grid_point_on_grid(d, &on), 1);
  EXPECT_EQ(ged_d_grid_point_on_grid(d, &row), 1);
  EXPECT_EQ(ged_d_grid_point_on_grid(d, &off), 0);
}

TEST_F(Display, ALargeRectangleRedrawsTheWholeDrawingASmallOneWhatIsInIt) {
  const gio_drawing_handle h = drawing(GIO_GRAPHIC_EDITOR, 0);
  gio_db_set_sheet_size(h, ged_size{500, 500});
  const ged_dsp_id d = display(h, 700, 700);
  ASSERT_EQ(run([&] { gio_test::add_line(h, GIO_HLINE, {400, 450}, {480, 450}); }), GED_ST_NONE);
  // This point of the line lies outside all three rectangles. If it is inked afterwards, the whole
  // drawing was redrawn and not just the rectangle.
  const POINT far = ged_d_map_point(d, gio_point{440, 450});
  struct Case {
    gio_rect rect;
    // On a sheet of 500 by 500, the 300 by 300 rectangle covers 36 percent and the other two 24
    // percent each, one lying flat and one upright.
    bool whole;
  } cases[] = {{{0, 0, 300, 300}, true}, {{0, 0, 300, 200}, false}, {{0, 0, 200, 300}, false}};
  for (const Case& c : cases) {
    clear(d);
    ged_d_draw_paint_all(d, c.rect);
    // A pixel in colour 24 is not white but is not the line either, so it must not count as drawn.
    EXPECT_EQ(!white(pixel(d, far.x, far.y)) && pixel(d, far.x, far.y) != ged_d_obj_get_color(ged_d_inst(d), 24),
              c.whole)
        << c.rect.x2 << " x " << c.rect.y2;
  }
}

TEST_F(Display, TheBuiltInFaceHasItsCellsAtEveryTextLevelBothWays) {
  const ged_dsp_id d = display(drawing(GIO_GRAPHIC_EDITOR), 200, 100);
  HDC dc = ged_d_inst(d).hdc;
  // Width by height of the cells of fonts 0, 1 and 2 at levels 10 to 13.
  const ged_size cells[4][3] = {{{4, 3}, {5, 5}, {6, 6}}, {{5, 4}, {6, 6}, {8, 8}}, {{8, 7}, {10, 10}, {12, 12}},
                                {{16, 14}, {20, 20}, {24, 24}}};
  for (int level = 10; level <= 13; ++level)
    for (int font = 0; font < 3; ++font)
      for (int vertical = 0; vertical < 2; ++vertical) {
        HGDIOBJ old = SelectObject(dc, ged_d_text_get_fixed_font(level, font, vertical));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        char face[40] = "";
        GetTextFace(dc, sizeof face, face);
        // The old font goes back before anything is checked, so no cached font stays selected in
        // the display's DC.
        SelectObject(dc, old);
        // The same numbers are expected for both directions, so a vertical font reports its cell
        // as if it were upright.
        EXPECT_EQ(tm.tmAveCharWidth, cells[level - 10][font].width) << face;
        EXPECT_EQ(tm.tmHeight, cells[level - 10][font].height) << face;
      }
  // Below level 10 the level-12 fonts.
  EXPECT_EQ(ged_d_text_get_fixed_font(5, 0, 0), ged_d_text_get_fixed_font(12, 0, 0));
}

TEST_F(Display, ScalableFontsComeFromACacheOfTenAtTheirPointSizes) {
  display(drawing(GIO_GRAPHIC_EDITOR), 200, 100);
  // Size 10 at 96 dots per inch, levels 10 to 13; level 5 measures as 12.
  const int heights[4] = {-7, -9, -13, -26};
  for (int level = 10; level <= 13; ++level) {
    LOGFONT lf{};
    GetObject(ged_d_text_get_select_font("Arial,10", 0, level, GED_DSP_WINDOW), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, heights[level - 10]) << level;
  }
  EXPECT_EQ(ged_d_text_get_select_font("Arial,10", 0, 5, 0), ged_d_text_get_select_font("Arial,10", 0, 12, 0));
  // No style means no scalable font; callers must take a fixed one instead.
  EXPECT_EQ(ged_d_text_get_select_font("", 0, 12, 0), nullptr);
  LOGFONT vertical{};
  GetObject(ged_d_text_get_select_font("Times,12", 1, 12, 0), sizeof vertical, &vertical);
  // GDI counts the angle in tenths of a degree, so 900 is a quarter turn.
  EXPECT_EQ(vertical.lfEscapement, 900);
  // Ten slots: an eleventh style evicts the slot after the last used one.
  std::vector<HFONT> made;
  // Sizes 6 to 15 are ten different styles and so take up the whole cache. The handles remain the
  // cache's own: a later request may delete one, so callers must not keep a handle across further
  // requests.
  for (int size = 6; size <= 15; ++size) made.push_back(ged_d_text_get_select_font(("Courier," + std::to_string(size)).c_str(), 0, 12, 0));
  EXPECT_EQ(ged_d_text_get_select_font("Courier,15", 0, 12, 0), made.back()) << "the style just used is a hit";
  ged_d_text_get_select_font("Courier,16", 0, 12, 0);
  EXPECT_EQ(GetObjectType(made.back()), static_cast<DWORD>(OBJ_FONT)) << "the last used slot stays";
  int deleted = 0;
  // GetObjectType returns 0 for a handle that no longer names an object, which is how the evicted
  // font is recognised.
  for (HFONT f : made) deleted += GetObjectType(f) == 0;
  EXPECT_EQ(deleted, 1) << "one font was deleted to make room";
}

TEST_F(Display, StyleStringsAndFaceNames) {
  struct Split {
    const char* style;
    int font;
    // Without a style the font number picks the size of the built-in face: 0 gives 7, 2 gives 12,
    // and 3 falls back to 10. With a style, a missing size becomes 10 and a missing face the
    // built-in one.
    const char *face, *size;
  } splits[] = {{"Arial", 0, "Arial", "10"}, {",", 0, "Ovanti", "10"}, {"", 2, "Ovanti", "12"},
                {"", 3, "Ovanti", "10"}, {"Times,24", 0, "Times", "24"}, {nullptr, 0, "Ovanti", "7"}};
  for (const Split& s : splits) {
    char face[64] = "", size[64] = "";
    ged_d_text_convert_font(s.style, s.font, face, size);
    EXPECT_STREQ(face, s.face) << (s.style != nullptr ? s.style : "null");
    EXPECT_STREQ(size, s.size) << (s.style != nullptr ? s.style : "null");
  }
  char buffer[64] = "x";
  // The way back: a built-in size gives its font number and an empty style, so 12 returns 2 just
  // as font 2 gave 12 above. Any other face returns 0 and a style string. The buffer starts as "x"
  // to show that it really is emptied.
  EXPECT_EQ(ged_d_text_conv_font_string("Ovanti", "12", buffer), 2);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ged_d_text_conv_font_string("Ovanti", "9", buffer), 5);
  EXPECT_EQ(ged_d_text_conv_font_string("Arial", "8", buffer), 0);
  EXPECT_STREQ(buffer, "Arial,8");
  EXPECT_STREQ(ged_d_text_get_font_facename("Ovanti"), "Ovanti");
  EXPECT_STREQ(ged_d_text_get_font_facename("courier new"), "Courier New") << "the listed spelling";
  EXPECT_EQ(ged_d_text_get_font_facename("No Such Face"), nullptr);
  EXPECT_EQ(ged_d_text_get_font_facename(""), nullptr);
  EXPECT_STREQ(ged_d_text_get_font_size("Ovanti", "12"), "12");
  // The built-in face accepts only its own sizes, while a scalable one takes 96 as well.
  EXPECT_EQ(ged_d_text_get_font_size("Ovanti", "13"), nullptr);
  EXPECT_STREQ(ged_d_text_get_font_size("Arial", "96"), "96");
  // The number of faces depends on the machine, so only its upper limit can be checked.
  EXPECT_LE(ged_d_text_get_face_count(), GED_MAX_FONTFACES);
  EXPECT_STREQ(ged_d_text_font_item_to_str(16800), "Ovanti");
  // The listed faces follow the built-in one from 16801, so this item is the first one past the
  // greatest possible list.
  EXPECT_EQ(ged_d_text_font_item_to_str(16801 + GED_MAX_FONTFACES), nullptr);
}

// A listed face: name and the attribute bytes of its logical font.
LOGFONT listed_face(const char* name, BYTE pitch_and_family, BYTE quality) {
  LOGFONT lf{};
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_STROKE_PRECIS;
  lf.lfClipPrecision = CLIP_STROKE_PRECIS;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitch_and_family;
  // Cuts a name too long for the face field and always ends it with a zero.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", name);
  return lf;
}

TEST_F(Display, ArialFindsTheHelveticaOfAMachineWithoutArial) {
  display(drawing(GIO_GRAPHIC_EDITOR), 200, 100);
  // Family and quality differ from those of the Arial entry on purpose, so the attribute bytes
  // show which entry a font was made from.
  const LOGFONT helvetica = listed_face("Helvetica", VARIABLE_PITCH | FF_SWISS, PROOF_QUALITY);
  const LOGFONT arial = listed_face("Arial", VARIABLE_PITCH | FF_DECORATIVE, DRAFT_QUALITY);
  const LOGFONT courier = listed_face("Courier New", FIXED_PITCH | FF_MODERN, DRAFT_QUALITY);
  struct Case {
    const char* what;
    std::vector<LOGFONT> faces;
    const char* name;
    // Null where no face may be found. The alias works in one direction only: Arial may lead to
    // Helvetica, but not Helvetica to Arial, and the first match in the list wins.
    const char* found;
  } cases[] = {
      {"no Arial", {courier, helvetica}, "arial", "Helvetica"},
      {"no Arial, capitals", {courier, helvetica}, "ARIAL", "Helvetica"},
      {"no Arial, as written in styles", {courier, helvetica}, "Arial", "Helvetica"},
      {"no Arial, Helvetica by its name", {courier, helvetica}, "helvetica", "Helvetica"},
      {"only the other way round", {courier, arial}, "Helvetica", nullptr},
      {"no alias for other faces", {courier, helvetica}, "Courier", nullptr},
      {"Arial listed first", {arial, helvetica}, "arial", "Arial"},
      {"Helvetica listed first", {helvetica, arial}, "arial", "Helvetica"},
      {"neither", {courier}, "arial", nullptr},
  };
  for (const Case& c : cases) {
    // Each load replaces the list of the case before; otherwise the last case would still find an
    // earlier face.
    ged_d_text_load_fontfaces(c.faces.data(), static_cast<int>(c.faces.size()));
    const char* found = ged_d_text_get_font_facename(c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr) << c.what;
    } else {
      EXPECT_STREQ(found, c.found) << c.what;
    }
  }
  // A style of face Arial takes the Helvetica entry's attribute bytes, under
  // its own face name.
  const LOGFONT without_arial[] = {courier, helvetica};
  ged_d_text_load_fontfaces(without_arial, 2);
  EXPECT_EQ(ged_d_text_get_face_count(), 2);
  // The sorted list is alphabetical, which puts Courier New before Helvetica.
  EXPECT_STREQ(ged_d_text_get_sorted_face(0), "Courier New");
  LOGFONT made{};
  GetObject(ged_d_text_get_select_font("Arial,10", 0, 12, GED_DSP_WINDOW), sizeof made, &made);
  // The name stays Arial, so GDI makes its own choice of face, while the bytes compared below come
  // from the Helvetica entry.
  EXPECT_STREQ(made.lfFaceName, "Arial");
  EXPECT_EQ(made.lfPitchAndFamily, helvetica.lfPitchAndFamily);
  EXPECT_EQ(made.lfQuality, helvetica.lfQuality);
  EXPECT_EQ(made.lfOutPrecision, helvetica.lfOutPrecision);
}

TEST_F(Display, PinStubTextsStandOutsideTheEdgeTheirStubsTouch) {
  const gio_drawing_handle h = drawing(GIO_SYMBOL_EDITOR, 0);
  gio_db_set_sheet_size(h, ged_size{96, 64});
  const ged_dsp_id d = display(h, 300, 200);
  gio_record_id left = 0, bottom = 0;
  ASSERT_EQ(run([&] {
              const gio_record_id a = gio_test::add_text(h, {4, 20}, "CLK", GIO_ATTR_INPUT);
              // x 0 puts this stub on the left edge, so its text is horizontal; the other one, at
              // y 0, is on the bottom edge and gets vertical text.
              left = gio_text_create_pinstub(h, GIO_TEXT, a, {0, 24}, false);
              const gio_record_id b = gio_test::add_text(h, {44, 4}, "RST", GIO_ATTR_INPUT);
              bottom = gio_text_create_pinstub(h, GIO_TEXT, b, {40, 0}, false);
            }),
            GED_ST_NONE);
  // Starts as the stub's own point, because the function only widens the rectangle it is given.
  gio_rect r{0, 24, 0, 24};
  ged_d_text_add_ref_stub_text(d, left, &r);
  // Three characters are 24 wide and stand 8 clear of the edge: 0 - 24 - 8 = -32. The baseline
  // corner is 5 below the stub, 24 - 5 = 19. The text ends at -8, short of the stub, so x2 stays
  // 0.
  EXPECT_EQ(r.x1, -32);
  EXPECT_EQ(r.y1, 19);
  EXPECT_EQ(r.x2, 0);
  gio_rect v{40, 0, 40, 0};
  ged_d_text_add_ref_stub_text(d, bottom, &v);
  // Here the width runs along y: 0 - 24 - 8 = -32, and the text ends at -8, so y2 stays 0. Across,
  // it starts at 40 - 2 = 38 and is 7 high, which gives 45.
  EXPECT_EQ(v.x1, 38);
  EXPECT_EQ(v.y1, -32);
  EXPECT_EQ(v.x2, 45);
  EXPECT_EQ(v.y2, 0);
  // Two lines and an empty one: the wider line gives width and height.
  ged_size size{};
  // The empty style takes the fixed-font way of measuring, the same call the expected value comes
  // from.
  ged_d_text_get_stacked_text_width(d, "ab\n\nabcd\n", 0, "", &size);
  const ged_size longer = gio_text_get_string_size("abcd", 0, 0);
  EXPECT_EQ(size.width, longer.width);
  EXPECT_EQ(size.height, longer.height);
}

}  // namespace
