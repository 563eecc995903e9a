// Opening cells into their readers, the last step of product-term
// processing.  Every SOFT buffer the passes leave takes a macrocell of its
// own; on a part whose macrocells have no shareable expanders (Barrow) so
// does every product term used complemented (an expander).  Where the part
// has shareable expanders and an XOR in each macrocell (Ridge, Slate) only
// the SOFT buffers are cells, and a SOFT whose
// XOR pair holds two sums (an adder's sum bit, a parity of two) is opened
// as well, as the sum of products of the pair.  A cell is opened into its
// readers when each reader's sum of products, with the cell's logic put in
// (complemented where the reader reads it so) and minimised, still fits
// the reader's product-term budget and fan-in; it is opened into all of
// its readers or into none, so that a macrocell is only ever traded for
// product terms.  A register's data sum that does not fit may fit as the
// toggle of the register, where the part's second data input takes the
// register's own output: the sum then is the data XOR the register's
// output.  Cells are tried in record order, expanders before SOFT buffers
// (opening an expander brings its factors into view), until a round opens
// none.  The step runs twice from the same start, once cell by cell and
// once after collapsing every reader into its inputs where its sum fits,
// and keeps the way that leaves fewer cells (the first on a tie: its
// readers are narrower and crowd the LABs' inputs less).  A SOFT whose
// logic is an expander's product stands in for that expander.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "logsyn/ls_internal.h"

namespace {

// Product terms an intermediate sum may hold before a trial gives up.
constexpr int kTrialTermLimit = 64;
// The most product terms of a cell's logic whose complement is taken.
constexpr int kMostComplementedTerms = 8;
// Nesting of product terms used as factors that a trial follows.
constexpr int kMostDepth = 8;
// Trials of one design, so that the step stays short on any design.
constexpr int kMostTrials = 4000;

bool is_pterm(std::int32_t id) { return DB_ABS(id) > 1 && ls_record_type(id) == DBRT_PTERM; }
bool is_equation(std::int32_t id) { return DB_ABS(id) > 1 && ls_record_type(id) == DBRT_DB_EQUATION; }

int pterm_count(std::int32_t eq) { return ls_dbeq(eq)->count - 1; }
int budget_of(std::int32_t eq) { return ls_dbeq(eq)->eq_type & 0xFF; }

// A cell that may be opened: a SOFT record, or a product term read
// complemented (an expander).
struct Cell {
  std::int32_t id = 0;
  bool expander = false;
  bool operator<(const Cell& o) const { return expander != o.expander ? expander : id < o.id; }
};

// Where a cell is read: the data input (slot 0 or 1) of a primitive.
struct Reader {
  std::int32_t prim;
  int slot;
  bool operator<(const Reader& o) const { return prim != o.prim ? prim < o.prim : slot < o.slot; }
};

// --- The SOFT buffer's logic -----------------------------------------------------------------------

// The SOFT's input and polarity: the non-constant equation of its XOR pair
// (true when the constant is VCC, which inverts it); 0 when the pair is not
// of that form.
std::int32_t soft_logic(std::int32_t soft, bool* inverted) {
  std::int32_t e[2] = {DB_ABS(ls_source(soft, 0)), DB_ABS(ls_source(soft, 1))};
  for (int k = 0; k < 2; ++k) {
    if (!is_equation(e[k]) || pterm_count(e[k]) != 1) continue;
    std::int32_t p = ls_dbeq_pterms(e[k])[0];
    if (ls_dbpt(p)->count != 2) continue;
    std::int32_t f = ls_dbpt_factors(p)[0];
    if ((f != DB_VCC_ID && f != DB_GND_ID) || !is_equation(e[1 - k])) continue;
    *inverted = f == DB_VCC_ID;
    return e[1 - k];
  }
  return 0;
}

// --- The design's readers --------------------------------------------------------------------------

bool opens_into(int type) {
  switch (type) {
    case DBRT_DFFE:
    case DBRT_SOFT:
    case DBRT_MCELL:
    case DBRT_LCELL:
    case DBRT_OUTPUT:
    case DBRT_BIDIR:
    case DBRT_TRI:
    case DBRT_OPNDRN:
      return true;
    default:
      return false;
  }
}

// Whether a product term read complemented takes a macrocell: on a part
// whose macrocells have no shareable expanders.  Elsewhere only the SOFT
// buffers are cells the step may open.
bool expanders_take_cells() { return ls_ddf.hdr.MaxExp == 0; }

// Whether the data input `slot` of a record of `type` may take an opened
// cell.  Where the part has shareable expanders only combinational cells
// and the data of output and tri-state pins take one: a register's and an
// open-drain pin's inputs are built in their own forms there.
bool takes_opened(int type, int slot) {
  if (slot > 1 || !opens_into(type)) return false;
  if (expanders_take_cells()) return true;
  switch (type) {
    case DBRT_SOFT:
    case DBRT_MCELL:
    case DBRT_LCELL:
      return true;
    case DBRT_OUTPUT:
    case DBRT_TRI:
      return slot == 0;
    default:
      return false;
  }
}

// Whether a pin's data is one SOFT buffer read whole: where the part has
// shareable expanders the pin's macrocell is that cell, and its other
// readers read the pin's feedback, so the cell is not opened.
bool pin_is_the_cell(int type, std::int32_t eq) {
  if (expanders_take_cells() || (type != DBRT_OUTPUT && type != DBRT_TRI)) return false;
  if (pterm_count(eq) != 1) return false;
  const std::int32_t p = ls_dbeq_pterms(eq)[0];
  if (ls_dbpt(p)->count != 2) return false;
  const std::int32_t f = DB_ABS(ls_dbpt_factors(p)[0]);
  return f > 1 && !is_pterm(f) && ls_record_type(f) == DBRT_SOFT;
}

struct Design {
  std::set<std::int32_t> live;               // records the outputs reach
  std::map<Cell, std::set<Reader>> readers;  // where each cell is read
  std::set<Cell> blocked;                    // cells read where they cannot be opened
};

struct Walk {
  Design* d;
  std::vector<std::int32_t> todo;
  bool openable = false;  // the equation walked is a data input that may take logic
  Reader at{0, 0};

