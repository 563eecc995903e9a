// Signals that cross chips.  When a product term of chip B uses the output
// of a logic cell S of chip A, the signal leaves A through an output pin
// and enters B through an input pin wired to it on the board.
// mpp_make_io_pair returns the record that carries S's signal in B: a copy
// of an input pin (or of a registered input) for B, or an input record of B
// paired with the output pin that carries S off A.  Every record of one pin
// net lies in one ring of pin_next links; each carrier is made at most once
// per rewrite and found again through the ring.

#include <cstring>
#include <utility>
#include <vector>

#include "mpp/mpp_internal.h"
#include "ptaw/pta.h"

// Number for the next generated pin name. next_auto_name and mpp_lattix_make_output_rdf_named both
// draw from it and raise it, so two generated names do not share a number. At least three digits
// are printed: 7 gives "~PIN007", 1000 gives "~PIN1000".
int mpp_next_auto_pin_num = 1;
// Nonzero makes name_output generate a name even when the cell's own would fit;
// mpp_lattix_make_output_rdf does not look at it and goes by length alone.
int mpp_use_tilda_name = 0;

namespace {

constexpr const char* kUnit = "mppio";
// Longest cell name, in characters, that a pin takes over: 32 still fits, 33 leads to a generated
// name.
constexpr std::size_t kMaxPinName = 32;
constexpr std::uint32_t kRegistered = 0x80000000u;
constexpr std::uint32_t kDual = 0x100000u;

bool lut_family() { return (mpp_family_flags() & 0x80000u) != 0; }

// Input records take the look-up-table marker of chip 1's device.
bool chip1_lut() {
  // The count is tested before chip 1 is looked up, and the device before its header is read; with
  // no chip or no device the answer is false.
  return mpp_chips_used.count >= 1 && mpp_chip_of(1)->device != nullptr &&
         (mpp_chip_of(1)->device->hdr.flags & 0x80000u) != 0;
}

std::int32_t new_rdf() { return db_malloc_record(DBRT_RDF, sizeof(db_rdf)); }

// A copy of one record; 0 when it could not be made.
std::int32_t copy_rdf(std::int32_t rdf) { return db_duplicate_records(rdf, 1); }

// The output-enable constants of the family.
std::int32_t enabling_eq() { return mpp_oe_active_low() ? mpp_gnd_eq : mpp_vcc_eq; }

// The next automatic pin name "~PIN%03d".
void next_auto_name(std::int32_t rdf) {
  char name[32];
  std::snprintf(name, sizeof name, "~PIN%03d", mpp_next_auto_pin_num++);
  mpp_set_auto_pin_name(rdf, name);
}

// The pin name a cell's output pin takes from the cell's own name.
void name_output(std::int32_t rdf) {
  char name[1025];
  mpp_rdf_name(name, rdf);
  if (name[0] == '|' || std::strlen(name) > kMaxPinName || mpp_use_tilda_name != 0) {
    next_auto_name(rdf);
  } else {
    mpp_set_auto_pin_name(rdf, name);
  }
}

// The first input-pin record of chip `part` in the ring of `start`; 0 none.
std::int32_t input_in_ring(std::int32_t start, std::int32_t part, std::uint32_t extra_bit) {
  std::vector<std::int32_t> ring;
  mpp_ring_members(start, &ring);
  for (std::int32_t r : ring) {
    const db_rdf* x = mpp_rdf(r);
    // With extra_bit 0 the last test holds for any record, so a plain search also accepts
    // registered inputs; with kRegistered those without that bit are passed over.
    if (x->part == part && (x->rdf_bits & RDFINP) && (x->rdf_bits & extra_bit) == extra_bit) return r;
  }
  return 0;
}

// Joins the ring of `record` to the ring of `anchor`, unless it is that
// ring: exchanging the two successors makes one ring of both, also when
// the record already lies in a ring of several (the dual-I/O partner's).
void join_ring(std::int32_t anchor, std::int32_t record) {
  // The membership test is essential: exchanging successors inside one ring would split it in two
  // and hide part of the net from input_in_ring.
  if (record == anchor || mpp_pin_in_pin_loop(anchor, record)) return;
  db_rdf* a = mpp_rdf(anchor);
  db_rdf* r = mpp_rdf(record);
  // With rings a->b->a and r->r, the exchange gives a->r, r->b, b->a. Both records must already
  // lie in a closed ring, if only one of themselves.
  std::swap(a->pin_next, r->pin_next);
}

// The pin record of chip B that an input list entry names for a cell.
void record_input_entry(mpp_cell_t* c, std::int32_t result, std::int32_t part) {
  mpp_assign_list& list = c->input_assign;
  int k = 0;
  for (; k < list.count; ++k)
    if (list.part_ids[k] == part) break;
  // A chip already listed keeps its slot and has its record replaced. Otherwise k equals the old
  // count, which becomes the new last slot. A full list is reported and left unchanged.
  if (k == list.count) {
    if (list.count >= list.capacity) {
      mpp_internal(MPP_I_LIST_FULL, kUnit, list.capacity);
      return;
    }
    ++list.count;
  }
  list.part_ids[k] = part;
  list.chips[k] = db_rec<db_part>(part)->chip_number;
  list.rdf_ids[k] = result;
}

// Steps 1 to 3 of both duplicate operations: claims the input for B or
// finds or makes its record of B, and records it in the cell's input list.
// `make` makes the missing record.
template <class Make>
std::int32_t duplicate_for_chip(std::int32_t input, std::int32_t part, std::uint32_t wanted, Make make) {
  mpp_cell_t* c = mpp_cell_of_rdf(input);
  // Capacity 0 means the list has not been set up yet; it is sized once, because entries are kept
  // per chip part.
  if (c != nullptr && c->input_assign.capacity == 0) mpp_init_assign(&c->input_assign, mpp_max_num_chips);
  std::int32_t result = 0;
  bool found = false;
  // Part 0 means no chip owns the input yet, so the first chip to ask takes the record itself. If
  // three chips ask in turn, the first gets the original and the other two get copies.
  if (mpp_rdf(input)->part == 0) {
    mpp_rdf(input)->part = part;
    result = input;
  } else {
    result = input_in_ring(input, part, wanted);
    // A record found in the ring is not entered in the list again.
    found = result != 0;
    if (result == 0) result = make();
  }
  // When no record could be made the input itself is returned, so callers get a usable id, but the
  // list gains no entry.
  if (result == 0) return input;
  if (c != nullptr && !found) {
    // The cell is expected to be reached through its own record unless the input is a created pin.
    // A mismatch is reported, yet the entry is still written.
    if (c->rdf_id != input && !(mpp_rdf(input)->mode_bits & DB_RDF_MPP_CREATED_PIN))
      mpp_internal(MPP_I_INPUT_THROUGH, kUnit, input);
    record_input_entry(c, result, part);
  }
  return result;
}

// The carrier of a cell's signal: a buffer cell when the source cannot be
// copied, else a copy with the user's location for it.
std::int32_t make_carrier_cell(mpp_cell_t* c, std::int32_t source) {
  const db_rdf* s = mpp_rdf(source);
  if (s->lender != 0 || s->borrower != 0 || s->ram_rdf != 0 || mpp_rdf_is_fed_by_local_cell(source)) {
    const std::int32_t l = mpp_lattix_insert_lcell(source);
    // Buffer and copy go into separate fields of the cell, where mpp_control_in_chip looks for
    // them before it makes another carrier.
    if (c != nullptr) c->inserted_lcell = l;
    return l;
  }
  const std::int32_t l = mpp_duplicate_rdf_resource(source);
  mpp_get_new_lcell_assign(l);
  if (c != nullptr) c->dup_lcell = l;
  return l;
}

// An output pin for a carrier of the source, as the cell's made output.
std::int32_t make_carrier(mpp_cell_t* c, std::int32_t source) {
  const std::int32_t l = make_carrier_cell(c, source);
  const std::int32_t n = mpp_lattix_make_output_rdf_named(l);
  // The new pin is driven by the carrier l, so it must also be noted on the source's cell; later
  // requests for the source then return this pin instead of making a second one.
  if (c != nullptr) c->made_output = n;
  return n;
}

}  // namespace

