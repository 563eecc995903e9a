// The editors' file commands headless: what a save writes and what it asks
// (an unchanged drawing, a Save As saved as again, a file of the older format,
// an OrCAD schematic), the derived symbol and include files, Edit Symbol, a
// sub-design the hierarchy refuses, and the Symbol Editor with a primitive.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "gedc_fixture.h"
#include "giow/tests/gio_fixtures.h"
#include "giow/tests/gio_test_support.h"
#include "hrw/hrw_edit.h"
#include "orcgen.h"

namespace {

using gedc_test::Editors;
using gedc_test::pump;
using gedc_test::shell;
namespace fs = std::filesystem;

constexpr int kOk = IDOK, kCancel = IDCANCEL;

// A graphic drawing: a gate, a wire and a text; with `sub` a sub-design
// symbol of that name as well.
std::string write_drawing(const std::string& path, const char* sub = nullptr) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, 'A');
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {200, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    if (sub != nullptr)
      gio_test::add_symbol(h, sub, {96, 64}, {{"D", GIO_ATTR_INPUT, {0, 32}}}, {480, 200}, 0, GIO_ATTR_SYMBOL_NAME);
    gio_test::add_line(h, GIO_HLINE, {100, 216}, {200, 216});
    gio_test::add_text(h, {96, 320}, "HELLO");
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

// A symbol drawing; `primitive` names it as a primitive rather than a symbol.
std::string write_symbol(const std::string& path, bool primitive) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_test::build_symbol(h);
    const gio_record_id own = gio_sym_get_drawing_id(h);
    if (primitive)
      for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, own, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
        if (gio_text_get_attr_type(h, GIO_TEXT, t) == GIO_ATTR_SYMBOL_NAME)
          gio_text_set_attr_type(h, GIO_TEXT, t, GIO_ATTR_COMPONENT_NAME);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

int file_version(const std::string& path) {
  int id = 0, type = 0, version = 0;
  EXPECT_EQ(gio_db_get_info(path.c_str(), &id, &type, &version), GED_ST_NONE) << path;
  return version;
}

// Sets a file's time back an hour, so that any write shows.
fs::file_time_type age(const std::string& path) {
  const fs::file_time_type old = fs::last_write_time(path) - std::chrono::hours(1);
  fs::last_write_time(path, old);
  return old;
}

class Files : public Editors {
 protected:
  void TearDown() override {
    ged_u_gen_set_clock(0);
    Editors::TearDown();
  }
  // The shell's Save As: the new file's hierarchy node, the question, the save.
  LRESULT save_as(HWND w, const std::string& path) {
    hdb_hid node = hrw_load_hierarchy(nullptr, path.c_str());
    ged_file_request request{0, reinterpret_cast<std::intptr_t>(node), path.c_str()};
    if (SendMessage(w, GED_QLSM_QUERY_FILE_SAVE, 0, reinterpret_cast<LPARAM>(&request)) == 0) return 0;
    return SendMessage(w, GED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&request));
  }
  LRESULT save_own(HWND w) { return save(w, gio_db_get_drawing_fname(drawing(w))); }
};

TEST_F(Files, SavingAnUnchangedDrawingWritesNothing) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  const std::vector<std::uint8_t> before = qls_test::read_bytes(path);
  const fs::file_time_type old = age(path);
  HWND w = open(GED_GRAPHIC, path);
  EXPECT_NE(save_own(w), 0);
  EXPECT_EQ(fs::last_write_time(path), old) << "the file was written";
  EXPECT_EQ(qls_test::read_bytes(path), before);
  EXPECT_TRUE(take_boxes().empty());
  // Changed, it is written.
  gio_db_set_modified_flag(drawing(w), 1);
  EXPECT_NE(save_own(w), 0);
  EXPECT_NE(fs::last_write_time(path), old);
  EXPECT_FALSE(gio_db_get_modified_flag(drawing(w)));
}

