// The interconnect router (module 69, "mux"), part 1: the device model of a
// row/column part built from its routing architecture, the fitter's
// interconnect queries and the old-format tables of the interconnect.
#pragma once

#include <cstdint>
#include <vector>

#include "genlib/ge_module.h"

struct ddf;

// ---- Module entry points (mux_support.cpp) ---------------------------------------------
int mux_DllEntry();                                            // 1
int mux_qls_attributes(mapp_attrib_rec* record);               // module 69, library; 1
int mux_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the database views; 1
void mux_register_string_table();

// ---- Device model entry points (mux_main.cpp) ------------------------------------------
// Loads the part's device model, or reuses it for the same part and 2x2
// setting; the older router when the project selects it.
void mux_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2);
// Releases the device model.
void mux_free_device_info();
// Releases everything the router holds and prints its memory statistics.
void mux_clean_up();

// ---- Design entry points (mux_driver.cpp) ----------------------------------------------
struct fit_cell;
struct fit_periphery;
// Builds the router cells of a chip's fitter cells (chip: the row/column
// chip record, or null).
void mux_init_design_info(fit_cell** cell_list, void* chip);
// Routes every cell; 0 when all are routed, 1 when some cell is not.
int mux_route_design(int place_labs, int ignore_assigns, int recovery_mode);
// Writes the routing result into the database.
void mux_create_mux_records();
// The work bound of the routing calls that follow (mux_route.cpp): at most
// `steps` search steps (0: unbounded), counted from 0; past it no cell is
// ripped up or moved again, so the routing ends with what it has.
void mux_set_work_bound(long long steps);
// Search steps taken since the bound was set.
long long mux_work_done();
// 1 when the steps have reached the bound.
int mux_work_bound_reached();
// Called every `interval` search steps with the steps taken and the cells
// routed of all (null: none); the fitter tells a long routing's progress.
using mux_work_observer = void (*)(long long steps, int routed, int cells);
void mux_set_work_observer(mux_work_observer observer, long long interval);
// Releases the design's cells (safe without a design).
void mux_free_design_info();
// The fitter's placement calls the router makes; the fitter fills them at
// start-up (a missing one is reported as not available).
struct mux_fitter_services {
  void (*place_cell)(fit_cell* cell, int row, int column) = nullptr;
  void (*unplace_cell)(fit_cell* cell, int whole) = nullptr;
  int (*cell_would_be_legal)(fit_cell* cell, int row, int column) = nullptr;
  void (*place_and_assign_pin)(fit_cell* cell, int vpin) = nullptr;
  void (*unassign_pin)(fit_cell* cell) = nullptr;
  // The shareable expanders a LAB of a product-term part has left as the
  // fitter placed its cells and inputs (a large figure where there is no
  // limit); the router spends them when it gives an input a pin of another LAB.
  int (*lab_spare_expanders)(int lab) = nullptr;
  void (*renumber_labs)() = nullptr;
  // The periphery lists of a row/column chip record.
  fit_periphery* (*chip_periphery)(void* chip) = nullptr;
  // LAB records of a row/column chip record (row and column from 1): 1 when
  // the LAB must stay where the fitter put it; the physical row and column
  // the router's LAB placement gives it.
  int (*lab_locked)(void* chip, int row, int column) = nullptr;
  void (*set_physical_lab)(void* chip, int row, int column, int physical_row, int physical_column) = nullptr;
};
void mux_set_fitter_services(const mux_fitter_services& services);
// The services the fitter filled (the older router reaches the fitter
// through them too).
const mux_fitter_services& mux_get_fitter_services();
// One whole chip: load, build, route, write when routed, release.
int mux_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip, fit_periphery* periphery,
              int ignore_assigns, int ignore_2x2);

// ---- The older router (module olm), bound at its start-up (mux_older.cpp) ---------------
// When the project selects the older router, the entry points and queries
// of this module hand each call to its twin here.  The older router lies
// above this module and fills the table when it starts; an entry it leaves
// empty is reported as not available and answers failure.
struct maf_device_data;
struct mux_older_router {
  void (*init_device_info)(std::int32_t part_record_id, ddf* record, int ignore_2x2) = nullptr;
  void (*free_device_info)() = nullptr;
  void (*clean_up)() = nullptr;
  void (*init_design_info)(fit_cell** cell_list, void* chip) = nullptr;
  void (*free_design_info)() = nullptr;
  maf_device_data* (*get_maf_device_data_ptrs)() = nullptr;
  void (*init_horizontal_io_to_vpin)(int*** table) = nullptr;
  int (*io_feeds_periphery)(int vpin) = nullptr;
  int (*mcell_feeds_periphery)(int vpin) = nullptr;
  void (*get_io_gh_drivers)(int vpin, int** drivers) = nullptr;
  int (*horizontals_feed_every_row)() = nullptr;
  int (*section_feeding_pin_via_hh)(int vpin) = nullptr;
  // The routing run: route the bound design (0 every cell routed), one
  // whole chip, and the records of a routed chip.
  int (*route_design)(int place_labs, int ignore_assigns) = nullptr;
  int (*entry)(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip, fit_periphery* periphery,
               int ignore_assigns, int ignore_2x2) = nullptr;
  void (*create_mux_records)() = nullptr;
};
void mux_bind_older_router(const mux_older_router& entries);
const mux_older_router& mux_get_older_router();

