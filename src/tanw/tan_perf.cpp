// Registered performance: register-to-register delays turned into clock
// periods, filed as named paths under the clock nets that clock the source
// registers; the clock helpers; the slowest clock's worst path shown.

#include <algorithm>
#include <set>
#include <strings.h>

#include "genlib/ge_string.h"
#include "tanw/tan_internal.h"

// Turns each stored delay between a source and a destination register into a clock period and
// files the longest ones under the names of the clock nets reached from the source register. Paths
// pass through node lists per source, then named lists, and are merged into the clock table shared
// here. These lists run from the largest figure down, so the first entry is the worst path and
// trimming cuts from the end. Once all sources are done, the table is sorted by name and the clock
// with the largest first entry is shown.
std::vector<tan_clock> tan_clocks;
std::string tan_perf_title, tan_perf_source, tan_perf_destination;
std::int32_t tan_perf_delay = 0;

namespace {


// A path by node numbers; names are looked up later, for the paths that survive the list settings.
struct tan_delay_node {
  std::uint32_t source, destination;
  std::int32_t figure;
};

// Where a path of the given figure goes in a list ordered largest first
// (before equal figures), or -1 when the path-list settings leave it out.
template <class List>
long insert_position(const List& list, std::int32_t figure) {
  // Figures 90, 70, 50 and a new 70 give position 1, ahead of the equal one.
  std::size_t at = 0;
  while (at < list.size() && list[at].figure > figure) ++at;
  // The setting is either a number of paths to keep (0) or a figure that a path must exceed (1).
  // With a count of 3, a position of 3 is already outside.
  if (tan_list_what == 0) return at < static_cast<std::size_t>(std::max(tan_list_path_count, 0)) ? static_cast<long>(at) : -1;
  if (tan_list_what == 1) return figure > tan_list_path_frequency ? static_cast<long>(at) : -1;
  tan_internal_error(TAN_I_CONSISTENCY, "Unknown path-list setting", tan_list_what, "tanreslt");
  return -1;
}

void add_delay_node(std::vector<tan_delay_node>& list, std::uint32_t source, std::uint32_t destination,
                    std::int32_t period) {
  const std::int32_t figure = tan_check_clock_width(destination, period);
  const long at = insert_position(list, figure);
  if (at < 0) return;
  list.insert(list.begin() + at, {source, destination, figure});
  // An insertion can make the list one too long; the entry cut off is the smallest.
  if (tan_list_what == 0 && list.size() > static_cast<std::size_t>(tan_list_path_count))
    list.resize(static_cast<std::size_t>(tan_list_path_count));
}

// Walks a clock net back from node and files the named list under every
// named node that starts it; each node is visited once per walk, so
// reconvergent clock logic files a path once.
int trace_clock_net(std::uint32_t node, const std::vector<tan_delay_name>& named, std::set<std::uint32_t>& seen,
                    int depth) {
  // A result of 1 means the walk may go on, also when this branch had nothing to file. 0 comes
  // from a refused clock net and ends the whole walk.
  if (node == 0 || node >= tan_nodes.size() || !seen.insert(node).second) return 1;
  const snf_device* device = tan_driver(node);
  // The bidirectional stop applies from the second step on, so the register's own clock node is
  // still traced when it is such a pin.
  const bool stop_bidir = tan_stop_at_bidirs && depth > 0 && sna_bidir_pin(node, tan_snf_handle);
  // Other devices are walked through by all their inputs. The walk ends, and the node's name is
  // used, at a register output, at a stopping pin or where nothing drives the node.
  if (device != nullptr && device->type != SNF_DFF && device->type != SNF_DFFE && !stop_bidir) {
    const int last = tan_device_inputs(device);
    for (int pin = 1; pin <= last; ++pin)
      if (!trace_clock_net(tan_driver(node)->pins()[pin], named, seen, depth + 1)) return 0;
    return 1;
  }
  char name[SNA_MAX_NAME + 1] = "";
  if (!sna_node_name(node, name, tan_snf_handle) || name[0] == '\0') return 1;
  return tan_add_clock_net(name, named);
}

int check_clock_net(const std::vector<tan_delay_node>& list, const std::vector<tan_name_record>& sources,
                    const std::vector<tan_name_record>& destinations) {
  const auto& source_names = tan_source_names[tan_analysis_mode];
  const auto& destination_names = tan_destination_names[tan_analysis_mode];
  // The list must not be empty. Its entries share one source, because the caller builds a list per
  // source register, so one lookup and one clock pin serve them all.
  const std::string source = tan_find_selected_name(list.front().source, sources, source_names);
  std::vector<tan_delay_name> named;
  for (const auto& c : list)
    named.push_back({source, tan_find_selected_name(c.destination, destinations, destination_names), c.figure});
  const snf_device* reg = tan_driver(list.front().source);
  if (reg == nullptr || reg->pin_count() <= 2) return 1;
  std::set<std::uint32_t> seen;
  return trace_clock_net(reg->pins()[2], named, seen, 0);
}

}  // namespace

