// The prechecks before placement: enough pins for each kind of global
// signal, global signals on pins able to carry them, enough I/O pins,
// dedicated inputs, macrocells, expanders and LAB interconnect inputs, and
// the family rules; every shortage is reported with its cells located.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_debug.h"

int fit_global_auto[5] = {0, 0, 0, 0, 0};

namespace {

constexpr std::uint32_t kAnyGlobal = 0x4E000808u;

// The global-signal kinds in the order they are tested: output enable,
// clear, preset, asynchronous load, clock.
struct global_kind {
  std::uint32_t cell_bit;
  std::uint32_t pin_bit;
  const char* text;
  std::int32_t fit_global_limits::*limit;
};
constexpr int kOe = 0, kClear = 1, kPreset = 2, kAload = 3, kClock = 4;
const global_kind kKinds[5] = {
    {RDFGLOE_SOURCE, 0x2000000u, "global Output Enable", &fit_global_limits::oe},
    {RDFGLCLR_SOURCE, 0x4000000u, "global Clear", &fit_global_limits::clear},
    {RDFGLPRE_SOURCE, 0x8000000u, "global Preset", &fit_global_limits::preset},
    {RDFGLALOAD_SOURCE, 0x40000000u, "global Preset", &fit_global_limits::aload},
    {RDFCLK, 0x8u, "global Clock", &fit_global_limits::clock},
};

int limit_of(int kind) { return fit_global_limit.*kKinds[kind].limit; }

bool is_auto_global(const fit_cell* c) {
  if (fit_rdf(c->rdf_id)->mode_bits & DB_RDF_AUTO_GLOBAL) return true;
  const std::int32_t pin = fit_rdf(c->rdf_id)->pin_id;
  return pin != 0 && db_is_valid_record(pin) && db_record_size(pin) >= sizeof(db_node) && db_rec<db_node>(pin)->machine != 0;
}

void locate_each(std::uint32_t bits, bool pin_id) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->rdfbits & bits) fit_locate(pin_id ? (*p)->pin_id : (*p)->reg_id);
}

struct counters {
  int sources[5] = {};
  int global_cells = 0, dual_io = 0, out_pins = 0, reserved = 0, min_out = 0, inputs = 0, buried = 0,
      macrocells = 0, io_inputs = 0, oe_sources = 0;
  int pin_users[5] = {};  // user-placed cells on pins able to carry a kind they do not drive
  int basalt_users = 0;
};

void count_sources(counters& n) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    for (int k = 0; k < 5; ++k)
      if (c->rdfbits & kKinds[k].cell_bit) {
        ++n.sources[k];
        if (is_auto_global(c)) fit_global_auto[k] = 1;
      }
    if (c->rdfbits & kAnyGlobal) ++n.global_cells;
  }
}

// The input pin whose complement the output pin paired with input cell c
// drives, else "": a global enable pin carries no complement, so the
// complement of a pin that enables outputs too takes a pin of its own.
std::string complemented_input(const fit_cell* c) {
  for (std::int32_t cp = 0; (cp = db_find_next_record(cp, DBRT_CONNECTED_PINS)) != 0;) {
    const db_connected_pins* pins = db_rec<db_connected_pins>(cp);
    if (pins->cnt != 2 || db_tail<std::int32_t>(pins)[0] != c->rdf_id || !fit_is_rdf(db_tail<std::int32_t>(pins)[1]))
      continue;
    const db_rdf* driver = fit_rdf(db_tail<std::int32_t>(pins)[1]);
    std::int32_t lit = fit_eq_single_literal(driver->input_eqs[0]);
    if (fit_eq_single_literal(driver->input_eqs[1]) == DB_VCC_ID) lit = -lit;
    const fit_cell* pin = lit < -1 ? fit_cell_of_rdf(-lit) : nullptr;
    if (pin != nullptr && (pin->rdfbits & RDFINP)) return fit_shown_name(pin);
  }
  return "";
}

// A global signal's source by the name the design gave it; an enable the
// partitioner brought back in by a pin of its own, which the design did
// not name, as the complement of the pin it is ("the complement of 'c'"),
// else by the output it enables ("the enable of 't0'").
std::string global_source_name(const fit_cell* c) {
  if (std::string n = fit_design_name(c); !n.empty()) return "'" + n + "'";
  if (c->rdfbits & RDFGLOE_SOURCE)
    if (const std::string pin = complemented_input(c); !pin.empty()) return "the complement of '" + pin + "'";
  if (c->rdfbits & RDFGLOE_SOURCE)
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if (DB_ABS(fit_eq_single_literal(fit_rdf((*p)->rdf_id)->input_eqs[10])) == c->rdf_id)
        return "the enable of '" + fit_shown_name(*p) + "'";
  return "";
}

// The sources of the cells with any of the bits, the first few by name and
// then how many more.
std::string global_source_names(std::uint32_t bits) {
  std::vector<std::string> names;
  int unnamed = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    if (!((*p)->rdfbits & bits)) continue;
    const std::string n = global_source_name(*p);
    if (n.empty() || std::find(names.begin(), names.end(), n) != names.end())
      ++unnamed;
    else
      names.push_back(n);
  }
  return fit_joined_names(names, unnamed);
}

}  // namespace

std::string fit_global_source_list(const fit_cell* const* cells, int listed, int total) {
  std::vector<std::string> names;
  int unnamed = total - listed;
  for (int k = 0; k < listed; ++k) {
    const std::string n = cells[k] != nullptr ? global_source_name(cells[k]) : "";
    if (n.empty() || std::find(names.begin(), names.end(), n) != names.end())
      ++unnamed;
    else
      names.push_back(n);
  }
  return fit_joined_names(names, unnamed);
}

namespace {

// The enables the partitioner brought back in by an input pin of their
// own, paired with the output pin that sends them out.
int enable_pin_pairs() {
  int pairs = 0;
  for (std::int32_t cp = 0; (cp = db_find_next_record(cp, DBRT_CONNECTED_PINS)) != 0;) {
    const db_connected_pins* pins = db_rec<db_connected_pins>(cp);
    if (pins->cnt != 2 || !fit_is_rdf(db_tail<std::int32_t>(pins)[0])) continue;
    const fit_cell* in = fit_cell_of_rdf(db_tail<std::int32_t>(pins)[0]);
    pairs += in != nullptr && (in->rdfbits & RDFGLOE_SOURCE) && (in->rdfbits & RDFINP);
  }
  return pairs;
}

int enable_sources() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) n += ((*p)->rdfbits & RDFGLOE_SOURCE) != 0;
  return n;
}

}  // namespace

