// The timing analysis commands: one node name per selected symbol, in the
// select list's order, each sent to the shell as its own message; lines
// without a driving pin and plain texts send nothing; Predict and Clear send
// their message bare.
#include <algorithm>

#include "gedc_fixture.h"
#include "gedw/main/gedc_dly.h"
#include "giow/tests/gio_test_support.h"

namespace {

using gedc_test::shell;

std::string write_drawing(const std::string& path) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, 'A');
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {200, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_symbol(h, "OR2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {400, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_line(h, GIO_HLINE, {20, 100}, {60, 100});
    gio_test::add_text(h, {96, 320}, "NOTE");
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

class Timing : public gedc_test::Editors {};

TEST_F(Timing, TwoSymbolsSendTwoSourcesInSelectionOrderAndOthersNothing) {
  HWND w = open(GED_GRAPHIC, write_drawing(dir_.file("top.gdf")));
  const gio_drawing_handle h = drawing(w);
  std::vector<gio_record_id> symbols;
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) symbols.push_back(s);
  ASSERT_EQ(symbols.size(), 2U);
  // Nothing that names a node: a line nothing drives and a free text.
  ged_o_obj_select(GIO_HLINE, gio_rec_first(h, GIO_HLINE));
  ged_o_obj_select(GIO_TEXT, gio_rec_first(h, GIO_TEXT));
  EXPECT_TRUE(ged_c_dly_node_names().empty());
  ged_o_obj_clear_selections(0, 0);
  ged_o_obj_select(GIO_SYMBOL, symbols[0]);
  ged_o_obj_select(GIO_SYMBOL, symbols[1]);
  std::vector<std::string> expected;
  for (gio_record_id e = gio_rec_first(h, GIO_SELECT); e != 0; e = gio_rec_next(h, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
    expected.push_back(":" + std::to_string(gio_sym_get_net_id(h, id)));
  }
  const std::vector<std::string> names = ged_c_dly_node_names();
  ASSERT_EQ(names.size(), 2U);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_NE(names[i].find(expected[i]), std::string::npos) << names[i] << " " << expected[i];
  shell.notices.clear();
  command(w, 0x4148);
  EXPECT_EQ(std::count(shell.notices.begin(), shell.notices.end(), GED_QLSM_TA_SOURCE), 2);
  for (UINT id : {0x4151u, 0x4152u}) command(w, id);
  EXPECT_EQ(std::count(shell.notices.begin(), shell.notices.end(), GED_QLSM_TA_PREDICT), 1);
  EXPECT_EQ(std::count(shell.notices.begin(), shell.notices.end(), GED_QLSM_TA_CLEAR), 1);
}

}  // namespace