  void read_cell(const Cell& c, bool top) {
    if (c.expander && !expanders_take_cells()) return;
    if (top && openable)
      d->readers[c].insert(at);
    else
      d->blocked.insert(c);
  }
  // top: the factor is in the equation's own product terms, or in product
  // terms read uncomplemented from them.
  void term(std::int32_t pterm, bool top, int depth) {
    if (depth > kMostDepth) top = false;
    for (const std::int32_t* f = ls_dbpt_factors(pterm); *f != 0; ++f) {
      std::int32_t m = DB_ABS(*f);
      if (m <= 1) continue;
      if (is_pterm(m)) {
        if (*f < 0) read_cell({m, true}, top);
        if (depth <= kMostDepth) term(m, top && *f > 0, depth + 1);
        continue;
      }
      if (ls_record_type(m) == DBRT_SOFT) read_cell({m, false}, top);
      if (d->live.insert(m).second) todo.push_back(m);
    }
  }
};

void walk_record(Walk& w, std::int32_t id) {
  int type = ls_record_type(id);
  if (type == DBRT_STATE) {
    std::int32_t pterm = db_rec<db_state>(id)->pterm_id;
    w.openable = false;
    if (is_pterm(pterm)) w.term(pterm, false, 0);
    return;
  }
  int n = ls_max_sources(type);
  for (int k = 0; k < n; ++k) {
    std::int32_t s = ls_source(id, k);
    if (!is_equation(s)) continue;
    w.openable = s > 0 && takes_opened(type, k) && !pin_is_the_cell(type, s);
    w.at = {id, k};
    for (const std::int32_t* p = ls_dbeq_pterms(DB_ABS(s)); *p != 0; ++p)
      if (is_pterm(*p)) w.term(*p, true, 0);
  }
}

Design read_design() {
  Design d;
  Walk w{&d, {}};
  for (int type : {DBRT_OUTPUT, DBRT_BIDIR})
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;)
      if (d.live.insert(id).second) w.todo.push_back(id);
  while (!w.todo.empty()) {
    std::int32_t id = w.todo.back();
    w.todo.pop_back();
    walk_record(w, id);
  }
  return d;
}

// --- Sums on the expression stack ------------------------------------------------------------------

// The cell a factor reads, if any: a SOFT record, or a product term read
// complemented.
bool cell_of(std::int32_t f, Cell* c) {
  std::int32_t m = DB_ABS(f);
  if (m <= 1) return false;
  if (is_pterm(m)) {
    *c = {m, true};
    return f < 0;
  }
  *c = {m, false};
  return ls_record_type(m) == DBRT_SOFT;
}

// How a sum is built: the cells opened (every one, or one), and cells read
// as the output of another cell that computes the same.
struct Plan {
  bool all = false;
  Cell one;
  std::map<Cell, std::int32_t> same;
  bool opens(const Cell& c) const {
    return all || (one.id == c.id && one.expander == c.expander && c.id != 0);
  }
};

