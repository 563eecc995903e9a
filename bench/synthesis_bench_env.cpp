// The environment of the synthesis benchmarks (see synthesis_bench_env.h).

#include "synthesis_bench_env.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_path.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "balancer/ba.h"
#include "logsyn/ls.h"
#include "primsyn/ps.h"
#include "ptaw/pta.h"
#include "state/smp.h"

namespace synthesis_bench {

namespace {

// Builds synthesis input straight in the record database, without a parser, and runs it through
// the stage 3 passes. Records refer to each other by integer id, and a source of 0 is left
// unconnected. The process-wide state (string tables, callbacks, current project, working
// directory) is set once by environment(), while begin_database() starts each design afresh. A run
// therefore goes environment(), begin_database(), a design builder, then run_stage3().
class Environment {
 public:
  Environment() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_bench_XXXXXX";
    // mkdtemp overwrites the X characters in place, so it gets a writable copy with its own
    // terminating null.
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    ls_register_string_table();
    smp_register_string_table();
    // The run asks primitive synthesis its queries, as in the program.
    ls_set_primitive_queries({ps_get_source, ps_reduce, ps_assign_periph_attrib, ps_end});
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    project_ = hrw_stub_create_project((dir_ + "/top.tdf").c_str());
    hrw_stub_set_project(project_);
    // The project's device family, which a run reads where the compiler's
    // options leave the family open (the automatic soft buffers of stage 3).
    hrw_acf_set_variable(hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()), 1, 0, HRW_VAR_DEVICE_FAMILY, "RIDGE");
    cmp_get_options()->family = kRidge;
  }
  ~Environment() {
    // The project stops being the current one before its node is freed, so no freed node stays
    // registered.
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    if (!dir_.empty()) {
      // The error_code overload reports failure without throwing; an exception leaving this
      // destructor would end the process.
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

 private:
  std::string dir_;
  hrw_hnode_id project_ = nullptr;
};

}  // namespace

std::int32_t make_record(int type, const std::vector<std::int32_t>& sources) {
  // The record takes the larger of its type's fixed size and the room its sources need: six
  // sources need DB_SOURCE_OFFSET + 24 bytes.
  std::uint32_t size = static_cast<std::uint32_t>(db_record_info_array[type].size);
  std::uint32_t needed = static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * sources.size());
  std::int32_t id = db_malloc_record(type, size > needed ? size : needed);
  for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
  return id;
}

std::int32_t make_db_equation(const std::vector<std::vector<std::int32_t>>& terms) {
  std::vector<std::int32_t> pterms;
  for (const auto& factors : terms) {
    // The factor list ends in a 0 that count includes: two factors give a count of 3 and 12 bytes
    // after the header.
    std::int32_t p = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
    db_rec<db_pterm>(p)->count = static_cast<std::int32_t>(factors.size() + 1);
    std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p));
    for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
    f[factors.size()] = 0;
    pterms.push_back(p);
  }
  // The list of PTERM ids has the same layout, so an equation without terms still holds one 0 and
  // has a count of 1.
  std::int32_t id = db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1)));
  db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(pterms.size() + 1);
  std::int32_t* list = db_tail<std::int32_t>(db_rec<db_db_equation>(id));
  for (std::size_t k = 0; k < pterms.size(); ++k) list[k] = pterms[k];
  list[pterms.size()] = 0;
  return id;
}

void environment() { static Environment e; }

void begin_design() {
  const std::int32_t top = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
  std::snprintf(db_rec<db_net_desc>(top)->net_name, sizeof db_net_desc::net_name, "top");
  // The top netlist is its own parent. Its range opens at the next id, before any of those records
  // exist, so record_count is a generous bound and not a tally.
  db_rec<db_net_desc>(top)->up_netlist = top;
  db_rec<db_net_desc>(top)->first_record = top + 1;
  db_rec<db_net_desc>(top)->record_count = 1000000;
  ge_init_attribute_struct(&db_rec<db_title>(db_malloc_record(DBRT_TITLE, sizeof(db_title)))->attributes);
}

void build_counters_and_shifts(int groups, int bits, int stages) {
  begin_design();
  // A register's data input is filled in afterwards, because the logic driving it reads the
  // register's own id.
  const auto set_data = [](std::int32_t reg, std::int32_t d) { *db_source(db_ptr(reg), 0) = d; };
  const std::int32_t clk = make_record(DBRT_INPUT, {});
  const auto flip_flop = [clk] { return make_record(DBRT_DFFE, {0, 0, clk, 0, 0, 0}); };
  std::int32_t enable = 0, previous_top = 0;
  for (int g = 0; g < groups; ++g) {
    // Groups 0 and 1 share one enable, groups 2 and 3 the next.
    if (g % 2 == 0) enable = make_record(DBRT_INPUT, {});
    std::int32_t carry = enable, q = 0;
    for (int b = 0; b < bits; ++b) {
      q = flip_flop();
      // A bit toggles when the enable and all lower bits are 1: from 011, the carry reaches bit 2
      // and the count becomes 100.
      set_data(q, make_record(DBRT_XOR, {q, carry}));
      carry = make_record(DBRT_AND2, {carry, q});
    }
    make_record(DBRT_OUTPUT, {q});
    // Groups 2, 5, 8 and so on shift in the preceding counter's top bit; with no counter bits that
    // id is 0 and an input is made instead.
    std::int32_t data = g % 3 == 2 && previous_top != 0 ? previous_top : make_record(DBRT_INPUT, {});
    for (int s = 0; s < stages; ++s) {
      const std::int32_t r = flip_flop();
      // The stage loads data while enabled and otherwise holds its value; the negative id stands
      // for the inverted enable.
      set_data(r, make_record(DBRT_OR2, {make_record(DBRT_AND2, {enable, data}),
                                         make_record(DBRT_AND2, {-enable, r})}));
      data = r;
    }
    make_record(DBRT_OUTPUT, {data});
    previous_top = q;
  }
}

void begin_database() {
  db_begin();
  db_partinfo_family = kRidge;
  db_forget_synthesis_defaults();
}

void run_stage3() {
  ls_begin(0);
  ls_expand_all_src_equations();
  ls_calc_all_equations();
  ls_process();
  ps_prim_synthesize(0);
  pta_pterm_alloc_db();
  Balancer(0);
  // Allocation runs again so that the final result follows the balancer's work.
  pta_pterm_alloc_db();
}

}  // namespace synthesis_bench
