// The display layer's tests: the drawing modules and the display module
// started headless, a drawing made with the drawing database's own
// operations, and a display instance on a plain window of a given client
// size whose pixels the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clrw/clr.h"
#include "gedw/dsp/gedd_internal.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "giow/tests/gio_test_support.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace gedd_test {

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1280, 1024);
    MwSetMessageBoxHook(+[](HWND, LPCSTR text, LPCSTR, UINT style) {
      boxes().emplace_back(text != nullptr ? text : "");
      return MwMessageBoxDefaultAnswer(style);
    });
    boxes().clear();
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\n");
    setenv("QUELLIS_INI", dir_.path().c_str(), 1);
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    clr_qls_init(nullptr, nullptr, MwModuleInstance("clr"));
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    ged_d_draw_init(MwModuleInstance("geddsp"));
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "OVANTI_PRIMARY_ged_class";
    RegisterClass(&wc);
    wc.lpszClassName = "OVANTI_PRIMARY_sed_class";
    RegisterClass(&wc);
  }
  void TearDown() override {
    for (ged_dsp_id d : displays_) ged_d_draw_delete_inst(d);
    for (gio_drawing_handle h : drawings_) gio_db_delete_instance(h, false);
    ged_d_draw_end();
    gedutil_qls_exit();
    for (const std::string& b : boxes()) ADD_FAILURE() << "a box: " << b;
    MwSetMessageBoxHook(nullptr);
    MwResetWindows();
  }
  static std::vector<std::string>& boxes() {
    static std::vector<std::string> shown;
    return shown;
  }

  // An empty drawing of the editor kind with a sheet of the letter (or size).
  gio_drawing_handle drawing(int editor, char sheet = 'A') {
    gio_drawing_handle h = gio_db_create_instance(editor, point_, false);
    if (sheet != 0) gio_db_set_sheet_name(h, sheet);
    drawings_.push_back(h);
    return h;
  }
  // A display on a window whose client area is w by h pixels (scroll bars
  // allowed), showing the drawing.
  ged_dsp_id display(gio_drawing_handle h, int w, int ht, bool bars = true) {
    const DWORD style = WS_POPUP | WS_VISIBLE | (bars ? WS_HSCROLL | WS_VSCROLL : 0);
    const char* cls = gio_db_get_editor(h) != 0 ? "OVANTI_PRIMARY_sed_class" : "OVANTI_PRIMARY_ged_class";
    HWND window = CreateWindow(cls, "", style, 10, 10, w, ht, nullptr, nullptr, nullptr, nullptr);
    if (bars) SetScrollRange(window, SB_BOTH, 0, 0, TRUE);
    windows_.push_back(window);
    const ged_dsp_id d = ged_d_draw_create_inst(window, GetDC(window), h, gio_db_get_mem_id(h), gio_db_get_err_id(h));
    displays_.push_back(d);
    // Grow the window until its client area is the size asked for, with
    // the scroll bars the display sets for it.
    for (int i = 0; i < 4; ++i) {
      RECT r;
      GetClientRect(window, &r);
      RECT outer;
      GetWindowRect(window, &outer);
      if (r.right != w || r.bottom != ht)
        MoveWindow(window, 10, 10, outer.right - outer.left + (w - r.right), outer.bottom - outer.top + (ht - r.bottom),
                   TRUE);
      GetClientRect(window, &r);
      ged_d_map_set_log_win_size(d, MAKELPARAM(r.right, r.bottom));
    }
    return d;
  }

 public:
  HWND window_of(ged_dsp_id d) { return ged_d_inst(d).hwnd; }
  // A client pixel of the display's window.
  COLORREF pixel(ged_dsp_id d, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window_of(d), &p);
    return MwScreenPixel(p.x, p.y);
  }

 protected:
  // Fills the client area white.
  void clear(ged_dsp_id d) {
    RECT r;
    GetClientRect(window_of(d), &r);
    FillRect(ged_d_inst(d).hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // Runs body under the test's catch point; the status of a failure, or 0.
  template <class Body>
  ged_status run(Body&& body) {
    return ged_run_caught(point_, body);
  }

  qls_test::TempDir dir_;
  ged_catch_point point_;
  std::vector<gio_drawing_handle> drawings_;
  std::vector<ged_dsp_id> displays_;
  std::vector<HWND> windows_;
};

}  // namespace gedd_test
