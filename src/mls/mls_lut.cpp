// Look-up-table data of the mapped network: which support member feeds
// which of a cell's four input positions, the order of the free positions
// by slack (the most critical signal on the highest position), the cell's
// 16-bit truth table computed from the node's function, the shared table of
// an arithmetic sum/carry pair, the input marks after mapping, and the mask
// of a written cell for another input order.
//
// Truth-table convention: for values x0..x3 at positions 0..3 the entry
// index is x0 + 2*x1 + 4*x2 + 8*x3.  Masks are computed on 32-bit words;
// the stored mask keeps only the low 16 bits (the upper half is zero).

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/db.h"
#include "mls/mls_internal.h"

const std::uint32_t mls_lut_mask_table[4] = {0xAAAA, 0xCCCC, 0xF0F0, 0xFF00};

namespace {

constexpr const char* kUnit = "mlslut";
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr std::uint32_t kLow16 = 0xFFFFu;
constexpr std::uint32_t kSumOrCarry = MLS_NF_CARRY_REDUCED | MLS_NF_CARRY;

db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }

// The register term at `slot`, or none when the node has fewer terms.
const mls_term* reg_term(const mls_node* n, int slot) {
  return n->term_count > slot ? &n->terms[slot] : nullptr;
}
mls_node* reg_node(const mls_node* n, int slot) {
  const mls_term* t = reg_term(n, slot);
  return t != nullptr ? t->node : nullptr;
}
bool is_dffe(const mls_node* n) { return n->db_type == DBRT_DFFE; }

// Places s at position k when the position is free or already holds s.
bool take(mls_lut_input_table& table, int k, mls_node* s) {
  if (table[k].node != nullptr && table[k].node != s) return false;
  table[k].node = s;
  return true;
}

// The entry moves below `other` in the insertion sort for speed.
bool moves_past(const mls_lut_input_entry& cur, const mls_lut_input_entry& other) {
  if (cur.node == nullptr) return true;
  if (other.node == nullptr) return false;
  return other.node->slack < cur.node->slack;
}

// The leaves whose marks one mask evaluation set: cleared afterwards so
// that no stale leaf survives into the next module.
void clear_marks(mls_node* m) {
  m->flags &= ~MLS_NF_MARK;
  for (int i = 0; i < m->support.count; ++i)
    if (m->support.nodes[i] != nullptr) m->support.nodes[i]->flags &= ~MLS_NF_MARK;
  if (m->carry_in != nullptr) m->carry_in->flags &= ~MLS_NF_MARK;
  if (m->lut_table_owner != nullptr) m->lut_table_owner->flags &= ~MLS_NF_MARK;
  for (const mls_term& t : m->lut_inputs)
    if (t.node != nullptr) t.node->flags &= ~MLS_NF_MARK;
}

}  // namespace

void mls_clear_lut_input_table(mls_lut_input_table& table) {
  for (mls_lut_input_entry& e : table) e = {};
}

void mls_set_lut_mask(mls_node* node, std::uint32_t mask) {
  node->flags |= MLS_NF_MARK;
  if ((mls_ddf.hdr.flags & MLS_DDF_LUT_INPUTS_INVERTED) &&
      !(node->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_CARRY)))
    mask = ~mask;
  node->lut_mask_work = mask;
}

