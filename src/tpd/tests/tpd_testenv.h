// The environment of the timing-requirement checker's tests: a scratch
// project (top.tdf) with its compiler hierarchy node for timing
// assignments, the compiler options' global requirements, a timing netlist
// top.snf written from a description (qls_snf_text.h), a report file, and
// the checker run as a compile runs it (under the catch point that internal
// and fatal errors jump back to), with the messages it sent.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_api.h"
#include "hrw_testsupport.h"
#include "qls_compile_shell.h"
#include "qls_snf_text.h"
#include "support/qls_testutil.h"
#include "tpd/tpd_internal.h"

namespace tpd_test {

inline std::vector<msg_id>& sent() {
  static std::vector<msg_id> s;
  return s;
}

inline int count_sent(msg_id id) { return static_cast<int>(std::count(sent().begin(), sent().end(), id)); }

inline msg_id jump_on_fatal(msg_id id) {
  const char kind = static_cast<char>(id >> 24);
  if ((kind == 'I' || kind == 'F') && eh_catch_point_active()) eh_jump_to_catch_point();
  return id;
}

inline bool texts_built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "cmp", "sna", "tpd"})
    if (p == prefix) return true;
  return false;
}

inline std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// (source, destination) names to (longest, shortest) delays.
using Delays = std::map<std::pair<std::string, std::string>, std::pair<std::int64_t, std::int64_t>>;

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    old_dir_ = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    old_query_ = ge_set_module_table_query(texts_built_in);
    tpd_register_string_table();
    project_ = hrw_stub_create_project(dir_.file("top.tdf").c_str());
    hrw_stub_set_project(project_);
    ge_set_src_path(dir_.file("top.tdf").c_str());
    cmp_options* o = cmp_get_options();
    o->default_tpd[0] = o->default_tco[0] = o->default_tsu[0] = o->default_fmax[0] = '\0';
    o->cut_bidir_timing = o->cut_clear_preset_timing = 0;
    sent().clear();
    tpd_set_report_observer([](msg_id id) { sent().push_back(id); });
  }
  void TearDown() override {
    shell.reset();
    tpd_cleanup();
    tpd_set_report_observer(nullptr);
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    ge_set_module_table_query(old_query_);
    ASSERT_EQ(chdir(old_dir_.c_str()), 0);
  }

  // Writes top.snf from a description.
  void netlist(const std::string& description, int type = SNF_TIMING_NETLIST) {
    std::string error;
    const std::string text =
        type == SNF_TIMING_NETLIST ? description : "type " + std::to_string(type) + "\n" + description;
    ASSERT_TRUE(qls_snf_text::write_text(text, dir_.file("top.snf"), &error)) << error;
  }
  // A timing assignment of the compile (variable TPD_VAR_*).
  void assign(const char* node, int variable, const char* value) {
    ASSERT_NE(hrw_asg_add_timing(hrw_get_compiler_hnode_id(), 1, 0, node, variable, value), 0);
  }
  void global(char (cmp_options::*field)[CMP_OPT_TIME_SIZE], const char* value) {
    std::snprintf(cmp_get_options()->*field, CMP_OPT_TIME_SIZE, "%s", value);
  }
  // Runs the checker as a compile does; true when it returned (no internal
  // or fatal error jumped back).
  bool check() {
    shell.reset();
    shell = std::make_unique<qls_cnf::CompileShell>();
    sent().clear();
    const eh_error_counter old = eh_set_error_counter(jump_on_fatal);
    result_ = 0;
    const bool completed = eh_run_under_catch_point([this] { result_ = tpd_entry(); });
    if (!completed) tpd_cleanup();
    eh_set_error_counter(old);
    return completed;
  }
  // The delay lists of every destination, computed as a run computes them
  // (the run's steps up to the delays).
  Delays delays() {
    Delays out;
    shell.reset();
    shell = std::make_unique<qls_cnf::CompileShell>();
    sent().clear();
    const eh_error_counter old = eh_set_error_counter(jump_on_fatal);
    const bool completed = eh_run_under_catch_point([&] {
      if (!tpd_init() || !tpd_open_snf() || !tpd_get_user_specs() || !tpd_add_all_sources() ||
          !tpd_add_all_destinations() || !tpd_add_all_cutoffs() || !tpd_calculate_delays())
        return;
      for (std::size_t d = 0; d < tpd_destinations.size(); ++d)
        for (const tpd_dest_entry& e : tpd_destination_lists[d])
          out[{tpd_node_name(e.source), tpd_destination_names[d]}] = {e.longest_delay, e.shortest_delay};
    });
    EXPECT_TRUE(completed);
    tpd_free_all_delay_lists();
    tpd_close_snf();
    tpd_cleanup();
    eh_set_error_counter(old);
    return out;
  }
  std::string report() const { return read(dir_.file("top.rpt")); }
  std::string rpt_path() const { return dir_.file("top.rpt"); }
  // The texts of the messages of one kind shown in the run.
  std::vector<std::string> texts(msg_type type) const { return shell->texts(type); }
  // The rows of the timing assignments section (after its two headings).
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    const std::string r = report();
    std::size_t at = r.rfind("Critical Path\n\n");
    if (at == std::string::npos) return out;
    std::istringstream lines(r.substr(at + 15));
    std::string line;
    while (std::getline(lines, line) && !line.empty() && line[0] != '\f') out.push_back(line);
    return out;
  }

  qls_test::TempDir dir_;
  std::string old_dir_;
  hrw_hnode_id project_ = nullptr;
  ge_module_table_query old_query_ = nullptr;
  std::unique_ptr<qls_cnf::CompileShell> shell;
  int result_ = 0;
};

}  // namespace tpd_test
