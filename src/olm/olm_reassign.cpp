// Freeing occupied nodes for the cell being routed: a signal on a LAB input
// or an output I/O moves to its recorded alternate (and the alternate's own
// signal on in turn), and, while bumping is allowed, the cell holding a
// needed node is unplaced and placed again elsewhere without bumping.  A
// bumped cell that finds no other place gets its old nodes back, and the
// bump simply fails.

#include <vector>

#include "olm/olm_internal.h"

namespace {

// The routing state of the device and the cells, taken before a bump so
// that a cell with no place left can be put back exactly where it was.
struct routing_snapshot {
  std::vector<olm_cell*> sources;
  std::vector<void*> pointers;
  std::vector<std::int32_t> numbers;

  template <class F>
  static void walk(F&& f) {
    for (int l = 0; l < olm_number_of_labs; ++l) {
      for (int i = 0; i < olm_number_of_mcells_per_lab; ++i)
        if (olm_mcell* m = olm_mcell_array[l][i]) f.node(m->source), f.number(m->avoid), f.number(m->blocked);
      for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
        if (olm_pia* p = olm_pia_array[l][i])
          f.node(p->source), f.pointer(p->alternate), f.number(p->number_which_can_feed), f.number(p->avoid);
      for (int i = 0; olm_pia_input_array != nullptr && i < olm_pia_inputs_per_lab; ++i)
        if (olm_pia_input* p = olm_pia_input_array[l][i]) f.node(p->source);
      f.number(olm_lab_info[l].total_gh);
    }
    auto io = [&](olm_io* n) {
      f.node(n->source), f.pointer(n->alternate), f.number(n->number_which_can_feed), f.number(n->avoid);
      f.number(n->blocked);
    };
    auto gh = [&](olm_gh* n) {
      f.node(n->source), f.number(n->pias_assigned), f.number(n->avoid), f.number(n->blocked);
    };
    for (int r = 0; r < olm_number_of_rows; ++r) {
      for (int i = 0; i < olm_number_of_io_per_row; ++i)
        if (olm_row_io_array[r][i]) io(olm_row_io_array[r][i]);
      for (int i = 0; i < olm_number_of_gh_per_row; ++i)
        if (olm_gh_array[r][i]) gh(olm_gh_array[r][i]);
      for (int i = 0; olm_fast_gh_array != nullptr && i < olm_number_of_fast_gh_per_row; ++i)
        if (olm_fast_gh_array[r][i]) gh(olm_fast_gh_array[r][i]);
      f.number(olm_row_info[r].inputs_used);
    }
    for (int c = 0; c < olm_number_of_columns; ++c) {
      for (int i = 0; i < olm_number_of_io_per_column; ++i)
        if (olm_column_io_array[c][i]) io(olm_column_io_array[c][i]);
      for (int i = 0; i < olm_number_of_gv_per_column; ++i)
        if (olm_gv* g = olm_gv_array[c][i]) f.node(g->source), f.number(g->avoid), f.number(g->blocked);
      f.number(olm_col_info[c].total_gv), f.number(olm_col_info[c].total_io);
    }
    for (int i = 0; i < olm_number_of_fast_inputs; ++i)
      if (olm_fast_input_array[i]) io(olm_fast_input_array[i]);
    for (int t = 0; olm_peripheral_signal_array != nullptr && t < OLM_PERIPHERAL_TYPES; ++t)
      for (int i = 0; i < MAX_PERIPHERAL_SIGNALS_PER_TYPE; ++i)
        if (olm_peripheral_signal* s = olm_peripheral_signal_array[t][i]) f.node(s->source);
    for (int i = 0; i < olm_number_of_cells; ++i) {
      olm_cell* c = olm_cell_list[i];
      f.pointer(c->mcell), f.pointer(c->io), f.number(c->io_orientation), f.number(c->gh_via_gv);
      f.number(c->chain_trial);
      fit_cell* fc = c->fitter_cell;
      f.number(fc->bad_user_mux);
      for (int k = 0; k < fc->bad_mux_lab_list_size; ++k) f.number(fc->bad_mux_lab_list[k]);
    }
  }

