// The environment of the timing netlist extractor's tests: a fresh database
// in a scratch project, fits made record by record (qls_fitgen.h), the
// extractor run as a compile runs it (under the catch point that internal
// and fatal errors jump back to), the netlist read back, the messages it
// sent, and the timing models of the generated .dmf files.
#pragma once

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_window.h"
#include "errhand/eh.h"
#include "genlib/ge_path.h"
#include "ls_oracle.h"
#include "ls_testenv.h"
#include "qls_compile_shell.h"
#include "qls_fitgen.h"
#include "qls_snf_eval.h"
#include "qls_testutil.h"
#include "simnet/sn_internal.h"

namespace sn_test {

inline std::vector<msg_id>& sent() { return qls_cnf::sent_ids(); }
using qls_cnf::count_sent;
using qls_cnf::jump_on_fatal;

// The modules whose texts the tests read: the message layers', compiler
// control's, the SNF library's and the extractor's and optimiser's.
inline bool texts_built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "ls", "sn", "cmp", "sna", "db", "ddm"})
    if (p == prefix) return true;
  return false;
}

inline std::string sent_text() {
  std::string text;
  char id[16];
  for (msg_id s : sent()) {
    std::snprintf(id, sizeof id, "%08X ", static_cast<unsigned>(s));
    text += id;
  }
  return text;
}

// A part's generated timing model: key values and the TPIA fan-out list.
struct Model {
  std::map<std::string, long> keys;
  std::vector<long> tpia;
  long operator[](const std::string& key) const {
    auto it = keys.find(key);
    return it != keys.end() ? it->second : key == "TSCALE" ? 46 : 0;
  }
};

inline Model read_model(const std::string& part) {
  Model m;
  std::ifstream in(qls_test::bin_dir() + "/" + part + ".dmf");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '%') continue;
    std::istringstream words(line);
    std::string key, value;
    words >> key;
    std::vector<long> values;
    while (words >> value) values.push_back(std::stol(value));
    if (values.empty()) continue;
    m.keys[key] = values[0];
    if (key == "TPIA") m.tpia = values;
  }
  return m;
}

class Run : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    ge_set_module_table_query(texts_built_in);
    sn_register_string_table();
    cmp_register_string_table();
    sent().clear();
    sn_forget_errors();  // an error an earlier test provoked on purpose
    sn_set_report_observer([](msg_id id) { sent().push_back(id); });
  }
  void TearDown() override {
    shell.reset();
    sn_end();
    sn_routing_delay_for_tests = nullptr;
    sn_ddf_opened_for_tests = nullptr;
    sn_set_report_observer(nullptr);
    ls_test::Run::TearDown();
  }

  // Runs the extractor as a compile does; true when it returned (no
  // internal or fatal error jumped back).
  bool extract() {
    shell.reset();
    shell = std::make_unique<qls_cnf::CompileShell>();
    const eh_error_counter old = eh_set_error_counter(jump_on_fatal);
    result_ = 0;
    const bool completed = eh_run_under_catch_point([this] { result_ = sn_entry(); });
    if (!completed) sn_end();
    eh_set_error_counter(old);
    return completed;
  }
  // Loads a netlist the run wrote.
  void load(const std::string& name = "top.snf") {
    std::string error;
    ASSERT_TRUE(snf.load(dir_.file(name), &error)) << error;
  }

  // The device driving a node.
  const qls_snf::Device& driver(std::uint32_t node) const {
    static const qls_snf::Device none;
    if (node == 0 || node >= snf.nodes().size() || snf.nodes()[node].device >= snf.devices().size()) return none;
    return snf.devices()[snf.nodes()[node].device];
  }
  // The smallest sum of first delay words from node `from` to node `to`
  // through combinational devices; -1 when no path.
  long path(std::uint32_t from, std::uint32_t to, int depth = 0) const {
    if (to == from) return 0;
    if (depth > 64 || to <= 2 || to >= snf.nodes().size()) return -1;
    const qls_snf::Device& d = driver(to);
    static const std::set<std::uint32_t> stops = {SNF_DFF, SNF_DFFE, SNF_LATCH, SNF_TRI, SNF_WAND};
    if (d.pins.empty() || d.pins[0] != to || stops.count(d.type)) return -1;
    long best = -1;
    for (std::size_t k = 1; k < d.pins.size(); ++k) {
      if (d.type == SNF_RFDLY && k == 2) continue;
      const long p = path(from, d.pins[k], depth + 1);
      if (p >= 0 && (best < 0 || p + static_cast<long>(d.delays[0]) < best)) best = p + static_cast<long>(d.delays[0]);
    }
    return best;
  }
  // The register device whose output node carries the name.
  std::uint32_t register_of(const std::string& name) const {
    return snf.nodes()[snf.node(name)].device;
  }
  // The TRI device of an output pin.
  const qls_snf::Device& tri_of(const std::string& pin) const {
    const qls_snf::Device& wand = driver(snf.node(pin));
    return driver(wand.pins[2]);
  }

  qls_snf::Netlist snf;
  int result_ = 0;
  // The messages of the last extraction, as the compile shows them.
  std::unique_ptr<qls_cnf::CompileShell> shell;
};

}  // namespace sn_test
