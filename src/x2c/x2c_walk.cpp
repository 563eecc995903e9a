// The backward walk both writers share: from every output and bidirectional
// pin back through the logic that drives it, collapsing buffers and
// inverters into the pins that read them.
//
// The walk keeps its own stack, so long chains never deepen the call stack,
// and a loop of buffers or inverters is reported instead of followed.

#include <algorithm>
#include <span>

#include "x2c/x2c_cnf.h"

namespace {

std::vector<uintptr_t> walk_events;
bool keeping_events = false;  // the walks now running append their events
bool events_whole = false;    // walk_events holds a whole walk

inline void note(x2c_walk_event_kind kind, x2c_primitive* p) {
  if (keeping_events) walk_events.push_back(reinterpret_cast<uintptr_t>(p) | kind);
}

const x2c_primitive_info_t& info(const x2c_primitive* p) { return x2c_primitive_info[p->type]; }

// Whether p is a tri-state or wired-AND driver (the only types of those
// classes), whose net's one record belongs to its newest driver.
bool drives_shared_net(const x2c_primitive* p) { return p->type == X2C_TBUF || p->type == X2C_WAND; }

// Whether q is an older driver of a bus or wired-AND net whose newest
// driver is a design pin: the net is the pin's, and its one record belongs
// to the newest driver.
bool bus_of_pin(x2c_primitive* q) {
  if (!drives_shared_net(q)) return false;
  const x2c_primitive* h = x2c_newest_of(q);
  return h != nullptr && h != q && (h->flags & X2C_F_DESIGN_PIN) != 0;
}

// Follows a pin past buffers and inverters; the primitive whose logic the
// pin reads, or null when there is nothing to walk.  *failed is set when
// the pin runs into a loop of buffers and inverters.
x2c_primitive* resolve_pin(x2c_walk_hooks& hooks, x2c_primitive* owner, x2c_pin& pin, bool* failed) {
  const int inv = X2C_INV;
  // The pin's own owner: a walk after this one finds the pin reading past
  // the buffers and inverters this one passes.
  x2c_primitive* const reader = owner;
  size_t steps = 0;
  for (;;) {
    if (pin.net == nullptr) {
      note(X2C_WALK_UNDRIVEN, reader);
      hooks.undriven(owner, "");
      return nullptr;
    }
    x2c_primitive* q = pin.net;
    hooks.meet(q);
    const bool pin_of_design = (q->flags & X2C_F_DESIGN_PIN) != 0;
    if ((q->flags & X2C_F_VISITED) != 0 || pin_of_design || q->pin_count == 0 || q->type == 0 || bus_of_pin(q))
      return nullptr;
    if ((info(q).class_flags & X2C_T_PASS) == 0 && q->type != inv) return q;
    if (++steps > x2c_primitive_count()) {
      x2c_syntax_error_at(q->cold().sym_line != 0 ? q->cold().sym_line : q->line,
                          "Buffers and inverters form a loop through net \"%s\"", q->name.c_str());
      *failed = true;
      return nullptr;
    }
    // An inverter of an inverted pin passes its net on unchanged.
    if ((q->type == inv) != (q->pins[0].inverted != 0)) pin.inverted ^= 1;
    pin.net = q->pins[0].net;
    owner = q;
  }
}

// Asks for the records that r's pins read before they are walked one by
// one: the walk reaches each through a pin, and records read in turn lie
// far apart in a large netlist.
void fetch_sources(const x2c_primitive* r) {
  const x2c_pin* pins = r->pins.data();
  for (int32_t k = 0; k < r->pin_count; ++k)
    if (pins[k].net != nullptr) x2c_prefetch(pins[k].net);
}

// The same, and then the pin lists of those records not yet visited: the
// walk opens each of them (or passes through it) next and reads its pins
// first.  The records' lines are waited for here together rather than one
// by one as each is reached.
void fetch_sources_and_pins(const x2c_primitive* r) {
  fetch_sources(r);
  const x2c_pin* pins = r->pins.data();
  for (int32_t k = 0; k < r->pin_count; ++k)
    if (const x2c_primitive* q = pins[k].net; q != nullptr && (q->flags & X2C_F_VISITED) == 0 && q->pin_count > 0)
      x2c_prefetch(q->pins.data());
}

// The fewest records for which the walk asks for its sources' pin lists
// and the next pin's sources ahead: a smaller netlist's records stay in
// the caches, and the requests would only add work (measured: the walk
// of 10,000 symbols about as fast without them, of 100,000 about 7 %
// faster with them).
constexpr size_t kDeepFetchFrom = 25000;

// What the walk asks for before it walks pin k of r: r's sources at its
// first pin, and the pin list of the next pin's source; deep, the sources'
// pin lists at the first pin and the records the next pin's source reads.
template <bool Deep>
void fetch_for_pin(const x2c_primitive* r, size_t k) {
  if (k == 0) {
    if constexpr (Deep)
      fetch_sources_and_pins(r);
    else
      fetch_sources(r);
  }
  if (k + 1 >= static_cast<size_t>(r->pin_count)) return;
  const x2c_primitive* next = r->pins[k + 1].net;
  if (next == nullptr) return;
  if constexpr (!Deep)
    x2c_prefetch(next->pins.data());
  else if ((next->flags & X2C_F_VISITED) == 0 && next->pin_count > 0)
    fetch_sources(next);
}

struct Frame {
  x2c_primitive* q;
  x2c_primitive* r;  // the driver whose pins are being walked
  bool first = true;  // r is the net's newest driver
  size_t k = 0;
};

// Opens q and walks back from every pin of its drivers, depth first; each
// primitive is closed after everything it reads.  Deep: fetch_for_pin's
// deep requests.  Kept out of line, so that each of the two compiles as
// one walk alone (in line, the smaller netlists' walk took more work).
template <bool Deep>
__attribute__((noinline)) int walk_from(x2c_walk_hooks& hooks, x2c_primitive* start) {
  std::vector<Frame> stack;
  auto open = [&](x2c_primitive* q) __attribute__((always_inline)) {
    note(X2C_WALK_OPEN, q);
    if (hooks.open(q) == 0) return false;
    x2c_primitive* newest = x2c_first_driver(q);
    for (x2c_primitive* d = newest; d != nullptr; d = x2c_next_driver(d)) d->flags |= X2C_F_VISITED;
    stack.push_back(Frame{q, newest});
    return true;
  };
  if (!open(start)) return 0;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.r != nullptr) {
      x2c_primitive* r = f.r;
      if (f.k >= static_cast<size_t>(r->pin_count)) {
        f.r = x2c_next_driver(r);
        f.first = false;
        f.k = 0;
        continue;
      }
      if (f.k == 0 && f.first) r->flags |= X2C_F_NODE;
      fetch_for_pin<Deep>(r, f.k);
      x2c_pin& pin = r->pins[f.k++];
      bool failed = false;
      x2c_primitive* child = resolve_pin(hooks, r, pin, &failed);
      if (failed) return 0;
      if (child != nullptr && !open(child)) return 0;
      continue;
    }
    x2c_primitive* q = f.q;
    stack.pop_back();
    note(X2C_WALK_CLOSE, q);
    if (hooks.close(q) == 0) return 0;
  }
  return 1;
}

