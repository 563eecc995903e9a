// The product-term rewrite for one chip.  Every product term of a cell's
// equations is made valid for the cell's chip: the first chip whose
// literals all lie in it takes the original; any other chip gets a copy in
// the term's copy chain whose literals name the records that carry the same
// signals into that chip (pins made by mpp_io.cpp).  Shared expanders a
// cell uses are rewritten first, so that a term finds the copy of its
// expander through the chain.  On look-up-table parts the cell's inputs
// follow the literals, and a signal arriving inverted rewrites the mask.

#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppterm";
constexpr std::uint32_t kRewritten = 0x4;  // flag of an expander rewritten in this call
constexpr std::uint16_t kLutMaskTable[4] = {0x5555, 0x3333, 0x0F0F, 0x00FF};

std::int32_t* factors_of(std::int32_t term) { return db_tail<std::int32_t>(db_rec<db_pterm>(term)); }
int factor_count(std::int32_t term) { return db_rec<db_pterm>(term)->count - 1; }

bool unregistered_input(const db_rdf* r) { return (r->rdf_bits & RDFINP) && !(r->rdf_bits & 0x80000000u); }

// The chip (PART record) of the cell that owns a record; 0 for a record of no cell.
std::int32_t home_part(std::int32_t rdf) {
  const mpp_cell_t* cell = mpp_cell_of_rdf(rdf);
  if (cell == nullptr) return 0;
  const mpp_assign_list& a = cell->assign;
  return a.count > 0 ? a.part_ids[0] : 0;
}

// Whether an expander waits for a copy of chip P, or needs one.
enum class term_state { fine, copy, wait };

term_state expander_state(std::int32_t a, std::int32_t t, std::int32_t part, int force) {
  const std::int32_t tag = db_rec<db_pterm>(a)->temp_id;
  if (tag == part) return term_state::fine;
  if (tag != 0 || a == t) return term_state::copy;
  int steps = db_record_count(DBRT_PTERM) + 1;
  for (std::int32_t m = a; m != 0 && mpp_is_type(m, DBRT_PTERM) && steps-- > 0; m = db_rec<db_pterm>(m)->hash_link)
    if (db_rec<db_pterm>(m)->temp_id == part) return term_state::copy;
  return force ? term_state::fine : term_state::wait;
}

// Step 1: the state of a term for chip P; claims the unclaimed input pins.
term_state inspect(std::int32_t t, std::int32_t part, int force, bool* constant) {
  bool copy = false, wait = false;
  *constant = false;
  for (int i = 0; i < factor_count(t); ++i) {
    const std::int32_t a = DB_ABS(factors_of(t)[i]);
    if (a == DB_VCC_ID) {
      if (db_rec<db_pterm>(t)->count == 2) *constant = true;
    } else if (mpp_is_type(a, DBRT_PTERM)) {
      const term_state s = expander_state(a, t, part, force);
      copy = copy || s == term_state::copy;
      wait = wait || s == term_state::wait;
    } else if (mpp_is_type(a, DBRT_RDF)) {
      if (unregistered_input(mpp_rdf(a)) && mpp_rdf(a)->part == 0) {
        mpp_rdf(a)->part = part;
        mpp_get_input_assign(a, a);
      }
      if (mpp_rdf(a)->part != part) copy = true;
    } else {
      mpp_internal(MPP_I_BAD_FACTOR, kUnit, db_is_valid_record(a) ? db_ptr(a)->type : 0);
    }
  }
  return copy ? term_state::copy : wait ? term_state::wait : term_state::fine;
}

// Look-up-table inputs of x that held the literal now carried by r.
void follow_lut_inputs(std::int32_t x, std::int32_t original, std::int32_t r, bool inverted, int slot) {
  if (mpp_pterms_per_cell != 0) return;
  bool had = false;
  for (int n = 0; n < 4; ++n) {
    if (mpp_rdf(x)->lut_inputs[n] != original) continue;
    had = true;
    mpp_rdf(x)->lut_inputs[n] = r;
    if (inverted) mpp_lattix_change_lut_mask(x, n);
  }
  if (had || (slot != 0 && slot != 1)) return;
  for (const std::int32_t in : mpp_rdf(x)->lut_inputs)
    if (in == r) return;
  if (mpp_rdf(x)->ram_rdf == 0) mpp_internal(MPP_I_LUT_FACTOR, kUnit, x, original);
}

