// Product-term and macrocell delay tracing: the devices in front of a cell's
// input slot.  A slot carries a constant, a dedicated global signal (through
// a delay and, for clocks, a pulse filter) or its first product term: an AND
// device with the term delay (split into sub-terms of 16 factors when a
// netlist writer reads the netlist), reused within a LAB, followed by a
// rise/fall device on macrocells without turbo; every factor enters through
// a delay or inverter holding the feedback delay of its source.

#include <algorithm>

#include "genlib/ge_devname.h"
#include "simnet/sn_internal.h"

namespace {

// Largest fan-in of one sub-AND. sn_do_pterm lays out the devices with it and factor_pin finds a
// factor's place with it, so both must use the same value.
constexpr int kFactorsPerSubTerm = 16;

// Id 0 means no equation and gives null. The sign is dropped, so either polarity of an id reaches
// the same record.
const db_db_equation* equation(std::int32_t id) { return id != 0 ? db_rec<db_db_equation>(DB_ABS(id)) : nullptr; }

// The record's count is one more than its number of terms, hence the test for at least 2. An
// equation without terms gives 0, the same as no equation.
std::int32_t first_term(std::int32_t eq) {
  const db_db_equation* e = equation(eq);
  return e != nullptr && e->count >= 2 ? db_tail<std::int32_t>(e)[0] : 0;
}

// The term must not be 0, because the record is read without a check; callers test the id first.
// As with equations, the stored count is one above the number of entries.
std::int32_t factor_count(std::int32_t term) { return db_rec<db_pterm>(DB_ABS(term))->count - 1; }

// The factor comes back signed, a negative id asking for the inverted source. k is not checked and
// must lie below factor_count.
std::int32_t factor(std::int32_t term, int k) { return db_tail<std::int32_t>(db_rec<db_pterm>(DB_ABS(term)))[k]; }

std::uint32_t part_mask(int resource) { return sn_ddf_of(resource)->hdr.flags; }

bool is_macrocell(int resource) { return (sn_rdf(resource)->rdf_bits & RDFMC) != 0; }

bool is_memory(int resource) { return sn_resource[static_cast<std::size_t>(resource)].kind == SN_MEMORY_SLICE; }

// Whether the slot is fed by a dedicated global signal.
bool global_slot(int resource, int slot, std::int32_t eq) {
  // The two kinds of resource are decided differently: a memory slice by looking at what its
  // equation contains, any other cell by its own flag bits.
  const db_rdf* c = sn_rdf(resource);
  if (is_memory(resource)) {
    const db_db_equation* e = equation(eq);
    // A count of 2 is exactly one term, and that term must have exactly one factor. A signal
    // combined with anything else needs the AND device and so cannot take the dedicated path.
    if (e == nullptr || e->count != 2) return false;
    const std::int32_t t = db_tail<std::int32_t>(e)[0];
    if (t == 0 || factor_count(t) != 1) return false;
    const std::int32_t f = DB_ABS(factor(t, 0));
    if (f == 1 || !db_is_valid_record(f) || db_ptr(f)->type != DBRT_RDF) return false;
    const std::uint32_t b = db_rec<db_rdf>(f)->rdf_bits;
    if (slot == 1 || slot == 2) return (b & (RDFPIN | RDFINP | RDFCLK)) != 0;
    if (slot == 3) return (b & 0x800u) != 0;
    return false;
  }
  // On these parts a cell with either bit set goes through the product-term path even if one of
  // the flags tested below is on.
  if ((part_mask(resource) & (DDFPM_LOOM | DDFPM_WEAVE)) && ((c->rdf_bits & RDFPIN) || (c->rdf_bits & 0x80000000u)))
    return false;
  switch (slot) {
    case 2: return (c->rdf_bits & RDFSYN) != 0;
    case 3: return (c->rdf_bits & RDFGLCLR_CELL) != 0;
    case 4: return (c->rdf_bits & RDFGLPRE_CELL) != 0;
    case 7: return (c->rdf_bits & RDFGLALOAD_CELL) != 0;
    case 10: return (c->rdf_bits & RDFGLOE_CELL) != 0;
    default: return false;
  }
}

std::uint32_t delay_after(std::uint32_t node, std::int32_t delay) { return sn_one_input(SNF_DELAY, node, delay); }

// Builds one delay or inverter for the whole dedicated path. The sign of f selects the device:
// negative inverts, positive only delays.
std::uint32_t trace_global(int resource, int slot, std::int32_t f) {
  const std::uint32_t node = sn_new_node();
  const std::uint32_t device = sn_new_device(f > 0 ? SNF_DELAY : SNF_NOT, 1, 2);
  sn_drive(device, node);
  const int source = sn_resource_index(f);
  // No AND or OR device is built on this path, so their delays are added to the one device. With a
  // signal delay of 30, TOR2 of 10 and TAND2 of 5, the device carries 45, plus the fast input
  // delay on the two part families below.
  std::int32_t delay = sn_global_signal_delay(resource, slot) + sn_tm(resource, SN_W(TOR2)) + sn_tm(resource, SN_W(TAND2));
  if (part_mask(resource) & DDFPM_LOOM) delay += sn_bme_fast_input_delay(source, resource, 0, 0);
  if (part_mask(resource) & DDFPM_WEAVE)
    delay += sn_bmf_fast_input_delay(resource, sn_resource[static_cast<std::size_t>(resource)].part_index);
  sn_set_delay(device, 0, delay);
  sn_set_pin(device, 1, source >= 0 ? sn_trace_dedicated_input(source) : 0);
  // Slot 2 is the clock, so it alone gets the pulse filter. The widths are TCH and TCL here, while
  // a clock made from a product term uses TACH and TACL in sn_trace_equation_input.
  return slot == 2 ? sn_add_filter(resource, node, SN_W(TCH), SN_W(TCL)) : node;
}

// The AND device and input pin that factor k of a term built into device
// top connects to.
std::pair<std::uint32_t, std::uint32_t> factor_pin(std::uint32_t top, int k, bool split) {
  // Inputs are numbered from 1. In an unsplit term factor k sits on pin k + 1 of the top device.
  if (!split) return {top, static_cast<std::uint32_t>(k + 1)};
  // In a split term the sub-AND is found by going from the top device's pin back to the driver of
  // its node, so this works only after sn_do_pterm has connected the groups. Factor 20 gives top
  // pin 20 / 16 + 1 = 2 and, within that sub-AND, pin 20 % 16 + 1 = 5.
  const std::uint32_t sub = sn_driver_of(sn_get_pin(top, static_cast<std::uint32_t>(k / kFactorsPerSubTerm + 1)));
  return {sub, static_cast<std::uint32_t>(k % kFactorsPerSubTerm + 1)};
}

}  // namespace

