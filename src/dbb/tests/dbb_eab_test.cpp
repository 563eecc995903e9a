// Logic implemented in embedded arrays: an instance marked IMPLEMENT_IN_EAB
// is replaced by an instance of IMPL_EAB whose memory holds the logic's
// truth table, written as a memory initialisation file.  The memory read
// through its ports must give what the logic gave (checked with the logic
// oracle on the same design compiled as logic, and with the shared
// netlist model simulating the subdesign's own netlist), registers included.

#include "dbb_test_support.h"
#include "genlib/ge_mif.h"
#include "ls_oracle.h"
#include "qls_cnf_eval.h"

namespace {

using dbb_test::BuilderTest;
using dbb_test::Netlist;

// The section is left open, without its END; line, so that assignments() can append more global
// options before closing it.
constexpr const char* kWeave = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = WEAVE;\n";

// The project's assignments: the Weave family, more global options, and
// logic options of instances.
std::string assignments(const std::string& global, const std::vector<std::string>& eab_instances,
                        const std::string& value = "ON") {
  // The text in global lands inside the section still open from kWeave, so each option must bring
  // its own tab, semicolon and line end, as AutomaticModeKeepsToItsLimits does.
  std::string acf = std::string(kWeave) + global + "END;\n";
  // An empty list writes no LOGIC_OPTIONS section at all, which is how a test compiles the same
  // design as plain logic.
  if (!eab_instances.empty()) {
    acf += "LOGIC_OPTIONS\nBEGIN\n";
    for (const std::string& i : eab_instances) acf += "\t\"" + i + "\" : IMPLEMENT_IN_EAB = " + value + ";\n";
    acf += "END;\n";
  }
  return acf;
}

std::string literal_name(const std::string& prefix, int k) { return prefix + std::to_string(k); }

// Fixture for builds that turn logic into memories. A test registers the memory it expects with
// memory_design(), writes the project with eab_project(), builds, and then reads the database back
// through outputs_table(). The memory has to be registered before the build, because library_
// serves the builder's extraction requests while the build runs.
class EabTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The hook reaches library_ through the fixture instead of copying it, so memories that a test
    // adds after SetUp() are found too.
    fake_.on_extract = [this](const dbb_extract_request& r) { library_.extract(r); };
  }
  // The data width comes before the number of address bits: the 3-to-8 decoder registers 8, 3. The
  // two flags choose registers at the memory's outputs and at its inputs, and file is the
  // initialisation file the request is expected to name.
  void memory_design(int width, int address_bits, const std::string& file, bool clock_out = false,
                     bool clock_in = false) {
    library_.add(width, address_bits, file, clock_out, clock_in);
  }
  // Writes the project with the library design's source file beside it.
  void eab_project(const std::vector<Netlist>& designs, const std::string& acf) {
    // Only a stub with an empty body is written here. The memory's netlist comes from library_
    // through the extraction hook, in the size the test registered.
    qls_test::write_file(dir_.file("impl_eab.tdf"), "SUBDESIGN impl_eab ( ) BEGIN END;\n");
    dbb_test::touch(dir_.file("impl_eab.tdf"), -100);
    project(designs, acf);
  }
  // Takes a reference as well as a record id: dbb_abs() drops the minus sign that marks an
  // inverted reference.
  std::string type_of(std::int32_t id) { return db_record_info_array[db_ptr(dbb_abs(id))->type].name; }
  std::int32_t top_pin(const std::string& name) {
    // Pins of subdesigns are records of the same types, so a name only counts when the pin belongs
    // to the top design.
    for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT})
      for (std::int32_t id : records(type))
        if (db_get_net_desc(id) == dbb_top_level_net_desc && dbb_string(id, db_rec<db_node>(id)->symbol) == name)
          return id;
    // Ids found are record ids; 0 means the top design has no pin of that name. Callers use the
    // result directly, so they must pass names the top design declares.
    return 0;
  }
  // The values of the top design's outputs for every assignment of its
  // inputs, by evaluating the completed database: logic through the
  // oracle, memory slices by their address inputs and contents.  A
  // register behind an input pin holds the pin's value.
  std::vector<std::vector<bool>> outputs_table(const std::vector<std::string>& inputs,
                                               const std::vector<std::string>& outputs) {
    // The order of inputs fixes the meaning of a row number: bit k is the value of inputs[k]. With
    // x0, x1, x2, row 5 is x0 = 1, x1 = 0, x2 = 1.
    std::vector<std::int32_t> input_ids;
    for (const std::string& name : inputs) input_ids.push_back(top_pin(name));
    std::vector<std::pair<std::size_t, std::size_t>> held;  // register, its pin
    for (std::int32_t reg : records(DBRT_DFFE)) {
      // The search stops at the end of the pins although input_ids grows inside this loop. A
      // register fed by another register therefore doesn't match one appended earlier, and a
      // register fed by logic is skipped as well.
      const auto at = std::find(input_ids.begin(), input_ids.begin() + static_cast<std::ptrdiff_t>(inputs.size()),
                                *db_source(db_ptr(reg), 0));
      if (at == input_ids.begin() + static_cast<std::ptrdiff_t>(inputs.size())) continue;
      // Both positions are taken before input_ids grows, since push_back may invalidate the
      // iterator. With three pins, the first register found gets position 3.
      held.push_back({input_ids.size(), static_cast<std::size_t>(at - input_ids.begin())});
      input_ids.push_back(reg);
    }
    ls_oracle::Evaluator ev(input_ids);
    std::vector<std::vector<bool>> table;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << inputs.size()); ++bits) {
      ev.set_bits(bits);
      // A row number has no bits beyond those of the pins, so the positions of the registers are
      // filled separately, each from the pin it follows. This comes after set_bits() so that it
      // has the last word.
      for (const auto& [reg, pin] : held) ev.set_input(reg, (bits >> pin) & 1);
      std::vector<bool> row;
      for (const std::string& name : outputs) row.push_back(value_of(ev, *db_source(db_ptr(top_pin(name)), 0)));
      table.push_back(row);
    }
    // The message is evaluated only when the check fails, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
    return table;
  }
  // A reference's value: through a memory slice (a register in front of it
  // stands for its D input), else by the oracle.
  bool value_of(ls_oracle::Evaluator& ev, std::int32_t reference) {
    // The inversion is set aside here and applied once at the end, so every kind of driver below
    // works with the plain value of its record.
    const std::int32_t id = dbb_abs(reference);
    bool v;
    if (type_of(id) == "DFFE" || type_of(id) == "DFF") {
      // The clock plays no part: the result is the settled value, as if enough edges had passed.
      // Registers met inside ev.value() don't come through here, which is why outputs_table()
      // makes those behind input pins inputs of the evaluator.
      v = value_of(ev, *db_source(db_ptr(id), 0));
    } else if (type_of(id) == "RAM_SEGMENT") {
      const auto* slice = db_rec<db_ram_slice>(id);
      const auto* ram = db_rec<db_ram>(slice->parent);
      // The address inputs begin at source[6], lowest bit first. Each is evaluated recursively, so
      // a register, an inversion or logic in front of the memory is followed as well.
      int address = 0;
      for (int k = 0; k < slice->address_width; ++k)
        if (value_of(ev, slice->source[6 + k])) address |= 1 << k;
      const auto* content = db_rec<db_symbols>(ram->initial_content);
      const unsigned bytes = ge_ram_get_bytes_per_word(ram->data_width);
      // The word is address + first_address, counted in whole words of bytes bytes, and bits are
      // numbered from the lowest of the first byte. For bit_number 10 that is bit 2 of the word's
      // second byte.
      v = (db_tail<unsigned char>(content)[(address + slice->first_address) * bytes + slice->bit_number / 8] >>
           (slice->bit_number % 8)) & 1;
    } else {
      v = ev.value(id);
    }
    return reference < 0 ? !v : v;
  }

  // Must stay declared ahead of the two references below: members are initialised in declaration
  // order, and these bind to parts of library_. Clearing memories_ or memories_asked_ thus clears
  // the library's own containers.
  dbb_test::MemoryLibrary library_;
  std::map<std::string, std::vector<std::uint8_t>>& memories_ = library_.netlists;
  std::vector<std::string>& memories_asked_ = library_.asked;
};

