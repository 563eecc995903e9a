// Peripheral-signal assignment: before the cells are routed, every cell the
// fitter lists as a source of an output enable, clock, clear or clock
// enable gets a signal of that kind it can reach, preferably in its own
// row; a signal already given may be taken when its holder can move to
// another (four modes of growing freedom).  Also the questions of routing
// about the signals a cell feeds, and the fitter's questions whether an I/O
// or a macrocell reaches the periphery and which macrocells reach each row
// I/O.

#include "olm/olm_internal.h"

namespace {

bool basalt() { return (olm_part_mask() & OLM_PM_BASALT) != 0; }
bool global_clear_source(const olm_cell* cell) { return (cell->fitter_cell->rdfbits & OLM_RDFGLCLR_SOURCE) != 0; }
bool pin_side(const olm_cell* cell) { return cell->is_input || (cell->is_output && cell->dual == cell); }
int pin_of(const olm_cell* cell) { return cell->fitter_cell->pin; }
int io_row_of_pin(int pin) { return olm_vp(pin).row; }

olm_peripheral_signal* slot(int type, int index) { return olm_peripheral_signal_array[type][index]; }

// Calls f on every signal of every type (a signal of several types more than once).
template <class F>
bool any_signal(F&& f) {
  for (int t = 0; t < OLM_PERIPHERAL_TYPES; ++t)
    for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++s)
      if (const olm_peripheral_signal* signal = slot(t, s); signal != nullptr && f(*signal)) return true;
  return false;
}

// The kinds a signal serves as destination bits (clock 0x04, clear 0x08,
// output enable 0x10, clock enable 0x20); a signal shared by several kinds
// sits in the table of each.
int kinds_of(const olm_peripheral_signal* signal) {
  constexpr int bit[OLM_PERIPHERAL_TYPES] = {0x10, 0x04, 0x08, 0x20};  // by olm_pt_type
  int kinds = 0;
  for (int t = 0; t < OLM_PERIPHERAL_TYPES; ++t)
    for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++s)
      if (slot(t, s) == signal) kinds |= bit[t];
  return kinds;
}

// The kinds of the peripheral signals a row line drives.
int periphery_kinds_of(const olm_gh* gh) {
  int kinds = 0;
  for (const olm_peripheral_signal* s : gh->peripheral_signal)
    if (s != nullptr) kinds |= kinds_of(s);
  return kinds;
}

// Whether the cell can reach the signal from where it is or may be.
bool reaches(const olm_cell* cell, const olm_peripheral_signal* s) {
  if (const int pin = pin_of(cell); pin > 0)
    return pin_side(cell) ? olm_io_feeds_peripheral_signal(olm_find_io(pin), s) != 0
                          : olm_mcell_feeds_peripheral_signal(olm_find_mcell(pin), s) != 0;
  if (cell->lab >= 0) return olm_lab_feeds_peripheral_signal(cell->lab, s) != 0;
  if (pin_side(cell)) return olm_io_cell_can_feed_peripheral_signal(cell, s) != 0;
  return true;
}

// The row lines the column lines of a list drive, four per row in every row.
template <class F>
bool any_landing_gh(olm_gv* const (&gvs)[MAX_GV_FED_BY_SOURCE], F&& f) {
  for (const olm_gv* gv : gvs)
    for (int r = 0; gv != nullptr && r < olm_number_of_rows; ++r)
      for (const olm_gh* gh : gv->gh[r])
        if (gh != nullptr && f(gh)) return true;
  return false;
}

template <class F>
bool any_gh(olm_gh* const (&ghs)[MAX_GH_FED_BY_SOURCE], F&& f) {
  for (const olm_gh* gh : ghs)
    if (gh != nullptr && f(gh)) return true;
  return false;
}

template <class F>
bool any_fast_input_gh(const olm_io* io, F&& f) {
  for (int r = 0; r < olm_number_of_rows; ++r)
    if (any_gh(io->gh_by_row[r], f)) return true;
  return false;
}

