// The placement check of the product-term and EPROM families: every cell
// and every LAB is tested against the part, each violation reported with
// its cells located.  Before placement only the cells the user put on pins
// are tested, so that an impossible assignment is reported as the user's.

#include <strings.h>

#include <algorithm>
#include <set>
#include <string>

#include "fitter/fit_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"

namespace {

// The result of a test that fails by assignment: 3 when the cell sits where
// the user put it, otherwise 2 unless already 3.
int by_assignment(int r, const fit_cell* c) {
  if (c->pin != 0 && c->pin == c->userpin) return FIT_USER;
  return fit_merge(r, FIT_BAD);
}

int holder_result(int r, const fit_cell* other, int pin) {
  if (other->userpin == pin) return FIT_USER;
  return fit_merge(r, FIT_BAD);
}

const char* pin_name(int vpin) { return fit_pin_name(vpin); }

fit_cell* clock_cell_of(int sclock) {
  if (sclock <= 0 || sclock >= fit_sclock_count || fit_clocks == nullptr) return nullptr;
  return fit_clocks[sclock].cell;
}

const char* kind_of_capability(const fit_cell* c) {
  if (c->rdfbits & RDFCLK) return "global clock";
  if (c->rdfbits & RDFGLOE_SOURCE) return "global OE";
  if (c->rdfbits & RDFGLCLR_SOURCE) return "global clear";
  if (c->rdfbits & RDFGLPRE_SOURCE) return "global preset";
  if (c->rdfbits & FIT_RDF_IOREG) return "I/O cell with";
  return "";
}

// The cells left without a pin that a message has told, by kind and the
// name the message gives them (one check pass).
std::set<std::string> told_unplaced;

std::string shown_name_of(const fit_cell* c) {
  const std::string design = fit_design_name(c);
  return !design.empty() ? design : c->name != nullptr ? c->name : "";
}

void locate_by_kind(const fit_cell* c) { fit_locate((c->rdfbits & RDFMC) ? c->reg_id : c->pin_id); }

// The first tests of a cell; the first that applies decides (steps 2.1 to 2.13).
int first_failure(fit_cell* c, int r, std::uint32_t P, fit_lab_info* L, std::uint32_t lab_flags, int S) {
  if (c->lab == 0 && c->userpin == 0) {
    r = fit_merge(r, FIT_BAD);
    if (!fit_mask_any(0x80000) && c->name[0] != '\0') {
      fit_locate(c->reg_id);
      fit_msg(c->is_global ? FIT_E_NOT_PLACED_GLOBAL : FIT_E_NOT_PLACED, shown_name_of(c).c_str());
    }
    return r;
  }
  if (c->pin == 0) {
    r = fit_merge(r, FIT_BAD);
    if (c->name[0] != '\0' && !c->bad_user_mux && !fit_mask_any(0x40)) {
      fit_locate(c->reg_id);
      if (fit_is_row_col()) {
        fit_bme_short_position(c);  // told with the others, once
      } else if (told_unplaced.insert(std::string(fit_type_name(c)) + " " + shown_name_of(c)).second) {
        // Cells the synthesis made are told by the design signal they stand
        // for, once for all of them.
        fit_error e{};
        fit_error_set(&e, 1, c);
        fit_error_print(&e);
      }
    }
    return r;
  }
  const char* pin = pin_name(c->pin);
  if ((lab_flags & RDFSYN) && (lab_flags & RDFASY) && !fit_mask_any(0x20)) {
    fit_cell* other = L != nullptr && L->clock_cell > 0 ? fit_get_cell(L->clock_cell - 1) : nullptr;
    if (other == nullptr) other = clock_cell_of(S);
    fit_locate(c->reg_id);
    if (other != nullptr) fit_locate(other->reg_id);
    fit_msg(FIT_E_SYN_ASY_LAB, c->name, other != nullptr ? other->name : "");
    return by_assignment(r, c);
  }
  if (c->dual != nullptr && c->dual->pin != 0 && c->dual->pin != c->pin) {
    r = c->dual->pin == c->dual->userpin ? FIT_USER : fit_merge(r, FIT_BAD);
    fit_locate_pin_assignment(c);
    fit_locate_pin_assignment(c->dual);
    fit_msg(FIT_E_DUAL_PINS, c->name);
    return r;
  }
  if ((c->rdfbits & RDFSYN) && c->lab != 0 && !fit_is_basalt() && S != -1 && S != 0 && c->sclock_index != S) {
    fit_locate_pin_assignment(c);
    fit_cell* k = clock_cell_of(S);
    fit_msg(FIT_E_LAB_CLOCK, c->name, k != nullptr ? k->name : "");
    return by_assignment(r, c);
  }
  if (P & 0x6000u) {
    fit_locate_pin_assignment(c);
    fit_msg(FIT_E_BAD_PIN, c->name, pin, (P & 0x2000u) ? "VCC" : "GND");
    return by_assignment(r, c);
  }
  if ((c->rdfbits & RDFMC) && (P & 0x4u) && !(P & 0x10u)) {
    fit_locate_pin_assignment(c);
    fit_msg(FIT_E_BAD_PIN, c->name, pin, "dedicated input");
    return by_assignment(r, c);
  }
  if (P == 0 || P == 0x10000000u) {
    fit_locate_pin_assignment(c);
    fit_msg(FIT_E_BAD_PIN, c->name, pin, P == 0 ? "N.C." : "dedicated configuration");
    return FIT_USER;
  }
  const int mc = c->mcell;
  const bool mc_ok = mc > 0 && mc <= fit_hdr().TotalMC;
  if ((c->rdfbits & RDFMC) && !(P & 0x8000u) && (!mc_ok || mc_used[mc] == nullptr)) {
    fit_internal(FIT_I_MCELL_MAP);
    return fit_merge(r, FIT_BAD);
  }
  fit_cell* pin_holder = io_used[c->pin];
  if (fit_is_pin_cell(c) && pin_holder != nullptr && pin_holder != c && pin_holder != c->dual) {
    r = holder_result(r, pin_holder, c->pin);
    fit_locate_pin_assignment(c);
    fit_locate_pin_assignment(pin_holder);
    fit_msg(FIT_E_PIN_TAKEN, c->name, pin_holder->name, pin);
    return r;
  }
  if (((c->rdfbits & RDFMC) || (c->cell_flags & FIT_CELL_SUM)) && !(P & 0x8000u) && mc_ok &&
      mc_used[mc] != nullptr && mc_used[mc] != c) {
    fit_cell* other = mc_used[mc];
    r = holder_result(r, other, c->pin);
    fit_locate(c->reg_id);
    fit_locate(other->reg_id);
    fit_msg(FIT_E_MCELL_TAKEN, c->name, other->name, fit_mcell_name(c->pin));
    return r;
  }
  if (fit_is_pin_cell(c) && pin_holder == nullptr) {
    fit_internal(FIT_I_PIN_MAP);
    return fit_merge(r, FIT_BAD);
  }
  return r;
}

// Step 3: the input registers of Slate parts.
int slate_input_register(fit_cell* c, int r) {
  if (!fit_is_slate() || !(c->rdfbits & FIT_RDF_IOREG)) return r;
  const bool single = fit_eq_single_literal(fit_rdf(c->rdf_id)->input_eqs[0]) != 0;
  if (!single || c->dual == nullptr || !(c->dual->rdfbits & RDFIO)) {
    fit_internal(FIT_I_CELL_TEXT, "Incorrect set up for input register", c->name);
    return r;
  }
  const std::uint32_t P = fit_vp_mask(c->pin);
  if ((c->pin != 0 && c->dual->pin != 0 && c->pin != c->dual->pin) || (c->pin != 0 && !(P & 0x1u))) {
    fit_locate_pin_assignment(c);
    fit_locate_pin_assignment(c->dual);
    fit_msg(FIT_E_INPUT_REGISTER_PIN, c->name, c->dual->name);
    r = (c->userpin != 0 || c->dual->userpin != 0) ? FIT_USER : fit_merge(r, FIT_BAD);
  }
  return r;
}

// Step 4: a Slate output-enable source must reach the output-enable line.
int slate_oe_source(fit_cell* c, int r) {
  if (!fit_is_slate() || !(c->cell_flags & FIT_CELL_OE_SOURCE) || c->userpin == 0) return r;
  const int U = c->userpin;
  const bool mc = (c->rdfbits & RDFMC) != 0, io = (c->rdfbits & RDFIO) != 0;
  bool can = false;
  if ((io || !mc) && (fit_vp_mask(U) & 0x1u) && mux_io_feeds_periphery(U)) can = true;
  if (mc && !io && mux_mcell_feeds_periphery(U)) {
    const fit_cell* on = io_used[U];
    can = can || on == nullptr || !(fit_rdf(on->rdf_id)->more_bits & (1u << 30));
  }
  if (can) return r;
  locate_by_kind(c);
  fit_error e{};
  fit_error_set(&e, 2, c);
  fit_error_print(&e);
  return FIT_USER;
}

// The kind of pin a message names, with its article: a dedicated pin by
// its function.
const char* kind_of_pin(std::uint32_t P) {
  if (P & GE_VP_GOE) return "a global output-enable";
  if (P & GE_VP_GCLR) return "a global clear";
  if (P & GE_VP_GPRESET) return "a global preset";
  if (P & GE_VP_GALOAD) return "a global load";
  // An input that drives no output.
  if ((P & (GE_VP_OUTPUT | GE_VP_DED_INPUT)) == GE_VP_DED_INPUT) return "a dedicated input";
  return "an I/O";
}

// The part's global clock pins read from the pins themselves, "none" where
// it has none.
std::string clock_pins_of_part() {
  std::string pins;
  for (int v = 1; v <= fit_hdr().VPNum; ++v)
    if (fit_vp(v).mask & GE_VP_GCLK) pins += (pins.empty() ? "" : ", ") + std::string(pin_name(v));
  return pins.empty() ? "none" : pins;
}

// A global clock on a pin that cannot drive the global clock is named with
// every clock pin it could use.  Only the parts whose LABs choose among
// clocks list their clock pins; the others (the row/column parts) leave
// the list empty, and there the clock is named with its pin, what that pin
// is, and the clock pins the part's pins have, so that the refusal is told.
void tell_clock_off_clock_pins(const fit_cell* c, std::uint32_t P) {
  fit_locate_pin_assignment(c);
  if (fit_number_of_clock_pins > 0) {
    for (int k = 0; k < fit_number_of_clock_pins; ++k)
      fit_msg(FIT_E_CLOCK_PIN, c->name, pin_name(fit_clock_pins[k]));
    return;
  }
  const std::string pin = pin_name(c->pin), clock_pins = clock_pins_of_part();
  fit_msg(FIT_E_GLOBAL_CLOCK_OFF_CLOCK_PINS, c->name, pin.c_str(), kind_of_pin(P), clock_pins.c_str());
}

// Step 6: the tests that run while nothing has failed.
int further_tests(fit_cell* c, int r, std::uint32_t P, int S, const fit_cell* K) {
  const char* pin = pin_name(c->pin);
  if ((c->rdfbits & RDFSYN) && S != -1 && S != 0 && c->sclock_index != S) {
    fit_locate_pin_assignment(c);
    fit_cell* k = clock_cell_of(S);
    fit_msg(FIT_E_LAB_CLOCK, c->name, k != nullptr ? k->name : "");
    return FIT_BAD;
  }
  // A clock off the clock pins (tested before the capabilities, which
  // would name the pin alone).
  if ((c->rdfbits & RDFCLK) && !(P & 0x8u)) {
    r = by_assignment(r, c);
    tell_clock_off_clock_pins(c, P);
    return r;
  }
  if ((c->rdfbits & ~P & 0xCE1A88FFu) != 0) {
    r = by_assignment(r, c);
    fit_locate_pin_assignment(c);
    if (P & FIT_RDF_PIN_CELL) {
      fit_msg(FIT_E_PIN_CAPABILITY, kind_of_capability(c), c->name, pin);
    } else if (P & 0x8000u) {
      fit_msg(FIT_E_ECELL_CAPABILITY, c->name, fit_ec_name(c->pin));
    } else {
      fit_msg(FIT_E_LCELL_CAPABILITY, c->name, fit_mcell_name(c->pin));
    }
    return r;
  }
  const int M = c->pin != 0 ? fit_vp(c->pin).mc : c->mcell;
  fit_cell* on_pin = c->pin != 0 ? io_used[c->pin] : nullptr;
  fit_cell* on_mc = M > 0 && M <= fit_hdr().TotalMC ? mc_used[M] : nullptr;
  if (fit_mask_any(0x10) && c->pin != 0 && on_pin != nullptr && on_mc != nullptr && on_pin != on_mc) {
    if (c->pin == c->userpin) {
      fit_locate_pin_assignment(c);
      fit_msg(FIT_E_PIN_MCELL_SHARED, on_pin->name, on_mc->name, fit_mcell_name(c->pin));
      return FIT_USER;
    }
    fit_internal(FIT_I_PIN_MCELL, on_pin->name, on_mc->name, M);
    return fit_merge(r, FIT_BAD);
  }
  // A dual I/O pair shares its position at a dual position, whatever reads
  // the register: the interconnect takes the macrocell's own output apart
  // from the pin's input.
  const bool partners = on_pin != nullptr && on_mc != nullptr && on_pin->dual == on_mc && (P & RDFDUAL);
  if (fit_mask_any(0x8000) && on_pin != nullptr && on_mc != nullptr && on_pin != on_mc && !partners) {
    // A buried cell that reaches the other LABs from its macrocell leaves
    // a dual position's pin to an input, global or not.
    const bool own_output = (P & RDFDUAL) && (on_pin->rdfbits & RDFINP) && !(on_mc->rdfbits & RDFIO) &&
                            fit_barrow_a_buried_reaches_from_macrocell(on_mc);
    const bool global_mc = !own_output && ((on_mc->rdfbits & RDFIO) || fit_barrow_a_cell_is_global(on_mc));
    if (global_mc || !(P & 0x100000u)) {
      fit_locate_pin_assignment(on_pin);
      fit_locate_pin_assignment(on_mc);
      fit_msg(global_mc ? FIT_E_PIN_GLOBAL_MCELL : FIT_E_PIN_MCELL_SHARED, on_pin->name, on_mc->name,
              fit_mcell_name(c->pin));
      return FIT_USER;
    }
  }
  if (P != 0 && (P & 0x8u) && !(c->rdfbits & RDFCLK) && !fit_is_basalt()) {
    if (c->rdfbits & RDFMC) {
      fit_locate_pin_assignment(c);
      fit_msg(FIT_E_GLOBAL_PIN, c->name, pin, "global Clock");
      return by_assignment(r, c);
    }
    if (fit_global_limit.clock == 1) {
      if (K == nullptr) return r;
      fit_locate_pin_assignment(c);
      fit_locate_pin_assignment(K);
      fit_msg(fit_global_auto[4] ? FIT_E_CLOCK_PIN_TAKEN_AUTO : FIT_E_CLOCK_PIN_TAKEN, pin, K->name);
      return FIT_USER;
    }
    const fit_lab_info* clock_lab = fit_lab(fit_vp(c->pin).clock_lab);
    const int S2 = clock_lab != nullptr ? clock_lab->sclock : 0;
    if (S2 != -1 && S2 != 0 && clock_cell_of(S2) != c) {
      fit_locate_pin_assignment(c);
      fit_locate_pin_assignment(clock_cell_of(S2));
      fit_msg(FIT_E_CLOCK_PIN_TAKEN, pin, clock_cell_of(S2) != nullptr ? clock_cell_of(S2)->name : "");
      return by_assignment(r, c);
    }
    if (fit_mask_any(0x1)) {
      locate_by_kind(c);
      fit_msg(FIT_E_GLOBAL_PIN, c->name, pin, "global Clock");
      return by_assignment(r, c);
    }
  }
  return r;
}

// Why the pins do not go round, with the figures where the design needs
// more than the part has: its pins, or the macrocells of its logic cells
// and of the inputs the dedicated inputs do not take.  On Slate the pins
// of enables beyond the global output-enable pins are no part of the
// pins' figure: those enables are the shortage, and say so.
void report_io_count() {
  const ddf_hdr& h = fit_hdr();
  const bool enables_over = fit_slate_report_global_enables_over();
  int pins = -fit_slate_enable_pins_beyond_global(), inputs = 0, cells = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->rdfbits & RDFOUT) pins += c->pins_needed;
    if ((c->rdfbits & RDFINP) && c->dual == nullptr) ++inputs;
    if (c->mcells_needed != 0 && !fit_is_packed(c)) ++cells;
  }
  const int extra = std::max(0, inputs - static_cast<int>(h.TotalDINum));
  // Located at the pins, or at the logic cells and inputs, that make up
  // the need.
  auto locate = [](std::uint32_t bits) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->rdfbits & bits) fit_locate(((*p)->rdfbits & RDFMC) ? (*p)->reg_id : (*p)->pin_id);
  };
  if (pins + inputs > h.IONum + h.TotalDINum) {
    locate(RDFOUT | RDFINP);
    fit_msg(FIT_E_ALL_PINS, pins + inputs, h.IONum + h.TotalDINum);
  } else if (fit_inputs_take_macrocells() && cells + extra > h.TotalMC) {
    locate(RDFMC | RDFINP);
    fit_msg(FIT_E_INPUT_MACROCELLS, cells + extra, cells, extra, static_cast<int>(h.TotalMC));
    fit_tell_inputs_beyond_dedicated(extra, "a macrocell");
    fit_tell_largest_signals("logic cells", fit_logic_cell_share);
  } else if (!enables_over) {
    fit_msg(FIT_E_IO_COUNT);
  }
}

