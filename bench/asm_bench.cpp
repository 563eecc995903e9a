// The assembler on a generated product-term part of about 2^21 bits
// (target: within five times a plain write of files of the same size),
// beside that plain write.  The part is a Ridge-like device of 18 LABs of
// 16 macrocells whose 1.93 million bits are carried by fuse-mapped packets:
// its control file has logical entries only, so that every bit of the
// programming object file goes through the JEDEC groups' map.  devgen
// writes the part's device data into a scratch program directory at start
// up; a run assembles the chip of a PART record (every pass, the bit array
// preset by the default groups), writes its POF and converts it to the
// JEDEC file.  The baseline writes two files of the POF's and the JEDEC
// file's sizes; BM_FuseMapFloor measures the floor the format sets, printed
// beside the verdict as a diagnosis.
// Counters: the part's bits and the bytes written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "asm/asm.h"
#include "bench_digest.h"
#include "bench_verdict.h"
#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "msgw/msg.h"

namespace {

constexpr const char* kPart = "RG9999Q208";

// The part's description: the largest Ridge part's LAB with 40
// interconnect lines a LAB, over 18 LABs.
constexpr const char* kDescription =
    "family   RIDGE 1\n"
    "generic  RG9999\n"
    "maf      -\n"
    "type     4\n"
    "flags    0x00000190\n"
    "labs     18\n"
    "cells    16\n"
    "io       8\n"
    "ded      GCLK GOE GCLR DI\n"
    "vcc      8\n"
    "gnd      8\n"
    "hdr      TotalExpNum 288 GlobalNum 144 MaxExp 16 MaxLABIn 40 LABPins 8 BigLABPins 8 BigLABNum 18 PTPerMC 5"
    " ExpPerInput 1\n"
    "lcport   0   5 0 0 0 1 0x20\n"
    "lcport   1   1 0 0 0 1 0x08\n"
    "lcport   2   1 0 16 0 1 0x60\n"
    "lcport   3   1 0 0 1 1 0x20\n"
    "lcport   4   1 0 0 0 1 0\n"
    "lcport   5   0 0 0 0 2 0\n"
    "lcport   10  1 0 0 0 1 0x20\n"
    // Each control term on a row of its own where the architecture records
    // read it (output enable 0, preset 1, clear 3), the data sum after them.
    "pterm    5 5  2 1  4 1  3 1  1 1  0 0  0 0 0 0 0 0 0 0  0 1  0 0 0 0 0 0 0 0  0 0\n"
    "arch1    1 4 5 8 9 19 20 21 22 23 32 72\n"
    "arch2    34 36\n"
    "pcf      logical\n"
    "databits 16\n"
    "\n"
    "package  RG9999Q208 Q 208 52 52\n"
    "  ded      1 2 207 208\n"
    "  vcc      3 26 53 78 105 130 157 182\n"
    "  gnd      13 39 66 91 118 143 170 195\n";

int stops = 0;  // internal and fatal messages of the runs
void observe(msg_id id, const char*) {
  const char kind = static_cast<char>(id >> 24);
  if (kind == 'I' || kind == 'F') ++stops;
}

bool built_in(std::string_view prefix) {
  for (std::string_view p : {"ge", "msg", "eh", "as", "asm", "cmp", "db"})
    if (p == prefix) return true;
  return false;
}

class Chip {
 public:
  Chip() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (dir_.empty() || chdir(dir_.c_str()) != 0) std::abort();
    std::ofstream(path("ridge_rg9999.dev")) << kDescription;
    const std::string devgen = std::string("'") + QLS_DEVGEN + "' -o '" + dir_ + "' '" + path("ridge_rg9999.dev") + "'";
    if (std::system(devgen.c_str()) != 0) std::abort();
    ge_set_exe_path(path("quellis").c_str());
    project_ = hrw_stub_create_project(path("top.tdf").c_str());
    hrw_stub_set_project(project_);
    ge_set_src_path(path("top.tdf").c_str());
    ge_set_module_table_query(built_in);
    asm_register_string_table();
    if (msg_init(nullptr, 47, "Compiler", &handle_) != MSG_DONE) std::abort();
    eh_set_module_id_for_errors(handle_);
    msg_suppress_internal = 1;
    asm_set_report_observer(observe);
    db_begin();
    db_partinfo_family = 1;
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->pof, 257, "chip");
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "%s", kPart);
  }
  ~Chip() {
    as_end(0);
    db_end();
    asm_set_report_observer(nullptr);
    eh_set_module_id_for_errors(0);
    msg_terminate(handle_);
    hrw_stub_set_project(nullptr);
    hrw_stub_free_node(project_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::int32_t part() const { return part_; }
  // The part's bits (total_bits + 1 of its architecture file).
  double bits() const {
    daf_record d{};
    if (ge_open_daf(kPart, &d, 0) != GE_DAF_OK) return 0;
    const double n = d.hdr.total_bits + 1.0;
    ge_free_daf(&d);
    return n;
  }

 private:
  std::string dir_;
  hrw_hnode_id project_ = nullptr;
  msg_handle handle_ = 0;
  std::int32_t part_ = 0;
};

Chip& chip() {
  static Chip c;
  return c;
}

std::uintmax_t file_size(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(path, ec);
  return ec ? 0 : n;
}

// A digest of a file's bytes (0 when it cannot be read).
std::uint64_t file_digest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bench_digest::fnv h;
  h.bytes(bytes.data(), bytes.size());
  return h.value;
}

