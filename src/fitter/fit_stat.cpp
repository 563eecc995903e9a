// The fitter's diagnostics: per-LAB statistics and the product-term usage
// table in the report (FIT_VERBOSE_STATISTICS), the ASCII dump of the cell
// model (FIT_ASCII_DUMP, <chip>.AFD), and the LAB, cell and secondary-clock
// dumps in the debug file.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "errhand/eh.h"
#include "fitter/fit_report.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_path.h"

namespace {

// Upper bound on the distinct control triples that lab_figures keeps for one LAB. The RPC column
// is the size of that list, so it reads 48 for a LAB with 48 or more different triples.
constexpr int kTriples = 48;

// LAB indices run from 0 to this count plus 1 in the helpers here. The fan-out lookup and the
// per-LAB vector both rely on that range.
int labs() { return fit_hdr().LABNum; }
// How often the cell is read in the given LAB. A LAB number outside 0..LABNum+1 gives 0 instead of
// an access beyond lab_fanout_count, so callers may pass a cell's own LAB unchecked.
int feed(const fit_cell* c, int lab) { return lab >= 0 && lab <= labs() + 1 ? c->lab_fanout_count[lab] : 0; }
// The equation slots of the cell's RDF record. The code below reads slot 0 as the logic, 1 as the
// XOR input, 2 as the clock, 3 as the clear and 4 as the preset. The pointer leads into the record
// itself, not to a copy.
const std::int32_t* eqs(const fit_cell* c) { return fit_rpt_rdf(c->rdf_id)->input_eqs; }

// The LAB record whose LAB number is n, from the highest index down to 2; 1 when none.
int lab_record(int n) {
  // The search runs downwards, so if two records carry the same LAB number the one with the higher
  // index wins. Record 1 is not compared, since it is the fallback anyway.
  for (int f = labs(); f >= 2; --f)
    if (LABInfo != nullptr && LABInfo[f].real_lab == n) return f;
  // The caller always gets an index to work with, so the report prints a line for a LAB number
  // without a record too, with the figures of index 1.
  return 1;
}

// Number of product terms of one equation. The sign of the id is dropped first, so an equation and
// its negated reference give the same count.
int pterm_count(std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  return fit_eq_terms(DB_ABS(eq), &terms);
}

// The statistics the report adds to the LAB records, kept per LAB.
struct lab_stats {
  // Filled by the first pass of Fit_Stat and read by lab_figures. regnum counts registered cells,
  // globnum the cells that other LABs read, wlnum two lines for each signal that needs them, and
  // localwl the part of those lines that is taken off again for the WL2 column.
  int regnum = 0, globnum = 0, wlnum = 0, localwl = 0;
};

using figures = std::array<int, 14>;

// Builds one report row. f is an index of LABInfo, not a LAB number, and global is indexed by
// position in Single_Cell_List, so both must describe the same cell list. Count_Pterms is called
// on the way and overwrites the temp_id and unnamed fields of the PTERM records.
figures lab_figures(int f, const lab_stats& s, const std::vector<int>& global) {
  const fit_lab_info* L = fit_lab(f);
  figures x{};
  // Own and shared expanders are added together here. The sum is the EXP column and is also part
  // of WL1 and BL1. Without a LAB record it is 0.
  const int exp = L != nullptr ? L->exp_count + L->shared_exps : 0;
  const int pia = L != nullptr ? Fit_Count_PIA(const_cast<fit_lab_info*>(L)) : 0;
  int inp = 0, fbk = 0, lab1 = 0, gio = 0, ppt = 0;
  std::vector<std::array<std::int32_t, 3>> triples;
  for (int i = 0; Single_Cell_List != nullptr && Single_Cell_List[i] != nullptr; ++i) {
    const fit_cell* c = Single_Cell_List[i];
    const bool feeds = feed(c, f) != 0;
    // An input that feeds the LAB counts under INP wherever it sits. Any other source counts under
    // FBK only when it comes from another LAB, so a macrocell read solely inside its own LAB
    // appears in neither column.
    if (feeds && (c->rdfbits & RDFINP)) ++inp;
    else if (feeds && c->lab != f) ++fbk;
    // Sources in LAB 1 are counted separately because PI2 adds them to the interconnect count.
    // With 12 interconnect inputs and 3 such sources, PIA shows 12 and PI2 shows 15.
    if (feeds && c->lab == 1) ++lab1;
    // GIO counts macrocells of this LAB that feed at least one other LAB, or that are read exactly
    // once at home. One that is read twice at home and nowhere else is not counted.
    if (c->lab == f && (c->rdfbits & RDFMC) && (global[static_cast<std::size_t>(i)] != 0 || feed(c, f) == 1)) ++gio;
    // From here on only cells placed in this LAB matter, and inputs are left out of the term and
    // control-triple counts.
    if (c->lab != f || (c->rdfbits & RDFINP)) continue;
    // Terms are added cell by cell, so a term shared by two cells counts twice in PPT, while BL1
    // counts it once through Count_Pterms. PPT covers the logic slot alone, BL1 all slots.
    ppt += pterm_count(eqs(c)[0]);
    // Clock, clear and preset together. Two registers share an entry only if all three equations
    // match.
    const std::array<std::int32_t, 3> t = {eqs(c)[2], eqs(c)[3], eqs(c)[4]};
    // eqn_equal compares the terms and not just the ids, so separate equation records with the
    // same terms do not inflate the count.
    const bool known = std::any_of(triples.begin(), triples.end(), [&](const auto& u) {
      return eqn_equal(u[0], t[0]) && eqn_equal(u[1], t[1]) && eqn_equal(u[2], t[2]);
    });
    // Once the list is full, further new triples are dropped, and the loop goes on for the other
    // counters.
    if (!known && triples.size() < kTriples) triples.push_back(t);
  }
  // Each expander adds one line to those of the incoming signals. With wlnum 16 and 4 expanders
  // WL1 is 20; if localwl is 5, WL2 is 15.
  const int wl1 = s.wlnum + exp;
  // The order must follow the headings that Fit_Stat prints: MC1 PIA EXP INP FBK GLB GIO PI2 DFF
  // WL1 BL1 WL2 RPC PPT. A figure moved here without its heading would be reported under the wrong
  // name.
  x = {L != nullptr ? L->mcells : 0, pia, exp, inp, fbk, s.globnum, gio, pia + lab1, s.regnum, wl1,
       Count_Pterms(f) + exp, wl1 - s.localwl, static_cast<int>(triples.size()), ppt};
  return x;
}

// Prints one row under the headings, with the tag in front and the design name, if there is one,
// at the end. The tags are five or six characters long and the LAB tag has a trailing blank, which
// keeps the rows aligned.
void figure_line(std::FILE* file, const char* tag, const figures& x) {
  std::fprintf(file, "%s %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %8s\n", tag, x[0], x[1], x[2], x[3], x[4],
               x[5], x[6], x[7], x[8], x[9], x[10], x[11], x[12], x[13], ge_get_design_name() != nullptr ? ge_get_design_name() : "");
}

// Position of the RDF's cell in Single_Cell_List, found by a linear search. The dumps number their
// CELL lines by the same position, so the numbers in the lists can be looked up there. The result
// is -1 when the RDF has no cell or its cell is not in the list.
int cell_number(std::int32_t rdf) {
  const fit_cell* c = fit_cell_of_rdf(rdf);
  if (c == nullptr) return -1;
  for (int i = 0; Single_Cell_List[i] != nullptr; ++i)
    if (Single_Cell_List[i] == c) return i;
  return -1;
}

// The cell number of an equation's source, -1 for a constant or none.
int source_number(std::int32_t eq) {
  // Only the first literal is looked at, so an equation of several literals is represented by that
  // one signal.
  const std::int32_t f = fit_eq_first_literal(eq);
  // 0 means there is no literal, and 1 or -1 is a constant. Neither has a cell to refer to.
  if (f == 0 || DB_ABS(f) == 1) return -1;
  return cell_number(f);
}

// The tests are ordered: a cell flagged both as input and as pin is shown as I, and the expander
// test is reached only by cells that are neither. B is whatever remains.
char type_letter(const fit_cell* c) {
  if (c->rdfbits & RDFINP) return 'I';
  if (c->rdfbits & RDFPIN) return 'O';
  if (fit_rdf_more(c->rdf_id, DB_RDF_EXP)) return 'E';
  return 'B';
}

// Writes the lists through a printf-like callable, so the dump file and the debug file get the
// same layout. The last line is left open; the caller must add the line break.
template <class Out>
void cell_lists(Out out, const fit_cell* c) {
  out("OLIST:");
  // A null list and an empty list both leave just the heading. A reader that is missing from
  // Single_Cell_List shows up as -1.
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) out(" %d", cell_number((*o)->rdf_id));
  out("\nILIST:");
  for (fit_cell** i = c->ilist; i != nullptr && *i != nullptr; ++i) out(" %d", cell_number((*i)->rdf_id));
  out("\nSHRLIST:");
  // These are the stored values themselves, ended by 0, and not cell numbers as in the two lists
  // above.
  for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) out(" %d", *e);
}

}  // namespace