// ---- Old-format tables of the interconnect (mux_old.cpp) --------------------------------
struct mux_old_cell;
struct mux_old_maf_header {
  std::int32_t rows, columns, row_lines_per_row, gv_per_column, hio_per_row, vio_per_column, dedicated_inputs,
      routing_elements, reserved;
};
struct mux_old_row_line;
struct mux_old_gv;
struct mux_old_pia {
  std::int32_t row, column;
  mux_old_cell* source;
};
struct mux_old_io {
  std::int32_t row, column, index;
  mux_old_cell* source;
  std::int32_t kind;  // 2 row I/O, 1 column I/O, 3 dedicated input
  mux_old_row_line* gh[4];
  mux_old_gv* gv[4];
  mux_old_row_line* dedicated_gh[13][4];
  std::int32_t vpin;
};
struct mux_old_mcell {
  std::int32_t row, column, index;
  mux_old_cell* source;
  mux_old_gv* gv[4];
  mux_old_row_line* row_lines[4];
};
// A peripheral signal: the row of a row line that drives it, its source
// twice, and a word the fitter uses as its own mark.
struct mux_periph_signal {
  std::int32_t pin_row;
  mux_old_cell* source;
  mux_old_cell* source2;
  std::int32_t used;
};
struct mux_old_row_line {
  std::int32_t row, index;
  mux_old_cell* source;
  mux_old_io* hio[10];
  mux_old_pia* pia[60][2];
  mux_periph_signal* periph[10];
  std::int32_t section;
  mux_old_mcell* mcells[4];
};
struct mux_old_gv {
  std::int32_t column, index;
  mux_old_cell* source;
  mux_old_io* vio[10];
  mux_old_row_line* row_lines[13][4];
};
struct mux_old_cell {
  void* fitter_cell;
  mux_old_mcell* mcell;
  mux_old_io* io;
  std::int32_t id, mux_cell_index, input, unused[4], routing_order;
};
inline constexpr int MUX_PERIPH_KINDS = 4;     // output enable, clock, clear, clock enable
inline constexpr int MUX_PERIPH_SIGNALS = 50;  // signals of each kind
inline constexpr int MUX_OLD_MAX_COLUMNS = 60;
inline constexpr int MUX_OLD_MAX_ROWS = 13;
// The tables the fitter and the fit viewer read (slots 0 to 68).
struct maf_device_data {
  const mux_old_maf_header* header;
  mux_old_io** dedicated_inputs;      // [index]
  mux_old_pia*** pias;                // [LAB][index]
  mux_old_gv*** gvs;                  // [column][index]
  mux_old_row_line*** row_lines;      // [row][entry]
  mux_old_io*** vios;                 // [column][index]
  mux_old_io*** hios;                 // [row][index]
  mux_old_mcell*** mcells;            // [LAB][index]
  mux_periph_signal*** periph;        // [kind][index]
  std::int32_t column_sections[MUX_OLD_MAX_COLUMNS];
};
using mux_maf_device_data = maf_device_data;

// ---- Interconnect queries for the fitter (mux_query.cpp) --------------------------------
// The old-format tables with the old header in slot 0.
maf_device_data* mux_get_maf_device_data_ptrs();
// Fills table[row][HIO index][slot] with the pins of the macrocells that reach each row I/O.
void mux_init_horizontal_io_to_vpin(int*** table);
// Peripheral classes (mask 0x3C) an I/O pin or a macrocell pin can drive.
int mux_io_feeds_periphery(int vpin);
int mux_mcell_feeds_periphery(int vpin);
// Zero-terminated list of macrocell pins competing with the pin for row lines.
void mux_get_io_gh_drivers(int vpin, int** drivers);
// 1 when the bonded row I/O reaches every LAB.
int mux_horizontals_feed_every_row();
// The macrocell pins that can feed a single-pin OE (22) or CE (23) resource.
void mux_mcells_feeding_single_pin_resource(int type, int vpin, int* vpins, int max);
// The macrocell pins whose outputs reach the I/O pin over the interconnect
// (through column and row lines, as the router may route them), each once,
// in the order the walk meets them; none for a pin without an I/O element
// or with the older router's tables.
std::vector<int> mux_mcells_reaching_io(int vpin);
// Column section of the first macrocell driving a half-row line into the pin; -1 none.
int mux_section_feeding_pin_via_hh(int vpin);
int mux_section_feeding_ram_via_hh();
// Bin fitting: 1 when every group fits whole in a bin (slot 0 holds the totals).
int mux_do_groups_fit_in_bins(int* bins, int* groups, int bin_count, int group_count);
