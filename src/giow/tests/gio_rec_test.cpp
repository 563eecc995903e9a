// Drawing instances, record pools, lists, links, history and undo.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "genlib/ge_alloc.h"
#include "gio_test_support.h"
#include "giow/gio_internal.h"

namespace {

using gio_test::add_line;
using gio_test::add_line_text;
using gio_test::add_symbol;
using gio_test::count;
using gio_test::count_kids;
using gio_test::Drawings;

TEST_F(Drawings, NewDrawingsHaveTheirDefaults) {
  gio_drawing_handle g = make(GIO_GRAPHIC_EDITOR);
  ged_size size{};
  gio_db_get_sheet_size(g, &size);
  EXPECT_EQ(gio_db_get_sheet_name(g), 'D');
  EXPECT_EQ(size.width, 1904);
  EXPECT_EQ(size.height, 1232);
  EXPECT_EQ(gio_db_get_file_version(g), 6);
  EXPECT_EQ(gio_db_get_source_type(g), 2);
  EXPECT_EQ(gio_db_get_source_id(g), 2);
  EXPECT_EQ(gio_db_get_unit_mode(g), 0);
  EXPECT_EQ(gio_db_get_sym_mode(g), gio_sym_get_drawing_id(g));
  EXPECT_EQ(count(g, GIO_SYMBOL), 0) << "the sheet symbol is on no list";

  gio_drawing_handle s = make(GIO_SYMBOL_EDITOR);
  gio_db_get_sheet_size(s, &size);
  EXPECT_EQ(size.width, 120);
  EXPECT_EQ(size.height, 192);
  EXPECT_EQ(gio_db_get_unit_mode(s), 1);
  EXPECT_STREQ(gio_sym_get_name(s, gio_sym_get_drawing_id(s)), "SYM_NAME");
  EXPECT_EQ(gio_sym_get_net_id(s, gio_sym_get_drawing_id(s)), 0);
}

// A test process starts the modules again and again, and a test may end
// with its drawings open: the utilities' memory goes with the drawing table
// at their end, and the next start-up of the database gives back what those
// drawings held outside it (their texts' buffers and their band tables).
TEST(StartUps, AStartUpReleasesWhatTheDrawingsAnEarlierOneLeftOpenHeld) {
  auto start = [] {
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  };
  // What the first drawing of a process makes once and keeps is made
  // before the count, which is taken with nothing open.
  start();
  ged_catch_point first;
  ASSERT_EQ(
      ged_run_caught(
          first,
          [&] { gio_db_delete_instance(gio_db_create_instance(GIO_GRAPHIC_EDITOR, first, false), false); }),
      0);
  gedutil_qls_exit();
  start();
  const long before = ge_get_totmem();
  for (int round = 0; round < 3; ++round) {
    if (round > 0) {
      start();
      EXPECT_LE(ge_get_totmem(), before) << "round " << round;
    }
    ged_catch_point point;
    const ged_status made = ged_run_caught(point, [&] {
      for (bool shared : {false, true}) {
        const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, shared);
        if (shared) gio_db_set_drawing_name(h, "open.gdf");
        for (int i = 0; i < 300; ++i) {
          const std::string text = "a text of some forty characters, number " + std::to_string(i);
          const gio_record_id t =
              gio_text_create(h, GIO_TEXT, {16, 16 + 16 * i}, 0, 0, 4, 1, 1, 0, 0, "", text.c_str());
          gio_rec_connect(h, GIO_TEXT, t, false);
        }
      }
    });
    ASSERT_EQ(made, 0) << ged_u_err_last_msg();
    EXPECT_GT(ge_get_totmem(), before + 2 * 8192) << "round " << round;
    gedutil_qls_exit();
  }
  start();
  EXPECT_LE(ge_get_totmem(), before);
  gedutil_qls_exit();
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST_F(Drawings, SharedDrawingsAreFoundByFileNameAndKind) {
  gio_drawing_handle shared = 0;
  ASSERT_EQ(run([&] {
              shared = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point_, true);
              gio_db_set_drawing_name(shared, "/p/X.GDF");
              gio_drawing_handle hidden = make(GIO_GRAPHIC_EDITOR, "/p/y.gdf");
              (void)hidden;
            }),
            0);
  ged_io_id io = 0;
  EXPECT_EQ(gio_db_exist_inst(GIO_GRAPHIC_EDITOR, "/p/x.gdf", &io, nullptr, nullptr), shared);
  EXPECT_EQ(io, gio_db_get_io_id(shared));
  EXPECT_EQ(gio_db_exist_inst(GIO_SYMBOL_EDITOR, "/p/x.gdf", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(gio_db_exist_inst(GIO_GRAPHIC_EDITOR, "/p/y.gdf", nullptr, nullptr, nullptr), 0) << "private";
  EXPECT_EQ(gio_db_get_use_count(shared), 1);
  EXPECT_EQ(run([&] { gio_db_delete_instance(shared, true); }), GED_ST_INTERNAL_DB);
  gio_db_set_use_count(shared, 0);
  EXPECT_EQ(run([&] { gio_db_delete_instance(shared, true); }), 0);
  EXPECT_EQ(gio_db_exist_inst(GIO_GRAPHIC_EDITOR, "/p/x.gdf", nullptr, nullptr, nullptr), 0);
}

TEST_F(Drawings, DrawingStateAccessors) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR, "/d/name.gdf");
  EXPECT_STREQ(gio_db_get_drawing_name(h), "name");
  EXPECT_STREQ(gio_db_get_drawing_fname(h), "/d/name.gdf");
  EXPECT_FALSE(gio_db_get_modified_flag(h));
  gio_db_set_ins_sel_point(h, 3, {1, 2});
  EXPECT_TRUE(gio_db_get_modified_flag(h)) << "kind 3 counts as a change";
  std::string fifty(50, 'n');
  gio_db_set_designer_name(h, fifty.c_str());
  EXPECT_EQ(std::strlen(gio_db_get_designer_name(h)), 38u);
  gio_db_set_designer_name(h, nullptr);
  EXPECT_EQ(std::strlen(gio_db_get_designer_name(h)), 38u);
  gio_db_set_sheet_name(h, 'a');
  ged_size size{};
  gio_db_get_sheet_size(h, &size);
  EXPECT_EQ(size.width, 472);
}

