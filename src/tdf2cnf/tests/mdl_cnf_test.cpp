// The netlist file itself: records, their order and ids, names in the
// string pool, forward references, golden bytes of tiny designs; state
// machines and memories in the file; the gate writer's folding; the
// instance-name dictionary; a netlist is only put in place when complete.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_path.h"
#include "mdl_cnfdump.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"

int use_lpm = 0;
int dbb_is_ohdl_use_lpm_on() { return use_lpm; }

namespace {

using namespace mdl_cnfdump;

class CnfFile : public ::testing::Test {
 protected:
  void SetUp() override {
    use_lpm = 0;
    ge_set_src_path(dir.file("t.tdf").c_str());
  }
  void TearDown() override { use_lpm = 0; }

  int compile(const std::string& text, const std::string& name = "t") {
    shell.clear();
    return compile_netlist(dir.path(), name, text);
  }
  std::vector<Image> records(const std::string& name = "t") {
    return split(qls_test::read_bytes(dir.file(name + ".cnf")));
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

std::string fixture(const std::string& name) { return qls_test::source_dir() + "/src/tdf2cnf/tests/fixtures/" + name; }

TEST_F(CnfFile, TinyDesignsGiveTheirGoldenNetlists) {
  // Set QLS_UPDATE_GOLDEN=1 to write the goldens after a deliberate change.
  const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
  for (const char* design : {"and2", "tiny", "fsm"}) {
    SCOPED_TRACE(design);
    const std::string name = design;
    ASSERT_EQ(compile(qls_test::read_file(fixture("cnf/" + name + ".tdf")), name), 1)
        << ::testing::PrintToString(shell.texts());
    const std::vector<std::uint8_t> bytes = qls_test::read_bytes(dir.file(name + ".cnf"));
    if (update) {
      qls_test::write_bytes(fixture("cnf/" + name + ".cnf"), bytes);
      qls_test::write_file(fixture("cnf/" + name + ".dump"), dump(split(bytes)));
    }
    EXPECT_EQ(dump(split(bytes)), qls_test::read_file(fixture("cnf/" + name + ".dump")));
    EXPECT_TRUE(bytes == qls_test::read_bytes(fixture("cnf/" + name + ".cnf")));
    EXPECT_EQ(reference_faults(split(bytes)), std::vector<std::string>{});
  }
  // The header: the type's extension, then version 61, little-endian.
  const std::vector<std::uint8_t> bytes = qls_test::read_bytes(dir.file("and2.cnf"));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<std::uint8_t>{'C', 'N', 'F', 0, 0, 0, 61, 0}));
}

TEST_F(CnfFile, UntitledDesignAndItsPool) {
  ASSERT_EQ(compile("SUBDESIGN t (a : INPUT; bc : OUTPUT)\nBEGIN\n  bc = a;\nEND;\n"), 1);
  const std::vector<Image> r = records();
  ASSERT_EQ(r.size(), 6u);
  // "Untitled", a newline and a NUL: length 10, record 66 bytes.
  EXPECT_EQ(r[1].word(52), 10);
  EXPECT_EQ(r[1].bytes.size(), 66u);
  // Names a (1) and bc (3): the next index is 6; the pool holds 7 bytes.
  EXPECT_EQ(r[3].word(24), 1);
  EXPECT_EQ(r[4].word(24), 3);
  EXPECT_EQ(r[5].word(12), 7);
  EXPECT_EQ(r[5].bytes.size(), 23u);
  EXPECT_EQ(pooled(r, 1), "a");
  EXPECT_EQ(pooled(r, 3), "bc");
  // The output pin reads the input pin directly.
  EXPECT_EQ(r[4].word(72), 27);
}

TEST_F(CnfFile, FixtureDesignsReferOnlyToRecordsOfTheirKind) {
  for (const auto& entry : std::filesystem::directory_iterator(fixture("sem"))) {
    std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()),
                               std::filesystem::copy_options::overwrite_existing);
  }
  for (const char* shared : {"traffic.tdf", "decoder.tdf"}) {
    std::filesystem::copy_file(fixture(shared), dir.file(shared), std::filesystem::copy_options::overwrite_existing);
  }
  mdl_test::hierarchy.values["STEP"] = "2";
  for (int lpm : {0, 1}) {
    use_lpm = lpm;
    for (const char* design : {"counter", "traffic", "decoder", "ports", "gens", "funcs"}) {
      SCOPED_TRACE(std::string(design) + (lpm ? " with library modules" : ""));
      const std::string path = dir.file(std::string(design) + ".tdf");
      shell.clear();
      ASSERT_EQ(mdl_compile_tdf(path.c_str(), dir.file(std::string(design) + ".cnf").c_str(), MDL_ACTION_NETLIST), 1)
          << ::testing::PrintToString(shell.texts());
      EXPECT_EQ(reference_faults(records(design)), std::vector<std::string>{});
    }
  }
  mdl_test::hierarchy.clear();
}

