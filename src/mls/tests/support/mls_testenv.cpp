// The environment of the multi-level synthesis tests (see mls_testenv.h).

#include "mls_testenv.h"

#include <algorithm>
#include <cstring>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_module.h"
#include "logsyn/ls_run.h"
#include "mls/mls_pt.h"

namespace mls_test {

namespace {

// Brackets each test with the hooks and globals of multi-level synthesis, builds records and
// in-memory nodes, and compares the network with earlier snapshots as the driver steps through a
// run. SetUp installs an observer that appends message ids to one static list, which count and
// messages read. A second static, the Watch, holds the reference models and failures: watch_steps
// resets it and hooks in check_step, which stores references at steps 9 and 11 and checks later
// steps against them. Results must be read before stop_watching discards them.
std::vector<msg_id>& reported() {
  static std::vector<msg_id> r;
  return r;
}

void observe(msg_id id) { reported().push_back(id); }

bool known_module(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "ls", "mls", "cmp", "db", "ps"})
    if (p == prefix) return true;
  return false;
}

}  // namespace

void Run::SetUp() {
  ls_test::Run::SetUp();
  ge_set_module_table_query(known_module);
  mls_register_string_table();
  cmp_register_string_table();
  // The list outlives the test object, so it is emptied before the observer goes in; otherwise
  // count would include messages of an earlier test.
  reported().clear();
  mls_set_report_observer(observe);
  // The global mizer points into this object's workspace_ until TearDown puts the old pointer
  // back; leaving it would dangle once the test object is gone.
  saved_mizer_ = mizer;
  mizer = workspace_.data();
}

// The clean-up has to precede the allocation check, which expects zero held blocks. The step hook
// is dropped here as well, so a test that ends without stop_watching does not leave it for the
// next one.
void Run::TearDown() {
  mls_clean_up();
  mls_set_report_observer(nullptr);
  mls_set_step_hook(nullptr);
  EXPECT_EQ(mls_num_allocs, 0) << "blocks of the run still held";
  mizer = saved_mizer_;
  ls_test::Run::TearDown();
}

void Run::read_network(bool collect) {
  mls_open_ddf();
  mls_reset_run_state();
  mls_read_database();
  mls_set_synthesized_node_options();
  if (!collect) return;
  mls_garbage_collect();
  mls_rank_nodes();
}

void Run::mark_network() {
  mls_mark_io_pins(0);
  mls_mark_hard_buffers(0);
  mls_io_no_duplicate(0);
  mls_remove_comb_feedback();
  mls_sort_by_dag_order();
}

// The clean-up runs whether mls_begin finished or was stopped by a message. An exception other
// than eh_compile_stopped passes through ends_normally and skips it.
bool Run::run_stage() {
  const bool ended = ends_normally([] { mls_begin(); });
  mls_clean_up();
  return ended;
}

// A failed ASSERT_EQ returns from this function only, leaving the family unset while the calling
// test continues.
void Run::fresh_database() {
  db_end();
  ASSERT_EQ(db_begin(), 1);
  db_partinfo_family = family_;
  db_forget_synthesis_defaults();
}

int Run::count(msg_id id) const {
  int n = 0;
  for (msg_id m : reported()) n += m == id;
  return n;
}

// Hands out the shared list itself although the method is const, so a test that clears it also
// resets what count sees.
std::vector<msg_id>& Run::messages() const { return reported(); }

// The old table and count are saved before the globals are redirected to ports_, which lives
// inside this object. Nested objects must therefore end in reverse order, as scopes do.
ScopedPorts::ScopedPorts() : saved_(mls_ddf.lc_ports), saved_count_(mls_ddf.lc_port_count) {
  for (ddf_port& p : ports_) p = {{0, 0, 0, 0, 1, 0}};
  mls_ddf.lc_ports = ports_;
  mls_ddf.lc_port_count = MLS_REGISTER_SLOTS;
}

ScopedPorts::~ScopedPorts() {
  mls_ddf.lc_ports = saved_;
  mls_ddf.lc_port_count = saved_count_;
}

// --- Records -----------------------------------------------------------------------------------

void set_name(std::int32_t id, const std::string& name) { mls_gen::set_name(id, name); }

std::int32_t make_input(const std::string& name) { return mls_gen::make_named_pin(DBRT_INPUT, 0, name); }

std::int32_t make_output(std::int32_t source, const std::string& name) {
  return mls_gen::make_named_pin(DBRT_OUTPUT, source, name);
}

