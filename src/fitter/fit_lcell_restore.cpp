// Taking inserted logic cells out again, and recreating those of an earlier
// compilation.  A "before" cell gives its logic back to the macrocell it was
// made from; an input-equation cell gives its slot back the equation it
// replaced; the records they were made of are freed.  On a new compilation
// the back-annotation names of inserted cells ("<node>~fit~<slot>") come
// back as assignments, and each names the cell to make again.

#include <cstring>
#include <map>
#include <set>
#include <strings.h>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"

namespace {

// The bits a "before" insertion took from its macrocell (and RDFCOM).
constexpr std::uint32_t kMovedBits = 0x20u | RDFCOM | RDFSYN | RDFASY | 0x400u | RDFGLCLR_CELL | RDFGLPRE_CELL |
                                     RDFGLALOAD_CELL;

// The single product term of a one-term equation, or 0.
std::int32_t single_term(std::int32_t eq) {
  const std::int32_t* terms = nullptr;
  return fit_eq_terms(eq, &terms) == 1 ? DB_ABS(terms[0]) : 0;
}

void free_or_report(std::int32_t id) {
  if (id != 0 && db_is_valid_record(id) && !db_free_record(id))
    fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "can't free auto inserted lcell from database");
}

void give_logic_back(std::int32_t e, std::int32_t c) {
  fit_substitute_routing_rdf(e, c, c, 0, 1);
  db_rdf* er = fit_rdf(e);
  const db_rdf* cr = fit_rdf(c);
  er->original_id = 0;
  if (cr->rdf_bits & RDFINP) {
    er->rdf_bits |= cr->rdf_bits;
  } else {
    er->rdf_bits = (er->rdf_bits & ~RDFCOM) | (cr->rdf_bits & kMovedBits);
  }
  er->resource = cr->resource;
  er->pterms_required = cr->pterms_required;
  er->mode_bits &= ~DB_RDF_WAS_BEFORE;
  for (int slot = 0; slot < 10; ++slot) er->input_eqs[slot] = cr->input_eqs[slot];
}

// A routing cell in front of a cell's first input (the cell kept its
// logic; its first input was replaced) rather than a cell its logic moved
// into: it passes its driver through its look-up table and the cell keeps
// the equation it replaced.
bool is_routing_before_cell(std::int32_t e, std::int32_t c) {
  const db_rdf* cr = fit_rdf(c);
  return cr->resource == DBRT_SOFT && cr->lut_mask == 0xFF00 && cr->lut_inputs[3] != 0 &&
         fit_is_record(fit_rdf(e)->original_id, DBRT_DB_EQUATION);
}

void give_input_back(std::int32_t e, std::int32_t c) {
  db_rdf* er = fit_rdf(e);
  const std::int32_t driver = fit_rdf(c)->lut_inputs[3];
  er->input_eqs[0] = er->original_id;
  er->original_id = 0;
  for (std::int32_t& input : er->lut_inputs)
    if (input == c) input = driver;
  er->mode_bits &= ~DB_RDF_WAS_BEFORE;
  const std::int32_t in1 = fit_rdf(c)->input_eqs[0];
  const std::int32_t in1_term = single_term(in1);
  free_or_report(in1_term);
  free_or_report(DB_ABS(in1));
}

// The hierarchical name by which an assignment names an RDF's node.
void node_name_of(std::int32_t rdf, char* name) {
  name[0] = '\0';
  const db_rdf* r = fit_rdf(rdf);
  if (r->reg_id != 0) {
    db_get_rdf_hpath(name, rdf, 3);
  } else if (r->pin_id != 0) {
    db_get_rdf_hpath(name, rdf, 1);
  }
}

// The chip's first RDF of that node name (cells of other chips are not
// this fit's to change).
std::int32_t find_node(const std::string& node) {
  char name[1025];
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0; rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    node_name_of(rdf, name);
    if (name[0] != '\0' && strcasecmp(name, node.c_str()) == 0) return rdf;
  }
  return 0;
}

bool is_input_eq_cell(std::int32_t id) {
  return id > DB_VCC_ID && fit_is_rdf(id) && (fit_rdf(id)->more_bits & FIT_RDF_INPUT_EQ_CELL);
}

// The equation and product term of a one-literal equation made by an
// insertion, when nothing else of the chip still reads them.
void add_one_literal_records(std::int32_t eq, std::set<std::int32_t>& records) {
  if (!fit_is_record(eq, DBRT_DB_EQUATION)) return;
  records.insert(DB_ABS(eq));
  if (const std::int32_t term = single_term(eq); term != 0) records.insert(term);
}

