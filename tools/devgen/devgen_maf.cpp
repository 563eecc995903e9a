// devgen: the routing architecture (MAF) of a row/column device, laid out
// by one rule per family (data/devices/README.md, "Routing architecture").
//
// Rows of LABs of M macrocells; every row has G row lines (GH), every
// column V column lines (GV).  Basalt gives each macrocell, row pin,
// dedicated input and landing column line a row line of its own
// (devgen_basalt.h); Weave splits the columns into two halves whose partner columns
// share their row lines through swap multiplexers (MCSWAP, which also
// drive the column lines), has half-row lines (HHL, HHR), memory blocks
// (RAMBIT, RAMPIA, RAMGV) and single-pin enables (SPOE, SPCE); Loom drives
// shared row lines directly.  LAB inputs (PIA) take the row's input lines.
// A dedicated input (FINP) enters every row over a fast-input row line
// (FINPGH) on Loom, over a row line of its own on Basalt, and on
// Weave over a FINPGH line behind its buffer (FINPBUF) or, a clock input,
// over its own clock row line (DCLKGH).  Peripheral signals (PCLK, PCLR,
// POE, PCE) are fed by macrocell row lines, except Weave's clocks, which
// the clock inputs feed; Weave has no peripheral clear.  Only hops the
// timing extractor's routing-delay table knows for the family are laid.
// Each multiplexer (every element with sources) selects its source with a
// binary code of its own bits; the bit entries sit in the sources' records.
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "devgen_basalt.h"
#include "devgen_bytes.h"
#include "devgen_write.h"

namespace devgen {
namespace {

// Routing codes of the router's element types.
enum Code {
  MCELL = 1, MCSWAP = 2, RAMBIT = 3, PIA = 4, RAMPIA = 5, HIO = 6, VIO = 7, GH = 8, FINPGH = 9, DCLKGH = 10,
  HHL = 11, HHR = 12, GV = 13, RAMGV = 14, PCLK = 15, PCLR = 16, POE = 17, PCE = 18, FINP = 19, FINPBUF = 20,
  PIAINP = 21, SPOE = 22, SPCE = 23
};
enum Location { ROW = 1, COLUMN = 2, LAB = 3, DEDICATED = 4 };
constexpr int kIn = 2, kOut = 4;  // pin capability flags

struct Type {
  std::string name;
  int code, location, min_group, max_group, min_index, max_index, flags, weight;
};

struct Elem {
  int type, row, column, index;
  std::vector<int> dests;
  std::vector<int> sources;  // in connection order
};

struct Maf {
  std::vector<Type> types;
  std::vector<Elem> elems;
  std::map<int, int> type_of_code;  // the one type of each code (HIO/VIO runs aside)
  std::map<std::tuple<int, int, int, int>, int> at;  // (code, row, column, index) -> element
  std::vector<std::pair<int, std::vector<int>>> mappings;

