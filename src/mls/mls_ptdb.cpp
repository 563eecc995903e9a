// Write-back for product-term devices: one logic-cell record (RDF) for
// every macrocell, pin and user expander of the mapped network, then the
// equations of each record's input slots.  A node whose logic lies in the
// record of the node it feeds (a register behind its pin, a sum behind a
// buffer) shares that record.

#include "database/db.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsptdb";
// Set while records are created, on output pins and on nodes that receive a record of their own.
// It is cleared just before the node's equations are written, so each pending node is written
// once.
constexpr std::uint32_t kHasRecord = MLS_NF_DONE;       // equations pending
constexpr std::uint32_t kInOtherRecord = MLS_NF_REPORTED;  // logic lies in the fed node's record
constexpr std::uint32_t kDeviceNoRegisterFeedback = 0x2;

db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }

// Callers keep the returned id and look the record up again through rdf() at each use, so none of
// them holds a record pointer across a call that may allocate.
std::int32_t new_rdf() {
  mls_charge(60);
  const std::int32_t id = db_malloc_record(DBRT_RDF, static_cast<std::uint32_t>(sizeof(db_rdf)));
  if (id == 0) mls_msg(MLS_F_NO_MEMORY);
  return id;
}

bool needs_cell(const mls_node* n) { return mls_is_module(n); }
bool is_io_cell(const mls_node* n) { return (n->flags & MLS_NF_PIN) != 0; }
bool is_input_term(const mls_term& t) { return (t.term_flags & MLS_TF_LUT_INPUT) != 0; }
bool registered(const mls_node* n) { return mls_is_a_ff(n) || n->db_type == DBRT_LATCH; }

void set_input_mark(mls_term* t, bool on) {
  if (on)
    t->term_flags |= MLS_TF_LUT_INPUT;
  else
    t->term_flags &= ~MLS_TF_LUT_INPUT;
}

std::int32_t term_eq(const mls_term* t) { return mls_write_term_equation(t, 0, nullptr); }

}  // namespace

// Decides, for each term, whether the reader names a signal (mark set) or takes the driver's logic
// into its own record (mark clear). Record creation and equation writing both branch on these
// marks, so this has to run before either of them. Input nodes are skipped.
void mls_set_proper_lut_input_flags() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->db_type == DBRT_INPUT) continue;
    mls_charge(2);
    if (is_io_cell(n)) {
      if (n->term_count > 0) {
        mls_term* t = &n->terms[0];
        // An inverted driver is marked because a pin can share a record only with a driver it
        // reads uninverted; mls_create_rdf_for_iopin raises an internal error otherwise. A mark
        // set here for a tri-state or open-drain buffer is cleared again there.
        set_input_mark(t, t->node == nullptr || mls_is_inverted(*t) || is_io_cell(t->node));
      }
      // Term 2 is the output enable, and it exists only when the buffer has more than two terms.
      // mls_write_equation_for_iopin makes the same test and otherwise uses the default enable.
      if (n->db_type == DBRT_TRI && n->term_count > 2) {
        mls_term* e = &n->terms[2];
        set_input_mark(e, e->node == nullptr || needs_cell(e->node));
      }
      continue;
    }
    for (int i = 0; i < n->term_count; ++i) {
      mls_term* t = &n->terms[i];
      set_input_mark(t, t->node == nullptr || needs_cell(t->node));
    }
  }
}