void drop_records_still_read(std::set<std::int32_t>& records) {
  for (std::int32_t rdf = db_find_next_record(0, DBRT_RDF); rdf != 0; rdf = db_find_next_record(rdf, DBRT_RDF)) {
    for (std::int32_t eq : fit_rdf(rdf)->input_eqs) {
      if (records.erase(DB_ABS(eq)) == 0) continue;
      if (const std::int32_t term = single_term(eq); term != 0) records.erase(term);
    }
  }
}

// The routing cells made after a cell of the part (buffers and copies that
// took over its fan-out), each with the cell it stands for: its original,
// followed through routing cells made after routing cells.  Those that
// took over an output-enable source are left out when asked.
std::map<std::int32_t, std::int32_t> cells_made_after(bool keep_enables) {
  std::map<std::int32_t, std::int32_t> made;
  for (std::int32_t r = db_find_next_rdf(0, fit_part_record_id); r != 0;
       r = db_find_next_rdf(r, fit_part_record_id)) {
    const db_rdf* x = fit_rdf(r);
    if (!(x->mode_bits & DB_RDF_ROUTING_CELL) || (x->more_bits & FIT_RDF_INPUT_EQ_CELL)) continue;
    if (keep_enables && (x->mode_bits & DB_RDF_OE_SOURCE)) continue;
    const std::int32_t original = x->original_id;
    if (original > DB_VCC_ID && original != r && fit_is_rdf(original)) made[r] = original;
  }
  for (auto& [cell, original] : made)
    for (std::size_t hops = 0; made.count(original) != 0 && hops < made.size(); ++hops)
      original = made.at(original);
  return made;
}

// Every factor of the term (and of the terms it names) that reads one of
// the cells gets the cell's original, its sign kept.
void give_factors_back(std::int32_t term, const std::map<std::int32_t, std::int32_t>& made,
                       std::set<std::int32_t>& seen) {
  if (!seen.insert(term).second) return;
  auto* p = db_rec<db_pterm>(term);
  std::int32_t* factors = db_tail<std::int32_t>(p);
  for (int k = 0; k < p->count && factors[k] != 0; ++k) {
    const std::int32_t v = DB_ABS(factors[k]);
    if (v <= DB_VCC_ID) continue;
    if (fit_is_record(v, DBRT_PTERM)) {
      give_factors_back(v, made, seen);
    } else if (const auto at = made.find(v); at != made.end()) {
      factors[k] = factors[k] < 0 ? -at->second : at->second;
    }
  }
}

}  // namespace

bool fit_parse_inserted_lcell_name(const char* name, std::string* node, int* slot, int* inverted) {
  const char* mark = std::strstr(name, "~fit~");
  if (mark == nullptr) return false;
  const char* last = std::strrchr(name, '~');
  const char* text = last + 1;
  *inverted = *text == 'n' ? 1 : 0;
  if (*inverted) ++text;
  *slot = fit_get_rdf_input_equation_index(text);
  if (*slot < 0) return false;
  node->assign(name, static_cast<std::size_t>(mark - name));
  return true;
}

void fit_qls_remove_all_inserted_lcells() {
  if (!fit_qls_lcell_family()) return;
  for (std::int32_t e = db_find_next_rdf(0, fit_part_record_id); e != 0; e = db_find_next_rdf(e, fit_part_record_id)) {
    if (!(fit_rdf(e)->mode_bits & DB_RDF_WAS_BEFORE)) continue;
    const std::int32_t eq = fit_rdf(e)->input_eqs[0];
    const std::int32_t term = single_term(eq);
    const std::int32_t c = DB_ABS(fit_eq_single_literal(eq));
    if (c <= DB_VCC_ID || !fit_is_rdf(c)) {
      fit_internal(FIT_I_TEXT, __LINE__, fit_source_name(__FILE__), "can't free auto inserted lcell from database");
      continue;
    }
    if (is_routing_before_cell(e, c)) {
      give_input_back(e, c);
    } else {
      give_logic_back(e, c);
    }
    free_or_report(c);
    free_or_report(term);
    free_or_report(DB_ABS(eq));
  }
}

int fit_count_routing_cells_after() { return static_cast<int>(cells_made_after(false).size()); }

