// Two routing-cell insertions the row/column engine asks for: a logic cell
// in front of one control or data input of a cell (an input-equation cell,
// whose name the restore recognises), and the splitting of a signal's
// fan-out over several driving cells, either new buffers that each take a
// share or copies of the source register that take shares beside it.

#include <algorithm>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

// Both insertions build cells directly in the database records. For an input, the slot must hold a
// buffer of one literal; the literal moves into the new cell and the slot reads that cell instead.
// For a fan-out split, the readers are collected into logic and secondary lists, the number of
// cells is worked out from the limits, and each list is then dealt out over its new cells. The
// position of a name in this table is the slot number that indexes input_eqs and the fan-out
// counts.
constexpr const char* kLongSlotNames[FIT_SLOTS] = {"IN1",          "IN2",        "CLOCK",      "CLEAR",
                                                   "PRESET",       "CLOCK ENABLE", "ASYNC DATA", "ASYNC LOAD",
                                                   "SYNC CLEAR",   "SYNC LOAD",  "OUTPUT ENABLE"};

// These are the clock, clear and async load slots. The same three numbers are written out again in
// fit_insert_lcell_to_split_fanout, so the two must change together.
bool is_secondary_slot(int slot) { return slot == 2 || slot == 3 || slot == 7; }

// This only reports. Callers test the condition again and return 0 where going on would read a
// wrong record.
void assert_that(bool holds, const char* condition, int line) {
  if (!holds) fit_internal(FIT_I_ASSERT, condition, line, fit_source_name(__FILE__));
}

// The old literal of a slot that holds a buffer of one signed literal; 0
// (after the internal error) when the slot holds anything else.
std::int32_t buffer_literal(std::int32_t rdf, int slot) {
  assert_that(rdf != DB_NO_ID, "rdf != DB_NO_ID", __LINE__);
  assert_that(slot >= 0 && slot < DB_MAXIMUM_RESOURCE_EQS, "eq_type >= 0 && eq_type < DB_MAXIMUM_RESOURCE_EQS",
              __LINE__);
  if (rdf == DB_NO_ID || slot < 0 || slot >= DB_MAXIMUM_RESOURCE_EQS) return 0;
  const std::int32_t old_eq = fit_rdf(rdf)->input_eqs[slot];
  assert_that(old_eq != DB_NO_ID, "old_eq != DB_NO_ID", __LINE__);
  if (!fit_is_record(old_eq, DBRT_DB_EQUATION)) return 0;
  const auto* e = db_rec<db_db_equation>(old_eq);
  // The count must be exactly 2 here and in the product term below, with entry 0 as the one that
  // is read. A second term or factor makes the slot real logic, which cannot be moved as a single
  // literal.
  assert_that(e->count == 2, "DB_EQUATION_PTR(old_eq)->count == 2", __LINE__);
  if (e->count != 2) return 0;
  const std::int32_t old_pt = DB_ABS(db_tail<std::int32_t>(e)[0]);
  assert_that(old_pt != DB_NO_ID, "old_pt != DB_NO_ID", __LINE__);
  if (!fit_is_record(old_pt, DBRT_PTERM)) return 0;
  const auto* p = db_rec<db_pterm>(old_pt);
  assert_that(p->count == 2, "DB_PTERM_PTR(old_pt)->count == 2", __LINE__);
  if (p->count != 2) return 0;
  const std::int32_t literal = db_tail<std::int32_t>(p)[0];
  assert_that(literal != DB_NO_ID, "literal != DB_NO_ID", __LINE__);
  return literal;
}

// The record through which a fan-out reads the signal, and the slot; 0 none.
std::int32_t reading_record(std::int32_t rdf, std::int32_t fanout, int* slot) {
  if (fit_rdf1_feeds_rdf2(rdf, fanout, slot, 1)) return fanout;
  const db_rdf* f = fit_rdf(fanout);
  // collect_fanouts skips carry cells, so a read made by the carry half is found here through its
  // sum cell. The slot then belongs to the returned record, not to the fan-out.
  if ((f->mode_bits & DB_RDF_SUM) && f->dual_carry_id != 0 && fit_is_rdf(f->dual_carry_id) &&
      fit_rdf1_feeds_rdf2(rdf, f->dual_carry_id, slot, 1))
    return f->dual_carry_id;
  if (f->packed_dual != 0 && fit_is_rdf(f->packed_dual) && fit_rdf1_feeds_rdf2(rdf, f->packed_dual, slot, 1))
    return f->packed_dual;
  return 0;
}

struct FanoutLists {
  std::vector<std::int32_t> logic, secondary;
  int true_count[FIT_SLOTS] = {}, inverted_count[FIT_SLOTS] = {};
};

