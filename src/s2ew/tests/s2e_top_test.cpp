// The top-level pin tables of a design over several chips: every pin of
// every chip by name, with the chips that use it and how; the pins the
// partitioner made between chips in a table of their own.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "database/db.h"
#include "s2ew/s2e.h"

namespace {

class S2eTop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(db_begin(), 1); }
  void TearDown() override {
    s2e_end(0);
    db_end();
  }
  std::int32_t part() { return db_malloc_record(DBRT_PART, sizeof(db_part)); }
  std::int32_t pin(std::int32_t part, const char* name, std::uint32_t bits, int primitive = 0) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->part = part;
    r->rdf_bits = bits;
    std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "%s", name);
    if (primitive != 0) r->pin_id = db_malloc_record(primitive, sizeof(db_pin));
    return id;
  }
  // The entry of a name in a table, null when none.
  static const s2e_pin_entry* find(const s2e_pin_table& table, const std::string& name) {
    for (const auto& bucket : table)
      for (const s2e_pin_entry& e : bucket)
        if (e.name == name) return &e;
    return nullptr;
  }
};

TEST_F(S2eTop, PinsByNameWithTheirChipsAndKinds) {
  const std::int32_t one = part(), two = part();
  pin(one, "a", RDFPIN | RDFINP);
  pin(two, "a", RDFPIN | RDFINP);
  pin(one, "p", RDFPIN | RDFOUT);
  pin(two, "p", RDFPIN | RDFINP);
  pin(two, "b", RDFPIN | RDFOUT, DBRT_BIDIR);
  const std::int32_t input_half = pin(two, "b", RDFPIN | RDFINP, DBRT_BIDIR);
  db_rec<db_rdf>(input_half)->dualio_id = input_half - 1;  // the output half stands for the pin
  pin(two, "r", RDFPIN | RDFINP, DBRT_BIDIR);            // a bidirectional pin used only as an input
  const std::int32_t made = pin(one, "x", RDFPIN | RDFOUT);
  db_rec<db_rdf>(made)->mode_bits |= DB_RDF_MPP_CREATED_PIN;
  const std::int32_t empty = pin(one, "gone", RDFPIN | RDFOUT);
  db_rec<db_rdf>(empty)->mode_bits |= DB_RDF_IS_EMPTY;
  pin(one, "buried", RDFMC);
  s2e_init_top_level_data();
  const s2e_pin_table& top = s2e_get_top_pin_htable();
  ASSERT_EQ(top.size(), static_cast<std::size_t>(S2E_BUCKETS));
  const struct {
    const char* name;
    std::int32_t kind;
    std::vector<s2e_connection> connections;  // front first
  } cases[] = {
      {"a", 42, {{two, 42}, {one, 42}}},
      {"p", 41, {{two, 42}, {one, 63}}},  // driven by one chip, read by the other
      {"b", 40, {{two, 40}}},
      {"r", 42, {{two, 42}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const s2e_pin_entry* e = find(top, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, c.kind);
    ASSERT_EQ(e->connections.size(), c.connections.size());
    for (std::size_t k = 0; k < c.connections.size(); ++k) {
      EXPECT_EQ(e->connections[k].part, c.connections[k].part);
      EXPECT_EQ(e->connections[k].kind, c.connections[k].kind);
    }
  }
  for (const char* absent : {"x", "gone", "buried"}) EXPECT_EQ(find(top, absent), nullptr) << absent;
  const s2e_pin_entry* x = find(s2e_get_mpp_pin_htable(), "x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->rdf, made);
  s2e_end(0);
  EXPECT_EQ(find(s2e_get_top_pin_htable(), "a"), nullptr) << "the end releases the tables";
}

TEST_F(S2eTop, TopFileName) {
  char path[1025] = "", name[1025] = "/work/project/design.tdf";
  s2e_get_top_file_name(path, name, "tdo");
  EXPECT_STREQ(path, "/work/project/design_t.tdo");
  EXPECT_STREQ(name, "design_t");
}

}  // namespace
