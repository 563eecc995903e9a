// A decoder of the product-term arrays of a programmed chip that knows only
// the part's architecture file (DAF) and the configuration bits: it reads
// each product-term row back as the literals its cleared word lines
// connect, follows interconnect (PIA) lines to the macrocell or pin that
// drives them and shareable-expander lines to the expander's own row, and
// rebuilds every macrocell's sum of products with its register input
// options (toggle, inverted data).  The assembler's tests evaluate what it
// rebuilds against the compiler database's equations with the synthesis
// oracle; it shares no code with the assembler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_daf.h"

namespace asm_decode {

// What a word line carries.
enum class Source { Macrocell, Pin, Expander };

struct Literal {
  Source kind;
  int index;      // macrocell, pin, or expander number in the LAB
  int lab;        // the LAB of an expander
  bool inverted;  // the complement of the source
  bool operator==(const Literal& o) const {
    return kind == o.kind && index == o.index && lab == o.lab && inverted == o.inverted;
  }
};

// One product term: constant GND, or the AND of its literals (none: VCC).
struct Term {
  bool gnd = false;
  std::vector<Literal> literals;
  std::string error;  // a line the decoder cannot follow; empty when none
};

// Architecture record types the decoder reads.
inline constexpr int kTypeTff = 4, kTypeInvertData = 5, kTypeP0Use = 10, kTypeP1Use = 11, kTypeP2Use = 12,
                     kTypeP3Use = 13, kTypeInvP4 = 14, kTypeOeSelect = 19, kTypePresetSelect = 20,
                     kTypeClearSelect = 22;

class Decoder {
 public:
  // `bits` holds the value of every bit address 0 to total_bits.
  Decoder(const daf_record& d, std::vector<int> bits) : d_(d), bits_(std::move(bits)) {}

  int bit(std::int64_t a) const {
    return a >= 0 && a < static_cast<std::int64_t>(bits_.size()) ? bits_[static_cast<std::size_t>(a)] : 1;
  }

  // The first record of an architecture type in arch_hdr1, null when none.
  const daf_arch* record(int type) const {
    for (int i = 1; i <= d_.hdr.arch1_bits; ++i)
      if (d_.arch_hdr1[i].arch_type == type) return &d_.arch_hdr1[i];
    return nullptr;
  }
  // Whether a one-bit record of the type holds its selected value on a row.
  bool selected(int type, int row) const {
    const daf_arch* a = record(type);
    if (a == nullptr || row < 1 || row > a->addr_rows || a->arch_addr[row][1] < 0) return false;
    return bit(a->arch_addr[row][1]) == a->arch_value;
  }
  // The pattern a record of the type holds on a row (bit i - 1 in column
  // i), -1 when the part has no such record.
  int pattern(int type, int row) const {
    const daf_arch* a = record(type);
    if (a == nullptr || row < 1 || row > a->addr_rows) return -1;
    int v = 0;
    for (int c = 1; c <= a->addr_columns; ++c)
      if (a->arch_addr[row][c] >= 0 && bit(a->arch_addr[row][c])) v |= 1 << ((c - 1) % 32);
    return v;
  }

  // The product term of a row of data column `column` as LAB `lab` sees it.
  Term term(std::int64_t row, int column, int lab) const {
    const daf_hdr& h = d_.hdr;
    Term t;
    const std::int64_t base = row * h.pt_offset + static_cast<std::int64_t>(column) * h.lab_offset;
    for (int pair = 0; pair < h.pt_wls / 2; ++pair) {
      const bool on_true = bit(base + static_cast<std::int64_t>(2 * pair) * h.wl_offset) == 0;
      const bool on_comp = bit(base + static_cast<std::int64_t>(2 * pair + 1) * h.wl_offset) == 0;
      if (on_true && on_comp) t.gnd = true;
      if (on_true == on_comp) continue;
      Literal l{};
      if (!line_source(2 * pair, lab, &l, &t.error)) continue;
      l.inverted = l.inverted != on_comp;
      t.literals.push_back(l);
    }
    if (t.gnd) t.literals.clear();
    return t;
  }

  // The row of product term `position` of macrocell m.
  Term pterm(int m, int position) const {
    return term(static_cast<std::int64_t>(d_.mc_pterm[m]) + static_cast<std::int64_t>(position) * d_.hdr.mc_pt_offset,
                d_.mc_data_bit[m], d_.mc_lab[m]);
  }
  // Shareable expander e of LAB lab: its own row.
  Term expander(int e, int lab) const {
    const int column = d_.exp_data_bit[e] != -1 ? d_.exp_data_bit[e] : lab_column(lab);
    return term(d_.exp_pterm[e], column, lab);
  }