void mpp_set_auto_pin_name(std::int32_t rdf, const char* name) {
  char* field = mpp_rdf(rdf)->auto_pin_name;
  constexpr std::size_t kField = sizeof db_rdf::auto_pin_name;
  // Clearing first and copying at most one byte less than the field leaves the name terminated; a
  // longer name is cut. The cleared tail also matters because the whole field is copied between
  // records with memcpy.
  std::memset(field, 0, kField);
  std::strncpy(field, name, kField - 1);
}

std::int32_t mpp_new_vcc_eq(std::int32_t eq) {
  // The equation must start with the VCC or GND constant. Anything else is reported and handed
  // back unchanged, and one that already starts with VCC needs no work.
  const int first = mpp_first_literal(eq);
  if (first != DB_VCC_ID && first != DB_GND_ID) {
    mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    return eq;
  }
  if (first == DB_VCC_ID) return eq;
  const std::int32_t fresh = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 8);
  if (fresh == 0) return eq;
  db_db_equation* e = db_rec<db_db_equation>(fresh);
  // The count includes the closing slot, so 2 stands for one term, and the 8 extra bytes hold two
  // 4-byte ids. The old equation stays reachable through first_link.
  e->count = 2;
  e->first_link = eq;
  db_tail<std::int32_t>(e)[0] = mpp_vcc_pt;
  return fresh;
}

