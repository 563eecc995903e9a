// Every part that devgen writes, built as a floorplan device in both views:
// the centre of each pin's, I/O cell's and cell's hit box finds that
// object, and the package body is never found.  The parts are read from the
// installed part table, one test case each, so that new parts are checked
// as they come.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"

namespace {

// The parts of the installed part table that a design can target and that
// have a device description.
std::vector<std::string> installed_parts() {
  std::vector<std::string> parts;
  const std::string dir = qls_test::bin_dir();
  std::ifstream in(dir + "/partinfo.crf");
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string t; fields >> t;) f.push_back(t);
    if (f.size() < 13 || f[10] != "0") continue;  // a family entry
    if (f[11] != "0") continue;                    // hidden: no design targets it, the floorplan never shows it
    if (!qls_test::file_exists(dir + "/" + f[1] + ".ddf")) continue;
    parts.push_back(f[0]);
  }
  return parts;
}

POINT centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::string describe(const AEDS_OBJECT* o) { return std::string(o->text) + " (type " + std::to_string(o->base.type) + ")"; }

class EveryPart : public ::testing::TestWithParam<std::string> {
 protected:
  aed_test::Environment env;
};

TEST_P(EveryPart, HitCentresFindTheirObjectsInBothViews) {
  aed_test::use_installed_parts();
  aed_ddb* db = aed_ddb_create_instance(GetParam().c_str(), "chip");
  ASSERT_NE(db, nullptr);
  aed_object_table* t = db->object_table;
  int checked = 0;
  std::vector<std::string> missed;
  auto expect_hit = [&](AEDS_OBJECT* o) {
    RECT r{};
    aed_object_table_get_object_hit_rect(t, o, &r);
    AEDS_OBJECT* hit = aed_object_table_get_hit_object(t, centre(r));
    ++checked;
    if (hit != o) missed.push_back(describe(o) + " found " + (hit != nullptr ? describe(hit) : "nothing"));
  };
  aed_object_table_set_view_type(t, AEDC_LAB_VIEW);
  aed_object_table_for_each(t, [&](AEDS_OBJECT* o) {
    const std::int32_t type = o->base.type;
    if (type == AEDE_PIN_OBJECT && o->record.pin->lab_side == AEDE_NO_SIDE) return;
    if (type == AEDE_IOC_OBJECT && o->parent->record.pin->lab_side == AEDE_NO_SIDE) return;
    if (type >= AEDE_PIN_OBJECT && type <= AEDE_EC_OBJECT) expect_hit(o);
  });
  aed_object_table_set_view_type(t, AEDC_DEVICE_VIEW);
  aed_object_table_for_each(t, [&](AEDS_OBJECT* o) {
    if (o->base.type == AEDE_PIN_OBJECT) expect_hit(o);
  });
  // The package body: its hit box is empty, and a point inside it off the pins finds nothing.
  RECT body{};
  aed_object_table_get_object_hit_rect(t, aed_object_table_get_chip_id(t), &body);
  EXPECT_TRUE(body.left == body.right && body.top == body.bottom);
  EXPECT_EQ(aed_object_table_get_hit_object(t, POINT{81, 81}), nullptr);
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(missed.empty()) << missed.size() << " missed, the first: " << missed.front();
  aed_ddb_destroy_instance(db);
}

INSTANTIATE_TEST_SUITE_P(Installed, EveryPart, ::testing::ValuesIn(installed_parts()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
