// Position lookup: hit tests, bands, rectangle queries and found lists.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "gio_test_support.h"
#include "giow/gio_internal.h"

namespace {

using gio_test::add_arc;
using gio_test::add_circle;
using gio_test::add_line;
using gio_test::add_symbol;
using gio_test::Drawings;

struct hit_case {
  const char* what;
  std::function<gio_record_id(gio_drawing_handle)> make;
  gio_point point;
  bool hit;
};

class HitTests : public Drawings {};

// The same reproducible numbers below a bound on every run.
struct seeded_numbers {
  std::uint32_t seed = 7;
  std::int32_t operator()(int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(below));
  }
};

// Points on, beside and off each kind of object, one fresh drawing each.
TEST_F(HitTests, PointsOnAndOffEachKindOfObject) {
  auto hwire = [](int width) {
    return [width](gio_drawing_handle h) { return add_line(h, GIO_HLINE, {0, 130}, {500, 130}, width); };
  };
  auto diag = [](gio_point a, gio_point b) {
    return [a, b](gio_drawing_handle h) { return add_line(h, GIO_DLINE, a, b); };
  };
  auto quarter = [](gio_drawing_handle h) { return add_arc(h, {0, 0}, 40, 0, 90, {40, 0}, {0, 40}); };
  auto over_zero = [](gio_drawing_handle h) { return add_arc(h, {200, 200}, 100, 300, 120, {250, 113}, {250, 287}); };
  auto ring = [](gio_drawing_handle h) { return add_circle(h, {100, 100}, 20, 1); };
  const hit_case cases[] = {
      {"wire, on it", hwire(0), {10, 130}, true},
      {"wire, one above", hwire(0), {10, 131}, false},
      {"bus, on it", hwire(1), {10, 130}, true},
      {"bus, one above", hwire(1), {10, 131}, true},
      {"wire, its end", hwire(0), {500, 130}, true},
      {"wire, past its end", hwire(0), {501, 130}, false},
      {"diagonal, middle", diag({0, 0}, {100, 100}), {50, 50}, true},
      {"diagonal, end point", diag({0, 0}, {100, 100}), {0, 0}, true},
      {"diagonal, below an end", diag({0, 0}, {100, 100}), {0, 50}, false},
      {"diagonal, far side", diag({0, 0}, {100, 100}), {80, 20}, false},
      {"shallow diagonal, on it", diag({0, 0}, {100, 50}), {50, 25}, true},
      {"shallow diagonal, beside it", diag({0, 0}, {100, 50}), {50, 30}, true},
      {"diagonal falling to the right", diag({0, 100}, {100, 0}), {50, 50}, true},
      {"steep diagonal", diag({0, 0}, {10, 500}), {5, 250}, true},
      {"arc, end point", quarter, {0, 40}, true},
      {"arc, on its radius at 45", quarter, {28, 28}, true},
      {"arc, just past 90", quarter, {0, 39}, false},
      {"arc, centre", quarter, {0, 0}, false},
      {"arc over 360, at 30", over_zero, {287, 250}, true},
      {"arc over 360, at 350", over_zero, {298, 183}, true},
      {"arc over 360, at 180", over_zero, {100, 200}, false},
      {"circle, on it", ring, {120, 100}, true},
      {"circle, centre", ring, {100, 100}, false},
  };
  for (const hit_case& c : cases) {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
    gio_record_id id = 0;
    ASSERT_EQ(run([&] { id = c.make(h); }), 0) << c.what;
    gio_record_type type = 0;
    gio_record_id found = gio_find_record(h, GIO_ALL_DRAWABLE, c.point, &type);
    EXPECT_EQ(found == id && found != 0, c.hit) << c.what;
    gio_db_delete_instance(h, false);
  }
}

// The bands a record's entries lie in.
std::vector<int> bands_of(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  std::vector<int> bands;
  gio_record_type etype = type == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP;
  gio_record_id start = gio_rec<gio_rec_head>(h, type, id).word0 & 0xFFFF;
  gio_record_id e = start;
  do {
    const gio_lookup_rec& entry = gio_rec<gio_lookup_rec>(h, etype, e);
    bands.push_back(entry.band);
    e = entry.next_of_record;
  } while (e != start && e != 0);
  std::sort(bands.begin(), bands.end());
  return bands;
}

TEST_F(HitTests, RecordsLieInTheBandsTheirBordersSpan) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id hw = 0, vw = 0, dw = 0, low = 0, high = 0;
  ASSERT_EQ(run([&] {
              hw = add_line(h, GIO_HLINE, {0, 130}, {500, 130});
              vw = add_line(h, GIO_VLINE, {130, 0}, {130, 500});
              dw = add_line(h, GIO_DLINE, {0, 0}, {500, 500});
              low = add_line(h, GIO_HLINE, {0, -20}, {50, -20});
              high = add_line(h, GIO_HLINE, {0, 8200}, {50, 8200});
            }),
            0);
  EXPECT_EQ(bands_of(h, GIO_HLINE, hw), std::vector<int>{2});
  EXPECT_EQ(bands_of(h, GIO_VLINE, vw), std::vector<int>{2});
  EXPECT_EQ(bands_of(h, GIO_DLINE, dw), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(bands_of(h, GIO_HLINE, low), std::vector<int>{0});
  EXPECT_EQ(bands_of(h, GIO_HLINE, high), std::vector<int>{0});
}

// Objects across a multiple of 8,192 units still show in hit tests.
TEST_F(HitTests, ObjectsAcrossTheBandWrapAreStillFound) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id v = 0, s = 0;
  ASSERT_EQ(run([&] {
              v = add_line(h, GIO_VLINE, {100, 8150}, {100, 8250});
              s = add_symbol(h, "big", {64, 96}, {}, {300, 8150}, 0);
            }),
            0);
  EXPECT_EQ(bands_of(h, GIO_VLINE, v), std::vector<int>{1});
  EXPECT_EQ(gio_find_record(h, GIO_VLINE, {100, 8180}, nullptr), v);
  EXPECT_EQ(gio_find_record(h, GIO_SYMBOL, {320, 8180}, nullptr), s);
  EXPECT_EQ(gio_find_record(h, GIO_SYMBOL, {320, 8200}, nullptr), s);
  EXPECT_EQ(gio_find_records_area(h, GIO_SYMBOL, {290, 8100, 400, 8300}, false), 1);
}

TEST_F(HitTests, FoundListsCollectEachRecordOnce) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = 0;
  ASSERT_EQ(run([&] { s = add_symbol(h, "g", {64, 48}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {100, 100}, 0); }), 0);
  gio_db_set_sym_mode(h, s);
  gio_record_id body_stub = gio_rec_first(h, GIO_PINSTUB);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  gio_record_id stub = 0;
  ASSERT_EQ(run([&] {
              stub = gio_rec_create(h, GIO_PINSTUB);
              gio_pinstub_set_loc(h, stub, {100, 116});
              gio_rec_connect(h, GIO_PINSTUB, stub, true);
            }),
            0);
  EXPECT_NE(stub, body_stub);
  EXPECT_EQ(gio_find_records(h, GIO_ALL_DRAWABLE, {100, 116}), 2);
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(h, GIO_FIND, gio_rec_first(h, GIO_FIND), &type, &id);
  EXPECT_EQ(type, GIO_PINSTUB) << "types are searched in ascending order";
  EXPECT_EQ(gio_find_records(h, GIO_ALL_DRAWABLE, {100, 116}), 0) << "found already";
  gio_rec_delete_list(h, GIO_FIND);
  EXPECT_EQ(gio_find_records(h, GIO_ALL_DRAWABLE, {100, 116}), 2);
  gio_find_begin(h);
  gio_rec_delete_list(h, GIO_FIND);
  EXPECT_EQ(gio_find_records(h, GIO_ALL_DRAWABLE, {100, 116}), 0) << "a find in progress keeps the bits";
  gio_find_end(h);
  gio_rec_delete_list(h, GIO_FIND);
  EXPECT_EQ(gio_find_records(h, GIO_ALL_DRAWABLE, {100, 116}), 2);
  EXPECT_EQ(gio_find_record(h, 13, {100, 116}, nullptr), 0) << "selector 13 finds nothing";
}

TEST_F(HitTests, LaterEntriesOfOneKeyAreTestedFirstAndDeletedOnesNever) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id first = 0, second = 0;
  ASSERT_EQ(run([&] {
              first = add_line(h, GIO_HLINE, {0, 40}, {100, 40});
              second = add_line(h, GIO_HLINE, {0, 40}, {200, 40});
            }),
            0);
  EXPECT_EQ(gio_find_record(h, GIO_HLINE, {50, 40}, nullptr), second);
  gio_obj_set_visible_status(h, GIO_HLINE, second, 1);
  EXPECT_EQ(gio_find_record(h, GIO_HLINE, {50, 40}, nullptr), first);
  EXPECT_EQ(gio_find_record(h, GIO_HLINE, {150, 40}, nullptr), 0);
}

TEST_F(HitTests, RectanglesOverlapOrEnclose) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  ASSERT_EQ(run([&] {
              add_line(h, GIO_HLINE, {0, 100}, {500, 100});
              gio_test::add_text(h, {100, 90}, "abc", 0, 0);
            }),
            0);
  gio_rect crossing{50, 80, 150, 120};
  EXPECT_EQ(gio_find_records_area(h, GIO_HLINE, crossing, true), 1) << "wires are found when they cross";
  EXPECT_EQ(gio_find_records_area(h, GIO_TEXT, crossing, true), 1);
  gio_rec_delete_list(h, GIO_FIND);
  EXPECT_EQ(gio_find_records_area(h, GIO_TEXT, {110, 80, 150, 120}, true), 0) << "a text only whole";
  EXPECT_EQ(gio_find_records_area(h, GIO_TEXT, {110, 80, 150, 120}, false), 1);
  EXPECT_EQ(gio_find_record_area(h, GIO_ALL_DRAWABLE, {0, 0, 10, 10}, false, nullptr), 0);
}

