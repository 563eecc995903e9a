// Where routing cells are needed on row/column devices.  A signal leaves a
// row only through that row's lines, an I/O pin is reached only from
// certain macrocells, and peripheral control signals only from certain
// places: before the row/column engine partitions the design, the cells
// whose signals cannot be routed as the design stands are marked and get
// routing cells in front of or behind them.  Run in report mode, the same
// analysis names the user pin assignments that can never be routed.

#include <algorithm>
#include <string>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_readback.h"

mux_maf_device_data* fit_mux_data = nullptr;

namespace {

constexpr std::uint32_t kClockOrGlobalSource = RDFCLK | 0x800u | RDFGLOE_SOURCE | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE |
                                               RDFGLALOAD_SOURCE;

int rows() { return fit_ddf.aux_hdr.rows > 0 ? fit_ddf.aux_hdr.rows : 0; }

int user_row(const fit_cell* c) { return c->bme != nullptr ? c->bme->user_row : 0; }

bool route_fixed(const fit_cell* c) { return c->userpin != 0 && c->mux_routing_info_count > 0; }

bool marked(const fit_cell* c, std::uint32_t flag) { return (c->cell_flags & flag) != 0; }

int requested(const fit_cell* c, int shift) { return fit_rdf_lcell_field(fit_rdf(c->rdf_id), shift); }

std::string row_letter(int row0) { return std::string(1, static_cast<char>('A' + row0)); }

bool contains(const std::vector<int>& rows_list, int row) {
  return std::find(rows_list.begin(), rows_list.end(), row) != rows_list.end();
}

// Walks a chain from start.  A chain is never longer than the cell list,
// which bounds a walk that meets a cycle; the list is counted only when a
// walk gets long, since counting it for every chain made the walks quadratic.
template <class F>
void each_chain_cell(fit_cell* start, F&& body) {
  constexpr int kShort = 64;
  int cells = kShort;
  int guard = 0;
  for (fit_cell* w = start; w != nullptr && guard <= cells; w = w->borrower, ++guard) {
    if (guard == kShort) cells = std::max(kShort, fit_list_length(Single_Cell_List));
    body(w);
  }
}

// A source pin that constrains the chain's row (step 1 of the chain analysis).
bool row_source(const fit_cell* s, bool horizontals) {
  return !horizontals && fit_is_pin_cell(s) && user_row(s) > 0 && !marked(s, FIT_CELL_INSERT_AFTER) &&
         requested(s, DB_RDF_LCELL_INSERT_AFTER_SHIFT) == 0;
}

bool row_output(const fit_cell* o) {
  return fit_is_pin_cell(o) && user_row(o) > 0 && !marked(o, FIT_CELL_INSERT_BEFORE) &&
         requested(o, DB_RDF_LCELL_INSERT_BEFORE_SHIFT) == 0;
}

bool outputs_skipped(const fit_cell* w) { return route_fixed(w) && fit_mask_any(0x400000 | 0x1000000 | 0x4000000); }

// What one walk over a chain finds: rows are 0-based, -1 none.
struct ChainRows {
  struct Walked {
    fit_cell* cell;
    fit_cell* widening;  // a source of this cell that widened the source range
    fit_cell* stray;     // an output of this cell that no constraining row drives
  };
  std::vector<Walked> walked;
  int own_row = -1;
  fit_cell* own_cell = nullptr;
  fit_cell* first_source = nullptr;
  int src_lo = -1, src_hi = -1, out_lo = -1, out_hi = -1;
  std::vector<int> src_tally, out_tally;
};

void scan_sources(ChainRows& a, ChainRows::Walked& w, bool horizontals) {
  for (fit_cell** s = w.cell->ilist; s != nullptr && *s != nullptr; ++s) {
    if (!row_source(*s, horizontals)) continue;
    const int row = user_row(*s) - 1;
    if (row >= rows()) continue;
    ++a.src_tally[static_cast<std::size_t>(row)];
    if (a.first_source == nullptr) {
      a.first_source = *s;
      a.src_lo = a.src_hi = row;
    } else if (row < a.src_lo || row > a.src_hi) {
      a.src_lo = std::min(a.src_lo, row);
      a.src_hi = std::max(a.src_hi, row);
      w.widening = *s;
    }
  }
}

void scan_outputs(ChainRows& a, ChainRows::Walked& w) {
  if (outputs_skipped(w.cell)) return;
  for (fit_cell** o = w.cell->olist; o != nullptr && *o != nullptr; ++o) {
    if (!row_output(*o)) continue;
    const std::vector<int> feeding = fit_bme_rows_feeding_output(*o);
    const bool constrained = a.first_source != nullptr || a.own_row >= 0;
    const bool reached = (a.first_source != nullptr && contains(feeding, a.src_lo)) ||
                         (a.own_row >= 0 && contains(feeding, a.own_row));
    if (constrained && !reached && w.stray == nullptr) w.stray = *o;
    for (int row : feeding) {
      if (row < 0 || row >= rows()) continue;
      ++a.out_tally[static_cast<std::size_t>(row)];
      a.out_lo = a.out_lo < 0 ? row : std::min(a.out_lo, row);
      a.out_hi = std::max(a.out_hi, row);
    }
  }
}

// Fills `a` (its buffers are reused from chain to chain).
void analyse_chain(fit_cell* start, bool horizontals, ChainRows& a) {
  a.walked.clear();
  a.own_row = -1;
  a.own_cell = a.first_source = nullptr;
  a.src_lo = a.src_hi = a.out_lo = a.out_hi = -1;
  a.src_tally.assign(static_cast<std::size_t>(rows()), 0);
  a.out_tally.assign(static_cast<std::size_t>(rows()), 0);
  each_chain_cell(start, [&](fit_cell* c) {
    ChainRows::Walked w{c, nullptr, nullptr};
    if ((c->rdfbits & RDFMC) && user_row(c) > 0) {
      a.own_row = user_row(c) - 1;
      a.own_cell = c;
    }
    scan_sources(a, w, horizontals);
    scan_outputs(a, w);
    a.walked.push_back(w);
  });
}

std::vector<bool> allowed_rows(const ChainRows& a) {
  std::vector<bool> allowed(static_cast<std::size_t>(rows()), a.out_lo < 0);
  if (a.out_lo >= 0)
    for (int r = a.out_lo; r <= a.out_hi; ++r) allowed[static_cast<std::size_t>(r)] = a.out_tally[static_cast<std::size_t>(r)] > 0;
  if (a.own_row >= 0 && a.own_row < rows())
    for (int r = 0; r < rows(); ++r) allowed[static_cast<std::size_t>(r)] = r == a.own_row;
  return allowed;
}

int choose_row(const ChainRows& a, fit_cell* start) {
  const std::vector<bool> allowed = allowed_rows(a);
  int best = -1;
  for (int r = std::max(a.src_lo, 0); a.src_lo >= 0 && r <= a.src_hi; ++r)
    if (allowed[static_cast<std::size_t>(r)] && a.src_tally[static_cast<std::size_t>(r)] > 0 &&
        (best < 0 || a.src_tally[static_cast<std::size_t>(r)] > a.src_tally[static_cast<std::size_t>(best)]))
      best = r;
  if (best >= 0) return best;
  for (int r = std::max(a.out_lo, 0); a.out_lo >= 0 && r <= a.out_hi; ++r)
    if (allowed[static_cast<std::size_t>(r)] && fit_row_legal_for_chain(start, r)) return r;
  for (int r = 0; r < rows(); ++r)
    if (allowed[static_cast<std::size_t>(r)]) return r;
  return -1;
}

// The first source and the first output of a walked cell that mark mode
// gives a routing cell for the chosen row.
fit_cell* source_to_mark(const fit_cell* w, int row, bool horizontals) {
  if (horizontals) return nullptr;
  for (fit_cell** s = w->ilist; s != nullptr && *s != nullptr; ++s)
    if (fit_is_pin_cell(*s) && user_row(*s) > 0 && user_row(*s) - 1 != row &&
        requested(*s, DB_RDF_LCELL_INSERT_AFTER_SHIFT) == 0)
      return *s;
  return nullptr;
}

fit_cell* output_to_mark(const fit_cell* w, int row) {
  if (outputs_skipped(w)) return nullptr;
  for (fit_cell** o = w->olist; o != nullptr && *o != nullptr; ++o)
    if (row_output(*o) && !contains(fit_bme_rows_feeding_output(*o), row)) return *o;
  return nullptr;
}

bool mark_chain(const ChainRows& a, int row, bool horizontals) {
  bool any = false;
  for (const ChainRows::Walked& w : a.walked) {
    for (fit_cell** s = w.cell->ilist; !horizontals && s != nullptr && *s != nullptr; ++s)
      if (fit_is_pin_cell(*s) && user_row(*s) > 0 && user_row(*s) - 1 != row &&
          requested(*s, DB_RDF_LCELL_INSERT_AFTER_SHIFT) == 0) {
        (*s)->cell_flags |= FIT_CELL_INSERT_AFTER;
        any = true;
      }
    if (outputs_skipped(w.cell)) continue;
    for (fit_cell** o = w.cell->olist; o != nullptr && *o != nullptr; ++o)
      if (row_output(*o) && !contains(fit_bme_rows_feeding_output(*o), row)) {
        (*o)->cell_flags |= FIT_CELL_INSERT_BEFORE;
        any = true;
      }
  }
  return any;
}

void locate(std::initializer_list<const fit_cell*> cells) {
  for (const fit_cell* c : cells) fit_locate_pin_assignment(c);
}

bool report_walked(const ChainRows& a, const ChainRows::Walked& w, int row, bool horizontals) {
  const fit_cell* first = a.first_source;
  if (w.widening != nullptr && first != nullptr) {
    locate({w.cell, first, w.widening});
    const std::string r1 = row_letter(user_row(first) - 1), r2 = row_letter(user_row(w.widening) - 1);
    fit_msg(FIT_E_ROW_SOURCES, w.cell->name, first->name, r1.c_str(), w.widening->name, r2.c_str());
    return true;
  }
  if (first != nullptr && w.stray != nullptr) {
    locate({w.cell, first, w.stray});
    const std::string r1 = row_letter(user_row(first) - 1), r2 = row_letter(user_row(w.stray) - 1);
    fit_msg(FIT_E_ROW_SOURCE_OUTPUT, w.cell->name, first->name, r1.c_str(), w.stray->name, r2.c_str());
    return true;
  }
  if (first != nullptr && user_row(w.cell) > 0 && user_row(first) != user_row(w.cell)) {
    locate({w.cell, first});
    const std::string r1 = row_letter(user_row(w.cell) - 1), r2 = row_letter(user_row(first) - 1);
    fit_msg(FIT_E_ROW_SOURCE, w.cell->name, r1.c_str(), first->name, r2.c_str());
    return true;
  }
  if (a.own_cell != nullptr && w.stray != nullptr) {
    locate({a.own_cell, w.stray});
    const std::string r1 = row_letter(a.own_row), r2 = row_letter(user_row(w.stray) - 1);
    fit_msg(FIT_E_ROW_OUTPUT, a.own_cell->name, r1.c_str(), w.stray->name, r2.c_str());
    return true;
  }
  bool reported = false;
  const std::string chosen = row_letter(row);
  for (const fit_cell* named : {source_to_mark(w.cell, row, horizontals), output_to_mark(w.cell, row)}) {
    if (named == nullptr) continue;
    locate({named});
    const std::string own = row_letter(user_row(named) - 1);
    fit_msg(FIT_E_ROW_CHAIN, named->name, own.c_str(), chosen.c_str());
    reported = true;
  }
  return reported;
}

// A cell that drives peripheral signals from a macrocell that cannot.
bool bad_periphery_position(const fit_cell* c, int position) {
  bool reachable = false;
  for (int col = 0; col < fit_ddf.aux_hdr.columns; ++col) {
    const int v = c->bme->legal_vpins[col];
    if (v > 0 && (fit_vp(v).mask & RDFMC) && fit_vp(v).cell_index == position) reachable = true;
  }
  return !reachable || (c->userpin != 0 && fit_vp(c->userpin).cell_index != position);
}

}  // namespace

