// Product-term pre-mapping: before any node is fitted, decide which nodes
// must be macrocell outputs, which polarity each must deliver, insert the
// OR buffers that pins, output enables and register inputs need, and give
// every node its product-term limits.

#include <algorithm>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"
#include "primsyn/ps.h"

namespace {

constexpr const char* kUnit = "mlspremp";
constexpr int kPtermsWord = 0, kMaskA = 4, kMaskB = 5;
constexpr std::uint32_t kDeviceControlsTakePterms = 0x200;
constexpr std::uint32_t kDeviceBasalt = 0x1000000;

bool is_control_owner(const mls_node* n) {
  const std::int32_t t = n->db_type;
  return mls_is_a_ff(n) || t == DBRT_LATCH;
}

// The device row of input position p of the node: a tri-state's enable
// (position 2) is row 10.
int row_of(const mls_node* n, int p) { return n->db_type == DBRT_TRI && p == 2 ? MLS_OE : p; }

// A user expander that must be a macrocell output of its own becomes a
// macrocell, as a boundary expander whose kernel is too large does: an
// expander that is also hard would be fitted neither as a kernel nor as a
// macrocell, and a register input it feeds would read a product term.
void make_hard(mls_node* n) {
  if (mls_is_user_expander(n)) {
    n->flags &= ~MLS_NF_EXPANDER;
    n->db_type = DBRT_MCELL;
  }
  n->flags &= ~MLS_NF_SOFT;
  n->flags |= MLS_NF_HARD;
}

void move_use(mls_term* term, mls_node* to) {
  mls_node* from = term->node;
  term->node = to;
  ++to->fanout;
  if (from != nullptr && --from->fanout == 0) mls_del_node(&from);
}

// A one-term OR buffer modelled on s holding the term.
mls_node* new_or_buffer(mls_node* s, const mls_term& term) {
  mls_term t = term;
  t.term_flags &= MLS_TF_INVERT;
  mls_node* b = mls_create_node(&t, 1, s);
  b->op = MLS_OP_OR;
  b->db_type = 0;
  return b;
}

// The pin's data term: its first term, or the first term of the tri-state
// or open-drain buffer it names.
mls_term* data_term_of_pin(mls_node* pin) {
  if (pin->term_count == 0) return nullptr;
  mls_term* t = &pin->terms[0];
  if (t->node != nullptr && mls_is_tri_or_opndrn(t->node) && t->node->term_count > 0) t = &t->node->terms[0];
  return t;
}

// Removes buffers between the term and the macrocell behind them.
void bypass_buffers(mls_term* term) {
  while (term->node != nullptr) {
    mls_node* s = term->node;
    if ((s->flags & MLS_NF_HARD) || !mls_is_buffer_node(s)) return;
    const mls_term inner = s->terms[0];
    if (inner.node == nullptr || !mls_is_module(inner.node)) return;
    mls_charge(2);
    term->node = inner.node;
    term->term_flags ^= inner.term_flags & MLS_TF_INVERT;
    ++inner.node->fanout;
    if (--s->fanout == 0) mls_del_node(&s);
  }
}

// Each control input position of a register, latch or tri-state, from the
// last down to 2, as (term, device row).
template <class F>
void for_each_control(mls_node* n, F&& f) {
  if (n->db_type == DBRT_TRI) {
    if (n->term_count > 2) f(&n->terms[2], MLS_OE);
    return;
  }
  if (!is_control_owner(n)) return;
  for (int p = n->term_count - 1; p >= 2; --p) f(&n->terms[p], p);
}

// Limits the term's node and the single-term chain below it.  A chain that
// closes on itself (a combinational loop through expanders, whose cut the
// expander check took back) ends at the first node met again.
void adjust_chain(const mls_term* term, int in1, int in2, int xor_flag, int inverted) {
  mls_adjust_fanout_resources(term, in1, in2, xor_flag, inverted);
  const mls_node* cur = term->node;
  std::vector<const mls_node*> walked;
  while (cur != nullptr && (cur->op == MLS_OP_OR || cur->op == MLS_OP_AND || cur->op == MLS_OP_BUFFER) &&
         cur->term_count == 1) {
    mls_charge(1);
    walked.push_back(cur);
    const mls_term* next = &cur->terms[0];
    // A hard node is a macrocell of its own: what feeds it is not limited
    // by this input.
    if (next->node == nullptr || (next->node->flags & MLS_NF_HARD)) return;
    if (std::find(walked.begin(), walked.end(), next->node) != walked.end()) return;
    if (mls_is_inverted(*next)) inverted ^= 1;
    mls_adjust_fanout_resources(next, in1, in2, xor_flag, inverted);
    cur = next->node;
  }
}

// A twin no register, latch or tri-state input moved to (the complemented
// uses were pins, which read the node through an inversion) would be fitted
// as a root of its own that nothing reads, and a fit's scratch use of it
// would delete it under the fitter: it goes before fitting.
void drop_unused_twins() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_node* twin = n->inverted_twin;
    if (twin == nullptr || twin->fanout != 0) continue;
    n->inverted_twin = nullptr;
    mls_del_node(&twin);
  }
}

}  // namespace

