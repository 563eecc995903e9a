// The inputs of the logic cells against the part's macrocells: once
// synthesis has built every cell, each equation on a control input (second
// data input, clock, clear, preset, clock enable, asynchronous load, output
// enable) must be one the macrocell can program: a constant (architecture
// bits), a signal the input takes directly (a dedicated input pin, the
// register's own output), or logic on an input that has product terms of
// its own.  A clock enable without an input of its own was already built
// into the data equation; what is left (a clear, a preset, an output enable
// from logic) is refused here with an error that locates the primitive,
// never handed on for the assembler to drop.

#include <algorithm>
#include <set>
#include <utility>

#include "cmpw/cmp.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_part.h"
#include "primsyn/ps_internal.h"

namespace {

// The name of each input slot in the messages.
constexpr const char* kInputs[PS_SLOTS] = {"data",        "second data input", "clock",
                                           "clear",       "preset",            "clock enable",
                                           "sixth input", "asynchronous load", "eighth input",
                                           "ninth input", "output enable"};

// The slots whose direct-feed mask may name a dedicated input pin (0x20,
// 0x40): the database tells those from the cell's global-signal bits.
bool takes_global_signals(int slot) { return slot == PS_CLK || slot == PS_CLR || slot == PS_PRE || slot == PS_OE; }

bool is_constant(std::int32_t cell, int slot) {
  std::int32_t v = ps_simple_eq(cell, slot);
  return v == DB_VCC_ID || v == DB_GND_ID;
}

// Whether the macrocell programs the equation in `slot` of `cell`.
bool programmable(const ddf* device, std::int32_t cell, int slot) {
  if (ps_rdf(cell)->input_eqs[slot] == 0 || is_constant(cell, slot)) return true;
  if (ge_port_terms(device, slot) > 0) return true;
  unsigned direct = static_cast<unsigned>(ge_port_direct_mask(device, slot));
  if (!takes_global_signals(slot)) direct &= ~0x60u;
  return direct != 0 && db_does_eq_match_mask(device, cell, slot, direct) != 0;
}

// Whether the cell's clear acts (its equation other than the inactive
// constant of the slot's form).
bool has_active_clear(const ddf* device, std::int32_t cell) {
  if (ps_rdf(cell)->input_eqs[PS_CLR] == 0) return false;
  const std::int32_t inactive = ge_force_invert(device, static_cast<int>(ps_rdf(cell)->rdf_bits), PS_CLR) ? DB_GND_ID : DB_VCC_ID;
  return ps_simple_eq(cell, PS_CLR) != inactive;
}

// The primitive a message about the cell's input locates and names.
std::int32_t named_primitive(std::int32_t cell, int slot) {
  const db_rdf* c = ps_rdf(cell);
  if (slot == PS_OE && c->tri_id != 0) return c->tri_id;
  if (c->reg_id >= DB_FIRST_ID) return c->reg_id;
  return c->tri_id != 0 ? c->tri_id : c->pin_id;
}

}  // namespace

int ps_check_cell_inputs(const ddf* device) {
  if (!ge_port_table_is_complete(device)) return 0;
  const char* family = ge_family_name_of_family(cmp_get_options()->family);
  int refused = 0;
  // One message for each primitive and input: a register that drives two
  // pins has a cell for each.
  std::set<std::pair<std::int32_t, int>> told;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    for (int slot = PS_IN2; slot < PS_SLOTS; ++slot) {
      if (programmable(device, r, slot)) continue;
      ++refused;
      const std::int32_t named = named_primitive(r, slot);
      if (!told.insert({named, slot}).second) continue;
      bool from_pin_only = (ge_port_direct_mask(device, slot) & 0x60) != 0;
      msg_id id = from_pin_only ? PS_E_INPUT_FROM_PIN_ONLY : PS_E_NO_SUCH_INPUT;
      // A preset beside a clear the macrocell programs: the one
      // asynchronous input is taken (a preset that acts only with the
      // clear was left out before this).
      if (slot == PS_PRE && !from_pin_only && has_active_clear(device, r) && programmable(device, r, PS_CLR))
        id = PS_E_CLEAR_AND_PRESET;
      // A preset alone is built as the clear of the inverted register
      // unless that clear takes more product terms than a macrocell has.
      if (id == PS_E_NO_SUCH_INPUT && slot == PS_PRE && named == ps_rdf(r)->reg_id && ps_preset_clear_too_wide(named)) {
        const int has = std::max(ps_slot_value(PS_CLR, 0), ps_slot_value(PS_IN1, 0));
        ps_locate_size_error(PS_E_PRESET_CLEAR_TOO_WIDE, named, family != nullptr ? family : "",
                             ps_preset_clear_terms(named), has);
        continue;
      }
      ps_locate_input_error(id, named, kInputs[slot], family != nullptr ? family : "");
    }
    ps_clock();
  }
  return refused;
}
