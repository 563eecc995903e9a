// The device routing model: the counted allocator, the device pool that
// holds the routing-architecture records and the node tables, the node
// tables themselves, LAB numbers, and the table of device pointers the
// fitter and the fit viewer read.

#include <cstring>

#include "cmpw/cmp.h"
#include "genlib/ge_alloc.h"
#include "olm/olm_internal.h"

// The device's dimensions. They bound the tables made by olm_alloc_device_structures and the loops
// of the metrics, so they must be set before the tables are built and must not change while these
// are in use.
int olm_number_of_rows = 0, olm_number_of_columns = 0, olm_number_of_labs = 0, olm_number_of_mcells_per_lab = 0,
    olm_number_of_pia_per_lab = 0, olm_pia_inputs_per_lab = 0, olm_number_of_gh_per_row = 0,
    olm_number_of_fast_gh_per_row = 0, olm_number_of_gv_per_column = 0, olm_number_of_io_per_row = 0,
    olm_number_of_io_per_column = 0, olm_number_of_fast_inputs = 0, olm_num_elements = 0,
    olm_peripheral_signal_mappings = 0, olm_gh_drivers_per_lab = 0, olm_hh_drivers_per_lab = 0,
    olm_max_gh_node_sources = 0, olm_max_gv_node_sources = 0;

// The first index is the LAB for macrocells, PIAs and PIA inputs, the row for row lines and row
// I/Os, the column for column lines and column I/Os, and the signal type for peripheral signals.
// The second index picks the node within it.
olm_mcell*** olm_mcell_array = nullptr;
olm_pia*** olm_pia_array = nullptr;
olm_io*** olm_row_io_array = nullptr;
olm_io*** olm_column_io_array = nullptr;
olm_gh*** olm_gh_array = nullptr;
olm_gh*** olm_fast_gh_array = nullptr;
olm_gv*** olm_gv_array = nullptr;
olm_peripheral_signal*** olm_peripheral_signal_array = nullptr;
olm_pia_input*** olm_pia_input_array = nullptr;
olm_io** olm_fast_input_array = nullptr;

olm_maf_header olm_maf_header_read{};
olm_maf_header_record olm_maf_hdr{};
olm_element_type* olm_element_type_array = nullptr;
olm_maf_element** olm_element_list = nullptr;
olm_peripheral_signal_mapping* olm_peripheral_signal_mapping_list = nullptr;

// The records of the model are read by the fitter and the fit viewer through
// the old-format layouts of mux/mux.h: the leading fields must lie alike.
static_assert(sizeof(olm_maf_header_record) == sizeof(mux_old_maf_header));
static_assert(offsetof(olm_mcell, source) == offsetof(mux_old_mcell, source));
static_assert(offsetof(olm_mcell, gv) == offsetof(mux_old_mcell, gv));
static_assert(offsetof(olm_mcell, gh) == offsetof(mux_old_mcell, row_lines));
static_assert(offsetof(olm_pia, source) == offsetof(mux_old_pia, source));
static_assert(offsetof(olm_io, io_type) == offsetof(mux_old_io, kind));
static_assert(offsetof(olm_io, gh) == offsetof(mux_old_io, gh));
static_assert(offsetof(olm_io, gv) == offsetof(mux_old_io, gv));
static_assert(offsetof(olm_io, gh_by_row) == offsetof(mux_old_io, dedicated_gh));
static_assert(offsetof(olm_io, vpin) == offsetof(mux_old_io, vpin));
static_assert(offsetof(olm_gh, source) == offsetof(mux_old_row_line, source));
static_assert(offsetof(olm_gh, io) == offsetof(mux_old_row_line, hio));
static_assert(offsetof(olm_gh, pia) == offsetof(mux_old_row_line, pia));
static_assert(offsetof(olm_gh, peripheral_signal) == offsetof(mux_old_row_line, periph));
static_assert(offsetof(olm_gh, section) == offsetof(mux_old_row_line, section));
static_assert(offsetof(olm_gh, mcell) == offsetof(mux_old_row_line, mcells));
static_assert(offsetof(olm_gv, source) == offsetof(mux_old_gv, source));
static_assert(offsetof(olm_gv, io) == offsetof(mux_old_gv, vio));
static_assert(offsetof(olm_gv, gh) == offsetof(mux_old_gv, row_lines));
static_assert(offsetof(olm_peripheral_signal, source) == offsetof(mux_periph_signal, source));
static_assert(offsetof(olm_peripheral_signal, mark) == offsetof(mux_periph_signal, used));
static_assert(offsetof(olm_cell, fitter_cell) == offsetof(mux_old_cell, fitter_cell));
static_assert(offsetof(olm_cell, mcell) == offsetof(mux_old_cell, mcell));
static_assert(offsetof(olm_cell, io) == offsetof(mux_old_cell, io));
// The column sections handed out below are filled up to MAX_COL and read under the other layout's
// limit, so the two limits must agree.
static_assert(MAX_ROW == MUX_OLD_MAX_ROWS && MAX_COL == MUX_OLD_MAX_COLUMNS);
static_assert(sizeof(olm_bit_address_entry) == 8);