// Literal i of copy c, whose source lies in another chip (or in none).
void carry_literal(std::int32_t c, std::int32_t t, int i, std::int32_t part, std::int32_t x, int slot) {
  std::int32_t f = factors_of(c)[i];
  const std::int32_t a = DB_ABS(f);
  std::int32_t r = a;
  bool inverted = false;
  if (mpp_rdf(a)->index >= 1) {
    const std::int32_t e = mpp_choose_element(f, part);
    int inv = 0;
    r = mpp_make_io_pair(e, part, &inv);
    if (r == 0) r = a;
    inverted = mpp_rdf(r)->mode_bits & DB_RDF_INVERT_INPUT;
  } else {
    // A record made for chip P by an earlier crossing (a copy rewritten
    // for another cell of this chip): it stays, as its own carrier.
    inverted = mpp_rdf(a)->mode_bits & DB_RDF_INVERT_INPUT;
  }
  if (r == a) f = factors_of(t)[i];
  const std::int32_t sign = f < 0 ? -1 : 1;
  factors_of(c)[i] = (inverted ? -sign : sign) * r;
  follow_lut_inputs(x, DB_ABS(f), r, inverted, slot);
}

std::int32_t rewrite_copy(std::int32_t t, std::int32_t part, std::int32_t x, int slot) {
  const std::int32_t c = mpp_duplicate_pterm(t, part);
  for (int i = 0; i < factor_count(c); ++i) {
    const std::int32_t f = factors_of(c)[i];
    const std::int32_t a = DB_ABS(f);
    if (a == DB_VCC_ID) continue;
    if (mpp_is_type(a, DBRT_PTERM)) {
      const std::int32_t copy = mpp_duplicate_pterm(a, part);
      factors_of(c)[i] = f < 0 ? -copy : copy;
    } else if (mpp_is_type(a, DBRT_RDF)) {
      if (mpp_rdf(a)->index >= 1 && home_part(a) == part) {
        if ((mpp_rdf(a)->rdf_bits & RDFINP) && mpp_rdf(a)->dualio_id == 0) mpp_get_input_assign(a, a);
        continue;
      }
      carry_literal(c, t, i, part, x, slot);
    } else {
      mpp_internal(MPP_I_BAD_FACTOR, kUnit, db_is_valid_record(a) ? db_ptr(a)->type : 0);
    }
  }
  return c;
}

}  // namespace

std::int32_t mpp_modify_single_pterm(std::int32_t t, std::int32_t part, int force, std::int32_t x, int slot) {
  bool constant = false;
  const term_state state = inspect(t, part, force, &constant);
  if (state == term_state::copy) return rewrite_copy(t, part, x, slot);
  if (state == term_state::wait) return 0;
  db_pterm* p = db_rec<db_pterm>(t);
  if (p->temp_id == 0) {
    p->temp_id = part;
  } else if (!constant && p->temp_id != part) {
    mpp_internal(MPP_I_WRONG_PART, kUnit, t, p->temp_id, part);
  }
  return t;
}

std::int32_t mpp_modify_pterm(std::int32_t term, std::int32_t part, const mpp_cell_list& expanders, std::int32_t x,
                              int slot) {
  for (int k = 0; k < expanders.count; ++k)
    if (mpp_is_type(expanders.items[k], DBRT_PTERM)) db_ptr(expanders.items[k])->flags &= ~kRewritten;
  int force = 0;
  bool waiting = true;
  while (waiting) {
    waiting = false;
    bool progress = false;
    for (int k = 0; k < expanders.count; ++k) {
      const std::int32_t e = expanders.items[k];
      if (!mpp_is_type(e, DBRT_PTERM)) continue;
      mdp_AdvanceClock();
      if (mpp_modify_single_pterm(e, part, force, x, slot) == 0) {
        waiting = true;
        continue;
      }
      if (!(db_ptr(e)->flags & kRewritten)) progress = true;
      db_ptr(e)->flags |= kRewritten;
    }
    if (!progress) force = 1;
  }
  mdp_AdvanceClock();
  const std::int32_t result = mpp_modify_single_pterm(term, part, 0, x, slot);
  if (result == 0) {
    mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    return term;
  }
  return result;
}

void mpp_lattix_change_lut_mask(std::int32_t x, int input) {
  if (input < 0 || input > 3) {
    mpp_internal(MPP_I_TEXT, kUnit, "invalid LUT input in mpp_lattix_change_lut_mask()");
    return;
  }
  const int shift = 1 << input;
  const unsigned table = kLutMaskTable[input];
  const unsigned m = static_cast<unsigned>(mpp_rdf(x)->lut_mask) & 0xFFFFu;
  const unsigned fresh = (((m >> shift) & table) | ((m << shift) & ~table)) & 0xFFFFu;
  mpp_rdf(x)->lut_mask = static_cast<std::int32_t>(fresh);
}
