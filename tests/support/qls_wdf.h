// Waveform design files for the tests, written through the channel-file
// library from a short description: channels with their I/O and node
// types, clock, clear and preset, levels as changes from time 0 (state
// names become the file's state names), and separators.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scaw/sca.h"

namespace qls_wdf {

inline constexpr int kComb = 4, kReg = 3, kMachine = 2, kPlain = 5;

using Levels = std::vector<std::pair<sca_time, std::string>>;

// A channel: its levels as (time, level) changes from time 0; a level is
// "0", "1", "X", "Z" or a state name.
struct Channel {
  std::string name;
  int iob = SCA_INPUT;
  int type = kPlain;  // what the waveform editor gives a channel without logic
  Levels levels;
  std::string clock = "", preset = "", clear = "";
};
inline Channel input(std::string name, Levels levels) { return Channel{std::move(name), SCA_INPUT, kPlain, std::move(levels)}; }
inline Channel comb(std::string name, Levels levels, int iob = SCA_OUTPUT) {
  return Channel{std::move(name), iob, kComb, std::move(levels)};
}
inline Channel reg(std::string name, Levels levels, std::string clock, std::string clear = "", std::string preset = "",
                   int iob = SCA_OUTPUT) {
  return Channel{std::move(name), iob, kReg, std::move(levels), std::move(clock), std::move(preset), std::move(clear)};
}
inline Channel machine(std::string name, Levels levels, std::string clock, std::string clear = "",
                       int iob = SCA_OUTPUT) {
  return Channel{std::move(name), iob, kMachine, std::move(levels), std::move(clock), "", std::move(clear)};
}

struct Design {
  sca_time end = 100;
  std::vector<Channel> channels;
  std::vector<sca_time> separators;
};

// Writes the design as a waveform design file; false with a reason.
inline bool write_wdf(const std::string& path, const Design& d, std::string* error) {
  sca_handle h = 0;
  if (sca_open_scf(nullptr, path.c_str(), 0, &h, 1) != SCA_OK) return *error = "open", false;
  // The handle goes on every way out, so that the next design starts afresh.
  struct Close {
    sca_handle h;
    bool editing = false;
    ~Close() {
      if (editing) {
        sca_end_edit(h);
        sca_end_read(h);
      }
      sca_close_scf(h);
    }
  } close{h};
  if (sca_begin_read(h) != SCA_OK || sca_begin_edit(h) != SCA_OK) return *error = "lock", false;
  close.editing = true;
  sca_set_channel_end_time_no_ext(h, d.end);
  std::map<std::string, std::int16_t> states;
  auto level_of = [&](const std::string& l) -> std::int16_t {
    if (l == "0") return SCA_LEVEL_0;
    if (l == "1") return SCA_LEVEL_1;
    if (l == "X") return SCA_LEVEL_X;
    if (l == "Z") return SCA_LEVEL_Z;
    auto it = states.find(l);
    if (it != states.end()) return it->second;
    std::int32_t value = 0;
    sca_create_node_value_alias(h, l.c_str(), &value);
    return states[l] = static_cast<std::int16_t>(value);
  };
  for (const Channel& c : d.channels) {
    scf_node_info info{};
    std::strncpy(info.name, c.name.c_str(), sizeof info.name - 1);
    info.iob_type = c.iob;
    info.attributes = c.type;
    info.secondary_count = 3;
    std::strncpy(info.secondary_names[0], c.clock.c_str(), SCA_MAX_NAME_LENGTH);
    std::strncpy(info.secondary_names[1], c.preset.c_str(), SCA_MAX_NAME_LENGTH);
    std::strncpy(info.secondary_names[2], c.clear.c_str(), SCA_MAX_NAME_LENGTH);
    std::uint16_t id = 0;
    if (sca_create_node(h, &info, 0, &id) != SCA_OK) return *error = "channel " + c.name, false;
    std::vector<scf_transition> list;
    for (size_t k = 0; k < c.levels.size(); ++k) {
      const sca_time until = k + 1 < c.levels.size() ? c.levels[k + 1].first : d.end;
      list.push_back(sca_transition(until - c.levels[k].first, level_of(c.levels[k].second)));
    }
    if (sca_delete_transitions(h, id, 0, d.end) != SCA_OK ||
        sca_insert_transitions(h, list.data(), list.size(), id, 0) != SCA_OK) {
      return *error = "waveform " + c.name, false;
    }
  }
  for (sca_time t : d.separators) sca_create_marker(h, SCA_MARKER_SEPARATOR, t, 0);
  sca_end_edit(h);
  const bool written = sca_write_scf(h) == SCA_OK;
  sca_end_read(h);
  close.editing = false;
  if (!written) *error = "write";
  return written;
}

}  // namespace qls_wdf
