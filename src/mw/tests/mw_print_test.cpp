// Printing: a window's drawing printed through the same drawing calls and
// read back from the PDF as an image; the job calls, the abort procedure and
// the escapes; the files a job leaves (or does not leave) behind.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

// ---- helpers ------------------------------------------------------------------------------
// Runs in a directory for the test's lifetime (default output names land in
// the current directory).
class InDir {
 public:
  // old_ is set before the body changes the directory, so it holds the place to return to. As a
  // local of the test the object ends before the fixture's tmp, and the process has left that
  // directory by then.
  explicit InDir(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDir() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// Directory order is unspecified, so the names are sorted to compare with a fixed list.
// Subdirectories are listed by name but not entered.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool haveTool(const char* tool) {
  return qls_test::run_command(std::string("command -v ") + tool + " >/dev/null", nullptr) == 0;
}

// Gives -1 when pdfinfo fails or prints no page count. The 6 skips "Pages:", and atoi passes over
// the blanks after it.
int pdfPages(const std::string& pdf) {
  std::string out;
  if (qls_test::run_command("pdfinfo '" + pdf + "'", &out) != 0) return -1;
  auto at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// Packed rows from the top, three bytes a pixel: in an image 850 wide, (2,1) starts at byte (850 +
// 2) * 3 = 2556. at() checks no range, so the caller must know the size first.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  COLORREF at(int x, int y) const {
    const unsigned char* p = &rgb[(std::size_t(y) * w + x) * 3];
    return RGB(p[0], p[1], p[2]);
  }
};

// Any failure gives an image of 0 x 0, which the size checks in the test then catch.
Image readPng(const std::string& path) {
  Image img;
  png_image pi{};
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&pi, path.c_str())) return img;
  // The format must be set before PNG_IMAGE_SIZE is used, as the buffer size follows from it;
  // libpng converts the file's own format to these three bytes.
  pi.format = PNG_FORMAT_RGB;
  img.w = int(pi.width);
  img.h = int(pi.height);
  img.rgb.resize(PNG_IMAGE_SIZE(pi));
  if (!png_image_finish_read(&pi, nullptr, img.rgb.data(), 0, nullptr)) img = Image{};
  return img;
}

// The tolerance holds for each channel by itself: (220,0,0) against (250,40,0) differs by 30 and
// 40 and passes, while a single channel that is off by 49 fails.
bool near(COLORREF a, COLORREF b, int tolerance = 48) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// ---- the drawing: the same calls on the screen and on paper ---------------------------------
constexpr COLORREF kRed = RGB(220, 0, 0), kBlue = RGB(0, 0, 200), kGreen = RGB(0, 160, 0);

// Uses logical units only and sets no mapping, so the caller decides the scale: one pixel a unit
// in the window, three on the 300 dpi page.
void drawScene(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue), green = CreateSolidBrush(kGreen);
  HGDIOBJ oldBrush = SelectObject(dc, red);
  Rectangle(dc, 10, 10, 110, 60);
  SelectObject(dc, blue);
  Ellipse(dc, 130, 10, 230, 110);
  SelectObject(dc, green);
  POINT tri[] = {{20, 80}, {100, 80}, {60, 150}};
  Polygon(dc, tri, 3);
  HFONT font = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, 250, 40, "Quellis", 7);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  // Deleted only after the old pen, brush and font are back in the DC, since selected objects
  // can't be deleted.
  for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(red), HGDIOBJ(blue), HGDIOBJ(green), HGDIOBJ(font)}) DeleteObject(o);
}

// BeginPaint also validates the update region; without it WM_PAINT would be sent again and again.
LRESULT sceneProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    drawScene(dc);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Points of the drawing (logical units) and what is there.
struct Probe {
  // The points lie well inside the shapes, so that softened edges on paper can't reach them. At y
  // = 100 the triangle spans x from about 31 to 89, and the probe is at 60.
  const char* what;
  int x, y;
  COLORREF color;
} const kProbes[] = {
    {"rectangle", 60, 35, kRed},   {"ellipse", 180, 60, kBlue}, {"triangle", 60, 100, kGreen},
    {"outside", 200, 140, RGB(255, 255, 255)}, {"between", 120, 70, RGB(255, 255, 255)},
};
// Starts at the point where drawScene puts its text; the right and bottom edges are left out of
// the count.
constexpr RECT kTextBox{250, 40, 360, 70};

// Looks at the red channel alone, which is enough for black text on white. The pixel source is
// passed in, so the screen and the page are counted by the same rule.
int darkIn(const RECT& r, const std::function<COLORREF(int, int)>& pixel) {
  int dark = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) dark += GetRValue(pixel(x, y)) < 100;
  return dark;
}

