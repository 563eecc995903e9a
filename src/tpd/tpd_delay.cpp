// Delay computation: for every destination, every source from which a path
// leads to it with the longest and shortest path delay.  The netlist is
// walked backwards from each destination through the devices driving each
// node, depth first in ascending pin order, on an explicit stack (a chain
// of any length is walked).  Each node keeps one delay list sorted by
// source; a list is shared with the node that asked for it whenever
// possible, with an offset added on reading; a second input merged into a
// list the node does not own gives the node a new list of its own.  A node's
// finished list is cached, so a fan-in cone shared by many destinations is
// walked once; combinational loops are counted so that a node is cached
// only when no loop through it is still open.

#include <algorithm>

#include "tpd/tpd_internal.h"

std::vector<tpd_node_data> tpd_nodes;
std::vector<std::vector<tpd_dest_entry>> tpd_destination_lists;

namespace {

// A source's first entry: itself, delays 0.
void tpd_init_delay_list(std::uint32_t id, tpd_node_data& n) {
  n.delay_list = std::make_shared<tpd_delay_list>(tpd_delay_list{{id, 0, 0}});
  n.list_offset = 0;
  n.delay_list_owned = true;
}

void tpd_clear_delay_list(tpd_node_data& n) {
  n.delay_list.reset();
  n.delay_list_owned = false;
  n.list_offset = 0;
}

// The list a merge goes to, kept from merge to merge; it then trades its
// storage with the node's list, so a merge seldom allocates.
tpd_delay_list merge_scratch;

// Merges the input's list, shifted by the device delay, into the node's.
// The node's own offset is folded in on the way, and the merged list
// becomes the node's own: a list shared with another node is read, never
// copied first.
void tpd_add_list(tpd_node_data& n, tpd_node_data& input, std::int64_t delay) {
  if (!n.delay_list) {
    n.delay_list = input.delay_list;
    n.list_offset = input.list_offset + delay;
    n.delay_list_owned = input.delay_list_owned;
    if (n.delay_list_owned) tpd_clear_delay_list(input);
    return;
  }
  const std::int64_t own = n.list_offset;
  const std::int64_t shift = input.list_offset + delay;
  const tpd_delay_list& in = *input.delay_list;
  const tpd_delay_list& out = *n.delay_list;
  tpd_delay_list& merged = merge_scratch;
  merged.clear();
  merged.reserve(out.size() + in.size());
  std::size_t a = 0, b = 0;
  while (a < out.size() || b < in.size()) {
    if (b == in.size() || (a < out.size() && out[a].source < in[b].source)) {
      merged.push_back({out[a].source, out[a].longest_delay + own, out[a].shortest_delay + own});
      ++a;
    } else if (a == out.size() || in[b].source < out[a].source) {
      merged.push_back({in[b].source, in[b].longest_delay + shift, in[b].shortest_delay + shift});
      ++b;
    } else {
      merged.push_back({out[a].source, std::max(out[a].longest_delay + own, in[b].longest_delay + shift),
                        std::min(out[a].shortest_delay + own, in[b].shortest_delay + shift)});
      ++a;
      ++b;
    }
  }
  if (!n.delay_list_owned) {
    n.delay_list = std::make_shared<tpd_delay_list>();
    n.delay_list_owned = true;
  }
  n.delay_list->swap(merged);
  n.list_offset = 0;
}

// Whether the current list holds the same delays as the known list.
bool tpd_known_eq_top(const tpd_node_data& n) {
  if (!n.delay_list || !n.known_list) return !n.delay_list && !n.known_list;
  const tpd_delay_list& a = *n.delay_list;
  const tpd_delay_list& b = *n.known_list;
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].source != b[k].source ||
        a[k].longest_delay + n.list_offset != b[k].longest_delay + n.known_offset ||
        a[k].shortest_delay + n.list_offset != b[k].shortest_delay + n.known_offset)
      return false;
  return true;
}

void internal_text(const char* format, long value, int line) {
  char text[128];
  std::snprintf(text, sizeof text, format, value, "tpddelay");
  tpd_internal_error(TPD_I_TEXT, text, line);
}

