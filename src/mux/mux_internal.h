// Inside the router: element types, routing elements, the device
// information, undo records and the globals of the device model.
#pragma once

#include <cstdint>
#include <vector>

#include "genlib/app/ge_maf.h"
#include "genlib/ge_ddf.h"
#include "mux/mux.h"
#include "mux/mux_list.h"
#include "mux/mux_support.h"

// ---- Routing codes (DBT_MUX_TYPE) ------------------------------------------------------
enum DBT_MUX_TYPE : int {
  DB_MT_NONE = 0, DB_MT_MCELL, DB_MT_MCELL_SWAP, DB_MT_RAM_BIT, DB_MT_PIA, DB_MT_RAM_PIA, DB_MT_HIO, DB_MT_VIO,
  DB_MT_GH, DB_MT_FAST_INPUT_GH, DB_MT_DCLK_GH, DB_MT_HHL, DB_MT_HHR, DB_MT_GV, DB_MT_RAM_GV, DB_MT_PERIPHERAL_CLK,
  DB_MT_PERIPHERAL_CLR, DB_MT_PERIPHERAL_OE, DB_MT_PERIPHERAL_CE, DB_MT_FAST_INPUT, DB_MT_FAST_INPUT_BUFFER,
  DB_MT_PIA_INPUT, DB_MT_SINGLE_PIN_OE, DB_MT_SINGLE_PIN_CE, DB_MT_UNKNOWN
};
// Short name of a code ("UNKNOW" beyond the table).
const char* mux_type_short_name(int code);

inline constexpr int MUX_NULL_ROW = -1, MUX_NULL_COLUMN = -1, MUX_NULL_LAB = -1, MUX_NULL_VPIN = 0;
inline constexpr int MUX_MAX_MCELLS_PER_LAB = 16;
inline constexpr int MUX_MAX_ROWS = 13, MUX_MAX_COLUMNS = 60;
inline constexpr int MUX_FLAG_INPUT = 2, MUX_FLAG_OUTPUT = 4;

// Destination classes.
inline constexpr int MUX_DEST_PIA = 1, MUX_DEST_IO = 2, MUX_DEST_PCLK = 4, MUX_DEST_PCLR = 8, MUX_DEST_POE = 16,
                     MUX_DEST_PCE = 32, MUX_DEST_RAM_PIA = 64, MUX_DEST_SPOE = 128, MUX_DEST_SPCE = 256;

// ---- Element types ---------------------------------------------------------------------
class MUX_ELEMENT_TYPE_CLASS : public mux_object {
 public:
  char name[32];
  DBT_MUX_TYPE type;
  int flags;
  int path_weight;
  int min_group, max_group;
  int min_index, max_index;
  MUX_ROUTING_ELEMENT_CLASS*** elements;

  MUX_ELEMENT_TYPE_CLASS(const char* name, DBT_MUX_TYPE type, int flags, int path_weight, int min_group,
                         int max_group, int min_index, int max_index);
  ~MUX_ELEMENT_TYPE_CLASS() override;
  virtual MUX_ROUTING_ELEMENT_CLASS* alloc_element(int row, int column, int index, int maf_index, int source_count,
                                                   int destination_count) = 0;
  virtual MUX_ROUTING_ELEMENT_CLASS* get_element(int row, int column, int index) = 0;
  virtual int location_in_range(int row, int column, int index) const = 0;

  MUX_ROUTING_ELEMENT_CLASS* get_element_in_group(int group, int index) const {
    MUX_CHECK(group >= this->min_group, "muxelemt.h");
    MUX_CHECK(group <= this->max_group, "muxelemt.h");
    MUX_CHECK(index >= this->min_index, "muxelemt.h");
    MUX_CHECK(index <= this->max_index, "muxelemt.h");
    return elements[group - min_group][index - min_index];
  }
  int get_min_index() const { return min_index; }
  int get_max_index() const { return max_index; }
  int index_count() const { return max_index - min_index + 1; }
  int get_bad_cause_type() const;
  int is_io() const { return (flags & (MUX_FLAG_INPUT | MUX_FLAG_OUTPUT)) != 0; }

 protected:
  MUX_ROUTING_ELEMENT_CLASS* store(int group, int row, int column, int index, int maf_index, int sources,
                                   int dests);
};

