// Routing and resource statistics: routing elements found as objects, the
// interconnect inputs of a LAB and their rules, a count that cannot be made,
// the name lines, the route-information view sizes, and each display's own
// routing-architecture map.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"
#include "genlib/app/ge_maf.h"
#include "nam/nam.h"

namespace {

using aed_test::Environment;

aed_test::node routing_of(const char* name, std::uint32_t mask, std::vector<std::string> fan_outs = {}) {
  aed_test::node n;
  n.name = name;
  n.mask = mask;
  n.fan_outs = std::move(fan_outs);
  return n;
}

constexpr std::uint32_t kRoutingReg = NAMC_BURIED_NODE | NAMC_REGISTERED_NODE;

TEST(RoutingElements, AreFoundByRowColumnAndUnit) {
  Environment env;
  struct Case {
    const char* device;
    const char* part;
    int type, row, column, index;
    const char* object;
  } cases[] = {
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_LCELL, 0, 0, 2, "LC3_A1"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_LCELL, 1, 5, 0, "LC1_B6"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_GH, 2, 0, 7, "Row\nC"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_HHL, 0, 0, 1, "Row\nA"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_GV, 0, 2, 0, "Col 3"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_GV, 0, 3, 0, "Col 4"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_GV, 0, 5, 3, "Col 6"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_RAM_GV, 0, 0, 1, "Col EAB"},
      {aed_test::kRowColDevice, "WX1066Q100", MDBT_SOURCE, 1, 0, 2, "EC3_B"},
      {aed_test::kLoomDevice, "LX0866J84", MDBT_GV, 0, 5, 0, "Col 6"},
      {aed_test::kLoomDevice, "LX0866J84", MDBT_LCELL, 2, 5, 7, "LC8_C6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.object);
    auto parts = aed_test::install_device(c.device);
    const int dsp = aed_create_display_instance();
    aed_display* d = aed_get_display(dsp);
    d->db_id = aed_create_database_instance("chip", c.part);
    ASSERT_NE(d->db_id, nullptr);
    const ge_routing_struct r{c.type, c.index, c.row, c.column, 0};
    AEDS_OBJECT* o = aed_get_object_from_routing_struct(dsp, &r);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(std::string(o->text), c.object);
    aed_delete_database_instance(d->db_id);
    aed_delete_display_instance(dsp);
  }
}

class LabArray : public ::testing::Test {
 protected:
  void open(const std::vector<aed_test::node>& nodes, const std::string& placements) {
    parts = aed_test::install_device(aed_test::kLabArrayDevice);
    aed_test::write_names_db(env.design(), nodes);
    env.write("top.acf", "CHIP top\nBEGIN\n\tDEVICE = RX1128J52;\n" + placements + "END;\n");
    env.open_project();
    dsp = aed_test::open_display(0);
  }
  void TearDown() override {
    if (dsp != 0) aed_test::close_display(dsp);
  }
  AEDS_OBJECT* object(const char* name) { return aed_test::object_named(dsp, name); }
  std::int32_t used(const char* name) { return aed_object_get_resource_count(object(name), AEDE_RESOURCE_1, 0); }

