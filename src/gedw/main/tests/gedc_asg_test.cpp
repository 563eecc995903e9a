// The Assign menu's commands: the node names the selection hands the
// assignment dialogs (a primitive by its net id, a macro by its symbol name
// and net id, a pin symbol text standing for its symbol), and a dialog that
// changes nothing records nothing.
#include "gedc_fixture.h"
#include "gedw/main/gedc_asg.h"
#include "giow/tests/gio_test_support.h"

namespace {

std::string write_drawing(const std::string& path) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {200, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_symbol(h, "counter", {64, 48}, {{"CLK", GIO_ATTR_INPUT, {0, 16}}}, {400, 200}, 0,
                         GIO_ATTR_SYMBOL_NAME);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

class Assign : public gedc_test::Editors {};

TEST_F(Assign, SelectedSymbolsAreNamedByNetIdAndMacroName) {
  HWND w = open(GED_GRAPHIC, write_drawing(dir_.file("top.gdf")));
  const gio_drawing_handle h = drawing(w);
  EXPECT_TRUE(ged_c_sym_node_names(0, 0).empty()) << "nothing selected";
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s))
    ged_o_obj_select(GIO_SYMBOL, s);
  std::vector<std::string> expected;
  for (gio_record_id e = gio_rec_first(h, GIO_SELECT); e != 0; e = gio_rec_next(h, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
    const std::string net = ":" + std::to_string(gio_sym_get_net_id(h, id));
    expected.push_back(std::string(gio_sym_get_name(h, id)) == "counter" ? "counter" + net : net);
  }
  EXPECT_EQ(ged_c_sym_node_names(0, 0), expected);
  // A dialog that changes nothing (here none can be shown) records nothing.
  const int before = gio_db_get_undo_command_type(h);
  command(w, 0x4131);
  command(w, 0x4133);
  command(w, 0x419f);
  EXPECT_EQ(gio_db_get_undo_command_type(h), before);
  take_boxes();
}

}  // namespace
