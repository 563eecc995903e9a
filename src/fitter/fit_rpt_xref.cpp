// How the fit uses the chip's interconnect: on product-term parts one LOGIC
// CELL INTERCONNECTIONS page per used LAB (which cells and pins feed which
// logic cells of the LAB, and which other LABs they feed); on row/column
// parts the row and column line use and the logic cells placed per LAB.

#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_report.h"
#include "genlib/app/ge_maf.h"

namespace {

constexpr int kGH = 8, kHHL = 11, kHHR = 12, kGV = 13, kRAMGV = 14;
constexpr int kClockCells = 32;

// Adds 63, so number 2 prints as 'A' and number 3 as 'B'. The loops over printed LABs therefore
// start at 2.
char lab_letter(int n) { return static_cast<char>(n + 63); }
int labs() { return fit_hdr().LABNum; }
bool has_ext() { return fit_rpt_ext_lines() > 0; }
// Gives 0 when the pin number lies outside 1..VPNum or the pin table is absent. Pages start at LAB
// 2, so a 0 matches no page and row_wanted treats such a cell as foreign to the LAB.
int pin_lab(const fit_cell* c) {
  return c->pin > 0 && c->pin <= fit_hdr().VPNum && fit_ddf.vp != nullptr ? fit_ddf.vp[c->pin].lab : 0;
}
bool in_slot_as_mc(const fit_cell* c, int j) { return (c->rdfbits & RDFMC) && c->lab == j; }
// A slot outside 0..labs()+1 counts as no feed, so lab_fanout_count is not indexed beyond that
// range.
int feed(const fit_cell* c, int slot) { return slot >= 0 && slot <= labs() + 1 ? c->lab_fanout_count[slot] : 0; }

// The logic cells placed in slot j, in list order.
std::vector<fit_cell*> lab_cells(int j) {
  std::vector<fit_cell*> cells;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if (in_slot_as_mc(*p, j)) cells.push_back(*p);
  return cells;
}

// The logic cells of the LAB whose page is being written, so that its
// rows need not walk the cell list again; slot 0 outside a page.
struct page_lab {
  int slot = 0;
  std::vector<fit_cell*> cells;
} page;

// Returns a reference either to the page's list or to the caller's vector after filling it, so own
// must outlive the result. Slot 0 is always looked up afresh, because 0 is also the value that
// says no page is open.
const std::vector<fit_cell*>& cells_of_slot(int j, std::vector<fit_cell*>& own) {
  if (page.slot == j && j != 0) return page.cells;
  own = lab_cells(j);
  return own;
}

std::string bars(std::size_t k) {
  std::string s;
  for (std::size_t i = 0; i < k; ++i) s += "| ";
  return s;
}

// Draws one step per cell and then the vertical bars that run down into the column headings.
// Column t belongs to cells[t], and Fit_Wrt_Map_Ln prints its marks in the same order, so both
// must see the same list.
void staircase(const std::vector<fit_cell*>& cells, int m) {
  const int k = static_cast<int>(cells.size());
  fit_space(2 * k + 9);
  fit_rpt("Logic cells placed in LAB '%c'\n", lab_letter(m));
  for (int t = 0; t < k; ++t) {
    mdp_AdvanceClock();
    const fit_cell* c = cells[static_cast<std::size_t>(t)];
    // Bars, plus sign and dashes always add up to 2k characters, which lines up the cell names.
    // With k = 3 the steps are "+-----", "| +---" and "| | +-".
    std::string text = bars(static_cast<std::size_t>(t)) + "+" + std::string(static_cast<std::size_t>(2 * k - 1 - 2 * t), '-');
    text += c->mcell != 0 ? " LC" + std::to_string(c->mcell) + " " : "LC???";
    if (c->name != nullptr) text += top_name(c);
    if (text.size() > 1025) text.resize(1025);
    fit_space(8);
    fit_rpt("%s\n", text.c_str());
  }
  // The null entry stands for the third line, whose text needs the LAB letter and so is formatted
  // separately.
  const char* tails[] = {"\n", "  Other LABs fed by signals\n", nullptr};
  for (int line = 0; line < 3; ++line) {
    fit_space(8);
    fit_rpt("%s", bars(static_cast<std::size_t>(k)).c_str());
    if (tails[line] != nullptr)
      fit_rpt("%s", tails[line]);
    else
      fit_rpt("  that feed LAB '%c'\n", lab_letter(m));
  }
  fit_rpt("LC      %s", bars(static_cast<std::size_t>(k)).c_str());
  if (has_ext()) {
    fit_rpt("| ");
    // These letters head the right-hand marks of each row, which Fit_Wrt_Map_Ln also prints from 2
    // to labs() at two characters apiece. Changing the order or width here means changing it
    // there.
    for (int n = 2; n <= labs(); ++n) fit_rpt("%c ", lab_letter(n));
    fit_rpt("|     Logic cells that feed LAB '%c':", lab_letter(m));
  }
  fit_rpt("\n");
}

// Sorts a cell into at most one pass, so no cell gets two rows on a page. Cells with a pin fall
// into 4 (RDFMC set, pin in LAB m), 3 (RDFMC clear) or 2 (RDFMC set, pin elsewhere); cells without
// a pin fall into 1 (RDFMC clear) or 0 (RDFMC set).
bool row_wanted(const fit_cell* c, int pass, int j, int m) {
  if (feed(c, j) == 0 && c->lab != 1) return false;
  if (pass == 4 && pin_lab(c) != m) return false;
  if ((pass == 2 || pass == 0) && pin_lab(c) == m) return false;
  if (((c->rdfbits & RDFMC) != 0) != (pass % 2 == 0)) return false;
  return (c->pin != 0) == (pass >= 2);
}

void legend(bool at) {
  fit_rpt("\n\n");
  fit_rpt("* = The logic cell or pin is an input to the logic cell (or LAB) through the PIA.\n");
  if (at) fit_rpt("@ = The input pin or logic cell feeds the logic cell (or LAB) using direct interconnect.\n");
  fit_rpt("- = The logic cell or pin is not an input to the logic cell (or LAB).\n");
}

}  // namespace

