// Initialisation of the row/column engine for one fitting attempt: turns the
// fitter's cell list into the engine's model (tables of rows, columns and the
// periphery, a sub-record per cell), numbers every cell's clock, clear,
// load, clock-enable and output-enable signals per source, kind and
// polarity, runs the preparation steps (global pins, user assignments, RAM
// widths, packed registers, single-pin enables, legal positions, fan-out
// splitting) in a fixed order, and frees the model when the chip is done.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "cmpw/cmp_sequencer.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_ddf.h"
#include "logsyn/ls_run.h"

int fit_bme_clock_index = 1, fit_bme_clear_index = 1, fit_bme_ce_index = 1, fit_bme_oe_index = 1;
int fit_clk_vcc_index = 0, fit_clk_gnd_index = 0, fit_clr_vcc_index = 0, fit_clr_gnd_index = 0, fit_aload_gnd_index = 0;
int fit_ignore_legal_mcells = 0;
std::vector<std::vector<std::vector<std::int32_t>>> fit_bme_vpin_to_output_table;

namespace {

bool io_reg(const fit_cell* c) { return (c->rdfbits & FIT_BME_IO_REG) != 0; }

// The next index of a kind, taken for a field still 0.
int take(int& field, int& counter) {
  if (field == 0) field = counter++;
  return field;
}

void unexpected(int line) { fit_internal(FIT_I_UNEXPECTED, "fitbmein", line); }

// The index of a constant on a slot.
int constant_index(int slot, std::int32_t s) {
  switch (slot) {
    case 2:
      return s > 0 ? take(fit_clk_vcc_index, fit_bme_clock_index) : take(fit_clk_gnd_index, fit_bme_clock_index);
    case 3:
      return s > 0 ? take(fit_clr_vcc_index, fit_bme_clear_index) : take(fit_clr_gnd_index, fit_bme_clear_index);
    case 7:
      return s > 0 ? 0 : take(fit_aload_gnd_index, fit_bme_aload_index);
    case 5:
    case 10:
      return 0;
    default:
      unexpected(__LINE__);
      return 0;
  }
}

// The driver's index for the use of `cell` on `slot`.
int driver_index(const fit_cell* cell, fit_cell* src, int slot, bool neg) {
  fit_bme_cell& s = *src->bme;
  const std::uint32_t bits = cell->rdfbits;
  switch (slot) {
    case 2:
      if ((bits & RDFSYN) && !io_reg(cell)) return take(neg ? s.ngclk : s.pgclk, fit_bme_clock_index);
      if ((bits & RDFASY) || io_reg(cell)) return take(neg ? s.nclk : s.pclk, fit_bme_clock_index);
      unexpected(__LINE__);
      return 0;
    case 3:
      if ((bits & RDFGLCLR_CELL) && !io_reg(cell)) return take(neg ? s.ngclr : s.pgclr, fit_bme_clear_index);
      return take(neg ? s.nclr : s.pclr, fit_bme_clear_index);
    case 7:
      if ((bits & RDFGLALOAD_CELL) && !io_reg(cell)) return take(neg ? s.ngaload : s.pgaload, fit_bme_aload_index);
      return take(neg ? s.naload : s.paload, fit_bme_aload_index);
    case 5:
      return take(neg ? s.nce : s.pce, fit_bme_ce_index);
    case 10:
      return take(neg ? s.noe : s.poe, fit_bme_oe_index);
    default:
      unexpected(__LINE__);
      return 0;
  }
}

bool is_periphery_or_on_pin(const fit_cell* c) {
  if (fit_is_pin_cell(c)) return true;
  return c->userpin > 0 && c->userpin <= fit_ddf.hdr.VPNum && (fit_vp(c->userpin).mask & (0x1u | 0x80000000u));
}

// The record's equations are looked up once for the five slots: a slot
// without an equation has no signal (as fit_bme_get_signal finds).
void collect_signals(fit_cell* c) {
  fit_bme_cell& b = *c->bme;
  const db_rdf* r = c->rdf_id != 0 && fit_is_rdf(c->rdf_id) ? fit_rdf(c->rdf_id) : nullptr;
  const auto get = [&](int slot, fit_cell** src, std::int32_t* index) {
    if (r != nullptr && r->input_eqs[slot] != 0) {
      fit_bme_get_signal(c, slot, src, index);
      return;
    }
    *src = nullptr;
    *index = 0;
  };
  if (!(fit_is_basalt() && (c->rdfbits & RDFSYN))) get(2, &b.clk_src, &b.clk_index);
  get(3, &b.clr_src, &b.clr_index);
  get(10, &b.oe_src, &b.oe_index);
  get(7, &b.aload_src, &b.aload_index);
  get(5, &b.ce_src, &b.ce_index);
}

void debug_signal_counts() {
  const int clears = fit_bme_clear_index - ((fit_clr_vcc_index != 0 && !fit_is_loom()) ? 2 : 1);
  fit_vdebug("Clock %3d  Clear %3d  ALoad %3d  ClkEn %3d  OE %3d", fit_bme_clock_index - 1, clears,
             fit_bme_aload_index - 1, fit_bme_ce_index - 1, fit_bme_oe_index - 1);
}

// 2 wins over 7, 7 over 1.
int merge_status(int status, int step) {
  if (status == FIT_BAD || step == FIT_BAD) return FIT_BAD;
  return step == FIT_REBUILD ? FIT_REBUILD : status;
}

void alloc_vpin_to_output() {
  const int rows = fit_bme_rows(), pins = std::max(fit_mux_hdr.io_per_row, 0);
  fit_bme_vpin_to_output_table.assign(static_cast<std::size_t>(rows),
                                      std::vector<std::vector<std::int32_t>>(
                                          static_cast<std::size_t>(pins),
                                          std::vector<std::int32_t>(static_cast<std::size_t>(fit_bme_columns()) + 1, 0)));
}

// The router fills table[row][row-pin index][slot] through plain pointers;
// they point into the engine's own storage, which outlives the call.
void fill_vpin_to_output() {
  static_assert(std::is_same_v<std::int32_t, int>);
  std::vector<std::vector<int*>> slots;
  std::vector<int**> rows;
  slots.reserve(fit_bme_vpin_to_output_table.size());
  for (auto& row : fit_bme_vpin_to_output_table) {
    auto& r = slots.emplace_back();
    for (auto& pin : row) r.push_back(pin.data());
    rows.push_back(r.data());
  }
  if (!rows.empty()) mux_init_horizontal_io_to_vpin(rows.data());
}

}  // namespace