void mls_search_global_feeding_logic() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (mls_is_dff_or_latch_or_tri(n) && n->db_type != DBRT_LATCH) continue;
    for (int i = 0; i < n->term_count; ++i) {
      mls_node* g = n->terms[i].node;
      if (g == nullptr || g->db_type != DBRT_GLOBAL || (g->flags & MLS_NF_MARK)) continue;
      g->flags |= MLS_NF_MARK;
      mls_msg_node(MLS_W_GLOBAL_FEEDS_LOGIC, g);
    }
  }
}

void mls_fixup_secondary_inputs_polarity() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_dff_or_latch_or_tri(n)) continue;
    for (int i = 0; i < n->term_count; ++i)
      if (ge_force_invert(&mls_ddf, static_cast<int>(n->rdf_flags), row_of(n, i))) mls_invert(&n->terms[i]);
  }
}

void mls_delete_trivial_fanins_of_iopins() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_output_pin(n)) continue;
    mls_term* t = data_term_of_pin(n);
    if (t != nullptr) bypass_buffers(t);
  }
}

void mls_change_secondary_input_into_hard_node() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    for_each_control(n, [&](mls_term* t, int row) {
      mls_node* s = t->node;
      // An input the device feeds from logic through no product term at all
      // takes a macrocell output too.
      const bool logic = (mls_cell_port_word(row, kMaskA) & 0x1) && mls_cell_port_word(row, kPtermsWord) >= 1;
      if (s == nullptr || (s->flags & MLS_NF_HARD) || logic) return;
      if (n->db_type == DBRT_TRI) s->flags &= ~MLS_NF_REPORTED;
      make_hard(s);
    });
  }
}

void mls_duplicate_buffer_fanins() {
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (!mls_is_buffer_node(q)) continue;
    mls_node* s = q->terms[0].node;
    if (s == nullptr || (s->flags & MLS_NF_HARD)) continue;
    mls_charge(2);
    if (mls_is_buffer_node(s)) {
      mls_node* a = mls_create_node(&q->terms[0], 1, s);
      a->op = MLS_OP_AND;
      a->db_type = 0;
      a->fanout = 1;
      --s->fanout;
      q->terms[0].node = a;
      q->terms[0].term_flags &= ~MLS_TF_INVERT;
    } else if (s->fanout > 1 && mls_is_user_expander(q)) {
      mls_node* c = mls_copy_node(s);
      c->flags = s->flags & ~(MLS_NF_SOFT | MLS_NF_FROM_DB);
      c->fanout = 1;
      --s->fanout;
      q->terms[0].node = c;
    }
  }
}

