// Device databases built from test-only device descriptions: where the
// LABs, cells, columns, rows, bins and pins of the two kinds of device go,
// the sizes of both views, and the grid arithmetic of the hit tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"

namespace {

using aed_test::Environment;

struct Built {
  std::unique_ptr<qls_test::TempDir> parts;
  aed_ddb* db = nullptr;
  ~Built() { aed_ddb_destroy_instance(db); }
};

void build(Built* b, const char* description, const char* part) {
  b->parts = aed_test::install_device(description);
  b->db = aed_ddb_create_instance(part, "chip");
  ASSERT_NE(b->db, nullptr) << part;
}

aed_point at(const AEDS_OBJECT* o) { return o->graphic.rect_offset; }

AEDS_OBJECT* find(aed_ddb* db, const char* name, std::int32_t type = AEDE_ANY_OBJECT) {
  return aed_object_table_hash_table_lookup_by_text(db->object_table, name, type);
}

class DeviceBuild : public ::testing::Test {
 protected:
  Environment env;
};

TEST_F(DeviceBuild, LabArrayOfEightLabsOfSixteenCells) {
  Built b;
  build(&b, aed_test::kLabArrayDevice, "RX1128J52");
  aed_ddb* db = b.db;
  EXPECT_EQ(db->info.num_labs, 8);
  EXPECT_EQ(db->info.num_columns, 0);
  const struct {
    const char* lab;
    std::int32_t x, y;
  } labs[] = {{"A", 190, 40}, {"B", 390, 40}, {"C", 190, 170}, {"H", 390, 430}};
  for (const auto& l : labs) {
    AEDS_OBJECT* lab = find(db, l.lab, AEDE_LAB_OBJECT);
    ASSERT_NE(lab, nullptr) << l.lab;
    EXPECT_EQ(at(lab).x, l.x) << l.lab;
    EXPECT_EQ(at(lab).y, l.y) << l.lab;
  }
  // LAB B holds the cells LC17 to LC32, numbered 0 to 15.
  AEDS_OBJECT* lab_b = find(db, "B", AEDE_LAB_OBJECT);
  std::vector<std::string> cells;
  for (AEDS_OBJECT* c = lab_b->record.block->cell; c != nullptr; c = c->next) cells.insert(cells.begin(), c->text);
  ASSERT_EQ(cells.size(), 16u);
  EXPECT_EQ(cells.front(), "LC17");
  EXPECT_EQ(cells.back(), "LC32");
  EXPECT_EQ(find(db, "LC17")->parent, lab_b);
  EXPECT_EQ(find(db, "LC17")->record.cell->number, 0u);
  EXPECT_EQ(db->object_table->lab_view_size.width, 640);
  EXPECT_EQ(db->object_table->lab_view_size.height, 634);  // 40 + 132 x 9 / 2
  // A J package of 52 pins, 13 a side.
  EXPECT_EQ(db->sizes.rect[AEDC_PACKAGE_BODY].width, 236);
  EXPECT_EQ(db->sizes.rect[AEDC_PACKAGE_BODY].height, 236);
  EXPECT_EQ(db->object_table->device_view_size.width, 408);
  EXPECT_EQ(db->object_table->device_view_size.height, 408);
  EXPECT_EQ(db->ded_pin_count, 4u);
}

TEST_F(DeviceBuild, GridAndSingleLabPackages) {
  Built grid;
  build(&grid, aed_test::kLabArrayDevice, "RX1128G169");
  EXPECT_EQ(grid.db->info.peripheral_pins, 0);
  EXPECT_EQ(grid.db->sizes.rect[AEDC_PACKAGE_BODY].width, 262);
  EXPECT_EQ(grid.db->sizes.rect[AEDC_PACKAGE_BODY].height, 262);
  // A grid pin sits on its grid position, 18 apart, and is a square.
  AEDS_OBJECT* pin1 = find(grid.db, "A1", AEDE_PIN_OBJECT);
  ASSERT_NE(pin1, nullptr);
  EXPECT_EQ(pin1->record.pin->device_graphic.rect_offset.x, 100);
  EXPECT_EQ(pin1->record.pin->device_graphic.rect_offset.y, 100);
  Built one;
  build(&one, aed_test::kOneLabDevice, "RX1016J28");
  EXPECT_EQ(one.db->object_table->lab_view_size.width, 440);
}

TEST_F(DeviceBuild, RowColumnDeviceWithItsEabColumn) {
  Built b;
  build(&b, aed_test::kRowColDevice, "WX1066Q100");
  aed_ddb* db = b.db;
  EXPECT_EQ(db->info.num_columns, 9);
  EXPECT_EQ(db->info.eab_column, 5);
  std::vector<std::string> columns;
  for (AEDS_OBJECT* c : db->columns) columns.push_back(c->text);
  EXPECT_EQ(columns, (std::vector<std::string>{"Any Col", "Col 1", "Col 2", "Col 3", "Col 4", "Col EAB", "Col 5",
                                               "Col 6", "Col 7", "Col 8"}));
  EXPECT_EQ(db->columns[0]->base.type, AEDE_ANY_COLUMN_OBJECT);
  EXPECT_EQ(std::string(db->rows[0]->text), "Any\nRow");
  EXPECT_EQ(std::string(db->rows[3]->text), "Row\nC");
  // One EAB a row in the EAB column, with its embedded cells.
  AEDS_OBJECT* eab = find(db, "EAB_B", AEDE_EAB_OBJECT);
  ASSERT_NE(eab, nullptr);
  EXPECT_EQ(eab->parent, db->columns[5]);
  EXPECT_EQ(eab->record.block->row, db->rows[2]);
  EXPECT_NE(find(db, "EC8_B", AEDE_EC_OBJECT), nullptr);
  // LAB A4 (the fourth LAB column) lies left of the EAB column, A5 right of it.
  EXPECT_EQ(find(db, "A4", AEDE_LAB_OBJECT)->parent, db->columns[4]);
  EXPECT_EQ(find(db, "A5", AEDE_LAB_OBJECT)->parent, db->columns[6]);
  // Dedicated inputs stand in the any-column bin from right to left, 8 apart.
  std::vector<std::int32_t> xs;
  for (AEDS_OBJECT* p = db->columns[0]->record.column->pin; p != nullptr; p = p->next) xs.insert(xs.begin(), at(p).x);
  EXPECT_EQ(xs, (std::vector<std::int32_t>{94, 86, 78, 70}));
  // Grid columns: x = 100 (the left edge of column 1) is column 0.
  const struct {
    std::int32_t x, column;
  } grid[] = {{99, 0}, {100, 0}, {101, 1}, {115, 1}, {129, 1}, {130, 2}, {131, 2}};
  for (const auto& g : grid) EXPECT_EQ(aed_object_table_grid_column(db->object_table, g.x), g.column) << g.x;
  // Row 3 of column 0 is the row; column 2, row 3, index 5 the cell numbered 5.
  aed_object_table* t = db->object_table;
  EXPECT_EQ(aed_object_table_find_object_by_row_column_index(t, 3, 0, -1), db->rows[3]);
  AEDS_OBJECT* cell = aed_object_table_find_object_by_row_column_index(t, 3, 2, 5);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::string(cell->text), "LC6_C2");
}

