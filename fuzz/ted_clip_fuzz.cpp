// Pastes arbitrary bytes from the clipboard into a small document: the first
// byte chooses plain text (even) or block text (odd), the next two the
// anchor's line and column, the rest is the clipboard's data.  Block text
// is read within its size whatever its header claims; the paste is undone
// back to the document as it was and redone to what it made.
#include <cstring>

#include "clpw/clp.h"
#include "mw/mw_clip.h"
#include "ted_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ted_fuzz::start();
  if (size < 3) return 0;
  const std::string in = qls_scratch::scratch_dir() + "/clip.tdf";
  std::FILE* f = std::fopen(in.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fputs("abc\n\tdef ghi\n\nxyz\n", f);
  std::fclose(f);
  ted_test::Window w = ted_test::Window::open();
  ted_b_read_file(w.doc, in.c_str());
  std::int32_t line = 1 + data[1] % 5, col = 1 + data[2] % 12;
  ted_b_check_valid_value(w.doc, 1, &line, &col);
  const ted_point at{col, line};
  ted_b_set_anchor_point(w.doc, &at);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size - 3 > 0 ? size - 3 : 1));
  std::memcpy(GlobalLock(h), data + 3, size - 3);
  GlobalUnlock(h);
  clp_clear_clipboard(0);
  clp_cut_data((data[0] & 1) != 0 ? CLP_QLS_BLKTXT : CLP_TEXT, h);
  const std::string before = ted_test::doc_text(w.doc);
  ted_o_edit_paste(w.doc, 1 + data[0] / 2 % 8);
  ted_fuzz::check(w.doc);
  const std::string after = ted_test::doc_text(w.doc);
  ted_b_undo(w.doc);
  if (ted_test::doc_text(w.doc) != before) std::abort();
  ted_b_undo(w.doc);
  if (ted_test::doc_text(w.doc) != after) std::abort();
  ted_fuzz::check(w.doc);
  w.close();
  return 0;
}
