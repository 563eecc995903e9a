// devgen: the checks of a macrocell part (Ridge, Barrow, Slate) that its
// description holds together: every macrocell input its port table offers
// has product-term rows and the architecture records that program it, the
// data sum has rows of its own, the LAB placer finds its LAB pin sizes, and
// the product-term allocation groups and their output-pattern automaton
// cover every chain the group placer can form.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "devgen_daf.h"

namespace devgen {
namespace {

[[noreturn]] void refuse(const Device& d, const std::string& field, const std::string& what) {
  throw std::runtime_error(d.source + ": part " + d.generic + ", " + field + ": " + what);
}

int hdr_value(const Device& d, const char* k) {
  auto it = d.hdr.find(k);
  return it == d.hdr.end() ? 0 : it->second;
}

// A port-table row as the DDF stores it (a row the description leaves out
// is written accepting any equation).
std::vector<int> port_row(const Device& d, int slot) {
  auto it = d.lc_ports.find(slot);
  return it != d.lc_ports.end() ? it->second : std::vector<int>{0, 0, 0, 0, 1, 0};
}

// The positions of pterm type k (none when the table gives it no count).
std::vector<int> positions(const Device& d, int k) {
  std::vector<int> out;
  const std::size_t i = 2 * static_cast<std::size_t>(k);
  if (i + 1 >= d.pterm.size() || d.pterm[i + 1] <= 0 || d.pterm[i] < 0) return out;
  for (int p = d.pterm[i]; p < d.pterm[i] + d.pterm[i + 1]; ++p) out.push_back(p);
  return out;
}

bool has_record(const Device& d, int type) { return std::find(d.arch1.begin(), d.arch1.end(), type) != d.arch1.end(); }

int dedicated_count(const Device& d, std::initializer_list<const char*> functions) {
  int n = 0;
  for (const std::string& f : d.ded)
    for (const char* g : functions) n += f == g;
  return n;
}

// How an input slot is programmed: the records of which one must be
// present when the input takes a product term, and when it takes a global
// pin (none listed: no record is needed, for a product term that is the
// input whenever it is there; no global pin at all for the clock enable),
// and the records that read the input's product term at a fixed position.
// An output enable read from a product term needs type 19 (type 33 reads
// the enable as one literal and serves constants and global pins alone);
// several global output-enable pins need type 33, which tells them apart.
struct InputRule {
  int slot;
  const char* name;
  std::vector<int> for_term, for_global;
  std::vector<std::pair<int, int>> at;  // {record type, position it reads the input's term from}
};

const InputRule kInputs[] = {
    {1, "second data input", {}, {}, {}},
    {2, "clock", {21, 1, 3}, {21, 1, 3}, {}},
    {3, "clear", {}, {29, 22}, {{22, 3}}},
    {4, "preset", {}, {20}, {{20, 1}}},
    {5, "clock enable", {}, {}, {}},
    {10, "output enable", {19}, {19, 33}, {{19, 0}}},
};

std::string field_of(const InputRule& r) { return "lcport " + std::to_string(r.slot) + " (" + r.name + ")"; }

std::string any_of(const std::vector<int>& types) {
  std::string t;
  for (std::size_t i = 0; i < types.size(); ++i) t += (i ? i + 1 == types.size() ? " or " : ", " : "") + std::to_string(types[i]);
  return "type " + t;
}

// The data sum has rows; no control term shares one of them (allocation
// would then type the positions per cell, and a sum position left unused
// would stay an erased, always-true product term of the sum).
void check_data_terms(const Device& d) {
  const std::vector<int> sum = positions(d, 0);
  if (sum.empty()) refuse(d, "pterm type 0", "no data product terms: the data sum has no position");
  for (int k = 1; k <= 15; ++k)
    for (int p : positions(d, k))
      if (k != 15 && std::find(sum.begin(), sum.end(), p) != sum.end())
        refuse(d, "pterm type " + std::to_string(k),
               "position " + std::to_string(p) + " is also a data-sum position; each control term needs a row of its own");
}

void check_term(const Device& d, const InputRule& r) {
  const std::vector<int> at = positions(d, r.slot);
  if (at.empty()) refuse(d, field_of(r), "offers a product term, but the pterm table gives it no position");
  for (const auto& [type, position] : r.at)
    if (has_record(d, type) && std::find(at.begin(), at.end(), position) == at.end())
      refuse(d, field_of(r), "record type " + std::to_string(type) + " reads its product term at position " +
                                 std::to_string(position) + ", but the pterm table puts it at position " +
                                 std::to_string(at.front()));
}

void check_selects(const Device& d, const InputRule& r, const std::vector<int>& types, const char* source) {
  if (std::none_of(types.begin(), types.end(), [&](int t) { return has_record(d, t); }))
    refuse(d, field_of(r), std::string("offers ") + source + ", but no architecture record (" + any_of(types) + ") selects it");
}

// Every input the port table offers is programmed: a product term has rows
// and, where the input can also come another way, a record that chooses; a
// global pin has the record that selects it; a toggle input has its
// record; several global clock or output-enable pins have the records that
// tell them apart.
void check_inputs(const Device& d) {
  for (const InputRule& r : kInputs) {
    const std::vector<int> row = port_row(d, r.slot);
    const int forms = row[4], direct = row[5];
    const bool term = (forms & 1) != 0, global = ((forms | direct) & 0x60) != 0;
    if (term) check_term(d, r);
    if (term && !r.for_term.empty()) check_selects(d, r, r.for_term, "a product term");
    if (global && r.for_global.empty())
      refuse(d, field_of(r), "offers a global pin, which no architecture record of a macrocell selects");
    if (global) check_selects(d, r, r.for_global, "a global pin");
    if (r.slot == 1 && (direct & 0x18) && !has_record(d, 4))
      refuse(d, field_of(r), "offers the register's own output (toggle), but no architecture record (type 4) selects it");
    // Without a term of its own the second input inverts the sum (VCC, or
    // the register's inverted output) only through the record that
    // complements the register's data.
    if (r.slot == 1 && !term && ((forms | direct) & 0x12) && !has_record(d, 5))
      refuse(d, field_of(r), "offers VCC or the register's inverted output without a product term, but no architecture "
                             "record (type 5) inverts the register's data");
    if (r.slot == 2 && global && dedicated_count(d, {"GCLK", "GOECLK"}) > 1 && !(has_record(d, 72) && has_record(d, 69)))
      refuse(d, field_of(r), "offers several global clock pins, but records type 72 and 69 do not both tell them apart");
    if (r.slot == 10 && global && dedicated_count(d, {"GOE", "GOECLK"}) > 1 && !has_record(d, 33))
      refuse(d, field_of(r), "offers several global output-enable pins, but no record type 33 tells them apart");
  }
}

// The LAB placer sizes a LAB's pins large only for BigLABNum LABs; on a
// part of one LAB size every logic LAB is large.
void check_lab_sizes(const Device& d) {
  const int pins = hdr_value(d, "LABPins"), big_pins = hdr_value(d, "BigLABPins"), big = hdr_value(d, "BigLABNum");
  if (big_pins <= 0) refuse(d, "hdr BigLABPins", "missing: the LAB placer gives no LAB any pins");
  if (big < 1 || big > d.labs)
    refuse(d, "hdr BigLABNum", (big == 0 ? std::string("missing") : "is " + std::to_string(big)) +
                                   ": the LAB placer needs 1 to " + std::to_string(d.labs) + " large LABs");
  if (pins == big_pins && big != d.labs)
    refuse(d, "hdr BigLABNum", "is " + std::to_string(big) + ", but every one of the " + std::to_string(d.labs) +
                                   " LABs is large (LABPins = BigLABPins = " + std::to_string(pins) + ")");
}

// A part of global cells (flag 0x8000): its interconnect lines select among
// every macrocell's output (and every I/O pin's input), so every macrocell
// of a LAB reaches the other LABs; global cells fewer than the LAB's cells,
// or header figures below them, would keep the fitter from placements the
// part programs.
void check_global_cells(const Device& d) {
  if (!(d.flags & 0x8000u) || d.labs < 2 || hdr_value(d, "MaxLABIn") <= 0) return;
  const std::string why = ", but the interconnect takes every macrocell's output, so all " +
                          std::to_string(d.cells) + " macrocells of a LAB are global";
  if (d.global_cells != d.cells) refuse(d, "globalcells", "is " + std::to_string(d.global_cells) + why);
  if (hdr_value(d, "LABGlobalNum") != d.cells)
    refuse(d, "hdr LABGlobalNum", "is " + std::to_string(hdr_value(d, "LABGlobalNum")) + why);
  if (hdr_value(d, "GlobalNum") != d.labs * d.cells)
    refuse(d, "hdr GlobalNum",
           "is " + std::to_string(hdr_value(d, "GlobalNum")) + why + " (" + std::to_string(d.labs * d.cells) +
               " of the part)");
}

// The group placer looks up a row of `grp` for every borrower (its chain
// length and whether it drives an output) and walks the output-pattern
// automaton (`pattern`) from every logic LAB's start state with row
// numbers; a lone output macrocell is row 0.  Tables that hold together
// are still refused: no macrocell record can program a lent term.
void check_pterm_groups(const Device& d) {
  const int per = hdr_value(d, "PTPerMC"), alloc = hdr_value(d, "PTAllocNum");
  if (alloc <= 0) return;
  const int rows = static_cast<int>(d.grp.size() / 5);
  auto row_of = [&](int length, int mask) {
    for (int k = 0; k < rows; ++k)
      if (d.grp[5 * static_cast<std::size_t>(k)] == length && d.grp[5 * static_cast<std::size_t>(k) + 1] == mask) return k;
    return -1;
  };
  if (rows == 0 || row_of(1, 1) != 0) refuse(d, "grp", "row 0 must be the lone output macrocell (chain length 1, mask 1)");
  const int longest = per > 0 ? (alloc + per - 1) / per : 0;
  for (int k = 2; k <= longest; ++k)
    for (int mask : {0, 1})
      if (row_of(k, mask) < 0)
        refuse(d, "grp", "no row for a chain of " + std::to_string(k) + " macrocells whose borrower " +
                             (mask ? "drives an output" : "drives no output"));
  const int len = static_cast<int>(d.pattern.size());
  auto state_ok = [&](int s) { return s >= 1 && s + rows <= len; };
  std::vector<int> todo;
  for (int lab = 2; lab <= d.lab_num(); ++lab) {
    const int s = static_cast<std::size_t>(lab) < d.pattern_start.size() ? d.pattern_start[static_cast<std::size_t>(lab)] : 0;
    if (!state_ok(s))
      refuse(d, "patstart", "LAB " + std::to_string(lab) + " starts at state " + std::to_string(s) +
                                ", which has no entry for every one of the " + std::to_string(rows) + " grp rows");
    todo.push_back(s);
  }
  std::set<int> seen(todo.begin(), todo.end());
  while (!todo.empty()) {
    const int s = todo.back();
    todo.pop_back();
    for (int r = 0; r < rows; ++r) {
      const int next = d.pattern[static_cast<std::size_t>(s + r)];
      if (next == -1 || seen.count(next)) continue;
      if (!state_ok(next))
        refuse(d, "pattern", "entry " + std::to_string(s + r) + " leads to state " + std::to_string(next) +
                                 ", which has no entry for every one of the " + std::to_string(rows) + " grp rows");
      seen.insert(next);
      todo.push_back(next);
    }
  }
  refuse(d, "hdr PTAllocNum", "product-term borrowing needs records that steer a lent product term into the "
                              "borrower's sum, which no macrocell record type does (data/devices/README.md)");
}

// A row/column product-term macrocell (Basalt) keeps its register controls
// on fixed positions of its sum, each position steered by a record: the
// clear on P2 (type 26), the array clock on P3 (type 27 takes P3 out of
// the sum, type 21 chooses the register's clock), the preset on P4 (type
// 28); a clock from the global clock pin needs type 21, a clear from the
// global clear pin type 29.  No record selects a global preset or tells
// two global clock pins apart.
struct RowColumnControl {
  int slot;
  const char* name;
  int position;                      // the term's fixed position
  std::vector<int> for_term, for_global;  // records the term, the global pin need
};

const RowColumnControl kRowColumnControls[] = {
    {2, "clock", 3, {21, 27}, {21}},
    {3, "clear", 2, {26}, {29}},
    {4, "preset", 4, {28}, {}},
};

void check_row_column_controls(const Device& d) {
  for (const RowColumnControl& c : kRowColumnControls) {
    const InputRule rule{c.slot, c.name, {}, {}, {}};
    const std::vector<int> row = port_row(d, c.slot);
    const int forms = row[4], direct = row[5];
    if (forms & 1) {
      const std::vector<int> at = positions(d, c.slot);
      if (at.size() != 1 || at.front() != c.position)
        refuse(d, field_of(rule), "offers a product term, which the records read at position " +
                                      std::to_string(c.position) + " alone, but the pterm table puts it " +
                                      (at.empty() ? std::string("nowhere") : "at position " + std::to_string(at.front()) +
                                                                               (at.size() > 1 ? " and on" : "")));
      for (int type : c.for_term)
        if (!has_record(d, type))
          refuse(d, field_of(rule), "offers a product term, but no architecture record (type " + std::to_string(type) +
                                        ") programs it");
    }
    if ((forms | direct) & 0x60) {
      if (c.for_global.empty()) refuse(d, field_of(rule), "offers a global pin, which no architecture record selects");
      check_selects(d, rule, c.for_global, "a global pin");
      if (c.slot == 2 && dedicated_count(d, {"GCLK", "GOECLK"}) > 1)
        refuse(d, field_of(rule), "offers several global clock pins, which no record tells apart");
    }
  }
}

// No record of a row/column macrocell programs a second data input to its
// XOR (no product-term position, no toggle feedback): its port row accepts
// the inactive constant GND alone, so synthesis folds the input into the
// data sum.  A slot the description leaves out would accept any equation.
void check_row_column_second_input(const Device& d) {
  const InputRule rule = kInputs[0];
  const std::vector<int> row = port_row(d, rule.slot);
  if (row[4] != 0x04 || row[5] != 0)
    refuse(d, field_of(rule), std::string(d.lc_ports.count(rule.slot) ? "offers more than GND" : "is not listed, so it accepts any equation") +
                                  ", but no architecture record programs a second data input (the row must be 0 0 0 0 0x04 0)");
}

// No record of a row/column macrocell steers a clock-enable term, and a
// pin's output enable comes over the routing's output-enable lines, which
// record 77 selects on the pin.
void check_row_column_enables(const Device& d) {
  const InputRule enable{5, "clock enable", {}, {}, {}};
  if (port_row(d, 5)[4] & 1)
    refuse(d, field_of(enable), "offers a product term, but no architecture record programs a clock enable (the "
                                "row must accept VCC alone)");
  if (!(d.flags & 0x2000u) && !has_record(d, 23))
    refuse(d, "arch1", "synthesis builds latches as registers of the macrocell (no flag 0x2000), but no record (type "
                       "23) makes a register a latch");
  const InputRule output{10, "output enable", {}, {}, {}};
  const std::vector<int> oe = port_row(d, 10);
  if ((oe[4] & ~0x6) != 0 && !has_record(d, 77))
    refuse(d, field_of(output), "offers an output enable, but no architecture record (type 77) selects a pin's "
                                "output-enable line");
}

// Dual positions (`dualpins`): an input on an I/O pin beside a buried
// function in its macrocell.  Only a part whose LABs take every I/O pin's
// input and every macrocell's output as interconnect sources of their own
// (a macrocell part of several LABs, not routed) keeps the two apart; on
// any other layout the pin and its macrocell share one line.
void check_dual_pins(const Device& d) {
  if (!d.dual_pins) return;
  if (d.labs < 2 || hdr_value(d, "MaxLABIn") <= 0 || !d.maf.empty() || d.io_per_lab <= 0)
    refuse(d, "dualpins", "is set, but the part's interconnect does not take an I/O pin's input apart from its "
                          "macrocell's output");
}

}  // namespace

// A Basalt part whose DAF carries architecture records (the SVF part's
// DAF is a bare fuse array) programs every register control its port
// table offers, and offers no second data input and no clock enable.
void check_row_column_macrocells(const Device& d) {
  if (!(d.flags & 0x1000000u) || d.pcf_svf) return;
  check_row_column_controls(d);
  check_row_column_second_input(d);
  check_row_column_enables(d);
}

void check_macrocell_part(const Device& d) {
  if (!macrocell_part(d)) return;
  check_data_terms(d);
  check_inputs(d);
  check_lab_sizes(d);
  check_global_cells(d);
  check_dual_pins(d);
  check_pterm_groups(d);
}

}  // namespace devgen
