// The context menus: the items, their states and the positions of the menu
// bar's submenus in each menu of both editors; the line menu's naming rule;
// and a menu bar's submenu lent to a popup comes back intact after the popup
// is destroyed.
#include "gedc_fixture.h"
#include "gedw/main/gedc_popup.h"
#include "giow/tests/gio_test_support.h"

namespace {

// The items of a popup: text, id (0 for separators and submenus) and whether
// grayed, one line each as "text=id" with a "~" for grayed.
std::vector<std::string> items(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[100] = "";
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // Separators are dealt with first, since they have neither text nor a useful id.
    if ((state & MF_SEPARATOR) != 0) {
      out.emplace_back("-");
      continue;
    }
    // GetMenuItemID gives -1 for an item that opens a submenu, so such an item is listed by its
    // text alone, as "Rotate" is.
    const UINT id = GetMenuItemID(menu, i);
    std::string line = std::string(text) + (id == static_cast<UINT>(-1) ? "" : "=" + std::to_string(id));
    if ((state & MF_GRAYED) != 0) line += "~";
    out.push_back(line);
  }
  return out;
}

// Adds a real menu bar to the editor windows, because the popups borrow submenus from it. A test
// calls open_with_bar first, builds a popup and passes it to take, which lists and releases it.
class Popups : public gedc_test::Editors {
 protected:
  // The frame's menu bar as the shell makes it for an editor: the product
  // menu first, then the editor's own menus.
  void menu_bar(const char* module) {
    HMENU bar = LoadMenu(MwModuleInstance(module), "qlsmenu");
    ASSERT_NE(bar, nullptr);
    HMENU product = CreatePopupMenu();
    AppendMenu(product, MF_STRING, 1, "About");
    // Inserted at position 0, the product menu shifts the editor's own submenus one place to the
    // right. Code that finds a submenu by its position in the bar counts on this.
    InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(product), "&Quellis");
    HMENU old = GetMenu(frame_);
    // SetMenu does not destroy the menu it replaces, so the old bar is destroyed by hand, and only
    // once the frame no longer uses it.
    SetMenu(frame_, bar);
    if (old != nullptr) DestroyMenu(old);
  }
  HWND open_with_bar(int editor) {
    HWND w = open_window(editor);
    menu_bar(editor == GED_GRAPHIC ? "ged" : "sed");
    return w;
  }
  // Everything is read before the release, since the menu handle is dead afterwards.
  std::vector<std::string> take(ged_popup p) {
    std::vector<std::string> out = items(p.menu);
    borrowed_ = p.borrowed;
    ged_c_opt_release_popup(p);
    return out;
  }
  // Positions in the popup that the last call of take found to be borrowed. Each call overwrites
  // them, so they have to be checked before the next popup is taken.
  std::vector<int> borrowed_;
};

TEST_F(Popups, TheSheetMenusOfBothEditors) {
  HWND g = open_with_bar(GED_GRAPHIC);
  EXPECT_EQ(take(ged_c_opt_build_null_menu(g)),
            (std::vector<std::string>{"Cut=16657~", "Copy=16658~", "Paste=16659~", "-", "Enter Symbol...=16679",
                                      "Enter Text=16912", "-", "Text Size", "Font", "Line Style"}));
  // Counted from 0 with separators included, Text Size, Font and Line Style are items 7, 8 and 9
  // of the popup.
  EXPECT_EQ(borrowed_, (std::vector<int>{7, 8, 9}));
  HWND s = open_with_bar(GED_SYMBOL);
  const std::vector<std::string> sym = take(ged_c_opt_build_null_menu(s));
  EXPECT_EQ(std::count(sym.begin(), sym.end(), "Enter Symbol...=16679"), 0);
  // Without Enter Symbol everything after it moves up by one, so the same three submenus are at 6,
  // 7 and 8.
  EXPECT_EQ(borrowed_, (std::vector<int>{6, 7, 8}));
}

