// Repairs of product-term LABs whose interconnect inputs or expanders
// overflow although their macrocells fit: the logic of a macrocell moves
// into a new buried logic cell in front of it (the macrocell becomes a
// buffer of it), or the pin or LAB assignment of a user-fixed cell is
// dropped when the partitioner allows minimal pins to be ignored.  The same
// "before" insertion carries out the insertions the user asked for on these
// families and recreates cells of an earlier compilation.

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

// Two repair loops share one method: each candidate cell is lifted out of the LAB, the LAB is
// measured without it, and the cell with the lowest score is chosen and left unplaced. One loop
// first moves that cell's logic through fit_qls_insert_lcell_before, the other drops its user
// assignment. Changes made stay in place even when the LAB still fails at the end. The walk over
// user requests uses the same insertion but chooses its targets from the database records, not
// from the placement.
bool fit_qls_lcell_family() { return fit_mask_any(0x52000000) || cmp_get_options()->family == 1; }

namespace {

int lab_expanders(const fit_lab_info& L) { return L.exp_count + L.shared_exps; }

// The LAB's figures with one cell taken out of it for a moment.
struct Without {
  int pia, expanders, cliques, io;
};

// The cell must be placed in this LAB on entry, because it is put back there before returning. Its
// pin is saved and restored by hand since it is zeroed for the trial. Without with_checks the last
// two figures stay FIT_GOOD and so never count as failures.
Without measure_without(fit_cell* c, int lab, bool with_checks) {
  const int pin = c->pin;
  c->pin = 0;
  Fit_Unplace_Cell(c);
  fit_lab_info* L = fit_lab(lab);
  Without w{Fit_Count_PIA(L), lab_expanders(*L), FIT_GOOD, FIT_GOOD};
  if (with_checks) {
    w.cliques = fit_check_cliques(lab);
    w.io = Fit_Check_IO_Count();
  }
  Fit_Place_Cell(c, lab);
  c->pin = pin;
  return w;
}

bool fits(int lab, int inserted) {
  fit_lab_info* L = fit_lab(lab);
  // Each cell inserted so far reserves one more interconnect input: with 34 counted and 2
  // inserted, the limit must be at least 36.
  return Fit_Count_PIA(L) + inserted <= fit_max_pia() && lab_expanders(*L) <= fit_hdr().MaxExp;
}

bool lab_fails(int lab) {
  fit_lab_info* L = fit_lab(lab);
  return Fit_Count_PIA(L) > fit_max_pia() || lab_expanders(*L) > fit_hdr().MaxExp ||
         fit_check_cliques(lab) == FIT_BAD || Fit_Check_IO_Count() == FIT_BAD;
}

// The WAS_BEFORE test keeps a macrocell that is already a buffer of an inserted cell from having
// its logic moved a second time.
bool can_move_logic(const fit_cell* c, int lab) {
  return c->lab == lab && (c->rdfbits & RDFMC) && !(c->rdfbits & (RDFCLK | FIT_RDF_IOREG)) &&
         !(c->cell_flags & FIT_CELL_OE_SOURCE) && !fit_is_empty(c) &&
         !(fit_rdf(c->rdf_id)->mode_bits & DB_RDF_WAS_BEFORE);
}

int macrocell_cells() {
  int m = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->rdfbits & RDFMC) ++m;
  return m;
}

}  // namespace

std::int32_t fit_qls_insert_lcell_before(std::int32_t rdf) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return 0;
  const std::int32_t in1 = fit_make_equation(id);
  // Record pointers are taken only after the calls that allocate, and s is taken again after the
  // naming call; keep that order, as a pointer held across such calls may go stale.
  db_rdf* s = fit_rdf(rdf);
  db_rdf* n = fit_rdf(id);
  n->part = s->part;
  fit_rdf_set_turbo(n, fit_part_turbo_bit(s->rdf_bits, s, RDFPIN | RDFOUT));
  n->mode_bits |= (s->mode_bits & DB_RDF_SLOW_SLEW) | DB_RDF_ROUTING_CELL;
  n->reg_sfx = s->reg_sfx;
  // The new cell must copy the macrocell's bits, resource and product-term count before the lines
  // that reduce the macrocell to a one-term soft buffer.
  n->rdf_bits = (s->rdf_bits & 0xFFA5FF78u) | RDFMC | RDFAUTO;
  s->rdf_bits = (s->rdf_bits & 0xDE7FF8DFu) | RDFCOM;
  n->resource = s->resource;
  n->pterms_required = s->pterms_required;
  s->resource = DBRT_SOFT;
  s->pterms_required = 1;
  // Slots 0 to 9 move with the logic. Slot 10, the output enable, stays on the macrocell, so the
  // new cell gets ground there.
  for (int slot = 0; slot < 10; ++slot) std::swap(n->input_eqs[slot], s->input_eqs[slot]);
  n->input_eqs[10] = fit_gnd_eq;
  s->input_eqs[1] = fit_gnd_eq;
  char name[1025];
  fit_name_routing_cell(rdf, id, 0, 0, 0, name);
  s = fit_rdf(rdf);
  s->input_eqs[0] = in1;
  s->mode_bits |= DB_RDF_WAS_BEFORE;
  // Moved logic that read the macrocell's own output now reads the new cell, so feedback stays
  // within it.
  fit_substitute_routing_rdf(id, rdf, id, 0, 1);
  // A zero here keeps the cell out of cells_made_after, which takes routing cells with an original
  // for cells made after it.
  fit_rdf(id)->original_id = 0;
  fit_partitioner().fit_add_auto_lcell(1);
  fit_vdebug("LCELL (rdf_id=%d) inserted before IN1 of '%s' (rdf_id=%d)", id, name, rdf);
  return id;
}