void fit_init_mux_peripheral_signals() {
  fit_mux_data = mux_get_maf_device_data_ptrs();
  if (fit_mux_data == nullptr) return;
  if (fit_mux_data->periph == nullptr) return;
  for (int kind = 0; kind < MUX_PERIPH_KINDS; ++kind)
    for (int i = 0; i < MUX_PERIPH_SIGNALS; ++i) fit_mux_data->periph[kind][i]->used = 0;
}

int fit_mark_peripheral_used(int pin_row, int kind) {
  if (fit_mux_data == nullptr || fit_mux_data->periph == nullptr || kind < 0 || kind >= MUX_PERIPH_KINDS) return 0;
  int found = 0;
  for (int i = 0; i < MUX_PERIPH_SIGNALS; ++i)
    if (mux_periph_signal* s = fit_mux_data->periph[kind][i]; !s->used && s->pin_row == pin_row) {
      s->used = 1;
      found = 1;
    }
  return found;
}

int fit_insert_routing_where_needed() {
  db_clear_all_flags(0x1);
  if (!fit_mask_any(0x80000)) return 0;
  fit_init_mux_peripheral_signals();
  if (fit_mux_data == nullptr) return 0;
  const bool ignoring = fit_partitioner().ignore_minimal_pins() != 0;
  const std::uint32_t flags = fit_settings_value.flags;
  const bool normal = (flags & FIT_SET_NORMAL_INSERTION) != 0, row_pins = (flags & FIT_SET_ROW_PIN_INSERTION) != 0;
  const bool allowed = normal || row_pins;
  if (row_pins || ignoring) fit_lcell_high_fanout();
  if (normal || ignoring) {
    fit_lcell_peripheral();
    fit_lcell_basalt_enables();
    fit_lcell_basalt_bidir();
    fit_lcell_mark_multi_row_cells(0);
    fit_lcell_bad_legal_mcells(0);
    fit_lcell_ram_outputs();
  }
  int total = 0, result = 0;
  std::vector<int> per_row(static_cast<std::size_t>(rows()) + 1, 0);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    const auto count = [&](std::int32_t made) {
      if (made == 0) return;
      ++total;
      result = 1;
      if (user_row(c) > 0 && user_row(c) <= rows()) ++per_row[static_cast<std::size_t>(user_row(c))];
    };
    if (requested(c, DB_RDF_LCELL_INSERT_BEFORE_SHIFT) != 0 || (allowed && marked(c, FIT_CELL_INSERT_BEFORE)))
      count(fit_create_routing_cell(c->rdf_id, FIT_LCELL_BEFORE));
    if (requested(c, DB_RDF_LCELL_INSERT_AFTER_SHIFT) != 0 || (allowed && marked(c, FIT_CELL_INSERT_AFTER)))
      count(fit_create_routing_cell(c->rdf_id, FIT_LCELL_AFTER));
    db_rdf* r = fit_rdf(c->rdf_id);
    if (ignoring && c->userpin != 0 && marked(c, FIT_CELL_INSERT_BEFORE | FIT_CELL_INSERT_AFTER) &&
        !(r->mode_bits & (DB_RDF_WAS_AFTER | DB_RDF_WAS_BEFORE))) {
      r->mode_bits |= FIT_RDF_PIN_IGNORED;
      result = 1;
    }
  }
  std::string tally;
  for (int row = 1; row <= rows(); ++row) tally += fit_debug_vmsg(" %3d", per_row[static_cast<std::size_t>(row)]);
  fit_vdebug("Auto Lcells: %s  (total = %d)", tally.c_str(), total);
  return result;
}

