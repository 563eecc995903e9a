// SOFT buffers of one product term as shareable expanders, the last step
// of product-term processing on a part whose macrocells have shareable
// expanders (Ridge, Slate).  A SOFT buffer that the passes leave takes a
// macrocell of its own.  Where its logic is the complement of one product
// term p (a comparison's "keep" term, !(a & !b), say) and every product
// term that reads it reads that complement, each such factor becomes the
// expander of p, which the LAB's shareable expanders carry; a product term
// of one literal becomes that literal complemented and needs no expander at
// all.  The readers keep their number of product terms, so each still fits
// where it fitted, and the buffer's macrocell is freed.  The passes do not
// make this substitution inside a product term that is itself an expander,
// nor over a product term fed by expanders; this step does, since the
// LAB's expanders read the LAB's array, expanders included.  A buffer that
// some reader reads uncomplemented (or not as a factor) is left as it is:
// the macrocell is freed only when every reader changes.  A new expander is
// made only while the part has one to spare beside the design's expanders
// and the inputs that take expanders on I/O pins: a design that filled the
// part's expanders keeps its buffer (it fitted with it).

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "logsyn/ls_internal.h"

namespace {

bool is_pterm(std::int32_t id) { return DB_ABS(id) > 1 && ls_record_type(id) == DBRT_PTERM; }
bool is_equation(std::int32_t id) { return DB_ABS(id) > 1 && ls_record_type(id) == DBRT_DB_EQUATION; }
bool is_soft(std::int32_t id) { return DB_ABS(id) >= DB_FIRST_ID && ls_record_type(id) == DBRT_SOFT; }

// Whether the step runs: the partitioner turns it off for a compile that
// weighs, or falls back to, the design synthesised without it.
bool softs_as_expanders_allowed = true;

bool part_has_shareable_expanders() {
  return ls_ddf.hdr.MaxExp > 0 && ls_ddf.hdr.LUTInputs == 0 && ls_ddf.hdr.PTPerMC > 0;
}

// Product terms of a SOFT's function whose complement is taken.
constexpr int kMostComplementedTerms = 8;

bool push_literal(std::int32_t f) {
  if (DB_ABS(f) > 1 && ls_db_2_pt(f) == 0) return false;
  return ls_push_1factor_arg(f) != 0;
}

// The sum of the equation's product terms, over their factors as literals.
bool push_equation(std::int32_t eq) {
  const int n = ls_dbeq(eq)->count - 1;
  if (n <= 0) return push_literal(DB_GND_ID);
  for (int k = 0; k < n; ++k) {
    if (!push_literal(DB_VCC_ID)) return false;
    for (const std::int32_t* f = ls_dbpt_factors(ls_dbeq_pterms(eq)[k]); *f != 0; ++f)
      if (!push_literal(*f) || !ls_do_and_op()) return false;
    if (k > 0 && !ls_do_or_op()) return false;
  }
  return true;
}

// A copy of the stack's entry k (0: the top, before the push) pushed on top.
bool push_copy(int k) {
  const ls_expr* from = ls_get_arg_stack(k);
  ls_expr* to = ls_push_arg(nullptr);
  return to != nullptr && ls_dup_expr(to, from) != 0;
}

// A XOR B of the stack's two top entries, pushed above them.
bool push_xor_of_top_two() {
  if (!push_copy(1) || !push_copy(1) || !ls_do_invert_op() || !ls_do_and_op()) return false;  // A.!B
  if (!push_copy(2) || !ls_do_invert_op() || !push_copy(2) || !ls_do_and_op()) return false;  // !A.B
  return ls_do_or_op() != 0;
}

// The SOFT's function (the XOR of its pair of equations), minimised, on the
// top of the stack.
bool push_function(std::int32_t soft) {
  const std::int32_t e0 = ls_source(soft, 0), e1 = ls_source(soft, 1);
  if (e0 <= 0 || e1 <= 0 || !is_equation(e0) || !is_equation(e1)) return false;
  if (!push_equation(e0) || !push_equation(e1) || !push_xor_of_top_two()) return false;
  ls_minimize_top_stack(0);
  return true;
}

// The one product term on the top of the stack as a factor: its literal
// where it has one, else its PTERM record (complemented when asked); 0 when
// the top is not one product term.
std::int32_t top_as_factor(bool complemented) {
  const ls_expr* e = ls_get_arg_stack(0);
  if (e->count != 1 || e->first == nullptr) return 0;
  const ls_pterm* t = e->first;
  if (t->count == 1) {
    const std::int32_t f = ls_pt_2_db(t->factors()[0]);
    if (DB_ABS(f) <= 1) return 0;
    return complemented ? -f : f;
  }
  const std::int32_t p = ls_add_pterm(t, nullptr);
  if (p == 0) return 0;
  return complemented ? -p : p;
}

// The one factor that the SOFT's value is: a literal, or the expander of
// one product term where the value is that term's complement; 0 otherwise.
std::int32_t value_of(std::int32_t soft) {
  ls_free_equation();
  ls_prim_id_being_calculated = ls_cur_id_2_report = soft;
  ls_eq->pt_limit = 64;
  std::int32_t value = 0;
  if (push_function(soft)) {
    const ls_expr* e = ls_get_arg_stack(0);
    if (e->count == 1 && e->first != nullptr && e->first->count == 1) {
      value = top_as_factor(false);
    } else if (e->count > 0 && e->count <= kMostComplementedTerms && ls_do_invert_op()) {
      ls_minimize_top_stack(0);
      value = top_as_factor(true);
    }
  }
  ls_free_equation();
  return value;
}

// Where the live design reads each SOFT: the product terms with it as a
// factor; a SOFT read otherwise (a source that names it directly) is
// blocked.
struct Reads {
  std::map<std::int32_t, std::set<std::int32_t>> terms;  // SOFT -> product terms reading it
  std::set<std::int32_t> blocked;
  std::set<std::int32_t> live;       // records reached
  std::set<std::int32_t> pterms;     // product terms reached
  std::set<std::int32_t> expanders;  // product terms read complemented
  std::vector<std::int32_t> todo;