TEST_F(HitTests, MovedObjectsAreFoundAtTheirNewPlace) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id line = 0;
  ASSERT_EQ(run([&] {
              line = add_line(h, GIO_HLINE, {0, 100}, {100, 100});
              gio_test::add_line_text(h, GIO_HLINE, line, "net");
            }),
            0);
  gio_rect old{};
  gio_obj_get_border(h, GIO_HLINE, line, &old);
  gio_obj_move_object(h, GIO_HLINE, line, {0, 900});
  ASSERT_EQ(run([&] { gio_find_update_rec(h, GIO_HLINE, line, &old); }), 0);
  EXPECT_EQ(gio_find_record(h, GIO_HLINE, {50, 100}, nullptr), 0);
  EXPECT_EQ(gio_find_record(h, GIO_HLINE, {50, 1000}, nullptr), line);
  EXPECT_NE(gio_find_record(h, GIO_LINETEXT, {6, 1004}, nullptr), 0) << "its text moved with it";
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  EXPECT_EQ(gio_find_record(h, GIO_HLINE, {50, 1000}, nullptr), line);
}

// Every band list of every type, as the records its entries stand for.
std::vector<std::vector<gio_record_id>> band_lists(gio_drawing_handle h) {
  std::vector<std::vector<gio_record_id>> lists;
  for (int band = 0; band < GIO_BANDS; ++band)
    for (gio_record_type type = 0; type < GIO_BAND_COLUMNS; ++type) {
      gio_record_type etype = type == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP;
      std::vector<gio_record_id>& list = lists.emplace_back();
      for (gio_record_id e = gio_inst(h).bands[band * GIO_BAND_COLUMNS + type]; e != 0;
           e = gio_head_next(gio_head(h, etype, e)))
        list.push_back(gio_rec<gio_lookup_rec>(h, etype, e).record);
    }
  return lists;
}

// A rebuild of the whole lookup links each band list at once: it must
// leave every list as entering the records one at a time does, equal keys
// included (the record entered last first), across bands and the wrap.
TEST_F(HitTests, ARebuiltLookupHoldsTheBandListsOfEnteringOneByOne) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  seeded_numbers next;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 400; ++k) {
                // Few distinct starts, so that many entries share a key.
                std::int32_t x = 16 * next(12), y = 8 * next(40) + (k % 50 == 0 ? 8150 : 0);
                switch (k % 4) {
                  case 0: add_line(h, GIO_HLINE, {x, y}, {x + 8 + next(300), y}, k % 3 == 0 ? 1 : 0); break;
                  case 1: add_line(h, GIO_VLINE, {x, y}, {x, y + 8 + next(300)}); break;
                  case 2: add_line(h, GIO_DLINE, {x, y}, {x + 40, y + 8 + next(200)}); break;
                  default: add_circle(h, {x + 30, y + 30}, 4 + next(40), 1); break;
                }
                if (k % 10 == 0) gio_test::add_text(h, {x, y}, "t", 0, 0);
              }
            }),
            0);
  gio_find_cleanup(h);
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    if (!gio_is_kid_text(type)) gio_find_enter_list(h, type);
  const std::vector<std::vector<gio_record_id>> one_by_one = band_lists(h);
  std::size_t entries = 0;
  for (const auto& list : one_by_one) entries += list.size();
  ASSERT_GT(entries, 400u);
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  EXPECT_EQ(band_lists(h), one_by_one);
}

// A copy entered from its original's entries (as an edit that keeps the old
// record for undo enters the new one beside it) lands where a walk from the
// band heads puts it: two drawings built alike, copies of the same records
// entered one way in each, end with the same band lists.  Many records share
// a key and some span two bands, so the walk from the original has equal
// keys to pass on its way back.
TEST_F(HitTests, ACopyEnteredBesideItsOriginalSortsAsOneEnteredFromTheHeads) {
  auto build = [&](bool near) {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
    seeded_numbers next;
    std::vector<std::pair<gio_record_type, gio_record_id>> records;
    EXPECT_EQ(run([&] {
                for (int k = 0; k < 300; ++k) {
                  const std::int32_t x = 16 * next(5), y = 8 * next(30);
                  switch (k % 3) {
                    case 0:
                      records.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x, y}, {x + 8 + next(200), y}));
                      break;
                    case 1:
                      records.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {x, y}, {x, y + 8 + next(90)}));
                      break;
                    default:
                      records.emplace_back(GIO_TEXT, gio_test::add_text(h, {x, y}, "AB", 0, 0));
                      break;
                  }
                }
                for (int k = 0; k < 150; ++k) {
                  const auto [type, id] =
                      records[static_cast<std::size_t>(next(static_cast<int>(records.size())))];
                  const gio_record_id copy = gio_rec_duplicate(h, type, id);
                  gio_rec_connect_after(h, type, copy, id);
                  if (near) {
                    gio_rec_add_lookup_near(h, type, copy, id);
                  } else {
                    gio_rec_add_lookup(h, type, copy);
                  }
                }
              }),
              0);
    return band_lists(h);
  };
  const std::vector<std::vector<gio_record_id>> from_heads = build(false);
  std::size_t entries = 0;
  for (const auto& list : from_heads) entries += list.size();
  ASSERT_GT(entries, 450u);
  EXPECT_EQ(build(true), from_heads);
}

// Moving records back and forth, left and right, within their bands and
// across them, among many of one key: every band list must stay as taking
// the record out and putting it in front of the first entry whose key is
// not below its new one leaves it (an independent list model), whichever
// way the walk reaching that place goes.
TEST_F(HitTests, MovedRecordsGoInFrontOfTheFirstEntryOfTheirKeyOrAbove) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  seeded_numbers next;
  std::vector<std::pair<gio_record_type, gio_record_id>> records;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 240; ++k) {
                // Six starts a coordinate, so that many entries share a key.
                const std::int32_t x = 400 + 16 * next(6), y = 400 + 16 * next(6);
                switch (k % 3) {
                  case 0: records.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x, y}, {x + 8 + 8 * next(20), y}, k % 2)); break;
                  case 1: records.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {x, y}, {x, y + 8 + 8 * next(20)})); break;
                  default: records.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {x, y}, {x + 16, y + 8 + 8 * next(30)})); break;
                }
              }
            }),
            0);
  std::vector<std::vector<gio_record_id>> model = band_lists(h);
  auto key = [&](gio_record_type type, gio_record_id id) {
    const gio_rect b = gio_line_border(h, type, id);
    return type == GIO_VLINE ? b.y1 : b.x1;
  };
  // Steps small and large both ways, so that a record passes others of its
  // old and new keys, stays in its bands or changes them.
  const std::int32_t steps[] = {8, -8, 16, -16, -24, 24, 96, -96, 200, -200, 0};
  for (int move = 0; move < 600; ++move) {
    const auto [type, id] = records[static_cast<std::size_t>(next(static_cast<int>(records.size())))];
    const gio_point step{steps[next(11)], steps[next(11)]};
    const gio_rect old = gio_line_border(h, type, id);
    gio_obj_move_object(h, type, id, step);
    ASSERT_EQ(run([&] { gio_find_update_rec(h, type, id, &old); }), 0);
    const gio_rect now = gio_line_border(h, type, id);
    auto band_of = [](std::int32_t v) { return v < 0 ? 0 : v / 64; };
    const bool vertical = type == GIO_VLINE;
    const std::int32_t lo = vertical ? now.x1 : now.y1, hi = vertical ? now.x2 : now.y2;
    const std::int32_t k = key(type, id);
    // A record keeping its key and bands keeps its entries where they are.
    if (band_of(lo) == band_of(vertical ? old.x1 : old.y1) && band_of(hi) == band_of(vertical ? old.x2 : old.y2) &&
        k == (vertical ? old.y1 : old.x1))
      continue;
    for (int band = 0; band < GIO_BANDS; ++band) {
      std::vector<gio_record_id>& list = model[static_cast<std::size_t>(band * GIO_BAND_COLUMNS + type)];
      list.erase(std::remove(list.begin(), list.end(), id), list.end());
    }
    for (std::int32_t b = band_of(lo); b <= band_of(hi); ++b) {
      std::vector<gio_record_id>& list = model[static_cast<std::size_t>((b % GIO_BANDS) * GIO_BAND_COLUMNS + type)];
      auto at = std::find_if(list.begin(), list.end(), [&](gio_record_id r) { return key(type, r) >= k; });
      list.insert(at, id);
    }
    ASSERT_EQ(band_lists(h), model) << "move " << move << " of record " << id << " by " << step.x << "," << step.y;
  }
  // And the records are found where they now are.
  for (const auto& [type, id] : records) {
    const gio_line_base& l = gio_line_of(h, type, id);
    EXPECT_NE(gio_find_record(h, type, l.p1, nullptr), 0);
  }
}

// Everything a lookup build leaves: both entry pools byte for byte (free
// entries and their links included), their list heads, the band heads,
// every record's entry field and the entries' predecessor hints.
struct lookup_state {
  std::vector<unsigned char> pools[2];
  std::vector<gio_record_id> heads, bands, record_entries, hints[2];
  bool operator==(const lookup_state&) const = default;
};

