// Reads arbitrary bytes as a font resource file: whatever faces it adds are
// listed, measured and drawn with every character; nothing may crash, and
// the file must be removable again exactly when it added fonts.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace {

int keep_face(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM data) {
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(lf->lfFaceName);
  return 1;
}

void draw_every_character(HDC dc, const std::string& face) {
  HFONT font = CreateFont(12, 9, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face.c_str());
  HGDIOBJ old = SelectObject(dc, font);
  char all[256];
  for (int c = 0; c < 256; ++c) all[c] = static_cast<char>(c == 0 ? ' ' : c);
  SIZE size;
  GetTextExtentPoint32(dc, all, 256, &size);
  TextOut(dc, -5, -3, all, 256);
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qls_scratch::write_input_file("fuzz.fon", data, size);
  if (path.empty()) return 0;
  const int added = AddFontResource(path.c_str());
  std::vector<std::string> faces;
  EnumFontFamilies(nullptr, nullptr, keep_face, reinterpret_cast<LPARAM>(&faces));
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(64, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const std::string& face : faces) draw_every_character(dc, face);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if ((RemoveFontResource(path.c_str()) != 0) != (added > 0)) std::abort();
  return 0;
}