class MUX_ROW_ELEMENT_TYPE_CLASS : public MUX_ELEMENT_TYPE_CLASS {
 public:
  using MUX_ELEMENT_TYPE_CLASS::MUX_ELEMENT_TYPE_CLASS;
  MUX_ROUTING_ELEMENT_CLASS* alloc_element(int row, int column, int index, int maf_index, int sources,
                                           int dests) override;
  MUX_ROUTING_ELEMENT_CLASS* get_element(int row, int column, int index) override;
  int location_in_range(int row, int column, int index) const override;
};
class MUX_COLUMN_ELEMENT_TYPE_CLASS : public MUX_ELEMENT_TYPE_CLASS {
 public:
  using MUX_ELEMENT_TYPE_CLASS::MUX_ELEMENT_TYPE_CLASS;
  MUX_ROUTING_ELEMENT_CLASS* alloc_element(int row, int column, int index, int maf_index, int sources,
                                           int dests) override;
  MUX_ROUTING_ELEMENT_CLASS* get_element(int row, int column, int index) override;
  int location_in_range(int row, int column, int index) const override;
};
class MUX_LAB_ELEMENT_TYPE_CLASS : public MUX_ELEMENT_TYPE_CLASS {
 public:
  using MUX_ELEMENT_TYPE_CLASS::MUX_ELEMENT_TYPE_CLASS;
  MUX_ROUTING_ELEMENT_CLASS* alloc_element(int row, int column, int index, int maf_index, int sources,
                                           int dests) override;
  MUX_ROUTING_ELEMENT_CLASS* get_element(int row, int column, int index) override;
  int location_in_range(int row, int column, int index) const override;
};
class MUX_DEDICATED_ELEMENT_TYPE_CLASS : public MUX_ELEMENT_TYPE_CLASS {
 public:
  using MUX_ELEMENT_TYPE_CLASS::MUX_ELEMENT_TYPE_CLASS;
  MUX_ROUTING_ELEMENT_CLASS* alloc_element(int row, int column, int index, int maf_index, int sources,
                                           int dests) override;
  MUX_ROUTING_ELEMENT_CLASS* get_element(int row, int column, int index) override;
  int location_in_range(int row, int column, int index) const override;
};

// ---- Routing elements ------------------------------------------------------------------
class MUX_ROUTING_ELEMENT_CLASS {
 public:
  int row;
  int column;
  int index;
  int lab;
  int maf_index;
  int vpin;
  MUX_ELEMENT_TYPE_CLASS* type;
  MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS sources;
  MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS dests;
  MUX_CELL_CLASS* cell;
  MUX_CELL_CLASS* required_cell;
  MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS cell_sources;
  MUX_ROUTING_ELEMENT_CONNECT_LIST_CLASS cell_dests;
  int lock_count;
  int traced;
  int destination_type;
  std::int16_t min_pia_lab[5], max_pia_lab[5];
  std::int16_t min_ram_pia_row[5], max_ram_pia_row[5];
  int reachable_destination_type;
  MUX_ROUTING_ELEMENT_CLASS* parent;
  int path_length_weight;
  int placed_drivers;
  MUX_ROUTING_ELEMENT_CLASS* main_gh;
  MUX_ROUTING_ELEMENT_CLASS* main_hh;
  MUX_ROUTING_ELEMENT_CLASS* alternate_destination;
  int priority_queue_index;