// Gives the equation id as stored, which may be negative; callers in this file take DB_ABS. A slot
// out of range gives 0 instead of reading past the array.
std::int32_t sn_slot_equation(int resource, int slot) {
  const db_rdf* c = sn_rdf(resource);
  // Memory slices keep their 17 slot equations in the attached RAM record, not in the cell's own
  // input_eqs.
  if (is_memory(resource)) return slot >= 0 && slot < 17 ? db_rec<db_rdf_ram>(c->ram_rdf)->source_eqs[slot] : 0;
  return slot >= 0 && slot < DB_MAXIMUM_RESOURCE_EQS ? c->input_eqs[slot] : 0;
}

// Returns the node that feeds a slot. The order of the tests matters: constants first, then the
// global path, and the product term last.
std::uint32_t sn_trace_equation_input(int resource, int slot, int data_path) {
  const std::int32_t eq = DB_ABS(sn_slot_equation(resource, slot));
  const std::int32_t term = eq != 0 ? first_term(eq) : 0;
  const std::int32_t f = term != 0 && factor_count(term) >= 1 ? factor(term, 0) : 0;
  // A slot without an equation, term or factor has nothing to trace. It is reported and gives node
  // 0, so a caller for which an empty slot is normal must test for that beforehand.
  if (f == 0) {
    sn_internal_error(SN_I_TRACE_INPUT, sn_call_string("sn_trace_equation_input(%d, %d, %d)", resource, slot, data_path));
    return 0;
  }
  const bool global = global_slot(resource, slot, eq);
  // Nodes 1 and 2 stand for VCC and GND throughout the tracer. A constant slot returns one of them
  // directly and builds no device, even if the slot counts as global.
  if (f == DB_VCC_ID) return 1;
  if (f == DB_GND_ID) return 2;
  if (global) return trace_global(resource, slot, f);
  // The 0 marks a term used directly by the cell. Terms reached as a factor of another term are
  // traced with 1 by sn_trace_feedback, which changes their delay and their cache variant.
  std::uint32_t node = sn_trace_pterm(resource, term, 0, slot, data_path);
  switch (slot) {
    case 2:
      // The clock gets its TOR2 delay device even when the value is 0, unlike the cases below,
      // which add a device only for a nonzero delay.
      node = delay_after(node, sn_tm(resource, SN_W(TOR2)));
      return sn_add_filter(resource, node, SN_W(TACH), SN_W(TACL));
    case 3:
    case 4:
      return sn_tm(resource, SN_W(TLACP)) != 0 ? delay_after(node, sn_tm(resource, SN_W(TLACP))) : node;
    case 5:
      return sn_tm(resource, SN_W(TENP)) != 0 ? delay_after(node, sn_tm(resource, SN_W(TENP))) : node;
    default: return node;
  }
}