// Returns the node's record bits, but may also swap its first two terms. It therefore has to run
// before the equations are written, since a register's term i goes to input slot i.
std::uint32_t mls_add_rdf_bits(mls_node* node) {
  const std::int32_t t = node->db_type;
  if (t == DBRT_INPUT || t == DBRT_BIDIR || t == DBRT_OUTPUT || t == DBRT_TRI || t == DBRT_OPNDRN)
    mls_internal_error(kUnit, __LINE__);
  std::uint32_t bits = node->rdf_flags;
  const bool reg = registered(node);
  if (reg) {
    if (!(bits & RDFSYN)) bits |= RDFASY;
  } else {
    bits |= RDFCOM;
  }
  // What follows concerns the second data input, which only registers and XOR nodes have; for
  // them, fewer than two terms is an internal error.
  if (!reg && node->op != MLS_OP_XOR) return bits;
  if (node->term_count < 2) mls_internal_error(kUnit, __LINE__);
  const bool feedback_allowed = reg && !(mls_ddf.hdr.flags & kDeviceNoRegisterFeedback);
  // Register feedback is moved to the second term, the only place the tests below look for it. For
  // example, a register with its own inverted output as term 0 gets it swapped to term 1 and then
  // gains 0x20 and 0x400, together 0x420.
  if (node->terms[0].node == node && feedback_allowed) std::swap(node->terms[0], node->terms[1]);
  const mls_term& second = node->terms[1];
  if (mls_is_vcc(second)) bits |= 0x400;
  if (second.node == node && feedback_allowed) {
    bits |= 0x20;
    if (mls_is_inverted(second)) bits |= 0x400;
  }
  return bits;
}

// Makes a second record for the same pin and links the two both ways through dualio_id. The pin's
// own record must already exist, as its id is stored in the new one.
std::int32_t mls_create_dual_rdf(mls_node* pin) {
  if (pin->rdf_id == 0) mls_internal_error(kUnit, __LINE__);
  const std::int32_t d = new_rdf();
  rdf(d)->rdf_bits = 0x85;
  rdf(d)->dualio_id = pin->rdf_id;
  rdf(pin->rdf_id)->dualio_id = d;
  rdf(d)->resource = pin->db_type;
  rdf(d)->pin_id = pin->src_id;
  return d;
}

namespace {

// Whether a pin of the part may serve a dual I/O pair, the pin's input beside
// a buried macrocell (a virtual pin whose mask has the dual bit); Basalt's
// pins are I/O cells apart from the macrocells, split off after synthesis.
bool pins_take_dual_pairs() {
  // With no virtual pin table to consult the answer is yes, which keeps mls_create_rdf_for_iopin
  // from burying a driver.
  if (mls_ddf.vp == nullptr || (mls_ddf.hdr.flags & MLS_DDF_BASALT)) return true;
  // Entries are numbered from 1 to VPNum inclusive, so entry 0 is not examined.
  for (int v = 1; v <= mls_ddf.hdr.VPNum; ++v)
    if (mls_ddf.vp[v].mask & RDFDUAL) return true;
  return false;
}

}  // namespace

// Gathers up to three nodes into one record: the pin, a tri-state or open-drain buffer feeding it,
// and the cell driving that. The bits are collected in a local and stored at the end, because the
// driver's kind and the fanouts both add to them.
void mls_create_rdf_for_iopin(mls_node* pin) {
  const std::int32_t id = new_rdf();
  pin->rdf_id = id;
  pin->flags |= kInOtherRecord;
  std::uint32_t bits = 0;
  mls_term* data = pin->term_count > 0 ? &pin->terms[0] : nullptr;
  mls_node* buffer = data != nullptr && data->node != nullptr && mls_is_tri_or_opndrn(data->node) ? data->node : nullptr;
  if (buffer != nullptr) {
    rdf(id)->tri_id = buffer->src_id;
    buffer->rdf_id = id;
    buffer->flags |= kInOtherRecord;
    bits = buffer->rdf_flags;
    // The buffer lies in the pin's record, so the pin's term no longer names a separate signal.
    // From here on, data means the buffer's own data term, or null when the buffer has no terms.
    set_input_mark(data, false);
    data = buffer->term_count > 0 ? &buffer->terms[0] : nullptr;
    if (buffer->db_type == DBRT_OPNDRN) rdf(id)->more_bits |= DB_RDF_OPEN_DRAIN;
  }
  bits |= 0x13;
  mls_node* reg = nullptr;
  // A bidirectional pin whose driving cell logic reads as well as the pin,
  // on a part whose pin and macrocell serve one cell (no dual I/O pair): the
  // driver keeps a buried cell of its own, which its readers name, and the
  // pin's cell passes it to the pin, free to serve as the pin's input.
  const bool bury_driver = buffer != nullptr && buffer->fanout > 1 && data != nullptr && data->node != nullptr &&
                           !is_input_term(*data) && !is_io_cell(data->node) && needs_cell(data->node) &&
                           data->node->fanout > 1 &&
                           !pins_take_dual_pairs();
  if (bury_driver) {
    // The mark keeps the driver out of this record. Its rdf_id stays 0, so the later loop in
    // mls_epld_create_rdfs gives it a record, and mls_write_equation_for_iopin writes a plain read
    // of it.
    set_input_mark(data, true);
    bits |= 0x50 | RDFIO;
  } else if (data == nullptr || data->node == nullptr || is_input_term(*data)) {
    // Nothing is absorbed here: the pin is undriven, constant, or reads a signal by name. With no
    // buffer the bits come to 0x13 | 0x50 = 0x53.
    bits |= 0x50;
  } else {
    if (mls_is_inverted(*data) || is_io_cell(data->node)) mls_internal_error(kUnit, __LINE__);
    reg = data->node;
    // Giving the driver this id now stops mls_epld_create_rdfs from making it a second record.
    reg->rdf_id = id;
    set_input_mark(data, false);
    rdf(id)->reg_id = reg->src_id;
    rdf(id)->resource = reg->db_type;
    bits |= mls_add_rdf_bits(reg);
  }
  rdf(id)->pin_id = pin->src_id;
  // A buffer fanout above 1 means something besides this pin's data term reads it. If the driver
  // also has other readers, one record cannot serve both signals and a dual one is added. For
  // example, buffer fanout 2 with driver fanout 1 gives RDFIO, while 2 and 2 give RDFDUAL.
  if (buffer != nullptr && buffer->fanout > 1 && !bury_driver) {
    if (reg != nullptr && reg->fanout > 1) {
      mls_create_dual_rdf(pin);
      bits |= RDFDUAL;
    } else {
      bits |= RDFIO;
    }
  }
  rdf(id)->rdf_bits |= bits;
}