lookup_state lookup_state_of(gio_drawing_handle h) {
  lookup_state s;
  const gio_db_inst& d = gio_inst(h);
  for (int k = 0; k < 2; ++k) {
    const gio_record_type etype = k == 0 ? GIO_LOOKUP : GIO_VLOOKUP;
    const gio_list_head& list = d.heads[etype];
    s.heads.insert(s.heads.end(), {list.first, list.last, list.free_head, static_cast<gio_record_id>(list.capacity)});
    const unsigned char* bytes = d.storage[etype];
    if (bytes != nullptr) s.pools[k].assign(bytes, bytes + static_cast<std::size_t>(list.capacity) * gio_rec_size[etype]);
    const std::size_t slot = static_cast<std::size_t>(h) * GIO_RECORD_TYPES + static_cast<std::size_t>(etype);
    if (slot < gio_previous_hints.size()) s.hints[k] = gio_previous_hints[slot];
  }
  s.bands.assign(d.bands, d.bands + GIO_BANDS * GIO_BAND_COLUMNS);
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    for (std::int32_t id = 1; id < d.heads[type].capacity; ++id)
      s.record_entries.push_back(gio_head_lookup(gio_head(h, type, static_cast<gio_record_id>(id))));
  return s;
}

// Empties the lookup and the entries' hints, so that a build starts bare.
void clear_lookup(gio_drawing_handle h) {
  gio_find_cleanup(h);
  for (gio_record_type etype : {GIO_LOOKUP, GIO_VLOOKUP}) {
    const std::size_t slot = static_cast<std::size_t>(h) * GIO_RECORD_TYPES + static_cast<std::size_t>(etype);
    if (slot < gio_previous_hints.size()) gio_previous_hints[slot].clear();
  }
}

// The rebuild after a read appends most entries at their band's tail; over
// a drawing of every drawable kind in no order of position (instances with
// port texts, wires with node names, buses, diagonals, arcs, circles,
// texts, some deleted, some across the band wrap) it must leave exactly
// what entering the lists record by record leaves.
TEST_F(HitTests, ARebuiltLookupIsTheOneEnteringRecordByRecordLeaves) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  seeded_numbers next;
  std::vector<std::pair<gio_record_type, gio_record_id>> made;
  ASSERT_EQ(run([&] {
              const gio_record_id gate = gio_test::add_symbol(
                  h, "gate", {48, 32}, {{"a", GIO_ATTR_INPUT, {0, 8}}, {"y", GIO_ATTR_OUTPUT, {48, 16}}}, {400, 400}, 0);
              made.emplace_back(GIO_SYMBOL, gate);
              for (int k = 0; k < 900; ++k) {
                const std::int32_t x = 8 * next(400), y = 8 * next(300) + (k % 60 == 0 ? 8160 : 0);
                switch (k % 7) {
                  case 0:
                  case 1: {
                    const gio_record_id line = add_line(h, GIO_HLINE, {x, y}, {x + 8 + 8 * next(40), y}, k % 5 == 0);
                    if (k % 3 == 0) gio_test::add_line_text(h, GIO_HLINE, line, "n");
                    made.emplace_back(GIO_HLINE, line);
                    break;
                  }
                  case 2: made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {x, y}, {x, y + 8 + 8 * next(40)}, k % 4 == 0)); break;
                  case 3: made.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {x, y}, {x + 16, y + 8 + next(90)})); break;
                  case 4: made.emplace_back(GIO_ARC, add_arc(h, {x, y}, 24, 0, 90, {x + 24, y}, {x, y + 24})); break;
                  case 5: made.emplace_back(GIO_CIRCLE, add_circle(h, {x, y}, 4 + next(30))); break;
                  default:
                    if (k % 2 == 0) {
                      made.emplace_back(GIO_SYMBOL, gio_test::add_instance(h, gate, {x, y}, next(8)));
                    } else {
                      made.emplace_back(GIO_TEXT, gio_test::add_text(h, {x, y}, "label"));
                    }
                    break;
                }
              }
            }),
            0);
  for (std::size_t k = 0; k < made.size(); k += 11) gio_obj_set_visible_status(h, made[k].first, made[k].second, 1);
  clear_lookup(h);
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    if (!gio_is_kid_text(type)) gio_find_enter_list(h, type);
  const lookup_state one_by_one = lookup_state_of(h);
  // The drawing must give kid texts entries and entries out of key order.
  int kid_entries = 0;
  for (gio_record_type kid : {GIO_SYMTEXT, GIO_LINETEXT})
    for (std::int32_t id = 1; id < gio_inst(h).heads[kid].capacity; ++id)
      kid_entries += gio_head_lookup(gio_head(h, kid, static_cast<gio_record_id>(id))) != 0 ? 1 : 0;
  EXPECT_GT(kid_entries, 100);
  ASSERT_GT(one_by_one.pools[0].size(), 1000 * sizeof(gio_lookup_rec));
  ASSERT_GT(one_by_one.pools[1].size(), 100 * sizeof(gio_lookup_rec));
  clear_lookup(h);
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  const lookup_state rebuilt = lookup_state_of(h);
  EXPECT_EQ(rebuilt.heads, one_by_one.heads);
  EXPECT_EQ(rebuilt.bands, one_by_one.bands);
  EXPECT_EQ(rebuilt.record_entries, one_by_one.record_entries);
  EXPECT_EQ(rebuilt.hints[0], one_by_one.hints[0]);
  EXPECT_EQ(rebuilt.hints[1], one_by_one.hints[1]);
  EXPECT_TRUE(rebuilt.pools[0] == one_by_one.pools[0] && rebuilt.pools[1] == one_by_one.pools[1])
      << "the entry pools differ";
}

// Most drawings read back come in key order within each band (rows of
// wires, of instances), and the rebuild then appends nearly every entry at
// its band's tail in one step.  Drawings of that kind, each with what
// breaks the order somewhere (equal keys, a line across a band's edge or
// the band wrap, a bus widened over an edge, lines left of 0, deleted
// lines, node names, instances on two bands, a row going back), must leave
// exactly what entering the lists record by record leaves.
TEST_F(HitTests, ARebuildOfRowsInKeyOrderIsTheOneEnteringRecordByRecordLeaves) {
  struct row_case {
    const char* what;
    std::function<void(gio_drawing_handle, std::vector<std::pair<gio_record_type, gio_record_id>>&)> make;
  };
  using made_list = std::vector<std::pair<gio_record_type, gio_record_id>>;
  // Rows of horizontal and vertical wires, x (vertical: y) rising along
  // each row; `y0` the first row, `pitch` the distance between rows.
  auto wires = [](std::int32_t y0, std::int32_t pitch, int rows, int per_row, std::int32_t step, std::int32_t x0 = 16) {
    return [=](gio_drawing_handle h, made_list& made) {
      for (int r = 0; r < rows; ++r)
        for (int k = 0; k < per_row; ++k) {
          const std::int32_t x = x0 + k * step, y = y0 + r * pitch;
          made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x, y}, {x + step / 2, y}, (r + k) % 9 == 0));
          made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {y, x}, {y, x + step / 2}, (r + k) % 11 == 0));
        }
    };
  };
  const row_case cases[] = {
      {"rows a band apart", wires(20, 70, 12, 30, 40)},
      {"rows on band edges, buses widened over them", wires(63, 64, 10, 25, 48)},
      {"two rows a band, equal keys", wires(8, 24, 12, 20, 32)},
      {"rows left of 0 and up to the wrap", wires(-200, 700, 13, 12, 60)},
      {"a row below the wrap, then rows left of 0 further on",
       [&](gio_drawing_handle h, made_list& made) {
         wires(8010, 64, 3, 30, 40)(h, made);
         wires(-230, 64, 5, 40, 40, 1300)(h, made);
       }},
      {"rows with node names and deleted wires",
       [&](gio_drawing_handle h, made_list& made) {
         wires(40, 96, 8, 30, 36)(h, made);
         for (std::size_t k = 0; k < made.size(); k += 3)
           if (made[k].first == GIO_HLINE) gio_test::add_line_text(h, GIO_HLINE, made[k].second, "n");
         for (std::size_t k = 5; k < made.size(); k += 17) gio_obj_set_visible_status(h, made[k].first, made[k].second, 1);
       }},
      {"a row going back, lines across bands",
       [&](gio_drawing_handle h, made_list& made) {
         wires(30, 80, 6, 30, 40)(h, made);
         for (int k = 0; k < 40; ++k) {
           const std::int32_t x = 1200 - 24 * k, y = 100 + 5 * k;
           made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x, y}, {x + 20, y}));
           made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {x, y}, {x, y + 150}));
           made.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {x, y}, {x + 30, y + 70 + k}));
         }
       }},
      {"texts and wires made from the right, three at each key",
       [&](gio_drawing_handle h, made_list& made) {
         wires(20, 70, 4, 20, 40)(h, made);
         for (int k = 0; k < 90; ++k) {
           const std::int32_t x = 1600 - 16 * (k / 3), y = 24 + 8 * (k % 2);
           made.emplace_back(GIO_TEXT, gio_test::add_text(h, {x, y}, "t"));
           made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x, y + 4}, {x + 12, y + 4}));
           made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {y, x}, {y, x + 12}));
         }
       }},
      {"rows of instances, turned ones on two bands",
       [&](gio_drawing_handle h, made_list& made) {
         const gio_record_id gate =
             gio_test::add_symbol(h, "gate", {48, 32}, {{"a", GIO_ATTR_INPUT, {0, 8}}}, {16, 16}, 0);
         // An instance goes in front of the list: made from the last, they
         // stand in it in row order.
         for (int n = 239; n >= 0; --n)
           made.emplace_back(GIO_SYMBOL, gio_test::add_instance(h, gate, {32 + (n % 40) * 96, 32 + (n / 40) * 112}, n % 8));
         wires(20, 112, 6, 20, 64)(h, made);
       }},
  };
  for (const row_case& c : cases) {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
    made_list made;
    ASSERT_EQ(run([&] { c.make(h, made); }), 0) << c.what;
    clear_lookup(h);
    for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
      if (!gio_is_kid_text(type)) gio_find_enter_list(h, type);
    const lookup_state one_by_one = lookup_state_of(h);
    ASSERT_GT(one_by_one.pools[0].size(), 200 * sizeof(gio_lookup_rec)) << c.what;
    ASSERT_GT(one_by_one.pools[1].size(), 100 * sizeof(gio_lookup_rec)) << c.what;
    clear_lookup(h);
    ASSERT_EQ(run([&] { gio_find_restart(h); }), 0) << c.what;
    const lookup_state rebuilt = lookup_state_of(h);
    EXPECT_EQ(rebuilt.heads, one_by_one.heads) << c.what;
    EXPECT_EQ(rebuilt.bands, one_by_one.bands) << c.what;
    EXPECT_EQ(rebuilt.record_entries, one_by_one.record_entries) << c.what;
    EXPECT_EQ(rebuilt.hints[0], one_by_one.hints[0]) << c.what;
    EXPECT_EQ(rebuilt.hints[1], one_by_one.hints[1]) << c.what;
    EXPECT_TRUE(rebuilt.pools[0] == one_by_one.pools[0] && rebuilt.pools[1] == one_by_one.pools[1])
        << c.what << ": the entry pools differ";
    gio_db_delete_instance(h, false);
  }
}