  MUX_ROUTING_ELEMENT_CLASS(MUX_ELEMENT_TYPE_CLASS* type, int row, int column, int index, int maf_index,
                            int source_count, int destination_count);
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer);

  void add_dest(MUX_ROUTING_ELEMENT_CLASS* dest);
  void set_vpin(int v) {
    MUX_CHECK(this->vpin == MUX_NULL_VPIN, "muxelem.h");
    vpin = v;
  }
  // Routing state, each change recorded for undo.
  void add_cell_dest(MUX_ROUTING_ELEMENT_CLASS* dest);
  void delete_cell_dest(MUX_ROUTING_ELEMENT_CLASS* dest);
  void delete_all_cell_dests();
  void assign_cell(MUX_CELL_CLASS* cell_arg);
  void unassign_cell();
  void set_alternate_destination(MUX_ROUTING_ELEMENT_CLASS* alternate);
  void clear_alternate_destination();
  void set_parent(MUX_ROUTING_ELEMENT_CLASS* parent_arg);
  void clear_parent();
  void replace_parent(MUX_ROUTING_ELEMENT_CLASS* parent_arg);
  void unroute();

  MUX_CELL_CLASS* assigned_cell() const { return cell; }
  int is_used() const { return cell != nullptr; }
  MUX_CELL_CLASS* get_required_cell() const { return required_cell; }
  void set_required_cell(MUX_CELL_CLASS* cell_arg);
  void hold() { ++lock_count; }
  void release() {
    --lock_count;
    MUX_CHECK(this->lock_count >= 0, "muxelem.h");
  }
  int is_traced() const { return traced; }
  int is_type(int code) const { return type->type == code; }
  int is_mcell() const { return is_type(DB_MT_MCELL); }
  int can_be_output() const { return (type->flags & MUX_FLAG_OUTPUT) != 0; }
  int get_lab() const { return lab; }
  int get_path_weight() const { return type->path_weight; }

  int precheck(const MUX_CELL_CLASS* cell_arg) const;
  // Database records of the element's tree (mux_records.cpp): the id of its
  // MUX_ELEMENT record; the BIT_ADDRESS record selecting this element as the
  // driver of dest (0 when the data has none); the leaf's used-as code.
  std::int32_t create_mux_record(const MUX_ROUTING_ELEMENT_CLASS* parent_arg);
  std::int32_t set_assembler_info(const MUX_ROUTING_ELEMENT_CLASS* dest) const;
  void set_used_as(std::int32_t mux_id) const;
  // How far the cell's destinations lie from this element, 0 to 4 (mux_kinds.cpp).
  void calculate_path_length_weight(MUX_CELL_CLASS* cell_arg);
  int no_alternate_cell_source(const MUX_ROUTING_ELEMENT_CLASS* element) const;
  MUX_ROUTING_ELEMENT_CLASS* get_single_cell_source() const;
  int get_active_sources() const;
  int can_be_fed_by_io() const;
  int is_fed_by_io() const;
  static int compare(const void* a, const void* b);
  MUX_ROUTING_ELEMENT_CLASS* determine_main_gh() const;
  MUX_ROUTING_ELEMENT_CLASS* determine_main_hh() const;
  const char* get_name() const;
  int can_reach_labs(int first_lab, int last_lab) const;

  // Destination reach analysis (mux_reach.cpp).
  static void determine_potential_destinations();
  static void get_destinations();
  static void make_destination_queue(int dest_type, MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue);
  static void mark_pia_destination_sources(MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue);
  static void mark_ram_pia_destination_sources(MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue);
  static void mark_other_destination_sources(int dest_type, MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue);
  static void check_min_max_pia();
};

// ---- Device information ----------------------------------------------------------------
class MUX_DEVICE_INFO_CLASS {
 public:
  MUX_ELEMENT_TYPE_LIST_CLASS* element_type_list = nullptr;
  int mcells_per_lab = 0, gh_per_row = 0, hhl_per_row = 0, hhr_per_row = 0, gv_per_column = 0, hio_per_row = 0,
      vio_per_column = 0, pia_per_lab = 0;
  MUX_ELEMENT_TYPE_CLASS* mcell_element_type = nullptr;
  MUX_ELEMENT_TYPE_CLASS* ram_bit_element_type = nullptr;

  void set_element_type_list(MUX_ELEMENT_TYPE_LIST_CLASS* list);
  MUX_ELEMENT_TYPE_CLASS* get_element_type(int code) const;
  void determine_mcell_element_type();
  void determine_ram_bit_element_type();
  MUX_ROUTING_ELEMENT_CLASS* get_element(int code, int row, int column, int index) const;
  int get_mcells_per_lab() const { return mcells_per_lab; }
  int get_gh_per_row() const { return gh_per_row; }
  int get_hhl_per_row() const { return hhl_per_row; }
  int get_hhr_per_row() const { return hhr_per_row; }
  int get_gv_per_column() const { return gv_per_column; }
  int get_hio_per_row() const { return hio_per_row; }
  int get_vio_per_column() const { return vio_per_column; }
  int get_pia_per_lab() const { return pia_per_lab; }
  MUX_ELEMENT_TYPE_CLASS* get_mcell_element_type() const { return mcell_element_type; }
  MUX_ELEMENT_TYPE_CLASS* get_ram_bit_element_type() const { return ram_bit_element_type; }

 private:
  int count_of(int code) const;
};
extern MUX_DEVICE_INFO_CLASS mux_device_info;