void mls_add_nodes_for_buffers() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->buffer_node = nullptr;
    n->flags &= ~MLS_NF_MARK;
  }
  for (mls_node* pin = mls_node_list; pin != nullptr; pin = pin->next) {
    if (!mls_is_output_pin(pin) || pin->term_count == 0) continue;
    mls_term* data = &pin->terms[0];
    mls_node* drv = data->node;
    if (drv != nullptr && drv->db_type == DBRT_TRI && drv->term_count > 2) {
      mls_term* oe = &drv->terms[2];
      mls_node* src = oe->node;
      if (src != nullptr && (src->flags & (MLS_NF_EXPANDER | MLS_NF_SOFT))) {
        if (drv->buffer_node == nullptr) {
          drv->buffer_node = new_or_buffer(src, *oe);
          oe->node = drv->buffer_node;
          oe->term_flags &= ~MLS_TF_INVERT;
          ++drv->buffer_node->fanout;
          --src->fanout;
        }
      }
      data = &drv->terms[0];
    } else if (drv != nullptr && drv->db_type == DBRT_OPNDRN && drv->term_count > 0) {
      data = &drv->terms[0];
    }
    mls_node* s = data->node;
    if (s == nullptr) continue;
    if (s->flags & MLS_NF_EXPANDER) {
      if (s->buffer_node == nullptr) {
        s->buffer_node = new_or_buffer(s, *data);
        --s->fanout;
      } else {
        --s->fanout;
      }
      data->node = s->buffer_node;
      data->term_flags &= ~MLS_TF_INVERT;
      ++s->buffer_node->fanout;
      s = s->buffer_node;
    }
    if (s->flags & MLS_NF_MARK) continue;
    bypass_buffers(data);
    s = data->node;
    if (!(s->flags & MLS_NF_HARD)) make_hard(s);
    s->flags |= MLS_NF_MARK;
  }
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!is_control_owner(r)) continue;
    for (int i = 0; i < r->term_count; ++i) {
      mls_term* t = &r->terms[i];
      mls_node* s = t->node;
      if (s == nullptr || s == r || !(s->flags & (MLS_NF_EXPANDER | MLS_NF_SOFT))) continue;
      mls_charge(2);
      mls_node* b = s->buffer_node;
      if (b != nullptr && b->terms[0].term_flags == t->term_flags) {
        --s->fanout;
      } else {
        s->flags &= ~MLS_NF_REPORTED;
        b = new_or_buffer(s, *t);
        b->terms[0].term_flags = t->term_flags;
        b->flags |= MLS_NF_REPORTED;
        s->buffer_node = b;
        --s->fanout;
      }
      t->node = b;
      t->term_flags &= ~MLS_TF_INVERT;
      ++b->fanout;
    }
  }
}

void mls_compute_pos_and_neg_fanouts() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->neg_count = n->pos_count = 0;
  for (mls_node* pin = mls_node_list; pin != nullptr; pin = pin->next) {
    if (!mls_is_output_pin(pin)) continue;
    const mls_term* t = data_term_of_pin(pin);
    if (t == nullptr || t->node == nullptr || mls_is_dff_or_latch_or_tri(t->node)) continue;
    if (!mls_is_inverted(*t))
      ++t->node->neg_count;
    else if (mls_invertible(t->node))
      ++t->node->pos_count;
  }
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!mls_is_dff_or_latch_or_tri(r)) continue;
    for (int i = 0; i < r->term_count; ++i) {
      mls_node* s = r->terms[i].node;
      if (s == nullptr || (s->flags & MLS_NF_HARD) || s == r) continue;
      if (mls_is_inverted(r->terms[i]))
        ++s->pos_count;
      else
        ++s->neg_count;
    }
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->pos_count > 0 && mls_option(n, GE_AT_NOT_GATE_PUSH_BACK) == MLS_OPTION_OFF) {
      // A hard node delivers its true polarity; its soft mark goes too, so
      // that the node is never both.
      make_hard(n);
      n->pos_count = 0;
    }
  }
}

void mls_set_proper_secondary_global_input(mls_term* term) {
  mls_node* s = term->node;
  if (s == nullptr || !(s->flags & MLS_NF_HARD)) mls_internal_error(kUnit, __LINE__);
  const bool inverted = mls_is_inverted(*term);
  const std::uint32_t clash = inverted ? MLS_NF_REQ_RESULT : MLS_NF_CASCADE;
  const std::uint32_t want = inverted ? MLS_NF_CASCADE : MLS_NF_REQ_RESULT;
  if (s->flags & clash) {
    mls_node* twin = s->inverted_twin;
    if (twin == nullptr) {
      twin = mls_copy_node(s);
      twin->flags |= MLS_NF_HARD | want;
      s->inverted_twin = twin;
    } else if (!(twin->flags & want)) {
      mls_internal_error(kUnit, __LINE__);
    }
    move_use(term, twin);
  } else {
    s->flags |= want;
  }
  if (!(term->node->flags & MLS_NF_HARD)) mls_internal_error(kUnit, __LINE__);
}