std::int32_t mls_create_rdf_for_ipin(mls_node* node) {
  const std::int32_t id = new_rdf();
  rdf(id)->rdf_bits = node->rdf_flags | 0x05;
  rdf(id)->resource = node->db_type;
  rdf(id)->pin_id = node->src_id;
  node->rdf_id = id;
  return id;
}

// The caller does not set kHasRecord for these nodes, so the main equation loops pass them by.
// Their product term is written by mls_write_pterm_equation_for_expander.
void mls_create_rdf_for_exp(mls_node* node) {
  const std::int32_t id = new_rdf();
  rdf(id)->reg_id = node->src_id;
  rdf(id)->more_bits |= DB_RDF_EXP;
  node->rdf_id = id;
  rdf(id)->rdf_bits = node->rdf_flags;
}

// A buffer that reads a named signal gets a record to itself; otherwise its source's logic goes
// into the same record. A constant source, or an inverted one that is not a named signal, is an
// internal error.
std::int32_t mls_create_rdf_for_buffer(mls_node* node) {
  const std::int32_t id = new_rdf();
  node->rdf_id = id;
  rdf(id)->reg_id = node->src_id;
  const mls_term& t = node->terms[0];
  if (t.node == nullptr || (mls_is_inverted(t) && !is_input_term(t))) mls_internal_error(kUnit, __LINE__);
  if (!is_input_term(t)) {
    node->flags |= kInOtherRecord;
    t.node->rdf_id = id;
  }
  rdf(id)->rdf_bits = 0x50;
  rdf(id)->resource = DBRT_LCELL;
  return id;
}

std::int32_t mls_create_rdf_for_non_buffer(mls_node* node) {
  const std::int32_t id = new_rdf();
  node->rdf_id = id;
  rdf(id)->reg_id = node->src_id;
  rdf(id)->rdf_bits = node->rdf_flags | RDFMC | mls_add_rdf_bits(node);
  rdf(id)->resource = node->db_type;
  return id;
}

