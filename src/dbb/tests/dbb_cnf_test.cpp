// Reading netlist files: a file that does not hold a whole netlist is
// deleted and reported (the next compile extracts the design again), a
// large symbol table is read as it is, and the ids inside the records are
// moved to the database's ids.

#include "dbb_test_support.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;
using dbb_test::Port;

Netlist small_top() {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  top.output("y", top.gate(DBRT_AND2, "g", {DB_VCC_ID, -a}));
  return top;
}

// The offsets of the records of a netlist file, after its 8-byte header.
std::vector<std::size_t> record_offsets(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = 8; at < bytes.size();) {
    offsets.push_back(at);
    at += static_cast<std::size_t>(db_cnf_record_length(bytes.data() + at, bytes.size() - at));
  }
  return offsets;
}

void put_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

class CnfTest : public BuilderTest {};

TEST_F(CnfTest, ADamagedNetlistFileIsDeletedAndReported) {
  const std::vector<std::uint8_t> good = small_top().bytes();
  const std::vector<std::size_t> at = record_offsets(good);
  const std::string damaged = "it ends too early";
  const std::string wrong = "is not of the expected type or version";
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::string message;
  } cases[] = {
      {"the header alone", [](auto& b) { b.resize(8); }, damaged},
      {"the last record cut short", [](auto& b) { b.resize(b.size() - 1); }, damaged},
      {"no symbol table", [&](auto& b) { b.resize(at.back()); }, damaged},
      {"no NETLIST record first", [&](auto& b) { b.erase(b.begin() + 8, b.begin() + static_cast<long>(at[1])); },
       damaged},
      {"a record of no known type", [&](auto& b) { put_word(b, at[2], 200); }, damaged},
      {"a negative count", [&](auto& b) { put_word(b, at.back() + 12, -1); }, damaged},
      {"a netlist description inside", [&](auto& b) { put_word(b, at[2], DBRT_NET_DESC); }, damaged},
      {"version 60", [](auto& b) { b[6] = 60; }, wrong},
      {"version 62", [](auto& b) { b[6] = 62; }, wrong},
      {"another file type", [](auto& b) { b[0] = 'G'; b[1] = 'D'; b[2] = 'F'; }, wrong},
  };
  // The extractor writes the damaged file; the builder reads it at once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project({small_top()});
    c.damage(fake_.netlists["top"]);
    EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION, false, 1, 1), -2);
    EXPECT_TRUE(said("File '" + dir_.file("top.cnf") + "' " + c.message) ||
                said("Can't read file '" + dir_.file("top.cnf") + "': " + c.message))
        << out_;
    EXPECT_FALSE(qls_test::file_exists(dir_.file("top.cnf")));
  }
}

TEST_F(CnfTest, AVeryLargeSymbolTableIsReadAsItIs) {
  Netlist top = small_top();
  for (int k = 0; k < 20000; ++k) top.gate(DBRT_NOT, "n" + std::to_string(k) + std::string(24, 'x'), {27});
  project({top});
  ge_put_cfg("DBB_SHOW_DEBUG_MESSAGES", "ON");
  msg_suppress_debug = 0;
  EXPECT_EQ(run(DBBE_NETLIST_EXTRACTION), 1);
  msg_suppress_debug = 1;
  EXPECT_TRUE(said("Symbol very large: ")) << out_.substr(0, 3000);
  ge_put_cfg("DBB_SHOW_DEBUG_MESSAGES", "OFF");
  run(DBBE_NETLIST_EXTRACTION);
  EXPECT_EQ(records(DBRT_NOT).size(), 20000u);
  const std::vector<std::int32_t> tables = records(DBRT_SYMBOLS);
  EXPECT_GT(db_rec<db_symbols>(tables.back())->length, 519924);
}

TEST_F(CnfTest, IdsMoveToTheDatabaseAndConstantsStay) {
  project({small_top()});
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::int32_t a = records(DBRT_INPUT).at(0);
  const std::int32_t g = records(DBRT_AND2).at(0);
  EXPECT_EQ(*db_source(db_ptr(g), 0), DB_VCC_ID);
  EXPECT_EQ(*db_source(db_ptr(g), 1), -a);  // an inverted reference moves with its record
  EXPECT_EQ(db_rec<db_pin>(records(DBRT_OUTPUT).at(0))->source[0], g);
  // Every record of the run refers to the netlist's symbol table.
  const db_net_desc* top = db_rec<db_net_desc>(DB_FIRST_ID);
  for (std::int32_t id = top->first_record; id < top->first_record + top->record_count; ++id)
    EXPECT_EQ(db_ptr(id)->symbol_table, top->h.symbol_table) << id;
}

// Only a port that something reads as it is counts as read.
TEST_F(CnfTest, AnOutputPortReadThroughAnInversionIsNotMarkedRead) {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t u = top.instance("sub", 1, "u", {{DBRT_IPORT, "i", a}, {DBRT_OPORT, "o"}, {DBRT_OPORT, "p"}});
  top.output("y", top.gate(DBRT_AND2, "g", {u + 2, -(u + 3)}));
  Netlist sub("sub");
  const std::int32_t i = sub.input("i");
  sub.output("o", sub.gate(DBRT_NOT, "n", {i}));
  sub.output("p", i);
  project({top, sub});
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  const std::vector<std::int32_t> ports = records(DBRT_OPORT);
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_TRUE(db_rec<db_port>(ports[0])->port_flags & DBB_PORT_READ);
  EXPECT_FALSE(db_rec<db_port>(ports[1])->port_flags & DBB_PORT_READ);
}

}  // namespace
