// devgen: the old-router flavour of a routing architecture.  The part's
// routing graph is read back from the new flavour's image, so that both
// files come from the one graph; then:
//
//   - elements of the codes the older router models (macrocell, PIA, row and
//     column I/O, row line, fast row line, column line, the four peripheral
//     signals, fast input, PIA input) keep their code, row, column, index
//     and configuration bits, so that the multiplexer records the older
//     router writes name elements of the new flavour;
//   - an element of another code with one source or one destination (a
//     swap multiplexer, a dedicated clock line, a fast-input buffer) is
//     folded: A -> X -> B becomes A -> B, with the bits of both hops under
//     B's slot; every other element (half-row lines, memory, single-pin
//     enables) is left out with its connections;
//   - a connection the older router refuses for its source's kind is
//     dropped, and past its slot limits the first in element order stay;
//   - each kind's nodes are numbered from 0 (a type's range starts at 0),
//     and only the mappings of peripheral signals to further kinds remain.
//
// The result is then held against what the older router needs of a part
// (sections, 2x2 pairs, LAB inputs, pins, row reach, row I/O drivers);
// a part that fails is refused with a message naming it.
#include "devgen_olm.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "devgen_bytes.h"

namespace devgen {
namespace {

enum Code {
  MCELL = 1, PIA = 4, HIO = 6, VIO = 7, GH = 8, FINPGH = 9, GV = 13, PCLK = 15, PCLR = 16, POE = 17, PCE = 18,
  FINP = 19, PIAINP = 21
};
constexpr int kMaxRows = 13, kMaxColumns = 60, kMaxPeripheralIndex = 50;

bool kept_code(int code) {
  switch (code) {
    case MCELL: case PIA: case HIO: case VIO: case GH: case FINPGH: case GV: case PCLK: case PCLR: case POE: case PCE:
    case FINP: case PIAINP: return true;
    default: return false;
  }
}
bool peripheral(int code) { return code >= PCLK && code <= PCE; }

// The destinations the older router takes from a source of each kind.
bool accepted(int from, int to) {
  switch (from) {
    case MCELL: return to == GH || to == GV;
    case HIO: return to == GH;
    case VIO: return to == GV;
    case GH: return to == PIA || to == HIO || peripheral(to) || to == PIAINP;
    case FINPGH: return to == PIA || peripheral(to);
    case GV: return to == VIO || to == GH;
    case FINP: return to == GH || to == FINPGH || peripheral(to);
    case PIAINP: return to == PIA;
    default: return false;
  }
}

// ---- The graph as the new flavour holds it ------------------------------------------------------
struct Type {
  std::string name;
  std::int32_t code, location, min_group, max_group, min_index, max_index, flags, weight;
};
using Bit = std::pair<std::int32_t, std::uint32_t>;  // address, bit count and setting (slot cleared)
struct Edge {
  int to;
  std::vector<Bit> bits;
};
struct Elem {
  int code, row, column, index;
  std::vector<Edge> out;
  bool gone = false;
};
struct Graph {
  int rows = 0, columns = 0;
  std::vector<Type> types;
  std::vector<int> sections;
  std::vector<Elem> elems;
  std::vector<std::pair<int, std::vector<int>>> mappings;
};

struct Reader {
  const std::vector<unsigned char>& b;
  std::size_t at = 0;
  std::uint32_t u32() {
    if (at + 4 > b.size()) throw std::logic_error("devgen: the routing architecture image is cut short");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | b[at++];
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
};

Graph read_graph(const std::vector<unsigned char>& image) {
  Reader in{image, 8};
  Graph g;
  g.rows = in.i32();
  g.columns = in.i32();
  const int types = in.i32(), elements = in.i32(), mappings = in.i32();
  for (int t = 0; t < types; ++t) {
    std::string name(image.begin() + static_cast<long>(in.at), image.begin() + static_cast<long>(in.at) + 32);
    name = name.substr(0, name.find('\0'));
    in.at += 32;
    Type type{name, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::int32_t* v : {&type.code, &type.location, &type.min_group, &type.max_group, &type.min_index,
                            &type.max_index, &type.flags, &type.weight})
      *v = in.i32();
    g.types.push_back(type);
  }
  for (int c = 0; c < g.columns; ++c) g.sections.push_back(in.i32());
  for (int e = 0; e < elements; ++e) {
    Elem el;
    const int type = in.i32();
    el.code = g.types.at(static_cast<std::size_t>(type)).code;
    el.row = in.i32();
    el.column = in.i32();
    el.index = in.i32();
    in.i32();  // its source count, recounted when written
    const int dests = in.i32(), bits = in.i32();
    for (int k = 0; k < dests; ++k) el.out.push_back({in.i32(), {}});
    for (int k = 0; k < bits; ++k) {
      const std::int32_t address = in.i32();
      const std::uint32_t word = in.u32();
      el.out.at(word >> 22).bits.push_back({address, word & 0x3FFFFFu});
    }
    g.elems.push_back(std::move(el));
  }
  for (int m = 0; m < mappings; ++m) {
    const int element = in.i32(), count = in.i32();
    std::vector<int> codes;
    for (int k = 0; k < count; ++k) codes.push_back(in.i32());
    g.mappings.push_back({element, codes});
  }
  return g;
}

// ---- Folding and dropping ------------------------------------------------------------------------
// The edges into element x: (source, position in its list).
std::vector<std::pair<int, std::size_t>> edges_into(const Graph& g, int x) {
  std::vector<std::pair<int, std::size_t>> in;
  for (std::size_t a = 0; a < g.elems.size(); ++a)
    for (std::size_t k = 0; k < g.elems[a].out.size(); ++k)
      if (g.elems[a].out[k].to == x) in.push_back({static_cast<int>(a), k});
  return in;
}

bool has_edge(const Elem& a, int to) {
  return std::any_of(a.out.begin(), a.out.end(), [to](const Edge& e) { return e.to == to; });
}

// Folds or leaves out every element of a code the older router does not model.
void fold(Graph& g, OlmCounts& counts) {
  for (std::size_t x = 0; x < g.elems.size(); ++x) {
    Elem& el = g.elems[x];
    if (kept_code(el.code)) continue;
    const auto in = edges_into(g, static_cast<int>(x));
    const bool folds = in.size() == 1 || el.out.size() == 1;
    // Each source's edge to x becomes its edges to x's destinations, in place.
    for (auto it = in.rbegin(); it != in.rend(); ++it) {
      Elem& a = g.elems[static_cast<std::size_t>(it->first)];
      const Edge hop = a.out[it->second];
      a.out.erase(a.out.begin() + static_cast<long>(it->second));
      if (!folds) continue;
      std::vector<Edge> through;
      for (const Edge& next : el.out) {
        if (has_edge(a, next.to)) continue;
        Edge e{next.to, hop.bits};
        e.bits.insert(e.bits.end(), next.bits.begin(), next.bits.end());
        through.push_back(std::move(e));
      }
      counts.connections_folded += static_cast<int>(through.size());
      a.out.insert(a.out.begin() + static_cast<long>(it->second), through.begin(), through.end());
    }
    el.out.clear();
    el.gone = true;
    (folds ? counts.elements_folded : counts.elements_left_out) += 1;
  }
}

// Peripheral signals beyond the older router's 50 of a kind are left out.
void drop_far_peripherals(Graph& g, OlmCounts& counts) {
  for (Elem& el : g.elems)
    if (peripheral(el.code) && !el.gone && (el.index < 0 || el.index >= kMaxPeripheralIndex)) {
      el.gone = true;
      counts.elements_left_out += 1;
    }
  for (Elem& el : g.elems)
    el.out.erase(std::remove_if(el.out.begin(), el.out.end(),
                                [&](const Edge& e) { return g.elems[static_cast<std::size_t>(e.to)].gone; }),
                 el.out.end());
}

void drop_refused(Graph& g, OlmCounts& counts) {
  for (Elem& el : g.elems) {
    const std::size_t before = el.out.size();
    el.out.erase(std::remove_if(el.out.begin(), el.out.end(),
                                [&](const Edge& e) { return !accepted(el.code, g.elems[static_cast<std::size_t>(e.to)].code); }),
                 el.out.end());
    counts.connections_refused += static_cast<int>(before - el.out.size());
  }
}

// The older router's slots: which slot list a connection takes, and its size.
struct SlotKey {
  int owner, list, part;  // element whose slots, which list, row or column within it
  bool operator<(const SlotKey& o) const { return std::tie(owner, list, part) < std::tie(o.owner, o.list, o.part); }
};
// The slot lists a connection from a to b fills, with their sizes.
std::vector<std::pair<SlotKey, int>> slots_of(const Graph& g, int a, int b) {
  const Elem& from = g.elems[static_cast<std::size_t>(a)];
  const Elem& to = g.elems[static_cast<std::size_t>(b)];
  switch (from.code) {
    case MCELL:
      if (to.code == GH) return {{{a, 0, 0}, 4}, {{b, 10, 0}, 4}};  // its row lines; the line's macrocells
      return {{{a, 1, 0}, 4}};
    case HIO: return {{{a, 0, 0}, 4}};
    case VIO: return {{{a, 1, 0}, 4}};
    case GH:
    case FINPGH:
      if (to.code == PIA) return {{{a, 2, to.column}, 2}};
      if (to.code == PIAINP) return {{{a, 3, to.column}, 2}};
      if (to.code == HIO) return {{{a, 4, 0}, 10}};
      return {{{a, 5, 0}, 10}};
    case GV:
      if (to.code == VIO) return {{{a, 4, 0}, 10}};
      return {{{a, 6, to.row}, 4}};
    case FINP:
      if (peripheral(to.code)) return {{{a, 5, 0}, 10}};
      return {{{a, 6, to.row}, 4}};
    case PIAINP: return {{{a, 2, 0}, 2}};
    default: return {};
  }
}

void drop_past_limits(Graph& g, OlmCounts& counts) {
  std::map<SlotKey, int> used;
  for (std::size_t a = 0; a < g.elems.size(); ++a) {
    Elem& el = g.elems[a];
    std::vector<Edge> kept;
    for (Edge& e : el.out) {
      const auto slots = slots_of(g, static_cast<int>(a), e.to);
      const bool fits = std::all_of(slots.begin(), slots.end(), [&](const auto& s) { return used[s.first] < s.second; });
      if (!fits) {
        counts.connections_past_limit += 1;
        continue;
      }
      for (const auto& s : slots) used[s.first] += 1;
      kept.push_back(std::move(e));
    }
    el.out = std::move(kept);
  }
}

// ---- The old flavour's image -------------------------------------------------------------------
struct Old {
  std::vector<Type> types;         // one a kept code, ranges from 0
  std::map<int, int> type_of_code;
  std::vector<int> number;         // new element -> old element, -1 when gone
  std::vector<int> order;          // old element -> new element
  std::vector<std::pair<int, std::vector<int>>> mappings;
};

Old renumber(const Graph& g, OlmCounts& counts) {
  Old o;
  for (const Type& t : g.types) {
    if (!kept_code(t.code)) continue;
    auto [it, fresh] = o.type_of_code.emplace(t.code, static_cast<int>(o.types.size()));
    if (fresh) {
      o.types.push_back(t);
      o.types.back().min_index = 0;
    } else {
      o.types[static_cast<std::size_t>(it->second)].max_index =
          std::max(o.types[static_cast<std::size_t>(it->second)].max_index, t.max_index);
    }
  }
  o.number.assign(g.elems.size(), -1);
  for (std::size_t e = 0; e < g.elems.size(); ++e)
    if (!g.elems[e].gone) {
      o.number[e] = static_cast<int>(o.order.size());
      o.order.push_back(static_cast<int>(e));
    }
  for (const auto& [element, codes] : g.mappings) {
    const Elem& el = g.elems[static_cast<std::size_t>(element)];
    std::vector<int> others;
    for (int c : codes)
      if (peripheral(c) && c != el.code && std::find(others.begin(), others.end(), c) == others.end()) others.push_back(c);
    if (el.gone || !peripheral(el.code) || others.empty()) {
      counts.mappings_left_out += 1;
      continue;
    }
    o.mappings.push_back({o.number[static_cast<std::size_t>(element)], others});
  }
  return o;
}

std::vector<unsigned char> write_image(const Graph& g, const Old& o) {
  std::vector<int> sources(g.elems.size(), 0);
  for (int e : o.order)
    for (const Edge& d : g.elems[static_cast<std::size_t>(e)].out) sources[static_cast<std::size_t>(d.to)] += 1;
  Bytes b;
  b.header("MAF", 8);
  for (int v : {g.rows, g.columns, static_cast<int>(o.types.size()), static_cast<int>(o.order.size()),
                static_cast<int>(o.mappings.size())})
    b.i32(v);
  for (const Type& t : o.types) {
    b.text(t.name, 32);
    for (std::int32_t v : {t.code, t.location, t.min_group, t.max_group, t.min_index, t.max_index, t.flags, t.weight})
      b.i32(v);
  }
  for (int s : g.sections) b.i32(s);
  for (int e : o.order) {
    const Elem& el = g.elems[static_cast<std::size_t>(e)];
    std::size_t bits = 0;
    for (const Edge& d : el.out) bits += d.bits.size();
    for (int v : {o.type_of_code.at(el.code), el.row, el.column, el.index, sources[static_cast<std::size_t>(e)],
                  static_cast<int>(el.out.size()), static_cast<int>(bits)})
      b.i32(v);
    for (const Edge& d : el.out) b.i32(o.number[static_cast<std::size_t>(d.to)]);
    for (std::size_t slot = 0; slot < el.out.size(); ++slot)
      for (const Bit& bit : el.out[slot].bits) {
        b.i32(bit.first);
        b.u32(static_cast<std::uint32_t>(slot) << 22 | bit.second);
      }
  }
  for (const auto& [element, codes] : o.mappings) {
    b.i32(element);
    b.i32(static_cast<int>(codes.size()));
    for (int c : codes) b.i32(c);
  }
  return b.data;
}

// ---- What the older router needs of the part ------------------------------------------------------
struct Checker {
  const Device& d;
  const Graph& g;
  [[noreturn]] void refuse(const std::string& what) const {
    throw std::runtime_error(d.source + ": old-router flavour of " + d.maf + ": " + what);
  }
  static std::string name(const Elem& e) {
    return "(row " + std::to_string(e.row) + ", column " + std::to_string(e.column) + ", index " +
           std::to_string(e.index) + ")";
  }
  const Elem& at(int e) const { return g.elems[static_cast<std::size_t>(e)]; }
  template <class F>
  void each(int code, F&& f) const {
    for (std::size_t e = 0; e < g.elems.size(); ++e)
      if (!g.elems[e].gone && g.elems[e].code == code) f(static_cast<int>(e), g.elems[e]);
  }
  // Per column, the destinations of a kind of a line.
  std::vector<int> per_column(const Elem& line, int code) const {
    std::vector<int> n(static_cast<std::size_t>(std::max(g.columns, 0)), 0);
    for (const Edge& e : line.out)
      if (at(e.to).code == code && at(e.to).column >= 0 && at(e.to).column < g.columns) n[static_cast<std::size_t>(at(e.to).column)] += 1;
    return n;
  }