// ---- Undo ------------------------------------------------------------------------------
enum MUXT_UNDO_COMMAND : int {
  MUX_UNDO_ADD_CELL_DEST = 1, MUX_UNDO_DELETE_CELL_DEST, MUX_UNDO_ASSIGN_CELL, MUX_UNDO_UNASSIGN_CELL, MUX_UNDO_PLACE,
  MUX_UNDO_UNPLACE, MUX_UNDO_SET_ROUTING_ELEMENT, MUX_UNDO_CLEAR_ROUTING_ELEMENT, MUX_UNDO_CONNECT_PERMUTATION_SET,
  MUX_UNDO_DISCONNECT_PERMUTATION_SET, MUX_UNDO_SET_PERMUTATION_SET_GH, MUX_UNDO_CLEAR_PERMUTATION_SET_GH,
  MUX_UNDO_SET_ALTERNATE_DESTINATION, MUX_UNDO_CLEAR_ALTERNATE_DESTINATION, MUX_UNDO_SET_PARENT,
  MUX_UNDO_CLEAR_PARENT, MUX_UNDO_REMOVE_FROM_LAB, MUX_UNDO_ADD_TO_LAB, MUX_UNDO_DEACTIVATE_CELL_DEST,
  MUX_UNDO_ACTIVATE_CELL_DEST
};
class MUX_UNDO_CLASS {
 public:
  MUXT_UNDO_COMMAND command;
  void* target;
  void* argument;
  static long long commands_executed;
  void undo();
  void redo();
};
// Test hook: told the undo stack's depth after every change it records
// (`undone` 0) and after every return to a noted depth (`undone` 1), when
// the routing state must be the one it had at that depth.
using mux_undo_observer = void (*)(int depth, int undone);
mux_undo_observer mux_set_undo_observer(mux_undo_observer observer);
void mux_tell_undo_observer(int depth, int undone);
// The router cells' commands (placing, destinations, LAB moves); 0 for others.
int mux_run_cell_undo_command(const MUX_UNDO_CLASS& record, int redo);

class MUX_UNDO_STACK_CLASS : public mux_object {
 public:
  int array_size = 0;
  int depth = 0;
  int max_depth = 0;
  MUX_UNDO_CLASS* records = nullptr;
  long long transactions = 0;  // a long routing makes billions

  MUX_UNDO_STACK_CLASS() = default;
  explicit MUX_UNDO_STACK_CLASS(int size);
  ~MUX_UNDO_STACK_CLASS() override;
  void grow_array(int n);
  void make_room(int n) {
    if (array_size < n) grow_array(n - array_size);
  }
  void push(const MUX_UNDO_CLASS& record);
  MUX_UNDO_CLASS pop();
  int get_depth() const { return depth; }
};
extern int mux_undo_active;
extern MUX_UNDO_STACK_CLASS* mux_undo_stack;
// Records a change when recording is on.
void mux_record_undo(MUXT_UNDO_COMMAND command, void* target, void* argument);

// ---- Per-LAB, per-row and per-column information ---------------------------------------
struct MUXS_LAB_INFO {
  std::int32_t lab, dest_cell_id;
  MUXS_LAB_INFO* borrower;
  MUXS_LAB_INFO* lender;
  std::int32_t has_chain_cells, cell_count;
  MUX_CELL_CLASS** cells;
  std::int32_t used_by_virtual_lab, same_row_io, virtual_lab, fitter_lab, pia_used, pia_destinations, input_gh;
};
struct MUXS_ROW_INFO {
  std::int32_t row, dest_cell_id, input_gh_lines_used, cells, ram_pia_destinations, fixed_io_count;
  MUX_CELL_CLASS** fixed_io_cells;
};
struct MUXS_COLUMN_INFO {
  std::int32_t column, section;
  std::int32_t gv_lines_used[2];
  std::int32_t gh_drivers_used[13][2];
  std::int32_t hh_drivers_used[13][2];
  std::int32_t gh_driver_needed[13][16];
  std::int32_t vertical_pins, output_pins, chain_cells, candidate_labs, gh_loading_limit, hh_loading_limit;
  MUXS_COLUMN_INFO* hh_partner;
  MUXS_COLUMN_INFO* gh_partner;
  MUXS_COLUMN_INFO* neighbor;
  std::int32_t fixed_io_count;
  MUX_CELL_CLASS** fixed_io_cells;
};

