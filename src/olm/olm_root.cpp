// The module's conventions and the entry points of a run around the
// routing itself: messages and checks, debug lines, settings and the tick
// count; loading or keeping the device model, binding the fitter's design,
// freeing both and the clean-up with its memory figure.

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "database/db_types.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "mw/mw_kernel.h"
#include "olm/olm_internal.h"

std::int32_t olm_part_record_id = 0;
ddf* olm_ddf = nullptr;
int olm_ignore_2x2_muxes = 0;
fit_cell** olm_fitter_cell_list = nullptr;
void* olm_fitter_bme_chip = nullptr;
fit_periphery* olm_fitter_bme_periphery = nullptr;
int olm_ignore_assigns_if_necessary = 0;
int olm_dump_device_flag = 0, olm_dump_design_flag = 0;
char olm_loaded_device[9] = "";
long olm_cumulative_memory = 0;
std::FILE* dev_fp = nullptr;
std::FILE* mafp = nullptr;

namespace {

olm_report_observer observer = nullptr;
std::uint32_t platform_ticks() { return static_cast<std::uint32_t>(GetTickCount()); }
olm_tick_source tick_source = platform_ticks;

bool stops(msg_id id) {
  const char kind = static_cast<char>(id >> 24);
  return kind == 'I' || kind == 'F';
}

// Reports through the compiler message layer, which counts the message and,
// for an internal or fatal one inside a compile, leaves for the compile's
// catch point.  Outside a compile such a message ends the router's work here.
void report(msg_id id, va_list args) {
  if (observer != nullptr) {
    char text[EH_STRING_SIZE] = "";
    va_list copy;
    va_copy(copy, args);
    eh_get_vstring(text, id, copy);
    va_end(copy);
    observer(id, text);
  }
  if (eh_report_vmsg(id, args)) mdp_check_errors(id);
}

// The part name held by the part's database record, "" when there is none.
std::string part_name_of(std::int32_t part_record_id) {
  const db_part* part = part_record_id > 0 ? db_rec<db_part>(part_record_id) : nullptr;
  return part != nullptr ? std::string(part->part_name) : std::string();
}

// The chip's programming-file name without folder and extension: the base
// of the design dump in the project's folder.
std::string chip_base_of(std::int32_t part_record_id) {
  const db_part* part = part_record_id > 0 ? db_rec<db_part>(part_record_id) : nullptr;
  std::string name = part != nullptr ? std::string(part->pof) : std::string();
  if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name.empty() ? std::string("chip") : name;
}

// The routing-architecture name of the part, whole: a part without one, or
// with one longer than the 8 characters the model keeps, is an internal error.
void maf_name_of(const std::string& part, char (&name)[9]) {
  const char* maf = ge_maf_part_name(part.c_str());
  if (maf == nullptr || *maf == '\0' || std::strcmp(maf, "-") == 0) {
    const std::string text = "part \"" + part + "\" has no routing architecture";
    olm_stop(OLM_I_STATE, OLM_ROOT, __LINE__, text.c_str());
  }
  if (std::strlen(maf) >= sizeof name) {
    const std::string text = "the routing architecture name \"" + std::string(maf) + "\" of part \"" + part +
                             "\" is longer than 8 characters";
    olm_stop(OLM_I_STATE, OLM_ROOT, __LINE__, text.c_str());
  }
  std::strcpy(name, maf);
}

// The setting of a key, with where it came from; null when there is none.
const char* setting(const char* key, bool* from_ini) {
  *from_ini = false;
  if (const char* v = ge_get_prj_cfg(key)) return v;
  *from_ini = true;
  return ge_get_cfg(key);
}

void notice(const char* key, const char* value, bool from_ini) {
  if (from_ini) {
    olm_error(OLM_M_INI_SETTING, key, value);
  } else {
    const char* design = ge_get_design_name();
    olm_error(OLM_M_PRJ_SETTING, design != nullptr ? design : "", key, value);
  }
}

}  // namespace

// ---- Messages ------------------------------------------------------------------------------
olm_report_observer olm_set_report_observer(olm_report_observer o) {
  olm_report_observer old = observer;
  observer = o;
  return old;
}

void olm_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  if (stops(id)) throw olm_stopped{};
}

void olm_stop(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
  throw olm_stopped{};
}

void olm_debug_message(const char* format, ...) {
  char text[259];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  olm_error(OLM_D_DEBUG, text);
}

void olm_check_failed(const char* expression, int line, const char* unit) {
  olm_stop(OLM_I_CHECK, expression, line, unit);
}

void olm_cell_check_failed(const olm_cell* cell, const char* expression, int line, const char* unit) {
  if (cell == nullptr || cell->fitter_cell == nullptr) olm_check_failed(expression, line, unit);
  const fit_cell* f = cell->fitter_cell;
  const int number = f->bme != nullptr ? f->bme->cell_number : f->cell_list_index + 1;
  olm_stop(OLM_I_CELL_CHECK, expression, line, unit, f->name != nullptr ? f->name : "", number, cell->number);
}

