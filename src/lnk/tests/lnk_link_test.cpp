// The linker on top levels made record by record and subdesign netlists
// made through the SNF library: pin structures, promotion of subdesign
// pins, rings of connected pins, the name tree, the subdesign netlists
// left untouched, and the refusals that write nothing.

#include <gtest/gtest.h>

#include <optional>

#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "lnk/lnk_internal.h"
#include "ls_testenv.h"
#include "qls_compile_shell.h"
#include "qls_link_top.h"
#include "qls_snf_eval.h"

namespace {

std::vector<msg_id>& sent() {
  static std::vector<msg_id> s;
  return s;
}

int count_sent(msg_id id) { return static_cast<int>(std::count(sent().begin(), sent().end(), id)); }

class Link : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    top_.emplace();
    sent().clear();
    lnk_set_report_observer([](msg_id id) { sent().push_back(id); });
  }
  void TearDown() override {
    lnk_set_report_observer(nullptr);
    ls_test::Run::TearDown();
  }

  // The subdesign "sub": y = a & b, z = !a, a register inside an inner
  // level of hierarchy; its internal node names use the inner path.
  void write_sub(int type = SNF_FUNCTIONAL_NETLIST) {
    qls_link::Subdesign s(dir_.file("sub.snf"));
    const std::uint32_t a = s.input("a"), b = s.input("b");
    const std::uint32_t g = s.device(SNF_AND, {a, b});
    s.name(g, "|inner:7|", "g");
    const std::uint32_t n = s.device(SNF_NOT, {a});
    s.name(n, "|inner:7|", "Not_2");
    s.output("y", g);
    s.output("z", n);
    ASSERT_TRUE(s.write(type));
  }
  // An instance of sub fed by the sources given for a and b.
  std::int32_t use(const std::string& name, std::int32_t a, std::int32_t b, std::int32_t* y = nullptr,
                   std::int32_t* z = nullptr) {
    const std::int32_t id = top_->instance("sub", name);
    top_->port(DBRT_IPORT, "a", a);
    top_->port(DBRT_IPORT, "b", b);
    const std::int32_t oy = top_->port(DBRT_OPORT, "y");
    const std::int32_t oz = top_->port(DBRT_OPORT, "z");
    if (y != nullptr) *y = oy;
    if (z != nullptr) *z = oz;
    return id;
  }
  bool link() {
    lnk_entry();
    std::string error;
    return qls_test::file_exists(dir_.file("top.snf")) && snf.load(dir_.file("top.snf"), &error);
  }
  const qls_snf::Device& driver(std::uint32_t node) const {
    static const qls_snf::Device none;
    if (node == 0 || node >= snf.nodes().size() || snf.nodes()[node].device >= snf.devices().size()) return none;
    return snf.devices()[snf.nodes()[node].device];
  }
  qls_snf::Value run(const std::vector<std::pair<const char*, qls_snf::Value>>& inputs, const char* output) {
    qls_snf::Simulator sim(snf);
    for (const auto& [name, v] : inputs) sim.set(name, v);
    sim.step();
    return sim.output(output);
  }

  std::optional<qls_link::Top> top_;
  qls_snf::Netlist snf;
};

using qls_snf::V0;
using qls_snf::V1;

TEST_F(Link, InstancesAreInsertedUnderTheirPrefixesAndWiredThroughTheTopLevel) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y1 = 0, y2 = 0, z2 = 0;
  use("u1", i1, i2, &y1);
  use("u2", y1, -i2, &y2, &z2);
  top_->pin(DBRT_OUTPUT, "o1", y2);
  top_->pin(DBRT_OUTPUT, "o2", top_->gate(DBRT_OR2, {z2, i1}, "glue"));
  ASSERT_TRUE(link());
  EXPECT_EQ(snf.type(), SNF_LINKED_FUNCTIONAL_NETLIST);
  EXPECT_NE(snf.node("|sub:u1|inner:7|g"), 0u);
  EXPECT_NE(snf.node("|sub:u2|inner:7|Not_2"), 0u);
  EXPECT_NE(snf.node("|sub:u1.y"), 0u);  // stub name of a port node
  // o1 is the subdesign pin itself, named after the top-level pin.
  EXPECT_EQ(snf.node("o1"), snf.node("|sub:u2|y"));
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      const qls_snf::Value va = a ? V1 : V0, vb = b ? V1 : V0;
      EXPECT_EQ(run({{"i1", va}, {"i2", vb}}, "o1"), (a && b && !b) ? V1 : V0);
      EXPECT_EQ(run({{"i1", va}, {"i2", vb}}, "o2"), (!(a && b) || a) ? V1 : V0);
    }
}

