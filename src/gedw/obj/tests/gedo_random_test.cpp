// Random editing scripts: after every command one Undo gives back the file
// byte for byte as it was before the command and a second one the file as
// it was after it; no zero-length line or mergeable pair of lines is left,
// and the lines of each net share one node id.
#include <cstdio>
#include <random>

#include "gedo_driver.h"

namespace {

using gedo_test::Driver;
using gedo_test::Rec;

// A copy of one line's state, with da and db the dots at ends a and b. It does not follow later
// edits, so the list is taken afresh for each command and each check.
struct Seg {
  gio_record_type type;
  gio_record_id id;
  gio_point a, b;
  int da, db;
  std::int32_t node;
};

class RandomScripts : public Driver {
 protected:
  std::vector<Seg> segments() const {
    std::vector<Seg> out;
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE})
      for (gio_record_id id = gio_rec_first(h_, t); id != 0; id = gio_rec_next(h_, t, id)) {
        Seg s{t, id, {}, {}, 0, 0, 0};
        gio_line_get_points(h_, t, id, &s.a, &s.b);
        gio_line_get_dots(h_, t, id, &s.da, &s.db);
        s.node = gio_line_get_node_id(h_, t, id);
        out.push_back(s);
      }
    return out;
  }
  // Tells whether a point touches a line, ends included. It relies on a being the left or upper
  // end of a horizontal or vertical line. A diagonal is touched only at its two ends.
  static bool on(const Seg& s, gio_point p) {
    if (s.type == GIO_HLINE) return p.y == s.a.y && p.x >= s.a.x && p.x <= s.b.x;
    if (s.type == GIO_VLINE) return p.x == s.a.x && p.y >= s.a.y && p.y <= s.b.y;
    return (p.x == s.a.x && p.y == s.a.y) || (p.x == s.b.x && p.y == s.b.y);
  }
  // What must hold after every command.
  void check_invariants() {
    const std::vector<Seg> segs = segments();
    for (const Seg& s : segs) EXPECT_FALSE(s.a.x == s.b.x && s.a.y == s.b.y) << "a zero-length line";
    for (std::size_t i = 0; i < segs.size(); ++i)
      for (std::size_t j = i + 1; j < segs.size(); ++j) {
        const Seg &p = segs[i], &q = segs[j];
        // Only lines of the same direction can merge or overlap, and diagonals are left out.
        if (p.type != q.type || p.type == GIO_DLINE) continue;
        const bool h = p.type == GIO_HLINE;
        if ((h ? p.a.y != q.a.y : p.a.x != q.a.x)) continue;
        const std::int32_t p1 = h ? p.a.x : p.a.y, p2 = h ? p.b.x : p.b.y, q1 = h ? q.a.x : q.a.y,
                           q2 = h ? q.b.x : q.b.y;
        // Lines with a gap between them are skipped, but those that just touch go on: 8..32 and
        // 40..64 are passed over, 8..40 and 40..64 are not.
        if (p2 < q1 || q2 < p1) continue;
        const bool end_to_end = p2 == q1 || q2 == p1;
        // A dot at the shared end, recorded on either line, is a reason to keep the two apart.
        const bool dotted = (p2 == q1 && (p.db != 0 || q.da != 0)) || (q2 == p1 && (q.db != 0 || p.da != 0));
        EXPECT_FALSE(end_to_end && !dotted) << "a mergeable pair at " << p1 << ".." << p2 << " and " << q1 << ".." << q2;
        // What remains must touch at an end only; 8..40 and 32..64 fail here.
        EXPECT_TRUE(end_to_end) << "overlapping lines " << p1 << ".." << p2 << " and " << q1 << ".." << q2;
      }
    // Nets by geometry: one node id each.
    std::vector<std::size_t> parent(segs.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    // Finds the line that stands for a whole net, shortening the chain of parents on the way.
    auto root = [&](std::size_t i) {
      while (parent[i] != i) i = parent[i] = parent[parent[i]];
      return i;
    };
    // Both orders of a pair are tried because the test is one-sided: at a T junction the end of
    // one line lies on the other, but not the reverse. Lines that cross with no end on each other
    // stay separate nets.
    for (std::size_t i = 0; i < segs.size(); ++i)
      for (std::size_t j = 0; j < segs.size(); ++j)
        if (i != j && (on(segs[j], segs[i].a) || on(segs[j], segs[i].b))) parent[root(i)] = root(j);
    for (std::size_t i = 0; i < segs.size(); ++i) {
      EXPECT_NE(segs[i].node, 0);
      EXPECT_EQ(segs[i].node, segs[root(i)].node) << "two node ids on one net";
    }
  }
};