// ---- Globals of the device model -------------------------------------------------------
// Set: a source already reached is widened one length of the element at a
// time, as a source that is the element itself is (tests compare it with the
// widening by each length's extreme candidates).
extern int mux_reach_step_by_step_widening;
extern char mux_loaded_device[33];
extern maf_record mux_maf_info;
extern int mux_number_of_rows, mux_number_of_columns, mux_number_of_labs, mux_mcells_per_lab;
extern MUX_ELEMENT_TYPE_LIST_CLASS* mux_element_type_list;
extern MUXS_LAB_INFO* mux_lab_info;
extern MUXS_ROW_INFO* mux_row_info;
extern MUXS_COLUMN_INFO* mux_column_info;
extern int mux_reduce_weave_secondary_loading;
extern MUX_UNDO_STACK_BANK_CLASS* mux_undo_stack_bank;
extern MUX_CELL_LIST_BANK_CLASS* mux_cell_list_bank;
extern MUX_ROUTING_ELEMENT_QUEUE_BANK_CLASS* mux_routing_element_queue_bank;
extern MUX_ROUTING_ELEMENT_LIST_BANK_CLASS* mux_routing_element_list_bank;
extern int mux_routing_assignment_total;
// Entry-point globals (mux_main.cpp).
extern std::int32_t mux_part_record_id;
extern ddf* mux_ddf;
extern int mux_ignore_2x2_muxes;

// Part-mask tests of the loaded device.
std::uint32_t mux_part_mask();
bool MUX_DEVICE_HAS_TWO_HALVES();
bool MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER();
bool mux_device_ignores_2x2_muxes();

// ---- Device model (mux_dev.cpp) --------------------------------------------------------
void mux_create_device(const char* part_name, int force);
void mux_read_maf(const char* part_name);
// Builds the model from data already read into mux_maf_info.
void mux_build_model_from_maf();
// Loads a model from a routing-architecture image in memory (tests, fuzzing).
void mux_create_device_from_data(const char* maf_name, const std::uint8_t* data, std::size_t size);
void mux_map_virtual_pins();
void mux_clear_virtual_pins();
int mux_feeds_same_row_io(const MUX_ROUTING_ELEMENT_CLASS* element, int row);
MUXS_COLUMN_INFO* mux_get_column_info_hh_partner(MUXS_COLUMN_INFO* column_info);
MUXS_COLUMN_INFO* mux_get_column_info_gh_partner(MUXS_COLUMN_INFO* column_info);
void mux_init_banks();
void mux_delete_banks();
// Element walks in list, group and index order, skipping empty slots.
template <class F>
void mux_for_each_element(F&& f) {
  MUX_CHECK(mux_element_type_list != NULL, "muxlist.h");
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    for (int g = type->min_group; g <= type->max_group; ++g)
      for (int i = type->min_index; i <= type->max_index; ++i)
        if (MUX_ROUTING_ELEMENT_CLASS* e = type->get_element_in_group(g, i)) f(e);
  }
}
template <class F>
void mux_for_each_element_of_type(const MUX_ELEMENT_TYPE_CLASS* type, F&& f) {
  for (int g = type->min_group; g <= type->max_group; ++g)
    for (int i = type->min_index; i <= type->max_index; ++i)
      if (MUX_ROUTING_ELEMENT_CLASS* e = type->get_element_in_group(g, i)) f(e);
}

// ---- Lookups of the cell half used by the model (mux_find.cpp) --------------------------
MUX_ROUTING_ELEMENT_CLASS* mux_find_io(int vpin);
MUX_ROUTING_ELEMENT_CLASS* mux_find_mcell(int vpin);
MUX_ROUTING_ELEMENT_CLASS* mux_get_mcell_from_vpin(int vpin);
MUX_ROUTING_ELEMENT_CLASS* mux_find_ram_bit(int vpin);
MUX_ROUTING_ELEMENT_CLASS* mux_get_mcell_lender(const MUX_ROUTING_ELEMENT_CLASS* element);
MUX_ROUTING_ELEMENT_CLASS* mux_get_mcell_borrower(const MUX_ROUTING_ELEMENT_CLASS* element);
int mux_get_destination_type_from_type(int code);
void mux_clear_all_routing_element_traced_flags(const MUX_ROUTING_ELEMENT_LIST_CLASS* list);
// The physical LAB of a fitter LAB on devices whose numberings differ.
int mux_physical_lab_of_fitter_lab(int fitter_lab);

