// In command-line mode the file dialogs show nothing and return 0, the
// meters leave the screen alone and the external-control bridge sends nothing.
#include <gtest/gtest.h>

#include "genlib/ge_eci.h"
#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_filetype.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_module.h"
#include "mw/mw_windows.h"

namespace {

int asked = 0;
// The non-zero answer matters: if the question were sent after all, the caller would get a
// positive reply instead of the expected 0.
LRESULT shell(HWND, UINT message, WPARAM, LPARAM) {
  if (message == 1031) ++asked;
  return 1;  // would name a loaded controlling module
}

TEST(GeDialogsBatch, NothingIsShownOrSent) {
  // Set before anything else, because the zeros expected below depend on it.
  ge_set_command_line_mode(1);
  ge_register_supervisor_callback(shell);
  const int types[] = {GE_FT_GDF, 0};
  // A marker text, so that a write to the buffer shows even when the result is 0.
  char out[GE_CURR_PATH_SIZE] = "untouched";
  EXPECT_EQ(ge_open_file_dlg(nullptr, "Open", types, GE_FT_GDF, out), 0);
  EXPECT_EQ(ge_save_file_as_dlg(nullptr, "Save As", "x", types, GE_FT_GDF, out), 0);
  EXPECT_EQ(ge_delete_file_dlg(nullptr, "Delete", types, GE_FT_GDF, out), 0);
  EXPECT_STREQ(out, "untouched");

  EXPECT_EQ(ge_eci_present(nullptr), 0);
  EXPECT_EQ(asked, 0);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // A marker pixel inside the frame, in an odd colour that drawing the meter would cover.
  SetPixel(dc, 20, 22, RGB(1, 2, 3));
  const RECT frame{0, 0, 100, 40};
  ge_draw_meter(dc, GE_RUN_RUNNING, &frame, 50);
  EXPECT_EQ(GetPixel(dc, 20, 22), RGB(1, 2, 3));
  RECT bar;
  ge_get_bar_rect(&frame, &bar);
  // The paint rectangle equals the bar, the case that otherwise draws the band and returns 3.
  EXPECT_EQ(ge_check_meter(dc, GE_RUN_RUNNING, &frame, 60, 50, &bar), 0);
  // A bitmap must not be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ge_register_supervisor_callback(nullptr);
}

}  // namespace