// Walks the LABs by printed number m but reads their data by slot j. Letters, headings and pin_lab
// go by m, while LABInfo, lab_fanout_count and the cell lists go by j, so the two must not be
// swapped. A LAB with no slot or no cells gets no page, and chip is handed back unchanged.
const char* Fit_XRef(const char* chip) {
  struct forget_page {
    ~forget_page() { page = {}; }  // also when a stop ends the report
  } guard;
  for (int m = 2; m <= labs(); ++m) {
    const int j = fit_rpt_lab_slot(m);
    if (j == 0 || LABInfo[j].mcells == 0) continue;
    mdp_AdvanceClock();
    Fit_Header(chip, "** LOGIC CELL INTERCONNECTIONS **");
    if (has_ext()) fit_rpt("Logic Array Block '%c':\n\n", lab_letter(m));
    page.cells = lab_cells(j);
    // Set only once the list is filled, since cells_of_slot hands out page.cells as soon as the
    // slot matches.
    page.slot = j;
    staircase(page.cells, m);
    bool at = false;
    // The five passes take their rows from the cells that enter the LAB (or
    // sit in LAB 1), found in one walk of the cell list.  The compile clock
    // advances every kClockCells cells of that walk and for every row
    // written: reading the time for every cell of every pass would be half
    // the report's work.
    std::vector<fit_cell*> feeders;
    int visited = 0;
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
      if (++visited % kClockCells == 0) mdp_AdvanceClock();
      if (feed(*p, j) != 0 || (*p)->lab == 1) feeders.push_back(*p);
    }
    for (int pass = 4; pass >= 0; --pass) {
      // The heading comes just before pass 3, so the rows of pass 4 stand above it. It is printed
      // even if no row follows.
      if (pass == 3) fit_rpt("\nPin\n");
      for (fit_cell* c : feeders) {
        if (!row_wanted(c, pass, j, m)) continue;
        mdp_AdvanceClock();
        if (Fit_Wrt_Map_Ln(c, j)) at = true;
      }
    }
    legend(at);
  }
  return chip;
}

