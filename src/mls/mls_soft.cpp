// Soft look-up tables.  Synthesized node options: records the compiler made
// get the options of plain logic, and every node whose
// implement_as_output_of_logic_cell option is on becomes a hard, fixed,
// kept module.  After mapping, inner nodes shared by several readers, or
// whose extraction narrows a support that is too wide, become soft modules;
// after carry merging, small soft modules are absorbed back into their
// readers while the readers stay within their input limit.
//
// Every cone walk follows all terms of a gate and the first term of a
// primitive, keeps its own stack and never re-enters a node on its path.

#include <vector>

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kSynthesizedRecord = 0x1000;

constexpr std::uint32_t kOnPath = MLS_NF_VISIT;      // 0x1: on the walk's path
constexpr std::uint32_t kNoConvert = MLS_NF_MARK;    // 0x2: not convertible / not absorbable
constexpr std::uint32_t kMember = MLS_NF_MARK1;      // 0x8: in the support being processed
constexpr std::uint32_t kCollected = MLS_NF_MARK2;   // 0x10: in the new support / counted
constexpr std::uint32_t kConverted = MLS_NF_FIT_MARK;  // 0x80: soft table made by conversion
constexpr std::uint32_t kNeverConverted = MLS_NF_CARRY_REDUCED | MLS_NF_CARRY | MLS_NF_CASCADE | MLS_NF_FIXED |
                                          MLS_NF_PIN | MLS_NF_PERIPHERAL;

mls_node* followed(const mls_node* n, int i) { return i < mls_terms_followed(n) ? n->terms[i].node : nullptr; }

// Depth-first over a cone: `enter(t, parent)` decides whether to descend
// into t; `leave(t)` runs when t's subtree is done.
template <class Enter, class Leave>
void walk_cone(mls_node* top, Enter&& enter, Leave&& leave) {
  struct Frame {
    mls_node* node;
    int next;
  };
  // The stack is kept between walks (one per module and pass); the
  // callbacks never start another walk.
  static std::vector<Frame> stack;
  stack.assign(1, {top, 0});
  top->flags |= kOnPath;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= mls_terms_followed(f.node)) {
      mls_node* done = f.node;
      done->flags &= ~kOnPath;
      stack.pop_back();
      if (!stack.empty()) leave(done);
      continue;
    }
    mls_charge(1);
    mls_node* parent = f.node;
    mls_node* t = followed(parent, f.next++);
    if (t == nullptr) continue;
    if (enter(t, parent) && !(t->flags & kOnPath)) {
      t->flags |= kOnPath;
      stack.push_back({t, 0});
    } else {
      leave(t);
    }
  }
}

void clear_dominator_recurse(mls_node* m) {
  walk_cone(
      m,
      [](mls_node* t, mls_node*) {
        t->dominator = nullptr;
        t->flags &= ~kNoConvert;
        return !(t->flags & kMember);
      },
      [](mls_node*) {});
}

void convert_fanout_recurse(mls_node* m) {
  walk_cone(
      m,
      [](mls_node* t, mls_node* n) {
        if (mls_node* d = t->dominator) {
          // Mark both paths that reconverge on t, up to where they meet.
          mls_node* stop = d;
          for (; stop != nullptr && !(stop->flags & kOnPath); stop = stop->dominator) stop->flags |= kNoConvert;
          for (mls_node* w = n; w != nullptr && w != stop; w = w->dominator) w->flags |= kNoConvert;
        }
        t->dominator = n;
        return !(t->flags & kMember);
      },
      [](mls_node* t) {
        if (t->support.count > 4 || t->support.count == 0) t->flags |= kNoConvert;
      });
}

void get_new_support_recurse(mls_node* m, mls_support_set* s, int& limit) {
  walk_cone(
      m,
      [&](mls_node* t, mls_node* n) {
        const bool small = t->support.count < limit || limit == -1 || (limit == -2 && n->op == MLS_OP_XOR);
        const bool converted = !(t->flags & (kNoConvert | kMember)) &&
                               (t->fanout > 1 || (small && !(t->flags & kNeverConverted) && t->term_count != 1));
        if (converted) limit = 0;
        if (!(t->flags & kMember) && !converted) return true;
        if (!(t->flags & kCollected)) {
          mls_add_node_to_support(t, s);
          t->flags |= kCollected;
        }
        if (converted && !mls_is_module(t)) t->flags |= MLS_NF_SOFT | kConverted;
        return false;
      },
      [](mls_node*) {});
}

