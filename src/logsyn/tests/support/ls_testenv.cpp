// The environment of the synthesis tests (see ls_testenv.h).

#include "ls_testenv.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "cmpw/cmp.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_style.h"
#include "logsyn/ls_internal.h"
#include "primsyn/ps.h"

namespace ls_test {

// The list is a function-local static, built on first use and kept for the whole process. Entries
// would therefore carry over from one test to the next if SetUp and begin did not clear it.
std::vector<Reported>& reported() {
  static std::vector<Reported> r;
  return r;
}

// Each match adds 1, so a message reported three times counts three. The `issued` flag is not
// looked at.
int count_reported(msg_id id) {
  int n = 0;
  for (const Reported& r : reported()) n += r.id == id;
  return n;
}

namespace {

void observe(msg_id id, bool issued) { reported().push_back({id, issued}); }

// The modules whose texts the tests show: the message layers' own and logic
// synthesis.
bool built_in(std::string_view prefix) {
  // The whole prefix must match: "ls" is built in, "l" and "lsx" are not.
  for (std::string_view p : {"ge", "sy", "msg", "eh", "ls"})
    if (p == prefix) return true;
  return false;
}

// There is one slot for the replaced query, filled by SetUp and put back by TearDown, so two runs
// must not overlap.
ge_module_table_query old_query = nullptr;

}  // namespace

void Run::SetUp() {
  char cwd[4096];
  old_dir_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
  // A failed ASSERT returns from SetUp at once, so the steps below run only inside the run's own
  // directory.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  reported().clear();
  // The run asks primitive synthesis its queries, as in the program.
  ls_set_primitive_queries(
      {ps_get_source, ps_reduce, ps_assign_periph_attrib, ps_end, ps_report_held_register});
  ls_set_report_observer(observe);
  old_query = ge_set_module_table_query(built_in);
  ls_register_string_table();
  ge_free_part_and_family_info();
  ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  project_ = hrw_stub_create_project(dir_.file("top.tdf").c_str());
  hrw_stub_set_project(project_);
  ASSERT_EQ(db_begin(), 1);
  // The compile's family, as compiler control and the database know it.
  cmp_get_options()->family = family_;
  // The family is held in two places that must agree. The synthesis defaults are dropped after
  // both are set, the same order as in TearDown.
  db_partinfo_family = family_;
  db_forget_synthesis_defaults();
}

// Clearing the reports after ls_begin leaves a test with only the messages of its own steps.
// `begun_` tells TearDown that an ls_end is due.
void Run::begin() {
  ls_begin(0);
  begun_ = true;
  reported().clear();
}

void Run::TearDown() {
  // Synthesis ends before the database it works on is closed, and only if the test called begin.
  if (begun_) ls_end(0);
  db_end();
  ls_set_report_observer(nullptr);
  ge_set_module_table_query(old_query);
  ge_free_part_and_family_info();
  cmp_get_options()->family = 0;
  db_partinfo_family = 0;
  db_forget_synthesis_defaults();
  if (project_ != nullptr) hrw_stub_free_node(project_);
  EXPECT_EQ(chdir(old_dir_.c_str()), 0);
}

// --- Records -------------------------------------------------------------------------------

std::int32_t make_input() { return db_malloc_record(DBRT_INPUT, sizeof(db_pin)); }

// The record takes the larger of its type's table size and the room its sources need, 4 bytes each
// from DB_SOURCE_OFFSET. Five sources thus need DB_SOURCE_OFFSET + 20 bytes.
std::int32_t make_gate(int type, const std::vector<std::int32_t>& sources) {
  std::uint32_t size = static_cast<std::uint32_t>(db_record_info_array[type].size);
  std::uint32_t needed = static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * sources.size());
  std::int32_t id = db_malloc_record(type, size > needed ? size : needed);
  for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
  return id;
}

std::int32_t make_equation(const std::vector<std::int32_t>& tokens) {
  std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_equation) + 4 * (tokens.size() + 1));
  std::int32_t id = db_malloc_record(DBRT_EQUATION, size);
  auto* e = db_rec<db_equation>(id);
  // The count includes the closing 0: the tokens a, 2, b are stored as a, 2, b, 0 with count 4.
  // The oracle stops at the 0, so a 0 among the tokens would cut the list short.
  e->count = static_cast<std::int32_t>(tokens.size() + 1);
  std::int32_t* elements = db_tail<std::int32_t>(e);
  for (std::size_t k = 0; k < tokens.size(); ++k) elements[k] = tokens[k];
  elements[tokens.size()] = 0;
  return id;
}

std::int32_t make_machine() { return db_malloc_record(DBRT_MACHINE, sizeof(db_machine)); }

// Only the machine is set. Unless the state is a listed input, the oracle reads it through
// `pterm_id`, which is left to the caller.
std::int32_t make_state(std::int32_t machine) {
  std::int32_t id = db_malloc_record(DBRT_STATE, sizeof(db_state));
  db_rec<db_node>(id)->machine = machine;
  return id;
}

