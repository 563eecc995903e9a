// Two small services of the driver.  State-bit factoring gathers, in every
// AND/OR node, the terms that decode the same state bit into one new node,
// so that the logic of each state becomes a node of its own; after
// don't-care reduction the state bits lose the keep mark that protected
// them.  The RAM checks, after the write-back, report RAM segments made
// of logic cells and RAM blocks whose input or output clock is constant
// while their mode needs it.

#include <vector>

#include "database/db.h"
#include "mls/mls_internal.h"

// Factoring runs twice over the terms of each AND/OR node: the first round counts the terms per
// state bit, the second moves those that share one into a group node and closes the gaps. The
// state bits met in a round are chained from this list head, and their own count, fanout_list and
// chain_next fields hold the bookkeeping, so the list must be cleared between rounds. The RAM
// checks work apart from this: RAMs are first tagged where the clocks of their segments differ,
// and the tags then decide between one warning per RAM and one per segment.
mls_node* mls_state_list = nullptr;
int mls_back_fill_term = 0;

namespace {

// --- State-bit factoring ---------------------------------------------------------------------------

bool term_has_live_input(const mls_node* n) {
  for (int i = 0; i < n->term_count; ++i)
    if (n->terms[i].node != nullptr) return true;
  return false;
}

// Pass 1 changes no term, it only leaves a total in each state's count. With terms a1, b, a2,
// where a1 and a2 decode the same state, pass 2 puts the group in slot 0, b in slot 1, moves a2
// into the group and truncates the node to 2 terms.
void regroup(mls_node* n) {
  const std::int32_t dual = mls_dual_op(n->op);
  const int count = n->term_count;
  for (int pass = 1; pass <= 2; ++pass) {
    mls_back_fill_term = 0;
    for (int k = 0; k < count; ++k) {
      mls_charge(1);
      // Copied by value because pass 2 may overwrite slot k with a new group before t is written
      // back. The write index never passes the slot being read, since a group takes the place of
      // its first member.
      const mls_term t = n->terms[k];
      const mls_term r = mls_resolve_trivial_term(t, 0);
      const bool moved = r.node != nullptr && mls_process_state_term(n, r, dual, pass);
      if (pass == 2 && !moved) n->terms[mls_back_fill_term++] = t;
    }
    if (pass == 2) mls_truncate_terms(n, mls_back_fill_term);
    mls_clear_state_list();
  }
}

}  // namespace

void mls_factor_out_states() {
  mls_state_list = nullptr;
  // All nodes are reset before any is regrouped: a state bit may stand later in the list than its
  // reader, and a stale done flag would make its first meeting look like a repeat.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~MLS_NF_DONE;
    n->count = 0;
    n->fanout_list = n->chain_next = nullptr;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->op == MLS_OP_AND || n->op == MLS_OP_OR) regroup(n);
}

int mls_process_state_term(mls_node* node, mls_term r, std::int32_t op, int pass) {
  if (!term_has_live_input(r.node)) return 0;
  mls_node* s = mls_get_state_node(r, op);
  if (s == nullptr) return 0;
  if (!(s->flags & MLS_NF_DONE)) {
    s->flags |= MLS_NF_DONE;
    s->chain_next = mls_state_list;
    mls_state_list = s;
    s->fanout_list = nullptr;
    // At the first meeting in pass 2, count still holds the total of pass 1. A state decoded by a
    // single term gets no group, and that term stays in the node.
    if (pass == 2 && s->count > 1) {
      mls_node* group = mls_create_node(nullptr, s->count, node);
      s->fanout_list = group;
      mls_set_term(&node->terms[mls_back_fill_term++], group, 0);
    }
    // From here count restarts at 0 and serves as the next free position in the group.
    s->count = 0;
  }
  int moved = 0;
  if (pass == 2 && s->fanout_list != nullptr) {
    s->fanout_list->terms[s->count] = r;
    moved = 1;
  }
  ++s->count;
  return moved;
}