TEST_F(Files, ASaveAsReopenedAndSavedAsAgainGivesTheSameBytes) {
  ged_u_gen_set_clock(1700000000);
  const std::string path = write_drawing(dir_.file("top.gdf"));
  fs::create_directories(dir_.file("one"));
  fs::create_directories(dir_.file("two"));
  const std::string first = dir_.file("one/top.gdf"), second = dir_.file("two/top.gdf");
  HWND w = open(GED_GRAPHIC, path);
  ASSERT_NE(save_as(w, first), 0);
  HWND again = open(GED_GRAPHIC, first);
  ASSERT_NE(save_as(again, second), 0);
  const std::vector<std::uint8_t> a = qls_test::read_bytes(first), b = qls_test::read_bytes(second);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b) << gio_test::first_difference(a, b);
  EXPECT_EQ(file_version(second), 6);
  EXPECT_TRUE(take_boxes().empty());
}

// A file of the older format opens changed; saving asks whether to overwrite
// it and then whether to write it in the current format.  An OrCAD
// schematic is asked about first and stays a schematic.
struct OlderCase {
  const char* what;
  const char* file;
  std::deque<int> answers;
  std::vector<std::string> asked;
  bool written;
};

// A graphic drawing of the older format (version 1): a sheet, a gate of
// its own graphics and an instance of it.
void write_older(const std::string& path) {
  gio_test::bytes b;
  b.header("GDF", 1).u8(128).chars("t").u8(0).u8(136).u8(96);
  auto graphics = [&](int width, int height, std::vector<int> stream) {
    if (stream.size() % 2 != 0) stream.push_back(0);
    b.u8(112).u16(static_cast<int>(stream.size() / 2)).u16(width).u16(height);
    for (int v : stream) b.u8(v);
  };
  auto text = [&](int x, int y, const std::string& s, int attr_type, bool edit) {
    const int word = (edit ? 1 : 0) | (2 << 3) | (1 << 7) | (1 << 8) | (attr_type << 9);
    b.u8(80).u8(static_cast<int>(s.size())).u16(x).u16(y).u16(0).u16(0).u16(word).chars(s);
  };
  graphics(0, 0, {});
  b.u8(102).u16(2).u8(2);
  for (int i = 0; i < 125; ++i) b.u8(0);
  b.u8(119).u8('A').u16(0).u16(0);
  b.u8(88).u8(96);
  text(4, 4, "gate", GIO_ATTR_COMPONENT_NAME, false);
  graphics(40, 24, {2, 0, 0, 3});
  b.u8(104).u8(0).s16(300).s16(200).u16(7).u16(1);
  b.write(path);
}

class OlderFiles : public Files {
 protected:
  std::string make(const std::string& name) {
    if (name == "old.gdf") {
      write_older(dir_.file(name));
    } else {
      std::string error;
      EXPECT_TRUE(orcgen::write_files("schematic t.sch 16\nwire 100 100 300 100\ntext 50 300 h a note\n", dir_.path(),
                                      &error))
          << error;
    }
    return dir_.file(name);
  }
};

TEST_F(OlderFiles, SavingAsksAndWritesTheCurrentFormat) {
  const std::vector<OlderCase> cases = {
      {"older, both answered", "old.gdf", {kOk, kOk}, {"Q-48-11", "Q-48-22"}, true},
      {"older, overwrite cancelled", "old.gdf", {kCancel}, {"Q-48-11"}, false},
      {"older, format cancelled", "old.gdf", {kOk, kCancel}, {"Q-48-11", "Q-48-22"}, false},
      {"schematic, all answered", "t.sch", {kOk, kOk, kOk}, {"Q-48-20", "Q-48-11", "Q-48-22"}, true},
      {"schematic, cancelled", "t.sch", {kCancel}, {"Q-48-20"}, false},
  };
  for (const OlderCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = make(c.file);
    const std::vector<std::uint8_t> before = qls_test::read_bytes(path);
    HWND w = open(GED_GRAPHIC, path);
    EXPECT_TRUE(gio_db_get_modified_flag(drawing(w))) << "an older file opens changed";
    take_boxes();
    shell.answers = c.answers;
    save_own(w);
    EXPECT_EQ(take_names(), c.asked);
    const std::vector<std::uint8_t> after = qls_test::read_bytes(path);
    if (c.written) {
      EXPECT_NE(after, before);
      if (fs::path(c.file).extension() == ".sch") {
        EXPECT_EQ(std::string(after.begin(), after.begin() + 14), "Schematic FILE") << "still a schematic";
      } else {
        EXPECT_EQ(file_version(path), 6);
      }
      EXPECT_FALSE(gio_db_get_modified_flag(drawing(w)));
    } else {
      EXPECT_EQ(after, before);
      EXPECT_TRUE(gio_db_get_modified_flag(drawing(w)));
    }
    SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
    fs::remove(path);
  }
}