  struct saver {
    routing_snapshot& s;
    void node(olm_cell* c) { s.sources.push_back(c); }
    template <class T>
    void pointer(T* p) { s.pointers.push_back(p); }
    void number(std::int32_t n) { s.numbers.push_back(n); }
  };
  struct restorer {
    routing_snapshot& s;
    std::size_t a = 0, b = 0, c = 0;
    void node(olm_cell*& p) { p = s.sources[a++]; }
    template <class T>
    void pointer(T*& p) { p = static_cast<T*>(s.pointers[b++]); }
    void number(std::int32_t& n) { n = s.numbers[c++]; }
  };

  void save() { walk(saver{*this}); }
  void restore() { walk(restorer{*this}); }
};

// Runs with bumping switched off; the flags come back on the way out.
struct bumping_off {
  int saved = olm_routing_flags;
  bumping_off() { olm_routing_flags &= ~OLM_BUMP; }
  ~bumping_off() { olm_routing_flags = saved; }
};

}  // namespace

void olm_reassign_cell(olm_cell* cell) {
  ++olm_number_of_reassignments;
  if (olm_reassigning_cell) {
    olm_error(OLM_I_BUMP_IN_BUMP, "olm_reassign_cell()");
    return;
  }
  if (!olm_bumping()) {
    olm_error(OLM_I_BUMP_OFF);
    return;
  }
  if (cell->chain_trial || olm_mcell_bidir_feed_same_lab(cell) || olm_basalt_global_cell(cell)) return;
  ++olm_level_of_assignment;
  olm_reassigning_cell = 1;
  routing_snapshot before;
  before.save();
  const std::int32_t pin = cell->fitter_cell->pin;
  if (olm_routing_flags & OLM_DROP_PINS) olm_remove_pin_assignment(cell);
  const int saved = olm_routing_flags;
  olm_routing_flags = 0;
  olm_unplace_cell(cell, 1);
  olm_make_best_assignment(cell);
  olm_routing_flags = saved;
  olm_reassigning_cell = 0;
  --olm_level_of_assignment;
  if (cell->mcell == nullptr && cell->io == nullptr) {
    // Nowhere else to go: the cell and the cells unplaced with it get their
    // old nodes back and keep their routing marks; the bump fails.
    before.restore();
    if (pin > 0 && cell->fitter_cell->pin == 0) {
      olm_cell* pin_cell = cell->peripheral_output != nullptr ? cell->peripheral_output : cell;
      if (mux_get_fitter_services().place_and_assign_pin != nullptr)
        mux_get_fitter_services().place_and_assign_pin(pin_cell->fitter_cell, pin);
      if (olm_io* io = olm_find_io(pin)) io->required_source = pin_cell;
    }
  }
}

namespace {

void bump_source(olm_cell* source) { olm_reassign_cell(source); }

// Moves a LAB input's signal to the other input of its pair.
void move_pia(olm_pia* from, olm_pia* to) {
  to->alternate = from;
  to->source = from->source;
  from->source = nullptr;
  from->alternate = nullptr;
}

}  // namespace

void olm_reassign_mcell(olm_mcell* mcell) {
  OLM_CHECK(mcell->source != NULL, OLM_ASSGN);
  ++mcell->avoid;
  bump_source(mcell->source);
  --mcell->avoid;
  OLM_CHECK(mcell->avoid >= 0, OLM_ASSGN);
}

void olm_reassign_gh(olm_gh* gh) {
  OLM_CHECK(gh->source != NULL, OLM_ASSGN);
  ++gh->avoid;
  bump_source(gh->source);
  --gh->avoid;
  OLM_CHECK(gh->avoid >= 0, OLM_ASSGN);
}

void olm_reassign_gv(olm_gv* gv) {
  OLM_CHECK(gv->source != NULL, OLM_ASSGN);
  ++gv->avoid;
  bump_source(gv->source);
  --gv->avoid;
  OLM_CHECK(gv->avoid >= 0, OLM_ASSGN);
}

