// Look-up-table and register tracing: the network that computes a cell's
// combinatorial value (a product-term cell's OR of terms, borrowed terms
// included, into an XOR or AND; a look-up-table cell's two LUT3 devices and
// MUX21 with its chain variants) and the element that turns it into the
// cell's output (DFF or DFFE with the part's register delays, LATCH, or a
// flow-through DELAY), with the names of both outputs.

#include <algorithm>

#include "simnet/sn_internal.h"

namespace {

// Top bit of rdf_bits. With dualio_id set, a register takes its data through the partner's pin
// unless DB_RDF_PERIPH_INP claims it first; with dualio_id zero, the register uses the TIOR*
// timing words instead.
constexpr std::uint32_t kPeriph = 0x80000000u;

sn_resource_entry& entry(int resource) { return sn_resource[static_cast<std::size_t>(resource)]; }

const db_rdf* cell_of(std::int32_t id) { return db_rec<db_rdf>(id); }

std::uint32_t mask(int resource) { return sn_ddf_of(resource)->hdr.flags; }

// Looks at the lender's mode bits, not the cell's own. The zero test comes first because there is
// no record to read for id 0.
bool lender_has_cascade(const db_rdf* c) {
  return c->lender != 0 && (cell_of(c->lender)->mode_bits & DB_RDF_CASCADE) != 0;
}

// The order of the tests matters: the id must be in range and valid before its record type can
// index db_record_info_array.
bool plain_logic(std::int32_t id) {
  return id >= DB_FIRST_ID && db_is_valid_record(id) && (db_record_info_array[db_ptr(id)->type].flags & DB_STRUCTURAL) == 0;
}

// Leaves the LUT3 without its truth table. The caller appends the byte before it traces any input,
// because tracing can create further LUT3 devices and the bytes in sn_lut3_data must stay in the
// order in which the devices were made.
std::uint32_t new_lut3(std::uint32_t* out_node) {
  const std::uint32_t lut = sn_new_device(SNF_LUT3, 1, 4);
  *out_node = sn_new_node();
  sn_drive(lut, *out_node);
  return lut;
}

// sn_lut3_count, not the vector's size, marks the end of the data, so a vector that is already
// longer is overwritten in place and grows by one only when full. The mask drops the bits above
// the low byte.
void append_lut_byte(std::int32_t value) {
  if (sn_lut3_data.size() <= static_cast<std::size_t>(sn_lut3_count)) sn_lut3_data.resize(static_cast<std::size_t>(sn_lut3_count) + 1);
  sn_lut3_data[static_cast<std::size_t>(sn_lut3_count++)] = static_cast<std::uint8_t>(value & 0xFF);
}

std::uint32_t inverted(std::uint32_t node) { return sn_one_input(SNF_NOT, node, 0); }

// Naming marks the node a buried pin (output, buried) when it names it.
void mark_when(int named, std::uint32_t node) {
  if (named) sn_mark_node(node, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
}

std::int32_t borrow_count(int resource) { return sn_ddf_of(resource)->hdr.PTAllocNum; }

// Index into a cell's pterm_types, taken from the second entry of the part's term table, or 0 when
// the table has fewer than two. The caller still has to check it against the 16 slots.
int slot_index(int resource) {
  const ddf* d = sn_ddf_of(resource);
  return d->pterm_count > 1 ? d->pterm_tab[1].a : 0;
}

// The register-output device of a DFF or DFFE with its internal nodes.
std::uint32_t new_register(int resource) {
  // When equation 5 is constantly true no enable pin is needed, so a DFF will do. The wired inputs
  // are pins 1 to 4 on a DFF and 1 to 5 on a DFFE; the pins above them, 5 to 8 or 6 to 10, get
  // internal nodes.
  const bool plain = sn_is_equation_vcc(entry(resource).rdf_id, 5) != 0;
  const std::uint32_t device = plain ? sn_new_device(SNF_DFF, 6, 9) : sn_new_device(SNF_DFFE, 7, 11);
  sn_add_internal_nodes(device, plain ? 5 : 6, plain ? 8 : 10);
  return device;
}

// register_feedback, created when missing; true when it is built already.
bool built_output(int resource, std::uint32_t* q) {
  *q = entry(resource).register_feedback;
  // A node without a driver has been handed out but not built, so the caller must still build it
  // on that same node. Callers drive the node before tracing their inputs, which makes a feedback
  // loop stop here instead of recursing.
  if (*q != 0 && sn_driver_of(*q) != 0) return true;
  if (*q == 0) *q = entry(resource).register_feedback = sn_new_node();
  return false;
}

// True for a row/column cell whose register output can also be passed around:
// sn_trace_buried_register then keeps a delayed combinatorial value in comb_feedback and returns
// it to callers that ask for the pin.
bool bypass(int resource) {
  const db_rdf* c = sn_rdf(resource);
  return (c->rdf_bits & kPeriph) && (c->rdf_bits & RDFOUT) && (c->mode_bits & DB_RDF_PERIPH_OUT) == 0 &&
         (mask(resource) & DDFPM_ROW_COLUMN) != 0;
}

// The delayed input of an I/O-cell input register, from the pin of the
// given resource.  A cell whose combinatorial node exists already reads it.
std::uint32_t input_path(int resource, int pin_resource, std::int32_t delay) {
  if (entry(resource).comb_feedback != 0) return entry(resource).comb_feedback;
  // The node is named but not stored in comb_feedback, so a later trace of the cell's own logic
  // does not mistake the input path for it.
  const std::uint32_t n = sn_new_node();
  sn_add_comb_feedback_name(resource, n);
  const std::uint32_t device = sn_new_device(SNF_DELAY, 1, 2);
  sn_drive(device, n);
  sn_set_delay(device, 0, delay);
  // A negative pin resource leaves the delay reading node 0.
  sn_set_pin(device, 1, pin_resource >= 0 ? sn_trace_io_input(pin_resource) : 0);
  return n;
}

}  // namespace

// --- Look-up tables -------------------------------------------------------------------------------

std::uint32_t sn_trace_lut_rdf_id(int resource, std::int32_t cell, int option) {
  // An unused input, id 0, reads node 1 without tracing anything.
  return cell == 0 ? 1 : sn_trace_feedback(resource, cell, option, 1);
}

std::uint32_t sn_trace_lut_input(int resource, int input) {
  return sn_trace_lut_rdf_id(resource, sn_rdf(resource)->lut_inputs[input], input == 3 ? 8 : 0);
}

// Follows the lender of the cell itself, or with second set the lender of its dual_carry_id cell.
// Either link may be zero, and the result is then node 1.
std::uint32_t sn_trace_lut_chain(int resource, int second) {
  const db_rdf* c = sn_rdf(resource);
  const std::int32_t chain = second ? c->dual_carry_id : entry(resource).rdf_id;
  if (chain == 0) return 1;
  return sn_trace_lut_rdf_id(resource, cell_of(chain)->lender, 0);
}

// Builds the half that the counter and ordinary forms share: the multiplexer, and the LUT3 for the
// upper byte of lut_mask on its pin 2. Multiplexer pin 1 and all three inputs of the LUT3 are left
// for the caller to connect.
std::uint32_t sn_basic_lut_model(int resource, std::uint32_t* mux, std::uint32_t* lut) {
  const std::uint32_t o = sn_new_node();
  *mux = sn_new_device(SNF_MUX21, 1, 4);
  std::uint32_t x = 0;
  *lut = new_lut3(&x);
  sn_set_pin(*mux, 2, x);
  append_lut_byte(sn_rdf(resource)->lut_mask >> 8);
  // LUT input 3 selects between the two multiplexer data pins. It is traced after the byte is
  // appended, so that LUT3 devices made during the trace add their bytes later.
  sn_set_pin(*mux, 3, sn_trace_lut_input(resource, 3));
  sn_drive(*mux, o);
  return o;
}

std::uint32_t sn_generate_lut_model(int resource) {
  if (entry(resource).comb_feedback != 0) return entry(resource).comb_feedback;
  const std::uint32_t bits = sn_rdf(resource)->mode_bits;
  std::uint32_t o = 0;
  // A carry cell needs one LUT3 holding the low byte of lut_mask, with its own chain on pin 3. It
  // gets no multiplexer and skips the cascade and synchronous clear gate below.
  if (bits & DB_RDF_CARRY) {
    const std::uint32_t t = new_lut3(&o);
    append_lut_byte(sn_rdf(resource)->lut_mask);
    sn_set_pin(t, 2, sn_trace_lut_input(resource, 1));
    sn_set_pin(t, 3, sn_trace_lut_chain(resource, 0));
    sn_set_pin(t, 1, (bits & DB_RDF_COUNTER) ? inverted(sn_trace_lut_rdf_id(resource, sn_rdf(resource)->dual_carry_id, 0))
                                             : sn_trace_lut_input(resource, 0));
  } else {
    std::uint32_t m = 0, h = 0;
    o = sn_basic_lut_model(resource, &m, &h);
    // In counter form input 2 goes straight to multiplexer pin 1 in place of a lower LUT3, so just
    // the upper byte of lut_mask is written. The LUT3 reads the cell's own output inverted, along
    // with the inverted chain.
    if (bits & DB_RDF_COUNTER) {
      sn_set_pin(m, 1, sn_trace_lut_input(resource, 2));
      sn_set_pin(h, 1, inverted(sn_trace_lut_rdf_id(resource, entry(resource).rdf_id, 0)));
      sn_set_pin(h, 2, sn_trace_lut_input(resource, 0));
      sn_set_pin(h, 3, inverted(sn_trace_lut_chain(resource, 1)));
    } else {
      // Ordinary form: both LUT3 devices see the same three inputs. A lut_mask of 0xCAF0 gives
      // byte 0xCA to the device on multiplexer pin 2 and then 0xF0 to the one on pin 1.
      std::uint32_t low = 0;
      const std::uint32_t l = new_lut3(&low);
      sn_set_pin(m, 1, low);
      append_lut_byte(sn_rdf(resource)->lut_mask);
      sn_set_pin(h, 1, sn_trace_lut_input(resource, 0));
      sn_set_pin(h, 2, sn_trace_lut_input(resource, 1));
      sn_set_pin(h, 3, (bits & DB_RDF_SUM) ? inverted(sn_trace_lut_chain(resource, 1)) : sn_trace_lut_input(resource, 2));
      // Copies the nodes already connected to the upper LUT3 instead of tracing again, which would
      // create a second set of inverters.
      for (std::uint32_t pin = 1; pin <= 3; ++pin) sn_set_pin(l, pin, sn_get_pin(h, pin));
    }
    const db_rdf* c = sn_rdf(resource);
    // The gate's output replaces o, so the name and comb_feedback below belong to the value after
    // the gate. A cascade takes precedence over a synchronous clear, which comes in through LUT
    // input 1.
    if (lender_has_cascade(c) || (c->mode_bits & DB_RDF_SYNC_CLR)) {
      const std::uint32_t g = sn_new_device(SNF_AND, 1, 3);
      sn_set_pin(g, 1, o);
      o = sn_new_node();
      sn_drive(g, o);
      sn_set_pin(g, 2, lender_has_cascade(c) ? sn_trace_cascade(resource) : sn_trace_lut_input(resource, 1));
    }
  }
  sn_add_comb_feedback_name(resource, o);
  entry(resource).comb_feedback = o;
  return o;
}

// --- Product-term cells -------------------------------------------------------------------------

std::uint32_t sn_trace_buried_combinatorial(int resource) {
  // From here the product-term path relies on sn_do_buried_combinatorial to record the output node
  // in comb_feedback before any term is traced. A term that leads back to this cell therefore
  // finds the node and stops.
  if (sn_lut_enable) return sn_generate_lut_model(resource);
  if (entry(resource).comb_feedback != 0) return entry(resource).comb_feedback;
  std::uint32_t x = 0, s = 0;
  const std::uint32_t o = sn_do_buried_combinatorial(resource, &x, &s);
  const std::int32_t eq = DB_ABS(sn_rdf(resource)->input_eqs[0]);
  const db_db_equation* e = eq != 0 ? db_rec<db_db_equation>(eq) : nullptr;
  // An equation's count is one more than its number of terms, which also makes it the pin count of
  // an OR with one output: count 8 means 7 terms on pins 1 to 7.
  const int terms = e != nullptr ? e->count - 1 : 0;
  std::int32_t current = entry(resource).rdf_id;
  // j walks the 16 slots of the current cell, and wanted is the slot type that holds a usable
  // term: 2 in the cell itself, 5 in a lender. p is the next free pin of the OR being filled.
  int j = 0, wanted = 2;
  std::uint32_t p = 1;
  for (int i = 0; i < terms; ++i) {
    const db_rdf* c = cell_of(current);
    if (borrow_count(resource) > 0 && (c->rdf_bits & RDFMC) && c->packed_dual == 0) {
      while (j < 16 && cell_of(current)->pterm_types[j] != wanted) ++j;
      // The current cell has no matching slot left, so the OR's last pin takes the lender's OR and
      // filling goes on there from pin 1. With 7 terms and five type 2 slots, terms 0 to 4 use
      // pins 1 to 5, pin 6 takes the link, and the lender is asked for the remaining 2.
      if (j == 16 && cell_of(current)->lender != 0) {
        current = cell_of(current)->lender;
        std::uint32_t next_or = 0;
        sn_set_pin(s, p, sn_do_adjacent_resource(resource, current, terms - i, &next_or));
        s = next_or;
        p = 1;
        j = 0;
        wanted = 5;
        while (j < 16 && cell_of(current)->pterm_types[j] != wanted) ++j;
      }
      ++j;
    }
    const std::int32_t term = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[i];
    sn_set_pin(s, p++, sn_trace_pterm(resource, term, 0, 0, 0));
  }
  const db_rdf* c = sn_rdf(resource);
  std::uint32_t second = 0;
  // These tests must stay in step with and_form in sn_do_buried_combinatorial. The first two
  // branches feed an AND, the last an XOR, where a constant 0 passes the OR unchanged; on an AND
  // it would hold the output at 0.
  if (lender_has_cascade(c)) {
    second = sn_trace_cascade(resource);
  } else if ((c->mode_bits & DB_RDF_SYNC_CLR) && (c->mode_bits & DB_RDF_CARRY) == 0) {
    second = sn_trace_secondary_input(resource, 8, 0);
  } else {
    const std::int32_t eq1 = DB_ABS(c->input_eqs[1]);
    const db_db_equation* e1 = eq1 != 0 ? db_rec<db_db_equation>(eq1) : nullptr;
    if (e1 != nullptr && e1->count >= 2 && db_tail<std::int32_t>(e1)[0] != 0)
      second = sn_trace_pterm(resource, db_tail<std::int32_t>(e1)[0], 0, 1, 0);
    else
      second = 2;  // an unused second equation reads as the constant 0
  }
  sn_set_pin(x, 2, second);
  return o;
}

// Creates the output gate and the first OR but leaves the gate's pin 2 and the OR's inputs to the
// caller, which receives both devices. The output node is stored before anything is traced, so
// loops end at it.
std::uint32_t sn_do_buried_combinatorial(int resource, std::uint32_t* xor_device, std::uint32_t* or_device) {
  const std::uint32_t o = sn_new_node();
  sn_add_comb_feedback_name(resource, o);
  entry(resource).comb_feedback = o;
  const db_rdf* c = sn_rdf(resource);
  const bool and_form = lender_has_cascade(c) || ((c->mode_bits & DB_RDF_SYNC_CLR) && (c->mode_bits & DB_RDF_CARRY) == 0);
  const std::uint32_t x = sn_new_device(and_form ? SNF_AND : SNF_XOR, 1, 3);
  sn_drive(x, o);
  sn_set_delay(x, 0, sn_tm(resource, SN_W(TXOR2)));
  const std::int32_t e = c->input_eqs[0];
  const std::uint32_t y = sn_new_node();
  sn_set_pin(x, 1, y);
  c = sn_rdf(resource);
  // With RDFTFF the equation's name belongs on the OR output, ahead of the XOR.
  // sn_add_comb_feedback_name tests the same flag and leaves that name off the final output.
  if (c->rdf_bits & RDFTFF) {
    if (e != 0) {
      const std::int32_t src = db_rec<db_db_equation>(DB_ABS(e))->src1;
      if (plain_logic(src)) mark_when(sn_add_symbol_info_to_node(y, src, c->reg_id, 0, c->reg_sfx), y);
    }
    sn_add_tff_name(resource, y);
  }
  c = sn_rdf(resource);
  // Without an equation the count is 1, which gives an OR with an output pin and no inputs.
  const int cnt = e != 0 ? db_rec<db_db_equation>(DB_ABS(e))->count : 1;
  int n = cnt;
  if (borrow_count(resource) > 0 && (c->rdf_bits & RDFMC)) {
    // Counts the output pin plus the slots in the cell's own record that can hold terms, stopping
    // at the number needed.
    n = 1;
    for (int k = 0; k < 16 && n < cnt; ++k)
      if (c->pterm_types[k] == 2 || c->pterm_types[k] == 6) ++n;
  }
  // Terms that do not fit need one more pin for the link to the lender's OR: a count of 8 with
  // five own slots gives n = 6, then 7. Borrowing is not expected on a cell with a packed_dual.
  if (n < cnt) {
    ++n;
    if (c->packed_dual != 0)
      sn_assertion_failed("DB_RDF_PTR(sn_resource[resource]->rdf_id)->packed_dual == DB_NO_ID", 4253);
  }
  const std::uint32_t s = sn_new_device(SNF_OR, 1, static_cast<std::uint32_t>(n));
  sn_drive(s, y);
  const int slot = slot_index(resource);
  // The OR costs nothing when the slot named by the part's table has type 2; otherwise, or with
  // the index out of range, it costs TOR3.
  sn_set_delay(s, 0, slot >= 0 && slot < 16 && sn_rdf(resource)->pterm_types[slot] == 2 ? 0 : sn_tm(resource, SN_W(TOR3)));
  c = sn_rdf(resource);
  // Puts the load gates between the OR and pin 1 of the output gate. An equation 9 that is
  // constantly true would always pass the OR, so the gates are then left out.
  if (!sn_is_equation_vcc(entry(resource).rdf_id, 9) && (c->mode_bits & DB_RDF_SUM))
    sn_set_pin(x, 1, sn_do_sync_load(resource, y));
  *xor_device = x;
  *or_device = s;
  return o;
}

// Sizes the next OR in the borrowing chain. With 4 terms remaining and three type 5 slots in the
// lender, k becomes 3, then 4 for a further link, and the OR gets 5 pins with its output. The
// caller connects the returned node to the previous OR and continues filling *or_device.
std::uint32_t sn_do_adjacent_resource(int resource, std::int32_t lender, int remaining, std::uint32_t* or_device) {
  const std::uint32_t a = sn_new_node();
  int k = 0;
  for (int slot = 0; slot < 16 && k < remaining; ++slot)
    if (cell_of(lender)->pterm_types[slot] == 5) ++k;
  if (k < remaining) ++k;
  *or_device = sn_new_device(SNF_OR, 1, static_cast<std::uint32_t>(k + 1));
  sn_drive(*or_device, a);
  sn_set_delay(*or_device, 0, sn_tm(resource, SN_W(TOR3)) + sn_tm(resource, SN_W(TPEXPF)));
  return a;
}

// Computes (v AND load) OR (data AND NOT load), with load from equation 9 and data from equation
// 6: load at 1 keeps the cell's own logic, load at 0 takes the data.
std::uint32_t sn_do_sync_load(int resource, std::uint32_t v) {
  const std::uint32_t load = sn_trace_equation_input(resource, 9, 1);
  const std::uint32_t data = sn_trace_equation_input(resource, 6, 1);
  const auto gate2 = [](std::uint32_t type, std::uint32_t a, std::uint32_t b) {
    const std::uint32_t out = sn_new_node();
    const std::uint32_t g = sn_new_device(type, 1, 3);
    sn_drive(g, out);
    sn_set_pin(g, 1, a);
    sn_set_pin(g, 2, b);
    return out;
  };
  const std::uint32_t pass = gate2(SNF_AND, v, load);
  const std::uint32_t take = gate2(SNF_AND, data, inverted(load));
  return gate2(SNF_OR, pass, take);
}

// The lender must not be zero; callers check lender_has_cascade first. The delay uses the lender's
// timing words and adds TLABCASC when the two cells sit in different LABs. Tracing the lender's
// logic can reach another cascade, so a whole chain is built by recursion.
std::uint32_t sn_trace_cascade(int resource) {
  const std::int32_t lender = sn_rdf(resource)->lender;
  const int l = sn_resource_index(lender);
  const std::uint32_t n = sn_new_node();
  const db_rdf* lc = cell_of(lender);
  mark_when(sn_add_symbol_info_to_node(n, lc->reg_id, lc->reg_id, -1, lc->reg_sfx), n);
  const std::uint32_t device = sn_new_device(SNF_DELAY, 1, 2);
  sn_drive(device, n);
  std::int32_t delay = sn_tm(l, SN_W(TCASC)) + sn_tm(l, SN_W(TSUM));
  if (!sn_in_same_lab(l, resource)) delay += sn_tm(l, SN_W(TLABCASC));
  sn_set_delay(device, 0, delay);
  sn_set_pin(device, 1, sn_trace_buried_combinatorial(l));
  return n;
}

// --- Outputs ----------------------------------------------------------------------------------------

std::uint32_t sn_trace_flow_through_register(int resource) {
  std::uint32_t q = 0;
  if (built_output(resource, &q)) return q;
  sn_add_reg_feedback_name(resource, q);
  const db_rdf* c = sn_rdf(resource);
  std::int32_t delay = sn_tm(resource, SN_W(TRFT));
  // Carry is tested first, so a carry cell on a pin still gets TCARRY and not the feedthrough
  // delay.
  if (c->mode_bits & DB_RDF_CARRY) delay = sn_tm(resource, SN_W(TCARRY));
  else if ((c->rdf_bits & RDFPIN) && (mask(resource) & DDFPM_IO_FEEDTHROUGH)) delay = sn_tm(resource, SN_W(TIORFT));
  const std::uint32_t device = sn_new_device(SNF_DELAY, 1, 2);
  sn_drive(device, q);
  sn_set_delay(device, 0, delay);
  sn_set_pin(device, 1, sn_trace_buried_combinatorial(resource));
  return q;
}

// The device is built on the first request, and later ones reuse the node. A nonzero pin asks for
// the value towards the pin, which on a bypass cell is the delayed combinatorial node and not the
// register output.
std::uint32_t sn_trace_buried_register(int resource, int pin) {
  std::uint32_t q = 0;
  if (!built_output(resource, &q)) {
    sn_add_reg_feedback_name(resource, q);
    const std::uint32_t device = new_register(resource);
    sn_drive(device, q);
    sn_add_register_delays(resource, device);
    sn_set_pin(device, 4, sn_trace_secondary_input(resource, 4, 4));
    sn_set_pin(device, 3, sn_trace_secondary_input(resource, 3, 3));
    const db_rdf* c = sn_rdf(resource);
    std::uint32_t data = 0;
    if (c->mode_bits & DB_RDF_PERIPH_INP) data = sn_trace_input_latch(resource);
    else if (c->dualio_id != 0 && (c->rdf_bits & kPeriph)) data = sn_trace_slatee_input_latch(resource);
    else data = sn_trace_buried_combinatorial(resource);
    sn_set_pin(device, 1, data);
    sn_set_pin(device, 2, sn_trace_secondary_input(resource, 2, 2));
    if (sna_map_device(device, sn_snf_handle)->type == SNF_DFFE) sn_set_pin(device, 5, sn_trace_secondary_input(resource, 5, 5));
    if (bypass(resource)) {
      std::uint32_t input = entry(resource).comb_feedback;
      if (sn_rdf(resource)->mode_bits & DB_RDF_PERIPH_INP) {
        // Clearing the node forces the cell's own logic to be built; a node left from an earlier
        // trace would be returned as it is.
        entry(resource).comb_feedback = 0;
        input = sn_trace_buried_combinatorial(resource);
      }
      // Replaces the plain node by its delayed copy. This sits inside the first-time branch, so
      // the TIORFT delay is not added again on later calls.
      entry(resource).comb_feedback = sn_one_input(SNF_DELAY, input, sn_tm(resource, SN_W(TIORFT)));
    }
  }
  return pin != 0 && bypass(resource) ? entry(resource).comb_feedback : q;
}

// Splits the clock, preset and clear delays into a shared part in d[5] and the remainders in d[0],
// d[3] and d[4]. Delays of 5, 7 and 6 give 5 shared and remainders 0, 2 and 1, so no remainder is
// negative. A memory slice fills just d[5], d[1] and d[2].
int sn_add_register_delays(int resource, std::uint32_t device) {
  const db_rdf* c = sn_rdf(resource);
  std::int32_t d[6] = {};
  if (entry(resource).kind == SN_MEMORY_SLICE) {
    d[5] = sn_tm(resource, SN_W(TREABOUT));
    d[1] = sn_tm(resource, SN_W(TREABSU));
    d[2] = sn_tm(resource, SN_W(TREABH));
  } else {
    const bool io = (c->rdf_bits & kPeriph) && c->dualio_id == 0;
    const std::int32_t clock = sn_tm(resource, io ? SN_W(TIOREG) : SN_W(TREG));
    const std::int32_t preset = sn_tm(resource, io ? SN_W(TIORPR) : SN_W(TRPR));
    const std::int32_t clear = sn_tm(resource, io ? SN_W(TIORCL) : SN_W(TRCL));
    const std::int32_t m = std::min({clock, preset, clear});
    d[5] = m;
    d[0] = clock - m;
    d[3] = preset - m;
    d[4] = clear - m;
    // A cell with a partner keeps the ordinary clock, preset and clear delays but takes d[1] and
    // d[2] from TRFSU and TRFH, as its data comes through the partner's pin.
    const bool partnered = (c->rdf_bits & kPeriph) && c->dualio_id != 0;
    d[1] = sn_tm(resource, io ? SN_W(TIORSU) : partnered ? SN_W(TRFSU) : SN_W(TRSU));
    d[2] = sn_tm(resource, io ? SN_W(TIORH) : partnered ? SN_W(TRFH) : SN_W(TRH));
  }
  for (std::uint32_t k = 0; k < 6; ++k) sn_set_delay(device, k, d[k]);
  return resource;
}

// Shares register_feedback with the register and flow-through forms, so whichever is built first
// for a resource is the one later calls return.
std::uint32_t sn_trace_buried_latch(int resource) {
  std::uint32_t q = 0;
  if (built_output(resource, &q)) return q;
  sn_add_reg_feedback_name(resource, q);
  const std::uint32_t latch = sn_new_device(SNF_LATCH, 3, 3);
  sn_drive(latch, q);
  sn_set_delay(latch, 0, sn_tm(resource, SN_W(TRFT)));
  sn_set_delay(latch, 1, sn_tm(resource, SN_W(TRSU)));
  sn_set_delay(latch, 2, sn_tm(resource, SN_W(TRH)));
  sn_set_pin(latch, 1, sn_trace_buried_combinatorial(resource));
  sn_set_pin(latch, 2, sn_trace_secondary_input(resource, 2, 2));
  return q;
}

std::uint32_t sn_trace_input_latch(int resource) {
  const std::uint32_t m = mask(resource);
  const std::int32_t delay = sn_tm(resource, (m & DDFPM_BASALT)  ? SN_W(TFIN)
                                             : (m & DDFPM_WEAVE) ? SN_W(TINREG)
                                                                 : SN_W(TIOF));
  return input_path(resource, resource, delay);
}

// The pin belongs to the partner, but both delays are read from this resource's timing model and
// added, since the signal passes the pin's input and then the path into this cell.
std::uint32_t sn_trace_slatee_input_latch(int resource) {
  const int partner = sn_resource_index(sn_rdf(resource)->dualio_id);
  return input_path(resource, partner, sn_tm(resource, SN_W(TIOF)) + sn_tm(resource, SN_W(TFIN)));
}

// --- Names ----------------------------------------------------------------------------------------

void sn_add_comb_feedback_name(int resource, std::uint32_t o) {
  // With RDFWLINV the names go on an inverted copy, while the network goes on using o itself.
  std::uint32_t n = o;
  if (sn_rdf(resource)->rdf_bits & RDFWLINV) n = inverted(o);
  const db_rdf* c = sn_rdf(resource);
  if (c->input_eqs[0] != 0) {
    const std::int32_t src = db_rec<db_db_equation>(DB_ABS(c->input_eqs[0]))->src1;
    // With RDFTFF the equation's name is left out here because it already goes on the OR output;
    // the default symbol below is added in either case.
    if ((c->rdf_bits & RDFTFF) == 0 && plain_logic(src))
      mark_when(sn_add_symbol_info_to_node(n, src, c->reg_id, 0, c->reg_sfx), n);
  }
  c = sn_rdf(resource);
  mark_when(sn_add_default_symbol_to_node(n, c->reg_id, 0, c->reg_sfx), n);
}

void sn_add_reg_feedback_name(int resource, std::uint32_t q) {
  std::uint32_t n = q;
  const bool wlinv = (sn_rdf(resource)->rdf_bits & RDFWLINV) != 0;
  if (wlinv) n = inverted(q);
  const db_rdf* c = sn_rdf(resource);
  if (c->more_bits & DB_RDF_AUTO_PIN_NAME_SUFFIX)
    mark_when(sn_add_symbol_info_to_node(n, entry(resource).rdf_id, 0, -1, c->reg_sfx), n);
  else
    mark_when(sn_add_symbol_info_to_node(n, c->reg_id, c->reg_id, -1, c->reg_sfx), n);
  // The name went to the inverted node, so q gets one of its own and is marked as well. Its net id
  // comes from the reg_id record, cut to 16 bits.
  if (wlinv && sn_add_not_push_back_name(q, n)) {
    sn_mark_node(q, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
    if (snf_node* node = sna_map_node(q, sn_snf_handle); node != nullptr && sn_rdf(resource)->reg_id > DB_FIRST_ID)
      node->net_id = static_cast<std::uint16_t>(db_rec<db_node>(sn_rdf(resource)->reg_id)->net_id);
  }
}
