// Equation printers of the network listing: a product term as its factors
// joined by " & " (or, complemented, by " # "), an equation as its product
// terms one per line, and a shareable expander as EXP( ... ).  Each
// equation is followed by every expander it uses, breadth first, however
// many there are; lines break past column 66.

#include <vector>

#include "fitter/fit_report.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"

namespace {

constexpr int kBreakColumn = 66;
constexpr int kMaxFactorWords = 200;  // a product term's factors with the terminator

// The factors of a product term, at most 199 of them.
std::vector<std::int32_t> cached_factors(std::int32_t pterm) {
  const std::int32_t* f = nullptr;
  int n = fit_pterm_factors(DB_ABS(pterm), &f);
  if (n > kMaxFactorWords - 1) n = kMaxFactorWords - 1;
  std::vector<std::int32_t> factors(f, f + n);
  factors.push_back(0);
  return factors;
}

}  // namespace

int Fit_ID_Compare(const void* a, const void* b) {
  const std::int32_t x = *static_cast<const std::int32_t*>(a), y = *static_cast<const std::int32_t*>(b);
  char nx[FIT_NAME_SIZE], ny[FIT_NAME_SIZE];
  Fit_Print_ID_Name(nx, DB_ABS(x));
  Fit_Print_ID_Name(ny, DB_ABS(y));
  const int c = ge_lexcmp(nx, ny);
  if (c != 0) return c;
  if ((x < 0) != (y < 0)) return x < 0 ? -1 : 1;
  return 0;
}

void Fit_Sort_Factors_Of_Pterm(std::int32_t* factors) {
  unsigned n = 0;
  while (factors[n] != 0) ++n;
  if (n > 1) ge_qsort(factors, n, sizeof(std::int32_t), Fit_ID_Compare);
}

void Fit_Add_To_List(std::int32_t id, fit_expander_list& list) {
  const std::int32_t entry = -DB_ABS(id);
  if (list.seen.insert(entry).second) list.ids.push_back(entry);
}

int Fit_Print_Pterm(std::int32_t pterm, fit_expander_list& list, int column) {
  std::vector<std::int32_t> factors = cached_factors(pterm);
  if (fit_sort_pterm_factors) Fit_Sort_Factors_Of_Pterm(factors.data());
  for (std::size_t k = 0; factors[k] != 0; ++k) {
    const std::int32_t f = factors[k];
    if (k > 0) {
      fit_rpt("%s", pterm > 0 ? " & " : " # ");
      column += 3;
    }
    char name[FIT_NAME_SIZE];
    Fit_Print_ID_Name(name, pterm > 0 ? f : -f);
    const int length = static_cast<int>(std::strlen(name));
    column += length;
    if (column > kBreakColumn) {
      fit_rpt("\n%13s", "");
      column = length + 2;
    }
    fit_rpt("%s", name);
    if (fit_is_record(f, DBRT_PTERM)) Fit_Add_To_List(f, list);
  }
  return column;
}

void Fit_Print_Logic(std::int32_t id, fit_expander_list& list) {
  const std::int32_t a = DB_ABS(id);
  const bool equation = fit_is_record(a, DBRT_DB_EQUATION);
  const bool carry = equation && fit_current_rdf != 0 && fit_rdf_has_carry_eq(fit_current_rdf);
  if (fit_is_record(a, DBRT_PTERM)) id = a;
  if (!carry) {
    db_record* rec = db_ptr(a);
    if (rec->flags & FIT_PRINTED_MARK) return;
    if (equation || fit_write_tdo) rec->flags |= FIT_PRINTED_MARK;
  }
  char name[FIT_NAME_SIZE];
  Fit_Print_ID_Name(name, equation ? id : -id);
  fit_rpt(" %-8s= ", name);
  if (equation) {
    const std::int32_t* terms = nullptr;
    const int n = fit_eq_terms(a, &terms);
    for (int k = 0; k < n; ++k) {
      if (k > 0) fit_rpt("\n         # ");
      Fit_Print_Pterm(terms[k], list, 0);
    }
  } else {
    fit_rpt("EXP(");
    Fit_Print_Pterm(id, list, 0);
    fit_rpt(")");
  }
  fit_rpt(";\n");
}

void Fit_Print_Equation(std::int32_t id, int resolve) {
  if (resolve) id = Fit_Trivial_Source(id);
  const std::int32_t a = DB_ABS(id);
  if (a == DB_VCC_ID || !fit_is_record(a, DBRT_DB_EQUATION)) return;
  fit_expander_list list;
  Fit_Print_Logic(a, list);
  // Printing an expander may append the expanders it uses in turn.
  for (std::size_t k = 0; k < list.ids.size(); ++k) Fit_Print_Logic(list.ids[k], list);
}
