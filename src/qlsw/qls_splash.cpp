// The splash box the MDI client shows while the modules load: the legal
// notice in a white box, a status line above it and a progress meter below
// the logo.

#include <cstdio>
#include <cstring>

#include "clrw/clr.h"
#include "genlib/app/ge_meter.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "qlsw/qls.h"
#include "qlsw/qls_neighbours.h"
#include "qlsw/qls_splash.h"

namespace {

struct splash_state {
  HDC dc = nullptr;
  RECT bar{};
  int percent = 0;
};

splash_state splash;

HFONT notice_font() {
  return CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
}

// Draws the notice box; its rectangle.
RECT draw_notice(HDC dc, const RECT& client, const pict_info& logo) {
  HFONT font = notice_font();
  HGDIOBJ old_font = SelectObject(dc, font);
  const char* notice = qls_get_legal_buffer();
  RECT measure{0, 0, logo.width > 0 ? logo.width : client.right / 2, 0};
  DrawText(dc, notice, -1, &measure, DT_WORDBREAK | DT_EXTERNALLEADING | DT_CALCRECT);
  const int w = measure.right - measure.left;
  const int h = measure.bottom - measure.top;
  RECT text{client.right / 2 - w / 2, client.bottom / 2 - h / 2, 0, 0};
  text.right = text.left + w;
  text.bottom = text.top + h;
  RECT box{text.left - 16, text.top - 16, text.right + 16, text.bottom + 8};
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  DrawText(dc, notice, -1, &text, DT_WORDBREAK | DT_EXTERNALLEADING);
  SelectObject(dc, old_font);
  DeleteObject(font);
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return box;
}

void draw_status_line(HDC dc, const RECT& client, const RECT& box) {
  RECT status{client.left, client.top, client.right, box.top};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, clr_c_sys_get_color(nullptr, CLR_TEXT));
  HBRUSH brush = CreateSolidBrush(clr_c_sys_get_color(nullptr, CLR_APPLICATION_WORKSPACE));
  FillRect(dc, &status, brush);
  DeleteObject(brush);
  char line[256];
  std::snprintf(line, sizeof line, "Initializing %s %s %s -- Please wait...", "Quellis", qls_version_text(),
                "for UNIX");
  DrawText(dc, line, -1, &status, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

}  // namespace

void qls_splash_begin() {
  HWND client = qls_get_client_window();
  const pict_info* logo = qls_get_logo_info();
  if (client == nullptr || logo == nullptr) return;
  splash.dc = GetDC(client);
  RECT area;
  GetClientRect(client, &area);
  const RECT box = draw_notice(splash.dc, area, *logo);
  int y = (area.bottom + logo->y + logo->height) / 2;
  if (y + 20 > area.bottom) y = area.bottom - 20;
  const RECT meter{logo->x, y - 20, logo->x + logo->width, y + 20};
  draw_status_line(splash.dc, area, box);
  ge_get_bar_rect(&meter, &splash.bar);
  splash.percent = 5;
  ge_draw_meter(splash.dc, 1, &meter, splash.percent);
  MwFlushDisplay();
}

void qls_splash_advance(int percent) {
  if (splash.dc == nullptr || percent == splash.percent) return;
  ge_draw_meter_bar(splash.dc, 1, &splash.bar, percent, splash.percent);
  splash.percent = percent;
  MwFlushDisplay();
}

void qls_splash_end() {
  if (splash.dc == nullptr) return;
  qls_splash_advance(100);
  ReleaseDC(qls_get_client_window(), splash.dc);
  splash.dc = nullptr;
}