void olm_reassign_pia(olm_pia* pia) {
  olm_pia* next_pia = pia->alternate;
  const int temp = olm_level_of_assignment - pia->avoid;
  OLM_CHECK(temp >= 0, OLM_ASSGN);
  pia->avoid += temp;
  // A LAB input alone in its pair (a Slate row line reaches one a LAB) has
  // nowhere to move its signal: only a bump can free it.
  if (next_pia != nullptr && next_pia->avoid < olm_level_of_assignment) {
    if (next_pia->source != nullptr) olm_reassign_pia(next_pia);
    if (next_pia->source == nullptr) {
      OLM_CHECK(next_pia->alternate == NULL, OLM_ASSGN);
      if (pia->source != nullptr && pia->alternate == next_pia) {
        move_pia(pia, next_pia);
      } else if (!olm_bumping()) {
        olm_error(OLM_I_STATE, OLM_ASSGN, __LINE__, "should be in cell reassignment");
      } else if (pia->source != nullptr) {
        bumping_off off;
        next_pia = pia->alternate;
        OLM_CHECK(next_pia != NULL, OLM_ASSGN);
        if (next_pia->source != nullptr) olm_reassign_pia(next_pia);
        if (next_pia->source == nullptr && next_pia->alternate == nullptr) move_pia(pia, next_pia);
      }
    }
  }
  if (olm_bumping() && pia->source != nullptr) olm_reassign_cell(pia->source);
  pia->avoid -= temp;
  OLM_CHECK(pia->avoid >= 0, OLM_ASSGN);
}

void olm_reassign_io(olm_io* io) {
  OLM_CHECK(io->source != NULL, OLM_ASSGN);
  const olm_cell* owner = io->source->peripheral_output != nullptr ? io->source->peripheral_output : io->source;
  if (owner->fitter_cell->pin != 0) return;
  olm_io* next_io = io->alternate;
  const int temp = olm_level_of_assignment - io->avoid;
  OLM_CHECK(temp >= 0, OLM_ASSGN);
  io->avoid += temp;
  if (owner->dual == nullptr && olm_io_precheck_okay(next_io, owner) && next_io->avoid < olm_level_of_assignment) {
    if (next_io->source != nullptr) olm_reassign_io(next_io);
    if (next_io->source == nullptr) {
      OLM_CHECK(next_io->alternate == NULL, OLM_ASSGN);
      if (io->source != nullptr && io->alternate == next_io) {
        olm_switch_output(io, next_io);
      } else if (!olm_bumping()) {
        olm_error(OLM_I_STATE, OLM_ASSGN, __LINE__, "should be in cell reassignment");
      } else if (io->source != nullptr && io->alternate != nullptr) {
        bumping_off off;
        next_io = io->alternate;
        if (olm_io_precheck_okay(next_io, owner) && next_io->avoid < olm_level_of_assignment) {
          if (next_io->source != nullptr) olm_reassign_io(next_io);
          if (next_io->source == nullptr && next_io->blocked == 0) {
            OLM_CHECK(next_io->alternate == NULL, OLM_ASSGN);
            OLM_CHECK(io->source != NULL, OLM_ASSGN);
            OLM_CHECK(io->alternate != NULL, OLM_ASSGN);
            olm_switch_output(io, next_io);
          }
        }
      }
    }
  }
  if (olm_bumping() && io->source != nullptr) olm_reassign_cell(io->source);
  io->avoid -= temp;
  OLM_CHECK(io->avoid >= 0, OLM_ASSGN);
}

void olm_switch_output(olm_io* from, olm_io* to) {
  olm_cell* source = from->source;
  olm_assign_io(to, source);
  to->alternate = from;
  if (source->peripheral_output != nullptr)
    source->peripheral_output->io = to;
  else
    source->io = to;
  olm_unassign_io(from);
  from->alternate = nullptr;
}