// Writes one row: label, one mark per cell of slot j, one mark per LAB when extension lines are in
// use, then the cell's name. The result tells Fit_XRef whether an '@' turned up, so that the
// legend explains that sign only on pages that have one.
bool Fit_Wrt_Map_Ln(fit_cell* cell, int j) {
  char label[64] = "";
  bool write = true;
  const auto pin_label = [](int v) { return v > 0 && v <= fit_hdr().VPNum ? fit_ddf.vp[v].pin_name : nullptr; };
  if (cell->rdfbits & RDFINP) {
    const char* l = pin_label(cell->pin);
    std::snprintf(label, sizeof label, l != nullptr ? "%-3s  ->" : "???  ->", l);
  } else if (cell->rdfbits & RDFCLK) {
    // A clock cell gets a row only if it is the clock that slot j selects through sclock and one
    // of the clock pins lies in LAB j. The first such pin supplies the label.
    write = false;
    const int s = LABInfo != nullptr ? LABInfo[j].sclock : -1;
    if (s >= 1 && s < fit_sclock_count && fit_clocks != nullptr && fit_clocks[s].cell == cell)
      for (int k = 0; k < fit_number_of_clock_pins; ++k) {
        const int v = fit_clock_pins[k];
        if (v <= 0 || v > fit_hdr().VPNum || fit_ddf.vp[v].lab != j) continue;
        std::snprintf(label, sizeof label, "%-3s  ->", fit_ddf.vp[v].pin_name);
        write = true;
        break;
      }
  } else if (cell->mcell != 0) {
    std::snprintf(label, sizeof label, "LC%-3d->", cell->mcell);
  } else {
    std::snprintf(label, sizeof label, "LC?? ->");
  }
  // Stamps every cell this one feeds with its rdf_id, so the row below needs one comparison per
  // column instead of a search through olist. Nothing is cleared between rows: a stamp left by an
  // earlier cell holds that cell's id and prints as '-', which relies on ids being distinct.
  if (cell->feeds_itself) cell->report_mark = cell->rdf_id;
  for (fit_cell** o = cell->olist; o != nullptr && *o != nullptr; ++o) (*o)->report_mark = cell->rdf_id;
  const bool direct_local = !(cell->rdfbits & (RDFINP | RDFIO)) && fit_mask_any(0x80);
  const bool direct_input = fit_skips_lab1(cell);
  // One symbol serves the whole left part of the row, because whether the connection is direct
  // depends on the feeding cell and slot j, not on the cell being fed.
  const char symbol = (cell->lab == j && direct_local) || direct_input ? '@' : '*';
  std::string left;
  std::vector<fit_cell*> own;
  for (const fit_cell* d : cells_of_slot(j, own)) {
    left += ' ';
    left += d->report_mark == cell->rdf_id ? symbol : '-';
  }
  std::string right;
  if (has_ext()) {
    // Marks are found by slot but stored under the LAB's printed number. If slot 5 has real_lab 3,
    // its mark goes to marks[3] and prints under 'B'. Slots whose number falls outside 2..labs()
    // are passed over, which keeps the index within the vector.
    std::vector<char> marks(static_cast<std::size_t>(labs() + 1), '-');
    for (int n = labs(); n >= 2; --n) {
      const int number = LABInfo[n].real_lab;
      if (number < 2 || number > labs()) continue;
      char& mark = marks[static_cast<std::size_t>(number)];
      if ((cell->lab == n && direct_local) || (direct_input && feed(cell, n) != 0))
        mark = '@';
      else if (feed(cell, n) != 0)
        mark = '*';
    }
    right.reserve(static_cast<std::size_t>(2 * labs()));
    right = "| ";
    for (int n = 2; n <= labs(); ++n) {
      right.push_back(marks[static_cast<std::size_t>(n)]);
      right.push_back(' ');
    }
  }
  if (write) fit_rpt("%s%s %s| <-- %s\n", label, left.c_str(), right.c_str(), top_name(cell));
  return left.find('@') != std::string::npos || right.find('@') != std::string::npos;
}

