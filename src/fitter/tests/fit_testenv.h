// The environment of the fitter's tests: a fresh database and project (the
// synthesis tests' environment), the compiler's message handle with the
// fitter's texts, every fitter message observed with its formatted text, a
// synthetic product-term device in the fitter's device record, and builders
// of the records of a chip.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_module.h"
#include "ls_testenv.h"
#include "msgw/msg.h"

namespace fit_test {

struct Message {
  msg_id id;
  std::string text;
};

inline std::vector<Message>& messages() {
  static std::vector<Message> m;
  return m;
}

inline void observe(msg_id id, const char* text) { messages().push_back({id, text != nullptr ? text : ""}); }

// The texts of the observed messages with this id.
inline std::vector<std::string> texts(msg_id id) {
  std::vector<std::string> found;
  for (const Message& m : messages())
    if (m.id == id) found.push_back(m.text);
  return found;
}

inline bool prefix_built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "fit", "cmp", "db"})
    if (p == prefix) return true;
  return false;
}

// A product-term device: LAB 1 holds the dedicated inputs, LABs 2 and up
// `cells` macrocells each, the first `io` of them with an I/O pin; then
// `dedicated` dedicated inputs (the first a clock pin), one VCC and one GND
// pad.  Virtual pins: the macrocells LAB by LAB, then the dedicated inputs,
// VCC, GND; package pin n + 100 is virtual pin n.
struct Device {
  int labs = 2, cells = 4, io = 4, dedicated = 2;
  std::uint32_t part_mask = 0x100;
  std::vector<ddf_lab> lab_tab;
  std::vector<ddf_port> ports;
  std::vector<ddf_vp> vp;
  std::vector<std::int16_t> patterns;

  int vpin_of_cell(int lab, int cell) const { return (lab - 2) * cells + cell + 1; }
  int first_dedicated() const { return labs * cells + 1; }
  int vcc() const { return first_dedicated() + dedicated; }
  int gnd() const { return vcc() + 1; }

  void install() {
    fit_ddf = ddf{};
    ddf_hdr& h = fit_ddf.hdr;
    h.flags = part_mask;
    h.LABNum = static_cast<std::int16_t>(labs + 1);
    h.TotalMC = static_cast<std::int16_t>(labs * cells);
    h.IONum = static_cast<std::int16_t>(labs * io);
    h.TotalDINum = static_cast<std::int16_t>(dedicated);
    h.MaxMC = static_cast<std::int16_t>(cells);
    h.MaxExp = 4;
    h.TotalExpNum = static_cast<std::int16_t>(labs * 4);
    h.MaxLABIn = 12;
    h.LABPins = h.BigLABPins = static_cast<std::int16_t>(io);
    h.GlobalNum = 8;
    h.VPNum = static_cast<std::int16_t>(gnd());
    lab_tab.assign(static_cast<std::size_t>(labs + 2), ddf_lab{});
    for (int n = 2; n <= labs + 1; ++n) lab_tab[static_cast<std::size_t>(n)].pin_count = static_cast<std::int16_t>(io);
    lab_tab[1].pin_count = static_cast<std::int16_t>(dedicated);
    fit_ddf.lab_tab = lab_tab.data();
    fit_ddf.lab_count = static_cast<std::int32_t>(lab_tab.size());
    ports.assign(11, ddf_port{});
    for (auto& p : ports) p.w[FIT_SEC_FORM_MASK] = 1;
    ports[2].w[FIT_SEC_SCLOCK_CELLS] = static_cast<std::int16_t>(cells);
    ports[2].w[FIT_SEC_GLOBAL_BITS] = 0x60;
    ports[3].w[FIT_SEC_GLOBAL_BITS] = 0x60;
    ports[10].w[FIT_SEC_GLOBAL_BITS] = 0x60;
    fit_ddf.lc_ports = ports.data();
    fit_ddf.lc_port_count = 11;
    vp.assign(static_cast<std::size_t>(gnd() + 1), ddf_vp{});
    for (int lab = 2; lab <= labs + 1; ++lab)
      for (int c = 0; c < cells; ++c) {
        ddf_vp& p = vp[static_cast<std::size_t>(vpin_of_cell(lab, c))];
        p.mc = static_cast<std::int16_t>(vpin_of_cell(lab, c));
        p.lab = p.clock_lab = static_cast<std::int16_t>(lab);
        p.mask = c < io ? 0xF7u : 0x70u;  // I/O pins and buried cells, any logic
      }
    for (int k = 0; k < dedicated; ++k) {
      ddf_vp& p = vp[static_cast<std::size_t>(first_dedicated() + k)];
      p.lab = p.clock_lab = 1;
      p.mask = k == 0 ? 0x0Du : 0x05u;
    }
    for (int v = 1; v <= gnd(); ++v) vp[static_cast<std::size_t>(v)].pkg1_pin = static_cast<std::int16_t>(100 + v);
    fit_ddf.pkg_type = 1;  // package pin names: 100 + the virtual pin
    vp[static_cast<std::size_t>(vcc())].mask = 0x2000;
    vp[static_cast<std::size_t>(gnd())].mask = 0x4000;
    fit_ddf.vp = vp.data();
    // A test changes the positions it installs before it builds the chip:
    // the lookups of the positions start from the new table.
    fit_forget_io_positions();
    if (!patterns.empty()) {
      fit_ddf.clique_tab = patterns.data();
      fit_ddf.clique_count = static_cast<std::int32_t>(patterns.size());
      h.PatternTableLen = static_cast<std::int16_t>(patterns.size());
    }
  }
};

