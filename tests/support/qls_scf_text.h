// Channel files and waveform design files for the tests, written through
// the channel-file library from a text description, one item a line
// (blank lines and lines starting with "#" are skipped):
//
//   end T                          the file's end time (0.1 ns units)
//   node NAME IOB [TYPE] T:L ...   a channel: I/O type in, out or bur, node
//                                  type (input, machine, reg, comb; plain
//                                  when left out) and its levels from T on
//                                  (0, 1, X, Z or a state name)
//   group NAME RADIX MEMBER ...    a group of named channels (bin, oct,
//                                  dec, hex, or gbin .. ghex for Gray)
//   text T=STRING ...              a text line with its strings ("_" stands
//                                  for a blank)
//   separator T                    a separator marker
//   progress T                     the simulator's progress mark
//   checkoutputs                   the model is left in check-outputs mode
//                                  (kept in memory only: the handle stays)
//
// The editor's own tables are not written: the editor builds its rows from
// the file's channels and groups when it reads it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scaw/sca.h"

namespace qls_scf_text {

namespace detail {

inline bool iob_of(const std::string& word, std::int32_t* iob) {
  if (word == "in") *iob = SCA_INPUT;
  else if (word == "out") *iob = SCA_OUTPUT;
  else if (word == "bur") *iob = SCA_BURIED;
  else return false;
  return true;
}

inline int type_of(const std::string& word) {
  static const std::map<std::string, int> kTypes = {{"input", 1}, {"machine", 2}, {"reg", 3}, {"comb", 4}};
  const auto it = kTypes.find(word);
  return it != kTypes.end() ? it->second : 0;
}

inline int radix_of(const std::string& word) {
  static const std::map<std::string, int> kRadixes = {{"bin", 0},  {"oct", 1},  {"dec", 2},  {"hex", 3},
                                                     {"gbin", 8}, {"goct", 9}, {"gdec", 10}, {"ghex", 11}};
  const auto it = kRadixes.find(word);
  return it != kRadixes.end() ? it->second : -1;
}

struct Writer {
  sca_handle h = 0;
  sca_time end = 0;
  std::map<std::string, std::uint16_t> ids;
  std::map<std::string, std::int16_t> states;
  std::string error;

  bool fail(int line, const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  std::int16_t level(const std::string& l) {
    if (l == "0") return SCA_LEVEL_0;
    if (l == "1") return SCA_LEVEL_1;
    if (l == "X") return SCA_LEVEL_X;
    if (l == "Z") return SCA_LEVEL_Z;
    if (auto it = states.find(l); it != states.end()) return it->second;
    std::int32_t value = 0;
    sca_create_node_value_alias(h, l.c_str(), &value);
    return states[l] = static_cast<std::int16_t>(value);
  }

  bool node(int line, std::istringstream& in) {
    std::string name, iob_word, word;
    in >> name >> iob_word;
    scf_node_info info{};
    if (name.empty() || !iob_of(iob_word, &info.iob_type)) return fail(line, "node NAME in|out|bur ...");
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
    info.attributes = 5;
    std::vector<std::pair<sca_time, std::string>> steps;
    while (in >> word) {
      if (const int t = type_of(word); t != 0) {
        info.attributes = t;
        continue;
      }
      const std::size_t colon = word.find(':');
      if (colon == std::string::npos) return fail(line, "a level is T:L, not " + word);
      steps.emplace_back(std::stoull(word.substr(0, colon)), word.substr(colon + 1));
    }
    std::uint16_t id = 0;
    if (sca_create_node(h, &info, SCA_LEVEL_X, &id) != SCA_OK) return fail(line, "channel " + name);
    ids[name] = id;
    if (steps.empty()) return true;
    if (steps[0].first != 0) return fail(line, "the levels of " + name + " start at 0");
    std::vector<scf_transition> list;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const sca_time until = k + 1 < steps.size() ? steps[k + 1].first : end;
      if (until <= steps[k].first) return fail(line, "the levels of " + name + " go back in time");
      list.push_back(sca_transition(until - steps[k].first, level(steps[k].second)));
    }
    if (sca_delete_transitions(h, id, 0, end) != SCA_OK ||
        sca_insert_transitions(h, list.data(), list.size(), id, 0) != SCA_OK)
      return fail(line, "waveform of " + name);
    return true;
  }

