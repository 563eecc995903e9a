// Prechecks and the placement check of the row/column engine: from counts
// alone, whether the peripheral control signals fit the device's peripheral
// lines, the distinct secondary signals fit all LABs together, chained pin
// assignments follow the device's chains, the RAM fits the embedded array
// blocks, and every chain fits; then every LAB's legality and every row's
// demand for row lines for the cells placed so far.  Every violation is
// reported, with the cells concerned located first.

#include <algorithm>
#include <cmath>

#include "database/db.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_report.h"
#include "genlib/ge_devname.h"

namespace {

// Just the threshold for a debug line: the RAM groups live in vectors, so a design with more
// groups is still counted in full.
constexpr int kRamGroups = 100;

// Stops at the null that ends the list; a list that was never built counts as empty.
template <class F>
void each_cell(F&& f) {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) f(*p);
}

// Locates the source cells of the given periphery signals.
void locate_sources(int kind, bool (*which)(const fit_cell*)) {
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  for (int i = 0; i < p.count[kind]; ++i)
    if (p.source[kind][i] != nullptr && (which == nullptr || which(p.source[kind][i]))) fit_bme_locate(p.source[kind][i]);
}

// Unlike the locating helper, this one calls the predicate without testing it, so a null predicate
// is not allowed here. It sees signals in the table and not the overflow.
int count_sources(int kind, bool (*which)(const fit_cell*)) {
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  int n = 0;
  for (int i = 0; i < p.count[kind]; ++i) n += p.source[kind][i] != nullptr && which(p.source[kind][i]);
  return n;
}

// The signals of a kind: those in the table and those beyond it.
int signals(int kind) { return fit_bme_chip.periphery->count[kind] + fit_bme_chip.periphery->overflow[kind]; }

// Gives back the caller's failure code, so reporting and setting the result stay one step. The
// result is never reset to 1 afterwards, which lets the later checks go on reporting.
int periph_fail(int kind, bool (*which)(const fit_cell*), int count, int limit, const char* word) {
  locate_sources(kind, which);
  fit_msg(FIT_E_PERIPH_SIGNALS, count, limit, word);
  return 5;
}


}  // namespace

// The depth is two to the power of the slice's address width, so width 8 gives 256 words. A cell
// without a RAM record, without a valid slice, or with a width outside 0 to 30 gives -1, which
// callers must test before doing arithmetic with it.
int fit_bme_ram_words(const fit_cell* c) {
  const db_rdf_ram* r = fit_bme_ram_record(c);
  if (r == nullptr || r->ram_slice_id == 0 || !fit_is_record(r->ram_slice_id, DBRT_RAM_SLICE)) return -1;
  const int a = db_rec<db_ram_slice>(r->ram_slice_id)->address_width;
  return a >= 0 && a < 31 ? 1 << a : -1;
}

// Two cells match when their RAM bits, the two flag bits and the trivial sources of their inputs
// agree slot by slot; the same signals in other slots do not match. A cell without a RAM record is
// reported as an internal error and matches nothing.
int fit_bme_use_same_ram_inputs(const fit_cell* a, const fit_cell* b) {
  const db_rdf_ram* ra = fit_bme_ram_record(a);
  const db_rdf_ram* rb = fit_bme_ram_record(b);
  for (const fit_cell* c : {a, b})
    if (fit_bme_ram_record(c) == nullptr) fit_internal(FIT_I_CELL_TEXT, "Bad RAM cell:", c->name);
  if (ra == nullptr || rb == nullptr || ra->ram_bits != rb->ram_bits) return 0;
  if (((a->rdfbits ^ b->rdfbits) & (RDFSYN | RDFGLOE_CELL)) != 0) return 0;
  for (int slot = 0; slot < 17; ++slot) {
    if (slot == 4) continue;  // the byte enable is no input of the block
    if (Fit_Trivial_Source(ra->source_eqs[slot]) != Fit_Trivial_Source(rb->source_eqs[slot])) return 0;
  }
  return 1;
}

