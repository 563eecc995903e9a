// SVF files from the installed program on a virtual X display (Xvfb),
// driven with xdotool as a user drives it: the Compiler window's
// Utilities > Create SVF File... for a POF of the installed Slate part
// SL2114J68 and one of the installed Basalt part BS2062J44, each typed
// into the dialog with a TCK frequency, then OK.  Each file must play on
// the oracle's model of its part (one complete erase, every compare
// passing, no sequence the part would refuse) and on OpenOCD's dummy
// adapter.  Screenshots are kept in <build>/tests/quellis_svf/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "support/svf_oracle.h"
#include "support/svf_parts.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

int differing(const Shot& a, const Shot& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

struct Case {
  const char* part;
  int type;
  const char* tck;      // typed into the dialog
  const char* header;   // the header's frequency line
  const char* pulse;    // the 10 ms programming pulse at that frequency
};
const Case kCases[] = {
    {"SL2114J68", 114, "2.5 MHz", "!TCK frequency: 2500KHz\n", "RUNTEST 25000 TCK ENDSTATE IDLE; !wait 10000 us"},
    {"BS2062J44", 62, "10 MHz", "!TCK frequency: 10MHz\n", "RUNTEST 100000 TCK ENDSTATE IDLE; !wait 10000 us"},
};

class QuellisSvf : public x11_test::DisplayTest {
 protected:
  QuellisSvf() : DisplayTest("quellis_svf") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    qls_test::write_file(tmp_.file("design.tdf"), "SUBDESIGN design ( a : INPUT; ) BEGIN END;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + tmp_.file("design") + "\n");
  }
  int xdotool(const std::string& args) { return x11_test::runXdotool(xvfb_->name(), args, 20); }
  void keys(const std::string& args) {
    ASSERT_EQ(xdotool(args), 0) << args;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  Shot keep(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shot shot = peer_->shot();
    EXPECT_TRUE(x11_test::writePng(x11_test::artifactDir("quellis_svf") + "/" + name, shot, true));
    std::printf("screenshot: %s/%s\n", x11_test::artifactDir("quellis_svf").c_str(), name.c_str());
    return shot;
  }
  // Utilities > Create SVF File...: the POF path and the frequency typed
  // over the proposed ones, then OK.
  void create_svf(const std::string& pof, const Case& c, const Shot& before) {
    keys("key alt+u");
    keys("key s");
    ASSERT_TRUE(eventually([&] { return peer_->find("Create SVF File") != 0; }, 10000)) << "the dialog";
    const std::string tag = std::to_string(c.type);
    EXPECT_GT(differing(before, keep("dialog_" + tag + ".png")), 5000) << "the dialog opened";
    keys("key End");
    keys("key --repeat 160 --delay 5 BackSpace");
    keys("type --delay 15 '" + pof + "'");
    keys("key alt+t");
    keys("key End");
    keys("key --repeat 16 --delay 10 BackSpace");
    keys(std::string("type --delay 20 '") + c.tck + "'");
    keep("typed_" + tag + ".png");
    keys("key Return");
  }

  qls_test::TempDir tmp_;
};

TEST_F(QuellisSvf, TheInstalledSlateAndBasaltPartsGetFilesThatProgramTheirModels) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + tmp_.file("design")) != 0; }, 20000));
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 20000)) << "the loading box";
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000)) << "the loading box went";
  keys("key alt+q");
  keys("key c");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Shot compiler = keep("compiler.png");

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.part);
    const std::string base = tmp_.file(std::string("chip") + std::to_string(c.type));
    const svftest::Pof pof = svftest::random_pof(c.part, c.type, static_cast<unsigned>(c.type));
    ASSERT_TRUE(svftest::write_file(base + ".pof", svftest::pof_bytes(pof)));
    create_svf(base + ".pof", c, compiler);
    const std::string svf = base + ".svf";
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(svf); }, 30000)) << "the file was written";
    ASSERT_TRUE(eventually([&] { return peer_->find("Create SVF File") == 0; }, 10000)) << "the dialog closed";
    compiler = keep("written_" + std::to_string(c.type) + ".png");

    const std::string text = qls_test::read_file(svf);
    EXPECT_NE(text.find(std::string("!Device: ") + c.part + "\n"), std::string::npos);
    EXPECT_NE(text.find("!POF: " + base + ".pof\n"), std::string::npos);
    EXPECT_NE(text.find(c.header), std::string::npos);
    EXPECT_NE(text.find(c.pulse), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), "STATE RESET;\n");

    // The part's model holds other data and the part's silicon ID (the
    // last parameter record's values of its control file).
    const svftest::Block b = svftest::block_of(c.type);
    const std::vector<std::uint16_t> id(b.sid_values.end() - b.sid_words, b.sid_values.end());
    svf_oracle::Model m = svf_oracle::make_model(c.type, id, 7);
    int erases = 0;
    bool erased = false;
    const std::function<void()> check = [&] {
      ++erases;
      erased = true;
      for (auto& [col, rows] : m.cells().columns)
        for (auto w : rows) erased = erased && (w == 0xFFFF || (m.slate && col == 0));
    };
    if (m.slate) m.slate->after_erase = check;
    else m.basalt->after_erase = check;
    if (m.slate) m.slate->set_tck(std::string(c.tck) == "2.5 MHz" ? 2500000 : 10000000);
    const svf_oracle::Result r = svf_oracle::play(text, *m.device);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_TRUE(r.mismatches.empty()) << "statement " << r.mismatches.front().statement << " column "
                                      << r.mismatches.front().column;
    EXPECT_EQ(m.faults(), 0);
    EXPECT_GT(r.compares, 100u) << "blank check and both verifies compare";
    EXPECT_EQ(erases, 1);
    EXPECT_TRUE(erased) << "the bulk erase cleared the whole array";
    EXPECT_EQ(svftest::play_on_openocd(svf), 0);
  }
  keys("key alt+F4");
  keys("key Return");
}