namespace {

// Least size of a pool block; a larger request gets a block of its own size.
constexpr std::size_t kPoolBlock = 64000;

// The pool's block chain, the next free byte of the current block and the bytes left in it. The
// last two describe one block and must change together.
ge_module_handle olm_device_head_ptr = nullptr;
std::uint8_t* olm_device_free_block_ptr = nullptr;
std::size_t olm_device_free_space = 0;

maf_device_data olm_maf_device_data{};
// The peripheral-signal table as the fitter reads it: every slot a record,
// those the routing architecture leaves empty a zero record of their own.
olm_peripheral_signal*** olm_old_format_periph = nullptr;

template <class T>
T*** table(int count, int count2) {
  // The records are zero-filled memory on which no constructor runs, so T must be a type for which
  // all zero bytes are a proper starting state.
  return reinterpret_cast<T***>(olm_alloc_2d_array_of_ptr(count, count2, sizeof(T)));
}

}  // namespace

// ---- Memory ----------------------------------------------------------------------------------
void* olm_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  if (block == nullptr) olm_stop(OLM_F_MEMORY);
  // Adds the size the allocator really gave, which may be more than was asked. olm_free_block
  // takes nothing off again, so this is a running total and not the memory in use.
  olm_cumulative_memory += static_cast<long>(ge_alloc_size(block));
  return block;
}

// Takes the address of the caller's pointer so that it can be nulled, which makes a second call on
// the same pointer do nothing.
void olm_free_block(void** pointer) {
  if (*pointer != nullptr) ge_free_alloc_ptr(pointer);
  *pointer = nullptr;
}

void* olm_device_alloc(std::size_t size) {
  // Rounded to the alignment of the records' references (eight bytes here).
  constexpr std::size_t kAlign = alignof(void*);
  // Rounds up to the next multiple of 8 so that the record carved after this one stays aligned: 13
  // becomes 16, and 16 stays 16.
  size = (size + kAlign - 1) & ~(kAlign - 1);
  // What is left of the old block when a request does not fit is given up until the whole pool is
  // freed. With 100 bytes free, a request for 104 starts a new block.
  if (olm_device_free_block_ptr == nullptr || olm_device_free_space < size) {
    const std::size_t want = size > kPoolBlock ? size : kPoolBlock;
    void* block = ge_module_alloc(&olm_device_head_ptr, want);
    if (block == nullptr) olm_stop(OLM_F_MEMORY);
    // The allocator may return more than was asked, and the surplus is used for later records too.
    const std::size_t real = ge_module_alloc_size(block);
    if (real < size) olm_stop(OLM_F_MEMORY);
    olm_device_free_block_ptr = static_cast<std::uint8_t*>(block);
    olm_device_free_space = real;
    olm_cumulative_memory += static_cast<long>(real);
  }
  // Pool blocks come zero-filled and are carved once: no record needs clearing.
  void* result = olm_device_free_block_ptr;
  olm_device_free_block_ptr += size;
  olm_device_free_space -= size;
  return result;
}

void olm_free_device_pool() {
  // Everything handed out by olm_device_alloc goes at once; records are not freed singly. Pointers
  // into the pool, the node tables among them, are dead after this, and olm_clear_model_globals is
  // what nulls the tables.
  ge_module_free_all_memory(&olm_device_head_ptr);
  olm_device_head_ptr = nullptr;
  olm_device_free_block_ptr = nullptr;
  olm_device_free_space = 0;
}

