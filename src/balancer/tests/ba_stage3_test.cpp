// The whole of compiler stage 3 on the product-term route, on a design made
// through the database API: equation calculation, product-term processing,
// primitive synthesis, product-term allocation, the expander balancer and
// allocation again, for a Ridge part and for a project with no device.  The
// logic cells' network is checked against a second, untouched copy of the
// design by the oracle (outputs and next states, inputs and registers
// taking the same values), and the database dump shows every cell with its
// equations, bits, product-term types and count.  The same design also goes
// through the program's batch compile: a debug run that reads the database
// file and runs stage 3 alone (its COMPILER_DATA leaves the partitioner
// out); the database file it writes is read back and checked the same way.

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "balancer/ba.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"
#include "ls_oracle.h"
#include "ls_testenv.h"
#include "logsyn/ls_internal.h"
#include "primsyn/ps_internal.h"
#include "ptaw/pta.h"
#include "support/qls_testutil.h"

namespace {

using ls_test::make_gate;

struct Design {
  std::vector<std::int32_t> in;
  std::vector<std::int32_t> regs, reg_d;       // registers and their data logic
  std::vector<std::int32_t> outs, out_logic;   // output pins and what drives them
};

// A counter, a shift register, SOFT buffers, inverted outputs, wide sums
// that need shared expanders and a combinational output of registers.
Design build(int width) {
  Design d;
  auto g = [](int type, std::vector<std::int32_t> s) { return make_gate(type, s); };
  for (int k = 0; k < 8; ++k) d.in.push_back(ls_test::make_input());
  std::int32_t clk = ls_test::make_input();
  d.in.push_back(clk);
  const auto& in = d.in;
  // A counter with enable in[0]: bit k toggles when all lower bits are 1.
  std::int32_t carry = in[0];
  for (int k = 0; k < width; ++k) {
    std::int32_t r = g(DBRT_DFFE, {0, 0, clk});
    std::int32_t dl = g(DBRT_XOR, {r, carry});
    *db_source(db_ptr(r), 0) = dl;
    d.regs.push_back(r);
    d.reg_d.push_back(dl);
    carry = g(DBRT_SOFT, {g(DBRT_AND2, {carry, r}), 0});
  }
  // A shift register loaded from a wide function of the inputs.
  std::int32_t wide = g(DBRT_SOFT, {g(DBRT_OR8, {g(DBRT_AND3, {in[1], in[2], -in[3]}), g(DBRT_AND3, {in[2], in[3], in[4]}),
                                                  g(DBRT_AND3, {-in[1], in[4], in[5]}), g(DBRT_AND3, {in[5], in[6], in[7]}),
                                                  g(DBRT_AND3, {in[1], -in[6], in[7]}), g(DBRT_AND2, {in[3], -in[5]}),
                                                  g(DBRT_AND3, {-in[2], -in[4], in[6]}), g(DBRT_AND2, {in[0], in[7]})}),
                                 0});
  std::int32_t prev = wide;
  for (int k = 0; k < width; ++k) {
    std::int32_t dl = g(DBRT_XOR, {prev, k % 2 == 0 ? in[k % 8] : d.regs[static_cast<std::size_t>(k)]});
    std::int32_t r = g(DBRT_DFFE, {dl, 0, clk});
    d.regs.push_back(r);
    d.reg_d.push_back(dl);
    prev = r;
  }
  auto out = [&](std::int32_t logic) {
    d.outs.push_back(g(DBRT_OUTPUT, {logic}));
    d.out_logic.push_back(logic);
  };
  for (std::size_t k = 0; k < d.regs.size(); ++k) out(k % 3 == 0 ? -d.regs[k] : d.regs[k]);
  out(wide);
  out(g(DBRT_NAND3, {d.regs[0], d.regs[1], g(DBRT_OR2, {in[2], d.regs.back()})}));
  out(g(DBRT_XNOR, {carry, wide}));
  return d;
}

class Stage3 : public ls_test::Run {
 protected:
  void TearDown() override {
    ge_put_cfg("NI_FORCE_PART", nullptr);
    ge_put_cfg("LOGSYN_ELIMINATE_EXPANDERS", nullptr);
    Run::TearDown();
  }

