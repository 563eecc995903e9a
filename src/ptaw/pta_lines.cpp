// Feedback word lines and companion cells: which logic cells the part's
// equations use as true and as complemented literals, the companion cells
// that carry the feedback lines of I/O and input cells on companion-cell
// devices, and the opening of the feedback lines in use.

#include <map>

#include "ptaw/pta_internal.h"

namespace {

db_rdf* rdf(std::int32_t id) { return db_rec<db_rdf>(id); }

// Drops the sign of a literal before the lookup. Zero, ids below DB_FIRST_ID and invalid records
// give 0, so callers can test for a record type without checking the id first.
int type_of(std::int32_t id) {
  id = DB_ABS(id);
  return id >= DB_FIRST_ID && db_is_valid_record(id) ? db_ptr(id)->type : 0;
}

// The cell's own output feeding its in2 through the cell's internal feedback.
bool internal_toggle(std::int32_t pterm, std::int32_t cell, int slot, std::int32_t literal) {
  if (slot != 1 || DB_ABS(literal) != cell) return false;
  int mask = pta_ddf.lc_port_count > 1 ? pta_ddf.lc_ports[1].w[5] : 0;
  return (mask & 0x18) && (rdf(cell)->rdf_bits & 0x20) && db_rec<db_pterm>(pterm)->count == 2;
}

void open_line(pta_cell& c, int type) {
  // A type the device lacks has count 0 and opens nothing; otherwise just the first position of
  // its range opens.
  if (pta_type_count(type) > 0) c.line_free[pta_type_first(type)] = 1;
}

void open_io_lines(pta_cell& c) {
  pta_cell* target = &c;
  if (pta_companion_device()) {
    target = c.companion;
    if (target == nullptr) {
      if (c.mc >= 1 && c.mc <= pta_ddf.hdr.TotalMC) pta_msg(PTA_I_NO_COMPANION, c.rdf);
      return;
    }
  }
  // True use opens the line of the _N type, complemented use that of the plain one. With type 13
  // at position 4 and type 14 at 3, a partner used true opens position 3.
  if (c.used_true) open_line(*target, PTA_T_IO_FEEDBACK_N);
  if (c.used_comp) open_line(*target, PTA_T_IO_FEEDBACK);
  if (c.partner == nullptr) return;
  pta_cell& p = *c.partner;
  if (p.io) {
    pta_msg(PTA_I_PARTNER_IO);
    return;
  }
  if (p.used_true) open_line(*target, PTA_T_REG_FEEDBACK_N);
  if (p.used_comp) open_line(*target, PTA_T_REG_FEEDBACK);
  // Overwrites the partner's own line_free with the target's, so it must follow the lines opened
  // above.
  for (int k = 0; k < PTA_POSITIONS; ++k) p.line_free[k] = target->line_free[k];
}

}  // namespace

void pta_mark_rdf(std::int32_t part) {
  db_clear_all_flags(PTA_WALKED | PTA_USED_TRUE | PTA_USED_COMP);
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;) {
    if (rdf(r)->more_bits & DB_RDF_EXP) continue;
    for (int slot = 0; slot < PTA_SLOTS; ++slot) pta_mark_input_eqns(rdf(r)->input_eqs[slot], r, slot);
  }
}

void pta_mark_input_eqns(std::int32_t eq, std::int32_t cell, int slot) {
  eq = DB_ABS(eq);
  if (type_of(eq) != DBRT_DB_EQUATION) return;
  const std::int32_t* terms = db_tail<std::int32_t>(db_rec<db_db_equation>(eq));
  for (int k = 0; k < db_rec<db_db_equation>(eq)->count - 1; ++k) {
    // Resets the walk for each product term but keeps the use marks, which add up over all
    // equations. Within one term the mark keeps a nested term from being walked twice or recursing
    // without end.
    db_clear_all_flags(PTA_WALKED);
    pta_mark_pterm(terms[k], cell, slot);
  }
}

void pta_mark_pterm(std::int32_t pterm, std::int32_t cell, int slot) {
  pterm = DB_ABS(pterm);
  if (type_of(pterm) != DBRT_PTERM) return;
  for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(pterm)); *f != 0; ++f) {
    std::int32_t id = DB_ABS(*f);
    int type = type_of(id);
    if (type == DBRT_RDF) {
      // Such a literal leaves no use mark, so it does not open a feedback line by itself.
      if (internal_toggle(pterm, cell, slot, *f)) continue;
      db_ptr(id)->flags |= *f > 0 ? PTA_USED_TRUE : PTA_USED_COMP;
    } else if (type == DBRT_PTERM && !(db_ptr(id)->flags & PTA_WALKED)) {
      db_ptr(id)->flags |= PTA_WALKED;
      pta_mark_pterm(id, cell, slot);
    }
  }
}

void pta_create_new_rdfs(std::int32_t part) {
  int n = pta_ddf.hdr.TotalMC;
  std::map<int, std::int32_t> by_mc;
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;) by_mc.emplace(rdf(r)->mc, r);
  for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;) {
    if (!(rdf(r)->rdf_bits & (RDFIO | RDFINP))) continue;
    int m = pta_rdf_mc(r);
    // Companions are numbered TotalMC above their cell: with 64 macrocells, cell 3 gets 67. A
    // number already in by_mc is skipped, so a second run, or a second cell on the same macrocell,
    // adds none.
    if (m < 1 || m > n || by_mc.count(m + n) != 0) continue;
    std::int32_t c = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    if (c == 0) {
      pta_msg(PTA_I_NO_COMPANION_MADE, r, 0);
      continue;
    }
    rdf(c)->part = part;
    rdf(c)->mode_bits |= DB_RDF_IS_EMPTY;
    rdf(c)->mc = m + n;
    by_mc.emplace(m + n, c);
  }
}

void pta_mark_wordlines_used() {
  for (auto& cell : pta_cells) {
    pta_cell& c = *cell;
    // A non-I/O cell with a partner opens nothing on its own turn; an I/O cell that names it as
    // partner opens its lines.
    if (c.io) {
      open_io_lines(c);
    } else if (c.partner == nullptr) {
      if (c.used_true) open_line(c, PTA_T_REG_FEEDBACK_N);
      if (c.used_comp) open_line(c, PTA_T_REG_FEEDBACK);
    }
  }
}