// A rebuild over a lookup that holds entries empties it first; over one
// emptied before, or a fresh drawing's, it builds the same; and a second
// rebuild in a row changes nothing.
TEST_F(HitTests, ARebuildGivesTheSameLookupWhateverItFinds) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  std::vector<gio_record_id> wires;
  ASSERT_EQ(run([&] {
              const gio_record_id gate = gio_test::add_symbol(h, "g", {48, 32}, {{"a", GIO_ATTR_INPUT, {0, 8}}}, {64, 64}, 0);
              for (int k = 0; k < 40; ++k) {
                const gio_record_id line = add_line(h, GIO_HLINE, {16 * k, 40 + 24 * k}, {16 * k + 40, 40 + 24 * k});
                wires.push_back(line);
                if (k % 4 == 0) gio_test::add_line_text(h, GIO_HLINE, line, "n");
                add_line(h, GIO_VLINE, {8 + 16 * k, 8200 - 8 * k}, {8 + 16 * k, 8260});
                if (k % 5 == 0) gio_test::add_instance(h, gate, {24 * k, 16 * k}, k % 8);
              }
            }),
            0);
  ASSERT_NE(gio_inst(h).storage[GIO_LOOKUP], nullptr);
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  const lookup_state over_entries = lookup_state_of(h);
  ASSERT_FALSE(over_entries.pools[0].empty());
  for (int k = 0; k < 40; k += 13) EXPECT_EQ(gio_find_record(h, GIO_HLINE, {16 * k + 20, 40 + 24 * k}, nullptr), wires[k]);
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  EXPECT_EQ(lookup_state_of(h), over_entries);
  clear_lookup(h);
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  const lookup_state over_nothing = lookup_state_of(h);
  EXPECT_EQ(over_nothing.record_entries, over_entries.record_entries);
  EXPECT_EQ(over_nothing.bands, over_entries.bands);
  EXPECT_TRUE(over_nothing.pools[0] == over_entries.pools[0] && over_nothing.pools[1] == over_entries.pools[1])
      << "the entry pools differ";
  int entered = 0;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_SYMBOL})
    for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) {
      entered += gio_head_lookup(gio_head(h, type, id)) != 0 ? 1 : 0;
      if (type != GIO_HLINE) continue;
      for (gio_record_id t = gio_rec_first_kid(h, type, id, GIO_LINETEXT); t != 0; t = gio_rec_next(h, GIO_LINETEXT, t))
        entered += gio_head_lookup(gio_head(h, GIO_LINETEXT, t)) != 0 ? 1 : 0;
    }
  EXPECT_EQ(entered, 40 + 40 + 1 + 8 + 10);  // wires, the gate, its instances, the node names
}

// Records spanning many bands take far more entries than the rebuild
// reserves (one a record): the entry pools grow, and move, while the lookup
// is built, and what it leaves must still be what entering the lists record
// by record leaves.
TEST_F(HitTests, ARebuildWhoseEntryPoolsGrowLeavesTheSameLookup) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 30; ++k) {
                add_line(h, GIO_DLINE, {8 * k, 16 * k}, {8 * k + 40, 16 * k + 64 * 40});
                add_line(h, GIO_HLINE, {8 * k, 40 + 64 * k}, {8 * k + 48, 40 + 64 * k});
                add_line(h, GIO_VLINE, {16 + 64 * k, 8 * k}, {16 + 64 * k, 8 * k + 64 * 30});
              }
            }),
            0);
  clear_lookup(h);
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
    if (!gio_is_kid_text(type)) gio_find_enter_list(h, type);
  const lookup_state one_by_one = lookup_state_of(h);
  // The diagonals alone hold several times the entries the reserve gives.
  ASSERT_GT(one_by_one.pools[0].size(), 1000 * sizeof(gio_lookup_rec));
  ASSERT_FALSE(one_by_one.pools[1].empty());
  clear_lookup(h);
  ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
  EXPECT_EQ(lookup_state_of(h), one_by_one);
  for (int k = 0; k < 30; k += 7) {
    EXPECT_NE(gio_find_record(h, GIO_VLINE, {16 + 64 * k, 8 * k + 64 * 29}, nullptr), 0);
    EXPECT_NE(gio_find_record(h, GIO_HLINE, {8 * k + 20, 40 + 64 * k}, nullptr), 0);
  }
}

// Line texts of every placement (plain, probe at x 0, at y 0 and elsewhere,
// pin names left of 8 and beyond, net ids, turned, measured by a font), in
// both unit modes, with the drawing's own symbol at the origin, moved and
// widened, and turned: the rebuild's direct boundary is the general one
// wherever the symbol stands unturned, declines where it is turned, and
// the rebuilt lookup is the one entering record by record leaves.
TEST_F(HitTests, LineTextBoundariesOfTheRebuildAreTheGeneralOnes) {
  struct text_case {
    int attr;
    gio_point start;
    int orientation;
    bool measured;
    const char* text;
  };
  const text_case texts[] = {
      {GIO_ATTR_NODE_NAME, {100, 60}, 0, false, "n1"},   {GIO_ATTR_NODE_NAME, {204, 92}, 1, false, "clock"},
      {GIO_ATTR_PROBE, {0, 300}, 0, false, "p"},         {GIO_ATTR_PROBE, {96, 0}, 0, false, "probe"},
      {GIO_ATTR_PROBE, {130, 410}, 1, false, "q"},       {GIO_ATTR_PIN_NAME, {4, 500}, 0, false, "a"},
      {GIO_ATTR_PIN_NAME, {8, 520}, 0, false, "bb"},     {GIO_ATTR_NET_ID, {300, 610}, 0, false, "17"},
      {GIO_ATTR_NET_ID, {310, 700}, 1, false, "204"},    {GIO_ATTR_NODE_NAME, {403, 8150}, 0, true, "wrap"},
      {GIO_ATTR_NODE_NAME, {77, 900}, 1, true, "tall"},  {GIO_ATTR_NODE_NAME, {500, 1000}, 0, false, ""},
  };
  struct sheet_case {
    gio_point loc;
    std::int32_t ext_left;
    int orientation;
  };
  for (const sheet_case sheet : {sheet_case{{0, 0}, 0, 0}, sheet_case{{40, -24}, 16, 0}, sheet_case{{8, 8}, 0, 2}})
    for (int unit_mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "sheet at " << sheet.loc.x << "," << sheet.loc.y << " turned "
                                      << sheet.orientation << ", unit mode " << unit_mode);
      gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
      std::vector<gio_record_id> made;
      ASSERT_EQ(run([&] {
                  gio_db_set_unit_mode(h, unit_mode);
                  const gio_record_id own = gio_sym_get_drawing_id(h);
                  gio_sym_set_loc(h, own, sheet.loc);
                  gio_sym_set_ext(h, own, sheet.ext_left, 0);
                  gio_sym_set_orientation(h, own, sheet.orientation);
                  for (const text_case& c : texts) {
                    const gio_record_type type = made.size() % 3 == 2 ? GIO_VLINE : GIO_HLINE;
                    const gio_point b = type == GIO_HLINE ? gio_point{c.start.x + 64, c.start.y + 4}
                                                          : gio_point{c.start.x + 4, c.start.y + 64};
                    const gio_record_id line = add_line(h, type, {c.start.x + 4, c.start.y + 4}, b);
                    const gio_record_id t = gio_test::add_line_text(h, type, line, c.text, c.attr);
                    gio_text_set_start_point(h, GIO_LINETEXT, t, c.start);
                    gio_text_set_orientation(h, GIO_LINETEXT, t, c.orientation);
                    if (c.measured) {
                      gio_text_set_attr_font_string(h, GIO_LINETEXT, t, "Serif 9");
                      gio_text_set_attr_size(h, GIO_LINETEXT, t, ged_size{37, 13});
                    }
                    made.push_back(t);
                  }
                }),
                0);
      for (std::size_t k = 0; k < made.size(); ++k) {
        gio_rect general{}, direct{-1, -1, -1, -1};
        gio_text_get_boundary(h, GIO_LINETEXT, made[k], gio_db_get_sym_mode(h), &general);
        const bool taken = gio_text_line_text_boundary(h, made[k], &direct);
        EXPECT_EQ(taken, sheet.orientation == 0) << "text " << k;
        if (!taken) continue;
        EXPECT_TRUE(direct.x1 == general.x1 && direct.y1 == general.y1 && direct.x2 == general.x2 &&
                    direct.y2 == general.y2)
            << "text " << k << ": " << direct.x1 << "," << direct.y1 << "," << direct.x2 << "," << direct.y2
            << " against " << general.x1 << "," << general.y1 << "," << general.x2 << "," << general.y2;
      }
      clear_lookup(h);
      for (gio_record_type type = GIO_PINSTUB; type <= GIO_SYMBOL; ++type)
        if (!gio_is_kid_text(type)) gio_find_enter_list(h, type);
      const lookup_state one_by_one = lookup_state_of(h);
      int text_entries = 0;
      for (gio_record_id t : made) text_entries += gio_head_lookup(gio_head(h, GIO_LINETEXT, t)) != 0 ? 1 : 0;
      EXPECT_EQ(text_entries, static_cast<int>(made.size()));
      clear_lookup(h);
      ASSERT_EQ(run([&] { gio_find_restart(h); }), 0);
      EXPECT_EQ(lookup_state_of(h), one_by_one);
    }
}