std::int32_t mpp_make_io_pair(std::int32_t source, std::int32_t part, int* inverted) {
  *inverted = 0;
  const std::uint32_t bits = mpp_rdf(source)->rdf_bits;
  // Registered inputs also carry RDFINP, so they must be tested before plain inputs or their
  // control signals would not be brought over to the other chip.
  if ((bits & RDFINP) && (bits & kRegistered)) return mpp_make_duplicate_inp_register(source, part);
  if (bits & RDFINP) return mpp_make_duplicate_input(source, part);
  if ((bits & RDFOUT) && (mpp_rdf(source)->mode_bits & DB_RDF_PERIPH_INP)) {
    const std::int32_t r = mpp_make_duplicate_inp_register(source, part);
    db_rdf* x = mpp_rdf(r);
    // The record was copied from an output, but in this chip it just receives the signal, so it is
    // turned into an input by bits and by resource.
    x->rdf_bits = (x->rdf_bits & ~(RDFOUT | RDFIO)) | RDFINP;
    x->resource = DBRT_INPUT;
    return r;
  }
  // This may return the source itself, a pin made earlier or a new one. The search below starts
  // from it, so a second request from the same chip finds the first input record.
  const std::int32_t o = mpp_make_output(source);
  std::int32_t found = input_in_ring(o, part, 0);
  if (found == 0 && (mpp_rdf(o)->rdf_bits & kDual) && mpp_is_type(mpp_rdf(o)->dualio_id, DBRT_RDF))
    found = input_in_ring(mpp_rdf(o)->dualio_id, part, 0);
  if (found == 0) found = mpp_make_input_record(source, o, part, inverted);
  // A record found through the dual-I/O partner may lie in another ring, and joining makes the two
  // one net; for a record already in the ring of o this does nothing.
  if (found != 0) join_ring(o, found);
  return found;
}

std::int32_t mpp_make_input_record(std::int32_t source, std::int32_t o, std::int32_t part, int* inverted) {
  const std::int32_t in = new_rdf();
  if (in == 0) return 0;
  db_rdf* i = mpp_rdf(in);
  const db_rdf* out = mpp_rdf(o);
  i->part = part;
  i->rdf_bits = RDFPIN | RDFINP;
  // A ring of one, which join_ring needs before it can exchange successors.
  i->pin_next = in;
  i->mode_bits |= out->mode_bits & DB_RDF_OE_SOURCE;
  if (chip1_lut()) i->mode_bits |= DB_RDF_MPP_CREATED_PIN;
  // The output pin sends the signal inverted, so the caller is told through *inverted and the
  // input record carries the same mark.
  if (out->mode_bits & DB_RDF_INVERT_INPUT) {
    *inverted = 1;
    i->mode_bits |= DB_RDF_INVERT_INPUT;
  }
  char short_name[1025];
  mpp_short_rdf_name(short_name, o);
  if (lut_family()) {
    // For a created pin the assignment is looked up under the source, because the pin was made
    // during the rewrite.
    mpp_get_input_assign(in, (out->mode_bits & DB_RDF_MPP_CREATED_PIN) ? source : o);
    db_rdf* x = mpp_rdf(in);
    const db_rdf* y = mpp_rdf(o);
    // Without a pin id the short name is all there is to pass on; otherwise id, suffix and name
    // field are copied so that both ends of the wire are named alike.
    if (y->pin_id == 0) {
      mpp_set_auto_pin_name(in, short_name);
    } else {
      x->pin_id = y->pin_id;
      x->pin_sfx = y->pin_sfx;
      std::memcpy(x->auto_pin_name, y->auto_pin_name, sizeof x->auto_pin_name);
    }
  } else {
    mpp_set_auto_pin_name(in, short_name);
    mpp_get_input_assign(in, o);
  }
  return in;
}

