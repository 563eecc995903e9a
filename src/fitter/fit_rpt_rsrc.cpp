// The RESOURCE USAGE page (per-LAB and per-embedded-array use, then the
// chip's totals) and the INPUTS, OUTPUTS and BURIED LOGIC tables, one line
// per cell with its pin, logic cell, LAB or row and column, primitive, code
// letters, expanders, fan-in, fan-out and name.  Percentages are truncated.

#include <algorithm>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"

// Reports what the fitted design uses. Fit_Wrt_LAB_EAB prints a summary per block, gathers a
// chip_counts in one pass over Single_Cell_List and hands it to write_totals. Fit_Wrt_Rsrc walks
// the same list for one table, with listed choosing the cells and table_line printing them. The
// embedded-cell counts pass through this array: fit_wrt_eab_summary fills it by row and embedded
// column, both from 1, and write_totals adds it up, so the summary must come first.
int ecs_used_in_eab[11][11];

namespace {

const ddf_hdr& H() { return fit_hdr(); }
bool weave() { return fit_is_weave(); }
bool row_col() { return fit_is_row_col(); }
const ddf_vp& vp_of(int v) {
  static const ddf_vp none{};
  return v > 0 && v <= H().VPNum && fit_ddf.vp != nullptr ? fit_ddf.vp[v] : none;
}
const db_rdf* rdf_of(const fit_cell* c) { return fit_rpt_rdf(c->rdf_id); }
bool periph_reg(const fit_cell* c) { return (c->rdfbits & RDFPERIPH) != 0; }
bool periph_inp(const fit_cell* c) { return (rdf_of(c)->mode_bits & DB_RDF_PERIPH_INP) != 0; }
bool slate_family() { return fit_mask_any(0x42000000); }
bool placeholder(const fit_cell* c) { return fit_is_empty(c); }
bool has_expanders() { return H().TotalExpNum > 0; }
// While this is 0, the tests that combine it with mask 0x4000 depend on the mask alone.
int availability_count() { return 0; }  // our device data has no unavailable-expander counts
int turbo_count() { return 0; }         // nor a count of turbo logic cells
bool reserved(const fit_cell* c) { return (c->reserved_pin & (FIT_RESERVED_DRIVES_OUT | FIT_RESERVED_TRI_STATED)) != 0; }
// Divides the block's bits by the words addressed: 2048 bits with a max_width of 8 give 8 cells.
// The range test keeps the shift count valid, and a width outside it gives 0.
int cells_per_eab() { return fit_ddf.ram_hdr.max_width >= 0 && fit_ddf.ram_hdr.max_width < 31 ? fit_ddf.ram_hdr.max_bits >> fit_ddf.ram_hdr.max_width : 0; }
// A cell holds a slot number, which can differ from the number of the real LAB. Without slot
// information the stored number is returned as it is, 0 for an unplaced cell included.
int lab_number_of(const fit_cell* c) {
  const fit_lab_info* l = c->lab > 0 ? fit_lab(c->lab) : nullptr;
  return l != nullptr ? l->real_lab : c->lab;
}

// The format must take three integers in this order: used, capacity, percent.
void used_line(const char* format, int used, int capacity) { fit_rpt(format, used, capacity, fit_percent(used, capacity)); }

// The counts of one pass over the cells.
struct chip_counts {
  int di_used = 0, io_used = 0, outputs = 0, bidirs = 0, reserved_pins = 0, inputs = 0;
  int lc_required = 0, lc_used = 0, flipflops = 0, input_regs = 0, output_regs = 0, buried_regs = 0;
  int synthesized = 0, unavailable = 0 /* no cell carries unavailable expanders in our data */, carry_cells = 0, carry_chains = 0, longest_chain = 0;
  int cascade_cells = 0, cascade_chains = 0, inserted = 0, packed = 0, single_ce = 0, single_oe = 0;
  int exp_used = 0, exp_capacity = 0;
  // One bucket for every eight cells of chain length; the last also takes all longer chains.
  std::vector<int> chain_buckets = std::vector<int>(1000, 0);
};

void count_pins(const fit_cell* c, chip_counts& n) {
  // Counts the pin just for the cell that io_used records as its owner, so other cells carrying
  // the same pin number add nothing.
  if ((c->rdfbits & RDFPIN) && c->pin > 0 && io_used != nullptr && io_used[c->pin] == c) {
    const std::uint32_t type = vp_of(c->pin).mask;
    if (type & 0x2) ++n.io_used;
    else if (type & 0x4) ++n.di_used;
  }
  // Placeholders hold reserved pins and are counted separately below. A peripheral register of the
  // slate family goes to the input registers in count_logic instead.
  if ((c->rdfbits & RDFOUT) && !placeholder(c) && !(periph_reg(c) && slate_family())) {
    if (fit_rpt_has_bidir_port(c)) ++n.bidirs;
    else ++n.outputs;
  }
  if ((c->rdfbits & RDFPIN) && placeholder(c)) ++n.reserved_pins;
  // An input with a dual is left out unless that dual is itself a peripheral input register.
  if ((c->rdfbits & (RDFINP | RDFCLK)) && !(c->dual != nullptr && !periph_inp(c->dual))) ++n.inputs;
}

void count_logic(const fit_cell* c, chip_counts& n) {
  // A packed or carry cell shares a logic cell with its carry_partner. It is counted here just
  // when that partner is not a logic cell itself, as the partner would otherwise account for the
  // shared one.
  const bool pair = fit_is_packed(c) || fit_is_carry(c);
  const fit_cell* partner = c->carry_partner;
  if (((c->rdfbits & RDFMC) && !pair) || (pair && partner != nullptr && !(partner->rdfbits & RDFMC))) {
    ++n.lc_required;
    // Required becomes used when the placement table holds this cell or its partner at that
    // position; either may be the one recorded.
    if (c->mcell > 0 && c->mcell <= H().TotalMC && mc_used != nullptr &&
        (mc_used[c->mcell] == c || (partner != nullptr && mc_used[c->mcell] == partner)))
      ++n.lc_used;
  }
  if ((c->rdfbits & RDFMC) && !(c->rdfbits & RDFCOM)) ++n.flipflops;
  // These tests are not exclusive, so one register can add to several counts. On an output, the
  // slate family counts it as an input register, other families as an output register unless it is
  // on the input side.
  if (periph_reg(c)) {
    if ((c->rdfbits & RDFINP) || periph_inp(c)) ++n.input_regs;
    if (c->rdfbits & RDFOUT) {
      if (slate_family()) ++n.input_regs;
      else if (!periph_inp(c)) ++n.output_regs;
    }
    if (!(c->rdfbits & RDFPIN)) ++n.buried_regs;
  }
  if ((c->rdfbits & RDFAUTO) && !((c->rdfbits & RDFOUT) && fit_rpt_has_bidir_port(c))) ++n.synthesized;
  if (db_ptr(c->rdf_id)->flags & FIT_DB_CREATED_BY_FIT) ++n.inserted;
  // Looks at the pair from the side that is not marked packed, so the packed side adds nothing.
  if (c->packed_dual != nullptr && !fit_is_packed(c)) ++n.packed;
  if (c->bme != nullptr) {
    n.single_ce += c->bme->single_pin_ce != 0;
    n.single_oe += c->bme->single_pin_oe != 0;
  }
}

void count_chains(const fit_cell* c, chip_counts& n) {
  if (fit_is_carry(c) && (c->lender != nullptr || c->borrower != nullptr)) {
    ++n.carry_cells;
    // A chain is measured from its head, the member with a borrower but no lender, so its other
    // members do not count it again. The limit on the walk ends it even if the links form a loop.
    if (c->lender == nullptr && c->borrower != nullptr) {
      int length = 0;
      for (const fit_cell* m = c; m != nullptr && length < 100000; m = m->borrower) ++length;
      ++n.carry_chains;
      n.longest_chain = std::max(n.longest_chain, length);
      // Lengths 1 to 8 fall in bucket 0 and 9 to 16 in bucket 1. From 7993 on, everything shares
      // bucket 999.
      n.chain_buckets[static_cast<std::size_t>(std::min((length - 1) / 8, 999))]++;
    }
  }
  // The cascade mark is on each cell whose output goes on to the next cell's
  // cascade input: every member but the last; the last is known by the mark
  // of the cell before it, and a marked cell after an unmarked one (or none)
  // starts a chain.
  const bool cascade = (c->cell_flags & FIT_CELL_CASCADE) != 0;
  const bool fed = c->lender != nullptr && (c->lender->cell_flags & FIT_CELL_CASCADE);
  // For cells A, B and C with A and B marked, all three count as members, C through the mark on B,
  // while A alone starts a chain.
  if (cascade || fed) ++n.cascade_cells;
  if (cascade && !fed) ++n.cascade_chains;
}

void count_expanders(chip_counts& n) {
  const int per_lab = fit_rpt_exp_per_lab();
  // Parts with this mask get a chip-wide count and a capacity from the LAB grid; the others are
  // added up LAB by LAB.
  if (fit_mask_any(0x1000000)) {
    n.exp_used += fit_bme_expanders_of_chip();
    n.exp_capacity += fit_ddf.aux_hdr.rows * fit_ddf.aux_hdr.columns * per_lab;
  } else if (LABInfo != nullptr) {
    // LABs are counted from 2 up to and including LABNum; number 2 is the one printed as A.
    for (int l = 2; l <= H().LABNum; ++l) {
      n.exp_used += LABInfo[l].exp_count + LABInfo[l].shared_exps;
      n.exp_capacity += per_lab;
    }
  }
}

void write_totals(int result, chip_counts& n) {
  const bool fitted = result == FIT_GOOD;
  if (fit_mask_any(0x4000)) {
    // On these parts the database count replaces the sum from count_expanders.
    n.exp_used = fit_num_expanders_in_database();
    if (fitted && n.unavailable + n.exp_used > H().TotalExpNum) n.unavailable = H().TotalExpNum - n.exp_used;
  }
  // Without a successful fit the placement means nothing, so the "used" counts are cleared. The
  // "required" counts describe the design and stay. This has to follow the database count above,
  // which would otherwise be printed as used.
  if (!fitted) n.di_used = n.io_used = n.lc_used = n.exp_used = 0;
  if (LABInfo != nullptr) fit_rpt("\n\n");
  used_line("Total dedicated input pins used:               %3d/%-4d (%3d%%)\n", n.di_used, H().TotalDINum);
  used_line("Total I/O pins used:                           %3d/%-4d (%3d%%)\n", n.io_used, H().IONum);
  used_line("Total logic cells used:                       %4d/%-4d (%3d%%)\n", n.lc_used, H().TotalMC);
  if (weave()) {
    int cells = 0, eabs = 0;
    // Adds up what fit_wrt_eab_summary stored; eabs goes up by one for a row with any cell in use.
    for (int r = 0; r < 11; ++r) {
      bool any = false;
      for (int c = 0; c < 11; ++c) {
        cells += ecs_used_in_eab[r][c];
        any = any || ecs_used_in_eab[r][c] > 0;
      }
      eabs += any;
    }
    used_line("Total embedded cells used:                    %4d/%-4d (%3d%%)\n", cells,
              fit_ddf.ram_hdr.num_eabs * cells_per_eab());
    fit_rpt("Total EABs used:                              %4d\n", eabs);
  }
  if (has_expanders()) {
    if (fitted && !fit_mask_any(0x4000)) n.exp_used -= n.unavailable;
    int pct = fit_percent(n.exp_used, n.exp_capacity);
    // Percentages are truncated, so 1 of 200 would show as 0. Any use at all is shown as at least
    // 1.
    if (n.exp_used > 0 && pct == 0) pct = 1;
    fit_rpt("Total shareable expanders used:                %3d/%-4d (%3d%%)\n", n.exp_used, n.exp_capacity, pct);
  }
  if (turbo_count() > 0) {
    int turbo = 0;
    for (std::int32_t r = db_find_next_rdf(0, fit_part_record_id); r != 0; r = db_find_next_rdf(r, fit_part_record_id))
      turbo += fit_rdf_mode(r, DB_RDF_TURBO_BIT) && (fit_rpt_rdf(r)->rdf_bits & RDFMC);
    used_line("Total Turbo logic cells used:                  %3d/%-4d (%3d%%)\n", turbo, H().TotalMC);
  }
  if (availability_count() > 0 || fit_mask_any(0x4000))
    used_line("Total shareable expanders not available (n/a): %3d/%-4d (%3d%%)\n", n.unavailable, n.exp_capacity);
  fit_rpt("\nTotal input pins required:                     %3d\n", n.inputs);
  if (fit_mask_any(0x42080000)) fit_rpt("Total input registers required:               %4d\n", n.input_regs);
  fit_rpt("Total output pins required:                    %3d\n", n.outputs);
  if (fit_mask_any(0x80000)) {
    fit_rpt("Total output registers required:              %4d\n", n.output_regs);
    fit_rpt("Total buried I/O cell registers required:     %4d\n", n.buried_regs);
  }
  fit_rpt("Total bidirectional pins required:             %3d\n", n.bidirs);
  if (fit_mask_any(0x44400000)) fit_rpt("Total reserved pins required                   %3d\n", n.reserved_pins);
  fit_rpt("Total logic cells required:                   %4d\n", n.lc_required);
  fit_rpt("Total flipflops required:                     %4d\n", n.flipflops);
  if (has_expanders()) fit_rpt("Total shareable expanders in database:         %3d\n", fit_num_expanders_in_database());
  if (fit_mask_any(0x5000000)) fit_rpt("Total packed registers required:              %4d\n", n.packed);
  if (fit_mask_any(0x100000)) {
    fit_rpt("Total logic cells in carry chains:             %3d\n", n.carry_cells);
    fit_rpt("Total number of carry chains:                  %3d\n", n.carry_chains);
    // Prints every range up to the longest chain, empty ones included: a longest chain of 17 gives
    // 1-8, 9-16 and 17-24. The bucket index is limited in the same way as in count_chains.
    for (int s = 0; s < n.longest_chain; s += 8)
      fit_rpt("Total number of carry chains of length %2d-%-2d:  %3d\n", s + 1, s + 8,
              n.chain_buckets[static_cast<std::size_t>(std::min(s / 8, 999))]);
  }
  if (fit_mask_any(0x200000)) {
    fit_rpt("Total logic cells in cascade chains:           %3d\n", n.cascade_cells);
    fit_rpt("Total number of cascade chains:                %3d\n", n.cascade_chains);
  }
  if (weave()) {
    fit_rpt("Total single-pin Clock Enables required:       %3d\n", n.single_ce);
    fit_rpt("Total single-pin Output Enables required:      %3d\n", n.single_oe);
  }
  if (n.inserted > 0) fit_rpt("Logic cells inserted for fitting:              %3d\n", n.inserted);
  fit_rpt("\nSynthesized logic cells:                      %4d/%4d (%3d%%)\n\n", n.synthesized, H().TotalMC,
          fit_percent(n.synthesized, H().TotalMC));
}

}  // namespace

