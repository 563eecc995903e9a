// Fixtures of the database builder tests: netlists written as compiler
// netlist files by the compiler database's own writer, a fake text design
// compiler that puts a design's netlist file in place when the builder
// extracts it, and a project in a scratch directory on which the builder's
// actions run as compiler control runs them.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "database/db.h"
#include "database/db_length.h"
#include "dbb/dbb.h"
#include "dbb/dbb_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_tree.h"
#include "msgw/msg.h"
#include "mw/mw_winconst.h"
#include "nam/nam.h"
#include "plug/plug.h"
#include "support/qls_testutil.h"

namespace dbb_test {

// One port of an instance: its kind, name, the signal it connects (0 none)
// and its flags (DBB_PORT_INVERTED, DBB_PORT_UNCONNECTED).
struct Port {
  std::int32_t type;
  std::string name;
  std::int32_t source = 0;
  std::uint32_t flags = 0;
};

// A design's netlist as an extractor writes it.  Records are described in
// order; each call answers the id the record has in the netlist (from 27:
// the NETLIST, TITLE and PART records come first).  bytes() writes the
// netlist file through the compiler database and returns its contents; it
// needs no open database (it starts and ends one of its own).
class Netlist {
 public:
  explicit Netlist(std::string design, int source_type = DBB_SRC_TDF) : design_(std::move(design)), type_(source_type) {}

  std::int32_t input(const std::string& name, std::int32_t pin_default = 0) {
    const std::uint32_t symbol = text(name);
    return add(DBRT_INPUT, [=](db_record* r) {
      auto* p = reinterpret_cast<db_pin*>(r);
      p->n.symbol = symbol;
      p->pin_default = pin_default;
    });
  }
  std::int32_t output(const std::string& name, std::int32_t source, std::int32_t type = DBRT_OUTPUT) {
    const std::uint32_t symbol = text(name);
    return add(type, [=](db_record* r) {
      auto* p = reinterpret_cast<db_pin*>(r);
      p->n.symbol = symbol;
      p->source[0] = source;
    });
  }
  // A logic primitive with its inputs, instance name and output symbol.
  std::int32_t gate(std::int32_t type, const std::string& instance, std::vector<std::int32_t> sources,
                    const std::string& symbol = "") {
    const std::uint32_t instance_name = instance.empty() ? 0 : text(instance);
    const std::uint32_t symbol_name = symbol.empty() ? 0 : text(symbol);
    const auto line = static_cast<std::int32_t>(records_.size() + 1);
    return add(type, [=](db_record* r) {
      auto* n = reinterpret_cast<db_node*>(r);
      n->instance_name = instance_name;
      n->symbol = symbol_name;
      n->net_id = line;
      n->line = line;
      n->col = 1;
      for (std::size_t k = 0; k < sources.size(); ++k) *db_source(r, static_cast<int>(k)) = sources[k];
    });
  }
  std::int32_t wire(std::int32_t source, const std::string& instance = "") {
    return gate(DBRT_WIRE, instance, {source});
  }
  // Changes the records once they are made (given the first record's id).
  void edit(std::function<void(std::int32_t)> change) { edits_.push_back(std::move(change)); }
  // Sets an input of a record described earlier (for loops).
  void connect(std::int32_t id, int input, std::int32_t source) {
    edits_.push_back([=](std::int32_t) { *db_source(db_ptr(id), input) = source; });
  }
  // An instance of another design with its ports and parameters; each
  // port record follows it.
  std::int32_t instance(const std::string& design, int net_id, const std::string& name, const std::vector<Port>& ports,
                        const std::vector<std::pair<std::string, std::string>>& params = {}) {
    const std::uint32_t instance_name = name.empty() ? 0 : text(name);
    const std::int32_t id = add(DBRT_SUB_NET, [=](db_record* r) {
      auto* s = reinterpret_cast<db_sub_net*>(r);
      std::snprintf(s->net_name, sizeof s->net_name, "%s", design.c_str());
      s->net_id = net_id;
      s->instance_name = instance_name;
      s->port_count = static_cast<std::int32_t>(ports.size());
      s->line = 3;
      s->col = 2;
    });
    for (const Port& p : ports) {
      const std::uint32_t port_name = text(p.name);
      add(p.type, [=](db_record* r) {
        auto* port = reinterpret_cast<db_port*>(r);
        port->n.net_id = net_id;
        port->port_name = port_name;
        port->source[0] = p.source;
        port->port_flags = p.flags;
      });
    }
    std::int32_t previous = 0;
    for (const auto& [pname, pvalue] : params) {
      const std::uint32_t name_index = text(pname);
      const std::uint32_t value_index = text(pvalue);
      const std::int32_t param = add(DBRT_MODULE_PROPERTY, [=](db_record* r) {
        auto* m = reinterpret_cast<db_module_property*>(r);
        m->prop_name = name_index;
        m->prop_value = value_index;
        m->line = 4;
      });
      const std::int32_t at = previous;
      edits_.push_back([=](std::int32_t) {
        if (at == 0) {
          db_rec<db_sub_net>(id)->lpm_properties = param;
        } else {
          db_rec<db_module_property>(at)->next_prop = param;
        }
      });
      previous = param;
    }
    return id;
  }

