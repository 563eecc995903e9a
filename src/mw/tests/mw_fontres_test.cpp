// Font resource files: faces added from a file draw their own glyph cells
// at their own size, are measured and listed after the scalable faces, go
// away again when removed, turned faces draw upward text cell by cell, and
// a damaged file adds nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

// One font of a file: each glyph given as rows of '#' and '.'.
struct FontSpec {
  std::string face;
  int width, height, ascent, first;
  std::vector<std::vector<std::string>> glyphs;
  int flags = 0;
};

void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(std::uint8_t(v & 0xFF));
  out.push_back(std::uint8_t(v >> 8 & 0xFF));
}

std::vector<std::uint8_t> font_file(const std::vector<FontSpec>& fonts) {
  std::vector<std::uint8_t> out = {'F', 'O', 'N', 0, 0, 0};
  put16(out, 1);
  put16(out, int(fonts.size()));
  for (const FontSpec& f : fonts) {
    std::string face = f.face;
    face.resize(32, '\0');
    out.insert(out.end(), face.begin(), face.end());
    const int last = f.first + int(f.glyphs.size()) - 1;
    for (int v : {f.width, f.height, f.ascent, f.first, last, f.flags}) out.push_back(std::uint8_t(v));
    for (const auto& glyph : f.glyphs)
      for (const std::string& row : glyph) {
        std::vector<std::uint8_t> bytes(std::size_t((f.width + 7) / 8), 0);
        for (int x = 0; x < f.width; ++x)
          if (row[std::size_t(x)] == '#') bytes[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), bytes.begin(), bytes.end());
      }
  }
  return out;
}

const FontSpec kTiny{"tinyface",
                     3,
                     4,
                     3,
                     'A',
                     {{".#.", "#.#", "###", "..."}, {"##.", "###", "##.", "..."}}};
const FontSpec kWide{"wideface", 10, 2, 2, 'x', {{"#########.", ".#.#.#.#.#"}}};

class FontResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = dir_.file("fonts.fon"); }
  void TearDown() override {
    while (RemoveFontResource(path_.c_str())) {
    }
  }
  void write(const std::vector<std::uint8_t>& bytes) { qls_test::write_bytes(path_, bytes); }

  qls_test::TempDir dir_;
  std::string path_;
};

// Draws text in black on white and answers the pixels as rows of '#' and '.'.
std::vector<std::string> draw(const char* face, const char* text, int cx, int cy) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ old_bmp = SelectObject(dc, bmp);
  RECT all{0, 0, cx, cy};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT font = CreateFont(12, 9, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, face);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, 0, 0, text, int(std::strlen(text)));
  std::vector<std::string> rows;
  for (int y = 0; y < cy; ++y) {
    std::string row;
    for (int x = 0; x < cx; ++x) row += GetPixel(dc, x, y) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  return rows;
}

TEST_F(FontResourceTest, AddedFacesDrawTheirCellsAndAreMeasuredAtTheirOwnSize) {
  write(font_file({kTiny, kWide}));
  EXPECT_EQ(AddFontResource(path_.c_str()), 2);
  // Pixel for pixel, whatever size CreateFont asked for; letter case of the
  // face name does not matter, characters the font lacks advance blank.
  EXPECT_EQ(draw("TinyFace", "ABzA", 12, 4),
            (std::vector<std::string>{".#.##.....#.", "#.####...#.#", "#####....###", "............"}));
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFont(30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "wideface");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, "xxx", 3, &size));
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 2);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmAscent, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

// Collects the raster faces the enumeration lists (the scalable faces come
// first and are left out here).
int collect(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<std::vector<std::string>*>(data);
  if (type != RASTER_FONTTYPE) return 1;
  seen->push_back(std::string(lf->lfFaceName) + " " + std::to_string(tm->tmAveCharWidth) + "x" +
                  std::to_string(tm->tmHeight) + (type == RASTER_FONTTYPE ? " raster" : " other"));
  return 1;
}

TEST_F(FontResourceTest, EnumerationListsAddedFacesUntilTheyAreRemoved) {
  write(font_file({kTiny, kWide}));
  ASSERT_EQ(AddFontResource(path_.c_str()), 2);
  std::vector<std::string> seen;
  EnumFontFamilies(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<std::string>{"tinyface 3x4 raster", "wideface 10x2 raster"}));
  seen.clear();
  EnumFontFamilies(nullptr, "WIDEFACE", collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<std::string>{"wideface 10x2 raster"}));
  // A callback answering 0 ends the walk with 0.
  EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM) { return 0; }, 0),
            0);

  EXPECT_TRUE(RemoveFontResource(path_.c_str()));
  EXPECT_FALSE(RemoveFontResource(path_.c_str()));
  seen.clear();
  EnumFontFamilies(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&seen));
  EXPECT_TRUE(seen.empty());
  // Without the resource the face name is an ordinary face again: the tiny
  // glyphs are gone.
  EXPECT_NE(draw("tinyface", "A", 3, 4), (std::vector<std::string>{".#.", "#.#", "###", "..."}));
}