// The interconnect lines that enter a LAB from outside it (the PIA inputs
// of a product-term LAB); 0 where the device sets no limit.
int fit_rpt_ext_lines() { return H().MaxLABIn > 0 ? H().MaxLABIn : 0; }
int fit_rpt_exp_per_lab() { return H().MaxExp; }
bool fit_rpt_has_bidir_port(const fit_cell* c) { return fit_rdf_pin_is_bidir(c->rdf_id); }

// The result lives in a static buffer that the next call overwrites, so print or copy it first.
// Placeholders give an empty string.
const char* top_name(const fit_cell* c) {
  static char name[FIT_NAME_SIZE];
  name[0] = '\0';
  if (placeholder(c)) return name;
  fit_rdf_hpath(name, c->rdf_id, (c->rdfbits & RDFPIN) ? 1 : 3);
  return name;
}

void Fit_Wrt_LAB_EAB(int result) {
  const bool ext = fit_rpt_ext_lines() > 0, exp = fit_rpt_exp_per_lab() > 0;
  if (LABInfo != nullptr) {
    if (ext)
      fit_rpt("                                                Shareable     External\n");
    else if (exp)
      fit_rpt("                                                Shareable\n");
    fit_rpt("Logic Array Block     Logic Cells   I/O Pins    %s   %s\n\n", exp ? "Expanders" : "", ext ? "Interconnect" : "");
  }
  // Clears all 11 x 11 entries before the summary. That function writes only the blocks it visits,
  // so counts from an earlier chip could otherwise reach the totals.
  std::fill(&ecs_used_in_eab[0][0], &ecs_used_in_eab[0][0] + 121, 0);
  if (!row_col())
    fit_wrt_lab_summary();
  else
    fit_wrt_lattix_lab_summary();
  if (weave()) fit_wrt_eab_summary();
  // The counts start at zero for each chip. All cells must have passed through the three functions
  // before write_totals, which also changes some counts before printing them.
  chip_counts n;
  count_expanders(n);
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    count_pins(*p, n);
    count_logic(*p, n);
    count_chains(*p, n);
  }
  write_totals(result, n);
}