int fit_slate_enable_pins_beyond_global() {
  if (!fit_is_slate()) return 0;
  const int beyond = enable_sources() - fit_global_limit.oe;
  return beyond > 0 ? 2 * std::min(beyond, enable_pin_pairs()) : 0;
}

bool fit_slate_report_global_enables_over() {
  if (!fit_is_slate() || enable_sources() <= fit_global_limit.oe) return false;
  locate_each(RDFGLOE_SOURCE, true);
  fit_msg(FIT_E_GLOBAL_ENABLES, enable_sources(), fit_global_limit.oe, global_source_names(RDFGLOE_SOURCE).c_str());
  return true;
}

namespace {

// Step 3: the global limits; r and g change on a shortage.
void check_global_limits(const counters& n, int& r, int& g) {
  auto fail = [&](int needed, int limit, const char* text, std::uint32_t locate_bits) {
    locate_each(locate_bits, true);
    fit_msg(FIT_E_GLOBAL_SIGNALS, needed, text, text, limit, global_source_names(locate_bits).c_str());
    r = FIT_USER;
    g = 1;
  };
  // A Slate macrocell's output enable is a global pin or a constant: the
  // refusal names the enables (and clocks) that want the pins.
  auto fail_named = [&](msg_id id, int needed, int limit, std::uint32_t bits) {
    locate_each(bits, true);
    fit_msg(id, needed, limit, global_source_names(bits).c_str());
    r = FIT_USER;
    g = 1;
  };
  const bool enables_over = n.sources[kOe] > fit_global_limit.oe;
  if (enables_over) {
    if (fit_is_slate())
      fail_named(FIT_E_GLOBAL_ENABLES, n.sources[kOe], fit_global_limit.oe, RDFGLOE_SOURCE);
    else
      fail(n.sources[kOe], fit_global_limit.oe, kKinds[kOe].text, RDFGLOE_SOURCE);
  }
  // The clocks beside the enables, which could take the array clock, are
  // no shortage of their own once the enables alone are too many.
  if (fit_is_slate() && !enables_over && n.sources[kClock] + n.sources[kOe] > fit_global_limit.clock_or_oe)
    fail_named(FIT_E_GLOBAL_CLOCKS_AND_ENABLES, n.sources[kClock] + n.sources[kOe], fit_global_limit.clock_or_oe,
               RDFCLK | RDFGLOE_SOURCE);
  for (int k : {kPreset, kClear, kAload})
    if (n.sources[k] > limit_of(k)) fail(n.sources[k], limit_of(k), kKinds[k].text, kKinds[k].cell_bit);
  // The clock check that follows tells a row/column part's clock shortage
  // where the part has peripheral clock lines.
  if (fit_is_row_col() && n.sources[kClock] > fit_global_limit.clock && fit_periph == nullptr)
    fail(n.sources[kClock], fit_global_limit.clock, kKinds[kClock].text, RDFCLK);
  if (g == 0 && n.global_cells > fit_global_limit.any &&
      (fit_is_row_col() || fit_sclock_count <= fit_global_limit.clock + 1))
    fail(n.global_cells, fit_global_limit.any, "global", kAnyGlobal);
}

// Step 4.1: the global kinds a product-term cell combines.
void check_combined_globals(fit_cell* c, int& r) {
  const std::uint32_t b = c->rdfbits;
  if ((b & RDFCLK) && (b & (RDFGLOE_SOURCE | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE))) {
    fit_locate(c->pin_id);
    fit_msg(FIT_E_CLOCK_AND_GLOBAL);
    r = FIT_USER;
  }
  if ((b & RDFGLOE_SOURCE) && (b & (RDFGLCLR_SOURCE | RDFGLPRE_SOURCE))) {
    fit_locate(c->pin_id);
    fit_msg(FIT_E_OE_AND_GLOBAL);
    r = FIT_USER;
  }
  const std::pair<std::uint32_t, int> routed[3] = {{RDFGLOE_SOURCE, 10}, {RDFGLCLR_SOURCE, 3}, {RDFGLPRE_SOURCE, 4}};
  for (const auto& [bit, slot] : routed)
    if ((b & bit) && !(fit_sec_sig(slot, FIT_SEC_GLOBAL_BITS) & 0x60)) c->rdfbits &= ~bit;
  if ((b & RDFGLPRE_SOURCE) && (b & RDFGLCLR_SOURCE)) {
    fit_locate(c->pin_id);
    fit_msg(FIT_E_PRESET_AND_CLEAR);
    r = FIT_USER;
  }
}

const char* first_kind_text(const fit_cell* c) {
  for (int k : {kClock, kOe, kClear, kPreset, kAload})
    if (c->rdfbits & kKinds[k].cell_bit) return kKinds[k].text;
  return "";
}

// Step 4.4: a cell with a binding user location.
void check_user_location(fit_cell* c, counters& n, int g, int& r) {
  const std::uint32_t P = fit_vp_mask(c->userpin);
  const char* pin = fit_pin_name(c->userpin);
  if (fit_is_basalt()) {
    if ((P & kAnyGlobal) && !(c->rdfbits & kAnyGlobal)) ++n.basalt_users;
    if (g == 0 && (P & kAnyGlobal) && !(c->rdfbits & kAnyGlobal) && n.basalt_users + n.global_cells > fit_global_limit.any) {
      fit_locate_pin_assignment(c);
      fit_msg(FIT_E_GLOBAL_PIN, c->name, pin, "global");
      r = FIT_USER;
    }
  } else {
    for (int k : {kClear, kOe, kPreset, kAload, kClock}) {
      if (!(P & kKinds[k].pin_bit) || (c->rdfbits & kKinds[k].cell_bit)) continue;
      ++n.pin_users[k];
      if (n.sources[k] + n.pin_users[k] > limit_of(k)) {
        r = FIT_USER;
        fit_locate_pin_assignment(c);
        fit_msg(fit_global_auto[k] ? FIT_E_GLOBAL_PIN_AUTO : FIT_E_GLOBAL_PIN, c->name, pin, kKinds[k].text);
      }
    }
  }
  for (int k : {kClear, kOe, kPreset})
    if ((c->rdfbits & kKinds[k].cell_bit) && !(P & kKinds[k].pin_bit)) {
      r = FIT_USER;
      fit_locate_pin_assignment(c);
      fit_msg(FIT_E_GLOBAL_PIN_KIND, kKinds[k].text);
    }
  if (!(c->rdfbits & RDFCLK) && fit_mask_any(0x1) && (P & 0x8u)) {
    r = FIT_USER;
    fit_locate_pin_assignment(c);
    fit_msg(FIT_E_SCLOCK_PIN, c->name, pin);
  }
}

void count_cell(const fit_cell* c, counters& n) {
  if (c->dual != nullptr && (c->rdfbits & RDFIO)) ++n.dual_io;
  if (c->rdfbits & RDFOUT) n.out_pins += c->pins_needed;
  if (c->place_flags & ((1u << 27) | (1u << 28))) ++n.reserved;
  n.min_out += c->min_opin;
  if ((c->rdfbits & RDFINP) && c->dual == nullptr) ++n.inputs;
  if (!fit_mask_any(0x1) && (c->rdfbits & RDFCLK))
    for (int k = 1; k < fit_sclock_count; ++k)
      if (fit_clocks[k].cell == c && fit_clocks[k].labs_required > 1) n.inputs += fit_clocks[k].labs_required - 1;
  if (!fit_is_pin_cell(c) && c->dual == nullptr) ++n.buried;
  if (c->mcells_needed != 0 && !fit_is_packed(c)) ++n.macrocells;
  if (fit_is_row_col() && (c->rdfbits & FIT_RDF_IOREG) && (c->rdfbits & RDFINP)) ++n.io_inputs;
  if ((c->rdfbits & RDFMC) && (c->cell_flags & FIT_CELL_OE_SOURCE)) ++n.oe_sources;
}

// Step 4: the second pass over the cells.
void check_cells(counters& n, int g, int& r) {
  const ddf_hdr& h = fit_hdr();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    mdp_AdvanceClock();
    count_cell(c, n);
    if (!fit_is_row_col()) check_combined_globals(c, r);
    if (c->clique == c && c->exp_count + c->shared_exp_count > h.MaxExp) {
      r = fit_merge(r, FIT_BAD);
      fit_locate(c->reg_id);
      fit_msg(FIT_E_CELL_EXPANDERS, fit_shown_name(c).c_str(), c->exp_count + c->shared_exp_count, static_cast<int>(h.MaxExp));
    }
    if (c->rdfbits & kAnyGlobal) {
      const bool accepted = c->dual != nullptr && fit_is_slate() &&
                            ((c->rdfbits & FIT_RDF_IOREG) || (c->dual->rdfbits & FIT_RDF_IOREG));
      if ((c->dual == nullptr && (c->rdfbits & RDFOUT)) || (c->dual != nullptr && !accepted)) {
        r = FIT_USER;
        fit_locate(c->tri_id);
        fit_locate(c->pin_id);
        fit_msg(FIT_E_OUTPUT_GLOBAL, c->name, first_kind_text(c));
      }
    }
    if (c->userpin != 0) check_user_location(c, n, g, r);
  }
}