  // Product terms used as factors in complemented form: shared expanders.
  static int expander_factors() {
    int n = 0;
    for (std::int32_t p = 0; (p = db_find_next_record(p, DBRT_PTERM)) != 0;)
      for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p)); *f != 0; ++f)
        n += *f < DB_GND_ID && db_ptr(-*f)->type == DBRT_PTERM;
    return n;
  }
  static int balancer_cells() {
    int n = 0;
    for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;)
      n += db_rec<db_rdf>(c)->resource == DBRT_SOFT && (db_rec<db_rdf>(c)->rdf_bits & RDFAUTO);
    return n;
  }

  // The steps of stage 3 after source-equation expansion.
  void run_stage3() {
    begin();
    ls_expand_all_src_equations();
    ls_calc_all_equations();
    ls_process();
    ps_prim_synthesize(0);
    pta_pterm_alloc_db();
    Balancer(0);
    pta_pterm_alloc_db();
  }

  // The value of a logic cell's XOR pair.
  static bool pair(ls_oracle::Evaluator& v, std::int32_t c) {
    const db_rdf* r = db_rec<db_rdf>(c);
    std::int32_t e0 = r->input_eqs[PS_IN1], e1 = r->input_eqs[PS_IN2];
    return (e0 != 0 && v.value(e0)) != (e1 != 0 && v.value(e1));
  }

  // The cell of a pin or register as primitive synthesis recorded it,
  // negative when the cell holds the complement.
  static std::int32_t synthesis_cell(std::int32_t record) { return ps_node(record)->rdf_id; }

  // The same from the cells alone, as in a database read back from its
  // file: the cell whose pin is the record, else the first cell of the
  // register (not a copy), negative when NOT-gate push-back inverted it.
  static std::int32_t file_cell(std::int32_t record) {
    std::int32_t reg_cell = 0;
    for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) {
      const db_rdf* r = db_rec<db_rdf>(c);
      if (r->pin_id == record) return c;
      if (reg_cell == 0 && r->reg_id == record && !(r->more_bits & DB_RDF_DUP_REG_ID))
        reg_cell = r->rdf_bits & RDFWLINV ? -c : c;
    }
    return reg_cell;
  }

  void expect_same_logic(const Design& done, const Design& source,
                         std::int32_t (*cell_of)(std::int32_t) = synthesis_cell) {
    // The free values: input pins and registers; on the cell side the input
    // cells and the register cells (a pushed-back cell holds the complement).
    std::vector<std::int32_t> cut, source_cut;
    std::vector<bool> inverted;
    for (std::size_t k = 0; k < done.in.size(); ++k) {
      std::int32_t c = cell_of(done.in[k]);
      if (c == 0) continue;
      cut.push_back(DB_ABS(c));
      source_cut.push_back(source.in[k]);
      inverted.push_back(c < 0);
    }
    std::vector<std::int32_t> reg_cells;
    for (std::size_t k = 0; k < done.regs.size(); ++k) {
      std::int32_t c = cell_of(done.regs[k]);
      ASSERT_NE(c, 0) << "register " << k << " has no cell";
      ASSERT_EQ(db_rec<db_rdf>(DB_ABS(c))->reg_id, done.regs[k]);
      reg_cells.push_back(DB_ABS(c));
      cut.push_back(DB_ABS(c));
      source_cut.push_back(source.regs[k]);
      inverted.push_back(c < 0);
    }
    ls_oracle::Evaluator ev(source_cut), cells(cut);
    auto set_cells = [&](ls_oracle::Evaluator& e) {
      for (std::size_t k = 0; k < cut.size(); ++k) cells.set_input(k, e.value(source_cut[k]) != inverted[k]);
    };
    auto check = [&](const std::string& what, const std::function<bool(ls_oracle::Evaluator&)>& now,
                     const std::function<bool(ls_oracle::Evaluator&)>& wanted) {
      auto diff = ls_oracle::find_difference(
          ev, [&](ls_oracle::Evaluator& e) { set_cells(e); return now(cells); }, wanted, 2048);
      EXPECT_FALSE(diff.has_value()) << what << " differs at " << *diff;
    };
    for (std::size_t k = 0; k < done.outs.size(); ++k) {
      std::int32_t pin_cell = cell_of(done.outs[k]);
      ASSERT_GT(pin_cell, 0) << "output " << k;
      check("output " + std::to_string(k), [&](auto& c) { return c.value(pin_cell); },
            [&](auto& e) { return e.value(source.out_logic[k]); });
    }
    const std::size_t reg_base = cut.size() - reg_cells.size();
    for (std::size_t k = 0; k < reg_cells.size(); ++k)
      check("next state of register " + std::to_string(k),
            [&](auto& c) { return pair(c, reg_cells[k]) != inverted[reg_base + k]; },
            [&](auto& e) { return e.value(source.reg_d[k]); });
    // Clear and preset, as the device sees them (its forced inversions
    // undone): a pushed-back cell clears what the register presets and
    // presets what it clears.  Known only while synthesis has its device.
    for (std::size_t k = 0; k < reg_cells.size() && ps_ddf != nullptr && cell_of == synthesis_cell; ++k) {
      const db_rdf* r = db_rec<db_rdf>(reg_cells[k]);
      for (const int slot : {PS_CLR, PS_PRE}) {
        const bool forced = ge_force_invert(ps_ddf, static_cast<int>(r->rdf_bits), slot) != 0;
        const int source_slot = (slot == PS_CLR) != inverted[reg_base + k] ? 3 : 4;
        const std::int32_t eq = r->input_eqs[slot];
        check(std::string(slot == PS_CLR ? "clear" : "preset") + " of register " + std::to_string(k),
              [&](auto& c) { return (eq != 0 && c.value(eq)) != forced; },
              [&](auto& e) {
                const std::int32_t from = *db_source(db_ptr(source.regs[k]), source_slot);
                return from != 0 && e.value(from);
              });
      }
    }
    EXPECT_TRUE(ev.errors().empty()) << ev.errors().front();
    EXPECT_TRUE(cells.errors().empty()) << cells.errors().front();
  }

  // The numbers after a key of a dump line.
  static std::vector<long> numbers_after(const std::string& line, const std::string& key, int n) {
    std::vector<long> v;
    std::size_t at = line.find(key + " ");
    if (at == std::string::npos) return v;
    std::istringstream s(line.substr(at + key.size()));
    long x = 0;
    while (static_cast<int>(v.size()) < n && s >> x) v.push_back(x);
    return v;
  }

  // Every logic cell's dump line: its equations, bits, types and count
  // (the dump the compile wrote, or one made now).
  void expect_dumped_cells(bool dump_now = true) {
    if (dump_now) db_dump_database(dir_.file("top").c_str());
    std::ifstream dump(dir_.file("top.ddd"));
    ASSERT_TRUE(dump.is_open());
    std::map<std::int32_t, std::string> lines;
    for (std::string line; std::getline(dump, line);) {
      std::istringstream s(line);
      std::int32_t id = 0;
      if (s >> id && line.find(": RDF ") != std::string::npos) lines[id] = line;
    }
    int macrocells = 0;
    for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) {
      ASSERT_EQ(lines.count(c), 1u) << c;
      const std::string& line = lines[c];
      const db_rdf* r = db_rec<db_rdf>(c);
      char bits[32];
      std::snprintf(bits, sizeof bits, "rdf_bits %08lX", static_cast<unsigned long>(r->rdf_bits));
      EXPECT_NE(line.find(bits), std::string::npos) << line;
      EXPECT_EQ(numbers_after(line, "input_eqs", 11), std::vector<long>(r->input_eqs, r->input_eqs + 11)) << line;
      EXPECT_EQ(numbers_after(line, "pterm_types", 16), std::vector<long>(r->pterm_types, r->pterm_types + 16)) << line;
      EXPECT_EQ(numbers_after(line, "pterms_required", 1), std::vector<long>{r->pterms_required}) << line;
      if (r->rdf_bits & RDFMC) {
        ++macrocells;
        EXPECT_GE(r->pterms_required, 5) << c;
      }
    }
    EXPECT_GT(macrocells, 0);
  }

  void check(bool with_device, bool eliminate = false) {
    if (with_device) ge_put_cfg("NI_FORCE_PART", "RG1032J44");
    if (eliminate) ge_put_cfg("LOGSYN_ELIMINATE_EXPANDERS", "1");
    Design done = build(4);
    Design source = build(4);
    for (std::int32_t o : source.outs) db_change_type(o, DBRT_WIRE);
    run_stage3();
    for (const auto& r : ls_test::reported()) EXPECT_TRUE(msg_id_kind(r.id) == 'M') << std::hex << r.id;
    expect_same_logic(done, source);
    expect_dumped_cells();
    // The wide sum needs shared expanders; eliminating them turns each
    // group into a macrocell of its own.
    EXPECT_EQ(expander_factors() == 0, eliminate);
    EXPECT_EQ(balancer_cells() > 0, eliminate);
    // The cells found from the cells alone are those synthesis recorded,
    // which is what the check of a database read back from its file uses.
    for (const auto* list : {&done.in, &done.regs, &done.outs})
      for (std::int32_t x : *list) EXPECT_EQ(file_cell(x), synthesis_cell(x)) << x;
  }

  // The design in the project's database file, compiled by the program in
  // batch mode as a debug run from the database builder's file on: stage 3
  // runs alone, and the database file and dump written at the end hold the
  // logic cells.
  void check_batch(bool with_device) {
    // The netlist descriptor of the top level, which a built database holds.
    const std::int32_t desc = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
    Design done = build(4);
    Design source = build(4);
    for (std::int32_t o : source.outs) db_change_type(o, DBRT_WIRE);
    auto* top = db_rec<db_net_desc>(desc);
    std::snprintf(top->net_name, sizeof top->net_name, "top");
    top->up_netlist = desc;
    top->first_record = desc + 1;
    top->record_count = db_get_last_record() - desc;
    ASSERT_EQ(db_write_database(dir_.file("top.dbf").c_str()), 1);
    const std::int32_t source_end = db_get_last_record();
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
    qls_test::write_file(dir_.file("top.tdf"), "SUBDESIGN top\n(\n  a : INPUT;\n)\nBEGIN\nEND;\n");
    std::string acf =
        "OTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"0,0,0,1,1,1,1,1,0,0,0,0,0,1,1\";\nEND;\n";
    if (with_device) acf = "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n" + acf;
    qls_test::write_file(dir_.file("top.acf"), acf);
    std::string out, err;
    const int status = qls_test::run_command(
        "cd '" + dir_.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c top </dev/null", &out, &err);
    out += err;
    // The compile goes on past the stages left out to its end.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("**** Logic Synthesizer  ****\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("**** Partitioner  ****\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("**** Fitter  ****\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Project compilation was successful: 0 errors, 0 warnings"), std::string::npos) << out;
    // The compile's own database, read back: the source records are where
    // they were and the logic cells follow them.
    db_end();
    ASSERT_EQ(db_begin(), 1);
    ASSERT_EQ(db_read_database(dir_.file("top.dbf").c_str()), 1);
    EXPECT_GT(db_get_last_record(), source_end);
    expect_same_logic(done, source, file_cell);
    expect_dumped_cells(false);
  }
};

TEST_F(Stage3, ARidgePartKeepsTheDesignsLogicInItsCells) { check(true); }

TEST_F(Stage3, AProjectWithoutDeviceUsesTheFamilysGenericPart) { check(false); }

TEST_F(Stage3, ExpandersEliminatedByTheBalancerKeepTheLogic) { check(true, true); }

TEST_F(Stage3, TheBatchCompileForARidgePartRunsStage3) { check_batch(true); }

TEST_F(Stage3, TheBatchCompileWithoutDeviceRunsStage3) { check_batch(false); }

}  // namespace