  void sections() const {
    for (int code : {GH, FINPGH})
      each(code, [&](int, const Elem& line) {
        const std::vector<int> pias = per_column(line, PIA);
        std::set<int> fed_sections;
        int fed = 0;
        for (int c = 0; c < g.columns; ++c)
          if (pias[static_cast<std::size_t>(c)] > 0) {
            ++fed;
            fed_sections.insert(g.sections[static_cast<std::size_t>(c)]);
          }
        if (fed > 0 && fed < g.columns && fed_sections.size() > 1)
          refuse("row line " + name(line) + " feeds LAB inputs of two sections but not every column");
      });
  }

  void two_by_two() const {
    if ((d.flags & 0x42000000u) == 0 || d.total_mc < 128) return;
    const int labs = g.rows * g.columns;
    if (labs % 2) refuse("a part with 2x2 multiplexers needs an even number of LABs, not " + std::to_string(labs));
    if (labs > 60) refuse("a part with 2x2 multiplexers has at most 60 LABs, not " + std::to_string(labs));
    each(GH, [&](int, const Elem& line) {
      const std::vector<int> inputs = per_column(line, PIAINP);
      if (std::all_of(inputs.begin(), inputs.end(), [](int n) { return n == 0; }))
        refuse("row line " + name(line) + " feeds no PIA input");
    });
  }