// The first state bit found decoding the literal: through gates of the
// operator (the complement's dual when inverted), depth first in term
// order.
mls_node* mls_get_state_node(mls_term r, std::int32_t op) {
  // Each entry carries its own operator, as an inversion changes it only for the branch below. An
  // inverted AND, for example, is entered while looking for OR, because !(a & b) equals !a | !b.
  std::vector<std::pair<mls_term, std::int32_t>> stack{{r, op}};
  while (!stack.empty()) {
    auto [t, o] = stack.back();
    stack.pop_back();
    mls_charge(1);
    if (mls_is_inverted(t)) o = mls_dual_op(o);
    mls_node* n = t.node;
    // Tested before the fixed flag, so a fixed state bit is still found while other fixed nodes
    // end their branch.
    if (n->db_type == DBRT_STATE) return n;
    if ((n->flags & MLS_NF_FIXED) || (n->op != o && n->op != MLS_OP_BUFFER)) continue;
    // Pushed in reverse so that term 0 is popped first.
    for (int i = n->term_count - 1; i >= 0; --i)
      if (n->terms[i].node != nullptr) stack.push_back({n->terms[i], o});
  }
  return nullptr;
}

// Leaves count alone on purpose: pass 2 reads the totals of pass 1 from it. Groups are only
// unlinked from the state here; they live on as terms of the regrouped node.
void mls_clear_state_list() {
  for (mls_node* s = mls_state_list; s != nullptr;) {
    mls_node* next = s->chain_next;
    s->flags &= ~MLS_NF_DONE;
    s->chain_next = nullptr;
    s->fanout_list = nullptr;
    s = next;
  }
  mls_state_list = nullptr;
}

// State bits on the boundary keep their mark. The flags must drop before the collapse, which would
// otherwise still see them.
void mls_clear_state_keep_flags() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->db_type == DBRT_STATE && !(n->flags & MLS_NF_BOUNDARY)) n->flags &= ~MLS_NF_KEEP;
  mls_collapse_gates();
}

// --- RAM checks -------------------------------------------------------------------------------------

namespace {

constexpr std::uint32_t kInputWarned = 0x1000000, kOutputWarned = 0x2000000, kInputsDiffer = 0x4000000,
                        kOutputsDiffer = 0x8000000;
// Masks on a RAM's ram_bits: any one bit of 0x70 calls for the input clock. A value of 0x90 needs
// both clocks, 0x80 only the output clock.
constexpr std::uint32_t kInputClockModes = 0x70, kOutputClockModes = 0x80;
constexpr int kInputClockColumn = 1, kOutputClockColumn = 2;

const std::int32_t* segments_of(std::int32_t ram) { return db_tail<std::int32_t>(db_rec<db_ram>(ram)); }

// The segment must have an rdf_id; an id of 24 or less at either step is an internal error.
std::int32_t ram_cell_of(std::int32_t segment) {
  const std::int32_t cell = db_rec<db_node>(segment)->rdf_id;
  if (cell <= 24) mls_internal_error("mlsram", __LINE__);
  const std::int32_t ram_cell = db_rec<db_rdf>(cell)->ram_rdf;
  if (ram_cell <= 24) mls_internal_error("mlsram", __LINE__);
  return ram_cell;
}

std::int32_t clock_source(std::int32_t ram_cell, int column) {
  const std::int32_t s = mls_get_ram_simple_equation(ram_cell, column);
  if (s == 0) mls_internal_error("mlsram", __LINE__);
  return s;
}

// When the RAM's clocks differ, every affected segment is reported by name. Otherwise the warned
// bit on the RAM record limits it to one message, however many segments share the constant clock.
void warn_constant_clock(const mls_node* n, std::int32_t ram, std::uint32_t differ, std::uint32_t warned,
                         msg_id per_segment, msg_id per_ram) {
  char path[MLS_NAME_BUFFER];
  if (db_ptr(ram)->flags & differ) {
    db_locate(n->src_id);
    mls_msg(per_segment, db_get_hpath_of_primitive(path, n->src_id));
  } else if (!(db_ptr(ram)->flags & warned)) {
    db_ptr(ram)->flags |= warned;
    db_locate(ram);
    mls_msg(per_ram, db_get_default_hpath_of_node(path, ram));
  }
}

}  // namespace

void mls_issue_ram_messages() {
  mls_issue_segment_synthesized();
  mls_issue_no_clock_transition();
}