TEST_F(Link, PinStructuresOfLoneGroupedAndSharedPins) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2"), oe = top_->pin(DBRT_INPUT, "oe");
  std::int32_t y = 0;
  use("u", i1, i2, &y);
  const std::int32_t tri = top_->gate(DBRT_TRI, {i1, 0, oe}, "t");
  top_->pin(DBRT_BIDIR, "lone", top_->gate(DBRT_TRI, {i2, 0, oe}, "t2"));
  top_->pin(DBRT_BIDIR, "p", tri);
  top_->pin(DBRT_BIDIR, "q", tri);
  const std::int32_t r1 = top_->pin(DBRT_OUTPUT, "r1", i1), r2 = top_->pin(DBRT_OUTPUT, "r2", i2);
  top_->list(DBRT_CONNECTED_PINS, {r1, r2});
  top_->pin(DBRT_OUTPUT, "first", y);
  top_->pin(DBRT_OUTPUT, "second", y);
  const std::int32_t c1 = top_->pin(DBRT_INPUT, "c1"), c2 = top_->pin(DBRT_INPUT, "c2");
  top_->list(DBRT_CONNECTED_PINS, {c1, c2});
  top_->pin(DBRT_OUTPUT, "cc", top_->gate(DBRT_AND2, {c1, c2}, "cg"));
  ASSERT_TRUE(link());
  struct Case {
    const char* pin;
    std::uint32_t driver;
    std::size_t pins;
  };
  const Case cases[] = {
      {"lone", SNF_WAND, 3},   // pin node, source, input half
      {"p", SNF_WAND, 4},      // two pins on one source: the repeated source once
      {"q", SNF_WIRE, 2},      // fed from the group node
      {"r1", SNF_WAND, 5},     // connected outputs: half and source of each
      {"first", SNF_WIRE, 2},  // the subdesign pin, promoted
      {"second", SNF_WAND, 3}, // its own structure, fed from the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pin);
    const qls_snf::Device& d = driver(snf.node(c.pin));
    EXPECT_EQ(d.type, c.driver);
    EXPECT_EQ(d.pins.size(), c.pins);
  }
  const std::uint32_t lone = snf.node("lone");
  EXPECT_EQ(snf.nodes()[lone + 1].type, SNF_NODE_INPUT);
  EXPECT_EQ(snf.nodes()[lone + 1].attribute, SNF_ATTR_BIDIR);
  EXPECT_EQ(snf.node("first"), snf.node("|sub:u|y"));
  // The connected inputs meet in one wired-AND: the input traced first
  // reads it through a DELAY, the other reads it directly.
  const qls_snf::Device& cg = driver(snf.node("cg"));
  EXPECT_EQ(driver(cg.pins[1]).type, SNF_DELAY);
  EXPECT_EQ(driver(cg.pins[1]).pins[1], cg.pins[2]);
  EXPECT_EQ(driver(cg.pins[2]).type, SNF_WAND);
  EXPECT_EQ(run({{"i1", V1}, {"i2", V0}}, "r2"), V0);
  EXPECT_EQ(run({{"c1", V1}, {"c2", V0}}, "cc"), V0);
  EXPECT_EQ(run({{"c1", V1}, {"c2", V1}}, "cc"), V1);
}