  // Parts without row/column routing have their unused LAB inputs tied to
  // row lines: a line of 2x2 inputs reaches two in every column, any other
  // line a LAB input in every column.
  void tie_lines() const {
    if ((d.flags & 0x05400000u) != 0) return;
    each(GH, [&](int, const Elem& line) {
      const std::vector<int> inputs = per_column(line, PIAINP), pias = per_column(line, PIA);
      const bool two_by_two = std::any_of(inputs.begin(), inputs.end(), [](int n) { return n > 0; });
      for (int c = 0; c < g.columns; ++c) {
        const int n = two_by_two ? inputs[static_cast<std::size_t>(c)] : pias[static_cast<std::size_t>(c)];
        if (n < (two_by_two ? 2 : 1))
          refuse("row line " + name(line) + " reaches " + std::to_string(n) + (two_by_two ? " PIA inputs" : " PIAs") +
                 " in column " + std::to_string(c));
      }
    });
  }

  // Every macrocell and every I/O node has its virtual pin; every pin its node.
  void pins(std::map<int, int>& mcell_pin) const {
    std::set<std::tuple<int, int, int>> mcells, ios;
    for (std::size_t v = 1; v < d.vp.size(); ++v) {
      const VPin& p = d.vp[v];
      if (p.mask & 0x10) mcells.insert({p.cell_row, p.cell_col, p.cell_index});
      if ((p.mask & 0x1) == 0) continue;
      if (p.row >= 0 && p.col >= 0) refuse("pin " + std::to_string(v) + " has both a row and a column");
      ios.insert({p.row, p.col, p.periph});
    }
    each(MCELL, [&](int e, const Elem& m) {
      if (!mcells.count({m.row, m.column, m.index})) refuse("macrocell " + name(m) + " has no pin");
      for (std::size_t v = 1; v < d.vp.size(); ++v)
        if ((d.vp[v].mask & 0x10) && d.vp[v].cell_row == m.row && d.vp[v].cell_col == m.column &&
            d.vp[v].cell_index == m.index)
          mcell_pin[e] = static_cast<int>(v);
    });
    for (int code : {HIO, VIO, FINP})
      each(code, [&](int, const Elem& io) {
        if (!ios.count({io.row, io.column, io.index})) refuse("I/O " + name(io) + " has no pin");
      });
  }