// --- Trivial look-up tables ---------------------------------------------------------------------

bool speed_mode() { return mls_device_delays[35] == 1; }
// The table inputs a module may fill: one for a pin or an I/O cell; four
// for any other, less the positions a register's table keeps without an
// input there (a clock enable held at 0, a load without a data node), so
// that an absorbed table never leaves the cell more inputs than it can
// place.
int input_limit(const mls_node* m) {
  if (m->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL)) return 1;
  int limit = 4;
  if (m->db_type == DBRT_DFFE && m->term_count > MLS_SLOAD) {
    if (mls_is_gnd(m->terms[MLS_CLKEN])) --limit;
    const bool loads = mls_term_in_use(m, MLS_SLOAD) || mls_term_in_use(m, MLS_ALOAD);
    if (loads && m->terms[MLS_ADATA].node == nullptr) --limit;
  }
  return limit;
}
mls_node* enable_node(const mls_node* m) { return m->is_register && m->term_count > MLS_CLKEN ? m->terms[MLS_CLKEN].node : nullptr; }
mls_node* load_data_node(const mls_node* m) {
  return m->is_register && m->term_count > MLS_ADATA ? m->terms[MLS_ADATA].node : nullptr;
}
bool in_register_inputs(const mls_node* m, const mls_node* s) {
  return s != nullptr && (s == enable_node(m) || s == load_data_node(m));
}

// The members of the node's support that carry neither `mark` nor the
// temporary count mark.
int count_unmarked_support(const mls_node* s, std::uint32_t mark) {
  int count = 0;
  for (int i = 0; i < s->support.count; ++i) {
    mls_node* x = s->support.nodes[i];
    if (x == nullptr || (x->flags & (mark | kCollected))) continue;
    x->flags |= kCollected;
    ++count;
  }
  mls_clear_support_flags(&s->support, kCollected);
  return count;
}

}  // namespace

int mls_mark_and_count_support(mls_node* m, std::uint32_t mark) {
  int count = 0;
  auto take = [&](mls_node* x) {
    if (x == nullptr || (x->flags & mark)) return;
    x->flags |= mark;
    ++count;
  };
  for (int i = 0; i < m->support.count; ++i)
    if (m->support.nodes[i] != m->cascade_in) take(m->support.nodes[i]);
  if (m->is_register) {
    take(enable_node(m));
    if (load_data_node(m) != nullptr) {
      // The cell's table takes the enable and the load data on positions
      // of their own: one signal that is both fills two of them.
      if (load_data_node(m) == enable_node(m)) ++count;
      take(load_data_node(m));
    } else if (mls_term_in_use(m, MLS_ALOAD) || mls_term_in_use(m, MLS_SLOAD)) {
      ++count;
    }
  }
  return count;
}

void mls_unmark_support_flags(mls_node* m, std::uint32_t mark) {
  mls_clear_support_flags(&m->support, mark);
  for (mls_node* r : {enable_node(m), load_data_node(m)})
    if (r != nullptr) r->flags &= ~mark;
}

void mls_mark_non_absorbable_inputs(mls_node* m) {
  const int b = mls_mark_and_count_support(m, kMember);
  for (int i = 0; i < m->support.count; ++i) {
    mls_node* s = m->support.nodes[i];
    if (s == nullptr) continue;
    if (s->flags & (MLS_NF_HARD | kNoConvert)) {
      s->flags |= kNoConvert;
      continue;
    }
    const int e = count_unmarked_support(s, kMember);
    if (b + e - (in_register_inputs(m, s) ? 0 : 1) > input_limit(m)) s->flags |= kNoConvert;
  }
  mls_unmark_support_flags(m, kMember);
}