bool push_term(std::int32_t pterm, const Plan& plan, int depth);

bool push_literal(std::int32_t f) { return ls_db_2_pt(f) != 0 && ls_push_1factor_arg(f); }

// The equation's sum of products, its cells opened as the plan says.
bool push_sum(std::int32_t eq, const Plan& plan, int depth) {
  if (pterm_count(eq) <= 0) return ls_push_1factor_arg(DB_GND_ID) != 0;
  for (int k = 0; k < pterm_count(eq); ++k)
    if (!push_term(ls_dbeq_pterms(eq)[k], plan, depth) || (k > 0 && !ls_do_or_op())) return false;
  return true;
}

// A SOFT whose XOR pair holds two sums (a parity of two, an adder's sum
// bit): where the part has shareable expanders such a SOFT may be opened
// into its readers as the sum of products of the two.
bool soft_is_xor_pair(std::int32_t soft) {
  if (expanders_take_cells()) return false;
  std::int32_t a = ls_source(soft, 0), b = ls_source(soft, 1);
  return a > 0 && b > 0 && is_equation(a) && is_equation(b) && pterm_count(a) > 0 && pterm_count(b) > 0;
}

// A copy of the expression `k` slots below the top, pushed above it.
bool push_copy(int k) {
  ls_expr* slot = ls_push_arg(nullptr);
  return slot != nullptr && ls_dup_expr(slot, ls_get_arg_stack(k + 1)) != 0;
}

// The top of the stack complemented; a complement of many product terms is
// not taken.
bool complement_top() {
  return ls_get_arg_stack(0)->count <= kMostComplementedTerms && ls_do_invert_op() != 0;
}

// a XOR b as (a & !b) # (!a & b): each sum is built once and copied for
// its second use.
bool push_xor_pair(std::int32_t soft, const Plan& plan, int depth) {
  if (!push_sum(ls_source(soft, 0), plan, depth) || !push_sum(ls_source(soft, 1), plan, depth)) return false;
  // a, b -> a, b, a & !b -> a, b, (a & !b) # (!a & b)
  const bool built = push_copy(1) && push_copy(1) && complement_top() && ls_do_and_op() && push_copy(2) &&
                     complement_top() && push_copy(2) && ls_do_and_op() && ls_do_or_op();
  if (!built) return false;
  // The pair's sum takes a's slot, and the two sums above it are dropped.
  ls_expr* bottom = ls_free_expr(ls_get_arg_stack(2));
  ls_move_expr(bottom, ls_get_arg_stack(0));
  ls_pop_arg();
  ls_pop_arg();
  return true;
}

// The value of the cell's record read as a signal (a product term's own
// product, a SOFT's output), complemented when asked; the factor itself
// where the cell cannot be opened.
bool push_cell(const Cell& cell, std::int32_t f, const Plan& plan, int depth) {
  bool inverted = false;
  if (depth > kMostDepth) return plan.all ? push_literal(f) : false;
  if (cell.expander) {
    if (!push_term(cell.id, plan, depth + 1)) return false;
  } else if (std::int32_t eq = soft_logic(cell.id, &inverted); eq != 0) {
    if (!push_sum(eq, plan, depth + 1)) return false;
  } else if (soft_is_xor_pair(cell.id)) {
    if (!push_xor_pair(cell.id, plan, depth + 1)) return false;
  } else {
    return plan.all ? push_literal(f) : false;
  }
  return inverted == (f < 0) || complement_top();
}

// The product term, its uncomplemented product-term factors opened and the
// cells of the plan put in.
bool push_term(std::int32_t pterm, const Plan& plan, int depth) {
  if (depth > 2 * kMostDepth || !ls_push_1factor_arg(DB_VCC_ID)) return false;
  for (const std::int32_t* f = ls_dbpt_factors(pterm); *f != 0; ++f) {
    Cell c;
    const bool is_cell = cell_of(*f, &c);
    bool ok;
    if (*f > 0 && is_pterm(*f)) {
      ok = push_term(*f, plan, depth + 1);
    } else if (is_cell && plan.opens(c)) {
      ok = push_cell(c, *f, plan, depth);
    } else if (auto at = is_cell ? plan.same.find(c) : plan.same.end(); at != plan.same.end()) {
      ok = push_literal(*f < 0 ? -at->second : at->second);
    } else {
      ok = push_literal(*f);
    }
    if (!ok || !ls_do_and_op()) return false;
  }
  return true;
}

bool push_equation(std::int32_t eq, const Plan& plan) { return push_sum(eq, plan, 0); }