// Walks back from each of p's pins, p marked visited from its first.
int walk_each_pin(x2c_walk_hooks& hooks, x2c_primitive* p) {
  const bool deep = x2c_primitive_count() >= kDeepFetchFrom;
  if (deep)
    fetch_sources_and_pins(p);
  else
    fetch_sources(p);
  for (int k = 0; k < p->pin_count; ++k) {
    bool failed = false;
    x2c_primitive* child = resolve_pin(hooks, p, p->pins[static_cast<size_t>(k)], &failed);
    p->flags |= X2C_F_VISITED;
    if (failed) return 0;
    if (child != nullptr && (deep ? walk_from<true>(hooks, child) : walk_from<false>(hooks, child)) == 0) return 0;
  }
  p->flags |= X2C_F_VISITED;
  return 1;
}

}  // namespace

void x2c_walk_log_begin() {
  walk_events.clear();
  keeping_events = true;
  events_whole = false;
}

void x2c_walk_log_end(bool whole) {
  keeping_events = false;
  events_whole = whole;
  if (!whole) walk_events.clear();
}

const std::vector<uintptr_t>* x2c_walk_log() { return events_whole && !keeping_events ? &walk_events : nullptr; }

void x2c_walk_log_clear() {
  walk_events.clear();
  keeping_events = false;
  events_whole = false;
}

int x2c_walk_pins(x2c_walk_hooks& hooks, x2c_primitive* p) {
  x2c_flags_may_be_set(X2C_F_WALK_MARKS);
  note(X2C_WALK_PIN, p);
  // The pin of a bus or wired-AND net reads every driver's pins: walk back
  // from them all, the drivers marked as one net.
  if (drives_shared_net(p)) {
    const std::vector<x2c_primitive*> chain = x2c_driver_chain(p);
    if (!chain.empty() && (chain.front() != p || chain.size() > 1)) {
      for (x2c_primitive* d : chain) d->flags |= X2C_F_VISITED;
      for (x2c_primitive* d : chain)
        if (walk_each_pin(hooks, d) == 0) return 0;
      p->flags |= X2C_F_VISITED;
      return 1;
    }
  }
  return walk_each_pin(hooks, p);
}

std::vector<x2c_primitive*> x2c_driver_chain(x2c_primitive* p) {
  std::vector<x2c_primitive*> chain;
  chain.reserve(4);  // one room for a bus of a few drivers, not one for each size it grows through
  for (x2c_primitive* d = x2c_first_driver(p); d != nullptr; d = x2c_next_driver(d)) {
    chain.push_back(d);
  }
  return chain;
}

bool x2c_bus_has_pullup(const x2c_primitive* h) {
  // A frozen netlist files and retypes nothing, so the mark its freezing
  // left on the newest driver of h's name answers without a walk over h's
  // bucket.
  bool known = false;
  const bool frozen_answer = x2c_frozen_pullup_on(h, &known);
  if (known) return frozen_answer;
  const auto& bucket = x2c_bucket_of(h);
  return std::any_of(bucket.begin(), bucket.end(),
                     [h](const x2c_primitive* q) { return q->type == X2C_PULLUP && q->name == h->name; });
}

x2c_pin_slots x2c_pin_positions(const x2c_primitive* p, uint32_t class_mask) {
  x2c_pin_slots slots{};
  for (const x2c_pin& pin : std::span(p->pins.data(), static_cast<size_t>(p->pin_count))) {
    if (pin.port <= 0 || pin.port > X2C_PORT_TYPES || (x2c_port_info[pin.port].class_mask & class_mask) == 0) continue;
    const int j = x2c_port_info[pin.port].pin_position;
    if (j < 0 || j >= static_cast<int>(slots.size())) continue;
    x2c_pin_slot& s = slots[static_cast<size_t>(j)];
    (s.first == nullptr ? s.first : s.second) = &pin;
  }
  return slots;
}