TEST_F(Drawings, SymbolModeSwapsTheCurrentListsAndRestoresThem) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  ASSERT_EQ(run([&] {
              add_line(h, GIO_HLINE, {0, 0}, {64, 0});
              add_line(h, GIO_HLINE, {0, 8}, {64, 8});
              gio_record_id s = add_symbol(h, "g", {32, 32}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {100, 100}, 0);
              gio_db_set_sym_mode(h, s);
              EXPECT_EQ(count(h, GIO_HLINE), 1) << "the body's top line";
              EXPECT_EQ(count(h, GIO_PINSTUB), 1);
              gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
            }),
            0);
  EXPECT_EQ(count(h, GIO_HLINE), 2);
  EXPECT_EQ(count(h, GIO_PINSTUB), 0);
}

TEST_F(Drawings, IdsAreReusedLastFreedFirst) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id a = gio_rec_create(h, GIO_CIRCLE);
  EXPECT_EQ(a, 1);
  gio_rec_delete(h, GIO_CIRCLE, a);
  EXPECT_EQ(gio_rec_create(h, GIO_CIRCLE), 1);
  gio_record_id b = gio_rec_create(h, GIO_CIRCLE);
  gio_record_id c = gio_rec_create(h, GIO_CIRCLE);
  gio_rec_delete(h, GIO_CIRCLE, b);
  gio_rec_delete(h, GIO_CIRCLE, c);
  gio_rec_delete(h, GIO_CIRCLE, c);
  EXPECT_EQ(gio_rec_create(h, GIO_CIRCLE), c);
  EXPECT_EQ(gio_rec_create(h, GIO_CIRCLE), b);
  for (int i = 0; i < 20; ++i) gio_rec_create(h, GIO_CIRCLE);
  EXPECT_EQ(gio_rec_create(h, GIO_CIRCLE), 24) << "pools grow by their block";
}

// A text made on a record given back by another text of other fields
// holds only what it is made with: each attribute field keeps its own
// bits (values wider than their field are cut to it, not spilled into the
// next), the size is unmeasured and the string is its own copy.
TEST_F(Drawings, TextsAreMadeWithExactlyTheirFields) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  struct fields {
    int edit, font, colour, display, zoom, attr, orientation;
    const char* font_desc;
    const char* text;
  };
  const fields cases[] = {
      {0, 0, 0, 0, 0, 0, 0, "", ""},
      {1, 3, 15, 1, 1, 127, 7, "Arial,7", "all ones"},
      {1, 0, 5, 0, 1, GIO_ATTR_NODE_NAME, 1, "", "n"},
      {3, 5, 17, 2, 3, 129, 2, "", "wide values"},  // cut to 1, 1, 1, 0, 1, 1
  };
  for (gio_record_type type : {GIO_TEXT, GIO_SYMTEXT, GIO_ASGTEXT, GIO_PROPTEXT, GIO_LINETEXT}) {
    const gio_record_id old = gio_text_create(h, type, {9, 9}, 1, 3, 15, 1, 1, 127, 7, "Courier,9", "old");
    gio_text_set_attr_size(h, type, old, ged_size{40, 16});
    gio_rec_delete(h, type, old);
    for (const fields& f : cases) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", text \"" << f.text << '"');
      const gio_record_id t = gio_text_create(h, type, {f.edit, -f.font}, f.edit, f.font, f.colour, f.display, f.zoom,
                                              f.attr, f.orientation, f.font_desc, f.text);
      EXPECT_EQ(gio_text_get_start_point(h, type, t).x, f.edit);
      EXPECT_EQ(gio_text_get_start_point(h, type, t).y, -f.font);
      EXPECT_EQ(gio_text_get_attr_edit(h, type, t), f.edit & 1);
      EXPECT_EQ(gio_text_get_attr_font(h, type, t), f.font & 3);
      EXPECT_EQ(gio_text_get_attr_color(h, type, t), f.colour & 15);
      EXPECT_EQ(gio_text_get_attr_display(h, type, t), f.display & 1);
      EXPECT_EQ(gio_text_get_attr_zoom(h, type, t), f.zoom & 1);
      EXPECT_EQ(gio_text_get_attr_type(h, type, t), f.attr & 127);
      EXPECT_EQ(gio_text_get_orientation(h, type, t), f.orientation);
      EXPECT_STREQ(gio_text_get_attr_font_string(h, type, t), f.font_desc);
      EXPECT_EQ(gio_text_get_attr_size(h, type, t).width, -1);
      EXPECT_EQ(gio_text_get_attr_size(h, type, t).height, -1);
      EXPECT_STREQ(gio_text_get_text(h, type, t), f.text);
      EXPECT_NE(gio_text_get_text(h, type, t), f.text);
      gio_rec_delete(h, type, t);
    }
  }
}