// A decoder of n address inputs: output j is 1 when the address is j.
Netlist decoder(const std::string& name, int n) {
  // Works for n of 2 or 3 only, since the gate type is picked between AND2 and AND3.
  Netlist d(name);
  std::vector<std::int32_t> a;
  for (int k = 0; k < n; ++k) a.push_back(d.input(literal_name("a", k)));
  std::vector<std::int32_t> q;
  // The outputs are made without a driver and joined to their gates in the next loop, which keeps
  // all pins ahead of the gates.
  for (int j = 0; j < (1 << n); ++j) q.push_back(d.output(literal_name("q", j), 0));
  for (int j = 0; j < (1 << n); ++j) {
    std::vector<std::int32_t> literals;
    // A negative id is an inverted input. For n = 3 and j = 5 the literals are a0, -a1, a2, so the
    // gate gives 1 at address 5 alone.
    for (int k = 0; k < n; ++k) literals.push_back((j >> k) & 1 ? a[static_cast<std::size_t>(k)] : -a[static_cast<std::size_t>(k)]);
    const std::int32_t type = n == 2 ? DBRT_AND2 : DBRT_AND3;
    d.connect(q[static_cast<std::size_t>(j)], 0, d.gate(type, literal_name("g", j), literals));
  }
  return d;
}

