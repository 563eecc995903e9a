// The environment of the multi-level synthesis tests: a fresh database and
// project for a device family, the messages multi-level synthesis reported,
// the network read from the database, and builders of named records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_logopt.h"
#include "logsyn/ls_minimize.h"
#include "ls_testenv.h"
#include "mls/mls_internal.h"
#include "mls_eval.h"
#include "mls_gen.h"

namespace mls_test {

using ls_test::kBasalt;
using ls_test::kLoom;
using ls_test::kRidge;
using ls_test::kSlate;
using ls_test::kWeave;

class Run : public ls_test::Run {
 protected:
  explicit Run(int family = kLoom) : ls_test::Run(family) {}
  void SetUp() override;
  void TearDown() override;

  // Steps 2, 7 and 9 of a run: the device, the run state and the network
  // read from the database; with `collect`, garbage collection then counts
  // the fanouts (and drops what no output pin reads).
  void read_network(bool collect = true);
  // The first steps of a run up to the network check (steps 10 to 16)
  // after read_network.
  void mark_network();
  // mls_begin, then the compiler's clean-up; false when a message ended the
  // run at the catch point.
  bool run_stage();
  // Runs fn; false when a message ended the run (an internal error).
  template <class Fn>
  bool ends_normally(Fn&& fn) {
    try {
      fn();
      return true;
    } catch (const eh_compile_stopped&) {
      return false;
    }
  }

  // An empty database in place of the one built so far, the compile's
  // family as before.
  void fresh_database();

  int count(msg_id id) const;
  std::vector<msg_id>& messages() const;

 private:
  // The minimiser's workspace while the test lives, as a run gives it.
  std::vector<std::int32_t> workspace_ = std::vector<std::int32_t>(LS_MIZER_WORDS + 1);
  std::int32_t* saved_mizer_ = nullptr;
};

// A secondary-input table of the test's own in place of the device's
// while the object lives: every row as the generated parts' default row
// (any source, no inversion) until the test changes it.
class ScopedPorts {
 public:
  ScopedPorts();
  ~ScopedPorts();
  ScopedPorts(const ScopedPorts&) = delete;
  ScopedPorts& operator=(const ScopedPorts&) = delete;
  ddf_port& row(int k) { return ports_[k]; }

 private:
  ddf_port ports_[MLS_REGISTER_SLOTS];
  ddf_port* saved_;
  std::int32_t saved_count_;
};

// --- Records -----------------------------------------------------------------------------------

using mls_gen::add_string;
// Gives a record a name (its own symbol table).
void set_name(std::int32_t id, const std::string& name);
std::int32_t make_input(const std::string& name);
std::int32_t make_output(std::int32_t source, const std::string& name);
std::int32_t make_bidir(std::int32_t source, const std::string& name);
// Inputs i0, i1, ..., each also driving an output p0, p1, ... that keeps it
// in the network.
std::vector<std::int32_t> make_kept_inputs(int count);
// A register or latch of the type with its sources in port order.
std::int32_t make_register(int type, const std::vector<std::int32_t>& sources);
std::int32_t make_tri(std::int32_t in, std::int32_t oe);
std::int32_t make_pterm(const std::vector<std::int32_t>& factors);

// The node read from a record, or none.
mls_node* node_of(std::int32_t id);
// The network's nodes of a record type, in list order.
std::vector<mls_node*> nodes_of_type(std::int32_t type);

// --- Networks built in memory ----------------------------------------------------------------------

// A term naming the node, inverted or not.
inline mls_term use(mls_node* node, bool inverted = false) { return {inverted ? MLS_TF_INVERT : 0u, node}; }
// A node of the record type and operator with the flags and terms (their
// nodes gain a use); its options are the defaults of a record: every value
// not set, chain lengths as the reading makes them (carry 32, cascade 2).
mls_node* new_node(std::int32_t type, std::int32_t op, std::uint32_t flags, std::vector<mls_term> terms);
// An input pin, an output pin and a gate, marked as primitive marking
// leaves them.
mls_node* new_input();
mls_node* new_output(mls_node* from, bool inverted = false);
mls_node* new_gate(std::int32_t op, std::vector<mls_term> terms);
// A register in port order; missing ports are VCC.
mls_node* new_dffe(std::vector<mls_term> ports);

// Marks the network as the mapping leaves it: the given nodes become
// modules beside the primitives, and every module's support is the modules
// its cone reads (the terms of primitives and gates, down to modules).
void mark_as_mapped(const std::vector<mls_node*>& modules);

// Checks the network through the driver's step hook: at step 9 against
// the database (registers read free), then after every later step up to
// `last` against the network of step 11 (after feedback removal; steps
// 10 and 11 against step 9's network when no loop is open).  `cuts` names
// records cut while loops are open; comparisons after step 11 are
// exhaustive up to `exhaustive_limit` cut points; a step that leaves the
// network as the last step compared found it is not compared again.
// Failures collect per step.
void watch_steps(const mls_eval::Options& cuts, bool loops, int last = 43, int exhaustive_limit = 16);
const std::vector<std::string>& step_failures();
// The check watch_steps runs after each step (for a hook of a test's own
// that alters the network before it).
void watched_step(int step);
// The steps whose comparison was not run again: they left the network as
// the last step compared found it.
int repeated_steps();
// The network read at step 9 by the last watched run (registers read
// free, as the cells' oracle reads them), or none.
mls_eval::Model* read_model();
// After product-term mapping: the first macrocell over a device limit
// (product terms of either input, distinct inputs, shared expanders),
// described; empty when every one keeps to them.
std::string check_pterm_limits();
void stop_watching();

// The product-term fitter's settings of a one-macrocell fit test: metric
// weights, 36 inputs and 4 shared expanders a macrocell, the XOR inputs not
// shared, then the fit-resource list.
void set_one_macrocell_fit_settings();

// The network's logic now equals the reference's (a model taken before);
// a failure names the difference.
void expect_same_logic(mls_eval::Model& reference, const mls_eval::Options& options = {});

}  // namespace mls_test