void locate_cells(std::uint32_t bits) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->rdfbits & bits) fit_locate((bits == RDFMC) ? (*p)->reg_id : (*p)->rdf_id);
}

// Step 5: the whole-design counts.
void check_counts(const counters& n, int& r) {
  const ddf_hdr& h = fit_hdr();
  auto fail = [&] { r = fit_merge(r, FIT_BAD); };
  if (n.dual_io > h.GlobalNum) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->dual != nullptr && ((*p)->rdfbits & RDFIO)) fit_locate((*p)->pin_id);
    fit_msg(FIT_E_DUAL_IO_CELLS, n.dual_io, static_cast<int>(h.GlobalNum));
    fail();
  }
  // The pins of Slate enables beyond the global output-enable pins, an
  // output pin and an input pin each, are no part of what the design needs.
  const int beyond = fit_slate_enable_pins_beyond_global();
  const int out = n.out_pins - beyond / 2;
  if (out > h.IONum || n.min_out > h.IONum) {
    locate_cells(RDFOUT);
    if (out > h.IONum && out - n.reserved <= h.IONum) {
      fit_msg(FIT_E_OUTPUT_PINS_RESERVED, out, static_cast<int>(h.IONum), n.reserved);
    } else if (out > h.IONum) {
      fit_msg(FIT_E_OUTPUT_PINS, out, static_cast<int>(h.IONum));
    } else if (out + n.oe_sources > h.IONum && n.oe_sources > 0) {
      fit_msg(FIT_E_MIN_OUTPUT_PINS_OE, n.min_out, static_cast<int>(h.IONum), n.oe_sources);
    } else {
      fit_msg(FIT_E_MIN_OUTPUT_PINS, n.min_out, static_cast<int>(h.IONum));
    }
    fail();
  } else if (const int all = out + n.inputs - beyond / 2; all > h.IONum + h.TotalDINum || out + n.io_inputs > h.IONum) {
    locate_cells(RDFOUT | RDFINP);
    if (out + n.io_inputs > h.IONum) {
      fit_msg(FIT_E_ALL_PINS, all, static_cast<int>(h.IONum));
    } else if (all - n.reserved <= h.IONum + h.TotalDINum) {
      fit_msg(FIT_E_ALL_PINS_RESERVED, all, h.IONum + h.TotalDINum, n.reserved);
    } else {
      fit_msg(FIT_E_ALL_PINS, all, h.IONum + h.TotalDINum);
    }
    fail();
  }
  // On Basalt an output enable from an input pin beyond the global
  // output-enable pins reaches the peripheral lines through a relay cell
  // only: where those relays are what the part has no room for, the
  // refusal says so, naming the pins.
  // So does a bidirectional pin's read-back that more cells read than a row
  // holds beside the pin's driver.
  const bool over = n.macrocells > h.TotalMC;
  const std::vector<const fit_cell*> relayed = over ? fit_basalt_relayed_enable_pins() : std::vector<const fit_cell*>{};
  const std::vector<fit_basalt_readback> readbacks =
      over ? fit_basalt_needed_readback_relays() : std::vector<fit_basalt_readback>{};
  const int relays = static_cast<int>(relayed.size() + readbacks.size());
  if (relays > 0 && n.macrocells - relays <= h.TotalMC) {
    // The pins of global clocks and clears take a relay whatever the
    // global output-enable pins carry.
    std::vector<const fit_cell*> beyond, own_pin;
    for (const fit_cell* c : relayed) (fit_basalt_relay_drives_registers(c) ? own_pin : beyond).push_back(c);
    if (!beyond.empty()) {
      for (const fit_cell* c : beyond) fit_locate(c->pin_id);
      fit_msg(beyond.size() == 1 ? FIT_E_ENABLE_RELAY : FIT_E_ENABLE_RELAYS, fit_name_list(beyond).c_str(),
              fit_global_enable_pins(), n.macrocells, static_cast<int>(h.TotalMC));
    }
    if (!own_pin.empty()) {
      for (const fit_cell* c : own_pin) fit_locate(c->pin_id);
      fit_msg(own_pin.size() == 1 ? FIT_E_GLOBAL_PIN_RELAY : FIT_E_GLOBAL_PIN_RELAYS, fit_name_list(own_pin).c_str(),
              n.macrocells, static_cast<int>(h.TotalMC));
    }
    for (const fit_basalt_readback& r : readbacks) {
      fit_locate(r.pin->pin_id);
      if (r.chained.empty())
        fit_msg(FIT_E_READBACK_RELAY, fit_name_list({r.pin}).c_str(), r.readers, r.row_room, n.macrocells,
                static_cast<int>(h.TotalMC));
      else
        fit_msg(FIT_E_READBACK_CHAIN_RELAY, fit_name_list(r.chained).c_str(), r.readers, r.row_room,
                n.macrocells, static_cast<int>(h.TotalMC));
    }
    // The design's own cells are the other way to make room for the relays.
    fit_tell_largest_signals("logic cells", fit_logic_cell_share);
    fail();
  } else if (over) {
    locate_cells(RDFMC);
    fit_msg(FIT_E_MACROCELLS, n.macrocells, static_cast<int>(h.TotalMC));
    fit_tell_largest_signals("logic cells", fit_logic_cell_share);
    fail();
  } else if (fit_is_row_col() && h.TotalMC > 0 &&
             n.macrocells > fit_settings_value.lcells_per_row_percent * h.TotalMC / 100) {
    locate_cells(RDFMC);
    fit_msg(FIT_E_LCELLS_PER_ROW, fit_settings_value.lcells_per_row_percent,
            ((n.macrocells - 1) * 100) / h.TotalMC + 1);
    fail();
  } else if (fit_inputs_take_macrocells() && !fit_mask_any(0x80000) &&
             n.inputs - h.TotalDINum + n.out_pins + n.buried > h.TotalMC) {
    if (n.out_pins + n.buried > h.TotalMC) {
      locate_cells(RDFMC);
      fit_msg(FIT_E_MACROCELLS, n.out_pins + n.buried, static_cast<int>(h.TotalMC));
    } else {
      // Located at the logic cells and inputs that make up the need.
      for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
        if ((*p)->rdfbits & (RDFMC | RDFINP))
          fit_locate(((*p)->rdfbits & RDFMC) ? (*p)->reg_id : (*p)->pin_id);
      fit_msg(FIT_E_INPUT_MACROCELLS, n.inputs - h.TotalDINum + n.out_pins + n.buried, n.out_pins + n.buried,
              n.inputs - h.TotalDINum, static_cast<int>(h.TotalMC));
      fit_tell_inputs_beyond_dedicated(n.inputs - h.TotalDINum, "a macrocell");
    }
    fit_tell_largest_signals("logic cells", fit_logic_cell_share);
    fail();
  }
}

}  // namespace

