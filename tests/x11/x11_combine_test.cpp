// Combine Programming Files in the program on a virtual X display (Xvfb),
// driven with xdotool as a user drives it: the Compiler window's Utilities
// menu opens the dialog; two SOFs, a new configuration and two more SOFs
// are typed into the list, ".hex (Bit-Slice)" is chosen with the keyboard,
// the output named and OK pressed.  The file must equal the one the
// converter writes for the same list.  Screenshots are kept in
// <build>/tests/x11_combine/ and checked by their pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "l2p/l2p.h"
#include "mw/mw_box.h"
#include "support/l2p_sof_writer.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::Peer;
using x11_test::eventually;
using x11_test::Shot;

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// A window's rectangle on the screen.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
Rect screen_rect(const Peer& peer, Window w) {
  XWindowAttributes a{};
  XGetWindowAttributes(peer.d(), w, &a);
  Rect r;
  Window child;
  XTranslateCoordinates(peer.d(), w, peer.root(), 0, 0, &r.x, &r.y, &child);
  r.w = a.width;
  r.h = a.height;
  return r;
}

// Pixels of a rectangle that differ between two screenshots.
int changed(const Shot& a, const Shot& b, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h && y < a.h; ++y)
    for (int x = r.x; x < r.x + r.w && x < a.w; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}
// Dark (text) pixels of a rectangle.
int ink(const Shot& s, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h && y < s.h; ++y)
    for (int x = r.x; x < r.x + r.w && x < s.w; ++x) {
      const std::uint32_t p = s.at(x, y);
      n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 80;
    }
  return n;
}

class CombineDialog : public x11_test::DisplayTest {
 protected:
  CombineDialog() : DisplayTest("x11_combine") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    // The SOFs are of the installed Weave part, whose control file gives
    // their bit count.
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    MwSetMessageBoxHook(quiet_box);
    const std::uint32_t bits = l2ptest_bits("WV1064Q100");
    ASSERT_GT(bits, 0u);
    for (unsigned k = 0; k < 4; ++k) {
      l2ptest::Sof s;
      s.part = "WV1064Q100";
      s.bits = bits;
      s.data.resize((bits + 7) / 8);
      for (std::size_t i = 0; i < s.data.size(); ++i) s.data[i] = static_cast<std::uint8_t>(i * 7 + k * 31);
      const auto bytes = l2ptest::sof_bytes(s);
      sofs_.push_back(tmp_.file("chip" + std::to_string(k) + ".sof"));
      std::ofstream(sofs_.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    qls_test::write_file(tmp_.file("design.tdf"), "SUBDESIGN design ( a : INPUT; ) BEGIN END;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + tmp_.file("design") + "\n");
  }
  void TearDown() override {
    MwSetMessageBoxHook(nullptr);
    DisplayTest::TearDown();
  }
  static std::uint32_t l2ptest_bits(const char* part) {
    char path[1025] = "";
    if (ge_get_exe_path(path, ge_mode_generic_part_name(GE_ALL_PARTS_MODE, part), "pcf") != 0) return 0;
    const auto b = qls_test::read_bytes(path);
    if (b.size() < 8 + 48 + 8) return 0;
    const std::uint8_t* e = b.data() + 8 + 48;  // the size record: n_cols, n_rows (big-endian)
    return (std::uint32_t{e[6]} << 8 | e[7]) << 16 | (std::uint32_t{e[4]} << 8 | e[5]);
  }
  void keys(const std::string& k) {
    ASSERT_EQ(xdotool("key --delay 60 " + k), 0) << k;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  void type(const std::string& text) {
    ASSERT_EQ(xdotool("type --delay 20 '" + text + "'"), 0) << text;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  Shot keep(const char* name) { return DisplayTest::keep(name, 300); }

  qls_test::TempDir tmp_;
  std::vector<std::string> sofs_;
};

TEST_F(CombineDialog, FourSofsInTwoConfigurationsBecomeTheConvertersBitSliceHex) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + tmp_.file("design")) != 0; }, 20000));
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 20000)) << "the loading box";
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000)) << "the loading box went";
  keys("alt+q");
  keys("c");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  keep("combine_compiler.png");
  keys("alt+u");
  keys("c");
  Window dialog = 0;
  const bool opened_dialog = eventually([&] { return (dialog = peer_->find("Combine Programming Files")) != 0; });
  if (!opened_dialog) keep("combine_missing.png");
  ASSERT_TRUE(opened_dialog) << "the dialog opened from the Utilities menu";
  const Rect r = screen_rect(*peer_, dialog);
  ASSERT_GT(r.w, 300);
  const Shot opened = keep("combine_opened.png");
  EXPECT_GT(ink(opened, r), 500) << "the dialog's labels and buttons are drawn";

  // Two SOFs, a new configuration, two SOFs: each typed and added with Enter.
  for (unsigned k = 0; k < 4; ++k) {
    if (k == 2) keys("alt+n");
    type(sofs_[k]);
    keys("Return");
  }
  const Shot listed = keep("combine_listed.png");
  EXPECT_GT(changed(opened, listed, r), 400) << "five entries appeared in the list";

  // ".hex (Bit-Slice)" is the third format; then the output file.
  keys("alt+f");
  keys("Down Down");
  keys("alt+o");
  const std::string out = tmp_.file("slices.hex");
  type(out);
  const Shot ready = keep("combine_ready.png");
  EXPECT_GT(changed(listed, ready, r), 100) << "the format, the address box and the output name changed";
  keys("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Combine Programming Files") == 0; }, 15000))
      << "OK closed the dialog";
  keep("combine_done.png");

  // The converter's own file for the same list.
  std::vector<const char*> names = {sofs_[0].c_str(), sofs_[1].c_str(), L2P_NEW_CONFIGURATION, sofs_[2].c_str(),
                                    sofs_[3].c_str()};
  ge_set_src_path(tmp_.file("design.tdf").c_str());
  const std::string direct = tmp_.file("direct.hex");
  ASSERT_EQ(l2p_convert_sofs(names.data(), static_cast<int>(names.size()), direct.c_str(), L2P_FORMAT_HEX_BITSLICE, 0,
                             0, nullptr, L2P_MODE_DIALOG),
            0);
  ASSERT_TRUE(qls_test::file_exists(out));
  EXPECT_EQ(qls_test::read_bytes(out), qls_test::read_bytes(direct));

  keys("alt+F4");
  keys("Return");
}

}  // namespace