TEST_F(Link, TheSubdesignNetlistIsOnlyReadEvenWhenAnotherToolSharesIt) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y = 0;
  use("u1", i1, i2);
  use("u2", i2, i1, &y);
  top_->pin(DBRT_OUTPUT, "o", y);
  const std::vector<std::uint8_t> file = qls_test::read_bytes(dir_.file("sub.snf"));
  sna_handle reader = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(dir_.file("sub.snf").c_str(), 0, 0, &reader, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(reader), SNA_OK);
  auto names = [&] {
    std::vector<std::uint32_t> nodes;
    const snf_header* h = sna_get_header(reader);
    for (std::uint32_t n = 1; n < h->name_count; ++n) nodes.push_back(sna_map_name(n, reader)->node);
    return nodes;
  };
  const std::vector<std::uint32_t> before = names();
  ASSERT_TRUE(link());
  EXPECT_EQ(names(), before);
  sna_end_read(reader);
  sna_unload_snf(reader);
  EXPECT_EQ(qls_test::read_bytes(dir_.file("sub.snf")), file);
}

TEST_F(Link, APortWithoutAPinWarnsAndStaysUnconnected) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y = 0;
  use("u", i1, i2, &y);
  top_->port(DBRT_IPORT, "missing", i1);
  top_->pin(DBRT_OUTPUT, "o", y);
  ASSERT_TRUE(link());
  EXPECT_EQ(count_sent(LNK_W_PORT_NOT_FOUND), 1);
  EXPECT_EQ(snf.devices_of(SNF_DELAY).size(), 2u);  // the two ports that found their pins
  for (std::uint32_t d : snf.devices_of(SNF_DELAY)) EXPECT_NE(snf.devices()[d].pins[0], 0u);
}

// Each pin of a subdesign that no port uses warns once for each instance: a
// bidirectional pin once, though its input half carries the same name.
TEST_F(Link, AnUnusedBidirectionalPinWarnsOnceForItsTwoHalves) {
  {
    qls_link::Subdesign s(dir_.file("bid.snf"));
    const std::uint32_t a = s.input("a"), b = s.input("b");
    const std::uint32_t io = s.device(SNF_TRI, {a, b}, SNF_NODE_OUTPUT, SNF_ATTR_BIDIR);
    const std::uint32_t half = s.node(SNF_NODE_INPUT, SNF_ATTR_BIDIR);
    s.name(io, "", "io");
    sna_map_node(half, s.handle())->first_name = sna_map_node(io, s.handle())->first_name;
    s.output("spare", s.device(SNF_NOT, {a}));
    s.output("y", s.device(SNF_XOR, {a, b}));
    ASSERT_TRUE(s.write(SNF_FUNCTIONAL_NETLIST));
  }
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y = i1;
  for (const char* name : {"u1", "u2"}) {
    top_->instance("bid", name);
    top_->port(DBRT_IPORT, "a", y);
    top_->port(DBRT_IPORT, "b", i2);
    y = top_->port(DBRT_OPORT, "y");
  }
  top_->pin(DBRT_OUTPUT, "o", y);
  ASSERT_TRUE(link());
  EXPECT_EQ(count_sent(LNK_W_PIN_NOT_USED), 4);  // io and spare of each instance
  EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), 0);
  for (const char* name : {"u1", "u2"}) {
    const std::string prefix = std::string("|bid:") + name + "|";
    EXPECT_NE(snf.node(prefix + "io"), 0u) << prefix;
    EXPECT_NE(snf.node(prefix + "spare"), 0u) << prefix;
  }
}

TEST_F(Link, HierarchiesPastABlockAndNamesOfEveryCaseKeepTheNameTreeInOrder) {
  {
    qls_link::Subdesign s(dir_.file("sub.snf"));
    const std::uint32_t a = s.input("a"), b = s.input("b");
    std::uint32_t last = a;
    // 400 hierarchy strings of about 60 bytes: more than one 16,384-byte block.
    for (int k = 0; k < 400; ++k) {
      last = s.device(k % 2 ? SNF_AND : SNF_OR, {last, b});
      const std::string level = "|Level_" + std::to_string(k) + "_of_the_Deep_Hierarchy_with_Digits_123:" + std::to_string(k) + "|";
      const char* names[] = {"data_10", "Data_9", "DATA_7", "x_1"};
      s.name(last, level, names[k % 4]);
    }
    s.output("y", last);
    s.output("z", s.device(SNF_NOT, {a}));
    ASSERT_TRUE(s.write(SNF_FUNCTIONAL_NETLIST));
  }
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y = 0;
  use("B_2", i1, i2);
  use("a_10", i2, i1, &y);
  use("A_9", i1, i1);
  top_->pin(DBRT_OUTPUT, "o", y);
  ASSERT_TRUE(link());
  EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), 0);
  EXPECT_NE(snf.node("|sub:a_10|Level_399_of_the_Deep_Hierarchy_with_Digits_123:399|x_1"), 0u);
  EXPECT_NE(snf.node("|sub:A_9|Level_0_of_the_Deep_Hierarchy_with_Digits_123:0|data_10"), 0u);
}