int Fit_Precheck() {
  int r = FIT_GOOD, g = 0;
  for (int& a : fit_global_auto) a = 0;
  if (!fit_is_row_col() && fit_init_sclock(1) != FIT_GOOD) g = 1;
  counters n;
  count_sources(n);
  check_global_limits(n, r, g);
  check_cells(n, g, r);
  check_counts(n, r);
  const ddf_hdr& h = fit_hdr();
  if (h.MaxExp > 0) r = fit_merge(r, Fit_Precheck_Expanders());
  if (r != FIT_BAD && h.MaxLABIn > 0 && Fit_Precheck_Interconnect() == FIT_BAD) r = fit_merge(r, FIT_BAD);
  if (!(fit_is_basalt() && fit_periph == nullptr)) r = fit_merge(r, Fit_Check_Clocks());
  if (fit_periph != nullptr) r = fit_merge(r, fit_check_clears());
  if (fit_mask_any(0x8000)) r = fit_merge(r, fit_pre_check_barrow_a(n.inputs, n.out_pins, n.dual_io, n.macrocells));
  if (r == FIT_GOOD) r = fit_check_part_mask();
  if (!fit_is_row_col()) {
    const int q = fit_precheck_cliques();
    if (q != FIT_GOOD && r != FIT_USER) r = q;
  }
  if (fit_is_slate()) {
    const int q = fit_precheck_new_slate();
    if (q != FIT_GOOD && r != FIT_USER) r = q;
  }
  return r;
}

int fit_adjust_expander_count(int x) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->rdfbits & RDFINP) continue;
    if (fit_mask_any(0x80000) && (c->rdfbits & RDFOUT)) continue;
    const int n = fit_init_exp_eaten_by_pterms(c->rdf_id);
    c->exp_count += n;
    c->exp_base += n;
  }
  return x;
}