// Each kind of signal first fills its own lines, and its excess moves onto lines shared by two
// kinds, at the expense of the other kind. Clocks are settled first, then clears, then clock
// enables, and output enables get what is left. The order matters because each step reads budgets
// the earlier ones have lowered. A failure gives 5 but does not stop the later checks.
int fit_bme_precheck_periphery() {
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  const ddf_aux_hdr& a = fit_ddf.aux_hdr;
  int result = 1;
  const int pins = fit_ddf.hdr.IONum + fit_ddf.hdr.TotalDINum;
  if (p.member_count > pins) {
    for (int i = 0; i < p.member_count; ++i) fit_bme_locate(p.members.cells[static_cast<std::size_t>(i)]);
    fit_msg(FIT_E_ALL_PINS, p.member_count, pins);
    result = 5;
  }
  const int O = signals(FIT_BME_PERIPH_OE), K = signals(FIT_BME_PERIPH_CLK), C = signals(FIT_BME_PERIPH_CLR),
            E = signals(FIT_BME_PERIPH_CE);
  // These budgets are upper bounds: a line shared by two kinds is counted in both, and is taken
  // from one once the other needs it. Clock enables have no lines of their own, so their budget is
  // made of shared lines alone.
  int OE = a.periph_oe + a.periph_oe_clk + a.periph_oe_clr + a.periph_oe_ce;
  const int CLK = a.periph_clk + a.periph_oe_clk + a.periph_clk_ce;
  int CLR = a.periph_clr + a.periph_oe_clr + a.periph_clr_ce;
  int CE = a.periph_clr_ce + a.periph_oe_ce + a.periph_clk_ce;
  int clk_ce_left = a.periph_clk_ce;
  if (K > a.periph_clk) {
    if (K > CLK) {
      result = periph_fail(FIT_BME_PERIPH_CLK, nullptr, K, CLK, "Clock");
    } else {
      // Excess clocks take the lines shared with output enables first, then those shared with
      // clock enables. With 2 clock lines, 1 shared with output enables, 1 shared with clock
      // enables and 4 clocks, x is 2 and t is 1, so OE and CE each lose one line.
      const int x = K - a.periph_clk, t = std::min<int>(a.periph_oe_clk, x);
      OE -= t;
      CE -= x - t;
      clk_ce_left -= x - t;
    }
  }
  auto dedicated = [](const fit_cell* s) { return (s->rdfbits & RDFCLK) != 0; };
  auto array = [](const fit_cell* s) { return (s->rdfbits & RDFCLK) == 0; };
  if (const int n = count_sources(FIT_BME_PERIPH_CLK, dedicated); n > a.periph_global_clk)
    result = periph_fail(FIT_BME_PERIPH_CLK, dedicated, n, a.periph_global_clk, "global Clock");
  if (const int n = count_sources(FIT_BME_PERIPH_CLK, array); n > a.periph_array_clk)
    result = periph_fail(FIT_BME_PERIPH_CLK, array, n, a.periph_array_clk, "array Clock");
  // On parts other than Basalt both counts stay zero and drop out of the sums below. On Basalt a
  // global output enable is charged to the lines shared by output enables and clears, a global
  // clear to those shared by clears and clock enables.
  int g_oe = 0, g_clr = 0;
  if (fit_is_basalt()) {
    auto goe = [](const fit_cell* s) { return (s->rdfbits & RDFGLOE_SOURCE) != 0; };
    g_oe = count_sources(FIT_BME_PERIPH_OE, goe);
    g_clr = count_sources(FIT_BME_PERIPH_CLR, [](const fit_cell* s) { return (s->rdfbits & RDFGLCLR_SOURCE) != 0; });
    if (g_oe > 0) CLR -= g_oe;
    if (g_oe > 1) result = periph_fail(FIT_BME_PERIPH_OE, goe, g_oe, 1, "global Output Enable");
  }
  int xc = 0;
  if (C > a.periph_clr) {
    if (C > CLR) {
      result = periph_fail(FIT_BME_PERIPH_CLR, nullptr, C, CLR, "Clear");
    } else {
      // xc is the number of clears that need a shared line. Those that the lines shared with
      // output enables cannot hold come out of the clock enable budget: with 2 clear lines, 1
      // shared with output enables, 4 clears and no global signals, xc is 2 and CE loses 1.
      xc = C - a.periph_clr - g_clr;
      CE -= std::max(xc - (a.periph_oe_clr - g_oe), 0);
      CE = std::max(CE - g_clr, 0);
    }
  }
  if (E > CE) {
    result = periph_fail(FIT_BME_PERIPH_CE, nullptr, E, CE, "Clock Enable");
  } else {
    // s is the stock of lines shared by clears and clock enables; n is the number of enables left
    // after the clock-shared lines, and is negative when those lines more than suffice. What does
    // not fit on the lines shared with output enables must come out of s, and a negative s means
    // the clears and enables together do not fit.
    int s = a.periph_clr_ce - g_clr, n = E - clk_ce_left;
    bool failed = false;
    if (n > a.periph_oe_ce) {
      s -= n - a.periph_oe_ce;
      n = a.periph_oe_ce;
      if (s < 0) failed = true, result = periph_fail(FIT_BME_PERIPH_CE, nullptr, E, CE, "Clock Enable");
    }
    if (!failed && xc > a.periph_oe_clr - g_oe) {
      s -= xc - (a.periph_oe_clr - g_oe);
      xc = a.periph_oe_clr - g_oe;
      if (s < 0) failed = true, result = periph_fail(FIT_BME_PERIPH_CE, nullptr, E, CE, "Clock Enable");
    }
    if (!failed) {
      // Whatever is left of s now relieves the lines shared with output enables, enables first and
      // clears second, so that output enables keep as many as possible. With n 2, s 1 and xc 0,
      // one enable moves over and OE loses one line instead of two.
      const int t = std::max(std::min(n, s), 0);
      n -= t;
      s -= t;
      xc -= std::max(std::min(xc, s), 0);
      if (n > a.periph_oe_ce || xc > a.periph_oe_clr - g_oe) fit_internal(FIT_I_UNEXPECTED, "fitbmeck", __LINE__);
      OE -= std::max(n, 0) + std::max(xc, 0);
    }
  }
  // Comes last because OE is final only now. After a clock enable failure the enables and clears
  // have not been deducted, so output enables are then measured against the larger budget.
  if (O > OE) result = periph_fail(FIT_BME_PERIPH_OE, nullptr, O, OE, "Output Enable");
  return result;
}

