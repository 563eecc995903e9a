// The text editor's clipboard between programs on one display, without the
// editor's window (a later piece): a hidden frame window owns the
// clipboard, as the program's frame does.
//   ted_clip_sample copy DIR    copies lines 1 to 3 of a document with their
//                               breaks as a text selection; prints "copied 1", then serves
//                               the clipboard until it is ended
//   ted_clip_sample block DIR   copies the column block of screen columns 2
//                               and 3 over lines 1 and 2, the same
//   ted_clip_sample paste DIR   pastes the clipboard's text at the start of
//                               line 2 of a document "first\nlast\n" and
//                               prints "pasted R" and each line as
//                               "line N: TEXT" (CR shown as \r)
#include <cstdio>
#include <string>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"
#include "support/qls_testutil.h"
#include "tedw/tests/ted_script.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int quiet_box(HWND, LPCSTR text, LPCSTR, UINT) {
  say(std::string("box ") + (text != nullptr ? text : ""));
  return IDOK;
}

ted_doc_id document(const std::string& dir, const char* text) {
  const std::string path = dir + "/sample.tdf";
  qls_test::write_file(path, text);
  const ted_test::Window w = ted_test::Window::open();
  ted_b_read_file(w.doc, path.c_str());
  return w.doc;
}

}  // namespace

int main(int argc, char** argv) {
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const std::string dir = argv[2];
  setenv("QUELLIS_INI", dir.c_str(), 1);
  MwSetMessageBoxHook(quiet_box);
  HINSTANCE inst = GetModuleHandleA(nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = inst;
  wc.lpszClassName = "TedClipSampleFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("TedClipSampleFrame", "Clipboard Sample", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, inst, nullptr);
  ge_mdi_frame_window = frame;
  ted_test::Services services;
  clp_qls_init(frame, nullptr, inst);
  if (mode == "copy" || mode == "block") {
    const ted_doc_id doc = document(dir, "SUBDESIGN top\n(\n\ta : INPUT;\n)\n");
    ted_test::Script script(doc);
    script.run(mode == "copy" ? "select 1 1 12 3" : "block 2 1 3 2", nullptr);
    say(std::string("copied ") + std::to_string(ted_o_edit_copy(doc, 8)));
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    MwMainwinClose(inst, 1, 0);
    return 0;
  }
  const ted_doc_id doc = document(dir, "first\nlast\n");
  const ted_point at{1, 2};
  ted_b_set_anchor_point(doc, &at);
  ted_o_edit_paste(doc, 8);
  say("pasted " + std::to_string(ted_b_get_max_lines(doc)));
  for (std::int32_t l = 1; l <= ted_b_get_max_lines(doc); ++l) {
    std::string text;
    for (const char* p = ted_b_get_line(doc, static_cast<std::uint32_t>(l)); *p != '\0'; ++p)
      text += *p == '\r' ? std::string("\\r") : std::string(1, *p);
    say("line " + std::to_string(l) + ": " + text);
  }
  MwMainwinClose(inst, 1, 0);
  return 0;
}