// top: inputs x0.., the decoder instance dec, its outputs on pins y0...
Netlist decoder_top(const std::string& design, int n) {
  Netlist top("top");
  std::vector<dbb_test::Port> ports;
  for (int k = 0; k < n; ++k) ports.push_back({DBRT_IPORT, literal_name("a", k), top.input(literal_name("x", k))});
  for (int j = 0; j < (1 << n); ++j) ports.push_back({DBRT_OPORT, literal_name("q", j)});
  // Port ids follow the instance's id in the order of the list. With n = 3 the inputs are u + 1 to
  // u + 3 and q0 is u + 4, which is what u + 1 + n + j gives for j = 0.
  const std::int32_t u = top.instance(design, 1, "dec", ports);
  for (int j = 0; j < (1 << n); ++j) top.output(literal_name("y", j), u + 1 + n + j);
  return top;
}

std::vector<std::string> names(const std::string& prefix, int count) {
  std::vector<std::string> v;
  for (int k = 0; k < count; ++k) v.push_back(literal_name(prefix, k));
  return v;
}

TEST_F(EabTest, ADecoderBecomesAMemoryWithItsTruthTable) {
  // Eight outputs make the word width and three inputs the address, so the memory has 8 words of 8
  // bits, the 64 memory bits the info message states.
  memory_design(8, 3, "top(1).mif");
  // The option value is given in lower case here, while the other tests use ON, so both spellings
  // have to be accepted.
  eab_project({decoder_top("decoder", 3), decoder("decoder", 3)}, assignments("", {"|decoder:dec"}, "on"));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_EQ(memories_asked_, std::vector<std::string>{"8,3,top(1).mif,"});
  const std::string mif = qls_test::read_file(dir_.file("top(1).mif"));
  // The comparison starts at WIDTH and leaves out whatever precedes it in the file. Word a has
  // only bit a set, because output j becomes data bit j: address 5 holds 20 hex, which is bit 5.
  // Without a WIDTH line, substr() throws and the test fails.
  EXPECT_EQ(mif.substr(mif.find("WIDTH = ")),
            "WIDTH = 8;\nDEPTH = 8;\n\nADDRESS_RADIX = HEX;\nDATA_RADIX = HEX;\n\nCONTENT BEGIN\n"
            "\t0\t:\t01;\n\t1\t:\t02;\n\t2\t:\t04;\n\t3\t:\t08;\n"
            "\t4\t:\t10;\n\t5\t:\t20;\n\t6\t:\t40;\n\t7\t:\t80;\nEND;\n");
  EXPECT_TRUE(said("Info: '|decoder:dec' is implemented in an embedded array: 3 address bits, 8 data bits, 64 memory bits"))
      << out_;
  for (int j = 0; j < 8; ++j) EXPECT_EQ(type_of(*db_source(db_ptr(top_pin(literal_name("y", j))), 0)), "RAM_SEGMENT");
  EXPECT_TRUE(records(DBRT_AND3).empty());
  const auto table = outputs_table(names("x", 3), names("y", 8));
  // Row a is the input assignment with x0 as lowest bit, so it is also the decoder's address and
  // exactly the output of that number must be 1.
  for (std::size_t a = 0; a < table.size(); ++a)
    for (std::size_t j = 0; j < 8; ++j) EXPECT_EQ(table[a][j], a == j) << a << " " << j;
}

