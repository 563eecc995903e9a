// The routing state at the start of a run, and the I/O precheck the
// peripheral-signal assignment asks before it counts an I/O as a cell's.

#include "olm/olm_internal.h"

namespace {

void reset_line(olm_gh* gh) {
  gh->source = gh->required_source = nullptr;
  gh->avoid = gh->blocked = gh->pias_assigned = gh->mux_record = 0;
}

void reset_io(olm_io* io) {
  io->source = io->required_source = nullptr;
  io->avoid = io->blocked = io->number_which_can_feed = 0;
  io->alternate = nullptr;
}

template <class T, class F>
void each_node(T*** table, int count, int count2, F&& f) {
  for (int i = 0; table != nullptr && i < count; ++i)
    for (int j = 0; j < count2; ++j)
      if (T* node = table[i][j]) f(node);
}

}  // namespace

void olm_reset_routing_info() {
  olm_check_device_loaded(OLM_PLACE);
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* c = olm_cell_list[i];
    c->mcell = nullptr;
    c->io = nullptr;
    c->chain_trial = c->blocked_by_gh = c->blocked_by_gv = c->blocked_by_pia = c->blocked_by_io = c->gh_via_gv = 0;
  }
  for (int l = 0; l < olm_number_of_labs; ++l) olm_lab_info[l].total_gh = 0;
  for (int r = 0; r < olm_number_of_rows; ++r) olm_row_info[r].inputs_used = 0;
  for (int c = 0; c < olm_number_of_columns; ++c) olm_col_info[c].total_gv = olm_col_info[c].total_io = 0;
  each_node(olm_mcell_array, olm_number_of_labs, olm_number_of_mcells_per_lab, [](olm_mcell* m) {
    m->source = m->required_source = nullptr;
    m->avoid = m->blocked = 0;
  });
  each_node(olm_row_io_array, olm_number_of_rows, olm_number_of_io_per_row, reset_io);
  each_node(olm_column_io_array, olm_number_of_columns, olm_number_of_io_per_column, reset_io);
  for (int i = 0; i < olm_number_of_fast_inputs; ++i) reset_io(olm_fast_input_array[i]);
  each_node(olm_gv_array, olm_number_of_columns, olm_number_of_gv_per_column, [](olm_gv* gv) {
    gv->source = gv->required_source = nullptr;
    gv->avoid = gv->blocked = 0;
  });
  each_node(olm_gh_array, olm_number_of_rows, olm_number_of_gh_per_row, reset_line);
  each_node(olm_fast_gh_array, olm_number_of_rows, olm_number_of_fast_gh_per_row, reset_line);
  each_node(olm_pia_array, olm_number_of_labs, olm_number_of_pia_per_lab, [](olm_pia* p) {
    p->source = nullptr;
    p->alternate = nullptr;
    p->unused_gh = nullptr;
    p->unused_pia_input = nullptr;
    p->avoid = p->number_which_can_feed = p->visited = 0;
  });
  each_node(olm_peripheral_signal_array, OLM_PERIPHERAL_TYPES, MAX_PERIPHERAL_SIGNALS_PER_TYPE,
            [](olm_peripheral_signal* s) {
              s->source = s->required_source = nullptr;
              s->mark = 0;
            });
  each_node(olm_pia_input_array, olm_number_of_labs, olm_pia_inputs_per_lab, [](olm_pia_input* p) {
    p->source = nullptr;
    p->unused_gh = nullptr;
  });
}

int olm_io_precheck_okay(const olm_io* io, const olm_cell* cell) {
  if (io == nullptr || io->vpin == 0) return 0;
  const fit_cell* f = cell->fitter_cell;
  if (io->required_source == nullptr) {
    if (f->pin > 0) return 0;
  } else if (io->required_source != cell && io->required_source != cell->dual) {
    return 0;
  }
  // The row and column the cell is held to are those an assignment (or an
  // assigned pin) fixed, as the newer router reads them.  The placement
  // engine's own position of a placed pin marks its other coordinate -1
  // (the periphery), which read as a constraint would demand a row I/O and
  // a column I/O at once and refuse every pin the fitter has placed.
  if (const fit_bme_cell* b = f->bme) {
    const int r = b->user_row, c = b->user_col;
    if (r > 0 && !(io->io_type == OLM_ROW_IO_TYPE && io->row == r - 1)) return 0;
    if (c > 0 && !(io->io_type == OLM_COLUMN_IO_TYPE && io->column == c - 1)) return 0;
    if (r == -1 && io->io_type != OLM_ROW_IO_TYPE) return 0;
    if (c == -1 && io->io_type != OLM_COLUMN_IO_TYPE) return 0;
  }
  if (io->blocked > 0) return 0;
  const std::uint32_t needed = f->rdfbits & OLM_PIN_CAPABILITIES;
  return (needed & ~olm_vp(io->vpin).mask) == 0 ? 1 : 0;
}