void fit_wrt_lab_summary() {
  for (int i = 2; i <= H().LABNum; ++i) {
    // The loop counts real LABs, while usage is stored by slot. A LAB without a slot is still
    // printed, with zero usage.
    const int j = fit_rpt_lab_slot(i);
    const fit_lab_info* L = j > 0 ? fit_lab(j) : nullptr;
    int low = 2000, high = 0;
    // The cell range comes from the pin records: the lowest and highest mc in this LAB, skipping
    // records without a logic cell.
    for (int v = 1; v <= H().VPNum; ++v) {
      const ddf_vp& p = vp_of(v);
      if (p.lab != i || p.mc == 0) continue;
      low = std::min(low, static_cast<int>(p.mc));
      high = std::max(high, static_cast<int>(p.mc));
    }
    char range[64];
    std::snprintf(range, sizeof range, "LC%d - LC%d", low, high);
    // Numbering starts at 2, so LAB 2 prints as A and LAB 5 as D.
    fit_rpt("%c: %14s   ", 'A' + i - 2, range);
    const int cells = L != nullptr ? L->mcells + L->extra_mcells : 0;
    const int pins = L != nullptr ? L->pins : 0;
    // The pin capacity differs between LABs and comes from the device table; an index beyond it
    // gives 0.
    const int lab_pins = i < fit_ddf.lab_count ? fit_ddf.lab_tab[i].pin_count : 0;
    fit_rpt("%3d/%2d(%3d%%) ", cells, H().MaxMC, fit_percent(cells, H().MaxMC));
    fit_rpt("%3d/%2d(%3d%%) ", pins, lab_pins, fit_percent(pins, lab_pins));
    if (fit_rpt_exp_per_lab() > 0) {
      const int used = L != nullptr ? L->exp_count + L->shared_exps : 0;
      int pct = fit_percent(used, fit_rpt_exp_per_lab());
      // Same rule as in write_totals: some use never shows as 0 percent.
      if (used > 0 && pct == 0) pct = 1;
      fit_rpt("%3d/%2d(%3d%%) ", used, fit_rpt_exp_per_lab(), pct);
    }
    if (fit_rpt_ext_lines() > 0) {
      const int ext = L != nullptr ? Fit_Count_PIA(const_cast<fit_lab_info*>(L)) : 0;
      fit_rpt("%3d/%2d(%3d%%) ", ext, fit_rpt_ext_lines(), fit_percent(ext, fit_rpt_ext_lines()));
    }
    fit_rpt("\n");
  }
}

