// The waveform editor's window under a stand-in shell (headless).
#include "wedw/tests/wed_window_support.h"

namespace {

using wed_wtest::EditorTest;

constexpr const char* kCounter = R"(end 10000
node clk in 0:0 500:1 1000:0 1500:1 2000:0 2500:1 3000:0 3500:1 4000:0
node ena in 0:1
node q0 out reg 0:X 700:0 1700:1 2700:0 3700:1
node q1 out reg 0:X 700:0 2700:1
node z bur 0:0 2000:Z 3000:1
group q[1..0] hex q1 q0
separator 5000
progress 6000
)";

TEST_F(EditorTest, Smoke) {
  HWND w = open(fixture("counter.scf", kCounter));
  repaint(w);
  RECT r{};
  GetClientRect(w, &r);
  printf("client %ld %ld dsp %ld %ld\n", r.right, r.bottom, dsp(w)->client_rect.right, dsp(w)->client_rect.bottom);
  MwSaveScreenPng("/tmp/wed91_smoke.png");
}

}  // namespace
