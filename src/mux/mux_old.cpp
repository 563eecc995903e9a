// Old-format tables of the interconnect for the fitter and the fit viewer:
// one record per macrocell, LAB-input multiplexer, row line, column line,
// I/O and peripheral signal, linked to each other and marked with the cell
// that drives them.  Every slot limit of the format is checked.

#include <cstring>

#include "mux/mux_internal.h"

// The header gives the dimensions that the record lookups check against.
// mux_create_old_device_info must have filled it and allocated the tables before any update runs.
mux_old_maf_header mux_old_maf_hdr{};
maf_device_data mux_old_device_data{};
mux_old_cell** mux_old_cell_list = nullptr;

namespace {

// Counts of the tables' second dimension, from the header computation.
struct old_counts {
  int pia_per_lab = 1, mcells_per_lab = 1, gh = 0, hhl = 0, hhr = 0;
} counts;

// The next free slot of a fixed slot array of the format.
template <class T, std::size_t N>
void fill_next(T* (&slots)[N], T* record, const char* text) {
  // Free slots are recognised by null, so a record's slots must be cleared before it is filled
  // again. Otherwise a second update would append to the links of the first until the limit raises
  // the internal error. Duplicates are not filtered out.
  for (T*& s : slots)
    if (s == nullptr) {
      s = record;
      return;
    }
  mux_internal_error(MUX_I_CHECK, text, __LINE__, "muxold.C");
}

template <class T>
T* at(T** table, int count, int i) {
  // The counts passed in must be those the table was allocated with, as the table itself carries
  // no size.
  if (i < 0 || i >= count) mux_internal_error(MUX_I_CHECK, "index within the old-format table", __LINE__, "muxold.C");
  return table[i];
}
template <class T>
T* at(T*** table, int count, int i, int count2, int j) {
  if (i < 0 || i >= count || j < 0 || j >= count2)
    mux_internal_error(MUX_I_CHECK, "index within the old-format table", __LINE__, "muxold.C");
  return table[i][j];
}

mux_old_row_line* row_line(const MUX_ROUTING_ELEMENT_CLASS* l) {
  // The three kinds of row line share one table per row, one kind after the other. With 20
  // DB_MT_GH and 4 DB_MT_HHL lines per row, the DB_MT_HHR line of index 1 is entry 20 + 4 + 1 =
  // 25.
  int entry = l->index;
  if (l->is_type(DB_MT_HHL)) entry += mux_device_info.get_gh_per_row();
  if (l->is_type(DB_MT_HHR)) entry += mux_device_info.get_gh_per_row() + mux_device_info.get_hhl_per_row();
  return at(mux_old_device_data.row_lines, mux_old_maf_hdr.rows, l->row, mux_old_maf_hdr.row_lines_per_row, entry);
}
mux_old_gv* gv_record(const MUX_ROUTING_ELEMENT_CLASS* l) {
  return at(mux_old_device_data.gvs, mux_old_maf_hdr.columns, l->column, mux_old_maf_hdr.gv_per_column, l->index);
}
mux_old_mcell* mcell_record(const MUX_ROUTING_ELEMENT_CLASS* m) {
  return at(mux_old_device_data.mcells, mux_number_of_labs, m->lab, counts.mcells_per_lab, m->index);
}
mux_old_io* hio_record(const MUX_ROUTING_ELEMENT_CLASS* e) {
  return at(mux_old_device_data.hios, mux_old_maf_hdr.rows, e->row, mux_old_maf_hdr.hio_per_row, e->index);
}
mux_old_io* vio_record(const MUX_ROUTING_ELEMENT_CLASS* e) {
  return at(mux_old_device_data.vios, mux_old_maf_hdr.columns, e->column, mux_old_maf_hdr.vio_per_column, e->index);
}
bool is_row_line(const MUX_ROUTING_ELEMENT_CLASS* e) {
  return e->is_type(DB_MT_GH) || e->is_type(DB_MT_HHL) || e->is_type(DB_MT_HHR);
}
int periph_kind(int code) {
  // These numbers are the first index of the periph table, so each must stay below
  // MUX_PERIPH_KINDS. Row lines and the signals' own update both look records up through them and
  // meet in the same record. The -1 lets callers skip elements of other types.
  switch (code) {
    case DB_MT_PERIPHERAL_OE: return 0;
    case DB_MT_PERIPHERAL_CLK: return 1;
    case DB_MT_PERIPHERAL_CLR: return 2;
    case DB_MT_PERIPHERAL_CE: return 3;
    default: return -1;
  }
}

void clear_driven(mux_old_mcell* r) {
  std::memset(r->gv, 0, sizeof r->gv);
  std::memset(r->row_lines, 0, sizeof r->row_lines);
}

void update_mcells(MUX_ELEMENT_TYPE_CLASS* t) {
  mux_for_each_element_of_type(t, [](MUX_ROUTING_ELEMENT_CLASS* e) {
    mux_old_mcell* r = mcell_record(e);
    *r = {e->row, e->column, e->index, mux_get_source(e), {}, {}};
    clear_driven(r);
    auto add = [r](const MUX_ROUTING_ELEMENT_CLASS* l) {
      if (is_row_line(l)) fill_next(r->row_lines, row_line(l), "four row lines per macrocell");
      if (l->is_type(DB_MT_GV)) fill_next(r->gv, gv_record(l), "four column lines per macrocell");
    };
    for (MUX_ROUTING_ELEMENT_CLASS* d : e->dests) {
      // The format has no record for a swap element, so the lines behind it are entered as if the
      // macrocell drove them directly.
      if (d->is_type(DB_MT_MCELL_SWAP)) {
        for (MUX_ROUTING_ELEMENT_CLASS* l : d->dests) add(l);
      } else if (d->is_type(DB_MT_GH) || d->is_type(DB_MT_GV)) {
        add(d);
      }
    }
  });
}

void write_io(mux_old_io* r, const MUX_ROUTING_ELEMENT_CLASS* e, int kind) {
  *r = mux_old_io{};
  r->row = e->row;
  r->column = e->column;
  r->index = e->index;
  r->source = mux_get_source(e);
  r->kind = kind;
  r->vpin = e->vpin;
}

void update_ios(MUX_ELEMENT_TYPE_CLASS* t, bool row) {
  mux_for_each_element_of_type(t, [row](MUX_ROUTING_ELEMENT_CLASS* e) {
    mux_old_io* r = row ? hio_record(e) : vio_record(e);
    // The kind tells the three users of this record type apart: 1 for column I/O, 2 for row I/O
    // and 3 for dedicated inputs.
    write_io(r, e, row ? 2 : 1);
    for (MUX_ROUTING_ELEMENT_CLASS* d : e->dests) {
      if (d->is_type(DB_MT_GH)) fill_next(r->gh, row_line(d), "four row lines per I/O");
      if (d->is_type(DB_MT_GV)) fill_next(r->gv, gv_record(d), "four column lines per I/O");
    }
  });
}

void update_dedicated(MUX_ELEMENT_TYPE_CLASS* t) {
  // Both ends of the index range are included. Indices without an element are skipped, and their
  // records stay untouched.
  for (int i = t->min_index; i <= t->max_index; ++i) {
    MUX_ROUTING_ELEMENT_CLASS* e = t->get_element_in_group(t->min_group, i);
    if (e == nullptr) continue;
    mux_old_io* r = at(mux_old_device_data.dedicated_inputs, mux_old_maf_hdr.dedicated_inputs, e->index);
    write_io(r, e, 3);
    for (MUX_ROUTING_ELEMENT_CLASS* d : e->dests)
      if (d->is_type(DB_MT_GH)) {
        // A dedicated input has one slot array per row, and the number of those arrays is fixed by
        // the format rather than by the part. The row is therefore checked before it is used as an
        // index.
        if (d->row < 0 || d->row >= MUX_OLD_MAX_ROWS)
          mux_internal_error(MUX_I_CHECK, "row within the old-format table", __LINE__, "muxold.C");
        fill_next(r->dedicated_gh[d->row], row_line(d), "four row lines per row for a dedicated input");
      }
  }
}

void update_gvs(MUX_ELEMENT_TYPE_CLASS* t) {
  mux_for_each_element_of_type(t, [](MUX_ROUTING_ELEMENT_CLASS* e) {
    mux_old_gv* r = gv_record(e);
    *r = mux_old_gv{};
    r->column = e->column;
    r->index = e->index;
    r->source = mux_get_source(e);
    for (MUX_ROUTING_ELEMENT_CLASS* d : e->dests) {
      // A column line can feed row lines in several rows, so the limit of four applies to each row
      // separately.
      if (is_row_line(d)) fill_next(r->row_lines[d->row], row_line(d), "four row lines per row for a column line");
      if (d->is_type(DB_MT_VIO)) fill_next(r->vio, vio_record(d), "ten column I/O per column line");
    }
  });
}

void update_row_lines(MUX_ELEMENT_TYPE_CLASS* t) {
  mux_for_each_element_of_type(t, [](MUX_ROUTING_ELEMENT_CLASS* e) {
    mux_old_row_line* r = row_line(e);
    *r = mux_old_row_line{};
    r->row = e->row;
    r->index = e->index;
    r->source = mux_get_source(e);
    // -1 stands for no single section. The value is set from the first LAB-input multiplexer found
    // and falls back to -1 if another lies in a different section, or if the part has no two
    // halves. Columns of sections 0, 0, 1 give -1; 1, 1 give 1; a line without such multiplexers
    // stays at -1.
    r->section = -1;
    bool first = true, second_section = false;
    // A row line feeds many LAB-input multiplexers spread over the model:
    // each is asked for a few destinations ahead.
    constexpr int kAhead = 8;
    MUX_ROUTING_ELEMENT_CLASS* const* dests = e->dests.array;
    const int n = e->dests.list_size;
    for (int k = 0; k < n; ++k) {
      if (k + kAhead < n) __builtin_prefetch(dests[k + kAhead]);
      MUX_ROUTING_ELEMENT_CLASS* d = dests[k];
      if (d->is_type(DB_MT_HIO)) fill_next(r->hio, hio_record(d), "ten row I/O per row line");
      if (d->is_type(DB_MT_PIA)) {
        mux_old_pia* p = at(mux_old_device_data.pias, mux_number_of_labs, d->lab, counts.pia_per_lab, d->index);
        fill_next(r->pia[d->column], p, "two LAB-input multiplexers per column for a row line");
        const int section = mux_column_info[d->column].section;
        if (first) r->section = section;
        else if (section != r->section) second_section = true;
        first = false;
      }
      const int kind = periph_kind(d->type->type);
      if (kind >= 0) {
        mux_periph_signal* s = at(mux_old_device_data.periph, MUX_PERIPH_KINDS, kind, MUX_PERIPH_SIGNALS, d->index);
        fill_next(r->periph, s, "ten peripheral signals per row line");
        // The row is written into the signal's record from the line that drives it, whereas
        // update_periphery sets only the sources. Neither pass overwrites the other's fields, so
        // they may run in either order.
        s->pin_row = e->row;
      }
    }
    if (!MUX_DEVICE_HAS_TWO_HALVES() || second_section) r->section = -1;
    // The drivers are read backwards from the line's sources. A swap element is again entered as a
    // macrocell, found by its own LAB and index.
    for (MUX_ROUTING_ELEMENT_CLASS* s : e->sources)
      if (s->is_type(DB_MT_MCELL) || s->is_type(DB_MT_MCELL_SWAP))
        fill_next(r->mcells, mcell_record(s), "four macrocells per row line");
  });
}

void update_pias(MUX_ELEMENT_TYPE_CLASS* t) {
  mux_for_each_element_of_type(t, [](MUX_ROUTING_ELEMENT_CLASS* e) {
    mux_old_pia* p = at(mux_old_device_data.pias, mux_number_of_labs, e->lab, counts.pia_per_lab, e->index);
    *p = {e->row, e->column, mux_get_source(e)};
  });
}

void update_periphery(MUX_ELEMENT_TYPE_CLASS* t, int kind) {
  for (int i = 0; i <= t->max_index - t->min_index; ++i) {
    if (i + t->min_index > t->max_index) break;
    MUX_ROUTING_ELEMENT_CLASS* e = t->get_element_in_group(t->min_group, t->min_index + i);
    if (e == nullptr) continue;
    mux_periph_signal* s = at(mux_old_device_data.periph, MUX_PERIPH_KINDS, kind, MUX_PERIPH_SIGNALS, i);
    s->source = s->source2 = mux_get_source(e);
  }
}

}  // namespace