namespace {

// LAB clock, clear and preset lines of a row/column part: the secondary
// signals its logic cells' port table allows.
int lab_clocks() { return fit_sec_sig(2, FIT_SEC_SCLOCK_CELLS); }
// Two secondary signals share the "Clear/Preset" column, so their line counts are added.
int lab_clears() { return fit_sec_sig(3, FIT_SEC_SCLOCK_CELLS) + fit_sec_sig(4, FIT_SEC_SCLOCK_CELLS); }

}  // namespace

void fit_wrt_lattix_lab_summary() {
  // These parts have expanders in each LAB, so the titles and the rows gain one more column. Both
  // follow this one flag to stay in step.
  const bool basalt = fit_mask_any(0x1000000);
  fit_rpt("Logic                Column       Row                                   \n");
  if (basalt) {
    fit_rpt("Array                Interconnect Interconnect         Clear/     External    Shareable\n");
    fit_rpt("Block   Logic Cells  Driven       Driven       Clocks  Preset   Interconnect  Expanders\n");
  } else {
    fit_rpt("Array                Interconnect Interconnect         Clear/     External  \n");
    fit_rpt("Block   Logic Cells  Driven       Driven       Clocks  Preset   Interconnect\n");
  }
  const int mc = H().MaxMC;
  for (int r = 1; r <= fit_ddf.aux_hdr.rows; ++r)
    for (int c = 1; c <= fit_ddf.aux_hdr.columns; ++c) {
      const int cells = fit_bme_lab_cell_count(r, c);
      // Empty LABs are left out here, unlike in fit_wrt_lab_summary.
      if (cells <= 0) continue;
      const int gv = fit_bme_gv_lab_output_count(r, c), gh = fit_bme_gh_lab_output_count(r, c);
      const int inputs = fit_bme_lab_inputs(r, c);
      // The row is a letter and the column a number, both counted from 1: row 2, column 7 prints
      // as B7.
      fit_rpt("%c%-2d     ", 'A' + r - 1, c);
      fit_rpt("%2d/%2d(%3d%%)  ", cells, mc, fit_percent(cells, mc));
      fit_rpt("%2d/%2d(%3d%%)  ", gv, mc, fit_percent(gv, mc));
      fit_rpt("%2d/%2d(%3d%%)    ", gh, mc, fit_percent(gh, mc));
      fit_rpt("%d/%d    ", fit_bme_clk_lab_count(r, c), lab_clocks());
      fit_rpt("%d/%d      ", fit_bme_clr_aload_lab_count(r, c), lab_clears());
      fit_rpt("%2d/%2d(%3d%%)   ", inputs, fit_rpt_ext_lines(), fit_percent(inputs, fit_rpt_ext_lines()));
      if (basalt) {
        const int e = fit_expanders_in_cell_group(fit_bme_lab_cells(r, c));
        fit_rpt("%2d/%2d(%3d%%)  ", e, fit_rpt_exp_per_lab(), fit_percent(e, fit_rpt_exp_per_lab()));
      }
      fit_rpt("\n");
    }
  fit_rpt("\n\n");
}