  // The product-term positions of the macrocell's sum (slot 0): every one
  // its virtual product terms name, less those the architecture records
  // give to a control signal, an expander or nothing.
  std::vector<int> sum_positions(int m) const {
    std::vector<int> out;
    for (int t = 1; t <= d_.hdr.n_vpterms; ++t) {
      const int p = d_.vpterm_array[t].pterm_offset;
      if (d_.vpterm_array[t].input_eq_type == 0 && in_sum(m, p)) out.push_back(p);
    }
    return out;
  }
  std::vector<Term> sum(int m) const {
    std::vector<Term> out;
    for (int p : sum_positions(m)) out.push_back(pterm(m, p));
    return out;
  }
  bool toggle(int m) const { return selected(kTypeTff, m); }
  bool invert_data(int m) const { return selected(kTypeInvertData, m); }

 private:
  int lab_column(int lab) const {
    for (int m = 1; m <= d_.hdr.n_mcs; ++m)
      if (d_.mc_lab[m] == lab) return d_.mc_data_bit[m];
    return 0;
  }

  // Whether position p of macrocell m feeds its sum, by the records that
  // steer product terms: the use of P0 to P3 and the inversion of P4
  // (pattern 1, or P4 selected, is the sum), and the selection of P0, P1 and
  // P3 as output enable, preset and clear.
  bool in_sum(int m, int p) const {
    static constexpr int kUse[4] = {kTypeP0Use, kTypeP1Use, kTypeP2Use, kTypeP3Use};
    if (p < 4 && record(kUse[p]) != nullptr) return pattern(kUse[p], m) == 1;
    if (p == 4 && record(kTypeInvP4) != nullptr) return selected(kTypeInvP4, m);
    if (p == 0 && pattern(kTypeOeSelect, m) == 1) return false;
    if (p == 1 && pattern(kTypePresetSelect, m) == 2) return false;
    if (p == 3 && pattern(kTypeClearSelect, m) == 2) return false;
    return true;
  }

  // The source of true line w of LAB lab.
  bool line_source(int w, int lab, Literal* l, std::string* error) const {
    const daf_hdr& h = d_.hdr;
    for (int m = 1; m <= h.n_mcs; ++m)
      if (d_.mc_wl[m] == w && d_.mc_lab[m] == lab) return *l = {Source::Macrocell, m, 0, false}, true;
    for (int p = 1; p <= h.n_pins; ++p)
      if (d_.io_wl[p] == w) return *l = {Source::Pin, p, 0, false}, true;
    for (int e = 1; e <= h.exp_per_lab; ++e)
      if (d_.exp_wl[e] == w) return *l = {Source::Expander, e, lab, false}, true;
    for (int p = 1; p <= h.lab_pia_wls; ++p)
      if (d_.pia_wl[p] == w) return pia_source(p, lab, l, error);
    *error = "word line " + std::to_string(w) + " of LAB " + std::to_string(lab) + " has no source";
    return false;
  }

  // The one source interconnect line p of LAB lab selects.
  bool pia_source(int p, int lab, Literal* l, std::string* error) const {
    const daf_hdr& h = d_.hdr;
    const std::int64_t base = d_.pia_addr[p] + static_cast<std::int64_t>(d_.pia_data_bit[lab]) * h.lab_offset;
    int found = -1, count = 0;
    for (int s = 0; s < h.pia_wls; ++s)
      if (bit(base + static_cast<std::int64_t>(s) * h.wl_offset) == 0) found = s, ++count;
    if (count != 1) {
      *error = "interconnect line " + std::to_string(p) + " of LAB " + std::to_string(lab) + " selects " +
               std::to_string(count) + " sources";
      return false;
    }
    const bool inverted = d_.pia_wl_polarity[found] == -1;
    for (int m = 1; m <= h.n_mcs; ++m)
      if (d_.mc_pia_wl[m] == found) return *l = {Source::Macrocell, m, 0, inverted}, true;
    for (int q = 1; q <= h.n_pins; ++q)
      if (d_.io_pia_wl[q] == found) return *l = {Source::Pin, q, 0, inverted}, true;
    *error = "interconnect source " + std::to_string(found) + " names nothing";
    return false;
  }

  const daf_record& d_;
  std::vector<int> bits_;
};

}  // namespace asm_decode
