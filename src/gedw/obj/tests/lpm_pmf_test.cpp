// The Edit Ports/Parameters result record: masks as stored and as the
// changed-port walk hands them out, parameters by origin, long texts kept.
#include <gtest/gtest.h>

#include <string>

#include "gedw/obj/lpm_pmf.h"

namespace {

// One row per way a mask can be given. A bare mask such as 1F is stored as H"1F", an already
// wrapped one is not wrapped twice, and the changed-port call hands out the text between the
// quotes.
TEST(LpmPmf, MasksAreWrappedKeptAndBareOnceVisited) {
  struct Case {
    const char* given;
    const char* stored;
    const char* visited;
  };
  // The edge rows are the last two: a null mask is stored and visited as an empty string, while
  // H5, which starts like a wrapped mask but has no quotes, is stored untouched and visited as
  // empty.
  const Case cases[] = {
      {"H\"1F\"", "H\"1F\"", "1F"}, {"1F", "H\"1F\"", "1F"}, {"F*", "H\"F*\"", "F*"},
      {"1", "H\"1\"", "1"},         {nullptr, "", ""},        {"H5", "H5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given != nullptr ? c.given : "none");
    lpm_pmf* r = lpm_pmf_begin("LPM_AND");
    lpm_pmf_add_port(r, "data", 7, 2, c.given, 1, 1);
    EXPECT_EQ(r->ports->mask, c.stored);
    // A port counts as changed only through a non-zero status, and a newly added one is passed
    // over by the walk, so the test sets it by hand.
    r->ports->status = 1;
    ASSERT_EQ(lpm_pmf_get_first_changed_port(r), r->ports);
    const char* mask = nullptr;
    std::uint16_t stub = 0;
    // The outputs come from the port the walk stands on, and null may be passed for those not
    // wanted. The result is 1 while there is such a port and 4 once the walk has run off the end.
    EXPECT_EQ(lpm_pmf_get_changed_port(r, nullptr, nullptr, &stub, nullptr, &mask, nullptr), 1);
    EXPECT_EQ(stub, 7);
    EXPECT_STREQ(mask, c.visited);
    EXPECT_EQ(lpm_pmf_get_next_changed_port(r, nullptr), nullptr);
    EXPECT_EQ(lpm_pmf_get_changed_port(r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 4);
    lpm_pmf_destroy(r);
  }
}

TEST(LpmPmf, UnchangedPortsGiveNothingAndChangedOnesComeInListOrder) {
  lpm_pmf* r = lpm_pmf_begin("M");
  EXPECT_EQ(lpm_pmf_current(), r);
  lpm_pmf_add_port(r, "a", 1, 0, nullptr, 1, 1);
  lpm_pmf_add_port(r, "b", 2, 0, nullptr, 1, 1);
  lpm_pmf_add_port(r, "c", 3, 0, nullptr, 1, 1);
  EXPECT_EQ(lpm_pmf_get_first_changed_port(r), nullptr);
  EXPECT_EQ(lpm_pmf_get_changed_port(r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 4);
  // c, b, a in list order (each new port goes in front); b and a changed.
  r->ports->next->status = 1;
  r->ports->next->next->status = 1;
  lpm_pmf_port* p = lpm_pmf_get_first_changed_port(r);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "b");
  p = lpm_pmf_get_next_changed_port(r, p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "a");
  EXPECT_EQ(lpm_pmf_get_next_changed_port(r, p), nullptr);
  lpm_pmf_destroy(r);
  EXPECT_EQ(lpm_pmf_current(), nullptr);
}

TEST(LpmPmf, PropertiesByOriginAndLongTextsKeptWhole) {
  const std::string long_value(2047, 'v');
  const std::string too_long(3000, 'n');
  lpm_pmf* r = lpm_pmf_begin(too_long.c_str());
  EXPECT_EQ(r->module_name.size(), 2047u);
  // The last two arguments are the has-value flag and the origin that the walk below filters on.
  // New entries go in front, so origin 0 gives DEPTH, then WIDTH, and skips EXTRA.
  lpm_pmf_add_property(r, "WIDTH", "8", 1, 0);
  lpm_pmf_add_property(r, "EXTRA", long_value.c_str(), 1, 1);
  lpm_pmf_add_property(r, "DEPTH", "ignored", 0, 0);
  const char* name = nullptr;
  const char* value = nullptr;
  int has = -1;
  lpm_pmf_prop* p = lpm_pmf_get_next_property(r, nullptr, &name, &value, &has, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(name, "DEPTH");
  // With the has-value flag at 0 the given text is dropped, so the value reads as empty and not as
  // "ignored".
  EXPECT_STREQ(value, "");
  EXPECT_EQ(has, 0);
  p = lpm_pmf_get_next_property(r, p, &name, &value, &has, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(name, "WIDTH");
  EXPECT_EQ(lpm_pmf_get_next_property(r, p, &name, &value, &has, 0), nullptr);
  EXPECT_STREQ(name, "WIDTH");  // nothing written at the end
  p = lpm_pmf_get_next_property(r, nullptr, &name, &value, &has, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::string(value), long_value);
  const std::string long_mask(2000, 'A');
  lpm_pmf_add_port(r, long_value.c_str(), 1, 2, long_mask.c_str(), 1, 1);
  EXPECT_EQ(r->ports->name, long_value);
  EXPECT_EQ(r->ports->mask, "H\"" + long_mask + "\"");
  lpm_pmf_destroy(r);
}

}  // namespace