  // A tri-state bus of the given sources (a 0 ends the list).
  std::int32_t bus(std::vector<std::int32_t> sources) {
    sources.push_back(0);
    const auto line = static_cast<std::int32_t>(records_.size() + 1);
    const auto size = static_cast<std::uint32_t>(sizeof(db_tri_bus) + 4 * sources.size());
    return add(DBRT_TRI_BUS, [=](db_record* r) {
      auto* b = reinterpret_cast<db_tri_bus*>(r);
      b->n.net_id = line;
      b->n.line = line;
      b->bus_width = static_cast<std::int32_t>(sources.size());
      for (std::size_t k = 0; k < sources.size(); ++k) db_tail<std::int32_t>(b)[k] = sources[k];
    }, size);
  }

  // A property of a record described earlier: 1 chip items, 2 clique, 3 logic options.
  std::int32_t property(std::int32_t target, int type, const std::string& value) {
    const std::uint32_t text_index = text(value);
    return add(DBRT_PROPERTY, [=](db_record* r) {
      auto* p = reinterpret_cast<db_property*>(r);
      p->line = 9;
      p->cnf_db_id = target;
      p->prop_type = type;
      p->prop_value = text_index;
    });
  }

  // A group of the given members (a 0 ends the list).
  std::int32_t group(const std::string& name, std::vector<std::int32_t> members) {
    const std::uint32_t symbol = text(name);
    members.push_back(0);
    const auto size = static_cast<std::uint32_t>(sizeof(db_group) + 4 * members.size());
    return add(DBRT_GROUP, [=](db_record* r) {
      auto* g = reinterpret_cast<db_group*>(r);
      g->symbol = symbol;
      g->count = static_cast<std::int32_t>(members.size());
      for (std::size_t k = 0; k < members.size(); ++k) db_tail<std::int32_t>(g)[k] = members[k];
    }, size);
  }

  // A memory of `words` words of `width` bits in `rows` rows of slices
  // (the RAM record, then its slices in ram_slices order: rows from the
  // last down, bits from the highest down), with its flags, the name of its
  // file ("" none) and the sources of the slices' inputs D, CLKI, CLKO, WE,
  // BE, OE and A0 onward.
  struct Memory {
    std::int32_t ram;
    std::vector<std::int32_t> slices;  // ram_slices order
    // The slice of a row and a data bit.
    std::int32_t slice(int row, int bit) const {
      const int width = static_cast<int>(slices.size()) / rows;
      return slices[static_cast<std::size_t>((rows - 1 - row) * width + (width - 1 - bit))];
    }
    int rows;
  };
  Memory memory(const std::string& name, std::uint32_t bits, int words, int width, int rows, const std::string& file,
                const std::vector<std::int32_t>& inputs) {
    int address_width = 0;
    while ((1 << address_width) < words) ++address_width;
    int depth_bits = 1;
    while ((1 << depth_bits) < (words + rows - 1) / rows) ++depth_bits;
    const int depth = 1 << depth_bits;
    const std::uint32_t instance_name = text(name);
    const std::uint32_t file_name = file.empty() ? 0 : text(file);
    const int count = width * rows + 1;
    const std::int32_t ram = 27 + static_cast<std::int32_t>(records_.size());
    add(DBRT_RAM, [=](db_record* r) {
      auto* m = reinterpret_cast<db_ram*>(r);
      m->n.instance_name = instance_name;
      m->n.line = 7;
      m->ram_bits = bits;
      m->file_name = file_name;
      m->num_words = words;
      m->address_width = address_width;
      m->data_width = width;
      m->slices_per_bit = rows;
      m->count = count;
      for (int k = 0; k + 1 < count; ++k) db_tail<std::int32_t>(m)[k] = ram + 1 + k;
    }, static_cast<std::uint32_t>(sizeof(db_ram) + 4 * count));
    Memory m{ram, {}, rows};
    for (int row = rows - 1; row >= 0; --row) {
      for (int bit = width - 1; bit >= 0; --bit) {
        const std::uint32_t slice_name = text(name + "_" + std::to_string(row) + "_" + std::to_string(bit));
        m.slices.push_back(add(DBRT_RAM_SLICE, [=](db_record* r) {
          auto* s = reinterpret_cast<db_ram_slice*>(r);
          s->n.instance_name = slice_name;
          s->parent = ram;
          s->first_address = depth * row;
          s->last_address = std::min(depth * (row + 1), words) - 1;
          s->address_width = depth_bits;
          s->bit_number = bit;
          for (std::size_t k = 0; k < inputs.size() && k < 17; ++k) s->source[k] = inputs[k];
        }));
      }
    }
    return m;
  }