void*** olm_alloc_2d_array_of_ptr(int count, int count2, std::size_t size) {
  OLM_CHECK(count >= 0, OLM_UTIL);
  OLM_CHECK(count2 >= 0, OLM_UTIL);
  // One pointer more than count is allocated. The pool's zero fill leaves it null, so the array
  // also has a closing null; the inner arrays do the same. A table of 3 by 2 takes 4 outer
  // pointers, 3 inner arrays of 3 pointers and 6 records.
  auto outer = static_cast<void***>(olm_device_alloc(sizeof(void**) * (static_cast<std::size_t>(count) + 1)));
  for (int i = 0; i < count; ++i) {
    auto inner = static_cast<void**>(olm_device_alloc(sizeof(void*) * (static_cast<std::size_t>(count2) + 1)));
    // Each record is carved on its own, so it is reached through its pointer and not by stepping
    // from its neighbour. The rounding in olm_device_alloc may leave gaps between them.
    for (int j = 0; j < count2; ++j) inner[j] = olm_device_alloc(size);
    outer[i] = inner;
  }
  return outer;
}

// ---- The node tables -------------------------------------------------------------------------
void olm_alloc_device_structures() {
  mdp_AdvanceClock();
  // The counts read from here on must already describe the device being loaded. A count of 0 gives
  // an empty table, not an error.
  olm_fast_input_array = olm_alloc_array<olm_io*>(static_cast<std::size_t>(olm_number_of_fast_inputs));
  for (int i = 0; i < olm_number_of_fast_inputs; ++i) olm_fast_input_array[i] = olm_alloc_array<olm_io>(1);
  mdp_AdvanceClock();
  olm_setup_lab_info();
  for (int r = 0; r < olm_number_of_rows; ++r) olm_row_info[r].row = r;
  for (int c = 0; c < olm_number_of_columns; ++c) olm_col_info[c].column = c;
  mdp_AdvanceClock();
  olm_column_io_array = table<olm_io>(olm_number_of_columns, olm_number_of_io_per_column);
  mdp_AdvanceClock();
  olm_row_io_array = table<olm_io>(olm_number_of_rows, olm_number_of_io_per_row);
  mdp_AdvanceClock();
  olm_gv_array = table<olm_gv>(olm_number_of_columns, olm_number_of_gv_per_column);
  mdp_AdvanceClock();
  olm_gh_array = table<olm_gh>(olm_number_of_rows, olm_number_of_gh_per_row);
  // 0 is a valid LAB number, so the pool's zero fill would tie each line to LAB 0. -1 says that it
  // uses no LAB's drivers, and the metrics then skip the driver limit. The fast lines below need
  // the same.
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_gh_per_row; ++i) olm_gh_array[r][i]->lab = -1;
  mdp_AdvanceClock();
  olm_fast_gh_array = table<olm_gh>(olm_number_of_rows, olm_number_of_fast_gh_per_row);
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_fast_gh_per_row; ++i) olm_fast_gh_array[r][i]->lab = -1;
  mdp_AdvanceClock();
  olm_pia_array = table<olm_pia>(olm_number_of_labs, olm_number_of_pia_per_lab);
  mdp_AdvanceClock();
  olm_mcell_array = table<olm_mcell>(olm_number_of_labs, olm_number_of_mcells_per_lab);
  mdp_AdvanceClock();
  // The size is fixed by the type count and the slot limit, not by the device, so clear_marks can
  // walk the table with the same constants.
  olm_peripheral_signal_array = table<olm_peripheral_signal>(OLM_PERIPHERAL_TYPES, MAX_PERIPHERAL_SIGNALS_PER_TYPE);
  mdp_AdvanceClock();
  olm_pia_input_array = table<olm_pia_input>(olm_number_of_labs, olm_pia_inputs_per_lab);
}

void olm_clear_model_globals() {
  // This only forgets the pointers and frees nothing. The storage itself is released by
  // olm_free_device_pool, and the two belong together when a device is given up.
  olm_mcell_array = nullptr;
  olm_pia_array = nullptr;
  olm_row_io_array = olm_column_io_array = nullptr;
  olm_gh_array = olm_fast_gh_array = nullptr;
  olm_gv_array = nullptr;
  olm_peripheral_signal_array = nullptr;
  olm_pia_input_array = nullptr;
  olm_fast_input_array = nullptr;
  olm_element_type_array = nullptr;
  olm_element_list = nullptr;
  olm_peripheral_signal_mapping_list = nullptr;
  olm_maf_header_read = olm_maf_header{};
  olm_maf_hdr = olm_maf_header_record{};
  olm_number_of_rows = olm_number_of_columns = olm_number_of_labs = 0;
  olm_number_of_gh_per_row = olm_number_of_fast_gh_per_row = olm_number_of_gv_per_column = 0;
  olm_number_of_io_per_row = olm_number_of_io_per_column = olm_number_of_fast_inputs = 0;
  olm_num_elements = olm_peripheral_signal_mappings = 0;
  olm_max_gh_node_sources = olm_max_gv_node_sources = 0;
  olm_maf_device_data = maf_device_data{};
  // The cached table lies in the device pool. If this pointer survived, old_format_periph would
  // hand out the previous device's table after the pool is gone.
  olm_old_format_periph = nullptr;
}

