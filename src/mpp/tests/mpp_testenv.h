// The environment of the partitioner's tests: a fresh database and project
// for a device family (the synthesis tests' environment), the compiler's
// message handle with the partitioner's texts, every partitioner message
// observed with its formatted text, builders of logic cells and equations,
// and the model built either by mpp_init or cell by cell.  Whatever the
// model holds is freed after each test, and the leak check must stay silent.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "ls_testenv.h"
#include "mpp/mpp_internal.h"
#include "msgw/msg.h"
#include "support/qls_testutil.h"

namespace mpp_test {

// The test's name of a case: its words joined by underscores.
inline std::string case_name(const char* words) {
  std::string out;
  for (const char* c = words; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) != 0)
      out += *c;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  return out;
}

struct Message {
  msg_id id;
  std::string text;
};

inline std::vector<Message>& messages() {
  static std::vector<Message> m;
  return m;
}

inline void observe(msg_id id, const char* text) { messages().push_back({id, text != nullptr ? text : ""}); }

// The shell's answer to "save the file if an editor holds it" (1065): 1
// goes on, as the batch shell answers; the paths asked about are kept.
inline LRESULT& file_save_answer() {
  static LRESULT answer = 1;
  return answer;
}
inline std::vector<std::string>& file_save_queries() {
  static std::vector<std::string> paths;
  return paths;
}
inline LRESULT shell(HWND, UINT message, WPARAM, LPARAM lparam) {
  if (message != 1065) return 0;
  struct request {
    std::intptr_t a, b;
    const char* path;
  };
  file_save_queries().push_back(reinterpret_cast<const request*>(lparam)->path);
  return file_save_answer();
}

// The texts of the observed messages with this id.
inline std::vector<std::string> texts(msg_id id) {
  std::vector<std::string> found;
  for (const Message& m : messages())
    if (m.id == id) found.push_back(m.text);
  return found;
}

// The ids of the observed messages of one kind letter, in order.
inline std::vector<msg_id> ids_of_kind(char kind) {
  std::vector<msg_id> found;
  for (const Message& m : messages())
    if (static_cast<char>(m.id >> 24) == kind) found.push_back(m.id);
  return found;
}

// A message text as shown, without its hidden help name.
inline std::string shown(const char* text) {
  if (text == nullptr) return "";
  char out[EH_STRING_SIZE] = "";
  msg_strip_msg_names(out, text);
  return out;
}

inline bool prefix_built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "mpp", "cmp", "db"})
    if (p == prefix) return true;
  return false;
}

class Env : public ls_test::Run {
 protected:
  explicit Env(int family = ls_test::kRidge) : ls_test::Run(family) {}

  void SetUp() override {
    ls_test::Run::SetUp();
    old_query_ = ge_set_module_table_query(prefix_built_in);
    ge_set_src_path(dir_.file("top.tdf").c_str());
    mpp_register_string_table();
    ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
    eh_set_module_id_for_errors(handle_);
    old_suppress_ = msg_suppress_internal;
    msg_suppress_internal = 1;
    messages().clear();
    mpp_set_report_observer(observe);
    file_save_answer() = 1;
    file_save_queries().clear();
    old_shell_ = ge_get_supervisor_callback();
    ge_register_supervisor_callback(shell);
    cmp_get_options()->reserved_lcells_percent = 0;
    cmp_get_options()->reserved_pins_percent = 0;
    cmp_get_options()->ask_before_adding_devices = 1;
    mpp_local_message[0] = '\0';
    top_records();
  }

  // The top netlist and its title record, as every built database has them.
  void top_records() {
    const std::int32_t top = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
    db_net_desc* d = db_rec<db_net_desc>(top);
    std::snprintf(d->net_name, sizeof d->net_name, "top");
    d->up_netlist = top;
    d->first_record = top + 1;
    d->record_count = 1000000;
    title_ = db_malloc_record(DBRT_TITLE, sizeof(db_title));
    ge_init_attribute_struct(&db_rec<db_title>(title_)->attributes);
  }

  // Frees the model and starts an empty database for a second design.
  void fresh_database() {
    free_model();
    db_unlock_names_database(1, 1);
    db_unlock_names_database(1, 0);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    top_records();
  }