// Sizes and digests of the POF and the JEDEC file of one assembly (the
// digests printed with the verdict: a faster assembly writes the same bytes).
struct Sizes {
  std::uintmax_t pof = 0, jed = 0;
  std::uint64_t pof_digest = 0, jed_digest = 0;
};
const Sizes& sizes() {
  static const Sizes s = [] {
    as_asm(chip().part());
    const std::string pof = chip().path("chip.pof"), jed = chip().path("chip.jed");
    return Sizes{file_size(pof), file_size(jed), file_digest(pof), file_digest(jed)};
  }();
  return s;
}

void BM_AssembleAndWriteJedec(benchmark::State& state) {
  Chip& c = chip();
  stops = 0;
  for (auto _ : state) as_asm(c.part());
  const Sizes& s = sizes();
  if (stops != 0 || s.pof == 0 || s.jed == 0) state.SkipWithError("the assembly stopped or wrote no file");
  state.counters["bits"] = c.bits();
  state.counters["bytes"] = static_cast<double>(s.pof + s.jed);
}
BENCHMARK(BM_AssembleAndWriteJedec)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The baseline: two new files of the POF's and the JEDEC file's sizes,
// each written whole with one call.
void BM_PlainWriteOfTheSameSize(benchmark::State& state) {
  const Sizes& s = sizes();
  const std::vector<char> bytes(static_cast<std::size_t>(s.pof > s.jed ? s.pof : s.jed), '1');
  const std::string pof = chip().path("plain.pof"), jed = chip().path("plain.jed");
  for (auto _ : state)
    for (const auto& [name, n] : {std::pair{&pof, s.pof}, std::pair{&jed, s.jed}}) {
      std::FILE* f = std::fopen(name->c_str(), "wb");
      if (f == nullptr) std::abort();
      std::fwrite(bytes.data(), 1, static_cast<std::size_t>(n), f);
      std::fclose(f);
    }
  state.counters["bytes"] = static_cast<double>(s.pof + s.jed);
}
BENCHMARK(BM_PlainWriteOfTheSameSize)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The floor the format sets: every fuse of the part taken through the
// JEDEC groups' map (made afresh, as each assembly makes it) from a bit
// array into the POF's fuse bytes, and each fuse written as one character
// of the fuse list, in plain loops without the checks of the assembler.
void BM_FuseMapFloor(benchmark::State& state) {
  chip();
  daf_record d{};
  if (ge_open_daf(kPart, &d, 0) != GE_DAF_OK) {
    state.SkipWithError("the part's architecture file could not be read");
    return;
  }
  const std::int64_t fuses = d.hdr.n_jedec_bits > 0 ? d.hdr.n_jedec_bits : 0;
  const std::vector<daf_bit_jed_conv> groups(d.bit_jed_conv + 1, d.bit_jed_conv + 1 + d.hdr.n_jedec_groups);
  const std::vector<std::uint8_t> bits(ge_daf_array_bytes(d.hdr), 0x5A);
  ge_free_daf(&d);
  std::vector<std::int64_t> map;
  std::vector<std::uint8_t> pof(static_cast<std::size_t>((fuses + 7) / 8));
  std::string jed;
  const std::int64_t bit_count = static_cast<std::int64_t>(bits.size()) * 8;
  for (auto _ : state) {
    map.assign(static_cast<std::size_t>(fuses), -1);
    for (const daf_bit_jed_conv& g : groups)
      for (std::int64_t k = 0, step = g.jed_array_offset == 0 ? std::min(g.num_bits, 1) : g.num_bits;
           k < g.num_strands; ++k)
        for (std::int64_t n = 0; n < step; ++n) {
          const std::int64_t f = g.jed_array_baseaddr + k * g.jed_strand_offset + n * g.jed_array_offset;
          if (f >= 0 && f < fuses && map[static_cast<std::size_t>(f)] < 0)
            map[static_cast<std::size_t>(f)] = g.bit_array_baseaddr + k * g.bit_strand_offset + n * g.bit_array_offset;
        }
    std::fill(pof.begin(), pof.end(), 0);
    for (std::int64_t f = 0; f < fuses; ++f) {
      const std::int64_t b = map[static_cast<std::size_t>(f)];
      if (b >= 0 && b < bit_count && ((bits[static_cast<std::size_t>(b >> 3)] >> (b & 7)) & 1) != 0)
        pof[static_cast<std::size_t>(f >> 3)] |= static_cast<std::uint8_t>(1u << (f & 7));
    }
    jed.resize(static_cast<std::size_t>(fuses));
    for (std::int64_t f = 0; f < fuses; ++f)
      jed[static_cast<std::size_t>(f)] = ((pof[static_cast<std::size_t>(f >> 3)] >> (f & 7)) & 1) != 0 ? '1' : '0';
    benchmark::DoNotOptimize(jed.data());
  }
  state.counters["fuses"] = static_cast<double>(fuses);
}
BENCHMARK(BM_FuseMapFloor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

// Repeated, ours and the plain write interleaved, and decided on the
// medians' wall and CPU times.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char* ours = "BM_AssembleAndWriteJedec";
    const char* plain = "BM_PlainWriteOfTheSameSize";
    if (r.has("BM_FuseMapFloor") && r.has(ours) && r.real(plain) > 0 && r.cpu(plain) > 0)
      std::printf("floor: %.2f ms real, %.2f ms cpu = %.1fx / %.1fx the plain write (the assembly at %.1fx / %.1fx "
                  "its floor): every fuse goes through the JEDEC groups' map into the POF and becomes one "
                  "character of the fuse list\n",
                  r.real("BM_FuseMapFloor"), r.cpu("BM_FuseMapFloor"), r.real("BM_FuseMapFloor") / r.real(plain),
                  r.cpu("BM_FuseMapFloor") / r.cpu(plain), r.real(ours) / r.real("BM_FuseMapFloor"),
                  r.cpu(ours) / r.cpu("BM_FuseMapFloor"));
    bench_verdict::print_kept(r, "assembly and JEDEC file beside a plain write", ours, plain, 5.0);
    std::printf("digest: POF %016llx, JEDEC file %016llx\n",
                static_cast<unsigned long long>(sizes().pof_digest),
                static_cast<unsigned long long>(sizes().jed_digest));
  });
}
