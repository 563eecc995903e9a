#include "mls_bench_env.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_window.h"
#include "database/db.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "logsyn/ls.h"
#include "mls/mls.h"
#include "primsyn/ps.h"

namespace mls_bench {

namespace {

bool is_lut_cell(const db_rdf* r) {
  if (r->lut_mask != 0) return true;
  return std::any_of(r->lut_inputs, r->lut_inputs + 4, [](std::int32_t in) { return in != 0; });
}

bool known_module(std::string_view prefix) {
  for (std::string_view p : {"ge", "sy", "msg", "eh", "ls", "mls", "cmp", "db", "ps"})
    if (p == prefix) return true;
  return false;
}

class Environment {
 public:
  Environment() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_mls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    ge_set_module_table_query(known_module);
    ls_register_string_table();
    mls_register_string_table();
    cmp_register_string_table();
    ls_set_primitive_queries({ps_get_source, ps_reduce, ps_assign_periph_attrib, ps_end});
    ge_free_part_and_family_info();
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    project_ = hrw_stub_create_project((dir_ + "/top.tdf").c_str());
    hrw_stub_set_project(project_);
    ge_set_src_path((dir_ + "/top.tdf").c_str());
    cmp_get_options()->family = kLoom;
  }
  ~Environment() {
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  hrw_hnode_id project_ = nullptr;
};

Environment& environment() {
  static Environment e;
  return e;
}

}  // namespace

const std::string& scratch_dir() { return environment().dir(); }

void set_default_style(const char* style) {
  environment();
  hrw_acf_set_variable(hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()), 1, 1, HRW_VAR_DEFAULT_STYLE, style);
}

void set_optimize_for_speed(int value) {
  environment();
  cmp_get_options()->optimize_for_speed = value;
}

void fresh_database() {
  environment();
  db_end();
  db_begin();
  db_partinfo_family = kLoom;
  db_forget_synthesis_defaults();
}

std::string write_blif(const mls_gen::Circuit& c, const std::string& name) {
  const std::string file = scratch_dir() + "/" + name + ".blif";
  std::ofstream(file) << c.blif(name);
  return file;
}

mls_rounds::ChildRun run_abc(const std::string& blif, const std::string& script) {
  return mls_rounds::run_child("berkeley-abc -c \"read_blif " + blif + "; time -c; " + script +
                               "; time; print_stats\"");
}

double abc_figure(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + label.size());
}

namespace {

// The signals a look-up-table cell reads, as its mode wires them, each
// with whether it arrives on the carry or cascade link rather than a table
// input: a carry cell reads a and b (in counter mode its partner's register
// in place of a) and its carry-in, named by its `lender`; any other cell
// reads its four table inputs, a sum cell the carry-in of its carry partner
// (its own `lender` only links it to the sum before it in the chain), and a
// cell whose `lender` is a cascade cell that cell's output.
std::vector<std::pair<std::int32_t, bool>> cell_signals(std::int32_t id) {
  const db_rdf* r = db_rec<db_rdf>(id);
  std::vector<std::pair<std::int32_t, bool>> in;
  auto rdf_or_none = [](std::int32_t c) { return c >= DB_FIRST_ID && db_is_valid_record(c) ? c : 0; };
  const bool counter = (r->mode_bits & DB_RDF_COUNTER) != 0;
  if (r->mode_bits & DB_RDF_CARRY) {
    in.push_back({counter ? rdf_or_none(r->dual_carry_id) : r->lut_inputs[0], false});
    in.push_back({r->lut_inputs[1], false});
    in.push_back({rdf_or_none(r->lender), true});
    return in;
  }
  for (std::int32_t k : r->lut_inputs) in.push_back({k, false});
  if ((r->mode_bits & DB_RDF_SUM) && rdf_or_none(r->dual_carry_id) != 0)
    in.push_back({rdf_or_none(db_rec<db_rdf>(r->dual_carry_id)->lender), true});
  const std::int32_t lender = rdf_or_none(r->lender);
  if (lender != 0 && (db_rec<db_rdf>(lender)->mode_bits & DB_RDF_CASCADE)) in.push_back({lender, true});
  return in;
}

// The half of a pair that shares its logic cell with the other, non-empty
// half: the carry table of a cell that also holds a sum.
bool shares_a_cell(const db_rdf* r) {
  if (!(r->mode_bits & DB_RDF_CARRY) || r->dual_carry_id < DB_FIRST_ID || !db_is_valid_record(r->dual_carry_id))
    return false;
  return !(db_rec<db_rdf>(r->dual_carry_id)->mode_bits & DB_RDF_IS_EMPTY);
}

}  // namespace

