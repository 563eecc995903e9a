// The environment of the functional SNF extractor's tests: a fresh
// database of a top-level design whose records a test makes one by one
// (named through the design's symbol table), the extractor run on it in a
// scratch project, the netlist read back, and the messages the extractor
// sent.  A compile's catch point can be armed so that internal and fatal
// errors jump back as they do in a compile.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "errhand/eh.h"
#include "fsn/fsn_internal.h"
#include "genlib/ge_path.h"
#include "ls_testenv.h"
#include "qls_compile_shell.h"
#include "qls_link_top.h"
#include "qls_snf_eval.h"

namespace fsn_test {

inline std::vector<msg_id>& sent() { return qls_cnf::sent_ids(); }
using qls_cnf::count_sent;
using qls_cnf::jump_on_fatal;

class Run : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    sent().clear();
    fsn_set_report_observer([](msg_id id) { sent().push_back(id); });
    top_.emplace();
  }
  void TearDown() override {
    fsn_cleanup();
    fsn_set_report_observer(nullptr);
    eh_set_error_counter(old_counter_);
    ls_test::Run::TearDown();
  }

  // Records of the design, named in its symbol table.
  std::int32_t named(std::int32_t id, const std::string& name) { return top_->name(id, name); }
  std::int32_t input(const std::string& name) { return top_->pin(DBRT_INPUT, name); }
  std::int32_t pin(int type, const std::string& name, std::int32_t source) { return top_->pin(type, name, source); }
  std::int32_t output(const std::string& name, std::int32_t source) { return pin(DBRT_OUTPUT, name, source); }
  std::int32_t bidir(const std::string& name, std::int32_t source) { return pin(DBRT_BIDIR, name, source); }
  std::int32_t gate(int type, const std::vector<std::int32_t>& sources, const std::string& name = "") {
    return top_->gate(type, sources, name);
  }
  // A list record (GROUP, CONNECTED_PINS, MACHINE_BITS, STATE_VALUE).
  std::int32_t list(int type, const std::vector<std::int32_t>& members, const std::string& name = "") {
    return top_->list(type, members, name);
  }

  // Runs the extractor on the database; its result.  The netlist is read
  // back when it was written.
  int extract(const char* name = nullptr) {
    const int result = fsn_entry(name);
    std::string error;
    if (result) {
      EXPECT_TRUE(snf.load(dir_.file(name != nullptr ? name : "top.snf"), &error)) << error << " written as " << fsn_snf_filename;
    }
    return result;
  }
  // Runs the extractor as a compile does: under the catch point, which
  // internal and fatal errors jump back to, with the clean-up after a jump.
  bool extract_under_catch_point() {
    qls_cnf::CompileShell shell;
    old_counter_ = eh_set_error_counter(jump_on_fatal);
    const bool completed = eh_run_under_catch_point([] { fsn_entry(nullptr); });
    if (!completed) fsn_cleanup();
    eh_set_error_counter(old_counter_);
    return completed;
  }

  // Netlist helpers.
  std::uint32_t node_of(const std::string& name) const { return snf.node(name); }
  const qls_snf::Device& driver(std::uint32_t node) const {
    static const qls_snf::Device none;
    if (node == 0 || node >= snf.nodes().size() || snf.nodes()[node].device >= snf.devices().size()) return none;
    return snf.devices()[snf.nodes()[node].device];
  }
  int count_devices(std::uint32_t type) const { return static_cast<int>(snf.devices_of(type).size()); }
  std::int32_t rdf(std::int32_t id) const { return db_rec<db_node>(id)->rdf_id; }

  qls_snf::Netlist snf;
  std::optional<qls_link::Top> top_;
  eh_error_counter old_counter_ = nullptr;
};

}  // namespace fsn_test