  // The netlist file's bytes: written by the compiler database's netlist
  // writer, or, for a netlist holding records that writer leaves out
  // (memories, tri-state buses, properties, connected pins), as the record
  // images in their order, as an extractor writes them.
  std::vector<std::uint8_t> bytes() const {
    qls_test::TempDir scratch;
    db_begin();
    const std::int32_t first = build();
    const std::string path = scratch.file("netlist.cnf");
    if (std::any_of(records_.begin(), records_.end(), [](const Record& r) { return not_by_database_writer(r.type); })) {
      write_images(path, first - 3);
    } else {
      db_cnf_arrange_records(path.c_str(), first - 3);
    }
    db_end();
    return qls_test::read_bytes(path);
  }

  const std::string& design() const { return design_; }

 private:
  using Fill = std::function<void(db_record*)>;

  std::int32_t add(std::int32_t type, Fill fill, std::uint32_t size = 0) {
    records_.push_back({type, std::move(fill), size});
    if (dbb_is_pin_type(type)) ++pins_;
    return 27 + static_cast<std::int32_t>(records_.size()) - 1;
  }

  static bool not_by_database_writer(std::int32_t type) {
    return type == DBRT_RAM || type == DBRT_RAM_SLICE || type == DBRT_TRI_BUS || type == DBRT_PROPERTY ||
           type == DBRT_CONNECTED_PINS;
  }

  // Every record from first on, in id order, its symbol table word 0.
  static void write_images(const std::string& path, std::int32_t first) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    db_write_file_header(file, "CNF", 61);
    for (std::int32_t id = first; id < db_get_last_record(); ++id) {
      const long length = db_cnf_record_length(db_ptr(id), db_record_size(id));
      ASSERT_GT(length, 0);
      std::vector<std::uint8_t> image(static_cast<std::size_t>(length));
      std::memcpy(image.data(), db_ptr(id), image.size());
      std::memset(image.data() + 8, 0, 4);
      std::fwrite(image.data(), 1, image.size(), file);
    }
    std::fclose(file);
  }

  // The index of a new string in the symbol table (index 0 is the empty string).
  std::uint32_t text(const std::string& s) {
    const auto index = static_cast<std::uint32_t>(symbols_.size() + 1);
    symbols_ += s;
    symbols_.push_back('\0');
    return index;
  }

  std::int32_t build() const {
    const std::int32_t netlist = db_malloc_record(DBRT_NETLIST, sizeof(db_netlist));
    auto* n = db_rec<db_netlist>(netlist);
    n->net_source = type_;
    n->pin_count = pins_;
    std::snprintf(n->net_name, sizeof n->net_name, "%s", design_.c_str());
    db_malloc_record(DBRT_TITLE, sizeof(db_title));
    db_malloc_record(DBRT_PART, sizeof(db_part));
    const std::int32_t first = db_get_last_record();
    for (const Record& r : records_) {
      const std::int32_t id = db_malloc_record(
          r.type, r.size != 0 ? r.size : static_cast<std::uint32_t>(db_record_info_array[r.type].size));
      r.fill(db_ptr(id));
    }
    for (const auto& edit : edits_) edit(first);
    // References were given as the ids from 27 on; the records start at first.
    if (first != 27) ADD_FAILURE() << "netlist records start at " << first;
    const std::string table = std::string(1, '\0') + symbols_;
    const std::int32_t symbols =
        db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + table.size()));
    db_rec<db_symbols>(symbols)->length = static_cast<std::int32_t>(table.size());
    std::memcpy(db_tail<char>(db_rec<db_symbols>(symbols)), table.data(), table.size());
    for (std::int32_t id = netlist; id < symbols; ++id) db_ptr(id)->symbol_table = symbols;
    return first;
  }

  std::string design_;
  int type_;
  int pins_ = 0;
  struct Record {
    std::int32_t type;
    Fill fill;
    std::uint32_t size;  // 0: the type's base size
  };
  std::vector<Record> records_;
  std::vector<std::function<void(std::int32_t)>> edits_;
  std::string symbols_;
};

