// devgen: the routing rule of the Basalt family.  A Basalt row gives every
// source a row line of its own: each macrocell, each row pin, each
// dedicated input, and each column line of the row's columns, which lands
// on a line of its own in every row; a column has one column line per
// macrocell of a LAB, so that macrocell i of every row of the column and
// column pin slot position i share line i; and a LAB takes every row line
// of its row.  No two signals a row carries then ever compete for a line,
// and a signal leaves its row on its own macrocell's column line, which
// only that macrocell of the other rows shares.
#include "devgen_basalt.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "simnet/est/sn_dmf_keys.h"

namespace devgen {
namespace {

[[noreturn]] void refuse(const Device& d, const std::string& what) {
  throw std::runtime_error(d.source + ": part " + d.generic + ": " + what);
}

int value_of(const std::map<std::string, int>& m, const char* key, int dflt) {
  auto it = m.find(key);
  return it == m.end() ? dflt : it->second;
}

// The first position and the count of a product-term type (0 0 when the
// pterm table has none).
std::pair<int, int> range_of(const Device& d, int type) {
  const std::size_t k = static_cast<std::size_t>(2 * type);
  if (k + 1 >= d.pterm.size() || d.pterm[k + 1] <= 0) return {0, 0};
  return {d.pterm[k], d.pterm[k + 1]};
}

bool in_range(std::pair<int, int> r, int p) { return r.second > 0 && p >= r.first && p < r.first + r.second; }

}  // namespace

bool is_basalt(const Device& d) { return d.row_col() && (d.flags & 0x01000000u) != 0 && !d.maf.empty(); }

BasaltLines basalt_lines(const Device& d) {
  BasaltLines b;
  b.cell_lines = d.cols * d.cells;
  b.pin_lines = static_cast<int>(d.row_slots.size());
  b.input_lines = static_cast<int>(d.ded_vps.size());
  b.column_lines = d.cells;
  b.landing_lines = d.cols * b.column_lines;
  b.row_lines = b.cell_lines + b.pin_lines + b.input_lines + b.landing_lines;
  b.lab_inputs = b.row_lines;
  return b;
}

void check_basalt_routing(const Device& d) {
  if (!is_basalt(d)) return;
  const BasaltLines b = basalt_lines(d);
  const std::string row = "a row of " + std::to_string(d.cols) + " LABs of " + std::to_string(d.cells) +
                          " macrocells, " + std::to_string(b.pin_lines) + " row pins and " +
                          std::to_string(b.input_lines) + " dedicated inputs beside " + std::to_string(d.cols) +
                          " columns of " + std::to_string(b.column_lines) + " column lines";
  const int gh = value_of(d.route, "gh", -1), gv = value_of(d.route, "gv", -1);
  if (gv != b.column_lines)
    refuse(d, "route gv " + std::to_string(gv) + " breaks the Basalt rule: a column has one column line per macrocell "
                  "of a LAB (" + std::to_string(b.column_lines) + ")");
  if (gh != b.row_lines)
    refuse(d, "route gh " + std::to_string(gh) + " breaks the Basalt rule: " + row + " has " +
                  std::to_string(b.row_lines) + " row lines (cells per row + row pins + dedicated inputs + the column "
                  "lines of the row's columns)");
  const int inputs = value_of(d.hdr, "MaxLABIn", -1);
  if (inputs != b.lab_inputs)
    refuse(d, "MaxLABIn " + std::to_string(inputs) + " breaks the Basalt rule: a LAB takes every row line of its row (" +
                  std::to_string(b.lab_inputs) + ")");
  if (static_cast<int>(d.col_slots.size()) > b.column_lines)
    refuse(d, std::to_string(d.col_slots.size()) + " column pin slots break the Basalt rule: a column pin shares the "
                  "column line of its slot position, and a column has " + std::to_string(b.column_lines));
  // The timing extractor's skew tables hold a delay for every distance a
  // line spans: 0 to C columns for a row line, 0 to R rows for a column
  // line; a shorter list leaves the far hops without delay.
  for (const TimingValue& t : d.timing) {
    const sn_dmf::list_kind kind = sn_dmf::find_key(t.key).list;
    if (kind != sn_dmf::list_kind::row_line_skew && kind != sn_dmf::list_kind::column_line_skew) continue;
    const bool row_line = kind == sn_dmf::list_kind::row_line_skew;
    const std::size_t want = static_cast<std::size_t>(row_line ? d.cols : d.rows) + 1;
    if (t.values.size() != want)
      refuse(d, "timing " + t.key + " holds " + std::to_string(t.values.size()) + " values: a " +
                    (row_line ? "row line spans 0 to " + std::to_string(d.cols) + " columns"
                              : "column line spans 0 to " + std::to_string(d.rows) + " rows") +
                    ", one delay each");
  }
  bool row_skew = false, column_skew = false;
  for (const TimingValue& t : d.timing) {
    const sn_dmf::list_kind kind = sn_dmf::find_key(t.key).list;
    row_skew = row_skew || kind == sn_dmf::list_kind::row_line_skew;
    column_skew = column_skew || kind == sn_dmf::list_kind::column_line_skew;
  }
  if (!row_skew || !column_skew)
    refuse(d, "the Basalt timing model needs the row-line and column-line skew tables (TGHBASE..., TGVBASE...)");
}

// The product-term chains and shareable expanders of a Basalt macrocell,
// as the fitter and allocation use them:
// - no borrowing: no record steers a term a macrocell lends into its
//   neighbour's OR gate, so PTAllocNum is a macrocell's own PTPerMC terms
//   (a chain of one) and the part has no grp rows;
// - the expanders a macrocell hosts are positions of its sum (type 15),
//   MaxExp / cells of them, where allocation frees a position for an
//   expander only inside the sum and a control range, each told from a sum
//   term by its position record (types 10 to 13 for P0 to P3).
void check_basalt_groups_and_expanders(const Device& d) {
  if (!is_basalt(d) || d.pcf_svf) return;
  const int per = value_of(d.hdr, "PTPerMC", 5), reach = value_of(d.hdr, "PTAllocNum", 0);
  if (reach > per)
    refuse(d, "PTAllocNum " + std::to_string(reach) + " lends product terms to a neighbour, which no record of a Basalt "
                  "macrocell steers into its OR gate: PTAllocNum is the macrocell's own PTPerMC (" + std::to_string(per) +
                  ")");
  if (!d.grp.empty() || !d.pattern.empty())
    refuse(d, "grp and pattern rows describe borrowing chains, and a Basalt macrocell lends no terms");
  const int cells = std::max(1, d.cells), per_cell = value_of(d.hdr, "MaxExp", 0) / cells;
  const std::pair<int, int> expander = range_of(d, 15), sum = range_of(d, 0);
  if (value_of(d.hdr, "ExpPlacement", 0) > 0 && expander.second == 0)
    refuse(d, "ExpPlacement places expanders on macrocells, but the pterm table gives a macrocell no expander "
              "position (type 15)");
  if (expander.second != per_cell)
    refuse(d, "the pterm table gives a macrocell " + std::to_string(expander.second) +
                  " expander positions (type 15), and MaxExp / cells is " + std::to_string(per_cell));
  for (int p = expander.first; p < expander.first + expander.second; ++p) {
    bool control = false;
    for (int t : {1, 2, 3, 4, 5, 10}) control = control || in_range(range_of(d, t), p);
    if (!in_range(sum, p) || !control)
      refuse(d, "the expander position P" + std::to_string(p) + " lies outside the sum (P" + std::to_string(sum.first) +
                    " to P" + std::to_string(sum.first + sum.second - 1) +
                    ") or every control range, where allocation never frees it for an expander");
    const int record = 10 + p;
    if (p > 3 || std::find(d.arch1.begin(), d.arch1.end(), record) == d.arch1.end())
      refuse(d, "no record (type " + std::to_string(record) + ") tells the expander at P" + std::to_string(p) +
                    " from a sum term");
  }
}

}  // namespace devgen
