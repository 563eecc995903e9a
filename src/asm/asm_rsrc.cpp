// LAB clock, clear and asynchronous-load lines, routing elements and their
// configuration bits, peripheral and global control signals, the chip-wide
// architecture settings and the power-on reset.

#include <strings.h>

#include "asm/asm_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devname.h"

int asm_force_slow_slew_rate = 0;
std::int32_t asm_global_clocks[ASM_MAX_GLOBAL_CLOCKS] = {};
int asm_global_clocks_in_part = 0;

namespace {

constexpr const char* kUnit = "asrsrc";

int cell_lab(std::int32_t cell) {
  int m = asm_rdf(cell)->mc;
  return m >= 1 && m <= daf.hdr.n_mcs ? daf.mc_lab[m] : 0;
}

// The lowest line of `table` in LAB l that holds s, or 0.
int line_holding(asm_table& table, int l, int lines, std::int32_t s) {
  for (int k = 1; k <= lines; ++k)
    if (table.at(l, k) == s) return k;
  return 0;
}

int free_line(asm_table& table, int l, int lines) { return line_holding(table, l, lines, 0); }

bool has_no_clear_record() {
  for (int i = 1; i <= daf.hdr.arch1_bits; ++i)
    if (daf.arch_hdr1[i].arch_type == 87) return true;
  return false;
}

template <class Match>
std::int32_t next_element(std::int32_t signal, std::int32_t previous, std::int32_t element, const Match& match) {
  if (!asm_is_type(element, DBRT_MUX_ELEMENT)) return 0;
  const int n = asm_mux_fanouts(element);
  for (int k = 0; k < n; ++k) {
    std::int32_t f = asm_mux_fanout(element, k);
    if (!asm_is_type(f, DBRT_MUX_ELEMENT)) continue;
    if (f == previous) {
      db_ptr(f)->flags |= ASM_WALKED;
      continue;
    }
    if (match(asm_mux(f)) && (previous == 0 || (db_ptr(previous)->flags & ASM_WALKED))) return f;
  }
  for (int k = 0; k < n; ++k) {
    std::int32_t f = asm_mux_fanout(element, k);
    if (!asm_is_type(f, DBRT_MUX_ELEMENT) || asm_mux(f)->source_rdf != DB_ABS(signal)) continue;
    if (std::int32_t r = next_element(signal, previous, f, match)) return r;
  }
  return 0;
}

// Whether routing element x is the element of an output pin whose enable is
// GND on a look-up-table part.  Such a pin never drives, but its record
// cannot say so (Loom's and Weave's output-enable selects with nothing set
// enable the pin always); a pin whose element selects no source drives
// nothing, so the element is left unprogrammed.  The pin's element is the
// one its own record points to (its source is the pin itself); a
// bidirectional pin keeps the elements it feeds as an input.
bool is_never_driven_pin_element(std::int32_t x) {
  if (as_ddf.hdr.LUTInputs <= 0) return false;
  const std::int32_t pin = asm_mux(x)->source_rdf;
  if (pin <= 0 || !asm_is_type(pin, DBRT_RDF)) return false;
  const db_rdf* c = asm_rdf(pin);
  if (c->mux != x || !(c->rdf_bits & RDFPIN) || !(c->rdf_bits & RDFOUT) || (c->rdf_bits & (RDFMC | RDFPERIPH)))
    return false;
  if (c->more_bits & DB_RDF_OPEN_DRAIN) return false;
  return asm_get_simple_equation(pin, 10, 0) == -1;
}

}  // namespace

int asm_select_lab_clock_signal(std::int32_t cell) {
  const int l = cell_lab(cell), lines = daf.hdr.lab_clocks;
  std::int32_t s = asm_get_simple_equation(cell, 2, 1);
  if (DB_ABS(s) <= 23) {
    if (!asm_test(cell, RDFSYN | RDFASY)) return 1;
    s = DB_VCC_ID;
  }
  if (int k = line_holding(asm_lab_clocks, l, lines, s)) return k;
  if (int k = free_line(asm_lab_clocks, l, lines)) {
    asm_lab_clocks.at(l, k) = s;
    return k;
  }
  return 0;
}