// Compares chip-wide totals with the capacity of all LABs together, so passing does not prove that
// a legal distribution exists. With 24 LABs, 48 clock enables pass and 49 fail.
int fit_bme_precheck_lab_secondary() {
  const int labs = fit_bme_rows() * fit_bme_columns();
  struct Check {
    int count, limit;
    const char* word;
  };
  // Clears and loads share a LAB's clear lines (a load takes the last).
  const Check checks[] = {{fit_bme_clock_index - 1, labs * fit_bme_lab_clocks(), "Clock"},
                          {fit_bme_clr_aload_chip_count(), labs * (fit_bme_lab_clears() + fit_bme_lab_aloads()),
                           "Clear and load"},
                          {fit_bme_aload_index - 1, labs * fit_bme_lab_aloads(), "Preset"},
                          {fit_bme_ce_index - 1, labs * 2, "Clock Enable"}};
  int result = 1;
  for (const Check& k : checks) {
    if (k.count <= k.limit) continue;
    each_cell([](const fit_cell* c) {
      if (!(c->rdfbits & 0x80000000u)) fit_bme_locate(c);
    });
    fit_msg(FIT_E_LAB_SIGNALS, k.count, k.limit, k.word);
    result = 6;
  }
  return result;
}

// A pair is tested when both the cell and its borrower have a pin assignment; with one of them
// free there is nothing to contradict.
int fit_bme_precheck_pin_assign() {
  int result = 1;
  each_cell([&](const fit_cell* c) {
    const fit_cell* b = c->borrower;
    if (c->userpin <= 0 || b == nullptr || b->userpin <= 0) return;
    if (b->userpin == fit_vp(c->userpin).borrower_vpin) return;
    fit_bme_locate(c);
    fit_bme_locate(b);
    if (c->cell_flags & FIT_CELL_CASCADE) fit_msg(FIT_E_CASCADE_PINS, c->name, b->name);
    else if (c->cell_flags & (FIT_CELL_CARRY | FIT_CELL_SUM)) fit_msg(FIT_E_CARRY_PINS, c->name, b->name);
    result = 6;
  });
  // Both sweeps run whatever was found before, so their findings are reported in the same pass.
  if (fit_lcell_mark_multi_row_cells(1) != 0) result = 6;
  if (fit_lcell_bad_legal_mcells(1) != 0) result = 6;
  return result;
}