fit_cell* const* periphery_list(const fit_periphery* p, int type, int* count) {
  switch (type) {
    case OLM_PT_OE: *count = p->oe_count; return p->oe_cells;
    case OLM_PT_CLK: *count = p->clock_count; return p->clock_cells;
    case OLM_PT_CLR: *count = p->clear_count; return p->clear_cells;
    default: {
      int n = 0;  // the clock-enable list ends at its first gap
      while (n < FIT_PERIPH_LIST && p->ce_cells[n] != nullptr) ++n;
      *count = n;
      return p->ce_cells;
    }
  }
}

}  // namespace

// ---- Assignment ------------------------------------------------------------------------------------
void olm_preassign_peripheral_signals() {
  if (!basalt()) return;
  for (int i = 0; i < olm_number_of_cells; ++i) {
    olm_cell* cell = olm_cell_list[i];
    if (!global_clear_source(cell)) continue;
    olm_peripheral_signal* peripheral_signal = slot(OLM_PT_CLR, 0);
    OLM_CHECK(peripheral_signal != NULL, OLM_UTIL);
    if (peripheral_signal->required_source == nullptr) {
      peripheral_signal->required_source = cell;
      peripheral_signal->pt_type = OLM_PT_CLR;
    } else {
      OLM_CHECK(olm_can_reuse_peripheral_signal(cell, peripheral_signal), OLM_UTIL);
    }
  }
}

void olm_assign_peripheral_signals() {
  olm_preassign_peripheral_signals();
  const fit_periphery* p = olm_fitter_bme_periphery;
  if (p == nullptr) return;
  for (const int type : {OLM_PT_CLK, OLM_PT_OE, OLM_PT_CLR, OLM_PT_CE}) {
    int count = 0;
    fit_cell* const* list = periphery_list(p, type, &count);
    for (int k = 0; k < count && k < FIT_PERIPH_LIST; ++k) {
      olm_cell* cell = olm_cell_of(list[k]);
      if (cell == nullptr) continue;
      for (int mode = 0; mode <= 3; ++mode)
        if (olm_recursively_set_periph(mode, cell, type)) break;
    }
  }
}

olm_peripheral_signal* olm_find_preferred_periph(const olm_cell* cell, int type) {
  int row = -1;
  if (cell->is_mcell)
    row = cell->row;
  else if (pin_of(cell) > 0)
    row = io_row_of_pin(pin_of(cell));
  else if (!cell->feeds_gv && cell->feeds_gh && cell->llist != nullptr && cell->llist[0] >= 0)
    row = cell->llist[0] / olm_number_of_columns;
  olm_peripheral_signal* candidate = nullptr;
  for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++s) {
    olm_peripheral_signal* signal = slot(type, s);
    if (signal == nullptr) continue;
    if (olm_can_reuse_peripheral_signal(cell, signal)) return signal;
    if (row == -1 || signal->row != row) continue;
    if (candidate == nullptr || signal->required_source == nullptr) candidate = signal;
  }
  return candidate;
}

int olm_can_reuse_peripheral_signal(const olm_cell* cell, const olm_peripheral_signal* signal) {
  return basalt() && signal->required_source == cell && global_clear_source(cell) ? 1 : 0;
}

int olm_can_bump_peripheral_signal_source(const olm_peripheral_signal* peripheral_signal, const olm_cell* cell,
                                          int mode) {
  OLM_CHECK(peripheral_signal->required_source != NULL, OLM_UTIL);
  const olm_cell* holder = peripheral_signal->required_source;
  if (basalt() && global_clear_source(holder)) return 0;
  if (mode == 3) return 1;
  if (olm_find_preferred_periph(holder, peripheral_signal->pt_type) != peripheral_signal) return 1;
  if (mode != 1) return 0;
  const bool cell_on_row_pin = pin_of(cell) > 0 && io_row_of_pin(pin_of(cell)) != -1;
  const bool holder_off_row_pin = pin_of(holder) <= 0 || io_row_of_pin(pin_of(holder)) == -1;
  return cell_on_row_pin && holder_off_row_pin ? 1 : 0;
}

