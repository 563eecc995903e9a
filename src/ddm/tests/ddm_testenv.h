// The environment of the optimiser's tests: timing netlists made gate by
// gate through the SNF library as <project>/top.snf, the optimiser run as a
// compile runs it, and the two netlists compared: the level of every named
// node for every input assignment, and the smallest delay from every input
// pin to every named node.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ddm/ddm_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "ls_testenv.h"
#include "qls_compile_shell.h"
#include "qls_snf_eval.h"
#include "qls_testutil.h"

namespace ddm_test {

inline std::vector<msg_id>& sent() { return qls_cnf::sent_ids(); }
using qls_cnf::count_sent;
using qls_cnf::jump_on_fatal;

// A timing netlist being made.
class Net {
 public:
  explicit Net(const std::string& path) : path_(path) {
    ok_ = sna_create_snf(path.c_str(), 0, 0, &h_, nullptr) == SNA_OK && sna_begin_read(h_) == SNA_OK &&
          sna_begin_edit(h_) == SNA_OK && sna_set_snf_type(SNF_TIMING_NETLIST, h_) == SNA_OK;
  }
  ~Net() { close(); }
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  std::uint32_t node(const std::string& name = "", std::uint8_t type = 0, std::uint8_t attribute = 0) {
    std::uint32_t n = 0;
    ok_ = ok_ && sna_add_node(&n, type, attribute, 0, h_) == SNA_OK;
    if (!name.empty()) {
      std::uint32_t sym = 0;
      ok_ = ok_ && sna_add_symbol(name.c_str(), &sym, h_) == SNA_OK && sna_add_name(n, 0, sym, h_) == SNA_OK;
    }
    return n;
  }
  std::uint32_t input(const std::string& name) { return node(name, SNF_NODE_INOUT, SNF_ATTR_INPUT); }
  // A device of type with one delay driving a new node (named when a name is given).
  std::uint32_t gate(std::uint32_t type, std::uint32_t delay, const std::vector<std::uint32_t>& inputs,
                     const std::string& name = "") {
    return onto(node(name), type, delay, inputs);
  }
  // The same, driving an existing node.
  std::uint32_t onto(std::uint32_t out, std::uint32_t type, std::uint32_t delay, const std::vector<std::uint32_t>& inputs) {
    std::vector<std::uint32_t> pins{out};
    pins.insert(pins.end(), inputs.begin(), inputs.end());
    std::uint32_t d = 0;
    const std::uint32_t delays[1] = {delay};
    ok_ = ok_ && sna_add_device(type, 1, delays, static_cast<std::uint32_t>(pins.size()), pins.data(), &d, h_) == SNA_OK;
    if (ok_) sna_map_node(out, h_)->device = d;
    return out;
  }
  sna_handle handle() const { return h_; }
  bool ok() const { return ok_; }
  void close() {
    if (h_ == SNA_NO_HANDLE) return;
    ok_ = ok_ && sna_write_snf(path_.c_str(), h_) == SNA_OK;
    sna_end_edit(h_);
    sna_end_read(h_);
    sna_unload_snf(h_);
    h_ = SNA_NO_HANDLE;
  }