// Counts embedded cells in units of one full-depth cell. A memory slice addressed deeper than one
// cell needs 2 to the power of the extra address bits: width 11 against a max_width of 8 counts as
// 8.
int fit_bme_ec_eab_normalized_count(int row, int column) {
  int n = 0;
  fit_cell* const* cells = fit_bme_lab_cells(row, column);
  for (; cells != nullptr && *cells != nullptr; ++cells) {
    const std::int32_t rr = (*cells)->ram_rdf;
    // Stays 0 for a cell without a RAM record or slice, which makes k zero or negative below and
    // counts the cell as one.
    int width = 0;
    if (fit_is_record(rr, DBRT_RDF_RAM)) {
      const std::int32_t slice = db_rec<db_rdf_ram>(rr)->ram_slice_id;
      if (fit_is_record(slice, DBRT_RAM_SLICE)) width = db_rec<db_ram_slice>(slice)->address_width;
    }
    const int k = width - fit_ddf.ram_hdr.max_width;
    n += k > 0 && k < 31 ? 1 << k : 1;
  }
  return n;
}

void fit_wrt_eab_summary() {
  fit_rpt("Embedded             Column       Row                                   \n");
  fit_rpt("Array     Embedded   Interconnect Interconnect         Read/      External  \n");
  fit_rpt("Block     Cells      Driven       Driven       Clocks  Write    Interconnect\n");
  const int columns = fit_ddf.aux_hdr.columns, width = cells_per_eab();
  for (int r = 1; r <= fit_ddf.aux_hdr.rows; ++r)
    for (int c = columns + 1; c <= columns + fit_ddf.ram_hdr.ram_columns; ++c) {
      // Guards the fixed 11 x 11 array. A block outside it is still printed but does not reach the
      // totals.
      const bool in_table = r < 11 && c - columns < 11;
      if (fit_bme_lab_cell_count(r, c) <= 0) {
        if (in_table) ecs_used_in_eab[r][c - columns] = 0;
        continue;
      }
      const int n = fit_bme_ec_eab_normalized_count(r, c);
      if (in_table) ecs_used_in_eab[r][c - columns] = n;
      const int gv = fit_bme_gv_lab_output_count(r, c), gh = fit_bme_gh_lab_output_count(r, c);
      const int ext = fit_ddf.ram_hdr.eab_pia_lines, inputs = fit_bme_lab_inputs(r, c);
      fit_rpt("%c%-2d     ", 'A' + r - 1, c);
      fit_rpt("%2d/%-2d(%3d%%)  ", n, width, fit_percent(n, width));
      fit_rpt("%2d/%-2d(%3d%%)  ", gv, width, fit_percent(gv, width));
      fit_rpt("%2d/%-2d(%3d%%)    ", gh, width, fit_percent(gh, width));
      fit_rpt("%d/%-d    ", fit_bme_clk_eab_count(r, c), static_cast<int>(fit_ddf.ram_hdr.eab_clocks));
      fit_rpt("%d/%-d      ", fit_bme_control_eab_count(r, c), static_cast<int>(fit_ddf.ram_hdr.eab_clears));
      fit_rpt("%2d/%-2d(%3d%%)   ", inputs, ext, fit_percent(inputs, ext));
      fit_rpt("\n");
    }
  fit_rpt("\n\n");
}

// ---- Resource tables ------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kInputs = RDFPIN | RDFINP;
// As a selection this means either kind of cell, not one with both bits; listed treats it
// specially for that reason.
constexpr std::uint32_t kBuried = RDFMC | RDFURAM;

bool pin_selection(std::uint32_t s) { return (s & RDFPIN) != 0; }
bool output_selection(std::uint32_t s) { return (s & RDFOUT) != 0; }

// Decides whether a cell belongs in the table for sel. The usual rule is an exact match of the
// kind bits, and the later tests add cells that such a match misses, so one cell can appear in
// more than one table.
bool listed(const fit_cell* c, std::uint32_t sel) {
  const std::uint32_t m = c->rdfbits & (RDFPIN | RDFOUT | RDFINP | RDFMC | RDFURAM);
  const bool input_with_dual = (c->rdfbits & RDFINP) && c->dual != nullptr;
  // Output pins are listed among the outputs whether they are their own
  // macrocell (as synthesis leaves the outputs of product-term parts) or a
  // pin of a cell that drives it (look-up-table parts).
  const bool output_pin = (sel & (RDFPIN | RDFOUT)) == (RDFPIN | RDFOUT) && !(sel & RDFINP) &&
                          (m == (RDFPIN | RDFOUT) || m == (RDFPIN | RDFOUT | RDFMC));
  const bool match = m == sel || output_pin || (sel == kBuried && (m == RDFMC || m == RDFURAM));
  // An input with a dual, a reserved pin and a slate-family peripheral register are held back here
  // even when their bits match.
  if (match && !input_with_dual && !reserved(c) && !(periph_reg(c) && slate_family())) return true;
  // A bidirectional pin is listed among the inputs as well as the outputs.
  if ((sel & RDFINP) && !input_with_dual && fit_rpt_has_bidir_port(c)) return true;
  // A peripheral register without a pin of its own counts as buried logic.
  if ((sel & RDFMC) && !(sel & RDFOUT) && periph_reg(c) && !(c->rdfbits & RDFPIN)) return true;
  // Brings the slate-family peripheral registers, excluded above, into the inputs table.
  return sel == kInputs && periph_reg(c) && slate_family();
}