namespace {

// Whether an input may sit on a dedicated input, where it costs no
// expander.  The placer puts plain inputs there as well as global sources
// (on every part, those whose LAB placer serves the global sources first
// too), so any input may, but one the user bound to an I/O pin: it takes
// that pin's I/O cell however the rest is placed.  All inputs save the
// same (the part's expanders per input), so the bound takes as many of
// them as the part has dedicated inputs, the least any placement spends.
bool may_take_dedicated_input(const fit_cell* c) {
  constexpr std::uint32_t kIoPin = 0x80;
  return c->userpin == 0 || (fit_vp_mask(c->userpin) & kIoPin) == 0;
}

// The fewest LAB counts the shared expanders of the cells `cells` (all the
// users of the expanders they share) can have: each LAB that holds a user of
// an expander counts it once, a LAB holds at most `capacity` macrocells and
// `expanders` expanders (its cells' own and each shared one its cells read),
// and where `one_kind` no LAB holds clocks of both kinds.  An exact search over
// the cells' LABs, with LABs told apart only by what they hold; -1 where it
// runs past its budget.
int fewest_shared_expander_counts(const std::vector<const fit_cell*>& cells, int labs, int capacity, int expanders,
                                  bool one_kind) {
  if (labs <= 0 || labs > 63 || capacity <= 0 || expanders <= 0) return -1;
  std::vector<std::int32_t> numbers;
  for (const fit_cell* c : cells)
    for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) numbers.push_back(*e);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const std::size_t n = cells.size();
  std::vector<std::vector<std::size_t>> uses(n);
  for (std::size_t k = 0; k < n; ++k)
    for (const std::int32_t* e = cells[k]->shared_exps; e != nullptr && *e != 0; ++e)
      uses[k].push_back(static_cast<std::size_t>(std::lower_bound(numbers.begin(), numbers.end(), *e) - numbers.begin()));
  std::vector<std::uint64_t> touched(numbers.size(), 0);
  std::vector<int> load(static_cast<std::size_t>(labs), 0), syn(static_cast<std::size_t>(labs), 0),
      asy(static_cast<std::size_t>(labs), 0), exps(static_cast<std::size_t>(labs), 0);
  int best = INT_MAX, used = 0;
  long budget = 200000;
  const int start = static_cast<int>(numbers.size());
  auto search = [&](auto&& self, std::size_t k, int cost) -> bool {
    if (--budget < 0) return false;
    if (cost >= best) return true;
    if (k == n) {
      best = cost;
      return true;
    }
    const fit_cell* c = cells[k];
    const int need = c->mcells_needed + c->extra_mcells;
    const bool s = (c->rdfbits & RDFSYN) != 0, a = (c->rdfbits & RDFASY) != 0;
    const int open = std::min(labs, used + 1);
    for (int b = 0; b < open; ++b) {
      const auto ub = static_cast<std::size_t>(b);
      if (load[ub] + need > capacity) continue;
      if (one_kind && ((s && asy[ub] > 0) || (a && syn[ub] > 0))) continue;
      const std::uint64_t bit = std::uint64_t{1} << b;
      int added = 0, fresh = 0;
      for (std::size_t e : uses[k])
        if (!(touched[e] & bit)) {
          ++fresh;
          if (touched[e] != 0) ++added;
        }
      const int taken = c->exp_count + fresh;
      if (exps[ub] + taken > expanders) continue;
      std::vector<std::uint64_t> saved;
      for (std::size_t e : uses[k]) saved.push_back(touched[e]);
      for (std::size_t e : uses[k]) touched[e] |= bit;
      load[ub] += need, syn[ub] += s, asy[ub] += a, exps[ub] += taken;
      const int was = used;
      if (b == used) ++used;
      const bool done = self(self, k + 1, cost + added);
      used = was;
      load[ub] -= need, syn[ub] -= s, asy[ub] -= a, exps[ub] -= taken;
      for (std::size_t j = 0; j < uses[k].size(); ++j) touched[uses[k][j]] = saved[j];
      if (!done) return false;
    }
    return true;
  };
  if (!search(search, 0, start) || best == INT_MAX) return -1;
  return best;
}

// Per shared expander: its users, and one user of each clock kind.  Every
// LAB that holds a user counts the expander once.
struct users {
  int n = 0;
  const fit_cell* syn = nullptr;
  const fit_cell* asy = nullptr;
};

// What the groups of cells joined by the expanders they share add to the
// expanders' count where a group cannot sit in one LAB (some of its
// expanders count in two), and the group of the largest addition, named by
// its cell of the most shared expanders.
struct group_excess {
  int excess = 0;
  const fit_cell* named = nullptr;
  int cells = 0;
  // The named group's expanders, its cells' own and the distinct shared
  // ones, where those and not its macrocells keep it out of one LAB; else 0.
  int over_expanders = 0;
};

