// Interconnect queries of the fitter's placement engine and the fit
// viewer, answered by walking the routing elements' connections.  Every
// query hands the call to the older router when the project selects it.

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

namespace {

using MUX_RE = MUX_ROUTING_ELEMENT_CLASS;

// A banked queue and trace list for one walk; the marks are cleared and
// both given back when the walk ends.
struct walk {
  MUX_ROUTING_ELEMENT_QUEUE_CLASS* queue;
  MUX_ROUTING_ELEMENT_LIST_CLASS* traced;
  walk()
      : queue(mux_routing_element_queue_bank->get_free_item_with_size(mux_maf_info.num_elements)),
        traced(mux_routing_element_list_bank->get_free_item_with_size(mux_maf_info.num_elements)) {}
  ~walk() {
    mux_clear_all_routing_element_traced_flags(traced);
    mux_routing_element_list_bank->put_free_item(traced);
    mux_routing_element_queue_bank->put_free_item(queue);
  }
  walk(const walk&) = delete;
  walk& operator=(const walk&) = delete;
  MUX_RE* next() {
    MUX_RE* e = queue->pop();
    if (e != nullptr && !e->traced) {
      e->traced = 1;
      traced->append(e);
    }
    return e;
  }
};

bool passes_on(const MUX_RE* d) { return d->dests.size() > 0 && !d->type->is_io(); }

// The I/O element of a pin; a pin without an I/O position has none.
MUX_RE* io_of(int vpin) { return mux_find_io(vpin); }

// The drivers buffer; it grows with the device and is refilled by every call.
// It is made at the first call: a process that never fits (a simulation,
// an editor) does not clear its 48 KB at start.
std::vector<int> gh_drivers;
// How many entries of the buffer the last call wrote (its list and the 0
// after it): every entry from there on is 0, so a call clears only these
// instead of the whole buffer.
std::size_t gh_drivers_written = 0;

void append_vpin(std::vector<int>& out, std::size_t& count, int vpin) {
  if (count + 1 >= out.size()) out.resize(out.size() * 2);
  out[count++] = vpin;
}

void gh_mcell_sources(MUX_RE* gh, std::vector<int>& out, std::size_t& count) {
  MUX_ROUTING_ELEMENT_QUEUE_CLASS* queue = mux_routing_element_queue_bank->get_free_item_with_size(mux_maf_info.num_elements);
  queue->push(gh);
  while (MUX_RE* e = queue->pop())
    for (MUX_RE* s : e->sources) {
      if (s->is_type(DB_MT_MCELL)) append_vpin(out, count, s->vpin);
      else if (s->is_type(DB_MT_MCELL_SWAP)) queue->push(s);
    }
  mux_routing_element_queue_bank->put_free_item(queue);
}

// The row I/O pins a macrocell's output reaches, in the order the walk
// meets them (a pin met twice is listed twice).  An element is queued once
// by each element before it that reaches it while it waits untraced; its
// dests are worked through only the first time it comes out.  A later time
// would only queue again what the first queued and meet the same pins.
void walk_to_hio(MUX_RE* mcell, std::vector<MUX_HIO_SLOT>& out) {
  walk w;
  w.queue->push(mcell);
  while (MUX_RE* e = w.queue->pop()) {
    if (e->traced) continue;
    e->traced = 1;
    w.traced->append(e);
    for (MUX_RE* d : e->dests) {
      if (d->traced) continue;
      if (d->is_type(DB_MT_MCELL_SWAP)) {
        if (d->row == mcell->row && d->column == mcell->column && d->index == mcell->index) w.queue->push(d);
      } else if (d->is_type(DB_MT_HIO)) {
        out.push_back({d->row, d->index});
      } else if (passes_on(d) && !d->is_type(DB_MT_GV)) {
        w.queue->push(d);
      }
    }
  }
}

// Enters the macrocell's pin in the slots of the row I/O pins it reaches:
// by column on the parts that keep one slot per column, else in the first
// free slot unless the pin is there already.
void enter_hio(const MUX_RE* mcell, const std::vector<MUX_HIO_SLOT>& reached, int*** table) {
  const int c = mcell->column, v = mcell->vpin;
  const bool by_column = (mux_part_mask() & 0x25000000u) != 0;
  for (const MUX_HIO_SLOT& h : reached) {
    int* slots = table[h.row][h.index];
    if (by_column) {
      if (slots[c] == 0) slots[c] = v;
      continue;
    }
    int found = 0;
    for (int s = 0; s < mux_number_of_columns && !found; ++s) {
      if (slots[s] == v) found = 1;
      else if (slots[s] == 0) {
        slots[s] = v;
        found = 1;
      }
    }
    MUX_CHECK(found, "muxutil.C");
  }
}

}  // namespace