void fit_lcell_high_fanout() {
  const int limit = fit_ddf.aux_hdr.columns * fit_hdr().MaxMC * fit_settings_value.row_pin_percent / 100;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) (*p)->mark = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!fit_is_pin_cell(c) || user_row(c) <= 0 || route_fixed(c)) continue;
    const int stamp = c->secondary_index + 1;
    int count = 0;
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      fit_cell* f = *o;
      if (f->lender == nullptr && f->borrower == nullptr) {
        ++count;
        continue;
      }
      if (f->mark == stamp) continue;
      fit_cell* tail = f;
      while (tail->lender != nullptr && tail->lender != f) tail = tail->lender;
      each_chain_cell(tail, [&](fit_cell* link) {
        link->mark = stamp;
        ++count;
      });
    }
    if (count > limit) c->cell_flags |= FIT_CELL_INSERT_AFTER;
  }
}

void fit_lcell_peripheral() {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!(c->rdfbits & (RDFINP | RDFIO | FIT_RDF_IOREG)) || marked(c, FIT_CELL_INSERT_AFTER) ||
        c->mux_routing_info_count > 0)
      continue;
    const int pin = c->userpin;
    const bool drives_pin = fit_bme_signal_feeds_periph(c) != 0;
    // On Loom and Weave only a column pin at slot 0 reaches the peripheral
    // lines, and only a LAB's first cell drives that pin: a bidirectional
    // pin whose read-back drives a peripheral signal would need its driver
    // and the pin on that one path.  A logic cell relays the read-back.
    const bool bidir = (c->rdfbits & RDFIO) != 0;
    if (bidir && drives_pin && (fit_is_loom() || fit_is_weave()) && !(c->rdfbits & kClockOrGlobalSource)) {
      c->cell_flags |= FIT_CELL_INSERT_AFTER;
    } else if (pin != 0 && fit_vp(pin).col != -1 && (fit_vp(pin).mask & RDFPIN) && !(c->rdfbits & kClockOrGlobalSource) &&
        drives_pin && !mux_io_feeds_periphery(pin)) {
      c->cell_flags |= FIT_CELL_INSERT_AFTER;
    } else if (user_row(c) > 0 && drives_pin && !fit_bme_pin_feeds_periph_legal(c)) {
      c->cell_flags |= FIT_CELL_INSERT_AFTER;
    }
  }
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->ram_rdf == 0 || marked(c, FIT_CELL_INSERT_AFTER)) continue;
    if ((c->userpin == 0 || c->mux_routing_info_count == 0) && fit_bme_signal_feeds_periph(c))
      c->cell_flags |= FIT_CELL_INSERT_AFTER;
  }
}