// One node being evaluated, waiting for the input on pin `pin - 1`.
struct frame {
  std::uint32_t node = 0;
  std::uint32_t depth = 0;
  const snf_device* device = nullptr;  // the driving device whose pins are traced, or none
  std::uint32_t pin = 1;               // the next input pin to look at
  std::uint32_t pin_end = 1;           // one past the last input pin
  std::uint32_t child = 0;             // the input being evaluated
  std::int64_t delay = 0;              // the device delay of that input
  long loops = 0;                      // loop output so far
  bool has_list = false;               // list output so far
  // The destination being walked, met again further down: its outer
  // evaluation's list, put back once this inner one has been passed up.
  bool restore = false;
  tpd_list_ptr saved_list;
  std::int64_t saved_offset = 0;
  bool saved_owned = false;
};

class walker {
 public:
  // Evaluates node for requester at depth 0 (the destination itself).
  bool run(std::uint32_t destination, long* loops, bool* has_list) {
    stack_.clear();
    if (!enter(destination, destination, 0, loops, has_list)) drain(loops, has_list);
    return true;
  }

 private:
  // Steps 1 to 6 of an evaluation: true when the node's result is final
  // already, else its frame is pushed.
  bool enter(std::uint32_t id, std::uint32_t requester, std::uint32_t depth, long* loops, bool* has_list) {
    *loops = 0;
    *has_list = false;
    tpd_node_data& n = tpd_nodes[id];
    if (n.flags & TPD_NODE_ON_PATH) {
      ++n.loop_count;
      *loops = 1;
      tpd_nodes[requester].flags |= TPD_NODE_IN_LOOP;
      return true;
    }
    if ((n.flags & TPD_NODE_KNOWN) && !(tpd_nodes[requester].flags & TPD_NODE_IN_LOOP)) {
      *has_list = n.known_list != nullptr;
      tpd_clear_delay_list(n);
      n.delay_list = n.known_list;
      n.list_offset = n.known_offset;
      return true;
    }
    if (n.flags & TPD_NODE_CUTOFF) return true;
    frame f;
    f.node = id;
    f.depth = depth;
    if (depth > 0 && !stack_.empty() && stack_.front().node == id) {
      f.restore = true;
      f.saved_list = std::move(n.delay_list);
      f.saved_offset = n.list_offset;
      f.saved_owned = n.delay_list_owned;
    }
    tpd_clear_delay_list(n);
    const bool at_start = (n.flags & TPD_NODE_DESTINATION) && depth == 0;
    if ((n.flags & TPD_NODE_SOURCE) && !at_start) {
      tpd_init_delay_list(id, n);
      f.has_list = true;
    }
    if (!at_start) n.flags |= TPD_NODE_ON_PATH;
    n.loop_count = 0;
    if (!(tpd_cut_bidirs && depth > 0 && sna_bidir_pin(id, tpd_snf_handle))) {
      f.device = tpd_driver(id);
      if (f.device != nullptr) {
        const std::uint32_t pins = f.device->pin_count();
        const std::uint32_t internal = tpd_device_internal_nodes(f.device);
        f.pin_end = pins > internal ? pins - internal : 1;
      }
    }
    stack_.push_back(f);
    return false;
  }

  // Runs the frames on the stack until the first one finishes.
  void drain(long* loops, bool* has_list) {
    while (!stack_.empty()) {
      frame& f = stack_.back();
      if (f.device != nullptr && f.pin < f.pin_end) {
        const std::uint32_t pin = f.pin++;
        const std::uint32_t input = f.device->pins()[pin];
        if (input == 0 || input >= tpd_nodes.size() || !tpd_trace_pin(f.device, pin)) continue;
        f.child = input;
        f.delay = tpd_get_device_delay(f.device, pin);
        long child_loops = 0;
        bool child_list = false;
        const std::uint32_t node = f.node, depth = f.depth;
        if (enter(input, node, depth + 1, &child_loops, &child_list))
          absorb(stack_.back(), child_loops, child_list);
        continue;
      }
      long done_loops = 0;
      bool done_list = false;
      finish(f, &done_loops, &done_list);
      frame done = std::move(f);
      stack_.pop_back();
      if (stack_.empty()) {
        *loops = done_loops;
        *has_list = done_list;
        return;
      }
      absorb(stack_.back(), done_loops, done_list);
      if (done.restore) {
        tpd_node_data& n = tpd_nodes[done.node];
        n.delay_list = std::move(done.saved_list);
        n.list_offset = done.saved_offset;
        n.delay_list_owned = done.saved_owned;
      }
    }
  }

  // Takes an input's result into the frame waiting for it.
  static void absorb(frame& f, long loops, bool has_list) {
    f.loops += loops;
    if (has_list) {
      f.has_list = true;
      tpd_add_list(tpd_nodes[f.node], tpd_nodes[f.child], f.delay);
      tpd_heartbeat_step();
    }
  }