// Integer division drops the remainder, so converting there and back can shift a value: 7000 gives
// 142, which gives 7042. Zero stands for no value and stays zero.
std::int32_t tan_time_to_mhz(std::int32_t period) { return period == 0 ? 0 : 1000000 / period; }
std::int32_t tan_mhz_to_time(std::int32_t frequency) { return frequency == 0 ? 0 : 1000000 / frequency; }

std::uint32_t tan_find_clock_source_node(const snf_device* device, std::uint32_t start, int* inverted) {
  *inverted = 0;
  // A recognised register replaces the start node by its clock pin; with another device, or none,
  // the walk begins at the given start.
  std::uint32_t node = start;
  if (device != nullptr) {
    const std::uint32_t type = device->type;
    if ((type == SNF_DFF || type == SNF_LATCH || type == SNF_DFFE) && device->pin_count() > 2)
      node = device->pins()[2];
    else if ((type == SNF_JKFF || type == SNF_JKFFE) && device->pin_count() > 3)
      node = device->pins()[3];
  }
  // The visited set ends the walk on a clock net that feeds back into itself.
  std::set<std::uint32_t> seen;
  while (seen.insert(node).second) {
    const snf_device* g = tan_driver(node);
    if (g == nullptr) break;
    const int inputs = tan_device_inputs(g);
    if (inputs >= 2) {
      const std::uint32_t a = g->pins()[1], b = g->pins()[2];
      // A gate is passed when one of its first two inputs is tied to the node that leaves the
      // other unaffected: node 1 for AND, node 2 for OR and XOR. If neither is, the gate's output
      // is taken as the source.
      const std::uint32_t through = g->type == SNF_AND ? 1u : (g->type == SNF_OR || g->type == SNF_XOR) ? 2u : 0u;
      if (through == 0) break;
      if (a == through)
        node = b;
      else if (b == through)
        node = a;
      else
        break;
    } else if (inputs == 1) {
      // Two inverters in a row cancel out. Other single-input devices are passed without changing
      // the polarity.
      if (g->type == SNF_NOT) *inverted = !*inverted;
      node = g->pins()[1];
    } else {
      break;
    }
  }
  return node;
}

std::int32_t tan_check_clock_width(std::uint32_t destination, std::int32_t period) {
  const snf_device* reg = tan_driver(destination);
  if (reg == nullptr || reg->pin_count() <= 2) return period;
  const snf_device* filter = tan_driver(reg->pins()[2]);
  if (filter == nullptr || filter->type != SNF_FILTER) return period;
  // A filter directly on the clock pin sets a lower bound: a period of 80 with parameters 50 and
  // 60 becomes 110.
  return std::max(period, tan_add32(tan_param(filter, 1), tan_param(filter, 2)));
}

std::vector<tan_delay_name> tan_merge_delay_name_list(std::vector<tan_delay_name> old_list,
                                                      const std::vector<tan_delay_name>& new_list) {
  std::vector<tan_delay_name> merged;
  std::size_t o = 0, n = 0;
  if (tan_list_what == 0) {
    while ((o < old_list.size() || n < new_list.size()) && merged.size() < static_cast<std::size_t>(std::max(tan_list_path_count, 0))) {
      // Both lists must already run from the largest down. On equal figures the new entry goes
      // first, as in insert_position: old 90, 50 and new 70, 50 with a count of 3 give 90, 70 and
      // the new 50.
      if (n >= new_list.size() || (o < old_list.size() && old_list[o].figure > new_list[n].figure))
        merged.push_back(std::move(old_list[o++]));
      else
        merged.push_back(new_list[n++]);
    }
  } else if (tan_list_what == 1) {
    // Because the lists are ordered, the first figure at or below the limit ends its list.
    const std::int32_t limit = tan_list_path_frequency;
    while ((o < old_list.size() && old_list[o].figure > limit) || (n < new_list.size() && new_list[n].figure > limit)) {
      const bool old_first = o < old_list.size() && old_list[o].figure > limit &&
                             (n >= new_list.size() || old_list[o].figure > new_list[n].figure);
      if (old_first)
        merged.push_back(std::move(old_list[o++]));
      else if (n < new_list.size() && new_list[n].figure > limit)
        merged.push_back(new_list[n++]);
      else
        break;
    }
  } else {
    tan_internal_error(TAN_I_CONSISTENCY, "Unknown path-list setting", tan_list_what, "tanutil");
  }
  return merged;
}

