// The Graphic Editor of the installed program keeps the user's work, driven
// on a virtual display with the mouse and keys as a user drives it: an
// OUTPUT whose wire ends in a short vertical piece at its pin, dragged up
// (the corner of the wire inside the OUTPUT's box), stays connected: the
// piece stretches and its corner stays, and the saved drawing compiles to
// the logic it shows.
// Screenshots are kept in <build>/tests/quellis_keepwork_ged/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/db.h"
#include "g2c_testsupport.h"
#include "giow/tests/gio_orc_support.h"
#include "giow/tests/gio_test_support.h"
#include "support/qls_cnf_eval.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_ged_app.h"
#include "x11/x11_keepwork.h"

namespace fs = std::filesystem;

namespace {

using x11_test::eventually;

// The maximized editor window's client area on the screen and the first
// window's maximize button; the sheet (B) at one pixel a unit, its upper
// left corner at the view's (after Home and Ctrl+Home).
constexpr int kClientLeft = 35, kClientTop = 71;
constexpr int kMaximizeX = 567, kMaximizeY = 84;
constexpr int kSheetHeight = 616;
std::string at(gio_point p) {
  return std::to_string(kClientLeft + p.x) + " " + std::to_string(kClientTop + kSheetHeight - p.y);
}

// A drawing file's records as text.
std::string dump_file(const std::string& path) {
  std::string out;
  const ged_status status =
      gio_test::read_file(GIO_GRAPHIC_EDITOR, path, [&](gio_drawing_handle h) { out = gio_test::dump(h); });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return out;
}

class QuellisKeepWorkGed : public x11_test::KeepWorkTest {
 protected:
  QuellisKeepWorkGed() : KeepWorkTest("quellis_keepwork_ged") {}
  void SetUp() override {
    KeepWorkTest::SetUp();
    if (!ready()) return;
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    dir_ = tmp_.file("top");
    fs::create_directories(dir_);
    ini(file("top"));
  }
  void TearDown() override {
    KeepWorkTest::TearDown();
    gedutil_qls_exit();
  }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  // The drawing opened in a maximized window at one pixel a unit.
  void open_maximized(const std::string& name) {
    open_file(file(name));
    act("mousemove " + std::to_string(kMaximizeX) + " " + std::to_string(kMaximizeY) + " click 1");
    settle(500);
    act("key --delay 80 ctrl+1 Home ctrl+Home");
    settle(500);
  }
  std::string dir_;
};

TEST_F(QuellisKeepWorkGed, OutputsDraggedUpKeepTheirWiresWhoseLastPieceIsVertical) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  // Three pairs: a<n>'s wire runs right at its pin's height, then down a
  // short piece to q<n>'s pin, so that the corner lies inside q<n>'s box;
  // each q<n> is dragged up by its own distance.
  struct Pair {
    int up;
    gio_point a_pin, q_pin;
  };
  std::vector<Pair> pairs{{16, {}, {}}, {24, {}, {}}, {40, {}, {}}};
  const ged_status status = gio_test::write_new_file(GIO_GRAPHIC_EDITOR, file("top.gdf"), [&](gio_drawing_handle h) {
    gio_db_set_sheet_name(h, 'B');
    g2c_test::Sheet s(h);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::int32_t y = 160 + 140 * static_cast<std::int32_t>(i);
      const std::string n = std::to_string(i + 1);
      const gio_record_id a = s.input("a" + n, {40, y + 8});
      const gio_record_id q = s.output("q" + n, {400, y});
      pairs[i].a_pin = s.port(a, "PIN");
      pairs[i].q_pin = s.port(q, "PIN");
      s.line(pairs[i].a_pin, {pairs[i].q_pin.x, pairs[i].a_pin.y});
      s.line({pairs[i].q_pin.x, pairs[i].a_pin.y}, pairs[i].q_pin);
    }
  });
  ASSERT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  ASSERT_EQ(pairs[0].a_pin.y - pairs[0].q_pin.y, 8);
  ASSERT_TRUE(start());
  open_maximized("top.gdf");
  keep("1_open.png");
  for (const Pair& p : pairs) {
    // q taken by its body; a click on empty sheet first leaves nothing else selected.
    const gio_point grip{p.q_pin.x + 32, p.q_pin.y + 16};
    act("mousemove " + at({700, 600}) + " click 1 sleep 0.3 mousemove " + at(grip) +
        " mousedown 1 sleep 0.2 mousemove " + at({grip.x, grip.y + p.up / 2}) + " sleep 0.2 mousemove " +
        at({grip.x, grip.y + p.up}) + " sleep 0.3 mouseup 1");
    settle(400);
  }
  keep("2_dragged.png");
  const auto written = fs::last_write_time(file("top.gdf"));
  act("key ctrl+s");
  ASSERT_TRUE(eventually([&] { return fs::last_write_time(file("top.gdf")) != written; }, 5000)) << "saved";
  settle(300);
  // Each horizontal piece stays; each vertical one runs from its corner up
  // to its q's pin where that is now.
  const std::string lines = dump_file(file("top.gdf"));
  const auto point = [](gio_point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; };
  for (const Pair& p : pairs) {
    const gio_point corner{p.q_pin.x, p.a_pin.y};
    EXPECT_NE(lines.find(point(p.a_pin) + "-" + point(corner)), std::string::npos) << "up " << p.up << "\n" << lines;
    EXPECT_NE(lines.find(point(corner) + "-" + point({p.q_pin.x, p.q_pin.y + p.up})), std::string::npos)
        << "up " << p.up << "\n" << lines;
  }
  EXPECT_EQ(problems(), "");
  EXPECT_EQ(quit(), 0);
  // Compiled, the drawing is the design q<n> = a<n>.
  qls_test::TempDir compile;
  qls_test::write_bytes(compile.file("top.gdf"), qls_test::read_bytes(file("top.gdf")));
  x11_ged::copy_settings(compile);
  const qls_test::Outcome r = qls_test::run_quellis(compile, "-c top");
  ASSERT_EQ(r.status, 0) << r.out;
  qls_test::TempDir ohdl;
  qls_test::write_file(ohdl.file("top.tdf"), "SUBDESIGN top\n(\n  a1, a2, a3 : INPUT;\n  q1, q2, q3 : OUTPUT;\n)\n"
                                             "BEGIN\n  q1 = a1;\n  q2 = a2;\n  q3 = a3;\nEND;\n");
  x11_ged::copy_settings(ohdl);
  ASSERT_EQ(qls_test::run_quellis(ohdl, "-c top").status, 0);
  EXPECT_EQ(qls_cnf::compare(x11_ged::built(compile), x11_ged::built(ohdl)), "");
}

}  // namespace