// Prints the titles for the columns that table_line will write. Its choices rest on the same
// has_expanders, row_col and weave tests, so a new or wider column has to be changed in both
// places.
void table_header(std::uint32_t sel) {
  const bool ioc = sel == kBuried && fit_mask_any(0x5400000);
  const char* kind = ioc ? " IOC" : " Pin";
  // This layout has the extra "n/a" title, matching the third number printed by expander_columns
  // under the same condition.
  if (has_expanders() && (availability_count() > 0 || fit_mask_any(0x4000))) {
    if (row_col()) {
      fit_rpt("                                               Shareable\n");
      fit_rpt("                                               Expanders     Fan-In    Fan-Out\n");
      fit_rpt(ioc ? " IOC     LC   Row  Col  Primitive    Code   Total Shared n/a INP  FBK  OUT  FBK Name\n"
                  : " Pin     LC   Row  Col  Primitive    Code   Total Shared n/a INP  FBK  OUT  FBK  Name\n");
    } else {
      fit_rpt("                                         Shareable\n");
      fit_rpt("                                         Expanders     Fan-In    Fan-Out\n");
      fit_rpt(" Pin     LC  LAB  Primitive    Code   Total Shared n/a INP  FBK  OUT  FBK  Name\n");
    }
  } else if (has_expanders()) {
    fit_rpt("                                         Shareable\n");
    fit_rpt("                                         Expanders    Fan-In    Fan-Out\n");
    fit_rpt("%s     LC  LAB  Primitive    Code   Total Shared  INP  FBK  OUT  FBK  Name\n", kind);
  } else if (row_col()) {
    if (output_selection(sel))
      fit_rpt(weave() ? "       Fed By Fed By                                Fan-In    Fan-Out\n"
                      : "       Fed By                                Fan-In    Fan-Out\n");
    else
      fit_rpt(weave() ? "                                                    Fan-In    Fan-Out\n"
                      : "                                             Fan-In    Fan-Out\n");
    if (weave())
      fit_rpt("%s     LC     EC   Row  Col  Primitive    Code     INP  FBK  OUT  FBK  Name\n", kind);
    else
      fit_rpt("%s     LC   Row  Col  Primitive    Code   INP  FBK  OUT  FBK  Name\n", kind);
  } else {
    fit_rpt("                                       Fan-In    Fan-Out\n");
    fit_rpt("%s     LC  LAB  Primitive    Code   INP  FBK  OUT  FBK  Name\n", kind);
  }
}

std::string pin_column(const fit_cell* c, int advance_info) {
  const ddf_vp& p = vp_of(c->pin);
  const bool pin_cell = (c->rdfbits & RDFPIN) != 0;
  char t[32];
  if (!(p.mask & 0x1)) return pin_cell ? "?? " : "- ";
  if (advance_info) return "- ";
  // Parentheses mean that the cell is not a pin itself but sits at the position of this one.
  std::snprintf(t, sizeof t, pin_cell ? "%s " : "(%s)", p.pin_name);
  return t;
}

// Serves both the LC and the EC column: type_bit says whether the position has such a cell,
// cell_bit whether this cell is of that kind. A number in parentheses belongs to the position, not
// to the cell's own kind.
std::string cell_number_column(const fit_cell* c, std::uint32_t type_bit, std::uint32_t cell_bit) {
  const ddf_vp& p = vp_of(c->pin);
  const bool own = (c->rdfbits & cell_bit) != 0;
  if (!(p.mask & type_bit)) return own ? "??" : "-";
  // Row and column parts number the cells from 0 in the record, so 1 is added; the others store
  // the printed number.
  const int number = row_col() ? p.cell_index + 1 : p.mc;
  char t[32];
  std::snprintf(t, sizeof t, own ? "%d" : "(%d)", number);
  return t;
}

// Inside this function 0 means unknown and prints "?", and -1 means that the position has no row
// or column and prints a dash.
std::string row_col_column(const fit_cell* c) {
  int row = 0, col = 0;
  bool negative_position = false;
  if ((c->rdfbits & RDFPIN) || periph_reg(c)) {
    if (c->pin > 0) {
      const ddf_vp& p = vp_of(c->pin);
      // Pin records count from 0 with -1 for none, so -1 must be kept apart before adding 1;
      // otherwise it would become 0, unknown. Row 2 and column 11 print as "C    12". Positions
      // from bme are used without the shift.
      row = p.row == -1 ? -1 : p.row + 1;
      col = p.col == -1 ? -1 : p.col + 1;
      negative_position = weave() && p.section < 0;
    }
  } else if (c->bme != nullptr) {
    row = c->bme->row;
    col = c->bme->col;
  }
  char t[32];
  // The buffer is copied into s before the column is formatted into it again.
  std::string s = row == 0 ? "?    " : row == -1 ? "-    " : (std::snprintf(t, sizeof t, "%c    ", 'A' + row - 1), t);
  if (col == 0)
    s += "? ";
  else if (col == -1 || negative_position)
    s += "--";
  else
    s += (std::snprintf(t, sizeof t, "%02d", col), t);
  return s;
}