std::int32_t sn_global_signal_delay(int resource, int slot) {
  const db_rdf* c = sn_rdf(resource);
  // On these parts the first test wins: a cell with either bit set uses the TDINIO words for all
  // slots, slot 2 with its own word. Other cells use TCLRINP for slots 3 and 4 and fall through to
  // TCINP for the rest, so an ordinary cell's clock takes TCINP.
  if (part_mask(resource) & DDFPM_BASALT) {
    if ((c->rdf_bits & RDFPIN) || (c->rdf_bits & 0x80000000u))
      return sn_tm(resource, slot == 2 ? SN_W(TDINIOCLK) : SN_W(TDINIOCTL));
    if (slot == 3 || slot == 4) return sn_tm(resource, SN_W(TCLRINP));
  }
  return sn_tm(resource, SN_W(TCINP));
}

// Puts a pulse filter behind node and returns the filter's output. The two words are indexes into
// the timing model, not widths.
std::uint32_t sn_add_filter(int resource, std::uint32_t node, int word_a, int word_b) {
  const std::int32_t a = sn_tm(resource, word_a), b = sn_tm(resource, word_b);
  // With both widths 0 the filter would have no effect, so the incoming node is handed back.
  // Callers must therefore use the returned node and not assume that it is new.
  if (a == 0 && b == 0) return node;
  const std::uint32_t out = sn_new_node();
  const std::uint32_t device = sn_new_device(SNF_FILTER, 3, 2);
  sn_drive(device, out);
  sn_set_pin(device, 1, node);
  // The widths go into delays 1 and 2 of the device; delay 0 is not set here.
  sn_set_delay(device, 1, a);
  sn_set_delay(device, 2, b);
  return out;
}