// The top of the stack XOR the literal q, pushed above it.
bool push_xor_literal(std::int32_t q) {
  ls_expr* f = ls_get_arg_stack(0);
  ls_expr* a = ls_push_arg(nullptr);
  if (a == nullptr || !ls_dup_expr(a, f) || !ls_do_invert_op() || !ls_push_1factor_arg(q) || !ls_do_and_op())
    return false;
  ls_expr* b = ls_push_arg(nullptr);
  if (b == nullptr || !ls_dup_expr(b, ls_get_arg_stack(2)) || !ls_push_1factor_arg(-q) || !ls_do_and_op())
    return false;
  return ls_do_or_op() != 0;
}

bool reads(const ls_expr* e, std::int32_t id) {
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next)
    for (int k = 0; k < t->count; ++k)
      if (DB_ABS(ls_pt_2_db(t->factors()[k])) == id) return true;
  return false;
}

int distinct_inputs(const ls_expr* e) {
  std::set<std::int32_t> inputs;
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next)
    for (int k = 0; k < t->count; ++k)
      if (DB_ABS(t->factors()[k]) > 1) inputs.insert(DB_ABS(t->factors()[k]));
  return static_cast<int>(inputs.size());
}

int distinct_inputs(std::int32_t eq) {
  std::set<std::int32_t> inputs;
  for (int k = 0; k < pterm_count(eq); ++k)
    for (const std::int32_t* f = ls_dbpt_factors(ls_dbeq_pterms(eq)[k]); *f != 0; ++f)
      if (DB_ABS(*f) > 1) inputs.insert(DB_ABS(*f));
  return static_cast<int>(inputs.size());
}

// --- One reader ----------------------------------------------------------------------------------

// Whether the register's data pair may become a toggle: the part's second
// data input takes the register's own output, and nothing else reads or
// rewrites that input (a preset, built as the clear of the inverted
// register, and NOT-gate push-back both invert the register).
bool toggles(std::int32_t reg) {
  if (ls_record_type(reg) != DBRT_DFFE || !(ls_slot_value(1, 4) & 0x8)) return false;
  if (db_ptr(reg)->flags & (LS_FLAG_PUSHBACK | LS_FLAG_NO_MINIMIZE)) return false;
  std::int32_t preset = DB_ABS(ls_source(reg, 4));
  if (preset != 0 && preset != DB_ABS(ls_eq_vcc_id) &&
      !(is_equation(preset) && ls_does_eq_match_mask(preset, 0x2, reg)))
    return false;
  return true;
}

// The form of the second data input of a register: GND, its own output, or
// anything else.
enum class Second { Gnd, Own, Other };

Second second_input(std::int32_t reg) {
  std::int32_t s = ls_source(reg, 1);
  if (s <= 0 || !is_equation(s)) return Second::Other;
  if (ls_does_eq_match_mask(s, 0x4, reg)) return Second::Gnd;
  if (ls_does_eq_match_mask(s, 0x8, reg)) return Second::Own;
  return Second::Other;
}

// What a reader becomes: its data input's sum on the top of the stack, and
// whether the register turns into (or stays) a toggle.
struct Opened {
  bool fits = false;
  bool toggle = false;
};

// Builds the reader's input with the cell opened on the expression stack.
Opened open_reader(const Reader& r, const Plan& plan) {
  std::int32_t eq = ls_source(r.prim, r.slot);
  int budget = budget_of(eq);
  if (budget <= 0) return {};
  ls_prim_id_being_calculated = r.prim;
  ls_cur_id_2_report = r.prim;
  ls_eq->pt_limit = kTrialTermLimit;
  if (!push_equation(eq, plan)) return {};
  ls_minimize_top_stack(0);
  const int fan_in = std::max(ls_max_fan_in_allowed, distinct_inputs(eq));
  const ls_expr* d = ls_get_arg_stack(0);
  // A combinational cell that would read itself keeps the cell between.
  if (ls_record_type(r.prim) != DBRT_DFFE && reads(d, r.prim)) return {};
  bool reg = r.slot == 0 && toggles(r.prim);
  Second second = reg ? second_input(r.prim) : Second::Other;
  if (second == Second::Other) return {d->count <= budget && distinct_inputs(d) <= fan_in, false};
  // The function of the register's data: the sum, XOR its output when the
  // register already toggles; then the other form beside it.
  if (second == Second::Own) {
    if (!push_xor_literal(r.prim)) return {};
    ls_minimize_top_stack(0);
  }
  const int first = ls_eq->arg_depth;
  if (!push_xor_literal(r.prim)) return {};
  ls_minimize_top_stack(0);
  const ls_expr* as_d = ls_get_arg_stack(1);
  const ls_expr* as_t = ls_get_arg_stack(0);
  bool d_fits = as_d->count <= budget && distinct_inputs(as_d) <= fan_in;
  bool t_fits = as_t->count <= budget && distinct_inputs(as_t) <= fan_in;
  if (t_fits && (!d_fits || as_t->count < as_d->count)) return {true, true};
  if (!d_fits) return {};
  while (ls_eq->arg_depth > first) ls_pop_arg();
  return {true, false};
}

