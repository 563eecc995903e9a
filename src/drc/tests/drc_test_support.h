// The environment of the design rule checker's tests: a fresh compiler
// database in a scratch project, builders of the records a design needs,
// the rule set of the run, and every message the checker sent with its
// arguments and the records it was located at.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "drc/drc_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "hrw_testsupport.h"
#include "support/qls_testutil.h"

namespace drc_test {

struct Message {
  msg_id id;
  std::vector<std::string> args;
  std::vector<std::int32_t> locations;
};

inline std::vector<Message>& messages() {
  static std::vector<Message> m;
  return m;
}

inline void observe(const drc_report& r) { messages().push_back({r.id, r.args, r.locations}); }

inline bool built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "drc", "db", "cmp"})
    if (p == prefix) return true;
  return false;
}

// The name the checker gives a record.
inline std::string name_of(std::int32_t id) {
  char buffer[DRC_NAME_SIZE] = "";
  drc_get_name(id, buffer);
  return buffer;
}

inline char kind_of(msg_id id) { return msg_id_kind(id); }

class Vetter : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    old_dir_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    old_query_ = ge_set_module_table_query(built_in);
    drc_register_string_table();
    project_ = hrw_stub_create_project(dir_.file("top.tdf").c_str());
    hrw_stub_set_project(project_);
    ASSERT_EQ(db_begin(), 1);
    messages().clear();
    drc_set_report_observer(observe);
    drc_reset();
    use_rules(DRC_RULES_MPLD);
    begin_netlist("top");
  }

  void TearDown() override {
    drc_set_report_observer(nullptr);
    drc_set_clock_hook(nullptr);
    drc_refuse_allocation(0);
    drc_cleanup();
    drc_reset();
    db_end();
    ge_set_module_table_query(old_query_);
    if (project_ != nullptr) hrw_stub_free_node(project_);
    EXPECT_EQ(chdir(old_dir_.c_str()), 0);
  }

  // --- The run ------------------------------------------------------------------------------

  static void use_rules(int set) { cmp_get_options()->drc_rule_set = set; }
  // Custom rules with exactly the given ones on.
  static void use_custom(std::initializer_list<int> on) { use_custom(std::vector<int>(on)); }
  static void use_custom(const std::vector<int>& on) {
    cmp_options* o = cmp_get_options();
    o->drc_rule_set = DRC_RULES_CUSTOM;
    int* flags[DRC_RULE_COUNT] = {&o->drc_ripple_clocks,  &o->drc_gated_clocks,     &o->drc_multi_level_clocks,
                                  &o->drc_multi_clock_nets, &o->drc_preset_and_clear, &o->drc_user_hazards,
                                  &o->drc_logsyn_hazards, &o->drc_asynch_inputs,     &o->drc_race,
                                  &o->drc_delay_chains,   &o->drc_expanders,         &o->drc_master_reset};
    for (int* f : flags) *f = 0;
    for (int rule : on) *flags[rule] = 1;
  }
  // Stages 1 and 2, as a compile runs them.
  static void run_both() {
    drc_entry(1);
    drc_entry(2);
  }

  static std::vector<Message> of_kind(char kind) {
    std::vector<Message> found;
    for (const Message& m : messages())
      if (kind_of(m.id) == kind) found.push_back(m);
    return found;
  }
  static std::vector<Message> warnings() { return of_kind('X'); }
  static int count(msg_id id) {
    int n = 0;
    for (const Message& m : messages()) n += m.id == id;
    return n;
  }
  // The texts of the step messages (D-73-37) sent, in order.
  static std::vector<std::string> steps() {
    std::vector<std::string> found;
    for (const Message& m : messages())
      if (m.id == DRC_D_STEP && !m.args.empty()) found.push_back(m.args[0]);
    return found;
  }

  // --- Records ---------------------------------------------------------------------------------

  // A netlist whose range starts at the next record; the previous one ends there.
  std::int32_t begin_netlist(const char* name) {
    const std::int32_t id = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
    auto* d = db_rec<db_net_desc>(id);
    std::snprintf(d->net_name, sizeof d->net_name, "%s", name);
    d->first_record = id + 1;
    d->record_count = 1 << 24;
    if (netlist_ != 0) {
      auto* previous = db_rec<db_net_desc>(netlist_);
      previous->record_count = id - previous->first_record;
      previous->next_net_desc = id;
    }
    netlist_ = id;
    return id;
  }

  static std::int32_t record(std::int32_t type, const std::vector<std::int32_t>& sources = {}) {
    std::uint32_t size = static_cast<std::uint32_t>(db_record_info_array[type].size);
    const std::uint32_t needed = static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * sources.size());
    if (needed > size) size = needed;
    const std::int32_t id = db_malloc_record(type, size);
    for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
    return id;
  }
  static std::int32_t input() { return record(DBRT_INPUT); }
  static std::int32_t output(std::int32_t source) { return record(DBRT_OUTPUT, {source}); }
  static std::int32_t gate(std::int32_t type, const std::vector<std::int32_t>& sources) { return record(type, sources); }
  // A DFF: D, (none), CLK, CLRN, PRN.
  static std::int32_t dff(std::int32_t d, std::int32_t clock, std::int32_t clear = DB_VCC_ID,
                          std::int32_t preset = DB_VCC_ID) {
    return record(DBRT_DFF, {d, 0, clock, clear, preset});
  }
  // Points a register's input at a record made after it.
  static void set_source(std::int32_t id, int position, std::int32_t source) {
    *db_source(db_ptr(id), position) = source;
  }

  // --- Synthesized records -----------------------------------------------------------------------

  static std::int32_t pterm(const std::vector<std::int32_t>& factors, std::int32_t owner = 0) {
    const std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1));
    const std::int32_t id = db_malloc_record(DBRT_PTERM, size);
    db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
    db_rec<db_pterm>(id)->unnamed = owner;
    std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(id));
    for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
    return id;
  }
  // A DB_EQUATION of product terms given as factor lists.
  static std::int32_t equation(const std::vector<std::vector<std::int32_t>>& terms, std::int32_t src1 = 0) {
    std::vector<std::int32_t> ids;
    for (const auto& t : terms) ids.push_back(pterm(t));
    const std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (ids.size() + 1));
    const std::int32_t id = db_malloc_record(DBRT_DB_EQUATION, size);
    db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(ids.size() + 1);
    db_rec<db_db_equation>(id)->src1 = src1;
    std::int32_t* p = db_tail<std::int32_t>(db_rec<db_db_equation>(id));
    for (std::size_t k = 0; k < ids.size(); ++k) p[k] = ids[k];
    return id;
  }
  static std::int32_t cell(std::uint32_t bits, std::int32_t a, std::int32_t b) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(id)->rdf_bits = bits;
    db_rec<db_rdf>(id)->input_eqs[0] = a;
    db_rec<db_rdf>(id)->input_eqs[1] = b;
    return id;
  }
  // The input cell of a pin (a registered-or-input cell, a variable of the logic).
  static std::int32_t input_cell(std::int32_t pin) {
    const std::int32_t id = cell(RDFINP | RDFPIN, 0, 0);
    db_rec<db_rdf>(id)->pin_id = pin;
    return id;
  }

  // --- Leftovers -----------------------------------------------------------------------------------

  // Nothing of a run is left: no mark bit, no per-record word, no pool block.
  static void expect_nothing_left() {
    for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
      EXPECT_EQ(db_ptr(id)->flags & DRC_MARK_BITS, 0u) << "record " << id;
      if (drc_has_temp_ptr(id)) {
        EXPECT_EQ(drc_temp_ptr(id), 0) << "record " << id;
      }
    }
    EXPECT_EQ(drc_total_mem, 0);
    EXPECT_EQ(drc_num_allocs, 0);
  }

  qls_test::TempDir dir_;
  std::string old_dir_;
  ge_module_table_query old_query_ = nullptr;
  hrw_hnode_id project_ = nullptr;
  std::int32_t netlist_ = 0;
};

}  // namespace drc_test