// Free texts of every placement (plain, net ids, pin names left of 8 and
// beyond, probes, parameters, turned, measured by a font) on the drawing's
// own symbol at the origin, moved and widened, and turned: the left edge
// the lookup sorts them by, where it is taken from the start point alone,
// is the general boundary's, and it is taken that way for the texts across
// that nothing places by their size; the area tests that use it give what
// the general boundary and the texts' states give.
TEST_F(HitTests, FreeTextLeftEdgesOfTheLookupAreTheGeneralBoundaries) {
  struct text_case {
    int attr;
    gio_point start;
    int orientation;
    const char* font;  // "" builtin
    const char* text;
    bool direct;  // taken from the start point on an unturned symbol
  };
  const text_case texts[] = {
      {0, {100, 60}, 0, "", "AB1", true},
      {0, {204, 92}, 1, "", "clock", false},
      {GIO_ATTR_NET_ID, {300, 610}, 0, "", "17", true},
      {GIO_ATTR_NET_ID, {310, 700}, 1, "", "204", false},
      {GIO_ATTR_PIN_NAME, {4, 500}, 0, "", "a", false},
      {GIO_ATTR_PIN_NAME, {80, 520}, 0, "", "bb", false},
      {GIO_ATTR_PROBE, {0, 300}, 0, "", "p", false},
      {GIO_ATTR_PARAMETERS, {40, 40}, 0, "Serif 9", "T=1", false},
      {0, {403, 8150}, 0, "Serif 9", "wrap", true},
      {0, {500, 1000}, 0, "", "", true},
  };
  struct sheet_case {
    gio_point loc;
    std::int32_t ext_left;
    int orientation;
  };
  for (const sheet_case sheet :
       {sheet_case{{0, 0}, 0, 0}, sheet_case{{40, -24}, 16, 0}, sheet_case{{8, 8}, 0, 2}})
    for (int unit_mode : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "sheet at " << sheet.loc.x << "," << sheet.loc.y << " turned "
                                      << sheet.orientation << ", unit mode " << unit_mode);
      gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
      std::vector<gio_record_id> made;
      ASSERT_EQ(run([&] {
                  gio_db_set_unit_mode(h, unit_mode);
                  const gio_record_id own = gio_sym_get_drawing_id(h);
                  gio_sym_set_loc(h, own, sheet.loc);
                  gio_sym_set_ext(h, own, sheet.ext_left, 0);
                  gio_sym_set_orientation(h, own, sheet.orientation);
                  for (const text_case& c : texts) {
                    made.push_back(gio_test::add_text(h, c.start, c.text, c.attr, 0, c.orientation, c.font));
                  }
                }),
                0)
          << ged_u_err_last_msg();
      for (std::size_t k = 0; k < made.size(); ++k) {
        std::int32_t left = -12345;
        const bool taken = gio_text_free_text_left(h, made[k], &left);
        EXPECT_EQ(taken, texts[k].direct && sheet.orientation == 0) << "text " << k;
        if (!taken) {
          EXPECT_EQ(left, -12345) << "text " << k << ": declined, yet written";
          continue;
        }
        gio_rect general{};
        gio_text_get_boundary(h, GIO_TEXT, made[k], gio_db_get_sym_mode(h), &general);
        EXPECT_EQ(left, general.x1) << "text " << k;
      }
      // Area tests, which tell the walk's stop and the hidden and found
      // texts from the left edge: some texts hidden (as an undo copy is),
      // some found; rectangles left of each text, over its left and right
      // edges, on it, around it and right of it, touching and enclosing.
      for (std::size_t k = 0; k < made.size(); ++k) {
        if (k % 3 == 1) gio_obj_set_visible_status(h, GIO_TEXT, made[k], 1);
        if (k % 4 == 2) gio_rec_set_state_bits(h, GIO_TEXT, made[k], GIO_ST_FOUND, true);
      }
      for (std::size_t k = 0; k < made.size(); ++k) {
        gio_rect b{};
        gio_text_get_boundary(h, GIO_TEXT, made[k], gio_db_get_sym_mode(h), &b);
        const bool gone = k % 3 == 1 || k % 4 == 2;
        const std::int32_t w = b.x2 - b.x1;
        const gio_rect rects[] = {{b.x1 - w - 9, b.y1, b.x1 - 1, b.y2},     {b.x1 - 8, b.y1, b.x1, b.y2},
                                  {b.x2, b.y1 - 4, b.x2 + 8, b.y2 + 4},     b,
                                  {b.x1 - 4, b.y1 - 4, b.x2 + 4, b.y2 + 4}, {b.x2 + 1, b.y1, b.x2 + 40, b.y2},
                                  {b.x1 - 40, b.y2 + 1, b.x1 + 4, b.y2 + 9}};
        for (const gio_rect& r : rects)
          for (bool enclosed : {false, true}) {
            const bool stop = r.x2 < b.x1;
            int expected = 0;
            if (!stop && !gone)
              expected = enclosed ? (b.x1 >= r.x1 && b.x2 <= r.x2 && b.y1 >= r.y1 && b.y2 <= r.y2)
                                  : (b.x1 <= r.x2 && b.x2 >= r.x1 && b.y1 <= r.y2 && b.y2 >= r.y1);
            int got_stop = -1;
            EXPECT_EQ(gio_find_obj_in_rect(h, GIO_TEXT, made[k], r, enclosed, &got_stop), expected)
                << "text " << k << " in " << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2
                << (enclosed ? " enclosed" : "");
            EXPECT_EQ(got_stop, stop ? 1 : 0)
                << "text " << k << " in " << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
          }
      }
    }
}

// The found list's records, in order, and the list emptied.
std::vector<std::pair<gio_record_type, gio_record_id>> take_found(gio_drawing_handle h) {
  auto out = gio_found_records(h);
  gio_rec_delete_list(h, GIO_FIND);
  return out;
}

// What a query must give, worked out by walking the band lists entry by
// entry and asking the per-record tests, as the queries are defined.
std::vector<std::pair<gio_record_type, gio_record_id>> reference_point(gio_drawing_handle h, gio_point p) {
  std::vector<std::pair<gio_record_type, gio_record_id>> out;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC}) {
    const int band = ((type == GIO_VLINE ? p.x : p.y) < 0 ? 0 : (type == GIO_VLINE ? p.x : p.y) / 64) % GIO_BANDS;
    const gio_record_type etype = type == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP;
    for (gio_record_id e = gio_inst(h).bands[band * GIO_BAND_COLUMNS + type]; e != 0;
         e = gio_head_next(gio_head(h, etype, e))) {
      const gio_record_id record = gio_rec<gio_lookup_rec>(h, etype, e).record;
      int stop = 0;
      if (gio_find_point_in_obj(h, type, record, p, &stop) != 0) out.emplace_back(type, record);
      if (stop != 0) break;
    }
  }
  return out;
}

std::vector<std::pair<gio_record_type, gio_record_id>> reference_area(gio_drawing_handle h, const gio_rect& r,
                                                                      bool enclosed) {
  std::vector<std::pair<gio_record_type, gio_record_id>> out;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC}) {
    const std::int32_t lo = type == GIO_VLINE ? r.x1 : r.y1, hi = type == GIO_VLINE ? r.x2 : r.y2;
    const std::int32_t a = lo < 0 ? 0 : lo / 64, b = hi < 0 ? 0 : hi / 64;
    const gio_record_type etype = type == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP;
    for (std::int32_t k = 0; k <= b - a && k < GIO_BANDS; ++k) {
      const int band = (a + k) % GIO_BANDS;
      for (gio_record_id e = gio_inst(h).bands[band * GIO_BAND_COLUMNS + type]; e != 0;
           e = gio_head_next(gio_head(h, etype, e))) {
        const gio_record_id record = gio_rec<gio_lookup_rec>(h, etype, e).record;
        int stop = 0;
        if (gio_find_obj_in_rect(h, type, record, r, enclosed, &stop) != 0) {
          out.emplace_back(type, record);
          gio_rec_set_state_bits(h, type, record, GIO_ST_FOUND, true);
        }
        if (stop != 0) break;
      }
    }
  }
  for (const auto& [type, id] : out) gio_rec_set_state_bits(h, type, id, GIO_ST_FOUND, false);
  return out;
}