TEST_F(CnfFile, StatesWithoutEncodingsAndMachinesOfOtherDesigns) {
  ASSERT_EQ(compile("SUBDESIGN t (clk : INPUT; m : MACHINE INPUT; y, z : OUTPUT)\nVARIABLE\n"
                    "  ss : MACHINE WITH STATES (s0, s1, s2);\nBEGIN\n  ss.clk = clk;\n"
                    "  IF ss == s0 THEN ss = s1; END IF;\n  y = ss == s2;\n  z = m == far;\nEND;\n"),
            1)
      << ::testing::PrintToString(shell.texts());
  const std::vector<Image> r = records();
  EXPECT_EQ(reference_faults(r), std::vector<std::string>{});
  // No encoding: each state's value list is the final 0 alone; no bits.
  const std::vector<Image> values = of_type(r, DBRT_STATE_VALUE);
  ASSERT_EQ(values.size(), 3u);
  for (const Image& v : values) EXPECT_EQ(list_of(v), std::vector<std::int32_t>{0});
  const std::vector<Image> bits = of_type(r, DBRT_MACHINE_BITS);
  ASSERT_EQ(bits.size(), 1u);
  EXPECT_EQ(list_of(bits[0]), std::vector<std::int32_t>{0});
  // Value and state alternate, the bits list and the machine follow; the
  // first state declared is the reset state.
  const std::vector<Image> machines = of_type(r, DBRT_MACHINE);
  ASSERT_EQ(machines.size(), 1u);
  const Image& machine = machines[0];
  const int id = machine.word(12);
  EXPECT_EQ(pooled(r, r[machine.word(96) - DB_FIRST_ID].word(24)), "s0");
  EXPECT_EQ(machine.word(100), id - 1);
  for (int k = 0; k < 3; ++k) {
    const int state_id = id - 6 + 2 * k;  // each after its value
    const Image& state = r[state_id - DB_FIRST_ID];
    EXPECT_EQ(state.type, DBRT_STATE);
    EXPECT_EQ(state.word(84), state.word(12) - 1);
    EXPECT_EQ(state.word(44), id);
  }
  // The machine input port: an input pin read through a MACHINE_REF, and the
  // state of the other design a STATE_REF of that reference.
  const std::vector<Image> references = of_type(r, DBRT_MACHINE_REF);
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(r[references[0].word(72) - DB_FIRST_ID].type, DBRT_INPUT);
  const std::vector<Image> far = of_type(r, DBRT_STATE_REF);
  ASSERT_EQ(far.size(), 1u);
  EXPECT_EQ(pooled(r, far[0].word(24)), "far");
  EXPECT_EQ(far[0].word(44), references[0].word(12));
}

