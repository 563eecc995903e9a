// Search & Replace in an editor window: one pass replacing 500 matching
// texts of a drawing without asking (each selected and replaced, the window
// repainted once at the end, the pass one undoable command), beside one
// Find pass over the same drawing (every text matched, the first match
// selected).  The texts are replaced back and forth so that every
// repetition finds them all.  Beside them, what a pass that asks before
// each replacement must do for each besides the edit (select the text,
// scroll it into view, repaint the window, show the cursor), printed with
// the pass's share of it as a diagnosis.  Target: the replace pass within
// three times the find pass.  Both are timed over ten passes a repetition:
// a find pass right after a replace pass (or the floor) takes about three
// times a find pass after another, and over two passes that one was half
// the figure (its repetitions spread from 0.05 to 0.1 ms).  What the pass
// costs beyond
// the find is mostly the undo copy of each text, entered in the drawing's
// lookup by a walk of its band list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench_verdict.h"
#include "clrw/clr.h"
#include "gedw/main/gedc_find.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_bdb_module.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_edit.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "sedw/sed.h"
#include "support/qls_scratch.h"
#include "tlmw/tlm.h"

namespace {

// Each text a pass replaces keeps a hidden copy for undo in the same table,
// so a pass is kept to what a drawing's 512 KB tables hold.
constexpr int kTexts = 500;
bool replace_failed = false;
bool floor_failed = false;

LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  static HWND client = nullptr;
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr,
                          nullptr, &ccs);
    return 0;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(frame, client, message, wparam, lparam);
}

int answer_ok(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

// An editor window on a drawing of kTexts texts "AB<n>" on an H sheet.
HWND window() {
  static HWND w = [] {
    const std::string dir = qls_scratch::scratch_dir();
    setenv("QUELLIS_INI", dir.c_str(), 1);
    std::FILE* ini = std::fopen((dir + "/quellis.ini").c_str(), "w");
    std::fputs("[system]\n[Search/Replace]\nFTEXT_CONFIRM=OFF\n", ini);
    std::fclose(ini);
    ge_set_exe_path(QLS_BENCH_BIN_DIR "/quellis");
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(answer_ok);
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "GedBenchFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindow("GedBenchFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                              nullptr, nullptr, nullptr);
    HWND client = GetWindow(frame, GW_CHILD);
    ge_mdi_frame_window = frame;
    ge_mdi_client_window = client;
    ge_qls_init(frame, client, MwModuleInstance("ge"));
    clr_qls_init(frame, client, MwModuleInstance("clr"));
    hdb_qls_init(frame, client, MwModuleInstance("hdb"));
    hrwbdb_qls_init(frame, client, MwModuleInstance("hrwbdb"));
    gedutil_qls_init(frame, client, MwModuleInstance("gedutil"));
    gio_qls_init(frame, client, MwModuleInstance("gio"));
    gedmain_qls_init(frame, client, MwModuleInstance("gedmain"));
    geddsp_qls_init(frame, client, MwModuleInstance("geddsp"));
    ged_qls_init(frame, client, MwModuleInstance("ged"));
    tlm_qls_init(frame, client, MwModuleInstance("tlm"));
    const std::string path = dir + "/many.gdf";
    ged_catch_point point;
    const ged_status written = ged_run_caught(point, [&] {
      const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(h, path.c_str());
      gio_db_set_sheet_name(h, 'H');
      // A drawing's text table holds some thousands of free texts (its
      // memory tables stop at 512 KB each).
      for (int i = 0; i < kTexts; ++i) {
        const std::string text = "AB" + std::to_string(i);
        const gio_point at{(i % 100) * 72 + 16, (i / 100) * 72 + 16};
        if (true) {
          const gio_record_id t = gio_text_create(h, GIO_TEXT, at, 1, 0, 2, 1, 1, 0, 0, "", text.c_str());
          gio_rec_connect(h, GIO_TEXT, t, false);
        } else {
          const gio_record_id line = gio_rec_create(h, GIO_HLINE);
          gio_line_set_points(h, GIO_HLINE, line, at, gio_point{at.x + 64, at.y});
          gio_rec_connect(h, GIO_HLINE, line, true);
          const gio_record_id t =
              gio_text_create(h, GIO_LINETEXT, gio_point{at.x + 4, at.y + 2}, 1, 0, 8, 1, 1, GIO_ATTR_NODE_NAME, 0, "", text.c_str());
          gio_rec_set_parent(h, GIO_LINETEXT, t, GIO_HLINE, line);
          gio_rec_connect(h, GIO_LINETEXT, t, false);
        }
      }
      gio_write_drawing(h);
      gio_db_delete_instance(h, false);
    });
    if (written != 0) {
      std::fprintf(stderr, "can't write %s: %s\n", path.c_str(), ged_u_err_last_msg());
      std::abort();
    }
    HWND editor = ged_qls_entry(frame, client, MwModuleInstance("ged"));
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(editor), 0);
    hdb_hid node = hrw_load_hierarchy(nullptr, path.c_str());
    struct {
      std::int32_t reserved;
      std::intptr_t hierarchy_id;
      const char* path;
    } request{0, reinterpret_cast<std::intptr_t>(node), path.c_str()};
    SendMessage(editor, 1033, 0, reinterpret_cast<LPARAM>(&request));
    for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessage(&m);
    int texts = 0;
    for (gio_record_type type : {GIO_TEXT, GIO_LINETEXT})
      for (gio_record_id t = ged_db_id != 0 ? gio_rec_first(ged_db_id, type) : 0; t != 0; t = gio_rec_next(ged_db_id, type, t))
        ++texts;
    std::fprintf(stderr, "drawing of %d texts (drawing %d, window %p)\n", texts, static_cast<int>(ged_db_id), static_cast<void*>(editor));
    if (texts != kTexts) std::abort();
    return editor;
  }();
  return w;
}