namespace {

// The cell whose output feeds input slot `slot` of cell c through no logic
// of its own; nullptr where that is a constant or no cell.
fit_cell* slot_source(const fit_cell* c, int slot) {
  const std::int32_t source = DB_ABS(Fit_Trivial_Source(fit_rdf(c->rdf_id)->input_eqs[slot]));
  return source > 1 && fit_is_rdf(source) ? fit_cell_of_rdf(source) : nullptr;
}

// The input pins that drive output enables, in cell order.
std::vector<fit_cell*> enable_pins() {
  std::vector<fit_cell*> pins;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    if (!fit_is_pin_cell(*p) || !((*p)->rdfbits & RDFOUT)) continue;
    fit_cell* e = slot_source(*p, 10);
    if (e != nullptr && fit_is_pin_cell(e) && (e->rdfbits & RDFINP) && !(e->rdfbits & RDFIO) &&
        std::find(pins.begin(), pins.end(), e) == pins.end())
      pins.push_back(e);
  }
  return pins;
}

int global_enable_pins() {
  int n = 0;
  for (int v = 1; v <= fit_hdr().VPNum; ++v) n += (fit_vp(v).mask & GE_VP_GOE) != 0 ? 1 : 0;
  return n;
}

// Whether an enable pin may take a global output-enable pin: the pin of a
// global clock or clear sits on that kind's dedicated pin, so its enables
// need a relay.
bool may_take_global_enable_pin(const fit_cell* e) {
  return !(e->rdfbits & (RDFCLK | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE));
}

