// devgen: the routing architecture (MAF) of a row/column device.
//
// Resources, per description values of "route": gh row channels per row, gv
// column channels per column, hh half-row channels per half row (left ones
// indexed 0..hh-1, right ones hh..2hh-1), rv embedded-array column channels
// (indexed rv..2rv-1), clk dedicated clocks.  Every connection has one
// configuration bit, numbered in element order.
#include <algorithm>
#include <map>
#include <tuple>
#include <stdexcept>

#include "devgen_bytes.h"
#include "devgen_write.h"

namespace devgen {
namespace {

struct Type {
  std::string name;
  int code, location, min_group, max_group, min_index, max_index, router_value, hop_weight;
};

struct Elem {
  int type, row, column, index;
  std::vector<int> dests;
  int sources = 0;
};

struct Maf {
  std::vector<Type> types;
  std::vector<Elem> elems;
  std::map<std::tuple<int, int, int, int>, int> at;  // (type, row, column, index) -> element
  std::vector<std::pair<int, std::vector<int>>> mappings;

  int type(const Type& t) {
    types.push_back(t);
    return static_cast<int>(types.size()) - 1;
  }
  void elem(int t, int row, int col, int index) {
    at[{t, row, col, index}] = static_cast<int>(elems.size());
    elems.push_back({t, row, col, index, {}, 0});
  }
  int find(int t, int row, int col, int index) const {
    auto it = at.find({t, row, col, index});
    if (it == at.end()) throw std::logic_error("devgen: routing element missing");
    return it->second;
  }
  void connect(int from, int to) { elems[from].dests.push_back(to); }
};

int route_value(const Device& d, const char* key, int dflt) {
  auto it = d.route.find(key);
  return it == d.route.end() ? dflt : it->second;
}

// Runs of consecutive peripheral slots; each run is an element type of its own.
std::vector<std::pair<int, int>> slot_runs(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  std::vector<std::pair<int, int>> runs;
  for (int k : v)
    if (!runs.empty() && runs.back().second + 1 == k)
      runs.back().second = k;
    else
      runs.push_back({k, k});
  return runs;
}

struct Plan {
  int gh, gv, hh, rv, clk;
  int lc, lab_in, t_gh, t_gv, t_clk, hhl = -1, hhr = -1, ec = -1, t_rv = -1;
  std::map<int, int> hio, vio;  // peripheral slot -> element type
};

Plan make_types(const Device& d, Maf& m) {
  Plan p{};
  p.gh = route_value(d, "gh", 8);
  p.gv = route_value(d, "gv", 4);
  p.hh = route_value(d, "hh", 0);
  p.rv = route_value(d, "rv", 0);
  p.clk = route_value(d, "clk", 2);
  int labs = d.rows * d.cols;
  p.lc = m.type({"LCELL", 1, 3, 0, labs - 1, 0, d.cells - 1, 0, 0});
  p.lab_in = m.type({"LAB_INPUT", 2, 3, 0, labs - 1, 0, p.gh - 1, 0, 1});
  p.t_gh = m.type({"GH", 8, 1, 0, d.rows - 1, 0, p.gh - 1, 0, 1});
  p.t_gv = m.type({"GV", 13, 2, 0, d.cols - 1, 0, p.gv - 1, 0, 1});
  for (const auto& [lo, hi] : slot_runs(d.row_slots)) {
    int t = m.type({"HIO_" + std::to_string(lo), 6, 1, 0, d.rows - 1, lo, hi, 0, 0});
    for (int k = lo; k <= hi; ++k) p.hio[k] = t;
  }
  for (const auto& [lo, hi] : slot_runs(d.col_slots)) {
    int t = m.type({"VIO_" + std::to_string(lo), 7, 2, 0, d.cols - 1, lo, hi, 0, 0});
    for (int k = lo; k <= hi; ++k) p.vio[k] = t;
  }
  p.t_clk = m.type({"CLK", 15, 4, 0, 0, 0, p.clk - 1, 0, 0});
  if (p.hh) {
    p.hhl = m.type({"HHL", 11, 1, 0, d.rows - 1, 0, p.hh - 1, 0, 1});
    p.hhr = m.type({"HHR", 12, 1, 0, d.rows - 1, p.hh, 2 * p.hh - 1, 0, 1});
  }
  if (d.eabs) {
    int cells = static_cast<int>(d.ec_vps.size()) / d.eabs;
    p.ec = m.type({"ECELL", 3, 1, 0, d.eabs - 1, 0, cells - 1, 0, 0});
    p.t_rv = m.type({"RV", 14, 2, 0, 0, p.rv, 2 * p.rv - 1, 0, 1});
  }
  return p;
}

void make_elements(const Device& d, Maf& m, const Plan& p) {
  for (int lab = 0; lab < d.rows * d.cols; ++lab)
    for (int i = 0; i < d.cells; ++i) m.elem(p.lc, lab / d.cols, lab % d.cols, i);
  for (int lab = 0; lab < d.rows * d.cols; ++lab)
    for (int j = 0; j < p.gh; ++j) m.elem(p.lab_in, lab / d.cols, lab % d.cols, j);
  for (int r = 0; r < d.rows; ++r)
    for (int j = 0; j < p.gh; ++j) m.elem(p.t_gh, r, -1, j);
  for (int c = 0; c < d.cols; ++c)
    for (int j = 0; j < p.gv; ++j) m.elem(p.t_gv, -1, c, j);
  for (int r = 0; r < d.rows; ++r)
    for (int k : d.row_slots) m.elem(p.hio.at(k), r, -1, k);
  for (int c = 0; c < d.cols; ++c)
    for (int k : d.col_slots) m.elem(p.vio.at(k), -1, c, k);
  for (int j = 0; j < p.clk; ++j) m.elem(p.t_clk, -1, -1, j);
  for (int r = 0; p.hh && r < d.rows; ++r)
    for (int j = 0; j < p.hh; ++j) {
      m.elem(p.hhl, r, -1, j);
      m.elem(p.hhr, r, -1, p.hh + j);
    }
  if (d.eabs) {
    int cells = static_cast<int>(d.ec_vps.size()) / d.eabs;
    for (int e = 0; e < d.eabs; ++e)
      for (int i = 0; i < cells; ++i) m.elem(p.ec, e, -1, i);
    for (int j = 0; j < p.rv; ++j) m.elem(p.t_rv, -1, -1, p.rv + j);
  }
}

void connect_cells(const Device& d, Maf& m, const Plan& p) {
  for (int lab = 0; lab < d.rows * d.cols; ++lab) {
    int r = lab / d.cols, c = lab % d.cols;
    for (int i = 0; i < d.cells; ++i) {
      int e = m.find(p.lc, r, c, i);
      m.connect(e, m.find(p.t_gh, r, -1, (c * d.cells + i) % p.gh));
      m.connect(e, m.find(p.t_gv, -1, c, i % p.gv));
      if (p.hh) {
        bool left = c < d.cols / 2;
        int j = ((left ? c : c - d.cols / 2) * d.cells + i) % p.hh;
        m.connect(e, left ? m.find(p.hhl, r, -1, j) : m.find(p.hhr, r, -1, p.hh + j));
      }
    }
    for (int j = 0; j < p.gh; ++j)
      for (int i = 0; i < d.cells; ++i) m.connect(m.find(p.lab_in, r, c, j), m.find(p.lc, r, c, i));
  }
}

void connect_channels(const Device& d, Maf& m, const Plan& p) {
  for (int r = 0; r < d.rows; ++r)
    for (int j = 0; j < p.gh; ++j) {
      int e = m.find(p.t_gh, r, -1, j);
      for (int c = 0; c < d.cols; ++c) m.connect(e, m.find(p.lab_in, r, c, j));
      for (std::size_t s = 0; s < d.row_slots.size(); ++s)
        if (static_cast<int>(s) % p.gh == j) m.connect(e, m.find(p.hio.at(d.row_slots[s]), r, -1, d.row_slots[s]));
    }
  for (int c = 0; c < d.cols; ++c)
    for (int j = 0; j < p.gv; ++j) {
      int e = m.find(p.t_gv, -1, c, j);
      for (int r = 0; r < d.rows; ++r) m.connect(e, m.find(p.t_gh, r, -1, j % p.gh));
      for (std::size_t s = 0; s < d.col_slots.size(); ++s)
        if (static_cast<int>(s) % p.gv == j) m.connect(e, m.find(p.vio.at(d.col_slots[s]), -1, c, d.col_slots[s]));
    }
  for (int r = 0; p.hh && r < d.rows; ++r)
    for (int j = 0; j < p.hh; ++j)
      for (int c = 0; c < d.cols; ++c) {
        bool left = c < d.cols / 2;
        int e = left ? m.find(p.hhl, r, -1, j) : m.find(p.hhr, r, -1, p.hh + j);
        m.connect(e, m.find(p.lab_in, r, c, j % p.gh));
      }
}

void connect_pins(const Device& d, Maf& m, const Plan& p) {
  for (int r = 0; r < d.rows; ++r)
    for (std::size_t s = 0; s < d.row_slots.size(); ++s) {
      int e = m.find(p.hio.at(d.row_slots[s]), r, -1, d.row_slots[s]);
      m.connect(e, m.find(p.t_gh, r, -1, static_cast<int>(s) % p.gh));
      m.mappings.push_back({e, {17}});
    }
  for (int c = 0; c < d.cols; ++c)
    for (std::size_t s = 0; s < d.col_slots.size(); ++s) {
      int e = m.find(p.vio.at(d.col_slots[s]), -1, c, d.col_slots[s]);
      m.connect(e, m.find(p.t_gv, -1, c, static_cast<int>(s) % p.gv));
      m.mappings.push_back({e, {15, 17}});
    }
  for (int j = 0; j < p.clk; ++j)
    for (int lab = 0; lab < d.rows * d.cols; ++lab)
      for (int i = 0; i < d.cells; ++i) m.connect(m.find(p.t_clk, -1, -1, j), m.find(p.lc, lab / d.cols, lab % d.cols, i));
}

void connect_memory(const Device& d, Maf& m, const Plan& p) {
  if (!d.eabs) return;
  int cells = static_cast<int>(d.ec_vps.size()) / d.eabs;
  for (int e = 0; e < d.eabs; ++e)
    for (int i = 0; i < cells; ++i) {
      int x = m.find(p.ec, e, -1, i);
      m.connect(x, m.find(p.t_gh, e % d.rows, -1, i % p.gh));
      m.connect(x, m.find(p.t_rv, -1, -1, p.rv + i % p.rv));
    }
  for (int j = 0; j < p.rv; ++j)
    for (int c = 0; c < d.cols; ++c) m.connect(m.find(p.t_rv, -1, -1, p.rv + j), m.find(p.t_gv, -1, c, j % p.gv));
}

void write_image(Bytes& b, const Device& d, Maf& m) {
  for (const Elem& e : m.elems)
    for (int t : e.dests) m.elems[t].sources++;
  b.header("MAF", 8);
  b.i32(d.rows);
  b.i32(d.cols);
  b.i32(static_cast<int>(m.types.size()));
  b.i32(static_cast<int>(m.elems.size()));
  b.i32(static_cast<int>(m.mappings.size()));
  for (const Type& t : m.types) {
    b.text(t.name, 32);
    for (int v : {t.code, t.location, t.min_group, t.max_group, t.min_index, t.max_index, t.router_value, t.hop_weight})
      b.i32(v);
  }
  for (int c = 0; c < d.cols; ++c) b.i32(c / 2 + 1);
  std::uint32_t bit = 0;
  for (const Elem& e : m.elems) {
    for (int v : {e.type, e.row, e.column, e.index, e.sources, static_cast<int>(e.dests.size()),
                  static_cast<int>(e.dests.size())})
      b.i32(v);
    for (int t : e.dests) b.i32(t);
    for (std::size_t pos = 0; pos < e.dests.size(); ++pos, ++bit)
      {
        b.i32(static_cast<std::int32_t>(bit));
        b.u32((static_cast<std::uint32_t>(pos) << 22) | (((bit >> 10) & 0x3FF) << 12) | ((bit & 0x3FF) << 2));
      }
  }
  for (const auto& [e, codes] : m.mappings) {
    b.i32(e);
    b.i32(static_cast<int>(codes.size()));
    for (int c : codes) b.i32(c);
  }
}

}  // namespace

long maf_bit_count(const Device& d) {
  Maf m;
  Plan p = make_types(d, m);
  make_elements(d, m, p);
  connect_cells(d, m, p);
  connect_channels(d, m, p);
  connect_pins(d, m, p);
  connect_memory(d, m, p);
  long bits = 0;
  for (const Elem& e : m.elems) bits += static_cast<long>(e.dests.size());
  return bits;
}

std::vector<unsigned char> maf_image(const Device& d) {
  if (!d.row_col()) throw std::runtime_error(d.source + ": only row/column devices have a routing architecture");
  Maf m;
  Plan p = make_types(d, m);
  make_elements(d, m, p);
  connect_cells(d, m, p);
  connect_channels(d, m, p);
  connect_pins(d, m, p);
  connect_memory(d, m, p);
  Bytes b;
  write_image(b, d, m);
  return b.data;
}

}  // namespace devgen