int mls_lut_table_ok(mls_node* n, mls_lut_input_table& table, std::uint32_t f, mls_node* counter,
                     mls_node* skip) {
  int ok = 1;
  if (is_dffe(n)) {
    if (mls_node* d = reg_node(n, MLS_ADATA)) table[2].node = d;
    if (mls_node* d = reg_node(n, MLS_SLOAD)) table[3].node = d;
    if (mls_node* d = reg_node(n, MLS_SCLR)) table[1].node = d;
    if (mls_node* d = reg_node(n, MLS_CLKEN)) table[0].node = d;
    const mls_term* ce = reg_term(n, MLS_CLKEN);
    if (ce != nullptr && mls_is_gnd(*ce)) table[0].reserved = 1;
    if ((mls_term_in_use(n, MLS_SLOAD) || mls_term_in_use(n, MLS_ALOAD)) && reg_node(n, MLS_ADATA) == nullptr)
      table[2].reserved = 1;
  }
  const bool arith = (f & kSumOrCarry) != 0;
  const bool counter_mode = (f & MLS_NF_ABSORB) != 0;
  if (arith) {
    table[2].reserved = 1;
    if (n->carry_in != nullptr)
      mls_set_lut_mask(n->carry_in, (f & MLS_NF_CARRY_REDUCED) ? ~0xF0F0u : 0xF0F0u);
  }
  if (counter_mode) table[2].reserved = 1;
  mls_node* adata = is_dffe(n) ? reg_node(n, MLS_ADATA) : nullptr;
  for (int i = 0; i < n->support.count; ++i) {
    mls_node* s = n->support.nodes[i];
    if (s == nullptr) continue;
    if (arith && s == n->carry_in) continue;
    if (s == skip || s == n->cascade_in) continue;
    if (!arith && adata != nullptr && s == adata) continue;
    if (counter_mode) {
      if (s == counter) continue;
      if (!take(table, (f & MLS_NF_CARRY) ? 1 : 0, s)) ok = 0;
    } else if (f & MLS_NF_CARRY) {
      if (!take(table, 0, s) && !take(table, 1, s)) ok = 0;
    } else {
      bool placed = false;
      for (int k = 0; k < 4 && !placed; ++k)
        if (!table[k].reserved) placed = take(table, k, s);
      if (!placed) ok = 0;
    }
  }
  return ok;
}

bool mls_fill_lut_input_table(mls_node* m, mls_lut_input_table& table) {
  mls_clear_lut_input_table(table);
  mls_node* dual = m->carry_dual;
  bool ok = true;
  if ((m->flags & MLS_NF_CARRY) && dual != nullptr)
    ok = mls_lut_table_ok(dual, table, dual->flags, m->lut_table_owner, nullptr) != 0;
  if (ok) ok = mls_lut_table_ok(m, table, m->flags, m->lut_table_owner, nullptr) != 0;
  if (ok && (m->flags & MLS_NF_CARRY_REDUCED) && dual != nullptr)
    ok = mls_lut_table_ok(dual, table, dual->flags, m->lut_table_owner, nullptr) != 0;
  return ok;
}

void mls_get_lut_input_table(mls_node* m, mls_lut_input_table& table) {
  if (!mls_fill_lut_input_table(m, table)) mls_internal_error(kUnit, 649);
}

void mls_sort_lut_inputs_for_speed(mls_node* m, mls_lut_input_table& table) {
  if (m->flags & (kSumOrCarry | MLS_NF_ABSORB)) return;
  // An I/O-cell register takes its one data signal on input A, the I/O
  // cell's data input (the timing model and the partitioner read it
  // there); sorting would move it to input D, which an I/O cell lacks.
  if ((m->flags & MLS_NF_PERIPHERAL) && m->support.count == 1 && table[0].node != nullptr) return;
  const mls_node* d = m->term_count > 0 ? m->terms[0].node : nullptr;
  if (m->support.count == 1 && d != nullptr) {
    if (m->db_type == DBRT_MCELL && !(d->flags & MLS_NF_PIN)) return;
    if (m->is_register != 0 &&
        ((d->db_type == DBRT_MCELL && d->support.count == 1) || (d->flags & MLS_NF_PIN)))
      return;
  }
  bool fixed[4] = {false, false, false, false};
  if (is_dffe(m)) {
    fixed[2] = mls_term_in_use(m, MLS_ALOAD);
    fixed[0] = mls_term_in_use(m, MLS_CLKEN);
  }
  int free_positions[4];
  int count = 0;
  for (int k = 0; k < 4; ++k)
    if (!fixed[k]) free_positions[count++] = k;
  // A stable insertion sort over the free positions.
  for (int i = 1; i < count; ++i) {
    const mls_lut_input_entry cur = table[free_positions[i]];
    int j = i;
    for (; j > 0 && moves_past(cur, table[free_positions[j - 1]]); --j)
      table[free_positions[j]] = table[free_positions[j - 1]];
    table[free_positions[j]] = cur;
  }
}

