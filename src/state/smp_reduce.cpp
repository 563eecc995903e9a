// State code reduction: once every state has a full code, bit columns that
// carry the same information are merged, each state gets a value (the
// smallest cube of its code that still tells it apart from every other
// state), bits no value needs are marked, values of neighbouring states are
// widened to a common set of bits, and the reset state's code is made all
// zeros wherever the code was chosen freely, so that the reset clears the
// registers.

#include <algorithm>

#include "state/smp_internal.h"

namespace {

enum Relation { kOpen, kSame, kComplement };

std::size_t at(int i) { return static_cast<std::size_t>(i); }

int bits() { return smp_number_of_state_bits; }

std::int32_t swap_one_zero(std::int32_t c) { return c == SMP_ONE ? SMP_ZERO : c == SMP_ZERO ? SMP_ONE : c; }

smp_state_entry* find_root(smp_state_entry* s) {
  while (s->group_link != nullptr) s = s->group_link;
  return s;
}

// What telling state s apart from the others asks of its bits in one pass.
struct Needs {
  std::vector<bool> essential;
  std::vector<int> conflicts;
};

Needs needs_of(const smp_state_entry* s) {
  Needs n{std::vector<bool>(at(bits()), false), std::vector<int>(at(bits()), 0)};
  for (const smp_state_entry* t = smp_state_list; t != nullptr; t = t->next) {
    if (t == s) continue;
    smp_spend(1);
    int excluding = 0, last = -1;
    for (int i = 0; i < bits(); ++i) {
      if ((s->value[at(i)] & t->code[at(i)]) == 0) {
        ++excluding;
        last = i;
      }
    }
    if (excluding == 1) n.essential[at(last)] = true;
    if (excluding != 0) continue;
    for (int i = 0; i < bits(); ++i) {
      std::int32_t x = s->code[at(i)], y = t->code[at(i)];
      if (!smp_bit_info[at(i)].merged && x != SMP_EITHER && y != SMP_EITHER && x != y) ++n.conflicts[at(i)];
    }
  }
  return n;
}

// The bit that tells the most states apart from s (user bits first, then
// the lower index); -1 when none is needed.
int best_new_bit(const smp_state_entry* s, const Needs& n) {
  int best = -1;
  for (int i = 0; i < bits(); ++i) {
    if (n.conflicts[at(i)] <= 0 || s->value[at(i)] != SMP_EITHER || smp_bit_info[at(i)].merged) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    bool user = smp_bit_info[at(i)].user != 0, best_user = smp_bit_info[at(best)].user != 0;
    if ((user && !best_user) || (user == best_user && n.conflicts[at(i)] > n.conflicts[at(best)])) best = i;
  }
  return best;
}

// Drops the highest bit of the value (never bit 0) that no state needs
// alone; false when there is none.
bool drop_one_bit(smp_state_entry* s, const Needs& n) {
  for (int i = bits() - 1; i >= 1; --i) {
    if (n.essential[at(i)] || s->value[at(i)] == SMP_EITHER) continue;
    s->value[at(i)] = SMP_EITHER;
    return true;
  }
  return false;
}

void make_value(smp_state_entry* s) {
  // Each pass drops or picks a bit; the bound only guards against a value
  // that would keep trading one bit for another.
  const int passes = 4 * (bits() + 1) * (smp_number_of_states + 1);
  for (int pass = 0; pass < passes; ++pass) {
    Needs n = needs_of(s);
    int best = best_new_bit(s, n);
    bool dropped = drop_one_bit(s, n);
    if (best >= 0) s->value[at(best)] = s->code[at(best)];
    if (!dropped && best < 0) return;
  }
}

// The one bit at which the codes of s and t exclude each other, or -1 when
// none or several do.
int single_separating_bit(const smp_state_entry* s, const smp_state_entry* t) {
  int found = -1;
  for (int i = 0; i < bits(); ++i) {
    if (smp_bit_info[at(i)].merged || (s->code[at(i)] & t->code[at(i)]) != 0) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

void join_groups(smp_state_entry* s, smp_state_entry* t) {
  smp_state_entry* root = find_root(s);
  for (smp_state_entry* x = t; x != nullptr && x != root;) {
    smp_state_entry* next = x->group_link;
    x->group_link = root;
    x = next;
  }
}

}  // namespace

void smp_compare_and_merge_columns(int a, int b) {
  if (a == b) return;
  Relation relation = kOpen;
  for (const smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    std::int32_t x = s->code[at(a)], y = s->code[at(b)];
    if (x == SMP_EITHER) continue;
    Relation wanted = x == y ? kSame : kComplement;
    if (relation == kOpen)
      relation = wanted;
    else if (relation != wanted)
      return;
  }
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    std::int32_t& x = s->code[at(a)];
    std::int32_t y = s->code[at(b)];
    if (x == SMP_EITHER && y != SMP_EITHER) x = relation == kComplement ? swap_one_zero(y) : y;
  }
  if (!smp_bit_info[at(a)].merged) smp_bit_info[at(b)].merged = 1;
}

void smp_merge_isomorphic_columns() {
  for (int a = 0; a < bits(); ++a) {
    if (!smp_bit_info[at(a)].user) continue;
    for (int b = 0; b < bits(); ++b)
      if (!smp_bit_info[at(b)].user && !smp_bit_info[at(b)].merged) smp_compare_and_merge_columns(a, b);
  }
  for (int a = 0; a < bits(); ++a) {
    for (int b = 0; b < bits(); ++b) {
      smp_spend(1);
      smp_compare_and_merge_columns(a, b);
    }
  }
}

void smp_make_state_code_values() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->value.assign(at(bits()), SMP_EITHER);
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) make_value(s);
}

