// The last steps of the per-chip rewrite: pins the partitioner made take
// the user's location for their chip; input pins that feed nothing but
// carry pin assignments get a record in every chip the user named; the
// user's groups of connected pins become one pin ring, with a warning for
// outputs that drive against each other; and the cliques the fitter must
// keep together are written as CLIQUE records.

#include <cstring>
#include <vector>

#include "mpp/mpp_internal.h"

namespace {

// Both are bits of rdf_bits. mpp_is_correct_assign_type tests them before the pin bits, so a
// record carrying one of them is judged as logic or expander even if pin bits are set too.
constexpr std::uint32_t kLogic = 0x10, kExpander = 0x8000;

bool has_location(const db_rdf* r) { return r->userpin != 0 || r->userlab != 0 || r->userrow != 0 || r->usercolumn != 0; }

// The first accepted entry of the record's ASSIGN record for its chip.
bool locate_created_pin(std::int32_t rdf) {
  // The caller must have checked that Assign is an ASSIGN record and part a PART record, since
  // both are dereferenced here without a test.
  const std::int32_t assign = mpp_rdf(rdf)->Assign;
  const int entries = db_rec<db_assign>(assign)->cnt;
  for (int entry = 0; entry < entries; ++entry) {
    const db_assign_entry* e = mpp_assign_entry(assign, entry);
    const std::int32_t part = mpp_rdf(rdf)->part;
    // The entry's chip is compared with the record id of the part, not with a chip number; the
    // number is looked up afterwards for the location checks.
    if (e == nullptr || e->chip != part || !mpp_is_correct_assign_type(assign, entry, rdf)) continue;
    const int chip = db_rec<db_part>(part)->chip_number;
    const std::uint32_t bits = mpp_rdf(rdf)->rdf_bits;
    // kind is filled in by the next call and decides the rest: nonzero means the entry names a
    // LAB, row or column and number holds which, zero means it is handled as a pin.
    int kind = 0;
    const int number = mpp_get_lab_row_col_assign(assign, entry, &kind);
    int vpin = 0;
    bool accepted = false;
    if (kind != 0) {
      accepted = (bits & (RDFOUT | RDFINP)) && mpp_check_lab_row_col_assign(assign, entry, number, chip, 0x4);
    } else {
      vpin = mpp_get_vpin(assign, entry, nullptr);
      // A record with both RDFOUT and RDFINP is checked as an output, because that bit is tested
      // first.
      if (bits & RDFOUT) {
        accepted = mpp_check_vpins(assign, entry, vpin, chip, 0x4) != 0;
      } else if (bits & RDFINP) {
        accepted = mpp_check_vpins(assign, entry, vpin, chip, 0x2) != 0;
      }
    }
    if (!accepted) continue;
    db_rdf* r = mpp_rdf(rdf);
    r->userpin = kind != 0 ? 0 : vpin;
    // Just one of the three fields is written, LAB before row before column, and userpin was
    // zeroed above for these kinds, so the pin ends with a single kind of location.
    if (kind & MPP_ASG_LAB) {
      r->userlab = number;
    } else if (kind & MPP_ASG_ROW) {
      r->userrow = number;
    } else if (kind & MPP_ASG_COLUMN) {
      r->usercolumn = number;
    }
    r->Assign_index = entry;
    return true;
  }
  return false;
}

// A member of a CONNECTED_PINS record as a logic-cell record; 0 for none.
std::int32_t connected_member(std::int32_t member) {
  if (member == 0 || !db_is_valid_record(member)) return 0;
  std::int32_t r = member;
  if (db_ptr(member)->type != DBRT_RDF) {
    // A pin primitive (INPUT, OUTPUT, BIDIR: named nodes) or another
    // primitive names its logic cell in its node header.
    if (!(db_record_info_array[db_ptr(member)->type].flags & (DB_PRIMITIVE | DB_NAMED_NODE))) return 0;
    r = db_rec<db_node>(member)->rdf_id;
  }
  if (!mpp_is_type(r, DBRT_RDF)) return 0;
  const db_rdf* x = mpp_rdf(r);
  // An input that has a dualio partner is replaced by that partner, so naming either half of the
  // pair puts the same record in the ring.
  if ((x->rdf_bits & RDFINP) && mpp_is_type(x->dualio_id, DBRT_RDF)) r = x->dualio_id;
  return r;
}

void warn_drivers(msg_id id, std::int32_t first, std::int32_t second) {
  char a[1025], b[1025];
  mpp_rdf_name(a, first);
  mpp_rdf_name(b, second);
  mpp_locate_rdf(first);
  mpp_locate_rdf(second);
  mpp_warning(id, a, b);
}

// Step 3: the outputs of a joined group that drive against each other.
void check_drivers(std::int32_t anchor) {
  // One walk keeps the first enabled output and the first other one, and compares later pins with
  // those two. For a ring A enabled, B not, C enabled: B warns with A, then C warns as a second
  // driver with A and again with B. A further pin like B gives no warning.
  std::vector<std::int32_t> ring;
  mpp_ring_members(anchor, &ring);
  std::int32_t driven = 0, tristate = 0;
  for (std::int32_t p : ring) {
    if (!(mpp_rdf(p)->rdf_bits & RDFOUT)) continue;
    if (mpp_is_oe_enabled(p)) {
      if (driven == 0) {
        driven = p;
      } else {
        warn_drivers(MPP_W_TWO_DRIVERS, driven, p);
      }
      if (tristate != 0) warn_drivers(MPP_W_DRIVER_AND_TRISTATE, tristate, p);
    } else if (tristate == 0) {
      tristate = p;
      if (driven != 0) warn_drivers(MPP_W_DRIVER_AND_TRISTATE, tristate, driven);
    }
  }
}

mpp_clique* end_of_merges(mpp_clique* q) {
  // The step limit ends the walk even if the merge links form a loop. A clique that was not merged
  // is returned itself.
  for (int n = 0; q->merge != nullptr && n < 1000000; ++n) q = q->merge;
  return q;
}

}  // namespace