std::int32_t mpp_make_output(std::int32_t source) {
  if (lut_family()) return mpp_lattix_make_output(source);
  db_rdf* s = mpp_rdf(source);
  mpp_cell_t* c = mpp_cell_of_rdf(source);
  // A cell that has no output and no dual-I/O partner can drive a pin itself: it becomes the
  // output, gets a ring of one and an enable in slot 10 that starts with VCC.
  if (!(s->rdf_bits & RDFOUT) && s->dualio_id == 0) {
    s->rdf_bits |= RDFPIN | RDFOUT;
    s->pin_next = source;
    mpp_change_eq_of_rdf(source, 10, mpp_new_vcc_eq(mpp_get_eq_of_rdf(source, 10)));
    name_output(source);
    return source;
  }
  // An output that is neither enabled nor bidirectional cannot carry the signal off the chip, so a
  // separate pin is made once and remembered in made_output.
  if ((s->rdf_bits & RDFOUT) && !mpp_is_oe_enabled(source) && !(s->rdf_bits & RDFIO)) {
    if (c != nullptr && c->made_output != 0) return c->made_output;
    const std::int32_t n = new_rdf();
    if (n == 0) return source;
    const std::int32_t part = mpp_rdf(source)->part;
    const std::int32_t slot0 = mpp_new_literal_equation(source, part);
    db_rdf* x = mpp_rdf(n);
    x->part = part;
    x->rdf_bits = 0x53;
    x->pin_next = n;
    x->resource = DBRT_OUTPUT;
    x->index = 0;
    // Slot 0 holds the source as a literal equation, so the new pin repeats its signal, and slot
    // 10 is set to the constant that enables the output.
    x->input_eqs[0] = slot0;
    x->input_eqs[1] = mpp_gnd_eq;
    x->input_eqs[10] = enabling_eq();
    pta_pterm_alloc_rdf(n);
    next_auto_name(n);
    if (c != nullptr) c->made_output = n;
    return n;
  }
  // An enabled or bidirectional output, or a cell with a dual-I/O partner, is used as it stands.
  return source;
}