// Record pools grow over heap storage that held other bytes and are not
// cleared as they grow: every record taken is cleared whole all the same,
// and every unit not yet taken reads as free (walks over a pool's ids go by
// its allocated bit), for pools of several record sizes grown block by
// block, and for records given back and taken again.
TEST_F(Drawings, RecordsTakenFromGrownPoolsComeClearedAndTheRestReadFree) {
  for (const gio_record_type type : {GIO_HLINE, GIO_TEXT, GIO_SYMBOL, GIO_PINSTUB}) {
    void* dirty = ge_alloc(512 * 1024);
    std::memset(dirty, 0xA5, 512 * 1024);
    ge_free_alloc_ptr(&dirty);
    gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
    // (The sheet's own symbol is a symbol record already.)
    std::vector<gio_record_id> taken;
    if (type == GIO_SYMBOL) taken.push_back(gio_sym_get_drawing_id(h));
    const std::size_t before = taken.size();
    const std::size_t size = gio_rec_size[type];
    auto cleared = [&](gio_record_id id) {
      std::vector<unsigned char> bytes(size);
      std::memcpy(bytes.data(), gio_rec_get_rec_ptr(h, type, id), size);
      if (gio_rec_get_state(h, type, id) != GIO_ST_ALLOCATED) return false;
      std::memset(bytes.data() + offsetof(gio_rec_head, state), 0, sizeof(gio_record_state));
      return std::count(bytes.begin(), bytes.end(), 0) == static_cast<long>(size);
    };
    ASSERT_EQ(run([&] {
                for (int k = 0; k < 260; ++k) {
                  const gio_record_id id = k % 2 == 0 ? gio_rec_create(h, type) : gio_rec_take(h, type);
                  ASSERT_TRUE(cleared(id)) << type << " record " << id;
                  taken.push_back(id);
                }
              }),
              0);
    const std::int32_t capacity = gio_inst(h).heads[type].capacity;
    ASSERT_GT(capacity, 260);
    int free_units = 0;
    for (std::int32_t id = 1; id < capacity; ++id)
      if (std::find(taken.begin(), taken.end(), id) == taken.end()) {
        EXPECT_FALSE(gio_rec_is_allocated(h, type, static_cast<gio_record_id>(id))) << type << " unit " << id;
        ++free_units;
      }
    EXPECT_EQ(free_units, capacity - 1 - 260 - static_cast<int>(before));
    // Given back and taken again: cleared once more.
    ASSERT_EQ(run([&] {
                for (std::size_t k = before; k < taken.size(); k += 3) gio_rec_delete(h, type, taken[k]);
                for (std::size_t k = before; k < taken.size(); k += 3) ASSERT_TRUE(cleared(gio_rec_create(h, type)));
              }),
              0);
  }
}

TEST_F(Drawings, ConnectingAndWalking) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id a = gio_rec_create(h, GIO_CIRCLE);
  gio_rec_connect(h, GIO_CIRCLE, a, false);
  gio_rec_connect(h, GIO_CIRCLE, a, false);
  EXPECT_EQ(count(h, GIO_CIRCLE), 1);
  gio_rec_disconnect(h, GIO_CIRCLE, a);
  EXPECT_EQ(gio_rec_list_first(h, GIO_CIRCLE), 0);
  EXPECT_EQ(gio_rec_list_last(h, GIO_CIRCLE), 0);
  EXPECT_EQ(run([&] { gio_rec_disconnect_from_list(h, GIO_CIRCLE, a); }), GED_ST_INTERNAL_DB);
  // A record kept for undo is stepped over by walks but stays a kid.
  gio_record_id line = 0, kept = 0, shown = 0;
  ASSERT_EQ(run([&] {
              line = add_line(h, GIO_HLINE, {0, 0}, {64, 0});
              kept = add_line_text(h, GIO_HLINE, line, "kept");
              shown = add_line_text(h, GIO_HLINE, line, "shown");
            }),
            0);
  gio_obj_set_visible_status(h, GIO_LINETEXT, kept, 1);
  EXPECT_EQ(gio_rec_first_kid(h, GIO_HLINE, line, GIO_LINETEXT), shown);
  EXPECT_EQ(gio_rec_first_kid_rec(h, GIO_HLINE, line, GIO_LINETEXT), kept);
  gio_record_id circle = gio_rec_create(h, GIO_CIRCLE);
  gio_rec_connect(h, GIO_CIRCLE, circle, false);
  gio_obj_set_visible_status(h, GIO_CIRCLE, circle, 1);
  gio_rec_delete_list(h, GIO_CIRCLE);
  EXPECT_TRUE(gio_rec_is_allocated(h, GIO_CIRCLE, circle)) << "delete_list walks past it";
}