  Environment env;
  std::unique_ptr<qls_test::TempDir> parts;
  int dsp = 0;
};

TEST_F(LabArray, InterconnectInputsCountEachOutsideSourceOnce) {
  aed_test::node hidden = routing_of("|hid", kRoutingReg, {"|x"});
  hidden.observable = false;  // not a floorplan name: passed over
  aed_test::node uncounted = routing_of("|w", kRoutingReg | NAMC_FITTER_MARK, {"|x"});
  open({routing_of("|x", kRoutingReg, {"|hid"}), routing_of("|y", kRoutingReg, {"|x"}),
        routing_of("|z", kRoutingReg, {"|x", "|y"}), uncounted, routing_of("|in", NAMC_INPUT_NODE, {"|y"}),
        hidden},
       "\t|x : LOCATION = LC1;\n\t|y : LOCATION = LC2;\n\t|z : LOCATION = LC17;\n\t|w : LOCATION = LC18;\n");
  // LAB A: y is in the same LAB, z feeds two of its names, w is not counted; z and in remain.
  EXPECT_EQ(used("A"), 2);
  EXPECT_EQ(used("B"), 0);
  EXPECT_EQ(aed_get_object_with_highest_pia_count(dsp), object("A"));
  EXPECT_EQ(aed_get_object_with_highest_resource_count(dsp, AEDE_RESOURCE_1, AEDE_EAB_OBJECT), nullptr);
}

TEST_F(LabArray, ACountThatCannotBeMadeStaysUnknown) {
  open({routing_of("|x", kRoutingReg), routing_of("|y", kRoutingReg, {"|x"})}, "\t|x : LOCATION = LC1;\n");
  aed_display* d = aed_get_display(dsp);
  ASSERT_EQ(nam_lock_names_db(d->name_db_id), 1);  // held elsewhere
  aed_set_pia_count_for_all_blocks(dsp);
  nam_unlock_names_db(d->name_db_id);
  EXPECT_EQ(used("A"), AEDC_UNKNOWN_COUNT);
  aed_object_increment_resource_count(object("A"), AEDE_RESOURCE_1, 0);
  EXPECT_EQ(used("A"), AEDC_UNKNOWN_COUNT);
  EXPECT_EQ(aed_get_object_with_highest_pia_count(dsp), nullptr);
  EXPECT_NE(aed_test::dump_counts(dsp).find("A: k1 ?/0"), std::string::npos) << aed_test::dump_counts(dsp);
}

TEST_F(LabArray, NameLinesJoinTheObjectsOfTheirNames) {
  aed_test::node expander = routing_of("|e", kRoutingReg);
  expander.parallel = 3;
  aed_test::node chained = routing_of("|c1", kRoutingReg);
  chained.chain = "|c2";
  chained.chain_type = 1;
  aed_test::node ram = routing_of("|m", NAMC_RAM_NODE);
  ram.ram_cells = 4;
  open({routing_of("|s", kRoutingReg, {"|d", "|q"}), routing_of("|d", kRoutingReg), expander, chained,
        routing_of("|c2", kRoutingReg), ram, routing_of("|q", kRoutingReg | NAMC_OUTPUT_NODE, {"|q"})},
       "\t|s : LOCATION = LC1;\n\t|d : LOCATION = LC3;\n\t|e : LOCATION = LC5;\n\t|c1 : LOCATION = LC6;\n"
       "\t|c2 : LOCATION = LC7;\n");
  const aed_size_tables& sizes = aed_get_display(dsp)->db_id->sizes;
  const aed_size h = aed_H(sizes, AEDE_LCELL_OBJECT);
  auto line_from = [&](const char* name, std::int32_t type, const char* to = nullptr) -> aed_line* {
    for (aed_line* l = aed_test::name_named(dsp, name)->src_line; l != nullptr; l = l->line.routing_info->next_source_line)
      if (l->line.type == type && (to == nullptr || std::string(aed_line_get_line_dest(l)->text) == to)) return l;
    return nullptr;
  };
  // A routing line leaves the right edge of the source's hit box at half height
  // and enters the left edge of the destination's.
  aed_line* route = line_from("s", AEDE_ROUTING_LINE, "d");
  ASSERT_NE(route, nullptr);
  const aed_point s = object("LC1")->graphic.rect_offset, d = object("LC3")->graphic.rect_offset;
  EXPECT_EQ(route->start.x, s.x + h.width);
  EXPECT_EQ(route->start.y, s.y + h.height / 2);
  EXPECT_EQ(route->end.x, d.x);
  EXPECT_EQ(route->end.y, d.y + h.height / 2);
  // A parallel expander of 3 rises 3 x R(3).height - 2; a chain joins the middles; RAM lines have no points.
  aed_line* up = line_from("e", AEDE_EXPANDER_LINE);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->start.x, up->end.x);
  EXPECT_EQ(up->start.y - up->end.y, 3 * aed_R(sizes, AEDE_LCELL_OBJECT).height - 2);
  aed_line* chain = line_from("c1", AEDE_CHAIN_LINE);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->start.x, object("LC6")->graphic.rect_offset.x + h.width / 2);
  EXPECT_EQ(chain->end.x, object("LC7")->graphic.rect_offset.x + h.width / 2);
  aed_line* memory = line_from("m", AEDE_RAM_LINE);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->line.routing_info->count, 4);
  RECT r{1, 1, 1, 1};
  aed_line_get_line_rect(memory, &r);
  EXPECT_TRUE(r.left == 0 && r.right == 0 && r.top == 0 && r.bottom == 0);
  // A buried name listing itself as a fan-out joins the output name of its text.
  aed_name_table* names = aed_get_display(dsp)->name_table_id;
  aed_name* buried = aed_name_table_hash_table_lookup_by_text(names, "q", AEDE_BURIED_NAME);
  ASSERT_NE(buried, nullptr);
  ASSERT_NE(buried->src_line, nullptr);
  EXPECT_EQ(buried->src_line->line.routing_info->next_source_line, nullptr);
  EXPECT_EQ(aed_line_get_line_dest(buried->src_line)->type, AEDE_OUTPUT_NAME);
  EXPECT_EQ(aed_name_table_hash_table_lookup_by_text(names, "q", AEDE_OUTPUT_NAME)->src_line, nullptr);
}