std::int32_t mpp_lattix_make_output(std::int32_t source) {
  mpp_cell_t* c = mpp_cell_of_rdf(source);
  const db_rdf* s = mpp_rdf(source);
  auto made = [&](mpp_cell_t* cell) { return cell != nullptr ? cell->made_output : 0; };
  if (!(s->rdf_bits & RDFOUT)) {
    // A source that already feeds a peripheral output may be able to use that output as its pin,
    // which saves making another.
    const std::int32_t e = mpp_rdf_feeds_periph_output(source);
    if (e != 0) {
      const db_rdf* er = mpp_rdf(e);
      // An output that is not enabled, or that registers the signal, does not show the source's
      // value. A pin made earlier for either cell is used, else a carrier is made.
      if (!mpp_is_oe_enabled(e) || (er->rdf_bits & kRegistered)) {
        if (const std::int32_t m = made(mpp_cell_of_rdf(e)); m != 0) return m;
        if (const std::int32_t m = made(c); m != 0) return m;
        return make_carrier(c, source);
      }
      if (const std::int32_t m = made(c); m != 0) return m;
      std::int32_t result = e;
      // An inverted source can use the output only if each reader on another chip can absorb the
      // inversion. Readers in the source's chip do not count. With readers 5 (same chip) and 8
      // (elsewhere, cannot absorb) a carrier is made; if 8 can absorb it, the output is marked
      // instead.
      if (c != nullptr && (c->flags & MPP_INVERTED_SOURCE)) {
        bool carried = false;
        for (int k = 0; k < c->outputs.count && !carried; ++k) {
          const int f = c->outputs.items[k];
          if (f <= 0 || mpp_cell_can_absorb_inversion(f) || mpp_cells_in_same_chip(mpp_rdf(source)->index, f)) continue;
          result = make_carrier(c, source);
          carried = true;
        }
        // mpp_make_input_record reads this mark and passes it on as *inverted.
        if (!carried) mpp_rdf(e)->mode_bits |= DB_RDF_INVERT_INPUT;
      }
      if (c != nullptr) c->made_output = result;
      return result;
    }
    if (mpp_rdf_feeds_buried_periph(source) != 0) {
      if (const std::int32_t m = made(c); m != 0) return m;
      return make_carrier(c, source);
    }
    const std::uint32_t saved = c != nullptr ? c->rdf_bits : s->rdf_bits;
    // A buried register, neither output nor input, drives the pin itself: the source record is
    // turned into an output and no extra cell is spent.
    if ((saved & kRegistered) && !(saved & (RDFOUT | RDFINP))) {
      if (const std::int32_t m = made(c); m != 0) return m;
      db_rdf* x = mpp_rdf(source);
      x->rdf_bits |= RDFPIN | RDFOUT;
      x->pin_next = source;
      x->resource = DBRT_OUTPUT;
      x->input_eqs[10] = enabling_eq();
      x->mode_bits = (x->mode_bits & ~DB_RDF_PERIPH_INP) | DB_RDF_PERIPH_OUT | DB_RDF_PERIPH_FBK;
      // A pin without a name of its own takes the register's id and suffix.
      if (x->pin_id == 0) {
        x->pin_id = x->reg_id;
        x->pin_sfx = x->reg_sfx;
      }
      if (c != nullptr) c->made_output = source;
      return source;
    }
    if (const std::int32_t m = made(c); m != 0) return m;
    const std::int32_t n = mpp_lattix_make_output_rdf_named(source);
    if (c != nullptr && c->output_assign.count > 0) mpp_get_output_assign(n, source);
    return n;
  }
  const bool registered = (s->rdf_bits & kRegistered) != 0;
  const bool fbk = (s->mode_bits & DB_RDF_PERIPH_FBK) != 0;
  const bool inp = (s->mode_bits & DB_RDF_PERIPH_INP) != 0;
  // An existing output serves as it is unless it is registered with peripheral feedback and is
  // either not enabled or a peripheral input. In that case a buffer cell takes the signal and a
  // new pin is driven from the buffer.
  if (!registered || !fbk || (mpp_is_oe_enabled(source) && !inp)) return source;
  if (const std::int32_t m = made(c); m != 0) return m;
  const std::int32_t l = mpp_lattix_insert_lcell(source);
  const std::int32_t n = mpp_lattix_make_output_rdf_named(l);
  if (c != nullptr) {
    c->made_output = n;
    c->inserted_lcell = l;
  }
  return n;
}

std::int32_t mpp_lattix_make_output_rdf(std::int32_t source) {
  const std::int32_t n = new_rdf();
  if (n == 0) return 0;
  const std::int32_t part = mpp_rdf(source)->part;
  const std::int32_t slot0 = mpp_new_literal_equation(source, part);
  db_rdf* x = mpp_rdf(n);
  const db_rdf* s = mpp_rdf(source);
  x->part = part;
  x->rdf_bits = RDFPIN | RDFOUT;
  x->pin_next = n;
  x->resource = DBRT_OUTPUT;
  x->index = 0;
  x->input_eqs[0] = slot0;
  x->input_eqs[1] = mpp_gnd_eq;
  x->input_eqs[10] = enabling_eq();
  // A register id names the pin directly; otherwise the printed name is used if it fits in 32
  // characters, else a generated one.
  if (s->reg_id != 0) {
    x->pin_id = s->reg_id;
    x->pin_sfx = s->reg_sfx;
  } else {
    char name[1025];
    mpp_rdf_name(name, source);
    if (std::strlen(name) <= kMaxPinName) {
      mpp_set_auto_pin_name(n, name);
    } else {
      next_auto_name(n);
    }
  }
  x = mpp_rdf(n);
  // Zero product terms per cell means look-up-table cells. Entries 8 to 15 of mask 0xFF00 are ones
  // and 0 to 7 zeros, so with input 3 as the highest address bit the output follows input 3
  // unchanged.
  if (mpp_pterms_per_cell == 0) {
    x->lut_inputs[3] = source;
    x->lut_mask = 0xFF00;
  }
  x->mode_bits |= DB_RDF_MPP_CREATED_PIN;
  if (mpp_cell_t* c = mpp_cell_of_rdf(source)) c->made_output = n;
  return n;
}