// The bits of a MACHINE OF BITS named like OUTPUT pins drive those pins:
// each output's source is its state bit.
TEST_F(CnfFile, StateBitsNamedLikeOutputPinsDriveThem) {
  ASSERT_EQ(compile("SUBDESIGN t (clk, go : INPUT; st[1..0] : OUTPUT)\nVARIABLE\n"
                    "  ss : MACHINE OF BITS (st[1..0]) WITH STATES (idle = B\"00\", one = B\"01\", two = B\"10\");\n"
                    "BEGIN\n  ss.clk = clk;\n  CASE ss IS\n    WHEN idle => IF go THEN ss = one; END IF;\n"
                    "    WHEN one => ss = two;\n    WHEN two => ss = idle;\n  END CASE;\nEND;\n"),
            1)
      << ::testing::PrintToString(shell.texts());
  const std::vector<Image> r = records();
  EXPECT_EQ(reference_faults(r), std::vector<std::string>{});
  const std::vector<Image> outputs = of_type(r, DBRT_OUTPUT);
  ASSERT_EQ(outputs.size(), 2u);
  for (const Image& out : outputs) {
    const std::int32_t source = std::abs(out.word(72));
    ASSERT_GE(source, DB_FIRST_ID) << pooled(r, out.word(24)) << " has no source";
    EXPECT_EQ(r[static_cast<std::size_t>(source - DB_FIRST_ID)].type, DBRT_STATE_BIT) << pooled(r, out.word(24));
  }
}

TEST_F(CnfFile, NetlistIsPutInPlaceOnlyWhenComplete) {
  const char* good = "SUBDESIGN t (a : INPUT; y : OUTPUT)\nBEGIN\n  y = a;\nEND;\n";
  const char* bad = "SUBDESIGN t (a : INPUT; y : OUTPUT)\nBEGIN\n  y = b;\nEND;\n";
  // A design with an error writes nothing.
  EXPECT_EQ(compile(bad), 0);
  EXPECT_FALSE(qls_test::file_exists(dir.file("t.cnf")));
  // A good one writes its netlist, and no temporary file stays behind.
  ASSERT_EQ(compile(good), 1);
  const std::vector<std::uint8_t> written = qls_test::read_bytes(dir.file("t.cnf"));
  EXPECT_FALSE(qls_test::file_exists(dir.file("t.cnf.tmp")));
  // A failed compile leaves the complete netlist of the last good one as it was.
  EXPECT_EQ(compile(bad), 0);
  EXPECT_TRUE(qls_test::read_bytes(dir.file("t.cnf")) == written);
  // A netlist that cannot be created is a fatal error naming it.
  qls_test::write_file(dir.file("t.tdf"), good);
  shell.clear();
  const std::string out = dir.file("missing/t.cnf");
  EXPECT_EQ(mdl_compile_tdf(dir.file("t.tdf").c_str(), out.c_str(), MDL_ACTION_NETLIST), 0);
  EXPECT_EQ(shell.texts(MSG_TYPE_FATAL), std::vector<std::string>{"Error: Can't write file '" + out + "'"});
  EXPECT_EQ(mdl_symbol_table, nullptr);
}