// ---- Secondary signals ------------------------------------------------------------------------------------
void fit_bme_get_signal(fit_cell* cell, int slot, fit_cell** src, std::int32_t* index) {
  *src = nullptr;
  *index = 0;
  if (cell->rdf_id == 0 || !fit_is_rdf(cell->rdf_id)) return;
  const std::int32_t eq = fit_rdf(cell->rdf_id)->input_eqs[slot];
  if (eq == 0) return;
  const std::int32_t s = fit_eq_first_literal(eq);
  if (s == 0) return;
  if (s == 1 || s == -1) {
    *index = constant_index(slot, s);
    return;
  }
  fit_cell* driver = fit_cell_of_rdf(DB_ABS(s));
  if (driver == nullptr || driver->bme == nullptr) return;
  *src = driver;
  *index = driver_index(cell, driver, slot, s < 0);
}

void fit_bme_init_chip_sections() {
  const int cols = fit_bme_columns();
  fit_bme_chip.sections.assign(static_cast<std::size_t>(cols) + 1, 1);
  int top = 0;
  // The router's tables hold the 0-based section of each 0-based column.
  const mux_maf_device_data* data = mux_get_maf_device_data_ptrs();
  for (int c = 1; c <= cols; ++c) {
    const int s = data != nullptr && c <= MUX_OLD_MAX_COLUMNS ? data->column_sections[c - 1] : 0;
    fit_bme_chip.sections[static_cast<std::size_t>(c)] = s + 1;
    top = std::max(top, s);
  }
  fit_bme_chip.max_section = top + 1;
}