// mpp_lattix_make_output_rdf, then the shared automatic name of a source
// whose name is too long for a pin.
std::int32_t mpp_lattix_make_output_rdf_named(std::int32_t source) {
  const std::int32_t n = mpp_lattix_make_output_rdf(source);
  char name[1025];
  mpp_rdf_name(name, source);
  // Pin and source end up sharing one generated name. If the pin had already drawn a number for
  // lack of a register id, that name is replaced: with the counter at 5 it first gets "~PIN005",
  // then both get "~PIN006".
  if (n != 0 && std::strlen(name) > kMaxPinName) {
    char text[32];
    std::snprintf(text, sizeof text, "~PIN%03d", mpp_next_auto_pin_num++);
    mpp_set_auto_pin_name(n, text);
    mpp_set_auto_pin_name(source, text);
  }
  return n;
}

std::int32_t mpp_lattix_insert_lcell(std::int32_t source) {
  const std::int32_t l = new_rdf();
  if (l == 0) return 0;
  const std::int32_t part = mpp_rdf(source)->part;
  const std::int32_t slot0 = mpp_new_literal_equation(source, part);
  db_rdf* x = mpp_rdf(l);
  const db_rdf* s = mpp_rdf(source);
  x->part = part;
  x->rdf_bits = 0x1050;
  x->resource = DBRT_SOFT;
  // The buffer is named after the source's register, or after its pin if there is no register id.
  const std::int32_t base = s->reg_id != 0 ? s->reg_id : s->pin_id;
  x->reg_id = x->pin_id = base;
  if (base != 0 && db_is_valid_record(base)) {
    // Raising the node's stored suffix keeps buffers and copies of the same node apart: after 2
    // the next one gets 3, whether made here or in mpp_duplicate_rdf_resource.
    const int suffix = ++db_rec<db_node>(base)->previous_synthesis_suffix;
    x = mpp_rdf(l);
    x->reg_sfx = x->pin_sfx = suffix;
  }
  x->input_eqs[0] = slot0;
  if (mpp_pterms_per_cell == 0) {
    x->lut_inputs[3] = source;
    x->lut_mask = 0xFF00;
  }
  x->input_eqs[1] = mpp_gnd_eq;
  // This is the opposite constant to enabling_eq, so the buffer's output stays disabled.
  if (mpp_auto_ddf != nullptr) x->input_eqs[10] = mpp_oe_active_low() ? mpp_vcc_eq : mpp_gnd_eq;
  return l;
}

std::int32_t mpp_duplicate_rdf_resource(std::int32_t source) {
  const db_rdf* s = mpp_rdf(source);
  // Records with this bit or with a memory record must not be copied; the attempt is reported and
  // the source is returned, so the result is not always a new record.
  if ((s->rdf_bits & 0x8000u) || s->ram_rdf != 0) {
    mpp_internal(MPP_I_TEXT, kUnit, mpp_debug_vmsg("Bad duplicate attempt for RDF %ld", static_cast<long>(source)));
    return source;
  }
  const std::int32_t copy = copy_rdf(source);
  if (copy == 0) return source;
  db_rdf* x = mpp_rdf(copy);
  s = mpp_rdf(source);
  x->rdf_bits |= RDFAUTO;
  x->resource = s->resource;
  x->reg_id = s->reg_id;
  if (s->reg_id != 0 && db_is_valid_record(s->reg_id)) {
    const int suffix = ++db_rec<db_node>(s->reg_id)->previous_synthesis_suffix;
    x = mpp_rdf(copy);
    x->reg_sfx = x->pin_sfx = suffix;
  }
  x->pin_id = s->reg_id;
  // The user's assignment stays with the original; the copy may be assigned anew by the caller.
  mpp_clear_rdf_user_assign(copy);
  // A source packed with a partner has altered inputs or term types. The copy stands alone, so
  // packed_dual is cleared and the state saved before packing is restored, from the record for
  // look-up tables and from the cell's pack_data for product terms.
  if (s->packed_dual != 0) {
    const mpp_cell_t* c = mpp_cell_of_rdf(source);
    if (c == nullptr || c->pack_data == nullptr) {
      mpp_internal(MPP_I_TEXT, kUnit, mpp_debug_vmsg("Bad duplicate attempt for RDF %ld", static_cast<long>(source)));
      return copy;
    }
    x->packed_dual = 0;
    if (mpp_pterms_per_cell == 0) {
      std::memcpy(x->lut_inputs, s->mpp_backup_lut_inputs, sizeof x->lut_inputs);
      x->lut_mask = s->backup_lut_mask;
    } else {
      std::memcpy(x->pterm_types, c->pack_data, sizeof x->pterm_types);
    }
  }
  return copy;
}