// Two equations are equal when they are the same id or have the same terms in the same order. Term
// lists 12, 15 and 15, 12 therefore count as different, though they describe the same logic.
int eqn_equal(std::int32_t a, std::int32_t b) {
  if (a == b) return 1;
  // Ids up to 1, which include the negative ones, match only themselves, so the lookup below sees
  // record ids above 1. For example, 7 and -7 are unequal, while -7 and -7 were already accepted
  // above.
  if (a <= 1 || b <= 1) return 0;
  const std::int32_t *ta = nullptr, *tb = nullptr;
  const int na = fit_eq_terms(a, &ta), nb = fit_eq_terms(b, &tb);
  // The lengths are compared first, because std::equal reads as many entries of the second list as
  // the first one has.
  return na == nb && std::equal(ta, ta + na, tb) ? 1 : 0;
}

// Tells whether an equation depends on a signal. No terms gives 0, two or more give 1 without a
// closer look, and a single term is used unless its first factor is the constant 1 or -1.
int is_used(std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  const int n = fit_eq_terms(DB_ABS(eq), &terms);
  if (n < 1) return 0;
  if (n >= 2) return 1;
  const std::int32_t* factors = nullptr;
  // The factor count is tested before the first factor is read, since a term without factors
  // leaves nothing to read.
  return fit_pterm_factors(terms[0], &factors) >= 1 && DB_ABS(factors[0]) != 1 ? 1 : 0;
}