namespace {

struct line_pins {
  int in = 0, out = 0, bidir = 0;
};

// The pins of a row (row >= 0) or a column (column >= 0), counted from 0.
line_pins count_pins(int row, int column) {
  line_pins n;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->pin <= 0 || c->pin > fit_hdr().VPNum) continue;
    const ddf_vp& v = fit_ddf.vp[c->pin];
    if ((row >= 0 && v.row != row) || (column >= 0 && v.col != column)) continue;
    if ((c->rdfbits & RDFINP) && c->dual == nullptr) ++n.in;
    if ((c->rdfbits & RDFOUT) && !(c->rdfbits & RDFIO) && c->dual == nullptr) ++n.out;
    if ((c->rdfbits & RDFOUT) && fit_rpt_has_bidir_port(c)) ++n.bidir;
  }
  return n;
}

// The format must take three integers in this order: used, capacity, percentage.
void used(const char* format, int n, int capacity) { fit_rpt(format, n, capacity, fit_percent(n, capacity)); }

}  // namespace

const char* fit_rpt_bme_row_col_tracks(const char* chip) {
  const fit_mux_hdr_counts mux = fit_mux_hdr_capacities();
  maf_record maf{};
  const bool opened = ge_open_maf(&maf, fit_part_name, 0, 1) != 0;
  // The row line capacity comes from the part's MAF record if it opens, otherwise from the mux
  // header. The record is closed after the row table, and only if it was opened.
  const int G = opened ? ge_maf_gh_per_row(&maf) : mux.row_lines;
  const bool weave = fit_is_weave();
  Fit_Header(chip, "** SPANLINE INTERCONNECT UTILIZATION **");
  fit_rpt("Row Spanline Interconnect:\n");
  fit_rpt("\n");
  if (weave) {
    fit_rpt("          Global         Left Half-      Right Half-\n");
    fit_rpt("         Spanline       Spanline       Spanline \n");
    fit_rpt("Row     Interconnect    Interconnect    Interconnect    Input Pins     Output Pins     Bidir Pins\n");
  } else {
    fit_rpt("         Spanline                                 \n");
    fit_rpt("Row     Interconnect    Input Pins     Output Pins     Bidir Pins\n");
  }
  for (int i = 1; i <= fit_ddf.aux_hdr.rows; ++i) {
    fit_rpt("%c:     ", 'A' + i - 1);
    used("%3d/%3d(%3d%%)   ", fit_bme_row_count(i - 1, kGH), G);
    // Half lines are shown only on parts with more than one section. Section 1 reads the left-half
    // count and later ones the right-half count, each against half of G.
    if (fit_bme_max_section() > 1)
      for (int l = 1; l <= fit_bme_max_section(); ++l) used("%3d/%3d(%3d%%)   ", fit_bme_row_count(i - 1, l == 1 ? kHHL : kHHR), G / 2);
    const line_pins n = count_pins(i - 1, -1);
    used("%2d/%2d(%3d%%)     ", n.in, mux.row_io_lines);
    used("%2d/%2d(%3d%%)    ", n.out, mux.row_io_lines);
    used("%2d/%2d(%3d%%)", n.bidir, mux.row_io_lines);
    fit_rpt("\n");
  }
  if (opened) ge_close_maf(&maf);
  fit_rpt("\n\n");
  fit_rpt("Column Spanline Interconnect:\n");
  fit_rpt("\n");
  fit_rpt("         Spanline                                 \n");
  fit_rpt("Column  Interconnect    Input Pins     Output Pins     Bidir Pins\n");
  const int columns = fit_ddf.aux_hdr.columns;
  for (int j = 1; j <= columns + fit_ddf.ram_hdr.ram_columns; ++j) {
    int lines;
    // Columns past the LAB columns belong to the embedded arrays. On these parts they are all
    // labelled EA and take their line count from kRAMGV with column -1 instead of a column index.
    if (weave && j > columns) {
      fit_rpt("EA:     ");
      lines = fit_bme_col_count(-1, kRAMGV);
    } else {
      fit_rpt("%02d:     ", j);
      lines = fit_bme_col_count(j - 1, kGV);
    }
    used("%2d/%2d(%3d%%)     ", lines, mux.column_lines);
    const line_pins n = count_pins(-1, j - 1);
    used("%1d/%1d(%3d%%)      ", n.in, mux.column_io_lines);
    used("%1d/%1d(%3d%%)       ", n.out, mux.column_io_lines);
    used("%1d/%1d(%3d%%)", n.bidir, mux.column_io_lines);
    fit_rpt("\n");
  }
  return chip;
}

