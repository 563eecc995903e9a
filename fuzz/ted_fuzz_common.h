// What the text editor's fuzz targets share: the editor's services started
// once with the settings in the scratch directory, boxes answered (the
// statements bad input calls for are expected; an internal error is a
// finding), and one window's instances made and closed per input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "tedw/tests/ted_script.h"

namespace ted_fuzz {

inline int answer_box(HWND, LPCSTR, LPCSTR, UINT style) {
  if ((style & 0xF0u) == static_cast<unsigned>(MB_ICONHAND)) std::abort();
  return IDOK;
}

inline void start() {
  static const bool started = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    MwSetMessageBoxHook(answer_box);
    static ted_test::Services services;
    return true;
  }();
  (void)started;
}

// Aborts unless the document's store holds together.
inline void check(ted_doc_id doc) {
  if (!ted_test::check_store(doc).empty()) std::abort();
}

}  // namespace ted_fuzz