// An abort procedure as programs write it: pumps the queue, lets a modeless
// cancel dialog take its input, and answers whether to go on.
HWND g_cancelDlg = nullptr;
// Set by the dialog procedure and read by the abort procedure, possibly within one pass of its
// loop. SetUp clears it for each test.
bool g_cancelled = false;
int g_abortCalls = 0;

// Runs until the queue is empty or a dispatched message sets g_cancelled. IsDialogMessage has
// already dispatched what it accepts, so such a message must not be dispatched a second time.
// Returning FALSE makes the page call answer SP_APPABORT.
BOOL pumpingAbortProc(HDC, int) {
  ++g_abortCalls;
  MSG m;
  while (!g_cancelled && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (!g_cancelDlg || !IsDialogMessage(g_cancelDlg, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  return !g_cancelled;
}

// Takes any WM_COMMAND as a cancel. The handle is cleared along with the window, because the abort
// procedure tests it before handing messages to the dialog.
std::intptr_t cancelDlgProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND) {
    g_cancelled = true;
    DestroyWindow(dlg);
    g_cancelDlg = nullptr;
  }
  return FALSE;
}

// The address of a static is non-null and the same on each call, so the dialog is registered and
// created under one instance value.
HINSTANCE testInst() {
  static int tag;
  return reinterpret_cast<HINSTANCE>(&tag);
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwResetClipboard();
    g_cancelDlg = nullptr;
    g_cancelled = false;
    g_abortCalls = 0;
  }
  void TearDown() override { MwResetWindows(); }
  // dmFields names the members that count, so a new setting here needs its bit there too. The
  // caller owns the DC and has to delete it.
  static HDC defaultPrinterDc(const char* port = "FILE:", SHORT paper = DMPAPER_LETTER,
                              SHORT orientation = DMORIENT_PORTRAIT) {
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    dm.dmPaperSize = paper;
    dm.dmOrientation = orientation;
    return CreateDC("mwpdf", "PDF file", port, &dm);
  }
  // The count includes the terminating zero: "x" is passed as 2 bytes.
  static int startDoc(HDC dc, const char* name) {
    return Escape(dc, STARTDOC, int(std::strlen(name) + 1), name, nullptr);
  }
  qls_test::TempDir tmp;
};

