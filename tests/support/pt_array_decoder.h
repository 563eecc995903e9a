// A decoder of the product-term arrays of a programmed chip that knows only
// the part's architecture file (DAF) and the configuration bits: it reads
// each product-term row back as the literals its cleared word lines
// connect, follows interconnect (PIA) lines to the macrocell or pin that
// drives them and shareable-expander lines to the expander's own row, and
// reads the architecture records' bits back as the values and patterns they
// hold.  What those records mean for a macrocell is pt_chip_decoder.h's; it
// shares no code with the assembler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_daf.h"

namespace pt_decode {

// What a word line carries: on a part with a routing architecture, its
// first lines are LAB-input multiplexers (Routed), whose sources the
// routing selects give.
enum class Source { Macrocell, Pin, Expander, Routed };

struct Literal {
  Source kind;
  int index;      // macrocell, pin, expander number in the LAB, or LAB-input multiplexer
  int lab;        // the LAB of an expander
  bool inverted;  // the complement of the source
  int pair = -1;  // the word-line pair of the LAB's array it comes in on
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

class Decoder {
 public:
  // `bits` holds the value of every bit address 0 to total_bits.
  Decoder(const daf_record& d, std::vector<int> bits) : d_(d), bits_(std::move(bits)) {}

  int bit(std::int64_t a) const {
    return a >= 0 && a < static_cast<std::int64_t>(bits_.size()) ? bits_[static_cast<std::size_t>(a)] : 1;
  }

  const daf_record& daf() const { return d_; }
  // The LAB-input multiplexers of a routed part: word-line pairs 0 to n - 1.
  void set_routed_inputs(int n) { routed_inputs_ = n; }

  // The first record of an architecture type in arch_hdr1 (arch_hdr2 for
  // `second`), null when none.
  const daf_arch* record(int type, bool second = false) const {
    const daf_arch* list = second ? d_.arch_hdr2 : d_.arch_hdr1;
    for (int i = 1, n = second ? d_.hdr.arch2_bits : d_.hdr.arch1_bits; i <= n; ++i)
      if (list[i].arch_type == type) return &list[i];
    return nullptr;
  }
  // Whether a record holds its selected value (arch_value) in column 1 of a
  // row; false on a row it does not have.
  bool selected(const daf_arch& a, int row) const {
    if (row < 1 || row > a.addr_rows || a.arch_addr[row][1] < 0) return false;
    return bit(a.arch_addr[row][1]) == a.arch_value;
  }
  bool selected(int type, int row) const {
    const daf_arch* a = record(type);
    return a != nullptr && selected(*a, row);
  }
  // The bits a record holds on a row, column i as bit i - 1.
  int bits_of(const daf_arch& a, int row) const {
    if (row < 1 || row > a.addr_rows) return -1;
    int v = 0;
    for (int c = 1; c <= a.addr_columns; ++c)
      if (a.arch_addr[row][c] >= 0 && bit(a.arch_addr[row][c])) v |= 1 << ((c - 1) % 32);
    return v;
  }
  // The pattern k (1 to num_select) whose select value a record holds on a
  // row; 0 when it holds none, -1 when the part has no record of the type.
  int pattern(const daf_arch& a, int row) const {
    const int v = bits_of(a, row);
    for (int k = 1; k <= a.num_select; ++k)
      if (a.select[k] == v) return k;
    return 0;
  }
  int pattern(int type, int row) const {
    const daf_arch* a = record(type);
    return a == nullptr ? -1 : pattern(*a, row);
  }
  // The one column of a row holding arch_value while every other holds its
  // complement; 0 when none does, -1 when several do.
  int one_hot(const daf_arch& a, int row) const {
    int found = 0;
    for (int c = 1; c <= a.addr_columns; ++c)
      if (a.arch_addr[row][c] >= 0 && bit(a.arch_addr[row][c]) == a.arch_value) found = found == 0 ? c : -1;
    return found;
  }
  // The value a record's product-term settings compare with their
  // condition: the bit of a one-bit record, the pattern of a record with
  // patterns (the bit, when no pattern matches and the record selects
  // itself as one bit), the column of a one-hot record; -1 for none.
  int condition_value(const daf_arch& a, int row) const {
    if (row < 1 || row > a.addr_rows) return -1;
    if (a.num_select == 0 && a.addr_columns == 1) return a.arch_addr[row][1] < 0 ? -1 : bit(a.arch_addr[row][1]);
    if (a.num_select == 0) return one_hot(a, row);
    if (const int k = pattern(a, row); k > 0) return k;
    return selected(a, row) ? a.arch_value : -1;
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
      l.pair = pair;
      t.literals.push_back(l);
    }
    if (t.gnd) t.literals.clear();
    return t;
  }

  // The row of product term `position` of macrocell m.
  std::int64_t pterm_row(int m, int position) const {
    return static_cast<std::int64_t>(d_.mc_pterm[m]) + static_cast<std::int64_t>(position) * d_.hdr.mc_pt_offset;
  }
  Term pterm(int m, int position) const { return term(pterm_row(m, position), d_.mc_data_bit[m], d_.mc_lab[m]); }
  // The bit address of word line w of product term `position` of macrocell m.
  std::int64_t pterm_bit(int m, int position, int w) const {
    const daf_hdr& h = d_.hdr;
    return pterm_row(m, position) * h.pt_offset + static_cast<std::int64_t>(d_.mc_data_bit[m]) * h.lab_offset +
           static_cast<std::int64_t>(w) * h.wl_offset;
  }
  // Shareable expander e of LAB lab: its own row.
  Term expander(int e, int lab) const {
    const int column = d_.exp_data_bit[e] != -1 ? d_.exp_data_bit[e] : lab_column(lab);
    return term(d_.exp_pterm[e], column, lab);
  }

 private:
  int lab_column(int lab) const {
    for (int m = 1; m <= d_.hdr.n_mcs; ++m)
      if (d_.mc_lab[m] == lab) return d_.mc_data_bit[m];
    return 0;
  }

  // The source of true line w of LAB lab.
  bool line_source(int w, int lab, Literal* l, std::string* error) const {
    const daf_hdr& h = d_.hdr;
    if (w / 2 < routed_inputs_) return *l = {Source::Routed, w / 2, lab, false}, true;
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
  int routed_inputs_ = 0;
};

}  // namespace pt_decode