void smp_mark_redundant_bits() {
  for (int i = 0; i < bits(); ++i) {
    bool unused = true;
    for (const smp_state_entry* s = smp_state_list; s != nullptr && unused; s = s->next)
      unused = s->value[at(i)] == SMP_EITHER;
    smp_bit_info[at(i)].merged = unused ? 1 : 0;
  }
}

void smp_expand_state_code_values() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    for (smp_state_entry* t = s->next; t != nullptr; t = t->next) {
      smp_spend(1);
      int j = single_separating_bit(s, t);
      if (j < 0) continue;
      s->value[at(j)] = s->code[at(j)];
      t->value[at(j)] = t->code[at(j)];
      join_groups(s, t);
    }
  }
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    smp_state_entry* r = find_root(s);
    for (int i = 0; i < bits(); ++i)
      if (s->value[at(i)] != SMP_EITHER) r->value[at(i)] = r->code[at(i)];
  }
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    const smp_state_entry* r = find_root(s);
    for (int i = 0; i < bits(); ++i)
      if (r->value[at(i)] != SMP_EITHER) s->value[at(i)] = s->code[at(i)];
  }
}

void smp_mark_inverted_state_bits() {
  smp_state_entry* reset = smp_entry_of(db_rec<db_machine>(smp_machine_id)->reset_state);
  if (reset == nullptr) return;
  for (int i = 0; i < bits(); ++i) {
    std::int32_t& c = reset->code[at(i)];
    if (c == SMP_EITHER) c = SMP_ZERO;
    smp_bit_info[at(i)].inverted = c == SMP_ONE ? 1 : 0;
  }
  bool user_set = false;
  for (int i = 0; i < bits(); ++i) {
    smp_bit_entry& bit = smp_bit_info[at(i)];
    if (!bit.inverted) continue;
    if (!bit.free) {
      user_set = true;
      continue;
    }
    for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->code[at(i)] = swap_one_zero(s->code[at(i)]);
    bit.inverted = 0;
    bit.stored_inverted = 1;
  }
  if (user_set) {
    db_locate(smp_machine_id);
    smp_msg(SMP_M_RESET_SETS_BIT, smp_machine_path());
  }
}