// The sources the step rewrites, with their values before it, so that a
// way of opening can be taken back: the step only adds records and points
// sources at them.
using Slot = std::pair<std::int32_t, int>;
std::map<Slot, std::int32_t> original_sources;

void set_source(std::int32_t prim, int slot, std::int32_t id) {
  original_sources.emplace(Slot{prim, slot}, ls_source(prim, slot));
  ls_source(prim, slot) = id;
}

// The reader's data input (and, for a toggle, its second input) written
// from the top of the stack.
bool write_reader(const Reader& r, const Opened& o) {
  std::int32_t eq = ls_source(r.prim, r.slot);
  const db_db_equation* old = ls_dbeq(eq);
  std::int32_t id =
      ls_add_equation(ls_get_arg_stack(0), nullptr, old->eq_type, old->src1, old->src2, old->output);
  if (id == 0) return false;
  if (r.slot == 0) {
    std::int32_t second = ls_source(r.prim, 1);
    bool own = second_input(r.prim) == Second::Own;
    if (o.toggle && !own) {
      ls_expr* q = ls_push_arg(nullptr);
      if (q == nullptr || !ls_make_1_fac_expr(q, ls_db_2_pt(r.prim))) return false;
      const db_db_equation* s = ls_dbeq(second);
      std::int32_t t = ls_add_equation(q, nullptr, s->eq_type, s->src1, s->src2, s->output);
      if (t == 0) return false;
      set_source(r.prim, 1, t);
    } else if (!o.toggle && own) {
      const db_db_equation* s = ls_dbeq(second);
      std::int32_t g = ls_create_equation(1, s->eq_type, s->src1, s->src2, s->output);
      if (g == 0) return false;
      ls_dbeq_pterms(g)[0] = ls_pterm_gnd_id;
      ls_dbeq_pterms(g)[1] = 0;
      set_source(r.prim, 1, g);
    }
  }
  set_source(r.prim, r.slot, id);
  return true;
}

// --- Trials kept ----------------------------------------------------------------------------------

// The runs of one compile request open the same design again and again
// (every form the partitioner weighs, the whole compiles it restarts), and
// almost every trial of an opening is a dry one whose outcome the same
// reader, plan and logic give again.  A trial's outcome is kept for the
// rest of the compile request by the words of everything the trial
// reads: the part's forms, the fan-in limit, the reader, its equation and
// budget, its minimisation option and register forms, the plan, and the
// product terms and cells the sum is built from, walked as push_sum walks
// them (the same depths), each factor with its record type and machine.
// The records are named in the walk's order (KeyWalk), so the factor
// table a trial builds (in the order the factors are met) is the same for
// an equal key, and a kept outcome is the one the trial would give.

using Words = ls_key_words;
using WordsHash = ls_key_words_hash;

// A bound on the words kept: beyond it the kept outcomes are dropped and
// kept afresh.
constexpr std::size_t kMostKeptTrialWords = std::size_t{1} << 22;
// A bound on the words of one key.
constexpr std::size_t kMostKeyWords = std::size_t{1} << 14;

std::unordered_map<Words, bool, WordsHash> kept_trials;
std::size_t kept_trial_words = 0;
std::size_t trials_reused = 0;

// Markers between the parts of a key, so that two different walks never
// give the same words.
enum : std::int32_t { kBeyondDepth = INT32_MIN, kTermEnd, kSumEnd, kCellEnd };

// The names a key gives records, in the order its walk meets them: a
// table indexed by record id, each entry stamped with the key it was given
// for, so that a new key starts afresh by moving to the next stamp instead
// of clearing the table (a walk meets a few dozen records of thousands).
class RecordNames {
 public:
  // Starts the names of a new key.
  void start() {
    next_ = DB_FIRST_ID;
    if (++stamp_ != 0) return;
    // The stamps went round: no entry may look as if given for this key.
    std::fill(table_.begin(), table_.end(), Entry{});
    stamp_ = 1;
  }