std::vector<std::int32_t> make_kept_inputs(int count) {
  std::vector<std::int32_t> pins;
  for (int k = 0; k < count; ++k) {
    pins.push_back(make_input("i" + std::to_string(k)));
    make_output(pins.back(), "p" + std::to_string(k));
  }
  return pins;
}
std::int32_t make_bidir(std::int32_t source, const std::string& name) {
  return mls_gen::make_named_pin(DBRT_BIDIR, source, name);
}

std::int32_t make_register(int type, const std::vector<std::int32_t>& sources) {
  return ls_test::make_gate(type, sources);
}

// The data input goes to source 0 and the enable to source 2; source 1 is not written here.
std::int32_t make_tri(std::int32_t in, std::int32_t oe) {
  const std::int32_t id = db_malloc_record(DBRT_TRI, sizeof(db_tri));
  *db_source(db_ptr(id), 0) = in;
  *db_source(db_ptr(id), 2) = oe;
  return id;
}

// The record has one slot more than the factors: three factors give a count of 4 and 16 bytes of
// tail, with f[0] to f[2] written and the last slot left as db_malloc_record made it.
std::int32_t make_pterm(const std::vector<std::int32_t>& factors) {
  const std::int32_t id =
      db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
  db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
  std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(id));
  for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
  return id;
}

// Several nodes may carry the same src_id, so a node flagged as read from the database wins. Only
// if there is none does the second pass accept a node whose type matches the record's, with type 0
// standing in for an invalid record.
mls_node* node_of(std::int32_t id) {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->src_id == id && (n->flags & MLS_NF_FROM_DB)) return n;
  const std::int32_t type = db_is_valid_record(id) ? db_ptr(id)->type : 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->src_id == id && n->db_type == type) return n;
  return nullptr;
}

std::vector<mls_node*> nodes_of_type(std::int32_t type) {
  std::vector<mls_node*> found;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->db_type == type) found.push_back(n);
  return found;
}

mls_node* new_node(std::int32_t type, std::int32_t op, std::uint32_t flags, std::vector<mls_term> terms) {
  mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
  n->db_type = type;
  n->op = op;
  n->flags |= flags;
  ge_init_attribute_struct(&n->options);
  n->options.carry_length = 32;
  n->options.cascade_length = 2;
  return n;
}

mls_node* new_input() {
  return new_node(DBRT_INPUT, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_FIXED | MLS_NF_BOUNDARY, {});
}

mls_node* new_output(mls_node* from, bool inverted) {
  return new_node(DBRT_OUTPUT, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_PIN | MLS_NF_FIXED, {use(from, inverted)});
}

mls_node* new_gate(std::int32_t op, std::vector<mls_term> terms) {
  return new_node(DBRT_WIRE, op, 0, std::move(terms));
}

mls_node* new_dffe(std::vector<mls_term> ports) {
  // Short lists are padded with terms that have no node, and entries beyond MLS_REGISTER_SLOTS are
  // dropped.
  ports.resize(MLS_REGISTER_SLOTS, mls_term{0, nullptr});
  mls_node* r = new_node(DBRT_DFFE, MLS_OP_NONE, MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_BOUNDARY, std::move(ports));
  r->is_register = 1;
  return r;
}

// All flags are changed before any support is built, because each walk stops at modules and must
// see the final set of them.
void mark_as_mapped(const std::vector<mls_node*>& modules) {
  for (mls_node* m : modules) {
    m->flags &= ~MLS_NF_SOFT;
    m->flags |= MLS_NF_HARD;
  }
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
    if (!mls_is_module(m)) continue;
    mls_clear_support_table(&m->support);
    // Walks back from m through gates and stops at the first module on each path. If m reads gate
    // g, and g reads module a and m itself, the support is just a: g is walked through and m is
    // skipped. The seen list keeps shared nodes from being added twice and ends the walk on loops.
    std::vector<mls_node*> stack{m};
    std::vector<mls_node*> seen;
    while (!stack.empty()) {
      mls_node* n = stack.back();
      stack.pop_back();
      for (int i = 0; i < n->term_count; ++i) {
        mls_node* f = n->terms[i].node;
        if (f == nullptr || f == m || std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
        seen.push_back(f);
        if (mls_is_module(f))
          mls_add_node_to_support(f, &m->support);
        else
          stack.push_back(f);
      }
    }
  }
}

