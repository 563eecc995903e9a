// Counts the message boxes shown while it lives: internal errors end in a
// box, so a test can see that one was (or was not) reported.
#pragma once

#include <string>
#include <vector>

#include "mw/mw_box.h"

class BoxRecorder {
 public:
  BoxRecorder() { previous_ = MwSetMessageBoxHook(&BoxRecorder::hook); }
  ~BoxRecorder() { MwSetMessageBoxHook(previous_); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  static std::vector<std::string>& texts() {
    static std::vector<std::string> t;
    return t;
  }

 private:
  MwMessageBoxHook previous_;
  static int hook(HWND, LPCSTR text, LPCSTR, UINT) {
    texts().push_back(text);
    return 1;  // IDOK
  }
};
