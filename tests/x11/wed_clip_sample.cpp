// The waveform editor's Copy and Paste between two programs on one display,
// without the editor's window: a hidden frame window owns the clipboard, as
// the program's frame does.
//   wed_clip_sample copy DIR    a document of nodes a and b with waveforms;
//                               rows 1 and 2 over [0, 500) copied with a
//                               picture, as the Copy command does; prints
//                               "copied 1", then serves the clipboard until
//                               it is ended
//   wed_clip_sample paste DIR   a document of nodes p and q; pastes what the
//                               clipboard holds at row 1, time 0; prints
//                               "kind K", "pasted R" and "runs NAME: {len,level}..."
//   ... copy DIR big / paste DIR big   the same over 10^5 units, a and b
//                               changing every unit (a block of megabytes,
//                               more than one request of the display); copy
//                               also prints "block BYTES", paste "runs NAME N"
//                               (the number of runs)
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "support/qls_wed_doc.h"
#include "wedw/wed.h"
#include "wedw/wed_ocmd.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int quiet_box(HWND, LPCSTR text, LPCSTR, UINT) {
  say(std::string("box ") + (text != nullptr ? text : ""));
  return IDOK;
}

struct document {
  wed_db_id db_id = WED_NULL_INST;
  sca_handle h = 0;
};

// A document on DIR/NAME holding the nodes with their waveforms, a row each.
document make_document(const std::string& path, const std::vector<std::pair<const char*, std::vector<int>>>& nodes,
                       sca_time end = 1000) {
  document d;
  d.db_id = qls_test::open_empty_wed_document(path, end, &d.h);
  sca_begin_read(d.h);
  sca_begin_edit(d.h);
  int row = 1;
  for (const auto& [name, runs] : nodes) {
    scf_node_info info{};
    std::strcpy(info.name, name);
    info.iob_type = SCA_INPUT;
    std::uint16_t id = 0;
    sca_create_node(d.h, &info, 0, &id);
    std::vector<scf_transition> wave;
    for (std::size_t i = 0; i + 1 < runs.size(); i += 2)
      wave.push_back(sca_transition(static_cast<sca_time>(runs[i]), static_cast<std::int16_t>(runs[i + 1])));
    if (!wave.empty()) {
      sca_delete_transitions(d.h, id, 0, end);
      sca_insert_transitions(d.h, wave.data(), wave.size(), id, 0);
    }
    wed_b_dsp_insert_row(d.db_id, row++, id, WED_NODE_ITEM);
  }
  sca_end_edit(d.h);
  sca_end_read(d.h);
  return d;
}

void print_runs(const document& d, bool counts) {
  sca_begin_read(d.h);
  for (int row = 1; row <= wed_b_env_get_dsp_rows(d.db_id); ++row) {
    scf_node_info info{};
    const std::uint16_t id = wed_b_dsp_get_id(d.db_id, row);
    sca_get_node_info(d.h, id, &info);
    std::string line = std::string("runs ") + info.name + ":";
    sca_trans_ref ref;
    sca_time start = 0;
    long n = 0;
    if (sca_goto_transition(d.h, id, 0, &ref, &start) == SCA_OK)
      for (; ref; ref = sca_next_transition(ref), ++n)
        if (!counts)
          line += " {" + std::to_string(sca_trans_at(ref).duration()) + "," + std::to_string(sca_trans_at(ref).level) + "}";
    say(counts ? std::string("runs ") + info.name + " " + std::to_string(n) : line);
  }
  sca_end_read(d.h);
}

}  // namespace

int main(int argc, char** argv) {
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const std::string dir = argv[2];
  MwSetMessageBoxHook(quiet_box);
  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = inst;
  wc.lpszClassName = "WedClipSampleFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("WedClipSampleFrame", "Clipboard Sample", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, inst, nullptr);
  ge_mdi_frame_window = frame;
  clp_qls_init(frame, nullptr, inst);
  wed_b_inst_init();
  const bool big = argc > 3 && std::string(argv[3]) == "big";
  const sca_time end = big ? 100000 : 1000;
  if (mode == "copy") {
    std::vector<int> a{100, 1, 900, 0}, b{300, 0, 700, 1};
    if (big) {
      a.clear();
      b.clear();
      for (int i = 0; i < 100000; ++i) a.insert(a.end(), {1, i & 1}), b.insert(b.end(), {1, (i + 1) & 1});
    }
    document d = make_document(dir + "/src.scf", {{"a", a}, {"b", b}}, end);
    const sca_time copied_end = big ? end : 500;
    for (int row = 1; row <= 2; ++row)
      wed_b_sel_add_wave(d.db_id, WED_NODE_ITEM, wed_b_dsp_get_id(d.db_id, row), 0, copied_end);
    d.db_id->sel_id->area = wed_sel_area{TRUE, 1, 0, 2, copied_end};
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 50, 20);
    ReleaseDC(nullptr, screen);
    say("copied " + std::to_string(wed_o_cmd_copy(d.db_id, d.h, picture)));
    if (big && OpenClipboard(frame)) {
      say("block " + std::to_string(GlobalSize(GetClipboardData(clp_cf_qls_scf))));
      CloseClipboard();
    }
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    MwMainwinClose(inst, 1, 0);
    return 0;
  }
  document d = make_document(dir + "/dst.scf", {{"p", {}}, {"q", {}}}, end);
  wed_b_inst_set_anchor_row(d.db_id, 1);
  wed_b_inst_set_anchor_time(d.db_id, 0);
  const int kind = wed_o_cmd_get_clipboard_object(d.db_id, d.h);
  say("kind " + std::to_string(kind));
  int ok = 0;
  if (kind != 0) {
    const sca_handle clp = d.db_id->clp_scf_handle;
    sca_begin_read(clp);
    scf_info info{};
    sca_get_scf_info(clp, &info);
    sca_time view = 0;
    int at_anchor = 0, paste_kind = 0;
    ok = wed_b_pst_paste(d.db_id, d.h, clp, info, &view, &at_anchor, &paste_kind);
    sca_end_read(clp);
  }
  say("pasted " + std::to_string(ok));
  print_runs(d, big);
  MwMainwinClose(inst, 1, 0);
  return 0;
}
