// devgen: the device architecture (DAF) of a part, laid out by the rule of
// data/devices/README.md ("Device architecture").
//
// Product-term parts: every LAB has an AND array of product-term rows
// (its macrocells' terms, then its shareable expanders) crossed by its word
// lines (local macrocell feedback, dedicated inputs, expanders, interconnect
// lines, and on one-LAB parts the pins), each in true and complement form.
// The rows of a LAB are packed n_data_bits to a data word, so that a word
// line of a LAB is Q consecutive words; the LABs follow one another.  The
// interconnect (PIA) of every LAB follows the arrays, then the bits of the
// architecture records.  Look-up-table parts have no arrays: their bit
// array holds the routing architecture's bits and their records.
#include "devgen_daf.h"

#include "devgen_svf.h"

#include <algorithm>
#include <stdexcept>

#include "devgen_bytes.h"
#include "devgen_svf.h"
#include "devgen_write.h"

namespace devgen {
namespace {

int hdr_value(const Device& d, const char* k, int dflt) {
  auto it = d.hdr.find(k);
  return it == d.hdr.end() ? dflt : it->second;
}

[[noreturn]] void fail(const Device& d, const std::string& what) { throw std::runtime_error(d.source + ": " + what); }

int ceil_div(long a, long b) { return static_cast<int>((a + b - 1) / b); }

// The product-term rows of one macrocell: its PTPerMC terms, or more when
// the slot table places a term type beyond them (Basalt's sum lies on
// positions 1 to 5, position 0 holding a packed register's data term).
// The feedback-line and expander types (11 to 15) name no row of their own.
int pterm_rows_per_mc(const Device& d) {
  int rows = hdr_value(d, "PTPerMC", 5);
  for (std::size_t k = 0; k + 1 < d.pterm.size() && k / 2 <= 10; k += 2)
    if (d.pterm[k + 1] > 0) rows = std::max(rows, d.pterm[k] + d.pterm[k + 1]);
  return rows;
}

// How an architecture type is laid out: the objects its rows stand for and
// its columns (one bit, n binary-coded patterns, n one-hot choices, a bit
// of its own before n patterns, for a type whose rule both selects the
// record as one bit and writes patterns: every pattern leaves that bit at
// its deselected value, so that no pattern reads as the bit selected; or an
// n-bit value written as it is, column i its bit i - 1, as a look-up
// table's mask).
// Two one-hot selections of look-up-table parts: a LAB line (Lines), one
// column for each of the LAB's input lines (`pt_wls`), then one for each
// cell of the LAB (its own output, where the part has LAB-local feedback,
// else no bit), then a last column without a bit; and a dedicated input
// (Dedicated), one column for each.
enum class Rows { Macrocell, Pin, Lab, Chip, WordLinePair, WordLine };
enum class Shape { Bit, Patterns, OneHot, BitAndPatterns, Value, Lines, Dedicated };
struct TypeLayout {
  int type;
  Rows rows;
  Shape shape;
  int n;
};

constexpr TypeLayout kTypes[] = {
    {1, Rows::Macrocell, Shape::Bit, 1},       {2, Rows::Macrocell, Shape::Bit, 1},
    {3, Rows::Macrocell, Shape::Bit, 1},       {4, Rows::Macrocell, Shape::Bit, 1},
    {5, Rows::Macrocell, Shape::Bit, 1},       {6, Rows::Macrocell, Shape::Bit, 1},
    {7, Rows::Macrocell, Shape::Bit, 1},       {8, Rows::Macrocell, Shape::Bit, 1},
    {9, Rows::Macrocell, Shape::Bit, 1},       {10, Rows::Macrocell, Shape::Patterns, 7},
    {11, Rows::Macrocell, Shape::Patterns, 4}, {12, Rows::Macrocell, Shape::Patterns, 4},
    {13, Rows::Macrocell, Shape::Patterns, 4}, {14, Rows::Macrocell, Shape::BitAndPatterns, 3},
    {15, Rows::Macrocell, Shape::Patterns, 2}, {16, Rows::Macrocell, Shape::Patterns, 2},
    {17, Rows::Macrocell, Shape::Patterns, 2}, {18, Rows::Macrocell, Shape::Patterns, 2},
    {19, Rows::Macrocell, Shape::Patterns, 4}, {20, Rows::Macrocell, Shape::Patterns, 3},
    {21, Rows::Macrocell, Shape::Patterns, 3}, {22, Rows::Macrocell, Shape::Patterns, 3},
    {23, Rows::Macrocell, Shape::Bit, 1},      {24, Rows::Macrocell, Shape::Patterns, 6},
    {25, Rows::Macrocell, Shape::Patterns, 5}, {26, Rows::Macrocell, Shape::Patterns, 4},
    {27, Rows::Macrocell, Shape::Bit, 1},      {28, Rows::Macrocell, Shape::Patterns, 4},
    {29, Rows::Macrocell, Shape::Bit, 1},      {30, Rows::Macrocell, Shape::Bit, 1},
    {31, Rows::Macrocell, Shape::Patterns, 4}, {32, Rows::Macrocell, Shape::Bit, 1},
    {33, Rows::Macrocell, Shape::Patterns, 4}, {34, Rows::WordLinePair, Shape::Bit, 1},
    {35, Rows::WordLinePair, Shape::Bit, 1},   {36, Rows::WordLinePair, Shape::Bit, 1},
    {37, Rows::WordLine, Shape::Patterns, 1},
    // Look-up-table cells: the mask, the register's LAB clock and clear
    // lines, its modes and the carry-out's destinations, one bit each.
    {38, Rows::Macrocell, Shape::Value, 16},   {39, Rows::Macrocell, Shape::Bit, 1},
    {40, Rows::Macrocell, Shape::Bit, 1},      {41, Rows::Macrocell, Shape::Bit, 1},
    {42, Rows::Macrocell, Shape::Bit, 1},      {43, Rows::Macrocell, Shape::Bit, 1},
    {44, Rows::Macrocell, Shape::Bit, 1},      {45, Rows::Macrocell, Shape::Bit, 1},
    {70, Rows::Macrocell, Shape::Bit, 1},      {74, Rows::Macrocell, Shape::Bit, 1},
    {75, Rows::Macrocell, Shape::Bit, 1},      {85, Rows::Macrocell, Shape::Bit, 1},
    {86, Rows::Macrocell, Shape::Bit, 1},      {87, Rows::Macrocell, Shape::Bit, 1},
    // The polarity of a LAB's two clock lines and two clear lines.
    {46, Rows::Lab, Shape::OneHot, 2},         {47, Rows::Lab, Shape::OneHot, 2},
    // Pins: the Loom output enable (global clock, global clear, then the
    // eight peripheral output enables) and peripheral clock; the Weave
    // peripheral clock, clear, clock enable and output enable (its last two
    // patterns the open-drain pins).
    {79, Rows::Pin, Shape::OneHot, 10},        {73, Rows::Pin, Shape::Patterns, 4},
    {92, Rows::Pin, Shape::Patterns, 4},       {95, Rows::Pin, Shape::Patterns, 2},
    {96, Rows::Pin, Shape::Patterns, 4},       {97, Rows::Pin, Shape::Patterns, 14},
    {49, Rows::Pin, Shape::Bit, 1},
    // The Basalt pin's output enable: always, clear line 1, or one of up
    // to seven output-enable lines.
    {77, Rows::Pin, Shape::Patterns, 9},
    {50, Rows::Pin, Shape::Bit, 1},            {54, Rows::Pin, Shape::Bit, 1},
    {72, Rows::Chip, Shape::Patterns, 6},      {117, Rows::Pin, Shape::Bit, 1},
    // Look-up-table parts: which LAB line or cell output feeds each input of
    // a cell's look-up table (one record an input), and each of its LAB's
    // clock and clear lines (one record a line); which dedicated input feeds
    // a LAB's clock and clear lines straight.
    {88, Rows::Macrocell, Shape::Lines, 0},    {89, Rows::Lab, Shape::Lines, 0},
    {90, Rows::Lab, Shape::Lines, 0},          {58, Rows::Lab, Shape::Dedicated, 0},
    {59, Rows::Lab, Shape::Dedicated, 0},
    // The global clock line of a macrocell's register (two clock pins).
    {69, Rows::Macrocell, Shape::Bit, 1},
    {118, Rows::Chip, Shape::Bit, 1},
};

const TypeLayout& type_layout(const Device& d, int type) {
  for (const TypeLayout& t : kTypes)
    if (t.type == type) return t;
  fail(d, "architecture type " + std::to_string(type) + " has no layout in devgen");
}

int row_count(const DafHdr& h, Rows r) {
  switch (r) {
    case Rows::Macrocell: return h.n_mcs;
    case Rows::Pin: return h.n_pins;
    case Rows::Lab: return h.n_labs;
    case Rows::Chip: return 1;
    case Rows::WordLinePair: return h.pt_wls / 2;
    case Rows::WordLine: return h.pt_wls;
  }
  return 0;
}

int bits_for(int n) {
  int b = 1;
  while ((1 << b) <= n) ++b;
  return b;
}

// Lays out one record from bit address *next on: row after row, the
// columns of a row on consecutive bits.
// `value` is the bit a programmed feature writes: 0 on product-term parts,
// whose erased state is 1; 1 on look-up-table parts, whose configuration
// starts cleared.
// `index` is the record's look-up-table input or LAB line (Lines and
// Dedicated shapes).
ArchRecord make_record(const Device& d, const DafHdr& h, int type, long* next, int value = 0, int index = 0) {
  const TypeLayout& t = type_layout(d, type);
  ArchRecord a;
  a.type = type;
  a.value = value;
  a.index = index;
  a.rows = row_count(h, t.rows);
  const int per_lab = h.n_labs > 0 ? h.n_mcs / h.n_labs : 0;
  switch (t.shape) {
    case Shape::Bit: a.columns = 1; break;
    case Shape::OneHot: case Shape::Value: a.columns = t.n; break;
    case Shape::Patterns: a.columns = bits_for(t.n); break;
    case Shape::BitAndPatterns: a.columns = 1 + bits_for(t.n - 1); break;
    case Shape::Lines: a.columns = h.pt_wls + per_lab + 1; break;
    case Shape::Dedicated: a.columns = static_cast<int>(d.ded.size()); break;
  }
  a.select.assign(1, 0);
  // Patterns k = 1..n: the binary code k, or, after a bit of their own, the
  // code k - 1 with that bit at the complement of `value` (1).
  if (t.shape == Shape::Patterns)
    for (int k = 1; k <= t.n; ++k) a.select.push_back(k);
  if (t.shape == Shape::BitAndPatterns)
    for (int k = 1; k <= t.n; ++k) a.select.push_back((k - 1) << 1 | 1);
  a.addr.assign(static_cast<std::size_t>(a.rows) + 1, std::vector<int>(static_cast<std::size_t>(a.columns) + 1, -1));
  // A line selection has bits for the LAB's input lines and, with LAB-local
  // feedback (part-mask bit 0x80), for its cells' own outputs.
  const bool local = (d.flags & 0x80u) != 0;
  auto has_bit = [&](int c) {
    if (t.shape != Shape::Lines) return true;
    return c <= h.pt_wls || (local && c <= h.pt_wls + std::min(per_lab, d.cells));
  };
  for (int r = 1; r <= a.rows; ++r)
    for (int c = 1; c <= a.columns; ++c)
      if (has_bit(c)) a.addr[r][c] = static_cast<int>((*next)++);
  return a;
}

// The records a type of the description stands for: one for each input of
// a look-up table (88), for each LAB clock line (89, 58), for each LAB
// clear line (90, 59, the load line included); one for any other type.
int records_of_type(const Device& d, const DafHdr& h, int type) {
  switch (type) {
    case 88: return hdr_value(d, "LUTInputs", 0);
    case 89: case 58: return h.lab_clocks;
    case 90: case 59: return h.lab_clears;
    default: return 1;
  }
}

// The part's pins in the DAF's sense: every virtual pin up to the last I/O
// pin or dedicated input.
}  // namespace

int pin_count(const Device& d) {
  int n = 0;
  for (int v : d.io_vps) n = std::max(n, v);
  for (int v : d.ded_vps) n = std::max(n, v);
  return n;
}

void fill_common_tables(const Device& d, DafLayout& l) {
  DafHdr& h = l.h;
  l.pin_mc.assign(h.n_pins + 1, 0);
  for (int v = 1; v <= h.n_pins; ++v) l.pin_mc[v] = d.vp[static_cast<std::size_t>(v)].mc;
  l.output_mc.assign(h.n_mcs + 1, 0);
  for (int m = 1; m <= h.n_mcs; ++m) l.output_mc[m] = m;
  l.mc_lab.assign(h.n_mcs + 1, 0);
  for (int v : d.lc_vps) {
    const VPin& p = d.vp[static_cast<std::size_t>(v)];
    l.mc_lab[p.mc] = p.lab - 1;  // logic LABs count from 1 here
  }
  l.bit_tab.clear();
  for (int k = 0; k < h.n_data_bits; ++k) l.bit_tab.push_back(1 << k);
}

void fill_arrayless_tables(DafLayout& l) {
  const DafHdr& h = l.h;
  l.io_wl.assign(h.n_pins + 1, -1);
  l.io_pia_wl = l.io_wl;
  l.mc_wl.assign(h.n_mcs + 1, -1);
  l.mc_pia_wl = l.mc_wl;
  l.mc_data_bit.assign(h.n_mcs + 1, 0);
  l.mc_pterm.assign(h.n_mcs + 1, -1);
  l.pia_data_bit.assign(h.n_labs + 1, 0);
  l.pia_wl.assign(1, -1);
  l.pia_addr.assign(1, 0);
  l.exp_wl.assign(1, -1);
  l.exp_pterm.assign(1, -1);
  l.exp_data_bit.assign(1, -1);
  l.vpterms.assign(1, {0, 0});
}

namespace {

// ---- Product-term parts ------------------------------------------------------

// A routed product-term part (Slate type, Basalt): its LABs take their
// inputs from the routing architecture's LAB-input multiplexers, not from an
// interconnect of the architecture file.
bool routed_macrocells(const Device& d) { return (d.slate_type() || d.row_col()) && !d.maf.empty(); }

// The LAB-input multiplexers of a routed part's LAB (its first word lines).
int routed_inputs(const Device& d) { return routed_macrocells(d) ? hdr_value(d, "MaxLABIn", 0) : 0; }

// On a row/column product-term part (Basalt) a macrocell's shareable
// expanders are product-term positions of its own (the slot table's type
// 15): the first of them, -1 when the part keeps expander rows apart.
int expander_position(const Device& d) {
  if (!d.row_col() || d.pterm.size() < 32 || d.pterm[31] <= 0) return -1;
  return d.pterm[30];
}

void product_term_header(const Device& d, DafHdr& h) {
  const int nd = d.n_data_bits;
  const int ded = static_cast<int>(d.ded_vps.size());
  h.n_pins = pin_count(d);
  h.n_mcs = d.total_mc;
  h.n_labs = d.labs;
  h.n_data_bits = nd;
  h.pterms_per_mc = pterm_rows_per_mc(d);
  h.exp_per_lab = hdr_value(d, "MaxExp", 0);
  // Expander slots a macrocell's architecture rules may mark; on a part
  // whose expanders are positions of its macrocells, those positions, so
  // that expander e of a LAB is slot (e - 1) mod that of cell (e - 1) / that.
  h.exp_per_mc = expander_position(d) >= 0 ? std::max(1, h.exp_per_lab / std::max(1, d.cells)) : 4;
  const bool pia = d.labs > 1 && !routed_macrocells(d);
  h.lab_pia_wls = pia ? hdr_value(d, "MaxLABIn", 0) : 0;
  h.pia_wls = pia ? h.n_mcs + static_cast<int>(d.io_vps.size()) : 0;
  const int inputs = routed_inputs(d) + d.cells + ded + h.exp_per_lab + h.lab_pia_wls +
                     (d.labs == 1 ? static_cast<int>(d.io_vps.size()) : 0);
  h.pt_wls = 2 * inputs;
  h.lab_clocks = 0;
  h.lab_clears = 0;
  const int rows = d.cells * h.pterms_per_mc + (expander_position(d) >= 0 ? 0 : h.exp_per_lab);
  const int q = ceil_div(rows, nd);
  h.pt_offset = 1;
  h.mc_pt_offset = 1;
  h.wl_offset = nd * q;
  h.lab_offset = h.pt_wls * h.wl_offset;
  h.pia_wl_offset = 0;
  h.first_pia_addr = d.labs * h.pt_wls * q;
  h.initial_arr_val = 0xFFFF;
  h.assemble_mux = 0;
  h.assemble_por = 0;
  h.por_wl_1 = h.por_wl_2 = 0;
  h.jedec_defined = 1;
  h.bit_matches_jed = 0;
  h.bit_shift = nd == 16 ? 4 : 3;
  h.bit_mask = nd - 1;
  if (h.lab_pia_wls > nd * q) fail(d, "more interconnect lines per LAB than rows of a data word group");
}

// Word lines of a LAB: on a routed part first its LAB-input multiplexers
// (pair k the multiplexer of index k, as the routing records name it); then
// local feedback, dedicated inputs, expanders, interconnect lines, then
// (one LAB) the pins; each a true/complement pair.
void word_lines(const Device& d, DafLayout& l) {
  DafHdr& h = l.h;
  const int ded = static_cast<int>(d.ded_vps.size());
  const int first = routed_inputs(d);
  l.io_wl.assign(h.n_pins + 1, -1);
  l.mc_wl.assign(h.n_mcs + 1, -1);
  for (int v : d.lc_vps) {
    const VPin& p = d.vp[static_cast<std::size_t>(v)];
    l.mc_wl[p.mc] = 2 * (first + p.cell_index);
  }
  for (int k = 0; k < ded; ++k) l.io_wl[d.ded_vps[k]] = 2 * (first + d.cells + k);
  l.exp_wl.assign(h.exp_per_lab + 1, -1);
  for (int e = 1; e <= h.exp_per_lab; ++e) l.exp_wl[e] = 2 * (first + d.cells + ded + e - 1);
  l.pia_wl.assign(h.lab_pia_wls + 1, -1);
  for (int p = 1; p <= h.lab_pia_wls; ++p) l.pia_wl[p] = 2 * (first + d.cells + ded + h.exp_per_lab + p - 1);
  if (d.labs == 1)
    for (std::size_t k = 0; k < d.io_vps.size(); ++k)
      l.io_wl[d.io_vps[k]] = 2 * (first + d.cells + ded + h.exp_per_lab + static_cast<int>(k));
}

// The global output-enable pins an output-enable record (type 33) tells
// apart: the dedicated inputs that can drive a global output enable, in
// order.
void output_enable_pins(const Device& d, DafLayout& l) {
  if (std::find(d.arch1.begin(), d.arch1.end(), 33) == d.arch1.end()) return;
  int n = 0;
  for (std::size_t k = 0; k < d.ded.size() && k < d.ded_vps.size() && n < 2; ++k)
    if (d.ded[k].rfind("GOE", 0) == 0) l.oe_pin[n++] = d.ded_vps[k];
}

// The interconnect: sources are every macrocell's output, then every I/O
// pin's input; LAB l's lines lie in its own block of the PIA region.
void interconnect(const Device& d, DafLayout& l) {
  DafHdr& h = l.h;
  l.io_pia_wl.assign(h.n_pins + 1, -1);
  l.mc_pia_wl.assign(h.n_mcs + 1, -1);
  l.pia_wl_polarity.assign(static_cast<std::size_t>(h.pia_wls), 0);
  l.pia_data_bit.assign(h.n_labs + 1, 0);
  l.pia_addr.assign(h.lab_pia_wls + 1, 0);
  if (h.pia_wls == 0) return;
  for (int m = 1; m <= h.n_mcs; ++m) l.mc_pia_wl[m] = m - 1;
  for (std::size_t k = 0; k < d.io_vps.size(); ++k) l.io_pia_wl[d.io_vps[k]] = h.n_mcs + static_cast<int>(k);
  const int blocks = ceil_div(h.pia_wls, h.pt_wls);  // LAB blocks one LAB's interconnect takes
  for (int lab = 1; lab <= h.n_labs; ++lab) l.pia_data_bit[lab] = h.n_labs + (lab - 1) * blocks;
  for (int p = 1; p <= h.lab_pia_wls; ++p) l.pia_addr[p] = p - 1;
}

// Tiles elements [first, end) with control-file blocks of `w` elements a
// column (and one block for the remainder).
void tile(DafLayout& l, long first, long end, int w, int* col) {
  long n = end - first;
  long cols = n / w;
  for (long done = 0; done < cols;) {
    long part = std::min<long>(cols - done, 65535);
    l.pcf.push_back({*col, 0, static_cast<int>(part), w, 0xFF, 0, static_cast<std::uint32_t>(first + done * w)});
    *col += static_cast<int>(part);
    done += part;
  }
  if (n % w) {
    l.pcf.push_back({*col, 0, 1, static_cast<int>(n % w), 0xFF, 0, static_cast<std::uint32_t>(first + cols * w)});
    ++*col;
  }
}

// Logical entries over fuses [first, end): tag-17 entries when the start
// or the count does not fit 16 bits.
void logical(DafLayout& l, long first, long end) {
  if (end <= first) return;
  long n = end - first;
  int flags = first > 0xFFFF || n > 0xFFFF ? 0x100 : 0x80;
  l.pcf.push_back({static_cast<int>(first & 0xFFFF), static_cast<int>(first >> 16), static_cast<int>(n & 0xFFFF),
                   static_cast<int>(n >> 16), 0, flags, 0});
}

// The assembler's virtual product terms of a macrocell, {input slot,
// position}.  On a macrocell part each position the pterm table gives the
// data sum (type 0) or a control input (type k for input slot k, 1 to 10),
// position by position, so that every control input has a row of its own.
// On a row/column part every row can carry the sum (input 0), and the rows
// the slot table gives a control function of input 1 to 5 or 10 carry that
// too, when the input's port row offers a product term (form mask bit 0):
// Basalt's clock-enable range only tells allocation where a sum term may
// go, since its macrocell has no clock enable.
bool offers_term(const Device& d, int slot) {
  auto it = d.lc_ports.find(slot);
  return it == d.lc_ports.end() || (it->second.size() > 4 && (it->second[4] & 1));
}

void product_term_rows(const Device& d, DafLayout& l) {
  l.vpterms.assign(1, {0, 0});
  if (macrocell_part(d)) {
    for (int p = 0; p < 16; ++p)
      for (std::size_t k = 0; k <= 10 && 2 * k + 1 < d.pterm.size(); ++k) {
        const int first = d.pterm[2 * k], n = d.pterm[2 * k + 1];
        if (n > 0 && first >= 0 && p >= first && p < first + n) l.vpterms.push_back({static_cast<int>(k), p});
      }
  } else {
    const int rows = l.h.pterms_per_mc;
    for (int t = 0; t < rows; ++t) l.vpterms.push_back({0, t});
    for (int slot : {1, 2, 3, 4, 5, 10}) {
      const std::size_t k = static_cast<std::size_t>(2 * slot);
      if (k + 1 >= d.pterm.size() || d.pterm[k + 1] <= 0 || !offers_term(d, slot)) continue;
      for (int t = d.pterm[k]; t < d.pterm[k] + d.pterm[k + 1] && t < rows; ++t) l.vpterms.push_back({slot, t});
    }
  }
  l.h.n_vpterms = static_cast<int>(l.vpterms.size()) - 1;
}

DafLayout product_term_layout(const Device& d) {
  DafLayout l;
  DafHdr& h = l.h;
  product_term_header(d, h);
  fill_common_tables(d, l);
  word_lines(d, l);
  const long nd = h.n_data_bits;
  const int rows_per_lab = static_cast<int>(h.wl_offset);  // row slots of a LAB (nd * q)
  l.mc_pterm.assign(h.n_mcs + 1, -1);
  l.mc_data_bit.assign(h.n_mcs + 1, 0);
  for (int v : d.lc_vps) {
    const VPin& p = d.vp[static_cast<std::size_t>(v)];
    l.mc_pterm[p.mc] = p.cell_index * h.pterms_per_mc;
    l.mc_data_bit[p.mc] = p.lab - 2;  // the LAB's block
  }
  l.exp_pterm.assign(h.exp_per_lab + 1, -1);
  l.exp_data_bit.assign(h.exp_per_lab + 1, -1);
  const int on_cells = expander_position(d);
  for (int e = 1; e <= h.exp_per_lab; ++e)
    l.exp_pterm[e] = on_cells >= 0 ? (e - 1) / h.exp_per_mc * h.pterms_per_mc + on_cells + (e - 1) % h.exp_per_mc
                                   : d.cells * h.pterms_per_mc + e - 1;
  product_term_rows(d, l);
  output_enable_pins(d, l);
  const long array_bits = static_cast<long>(h.n_labs) * h.lab_offset;
  interconnect(d, l);
  const long pia_bits = h.pia_wls ? static_cast<long>(h.n_labs) * ceil_div(h.pia_wls, h.pt_wls) * h.lab_offset : 0;
  long next = array_bits + pia_bits;
  // A part with a routing architecture keeps its select bits in a region of
  // their own after the interconnect, so that no routing bit lands in an array.
  const long routing_bits = d.maf.empty() ? 0 : maf_bit_count(d);
  l.routing_base = next;
  next += routing_bits;
  l.arch1.assign(1, ArchRecord{});
  for (int t : d.arch1) l.arch1.push_back(make_record(d, h, t, &next));
  l.arch2.assign(1, ArchRecord{});
  for (int t : d.arch2) l.arch2.push_back(make_record(d, h, t, &next));
  h.arch1_bits = static_cast<int>(d.arch1.size());
  h.arch2_bits = static_cast<int>(d.arch2.size());
  const long arch_end = next;
  l.elements = (arch_end + nd - 1) / nd;
  h.total_bits = static_cast<int>(l.elements * nd - 1);
  h.pia_offset = static_cast<int>(array_bits);
  // Default groups: on a row/column part the routing selects start cleared
  // (no source, as on look-up-table parts); on a macrocell part they stay
  // erased, where a 2x2 LAB-input multiplexer takes its own LAB's input
  // (devgen_maf.cpp, source_setting).  Every record's bits start erased.
  l.default_groups.assign(1, {0, 0, 0, 0});
  if (routing_bits > 0 && !macrocell_part(d))
    l.default_groups.push_back({static_cast<int>(l.routing_base), static_cast<int>(routing_bits), 1, 0});
  for (const auto* list : {&l.arch1, &l.arch2})
    for (std::size_t i = 1; i < list->size(); ++i) {
      const ArchRecord& a = (*list)[i];
      if (a.rows > 0) l.default_groups.push_back({a.addr[1][1], a.rows * a.columns, 1, 1});
    }
  h.n_default_groups = static_cast<int>(l.default_groups.size()) - 1;
  // JEDEC fuses: per LAB, one line of pt_wls fuses per row slot; then the
  // interconnect, the routing and the architecture bits in address order.
  l.jed.assign(1, JedGroup{});
  for (int lab = 0; lab < h.n_labs; ++lab)
    l.jed.push_back({static_cast<int>(lab * h.lab_offset), lab * rows_per_lab * h.pt_wls, h.wl_offset, 1, h.pt_wls, 1,
                     h.pt_wls, rows_per_lab});
  const long fuses_array = array_bits;
  if (pia_bits) l.jed.push_back({static_cast<int>(array_bits), static_cast<int>(fuses_array), 1, 1,
                                 static_cast<int>(pia_bits), 0, 0, 1});
  const long tail = static_cast<long>(h.total_bits) + 1 - l.routing_base;
  l.jed.push_back({static_cast<int>(l.routing_base), static_cast<int>(l.routing_base), 1, 1, static_cast<int>(tail), 0, 0, 1});
  h.n_jedec_groups = static_cast<int>(l.jed.size()) - 1;
  h.n_jedec_bits = h.total_bits + 1;
  // The control file: logical entries per region, or array blocks.
  if (d.pcf_logical) {
    logical(l, 0, array_bits);
    logical(l, array_bits, array_bits + pia_bits);
    logical(l, array_bits + pia_bits, static_cast<long>(h.total_bits) + 1);
  } else {
    int col = 0;
    tile(l, 0, h.first_pia_addr, h.pt_wls, &col);
    if (h.pia_wls) tile(l, h.first_pia_addr, l.elements, h.pia_wls, &col);
    else tile(l, h.first_pia_addr, l.elements, h.pt_wls, &col);
  }
  return l;
}

// ---- Look-up-table parts -------------------------------------------------------

DafLayout lut_layout(const Device& d, long maf_bits) {
  DafLayout l;
  l.lut = true;
  DafHdr& h = l.h;
  const int nd = d.n_data_bits;
  h.n_pins = pin_count(d);
  h.n_mcs = d.total_mc;
  h.n_labs = d.labs;
  h.n_data_bits = nd;
  h.wl_offset = nd;
  h.lab_offset = 1;
  h.initial_arr_val = 0;
  h.assemble_mux = 1;
  // The clock and clear lines of a LAB, among which the assembler shares
  // out the registers' clocks, clears and asynchronous loads: a load takes
  // the LAB's last clear line, so the LAB has the description's clear lines
  // and load lines together.
  auto aux = [&d](const char* key) {
    auto it = d.aux.find(key);
    return it != d.aux.end() ? it->second : 0;
  };
  h.lab_clocks = aux("lab_clocks");
  h.lab_clears = aux("lab_clears") + aux("lab_aloads");
  // The configuration stream is the bit array itself: fuse f of the control
  // file's serial block is bit f, so the part needs no JEDEC groups.
  h.bit_matches_jed = 1;
  h.bit_shift = nd == 16 ? 4 : 3;
  h.bit_mask = nd - 1;
  fill_common_tables(d, l);
  fill_arrayless_tables(l);
  // The word lines of a look-up-table part are its LAB's input lines: the
  // selections of a cell's look-up-table inputs and of its LAB's clock and
  // clear lines name LAB input w as column w + 1.
  h.pt_wls = hdr_value(d, "MaxLABIn", 0);
  long next = maf_bits;
  l.arch1.assign(1, ArchRecord{});
  for (int t : d.arch1)
    for (int k = 0, n = records_of_type(d, h, t); k < n; ++k) l.arch1.push_back(make_record(d, h, t, &next, 1, k));
  l.arch2.assign(1, ArchRecord{});
  for (int t : d.arch2) l.arch2.push_back(make_record(d, h, t, &next, 1));
  h.arch1_bits = static_cast<int>(l.arch1.size()) - 1;
  h.arch2_bits = static_cast<int>(l.arch2.size()) - 1;
  l.elements = std::max<long>(1, (next + nd - 1) / nd);
  // A part converted into configuration frames has exactly its frames' bits.
  if (d.frames > 0) {
    const long bits = static_cast<long>(d.frames) * frame_bits_of_type(d.generic_type);
    if (bits == 0) throw std::runtime_error(d.source + ": generic type " + std::to_string(d.generic_type) + " has no frames");
    if (bits < next) throw std::runtime_error(d.source + ": " + std::to_string(d.frames) + " frames hold " + std::to_string(bits) +
                               " bits, fewer than the " + std::to_string(next) + " the part uses");
    if (bits % nd != 0) throw std::runtime_error(d.source + ": " + std::to_string(d.frames) + " frames are not whole data words");
    l.elements = bits / nd;
  }
  h.total_bits = static_cast<int>(l.elements * nd - 1);
  h.first_pia_addr = 0;
  l.default_groups.assign(1, {0, 0, 0, 0});
  l.jed.assign(1, JedGroup{});
  const long n = static_cast<long>(h.total_bits) + 1;
  l.pcf.push_back({0, 0, static_cast<int>(n & 0xFFFF), static_cast<int>(n >> 16), 0, 0x100, 0});
  return l;
}

void write_record(Bytes& b, const ArchRecord& a) {
  for (int v : {a.type, a.value, a.num_bits, a.offset, a.index, 0, a.rows, a.columns,
                static_cast<int>(a.select.empty() ? 0 : a.select.size() - 1)})
    b.i32(v);
  if (a.select.empty()) b.i32(0);
  for (int v : a.select) b.i32(v);
  for (int v : {0, 0, 0, 0}) b.i32(v);  // arch_vpterm[0]: no product-term input settings
  if (a.addr.empty()) {
    b.i32(-1);
    return;
  }
  for (const auto& row : a.addr)
    for (int v : row) b.i32(v);
}

void table(Bytes& b, const std::vector<int>& t) {
  for (int v : t) b.i32(v);
}

}  // namespace

bool macrocell_part(const Device& d) {
  return !d.eprom && !d.pcf_svf && !d.row_col() && hdr_value(d, "LUTInputs", 0) == 0;
}

DafLayout daf_layout(const Device& d) {
  if (d.pcf_svf) return svf_layout(d);
  const bool lut = hdr_value(d, "LUTInputs", 0) > 0;
  return lut ? lut_layout(d, d.maf.empty() ? 0 : maf_bit_count(d)) : product_term_layout(d);
}

long maf_bit_base(const Device& d) { return daf_layout(d).routing_base; }

std::vector<unsigned char> daf_image(const Device& d) {
  DafLayout l = daf_layout(d);
  const DafHdr& h = l.h;
  Bytes b;
  b.header("DAF", 14);
  for (int v : {h.total_bits, h.wl_offset, h.pia_wl_offset, h.pt_offset, h.mc_pt_offset, h.lab_offset, h.pia_offset,
                h.lab_pia_wls, h.pia_wls, h.pt_wls, h.arch1_bits, h.arch2_bits, h.n_pins, h.n_mcs, h.n_labs,
                h.n_data_bits, h.n_default_groups, h.n_jedec_groups, h.n_vpterms, h.n_jedec_bits, h.pterms_per_mc,
                h.exp_per_lab, h.exp_per_mc, h.lab_clocks, h.lab_clears, h.initial_arr_val, h.first_pia_addr,
                h.por_wl_1, h.por_wl_2, h.assemble_mux, h.assemble_por, h.jedec_defined, h.bit_matches_jed,
                h.bit_shift, h.bit_mask})
    b.i32(v);
  for (const ArchRecord& a : l.arch1) write_record(b, a);
  for (const ArchRecord& a : l.arch2) write_record(b, a);
  for (const auto& g : l.default_groups) table(b, g);
  for (const JedGroup& g : l.jed)
    for (int v : {g.bit_base, g.jed_base, g.bit_step, g.jed_step, g.num_bits, g.bit_strand, g.jed_strand, g.strands})
      b.i32(v);
  b.i32(l.oe_pin[0]);
  b.i32(l.oe_pin[1]);
  for (const auto* t : {&l.io_wl, &l.mc_wl, &l.exp_wl, &l.pia_wl, &l.io_pia_wl, &l.mc_pia_wl, &l.mc_lab,
                        &l.mc_data_bit, &l.pia_data_bit, &l.pia_addr, &l.pia_wl_polarity})
    table(b, *t);
  for (const auto& [type, offset] : l.vpterms) {
    b.i32(type);
    b.i32(offset);
  }
  for (const auto* t : {&l.mc_pterm, &l.exp_pterm, &l.exp_data_bit, &l.pin_mc, &l.output_mc, &l.bit_tab}) table(b, *t);
  return b.data;
}

}  // namespace devgen
