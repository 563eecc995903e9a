// A compile that reports 2,000 messages into a Message Processor window
// (headless window layer): the window wraps each new message alone and
// appends its display lines.  Baseline: the same messages with the whole
// list re-wrapped after every addition, as a window without incremental
// wrapping would do.
#include <benchmark/benchmark.h>

#include <string>

#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "msgw/msg_internal.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"

namespace {

constexpr int kMessages = 2000;
HWND client = nullptr;

LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, nullptr, nullptr, &ccs);
    return 0;
  }
  if (message == QLSM_CREATE_APP) return reinterpret_cast<LRESULT>(msg_qls_entry(frame, client, MwModuleInstance("msg")));
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(frame, client, message, wparam, lparam);
}

HWND make_window() {
  MwResetWindows();
  MwRegisterControls();
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.lpszClassName = "BenchFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("BenchFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                            nullptr, nullptr, nullptr);
  ge_mdi_frame_window = frame;
  msg_qls_init(frame, client, MwModuleInstance("msg"));
  // The toolbar manager holds the Message Processor's buttons, as in the
  // shell; without them every enabling of a button is an unknown module.
  tlm_qls_init(frame, client, MwModuleInstance("tlm"));
  mapp_attrib_rec attributes{};
  msg_qls_attributes(&attributes);
  tlm_api_load_tools(static_cast<std::uint16_t>(attributes.module_id), attributes.prefix, attributes.toolbar_buttons,
                     attributes.palette_buttons, attributes.combo_boxes, nullptr);
  return reinterpret_cast<HWND>(SendMessage(frame, QLSM_CREATE_APP, 7, 0));
}

msg_error_msg* message(int i) {
  auto* m = static_cast<msg_error_msg*>(msg_alloc(sizeof(msg_error_msg)));
  m->type = i % 3 == 0 ? MSG_TYPE_ERROR : MSG_TYPE_WARNING;
  std::string text = "Error: \1ETDF 7\2Node 'count_" + std::to_string(i) +
                     "_q' of the counter drives more than one output enable and cannot be fitted into "
                     "the logic array block that the assignment names";
  m->text = msg_insert_text(text.c_str());
  return m;
}

void run(benchmark::State& state, bool rewrap_everything) {
  HWND window = make_window();
  msg_window_state* view = msg_state_of(window);
  msg_error_struct* list = msg_list_of(window);
  for (auto _ : state) {
    SendMessage(window, MSGM_RESET, 0, 0);
    for (int i = 0; i < kMessages; ++i) {
      SendMessage(window, MSGM_ADD, 0, reinterpret_cast<LPARAM>(message(i)));
      if (rewrap_everything) view->line_count = msg_set_up_line_list(window, list, view->text_rect.right);
    }
    benchmark::DoNotOptimize(list->line_count);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  MwResetWindows();
  msg_qls_exit();
  tlm_qls_exit();
}

void BM_AddMessages(benchmark::State& state) { run(state, false); }
void BM_AddMessagesRewrappingAll_Baseline(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_AddMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddMessagesRewrappingAll_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