 private:
  std::string path_;
  sna_handle h_ = SNA_NO_HANDLE;
  bool ok_ = false;
};

// Levels of the named non-input nodes for every assignment of the inputs
// (at most 12), and the smallest delay from each input to each of them.
struct Behaviour {
  std::map<std::string, std::vector<int>> levels;
  std::map<std::pair<std::string, std::string>, long> delays;
};

inline long min_delay(const qls_snf::Netlist& n, std::uint32_t from, std::uint32_t to, std::map<std::uint32_t, long>& memo,
                      std::set<std::uint32_t>& busy) {
  if (to == from) return 0;
  if (to <= 2 || to >= n.nodes().size()) return -1;
  if (auto m = memo.find(to); m != memo.end()) return m->second;
  const std::uint32_t d = n.nodes()[to].device;
  long best = -1;
  if (d != 0 && !busy.count(to)) {
    const qls_snf::Device& dev = n.devices()[d];
    static const std::set<std::uint32_t> stops = {SNF_DFF, SNF_DFFE, SNF_LATCH, SNF_TRI};
    if (!dev.pins.empty() && dev.pins[0] == to && !stops.count(dev.type)) {
      busy.insert(to);
      for (std::size_t k = 1; k < dev.pins.size(); ++k) {
        if (dev.type == SNF_RFDLY && k == 2) continue;
        const long p = min_delay(n, from, dev.pins[k], memo, busy);
        const long delay = dev.type == SNF_TRI ? 0 : static_cast<long>(dev.delays.empty() ? 0 : dev.delays[0]);
        if (p >= 0 && (best < 0 || p + delay < best)) best = p + delay;
      }
      busy.erase(to);
    }
  }
  memo[to] = best;
  return best;
}

inline Behaviour behaviour(const std::string& path) {
  qls_snf::Netlist n;
  std::string error;
  Behaviour b;
  if (!n.load(path, &error)) return b;
  std::vector<std::pair<std::string, std::uint32_t>> inputs, named;
  for (std::uint32_t k = 3; k < n.nodes().size(); ++k) {
    if (n.nodes()[k].names.empty()) continue;
    if (n.is_input_pin(k)) inputs.emplace_back(n.nodes()[k].names.front(), k);
    else named.emplace_back(n.nodes()[k].names.front(), k);
  }
  qls_snf::Simulator sim(n);
  const std::size_t count = inputs.size() < 12 ? inputs.size() : 12;
  for (std::uint32_t bits = 0; bits < (1u << count); ++bits) {
    for (std::size_t k = 0; k < count; ++k) sim.set(inputs[k].first, (bits >> k) & 1 ? qls_snf::V1 : qls_snf::V0);
    for (const auto& [name, node] : named) b.levels[name].push_back(sim.value(n.node(name)));
  }
  for (const auto& [in, from] : inputs)
    for (const auto& [out, to] : named) {
      std::map<std::uint32_t, long> memo;
      std::set<std::uint32_t> busy;
      b.delays[{in, out}] = min_delay(n, from, n.node(out), memo, busy);
    }
  return b;
}

class Run : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    ge_set_src_path(dir_.file("top.tdf").c_str());
    sent().clear();
    ddm_set_report_observer([](msg_id id) { sent().push_back(id); });
  }
  void TearDown() override {
    shell.reset();
    ddm_cleanup();
    ddm_split_one_ids = 400;
    ddm_split_two_ids = 700;
    ddm_replay_walks = true;
    ddm_set_report_observer(nullptr);
    for (const char* key : {"DDM_NAME_FLAG", "DUMP_SNF", "DDM_COMPILED_MODEL", "DDM_REDUCE_MCELL"}) ge_put_cfg(key, nullptr);
    ddm_name_flag = 0;
    ls_test::Run::TearDown();
  }
  std::string snf_path() { return dir_.file("top.snf"); }
  // Runs the optimiser as a compile does; true when it returned.
  bool optimise() {
    shell.reset();
    shell = std::make_unique<qls_cnf::CompileShell>();
    result_ = 0;
    const bool completed = eh_run_under_catch_point([this] { result_ = ddm_entry(); });
    if (!completed) ddm_cleanup();
    return completed;
  }
  qls_snf::Netlist load() {
    qls_snf::Netlist n;
    std::string error;
    EXPECT_TRUE(n.load(snf_path(), &error)) << error;
    return n;
  }
  static const qls_snf::Device& driver(const qls_snf::Netlist& n, std::uint32_t node) {
    return n.devices()[n.nodes()[node].device];
  }
  int result_ = 0;
  std::unique_ptr<qls_cnf::CompileShell> shell;
};

}  // namespace ddm_test