// `count` holds each expander's users; `splits` tells an expander already
// counted twice for its users' clock kinds.
template <class Splits>
group_excess shared_expander_groups(const std::vector<users>& count, bool one_kind, Splits&& splits) {
  const ddf_hdr& h = fit_hdr();
  group_excess g;
  int named_gain = 0;
  std::vector<const fit_cell*> sharing;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (!((*p)->rdfbits & RDFINP) && (*p)->shared_exps != nullptr && *(*p)->shared_exps != 0) sharing.push_back(*p);
  auto shares = [&](const fit_cell* a, const fit_cell* b) {
    for (const std::int32_t* e = a->shared_exps; *e != 0; ++e)
      for (const std::int32_t* f = b->shared_exps; *f != 0; ++f)
        if (*e == *f && *e <= h.TotalExpNum) return true;
    return false;
  };
  std::vector<bool> seen(sharing.size(), false);
  for (std::size_t first = 0; first < sharing.size(); ++first) {
    if (seen[first]) continue;
    // The group in breadth-first order, so that each cell placed shares
    // with one placed before it.
    std::vector<const fit_cell*> group{sharing[first]};
    seen[first] = true;
    for (std::size_t k = 0; k < group.size(); ++k)
      for (std::size_t j = 0; j < sharing.size(); ++j)
        if (!seen[j] && shares(group[k], sharing[j])) seen[j] = true, group.push_back(sharing[j]);
    int mcells = 0;
    bool syn = false, asy = false;
    for (const fit_cell* c : group) {
      mcells += c->mcells_needed + c->extra_mcells;
      syn = syn || (c->rdfbits & RDFSYN);
      asy = asy || (c->rdfbits & RDFASY);
    }
    // The group's expanders as counted above.
    std::vector<std::int32_t> mine;
    int own = 0;
    for (const fit_cell* c : group) {
      own += c->exp_count;
      for (const std::int32_t* e = c->shared_exps; *e != 0; ++e)
        if (*e <= h.TotalExpNum) mine.push_back(*e);
    }
    std::sort(mine.begin(), mine.end());
    mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
    // One LAB may hold it all: within its macrocells, its expanders (the
    // cells' own and each shared one once) and, where it matters, one kind
    // of clock.
    const int needs = own + static_cast<int>(mine.size());
    const bool by_mcells = mcells > h.MaxMC || (one_kind && syn && asy);
    if (!by_mcells && needs <= h.MaxExp) continue;
    int counted = 0;
    for (std::int32_t e : mine) {
      const users& u = count[static_cast<std::size_t>(e)];
      counted += (u.n + h.MaxExp - 1) / h.MaxExp + (splits(u) ? 1 : 0);
    }
    // Where no split keeps each LAB within its expanders (a cell over them
    // alone, which the cell check refuses) or the search runs out, the
    // fewest counts without that limit are still a bound.
    int fewest = fewest_shared_expander_counts(group, h.LABNum, h.MaxMC, h.MaxExp, one_kind);
    if (fewest < 0) fewest = fewest_shared_expander_counts(group, h.LABNum, h.MaxMC, INT_MAX, one_kind);
    if (fewest <= counted) continue;
    g.excess += fewest - counted;
    if (fewest - counted > named_gain) {
      named_gain = fewest - counted;
      g.cells = static_cast<int>(group.size());
      g.named = group.front();
      g.over_expanders = by_mcells ? 0 : needs;
      auto shared = [](const fit_cell* c) {
        int k = 0;
        while (c->shared_exps[k] != 0) ++k;
        return k;
      };
      for (const fit_cell* c : group)
        if (shared(c) > shared(g.named)) g.named = c;
    }
  }
  return g;
}
}  // namespace

int Fit_Precheck_Expanders() {
  const ddf_hdr& h = fit_hdr();
  std::vector<users> count(static_cast<std::size_t>(h.TotalExpNum > 0 ? h.TotalExpNum + 1 : 1));
  int t = 0, inputs = 0, dedicated = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->rdfbits & RDFINP) {
      ++inputs;
      if (may_take_dedicated_input(c)) ++dedicated;
      continue;
    }
    for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) {
      if (*e > h.TotalExpNum) continue;
      users& u = count[static_cast<std::size_t>(*e)];
      ++u.n;
      if ((c->rdfbits & RDFSYN) && u.syn == nullptr) u.syn = c;
      if ((c->rdfbits & RDFASY) && u.asy == nullptr) u.asy = c;
    }
    t += c->exp_count;
  }
  inputs -= std::min(dedicated, static_cast<int>(h.TotalDINum));
  const int for_inputs = inputs > 0 ? inputs * h.ExpPerInput : 0;
  t += for_inputs;
  // Where a LAB takes clocks of one kind only (no part-mask bit 0x20), the
  // users of an expander that need both kinds sit in two LABs at least, and
  // the expander is counted in each.
  const bool one_kind = !fit_mask_any(0x20);
  auto splits = [&](const users& u) { return one_kind && u.n <= h.MaxExp && u.syn != nullptr && u.asy != nullptr; };
  int split = 0;
  if (h.MaxExp > 0)
    for (const users& u : count) {
      t += (u.n + h.MaxExp - 1) / h.MaxExp;
      if (splits(u)) ++split;
    }
  if (t > h.TotalExpNum) {
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if ((*p)->exp_count > 0) fit_locate((*p)->rdf_id);
    fit_msg(FIT_E_EXPANDERS, t, t - for_inputs, for_inputs, static_cast<int>(h.TotalExpNum));
    fit_tell_inputs_beyond_dedicated(for_inputs > 0 ? inputs : 0,
                                     h.ExpPerInput == 1 ? "a shareable expander" : "shareable expanders");
    fit_tell_largest_expander_signals();
    return FIT_BAD;
  }
  if (t + split <= h.TotalExpNum) {
    // The cells joined by the expanders they share, group by group: a group
    // that cannot sit in one LAB counts some of its expanders in two.
    const int plain = t + split;
    const group_excess g =
        h.MaxExp > 0 && h.MaxMC > 0 ? shared_expander_groups(count, one_kind, splits) : group_excess{};
    const int exact = plain + g.excess;
    if (exact <= h.TotalExpNum) return FIT_GOOD;
    fit_locate(g.named->rdf_id);
    if (g.over_expanders > 0)
      fit_msg(FIT_E_EXPANDERS_LAB_GROUP_EXPANDERS, exact, static_cast<int>(h.TotalExpNum), g.cells,
              fit_shown_name(g.named).c_str(), g.over_expanders, static_cast<int>(h.MaxExp));
    else
      fit_msg(FIT_E_EXPANDERS_LAB_GROUP, exact, static_cast<int>(h.TotalExpNum), g.cells, fit_shown_name(g.named).c_str(),
            static_cast<int>(h.MaxMC));
    return FIT_BAD;
  }
  // The pair named shares the most expanders among those split so.
  int shown = 0;
  const users* worst = nullptr;
  for (const users& u : count) {
    if (!splits(u)) continue;
    int same = 0;
    for (const users& v : count)
      if (splits(v) && v.syn == u.syn && v.asy == u.asy) ++same;
    if (same > shown) shown = same, worst = &u;
  }
  fit_locate(worst->syn->rdf_id);
  fit_locate(worst->asy->rdf_id);
  fit_msg(FIT_E_EXPANDERS_CLOCK_KINDS, t + split, static_cast<int>(h.TotalExpNum), fit_shown_name(worst->asy).c_str(),
          fit_shown_name(worst->syn).c_str(), shown);
  return FIT_BAD;
}