// ---- the printed page ---------------------------------------------------------------------------
TEST_F(PrintTest, PrintedPageShowsTheWindowsDrawingAtTheScaledPlaces) {
  if (!haveTool("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  // kept beside the test program, in the build tree
  std::string artifacts = (fs::read_symlink("/proc/self/exe").parent_path() / "mw_print_artifacts").string();
  WNDCLASS wc{};
  wc.lpfnWndProc = sceneProc;
  wc.lpszClassName = "PrintScene";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClass(&wc);
  HWND win = CreateWindow("PrintScene", "Scene", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr,
                          nullptr);
  // Sends the pending WM_PAINT at once, so the scene is on the screen before the probes read it.
  UpdateWindow(win);
  POINT org{0, 0};
  ClientToScreen(win, &org);
  auto screen = [&](int x, int y) { return MwScreenPixel(org.x + x, org.y + y); };
  // Exact on the screen; the page is compared with near(), since it has been through the PDF and a
  // renderer.
  for (const Probe& p : kProbes) EXPECT_EQ(screen(p.x, p.y), p.color) << "on screen: " << p.what;

  // The default printer writes to a name in the current directory, so the test has to stand in tmp
  // before the document starts.
  InDir in(tmp.path());
  PRINTDLG pd{};
  pd.lStructSize = 68;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlg(&pd));
  HDC dc = pd.hDC;
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  // 8.5 inches * 300 = 2550 across and 11 * 300 = 3300 down.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550) << "Letter at 300 dpi";
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300);
  // The procedure itself is passed in the data argument, hence the cast. It is set before the
  // document starts, so the first page is already covered.
  EXPECT_GT(Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(pumpingAbortProc), nullptr), 0);
  ASSERT_GT(startDoc(dc, "Shapes page"), 0);
  // 100 logical units per inch: the window's pixels become hundredths of an inch
  SetMapMode(dc, MM_ANISOTROPIC);
  // The extents count only after the mapping mode is set. 100 units map to 300 pixels, so the
  // rectangle from 10 to 110 prints on pixels 30 to 330, which is 0.1 to 1.1 inch.
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
  drawScene(dc);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_EQ(g_abortCalls, 1) << "the abort procedure runs while the page is sent";
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // The DC was deleted above, but the two blocks from PrintDlg are separate and belong to the
  // caller.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  ASSERT_EQ(filesIn(tmp.path()), std::vector<std::string>{"Shapes page.pdf"})
      << "named after the document; no temporary file left";
  // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
  // file must have 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status(tmp.file("Shapes page.pdf")).permissions(), fs::perms(0666 & ~mask))
      << "the permissions of any new file, not those of the private temporary";
  if (haveTool("pdfinfo")) {
    EXPECT_EQ(pdfPages(tmp.file("Shapes page.pdf")), 1) << "the blank page after NEWFRAME is dropped";
  }

  // 100 dpi: one pixel per logical unit, the same coordinates as on the screen
  std::string err;
  // The quotes are needed for the blank in the document's name. pdftoppm adds the page number to
  // the given prefix, which makes page-1.png.
  ASSERT_EQ(qls_test::run_command("pdftoppm -r 100 -png '" + tmp.file("Shapes page.pdf") + "' '" +
                                      tmp.file("page") + "'",
                                  nullptr, &err),
            0)
      << err;
  Image page = readPng(tmp.file("page-1.png"));
  ASSERT_EQ(page.w, 850);
  ASSERT_EQ(page.h, 1100);
  fs::create_directories(artifacts);
  fs::copy_file(tmp.file("page-1.png"), artifacts + "/printed_page.png", fs::copy_options::overwrite_existing);
  std::cout << "printed page kept as " << artifacts << "/printed_page.png\n";
  for (const Probe& p : kProbes)
    EXPECT_TRUE(near(page.at(p.x, p.y), p.color)) << "on paper: " << p.what << " is " << std::hex << page.at(p.x, p.y);
  // Glyphs come out differently on the page, so the count only has to lie between half and double:
  // 300 dark pixels on the screen admit 151 to 599 on paper.
  int onScreen = darkIn(kTextBox, screen);
  int onPaper = darkIn(kTextBox, [&](int x, int y) { return page.at(x, y); });
  EXPECT_GT(onScreen, 100) << "the text is drawn";
  EXPECT_GT(onPaper, onScreen / 2) << "and printed in the same place";
  EXPECT_LT(onPaper, onScreen * 2);
  // A strip of the same width just below the text. Text printed too low or too large would put
  // dark pixels here.
  EXPECT_EQ(darkIn(RECT{250, 80, 360, 110}, [&](int x, int y) { return page.at(x, y); }), 0) << "nothing below it";
}

// ---- the job calls ---------------------------------------------------------------------------------
TEST_F(PrintTest, DocumentCallsWriteOnePdfPerDocumentOrNothing) {
  // The steps are words that the loop below turns into calls, files is what the directory must
  // hold at the end, and 0 pages skips the pdfinfo check.
  struct Case {
    const char* what;
    std::vector<const char*> steps;  // page: StartPage + a mark + EndPage
    std::vector<std::string> files;
    int pages;
  } cases[] = {
      {"two pages", {"page", "page", "end"}, {"out.pdf"}, 2},
      {"no page: no file", {"end"}, {}, 0},
      {"AbortDoc", {"page", "abortdoc"}, {}, 0},
      {"DC deleted with the document open", {"page", "delete"}, {}, 0},
      {"the abort procedure says stop", {"page", "stop-page"}, {}, 0},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so a file left by one can't hide in the next.
    qls_test::TempDir dir;
    std::string out = dir.file("out.pdf");
    HDC dc = defaultPrinterDc("FILE:");
    ASSERT_TRUE(dc);
    DOCINFO di{sizeof(DOCINFO), "Doc", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0) << c.what;
    // The refused call must leave the open document usable, as the steps below go on with it.
    EXPECT_EQ(StartDoc(dc, &di), SP_ERROR) << "one document at a time";
    bool deleted = false;
    for (const char* step : c.steps) {
      std::string s = step;
      if (s == "page" || s == "stop-page") {
        // Replaced before the page starts, so that this page's EndPage gets the FALSE and answers
        // SP_APPABORT.
        if (s == "stop-page") SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
        ASSERT_GT(StartPage(dc), 0);
        PatBlt(dc, 100, 100, 50, 50, BLACKNESS);
        EXPECT_EQ(EndPage(dc), s == "page" ? 1 : SP_APPABORT) << c.what;
      } else if (s == "end") {
        EXPECT_GT(EndDoc(dc), 0) << c.what;
      } else if (s == "abortdoc") {
        EXPECT_GT(AbortDoc(dc), 0);
      } else if (s == "delete") {
        DeleteDC(dc);
        // Remembers that the step has used up the DC, so it isn't deleted twice.
        deleted = true;
      }
    }
    if (!deleted) DeleteDC(dc);
    // Checked after the DC is gone, so it also covers what deleting the DC has to clean up.
    EXPECT_EQ(filesIn(dir.path()), c.files) << c.what << ": no temporary file stays";
    if (c.pages && haveTool("pdfinfo")) {
      EXPECT_EQ(pdfPages(out), c.pages) << c.what;
    }
  }
}