// Runs before mls_epld_write_equations, which relies on the ids, marks and pending flags left
// here.
void mls_epld_create_rdfs() {
  mls_set_proper_lut_input_flags();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->rdf_id = 0;
    n->flags &= ~(kHasRecord | kInOtherRecord);
  }
  // Output pins come first so that the drivers they absorb already have an id when the next loop
  // reaches them.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_output_pin(n)) continue;
    mls_create_rdf_for_iopin(n);
    n->flags |= kHasRecord;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(4);
    if (mls_is_user_expander(n)) {
      mls_create_rdf_for_exp(n);
      continue;
    }
    if (!needs_cell(n)) continue;
    // Nodes already placed in a pin's record skip creation but still go through the steps below,
    // so their database node and flags also refer to the shared record.
    if (n->rdf_id == 0) {
      n->flags |= kHasRecord;
      if (n->db_type == DBRT_INPUT)
        mls_create_rdf_for_ipin(n);
      else if (mls_is_buffer_node(n) && !is_io_cell(n))
        mls_create_rdf_for_buffer(n);
      else
        mls_create_rdf_for_non_buffer(n);
    }
    if ((n->flags & MLS_NF_FROM_DB) && n->src_id != 0 && db_is_valid_record(n->src_id))
      db_rec<db_node>(n->src_id)->rdf_id = n->rdf_id;
    if (n->flags & MLS_NF_ACTIVE_LOW) rdf(n->rdf_id)->rdf_bits |= RDFWLINV;
    // The finished bits are copied back to the node because default_enable reads them there when
    // the equations are written.
    n->rdf_flags = rdf(n->rdf_id)->rdf_bits;
  }
}

// --- Equations ---------------------------------------------------------------------------------------------

std::int32_t mls_write_equation_for_non_buffer(mls_node* node, std::int32_t id);

namespace {

void default_enable(const mls_node* node, std::int32_t id) {
  if ((node->rdf_flags & RDFMC) && !(node->rdf_flags & RDFOUT)) rdf(id)->input_eqs[MLS_OE] = mls_default_oe_equation();
}

void write_data(mls_node* node, std::int32_t id);

}  // namespace

// Writes either a read of the named source or, when the source shares this record, the source's
// own logic. A source that already belongs to a different record is an internal error.
std::int32_t mls_write_equation_for_buffer(mls_node* node, std::int32_t id) {
  if (id == 0) mls_internal_error(kUnit, __LINE__);
  default_enable(node, id);
  const mls_term* t = &node->terms[0];
  if (is_input_term(*t)) {
    const std::int32_t eq = term_eq(t);
    rdf(id)->input_eqs[0] = eq;
    // An XOR node's operands fill slots 0 and 1, so ground in slot 1 leaves the value of slot 0
    // unchanged.
    rdf(id)->input_eqs[1] = mls_gnd_equation;
    return id;
  }
  mls_node* s = t->node;
  if (s->rdf_id == 0) s->rdf_id = id;
  if (s->rdf_id != id) mls_internal_error(kUnit, __LINE__);
  return mls_write_equation_for_non_buffer(s, id);
}

std::int32_t mls_write_equation_for_non_buffer(mls_node* node, std::int32_t id) {
  if (id == 0) mls_internal_error(kUnit, __LINE__);
  default_enable(node, id);
  if (node->op == MLS_OP_XOR) {
    // True for a term whose logic is written in place and is not exactly one term long. Only slot
    // 0 may take such a sum. XOR operands can trade places, so a sum in the second is swapped into
    // the first; two sums are an internal error.
    auto multi = [&](const mls_term& t) {
      return t.node != nullptr && !is_input_term(t) && t.node->term_count != 1;
    };
    if (multi(node->terms[1])) {
      if (multi(node->terms[0])) mls_internal_error(kUnit, __LINE__);
      std::swap(node->terms[0], node->terms[1]);
    }
    const std::int32_t e0 = term_eq(&node->terms[0]);
    rdf(id)->input_eqs[0] = e0;
    const std::int32_t e1 = term_eq(&node->terms[1]);
    rdf(id)->input_eqs[1] = e1;
  } else if (node->op == MLS_OP_OR) {
    const std::int32_t eq = mls_write_node_equation(node, 0, nullptr);
    rdf(id)->input_eqs[0] = eq;
    rdf(id)->input_eqs[1] = mls_gnd_equation;
  } else {
    if (!registered(node)) mls_internal_error(kUnit, __LINE__);
    if (node->term_count > 1 && node->terms[1].node != nullptr && !is_input_term(node->terms[1]) &&
        node->terms[1].node->term_count != 1)
      mls_internal_error(kUnit, __LINE__);
    // A register's terms are positional: term i fills slot i, and at most six are written.
    for (int i = 0; i < node->term_count && i < 6; ++i) {
      const std::int32_t eq = term_eq(&node->terms[i]);
      rdf(id)->input_eqs[i] = eq;
    }
  }
  return id;
}

