// Putting the compiler database back between fits.  Nothing is saved to
// disk: every record made after a known point is freed again, and the
// fields that the rewrite or the fitter change in place are restored from
// copies kept for the purpose (backup fields of the logic cells and the
// partitioner cells' saved values).  One chip is restored after its failed
// fit, the whole database before a new partition; before the report the
// records get their cell and chip numbers again.

#include <cstdio>
#include <cstring>
#include <vector>

#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mpprest";
constexpr std::uint32_t kVisited = 0x1;
constexpr std::uint32_t kRestoredBits = 0x80 | 0x100 | 0x200 | 0x8 | 0x400000 | 0x1000000 | 0x800000 | 0x20000000 |
                                        0x2000000 | 0x8000000 | 0x4000000 | 0x40000000;
constexpr std::uint32_t kSavedFlags = DB_RDF_OE_SOURCE | DB_RDF_PERIPH_OUT | DB_RDF_PERIPH_FBK | DB_RDF_PERIPH_INP;

// The cell's saved rdf_bits for one of its records: the carry partner's
// copy for the partner (and for other records carrying the carry flag).
std::uint32_t saved_bits(const mpp_cell_t* c, std::int32_t rdf) {
  if (rdf == c->rdf_id) return c->rdf_bits;
  if (rdf == c->carry_rdf_id) return c->carry_rdf_bits;
  return (mpp_rdf(rdf)->mode_bits & DB_RDF_CARRY) ? c->carry_rdf_bits : c->rdf_bits;
}

bool lends() { return mpp_auto_ddf != nullptr && mpp_auto_ddf->hdr.PTAllocNum > 0; }

int slots_of(std::int32_t rdf) { return mpp_rdf(rdf)->ram_rdf != 0 ? 17 : DB_MAXIMUM_RESOURCE_EQS; }

// Writes the cell's number into the index of a record.
void stamp(std::int32_t rdf, int cell) {
  if (mpp_is_type(rdf, DBRT_RDF)) mpp_rdf(rdf)->index = cell;
}

// The cell's number into its main record, its carry partner and the
// valid records of its three lists; `clear_lists` empties the entries of
// the input and output lists as they are visited.
void stamp_cell(int cell, bool clear_lists) {
  mpp_cell_t* c = mpp_cell[cell];
  stamp(c->rdf_id, cell);
  if (mpp_is_type(c->rdf_id, DBRT_RDF)) stamp(mpp_rdf(c->rdf_id)->dual_carry_id, cell);
  for (mpp_assign_list* list : {&c->assign, &c->input_assign, &c->output_assign}) {
    for (int k = 0; k < list->count; ++k) {
      stamp(list->rdf_ids[k], cell);
      if (clear_lists && list != &c->assign) list->rdf_ids[k] = 0;
    }
  }
}

// Entries of a cell's chip list that name records made after the point.
void forget_made_records(int cell, std::int32_t point) {
  mpp_assign_list& a = mpp_cell[cell]->assign;
  for (int k = 0; k < a.count; ++k)
    if (a.rdf_ids[k] >= point) a.rdf_ids[k] = 0;
}

// A ring link at or above the point moves on to the first member below it.
void unlink_made_records(std::int32_t point) {
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    if (r >= point) break;
    const std::int32_t next = mpp_rdf(r)->pin_next;
    if (next == r || next < point) continue;
    std::vector<std::int32_t> ring;
    mpp_ring_members(next, &ring);
    std::int32_t reached = next;
    for (std::int32_t m : ring) {
      if (m < point) {
        reached = m;
        break;
      }
    }
    if (reached >= point) reached = r;  // only made records follow: the record stands alone again
    mpp_rdf(r)->pin_next = reached;
  }
}

// The flags and settings of a PART record for chip k.
void set_part_of_chip(int chip) {
  mpp_chip* c = mpp_chip_of(chip);
  db_part* p = db_rec<db_part>(c->part_rdf_id);
  p->chip_number = chip;
  p->lattix_devopt_options = c->devopt_options;
}

void new_part_for_chip(int chip) {
  mpp_chip* c = mpp_chip_of(chip);
  const std::int32_t id = db_malloc_record(DBRT_PART, sizeof(db_part));
  if (id == 0) return;
  db_part* p = db_rec<db_part>(id);
  ge_init_attribute_struct(&p->attributes);
  std::snprintf(p->part_name, sizeof p->part_name, "%s", c->part_name);
  std::snprintf(p->pof, sizeof p->pof, "%.256s", c->pof_name);
  c->part_rdf_id = id;
  set_part_of_chip(chip);
}

