// The drawing's position lookup after editing: random moves (with and
// without rubber bands), copies, deletions and their undo leave every band
// list sorted and holding each live record in exactly the bands its border
// spans, and finding by point or by area gives the same records as testing
// every record of the drawing one by one.
#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "gedo_driver.h"
#include "giow/gio_internal.h"

namespace {

using gedo_test::Driver;
using gedo_test::Rec;

using Found = std::set<std::pair<int, int>>;

constexpr int kBandUnits = 64;

int band_index(std::int32_t v) { return v < 0 ? 0 : v / kBandUnits; }

class Lookup : public Driver {
 protected:
  // Every record of the drawing's lists, deleted ones too, with the kid
  // texts of symbols and lines.
  std::vector<Rec> records() const {
    std::vector<Rec> out;
    for (gio_record_type t = GIO_PINSTUB; t <= GIO_SYMBOL; ++t) {
      if (gio_is_kid_text(t)) continue;
      for (gio_record_id id = gio_rec_list_first(h_, t); id != 0; id = gio_rec_next_id(h_, t, id)) {
        out.push_back({t, id});
        std::vector<gio_record_type> kids;
        if (t == GIO_SYMBOL) kids = {GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT};
        if (t == GIO_HLINE || t == GIO_VLINE) kids = {GIO_LINETEXT};
        for (gio_record_type k : kids)
          for (gio_record_id kid = gio_rec_first_kid_rec(h_, t, id, k); kid != 0; kid = gio_rec_next_id(h_, k, kid))
            out.push_back({k, kid});
      }
    }
    return out;
  }

  gio_rect border(gio_record_type t, gio_record_id id) const {
    gio_rect r{};
    gio_obj_get_border(h_, t, id, &r);
    return r;
  }

  // The bands a border spans, as the lookup numbers them.
  static std::set<int> spanned(gio_record_type t, const gio_rect& r) {
    const int lo = band_index(t == GIO_VLINE ? r.x1 : r.y1), hi = band_index(t == GIO_VLINE ? r.x2 : r.y2);
    std::set<int> bands;
    for (int b = lo; b <= hi && static_cast<int>(bands.size()) < GIO_BANDS; ++b) bands.insert(b % GIO_BANDS);
    return bands;
  }

  // Every band list sorted by its key, every entry naming a live record
  // whose border spans the band, and every record entered in all of its
  // bands exactly once.
  void check_bands() {
    const gio_db_inst& d = gio_inst(h_);
    std::map<std::pair<int, int>, std::set<int>> seen;
    for (gio_record_type t = GIO_PINSTUB; t <= GIO_SYMBOL; ++t) {
      const gio_record_type et = t == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP;
      for (int b = 0; b < GIO_BANDS; ++b) {
        std::int32_t last = INT32_MIN;
        int length = 0;
        for (gio_record_id e = d.bands[b * GIO_BAND_COLUMNS + t]; e != 0; e = gio_head_next(gio_head(h_, et, e))) {
          ASSERT_LT(++length, 100000) << "a band list loops";
          const gio_lookup_rec& entry = gio_rec<gio_lookup_rec>(h_, et, e);
          ASSERT_TRUE(gio_rec_is_allocated(h_, et, e));
          ASSERT_EQ(entry.band, b);
          ASSERT_TRUE(gio_rec_is_allocated(h_, t, entry.record)) << "type " << t << " band " << b;
          const gio_rect r = border(t, entry.record);
          const std::int32_t key = t == GIO_VLINE ? r.y1 : r.x1;
          EXPECT_LE(last, key) << "band " << b << " of type " << t << " out of order: record " << entry.record
                               << " at " << r.x1 << "," << r.y1;
          last = key;
          EXPECT_EQ(spanned(t, r).count(b), 1u) << "type " << t << " record " << entry.record << " in band " << b;
          const std::pair<int, int> rec{t, entry.record};
          EXPECT_TRUE(seen[rec].insert(b).second) << "entered twice in band " << b;
        }
      }
    }
    for (const auto& [rec, bands] : seen) EXPECT_EQ(bands, spanned(rec.first, border(rec.first, rec.second)));
    for (const Rec& r : records()) {
      if (gio_obj_get_visible_status(h_, r.type, r.id) == 1) continue;
      EXPECT_EQ(seen.count(std::pair<int, int>{r.type, r.id}), 1u)
          << "live record " << r.id << " of type " << r.type << " not entered";
    }
  }

  // What the lookup found (the find list), emptied again.
  Found take_found() {
    Found out;
    for (gio_record_id r = gio_rec_first(h_, GIO_FIND); r != 0; r = gio_rec_next(h_, GIO_FIND, r)) {
      gio_record_type t = 0;
      gio_record_id id = 0;
      gio_ref_get_obj_rec(h_, GIO_FIND, r, &t, &id);
      EXPECT_TRUE(out.insert({t, id}).second) << "found twice";
    }
    gio_rec_delete_list(h_, GIO_FIND);
    return out;
  }

  // Each record tested by itself.
  template <class Test>
  Found scan(Test&& test) const {
    Found out;
    for (const Rec& r : records())
      if (test(r.type, r.id)) out.insert({r.type, r.id});
    return out;
  }