int asm_select_lab_clear_signal(std::int32_t cell) {
  const int l = cell_lab(cell), lines = daf.hdr.lab_clears;
  std::int32_t s = asm_get_simple_equation(cell, 3, 1);
  ASM_CHECK_TEXT(!(asm_test(cell, RDFSYN | RDFASY) && s == 0),
                 "!(AS_TEST_RDF(rdfid, RDFSYN | RDFASY) && (factor_id ==DB_NO_ID))", kUnit);
  ASM_CHECK_TEXT(!(asm_test(cell, RDFCOM) && s != 0), "!(AS_TEST_RDF(rdfid, RDFCOM) && (factor_id != DB_NO_ID))", kUnit);
  if (s == 0) return 1;
  // A register cleared by VCC has no clear where its no-clear record
  // (type 87) says so: it reads no line, and takes none from the LAB's
  // other registers.  Elsewhere VCC shares line 1, except on Loom parts
  // without that record, where it holds a line of its own.
  if (s == DB_VCC_ID && has_no_clear_record()) return 1;
  const bool vcc_shares = s == DB_VCC_ID && !(as_ddf.hdr.flags & 0x400000u);
  if (int k = line_holding(asm_lab_clears, l, lines, s)) return k;
  if (int k = free_line(asm_lab_clears, l, lines)) {
    if (vcc_shares) return 1;
    asm_lab_clears.at(l, k) = s;
    return k;
  }
  return vcc_shares ? 1 : 0;
}

int asm_select_lab_async_load(std::int32_t cell) {
  const int l = cell_lab(cell), line = daf.hdr.lab_clears;
  std::int32_t s = asm_get_simple_equation(cell, 7, 1);
  if (s == 0 || s == DB_VCC_ID) return line;
  if (line < 1) {
    ASM_FAIL(kUnit, "no asynchronous load available");
    return 0;
  }
  std::int32_t& held = asm_lab_clears.at(l, line);
  if (held == 0) held = s;
  else if (held != s) ASM_FAIL(kUnit, "no asynchronous load available");
  return 0;
}

void asm_preprocess_lab_aload() {
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    if (!asm_test(r, RDFMC)) continue;
    std::int32_t s = asm_get_simple_equation(r, 7, 1);
    if (s != 0 && s != DB_VCC_ID) asm_select_lab_async_load(r);
  }
}

void asm_assemble_mux(std::int32_t element) {
  std::int32_t b = asm_mux(element)->bit_address_info;
  if (b == 0 || !asm_is_type(b, DBRT_BIT_ADDRESS) || is_never_driven_pin_element(element)) return;
  const db_bit_address* info = db_rec<db_bit_address>(b);
  const auto* e = db_tail<db_bit_address_entry>(info);
  for (int i = 0; i < info->count; ++i) {
    ASM_CHECK_TEXT(e[i].bits >= 0 && e[i].bits < 31 && e[i].setting < (1 << e[i].bits),
                   "DB_BIT_ADDRESS_PTR(bit_address_id)->info[i].setting < (1 << DB_BIT_ADDRESS_PTR(bit_address_id)->info[i].bits)",
                   kUnit);
    for (int k = 0; k < e[i].bits; ++k) as_setbit(static_cast<std::int64_t>(e[i].bit_address) + k, (e[i].setting >> (e[i].bits - 1 - k)) & 1);
  }
}

void asm_assemble_muxes() {
  for (std::int32_t x = 0; (x = db_find_next_record(x, DBRT_MUX_ELEMENT)) != 0;)
    if (asm_mux(x)->part == as_current_part_id) asm_assemble_mux(x);
}

std::int32_t asm_get_next_mux_element(std::int32_t signal, std::int32_t previous, std::int32_t element, int type) {
  return next_element(signal, previous, element, [type](const db_mux_element* m) { return m->info_type == type; });
}

