// Names database entries: object, node and source paths, synonyms across
// pins, ports and wires with the default name on the driving side,
// constant names removed, duplicate primitive names, and the synonym
// tables written back into the database.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;

// top: a register r (DFF) whose D comes through a named wire from an
// instance u of sub; sub: an inverter feeding output o, an input tied to
// VCC inside, and a group of its pins.
std::vector<Netlist> designs() {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t clk = top.input("clk");
  const std::int32_t u = top.instance("sub", 7, "u", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}});
  const std::int32_t w = top.wire(u + 2, "w");
  const std::int32_t r = top.gate(DBRT_DFF, "r", {w, 0, clk}, "q");
  top.output("q", r);
  Netlist sub("sub");
  const std::int32_t i = sub.input("i");
  const std::int32_t k = sub.input("k", DB_VCC_ID);
  const std::int32_t n = sub.gate(DBRT_NOT, "", {i});
  sub.gate(DBRT_AND2, "unused", {k, i}, "t");
  sub.output("o", n);
  return {top, sub};
}

class NamesTest : public BuilderTest {
 protected:
  // Writes the new names database of the compile with its dump.
  std::string names_dump() {
    ge_put_cfg("DUMP_NAMES_DB", "ON");
    const int id = db_lock_names_database(1);
    EXPECT_EQ(nam_write_names_db(id), NAME_OK);
    db_unlock_names_database(0, 1);
    ge_put_cfg("DUMP_NAMES_DB", nullptr);
    return qls_test::read_file(dir_.file("top.ndd"));
  }
  // The primitive's names as its synonym table holds them.
  std::vector<std::string> synonym_table(std::int32_t id) {
    const auto* node = db_rec<db_node>(id);
    std::vector<std::string> names;
    if (node->hpath_synonym_symbol_table == 0) return names;
    const auto* table = db_rec<db_symbols>(node->hpath_synonym_symbol_table);
    for (std::int32_t at = 1; at < table->length;) {
      names.emplace_back(db_tail<char>(table) + at);
      at += static_cast<std::int32_t>(names.back().size()) + 1;
    }
    char own[DBB_PATH_SIZE];
    db_get_hpath_of_primitive(own, id);
    names.push_back(std::string("own: ") + own);
    return names;
  }
};

TEST_F(NamesTest, NamesAndSynonymsOfTheFlattenedDesign) {
  project(designs());
  ASSERT_EQ(build_and_complete(), 1) << out_;
  dbb_test::expect_golden("names.ndd", names_dump());
  // The inverter of sub drives the port o: the port's own name is the
  // signal's default name; the wire and the register input are synonyms.
  const std::int32_t inverter = records(DBRT_NOT).at(0);
  EXPECT_EQ(synonym_table(inverter), (std::vector<std::string>{"|sub:u.o", "|sub:u|:3", "w", "|sub:u|o",
                                                               "own: |sub:u|:3"}));
  // The register gave its output's name to the device pin q; names of the
  // top design have no leading bar.
  const std::int32_t reg = records(DBRT_DFFE).at(0);
  EXPECT_EQ(synonym_table(reg), (std::vector<std::string>{"r", "own: r"}));
  // Any name of a node finds the record of its primitive.
  dbb_names_db_id = db_lock_names_database(1);
  EXPECT_EQ(dbb_search_for_id_of_string("w"), inverter);
  EXPECT_EQ(dbb_search_for_id_of_string("|sub:u|o"), inverter);
  EXPECT_EQ(dbb_search_for_id_of_string("nothing"), 0);
  db_unlock_names_database(0, 1);
  dbb_names_db_id = -1;
}

TEST_F(NamesTest, WithoutSynonymsOnlyPrimitivesAndDevicePinsAreNamed) {
  project(designs(), "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tPRESERVE_ALL_NODE_NAME_SYNONYMS = OFF;\nEND;\n");
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::string dump = names_dump();
  for (const char* absent : {"NODE NAME: |sub:u.o", "NODE NAME: |sub:u|o", "NODE NAME: |w"})
    EXPECT_EQ(dump.find(absent), std::string::npos) << absent;
  for (const char* present : {"NODE NAME: |sub:u|:3", "NODE NAME: r", "NODE NAME: a"})
    EXPECT_NE(dump.find(present), std::string::npos) << present;
}

// VCC handed down two levels: the names of its node at every level go, and
// no name is left without a primitive.
TEST_F(NamesTest, ConstantCrossingTwoLevelsLeavesNoNames) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t u = top.instance("mid", 7, "u", {{DBRT_IPORT, "d", DB_VCC_ID}, {DBRT_IPORT, "a", a}, {DBRT_OPORT, "y"}});
  top.output("y", u + 3);
  Netlist mid("mid");
  const std::int32_t md = mid.input("d");
  const std::int32_t ma = mid.input("a");
  const std::int32_t v = mid.instance("leaf", 8, "v", {{DBRT_IPORT, "d", md}, {DBRT_IPORT, "a", ma}, {DBRT_OPORT, "y"}});
  mid.output("y", v + 3);
  Netlist leaf("leaf");
  const std::int32_t ld = leaf.input("d");
  const std::int32_t la = leaf.input("a");
  leaf.output("y", leaf.gate(DBRT_AND2, "g", {ld, la}));
  project({top, mid, leaf});
  msg_suppress_internal = 1;  // an internal error fails the test, not the program
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::string dump = names_dump();
  for (const char* gone : {"NODE NAME: |mid:u.d", "NODE NAME: |mid:u|d", "NODE NAME: |mid:u|leaf:v.d",
                           "NODE NAME: |mid:u|leaf:v|d"})
    EXPECT_EQ(dump.find(gone), std::string::npos) << gone << "\n" << dump;
  EXPECT_NE(dump.find("NODE NAME: |mid:u|leaf:v|g"), std::string::npos) << dump;
}

TEST_F(NamesTest, TwoPrimitivesOfOneNameAreReported) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t g1 = top.gate(DBRT_NOT, "g", {a});
  const std::int32_t g2 = top.gate(DBRT_NOT, "g", {g1});
  top.output("y", g2);
  project({top});
  EXPECT_EQ(build_and_complete(), 0);
  EXPECT_TRUE(said("Error: More than one primitive has the name 'g'")) << out_;
}

// A primitive made by logic synthesis gets its name and its own one-name table.
TEST_F(NamesTest, SynthesisedPrimitivesAreRegistered) {
  project(designs());
  ASSERT_EQ(build_and_complete(), 1) << out_;
  const std::int32_t reg = records(DBRT_DFFE).at(0);
  const std::int32_t made = db_duplicate_records(reg, 1);
  db_rec<db_node>(made)->synthesized_from = reg;
  db_rec<db_node>(made)->synthesis_suffix = 2;
  db_register_synthesized_prim(made);
  EXPECT_EQ(synonym_table(made), (std::vector<std::string>{"r~2", "own: r~2"}));
  const int id = db_lock_names_database(1);
  EXPECT_EQ(nam_get_database_id_for_name(id, "r~2"), made);
  db_unlock_names_database(0, 1);
}

}  // namespace