FanoutLists collect_fanouts(std::int32_t rdf, bool all_logic) {
  FanoutLists lists;
  for (std::int32_t f = db_find_next_rdf(0, fit_part_record_id); f != 0; f = db_find_next_rdf(f, fit_part_record_id)) {
    mdp_AdvanceClock();
    const db_rdf* r = fit_rdf(f);
    // Pin cells are left out and so go on reading the source directly after a split.
    if (f == rdf || (r->rdf_bits & FIT_RDF_PIN_CELL) || (r->mode_bits & (DB_RDF_CARRY | DB_RDF_PACKED_LOCAL)))
      continue;
    int slot = 0;
    const std::int32_t reader = reading_record(rdf, f, &slot);
    if (reader == 0) continue;
    if (all_logic || !is_secondary_slot(slot)) {
      lists.logic.push_back(f);
      if (slot < FIT_SLOTS) ++lists.true_count[slot];
    } else {
      lists.secondary.push_back(f);
      // Secondary readers are counted by polarity, because true and inverted uses of a slot are
      // capped separately when the load is estimated.
      if (fit_rdf1_feeds_eq_of_rdf2(-rdf, reader, slot, 0)) {
        ++lists.inverted_count[slot];
      } else {
        ++lists.true_count[slot];
      }
    }
  }
  return lists;
}

// Expects b of at least 1, which the callers ensure by raising limits below 1; ceil_div(10, 4) is
// 13 / 4 = 3.
int ceil_div(int a, int b) { return (a + b - 1) / b; }

// Whether the source itself keeps a share of its fan-outs (copies are made).
bool source_keeps_share(std::int32_t rdf) {
  // A source that is a pin, in a chain, tied to a RAM or packed partner, or fed by a routing cell
  // is not copied; buffers take over its listed fan-out instead.
  const db_rdf* r = fit_rdf(rdf);
  if ((r->rdf_bits & FIT_RDF_PIN_CELL) || r->lender != 0 || r->borrower != 0 || r->ram_rdf != 0 || r->packed_dual != 0)
    return false;
  if (fit_is_record(r->clique, DBRT_CLIQUE) && db_rec<db_clique>(r->clique)->clique_type == 1) return false;
  return !fit_rdf_fed_by_inserted_lcell(rdf);
}

}  // namespace

std::int32_t fit_insert_input_eq_lcell(std::int32_t rdf, int slot, int inverted) {
  const std::int32_t literal = buffer_literal(rdf, slot);
  if (literal == 0) return 0;
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return 0;
  // The inversion may sit on either side of the new cell, and the slot still sees the same signal.
  // For literal -7, inverted makes the cell pass 7 and the slot read the cell negated; otherwise
  // the cell itself inverts 7 and the slot reads it true.
  const std::int32_t slot_eq = fit_make_equation(inverted ? -id : id);
  const std::int32_t in1 = fit_make_equation(inverted ? -literal : literal);
  db_rdf* s = fit_rdf(rdf);
  db_rdf* n = fit_rdf(id);
  n->part = s->part;
  n->rdf_bits = RDFMC | RDFCOM | RDFAUTO;
  n->resource = DBRT_SOFT;
  n->mode_bits |= DB_RDF_ROUTING_CELL | (s->mode_bits & DB_RDF_SLOW_SLEW);
  n->input_eqs[10] = fit_sec_sig(10, 3) != 0 ? fit_vcc_eq : fit_gnd_eq;
  n->input_eqs[1] = fit_gnd_eq;
  fit_rdf_set_turbo(n, fit_part_turbo_bit(s->rdf_bits, s, RDFPIN | RDFOUT | RDFINP));
  n->reg_sfx = s->reg_sfx;
  n->more_bits |= FIT_RDF_INPUT_EQ_CELL;
  // The replaced equation is kept here, so it must be read before the slot is overwritten.
  // fit_delete_all_input_eq_lcells finds the cell by its INPUT_EQ flag and puts this equation
  // back.
  n->original_id = s->input_eqs[slot];
  if (slot == 10) n->mode_bits |= DB_RDF_OE_SOURCE;
  s->input_eqs[slot] = slot_eq;
  n->input_eqs[0] = in1;
  const std::int32_t new_literal = inverted ? -literal : literal;
  n->lut_inputs[3] = DB_ABS(literal);
  // Look-up input 3 holds the driver without its sign, so the mask carries the polarity: 0xFF00
  // passes the driver and 0x00FF inverts it.
  n->lut_mask = new_literal > 0 ? 0xFF00 : 0x00FF;
  char name[1025];
  fit_name_routing_cell(rdf, id, slot, 0, inverted, name);
  db_find_matching_assignment(id);
  fit_partitioner().fit_add_auto_lcell(1);
  fit_vdebug("LCELL (rdf_id=%d) inserted before %s of '%s' (rdf_id=%d)\n", id, kLongSlotNames[slot], name, rdf);
  return id;
}