int Fit_Precheck_Interconnect() {
  const ddf_hdr& h = fit_hdr();
  int r = FIT_GOOD;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->mcells_needed == 0) continue;
    int m = c->mcells_needed, pins = c->pins_needed, inp = 0, asy = 0, syn = 0, routed = 0, on_dedicated = 0;
    for (fit_cell** fp = c->ilist; fp != nullptr && *fp != nullptr; ++fp) {
      const fit_cell* f = *fp;
      // On a part whose dedicated inputs reach every LAB as they are (bit
      // 0x100, the Barrow parts; not the row-and-column parts), an input
      // pin on a dedicated input takes no interconnect input, as the LAB
      // counts charge it: as many of the cell's input pins as there are
      // dedicated inputs may be placed there, so only the rest count
      // against the LAB's figure.
      if (fit_mask_any(0x100) && (fit_mask_any(0x8000) || !fit_is_row_col()) && !fit_mask_any(0x80) &&
          (f->rdfbits & RDFINP) && f->dual == nullptr && !(f->rdfbits & kAnyGlobal))
        ++on_dedicated;
      const std::uint32_t both = f->rdfbits | c->rdfbits;
      const int shared = f->shared_exp_count > c->shared_exp_count ? f->shared_exp_count : c->shared_exp_count;
      const bool share = (!((both & RDFSYN) && (both & RDFASY)) || fit_mask_any(0x20)) &&
                         f->exp_count + c->exp_count + shared <= h.MaxExp &&
                         (fit_mask_any(0x80) || (f->rdfbits & kAnyGlobal));
      if (!share) {
        ++routed;
        continue;
      }
      if (f->rdfbits & RDFMC) ++m;
      if (f->rdfbits & RDFOUT) ++pins;
      if (f->rdfbits & RDFINP) ++inp;
      if (f->rdfbits & RDFASY) ++asy;
      if (f->rdfbits & RDFSYN) ++syn;
    }
    int x = fit_mask_any(0x20) ? 0 : (syn < asy ? syn : asy);
    if (m - h.MaxMC > x) x = m - h.MaxMC;
    if (pins - h.BigLABPins > x) x = pins - h.BigLABPins;
    if (inp > h.TotalDINum) x += inp - h.TotalDINum;
    routed += x;
    if (routed - std::min(on_dedicated, static_cast<int>(h.TotalDINum)) > h.MaxLABIn) {
      fit_locate(c->rdf_id);
      fit_msg(FIT_E_CELL_PIA, c->name, routed, static_cast<int>(h.MaxLABIn));
      r = FIT_BAD;
    }
  }
  return r;
}

int Fit_Check_Clocks() {
  const int limit = fit_global_limit.clock;
  if (fit_periph != nullptr) {
    if (fit_periph->clock_count <= limit) return FIT_GOOD;
    const int listed = std::min(fit_periph->clock_count, static_cast<int>(FIT_PERIPH_LIST));
    for (int k = 0; k < listed; ++k) fit_locate(fit_periph->clock_cells[k]->reg_id);
    const std::string names =
        fit_global_source_list(fit_periph->clock_cells, listed, fit_periph->clock_count);
    fit_msg(FIT_E_GLOBAL_SIGNALS, fit_periph->clock_count, "global Clock", "global Clock", limit,
            names.c_str());
    return FIT_BAD;
  }
  if (fit_sclock_count <= limit + 1) return FIT_GOOD;
  std::vector<const fit_cell*> sources;
  for (int k = 1; k < fit_sclock_count; ++k) {
    if (fit_clocks[k].cell != nullptr) fit_locate(fit_clocks[k].cell->reg_id);
    sources.push_back(fit_clocks[k].cell);
  }
  const std::string names = fit_global_source_list(sources.data(), static_cast<int>(sources.size()),
                                                   static_cast<int>(sources.size()));
  fit_msg(FIT_E_GLOBAL_SIGNALS, fit_sclock_count - 1, "global Clock", "global Clock", limit, names.c_str());
  return FIT_BAD;
}

int fit_check_clears() {
  if (fit_periph == nullptr || fit_periph->clear_count <= fit_global_limit.clear) return FIT_GOOD;
  const int listed = std::min(fit_periph->clear_count, static_cast<int>(FIT_PERIPH_LIST));
  for (int k = 0; k < listed; ++k) fit_locate(fit_periph->clear_cells[k]->reg_id);
  const std::string names = fit_global_source_list(fit_periph->clear_cells, listed, fit_periph->clear_count);
  fit_msg(FIT_E_GLOBAL_SIGNALS, fit_periph->clear_count, "global Clear", "global Clear",
          fit_global_limit.clear, names.c_str());
  return FIT_BAD;
}

namespace {

constexpr std::size_t kCellsLocated = 3;  // as many as a name list shows

// The design signals of the cells a refusal for global macrocells counts,
// each once by its quoted name, with the record of its first cell.
using global_cell_signals = std::vector<std::pair<std::string, std::int32_t>>;

void add_global_cell_signal(global_cell_signals& named, const fit_cell* c) {
  const std::string name = fit_design_name(c);
  if (name.empty()) return;
  const std::string quoted = "'" + name + "'";
  for (const auto& [n, record] : named)
    if (n == quoted) return;
  named.emplace_back(quoted, c->rdf_id);
}

// The design lines of the first signals a refusal names, for its next message.
void locate_global_cell_signals(const global_cell_signals& named) {
  for (std::size_t k = 0; k < named.size() && k < kCellsLocated; ++k) fit_locate(named[k].second);
}

// The refusal for n global macrocells against the part's limit, and the
// design signals behind it (the rest as more), each message at the lines
// of the first signals it names.
void refuse_global_cells(global_cell_signals named, int n, int limit) {
  std::sort(named.begin(), named.end(),
            [](const auto& a, const auto& b) { return fit_name_before(a.first, b.first); });
  locate_global_cell_signals(named);
  fit_msg(FIT_E_GLOBAL_CELLS, n, limit);
  std::vector<std::string> names;
  for (const auto& entry : named) names.push_back(entry.first);
  locate_global_cell_signals(named);
  fit_msg(FIT_M_GLOBAL_CELL_SIGNALS, fit_joined_names(names, n - static_cast<int>(names.size())).c_str());
}

}  // namespace

void fit_refuse_global_cells(int n) {
  global_cell_signals named;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->is_global && (*p)->lab != 1) add_global_cell_signal(named, *p);
  refuse_global_cells(std::move(named), n, static_cast<int>(fit_hdr().GlobalNum));
}

