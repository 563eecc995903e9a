// Global signals before placement: the pins able to carry each kind of
// global signal, the global-source flags that no register uses (dropped),
// the secondary clocks with the LABs they need, and the drivers of the
// chip's peripheral output-enable, clock and clear lines.

#include "fitter/fit_internal.h"

// Prepares the tables of global signals in steps that build on each other. Pin limits come first,
// since the clock pin array is sized from them; unused source flags are dropped before the clock
// table and the peripheral lists are built, because both select drivers by those flags. The clock
// table then gives registers their clock index. Flags exist twice, in the cell and in its RDF
// record, and different steps read different copies.
fit_global_limits fit_global_limit{};
// Entry 0 stands for no clock and has no cell; real clocks start at 1. The count includes entry 0,
// so three clocks give 4.
fit_sclock* fit_clocks = nullptr;
int fit_sclock_count = 0;
int* fit_clock_pins = nullptr;
int fit_number_of_clock_pins = 0;
fit_periphery* fit_periph = nullptr;

namespace {

int sclock_total = 0;  // LABs the secondary clocks need, from the last build

// Both copies must change together: the clock table reads the cell's flags, the peripheral setup
// those of the RDF record.
void drop_flag(fit_cell* c, std::uint32_t bit) {
  c->rdfbits &= ~bit;
  fit_rdf(c->rdf_id)->rdf_bits &= ~bit;
}

// Records a driver of one kind of peripheral signal in one polarity.
void note_periph(fit_cell* c, std::int32_t source, std::uint32_t pos, std::uint32_t neg, std::int32_t& count,
                 fit_cell** list) {
  // The sign of the source carries the polarity. The periph bit keeps a driver from being listed
  // twice in one polarity, however many users it has, but one used in both polarities gets two
  // entries.
  const std::uint32_t bit = source < 0 ? neg : pos;
  if (c->periph & bit) return;
  c->periph |= bit;
  if (count < FIT_PERIPH_LIST) list[count++] = c;
}

}  // namespace

void fit_set_global_limits() {
  fit_global_limits& g = fit_global_limit;
  g = fit_global_limits{};
  // A pin counts once in each total it qualifies for: mask 0x2000008 adds one to oe, clock,
  // clock_or_oe and any. The combined totals are therefore not sums of the single ones.
  for (int v = 1; v <= fit_hdr().VPNum; ++v) {
    const std::uint32_t m = fit_vp(v).mask;
    g.oe += (m & 0x2000000u) != 0;
    g.clear += (m & 0x4000000u) != 0;
    g.preset += (m & 0x8000000u) != 0;
    g.clock += (m & 0x8u) != 0;
    g.aload += (m & 0x40000000u) != 0;
    g.clock_or_oe += (m & 0x2000008u) != 0;
    g.any += (m & 0x4E000008u) != 0;
  }
  g.periph_oe = fit_ddf.aux_hdr.periph_oe;
}

// A use counts only if the slot's equation is this one signal, in either polarity, and the using
// cell is flagged for that kind. Slots 2, 3, 4 and 10 are handled as clock, clear, preset and
// output enable; for RAM cells, equations 12 and 13 also count as clock use.
int fit_cell_used_as_given_signal(const fit_cell* c, int slot) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* q = *p;
    if (slot == 2 && q->ram_rdf != 0 &&
        (fit_rdf1_feeds_eq_of_rdf2(c->rdf_id, q->rdf_id, 12, 1) || fit_rdf1_feeds_eq_of_rdf2(c->rdf_id, q->rdf_id, 13, 1)))
      return 1;
    const db_rdf* r = fit_rdf(q->rdf_id);
    if (DB_ABS(fit_eq_single_literal(r->input_eqs[slot])) != c->rdf_id) continue;
    if ((slot == 2 && (r->rdf_bits & RDFSYN)) || (slot == 3 && (r->rdf_bits & RDFGLCLR_CELL)) ||
        (slot == 4 && (r->rdf_bits & RDFGLPRE_CELL)) ||
        (slot == 10 && ((r->rdf_bits & RDFGLOE_CELL) || (r->mode_bits & DB_RDF_USE_OE))))
      return 1;
  }
  return 0;
}

void fit_modify_global_bits() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if ((c->rdfbits & RDFCLK) && !fit_cell_used_as_given_signal(c, 2)) drop_flag(c, RDFCLK);
    if ((c->rdfbits & RDFGLCLR_SOURCE) && !fit_cell_used_as_given_signal(c, 3)) drop_flag(c, RDFGLCLR_SOURCE);
    if ((c->rdfbits & RDFGLPRE_SOURCE) && !fit_cell_used_as_given_signal(c, 4)) drop_flag(c, RDFGLPRE_SOURCE);
    // An output-enable source can be marked in either of two places, so both are tested, and all
    // marks are cleared together.
    if (((c->rdfbits & RDFGLOE_SOURCE) || (c->cell_flags & FIT_CELL_OE_SOURCE)) &&
        !fit_cell_used_as_given_signal(c, 10)) {
      drop_flag(c, RDFGLOE_SOURCE);
      c->cell_flags &= ~FIT_CELL_OE_SOURCE;
      fit_rdf(c->rdf_id)->mode_bits &= ~DB_RDF_OE_SOURCE;
    }
  }
}

