// The report block of a fitted chip of 1,024 logic cells (target: within
// ten times a plain write of a file of the same size), beside that plain
// write.  The chip is generated on a product-term device of 64 LABs of 16
// macrocells: in each LAB eight registered outputs on the LAB's I/O pins,
// each fed by a buried cell of the same LAB whose two product terms read
// cells of its own and the neighbouring LAB; four dedicated inputs (the
// first the clock).  Counters: the report's bytes.  About half of the
// report's time is the compile clock, which the cross-reference advances
// for every cell in each of its passes over each LAB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "cmpw/cmp.h"
#include "database/db.h"
#include "fitter/fit.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "support/qls_fit_builder.h"

namespace {

// The sizes multiply out to 64 * 16 = 1,024 cells and 64 * 8 = 512 I/O pins. `kIo` is also the
// number of buried cells in a LAB, since the other 16 - 8 cells are buried; `build()` relies on
// the two halves being equal.
constexpr int kLabs = 64, kCells = 16, kIo = 8, kDedicated = 4;

// The generated product-term device in the fitter's device record.
struct Device {
  // These vectors own the tables that the global `fit_ddf` points into after `install()`. They
  // must not be resized or destroyed while the fitter still reads the device, so `Chip` holds the
  // `Device` as a member for its whole life.
  std::vector<ddf_lab> labs;
  std::vector<ddf_port> ports;
  std::vector<ddf_vp> vp;

  // Virtual pins count from 1, and logic LABs from 2 because LAB 1 holds the dedicated inputs. LAB
  // 2 cell 0 is pin 1 and LAB 65 cell 15 is 63 * 16 + 15 + 1 = 1,024; the dedicated inputs follow
  // as 1,025 to 1,028.
  static int vpin(int lab, int cell) { return (lab - 2) * kCells + cell + 1; }
  static int dedicated(int k) { return kLabs * kCells + 1 + k; }

  void install() {
    // Starts from a blank record, so a field not set below holds its default and nothing remains
    // of an earlier device.
    fit_ddf = ddf{};
    ddf_hdr& h = fit_ddf.hdr;
    h.flags = 0x190;
    h.LABNum = kLabs + 1;
    h.TotalMC = kLabs * kCells;
    h.IONum = kLabs * kIo;
    h.TotalDINum = kDedicated;
    h.MaxMC = kCells;
    h.MaxExp = 16;
    h.TotalExpNum = kLabs * 16;
    h.MaxLABIn = 36;
    h.LABPins = h.BigLABPins = kIo;
    h.BigLABNum = kLabs;
    h.GlobalNum = 8;
    h.VPNum = static_cast<std::int16_t>(dedicated(kDedicated - 1));
    // Indexed by LAB number: entry 0 is a filler, 1 the dedicated inputs and 2 to 65 the logic
    // LABs, hence `kLabs + 2` entries.
    labs.assign(kLabs + 2, ddf_lab{});
    for (int n = 2; n <= kLabs + 1; ++n) labs[static_cast<std::size_t>(n)].pin_count = kIo;
    labs[1].pin_count = kDedicated;
    fit_ddf.lab_tab = labs.data();
    fit_ddf.lab_count = static_cast<std::int32_t>(labs.size());
    ports.assign(11, ddf_port{});
    for (ddf_port& p : ports) p.w[4] = 1;
    ports[2].w[2] = kCells;
    ports[2].w[5] = 0x60;
    ports[3].w[5] = 0x60;
    ports[10].w[5] = 0x60;
    fit_ddf.lc_ports = ports.data();
    fit_ddf.lc_port_count = 11;
    // One entry more than `VPNum`, because pin numbers start at 1 and entry 0 stands empty.
    vp.assign(static_cast<std::size_t>(h.VPNum + 1), ddf_vp{});
    for (int lab = 2; lab <= kLabs + 1; ++lab)
      for (int c = 0; c < kCells; ++c) {
        ddf_vp& p = vp[static_cast<std::size_t>(vpin(lab, c))];
        p.mc = static_cast<std::int16_t>(vpin(lab, c));
        p.lab = p.clock_lab = static_cast<std::int16_t>(lab);
        // The first eight cells of a LAB get the mask of cells with an I/O pin; `build()` must
        // therefore place the outputs on cells 0 to 7.
        p.mask = c < kIo ? 0xF7u : 0x70u;
      }
    for (int k = 0; k < kDedicated; ++k) {
      ddf_vp& p = vp[static_cast<std::size_t>(dedicated(k))];
      p.lab = p.clock_lab = 1;
      p.mask = k == 0 ? 0x0Du : 0x05u;
    }
    for (int v = 1; v <= h.VPNum; ++v) {
      vp[static_cast<std::size_t>(v)].pkg1_pin = static_cast<std::int16_t>(v);
      std::snprintf(vp[static_cast<std::size_t>(v)].pin_name, sizeof vp[0].pin_name, "%d", v);
    }
    fit_ddf.vp = vp.data();
    fit_ddf.pkg_type = 1;
  }
};

// A DB_EQUATION of product terms of the given factors.
std::int32_t equation(const std::vector<std::vector<std::int32_t>>& terms) {
  std::vector<std::int32_t> pterms;
  for (const auto& factors : terms) {
    const std::int32_t p = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
    // The count is one higher than the number of factors, and the record is sized to match: three
    // factors give a count of 4. The equation below counts its terms in the same way.
    db_rec<db_pterm>(p)->count = static_cast<std::int32_t>(factors.size() + 1);
    for (std::size_t k = 0; k < factors.size(); ++k) db_tail<std::int32_t>(db_rec<db_pterm>(p))[k] = factors[k];
    pterms.push_back(p);
  }
  const std::int32_t id =
      db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (pterms.size() + 1)));
  db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(pterms.size() + 1);
  for (std::size_t k = 0; k < pterms.size(); ++k) db_tail<std::int32_t>(db_rec<db_db_equation>(id))[k] = pterms[k];
  return id;
}