// Step 9: the whole-chip I/O count.
int io_count(int r) {
  int q = FIT_GOOD;
  if (fit_mask_any(0x5400000)) {
    q = fit_bme_check_io_count();
  } else if (fit_mask_any(0x8000)) {
    q = fit_barrow_a_check_io_count();
  } else {
    q = Fit_Check_IO_Count();
  }
  if (q != FIT_BAD) return r;
  const char* ignore = ge_get_cfg("FIT_IGNORE_IO_CHECK");
  if (ignore != nullptr && strcasecmp(ignore, "on") == 0) return r;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->pin != 0 && c->dual == nullptr && c->inputs_needed != 0 && (fit_vp_mask(c->pin) & 0x2u))
      fit_locate_pin_assignment(c);
  }
  if (fit_design_has_user_io_pin()) {
    fit_msg(FIT_E_IO_COUNT_USER);
    return FIT_USER;
  }
  report_io_count();
  return FIT_BAD;
}

}  // namespace

int Fit_Check(int user_only) {
  int r = FIT_GOOD;
  if (!user_only) Fit_Check_User_Pins();
  if (LABInfo != nullptr)
    for (int n = fit_hdr().LABNum; n >= 1; --n) LABInfo[n].clock_cell = 0;
  const fit_cell* K = nullptr;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->rdfbits & RDFCLK) K = *p;
  const int type = ge_generic_part_type(fit_part_name);
  const bool barrow = type >= 27 && type <= 30;
  // On a row/column part the cells left without a position are told once,
  // grouped, after the loop.
  if (fit_is_row_col()) fit_bme_short_begin();
  told_unplaced.clear();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (fit_is_packed(c) || (user_only && c->pin == 0)) continue;
    const std::uint32_t P = fit_vp_mask(c->pin);
    fit_lab_info* L = c->lab > 0 ? fit_lab(c->lab) : nullptr;
    const int S = L != nullptr ? L->sclock : 0;
    std::uint32_t lab_flags = 0;
    if (S != -1 && S != 0 && clock_cell_of(S) != nullptr) {
      lab_flags = clock_cell_of(S)->rdfbits | c->rdfbits;
    } else if (S == -1 && barrow) {
      // A Barrow LAB whose secondary clock is not chosen yet: its
      // registers on that clock and its array-clocked ones each select
      // their clock in their own macrocell, and the placement puts both in
      // one LAB, so pins that do so are not refused before it.
    } else if (L != nullptr && L->clock_cell > 0) {
      lab_flags = fit_get_cell(L->clock_cell - 1)->rdfbits | c->rdfbits;
    }
    r = first_failure(c, r, P, L, lab_flags, S);
    r = slate_input_register(c, r);
    if (user_only) r = slate_oe_source(c, r);
    if (L != nullptr && (c->rdfbits & (RDFSYN | RDFASY)) && (!(c->rdfbits & RDFASY) || !fit_mask_any(0x20)))
      L->clock_cell = c->secondary_index + 1;
    if (r == FIT_GOOD && c->pin != 0) r = further_tests(c, r, P, S, K);
  }
  if (fit_is_row_col()) fit_bme_short_print();
  if (fit_mask_any(0x8000) && r == FIT_GOOD) {
    // Where every position is global and its pin and macrocell serve two
    // global cells apart, the positions the pin and macrocell tests hold
    // bound the global cells: the part's figure counts positions.  (The
    // count brings the cells' global marks up to date either way.)
    const int n = fit_barrow_a_count_placed_globals();
    if (n > fit_hdr().GlobalNum && !fit_barrow_a_buried_cells_share_pins()) {
      r = FIT_BAD;
      fit_refuse_global_cells(n);
    }
    if (r == FIT_GOOD) {
      const int q = fit_check_connection();
      if (q == FIT_BAD || q == FIT_USER) r = q;
    }
  }
  if (!fit_is_row_col()) {
    const int q = Fit_Check_LABs(user_only);
    if (q == FIT_REBUILD) {
      r = FIT_REBUILD;
    } else if (q != FIT_GOOD) {
      r = user_only ? FIT_USER : fit_merge(r, FIT_BAD);
    }
  }
  if (r == FIT_GOOD) r = io_count(r);
  return r;
}