// Point and area queries on long band lists of every kind of line: wires,
// buses, diagonals and arcs, some deleted, some already found, diagonal
// ends and points just off them; each query must give the records, in the
// order, that the entry-by-entry walk with the per-record tests gives, and
// a first-hit query the first of them.
TEST_F(HitTests, QueriesGiveTheRecordsOfTheEntryByEntryWalkInItsOrder) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  seeded_numbers next;
  std::vector<std::pair<gio_record_type, gio_record_id>> lines;
  std::vector<gio_point> points;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 1200; ++k) {
                const std::int32_t x = 4 * next(300), y = 4 * next(100);
                gio_point a{x, y}, b{x, y};
                gio_record_type type = GIO_HLINE;
                gio_record_id id = 0;
                switch (k % 4) {
                  case 0: b.x += 4 + 4 * next(60); id = add_line(h, type, a, b, k % 8 == 0 ? 1 : 0); break;
                  case 1: type = GIO_VLINE; b.y += 4 + 4 * next(60); id = add_line(h, type, a, b, k % 7 == 0 ? 1 : 0); break;
                  case 2: type = GIO_DLINE; b = {x + 4 + 4 * next(30), y + 4 + 4 * next(30)}; id = add_line(h, type, a, b); break;
                  default:
                    type = GIO_ARC;
                    id = gio_test::add_arc(h, {x, y}, 40, 0, 90, {x + 40, y}, {x, y + 40});
                    b = {x + 28, y + 28};
                    break;
                }
                lines.emplace_back(type, id);
                points.push_back(a);
                points.push_back(b);
                points.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
                points.push_back({b.x + 1, b.y});
              }
            }),
            0);
  for (std::size_t k = 0; k < lines.size(); k += 9) gio_obj_set_visible_status(h, lines[k].first, lines[k].second, 1);
  std::size_t hits = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const gio_point p = points[k];
    // Every fifth query finds with one record already found.
    const bool one_found = k % 5 == 0;
    const auto& [ft, fid] = lines[(k * 31) % lines.size()];
    if (one_found) gio_rec_set_state_bits(h, ft, fid, GIO_ST_FOUND, true);
    const auto expected = reference_point(h, p);
    hits += expected.size();
    gio_find_lines(h, p);
    ASSERT_EQ(take_found(h), expected) << "at " << p.x << "," << p.y;
    for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC}) {
      gio_record_id first = 0;
      for (const auto& [t, id] : expected)
        if (t == type) {
          first = id;
          break;
        }
      ASSERT_EQ(gio_find_record(h, type, p, nullptr), first) << "first hit at " << p.x << "," << p.y;
    }
    if (one_found) gio_rec_set_state_bits(h, ft, fid, GIO_ST_FOUND, false);
    if (k % 4 == 0) {
      const gio_rect r{p.x - 10, p.y - 6, p.x + 20 + static_cast<std::int32_t>(k % 90), p.y + 12};
      for (bool enclosed : {false, true}) {
        const auto in_area = reference_area(h, r, enclosed);
        for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC})
          gio_find_records_area(h, type, r, enclosed);
        ASSERT_EQ(take_found(h), in_area) << "area at " << p.x << "," << p.y << (enclosed ? ", enclosed" : "");
        for (const auto& [t, id] : in_area) gio_rec_set_state_bits(h, t, id, GIO_ST_FOUND, false);
      }
    }
    for (const auto& [t, id] : lines) gio_rec_set_state_bits(h, t, id, GIO_ST_FOUND, false);
  }
  EXPECT_GT(hits, points.size()) << "the points must hit something";
}

// Queries between changes of every kind a line goes through: moved and
// entered again, moved with its entries left where they were (the walk
// reads the points it has now), made a bus or a wire again, moved as an
// object, deleted, copied and entered beside its original, the lookup
// rebuilt.  After each change the point and area queries over the lines
// changed and over lines untouched must give what the entry-by-entry walk
// gives: copies of the band lists kept for the queries must never outlive
// a change they do not show.
TEST_F(HitTests, QueriesBetweenChangesGiveTheRecordsOfTheWalk) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  seeded_numbers next;
  std::vector<std::pair<gio_record_type, gio_record_id>> lines;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 900; ++k) {
                const std::int32_t x = 4 * next(250), y = 4 * next(120);
                const gio_record_type type = k % 3 == 0 ? GIO_HLINE : k % 3 == 1 ? GIO_VLINE : GIO_DLINE;
                const gio_point b = type == GIO_HLINE ? gio_point{x + 8 + 4 * next(40), y}
                                    : type == GIO_VLINE
                                        ? gio_point{x, y + 8 + 4 * next(40)}
                                        : gio_point{x + 4 + 4 * next(20), y + 4 + 4 * next(20)};
                lines.emplace_back(type, add_line(h, type, {x, y}, b, k % 11 == 0 ? 1 : 0));
              }
            }),
            0);
  auto live = [&](const std::pair<gio_record_type, gio_record_id>& l) {
    return gio_rec_is_allocated(h, l.first, l.second);
  };
  // Queries at the ends and the middle of a line, and over its border
  // grown by a few units, checked against the walk.
  auto check_around = [&](const std::pair<gio_record_type, gio_record_id>& l, const char* after) {
    gio_point a{}, b{};
    gio_line_get_points(h, l.first, l.second, &a, &b);
    for (gio_point p : {a, b, gio_point{(a.x + b.x) / 2, (a.y + b.y) / 2}, gio_point{b.x + 1, b.y}}) {
      const auto expected = reference_point(h, p);
      gio_find_lines(h, p);
      ASSERT_EQ(take_found(h), expected) << after << ": at " << p.x << "," << p.y;
    }
    const gio_rect r{std::min(a.x, b.x) - 6, std::min(a.y, b.y) - 3, std::max(a.x, b.x) + 5,
                     std::max(a.y, b.y) + 7};
    const auto in_area = reference_area(h, r, false);
    for (const auto& [t, id] : in_area) gio_rec_set_state_bits(h, t, id, GIO_ST_FOUND, false);
    for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE}) gio_find_records_area(h, type, r, false);
    ASSERT_EQ(take_found(h), in_area) << after << ": area around " << a.x << "," << a.y;
  };
  struct change {
    const char* what;
    std::function<void(const std::pair<gio_record_type, gio_record_id>&)> make;
  };
  const change changes[] = {
      {"moved and entered again",
       [&](const auto& l) {
         gio_rect old{};
         gio_obj_get_border(h, l.first, l.second, &old);
         gio_point a{}, b{};
         gio_line_get_points(h, l.first, l.second, &a, &b);
         const gio_point d{4 * next(30) - 60, 4 * next(30) - 60};
         gio_line_set_points(h, l.first, l.second, {a.x + d.x, a.y + d.y}, {b.x + d.x, b.y + d.y});
         gio_find_update_rec(h, l.first, l.second, &old);
       }},
      {"moved, its entries left",
       [&](const auto& l) {
         gio_point a{}, b{};
         gio_line_get_points(h, l.first, l.second, &a, &b);
         const std::int32_t d = 4 * next(20) - 40;
         gio_line_set_points(h, l.first, l.second, {a.x + d, a.y}, {b.x + d + 8, b.y});
       }},
      {"width changed",
       [&](const auto& l) {
         gio_line_set_width(h, l.first, l.second, gio_line_get_width(h, l.first, l.second) == 0 ? 1 : 0);
       }},
      {"moved as an object",
       [&](const auto& l) {
         gio_obj_move_object(h, l.first, l.second, {-8, 12});
       }},
      {"deleted", [&](const auto& l) { gio_rec_delete(h, l.first, l.second); }},
      {"copied beside its original",
       [&](const auto& l) {
         const gio_record_id copy = gio_rec_duplicate(h, l.first, l.second);
         gio_rec_connect(h, l.first, copy, false);
         gio_rec_add_lookup_near(h, l.first, copy, l.second);
         lines.emplace_back(l.first, copy);
       }},
      {"the lookup rebuilt", [&](const auto&) { gio_find_restart(h); }},
  };
  int changed = 0;
  for (int round = 0; round < 500; ++round) {
    const change& c = changes[static_cast<std::size_t>(round) % std::size(changes)];
    const auto l = lines[static_cast<std::size_t>(next(static_cast<int>(lines.size())))];
    if (!live(l)) continue;
    // A query first, so that the band lists it reads are copied before
    // the change.
    check_around(l, "before");
    ASSERT_EQ(run([&] { c.make(l); }), 0) << c.what;
    ++changed;
    if (live(l)) check_around(l, c.what);
    const auto other = lines[static_cast<std::size_t>(next(static_cast<int>(lines.size())))];
    if (live(other)) check_around(other, c.what);
  }
  EXPECT_GT(changed, 400);
  gio_db_delete_instance(h, false);
}