// Gives the output node of a term, reusing an earlier one where possible. It calls
// sn_trace_feedback for the factors, which calls back here when a factor is itself a term, so a
// chain of expanders is followed by recursion.
std::uint32_t sn_trace_pterm(int resource, std::int32_t term, int expander, int slot, int data_path) {
  const std::int32_t id = DB_ABS(term);
  const int n = factor_count(id);
  const int lab = sn_resource[static_cast<std::size_t>(resource)].lab;
  std::uint32_t node = 0;
  auto cached = sn_pterm_cache.find(id);
  // Reuse needs the same LAB and the same expander variant, since the term delay differs between
  // variants. A LAB of -1 means no placement, and two unplaced cells must not be taken for
  // neighbours.
  if (cached != sn_pterm_cache.end() && cached->second.lab == lab && lab != -1 && cached->second.variant == expander &&
      cached->second.node != 0) {
    node = cached->second.node;
  } else {
    std::uint32_t top = 0;
    // sn_do_pterm files the new node in the cache before the factors are traced. Where the cache
    // applies, a factor path that leads back to this term finds the node and the recursion ends.
    // Moving this call after the loop would lose that.
    node = sn_do_pterm(resource, id, expander, slot, &top);
    // Must be the same condition as in sn_do_pterm. If the two differ, factor_pin looks for
    // sub-ANDs that do not exist or connects factors to pins meant for groups.
    const bool split = n > kFactorsPerSubTerm && sn_split_big_pterms;
    for (int k = 0; k < n; ++k) {
      const std::int32_t f = factor(id, k);
      // Constant factors connect straight to node 1 or 2 without a delay device; the others arrive
      // through the device that sn_trace_feedback builds.
      const std::uint32_t input = f == DB_VCC_ID ? 1 : f == DB_GND_ID ? 2 : sn_trace_feedback(resource, f, slot, data_path);
      const auto [device, pin] = factor_pin(top, k, split);
      sn_set_pin(device, pin, input);
    }
  }
  // The cached node lies in front of the rise/fall device, so the turbo decision is made again for
  // each macrocell that reuses the term.
  if (is_macrocell(resource)) return sn_check_rise_fall(resource, node, id, expander);
  if (sn_tm(resource, SN_W(TLPA)) != 0 && (part_mask(resource) & DDFPM_BASALT) == 0)
    sn_assertion_failed("sn_timing_model[part][TLPA] == 0", __LINE__);
  return node;
}

// Builds the AND devices, their delay and the output node, but leaves the factor inputs open. The
// caller gets the top device through *device and must connect the factors with factor_pin.
std::uint32_t sn_do_pterm(int resource, std::int32_t term, int expander, int slot, std::uint32_t* device) {
  const int n = factor_count(term);
  ++sn_pterms_done;
  std::uint32_t top = 0;
  if (n > kFactorsPerSubTerm && sn_split_big_pterms) {
    const int rest = n % kFactorsPerSubTerm;
    // For 40 factors rest is 8 and groups is 3, with sub-ANDs of 16, 16 and 8 inputs under a top
    // AND of 3. For 32 factors rest is 0 and there are two full groups.
    const int groups = n / kFactorsPerSubTerm + (rest != 0 ? 1 : 0);
    // The top AND is held to 16 inputs as well, which limits a term to 256 factors; 257 would need
    // a seventeenth group.
    if (groups > kFactorsPerSubTerm) sn_internal_error(SN_I_TEXT, sn_call_string("sn_do_pterm: sndevnod line %d", __LINE__));
    top = sn_new_device(SNF_AND, 1, static_cast<std::uint32_t>(groups + 1));
    for (int g = 0; g < groups; ++g) {
      // The last group takes the remainder. A remainder of 0 means that the last group is full,
      // not empty.
      const int width = g == groups - 1 && rest != 0 ? rest : kFactorsPerSubTerm;
      const std::uint32_t sub = sn_new_device(SNF_AND, 1, static_cast<std::uint32_t>(width + 1));
      const std::uint32_t sub_node = sn_new_node();
      sn_drive(sub, sub_node);
      sn_set_pin(top, static_cast<std::uint32_t>(g + 1), sub_node);
    }
  } else {
    top = sn_new_device(SNF_AND, 1, static_cast<std::uint32_t>(n + 1));
  }
  *device = top;
  const std::uint32_t out = sn_new_node();
  sn_drive(top, out);
  std::int32_t delay = 0;
  // For slot 10 on these parts TIOE replaces both the term delay and the expander word;
  // sn_trace_feedback drops its TLABW in the same case.
  if ((part_mask(resource) & DDFPM_OE_DELAY) && slot == 10) {
    delay = sn_tm(resource, SN_W(TIOE));
  } else {
    if (is_macrocell(resource)) {
      delay = sn_tm(resource, SN_W(TPTERM));
    } else if (sn_tm(resource, SN_W(TPTERM)) != 0 && (part_mask(resource) & DDFPM_BASALT) == 0) {
      sn_assertion_failed("sn_timing_model[part][TPTERM] == 0", __LINE__);
    }
    // Added on top of TPTERM for macrocells. With TPTERM 50, TNEXPF 0 and TEXPF 30, a direct term
    // costs 50 and an expander 80.
    delay += sn_tm(resource, expander ? SN_W(TEXPF) : SN_W(TNEXPF));
  }
  // The delay goes on the top device, not on the sub-ANDs, so splitting a term does not count it
  // twice.
  sn_set_delay(top, 0, delay);
  // There is one entry per term and the latest wins: a term traced in LAB 1, then in LAB 2, then
  // in LAB 1 again is built three times. The excluded parts store nothing, so there each use
  // builds its own devices.
  if ((part_mask(resource) & (DDFPM_LOOM | DDFPM_WEAVE)) == 0)
    sn_pterm_cache[DB_ABS(term)] = {out, sn_resource[static_cast<std::size_t>(resource)].lab, expander};
  return out;
}

