// The expansions of XOR and XNOR operators into sums of products, kept for
// the rest of a compile request.  The runs of one request synthesise the
// same equations again and again (every form of parity operands, the chains
// cut and as built, the weighed whole compiles), and the expansion of a
// wide parity, a product of complemented sums multiplied out term by term,
// takes most of their synthesis.  The expansion is a function of the two
// operand expressions as factor numbers, the term limit and the stack
// depth it runs at, and of which of the factors are states of one state
// machine (two states of a machine are never both active, which the terms
// take into account), so an expansion taken back is the one the operators
// would build: the same terms in the same order, and the same stack slots
// above the result.  The complements of sums are kept the same way (at
// the end of the file).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "logsyn/ls_internal.h"

int ls_arg_high_water = 0;

namespace {

using Words = ls_key_words;
using WordsHash = ls_key_words_hash;

// What an expansion returned and the stack it left: its depth and, from
// the result's slot up to the highest slot the operators reached, each
// slot's terms.  An expansion that gave up (more terms than the limit)
// is kept too: giving up on a wide parity costs as much as building one.
struct Expansion {
  int result = 0;
  int depth = 0;
  Words slots;
};

// A bound on what a store keeps: beyond it, what it kept is dropped and
// kept afresh.
constexpr std::size_t kMostKeptWords = std::size_t{1} << 22;

// Values kept by their keys' words, with the words kept in all counted
// against kMostKeptWords.
template <class Value>
struct kept_store {
  std::unordered_map<Words, Value, WordsHash> values;
  std::size_t words = 0;

  void clear() {
    values.clear();
    words = 0;
  }
  // Keeps value, of n words with its key.
  void keep(Words&& key, Value&& value, std::size_t n) {
    if (words + n > kMostKeptWords) clear();
    words += n;
    values.emplace(std::move(key), std::move(value));
  }
};

kept_store<Expansion> kept;

// The words of a term's factors kept: its factors and the word after them
// (the 0 that ends them) where the term has room for it.
int kept_factor_words(const ls_pterm* t) { return t->count < t->capacity ? t->count + 1 : t->count; }

void append_expr(Words& w, const ls_expr* e) {
  w.push_back(e->count);
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next) {
    w.push_back(t->count);
    w.push_back(t->npos);
    w.push_back(t->capacity);
    w.insert(w.end(), t->factors(), t->factors() + kept_factor_words(t));
  }
}

// Each factor of e that is a state of a machine, with its machine.
void append_machines(Words& w, const ls_expr* e) {
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next)
    for (int k = 0; k < t->count; ++k)
      if (const int machine = ls_factor_machine(t->factors()[k]); machine != 0) {
        w.push_back(t->factors()[k]);
        w.push_back(machine);
      }
}

// Fills the empty expression e from the words at w; the words after it, or
// null where a term could not be made.
const std::int32_t* fill_expr(ls_expr* e, const std::int32_t* w) {
  const int count = *w++;
  for (int k = 0; k < count; ++k) {
    const int factors = w[0];
    ls_pterm* t = ls_get_new_pt(w[2]);
    if (t == nullptr) return nullptr;
    t->count = factors;
    t->npos = w[1];
    const int words = kept_factor_words(t);
    for (int f = 0; f < words; ++f) t->factors()[f] = w[3 + f];
    ls_append_pt(e, t);
    w += 3 + words;
  }
  return w;
}

// The highest slot an expansion's operators may have left terms in: one
// above the deepest push, as a pop frees the slot above the new top.
int top_slot_touched() {
  return ls_arg_high_water + 1 < LS_STACK_SLOTS ? ls_arg_high_water + 1 : LS_STACK_SLOTS;
}

}  // namespace

void ls_forget_kept_xor_expansions() { kept.clear(); }

ls_xor_expansion_key ls_xor_expansion_key_now(int code) {
  ls_xor_expansion_key key;
  key.words = {code, ls_eq->pt_limit, ls_eq->arg_depth};
  append_expr(key.words, ls_get_arg_stack(1));
  append_expr(key.words, ls_get_arg_stack(0));
  append_machines(key.words, ls_get_arg_stack(1));
  append_machines(key.words, ls_get_arg_stack(0));
  key.depth = ls_eq->arg_depth;
  ls_arg_high_water = ls_eq->arg_depth;
  return key;
}

