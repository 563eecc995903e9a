// Checks of the design against the features the part declares: what a
// macrocell's control inputs may be, dual I/O cells, shareable expanders,
// I/O cells promoted or demoted, the output enables of Slate parts; and the
// constant tests of equations.

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

// Checks each cell's slot equations against what the part's feature mask permits, locating the
// offending cell, printing a message and merging the result into one status. The slot number is
// the common key: it indexes the cell's equations, selects the permitted form and picks the name
// shown to the user. fit_check_part_mask runs the I/O conversion first, because that rewrites cell
// flags in place and the later checks read the changed cells. The Slate precheck is a separate
// pass that compares output enable equations with the cells' flags and then the periphery total
// with its limit.
const char* slot_text(int slot) {
  switch (slot) {
    case 0: return "primary";
    case 1: return "inverse";
    case 2: return "array Clock";
    case 3: return "Clear";
    case 4: return "Preset";
    case 5: return "global Clock Enable";
    case 10: return "Output Enable";
    default: return "";
  }
}

// A macrocell is located by its register. Another cell is located by its pin if it is of the kind
// the caller passes; otherwise nothing is located and the message stands alone.
void locate_cell(const fit_cell* c, std::uint32_t second_kind) {
  if (c->rdfbits & RDFMC) {
    fit_locate(c->reg_id);
  } else if (c->rdfbits & second_kind) {
    fit_locate(c->pin_id);
  }
}

bool is_sclock_cell(std::int32_t rdf) {
  // Starts at 1, so the clock in entry 0 does not count as a secondary clock.
  for (int k = 1; k < fit_sclock_count; ++k)
    if (fit_clocks[k].cell != nullptr && fit_clocks[k].cell->rdf_id == rdf) return true;
  return false;
}

// Step 2.2: terms of every slot (shareable expanders, secondary clocks).
void check_terms(fit_cell* c, int& r) {
  for (int k = 0; k < FIT_SLOTS; ++k) {
    const std::int32_t* terms = nullptr;
    const int n = fit_eq_terms(c->input_eqs[k], &terms);
    for (int t = 0; t < n; ++t) {
      // A negative term refers to a shareable expander, an internal error only on a part with
      // none. Either way it is skipped, since the factor lookup below is for ordinary product
      // terms.
      if (terms[t] < 0) {
        if (fit_hdr().TotalExpNum == 0)
          fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "Barrow devices do not support shareable expanders");
        continue;
      }
      // Slot 2, the array Clock, is exempt: a secondary clock may appear there, but in no other
      // slot when this mask bit is set.
      if (!fit_mask_any(0x1) || k == 2) continue;
      const std::int32_t* factors = nullptr;
      const int m = fit_pterm_factors(terms[t], &factors);
      for (int f = 0; f < m; ++f)
        if (is_sclock_cell(DB_ABS(factors[f]))) {
          locate_cell(c, RDFOUT);
          fit_msg(FIT_E_SCLOCK_SLOT);
          r = fit_merge(r, FIT_BAD);
        }
    }
  }
}

// Step 2.3: the form of every slot's equation.
void check_forms(fit_cell* c, int& r) {
  for (int k = 0; k < FIT_SLOTS; ++k) {
    const std::int32_t e = c->input_eqs[k];
    if (e == 0) continue;
    const int F = fit_sec_sig(k, FIT_SEC_FORM_MASK);
    // Form 1 accepts any equation. Otherwise the tests below only choose the message, as the cell
    // is already marked bad; their order matters, since too many terms is reported ahead of the
    // more specific forms.
    if (F != 1 && !db_does_eq_match_mask(&fit_ddf, c->rdf_id, k, static_cast<unsigned>(F))) {
      locate_cell(c, RDFOUT);
      r = fit_merge(r, FIT_BAD);
      const std::int32_t* terms = nullptr;
      if (F == 4 || F == 2) {
        fit_msg(FIT_E_SLOT_FORM, slot_text(k), fit_shown_name(c).c_str());
      } else if (fit_eq_terms(e, &terms) > fit_sec_sig(k, FIT_SEC_PTERM_LIMIT)) {
        fit_internal(FIT_I_SLOT_TERMS, slot_text(k), c->name);
      } else if (F == 6) {
        fit_msg(FIT_E_SLOT_CONSTANT, slot_text(k), fit_shown_name(c).c_str());
      } else if (F == 30) {
        fit_msg(FIT_E_SLOT_LITERAL, slot_text(k), fit_shown_name(c).c_str());
      } else if (k == 2 && (c->rdfbits & RDFASY) && (F & 0x60)) {
        fit_msg(FIT_E_ASY_CLOCK_GLOBAL);
      } else if (k == 10 && (F & 0x60)) {
        fit_msg(FIT_E_OE_GLOBAL);
      } else {
        fit_msg(FIT_E_SLOT_FORM, slot_text(k), fit_shown_name(c).c_str());
      }
    }
    const bool constant = fit_eqn_is_GND(e) || fit_eqn_is_VCC(e);
    // An empty slot was skipped above, so an asynchronous output passes with no Output Enable or
    // with constant VCC. GND is refused here, though the Clock Enable check below lets both
    // constants through.
    if (fit_mask_any(0x800) && k == 10 && (c->rdfbits & RDFOUT) && (c->rdfbits & RDFASY) && !fit_eqn_is_VCC(e)) {
      locate_cell(c, RDFOUT);
      fit_msg(FIT_E_ARRAY_CLOCK_SLOT, "array Clock", "Output Enable", c->name);
      r = fit_merge(r, FIT_BAD);
    }
    if (fit_mask_any(0x1000) && k == 5 && (c->rdfbits & RDFASY) && !constant &&
        !(fit_mask_any(0x1000000) && (c->rdfbits & FIT_RDF_IOREG))) {
      locate_cell(c, RDFOUT);
      fit_msg(FIT_E_ARRAY_CLOCK_SLOT, "array Clock", "global Clock Enable", c->name);
      r = fit_merge(r, FIT_BAD);
    }
    if (k == 1 && fit_mask_any(0x10000) && (c->rdfbits & RDFCOM) && !constant) {
      r = fit_merge(r, FIT_BAD);
      fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "IN2 is !VCC and !GND");
    }
  }
}

}  // namespace