// top: two instances of sub (u1 with WIDTH 4, u2 with WIDTH w2 and one
// input tied to VCC) feeding an AND gate; sub: an XOR of its inputs through
// an unnamed instance of leaf; leaf: a buffer.
inline std::vector<Netlist> three_levels(const std::string& w2 = "8") {
  Netlist top("top");
  const std::int32_t a = top.input("a");
  const std::int32_t b = top.input("b");
  const std::int32_t c = top.input("c");
  const std::int32_t u1 = top.instance("sub", 1, "u1", {{DBRT_IPORT, "x", a}, {DBRT_IPORT, "y", b}, {DBRT_OPORT, "z"}},
                                       {{"WIDTH", "4"}});
  const std::int32_t u2 = top.instance(
      "sub", 2, "u2", {{DBRT_IPORT, "x", c}, {DBRT_IPORT, "y", DB_VCC_ID}, {DBRT_OPORT, "z"}}, {{"WIDTH", w2}});
  const std::int32_t g = top.gate(DBRT_AND2, "g", {u1 + 3, u2 + 3}, "y");
  top.output("y", g);
  Netlist sub("sub");
  const std::int32_t x = sub.input("x");
  const std::int32_t y = sub.input("y");
  const std::int32_t e = sub.gate(DBRT_XOR, "e", {x, y});
  const std::int32_t l = sub.instance("leaf", 1, "", {{DBRT_IPORT, "i", e}, {DBRT_OPORT, "o"}});
  sub.output("z", l + 2);
  Netlist leaf("leaf");
  const std::int32_t i = leaf.input("i");
  const std::int32_t buf = leaf.gate(DBRT_MCELL, "", {i}, "q");
  leaf.output("o", buf);
  return {top, sub, leaf};
}

// The library design IMPL_EAB for one set of parameters: the address
// inputs, the optional register clocks, and a read-only memory of 2 to the
// AD_WIDTH words of WIDTH bits initialised from FILE.
inline Netlist impl_eab(int width, int address_bits, const std::string& file, bool clock_out, bool clock_in) {
  Netlist n("IMPL_EAB");
  std::vector<std::int32_t> address;
  for (int k = 0; k < address_bits; ++k) address.push_back(n.input("Address" + std::to_string(k)));
  const std::int32_t clko = clock_out ? n.input("ClockO") : 0;
  const std::int32_t clki = clock_in ? n.input("ClockI") : 0;
  std::vector<std::int32_t> outputs;
  for (int j = 0; j < width; ++j) outputs.push_back(n.output("Q" + std::to_string(j), 0));
  std::vector<std::int32_t> inputs = {0, clki, clko, 0, 0, 0};
  inputs.insert(inputs.end(), address.begin(), address.end());
  const std::uint32_t bits = 0x06 | (clock_out ? 0x80u : 0u) | (clock_in ? 0x10u : 0u);
  const Netlist::Memory m = n.memory("rom", bits, 1 << address_bits, width, 1, file, inputs);
  for (int j = 0; j < width; ++j) n.connect(outputs[static_cast<std::size_t>(j)], 0, m.slice(0, j));
  return n;
}

// The library design IMPL_EAB as the fake compiler extracts it: one netlist
// per set of parameters (and register clocks used), made beforehand.
struct MemoryLibrary {
  std::map<std::string, std::vector<std::uint8_t>> netlists;
  std::vector<std::string> asked;  // the keys extracted, in order