// Returns 1 only for an equation of one term whose single factor is itself a PTERM record. If term
// 40 has the one factor 52, the result is 1 when 52 is a PTERM and 0 when it is another kind of
// record. Pterm_Usage_by_Resource adds the 0 or 1 straight to its totals.
int is_inverted(std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  if (fit_eq_terms(DB_ABS(eq), &terms) != 1) return 0;
  const std::int32_t* factors = nullptr;
  if (fit_pterm_factors(terms[0], &factors) != 1) return 0;
  // The constants are sorted out before the value is treated as a record id.
  return DB_ABS(factors[0]) != 1 && fit_is_record(factors[0], DBRT_PTERM) ? 1 : 0;
}

// Counts the different product terms used in all equation slots of the cells in one LAB. Each term
// is marked with the LAB number in temp_id when first seen. The LAB number must not be 0, because
// a cleared mark would then look like a counted term. Values that other code keeps in temp_id or
// unnamed do not survive the call.
int Count_Pterms(int lab) {
  // The marks must be cleared on every call. Otherwise a second count of the same LAB would find
  // all its terms marked and return 0.
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM)) {
    db_rec<db_pterm>(p)->temp_id = 0;
    db_rec<db_pterm>(p)->unnamed = 0;
  }
  int n = 0;
  for (fit_cell** c = Single_Cell_List; c != nullptr && *c != nullptr; ++c) {
    if ((*c)->lab != lab) continue;
    for (int q = 0; q < FIT_SLOTS; ++q) {
      const std::int32_t* terms = nullptr;
      const int k = fit_eq_terms(DB_ABS(eqs(*c)[q]), &terms);
      for (int t = 0; t < k; ++t) {
        // Entries that are not PTERM records have no temp_id to mark and are not counted.
        if (!fit_is_record(terms[t], DBRT_PTERM)) continue;
        db_pterm* p = db_rec<db_pterm>(DB_ABS(terms[t]));
        // A repeated term is skipped: terms 10, 11 and 10 in the cells of LAB 3 give a count of 2.
        if (p->temp_id == lab) continue;
        p->temp_id = lab;
        ++n;
      }
    }
  }
  return n;
}