int ls_take_kept_xor_expansion(const ls_xor_expansion_key& key) {
  const auto found = kept.values.find(key.words);
  if (found == kept.values.end()) return 0;
  const Expansion& x = found->second;
  const std::int32_t* w = x.slots.data();
  for (int slot = key.depth - 1; w != x.slots.data() + x.slots.size(); ++slot) {
    ls_free_expr(&ls_eq->arg_stack[slot]);
    w = fill_expr(&ls_eq->arg_stack[slot], w);
    if (w == nullptr) return -1;
  }
  ls_eq->arg_depth = x.depth;
  return x.result ? 1 : -1;
}

void ls_keep_xor_expansion(ls_xor_expansion_key&& key, bool built) {
  static bool registered = false;
  if (!registered) cmp_at_compile_end(ls_forget_kept_xor_expansions);
  registered = true;
  // The operators leave the result one slot below the right operand's; a
  // full stack (which they report) or a stack left lower is not kept.
  if (ls_eq->arg_depth < key.depth - 1 || ls_arg_high_water >= LS_STACK_SLOTS - 1) return;
  Expansion x;
  x.result = built ? 1 : 0;
  x.depth = ls_eq->arg_depth;
  for (int slot = key.depth - 1; slot <= top_slot_touched(); ++slot)
    append_expr(x.slots, &ls_eq->arg_stack[slot]);
  const std::size_t words = key.words.size() + x.slots.size();
  kept.keep(std::move(key.words), std::move(x), words);
}

// --- Complements kept -----------------------------------------------------------------------------

// The complement of a sum of products (De Morgan's product of complemented
// terms, multiplied out term by term) is asked for again and again too:
// every fit of an equation tries the complement of its sum, and the runs
// of a compile request fit the same sums.  Like an expansion it is a
// function of the terms as factor numbers, the term limit and the states
// of machines among the factors; the terms kept are the ones built, in
// their order, and the stack slots the operators touch are left as they
// leave them.

namespace {

// What a complement gave: whether it was built, and its terms.
struct Complement {
  bool built = false;
  Words terms;
};

kept_store<Complement> kept_complements;
std::size_t complements_reused = 0;

// The slot above the operand at depth d that the operators touch last:
// one for the complement of a single term, three for the products of more
// (and the slot above the deepest, which a pop frees).
int complement_top_slot(int depth, int terms) { return depth + (terms > 1 ? 4 : 2); }

}  // namespace

Words ls_complement_key_now(const ls_expr* e) {
  if (complement_top_slot(ls_eq->arg_depth, e->count) >= LS_STACK_SLOTS) return {};
  Words w = {ls_eq->pt_limit, e->count};
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next) {
    w.push_back(t->count);
    w.push_back(t->npos);
    w.insert(w.end(), t->factors(), t->factors() + t->count);
  }
  append_machines(w, e);
  return w;
}

int ls_take_kept_complement(const Words& key, ls_expr* e) {
  const auto found = kept_complements.values.find(key);
  if (found == kept_complements.values.end()) return 0;
  const int depth = ls_eq->arg_depth;
  for (int slot = depth + 1; slot <= complement_top_slot(depth, e->count); ++slot)
    ls_free_expr(&ls_eq->arg_stack[slot]);
  if (e->count > 1)
    ls_arg_high_water = std::max(ls_arg_high_water, depth + 3);
  else
    ls_arg_high_water = std::max(ls_arg_high_water, depth + 1);
  ls_free_expr(e);
  if (found->second.built && fill_expr(e, found->second.terms.data()) == nullptr) return -1;
  ++complements_reused;
  return found->second.built ? 1 : -1;
}

void ls_keep_complement(Words&& key, const ls_expr* e, bool built) {
  static bool registered = false;
  if (!registered) cmp_at_compile_end(ls_forget_kept_complements);
  registered = true;
  Complement c;
  c.built = built;
  if (built) append_expr(c.terms, e);
  const std::size_t words = key.size() + c.terms.size();
  kept_complements.keep(std::move(key), std::move(c), words);
}

void ls_forget_kept_complements() { kept_complements.clear(); }

std::size_t ls_complements_reused() { return complements_reused; }