bool fit_bme_mark_sources_by_table = true;

namespace {

// Marks source s when a cell it feeds names it as its clock, clear or load
// source (a RAM cell: feeds its clock or write enable).
void mark_if_core_secondary_src(fit_cell* s) {
  for (fit_cell** o = s->olist; o != nullptr && *o != nullptr; ++o) {
    const fit_cell* d = *o;
    if (fit_is_pin_cell(d) || fit_bme_is_paired(d) || d->bme == nullptr) continue;
    bool mark;
    if (fit_bme_is_ram_cell(d)) {
      const bool clock = (fit_rdf1_feeds_eq_of_rdf2(s->rdf_id, d->rdf_id, 12, 1) ||
                          fit_rdf1_feeds_eq_of_rdf2(s->rdf_id, d->rdf_id, 13, 1)) &&
                         !(s->rdfbits & RDFCLK);
      const bool we = fit_rdf1_feeds_eq_of_rdf2(s->rdf_id, d->rdf_id, 14, 1) && !(s->rdfbits & 0x800u);
      mark = clock || we;
    } else {
      mark = (d->bme->clk_src == s && !(d->rdfbits & RDFSYN)) ||
             (d->bme->clr_src == s && !(d->rdfbits & RDFGLCLR_CELL)) ||
             (d->bme->aload_src == s && !(d->rdfbits & RDFGLALOAD_CELL));
    }
    if (mark) s->bme->bme_flags |= FIT_BME_CORE_SECONDARY_SRC;
  }
}

}  // namespace

void fit_bme_mark_core_secondary_src() {
  // Without RAM cells a cell marks its source only where it names it as its
  // clock, clear or load source: a source no cell names that way (by its
  // engine record's number) is passed over without a walk of its fan-outs.
  // Any RAM cell, or a number out of the table's range, walks as before.
  // A cell marks only itself, so that the order of the walks is free; the
  // cells are taken in list order all the same.
  if (fit_bme_mark_sources_by_table) {
    // The cells with engine records and their numbers, read while the
    // table is made (the number lies beside the sources read there), so
    // that choosing the cells to walk reads no record again.
    std::vector<std::pair<fit_cell*, std::int32_t>> numbered;
    std::vector<char> named(static_cast<std::size_t>(fit_list_length(Single_Cell_List)) + 2, 0);
    const auto slot = [&named](std::int32_t n) -> std::ptrdiff_t {
      return n >= 0 && static_cast<std::size_t>(n) < named.size() ? n : -1;
    };
    numbered.reserve(named.size());
    bool by_table = true;
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr && by_table; ++p) {
      fit_cell* d = *p;
      if (fit_bme_is_ram_cell(d)) by_table = false;
      if (d->bme == nullptr) continue;
      numbered.emplace_back(d, d->bme->cell_number);
      for (const fit_cell* src : {d->bme->clk_src, d->bme->clr_src, d->bme->aload_src})
        if (src != nullptr && src->bme != nullptr)
          if (const std::ptrdiff_t k = slot(src->bme->cell_number); k >= 0) named[static_cast<std::size_t>(k)] = 1;
    }
    if (by_table) {
      for (const auto& [s, n] : numbered)
        if (const std::ptrdiff_t k = slot(n); k < 0 || named[static_cast<std::size_t>(k)] != 0)
          mark_if_core_secondary_src(s);
      return;
    }
  }
  fit_cell_lookahead ahead(Single_Cell_List);
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    ahead.step();
    if ((*p)->bme != nullptr) mark_if_core_secondary_src(*p);
  }
}

// ---- The engine records of the cells -----------------------------------------------------------------------------
bool fit_bme_records_in_one_block = true;

