// The programmer's data on the installed type-9 Ridge part RG9192Q144
// (304,640 fuses): a POF of pseudo-random data laid out on its control
// file's packets, loaded into the device trees with the CRC checked and the
// design checksum computed, then written back as a POF.  Baseline: reading
// the POF's bytes and writing as many to a file.  Target: within five times
// the baseline.  Counter: the POF's bytes.  The baseline is a few file
// system calls whose time swings from run to run: both are repeated nine
// times, interleaved, and their medians compared, so that one slow spell
// of the file system does not decide the verdict.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pcf.h"
#include "genlib/ge_pof.h"
#include "mw/mw_box.h"
#include "pgmw/pgm.h"
#include "pgmw/pgm_tree.h"
#include "support/qls_scratch.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
int quiet(msg_id, va_list) { return 0; }
void quiet_internal(const char*, const char*) {}
bool debug_off() { return false; }
void no_dump() {}
void no_fuse_dump(std::uint32_t) {}
const pgm_caller kQuietCaller = {quiet, quiet_internal, debug_off, pgm_set_device_programming_flags, no_dump,
                                 no_fuse_dump, true, false, false};

// One packet per data entry of the part's control file, the data
// pseudo-random.
std::vector<std::uint8_t> random_pof(const std::string& pcf_path, const char* part) {
  ge_pcf_image pcf;
  if (ge_pcf_read_file(pcf_path, &pcf) != GE_PCF_OK) std::abort();
  std::uint32_t x = 12345;
  auto next = [&x] { return static_cast<unsigned>((x = x * 1103515245u + 12345u) >> 16) & 0xFF; };
  std::uint32_t packets = 4;
  for (const ge_pcf_entry& e : pcf.data) packets += ge_pcf_has_data(e);
  ge_pof_image f;
  f.begin(GE_FT_POF, packets);
  f.text_packet(1, "pgm benchmark");
  f.text_packet(2, part);
  f.packet(5, 2), f.u16(0);
  for (const ge_pcf_entry& e : pcf.data) {
    if (!ge_pcf_has_data(e)) continue;
    if (e.flags & (GE_PCF_LOGICAL | GE_PCF_HUGE_LOGICAL)) {
      const bool huge = (e.flags & GE_PCF_HUGE_LOGICAL) != 0;
      const std::uint32_t n = huge ? ge_pcf_fuse_count(e) : e.n_cols;
      f.packet(huge ? 17 : 6, (huge ? 12 : 8) + (n + 7) / 8);
      if (huge) f.u32(ge_pcf_first_fuse(e)), f.u16(0), f.u32(n), f.u16(1);
      else f.u16(e.col), f.u16(0), f.u16(n), f.u16(1);
      for (std::uint32_t k = 0; k < (n + 7) / 8; ++k) f.u8(next());
      continue;
    }
    const std::uint32_t cells = std::uint32_t{e.n_cols} * e.n_rows * ((pcf.hdr.block_flags & 1) ? 2 : 1);
    f.packet(7, 12 + cells);
    for (unsigned v : {e.col, e.row, e.n_cols, e.n_rows, e.mask, e.flags}) f.u16(v);
    for (std::uint32_t k = 0; k < cells; ++k) f.u8(next());
  }
  f.finish();
  return f.bytes;
}

struct Setup {
  std::string dir, pof, back;
  std::vector<std::uint8_t> bytes;
  pgm_caller_scope scope{&kQuietCaller};
  Setup() {
    dir = qls_scratch::scratch_dir();
    MwSetMessageBoxHook(quiet_box);
    ge_set_exe_path(QLS_BENCH_BIN_DIR "/quellis");
    ge_set_src_path((dir + "/design.tdf").c_str());
    setenv("TMPDIR", dir.c_str(), 1);
    pof = dir + "/design.pof";
    back = dir + "/back.pof";
    bytes = random_pof(QLS_BENCH_BIN_DIR "/RG9192.pcf", "RG9192Q144");
    std::FILE* f = std::fopen(pof.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_PgmLoadRidgePofAndWriteBack(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    if (pgm_generate_tree(s.pof.c_str(), 1) != 1) state.SkipWithError("load failed");
    if (pgm_write_pof(s.back.c_str(), 0) != 1) state.SkipWithError("write failed");
    pgm_free_all_trees(&pgm_single_tree_info, 1);
  }
  state.counters["bytes"] = static_cast<double>(s.bytes.size());
  state.counters["fuses"] = 304640;
}

// What one load and write-back builds: the POF written back, the design
// checksum, the fuse buffer and every word of the trees; printed so that a
// speed-up can be checked to leave them as they were.
void print_digest() {
  Setup& s = setup();
  if (pgm_generate_tree(s.pof.c_str(), 1) != 1 || pgm_write_pof(s.back.c_str(), 0) != 1) {
    std::printf("the load or the write failed\n");
    return;
  }
  bench_digest::fnv d;
  std::FILE* f = std::fopen(s.back.c_str(), "rb");
  std::size_t written = 0;
  for (int c; f != nullptr && (c = std::fgetc(f)) != EOF; ++written) d.step(static_cast<unsigned>(c));
  if (f != nullptr) std::fclose(f);
  const pgm_tree_info_rec& info = pgm_single_tree_info;
  d.word(static_cast<std::uint32_t>(info.checksum));
  d.bytes(info.fuse_buffer.data(), info.fuse_buffer.size());
  for (const device_tree& t : info.trees)
    for (const column_record& c : t.columns) d.bytes(c.words.data(), c.words.size() * sizeof c.words[0]);
  std::printf("load and write-back: POF of %zu bytes written, checksum %08X, digest %016llx\n", written,
              static_cast<unsigned>(info.checksum), static_cast<unsigned long long>(d.value));
  pgm_free_all_trees(&pgm_single_tree_info, 1);
}
BENCHMARK(BM_PgmLoadRidgePofAndWriteBack)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);

void BM_ReadAndWriteTheSameBytes(benchmark::State& state) {
  Setup& s = setup();
  const std::string out = s.dir + "/plain.pof";
  std::vector<std::uint8_t> buffer(s.bytes.size());
  for (auto _ : state) {
    std::FILE* in = std::fopen(s.pof.c_str(), "rb");
    if (in == nullptr || std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size()) state.SkipWithError("read");
    if (in) std::fclose(in);
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr || std::fwrite(buffer.data(), 1, buffer.size(), f) != buffer.size()) state.SkipWithError("write");
    if (f) std::fclose(f);
  }
  state.counters["bytes"] = static_cast<double>(s.bytes.size());
}
BENCHMARK(BM_ReadAndWriteTheSameBytes)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    print_digest();
    bench_verdict::print_kept(r, "Ridge POF loaded into its trees and written back beside reading and writing as many bytes",
                              "BM_PgmLoadRidgePofAndWriteBack", "BM_ReadAndWriteTheSameBytes", 5.0);
  });
}
