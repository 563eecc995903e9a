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
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"

int use_lpm = 0;
int dbb_is_ohdl_use_lpm_on() { return use_lpm; }

namespace {

// One record of a netlist file, as written.
struct Image {
  std::int32_t type = 0;
  std::vector<unsigned char> bytes;
  std::int32_t word(std::size_t offset) const {
    std::int32_t v = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
  std::int16_t half(std::size_t offset) const {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
  }
  std::string text(std::size_t offset) const { return reinterpret_cast<const char*>(bytes.data() + offset); }
};

// The records of a file after its 8-byte header, split by their lengths.
std::vector<Image> split(const std::vector<std::uint8_t>& file) {
  std::vector<Image> images;
  std::size_t pos = 8;
  while (pos < file.size()) {
    const long length = db_cnf_record_length(file.data() + pos, file.size() - pos);
    if (length <= 0 || pos + static_cast<std::size_t>(length) > file.size()) {
      ADD_FAILURE() << "bad record at " << pos;
      break;
    }
    Image image;
    std::memcpy(&image.type, file.data() + pos, 4);
    image.bytes.assign(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + length);
    images.push_back(std::move(image));
    pos += static_cast<std::size_t>(length);
  }
  return images;
}

// A name of the file's pool.
std::string pooled(const std::vector<Image>& images, std::int32_t index) {
  const Image& pool = images.back();
  if (pool.type != DBRT_SYMBOLS || index <= 0 || index >= pool.word(12)) return "";
  return pool.text(16 + static_cast<std::size_t>(index));
}

// A line per record: its id, type, and the fields that matter for it.
std::string dump(const std::vector<Image>& images) {
  std::string out;
  int id = DB_FIRST_ID;
  for (const Image& r : images) {
    const db_record_info_t& info = db_record_info_array[r.type];
    out += std::to_string(id++) + " " + info.name;
    const auto field = [&](const char* name, std::int32_t v) {
      if (v != 0) out += std::string(" ") + name + "=" + std::to_string(v);
    };
    const auto name = [&](const char* label, std::size_t offset) {
      if (r.word(offset) != 0) out += std::string(" ") + label + "=" + pooled(images, r.word(offset));
    };
    switch (r.type) {
      case DBRT_NETLIST:
        out += " src=" + std::to_string(r.word(12)) + " name=" + r.text(16);
        field("pins", r.word(276));
        field("length", r.word(280));
        break;
      case DBRT_TITLE:
        out += " '" + r.text(56).substr(0, r.text(56).size() - 1) + "'";
        break;
      case DBRT_PART:
        out += " " + r.text(52);
        field("turbo", r.word(40));
        field("word4", r.word(24));
        break;
      case DBRT_SUB_NET:
        field("net_id", r.word(12));
        name("symbol", 24);
        name("inst", 28);
        out += " design=" + r.text(48);
        field("ports", r.word(304));
        field("props", r.word(312));
        break;
      case DBRT_MODULE_PROPERTY:
        name("name", 20);
        name("value", 24);
        field("next", r.word(28));
        break;
      case DBRT_SYMBOLS:
        field("length", r.word(12));
        break;
      case DBRT_GROUP:
      case DBRT_MACHINE_BITS:
      case DBRT_STATE_VALUE:
        field("net_id", r.word(12));
        name("symbol", 24);
        out += " [";
        for (int k = 0; k < r.word(32); ++k) out += (k ? " " : "") + std::to_string(r.word(36 + 4 * k));
        out += "]";
        break;
      default: {
        field("net_id", r.word(12));
        out += " @" + std::to_string(r.word(16)) + ":" + std::to_string(r.half(20));
        field("flags", r.word(4));
        name("symbol", 24);
        name("inst", 32);
        field("machine", r.word(44));
        const bool port = r.type == DBRT_IPORT || r.type == DBRT_OPORT || r.type == DBRT_IOPORT ||
                          r.type == DBRT_MACHINE_IPORT || r.type == DBRT_MACHINE_OPORT;
        const bool pin = r.type == DBRT_INPUT || r.type == DBRT_OUTPUT || r.type == DBRT_BIDIR;
        if (pin || port) {
          field("source", r.word(72));
          name("port", 80);
          field(pin ? "default" : "flags", r.word(88));
          break;
        }
        int slots = info.inputs;
        if (r.type == DBRT_STATE || r.type == DBRT_STATE_REF || r.type == DBRT_STATE_BIT) slots = 0;
        out += " (";
        for (int k = 0; k < slots; ++k) out += (k ? " " : "") + std::to_string(r.word(72 + 4 * k));
        out += ")";
        if (r.type == DBRT_MACHINE) {
          field("reset", r.word(96));
          field("bits", r.word(100));
        } else if (r.type == DBRT_STATE) {
          field("tran", r.word(76));
          field("value", r.word(84));
        } else if (r.type == DBRT_TRI_BUS) {
          out += " [";
          for (int k = 0; k < r.word(84); ++k) out += (k ? " " : "") + std::to_string(r.word(88 + 4 * k));
          out += "]";
        } else if (r.type == DBRT_RAM) {
          field("bits", r.word(72));
          name("file", 80);
          field("words", r.word(88));
          field("aw", r.word(92));
          field("dw", r.word(96));
          field("segs", r.word(100));
          out += " [";
          for (int k = 0; k < r.word(104); ++k) out += (k ? " " : "") + std::to_string(r.word(108 + 4 * k));
          out += "]";
        } else if (r.type == DBRT_RAM_SLICE) {
          field("parent", r.word(140));
          out += " words=" + std::to_string(r.word(144)) + ".." + std::to_string(r.word(148));
          field("aw", r.word(152));
          out += " bit=" + std::to_string(r.word(156));
        }
        break;
      }
    }
    out += "\n";
  }
  return out;
}

class CnfFile : public ::testing::Test {
 protected:
  void SetUp() override {
    use_lpm = 0;
    ge_set_src_path(dir.file("t.tdf").c_str());
  }
  void TearDown() override { use_lpm = 0; }