  void reach(std::int32_t id) {
    std::int32_t m = DB_ABS(id);
    if (m < DB_FIRST_ID) return;
    if (is_pterm(m)) return term(m);
    if (live.insert(m).second) todo.push_back(m);
  }
  void term(std::int32_t p) {
    if (!pterms.insert(p).second) return;
    for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f) {
      if (is_soft(*f)) terms[DB_ABS(*f)].insert(p);
      if (*f < 0 && is_pterm(*f)) expanders.insert(-*f);
      reach(*f);
    }
  }
  void record(std::int32_t id) {
    int type = ls_record_type(id);
    if (type == DBRT_STATE) {
      std::int32_t p = db_rec<db_state>(id)->pterm_id;
      if (is_pterm(p)) term(p);
      return;
    }
    int n = ls_max_sources(type);
    for (int k = 0; k < n; ++k) {
      std::int32_t s = ls_source(id, k);
      if (DB_ABS(s) < DB_FIRST_ID) continue;
      if (!is_equation(s)) {
        if (is_soft(s)) blocked.insert(DB_ABS(s));
        reach(s);
        continue;
      }
      for (const std::int32_t* p = ls_dbeq_pterms(DB_ABS(s)); *p != 0; ++p)
        if (is_pterm(*p)) term(*p);
    }
  }
};

Reads read_design() {
  Reads r;
  for (int type : {DBRT_OUTPUT, DBRT_BIDIR})
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) r.reach(id);
  while (!r.todo.empty()) {
    std::int32_t id = r.todo.back();
    r.todo.pop_back();
    r.record(id);
  }
  return r;
}

// The factor a read of the SOFT becomes: its value, or the value's
// complement where the read is complemented; 0 where that complement would
// be a product term read uncomplemented (an expander's product), which this
// step does not make.
std::int32_t replacement(std::int32_t read, std::int32_t value) {
  if (read > 0) return value;
  if (is_pterm(value)) return 0;
  return -value;
}

// The reader's factors with the SOFT's reads replaced; false when a read
// cannot be replaced or the reader would read a factor and its complement
// (the constant GND), so that the SOFT must stay.
bool replaced_factors(std::int32_t reader, std::int32_t soft, std::int32_t value,
                      std::vector<std::int32_t>* out) {
  out->clear();
  std::vector<std::int32_t> with;
  for (const std::int32_t* f = ls_dbpt_factors(reader); *f != 0; ++f) {
    if (DB_ABS(*f) != soft) {
      out->push_back(*f);
      continue;
    }
    std::int32_t r = replacement(*f, value);
    if (r == 0 || DB_ABS(r) == reader) return false;
    with.push_back(r);
  }
  if (with.empty()) return false;
  for (std::int32_t r : with) {
    if (std::find(out->begin(), out->end(), -r) != out->end()) return false;
    if (std::find(out->begin(), out->end(), r) == out->end()) out->push_back(r);
  }
  return true;
}

void rewrite(std::int32_t reader, const std::vector<std::int32_t>& factors) {
  std::uint32_t bucket = ls_pterm_hash(reader);
  std::int32_t* f = ls_dbpt_factors(reader);
  for (std::size_t k = 0; k < factors.size(); ++k) f[k] = factors[k];
  f[factors.size()] = 0;
  ls_dbpt(reader)->count = static_cast<std::int32_t>(factors.size()) + 1;
  ls_sort_factor(reader);
  ls_move_pterm_in_hash_table(reader, bucket);
  db_ptr(reader)->flags |= LS_FLAG_REWRITTEN;
}