  // The name of record m (m >= DB_FIRST_ID) in this key: the one it was
  // given when first met, or the next one.
  std::int32_t of(std::int32_t m) {
    const auto at = static_cast<std::size_t>(m);
    if (at >= table_.size()) table_.resize(std::max<std::size_t>(at + 1, 2 * table_.size()));
    Entry& e = table_[at];
    if (e.stamp != stamp_) e = {stamp_, next_++};
    return e.name;
  }

 private:
  struct Entry {
    std::uint32_t stamp = 0;
    std::int32_t name = 0;
  };
  std::vector<Entry> table_;
  std::uint32_t stamp_ = 0;
  std::int32_t next_ = DB_FIRST_ID;
};

RecordNames record_names;

// The walk of a trial's reads into words.  Records are named in the order
// the walk meets them: a trial reads a record's id only to tell it from
// others (the factor table numbers factors in the order they are met), so
// two trials whose words are equal read the same logic under other names
// and give the same outcome, in one run or in another whose records are
// numbered apart.
struct KeyWalk {
  const Plan& plan;
  Words w;

  KeyWalk(const Plan& p, Words start) : plan(p), w(std::move(start)) { record_names.start(); }

  // Whether the walk went beyond the words a key may have (a collapse of
  // a reader into wide cones, which the trial gives up on at its term
  // limit): such a trial is worked out and not kept.
  bool too_long() const { return w.size() > kMostKeyWords; }

  // The name of a signed record id; the constants and the fixed records
  // below the first id keep their own, the names counting from it.
  std::int32_t name(std::int32_t id) {
    const std::int32_t m = DB_ABS(id);
    if (m < DB_FIRST_ID) return id;
    const std::int32_t n = record_names.of(m);
    return id < 0 ? -n : n;
  }

  void sum(std::int32_t eq, int depth) {
    if (too_long()) return;
    w.push_back(pterm_count(eq));
    for (int k = 0; k < pterm_count(eq); ++k) term(ls_dbeq_pterms(eq)[k], depth);
    w.push_back(kSumEnd);
  }

  // A factor's record, as the trial's tests and factor table read it; its
  // record type (0 for a constant).
  int factor(std::int32_t f) {
    w.push_back(name(f));
    const std::int32_t m = DB_ABS(f);
    if (m <= 1) return 0;
    const int type = ls_record_type(m);
    w.push_back(type);
    if (type == DBRT_STATE) w.push_back(db_rec<db_node>(m)->machine);
    return type;
  }

  // The SOFT's sources and their sums (soft_logic and push_xor_pair read
  // them), or the expander's product, as push_cell reads them.
  void cell(const Cell& c, int depth) {
    if (depth > kMostDepth) {
      w.push_back(kBeyondDepth);
      return;
    }
    if (c.expander) {
      term(c.id, depth + 1);
    } else {
      for (int k = 0; k < 2; ++k) {
        const std::int32_t s = ls_source(c.id, k);
        if (factor(s) == DBRT_DB_EQUATION) sum(DB_ABS(s), depth + 1);
      }
    }
    w.push_back(kCellEnd);
  }

  // The product term as push_term reads it, at the same depths.
  void term(std::int32_t pterm, int depth) {
    if (too_long()) return;
    if (depth > 2 * kMostDepth) {
      w.push_back(kBeyondDepth);
      return;
    }
    w.push_back(ls_dbpt(pterm)->count);
    for (const std::int32_t* f = ls_dbpt_factors(pterm); *f != 0; ++f) {
      // What cell_of and push_term make of the factor, from its type.
      const int type = factor(*f);
      const Cell c{DB_ABS(*f), type == DBRT_PTERM};
      if (type == DBRT_PTERM && *f > 0)
        term(*f, depth + 1);
      else if ((type == DBRT_PTERM || type == DBRT_SOFT) && plan.opens(c))
        cell(c, depth);
    }
    w.push_back(kTermEnd);
  }
};

// The words of a trial of the plan on the reader whose equation has a
// budget; none where they would be too many.
Words trial_key(const Reader& r, const Plan& plan) {
  const std::int32_t eq = ls_source(r.prim, r.slot);
  KeyWalk k(plan, {kTrialTermLimit, expanders_take_cells(), ls_slot_value(1, 4), ls_max_fan_in_allowed});
  const bool reg = r.slot == 0 && toggles(r.prim);
  k.w.insert(k.w.end(), {k.name(r.prim), r.slot, ls_record_type(r.prim), ls_dbeq(eq)->eq_type,
                         ls_get_min_option(r.prim, 0), reg ? 1 + static_cast<int>(second_input(r.prim)) : 0});
  k.w.insert(k.w.end(), {plan.all, k.name(plan.one.id), plan.one.expander});
  for (const auto& [cell, id] : plan.same)
    k.w.insert(k.w.end(), {k.name(cell.id), cell.expander, k.name(id)});
  k.w.push_back(kCellEnd);
  k.sum(eq, 0);
  if (k.too_long()) return {};
  return std::move(k.w);
}

