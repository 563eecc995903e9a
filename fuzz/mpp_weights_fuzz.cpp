// Reads arbitrary bytes as the partitioner's weight file <design>.par and
// orders the product terms of a few equations by them.  Nothing may crash;
// every equation keeps its product terms (only their order may change).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "mpp/mpp_internal.h"
#include "support/qls_scratch.h"

namespace {

const std::string& design_dir() {
  static const std::string dir = qls_scratch::scratch_dir();
  return dir;
}

LRESULT shell(HWND, UINT, WPARAM, LPARAM) { return 1; }

// The static initialiser runs this body on the first input only. Later inputs reuse the same
// project, paths and callbacks, so just the weight file and the database change between runs.
void set_up_once() {
  static const bool done = [] {
    setenv("QUELLIS_INI", design_dir().c_str(), 1);
    ge_set_command_line_mode(1);
    hrw_stub_set_project(hrw_stub_create_project((design_dir() + "/top.tdf").c_str()));
    ge_set_src_path((design_dir() + "/top.tdf").c_str());
    ge_register_supervisor_callback(shell);
    mpp_set_report_observer([](msg_id, const char*) {});
    return true;
  }();
  (void)done;
}

// `tail` counts bytes, not ids: the caller multiplies by four.
std::int32_t record(int type, std::size_t tail) {
  return db_malloc_record(type, static_cast<std::uint32_t>(sizeof(db_db_equation) + tail));
}

// Builds one record per product term, then an equation record listing their ids. Each count is one
// more than the ids copied, because a list has a closing slot, which is not written here. The term
// {b, -c} thus gets a count of 3 and 12 bytes of tail.
std::int32_t equation(const std::vector<std::vector<std::int32_t>>& terms) {
  std::vector<std::int32_t> ids;
  for (const auto& t : terms) {
    const std::int32_t p = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (t.size() + 1)));
    db_rec<db_pterm>(p)->count = static_cast<std::int32_t>(t.size() + 1);
    std::copy(t.begin(), t.end(), db_tail<std::int32_t>(db_rec<db_pterm>(p)));
    ids.push_back(p);
  }
  const std::int32_t e = record(DBRT_DB_EQUATION, 4 * (ids.size() + 1));
  db_rec<db_db_equation>(e)->count = static_cast<std::int32_t>(ids.size() + 1);
  std::copy(ids.begin(), ids.end(), db_tail<std::int32_t>(db_rec<db_db_equation>(e)));
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  // Mode "wb" truncates, so a short input leaves no bytes of a longer one before it.
  if (std::FILE* f = std::fopen((design_dir() + "/top.par").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (db_begin() != 1) return 0;
  mpp_init_vars();
  mpp_alloc_type_init();
  static const char* const names[] = {"a", "b", "c", "d"};
  mpp_cell = mpp_calloc_of<mpp_cell_t*>(6);
  std::vector<std::int32_t> nodes;
  for (const char* name : names) {
    const std::int32_t r = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rec<db_rdf>(r)->rdf_bits = RDFPIN | RDFINP;
    // The count is raised before use, so cells are numbered from 1 and entry 0 stays unused. From
    // a count of 0, the four names take entries 1 to 4 of the six.
    const int c = ++mpp_cell_count;
    mpp_cell[c] = mpp_new_cell();
    mpp_cell[c]->rdf_id = r;
    mpp_cell[c]->hier = const_cast<char*>(name);
    nodes.push_back(r);
  }
  const std::int32_t a = nodes[0], b = nodes[1], c = nodes[2], d = nodes[3];
  // The equations differ in shape: four terms with negated ids and the constant 1, a single term
  // that leaves nothing to reorder, and five terms of unequal length.
  const std::vector<std::int32_t> eqs = {equation({{a}, {b, -c}, {c}, {-d, 1}}), equation({{a, b}}),
                                         equation({{d}, {c}, {b}, {a}, {a, b, c, d}})};
  std::vector<std::vector<std::int32_t>> before;
  for (std::int32_t e : eqs) {
    const db_db_equation* x = db_rec<db_db_equation>(e);
    // The ids are copied out because the sort may rewrite the records in place. Subtracting 1
    // leaves out the closing slot: the first equation has a count of 5 and yields four ids.
    before.emplace_back(db_tail<std::int32_t>(x), db_tail<std::int32_t>(x) + x->count - 1);
  }
  mpp_sort_parallel_expanders();
  for (std::size_t k = 0; k < eqs.size(); ++k) {
    const db_db_equation* x = db_rec<db_db_equation>(eqs[k]);
    std::vector<std::int32_t> after(db_tail<std::int32_t>(x), db_tail<std::int32_t>(x) + x->count - 1);
    // Sorting both copies makes the comparison blind to order, so a lost, repeated or foreign term
    // id still aborts. The literals inside the terms are not compared.
    std::sort(after.begin(), after.end());
    std::sort(before[k].begin(), before[k].end());
    if (after != before[k]) std::abort();
  }
  // `hier` points at string literals, so it is cleared before the cells are released.
  for (int k = 1; k <= mpp_cell_count; ++k) mpp_cell[k]->hier = nullptr;
  mpp_free_all_memory();
  db_end();
  return 0;
}