// Records appended, linked after others, unlinked, deleted and made again
// (ids come back last freed first) and unlinked ones linked elsewhere, in
// random order: the list always holds what a plain model holds, in its
// order, with the right last record.
TEST_F(Drawings, ListsKeepTheirOrderThroughRandomLinksAndUnlinks) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  std::mt19937 rng(7);
  std::vector<gio_record_id> model, loose;
  for (int k = 0; k < 3000 && !HasFailure(); ++k) {
    // Half the steps add a record, a tenth moves one.
    const unsigned op = rng() % 10;
    ASSERT_EQ(run([&] {
                if (op <= 4 || model.empty()) {
                  gio_record_id id = 0;
                  if (!loose.empty() && rng() % 2 == 0) {
                    id = loose.back();
                    loose.pop_back();
                  } else {
                    id = gio_rec_create(h, GIO_CIRCLE);
                  }
                  if (op % 2 == 1 && !model.empty()) {
                    const std::size_t at = rng() % model.size();
                    gio_rec_connect_after(h, GIO_CIRCLE, id, model[at]);
                    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at) + 1, id);
                  } else {
                    gio_rec_connect(h, GIO_CIRCLE, id, false);
                    model.push_back(id);
                  }
                } else {
                  const std::size_t at = rng() % model.size();
                  const gio_record_id id = model[at];
                  model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
                  if (op <= 6) {
                    gio_rec_disconnect(h, GIO_CIRCLE, id);
                    loose.push_back(id);
                  } else if (op == 7 && !model.empty()) {
                    const std::size_t after = rng() % model.size();
                    gio_rec_exchange(h, GIO_CIRCLE, id, model[after]);
                    model.insert(model.begin() + static_cast<std::ptrdiff_t>(after) + 1, id);
                  } else {
                    gio_rec_delete(h, GIO_CIRCLE, id);
                  }
                }
              }),
              0)
        << "step " << k;
    std::vector<gio_record_id> walked;
    for (gio_record_id id = gio_rec_list_first(h, GIO_CIRCLE); id != 0 && walked.size() <= model.size();
         id = gio_rec_next_id(h, GIO_CIRCLE, id))
      walked.push_back(id);
    ASSERT_EQ(walked, model) << "step " << k << " op " << op;
    ASSERT_EQ(gio_rec_list_last(h, GIO_CIRCLE), model.empty() ? 0 : model.back()) << "step " << k;
  }
  EXPECT_GT(model.size(), 100u);
  for (gio_record_id id : loose) EXPECT_EQ(run([&] { gio_rec_disconnect_from_list(h, GIO_CIRCLE, id); }), GED_ST_INTERNAL_DB);
}

// A read connects each line text it makes straight onto its line's texts:
// the line texts, their lines, the list heads and the texts' hints must end
// as connecting them the general way leaves them, for texts of horizontal
// and vertical lines in turn and out of turn, a text without a line and one
// connected twice.
TEST_F(Drawings, LineTextsConnectedDirectlyAsTheGeneralWayConnectsThem) {
  struct step {
    int line;  // index into the lines, or -1 for a text without a line
    bool twice;
  };
  const step steps[] = {{0, false}, {0, false}, {1, false}, {0, true},  {2, false}, {-1, false},
                        {3, false}, {2, false}, {1, false}, {3, true},  {0, false}, {4, false}};
  auto build = [&](gio_drawing_handle h, bool direct) {
    std::vector<std::pair<gio_record_type, gio_record_id>> lines;
    for (int k = 0; k < 5; ++k) {
      const gio_record_type type = k % 2 == 0 ? GIO_HLINE : GIO_VLINE;
      lines.emplace_back(type, add_line(h, type, {16 * k, 32}, {16 * k + (type == GIO_HLINE ? 40 : 0), type == GIO_VLINE ? 96 : 32}));
    }
    for (const step& s : steps) {
      const gio_record_id t =
          gio_text_create(h, GIO_LINETEXT, {4, 4}, 0, 1, 7, 1, 1, GIO_ATTR_NODE_NAME, 0, "", "n");
      if (s.line >= 0) gio_rec_set_parent(h, GIO_LINETEXT, t, lines[static_cast<std::size_t>(s.line)].first,
                                          lines[static_cast<std::size_t>(s.line)].second);
      for (int n = 0; n < (s.twice ? 2 : 1); ++n) {
        if (direct)
          gio_rec_connect_line_text(h, t);
        else
          gio_rec_connect(h, GIO_LINETEXT, t, false);
      }
    }
  };
  auto state_of = [](gio_drawing_handle h) {
    const gio_db_inst& d = gio_inst(h);
    std::vector<unsigned char> bytes;
    for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_LINETEXT, GIO_SYMTEXT})
      for (std::int32_t id = 1; id < d.heads[type].capacity; ++id) {
        // The text records hold their strings' addresses: their heads and
        // parent fields are compared, the lines whole.  A free unit is its
        // head only: the rest is whatever its memory held before.
        const unsigned char* at = d.storage[type] + static_cast<std::size_t>(id) * gio_rec_size[type];
        const bool taken = (gio_head(h, type, static_cast<gio_record_id>(id)).state & GIO_ST_ALLOCATED) != 0;
        const std::size_t n = type == GIO_LINETEXT || !taken ? sizeof(gio_rec_head) : gio_rec_size[type];
        bytes.insert(bytes.end(), at, at + n);
        if (type == GIO_LINETEXT && taken) {
          const gio_linetext_rec& t = gio_rec<gio_linetext_rec>(h, type, static_cast<gio_record_id>(id));
          bytes.push_back(static_cast<unsigned char>(t.parent));
          bytes.push_back(t.parent_type);
        }
      }
    for (gio_record_type type = GIO_PINSTUB; type < GIO_RECORD_TYPES; ++type) {
      bytes.push_back(static_cast<unsigned char>(d.heads[type].first));
      bytes.push_back(static_cast<unsigned char>(d.heads[type].last));
    }
    const std::size_t slot = static_cast<std::size_t>(h) * GIO_RECORD_TYPES + GIO_LINETEXT;
    if (slot < gio_previous_hints.size())
      for (gio_record_id v : gio_previous_hints[slot]) bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
  };
  gio_drawing_handle general = make(GIO_GRAPHIC_EDITOR);
  gio_drawing_handle direct = make(GIO_GRAPHIC_EDITOR);
  ASSERT_EQ(run([&] { build(general, false); }), 0);
  ASSERT_EQ(run([&] { build(direct, true); }), 0);
  EXPECT_EQ(state_of(direct), state_of(general));
  EXPECT_EQ(count_kids(direct, GIO_HLINE, gio_rec_first(direct, GIO_HLINE), GIO_LINETEXT), 4);
}