// A written file's bytes without the include file's "-- Created: " line,
// whose time moves on between two writes.
std::vector<std::uint8_t> without_created_line(std::vector<std::uint8_t> bytes) {
  const std::string_view mark = "\n-- Created: ";
  const auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
  if (at == bytes.end()) return bytes;
  const auto end = std::find(at + 1, bytes.end(), '\n');
  bytes.erase(at + 1, end == bytes.end() ? end : end + 1);
  return bytes;
}

TEST_F(Files, DefaultSymbolAndIncludeFileAreWrittenAndAskedAboutAgain) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND w = open(GED_GRAPHIC, path);
  struct Derived {
    UINT command;
    const char* file;
  } derived[] = {{GED_CMD_AUTO_SYMBOL, "top.sym"}, {GED_CMD_AUTO_INCLUDE, "top.inc"}};
  for (const Derived& d : derived) {
    SCOPED_TRACE(d.file);
    const std::string file = dir_.file(d.file);
    command(w, d.command);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(take_boxes().empty()) << "a new file is written without asking";
    const std::vector<std::uint8_t> made = without_created_line(qls_test::read_bytes(file));
    // Again: the question; Cancel (the default) keeps the file as it is.
    qls_test::write_file(file, "kept");
    command(w, d.command);
    EXPECT_EQ(take_names(), std::vector<std::string>{"C-48-12"});
    EXPECT_EQ(qls_test::read_file(file), "kept");
    shell.answers = {kOk};
    command(w, d.command);
    EXPECT_EQ(take_names(), std::vector<std::string>{"C-48-12"});
    EXPECT_EQ(without_created_line(qls_test::read_bytes(file)), made);
  }
  // The symbol file is a symbol drawing: a body named after the design.
  HWND s = open(GED_SYMBOL, dir_.file("top.sym"));
  EXPECT_TRUE(take_boxes().empty());
  EXPECT_GT(gio_test::count(drawing(s), GIO_HLINE), 0);
  const gio_record_id own = gio_sym_get_drawing_id(drawing(s));
  EXPECT_STREQ(gio_sym_get_name(drawing(s), own), "top");
}

TEST_F(Files, EditSymbolAsksTheShellForTheSymbolFile) {
  const std::string path = write_drawing(dir_.file("top.gdf"));
  HWND w = open(GED_GRAPHIC, path);
  command(w, GED_CMD_EDIT_SYMBOL);
  ASSERT_EQ(shell.loads.size(), 1u);
  EXPECT_EQ(fs::path(shell.loads[0]), fs::path(dir_.file("top.sym")));
}

