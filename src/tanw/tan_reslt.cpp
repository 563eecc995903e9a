// The delay and set-up/hold matrix displays: the result table turned into
// the matrix grid's cells, with names mapped back from nodes through the
// name records of the selection.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

namespace {


// The first record of a node, or records.end().
std::vector<tan_name_record>::const_iterator first_record(const std::vector<tan_name_record>& records,
                                                           std::uint32_t node) {
  // The binary search needs records sorted by node, as tan_fill_name_records leaves them. Callers
  // step on from the result while the node stays the same, to reach the other names of that node.
  auto it = std::lower_bound(records.begin(), records.end(), node,
                             [](const tan_name_record& r, std::uint32_t n) { return r.node < n; });
  return it != records.end() && it->node == node ? it : records.end();
}

// The node a name stands for when no selection recorded one.
std::uint32_t node_of_name(const std::string& name) {
  // A result of 0 means no node has this name; only then is it tried as a numbered node.
  const std::uint32_t found = sna_find_node(0, name.c_str(), tan_snf_handle);
  return found != 0 ? found : tan_numbered_node(name.c_str());
}

// Compares addresses, not contents: only the current mode's own global name lists have selected
// nodes. A copy of such a list, or a list of another mode, gets the empty one.
const std::vector<std::uint32_t>& selected_nodes_of(const std::vector<std::string>& names) {
  static const std::vector<std::uint32_t> none;
  if (&names == &tan_source_names[tan_analysis_mode]) return tan_source_name_nodes;
  if (&names == &tan_destination_names[tan_analysis_mode]) return tan_destination_name_nodes;
  return none;
}

// A minimum above the maximum marks an entry with no path of that kind, so min 5, max 5 counts as
// data and min 1, max 0 does not. The two tests below follow the same rule.
bool has_data(const tan_delay_entry* e) { return e != nullptr && e->max_data >= e->min_data; }
bool has_clock(const tan_delay_entry* e) { return e != nullptr && e->max_clock >= e->min_clock; }
bool has_addr(const tan_delay_entry* e) { return e != nullptr && e->max_addr >= e->min_addr; }

void clear_whole_matrix() {
  tan_matrix_clear(0, 0, std::max(tan_matrix_row_extent, tan_matrix_row_extent_used),
                   std::max(tan_matrix_col_extent, tan_matrix_col_extent_used));
}

}  // namespace

namespace {
std::string time_in(std::int32_t delay, int unit) {
  // Widened to 64 bits before the sign is turned, because -2147483648 has no positive counterpart
  // in 32 bits.
  std::int64_t value = delay;
  const bool negative = value < 0;
  if (negative) value = -value;
  // The conversion takes the size as 16-bit words, lowest first: 70000 becomes 4464, 1, 0. The
  // sign is kept apart and put in front of the text.
  const bm_word words[BM_TIME_WORDS] = {static_cast<bm_word>(value & 0xFFFF), static_cast<bm_word>((value >> 16) & 0xFFFF),
                                        static_cast<bm_word>((value >> 32) & 0xFFFF)};
  char text[BM_TIME_TEXT_SIZE] = "";
  bm_48_to_time(text, words, unit);
  std::string result = negative ? "-" : "";
  return result.append(text);
}
}  // namespace

std::string tan_time_text(std::int32_t delay) { return time_in(delay, BM_UNIT_AUTO); }

// Expects the period, not a frequency; the unit passed on is what asks for megahertz.
std::string tan_frequency_text(std::int32_t period) { return time_in(period, BM_UNIT_MHZ); }

// A key that is not set matches no word. Case is ignored, so "on" equals "ON".
bool tan_cfg_is(const char* key, const char* word) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, word) == 0;
}

// Records map each name to the node the selection took for it (a wildcard
// may have taken a later match), else to the first node the name matches.
bool tan_fill_name_records(std::vector<tan_name_record>& records, const std::vector<std::string>& names) {
  const auto& selected = selected_nodes_of(names);
  records.clear();
  records.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The selected nodes run parallel to the names by position. A position beyond that list, or
    // one holding 0, is looked up by name instead.
    const std::uint32_t node = i < selected.size() && selected[i] != 0 ? selected[i] : node_of_name(names[i]);
    records.push_back({static_cast<int>(i), node});
  }
  // Node order is what first_record searches by. Position breaks ties, so several names of one
  // node keep the order of the list.
  std::sort(records.begin(), records.end(), [](const tan_name_record& a, const tan_name_record& b) {
    return a.node != b.node ? a.node < b.node : a.position < b.position;
  });
  return true;
}