// Works in two passes. The first goes through all cells and collects the per-LAB figures and the
// fan-out to other LABs; the second prints a row for each LAB. They can't be merged, because a row
// needs the totals of cells that may come anywhere in the list. The maxima, the sums and the
// product-term table follow.
void Fit_Stat(std::FILE* file) {
  if (file == nullptr) return;
  // Two entries more than there are LABs, for the indices 0 to LABNum+1 that stat_of can produce.
  std::vector<lab_stats> stats(static_cast<std::size_t>(labs() + 2));
  const int n = Single_Cell_List != nullptr ? fit_list_length(Single_Cell_List) : 0;
  // For each cell, the number of LABs other than its own that it feeds. The count is raised for
  // macrocells alone, so inputs stay at 0.
  std::vector<int> global(static_cast<std::size_t>(n), 0);
  // The clamp keeps a cell with a LAB number out of range inside the vector; its figures go to the
  // first or last entry.
  auto stat_of = [&](int lab) -> lab_stats& { return stats[static_cast<std::size_t>(std::clamp(lab, 0, labs() + 1))]; };
  for (int i = 0; i < n; ++i) {
    const fit_cell* c = Single_Cell_List[i];
    for (int f = labs(); f >= 2; --f) {
      if (feed(c, f) == 0) continue;
      // A signal costs two lines in each LAB it feeds, except a non-input cell of that very LAB
      // that is read there once and does not feed itself. A macrocell of LAB 3 read once in LAB 3
      // and twice in LAB 5 adds nothing to LAB 3 and 2 to LAB 5.
      if (feed(c, f) > 1 || c->feeds_itself || (c->rdfbits & RDFINP) || c->lab != f) stat_of(f).wlnum += 2;
      if (c->lab != f && (c->rdfbits & RDFMC)) ++global[static_cast<std::size_t>(i)];
    }
    if (!(c->rdfbits & (RDFCOM | RDFINP))) ++stat_of(c->lab).regnum;
    // Counted once in the cell's home LAB, however many other LABs read it.
    if (global[static_cast<std::size_t>(i)] != 0) ++stat_of(c->lab).globnum;
    bool local_feed = false;
    // Looks for a source that is read exactly once in this cell's LAB, that is, by no second
    // reader there.
    for (fit_cell** s = c->ilist; s != nullptr && *s != nullptr; ++s) local_feed = local_feed || feed(*s, c->lab) == 1;
    // A cell contributes at most 4: two for such a source and up to two for its expanders. With a
    // source of that kind and 3 expanders it is 2 + 2.
    stat_of(c->lab).localwl += (local_feed ? 2 : 0) + std::min(c->exp_count, 2);
  }
  std::fprintf(file, "\n_LAB_ MC1 PIA EXP INP FBK GLB GIO PI2 DFF WL1 BL1 WL2 RPC PPT\n");
  figures maxima{}, sums{};
  // The loop counts LAB numbers from 2, so LAB 1 gets no row. The number is turned into a record
  // index first, and from then on all figures are looked up by that index.
  for (int lab = 2; lab <= labs(); ++lab) {
    const int f = lab_record(lab);
    const figures x = lab_figures(f, stat_of(f), global);
    figure_line(file, "_LAB ", x);
    // Each column is treated by itself, so the values in the maxima row may come from different
    // LABs. The sums count a product term once for each LAB that uses it.
    for (std::size_t k = 0; k < x.size(); ++k) {
      maxima[k] = std::max(maxima[k], x[k]);
      sums[k] += x[k];
    }
  }
  std::fprintf(file, "\n_STAT_ MC1 PIA EXP INP FBK GLB GIO PI2 DFF WL1 BL1 WL2 RPC PPT\n");
  figure_line(file, "_STATA", maxima);
  figure_line(file, "_STATB", sums);
  Pterm_Usage_by_Resource(file);
}