  void check_queries(std::mt19937& rng) {
    std::vector<gio_point> points;
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE})
      for (gio_record_id id = gio_rec_first(h_, t); id != 0; id = gio_rec_next(h_, t, id)) {
        gio_point a{}, b{};
        gio_line_get_points(h_, t, id, &a, &b);
        points.push_back(a);
        points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
      }
    for (gio_record_id s = gio_rec_first(h_, GIO_SYMBOL); s != 0; s = gio_rec_next(h_, GIO_SYMBOL, s)) {
      const gio_rect r = border(GIO_SYMBOL, s);
      points.push_back({r.x1, r.y1});
      points.push_back({r.x2, (r.y1 + r.y2) / 2});
    }
    auto coordinate = [&] { return std::uniform_int_distribution<int>(0, 560)(rng); };
    for (int k = 0; k < 20; ++k) points.push_back({coordinate(), coordinate()});
    for (const gio_point p : points) {
      const Found expected = scan([&](gio_record_type t, gio_record_id id) {
        int stop = 0;
        return gio_find_point_in_obj(h_, t, id, p, &stop) != 0;
      });
      step([&] { gio_find_records(h_, GIO_ALL_DRAWABLE, p); });
      EXPECT_EQ(take_found(), expected) << "at " << p.x << "," << p.y;
    }
    for (int k = 0; k < 20; ++k) {
      const int x = coordinate(), y = coordinate();
      const gio_rect area{x, y, x + coordinate() / 3, y + coordinate() / 3};
      const bool enclosed = k % 2 == 0;
      const Found expected = scan([&](gio_record_type t, gio_record_id id) {
        int stop = 0;
        return gio_find_obj_in_rect(h_, t, id, area, enclosed, &stop) != 0;
      });
      step([&] { gio_find_records_area(h_, GIO_ALL_DRAWABLE, area, enclosed); });
      EXPECT_EQ(take_found(), expected) << "area " << area.x1 << "," << area.y1 << " " << area.x2 << "," << area.y2;
    }
  }

  // Some symbols and lines of the drawing, at random.
  std::vector<Rec> pick(std::mt19937& rng) const {
    std::vector<Rec> all;
    for (gio_record_type t : {GIO_SYMBOL, GIO_HLINE, GIO_VLINE, GIO_DLINE})
      for (gio_record_id id = gio_rec_first(h_, t); id != 0; id = gio_rec_next(h_, t, id)) all.push_back({t, id});
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(std::min<std::size_t>(all.size(), 1 + rng() % 8));
    return all;
  }
};

// Gates in rows and wires between them, many to a band.
void schematic(g2c_test::Sheet& sheet) {
  const gio_drawing_handle h = sheet.handle();
  int n = 0;
  for (int y = 64; y <= 384; y += 80)
    for (int x = 64; x <= 384; x += 96) {
      const gio_record_id g = sheet.primitive(n % 2 == 0 ? "AND2" : "OR2", {x, y}, {"2", "3"});
      if (n++ % 3 == 0) sheet.properties(g, "LEVEL=1");
    }
  for (int y = 56; y <= 440; y += 24) {
    gio_test::add_line(h, GIO_HLINE, {40, y}, {40 + 8 * (y % 7 + 4), y});
    gio_test::add_line(h, GIO_VLINE, {480 - y / 2, y}, {480 - y / 2, y + 40});
    if (y % 48 == 8) gio_test::add_line(h, GIO_DLINE, {200, y}, {232, y + 32});
  }
}

TEST_F(Lookup, MovesCopiesDeletionsAndUndoKeepItSortedAndComplete) {
  constexpr int kScripts = 4;
  constexpr int kSteps = 14;
  for (int script = 0; script < kScripts && !HasFailure(); ++script) {
    SCOPED_TRACE("script " + std::to_string(script));
    std::mt19937 rng(500 + script);
    open(schematic);
    // Built record by record, the drawing's lookup is made again as reading
    // its file makes it.
    step([&] { gio_find_restart(h_); });
    ged_rub_flag = script % 2;
    check_bands();
    for (int k = 0; k < kSteps && !HasFailure(); ++k) {
      SCOPED_TRACE("step " + std::to_string(k));
      clear_selection();
      const std::vector<Rec> chosen = pick(rng);
      for (const Rec& r : chosen) select(r);
      const int op = static_cast<int>(rng() % 6);
      SCOPED_TRACE("op " + std::to_string(op) + " on " + std::to_string(chosen.size()) + " records, the first of type " +
                   std::to_string(chosen[0].type));
      if (op <= 3) {
        // A drag of several steps, back and forth, as a pointer moves.
        gio_rect from = border(chosen[0].type, chosen[0].id);
        const gio_point start{from.x1, from.y1};
        std::vector<gio_point> path;
        for (int s = 0; s < 4; ++s)
          path.push_back({start.x + 8 * static_cast<int>(rng() % 17) - 64, start.y + 8 * static_cast<int>(rng() % 17) - 64});
        drag(start, path, op == 3);
      } else if (op == 4) {
        erase();
      } else {
        undo();
      }
      check_bands();
      if (k % 3 == 2) check_queries(rng);
    }
    undo();
    check_bands();
    check_queries(rng);
    TearDown();
    SetUp();
  }
}

}  // namespace
