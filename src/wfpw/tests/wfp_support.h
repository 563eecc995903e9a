// What the waveform design converter's tests share: waveform designs
// written through the channel-file library from a short description, the
// converter's messages collected by a stand-in shell, and the written
// netlist read back record by record.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/db.h"
#include "gedw/ged.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "genlib/ge_module.h"
#include "qls_compile_shell.h"
#include "scaw/sca.h"
#include "support/qls_testutil.h"
#include "wfpw/wfp.h"

namespace wfp_test {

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

// One record of a written netlist: its id, type and bytes.
struct Record {
  std::int32_t id;
  std::int32_t type;
  std::vector<unsigned char> bytes;
  std::int32_t at(size_t offset) const {
    std::int32_t v;
    std::memcpy(&v, &bytes[offset], 4);
    return v;
  }
  // The elements of an equation, without the closing 0.
  std::vector<std::int32_t> elements() const {
    std::vector<std::int32_t> e;
    for (std::int32_t k = 0; k + 1 < at(72); ++k) e.push_back(at(76 + 4 * static_cast<size_t>(k)));
    return e;
  }
};

inline std::vector<Record> read_records(const std::string& path) {
  const std::string file = qls_test::read_file(path);
  std::vector<Record> records;
  size_t at = 8;  // the program file header
  for (std::int32_t id = 24; at + 16 <= file.size(); ++id) {
    std::int32_t type, word;
    std::memcpy(&type, &file[at], 4);
    size_t size = static_cast<size_t>(db_record_info_array[type].size);
    auto field = [&](size_t offset) {
      std::memcpy(&word, &file[at + offset], 4);
      return static_cast<size_t>(word);
    };
    if (type == DBRT_EQUATION) size = 76 + 4 * field(72);
    if (type == DBRT_TITLE) size = 56 + field(52);
    if (type == DBRT_SYMBOLS) size = 16 + field(12);
    if (type == DBRT_MACHINE_BITS || type == DBRT_STATE_VALUE) size = 36 + 4 * field(32);
    if (at + size > file.size()) break;
    records.push_back(Record{id, type, std::vector<unsigned char>(file.begin() + static_cast<long>(at),
                                                                  file.begin() + static_cast<long>(at + size))});
    at += size;
  }
  return records;
}

class Wfp : public ::testing::Test {
 protected:
  void SetUp() override {
    wfp_register_string_table();
    wfp_qls_init(nullptr, nullptr, nullptr);
    // The drawing database, for the default symbol.
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_set_src_path(dir_.file("d.wdf").c_str());
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    shell_ = std::make_unique<qls_cnf::CompileShell>();
  }
  void TearDown() override {
    wfp_clean_up();
    shell_.reset();
    gedutil_qls_exit();
  }
  // Writes d.wdf and converts it into d.cnf.
  void convert(const Design& d) {
    std::string error;
    ASSERT_TRUE(write_wdf(dir_.file("d.wdf"), d, &error)) << error;
    shell_->clear();
    eh_run_under_catch_point([&] { wfp_generate_cnf(dir_.file("d.wdf").c_str(), dir_.file("d.cnf").c_str()); });
  }
  bool cnf_exists() { return qls_test::file_exists(dir_.file("d.cnf")); }
  std::vector<Record> records() { return read_records(dir_.file("d.cnf")); }
  std::vector<std::string> texts(msg_type type = 0) const { return shell_->texts(type); }
  int said(const std::string& part) const {
    int n = 0;
    for (const std::string& t : shell_->texts()) n += t.find(part) != std::string::npos;
    return n;
  }

  qls_test::TempDir dir_;
  std::unique_ptr<qls_cnf::CompileShell> shell_;
};

}  // namespace wfp_test