// Estimates the blocks from below: cells with the same inputs may share a block, cells of
// different groups may not. Returns 1 or 0, which the caller turns into its own codes.
int fit_bme_precheck_ram_lab_used() {
  const ddf_ram_hdr& r = fit_ddf.ram_hdr;
  if (r.max_width < 1) {
    fit_internal(FIT_I_ASSERT, "ddf.ram_hdr.max_width > 0", __LINE__, "fitbmeck");
    return 0;
  }
  // The depth of a block at its widest setting, and so the least a cell can be charged. With 2048
  // bits and width 8 this is 256 words: a cell of 128 words costs 256, one of 1024 costs 1024.
  const int min_ram_size = r.max_bits / r.max_width;
  std::vector<const fit_cell*> first;
  std::vector<std::int64_t> bits;
  each_cell([&](const fit_cell* c) {
    if (c->ram_rdf == 0) return;
    // Each cell is compared with the first member of each group, which stands for the whole group.
    std::size_t g = 0;
    while (g < first.size() && !fit_bme_use_same_ram_inputs(first[g], c)) ++g;
    if (g == first.size()) {
      first.push_back(c);
      bits.push_back(0);
    }
    const int words = fit_bme_ram_words(c);
    // A cell of unknown depth is reported and adds nothing to the demand, though it may already
    // have opened a group.
    if (words < 0) {
      fit_internal(FIT_I_ASSERT_CELL, "ram_slice != DB_NO_ID", __LINE__, "fitbmeck", c->name);
      return;
    }
    bits[g] += std::max(min_ram_size, words);
  });
  if (first.size() > kRamGroups) fit_vdebug("%d RAM input groups", static_cast<int>(first.size()));
  std::int64_t needed = 0;
  // Rounded up for each group, since a partly filled block cannot be lent to another group. With
  // 2048-bit blocks, three cells of 1024 words make 3072 bits and need 2 blocks.
  for (std::int64_t b : bits) needed += r.max_bits > 0 ? (b + r.max_bits - 1) / r.max_bits : 0;
  const int blocks = r.ram_rows * r.ram_columns;
  if (needed <= blocks) return 1;
  each_cell([](const fit_cell* c) {
    if (c->ram_rdf != 0) fit_bme_locate(c);
  });
  fit_msg(FIT_E_RAM_BLOCKS, static_cast<int>(needed), blocks);
  return 0;
}