// The order of the tests decides for records with several bits. Flags of 0x14 suit an expander but
// not a logic cell, which needs 0x4 without 0x10. A missing entry, or a record with none of the
// four bits, gives 0.
int mpp_is_correct_assign_type(std::int32_t assign, int entry, std::int32_t rdf) {
  const db_assign_entry* e = mpp_assign_entry(assign, entry);
  if (e == nullptr) return 0;
  const std::uint32_t bits = mpp_rdf(rdf)->rdf_bits;
  const std::uint32_t flags = e->assign_flags;
  if (bits & kLogic) return (flags & 0x4) && !(flags & 0x10);
  if (bits & kExpander) return (flags & 0x10) != 0;
  if (bits & RDFINP) return (flags & 0x1) != 0;
  if (bits & RDFOUT) return (flags & 0x2) != 0;
  return 0;
}

void mpp_assign_mpp_created_pins() {
  // The search returns records after the id it is given, so starting one below
  // mpp_last_db_record_id includes that record: 500 starts from 499.
  for (std::int32_t r = db_find_next_record(mpp_last_db_record_id > 0 ? mpp_last_db_record_id - 1 : 0, DBRT_RDF);
       r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* x = mpp_rdf(r);
    if (!(x->mode_bits & DB_RDF_MPP_CREATED_PIN) || has_location(x)) continue;
    db_find_matching_assignment(r);
    if (!mpp_is_type(mpp_rdf(r)->Assign, DBRT_ASSIGN)) continue;
    // Assign is cleared when no entry could be accepted, so that the pin does not keep an
    // assignment it has no location from.
    if (!mpp_is_type(mpp_rdf(r)->part, DBRT_PART) || !locate_created_pin(r)) mpp_rdf(r)->Assign = 0;
  }
}

