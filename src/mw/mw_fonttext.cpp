// DrawText: formatted text in a rectangle (lines, word breaks, tabs,
// alignment, '&' prefixes) on top of the text primitives.
#include <algorithm>
#include <cstring>
#include <string>

#include "mw/mw_gdi.h"
#include "mw/mw_win.h"
#include "mw/mw_gdi_internal.h"

namespace mw {
namespace {

struct Line {
  std::string text;      // prefixes removed, tabs expanded
  int underline = -1;    // index of the character to underline
};

// Measures one run of text in the DC's selected font. The result starts at zero, so it stays 0 if
// the measuring call fills in nothing.
int widthOf(HDC dc, const std::string& s) {
  SIZE sz{0, 0};
  GetTextExtentPoint32(dc, s.c_str(), int(s.size()), &sz);
  return sz.cx;
}

// Turns one raw line into the text that is drawn. "&&" yields one '&', "&x" drops the '&' and
// marks x, and a lone '&' at the end vanishes. "a&bc" becomes "abc" with underline 1; with several
// marks the last one wins.
Line cleanLine(HDC dc, std::string_view raw, UINT fmt, int tabWidth) {
  Line l;
  for (std::size_t i = 0; i < raw.size(); i++) {
    char c = raw[i];
    if (c == '&' && !(fmt & DT_NOPREFIX)) {
      if (i + 1 < raw.size() && raw[i + 1] == '&') {
        l.text += '&';
        i++;
      } else if (i + 1 < raw.size()) {
        l.underline = int(l.text.size());
      }
      continue;
    }
    if (c == '\t' && (fmt & DT_EXPANDTABS)) {
      int w = widthOf(dc, l.text);
      // At least 1, or the padding loop below would never end when a space measures 0.
      int spaceW = std::max(1, widthOf(dc, " "));
      // The stop strictly to the right: with tabWidth 56, a width of 30 goes to 56 and a width of
      // exactly 56 goes to 112. Padding is whole spaces, so the text may end slightly past the
      // stop.
      int next = (w / tabWidth + 1) * tabWidth;
      while (w < next) {
        l.text += ' ';
        w += spaceW;
      }
      continue;
    }
    l.text += c;
  }
  return l;
}

// Splits a paragraph into lines that fit `width`, breaking after spaces.
std::vector<std::string_view> wrap(HDC dc, std::string_view para, int width) {
  std::vector<std::string_view> out;
  while (!para.empty()) {
    std::size_t fit = para.size();
    if (widthOf(dc, std::string(para)) > width) {
      std::size_t lastBreak = std::string_view::npos;
      // Grows the prefix by one character until it is too wide, remembering the last space that
      // still fits. If "one two" of "one two three" fits, lastBreak is 7 and "three" starts the
      // next line.
      for (std::size_t i = 1; i <= para.size(); i++) {
        if (widthOf(dc, std::string(para.substr(0, i))) > width) break;
        if (i < para.size() && para[i] == ' ') lastBreak = i;
      }
      fit = lastBreak == std::string_view::npos ? para.size() : lastBreak;
      // Not even the first word fits, so it goes out whole and overhangs the width; words are not
      // split.
      if (lastBreak == std::string_view::npos) {
        std::size_t sp = para.find(' ');
        fit = sp == std::string_view::npos ? para.size() : sp;
      }
    }
    out.push_back(para.substr(0, fit));
    para.remove_prefix(fit);
    while (!para.empty() && para.front() == ' ') para.remove_prefix(1);
  }
  // An empty paragraph still gives one empty line, so blank lines keep their height.
  if (out.empty()) out.push_back(std::string_view());
  return out;
}

std::vector<Line> layout(HDC dc, std::string_view text, const RECT& rc, UINT fmt, int tabWidth) {
  std::vector<Line> lines;
  std::vector<std::string_view> paras;
  if (fmt & DT_SINGLELINE) {
    paras.push_back(text);
  } else {
    std::size_t start = 0;
    // Runs one step past the end so that the last paragraph is stored too. "\r\n" counts as one
    // break; empty text gives one empty paragraph, and so does a trailing break.
    for (std::size_t i = 0; i <= text.size(); i++) {
      if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
      paras.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') i++;
      start = i + 1;
    }
  }
  for (std::string_view p : paras) {
    if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) {
      for (std::string_view part : wrap(dc, p, rc.right - rc.left))
        lines.push_back(cleanLine(dc, part, fmt, tabWidth));
    } else {
      lines.push_back(cleanLine(dc, p, fmt, tabWidth));
    }
  }
  return lines;
}

}  // namespace
}  // namespace mw