// Several changes in the same few band lists between two queries (lines
// entered, taken out, moved, moved again, copied), in runs of each length
// from the table: every query after a run gives the records of the
// entry-by-entry walk, at the lines changed and at others in their bands.
TEST_F(HitTests, QueriesAfterRunsOfChangesInOneBandGiveTheRecordsOfTheWalk) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  seeded_numbers next;
  std::vector<std::pair<gio_record_type, gio_record_id>> lines;
  // Crowded: 600 lines over a few bands of each direction.
  auto add_random = [&](int k) {
    const std::int32_t x = 4 * next(60), y = 4 * next(40);
    const gio_record_type type = k % 3 == 0 ? GIO_HLINE : k % 3 == 1 ? GIO_VLINE : GIO_DLINE;
    const gio_point b = type == GIO_HLINE   ? gio_point{x + 8 + 4 * next(30), y}
                        : type == GIO_VLINE ? gio_point{x, y + 8 + 4 * next(30)}
                                            : gio_point{x + 4 + 4 * next(10), y + 4 + 4 * next(10)};
    lines.emplace_back(type, add_line(h, type, {x, y}, b, 0));
  };
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 600; ++k) add_random(k);
            }),
            0);
  auto pick = [&] { return lines[static_cast<std::size_t>(next(static_cast<int>(lines.size())))]; };
  auto live = [&](const std::pair<gio_record_type, gio_record_id>& l) {
    return gio_rec_is_allocated(h, l.first, l.second);
  };
  auto check_at = [&](const std::pair<gio_record_type, gio_record_id>& l, int run_length) {
    gio_point a{}, b{};
    gio_line_get_points(h, l.first, l.second, &a, &b);
    for (gio_point p : {a, b, gio_point{(a.x + b.x) / 2, (a.y + b.y) / 2}}) {
      const auto expected = reference_point(h, p);
      gio_find_lines(h, p);
      ASSERT_EQ(take_found(h), expected) << "after " << run_length << " changes: at " << p.x << "," << p.y;
    }
    const gio_rect r{std::min(a.x, b.x) - 20, std::min(a.y, b.y) - 20, std::max(a.x, b.x) + 20,
                     std::max(a.y, b.y) + 20};
    const auto in_area = reference_area(h, r, false);
    for (const auto& [t, id] : in_area) gio_rec_set_state_bits(h, t, id, GIO_ST_FOUND, false);
    for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE}) gio_find_records_area(h, type, r, false);
    ASSERT_EQ(take_found(h), in_area) << "after " << run_length << " changes: area at " << a.x << "," << a.y;
  };
  using change = std::function<void(const std::pair<gio_record_type, gio_record_id>&)>;
  const change changes[] = {
      [&](const auto& l) {  // moved and entered again
        gio_rect old{};
        gio_obj_get_border(h, l.first, l.second, &old);
        gio_obj_move_object(h, l.first, l.second, {4 * next(10) - 20, 4 * next(10) - 20});
        gio_find_update_rec(h, l.first, l.second, &old);
      },
      [&](const auto& l) {  // moved, its entries left
        gio_point a{}, b{};
        gio_line_get_points(h, l.first, l.second, &a, &b);
        const std::int32_t d = 4 * next(10) - 20;
        gio_line_set_points(h, l.first, l.second, {a.x + d, a.y}, {b.x + d + 4, b.y});
      },
      [&](const auto& l) { gio_rec_delete(h, l.first, l.second); },
      [&](const auto& l) {  // copied beside its original
        const gio_record_id copy = gio_rec_duplicate(h, l.first, l.second);
        gio_rec_connect(h, l.first, copy, false);
        gio_rec_add_lookup_near(h, l.first, copy, l.second);
        lines.emplace_back(l.first, copy);
      },
      [&](const auto&) { add_random(next(3)); },
  };
  const int run_lengths[] = {1, 2, 3, 5, 8, 13};
  int runs = 0;
  for (int round = 0; round < 240; ++round) {
    const int length = run_lengths[static_cast<std::size_t>(round) % std::size(run_lengths)];
    auto l = pick();
    if (!live(l)) continue;
    // A query first, so that the band lists are copied before the run.
    check_at(l, 0);
    std::vector<std::pair<gio_record_type, gio_record_id>> touched;
    for (int k = 0; k < length && live(l); ++k) {
      ASSERT_EQ(
          run([&] { changes[static_cast<std::size_t>(next(static_cast<int>(std::size(changes))))](l); }), 0);
      touched.push_back(l);
      // The same line again, or one copied or entered last.
      if (next(2) == 0) l = lines.back();
    }
    ++runs;
    for (const auto& t : touched)
      if (live(t)) check_at(t, length);
    const auto other = pick();
    if (live(other)) check_at(other, length);
  }
  EXPECT_GT(runs, 150);
  gio_db_delete_instance(h, false);
}

// A point query of the lines gathers what each band's copy gives before it
// tests them, and walks one band after the other where a point has more
// lines than it gathers: at a point with more lines through it than that,
// at one with a few, and with lines found or deleted already, every query
// gives the records of the entry-by-entry walk, in its order.
TEST_F(HitTests, LineQueriesAtCrowdedAndSparsePointsGiveTheRecordsOfTheWalk) {
  struct layout {
    const char* what;
    int across, up, diagonal;  // lines through (400, 400) of each kind
    bool some_found, some_deleted;
  };
  const layout layouts[] = {
      {"more lines at the point than are gathered", 50, 30, 10, false, false},
      {"a few lines", 2, 1, 1, false, false},
      {"a crowded point, some lines found and some deleted", 50, 30, 10, true, true},
      {"no line at the point", 0, 0, 0, false, false},
  };
  for (const layout& l : layouts) {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
    std::vector<std::pair<gio_record_type, gio_record_id>> made;
    ASSERT_EQ(
        run([&] {
          for (int k = 0; k < l.across; ++k)
            made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {400 - 4 * k, 400}, {404 + 2 * k, 400}));
          for (int k = 0; k < l.up; ++k)
            made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {400, 400 - 2 * k}, {400, 408 + 4 * k}));
          for (int k = 0; k < l.diagonal; ++k)
            made.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {400 - 8 - k, 390 - k}, {400, 400}));
          // Lines beside the point, in the same bands.
          for (int k = 0; k < 40; ++k) {
            add_line(h, GIO_HLINE, {8 * k, 396}, {8 * k + 6, 396});
            add_line(h, GIO_VLINE, {396, 8 * k}, {396, 8 * k + 6});
          }
          for (std::size_t k = 0; k < made.size(); k += 7) {
            if (l.some_found) gio_rec_set_state_bits(h, made[k].first, made[k].second, GIO_ST_FOUND, true);
            if (l.some_deleted && k + 3 < made.size())
              gio_obj_set_visible_status(h, made[k + 3].first, made[k + 3].second, 1);
          }
        }),
        0)
        << l.what;
    for (gio_point p : {gio_point{400, 400}, gio_point{401, 400}, gio_point{400, 401}, gio_point{396, 396},
                        gio_point{300, 400}, gio_point{400, 300}}) {
      const auto expected = reference_point(h, p);
      int count = 0;
      ASSERT_EQ(run([&] { count = gio_find_lines(h, p); }), 0) << l.what;
      EXPECT_EQ(count, static_cast<int>(expected.size())) << l.what << ": at " << p.x << "," << p.y;
      EXPECT_EQ(take_found(h), expected) << l.what << ": at " << p.x << "," << p.y;
    }
    gio_db_delete_instance(h, false);
  }
}

// The found list is emptied in one pass over its references: the records'
// found bits, the references' heads, the list and the free list it leaves
// (and so the references taken after) are those deleting each reference by
// itself leaves, with a find idle or under way, for lists of many, one and
// no references.
TEST_F(HitTests, EmptyingTheFoundListLeavesWhatDeletingItsReferencesOneByOneLeaves) {
  struct state {
    std::vector<std::uint32_t> heads;  // every find reference's head and its record
    std::vector<bool> found;           // of every line made
    std::uint32_t first, last, free_head;
    std::vector<gio_record_id> taken_after;
    bool operator==(const state&) const = default;
  };
  auto state_of = [](gio_drawing_handle h, const std::vector<gio_record_id>& lines) {
    state s{};
    const gio_db_inst& d = gio_inst(h);
    for (std::int32_t id = 1; id < d.heads[GIO_FIND].capacity; ++id) {
      const gio_rec_head& head = gio_head(h, GIO_FIND, static_cast<gio_record_id>(id));
      s.heads.push_back(head.word0);
      s.heads.push_back(head.state);
    }
    for (gio_record_id line : lines) s.found.push_back(gio_rec_is_found(h, GIO_HLINE, line));
    s.first = d.heads[GIO_FIND].first;
    s.last = d.heads[GIO_FIND].last;
    s.free_head = d.heads[GIO_FIND].free_head;
    return s;
  };
  struct kind {
    const char* what;
    int lines_at_the_point;
    bool under_way;
  };
  const kind kinds[] = {{"many, idle", 30, false},
                        {"many, under way", 30, true},
                        {"one, idle", 1, false},
                        {"none, idle", 0, false},
                        {"one, under way", 1, true}};
  for (const kind& k : kinds) {
    state results[2];
    for (int one_by_one = 0; one_by_one < 2; ++one_by_one) {
      gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
      std::vector<gio_record_id> lines;
      ASSERT_EQ(
          run([&] {
            for (int n = 0; n < 40; ++n)
              lines.push_back(add_line(h, GIO_HLINE, {100 - n, 100 + (n < k.lines_at_the_point ? 0 : 4)},
                                       {120 + n, 100 + (n < k.lines_at_the_point ? 0 : 4)}));
            // A first query whose references are freed leaves a free
            // list to push onto.
            gio_find_records(h, GIO_HLINE, gio_point{110, 104});
            gio_rec_delete_list(h, GIO_FIND);
            if (k.under_way) gio_find_begin(h);
            gio_find_records(h, GIO_HLINE, gio_point{110, 100});
            if (one_by_one != 0) {
              for (gio_record_id f = gio_rec_first(h, GIO_FIND); f != 0;) {
                const gio_record_id next = gio_rec_next(h, GIO_FIND, f);
                gio_rec_delete(h, GIO_FIND, f);
                f = next;
              }
            } else {
              gio_rec_delete_list(h, GIO_FIND);
            }
          }),
          0)
          << k.what;
      results[one_by_one] = state_of(h, lines);
      ASSERT_EQ(run([&] {
                  for (int n = 0; n < 3; ++n)
                    results[one_by_one].taken_after.push_back(gio_rec_create(h, GIO_FIND));
                }),
                0);
      gio_db_delete_instance(h, false);
    }
    EXPECT_TRUE(results[0] == results[1]) << k.what;
    EXPECT_EQ(results[0].first, 0u) << k.what;
  }
}

}  // namespace

namespace {

// A net walked through the found list, as node numbering walked it: the
// lines at the start, then those at each end of every reference in the
// list, appended as it goes, each point asked once.
std::vector<std::pair<gio_record_type, gio_record_id>> walk_net_through_the_list(gio_drawing_handle h,
                                                                                 gio_point start) {
  std::vector<gio_point> asked{start};
  gio_find_lines(h, start);
  for (gio_record_id f = gio_rec_first(h, GIO_FIND); f != 0; f = gio_rec_next(h, GIO_FIND, f)) {
    gio_record_type type = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_FIND, f, &type, &id);
    gio_point a{}, b{};
    gio_line_get_points(h, type, id, &a, &b);
    for (gio_point p : {a, b}) {
      if (std::any_of(asked.begin(), asked.end(), [p](gio_point q) { return q.x == p.x && q.y == p.y; }))
        continue;
      asked.push_back(p);
      gio_find_lines(h, p);
    }
  }
  return take_found(h);
}

}  // namespace