std::int32_t asm_get_next_mux_element_by_usage(std::int32_t signal, std::int32_t previous, std::int32_t element,
                                                int usage) {
  return next_element(signal, previous, element, [usage](const db_mux_element* m) { return m->used_as == usage; });
}

std::int32_t asm_get_peripheral_signal_mux(std::int32_t signal, std::int32_t element, int usage) {
  std::int32_t m = asm_get_next_mux_element_by_usage(signal, 0, element, usage);
  if (m != 0) db_ptr(m)->flags &= ~ASM_WALKED;
  ASM_CHECK_TEXT(m != 0, "mux_id != DB_NO_ID", kUnit);
  return m;
}

std::int32_t asm_find_rdf_with_prop(std::uint32_t bits, std::int32_t signal, int slot) {
  std::int32_t found = 0;
  bool inverted = false;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, as_current_part_id)) != 0;) {
    if (!asm_test(r, bits)) continue;
    std::int32_t s = asm_get_simple_equation(r, slot, 1);
    if (found == 0) {
      if (DB_ABS(s) == signal && s != 0) found = r, inverted = s < 0;
    } else if ((s < 0) != inverted) {
      ASM_FAIL(kUnit, "Can not do a Global(clr) and a Global(!clr)");
    }
  }
  if (found == 0) ASM_FAIL(kUnit, "Global pin is not connected to any cell");
  return found;
}

int asm_is_oe_always_active(std::int32_t cell) {
  if (asm_rdf(cell)->tri_id == 0) return 0;
  std::int32_t e = asm_get_simple_equation(cell, 10, 1);
  std::int32_t enabling = ge_force_invert(&as_ddf, static_cast<int>(asm_rdf(cell)->rdf_bits), 10) ? -1 : 1;
  return e == 0 || e == enabling;
}

int asm_is_polarity_correct(std::int32_t cell, int slot, int positive) {
  std::int32_t s = asm_get_simple_equation(cell, slot, 1);
  if (!(DB_ABS(s) > 24 && asm_is_type(s, DBRT_RDF))) {
    ASM_FAIL(kUnit, "factor should be an RDF");
    return 1;
  }
  return (s > 0 && positive) || (s < 0 && !positive);
}

void asm_init_arch_globals() {
  const char* slew = ge_get_prj_cfg("FORCE_SLOW_SLEW_RATE");
  asm_force_slow_slew_rate = slew != nullptr && strcasecmp(slew, "ON") == 0;
  asm_global_clocks_in_part = 0;
  for (int v = 1; v <= as_ddf.hdr.VPNum; ++v) asm_global_clocks_in_part += (as_ddf.vp[v].mask & 0x8) != 0;
  ASM_CHECK_TEXT(asm_global_clocks_in_part <= ASM_MAX_GLOBAL_CLOCKS, "asm_global_clocks_in_part <= ASM_MAX_GLOBAL_CLOCKS",
                 kUnit);
  for (std::int32_t& c : asm_global_clocks) c = 0;
}

void asm_por() {
  const daf_hdr& h = daf.hdr;
  for (int m = 1; m <= h.n_mcs; ++m)
    for (int k = 0; k < h.pterms_per_mc; ++k) {
      std::int64_t base = (static_cast<std::int64_t>(daf.mc_pterm[m]) + static_cast<std::int64_t>(k) * h.mc_pt_offset) * h.pt_offset +
                          static_cast<std::int64_t>(daf.mc_data_bit[m]) * h.lab_offset;
      for (int w : {h.por_wl_1, h.por_wl_2}) as_setbit(base + static_cast<std::int64_t>(w) * h.wl_offset, k == 4);
    }
  for (const ge_pcf_except& x : asm_pcf.except) {
    if (x.address == -1) continue;
    for (int k = 0; k < h.n_data_bits; ++k)
      if (daf.bit_tab[k] & x.mask) as_setbit(static_cast<std::int64_t>(x.address) + static_cast<std::int64_t>(k) * h.lab_offset, 1);
  }
}