// Of the submenus here only Rotate is borrowed. For the primitive, 5 common items and 7 of its own
// come before it, which makes position 12; the macro has two more and gets 14.
TEST_F(Popups, ObjectMenusHaveTheirItemsAndBorrowedPositions) {
  HWND w = open_with_bar(GED_GRAPHIC);
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer and the
    // builders' different arguments fit in one table.
    ged_popup (*build)(HWND);
    std::vector<int> borrowed;
    std::vector<std::string> tail;  // the items after the common ones
  };
  const Case cases[] = {
      {"primitive", [](HWND x) { return ged_c_opt_build_symbol_menu(x, 1); }, {12},
       {"Find Node in Floorplan=17152", "-", "Assign", "Timing Analysis", "-", "Flip Horizontal=16662",
        "Flip Vertical=16663", "Rotate"}},
      {"macro", [](HWND x) { return ged_c_opt_build_symbol_menu(x, 2); }, {14},
       {"Edit Ports/Parameters...=16682", "-", "Find Node in Floorplan=17152", "-", "Assign", "Timing Analysis", "-",
        "Flip Horizontal=16662", "Flip Vertical=16663", "Rotate"}},
      {"pin", [](HWND x) { return ged_c_opt_build_symbol_menu(x, 3); }, {15},
       {"Edit Pin Name=16915", "Edit Pin Default Value=16916", "-", "Find Node in Floorplan=17152", "-", "Assign",
        "Timing Analysis", "-", "Flip Horizontal=16662", "Flip Vertical=16663", "Rotate"}},
      {"pin name", [](HWND x) { return ged_c_opt_build_pin_text_menu(x, 0); }, {13},
       {"Edit Pin Name=16913", "Find Node in Floorplan=17152", "-", "Assign", "Timing Analysis", "-",
        "Flip Horizontal=16662~", "Flip Vertical=16663~", "Rotate~"}},
      {"pin default", [](HWND x) { return ged_c_opt_build_pin_text_menu(x, 1); }, {13},
       {"Edit Pin Default Value=16913", "Find Node in Floorplan=17152", "-", "Assign", "Timing Analysis", "-",
        "Flip Horizontal=16662~", "Flip Vertical=16663~", "Rotate~"}},
  };
  const std::vector<std::string> common{"Cut=16657", "Copy=16658", "Paste=16659~", "Delete=16660", "-"};
  for (const Case& c : cases) {
    std::vector<std::string> expected = common;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(take(c.build(w)), expected) << c.name;
    // Refers to the popup taken on the line before; the order of the two checks matters.
    EXPECT_EQ(borrowed_, c.borrowed) << c.name;
  }
  // The assign menu is built without a window or a record. Its items are all grayed and it borrows
  // nothing.
  EXPECT_EQ(take(ged_c_opt_build_assign_menu()),
            (std::vector<std::string>{"Cut=16657~", "Copy=16658~", "Paste=16659~", "Delete=16660~", "-"}));
  EXPECT_TRUE(borrowed_.empty());
}

TEST_F(Popups, TheAssignAndTimingSubmenusAreThePopupsOwn) {
  open_with_bar(GED_GRAPHIC);
  ged_popup p = ged_c_opt_build_symbol_menu(ged_main_hwnd, 1);
  // Positions 7 and 8 follow the 5 common items, the floorplan item and a separator. The handles
  // are kept to be tested after the release.
  HMENU assign = GetSubMenu(p.menu, 7), timing = GetSubMenu(p.menu, 8);
  EXPECT_EQ(items(assign), (std::vector<std::string>{"Pin/Location/Chip...=16691", "Timing Requirements...=16696",
                                                     "Clique...=16692", "Logic Options...=16693", "Probe...=16690",
                                                     "Connected Pins...=16689"}));
  EXPECT_EQ(items(timing), (std::vector<std::string>{"Source=16712", "Destination=16713", "Cutoff=16720"}));
  ged_c_opt_release_popup(p);
  // DestroyMenu also destroys the submenus still attached to a menu. These two belong to the
  // popup, so their handles must be invalid now.
  EXPECT_FALSE(IsMenu(assign));
  EXPECT_FALSE(IsMenu(timing));
}