// Sorts the cells into classes by their resources and prints a row for each, with the distribution
// of their product terms. It scans the whole cell list once per class; a cell matches at most one
// row.
void Pterm_Usage_by_Resource(std::FILE* file) {
  std::fprintf(file, "\n%6s %16s %5s [%3s %3s %3s %3s | %3s] %3s %3s %3s\n", "_RSRC_", "RESOURCE", "USED", "0PT", "1PT", "2PT",
               "3PT", "EXP", "CLK", "CLR", "PRE");
  // The class is a bit mask: 8 for a register, 1 for a used XOR, 2 for a used clear and 4 for a
  // used preset. Class 11 is 8 + 2 + 1 and prints as CLK+CLR+XOR. Combinational cells with a clear
  // or preset have no row.
  for (int cls : {0, 1, 8, 9, 10, 11, 12, 13, 14, 15}) {
    std::string name = (cls & 8) ? "CLK" : "COM";
    if (cls & 2) name += "+CLR";
    if (cls & 4) name += "+PRE";
    if (cls & 1) name += "+XOR";
    std::array<int, 9> n{};  // USED, 0PT..3PT, EXP, CLK, CLR, PRE
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
      const fit_cell* c = *p;
      const std::int32_t* e = eqs(c);
      // All four properties must agree with the class bits, both those that are set and those that
      // are not. Otherwise a cell would also be counted in the simpler classes.
      if ((is_used(e[3]) != 0) != ((cls & 2) != 0) || (is_used(e[4]) != 0) != ((cls & 4) != 0) ||
          (is_used(e[1]) != 0) != ((cls & 1) != 0) || !(c->rdfbits & RDFCOM) != ((cls & 8) != 0))
        continue;
      // These three come before the test of the logic equation, so a cell without one still counts
      // under CLK, CLR and PRE though not under USED.
      n[6] += is_inverted(e[2]);
      n[7] += is_inverted(e[3]);
      n[8] += is_inverted(e[4]);
      if (e[0] == 0) continue;
      ++n[0];
      // A constant equation has a term of its own but uses no signal, so it is counted as 0PT.
      const int k = is_used(e[0]) ? pterm_count(e[0]) : 0;
      ++n[static_cast<std::size_t>(1 + std::min(k, 4))];  // four terms or more count under EXP
      // A cell with three logic terms is counted a second time, under EXP, when the first term of
      // its XOR equation has a product term as a factor. One such cell gives USED 1, 3PT 1 and EXP
      // 1, so the bracketed columns can add up to more than USED.
      if (k == 3 && e[1] != 0) {
        const std::int32_t* terms = nullptr;
        const std::int32_t* factors = nullptr;
        bool expander = false;
        if (fit_eq_terms(DB_ABS(e[1]), &terms) > 0)
          for (int f = 0, m = fit_pterm_factors(terms[0], &factors); f < m; ++f)
            expander = expander || fit_is_record(factors[f], DBRT_PTERM);
        if (expander) ++n[5];
      }
    }
    std::fprintf(file, "%6s %16s %5d [%3d %3d %3d %3d | %3d] %3d %3d %3d \n", "_RSRC ", name.c_str(), n[0], n[1], n[2], n[3],
                 n[4], n[5], n[6], n[7], n[8]);
  }
}