void mls_set_required_fit_flags_for_secondary() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    for_each_control(n, [&](mls_term* t, int row) {
      mls_node* s = t->node;
      if (s == nullptr || !(mls_is_gate(s) || mls_is_buffer_node(s))) return;
      const int a = mls_cell_port_word(row, kMaskA);
      if (!(a & 0x1) && (a & 0x60) == 0x40) mls_set_proper_secondary_global_input(t);
    });
  }
}

void mls_trans_req_result_flags_to_trivial_fanin() {
  constexpr std::uint32_t kPolarity = MLS_NF_CASCADE | MLS_NF_REQ_RESULT;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & kPolarity) || n->term_count != 1) continue;
    mls_node* w = n;
    while (w->term_count == 1) {
      mls_charge(1);
      const mls_term& t = w->terms[0];
      mls_node* e = t.node;
      if (e == nullptr || e->fanout > 1 || (e->flags & (MLS_NF_EXPANDER | MLS_NF_HARD))) break;
      std::uint32_t f = w->flags & kPolarity;
      if (mls_is_inverted(t) && f != 0 && f != kPolarity) f ^= kPolarity;
      e->flags = (e->flags & ~kPolarity) | f;
      w = e;
    }
  }
}

void mls_set_required_fit_result_flags() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->inverted_twin = nullptr;
    n->flags &= ~(MLS_NF_REPORTED | MLS_NF_CASCADE | MLS_NF_REQ_RESULT);
  }
  mls_change_secondary_input_into_hard_node();
  mls_duplicate_buffer_fanins();
  mls_add_nodes_for_buffers();
  mls_compute_pos_and_neg_fanouts();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->neg_count > 0 && n->pos_count > 0) {
      mls_node* twin = mls_copy_node(n);
      twin->flags |= (n->flags & (MLS_NF_HARD | MLS_NF_SOFT)) | MLS_NF_REQ_RESULT;
      n->inverted_twin = twin;
      n->flags |= MLS_NF_CASCADE;
    } else if (n->neg_count > 0) {
      n->flags |= MLS_NF_CASCADE;
    } else if (n->pos_count > 0) {
      n->flags |= MLS_NF_REQ_RESULT;
    } else if (mls_option(n, GE_AT_NOT_GATE_PUSH_BACK) == MLS_OPTION_OFF && n->inverted_twin == nullptr &&
               !(n->flags & MLS_NF_REQ_RESULT)) {
      n->flags |= MLS_NF_CASCADE;
    }
  }
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!mls_is_dff_or_latch_or_tri(r)) continue;
    for (int i = 0; i < r->term_count; ++i) {
      mls_term* t = &r->terms[i];
      mls_node* s = t->node;
      if (s == nullptr || !mls_is_inverted(*t) || (s->flags & MLS_NF_HARD) || s->inverted_twin == nullptr) continue;
      move_use(t, s->inverted_twin);
    }
  }
  drop_unused_twins();
  mls_set_required_fit_flags_for_secondary();
  mls_trans_req_result_flags_to_trivial_fanin();
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!mls_is_dff_or_latch_or_tri(r)) continue;
    for (int i = 0; i < r->term_count; ++i) {
      mls_node* s = r->terms[i].node;
      if (s != nullptr && s != r && !(s->flags & MLS_NF_HARD)) s->flags |= MLS_NF_REPORTED;
    }
  }
}

// --- Product-term limits -------------------------------------------------------------------------------

void mls_init_node_resources(mls_node* node) {
  const int n = mls_pt_alloc_allowed(node) ? mls_npt1_with_pt_alloc : mls_npt1_no_pt_alloc;
  node->work_count3 = node->work_count2 = n;
  node->fit_flags |= MLS_RES_XOR_TRUE | MLS_RES_XOR_COMPL;
  node->neg_count = node->pos_count = mls_do_xor_synthesis(node) ? mls_npt2 : 0;
}