int olm_recursively_set_periph(int mode, olm_cell* cell, int type) {
  for (int s = 0; s < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++s) {
    olm_peripheral_signal* signal = slot(type, s);
    if (signal == nullptr || signal->mark || !reaches(cell, signal)) continue;
    if (mode <= 1 && olm_find_preferred_periph(cell, type) != signal) continue;
    bool taken = signal->required_source == nullptr || olm_can_reuse_peripheral_signal(cell, signal);
    if (!taken && olm_can_bump_peripheral_signal_source(signal, cell, mode)) {
      signal->mark = 1;
      olm_cell* holder = signal->required_source;
      taken = olm_recursively_set_periph(2, holder, signal->pt_type) != 0;
      if (!taken && (mode == 0 || mode == 3)) taken = olm_recursively_set_periph(mode, holder, signal->pt_type) != 0;
      signal->mark = 0;
    }
    if (!taken) continue;
    signal->required_source = cell;
    signal->pt_type = type;
    return 1;
  }
  return 0;
}

// ---- Reachability ---------------------------------------------------------------------------------
int olm_gh_feeds_peripheral_signal(const olm_gh* gh, const olm_peripheral_signal* signal) {
  for (const olm_peripheral_signal* s : gh->peripheral_signal)
    if (s != nullptr && s == signal) return 1;
  return 0;
}

int olm_io_feeds_peripheral_signal(const olm_io* io, const olm_peripheral_signal* signal) {
  OLM_CHECK(io != NULL, OLM_UTIL);
  auto feeds = [signal](const olm_gh* gh) { return olm_gh_feeds_peripheral_signal(gh, signal) != 0; };
  switch (io->io_type) {
    case OLM_COLUMN_IO_TYPE: return any_landing_gh(io->gv, feeds) ? 1 : 0;
    case OLM_ROW_IO_TYPE: return any_gh(io->gh, feeds) ? 1 : 0;
    case OLM_FAST_INPUT_TYPE:
      for (const olm_peripheral_signal* s : io->peripheral_signal)
        if (s != nullptr && s == signal) return 1;
      return any_fast_input_gh(io, feeds) ? 1 : 0;
    default: olm_stop(OLM_I_IO_TYPE);
  }
}

int olm_mcell_feeds_peripheral_signal(const olm_mcell* mcell, const olm_peripheral_signal* signal) {
  OLM_CHECK(mcell != NULL, OLM_UTIL);
  auto feeds = [signal](const olm_gh* gh) { return olm_gh_feeds_peripheral_signal(gh, signal) != 0; };
  return any_landing_gh(mcell->gv, feeds) || any_gh(mcell->gh, feeds) ? 1 : 0;
}

int olm_lab_feeds_peripheral_signal(int lab, const olm_peripheral_signal* signal) {
  OLM_CHECK(lab >= 0, OLM_UTIL);
  OLM_CHECK(lab < olm_number_of_labs, OLM_UTIL);
  for (int m = 0; m < olm_number_of_mcells_per_lab; ++m)
    if (const olm_mcell* mcell = olm_mcell_array[lab][m]; mcell != nullptr && olm_mcell_feeds_peripheral_signal(mcell, signal))
      return 1;
  return 0;
}

int olm_io_cell_can_feed_peripheral_signal(const olm_cell* cell, const olm_peripheral_signal* signal) {
  auto fits = [&](const olm_io* io) { return olm_io_precheck_okay(io, cell) && olm_io_feeds_peripheral_signal(io, signal); };
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i)
      if (fits(olm_column_io_array[c][i])) return 1;
  for (int i = 0; i < olm_number_of_fast_inputs; ++i)
    if (fits(olm_fast_input_array[i])) return 1;
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i)
      if (fits(olm_row_io_array[r][i])) return 1;
  return 0;
}

// ---- Questions of routing ----------------------------------------------------------------------------
int olm_feeds_peripheral_via_gv(const olm_cell* cell) {
  if (!cell->feeds_peripheral_signal) return 0;
  if (!cell->is_mcell) return cell->io_orientation == 1 ? 1 : 0;
  return any_signal([cell](const olm_peripheral_signal& s) { return s.required_source == cell && s.row != cell->row; })
             ? 1
             : 0;
}

int olm_feeds_peripheral_via_gh(const olm_cell* cell, int row) {
  if (!cell->feeds_peripheral_signal) return 0;
  return any_signal([cell, row](const olm_peripheral_signal& s) { return s.required_source == cell && s.row == row; })
             ? 1
             : 0;
}