// Literal 1 stands for VCC and -1 for GND, so cell ids used as literals must stay clear of both.
int fit_eqn_is_GND(std::int32_t eq) { return fit_eq_first_literal(eq) == -1 ? 1 : 0; }

int fit_eqn_is_VCC(std::int32_t eq) { return fit_eq_first_literal(eq) == 1 ? 1 : 0; }

int fit_IO_promote() {
  int r = FIT_GOOD;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    // Counts the readers of the cell, its own feedback included; 0 means that nothing uses its
    // signal.
    const int n = (c->feeds_itself ? 1 : 0) + fit_list_length(c->olist);
    const std::int32_t oe = c->input_eqs[10];
    if (fit_mask_any(0x4) && (c->rdfbits & RDFIO) && !(c->rdfbits & RDFCOM)) {
      // The I/O flag can go if nothing reads the cell or its output is always enabled. With two
      // fan-outs and a real enable signal it cannot, and the user gets an error.
      if (n == 0 || oe == 0 || fit_eqn_is_VCC(oe)) {
        c->rdfbits &= ~RDFIO;
        c->place_flags |= 1u << 30;
      } else {
        fit_locate(c->reg_id);
        fit_msg(FIT_E_DEMOTE, c->name);
        r = FIT_BAD;
      }
    }
    if (fit_mask_any(0x8) && (c->rdfbits & RDFCOM) && !(c->rdfbits & RDFIO)) {
      // Promotion also accepts a GND enable, which demotion does not. It needs RDFCOM set where
      // demotion needs it clear, so no cell goes through both in one pass.
      if (n == 0 || oe == 0 || fit_eqn_is_VCC(oe) || fit_eqn_is_GND(oe)) {
        c->rdfbits |= RDFIO;
        c->place_flags |= 1u << 31;
      } else {
        fit_locate(c->reg_id);
        fit_msg(FIT_E_PROMOTE, c->name);
        r = FIT_BAD;
      }
    }
  }
  return r;
}

int fit_check_part_mask() {
  int r = FIT_GOOD;
  // A failed conversion becomes a user error, yet the cells are still checked, so one run reports
  // the other problems too.
  if (fit_mask_any(0x8 | 0x4) && fit_IO_promote() == FIT_BAD) r = FIT_USER;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    mdp_AdvanceClock();
    if (fit_mask_any(0x10) && c->dual != nullptr) {
      locate_cell(c, RDFIO);
      fit_msg(FIT_E_NO_DUAL_IO);
      r = fit_merge(r, FIT_BAD);
    }
    check_terms(c, r);
    check_forms(c, r);
  }
  return r;
}

int fit_precheck_new_slate() {
  int r = FIT_GOOD;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    const std::int32_t O = c->input_eqs[10];
    const std::int32_t literal = fit_eq_single_literal(O);
    if (c->cell_flags & FIT_CELL_USE_OE) {
      // A cell flagged as using an output enable needs a single literal that names a real cell.
      // Literals 1 and -1 are constants and are refused; the continue then skips the sense checks
      // for this cell.
      if (DB_ABS(literal) <= 1 || !fit_is_rdf(literal)) {
        fit_internal(FIT_I_CELL_TEXT, "Illegal output enable for cell", c->name);
        continue;
      }
    } else if (O != 0 && O != 1 && O != -1 && DB_ABS(literal) != 1) {
      fit_internal(FIT_I_CELL_TEXT, "Incorrect use_oe for cell", c->name);
      continue;
    }
    const bool pos = (c->periph & FIT_PERIPH_OE_POS) != 0, neg = (c->periph & FIT_PERIPH_OE_NEG) != 0;
    // An output enable source must drive exactly one sense: both is the user's error, neither an
    // internal one. A cell that is not a source must have neither bit set.
    if (c->cell_flags & FIT_CELL_OE_SOURCE) {
      if (pos && neg) {
        locate_cell(c, RDFOUT);
        fit_msg(FIT_E_OE_BOTH_SENSES, c->name);
        r = FIT_USER;
      } else if (!pos && !neg) {
        fit_internal(FIT_I_CELL_TEXT, "Incorrect oe_source for cell", c->name);
      }
    } else if (pos || neg) {
      fit_internal(FIT_I_CELL_TEXT, "Incorrect oe_source for cell", c->name);
    }
  }
  if (fit_periph != nullptr && fit_periph->oe_count > fit_global_limit.periph_oe) {
    // The count can exceed what the array holds, so only the stored cells are located, while the
    // message gives the full count.
    const int listed = std::min(fit_periph->oe_count, static_cast<int>(FIT_PERIPH_LIST));
    for (int k = 0; k < listed; ++k) {
      const fit_cell* c = fit_periph->oe_cells[k];
      fit_locate((c->rdfbits & RDFMC) ? c->reg_id : c->pin_id);
    }
    const std::string names = fit_global_source_list(fit_periph->oe_cells, listed, fit_periph->oe_count);
    fit_msg(FIT_E_PERIPH_OE, fit_periph->oe_count, fit_global_limit.periph_oe, names.c_str());
    r = FIT_USER;
  }
  return r;
}