// ---- Settings ----------------------------------------------------------------------------------
int olm_cfg_variable_is_on(const char* key, const char* default_value) {
  bool from_ini = false;
  const char* value = setting(key, &from_ini);
  const bool found = value != nullptr;
  if (!found) value = default_value;
  if (found && strcasecmp(value, default_value) != 0) notice(key, value, from_ini);
  const bool on = strcasecmp(value, "ON") == 0;
  if (on || strcasecmp(value, "OFF") == 0) return on ? 1 : 0;
  // Neither ON nor OFF: warned about, and read as the opposite of the default.
  olm_error(OLM_W_ON_OFF, key, value, default_value);
  return strcasecmp(default_value, "ON") != 0 ? 1 : 0;
}

int olm_int_cfg_variable_value(const char* key, int default_value) {
  bool from_ini = false;
  const char* value = setting(key, &from_ini);
  if (value == nullptr) return default_value;
  const int result = static_cast<int>(std::strtol(value, nullptr, 10));
  if (result != default_value) notice(key, value, from_ini);
  return result;
}

// ---- Time ----------------------------------------------------------------------------------------
olm_tick_source olm_set_tick_source(olm_tick_source source) {
  olm_tick_source old = tick_source;
  tick_source = source != nullptr ? source : platform_ticks;
  return old;
}

std::uint32_t olm_ticks() { return tick_source(); }

void olm_report_time(const char* what, std::uint32_t ms) {
  olm_debug_message("%s -- %ld.%03ld seconds", what, static_cast<long>(ms / 1000), static_cast<long>(ms % 1000));
}

// ---- Entry points ------------------------------------------------------------------------------
void olm_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2) {
  olm_part_record_id = part_record_id;
  olm_ddf = record;
  OLM_CHECK(olm_ddf != NULL, OLM_ROOT);
  olm_gh_drivers_per_lab = olm_ddf->hdr.MaxMC;
  olm_hh_drivers_per_lab = olm_has_half_rows() ? olm_ddf->hdr.MaxMC : 0;
  olm_dump_device_flag = olm_cfg_variable_is_on("OLM_DUMP_DEVICE", "OFF");
  const int force_reload = (ignore_2x2 != 0) != (olm_ignore_2x2_muxes != 0) ? 1 : 0;
  olm_ignore_2x2_muxes = ignore_2x2;
  char name[9] = "";
  maf_name_of(part_name_of(part_record_id), name);
  const std::uint32_t start = olm_ticks();
  olm_create_device(name, force_reload);
  olm_report_time("olm_create_device()", olm_ticks() - start);
  if (olm_dump_device_flag) olm_dump_device(name);
}

void olm_init_design_info(fit_cell** cell_list, void* chip) {
  olm_check_device_loaded(OLM_ROOT);
  olm_fitter_cell_list = cell_list;
  olm_fitter_bme_chip = chip;
  if (chip != nullptr && mux_get_fitter_services().chip_periphery != nullptr) {
    fit_periphery* periphery = mux_get_fitter_services().chip_periphery(chip);
    if (olm_fitter_bme_periphery == nullptr)
      olm_fitter_bme_periphery = periphery;
    else if (olm_fitter_bme_periphery != periphery)
      olm_check_failed("olm_fitter_bme_periphery == bme_chip->periphery", __LINE__, OLM_ROOT);
  }
  olm_dump_design_flag = olm_cfg_variable_is_on("OLM_DUMP_DESIGN", "OFF");
  olm_create_cell_list();
}

void olm_unbuilt(const char* service) {
  cmp_service_unavailable("older interconnect router", service);
  if (eh_catch_point_active()) eh_jump_to_catch_point();
  throw olm_stopped{};
}

int olm_route_design(int place_labs, int ignore_assigns_if_necessary) {
  olm_check_device_loaded(OLM_ROOT);
  std::uint32_t t0 = olm_ticks();
  olm_ignore_assigns_if_necessary = ignore_assigns_if_necessary;
  olm_reset_routing_info();
  if (olm_fitter_bme_periphery != nullptr) olm_assign_peripheral_signals();
  std::uint32_t routing = olm_ticks() - t0;
  olm_set_cell_must_feed_row();
  if (olm_fitter_bme_chip != nullptr && place_labs) {
    const std::uint32_t start = olm_ticks();
    olm_place_all_virtual_labs();
    // The fitter's cells follow their LABs to the physical places (their
    // row and column constraints are read against the macrocells next).
    if (mux_get_fitter_services().renumber_labs != nullptr) mux_get_fitter_services().renumber_labs();
    olm_report_time("olm_place_all_virtual_labs()", olm_ticks() - start);
  }
  t0 = olm_ticks();
  const int result = olm_assign_cells();
  olm_fill_in_pin_assignments();
  routing += olm_ticks() - t0;
  olm_report_time("olm_route_design()", routing);
  if (olm_dump_design_flag) olm_dump_design(chip_base_of(olm_part_record_id).c_str());
  if (olm_number_of_rows > 0 && olm_cfg_variable_is_on("OLM_DUMP_STATS", "OFF")) olm_dump_stats();
  return result;
}