  bool group(int line, std::istringstream& in) {
    std::string name, radix_word, member;
    in >> name >> radix_word;
    const int radix = radix_of(radix_word);
    if (name.empty() || radix < 0) return fail(line, "group NAME RADIX MEMBER ...");
    std::vector<std::uint16_t> members;
    while (in >> member) {
      const auto it = ids.find(member);
      if (it == ids.end()) return fail(line, "no channel " + member);
      members.push_back(it->second);
    }
    scf_group_info info{};
    std::strncpy(info.name, name.c_str(), sizeof info.name - 1);
    info.member_count = static_cast<std::uint16_t>(members.size());
    info.members = members.data();
    info.display = radix;
    std::uint16_t id = 0;
    return sca_create_group(h, &info, &id) == SCA_OK || fail(line, "group " + name);
  }

  bool text(int line, std::istringstream& in) {
    std::string word;
    std::uint16_t id = 0;
    while (in >> word) {
      const std::size_t eq = word.find('=');
      if (eq == std::string::npos) return fail(line, "a text is T=STRING");
      const sca_time t = std::stoull(word.substr(0, eq));
      std::string s = word.substr(eq + 1);
      for (char& c : s)
        if (c == '_') c = ' ';
      const sca_error_code code = id == 0 ? sca_create_text_line(h, s.c_str(), t, &id) : sca_add_text_string(h, id, s.c_str(), t);
      if (code != SCA_OK) return fail(line, "text " + s);
    }
    return true;
  }

  bool item(int line, const std::string& text, bool* check_outputs) {
    std::istringstream in(text);
    std::string what;
    in >> what;
    if (what.empty() || what[0] == '#') return true;
    sca_time t = 0;
    if (what == "end") return static_cast<bool>(in >> end) && sca_set_channel_end_time_no_ext(h, end) == SCA_OK;
    if (what == "node") return node(line, in);
    if (what == "group") return group(line, in);
    if (what == "text") return this->text(line, in);
    if (what == "separator" && in >> t) return sca_create_marker(h, SCA_MARKER_SEPARATOR, t, 0) == SCA_OK;
    if (what == "progress" && in >> t) return sca_create_marker(h, SCA_MARKER_PROGRESS, t, 0) == SCA_OK;
    if (what == "checkoutputs") return *check_outputs = true;
    return fail(line, "unknown item " + what);
  }
};

}  // namespace detail

namespace detail {

// Builds the described model behind a new handle, written to disk or not.
inline bool build(const std::string& path, const std::string& description, bool to_disk, std::string* error,
                  sca_handle* handle, bool* check_outputs) {
  Writer w;
  if (sca_open_scf(nullptr, path.c_str(), 0, &w.h, 1) != SCA_OK) return *error = "open " + path, false;
  *handle = w.h;
  bool ok = sca_begin_read(w.h) == SCA_OK && sca_begin_edit(w.h) == SCA_OK;
  std::istringstream lines(description);
  std::string line;
  for (int number = 1; ok && std::getline(lines, line); ++number) ok = w.item(number, line, check_outputs);
  if (ok && *check_outputs) ok = sca_set_check_outputs_mode(w.h, 1) == SCA_OK;
  sca_end_edit(w.h);
  if (ok && to_disk) ok = sca_write_scf(w.h) == SCA_OK || (w.error = "write " + path, false);
  sca_end_read(w.h);
  if (!ok) *error = w.error.empty() ? "lock or item" : w.error;
  return ok;
}

}  // namespace detail

// Writes the described file to path: true, or false with the reason.  With
// "checkoutputs" the handle that set the mode is given back open in *kept
// (the caller closes it); without, nothing stays open.
inline bool write(const std::string& path, const std::string& description, std::string* error,
                  sca_handle* kept = nullptr) {
  sca_handle h = 0;
  bool check_outputs = false;
  const bool ok = detail::build(path, description, true, error, &h, &check_outputs);
  if (ok && check_outputs && kept != nullptr) {
    *kept = h;
    return true;
  }
  if (h != 0) sca_close_scf(h);
  return ok;
}

// Builds the described model in memory only (any path, such as the
// simulator's .SC2 copy): its handle, which the caller closes; 0 on failure.
inline sca_handle build_in_memory(const std::string& path, const std::string& description, std::string* error) {
  sca_handle h = 0;
  bool check_outputs = false;
  if (detail::build(path, description, false, error, &h, &check_outputs)) return h;
  if (h != 0) sca_close_scf(h);
  return 0;
}

}  // namespace qls_scf_text