// A net walked by the drawing database gives the lines and arcs, in the
// order, that walking the found list gives, and leaves every line's found
// bit as it was: for a net with a wire ending inside another (met from
// one side only), one through an arc and a diagonal, a chain of more points
// than are searched in a list, lines deleted or already found, and a point
// with no line.  While a find is under way, or the found list holds
// references, it does nothing and says so.
TEST_F(HitTests, NetWalksGiveWhatWalkingTheFoundListGives) {
  struct layout {
    const char* what;
    std::function<void(gio_drawing_handle, std::vector<std::pair<gio_record_type, gio_record_id>>&)> make;
    std::vector<gio_point> starts;
    gio_record_type must_meet;  // a kind the walk from the first start must meet (0: none)
  };
  auto tee = [](gio_drawing_handle h, std::vector<std::pair<gio_record_type, gio_record_id>>& made) {
    made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {100, 100}, {300, 100}));
    made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {200, 100}, {200, 300}));
    made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {200, 300}, {400, 300}));
    made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {150, 300}, {260, 300}, 1));
    made.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {400, 300}, {450, 350}));
    made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {300, 40}, {300, 100}));
    // Beside the net, in its bands.
    for (int k = 0; k < 20; ++k) {
      made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {20 * k, 104}, {20 * k + 12, 104}));
      made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {204, 20 * k}, {204, 20 * k + 12}));
    }
  };
  const layout layouts[] = {
      {"a wire ending inside another", tee, {{200, 300}, {100, 100}, {450, 350}, {300, 40}}, GIO_DLINE},
      {"through an arc and a diagonal",
       [](gio_drawing_handle h, std::vector<std::pair<gio_record_type, gio_record_id>>& made) {
         made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {600, 400}, {700, 400}));
         made.emplace_back(GIO_ARC, add_arc(h, {500, 400}, 100, 0, 90, {600, 400}, {500, 500}));
         made.emplace_back(GIO_ARC, add_arc(h, {500, 400}, 100, 270, 90, {500, 300}, {600, 400}));
         made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {500, 500}, {500, 600}));
         made.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {700, 400}, {760, 460}));
         made.emplace_back(GIO_DLINE, add_line(h, GIO_DLINE, {730, 430}, {790, 370}));
       },
       {{700, 400}, {500, 600}, {790, 370}},
       GIO_ARC},
      {"a chain of more points than a list holds",
       [](gio_drawing_handle h, std::vector<std::pair<gio_record_type, gio_record_id>>& made) {
         for (int k = 0; k < 40; ++k) {
           made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {10 * k, 10 * k}, {10 * k + 10, 10 * k}));
           made.emplace_back(GIO_VLINE,
                             add_line(h, GIO_VLINE, {10 * k + 10, 10 * k}, {10 * k + 10, 10 * k + 10}));
         }
       },
       {{0, 0}, {200, 200}, {400, 400}},
       GIO_VLINE},
      {"lines deleted and one found before",
       [&](gio_drawing_handle h, std::vector<std::pair<gio_record_type, gio_record_id>>& made) {
         tee(h, made);
         gio_obj_set_visible_status(h, made[2].first, made[2].second, 1);
         gio_rec_set_state_bits(h, made[5].first, made[5].second, GIO_ST_FOUND, true);
       },
       {{200, 300}, {100, 100}, {300, 40}},
       GIO_VLINE},
      {"no line at the point", tee, {{9000, 9000}}, 0},
  };
  auto found_bits = [](gio_drawing_handle h,
                       const std::vector<std::pair<gio_record_type, gio_record_id>>& made) {
    std::vector<bool> out;
    for (const auto& [type, id] : made) out.push_back(gio_rec_is_found(h, type, id));
    return out;
  };
  for (const layout& l : layouts) {
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
    std::vector<std::pair<gio_record_type, gio_record_id>> made;
    ASSERT_EQ(run([&] { l.make(h, made); }), 0) << l.what;
    const std::vector<bool> found_before = found_bits(h, made);
    for (std::size_t k = 0; k < l.starts.size(); ++k) {
      const gio_point p = l.starts[k];
      std::vector<std::pair<gio_record_type, gio_record_id>> expected, net{{GIO_HLINE, 1}};
      bool walked = false;
      ASSERT_EQ(run([&] { expected = walk_net_through_the_list(h, p); }), 0) << l.what;
      ASSERT_EQ(run([&] { walked = gio_find_net_lines(h, p, &net); }), 0) << l.what;
      EXPECT_TRUE(walked) << l.what << ": from " << p.x << "," << p.y;
      EXPECT_EQ(net, expected) << l.what << ": from " << p.x << "," << p.y;
      EXPECT_EQ(found_bits(h, made), found_before) << l.what << ": from " << p.x << "," << p.y;
      EXPECT_EQ(gio_rec_first(h, GIO_FIND), 0) << l.what;
      if (k == 0 && l.must_meet != 0)
        EXPECT_TRUE(
            std::any_of(net.begin(), net.end(), [&](const auto& e) { return e.first == l.must_meet; }))
            << l.what << ": the walk does not reach the kind it is there for";
      if (k == 0 && l.must_meet == 0) EXPECT_TRUE(net.empty()) << l.what;
    }
    // Refused, with nothing done: a find under way, then a found list in use.
    const gio_point p = l.starts.front();
    const std::vector<std::pair<gio_record_type, gio_record_id>> untouched{{GIO_HLINE, 1}};
    auto net = untouched;
    gio_find_begin(h);
    EXPECT_FALSE(gio_find_net_lines(h, p, &net)) << l.what;
    EXPECT_EQ(net, untouched) << l.what;
    EXPECT_EQ(found_bits(h, made), found_before) << l.what;
    gio_find_end(h);
    gio_point a{}, b{};
    gio_line_get_points(h, made[0].first, made[0].second, &a, &b);
    gio_find_lines(h, a);
    const auto held = gio_found_records(h);
    ASSERT_FALSE(held.empty()) << l.what;
    const auto bits_held = found_bits(h, made);
    EXPECT_FALSE(gio_find_net_lines(h, p, &net)) << l.what;
    EXPECT_EQ(net, untouched) << l.what;
    EXPECT_EQ(gio_found_records(h), held) << l.what;
    EXPECT_EQ(found_bits(h, made), bits_held) << l.what;
    gio_rec_delete_list(h, GIO_FIND);
    gio_db_delete_instance(h, false);
  }
}

// The copy of the band lists that the node-name pass searches gives, for
// every rectangle, the lines the area search puts on the found list, in its
// order: lines left of 0 and past the band wrap, buses one unit wider,
// lines over many bands, equal keys, deleted lines and lines already found.
TEST_F(HitTests, TheLineAreaIndexFindsWhatTheAreaSearchFinds) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  std::vector<std::pair<gio_record_type, gio_record_id>> made;
  ASSERT_EQ(run([&] {
              for (int k = 0; k < 400; ++k) {
                const std::int32_t x = (k * 97) % 2400 - 150, y = (k * 61) % 9000 - 200;
                const std::int32_t length = k % 9 == 0 ? 700 : 12 + k % 140;
                made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x + length, y}, {x, y}, k % 7 == 0));
                made.emplace_back(GIO_VLINE, add_line(h, GIO_VLINE, {y, x}, {y, x + length}, k % 5 == 0));
                if (k % 11 == 0)
                  made.emplace_back(GIO_HLINE, add_line(h, GIO_HLINE, {x, y + 1}, {x + 30, y + 1}));
              }
              gio_find_restart(h);
              for (std::size_t k = 4; k < made.size(); k += 13)
                gio_obj_set_visible_status(h, made[k].first, made[k].second, 1);
            }),
            0);
  std::vector<gio_rect> rects = {
      {-400, -400, 9000, 9000}, {0, 0, 0, 0}, {-150, 8100, 200, 8300}, {500, 8190, 520, 8194}};
  for (int k = 0; k < 150; ++k) {
    const std::int32_t x = (k * 131) % 2600 - 200, y = (k * 173) % 9200 - 300;
    rects.push_back({x, y, x + (k % 4 == 0 ? 0 : k % 90), y + (k % 3 == 0 ? 0 : (k * 7) % 200)});
  }
  // A line on the found list before the searches is not found by them.
  ASSERT_EQ(run([&] { gio_find_records_area(h, GIO_HLINE, {-150, 8100, 200, 8300}, false); }), 0);
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    const gio_line_area_index index(h, type);
    int hits = 0;
    for (const gio_rect& rect : rects) {
      std::vector<gio_record_id> expected, got;
      ASSERT_EQ(run([&] {
                  const std::size_t before = gio_found_records(h).size();
                  gio_find_records_area(h, type, rect, false);
                  const auto found = gio_found_records(h);
                  // The lines found here are found again by the next search;
                  // those found before all searches stay found.
                  for (std::size_t k = before; k < found.size(); ++k) {
                    expected.push_back(found[k].second);
                    gio_rec_set_state_bits(h, found[k].first, found[k].second, GIO_ST_FOUND, false);
                  }
                }),
                0);
      index.find(rect, &got);
      EXPECT_EQ(got, expected) << "type " << type << " rect " << rect.x1 << "," << rect.y1 << " " << rect.x2
                               << "," << rect.y2;
      hits += static_cast<int>(expected.size());
    }
    EXPECT_GT(hits, 300) << "type " << type;
  }
  gio_db_delete_instance(h, false);
}