TEST_F(FontResourceTest, DamagedFilesAddNothing) {
  const std::vector<std::uint8_t> good = font_file({kTiny});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"truncated glyphs", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  cases.push_back({"bytes after the last font", good});
  cases.back().bytes.push_back(0);
  cases.push_back({"another magic", good});
  cases.back().bytes[0] = 'X';
  cases.push_back({"another version", good});
  cases.back().bytes[6] = 2;
  cases.push_back({"no fonts", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)});
  cases.back().bytes[8] = cases.back().bytes[9] = 0;
  FontSpec zero_width = kTiny;
  zero_width.width = 0;
  zero_width.glyphs = {};
  cases.push_back({"zero width", font_file({zero_width})});
  FontSpec high_ascent = kTiny;
  high_ascent.ascent = 9;
  cases.push_back({"ascent above the height", font_file({high_ascent})});
  FontSpec wide_turned = kTiny;
  wide_turned.flags = 1;
  wide_turned.ascent = 4;
  cases.push_back({"turned, ascent above the width", font_file({wide_turned})});
  FontSpec unknown_flag = kTiny;
  unknown_flag.flags = 2;
  cases.push_back({"an unknown flag", font_file({unknown_flag})});
  cases.push_back({"face without its end", good});
  for (std::size_t i = 10; i < 42; ++i) cases.back().bytes[i] = 'f';
  for (const Case& c : cases) {
    write(c.bytes);
    EXPECT_EQ(AddFontResource(path_.c_str()), 0) << c.what;
  }
  EXPECT_EQ(AddFontResource(dir_.file("missing.fon").c_str()), 0);
  EXPECT_EQ(AddFontResource(nullptr), 0);
}

TEST_F(FontResourceTest, TheScalableFacesComeFirstWithTheirAttributeBytes) {
  struct Face {
    std::string name;
    DWORD type;
    int pitch_and_family, out_precision;
  };
  std::vector<Face> faces;
  EnumFontFamilies(nullptr, nullptr,
                   [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM data) {
                     reinterpret_cast<std::vector<Face>*>(data)->push_back(
                         {lf->lfFaceName, type, lf->lfPitchAndFamily, lf->lfOutPrecision});
                     return 1;
                   },
                   reinterpret_cast<LPARAM>(&faces));
  ASSERT_FALSE(faces.empty());
  EXPECT_LE(faces.size(), 39u);
  int helvetica = -1;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(faces[i].type, TRUETYPE_FONTTYPE) << faces[i].name;
    EXPECT_EQ(faces[i].out_precision, OUT_STROKE_PRECIS) << faces[i].name;
    if (faces[i].name == "Helvetica") helvetica = int(i);
  }
  ASSERT_GE(helvetica, 0) << "the face the editors find for arial";
  EXPECT_EQ(faces[std::size_t(helvetica)].pitch_and_family, VARIABLE_PITCH | FF_SWISS);
  // One family asked for by name, in any case; the walk stops at a 0 answer.
  faces.clear();
  EnumFontFamilies(nullptr, "courier new",
                   [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM data) {
                     reinterpret_cast<std::vector<Face>*>(data)->push_back({lf->lfFaceName, type, 0, 0});
                     return 1;
                   },
                   reinterpret_cast<LPARAM>(&faces));
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].name, "Courier New");
  // A face listed can be drawn: it has glyphs.
  EXPECT_NE(draw("Helvetica", "H", 12, 14), std::vector<std::string>(14, std::string(12, '.')));
}

// A turned face holds each glyph a quarter left; upward text draws the cells
// as they are, each cell's left edge at the point and each next cell above.
TEST_F(FontResourceTest, TurnedFacesDrawUpwardTextCellByCell) {
  FontSpec turned{"turnedface", 4, 3, 3, 'A', {{"...#", "..#.", "###."}, {"####", "....", "####"}}, 1};
  write(font_file({turned}));
  ASSERT_EQ(AddFontResource(path_.c_str()), 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(8, 10, 1, 32, nullptr);
  HGDIOBJ old_bmp = SelectObject(dc, bmp);
  RECT all{0, 0, 8, 10};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT font = CreateFont(4, 3, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "turnedface");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetTextAlign(dc, TA_BOTTOM);
  SetBkMode(dc, TRANSPARENT);
  ASSERT_TRUE(MwVerticalTextOut(dc, 2, 8, "AB", 2));
  std::vector<std::string> rows;
  for (int y = 0; y < 10; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) row += GetPixel(dc, x, y) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  // "A" in rows 5 to 7, "B" above it in rows 2 to 4, both from column 2.
  EXPECT_EQ(rows, (std::vector<std::string>{"........", "........", "..####..", "........", "..####..",
                                             ".....#..", "....#...", "..###...", "........", "........"}));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 4) << "the height across a turned cell is its width";
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