namespace {

struct Watch {
  std::unique_ptr<mls_eval::Model> read;     // the network read (step 9)
  std::unique_ptr<mls_eval::Model> read_free;  // the same, registers read free
  std::unique_ptr<mls_eval::Model> ordered;  // after feedback removal (step 11)
  mls_eval::Options cuts;
  bool loops = false;
  int last = 43;
  int exhaustive_limit = 16;
  std::vector<std::string> failures;
  std::string passed;  // the fingerprints of the last comparison passed
  int repeats = 0;     // steps whose comparison would have repeated it
};

Watch& watch() {
  static Watch w;
  return w;
}

void check_step(int step) {
  Watch& w = watch();
  // An empty string means no failure, so the results of the checks can be passed in directly.
  auto fail = [&](const std::string& what) {
    if (!what.empty()) w.failures.push_back("step " + std::to_string(step) + ": " + what);
  };
  // After product-term mapping: no fit record is left and every macrocell
  // keeps to the device's limits.
  if (step == 35 && !mls_is_lut_device()) {
    // This block stands before the range test below, so the mapping is checked at step 35 even
    // when `last` is smaller.
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      if (n->fit_record != nullptr) fail("a fit record outlives the mapping");
    if (mls_epld_need_clean_up != 0) fail("the mapping left records to clean up");
    if (mls_number_of_errors_reported == 0) fail(check_pterm_limits());
  }
  if (step < 9 || step > w.last) return;
  fail(mls_eval::check_links());
  if (step == 9) {
    // The database and the network are both modelled with storage_semantics off, so that like is
    // compared with like. Two snapshots are then kept: one under the caller's cuts for steps 10
    // and 11, and one with registers free for read_model.
    mls_eval::Options free = w.cuts;
    free.storage_semantics = false;
    auto db = mls_eval::database_model(free);
    auto now = mls_eval::network_model(free);
    fail(mls_eval::compare(*db, *now));
    w.read = mls_eval::network_model(w.cuts);
    w.read_free = mls_eval::network_model(free);
    return;
  }
  // Step 10 is compared even with loops open, under the cuts; step 11 only without them. Both need
  // the snapshot that step 9 stored.
  if (step == 10 || (step == 11 && !w.loops)) {
    auto now = mls_eval::network_model(w.cuts);
    fail(mls_eval::compare(*w.read, *now));
  }
  if (step == 11) {
    // From here on the reference is this network, modelled with default options and no cuts.
    w.ordered = mls_eval::network_model();
    return;
  }
  if (w.ordered == nullptr) return;
  auto now = mls_eval::network_model();
  // Most steps leave a small network as they found it: a network of the
  // fingerprint last found equal to the reference (which has not changed
  // either) computes the same values, and its comparison would repeat the
  // last one.
  std::string seen = mls_eval::fingerprint(*now) + '|' + mls_eval::fingerprint(*w.ordered);
  // A reference that has errors of its own never takes this shortcut, so its comparison is run at
  // each step.
  if (w.ordered->errors().empty() && seen == w.passed) {
    ++w.repeats;
    return;
  }
  const std::string difference = mls_eval::compare(*w.ordered, *now, 1024, w.exhaustive_limit);
  fail(difference);
  // A failure clears the stored fingerprints. If step 20 fails and step 21 changes nothing, step
  // 21 is compared again and reports the difference too, rather than counting as a repeat.
  w.passed = difference.empty() ? std::move(seen) : std::string();
}

}  // namespace

void watched_step(int step) { check_step(step); }

void watch_steps(const mls_eval::Options& cuts, bool loops, int last, int exhaustive_limit) {
  watch() = Watch{};
  watch().exhaustive_limit = exhaustive_limit;
  watch().cuts = cuts;
  watch().loops = loops;
  watch().last = last;
  mls_set_step_hook(check_step);
}

// The reference is to the live list, which the next watch_steps or stop_watching empties; the
// pointer from read_model likewise ends with that state.
const std::vector<std::string>& step_failures() { return watch().failures; }
int repeated_steps() { return watch().repeats; }

mls_eval::Model* read_model() { return watch().read_free.get(); }