// Output enables from input pins beyond the part's global output-enable
// pins that have no relay yet.
int enable_relays_to_come() {
  int n = 0, clocks = 0;
  for (const fit_cell* e : enable_pins()) {
    if (marked(e, FIT_CELL_INSERT_AFTER)) continue;
    ++(may_take_global_enable_pin(e) ? n : clocks);
  }
  return clocks + std::max(0, n - global_enable_pins());
}

}  // namespace

// On Basalt an output enable from an input pin reaches the peripheral
// output-enable lines from the global output-enable pin or through a logic
// cell: the pins beyond the global ones, and the pins of global clocks and
// clears, get a relay each, before their pins are placed (the pins the user
// put on a global pin keep it).
void fit_lcell_basalt_enables() {
  if (!fit_is_basalt()) return;
  std::vector<fit_cell*> pins = enable_pins();
  int global = global_enable_pins();
  for (const fit_cell* e : pins)
    if (e->userpin > 0 && (fit_vp(e->userpin).mask & GE_VP_GOE)) --global;
  for (fit_cell* e : pins) {
    if (e->userpin > 0 && (fit_vp(e->userpin).mask & GE_VP_GOE)) continue;
    if (global > 0 && may_take_global_enable_pin(e)) {
      --global;
    } else if (e->mux_routing_info_count == 0) {
      e->cell_flags |= FIT_CELL_INSERT_AFTER;
    }
  }
}

std::vector<const fit_cell*> fit_basalt_relayed_enable_pins() {
  std::vector<const fit_cell*> pins;
  if (!fit_is_basalt()) return pins;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    if (!fit_is_pin_cell(*p) || !((*p)->rdfbits & RDFOUT)) continue;
    const fit_cell* relay = slot_source(*p, 10);
    if (relay == nullptr || fit_is_pin_cell(relay)) continue;
    const fit_cell* pin = slot_source(relay, 0);
    if (pin != nullptr && fit_is_pin_cell(pin) && (pin->rdfbits & RDFINP) && !(pin->rdfbits & RDFIO) &&
        (fit_rdf(pin->rdf_id)->mode_bits & DB_RDF_WAS_AFTER) && std::find(pins.begin(), pins.end(), pin) == pins.end())
      pins.push_back(pin);
  }
  return pins;
}

int fit_global_enable_pins() { return global_enable_pins(); }

int fit_basalt_global_enable_pins_in_use() {
  if (!fit_is_basalt()) return 0;
  int n = 0;
  for (const fit_cell* e : enable_pins()) n += may_take_global_enable_pin(e) ? 1 : 0;
  return std::min(n, global_enable_pins());
}