namespace {

// The engine records fit_bme_init gives the cells of the list lie side by
// side in one block of the heap, each zeroed as it is given (the block is
// not cleared first: a record's lines are written once); records given
// later (new cells, units) have blocks of their own.
char* bme_block = nullptr;
std::size_t bme_block_bytes = 0;

constexpr std::size_t bme_record_stride() {
  constexpr std::size_t align = alignof(fit_bme_cell) > GE_ALIGN ? alignof(fit_bme_cell) : GE_ALIGN;
  return (sizeof(fit_bme_cell) + align - 1) / align * align;
}

bool in_bme_block(const fit_bme_cell* b) {
  const auto at = reinterpret_cast<std::uintptr_t>(b), first = reinterpret_cast<std::uintptr_t>(bme_block);
  return bme_block != nullptr && at >= first && at - first < bme_block_bytes;
}

// Gives every cell of the list a fresh zeroed record, numbered in list order.
void give_bme_records() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) fit_free_bme_record(&(*p)->bme);
  fit_free_bme_block();
  const std::size_t cells = static_cast<std::size_t>(fit_list_length(Single_Cell_List));
  char* block = nullptr;
  if (fit_bme_records_in_one_block && cells > 1) {
    block = static_cast<char*>(fit_alloc_uncleared(cells * bme_record_stride()));
    if (block != nullptr) {
      bme_block = block;
      bme_block_bytes = cells * bme_record_stride();
    }
  }
  // A record is asked for, to be written, a few records before its turn.
  constexpr std::size_t kAhead = 4;
  int number = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p, ++number) {
    if (block != nullptr) {
      if (static_cast<std::size_t>(number) + kAhead < cells)
        fit_fetch_lines<1>(block + (static_cast<std::size_t>(number) + kAhead) * bme_record_stride(), bme_record_stride());
      char* record = block + static_cast<std::size_t>(number) * bme_record_stride();
      fit_zero_record(record, bme_record_stride());
      (*p)->bme = reinterpret_cast<fit_bme_cell*>(record);
    } else {
      (*p)->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
    }
    (*p)->bme->cell_number = number + 1;
  }
}

}  // namespace

void fit_free_bme_record(fit_bme_cell** record) {
  if (record == nullptr || *record == nullptr) return;
  if (in_bme_block(*record)) {
    *record = nullptr;  // the block goes with fit_free_bme_block
    return;
  }
  fit_free(record);
}

void fit_free_bme_block() {
  fit_free(&bme_block);
  bme_block_bytes = 0;
}

// ---- The initialisation -----------------------------------------------------------------------------------------
int fit_bme_init() {
  fit_bme_clock_index = fit_bme_clear_index = fit_bme_aload_index = fit_bme_ce_index = fit_bme_oe_index = 1;
  fit_clk_vcc_index = fit_clk_gnd_index = fit_clr_vcc_index = fit_clr_gnd_index = fit_aload_gnd_index = 0;
  fit_ignore_legal_mcells = fit_cfg_variable_is_on("FIT_IGNORE_LEGAL_MCELLS", "OFF", 1);
  fit_bme_cells_per_row = fit_bme_max_mc() * fit_bme_columns();
  if (!(fit_bme_rows() <= FIT_MAX_ROWS)) fit_internal(FIT_I_ASSERT, "ddf.aux_hdr.rows <= FIT_MAX_ROWS", __LINE__, "fitbmein");
  if (!(fit_bme_max_mc() <= MAX_CELLS_PER_LAB))
    fit_internal(FIT_I_ASSERT, "ddf.hdr.MaxMC <= MAX_CELLS_PER_LAB", __LINE__, "fitbmein");
  // Even with internal errors sent to debug, a device beyond the tables stops the attempt.
  if (fit_bme_rows() > FIT_MAX_ROWS || fit_bme_max_mc() > MAX_CELLS_PER_LAB) return FIT_BAD;

  int periphery = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) periphery += is_periphery_or_on_pin(*p);
  const bool router = fit_assume_global_routing == 0;
  fit_bme_chip.sections.clear();
  if (router) fit_bme_init_chip_sections();
  fit_bme_alloc_tables(periphery);

  give_bme_records();

  if (router) {
    if (!fit_bme_read_mux_hdr()) return FIT_BAD;
    alloc_vpin_to_output();
    if (!fit_is_basalt() && !fit_ignore_legal_mcells) fill_vpin_to_output();
  }

  {
    fit_cell_lookahead ahead(Single_Cell_List);
    for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
      ahead.step();
      if (!fit_is_basalt() || fit_is_pin_cell(*p)) collect_signals(*p);
    }
  }
  debug_signal_counts();

  if (fit_mask_any(0x4400000)) {
    fit_bme_get_auto_global();
    if (fit_settings_value.flags & FIT_SET_RANDOM_PINS) fit_assign_random_pin_assign();
  }
  fit_bme_get_user_assign();
  fit_bme_init_ram_cells();
  fit_bme_init_packed_reg();
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p)
    if (fit_is_pin_cell(*p)) fit_bme_place_cell(*p, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);

  int status = FIT_GOOD;
  if (fit_is_weave()) {
    status = merge_status(status, fit_bme_init_single_pin_oe());
    const int ce = fit_bme_init_single_pin_ce();
    if (ce == FIT_BAD) status = FIT_BAD;
    if (ce == FIT_REBUILD && status == FIT_GOOD) status = FIT_REBUILD;
    fit_bme_init_cell_legal_col();
  }
  for (std::int32_t id = db_find_next_record(0, DBRT_CLIQUE); id != 0; id = db_find_next_record(id, DBRT_CLIQUE))
    db_ptr(id)->flags &= 0xf8ffffffu;
  if (router) fit_bme_get_legal_positions();
  fit_bme_mark_core_secondary_src();
  const int split = fit_bme_split_high_cell_fanout();
  return split == FIT_REBUILD && status == FIT_GOOD ? FIT_REBUILD : status;
}

