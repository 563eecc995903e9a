// What the per-chip rewrite and the fitter need when they make records for
// a chip: the user location the partitioner recorded for a new copy of a
// pin or an inserted logic cell, the record that stands for a cell in a
// chip, the per-chip copy chains of product terms and equations, the
// constant equations, and the walk along a ring of pin records.

#include <cstring>
#include <vector>

#include "genlib/ge_devname.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppcopy";

// Gives nullptr both for an id that is not an RDF record and while the cell table does not exist,
// so callers need a single null test.
mpp_cell_t* cell_of_record(std::int32_t rdf) {
  if (!mpp_is_type(rdf, DBRT_RDF) || mpp_cell == nullptr) return nullptr;
  return mpp_cell_of_rdf(rdf);
}

// The location of entry k of a list into a record, with its assignment.
void take_entry(db_rdf* r, std::int32_t rdf, const mpp_assign_list& list, int k) {
  r->userpin = list.vpins[k];
  mpp_get_lab_row_col(rdf, list, k);
  r->Assign = list.assign_ids[k];
  r->Assign_index = list.assign_index[k];
}

// An index into the list's parallel arrays, or -1 when the list holds no entry for the part; the
// first match wins.
int find_part_entry(const mpp_assign_list& list, std::int32_t part) {
  for (int k = 0; k < list.count; ++k)
    if (list.part_ids[k] == part) return k;
  return -1;
}

// A new single-term equation copying an equation's header with room for
// `terms` product terms.
std::int32_t new_equation_like(std::int32_t original, int terms) {
  // One word more than the terms, for the closing 0: three terms need 16 bytes behind the header.
  const auto size = static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (terms + 1));
  const std::int32_t copy = db_malloc_record(DBRT_DB_EQUATION, size);
  if (copy == 0) return 0;
  db_db_equation* c = db_rec<db_db_equation>(copy);
  const db_db_equation* o = db_rec<db_db_equation>(original);
  // The header brings the original's count and hash_link along, so the caller must set both again.
  // first_link is meant to stay, since mpp_verify_rdf finds the equation to compare with through
  // it.
  std::memcpy(c, o, sizeof(db_db_equation));
  return copy;
}

// A new single-literal constant: an equation of one product term of one factor.
void make_constant(std::int32_t literal, std::int32_t* eq, std::int32_t* term) {
  *term = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 8);
  *eq = db_malloc_record(DBRT_DB_EQUATION, sizeof(db_db_equation) + 8);
  if (*term == 0 || *eq == 0) return;
  db_pterm* p = db_rec<db_pterm>(*term);
  // The count includes the closing 0, so one literal gives 2.
  p->count = 2;
  db_tail<std::int32_t>(p)[0] = literal;
  db_db_equation* e = db_rec<db_db_equation>(*eq);
  e->count = 2;
  // Linked to itself, the equation is its own original, and mpp_verify_rdf has nothing to compare
  // it with.
  e->first_link = *eq;
  db_tail<std::int32_t>(e)[0] = *term;
}

}  // namespace

std::int32_t mpp_gnd_pt = 0, mpp_vcc_pt = 0;

// --- Locations of new records -----------------------------------------------------------------------

int mpp_get_lab_row_col(std::int32_t rdf, const mpp_assign_list& list, int entry) {
  db_rdf* r = mpp_rdf(rdf);
  const int number = list.lab_row_col[entry];
  const int types = list.types[entry];
  // The kinds are tried in the order LAB, row, column, and only the first that matches is stored.
  // The result tells whether the number is positive, not whether a field was written.
  if (types & MPP_ASG_LAB) {
    r->userlab = number;
  } else if (types & MPP_ASG_ROW) {
    r->userrow = number;
  } else if (types & MPP_ASG_COLUMN) {
    r->usercolumn = number;
  }
  return number > 0 ? 1 : 0;
}

void mpp_get_input_assign(std::int32_t fresh, std::int32_t original) {
  mpp_cell_t* c = cell_of_record(original);
  if (c == nullptr) return;
  // The entry is found by the part of the new record, so its part must be set before this call.
  const int k = find_part_entry(c->input_assign, mpp_rdf(fresh)->part);
  if (k < 0) return;
  take_entry(mpp_rdf(fresh), fresh, c->input_assign, k);
  // The list must name the new record from here on, as later lookups by part read the id from it.
  c->input_assign.rdf_ids[k] = fresh;
  const std::int32_t dual = mpp_rdf(fresh)->dualio_id;
  // In these families a dual record with this bit set shares the pin's location, so it gets the
  // same fields. Every entry of its own cell's list is then pointed at it, not just entry k.
  if (mpp_is_type(dual, DBRT_RDF) && (mpp_rdf(dual)->rdf_bits & 0x80000000u) &&
      (mpp_family_flags() & (0x40000000u | 0x2000000u))) {
    db_rdf* d = mpp_rdf(dual);
    const db_rdf* n = mpp_rdf(fresh);
    d->userpin = n->userpin;
    d->userlab = n->userlab;
    d->userrow = n->userrow;
    d->usercolumn = n->usercolumn;
    d->Assign = n->Assign;
    d->Assign_index = n->Assign_index;
    if (mpp_cell_t* dc = cell_of_record(dual))
      for (int j = 0; j < dc->input_assign.count; ++j) dc->input_assign.rdf_ids[j] = dual;
    return;
  }
  // Cells are numbered from 1, so 0 means no partner. The partner's entry is taken over only if
  // the same index holds the same part.
  if (c->dualio_cell <= 0 || c->dualio_cell > mpp_cell_count) return;
  mpp_assign_list& partner = mpp_cell[c->dualio_cell]->input_assign;
  if (k < partner.count && partner.part_ids[k] == mpp_rdf(fresh)->part) partner.rdf_ids[k] = fresh;
}