// Replaces every read of the SOFT by its value, or none.
bool replace_soft(std::int32_t soft, std::int32_t value, const std::set<std::int32_t>& readers) {
  std::vector<std::vector<std::int32_t>> lists(readers.size());
  std::size_t k = 0;
  for (std::int32_t r : readers)
    if (!replaced_factors(r, soft, value, &lists[k++])) return false;
  k = 0;
  for (std::int32_t r : readers) rewrite(r, lists[k++]);
  if (is_pterm(value)) {
    std::int32_t p = DB_ABS(value);
    db_ptr(p)->flags |= LS_FLAG_EXPANDER_PTERM;
    ls_dbpt(p)->dest_as_exp += static_cast<std::int32_t>(readers.size());
  }
  return true;
}

// The product-term functions the design's expanders compute (two PTERM
// records of the same factors are one expander).
std::set<std::vector<std::int32_t>> expander_functions(const Reads& design) {
  std::set<std::vector<std::int32_t>> f;
  for (std::int32_t p : design.expanders)
    f.emplace(ls_dbpt_factors(p), ls_dbpt_factors(p) + ls_dbpt(p)->count - 1);
  return f;
}

bool takes_macrocell(int type) {
  return type == DBRT_DFFE || type == DBRT_MCELL || type == DBRT_LCELL || type == DBRT_SOFT;
}

// The cell whose output is the whole data of the pin, which then shares
// its macrocell; 0 when the pin's data is logic of its own.
std::int32_t cell_of_pin(std::int32_t pin) {
  std::int32_t eq = ls_source(pin, 0);
  if (eq <= 0 || !is_equation(eq) || ls_dbeq(eq)->count != 2) return 0;
  std::int32_t p = ls_dbeq_pterms(eq)[0];
  if (!is_pterm(p) || ls_dbpt(p)->count != 2) return 0;
  std::int32_t f = ls_dbpt_factors(p)[0];
  return f >= DB_FIRST_ID && takes_macrocell(ls_record_type(f)) ? f : 0;
}

// The shareable expanders left for new ones.  Synthesis does not know the
// part the design goes into, only that it must hold the design's
// macrocells: one for each output and bidirectional pin, each register or
// cell whose output no pin takes whole, and each input beyond the
// dedicated inputs.  A part of the family has its expanders in that share
// of its macrocells; the design's expanders, each such input's among them,
// stay within that share of the macrocells it takes, so that a part that
// holds the design does not run out of expanders through this step.
int expanders_left(const Reads& design, int expanders) {
  if (ls_ddf.hdr.TotalMC <= 0) return 0;
  int inputs = 0, macrocells = 0;
  std::set<std::int32_t> shared;
  for (std::int32_t id : design.live) {
    const int type = ls_record_type(id);
    inputs += type == DBRT_INPUT ? 1 : 0;
    if (type != DBRT_OUTPUT && type != DBRT_BIDIR) continue;
    ++macrocells;
    if (std::int32_t c = cell_of_pin(id)) shared.insert(c);
  }
  for (std::int32_t id : design.live)
    macrocells += takes_macrocell(ls_record_type(id)) && shared.count(id) == 0 ? 1 : 0;
  const int on_io_pins = std::max(0, inputs - ls_ddf.hdr.TotalDINum);
  macrocells += on_io_pins;
  const int share = macrocells * ls_ddf.hdr.TotalExpNum / ls_ddf.hdr.TotalMC;
  return share - on_io_pins * ls_ddf.hdr.ExpPerInput - expanders;
}

}  // namespace

int ls_softs_as_expanders_made = 0;

void ls_allow_softs_as_expanders(bool allow) { softs_as_expanders_allowed = allow; }

int ls_softs_as_expanders() {
  if (!softs_as_expanders_allowed || !part_has_shareable_expanders()) return 0;
  const int saved = ls_report_errors;
  ls_report_errors = 0;
  Reads design = read_design();
  std::set<std::vector<std::int32_t>> functions = expander_functions(design);
  int left = expanders_left(design, static_cast<int>(functions.size()));
  int replaced = 0;
  for (const auto& [soft, readers] : design.terms) {
    if (design.blocked.count(soft) != 0 || readers.empty()) continue;
    std::int32_t value = value_of(soft);
    if (value == 0 || DB_ABS(value) == soft) continue;
    // A new expander only where the part has one to spare.
    const std::int32_t p = DB_ABS(value);
    const bool new_expander =
        is_pterm(value) &&
        functions.count({ls_dbpt_factors(p), ls_dbpt_factors(p) + ls_dbpt(p)->count - 1}) == 0;
    if (new_expander && left <= 0) continue;
    if (!replace_soft(soft, value, readers)) continue;
    ++replaced;
    // The buffer's macrocell is freed: the share falls with it.
    left -= ls_ddf.hdr.TotalExpNum / ls_ddf.hdr.TotalMC;
    if (new_expander) {
      functions.emplace(ls_dbpt_factors(p), ls_dbpt_factors(p) + ls_dbpt(p)->count - 1);
      --left;
    }
  }
  ls_cur_id_2_report = ls_prim_id_being_calculated = 0;
  ls_report_errors = saved;
  ls_softs_as_expanders_made += replaced;
  return replaced;
}