void** mux_alloc_1d_array_of_ptr(int count, int size) {
  // Pointers and records share one block, so a single mux_free of the result releases both. The
  // record size is rounded up to a multiple of 8 to keep the records evenly aligned: 20 becomes
  // 24, and 24 stays 24.
  const std::size_t rec = (static_cast<std::size_t>(size) + 7) & ~std::size_t{7};
  auto* block = static_cast<std::uint8_t*>(mux_alloc(sizeof(void*) * count + rec * count));
  auto** ptrs = reinterpret_cast<void**>(block);
  std::uint8_t* records = block + sizeof(void*) * count;
  for (int i = 0; i < count; ++i) ptrs[i] = records + rec * i;
  return ptrs;
}

void*** mux_alloc_2d_array_of_ptr(int count, int count2, int size) {
  const std::size_t rec = (static_cast<std::size_t>(size) + 7) & ~std::size_t{7};
  const std::size_t n = static_cast<std::size_t>(count) * count2;
  auto* block = static_cast<std::uint8_t*>(mux_alloc(sizeof(void*) * (count + n) + rec * n));
  auto*** rows = reinterpret_cast<void***>(block);
  auto** ptrs = reinterpret_cast<void**>(block + sizeof(void*) * count);
  std::uint8_t* records = block + sizeof(void*) * (count + n);
  // The block holds count row pointers, then count * count2 record pointers, then the records. For
  // 2 by 3 records, rows[1] points at the fourth record pointer, so table[1][2] is the record at
  // offset 5 of 6.
  for (int k = 0; k < count; ++k) rows[k] = ptrs + static_cast<std::size_t>(k) * count2;
  for (std::size_t h = 0; h < n; ++h) ptrs[h] = records + rec * h;
  return rows;
}