// Texts drawn on a printer page are text in the PDF as well (pdftotext reads
// them in page order); a cleared or restarted page starts without texts.
TEST_F(PrintTest, PrintedTextsCanBeReadBackFromThePdf) {
  if (!haveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const std::string out = tmp.file("text.pdf");
  HDC dc = defaultPrinterDc("FILE:");
  ASSERT_TRUE(dc);
  DOCINFO di{sizeof(DOCINFO), "Doc", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  // 20 is the length of the text without its terminating zero; change both together.
  TextOut(dc, 300, 300, "Page one 4.0ns/5.5ns", 20);
  RECT r{300, 600, 2000, 700};
  DrawText(dc, "drawn in a box", -1, &r, DT_LEFT | DT_SINGLELINE);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_GT(StartPage(dc), 0);
  TextOut(dc, 300, 300, "Page two", 8);
  ASSERT_EQ(EndPage(dc), 1);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::string text;
  ASSERT_EQ(qls_test::run_command("pdftotext '" + out + "' -", &text), 0);
  const auto one = text.find("Page one 4.0ns/5.5ns"), box = text.find("drawn in a box"), two = text.find("Page two");
  ASSERT_NE(one, std::string::npos) << text;
  ASSERT_NE(box, std::string::npos) << text;
  ASSERT_NE(two, std::string::npos) << text;
  EXPECT_LT(box, two) << "the second page's text after the first page's";
  // Starts one past the first hit, so only a second copy of the text would be found.
  EXPECT_EQ(text.find("Page two", two + 1), std::string::npos) << "each text once";
}

TEST_F(PrintTest, EscapesAndPageGeometry) {
  struct Case {
    SHORT paper, orientation;
    // Pixels are rounded and millimetres cut off: A4 is 297 / 25.4 * 300 = 3507.9, so 3508 pixels,
    // while Letter's 215.9 mm gives 215. Landscape swaps both pairs.
    int w, h, mmW, mmH;
  } cases[] = {
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 2550, 3300, 215, 279},
      {DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 210, 297},
      {DMPAPER_A4, DMORIENT_LANDSCAPE, 3508, 2480, 297, 210},
  };
  for (const Case& c : cases) {
    HDC dc = defaultPrinterDc("FILE:", c.paper, c.orientation);
    ASSERT_TRUE(dc);
    // The offset starts at 1,1, so reading 0,0 proves that the escape wrote it.
    POINT size{}, offset{1, 1};
    EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
    EXPECT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
    EXPECT_EQ(size.x, c.w);
    EXPECT_EQ(size.y, c.h);
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.w);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.h);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.mmW);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.mmH);
    EXPECT_GT(GetDeviceCaps(dc, NUMCOLORS), 2) << "a colour printer";
    DeleteDC(dc);
  }
  HDC dc = defaultPrinterDc();
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // 10 points are 10 * 300 / 72, about 42 pixels; the range up to 60 leaves room for the font's
  // leading.
  EXPECT_GE(tm.tmHeight, 38) << "the default font is about 10 points at 300 dpi, not a screen font";
  EXPECT_LE(tm.tmHeight, 60);
  // The device's default font is that printer font too, not the screen's
  // system font at the printer's pixels; the system font stays a screen font.
  const int printer_height = tm.tmHeight;
  HGDIOBJ before = SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, printer_height) << "DEVICE_DEFAULT_FONT on a printer";
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &tm);
  EXPECT_LT(tm.tmHeight, 30) << "SYSTEM_FONT keeps its pixel size";
  SelectObject(dc, before);
  // QUERYESCSUPPORT reads the number of the escape through the data pointer, so both have to be
  // variables with an address.
  int asked = GETPHYSPAGESIZE, unknown = 4711;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 1);
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof unknown, reinterpret_cast<LPCSTR>(&unknown), nullptr), 0);
  // The DC is valid, but no document was started on it; the calls that end a page or a document
  // must fail rather than open one.
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR) << "no document";
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  DeleteDC(dc);
  // devices and settings the printer does not have
  DEVMODE bad{};
  // Only the paper bit is set, so the paper number alone must make CreateDC fail.
  bad.dmFields = DM_PAPERSIZE;
  bad.dmPaperSize = 999;
  EXPECT_FALSE(CreateDC("mwpdf", "PDF file", "FILE:", &bad));
  EXPECT_FALSE(CreateDC("mwpdf", "Laser 5", "FILE:", nullptr));
  EXPECT_FALSE(CreateDC(nullptr, nullptr, nullptr, nullptr));
  HDC plain = CreateDC(nullptr, "pdf FILE", nullptr, nullptr);
  EXPECT_TRUE(plain) << "no device mode: the defaults; names without regard to case";
  DeleteDC(plain);
}