// ---- Old-format tables (mux_old.cpp) ---------------------------------------------------
extern mux_old_maf_header mux_old_maf_hdr;
extern maf_device_data mux_old_device_data;
extern mux_old_cell** mux_old_cell_list;
void mux_create_old_device_info();
void mux_update_old_device_info();
void mux_delete_old_device_info();
mux_old_cell* mux_get_source(const MUX_ROUTING_ELEMENT_CLASS* element);
// Fills every cell's old-format record from its router cell.
void mux_update_old_cell_list();
// Brings each record's list position up to date after the cell list is sorted.
void mux_reset_old_mux_cell_id();
void** mux_alloc_1d_array_of_ptr(int count, int size);
void*** mux_alloc_2d_array_of_ptr(int count, int count2, int size);

// ---- Queries' helpers (mux_query.cpp, mux_bins.cpp) -------------------------------------
void mux_find_hio_fed_by_mcell(MUX_ROUTING_ELEMENT_CLASS* mcell, int*** table);
// The row I/O pins a macrocell's output reaches, in the order its walk
// meets them, kept for every macrocell of the loaded device in the order
// the row-pin table is filled (mux_hio_reach.cpp).  The connections belong
// to the device, not the design: the walks are made once per device.
struct MUX_HIO_SLOT {
  int row, index;
};
struct MUX_HIO_REACH {
  const MUX_ROUTING_ELEMENT_CLASS* mcell;
  std::vector<MUX_HIO_SLOT> reached;
};
extern std::vector<MUX_HIO_REACH> mux_hio_reach;
// The row-pin table the kept walks gave, on a part that lists the pins of a
// row I/O pin in its slots, when it was filled from empty: the row I/O pins
// the walks reach (each once), their slots after the fill, and what the fill
// read besides the walks (each macrocell's pin, the slot count).  A fill of
// an empty table with the same pins and slot count gives these slots again.
struct MUX_HIO_FILLED {
  bool made = false;
  int columns = 0;
  std::vector<int> vpins;
  std::vector<MUX_HIO_SLOT> touched;
  std::vector<int> slots;  // touched.size() * columns
};
extern MUX_HIO_FILLED mux_hio_filled;
// Drops the walks kept for the loaded device.
void mux_forget_hio_reach();
void mux_find_mcell_source_of_gh(MUX_ROUTING_ELEMENT_CLASS* gh, int* vpins, int* count, const int max_count);
void mux_get_mcell_sources(MUX_ROUTING_ELEMENT_CLASS* element, int* vpins, int* count, int max_size);
int mux_fit_try(int* bins, int* groups, int nb, int ng);
int mux_remove_small_bins(int* bins, int n, int min);
void mux_remove_exact_fits(int* bins, int* groups, int* nb, int* ng);
void mux_place_groups_loc(int* bins, int* groups, int* nb, int* ng, int i);
int mux_bin_cmp(const void* a, const void* b);
// Sections fed over half-row lines, for the router's own use (mux_sections.cpp).
int mux_pin_section_via_hh(int vpin);
int mux_ram_section_via_hh();

// The older router's twins, through the table it fills (mux_older.cpp).
void mux_olm_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2);
void mux_olm_free_device_info();
void mux_olm_clean_up();
void mux_olm_init_design_info(fit_cell** cell_list, void* chip);
void mux_olm_free_design_info();
maf_device_data* mux_olm_get_maf_device_data_ptrs();
void mux_olm_init_horizontal_io_to_vpin(int*** table);
int mux_olm_io_feeds_periphery(int vpin);
int mux_olm_mcell_feeds_periphery(int vpin);
void mux_olm_get_io_gh_drivers(int vpin, int** drivers);
int mux_olm_horizontals_feed_every_row();
int mux_olm_section_feeding_pin_via_hh(int vpin);
// The older router's routing run.
int mux_olm_route_design(int place_labs, int ignore_assigns);
void mux_olm_create_mux_records();
int mux_olm_entry(std::int32_t part_record_id, fit_cell** cell_list, ddf* record, void* chip,
                  fit_periphery* periphery, int ignore_assigns, int ignore_2x2);

// ---- Router cells (mux_cell.cpp, mux_cell_check.cpp) -----------------------------------
#include "mux/mux_cell.h"