void mux_find_hio_fed_by_mcell(MUX_RE* mcell, int*** table) {
  std::vector<MUX_HIO_SLOT> reached;
  walk_to_hio(mcell, reached);
  enter_hio(mcell, reached, table);
}

void mux_init_horizontal_io_to_vpin(int*** table) {
  if (cmp_get_use_old_mux()) return mux_olm_init_horizontal_io_to_vpin(table);
  const MUX_ELEMENT_TYPE_CLASS* t = mux_device_info.get_mcell_element_type();
  std::vector<MUX_RE*> mcells;
  for (int i = t->min_index; i <= t->max_index; ++i)
    for (int g = t->min_group; g <= t->max_group; ++g) {
      MUX_RE* mcell = t->get_element_in_group(g, i);
      MUX_CHECK(mcell != NULL, "muxutil.C");
      mcells.push_back(mcell);
    }
  bool known = mux_hio_reach.size() == mcells.size();
  for (std::size_t k = 0; k < mcells.size() && known; ++k) known = mux_hio_reach[k].mcell == mcells[k];
  if (!known) {
    mux_hio_reach.assign(mcells.size(), MUX_HIO_REACH{});
    mux_hio_filled = MUX_HIO_FILLED{};
    for (std::size_t k = 0; k < mcells.size(); ++k) {
      mux_hio_reach[k].mcell = mcells[k];
      walk_to_hio(mcells[k], mux_hio_reach[k].reached);
    }
  }
  if ((mux_part_mask() & 0x25000000u) != 0) {
    for (std::size_t k = 0; k < mcells.size(); ++k) enter_hio(mcells[k], mux_hio_reach[k].reached, table);
    return;
  }
  // A fill reads and writes only the first slots of the row I/O pins the
  // walks reach: from empty slots, with the pins and slot count of the kept
  // fill, it gives the kept slots.
  MUX_HIO_FILLED& f = mux_hio_filled;
  const int columns = std::max(mux_number_of_columns, 0);
  if (!f.made) {
    std::set<std::pair<int, int>> seen;
    f.touched.clear();
    for (const MUX_HIO_REACH& r : mux_hio_reach)
      for (const MUX_HIO_SLOT& h : r.reached)
        if (seen.insert({h.row, h.index}).second) f.touched.push_back(h);
  }
  bool empty = true;
  for (std::size_t t = 0; t < f.touched.size() && empty; ++t) {
    const int* slots = table[f.touched[t].row][f.touched[t].index];
    for (int s = 0; s < columns && empty; ++s) empty = slots[s] == 0;
  }
  bool same = empty && f.made && f.columns == columns && f.vpins.size() == mcells.size();
  for (std::size_t k = 0; k < mcells.size() && same; ++k) same = f.vpins[k] == mcells[k]->vpin;
  if (same) {
    for (std::size_t t = 0; t < f.touched.size(); ++t)
      std::copy_n(f.slots.begin() + static_cast<std::ptrdiff_t>(t * static_cast<std::size_t>(columns)), columns,
                  table[f.touched[t].row][f.touched[t].index]);
    return;
  }
  for (std::size_t k = 0; k < mcells.size(); ++k) enter_hio(mcells[k], mux_hio_reach[k].reached, table);
  if (!empty) return;
  f.columns = columns;
  f.vpins.resize(mcells.size());
  for (std::size_t k = 0; k < mcells.size(); ++k) f.vpins[k] = mcells[k]->vpin;
  f.slots.resize(f.touched.size() * static_cast<std::size_t>(columns));
  for (std::size_t t = 0; t < f.touched.size(); ++t)
    std::copy_n(table[f.touched[t].row][f.touched[t].index], columns,
                f.slots.begin() + static_cast<std::ptrdiff_t>(t * static_cast<std::size_t>(columns)));
  f.made = true;
}