void mpp_get_output_assign(std::int32_t fresh, std::int32_t original) {
  mpp_cell_t* c = cell_of_record(original);
  if (c == nullptr) return;
  mpp_assign_list& list = c->output_assign;
  // Unlike the input case this goes on after a match: each entry of the part is made to name the
  // new record, and the location comes from the last one.
  for (int k = 0; k < list.count; ++k) {
    if (list.part_ids[k] != mpp_rdf(fresh)->part) continue;
    take_entry(mpp_rdf(fresh), fresh, list, k);
    list.rdf_ids[k] = fresh;
  }
}

void mpp_get_new_lcell_assign(std::int32_t rdf) {
  if (!mpp_is_type(rdf, DBRT_RDF)) return;
  // Must run first, because the Assign field read next is what it leaves in the record.
  db_find_matching_assignment(rdf);
  const std::int32_t assign = mpp_rdf(rdf)->Assign;
  const std::int32_t part = mpp_rdf(rdf)->part;
  if (!mpp_is_type(assign, DBRT_ASSIGN) || !mpp_is_type(part, DBRT_PART)) return;
  const int chip = db_rec<db_part>(part)->chip_number;
  if (chip < 1 || chip > mpp_chips_used.count) return;  // no model of this compile holds the chip
  const int entries = db_rec<db_assign>(assign)->cnt;
  for (int entry = 0; entry < entries; ++entry) {
    const db_assign_entry* e = mpp_assign_entry(assign, entry);
    if (e == nullptr || e->chip != part) continue;
    // An entry with a cell text is resolved to a pin through the device of the part, and kept only
    // if the pin passes the check. The continue keeps it from being read as a LAB, row or column
    // as well.
    if (e->mc != 0) {
      char text[1025];
      mpp_assign_string(assign, e->mc, text);
      ddf device{};
      ge_open_ddf(&device, db_rec<db_part>(part)->part_name);
      const int vpin = ge_vpin_of_lc_assign_string(&device, text);
      ge_close_ddf(&device);
      if (mpp_check_vpins(assign, entry, vpin, chip, MPP_ASG_MCELL_TEXT)) {
        mpp_rdf(rdf)->userpin = vpin;
        mpp_rdf(rdf)->Assign_index = entry;
      }
      continue;
    }
    int kind = 0;
    const int number = mpp_get_lab_row_col_assign(assign, entry, &kind);
    // The number is stored only if the entry has a kind, passes the check for this chip and is
    // positive, so a refused entry leaves the record's fields as they were.
    if (kind == 0 || !mpp_check_lab_row_col_assign(assign, entry, number, chip, kind) || number <= 0) continue;
    db_rdf* r = mpp_rdf(rdf);
    if (kind & MPP_ASG_LAB) {
      r->userlab = number;
    } else if (kind & MPP_ASG_ROW) {
      r->userrow = number;
    } else if (kind & MPP_ASG_COLUMN) {
      r->usercolumn = number;
    }
  }
}

void mpp_clear_rdf_user_assign(std::int32_t rdf) {
  db_rdf* r = mpp_rdf(rdf);
  r->userpin = r->userlab = r->userrow = r->usercolumn = 0;
  // Entry 0 is a real index, so it is the zero Assign that says the record has no assignment.
  r->Assign = r->Assign_index = 0;
}

// --- Copies per chip ------------------------------------------------------------------------------------

std::int32_t mpp_choose_element(std::int32_t factor, std::int32_t part) {
  // The sign of the factor is dropped and the result is unsigned, so a caller with an inverted
  // factor has to put the sign back.
  const std::int32_t own = DB_ABS(factor);
  const mpp_cell_t* c = cell_of_record(own);
  if (c == nullptr || (c->flags & MPP_I)) return own;
  // A part without an entry, or an entry whose record id is still 0, gives the factor's own
  // record.
  for (int k = 0; k < c->assign.count; ++k)
    if (c->assign.part_ids[k] == part) return c->assign.rdf_ids[k] != 0 ? DB_ABS(c->assign.rdf_ids[k]) : own;
  return own;
}