// One name feeding names in several LABs, and a name feeding one from
// several sources: each count and each line sees every name it joins, however
// often the walk meets that name, and an input's own text among its
// fan-outs draws no line.
TEST_F(LabArray, ANameMetOftenJoinsEveryNameItFeeds) {
  aed_test::node hidden = routing_of("|h", kRoutingReg);
  hidden.observable = false;
  open({routing_of("|x", kRoutingReg, {"|a", "|h", "|b", "|c"}), routing_of("|a", kRoutingReg),
        routing_of("|b", kRoutingReg, {"|a"}), routing_of("|c", kRoutingReg, {"|a"}),
        routing_of("|in", NAMC_INPUT_NODE, {"|in", "|a", "|c"}), hidden},
       "\t|x : LOCATION = LC1;\n\t|a : LOCATION = LC17;\n\t|c : LOCATION = LC18;\n\t|b : LOCATION = LC33;\n");
  // LAB B: a is fed by x, b, c (c in B itself) and in, c by x and in; LAB C: b by x.
  EXPECT_EQ(used("A"), 0);
  EXPECT_EQ(used("B"), 3);
  EXPECT_EQ(used("C"), 1);
  const struct {
    const char* name;
    std::vector<std::string> to;  // routing lines, sorted by destination
  } cases[] = {
      {"x", {"a", "b", "c"}}, {"b", {"a"}}, {"c", {"a"}}, {"a", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> to;
    for (aed_line* l = aed_test::name_named(dsp, c.name)->src_line; l != nullptr;
         l = l->line.routing_info->next_source_line)
      if (l->line.type == AEDE_ROUTING_LINE) to.push_back(aed_line_get_line_dest(l)->text);
    std::sort(to.begin(), to.end());
    EXPECT_EQ(to, c.to);
  }
  EXPECT_EQ(aed_get_fan_in_count(dsp, aed_test::name_named(dsp, "a")), 4);
}

// Names far longer than a line of text, up to the names database's 1,024
// characters, count and join as short ones do.
TEST_F(LabArray, LongNamesCountAndJoinAsShortOnes) {
  const std::string a = "|" + std::string(400, 'a'), b = "|" + std::string(1023, 'b');
  open({routing_of(a.c_str(), kRoutingReg, {"|y"}), routing_of(b.c_str(), kRoutingReg, {"|y", a}),
        routing_of("|y", kRoutingReg)},
       "\t" + a + " : LOCATION = LC1;\n\t" + b + " : LOCATION = LC2;\n\t|y : LOCATION = LC17;\n");
  EXPECT_EQ(used("A"), 0);  // a is fed from its own LAB
  EXPECT_EQ(used("B"), 2);
  EXPECT_EQ(aed_get_fan_in_count(dsp, aed_test::name_named(dsp, "y")), 2);
  EXPECT_EQ(aed_get_fan_out_count(dsp, aed_test::name_named(dsp, b.substr(1))), 2);
}

TEST_F(LabArray, SharedExpandersOfACellCountOnce) {
  aed_test::node n1 = routing_of("|n1", kRoutingReg);
  n1.direct = 1;
  n1.shareable = {5};
  aed_test::node n2 = routing_of("|n2", kRoutingReg);
  n2.shareable = {5, 6};
  open({n1, n2}, "\t|n1 : LOCATION = LC1;\n\t|n2 : LOCATION = LC1;\n");
  EXPECT_EQ(aed_get_expander_count_for_object(dsp, object("LC1")), 3);
  EXPECT_EQ(aed_get_expander_count_for_object(dsp, object("A")), 3);
  EXPECT_EQ(aed_get_expander_count_for_object(dsp, object("LC2")), 0);
}

// An embedded cell is used by the RAM of a following cell of its EAB whose
// data width divides their distance; a width above 8 counts as 8.
TEST(EmbeddedCells, AreUsedByTheRamsThatCoverThem) {
  const struct {
    std::uint32_t width;
    int used;
  } cases[] = {{4, 1}, {2, 0}, {8, 1}, {1, 0}, {16, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Environment env;
    auto parts = aed_test::install_device(aed_test::kRowColDevice);
    aed_test::node ram = routing_of("|m", NAMC_RAM_NODE);
    ram.ram_cells = c.width;
    aed_test::write_names_db(env.design(), {ram});
    env.write("top.acf", "CHIP top\nBEGIN\n\tDEVICE = WX1066Q100;\n\t|m : LOCATION = EC3_A;\nEND;\n");
    env.open_project();
    const int dsp = aed_test::open_display(0);
    EXPECT_EQ(aed_is_ec_used(aed_test::object_named(dsp, "EC1_A")), c.used);
    EXPECT_EQ(aed_is_ec_used(aed_test::object_named(dsp, "EC3_A")), 0);
    aed_test::close_display(dsp);
  }
}

TEST(RouteInformationView, WidensAndRestoresTheSizes) {
  Environment env;
  auto parts = aed_test::install_device(aed_test::kRowColDevice);
  aed_test::write_names_db(env.design(), {routing_of("|a", kRoutingReg)});
  env.write("top.acf", "CHIP top\nBEGIN\n\tDEVICE = WX1066Q100;\nEND;\n");
  env.open_project();
  // Labels as wide as the layout starts with: the load moves nothing.
  const int dsp = aed_test::open_display(0, "", [](const aed_display*, const char*, int) { return 38; });
  aed_display* d = aed_get_display(dsp);
  aed_object_table* t = d->db_id->object_table;
  const aed_size_tables& s = d->db_id->sizes;
  auto sizes = [&] {
    return std::vector<std::int32_t>{s.rect[AEDE_COLUMN_OBJECT].width, s.rect[AEDE_LAB_OBJECT].width,
                                     s.rect[AEDE_LCELL_OBJECT].width,  s.rect[AEDE_EC_OBJECT].width,
                                     s.rect[AEDE_IOC_OBJECT].width,    s.rect[AEDE_ANY_COLUMN_OBJECT].width,
                                     s.rect[AEDE_ANY_ROW_OBJECT].height};
  };
  EXPECT_EQ(aed_object_table_toggle_route_info_view_mode(dsp, t), 1);
  EXPECT_EQ(sizes(), (std::vector<std::int32_t>{32, 32, 22, 28, 14, 68, 68}));
  EXPECT_EQ(d->db_id->routing.maf_ok, 1);
  EXPECT_EQ(aed_object_table_toggle_route_info_view_mode(dsp, t), 0);
  EXPECT_EQ(sizes(), (std::vector<std::int32_t>{30, 30, 10, 16, 6, 60, 60}));
  // A column wider than 32 keeps its width.
  aed_object_table_clear_all_resource_used_count(t);
  d->db_id->sizes.rect[AEDE_COLUMN_OBJECT].width = 40;
  aed_object_table_toggle_route_info_view_mode(dsp, t);
  EXPECT_EQ(s.rect[AEDE_COLUMN_OBJECT].width, 40);
  aed_object_table_toggle_route_info_view_mode(dsp, t);
  aed_test::close_display(dsp);
}

TEST(RouteInformationView, EachDisplayCountsWithItsOwnMap) {
  Environment env;
  aed_test::use_installed_parts();
  aed_test::write_names_db(env.design(), {routing_of("|a", kRoutingReg)});
  env.write("top.acf",
            "CHIP wv\nBEGIN\n\tDEVICE = WV1064Q100;\nEND;\nCHIP lm\nBEGIN\n\tDEVICE = LM0896J84;\nEND;\n");
  env.open_project();
  const int wv = aed_test::open_display(0, "wv");
  const int lm = aed_test::open_display(0, "lm");
  aed_ddb* wv_db = aed_get_display(wv)->db_id;
  aed_ddb* lm_db = aed_get_display(lm)->db_id;
  ASSERT_NE(wv_db, nullptr);
  ASSERT_NE(lm_db, nullptr);
  aed_object_table_toggle_route_info_view_mode(wv, wv_db->object_table);
  aed_object_table_toggle_route_info_view_mode(lm, lm_db->object_table);
  ASSERT_EQ(wv_db->routing.maf_ok, 1);
  ASSERT_EQ(lm_db->routing.maf_ok, 1);
  EXPECT_EQ(wv_db->routing.maf->rows, 2);
  EXPECT_EQ(lm_db->routing.maf->rows, 3);
  // The totals of a cell come from its own part's map, also when loaded again.
  AEDS_OBJECT* cell = aed_object_table_hash_table_lookup_by_text(wv_db->object_table, "LC1_A1", AEDE_LCELL_OBJECT);
  ASSERT_NE(cell, nullptr);
  const std::int32_t rows = aed_object_get_resource_count(cell, AEDE_RESOURCE_2, 1);
  EXPECT_GT(rows, 0);
  aed_routing_mode_init(wv);
  EXPECT_EQ(aed_object_get_resource_count(cell, AEDE_RESOURCE_2, 1), rows);
  EXPECT_EQ(aed_get_object_from_maf_index(wv, cell->maf_index), cell);
  // Closing one display's chip closes its map; the other keeps its own.
  aed_test::close_display(wv);
  EXPECT_EQ(lm_db->routing.maf_ok, 1);
  aed_test::close_display(lm);
}

}  // namespace