  int type(const std::string& name, int code, int location, int g0, int g1, int i0, int i1, int flags, int weight) {
    types.push_back({name, code, location, g0, g1, i0, i1, flags, weight});
    type_of_code.emplace(code, static_cast<int>(types.size()) - 1);
    return static_cast<int>(types.size()) - 1;
  }
  int elem(int t, int row, int col, int index) {
    at[{types[static_cast<std::size_t>(t)].code, row, col, index}] = static_cast<int>(elems.size());
    elems.push_back({t, row, col, index, {}, {}});
    return static_cast<int>(elems.size()) - 1;
  }
  int find(int code, int row, int col, int index) const {
    auto it = at.find({code, row, col, index});
    if (it == at.end()) throw std::logic_error("devgen: routing element missing");
    return it->second;
  }
  void connect(int from, int to) {
    elems[static_cast<std::size_t>(from)].dests.push_back(to);
    elems[static_cast<std::size_t>(to)].sources.push_back(from);
  }
};

int route_value(const Device& d, const char* key, int dflt) {
  auto it = d.route.find(key);
  return it == d.route.end() ? dflt : it->second;
}
int aux_value(const Device& d, const char* key) {
  auto it = d.aux.find(key);
  return it == d.aux.end() ? 0 : it->second;
}

// The lowest and highest peripheral slot of one side.
std::pair<int, int> slot_range(const std::vector<int>& v) {
  if (v.empty()) throw std::runtime_error("devgen: a row/column part needs pins on both sides");
  return {*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

struct Plan {
  bool basalt = false, weave = false, loom = false;
  int R = 0, C = 0, M = 0, G = 0, V = 0, H = 0, P = 0, rv = 0, ram_cells = 0, ram_pias = 0;
  int T = 0;                        // column pins a column
  std::vector<int> basalt_feedback;  // Basalt: each column pin slot's feedback line
  BasaltLines lines;  // Basalt: the rule's line numbering
  int periph[4] = {};  // PCLK, PCLR, POE, PCE signals
  // Per dedicated input the kind of its row line: FINPGH on Loom, GH on
  // Basalt, DCLKGH for a Weave clock input, FINPGH for Weave's others.
  std::vector<int> ded_codes;
  // The half of a column (0 left, 1 right) and, on Weave, its partner
  // pair: column c of the left half pairs with column c + C/2.
  int half(int c) const { return weave ? (c < C / 2 ? 0 : 1) : 0; }
  int pair(int c) const { return c % (C / 2); }
  // Whether every macrocell has a row line of its own, the lines from C x M
  // on being the row's through lines (Basalt, Loom).
  bool own_lines() const { return basalt || loom; }
  // The row line a macrocell position drives: its own on Basalt and Loom;
  // on Weave one of its pair's G/(C/2) lines.
  int gh_of(int c, int i) const {
    if (own_lines()) return c * M + i;
    return pair(c) * (weave_gh_per_pair()) + i % (weave_gh_per_pair());
  }
  // The lines macrocells drive: every cell's own line on Loom, C x M / 2
  // shared by partner columns on Weave; the row's through lines follow.
  int cell_lines() const { return loom ? C * M : weave ? C * M / 2 : G; }
  int weave_gh_per_pair() const { return cell_lines() / (C / 2); }
  // The half-row line of a Weave macrocell (HHL index below H, HHR index
  // from H on): columns k and k + C/4 of a half (neighbours on a part of
  // four columns) share H / (C/4) lines of their own half.
  int hh_of(int c, int i) const {
    const int per_pair = weave_hh_per_pair();
    return half(c) * H + (c % (C / 2)) % (C / 4) * per_pair + i % per_pair;
  }
  int weave_hh_per_pair() const { return H / (C / 4); }
  // The row line a row pin at slot position s drives and is driven by: on
  // Basalt a line of its own; on Loom a through line, after the column
  // lines'.
  int pin_gh(int s) const {
    if (basalt) return lines.pin_line(s);
    if (loom) return C * M + (C * V + s) % (G - C * M);
    return s % cell_lines();
  }
  // The row line column line j of column c drives in every row: on Basalt
  // a line of its own, on Loom a through line.
  int landing_gh(int c, int j) const {
    if (basalt) return lines.landing_line(c, j);
    return cell_lines() + (c * V + j) % (G - cell_lines());
  }
  // The through line of row pin slot position s in the rows of the pin's
  // window (Weave; on Loom pin_gh, which the pin also drives and is driven
  // by in its own row).
  int pin_window_gh(int s) const { return loom ? pin_gh(s) : cell_lines() + C * V + s; }
  // The column lines of its column a macrocell position drives: one in
  // each group of M lines, line i + k x M of group k on Loom, line i x g + k
  // on Weave (g groups; the cells of one index in the column's rows share
  // a line); line i mod V of a part of fewer lines than cells a LAB.
  std::vector<int> gv_of(int c, int i) const {
    (void)c;
    if (V < M) return {i % V};
    const int groups = V / M;
    std::vector<int> lines;
    for (int k = 0; k < groups; ++k) lines.push_back(weave ? i * groups + k : i + k * M);
    return lines;
  }
  // The second column line a column pin at slot position s drives, where
  // no other pin of the column has its line: on Loom and Weave half the
  // column's lines further on (a column holds at most V/2 pins); on Basalt
  // the s-th line after the column's pins' own that no macrocell feeding
  // an output enable shares (basalt_feedback_lines).
  int column_pin_feedback_gv(int s) const {
    return basalt ? basalt_feedback[static_cast<std::size_t>(s)] : (s % V + V / 2) % V;
  }
  // The macrocell row line that feeds the n-th peripheral signal, in row
  // n mod R: the n / R-th last line of the cells.
  int peripheral_feeder_gh(int n) const {
    const int lines = basalt ? C * M : cell_lines();
    return lines - 1 - (n / R) % lines;
  }
  // Whether some dedicated input enters its rows over a line of this kind.
  bool uses(int code) const { return std::find(ded_codes.begin(), ded_codes.end(), code) != ded_codes.end(); }
  // The dedicated inputs that have a row line of their own (not Basalt's).
  bool own_line(int k) const { return ded_codes[static_cast<std::size_t>(k)] != GH; }
};

void refuse(const Device& d, const std::string& what) { throw std::runtime_error(d.source + ": " + what); }

// The rule of the look-up-table families (data/devices/README.md, "The
// rule of each look-up-table family"): a column has a group of M column
// lines for every two rows, at most four groups (a cell takes one line of
// each group, and the router's macrocell record holds four column lines);
// every column line has a through line of its own in each row; Loom rows
// have a line for each cell and each row pin besides, Weave rows one for
// each pair of partner cells and half-row lines for each pair of
// neighbours in a half.
struct LutLines {
  int groups = 0, V = 0, G = 0, H = 0;
};

LutLines lut_lines(const Device& d, const Plan& p) {
  LutLines l;
  l.groups = std::min(4, (p.R + 1) / 2);
  l.V = l.groups * p.M;
  const int through = p.C * l.V;
  if (p.loom) l.G = p.C * p.M + through + static_cast<int>(d.row_slots.size());
  if (p.weave) {
    l.G = p.C * p.M / 2 + through + static_cast<int>(d.row_slots.size());
    l.H = p.C * p.M / 4;
  }
  return l;
}

void check_lut_rule(const Device& d, const Plan& p) {
  const LutLines l = lut_lines(d, p);
  const std::string family = p.loom ? "Loom" : "Weave";
  const std::string part = "part " + d.generic + ": ";
  if (p.V != l.V)
    refuse(d, part + "route gv " + std::to_string(p.V) + " breaks the " + family + " rule: a column of " +
                  std::to_string(p.R) + " rows of " + std::to_string(p.M) + " cells has " + std::to_string(l.groups) +
                  (l.groups == 1 ? " group of " : " groups of ") + std::to_string(p.M) + " column lines, " +
                  std::to_string(l.V));
  const std::string cells = (p.loom ? std::to_string(p.C * p.M) + " lines of its cells, "
                                    : std::to_string(p.C * p.M / 2) + " lines of its partner cells, ") +
                            std::to_string(d.row_slots.size()) + " of its row pins";
  if (p.G != l.G)
    refuse(d, part + "route gh " + std::to_string(p.G) + " breaks the " + family + " rule: a row has " + cells +
                  " and a through line for each of the " + std::to_string(p.C * l.V) + " column lines of its columns, " +
                  std::to_string(l.G));
  if (2 * static_cast<int>(d.col_slots.size()) > p.V)
    refuse(d, part + std::to_string(d.col_slots.size()) + " column pin slots break the " + family +
                  " rule: a column pin drives its own line and, for its feedback while that line drives it, the "
                  "line half the column's " + std::to_string(p.V) + " lines further on, so a column holds at most " +
                  std::to_string(p.V / 2) + " pins");
  if (p.weave && p.H != l.H)
    refuse(d, part + "route hh " + std::to_string(p.H) + " breaks the Weave rule: a half of a row has a half-row line "
                  "for each two cells of neighbouring columns, " + std::to_string(l.H));
}

// Weave: row lines shared by partner columns (c and c + C/2), half-row
// lines by the columns k and k + C/4 of one half, at most four macrocells
// a line.
void check_weave_lines(const Device& d, const Plan& p) {
  if (p.C % 4 || p.weave_gh_per_pair() == 0 || 2 * p.M / p.weave_gh_per_pair() > 4)
    refuse(d, "part " + d.generic + ": the Weave rule needs row lines shared by partner columns, at most four "
                  "macrocells a line (" + std::to_string(p.C) + " columns of " + std::to_string(p.M) +
                  " cells, route gh " + std::to_string(p.G) + ")");
  if (p.H % (p.C / 4) || p.weave_hh_per_pair() == 0 || 2 * p.M / p.weave_hh_per_pair() > 4)
    refuse(d, "part " + d.generic + ": the Weave rule needs half-row lines shared by the columns k and k + C/4 of a half, at most four "
                  "macrocells a line (" + std::to_string(p.C) + " columns of " + std::to_string(p.M) +
                  " cells, route hh " + std::to_string(p.H) + ")");
  check_lut_rule(d, p);
}

// Loom has no LAB-local feedback: a cell's output reaches even its own LAB
// over a row line, so every cell of a row needs a row line of its own, and
// the row's pins and the column lines entering it ride the lines beyond
// those (its through lines).
void check_loom_lines(const Device& d, const Plan& p) {
  const int cells = p.C * p.M;
  if (p.G <= cells)
    refuse(d, "part " + d.generic + ": a Loom row of " + std::to_string(cells) +
                  " logic cells has no LAB-local feedback and needs a row line for each cell's output and through "
                  "lines for its pins and column lines: route gh " + std::to_string(p.G) + " is below " +
                  std::to_string(cells + 1));
  check_lut_rule(d, p);
}

// Basalt: the feedback lines of a column's pins, in slot order, after the
// pins' own lines and off the lines whose macrocells feed an output-enable
// line: the fitter counts the enable lines that no pin meets as lines the
// enable drivers may leave empty.
std::vector<int> basalt_feedback_lines(const Device& d, const Plan& p) {
  std::set<int> enables;  // macrocell indexes that feed an output enable
  const int first = p.periph[0] + p.periph[1];
  for (int n = first; n < first + p.periph[2]; ++n) enables.insert(p.peripheral_feeder_gh(n) % p.M);
  std::vector<int> lines;
  for (int j = p.T; j < p.V && static_cast<int>(lines.size()) < p.T; ++j)
    if (enables.count(j) == 0) lines.push_back(j);
  if (static_cast<int>(lines.size()) < p.T)
    refuse(d, "part " + d.generic + ": " + std::to_string(p.T) + " column pin slots break the Basalt rule: a column "
                  "pin's feedback takes a line after the pins' own lines that no macrocell feeding an output enable "
                  "shares, and the column's " + std::to_string(p.V) + " lines have " + std::to_string(lines.size()) +
                  " such");
  return lines;
}

Plan make_plan(const Device& d) {
  Plan p;
  p.basalt = (d.flags & 0x01000000) != 0;
  p.weave = (d.flags & 0x04000000) != 0;
  p.loom = (d.flags & 0x00400000) != 0;
  p.R = d.rows;
  p.C = d.cols;
  p.M = d.cells;
  p.G = route_value(d, "gh", 8);
  p.V = route_value(d, "gv", 4);
  p.T = static_cast<int>(d.col_slots.size());
  if (!p.weave && d.route.count("hh")) refuse(d, "half-row lines (route hh) belong to Weave parts alone");
  p.H = p.weave ? route_value(d, "hh", 4) : 0;
  p.P = d.hdr.count("MaxLABIn") ? d.hdr.at("MaxLABIn") : 24;
  p.rv = d.eabs ? route_value(d, "rv", 4) : 0;
  p.ram_cells = d.eabs ? static_cast<int>(d.ec_vps.size()) / d.eabs : 0;
  p.ram_pias = d.ram.count("eab_pia_lines") ? d.ram.at("eab_pia_lines") : 0;
  p.periph[0] = std::max(1, aux_value(d, "periph_clk") + aux_value(d, "periph_oe_clk") + aux_value(d, "periph_clk_ce"));
  p.periph[1] = p.weave ? 0 : std::max(1, aux_value(d, "periph_clr") + aux_value(d, "periph_oe_clr") + aux_value(d, "periph_clr_ce"));
  p.periph[2] = std::max(1, aux_value(d, "periph_oe") + aux_value(d, "periph_oe_ce"));
  p.periph[3] = p.weave ? 2 : 0;
  for (int v : d.ded_vps) {
    const bool clock = (d.vp[static_cast<std::size_t>(v)].mask & 0x8) != 0;
    p.ded_codes.push_back(p.basalt ? GH : p.weave && clock ? DCLKGH : FINPGH);
  }
  if (p.weave && !p.uses(DCLKGH))
    refuse(d, "a Weave part needs a dedicated clock input to feed its peripheral clocks");
  if (p.weave && p.C % 2) refuse(d, "a part with half-row lines needs an even number of columns");
  if (p.basalt) {
    check_basalt_routing(d);
    p.lines = basalt_lines(d);
    p.basalt_feedback = basalt_feedback_lines(d, p);
  }
  if (p.weave) check_weave_lines(d, p);
  if (p.loom) check_loom_lines(d, p);
  if (p.M > 16 || p.R > 13 || p.C > 60) refuse(d, "the router takes at most 13 rows, 60 columns and 16 macrocells a LAB");
  if (d.eabs > p.R) refuse(d, "one memory block a row at most");
  return p;
}

void make_types(const Device& d, const Plan& p, Maf& m) {
  const int labs = p.R * p.C;
  m.type("MCELL", MCELL, LAB, 0, labs - 1, 0, p.M - 1, 0, 0);
  if (p.weave) m.type("MCSWAP", MCSWAP, LAB, 0, labs - 1, 0, p.M - 1, 0, 1);
  m.type("PIA", PIA, LAB, 0, labs - 1, 0, p.P - 1, 0, 1);
  m.type("GH", GH, ROW, 0, p.R - 1, 0, p.G - 1, 0, 1);
  m.type("GV", GV, COLUMN, 0, p.C - 1, 0, p.V - 1, 0, 1);
  if (p.H) {
    m.type("HHL", HHL, ROW, 0, p.R - 1, 0, p.H - 1, 0, 1);
    m.type("HHR", HHR, ROW, 0, p.R - 1, p.H, 2 * p.H - 1, 0, 1);
  }
  // One pin type a side of the array; slots the description skips stay empty.
  const auto [row_lo, row_hi] = slot_range(d.row_slots);
  m.type("HIO", HIO, ROW, 0, p.R - 1, row_lo, row_hi, kIn | kOut, 1);
  const auto [col_lo, col_hi] = slot_range(d.col_slots);
  m.type("VIO", VIO, COLUMN, 0, p.C - 1, col_lo, col_hi, kIn | kOut, 1);
  const int ded = static_cast<int>(p.ded_codes.size());
  if (ded) {
    m.type("FINP", FINP, DEDICATED, 0, 0, 0, ded - 1, kIn, 1);
    if (p.weave && p.uses(FINPGH)) m.type("FINPBUF", FINPBUF, DEDICATED, 0, 0, 0, ded - 1, 0, 1);
    if (p.uses(FINPGH)) m.type("FINPGH", FINPGH, ROW, 0, p.R - 1, 0, ded - 1, 0, 1);
    if (p.uses(DCLKGH)) m.type("DCLKGH", DCLKGH, ROW, 0, p.R - 1, 0, ded - 1, 0, 1);
  }
  const char* names[4] = {"PCLK", "PCLR", "POE", "PCE"};
  const int codes[4] = {PCLK, PCLR, POE, PCE};
  for (int k = 0; k < 4; ++k)
    if (p.periph[k]) m.type(names[k], codes[k], DEDICATED, 0, 0, 0, p.periph[k] - 1, 0, 1);
  if (p.weave) {
    m.type("SPOE", SPOE, ROW, 0, p.R - 1, row_lo, row_hi, 0, 1);
    m.type("SPCE", SPCE, ROW, 0, p.R - 1, row_lo, row_hi, 0, 1);
  }
  if (d.eabs) {
    m.type("RAMBIT", RAMBIT, ROW, 0, d.eabs - 1, 0, p.ram_cells - 1, 0, 0);
    m.type("RAMPIA", RAMPIA, ROW, 0, d.eabs - 1, 0, p.ram_pias - 1, 0, 1);
    m.type("RAMGV", RAMGV, COLUMN, 0, 0, p.rv, 2 * p.rv - 1, 0, 1);
  }
}

int type_for(const Maf& m, int code, int index) {
  for (std::size_t t = 0; t < m.types.size(); ++t)
    if (m.types[t].code == code && index >= m.types[t].min_index && index <= m.types[t].max_index)
      return static_cast<int>(t);
  throw std::logic_error("devgen: no element type for the index");
}

void make_elements(const Device& d, const Plan& p, Maf& m) {
  auto each = [&](int code, int row, int col, int n, int from = 0) {
    for (int i = from; i < from + n; ++i) m.elem(type_for(m, code, i), row, col, i);
  };
  for (int r = 0; r < p.R; ++r)
    for (int c = 0; c < p.C; ++c) {
      each(MCELL, r, c, p.M);
      each(PIA, r, c, p.P);
    }
  // Swap multiplexers cell by cell across the row: a line's drivers are
  // listed in record order, the partner column's right after the first.
  for (int r = 0; r < p.R && p.weave; ++r)
    for (int i = 0; i < p.M; ++i)
      for (int c = 0; c < p.C; ++c) m.elem(type_for(m, MCSWAP, i), r, c, i);
  for (int r = 0; r < p.R; ++r) {
    each(GH, r, -1, p.G);
    if (p.H) {
      each(HHL, r, -1, p.H);
      each(HHR, r, -1, p.H, p.H);
    }
    for (int k : d.row_slots) m.elem(type_for(m, HIO, k), r, -1, k);
  }
  for (int c = 0; c < p.C; ++c) {
    each(GV, -1, c, p.V);
    for (int k : d.col_slots) m.elem(type_for(m, VIO, k), -1, c, k);
  }
  const int ded = static_cast<int>(p.ded_codes.size());
  each(FINP, -1, -1, ded);
  for (int k = 0; k < ded && p.weave; ++k)
    if (p.ded_codes[static_cast<std::size_t>(k)] == FINPGH) m.elem(type_for(m, FINPBUF, k), -1, -1, k);
  for (int r = 0; r < p.R; ++r)
    for (int k = 0; k < ded; ++k)
      if (p.own_line(k)) m.elem(type_for(m, p.ded_codes[static_cast<std::size_t>(k)], k), r, -1, k);
  const int codes[4] = {PCLK, PCLR, POE, PCE};
  for (int k = 0; k < 4; ++k) each(codes[k], -1, -1, p.periph[k]);
  if (p.weave)
    for (int r = 0; r < p.R; ++r)
      for (int code : {SPOE, SPCE})
        for (int k : d.row_slots) m.elem(type_for(m, code, k), r, -1, k);
  for (int e = 0; e < d.eabs; ++e) {
    each(RAMBIT, e, -1, p.ram_cells);
    each(RAMPIA, e, -1, p.ram_pias);
  }
  if (d.eabs) each(RAMGV, -1, 0, p.rv, p.rv);
}

// Macrocells drive their row line, their half-row line and a column line
// of their column; on Weave all three through their swap multiplexer, and
// the partner column's swap drives the same row line.
void connect_cells(const Plan& p, Maf& m) {
  for (int r = 0; r < p.R; ++r)
    for (int i = 0; i < p.M; ++i)
      for (int c = 0; c < p.C; ++c) {
        const int mc = m.find(MCELL, r, c, i);
        const int driver = p.weave ? m.find(MCSWAP, r, c, i) : mc;
        if (p.weave) m.connect(mc, driver);
        m.connect(driver, m.find(GH, r, -1, p.gh_of(c, i)));
        if (p.H) {
          const int hh = p.hh_of(c, i);
          m.connect(driver, m.find(hh < p.H ? HHL : HHR, r, -1, hh));
        }
        for (int line : p.gv_of(c, i)) m.connect(driver, m.find(GV, -1, c, line));
      }
}

// The input lines of a LAB in order: row lines, half-row lines of its
// half, the dedicated inputs' own lines.  With n lines and P inputs, line
// l drives the inputs l, l + n, ... below P when n <= P, else input l mod P.
// Look-up-table parts: every input line reaches two LAB inputs of each
// LAB of its row, l mod P and P/2 to P - 1 inputs further on, the step
// changing with l / P, so that lines that share one input share no second.
// `input(x)` is input x of the P inputs (a LAB's, or a memory block's).
template <class Input>
void connect_two_inputs_a_line(const std::vector<int>& lines, int P, Input input, Maf& m) {
  const int n = static_cast<int>(lines.size()), half = std::max(1, P / 2);
  if (2 * n < P) throw std::runtime_error("devgen: a row line would drive more than two LAB inputs a column");
  for (int l = 0; l < n; ++l) {
    const int a = l % P, b = (a + half + (l / P) % std::max(1, P - half)) % P;
    m.connect(lines[static_cast<std::size_t>(l)], input(a));
    if (b != a) m.connect(lines[static_cast<std::size_t>(l)], input(b));
  }
}

void connect_lut_lab_inputs(int r, int c, const std::vector<int>& lines, const Plan& p, Maf& m) {
  connect_two_inputs_a_line(lines, p.P, [&](int x) { return m.find(PIA, r, c, x); }, m);
}

void connect_lab_inputs(const Plan& p, Maf& m) {
  const int ded = static_cast<int>(p.ded_codes.size());
  for (int r = 0; r < p.R; ++r)
    for (int c = 0; c < p.C; ++c) {
      std::vector<int> lines;
      for (int j = 0; j < p.G; ++j) lines.push_back(m.find(GH, r, -1, j));
      for (int j = 0; j < p.H; ++j) lines.push_back(p.half(c) ? m.find(HHR, r, -1, p.H + j) : m.find(HHL, r, -1, j));
      for (int k = 0; k < ded; ++k)
        if (p.own_line(k)) lines.push_back(m.find(p.ded_codes[static_cast<std::size_t>(k)], r, -1, k));
      if (p.loom || p.weave) {
        connect_lut_lab_inputs(r, c, lines, p, m);
        continue;
      }
      const int n = static_cast<int>(lines.size());
      if ((p.P + n - 1) / n > 2) throw std::runtime_error("devgen: a row line would drive more than two LAB inputs a column");
      for (int l = 0; l < n; ++l)
        for (int x = n <= p.P ? l : l % p.P; x < p.P; x += n) m.connect(lines[static_cast<std::size_t>(l)], m.find(PIA, r, c, x));
    }
}

// Weave: the row pin at slot position s of n drives row line s and is
// driven by every row line (through lines too) and every half-row line l
// with l mod n = s, so that the cells of every column pair, and signals
// from other rows, reach a pin of their row; row line s also feeds the
// pin's single-pin output and clock enables.  In the other rows of its
// window the pin drives its slot's through line, as a Loom pin does.
void connect_loom_row_pin(const Plan& p, Maf& m, int r, int s, int pin);

void connect_weave_row_pins(const Device& d, const Plan& p, Maf& m) {
  const int n = static_cast<int>(d.row_slots.size());
  for (int r = 0; r < p.R; ++r)
    for (int s = 0; s < n; ++s) {
      const int k = d.row_slots[static_cast<std::size_t>(s)];
      const int pin = m.find(HIO, r, -1, k), line = m.find(GH, r, -1, p.pin_gh(s));
      for (int l = s; l < p.G; l += n) m.connect(m.find(GH, r, -1, l), pin);
      for (int h = s; h < 2 * p.H; h += n) m.connect(m.find(h < p.H ? HHL : HHR, r, -1, h), pin);
      m.connect(pin, line);
      for (int code : {SPOE, SPCE}) m.connect(line, m.find(code, r, -1, k));
      connect_loom_row_pin(p, m, r, s, pin);
    }
}

// Loom and Weave: a row pin also drives its slot's through line in the
// other rows of its window, the four rows nearest it (every row of a part of four
// rows or fewer), so that a row's logic reaches more pins than its own
// row's, its columns' and the dedicated inputs: on LM1048 a row holds 24
// cells but reached 24 pins, and a 9-cell carry chain with 16 inputs and 9
// sums (25 pins) had no pin placement.  Pins of one slot in the window
// share that line.  Four rows: the old-format I/O record of the router
// holds four row lines a pin.
std::pair<int, int> loom_pin_rows(const Plan& p, int r) {
  const int lo = std::clamp(r - 1, 0, std::max(0, p.R - 4));
  return {lo, std::min(p.R, lo + 4)};
}

void connect_loom_row_pin(const Plan& p, Maf& m, int r, int s, int pin) {
  const auto [lo, hi] = loom_pin_rows(p, r);
  for (int other = lo; other < hi; ++other)
    if (other != r) m.connect(pin, m.find(GH, other, -1, p.pin_window_gh(s)));
}

void connect_pins(const Device& d, const Plan& p, Maf& m) {
  if (p.weave) connect_weave_row_pins(d, p, m);
  for (int r = 0; r < p.R && !p.weave; ++r)
    for (std::size_t s = 0; s < d.row_slots.size(); ++s) {
      const int k = d.row_slots[s];
      const int pin = m.find(HIO, r, -1, k), line = m.find(GH, r, -1, p.pin_gh(static_cast<int>(s)));
      m.connect(line, pin);
      m.connect(pin, line);
      if (p.loom) connect_loom_row_pin(p, m, r, static_cast<int>(s), pin);
    }
  // Basalt's and Loom's macrocell row line j also drives the row pin at
  // slot position j mod the row's pins: every macrocell reaches a pin of
  // its row.
  for (int r = 0; r < p.R && p.own_lines(); ++r)
    for (int j = 0; j < p.C * p.M; ++j)
      m.connect(m.find(GH, r, -1, j), m.find(HIO, r, -1, d.row_slots[static_cast<std::size_t>(j) % d.row_slots.size()]));
  for (int c = 0; c < p.C; ++c)
    for (std::size_t s = 0; s < d.col_slots.size(); ++s) {
      const int pin = m.find(VIO, -1, c, d.col_slots[s]), line = m.find(GV, -1, c, static_cast<int>(s) % p.V);
      m.connect(line, pin);
      m.connect(pin, line);
      // A line carries one signal: while the line above drives a
      // bidirectional pin, the pin's own value needs a line of its own to
      // reach the rows that read it.
      m.connect(pin, m.find(GV, -1, c, p.column_pin_feedback_gv(static_cast<int>(s))));
    }
  // Column lines drive a row line of every row.
  for (int c = 0; c < p.C; ++c)
    for (int j = 0; j < p.V; ++j)
      for (int r = 0; r < p.R; ++r) m.connect(m.find(GV, -1, c, j), m.find(GH, r, -1, p.landing_gh(c, j)));
}

// The peripheral kinds a dedicated input of this mask carries.
std::vector<int> peripheral_kinds(std::uint32_t mask) {
  std::vector<int> kinds;
  if (mask & 0x8) kinds.push_back(PCLK);
  if (mask & 0x04000000) kinds.push_back(PCLR);
  if (mask & 0x02000000) kinds.push_back(POE);
  return kinds;
}

// Loom: the n-th peripheral signal is fed, in row n mod R, by the line of
// the first macrocell of every column: the placement engine puts a cell
// that drives the periphery on a LAB's first macrocell.
void connect_loom_peripheral(const Plan& p, Maf& m, int n, int signal) {
  for (int c = 0; c < p.C; ++c) m.connect(m.find(GH, n % p.R, -1, p.gh_of(c, 0)), signal);
}

// The through lines, in row n mod R, of column line 0 of every column (the
// line its column pin at slot position 0 drives): each feeds the n-th
// peripheral signal.
void connect_column_pins_to_peripheral(const Plan& p, Maf& m, int n, int signal) {
  for (int c = 0; c < p.C; ++c) m.connect(m.find(GH, n % p.R, -1, p.landing_gh(c, 0)), signal);
}

// Dedicated input k enters every row: on Basalt straight into a row line
// of its own, on Loom into its FINPGH line, on Weave into
// its DCLKGH line (a clock input) or through its buffer into its FINPGH
// line.
void connect_dedicated(const Device& d, const Plan& p, Maf& m) {
  const int ded = static_cast<int>(p.ded_codes.size());
  for (int k = 0; k < ded; ++k) {
    const int code = p.ded_codes[static_cast<std::size_t>(k)];
    const int pin = m.find(FINP, -1, -1, k);
    const int driver = p.weave && code == FINPGH ? m.find(FINPBUF, -1, -1, k) : pin;
    if (driver != pin) m.connect(pin, driver);
    for (int r = 0; r < p.R; ++r)
      m.connect(driver, code == GH ? m.find(GH, r, -1, p.lines.input_line(k)) : m.find(code, r, -1, k));
    const std::vector<int> kinds = peripheral_kinds(d.vp[static_cast<std::size_t>(d.ded_vps[static_cast<std::size_t>(k)])].mask);
    if (!kinds.empty()) m.mappings.push_back({pin, kinds});
    // On Basalt a dedicated input of a peripheral kind also drives the
    // first signal of that kind directly (the global clock, clear or
    // output-enable pin).
    const int codes[4] = {PCLK, PCLR, POE, PCE};
    for (int kind : p.basalt ? kinds : std::vector<int>{}) {
      const int slot = static_cast<int>(std::find(codes, codes + 4, kind) - codes);
      if (slot < 4 && p.periph[slot] > 0) m.connect(pin, m.find(kind, -1, -1, 0));
    }
  }
  // The n-th peripheral signal is fed by the n / R-th last macrocell row
  // line of row n mod R; Weave's clocks by every clock input instead.
  const int codes[4] = {PCLK, PCLR, POE, PCE};
  int n = 0;
  for (int kind = 0; kind < 4; ++kind)
    for (int k = 0; k < p.periph[kind]; ++k) {
      const int signal = m.find(codes[kind], -1, -1, k);
      if (p.weave && codes[kind] == PCLK) {
        for (int j = 0; j < ded; ++j)
          if (p.ded_codes[static_cast<std::size_t>(j)] == DCLKGH) m.connect(m.find(FINP, -1, -1, j), signal);
        continue;
      }
      if (p.loom) {
        connect_loom_peripheral(p, m, n, signal);
      } else {
        m.connect(m.find(GH, n % p.R, -1, p.peripheral_feeder_gh(n)), signal);
      }
      // On Loom and Weave also the through lines, in row n mod R, of column
      // line 0 of every column, so that the column pin at slot position 0
      // of any column reaches every peripheral signal (an output enable from
      // an input pin; a pin drives no cell line).
      if (p.loom || p.weave) connect_column_pins_to_peripheral(p, m, n, signal);
      ++n;
    }
}

void connect_memory(const Device& d, const Plan& p, Maf& m) {
  for (int e = 0; e < d.eabs; ++e) {
    for (int i = 0; i < p.ram_cells; ++i) {
      const int bit = m.find(RAMBIT, e, -1, i);
      m.connect(bit, m.find(GH, e, -1, i % p.cell_lines()));
      m.connect(bit, m.find(RAMGV, -1, 0, p.rv + i % p.rv));
    }
    // The block's inputs take the row lines of its row as a LAB's inputs
    // do, two inputs a line: its own row's cell lines and the through lines
    // that bring signals from other rows.
    std::vector<int> lines;
    for (int j = 0; j < p.G; ++j) lines.push_back(m.find(GH, e, -1, j));
    if (p.ram_pias > 0) connect_two_inputs_a_line(lines, p.ram_pias, [&](int x) { return m.find(RAMPIA, e, -1, x); }, m);
  }
  // A memory column line k brings the bits to cell line k mod the row's
  // cell lines of every row.
  for (int k = p.rv; k < 2 * p.rv && d.eabs; ++k)
    for (int r = 0; r < p.R; ++r) m.connect(m.find(RAMGV, -1, 0, k), m.find(GH, r, -1, k % p.cell_lines()));
}

// The old-format tables' slot limits, which the router checks again.
void check_limits(const Device& d, const Maf& m) {
  for (const Elem& e : m.elems) {
    const int code = m.types[static_cast<std::size_t>(e.type)].code;
    if (code == GH || code == HHL || code == HHR) {
      int cells = 0;
      for (int s : e.sources) {
        const int sc = m.types[static_cast<std::size_t>(m.elems[static_cast<std::size_t>(s)].type)].code;
        cells += sc == MCELL || sc == MCSWAP;
      }
      if (cells > 4) refuse(d, "more than four macrocells drive one row line");
    }
  }
}

// Slate-type parts: one row whose columns are the LABs; every macrocell
// and every pin (I/O pins as column I/O of their LAB, then dedicated
// inputs as FINP, each by its pin number) drives a row line of its own, a
// macrocell with a pin drives that pin, the lines feed the LAB inputs as on
// the other families, and peripheral signals are fed by the last macrocell
// lines.  Parts of 128 macrocells and more enter their LABs through 2x2
// multiplexers instead (connect_slate_2x2).
bool slate_has_2x2(const Device& d) { return d.labs * d.cells >= 128; }

// LAB l and its mirror C - 1 - l share their LAB-input multiplexers: row
// line j feeds, in every LAB, the two PIAINP inputs k and k + P/4 (mod P/2)
// of its half j mod 2, k = j / 2 mod P/2; input x of LAB l drives the
// LAB-input multiplexer x of LAB l and of its mirror.
void connect_slate_2x2(const Device& d, Maf& m, int C, int G, int P) {
  if (C % 2 || C > 16 || P % 4) refuse(d, "2x2 multiplexers need an even number of at most 16 LABs and LAB inputs in halves of an even size");
  const int half = P / 2;
  for (int l = 0; l < G; ++l) {
    const int g = l % 2, k = l / 2 % half;
    for (int c = 0; c < C; ++c)
      for (int x : {g * half + k, g * half + (k + half / 2) % half}) m.connect(m.find(GH, 0, -1, l), m.find(PIAINP, 0, c, x));
  }
  for (int c = 0; c < C; ++c)
    for (int x = 0; x < P; ++x) {
      const int in = m.find(PIAINP, 0, c, x);
      m.connect(in, m.find(PIA, 0, std::min(c, C - 1 - c), x));
      m.connect(in, m.find(PIA, 0, std::max(c, C - 1 - c), x));
    }
}

Maf build_slate_maf(const Device& d) {
  const int C = d.labs, M = d.cells, io = static_cast<int>(d.io_vps.size());
  const int pins = io + static_cast<int>(d.ded_vps.size());
  const int G = C * M + pins, P = d.hdr.count("MaxLABIn") ? d.hdr.at("MaxLABIn") : 36;
  const bool two_by_two = slate_has_2x2(d);
  if (C > 60 || M > 16) refuse(d, "the router takes at most 60 LABs of 16 macrocells a row");
  Maf m;
  m.type("MCELL", MCELL, LAB, 0, C - 1, 0, M - 1, 0, 0);
  m.type("PIA", PIA, LAB, 0, C - 1, 0, P - 1, 0, 1);
  if (two_by_two) m.type("PIAINP", PIAINP, LAB, 0, C - 1, 0, P - 1, 0, 1);
  m.type("GH", GH, ROW, 0, 0, 0, G - 1, 0, 1);
  if (io > 0) m.type("VIO", VIO, COLUMN, 0, C - 1, 0, io - 1, kIn | kOut, 1);
  if (pins > io) m.type("FINP", FINP, DEDICATED, 0, 0, io, pins - 1, kIn, 1);
  const int codes[4] = {PCLK, PCLR, POE, PCE};
  const char* names[4] = {"PCLK", "PCLR", "POE", "PCE"};
  const int signals[4] = {std::max(1, aux_value(d, "periph_clk")), std::max(1, aux_value(d, "periph_clr")),
                          std::max(1, aux_value(d, "periph_oe")), 0};
  for (int k = 0; k < 4; ++k)
    if (signals[k]) m.type(names[k], codes[k], DEDICATED, 0, 0, 0, signals[k] - 1, 0, 1);
  for (int c = 0; c < C; ++c)
    for (int i = 0; i < M; ++i) m.elem(type_for(m, MCELL, i), 0, c, i);
  for (int c = 0; c < C; ++c)
    for (int x = 0; x < P; ++x) m.elem(type_for(m, PIA, x), 0, c, x);
  for (int c = 0; c < C && two_by_two; ++c)
    for (int x = 0; x < P; ++x) m.elem(type_for(m, PIAINP, x), 0, c, x);
  for (int l = 0; l < G; ++l) m.elem(type_for(m, GH, l), 0, -1, l);
  // The I/O pin k of LAB c is the pin of the LAB's macrocell pin_cell(k).
  auto lab_of_pin = [&](int k) { return d.vp[static_cast<std::size_t>(d.io_vps[static_cast<std::size_t>(k)])].col; };
  auto cell_of_pin = [&](int k) { return d.vp[static_cast<std::size_t>(d.io_vps[static_cast<std::size_t>(k)])].cell_index; };
  auto pin_element = [&](int k) { return k < io ? m.find(VIO, -1, lab_of_pin(k), k) : m.find(FINP, -1, -1, k); };
  for (int k = 0; k < io; ++k) m.elem(type_for(m, VIO, k), -1, lab_of_pin(k), k);
  for (int k = io; k < pins; ++k) m.elem(type_for(m, FINP, k), -1, -1, k);
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < signals[k]; ++j) m.elem(type_for(m, codes[k], j), -1, -1, j);
  for (int c = 0; c < C; ++c)
    for (int i = 0; i < M; ++i) m.connect(m.find(MCELL, 0, c, i), m.find(GH, 0, -1, c * M + i));
  for (int k = 0; k < io; ++k) m.connect(m.find(MCELL, 0, lab_of_pin(k), cell_of_pin(k)), pin_element(k));
  for (int k = 0; k < pins; ++k) m.connect(pin_element(k), m.find(GH, 0, -1, C * M + k));
  if (two_by_two) {
    connect_slate_2x2(d, m, C, G, P);
  } else {
    for (int c = 0; c < C; ++c)
      for (int l = 0; l < G; ++l)
        for (int x = G <= P ? l : l % P; x < P; x += G) m.connect(m.find(GH, 0, -1, l), m.find(PIA, 0, c, x));
  }
  int n = 0;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < signals[k]; ++j, ++n) m.connect(m.find(GH, 0, -1, C * M - 1 - n % (C * M)), m.find(codes[k], -1, -1, j));
  // A dedicated input of a peripheral kind also drives the next signal of
  // that kind directly (a global clock, clear or output-enable pin).
  int next[4] = {};
  for (std::size_t k = 0; k < d.ded_vps.size(); ++k) {
    const int pin = m.find(FINP, -1, -1, io + static_cast<int>(k));
    const std::vector<int> kinds = peripheral_kinds(d.vp[static_cast<std::size_t>(d.ded_vps[k])].mask);
    if (!kinds.empty()) m.mappings.push_back({pin, kinds});
    for (int kind : kinds) {
      const int slot = static_cast<int>(std::find(codes, codes + 4, kind) - codes);
      if (signals[slot] > 0) m.connect(pin, m.find(kind, -1, -1, next[slot]++ % signals[slot]));
    }
  }
  return m;
}

Maf build_maf(const Device& d) {
  if (d.slate_type()) return build_slate_maf(d);
  if (!d.row_col()) throw std::runtime_error(d.source + ": only row/column and Slate-type devices have a routing architecture");
  const Plan p = make_plan(d);
  Maf m;
  make_types(d, p, m);
  make_elements(d, p, m);
  connect_cells(p, m);
  connect_lab_inputs(p, m);
  connect_pins(d, p, m);
  connect_dedicated(d, p, m);
  connect_memory(d, p, m);
  check_limits(d, m);
  return m;
}

// Bits of a binary select of n sources (code 0 selects none).
int select_bits(std::size_t n) {
  int b = 1;
  while ((std::size_t{1} << b) < n + 1) ++b;
  return b;
}

// The first select bit of every multiplexer, in element order.
std::vector<long> select_bases(const Maf& m, long* total) {
  std::vector<long> base(m.elems.size(), -1);
  long next = 0;
  for (std::size_t i = 0; i < m.elems.size(); ++i)
    if (!m.elems[i].sources.empty()) {
      base[i] = next;
      next += select_bits(m.elems[i].sources.size());
    }
  *total = next;
  return base;
}

// The select code of a multiplexer's source: its place among the
// multiplexer's sources counted from 1 (0 selects none).  A 2x2 LAB-input
// multiplexer left erased (every select bit 1) takes its own LAB's input:
// that code is its own LAB's input's, 1 its mirror LAB's, so a fit that
// leaves the 2x2 multiplexers alone programs none of them.
std::uint32_t source_setting(const Maf& m, const Elem& dest, std::size_t pos) {
  const Elem& src = m.elems[static_cast<std::size_t>(dest.sources[pos])];
  if (m.types[static_cast<std::size_t>(dest.type)].code == PIA && m.types[static_cast<std::size_t>(src.type)].code == PIAINP)
    return src.column == dest.column ? (1u << select_bits(dest.sources.size())) - 1 : 1;
  return static_cast<std::uint32_t>(pos + 1);
}

int column_section(const Device& d, int c) { return (d.flags & 0x04000000) && c >= d.cols / 2 ? 1 : 0; }

void write_image(Bytes& b, const Device& d, const Maf& m) {
  long total = 0;
  const std::vector<long> base = select_bases(m, &total);
  const long first_bit = maf_bit_base(d);
  b.header("MAF", 8);
  const int rows = d.slate_type() ? 1 : d.rows, columns = d.slate_type() ? d.labs : d.cols;
  for (int v : {rows, columns, static_cast<int>(m.types.size()), static_cast<int>(m.elems.size()),
                static_cast<int>(m.mappings.size())})
    b.i32(v);
  for (const Type& t : m.types) {
    b.text(t.name, 32);
    for (int v : {t.code, t.location, t.min_group, t.max_group, t.min_index, t.max_index, t.flags, t.weight}) b.i32(v);
  }
  for (int c = 0; c < columns; ++c) b.i32(column_section(d, c));
  for (std::size_t i = 0; i < m.elems.size(); ++i) {
    const Elem& e = m.elems[i];
    for (int v : {e.type, e.row, e.column, e.index, static_cast<int>(e.sources.size()),
                  static_cast<int>(e.dests.size()), static_cast<int>(e.dests.size())})
      b.i32(v);
    for (int t : e.dests) b.i32(t);
    for (std::size_t slot = 0; slot < e.dests.size(); ++slot) {
      const Elem& dest = m.elems[static_cast<std::size_t>(e.dests[slot])];
      const auto pos = std::find(dest.sources.begin(), dest.sources.end(), static_cast<int>(i)) - dest.sources.begin();
      const auto bits = static_cast<std::uint32_t>(select_bits(dest.sources.size()));
      const std::uint32_t setting = source_setting(m, dest, static_cast<std::size_t>(pos));
      b.i32(static_cast<std::int32_t>(first_bit + base[static_cast<std::size_t>(e.dests[slot])]));
      b.u32(static_cast<std::uint32_t>(slot) << 22 | bits << 12 | setting << 2);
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
  long total = 0;
  select_bases(build_maf(d), &total);
  return total;
}

std::vector<RoutingSelect> maf_selects(const Device& d) {
  const Maf m = build_maf(d);
  long total = 0;
  const std::vector<long> base = select_bases(m, &total);
  const long first_bit = maf_bit_base(d);
  std::vector<RoutingSelect> out;
  for (std::size_t i = 0; i < m.elems.size(); ++i) {
    if (base[i] < 0) continue;
    const Elem& e = m.elems[i];
    out.push_back({first_bit + base[i], select_bits(e.sources.size()),
                   "the select of routing element " + std::to_string(i) + " (" +
                       m.types[static_cast<std::size_t>(e.type)].name + " row " + std::to_string(e.row) + " column " +
                       std::to_string(e.column) + " index " + std::to_string(e.index) + ")"});
  }
  return out;
}

std::vector<unsigned char> maf_image(const Device& d) {
  Bytes b;
  write_image(b, d, build_maf(d));
  return b.data;
}

}  // namespace devgen