void mls_remove_one_trivial_soft(mls_node* m, int pass) {
  int b = mls_mark_and_count_support(m, kMember);
  const int limit = input_limit(m);
  for (bool absorbed = true; absorbed;) {
    absorbed = false;
    for (int i = 0; i < m->support.count && !absorbed; ++i) {
      mls_node* s = m->support.nodes[i];
      if (s == nullptr || (s->flags & (MLS_NF_FIXED | MLS_NF_CARRY)) || s == m->cascade_in || s == m->carry_in ||
          s->cascade_in != nullptr || s->carry_in != nullptr)
        continue;
      bool candidate = false;
      switch (pass) {
        case 0:
          candidate = (s->flags & kConverted) != 0;
          break;
        case 1:
          candidate = s->slack == m->slack && (s->slack < 0 || speed_mode());
          break;
        case 2:
          candidate = (s->flags & kNoConvert) != 0;
          break;
        case 3:
          candidate = (s->slack < 0 && m->slack < 0) || speed_mode();
          break;
        default:
          candidate = mls_ok_to_reduce_fanout(s) != 0;
      }
      if (!candidate) continue;
      const bool kept_input = in_register_inputs(m, s);
      const int f = count_unmarked_support(s, kMember) - (kept_input ? 0 : 1);
      if (b + f > limit) {
        s->flags &= ~kNoConvert;
        continue;
      }
      if (!kept_input) s->flags &= ~kMember;
      mls_substitute_thru_node(m, s);
      mls_set_support_flags(&s->support, kMember);
      b += f;
      absorbed = true;
    }
    if (absorbed) {
      mls_mark_non_absorbable_inputs(m);
      // The check above leaves the support unmarked: mark it again for the
      // next sweep.
      b = mls_mark_and_count_support(m, kMember);
    }
  }
  mls_unmark_support_flags(m, kMember);
}

void mls_convert_all_fanout_to_luts() {
  mls_clear_all_node_flags(kOnPath | kNoConvert | kMember | kCollected | kConverted);
  for (int pass = 0; pass <= 5; ++pass) {
    mls_compute_module_fanout();
    for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
      if (!mls_is_module(m)) continue;
      mls_charge(4);
      mls_set_support_flags(&m->support, kMember);
      clear_dominator_recurse(m);
      for (mls_node* n : {m->cascade_in, m->auto_cascade_in, (m->flags & MLS_NF_CARRY) ? m->carry_in : nullptr})
        if (n != nullptr) n->dominator = m;
      int limit = 0;
      if (pass == 0 && m->is_register) {
        limit = -1;
      } else if (pass == 4) {
        limit = -2;
      } else if ((pass == 2 || pass == 3) && m->support.count == 5) {
        limit = pass == 2 ? 3 : 4;
      }
      convert_fanout_recurse(m);
      mls_support_set fresh{};
      get_new_support_recurse(m, &fresh, limit);
      mls_clear_support_flags(&m->support, kMember);
      mls_clear_support_table(&m->support);
      for (int i = 0; i < fresh.count; ++i) mls_add_node_to_support(fresh.nodes[i], &m->support);
      mls_clear_support_flags(&m->support, kCollected);
    }
  }
}

void mls_remove_all_trivial_luts() {
  mls_sort_by_dag_order();
  mls_clear_all_node_flags(kNoConvert | kMember | kCollected);
  mls_node* reversed = nullptr;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->work_next = reversed;
    reversed = n;
  }
  for (mls_node* m = reversed; m != nullptr; m = m->work_next)
    if (mls_is_module(m)) mls_mark_non_absorbable_inputs(m);
  for (int pass = 0; pass <= 4; ++pass) {
    if (pass == 1 || pass >= 3) mls_compute_all_slack_times();
    if (pass == 4) mls_compute_module_fanout();
    for (mls_node* m = reversed; m != nullptr; m = m->work_next)
      if (mls_is_module(m) && !(m->flags & (MLS_NF_CARRY | MLS_NF_ABSORB)) && m->carry_dual == nullptr)
        mls_remove_one_trivial_soft(m, pass);
  }
}

void mls_set_synthesized_node_options() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    if (db_is_valid_record(n->src_id) && (db_ptr(n->src_id)->flags & kSynthesizedRecord)) {
      mls_set_option(n, GE_AT_DECOMPOSE_GATES, MLS_OPTION_ON);
      mls_set_option(n, GE_AT_MULTI_LEVEL_FACTORING, MLS_OPTION_ON);
      mls_set_option(n, GE_AT_REDUCE_LOGIC, MLS_OPTION_ON);
      mls_set_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL, MLS_OPTION_OFF);
    }
    if (mls_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL) == MLS_OPTION_ON) {
      n->flags &= ~MLS_NF_SOFT;
      mls_set_node_flags(n, MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP);
    }
  }
}