using namespace mw;

int DrawText(HDC dc, LPCSTR text, int count, RECT* rc, UINT fmt) {
  Dc* d = dcOf(dc);
  if (!d || !rc || !text) return 0;
  std::string_view s(text, count < 0 ? std::strlen(text) : std::size_t(count));
  // The recorded call draws from this copy and from box, not from the caller's buffer and
  // rectangle. Measuring with DT_CALCRECT draws nothing, so it is not recorded.
  std::string kept;
  if (d->meta && !(fmt & DT_CALCRECT)) kept.assign(s);
  const RECT box = *rc;
  MW_META(d, if (!(fmt & DT_CALCRECT)) {
    RECT r = box;
    DrawText(to, kept.c_str(), int(kept.size()), &r, fmt);
  });
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  int lineH = tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // With DT_TABSTOP the second byte of fmt holds the tab size in characters, otherwise it is 8. At
  // an average width of 7 the default gives stops every 56 units.
  int tabChars = (fmt & DT_TABSTOP) ? int((fmt >> 8) & 0xFF) : 8;
  int tabWidth = std::max(1, tabChars * std::max<int>(1, tm.tmAveCharWidth));
  // The tab size has been read; its bits must go, or the tests below would take them for flags.
  if (fmt & DT_TABSTOP) fmt &= 0xFF;
  std::vector<Line> lines = layout(dc, s, *rc, fmt, tabWidth);
  int height = int(lines.size()) * lineH;
  // Left and top stay; right and bottom shrink or grow to the widest line and the total height.
  // Word breaks were already chosen with the width the caller passed in.
  if (fmt & DT_CALCRECT) {
    int w = 0;
    for (const Line& l : lines) w = std::max(w, widthOf(dc, l.text));
    rc->right = rc->left + w;
    rc->bottom = rc->top + height;
    return height;
  }
  int y = rc->top;
  // Vertical placement applies to single lines alone. With top 10, bottom 40 and a line height of
  // 16, DT_VCENTER gives y = 10 + 14 / 2 = 17.
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = rc->top + (rc->bottom - rc->top - lineH) / 2;
    else if (fmt & DT_BOTTOM) y = rc->bottom - lineH;
  }
  // x and y below are top-left corners, so the caller's alignment is set aside and put back after
  // the loop.
  UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (const Line& l : lines) {
    int w = widthOf(dc, l.text);
    int x = (fmt & DT_CENTER) ? rc->left + (rc->right - rc->left - w) / 2
          : (fmt & DT_RIGHT) ? rc->right - w : rc->left;
    ExtTextOut(dc, x, y, (fmt & DT_NOCLIP) ? 0 : ETO_CLIPPED, rc, l.text.c_str(), UINT(l.text.size()), nullptr);
    if (l.underline >= 0 && l.underline < int(l.text.size())) {
      int ux = x + widthOf(dc, l.text.substr(0, std::size_t(l.underline)));
      int uw = widthOf(dc, l.text.substr(std::size_t(l.underline), 1));
      // A bar one unit high, just under the baseline, as wide as the marked character.
      RECT u{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
      if (!(fmt & DT_NOCLIP)) IntersectRect(&u, &u, rc);
      HBRUSH b = CreateSolidBrush(GetTextColor(dc));
      FillRect(dc, &u, b);
      DeleteObject(b);
    }
    y += lineH;
  }
  SetTextAlign(dc, oldAlign);
  // y has already moved past the line, so this is the distance from the rectangle's top to the
  // text's bottom: 17 + 16 - 10 = 23 in the example above.
  return (fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)) ? y - rc->top : height;
}