std::vector<const fit_cell*> fit_basalt_enable_pins_on_global_pins() {
  std::vector<const fit_cell*> pins;
  if (!fit_is_basalt()) return pins;
  const int global = global_enable_pins();
  for (const fit_cell* e : enable_pins())
    if (!marked(e, FIT_CELL_INSERT_AFTER) && may_take_global_enable_pin(e) &&
        static_cast<int>(pins.size()) < global)
      pins.push_back(e);
  return pins;
}

std::vector<fit_basalt_logic_enable> fit_basalt_logic_enables() {
  std::vector<fit_basalt_logic_enable> enables;
  if (!fit_is_basalt()) return enables;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    if (!fit_is_pin_cell(*p) || !((*p)->rdfbits & RDFOUT)) continue;
    const fit_cell* e = slot_source(*p, 10);
    if (e == nullptr || fit_is_pin_cell(e)) continue;
    const auto at = std::find_if(enables.begin(), enables.end(),
                                 [&](const fit_basalt_logic_enable& x) { return x.driver == e; });
    if (at == enables.end()) enables.push_back({e, {*p}});
    else at->pins.push_back(*p);
  }
  return enables;
}

bool fit_basalt_relay_drives_registers(const fit_cell* pin) {
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* relay = *p;
    if (fit_is_pin_cell(relay) || slot_source(relay, 0) != pin) continue;
    for (fit_cell** q = Single_Cell_List; *q != nullptr; ++q)
      for (int slot : {2, 3, 4})
        if (slot_source(*q, slot) == relay) return true;
  }
  return false;
}

namespace {

// A Basalt bidirectional pin read back by logic cells.
bool readback_pin(const fit_cell* c) {
  return fit_is_pin_cell(c) && (c->rdfbits & RDFIO) && (c->rdfbits & RDFOUT) && c->olist != nullptr &&
         c->olist[0] != nullptr && c->ilist != nullptr && c->ilist[0] != nullptr;
}

// The cells a read-back keeps in its driver's row: the driver and the
// readers (of the relay, where `relay` is given: the row they would share
// without it).
std::vector<const fit_cell*> readback_cells(const fit_cell* pin, const fit_cell* relay = nullptr) {
  std::vector<const fit_cell*> cells{pin->ilist[0]};
  for (fit_cell** o = (relay != nullptr ? relay : pin)->olist; o != nullptr && *o != nullptr; ++o)
    if (std::find(cells.begin(), cells.end(), *o) == cells.end()) cells.push_back(*o);
  return cells;
}

// A read-back's pin and the cells it keeps in its driver's row.
using readback_group = std::pair<const fit_cell*, std::vector<const fit_cell*>>;
using readback_chain = fit_readback_chain<const fit_cell*, const fit_cell*>;

}  // namespace

// A Basalt bidirectional pin's read-back is kept to its own row: a row pin
// drives a row line of its row alone (a column pin's feedback line lands
// in every row, but its read-back is kept so too).  The clique that keeps
// the driver and the readers in one row holds only a few cells; a pin read
// by more gets a logic cell that relays the read-back (in the pin's row,
// beside the driver) onto its own column line, which every row takes.
// Where the part has no macrocell left for a relay (the relays of output
// enables from input pins come first: they have no other way), the pin's
// clique keeps its readers in the driver's row instead
// (fit_init_bidir_clique).
void fit_lcell_basalt_bidir() {
  if (!fit_is_basalt()) return;
  const int limit = fit_bidir_clique_limit();
  int free_cells = fit_hdr().TotalMC - fit_logic_cells_in_use();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (marked(*p, FIT_CELL_INSERT_AFTER) && !(fit_rdf((*p)->rdf_id)->mode_bits & DB_RDF_WAS_AFTER))
      --free_cells;
  free_cells -= enable_relays_to_come();
  // A pin read by more cells than a row holds beside its driver has no
  // clique to fall back on: it gets its relay on a full part too, and the
  // precheck tells what the part lacks (fit_basalt_needed_readback_relays).
  const int row_cells = fit_ddf.aux_hdr.columns * fit_hdr().MaxMC;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!fit_is_pin_cell(c) || !(c->rdfbits & RDFIO) || !(c->rdfbits & RDFOUT) ||
        marked(c, FIT_CELL_INSERT_AFTER) || c->mux_routing_info_count > 0 || c->olist == nullptr ||
        c->olist[0] == nullptr || c->ilist == nullptr || c->ilist[0] == nullptr)
      continue;
    std::vector<const fit_cell*> group{c->ilist[0]};
    for (fit_cell** o = c->olist; *o != nullptr; ++o)
      if (std::find(group.begin(), group.end(), *o) == group.end()) group.push_back(*o);
    if (static_cast<int>(group.size()) < limit || (free_cells <= 0 && static_cast<int>(group.size()) <= row_cells))
      continue;
    c->cell_flags |= FIT_CELL_INSERT_AFTER;
    --free_cells;
  }
  // Read-backs chained through shared cells keep all their drivers and
  // readers in one row: where those are more than a row holds, no
  // placement goes without a relay, which the pin of the most cells gets,
  // full part or not, until each chain left fits a row.
  for (;;) {
    std::vector<readback_group> groups;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if (readback_pin(*p) && !marked(*p, FIT_CELL_INSERT_AFTER) && (*p)->mux_routing_info_count == 0 &&
          !(fit_rdf((*p)->rdf_id)->mode_bits & DB_RDF_WAS_AFTER))
        groups.push_back({*p, readback_cells(*p)});
    fit_cell* relayed = nullptr;
    std::size_t most = 0;
    for (const readback_chain& chain : fit_readback_chains(groups)) {
      if (static_cast<int>(chain.cells.size()) <= row_cells) continue;
      for (const readback_group& g : groups)
        if (std::find(chain.members.begin(), chain.members.end(), g.first) != chain.members.end() &&
            g.second.size() > most) {
          most = g.second.size();
          relayed = const_cast<fit_cell*>(g.first);
        }
    }
    if (relayed == nullptr) break;
    relayed->cell_flags |= FIT_CELL_INSERT_AFTER;
  }
}