int fit_bme_init_cliques(int value) {
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p)
    if ((*p)->bme == nullptr) (*p)->bme = static_cast<fit_bme_clique*>(fit_alloc(sizeof(fit_bme_clique)));
  return value;
}

int fit_bme_signal_feeds_periph(const fit_cell* cell) {
  for (fit_cell** o = cell->direct_olist; o != nullptr && *o != nullptr; ++o)
    if (fit_is_pin_cell(*o)) return 1;
  return 0;
}

void fit_bme_cleanup() {
  fit_error_list_delete(&fit_elist);
  fit_error_list_delete(&fit_agp_elist);
  fit_bme_free_tables();
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->bme == nullptr) continue;
    fit_free(&c->bme->legal_mcells);
    fit_free(&c->bme->legal_cols);
    fit_free_bme_record(&c->bme);
  }
  for (fit_cell** p = Clique_Cell_List; p != nullptr && *p != nullptr; ++p)
    if ((*p)->bme != nullptr) fit_free_bme_record(&(*p)->bme);
  fit_free_bme_block();
  fit_bme_vpin_to_output_table.clear();
}

std::int32_t* fit_bme_vpin_to_output_row(int row, int index) {
  auto& t = fit_bme_vpin_to_output_table;
  if (row < 0 || static_cast<std::size_t>(row) >= t.size()) return nullptr;
  auto& r = t[static_cast<std::size_t>(row)];
  if (index < 0 || static_cast<std::size_t>(index) >= r.size()) return nullptr;
  return r[static_cast<std::size_t>(index)].data();
}

bool fit_bme_read_mux_hdr() {
  const mux_maf_device_data* data = mux_get_maf_device_data_ptrs();
  if (data == nullptr || data->header == nullptr) return false;
  const mux_old_maf_header& h = *data->header;
  fit_mux_hdr = {h.row_lines_per_row, h.gv_per_column, h.hio_per_row, h.vio_per_column};
  return true;
}

int fit_bme_vpin_to_output(int row, int index, int column) {
  const auto& t = fit_bme_vpin_to_output_table;
  if (row < 0 || static_cast<std::size_t>(row) >= t.size()) return 0;
  const auto& r = t[static_cast<std::size_t>(row)];
  if (index < 0 || static_cast<std::size_t>(index) >= r.size()) return 0;
  const auto& p = r[static_cast<std::size_t>(index)];
  return column >= 0 && static_cast<std::size_t>(column) < p.size() ? p[static_cast<std::size_t>(column)] : 0;
}