void set_own_option(std::int32_t id, int row, int value) {
  std::int32_t assign = db_rec<db_node>(id)->Assign;
  // The first option creates the record with one initialised entry; later options for the same
  // node write into that entry.
  if (assign == 0) {
    assign = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign) + sizeof(db_assign_entry));
    db_rec<db_assign>(assign)->cnt = 1;
    ge_init_attribute_struct(&db_tail<db_assign_entry>(db_rec<db_assign>(assign))->attributes);
    db_rec<db_node>(id)->Assign = assign;
  }
  ge_set_db_value_in_at_struct(row, value, &db_tail<db_assign_entry>(db_rec<db_assign>(assign))->attributes);
}

// The outer list is ORed and each inner one ANDed: {{a, b}, {-c}} is a AND b, OR NOT c. The oracle
// reads an empty outer list as false and an empty term as true.
std::int32_t make_db_equation(const std::vector<std::vector<std::int32_t>>& terms) {
  std::vector<std::int32_t> pterms;
  for (const auto& factors : terms) {
    std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1));
    std::int32_t p = db_malloc_record(DBRT_PTERM, size);
    db_rec<db_pterm>(p)->count = static_cast<std::int32_t>(factors.size() + 1);
    std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(p));
    for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
    f[factors.size()] = 0;
    pterms.push_back(p);
  }
  std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1));
  std::int32_t id = db_malloc_record(DBRT_DB_EQUATION, size);
  db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(pterms.size() + 1);
  std::int32_t* list = db_tail<std::int32_t>(db_rec<db_db_equation>(id));
  for (std::size_t k = 0; k < pterms.size(); ++k) list[k] = pterms[k];
  list[pterms.size()] = 0;
  return id;
}

// --- Checks ----------------------------------------------------------------------------------

void expect_all_inputs_are_equations() {
  for (int type : {DBRT_OUTPUT, DBRT_DFFE, DBRT_LATCH, DBRT_MCELL, DBRT_SOFT, DBRT_TRI}) {
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) {
      if (!(db_ptr(id)->flags & LS_FLAG_CALCULATED)) continue;
      for (int k = 0; k < ls_max_sources(type); ++k) {
        std::int32_t s = ls_source(id, k);
        if (s == 0) continue;
        // This has to be an ASSERT, as the lines below read the record as a DB_EQUATION.
        ASSERT_EQ(db_ptr(s)->type, DBRT_DB_EQUATION) << "record " << id << " source " << k;
        const db_db_equation* e = db_rec<db_db_equation>(s);
        // The closing 0 is taken off the count before it is compared with the limit in the low
        // byte of `eq_type`. A limit of 5 allows a count of 6, and a limit of 0 still allows one
        // term.
        EXPECT_LE(e->count - 1, std::max(1, e->eq_type & 0xFF)) << "record " << id << " source " << k;
      }
    }
  }
}

// The order of `cut` gives the bits of the reported assignment: 5 means inputs 0 and 2 are high.
// The errors are checked too, because a record missing from `cut` may read as 0 in both functions
// and hide a difference. The texts after << are evaluated only on failure, so `*diff` and
// `front()` are not reached on empty values.
void expect_equal(std::vector<std::int32_t> cut, const std::string& what, const ls_oracle::Function& now,
                  const ls_oracle::Function& wanted) {
  ls_oracle::Evaluator ev(std::move(cut));
  auto diff = ls_oracle::find_difference(ev, now, wanted);
  EXPECT_FALSE(diff.has_value()) << what << " differs at " << *diff;
  EXPECT_TRUE(ev.errors().empty()) << what << ": " << ev.errors().front();
}

// --- Expressions -------------------------------------------------------------------------------

ls_expr* push_sop(const std::vector<std::vector<std::int32_t>>& terms) {
  ls_expr* slot = ls_push_arg(nullptr);
  for (const auto& factors : terms) {
    ls_pterm* t = ls_get_new_pt(1);
    if (factors.empty()) ls_add_fac_2_pt(1, t);
    // The returned term replaces `t`, and that last one is inserted.
    for (std::int32_t id : factors) t = ls_add_db_2_pt(id, t);
    ls_insert_pterm(slot, t, nullptr);
  }
  return slot;
}

std::vector<std::vector<std::int32_t>> terms_of(const ls_expr* e) {
  std::vector<std::vector<std::int32_t>> out;
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next) {
    std::vector<std::int32_t> factors;
    for (int i = 0; i < t->count; ++i) {
      int f = t->factors()[i];
      int m = f < 0 ? -f : f;
      int k = m - ls_eq->nfactors;
      // Factors from nfactors on name expander terms by position from 0. With nfactors 10, factor
      // -12 becomes -(kExpanderBase + 2), the complement of the third expander.
      factors.push_back(m < ls_eq->nfactors ? ls_pt_2_db(f) : (f < 0 ? -(kExpanderBase + k) : kExpanderBase + k));
    }
    out.push_back(factors);
  }
  return out;
}

}  // namespace ls_test