  // Compiles text as <name>.tdf into <name>.cnf; 1 when the compile succeeded.
  int compile(const std::string& text, const std::string& name = "t") {
    const std::string path = dir.file(name + ".tdf");
    qls_test::write_file(path, text);
    shell.clear();
    return mdl_compile_tdf(path.c_str(), dir.file(name + ".cnf").c_str(), MDL_ACTION_NETLIST);
  }
  std::vector<Image> records(const std::string& name = "t") {
    return split(qls_test::read_bytes(dir.file(name + ".cnf")));
  }
  std::string dumped(const std::string& text) {
    EXPECT_EQ(compile(text), 1) << ::testing::PrintToString(shell.texts());
    return dump(records());
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

std::string fixture(const std::string& name) { return qls_test::source_dir() + "/src/tdf2cnf/tests/fixtures/" + name; }

bool is_port_type(std::int32_t t) {
  return t == DBRT_IPORT || t == DBRT_OPORT || t == DBRT_IOPORT || t == DBRT_MACHINE_IPORT || t == DBRT_MACHINE_OPORT;
}

// The faults of a netlist's references: every id field names a record of
// the kind it must, the netlist record counts its pins and bytes, and the
// pool is last.  Empty when there is none.
std::vector<std::string> reference_faults(const std::vector<Image>& images) {
  std::vector<std::string> faults;
  const auto fault = [&](int id, const std::string& what) { faults.push_back(std::to_string(id) + ": " + what); };
  const int last = DB_FIRST_ID + static_cast<int>(images.size()) - 1;
  const auto type_of = [&](std::int32_t id) { return id >= DB_FIRST_ID && id <= last ? images[id - DB_FIRST_ID].type : 0; };
  const auto is_signal = [&](std::int32_t id) {
    const std::int32_t a = DB_ABS(id);
    if (a <= DB_FIRST_ID - 1) return a == 0 || a == DB_VCC_ID || a == 9;
    const std::int32_t t = type_of(a);
    return t != 0 && t != DBRT_NETLIST && t != DBRT_TITLE && t != DBRT_PART && t != DBRT_SYMBOLS &&
           t != DBRT_GROUP && t != DBRT_MODULE_PROPERTY && t != DBRT_STATE_VALUE && t != DBRT_MACHINE_BITS &&
           t != DBRT_MACHINE && t != DBRT_RAM;
  };
  long bytes = 0;
  int pins = 0;
  for (int id = DB_FIRST_ID; id <= last; ++id) {
    const Image& r = images[id - DB_FIRST_ID];
    const db_record_info_t& info = db_record_info_array[r.type];
    if (id > DB_FIRST_ID) bytes += static_cast<long>(r.bytes.size());
    if (r.type == DBRT_INPUT || r.type == DBRT_OUTPUT || r.type == DBRT_BIDIR) ++pins;
    switch (r.type) {
      case DBRT_NETLIST: case DBRT_TITLE: case DBRT_PART: case DBRT_SYMBOLS:
        break;
      case DBRT_MODULE_PROPERTY:
        if (r.word(28) != 0 && type_of(r.word(28)) != DBRT_MODULE_PROPERTY) fault(id, "next property");
        break;
      case DBRT_SUB_NET: {
        int ports = 0;
        for (const Image& p : images) ports += is_port_type(p.type) && p.word(12) == id;
        if (r.word(12) != id || ports != r.word(304)) fault(id, "own id or port count");
        if (r.word(312) != 0 && type_of(r.word(312)) != DBRT_MODULE_PROPERTY) fault(id, "first property");
        break;
      }
      case DBRT_RAM:
        for (int k = 0; k + 1 < r.word(104); ++k) {
          if (type_of(r.word(108 + 4 * k)) != DBRT_RAM_SLICE || images[r.word(108 + 4 * k) - DB_FIRST_ID].word(140) != id) {
            fault(id, "memory slice");
          }
        }
        break;
      default:
        if (is_port_type(r.type)) {
          if (type_of(r.word(12)) != DBRT_SUB_NET) fault(id, "port of no instance");
          if (!is_signal(r.word(72))) fault(id, "port source");
          break;
        }
        if (r.word(12) != id) fault(id, "own id");
        if (r.type == DBRT_STATE || r.type == DBRT_STATE_BIT || r.type == DBRT_STATE_REF) {
          if (r.type != DBRT_STATE_REF && type_of(r.word(44)) != DBRT_MACHINE) fault(id, "machine");
          if (r.type == DBRT_STATE && (!is_signal(r.word(76)) || type_of(r.word(84)) != DBRT_STATE_VALUE)) {
            fault(id, "transition or value");
          }
          break;
        }
        if (r.type == DBRT_MACHINE) {
          if (type_of(r.word(96)) != DBRT_STATE || images[r.word(96) - DB_FIRST_ID].word(44) != id) fault(id, "reset state");
          if (type_of(r.word(100)) != DBRT_MACHINE_BITS) fault(id, "bits");
        }
        if (r.type == DBRT_GROUP || r.type == DBRT_STATE_VALUE || r.type == DBRT_MACHINE_BITS) {
          if (r.word(36 + 4 * (r.word(32) - 1)) != 0) fault(id, "list end");
          break;
        }
        if (r.type == DBRT_TRI_BUS) {
          for (int k = 0; k < r.word(84); ++k) {
            if (!is_signal(r.word(88 + 4 * k))) fault(id, "driver");
          }
          break;
        }
        if (r.type == DBRT_RAM_SLICE && type_of(r.word(140)) != DBRT_RAM) fault(id, "parent");
        for (int k = 0; k < info.inputs && r.type != DBRT_STATE; ++k) {
          if (!is_signal(r.word(72 + 4 * k))) fault(id, "source " + std::to_string(k));
        }
        break;
    }
  }
  if (images.empty() || images.front().type != DBRT_NETLIST || images.back().type != DBRT_SYMBOLS) {
    faults.push_back("netlist first, pool last");
  } else if (images.front().word(280) != bytes || images.front().word(276) != pins) {
    faults.push_back("netlist length " + std::to_string(images.front().word(280)) + " for " + std::to_string(bytes) +
                     ", pins " + std::to_string(images.front().word(276)) + " for " + std::to_string(pins));
  }
  return faults;
}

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