std::string lab_column(const fit_cell* c) {
  const int lab = lab_number_of(c);
  const bool own = (c->rdfbits & RDFMC) != 0;
  char t[32];
  // LAB 1 is not among the lettered blocks and shows a dash, while 0 is a cell without a LAB.
  if (lab == 1) return "- ";
  if (lab == 0) return "??";
  // Above 24 LABs the printed name is a number, lab - 1, instead of a letter: LAB 5 is 4 in one
  // form and D in the other.
  if (H().LABNum > 24)
    std::snprintf(t, sizeof t, own ? "%3d" : "(%3d)", lab - 1);
  else
    std::snprintf(t, sizeof t, own ? "%c" : "(%c)", 'A' + lab - 2);
  return t;
}

// Every code has a fixed position and leaves a blank when absent, so the string is 8 characters
// long, or 10 on weave parts. Keep that length constant, or the columns after it shift.
std::string code_column(const fit_cell* c, std::uint32_t sel) {
  const db_rdf* r = rdf_of(c);
  std::string s;
  bool plus = (c->rdfbits & RDFSYN) != 0;
  // For an output, a register on the input side of the pin does not count. For an input, the
  // register has to be a peripheral one on that side or belong to the slate family.
  if (output_selection(sel)) plus = plus && !periph_inp(c);
  else if (sel == kInputs) plus = plus && periph_reg(c) && (periph_inp(c) || slate_family());
  s += plus ? '+' : ' ';
  s += ((c->rdfbits & RDFAUTO) || ((c->rdfbits & RDFINP) && r->auto_pin_name[0] != '\0')) ? 's' : ' ';
  s += (fit_mask_any(0x8000) && c->is_global && lab_number_of(c) != 1) ? 'g' : ' ';
  const bool turbo = turbo_count() > 0 && (r->mode_bits & DB_RDF_TURBO_BIT) && sel != kInputs &&
                     !(fit_mask_any(0x1000000) && output_selection(sel));
  s += turbo ? 't' : ' ';
  s += ((r->mode_bits & DB_RDF_SLOW_SLEW) && fit_mask_any(0x47400000) && sel != kInputs) ? '/' : ' ';
  s += (r->rdf_bits & RDFWLINV) ? '!' : ' ';
  s += (r->mode_bits & DB_RDF_ROUTING_CELL) ? 'r' : ' ';
  s += (fit_mask_any(0x5000000) && (sel & RDFMC) && c->packed_dual != nullptr) ? 'p' : ' ';
  if (weave()) {
    const bool pins = pin_selection(sel);
    const fit_bme_cell* b = c->bme;
    // The mark comes from the cell that supplies the enable, not from the listed cell, and each
    // link on the way may be null.
    s += pins && b != nullptr && b->ce_src != nullptr && b->ce_src->bme != nullptr && b->ce_src->bme->single_pin_ce ? '@' : ' ';
    s += pins && b != nullptr && b->oe_src != nullptr && b->oe_src->bme != nullptr && b->oe_src->bme->single_pin_oe ? '&' : ' ';
  }
  return s;
}

void fan_columns(const fit_cell* c) {
  int inp = 0, fbk = 0, out = 0, ofbk = 0;
  // Sources that are input pins count as INP and all others as FBK; destinations are split below
  // by whether they are outputs.
  for (fit_cell** i = c->ilist; i != nullptr && *i != nullptr; ++i) ((*i)->rdfbits & RDFINP) ? ++inp : ++fbk;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) ((*o)->rdfbits & RDFOUT) ? ++out : ++ofbk;
  // An input with an empty destination list falls back on the counts stored in the cell.
  if ((c->rdfbits & RDFINP) && out == 0 && ofbk == 0) {
    out = c->input_fanouts;
    ofbk = c->other_fanouts;
  }
  fit_rpt("%4d %4d ", inp, fbk);
  fit_rpt("%4d %4d ", out, ofbk);
}

void expander_columns(const fit_cell* c) {
  if (!has_expanders()) return;
  const bool lab1 = lab_number_of(c) == 1;
  // A cell in LAB 1 shows no expanders of its own. Shared ones are printed separately and also
  // included in the total.
  const int own = lab1 ? 0 : c->exp_count, shared = c->shared_exp_count;
  char t[64];
  if (availability_count() > 0 || fit_mask_any(0x4000)) {
    std::snprintf(t, sizeof t, "%4d    %3d %3d", own + shared, shared, 0);
    fit_rpt(" %11s ", t);
  } else {
    std::snprintf(t, sizeof t, "%4d    %3d ", own + shared, shared);
    fit_rpt(" %7s ", t);
  }
}

void name_column(const fit_cell* c) {
  // A cell without a name is identified by its register id from the database.
  if (c->name == nullptr || c->name[0] == '\0') {
    char reg[FIT_NAME_SIZE];
    fit_rpt(" %s\n", fit_sprint_reg_id_of_rdf(reg, c->rdf_id));
    return;
  }
  // top_name returns its static buffer, which is printed at once, before anything can overwrite
  // it.
  fit_rpt(" %s", top_name(c));
  if (const char* source = fit_source_reg_name_if_diff(c->rdf_id); source != nullptr)
    fit_rpt(" (%s)\n", source);
  else
    fit_rpt("\n");
}