int olm_cell_feeds_periphery(const fit_cell* fitter_cell, int row) {
  return any_signal([fitter_cell, row](const olm_peripheral_signal& s) {
           return s.row == row && s.required_source != nullptr && s.required_source->fitter_cell == fitter_cell;
         })
             ? 1
             : 0;
}

// ---- Questions of the fitter ---------------------------------------------------------------------------
int olm_gh_feeds_periphery(const olm_gh* gh) {
  OLM_CHECK(gh != NULL, OLM_UTIL);
  for (const olm_peripheral_signal* s : gh->peripheral_signal)
    if (s != nullptr) return 1;
  return 0;
}

// The fitter's questions answer with the kinds of peripheral signal a pin
// reaches, in the bits both routers answer with: clock 0x04, clear 0x08,
// output enable 0x10, clock enable 0x20 (0: none).  The fitter counts a
// row's output-enable sources by the 0x10 bit, so a plain yes would leave
// every row of a Basalt part without one.
int olm_io_feeds_periphery(int vpin) {
  olm_check_device_loaded(OLM_UTIL);
  const olm_io* io = olm_find_io(vpin);
  OLM_CHECK(io != NULL, OLM_UTIL);
  int kinds = 0;
  auto gather = [&kinds](const olm_gh* gh) {
    kinds |= periphery_kinds_of(gh);
    return false;
  };
  switch (io->io_type) {
    case OLM_COLUMN_IO_TYPE: any_landing_gh(io->gv, gather); break;
    case OLM_ROW_IO_TYPE: any_gh(io->gh, gather); break;
    case OLM_FAST_INPUT_TYPE: any_fast_input_gh(io, gather); break;
    default: olm_stop(OLM_I_IO_TYPE);
  }
  return kinds;
}

int olm_mcell_feeds_periphery(int vpin) {
  olm_check_device_loaded(OLM_UTIL);
  const olm_mcell* mcell = olm_find_mcell(vpin);
  OLM_CHECK(mcell != NULL, OLM_UTIL);
  int kinds = 0;
  auto gather = [&kinds](const olm_gh* gh) {
    kinds |= periphery_kinds_of(gh);
    return false;
  };
  any_landing_gh(mcell->gv, gather);
  any_gh(mcell->gh, gather);
  return kinds;
}

void olm_init_horizontal_io_to_vpin(int*** hio_to_vpin) {
  olm_check_device_loaded(OLM_UTIL);
  const bool by_column = (olm_part_mask() & OLM_PM_COLUMN_TABLE) != 0;
  for (int g = 0; g < MAX_GH_FED_BY_SOURCE; ++g)
    for (int k = 0; k < olm_number_of_mcells_per_lab; ++k)
      for (int lab = 0; lab < olm_number_of_labs; ++lab) {
        const olm_mcell* mcell = olm_mcell_array[lab][k];
        const olm_gh* gh = mcell->gh[g];
        if (gh == nullptr) continue;
        const int v = mcell->vpin, c = olm_lab_info[lab].column;
        for (const olm_io* io : gh->io) {
          if (io == nullptr) continue;
          int* entries = hio_to_vpin[io->row][io->index];
          if (by_column) {
            if (entries[c] == 0) entries[c] = v;
            continue;
          }
          bool found = false;
          for (int x = 0; x < olm_number_of_columns && !found; ++x)
            if (entries[x] == v) {
              found = true;
            } else if (entries[x] == 0) {
              entries[x] = v;
              found = true;
            }
          OLM_CHECK(found, OLM_UTIL);
        }
      }
  // Every row I/O that a line drives has its pins; one that no line drives
  // keeps its entries 0.
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int index = 0; index < olm_number_of_io_per_row; ++index) {
      if (olm_row_io_array[r][index]->dedicated_input) continue;
      for (int input = 0; input < olm_number_of_columns; ++input)
        if (!(hio_to_vpin[r][index][input] != 0))
          olm_check_failed("hio_to_vpin[row][index][input] != 0", __LINE__, OLM_UTIL);
    }
}