void mls_adjust_fanout_resources(const mls_term* term, int in1, int in2, int xor_flag, int inverted) {
  mls_node* n = term->node;
  if (n == nullptr) return;
  if (inverted) {
    if (n->work_count2 > in1) n->work_count2 = in1;
    if (n->pos_count > in2) n->pos_count = in2;
    if (xor_flag) n->fit_flags &= ~MLS_RES_XOR_COMPL;
  } else {
    if (n->work_count3 > in1) n->work_count3 = in1;
    if (n->neg_count > in2) n->neg_count = in2;
    if (xor_flag) n->fit_flags &= ~MLS_RES_XOR_TRUE;
  }
}

void mls_get_IN1_IN2_pterm_counts_for_dff(const mls_node* reg, int* in1, int* in2) {
  *in1 = reg->work_count3;
  *in2 = reg->neg_count;
  if (!(mls_ddf.hdr.flags & kDeviceControlsTakePterms)) return;
  int sum = 0;
  bool shared_taken = false;
  for (int p = reg->term_count - 1; p >= 2; --p) {
    const int b = mls_cell_port_word(p, kMaskB);
    if (b == 0 || mls_does_fanin_match_mask(p, b, reg)) continue;
    const bool shared = (mls_ddf.hdr.flags & MLS_DDF_CLK_ENA_SHARE) && (p == MLS_CLK || p == MLS_CLKEN);
    if (shared) {
      if (p == MLS_CLKEN && (mls_ddf.hdr.flags & kDeviceBasalt) && ps_assign_periph_attrib(reg->src_id) == 0) {
        // An enable the I/O cell takes needs no product term of its own.
      } else {
        if (shared_taken) mls_internal_error(kUnit, __LINE__);
        shared_taken = true;
      }
    }
    sum += mls_cell_port_word(p, kPtermsWord);
  }
  *in1 -= sum;
}

void mls_compute_dff_fanins_resources(mls_node* reg) {
  int count = 0;
  for (int p = reg->term_count - 1; p >= 2; --p) {
    const mls_term* t = &reg->terms[p];
    if (t->node == nullptr) continue;
    ++count;
    if (t->node->flags & MLS_NF_HARD) continue;
    adjust_chain(t, mls_cell_port_word(p, kPtermsWord), 0, 1, mls_is_inverted(*t) ? 1 : 0);
  }
  // The second data input of a DFFE or latch was folded into an XOR when
  // the network was read; a JK, SR or T flip-flop keeps its own input there.
  const bool folded = reg->db_type == DBRT_DFFE || reg->db_type == DBRT_LATCH;
  if (folded && reg->term_count > 1 && !mls_is_gnd(reg->terms[1])) mls_internal_error(kUnit, __LINE__);
  mls_node* d = reg->term_count > 0 ? reg->terms[0].node : nullptr;
  if (d != nullptr && !(d->flags & MLS_NF_HARD)) {
    int in1 = 0, in2 = 0;
    mls_get_IN1_IN2_pterm_counts_for_dff(reg, &in1, &in2);
    if (in1 < 1) mls_internal_error(kUnit, __LINE__);
    adjust_chain(&reg->terms[0], in1, in2, 0, mls_is_inverted(reg->terms[0]) ? 1 : 0);
    d->buffer_node = d->buffer_node == d ? reg : nullptr;
  }
  reg->neg_count = count;
}

void mls_compute_oe_resources(mls_node* tri) {
  if (tri->term_count <= 2 || tri->terms[2].node == nullptr) {
    tri->neg_count = 0;
    return;
  }
  tri->neg_count = 1;
  const mls_term* t = &tri->terms[2];
  if (!(t->node->flags & MLS_NF_HARD))
    adjust_chain(t, mls_cell_port_word(MLS_OE, kPtermsWord), 0, 1, mls_is_inverted(*t) ? 1 : 0);
}

void mls_compute_all_nodes_resources() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->buffer_node = n;
    n->spt_fanout = n->fanout;
    mls_init_node_resources(n);
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (is_control_owner(n))
      mls_compute_dff_fanins_resources(n);
    else if (n->db_type == DBRT_TRI)
      mls_compute_oe_resources(n);
  }
}