int tan_add_clock_net(const std::string& name, const std::vector<tan_delay_name>& paths) {
  auto it = std::find_if(tan_clocks.begin(), tan_clocks.end(),
                         [&](const tan_clock& c) { return strcasecmp(c.name.c_str(), name.c_str()) == 0; });
  if (it == tan_clocks.end()) {
    if (tan_clocks.size() >= static_cast<std::size_t>(TAN_MAX_NODES)) {
      tan_message(TAN_S_CLOCKS_FULL, static_cast<int>(tan_clocks.size()));
      return 0;
    }
    tan_clocks.push_back({name.substr(0, TAN_MAX_NAME), {}});
    // Appending may move the vector's storage, so the iterator is taken afresh.
    it = tan_clocks.end() - 1;
  }
  // The old paths are moved out and replaced by the merged list, so the list settings hold again
  // after each addition.
  it->paths = tan_merge_delay_name_list(std::move(it->paths), paths);
  return 1;
}

int tan_display_reg_perf() {
  int ok = 1;
  // The check for differing clocks runs only if fewer than two clock nets were on file at the
  // start; the value is kept to tell a failed check from one that never ran.
  const bool armed_at_start = tan_clocks.size() < 2;
  bool armed = armed_at_start;
  std::int32_t largest = 0;
  std::vector<tan_name_record> sources, destinations;
  tan_fill_name_records(sources, tan_source_names[tan_analysis_mode]);
  tan_fill_name_records(destinations, tan_destination_names[tan_analysis_mode]);
  tan_init_prepco_data();
  std::uint32_t reference = 0;
  int reference_inverted = 0;
  // The first destination's clock source and polarity serve as the reference for all the others.
  if (armed && !tan_destinations.empty())
    reference = tan_find_clock_source_node(tan_driver(tan_destinations[0]), 0, &reference_inverted);
  for (int s = 0; s < static_cast<int>(tan_sources.size()) && ok; ++s) {
    std::vector<tan_delay_node> list;
    const snf_device* source_reg = tan_driver(tan_sources[s]);
    for (int d = 0; d < static_cast<int>(tan_destinations.size()); ++d) {
      const tan_delay_entry* e = tan_find_delay_entry(d, s);
      if (e == nullptr || e->count == 0) continue;
      const snf_device* destination_reg = tan_driver(tan_destinations[d]);
      const std::int32_t period =
          tan_add32(tan_add32(tan_add32(e->max_data, tan_param(source_reg, 0)), tan_param(source_reg, 5)), tan_param(destination_reg, 1));
      // Takes the period before the clock-width minimum and the list settings, so a figure remains
      // to be shown when no clock net keeps a path.
      largest = std::max(largest, period);
      add_delay_node(list, tan_sources[s], tan_destinations[d], period);
      tan_set_prepco_data(d, s, period);
      if (armed) {
        int inverted = 0;
        // The same source with opposite polarity also counts as a different clock.
        const std::uint32_t clock = tan_find_clock_source_node(destination_reg, reference, &inverted);
        if (clock != reference || inverted != reference_inverted) armed = false;
      }
    }
    if (!list.empty()) ok = check_clock_net(list, sources, destinations);
  }
  tan_dump_prepco_data();
  // Sorting has to come before the search for the worst clock, whose index is passed on to the
  // clock list.
  std::stable_sort(tan_clocks.begin(), tan_clocks.end(),
                   [](const tan_clock& a, const tan_clock& b) { return ge_lexcmp(a.name.c_str(), b.name.c_str()) < 0; });
  int best = -1;
  for (int k = 0; k < static_cast<int>(tan_clocks.size()); ++k) {
    const auto& paths = tan_clocks[k].paths;
    // On a tie the clock that sorts first wins, because a later one must be strictly larger.
    if (!paths.empty() && (best < 0 || paths.front().figure > tan_clocks[best].paths.front().figure)) best = k;
  }
  tan_perf_fill_clock_list(best != -1 && tan_clocks[best].paths.front().figure != 0 ? best : -1);
  if (best != -1 && tan_clocks[best].paths.front().figure != 0) {
    const tan_delay_name& path = tan_clocks[best].paths.front();
    tan_perf_set_source(path.source);
    tan_perf_set_destination(path.destination);
    tan_perf_set_delay(path.figure);
  } else if (largest != 0) {
    // Delays were found, but no clock net holds a path with a non-zero figure, so the largest
    // period is shown without end points.
    tan_perf_set_source("");
    tan_perf_set_destination("");
    tan_perf_set_delay(largest);
    tan_message(TAN_M_NO_CLOCK_NET);
  } else {
    tan_perf_set_source("");
    tan_perf_set_destination("");
    // Without a usable delay, the figure comes from the first destination register alone, still
    // raised to its clock filter's minimum; node 0 stands in when there are no destinations.
    const std::uint32_t first = tan_destinations.empty() ? 0 : tan_destinations[0];
    const snf_device* reg = tan_driver(first);
    tan_perf_set_delay(tan_check_clock_width(first, tan_add32(tan_param(reg, 2), tan_param(reg, 1))));
    tan_message(TAN_M_NO_REG_PATH);
  }
  if (!armed && armed_at_start) tan_message(TAN_W_CLOCKS_DIFFER);
  return ok;
}