  static std::string key(const std::string& width, const std::string& address_bits, const std::string& file,
                         bool clock_out, bool clock_in) {
    return width + "," + address_bits + "," + file + "," + (clock_out ? "o" : "") + (clock_in ? "i" : "");
  }
  // Makes the netlist the extractor gives for these parameters.
  void add(int width, int address_bits, const std::string& file, bool clock_out = false, bool clock_in = false) {
    netlists[key(std::to_string(width), std::to_string(address_bits), file, clock_out, clock_in)] =
        impl_eab(width, address_bits, file, clock_out, clock_in).bytes();
  }
  // Writes the netlist of an IMPL_EAB instance being extracted; other designs are left alone.
  void extract(const dbb_extract_request& r) {
    char base[GE_BASE_SIZE] = "";
    ge_splitpath(r.source_path, nullptr, nullptr, base, nullptr);
    if (strcasecmp(base, "impl_eab") != 0) return;
    char width[DBB_PATH_SIZE] = "", address[DBB_PATH_SIZE] = "", file[DBB_PATH_SIZE] = "";
    dbb_get_parameter_value("WIDTH", width);
    dbb_get_parameter_value("AD_WIDTH", address);
    dbb_get_parameter_value("FILE", file);
    const std::string k = key(width, address, file, dbb_is_this_port_used("ClockO"), dbb_is_this_port_used("ClockI"));
    asked.push_back(k);
    const auto found = netlists.find(k);
    if (found == netlists.end()) {
      ADD_FAILURE() << "no IMPL_EAB netlist for " << k;
      return;
    }
    qls_test::write_bytes(r.cnf_path, found->second);
  }
};

// The fake text design compiler: the netlists of the designs it knows, by
// design name, and the extractions it was asked for.
struct FakeCompiler {
  std::map<std::string, std::vector<std::uint8_t>> netlists;
  std::vector<std::string> extracted;  // design names in order
  std::function<void(const dbb_extract_request&)> on_extract;
};

inline FakeCompiler*& fake_compiler() {
  static FakeCompiler* current = nullptr;
  return current;
}

inline int fake_extract(const dbb_extract_request& request) {
  FakeCompiler* fake = fake_compiler();
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(request.source_path, nullptr, nullptr, base, nullptr);
  fake->extracted.emplace_back(base);
  if (fake->on_extract) fake->on_extract(request);
  const auto found = fake->netlists.find(base);
  if (found != fake->netlists.end() && request.cnf_path[0] != '\0')
    qls_test::write_bytes(request.cnf_path, found->second);
  return 1;
}

inline bool built_in(std::string_view prefix) {
  for (std::string_view m : {"ge", "sy", "msg", "eh", "cmp", "drc", "acf", "hdb", "hrwbdb", "db", "dbb", "nam", "mdl"})
    if (prefix == m) return true;
  return false;
}

// Compares a text with a golden file beside the tests; with QLS_UPDATE_GOLDEN
// set, rewrites the golden file instead.
inline void expect_golden(const std::string& name, const std::string& text) {
  const std::string path = qls_test::source_dir() + "/src/dbb/tests/golden/" + name;
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, text);
  EXPECT_EQ(text, qls_test::read_file(path)) << "golden file " << name;
}

// Sets a file's modification time to now + seconds.
inline void touch(const std::string& path, int seconds) {
  struct utimbuf times;
  times.actime = times.modtime = std::time(nullptr) + seconds;
  utime(path.c_str(), &times);
}