  bool bonded(const Elem& io) const {
    for (std::size_t v = 1; v < d.vp.size(); ++v)
      if ((d.vp[v].mask & 0x1) && d.vp[v].row == io.row && d.vp[v].col == io.column && d.vp[v].periph == io.index)
        return true;
    return false;
  }

  // The row I/Os reach one row each or every row, all alike.
  void row_reach() const {
    int kept = -1;
    each(HIO, [&](int, const Elem& io) {
      if (!bonded(io)) return;
      std::set<int> rows;
      for (const Edge& e : io.out)
        if (at(e.to).code == GH && at(e.to).row >= 0 && at(e.to).row < g.rows) rows.insert(at(e.to).row);
      const int n = static_cast<int>(rows.size());
      if (n != 1 && n != g.rows) refuse("row I/O " + name(io) + " reaches " + std::to_string(n) + " rows");
      const int every = n == 1 ? 0 : 1;
      if (kept != -1 && every != kept) refuse("row I/O " + name(io) + " reaches other rows than the row I/Os before it");
      kept = every;
    });
  }

  // On parts that give each column its own entry, nothing; on the others
  // each driven row I/O is reached by as many distinct macrocell pins as
  // the part has columns.
  void row_io_drivers(const std::map<int, int>& mcell_pin) const {
    if ((d.flags & 0x25000000u) != 0) return;
    std::map<int, std::set<int>> pins_of;  // row I/O element -> macrocell pins
    std::set<int> driven;
    each(GH, [&](int, const Elem& line) {
      for (const Edge& e : line.out)
        if (at(e.to).code == HIO) driven.insert(e.to);
    });
    each(MCELL, [&](int m, const Elem& mcell) {
      for (const Edge& e : mcell.out)
        if (at(e.to).code == GH)
          for (const Edge& f : at(e.to).out)
            if (at(f.to).code == HIO) pins_of[f.to].insert(mcell_pin.at(m));
    });
    for (int io : driven) {
      const int n = static_cast<int>(pins_of[io].size());
      if (n < g.columns)
        refuse("row I/O " + name(at(io)) + " is fed by " + std::to_string(n) + " distinct macrocell pins, fewer than its " +
               std::to_string(g.columns) + " columns");
      if (n > g.columns)
        refuse("row I/O " + name(at(io)) + " is fed by " + std::to_string(n) + " distinct macrocell pins, more than its " +
               std::to_string(g.columns) + " columns");
    }
  }