std::int32_t mpp_make_duplicate_input(std::int32_t input, std::int32_t part) {
  const std::int32_t result = duplicate_for_chip(input, part, 0, [&]() -> std::int32_t {
    const std::int32_t r = new_rdf();
    if (r == 0) return 0;
    db_rdf* x = mpp_rdf(r);
    db_rdf* i = mpp_rdf(input);
    x->part = part;
    // The copy just receives the signal, so the bidirectional bit is dropped.
    x->rdf_bits = i->rdf_bits & ~RDFIO;
    // Links the copy in directly after the input: a lone i->i becomes i->r->i, and a longer ring
    // keeps its other members.
    x->pin_next = i->pin_next;
    i->pin_next = r;
    x->pin_id = i->pin_id;
    x->pin_sfx = i->pin_sfx;
    x->index = i->index;
    x->mode_bits |= i->mode_bits & DB_RDF_OE_SOURCE;
    x->resource = i->resource;
    std::memcpy(x->auto_pin_name, i->auto_pin_name, sizeof x->auto_pin_name);
    if (chip1_lut()) x->mode_bits |= DB_RDF_MPP_CREATED_PIN;
    return r;
  });
  // Runs for claimed and found records too, not just for new ones.
  mpp_get_input_assign(result, input);
  return result;
}

// The record of one control signal of a registered input in chip B.
std::int32_t mpp_control_in_chip(std::int32_t a, std::int32_t part) {
  const db_rdf* x = mpp_rdf(a);
  if (x->rdf_bits & kRegistered) return mpp_make_duplicate_inp_register(a, part);
  if (x->rdf_bits & RDFINP) return x->part == part ? a : mpp_make_duplicate_input(a, part);
  // A signal whose cell has no chip yet is claimed for this one, so no crossing is needed.
  if (x->part == 0) {
    mpp_rdf(a)->part = part;
    return a;
  }
  if (x->part == part) return a;
  mpp_cell_t* d = mpp_cell_of_rdf(a);
  std::int32_t l = 0;
  // A carrier made for an earlier request is reused, the copy before the buffer; a new one is made
  // only if neither exists.
  if (d != nullptr) l = d->dup_lcell != 0 ? d->dup_lcell : d->inserted_lcell;
  if (l == 0) l = make_carrier_cell(d, a);
  int inverted = 0;
  return mpp_make_io_pair(l, part, &inverted);
}