// Batch mode, the generated part table and a project top.tdf in a scratch
// directory, with the compiler's message handle; the fake compiler stands
// in for the text design compiler.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(1);
    old_suppress_ = msg_suppress_internal;
    old_query_ = ge_set_module_table_query(built_in);
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    cmp_qls_init(nullptr, nullptr, nullptr);
    dbb_qls_init(nullptr, nullptr, nullptr);
    plug_extractors();
    fake_compiler() = &fake_;
    dbb_set_extractor(DBB_SRC_TDF, fake_extract);
  }
  void TearDown() override {
    dbb_set_extractor(DBB_SRC_TDF, nullptr);
    fake_compiler() = nullptr;
    close_database();
    cmp_debug_flag = 0;
    cmp_stop_compile = cmp_aborted_by_user = cmp_num_errors = cmp_num_warnings = 0;
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    ge_free_part_and_family_info();
    ge_set_module_table_query(old_query_);
    msg_suppress_internal = old_suppress_;
  }

  // Writes the designs' source files and the netlists the fake compiler
  // gives for them, then opens top as the batch driver does.
  // A design whose file has another extension is given as "name.ext".
  void project(const std::vector<Netlist>& designs, const std::string& acf = "",
               const std::map<std::string, std::string>& files = {}) {
    for (const Netlist& n : designs) {
      const auto other = files.find(n.design());
      const std::string file = other != files.end() ? other->second : n.design() + ".tdf";
      qls_test::write_file(dir_.file(file), "SUBDESIGN " + n.design() + " ( ) BEGIN END;\n");
      touch(dir_.file(file), -100);
      fake_.netlists[n.design()] = n.bytes();
    }
    if (!acf.empty()) qls_test::write_file(dir_.file("top.acf"), acf);
    open();
  }
  void open() {
    ge_set_src_path(dir_.file("top").c_str());
    ASSERT_EQ(hrw_project_change(dir_.file("top").c_str()), 1);
    cmp_window_proc(nullptr, WM_CREATE, 0, 0);
    cmp_read_option_file();
    eh_set_module_id_for_errors(cmp_msg_handle);
  }

  // Runs one action of the builder on a fresh (or, with keep, the open)
  // database under a compile's catch point; its result, the output in out_.
  int run(int action, bool keep = false, int shorting = 1, int total = 0) {
    if (!keep) {
      close_database();
      db_begin();
      open_ = true;
    }
    cmp_num_errors = cmp_num_warnings = 0;
    cmp_stop_compile = 0;
    int result = -1;
    cmp_ok_to_throw = 1;
    ::testing::internal::CaptureStdout();
    const bool completed = eh_run_under_catch_point(
        [&] { result = dbb_entry(hrw_get_compiler_tree_id(), action, total, shorting); });
    out_ = ::testing::internal::GetCapturedStdout();
    cmp_ok_to_throw = 0;
    if (!completed) {
      dbb_end();
      result = -2;  // a fatal or internal error ended the compile
    }
    return result;
  }
  // Runs a step of the builder under a compile's catch point with the
  // output captured in out_; its result, -2 when a fatal or internal error
  // ended the compile.
  int call(const std::function<int()>& step) {
    cmp_num_errors = cmp_num_warnings = 0;
    msg_suppress_internal = 1;  // an internal error ends the compile, not the test program
    int result = -1;
    cmp_ok_to_throw = 1;
    ::testing::internal::CaptureStdout();
    const bool completed = eh_run_under_catch_point([&] {
      try {
        result = step();
      } catch (const dbb_abandoned&) {
        result = -2;
      }
    });
    out_ = ::testing::internal::GetCapturedStdout();
    cmp_ok_to_throw = 0;
    return completed ? result : -2;
  }
  // Builds the database (stage 0) and completes it (stage 1).
  int build_and_complete(int total = 0) {
    const int built = run(DBBE_NETLIST_EXTRACTION, false, 1, total);
    if (built != 1) return built;
    const std::string first = out_;
    const int completed = run(DBBE_ADD_ASSIGNMENTS, true);
    out_ = first + out_;
    return completed;
  }
  void close_database() {
    if (!open_) return;
    db_unlock_names_database(1, 0);
    db_unlock_names_database(1, 1);
    db_end();
    open_ = false;
  }

  // Forgets the project and its netlist and hierarchy files, for the next one.
  void forget_project() {
    close_database();
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".cnf" || entry.path().extension() == ".hif") std::remove(entry.path().c_str());
  }
  // Sets every netlist file's time back, so that a source touched later is newer.
  void age_netlists() {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".cnf") touch(entry.path().string(), -50);
  }
  // The database's text dump.
  std::string dump() {
    db_dump_database(dir_.file("top").c_str());
    return qls_test::read_file(dir_.file("top.ddd"));
  }
  // True when the output holds the text.
  bool said(const std::string& text) const { return out_.find(text) != std::string::npos; }
  // The records of a type, in id order.
  static std::vector<std::int32_t> records(std::int32_t type) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = db_find_next_record(0, type); id != 0; id = db_find_next_record(id, type)) ids.push_back(id);
    return ids;
  }

  qls_test::TempDir dir_;
  FakeCompiler fake_;
  std::string out_;
  bool open_ = false;
  ge_module_table_query old_query_ = nullptr;
  int old_suppress_ = 0;
};

}  // namespace dbb_test