TEST_F(Link, TooManyInstancesAreRefusedAndOneFewerAreLinked) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1");
  for (int k = 0; k < 999; ++k) use("u" + std::to_string(k), i1, i1);
  qls_test::write_file(dir_.file("top.snf"), "old netlist");
  ASSERT_TRUE(link());
  EXPECT_EQ(count_sent(LNK_E_TOO_MANY_SUBNETS), 0);
  EXPECT_NE(snf.node("|sub:u998|inner:7|g"), 0u);
  use("u999", i1, i1);
  qls_test::write_file(dir_.file("top.snf"), "old netlist");
  lnk_entry();
  EXPECT_EQ(count_sent(LNK_E_TOO_MANY_SUBNETS), 1);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.snf")), "old netlist");
}

TEST_F(Link, TopLevelGroupsOfMoreThan256MembersAreLeftOutWithAWarning) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1");
  std::int32_t y = 0;
  use("u", i1, i1, &y);
  top_->pin(DBRT_OUTPUT, "o", y);
  std::vector<std::int32_t> wide;
  for (int k = 0; k < 257; ++k) wide.push_back(top_->pin(DBRT_INPUT, "w" + std::to_string(k)));
  top_->list(DBRT_GROUP, wide, "wide");
  ASSERT_TRUE(link());
  EXPECT_EQ(count_sent(LNK_W_GROUP_LEFT_OUT), 1);
}

TEST_F(Link, InternalErrorsBecomeDebugTextWhenTheSettingAsks) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1");
  std::int32_t y = 0;
  use("u", i1, i1, &y);
  top_->port(DBRT_PORT, "a", i1);  // a plain PORT cannot stand among an instance's ports
  top_->pin(DBRT_OUTPUT, "o", y);
  ge_put_cfg("lnk_internal_to_debug", "On");
  ASSERT_TRUE(link());
  ge_put_cfg("lnk_internal_to_debug", nullptr);
  EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), 0);
  EXPECT_EQ(count_sent(LNK_D_INTERNAL), 1);
  EXPECT_EQ(count_sent(LNK_A_INTERNAL_TEXT), 1);
  sent().clear();
  lnk_entry();
  EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), 1);
  EXPECT_EQ(count_sent(LNK_D_INTERNAL), 0);
}

// Jumps back to the catch point on internal and fatal errors, as compiler
// control does during a compile.
msg_id jump_on_fatal(msg_id id) {
  const char kind = static_cast<char>(id >> 24);
  if ((kind == 'I' || kind == 'F') && eh_catch_point_active()) eh_jump_to_catch_point();
  return id;
}