std::int32_t mpp_make_duplicate_inp_register(std::int32_t input, std::int32_t part) {
  const std::int32_t result = duplicate_for_chip(input, part, kRegistered, [&]() -> std::int32_t {
    // The whole record is copied, unlike for a plain input, because the register's control
    // equations must come along.
    const std::int32_t r = copy_rdf(input);
    if (r == 0) return 0;
    db_rdf* x = mpp_rdf(r);
    db_rdf* i = mpp_rdf(input);
    x->part = part;
    x->mode_bits |= DB_RDF_MPP_CREATED_PIN;
    x->pin_next = i->pin_next;
    i->pin_next = r;
    // The copy must not drive the pin as well, so its data in slot 0, its enable in slot 10 and
    // its tri_id are cleared.
    if (i->rdf_bits & RDFOUT) {
      mpp_change_eq_of_rdf(r, 0, 0);
      mpp_change_eq_of_rdf(r, 10, 0);
      mpp_rdf(r)->tri_id = 0;
    }
    return r;
  });
  mpp_get_input_assign(result, input);
  const int slots = mpp_rdf(result)->ram_rdf != 0 ? 17 : DB_MAXIMUM_RESOURCE_EQS;
  for (int k = 0; k < slots; ++k) {
    const std::int32_t e = mpp_get_eq_of_rdf(result, k);
    if (!mpp_is_type(e, DBRT_DB_EQUATION)) continue;
    // Controls are taken from the first factor of the first term in each slot; further terms and
    // factors are not looked at.
    const std::int32_t p = mpp_eq_terms(e)[0];
    if (!mpp_is_type(p, DBRT_PTERM)) continue;
    const std::int32_t f = mpp_factors(p)[0];
    const std::int32_t a = DB_ABS(f);
    // DB_ABS removes the sign that marks an inverted factor. Empty factors, id 1, the record's own
    // feedback and anything that is not a cell record need no crossing.
    if (f == 0 || a == 1 || a == result || !mpp_is_type(a, DBRT_RDF)) continue;
    const std::int32_t q = mpp_control_in_chip(a, part);
    if (q == a || q == 0) continue;
    // The new signal goes into a copy of the term and a copy of the equation, so whatever else
    // refers to the old ones still reads signal a.
    const std::int32_t p2 = mpp_duplicate_pterm(p, part);
    const std::int32_t list[2] = {p2, 0};
    mpp_change_eq_of_rdf(result, k, mpp_duplicate_equation(e, list, 8));
    if (mpp_pterms_per_cell == 0)
      for (std::int32_t& in : mpp_rdf(result)->lut_inputs)
        if (in == a) in = q;
    // The sign is carried over: if f is -40 and the record in this chip is 75, the factor becomes
    // -75.
    db_tail<std::int32_t>(db_rec<db_pterm>(p2))[0] = f < 0 ? -q : q;
  }
  // A register that reads its own output must read the copy in this chip, not the record it was
  // copied from.
  if (mpp_pterms_per_cell == 0)
    for (std::int32_t& in : mpp_rdf(result)->lut_inputs)
      if (in == input) in = result;
  return result;
}

int mpp_rdf_is_fed_by_local_cell(std::int32_t rdf) {
  for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
    const std::int32_t e = mpp_rdf(rdf)->input_eqs[k];
    if (!mpp_is_type(e, DBRT_DB_EQUATION)) continue;
    const db_db_equation* eq = db_rec<db_db_equation>(e);
    // The count includes the closing entry, so an equation with count 3 has its terms at 0 and 1;
    // the factors of a term are walked the same way.
    for (int t = 0; t + 1 < eq->count; ++t) {
      const std::int32_t p = db_tail<std::int32_t>(eq)[t];
      if (!mpp_is_type(p, DBRT_PTERM)) continue;
      const db_pterm* term = db_rec<db_pterm>(p);
      for (int j = 0; j + 1 < term->count; ++j) {
        // The sign is dropped because an inverted use counts as well, and ids below DB_FIRST_ID
        // are not records that could be read.
        const std::int32_t a = DB_ABS(db_tail<std::int32_t>(term)[j]);
        if (a >= DB_FIRST_ID && mpp_is_type(a, DBRT_RDF) && (mpp_rdf(a)->mode_bits & DB_RDF_PACKED_LOCAL)) return 1;
      }
    }
  }
  return 0;
}

std::int32_t mpp_rdf_feeds_buried_periph(std::int32_t rdf) {
  const mpp_cell_t* c = mpp_cell_of_rdf(rdf);
  if (c == nullptr) return 0;
  for (int k = 0; k < c->outputs.count; ++k) {
    const int f = c->outputs.items[k];
    // Entries that are not valid cell numbers are skipped before mpp_cell is indexed.
    if (f <= 0 || f > mpp_cell_count) continue;
    const std::uint32_t bits = mpp_cell[f]->rdf_bits;
    // Registered but neither output nor input marks a buried register; the first such reader
    // decides and its record is returned.
    if (!(bits & (RDFOUT | RDFINP)) && (bits & kRegistered)) return mpp_cell[f]->rdf_id;
  }
  return 0;
}