int fit_remove_routing_cells_after(int keep_enables) {
  const std::map<std::int32_t, std::int32_t> made = cells_made_after(keep_enables != 0);
  if (made.empty()) return 0;
  std::set<std::int32_t> seen, records;
  for (std::int32_t r = db_find_next_rdf(0, fit_part_record_id); r != 0;
       r = db_find_next_rdf(r, fit_part_record_id)) {
    if (made.count(r) != 0) continue;
    db_rdf* x = fit_rdf(r);
    for (std::int32_t eq : x->input_eqs) {
      const std::int32_t* terms = nullptr;
      if (!fit_is_record(DB_ABS(eq), DBRT_DB_EQUATION)) continue;
      const int n = fit_eq_terms(DB_ABS(eq), &terms);
      for (int k = 0; k < n; ++k)
        if (fit_is_record(DB_ABS(terms[k]), DBRT_PTERM)) give_factors_back(DB_ABS(terms[k]), made, seen);
    }
    for (std::int32_t& input : x->lut_inputs)
      if (const auto at = made.find(input); at != made.end()) input = at->second;
  }
  for (const auto& [cell, original] : made) {
    db_rdf* o = fit_rdf(original);
    o->mode_bits &= ~DB_RDF_WAS_AFTER;
    if (fit_rdf_lcell_field(o, DB_RDF_LCELL_INSERT_AFTER_SHIFT) == FIT_LCELL_BY_FITTER)
      fit_rdf_set_lcell_field(o, DB_RDF_LCELL_INSERT_AFTER_SHIFT, 0);
    if (fit_rdf(cell)->mode_bits & DB_RDF_OE_SOURCE) o->mode_bits |= DB_RDF_OE_SOURCE;
    if (fit_rdf(cell)->resource == DBRT_SOFT) add_one_literal_records(fit_rdf(cell)->input_eqs[0], records);
  }
  for (const auto& entry : made) free_or_report(entry.first);
  drop_records_still_read(records);
  for (std::int32_t id : records) db_free_record(id);
  return static_cast<int>(made.size());
}

void fit_delete_all_input_eq_lcells() {
  std::set<std::int32_t> made;
  for (std::int32_t rdf = db_find_next_rdf(0, fit_part_record_id); rdf != 0;
       rdf = db_find_next_rdf(rdf, fit_part_record_id)) {
    mdp_AdvanceClock();
    for (int slot = 0; slot < FIT_SLOTS; ++slot) {
      const std::int32_t eq = fit_rdf(rdf)->input_eqs[slot];
      const std::int32_t cell = DB_ABS(Fit_Trivial_Source(eq));
      if (cell == DB_ABS(eq) || !is_input_eq_cell(cell)) continue;
      add_one_literal_records(eq, made);
      add_one_literal_records(fit_rdf(cell)->input_eqs[0], made);
      fit_rdf(rdf)->input_eqs[slot] = fit_rdf(cell)->original_id;
      if (!db_free_record(cell)) fit_vdebug("Can't free input eq lcell (rdf_id=%d)", cell);
    }
  }
  drop_records_still_read(made);
  for (std::int32_t id : made) db_free_record(id);
}

int fit_restore_fitter_inserted_lcell() {
  int restored = 0;
  char text[1025];
  for (std::int32_t a = db_find_next_record(0, DBRT_ASSIGN); a != 0; a = db_find_next_record(a, DBRT_ASSIGN)) {
    text[0] = '\0';
    if (db_ptr(a)->symbol_table != 0) db_get_string(text, a, db_rec<db_assign>(a)->hierarchy);
    std::string node;
    int slot = 0, inverted = 0;
    if (!fit_parse_inserted_lcell_name(text, &node, &slot, &inverted)) continue;
    const std::int32_t rdf = find_node(node);
    if (rdf == 0) {
      fit_vdebug("Can't find node '%s' to restore fitter inserted lcell", node.c_str());
      continue;
    }
    fit_restore_inserted_lcell_for_rdf(rdf, slot, inverted);
    restored = 1;
  }
  return restored;
}

std::int32_t fit_restore_inserted_lcell_for_rdf(std::int32_t rdf, int slot, int inverted) {
  FIT_ASSERT(rdf > 0);
  FIT_ASSERT(slot >= 0 && slot <= DB_MAXIMUM_RESOURCE_EQS);
  if (rdf <= 0 || slot < 0 || slot > DB_MAXIMUM_RESOURCE_EQS) return 0;
  std::int32_t made = 0;
  if (slot == 0 && (fit_rdf(rdf)->mode_bits & DB_RDF_WAS_BEFORE)) {
    return 0;  // two assignments naming the same cell make it once
  } else if (slot == 0) {
    // Where the removal takes "before" cells out again, a restored one is
    // of the kind it undoes: the logic moves into the new cell.
    made = fit_qls_lcell_family() ? fit_qls_insert_lcell_before(rdf) : fit_create_routing_cell(rdf, FIT_LCELL_BEFORE);
  } else if (slot == FIT_SLOTS) {
    made = fit_create_routing_cell(rdf, FIT_LCELL_AFTER);
  } else {
    made = fit_insert_input_eq_lcell(rdf, slot, inverted);
  }
  if (made != 0) fit_partitioner().get_new_lcell_assign(made);
  return made;
}