void keep_trial(Words&& key, bool fits) {
  static bool registered = false;
  if (!registered) cmp_at_compile_end(ls_forget_kept_open_trials);
  registered = true;
  if (kept_trial_words + key.size() > kMostKeptTrialWords) ls_forget_kept_open_trials();
  kept_trial_words += key.size();
  kept_trials.emplace(std::move(key), fits);
}

// --- Trials -------------------------------------------------------------------------------------

int trials_left = kMostTrials;

// Whether the reader takes the plan; where it does and `write` is true, the
// reader is written from its sum, which is dropped otherwise.  A trial
// equal to one of the compile request gives the kept outcome where nothing
// is to be written: every dry trial, and a written one that does not fit
// (most collapses of a reader into all its cells).
bool try_reader(const Reader& r, const Plan& plan, bool write) {
  if (--trials_left < 0) return false;
  ls_free_equation();
  if (budget_of(ls_source(r.prim, r.slot)) <= 0) return false;
  Words key = trial_key(r, plan);
  const auto found = key.empty() ? kept_trials.end() : kept_trials.find(key);
  if (found != kept_trials.end() && (!write || !found->second)) {
    // What the trial leaves besides its outcome: the record it reports.
    ls_prim_id_being_calculated = r.prim;
    ls_cur_id_2_report = r.prim;
    ++trials_reused;
    return found->second;
  }
  const Opened o = open_reader(r, plan);
  const bool ok = o.fits && (!write || write_reader(r, o));
  ls_free_equation();
  if (found == kept_trials.end() && !key.empty()) keep_trial(std::move(key), o.fits);
  return ok;
}

// Opens the cell into all its readers, or into none.
bool open_cell(const Cell& cell, const std::set<Reader>& readers) {
  Plan plan;
  plan.one = cell;
  for (const Reader& r : readers)
    if (r.prim == cell.id || !try_reader(r, plan, false)) return false;
  for (const Reader& r : readers)
    if (!try_reader(r, plan, true)) {
      ls_msg(LS_I_TEXT, "A cell that opened into its reader in a trial did not open into it");
      return false;
    }
  return true;
}

// The readers' equations a trial saw: a cell that did not open is tried
// again only once one of them has changed.
using Seen = std::vector<std::int32_t>;

Seen seen_by(const std::set<Reader>& readers) {
  Seen s;
  for (const Reader& r : readers) s.push_back(ls_source(r.prim, r.slot));
  return s;
}

// One round over the cells; true when one was opened (the readers of the
// others may have changed with it, so the design is read again).
bool open_round(std::map<Cell, Seen>& refused) {
  Design d = read_design();
  for (const auto& [cell, readers] : d.readers) {
    if (d.blocked.count(cell) != 0 || readers.empty()) continue;
    Seen seen = seen_by(readers);
    auto at = refused.find(cell);
    if (at != refused.end() && at->second == seen) continue;
    ls_advance_clock();
    if (open_cell(cell, readers)) return true;
    refused[cell] = seen;
    if (trials_left <= 0) return false;
  }
  return false;
}

// Every reader of a cell whose sum fits with all its cells opened (down to
// pins, registers and the cells that cannot be opened) takes that sum.
int collapse_readers() {
  Design d = read_design();
  std::set<Reader> readers;
  for (const auto& [cell, rs] : d.readers) readers.insert(rs.begin(), rs.end());
  Plan plan;
  plan.all = true;
  int collapsed = 0;
  for (const Reader& r : readers) {
    ls_advance_clock();
    if (try_reader(r, plan, true)) ++collapsed;
    if (trials_left <= 0) break;
  }
  return collapsed;
}

