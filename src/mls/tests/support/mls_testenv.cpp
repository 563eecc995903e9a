// The environment of the multi-level synthesis tests (see mls_testenv.h).

#include "mls_testenv.h"

#include <algorithm>
#include <cstring>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_module.h"

namespace mls_test {

namespace {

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
  reported().clear();
  mls_set_report_observer(observe);
}

void Run::TearDown() {
  mls_clean_up();
  mls_set_report_observer(nullptr);
  mls_set_step_hook(nullptr);
  EXPECT_EQ(mls_num_allocs, 0) << "blocks of the run still held";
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

bool Run::run_stage() {
  const bool ended = ends_normally([] { mls_begin(); });
  mls_clean_up();
  return ended;
}

int Run::count(msg_id id) const {
  int n = 0;
  for (msg_id m : reported()) n += m == id;
  return n;
}

std::vector<msg_id>& Run::messages() const { return reported(); }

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

std::uint32_t add_string(std::int32_t id, const std::string& text) {
  const std::int32_t table =
      db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + text.size() + 2));
  db_rec<db_symbols>(table)->length = static_cast<std::int32_t>(text.size() + 2);
  char* bytes = db_tail<char>(db_rec<db_symbols>(table));
  bytes[0] = '\0';
  std::memcpy(bytes + 1, text.c_str(), text.size() + 1);
  db_ptr(id)->symbol_table = table;
  return 1;
}

void set_name(std::int32_t id, const std::string& name) {
  db_rec<db_node>(id)->symbol = add_string(id, name);
}

std::int32_t make_input(const std::string& name) {
  const std::int32_t id = ls_test::make_input();
  set_name(id, name);
  return id;
}

namespace {

std::int32_t make_pin(std::int32_t type, std::int32_t source, const std::string& name) {
  const std::int32_t id = db_malloc_record(type, sizeof(db_pin));
  *db_source(db_ptr(id), 0) = source;
  set_name(id, name);
  return id;
}

}  // namespace

std::int32_t make_output(std::int32_t source, const std::string& name) {
  return make_pin(DBRT_OUTPUT, source, name);
}
std::int32_t make_bidir(std::int32_t source, const std::string& name) {
  return make_pin(DBRT_BIDIR, source, name);
}

std::int32_t make_register(int type, const std::vector<std::int32_t>& sources) {
  return ls_test::make_gate(type, sources);
}

std::int32_t make_tri(std::int32_t in, std::int32_t oe) {
  const std::int32_t id = db_malloc_record(DBRT_TRI, sizeof(db_tri));
  *db_source(db_ptr(id), 0) = in;
  *db_source(db_ptr(id), 2) = oe;
  return id;
}

std::int32_t make_pterm(const std::vector<std::int32_t>& factors) {
  const std::int32_t id =
      db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
  db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
  std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(id));
  for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
  return id;
}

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

void mark_as_mapped(const std::vector<mls_node*>& modules) {
  for (mls_node* m : modules) {
    m->flags &= ~MLS_NF_SOFT;
    m->flags |= MLS_NF_HARD;
  }
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
    if (!mls_is_module(m)) continue;
    mls_clear_support_table(&m->support);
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

void expect_same_logic(mls_eval::Model& reference, const mls_eval::Options& options) {
  EXPECT_EQ(mls_eval::check_links(), "");
  auto now = mls_eval::network_model(options);
  EXPECT_EQ(mls_eval::compare(reference, *now), "");
}

}  // namespace mls_test