// A nonzero reuse keeps the tables of the last build and only dumps them.
int fit_init_sclock(int reuse) {
  if (!reuse) {
    int clocks = 0;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) clocks += ((*p)->rdfbits & RDFCLK) != 0;
    fit_sclock_count = 1 + clocks;
    fit_free(&fit_clocks);
    fit_free(&fit_clock_pins);
    fit_clocks = static_cast<fit_sclock*>(fit_alloc(static_cast<std::size_t>(fit_sclock_count) * sizeof(fit_sclock)));
    // One extra element keeps the size above zero on a part without clock pins.
    fit_clock_pins = static_cast<int*>(fit_alloc(static_cast<std::size_t>(fit_global_limit.clock + 1) * sizeof(int)));
    fit_number_of_clock_pins = 0;
    for (int v = 1; v <= fit_hdr().VPNum; ++v)
      if (fit_vp(v).mask & 0x8u) fit_clock_pins[fit_number_of_clock_pins++] = v;
    // Uses the same flag test as the count above, so the entries exactly fill 1 to the count minus
    // 1.
    int k = 1;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->rdfbits & RDFCLK) fit_clocks[k++].cell = *p;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      const fit_cell* r = *p;
      if (!(r->rdfbits & RDFSYN)) continue;
      const std::int32_t clock_eq = fit_rdf(r->rdf_id)->input_eqs[2];
      // A register without a clock equation is reported and left out of the counts.
      if (clock_eq == 0) {
        fit_internal(FIT_I_ASSERT_CELL, "clkid != 0", __LINE__, fit_source_name(__FILE__), r->name);
        continue;
      }
      const std::int32_t f = fit_eq_first_literal(clock_eq);
      for (int i = 1; i < fit_sclock_count; ++i)
        if (fit_clocks[i].cell != nullptr && fit_clocks[i].cell->rdf_id == f) ++fit_clocks[i].dest_regs;
    }
    // Registers one LAB can clock with one secondary clock; 0 is bad device
    // data, counted as one so that it never divides.
    int per_lab = fit_sec_sig(2, FIT_SEC_SCLOCK_CELLS);
    if (per_lab <= 0) per_lab = 1;
    sclock_total = 0;
    for (int i = 0; i < fit_sclock_count; ++i) {
      // Rounds up after capping at the part's macrocells: 20 registers at 8 per LAB need (20 + 7)
      // / 8 = 3 LABs, and a clock without registers needs none.
      int regs = fit_clocks[i].dest_regs;
      if (regs > fit_hdr().TotalMC) regs = fit_hdr().TotalMC;
      fit_clocks[i].labs_required = (regs + per_lab - 1) / per_lab;
      if (i >= 1) sclock_total += fit_clocks[i].labs_required;
    }
  }
  // The LABs a clock needs are a placement figure, not a count of clock
  // signals: the signals are checked against the clock pins by
  // Fit_Check_Clocks.
  fit_dump_sclocks();
  return FIT_GOOD;
}

// Needs the clock table. A register whose clock matches no entry keeps its index; if several
// match, the last one wins.
void fit_set_sclock_index() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* r = *p;
    if (!(r->rdfbits & RDFSYN)) continue;
    const std::int32_t f = fit_eq_first_literal(fit_rdf(r->rdf_id)->input_eqs[2]);
    for (int k = 1; k < fit_sclock_count; ++k) {
      const fit_cell* clock = fit_clocks[k].cell;
      // A clock also matches through the RDF linked by its pin_next, which the register count does
      // not consider.
      if (clock != nullptr && (f == clock->rdf_id || f == fit_rdf(clock->rdf_id)->pin_next)) r->sclock_index = k;
    }
  }
}

// Clears the input flag in the cell only; the RDF record keeps it.
void fit_modify_sclock_rdfbits() {
  if (!fit_mask_any(0x1)) return;
  for (int k = 0; k < fit_sclock_count; ++k)
    if (fit_clocks[k].cell != nullptr) fit_clocks[k].cell->rdfbits &= ~RDFINP;
}

// Frees the previous lists, so pointers into them do not survive a call. It walks the part's RDF
// records rather than the cell list, and each control equation that comes down to one source can
// add a driver.
void fit_setup_cell_periph() {
  fit_free(&fit_periph);
  fit_periph = static_cast<fit_periphery*>(fit_alloc(sizeof(fit_periphery)));
  fit_periphery& ph = *fit_periph;
  for (std::int32_t d = db_find_next_rdf(0, fit_part_record_id); d != 0; d = db_find_next_rdf(d, fit_part_record_id)) {
    const db_rdf* r = fit_rdf(d);
    const std::int32_t oe = Fit_Trivial_Source(r->input_eqs[10]);
    // Values 0, 1 and -1 are never looked up as RDFs. Output enables need no flag, whereas clocks
    // and clears below need one on both the source and the user.
    if (DB_ABS(oe) > 1 && fit_is_rdf(oe))
      if (fit_cell* c = fit_cell_of_rdf(oe); c != nullptr)
        note_periph(c, oe, FIT_PERIPH_OE_POS, FIT_PERIPH_OE_NEG, ph.oe_count, ph.oe_cells);
    const std::int32_t clk = Fit_Trivial_Source(r->input_eqs[2]);
    if (DB_ABS(clk) > 1 && fit_is_rdf(clk) && (fit_rdf(clk)->rdf_bits & RDFCLK) && (r->rdf_bits & RDFSYN))
      if (fit_cell* c = fit_cell_of_rdf(clk); c != nullptr)
        note_periph(c, clk, FIT_PERIPH_CLK_POS, FIT_PERIPH_CLK_NEG, ph.clock_count, ph.clock_cells);
    const std::int32_t clr = Fit_Trivial_Source(r->input_eqs[3]);
    if (DB_ABS(clr) > 1 && fit_is_rdf(clr) && (fit_rdf(clr)->rdf_bits & RDFGLCLR_SOURCE) &&
        (r->rdf_bits & RDFGLCLR_CELL))
      if (fit_cell* c = fit_cell_of_rdf(clr); c != nullptr)
        note_periph(c, clr, FIT_PERIPH_CLR_POS, FIT_PERIPH_CLR_NEG, ph.clear_count, ph.clear_cells);
  }
}