TEST_F(DeviceBuild, HitBoxesTakeTheirEdgesLabelsDoNot) {
  Built b;
  build(&b, aed_test::kRowColDevice, "WX1066Q100");
  aed_object_table* t = b.db->object_table;
  // The last cell of a LAB: nothing lies below it.
  AEDS_OBJECT* cell = find(b.db, "LC8_B2", AEDE_LCELL_OBJECT);
  RECT r{};
  aed_object_table_get_object_hit_rect(t, cell, &r);
  EXPECT_EQ(aed_object_table_get_hit_object(t, POINT{r.right, r.bottom}), cell);
  EXPECT_EQ(aed_object_table_get_hit_object(t, POINT{r.left, r.top + 1}), cell);
  EXPECT_NE(aed_object_table_get_hit_object(t, POINT{r.right + 1, r.top + 1}), cell);
  EXPECT_NE(aed_object_table_get_hit_object(t, POINT{r.left, r.bottom + 1}), cell);
  // A label hits inside its rectangle, not on its right or bottom edge.
  AEDS_OBJECT* pin = b.db->rows[2]->record.row->pin;
  ASSERT_NE(pin, nullptr);
  const RECT label{200, 300, 240, 310};
  aed_object_pin_set_text_rect(pin, &label);
  EXPECT_TRUE(aed_object_is_hit(pin, POINT{200, 300}, AEDC_LAB_VIEW));
  EXPECT_TRUE(aed_object_is_hit(pin, POINT{239, 309}, AEDC_LAB_VIEW));
  EXPECT_FALSE(aed_object_is_hit(pin, POINT{240, 305}, AEDC_LAB_VIEW));
  EXPECT_FALSE(aed_object_is_hit(pin, POINT{220, 310}, AEDC_LAB_VIEW));
}

TEST_F(DeviceBuild, AreaSelectionTakesBandsDrawnEitherWay) {
  Built b;
  build(&b, aed_test::kRowColDevice, "WX1066Q100");
  aed_object_table* t = b.db->object_table;
  AEDS_OBJECT* lab = find(b.db, "B2", AEDE_LAB_OBJECT);
  RECT hit{};
  aed_object_table_get_object_hit_rect(t, lab, &hit);
  const RECT down_right{hit.left - 2, hit.top - 2, hit.right + 2, hit.bottom + 2};
  const RECT up_left{down_right.right, down_right.bottom, down_right.left, down_right.top};
  for (const RECT& band : {down_right, up_left}) {
    aed_list<AEDS_OBJECT>* found = aed_list_create<AEDS_OBJECT>();
    aed_object_table_get_objects_in_rect(t, &band, 1, found);
    EXPECT_EQ(aed_list_get_count(found), 1u);
    EXPECT_EQ(aed_list_node_get_data(found->head), lab);
    aed_list_destroy(&found);
  }
}

}  // namespace