class Chip {
 public:
  Chip() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_bench_XXXXXX";
    // `mkdtemp` rewrites the X's in place, so it needs a writable, null-terminated copy. If it or
    // `chdir` fails, `dir_` stays empty and the destructor removes nothing.
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (!dir_.empty() && chdir(dir_.c_str()) != 0) dir_.clear();
    fit_register_string_table();
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    project_ = hrw_stub_create_project((dir_ + "/top.tdf").c_str());
    hrw_stub_set_project(project_);
    ge_set_src_path((dir_ + "/top.tdf").c_str());
    db_begin();
    device_.install();
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "chip");
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "GEN1024");
    fit_part_record_id = part_;
    build();
  }
  // The body runs before the members are destroyed, so the tables in `device_` still exist during
  // `Fit_Clean_Up`. The project is unset before it is freed, and the `error_code` overload keeps
  // `remove_all` from throwing on a file error.
  ~Chip() {
    Fit_Clean_Up();
    db_end();
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::int32_t part() const { return part_; }

 private:
  void build() {
    qls_fit::ChipBuilder chip(part_);
    std::vector<std::int32_t> inputs;
    for (int k = 0; k < kDedicated; ++k)
      inputs.push_back(chip.rdf("in" + std::to_string(k), RDFPIN | RDFINP | (k == 0 ? RDFCLK : 0u)));
    std::vector<std::int32_t> outputs, buried;
    for (int lab = 2; lab <= kLabs + 1; ++lab)
      for (int c = 0; c < kCells; ++c) {
        const std::string name = "n" + std::to_string(lab) + "_" + std::to_string(c);
        (c < kIo ? outputs : buried).push_back(chip.rdf(name, c < kIo ? RDFPIN | RDFOUT | RDFMC | RDFSYN : RDFMC | RDFCOM));
      }
    const int n = static_cast<int>(buried.size());
    for (int k = 0; k < n; ++k) {
      const std::int32_t own = buried[static_cast<std::size_t>(k)];
      // `near` sits at the same position one LAB on, `next` is the following buried cell; both
      // wrap at 512. For k = 7, `near` is 15 and `next` is 8, already in the next LAB; for k = 511
      // they are 7 and 0.
      const std::int32_t near = buried[static_cast<std::size_t>((k + kIo) % n)], next = buried[static_cast<std::size_t>((k + 1) % n)];
      // C++17 evaluates the right side of an assignment first, so the record's address is looked
      // up after `equation()` has made its allocations.
      db_rec<db_rdf>(own)->input_eqs[0] =
          equation({{inputs[1], next, -outputs[static_cast<std::size_t>(k)]}, {inputs[2], -near}});
      db_rec<db_rdf>(outputs[static_cast<std::size_t>(k)])->input_eqs[0] = equation({{own}});
      db_rec<db_rdf>(outputs[static_cast<std::size_t>(k)])->input_eqs[2] = equation({{inputs[0]}});
    }
    chip.build();
    for (int k = 0; k < kDedicated; ++k) chip.place(inputs[static_cast<std::size_t>(k)], Device::dedicated(k));
    for (int k = 0; k < n; ++k) {
      // Output k and buried cell k share a LAB, eight cells apart: k = 9 gives LAB 3, cell 1, so
      // pins 18 and 26.
      const int lab = 2 + k / kIo, cell = k % kIo;
      chip.place(outputs[static_cast<std::size_t>(k)], Device::vpin(lab, cell));
      chip.place(buried[static_cast<std::size_t>(k)], Device::vpin(lab, kIo + cell));
    }
  }

  std::string dir_;
  hrw_hnode_id project_ = nullptr;
  Device device_;
  std::int32_t part_ = 0;
};

// Built on first use and shared by both benchmarks. They first call it ahead of their timed loops,
// so the set-up is not measured.
Chip& chip() {
  static Chip c;
  return c;
}

// Writes one report of its own, once, so the baseline knows its size even when the report
// benchmark is filtered out.
std::size_t report_size() {
  static const std::size_t size = [] {
    const std::string path = chip().path("size.R01");
    Fit_Report(qls_fit::ChipBuilder::result(true), chip().part(), path.c_str());
    return static_cast<std::size_t>(std::filesystem::file_size(path));
  }();
  return size;
}

void BM_ReportOf1024Cells(benchmark::State& state) {
  const std::string path = chip().path("chip.R01");
  for (auto _ : state) Fit_Report(qls_fit::ChipBuilder::result(true), chip().part(), path.c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_ReportOf1024Cells)->Unit(benchmark::kMillisecond);

// The baseline: the same number of bytes written as report lines of 72
// characters, through a stream, to a new file.
void BM_PlainWriteOfTheSameSize(benchmark::State& state) {
  const std::size_t size = report_size();
  const std::string path = chip().path("plain.txt");
  const std::string line = std::string(71, 'x') + "\n";
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    // Whole lines are written until the size is reached, so the file may exceed it by up to 71
    // bytes: a size of 100 gives two lines, 144 bytes.
    for (std::size_t written = 0; written < size; written += line.size()) std::fputs(line.c_str(), f);
    // Closing flushes the stream's buffer, so that cost belongs in the timed loop.
    std::fclose(f);
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PlainWriteOfTheSameSize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    // The strings must match the benchmark functions' names; 10.0 is the target ratio given at the
    // top.
    bench_verdict::print_kept(r, "report block of 1,024 cells beside a plain write of its size",
                              "BM_ReportOf1024Cells", "BM_PlainWriteOfTheSameSize", 10.0);
  });
}