int mux_mcell_feeds_periphery(int vpin) {
  if (cmp_get_use_old_mux()) return mux_olm_mcell_feeds_periphery(vpin);
  return mux_find_mcell(vpin)->reachable_destination_type & 0x3C;
}

void mux_find_mcell_source_of_gh(MUX_RE* gh, int* vpins, int* count, const int max_count) {
  std::vector<int> found(16);
  std::size_t n = 0;
  gh_mcell_sources(gh, found, n);
  for (std::size_t k = 0; k < n; ++k) {
    MUX_CHECK(*count < max_count, "muxutil.C");
    vpins[(*count)++] = found[k];
  }
}

void mux_get_io_gh_drivers(int vpin, int** drivers) {
  if (cmp_get_use_old_mux()) return mux_olm_get_io_gh_drivers(vpin, drivers);
  if (gh_drivers.empty()) gh_drivers.resize(12001);
  std::fill_n(gh_drivers.begin(), std::min(gh_drivers_written, gh_drivers.size()), 0);
  std::size_t count = 0;
  if (MUX_RE* io = io_of(vpin)) {
    walk w;
    w.queue->push(io);
    while (MUX_RE* e = w.next())
      for (MUX_RE* d : e->dests) {
        if (d->traced) continue;
        if (d->is_type(DB_MT_GH)) gh_mcell_sources(d, gh_drivers, count);
        else if (passes_on(d)) w.queue->push(d);
      }
  }
  gh_drivers[count] = 0;
  gh_drivers_written = count + 1;
  *drivers = gh_drivers.data();
}

void mux_get_mcell_sources(MUX_RE* element, int* vpins, int* count, int max_size) {
  for (MUX_RE* s : element->sources) {
    if (s->is_type(DB_MT_MCELL)) {
      if (s->vpin >= 1) {
        MUX_CHECK(*count < max_size, "muxutil.C");
        vpins[(*count)++] = s->vpin;
      }
    } else if (s->is_type(DB_MT_MCELL_SWAP) || s->is_type(DB_MT_GV) ||
               (s->is_type(DB_MT_GH) && !element->is_type(DB_MT_GV))) {
      mux_get_mcell_sources(s, vpins, count, max_size);
    }
  }
}

void mux_mcells_feeding_single_pin_resource(int type, int vpin, int* vpins, int max) {
  if (cmp_get_use_old_mux()) return;
  MUX_CHECK((type == DB_MT_SINGLE_PIN_OE) || (type == DB_MT_SINGLE_PIN_CE), "muxutil.C");
  MUX_CHECK(mux_ddf != NULL && vpin > 0 && vpin <= mux_ddf->hdr.VPNum, "muxutil.C");
  for (int i = 0; i < max; ++i) vpins[i] = 0;
  const ddf_vp& p = mux_ddf->vp[vpin];
  MUX_RE* element = mux_device_info.get_element(type, p.row, p.col, p.periph_index);
  int count = 0;
  if (element != nullptr) mux_get_mcell_sources(element, vpins, &count, max);
}

int mux_section_feeding_pin_via_hh(int vpin) {
  if (cmp_get_use_old_mux()) return mux_olm_section_feeding_pin_via_hh(vpin);
  return mux_pin_section_via_hh(vpin);
}

int mux_section_feeding_ram_via_hh() { return mux_ram_section_via_hh(); }