// Writes the cell model as text, one block per cell, replacing an existing file of that name. The
// file is named after the pof field of the part being fitted, so the part record should be set
// before the call.
void Fit_ASCII_Dump() {
  char path[1025] = "";
  const char* chip = fit_is_record(fit_part_record_id, DBRT_PART) ? db_rec<db_part>(fit_part_record_id)->pof : "";
  ge_get_src_path(path, chip, "AFD");
  std::FILE* f = std::fopen(path, "w");
  // A dump that cannot be opened is reported with its path and given up; nothing has been written
  // by then.
  if (f == nullptr) {
    eh_msg(FIT_E_DUMP_FILE, path);
    return;
  }
  // Binds the open file, so that cell_lists can write to it without knowing about files.
  auto out = [f](const char* format, auto... args) { std::fprintf(f, format, args...); };
  for (int i = 0; Single_Cell_List != nullptr && Single_Cell_List[i] != nullptr; ++i) {
    const fit_cell* c = Single_Cell_List[i];
    // A pin name given automatically takes precedence over the cell's own name.
    const char* apn = fit_rpt_rdf(c->rdf_id)->auto_pin_name;
    std::fprintf(f, "CELL: %3d %s\n", i, apn[0] != '\0' ? apn : (c->name != nullptr ? c->name : ""));
    const bool reg = (c->rdfbits & (RDFSYN | RDFASY)) != 0;
    std::fprintf(f, "TYPE: %c%s\nLAB: %d\n", type_letter(c), reg ? " R" : " C", c->lab);
    // Registers show the cell numbers of their control sources, with -1 for a constant or no
    // source. Other cells get the same three keys without values, so every block has the same
    // lines.
    if (reg) {
      std::fprintf(f, "CLOCK: %d\n", source_number(eqs(c)[2]));
      std::fprintf(f, "RESET: %d\n", source_number(eqs(c)[3]));
      std::fprintf(f, "PRESET: %d\n", source_number(eqs(c)[4]));
    } else {
      std::fprintf(f, "CLOCK:\nRESET:\nPRESET:\n");
    }
    std::fprintf(f, "EXPNUM: %d\n", c->exp_count);
    cell_lists(out, c);
    std::fprintf(f, "\n\n");
  }
  std::fclose(f);
}

// Prints two tables to the debug file, which the caller must have opened. The headings of the
// first are written vertically, one letter per line, because the columns are as narrow as one
// digit.
void Fit_Dump_Labs() {
  static const struct {
    const char* name;
    // Digits of the column in the data line. It must agree with the width in the format string
    // below, or the headings drift away from their figures.
    int width;
  } kFields[] = {{"lab", 1},     {"used", 1},   {"syncnum", 1}, {"asyncnum", 2}, {"clkcell->index", 3}, {"inum", 1},
                 {"onum", 2},    {"rnum", 2},   {"expnum", 2},  {"shrnum", 2},   {"osize", 2},          {"pianum", 2},
                 {"oextnum", 3}, {"rextnum", 3}, {"iextnum", 3}, {"temp", 6},     {"regnum", 2},         {"globnum", 2},
                 {"ptnum", 3},   {"wlnum", 3},  {"localwl", 3}};
  // 14 lines hold the longest name, clkcell->index. The 69 columns are the 21 field widths, 49 in
  // all, plus 20 blanks between them. A new or wider field needs both numbers checked, since the
  // letters are stored without a bounds test.
  std::vector<std::string> header(14, std::string(69, ' '));
  int last = -2;  // the column of a field's last digit in the data line
  for (const auto& field : kFields) {
    // One blank and the field's width further on. The first field ends at column 0, the fourth at
    // 4 + 1 + 2 = 7, and the last at 68, the end of the line.
    last += 1 + field.width;
    const int len = static_cast<int>(std::strlen(field.name));
    for (int k = 0; k < len; ++k) header[static_cast<std::size_t>(14 - len + k)][static_cast<std::size_t>(last)] = field.name[k];
  }
  ge_debug_output("\n");
  for (const std::string& line : header) ge_debug_output("%s\n", line.c_str());
  ge_debug_output("- - - -- --- - -- -- -- -- -- -- --- --- --- ------ -- -- --- --- ---\n");
  // Starts at record 1, unlike the report, which starts at LAB 2. Without LABInfo just the
  // headings appear.
  for (int l = 1; LABInfo != nullptr && l <= labs(); ++l) {
    const fit_lab_info& L = LABInfo[l];
    // The clock cell is looked up solely to see whether it exists; the line shows its index, or -1
    // when there is none.
    const fit_cell* clk = L.clock_cell > 0 ? fit_get_cell(L.clock_cell) : nullptr;
    // The values must stay in the order of kFields, as nothing else ties a figure to its heading.
    ge_debug_output("%1d %1d %1d %2d %3d %1d %2d %2d %2d %2d %2d %2d %3d %3d %3d %6d %2d %2d %3d %3d %3d\n", L.real_lab,
                    L.user_cells, L.syn_cells, L.asy_cells, clk != nullptr ? L.clock_cell : -1, L.inputs, L.pins, L.mcells,
                    L.exp_count, L.shared_exps, L.pin_capacity, L.pia_inputs, L.ext_pins, L.ext_mcells, L.ext_inputs, 0, 0,
                    L.global_count, 0, 0, 0);
  }
  ge_debug_output("        global_buried  global_input  local_buried  local_input\n");
  // The rows here are labelled with the record index, while the first table shows real_lab. The
  // two differ when LABs are bound to other numbers.
  for (int l = 1; LABInfo != nullptr && l <= labs(); ++l) {
    const fit_lab_info& L = LABInfo[l];
    ge_debug_output("LAB %-3d   %-2d            %-2d            %-2d            %-2d\n", l, L.global_cells, L.global_inputs,
                    L.local_cells, L.local_inputs);
  }
}

