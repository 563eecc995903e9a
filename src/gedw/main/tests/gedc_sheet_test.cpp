// Sheet size and printing: the automatic sheet choice, the shift that keeps
// the drawing on the new sheet, the Sheet Size command on a drawing, the
// print settings and their fallbacks, the copies' clamp, and the geometry of
// the printed pages (extent per scale, pieces and their places, headers).
#include "gedc_dlg_fixture.h"
#include "gedw/dsp/gedd_prt.h"
#include "gedw/main/gedc_sheet.h"
#include "giow/tests/gio_test_support.h"
#include "prtw/prt.h"

namespace {

using namespace gedc_test;

// The letter is a capital for a horizontal sheet and small for a vertical one. A drawing of
// exactly 616 by 472 still fits A, and one unit more in width needs B. A square drawing counts as
// vertical, and one larger than all sheets gets the largest, h or H.
TEST(SheetChoice, AutomaticTakesTheSmallestSheetOfTheDrawingsOrientation) {
  struct Case {
    std::int32_t w, h;
    int letter;
  };
  for (const Case& c : {Case{700, 400, 'B'}, Case{616, 472, 'A'}, Case{617, 100, 'B'}, Case{400, 700, 'b'},
                        Case{400, 400, 'a'}, Case{9000, 9000, 'h'}, Case{9000, 10, 'H'}, Case{7992, 7992, 'h'}})
    EXPECT_EQ(ged_w_dlg_auto_sheet(c.w, c.h), c.letter) << c.w << "x" << c.h;
  // The tables are in list order: entry 1 is size A and entry 2 is B. One GU is 8 drawing units,
  // so 77 x 119 GUs is the 616 by 952 of B.
  EXPECT_STREQ(ged_hor_sheet[2], "B: 11 x 17 in. (77 x 119 GUs)");
  EXPECT_STREQ(ged_ver_sheet[1], "AV: 11 x 9 in. (77 x 59 GUs)");
}

TEST(SheetChoice, TheShiftKeepsTheUpperEdgeAndStaysOnTheSheet) {
  struct Case {
    gio_rect occupied;
    ged_size from, to;
    gio_point shift;
  };
  // The small a is A with its sides swapped, so a change between them alters width and height
  // together.
  const ged_size A{616, 472}, B{952, 616}, a{472, 616};
  // The height difference between A and B is 616 - 472 = 144. In the fourth row the box ends at
  // 600 on a sheet 472 wide, so it moves by 472 - 600 = -128, already a multiple of 8.
  const Case cases[] = {
      {{100, 100, 200, 200}, A, B, {0, 144}},     // A to B: 144 higher
      {{100, 200, 200, 300}, B, A, {0, -144}},    // and back
      {{100, 100, 200, 200}, B, A, {0, -104}},    // kept on the sheet: -144 + 44, rounded down
      {{100, 100, 600, 400}, A, a, {-128, 144}},  // too wide for the vertical sheet: moved left
      {{-3, 0, 100, 100}, A, A, {0, 0}},          // 3 in from the left, rounded down to 0
      {{10, 0, 300, 100}, B, A, {0, 0}},          // on the lower edge already: stays
  };
  for (const Case& c : cases) {
    const gio_point s = ged_w_dlg_sheet_shift(c.occupied, c.from, c.to);
    EXPECT_EQ(s.x, c.shift.x) << c.occupied.x1;
    EXPECT_EQ(s.y, c.shift.y) << c.occupied.x1;
  }
  // Offsets go down to a multiple of 8, also below zero: -3 becomes -8. Plain integer division
  // would cut towards zero and give 0.
  for (auto [v, rounded] : {std::pair{-3, -8}, std::pair{7, 0}, std::pair{-8, -8}, std::pair{16, 16}, std::pair{-9, -16}})
    EXPECT_EQ(ged_w_dlg_round_offset(v), rounded) << v;
}

TEST(Printing, ExtentsPiecesAndPlaces) {
  const ged_size page{2400, 3300};
  const POINT offset{50, 50};
  struct Extent {
    int scale;
    ged_size size;
  };
  // At scale 3 the extent is the page less four times the offset: 2400 - 200 = 2200 and 3300 - 200
  // = 3100. Scale 0 halves both, and scales 1 and 2 agree with dividing by 1.4 and 1.15, cut to
  // whole pixels. Scale 4 gives the same extent as 3.
  for (const Extent& e : {Extent{3, {2200, 3100}}, Extent{1, {1571, 2214}}, Extent{2, {1913, 2695}},
                          Extent{0, {1100, 1550}}, Extent{4, {2200, 3100}}}) {
    const ged_size s = ged_d_prt_extent(page, offset, 0, e.scale);
    EXPECT_EQ(s.width, e.size.width) << e.scale;
    EXPECT_EQ(s.height, e.size.height) << e.scale;
  }
  // The header's height, here 41, is taken off the height of the drawing.
  EXPECT_EQ(ged_d_prt_extent(page, offset, 41, 3).height, 3100 - 41);
  // Four pages of an A sheet: page 0 is the lower-left quarter, placed in
  // the top-right corner of the paper.
  const ged_size sheet{616, 472};
  const gio_rect p0 = ged_d_prt_piece(2, 0, sheet);
  EXPECT_EQ((std::vector<int>{p0.x1, p0.y1, p0.x2, p0.y2}), (std::vector<int>{0, 236, 308, 472}));
  // Both start at 9, a value that is not a place, so a result left unwritten would show.
  int h = 9, v = 9;
  ged_d_prt_placement(2, 0, &h, &v);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(v, -1);
  const gio_rect p2 = ged_d_prt_piece(2, 2, sheet);
  // Page 2 lies diagonally opposite page 0. Plain counting by rows or by columns would put page 3
  // there, so code using page numbers must not assume such an order.
  EXPECT_EQ((std::vector<int>{p2.x1, p2.y1, p2.x2, p2.y2}), (std::vector<int>{308, 0, 616, 236}));
  // Nine pages: the centre piece.
  const gio_rect p4 = ged_d_prt_piece(3, 4, sheet);
  // Each edge is rounded to the nearest unit by itself: 616 / 3 = 205.33 gives 205 and twice that,
  // 410.67, gives 411. The strips are then 205, 206 and 205 wide and add up to 616.
  EXPECT_EQ((std::vector<int>{p4.x1, p4.y1, p4.x2, p4.y2}), (std::vector<int>{205, 157, 411, 315}));
  ged_d_prt_placement(3, 4, &h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
  // Every page of nine covers the sheet once: the pieces tile it.
  long covered = 0;
  // The loop's page hides the paper size of the same name, which the calls after the loop use
  // again.
  for (int page = 0; page < 9; ++page) {
    const gio_rect r = ged_d_prt_piece(3, page, sheet);
    covered += static_cast<long>(r.x2 - r.x1) * (r.y2 - r.y1);
  }
  EXPECT_EQ(covered, 616L * 472);
  // Places on the paper.
  const POINT right_top = ged_d_prt_place(1, -1, page, offset, {2200, 3100}, {1000, 1000});
  // On the right, twice the offset and the drawing's own width are taken off the paper: 2400 - 100
  // - 1000 = 1300.
  EXPECT_EQ(right_top.x, 2400 - 100 - 1000);
  EXPECT_EQ(right_top.y, 0);
  const POINT centred = ged_d_prt_place(0, 0, page, offset, {2200, 3100}, {1000, 1000});
  // Centring is done within the extent, not the paper: (2200 - 1000) / 2 = 600 and (3100 - 1000) /
  // 2 = 1050.
  EXPECT_EQ(centred.x, 600);
  EXPECT_EQ(centred.y, 1050);
  // Page 0 of four is placed at the top of the paper, and its header goes to the other end. The
  // centre page of nine does not have it at the bottom.
  for (auto [n, page_no, bottom] : {std::tuple{2, 0, true}, std::tuple{2, 3, true}, std::tuple{2, 1, false},
                                    std::tuple{3, 5, true}, std::tuple{3, 6, true}, std::tuple{3, 4, false}})
    EXPECT_EQ(ged_d_prt_header_at_bottom(n, page_no), bottom) << n << " " << page_no;
}

TEST(Printing, CopiesAreClampedToOneTo999) {
  // The sign matters: -1 must give 1, while 4294967295, which has the same 32 bits, must give 999.
  // Text that is no number gives 1.
  for (auto [text, copies] : {std::pair{"-1", 1u}, std::pair{"0", 1u}, std::pair{"3", 3u}, std::pair{"999", 999u},
                              std::pair{"5000", 999u}, std::pair{"4294967295", 999u}, std::pair{"x", 1u}})
    EXPECT_EQ(ged_c_file_clamp_copies(text), copies) << text;
}

// Adds a way to open a drawing with a chosen sheet and a known occupied area to the dialog
// fixture; both decide what the sheet and print code does.
class Sheets : public Dialogs {
 protected:
  HWND open_drawing(char sheet, gio_rect box) {
    ged_catch_point point;
    const std::string path = dir_.file("top.gdf");
    EXPECT_EQ(ged_run_caught(point, [&] {
                const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
                gio_db_set_drawing_name(h, path.c_str());
                gio_db_set_sheet_name(h, sheet);
                // Two lines are enough to span the whole box, one along y1 and one along x2, so
                // the occupied area is known exactly.
                gio_test::add_line(h, GIO_HLINE, {box.x1, box.y1}, {box.x2, box.y1});
                gio_test::add_line(h, GIO_VLINE, {box.x2, box.y1}, {box.x2, box.y2});
                gio_write_drawing(h);
                // The instance used for writing is dropped before the window opens the file, so
                // the test works on what was read from disk.
                gio_db_delete_instance(h, false);
              }),
              0);
    HWND w = open(GED_GRAPHIC, path);
    // Messages from opening are thrown away here, so a test sees only those its own steps cause.
    take_boxes();
    return w;
  }
};

TEST_F(Sheets, AutomaticOnAWideDrawingProposesBAndMovesItUp) {
  HWND w = open_drawing('A', {8, 8, 708, 408});
  // The automatic choice asks before it is applied, and this answer is given to that question.
  shell.answers = {IDOK};
  // The command runs the dialog and returns only when it is closed, so the steps have to be handed
  // over beforehand.
  at([] {
    EXPECT_EQ(checked(121), BST_CHECKED);
    // Entry 0 is the automatic choice. The drawing occupies 700 by 400, too wide for the 616 of A,
    // so B is proposed.
    SendDlgItemMessage(dialog(), 122, LB_SETCURSEL, 0, 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(122, LBN_SELCHANGE), 0);
    click(IDOK);
  });
  command(w, GED_CMD_SHEET_SIZE);
  EXPECT_EQ(take_names(), std::vector<std::string>{"Q-48-13"});
  EXPECT_EQ(gio_db_get_sheet_name(drawing(w)), 'B');
  gio_point a{}, b{};
  gio_line_get_points(drawing(w), GIO_HLINE, gio_rec_first(drawing(w), GIO_HLINE), &a, &b);
  // The line moves by the difference in sheet height, 616 - 472 = 144, from 8 to 152.
  EXPECT_EQ(a.y, 8 + 144);
  EXPECT_EQ(gio_db_get_modified_flag(drawing(w)), 1);
}

TEST_F(Sheets, ASheetTooSmallIsRefusedAndTheDialogStaysOpen) {
  HWND w = open_drawing('B', {8, 8, 708, 408});
  at([] {
    SendDlgItemMessage(dialog(), 122, LB_SETCURSEL, 1, 0);  // A
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(122, LBN_SELCHANGE), 0);
    click(IDOK);
  });
  // The second set of steps is for the dialog still open after the refusal. It cancels, since the
  // 700 wide drawing cannot get onto A.
  at([] { click(IDCANCEL); });
  command(w, GED_CMD_SHEET_SIZE);
  EXPECT_EQ(take_names(), std::vector<std::string>{"S-48-35"});
  EXPECT_EQ(gio_db_get_sheet_name(drawing(w)), 'B');
}

TEST_F(Sheets, PrintSettingsFallBackAndTheSymbolEditorWritesItsThreeKeys) {
  struct Case {
    const char* ini;
    int options, scale;
    unsigned copies;
  };
  // A scale of 7 or -1 falls back to 3 and copies of 0 or -1 to 1. The switches accept on in any
  // case, but yes does not count: the third row gets the two bits of 0x22 for the header and the
  // sheet border and none for the symbol border.
  const Case cases[] = {
      {"", 0, 3, 1},
      {"PRINT_SCALE=7\nPRINT_COPIES=0\n", 0, 3, 1},
      {"PRINT_SCALE=5\nPRINT_COPIES=2\nPRINT_PAGE_HEADER=on\nPRINT_SHEET_BORDER=ON\nPRINT_SYM_BORDER=yes\n", 0x22, 5,
       2},
      {"PRINT_SCALE=-1\nPRINT_COPIES=-1\nPRINT_PIN_DEFAULTS=On\n", 0x04, 3, 1},
  };
  for (const Case& c : cases) {
    qls_test::write_file(dir_.file("quellis.ini"), std::string("[system]\n[Graphic Editor]\n") + c.ini);
    const ged_print_settings s = ged_c_file_read_print_settings();
    EXPECT_EQ(s.options, c.options) << c.ini;
    EXPECT_EQ(s.scale, c.scale) << c.ini;
    EXPECT_EQ(s.copies, c.copies) << c.ini;
  }
  HWND s = open_window(GED_SYMBOL);
  // The settings are written for the active editor, so the symbol window is made active and the
  // messages are worked off first.
  SendMessage(shell.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(s), 0);
  pump();
  // The file is emptied before writing, so a key found or missing afterwards comes from this write
  // and not from the cases above.
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\n");
  ged_c_file_write_print_settings({0x27, 4, 2});
  const std::string ini = qls_test::read_file(dir_.file("quellis.ini"));
  EXPECT_NE(ini.find("PRINT_COPIES=2"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PRINT_SCALE=4"), std::string::npos) << ini;
  EXPECT_NE(ini.find("PRINT_PAGE_HEADER=ON"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("PRINT_SYM_BORDER"), std::string::npos) << ini;
}

TEST_F(Sheets, PrintOptionsDialogFollowsTheScaleAndTheAllBox) {
  open_drawing('A', {8, 8, 108, 108});
  // Scale 5 stands for nine pages, which the dialog has to show by its button and by the page
  // count.
  int options = 0x01, scale = 5;
  unsigned copies = 1;
  at([] {
    EXPECT_EQ(text_of(174), "A");
    EXPECT_EQ(checked(178), BST_CHECKED) << "nine pages";
    EXPECT_FALSE(enabled(165));
    EXPECT_EQ(text_of(166), "9");
    EXPECT_FALSE(enabled(163)) << "no area";
    // The click helper does not tick the box itself, so its state is set first for the handler to
    // read.
    CheckDlgButton(dialog(), 170, BST_CHECKED);  // the box as a click leaves it
    click(170);  // All: the four bits set
    EXPECT_EQ(checked(160), BST_CHECKED);
    click(177);  // back to the scale: one page at 100 %
    EXPECT_EQ(text_of(166), "1");
    put(168, "-1");
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_print_options(&options, &scale, &copies), 1);
  // 0x27 is 0x01, 0x02, 0x04 and 0x20 together, the four bits that All sets; 0x01 was set from the
  // start.
  EXPECT_EQ(options, 0x27);
  EXPECT_EQ(scale, 3);
  EXPECT_EQ(copies, 1u) << "not four billion copies";
}

}  // namespace

namespace {

// Looks in this directory only. The order of the names is not defined, so use an entry by index
// only after checking that there is just one.
std::vector<std::string> pdf_files(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".pdf" || e.path().extension() == ".PDF") out.push_back(e.path().filename().string());
  return out;
}

TEST_F(Sheets, PrintingWritesOneDocumentPerCopyAndNoneForNoCopies) {
  prt_qls_init(frame_, shell.client, MwModuleInstance("prt"));
  prt_print_init();
  HWND w = open_drawing('A', {8, 8, 108, 108});
  ged_catch_point point;
  // Errors raised under the window's error id now come to this point, so the direct call below
  // ends with a status that can be compared.
  ged_u_err_set_catch_buf(inst(w).err_id, point);
  EXPECT_EQ(ged_run_caught(point, [&] { ged_d_prt_draw(display(w), 0, 3, 0); }), 0) << ged_u_err_last_msg();
  EXPECT_TRUE(pdf_files(dir_.path()).empty()) << "no copies, no document";
  qls_test::write_file(dir_.file("quellis.ini"),
                       "[system]\n[Graphic Editor]\nPRINT_SCALE=5\nPRINT_PAGE_HEADER=ON\nPRINT_COPIES=1\n");
  command(w, GED_CMD_PRINT);
  const std::vector<std::string> files = pdf_files(dir_.path());
  ASSERT_EQ(files.size(), 1U) << "the drawing on nine pages in one document";
  const std::string pdf = qls_test::read_file(dir_.file(files[0]));
  EXPECT_NE(pdf.find("(top.gdf)"), std::string::npos) << "the document is titled with the file's name and extension";
  std::size_t pages = 0;
  // The page tree's /Type /Pages begins with the same text as a page, so the twelfth character has
  // to be compared to leave it out of the count.
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 9U);
  EXPECT_GT(ged_d_prt_header_height(), 1) << "a header was printed";
  EXPECT_TRUE(take_boxes().empty());
  // Printing is closed in the reverse order of its start at the top of the test.
  prt_print_cleanup();
  prt_qls_exit();
}

// The half size in device pixels of a node dot printed at the sheet's
// centre on a fresh page of the printer at a scale code.
int printed_dot_half(ged_dsp_id printer, HDC dc, gio_rect sheet, int scale) {
  ged_d_draw_reset_inst(printer);
  ged_d_prt_map_area_to_page(printer, scale, sheet, 0);
  const gio_point at{sheet.x2 / 2, sheet.y2 / 2};
  ged_d_line_draw_dot(printer, 0, at, 0);
  POINT c{};
  ged_d_map_log_to_phy_point(printer, at, &c);
  // The centre must be converted to device pixels while the drawing's mapping is still in force;
  // the three calls below replace it.
  LPtoDP(dc, &c, 1);
  // With MM_TEXT and both origins at zero, logical coordinates are device pixels, and GetPixel can
  // be given the point just converted.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // Starting with right one below left means nothing found: an empty row gives 0, which is below
  // the lower limit of each case.
  int left = c.x, right = c.x - 1;
  // Only the row through the centre is read. Sixty pixels to each side leave ample room for a dot
  // whose half size is 7 at most.
  for (int x = c.x - 60; x <= c.x + 60; ++x) {
    if (GetPixel(dc, x, c.y) == RGB(255, 255, 255)) continue;
    left = std::min(left, x);
    right = std::max(right, x);
  }
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  return (right - left) / 2;
}

TEST_F(Sheets, PrintedDotsHaveAFixedSizeWithThickBusLinesElseScaleWithTheDrawing) {
  prt_qls_init(frame_, shell.client, MwModuleInstance("prt"));
  prt_print_init();
  HWND w = open_drawing('A', {8, 8, 108, 108});
  const gio_rect sheet{0, 0, 616, 472};
  struct Case {
    const char* ini;
    int scale;
    int lo, hi;  // the half size in device pixels
  };
  // 300 dots per inch: at 100 % the sheet's page units are about 2 pixels
  // each, at 25 % about one half; thick bus lines fix the dot near 2 × 3
  // pixels (the window units truncated) at every scale.
  const Case cases[] = {
      {"PRINT_THICK_BUS_LINES=ON\n", 3, 5, 6}, {"PRINT_THICK_BUS_LINES=on\n", 0, 5, 6},
      {"", 3, 6, 7},                           {"", 0, 2, 3},
      {"PRINT_THICK_BUS_LINES=1\n", 0, 2, 3},
  };
  std::vector<int> thick;
  for (const Case& c : cases) {
    qls_test::write_file(dir_.file("quellis.ini"), std::string("[system]\n[Graphic Editor]\n") + c.ini);
    // Set up again for each case, after the file is written, so that the new setting can take
    // effect.
    ged_d_prt_init();
    HDC dc = ged_d_prt_create_printer_dc(display(w));
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(Escape(dc, STARTDOC, 5, "dots", nullptr), 0);
    const ged_dsp_id printer = ged_d_draw_duplicate_inst(display(w), 1, dc);
    const int half = printed_dot_half(printer, dc, sheet, c.scale);
    EXPECT_GE(half, c.lo) << c.ini << " scale " << c.scale;
    EXPECT_LE(half, c.hi) << c.ini << " scale " << c.scale;
    // A lower limit of 5 occurs only in the two cases with the setting ON, so it serves to pick
    // them out.
    if (c.lo == 5) thick.push_back(half);
    // The printer's display instance was made on this device context and goes before the context
    // is deleted.
    ged_d_draw_delete_inst(printer);
    // Aborting drops the document, which is why no PDF file may be left at the end.
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    DeleteDC(dc);
  }
  ASSERT_EQ(thick.size(), 2U);
  // The range 5 to 6 alone would let the two sizes differ by a pixel, so they are also compared
  // with each other.
  EXPECT_EQ(thick[0], thick[1]) << "the same size at 100 % and at 25 %";
  EXPECT_TRUE(pdf_files(dir_.path()).empty()) << "the documents were dropped";
  EXPECT_TRUE(take_boxes().empty());
  prt_print_cleanup();
  prt_qls_exit();
}

}  // namespace
