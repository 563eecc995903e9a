// Fixtures of the compiler control tests: a project in a scratch directory
// opened as the batch driver opens it, and stage services that record every
// call instead of doing the work.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_internal.h"
#include "drc/drc.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_tree.h"
#include "mw/mw_winconst.h"
#include "support/qls_testutil.h"

namespace cmp_test {

// What the fake services do and what they were asked.
struct Fakes {
  // Entries stand in call order, each the service name, with some services adding arguments or the
  // answer after colons, such as "mpp_fit:3" or "smp_process_state_machines:1:0".
  std::vector<std::string> calls;
  int dbb_result = 1;
  int mpp_result = 1;
  std::deque<int> fit_results;  // mpp_fit answers in turn, then 3
  int read_result = 1;          // db_read_database
  int write_result = 1;         // db_write_database (writes the file when 1)
  // Must be positive and ascending, because next_part returns the first id above the one it is
  // given and 0 ends the walk. With {100}, 0 gives 100 and 100 gives 0; with {200, 100}, the walk
  // would go 0, 200, 0 and never reach 100.
  std::vector<std::int32_t> parts = {100};
  // Run when the named service is called, after it was recorded.
  std::map<std::string, std::function<void()>> on;

  // The entry is pushed before the hook runs, so a hook finds its own call at the back of calls. A
  // hook that calls another recorded service adds that entry after it.
  void record(const std::string& call) {
    calls.push_back(call);
    // Hooks are keyed by the bare name: "mpp_fit:3" looks up "mpp_fit", so one hook fires whatever
    // the arguments. A name without a colon makes find return npos, and substr then keeps the
    // whole string.
    const std::string name = call.substr(0, call.find(':'));
    // The hook runs from inside the map, so it must not erase or replace its own entry while it is
    // running.
    if (auto it = on.find(name); it != on.end()) it->second();
  }
};

// The service entries capture nothing, so they reach the running test's Fakes through this one
// pointer. It is returned by reference so that the fixture can set it, and it is null outside
// SetUp to TearDown, when a recording service must not be called.
inline Fakes*& fakes() {
  static Fakes* current = nullptr;
  return current;
}

inline void call(const std::string& name) { fakes()->record(name); }

// Walks the part list without leaving an entry in calls; the second argument is ignored.
inline std::int32_t next_part(std::int32_t id, std::int32_t) {
  const std::vector<std::int32_t>& parts = fakes()->parts;
  for (std::int32_t p : parts)
    if (p > id) return p;
  return 0;
}

// A table whose every entry records its call.
inline cmp_service_table recording_services() {
  // Starting from the defaults means that an entry not replaced below keeps its default service.
  cmp_service_table s = cmp_default_services();
  s.db_begin = [] { return call("db_begin"), 1; };
  s.db_end = [] { return call("db_end"), 1; };
  s.db_read_database = [](const char* path) {
    // Only the extension is recorded, since the scratch directory differs between runs: a path
    // ending in "top.acf" gives "acf". Without a dot, rfind returns npos, adding 1 wraps to 0 and
    // the whole path is recorded.
    call("db_read_database:" + std::string(path).substr(std::string(path).rfind('.') + 1));
    return fakes()->read_result;
  };
  s.db_write_database = [](const char* path) {
    call("db_write_database:" + std::string(path).substr(std::string(path).rfind('.') + 1));
    // The result is read after the call is recorded, so a hook that sets write_result to 0 also
    // stops this file from being written.
    if (fakes()->write_result) qls_test::write_file(path, "saved database\n");
    return fakes()->write_result;
  };
  s.db_dump_database = [](const char*) { call("db_dump_database"); };
  s.db_clear_all_flags = [](std::uint32_t bits) { return call("db_clear_all_flags"), bits; };
  s.db_test_all_lattix_equations = [] { return call("db_test_all_lattix_equations"), 1; };
  s.db_find_next_record = next_part;
  s.db_lock_names_database = [](int which) { return call("db_lock_names_database:" + std::to_string(which)), 7; };
  s.db_unlock_names_database = [](int close, int which) {
    call("db_unlock_names_database:" + std::to_string(close) + ":" + std::to_string(which));
  };
  s.nam_write_names_db = [](int) { call("nam_write_names_db"); };
  s.nam_compute_fan_in = [](int) { call("nam_compute_fan_in"); };
  s.dbb_entry = [](hrw_hnode_id, int action, int, int shorting) {
    call("dbb_entry:" + std::to_string(action) + ":" + std::to_string(shorting));
    return fakes()->dbb_result;
  };
  s.dbb_end = [] { return call("dbb_end"), 1; };
  s.ls_begin = [](int) { return call("ls_begin"), 1; };
  s.ls_expand_all_src_equations = [] { call("ls_expand_all_src_equations"); };
  s.ls_setup_vcc_gnd_equ_pt = [](int v) { return call("ls_setup_vcc_gnd_equ_pt"), v; };
  s.ls_calc_all_equations = [](int) { call("ls_calc_all_equations"); };
  s.ls_allow_xor_operand_buffers = [](int allowed) {
    call("ls_allow_xor_operand_buffers:" + std::to_string(allowed));
  };
  // Recorded only where a run turns the step off, so that the runs with it
  // read as before.
  s.ls_allow_softs_as_expanders = [](bool allow) {
    if (!allow) call("ls_allow_softs_as_expanders:0");
  };
  s.ps_allow_held_registers = [](bool allow) {
    if (!allow) call("ps_allow_held_registers:0");
  };
  s.mpp_set_parity_attempt = [](int attempt) { call("mpp_set_parity_attempt:" + std::to_string(attempt)); };
  s.ls_process = [] { call("ls_process"); };
  s.ls_end = [](int v) { return call("ls_end"), v; };
  s.ps_prim_synthesize = [](int) { call("ps_prim_synthesize"); };
  s.pta_pterm_alloc_db = [] { call("pta_pterm_alloc_db"); };
  s.pta_end = [] { call("pta_end"); };
  s.Balancer = [](int v) { return call("Balancer"), v; };
  s.ba_clean_up = [](int) { call("ba_clean_up"); };
  s.smp_process_state_machines = [](int one_hot, int multi) {
    call("smp_process_state_machines:" + std::to_string(one_hot) + ":" + std::to_string(multi));
  };
  s.smp_clean_up = [] { call("smp_clean_up"); };
  s.mls_begin = [] { call("mls_begin"); };
  s.mls_clean_up = [] { call("mls_clean_up"); };
  // mpp and mpp_repartition share mpp_result; a hook on either can still change it for the same
  // call, as it is read after recording.
  s.mpp = [] { return call("mpp"), fakes()->mpp_result; };
  s.mpp_repartition = [] { return call("mpp_repartition"), fakes()->mpp_result; };
  s.mpp_fit = [] {
    // The answer is taken before the call is recorded, because the entry includes it. With
    // fit_results {1, 2}, three calls record "mpp_fit:1", "mpp_fit:2" and "mpp_fit:3". A hook on
    // mpp_fit can therefore change only later answers.
    int r = 3;
    if (!fakes()->fit_results.empty()) {
      r = fakes()->fit_results.front();
      fakes()->fit_results.pop_front();
    }
    call("mpp_fit:" + std::to_string(r));
    return r;
  };
  s.mpp_cleanup = [] { call("mpp_cleanup"); };
  s.mpp_write_fit_file = [](int) -> void* { return call("mpp_write_fit_file"), nullptr; };
  s.mpp_cleanup_fit_file = [](void*) { call("mpp_cleanup_fit_file"); };
  s.Fit_Clean_Up = [] { call("Fit_Clean_Up"); };
  s.fit_create_top_tdo = [](int) { call("fit_create_top_tdo"); };
  s.sn_entry = [] { call("sn_entry"); };
  s.sn_end = [] { call("sn_end"); };
  s.ddm_entry = [] { call("ddm_entry"); };
  s.ddm_cleanup = [] { call("ddm_cleanup"); };
  s.drc_entry = [](int point) { return call("drc_entry:" + std::to_string(point)), 1; };
  s.drc_cleanup = [] { call("drc_cleanup"); };
  // Left out of calls; it just hands its argument back.
  s.drc_reset = [](int v) { return v; };
  // The settings dialog and the report read the real rule sets.
  s.drc_get_rule_pattern = drc_get_rule_pattern;
  s.drc_get_rule_string = drc_get_rule_string;
  s.fsn_entry = [](const char*) { call("fsn_entry"); };
  s.fsn_cleanup = [] { call("fsn_cleanup"); };
  s.lnk_entry = [] { call("lnk_entry"); };
  s.lnk_cleanup = [](int) { call("lnk_cleanup"); };
  s.tpd_entry = [] { call("tpd_entry"); };
  s.tpd_cleanup = [] { call("tpd_cleanup"); };
  s.s2e_init_top_level_data = [] { call("s2e_init_top_level_data"); };
  s.s2e_snf2edf = [] { call("s2e_snf2edf"); };
  s.s2e_end = [](int) { call("s2e_end"); };
  s.as_asm = [](std::int32_t part) { call("as_asm:" + std::to_string(part)); };
  s.as_end = [](int v) { return call("as_end"), v; };
  s.l2p_l2p = [](std::int32_t part) { call("l2p_l2p:" + std::to_string(part)); };
  return s;
}

// Answers the module table query while a test runs. The whole string must match, so "drc" is
// accepted but "dr" is not.
inline bool built_in(std::string_view prefix) {
  for (std::string_view m : {"ge", "sy", "msg", "eh", "cmp", "drc", "acf", "hdb", "hrwbdb", "db", "bm", "pg"})
    if (prefix == m) return true;
  return false;
}

// Batch mode, the generated part table, the compiler's message handle and
// a current project top.tdf in a scratch directory.
class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(1);
    // Installed before the project is opened, and the previous query is kept for TearDown to put
    // back.
    old_query_ = ge_set_module_table_query(built_in);
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    cmp_qls_init(nullptr, nullptr, nullptr);
    // Set before anything can call a recording service. GoogleTest builds a new fixture for each
    // test, so calls starts empty.
    fakes() = &fakes_;
    open_project();
  }
  void TearDown() override {
    // The default services go back before fakes() becomes null; otherwise a recording entry called
    // during the cleanup below would dereference a null pointer.
    cmp_set_services(cmp_default_services());
    cmp_set_time_sources(nullptr, nullptr);
    fakes() = nullptr;
    cmp_debug_flag = 0;
    // These are globals that outlive the fixture, so a stop or an error count left by one test
    // would carry into the next.
    cmp_stop_compile = cmp_aborted_by_user = cmp_num_errors = cmp_num_warnings = 0;
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    ge_free_part_and_family_info();
    // Restored last, so the cleanup above still runs with built_in answering.
    ge_set_module_table_query(old_query_);
  }

  // Writes the design (and, when given, its .acf) and opens it as the
  // batch driver does.
  void open_project(const std::string& acf = "") {
    qls_test::write_file(dir_.file("top.tdf"), "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    // An empty acf writes nothing and removes nothing: a top.acf from an earlier call in the same
    // test stays in place.
    if (!acf.empty()) qls_test::write_file(dir_.file("top.acf"), acf);
    ge_set_src_path(dir_.file("top").c_str());
    // A failure here returns from open_project only, skipping the window and box setup. In SetUp
    // that also keeps the test body from running, but a test that calls open_project itself
    // carries on after it.
    ASSERT_EQ(hrw_project_change(dir_.file("top").c_str()), 1);
    cmp_window_proc(nullptr, WM_CREATE, 0, 0);
    cmp_reset_boxes(0);
  }

  // Installs the recording services.
  void record_services() { cmp_set_services(recording_services()); }

  // Runs a compile of the current project; what it printed.
  std::string compile(int mode = CMP_MODE_COMPILE) {
    ::testing::internal::CaptureStdout();
    // The tree follows the mode's numeric order: CMP_MODE_COMPILE and above use the compiler tree,
    // lower modes the project tree. GoogleTest allows one stdout capture at a time, so neither a
    // caller nor a hook may start another around or during this call.
    cmp_start_compile(nullptr, mode, mode >= CMP_MODE_COMPILE ? hrw_get_compiler_tree_id() : hrw_get_project_tree_id());
    return ::testing::internal::GetCapturedStdout();
  }

  // The stages whose boxes finished, as digits.
  static std::string finished_boxes() {
    // Digits come in box order, not in the order of finishing: boxes 0, 1 and 3 at run_status 2
    // give "013". One character per box holds only for indexes up to 9.
    std::string out;
    for (int b = 0; b < CMP_BOX_COUNT; ++b)
      if (cmp_box[b].run_status == 2) out += static_cast<char>('0' + b);
    return out;
  }

  qls_test::TempDir dir_;
  Fakes fakes_;
  ge_module_table_query old_query_ = nullptr;
};

}  // namespace cmp_test