int Fit_Check_LABs(int user_only) {
  int r = FIT_GOOD;
  const ddf_hdr& h = fit_hdr();
  auto locate_lab = [](int n) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->lab == n) fit_locate_pin_assignment(*p);
  };
  for (int n = h.LABNum; n >= 1; --n) {
    fit_lab_info& L = LABInfo[n];
    int physical = L.real_lab;
    if (physical == 0 && fit_virtual_is_real_lab) physical = n;
    if (physical == 0) continue;
    const char letter = fit_lab_letter(physical);
    const char text[2] = {letter, '\0'};
    if (L.pins > fit_lab_pins(physical) && !fit_qls_ignore_min_pins_to_fix_lab(n)) {
      locate_lab(n);
      r = user_only ? FIT_USER : FIT_BAD;
      fit_msg(user_only ? FIT_E_LAB_PINS_USER : FIT_E_LAB_PINS, letter);
    }
    // Before placement (the assignments alone) a feeder not placed yet
    // counts no interconnect input of the LAB: on a part without LAB-local
    // feedback the LAB's count charges it one, though placed beside its
    // readers it takes none.
    const int pia = user_only ? fit_lab_placed_pia_inputs(n) : L.pia_inputs;
    if (h.MaxLABIn != 0 && pia > h.MaxLABIn) {
      if (fit_qls_insert_lcells_to_fix_lab(n)) {
        r = FIT_REBUILD;
      } else if (!fit_qls_ignore_min_pins_to_fix_lab(n)) {
        locate_lab(n);
        r = user_only ? FIT_USER : FIT_BAD;
        fit_msg(user_only ? FIT_E_LAB_PIA_USER : FIT_E_LAB_PIA, text, pia, static_cast<int>(h.MaxLABIn));
      }
    }
    if (L.exp_count + L.shared_exps > h.MaxExp) {
      if (fit_qls_insert_lcells_to_fix_lab(n)) {
        r = FIT_REBUILD;
      } else if (!fit_qls_ignore_min_pins_to_fix_lab(n)) {
        locate_lab(n);
        r = user_only ? FIT_USER : FIT_BAD;
        fit_msg(user_only ? FIT_E_LAB_EXPANDERS_USER : FIT_E_LAB_EXPANDERS, text, L.exp_count + L.shared_exps,
                static_cast<int>(h.MaxExp));
      }
    }
  }
  return r;
}