std::vector<fit_basalt_readback> fit_basalt_needed_readback_relays() {
  std::vector<fit_basalt_readback> found;
  if (!fit_is_basalt()) return found;
  const int row_cells = fit_ddf.aux_hdr.columns * fit_hdr().MaxMC;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* relay = *p;
    if (fit_is_pin_cell(relay) || relay->ilist == nullptr) continue;
    const fit_cell* pin = slot_source(relay, 0);
    if (pin == nullptr || !fit_is_pin_cell(pin) || !(pin->rdfbits & RDFIO) || !(pin->rdfbits & RDFOUT) ||
        !(fit_rdf(pin->rdf_id)->mode_bits & DB_RDF_WAS_AFTER) || pin->ilist == nullptr || pin->ilist[0] == nullptr)
      continue;
    std::vector<const fit_cell*> readers;
    for (fit_cell** o = relay->olist; o != nullptr && *o != nullptr; ++o)
      if (*o != pin->ilist[0] && std::find(readers.begin(), readers.end(), *o) == readers.end()) readers.push_back(*o);
    // The driver and its readers together are more than a row holds.
    if (static_cast<int>(readers.size()) + 1 > row_cells)
      found.push_back({pin, static_cast<int>(readers.size()), row_cells - 1, {}});
  }
  // The other read-backs, relayed or not, in the row each would keep
  // without its relay: a chain of them more than a row holds needs one
  // relay at least, of the pins relayed in it.
  std::vector<readback_group> groups;
  std::vector<const fit_cell*> relayed;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* relay = *p;
    const fit_cell* pin = fit_is_pin_cell(relay) ? relay : slot_source(relay, 0);
    if (pin == nullptr || !readback_pin(pin) ||
        std::any_of(found.begin(), found.end(), [&](const fit_basalt_readback& r) { return r.pin == pin; }))
      continue;
    const bool after = (fit_rdf(pin->rdf_id)->mode_bits & DB_RDF_WAS_AFTER) != 0;
    if (after != (relay != pin)) continue;
    groups.push_back({pin, readback_cells(pin, after ? relay : nullptr)});
    if (after) relayed.push_back(pin);
  }
  for (const readback_chain& chain : fit_readback_chains(groups)) {
    const auto first =
        std::find_first_of(chain.members.begin(), chain.members.end(), relayed.begin(), relayed.end());
    if (static_cast<int>(chain.cells.size()) > row_cells && first != chain.members.end()) {
      std::vector<const fit_cell*> pins = chain.members;
      std::sort(pins.begin(), pins.end(),
                [](const fit_cell* a, const fit_cell* b) { return a->rdf_id < b->rdf_id; });
      found.push_back({*first, static_cast<int>(chain.cells.size()), row_cells, pins});
    }
  }
  return found;
}