// Writes one row from left to right in the order of the titles; the minimum widths keep short
// entries aligned under table_header.
void table_line(const fit_cell* c, std::uint32_t sel, int advance_info) {
  fit_rpt("%5s", pin_column(c, advance_info).c_str());
  fit_rpt("%6s", cell_number_column(c, 0x10, RDFMC).c_str());
  if (weave()) fit_rpt("%6s", cell_number_column(c, 0x8000, RDFURAM).c_str());
  if (row_col())
    fit_rpt("    %s", row_col_column(c).c_str());
  else
    fit_rpt("%5s", lab_column(c).c_str());
  fit_wrt_rsrc_primitive(sel, c);
  fit_rpt("  %s", code_column(c, sel).c_str());
  expander_columns(c);
  fan_columns(c);
  name_column(c);
}

// The conditional lines use the same device masks as code_column, so a code that this part cannot
// show is not explained.
void code_legend(std::uint32_t sel) {
  fit_rpt("\n\n");
  fit_rpt("Code:\n\n");
  if (fit_mask_any(0x8000)) fit_rpt("g = Global logic cell\n");
  fit_rpt("s = Synthesized pin or logic cell\n");
  if (turbo_count() > 0) fit_rpt("t = Turbo logic cell\n");
  fit_rpt("+ = Synchronous flipflop\n");
  if (fit_mask_any(0x47400000)) fit_rpt("/ = Slow slew-rate output\n");
  fit_rpt("! = NOT gate push-back\n");
  fit_rpt("r = Fitter-inserted logic cell\n");
  if (fit_mask_any(0x5000000) && (sel & RDFMC)) fit_rpt("p = Packed register\n");
  if (weave() && pin_selection(sel)) {
    fit_rpt("@ = Uses single-pin Clock Enable\n");
    fit_rpt("& = Uses single-pin Output Enable\n");
  }
}

}  // namespace

void Fit_Wrt_Rsrc(std::uint32_t sel, int advance_info) {
  int count = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    if (!listed(*p, sel)) continue;
    // The header waits for the first listed cell, so an empty table prints no titles, just the
    // legend and "None.".
    if (count++ == 0) table_header(sel);
    table_line(*p, sel, advance_info);
    mdp_AdvanceClock();
  }
  code_legend(sel);
  if (count == 0) fit_rpt("            None.\n\n");
}

void fit_wrt_rsrc_primitive(std::uint32_t sel, const fit_cell* c) {
  const db_rdf* r = rdf_of(c);
  // Reads the database record behind the cell, since tri-state and open-drain outputs are
  // properties of that record.
  const bool tri = fit_use_tri_state_pin(c->rdf_id), open_drain = (r->more_bits & DB_RDF_OPEN_DRAIN) != 0;
  // Checks the type number against the table before using it; an unknown type or one without a
  // name prints as blanks.
  auto type_name = [](std::int32_t type) -> std::string {
    return type > 0 && type < DB_NUMBER_OF_TYPES && db_record_info_array[type].name != nullptr ? db_record_info_array[type].name : "";
  };
  std::string text;
  if (output_selection(sel)) {
    const bool registered = periph_reg(c) || (c->rdfbits & (RDFSYN | RDFASY));
    // A register on the output side adds "/FF" to the driver type, or stands alone as "FF" for a
    // plain output. One on the input side is not shown here, as the inputs table reports it.
    if (registered && !periph_inp(c))
      text = tri ? type_name(DBRT_TRI) + "/FF" : open_drain ? type_name(DBRT_OPNDRN) + "/FF" : "FF";
    else
      text = tri ? type_name(DBRT_TRI) : open_drain ? type_name(DBRT_OPNDRN) : type_name(DBRT_OUTPUT);
  } else if (sel == kInputs) {
    // In the inputs table a register takes precedence, then a tri-state driver, which makes the
    // pin bidirectional.
    text = (periph_reg(c) && (periph_inp(c) || slate_family())) ? "FF" : tri ? type_name(DBRT_BIDIR) : type_name(DBRT_INPUT);
  } else {
    const bool toggle_capable = (fit_sec_sig(1, 5) & 0x18) != 0, has_ce = (fit_sec_sig(5, 4) & 1) != 0;
    // The order matters: a toggle flipflop is also stored as DBRT_DFFE, so it must be recognized
    // before the plain case. Where the part has no clock enable, the names lose their final E.
    if (c->resource == DBRT_DFFE && (c->rdfbits & RDFTFF) && toggle_capable)
      text = type_name(has_ce ? DBRT_TFFE : DBRT_TFF);
    else if (c->resource == DBRT_DFFE && !has_ce)
      text = type_name(DBRT_DFF);
    else if ((c->rdfbits & RDFINP) && r->auto_pin_name[0] != '\0')
      text = type_name(DBRT_INPUT);
    else if ((r->mode_bits & DB_RDF_IS_EMPTY) && r->borrower != 0)
      text = "PEXP";
    else if (c->resource == DBRT_MCELL)
      text = type_name(DBRT_LCELL);
    else if (c->rdfbits & RDFURAM)
      text = "   MEM_SGMT";
    else
      text = type_name(c->resource);
  }
  // The text is right-aligned in 11 characters, and the memory name above carries three leading
  // blanks to fill that width exactly.
  fit_rpt("%11s", text.c_str());
}