TEST_F(Drawings, SymbolsOfOneNameStayTogetherAndReferencesPushAtTheFront) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id a1 = 0, b = 0, a2 = 0;
  ASSERT_EQ(run([&] {
              a1 = add_symbol(h, "A", {32, 32}, {}, {0, 0}, 0);
              b = add_symbol(h, "B", {32, 32}, {}, {100, 0}, 0);
              a2 = gio_test::add_instance(h, a1, {200, 0}, 0);
            }),
            0);
  EXPECT_EQ(gio_rec_first(h, GIO_SYMBOL), a1);
  EXPECT_EQ(gio_rec_next(h, GIO_SYMBOL, a1), a2);
  EXPECT_EQ(gio_rec_next(h, GIO_SYMBOL, a2), b);
  gio_record_id r[3];
  for (int i = 0; i < 3; ++i) r[i] = gio_ref_save_record(h, GIO_SYMBOL, i == 0 ? a1 : i == 1 ? a2 : b);
  EXPECT_EQ(gio_ref_save_record(h, GIO_SYMBOL, b), 0) << "one save reference a record";
  EXPECT_EQ(gio_rec_first(h, GIO_SAVE), r[2]);
  EXPECT_EQ(gio_rec_next(h, GIO_SAVE, r[2]), r[1]);
  EXPECT_EQ(gio_rec_next(h, GIO_SAVE, r[1]), r[0]);
  gio_rec_delete_list(h, GIO_SAVE);
  EXPECT_FALSE(gio_rec_is_saved(h, GIO_SYMBOL, b));
}

TEST_F(Drawings, DuplicatesAndDeletesCascade) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id s = 0, copy = 0, line = 0;
  ASSERT_EQ(run([&] {
              s = add_symbol(h, "g", {48, 32}, {{"a", GIO_ATTR_INPUT, {0, 16}}}, {0, 0}, 0);
              copy = gio_rec_duplicate(h, GIO_SYMBOL, s);
              line = add_line(h, GIO_HLINE, {0, 200}, {64, 200});
              add_line_text(h, GIO_HLINE, line, "n");
            }),
            0);
  gio_record_id body = gio_sym_get_graph_rec_id(h, s);
  EXPECT_EQ(gio_sym_get_graph_rec_id(h, copy), body);
  EXPECT_EQ(count_kids(h, GIO_SYMBOL, copy, GIO_SYMTEXT), 2) << "the port and the net id";
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, copy, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
    EXPECT_EQ(gio_rec_get_parent(h, GIO_SYMTEXT, t, nullptr), copy);
  EXPECT_FALSE(gio_rec_is_connected(h, GIO_SYMBOL, copy));
  gio_record_id line_text = gio_rec_first_kid(h, GIO_HLINE, line, GIO_LINETEXT);
  gio_rec_delete(h, GIO_HLINE, line);
  EXPECT_FALSE(gio_rec_is_allocated(h, GIO_LINETEXT, line_text));
  // Two instances use the body; the last one takes it and its graphics.
  gio_record_id top = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_HLINE);
  gio_record_id stub = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_PINSTUB);
  ASSERT_EQ(run([&] { gio_rec_delete(h, GIO_SYMBOL, copy); }), 0);
  EXPECT_TRUE(gio_rec_is_allocated(h, GIO_BODY, body));
  EXPECT_TRUE(gio_rec_is_allocated(h, GIO_HLINE, top));
  ASSERT_EQ(run([&] { gio_rec_delete(h, GIO_SYMBOL, s); }), 0);
  EXPECT_FALSE(gio_rec_is_allocated(h, GIO_BODY, body));
  EXPECT_FALSE(gio_rec_is_allocated(h, GIO_HLINE, top));
  EXPECT_FALSE(gio_rec_is_allocated(h, GIO_PINSTUB, stub)) << "pin stubs go with their body";
  EXPECT_EQ(count(h, GIO_SYMBOL), 0);
  EXPECT_EQ(gio_db_get_sym_mode(h), gio_sym_get_drawing_id(h));
}

