// The report writer's test environment: the fitter's test environment with
// the report stream captured in memory, and a package of any pin count
// whose pins carry the nodes a test places on them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fit_testenv.h"
#include "fitter/fit_report.h"
#include "genlib/ge_ddf.h"

namespace fit_test {

class ReportEnv : public Env {
 protected:
  void TearDown() override {
    if (rptfp != nullptr) std::fclose(rptfp);
    rptfp = nullptr;
    io_used = nullptr;  // the tests' own table
    fit_ddf.pkg_pins = nullptr;
    Env::TearDown();
  }

  // Runs a writer with the report stream in memory; its text.
  template <class F>
  std::string capture(F&& writer) {
    char* data = nullptr;
    std::size_t size = 0;
    rptfp = open_memstream(&data, &size);
    writer();
    std::fclose(rptfp);
    rptfp = nullptr;
    std::string text(data, size);
    std::free(data);
    return text;
  }

  // A package of P pins, pin i on virtual pin i: I/O pins unless listed as
  // VCC or GND; grid packages get grid names.  Labels are the pin numbers.
  void package(int P, int type, int width, int height, std::vector<int> vcc = {}, std::vector<int> gnd = {}) {
    vps_.assign(static_cast<std::size_t>(P + 1), ddf_vp{});
    pins_.assign(static_cast<std::size_t>(P), 0);
    int n = 0;
    while (n * n < P) ++n;
    for (int i = 1; i <= P; ++i) {
      ddf_vp& v = vps_[static_cast<std::size_t>(i)];
      v.mask = 0x87;
      v.row = v.col = -1;
      if (type == 3)
        std::snprintf(v.pin_name, sizeof v.pin_name, "%s%d", FIT_PGA_ROW_TO_NAME[(i - 1) / n + 1], ((i - 1) % n + 1) % 100);
      else
        std::snprintf(v.pin_name, sizeof v.pin_name, "%d", i % 10000);
      pins_[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(i);
    }
    for (int i : vcc) vps_[static_cast<std::size_t>(i)].mask = 0x2000;
    for (int i : gnd) vps_[static_cast<std::size_t>(i)].mask = 0x4000;
    fit_ddf = ddf{};
    fit_ddf.hdr.VPNum = static_cast<std::int16_t>(P);
    fit_ddf.vp = vps_.data();
    fit_ddf.pkg_pins = pins_.data();
    fit_ddf.pkg_pin_count = static_cast<std::int16_t>(P);
    fit_ddf.pkg_type = static_cast<std::int16_t>(type);
    fit_ddf.pkg_width = static_cast<std::int16_t>(width);
    fit_ddf.pkg_height = static_cast<std::int16_t>(height);
    used_.assign(static_cast<std::size_t>(P + 1), nullptr);
    io_used = used_.data();
    cells_.clear();
  }

  // Places a pin node of that name on package pin i.
  void name_pin(int i, const std::string& name) {
    cells_.push_back(std::make_unique<Named>());
    Named& c = *cells_.back();
    c.text = name;
    c.cell.name = c.text.c_str();
    c.cell.rdfbits = RDFPIN | RDFINP;
    used_[static_cast<std::size_t>(i)] = &c.cell;
  }

  struct Named {
    fit_cell cell{};
    std::string text;
  };
  std::vector<ddf_vp> vps_;
  std::vector<std::int16_t> pins_;
  std::vector<fit_cell*> used_;
  std::vector<std::unique_ptr<Named>> cells_;
};

// Opens a part's device description into the fitter's device record, as
// the fitter does.
inline bool open_part(const char* part) {
  if (ge_open_ddf(&fit_ddf, part) == nullptr) return false;
  std::snprintf(fit_part_name, sizeof fit_part_name, "%s", part);
  return true;
}

// The files of a folder whose name starts with the text design output's
// temporary body's.
inline int temporary_bodies(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename().string().rfind("_fittdf_", 0) == 0;
  return n;
}

// The lines of a text.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= text.size(); ++k)
    if (k == text.size() || text[k] == '\n') {
      if (k > start || k < text.size()) lines.push_back(text.substr(start, k - start));
      start = k + 1;
    }
  return lines;
}

inline int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace fit_test