void mux_create_old_device_info() {
  const MUX_MEMORY_INFO_CLASS before = mux_mem_info;
  mux_old_maf_hdr = mux_old_maf_header{};
  mux_old_maf_hdr.rows = mux_maf_info.rows;
  mux_old_maf_hdr.columns = mux_maf_info.columns;
  mux_old_maf_hdr.routing_elements = mux_maf_info.num_elements;
  // The member defaults of 1 are replaced by 0, since the loop below takes maxima and values from
  // an earlier run must not survive in them.
  counts = old_counts{0, 0, 0, 0, 0};
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    int* target = nullptr;
    switch (type->type) {
      case DB_MT_FAST_INPUT: target = &mux_old_maf_hdr.dedicated_inputs; break;
      case DB_MT_VIO: target = &mux_old_maf_hdr.vio_per_column; break;
      case DB_MT_HIO: target = &mux_old_maf_hdr.hio_per_row; break;
      case DB_MT_GV: target = &mux_old_maf_hdr.gv_per_column; break;
      case DB_MT_GH: target = &counts.gh; break;
      case DB_MT_HHL: target = &counts.hhl; break;
      case DB_MT_HHR: target = &counts.hhr; break;
      case DB_MT_PIA: target = &counts.pia_per_lab; break;
      case DB_MT_MCELL: target = &counts.mcells_per_lab; break;
      default: break;
    }
    // Indices start at 0, so a highest index of 9 needs 10 entries. Where several types carry the
    // same code, the largest one sets the dimension.
    if (target != nullptr) *target = std::max(*target, type->max_index + 1);
  }
  // A kind that the part lacks still gets one entry, so no table has a dimension of zero. The
  // three row line counts are left out because only their sum is used, and that gets its own
  // floor.
  for (int* c : {&mux_old_maf_hdr.dedicated_inputs, &mux_old_maf_hdr.vio_per_column, &mux_old_maf_hdr.hio_per_row,
                 &mux_old_maf_hdr.gv_per_column, &counts.pia_per_lab, &counts.mcells_per_lab})
    *c = std::max(*c, 1);
  mux_old_maf_hdr.row_lines_per_row = std::max(counts.gh + counts.hhl + counts.hhr, 1);
  maf_device_data& d = mux_old_device_data;
  d.dedicated_inputs = reinterpret_cast<mux_old_io**>(mux_alloc_1d_array_of_ptr(mux_old_maf_hdr.dedicated_inputs, sizeof(mux_old_io)));
  // The tables are allocated by mux_number_of_columns and mux_number_of_rows, while the lookups
  // check against the header's columns and rows. The two pairs must agree for the range checks to
  // protect the tables.
  d.vios = reinterpret_cast<mux_old_io***>(mux_alloc_2d_array_of_ptr(mux_number_of_columns, mux_old_maf_hdr.vio_per_column, sizeof(mux_old_io)));
  d.hios = reinterpret_cast<mux_old_io***>(mux_alloc_2d_array_of_ptr(mux_number_of_rows, mux_old_maf_hdr.hio_per_row, sizeof(mux_old_io)));
  d.gvs = reinterpret_cast<mux_old_gv***>(mux_alloc_2d_array_of_ptr(mux_number_of_columns, mux_old_maf_hdr.gv_per_column, sizeof(mux_old_gv)));
  d.row_lines = reinterpret_cast<mux_old_row_line***>(
      mux_alloc_2d_array_of_ptr(mux_number_of_rows, mux_old_maf_hdr.row_lines_per_row, sizeof(mux_old_row_line)));
  d.pias = reinterpret_cast<mux_old_pia***>(mux_alloc_2d_array_of_ptr(mux_number_of_labs, counts.pia_per_lab, sizeof(mux_old_pia)));
  d.mcells = reinterpret_cast<mux_old_mcell***>(
      mux_alloc_2d_array_of_ptr(mux_number_of_labs, counts.mcells_per_lab, sizeof(mux_old_mcell)));
  d.periph = reinterpret_cast<mux_periph_signal***>(
      mux_alloc_2d_array_of_ptr(MUX_PERIPH_KINDS, MUX_PERIPH_SIGNALS, sizeof(mux_periph_signal)));
  // A signal that no row line drives has no row (row 0 is a real row).
  for (int k = 0; k < MUX_PERIPH_KINDS; ++k)
    for (int i = 0; i < MUX_PERIPH_SIGNALS; ++i) d.periph[k][i]->pin_row = -1;
  mux_report_memory("old device info", before);
}