TEST_F(PrintTest, OutputGoesToThePortOrAPlainNameInTheCurrentDirectory) {
  InDir in(tmp.path());
  fs::create_directory(tmp.file("sub"));
  struct Case {
    // Without a file as port, the name comes from the document: folders are dropped, ':' and '*'
    // become '_', ".pdf" is added unless it is there in either case, and ".." falls back to
    // "document". A port that names a file wins over the document's name.
    std::string port, doc, expected;
  } cases[] = {
      {"FILE:", "MESSAGES", "MESSAGES.pdf"},
      {"", "../../etc/evil", "evil.pdf"},
      {"file:", "a:b*c.GDF", "a_b_c.GDF.pdf"},
      {"FILE:", "..", "document.pdf"},
      {"FILE:", "report.PDF", "report.PDF"},
      {tmp.file("sub/chosen.pdf"), "Ignored", "sub/chosen.pdf"},
  };
  for (const Case& c : cases) {
    HDC dc = defaultPrinterDc(c.port.c_str());
    ASSERT_GT(startDoc(dc, c.doc.c_str()), 0) << c.doc;
    TextOut(dc, 300, 300, "x", 1);
    // ENDDOC without a NEWFRAME before it: the page that was begun must still be written.
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0) << c.doc;
    DeleteDC(dc);
    EXPECT_TRUE(fs::exists(tmp.file(c.expected))) << c.doc << " -> " << c.expected;
    // Removed again, so that after the loop only "sub" may be left and any stray file shows.
    fs::remove(tmp.file(c.expected));
  }
  EXPECT_EQ(filesIn(tmp.path()), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(tmp.file("sub")));
  HDC dc = defaultPrinterDc(tmp.file("missing/x.pdf").c_str());
  // The folder is checked when the document starts, so the program learns of it before it draws.
  EXPECT_EQ(startDoc(dc, "x"), SP_ERROR) << "a folder that does not exist";
  DeleteDC(dc);
}

// A write that fails (here: the file size limit) reports running out of
// disk and leaves the older file of that name as it was.
TEST_F(PrintTest, FailedWriteKeepsTheOlderFile) {
  std::string out = tmp.file("out.pdf");
  qls_test::write_file(out, "older");
  HDC dc = defaultPrinterDc(out.c_str());
  ASSERT_GT(startDoc(dc, "Big"), 0);
  // Many ellipses at spread places, so that the output outgrows the 2048 bytes allowed below. For
  // i = 60 the corner is (2220 % 2000, 3180 % 3000) = (220, 180).
  for (int i = 0; i < 200; ++i) {
    SelectObject(dc, GetStockObject(i % 2 ? GRAY_BRUSH : WHITE_BRUSH));
    Ellipse(dc, (i * 37) % 2000, (i * 53) % 3000, (i * 37) % 2000 + 300, (i * 53) % 3000 + 200);
  }
  // The signal's default action ends the process. Ignored, it lets the write fail with an error,
  // so this has to come before the limit.
  auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered; a lowered hard limit could not be raised again without
  // privileges.
  small.rlim_cur = 2048;
  setrlimit(RLIMIT_FSIZE, &small);
  int page = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  // The failure may show when the page is sent or only when the document ends; end takes the first
  // one that occurs.
  int end = page > 0 ? Escape(dc, ENDDOC, 0, nullptr, nullptr) : page;
  // The limit holds for the whole process, so it is lifted before any check can write its output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old);
  EXPECT_EQ(end, SP_OUTOFDISK);
  if (page <= 0) {
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR) << "the document is gone";
  }
  DeleteDC(dc);
  EXPECT_EQ(qls_test::read_file(out), "older");
  EXPECT_EQ(filesIn(tmp.path()), std::vector<std::string>{"out.pdf"});
  // a name that is no regular file is never replaced
  HDC dev = defaultPrinterDc("/dev/null");
  EXPECT_EQ(startDoc(dev, "x"), SP_ERROR);
  DeleteDC(dev);
}

