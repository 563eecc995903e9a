// The Assign menu's dialogs in the installed program on a virtual X display
// (Xvfb), driven with xdotool as a user drives them, on a compiled copy of
// the example counter: timing requirements for the bus q[3..0] (four rows
// in the list, Cancel reading Close), a clique whose member moves to
// another, a node's synthesis style and every kind of assignment ignored.
// The .acf the program writes when it ends is read back by the assignment
// file reader and by confedit.  Back-Annotate copies the compile's pins and
// places into the assignments.  The Device dialog on an uncompiled copy
// without chips: compact on AUTO, a device typed and OK, then Edit Chips and
// a second chip added, refused and then accepted chip names, and a new
// family that makes the chips AUTO.  Pin/Location/Chip on a Loom copy: an output pin
// added and kept, the chip's device changed to another package with its pin
// converted, and a change to AUTO cancelled at its question.  Screenshots
// are kept in <build>/tests/x11_asg/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "genlib/ge_ddfcache.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pinclass.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

constexpr std::uint32_t kActiveTitle = 0x000080;
constexpr std::uint32_t kWhite = 0xFFFFFF;

bool dark(std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 100; }

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Text lines inside a list: runs of rows with text.  A row is white, or
// navy when selected; its text is whatever pixels differ from that ground
// (the glyphs are smoothed, so not only the darkest).
int text_lines(const Shot& s, const Rect& r) {
  int lines = 0;
  bool in_line = false;
  for (int y = r.y; y < r.y + r.h && y < s.h; ++y) {
    int navy = 0, white = 0, width = 0;
    for (int x = r.x; x < r.x + r.w && x < s.w; ++x, ++width) {
      navy += s.at(x, y) == kActiveTitle;
      white += s.at(x, y) == kWhite;
    }
    const bool text = (navy > width / 2 ? width - navy : width - white) > 0;
    if (text && !in_line) ++lines;
    in_line = text;
  }
  return lines;
}

int ink(const Shot& s, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h && y < s.h; ++y)
    for (int x = r.x; x < r.x + r.w && x < s.w; ++x) n += dark(s.at(x, y));
  return n;
}

// The tallest white rectangle of a dialog: its list box (the edit fields are
// one line high).  Its first row is blank, so its left edge is the list's.
Rect list_of(const Shot& s, const Rect& dialog) {
  Rect best, run;
  for (int y = dialog.y; y < dialog.y + dialog.h && y < s.h; ++y) {
    int left = -1, right = -1, longest = 0;
    for (int x = dialog.x, start = -1; x < dialog.x + dialog.w && x < s.w; ++x) {
      if (s.at(x, y) == kWhite || s.at(x, y) == kActiveTitle) {  // a selected row is the list's too
        if (start < 0) start = x;
        if (x - start + 1 > longest) longest = x - start + 1, left = start, right = x;
      } else {
        start = -1;
      }
    }
    // rows of one list end at the same right edge (text on the left of a
    // row shortens its run from the left)
    if (longest >= dialog.w / 2 && run.h > 0 && std::abs(right - (run.x + run.w - 1)) <= 2) {
      ++run.h;
    } else if (longest >= dialog.w / 2) {
      run = Rect{left, y, right - left + 1, 1};
    } else {
      run = Rect{};
    }
    if (run.h > best.h) best = run;
  }
  return best;
}