TEST_F(Link, AJumpOutOfTheLinkLeavesNoHandleLockOrBlockAfterTheCleanUp) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1");
  std::int32_t y = 0;
  use("u", i1, i1, &y);
  top_->pin(DBRT_OUTPUT, "o", y);
  qls_test::write_file(dir_.file("top.snf"), "old netlist");
  // Another tool reads the old netlist: the link ends with F/79/2 after
  // the subdesign netlist was loaded and checked.
  qls_cnf::CompileShell shell;
  const eh_error_counter old = eh_set_error_counter(jump_on_fatal);
  sna_handle reader = SNA_NO_HANDLE;
  ASSERT_EQ(sna_create_snf(dir_.file("top.snf").c_str(), 0, 0, &reader, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(reader), SNA_OK);
  EXPECT_FALSE(eh_run_under_catch_point([] { lnk_entry(); }));
  lnk_cleanup();
  eh_set_error_counter(old);
  EXPECT_EQ(count_sent(LNK_F_SNF_LOCKED), 1);
  sna_end_read(reader);
  sna_unload_snf(reader);
  EXPECT_EQ(lnk_linked_handle, SNA_NO_HANDLE);
  EXPECT_EQ(lnk_total_memory, 0);
  EXPECT_EQ(lnk_alloc_count, 0);
  // Nothing holds the subdesign netlist any more: it can be edited.
  sna_handle editor = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(dir_.file("sub.snf").c_str(), 0, 0, &editor, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(editor), SNA_OK);
  EXPECT_EQ(sna_begin_edit(editor), SNA_OK);
  sna_end_edit(editor);
  sna_end_read(editor);
  sna_unload_snf(editor);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.snf")), "old netlist");
  // The next run starts clean and links.
  ASSERT_TRUE(link());
}

// The compile's clock for the Stop test: every call is a new moment (so
// each heartbeat and meter call looks for a stop), and the call numbered
// stop_at presses Stop.
int clock_calls = 0;
int stop_at = 0;
std::uint32_t stepping_clock() {
  if (++clock_calls == stop_at) cmp_stop_compile = 1;
  return static_cast<std::uint32_t>(clock_calls) * 1000u;
}

TEST_F(Link, AStopAtAnyHeartbeatLeavesTheSubdesignNetlistsAsTheyWere) {
  write_sub();
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y1 = 0, y2 = 0;
  use("u1", i1, i2, &y1);
  use("u2", y1, i1, &y2);
  use("u3", y2, -i2);
  top_->pin(DBRT_OUTPUT, "o", y2);
  const std::vector<std::uint8_t> file = qls_test::read_bytes(dir_.file("sub.snf"));
  // Another tool shares the subdesign netlist in memory all along.
  sna_handle reader = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(dir_.file("sub.snf").c_str(), 0, 0, &reader, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(reader), SNA_OK);
  auto records = [&] {
    std::vector<std::uint32_t> words;
    const snf_header* h = sna_get_header(reader);
    for (std::uint32_t n = 1; n < h->name_count; ++n) {
      const snf_name* name = sna_map_name(n, reader);
      words.insert(words.end(), {name->hier, name->sym, name->node, name->next});
    }
    return words;
  };
  const std::vector<std::uint32_t> before = records();
  qls_cnf::CompileShell shell;
  const eh_error_counter old = eh_set_error_counter(jump_on_fatal);
  cmp_set_time_sources(stepping_clock, nullptr);
  cmp_ok_to_throw = 1;
  // The heartbeats of a whole link, then a Stop at each of them in turn.
  clock_calls = 0;
  stop_at = 0;
  lnk_entry();
  const int calls = clock_calls;
  ASSERT_GT(calls, 20);
  for (stop_at = 1; stop_at <= calls; ++stop_at) {
    clock_calls = 0;
    cmp_stop_compile = 0;
    qls_test::write_file(dir_.file("top.snf"), "old netlist");
    const bool completed = eh_run_under_catch_point([] { lnk_entry(); });
    if (!completed) lnk_cleanup();
    cmp_stop_compile = 0;
    ASSERT_EQ(records(), before) << "stop at heartbeat " << stop_at;
    ASSERT_EQ(qls_test::read_bytes(dir_.file("sub.snf")), file) << "stop at heartbeat " << stop_at;
    ASSERT_EQ(lnk_linked_handle, SNA_NO_HANDLE);
    // A stop before the linked netlist is written keeps the old file; one
    // after it (at the notice of the written file) keeps the new one.
    std::string error;
    qls_snf::Netlist written;
    if (!completed) {
      ASSERT_TRUE(qls_test::read_file(dir_.file("top.snf")) == "old netlist" ||
                  written.load(dir_.file("top.snf"), &error))
          << stop_at;
    }
  }
  cmp_ok_to_throw = 0;
  cmp_set_time_sources(nullptr, nullptr);
  eh_set_error_counter(old);
  sna_end_read(reader);
  sna_unload_snf(reader);
}