// Turns a node back into the name the user selected it by. A node outside the selection gets its
// general display name.
std::string tan_find_selected_name(std::uint32_t node, const std::vector<tan_name_record>& records,
                                   const std::vector<std::string>& names) {
  auto it = first_record(records, node);
  if (it == records.end()) return tan_display_name(node);
  const snf_node* record = sna_map_node(node, tan_snf_handle);
  // Among several selected names for one node, the one the netlist holds as the node's first name
  // wins; if none is, the first in the list stays chosen.
  auto chosen = it;
  for (auto r = it; r != records.end() && r->node == node; ++r) {
    const std::uint32_t name = sna_find_name(0, names[r->position].c_str(), tan_snf_handle);
    if (record != nullptr && name != 0 && sna_map_name(name, tan_snf_handle) != nullptr &&
        name == record->first_name)
      chosen = r;
  }
  return names[chosen->position].substr(0, 1023);
}

// --- Labels and clearing ----------------------------------------------------------------------

void tan_process_sources(int sort, int clear_all) {
  auto& names = tan_source_names[tan_analysis_mode];
  if (sort) std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ge_lexcmp(a.c_str(), b.c_str()) < 0;
  });
  // Sorting applies in each mode, but only the delay matrix has one fixed row for each source. The
  // set-up/hold display writes its own labels.
  if (tan_analysis_mode != DELAY_MATRIX) return;
  // Starting at row 1 leaves the destination labels in row 0 alone. Without clear_all only the
  // label column is wiped and the times stay.
  tan_matrix_clear(1, 0, tan_matrix_row_extent_used, clear_all ? tan_matrix_col_extent_used : 1);
  for (std::size_t i = 0; i < names.size(); ++i) tan_matrix_set_cell(static_cast<int>(i) + 1, 0, names[i].c_str());
}

void tan_process_destinations(int sort, int clear_all) {
  auto& names = tan_destination_names[tan_analysis_mode];
  if (sort) std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ge_lexcmp(a.c_str(), b.c_str()) < 0;
  });
  if (tan_analysis_mode != DELAY_MATRIX) return;
  // The mirror image for columns: column 0 with the source labels is kept, and without clear_all
  // so are the times.
  tan_matrix_clear(0, 1, clear_all ? tan_matrix_row_extent_used : 1, tan_matrix_col_extent_used);
  for (std::size_t i = 0; i < names.size(); ++i) tan_matrix_set_cell(0, static_cast<int>(i) + 1, names[i].c_str());
}

void tan_clear_analysis_displays() {
  clear_whole_matrix();
  tan_perf_set_delay(0);
  tan_perf_set_source("");
  tan_perf_set_destination("");
  tan_clocks.clear();
  tan_update_meter(0);
  // The results above are reset even without a window; only the clock list box depends on one.
  if (tan_window != nullptr && tan_clock_listbox != nullptr) {
    SendMessage(tan_clock_listbox, CB_RESETCONTENT, 0, 0);
    EnableWindow(tan_clock_listbox, FALSE);
  }
}

int tan_display_results(int arg) {
  switch (tan_analysis_mode) {
    case DELAY_MATRIX:
      tan_display_delay_matrix(arg);
      // Looks for a filled cell, so it has to come after the display call has written them.
      tan_matrix_find_first_result();
      break;
    case SETUP_HOLD_MATRIX:
      tan_display_setup_hold();
      tan_matrix_find_first_result();
      break;
    case REGISTERED_PERFORMANCE: tan_display_reg_perf(); break;
    default: tan_internal_error(TAN_I_BAD_MODE); break;
  }
  return arg;
}

// --- Delay matrix ------------------------------------------------------------------------------