// A SOFT whose logic is one product term computes what that product term's
// expander would: the expander's readers read the SOFT instead, where the
// SOFT stays a cell anyway.
int merge_identical_cells() {
  Design d = read_design();
  std::map<std::vector<std::int32_t>, std::int32_t> softs;
  for (const auto& [cell, rs] : d.readers) {
    bool inverted = false;
    std::int32_t eq = cell.expander ? 0 : soft_logic(cell.id, &inverted);
    if (eq == 0 || inverted || pterm_count(eq) != 1) continue;
    std::int32_t p = ls_dbeq_pterms(eq)[0];
    softs.emplace(std::vector<std::int32_t>(ls_dbpt_factors(p), ls_dbpt_factors(p) + ls_dbpt(p)->count - 1),
                  cell.id);
  }
  int merged = 0;
  for (const auto& [cell, rs] : d.readers) {
    if (!cell.expander || d.blocked.count(cell) != 0) continue;
    auto at = softs.find(std::vector<std::int32_t>(ls_dbpt_factors(cell.id),
                                                   ls_dbpt_factors(cell.id) + ls_dbpt(cell.id)->count - 1));
    if (at == softs.end()) continue;
    Plan plan;
    plan.same[cell] = at->second;
    bool all = true;
    for (const Reader& r : rs) all = all && r.prim != at->second && try_reader(r, plan, false);
    if (!all) continue;
    for (const Reader& r : rs) try_reader(r, plan, true);
    ++merged;
  }
  return merged;
}

// Whether the cell's one reader is the data of a pin: where the part has
// shareable expanders the pin's macrocell builds such a cell itself, and
// it takes no macrocell of its own.
bool only_a_pin_reads(const std::set<Reader>& readers) {
  if (expanders_take_cells() || readers.size() != 1) return false;
  const int type = ls_record_type(readers.begin()->prim);
  return type == DBRT_OUTPUT || type == DBRT_TRI;
}

// The cells the design still has: the SOFT buffers and expanders read
// anywhere, but for those a pin's macrocell builds.
int cells_left() {
  Design d = read_design();
  std::set<Cell> cells = d.blocked;
  for (const auto& [cell, rs] : d.readers)
    if (!only_a_pin_reads(rs)) cells.insert(cell);
  return static_cast<int>(cells.size());
}

// One way of opening, and where it left the sources it rewrote.
struct Result {
  int opened = 0;
  int cells = 0;
  std::map<Slot, std::int32_t> sources;
};

// Opens the cells from the design's state before the step (the sources a
// previous way rewrote put back), with or without collapsing the readers
// first; the sources are left as they were before the step.
Result open_cells(bool collapse) {
  for (const auto& [slot, id] : original_sources) ls_source(slot.first, slot.second) = id;
  Result r;
  trials_left = kMostTrials;
  if (collapse) r.opened = collapse_readers();
  std::map<Cell, Seen> refused;
  while (trials_left > 0 && open_round(refused)) ++r.opened;
  r.opened += merge_identical_cells();
  r.cells = cells_left();
  for (const auto& [slot, id] : original_sources) {
    r.sources[slot] = ls_source(slot.first, slot.second);
    ls_source(slot.first, slot.second) = id;
  }
  return r;
}

// Whether the step runs on the part: a product-term part whose macrocells
// have no shareable expanders, or have them and the XOR that a SOFT's pair
// is built in (Ridge, Slate).  Basalt's macrocells have no XOR, and its
// parities are weighed in forms of their own.
bool part_opens_cells() {
  if (ls_ddf.hdr.LUTInputs != 0 || ls_ddf.hdr.PTPerMC <= 0) return false;
  return expanders_take_cells() || (ls_slot_value(1, 4) & 1) != 0;
}

}  // namespace

void ls_forget_kept_open_trials() {
  kept_trials.clear();
  kept_trial_words = 0;
}

std::size_t ls_open_trials_reused() { return trials_reused; }

int ls_open_cells() {
  if (!part_opens_cells()) return 0;
  const int saved = ls_report_errors;
  ls_report_errors = 0;
  original_sources.clear();
  // Opening cell by cell keeps the readers narrow; collapsing the readers
  // first reaches sums that no single opening shows (a register's toggle
  // over a whole carry chain), at the price of wider readers, which crowd
  // the LABs' inputs.  Both are tried from the same start, and the
  // collapse is kept only when it leaves fewer cells.
  Result narrow = open_cells(false);
  Result wide = open_cells(true);
  const Result* kept = wide.opened > 0 && wide.cells < narrow.cells ? &wide : &narrow;
  // Where the part has shareable expanders the opened readers spend product
  // terms and expanders the fitter may need, so a way is kept only when it
  // leaves fewer cells than the design had.
  Result none;
  if (!expanders_take_cells() && (none.cells = cells_left()) <= kept->cells) kept = &none;
  for (const auto& [slot, id] : kept->sources) ls_source(slot.first, slot.second) = id;
  original_sources.clear();
  ls_cur_id_2_report = 0;
  ls_prim_id_being_calculated = 0;
  ls_free_equation();
  ls_report_errors = saved;
  return kept->opened;
}