// A new netlist at `path`, under the edit lock, holding four names whose
// tree order is |a|p, |a|Q, |b|p, |b|P_1.
void open_four_names(const std::string& path, sna_handle* out) {
  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(sna_create_snf(path.c_str(), 0, 0, &h, nullptr), SNA_OK);
  *out = h;
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  ASSERT_EQ(sna_begin_edit(h), SNA_OK);
  std::uint16_t index = 0;
  std::uint32_t a = 0, b = 0, p = 0, q = 0, big_p = 0;
  ASSERT_EQ(sna_add_hierarchy("|a|", &index, &a, h), SNA_OK);
  ASSERT_EQ(sna_add_hierarchy("|b|", &index, &b, h), SNA_OK);
  ASSERT_EQ(sna_add_symbol("p", &p, h), SNA_OK);
  ASSERT_EQ(sna_add_symbol("Q", &q, h), SNA_OK);
  ASSERT_EQ(sna_add_symbol("P_1", &big_p, h), SNA_OK);
  std::uint32_t nodes[4] = {};
  for (std::uint32_t& n : nodes) ASSERT_EQ(sna_add_node(&n, SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, h), SNA_OK);
  ASSERT_EQ(sna_add_name(nodes[0], a, p, h), SNA_OK);
  ASSERT_EQ(sna_add_name(nodes[1], a, q, h), SNA_OK);
  ASSERT_EQ(sna_add_name(nodes[2], b, p, h), SNA_OK);
  ASSERT_EQ(sna_add_name(nodes[3], b, big_p, h), SNA_OK);
}

}  // namespace

// The check before writing finds a linked name tree out of order, whether
// the two names share a hierarchy string (their symbols decide) or not, and
// passes one whose names differ only in case in order.
TEST_F(Link, TheNameTreeCheckFindsNamesOutOfOrder) {
  struct Case {
    const char* what;
    int swap;  // 0 none, 1 the symbols of |a|p and |a|Q, 2 the hierarchies of |a|Q and |b|p
    bool valid;
  } cases[] = {
      {"in order", 0, true},
      {"symbols swapped on one hierarchy string", 1, false},
      {"hierarchies swapped", 2, false},
  };
  for (const Case& c : cases) {
    sna_handle h = SNA_NO_HANDLE;
    ASSERT_NO_FATAL_FAILURE(open_four_names(dir_.file(std::string("check") + std::to_string(c.swap) + ".snf"), &h));
    // The records in tree order: |a|p, |a|Q, |b|p, |b|P_1.
    std::vector<snf_name*> in_order;
    for (std::uint32_t name = lnk_first_name(h); name != 0; name = lnk_get_next_inorder_name(name, h))
      in_order.push_back(sna_map_name(name, h));
    ASSERT_EQ(in_order.size(), 4u) << c.what;
    if (c.swap == 1) std::swap(in_order[0]->sym, in_order[1]->sym);
    if (c.swap == 2) std::swap(in_order[1]->hier, in_order[2]->hier);
    const sna_handle kept = lnk_linked_handle;
    lnk_linked_handle = h;
    sent().clear();
    EXPECT_EQ(lnk_name_tree_is_valid() != 0, c.valid) << c.what;
    EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), c.valid ? 0 : 1) << c.what;
    lnk_linked_handle = kept;
    sna_end_edit(h);
    sna_end_read(h);
    sna_unload_snf(h);
  }
}