// A run that fails makes no file: no .svf where there was none, and one
// that was there stays byte for byte.
TEST_F(QuellisSvf, AFailedRunLeavesNoFileAndKeepsAnOldOne) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis Manager - " + tmp_.file("design")) != 0; }, 20000));
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 20000)) << "the loading box";
  EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000)) << "the loading box went";
  keys("key alt+q");
  keys("key c");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Shot compiler = keep("fail_compiler.png");

  svftest::Pof unsupported;  // a part the writer has no JTAG programming for
  unsupported.part = "SL2064J68";
  unsupported.fuse_count = 64;
  unsupported.fuses.assign(8, 0x5A);
  std::vector<std::uint8_t> damaged = svftest::pof_bytes(svftest::random_pof("SL2114J68", 114, 3));
  damaged.resize(damaged.size() / 2);
  const struct {
    const char* name;
    std::vector<std::uint8_t> pof;
    bool old_svf;
  } failures[] = {{"unsupported", svftest::pof_bytes(unsupported), false},
                  {"unsupported_old", svftest::pof_bytes(unsupported), true},
                  {"damaged", damaged, false},
                  {"damaged_old", damaged, true}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    const std::string base = tmp_.file(f.name);
    ASSERT_TRUE(svftest::write_file(base + ".pof", f.pof));
    const std::string old_text = "! an earlier file\nSTATE RESET;\n";
    if (f.old_svf) qls_test::write_file(base + ".svf", old_text);
    create_svf(base + ".pof", kCases[0], compiler);
    // The failure's box (from the writer or the dialog) is answered; a
    // dialog left open is cancelled.
    bool boxed = false;
    for (int k = 0; k < 3; ++k) {
      Window box = 0;
      if (!eventually([&] { return (box = peer_->find("Quellis - SVF Writer")) != 0 || (box = peer_->find("Quellis")) != 0; },
                      k == 0 ? 30000 : 1500))
        break;
      boxed = true;
      keep(std::string("fail_") + f.name + ".png");
      keys("key Return");
      ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - SVF Writer") != box && peer_->find("Quellis") != box; }));
    }
    EXPECT_TRUE(boxed) << "the failure was said";
    if (peer_->find("Create SVF File") != 0) keys("key Escape");
    ASSERT_TRUE(eventually([&] { return peer_->find("Create SVF File") == 0; }, 10000));
    if (f.old_svf)
      EXPECT_EQ(qls_test::read_file(base + ".svf"), old_text) << "the earlier file is kept as it was";
    else
      EXPECT_FALSE(std::filesystem::exists(base + ".svf")) << "no file is left";
    compiler = keep(std::string("after_") + f.name + ".png");
  }
  keys("key alt+F4");
  keys("key Return");
}

}  // namespace