int fit_bme_pin_feeds_periph_legal(const fit_cell* cell) {
  if (cell->userpin == 0) return 1;
  if (fit_vp(cell->userpin).mask & RDFPIN) return mux_io_feeds_periphery(cell->userpin) ? 1 : 0;
  const int row = fit_vp(cell->userpin).row;
  int legal = 1;
  static constexpr int kSlots[3] = {10, 2, 3};
  for (fit_cell** d = cell->direct_olist; d != nullptr && *d != nullptr; ++d) {
    if (!fit_is_pin_cell(*d)) continue;
    for (int kind = 0; kind < 3; ++kind) {
      const std::int32_t t = Fit_Trivial_Source((*d)->input_eqs[kSlots[kind]]);
      for (std::int32_t sense : {cell->rdf_id, -cell->rdf_id})
        if (t == sense && !fit_mark_peripheral_used(row, kind)) legal = 0;
    }
  }
  return legal;
}

int fit_lcell_mark_multi_row_cells(int report) {
  const bool horizontals = mux_horizontals_feed_every_row() != 0;
  // Only a user row (a chain cell's own, a source pin's or an output pin's)
  // constrains a chain, and every cell a chain reads is a cell of the list:
  // with no user row anywhere no chain has anything to mark or report.
  bool any_row = false;
  for (fit_cell** p = Single_Cell_List; *p != nullptr && !any_row; ++p) any_row = user_row(*p) > 0;
  if (!any_row) return 0;
  int any = 0;
  ChainRows a;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* start = *p;
    if (start->lender != nullptr) continue;
    analyse_chain(start, horizontals, a);
    if (a.first_source == nullptr && a.out_lo < 0) continue;
    const int row = choose_row(a, start);
    if (row < 0) {
      fit_internal(FIT_I_UNEXPECTED, fit_source_name(__FILE__), __LINE__);
      continue;
    }
    if (!report) {
      any |= mark_chain(a, row, horizontals) ? 1 : 0;
      continue;
    }
    for (const ChainRows::Walked& w : a.walked) any |= report_walked(a, w, row, horizontals) ? 1 : 0;
  }
  return any;
}

std::vector<int> fit_bme_rows_feeding_output(const fit_cell* cell) {
  std::vector<int> found;
  if (cell->userpin == 0) {
    if (user_row(cell) > 0) found.push_back(user_row(cell) - 1);
    return found;
  }
  const ddf_vp& pin = fit_vp(cell->userpin);
  if (pin.row == -1) return found;
  if (fit_is_basalt()) {
    found.push_back(pin.row);
    return found;
  }
  for (int col = 0; col < fit_ddf.aux_hdr.columns; ++col) {
    const int v = fit_bme_vpin_to_output(pin.row, pin.periph_index, col);
    if (v <= 0) continue;
    const int row = fit_vp(v).cell_row;
    if (!contains(found, row)) found.push_back(row);
  }
  return found;
}

int fit_row_legal_for_chain(const fit_cell* head, int row) {
  bool legal = true;
  each_chain_cell(const_cast<fit_cell*>(head), [&](fit_cell* w) {
    for (fit_cell** o = w->olist; legal && o != nullptr && *o != nullptr; ++o) {
      const fit_cell* f = *o;
      if (!(f->rdfbits & RDFPIN) || f->userpin == 0 || user_row(f) <= 0 || marked(f, FIT_CELL_INSERT_BEFORE) ||
          requested(f, DB_RDF_LCELL_INSERT_BEFORE_SHIFT) != 0)
        continue;
      if (!contains(fit_bme_rows_feeding_output(f), row)) legal = false;
    }
  });
  return legal ? 1 : 0;
}

int fit_lcell_bad_legal_mcells(int report) {
  const int position = fit_is_basalt() ? 15 : 0;
  int result = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!(c->rdfbits & RDFMC) || c->bme == nullptr || c->bme->legal_vpins == nullptr || route_fixed(c) ||
        !fit_bme_periph_source(c) || !bad_periphery_position(c, position))
      continue;
    fit_cell* pin = fit_first_pin_fanout(c);
    if (pin == nullptr) continue;  // no pin to put a routing cell in front of
    if (report) {
      locate({c, pin});
      fit_msg(FIT_E_PERIPH_MCELL, c->name, pin->name, fit_pin_name(pin->userpin));
      result = FIT_USER;
    } else {
      pin->cell_flags |= FIT_CELL_INSERT_BEFORE;
    }
  }
  return result;
}

void fit_lcell_ram_outputs() {
  if (!fit_mask_any(0x4000000)) return;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!(c->rdfbits & RDFOUT) || c->userpin == 0 || c->ilist == nullptr || c->ilist[0] == nullptr) continue;
    const fit_cell* source = c->ilist[0];
    if (source->ram_rdf != 0 && (source->userpin == 0 || source->mux_routing_info_count == 0))
      c->cell_flags |= FIT_CELL_INSERT_BEFORE;
  }
}
