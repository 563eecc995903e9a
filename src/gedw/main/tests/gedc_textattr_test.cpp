// Edit Attributes in a headless Symbol Editor window (Ctrl+Alt+I with one
// text selected), its dialog scripted: what kind of record the text becomes,
// when nothing happens, a pin's name with its stub, and Undo.
#include "gedc_dlg_fixture.h"
#include "gedw/main/gedc_dlg.h"
#include "giow/tests/gio_fixtures.h"
#include "giow/tests/gio_test_support.h"

namespace {

using namespace gedc_test;

constexpr UINT kUndo = 16656;

// A text of a kind with its edit flag, outside the symbol's body.
gio_record_id add_text(gio_drawing_handle h, gio_record_type type, gio_point at, const char* text, int edit, int attr) {
  // The type decides which record table the text lands in, while edit and attr are stored on the
  // record whatever its type. A caller can therefore build a GIO_SYMTEXT that is not editable, or
  // an editable GIO_TEXT.
  const gio_record_id t = gio_text_create(h, type, at, edit, 0, 2, 1, 1, attr, 0, "", text);
  // A symbol text hangs under the drawing's own symbol, the same parent the first test expects of
  // texts the dialog creates. A plain text gets no parent here.
  if (type == GIO_SYMTEXT) gio_rec_set_parent(h, type, t, GIO_SYMBOL, gio_sym_get_drawing_id(h));
  gio_rec_connect(h, type, t, true);
  return t;
}

// A symbol with ports clk, en, q[3..0] and io, a free text NOTE and a symbol
// text PARAM.
std::string write_symbol(const std::string& path) {
  ged_catch_point point;
  // A library error inside the lambda comes back as a status, so the helper can report the last
  // error message as a test failure instead of unwinding through the test. The path is returned in
  // either case.
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_test::build_symbol(h);
    // NOTE starts with edit flag 0 and PARAM with 1. The expected flags in the tests below build
    // on these two starting values.
    add_text(h, GIO_TEXT, {40, 160}, "NOTE", 0, GIO_ATTR_FREE);
    add_text(h, GIO_SYMTEXT, {40, 200}, "PARAM", 1, GIO_ATTR_FREE);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

class Attributes : public Dialogs {
 protected:
  // The boxes are emptied after the file is loaded, so a later take_boxes() reports just what the
  // test itself caused.
  void SetUp() override {
    Dialogs::SetUp();
    s_ = open(GED_SYMBOL, write_symbol(dir_.file("part.sym")));
    take_boxes();
  }
  gio_drawing_handle db() { return drawing(s_); }

  // The visible text of a kind with a string (0 when none).
  gio_record_id text(gio_record_type type, const std::string& string) {
    // Status 0 means visible. An edited text stays in the tables as a hidden record beside its
    // replacement, so the same string can occur twice; the status check picks the one in the
    // drawing.
    for (gio_record_id t = gio_rec_first(db(), type); t != 0; t = gio_rec_next(db(), type, t)) {
      const char* s = gio_text_get_text(db(), type, t);
      if (gio_obj_get_visible_status(db(), type, t) == 0 && s != nullptr && string == s) return t;
    }
    return 0;
  }
  int visible(gio_record_type type) {
    int n = 0;
    for (gio_record_id t = gio_rec_first(db(), type); t != 0; t = gio_rec_next(db(), type, t))
      n += gio_obj_get_visible_status(db(), type, t) == 0 ? 1 : 0;
    return n;
  }
  void select_only(std::initializer_list<std::pair<gio_record_type, gio_record_id>> records) {
    // Selections left by an earlier step go first, so the command sees exactly the records listed.
    ged_c_obj_clear_selections(0, 0, 1);
    for (const auto& r : records) ged_c_obj_select(r.first, r.second);
  }
  // Ctrl+Alt+I in the window.
  void edit_attributes(std::function<void()> in_dialog = nullptr) {
    // Both modifiers must be down and pumped before the key message arrives. The dialog script is
    // queued before SendMessage, which does not return until the window has handled the key. The
    // modifiers are released afterwards so that later commands run without them.
    MwInputKey(VK_CONTROL, true);
    MwInputKey(VK_MENU, true);
    pump();
    if (in_dialog) at(std::move(in_dialog));
    SendMessage(s_, WM_KEYDOWN, 'I', 0);
    pump();
    MwInputKey(VK_MENU, false);
    MwInputKey(VK_CONTROL, false);
    pump();
  }
  // The only selected record.
  std::pair<gio_record_type, gio_record_id> selected() {
    // A GIO_SELECT record is a reference, resolved here to the type and id of the selected object.
    // With nothing selected the check fails and {0, 0} comes back; EXPECT is used because ASSERT
    // cannot return from a function with a value.
    const gio_record_id e = gio_rec_first(db(), GIO_SELECT);
    EXPECT_NE(e, 0);
    EXPECT_EQ(e != 0 ? gio_rec_next(db(), GIO_SELECT, e) : 0, 0) << "one record selected";
    gio_record_type t = 0;
    gio_record_id id = 0;
    if (e != 0) gio_ref_get_obj_rec(db(), GIO_SELECT, e, &t, &id);
    return {t, id};
  }
  std::string undo_text() {
    bool grayed = true;
    // The label is computed from the drawing's current state, as the menu would show it. The
    // grayed result is not looked at.
    return ged_c_edit_undo_text(gio_db_get_ins_sel_point(db(), nullptr), gio_db_get_undo_status(db()),
                                gio_db_get_undo_command_type(db()), &grayed);
  }

  HWND s_ = nullptr;
};

TEST_F(Attributes, TheEditFlagOrTheSymbolNumberMakeASymbolTextAndUndoBringsTheOldOneBack) {
  struct Case {
    const char* what;
    gio_record_type from;
    const char* string;
    std::vector<int> clicks;  // radio buttons pressed in the dialog
    int attr;                 // text type chosen (-1: left)
    gio_record_type to;
    int edit, display, attr_after;
  };
  // The result is a symbol text when the edit flag ends as 1 or the type is GIO_ATTR_NET_ID,
  // otherwise a plain text. Third row: 182 takes display from 1 to 0 and edit stays 0, yet the
  // chosen type alone turns NOTE into a GIO_SYMTEXT.
  const Case cases[] = {
      {"a text left as it is", GIO_TEXT, "NOTE", {}, -1, GIO_TEXT, 0, 1, GIO_ATTR_FREE},
      {"a text made editable", GIO_TEXT, "NOTE", {184}, -1, GIO_SYMTEXT, 1, 1, GIO_ATTR_FREE},
      {"a text made the symbol number", GIO_TEXT, "NOTE", {182}, GIO_ATTR_NET_ID, GIO_SYMTEXT, 0, 0, GIO_ATTR_NET_ID},
      {"a symbol text made plain", GIO_SYMTEXT, "PARAM", {183}, -1, GIO_TEXT, 0, 1, GIO_ATTR_FREE},
      {"a symbol text left editable", GIO_SYMTEXT, "PARAM", {182}, -1, GIO_SYMTEXT, 1, 0, GIO_ATTR_FREE},
  };
  const gio_record_id own = gio_sym_get_drawing_id(db());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Looked up afresh in each pass: the undo that ends a pass must have made the old text visible
    // again, or the next row using it stops here.
    const gio_record_id old = text(c.from, c.string);
    ASSERT_NE(old, 0);
    const gio_point start = gio_text_get_start_point(db(), c.from, old);
    const int texts = visible(GIO_TEXT), symtexts = visible(GIO_SYMTEXT);
    select_only({{c.from, old}});
    edit_attributes([&] {
      EXPECT_EQ(text_of(180), c.string);
      for (int id : c.clicks) click(id);
      if (c.attr >= 0) {
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would
        // cause is sent by hand. The attribute value serves directly as the list index.
        SendDlgItemMessage(dialog(), 185, CB_SETCURSEL, static_cast<WPARAM>(c.attr), 0);
        SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(185, CBN_SELCHANGE), 0);
      }
      click(IDOK);
    });
    const auto [type, now] = selected();
    EXPECT_EQ(type, c.to);
    EXPECT_EQ(text(c.to, c.string), now) << "the new record stays selected";
    // This holds for the first row too: OK replaces the record even when nothing was changed.
    EXPECT_EQ(gio_obj_get_visible_status(db(), c.from, old), 1) << "the old text left the drawing";
    EXPECT_EQ(gio_obj_get_select_status(db(), c.from, old), 0);
    EXPECT_EQ(gio_text_get_attr_edit(db(), type, now), c.edit);
    EXPECT_EQ(gio_text_get_attr_display(db(), type, now), c.display);
    EXPECT_EQ(gio_text_get_attr_type(db(), type, now), c.attr_after);
    const gio_point place = gio_text_get_start_point(db(), type, now);
    EXPECT_EQ(place.x, start.x);
    EXPECT_EQ(place.y, start.y);
    gio_record_type parent_type = 0;
    const gio_record_id parent = gio_rec_get_parent(db(), type, now, &parent_type);
    if (c.to == GIO_SYMTEXT) {
      EXPECT_EQ(parent_type, GIO_SYMBOL);
      EXPECT_EQ(parent, own) << "a symbol text belongs to the drawing's own symbol";
    }
    // The sum is compared because a text may change kind: in the second row GIO_TEXT loses one and
    // GIO_SYMTEXT gains one. After undo each count must match by itself.
    EXPECT_EQ(visible(GIO_TEXT) + visible(GIO_SYMTEXT), texts + symtexts);
    EXPECT_EQ(undo_text(), "&Undo Edit Attributes\tCtrl+Z");
    EXPECT_TRUE(gio_db_get_modified_flag(db()));

    command(s_, kUndo);
    EXPECT_EQ(gio_obj_get_visible_status(db(), c.from, old), 0) << "undo brings the old text back";
    // Undo swaps the two visibility states and keeps both records, which is why the new id can
    // still be queried here.
    EXPECT_EQ(gio_obj_get_visible_status(db(), type, now), 1);
    EXPECT_EQ(visible(GIO_TEXT), texts);
    EXPECT_EQ(visible(GIO_SYMTEXT), symtexts);
    // The chosen type was written to the new record, so the old one still reads GIO_ATTR_FREE even
    // after the GIO_ATTR_NET_ID row.
    EXPECT_EQ(gio_text_get_attr_type(db(), c.from, old), GIO_ATTR_FREE);
  }
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(Attributes, NothingHappensWithoutExactlyOneTextOrOnCancel) {
  const gio_record_id note = text(GIO_TEXT, "NOTE");
  const gio_record_id param = text(GIO_SYMTEXT, "PARAM");
  const gio_record_id stub = gio_rec_first(db(), GIO_PINSTUB);
  ASSERT_NE(stub, 0);
  const int records = gio_test::count(db(), GIO_TEXT) + gio_test::count(db(), GIO_SYMTEXT);
  const int undo_type = gio_db_get_undo_command_type(db());
  // No dialog opens for these: no checkpoint is queued.
  select_only({{GIO_TEXT, note}, {GIO_SYMTEXT, param}});
  edit_attributes();
  select_only({{GIO_PINSTUB, stub}});
  edit_attributes();
  // The dialog opens and is cancelled after changes.
  select_only({{GIO_TEXT, note}});
  // With OK these clicks would give edit 1 and display 0. After Cancel the note must still read 0
  // and 1, with no record added and the undo type unchanged.
  edit_attributes([] {
    click(184);
    click(182);
    click(IDCANCEL);
  });
  EXPECT_EQ(gio_test::count(db(), GIO_TEXT) + gio_test::count(db(), GIO_SYMTEXT), records);
  EXPECT_EQ(gio_obj_get_visible_status(db(), GIO_TEXT, note), 0);
  EXPECT_EQ(gio_text_get_attr_edit(db(), GIO_TEXT, note), 0);
  EXPECT_EQ(gio_text_get_attr_display(db(), GIO_TEXT, note), 1);
  EXPECT_EQ(gio_db_get_undo_command_type(db()), undo_type);
  EXPECT_EQ(selected().second, note);
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(Attributes, APinNameKeepsItsStubItsFullNameAndStaysAText) {
  gio_record_id name = text(GIO_TEXT, "clk");
  ASSERT_NE(name, 0);
  const gio_record_id stub = gio_text_get_pinstub_rec_id(db(), GIO_TEXT, name);
  ASSERT_NE(stub, 0);
  // Set before the edit so that the check below can tell whether the full name is carried to the
  // new record.
  gio_text_set_alt_text(db(), GIO_TEXT, name, "clock input");
  const gio_point where = gio_pinstub_get_loc(db(), stub);
  const int stubs = visible(GIO_PINSTUB);
  select_only({{GIO_TEXT, name}});
  // Made editable: a stub names a text, so the name stays one.
  edit_attributes([] {
    click(184);
    click(182);
    click(IDOK);
  });
  const auto [type, now] = selected();
  // These two stop the test on failure, since everything after them reads the new id as a GIO_TEXT
  // distinct from the old one.
  ASSERT_EQ(type, GIO_TEXT);
  ASSERT_NE(now, name);
  EXPECT_EQ(gio_text_get_attr_edit(db(), GIO_TEXT, now), 1);
  EXPECT_EQ(gio_text_get_attr_display(db(), GIO_TEXT, now), 0);
  EXPECT_STREQ(gio_text_get_alt_text(db(), GIO_TEXT, now), "clock input");
  const gio_record_id copy = gio_text_get_pinstub_rec_id(db(), GIO_TEXT, now);
  ASSERT_NE(copy, 0);
  EXPECT_NE(copy, stub) << "the stub was duplicated";
  // Text and stub refer to each other, so both directions are checked for each pair: the new name
  // with the copy, the old name with the old stub. A link crossing the pairs would leave undo
  // restoring a stub tied to the wrong text.
  EXPECT_EQ(gio_pinstub_get_text_rec_id(db(), copy), now);
  EXPECT_EQ(gio_obj_get_visible_status(db(), GIO_PINSTUB, copy), 0);
  EXPECT_EQ(gio_pinstub_get_loc(db(), copy).y, where.y);
  EXPECT_EQ(gio_obj_get_visible_status(db(), GIO_PINSTUB, stub), 1);
  EXPECT_EQ(gio_pinstub_get_text_rec_id(db(), stub), name) << "the old stub keeps the old name";
  EXPECT_EQ(gio_text_get_pinstub_rec_id(db(), GIO_TEXT, name), stub);
  // One stub was hidden and one added, so the visible count stays the same.
  EXPECT_EQ(visible(GIO_PINSTUB), stubs);

  // A single undo must bring back the name and its stub together and hide the copy.
  command(s_, kUndo);
  EXPECT_EQ(gio_obj_get_visible_status(db(), GIO_PINSTUB, stub), 0);
  EXPECT_EQ(gio_obj_get_visible_status(db(), GIO_PINSTUB, copy), 1);
  EXPECT_EQ(gio_obj_get_visible_status(db(), GIO_TEXT, name), 0);
  EXPECT_EQ(gio_pinstub_get_text_rec_id(db(), stub), name);
  EXPECT_EQ(visible(GIO_PINSTUB), stubs);
  EXPECT_TRUE(take_boxes().empty());
}

}  // namespace