// The same design compiled as logic and as a memory gives the same outputs,
// with registers at the outputs or behind the inputs made in another order
// than the pins they serve.
TEST_F(EabTest, RegistersAreAbsorbedInThePinsOrder) {
  struct Case {
    std::string what;
    bool out_registers, in_registers;
  } cases[] = {{"output registers", true, false}, {"input registers", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Called once per compile, so both builds get a newly made netlist with identical contents,
    // and the assignment is the only thing that differs between the two projects.
    auto design = [&] {
      Netlist d("regs");
      const std::int32_t a0 = d.input("a0"), a1 = d.input("a1"), a2 = d.input("a2"), clk = d.input("clk");
      std::vector<std::int32_t> q = {d.output("q0", 0), d.output("q1", 0), d.output("q2", 0)};
      std::vector<std::int32_t> a = {a0, a1, a2};
      if (c.in_registers) {
        // Registers made from the last input to the first.
        std::vector<std::int32_t> r(3);
        for (int k = 2; k >= 0; --k) r[static_cast<std::size_t>(k)] = d.gate(DBRT_DFFE, literal_name("r", k), {a[static_cast<std::size_t>(k)], 0, clk});
        a = r;
      }
      const std::vector<std::int32_t> logic = {d.gate(DBRT_AND2, "g0", {a[0], -a[1]}), d.gate(DBRT_XOR, "g1", {a[1], a[2]}),
                                               d.gate(DBRT_OR3, "g2", {a[0], a[1], -a[2]})};
      // The output registers are made from the last to the first while the pins stand as q0, q1,
      // q2. An implementation that paired registers with pins by record order would swap q0 and q2
      // and fail the comparison.
      for (int j = 2; j >= 0; --j) {
        const std::int32_t driver = c.out_registers ? d.gate(DBRT_DFFE, literal_name("o", j), {logic[static_cast<std::size_t>(j)], 0, clk})
                                                    : logic[static_cast<std::size_t>(j)];
        d.connect(q[static_cast<std::size_t>(j)], 0, driver);
      }
      return d;
    };
    Netlist top("top");
    const std::int32_t x0 = top.input("x0"), x1 = top.input("x1"), x2 = top.input("x2"), clock = top.input("clock");
    const std::int32_t u = top.instance("regs", 1, "u", {{DBRT_IPORT, "a0", x0}, {DBRT_IPORT, "a1", x1},
                                                          {DBRT_IPORT, "a2", x2}, {DBRT_IPORT, "clk", clock},
                                                          {DBRT_OPORT, "q0"}, {DBRT_OPORT, "q1"}, {DBRT_OPORT, "q2"}});
    // Four input ports occupy u + 1 to u + 4, so q0 is at u + 5.
    for (int j = 0; j < 3; ++j) top.output(literal_name("y", j), u + 5 + j);
    eab_project({top, design()}, assignments("", {}));
    ASSERT_EQ(build_and_complete(), 1) << out_;
    // The reference table is read from the database of the first build and has to be kept before
    // forget_project() drops that project.
    const auto logic = outputs_table({"x0", "x1", "x2"}, {"y0", "y1", "y2"});
    forget_project();

    memory_design(3, 3, "top(1).mif", c.out_registers, c.in_registers);
    eab_project({top, design()}, assignments("", {"|regs:u"}));
    ASSERT_EQ(build_and_complete(), 1) << out_;
    EXPECT_EQ(type_of(*db_source(db_ptr(top_pin("y0")), 0)), "RAM_SEGMENT");
    const auto* slice = db_rec<db_ram_slice>(*db_source(db_ptr(top_pin("y0")), 0));
    // The clock sits on a different input of the slice depending on which side is registered:
    // source[2] for output registers, source[1] for input registers. It must lead to the top
    // design's clock pin itself.
    EXPECT_EQ(slice->source[c.out_registers ? 2 : 1], top_pin("clock"));
    EXPECT_EQ(outputs_table({"x0", "x1", "x2"}, {"y0", "y1", "y2"}), logic);
    forget_project();
    // The next case uses the same size and file name with the other register option, so the memory
    // of this case must not stay in the library.
    memories_.clear();
  }
}

// The subdesign's netlist simulated by the shared netlist model: its
// outputs for every assignment of its inputs, each held over two clock
// edges so that registers behind the inputs and at the outputs pass it on.
std::vector<std::vector<bool>> simulated_table(const Netlist& design, const std::vector<std::string>& inputs,
                                               const std::vector<std::string>& outputs, const std::string& clock) {
  qls_test::TempDir scratch;
  qls_test::write_bytes(scratch.file("design.cnf"), design.bytes());
  // The database is open only while the netlist is read; the simulator afterwards works from model
  // alone.
  db_begin();
  qls_cnf::Design model;
  std::string error;
  const bool read = model.read_cnf(scratch.file("design.cnf"), &error);
  db_end();
  EXPECT_TRUE(read) << error;
  qls_cnf::Simulator sim(model);
  std::vector<std::vector<bool>> table;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << inputs.size()); ++bits) {
    for (std::size_t k = 0; k < inputs.size(); ++k) sim.set(inputs[k], (bits >> k) & 1 ? qls_cnf::V1 : qls_cnf::V0);
    // Setting the clock low and then high makes one rising edge. With registers at both ends the
    // first edge loads the inputs and the second loads the logic computed from them; after a
    // single edge the outputs would still show the previous assignment.
    for (int edge = 0; edge < 2; ++edge) {
      sim.set(clock, qls_cnf::V0);
      sim.step();
      sim.set(clock, qls_cnf::V1);
      sim.step();
    }
    std::vector<bool> row;
    for (const std::string& out : outputs) {
      const qls_cnf::Value v = sim.output(out);
      // A value other than 0 or 1 is reported here, as it would otherwise enter the table as a
      // plain 0.
      EXPECT_TRUE(v == qls_cnf::V0 || v == qls_cnf::V1) << out << " at " << bits;
      row.push_back(v == qls_cnf::V1);
    }
    table.push_back(row);
  }
  return table;
}