// The editor keeps the object as it was in a saved record; undo keeps naming
// it after the command ends and after the object itself is gone.
TEST_F(Drawings, UndoKeepsTheSavedRecordAfterItsOriginalGoes) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id line = 0, saved = 0, entry = 0;
  ASSERT_EQ(run([&] {
              line = add_line(h, GIO_HLINE, {0, 0}, {64, 0});
              saved = gio_rec_duplicate(h, GIO_HLINE, line);
              gio_rec_connect(h, GIO_HLINE, saved, false);
              gio_obj_set_visible_status(h, GIO_HLINE, saved, 1);
              gio_obj_move_object(h, GIO_HLINE, line, {0, 16});
              entry = gio_rec_create(h, GIO_HISTORY);
              gio_his_set_save_rec(h, GIO_HISTORY, entry, GIO_HLINE, saved);
              gio_his_set_object_rec(h, GIO_HISTORY, entry, GIO_HLINE, line);
              gio_rec_connect(h, GIO_HISTORY, entry, false);
            }),
            0);
  EXPECT_EQ(gio_obj_is_active(h, GIO_HLINE, line), 1);
  EXPECT_EQ(gio_his_search_save_rec(h, GIO_HLINE, saved), entry);
  EXPECT_EQ(run([&] { gio_his_set_save_rec(h, GIO_HISTORY, entry, GIO_HLINE, line); }), GED_ST_INTERNAL_DB)
      << "a record held twice";
  ASSERT_EQ(run([&] { gio_his_set_save_rec(h, GIO_HISTORY, entry, GIO_HLINE, saved); }), 0);
  gio_db_set_command_type(h, 17);
  ASSERT_EQ(run([&] { gio_his_move_to_undo(h); }), 0);
  EXPECT_EQ(count(h, GIO_HISTORY), 0);
  EXPECT_EQ(gio_db_get_undo_command_type(h), 17);
  gio_record_id undo = gio_rec_first(h, GIO_UNDO);
  ASSERT_EQ(undo, entry);
  EXPECT_EQ(gio_obj_is_active(h, GIO_HLINE, line), 0);
  EXPECT_EQ(gio_obj_is_active(h, GIO_HLINE, saved), 0);
  gio_rec_delete(h, GIO_HLINE, line);
  gio_record_type type = 0;
  gio_record_id named = 0;
  gio_his_get_save_rec(h, GIO_UNDO, undo, &type, &named);
  EXPECT_EQ(named, saved);
  EXPECT_TRUE(gio_rec_is_allocated(h, GIO_HLINE, saved));
  gio_point a{}, b{};
  gio_line_get_points(h, GIO_HLINE, saved, &a, &b);
  EXPECT_EQ(a.y, 0) << "the saved record keeps the old place";
  EXPECT_EQ(run([&] { gio_his_set_object_rec(h, GIO_SELECT, 1, GIO_HLINE, saved); }), GED_ST_INTERNAL_DB);
}

// The entry that holds a record is the first in the list's order, its
// object field before its saved field, a rubber-band set holding the
// lines of its slots when asked; an entry left out of the list's order
// holds nothing.
TEST_F(Drawings, TheHolderOfARecordIsTheFirstEntryInOrderObjectFieldFirst) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, set = 0;
  gio_record_id entries[4] = {};
  ASSERT_EQ(run([&] {
              a = add_line(h, GIO_HLINE, {0, 0}, {64, 0});
              b = add_line(h, GIO_HLINE, {0, 16}, {64, 16});
              c = add_line(h, GIO_HLINE, {0, 32}, {64, 32});
              e = add_line(h, GIO_HLINE, {0, 48}, {64, 48});
              f = add_line(h, GIO_HLINE, {0, 64}, {64, 64});
              d = add_line(h, GIO_DLINE, {0, 80}, {16, 96});
              set = gio_rec_create(h, GIO_RUBBER);
              gio_line_rub_set_line(h, set, GIO_DLINE, d, 0);
              for (gio_record_id& entry : entries) entry = gio_rec_create(h, GIO_HISTORY);
              gio_his_set_save_rec(h, GIO_HISTORY, entries[0], GIO_HLINE, a);
              gio_his_set_object_rec(h, GIO_HISTORY, entries[1], GIO_RUBBER, set);
              gio_his_set_save_rec(h, GIO_HISTORY, entries[1], GIO_HLINE, c);
              // b goes into the set once the set is held, so that a later
              // entry can hold it as well.
              gio_line_rub_set_line(h, set, GIO_HLINE, b, 3);
              gio_his_set_object_rec(h, GIO_HISTORY, entries[2], GIO_HLINE, b);
              gio_his_set_object_rec(h, GIO_HISTORY, entries[3], GIO_HLINE, e);
              // An entry is linked in ahead of those before it.
              for (int k = 3; k >= 0; --k) gio_rec_connect(h, GIO_HISTORY, entries[k], false);
              gio_obj_set_visible_status(h, GIO_HISTORY, entries[3], 1);
            }),
            0);
  std::vector<gio_record_id> order;
  for (gio_record_id x = gio_rec_first(h, GIO_HISTORY); x != 0; x = gio_rec_next(h, GIO_HISTORY, x)) order.push_back(x);
  ASSERT_EQ(order, (std::vector<gio_record_id>{entries[0], entries[1], entries[2]}));
  struct holder_case {
    const char* what;
    gio_record_type type;
    gio_record_id id;
    bool in_rubber_sets;
    gio_record_id entry;  // 0: none
    bool object_field;
  };
  const holder_case cases[] = {
      {"a saved field", GIO_HLINE, a, true, entries[0], false},
      {"a saved field after an object field holding a set", GIO_HLINE, c, true, entries[1], false},
      {"a line of a set held before the entry holding it itself", GIO_HLINE, b, true, entries[1], true},
      {"that line, sets not asked", GIO_HLINE, b, false, entries[2], true},
      {"a diagonal of a set", GIO_DLINE, d, true, entries[1], true},
      {"that diagonal, sets not asked", GIO_DLINE, d, false, 0, false},
      {"a slot's id under another type", GIO_VLINE, b, true, 0, false},
      {"the set itself", GIO_RUBBER, set, false, entries[1], true},
      {"held by an entry left out of the order", GIO_HLINE, e, true, 0, false},
      {"held by none", GIO_HLINE, f, true, 0, false},
  };
  for (const holder_case& k : cases) {
    bool object_field = !k.object_field;
    EXPECT_EQ(gio_his_find_holder(h, GIO_HISTORY, k.type, k.id, k.in_rubber_sets, &object_field), k.entry) << k.what;
    if (k.entry != 0) EXPECT_EQ(object_field, k.object_field) << k.what;
  }
}