void mls_get_lut_input_masks(mls_node* m, mls_lut_input_table& table) {
  const bool arith = (m->flags & kSumOrCarry) != 0;
  const bool counter_mode = (m->flags & MLS_NF_ABSORB) != 0;
  const bool sum = (m->flags & MLS_NF_CARRY_REDUCED) != 0;
  if (!counter_mode)
    for (int k = 0; k < 4; ++k)
      if (!(arith && k == 2) && table[k].node != nullptr) mls_set_lut_mask(table[k].node, mls_lut_mask_table[k]);
  if (arith) {
    if (counter_mode) {
      if (m->lut_table_owner != nullptr) mls_set_lut_mask(m->lut_table_owner, ~0xAAAAu);
      if (sum) {
        if (table[0].node != nullptr) mls_set_lut_mask(table[0].node, 0xCCCC);
        if (table[3].node != nullptr) mls_set_lut_mask(table[3].node, kAllOnes);
        if ((m->flags & MLS_NF_REQ_RESULT) && table[1].node != nullptr) mls_set_lut_mask(table[1].node, kAllOnes);
      } else if (table[1].node != nullptr) {
        mls_set_lut_mask(table[1].node, 0xCCCC);
      }
    }
    if (m->carry_in != nullptr) mls_set_lut_mask(m->carry_in, sum ? ~0xF0F0u : 0xF0F0u);
  }
  if (is_dffe(m) && !sum)
    if (mls_node* d = reg_node(m, MLS_ADATA)) mls_set_lut_mask(d, 0xF0F0);
}

namespace {

// The function of the term over the marked leaves.  With expand_top the
// term's own node is evaluated through its terms even when it is a leaf:
// a register that reads its own output is both the cell and an input.
std::uint32_t evaluate(const mls_term& term, const mls_node* carry_in, bool expand_top) {
  // Values of the inner nodes already evaluated: a shared node of the cone
  // is evaluated once.
  std::unordered_map<const mls_node*, std::uint32_t> value;
  auto leaf = [&](const mls_node* n, std::uint32_t* out) {
    if (!(n->flags & MLS_NF_MARK)) return false;
    if ((n->flags & MLS_NF_CARRY) && n != carry_in) mls_internal_error(kUnit, 483);
    *out = n->lut_mask_work;
    return true;
  };
  auto term_value = [&](const mls_term& t) {
    std::uint32_t v = kAllOnes;
    if (t.node != nullptr && !leaf(t.node, &v)) v = value.at(t.node);
    return mls_is_inverted(t) ? ~v : v;
  };
  if (term.node == nullptr) return mls_is_inverted(term) ? 0 : kAllOnes;
  std::uint32_t top = 0;
  if (!expand_top && leaf(term.node, &top)) return mls_is_inverted(term) ? ~top : top;
  // Depth-first over the unmarked nodes with an explicit stack; a node is
  // combined once all the nodes its terms name have values.
  std::vector<std::pair<const mls_node*, bool>> stack{{term.node, false}};
  while (!stack.empty()) {
    auto [n, expanded] = stack.back();
    if (value.count(n) != 0) {
      stack.pop_back();
      continue;
    }
    const int followed = n->op == MLS_OP_AND || n->op == MLS_OP_OR || n->op == MLS_OP_XOR
                             ? n->term_count
                             : (n->term_count > 0 ? 1 : 0);
    if (!expanded) {
      if ((n->flags & MLS_NF_FIXED) && n != term.node) mls_internal_error(kUnit, 491);
      stack.back().second = true;
      std::uint32_t unused = 0;
      for (int i = 0; i < followed; ++i) {
        const mls_node* t = n->terms[i].node;
        if (t != nullptr && value.count(t) == 0 && !leaf(t, &unused)) stack.emplace_back(t, false);
      }
      continue;
    }
    stack.pop_back();
    std::uint32_t v;
    if (n->op == MLS_OP_AND) {
      v = kAllOnes;
      for (int i = 0; i < followed; ++i) v &= term_value(n->terms[i]);
    } else if (n->op == MLS_OP_OR || n->op == MLS_OP_XOR) {
      v = 0;
      for (int i = 0; i < followed; ++i)
        v = n->op == MLS_OP_OR ? v | term_value(n->terms[i]) : v ^ term_value(n->terms[i]);
    } else {
      v = followed > 0 ? term_value(n->terms[0]) : 0;
    }
    value[n] = v;
  }
  const std::uint32_t v = value.at(term.node);
  return mls_is_inverted(term) ? ~v : v;
}

}  // namespace