// Step 8 of the full restore for one chip.
void restore_chip(int chip) {
  mpp_chip* c = mpp_chip_of(chip);
  c->fitted = 0;
  const std::int32_t part = c->part_rdf_id;
  if (mpp_is_type(part, DBRT_PART) && db_rec<db_part>(part)->chip_number == -1) {
    set_part_of_chip(chip);
  } else if (!mpp_is_type(part, DBRT_PART) || db_rec<db_part>(part)->chip_number != chip) {
    new_part_for_chip(chip);
  }
  if (!c->is_auto || c->saved_avail_index == 0 || c->saved_avail_index == c->avail_index) return;
  mpp_auto_set_new_part(chip, c->saved_avail_index);
  if (c->cap.mcells >= c->saved_mc_limit) {
    c->cap.usable_mcells = c->saved_mc_limit;
    c->cap.usable_pterms = c->saved_pterm_limit;
  }
}

// A record keeps an automatic pin name below the first number the rewrite
// uses, and "~GND~".
bool keeps_auto_name(const char* name) {
  if (std::strcmp(name, "~GND~") == 0) return true;
  int number = 0;
  char rest = 0;
  if (std::sscanf(name, "~PIN%d%c", &number, &rest) != 1) return false;
  return number < mpp_first_auto_pin_num;
}

void reset_record(std::int32_t r) {
  const int slots = slots_of(r);
  for (int k = 0; k < slots; ++k) {
    const std::int32_t e = mpp_get_eq_of_rdf(r, k);
    if (mpp_is_type(e, DBRT_DB_EQUATION)) mpp_change_eq_of_rdf(r, k, db_rec<db_db_equation>(e)->first_link);
  }
  db_rdf* x = mpp_rdf(r);
  x->mode_bits &= ~DB_RDF_MULTI_BIT;
  const int n = x->index;
  if (n >= 1 && n <= mpp_cell_count) {
    const mpp_cell_t* c = mpp_cell[n];
    x->rdf_bits = saved_bits(c, r);
    std::uint32_t saved = 0;
    if (c->flags2 & MPP_F2_OE_SOURCE) saved |= DB_RDF_OE_SOURCE;
    if (c->flags2 & MPP_F2_PERIPH_OUT) saved |= DB_RDF_PERIPH_OUT;
    if (c->flags2 & MPP_F2_PERIPH_FBK) saved |= DB_RDF_PERIPH_FBK;
    if (c->flags2 & MPP_F2_PERIPH_INP) saved |= DB_RDF_PERIPH_INP;
    x->mode_bits = (x->mode_bits & ~kSavedFlags) | saved;
  }
  char name[sizeof x->auto_pin_name + 1] = "";
  std::memcpy(name, x->auto_pin_name, sizeof x->auto_pin_name);
  if (!keeps_auto_name(name)) std::memset(x->auto_pin_name, 0, sizeof x->auto_pin_name);
  x->pin_next = r;
  x->part = 0;
  x->clique = 0;
}

}  // namespace

void mpp_substitute_pterm(std::int32_t term) {
  std::vector<std::int32_t> stack{term};
  while (!stack.empty()) {
    const std::int32_t p = stack.back();
    stack.pop_back();
    if (db_ptr(p)->flags & kVisited) continue;
    db_ptr(p)->flags |= kVisited;
    db_pterm* t = db_rec<db_pterm>(p);
    for (int i = 0; i + 1 < t->count; ++i) {
      std::int32_t& f = db_tail<std::int32_t>(t)[i];
      const std::int32_t a = DB_ABS(f);
      if (a == 0 || a == 1) continue;
      if (mpp_is_type(a, DBRT_PTERM)) {
        stack.push_back(a);
      } else if (mpp_is_type(a, DBRT_RDF)) {
        const std::int32_t o = mpp_rdf(a)->original_id;
        if (o != 0 && o != a && mpp_is_type(o, DBRT_RDF)) f = f < 0 ? -o : o;
      } else {
        mpp_internal(MPP_I_BAD_REQUEST, kUnit);
      }
    }
  }
}

void mpp_clear_tracing_flag_pterm(std::int32_t term) {
  std::vector<std::int32_t> stack{term};
  while (!stack.empty()) {
    const std::int32_t p = stack.back();
    stack.pop_back();
    if (!(db_ptr(p)->flags & kVisited)) continue;
    db_ptr(p)->flags &= ~kVisited;
    const db_pterm* t = db_rec<db_pterm>(p);
    for (int i = 0; i + 1 < t->count; ++i) {
      const std::int32_t a = DB_ABS(db_tail<std::int32_t>(t)[i]);
      if (a > 1 && mpp_is_type(a, DBRT_PTERM)) stack.push_back(a);
    }
  }
}