// Dumps each cell with its type, location and connections. The number after CELL is the position
// in Single_Cell_List, which is also what OLIST and ILIST refer to. The debug file must be open.
void Fit_Dump_Cells() {
  ge_debug_output("Total number of global cells = %d\n", fit_barrow_a_count_placed_globals());
  // Gives cell_lists the debug file as its target, in the same form as the file writer of
  // Fit_ASCII_Dump.
  auto out = [](const char* format, auto... args) { ge_debug_output(format, args...); };
  for (int i = 0; Single_Cell_List != nullptr && Single_Cell_List[i] != nullptr; ++i) {
    const fit_cell* c = Single_Cell_List[i];
    ge_debug_output("CELL: %3d %s  \n", i, c->name != nullptr ? c->name : "");
    ge_debug_output("RDFID: %ld   \n", static_cast<long>(c->rdf_id));
    ge_debug_output("TYPE: %c%s", type_letter(c), c->is_global ? "  GLOBAL" : "  NON-GLOBAL");
    // ONUM, RNUM and INUM are flags of this one cell here, each 0 or 1, and more than one can be
    // set.
    ge_debug_output("\nONUM: %d  RNUM: %d  INUM: %d  EXPNUM: %d\n", (c->rdfbits & RDFOUT) ? 1 : 0, (c->rdfbits & RDFMC) ? 1 : 0,
                    (c->rdfbits & RDFINP) ? 1 : 0, c->exp_count);
    ge_debug_output("MC: %d   PIN: %d   ", c->mcell, c->pin);
    cell_lists(out, c);
    ge_debug_output("\nLAB: %d\n\n", c->lab);
  }
}

// Opens the debug file around the LAB and cell dumps, which do not open it themselves. The
// argument is handed back unchanged, so the call can be wrapped around a value in an expression or
// a return statement.
int fit_dump_info(int value) {
  ge_debug_open();
  Fit_Dump_Labs();
  Fit_Dump_Cells();
  ge_debug_close();
  return value;
}

// Opens and closes the debug file itself, so it is called on its own and not between another open
// and close. With no clock table it prints the headings alone.
void fit_dump_sclocks() {
  ge_debug_open();
  ge_debug_output("sclock          number of    # of labs   # of labs\n");
  ge_debug_output("index  cell_id  destination  assigned    required\n");
  for (int i = 0; fit_clocks != nullptr && i < fit_sclock_count; ++i) {
    const fit_sclock& s = fit_clocks[i];
    // A secondary clock without a cell is shown with cell id 0. The last two figures set the LABs
    // it was given against those it needs.
    ge_debug_output("%-1d      %-7ld     %-2d           %-2d          %-2d\n", i, static_cast<long>(s.cell != nullptr ? s.cell->rdf_id : 0),
                    s.dest_regs, s.labs_assigned, s.labs_required);
  }
  ge_debug_close();
}
