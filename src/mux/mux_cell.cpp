// The router cell's base behaviour: construction, pin-twin pairing, routing
// marks, group weights and routing order, placement with undo, the LAB of a
// moved cell and the link from the cell's RDF record to its routing tree.

#include "database/db.h"
#include "database/db_types.h"
#include "mux/mux_internal.h"

int mux_in_lab_placement = 0;

namespace {

constexpr const char* kUnit = "muxcell";

}  // namespace

MUX_CELL_CLASS* mux_get_cell_from_fitter_cell(const CELL* fitter_cell) {
  return fitter_cell != nullptr ? static_cast<MUX_CELL_CLASS*>(fitter_cell->router_cell) : nullptr;
}

int MUX_CELL_CLASS::fitter_cell_number() const {
  if (fitter_cell == nullptr) return 0;
  return fitter_cell->bme != nullptr ? fitter_cell->bme->cell_number : fitter_cell->cell_list_index + 1;
}

void MUX_CELL_CLASS::cell_check_failed(const char* condition, int line, const char* unit) const {
  const char* name = fitter_cell != nullptr && fitter_cell->name != nullptr ? fitter_cell->name : "";
  mux_internal_error(MUX_I_CELL_CHECK, condition, line, unit, name, fitter_cell_number(), id);
}

MUX_CELL_CLASS::MUX_CELL_CLASS(int id_arg, CELL* fitter_cell_arg, int lab_arg, MUXT_CELL_CLASS_CELL_TYPE type)
    : id(id_arg), fitter_cell(fitter_cell_arg), lab(lab_arg), cell_type(type) {
  if (lab != MUX_NULL_LAB) {
    MUX_CELL_CHECK(lab >= 0);
    MUX_CELL_CHECK(lab < mux_number_of_labs);
    row = lab / mux_number_of_columns;
    column = lab % mux_number_of_columns;
  } else if (fitter_cell_arg != nullptr && (fitter_cell_arg->rdfbits & MUX_RDFURAM) != 0) {
    MUX_CELL_CHECK(fitter_cell_arg->bme != NULL);
    row = fitter_cell_arg->bme->row - 1;
    MUX_CELL_CHECK(row >= 0);
    MUX_CELL_CHECK(row < mux_number_of_rows);
  }
}

MUX_CELL_CLASS::~MUX_CELL_CLASS() {
  if (feeds_row != nullptr) mux_free(&feeds_row);
}

// ---- The base class's LAB operations: only the kinds that move answer them --------------------
int MUX_CELL_CLASS::can_be_moved_to_lab(int) {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::can_be_moved_to_lab() should never be called.");
}
void MUX_CELL_CLASS::get_changed_input_list(MUX_CELL_LIST_CLASS*, int) {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::get_changed_input_list() should never be called.");
}
void MUX_CELL_CLASS::remove_from_lab() {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::remove_from_lab() should never be called.");
}
void MUX_CELL_CLASS::add_to_lab(int) {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__, "The default MUX_CELL_CLASS::add_to_lab() should never be called.");
}

// ---- Pairing ----------------------------------------------------------------------------------
void MUX_CELL_CLASS::set_mcell_output_dual_for_outputs() {
  MUX_CELL_CHECK(this->fitter_cell != NULL);
  MUX_CELL_CHECK(this->mcell_output_dual == NULL);
  MUX_CELL_CLASS* twin = nullptr;
  if (CELL* source = fitter_cell->dual; source != nullptr) {
    MUX_CELL_CHECK(source->dual == this->fitter_cell);
    twin = mux_get_cell_from_fitter_cell(source);
  } else if (parent_cell != nullptr) {
    MUX_CELL_CHECK(this->parent_cell->mcell_output_dual == NULL);
    twin = parent_cell;
  } else if (fitter_cell->ilist != nullptr && fitter_cell->ilist[0] != nullptr) {
    MUX_CELL_CHECK(this->fitter_cell->ilist[1] == NULL);
    twin = mux_get_cell_from_fitter_cell(fitter_cell->ilist[0]);
  }
  if (twin == nullptr) return;
  mcell_output_dual = twin;
  MUX_CELL_CHECK(this->mcell_output_dual->mcell_output_dual == NULL);
  twin->mcell_output_dual = this;
}