TEST_F(RandomScripts, UndoRestoresTheFileAndTheLinesStayTidy) {
  constexpr int kScripts = 16;
  constexpr int kSteps = 25;
  int commands = 0;
  for (int script = 0; script < kScripts; ++script) {
    SCOPED_TRACE("script " + std::to_string(script));
    // The seed depends only on the script number, so a failing script can be run again with the
    // same choices.
    std::mt19937 rng(1000 + script);
    // Picks a multiple of 8: grid(-64, 64) draws from -8 to 8 and gives steps of 8 units.
    auto grid = [&](int lo, int hi) { return 8 * std::uniform_int_distribution<int>(lo / 8, hi / 8)(rng); };
    auto point = [&] { return gio_point{grid(64, 480), grid(64, 480)}; };
    open([](g2c_test::Sheet&) {});
    ged_rub_flag = script % 2;  // every other script drags with rubber bands
    for (int k = 0; k < kSteps && !HasFailure(); ++k) {
      const std::vector<Seg> segs = segments();
      const std::string before = file();
      clear_selection();
      int result = 1;
      const int op = std::uniform_int_distribution<int>(0, 6)(rng);
      // An empty drawing has nothing to select, so a line is drawn whatever the draw of op says.
      if (op <= 1 || segs.empty()) {
        const gio_point a = point();
        // About one line in three keeps its x and is vertical; the rest end at any grid point,
        // which may even be the start.
        const gio_point b = rng() % 3 == 0 ? gio_point{a.x, grid(64, 480)} : point();
        result = line(a, {b});
      } else {
        const Seg& s = segs[rng() % segs.size()];
        switch (op) {
          case 2:
          case 3: {
            select({s.type, s.id});
            const gio_point to{s.a.x + grid(-64, 64), s.a.y + grid(-64, 64)};
            result = drag(s.a, {to}, op == 3);
            break;
          }
          case 4:
            select({s.type, s.id});
            result = erase();
            break;
          case 5:
            result = toggle(rng() % 2 == 0 ? s.a : s.b);
            break;
          default:
            select({s.type, s.id});
            result = rotate(1 + static_cast<int>(rng() % 5));
            break;
        }
      }
      // A command that reports failure and leaves no undo record has nothing to take back. One
      // that reports failure but left records is still checked.
      if (result != 0 && gio_rec_first(h_, GIO_UNDO) == 0) continue;
      const std::string after = file();
      // Without a change in the file, the comparisons after the undos could not tell the two
      // states apart.
      if (after == before) continue;
      SCOPED_TRACE("step " + std::to_string(k) + " op " + std::to_string(op));
      ++commands;
      check_invariants();
      undo();
      EXPECT_EQ(file(), before) << "undo";
      // The second undo takes back the first, which also leaves the drawing as the command made it
      // for the next step.
      undo();
      EXPECT_EQ(file(), after) << "redo";
      check_invariants();
    }
    TearDown();
    SetUp();
  }
  // Of 16 times 25, or 400, steps more than 200 must have been checked, so the test cannot pass by
  // skipping most of them.
  EXPECT_GT(commands, kScripts * kSteps / 2);
  std::printf("%d commands checked\n", commands);
}

}  // namespace
