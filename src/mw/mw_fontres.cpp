// Font resource files: AddFontResource reads one of the program's own
// raster font files and makes its faces available to CreateFont by name;
// RemoveFontResource takes them away again; EnumFontFamilies lists them.
//
// The file (little-endian):
//   the program file header: "FON" padded with NULs to 6 bytes, version 1 (16 bits);
//   the number of fonts (16 bits);
//   per font: the face name (32 bytes, NUL-terminated), width, height, ascent,
//   first character, last character, flags (bit 0: the glyphs are turned a
//   quarter left for upward text; all 8 bits), then for
//   every character from the first to the last its rows from the top, each
//   row (width + 7) / 8 bytes with the leftmost pixel in the high bit.
// Every size is checked before it is used: a damaged file adds nothing.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_gdi.h"
#include "mw/mw_gdi_internal.h"

namespace mw {

namespace {

struct LoadedFile {
  std::string path;
  std::vector<RasterFont> fonts;
};

std::vector<LoadedFile>& loadedFiles() {
  static std::vector<LoadedFile> files;
  return files;
}

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kFaceSize = 32;
constexpr int kMaxWidth = 32;
constexpr int kMaxHeight = 64;

class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool take(std::size_t n, const unsigned char** out) {
    if (bytes_.size() - pos_ < n) return false;
    *out = bytes_.data() + pos_;
    pos_ += n;
    return true;
  }
  bool u8(int* out) {
    const unsigned char* p;
    if (!take(1, &p)) return false;
    *out = p[0];
    return true;
  }
  bool u16(int* out) {
    const unsigned char* p;
    if (!take(2, &p)) return false;
    *out = p[0] | p[1] << 8;
    return true;
  }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  const std::vector<unsigned char>& bytes_;
  std::size_t pos_ = 0;
};

bool readHeader(Reader& in) {
  const unsigned char* header;
  if (!in.take(kHeaderSize, &header)) return false;
  static const unsigned char kMagic[6] = {'F', 'O', 'N', 0, 0, 0};
  return std::memcmp(header, kMagic, sizeof kMagic) == 0 && (header[6] | header[7] << 8) == 1;
}

bool readFont(Reader& in, RasterFont* font) {
  const unsigned char* face;
  if (!in.take(kFaceSize, &face) || std::memchr(face, 0, kFaceSize) == nullptr || face[0] == 0) return false;
  font->face = reinterpret_cast<const char*>(face);
  int flags = 0;
  if (!in.u8(&font->width) || !in.u8(&font->height) || !in.u8(&font->ascent) || !in.u8(&font->first) ||
      !in.u8(&font->last) || !in.u8(&flags))
    return false;
  font->turned = (flags & 1) != 0;
  // A turned font's ascent counts columns, an upright font's rows.
  const int across = font->turned ? font->width : font->height;
  if (font->width < 1 || font->width > kMaxWidth || font->height < 1 || font->height > kMaxHeight ||
      font->ascent > across || font->first > font->last || (flags & ~1) != 0)
    return false;
  const std::size_t size = std::size_t(font->last - font->first + 1) * std::size_t(font->height) *
                           std::size_t(font->rowBytes());
  const unsigned char* bits;
  if (!in.take(size, &bits)) return false;
  font->bits.assign(bits, bits + size);
  return true;
}

// The fonts of a file's bytes; none when anything in it is wrong.
std::vector<RasterFont> parseFontFile(const std::vector<unsigned char>& bytes) {
  Reader in(bytes);
  int count = 0;
  if (!readHeader(in) || !in.u16(&count) || count < 1) return {};
  std::vector<RasterFont> fonts(std::size_t(count), RasterFont{});
  for (RasterFont& font : fonts)
    if (!readFont(in, &font)) return {};
  if (!in.atEnd()) return {};
  return fonts;
}

bool readWholeFile(const char* path, std::vector<unsigned char>* bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  unsigned char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

}  // namespace

bool RasterFont::pixel(int ch, int x, int y) const {
  if (ch < first || ch > last || x < 0 || x >= width || y < 0 || y >= height) return false;
  const std::size_t row = (std::size_t(ch - first) * std::size_t(height) + std::size_t(y)) * std::size_t(rowBytes());
  return (bits[row + std::size_t(x / 8)] >> (7 - x % 8) & 1) != 0;
}

std::vector<RasterFont> readRasterFonts(const std::vector<unsigned char>& bytes) { return parseFontFile(bytes); }

const RasterFont* findRasterFont(const char* face) {
  if (face == nullptr || face[0] == '\0') return nullptr;
  // The file added last wins, as the newest font resource does.
  for (auto file = loadedFiles().rbegin(); file != loadedFiles().rend(); ++file)
    for (const RasterFont& font : file->fonts)
      if (strcasecmp(font.face.c_str(), face) == 0) return &font;
  return nullptr;
}

}  // namespace mw

using namespace mw;

int AddFontResource(LPCSTR file) {
  if (file == nullptr || file[0] == '\0') return 0;
  std::vector<unsigned char> bytes;
  if (!readWholeFile(file, &bytes)) return 0;
  std::vector<RasterFont> fonts = parseFontFile(bytes);
  if (fonts.empty()) return 0;
  const int count = int(fonts.size());
  forgetRealisedRasterFonts();
  loadedFiles().push_back(LoadedFile{file, std::move(fonts)});
  return count;
}

BOOL RemoveFontResource(LPCSTR file) {
  if (file == nullptr) return FALSE;
  auto& files = loadedFiles();
  // One removal takes back one addition: the newest of that file.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    if (it->path != file) continue;
    forgetRealisedRasterFonts();
    files.erase(std::next(it).base());
    return TRUE;
  }
  return FALSE;
}

int EnumFontFamilies(HDC, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
  if (proc == nullptr) return 0;
  // The scalable faces come first, then the faces of the added files.
  if (enumScalableFaces(family, proc, data) == 0) return 0;
  std::vector<std::string> seen;
  int last = 1;
  for (const LoadedFile& file : loadedFiles()) {
    for (const RasterFont& font : file.fonts) {
      if (family != nullptr && strcasecmp(font.face.c_str(), family) != 0) continue;
      const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const std::string& s) {
        return strcasecmp(s.c_str(), font.face.c_str()) == 0;
      });
      if (repeated) continue;
      seen.push_back(font.face);
      LOGFONT lf{};
      lf.lfHeight = font.height;
      lf.lfWidth = font.width;
      lf.lfWeight = FW_NORMAL;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", font.face.c_str());
      TEXTMETRIC tm{};
      tm.tmHeight = font.height;
      tm.tmAscent = font.ascent;
      tm.tmDescent = font.height - font.ascent;
      tm.tmAveCharWidth = tm.tmMaxCharWidth = font.width;
      tm.tmWeight = FW_NORMAL;
      tm.tmFirstChar = BYTE(font.first);
      tm.tmLastChar = BYTE(font.last);
      tm.tmDefaultChar = BYTE(std::clamp(int('?'), font.first, font.last));
      tm.tmBreakChar = ' ';
      tm.tmPitchAndFamily = FF_MODERN;  // fixed pitch: the bit stays clear
      last = proc(&lf, &tm, RASTER_FONTTYPE, data);
      if (last == 0) return 0;
    }
  }
  return last;
}
