// Two database rewrites that follow the user's settings rather than the
// device: buffer cells for a clock, clear or asynchronous load that drives
// more cells than the user allows (MAX_SECONDARY_FANOUT on a node,
// DESIGN_MAX_SECONDARY_FANOUT for the design), and the order of the product
// terms of every equation by the weights the user gives nodes in
// <design>.par (heavier terms first).

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "acf/acf.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"
#include "nam/nam.h"

// Both passes walk the RDF records of the database and rewrite what they find in place, and
// neither calls the other. They share the scratch field temp_id: the fanout pass keeps a source's
// newest buffer cell there, the sorting pass a cell's or term's weight, so each clears the field
// before using it. The fanout pass first loads the per-node limits, then counts loads and adds
// buffers in one walk. The sorting pass reads the weights into the cells, sums them over each
// product term, then sorts. The global file handle is non-null only while the weight file is open.
std::FILE* mpp_parallel_file_handle = nullptr;

namespace {

constexpr int kSecondaryFanoutVariable = 320;
constexpr int kWeaveLogicOptions = 21;
constexpr UINT kQueryFileSave = 1065;  // the supervisor's "save the file if an editor holds it"

// The supervisor's three-word file record; the third word is the path.
struct file_request {
  std::intptr_t window = 0;
  std::intptr_t kind = 0;
  const char* path = nullptr;
};

// A decimal number with its sign, saturated to the range of a record field;
// 0 when the text does not start with one.
std::int32_t clamped_number(const char* text) {
  // strtoll itself stops at the long long limits, so longer digit strings still clamp correctly:
  // "3000000000" gives 2147483647.
  errno = 0;
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

std::int32_t saturated_add(std::int32_t a, std::int32_t b) {
  // The sum is taken in 64 bits, so it cannot overflow before it is clamped: 2147483647 + 5 stays
  // 2147483647.
  const long long s = static_cast<long long>(a) + b;
  return static_cast<std::int32_t>(std::clamp<long long>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

// The result 0 means no limit, not a limit of zero loads. With both settings positive the stricter
// one wins (design 20, node 8 gives 8); zero or negative settings count as unset.
int mpp_secondary_fanout_limit(std::int32_t s, int design) {
  const db_rdf* r = mpp_rdf(s);
  if (r->rdf_bits & RDFSYN) return 0;
  const int node = r->max_2_fanout;
  if (design > 0 && node > 0) return std::min(design, node);
  if (design > 0) return design;
  return node > 0 ? node : 0;
}

namespace {

// One line of the weight file: the node's weight into its logic cell.
void read_weight_line(char* line) {
  if (line[0] == ';') return;
  char* rest = nullptr;
  const char* name = strtok_r(line, " \t\n", &rest);
  if (name == nullptr || name[0] == ';') return;
  // A name with nothing after it gets weight 0. Tab is not a separator here, but a leading one
  // does no harm because strtoll skips white space.
  const char* weight_text = strtok_r(nullptr, "; \n", &rest);
  const std::int32_t weight = weight_text != nullptr ? clamped_number(weight_text) : 0;
  for (int c = 1; c <= mpp_cell_count; ++c) {
    // Names match without regard to case, and the first matching cell ends the search.
    if (strcasecmp(mpp_cell_name(c), name) != 0) continue;
    const std::int32_t r = DB_ABS(mpp_cell[c]->rdf_id);
    if (r != 0 && r != 1) mpp_rdf(r)->temp_id = weight;
    return;
  }
  mpp_warning(MPP_W_UNUSED_ASSIGNMENT, name);
}

}  // namespace

// Only the fanout variable is stored; for another variable the walk changes no cell. If several
// assignments resolve to one cell, the last one visited stands.
void mpp_get_logic_option_value(int section_type, int variable) {
  acf_assignment_info info{};
  info.file_types = 16;
  info.section_type = section_type;
  info.variable = variable;
  info.source = 0;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  const nam_db_id names = db_lock_names_database(1);
  for (const void* record = acf_get_next_assignment(node, &info); record != nullptr;
       record = acf_get_next_assignment(node, &info)) {
    // The details go into a separate struct because info is handed back to acf_get_next_assignment
    // for the next step.
    acf_assignment_info found{};
    if (!acf_get_record_info(record, &found)) continue;
    mdp_AdvanceClock();
    if (names == NAM_INVALID_NAM_ID || found.node_name == nullptr) continue;
    char primitive[1025] = "";
    if (nam_get_primitive_name(names, found.node_name, primitive, sizeof primitive) != NAME_OK) continue;
    const std::int32_t id = nam_get_database_id_for_name(names, primitive);
    if (id == 0 || !db_is_valid_record(id)) continue;
    // An assignment may name a cell or a node; a node leads to its cell through rdf_id, whose sign
    // is dropped.
    const std::int32_t cell = mpp_is_type(id, DBRT_RDF) ? id : DB_ABS(db_rec<db_node>(id)->rdf_id);
    if (variable == kSecondaryFanoutVariable && mpp_is_rdf(cell) && found.value != nullptr)
      mpp_rdf(cell)->max_2_fanout = clamped_number(found.value);
  }
  db_unlock_names_database(0, 1);
}

// Points one input of cell rdf at a new equation that reads src, complemented on request. When no
// equation can be made, the slot keeps its old one.
void mpp_modify_rdf_input_eq(std::int32_t src, std::int32_t rdf, int slot, int complement) {
  const std::int32_t eq = mpp_create_literal_equation(complement ? -src : src);
  if (eq == 0) return;
  db_rec<db_db_equation>(eq)->first_link = eq;
  mpp_rdf(rdf)->input_eqs[slot] = eq;
}

void mpp_preprocess_db_secondary_fanout() {
  const bool low = mpp_first_part_oe_active_low();
  // This must come before the assignments are read, since it also zeroes the max_2_fanout they
  // fill in.
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    db_rdf* x = mpp_rdf(r);
    x->temp_id = x->use_count = x->max_2_fanout = 0;
  }
  mpp_get_logic_option_value(kWeaveLogicOptions, kSecondaryFanoutVariable);
  const char* design_text = ge_get_prj_cfg("DESIGN_MAX_SECONDARY_FANOUT");
  const int design = design_text != nullptr ? clamped_number(design_text) : 0;
  for (std::int32_t c = db_find_next_record(0, DBRT_RDF); c != 0; c = db_find_next_record(c, DBRT_RDF)) {
    for (int slot : {2, 3, 7}) {
      const std::int32_t lit = mpp_get_single_input(c, slot);
      const int neg = lit < 0;
      const std::int32_t s = DB_ABS(lit);
      if (s < 24 || !mpp_is_rdf(s)) continue;
      const int limit = mpp_secondary_fanout_limit(s, design);
      if (limit == 0) continue;
      // use_count counts every load met, buffered ones too. With limit 2 and five loads, loads 1
      // and 2 stay on the source, 3 and 4 share a first buffer, and 5 gets a second.
      if (++mpp_rdf(s)->use_count <= limit) continue;
      const std::int32_t b = mpp_rdf(s)->temp_id;
      if (mpp_is_rdf(b) && mpp_rdf(b)->use_count < limit) {
        // The buffer carries the true signal and the inversion stays at the load, so loads of
        // either sense can share one buffer.
        mpp_modify_rdf_input_eq(b, c, slot, neg);
        ++mpp_rdf(b)->use_count;
        continue;
      }
      const std::int32_t n = mpp_lattix_insert_lcell(s);
      // Without a new cell the whole pass ends: earlier rewrites stay, and this load still reads
      // the source directly.
      if (n == 0) return;
      char name[1025] = "";
      if (mpp_rdf(s)->pin_id != 0)
        db_get_rdf_hpath(name, s, 5);
      else if (mpp_rdf(s)->reg_id != 0)
        db_get_rdf_hpath(name, s, 6);
      mpp_locate_rdf(s);
      mpp_info(MPP_M_FANOUT_BUFFER, name);
      db_rdf* cell = mpp_rdf(n);
      cell->lut_inputs[3] = s;
      // Input 3 is the high bit of the table index, so setting bits 8 to 15 makes the output equal
      // to that input.
      cell->lut_mask = 0xFF00;
      cell->input_eqs[10] = low ? mpp_vcc_eq : mpp_gnd_eq;
      db_find_matching_assignment(n);
      // Remembering only the newest buffer is enough, because another is made only once the
      // previous one is full.
      mpp_rdf(s)->temp_id = n;
      mpp_modify_rdf_input_eq(n, c, slot, neg);
      mpp_rdf(n)->use_count = 1;
    }
  }
}

// Orders by descending weight, then by ascending original position. The position matters because
// std::sort may otherwise shuffle terms of equal weight. Comparing instead of subtracting avoids
// overflow with saturated weights.
int mpp_sort_pterms_cmp(const void* a, const void* b) {
  const db_pterm* p = db_rec<db_pterm>(*static_cast<const std::int32_t*>(a));
  const db_pterm* q = db_rec<db_pterm>(*static_cast<const std::int32_t*>(b));
  if (p->temp_id < q->temp_id) return 1;
  if (p->temp_id > q->temp_id) return -1;
  if (p->index > q->index) return 1;
  if (p->index < q->index) return -1;
  return 0;
}

void mpp_sort_parallel_expanders() {
  const char* design = ge_get_design_name();
  char path[1025] = "";
  ge_get_src_path(path, design != nullptr ? design : "", ".par");
  file_request request;
  request.path = path;
  // This comes before the file is opened so that edits still held in an editor are read too; a
  // zero answer is fatal.
  if (ge_send_message(mpp_mdi_frame_window, kQueryFileSave, 0, reinterpret_cast<LPARAM>(&request)) == 0) {
    mpp_fatal(MPP_F_WEIGHTS_NOT_SAVED);
    return;
  }
  if (path[0] == '\0' || access(path, F_OK) != 0) return;
  mpp_parallel_file_handle = std::fopen(path, "r");
  if (mpp_parallel_file_handle == nullptr) return;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    mpp_rdf(r)->temp_id = 0;
  mdp_AdvanceClock();
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM))
    db_rec<db_pterm>(p)->temp_id = 0;
  mdp_AdvanceClock();
  // Chunks of at most 1023 characters: a longer line reads as several.
  char line[1024];
  while (std::fgets(line, sizeof line, mpp_parallel_file_handle) != nullptr) {
    mdp_AdvanceClock();
    read_weight_line(line);
  }
  for (std::int32_t e = db_find_next_record(0, DBRT_DB_EQUATION); e != 0;
       e = db_find_next_record(e, DBRT_DB_EQUATION)) {
    // count is one more than the number of terms, so 2 or less means at most one term and nothing
    // to order.
    if (db_rec<db_db_equation>(e)->count <= 2) continue;
    mdp_AdvanceClock();
    const int terms = db_rec<db_db_equation>(e)->count - 1;
    std::int32_t* ids = db_tail<std::int32_t>(db_rec<db_db_equation>(e));
    bool weighted = false;
    for (int i = 0; i < terms; ++i) {
      if (!mpp_is_type(ids[i], DBRT_PTERM)) continue;
      db_pterm* p = db_rec<db_pterm>(ids[i]);
      std::int32_t sum = 0;
      for (int f = 0; f < p->count - 1; ++f) {
        // A complemented factor weighs the same as a true one: with A at 5 and B at 3, the product
        // of A and not B weighs 8.
        const std::int32_t s = DB_ABS(mpp_factors(ids[i])[f]);
        if (s > 1 && mpp_is_rdf(s)) sum = saturated_add(sum, mpp_rdf(s)->temp_id);
      }
      p = db_rec<db_pterm>(ids[i]);
      p->temp_id = sum;
      // Both fields are set afresh for each equation, since the position holds only within the
      // equation being sorted.
      p->index = i;
      weighted = weighted || sum != 0;
    }
    if (!weighted) continue;
    // The comparison reads every entry as a product term, so a single entry of another type leaves
    // the equation in its old order.
    bool all_terms = true;
    for (int i = 0; i < terms && all_terms; ++i) all_terms = mpp_is_type(ids[i], DBRT_PTERM);
    if (all_terms)
      std::sort(ids, ids + terms,
                [](std::int32_t a, std::int32_t b) { return mpp_sort_pterms_cmp(&a, &b) < 0; });
  }
  std::fclose(mpp_parallel_file_handle);
  mpp_parallel_file_handle = nullptr;
}