TEST_F(Drawings, HistoryFieldsAndObjectIdZero) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  gio_record_id circle = gio_rec_create(h, GIO_CIRCLE);
  gio_record_id entry = gio_rec_create(h, GIO_HISTORY);
  ASSERT_EQ(run([&] { gio_his_set_object_rec(h, GIO_HISTORY, entry, GIO_CIRCLE, circle); }), 0);
  ASSERT_EQ(run([&] { gio_his_set_object_rec(h, GIO_HISTORY, entry, GIO_CIRCLE, 0); }), 0);
  EXPECT_EQ(gio_obj_is_active(h, GIO_CIRCLE, circle), 0);
  gio_his_set_border(h, GIO_HISTORY, entry, {1, 2, 3, 4}, {5, 6, 7, 8});
  gio_rect invalid{};
  gio_his_get_invalid_rect(h, GIO_HISTORY, entry, &invalid);
  EXPECT_EQ(invalid.x2, 7);
  gio_his_set_cursor_offset(h, GIO_HISTORY, entry, 11);
  gio_point first{}, second{};
  gio_his_get_pointer(h, GIO_HISTORY, entry, &first, &second);
  EXPECT_EQ(first.x, 11);
  EXPECT_EQ(second.y, 4);
}

// A history list is emptied in one pass over its entries: the entries'
// heads, the list and the free list it leaves (and so the entries taken
// after), and the active marks of the records they held are those deleting
// each entry by itself leaves, for the running command's list and the undo
// list, of many, one and no entries, with freed entries to push onto.
TEST_F(Drawings, EmptyingAHistoryListLeavesWhatDeletingItsEntriesOneByOneLeaves) {
  struct state {
    std::vector<std::uint32_t> heads;  // every entry's head word and state
    std::vector<int> active;           // of every line made
    std::uint32_t first, last, free_head;
    std::vector<gio_record_id> taken_after;
    bool operator==(const state&) const = default;
  };
  auto state_of = [](gio_drawing_handle h, gio_record_type list, const std::vector<gio_record_id>& lines) {
    state s{};
    const gio_db_inst& d = gio_inst(h);
    for (std::int32_t id = 1; id < d.heads[list].capacity; ++id) {
      const gio_rec_head& head = gio_head(h, list, static_cast<gio_record_id>(id));
      s.heads.push_back(head.word0);
      s.heads.push_back(head.state);
    }
    for (gio_record_id line : lines) s.active.push_back(gio_obj_is_active(h, GIO_HLINE, line));
    s.first = d.heads[list].first;
    s.last = d.heads[list].last;
    s.free_head = d.heads[list].free_head;
    return s;
  };
  struct kind {
    const char* what;
    int entries;
    bool undo_list;
    int freed_before;
  };
  const kind kinds[] = {
      {"running command, many", 30, false, 0}, {"running command, many, freed first", 30, false, 5},
      {"undo list, many", 30, true, 0},        {"undo list, freed first", 12, true, 4},
      {"running command, one", 1, false, 0},   {"running command, none", 0, false, 2},
      {"undo list, one", 1, true, 0}};
  for (const kind& k : kinds) {
    state results[2];
    const gio_record_type list = k.undo_list ? GIO_UNDO : GIO_HISTORY;
    for (int one_by_one = 0; one_by_one < 2; ++one_by_one) {
      gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
      std::vector<gio_record_id> lines;
      ASSERT_EQ(run([&] {
                  for (int n = 0; n < k.freed_before; ++n) {
                    const gio_record_id e = gio_rec_create(h, GIO_HISTORY);
                    gio_rec_connect(h, GIO_HISTORY, e, false);
                  }
                  gio_rec_delete_list(h, GIO_HISTORY);
                  for (int n = 0; n < k.entries; ++n) {
                    const gio_record_id line = add_line(h, GIO_HLINE, {0, 16 * n}, {64, 16 * n});
                    lines.push_back(line);
                    const gio_record_id e = gio_rec_create(h, GIO_HISTORY);
                    // Entries holding a record and its copy, the record
                    // alone, or nothing (a selection's repaint rectangle).
                    if (n % 3 != 2) gio_his_set_save_rec(h, GIO_HISTORY, e, GIO_HLINE, line);
                    if (n % 3 == 0) {
                      const gio_record_id copy = gio_rec_duplicate(h, GIO_HLINE, line);
                      gio_rec_connect(h, GIO_HLINE, copy, false);
                      lines.push_back(copy);
                      gio_his_set_object_rec(h, GIO_HISTORY, e, GIO_HLINE, copy);
                    }
                    gio_rec_connect(h, GIO_HISTORY, e, false);
                  }
                  if (k.undo_list) gio_his_move_to_undo(h);
                  if (one_by_one != 0) {
                    for (gio_record_id e = gio_rec_first(h, list); e != 0;) {
                      const gio_record_id next = gio_rec_next(h, list, e);
                      gio_rec_delete(h, list, e);
                      e = next;
                    }
                  } else {
                    gio_rec_delete_list(h, list);
                  }
                }),
                0)
          << k.what;
      results[one_by_one] = state_of(h, list, lines);
      ASSERT_EQ(run([&] {
                  for (int n = 0; n < 3; ++n)
                    results[one_by_one].taken_after.push_back(gio_rec_create(h, list));
                }),
                0);
      gio_db_delete_instance(h, false);
    }
    EXPECT_TRUE(results[0] == results[1]) << k.what;
    EXPECT_EQ(results[0].first, 0u) << k.what;
    if (!k.undo_list && k.entries > 1)
      EXPECT_EQ(std::count(results[0].active.begin(), results[0].active.end(), 1), 0)
          << k.what << ": marks cleared";
  }
}