std::int32_t mpp_duplicate_pterm(std::int32_t term, std::int32_t tag) {
  // A chain cannot hold more terms than the database does, so more steps than that prove a loop.
  const int limit = db_record_count(DBRT_PTERM) + 1;
  int steps = 0;
  // The search starts at the term itself, so a term that already carries the tag is returned and
  // not copied.
  for (std::int32_t t = term; t != 0 && mpp_is_type(t, DBRT_PTERM); t = db_rec<db_pterm>(t)->hash_link) {
    if (db_rec<db_pterm>(t)->temp_id == tag) return t;
    if (++steps > limit) {
      mpp_internal(MPP_I_TEXT, kUnit, "a product term's copy chain does not end");
      break;
    }
  }
  const std::int32_t copy = db_duplicate_records(term, 1);
  // A failed copy falls back on the term passed in, where mpp_duplicate_equation gives 0.
  if (copy == 0) return term;
  db_pterm* c = db_rec<db_pterm>(copy);
  db_pterm* o = db_rec<db_pterm>(term);
  // The copy takes over the rest of the chain before the term is linked to it; the other way round
  // the rest would be lost. With A -> B, a new copy C gives A -> C -> B.
  c->hash_link = o->hash_link;
  o->hash_link = copy;
  c->temp_id = tag;
  return copy;
}

std::int32_t mpp_duplicate_equation(std::int32_t equation, const std::int32_t* list, int length) {
  // The length is in bytes: 12 bytes are 3 entries, which is 2 terms and the closing 0.
  const int entries = length / 4;  // the product terms and the closing 0
  const int terms = entries > 0 ? entries - 1 : 0;
  const int limit = db_record_count(DBRT_DB_EQUATION) + 1;
  int steps = 0;
  // The search starts behind the equation, so the original is never returned, even when the list
  // equals its own terms.
  for (std::int32_t e = db_rec<db_db_equation>(equation)->hash_link; e != 0 && mpp_is_type(e, DBRT_DB_EQUATION);
       e = db_rec<db_db_equation>(e)->hash_link) {
    if (++steps > limit) {
      mpp_internal(MPP_I_TEXT, kUnit, "an equation's copy chain does not end");
      break;
    }
    const db_db_equation* c = db_rec<db_db_equation>(e);
    // Equal counts must come first, so that the comparison below stays inside the tail of c. The
    // terms must also agree in order: the same terms in another order make a new copy.
    if (c->count != terms + 1) continue;
    if (std::memcmp(db_tail<std::int32_t>(c), list, static_cast<std::size_t>(terms) * 4) == 0) return e;
  }
  const std::int32_t copy = new_equation_like(equation, terms);
  if (copy == 0) return 0;
  db_db_equation* c = db_rec<db_db_equation>(copy);
  c->count = terms + 1;
  std::memcpy(db_tail<std::int32_t>(c), list, static_cast<std::size_t>(terms) * 4);
  db_tail<std::int32_t>(c)[terms] = 0;
  db_db_equation* o = db_rec<db_db_equation>(equation);
  c->hash_link = o->hash_link;
  o->hash_link = copy;
  return copy;
}

void mpp_init_vcc_gnd_eq() {
  // With fewer than two chips no constants are made, and all four ids are 0.
  if (mpp_chips_used.count < 2) {
    mpp_gnd_eq = mpp_vcc_eq = mpp_gnd_pt = mpp_vcc_pt = 0;
    return;
  }
  make_constant(DB_GND_ID, &mpp_gnd_eq, &mpp_gnd_pt);
  make_constant(DB_VCC_ID, &mpp_vcc_eq, &mpp_vcc_pt);
}

std::int32_t mpp_new_literal_equation(std::int32_t literal, std::int32_t tag) {
  std::int32_t eq = 0, term = 0;
  make_constant(literal, &eq, &term);
  // With the tag set, mpp_duplicate_pterm finds this term for the same tag and makes no copy of
  // it.
  if (term != 0) db_rec<db_pterm>(term)->temp_id = tag;
  return eq;
}

// --- Rings of pin records -------------------------------------------------------------------------------

bool mpp_ring_members(std::int32_t start, std::vector<std::int32_t>* members) {
  members->clear();
  const std::size_t limit = static_cast<std::size_t>(db_record_count(DBRT_RDF)) + 1;
  std::int32_t r = start;
  while (true) {
    // Tested before each record is read, so a bad link ends the walk with an error. The members
    // collected up to there stay in the vector.
    if (!mpp_is_type(r, DBRT_RDF)) {
      mpp_internal(MPP_I_PIN_RING, kUnit, start, r);
      return false;
    }
    members->push_back(r);
    r = mpp_rdf(r)->pin_next;
    // A link of 0 ends the walk as well as the return to the start: A -> B -> A gives A and B, and
    // a lone record with link 0 gives just itself.
    if (r == start || r == 0) return true;
    // More members than there are records means the links loop without passing the start again.
    if (members->size() > limit) {
      mpp_internal(MPP_I_PIN_RING, kUnit, start, r);
      return false;
    }
  }
}

bool mpp_pin_in_pin_loop(std::int32_t start, std::int32_t record) {
  std::vector<std::int32_t> ring;
  mpp_ring_members(start, &ring);
  for (std::int32_t r : ring)
    if (r == record) return true;
  return false;
}