namespace {

// Gathers the distinct literals one macrocell reads while counting its product terms. One object
// serves all inputs of a cell, so a literal used in several places counts once; expanders are kept
// apart because they have their own limit.
struct CellUse {
  std::vector<mls_node*> inputs, expanders;
  void literal(mls_node* n) {
    std::vector<mls_node*>& v = (n->flags & MLS_NF_EXPANDER) ? expanders : inputs;
    if (std::find(v.begin(), v.end(), n) == v.end()) v.push_back(n);
  }
  bool is_literal(const mls_node* n) const {
    return mls_is_module(n) || (n->flags & MLS_NF_EXPANDER) || n->op == MLS_OP_NONE;
  }
  // One product term: a literal, or an AND of literals.
  void pterm(mls_node* p) {
    if (is_literal(p)) {
      literal(p);
      return;
    }
    // The factors of an AND are taken as literals without looking further down.
    for (int k = 0; k < p->term_count; ++k)
      if (p->terms[k].node != nullptr) literal(p->terms[k].node);
  }
  // A sum of products; its number of product terms.
  int sum(mls_node* s) {
    int n = 0;
    // Terms without a node cost nothing. An OR of (a AND b), c and expander e counts 3 terms, with
    // inputs a, b, c and one expander.
    for (int i = 0; i < s->term_count; ++i)
      if (s->terms[i].node != nullptr) {
        ++n;
        pterm(s->terms[i].node);
      }
    return n;
  }
  // One input of a cell: a literal, a product term or a sum.
  int input(const mls_term& t) {
    mls_node* s = t.node;
    if (s == nullptr) return 0;
    // The literal test comes first: another module whose operator is OR is a single signal to this
    // cell, and must not be opened up and counted as a sum.
    if (is_literal(s) || s->op == MLS_OP_AND) {
      pterm(s);
      return 1;
    }
    return sum(s);
  }
};

}  // namespace

// Overwrites the fitter's globals without saving them. check_pterm_limits reads the same values,
// so it then allows 5 first-input product terms, or 20 where allocation is allowed, and 1 on the
// second input.
void set_one_macrocell_fit_settings() {
  mls_npt1_no_pt_alloc = mls_exp_mc_conv_ratio = mls_epld_base_metric = 5;
  mls_npt1_with_pt_alloc = 20;
  mls_npt2 = 1;
  mls_max_inp_to_mc = 36;
  mls_max_exp_in_mc = 4;
  mls_epld_in1_in2_share = 0;
  mls_epld_need_clean_up = 1;
  mls_init_fit_resource_list();
}

std::string check_pterm_limits() {
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
    const std::int32_t t = m->db_type;
    if (t == DBRT_INPUT || mls_is_output_pin(m) || mls_is_tri_or_opndrn(m)) continue;
    // Flip-flops and latches are checked even if they are not modules; other nodes only when they
    // are.
    const bool storage = mls_is_a_ff(m) || t == DBRT_LATCH;
    if (!storage && !mls_is_module(m)) continue;
    CellUse use;
    int row0 = 0, row1 = 0;
    if (storage) {
      row0 = use.input(m->terms[0]);
      // The register's own output on the second input costs no term.
      if (m->term_count > 1 && m->terms[1].node != m) row1 = use.input(m->terms[1]);
      // The remaining ports add to the cell's inputs and expanders but not to either product-term
      // count.
      for (int i = 2; i < m->term_count; ++i) use.input(m->terms[i]);
    } else if (m->op == MLS_OP_XOR) {
      row0 = use.input(m->terms[0]);
      row1 = use.input(m->terms[1]);
    } else if (m->op == MLS_OP_OR) {
      // Calls sum directly because input would see m, itself a module, as one literal and count 1.
      row0 = use.sum(m);
    } else {
      row0 = use.input(m->terms[0]);
    }
    const int npt = mls_pt_alloc_allowed(m) ? mls_npt1_with_pt_alloc : mls_npt1_no_pt_alloc;
    const std::string name = "macrocell " + std::to_string(m->id);
    // Reaching a limit exactly is allowed: with npt at 5, five terms pass and six are reported.
    if (row0 > npt) return name + " has " + std::to_string(row0) + " product terms";
    if (row1 > mls_npt2) return name + " has " + std::to_string(row1) + " second-input terms";
    if (static_cast<int>(use.inputs.size()) > mls_max_inp_to_mc)
      return name + " reads " + std::to_string(use.inputs.size()) + " inputs";
    if (static_cast<int>(use.expanders.size()) > mls_max_exp_in_mc)
      return name + " reads " + std::to_string(use.expanders.size()) + " expanders";
  }
  return "";
}

void stop_watching() {
  mls_set_step_hook(nullptr);
  watch() = Watch{};
}

// The options should be those the reference was modelled with, or the two models may differ for
// reasons other than logic. Both checks are EXPECTs, so broken links are reported and the
// comparison still runs.
void expect_same_logic(mls_eval::Model& reference, const mls_eval::Options& options) {
  EXPECT_EQ(mls_eval::check_links(), "");
  auto now = mls_eval::network_model(options);
  EXPECT_EQ(mls_eval::compare(reference, *now), "");
}

}  // namespace mls_test