TEST_F(PrintTest, CancelDialogRunsWhileThePageIsSentAndCancelLeavesNoFile) {
  MwRegisterDialog(testInst(), "ABORTDLG", {WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 120, 50, "Printing"},
                   {{"STATIC", "", 280, SS_CENTER, 4, 6, 112, 8},
                    {"BUTTON", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 26, 40, 14}});
  InDir in(tmp.path());
  HDC dc = defaultPrinterDc();
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(pumpingAbortProc), nullptr);
  g_cancelDlg = CreateDialog(testInst(), "ABORTDLG", nullptr, cancelDlgProc);
  ASSERT_TRUE(g_cancelDlg);
  UpdateWindow(g_cancelDlg);
  ASSERT_GT(startDoc(dc, "Cancelled"), 0);
  Rectangle(dc, 10, 10, 500, 500);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0) << "nothing asked yet";
  // the user clicks Cancel while the next page is drawn
  RECT rc;
  // Screen coordinates, as MwInputMouse takes them; 5 pixels in from the corner is inside the
  // button.
  GetWindowRect(GetDlgItem(g_cancelDlg, IDCANCEL), &rc);
  // The click waits in the queue here. It is the abort procedure, called by the NEWFRAME below,
  // that fetches it and so reaches cancelDlgProc. Both press and release are needed for the button
  // to send its command.
  MwInputMouse(WM_LBUTTONDOWN, rc.left + 5, rc.top + 5);
  MwInputMouse(WM_LBUTTONUP, rc.left + 5, rc.top + 5);
  Rectangle(dc, 10, 10, 600, 600);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
  EXPECT_TRUE(g_cancelled) << "the click reached the dialog through the abort procedure";
  // One call for each NEWFRAME: the first answered TRUE, the second FALSE.
  EXPECT_EQ(g_abortCalls, 2);
  DeleteDC(dc);  // as programs do after a cancel: no ENDDOC
  EXPECT_TRUE(filesIn(tmp.path()).empty()) << "neither the file nor its temporary";
}

// ---- the dialogs -------------------------------------------------------------------------------------
std::vector<std::string> g_boxes;
// Takes the place of the message box: it keeps the text and answers OK at once, so a refused entry
// doesn't wait for a click.
int recordBox(HWND, LPCSTR text, LPCSTR, UINT) {
  g_boxes.push_back(text);
  return IDOK;
}

struct Names {
  std::string driver, device, port;
  WORD def;
};
// The offsets count characters from the start of the block. The strings are copied into Names
// before the unlock, so the result stays valid when the block is changed or freed.
Names namesOf(HGLOBAL h) {
  auto* p = static_cast<const char*>(GlobalLock(h));
  const auto* dn = reinterpret_cast<const DEVNAMES*>(p);
  Names n{p + dn->wDriverOffset, p + dn->wDeviceOffset, p + dn->wOutputOffset, dn->wDefault};
  GlobalUnlock(h);
  return n;
}
// A copy as well: later changes to the block don't show in it, so tests call this again after each
// PrintDlg.
DEVMODE modeOf(HGLOBAL h) {
  DEVMODE dm{};
  std::memcpy(&dm, GlobalLock(h), sizeof dm);
  GlobalUnlock(h);
  return dm;
}

// A down and an up for each key. The tests queue all input before they call PrintDlg, which
// returns only when the dialog closes, so the sequence has to end with a key that closes it.
void keys(std::initializer_list<int> vks) {
  for (int vk : vks) {
    MwInputKey(vk, true);
    MwInputKey(vk, false);
  }
}
void type(const std::string& s) {
  for (char ch : s) MwInputChar(ch);
}

class PrintDlgTest : public PrintTest {
 protected:
  // The base class resets the windows first; the hook and the cleared pd come on top of that.
  void SetUp() override {
    PrintTest::SetUp();
    g_boxes.clear();
    MwSetMessageBoxHook(recordBox);
    pd = PRINTDLG{};
    pd.lStructSize = 68;
  }
  // The fixture owns what PrintDlg left in pd, so a test that uses pd must not free its blocks or
  // DC without clearing the field.
  void TearDown() override {
    MwSetMessageBoxHook(nullptr);
    if (pd.hDC) DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    PrintTest::TearDown();
  }
  PRINTDLG pd{};
};