int fit_check_connection() {
  if (!fit_mask_any(0x8000)) return FIT_GOOD;
  int r = FIT_GOOD;
  auto first_outside = [](const fit_cell* c) -> fit_cell* {
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o)
      if ((*o)->lab != 0 && c->lab != 0 && (*o)->lab != c->lab) return *o;
    return nullptr;
  };
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (fit_barrow_a_dual_register_keeps_local(c) && c->is_global)
      if (fit_cell* f = first_outside(c); f != nullptr) {
        r = fit_merge(r, FIT_BAD);
        fit_locate(c->reg_id);
        fit_locate(f->reg_id);
        fit_msg(FIT_E_DUAL_GLOBAL_FANOUT, c->name);
      }
    if (c->is_global && fit_barrow_a_enable_keeps_local(c)) {
      r = fit_merge(r, FIT_BAD);
      fit_locate(c->reg_id);
      fit_msg(FIT_E_GLOBAL_OE, c->name);
      return r;
    }
    if (r != FIT_GOOD || c->pin == 0 || c->lab == 0 || c->lab == 1) continue;
    const char* pin = fit_pin_name(c->pin);
    const int lab_code = c->lab + 63;
    if (c->is_global && !(fit_vp_mask(c->pin) & FIT_VP_GLOBAL_CELL)) {
      if (c->pin == c->userpin) {
        r = FIT_USER;
        fit_locate_pin_assignment(c);
        fit_msg(FIT_E_LOCAL_FANOUT, c->name, pin, lab_code);
      } else {
        r = fit_merge(r, FIT_BAD);
        fit_internal(FIT_I_GLOBAL_PIN, c->name, pin, lab_code);
        return r;
      }
    } else if (!c->is_global) {
      if (fit_cell* f = first_outside(c); f != nullptr) {
        r = FIT_USER;
        fit_locate(c->reg_id);
        fit_locate(f->reg_id);
        fit_msg(FIT_E_LOCAL_FANOUT, c->name, pin, lab_code);
      }
    }
  }
  return r;
}

