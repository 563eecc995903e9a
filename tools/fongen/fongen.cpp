// fongen: writes the raster font resource file from its description.
//
//     fongen <description> <output file>
//
// The description (data/fonts/fontres.txt) holds one 5 x 9 master glyph per
// printable character, the fonts that place them into their cells and the
// fonts turned a quarter left from another for text that reads upward; the
// output is the window layer's font resource file (see src/mw/mw_fontres.cpp
// for its layout).  Any fault in the description stops the build with the
// line it is on; the output is written to a temporary file and renamed, so a
// failed run leaves an older file intact.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMasterWidth = 5;
constexpr int kMasterHeight = 9;
constexpr int kMasterBaseline = 7;  // rows above the baseline
constexpr int kFirst = 32;
constexpr int kLast = 126;
constexpr std::size_t kFaceSize = 32;

using Glyph = std::vector<std::string>;  // kMasterHeight rows of kMasterWidth '#' or '.'

struct Font {
  std::string face;
  int width = 0, height = 0;
  int box_left = 0, box_top = 0, box_width = 0, box_height = 0;
  std::string turned_from;  // a turned font: the face whose cells it turns
  std::string where;        // its line, for later faults
};

struct Description {
  std::map<int, Glyph> glyphs;
  std::vector<Font> fonts;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << "fongen: " << where << ": " << what << "\n";
  std::exit(1);
}

int glyph_code(const std::string& word, const std::string& where) {
  if (word == "space") return ' ';
  if (word.size() != 1 || word[0] <= ' ' || word[0] > '~') fail(where, "a glyph names one printable character");
  return static_cast<unsigned char>(word[0]);
}

void read_glyph(std::istringstream& words, Description& d, const std::string& where) {
  std::string name;
  words >> name;
  const int code = glyph_code(name, where);
  if (d.glyphs.count(code) != 0) fail(where, "the glyph " + name + " is given twice");
  Glyph rows;
  for (std::string row; words >> row;) {
    if (row.size() != kMasterWidth || row.find_first_not_of("#.") != std::string::npos)
      fail(where, "a row is 5 characters of # and .");
    rows.push_back(row);
  }
  if (rows.size() != kMasterHeight) fail(where, "a glyph has 9 rows");
  d.glyphs[code] = rows;
}

void read_font(std::istringstream& words, Description& d, const std::string& where) {
  Font f;
  if (!(words >> f.face >> f.width >> f.height >> f.box_left >> f.box_top >> f.box_width >> f.box_height))
    fail(where, "font <face> <width> <height> <box left> <box top> <box width> <box height>");
  std::string extra;
  if (words >> extra) fail(where, "unexpected " + extra);
  if (f.face.size() >= kFaceSize) fail(where, "a face name has at most 31 characters");
  if (f.width < 1 || f.width > 32 || f.height < 1 || f.height > 64) fail(where, "cells are 1 to 32 by 1 to 64");
  if (f.box_left < 0 || f.box_top < 0 || f.box_width < 1 || f.box_height < 1 ||
      f.box_left + f.box_width > f.width || f.box_top + f.box_height > f.height)
    fail(where, "the box lies inside the cell");
  for (const Font& other : d.fonts)
    if (other.face == f.face) fail(where, "the font " + f.face + " is given twice");
  d.fonts.push_back(f);
}

void read_turn(std::istringstream& words, Description& d, const std::string& where) {
  Font f;
  if (!(words >> f.face >> f.turned_from)) fail(where, "turn <face> <face it turns>");
  std::string extra;
  if (words >> extra) fail(where, "unexpected " + extra);
  if (f.face.size() >= kFaceSize) fail(where, "a face name has at most 31 characters");
  for (const Font& other : d.fonts)
    if (other.face == f.face) fail(where, "the font " + f.face + " is given twice");
  f.where = where;
  d.fonts.push_back(f);
}