// The file has a horizontal line and a diagonal one. The naming item is enabled for the horizontal
// line with no name or one, and grayed from the second name on; for the diagonal line it is grayed
// even without a name.
TEST_F(Popups, ALineGetsANameFromItsMenuWhileItHasAtMostOneUprightName) {
  ged_catch_point point;
  const std::string path = dir_.file("top.gdf");
  ASSERT_EQ(ged_run_caught(point, [&] {
              const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
              gio_db_set_drawing_name(h, path.c_str());
              gio_test::add_line(h, GIO_HLINE, {0, 100}, {200, 100});
              gio_test::add_line(h, GIO_DLINE, {0, 0}, {50, 50});
              gio_write_drawing(h);
              gio_db_delete_instance(h, false);
            }),
            0);
  HWND w = open(GED_GRAPHIC, path);
  menu_bar("ged");
  const gio_drawing_handle h = drawing(w);
  const gio_record_id line = gio_rec_first(h, GIO_HLINE);
  auto naming = [&](gio_record_type type, gio_record_id id) {
    const std::vector<std::string> all = take(ged_c_opt_build_line_menu(w, type, id));
    // Position 6 is the naming item. at() throws if the menu is shorter, which fails the test
    // instead of reading past the end.
    return all.at(6);
  };
  EXPECT_EQ(naming(GIO_HLINE, line), "Enter Node/Bus Name=16914");
  EXPECT_EQ(naming(GIO_DLINE, gio_rec_first(h, GIO_DLINE)), "Enter Node/Bus Name=16914~");
  // The name is added straight to the open window's drawing, so the next menu has to count the
  // names afresh.
  ged_run_caught(point, [&] { gio_test::add_line_text(h, GIO_HLINE, line, "A"); });
  EXPECT_EQ(naming(GIO_HLINE, line), "Enter Node/Bus Name=16914") << "one horizontal name";
  ged_run_caught(point, [&] { gio_test::add_line_text(h, GIO_HLINE, line, "B"); });
  EXPECT_EQ(naming(GIO_HLINE, line), "Enter Node/Bus Name=16914~") << "a second name";
  // These are the positions from the last menu built, the one for the line with two names.
  EXPECT_EQ(borrowed_, (std::vector<int>{12, 16}));
}

// Destroying a popup destroys every submenu attached to it, so a borrowed one has to be detached
// first. Otherwise the menu bar would be left with a dead handle.
TEST_F(Popups, ASubmenuLentToAPopupStaysWithTheMenuBar) {
  open_with_bar(GED_GRAPHIC);
  HMENU bar = GetMenu(frame_);
  ASSERT_NE(bar, nullptr);
  // Position 7 is counted with the product menu at 0. The 7 used below for the popup is a
  // different count, the place of Text Size among the popup's items.
  HMENU options = GetSubMenu(bar, 7);
  ASSERT_NE(options, nullptr);
  HMENU sizes = GetSubMenu(options, 1);
  ASSERT_NE(sizes, nullptr);
  const int count = GetMenuItemCount(sizes);
  // The second round shows that the submenu can be lent again after it has come back once.
  for (int round = 0; round < 2; ++round) {
    ged_popup p = ged_c_opt_build_null_menu(ged_main_hwnd);
    EXPECT_EQ(GetSubMenu(p.menu, 7), sizes) << "the bar's own submenu";
    // Shown and closed without a choice: the popup is tracked and released.
    ged_c_opt_track_and_destroy_popup(MAKELPARAM(10, 10), ged_main_hwnd, p);
    // Three things could go wrong on the return, and each is checked: the handle could be dead,
    // the bar could have lost the submenu, or its items could have changed.
    EXPECT_TRUE(IsMenu(sizes));
    EXPECT_EQ(GetSubMenu(options, 1), sizes);
    EXPECT_EQ(GetMenuItemCount(sizes), count);
  }
}

}  // namespace