int fit_design_has_user_io_pin() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->userpin != 0 && (fit_vp_mask((*p)->userpin) & 0x1u)) return 1;
  return 0;
}

void Fit_Check_User_Pins() {
  int moved = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->pin == 0) continue;
    const ddf_vp& vp = fit_vp(c->pin);
    bool lost = (c->userpin != 0 && c->userpin != c->pin) || (c->userlab != 0 && vp.lab != 0 && vp.lab != c->userlab);
    if (!lost && fit_is_row_col() && c->bme != nullptr) {
      const bool io = (vp.mask & 0x1u) != 0;
      const int row = (io ? vp.row : vp.cell_row) + 1, col = (io ? vp.col : vp.cell_col) + 1;
      if (c->bme->user_row > 0) {
        lost = c->bme->user_row != row;
      } else if (c->bme->user_col > 0) {
        lost = c->bme->user_col != col;
      }
    }
    if (!lost) continue;
    fit_locate_pin_assignment(c);
    ++moved;
  }
  if (moved > 0) fit_msg(FIT_M_USER_LOCATIONS_NOT_KEPT);
}

bool fit_inputs_take_macrocells() {
  const int type = ge_generic_part_type(fit_part_name);
  return fit_mask_any(0x10) || (type >= 27 && type <= 29 && !fit_io_positions_dual()) ||
         (type == 30 && !fit_barrow_a_inputs_share_macrocells());
}
