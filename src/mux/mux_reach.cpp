// Destination reach analysis: for every routing element, the destination
// classes it reaches and, per path length 0 to 4, the range of LABs of the
// LAB-input multiplexers and of rows of the RAM-input multiplexers it
// reaches.  Paths are followed backwards from the destinations, nearest
// first, and end at macrocells and I/O elements.

#include <memory>

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

namespace {

using MUX_RE = MUX_ROUTING_ELEMENT_CLASS;
using Range = std::int16_t (MUX_RE::*)[5];

void require(bool ok, const char* text) {
  if (!ok) mux_internal_error(MUX_I_CHECK, text, __LINE__, "muxelem");
}

bool expandable(const MUX_RE* e) { return !e->is_mcell() && !e->type->is_io(); }

// How many sources ahead a walk over an element's sources asks for the
// next source's reach fields: the sources lie spread over the model, and
// each visit reads one of them.  (The prefetch stays in the loops: the
// compiler drops it from a helper of its own, which it takes for a function
// without effects.)
constexpr int kPrefetchAhead = 8;

// Pushes a changed source when a path through it can still end within 4.
void push_source(MUX_RE* source, long d, long w, MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue) {
  if (d + w + source->get_path_weight() <= 4 && expandable(source)) queue->push(source, static_cast<int>(4 - (d + w)));
}

// What an element offers each path length j of a source it widens: over
// its lengths i from d with i + w <= j whose minimum is set, the least
// minimum and the greatest maximum (`any` false: no such i).  Widening with
// these gives what taking each i in turn gives: a range end moves only to a
// value past it, so it ends at the extreme candidate.
struct Offer {
  std::int16_t least[5], most[5];
  bool any[5];
  Offer(const MUX_RE* e, Range min_r, Range max_r, long d, long w) {
    for (bool& a : any) a = false;
    for (long i = d; i + w <= 4; ++i) {
      const std::int16_t mn = (e->*min_r)[i], mx = (e->*max_r)[i];
      if (mn == -1) continue;
      for (long j = i + w; j <= 4; ++j) {
        if (!any[j] || mn < least[j]) least[j] = mn;
        if (!any[j] || mx > most[j]) most[j] = mx;
        any[j] = true;
      }
    }
  }
};

// Widens s's ranges by what e offers, one length i at a time (the walk a
// source that is e itself takes, whose ranges move as it reads them).
bool widen_step_by_step(MUX_RE* s, const MUX_RE* e, Range min_r, Range max_r, long d, long w) {
  bool changed = false;
  for (long i = d; i + w <= 4; ++i) {
    if ((e->*min_r)[i] == -1) continue;
    for (long j = i + w; j <= 4; ++j) {
      if ((e->*min_r)[i] < (s->*min_r)[j]) {
        (s->*min_r)[j] = (e->*min_r)[i];
        changed = true;
      }
      if ((e->*max_r)[i] > (s->*max_r)[j]) {
        (s->*max_r)[j] = (e->*max_r)[i];
        changed = true;
      }
    }
  }
  return changed;
}

// The range propagation of one class (bit 1 with the LAB ranges, bit 64
// with the RAM rows).
void mark_range_sources(int bit, Range min_r, Range max_r, MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue) {
  MUX_RE::make_destination_queue(bit, queue);
  int prev_priority = 4, priority = 0;
  while (MUX_RE* e = queue->pop(priority)) {
    if (priority > prev_priority) require(false, "priority <= prev_priority");
    const long d = 4 - priority, w = e->get_path_weight();
    Offer offer(e, min_r, max_r, d, w);
    MUX_RE* const* sources = e->sources.array;
    const int n = e->sources.list_size;
    for (int k = 0; k < n; ++k) {
      if (k + kPrefetchAhead < n) __builtin_prefetch(&sources[k + kPrefetchAhead]->reachable_destination_type);
      MUX_RE* s = sources[k];
      bool changed = false;
      const bool e_has = (e->reachable_destination_type & bit) != 0;
      if (e_has && !(s->reachable_destination_type & bit)) {
        s->reachable_destination_type |= bit;
        for (long i = d; i + w <= 4; ++i) {
          (s->*min_r)[i + w] = (e->*min_r)[i];
          (s->*max_r)[i + w] = (e->*max_r)[i];
        }
        changed = true;
      } else if (e_has && (s == e || mux_reach_step_by_step_widening)) {
        changed = widen_step_by_step(s, e, min_r, max_r, d, w);
        offer = Offer(e, min_r, max_r, d, w);
      } else if (e_has) {
        // The minimum and the maximum widen independently: a step that
        // lowers the minimum may raise the maximum as well, else a range
        // stays narrower than the LABs actually reached.
        for (long j = d + w; j <= 4; ++j) {
          if (!offer.any[j]) continue;
          if (offer.least[j] < (s->*min_r)[j]) {
            (s->*min_r)[j] = offer.least[j];
            changed = true;
          }
          if (offer.most[j] > (s->*max_r)[j]) {
            (s->*max_r)[j] = offer.most[j];
            changed = true;
          }
        }
      }
      if (changed) push_source(s, d, w, queue);
    }
    prev_priority = priority;
  }
}

// The checks of one range pair; texts[k] names the pair's fields.
void check_ranges(const MUX_RE* routing_element, Range min_r, Range max_r, const char* const texts[8]) {
  for (int i = 0; i < 5; ++i) {
    const int mn = (routing_element->*min_r)[i], mx = (routing_element->*max_r)[i];
    if (mn == -1) require(mx == -1, texts[0]);
    if (mx == -1) require(mn == -1, texts[1]);
    require(mn <= mx, texts[2]);
  }
  for (int i = 0; i < 4; ++i) {
    const int mn = (routing_element->*min_r)[i], mx = (routing_element->*max_r)[i];
    const int mn1 = (routing_element->*min_r)[i + 1], mx1 = (routing_element->*max_r)[i + 1];
    if (mn != -1) {
      require(mn1 != -1, texts[3]);
      require(mn >= mn1, texts[4]);
    }
    if (mx != -1) {
      require(mx1 != -1, texts[5]);
      require(mx <= mx1, texts[6]);
    }
  }
}

const char* const kLabTexts[8] = {
    "routing_element->max_pia_lab[i] == MUX_NULL_LAB", "routing_element->min_pia_lab[i] == MUX_NULL_LAB",
    "routing_element->min_pia_lab[i] <= routing_element->max_pia_lab[i]",
    "routing_element->min_pia_lab[i + 1] != MUX_NULL_LAB",
    "routing_element->min_pia_lab[i] >= routing_element->min_pia_lab[i + 1]",
    "routing_element->max_pia_lab[i + 1] != MUX_NULL_LAB",
    "routing_element->max_pia_lab[i] <= routing_element->max_pia_lab[i + 1]", ""};
const char* const kRamTexts[8] = {
    "routing_element->max_ram_pia_row[i] == MUX_NULL_ROW", "routing_element->min_ram_pia_row[i] == MUX_NULL_ROW",
    "routing_element->min_ram_pia_row[i] <= routing_element->max_ram_pia_row[i]",
    "routing_element->min_ram_pia_row[i + 1] != MUX_NULL_ROW",
    "routing_element->min_ram_pia_row[i] >= routing_element->min_ram_pia_row[i + 1]",
    "routing_element->max_ram_pia_row[i + 1] != MUX_NULL_ROW",
    "routing_element->max_ram_pia_row[i] <= routing_element->max_ram_pia_row[i + 1]", ""};

}  // namespace