// The gates of a named operator are named base~0, base~1 ...: every such
// name fits the database's 32 characters and names one gate only; a base
// too long for its gates is refused at the operator, once.
TEST_F(CnfFile, NamedOperatorGatesHaveShortDistinctNames) {
  const auto design = [](const std::vector<std::string>& names) {
    std::string text = "SUBDESIGN t (a[11..0], b[11..0] : INPUT; y[11..0] : OUTPUT)\nBEGIN\n";
    for (const std::string& n : names) text += "  y[] = a[] " + n + " : AND b[];\n";
    return text + "END;\n";
  };
  const std::string n29(29, 'n');
  const std::string n30(30, 'p');
  const std::string long1 = std::string(31, 'q') + "ab", long2 = std::string(31, 'q') + "cd";
  ASSERT_EQ(compile(design({n29, std::string(28, 'm')})), 1) << ::testing::PrintToString(shell.texts());
  const std::vector<Image> images = records();
  std::set<std::string> names;
  int named = 0;
  for (const Image& image : of_type(images, DBRT_AND2)) {
    const std::string name = pooled(images, image.word(offsetof(db_node, instance_name)));
    if (name.empty()) continue;
    ++named;
    EXPECT_LE(name.size(), 32u) << name;
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(named, 24);
  EXPECT_EQ(names.count(n29 + "~11"), 1u);
  // A 30-character base fits until its eleventh gate; 31 characters never.
  EXPECT_EQ(compile(design({n30, long1, long2, long1})), 0);
  EXPECT_EQ(shell.texts(MSG_TYPE_ERROR),
            (std::vector<std::string>{
                "Error: Line 3, File " + dir.file("t.tdf") + ":\nOperator name " + n30 + " is too long: its gate name " +
                    n30 + "~10 would be longer than 32 characters",
                "Error: Line 4, File " + dir.file("t.tdf") + ":\nOperator name " + long1 + " is too long: its gate name " +
                    long1 + "~0 would be longer than 32 characters",
                "Error: Line 5, File " + dir.file("t.tdf") + ":\nOperator name " + long2 + " is too long: its gate name " +
                    long2 + "~0 would be longer than 32 characters"}));
}

// The text designs of the database builder's fixture projects say what
// their netlists hold; each compiles, in its folder, with this compiler.
TEST_F(CnfFile, TheBuilderFixturesTextDesignsCompile) {
  const std::filesystem::path fixtures = std::filesystem::path(qls_test::source_dir()) / "tests/compile/builder";
  int designs = 0;
  for (const auto& folder : std::filesystem::directory_iterator(fixtures)) {
    if (!folder.is_directory()) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().extension() != ".tdf") continue;
      SCOPED_TRACE(entry.path().string());
      ++designs;
      const std::string name = entry.path().stem().string();
      ge_set_src_path(dir.file(name + ".tdf").c_str());
      EXPECT_EQ(compile(qls_test::read_file(entry.path().string()), name), 1)
          << ::testing::PrintToString(shell.texts());
    }
  }
  EXPECT_EQ(designs, 6);
}

// --- Gates ---------------------------------------------------------------------------------

class Gates : public ::testing::Test {
 protected:
  void SetUp() override {
    mdl_init();
    mdl_cnf_fp = nullptr;
    mdl_next_cnf_record_id = 100;
  }
  void TearDown() override { mdl_clean_up(); }
  // The result of a gate and how many records it took.
  std::pair<int, int> gate(int type, int a, int b) {
    const int before = mdl_next_cnf_record_id;
    const int r = mdl_write_cnf_logic(type, a, b, {1, 1, 1});
    return {r, mdl_next_cnf_record_id - before};
  }
  mdl_test::Shell shell;
};

TEST_F(Gates, ConstantsEqualAndComplementaryInputsFold) {
  constexpr int x = 50, y = 60;
  struct Case {
    int type, a, b, result, records;
  };
  const Case cases[] = {
      {DBRT_AND2, x, DB_GND_ID, DB_GND_ID, 0}, {DBRT_AND2, DB_VCC_ID, x, x, 0}, {DBRT_AND2, x, x, x, 0},
      {DBRT_AND2, x, -x, DB_GND_ID, 0},        {DBRT_NAND2, x, DB_VCC_ID, -x, 0}, {DBRT_NAND2, x, DB_GND_ID, DB_VCC_ID, 0},
      {DBRT_OR2, x, -x, DB_VCC_ID, 0},         {DBRT_OR2, DB_GND_ID, x, x, 0},  {DBRT_NOR2, x, DB_VCC_ID, DB_GND_ID, 0},
      {DBRT_XOR, x, x, DB_GND_ID, 0},          {DBRT_XOR, x, -x, DB_VCC_ID, 0}, {DBRT_XOR, DB_VCC_ID, x, -x, 0},
      {DBRT_XOR, x, DB_GND_ID, x, 0},          {DBRT_XNOR, x, x, DB_VCC_ID, 0}, {DBRT_NOT, -x, 0, x, 0},
      {DBRT_NOT, DB_VCC_ID, 0, DB_GND_ID, 0},  {DBRT_WIRE, x, 0, x, 0},          {DBRT_SOFT, DB_VCC_ID, 0, DB_VCC_ID, 0},
      {DBRT_SOFT, DB_GND_ID, 0, DB_GND_ID, 0}, {DBRT_SOFT, 9, 0, 9, 0},
      // Gates that are needed: one record, or an inverter first for a complemented input.
      {DBRT_NOT, x, 0, 100, 1},                {DBRT_SOFT, x, 0, 100, 1},        {DBRT_AND2, x, y, 100, 1},
      {DBRT_AND2, -x, y, 101, 2},              {DBRT_OR2, -x, -y, 102, 3},
  };
  for (const Case& c : cases) {
    mdl_next_cnf_record_id = 100;
    EXPECT_EQ(gate(c.type, c.a, c.b), std::make_pair(c.result, c.records))
        << db_record_info_array[c.type].name << "(" << c.a << ", " << c.b << ")";
  }
}