std::uint32_t mls_lut_mask_recurse(const mls_term& term, const mls_node* carry_in) {
  return evaluate(term, carry_in, false);
}

std::uint32_t mls_get_lookup_table_mask(mls_node* m, mls_lut_input_table& table) {
  mls_get_lut_input_masks(m, table);
  if (m->db_type == DBRT_INPUT) {
    clear_marks(m);
    return 0;
  }
  for (int i = 0; i < m->support.count; ++i)
    if (m->support.nodes[i] != nullptr) m->support.nodes[i]->flags |= MLS_NF_MARK;
  // The module is evaluated through its own terms; it is a leaf only where
  // its cone reads it back (a register in its own support).
  const mls_term self{0, m};
  std::uint32_t mask = evaluate(self, m->carry_in, true);
  clear_marks(m);
  if (m->flags & MLS_NF_NOT_PUSHED) mask = ~mask;
  return mask;
}

void mls_merge_sum_and_carry_masks() {
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_node* d = q->carry_dual;
    if (!(q->flags & MLS_NF_CARRY) || d == nullptr) continue;
    const std::uint32_t shared = ((q->lut_mask & 0x00FFu) | (d->lut_mask & 0xFF00u)) & kLow16;
    q->lut_mask = d->lut_mask = shared;
    if (q->rdf_id == 0 || d->rdf_id == 0) continue;
    rdf(q->rdf_id)->lut_mask = rdf(d->rdf_id)->lut_mask = static_cast<std::int32_t>(shared);
    for (int k = 0; k < 4; ++k) {
      std::int32_t& a = rdf(q->rdf_id)->lut_inputs[k];
      std::int32_t& b = rdf(d->rdf_id)->lut_inputs[k];
      if (a == 0) {
        a = b;
      } else if (b == 0) {
        b = a;
      } else if (a != b) {
        mls_internal_error(kUnit, 360);
      }
    }
  }
}

void mls_write_lut_info() {
  mls_compute_all_slack_times();
  mls_clear_all_node_flags(MLS_NF_MARK);
  mls_lut_input_table table;
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
    if (!mls_is_module(m) || m->db_type == DBRT_INPUT) continue;
    if ((m->flags & MLS_NF_PIN) && m->term_count > 0 && m->terms[0].node != nullptr &&
        m->terms[0].node->rdf_id == m->rdf_id)
      continue;
    mls_get_lut_input_table(m, table);
    mls_sort_lut_inputs_for_speed(m, table);
    for (int k = 0; k < 4; ++k) {
      if (table[k].node != nullptr && m->rdf_id != 0) rdf(m->rdf_id)->lut_inputs[k] = table[k].node->rdf_id;
      m->lut_inputs[k].node = table[k].node;
    }
    m->lut_mask = mls_get_lookup_table_mask(m, table) & kLow16;
    if (m->rdf_id != 0) rdf(m->rdf_id)->lut_mask = static_cast<std::int32_t>(m->lut_mask);
  }
  mls_merge_sum_and_carry_masks();
}