void start_point() {
  ged_find_point = gio_point{0, 100000};
}

void BM_ReplacePass(benchmark::State& state) {
  window();
  bool forward = true;
  for (auto _ : state) {
    ged_c_find_set_state(forward ? "AB" : "CD", forward ? "CD" : "AB", GED_FIND_DOWN | GED_FIND_REPLACE, 0xFF, 0);
    start_point();
    ged_catch_point point;
    ged_u_err_set_catch_buf(ged_err_id_current, point);
    if (ged_run_caught(point, [] { ged_c_find_replace_pass(); }) != 0) {
      replace_failed = true;
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
    forward = !forward;
  }
}

void BM_FindPass(benchmark::State& state) {
  window();
  for (auto _ : state) {
    // Whichever form the texts have now: both patterns match every text.
    ged_c_find_set_state("?B*", "", GED_FIND_DOWN, 0xFF, 0);
    start_point();
    ged_catch_point point;
    ged_u_err_set_catch_buf(ged_err_id_current, point);
    if (ged_run_caught(point, [] { ged_c_find_text(1); }) != 0) {
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
  }
}

}  // namespace

// The work a replace pass that asks before each replacement does for each
// besides the edit itself: the found text selected and scrolled into view,
// the window repainted (once the pass's change list holds more than 50
// records every change repaints the whole window) and the text cursor
// shown, for every text in the pass's visit order.  The texts are left as
// they are.
void BM_RepaintFloor(benchmark::State& state) {
  window();
  for (auto _ : state) {
    ged_c_find_set_state("?B", "", GED_FIND_DOWN | GED_FIND_REPLACE, 0xFF, 0);
    start_point();
    ged_catch_point point;
    ged_u_err_set_catch_buf(ged_err_id_current, point);
    const ged_status status = ged_run_caught(point, [] {
      std::vector<std::pair<gio_rect, gio_record_id>> texts;
      for (gio_record_id t = gio_rec_first(ged_db_id, GIO_TEXT); t != 0; t = gio_rec_next(ged_db_id, GIO_TEXT, t)) {
        gio_rect border{};
        gio_obj_get_border(ged_db_id, GIO_TEXT, t, &border);
        texts.emplace_back(border, t);
      }
      std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return a.first.y2 != b.first.y2 ? a.first.y2 > b.first.y2 : a.first.x1 < b.first.x1;
      });
      for (const auto& t : texts) {
        ged_find_point = gio_point{t.first.x1, t.first.y2};
        ged_c_find_select_found_text(GIO_TEXT, t.second);
        ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_ALL);
        ged_d_text_display_cursor(ged_dsp_id_current, 4);
      }
    });
    if (status != 0) {
      floor_failed = true;
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
  }
}

BENCHMARK(BM_ReplacePass)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);
BENCHMARK(BM_FindPass)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);
BENCHMARK(BM_RepaintFloor)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

int main(int argc, char** argv) {
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter([](const bench_verdict::MedianReporter& r) {
    const char *ours = "BM_ReplacePass", *base = "BM_FindPass";
    if (replace_failed || !r.has(ours) || !r.has(base) || r.real(base) <= 0) {
      bench_verdict::print_not_measured("replace pass beside one find pass", "the pass failed", 3.0);
      return;
    }
    std::printf("replace pass %9.1f ms, find pass %9.1f ms: ratio %.2f (target 3.0)\n", r.real(ours), r.real(base),
                r.real(ours) / r.real(base));
    bench_verdict::print_times("replace pass beside one find pass", r.real(ours), r.real(base), r.cpu(ours), r.cpu(base),
                               3.0);
    const char* floor = "BM_RepaintFloor";
    if (floor_failed || !r.has(floor) || r.real(floor) <= 0) {
      std::printf("floor: not measured\n");
      return;
    }
    std::printf("floor: %d selections, scrolls into view and whole-window repaints %.1f ms (CPU %.1f ms) = %.0f x "
                "the find pass (what a pass that asks shows of each replacement before the next); the replace pass, "
                "shown once at its end, at %.2f x that floor (CPU %.2f x)\n",
                kTexts, r.real(floor), r.cpu(floor), r.real(floor) / r.real(base), r.real(ours) / r.real(floor),
                r.cpu(ours) / r.cpu(floor));
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