// ---- Cells of the reserved programming pins -------------------------------------------------------------------
namespace {

bool is_reserved_pin(int vpin, std::uint32_t reserved_mask) {
  const ddf_vp& v = fit_vp(vpin);
  return (v.aux_mask & reserved_mask) != 0 && !(v.mask & 0x10000000u);
}

std::int32_t new_reserved_record(bool tri_stated, std::int32_t vcc, std::int32_t gnd) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  if (id == 0) return 0;
  db_rdf* r = fit_rdf(id);
  r->rdf_bits = RDFPIN | RDFOUT;
  r->part = fit_part_record_id;
  r->resource = 72;
  r->mode_bits |= DB_RDF_IS_EMPTY;
  r->original_id = id;
  r->more_bits |= FIT_RDF_RESERVED_PIN;
  r->input_eqs[0] = gnd;
  r->input_eqs[10] = tri_stated ? gnd : vcc;
  return id;
}

}  // namespace

void fit_bme_reserved_pins() {
  const db_part* part = fit_is_record(fit_part_record_id, DBRT_PART) ? db_rec<db_part>(fit_part_record_id) : nullptr;
  const std::uint32_t reserved = part != nullptr ? part->lattix_devopt_res_ppins : 0;
  const std::uint32_t tri = part != nullptr ? part->lattix_devopt_tristate_ppins : 0;
  const std::int32_t vcc = ls_get_db_id(DBRT_DB_EQUATION, 1), gnd = ls_get_db_id(DBRT_DB_EQUATION, -1);
  int expected = 0, made = 0;
  bool has_function_pin = false;
  for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
    expected += is_reserved_pin(v, reserved);
    has_function_pin |= (fit_vp(v).aux_mask & 0x2000000u) != 0;
  }
  static fit_cell* const kEmpty[1] = {nullptr};
  for (int v = 1; v <= fit_ddf.hdr.VPNum && expected > 0; ++v) {
    if (!is_reserved_pin(v, reserved)) continue;
    const std::uint32_t f = fit_vp(v).aux_mask;
    const bool tri_stated = (f & tri) != 0 || (f & 0x30000000u) != 0;
    const std::int32_t id = new_reserved_record(tri_stated, vcc, gnd);
    if (id == 0) return;
    fit_cell* c = fit_malloc_and_init_cell(fit_list_length(Single_Cell_List), id);
    if (c == nullptr) return;
    char name[80];
    const char* func = ge_ddf_pin_func(&fit_ddf, v);
    std::snprintf(name, sizeof name, "reserved programming pin '%s'", func != nullptr ? func : "");
    c->name = fit_pool_text(name);
    c->ilist = c->olist = c->direct_ilist = c->direct_olist = const_cast<fit_cell**>(kEmpty);
    c->ilist_count = c->olist_count = 0;
    c->inputs_needed = 1;
    c->min_opin = c->max_opin = 1;
    c->userpin = c->user_location = c->pin = v;
    c->lab = fit_vp(v).lab;
    c->cell_flags |= FIT_CELL_IS_EMPTY;
    c->reserved_pin |= tri_stated ? FIT_RESERVED_TRI_STATED : FIT_RESERVED_DRIVES_OUT;
    if (fit_is_row_col()) {
      c->bme = static_cast<fit_bme_cell*>(fit_alloc(sizeof(fit_bme_cell)));
      c->bme->user_row = fit_vp(v).row + 1;
      c->bme->user_col = fit_vp(v).col + 1;
    }
    fit_append_cell(c);
    ++made;
  }
  if (made != expected) fit_internal(FIT_I_UNEXPECTED, "fitbmein", __LINE__);
  // ENABLE_JTAG (option 0x100) reserves the pins of function 0x2000000.
  // Weave and Basalt parts have JTAG whatever the options say, on pins of
  // their own outside the user's: there the option asks for nothing.
  const bool jtag_asked = part != nullptr && (part->lattix_devopt_options & 0x100u) != 0;
  if (!has_function_pin && jtag_asked && !fit_is_weave() && !fit_is_basalt())
    fit_msg(FIT_W_NO_RESERVED_FUNCTION, fit_part_name);
}