Written written_cells() {
  struct Level {
    long depth = 0, levels = 0;
  };
  std::map<std::int32_t, Level> at;  // of the cells' outputs
  Written w;
  std::vector<std::int32_t> all;
  for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) all.push_back(c);
  // A carry and a sum in one cell count once; the empty half of a pair is
  // no cell.
  for (std::int32_t c : all) {
    const db_rdf* r = db_rec<db_rdf>(c);
    if (is_lut_cell(r) && !(r->rdf_bits & RDFPIN) && !(r->mode_bits & DB_RDF_IS_EMPTY) && !shares_a_cell(r))
      ++w.cells;
  }
  // Levels by relaxation: a register's or pin's output starts a path.
  auto starts = [](const db_rdf* r) {
    return r->resource == DBRT_DFFE || r->resource == DBRT_LATCH || (r->rdf_bits & RDFPIN) != 0;
  };
  bool changed = true;
  for (int round = 0; changed && round <= static_cast<int>(all.size()) + 1; ++round) {
    changed = false;
    for (std::int32_t c : all) {
      const db_rdf* r = db_rec<db_rdf>(c);
      if (!is_lut_cell(r) || (r->mode_bits & DB_RDF_IS_EMPTY)) continue;
      const long own = (r->rdf_bits & RDFPIN) ? 0 : 1;
      Level best;
      for (const auto& [in, hop] : cell_signals(c)) {
        // A counter cell's own register output is no path through logic.
        if (in == 0 || in == c || !db_is_valid_record(in) || db_ptr(in)->type != DBRT_RDF) continue;
        const db_rdf* s = db_rec<db_rdf>(in);
        const Level from = starts(s) ? Level{} : at[in];
        const Level here{from.depth + own, from.levels + (hop ? 0 : own)};
        if (here.depth > best.depth || (here.depth == best.depth && here.levels > best.levels)) best = here;
      }
      if (best.depth == 0) best = {own, own};
      if (best.depth > w.depth || (best.depth == w.depth && best.levels > w.levels)) {
        w.depth = best.depth;
        w.levels = best.levels;
      }
      Level& mine = at[c];
      if (!starts(r) && (mine.depth != best.depth || mine.levels != best.levels)) {
        mine = best;
        changed = true;
      }
    }
  }
  w.hops = w.depth - w.levels;
  if (changed) w.depth = w.levels = w.hops = -1;  // the cells read themselves round a loop
  return w;
}

void print_beside_abc(const std::vector<Figures>& rows) {
  std::printf("\n%-14s %30s", "LUTs / depth", "ours (LUT levels + hops)");
  if (!rows.empty())
    for (const auto& [peer, figures] : rows.front().peers) std::printf(" %21s", peer.c_str());
  std::printf("\n");
  for (const Figures& row : rows) {
    bool any = row.ours.cells >= 0;
    for (const auto& [peer, figures] : row.peers) any = any || figures.first >= 0;
    if (!any) continue;
    std::printf("%-14s", row.design.c_str());
    char text[64];
    if (row.ours.cells < 0)
      std::snprintf(text, sizeof text, "not measured");
    else if (row.ours.depth < 0)
      std::snprintf(text, sizeof text, "%ld / loop", row.ours.cells);
    else
      std::snprintf(text, sizeof text, "%ld / %ld (%ld + %ld)", row.ours.cells, row.ours.depth, row.ours.levels,
                    row.ours.hops);
    std::printf(" %30s", text);
    for (const auto& [peer, figures] : row.peers) {
      if (figures.first < 0)
        std::snprintf(text, sizeof text, "not measured");
      else
        std::snprintf(text, sizeof text, "%ld / %ld", figures.first, figures.second);
      std::printf(" %21s", text);
    }
    std::printf("\n");
  }
}

}  // namespace mls_bench