int fit_rdf_fed_by_inserted_lcell(std::int32_t rdf) {
  for (std::int32_t input : fit_rdf(rdf)->lut_inputs) {
    const std::int32_t v = DB_ABS(input);
    if (v > DB_VCC_ID && fit_is_rdf(v) && (fit_rdf(v)->mode_bits & DB_RDF_ROUTING_CELL)) return 1;
  }
  return 0;
}

int fit_insert_lcell_to_split_fanout(std::int32_t rdf, int least, int logic_limit, int secondary_limit, int all_logic) {
  logic_limit = logic_limit < 1 ? 1 : logic_limit;
  secondary_limit = secondary_limit < 1 ? 1 : secondary_limit;
  const FanoutLists lists = collect_fanouts(rdf, all_logic != 0);
  const int logic_n = static_cast<int>(lists.logic.size());
  const int secondary_n = static_cast<int>(lists.secondary.size());
  int s = 0, secondary_cells = 0, logic_cells = 0;
  if (!all_logic) {
    const int columns = fit_ddf.aux_hdr.columns;
    // Each slot and polarity counts for at most one load per column. With 8 columns, 20 true and 3
    // inverted clock readers give 8 + 3 = 11; over a secondary limit of 10, the 23 readers need 3
    // cells.
    for (int slot : {2, 3, 7}) s += std::min(lists.true_count[slot], columns) + std::min(lists.inverted_count[slot], columns);
    if (s > secondary_limit) secondary_cells = ceil_div(secondary_n, secondary_limit);
    s = std::min(s, logic_limit);
  }
  // Secondary loads share the logic limit: with s at 11, a limit of 16 and 30 logic readers, the
  // sum 41 is over and 2 cells are wanted.
  if (s + logic_n > logic_limit) logic_cells = ceil_div(logic_n, logic_limit);
  if (least > 0) logic_cells = std::max(logic_cells, least);
  if (logic_cells == 0 && secondary_cells == 0) return 0;
  const bool duplicate = source_keeps_share(rdf);
  if (duplicate) {
    // A copied source serves a share itself, so one cell fewer is needed. The count may drop to
    // zero or below, and the list function then does nothing.
    --logic_cells;
    if (logic_n == 0) --secondary_cells;
  }
  if (secondary_n > 0) {
    // Once any split is made, the secondary readers get at least one cell, even if their own load
    // did not call for it.
    secondary_cells = std::max(secondary_cells, 1);
    fit_insert_lcell_to_split_fanout_list(rdf, lists.secondary.data(), secondary_n, secondary_cells, duplicate);
  }
  if (logic_n > 0) fit_insert_lcell_to_split_fanout_list(rdf, lists.logic.data(), logic_n, logic_cells, duplicate);
  return logic_cells > 0 || secondary_cells > 0 ? 1 : 0;
}

void fit_insert_lcell_to_split_fanout_list(std::int32_t rdf, const std::int32_t* list, int n, int cells, int duplicate) {
  if (cells < 1) return;
  char name[1025] = "";
  const db_rdf* r = fit_rdf(rdf);
  if (r->reg_id != 0 || r->pin_id != 0 || r->auto_pin_name[0] != '\0')
    db_get_rdf_hpath(name, rdf, r->reg_id != 0 ? 3 : 1);
  fit_vdebug("%s %d LCELLs to split %d fanouts of '%s' ...", duplicate ? "Duplicating" : "Inserting", cells, n, name);
  int remaining = n;
  for (int k = 0; k < cells; ++k) {
    // The counter lives on the source record, so numbers go on rising across the secondary and
    // logic lists and do not repeat.
    const int number = ++fit_rdf(rdf)->use_count;
    const std::int32_t made = fit_create_routing_rdf(rdf, FIT_LCELL_AFTER, duplicate, number);
    // Readers not yet dealt out stay on the source when a cell cannot be made.
    if (made == 0) return;
    fit_partitioner().get_new_lcell_assign(made);
    // Dividing what remains by the drivers still to serve keeps the shares even. Ten readers over
    // 2 copies give 4, then 3, and leave 3 on the source; over 2 buffers they give 5 and 5,
    // leaving none.
    const int remaining_cells = cells - k + (duplicate ? 1 : 0);
    const int share = ceil_div(remaining, remaining_cells);
    assert_that(share > 0, "lcell_fanout > 0", __LINE__);
    for (int m = 0; m < share && remaining > 0; ++m)
      fit_substitute_routing_rdf(made, rdf, list[--remaining], 1, 1);
  }
}