int tan_display_delay_matrix(int arg) {
  std::vector<tan_name_record> sources, destinations;
  const auto& source_names = tan_source_names[tan_analysis_mode];
  const auto& destination_names = tan_destination_names[tan_analysis_mode];
  tan_fill_name_records(sources, source_names);
  tan_fill_name_records(destinations, destination_names);
  // The extremes of the whole table are needed before the first cell is written, because two of
  // the display choices show only the entries equal to them. Entries that tie are all shown.
  std::int32_t longest = 0, shortest = TAN_INT_MAX;
  for (const auto& row : tan_delays)
    for (const auto& [s, e] : row) {
      longest = std::max(longest, e.max_data);
      shortest = std::min(shortest, e.min_data);
    }
  for (int s = 0; s < static_cast<int>(tan_sources.size()); ++s) {
    for (int d = 0; d < static_cast<int>(tan_destinations.size()); ++d) {
      const tan_delay_entry* e = tan_find_delay_entry(d, s);
      if (e == nullptr) continue;
      std::string text;
      // Choice 0 shows one time when both ends agree and "min/max" when they differ. An entry
      // whose minimum is above its maximum has no data path and gets no text.
      if (tan_show_what == 0) {
        if (e->min_data == e->max_data)
          text = tan_time_text(e->max_data);
        else if (e->min_data < e->max_data)
          text = tan_time_text(e->min_data) + "/" + tan_time_text(e->max_data);
      } else if (tan_show_what == 1) {
        if (e->max_data == longest && has_data(e)) text = tan_time_text(e->max_data);
      } else if (tan_show_what == 2) {
        if (e->min_data == shortest && has_data(e)) text = tan_time_text(e->min_data);
      }
      // No text means no write, so the cell keeps whatever it held; this display does not clear
      // the matrix itself.
      if (text.empty()) continue;
      const auto a0 = first_record(sources, tan_sources[s]);
      const auto b0 = first_record(destinations, tan_destinations[d]);
      if (a0 == sources.end() || b0 == destinations.end()) {
        tan_internal_error(TAN_I_CONSISTENCY, "A selected node has no name record", __LINE__, "tanreslt");
        continue;
      }
      // A node selected under several names gets its time in each matching row and column: two
      // source names and three destination names fill six cells. The + 1 steps past the label row
      // and column.
      for (auto a = a0; a != sources.end() && a->node == a0->node; ++a)
        for (auto b = b0; b != destinations.end() && b->node == b0->node; ++b)
          tan_matrix_set_cell(a->position + 1, b->position + 1, text.c_str());
    }
  }
  return arg;
}

// --- Set-up/hold matrix ------------------------------------------------------------------------

std::string tan_make_setup_hold_time_string(int d, int s, int c) {
  // Returns "set-up/hold" for input s against clock c at destination d, or empty text if either
  // path is absent. With data 60 to 90, parameters 20 and 10, d1 5, d2 3 and clock 33 to 43,
  // set-up is (90 + 20 - 5) - (33 - 3) = 75. Hold is (43 - 3) - (60 - 10 - 5) = -5, shown as 0
  // unless negative figures are switched on.
  const bool negatives = tan_cfg_is("TAN_WRITE_NEGATIVE_DELAYS", "ON");
  const tan_delay_entry* es = tan_find_delay_entry(d, s);
  const tan_delay_entry* ec = tan_find_delay_entry(d, c);
  if (es == nullptr || ec == nullptr || !(has_data(es) || has_addr(es)) || !has_clock(ec)) return "";
  const snf_device* r = tan_driver(tan_destinations[d]);
  if (r == nullptr) return "";
  const bool ram = r->type == SNF_RAM;
  const std::int32_t d1 = tan_get_device_delay(r, 1);
  const std::int32_t d2 = tan_get_device_delay(r, 2);
  const std::int32_t d3 = ram ? tan_get_device_delay(r, 3) : 0;
  std::int32_t setup = 0, hold = 0;
  if (ram) {
    // For a RAM the data and address inputs are worked out apart, each with its own parameters and
    // delay, and the more demanding one is kept. A missing kind counts as 0 for set-up and as
    // TAN_INT_MAX for hold, so it drops out of the minimum.
    const std::int32_t s_data = has_data(es) ? tan_sub32(tan_add32(es->max_data, tan_param(r, 6)), d1) : 0;
    const std::int32_t s_addr = has_addr(es) ? tan_sub32(tan_add32(es->max_addr, tan_param(r, 4)), d3) : 0;
    setup = std::max(s_data, s_addr);
    const std::int32_t h_data = has_data(es) ? tan_sub32(tan_sub32(es->min_data, tan_param(r, 7)), d1) : TAN_INT_MAX;
    const std::int32_t h_addr = has_addr(es) ? tan_sub32(tan_sub32(es->min_addr, tan_param(r, 5)), d3) : TAN_INT_MAX;
    hold = std::min(h_data, h_addr);
  } else {
    setup = tan_sub32(tan_add32(es->max_data, tan_param(r, 1)), d1);
    hold = tan_sub32(tan_sub32(es->min_data, tan_param(r, 2)), d1);
  }
  // Set-up is measured against the earliest clock arrival and hold against the latest, which is
  // the worst case for each.
  const std::int32_t ck1 = tan_sub32(ec->min_clock, d2);
  const std::int32_t ck2 = tan_sub32(ec->max_clock, d2);
  // Subtracts the smaller from the larger, so the time text gets its sign here rather than from
  // the difference.
  const auto figure = [negatives](std::int32_t a, std::int32_t b) {
    if (a >= b) return tan_time_text(tan_sub32(a, b));
    return negatives ? std::string("-").append(tan_time_text(tan_sub32(b, a))) : tan_time_text(0);
  };
  return figure(setup, ck1) + "/" + figure(ck2, hold);
}