int fit_pre_check_barrow_a(int inputs, int out_pins, int dual_io, int macrocells) {
  const ddf_hdr& h = fit_hdr();
  fit_barrow_a_global_avail = h.GlobalNum;
  int n = dual_io;
  ge_debug_output("dual = %d\n", dual_io);
  // The cells counted, by the names the design gave them, for the refusal.
  global_cell_signals named;
  auto count = [&](const fit_cell* c) {
    ++n;
    add_global_cell_signal(named, c);
  };
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    const bool input = (c->rdfbits & RDFINP) != 0;
    if (c->unplaced_fanouts > h.BigLABPins) {
      if (!input) count(c);
      continue;
    }
    int s = (c->sclock_index != 0 && c->sclock_index != -1) ? c->sclock_index : -1;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      if (!((*o)->rdfbits & RDFSYN)) continue;
      if (s == -1) {
        s = (*o)->sclock_index;
      } else if ((*o)->sclock_index != s) {
        if (!input) count(c);
        break;
      }
    }
  }
  const int free_cells = h.TotalMC - (macrocells > out_pins ? macrocells : out_pins);
  const int extra = inputs - h.TotalDINum;
  if (extra > 0 && extra > free_cells) n += extra - free_cells;
  if (n > h.GlobalNum) {
    refuse_global_cells(std::move(named), n, static_cast<int>(h.GlobalNum));
    return FIT_BAD;
  }
  fit_barrow_a_global_avail = h.GlobalNum - n;
  return FIT_GOOD;
}

// ---- What a user can act on after a whole-chip refusal ----------------------------------------

namespace {

// The design's inputs on pins of their own, those bound to I/O pins first
// (they never sit on a dedicated input) and global sources last (the
// placer gives them the dedicated inputs first).
std::vector<const fit_cell*> inputs_bound_first() {
  std::vector<const fit_cell*> bound, plain, global;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (!(c->rdfbits & RDFINP) || c->dual != nullptr) continue;
    (!may_take_dedicated_input(c) ? bound : (c->rdfbits & kAnyGlobal) ? global : plain).push_back(c);
  }
  bound.insert(bound.end(), plain.begin(), plain.end());
  bound.insert(bound.end(), global.begin(), global.end());
  return bound;
}

// The shares of the cells gathered by design name, in cell order, each
// with its first cell's record; cells with no design name (none near them
// either) are counted in `unnamed`.
std::vector<fit_signal_share> shares_by_signal(int (*amount)(const fit_cell*), int& unnamed) {
  std::vector<fit_signal_share> shares;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const int a = amount(*p);
    if (a <= 0) continue;
    const std::string n = fit_design_name(*p);
    if (n.empty()) {
      ++unnamed;
      continue;
    }
    fit_add_signal_share(shares, n, a, (*p)->rdf_id);
  }
  return shares;
}

}  // namespace

int fit_logic_cell_share(const fit_cell* c) { return c->mcells_needed != 0 && !fit_is_packed(c) ? 1 : 0; }

void fit_tell_inputs_beyond_dedicated(int beyond, const char* cost) {
  if (beyond <= 0) return;
  const std::vector<const fit_cell*> inputs = inputs_bound_first();
  for (std::size_t k = 0; k < inputs.size() && k < kCellsLocated; ++k) fit_locate(inputs[k]->pin_id);
  fit_msg(FIT_M_INPUTS_BEYOND_DEDICATED, beyond, fit_name_list(inputs).c_str(), cost,
          static_cast<int>(fit_hdr().TotalDINum));
}

void fit_tell_largest_signals(const char* resource, int (*amount)(const fit_cell*)) {
  int unnamed = 0;
  std::vector<fit_signal_share> shares = shares_by_signal(amount, unnamed);
  if (shares.empty()) return;
  const std::string text = fit_largest_shares_text(shares, unnamed);
  for (std::size_t k = 0; k < shares.size() && k < kCellsLocated; ++k) fit_locate(shares[k].first);
  fit_msg(FIT_M_LARGEST_SIGNALS, resource, text.c_str());
}

namespace {

// The design signals whose cells use each shared expander, by expander.
std::map<std::int32_t, std::set<std::string>> shared_expander_users() {
  std::map<std::int32_t, std::set<std::string>> users;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->rdfbits & RDFINP) continue;
    const std::string n = fit_design_name(c);
    for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) {
      std::set<std::string>& u = users[*e];
      if (!n.empty()) u.insert(n);
    }
  }
  return users;
}

}  // namespace

void fit_tell_largest_expander_signals() {
  const std::map<std::int32_t, std::set<std::string>> users = shared_expander_users();
  // A signal's shared expanders, each once however many of its cells use it.
  std::map<std::string, std::set<std::int32_t>> alone;
  int several = 0;
  for (const auto& [expander, names] : users) {
    if (names.size() > 1) ++several;
    if (names.size() == 1) alone[*names.begin()].insert(expander);
  }
  std::vector<fit_signal_share> shares;
  int unnamed = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->rdfbits & RDFINP) continue;
    const std::string n = fit_design_name(c);
    if (n.empty()) {
      if (c->exp_count > 0 || (c->shared_exps != nullptr && c->shared_exps[0] != 0)) ++unnamed;
      continue;
    }
    int amount = c->exp_count;
    // The signal's shared expanders count with its first cell that uses one.
    if (auto it = alone.find(n); it != alone.end() && c->shared_exps != nullptr && c->shared_exps[0] != 0) {
      amount += static_cast<int>(it->second.size());
      alone.erase(it);
    }
    if (amount > 0) fit_add_signal_share(shares, n, amount, c->rdf_id);
  }
  if (shares.empty()) return;
  const std::string text = fit_largest_shares_text(shares, unnamed);
  for (std::size_t k = 0; k < shares.size() && k < kCellsLocated; ++k) fit_locate(shares[k].first);
  if (several == 0)
    fit_msg(FIT_M_LARGEST_SIGNALS, "shareable expanders", text.c_str());
  else
    fit_msg(FIT_M_LARGEST_EXPANDER_SIGNALS, text.c_str(), several);
}