namespace {

void write_data(mls_node* node, std::int32_t id) {
  // Makes the same choice between buffer and non-buffer as mls_epld_create_rdfs, so a record is
  // filled in the form it was created for.
  if (mls_is_buffer_node(node) && !is_io_cell(node))
    mls_write_equation_for_buffer(node, id);
  else
    mls_write_equation_for_non_buffer(node, id);
}

}  // namespace

void mls_write_equation_for_iopin(mls_node* pin) {
  const std::int32_t id = pin->rdf_id;
  if (id == 0) mls_internal_error(kUnit, __LINE__);
  std::int32_t enable = mls_default_oe_equation();
  const mls_term* data = pin->term_count > 0 ? &pin->terms[0] : nullptr;
  if (rdf(id)->tri_id != 0) {
    mls_node* buffer = pin->terms[0].node;
    if (buffer->db_type == DBRT_TRI && buffer->term_count > 2) enable = term_eq(&buffer->terms[2]);
    data = buffer->term_count > 0 ? &buffer->terms[0] : nullptr;
  }
  rdf(id)->input_eqs[MLS_OE] = enable;
  if (data == nullptr || data->node == nullptr || is_input_term(*data)) {
    // An inverted term without a node is constant low, so a pin with no data term is driven to
    // ground.
    const mls_term gnd{MLS_TF_INVERT, nullptr};
    const std::int32_t eq = term_eq(data != nullptr ? data : &gnd);
    rdf(id)->input_eqs[0] = eq;
    rdf(id)->input_eqs[1] = mls_gnd_equation;
    return;
  }
  mls_node* d = data->node;
  if (d->rdf_id != id) mls_internal_error(kUnit, __LINE__);
  // The driver's logic is written here, so the second loop of mls_epld_write_equations must not
  // write it again.
  d->flags &= ~kHasRecord;
  // The data node's own enable slot must not replace the pin's.
  const std::int32_t keep = rdf(id)->input_eqs[MLS_OE];
  write_data(d, id);
  rdf(id)->input_eqs[MLS_OE] = keep;
}

// Drops the record ids of expanders that are not user expanders in the database. It runs after all
// equations, since writing an expander's product term needs its id.
void mls_clear_exp_pterm_rdf_id() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & MLS_NF_EXPANDER) || n->db_type == DBRT_EXP) continue;
    if (n->rdf_id == 0) mls_internal_error(kUnit, __LINE__);
    n->rdf_id = 0;
  }
}

void mls_epld_write_equations() {
  // MLS_NF_VISIT is what mls_write_pterm_equation_for_expander takes as already written; a stale
  // mark would make it return whatever the record holds.
  mls_clear_all_node_flags(MLS_NF_VISIT | MLS_NF_MARK);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->db_type == DBRT_INPUT) {
      n->flags &= ~kHasRecord;
    } else if (mls_is_output_pin(n)) {
      n->flags &= ~kHasRecord;
      mls_write_equation_for_iopin(n);
    }
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & kHasRecord)) continue;
    mls_charge(8);
    n->flags &= ~kHasRecord;
    write_data(n, n->rdf_id);
  }
  mls_clear_exp_pterm_rdf_id();
}

// Writes the expander's product term on the first call and returns the stored result on later
// ones, so readers sharing an expander share one equation. The expander must still have its record
// id.
std::int32_t mls_write_pterm_equation_for_expander(mls_node* expander) {
  if (expander->flags & MLS_NF_VISIT) return rdf(expander->rdf_id)->expander;
  expander->flags |= MLS_NF_VISIT;
  mls_node* p = expander->terms[0].node;
  std::int32_t owner = 0;
  const std::int32_t pt = mls_write_pterm(p, nullptr, 0, &owner);
  rdf(expander->rdf_id)->expander = pt;
  return pt;
}