  void TearDown() override {
    messages().clear();
    free_model();
    EXPECT_TRUE(texts(MPP_I_MEMORY_LEFT).empty()) << texts(MPP_I_MEMORY_LEFT).front();
    db_unlock_names_database(1, 1);
    db_unlock_names_database(1, 0);
    mpp_set_report_observer(nullptr);
    ge_register_supervisor_callback(old_shell_);
    mpp_internal_to_debug = 0;
    mpp_dump_debug = 0;
    msg_suppress_internal = old_suppress_;
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
    ge_set_module_table_query(old_query_);
    ls_test::Run::TearDown();
  }

  void free_model() {
    mpp_free_all_memory();
    mpp_restricted_cells = 0;
  }

public:
  // --- The project's automatic devices ---------------------------------------------------

  hrw_hnode_id design_node() { return hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()); }

  // Every part of the family offered, as a new project lists them.
  void auto_devices_of_family() {
    hrw_acf_set_variable(design_node(), 1, 0, 91, ge_family_name_of_family(family_));
    for (int id = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, family_); id != 0;
         id = ge_find_next_part_id(id, GE_PARTS_IN_DEFAULT_LIST, family_)) {
      part_info* table = nullptr;
      ge_get_part_info_pointer(&table);
      auto_device(table[id].part_name, "-1");
    }
  }
  void auto_device(const char* part, const char* count) {
    ASSERT_NE(hrw_asg_add_auto_device(design_node(), 1, 0, part, 82, count), 0) << part;
  }

  // --- Compiled projects ---------------------------------------------------------------------

  // Compiles a project of the given top design file and assignment file in
  // `dir` by the program through logic synthesis (a debug run writes the
  // database file) and reads the database back.
  void compile_project(const std::string& dir, const std::string& tdf, const std::string& acf) {
    qls_test::write_file(dir + "/top.tdf", tdf);
    qls_test::write_file(dir + "/top.acf", acf);
    qls_test::write_file(dir + "/quellis.ini", "[system]\nCMP_FORCE_DEBUG_MODE=ON\nmpp_dump_debug=1\n");
    std::string out;
    const int status = qls_test::run_command("cd '" + dir + "' && QUELLIS_INI='" + dir + "' '" +
                                                 qls_test::bin_dir() + "/quellis' -c top </dev/null 2>&1",
                                             &out);
    ASSERT_EQ(status, 0) << out;
    // The project carries the compiled family, as the compile's device
    // stage leaves it: the new database takes its family from there, and
    // the style lookups that fall back on the project read the same one.
    // Without it the database's family was 0: filling the synthesis
    // defaults at the partitioner's first option read raised "Bad family"
    // internal errors and took the fallback class, whatever the family.
    hrw_acf_set_variable(design_node(), 1, 0, 91, ge_family_name_of_family(family_));
    db_end();
    ASSERT_EQ(db_begin(), 1);
    ASSERT_EQ(db_partinfo_family, family_) << "the database's family";
    ASSERT_EQ(db_read_database((dir + "/top.dbf").c_str()), 1);
  }

  // --- Records ------------------------------------------------------------------------------

  std::int32_t part(const char* part_name, const char* chip_name) {
    const std::int32_t id = db_malloc_record(DBRT_PART, sizeof(db_part));
    db_part* p = db_rec<db_part>(id);
    ge_init_attribute_struct(&p->attributes);
    std::snprintf(p->part_name, sizeof p->part_name, "%s", part_name);
    std::snprintf(p->pof, sizeof p->pof, "%s", chip_name);
    return id;
  }
  // A logic cell named by its automatic pin name.
  std::int32_t rdf(const char* name, std::uint32_t bits) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->rdf_bits = bits;
    r->pterms_required = 1;
    std::snprintf(r->auto_pin_name, sizeof r->auto_pin_name, "%s", name);
    return id;
  }
  // A pin's logic cell with its input or output node (the node kind by
  // RDFINP in bits).
  std::int32_t pin_cell(const std::string& name, std::uint32_t bits) {
    const std::int32_t r = rdf(name.c_str(), bits);
    const std::int32_t node = db_malloc_record((bits & RDFINP) ? DBRT_INPUT : DBRT_OUTPUT, sizeof(db_node));
    db_rec<db_rdf>(r)->pin_id = node;
    db_rec<db_node>(node)->rdf_id = r;
    return r;
  }
  std::int32_t pterm(const std::vector<std::int32_t>& factors) {
    const std::int32_t id =
        db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
    db_pterm* p = db_rec<db_pterm>(id);
    p->count = static_cast<std::int32_t>(factors.size() + 1);
    for (std::size_t k = 0; k < factors.size(); ++k) db_tail<std::int32_t>(p)[k] = factors[k];
    return id;
  }
  // An equation of the given product-term ids.
  std::int32_t eq_of(const std::vector<std::int32_t>& pterms) {
    const std::int32_t id = db_malloc_record(DBRT_DB_EQUATION,
                                             static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1)));
    db_db_equation* e = db_rec<db_db_equation>(id);
    e->count = static_cast<std::int32_t>(pterms.size() + 1);
    e->first_link = id;
    for (std::size_t k = 0; k < pterms.size(); ++k) db_tail<std::int32_t>(e)[k] = pterms[k];
    return id;
  }
  // An equation of product terms given as factor lists.
  std::int32_t eq(const std::vector<std::vector<std::int32_t>>& terms) {
    std::vector<std::int32_t> ids;
    for (const auto& t : terms) ids.push_back(pterm(t));
    return eq_of(ids);
  }
  db_rdf* R(std::int32_t id) { return db_rec<db_rdf>(id); }

  // --- The model -----------------------------------------------------------------------------

  // mpp_init on the database, with the family's parts offered.
  void init_model(bool offer_parts = true) {
    if (offer_parts) auto_devices_of_family();
    mpp_init();
  }

  // mpp_init as a compile runs it: a fatal or internal error ends it by a
  // jump back to the catch point.  False when it ended so.
  bool init_under_catch_point() {
    const eh_error_counter old = eh_set_error_counter([](msg_id id) {
      const char kind = static_cast<char>(id >> 24);
      if ((kind == 'F' || kind == 'I') && eh_catch_point_active()) eh_jump_to_catch_point();
      return id;
    });
    const bool done = eh_run_under_catch_point([] { mpp_init(); });
    eh_set_error_counter(old);
    return done;
  }

  // A model of `count` cells made by hand, without chips.
  void start_cells(int count) {
    mpp_init_vars();
    mpp_read_cfg();
    mpp_alloc_type_init();
    mpp_cell = mpp_calloc_of<mpp_cell_t*>(count + 2);
    mpp_cell[0] = mpp_new_cell();
  }
  int add_cell(std::int32_t rdf_id) {
    const int n = ++mpp_cell_count;
    mpp_cell_t* c = mpp_new_cell();
    mpp_cell[n] = c;
    c->rdf_id = rdf_id;
    c->rdf_bits = rdf_id != 0 ? R(rdf_id)->rdf_bits : 0;
    c->packed_cell = -1;
    if (rdf_id != 0) R(rdf_id)->index = n;
    mpp_init_assign(&c->assign, 2);
    mpp_init_assign(&c->input_assign, 1);
    mpp_init_assign(&c->output_assign, 1);
    return n;
  }
  // `count` chips (and chip 0) for a model made by hand, with empty member
  // lists, signal tables and input counts for `cells` cells.
  void start_chips(int cells, int count) {
    mpp_chips_used.items = mpp_calloc_of<mpp_chip>(count + 1);
    mpp_chips_used.count = count;
    for (int chip = 0; chip <= count; ++chip) {
      mpp_chip* c = mpp_chip_of(chip);
      c->globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
      c->input_use = mpp_calloc_of<int>(cells + 1);
      c->cells = {0, 0, nullptr};
    }
  }
  // Gives a cell the listed inputs (and the fan-outs to match).
  void connect(int cell, const std::vector<int>& inputs) {
    mpp_cell_t* c = mpp_cell[cell];
    c->inputs = {static_cast<int>(inputs.size()), static_cast<int>(inputs.size()),
                 mpp_alloc_of<int>(MPP_POOL_MPPID, static_cast<int>(inputs.size()) + 1)};
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      c->inputs.items[k] = inputs[k];
      mpp_cell_list& out = mpp_cell[inputs[k]]->outputs;
      if (out.count == out.capacity) mpp_realloc_cell_list(&out, 8);
      out.items[out.count++] = cell;
    }
  }

  // --- Generated designs -------------------------------------------------------------------

  // A design of `groups` groups on one global clock: each a counter of
  // `bits` registers and a shift register of `stages`, sharing an enable
  // input with the group before it; the counter's top bit and the last
  // stage drive output pins, and every third group's shift register takes
  // the previous group's top bit as its data.  Returns the registers in
  // the order made.
  std::vector<std::int32_t> generate_design(int groups, int bits, int stages) {
    const std::int32_t clk = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    std::vector<std::int32_t> registers, enables;
    std::int32_t previous_top = 0;
    for (int g = 0; g < groups; ++g) {
      const std::string n = std::to_string(g);
      if (g % 2 == 0) enables.push_back(rdf(("e" + n).c_str(), RDFPIN | RDFINP));
      const std::int32_t e = enables.back();
      auto reg = [&](const std::string& name, bool output) {
        const std::int32_t r = rdf(name.c_str(), output ? 0x133u : 0x130u);
        R(r)->input_eqs[2] = eq({{clk}});
        registers.push_back(r);
        return r;
      };
      std::int32_t below = 0;
      for (int b = 0; b < bits; ++b) {
        const std::int32_t q = reg("c" + n + "_" + std::to_string(b), b == bits - 1);
        R(q)->input_eqs[0] = below == 0 ? eq({{q, -e}, {-q, e}}) : eq({{q, -e}, {-q, e, below}});
        R(q)->pterms_required = 2;
        below = q;
      }
      std::int32_t data =
          g % 3 == 2 && previous_top != 0 ? previous_top : rdf(("d" + n).c_str(), RDFPIN | RDFINP);
      for (int s = 0; s < stages; ++s) {
        const std::int32_t q = reg("s" + n + "_" + std::to_string(s), s == stages - 1);
        R(q)->input_eqs[0] = eq({{data, e}, {q, -e}});
        R(q)->pterms_required = 2;
        data = q;
      }
      previous_top = below;
    }
    return registers;
  }

  // An ASSIGN record of one entry per PART record given (a chip assignment
  // without a location), made the logic cell's own.
  std::int32_t assign_to_chips(std::int32_t rdf_id, const std::vector<std::int32_t>& parts) {
    const std::int32_t a = db_malloc_record(
        DBRT_ASSIGN, static_cast<std::uint32_t>(sizeof(db_assign) + parts.size() * sizeof(db_assign_entry)));
    db_rec<db_assign>(a)->cnt = static_cast<std::int32_t>(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k) {
      db_assign_entry& e = db_tail<db_assign_entry>(db_rec<db_assign>(a))[k];
      ge_init_attribute_struct(&e.attributes);
      e.chip = parts[k];
    }
    R(rdf_id)->Assign = a;
    return a;
  }

  std::int32_t title_ = 0;
  msg_handle handle_ = 0;
  int old_suppress_ = 0;
  ge_module_table_query old_query_ = nullptr;
  ge_supervisor_proc old_shell_ = nullptr;
};

// A 4-bit counter with enable and clear, and the end of an assignment file
// that stops the compile after the fit (no timing netlist).
inline constexpr char kCounter[] = R"(SUBDESIGN top
(
  clk, ena, clrn : INPUT;
  q[3..0] : OUTPUT;
)
VARIABLE
  count[3..0] : DFF;
BEGIN
  count[].clk = clk;
  count[].clrn = clrn;
  IF ena THEN
    count[].d = count[].q + 1;
  ELSE
    count[].d = count[].q;
  END IF;
  q[] = count[].q;
END;
)";

inline constexpr char kTail[] = R"(
COMPILER_PROCESSING_CONFIGURATION
BEGIN
	TIMING_SNF_EXTRACTOR = OFF;
END;

OTHER_CONFIGURATION
BEGIN
	COMPILER_DATA = "1,1,0,1,1,1,1,1,0,0,0,0,0,0,1";
END;
)";

}  // namespace mpp_test
