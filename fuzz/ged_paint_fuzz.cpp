// Reads arbitrary bytes as a graphic design file and as a symbol file, and
// paints what reads into an editor display at zoom levels 0, 9, 10 and 13,
// through the window's paint message and straight over the whole sheet.
// Nothing may read outside the bytes given, leak or crash, and a drawing
// that reads paints without an internal error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clrw/clr.h"
#include "gedw/dsp/gedd.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "giow_fuzz_common.h"
#include "mw/mw_windows.h"

namespace {

// The display being painted and the catch point of its drawing, for the
// window's paint message.
ged_dsp_id painted = 0;
ged_catch_point* painting_point = nullptr;
ged_status paint_status = GED_ST_NONE;

LRESULT CALLBACK paint_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT && painted != 0 && painting_point != nullptr) {
    const ged_status status = ged_run_caught(*painting_point, [&] { ged_d_draw_process_paint_msg(painted, wparam); });
    if (status != GED_ST_NONE) paint_status = status;
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

const char* program_dir() {
#ifdef QLS_FUZZ_BIN_DIR
  return QLS_FUZZ_BIN_DIR;
#else
  const char* dir = std::getenv("QLS_BIN_DIR");
  return dir != nullptr ? dir : ".";
#endif
}

// One window per editor kind, made once with the display module.
HWND window_for(int editor_kind) {
  static HWND windows[2] = {nullptr, nullptr};
  static const bool ready = [] {
    const std::string& dir = giow_fuzz::scratch_dir();
    giow_fuzz::write_file(dir + "/quellis.ini", reinterpret_cast<const std::uint8_t*>("[system]\n"), 9);
    setenv("QUELLIS_INI", dir.c_str(), 1);
    ge_set_exe_path((std::string(program_dir()) + "/quellis").c_str());
    MwSetScreenSize(1024, 768);
    clr_qls_init(nullptr, nullptr, MwModuleInstance("clr"));
    ged_d_draw_init(MwModuleInstance("geddsp"));
    const char* classes[2] = {"OVANTI_PRIMARY_ged_class", "OVANTI_PRIMARY_sed_class"};
    for (int k = 0; k < 2; ++k) {
      WNDCLASS wc{};
      wc.lpfnWndProc = paint_proc;
      wc.style = CS_OWNDC;
      wc.lpszClassName = classes[k];
      RegisterClass(&wc);
      windows[k] = CreateWindow(classes[k], "", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
    }
    return true;
  }();
  (void)ready;
  return windows[editor_kind == GIO_SYMBOL_EDITOR ? 1 : 0];
}

bool internal(ged_status status) { return status >= GED_ST_INTERNAL_COMMAND && status <= GED_ST_INTERNAL_DB; }

void read_and_paint(int editor_kind, const std::string& path) {
  HWND window = window_for(editor_kind);
  ged_catch_point point;
  gio_drawing_handle h = 0;
  const ged_status read = ged_run_caught(point, [&] {
    h = gio_db_create_instance(editor_kind, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_delete_lists(h);
    gio_read_drawing(h, false);
  });
  if (read == GED_ST_NONE) {
    ged_dsp_id d = 0;
    ged_status status = ged_run_caught(point, [&] {
      d = ged_d_draw_create_inst(window, GetDC(window), h, gio_db_get_mem_id(h), gio_db_get_err_id(h));
      RECT client;
      GetClientRect(window, &client);
      ged_d_map_set_log_win_size(d, MAKELPARAM(client.right, client.bottom));
    });
    for (int level : {0, 9, 10, 13}) {
      if (status != GED_ST_NONE) break;
      painted = d;
      painting_point = &point;
      paint_status = GED_ST_NONE;
      status = ged_run_caught(point, [&] {
        ged_d_map_set_zoom_level(d, level);
        ged_d_draw_paint(d, GED_PAINT_ALL);
        UpdateWindow(window);
        ged_size sheet{};
        gio_db_get_sheet_size(h, &sheet);
        ged_d_draw_paint_all(d, gio_rect{0, 0, sheet.width, sheet.height});
      });
      if (status == GED_ST_NONE) status = paint_status;
      painted = 0;
      painting_point = nullptr;
    }
    if (internal(status)) {
      std::fprintf(stderr, "painting a drawing that reads: %s\n", ged_u_err_last_msg());
      std::abort();
    }
    if (d != 0) ged_d_draw_delete_inst(d);
  }
  if (h != 0) gio_db_delete_instance(h, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = giow_fuzz::scratch_dir();
  const std::string gdf = dir + "/in.gdf", sym = dir + "/in.sym";
  giow_fuzz::write_file(gdf, data, size);
  giow_fuzz::write_file(sym, data, size);
  read_and_paint(GIO_GRAPHIC_EDITOR, gdf);
  read_and_paint(GIO_SYMBOL_EDITOR, sym);
  return 0;
}