void mux_update_old_device_info() {
  // Records are linked by address, and each pass fills the slots of its own records only, so a
  // link may point to a record that is filled later. The order of the types does not matter, but
  // all tables must exist.
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    switch (type->type) {
      case DB_MT_MCELL: update_mcells(type); break;
      case DB_MT_HIO: update_ios(type, true); break;
      case DB_MT_VIO: update_ios(type, false); break;
      case DB_MT_FAST_INPUT: update_dedicated(type); break;
      case DB_MT_GV: update_gvs(type); break;
      case DB_MT_GH: case DB_MT_HHL: case DB_MT_HHR: update_row_lines(type); break;
      case DB_MT_PIA: update_pias(type); break;
      case DB_MT_PERIPHERAL_OE: case DB_MT_PERIPHERAL_CLK: case DB_MT_PERIPHERAL_CLR: case DB_MT_PERIPHERAL_CE:
        update_periphery(type, periph_kind(type->type));
        break;
      default: break;
    }
  }
}

void mux_delete_old_device_info() {
  maf_device_data& d = mux_old_device_data;
  // One call per table is enough, as each was allocated as a single block.
  mux_free(&d.dedicated_inputs);
  mux_free(&d.pias);
  mux_free(&d.gvs);
  mux_free(&d.row_lines);
  mux_free(&d.vios);
  mux_free(&d.hios);
  mux_free(&d.mcells);
  mux_free(&d.periph);
}