void mpp_substitute_routing_rdf(std::int32_t rdf) {
  const std::int32_t original = mpp_rdf(rdf)->original_id;
  if (mpp_is_type(original, DBRT_DB_EQUATION)) mpp_rdf(rdf)->input_eqs[0] = original;
  const int slots = slots_of(rdf);
  for (int k = 0; k < slots; ++k) {
    const std::int32_t e = mpp_get_eq_of_rdf(rdf, k);
    if (!mpp_is_type(e, DBRT_DB_EQUATION)) continue;
    const db_db_equation* eq = db_rec<db_db_equation>(e);
    for (int t = 0; t + 1 < eq->count; ++t) {
      const std::int32_t p = db_tail<std::int32_t>(eq)[t];
      if (!mpp_is_type(p, DBRT_PTERM)) continue;
      mpp_substitute_pterm(p);
      mpp_clear_tracing_flag_pterm(p);
    }
  }
  std::memcpy(mpp_rdf(rdf)->lut_inputs, mpp_rdf(rdf)->fit_backup_lut_inputs, sizeof db_rdf::lut_inputs);
}

void mpp_restore_database_fitter(std::int32_t part) {
  db_clear_all_flags(kVisited);
  for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) {
    mpp_substitute_routing_rdf(r);
    mpp_rdf(r)->mode_bits &= ~(DB_RDF_WAS_BEFORE | DB_RDF_WAS_AFTER);
  }
}

void mpp_reset_rdfbit(int cell, std::int32_t rdf, std::uint32_t bit) {
  db_rdf* r = mpp_rdf(rdf);
  r->rdf_bits = (r->rdf_bits & ~bit) | (saved_bits(mpp_cell[cell], rdf) & bit);
}

void mpp_restore_database_part(std::int32_t point, int chip) {
  const std::int32_t part = mpp_chip_of(chip)->part_rdf_id;
  if (mpp_is_type(part, DBRT_PART)) mpp_restore_database_fitter(part);
  unlink_made_records(point);
  db_free_to_last_record(point);
  for (int cell = 1; cell <= mpp_cell_count; ++cell) stamp_cell(cell, false);
  if (mpp_is_type(part, DBRT_PART)) {
    for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part)) {
      db_rdf* x = mpp_rdf(r);
      if (lends()) x->borrower = x->lender = 0;
      x->mux = x->mc = x->pin = 0;
      // A failed fit writes the LAB, row and column it reached and the
      // legally-placed mark; they go as they do in the full restore, so the
      // next fit of the chip starts from the partition alone.
      x->lab = x->row = x->column = 0;
      x->mode_bits &= ~DB_RDF_LEGALLY_PLACED;
      if (mpp_main_cell(r) == nullptr) continue;
      for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
        if (kRestoredBits & bit) mpp_reset_rdfbit(x->index, r, bit);
      mpp_rdf(r)->more_bits &= ~DB_RDF_DUP_REG_ID;
    }
    set_part_of_chip(chip);
  }
  for (int cell = 1; cell <= mpp_cell_count; ++cell) forget_made_records(cell, point);
}

void mpp_restore_database(std::int32_t point) {
  if (mpp_stop_and_gen_rpt || mpp_stop_after_current_pass) mpp_internal(MPP_I_BAD_REQUEST, kUnit);
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART))
    mpp_restore_database_fitter(p);
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    db_rdf* x = mpp_rdf(r);
    x->index = x->mux = x->mc = x->pin = 0;
    x->lab = x->row = x->column = 0;
    x->mode_bits &= ~DB_RDF_LEGALLY_PLACED;
    std::memcpy(x->lut_inputs, x->mpp_backup_lut_inputs, sizeof x->lut_inputs);
    x->lut_mask = x->backup_lut_mask;
    if (lends()) x->borrower = x->lender = 0;
  }
  for (int cell = 1; cell <= mpp_cell_count; ++cell) stamp_cell(cell, true);
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    reset_record(r);
  mpp_init_db();
  db_free_to_last_record(point);
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    forget_made_records(cell, point);
    mpp_cell_t* c = mpp_cell[cell];
    c->made_output = c->dup_lcell = c->inserted_lcell = 0;
  }
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) restore_chip(chip);
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0;) {
    const std::int32_t next = db_find_next_record(p, DBRT_PART);
    const int chip = db_rec<db_part>(p)->chip_number;
    if (chip < 1 || chip > mpp_chips_used.count || mpp_chip_of(chip)->part_rdf_id != p) db_free_record(p);
    p = next;
  }
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) q->db_clique = 0;
}

void mpp_set_db_rpt_generation() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell) stamp_cell(cell, false);
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const std::int32_t part = mpp_chip_of(chip)->part_rdf_id;
    if (mpp_is_type(part, DBRT_PART)) db_rec<db_part>(part)->chip_number = chip;
  }
}

int mpp_null_struct(const void* block, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t k = 0; k < length; ++k)
    if (bytes[k] != 0) return 0;
  return 1;
}