int fit_bme_precheck_ram_pin_assign() {
  const ddf_ram_hdr& r = fit_ddf.ram_hdr;
  const int min_ram_size = r.max_width > 0 ? r.max_bits / r.max_width : 0;
  if (min_ram_size <= 0) {
    fit_internal(FIT_I_ASSERT, "min_ram_size > 0", __LINE__, "fitbmeck");
    return 0;
  }
  bool ok = true;
  // The RAM cells of a row are kept in the record one column past the last LAB column.
  const int ram_col = fit_bme_columns() + 1;
  if (fit_bme_ram_columns() < 1) return 1;
  for (int row = 1; row <= fit_bme_rows(); ++row) {
    fit_cell* const* cells = fit_bme_col_rec(row, ram_col)->members.data();
    for (int k = 0; cells[k] != nullptr; ++k) {
      const fit_cell* c = cells[k];
      const int p = c->userpin;
      if (p <= 0) continue;
      const int words = fit_bme_ram_words(c);
      if (words < 0) {
        fit_internal(FIT_I_ASSERT_CELL, "ram_cell->ram_rdf != DB_NO_ID", __LINE__, "fitbmeck", c->name);
        continue;
      }
      // The deeper the memory, the fewer cells of the block are usable. With 2048 bits, 1024 words
      // leave a width of 2, so cell indexes 0 and 1 are accepted and 2 is refused.
      const int width = r.max_bits / std::max(min_ram_size, words);
      if (fit_vp(p).cell_index >= width) {
        fit_bme_locate(c);
        fit_msg(FIT_E_ECELL_CAPABILITY, c->name, fit_ec_name(p));
        ok = false;
      }
      // Looking only at later members reports each clashing pair once; three cells on one position
      // give three messages.
      for (int j = k + 1; cells[j] != nullptr; ++j)
        if (cells[j]->userpin == p) {
          fit_bme_locate(c);
          fit_bme_locate(cells[j]);
          fit_msg(FIT_E_RAM_SAME_POSITION, c->name, cells[j]->name, fit_ec_name(p));
          ok = false;
        }
    }
  }
  return ok ? 1 : 0;
}

int fit_bme_precheck_ram() {
  if (!fit_is_weave()) return 1;
  // Both checks run before their results are combined, so a shortage of blocks does not hide bad
  // assignments.
  const int a = fit_bme_precheck_ram_lab_used();
  const int b = fit_bme_precheck_ram_pin_assign();
  return a && b ? 1 : 6;
}

// A chain stays within one section of a row, and on Weave half of the section's LABs count. With
// 24 columns, one section and 8 macrocells per LAB, Weave gives 12 LABs and 96 cells. The
// divisions round down, and a section count of zero is taken as one.
int fit_bme_longest_chain() {
  const int per = fit_bme_columns() / std::max(fit_bme_chip.max_section, 1) / (fit_is_weave() ? 2 : 1);
  return per * fit_bme_max_mc();
}

int fit_bme_precheck_chain() {
  int result = 1;
  const int longest = fit_bme_longest_chain();
  each_cell([&](fit_cell* h) {
    // Work starts at chain heads, cells with a borrower but no lender, so each chain is measured
    // once.
    if (h->borrower == nullptr || h->lender != nullptr) return;
    const bool carry = (h->cell_flags & (FIT_CELL_SUM | FIT_CELL_CARRY)) != 0, cascade = (h->cell_flags & FIT_CELL_CASCADE) != 0;
    if (!carry && !cascade) return;
    const char* kind = carry ? "carry" : "cascade";
    // A carry chain may begin with an empty cell; its carry partner is then the one located and
    // named in the messages.
    const fit_cell* named = carry && fit_is_empty(h) && h->carry_partner != nullptr ? h->carry_partner : h;
    const int length = fit_bme_chain_count_length(h);
    if (length > longest) {
      fit_bme_locate(named);
      const std::string name = fit_design_name(named).empty() ? named->name : fit_design_name(named);
      fit_msg(FIT_E_CHAIN_TOO_LONG, kind, name.c_str(), length, longest);
      result = 6;
    }
    // The LAB count below needs a length of at least 2, so shorter chains leave here.
    if (length < 2) {
      fit_internal(FIT_I_ASSERT, "chain_length >= 2", __LINE__, "fitbmeck");
      return;
    }
    // The most LABs the chain can touch, reached when it starts on the last macrocell of a LAB.
    // With 8 macrocells per LAB, 9 cells touch at most 2 LABs and 10 touch 3 (1 + 8 + 1). Taking
    // the most keeps the signal limits below from refusing a chain that could still fit.
    const int n = (length - 2) / fit_bme_max_mc() + 2;
    struct Check {
      int count_kind, limit;
      const char* word;
    };
    for (const Check& k : {Check{2, n * fit_bme_lab_clocks(), "clock"}, Check{3, n * (fit_bme_lab_clears() + fit_bme_lab_aloads()), "clear"},
                           Check{4, n * fit_bme_lab_aloads(), "preset/aload"}}) {
      const int count = fit_bme_chain_count_2nd_signal(h, k.count_kind);
      if (count <= k.limit) continue;
      const std::string name = fit_design_name(named).empty() ? named->name : fit_design_name(named);
      fit_msg(FIT_E_CHAIN_SIGNALS, kind, name.c_str(), length, count, k.word, k.limit);
      result = 6;
    }
  });
  return result;
}