void mls_clear_all_lut_inputs() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const bool primitive = n->op == MLS_OP_NONE;
    for (int i = 0; i < n->term_count; ++i) {
      mls_term* t = &n->terms[i];
      if (t->node == nullptr) continue;
      if (primitive && i > 0) {
        mls_set_term_flags(t, MLS_TF_LUT_INPUT);
      } else {
        mls_clear_term_flags(t, MLS_TF_LUT_INPUT);
      }
    }
  }
}

void mls_node_support_recurse(mls_node* node, mls_support_set* set) {
  std::unordered_set<const mls_node*> walked{node};
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    const int followed = mls_terms_followed(n);
    for (int i = 0; i < followed; ++i) {
      const mls_term& t = n->terms[i];
      if (t.node == nullptr) continue;
      if (t.term_flags & MLS_TF_LUT_INPUT) {
        mls_add_node_to_support(t.node, set);
      } else {
        if (t.node->flags & MLS_NF_FIXED) mls_internal_error(kUnit, 589);
        if (walked.insert(t.node).second) stack.push_back(t.node);
      }
    }
  }
}

void mls_get_node_support(mls_node* node, mls_support_set* set) {
  mls_clear_support_table(set);
  mls_node_support_recurse(node, set);
}

std::int32_t mls_rearrange_lut_inputs(std::int32_t cell, const std::int32_t new_inputs[4]) {
  const db_rdf* r = rdf(cell);
  if (!(r->rdf_bits & RDFCOM)) mls_internal_error(kUnit, 966);
  std::int32_t old_inputs[4];
  for (int k = 0; k < 4; ++k) old_inputs[k] = r->lut_inputs[k];
  const std::uint32_t mask = static_cast<std::uint32_t>(r->lut_mask) & kLow16;
  int old_used = 0, new_used = 0, empty = -1;
  for (int k = 0; k < 4; ++k) {
    old_used += old_inputs[k] != 0;
    new_used += new_inputs[k] != 0;
    if (new_inputs[k] == 0 && empty < 0) empty = k;
  }
  if (old_used != new_used) mls_internal_error(kUnit, 987);
  int p[4];
  for (int k = 0; k < 4; ++k) {
    if (old_inputs[k] == 0) {
      p[k] = empty;
      continue;
    }
    int found = -1, matches = 0;
    for (int j = 0; j < 4; ++j)
      if (new_inputs[j] == old_inputs[k]) {
        found = j;
        ++matches;
      }
    if (matches != 1) mls_internal_error(kUnit, 1009);
    p[k] = found;
  }
  static constexpr int kNegativeLine[4] = {1017, 1023, 1029, 1042};
  for (int k = 0; k < 4; ++k)
    if (p[k] < 0) mls_internal_error(kUnit, kNegativeLine[k]);
  auto literal = [](int position, bool value) {
    return (value ? mls_lut_mask_table[position] : ~mls_lut_mask_table[position]) & kLow16;
  };
  std::uint32_t result = 0;
  for (int x = 0; x < 16; ++x) {
    std::uint32_t old_cube = kLow16, new_cube = kLow16;
    for (int k = 0; k < 4; ++k) {
      const bool v = ((x >> k) & 1) != 0;
      if (old_inputs[k] != 0) old_cube &= literal(k, v);
      if (new_inputs[p[k]] != 0) new_cube &= literal(p[k], v);
    }
    const std::uint32_t hit = mask & old_cube;
    if (hit == old_cube) {
      result |= new_cube;
    } else if (hit != 0) {
      mls_internal_error(kUnit, 1051);
    }
  }
  return static_cast<std::int32_t>(result);
}