// Names whose order was checked as they were placed are not compared again,
// but only a name at its predecessor's place plus one is trusted: where two
// runs meet, where a run's places do not rise by one, and for names of no
// run the texts are compared.
TEST_F(Link, TheNameTreeCheckComparesWhereCheckedRunsMeet) {
  struct Case {
    const char* what;
    std::uint32_t places[4];  // of |a|p, |a|Q, |b|p, |b|P_1 in tree order
    int swap;                 // 0 none, 1 the hierarchies of |a|Q and |b|p
    bool valid;
  } cases[] = {
      {"one run in order", {1, 2, 3, 4}, 0, true},
      {"two runs, swapped where they meet", {1, 2, 4, 5}, 1, false},
      {"a run whose places fall", {4, 3, 2, 1}, 1, false},
      {"names of no run", {0, 0, 0, 0}, 1, false},
      {"a name of no run between two", {1, 2, 0, 3}, 1, false},
  };
  for (const Case& c : cases) {
    sna_handle h = SNA_NO_HANDLE;
    ASSERT_NO_FATAL_FAILURE(open_four_names(dir_.file("runs.snf"), &h));
    lnk_checked_order checked{h, std::vector<std::uint32_t>(sna_get_header(h)->name_count, 0), 1};
    std::vector<snf_name*> in_order;
    for (std::uint32_t name = lnk_first_name(h); name != 0; name = lnk_get_next_inorder_name(name, h)) {
      checked.place[name] = c.places[in_order.size()];
      in_order.push_back(sna_map_name(name, h));
    }
    ASSERT_EQ(in_order.size(), 4u) << c.what;
    if (c.swap == 1) std::swap(in_order[1]->hier, in_order[2]->hier);
    const sna_handle kept = lnk_linked_handle;
    lnk_linked_handle = h;
    lnk_checked_names = checked;
    sent().clear();
    EXPECT_EQ(lnk_name_tree_is_valid() != 0, c.valid) << c.what;
    EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), c.valid ? 0 : 1) << c.what;
    lnk_checked_names = {};
    lnk_linked_handle = kept;
    sna_end_edit(h);
    sna_end_read(h);
    sna_unload_snf(h);
  }
}

// Instances of one subdesign in a row share its sorted names; a different
// subdesign after them, loaded afresh (possibly under the same handle),
// sorts its own.  Each instance's names must all be found under its prefix.
TEST_F(Link, InstancesOfTwoSubdesignsInARowEachPlaceTheirOwnNames) {
  write_sub();
  {
    qls_link::Subdesign s(dir_.file("alt.snf"));
    const std::uint32_t a = s.input("a"), b = s.input("b");
    std::uint32_t last = a;
    for (int k = 0; k < 40; ++k) {
      last = s.device(k % 2 ? SNF_XOR : SNF_AND, {last, b});
      s.name(last, "|Deep" + std::to_string(k % 7) + ":" + std::to_string(40 - k) + "|", "Q" + std::to_string(99 - k));
    }
    s.output("y", last);
    s.output("z", s.device(SNF_NOT, {b}));
    ASSERT_TRUE(s.write(SNF_FUNCTIONAL_NETLIST));
  }
  const std::int32_t i1 = top_->pin(DBRT_INPUT, "i1"), i2 = top_->pin(DBRT_INPUT, "i2");
  std::int32_t y = i1;
  for (const char* name : {"Zed", "u1", "U2"}) use(name, y, i2, &y);
  for (const char* name : {"v1", "V2", "w"}) {
    top_->instance("alt", name);
    top_->port(DBRT_IPORT, "a", y);
    top_->port(DBRT_IPORT, "b", i2);
    y = top_->port(DBRT_OPORT, "y");
    top_->port(DBRT_OPORT, "z");
  }
  top_->pin(DBRT_OUTPUT, "o", y);
  ASSERT_TRUE(link());
  EXPECT_EQ(count_sent(LNK_I_IMPOSSIBLE), 0);
  for (const char* name : {"Zed", "u1", "U2"}) {
    const std::string prefix = std::string("|sub:") + name + "|";
    EXPECT_NE(snf.node(prefix + "inner:7|g"), 0u) << prefix;
    EXPECT_NE(snf.node(prefix + "inner:7|Not_2"), 0u) << prefix;
  }
  for (const char* name : {"v1", "V2", "w"})
    for (int k = 0; k < 40; ++k) {
      const std::string full = std::string("|alt:") + name + "|Deep" + std::to_string(k % 7) + ":" +
                               std::to_string(40 - k) + "|Q" + std::to_string(99 - k);
      EXPECT_NE(snf.node(full), 0u) << full;
    }
}