// ---- Routing marks -----------------------------------------------------------------------------
void MUX_CELL_CLASS::mark_cell_begin_routing(MUX_CELL_CLASS* cell) {
  if (cell->being_routed) cell->cell_check_failed("!cell->being_routed", __LINE__, kUnit);
  cell->being_routed = 1;
}
void MUX_CELL_CLASS::mark_cell_end_routing(MUX_CELL_CLASS* cell) {
  if (!cell->being_routed) cell->cell_check_failed("cell->being_routed", __LINE__, kUnit);
  cell->being_routed = 0;
}
void MUX_CELL_CLASS::end_routing(MUX_ROUTING_ELEMENT_LIST_CLASS* candidates) {
  process_cells_in_group(mark_cell_end_routing);
  if (candidates != nullptr) mux_routing_element_list_bank->put_free_item(candidates);
}

// ---- Routing order -----------------------------------------------------------------------------
void MUX_CELL_CLASS::distribute_weights_in_group() {
  if (get_first_cell_to_be_placed() != this) return;
  int best_class = weight_class, best_weight = weight;
  process_cells_in_group([&](MUX_CELL_CLASS* c) {
    if (c->weight_class > best_class) best_class = c->weight_class;
    if (c->weight > best_weight) best_weight = c->weight;
  });
  weight_class = best_class;
  weight = best_weight;
}

int MUX_CELL_CLASS::routing_order_compare(const MUX_CELL_CLASS** a, const MUX_CELL_CLASS** b) {
  const MUX_CELL_CLASS* x = *a;
  const MUX_CELL_CLASS* y = *b;
  if (x->weight_class != y->weight_class) return x->weight_class < y->weight_class ? 1 : -1;
  if (x->weight != y->weight) return x->weight < y->weight ? 1 : -1;
  return 0;
}

// ---- Placement ---------------------------------------------------------------------------------
void MUX_CELL_CLASS::place(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CHECK(element != NULL);
  if (routing_element == nullptr) {
    routing_element = element;
    mux_record_undo(MUX_UNDO_PLACE, this, element);
    return;
  }
  MUX_CELL_CHECK(this->routing_element == element);
}

void MUX_CELL_CLASS::unplace() {
  MUX_CELL_CHECK(this->routing_element != NULL);
  mux_record_undo(MUX_UNDO_UNPLACE, this, routing_element);
  routing_element = nullptr;
}

int mux_run_cell_undo_command(const MUX_UNDO_CLASS& r, int redo) {
  if (r.command != MUX_UNDO_PLACE && r.command != MUX_UNDO_UNPLACE) return 0;
  auto* cell = static_cast<MUX_CELL_CLASS*>(r.target);
  if ((redo != 0) == (r.command == MUX_UNDO_PLACE))
    cell->place(static_cast<MUX_ROUTING_ELEMENT_CLASS*>(r.argument));
  else
    cell->unplace();
  return 1;
}

void MUX_CELL_CLASS::reset_lab(int lab_arg) {
  MUX_CELL_CHECK(this->lab != MUX_NULL_LAB);
  MUX_CELL_CHECK(lab_arg >= 0);
  MUX_CELL_CHECK(lab_arg < mux_number_of_labs);
  row = lab_arg / mux_number_of_columns;
  column = lab_arg % mux_number_of_columns;
  lab = lab_arg;
}

// ---- Database link -----------------------------------------------------------------------------
namespace {

db_rdf* rdf_of(const CELL* c) {
  const std::int32_t id = c->rdf_id;
  return db_is_valid_record(id) ? reinterpret_cast<db_rdf*>(db_record_ptr[id]) : nullptr;
}

}  // namespace

void MUX_CELL_CLASS::set_mux_id(long mux_id) {
  if (twin_shares_fitter_cell() && cell_type != MUX_CELL_MCELL) return;
  db_rdf* rdf = rdf_of(fitter_cell);
  MUX_CELL_CHECK(rdf != NULL);
  MUX_CELL_CHECK(rdf->mux == DB_NO_ID);
  rdf->mux = static_cast<std::int32_t>(mux_id);
}

long MUX_CELL_CLASS::get_mux_id() const {
  const db_rdf* rdf = rdf_of(fitter_cell);
  return rdf != nullptr ? rdf->mux : DB_NO_ID;
}

void MUX_CELL_CLASS::create_mux_records() {
  // The MUX_ELEMENT records of an element's tree come with the record
  // writer; until then a placed cell has nothing to link.
  if (routing_element == nullptr) return;
  MUX_CELL_CHECK(routing_element->assigned_cell() == this);
}

void MUX_CELL_CLASS::create_mux_records_for_outputs() {
  if (mcell_output_dual != nullptr) return;
  MUX_CELL_CLASS::create_mux_records();
}