// Places the record by the first entry of its cell's list; the other entries are served later by
// place_unused_copies. Nothing changes if that entry's chip is an automatic one or it names no
// location.
void mpp_assign_unused_input(std::int32_t rdf) {
  const int cell = mpp_rdf(rdf)->index;
  if (cell < 1 || cell > mpp_cell_count) return;
  mpp_assign_list& list = mpp_cell[cell]->input_assign;
  if (list.count == 0) return;
  const int chip = list.chips[0];
  if (chip >= 1 && chip <= mpp_chips_used.count && mpp_chip_of(chip)->is_auto) return;
  if (list.vpins[0] == 0 && list.lab_row_col[0] == 0) return;
  db_rdf* r = mpp_rdf(rdf);
  r->userpin = list.vpins[0];
  mpp_get_lab_row_col(rdf, list, 0);
  r = mpp_rdf(rdf);
  r->Assign = list.assign_ids[0];
  r->Assign_index = list.assign_index[0];
  r->part = list.part_ids[0];
  // This registers the record in the list, where place_unused_copies finds it as the pattern for
  // its copies. A cell whose list holds no record gets none.
  list.rdf_ids[0] = rdf;
}

namespace {

// Only entries with a pin count here; one that names just a LAB, row or column is passed over,
// though mpp_assign_unused_input accepts it for entry 0.
bool usable_entry(const mpp_assign_list& list, int k) {
  if (list.part_ids[k] == 0 || list.vpins[k] == 0) return false;
  const int chip = list.chips[k];
  return !(chip >= 1 && chip <= mpp_chips_used.count && mpp_chip_of(chip)->is_auto);
}

// Step 2 for one cell: a record of the unused input in every assigned chip.
void place_unused_copies(int cell) {
  mpp_assign_list& list = mpp_cell[cell]->input_assign;
  std::int32_t last = 0;
  for (int k = 0; k < list.count; ++k)
    if (list.rdf_ids[k] != 0) last = list.rdf_ids[k];
  if (last == 0) return;
  for (int k = 0; k < list.count; ++k) {
    if (!usable_entry(list, k)) continue;
    std::int32_t r = list.rdf_ids[k];
    const bool unused = r != 0 && mpp_is_type(r, DBRT_RDF) && (mpp_rdf(r)->mode_bits & DB_RDF_UNUSED_INPUT);
    // Empty slots with an assignment get a new record and existing unused inputs are only updated.
    // Any other record in the list belongs to an input in use and is left alone.
    if (!((r == 0 && list.assign_ids[k] != 0) || unused)) continue;
    if (r == 0) {
      r = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
      if (r == 0) return;
      db_rdf* x = mpp_rdf(r);
      const db_rdf* l = mpp_rdf(last);
      x->rdf_bits = RDFPIN | RDFINP;
      // A new pin starts as a ring of one; mpp_connected_pins joins rings by swapping these links
      // and needs them closed.
      x->pin_next = r;
      x->mode_bits |= DB_RDF_UNUSED_INPUT;
      x->pin_id = l->pin_id;
      x->index = l->index;
      x->resource = l->resource;
      std::memcpy(x->auto_pin_name, l->auto_pin_name, sizeof x->auto_pin_name);
      // Storing the id lets a later run find this copy and update it instead of making another.
      list.rdf_ids[k] = r;
    }
    mpp_rdf(r)->part = list.part_ids[k];
    mpp_rdf(r)->userpin = list.vpins[k];
  }
}

}  // namespace

void mpp_assign_all_unused_inputs() {
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    if (!(mpp_rdf(r)->mode_bits & DB_RDF_UNUSED_INPUT)) continue;
    mpp_assign_unused_input(r);
    const int cell = mpp_rdf(r)->index;
    // The messages are given on the first run only, since the flag is cleared at the end; the
    // placing itself is repeated on each call.
    if (!mpp_first_time_unused || cell < 1 || cell > mpp_cell_count) continue;
    const mpp_assign_list& list = mpp_cell[cell]->input_assign;
    for (int k = 0; k < list.count; ++k) {
      if (!usable_entry(list, k)) continue;
      mpp_locate(list.assign_ids[k], list.assign_index[k]);
      mpp_log_info(MPP_M_UNUSED_INPUT_PLACED, mpp_cell_name(cell));
    }
  }
  // Copies are made after the walk over the records has ended, so that walk does not meet them.
  // Cells are numbered from 1.
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mdp_AdvanceClock();
    place_unused_copies(cell);
  }
  mpp_first_time_unused = 0;
}

