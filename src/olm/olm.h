// The older interconnect router (module 97, "olm"): with CMP_USE_OLD_MUX on
// (family other than 16) the newer router hands its entry points and queries
// to it.  So far: its device model loaded from the old-router flavour of a
// part's routing architecture and kept between runs, its router cells, the
// peripheral-signal sources, the fitter's device questions and the device
// and design dumps.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"

struct ddf;
struct fit_cell;
struct maf_device_data;

// ---- Module entry points (olm_dll.cpp) ---------------------------------------------------
int olm_DllEntry();                                            // 1
int olm_qls_attributes(mapp_attrib_rec* record);               // module 97, library; 1
int olm_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the database views, binds to mux; 1
void olm_register_string_table();
// Fills the newer router's table of the older router's twins.
void olm_bind_to_newer_router();

// ---- Device model and design (olm_root.cpp) ------------------------------------------------
// Loads the part's device model, or keeps it for the same part and 2x2 setting.
void olm_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2);
// The same for a compile: a part the older router has no routing
// architecture for (no old-flavour file, or one that reaches no pin) is
// refused first, with a fatal message naming it.
void olm_compile_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2);
// Binds the fitter's cells and chip record (or null) and builds the router cells.
void olm_init_design_info(fit_cell** cell_list, void* chip);
// Frees the design data of a run (safe without one).
void olm_free_design_info();
// Frees the device model (safe without one).
void olm_free_device_info();
// Frees both and reports the memory used since the last clean-up.
void olm_clean_up();

// ---- Device questions (olm_model.cpp, olm_query.cpp, olm_periph.cpp) ----------------------------
// The device tables, in the layouts of the old-format records; one record, refilled by every call.
maf_device_data* olm_get_maf_device_data_ptrs();
// Fills table[row][row I/O][column] with macrocell pins that reach each row I/O.
void olm_init_horizontal_io_to_vpin(int*** table);
// 1 when the I/O (macrocell) at the pin reaches a peripheral signal over its lines.
int olm_io_feeds_periphery(int vpin);
int olm_mcell_feeds_periphery(int vpin);
// The 0-ended list of macrocell pins driving the row lines of the pin's I/O.
void olm_get_io_gh_drivers(int vpin, int** drivers);
// 1 when the bonded row I/Os reach every row, 0 when each reaches its own.
int olm_horizontals_feed_every_row();
// Always -1: no half-row section feeds a pin in the older router.
int olm_section_feeding_pin_via_hh(int vpin);
// Clears the array: no macrocell drives a single-pin resource here.
void olm_mcells_feeding_single_pin_resource(int type, int vpin, int* vpins, int size);