int fit_qls_insert_lcell_in_lab(int lab, int inserted) {
  fit_cell* best = nullptr;
  int best_score = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!can_move_logic(c, lab)) continue;
    const Without w = measure_without(c, lab, false);
    const int over = (inserted + w.pia + 1 > fit_max_pia() ? 1 : 0) + (w.expanders > fit_hdr().MaxExp ? 1 : 0);
    // A broken limit weighs 256, so it outranks ordinary differences in the counts: one limit
    // broken with 30 inputs and 10 expanders scores 296, none broken with 36 and 16 scores 52. On
    // a tie the first cell in the list wins.
    const int score = 256 * over + w.pia + w.expanders;
    if (best == nullptr || score < best_score) {
      best = c;
      best_score = score;
    }
  }
  if (best == nullptr) return 0;
  fit_qls_insert_lcell_before(best->rdf_id);
  best->pin = 0;
  Fit_Unplace_Cell(best);
  return 1;
}

int fit_qls_insert_lcells_to_fix_lab(int lab) {
  if (!fit_qls_lcell_family() || !fit_auto_lcell_insertion) return 0;
  const int m = macrocell_cells();
  int i = 0;
  // Each insertion costs one logic cell of the part: with 62 macrocells in use out of 64, at most
  // two are made. The test after the loop covers an exit through either bound.
  for (; m + i < fit_hdr().TotalMC && i < fit_lab(lab)->mcells; ++i) {
    if (fits(lab, i)) break;
    if (!fit_qls_insert_lcell_in_lab(lab, i)) break;
  }
  return fits(lab, i) ? 1 : 0;
}

int fit_qls_ignore_min_pins_in_lab(int lab) {
  fit_cell* best = nullptr;
  int best_score = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lab != lab || c->userlab != lab) continue;
    const Without w = measure_without(c, lab, true);
    const int failures = (w.pia > fit_max_pia() ? 1 : 0) + (w.expanders > fit_hdr().MaxExp ? 1 : 0) +
                         (w.cliques == FIT_BAD ? 1 : 0) + (w.io == FIT_BAD ? 1 : 0);
    const int score = 256 * failures + w.pia + w.expanders;
    if (best == nullptr || score < best_score) {
      best = c;
      best_score = score;
    }
  }
  if (best == nullptr) return 0;
  fit_unassign_pin(best);
  // Clearing userlab stops the cell from being a candidate again, so the calling loop ends at the
  // latest when no cell fixed to this LAB is left.
  best->userpin = best->userlab = 0;
  Fit_Unplace_Cell(best);
  fit_vdebug("Ignored pin/lab assignment on '%s'", best->name);
  return 1;
}

int fit_qls_ignore_min_pins_to_fix_lab(int lab) {
  if (!fit_qls_lcell_family() || !fit_ignore_minimal_pins) return 0;
  while (lab_fails(lab) && fit_qls_ignore_min_pins_in_lab(lab)) {
  }
  return lab_fails(lab) ? 0 : 1;
}

int fit_qls_insert_user_assigned_lcells() {
  if (!fit_qls_lcell_family()) return 0;
  int made = 0;
  // The bound is read before the first insertion, so the walk does not run on into records
  // appended by its own insertions.
  const std::int32_t last = db_get_last_record();
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0 && rdf < last;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    const db_rdf* r = fit_rdf(rdf);
    const bool requested = fit_rdf_lcell_field(r, DB_RDF_LCELL_INSERT_BEFORE_SHIFT) != 0 ||
                           fit_rdf_lcell_field(r, DB_RDF_LCELL_INSERT_AFTER_SHIFT) != 0;
    if (!requested || (r->mode_bits & (DB_RDF_WAS_BEFORE | DB_RDF_WAS_AFTER))) continue;
    const bool input = (r->rdf_bits & RDFINP) && !(r->rdf_bits & (RDFIO | FIT_RDF_IOREG)) && r->dualio_id == 0;
    if (input) {
      made |= fit_create_routing_cell(rdf, FIT_LCELL_AFTER) != 0;
      continue;
    }
    // Apart from plain inputs, a request of either kind becomes a "before" insertion on a
    // macrocell: the record itself, or its dual I/O partner when only that one is a macrocell.
    std::int32_t target = 0;
    if (r->rdf_bits & RDFMC) {
      target = rdf;
    } else if (r->dualio_id != 0 && fit_is_rdf(r->dualio_id) && (fit_rdf(r->dualio_id)->rdf_bits & RDFMC)) {
      target = r->dualio_id;
    }
    // A target that has its cell already (a partner's request made it) gets no second one.
    if (target != 0 && !(fit_rdf(target)->rdf_bits & FIT_RDF_IOREG) && !(fit_rdf(target)->mode_bits & DB_RDF_WAS_BEFORE))
      made |= fit_qls_insert_lcell_before(target) != 0;
  }
  return made;
}