class Env : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    old_query_ = ge_set_module_table_query(prefix_built_in);
    fit_register_string_table();
    cmp_register_string_table();  // the stage's "not available" texts of stand-ins
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    eh_set_module_id_for_errors(handle_);
    old_suppress_ = msg_suppress_internal;
    msg_suppress_internal = 1;
    messages().clear();
    fit_set_report_observer(observe);
    fit_print_flag = 2;
    // A fit pass clears the warning count when it begins; tests that call
    // the services directly start from none.
    fit_warning_count = 0;
    // The fitting settings are a global that a strategy leaves at its last
    // try-harder row: each test starts from the defaults, as in a fresh run.
    fit_settings_value = fit_settings{};
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "TEST");
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "top");
    fit_part_record_id = part_;
  }
  void TearDown() override {
    Fit_Clean_Up();
    // A compile closes the names databases at its end; a test that opened
    // one (looking up assignments opens the new one in this test's folder)
    // closes them too, so the next test opens its own.
    db_unlock_names_database(1, 0);
    db_unlock_names_database(1, 1);
    fit_ddf = ddf{};
    fit_set_report_observer(nullptr);
    msg_suppress_internal = old_suppress_;
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
    ge_set_module_table_query(old_query_);
    ls_test::Run::TearDown();
  }

  // An RDF of the chip named by its automatic pin name.
  std::int32_t rdf(const char* name, std::uint32_t bits) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->part = part_;
    r->rdf_bits = bits;
    std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "%s", name);
    return id;
  }
  // A DB_EQUATION of PTERMs of the given factor lists.
  std::int32_t eq(const std::vector<std::vector<std::int32_t>>& terms) { return ls_test::make_db_equation(terms); }
  // A PTERM of the given factors.
  std::int32_t pterm(const std::vector<std::int32_t>& factors) {
    const std::int32_t id = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
    db_pterm* p = db_rec<db_pterm>(id);
    p->count = static_cast<std::int32_t>(factors.size() + 1);
    for (std::size_t k = 0; k < factors.size(); ++k) db_tail<std::int32_t>(p)[k] = factors[k];
    return id;
  }
  // An equation of the given product-term ids (negative: a shareable expander).
  std::int32_t eq_of_pterms(const std::vector<std::int32_t>& pterms) {
    const std::int32_t id =
        db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1)));
    db_db_equation* e = db_rec<db_db_equation>(id);
    e->count = static_cast<std::int32_t>(pterms.size() + 1);
    for (std::size_t k = 0; k < pterms.size(); ++k) db_tail<std::int32_t>(e)[k] = pterms[k];
    return id;
  }
  db_rdf* R(std::int32_t id) { return db_rec<db_rdf>(id); }
  // A node record (a primitive) that a cell's pin_id or reg_id can name.
  std::int32_t node() { return db_malloc_record(DBRT_INPUT, sizeof(db_node)); }
  // ASSIGN records naming the given nodes (one symbol table for all).
  std::vector<std::int32_t> assignments(const std::vector<std::string>& names) {
    std::string text(1, '\0');
    std::vector<std::uint32_t> offsets;
    for (const std::string& n : names) {
      offsets.push_back(static_cast<std::uint32_t>(text.size()));
      text += n + std::string(1, '\0');
    }
    const std::int32_t symbols = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + text.size()));
    db_rec<db_symbols>(symbols)->length = static_cast<std::int32_t>(text.size());
    std::memcpy(db_tail<char>(db_rec<db_symbols>(symbols)), text.data(), text.size());
    std::vector<std::int32_t> ids;
    for (std::uint32_t offset : offsets) {
      const std::int32_t a = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign));
      db_rec<db_assign>(a)->h.symbol_table = symbols;
      db_rec<db_assign>(a)->hierarchy = offset;
      ids.push_back(a);
    }
    return ids;
  }
  // The database as its text dump shows it, without the lines of the ids
  // freed at its end (a record made and freed again leaves only its id).
  std::string database_dump() {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    for (std::int32_t id = DB_FIRST_ID; id < db_next_record_id; ++id) db_dump_record(f, id);
    std::fclose(f);
    std::string out(text, size);
    std::free(text);
    while (true) {
      const std::size_t end = out.size() > 0 ? out.rfind('\n', out.size() - 2) : std::string::npos;
      const std::string last = out.substr(end == std::string::npos ? 0 : end + 1);
      if (last.empty() || last.find(':') == std::string::npos || last.substr(last.find(':')) != ": \n") break;
      out.erase(end == std::string::npos ? 0 : end + 1);
    }
    return out;
  }

  // Builds the model as a pass does before its first placement attempt.
  void build() {
    Fit_Init();
    Fit_Lex_Sort_Cells();
    fit_sort_cell_lists();
    fit_init_cliques();
    fit_init_cell_list();
    fit_init_output_pattern(1);
    Fit_ReInit(1);
  }
  fit_cell* cell(std::int32_t rdf_id) { return fit_cell_of_rdf(rdf_id); }
  // Frees the model and takes the records made so far off the chip, so that
  // the next case of a test builds a chip of its own.
  void next_chip() {
    Fit_Clean_Up();
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
      db_rec<db_rdf>(r)->part = 0;
  }

  Device device_;
  std::int32_t part_ = 0;
  msg_handle handle_ = 0;
  int old_suppress_ = 0;
  ge_module_table_query old_query_ = nullptr;
};

}  // namespace fit_test