void mpp_connected_pins() {
  for (std::int32_t g = db_find_next_record(0, DBRT_CONNECTED_PINS); g != 0;
       g = db_find_next_record(g, DBRT_CONNECTED_PINS)) {
    const int count = db_rec<db_connected_pins>(g)->cnt;
    std::int32_t anchor = 0;
    for (int k = 0; k < count; ++k) {
      const std::int32_t x = connected_member(db_tail<std::int32_t>(db_rec<db_connected_pins>(g))[k]);
      if (x == 0) continue;
      if (anchor == 0) {
        anchor = x;
      } else if (!mpp_pin_in_pin_loop(x, anchor)) {
        // Swapping the links joins two separate rings: A-B and X-Y become A-Y-X-B. Within one ring
        // the same swap would split it, hence the test before it.
        std::swap(mpp_rdf(x)->pin_next, mpp_rdf(anchor)->pin_next);
      }
    }
    if (anchor != 0) check_drivers(anchor);
  }
}

mpp_clique* mpp_create_db_clique(mpp_clique* q, const mpp_cell_list& cells) {
  const int n = cells.count;
  const std::int32_t id = db_malloc_record(DBRT_CLIQUE, static_cast<std::uint32_t>(sizeof(db_clique) + 4 * (n + 1)));
  // Without a record the clique is returned with its db_clique and part untouched.
  if (id == 0) return q;
  db_clique* c = db_rec<db_clique>(id);
  c->cnt = n;
  if (mpp_is_type(q->assign_id, DBRT_ASSIGN)) {
    const db_assign* a = db_rec<db_assign>(q->assign_id);
    c->h.symbol_table = a->h.symbol_table;
    c->name = a->clique;
  }
  c->failed = 0;
  c->clique_type = q->type;
  q->db_clique = id;
  q->lab_clique = q->type == 2 || q->type == 3 || q->type == 5 ? 1 : 0;
  for (int k = 0; k < n; ++k) {
    const std::int32_t rdf = mpp_cell[cells.items[k]]->rdf_id;
    db_tail<std::int32_t>(db_rec<db_clique>(id))[k] = rdf;
    // Each cell points back to one CLIQUE record, so a cell listed in several cliques keeps the
    // one written last.
    mpp_rdf(rdf)->clique = id;
  }
  if (n >= 1) {
    // The clique's part comes from the first assignment of its last cell alone, or is 0 if that
    // cell has none.
    const mpp_assign_list& last = mpp_cell[cells.items[n - 1]]->assign;
    db_rec<db_clique>(id)->part = last.count > 0 ? last.part_ids[0] : 0;
  }
  q->part = db_rec<db_clique>(id)->part;
  return q;
}

void mpp_write_clique_info() {
  const bool lut = (mpp_family_flags() & 0x80000u) != 0;
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    const bool fitter = (q->flags & MPP_CQ_PLACEABLE) != 0;
    const bool user = q->fitter_members.count > 0;
    if (!fitter && !user) continue;
    if (user) {
      // A clique with fitter_members depends on the clique at the end of its merge chain: if that
      // one is not placeable nothing is written, even when this one is placeable itself.
      if (end_of_merges(q)->flags & MPP_CQ_PLACEABLE) mpp_create_db_clique(q, q->fitter_members);
    } else if ((q->flags & MPP_CQ_PACKED) && q->merge == nullptr) {
      mpp_create_db_clique(q, q->members);
    } else if (!lut) {
      mpp_create_db_clique(q, q->members);
    }
  }
}