// A pin's signal is credited to the macrocell that drives it.
mux_old_cell* mux_get_source(const MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CLASS* cell = element->cell;
  // Without a cell list the result is null, so the device tables can also be filled before the
  // list exists, with no sources marked.
  if (cell == nullptr || cell->fitter_cell == nullptr || mux_old_cell_list == nullptr) return nullptr;
  if (cell->mcell_output_dual != nullptr && (cell->fitter_cell->rdfbits & MUX_RDFMC) == 0)
    cell = cell->mcell_output_dual;
  return mux_old_cell_list[cell->id];
}

void mux_update_old_cell_list() {
  // Expects mux_old_cell_list to hold an entry for each cell id, built from the same fitter cells.
  // The check stops on a mismatch. A cell without a routing element keeps the mcell and io links
  // it had, while the input flag and the routing order are refreshed in any case.
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    mux_old_cell* old_cell = mux_old_cell_list[cell->id];
    if (old_cell->fitter_cell != cell->fitter_cell)
      cell->cell_check_failed("old_cell->fitter_cell == cell->fitter_cell", __LINE__, "muxold.C");
    if (const MUX_ROUTING_ELEMENT_CLASS* e = cell->routing_element; e != nullptr) {
      switch (e->type->type) {
        case DB_MT_MCELL: old_cell->mcell = mcell_record(e); break;
        case DB_MT_HIO: old_cell->io = hio_record(e); break;
        case DB_MT_VIO: old_cell->io = vio_record(e); break;
        case DB_MT_FAST_INPUT:
          old_cell->io = at(mux_old_device_data.dedicated_inputs, mux_old_maf_hdr.dedicated_inputs, e->index);
          break;
        default: break;
      }
    }
    old_cell->input = (cell->fitter_cell->rdfbits & MUX_RDFINP) != 0 ? 1 : 0;
    old_cell->routing_order = cell->routing_order;
  }
}

void mux_reset_old_mux_cell_id() {
  // The id selects the record and k is the cell's present position in mux_cell_list, so this must
  // run again whenever that list is reordered.
  for (int k = 0; k < mux_cell_list->size(); ++k) mux_old_cell_list[mux_cell_list->array[k]->id]->mux_cell_index = k;
}