TEST_F(Gates, NamedOperatorGatesAndTheirInverters) {
  mdl_create_instname = 1;
  std::strcpy(mdl_inst_basename, "add");
  mdl_gate_count = 0;
  EXPECT_EQ(gate(DBRT_AND2, -50, 60), std::make_pair(101, 2));
  mdl_create_instname = 0;
  EXPECT_EQ(mdl_gate_count, 2);
  // The gate took "add~0" first; its inverter, written before it, "add~1".
  EXPECT_NE(mdl_lookup_symbol("add~0")->string.cnf_index, 0);
  EXPECT_LT(mdl_lookup_symbol("add~0")->string.cnf_index, mdl_lookup_symbol("add~1")->string.cnf_index);
}

// --- The instance-name dictionary --------------------------------------------------------------

int checked_height(const mdl_dict_node* node, std::vector<std::string>* faults) {
  if (node == nullptr) return 0;
  for (const mdl_dict_node* child : {node->left, node->right}) {
    if (child != nullptr && child->parent != node) faults->push_back(std::string("parent of ") + child->key);
  }
  if (node->left != nullptr && std::strcmp(node->left->key, node->key) >= 0) faults->push_back("order");
  if (node->right != nullptr && std::strcmp(node->right->key, node->key) <= 0) faults->push_back("order");
  const int left = checked_height(node->left, faults);
  const int right = checked_height(node->right, faults);
  if (node->balance != right - left || node->balance < -1 || node->balance > 1) {
    faults->push_back(std::string("balance of ") + node->key);
  }
  return 1 + (left > right ? left : right);
}

TEST(InstanceNames, InsertionsKeepAnAvlTree) {
  struct Case {
    std::vector<const char*> keys;
    const char* root;
  };
  const Case cases[] = {{{"b", "a", "c"}, "b"}, {{"a", "b", "c"}, "b"}, {{"c", "a", "b"}, "b"},
                        {{"c", "b", "a"}, "b"}, {{"a", "c", "b"}, "b"}};
  for (const Case& c : cases) {
    mdl_init_dict();
    for (const char* key : c.keys) EXPECT_EQ(mdl_insert_key(key), 1) << key;
    EXPECT_STREQ(mdl_dict_root()->key, c.root);
    std::vector<std::string> faults;
    EXPECT_EQ(checked_height(mdl_dict_root(), &faults), 2);
    EXPECT_EQ(faults, std::vector<std::string>{});
  }
  // Many keys in an order that rotates at every level.
  mdl_init_dict();
  std::set<std::string> inserted;
  unsigned seed = 7;
  for (int k = 0; k < 2000; ++k) {
    seed = seed * 1103515245u + 12345u;
    const std::string key = "n" + std::to_string(seed % 1500);
    EXPECT_EQ(mdl_insert_key(key.c_str()), inserted.insert(key).second ? 1 : 0);
  }
  std::vector<std::string> faults;
  const int height = checked_height(mdl_dict_root(), &faults);
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_LE(height, 16);  // 1.44 log2(1500) and change
  mdl_destroy_dict();
  EXPECT_EQ(mdl_dict_root(), nullptr);
  mdl_destroy_dict();
}

TEST(InstanceNames, NamesAreComparedByteWise) {
  mdl_init_dict();
  EXPECT_EQ(mdl_insert_key("add"), 1);
  EXPECT_EQ(mdl_insert_key("add"), 0);
  EXPECT_EQ(mdl_insert_key("Add"), 1);
  mdl_destroy_dict();
}

}  // namespace