  void limits() const {
    if (g.rows > kMaxRows || g.columns > kMaxColumns)
      refuse("the older router takes at most 13 rows and 60 columns");
  }
};

}  // namespace

bool has_olm_flavour(const Device& d) {
  return !d.maf.empty() && (d.family_code == 2 || d.family_code == 6 || d.family_code == 10);
}

std::vector<unsigned char> olm_maf_image(const Device& d, const std::vector<unsigned char>& maf, OlmCounts* counts) {
  OlmCounts local;
  OlmCounts& n = counts != nullptr ? *counts : local;
  n = OlmCounts{};
  Graph g = read_graph(maf);
  fold(g, n);
  drop_far_peripherals(g, n);
  drop_refused(g, n);
  drop_past_limits(g, n);
  const Checker check{d, g};
  check.limits();
  check.sections();
  check.two_by_two();
  check.tie_lines();
  std::map<int, int> mcell_pin;
  check.pins(mcell_pin);
  check.row_reach();
  check.row_io_drivers(mcell_pin);
  return write_image(g, renumber(g, n));
}

std::string olm_counts_text(const Device& d, const OlmCounts& c) {
  return d.maf + ": old-router flavour: " + std::to_string(c.elements_folded) + " elements folded (" +
         std::to_string(c.connections_folded) + " connections through them), " + std::to_string(c.elements_left_out) +
         " left out, " + std::to_string(c.connections_refused) + " connections refused for their source's kind, " +
         std::to_string(c.connections_past_limit) + " past the slot limits, " + std::to_string(c.mappings_left_out) +
         " peripheral mappings left out";
}

}  // namespace devgen
