// The fitter as a module of the shell (entry points, attributes, its view of
// the database tables), and the source locations attached to its messages so
// that the user can go from a message to the design or assignment behind it.

#include <cstdio>
#include <cstring>

#include "errhand/eh.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_project.h"

HWND fit_mdi_frame_window = nullptr;
HINSTANCE qls_current_module_handle = nullptr;

namespace {

// Both pointers stay null until fit_qls_init hands their addresses to the database's registration
// calls.
db_record** fit_db_record_ptr = nullptr;
const db_record_info_t* fit_db_record_info = nullptr;

// The net source type of a location in the project's assignment file.
constexpr int kAssignmentFileSource = 12;

}  // namespace

int fit_DllEntry() { return 1; }

int fit_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 10, 0x8000, 0x8000, "FIT");
  return 1;
}

int fit_qls_init(HWND frame, HWND, HINSTANCE module) {
  fit_register_string_table();
  fit_mdi_frame_window = frame;
  db_register_ptr_db_record_ptr(&fit_db_record_ptr);
  db_register_ptr_db_record_info(&fit_db_record_info);
  qls_current_module_handle = module;
  fit_register_router_services();
  return 1;
}

// Fills the table through which the router calls back into the fitter. The chip arrives as an
// untyped pointer and is cast unchecked, so it must be the fit_bme_chip_rec that fit_bme_mux
// passes to mux_init_design_info.
void fit_register_router_services() {
  mux_fitter_services services;
  services.place_cell = fit_bme_place_cell;
  services.unplace_cell = fit_bme_unplace_cell;
  services.cell_would_be_legal = fit_bme_cell_would_be_legal;
  services.place_and_assign_pin = fit_place_and_assign_pin;
  services.lab_spare_expanders = fit_lab_spare_expanders;
  services.renumber_labs = fit_bme_renumber_labs;
  services.chip_periphery = [](void* chip) { return fit_bme_router_periphery(*static_cast<fit_bme_chip_rec*>(chip)); };
  // The sense is inverted: an unlocked field of 0 answers 1. Row and column index directly, so
  // both must already exist in the chip.
  services.lab_locked = [](void* chip, int row, int col) {
    const fit_bme_chip_rec& c = *static_cast<fit_bme_chip_rec*>(chip);
    return c.row[static_cast<std::size_t>(row)]->col[static_cast<std::size_t>(col)]->unlocked == 0 ? 1 : 0;
  };
  // Row and col pick the entry by its logical place; only the phys fields change. The row's phys
  // is rewritten on each call, so calls for LABs of one row must agree on physical_row, or the
  // last one stands.
  services.set_physical_lab = [](void* chip, int row, int col, int physical_row, int physical_col) {
    fit_bme_row& r = *static_cast<fit_bme_chip_rec*>(chip)->row[static_cast<std::size_t>(row)];
    r.phys = physical_row;
    r.col[static_cast<std::size_t>(col)]->phys = physical_col;
  };
  mux_set_fitter_services(services);
}

void fit_locate(std::int32_t record) {
  if (fit_print_flag != 1 || record == 0) return;
  if (fit_is_rdf(record)) {
    const db_rdf* r = fit_rdf(record);
    // A logic record is replaced by its pin record, or by its register record when it has no pin;
    // with neither, nothing is located.
    record = r->pin_id != 0 ? r->pin_id : r->reg_id;
    if (record == 0) return;
  }
  db_locate(record);
}

void fit_locate_rdf_assignment(std::int32_t rdf) {
  if (fit_print_flag != 1) return;
  const db_rdf* r = fit_rdf(rdf);
  if (!fit_is_record(r->Assign, DBRT_ASSIGN)) {
    db_dump_database("fitter");
    fit_dump_info(0);
    return;
  }
  const auto* a = db_rec<db_assign>(r->Assign);
  int line = a->line_number;
  // An index within the record's entries takes that entry's own line; otherwise the record's line
  // stands. With cnt 3, index 2 uses the third entry, while 3 or -1 falls back.
  if (r->Assign_index >= 0 && r->Assign_index < a->cnt) line = db_tail<db_assign_entry>(a)[r->Assign_index].line_number;
  char text[1025] = "";
  db_get_string(text, r->Assign, a->hierarchy);
  hrw_location location{};
  std::snprintf(location.node_path, sizeof location.node_path, "%s", text);
  if (!hrw_location_to_hpath(hrw_get_compiler_tree_id(), &location) || location.kind == 0) return;
  char path[1025] = "";
  ge_get_src_path(path, ge_get_design_name(), ge_net_src_str(location.kind));
  const bool by_line = location.kind == kAssignmentFileSource && line > 0;
  eh_write_error_locations(location.kind, by_line ? nullptr : text, line, 0, path);
}

namespace {

// Tries the assignment, then the pin, then the register. True means one of these was present, not
// that a location was written, since the locate calls can return early.
bool locate_cell_itself(const fit_cell* cell) {
  if (fit_rdf(cell->rdf_id)->Assign != 0) {
    fit_locate_rdf_assignment(cell->rdf_id);
    return true;
  }
  if (cell->pin_id != 0) {
    fit_locate(cell->pin_id);
    return true;
  }
  if (cell->reg_id != 0) {
    fit_locate(cell->reg_id);
    return true;
  }
  return false;
}

}  // namespace

void fit_locate_pin_assignment(const fit_cell* cell) {
  if (fit_print_flag != 1 || cell == nullptr || cell->rdf_id == 0) return;
  if (locate_cell_itself(cell)) return;
  // The carry partner stands in only when the cell has no assignment, pin or register of its own.
  if (cell->carry_partner != nullptr) locate_cell_itself(cell->carry_partner);
}
