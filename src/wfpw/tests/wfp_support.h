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
#include "support/qls_wdf.h"
#include "wfpw/wfp.h"

namespace wfp_test {

using qls_wdf::Channel;
using qls_wdf::comb;
using qls_wdf::Design;
using qls_wdf::input;
using qls_wdf::kComb;
using qls_wdf::kMachine;
using qls_wdf::kPlain;
using qls_wdf::kReg;
using qls_wdf::Levels;
using qls_wdf::machine;
using qls_wdf::reg;
using qls_wdf::write_wdf;

// A clock of period 20 from time 0 (rising at 10, 30, 50, ...).
inline Levels clock_levels(sca_time end) {
  Levels l;
  for (sca_time t = 0; t < end; t += 20) {
    l.push_back({t, "0"});
    l.push_back({t + 10, "1"});
  }
  return l;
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