// Adds the slower low-power path behind a term. Without a TLPA value, or with turbo on, the node
// is returned as it came.
std::uint32_t sn_check_rise_fall(int resource, std::uint32_t node, std::int32_t term, int expander) {
  const std::int32_t tlpa = sn_tm(resource, SN_W(TLPA));
  if (tlpa == 0 || sn_check_turbo(resource, term, expander)) return node;
  const std::uint32_t device = sn_new_device(SNF_RFDLY, 2, 3);
  sn_set_pin(device, 1, node);
  // Pin 2 is internal to the device and gets its own node; pin 1 is the single real input.
  sn_add_internal_nodes(device, 2, 2);
  const std::uint32_t out = sn_new_node();
  sn_drive(device, out);
  sn_set_delay(device, 0, tlpa);
  return out;
}

int sn_check_turbo(int resource, std::int32_t term, int expander) {
  // A direct term belongs to the cell that uses it, so that cell's own turbo bit decides.
  if (!expander) return (sn_rdf(resource)->mode_bits & DB_RDF_TURBO_BIT) != 0;
  const db_pterm* t = db_rec<db_pterm>(DB_ABS(term));
  // An expander without a placement record has no cell to ask and counts as not turbo, which makes
  // the caller add the rise/fall device.
  if (t->exp_id == 0) return 0;
  const db_bit_address* placement = db_rec<db_bit_address>(t->exp_id);
  const int lab = sn_resource[static_cast<std::size_t>(resource)].lab;
  // The record lists the cells that hold this expander. The one in the LAB of the using cell
  // supplies the turbo bit; empty entries and cells without a resource are skipped.
  for (std::int32_t k = 0; k < placement->count; ++k) {
    const std::int32_t cell = db_tail<std::int32_t>(placement)[k];
    if (cell == 0) continue;
    const int r = sn_resource_index(cell);
    if (r >= 0 && sn_resource[static_cast<std::size_t>(r)].lab == lab)
      return (db_rec<db_rdf>(cell)->mode_bits & DB_RDF_TURBO_BIT) != 0;
  }
  sn_internal_error(SN_I_TURBO, sn_call_string("sn_check_turbo(%d, %d, %d)", resource, DB_ABS(term), expander));
  return 0;
}