class AssignMenu : public x11_test::DisplayTest {
 protected:
  AssignMenu() : DisplayTest("x11_asg") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    for (const char* f : {"counter.tdf", "counter.vec"})
      std::filesystem::copy_file(qls_test::source_dir() + "/examples/counter/" + f, tmp_.file(f));
    qls_test::write_file(tmp_.file("counter.acf"), "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    const qls_test::Outcome compiled = qls_test::run_quellis(tmp_, "-c counter");
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    ASSERT_TRUE(qls_test::file_exists(tmp_.file("counter.ndb"))) << "the compile wrote the names database";
    project_ = tmp_.file("counter");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  void start() {
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    ASSERT_NE(startedFrame(project_), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  void key(const std::string& keys) {
    ASSERT_EQ(xdotool("key --delay 60 " + keys), 0) << keys;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void type(const std::string& text) {
    ASSERT_EQ(xdotool("type --delay 60 '" + text + "'"), 0) << text;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // The dialog of a caption once it shows; its rectangle below the caption.
  Rect dialog(const std::string& caption) {
    Window w = 0;
    EXPECT_TRUE(eventually([&] { return (w = peer_->find(caption)) != 0; }, 10000)) << caption;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (w == 0) return {};
    XWindowAttributes a{};
    XGetWindowAttributes(peer_->d(), w, &a);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(peer_->d(), w, peer_->root(), 0, 0, &x, &y, &child);
    const Shot s = peer_->shot();
    int top = y;
    while (top < y + a.height && top < s.h && s.at(x + a.width / 2, top) != kActiveTitle) ++top;
    while (top < y + a.height && top < s.h && s.at(x + a.width / 2, top) == kActiveTitle) ++top;
    return Rect{x + 3, top + 1, a.width - 6, y + a.height - top - 4};
  }
  void closed(const std::string& caption) {
    EXPECT_TRUE(eventually([&] { return peer_->find(caption) == 0; }, 10000)) << caption << " closed";
  }
  void quit() {
    key("alt+F4");
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
    key("Return");
    EXPECT_EQ(app_->waitExit(20000), 0);
  }
  std::string confedit(const std::string& args) {
    std::string out;
    qls_test::run_command("cd '" + tmp_.path() + "' && '" + qls_test::bin_dir() + "/confedit' " + args + " 2>&1", &out);
    return out;
  }

  qls_test::TempDir tmp_;
  std::string project_;
};

TEST_F(AssignMenu, TimingCliqueStyleAndIgnoreOnTheCompiledCounter) {
  ASSERT_NO_FATAL_FAILURE(start());

  // Timing Requirements: q[3..0], tpd 12, Add.
  key("alt+a t");
  const Rect timing = dialog("Timing Requirements");
  ASSERT_GT(timing.w, 0);
  const Shot opened = keep("timing_opened.png");
  const Rect list = list_of(opened, timing);
  ASSERT_GT(list.h, 40) << "the list box (see timing_opened.png)";
  EXPECT_EQ(text_lines(opened, list), 0) << "no requirements yet";
  const Rect cancel{timing.x + timing.w * 3 / 4, list.y + list.h - 2, timing.w / 4, timing.y + timing.h - list.y - list.h + 2};
  type("q[3..0]");
  key("alt+p");
  type("12");
  key("alt+a");
  const Shot added = keep("timing_added.png");
  EXPECT_EQ(text_lines(added, list), 4) << "q0 > tpd= 12ns ... q3 > tpd= 12ns";
  EXPECT_LT(ink(added, cancel), ink(opened, cancel)) << "Cancel reads Close, a shorter word";
  key("Escape");  // Close: the requirements added stay
  closed("Timing Requirements");

  // Clique: q0 and q1 into C1, then q1 into C2.
  key("alt+a c");
  const Rect clique = dialog("Clique");
  ASSERT_GT(clique.w, 0);
  type("q0, q1");
  key("alt+c");
  type("C1");
  key("alt+a");
  keep("clique_c1.png");
  key("alt+n");
  type("q1");
  key("alt+c");
  type("C2");
  key("alt+a");
  const Shot moved = keep("clique_moved.png");
  EXPECT_EQ(text_lines(moved, list_of(moved, clique)), 2) << "q0 > C1, q1 > C2";
  key("Escape");
  closed("Clique");

  // Logic Options: q0 gets the style FAST.
  key("alt+a o");
  ASSERT_GT(dialog("Logic Options").w, 0);
  type("q0");
  key("alt+y");
  type("FAST");
  key("alt+a");
  keep("logic_options.png");
  key("Escape");
  closed("Logic Options");

  // Ignore Project Assignments: All.
  key("alt+a i");
  ASSERT_GT(dialog("Ignore Project Assignments").w, 0);
  key("alt+a");
  keep("ignore_all.png");
  key("Return");
  closed("Ignore Project Assignments");
  keep("frame_after.png");
  quit();

  // The file the program wrote, read back by the reader...
  const std::string acf = qls_test::read_file(tmp_.file("counter.acf"));
  int tpd = 0;
  for (std::size_t at = 0; (at = acf.find("TPD = 12ns", at)) != std::string::npos; ++at) ++tpd;
  EXPECT_EQ(tpd, 4) << acf;
  hrw_hnode_id node = hrw_stub_create_project(tmp_.file("counter.tdf").c_str());
  hrw_stub_set_project(node);
  ASSERT_EQ(acf_read_file(node, ACF_FILE_ACF), 1);
  EXPECT_EQ(acf_get_corrupt_flag(node), 0);
  for (const char* q : {"|q0", "|q1", "|q2", "|q3"}) {
    char value[32] = "";
    hrw_asg_get_next_timing(nullptr, node, 1, 0, q, 38, nullptr, nullptr, nullptr, 0, nullptr, value, sizeof value);
    EXPECT_STREQ(value, "12ns") << q;
  }
  auto clique_of = [node](const char* q) {
    char name[32] = "";
    hrw_asg_get_next_clique(nullptr, node, 1, 0, q, 0, "", nullptr, nullptr, 0, nullptr, name, sizeof name);
    return std::string(name);
  };
  EXPECT_EQ(clique_of("|q0"), "C1");
  EXPECT_EQ(clique_of("|q1"), "C2");
  char style[32] = "";
  hrw_asg_get_next_logic_option(nullptr, node, 1, 0, 0, "|q0", 15, "", nullptr, nullptr, 0, nullptr, style, sizeof style);
  EXPECT_STREQ(style, "FAST");
  int on = 0;
  acf_assignment_info key_info{};
  key_info.file_types = ACF_FILE_ACF;
  key_info.section_type = 9;
  for (const void* r = acf_get_next_assignment(node, &key_info); r != nullptr; r = acf_get_next_assignment(node, &key_info)) {
    acf_assignment_info a{};
    acf_get_record_info(r, &a);
    on += a.value != nullptr && std::string(a.value) == "ON";
  }
  EXPECT_EQ(on, 8) << "all eight kinds ignored";
  hrw_stub_free_node(node);

  // ... and by confedit, which finds keywords and sections (it finds node
  // names only when they are written in quotes, and the writer writes these
  // bare).
  const std::string timing_section = confedit("-sTIMING_POINT -fcounter.acf");
  int listed = 0;
  for (std::size_t at = 0; (at = timing_section.find("TPD = 12ns;", at)) != std::string::npos; ++at) ++listed;
  EXPECT_EQ(listed, 4) << timing_section;
  EXPECT_NE(confedit("-sCLIQUE:C2 -fcounter.acf").find("|q1 :\tCLIQUE;"), std::string::npos) << acf;
  EXPECT_NE(confedit("-sIGNORED_ASSIGNMENTS -fcounter.acf IGNORE_PIN_ASSIGNMENTS").find("IGNORE_PIN_ASSIGNMENTS = ON;"),
            std::string::npos);
}

TEST_F(AssignMenu, BackAnnotateCopiesTheLastFitIntoTheAssignments) {
  ASSERT_TRUE(qls_test::file_exists(tmp_.file("counter.fit"))) << "the compile wrote the fit";
  ASSERT_NO_FATAL_FAILURE(start());
  key("alt+a k");
  ASSERT_GT(dialog("Back-Annotate Project").w, 0);
  keep("back_annotate.png");
  key("Return");  // pins, cells and devices
  closed("Back-Annotate Project");
  quit();
  const std::string acf = qls_test::read_file(tmp_.file("counter.acf"));
  for (const char* q : {"|q0 :", "|q1 :", "|q2 :", "|q3 :"}) EXPECT_NE(acf.find(q), std::string::npos) << q << "\n" << acf;
  EXPECT_NE(acf.find("PIN = "), std::string::npos) << acf;
  EXPECT_NE(confedit("-sCHIP:counter -fcounter.acf DEVICE").find("DEVICE = RG1032J44;"), std::string::npos) << acf;
}

// The Device dialog on a copy of the counter whose .acf names only the
// family: the design's chip starts on AUTO.
class DeviceDialog : public AssignMenu {
 protected:
  void SetUp() override {
    x11_test::DisplayTest::SetUp();
    if (!ready()) return;
    std::filesystem::copy_file(qls_test::source_dir() + "/examples/counter/counter.tdf", tmp_.file("counter.tdf"));
    qls_test::write_file(tmp_.file("counter.acf"),
                         "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\nEND;\n");
    project_ = tmp_.file("counter");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
};

TEST_F(DeviceDialog, CompactOnAutoThenADeviceAndASecondChip) {
  ASSERT_NO_FATAL_FAILURE(start());
  key("alt+a d");
  const Rect compact = dialog("Device");
  ASSERT_GT(compact.w, 0);
  keep("device_compact.png");
  key("alt+d");
  type("SL2064J68");
  key("Return");
  closed("Device");

  key("alt+a d");
  ASSERT_GT(dialog("Device").w, 0);
  key("alt+c");  // Edit Chips
  const Rect full = dialog("Device");
  EXPECT_GT(full.h, compact.h + 40) << "Edit Chips shows the chips (see device_full.png)";
  keep("device_full.png");
  key("alt+h");
  type("c2");
  key("alt+d");
  type("SL2064J68");
  key("alt+a");
  keep("device_c2_added.png");
  key("Return");
  closed("Device");
  quit();

  const std::string acf = qls_test::read_file(tmp_.file("counter.acf"));
  EXPECT_NE(confedit("-sCHIP:counter -fcounter.acf DEVICE").find("DEVICE = SL2064J68;"), std::string::npos) << acf;
  EXPECT_NE(confedit("-sCHIP:c2 -fcounter.acf DEVICE").find("DEVICE = SL2064J68;"), std::string::npos) << acf;
}

// The position of a family in the Device dialog's family list (the part
// table's family entries in their order).
int family_position(const char* name) {
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  int at = 0;
  for (int id = ge_mode_find_next_part_id(GE_FRONT_END_MODE, 0, GE_FAMILY_ENTRIES, 0); id != 0;
       id = ge_mode_find_next_part_id(GE_FRONT_END_MODE, id, GE_FAMILY_ENTRIES, 0)) {
    if (std::string(table[id].part_name) == "AUTO") continue;
    if (std::string(table[id].part_name) == name) return at;
    ++at;
  }
  return -1;
}

TEST_F(DeviceDialog, ChipNamesRefusedThenRenamedAndANewFamilyMakesTheChipsAuto) {
  const int slate = family_position("SLATE"), loom = family_position("LOOM");
  ASSERT_GE(slate, 0);
  ASSERT_GE(loom, 0);
  ASSERT_NO_FATAL_FAILURE(start());
  key("alt+a d");
  ASSERT_GT(dialog("Device").w, 0);
  key("alt+d");
  type("SL2064J68");
  key("alt+c");  // Edit Chips
  key("alt+h");
  type("c2");
  key("alt+d");
  type("SL2064J68");
  key("alt+a");
  keep("device_two_chips.png");
  // Rename c2: the design's chip name is taken, a blank is no chip name.
  key("alt+r");
  ASSERT_GT(dialog("Rename Chip").w, 0);
  for (const char* refused : {"counter", "a b"}) {
    type(refused);
    key("Return");
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Assignments") != 0; }, 10000)) << refused;
    keep(std::string("rename_refused_") + (refused[0] == 'a' ? "blank" : "taken") + ".png");
    key("Return");
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Assignments") == 0; }, 10000));
    key("End shift+Home BackSpace");
  }
  type("c3");
  key("Return");
  closed("Rename Chip");
  // Loom for c3: the other chip's Slate device is asked about and made AUTO.
  key("alt+f");
  const int steps = loom - slate;
  for (int n = 0; n < (steps < 0 ? -steps : steps); ++n) key(steps < 0 ? "Up" : "Down");
  keep("device_loom.png");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Assignments") != 0; }, 10000)) << "the question about the other family";
  keep("device_family_question.png");
  key("Return");
  closed("Device");
  quit();

  const std::string acf = qls_test::read_file(tmp_.file("counter.acf"));
  EXPECT_NE(confedit("-sCHIP:c3 -fcounter.acf DEVICE").find("DEVICE = AUTO;"), std::string::npos) << acf;
  EXPECT_NE(confedit("-sCHIP:counter -fcounter.acf DEVICE").find("DEVICE = AUTO;"), std::string::npos) << acf;
  EXPECT_EQ(acf.find("CHIP c2"), std::string::npos) << acf;
  EXPECT_NE(acf.find("DEVICE_FAMILY = LOOM;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("AUTO_DEVICE = LM"), std::string::npos) << "the automatic devices are Loom parts\n" << acf;
  EXPECT_EQ(acf.find("AUTO_DEVICE = SL"), std::string::npos) << acf;
}

// Pin/Location/Chip on an uncompiled Loom copy of the counter whose chip
// has the device LM0896J84.
class PinLocationChip : public AssignMenu {
 protected:
  void SetUp() override {
    x11_test::DisplayTest::SetUp();
    if (!ready()) return;
    std::filesystem::copy_file(qls_test::source_dir() + "/examples/counter/counter.tdf", tmp_.file("counter.tdf"));
    qls_test::write_file(tmp_.file("counter.acf"),
                         "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = LOOM;\nEND;\n"
                         "CHIP counter\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n");
    project_ = tmp_.file("counter");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  // An I/O pin of LM0896J84 whose equivalent on LM0896G100 has another
  // name, and that name.
  static std::pair<std::string, std::string> convertible_pin() {
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    const int a = ge_init_ddf("LM0896J84"), b = ge_init_ddf("LM0896G100");
    std::pair<std::string, std::string> found;
    pkg_geometry g{};
    ge_get_pkg_geometry(a, &g);
    for (int i = 0; i < g.num_pins && found.first.empty(); ++i) {
      pin_info p{};
      char other[129] = "";
      if (ge_get_pin_info(a, i, 1, &p) && (p.pin_type == 7 || p.pin_type == 8 || p.pin_type == 9) &&
          ge_equivalent_pin_name(a, b, p.pin_name, other, sizeof other) && std::string(other) != p.pin_name)
        found = {p.pin_name, other};
    }
    ge_flush_ddf(a);
    ge_flush_ddf(b);
    return found;
  }
  // The value of q0's output pin in the written file ("" without one).
  std::string q0_pin() {
    const std::string acf = qls_test::read_file(tmp_.file("counter.acf"));
    const std::string key = "|q0 :\tOUTPUT_PIN = ";
    const std::size_t at = acf.find(key);
    if (at == std::string::npos) return {};
    return acf.substr(at + key.size(), acf.find(';', at) - at - key.size());
  }
};

TEST_F(PinLocationChip, AnOutputPinAddedThenConvertedWithTheDevice) {
  const auto [pin, converted] = convertible_pin();
  ASSERT_FALSE(pin.empty());
  ASSERT_NO_FATAL_FAILURE(start());
  key("alt+a p");
  const Rect plc = dialog("Pin/Location/Chip");
  ASSERT_GT(plc.w, 0);
  const Shot opened = keep("plc_opened.png");
  const Rect list = list_of(opened, plc);
  ASSERT_GT(list.h, 40) << "the list box (see plc_opened.png)";
  EXPECT_EQ(text_lines(opened, list), 0) << "no assignments yet";
  key("alt+n");
  type("q0");
  key("alt+p");  // the Pin radio
  key("Tab");    // its list of pins
  type(pin);
  key("alt+t");
  key("Up Up");  // from Unspecified to Output
  key("alt+a");
  const Shot added = keep("plc_added.png");
  EXPECT_EQ(text_lines(added, list), 1) << "q0 > chip = counter; Output Pin = <pin>";
  key("Return");  // OK
  closed("Pin/Location/Chip");
  keep("frame_after_plc.png");

  // Another package: the pins are converted to their equivalents.
  key("alt+a d");
  ASSERT_GT(dialog("Device").w, 0);
  key("alt+d");
  type("LM0896G100");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Assignments") != 0; }, 10000)) << "the question of converting pins";
  keep("device_convert_question.png");
  key("y");
  closed("Device");

  // AUTO: the question whether the pins stay, cancelled.
  key("alt+a d");
  ASSERT_GT(dialog("Device").w, 0);
  key("alt+d");
  type("AUTO");
  key("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Assignments") != 0; }, 10000)) << "the question about the pins";
  keep("device_auto_question.png");
  key("Escape");
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - Assignments") == 0; }, 10000));
  key("Escape");
  closed("Device");

  // The project's Loom device options, Passive Serial chosen and cancelled.
  key("alt+a g");
  ASSERT_GT(dialog("Global Project Device Options").w, 0);
  keep("loom_global_options.png");
  key("alt+s Down Down Down");
  keep("loom_passive_serial.png");
  key("Escape");
  closed("Global Project Device Options");
  quit();

  const std::string acf = qls_test::read_file(tmp_.file("counter.acf"));
  EXPECT_NE(confedit("-sCHIP:counter -fcounter.acf DEVICE").find("DEVICE = LM0896G100;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("CONFIG_SCHEME = ACTIVE_SERIAL;"), std::string::npos) << "Cancel wrote nothing\n" << acf;
  EXPECT_EQ(q0_pin(), converted) << pin << " converted with the package\n" << acf;
}

}  // namespace