void mls_issue_segment_synthesized() {
  char path[MLS_NAME_BUFFER];
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RAM_SLICE)) != 0;) {
    if (db_rec<db_node>(id)->rdf_id != 0) continue;
    db_locate(id);
    mls_msg(MLS_M_RAM_SEGMENT_IN_LOGIC, db_get_hpath_of_primitive(path, id));
  }
}

// Clearing must come first, then tagging, since the loop reads the tags. Segments without an
// rdf_id are left to the logic-cell report.
void mls_issue_no_clock_transition() {
  db_clear_all_flags(kInputWarned | kOutputWarned | kInputsDiffer | kOutputsDiffer);
  mls_tag_rams_if_different_clocks();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->db_type != DBRT_RAM_SLICE || n->rdf_id == 0) continue;
    if (n->src_id <= 24) mls_internal_error("mlsram", __LINE__);
    const std::int32_t ram = db_rec<db_ram_slice>(n->src_id)->parent;
    if (ram <= 24) mls_internal_error("mlsram", __LINE__);
    const std::uint32_t mode = db_rec<db_ram>(ram)->ram_bits;
    // A term without a node is a constant. Slot 2 holds the input clock and slot 3 the output
    // clock.
    if (n->term_count > 2 && n->terms[2].node == nullptr && (mode & kInputClockModes))
      warn_constant_clock(n, ram, kInputsDiffer, kInputWarned, MLS_W_SEGMENT_NO_INPUT_CLOCK,
                          MLS_W_RAM_NO_INPUT_CLOCK);
    if (n->term_count > 3 && n->terms[3].node == nullptr && (mode & kOutputClockModes))
      warn_constant_clock(n, ram, kOutputsDiffer, kOutputWarned, MLS_W_SEGMENT_NO_OUTPUT_CLOCK,
                          MLS_W_RAM_NO_OUTPUT_CLOCK);
  }
}

// The first segment with an rdf_id sets the reference and later ones are compared with it: input
// sources 40, 40, 52 tag the RAM at the third. A RAM with one such segment is never tagged.
void mls_tag_rams_if_different_clocks() {
  for (std::int32_t ram = 0; (ram = db_find_next_record(ram, DBRT_RAM)) != 0;) {
    const std::int32_t count = db_rec<db_ram>(ram)->count;
    bool first = true;
    std::int32_t input = 0, output = 0;
    for (std::int32_t k = 0; k < count; ++k) {
      const std::uint32_t tags = db_ptr(ram)->flags & (kInputsDiffer | kOutputsDiffer);
      // Once both tags are set, further segments can add nothing.
      if (tags == (kInputsDiffer | kOutputsDiffer)) break;
      const std::int32_t segment = segments_of(ram)[k];
      if (!db_is_valid_record(segment) || db_rec<db_node>(segment)->rdf_id == 0) continue;
      const std::int32_t ram_cell = ram_cell_of(segment);
      const std::int32_t in = clock_source(ram_cell, kInputClockColumn);
      const std::int32_t out = clock_source(ram_cell, kOutputClockColumn);
      if (first) {
        input = in;
        output = out;
        first = false;
        continue;
      }
      if (in != input) db_ptr(ram)->flags |= kInputsDiffer;
      if (out != output) db_ptr(ram)->flags |= kOutputsDiffer;
    }
  }
}

// Gives the one literal of an equation made of a single product term with a single literal, and 0
// for anything else. Types are checked before each record is read as an equation or product term.
std::int32_t mls_get_ram_simple_equation(std::int32_t record, int column) {
  const std::int32_t eq = db_rec<db_rdf_ram>(record)->source_eqs[column];
  if (eq <= 0 || !db_is_valid_record(eq) || db_ptr(eq)->type != DBRT_DB_EQUATION) return 0;
  // Both counts include the list's terminating 0.
  if (db_rec<db_db_equation>(eq)->count != 2) return 0;
  const std::int32_t pterm = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0];
  if (!db_is_valid_record(pterm) || db_ptr(pterm)->type != DBRT_PTERM) return 0;
  if (db_rec<db_pterm>(pterm)->count != 2) return 0;
  return db_tail<std::int32_t>(db_rec<db_pterm>(pterm))[0];
}
