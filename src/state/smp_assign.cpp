// State assignment: every state gets a full code.  One-hot assignment gives
// each state a free bit of its own.  Automatic assignment places the states
// one by one, each on the free code that best keeps the machine's
// transitions regular: states leaving under the same condition on a common
// face of the code space, others off it, and each bit either always
// changing or always holding under a condition.  Codes the user gave stay.
// The search steps through at most smp_search_bits free bits, so that a
// machine declaring many bits without values is still coded in bounded
// time.

#include <algorithm>

#include "state/smp_internal.h"

namespace {

// The search steps through at most this many free bits (more when the
// states need more to be told apart).
constexpr int kMaxSearchBits = 12;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

bool is_free(int i) { return smp_bit_info[at(i)].free != 0; }

bool joins_to_assigned(const smp_flow_entry* f, const smp_state_entry* s) {
  return (f->present == s && f->next_state->assigned) || (f->next_state == s && f->present->assigned);
}

// The bits up to the first whose code value is still unset.
int recorded_bits(const std::vector<std::int32_t>& code) {
  int n = 0;
  while (n < smp_number_of_state_bits && code[at(n)] != SMP_UNSET) ++n;
  return n;
}

struct Score {
  int score = 0, misses = 0;
};

// How well the state's current code keeps the transitions regular.
Score score_code(const smp_state_entry* s) {
  Score r;
  for (const smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) {
    smp_spend(1);
    if (!joins_to_assigned(f, s)) continue;
    int conflicts = 0;
    for (int i = 0; i < smp_number_of_state_bits; ++i) {
      std::int32_t behaviour = f->group->behaviour[at(i)];
      if (f->present->code[at(i)] == f->next_state->code[at(i)]) {
        if (behaviour == 1) ++conflicts;
      } else if (behaviour == 2) {
        ++conflicts;
      } else if (behaviour == 0) {
        ++r.misses;
      }
    }
    r.score += conflicts == 0 ? 2 : conflicts == 1 ? 1 : 0;
  }
  for (const smp_face_group* g = smp_face_group_list; g != nullptr; g = g->next) {
    if (g->face[0] == 0) continue;
    int d = smp_dist(g->face, s->code);
    if (g->mark == 2)
      r.score += d == 0 ? 2 : d == 1 ? 1 : 0;
    else if (d != 0)
      r.score += 2;
  }
  return r;
}

void choose_search_window() {
  int free = 0;
  for (int i = 0; i < smp_number_of_state_bits; ++i) free += is_free(i);
  int needed = smp_bits_to_write(smp_number_of_states - 1);
  smp_search_bits = std::min(free, std::max(needed, kMaxSearchBits));
}

}  // namespace

int smp_dist(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b) {
  int d = 0;
  for (int i = 0; i < smp_number_of_state_bits; ++i) {
    if (smp_bit_info[at(i)].merged) continue;
    std::int32_t x = a[at(i)], y = b[at(i)];
    if ((x == SMP_ONE && y == SMP_ZERO) || (x == SMP_ZERO && y == SMP_ONE)) ++d;
  }
  return d;
}

void smp_do_one_hot_assignment() {
  int cursor = 0;
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    smp_spend(2);
    s->assigned = 1;
    for (int i = 0; i < smp_number_of_state_bits; ++i)
      if (is_free(i)) s->code[at(i)] = SMP_ZERO;
    while (cursor < smp_number_of_state_bits && !is_free(cursor)) ++cursor;
    if (cursor >= smp_number_of_state_bits) {
      smp_msg(SMP_I_NO_ONE_HOT_BIT);
      return;
    }
    s->code[at(cursor++)] = SMP_ONE;
  }
}

void smp_check_user_state_codes() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    std::vector<std::int32_t> own = s->code;
    smp_assign_state_code(s, own);
  }
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->assigned = 0;
}

int smp_do_auto_state_assignment() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->assigned = 0;
  choose_search_window();
  for (;;) {
    smp_state_entry* s = smp_choose_next_state();
    if (s == nullptr) return 1;
    for (int i = 0; i < smp_number_of_state_bits; ++i) {
      std::int32_t& c = s->code[at(i)];
      if (is_free(i) && (c == SMP_UNSET || c == SMP_EITHER)) c = SMP_ZERO;
    }
    if (!smp_find_state_code(s)) return 0;
  }
}

smp_state_entry* smp_choose_next_state() {
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) s->in_count = s->out_count = 0;
  for (smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) {
    smp_spend(1);
    if (f->present->assigned) ++f->next_state->in_count;
    if (f->next_state->assigned) ++f->present->out_count;
  }
  smp_state_entry* best = nullptr;
  for (smp_state_entry* s = smp_state_list; s != nullptr; s = s->next) {
    if (s->assigned) continue;
    if (best == nullptr || s->out_count > best->out_count ||
        (s->out_count == best->out_count && s->in_count >= best->in_count))
      best = s;
  }
  return best;
}

int smp_find_state_code(smp_state_entry* s) {
  smp_mark_face_groups(s);
  Score best{-1, -1};
  std::vector<std::int32_t> best_code;
  for (;;) {
    smp_spend(2);
    if (!smp_code_is_already_used(s)) {
      Score now = score_code(s);
      if (best_code.empty() || now.score > best.score || (now.score == best.score && now.misses < best.misses)) {
        best = now;
        best_code = s->code;
      }
    }
    if (smp_increment_code(s->code) == smp_number_of_state_bits) break;
  }
  if (best_code.empty()) {
    smp_msg(SMP_I_NO_FREE_CODE);
    return 0;
  }
  smp_assign_state_code(s, best_code);
  return 1;
}

void smp_assign_state_code(smp_state_entry* s, const std::vector<std::int32_t>& code) {
  smp_copy_code(s->code, code);
  s->assigned = 1;
  int n = recorded_bits(s->code);
  for (smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next) {
    smp_spend(1);
    if (f->present == s)
      for (int i = 0; i < n; ++i) f->group->face[at(i)] |= s->code[at(i)];
    if (!joins_to_assigned(f, s)) continue;
    for (int i = 0; i < n; ++i)
      f->group->behaviour[at(i)] |= f->present->code[at(i)] != f->next_state->code[at(i)] ? 1 : 2;
  }
}

int smp_code_is_already_used(const smp_state_entry* s) {
  for (const smp_state_entry* t = smp_state_list; t != nullptr; t = t->next)
    if (t != s && t->assigned && smp_dist(t->code, s->code) == 0) return 1;
  return 0;
}

int smp_increment_code(std::vector<std::int32_t>& code) {
  int stepped = 0;
  for (int i = 0; i < smp_number_of_state_bits; ++i) {
    if (!is_free(i)) continue;
    if (stepped++ >= smp_search_bits) break;
    std::int32_t& c = code[at(i)];
    if (c != SMP_ONE) {
      c = c == SMP_EITHER ? SMP_ZERO : SMP_ONE;
      return i;
    }
    c = SMP_ZERO;
  }
  return smp_number_of_state_bits;
}

void smp_copy_code(std::vector<std::int32_t>& target, const std::vector<std::int32_t>& source) {
  for (int i = 0; i < smp_number_of_state_bits; ++i) target[at(i)] = source[at(i)];
}

void smp_mark_face_groups(const smp_state_entry* s) {
  for (smp_face_group* g = smp_face_group_list; g != nullptr; g = g->next) g->mark = 0;
  for (smp_flow_entry* f = smp_state_flow_table; f != nullptr; f = f->next)
    if (f->present == s) f->group->mark = 2;
}