// Gives one factor its own delay or inverter, whose output node goes to the AND pin. The source
// behind it is either another product term or a cell or pin.
std::uint32_t sn_trace_feedback(int resource, std::int32_t f, int slot, int data_path) {
  const bool inverted = f < 0;
  const std::int32_t id = DB_ABS(f);
  const std::uint32_t node = sn_new_node();
  const std::uint32_t device = sn_new_device(inverted ? SNF_NOT : SNF_DELAY, 1, 2);
  sn_drive(device, node);
  std::int32_t delay = (part_mask(resource) & DDFPM_OE_DELAY) && slot == 10 ? 0 : sn_tm(resource, SN_W(TLABW));
  const std::int32_t type = db_is_valid_record(id) ? db_ptr(id)->type : DBRT_NO_TYPE;
  // The factor is an expander: its term is traced with variant 1, and this device adds just the
  // TLABW part, since the term's own delay sits on its AND device.
  if (type == DBRT_PTERM) {
    sn_set_pin(device, 1, sn_trace_pterm(resource, id, 1, slot, data_path));
    sn_set_delay(device, 0, delay);
    sn_name_expander(node, id);
    return node;
  }
  if (type != DBRT_RDF) {
    sn_internal_error(SN_I_TRACE_FEEDBACK,
                      sn_call_string("sn_trace_feedback(%d, %d, %d, %d)", resource, f, slot, data_path));
    return node;
  }
  const int src = sn_resource_index(id);
  if (src < 0) return node;
  int kind = sn_resource[static_cast<std::size_t>(src)].kind;
  const db_rdf* source = db_rec<db_rdf>(id);
  const db_rdf* cell = sn_rdf(resource);
  // An I/O cell is read at its pin unless its mode bits ask for the feedback inside the cell. The
  // test below overrides this for some cells.
  bool from_pin = (source->rdf_bits & RDFIO) && (source->mode_bits & DB_RDF_PERIPH_FBK) == 0;
  const ddf* d = sn_ddf_of(resource);
  if ((cell->rdf_bits & RDFTFF) && slot == 1 && d->lc_port_count > 1 && (d->lc_ports[1].w[5] & 8)) from_pin = false;
  // Turns a pin kind into the kind for the same cell read inside. The subtraction relies on the
  // enum keeping each such partner exactly three below. It must come before the delay and the
  // source lookup, which both use kind.
  if (!from_pin && kind >= SN_PIN_COMB && kind <= SN_PIN_LATCH) kind -= 3;
  delay += sn_calculate_feedback_delay(resource, src, kind, slot, inverted ? 1 : 0, data_path);
  // This delay comes from the timing model of the source, not of the cell being traced, because it
  // is spent on the way out of the source.
  if ((cell->rdf_bits & 0x80000000u) && slot == 0 && (cell->mode_bits & DB_RDF_PERIPH_INP) == 0)
    delay += sn_tm(src, SN_W(TOUTREGA));
  sn_set_delay(device, 0, delay);
  sn_set_pin(device, 1, sn_get_source(src, kind));
  return node;
}