int mux_reach_step_by_step_widening = 0;

void MUX_RE::determine_potential_destinations() {
  // Owned here so that a failed check releases it on the way out.
  const std::unique_ptr<MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS> queue(
      new MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS(mux_maf_info.num_elements));
  get_destinations();
  mark_pia_destination_sources(queue.get());
  mark_ram_pia_destination_sources(queue.get());
  for (int c : {2, 4, 8, 16, 32, 128, 256}) mark_other_destination_sources(c, queue.get());
  check_min_max_pia();
}

void MUX_RE::get_destinations() {
  mux_for_each_element([](MUX_RE* e) {
    if (e->destination_type == 0) return;
    e->reachable_destination_type |= e->destination_type;
    for (int k = 0; k < 5; ++k) {
      if (e->destination_type & MUX_DEST_PIA) e->min_pia_lab[k] = e->max_pia_lab[k] = static_cast<std::int16_t>(e->lab);
      if (e->destination_type & MUX_DEST_RAM_PIA)
        e->min_ram_pia_row[k] = e->max_ram_pia_row[k] = static_cast<std::int16_t>(e->row);
    }
  });
}

void MUX_RE::make_destination_queue(int dest_type, MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue) {
  mdp_AdvanceClock();
  queue->queue_size = 0;
  mux_for_each_element([&](MUX_RE* routing_element) {
    routing_element->priority_queue_index = -1;
    if (!(routing_element->destination_type & dest_type)) return;
    MUX_CHECK(routing_element->get_path_weight() == 1, "muxelem");
    queue->push(routing_element, 4);
  });
}

void MUX_RE::mark_pia_destination_sources(MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue) {
  mark_range_sources(MUX_DEST_PIA, &MUX_RE::min_pia_lab, &MUX_RE::max_pia_lab, queue);
}

void MUX_RE::mark_ram_pia_destination_sources(MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue) {
  mark_range_sources(MUX_DEST_RAM_PIA, &MUX_RE::min_ram_pia_row, &MUX_RE::max_ram_pia_row, queue);
}

void MUX_RE::mark_other_destination_sources(int dest_type, MUX_ROUTING_ELEMENT_PRIORITY_QUEUE_CLASS* queue) {
  make_destination_queue(dest_type, queue);
  int prev_priority = 4, priority = 0;
  while (MUX_RE* e = queue->pop(priority)) {
    if (priority > prev_priority) require(false, "priority <= prev_priority");
    const long d = 4 - priority, w = e->get_path_weight();
    MUX_RE* const* sources = e->sources.array;
    const int n = e->sources.list_size;
    for (int k = 0; k < n; ++k) {
      if (k + kPrefetchAhead < n) __builtin_prefetch(&sources[k + kPrefetchAhead]->reachable_destination_type);
      MUX_RE* source = sources[k];
      if (source->reachable_destination_type & dest_type) {
        MUX_CHECK((source->reachable_destination_type & dest_type) == dest_type, "muxelem");
        continue;
      }
      source->reachable_destination_type |= dest_type;
      push_source(source, d, w, queue);
    }
    prev_priority = priority;
  }
}

void MUX_RE::check_min_max_pia() {
  mux_for_each_element([](MUX_RE* routing_element) {
    check_ranges(routing_element, &MUX_RE::min_pia_lab, &MUX_RE::max_pia_lab, kLabTexts);
    check_ranges(routing_element, &MUX_RE::min_ram_pia_row, &MUX_RE::max_ram_pia_row, kRamTexts);
  });
}