// The font a turned font turns; it must be an upright font of the description.
const Font& turned_source(const Description& d, const Font& f) {
  for (const Font& other : d.fonts)
    if (other.face == f.turned_from && other.turned_from.empty()) return other;
  fail(f.where, "no upright font " + f.turned_from + " to turn");
}

Description read_description(const char* path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  Description d;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = std::string(path) + ":" + std::to_string(number);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    if (keyword == "glyph") read_glyph(words, d, where);
    else if (keyword == "font") read_font(words, d, where);
    else if (keyword == "turn") read_turn(words, d, where);
    else fail(where, "unknown keyword " + keyword);
  }
  for (int c = kFirst; c <= kLast; ++c)
    if (d.glyphs.count(c) == 0) fail(path, std::string("no glyph for the character ") + static_cast<char>(c));
  if (d.fonts.empty()) fail(path, "no font");
  for (const Font& f : d.fonts)
    if (!f.turned_from.empty()) turned_source(d, f);
  return d;
}

// The master pixels a cell pixel of a box of `box` pixels covers, along one
// axis of `master` pixels: [first, end).
void source_span(int t, int box, int master, int* first, int* end) {
  *first = t * master / box;
  *end = box >= master ? *first + 1 : ((t + 1) * master + box - 1) / box;
}

bool cell_pixel(const Glyph& g, const Font& f, int x, int y) {
  const int bx = x - f.box_left, by = y - f.box_top;
  if (bx < 0 || by < 0 || bx >= f.box_width || by >= f.box_height) return false;
  int x0, x1, y0, y1;
  source_span(bx, f.box_width, kMasterWidth, &x0, &x1);
  source_span(by, f.box_height, kMasterHeight, &y0, &y1);
  for (int sy = y0; sy < y1; ++sy)
    for (int sx = x0; sx < x1; ++sx)
      if (g[static_cast<std::size_t>(sy)][static_cast<std::size_t>(sx)] == '#') return true;
  return false;
}

// Rows of the cell above the baseline: those whose master rows start above it.
int ascent(const Font& f) {
  int rows = 0;
  for (int t = 0; t < f.box_height; ++t) {
    int first, end;
    source_span(t, f.box_height, kMasterHeight, &first, &end);
    if (first < kMasterBaseline) ++rows;
  }
  return f.box_top + rows;
}

void put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}

std::vector<std::uint8_t> font_file(const Description& d) {
  std::vector<std::uint8_t> out = {'F', 'O', 'N', 0, 0, 0};
  put16(out, 1);
  put16(out, static_cast<int>(d.fonts.size()));
  for (const Font& f : d.fonts) {
    // A turned font's cell is its source's turned a quarter left: the
    // source's pixel (x, y) lands at (y, source width - 1 - x).
    const bool turned = !f.turned_from.empty();
    const Font& source = turned ? turned_source(d, f) : f;
    const int width = turned ? source.height : f.width;
    const int height = turned ? source.width : f.height;
    std::string face = f.face;
    face.resize(kFaceSize, '\0');
    out.insert(out.end(), face.begin(), face.end());
    for (int v : {width, height, ascent(source), kFirst, kLast, turned ? 1 : 0})
      out.push_back(static_cast<std::uint8_t>(v));
    const std::size_t row_bytes = static_cast<std::size_t>((width + 7) / 8);
    for (int c = kFirst; c <= kLast; ++c)
      for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(row_bytes, 0);
        for (int x = 0; x < width; ++x) {
          const bool set = turned ? cell_pixel(d.glyphs.at(c), source, source.width - 1 - y, x)
                                  : cell_pixel(d.glyphs.at(c), f, x, y);
          if (set) row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
      }
  }
  return out;
}

void write_file(const char* path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) fail(temporary, "cannot be written");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    fail(path, "cannot be written");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fongen <description> <output file>\n";
    return 2;
  }
  write_file(argv[2], font_file(read_description(argv[1])));
  return 0;
}