// Names an expander's node after the entry for its term in sn_expander. Without an entry the node
// stays unnamed.
void sn_name_expander(std::uint32_t node, std::int32_t term) {
  // The table is keyed by the last record of the hash_link chain, so the chain is followed to its
  // end first. The guard ends the loop if the chain should run in a circle.
  std::int32_t last = DB_ABS(term);
  for (int guard = 0; guard < 1 << 20 && db_rec<db_pterm>(last)->hash_link != 0; ++guard)
    last = DB_ABS(db_rec<db_pterm>(last)->hash_link);
  // The binary search needs sn_expander sorted by ascending id.
  auto it = std::lower_bound(sn_expander.begin(), sn_expander.end(), last,
                             [](const auto& pair, std::int32_t key) { return pair.first < key; });
  if (it == sn_expander.end() || it->first != last) return;
  if (sn_add_symbol_info_to_node(node, it->second, it->second, -1, 0)) sn_mark_node(node, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
}

// Tells whether a slot has no effect. A missing equation or one without terms counts as VCC, and
// so does a single VCC factor; VCC combined with a second factor gives 0. The equation is read
// from input_eqs, so this suits ordinary cells, not memory slices.
int sn_is_equation_vcc(std::int32_t rdf, int slot) {
  const std::int32_t eq = DB_ABS(db_rec<db_rdf>(rdf)->input_eqs[slot]);
  if (eq == 0) return 1;
  const std::int32_t t = first_term(eq);
  if (t == 0) return 1;
  return factor_count(t) == 1 && factor(t, 0) == DB_VCC_ID ? 1 : 0;
}

// Traces a control input of a cell and gives its node a symbol. The port is used for naming alone
// and does not affect which equation is traced.
std::uint32_t sn_trace_secondary_input(int resource, int slot, int port) {
  const db_rdf* c = sn_rdf(resource);
  const std::int32_t rdf = sn_resource[static_cast<std::size_t>(resource)].rdf_id;
  const bool memory = is_memory(resource);
  // The memory test must come first, because sn_is_equation_vcc reads input_eqs, which a memory
  // slice does not use.
  const bool async_load = !memory && !sn_is_equation_vcc(rdf, 7);
  bool names = true;
  int data_path = 0;
  if (slot == 8 && !memory) {
    names = false;
    data_path = 1;
  }
  std::uint32_t node = 0;
  int built = 0;
  if (slot == 3 && async_load) node = sn_do_async_load_clr(resource, &built);
  else if (slot == 4 && async_load) node = sn_do_async_load_pre(resource, &built);
  else node = sn_trace_equation_input(resource, slot, data_path);
  // The node is now the output of added gates, so the name of the slot's equation would describe a
  // different signal; the default symbol below still applies.
  if (built) names = false;
  if (ge_force_invert(sn_ddf_of(resource), static_cast<int>(sn_rdf(resource)->rdf_bits), slot))
    node = sn_one_input(SNF_NOT, node, 0);
  // Constants and the failure value 0 are no signals of this cell and must not receive its
  // symbols.
  if (node <= 2) return node;
  c = sn_rdf(resource);
  // The node has been traced already; the swap changes just the port under which it is named.
  if (c->rdf_bits & RDFWLINV) port = port == 3 ? 4 : port == 4 ? 3 : port;
  const std::int32_t primitive = slot == 10 && !memory ? c->tri_id : c->reg_id;
  const std::int32_t eq = DB_ABS(sn_slot_equation(resource, slot));
  if (eq != 0 && names) {
    const std::int32_t src = equation(eq)->src1;
    // A name is taken from the equation's source only if that is a real record of a kind not
    // marked structural.
    if (src > DB_FIRST_ID && db_is_valid_record(src) &&
        (db_record_info_array[db_ptr(src)->type].flags & DB_STRUCTURAL) == 0 &&
        sn_add_symbol_info_to_node(node, src, primitive, port, c->reg_sfx))
      sn_mark_node(node, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
  }
  if (sn_add_default_symbol_to_node(node, primitive, port, c->reg_sfx)) sn_mark_node(node, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
  return node;
}

// Clear and preset are active low. The result is slot 3 AND (slot 7 OR slot 6): it goes low when
// slot 3 is low, or when the load in slot 7 is low while the data in slot 6 is low. For load 0 and
// data 0 this gives 1 AND (0 OR 0) = 0, a clear.
std::uint32_t sn_do_async_load_clr(int resource, int* built) {
  // Data fixed at VCC can load nothing but a 1, so the load has no part in the clear and slot 3 is
  // enough.
  if (sn_is_equation_vcc(sn_resource[static_cast<std::size_t>(resource)].rdf_id, 6)) {
    *built = 0;
    return sn_trace_equation_input(resource, 3, 0);
  }
  *built = 1;
  const std::uint32_t k = sn_new_node();
  const std::uint32_t gate = sn_new_device(SNF_AND, 1, 3);
  sn_drive(gate, k);
  sn_set_pin(gate, 1, sn_one_input(SNF_DELAY, sn_trace_equation_input(resource, 3, 0), 0));
  const std::uint32_t either = sn_new_node();
  const std::uint32_t or_gate = sn_new_device(SNF_OR, 1, 3);
  sn_drive(or_gate, either);
  sn_set_pin(gate, 2, either);
  sn_set_pin(or_gate, 1, sn_trace_equation_input(resource, 7, 0));
  sn_set_pin(or_gate, 2, sn_trace_equation_input(resource, 6, 0));
  return k;
}

// The counterpart for loading a 1: slot 7 OR NOT slot 6. Load 0 with data 1 gives 0 OR 0 = 0, a
// preset, while the clear gate gives 1. With data 0 the two results swap, so a load does not
// activate both.
std::uint32_t sn_do_async_load_pre(int resource, int* built) {
  // With data at VCC the inverted term is 0 and the OR reduces to slot 7 itself.
  if (sn_is_equation_vcc(sn_resource[static_cast<std::size_t>(resource)].rdf_id, 6)) {
    *built = 0;
    return sn_trace_equation_input(resource, 7, 0);
  }
  *built = 1;
  const std::uint32_t p = sn_new_node();
  const std::uint32_t gate = sn_new_device(SNF_OR, 1, 3);
  sn_drive(gate, p);
  sn_set_pin(gate, 1, sn_one_input(SNF_DELAY, sn_trace_equation_input(resource, 7, 0), 0));
  sn_set_pin(gate, 2, sn_one_input(SNF_NOT, sn_trace_equation_input(resource, 6, 0), 0));
  return p;
}