// The lines node numbering goes over along an undo list: an entry's object
// where it is a line or arc allocated and shown, or every line a shown
// rubber-band set holds, shown or not; then its saved record on the same
// terms; in the list's order, a line met twice given twice.
TEST_F(Drawings, NumberedLinesOfAnUndoListAreItsShownLinesAndTheLinesOfItsShownSets) {
  gio_drawing_handle h = make(GIO_GRAPHIC_EDITOR);
  using rec = std::pair<gio_record_type, gio_record_id>;
  std::vector<rec> got, expected;
  ASSERT_EQ(run([&] {
              const gio_record_id shown = add_line(h, GIO_HLINE, {0, 0}, {64, 0});
              const gio_record_id hidden = add_line(h, GIO_HLINE, {0, 16}, {64, 16});
              const gio_record_id up = add_line(h, GIO_VLINE, {0, 0}, {0, 64});
              const gio_record_id slant = add_line(h, GIO_DLINE, {0, 0}, {32, 32});
              const gio_record_id arc = gio_test::add_arc(h, {100, 100}, 10, 0, 90, {110, 100}, {100, 110});
              const gio_record_id circle = gio_test::add_circle(h, {200, 200}, 5);
              const gio_record_id held_hidden = add_line(h, GIO_HLINE, {0, 32}, {64, 32});
              const gio_record_id held = add_line(h, GIO_VLINE, {64, 0}, {64, 64});
              const gio_record_id in_hidden_set = add_line(h, GIO_VLINE, {96, 0}, {96, 64});
              const gio_record_id gone = add_line(h, GIO_HLINE, {0, 48}, {64, 48});
              const gio_record_id set = gio_rec_create(h, GIO_RUBBER);
              gio_line_rub_set_line(h, set, GIO_HLINE, held_hidden, 0);
              gio_line_rub_set_line(h, set, GIO_VLINE, held, 3);
              gio_rec_connect(h, GIO_RUBBER, set, false);
              const gio_record_id hidden_set = gio_rec_create(h, GIO_RUBBER);
              gio_line_rub_set_line(h, hidden_set, GIO_VLINE, in_hidden_set, 1);
              gio_rec_connect(h, GIO_RUBBER, hidden_set, false);
              gio_obj_set_visible_status(h, GIO_HLINE, hidden, 1);
              gio_obj_set_visible_status(h, GIO_HLINE, held_hidden, 1);
              gio_obj_set_visible_status(h, GIO_RUBBER, hidden_set, 1);
              struct entry_case {
                rec object, saved;
                std::vector<rec> numbered;
              };
              const entry_case entries[] = {
                  {{GIO_HLINE, shown}, {GIO_HLINE, hidden}, {{GIO_HLINE, shown}}},
                  {{GIO_HLINE, hidden}, {GIO_VLINE, up}, {{GIO_VLINE, up}}},
                  {{GIO_RUBBER, set},
                   {GIO_DLINE, slant},
                   {{GIO_HLINE, held_hidden}, {GIO_VLINE, held}, {GIO_DLINE, slant}}},
                  {{GIO_RUBBER, hidden_set}, {0, 0}, {}},
                  {{GIO_CIRCLE, circle}, {GIO_ARC, arc}, {{GIO_ARC, arc}}},
                  {{GIO_HLINE, 0}, {GIO_HLINE, shown}, {{GIO_HLINE, shown}}},
                  {{GIO_HLINE, gone}, {0, 0}, {}},
              };
              std::vector<std::pair<gio_record_id, const entry_case*>> made;
              for (const entry_case& c : entries) {
                const gio_record_id e = gio_rec_create(h, GIO_UNDO);
                gio_his_set_object_rec(h, GIO_UNDO, e, c.object.first, c.object.second);
                gio_his_set_save_rec(h, GIO_UNDO, e, c.saved.first, c.saved.second);
                gio_rec_connect(h, GIO_UNDO, e, false);
                made.emplace_back(e, &c);
              }
              // In the list's order, whatever place connecting gave each.
              for (gio_record_id e = gio_rec_first(h, GIO_UNDO); e != 0; e = gio_rec_next(h, GIO_UNDO, e))
                for (const auto& [id, c] : made)
                  if (id == e) expected.insert(expected.end(), c->numbered.begin(), c->numbered.end());
              gio_rec_delete(h, GIO_HLINE, gone);
              got.push_back({GIO_SYMBOL, 1});  // emptied first
              gio_his_numbered_lines(h, GIO_UNDO, &got);
            }),
            0);
  EXPECT_EQ(got, expected);
}

}  // namespace