// Prints cells per row and column with totals, and returns value untouched. Embedded columns are
// numbered C+1..C+E, so the test c > C tells them from LAB columns throughout.
int fit_rpt_lattix_matrix(int value) {
  const bool weave = fit_is_weave();
  const int C = fit_ddf.aux_hdr.columns, H = C / 2, E = weave ? fit_ddf.ram_hdr.ram_columns : 0;
  fit_rpt(weave ? "Logic Cell and Embedded Cell Counts\n\n" : "Logic Cell Counts\n\n");
  // Columns in print order: LAB columns 1..H, the embedded arrays, LAB columns H+1..C.
  std::vector<int> order;
  // With C = 4 and E = 1 the order is 1, 2, 5, 3, 4, which puts the embedded array in the middle.
  // An odd C leaves the extra column on the right.
  for (int c = 1; c <= H; ++c) order.push_back(c);
  for (int e = 1; e <= E; ++e) order.push_back(C + e);
  for (int c = H + 1; c <= C; ++c) order.push_back(c);
  std::vector<int> totals(static_cast<std::size_t>(C + E + 1), 0);
  fit_rpt("Column:");
  for (int c : order) {
    if (c > C)
      fit_rpt("  EA");
    else
      fit_rpt("  %02d", c);
  }
  fit_rpt(weave ? "  Total(LC/EC)\n" : "  Total\n");
  int all_lc = 0, all_ec = 0;
  for (int r = 1; r <= fit_ddf.aux_hdr.rows; ++r) {
    fit_rpt(" %c:   ", 'A' + r - 1);
    int lc = 0, ec = 0;
    for (int c : order) {
      int n;
      if (c > C) {
        // Rows or array columns of 11 and above count as 0 instead of being looked up in the
        // table.
        n = r < 11 && c - C < 11 ? ecs_used_in_eab[r][c - C] : 0;
        ec += n;
      } else {
        n = fit_bme_lab_cell_count(r, c);
        lc += n;
      }
      // Column totals are indexed by column number, not by print position, so the last line must
      // walk the same order vector to stay under its headings.
      totals[static_cast<std::size_t>(c)] += n;
      fit_rpt("  %2d", n);
    }
    all_lc += lc;
    all_ec += ec;
    if (weave)
      fit_rpt("    %3d/%-3d\n", lc, ec);
    else
      fit_rpt("    %3d\n", lc);
  }
  fit_rpt("\nTotal: ");
  for (int c : order) fit_rpt("%3d ", totals[static_cast<std::size_t>(c)]);
  if (weave)
    fit_rpt("   %3d/%-3d", all_lc, all_ec);
  else
    fit_rpt("   %3d", all_lc);
  fit_rpt("\n\n");
  return value;
}