// Lays out one block for each destination name: a heading row, then a row for each input name,
// with the clocks across the columns.
int tan_display_setup_hold() {
  clear_whole_matrix();
  std::vector<tan_name_record> sources, destinations;
  const auto& source_names = tan_source_names[tan_analysis_mode];
  const auto& destination_names = tan_destination_names[tan_analysis_mode];
  tan_fill_name_records(sources, source_names);
  tan_fill_name_records(destinations, destination_names);
  // Clock columns: one per name of each clock source, in first-met order.
  std::vector<int> columns;
  std::vector<bool> is_column(tan_sources.size(), false);
  for (int d = 0; d < static_cast<int>(tan_destinations.size()); ++d)
    for (const auto& [s, e] : tan_delays[d]) {
      if (!has_clock(&e) || is_column[s]) continue;
      // Marked before the name lookup, so a source without a record is reported once and not again
      // for each destination it reaches.
      is_column[s] = true;
      const auto a0 = first_record(sources, tan_sources[s]);
      if (a0 == sources.end()) {
        tan_internal_error(TAN_I_CONSISTENCY, "A clock source has no name record", __LINE__, "tanreslt");
        continue;
      }
      for (auto a = a0; a != sources.end() && a->node == a0->node; ++a) {
        if (columns.size() >= static_cast<std::size_t>(TAN_MAX_NODES)) break;
        // Holds the index of the source, repeated for each of its names. The new size is then the
        // matrix column, since column 0 is for labels.
        columns.push_back(s);
        tan_matrix_set_cell(0, static_cast<int>(columns.size()), source_names[a->position].c_str());
      }
    }
  // Without a clock there is nothing to measure against; the matrix has already been cleared and
  // stays empty.
  if (columns.empty()) {
    tan_message(TAN_S_NO_CLOCK_PATH);
    return 1;
  }
  int r = 0;
  for (int d = 0; d < static_cast<int>(tan_destinations.size()); ++d) {
    std::vector<int> inputs;
    for (const auto& [s, e] : tan_delays[d])
      if (has_data(&e) || has_addr(&e)) inputs.push_back(s);
    // Destinations reached only by clock paths get no block.
    if (inputs.empty()) continue;
    const std::uint32_t node = tan_destinations[d];
    std::vector<std::string> headings;
    const auto b0 = first_record(destinations, node);
    for (auto b = b0; b != destinations.end() && b->node == node; ++b) headings.push_back(destination_names[b->position]);
    if (headings.empty()) headings.push_back(tan_display_name(node));
    for (const auto& heading : headings) {
      // r already stands one past the last row written, so this step leaves a blank row between
      // blocks. A first block with two inputs uses rows 1 to 3, and the next heading goes to row
      // 5.
      ++r;
      tan_matrix_set_cell(r, 0, heading.c_str());
      ++r;
      for (int s : inputs) {
        const auto a0 = first_record(sources, tan_sources[s]);
        std::vector<std::string> labels;
        for (auto a = a0; a != sources.end() && a->node == tan_sources[s]; ++a) labels.push_back(source_names[a->position]);
        if (labels.empty()) labels.push_back(tan_display_name(tan_sources[s]));
        for (const auto& label : labels) {
          tan_matrix_set_cell(r, 0, label.c_str());
          // A clock that does not reach this destination yields empty text, so its cell stays
          // blank.
          for (std::size_t k = 0; k < columns.size(); ++k)
            tan_matrix_set_cell(r, static_cast<int>(k) + 1, tan_make_setup_hold_time_string(d, s, columns[k]).c_str());
          ++r;
        }
      }
    }
  }
  return 1;
}