namespace {

// Whether a pin of the loaded model can be driven: a row or column line
// reaches it (olm_mark_dedicated_inputs leaves only the others inputs).
bool model_drives_a_pin() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i)
      if (!olm_row_io_array[r][i]->dedicated_input) return true;
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i)
      if (!olm_column_io_array[c][i]->dedicated_input) return true;
  return false;
}

}  // namespace

void olm_compile_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2) {
  // A part the old flavour was not written for (devgen says why it could
  // not express the part's routing) is refused before anything is placed.
  const std::string part = part_name_of(part_record_id);
  char name[9] = "";
  maf_name_of(part, name);
  char path[GE_PATH_SIZE] = "";
  olm_maf_path(path, name);
  if (access(path, R_OK) != 0) olm_stop(OLM_F_NO_ARCHITECTURE, part.c_str(), "");
  olm_init_device_info(part_record_id, record, ignore_2x2);
  // So is one whose model reaches no pin: every output would stay unrouted.
  if (olm_number_of_io_per_row + olm_number_of_io_per_column > 0 && !model_drives_a_pin())
    olm_stop(OLM_F_NO_ARCHITECTURE, part.c_str(), " (its model has no path from the macrocells to the pins)");
}

int olm_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip, fit_periphery* periphery,
              int ignore_assigns_if_necessary, int ignore_2x2) {
  olm_fitter_bme_periphery = periphery;
  olm_init_device_info(part_record_id, record, ignore_2x2);
  olm_init_design_info(cell_list, chip);
  const int result = olm_route_design(0, ignore_assigns_if_necessary);
  if (result == 0) olm_create_mux_records();
  olm_free_design_info();
  return result;
}

int olm_compile_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip,
                      fit_periphery* periphery, int ignore_assigns_if_necessary, int ignore_2x2) {
  olm_compile_init_device_info(part_record_id, record, ignore_2x2);
  return olm_entry(part_record_id, cell_list, record, chip, periphery, ignore_assigns_if_necessary, ignore_2x2);
}

void olm_free_design_info() {
  olm_free_cell_list();
  olm_free_virtual_lab_info();
  olm_free_permutation_array();
  for (std::FILE** f : {&dev_fp, &mafp})
    if (*f != nullptr) {
      std::fclose(*f);
      *f = nullptr;
    }
  olm_fitter_bme_chip = nullptr;
  olm_fitter_bme_periphery = nullptr;
  olm_fitter_cell_list = nullptr;
}

void olm_free_device_info() {
  olm_free_info_structures();
  if (olm_fast_input_array != nullptr) {
    for (int i = 0; i < olm_number_of_fast_inputs; ++i) olm_free(&olm_fast_input_array[i]);
    olm_free(&olm_fast_input_array);
  }
  olm_free_device_pool();
  olm_loaded_device[0] = '\0';
  olm_clear_model_globals();
}

void olm_clean_up() {
  olm_free_design_info();
  olm_free_device_info();
  olm_debug_message("olm_clean_up() cumulative memory used -- %ld", olm_cumulative_memory);
  olm_cumulative_memory = 0;
}

// ---- The device description ------------------------------------------------------------------
std::uint32_t olm_part_mask() { return olm_ddf != nullptr ? olm_ddf->hdr.flags : 0; }
bool olm_has_half_rows() { return (olm_part_mask() & OLM_PM_HALF_ROWS) != 0; }
int olm_vpin_count() { return olm_ddf != nullptr ? olm_ddf->hdr.VPNum : 0; }

const ddf_vp& olm_vp(int vpin) {
  OLM_CHECK(olm_ddf != NULL && olm_ddf->vp != NULL, OLM_UTIL);
  OLM_CHECK(vpin >= 0 && vpin <= olm_ddf->hdr.VPNum, OLM_UTIL);
  return olm_ddf->vp[vpin];
}

int olm_vp_io_index(int vpin) {
  const ddf_vp& p = olm_vp(vpin);
  return (p.mask & GE_VP_INPUT) != 0 ? p.periph_index : -1;
}

int olm_router_lab_of_device_lab(int device_lab) {
  if (olm_ddf == nullptr || olm_ddf->lab_tab == nullptr || device_lab < 0 || device_lab >= olm_ddf->lab_count)
    return -1;
  return olm_ddf->lab_tab[device_lab].value;
}

bool olm_part_has_2x2_muxes() {
  return (olm_part_mask() & OLM_PM_2X2) != 0 && olm_ddf != nullptr && olm_ddf->hdr.TotalMC >= 128;
}