// Parts whose pins have I/O cell registers pass at once; on other parts each cell flagged for such
// a register is an error of its own.
int fit_bme_precheck_io_cell_registers() {
  if (ge_pins_have_io_cell_registers(&fit_ddf)) return 1;
  int result = 1;
  each_cell([&](const fit_cell* c) {
    if (!(c->rdfbits & FIT_RDF_IOREG)) return;
    // Named after its register: on Basalt the register shares its pin's cell.
    char name[FIT_NAME_SIZE] = "";
    // The name stays empty when the cell has no register or the lookup writes nothing; the message
    // then falls back on the cell's shown name.
    if (c->reg_id != 0) db_get_rdf_hpath(name, c->rdf_id, 3);
    fit_locate(c->reg_id);
    fit_msg(FIT_E_NO_IO_CELL_REGISTERS, name[0] != '\0' ? name : fit_shown_name(c).c_str(), fit_part_name);
    result = 6;
  });
  return result;
}

int fit_bme_precheck() {
  const int periphery = fit_bme_precheck_periphery();
  // The array is filled before any result is looked at, so one failing check does not keep the
  // others from reporting. A failure here gives 6 and takes precedence over the 5 of the periphery
  // check.
  const int others[] = {fit_bme_precheck_io_cell_registers(), fit_bme_precheck_lab_secondary(),
                        fit_bme_precheck_pin_assign(), fit_bme_precheck_ram(), fit_bme_precheck_chain()};
  for (int r : others)
    if (r != 1) return 6;
  return periphery != 1 ? 5 : 1;
}

int fit_bme_check() {
  int result = FIT_GOOD;
  for (int row = 1; row <= fit_bme_rows(); ++row)
    for (int col = 1; col <= fit_bme_columns(); ++col) {
      const int mask = fit_bme_check_lab(row, col);
      if (mask == 0) continue;
      for (fit_cell* const* m = fit_bme_col_rec(row, col)->members.data(); *m != nullptr; ++m) fit_bme_locate(*m);
      int start = 0;
      // One mask can hold several violations. Each call writes one text and returns where to
      // resume, with 0 after the last, so the loop body runs at least once for a non-zero mask.
      do {
        char text[600] = "";
        start = fit_bme_lab_error_string(start, text, mask, row, col);
        fit_msg(FIT_E_LAB_CHECK, text);
      } while (start != 0);
      result = FIT_BAD;
    }
  for (int row = 1; row <= fit_bme_rows(); ++row) {
    const int n = fit_bme_gh_row_count(row, 0, 1);
    const char letter[2] = {static_cast<char>('A' + row - 1), '\0'};
    fit_vdebug("Row %c has a gh count of %d", letter[0], n);
    // Too great a demand for row lines is reported here, while the returned result reflects the
    // LAB checks above.
    if (n > fit_bme_row_input_lines()) fit_msg(FIT_E_ROW_LINES, letter);
  }
  return result;
}