namespace {

olm_peripheral_signal*** old_format_periph() {
  // Built on first use and kept, so later calls return the same table and take no more pool
  // memory.
  if (olm_old_format_periph != nullptr) return olm_old_format_periph;
  auto outer = static_cast<olm_peripheral_signal***>(
      olm_device_alloc(sizeof(olm_peripheral_signal**) * (OLM_PERIPHERAL_TYPES + 1)));
  for (int t = 0; t < OLM_PERIPHERAL_TYPES; ++t) {
    auto inner = static_cast<olm_peripheral_signal**>(
        olm_device_alloc(sizeof(olm_peripheral_signal*) * (MAX_PERIPHERAL_SIGNALS_PER_TYPE + 1)));
    for (int i = 0; i < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++i) {
      olm_peripheral_signal* s = olm_peripheral_signal_array[t][i];
      // A slot that is in use shares its record with olm_peripheral_signal_array, so changes to
      // the record show in both tables. Empty slots get a zero record in this table only; the
      // model's own table keeps its null, which its walkers test for.
      inner[i] = s != nullptr ? s : static_cast<olm_peripheral_signal*>(olm_device_alloc(sizeof(olm_peripheral_signal)));
    }
    outer[t] = inner;
  }
  return olm_old_format_periph = outer;
}

}  // namespace

void olm_check_device_loaded(const char* unit) { OLM_CHECK(olm_loaded_device[0] != '\0', unit); }

int olm_row_col_to_lab(int row, int col) {
  OLM_CHECK(row >= 0, OLM_UTIL);
  OLM_CHECK(row < olm_number_of_rows, OLM_UTIL);
  OLM_CHECK(col >= 0, OLM_UTIL);
  OLM_CHECK(col < olm_number_of_columns, OLM_UTIL);
  // Numbers the LABs row by row: with 8 columns, row 2 and column 3 give LAB 19. The range checks
  // matter because column 8 of row 2 would otherwise come out as 24, which is column 0 of row 3.
  return row * olm_number_of_columns + col;
}

maf_device_data* olm_get_maf_device_data_ptrs() {
  olm_check_device_loaded(OLM_UTIL);
  // One static record serves all callers. It is filled anew at each call, so a caller that kept
  // the pointer sees the new values, and after a change of device it must call again to get the
  // new tables.
  maf_device_data& d = olm_maf_device_data;
  // The casts convert nothing: the reader sees the live records through the other layout, which
  // holds only for the fields whose offsets are asserted above.
  d.header = reinterpret_cast<const mux_old_maf_header*>(&olm_maf_hdr);
  d.dedicated_inputs = reinterpret_cast<mux_old_io**>(olm_fast_input_array);
  d.pias = reinterpret_cast<mux_old_pia***>(olm_pia_array);
  d.gvs = reinterpret_cast<mux_old_gv***>(olm_gv_array);
  d.row_lines = reinterpret_cast<mux_old_row_line***>(olm_gh_array);
  d.vios = reinterpret_cast<mux_old_io***>(olm_column_io_array);
  d.hios = reinterpret_cast<mux_old_io***>(olm_row_io_array);
  d.mcells = reinterpret_cast<mux_old_mcell***>(olm_mcell_array);
  // The first call for a device builds this table in the pool, so it must come after the
  // peripheral signals have been set up; a slot emptied or filled later would not be seen.
  d.periph = reinterpret_cast<mux_periph_signal***>(old_format_periph());
  // Columns the device does not have get -1, since 0 could be taken for a real section.
  for (int c = 0; c < MAX_COL; ++c) d.column_sections[c] = c < olm_number_of_columns ? olm_col_info[c].section : -1;
  return &d;
}

int mux_int_cmp(const void* a, const void* b) {
  const std::int32_t x = *static_cast<const std::int32_t*>(a), y = *static_cast<const std::int32_t*>(b);
  // Compares instead of returning x - y, which would overflow for values far apart, such as the
  // smallest 32-bit integer and 1, and give the wrong order.
  return x > y ? 1 : x < y ? -1 : 0;
}