// The truth table the memory answers through its ports: for every
// assignment of the top inputs, the word at the address the slice's
// address inputs form, the bit the slice reads.
TEST_F(EabTest, TheMemoryReadsBackTheSimulatedLogicThroughItsPorts) {
  struct Case {
    std::string what;
    bool out_registers, in_registers;
  } cases[] = {{"logic only", false, false},
               {"output registers", true, false},
               {"input registers", false, true},
               {"registers at both ends", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pins declared out of order, the clock (when registers need one)
    // among them; registers made in yet another order than the pins they
    // serve.
    const bool clocked = c.out_registers || c.in_registers;
    Netlist d("mix");
    // Declarators are evaluated from left to right, so the pins really are made in the order a2,
    // clk, a0, a1. Without registers no clk pin exists and clk stays 0, which no gate then uses.
    const std::int32_t a2 = d.input("a2"), clk = clocked ? d.input("clk") : 0, a0 = d.input("a0"), a1 = d.input("a1");
    const std::int32_t q1 = d.output("q1", 0), q0 = d.output("q0", 0), q2 = d.output("q2", 0);
    std::vector<std::int32_t> a = {a0, a1, a2};
    if (c.in_registers) {
      std::vector<std::int32_t> r(3);
      for (int k : {1, 2, 0})
        r[static_cast<std::size_t>(k)] = d.gate(DBRT_DFFE, literal_name("r", k), {a[static_cast<std::size_t>(k)], 0, clk});
      a = r;
    }
    const std::vector<std::int32_t> logic = {d.gate(DBRT_AND2, "g0", {a[0], -a[1]}),
                                             d.gate(DBRT_XOR, "g1", {a[1], a[2]}),
                                             d.gate(DBRT_OR3, "g2", {a[0], -a[1], -a[2]})};
    const std::vector<std::int32_t> q = {q0, q1, q2};
    for (int j : {2, 0, 1}) {
      const auto at = static_cast<std::size_t>(j);
      d.connect(q[at], 0, c.out_registers ? d.gate(DBRT_DFFE, literal_name("o", j), {logic[at], 0, clk}) : logic[at]);
    }
    // The expected values come from the subdesign's netlist alone, without the builder, and are
    // ordered by pin name: bit k of a row number is a0, a1 or a2, and column j is q0, q1 or q2.
    const auto expected = simulated_table(d, {"a0", "a1", "a2"}, {"q0", "q1", "q2"}, "clk");

    Netlist top("top");
    const std::int32_t x1 = top.input("x1"), clock = top.input("clock"), x0 = top.input("x0"), x2 = top.input("x2");
    std::vector<dbb_test::Port> ports = {{DBRT_IPORT, "a1", x1}, {DBRT_IPORT, "a2", x2}, {DBRT_IPORT, "a0", x0},
                                         {DBRT_OPORT, "q2"},      {DBRT_OPORT, "q0"},      {DBRT_OPORT, "q1"}};
    // The clock port goes in front and moves all later ports up by one. This has to happen before
    // the instance is made, and q2_port allows for it: q2 is at u + 5 with the clock and at u + 4
    // without.
    if (clocked) ports.insert(ports.begin(), {DBRT_IPORT, "clk", clock});
    const std::int32_t u = top.instance("mix", 1, "u", ports);
    const std::int32_t q2_port = u + (clocked ? 5 : 4);
    // The output ports stand in the order q2, q0, q1, so y0 takes the second, y1 the third and y2
    // the first. Afterwards yj shows qj again and matches column j of expected.
    top.output("y0", q2_port + 1);
    top.output("y1", q2_port + 2);
    top.output("y2", q2_port);
    memory_design(3, 3, "top(1).mif", c.out_registers, c.in_registers);
    eab_project({top, d}, assignments("", {"|mix:u"}));
    ASSERT_EQ(build_and_complete(), 1) << out_;
    ASSERT_EQ(memories_asked_.size(), 1u) << out_;

    // Listed as x0, x1, x2, matching the bits of a row number in expected, although the pins were
    // declared in another order.
    const std::vector<std::int32_t> x = {top_pin("x0"), top_pin("x1"), top_pin("x2")};
    std::vector<std::vector<bool>> read(expected.size(), std::vector<bool>(3));
    for (int j = 0; j < 3; ++j) {
      const std::int32_t id = *db_source(db_ptr(top_pin(literal_name("y", j))), 0);
      ASSERT_EQ(type_of(id), "RAM_SEGMENT");
      const auto* slice = db_rec<db_ram_slice>(id);
      const auto* ram = db_rec<db_ram>(slice->parent);
      const auto* content = db_rec<db_symbols>(ram->initial_content);
      const unsigned bytes = ge_ram_get_bytes_per_word(ram->data_width);
      ASSERT_EQ(slice->address_width, 3);
      std::vector<std::size_t> pin_of_bit;  // the top input feeding each address bit
      for (int k = 0; k < slice->address_width; ++k) {
        // The test doesn't prescribe which pin feeds which address bit; it reads the wiring and
        // follows it. The pin must be connected directly, though: an inverted reference or a
        // register in between isn't found and fails the assertion below.
        const auto at = std::find(x.begin(), x.end(), slice->source[6 + k]);
        ASSERT_NE(at, x.end()) << "address bit " << k;
        pin_of_bit.push_back(static_cast<std::size_t>(at - x.begin()));
      }
      for (std::size_t bits = 0; bits < expected.size(); ++bits) {
        // With pin_of_bit = {1, 2, 0}, row 1 has only x0 set, which feeds address bit 2, so the
        // word at address 4 is read.
        int address = 0;
        for (std::size_t k = 0; k < pin_of_bit.size(); ++k)
          if ((bits >> pin_of_bit[k]) & 1) address |= 1 << k;
        const std::size_t byte = static_cast<std::size_t>(address + slice->first_address) * bytes + slice->bit_number / 8;
        // Checked before the contents are read, so an address beyond the stored words ends the
        // test instead of reading past the record.
        ASSERT_LT(byte, static_cast<std::size_t>(content->length));
        read[bits][static_cast<std::size_t>(j)] = (db_tail<unsigned char>(content)[byte] >> (slice->bit_number % 8)) & 1;
      }
    }
    EXPECT_EQ(read, expected);
    forget_project();
    memories_.clear();
    // Each case expects exactly one request, so those of the case before must not be counted.
    memories_asked_.clear();
  }
}

// An instance holding an instance converted before it is evaluated through
// the inner memory's contents; the inner generated file goes.
TEST_F(EabTest, AnEnclosingInstanceReadsTheInnerMemory) {
  Netlist outer("outer");
  const std::int32_t a0 = outer.input("a0"), a1 = outer.input("a1");
  const std::int32_t p = outer.output("p", 0), r = outer.output("r", 0);
  const std::int32_t inner = outer.instance("decoder", 1, "inner", {{DBRT_IPORT, "a0", a0}, {DBRT_IPORT, "a1", a1},
                                                                    {DBRT_OPORT, "q0"}, {DBRT_OPORT, "q1"},
                                                                    {DBRT_OPORT, "q2"}, {DBRT_OPORT, "q3"}});
  // The inner instance's inputs are inner + 1 and inner + 2, so q0 to q3 are inner + 3 to inner +
  // 6. Hence p is q0 or q3, and r is neither q1 nor q2.
  outer.connect(p, 0, outer.gate(DBRT_OR2, "o1", {inner + 3, inner + 6}));
  outer.connect(r, 0, outer.gate(DBRT_NOR2, "o2", {inner + 4, inner + 5}));
  Netlist top("top");
  const std::int32_t x0 = top.input("x0"), x1 = top.input("x1");
  const std::int32_t u = top.instance("outer", 1, "u", {{DBRT_IPORT, "a0", x0}, {DBRT_IPORT, "a1", x1},
                                                        {DBRT_OPORT, "p"}, {DBRT_OPORT, "r"}});
  top.output("y0", u + 3);
  top.output("y1", u + 4);
  // The number in the file name follows the order of conversion: the inner decoder, 4 bits wide,
  // comes first and the enclosing instance, 2 bits wide, second, although the assignments list the
  // enclosing one first.
  memory_design(4, 2, "top(1).mif");
  memory_design(2, 2, "top(2).mif");
  eab_project({top, outer, decoder("decoder", 2)}, assignments("", {"|outer:u", "|outer:u|decoder:inner"}));
  ASSERT_EQ(build_and_complete(), 1) << out_;
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top(1).mif")));
  EXPECT_TRUE(qls_test::file_exists(dir_.file("top(2).mif")));
  // Only the outer memory is left in the database; the inner one served to compute its contents.
  EXPECT_EQ(records(DBRT_RAM).size(), 1u);
  const auto table = outputs_table({"x0", "x1"}, {"y0", "y1"});
  // p: address 0 or 3; r: neither 1 nor 2.
  const std::vector<std::vector<bool>> expected = {{true, true}, {false, false}, {false, false}, {true, true}};
  EXPECT_EQ(table, expected);
}

// What keeps logic out of an embedded array, with the warning given.
TEST_F(EabTest, LogicThatCannotBeAMemoryStaysLogic) {
  // Each logic function adds its own gates to a design that already has the pins a, b and clk, and
  // must create an output named q, because the instance has a port for it.
  struct Case {
    std::string what;
    std::function<void(Netlist&, std::int32_t, std::int32_t, std::int32_t)> logic;  // design, a, b, clk; output q
    std::string warning;
  } cases[] = {
      {"a register inside",
       [](Netlist& d, std::int32_t a, std::int32_t b, std::int32_t clk) {
         // The inverter behind the register separates it from the output pin, and the AND in front
         // separates it from the inputs, so it can't be absorbed at either end.
         d.output("q", d.gate(DBRT_NOT, "n", {d.gate(DBRT_DFFE, "r", {d.gate(DBRT_AND2, "g", {a, b}), 0, clk})}));
       },
       "it holds a register between its inputs and outputs"},
      {"a loop",
       [](Netlist& d, std::int32_t a, std::int32_t, std::int32_t) {
         // A gate can't name itself while it is being made, so its second input starts open and is
         // then connected to its own output.
         const std::int32_t g = d.gate(DBRT_AND2, "g", {a, 0});
         d.connect(g, 1, g);
         d.output("q", g);
       },
       "it holds a loop"},
      {"one output registered and one not",
       [](Netlist& d, std::int32_t a, std::int32_t b, std::int32_t clk) {
         d.output("q", d.gate(DBRT_DFFE, "r", {a, 0, clk}));
         d.output("s", d.gate(DBRT_AND2, "g", {a, b}));
       },
       "not all outputs are registered"},
      {"registers clocked from different pins",
       [](Netlist& d, std::int32_t a, std::int32_t b, std::int32_t clk) {
         d.output("q", d.gate(DBRT_DFFE, "r", {a, 0, clk}));
         // Register s is clocked from pin b while r uses clk; one memory would need a single clock
         // for both outputs.
         d.output("s", d.gate(DBRT_DFFE, "s", {a, 0, b}));
       },
       "register inputs CLK are fed by different pins"},
      {"a latch",
       [](Netlist& d, std::int32_t a, std::int32_t b, std::int32_t) { d.output("q", d.gate(DBRT_LATCH, "l", {a, 0, b})); },
       "it holds a latch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Netlist d("sub");
    const std::int32_t a = d.input("a"), b = d.input("b"), clk = d.input("clk");
    c.logic(d, a, b, clk);
    Netlist top("top");
    const std::int32_t x = top.input("x"), y = top.input("y"), z = top.input("z");
    // Only q gets a port. The second output s, where a case has one, is left unconnected at the
    // instance but still counts when the logic is judged.
    const std::int32_t u = top.instance("sub", 1, "u", {{DBRT_IPORT, "a", x}, {DBRT_IPORT, "b", y},
                                                        {DBRT_IPORT, "clk", z}, {DBRT_OPORT, "q"}});
    top.output("o", u + 4);
    eab_project({top, d}, assignments("", {"|sub:u"}));
    run(DBBE_NETLIST_EXTRACTION);
    EXPECT_TRUE(said("Warning: Logic can't be implemented in an embedded array: " + c.warning)) << out_;
    // The refusal has to come before any memory is requested, and no initialisation file may be
    // left behind.
    EXPECT_TRUE(memories_asked_.empty());
    EXPECT_FALSE(qls_test::file_exists(dir_.file("top(1).mif")));
    forget_project();
  }
}

// Automatic mode tries every instance and refuses without warnings.
TEST_F(EabTest, AutomaticModeKeepsToItsLimits) {
  // The cases sit on both sides of the limits: 80 outputs are accepted with 8 inputs and 81 are
  // not, while 5, 6 and 14 inputs are refused even with a single output.
  struct Case {
    int inputs, outputs;
    bool converted;
  } cases[] = {{6, 1, false}, {5, 1, false}, {8, 80, true}, {8, 81, false}, {14, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inputs) + " inputs, " + std::to_string(c.outputs) + " outputs");
    Netlist d("wide");
    std::vector<std::int32_t> a;
    for (int k = 0; k < c.inputs; ++k) a.push_back(d.input(literal_name("a", k)));
    // Output j is the XOR of two neighbouring inputs, wrapping round at the end: with 8 inputs,
    // output 7 uses a7 and a0, and output 8 repeats output 0. This gives any number of outputs
    // from few inputs.
    for (int j = 0; j < c.outputs; ++j)
      d.output(literal_name("q", j), d.gate(DBRT_XOR, literal_name("g", j), {a[static_cast<std::size_t>(j % c.inputs)], a[static_cast<std::size_t>((j + 1) % c.inputs)]}));
    Netlist top("top");
    std::vector<dbb_test::Port> ports;
    for (int k = 0; k < c.inputs; ++k) ports.push_back({DBRT_IPORT, literal_name("a", k), top.input(literal_name("x", k))});
    for (int j = 0; j < c.outputs; ++j) ports.push_back({DBRT_OPORT, literal_name("q", j)});
    const std::int32_t u = top.instance("wide", 1, "u", ports);
    for (int j = 0; j < c.outputs; ++j) top.output(literal_name("y", j), u + 1 + c.inputs + j);
    // Registered for the refused cases too, so that a count of 0 requests below shows the
    // builder's decision and not a memory the library lacks.
    memory_design(c.outputs, c.inputs, "top(1).mif");
    eab_project({top, d}, assignments("\tAUTO_IMPLEMENT_IN_EAB = ON;\n", {}));
    ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
    EXPECT_EQ(memories_asked_.size(), c.converted ? 1u : 0u);
    EXPECT_FALSE(said("Warning: Logic can't")) << out_;
    // 256 words of 80 bits are more than the device's two blocks of 2048 bits.
    EXPECT_EQ(said("Warning: Logic implemented in embedded arrays automatically needs more memory"), c.converted);
    forget_project();
    memories_.clear();
    memories_asked_.clear();
  }
}

TEST_F(EabTest, FourteenAddressInputsAreTooMany) {
  Netlist d("wide");
  std::vector<std::int32_t> a;
  for (int k = 0; k < 14; ++k) a.push_back(d.input(literal_name("a", k)));
  // The two gates together use all fourteen inputs, twelve here and a12 and a13 in the next, so
  // none can be left out of the address.
  d.output("q", d.gate(DBRT_AND12, "g", {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]}));
  d.output("r", d.gate(DBRT_AND2, "h", {a[12], a[13]}));
  Netlist top("top");
  std::vector<dbb_test::Port> ports;
  for (int k = 0; k < 14; ++k) ports.push_back({DBRT_IPORT, literal_name("a", k), top.input(literal_name("x", k))});
  ports.push_back({DBRT_OPORT, "q"});
  ports.push_back({DBRT_OPORT, "r"});
  const std::int32_t u = top.instance("wide", 1, "u", ports);
  // Fourteen input ports come first, so q is at u + 15 and r at u + 16.
  top.output("y", u + 15);
  top.output("z", u + 16);
  eab_project({top, d}, assignments("", {"|wide:u"}));
  // The refusal is only a warning: the build succeeds and the instance stays logic. Unlike in
  // automatic mode, the warning is expected because the instance was named explicitly.
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_TRUE(said("Warning: Logic can't be implemented in an embedded array: 14 address inputs, at most 13 are allowed"))
      << out_;
}

TEST_F(EabTest, ADeviceWithoutMemoryIsToldSo) {
  // The assignments are written out here because assignments() always starts with the Weave
  // family.
  eab_project({decoder_top("decoder", 2), decoder("decoder", 2)},
              "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\nEND;\n"
              "LOGIC_OPTIONS\nBEGIN\n\t\"|decoder:dec\" : IMPLEMENT_IN_EAB = ON;\nEND;\n");
  ASSERT_EQ(run(DBBE_NETLIST_EXTRACTION), 1) << out_;
  EXPECT_TRUE(said("Warning: Logic can't be implemented in an embedded array: device family SLATE offers no memory"))
      << out_;
}

}  // namespace