TEST_F(PrintDlgTest, ReturnDefaultFillsTheBlocksWithoutADialog) {
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_FALSE(pd.hDC) << "no DC unless asked for";
  EXPECT_EQ(FindWindow(nullptr, "Print"), nullptr);
  DEVMODE dm = modeOf(pd.hDevMode);
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "PDF file");
  EXPECT_EQ(dm.dmSize, 124);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmPrintQuality, 300);
  Names n = namesOf(pd.hDevNames);
  EXPECT_EQ(n.device, "PDF file");
  EXPECT_EQ(n.port, "FILE:");
  EXPECT_EQ(n.def, DN_DEFAULTPRN);
  // a DC made from what the blocks say, as the program does
  HDC dc = CreateDC(n.driver.c_str(), n.device.c_str(), n.port.c_str(), &dm);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
  DeleteDC(dc);

  struct Bad {
    DWORD size, flags;
    bool withBlocks;
    DWORD error;
  } bad[] = {
      {68, PD_RETURNDEFAULT, true, PDERR_RETDEFFAILURE},
      {12, PD_RETURNDEFAULT, false, CDERR_STRUCTSIZE},
      {0, PD_PRINTSETUP, false, CDERR_STRUCTSIZE},
  };
  for (const Bad& b : bad) {
    PRINTDLG other{};
    other.lStructSize = b.size;
    other.Flags = b.flags;
    // Borrowed from pd, which still frees them. PD_RETURNDEFAULT wants both handles empty, so
    // passing them must fail.
    if (b.withBlocks) other.hDevMode = pd.hDevMode, other.hDevNames = pd.hDevNames;
    EXPECT_FALSE(PrintDlg(&other));
    EXPECT_EQ(CommDlgExtendedError(), b.error);
  }
  EXPECT_FALSE(PrintDlg(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(PrintDlgTest, SetupChoosesPaperAndOrientationOnTheCurrentPrinter) {
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlg(&pd));
  HGLOBAL mode = pd.hDevMode;
  // file edit -> Browse -> paper list: A4; -> orientation: Landscape; Enter is OK
  keys({VK_TAB, VK_TAB, VK_DOWN, VK_TAB, VK_DOWN, VK_RETURN});
  pd.Flags = PD_PRINTSETUP;
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(pd.hDevMode, mode) << "the given block is filled in";
  DEVMODE dm = modeOf(pd.hDevMode);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  HDC dc = CreateDC(nullptr, "PDF file", namesOf(pd.hDevNames).port.c_str(), &dm);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508);
  DeleteDC(dc);
  // the dialog opens on the current settings: Enter alone keeps them
  keys({VK_RETURN});
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(modeOf(pd.hDevMode).dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(modeOf(pd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
  // Cancel: FALSE, no error, nothing changed
  keys({VK_TAB, VK_TAB, VK_UP, VK_ESCAPE});
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(modeOf(pd.hDevMode).dmPaperSize, DMPAPER_A4);
}

TEST_F(PrintDlgTest, PrintDialogTakesFileRangeAndCopiesAndReturnsADc) {
  std::string out = tmp.file("chosen.pdf");
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  pd.Flags = PD_RETURNDC;
  // file name; Tab, Tab -> the range buttons: Down, Down -> Pages; From 2, To 3, Copies 4
  type(out);
  keys({VK_TAB, VK_TAB, VK_DOWN, VK_DOWN, VK_TAB});
  type("2");
  keys({VK_TAB});
  type("3");
  keys({VK_TAB});
  type("4");
  keys({VK_RETURN});
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  EXPECT_EQ(pd.nCopies, 4);
  EXPECT_EQ(namesOf(pd.hDevNames).port, out);
  // The default run above gave DN_DEFAULTPRN; with a chosen file the output is no longer the
  // default one.
  EXPECT_EQ(namesOf(pd.hDevNames).def, 0);
  ASSERT_TRUE(pd.hDC);
  ASSERT_GT(startDoc(pd.hDC, "Whatever"), 0);
  Ellipse(pd.hDC, 100, 100, 400, 400);
  EXPECT_GT(Escape(pd.hDC, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_EQ(filesIn(tmp.path()), std::vector<std::string>{"chosen.pdf"}) << "the dialog's file";
}

TEST_F(PrintDlgTest, PrintDialogOpensOnTheCallersRangeAndCopies) {
  struct Case {
    const char* what;
    DWORD flags;
    std::vector<int> keys;
    DWORD rangeOut;
  } cases[] = {
      {"selection kept", PD_SELECTION, {}, PD_SELECTION},
      {"page numbers kept", PD_PAGENUMS, {}, PD_PAGENUMS},
      {"Up from Pages goes to Selection", PD_PAGENUMS, {VK_TAB, VK_TAB, VK_UP}, PD_SELECTION},
      {"no selection: Down from All skips it", PD_NOSELECTION, {VK_TAB, VK_TAB, VK_DOWN}, PD_PAGENUMS},
  };
  for (const Case& c : cases) {
    // A PRINTDLG of its own for each case, so no blocks or range carry over; its two blocks are
    // freed at the end of the loop.
    PRINTDLG p{};
    p.lStructSize = sizeof(PRINTDLG);
    p.Flags = c.flags;
    p.nMinPage = 1;
    p.nMaxPage = 20;
    p.nFromPage = 3;
    p.nToPage = 7;
    p.nCopies = 2;
    // keys() takes a braced list, which can't be made from a vector, so the keys go in one at a
    // time.
    for (int vk : c.keys) keys({vk});
    keys({VK_RETURN});
    ASSERT_TRUE(PrintDlg(&p)) << c.what;
    // Looks at the two range bits only. All pages has no bit of its own and would show as 0.
    EXPECT_EQ(p.Flags & (PD_PAGENUMS | PD_SELECTION), c.rangeOut) << c.what;
    EXPECT_EQ(p.Flags & PD_NOSELECTION, c.flags & PD_NOSELECTION) << "the caller's other flags stay";
    EXPECT_EQ(p.nCopies, 2) << c.what;
    if (c.rangeOut == PD_PAGENUMS) {
      EXPECT_EQ(p.nFromPage, 3) << c.what;
      EXPECT_EQ(p.nToPage, 7) << c.what;
    }
    EXPECT_EQ(modeOf(p.hDevMode).dmCopies, 2);
    GlobalFree(p.hDevMode);
    GlobalFree(p.hDevNames);
  }
}

TEST_F(PrintDlgTest, BadEntriesAreRefusedWithAMessageAndCancelKeepsTheBlocks) {
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlg(&pd));
  HGLOBAL names = pd.hDevNames;
  // No flag means the full print dialog rather than the setup one. It gets the blocks from the
  // first call, which the cancel must leave alone.
  pd.Flags = 0;
  pd.nMinPage = 1;
  pd.nMaxPage = 5;
  // file -> Browse -> range buttons -> From -> To -> Copies: 0 copies, Enter, then Escape
  keys({VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB});
  type("0");
  // The refused Enter leaves the dialog open, so the Escape is needed to close it, and PrintDlg
  // then returns FALSE as for any cancel.
  keys({VK_RETURN, VK_ESCAPE});
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("copies"), std::string::npos);
  EXPECT_EQ(pd.hDevNames, names);
  EXPECT_EQ(namesOf(pd.hDevNames).port, "FILE:");

  g_boxes.clear();
  type(tmp.file("missing/x.pdf"));
  keys({VK_RETURN, VK_ESCAPE});
  EXPECT_FALSE(PrintDlg(&pd));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("folder"), std::string::npos);

  g_boxes.clear();
  keys({VK_TAB, VK_TAB, VK_TAB});  // -> From
  type("4");
  keys({VK_TAB});
  type("7");
  // From 4 is within 1 to 5 but To 7 is not, so the one message must name the allowed range.
  keys({VK_RETURN, VK_ESCAPE});
  EXPECT_FALSE(PrintDlg(&pd));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0].find("between 1 and 5"), std::string::npos);
}

TEST_F(PrintDlgTest, BrowsePicksAFileInTheListedFolder) {
  // A file and a folder, so that the file dialog has both kinds of entry to list.
  qls_test::write_file(tmp.file("old.pdf"), "x");
  fs::create_directory(tmp.file("drafts"));
  InDir in(tmp.path());
  // file edit -> Browse (Enter presses it); in the file dialog type a name, Enter; Enter is OK
  keys({VK_TAB, VK_RETURN});
  type("picked.pdf");
  // The first Enter closes the file dialog with the typed name, the second presses OK in the setup
  // dialog.
  keys({VK_RETURN, VK_RETURN});
  pd.Flags = PD_PRINTSETUP;
  ASSERT_TRUE(PrintDlg(&pd));
  // A bare name was typed, but the port must hold the full path, so it stays right if the current
  // directory changes later.
  EXPECT_EQ(fs::path(namesOf(pd.hDevNames).port), fs::path(tmp.path()) / "picked.pdf");
  EXPECT_EQ(fs::current_path(), fs::path(tmp.path())) << "the current directory is given back";
}

}  // namespace