// A sub-design's window opened below its parent (as Hierarchy Down opens
// it): Hierarchy Up asks the shell to show the parent's window at the
// sub-design's symbol, Hierarchy Top to open the top's file.
TEST_F(Files, HierarchyUpAndTopFromASubDesign) {
  const std::string sub_path = write_drawing(dir_.file("sub.gdf"));
  const std::string top = write_drawing(dir_.file("top.gdf"), "SUB");
  HWND parent = open(GED_GRAPHIC, top);
  const hdb_hid top_node = ged_c_sys_get_hrw_id(parent);
  hdb_inode* child = hrw_down_find_child(top_node, "SUB", 0, "", 0, 0);
  ASSERT_NE(child, nullptr) << "loading the top registered its sub-design";
  ASSERT_NE(child->first_ieditor, nullptr);
  HWND sub = open_window(GED_GRAPHIC);
  ged_file_request request{0, reinterpret_cast<std::intptr_t>(child->first_ieditor), sub_path.c_str()};
  ASSERT_NE(SendMessage(sub, GED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&request)), 0);
  pump();
  take_boxes();
  shell.loads.clear();
  command(sub, GED_CMD_HRW_UP);
  ASSERT_EQ(shell.located.size(), 1u);
  EXPECT_EQ(shell.located[0], static_cast<void*>(top_node)) << "the parent's window";
  command(sub, GED_CMD_HRW_TOP);
  ASSERT_EQ(shell.loads.size(), 1u);
  EXPECT_EQ(fs::path(shell.loads[0]).filename(), "top.gdf");
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(Files, ASubDesignTheHierarchyRefusesIsHiddenAndKeptInTheFile) {
  // The drawing holds a symbol of its own design: the hierarchy refuses it.
  const std::string path = write_drawing(dir_.file("top.gdf"), "top");
  HWND w = open(GED_GRAPHIC, path);
  const std::vector<std::string> boxes = take_boxes();
  EXPECT_EQ(boxes.size(), 1u) << "the hierarchy says why";
  int hidden = 0;
  for (gio_record_id s = gio_rec_first(drawing(w), GIO_SYMBOL); s != 0; s = gio_rec_next(drawing(w), GIO_SYMBOL, s))
    if (gio_obj_get_visible_status(drawing(w), GIO_SYMBOL, s) == 3) ++hidden;
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(gio_test::count(drawing(w), GIO_SYMBOL), 2);
  // Saved under another name, the file keeps it.
  const std::string copy = dir_.file("copy.gdf");
  ASSERT_NE(save_as(w, copy), 0);
  take_boxes();
  ged_catch_point point;
  int symbols = 0;
  EXPECT_EQ(ged_run_caught(point,
                           [&] {
                             const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
                             gio_db_set_drawing_name(h, copy.c_str());
                             gio_db_delete_lists(h);
                             gio_read_drawing(h, false);
                             symbols = gio_test::count(h, GIO_SYMBOL);
                             gio_db_delete_instance(h, false);
                           }),
            GED_ST_NONE);
  EXPECT_EQ(symbols, 2);
}

TEST_F(Files, TheSymbolEditorKeepsPrimitivesUnlessThePrimitiveBuilderIsOn) {
  const std::string path = write_symbol(dir_.file("and9.sym"), true);
  const fs::file_time_type old = age(path);
  HWND w = open(GED_SYMBOL, path);
  EXPECT_EQ(take_names(), std::vector<std::string>{"H-48-33"}) << "a primitive is shown, not saved";
  gio_db_set_modified_flag(drawing(w), 1);
  save_own(w);
  EXPECT_EQ(take_names(), std::vector<std::string>{"S-48-34"});
  EXPECT_EQ(fs::last_write_time(path), old);
  SendMessage(shell.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
  // With the primitive builder on, it opens without a word and saves.
  ge_put_app_cfg("Symbol Editor", "PRIMITIVE_BUILDER", "ON");
  HWND on = open(GED_SYMBOL, path);
  EXPECT_TRUE(take_boxes().empty());
  gio_db_set_modified_flag(drawing(on), 1);
  EXPECT_NE(save_own(on), 0);
  EXPECT_TRUE(take_boxes().empty());
  EXPECT_NE(fs::last_write_time(path), old);
  // An ordinary symbol saves in any case.
  const std::string plain = write_symbol(dir_.file("count9.sym"), false);
  const fs::file_time_type plain_old = age(plain);
  ge_put_app_cfg("Symbol Editor", "PRIMITIVE_BUILDER", "OFF");
  HWND p = open(GED_SYMBOL, plain);
  gio_db_set_modified_flag(drawing(p), 1);
  EXPECT_NE(save_own(p), 0);
  EXPECT_TRUE(take_boxes().empty());
  EXPECT_NE(fs::last_write_time(plain), plain_old);
}

}  // namespace