  // Steps 7 to 11.
  static void finish(frame& f, long* loops, bool* has_list) {
    tpd_node_data& n = tpd_nodes[f.node];
    f.loops -= n.loop_count;
    n.loop_count = 0;
    if (f.loops == 0 && !(n.flags & TPD_NODE_DESTINATION)) {
      const bool had_known = (n.flags & TPD_NODE_KNOWN) != 0;
      n.flags |= TPD_NODE_KNOWN;
      if (!tpd_known_eq_top(n)) {
        if (had_known) tpd_internal_error(TPD_I_TEXT, "Attempt to redefine 'known' list", __LINE__);
        n.known_list = f.has_list ? n.delay_list : nullptr;
        n.known_list_owned = f.has_list && n.delay_list_owned;
        n.known_offset = n.list_offset;
        n.delay_list_owned = false;
      }
    }
    n.flags &= ~TPD_NODE_ON_PATH;
    if (f.loops < 0) internal_text("Negative loop_end_count (%ld) [%s]", f.loops, __LINE__);
    tpd_heartbeat_step();
    *loops = f.loops;
    *has_list = f.has_list;
  }

  std::vector<frame> stack_;
};

// Stores the destination's list, the offset folded in.
void tpd_copy_to_destination_lists(std::size_t index) {
  const tpd_node_data& n = tpd_nodes[tpd_destinations[index]];
  std::vector<tpd_dest_entry>& out = tpd_destination_lists[index];
  out.clear();
  if (!n.delay_list) return;
  out.reserve(n.delay_list->size());
  for (const tpd_delay_entry& e : *n.delay_list)
    out.push_back({e.source, e.longest_delay + n.list_offset, e.shortest_delay + n.list_offset});
}

}  // namespace

std::uint32_t tpd_device_internal_nodes(const snf_device* d) {
  switch (d->type) {
    case SNF_DFF:
      return 4;
    case SNF_TRI:
      return 2;
    case SNF_DFFE:
      return 5;
    case SNF_RFDLY:
      return 1;
    case SNF_RAM:
      return 4;
    default:
      return 0;
  }
}

std::int64_t tpd_get_device_delay(const snf_device* d, std::uint32_t pin) {
  const auto p = [d](std::uint32_t k) { return tpd_parameter(d, k); };
  switch (d->type) {
    case SNF_DFF:
    case SNF_DFFE:
      if (pin == 1 || pin == 2 || pin == 5) return p(0) + p(5);
      if (pin == 3) return p(4) + p(5);
      if (pin == 4) return p(3) + p(5);
      break;
    case SNF_LATCH:
      if (pin == 1 || pin == 2) return p(0) + p(5);
      break;
    case SNF_TRI:
      if (pin == 1) return p(0) + p(3);
      if (pin == 2) return p(1) + p(3);
      break;
    case SNF_RFDLY:
      return std::max(p(0), p(1));
    case SNF_RAM:
      if (pin == 1 || pin == 2) return p(0) + p(3);
      if (pin >= 3 && pin <= 18) return p(0) + p(1);
      break;
    default:
      return p(0);
  }
  tpd_internal_error(TPD_I_BAD_PIN);
  return 0;
}

bool tpd_trace_pin(const snf_device* d, std::uint32_t pin) {
  if (!tpd_is_register(d)) return true;
  return (pin == 3 || pin == 4) && !tpd_cut_clear_and_preset;
}

void tpd_clear_node_data() {
  tpd_nodes.assign(tpd_snf_header != nullptr ? tpd_snf_header->node_count : 0, tpd_node_data{});
}

void tpd_free_all_delay_lists() {
  tpd_delay_list().swap(merge_scratch);
  for (tpd_node_data& n : tpd_nodes) {
    n.delay_list.reset();
    n.known_list.reset();
    n.delay_list_owned = n.known_list_owned = false;
  }
}

int tpd_calculate_delays() {
  const std::size_t count = tpd_destinations.size();
  tpd_destination_lists.assign(count, {});
  tpd_AdvanceMeter(30);
  walker walk;
  for (std::size_t index = 0; index < count; ++index) {
    tpd_AdvanceMeter(30 + static_cast<int>(index * 70 / count));
    long loops = 0;
    bool has_list = false;
    walk.run(tpd_destinations[index], &loops, &has_list);
    tpd_copy_to_destination_lists(index);
    if (loops != 0) internal_text("Logic loop count of %ld is invalid [%s]", loops, __LINE__);
  }
  return 1;
}
